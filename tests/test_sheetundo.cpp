// Undo and redo of the sheet tab's commands in the real main window: random
// command sequences undone and redone step by step against the file, the
// deletion of a student undone by Ctrl+Z, and the menu items' texts and states.
#include "app/mainwindow.h"
#include "common/appdirs.h"
#include "common/clock.h"
#include "fakeplatform.h"
#include "options/completingcombobox.h"
#include "options/programoptions.h"
#include "sheet/gradesheet.h"
#include "sheet/sheettab.h"
#include "sheet/sheetview.h"
#include "sheet/studentdialog.h"
#include "sheet/subjectdialog.h"
#include "userfolders.h"

#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <functional>
#include <memory>

using namespace SheetLayout;

namespace {
// While `trigger` runs, the dialog `d` is handed to `drive` once it shows,
// then closed if it is still open. True when the dialog came up.
template <typename D>
bool withDialog(D* d, const std::function<void()>& trigger, const std::function<void(D*)>& drive) {
    // The timer can fire only while an event loop runs inside trigger(), so drive() is reached
    // when the command shows its dialog in such a loop. A command that returns without showing d
    // leaves seen false.
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // seen is set and the timer stopped before drive() runs, so that an event loop started
        // inside drive() cannot hand the dialog over a second time.
        if (seen || !d->isVisible()) return;
        seen = true;
        poll.stop();
        drive(d);
        // A dialog that drive() left open would keep the loop inside trigger() running; rejecting
        // it lets trigger() return to the test.
        if (d->isVisible()) d->reject();
    });
    poll.start();
    trigger();
    poll.stop();
    return seen;
}

// Some of these surnames already stand in the example sheet, and together with the first names
// below a draw can repeat a whole name from it, so the random commands meet duplicates too.
const QStringList kSurnames = {QStringLiteral("Zając"), QStringLiteral("Łukasik"), QStringLiteral("Bąk"),
                               QStringLiteral("Nowak"), QStringLiteral("Kowalski")};
const QStringList kFirstNames = {QStringLiteral("Ola"), QStringLiteral("Ewa"), QStringLiteral("Piotr")};
const QStringList kSubjects = {QStringLiteral("Fizyka"), QStringLiteral("Chemia"), QStringLiteral("Język polski"),
                               QStringLiteral("Wiedza o społeczeństwie")};
// Besides the grades 1 to 6 there are n and x in both cases, the minus, a, space and backspace.
// The letter a empties a grade cell, as menuItemsFollowTheSteps_data() shows, so random typing
// removes grades as well as writing them.
const QString kKeys = QStringLiteral("123456nN-xXa \b");
} // namespace

// Qt Test runs init() and cleanup() around every test function and every data row, so each run has
// its own folder, fake platform, window and undo stack. The tests compare the sheet file byte by
// byte, which catches differences that the grid would not show.
class TestSheetUndo : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void randomCommandsUndoneAndRedone_data();
    void randomCommandsUndoneAndRedone();
    void studentDeletionUndoneByCtrlZ();
    void menuItemsFollowTheSteps_data();
    void menuItemsFollowTheSteps();
    void gradeKeyUndoneAndRedoneByKeys();
    void importUndone();

private:
    TForm1* start(const QByteArray& sheet);
    void selectCell(int col, int row);
    QString sheetPath() const { return m_dir->filePath(QStringLiteral("3b.txt")); }
    // The file as the window writes it now.
    QByteArray saved() {
        // The window is made to save first, so the result includes changes that a command left
        // only in memory. Tests that ask whether a command wrote the file by itself must call
        // readFile() instead. A refused save comes back as a text of its own, not as the older
        // file on disk.
        if (!m_window->SaveSheet()) return QByteArray("save failed");
        return readFile(sheetPath());
    }
    // One random command of the sheet tab.
    QString runRandomCommand(QRandomGenerator& rng);

    // Members are destroyed from last to first, which would take m_user before m_window; cleanup()
    // therefore resets them by hand in the order it needs.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<TForm1> m_window;
    std::unique_ptr<UserFolders> m_user;
};

// Builds everything the window will meet, but not the window: start() creates it once the sheet is
// written. The user folders lie inside the temporary directory, so m_dir has to exist first. Today
// is fixed so that what Clock reports does not depend on the day of the run.
void TestSheetUndo::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_user = std::make_unique<UserFolders>(m_dir->filePath(QStringLiteral("user")));
    Clock::setFixedToday(QDate(2026, 12, 22));
    m_fake = std::make_unique<FakePlatform>();
}

void TestSheetUndo::cleanup() {
    // The window goes first, while the fake platform, the user folders and the directory it works
    // with still exist. The directory goes last because the others use paths in it.
    m_window.reset();
    m_fake.reset();
    m_user.reset();
    m_dir.reset();
    // The null date replaces the fixed day, so that day is not carried beyond this test.
    Clock::setFixedToday(QDate());
}

// Writes the options and the sheet, then opens the main window on them. Returns null when the
// window has not finished starting within five seconds or does not become active, so callers check
// the result before using m_window.
TForm1* TestSheetUndo::start(const QByteArray& sheet) {
    writeFile(OptionsFilePath(), "START_WyswietlOknoWprPrzedmUczniow=N\r\n");
    writeFile(sheetPath(), sheet);
    // The file name has to wait in the queue before the window is built. importUndone() queues the
    // file to import in the same way.
    m_fake->fileNames.enqueue(sheetPath());
    m_window = std::make_unique<TForm1>();
    m_window->show();
    if (!QTest::qWaitFor([&] { return m_window->startedUp(); }, 5000)) return nullptr;
    m_window->activateWindow();
    // Qt delivers shortcuts such as Ctrl+Z to the active window, so without this wait the key
    // tests could press keys that reach no menu item.
    if (!QTest::qWaitForWindowActive(m_window.get())) return nullptr;
    return m_window.get();
}

// Selects a cell by a real click. Sheet rows count the header as row 0 while the model starts at
// the first student, hence row - 1; columns agree. Cell (3, 1) of the sheet is model row 0, column
// 3.
void TestSheetUndo::selectCell(int col, int row) {
    CellGrid* g = m_window->TabSheet1->StringGrid1;
    const QModelIndex i = g->model()->index(row - 1, col);
    // A cell outside the visible part has its rectangle outside the viewport, and a click at its
    // centre would miss it.
    g->scrollTo(i);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
    // The commands work on the sheet's own current cell, so the click must have moved that one and
    // not just the grid's selection.
    QCOMPARE(m_window->sheet().Col(), col);
    QCOMPARE(m_window->sheet().Row(), row);
}

// Picks a cell and one of twelve commands, runs it and returns a short name for the failure
// message. bounded(n) yields 0 to n - 1, so columns run from NameCol and rows from 1, both up to
// the last one; max(1, …) keeps the bound from being zero. All choices come from rng, so a change
// in the number of draws changes what every seed tests.
QString TestSheetUndo::runRandomCommand(QRandomGenerator& rng) {
    SheetTab* tab = m_window->TabSheet1;
    GradeSheet& s = m_window->sheet();
    // A random cell of the sheet, spare row and column included.
    s.setCurrent(NameCol + rng.bounded(std::max(1, s.ColCount() - 1)), 1 + rng.bounded(std::max(1, s.RowCount() - 1)));
    // The cell was set in the sheet directly and not by a click, so the tab is refreshed before
    // the enabled states of its buttons and menu items are read below.
    tab->RefreshSheetState();
    const QString surname = kSurnames[rng.bounded(kSurnames.size())];
    const QString firstName = kFirstNames[rng.bounded(kFirstNames.size())];
    const QString subject = kSubjects[rng.bounded(kSubjects.size())];
    // The result of withDialog() is ignored here: a command that shows no dialog is a valid random
    // step, and the caller judges it by the stack and the file.
    auto student = [&](QAction* a) {
        withDialog<TfrmUczenDodajLubPopraw>(
            tab->frmUczenDodajLubPopraw(), [&] { a->trigger(); },
            [&](TfrmUczenDodajLubPopraw* d) {
                d->Edit1->setText(surname);
                d->CompletingComboBox1->setEditText(firstName);
                d->BitBtnOKClick();
            });
    };
    auto subjectCommand = [&](QAction* a) {
        withDialog<TfrmPrzedmiotDodajLubPopraw>(
            tab->frmPrzedmiotDodajLubPopraw(), [&] { a->trigger(); },
            [&](TfrmPrzedmiotDodajLubPopraw* d) {
                d->CompletingComboBox1->setEditText(subject);
                d->BitBtnOKClick();
            });
    };
    // Keys take three of the twelve values, so a quarter of the commands are typing; each other
    // command has one value, and 11 falls to default.
    const int which = rng.bounded(12);
    switch (which) {
    case 0:
    case 1:
    case 2: {
        const QChar key = kKeys[rng.bounded(kKeys.size())];
        // Typing on the spare row or column opens a dialog: cancelled here.
        QTimer cancel;
        // The handler below may open a dialog and return only when it is closed, so a timer has to
        // be running beforehand to close it.
        cancel.setInterval(5);
        connect(&cancel, &QTimer::timeout, [tab] {
            if (tab->frmUczenDodajLubPopraw()->isVisible()) tab->frmUczenDodajLubPopraw()->reject();
            if (tab->frmPrzedmiotDodajLubPopraw()->isVisible()) tab->frmPrzedmiotDodajLubPopraw()->reject();
        });
        cancel.start();
        tab->StringGrid1KeyPress(key);
        return QStringLiteral("key %1").arg(key.unicode());
    }
    case 3: tab->StringGrid1KeyDown(Qt::Key_Delete, Qt::NoModifier); return QStringLiteral("Delete");
    case 4: {
        // bounded(9) gives 0 to 8, so this is one of the buttons 1 to 9. A disabled button is
        // skipped, yet its name still goes into the trail.
        const int button = 1 + rng.bounded(9);
        if (tab->SpeedButton[button]->isEnabled()) QTest::mouseClick(tab->SpeedButton[button], Qt::LeftButton);
        return QStringLiteral("button %1").arg(button);
    }
    case 5: student(tab->mm1_ZestawienieOcenUczenDodaj); return QStringLiteral("add student");
    case 6:
        if (tab->mm1_ZestawienieOcenUczenWstaw->isEnabled()) student(tab->mm1_ZestawienieOcenUczenWstaw);
        return QStringLiteral("insert student");
    case 7:
        if (tab->mm1_ZestawienieOcenUczenPopraw->isEnabled()) student(tab->mm1_ZestawienieOcenUczenPopraw);
        return QStringLiteral("correct student");
    case 8:
        // The answer must be queued before the command asks. If the command asks nothing, the
        // answer would stay for a later question, so the queue is emptied afterwards. A No should
        // leave both stack and file alone, which the caller checks whenever no step was added.
        m_fake->answers.enqueue(rng.bounded(2) ? QMessageBox::Yes : QMessageBox::No);
        tab->mm1_ZestawienieOcenUczenUsun->trigger();
        m_fake->answers.clear();
        return QStringLiteral("delete student");
    case 9:
        if (tab->mm1_ZestawienieOcenPrzedmiotyDodaj->isEnabled())
            subjectCommand(tab->mm1_ZestawienieOcenPrzedmiotyDodaj);
        return QStringLiteral("add subject");
    case 10:
        // The current cell decides which of the two is enabled, so insertion is tried first and
        // correction is the fallback; with both disabled nothing happens.
        if (tab->mm1_ZestawienieOcenPrzedmiotyWstaw->isEnabled())
            subjectCommand(tab->mm1_ZestawienieOcenPrzedmiotyWstaw);
        else if (tab->mm1_ZestawienieOcenPrzedmiotyPopraw->isEnabled())
            subjectCommand(tab->mm1_ZestawienieOcenPrzedmiotyPopraw);
        return QStringLiteral("insert or correct subject");
    default:
        m_fake->answers.enqueue(QMessageBox::Yes);
        tab->mm1_ZestawienieOcenPrzedmiotyUsun->trigger();
        m_fake->answers.clear();
        return QStringLiteral("delete subject");
    }
}

void TestSheetUndo::randomCommandsUndoneAndRedone_data() {
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u})
        QTest::addRow("seed %u", seed) << seed;
}

// Keeps files[i] as the file belonging to stack index i, with the untouched sheet at 0. After 40
// commands it walks the stack down to 0 and up again, comparing the saved file with the list at
// every index.
void TestSheetUndo::randomCommandsUndoneAndRedone() {
    QFETCH(quint32, seed);
    QVERIFY(start(fixture("sheet_example.txt")));
    QUndoStack* stack = m_window->TabSheet1->undoStack();
    QRandomGenerator rng(seed);
    // The file after each step of the stack; steps that change nothing add none.
    QList<QByteArray> files = {saved()};
    QStringList commands;
    for (int i = 0; i < 40; ++i) {
        const int index = stack->index();
        commands << runRandomCommand(rng);
        const QByteArray now = saved();
        if (stack->index() == index) {
            // No step: nothing of the file changed.
            QVERIFY2(now == files.last(), qPrintable(QStringLiteral("no step for a change: ") + commands.join(u", ")));
        } else {
            // A command may add one step at most. The count equal to the index shows that the new
            // step is the last one and nothing is left to redo.
            QCOMPARE(stack->index(), index + 1);
            QCOMPARE(stack->count(), index + 1);
            files << now;
        }
    }
    // The list includes the starting file, so more than 10 entries means at least ten real steps
    // among the 40 commands.
    QVERIFY2(files.size() > 10, "too few changes to show anything");
    const QString trail = commands.join(u", ");
    while (stack->canUndo()) {
        // The menu item is triggered rather than the stack, so the refresh of the tab that belongs
        // to the item is part of the test.
        m_window->TabSheet1->mm1_ZestawienieOcenCofnij->trigger();
        // The index has already moved when it is read: with 12 steps the first undo leaves 11, and
        // the file must equal files[11].
        QVERIFY2(saved() == files[stack->index()],
                 qPrintable(QStringLiteral("undo to %1 after: %2").arg(stack->index()).arg(trail)));
    }
    QCOMPARE(stack->index(), 0);
    while (stack->canRedo()) {
        m_window->TabSheet1->mm1_ZestawienieOcenPonow->trigger();
        QVERIFY2(saved() == files[stack->index()],
                 qPrintable(QStringLiteral("redo to %1 after: %2").arg(stack->index()).arg(trail)));
    }
    QCOMPARE(stack->index(), files.size() - 1);
}

// Checks that deletion, undo and redo each reach the disk by themselves. After the first saved()
// the file is read with readFile(), because another save by the test would hide a command that
// forgot to write.
void TestSheetUndo::studentDeletionUndoneByCtrlZ() {
    TForm1* w = start(fixture("sheet_example.txt"));
    QVERIFY(w);
    const QByteArray before = saved();
    selectCell(3, 1);
    m_fake->answers.enqueue(QMessageBox::Yes);
    w->TabSheet1->mm1_ZestawienieOcenUczenUsun->trigger();
    QVERIFY(!readFile(sheetPath()).contains("Kowalski"));
    QCOMPARE(w->TabSheet1->mm1_ZestawienieOcenCofnij->text(),
             QStringLiteral("Cofnij: usunięcie ucznia Kowalski Piotr"));
    // The shortcut goes through the window's menu item, so the window must be active again after
    // the question of the deletion.
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w->TabSheet1->StringGrid1, Qt::Key_Z, Qt::ControlModifier);
    // Written at once, as the deletion was.
    QCOMPARE(readFile(sheetPath()), before);
    QCOMPARE(w->sheet().cell(NameCol, 1), QStringLiteral("Kowalski Piotr"));
    QCOMPARE(w->sheet().trimmedCell(FirstSubjectCol, 1), QStringLiteral("5"));
    QCOMPARE(w->sheet().trimmedCell(FirstSubjectCol + 1, 1), QStringLiteral("4"));
    QCOMPARE(w->sheet().Row(), 1);
    // The sheet and the grid are checked apart: model row 0 is sheet row 1, and the grid could
    // still show the old row if it were not told of the undo.
    QCOMPARE(w->TabSheet1->StringGrid1->model()->data(w->TabSheet1->StringGrid1->model()->index(0, NameCol)).toString(),
             QStringLiteral("Kowalski Piotr"));
    QCOMPARE(w->TabSheet1->LabelInf1_1->text(), QStringLiteral("1) Kowalski Piotr"));
    QVERIFY(!w->TabSheet1->mm1_ZestawienieOcenCofnij->isEnabled());
    QCOMPARE(w->TabSheet1->mm1_ZestawienieOcenPonow->text(), QStringLiteral("Ponów: usunięcie ucznia Kowalski Piotr"));
    QTest::keyClick(w->TabSheet1->StringGrid1, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(!readFile(sheetPath()).contains("Kowalski"));
    // With the first student gone again, the one from row 2 has moved up to row 1.
    QCOMPARE(w->sheet().cell(NameCol, 1), QStringLiteral("Nowak Ewa"));
}

// Each row gives a cell, a command and the text of the step it should leave. The command is a
// small code that menuItemsFollowTheSteps() takes apart; for keys and buttons its last character
// says which.
void TestSheetUndo::menuItemsFollowTheSteps_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("step");
    QTest::addRow("grade key") << 3 << 1 << "key 3"
                               << "wpisanie oceny";
    // The text follows the effect and not the key: a key that empties the cell is named as a
    // removal, just like Delete on a grade.
    QTest::addRow("grade key that empties") << 3 << 1 << "key a"
                                            << "usunięcie oceny";
    QTest::addRow("behaviour key") << 2 << 2 << "key 6"
                                   << "wpisanie zachowania";
    QTest::addRow("grade button") << 4 << 2 << "button 5"
                                  << "wpisanie oceny";
    QTest::addRow("Delete on a grade") << 3 << 2 << "Delete"
                                       << "usunięcie oceny";
    QTest::addRow("Delete on a name") << 1 << 2 << "Delete"
                                      << "usunięcie zawartości komórki";
    QTest::addRow("subject deleted") << 4 << 1 << "delete subject"
                                     << "usunięcie przedmiotu Matematyka";
    QTest::addRow("subject added") << 4 << 1 << "add subject"
                                   << "dodanie przedmiotu Fizyka";
    QTest::addRow("student added") << 3 << 1 << "add student"
                                   << "dodanie ucznia Zając Ola";
    QTest::addRow("student inserted") << 3 << 2 << "insert student"
                                      << "wstawienie ucznia Zając Ola";
    // The step names the student as he was before the correction, although the dialog enters
    // another name.
    QTest::addRow("student corrected") << 3 << 2 << "correct student"
                                       << "poprawienie ucznia Nowak Ewa";
}

// Runs one command from a clean stack, then undoes and redoes it through the menu. The file must
// return to its exact bytes both ways, and the texts and enabled states must follow each move.
void TestSheetUndo::menuItemsFollowTheSteps() {
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, command);
    QFETCH(QString, step);
    TForm1* w = start(fixture("sheet_example.txt"));
    QVERIFY(w);
    SheetTab* tab = w->TabSheet1;
    QAction* undo = tab->mm1_ZestawienieOcenCofnij;
    QAction* redo = tab->mm1_ZestawienieOcenPonow;
    // In the sheet tab's menu, with their keys.
    QMenu* menu = w->findChild<QMenu*>(QStringLiteral("mm1_ZestawienieOcen"));
    QVERIFY(menu);
    QVERIFY(menu->actions().contains(undo));
    QVERIFY(menu->actions().contains(redo));
    QCOMPARE(undo->objectName(), QStringLiteral("mm1_ZestawienieOcenCofnij"));
    QCOMPARE(redo->objectName(), QStringLiteral("mm1_ZestawienieOcenPonow"));
    QVERIFY(undo->shortcuts().contains(QKeySequence(QKeySequence::Undo)));
    QVERIFY(redo->shortcuts().contains(QKeySequence(QKeySequence::Redo)));
    // A QKeySequence made from a standard key takes the platform's primary binding, which for Redo
    // is not Ctrl+Y everywhere, so that key is checked separately.
    QVERIFY(redo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    QCOMPARE(undo->text(), QStringLiteral("Cofnij"));
    QCOMPARE(redo->text(), QStringLiteral("Ponów"));
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());

    const QByteArray before = saved();
    selectCell(col, row);
    auto dialogText = [&](auto* d, const QString& surname, const QString& first) {
        d->Edit1->setText(surname);
        d->CompletingComboBox1->setEditText(first);
        d->BitBtnOKClick();
    };
    // Only the last character is used: "key 3" types 3 and "button 5" clicks SpeedButton[5]. Keys
    // of more than one character would not fit this form.
    if (command.startsWith(u"key "))
        QTest::keyClick(tab->StringGrid1, command.back().toLatin1());
    else if (command.startsWith(u"button "))
        QTest::mouseClick(tab->SpeedButton[command.back().digitValue()], Qt::LeftButton);
    else if (command == u"Delete")
        QTest::keyClick(tab->StringGrid1, Qt::Key_Delete);
    else if (command == u"delete subject") {
        m_fake->answers.enqueue(QMessageBox::Yes);
        tab->mm1_ZestawienieOcenPrzedmiotyUsun->trigger();
    } else if (command == u"add subject") {
        QVERIFY(withDialog<TfrmPrzedmiotDodajLubPopraw>(
            tab->frmPrzedmiotDodajLubPopraw(), [&] { tab->mm1_ZestawienieOcenPrzedmiotyDodaj->trigger(); },
            [&](TfrmPrzedmiotDodajLubPopraw* d) {
                d->CompletingComboBox1->setEditText(QStringLiteral("Fizyka"));
                d->BitBtnOKClick();
            }));
    } else {
        // Whatever matched none of the names so far ends as a correction, so a new command in the
        // data needs a branch of its own.
        QAction* a = command == u"add student"      ? tab->mm1_ZestawienieOcenUczenDodaj
                     : command == u"insert student" ? tab->mm1_ZestawienieOcenUczenWstaw
                                                    : tab->mm1_ZestawienieOcenUczenPopraw;
        QVERIFY(withDialog<TfrmUczenDodajLubPopraw>(
            tab->frmUczenDodajLubPopraw(), [&] { a->trigger(); },
            [&](TfrmUczenDodajLubPopraw* d) { dialogText(d, QStringLiteral("Zając"), QStringLiteral("Ola")); }));
    }
    const QByteArray after = saved();
    QVERIFY(after != before);
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("Cofnij: ") + step);
    undo->trigger();
    QCOMPARE(saved(), before);
    // Commands that insert or delete may move the current cell; undo has to bring back the one
    // that was selected before.
    QCOMPARE(w->sheet().Col(), col);
    QCOMPARE(w->sheet().Row(), row);
    QVERIFY(!undo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("Cofnij"));
    QVERIFY(redo->isEnabled());
    QCOMPARE(redo->text(), QStringLiteral("Ponów: ") + step);
    redo->trigger();
    QCOMPARE(saved(), after);
    QCOMPARE(undo->text(), QStringLiteral("Cofnij: ") + step);
    QVERIFY(!redo->isEnabled());
}

// Follows one cell through 4, 6 and 2. Two undos lead back over 6 to 4, a redo gives 6, and a
// fresh key then discards the step to 2 that was still waiting.
void TestSheetUndo::gradeKeyUndoneAndRedoneByKeys() {
    TForm1* w = start(fixture("sheet_example.txt"));
    QVERIFY(w);
    CellGrid* g = w->TabSheet1->StringGrid1;
    selectCell(4, 1);
    QTest::keyClick(g, Qt::Key_6);
    QTest::keyClick(g, Qt::Key_2);
    QCOMPARE(w->sheet().trimmedCell(4, 1), QStringLiteral("2"));
    // Each key is a step of its own.
    QCOMPARE(w->TabSheet1->undoStack()->count(), 2);
    // A grade key does not write the file, nor does its undo.
    const QByteArray disk = readFile(sheetPath());
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(g, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w->sheet().trimmedCell(4, 1), QStringLiteral("6"));
    QCOMPARE(g->model()->data(g->model()->index(0, 4)).toString().trimmed(), QStringLiteral("6"));
    QCOMPARE(readFile(sheetPath()), disk);
    QTest::keyClick(g, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w->sheet().trimmedCell(4, 1), QStringLiteral("4"));
    QTest::keyClick(g, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(w->sheet().trimmedCell(4, 1), QStringLiteral("6"));
    // A new command drops what could be redone.
    QTest::keyClick(g, Qt::Key_N);
    QVERIFY(!w->TabSheet1->mm1_ZestawienieOcenPonow->isEnabled());
    QCOMPARE(w->sheet().trimmedCell(4, 1), QStringLiteral("n"));
}

// Starts from an empty sheet, because the import item is visible only while the class has no
// students. The item must therefore vanish with the import, return with its undo and vanish again
// with the redo.
void TestSheetUndo::importUndone() {
    TForm1* w = start(QByteArray());
    QVERIFY(w);
    SheetTab* tab = w->TabSheet1;
    const QByteArray before = saved();
    const QString source = m_dir->filePath(QStringLiteral("2025.txt"));
    writeFile(source, fixture("import_lastyear.txt"));
    m_fake->fileNames.enqueue(source);
    tab->mm1_ZestawienieOcenImportuj->trigger();
    // Read from the disk without saving, so it shows that the import wrote the file itself.
    const QByteArray after = readFile(sheetPath());
    QVERIFY(after != before);
    QVERIFY(!tab->mm1_ZestawienieOcenImportuj->isVisible());
    QCOMPARE(tab->mm1_ZestawienieOcenCofnij->text(), QStringLiteral("Cofnij: import"));
    tab->mm1_ZestawienieOcenCofnij->trigger();
    // Written at once, as the import was; the class has no students again.
    QCOMPARE(readFile(sheetPath()), before);
    QVERIFY(tab->mm1_ZestawienieOcenImportuj->isVisible());
    tab->mm1_ZestawienieOcenPonow->trigger();
    QCOMPARE(readFile(sheetPath()), after);
    QVERIFY(!tab->mm1_ZestawienieOcenImportuj->isVisible());
    // A file that is no sheet imports nothing and adds no step.
    tab->mm1_ZestawienieOcenCofnij->trigger();
    writeFile(source, "abc\r\n");
    m_fake->fileNames.enqueue(source);
    tab->mm1_ZestawienieOcenImportuj->trigger();
    // The import was undone just before, so a step wrongly added by the bad file would show as
    // index 1.
    QCOMPARE(tab->undoStack()->index(), 0);
    QCOMPARE(readFile(sheetPath()), before);
}

// This main creates a QApplication, which the window and its dialogs need.
QTEST_MAIN(TestSheetUndo)
#include "test_sheetundo.moc"
