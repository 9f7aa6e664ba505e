// One key press in a grade cell of a 200 × 40 sheet: the entry, RefreshSheetState
// and the repaint of every visible cell of the grid. Run:
//   build/mirawen_bench_keyentry [runs]
// (the offscreen platform is used unless QT_QPA_PLATFORM says otherwise).
#include "sheet/sheetview.h"
#include "windowbench.h"

#include <QKeyEvent>
#include <cstdlib>

namespace {
// Qt's codes for the keys used here equal the upper-case character, so n is sent with code 78,
// while the text keeps the lower-case letter. sendEvent calls the handler directly and returns
// when it is done, so a timing around press includes that work.
void press(QWidget* w, QChar c) {
    const int code = c.toUpper().unicode();
    QKeyEvent down(QEvent::KeyPress, code, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, code, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &up);
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;

    QTemporaryDir dir;
    if (!UseProgramDir(dir)) return 1;
    const QString sheetPath = dir.filePath(QStringLiteral("bench.txt"));
    if (!WriteBytes(sheetPath, ClassSheetFile(200, 40))) return 1;
    FakePlatform platform;
    // Declared after dir and platform, the window is destroyed before them.
    TForm1 w;
    if (!StartWindow(w, platform, sheetPath)) return 1;
    CellGrid* grid = w.TabSheet1->StringGrid1;
    static const char keys[] = "123456n-x";
    // Neighbouring keys in the row of nine differ, also from the last back to the first, so within
    // a series no press repeats the one before it.
    auto key = [&](int i) { press(grid, QLatin1Char(keys[i % 9])); };
    double worst = 0;
    // A full-HD window, then the program's own size on a 1280 × 900 screen.
    for (const QSize size : {QSize(1916, 992), QSize(1276, 812)}) {
        w.setGeometry(QRect(QPoint(2, 2), size));
        QApplication::processEvents();
        const QModelIndex cell = grid->model()->index(99, 20); // row 100, a subject column
        // The keys are meant for the current cell; centring it keeps it inside the area whose
        // repaint is measured.
        grid->setCurrentIndex(cell);
        grid->scrollTo(cell, QAbstractItemView::PositionAtCenter);
        grid->setFocus();
        QApplication::processEvents();
        // Rows cut off at an edge count as visible: row 85 to row 115 makes 31. rowAt gives -1
        // below the last row, so the sheet must fill the viewport for this to hold.
        const int visibleRows = grid->rowAt(grid->viewport()->height() - 1) - grid->rowAt(0) + 1;
        const int visibleCols = grid->columnAt(grid->viewport()->width() - 1) - grid->columnAt(0) + 1;
        std::printf("\nsheet 200 students x 40 subjects, window %dx%d, viewport %dx%d px, %d x %d cells visible, %d runs\n",
                    size.width(), size.height(), grid->viewport()->width(), grid->viewport()->height(), visibleRows,
                    visibleCols, runs);
        for (int i = 0; i < 50; ++i) { // warm-up: fonts, glyph caches, laid-out texts
            key(i);
            grid->viewport()->repaint();
        }
        const Figures whole = Measure(runs, [&](int i) {
            key(i);
            grid->viewport()->repaint();
        });
        Print("key press + RefreshSheetState + repaint of the visible cells", whole);
        // Painting happens here only as far as the key press asked for it, and processEvents
        // carries it out.
        Print("key press + RefreshSheetState (no forced repaint)", Measure(runs, [&](int i) {
                  key(i);
                  QApplication::processEvents();
              }));
        Print("repaint of the visible cells alone", Measure(runs, [&](int) { grid->viewport()->repaint(); }));
        Print("RefreshSheetState alone", Measure(runs, [&](int) { w.TabSheet1->RefreshSheetState(); }));
        Print("grid sync with nothing changed + repaint", Measure(std::min(runs, 300), [&](int) {
                  grid->sync();
                  grid->viewport()->repaint();
              }));
        // Keeps the larger of the two windows' medians for the final verdict.
        worst = std::max(worst, whole.median);
    }
    std::printf("\nRESULT key entry with a full repaint: %.3f ms median at the larger window (target under 2 ms): %s\n",
                worst, worst < 2.0 ? "met" : "NOT met");
    // A missed target does not change the exit code; 1 is returned only when the setup fails.
    return 0;
}
