#pragma once
// The tab "Liczba ocen": the two tables of grade counts (GradeCountsTab) with
// the chart panel beside them and the highlight of the focused table.
#include "sheet/gradesheet.h"

#include <QWidget>

class ActiveFieldHighlight;
class GradeChartPanel;
class GradeCountsTab;

class CountsTab : public QWidget {
    Q_OBJECT
public:
    explicit CountsTab(QWidget* parent = nullptr);

    // Entering the tab: the counts of the sheet, the chart anew, and the hint
    // that the conference tab needs students and subjects when it is hidden.
    void refresh(const GradeSheet& sheet, bool conferenceTabHidden);

    // Controls, named as their objectName ("TabSheet2" is the tab itself).
    GradeCountsTab* countsTab = nullptr;
    GradeChartPanel* chartPanel = nullptr;
    ActiveFieldHighlight* highlight = nullptr;

signals:
    // A table of counts lost the focus (GradeCountsTab::countTableLeft).
    void countTableLeft();
};
