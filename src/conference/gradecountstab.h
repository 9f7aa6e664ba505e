#pragma once
// The "Liczba ocen" tab: how many grades of each kind every subject and every
// student received, rebuilt from the sheet each time the tab is shown. The
// grids show the tables of counts() themselves.
#include "conference/gradecounts.h"

#include <QWidget>

class QFrame;
class QLabel;
class CellGrid;

// A title strip: no tab stop, 26 pixels high, no border, left-aligned text in
// 13 points on silver; the caption is one blank and the trimmed title.
void StyleHeaderPanel(QLabel* panel, const QString& title);

class GradeCountsTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int SubjectTableHeight = 255;

    explicit GradeCountsTab(QWidget* parent = nullptr);

    // Both tables and the subject name anew from the sheet; the upper table
    // takes the focus.
    void RefreshGradeCounts(const GradeSheet& sheet);
    // The tables as the last refresh left them (the spreadsheet export reads
    // them), with the subject name the label shows.
    const GradeCounts& counts() const { return m_counts; }

    // Controls, top to bottom, named as their objectName.
    QLabel* PanelNaglowek1 = nullptr;
    QLabel* PanelLiczbaOcen1 = nullptr; // a panel whose own caption stays empty
    QLabel* LabelLiczbaOcen1 = nullptr;
    CellGrid* StringGridLiczbaOcen1 = nullptr; // counts per subject; column 0 fixed
    QLabel* PanelNaglowek2 = nullptr;
    QFrame* Bevel1 = nullptr; // the line along the top of PanelNaglowek2
    CellGrid* StringGridLiczbaOcen2 = nullptr; // counts per student

public slots:
    // The full name of the subject of the upper table's current column.
    void ShowSubjectName();

private:
    GradeCounts m_counts;
};
