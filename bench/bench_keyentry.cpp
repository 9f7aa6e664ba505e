// One key press in a grade cell of a 200 × 40 sheet: the entry, RefreshSheetState
// and the repaint of every visible cell of the grid. Run:
//   build/mirawen_bench_keyentry [runs]
// (the offscreen platform is used unless QT_QPA_PLATFORM says otherwise).
#include "app/mainwindow.h"
#include "common/appdirs.h"
#include "fakeplatform.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetfile.h"
#include "sheet/sheetview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
QByteArray classSheet(int students, int subjects) {
    CellTable t;
    t.ResetTable(4, 25);
    NormaliseSheet(t, QStringLiteral("299"));
    for (int s = 0; s < subjects; ++s) {
        t.setCell(3 + s, 0, SubjectHeader(QStringLiteral("Przedmiot numer %1").arg(s + 1)));
        t.EnsureSpareColumn();
    }
    for (int r = 1; r <= students; ++r) {
        t.setCell(1, r, QStringLiteral("Nazwiskowska-Żółkiewska %1 Anna Maria").arg(r));
        t.setCell(2, r, QLatin1Char(' ') + BehaviourWord(1 + r % 6));
        for (int s = 0; s < subjects; ++s)
            t.setCell(3 + s, r, (r + s) % 9 == 0 ? QStringLiteral("n") : QString::number(1 + (r * 7 + s) % 6));
        t.EnsureSpareRow();
    }
    t.RenumberRows();
    return SheetFileBytes(t);
}

struct Figures {
    double median, p90, max;
};

template <typename F>
Figures measure(int runs, F&& f) {
    std::vector<double> t;
    t.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f(i);
        t.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    return {t[t.size() / 2], t[t.size() * 9 / 10], t.back()};
}

void print(const char* what, const Figures& f) {
    std::printf("%-58s median %7.3f ms   p90 %7.3f ms   max %7.3f ms\n", what, f.median, f.p90, f.max);
}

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
    SetProgramDirPath(dir.path());
    {
        QFile ini(dir.filePath(QStringLiteral("mrw.ini")));
        if (!ini.open(QIODevice::WriteOnly)) return 1;
        ini.write("START_WyswietlOknoWprPrzedmUczniow=N\r\n");
    }
    const QString sheetPath = dir.filePath(QStringLiteral("bench.txt"));
    {
        QFile f(sheetPath);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(classSheet(200, 40));
    }
    FakePlatform platform;
    platform.fileNames.enqueue(sheetPath);
    TForm1 w;
    w.show();
    if (!QTest::qWaitFor([&] { return w.startedUp(); }, 10000)) return 1;
    CellGrid* grid = w.TabSheet1->StringGrid1;
    static const char keys[] = "123456n-x";
    auto key = [&](int i) { press(grid, QLatin1Char(keys[i % 9])); };
    double worst = 0;
    // A full-HD window, then the program's own size on a 1280 × 900 screen.
    for (const QSize size : {QSize(1916, 992), QSize(1276, 812)}) {
        w.setGeometry(QRect(QPoint(2, 2), size));
        QApplication::processEvents();
        const QModelIndex cell = grid->model()->index(99, 20); // row 100, a subject column
        grid->setCurrentIndex(cell);
        grid->scrollTo(cell, QAbstractItemView::PositionAtCenter);
        grid->setFocus();
        QApplication::processEvents();
        const int visibleRows = grid->rowAt(grid->viewport()->height() - 1) - grid->rowAt(0) + 1;
        const int visibleCols = grid->columnAt(grid->viewport()->width() - 1) - grid->columnAt(0) + 1;
        std::printf("\nsheet 200 students x 40 subjects, window %dx%d, viewport %dx%d px, %d x %d cells visible, %d runs\n",
                    size.width(), size.height(), grid->viewport()->width(), grid->viewport()->height(), visibleRows,
                    visibleCols, runs);
        for (int i = 0; i < 50; ++i) { // warm-up: fonts, glyph caches, laid-out texts
            key(i);
            grid->viewport()->repaint();
        }
        const Figures whole = measure(runs, [&](int i) {
            key(i);
            grid->viewport()->repaint();
        });
        print("key press + RefreshSheetState + repaint of the visible cells", whole);
        print("key press + RefreshSheetState (no forced repaint)", measure(runs, [&](int i) {
                  key(i);
                  QApplication::processEvents();
              }));
        print("repaint of the visible cells alone", measure(runs, [&](int) { grid->viewport()->repaint(); }));
        print("RefreshSheetState alone", measure(runs, [&](int) { w.TabSheet1->RefreshSheetState(); }));
        print("grid sync with nothing changed + repaint", measure(std::min(runs, 300), [&](int) {
                  grid->sync();
                  grid->viewport()->repaint();
              }));
        worst = std::max(worst, whole.median);
    }
    std::printf("\nRESULT key entry with a full repaint: %.3f ms median at the larger window (target under 2 ms): %s\n",
                worst, worst < 2.0 ? "met" : "NOT met");
    return 0;
}
