#pragma once
// The "Liczba ocen" tab: how many grades of each kind every subject and every
// student received, rebuilt from the sheet each time the tab is shown. The
// grids show the tables of counts() themselves.
#include "conference/gradecounts.h"
#include "sheet/sheetview.h"

#include <QWidget>

class QFrame;
class QLabel;

// A grid over a table with one fixed column: that column is drawn as the
// row header, so it stays in place when the grid scrolls sideways, and the
// grid's own column 0 is hidden, so it can never become current.
class FixedColumnGrid : public CellGrid {
    Q_OBJECT
public:
    explicit FixedColumnGrid(CellTable* table, QWidget* parent = nullptr);
    // CellGrid::sync, and the fixed column's width and texts.
    void showTable();
    // The texts of the fixed column: in the corner above it (the header row)
    // and in a section of the row header (a row of the view).
    QString cornerText() const;
    QString rowHeaderText(int section) const;

protected:
    void updateGeometries() override;

private:
    QWidget* m_corner;
};

// A title strip: no tab stop, 26 pixels high, no border, left-aligned text in
// 13 points on silver; the caption is one blank and the trimmed title.
void StyleHeaderPanel(QLabel* panel, const QString& title);

class GradeCountsTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int SubjectTableHeight = 255;

    explicit GradeCountsTab(QWidget* parent = nullptr);
    ~GradeCountsTab() override;

    // Both tables and the subject name anew from the sheet; the upper table
    // takes the focus.
    void RefreshGradeCounts(const GradeSheet& sheet);
    // Says why the conference-form tab is not there: shown exactly while the
    // window hides that tab.
    void ShowConferenceTabHint(bool shown);

    // The tables as the last refresh left them (the spreadsheet export reads
    // them), with the subject name the label shows.
    const GradeCounts& counts() const { return m_counts; }

    // Controls, top to bottom, named as their objectName.
    QLabel* PanelNaglowek1 = nullptr;
    QLabel* PanelLiczbaOcen1 = nullptr; // a panel whose own caption stays empty
    QLabel* LabelLiczbaOcen1 = nullptr;
    FixedColumnGrid* StringGridLiczbaOcen1 = nullptr; // counts per subject
    QLabel* PanelNaglowek2 = nullptr;
    QFrame* Bevel1 = nullptr; // the line along the top of PanelNaglowek2
    CellGrid* StringGridLiczbaOcen2 = nullptr; // counts per student
    QLabel* LabelBrakZestawienia = nullptr;   // why the third tab is hidden

public slots:
    // The full name of the subject of the upper table's current column.
    void ShowSubjectName();

signals:
    // The focus left one of the two tables for another control of the window
    // (the other table included); the window runs the conference form's checks.
    void countTableLeft();

private:
    void focusChanged(QWidget* old, QWidget* now);
    // The table that holds w (itself or a child of it), or null.
    QWidget* tableOf(QWidget* w) const;

    GradeCounts m_counts;
};
