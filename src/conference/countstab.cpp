/*
 * Sets the two count tables and the chart panel side by side; refresh fills the tables before it
 * redraws the chart, because the panel takes its numbers from countsTab and not from the sheet.
 */
#include "conference/countstab.h"

#include "conference/gradechart.h"
#include "conference/gradecountstab.h"
#include "options/highlight.h"

#include <QHBoxLayout>

CountsTab::CountsTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet2"));
    countsTab = new GradeCountsTab;
    chartPanel = new GradeChartPanel;
    chartPanel->follow(countsTab);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch 1 against 0 gives the tables whatever width the panel leaves free.
    layout->addWidget(countsTab, 1);
    layout->addWidget(chartPanel, 0);
    highlight = new ActiveFieldHighlight(this, {countsTab->StringGridLiczbaOcen1, countsTab->StringGridLiczbaOcen2});
    connect(countsTab, &GradeCountsTab::countTableLeft, this, &CountsTab::countTableLeft);
}

void CountsTab::refresh(const GradeSheet& sheet, bool conferenceTabHidden) {
    countsTab->ShowConferenceTabHint(conferenceTabHidden);
    countsTab->RefreshGradeCounts(sheet);
    chartPanel->refresh();
}
