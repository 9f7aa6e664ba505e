// The window benchmark: what a tutor waits for in the real window (real
// dialogs, message boxes and file dialogs, driven by clicks and keys), timed
// from the event to the end of the last paint, against a peer made of Qt's
// standard widgets at the same size and font, the two in turn; and the files,
// the cards, the command line and the memory against their floors, measured
// in the same run. Each row prints the paired ratios (ours / peer):
// min / median / max, the target and whether the median meets it.
//   build/mirawen_bench_window [-n RUNS] [-only WORDS] [-list]
// -only keeps the rows whose key (-list) holds one of the comma-separated
// words; BENCHLOG=1 prints every pair as it is measured. Offscreen unless
// QT_QPA_PLATFORM says otherwise (scripts/bench runs it under xvfb-run with
// xcb as well). Start-up is timed to the first expose of a window, which the
// stamp plugin (bench/stampplugin.cpp) loaded into both programs prints.
#include "benchclass.h"
#include "driver.h"
#include "peer.h"

#include "app/mainwindow.h"
#include "common/appdirs.h"
#include "common/codec.h"
#include "common/collation.h"
#include "common/files.h"
#include "conference/conferenceform.h"
#include "conference/conferencetab.h"
#include "options/programoptions.h"
#include "reports/cards.h"
#include "reports/cardspainter.h"
#include "reports/commandline.h"
#include "sheet/gradeentry.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetfile.h"
#include "sheet/sheettab.h"
#include "sheet/sheetview.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#ifndef MIRAWEN_BINARY
#error "MIRAWEN_BINARY must name the program"
#endif

namespace {

// ---- Rows ---------------------------------------------------------------------------

struct Row {
    // Compared by strcmp in row() and by substring in wanted(). It has to be unique, because row()
    // returns the first match and a second row of the same key would stay empty.
    const char* key;
    const char* name;
    double target; // the median ratio at most
    // Parallel lists: ours[i] and peer[i] come from the same round, and printRows() divides them
    // index by index. Whoever adds to one must add to the other.
    std::vector<double> ours, peer;
    QString note;
};

// Filled in main() before a measuring function runs; printing follows this order. cardsRow()
// appends a row at run time, so a reference from row() must not be held across that call.
std::vector<Row> g_rows;
// The words of -only. An empty list means that no row is filtered out.
QStringList g_only;
// Counted rounds. The timing loops start at -1 and drop that round, so 15 means 16 passes; -n
// cannot bring it below 1.
int g_runs = 15;

// Returns a reference into g_rows, valid until the vector grows. An unknown key ends the program,
// so a key misspelt in a measuring function shows up at once instead of losing its samples.
Row& row(const char* key) {
    for (Row& r : g_rows)
        if (std::strcmp(r.key, key) == 0) return r;
    qFatal("no row %s", key);
}

// One matching word is enough, and it may sit anywhere in the key: "dialog" picks "dialog student"
// but also "start dialog" and "cards dialog".
bool wanted(const char* key) {
    if (g_only.isEmpty()) return true;
    const QString k = QString::fromLatin1(key);
    for (const QString& w : g_only)
        if (k.contains(w, Qt::CaseInsensitive)) return true;
    return false;
}

// Lets a group of rows that share a costly window or class skip the whole set-up when none of them
// was asked for.
bool anyWanted(std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (wanted(k)) return true;
    return false;
}

// The timing helpers report a failure as -1. Such a pair is dropped whole, which keeps the two
// lists of the row the same length; a peer time of 0 is refused too, as it becomes the divisor in
// printRows().
void add(const char* key, double ours, double peer) {
    if (qEnvironmentVariableIsSet("BENCHLOG")) std::fprintf(stderr, "%s: %.2f %.2f\n", key, ours, peer);
    if (ours < 0 || peer <= 0) {
        std::fprintf(stderr, "bench: %s: a run failed (%.2f / %.2f)\n", key, ours, peer);
        return;
    }
    row(key).ours.push_back(ours);
    row(key).peer.push_back(peer);
}

// Takes a copy because it sorts. With an even count it returns the upper of the two middle values:
// for 1, 2, 3, 4 the index is 2 and the result 3.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The verdict rests on the median of the paired ratios, not on the quotient of the two medians
// shown beside it. With ours 10, 20, 60 and peer 20, 10, 30 the ratios are 0.5, 2 and 2, so the
// median is 2.00 although both columns show 20.
void printRows() {
    std::printf("%-46s %9s %9s  %-20s %7s\n", "row (ms unless told)", "ours", "peer", "ratio min/med/max", "target");
    for (const Row& r : g_rows) {
        // A row without samples has no ratio; front(), back() and the middle index below depend on
        // this test.
        if (!wanted(r.key) || r.ours.empty()) continue;
        std::vector<double> ratios;
        for (size_t i = 0; i < r.ours.size(); ++i) ratios.push_back(r.ours[i] / r.peer[i]);
        std::sort(ratios.begin(), ratios.end());
        const double med = ratios[ratios.size() / 2];
        // Padded as a QString because printf counts bytes in %-46s, and names with "→" or Polish
        // letters hold more bytes than characters, which would shift the columns.
        const QByteArray name = QString::fromUtf8(r.name).leftJustified(46).toUtf8();
        // A median equal to the target still meets it.
        std::printf("%s %9.2f %9.2f  %5.2f/%5.2f/%6.2f   ≤%4.2f %s%s%s\n", name.constData(), median(r.ours), median(r.peer),
                    ratios.front(), med, ratios.back(), r.target, med <= r.target ? "✓" : "✗",
                    r.note.isEmpty() ? "" : "  ", qPrintable(r.note));
    }
}

// ---- Files ---------------------------------------------------------------------------

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // WriteOnly truncates an existing file, so empty bytes leave an empty file, which the bulk
    // entry and the summary rows make use of. A short write gives false.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same result as an empty one.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The floor of every save: a temporary beside the file, written, flushed to
// disk and renamed over it.
bool durableWrite(const QString& path, const QByteArray& bytes) {
    // The temporary shares the target's folder because rename() works only within one file system.
    const QByteArray tmp = QFile::encodeName(path + QStringLiteral(".floor"));
    // O_TRUNC lets a temporary left by an earlier call be reused.
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    // The flush has to succeed before the rename; in the other order the final name could point at
    // data that had not reached the disk. A partial write counts as a failure.
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fdatasync(fd) == 0;
    ::close(fd);
    // After a failed write or flush the rename is skipped, and the file at `path` keeps its former
    // content.
    return ok && ::rename(tmp.constData(), QFile::encodeName(path).constData()) == 0;
}

// A class with long names, every behaviour word and a grade or an "n" in every cell.
GradeSheet classSheet(int students, int subjects) {
    // No random numbers here: the same arguments give the same sheet, so classRows() can later
    // compare a file with the bytes it began from. setCell() takes the column first; row 0 is the
    // header, column 1 the name, column 2 the behaviour and column 3 onwards the grades.
    GradeSheet t;
    t.ResetTable(4, 25);
    NormaliseSheet(t, QStringLiteral("299"));
    for (int s = 0; s < subjects; ++s) {
        t.setCell(3 + s, 0, SubjectHeader(QStringLiteral("Przedmiot numer %1").arg(s + 1)));
        // Keeps a free column behind the last subject. The next subject goes into it, and
        // classRows() counts on the one left over at column 3 + subjects.
        t.EnsureSpareColumn();
    }
    for (int r = 1; r <= students; ++r) {
        t.setCell(1, r, QStringLiteral("Nazwiskowska-Żółkiewska %1 Anna Maria").arg(r));
        // Cycles through the words 1 to 6: row 5 gives 6, row 6 gives 1 and row 7 gives 2.
        t.setCell(2, r, QLatin1Char(' ') + BehaviourWord(1 + r % 6));
        // Row 1 with s = 8 sums to 9 and becomes "n"; row 1 with s = 0 gives 1 + 7 % 6 = 2. The
        // remainder of 6 plus 1 keeps the grades within 1 to 6.
        for (int s = 0; s < subjects; ++s)
            t.setCell(3 + s, r, (r + s) % 9 == 0 ? QStringLiteral("n") : QString::number(1 + (r * 7 + s) % 6));
        t.EnsureSpareRow();
    }
    t.RenumberRows();
    NormaliseSheet(t, QStringLiteral("299"));
    return t;
}

// The user's folders in `dir`, with options that offer no bulk entry at start-up.
void useProgramDir(const QString& dir) {
    // Set first, so that the ConfigDirPath() and OptionsFilePath() calls below see the new folders
    // and the user's own options stay out of the measurement. Programs started later through
    // QProcess inherit both variables.
    qputenv("HOME", QFile::encodeName(dir + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir + QStringLiteral("/config")));
    QDir().mkpath(dir + QStringLiteral("/home"));
    QDir().mkpath(ConfigDirPath());
    writeBytes(OptionsFilePath(), "START_WyswietlOknoWprPrzedmUczniow=N\r\n");
}

// Shared by our window and the peer, since a paint's time depends on the area it covers.
const QSize kWindowSize(1596, 912);

// ---- The window ------------------------------------------------------------------------

std::unique_ptr<TForm1> startWindow(const QString& sheetPath) {
    // The sheet is handed over before the window is shown, because it is opened as part of the
    // start-up. Waiting for startedUp() and not for mere visibility means that callers get a
    // window with its sheet in place; without one there is nothing to measure, hence the fatal
    // exit.
    auto w = std::make_unique<TForm1>();
    w->setStartupSheet(sheetPath);
    TForm1* p = w.get();
    driver::Post([p] { p->show(); });
    if (!driver::WaitFor([p] { return p->startedUp(); })) qFatal("the window did not start on %s", qPrintable(sheetPath));
    // Applied after the start-up, so that it overrides whatever size the window gave itself. The
    // repaint it causes is left to finish before the caller begins timing.
    w->setGeometry(QRect(QPoint(2, 2), kWindowSize));
    driver::Settle();
    return w;
}

// Takes the program's own font, so that both windows lay out text of the same size.
std::unique_ptr<PeerWindow> startPeer(const CellTable& cells) {
    auto p = std::make_unique<PeerWindow>(cells, TForm1::ProgramFont());
    PeerWindow* w = p.get();
    w->setGeometry(QRect(QPoint(2, 2), kWindowSize));
    driver::Post([w] { w->show(); });
    driver::WaitFor([w] { return w->isVisible(); });
    driver::Settle();
    return p;
}

// `row` counts the header as 0, the grid's model does not: row 1 here is model row 0. The column
// is the same in both.
void selectCell(CellGrid* g, int col, int row) {
    g->setCurrentIndex(g->model()->index(row - 1, col));
    driver::Settle(20);
}

// Searches the whole tree below `in` by object name. A null parent gives null, so a QPointer whose
// dialog has gone may be passed in.
QAbstractButton* buttonNamed(QWidget* in, const char* name) {
    return in ? in->findChild<QAbstractButton*>(QLatin1String(name)) : nullptr;
}

// A real mouse click on the middle of the tab, so the tab bar's own event handling is part of the
// time. A hidden tab has no area to hit; the caller has to make it visible first.
void clickTab(QTabWidget* tabs, int index) {
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// A disabled action ignores this; the caller then notices that no dialog appears.
void trigger(QAction* a) { a->trigger(); }

// A dialog of ours opened by `open`, timed to its first paint, then closed by
// `closeButton` (Escape when it has none). The size it was shown at is kept.
double ourDialog(const std::function<void()>& open, const char* closeButton, QSize* size) {
    QPointer<QWidget> d;
    // The guarded pointer turns null by itself if the dialog is deleted, which the test below and
    // the closing step rely on.
    const double ms = TimeToNewDialog(open, &d);
    if (!d) return -1;
    // Taken while the dialog is open. The peer's dialog is then built at this size, so that the
    // two paint the same area; ours therefore has to run first.
    if (size) *size = d->size();
    driver::Settle();
    CloseDialog(d, buttonNamed(d, closeButton));
    return ms;
}

// The counterpart of ourDialog(), to be called with the size which that one reported. The cast
// holds because plainDialog() is what opened the dialog.
double peerDialog(PeerWindow& p, QSize size) {
    QPointer<QWidget> d;
    const double ms = TimeToNewDialog([&p, size] { p.plainDialog(size); }, &d);
    if (!d) return -1;
    driver::Settle();
    CloseDialog(d, static_cast<PlainDialog*>(d.data())->cancel);
    return ms;
}

// ---- Sheet commands on a class of 40 × 20 -------------------------------------------------

// Ours: the dialog opened by `action` (untimed), filled by `fill`, then its OK
// clicked; the time from the click to the end of the last paint.
double ourCommand(QAction* action, const std::function<void(QWidget*)>& fill) {
    QPointer<QWidget> d;
    // Used here just to open the dialog and wait for it. The time it returns is compared with 0
    // and otherwise dropped.
    if (TimeToNewDialog([action] { action->trigger(); }, &d) < 0 || !d) return -1;
    driver::Settle();
    fill(d);
    driver::Settle(20);
    QAbstractButton* ok = buttonNamed(d, "BitBtnOK");
    // Deletions ask through a message box, which has no "BitBtnOK"; its Yes button takes that
    // part.
    if (auto* box = qobject_cast<QMessageBox*>(d)) ok = box->button(QMessageBox::Yes);
    if (!ok) return -1;
    // The dialog may be hidden or deleted when it closes, so either counts as the end. The time
    // thus covers the closing, the change to the sheet and the repaint of the window.
    return TimeToLastPaint([ok] { QTest::mouseClick(ok, Qt::LeftButton); }, [d] { return !d || !d->isVisible(); });
}

// Follows the steps of ourCommand() on the peer: open untimed, settle, time the confirming click.
// The dialog can be a message box or a plain dialog; with neither, `ok` stays null and the pair is
// dropped as failed.
double peerCommand(PeerWindow& p, PeerWindow::Operation op, QSize size) {
    QPointer<QWidget> d;
    if (TimeToNewDialog([&p, op, size] { p.operation(op, size); }, &d) < 0 || !d) return -1;
    driver::Settle();
    QAbstractButton* ok = nullptr;
    if (auto* box = qobject_cast<QMessageBox*>(d))
        ok = box->button(QMessageBox::Yes);
    else if (auto* plain = dynamic_cast<PlainDialog*>(d.data()))
        ok = plain->ok;
    if (!ok) return -1;
    return TimeToLastPaint([ok] { QTest::mouseClick(ok, Qt::LeftButton); }, [d] { return !d || !d->isVisible(); });
}

// Fields are looked up by object name, and one that is not found is skipped without a message. The
// dialog then gets its OK click with that field unfilled.
void fillStudent(QWidget* d, const QString& surname) {
    if (auto* e = d->findChild<QLineEdit*>(QStringLiteral("Edit1"))) e->setText(surname);
    if (auto* c = d->findChild<QComboBox*>(QStringLiteral("CompletingComboBox1"))) c->setEditText(QStringLiteral("Jan"));
}

// The subject dialog's combo box bears the same object name as the first-name box of the student
// dialog, so the two fillers are told apart by the command they are passed to.
void fillSubject(QWidget* d, const QString& name) {
    if (auto* c = d->findChild<QComboBox*>(QStringLiteral("CompletingComboBox1"))) c->setEditText(name);
}

void classRows(const QString& dir) {
    const int students = 40, subjects = 20;
    // Kept unchanged to the end, as the reference for the check that the commands left the sheet
    // as it was.
    const GradeSheet cells = classSheet(students, subjects);
    const QString path = dir + QStringLiteral("/klasa40.txt");
    writeBytes(path, SheetFileBytes(cells));
    auto w = startWindow(path);
    // The peer shows the cells the window holds after loading, not the generated ones, so both
    // display the same content.
    auto p = startPeer(w->sheet());
    SheetTab& tab = *w->TabSheet1;
    CellGrid* g = tab.StringGrid1;
    // Row 20 and column 3 + 10 = 13, so an insert or a delete there has to move about half of the
    // table.
    const int mid = students / 2, midSubject = 3 + subjects / 2;
    auto noFill = [](QWidget*) {};
    // Fallback sizes for the peer's dialogs. The fill callbacks overwrite them with the real ones,
    // already in the warm-up round.
    QSize studentSize(480, 220), subjectSize(480, 220);

    const bool commands = anyWanted({"cmd student add", "cmd student insert", "cmd student delete", "cmd subject add",
                                     "cmd subject insert", "cmd subject delete"});
    // Add, delete, insert, delete: each round undoes its own changes, so the next one starts from
    // 40 × 20 again. The delete rows get two samples per round, 30 pairs at the default 15 runs.
    for (int i = -1; commands && i < g_runs; ++i) { // run -1 warms up
        // Drops the warm-up round in one place, so the steps below need no test of their own.
        auto put = [i](const char* key, double ours, double peer) {
            if (i >= 0) add(key, ours, peer);
        };
        selectCell(g, 1, students + 1); // the spare row
        // The callback records the dialog's size before filling it in; the peer's dialog is opened
        // afterwards and uses that size.
        double o = ourCommand(tab.mm1_ZestawienieOcenUczenDodaj, [&](QWidget* d) {
            studentSize = d->size();
            fillStudent(d, QStringLiteral("Dodawana"));
        });
        // The peer's position is {row, column} with rows from 0 and no header: our spare row 41 is
        // its row 40.
        p->current = {students, 1};
        put("cmd student add", o, peerCommand(*p, PeerWindow::AddRow, studentSize));
        // Row 41 is the pupil just added, no longer the spare row; deleting it brings the class
        // back to 40.
        selectCell(g, 3, students + 1);
        o = ourCommand(tab.mm1_ZestawienieOcenUczenUsun, noFill);
        put("cmd student delete", o, peerCommand(*p, PeerWindow::RemoveRow, {}));
        selectCell(g, 3, mid);
        o = ourCommand(tab.mm1_ZestawienieOcenUczenWstaw, [](QWidget* d) { fillStudent(d, QStringLiteral("Wstawiana")); });
        // The same shift by one as above: grid row 20 is the peer's row 19.
        p->current = {mid - 1, 3};
        put("cmd student insert", o, peerCommand(*p, PeerWindow::AddRow, studentSize));
        // The inserted pupil now stands at this row and the former one has moved down, so deleting
        // here restores the order.
        selectCell(g, 3, mid);
        o = ourCommand(tab.mm1_ZestawienieOcenUczenUsun, noFill);
        put("cmd student delete", o, peerCommand(*p, PeerWindow::RemoveRow, {}));

        selectCell(g, 3 + subjects, 1); // the spare column
        o = ourCommand(tab.mm1_ZestawienieOcenPrzedmiotyDodaj, [&](QWidget* d) {
            subjectSize = d->size();
            fillSubject(d, QStringLiteral("Dodawany przedmiot"));
        });
        p->current = {0, 3 + subjects};
        put("cmd subject add", o, peerCommand(*p, PeerWindow::AddColumn, subjectSize));
        // The column that was spare a moment ago now holds the added subject.
        selectCell(g, 3 + subjects, 1);
        o = ourCommand(tab.mm1_ZestawienieOcenPrzedmiotyUsun, noFill);
        put("cmd subject delete", o, peerCommand(*p, PeerWindow::RemoveColumn, {}));
        selectCell(g, midSubject, 1);
        o = ourCommand(tab.mm1_ZestawienieOcenPrzedmiotyWstaw,
                       [](QWidget* d) { fillSubject(d, QStringLiteral("Wstawiany przedmiot")); });
        p->current = {0, midSubject};
        put("cmd subject insert", o, peerCommand(*p, PeerWindow::AddColumn, subjectSize));
        selectCell(g, midSubject, 1);
        o = ourCommand(tab.mm1_ZestawienieOcenPrzedmiotyUsun, noFill);
        put("cmd subject delete", o, peerCommand(*p, PeerWindow::RemoveColumn, {}));
    }
    // The adds and deletes have to cancel out. A difference between the file and its first bytes
    // means that the later rounds ran on another sheet than intended; it is noted beside the first
    // row and the run goes on.
    if (commands && readBytes(path) != SheetFileBytes(cells))
        row("cmd student add").note = QStringLiteral("(the sheet was not left as found)");

    // The dialogs, each against a plain dialog of its size.
    struct DialogCase {
        const char* key;
        // Brings the window to the right tab and selection by itself, so a case works whichever
        // others -only has left out.
        std::function<void()> prepare; // untimed, before each run
        std::function<void()> open;
        const char* close;
    };
    ConferenceTab* conf = w->TabSheet3;
    // A std::function and not `auto`, because the lambda calls itself. Asked for tab 2 while that
    // is hidden, it first goes to tab 1, which makes the third tab appear, and then clicks the
    // third.
    std::function<void(int)> onTab = [&](int index) {
        if (w->PageControl1->currentIndex() == index) return;
        if (!w->PageControl1->isTabVisible(index)) onTab(1); // the third tab shows once the counts were seen
        driver::Post([&w, index] { clickTab(w->PageControl1, index); });
        // An unreached tab is logged and the run continues. The modal widget is named in the
        // message because an open modal dialog blocks clicks on the window behind it.
        if (!driver::WaitFor([&] { return w->PageControl1->currentIndex() == index; }))
            std::fprintf(stderr, "bench: tab %d not reached (at %d, visible %d, modal %s)\n", index,
                         w->PageControl1->currentIndex(), w->PageControl1->isTabVisible(index),
                         QApplication::activeModalWidget() ? QApplication::activeModalWidget()->metaObject()->className()
                                                           : "none");
        driver::Settle();
    };
    // Set by the picker's `prepare` alone. The loop below takes a non-null value as the sign to
    // nest the peer's dialogs as well; as the picker is the last case, no other case finds it set.
    QPointer<QWidget> remarks; // the teacher-remarks dialog the picker is opened from
    // The lambdas capture locals of this function by reference, so the table must not outlive the
    // call.
    const DialogCase dialogs[] = {
        {"dialog student", [&] { onTab(0); selectCell(g, 1, students + 1); },
         [&] { trigger(tab.mm1_ZestawienieOcenUczenDodaj); }, "BitBtnAnuluj"},
        {"dialog subject", [&] { onTab(0); selectCell(g, 3 + subjects, 1); },
         [&] { trigger(tab.mm1_ZestawienieOcenPrzedmiotyDodaj); }, "BitBtnAnuluj"},
        {"dialog Opcje", [&] { onTab(0); }, [&] { trigger(w->mm1_ZestawienieOcenOpcje); }, "BitBtnAnuluj"},
        {"dialog Statystyka", [&] { onTab(2); },
         [&] { QTest::mouseClick(buttonNamed(conf, "ButtonSredniaKlasySzczegolowa"), Qt::LeftButton); }, nullptr},
        {"dialog Uwagi uczącego", [&] { onTab(2); },
         [&] { QTest::mouseClick(buttonNamed(conf, "ButtonUzasadnienieOcenyNiedostatecznej"), Qt::LeftButton); },
         "BitBtnAnuluj"},
        {"dialog Uwagi – zachowanie",
         [&] {
             onTab(2);
             if (auto* grid = conf->findChild<CellGrid*>(QStringLiteral("sbUczenZachowanieWzorowe")))
                 selectCell(grid, 1, 1);
         },
         [&] { QTest::mouseClick(buttonNamed(conf, "ButtonZachowanieUzasadnienieWzorowe"), Qt::LeftButton); },
         "BitBtnAnuluj"},
        {"dialog picker",
         [&] {
             onTab(2);
             // Opens the outer dialog untimed. Only the picker opened from inside it is measured,
             // by `open`.
             TimeToNewDialog(
                 [&] { QTest::mouseClick(buttonNamed(conf, "ButtonUzasadnienieOcenyNiedostatecznej"), Qt::LeftButton); },
                 &remarks);
             driver::Settle();
         },
         [&] { QTest::mouseClick(buttonNamed(remarks, "ButtonUwagi"), Qt::LeftButton); }, "BitBtnAnuluj"},
    };
    for (const DialogCase& c : dialogs) {
        if (!wanted(c.key)) continue;
        // Declared outside the rounds: if our dialog fails to appear in one of them, the peer
        // still gets the size of the round before.
        QSize size;
        for (int i = -1; i < g_runs; ++i) {
            c.prepare();
            const double o = ourDialog(c.open, c.close, &size);
            PeerWindow* host = p.get();
            double peer = -1;
            if (remarks) { // the picker's peer is opened from a plain dialog of the remarks' size
                CloseDialog(remarks, buttonNamed(remarks, "BitBtnAnuluj"));
                QPointer<QWidget> outer;
                TimeToNewDialog([host, s = remarks->size(), size] { host->plainDialog(s, size); }, &outer);
                driver::Settle();
                auto* plain = static_cast<PlainDialog*>(outer.data());
                QPointer<QWidget> inner;
                // The time of the inner dialog alone. It is opened by a button of the outer plain
                // dialog, as the picker is by a button of the remarks dialog.
                peer = TimeToNewDialog([plain] { QTest::mouseClick(plain->more, Qt::LeftButton); }, &inner);
                driver::Settle();
                CloseDialog(inner, static_cast<PlainDialog*>(inner.data())->cancel);
                CloseDialog(outer, plain->cancel);
            } else {
                peer = peerDialog(*host, size);
            }
            if (i >= 0) add(c.key, o, peer);
        }
    }
    onTab(0);
}

// ---- Bulk entry (an empty sheet) ----------------------------------------------------------

void bulkEntryRow(const QString& dir) {
    if (!wanted("dialog bulk entry")) return;
    const QString path = dir + QStringLiteral("/pusta.txt");
    // An empty file gives the empty sheet that bulk entry is meant for. useProgramDir() has
    // switched off the offer at start-up, so the dialog opens when this row triggers it and not
    // before.
    writeBytes(path, QByteArray());
    auto w = startWindow(path);
    GradeSheet empty = w->sheet();
    auto p = startPeer(empty);
    for (int i = -1; i < g_runs; ++i) {
        QSize size;
        const double o = ourDialog([&] { trigger(w->TabSheet1->mm1_ZestawienieOcenWprowadzPrzedmiotyUczniow); },
                                   "BitBtnAnuluj", &size);
        const double peer = peerDialog(*p, size);
        if (i >= 0) add("dialog bulk entry", o, peer);
    }
}

// ---- Tab switches ---------------------------------------------------------------------------

double ourSwitch(TForm1& w, int index) {
    // The end condition is already true if `index` is the current tab. Callers therefore move to
    // another tab first, or start from a new window.
    return TimeToLastPaint([&w, index] { clickTab(w.PageControl1, index); },
                           [&w, index] { return w.PageControl1->currentIndex() == index; });
}

double peerSwitch(PeerWindow& p, int index) {
    return TimeToLastPaint([&p, index] { clickTab(p.tabs, index); },
                           [&p, index] { return p.tabs->currentIndex() == index; });
}

// What a tab does on its first showing can be measured once per window, so each round builds a new
// window and a new peer.
void firstSwitchRows(const QString& dir) {
    if (!anyWanted({"tab first Liczba ocen", "tab first third"})) return;
    const GradeSheet cells = classSheet(40, 20);
    for (int i = -1; i < g_runs; ++i) {
        // The warm-up round writes first0.txt and the next one first1.txt. A sheet of its own
        // keeps whatever a window saved for its class out of the following round.
        const QString path = dir + QStringLiteral("/first%1.txt").arg(i + 1);
        writeBytes(path, SheetFileBytes(cells));
        auto w = startWindow(path);
        const double counts = ourSwitch(*w, 1);
        // Has to follow the switch to tab 1, since the third tab is shown once the counts were
        // seen.
        const double third = ourSwitch(*w, 2);
        // Our window is destroyed before the peer is created, so neither has the other on screen
        // while it is timed.
        w.reset();
        driver::Settle();
        auto p = startPeer(cells);
        const double peerCounts = peerSwitch(*p, 1);
        const double peerThird = peerSwitch(*p, 2);
        p.reset();
        driver::Settle();
        if (i < 0) continue;
        add("tab first Liczba ocen", counts, peerCounts);
        add("tab first third", third, peerThird);
    }
}

// The class of 2,000 pupils: the third tab again and for the first time; the
// cards' file dialog.
void bigClassRows(const QString& dir) {
    const GradeSheet cells = classSheet(2000, 15);
    // Encoded once and written again for the fresh windows further down; the encoding is outside
    // the timed parts.
    const QByteArray bytes = SheetFileBytes(cells);
    if (anyWanted({"tab 2000 again", "cards dialog"})) {
        const QString path = dir + QStringLiteral("/klasa2000.txt");
        writeBytes(path, bytes);
        auto w = startWindow(path);
        auto p = startPeer(cells);
        // The first visit to the third tab falls into the dropped round -1, so the counted rounds
        // measure a return to a tab that was shown before.
        for (int i = -1; wanted("tab 2000 again") && i < g_runs; ++i) {
            ourSwitch(*w, 1); // the third tab shows once the counts were seen
            const double o = ourSwitch(*w, 2);
            peerSwitch(*p, 1);
            const double peer = peerSwitch(*p, 2);
            if (i >= 0) add("tab 2000 again", o, peer);
        }
        if (wanted("cards dialog")) {
            // Leaves the third tab before going back to it, which works both when the loop above
            // has run and when it was skipped.
            ourSwitch(*w, 1);
            ourSwitch(*w, 2);
            for (int i = -1; i < g_runs; ++i) {
                QPointer<QWidget> d;
                const double o = TimeToNewDialog([&] { trigger(w->mm3_zwkZapiszKarteczkiPdf); }, &d);
                auto* fd = qobject_cast<QFileDialog*>(d);
                if (!fd) {
                    // Names the class of whatever opened in place of the file dialog, or "none".
                    row("cards dialog").note = QStringLiteral("(no file dialog came: %1)")
                                                   .arg(d ? QLatin1String(d->metaObject()->className()) : QLatin1String("none"));
                    CloseDialog(d, nullptr);
                    break;
                }
                // Read from our dialog while it is still open. Title, folder, preselected file,
                // filters, suffix, modes and size all go to the peer, so both file dialogs have
                // the same folder to list and the same area to paint.
                FileDialogLike like{fd->windowTitle(), fd->directory().absolutePath(), fd->selectedFiles().value(0),
                                    fd->nameFilters(), fd->defaultSuffix(), fd->acceptMode(), fd->fileMode(), fd->size()};
                driver::Settle();
                auto* box = fd->findChild<QDialogButtonBox*>();
                CloseDialog(fd, box ? box->button(QDialogButtonBox::Cancel) : nullptr);
                QPointer<QWidget> pd;
                const double peer = TimeToNewDialog([&p, like] { p->fileDialog(like); }, &pd);
                driver::Settle();
                auto* pbox = pd ? pd->findChild<QDialogButtonBox*>() : nullptr;
                CloseDialog(pd, pbox ? pbox->button(QDialogButtonBox::Cancel) : nullptr);
                if (i >= 0) add("cards dialog", o, peer);
            }
        }
    }
    // Unlike the "again" row, each round starts a new window. The switch to tab 1 is made untimed,
    // so that the time holds the third tab alone.
    for (int i = -1; wanted("tab 2000 first") && i < g_runs; ++i) {
        const QString path = dir + QStringLiteral("/big%1.txt").arg(i + 1);
        writeBytes(path, bytes);
        auto w = startWindow(path);
        ourSwitch(*w, 1);
        const double o = ourSwitch(*w, 2);
        w.reset();
        driver::Settle();
        auto p = startPeer(cells);
        peerSwitch(*p, 1);
        const double peer = peerSwitch(*p, 2);
        p.reset();
        driver::Settle();
        if (i >= 0) add("tab 2000 first", o, peer);
    }
}

// ---- Start-up -------------------------------------------------------------------------------

double monotonicMs() {
    // The monotonic clock is common to all processes of the system, which is what lets a stamp
    // printed by a started program be subtracted from a time taken here. 12 s and 500,000,000 ns
    // give 12500 ms.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Starts `program` with the stamp plugin and returns the time from the start
// to the first expose of a window of `kind` ("window" or "dialog").
double timeToMapped(const QString& program, const QStringList& args, const QByteArray& kind) {
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set in a copy of the environment that goes to the started program; the benchmark's own
    // process is left alone.
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(MIRAWEN_BENCH_PLUGINS));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("mirawenstamp"));
    proc.setProcessEnvironment(env);
    // waitForReadyRead() watches the current read channel, and the stamps arrive on standard
    // error.
    proc.setReadChannel(QProcess::StandardError);
    // Taken before the start, so creating the process and loading its libraries count as start-up.
    const double start = monotonicMs();
    proc.start(program, args);
    double mapped = -1;
    QByteArray seen;
    // The 20 seconds apply to one wait and begin anew with further output. If the program ends or
    // stays silent that long, the loop stops and the result remains -1, which add() treats as
    // failed.
    while (mapped < 0 && proc.waitForReadyRead(20000)) {
        seen += proc.readAllStandardError();
        qsizetype at;
        // One read may end in the middle of a line or bring several. Complete lines are taken out,
        // and the rest stays in `seen` until more arrives.
        while ((at = seen.indexOf('\n')) >= 0) {
            const QByteArray line = seen.left(at);
            seen.remove(0, at + 1);
            const QList<QByteArray> parts = line.split(' ');
            // With a start at 12300.0, the line "MIRAWEN_STAMP 12345.5 window" gives 45.5 ms. The
            // test of `mapped` keeps the first stamp of the wanted kind when later ones follow in
            // the same read.
            if (parts.size() == 3 && parts[0] == "MIRAWEN_STAMP" && parts[2] == kind && mapped < 0)
                mapped = parts[1].toDouble() - start;
        }
    }
    // Asked to end first, and killed if it is still there after 10 seconds. The second wait makes
    // sure that the process is gone before the next one is timed.
    proc.terminate();
    if (!proc.waitForFinished(10000)) {
        proc.kill();
        proc.waitForFinished();
    }
    // The ended program's teardown (the X server freeing its windows, the
    // kernel its pages and files) goes on after it exits and slows the next
    // start by 3-8 %, whichever program that is: the next starts after it.
    QThread::msleep(300);
    return mapped;
}

void startupRows(const QString& dir) {
    if (!anyWanted({"start window", "start dialog"})) return;
    const QString sheet = dir + QStringLiteral("/start.txt");
    writeBytes(sheet, SheetFileBytes(classSheet(40, 20)));
    const QString peer = QStringLiteral(MIRAWEN_BENCH_PEER);
    // The peer runs as a separate program, so the font travels to it as a text argument.
    const QString font = TForm1::ProgramFont().toString();
    for (int i = -1; i < g_runs; ++i) {
        // Start values of -1, so a measurement that did not take place cannot pass for a time.
        double a = -1, b = -1, c = -1, d = -1;
        if (wanted("start window")) {
            a = timeToMapped(QStringLiteral(MIRAWEN_BINARY), {sheet}, "window");
            b = timeToMapped(peer, {font}, "window");
        }
        if (wanted("start dialog")) {
            // Started without a sheet, the program shows a file dialog first. The peer's dialog is
            // given the folder that useProgramDir() made the home folder.
            c = timeToMapped(QStringLiteral(MIRAWEN_BINARY), {}, "dialog");
            d = timeToMapped(peer, {font, QStringLiteral("--dialog"), dir + QStringLiteral("/home")}, "dialog");
        }
        if (i < 0) continue;
        if (wanted("start window")) add("start window", a, b);
        if (wanted("start dialog")) add("start dialog", c, d);
    }
}

// ---- The model: sort, files, cards, command line --------------------------------------------------

template <typename F>
double timed(F&& f) {
    // Copies made inside `f` and the destruction of its locals count towards the time, so both
    // sides of a pair should carry the same ones.
    const double t = NowMs();
    f();
    return NowMs() - t;
}

void sortRow() {
    if (!wanted("SortRows")) return;
    CellTable t;
    t.ResetTable(3, 25);
    // The header, 2,000 names and one row left empty at the end.
    t.setRowCount(2002);
    QRandomGenerator rng(11);
    static const QStringList surnames = {"Nowak", "Kowalski", "Wiśniewska", "Łukasik", "Zając", "Żak", "Ąbel", "nowak"};
    for (int r = 1; r <= 2000; ++r) {
        // The eight surnames repeat in turn, row 9 taking index 1, "Kowalski". The random number
        // behind them makes the comparison go on past equal surnames.
        t.setCell(1, r, surnames[r % surnames.size()] + QStringLiteral(" %1 Anna").arg(rng.bounded(1000000)));
        t.setCell(0, r, QString::number(r));
    }
    for (int i = -1; i < g_runs; ++i) {
        const double o = timed([&] {
            CellTable c = t;
            c.SortRows(1);
        });
        // The floor carries the same table copy and the same comparison but sorts a plain list of
        // names, so what remains in the ratio is mainly the cost of handling whole rows.
        const double floor = timed([&] {
            CellTable c = t;
            std::vector<QString> names;
            names.reserve(2000);
            for (int r = 1; r <= 2000; ++r) names.push_back(c.cell(1, r));
            std::stable_sort(names.begin(), names.end(),
                             [](const QString& a, const QString& b) { return ComparePolish(a, b) < 0; });
        });
        if (i >= 0) add("SortRows", o, floor);
    }
}

void fileRows(const QString& dir) {
    if (!anyWanted({"save+load sheet", "save+load mrw"})) return;
    const ClassDocument doc = BenchClassDocument(2000, 15, 5);
    const QString sheetPath = dir + QStringLiteral("/duza.txt");
    const QString formPath = ConferenceFilePath(sheetPath);
    const QString floorPath = dir + QStringLiteral("/floor.bin");
    const QByteArray sheetBytes = SheetFileBytes(doc.sheet);
    const QByteArray formBytes = ConferenceFileBytes(doc.form);
    ConferenceForm prepared;
    // The computed keys are attached once, outside the timing; the loads below start from copies
    // of this form.
    AttachComputedKeys(prepared, ComputedKeysOf(doc.summary));
    // fdatasync's time swings with the disk's moment: four times the pairs.
    for (int i = -1; i < 4 * g_runs; ++i) {
        // Works on a copy because the sheet is normalised in place and `doc` has to stay the same
        // for the next round. That copy and the normalising are part of our time, not of the
        // floor's.
        double o = timed([&] {
            GradeSheet s = doc.sheet;
            NormaliseSheet(s, QStringLiteral("299"));
            SaveCells(s, sheetPath);
            CellTable back;
            back.ResetTable(4, 25);
            LoadCells(back, sheetPath);
        });
        // The floor moves the same bytes to disk and back with no parsing or formatting.
        double floor = timed([&] {
            durableWrite(floorPath, sheetBytes);
            // volatile keeps the size, and with it the read, from being dropped as unused.
            volatile qsizetype n = readBytes(floorPath).size();
            (void)n;
        });
        if (i >= 0 && wanted("save+load sheet")) add("save+load sheet", o, floor);
        o = timed([&] {
            SaveConferenceForm(doc.form, formPath);
            ConferenceForm back = prepared;
            LoadConferenceForm(back, formPath);
        });
        floor = timed([&] {
            durableWrite(floorPath, formBytes);
            volatile qsizetype n = readBytes(floorPath).size();
            (void)n;
        });
        if (i >= 0 && wanted("save+load mrw")) add("save+load mrw", o, floor);
    }
}

// The same labels' texts drawn by a plain QPdfWriter, one font per style.
QByteArray plainPdf(const QList<CardPage>& pages) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageLayout(CardPageLayout());
    QPainter painter(&pdf);
    // Converts card units to the writer's dots: a label of UnitsPerInch units becomes
    // logicalDpiX() dots wide, which is one inch.
    const qreal scale = pdf.logicalDpiX() / CardLayout::UnitsPerInch;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // The writer opens with its first page ready; calling this for page 0 as well would put a
        // blank page in front.
        if (i > 0) pdf.newPage();
        const qreal x = pages[i].cuttingLineX() * scale;
        painter.drawLine(QPointF(x, pages[i].cuttingBox.top() * scale), QPointF(x, pages[i].cuttingBox.bottom() * scale));
        for (const CardLabel& l : pages[i].labels) {
            if (l.text.isEmpty()) continue;
            painter.setFont(CardFont(l.fontSize, l.bold));
            painter.drawText(QRectF(l.rect.left() * scale, l.rect.top() * scale, l.rect.width() * scale,
                                    l.rect.height() * scale),
                             int(l.alignment), l.text);
        }
    }
    // Ending the painter completes the PDF. The buffer read before this would lack the closing
    // part of the file.
    painter.end();
    return buffer.data();
}

void cardsRow(const QString& dir) {
    if (!wanted("cards PDF")) return;
    const GradeSheet sheet = BenchClassSheet(40, 20, 11);
    CardSettings settings;
    settings.className = QStringLiteral("3b");
    settings.tutor = QStringLiteral("Małgorzata Kowalska");
    settings.place = QStringLiteral("Szkoła Podstawowa nr 1 w Łodzi");
    settings.attendanceRow = settings.remarksRow = true;
    // A fixed date, so that the cards and the file size do not change from day to day.
    settings.today = QDate(2011, 6, 17);
    const QString ours = dir + QStringLiteral("/3b-karteczki.pdf");
    const QString peer = dir + QStringLiteral("/plain.pdf");
    // Composed once for the floor, which is timed for drawing and writing alone. Our side composes
    // the cards anew inside the timing.
    const QList<CardPage> pages = ComposeGradeCards(sheet, settings).pages;
    for (int i = -1; i < g_runs; ++i) {
        const double o = timed([&] { WriteCardsPdf(ours, ComposeGradeCards(sheet, settings).pages); });
        const double floor = timed([&] { durableWrite(peer, plainPdf(pages)); });
        if (i >= 0) add("cards PDF", o, floor);
    }
    const double oursSize = double(QFileInfo(ours).size()), peerSize = double(QFileInfo(peer).size());
    // Appended after the timing, from the files of the last round. Its key is therefore missing
    // from -list, while -only with "cards PDF" prints it too, as its key contains those words. One
    // sample makes minimum, median and maximum equal.
    g_rows.push_back({"cards PDF size", "cards PDF of 40 pupils: file size", 1.3, {oursSize / 1024}, {peerSize / 1024}, {}});
    g_rows.back().note = QStringLiteral("(KiB)");
}

void summaryRow(const QString& dir) {
    if (!wanted("summary")) return;
    const QString folder = dir + QStringLiteral("/klasy");
    QDir().mkpath(folder);
    const QString ini = dir + QStringLiteral("/summary.ini");
    // An empty options file passed with --options, so the summary does not run on the options that
    // useProgramDir() wrote.
    writeBytes(ini, QByteArray());
    for (int i = 0; i < 300; ++i) {
        // Padded with zeros to three digits, from klasa000.txt to klasa299.txt.
        const QString sheet = QDir(folder).filePath(QStringLiteral("klasa%1.txt").arg(i, 3, 10, QLatin1Char('0')));
        const ClassDocument c = BenchClassDocument(30, 15, quint32(1000 + i));
        WriteFileAtomically(sheet, SheetFileBytes(c.sheet), FileMark::Plain);
        WriteFileAtomically(ConferenceFilePath(sheet), ConferenceFileBytes(c.form), FileMark::ReadOnly);
    }
    const QString out = dir + QStringLiteral("/wyniki");
    const QStringList args{QStringLiteral("summary"), QStringLiteral("--options"), ini, QStringLiteral("--out"), out, folder};
    // True only for a normal exit with code 0 within two minutes; a crash or a timeout gives
    // false.
    auto run = [](const QString& program, const QStringList& a) {
        QProcess p;
        p.start(program, a);
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    // An untimed run that has to come first: it proves that the command works and writes the files
    // which the floor will copy.
    if (!run(QStringLiteral(MIRAWEN_BINARY), args)) {
        std::fprintf(stderr, "bench: mirawen summary failed\n");
        return;
    }
    // The floor writes the same bytes: copies of what the summary wrote.
    const QString expected = dir + QStringLiteral("/oczekiwane");
    QDir().mkpath(expected);
    QStringList floorArgs{folder};
    for (const QString& name : QDir(out).entryList(QDir::Files)) {
        QFile::copy(QDir(out).filePath(name), QDir(expected).filePath(name));
        // The floor program gets the class folder first and then pairs of paths, a source in the
        // expected folder and a target with "floor-" before its name.
        floorArgs << QDir(expected).filePath(name) << QDir(dir).filePath(QStringLiteral("floor-") + name);
    }
    for (int i = -1; i < g_runs; ++i) {
        // Starting the process counts on both sides, as the floor is a separate program as well.
        const double o = timed([&] { run(QStringLiteral(MIRAWEN_BINARY), args); });
        const double floor = timed([&] { run(QStringLiteral(MIRAWEN_BENCH_IOFLOOR), floorArgs); });
        if (i >= 0) add("summary", o, floor);
    }
}

// ---- Memory ---------------------------------------------------------------------------------

qint64 peakResident() {
    // Reads the kernel's high-water mark of resident memory, given in kB: "VmHWM: 51200 kB"
    // becomes 52,428,800 bytes. The mark does not fall when memory is freed, so each measurement
    // needs a process of its own. 0 means that it could not be read.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// The largest sheet the window opens (255 columns, 4,095 rows with the
// header's), every cell two characters.
qint64 writeLargestSheet(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return -1;
    // Both letters take one byte in Windows-1250, so a cell's text is two bytes in the file.
    const QByteArray text = EncodeWin1250(u"Żą");
    QByteArray chunk;
    for (int r = 0; r < CellTable::MaxRows - 1; ++r) {
        // Written row by row through one reused buffer, so the whole text is not held in memory at
        // once.
        chunk.clear();
        for (int c = 0; c < CellTable::MaxCols - 1; ++c)
            chunk += QByteArray::number(c) + ',' + QByteArray::number(r) + '#' + text + "\r\n";
        f.write(chunk);
    }
    return f.size();
}

// The child: one load in the loader or in the window, and the rise of its peak.
int measureMemory(const char* where, const QString& path, const QString& dir) {
    // Standard output carries nothing but the number, because the parent reads all of it as an
    // integer; messages go to standard error. A non-zero result tells the parent that the load
    // failed.
    if (std::strcmp(where, "loader") == 0) {
        CellTable t;
        // A tiny load goes first, so that what the loader sets up once is already in the mark
        // taken as the starting point.
        t.ResetTable(4, 25);
        (void)LoadCellsFromBytes(t, QByteArray("0,0#\r\n"));
        const qint64 before = peakResident();
        if (!LoadCells(t, path).ok) return 2;
        std::printf("%lld\n", (long long)(peakResident() - before));
        return 0;
    }
    // The real arguments hold the --memory words, which are not meant for the application.
    // QApplication keeps references to argc and argv, so these locals are declared before it and
    // outlive it.
    int argc = 1;
    char name[] = "mirawen_bench_window";
    char* argv[] = {name, nullptr};
    BenchApplication app(argc, argv);
    SetUpApplication();
    useProgramDir(dir);
    // Whatever the window asks while it opens the sheet is answered at once.
    QTimer answer;
    // A modal dialog runs an event loop of its own, in which this timer still fires; without it
    // the child would wait for a person. Message boxes get their default button, or their first if
    // none is set, and other dialogs are rejected.
    QObject::connect(&answer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            std::fprintf(stderr, "bench: the window asked: %s\n", qPrintable(box->text()));
            if (QAbstractButton* b = box->defaultButton() ? box->defaultButton() : box->buttons().value(0)) b->click();
        } else if (auto* d = qobject_cast<QDialog*>(modal)) {
            std::fprintf(stderr, "bench: the window showed %s\n", d->metaObject()->className());
            d->reject();
        }
    });
    answer.start(200);
    const qint64 before = peakResident();
    {
        TForm1 w;
        w.setStartupSheet(path);
        w.show();
        // The largest sheet may take long, so the limit is ten minutes, the same as the parent's
        // wait for this child.
        if (!QTest::qWaitFor([&] { return w.startedUp(); }, 600000)) return 2;
        QTest::qWait(200);
        std::printf("%lld\n", (long long)(peakResident() - before));
    }
    return 0;
}

void memoryRow(const QString& dir) {
    if (!anyWanted({"memory loader", "memory window"})) return;
    const QString path = dir + QStringLiteral("/najwiekszy.txt");
    const qint64 size = writeLargestSheet(path);
    // Starts this same program with --memory and three more arguments, the five in all that main()
    // tests for. A timeout or a non-zero exit code gives -1.
    auto child = [&](const char* where) -> qint64 {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), QLatin1String(where), path, dir});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) return -1;
        return p.readAllStandardOutput().trimmed().toLongLong();
    };
    const double mb = 1024.0 * 1024.0;
    for (const char* where : {"loader", "window"}) {
        const QByteArray key = QByteArray("memory ") + where;
        if (!wanted(key.constData())) continue;
        const qint64 peak = child(where);
        if (peak < 0) {
            std::fprintf(stderr, "bench: the %s's memory child failed\n", where);
            continue;
        }
        // The ratio to the allowance: 2 × the file + 40 MB.
        Row& r = row(key.constData());
        // Here the "peer" is an allowance in MB and not a measured time: a 30 MB file allows 2 ×
        // 30 + 40 = 100 MB, so a rise of 80 MB prints as 0.80 against the target of 1.0.
        r.ours.push_back(double(peak) / mb);
        r.peer.push_back((2.0 * double(size) + 40 * mb) / mb);
        r.note = QStringLiteral("(MB: VmHWM's rise / 2 × the %1 MB file + 40 MB; %2× the file)")
                     .arg(double(size) / mb, 0, 'f', 1)
                     .arg(double(peak) / double(size), 0, 'f', 2);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Comes before everything else, so the child does none of the set-up below. It inherits the
    // platform and the folders that the parent has already put into the environment.
    if (argc == 5 && std::strcmp(argv[1], "--memory") == 0)
        return measureMemory(argv[2], QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    // Qt reads this when the application object is created, so it has to be set before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to be in place before row() is called for the first time. A new measurement needs an
    // entry here whose key matches the one passed to add() exactly.
    g_rows = {
        {"cmd student add", "student add, OK → painted (40 × 20)", 0.5, {}, {}, {}},
        {"cmd student insert", "student insert, OK → painted", 0.5, {}, {}, {}},
        {"cmd student delete", "student delete, Tak → painted", 0.5, {}, {}, {}},
        {"cmd subject add", "subject add, OK → painted", 0.5, {}, {}, {}},
        {"cmd subject insert", "subject insert, OK → painted", 0.5, {}, {}, {}},
        {"cmd subject delete", "subject delete, Tak → painted", 0.5, {}, {}, {}},
        {"dialog student", "dialog student → first paint", 1.0, {}, {}, {}},
        {"dialog subject", "dialog subject → first paint", 1.0, {}, {}, {}},
        {"dialog bulk entry", "dialog bulk entry → first paint", 1.0, {}, {}, {}},
        {"dialog Opcje", "dialog Opcje → first paint", 1.0, {}, {}, {}},
        {"dialog Statystyka", "dialog Statystyka → first paint", 1.0, {}, {}, {}},
        {"dialog Uwagi uczącego", "dialog Uwagi uczącego → first paint", 1.0, {}, {}, {}},
        {"dialog Uwagi – zachowanie", "dialog Uwagi – zachowanie → first paint", 1.0, {}, {}, {}},
        {"dialog picker", "dialog picker → first paint", 1.0, {}, {}, {}},
        {"tab first Liczba ocen", "first switch to Liczba ocen (40 × 20)", 1.0, {}, {}, {}},
        {"tab first third", "first switch to the third tab (40 × 20)", 1.0, {}, {}, {}},
        {"tab 2000 again", "third tab on 2,000 pupils, again", 1.5, {}, {}, {}},
        {"tab 2000 first", "third tab on 2,000 pupils, first time", 1.5, {}, {}, {}},
        {"SortRows", "SortRows, 2,000 names / stable_sort", 5.0, {}, {}, {}},
        {"cards dialog", "cards PDF file dialog on 2,000 pupils", 1.1, {}, {}, {}},
        {"start window", "start-up → window mapped", 1.5, {}, {}, {}},
        {"start dialog", "start-up → file dialog mapped", 1.2, {}, {}, {}},
        {"save+load sheet", "save+load 2,000-pupil sheet / floor", 2.0, {}, {}, {}},
        {"save+load mrw", "save+load its .mrw / floor", 2.0, {}, {}, {}},
        {"cards PDF", "cards PDF of 40 pupils / QPdfWriter", 1.3, {}, {}, {}},
        {"summary", "mirawen summary, 300 classes / I/O floor", 5.0, {}, {}, {}},
        {"memory loader", "memory: largest sheet, loader", 1.0, {}, {}, {}},
        {"memory window", "memory: largest sheet, window", 1.0, {}, {}, {}},
    };
    // Parsed before the application exists, so -list needs no display. Qt's own options, such as
    // -platform, are not recognised here and end in the usage message.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc) {
            // atoi() gives 0 for text that is no number, which the lower bound turns into one run.
            g_runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "-only") == 0 && i + 1 < argc) {
            // Empty parts are dropped, so "tab,,cards" is two words, and an empty argument leaves
            // the list empty and selects every row.
            g_only = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(','), Qt::SkipEmptyParts);
        } else if (std::strcmp(argv[i], "-list") == 0) {
            for (const Row& r : g_rows) std::printf("%s\n", r.key);
            return 0;
        } else {
            std::fprintf(stderr, "usage: %s [-n RUNS] [-only WORDS] [-list]\n", argv[0]);
            return 2;
        }
    }

    BenchApplication app(argc, argv);
    SetUpApplication();
    QApplication::setCursorFlashTime(0); // no blinking caret painting between the measured paints
    // Removed with its content when main() returns, so the child processes and windows that use it
    // have to be finished by then.
    QTemporaryDir tmp;
    if (!tmp.isValid()) return 1;
    const QString dir = tmp.path();
    // Has to come before the first window is created, which would otherwise meet the user's own
    // folders.
    useProgramDir(dir);
    // The folder is limited to its owner, as the XDG rules ask of a runtime folder. An existing
    // setting is left as it is.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QDir().mkpath(dir + QStringLiteral("/run"));
        QFile::setPermissions(dir + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir + QStringLiteral("/run")));
    }
    std::printf("platform %s, %d runs, ours and the peer in turn\n", qPrintable(QGuiApplication::platformName()), g_runs);
    // Piped output is buffered, so without this the heading would not appear until much later in a
    // long run.
    std::fflush(stdout);
    // The groups run one after another and share `dir`, so their file names must not clash.
    driver::Run([&] {
        classRows(dir);
        bulkEntryRow(dir);
        firstSwitchRows(dir);
        bigClassRows(dir);
        startupRows(dir);
        sortRow();
        fileRows(dir);
        cardsRow(dir);
        summaryRow(dir);
        memoryRow(dir);
    });
    // Missed targets show in the table alone; the exit code is 0 either way.
    printRows();
    return 0;
}
