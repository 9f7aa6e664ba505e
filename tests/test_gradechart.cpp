// The grade distribution chart: its bars from the per-subject counts, their
// layout, the painted image, saving it as PNG and the collapsible panel.
#include "conference/gradechart.h"
#include "conference/gradecountstab.h"

#include "fakeplatform.h"
#include "sheetbuilder.h"
#include "testsupport.h"

#include <QAction>
#include <QHBoxLayout>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QLabel>
#include <QToolButton>

namespace {

// Two subjects; a row without a name still counts in the per-subject table.
GradeCounts sampleCounts() {
    // Matematyka holds 6, 6, n, 3 and 2, the last from the row without a name; Fizyka holds 5 and
    // 1. The "-", the "X" and the empty cell add to no bar, so the expected lists below add up to
    // five and two marks.
    return ComputeGradeCounts(BuildSheet({"Matematyka", "Fizyka"}, {{"Adamska Ewa", "Wzorowe", {"6", "5"}},
                                                                     {"Bąk Jan", "Dobre", {"6", "1"}},
                                                                     {"Cicha Ola", "", {"n", "-"}},
                                                                     {"Dudek Piotr", "", {"3", "X"}},
                                                                     {"", "", {"2", ""}}}));
}

// Bar order is kept, so a list from here compares position by position with the expected 6, 5, 4,
// 3, 2, 1, n.
QList<int> countsOf(const GradeChartData& d) {
    QList<int> out;
    for (const GradeChartBar& b : d.bars) out << b.count;
    return out;
}

// Empty counts still give all seven labelled bars, and only their numbers are overwritten here.
// The list must not be longer than the bars, as the index is not checked.
GradeChartData chartOf(const QList<int>& counts) {
    GradeChartData d = GradeChartBars(GradeCounts(), 0);
    for (int i = 0; i < counts.size(); ++i) d.bars[i].count = counts[i];
    return d;
}

// The share of the rectangle's pixels that are not white.
double inkIn(const QImage& image, const QRect& r) {
    // Clipping keeps pixel() inside the image. A rectangle wholly outside it has no pixels and
    // returns 0, which also avoids dividing by zero.
    const QRect area = r.intersected(image.rect());
    if (area.isEmpty()) return 0;
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ++ink;
    // The result runs from 0 for all white to 1 for fully covered. Any shade other than pure white
    // counts as ink, smoothed edges of letters included.
    return double(ink) / (area.width() * area.height());
}

} // namespace

// Qt Test runs each private slot as a test; one with a matching _data slot runs once for each row
// of it. A failed QCOMPARE or QVERIFY returns from the slot at once, so later checks can rely on
// earlier ones.
class TestGradeChart : public QObject {
    Q_OBJECT

private slots:
    void bars_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QList<int>>("counts"); // 6, 5, 4, 3, 2, 1, n
        // Subjects start at column 1, since column 0 holds the row labels. With two subjects,
        // column 3 is already the filler.
        QTest::newRow("first subject") << 1 << "Rozkład ocen: Matematyka" << QList<int>{2, 0, 0, 1, 1, 0, 1};
        QTest::newRow("second subject") << 2 << "Rozkład ocen: Fizyka" << QList<int>{0, 1, 0, 0, 0, 1, 0};
        // The whole class is the sum of both subjects, bar by bar: sixes 2 + 0, fives 0 + 1, ones
        // 0 + 1. Any column that is not a subject falls back to it, negative and too large ones
        // too.
        QTest::newRow("label column") << 0 << "Rozkład ocen: cała klasa" << QList<int>{2, 1, 0, 1, 1, 1, 1};
        QTest::newRow("filler column") << 3 << "Rozkład ocen: cała klasa" << QList<int>{2, 1, 0, 1, 1, 1, 1};
        QTest::newRow("before the table") << -1 << "Rozkład ocen: cała klasa" << QList<int>{2, 1, 0, 1, 1, 1, 1};
        QTest::newRow("past the table") << 40 << "Rozkład ocen: cała klasa" << QList<int>{2, 1, 0, 1, 1, 1, 1};
    }
    void bars() {
        QFETCH(int, column);
        QFETCH(QString, title);
        QFETCH(QList<int>, counts);
        const GradeChartData d = GradeChartBars(sampleCounts(), column);
        QCOMPARE(d.title, title);
        QCOMPARE(countsOf(d), counts);
        QStringList labels;
        for (const GradeChartBar& b : d.bars) labels << b.label;
        QCOMPARE(labels, (QStringList{"cel (6)", "bdb (5)", "db (4)", "dost (3)", "dop (2)", "ndst (1)", "nkl"}));
    }

    // With no subjects even column 1 is not a subject, so the chart falls back to the whole class
    // and keeps its seven bars, all at zero.
    void barsWithoutSubjects() {
        const GradeCounts counts = ComputeGradeCounts(BuildSheet({}, {{"Adamska Ewa", "Wzorowe", {}}}));
        const GradeChartData d = GradeChartBars(counts, 1);
        QCOMPARE(d.title, QStringLiteral("Rozkład ocen: cała klasa"));
        QCOMPARE(countsOf(d), (QList<int>{0, 0, 0, 0, 0, 0, 0}));
    }

    // Each bar's height is its count's share of the largest, of the plot's height.
    void barHeights_data() {
        QTest::addColumn<QList<int>>("counts");
        QTest::newRow("one of each") << QList<int>{1, 1, 1, 1, 1, 1, 1};
        QTest::newRow("halves and thirds") << QList<int>{6, 3, 2, 0, 1, 4, 5};
        QTest::newRow("one bar") << QList<int>{0, 0, 0, 7, 0, 0, 0};
        // Rounding matters here: in a plot 200 high a count of 1 out of 250 gives 0.8, so the bar
        // is 1 pixel high, and a count of 3 gives 2.4, so 2 pixels.
        QTest::newRow("a large class") << QList<int>{250, 1, 0, 125, 0, 0, 3};
        // The largest count is 0, so a height cannot be worked out as a share of it; every bar
        // must come out with height 0.
        QTest::newRow("nothing") << QList<int>{0, 0, 0, 0, 0, 0, 0};
    }
    void barHeights() {
        QFETCH(QList<int>, counts);
        const QRect area(10, 20, 420, 300);
        // The last argument is the text height in pixels; a fixed 16 keeps the layout independent
        // of the machine's fonts.
        const GradeChartGeometry g = LayoutGradeChart(chartOf(counts), area, 16);
        QVERIFY(area.contains(g.plot));
        QVERIFY(g.plot.height() > 150);
        QCOMPARE(g.bars.size(), 7);
        const int max = *std::max_element(counts.begin(), counts.end());
        // QRect::bottom() is the last row inside the rectangle, so top plus height is used for the
        // line just below it. An empty bar then has its top exactly on the base line.
        const int base = g.plot.top() + g.plot.height();
        for (int i = 0; i < 7; ++i) {
            const QRect& b = g.bars[i];
            const int expected = max == 0 ? 0 : qRound(double(counts[i]) * g.plot.height() / max);
            QCOMPARE(b.height(), expected);
            QCOMPARE(b.top() + b.height(), base); // standing on the base line
            QVERIFY(b.width() > 20);
            // right() is the last column inside the bar, so this strict comparison rules out
            // overlap but would let two bars touch.
            if (i > 0) QVERIFY(g.bars[i - 1].right() < b.left());
            QVERIFY(g.counts[i].bottom() < b.top());   // the count above its bar
            QVERIFY(g.labels[i].top() > base);         // the label below the line
            QVERIFY(g.labels[i].bottom() <= area.bottom());
            QVERIFY(g.counts[i].top() > g.title.bottom());
        }
    }

    // Painted: the bars with a count are filled, the empty ones leave their
    // column white, and nothing is drawn outside the chart's area.
    void rendersBars() {
        const QList<int> counts{5, 0, 3, 4, 1, 2, 0};
        const GradeChartData d = chartOf(counts);
        QImage image(QSize(600, 400), QImage::Format_RGB32);
        // A new QImage has undefined pixels, and inkIn() measures against white.
        image.fill(Qt::white);
        const QRect area(50, 40, 420, 300);
        {
            // The painter ends with this block, so the drawing is finished before the pixels are
            // read.
            QPainter p(&image);
            PaintGradeChart(p, area, d);
        }
        // The layout is worked out again with the default font's height. The rectangles match the
        // painted ones only while PaintGradeChart() uses that same height.
        const GradeChartGeometry g = LayoutGradeChart(d, area, QFontMetrics(QFont()).height());
        for (int i = 0; i < 7; ++i) {
            if (counts[i] > 0) {
                QVERIFY2(inkIn(image, g.bars[i]) > 0.99, qPrintable(QString::number(i)));
            } else {
                // The checked strip runs from the plot's top down to the written count. It stops
                // there because a zero is written above the base line too.
                const QRect column(g.bars[i].left(), g.plot.top(), g.bars[i].width(), g.counts[i].top() - g.plot.top());
                QCOMPARE(inkIn(image, column), 0.0);
            }
            QVERIFY(inkIn(image, g.counts[i]) > 0); // the count is written
            QVERIFY(inkIn(image, g.labels[i]) > 0); // and the label
        }
        // The area covers rows 40 to 339 and columns 50 to 469. These two checks look at rows 0 to
        // 38 above it and columns 471 to 599 to its right, leaving a one-pixel margin.
        QCOMPARE(inkIn(image, QRect(0, 0, 600, 39)), 0.0);
        QCOMPARE(inkIn(image, QRect(471, 0, 129, 400)), 0.0);
    }

    void widgetFollowsColumn() {
        GradeChart chart;
        const GradeCounts counts = sampleCounts();
        // The chart is never shown here: its data and its image must be available from a hidden
        // widget.
        chart.setColumn(counts, 2);
        QCOMPARE(countsOf(chart.data()), (QList<int>{0, 1, 0, 0, 0, 1, 0}));
        chart.setColumn(counts, 0);
        QCOMPARE(chart.data().title, QStringLiteral("Rozkład ocen: cała klasa"));
        QCOMPARE(chart.toImage(QSize(300, 200)).size(), QSize(300, 200));
    }

    // Saved from the context menu through the save dialog: a PNG of the chart.
    void saveAsPng_data() {
        QTest::addColumn<QString>("answer"); // relative to the temporary folder; empty: cancelled
        QTest::addColumn<QString>("written");
        QTest::newRow("name with .png") << "wykres.png" << "wykres.png";
        QTest::newRow(".png added") << "matematyka" << "matematyka.png";
        QTest::newRow("cancelled") << "" << "";
    }
    void saveAsPng() {
        QFETCH(QString, answer);
        QFETCH(QString, written);
        QTemporaryDir dir;
        FakePlatform fake;
        // The answer has to be queued before the action is triggered. Cancelling is an empty
        // string, passed on directly because filePath() of an empty name would give the folder
        // itself.
        fake.fileNames.enqueue(answer.isEmpty() ? QString() : dir.filePath(answer));
        GradeChart chart;
        chart.resize(360, 280);
        chart.setColumn(sampleCounts(), 1);
        // Without a parent the menu belongs to the caller. It is declared after the chart, so it
        // is destroyed first.
        std::unique_ptr<QMenu> menu(chart.createContextMenu(nullptr));
        // The action is found by its object name, so renaming it breaks this test even if the menu
        // looks the same.
        auto* save = menu->findChild<QAction*>(QStringLiteral("actZapiszWykresPNG"));
        QVERIFY(save);
        QCOMPARE(save->text(), QStringLiteral("Zapisz wykres jako PNG..."));
        save->trigger();
        QCOMPARE(fake.fileDialogs.size(), 1);
        QCOMPARE(fake.fileDialogs[0].filter, QStringLiteral("Obraz PNG (*.png)"));
        QVERIFY(fake.messages.isEmpty());
        if (written.isEmpty()) {
            // Cancelling leaves no file behind and, as checked above, shows no message.
            QVERIFY(QDir(dir.path()).isEmpty());
            return;
        }
        QImage saved;
        // Naming the format makes the load fail for a file that is called .png but holds something
        // else.
        QVERIFY(saved.load(dir.filePath(written), "PNG"));
        QCOMPARE(saved.size(), QSize(360, 280));
        // QImage comparison treats different pixel formats as different images, and a loaded PNG
        // need not have the widget image's format, so both are converted first.
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), chart.toImage().convertToFormat(QImage::Format_RGB32));
    }

    void saveFault() {
        QTemporaryDir dir;
        FakePlatform fake;
        // A folder of that name makes opening the file for writing fail whatever rights the user
        // running the tests has.
        QDir().mkpath(dir.filePath("wykres.png")); // a folder where the file should be
        fake.fileNames.enqueue(dir.filePath("wykres.png"));
        GradeChart chart;
        chart.saveAsPng();
        QCOMPARE(fake.messages.size(), 1);
        QCOMPARE(fake.messages[0].icon, QMessageBox::Critical);
        // Only the start of the message is fixed; what follows the path is left open.
        QVERIFY(fake.messages[0].text.startsWith("Nie można zapisać pliku:\n" + dir.filePath("wykres.png")));
    }

    // Beside the real counts tab: the chart follows the upper table's current
    // cell by mouse and keyboard and each refresh, and the tab's tables stay
    // as the tab alone has them.
    void panelFollowsTab() {
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        // Adding them to the window's layout makes the window their parent, so it deletes both.
        auto* tab = new GradeCountsTab;
        auto* panel = new GradeChartPanel;
        row->addWidget(tab, 1);
        row->addWidget(panel);
        window.resize(1100, 700);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        tab->RefreshGradeCounts(BuildSheet({"Matematyka", "Fizyka"}, {{"Adamska Ewa", "Wzorowe", {"6", "5"}},
                                                                      {"Bąk Jan", "Dobre", {"6", "1"}},
                                                                      {"Cicha Ola", "", {"n", "-"}},
                                                                      {"Dudek Piotr", "", {"3", "X"}},
                                                                      {"", "", {"2", ""}}}));
        // Both tables are taken before follow(), so a change made by the panel would show in the
        // comparison below.
        const CellTable before = tab->counts().StringGridLiczbaOcen1;
        const CellTable studentsBefore = tab->counts().StringGridLiczbaOcen2;
        // The chart is filled by follow() itself, from the cell that is already current, with no
        // key press or refresh needed.
        panel->follow(tab);
        QCOMPARE(panel->chart()->data().title, QStringLiteral("Rozkład ocen: Matematyka"));
        QCOMPARE(countsOf(panel->chart()->data()), (QList<int>{2, 0, 0, 1, 1, 0, 1}));

        FixedColumnGrid* grid = tab->StringGridLiczbaOcen1;
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(panel->chart()->data().title, QStringLiteral("Rozkład ocen: Fizyka"));
        QTest::keyClick(grid, Qt::Key_Right); // the filler
        QCOMPARE(panel->chart()->data().title, QStringLiteral("Rozkład ocen: cała klasa"));
        QCOMPARE(countsOf(panel->chart()->data()), (QList<int>{2, 1, 0, 1, 1, 1, 1}));
        // The column decides the chart: column 1 is Matematyka, whichever row is clicked. The
        // click goes to the viewport because visualRect() is in its coordinates.
        const QRect first = grid->visualRect(grid->model()->index(3, 1));
        QVERIFY(first.isValid());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(panel->chart()->data().title, QStringLiteral("Rozkład ocen: Matematyka"));

        // The tab's own tables and label are as they were, apart from the current cell.
        QCOMPARE(tab->LabelLiczbaOcen1->text(), QStringLiteral("Matematyka"));
        for (int r = 0; r < before.RowCount(); ++r) QCOMPARE(RowCells(tab->counts().StringGridLiczbaOcen1, r), RowCells(before, r));
        for (int r = 0; r < studentsBefore.RowCount(); ++r)
            QCOMPARE(RowCells(tab->counts().StringGridLiczbaOcen2, r), RowCells(studentsBefore, r));

        // A refresh with another sheet, then the chart's own refresh.
        tab->RefreshGradeCounts(BuildSheet({"Historia"}, {{"Lis Ola", "", {"4"}}}));
        panel->refresh();
        QCOMPARE(panel->chart()->data().title, QStringLiteral("Rozkład ocen: Historia"));
        // Historia is the only subject and has a single 4, so only the third bar counts one and
        // nothing remains of the earlier sheet.
        QCOMPARE(countsOf(panel->chart()->data()), (QList<int>{0, 0, 1, 0, 0, 0, 0}));
    }

    void panelCollapses() {
        GradeChartPanel panel;
        panel.resize(400, 400);
        panel.show();
        // isVisible() is true only once the parent is shown as well, so the panel has to be on
        // screen before the chart's state means anything.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QVERIFY(panel.isExpanded());
        QVERIFY(panel.chart()->isVisible());
        // Taken while expanded, so the check after the click shows that the collapsed panel asks
        // its layout for less width.
        const int expandedHint = panel.sizeHint().width();
        QTest::mouseClick(panel.toggleButton(), Qt::LeftButton);
        QVERIFY(!panel.isExpanded());
        QVERIFY(!panel.chart()->isVisible());
        QCOMPARE(panel.toggleButton()->text(), QStringLiteral("Wykres"));
        QVERIFY(panel.sizeHint().width() < expandedHint);
        QTest::mouseClick(panel.toggleButton(), Qt::LeftButton);
        QVERIFY(panel.chart()->isVisible());
        QCOMPARE(panel.toggleButton()->text(), QStringLiteral("Ukryj wykres"));
        QCOMPARE(panel.chart()->objectName(), QStringLiteral("GradeChart"));
    }
};

// The generated main() creates the application object before any test runs, which the widgets and
// fonts need. The .moc include is there because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestGradeChart)
#include "test_gradechart.moc"
