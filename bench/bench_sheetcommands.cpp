// The sheet commands in the real window, offscreen: the sheet's change, the
// grid's update, the closing steps (the save, RefreshSheetState, the focus)
// and the repaint that the change asks for; then the same with every visible
// cell repainted as well. The dialogs are not shown: their fields are filled
// and their button's handler run, which is what writes the sheet; deletions
// run the menu handler with the question answered Tak; the import runs its
// menu handler with the file dialog answered. For comparison, the same
// subject commands followed by a model reset (the grid rebuilt). Run:
//   build/mirawen_bench_sheetcommands [runs] [class]
// With "class", only the 40-student class's student and subject commands are
// timed (quicker, and what a profiler should look at). PAINTLOG=1 lists what
// each timed command painted.
#include "options/completingcombobox.h"
#include "sheet/sheettab.h"
#include "sheet/sheetview.h"
#include "sheet/studentdialog.h"
#include "sheet/subjectdialog.h"
#include "windowbench.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <cstdlib>
#include <functional>

namespace {
// With PAINTLOG set, every timed command lists the widgets it painted: class,
// name, and the rectangles of the painted region.
class PaintLog : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (on && e->type() == QEvent::Paint) {
            std::printf("    paint %s/%s", o->metaObject()->className(), qPrintable(o->objectName()));
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                std::printf(" %dx%d+%d+%d", r.width(), r.height(), r.x(), r.y());
            std::printf("\n");
        }
        return false;
    }
    bool on = false;
};
PaintLog* paintLog = nullptr;

void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class Bench {
public:
    Bench(TForm1& w, FakePlatform& platform) : m_window(w), m_tab(*w.TabSheet1), m_platform(platform) {}

    // Whether each command is followed by a repaint of every visible cell, and
    // by a model reset (the grid rebuilt, as a full resync does).
    bool everyCell = false;
    bool rebuild = false;

    // The command as the user runs it: its change, the layout and the repaint
    // that the change asks for.
    double command(const std::function<void()>& run) {
        QElapsedTimer t;
        if (paintLog) paintLog->on = true;
        t.start();
        run();
        if (rebuild) m_tab.StringGrid1->cellModel()->reset();
        QApplication::processEvents();
        QApplication::processEvents();
        if (everyCell) m_tab.StringGrid1->viewport()->repaint();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (paintLog) {
            paintLog->on = false;
            std::printf("  -- %.3f ms\n", ms);
        }
        return ms;
    }

    // Moves to a cell as the user would before a command; the scrolling and
    // repainting that the move asks for are done before the command is timed.
    void select(int col, int row) {
        CellGrid* g = m_tab.StringGrid1;
        g->setCurrentIndex(g->model()->index(row - 1, col));
        settle();
    }

    // The student dialog's "Dodaj" in a mode, then the command's closing steps.
    void student(int mode, const QString& surname, const QString& firstName = QStringLiteral("Jan")) {
        TfrmUczenDodajLubPopraw* d = m_tab.frmUczenDodajLubPopraw;
        d->EditMode = mode;
        d->Edit1->setText(surname);
        d->CompletingComboBox1->setEditText(firstName);
        d->BitBtnDodajClick();
        m_tab.finishSheetCommand();
    }
    void subject(int mode, const QString& name) {
        TfrmPrzedmiotDodajLubPopraw* d = m_tab.frmPrzedmiotDodajLubPopraw;
        d->EditMode = mode;
        d->CompletingComboBox1->setEditText(name);
        d->BitBtnDodajClick();
        m_tab.finishSheetCommand();
    }
    void deleteStudent() {
        m_platform.answers.enqueue(QMessageBox::Yes);
        m_tab.mm1_ZestawienieOcenUczenUsunClick();
    }
    void deleteSubject() {
        m_platform.answers.enqueue(QMessageBox::Yes);
        m_tab.mm1_ZestawienieOcenPrzedmiotyUsunClick();
    }

    // Every student and subject command once per run, each pair leaving the
    // sheet as it found it; the corrected names are put back at the end.
    void classCommands(int runs, int students, int subjects, bool report) {
        const int mid = std::max(1, students / 2);
        const int midSubject = 3 + subjects / 2;
        std::vector<double> addS, insS, corS, delS, addP, insP, corP, delP;
        for (int i = 0; i < runs; ++i) {
            if (!rebuild) {
                select(1, students + 1); // the spare row
                addS.push_back(command([&] { student(EditAdd, QStringLiteral("Dodawana")); }));
                select(3, students + 1);
                delS.push_back(command([&] { deleteStudent(); }));
                select(3, mid);
                insS.push_back(command([&] { student(EditInsert, QStringLiteral("Wstawiana")); }));
                select(3, mid);
                delS.push_back(command([&] { deleteStudent(); }));
                select(3, mid);
                corS.push_back(command(
                    [&] { student(EditCorrect, i % 2 ? QStringLiteral("Poprawna") : QStringLiteral("Zmieniona")); }));
                select(3 + subjects, 1); // the spare column
                addP.push_back(command([&] { subject(EditAdd, QStringLiteral("Dodawany przedmiot")); }));
                select(3 + subjects, 1);
                delP.push_back(command([&] { deleteSubject(); }));
            }
            select(midSubject, 1);
            insP.push_back(command([&] { subject(EditInsert, QStringLiteral("Wstawiany przedmiot")); }));
            select(midSubject, 1);
            delP.push_back(command([&] { deleteSubject(); }));
            if (!rebuild) {
                select(midSubject, 1);
                corP.push_back(
                    command([&] { subject(EditCorrect, i % 2 ? QStringLiteral("Fizyka") : QStringLiteral("Chemia")); }));
            }
        }
        if (!rebuild) {
            select(3, mid);
            student(EditCorrect, QStringLiteral("Nazwiskowska-Żółkiewska %1").arg(mid), QStringLiteral("Anna Maria"));
            select(midSubject, 1);
            subject(EditCorrect, QStringLiteral("Przedmiot numer %1").arg(midSubject - 2));
            settle();
        }
        if (!report) return;
        const std::pair<const char*, std::vector<double>*> rows[] = {
            {"student: add", &addS},    {"student: insert", &insS}, {"student: correct", &corS},
            {"student: delete", &delS}, {"subject: add", &addP},    {"subject: insert", &insP},
            {"subject: correct", &corP}, {"subject: delete", &delP}};
        for (const auto& [what, times] : rows) {
            if (times->empty()) continue;
            Print(what, Summarise(*times));
            m_worst = std::max(m_worst, Summarise(*times).p90);
        }
        std::vector<double> both = insP;
        both.insert(both.end(), delP.begin(), delP.end());
        m_subjectInsertDelete = Summarise(both);
    }

    // The bulk entry's writing of the lists and the import, each on the empty
    // sheet it needs; the sheet is emptied again between runs, untimed.
    void listCommands(int runs, int students, int subjects, const QString& importPath, bool report) {
        QStringList subjectNames, studentNames;
        for (int s = 1; s <= subjects; ++s) subjectNames << QStringLiteral("Przedmiot numer %1").arg(s);
        for (int r = 1; r <= students; ++r) studentNames << QStringLiteral("Nazwiskowska-Żółkiewska %1 Anna").arg(r);
        const GradeSheet empty = m_window.sheet();
        auto emptyAgain = [&] {
            m_window.sheet() = empty;
            m_tab.finishSheetCommand();
            settle();
        };
        std::vector<double> bulk, imported;
        for (int i = 0; i < runs; ++i) {
            select(1, 1);
            bulk.push_back(command([&] {
                ApplyBulkEntry(m_window.sheet(), subjectNames, studentNames);
                m_tab.finishListCommand();
            }));
            emptyAgain();
            select(1, 1);
            m_platform.fileNames.enqueue(importPath);
            imported.push_back(command([&] { m_tab.mm1_ZestawienieOcenImportujClick(); }));
            emptyAgain();
        }
        if (!report) return;
        Print("bulk entry: the lists written", Summarise(bulk));
        Print("import", Summarise(imported));
        m_worst = std::max({m_worst, Summarise(bulk).p90, Summarise(imported).p90});
    }

    double worstP90() const { return m_worst; }
    Figures subjectInsertDelete() const { return m_subjectInsertDelete; }

private:
    TForm1& m_window;
    SheetTab& m_tab;
    FakePlatform& m_platform;
    double m_worst = 0;
    Figures m_subjectInsertDelete;
};

// What a command's time is made of, each part alone: the repaints it may ask
// for and the save that ends it.
void parts(TForm1& w, int runs) {
    CellGrid* g = w.TabSheet1->StringGrid1;
    settle();
    std::printf("\nparts, each alone, %d runs\n", runs);
    Print("repaint of the visible cells", Measure(runs, [&](int) { g->viewport()->repaint(); }));
    Print("repaint of the header", Measure(runs, [&](int) { g->horizontalHeader()->viewport()->repaint(); }));
    Print("repaint of both scroll bars", Measure(runs, [&](int) {
              g->verticalScrollBar()->repaint();
              g->horizontalScrollBar()->repaint();
          }));
    GradeSheet& sheet = w.sheet();
    const QString kept = sheet.cell(3, 1);
    Print("save of the sheet after one grade changed", Measure(runs, [&](int i) {
              sheet.setCell(3, 1, i % 2 ? QStringLiteral(" 1") : QStringLiteral(" 2"));
              w.SaveSheet();
          }));
    sheet.setCell(3, 1, kept);
    w.SaveSheet();
    g->sync();
    settle();
}

const char* modeName(bool everyCell, bool rebuild) {
    if (rebuild) return "each followed by a model reset (the grid rebuilt) and a repaint of every visible cell";
    return everyCell ? "the repaint it asks for, then every visible cell repainted" : "with the repaint it asks for";
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("PAINTLOG")) {
        paintLog = new PaintLog;
        app.installEventFilter(paintLog);
    }
    const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 200;
    const bool classOnly = argc > 2 && qstrcmp(argv[2], "class") == 0;

    QTemporaryDir dir;
    if (!UseProgramDir(dir)) return 1;
    struct Case {
        int students, subjects, runs;
    };
    const Case cases[] = {{40, 15, runs}, {2000, 15, std::max(5, runs / 10)}, {2000, 40, std::max(5, runs / 10)}};
    double classWorst = 0;
    struct Big {
        int subjects;
        Figures incremental, rebuilt;
    };
    std::vector<Big> big;
    for (const Case& c : cases) {
        if (classOnly && c.students != 40) continue;
        const QString sheetPath = dir.filePath(QStringLiteral("bench%1x%2.txt").arg(c.students).arg(c.subjects));
        const QByteArray start = ClassSheetFile(c.students, c.subjects);
        if (!WriteBytes(sheetPath, start)) return 1;
        FakePlatform platform;
        TForm1 w;
        if (!StartWindow(w, platform, sheetPath)) return 1;
        w.setGeometry(QRect(QPoint(2, 2), QSize(1276, 812))); // the program's size on a 1280 x 900 screen
        settle();
        if (c.students == 40) parts(w, c.runs);
        Big figures{c.subjects, {}, {}};
        for (const auto& [everyCell, rebuild] : {std::pair{false, false}, {true, false}, {true, true}}) {
            if (rebuild && c.students == 40) continue;
            if (everyCell && classOnly) continue;
            Bench warmUp(w, platform); // fonts, glyph caches, laid-out texts
            warmUp.everyCell = everyCell;
            warmUp.rebuild = rebuild;
            warmUp.classCommands(3, c.students, c.subjects, false);
            Bench b(w, platform);
            b.everyCell = everyCell;
            b.rebuild = rebuild;
            std::printf("\nsheet %d students x %d subjects, %d runs, %s\n", c.students, c.subjects, c.runs,
                        modeName(everyCell, rebuild));
            b.classCommands(c.runs, c.students, c.subjects, true);
            if (c.students == 40) classWorst = std::max(classWorst, b.worstP90());
            if (everyCell && c.students == 2000) (rebuild ? figures.rebuilt : figures.incremental) = b.subjectInsertDelete();
        }
        if (c.students == 2000) big.push_back(figures);
        if (ReadBytes(sheetPath) != start) {
            std::printf("the commands did not leave the sheet as they found it\n");
            return 1;
        }
        for (const ShownMessage& m : platform.messages) // only the delete questions
            if (m.buttons != (QMessageBox::Yes | QMessageBox::No)) {
                std::printf("unexpected message: %s\n", qPrintable(m.text));
                return 1;
            }
    }

    // The bulk entry and the import of a 40-student class into an empty sheet.
    if (!classOnly) {
        const QString lastYear = dir.filePath(QStringLiteral("lastyear.txt"));
        const QString sheetPath = dir.filePath(QStringLiteral("empty.txt"));
        if (!WriteBytes(lastYear, ClassSheetFile(40, 15)) || !WriteBytes(sheetPath, QByteArray())) return 1;
        FakePlatform platform;
        TForm1 w;
        if (!StartWindow(w, platform, sheetPath)) return 1;
        w.setGeometry(QRect(QPoint(2, 2), QSize(1276, 812)));
        settle();
        for (const bool everyCell : {false, true}) {
            Bench warmUp(w, platform);
            warmUp.everyCell = everyCell;
            warmUp.listCommands(3, 40, 15, lastYear, false);
            Bench b(w, platform);
            b.everyCell = everyCell;
            std::printf("\nempty sheet, 40 students x 15 subjects entered, %d runs, %s\n", runs,
                        modeName(everyCell, false));
            b.listCommands(runs, 40, 15, lastYear, true);
            classWorst = std::max(classWorst, b.worstP90());
        }
        if (!platform.messages.isEmpty()) {
            std::printf("unexpected message: %s\n", qPrintable(platform.messages.first().text));
            return 1;
        }
    }

    std::printf("\nRESULT sheet command on a 40-student class: p90 %.3f ms at most (target under 5 ms): %s\n", classWorst,
                classWorst < 5.0 ? "met" : "NOT met");
    for (const Big& b : big)
        std::printf("RESULT subject insert/delete on 2000 students x %d subjects: median %.3f ms, p90 %.3f ms "
                    "(with the grid rebuilt: median %.3f ms)\n",
                    b.subjects, b.incremental.median, b.incremental.p90, b.rebuilt.median);
    return 0;
}
