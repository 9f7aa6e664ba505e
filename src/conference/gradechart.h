#pragma once
// A bar chart of the grade distribution on the "Liczba ocen" tab: the counts
// of 6, 5, 4, 3, 2, 1 and not classified of the subject selected in the upper
// table, or of the whole class when its label or filler column is selected.
// Painted with QPainter; it can be saved as PNG from its context menu.
#include "conference/gradecounts.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class GradeCountsTab;
class QMenu;
class QPainter;
class QToolButton;

struct GradeChartBar {
    QString label; // "cel (6)", … "ndst (1)", "nkl"
    int count = 0;
};

struct GradeChartData {
    QString title;             // "Rozkład ocen: Matematyka", "Rozkład ocen: cała klasa"
    QList<GradeChartBar> bars; // 6, 5, 4, 3, 2, 1, n
    int maxCount() const;
};

// The bars of a column of the per-subject table: a subject column gives its
// own counts; the label column, the filler and any column outside the table
// give the whole class, the counts of every subject added.
GradeChartData GradeChartBars(const GradeCounts& counts, int column);

// Where everything is drawn in `area`, for text lines `lineHeight` high.
struct GradeChartGeometry {
    QRect title;
    QRect plot;             // the bars stand on its bottom edge
    QList<QRect> bars;      // one per bar; a count of 0 gives an empty rectangle on the base line
    QList<QRect> counts;    // the count's text, just above its bar
    QList<QRect> labels;    // the label's text, below the base line
};
// A bar's height is its share of the largest count of the plot's height,
// rounded; the largest bar fills the plot.
GradeChartGeometry LayoutGradeChart(const GradeChartData& data, const QRect& area, int lineHeight);

// Paints the chart into `area` with the painter's font.
void PaintGradeChart(QPainter& painter, const QRect& area, const GradeChartData& data);

class GradeChart : public QWidget {
    Q_OBJECT
public:
    explicit GradeChart(QWidget* parent = nullptr);

    // The chart of a column of the per-subject table (see GradeChartBars).
    void setColumn(const GradeCounts& counts, int column);
    void setData(const GradeChartData& data);
    const GradeChartData& data() const { return m_data; }

    // The chart as an image of the given size; when empty, the widget's own
    // (its size hint while it is smaller than its minimum).
    QImage toImage(const QSize& size = QSize()) const;
    // The context menu, with "Zapisz wykres jako PNG..." (objectName actZapiszWykresPNG).
    QMenu* createContextMenu(QWidget* parent);

    QSize sizeHint() const override { return {340, 300}; }
    QSize minimumSizeHint() const override { return {220, 180}; }

public slots:
    // Asks for a file through the platform's save dialog and writes the image
    // there as PNG, atomically; a failure is named in an error box.
    void saveAsPng();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    GradeChartData m_data;
};

// A panel for the right edge of the tab: a button that shows or hides the
// chart, and the chart. Collapsed it is only as wide as the button.
class GradeChartPanel : public QWidget {
    Q_OBJECT
public:
    explicit GradeChartPanel(QWidget* parent = nullptr);

    GradeChart* chart() const { return m_chart; }
    QToolButton* toggleButton() const { return m_toggle; }
    bool isExpanded() const;

    // Shows the column of the tab's upper table, and follows its current cell
    // as it moves (by mouse or keyboard). Nothing of the tab is changed.
    void follow(GradeCountsTab* tab);

public slots:
    void setExpanded(bool expanded);
    // The chart anew from the tab's counts; called after each refresh of the tab.
    void refresh();

private:
    QToolButton* m_toggle;
    GradeChart* m_chart;
    QPointer<GradeCountsTab> m_tab;
};
