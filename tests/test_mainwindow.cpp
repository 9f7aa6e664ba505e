// The main window driven through its real widgets, with the platform seam
// answering the file dialog and the message boxes.
#include "app/helpdialog.h"
#include "app/mainwindow.h"
#include "common/appdirs.h"
#include "common/clock.h"
#include "common/codec.h"
#include "common/recentsheets.h"
#include "common/safekeeping.h"
#include "conference/classdocument.h"
#include "conference/conferencetab.h"
#include "conference/conferenceentry.h"
#include "conference/countstab.h"
#include "conference/gradecountstab.h"
#include "conference/maskedit.h"
#include "dialogdriver.h"
#include "fakeplatform.h"
#include "nodefiles.h"
#include "userfolders.h"
#include "widgettree.h"
#include "options/completingcombobox.h"
#include "options/optionsdialog.h"
#include "options/pickerdialog.h"
#include "options/remarkdialogs.h"
#include "conference/statisticsdialog.h"
#include "options/programoptions.h"
#include "reports/commandline.h"
#include "reports/reportcommands.h"
#include "sheet/bulkentrydialog.h"
#include "sheet/sheetfile.h"
#include "sheet/sheettab.h"
#include "sheet/studentdialog.h"
#include "sheet/subjectdialog.h"
#include "sheet/sheetview.h"

#include "testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <memory>

namespace {
// Separators come out as "-", so one comparison with a list of strings checks the items' order,
// their grouping and their mnemonic marks together: "&Dodaj..." keeps its "&". Submenus appear by
// their title only; their own items need a call of their own.
QStringList menuTexts(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// A click on a tab of the tab bar, as the user changes the tab.
void clickTab(TForm1* w, int index) {
    // tabRect() is in the tab bar's coordinates, which is why the click goes to the bar and not to
    // PageControl1. The tab must be visible: a hidden one has a null rectangle and no place to
    // click.
    QTabBar* bar = w->PageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// Composite widgets pass the focus on to an inner one, such as a combo box's line edit or a grid's
// viewport, so an ancestor of the focused widget counts as holding it. With no focused widget at
// all the answer is false.
bool holdsFocus(QWidget* w) {
    QWidget* f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

// The focus given to a field of the window, and waited for.
bool focusField(QWidget* field) {
    // The conference tab's fields lie in a scroll box taller than its view, so the field is first
    // scrolled into sight. Fields of a window without a "ScrollBox1" skip this step.
    if (auto* area = field->window()->findChild<QScrollArea*>(QStringLiteral("ScrollBox1"))) area->ensureWidgetVisible(field);
    field->setFocus(Qt::MouseFocusReason);
    // Focus arrives through events, so the loop is run until the field or a child of it has the
    // focus. After 2000 ms the answer is false, which callers turn into a test failure.
    return QTest::qWaitFor([field] { return holdsFocus(field); }, 2000);
}

// Types over what a field holds as the keyboard does (a combo box takes it in its line).
void typeInto(QWidget* field, const QString& text) {
    // Key events go to the widget that edits the text. For a combo box that is its line edit, with
    // all its text selected so that the first character typed replaces the old value.
    QWidget* target = field;
    if (auto* c = qobject_cast<QComboBox*>(field)) {
        target = c->lineEdit();
        c->lineEdit()->selectAll();
    }
    // A masked field is emptied and its cursor put at the start, because its typing fills the
    // mask's places from the cursor on: "20062027" typed from the left becomes "20-06-2027".
    if (auto* m = qobject_cast<TMaskEdit*>(field)) {
        m->clear();
        m->home(false);
    }
    // The character travels in the event's text under Key_unknown, so letters that have no key
    // code of their own can be typed in the same way as digits.
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// What a field of the conference tab shows as the form keeps it.
QString fieldText(QWidget* field) {
    // maskedText() is compared rather than the typed characters, because the form keeps the value
    // with its mask: a date reads "20-06-2027". A widget of another kind gives a marker text that
    // makes the comparison fail visibly.
    if (auto* m = qobject_cast<TMaskEdit*>(field)) return m->maskedText();
    if (auto* c = qobject_cast<QComboBox*>(field)) return c->currentText();
    return QStringLiteral("<not a field>");
}

// The ways of leaving the conference tab (its index is 2).
enum class TabWay { ClickSheetTab, ClickCountsTab, CtrlTab, CtrlPgDown, CtrlPgUp, CtrlShiftTab };

// Leaves the conference tab that way; the index of the tab reached.
int leaveConferenceTab(TForm1* w, TabWay way) {
    // The keys go to whatever holds the focus at that moment, as from a keyboard. There must be
    // such a widget, so tests using these ways focus a field first.
    auto keys = [](Qt::Key key, Qt::KeyboardModifiers mods) {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
    };
    // Three tabs are visible here, so moving forward from index 2 wraps round to 0 and moving back
    // gives 1. The number returned is the expected tab; the caller compares it with the real
    // current index.
    switch (way) {
    case TabWay::ClickSheetTab: clickTab(w, 0); return 0;
    case TabWay::ClickCountsTab: clickTab(w, 1); return 1;
    case TabWay::CtrlTab: keys(Qt::Key_Tab, Qt::ControlModifier); return 0;
    case TabWay::CtrlPgDown: keys(Qt::Key_PageDown, Qt::ControlModifier); return 0;
    case TabWay::CtrlPgUp: keys(Qt::Key_PageUp, Qt::ControlModifier); return 1;
    case TabWay::CtrlShiftTab: keys(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); return 1;
    }
    // Reached only with a value outside the enum. It matches no tab index, so a caller's
    // comparison would fail.
    return -1;
}

// Back to the conference tab by the tab bar, through "Liczba ocen" from the sheet tab.
void backToConferenceTab(TForm1* w) {
    // The third tab is hidden while the sheet tab is current and revealed by the counts tab, so
    // from index 0 the way leads through index 1. From the counts tab a single click is enough.
    if (w->PageControl1->currentIndex() == 0) clickTab(w, 1);
    clickTab(w, 2);
}
} // namespace

// Lets QTest carry the enum in a data column (addColumn and QFETCH). It stands outside the unnamed
// namespace because the macro specialises a Qt template, which has to be done at global scope.
Q_DECLARE_METATYPE(TabWay)

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init() before and cleanup() after each test function, and once for each data
    // row, so no row sees the files, window or queued answers of another.
    void init();
    void cleanup();
    void startWithNewName();
    void startWithExistingSheet();
    void startCancelled();
    void startRefusesOtherDocument();
    void startWithUnreadableFile();
    void menusInOrder();
    void tabChangesWriteAndRevealConferenceTab();
    void conferenceTabFirstShowingPaintsEachControlOnce();
    void emptySheetDoesNotRevealConferenceTab();
    // A slot whose name ends in "_data" is not a test itself: it fills the table, and the slot of
    // the same name without the ending runs once for each row. The two names must stay paired.
    void conferenceTabShowsWhatChangedMeanwhile_data();
    void conferenceTabShowsWhatChangedMeanwhile();
    void dialogsMadeWhenFirstOpened();
    void sheetDialogsMadeWhenFirstOpened();
    void conferenceFormMadeOnceOnScreen();
    void conferenceTabShownBeforeItsControlsAreMade();
    void startUpFinishesOnceOnScreen();
    void unreadableOptionsToldOnceAtStartUp();
    void windowLooksTheSameInactive();
    void conferenceTabHintFollowsTheRule_data();
    void conferenceTabHintFollowsTheRule();
    void tabsShowTheSheetAsItIsNow();
    void exitFromSheetTabRewritesConferenceForm();
    void reportsFromMenuAndButtons_data();
    void reportsFromMenuAndButtons();
    void failedReportIsNamedAndNotOpened();
    void exitAnsweredNoKeepsRunning();
    void exitAnsweredYesSaves();
    void openAnotherStartsNewInstance();
    void recentSheetsAtStartUpAndInTheMenu();
    void recentSheetOpensInNewInstance();
    void failedSaveWarnsAndKeepsOldFile();
    void failedSaveOnTheWayOutAsks_data();
    void failedSaveOnTheWayOutAsks();
    void failedSaveAtStartUpWarnsOnce();
    void sheetOpenInAnotherWindow_data();
    void sheetOpenInAnotherWindow();
    void lockOfDeadProcessTakenOver();
    void sheetChangedOnDiskAsksBeforeOverwriting();
    void leftoverCopiesOfInterruptedSave_data();
    void leftoverCopiesOfInterruptedSave();
    void leftoverCopiesOfFormAndOptions();
    void ctrlTabSwitchesTabs();
    void typedFormFieldSavedOnLeavingTheTab_data();
    void typedFormFieldSavedOnLeavingTheTab();
    void typedFormOutlivesAFailedSave_data();
    void typedFormOutlivesAFailedSave();
    void leavingCountTablesChecksTheForm();
    void conferenceFormChangedOnDiskAsks_data();
    void conferenceFormChangedOnDiskAsks();
    void fileSizeLimitDoesNotKillTheProgram();
    void optionsReadAtStartUp();
    void minimumSize();
    void optionsFromEveryMenu_data();
    void optionsFromEveryMenu();
    void realOpenDialogTakesNewName();
    void startRefusesWhatItCannotHold_data();
    void startRefusesWhatItCannotHold();
    void startRefusesNodeAsSheet_data();
    void startRefusesNodeAsSheet();
    void startRefusesFileBeyondAnySheet();
    void startWithUtf8Sheet_data();
    void startWithUtf8Sheet();
    void utf8FormReadOnConferenceTab();
    void captionNamesFileAndTab_data();
    void captionNamesFileAndTab();
    void helpMenuOnEveryBar_data();
    void helpMenuOnEveryBar();
    void shortcutsOnEveryTab_data();
    void shortcutsOnEveryTab();
    void guideShowsItsPicturesAndFollowsItsLinks();
    void placeRememberedBetweenRuns_data();
    void placeRememberedBetweenRuns();
    void oneFontInEveryWindow();
    void autosaveAfterAnEdit_data();
    void autosaveAfterAnEdit();
    void autosaveOfTypedForm();
    void failedAutosaveWarnsOnce();
    void noAutosaveWhileADialogIsOpen_data();
    void noAutosaveWhileADialogIsOpen();

private:
    // Starts the window with the file dialog answering `answer`.
    TForm1* start(const QString& answer);
    // Starts on sheet_example.txt as 3b.txt (with `form` as 3b.mrw unless empty),
    // active, and shows the conference tab by the tab bar.
    TForm1* startOnConferenceTab(const QByteArray& form = QByteArray());
    // The form's file beside 3b.txt, the sheet that most tests open. Tests that open a sheet of
    // another name build the path of its form themselves.
    QString mrw() const { return m_dir->filePath(QStringLiteral("3b.mrw")); }

    // Holds everything a test writes: sheets, forms, the user's folders and the lock files.
    // Declared first, it is also destroyed last, after the objects that use paths inside it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<UserFolders> m_user;
    // While it exists it stands in for the platform: it takes file names and button answers from
    // its queues and records the dialogs, message boxes, opened documents and started instances.
    // Answers must be queued before the action that asks.
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<TForm1> m_window;
    // Counts terminateRequested, by which the window asks for the program's end. A test therefore
    // sees the ending as a count of 1 while the test process runs on.
    std::unique_ptr<QSignalSpy> m_ended;
};

// The order matters: the temporary folder comes first because the others lie in it, and the user
// folders come before the options file, whose path follows them. The window is left to start(), so
// a test can still prepare files and queue answers.
void TestMainWindow::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_user = std::make_unique<UserFolders>(m_dir->filePath(QStringLiteral("user")));
    // Locks are kept inside the test's folder, so neither a running program nor an earlier test
    // can hold a sheet of this one.
    DocumentLock::setFolder(m_dir->filePath(QStringLiteral("locks")));
    // The date feeds the proposed file name and the reports. 22 December 2026 falls in the school
    // year 2026-2027, hence the "2026-2027_symbolklasy" expected by startWithNewName.
    Clock::setFixedToday(QDate(2026, 12, 22));
    m_fake = std::make_unique<FakePlatform>();
    // The window's remembered place goes to the test's own configuration folder (UserFolders).
    // The bulk-entry dialog at start-up is switched off for these tests.
    writeFile(OptionsFilePath(), "START_WyswietlOknoWprPrzedmUczniow=N\r\n");
}

// Takes things down in the reverse of the order they were made: the window goes while the fake
// platform and its folders still exist. It also runs after a failed check, and it resets the
// process-wide lock folder and fixed date.
void TestMainWindow::cleanup() {
    m_ended.reset();
    m_window.reset();
    m_fake.reset();
    m_user.reset();
    m_dir.reset();
    DocumentLock::setFolder(QString());
    Clock::setFixedToday(QDate());
}

// Returns the window both when start-up succeeded and when it was refused; nullptr means neither
// happened in 5 seconds. Tests of a normal start therefore check startedUp() too, while tests of a
// refusal check m_ended.
TForm1* TestMainWindow::start(const QString& answer) {
    m_fake->fileNames.enqueue(answer);
    // On a second start within one test the new window is built before the assignment deletes the
    // old one. A test that needs the first window gone beforehand resets m_window itself.
    m_window = std::make_unique<TForm1>();
    // Attached before show(), since a cancelled or refused start may ask for the end during the
    // start-up, and a spy records only what is emitted after it was made.
    m_ended = std::make_unique<QSignalSpy>(m_window.get(), &TForm1::terminateRequested);
    m_window->show();
    if (!QTest::qWaitFor([&] { return m_window->startedUp() || !m_ended->isEmpty(); }, 5000)) return nullptr;
    return m_window.get();
}

// Gives nullptr if any step fails: start-up, activation or reaching the third tab. The window has
// to be active, since the tests that follow type and move the focus. With no form given there is
// no 3b.mrw until the program writes one.
TForm1* TestMainWindow::startOnConferenceTab(const QByteArray& form) {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    if (!form.isEmpty()) writeFile(mrw(), form);
    TForm1* w = start(path);
    if (!w || !w->startedUp()) return nullptr;
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w)) return nullptr;
    // The counts tab comes first because showing it is what reveals the third tab; a click on the
    // hidden tab would reach nothing.
    clickTab(w, 1);
    clickTab(w, 2);
    return w->PageControl1->currentIndex() == 2 ? w : nullptr;
}

// A name with no file behind it is a new sheet: the file is created during start-up with the
// contents of an empty sheet, and the form's path is the same name with .mrw. The third tab stays
// hidden because no pupil has a grade yet.
void TestMainWindow::startWithNewName() {
    const QString path = m_dir->filePath(QStringLiteral("7b.txt"));
    TForm1* w = start(path);
    QVERIFY(w && w->startedUp());
    QCOMPARE(m_fake->fileDialogs.size(), 1);
    const FileDialogRequest& asked = m_fake->fileDialogs.first();
    // A first start: the documents folder's Mirawen, made for it.
    const QString documents = m_dir->filePath(QStringLiteral("user/home/Documents/Mirawen"));
    QCOMPARE(asked.directory, documents);
    QVERIFY(QFileInfo(documents).isDir());
    // Nothing was opened before in this test's own configuration folder, so there are no recent
    // folders to offer.
    QVERIFY(asked.history.isEmpty());
    QCOMPARE(asked.fileName, QStringLiteral("2026-2027_symbolklasy"));
    QCOMPARE(asked.filter, QStringLiteral("Plik tekstowy (*.txt)"));
    QCOMPARE(asked.defaultSuffix, QStringLiteral("txt"));
    QVERIFY(asked.mayCreate);
    QCOMPARE(readFile(path), fixture("sheet_empty.txt"));
    QCOMPARE(w->windowTitle(), QStringLiteral("7b.txt – Zestawienie ocen – Mirawen"));
    QCOMPARE(w->ConferencePath(), m_dir->filePath(QStringLiteral("7b.mrw")));
    QCOMPARE(w->PageControl1->currentIndex(), 0);
    QVERIFY(!w->PageControl1->isTabVisible(2));
    QCOMPARE(w->currentMenu(), w->MainMenu1);
    QVERIFY(m_ended->isEmpty());
    QVERIFY(m_fake->messages.isEmpty());
}

// An existing sheet opens without its bytes changing, although start-up saves it. The grid is then
// read through its model, which shows what the user sees.
void TestMainWindow::startWithExistingSheet() {
    const QString path = m_dir->filePath(QStringLiteral("Klasa7B.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    // Two blanks are put before the path; SheetPath() is expected without them, so blanks around a
    // chosen name are dropped.
    TForm1* w = start(QStringLiteral("  ") + path);
    QVERIFY(w && w->startedUp());
    QCOMPARE(w->windowTitle(), QStringLiteral("Klasa7B.txt – Zestawienie ocen – Mirawen"));
    QCOMPARE(w->SheetPath(), path); // used as chosen: this file system tells letter case apart
    QCOMPARE(w->ConferencePath(), m_dir->filePath(QStringLiteral("Klasa7B.mrw")));
    QCOMPARE(readFile(path), fixture("sheet_example.txt"));
    const QAbstractItemModel* model = w->TabSheet1->StringGrid1->model();
    QCOMPARE(model->columnCount(), 6);
    QCOMPARE(model->rowCount(), 3); // two students and the spare row under the header
    QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral(" Nazwisko i imię"));
    // The model counts rows below the header and takes the row first, whereas the sheet counts the
    // header as row 0 and takes the column first. So model index (1, 1) is the sheet's cell (1,
    // 2), "Nowak Ewa".
    QCOMPARE(model->data(model->index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("Nowak Ewa"));
    QCOMPARE(model->data(model->index(0, 0), Qt::DisplayRole).toString(), QStringLiteral(" 1"));
    QCOMPARE(w->TabSheet1->StringGrid1->columnWidth(0), 45);
    // 299 is the width of the name column when mrw.ini gives no START_SzerKol;
    // optionsReadAtStartUp checks the same column with 350 set.
    QCOMPARE(w->TabSheet1->StringGrid1->columnWidth(1), 299);
    QCOMPARE(w->TabSheet1->StringGrid1->columnWidth(2), 144);
    QCOMPARE(w->TabSheet1->StringGrid1->columnWidth(3), 85);
    QCOMPARE(w->TabSheet1->StringGrid1->columnWidth(5), 5);
}

// A null file name is the dialog closed without a choice. The program then asks for its end once,
// without showing its window and without creating a file.
void TestMainWindow::startCancelled() {
    TForm1* w = start(QString());
    QVERIFY(w);
    QCOMPARE(m_ended->count(), 1);
    QVERIFY(!w->isVisible());
    QVERIFY(!w->startedUp());
    // QDir::Files leaves out folders, so the "user" folder made by init() does not count, while a
    // sheet or form written by mistake would be listed.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
    QVERIFY(m_fake->messages.isEmpty()); // no exit question either
}

// A plain letter has no lines of a sheet in it, so start-up ends with a message naming the file.
// Its bytes must stay as they were, and no form may appear beside it.
void TestMainWindow::startRefusesOtherDocument() {
    const QString path = m_dir->filePath(QStringLiteral("list.txt"));
    // The text is in Windows-1250 bytes. The literal is split after \xB9 because a hex escape
    // takes in as many hex digits as follow, and the "c" of "czeniu" is one.
    const QByteArray letter = "Szanowni Pa\xF1stwo,\r\nw za\xB3\xB9" "czeniu oceny.\r\n";
    writeFile(path, letter);
    TForm1* w = start(path);
    QVERIFY(w);
    QCOMPARE(m_ended->count(), 1);
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].icon, QMessageBox::Critical);
    QVERIFY(m_fake->messages[0].text.contains(path));
    QCOMPARE(readFile(path), letter);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("list.mrw"))));
}

// Being unreadable must not be taken for being absent: a missing file is started as a new sheet,
// but this one ends start-up with an error naming the path, and no file is written.
void TestMainWindow::startWithUnreadableFile() {
    // A folder chosen as the sheet cannot be read as a file, even by root.
    const QString path = m_dir->filePath(QStringLiteral("folder.txt"));
    QVERIFY(QDir().mkdir(path));
    TForm1* w = start(path);
    QVERIFY(w);
    QCOMPARE(m_ended->count(), 1);
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].icon, QMessageBox::Critical);
    QVERIFY(m_fake->messages[0].text.contains(path));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
}

// Each menu's whole list is compared, so an item added, dropped or moved shows up here. The texts
// include the "&" marks, which decide the Alt letters.
void TestMainWindow::menusInOrder() {
    TForm1* w = start(m_dir->filePath(QStringLiteral("7b.txt")));
    QVERIFY(w);
    QCOMPARE(menuTexts(w->mm1_ZestawienieOcen),
             QStringList({"&Otwórz...", "Ostatnio otwierane", "Zapisz", "-", "Wprowa&dź przedmioty i uczniów...",
                          "&Importuj przedmioty i uczniów z poprzedniego pliku...", "&Uczeń", "&Przedmioty", "Cofnij",
                          "Ponów", "-",
                          "Opcj&e...", "-", "&Wyjście..."}));
    QCOMPARE(menuTexts(w->TabSheet1->mm1_ZestawienieOcenUczen),
             QStringList({"&Dodaj...", "&Popraw...", "&Wstaw...", "-", "&Usuń..."}));
    QCOMPARE(menuTexts(w->TabSheet1->mm1_ZestawienieOcenPrzedmioty),
             QStringList({"&Dodaj...", "&Popraw...", "&Wstaw...", "-", "&Usuń..."}));
    QCOMPARE(menuTexts(w->mm2_LiczbaGodzin), QStringList({"&Otwórz...", "Zapisz", "-", "Opcj&e...", "-", "&Wyjście..."}));
    QCOMPARE(menuTexts(w->mm3_zwk),
             QStringList({"&Otwórz...", "Zapisz", "-", "Eksportuj dane do &HTML", "Eksportuj do pliku &tekstowego...",
                          "Eksportuj zestawienie ocen do &MS Excel", "Eksportuj do arkusza .xlsx...", "-",
                          "&Drukowanie karteczek...",
                          "Zapisz karteczki jako &PDF...", "-", "Zestawienie &szkoły...", "-", "Opcj&e...", "-",
                          "&Wyjście..."}));
    QCOMPARE(w->MainMenu1->actions().first()->text(), QStringLiteral("&Zestawienie ocen"));
    QCOMPARE(w->MainMenu2->actions().first()->text(), QStringLiteral("&Liczba godzin"));
    QCOMPARE(w->MainMenu3->actions().first()->text(), QStringLiteral("&Zestawienie wyników klasyfikacji"));
    // Found by object name, so the action must keep its name and remain somewhere below the window
    // in the object tree.
    QVERIFY(w->findChild<QAction*>(QStringLiteral("mm1_ZestawienieOcenUczenDodaj")));
    // Each of the three menu bars has its own save action, and each carries the platform's Save
    // key. That the key really saves on whichever tab is shown is tested by shortcutsOnEveryTab.
    for (const char* name : {"mm1_ZestawienieOcenZapisz", "mm2_LiczbaGodzinZapisz", "mm3_zwkZapisz"}) {
        auto* save = w->findChild<QAction*>(QLatin1String(name));
        QVERIFY2(save, name);
        QCOMPARE(save->shortcut(), QKeySequence(QKeySequence::Save));
    }
    QCOMPARE(w->PageControl1->tabText(0), QStringLiteral("Zestawienie ocen"));
    QCOMPARE(w->PageControl1->tabText(1), QStringLiteral("Liczba ocen"));
    QCOMPARE(w->PageControl1->tabText(2), QStringLiteral("Zestawienie wyników klasyfikacji"));
}

// The conference tab's first showing paints each of its controls once: the scroll
// box's scroll bar, shown once the page's height is known, is not painted
// again alone after the page, nor a list's cells after its last column took
// the rest of its width.
void TestMainWindow::conferenceTabFirstShowingPaintsEachControlOnce() {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w && w->startedUp());
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Wide enough for the page: the scroll box scrolls only up and down.
    w->resize(1600, 900);
    // Showing the counts tab reveals the third one, while that tab's controls are made by a later
    // turn of the event loop. The wait separates making the controls from showing them, so that
    // only the showing is counted.
    clickTab(w, 1);
    QTRY_VERIFY(w->TabSheet3->formBuilt());
    ConferenceTab* tab = w->TabSheet3;
    QVERIFY(!tab->isVisible());

    // An event filter that counts paint events for each watched object. It returns false so that
    // the events go on to the widgets; true would swallow the painting and change what is
    // measured.
    struct PaintCount : QObject {
        QHash<QObject*, int> paints;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints[o];
            return false;
        }
    } count;
    QScrollBar* bar = tab->ScrollBox1->verticalScrollBar();
    // All grids of the page are watched, including those that lie below the visible part of the
    // scroll box; the check further down treats the two groups differently.
    const QList<CellGrid*> grids = tab->findChildren<CellGrid*>();
    QVERIFY(!grids.isEmpty());
    bar->installEventFilter(&count);
    // A scroll area paints its contents in the viewport, so the filter has to sit there: the grid
    // itself would not see those paint events.
    for (CellGrid* g : grids) g->viewport()->installEventFilter(&count);
    // Clicked from the event loop, as a click comes.
    QMetaObject::invokeMethod(w, [w] { clickTab(w, 2); }, Qt::QueuedConnection);
    QTRY_VERIFY(count.paints.value(bar) > 0);
    QCOMPARE(w->PageControl1->currentIndex(), 2);
    // What the showing posted and started (queued calls, zero timers) has run.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();

    QVERIFY(bar->isVisible());
    QCOMPARE(count.paints.value(bar), 1);
    int shownGrids = 0;
    for (CellGrid* g : grids) {
        // Grids scrolled out of sight have an empty visible region and must not be painted at all,
        // while those in view must be painted exactly once.
        const bool inView = !g->viewport()->visibleRegion().isEmpty();
        shownGrids += inView;
        QVERIFY2(count.paints.value(g->viewport()) == (inView ? 1 : 0),
                 qPrintable(QStringLiteral("%1: %2 paints").arg(g->objectName()).arg(count.paints.value(g->viewport()))));
    }
    // Guards the loop above: if no grid were in view, expecting zero paints of each would prove
    // nothing about repainting.
    QVERIFY(shownGrids > 0);
}

// Each change of tab saves the sheet, switches the menu bar and decides whether the third tab
// shows. The cells are set on the sheet object directly, so that nothing but the tab change can
// have written them.
void TestMainWindow::tabChangesWriteAndRevealConferenceTab() {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w);
    w->sheet().setCell(4, 1, QStringLiteral(" 6"));
    // The file holds "column,row#text" lines. The cell's value is " 6" with a leading blank, but
    // the line reads "4,1#6": the blank is not written. Until the tab changes the file lacks the
    // line.
    QVERIFY(!readFile(path).contains("4,1#6\r\n"));
    w->PageControl1->setCurrentIndex(1);
    QVERIFY(readFile(path).contains("4,1#6\r\n"));
    QCOMPARE(w->currentMenu(), w->MainMenu2);
    QVERIFY(w->PageControl1->isTabVisible(2));
    w->sheet().setCell(4, 2, QStringLiteral(" 3"));
    w->PageControl1->setCurrentIndex(2);
    QCOMPARE(w->currentMenu(), w->MainMenu3);
    QVERIFY(readFile(path).contains("4,2#3\r\n"));
    w->PageControl1->setCurrentIndex(0);
    QCOMPARE(w->currentMenu(), w->MainMenu1);
    // Going back to the sheet tab hides the third tab again, so each way to it passes the counts
    // tab, where the rule is checked anew.
    QVERIFY(!w->PageControl1->isTabVisible(2));
}

// The rule for the third tab needs the first pupil's first grade, in column 3 of row 1. The sheet
// is saved all the same, with the emptied cell written as a line without text.
void TestMainWindow::emptySheetDoesNotRevealConferenceTab() {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w);
    w->sheet().setCell(3, 1, QString()); // the first student's first grade is missing
    w->PageControl1->setCurrentIndex(1);
    QVERIFY(!w->PageControl1->isTabVisible(2));
    QVERIFY(readFile(path).contains("3,1#\r\n"));
}

// Back on the third tab, what changed since it was last shown is there: the
// sheet, the form's file, the file gone; with nothing changed all stays.
void TestMainWindow::conferenceTabShowsWhatChangedMeanwhile_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("nothing") << "nothing";
    QTest::newRow("a grade on the sheet") << "grade";
    QTest::newRow("the options' dictionary") << "options";
    QTest::newRow("the form's file written by another window") << "file";
    QTest::newRow("the form's file removed") << "removed";
}

// Leaves the conference tab for the sheet tab, makes one change while away, and returns through
// the counts tab. The values taken before leaving are what the cases without that change must show
// again.
void TestMainWindow::conferenceTabShowsWhatChangedMeanwhile() {
    QFETCH(QString, change);
    TForm1* w = startOnConferenceTab(fixture("conference_full.mrw"));
    QVERIFY(w);
    ConferenceTab* t = w->TabSheet3;
    // The count of failing grades is computed from the sheet, not typed, which makes it the
    // witness for the "grade" row: it must become 1 there and stay the same in the other rows.
    const QString failingBefore = t->EditOS_z1i2ocen_ndst->text();
    const QByteArray stored = readFile(mrw());
    QCOMPARE(t->CompletingComboBoxKlasa->currentText(), QStringLiteral("3b"));
    clickTab(w, 0);
    QCOMPARE(w->PageControl1->currentIndex(), 0);
    // Leaving with nothing typed leaves the file's bytes as they were, so the later comparisons
    // start from a known content.
    QCOMPARE(readFile(mrw()), stored);
    if (change == QLatin1String("grade")) {
        w->sheet().setCell(3, 1, QStringLiteral("1")); // Kowalski's Polish: a failing grade
        w->TabSheet1->syncGrid();
    } else if (change == QLatin1String("options")) {
        Options().SLO_Klasa = QStringList{QStringLiteral("1a"), QStringLiteral("2a")};
    } else if (change == QLatin1String("file")) {
        // The line breaks on both sides of the pattern make it match the whole "Klasa" line only,
        // not a longer key or value. The check after it proves that the fixture really had that
        // line.
        QByteArray other = stored;
        other.replace("\r\nKlasa=3b\r\n", "\r\nKlasa=4c\r\n");
        QVERIFY(other != stored);
        writeFile(mrw(), other);
    } else if (change == QLatin1String("removed")) {
        QVERIFY(QFile::remove(mrw()));
    }
    clickTab(w, 1);
    clickTab(w, 2);
    QCOMPARE(w->PageControl1->currentIndex(), 2);
    // Without its file the form starts empty, and is written again.
    const QString klasa = change == QLatin1String("file")      ? QStringLiteral("4c")
                          : change == QLatin1String("removed") ? QString()
                                                               : QStringLiteral("3b");
    QCOMPARE(t->CompletingComboBoxKlasa->currentText(), klasa);
    if (change == QLatin1String("grade")) {
        QCOMPARE(t->EditOS_z1i2ocen_ndst->text(), QStringLiteral("1"));
        QVERIFY(t->EditOS_z1i2ocen_ndst->text() != failingBefore);
    } else {
        QCOMPARE(t->EditOS_z1i2ocen_ndst->text(), failingBefore);
    }
    QStringList classes;
    for (int i = 0; i < t->CompletingComboBoxKlasa->count(); ++i) classes << t->CompletingComboBoxKlasa->itemText(i);
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping:
    // the comma between the two strings would otherwise split the macro's arguments.
    if (change == QLatin1String("options")) QCOMPARE(classes, (QStringList{QStringLiteral("1a"), QStringLiteral("2a")}));
    if (change == QLatin1String("nothing")) QCOMPARE(readFile(mrw()), stored);
    if (change == QLatin1String("removed")) QVERIFY(readFile(mrw()).contains("\r\nKlasa=\r\n"));
    // Nothing was typed in this window since its last save, so the other window's value is taken
    // over and kept in the file.
    if (change == QLatin1String("file")) QVERIFY(readFile(mrw()).contains("\r\nKlasa=4c\r\n"));
    QVERIFY(m_fake->messages.isEmpty());
}

// The dialogs of the window are made when first opened, and then kept.
void TestMainWindow::dialogsMadeWhenFirstOpened() {
    TForm1* w = startOnConferenceTab(fixture("conference_full.mrw"));
    QVERIFY(w);
    // The checks look for children of the window by type, so they would also notice a dialog that
    // had been made early and left hidden.
    QVERIFY(!w->findChild<TfrmOpcje*>());
    QVERIFY(!w->findChild<TfrmUwagiUczacego*>());
    QVERIFY(!w->findChild<TfrmUwagiZachowanie*>());
    QVERIFY(!w->findChild<TfrmListaWyboru*>());
    QVERIFY(!w->findChild<TfrmStatystykaKlas*>());
    TfrmUwagiUczacego* teacher = w->frmUwagiUczacego();
    QVERIFY(teacher);
    QCOMPARE(teacher->parentWidget(), w);
    QCOMPARE(w->frmUwagiUczacego(), teacher);
    // Making the teacher's remarks dialog made the picker as well. The conduct remarks dialog then
    // has to take that same picker, so the number stays at one.
    QCOMPARE(w->findChildren<TfrmListaWyboru*>().size(), 1);
    QVERIFY(w->frmUwagiZachowanie());
    QCOMPARE(w->findChildren<TfrmListaWyboru*>().size(), 1); // one picker for both
    QCOMPARE(w->frmListaWyboru()->parentWidget(), w);
    // Both sides call the accessor: two calls must give the same pointer, which means that the
    // second one made no new dialog.
    QCOMPARE(w->frmStatystykaKlas(), w->frmStatystykaKlas());
    TfrmOpcje* options = w->frmOpcje();
    QCOMPARE(w->findChild<TfrmOpcje*>(), options);
}

// The sheet tab's dialogs are made when first opened, each once, as windows of the tab.
void TestMainWindow::sheetDialogsMadeWhenFirstOpened() {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w && w->startedUp());
    SheetTab* tab = w->TabSheet1;
    QVERIFY(!w->findChild<TfrmUczenDodajLubPopraw*>());
    QVERIFY(!w->findChild<TfrmPrzedmiotDodajLubPopraw*>());
    QVERIFY(!w->findChild<TfrmWprPrzedmiotyUczniow*>());
    QString title;
    // The command is run and the open dialog is handled by the second function. The title has to
    // be read before reject(), and reject() is what closes the dialog and lets the test go on.
    QVERIFY(WhenDialog<TfrmUczenDodajLubPopraw>([&] { tab->mm1_ZestawienieOcenUczenDodaj->trigger(); },
                                                [&](TfrmUczenDodajLubPopraw* d) {
                                                    title = d->Panel1->text();
                                                    d->reject();
                                                }));
    QCOMPARE(title, QStringLiteral(" Dodaj nowego ucznia"));
    QCOMPARE(w->findChildren<TfrmUczenDodajLubPopraw*>().size(), 1);
    QCOMPARE(tab->frmUczenDodajLubPopraw(), w->findChild<TfrmUczenDodajLubPopraw*>());
    QCOMPARE(tab->frmUczenDodajLubPopraw()->parentWidget(), tab);
    // Opening one dialog must not bring the others into being: the pupil's dialog exists now, the
    // subject's and the bulk-entry one still do not.
    QVERIFY(!w->findChild<TfrmPrzedmiotDodajLubPopraw*>());
    QCOMPARE(tab->frmPrzedmiotDodajLubPopraw(), tab->frmPrzedmiotDodajLubPopraw());
    QCOMPARE(w->findChildren<TfrmPrzedmiotDodajLubPopraw*>().size(), 1);
    QCOMPARE(tab->frmPrzedmiotDodajLubPopraw()->parentWidget(), tab);
    QVERIFY(!w->findChild<TfrmWprPrzedmiotyUczniow*>());
    QCOMPARE(tab->frmWprPrzedmiotyUczniow(), tab->frmWprPrzedmiotyUczniow());
    QCOMPARE(w->findChildren<TfrmWprPrzedmiotyUczniow*>().size(), 1);
    QCOMPARE(tab->frmWprPrzedmiotyUczniow()->parentWidget(), tab);
}

// The third tab's controls are made once the window is on screen, showing the
// typed fields as the start-up reset them.
void TestMainWindow::conferenceFormMadeOnceOnScreen() {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    // The start is written out here instead of calling start(), because the tab has to be looked
    // at between the window's making and its showing.
    m_fake->fileNames.enqueue(path);
    m_window = std::make_unique<TForm1>();
    m_ended = std::make_unique<QSignalSpy>(m_window.get(), &TForm1::terminateRequested);
    ConferenceTab* t = m_window->TabSheet3;
    QVERIFY(!t->formBuilt());
    // Until the controls are made the tab's pointers to them are null, so code that may run this
    // early has to ask formBuilt() first.
    QVERIFY(!t->ScrollBox1);
    m_window->show();
    QVERIFY(QTest::qWaitFor([&] { return m_window->startedUp(); }, 5000));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(QTest::qWaitFor([&] { return t->formBuilt(); }, 5000));
    QVERIFY(t->ScrollBox1 && t->MaskEditDataStanKlasy1 && t->Label51);
    QVERIFY(!t->form().MaskEditDataStanKlasy1.trimmed().isEmpty());
    // The form's data exists before its controls do. The date was put into the data during
    // start-up, and the control made later must show exactly that.
    QCOMPARE(t->MaskEditDataStanKlasy1->maskedText(), t->form().MaskEditDataStanKlasy1);
    // The tab itself is not on screen, so isVisible() would be false for each of its children.
    // isVisibleTo() asks instead whether the label would show once the tab does.
    QVERIFY(t->Label51->isVisibleTo(t));
    QVERIFY(t->Label51->toolTip().startsWith(QStringLiteral("Domyślną datą jest 1 września ")));
    QVERIFY(m_fake->messages.isEmpty());
}

// The third tab shown at once after the start-up, before the turn that makes
// its controls, is the page made on that turn, its first field focused.
void TestMainWindow::conferenceTabShownBeforeItsControlsAreMade() {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    // Used for both starts, so that the size, the activation and the event turns are the same and
    // any difference in the dump comes from when the controls were made. An empty list means the
    // window did not become active.
    auto showConferenceTab = [](TForm1* w) {
        w->resize(1600, 900);
        w->PageControl1->setCurrentIndex(1);
        w->PageControl1->setCurrentIndex(2);
        // Active, the focused field highlighted, and what the showing posted
        // (layouts, the scroll bar's queued showing) run.
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w)) return QStringList();
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        return widgettree::dump(w->TabSheet3->ScrollBox1);
    };

    TForm1* w = start(path);
    QVERIFY(w && w->startedUp());
    QVERIFY(!w->TabSheet3->formBuilt()); // the turn that makes the controls has not come
    const QStringList atOnce = showConferenceTab(w);
    QVERIFY(!atOnce.isEmpty());
    QCOMPARE(QApplication::focusWidget(), w->TabSheet3->CompletingComboBoxKlasa);
    // The first window is deleted before the next start, because start() would build the new one
    // while the old one still existed, with the same sheet open.
    m_ended.reset();
    m_window.reset();

    w = start(path);
    QVERIFY(w && w->startedUp());
    ConferenceTab* tab = w->TabSheet3;
    QVERIFY(QTest::qWaitFor([&] { return tab->formBuilt(); }, 5000));
    QVERIFY(!tab->isVisible());
    const QStringList later = showConferenceTab(w);
    QVERIFY(!later.isEmpty());
    QCOMPARE(QApplication::focusWidget(), tab->CompletingComboBoxKlasa);
    // The first dump comes from controls made at the moment the tab was shown, the second from
    // controls made beforehand and shown later. Line by line they must be the same.
    COMPARE_LINES(later, atOnce);
}

// The sheet is opened before the window is first on screen; noting it among
// the recent sheets, its save and the tab's refresh wait for the window.
void TestMainWindow::startUpFinishesOnceOnScreen() {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    m_window = std::make_unique<TForm1>();
    m_ended = std::make_unique<QSignalSpy>(m_window.get(), &TForm1::terminateRequested);
    TForm1* w = m_window.get();
    // Gives the sheet's path in advance, so no file dialog is asked for. FormShow() is then called
    // without showing the window, which stops the start-up at its halfway point: sheet open,
    // finishing steps still to come.
    w->setStartupSheet(path);
    w->FormShow();
    QVERIFY(!w->startedUp());
    QVERIFY(m_ended->isEmpty());
    QVERIFY(!w->sheet().isCellBlank(SheetLayout::NameCol, 1)); // the sheet is open
    QVERIFY(!RecentSheets().contains(path));
    QVERIFY(!w->TabSheet3->formBuilt());
    w->show();
    QVERIFY(QTest::qWaitFor([&] { return w->startedUp(); }, 5000));
    // startedUp() may turn true only after the window was first drawn on screen, so at this point
    // the window must already be exposed.
    QVERIFY(w->windowHandle()->isExposed());
    QVERIFY(RecentSheets().contains(path));
    QVERIFY(QTest::qWaitFor([&] { return w->TabSheet3->formBuilt(); }, 5000));
    QCOMPARE(w->PageControl1->currentIndex(), 0);
    QVERIFY(m_fake->messages.isEmpty());

    // A window kept off screen finishes its start-up all the same: the sheet
    // is noted and saved (its fixed headers written) without a first showing.
    const QString other = m_dir->filePath(QStringLiteral("4c.txt"));
    writeFile(other, fixture("sheet_example.txt"));
    // A second window beside the first, on a sheet of its own, since 3b.txt is still open in the
    // other one. show() is not called, so the start-up has to finish without the window ever being
    // exposed.
    auto hidden = std::make_unique<TForm1>();
    hidden->setStartupSheet(other);
    hidden->FormShow();
    QVERIFY(!hidden->startedUp());
    QVERIFY(QTest::qWaitFor([&] { return hidden->startedUp(); }, 10000));
    QVERIFY(!hidden->isVisible());
    QVERIFY(RecentSheets().contains(other));
}

// mrw.ini that cannot be read is told of once as the window starts; the
// options dialog tells it as it opens and as it closes, its first opening
// no more often than the next.
void TestMainWindow::unreadableOptionsToldOnceAtStartUp() {
    const QString ini = OptionsFilePath();
    // init() wrote a file of this name, which has to go before a folder can take its place.
    QVERIFY(QFile::remove(ini));
    QVERIFY(QDir().mkpath(ini)); // a folder where the file should be
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w && w->startedUp());
    const QString told = QStringLiteral("Nie można odczytać pliku opcji:\n") + ini + QStringLiteral("\n\n");
    // Counts only the messages that begin with the refusal to read mrw.ini at this very path, so
    // another message would not disturb the count.
    auto toldTimes = [&] {
        int n = 0;
        for (const ShownMessage& m : m_fake->messages) n += m.text.startsWith(told) ? 1 : 0;
        return n;
    };
    QCOMPARE(toldTimes(), 1);
    QCOMPARE(m_fake->messages.first().icon, QMessageBox::Critical);
    for (int opening = 1; opening <= 2; ++opening) {
        bool shown = false;
        // The trigger does not return while the dialog is open, so the click is queued beforehand
        // and runs in the dialog's own event loop. If no dialog is up, the flag stays false and
        // the check after the trigger fails.
        QTimer::singleShot(0, [&] {
            auto* dlg = w->findChild<TfrmOpcje*>();
            if (!dlg || !dlg->isVisible()) return;
            shown = true;
            QTest::mouseClick(dlg->btnCancel, Qt::LeftButton);
        });
        w->mm1_ZestawienieOcenOpcje->trigger();
        QVERIFY(shown);
        // One message came at start-up, and each opening adds two, one as the dialog opens and one
        // as it closes: 3 after the first time and 5 after the second.
        QCOMPARE(toldTimes(), 1 + 2 * opening);
    }
}

// Active or not, the window's colours are the active ones.
void TestMainWindow::windowLooksTheSameInactive() {
    const QPalette standard = QApplication::style()->standardPalette();
    TForm1* w = start(m_dir->filePath(QStringLiteral("3b.txt")));
    QVERIFY(w);
    const QPalette p = w->palette();
    QVERIFY(p.isEqual(QPalette::Active, QPalette::Inactive));
    // The grid is checked beside the window because a child widget may have a palette of its own.
    // Each role is compared between the two states and with the style's standard palette.
    for (QWidget* widget : std::initializer_list<QWidget*>{w, w->TabSheet1->StringGrid1})
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Text, QPalette::Highlight,
                                               QPalette::HighlightedText, QPalette::Button}) {
            QCOMPARE(widget->palette().color(QPalette::Inactive, role), widget->palette().color(QPalette::Active, role));
            QCOMPARE(widget->palette().color(QPalette::Active, role), standard.color(QPalette::Active, role));
        }
}

// The counts tab says why the third tab is missing, exactly while it is.
void TestMainWindow::conferenceTabHintFollowsTheRule_data() {
    QTest::addColumn<int>("col"); // the first pupil's cell emptied, -1: none
    QTest::addColumn<bool>("tabShown");
    QTest::newRow("name and first grade") << -1 << true;
    QTest::newRow("no first grade") << SheetLayout::FirstSubjectCol << false;
    QTest::newRow("no name") << SheetLayout::NameCol << false;
}

// Checks the tab and its hint as a pair in three situations: after the cell is emptied, after it
// is filled again, and after a visit to the third tab.
void TestMainWindow::conferenceTabHintFollowsTheRule() {
    QFETCH(int, col);
    QFETCH(bool, tabShown);
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Taken before the cell is emptied, so that the same grade can be put back later; in the row
    // that empties nothing this changes nothing.
    const QString grade = w->sheet().cell(SheetLayout::FirstSubjectCol, 1);
    if (col >= 0) w->sheet().setCell(col, 1, QString());
    QLabel* hint = w->TabSheet2->countsTab->LabelBrakZestawienia;
    clickTab(w, 1);
    QCOMPARE(w->PageControl1->currentIndex(), 1);
    QCOMPARE(w->PageControl1->isTabVisible(2), tabShown);
    // The hint and the third tab exclude each other: one of the two is visible in each of the
    // table's rows.
    QCOMPARE(hint->isVisible(), !tabShown);
    QCOMPARE(hint->text(), QStringLiteral("Zestawienie wyników klasyfikacji pojawi się, gdy pierwszy uczeń będzie "
                                          "miał ocenę z pierwszego przedmiotu"));

    // Back on the sheet, the grade given (or kept): the tab comes and the hint goes.
    clickTab(w, 0);
    w->sheet().setCell(SheetLayout::FirstSubjectCol, 1, grade);
    // The rule asks for some name in the cell, not for the former one, so a different name is
    // enough to bring the tab back.
    if (col == SheetLayout::NameCol) w->sheet().setCell(col, 1, QStringLiteral("Nowak Anna"));
    clickTab(w, 1);
    QVERIFY(w->PageControl1->isTabVisible(2));
    QVERIFY(!hint->isVisible());
    // Through the third tab and back: still there, still no hint.
    clickTab(w, 2);
    QCOMPARE(w->PageControl1->currentIndex(), 2);
    clickTab(w, 1);
    QVERIFY(w->PageControl1->isTabVisible(2));
    QVERIFY(!hint->isVisible());
}

void TestMainWindow::tabsShowTheSheetAsItIsNow() {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w);
    w->PageControl1->setCurrentIndex(1);
    // A copy of the counts, not a reference to the tab's own, so it still holds the old figures
    // when the tab has been refreshed.
    const GradeCounts before = w->TabSheet2->countsTab->counts();
    // Back on the sheet, a grade becomes "n": both tabs follow at the next visit.
    w->PageControl1->setCurrentIndex(0);
    w->sheet().setCell(3, 1, QStringLiteral("n"));
    w->PageControl1->setCurrentIndex(1);
    const GradeCounts now = ComputeGradeCounts(w->sheet());
    // Makes sure that the change of grade really alters the first table; otherwise the comparisons
    // that follow could pass with an outdated tab.
    QVERIFY(cellTexts(now.StringGridLiczbaOcen1) != cellTexts(before.StringGridLiczbaOcen1));
    QCOMPARE(cellTexts(w->TabSheet2->countsTab->counts().StringGridLiczbaOcen1), cellTexts(now.StringGridLiczbaOcen1));
    QCOMPARE(cellTexts(w->TabSheet2->countsTab->counts().StringGridLiczbaOcen2), cellTexts(now.StringGridLiczbaOcen2));
    w->PageControl1->setCurrentIndex(2);
    // Computed here straight from the sheet and the options, and compared with the summary the tab
    // holds, so a tab still showing its earlier state would be found out.
    const ClassificationSummary expected = ComputeClassificationSummary(w->sheet(), Options());
    QCOMPARE(w->TabSheet3->summary().MaskEditIloscUczniowNiesklasyfikowanych,
             expected.MaskEditIloscUczniowNiesklasyfikowanych);
    QCOMPARE(cellTexts(w->TabSheet3->summary().StringGridIloscUczniowNieklasyfikowanych),
             cellTexts(expected.StringGridIloscUczniowNieklasyfikowanych));
    // Entering the tab wrote the form beside the sheet.
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("3b.mrw"))), ConferenceFileBytes(w->TabSheet3->form()));
}

// The conference tab is not visited at all: the exit command itself reads the form's file, brings
// its computed part up to date with the changed sheet and writes it again.
void TestMainWindow::exitFromSheetTabRewritesConferenceForm() {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    const QString mrw = m_dir->filePath(QStringLiteral("3b.mrw"));
    writeFile(path, fixture("sheet_example.txt"));
    writeFile(mrw, fixture("conference_full.mrw"));
    TForm1* w = start(path);
    QVERIFY(w);
    w->sheet().setCell(3, 1, QStringLiteral("1")); // a new failing grade: a new justification row
    m_fake->answers.enqueue(QMessageBox::Yes);
    w->mm1_ZestawienieOcenWyjscie->trigger();
    QCOMPARE(m_ended->count(), 1);
    // The typed entries were read back and the computed keys taken from the sheet as saved.
    ClassDocument doc;
    // Both files are loaded afresh from disk. Writing the form obtained that way must give the
    // very bytes in the file, which shows that sheet and form were saved in agreement.
    QVERIFY(LoadClassDocument(path, Options(), doc).ok());
    QCOMPARE(readFile(mrw), ConferenceFileBytes(doc.form));
    QVERIFY(readFile(mrw).contains("Klasa=3b\r\n"));
}

// Three kinds of report by two ways make six rows. The HTML and spreadsheet files take the sheet's
// name, so a sheet 3b.txt gives 3b.htm and 3b.csv, while the text report goes where the user says.
void TestMainWindow::reportsFromMenuAndButtons_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("button");
    QTest::addColumn<QString>("file");
    for (bool button : {false, true}) {
        const char* via = button ? "button" : "menu";
        QTest::addRow("text, %s", via) << int(ReportKind::Text) << button << QStringLiteral("Raport.TXT");
        QTest::addRow("HTML, %s", via) << int(ReportKind::Html) << button << QStringLiteral("3b.htm");
        QTest::addRow("spreadsheet, %s", via) << int(ReportKind::Spreadsheet) << button << QStringLiteral("3b.csv");
    }
}

void TestMainWindow::reportsFromMenuAndButtons() {
    QFETCH(int, kind);
    QFETCH(bool, button);
    QFETCH(QString, file);
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("report_class.txt"));
    writeFile(m_dir->filePath(QStringLiteral("3b.mrw")), fixture("report_class.mrw"));
    TForm1* w = start(path);
    QVERIFY(w);
    w->PageControl1->setCurrentIndex(1);
    w->PageControl1->setCurrentIndex(2);
    const QString target = m_dir->filePath(file);
    // Only the text report asks for a file name. In the other rows nothing is queued, as their
    // target follows from the sheet's path.
    if (ReportKind(kind) == ReportKind::Text) m_fake->fileNames.enqueue(target);
    const QHash<int, std::pair<QAction*, QPushButton*>> commands = {
        {int(ReportKind::Text), {w->mm3_zwkEksportujDoPlikuTekstowego, w->TabSheet3->BitBtnEksportujDoPlikuTekstowego}},
        {int(ReportKind::Html), {w->mm3_zwkEksportujDaneDoHTML, w->TabSheet3->BitBtnEksportujHML}},
        {int(ReportKind::Spreadsheet), {w->mm3_zwkEksportujDoMSExcel, w->TabSheet3->BitBtnEksportujDoMSExcel}},
    };
    if (button)
        QTest::mouseClick(commands[kind].second, Qt::LeftButton);
    else
        commands[kind].first->trigger();
    // A failing export would show a message box, so its text is printed as the reason when the
    // list is not empty.
    QVERIFY2(m_fake->messages.isEmpty(), m_fake->messages.isEmpty() ? "" : qPrintable(m_fake->messages[0].text));
    QCOMPARE(m_fake->openedDocuments, QStringList{target});
    // The same bytes as the command line makes from the two files alone.
    ClassDocument doc;
    QVERIFY(LoadClassDocument(path, Options(), doc).ok());
    QCOMPARE(readFile(target), ReportBytes(ReportKind(kind), doc, Options(), Clock::today()));
}

void TestMainWindow::failedReportIsNamedAndNotOpened() {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("report_class.txt"));
    TForm1* w = start(path);
    QVERIFY(w);
    w->PageControl1->setCurrentIndex(1);
    w->PageControl1->setCurrentIndex(2);
    // A folder under the report's own name makes the writing fail whatever rights the test runs
    // with. The failure must name the file, and nothing may be opened.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("3b.htm")));
    w->mm3_zwkEksportujDaneDoHTML->trigger();
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].icon, QMessageBox::Critical);
    QVERIFY(m_fake->messages[0].text.contains(m_dir->filePath(QStringLiteral("3b.htm"))));
    QVERIFY(m_fake->openedDocuments.isEmpty());

    // Written, but nothing on this machine opens it: the user learns where it is.
    QVERIFY(QDir(m_dir->path()).rmdir(QStringLiteral("3b.htm")));
    // Now the file can be written but the platform refuses to open it. That is no error of the
    // export, so the box is of the information kind and tells the path.
    m_fake->openSucceeds = false;
    w->mm3_zwkEksportujDaneDoHTML->trigger();
    QCOMPARE(m_fake->messages.size(), 2);
    QCOMPARE(m_fake->messages[1].icon, QMessageBox::Information);
    QVERIFY(m_fake->messages[1].text.startsWith(QStringLiteral("Zapisano plik:\n") + m_dir->filePath(QStringLiteral("3b.htm"))));
}

// The edit is made so that a save would leave a trace in the file. Answering No must neither end
// the program nor write the sheet.
void TestMainWindow::exitAnsweredNoKeepsRunning() {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w);
    w->sheet().setCell(4, 1, QStringLiteral(" 1"));
    m_fake->answers.enqueue(QMessageBox::No);
    w->mm1_ZestawienieOcenWyjscie->trigger();
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].caption, QStringLiteral("Pytanie"));
    QCOMPARE(m_fake->messages[0].text, QStringLiteral("Czy chcesz wyjść z programu?"));
    QCOMPARE(m_fake->messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QVERIFY(w->isVisible());
    QVERIFY(m_ended->isEmpty());
    QCOMPARE(readFile(path), fixture("sheet_example.txt"));
}

// The other answer: the sheet is saved, the window closes and the end is asked for once. The new
// grade found in the file shows that the save was part of the way out.
void TestMainWindow::exitAnsweredYesSaves() {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w);
    w->sheet().setCell(4, 1, QStringLiteral(" 1"));
    m_fake->answers.enqueue(QMessageBox::Yes);
    QVERIFY(w->close()); // the window's close box asks the same question
    QCOMPARE(m_fake->messages.size(), 1);
    QVERIFY(!w->isVisible());
    QCOMPARE(m_ended->count(), 1);
    QVERIFY(readFile(path).contains("4,1#1\r\n"));
}

// Opening another sheet leaves this window for a new instance. It saves first, as the exit does,
// but the user is not asked whether to leave. The command is run from the counts tab's menu here.
void TestMainWindow::openAnotherStartsNewInstance() {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w);
    w->PageControl1->setCurrentIndex(1);
    w->sheet().setCell(4, 2, QStringLiteral(" 2"));
    w->mm2_LiczbaGodzinOtworz->trigger();
    QCOMPARE(m_fake->instancesStarted, 1);
    QVERIFY(m_fake->messages.isEmpty()); // no exit question
    QCOMPARE(m_ended->count(), 1);
    QVERIFY(!w->isVisible());
    QVERIFY(readFile(path).contains("4,2#2\r\n"));
}

// The start-up dialog opens in the last sheet's folder with the recent folders
// as its history; the menu lists the sheets opened last, newest first, and
// leaves out one removed since.
void TestMainWindow::recentSheetsAtStartUpAndInTheMenu() {
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("2025"))));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("2026"))));
    const QString older = m_dir->filePath(QStringLiteral("2025/3a.txt"));
    // The "&" in the name is deliberate: in a menu text a single one would mark an Alt letter, so
    // the list has to double it.
    const QString last = m_dir->filePath(QStringLiteral("2026/3b & 3c.txt"));
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    for (const QString& p : {older, last, path}) writeFile(p, fixture("sheet_example.txt"));
    // The sheets are noted oldest first, and the list puts the newest first. After the start the
    // order is therefore the sheet just opened, then 2026, then 2025.
    NoteSheetOpened(older);
    NoteSheetOpened(last);
    TForm1* w = start(path);
    QVERIFY(w && w->startedUp());
    QCOMPARE(m_fake->fileDialogs.size(), 1);
    QCOMPARE(m_fake->fileDialogs[0].directory, m_dir->filePath(QStringLiteral("2026")));
    QCOMPARE(m_fake->fileDialogs[0].history,
             (QStringList{m_dir->filePath(QStringLiteral("2026")), m_dir->filePath(QStringLiteral("2025"))}));
    QCOMPARE(RecentSheets(), (QStringList{path, last, older}));

    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Removed only after the list was checked with it, so that the menu, filled again as it opens,
    // has a vanished file to leave out. The remaining two are numbered from 1 without a gap.
    QVERIFY(QFile::remove(older));
    // Alt+Z opens "&Zestawienie ocen", which fills the list anew.
    QTest::keyClick(w, Qt::Key_Z, Qt::AltModifier);
    QVERIFY(QTest::qWaitFor([&] { return w->mm1_ZestawienieOcen->isVisible(); }));
    QVERIFY(w->mm1_ZestawienieOcenOstatnio->isEnabled());
    QCOMPARE(menuTexts(w->mm1_ZestawienieOcenOstatnio),
             (QStringList{QStringLiteral("&1 ") + path, QStringLiteral("&2 ") + QString(last).replace("&", "&&")}));
    // The menu is an open popup; it is closed so that it is not still up when cleanup() deletes
    // the window.
    w->mm1_ZestawienieOcen->close();
}

// Choosing a recent sheet saves all and starts a new instance on it, as
// "Otwórz..." does.
void TestMainWindow::recentSheetOpensInNewInstance() {
    const QString other = m_dir->filePath(QStringLiteral("3a.txt"));
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(other, fixture("sheet_example.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    NoteSheetOpened(other);
    TForm1* w = start(path);
    QVERIFY(w);
    w->sheet().setCell(4, 2, QStringLiteral(" 2"));
    // The newest sheet comes first, so entry 0 is the one open in this window and entry 1 is the
    // other one, the target of the command.
    const QList<QAction*> recent = w->mm1_ZestawienieOcenOstatnio->actions();
    QCOMPARE(recent.size(), 2);
    recent[1]->trigger();
    QCOMPARE(m_fake->instanceSheets, QStringList{other});
    QVERIFY(m_fake->messages.isEmpty()); // no exit question
    QCOMPARE(m_ended->count(), 1);
    QVERIFY(!w->isVisible());
    QVERIFY(readFile(path).contains("4,2#2\r\n"));
    QCOMPARE(readFile(other), fixture("sheet_example.txt"));
}

// A failed save may lose neither side: the old file stays whole on disk and the new grade stays in
// memory, so that the next save can still write it.
void TestMainWindow::failedSaveWarnsAndKeepsOldFile() {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w);
    w->sheet().setCell(4, 1, QStringLiteral(" 6"));
    // A file-size limit makes every write fail as a full disk would, even for root.
    {
        // The limit holds only as long as this object lives. The inner block ends it right after
        // the failing tab change, which is what lets the later save succeed.
        FileSizeLimit limit(100);
        QVERIFY(limit.active());
        w->PageControl1->setCurrentIndex(1);
    }
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].icon, QMessageBox::Warning);
    QVERIFY(m_fake->messages[0].text.contains(path));
    QCOMPARE(readFile(path), fixture("sheet_example.txt"));
    QCOMPARE(w->sheet().cell(4, 1), QStringLiteral(" 6")); // still in memory
    w->PageControl1->setCurrentIndex(0);                   // the next save succeeds
    QVERIFY(readFile(path).contains("4,1#6\r\n"));
    QCOMPARE(m_fake->messages.size(), 1);
}

void TestMainWindow::failedSaveOnTheWayOutAsks_data() {
    QTest::addColumn<bool>("openAnother");
    QTest::newRow("Wyjście") << false;
    QTest::newRow("Otwórz...") << true;
}

void TestMainWindow::failedSaveOnTheWayOutAsks() {
    QFETCH(bool, openAnother);
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w);
    w->sheet().setCell(4, 1, QStringLiteral(" 6"));
    // Both ways out share one test. They differ in the question asked first: leaving by the exit
    // command asks whether to end, opening another sheet does not.
    auto leave = [&] {
        if (openAnother)
            w->mm1_ZestawienieOcenOtworz->trigger();
        else
            w->mm1_ZestawienieOcenWyjscie->trigger();
    };
    {
        FileSizeLimit limit(100);
        QVERIFY(limit.active());
        // Answers are used up in the order they were queued: first the one to the exit question,
        // if that is asked at all, then the one to the question about the files not written.
        if (!openAnother) m_fake->answers.enqueue(QMessageBox::Yes); // "Czy chcesz wyjść z programu?"
        m_fake->answers.enqueue(QMessageBox::No);                    // not ending without the grades
        leave();
    }
    // One question for both files that failed, no warning box before it.
    QCOMPARE(m_fake->messages.size(), openAnother ? 1 : 2);
    const ShownMessage& asked = m_fake->messages.last();
    QCOMPARE(asked.icon, QMessageBox::Warning);
    QVERIFY2(asked.text.startsWith(QStringLiteral("Nie udało się zapisać plików:\n") + path), qPrintable(asked.text));
    QVERIFY(asked.text.contains(QStringLiteral("\n\n") + m_dir->filePath(QStringLiteral("3b.mrw")) + QStringLiteral("\n\n")));
    QVERIFY(asked.text.endsWith(QStringLiteral("Czy mimo to zakończyć program?")));
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(asked.defaultButton, QMessageBox::No);
    // After No everything stands as before: the window is up, no new instance was started, the
    // grade is in memory and the file is the old one.
    QVERIFY(w->isVisible());
    QVERIFY(m_ended->isEmpty());
    QCOMPARE(m_fake->instancesStarted, 0);
    QCOMPARE(w->sheet().cell(4, 1), QStringLiteral(" 6"));
    QCOMPARE(readFile(path), fixture("sheet_example.txt"));

    // Answered Tak, the program ends without the grades it could not write.
    {
        FileSizeLimit limit(100);
        if (!openAnother) m_fake->answers.enqueue(QMessageBox::Yes);
        m_fake->answers.enqueue(QMessageBox::Yes);
        leave();
    }
    QCOMPARE(m_ended->count(), 1);
    QCOMPARE(m_fake->instancesStarted, openAnother ? 1 : 0);
    QCOMPARE(readFile(path), fixture("sheet_example.txt"));
}

// With 20 bytes allowed not even an empty sheet can be written. Start-up goes on regardless, with
// a single warning, and leaves no partly written file behind.
void TestMainWindow::failedSaveAtStartUpWarnsOnce() {
    const QString path = m_dir->filePath(QStringLiteral("7b.txt"));
    TForm1* w = nullptr;
    {
        FileSizeLimit limit(20);
        QVERIFY(limit.active());
        w = start(path);
    }
    QVERIFY(w && w->startedUp());
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].icon, QMessageBox::Warning);
    QVERIFY(m_fake->messages[0].text.contains(path));
    QVERIFY(!QFile::exists(path));
    w->PageControl1->setCurrentIndex(1); // the next save succeeds
    QCOMPARE(readFile(path), fixture("sheet_empty.txt"));
    QCOMPARE(m_fake->messages.size(), 1);
}

void TestMainWindow::sheetOpenInAnotherWindow_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Nie") << QMessageBox::No;
    QTest::newRow("Tak") << QMessageBox::Yes;
}

// The test holds the lock itself, as another window would. No ends the start without touching
// anything; Yes opens the sheet although the other holder keeps its lock.
void TestMainWindow::sheetOpenInAnotherWindow() {
    QFETCH(QMessageBox::StandardButton, answer);
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    DocumentLock other; // the same sheet open in another window
    QCOMPARE(other.acquire(path), DocumentLock::Outcome::Taken);
    m_fake->answers.enqueue(answer);
    TForm1* w = start(path);
    QVERIFY(w);
    QCOMPARE(m_fake->messages.size(), 1);
    const ShownMessage& asked = m_fake->messages[0];
    QVERIFY(asked.text.contains(path));
    QVERIFY(asked.text.contains(QStringLiteral("jest już otwarte w innym oknie")));
    QCOMPARE(asked.defaultButton, QMessageBox::No);
    // No must leave no trace: start-up ends, and not even a form is created beside the sheet. Yes
    // goes on with the same file, unchanged.
    if (answer == QMessageBox::No) {
        QCOMPARE(m_ended->count(), 1);
        QVERIFY(!w->startedUp());
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("3b.mrw"))));
    } else {
        QVERIFY(w->startedUp());
        QCOMPARE(w->sheet().cell(1, 2), QStringLiteral("Nowak Ewa"));
    }
    QCOMPARE(readFile(path), fixture("sheet_example.txt"));
}

void TestMainWindow::lockOfDeadProcessTakenOver() {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    // A lock left by a process that has ended.
    QProcess ended;
    // "true" is a program that ends at once, so it supplies a process that is certainly over.
    ended.start(QStringLiteral("true"));
    QVERIFY(ended.waitForFinished());
    // processId() gives 0 when no process is running, and then the fallback number is written into
    // the lock.
    const qint64 deadPid = ended.processId() ? ended.processId() : 999999;
    QDir().mkpath(DocumentLock::folder());
    // The lock file holds three lines: process number, program name and host name. The host has to
    // be this machine, because a process number can be looked up only on the computer it belongs
    // to.
    writeFile(DocumentLock::lockFilePath(path),
              QByteArray::number(deadPid) + "\nmirawen\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    TForm1* w = start(path);
    QVERIFY(w && w->startedUp());
    QVERIFY(m_fake->messages.isEmpty());
    // The lock is this window's now: another one is asked.
    DocumentLock other;
    QCOMPARE(other.acquire(path), DocumentLock::Outcome::HeldElsewhere);
}

void TestMainWindow::sheetChangedOnDiskAsksBeforeOverwriting() {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w);
    w->sheet().setCell(4, 1, QStringLiteral(" 6"));
    // Touched, same bytes: no change, written without a question.
    QFile touched(path);
    QVERIFY(touched.open(QIODevice::ReadWrite));
    // The time is set back a minute, so the file differs from what the window remembers in its
    // time alone. The contents must then decide, and they are equal.
    QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    touched.close();
    w->PageControl1->setCurrentIndex(1);
    QVERIFY(m_fake->messages.isEmpty());
    QVERIFY(readFile(path).contains("4,1#6\r\n"));

    // Another program writes the file: asked before it is replaced.
    QByteArray theirs = readFile(path);
    // The other program's version differs in one pupil's name, a cell this window does not edit.
    // Which of the two names ends up in the file tells whose version won.
    theirs.replace("1,2#Nowak Ewa\r\n", "1,2#Nowak Ewelina\r\n");
    writeFile(path, theirs);
    w->sheet().setCell(4, 2, QStringLiteral(" 2"));
    m_fake->answers.enqueue(QMessageBox::No);
    w->PageControl1->setCurrentIndex(0);
    QCOMPARE(m_fake->messages.size(), 1); // the question only: the kept file is no failure to warn about
    QVERIFY(m_fake->messages[0].text.contains(path));
    QCOMPARE(m_fake->messages[0].defaultButton, QMessageBox::No);
    QCOMPARE(readFile(path), theirs);
    // The declined save is not forgotten: the file still differs from what this window last read
    // or wrote, so the next save asks again, and Yes replaces it.
    m_fake->answers.enqueue(QMessageBox::Yes);
    w->PageControl1->setCurrentIndex(1);
    QCOMPARE(m_fake->messages.size(), 2);
    QVERIFY(readFile(path).contains("1,2#Nowak Ewa\r\n"));
    QVERIFY(readFile(path).contains("4,2#2\r\n"));
    // Written by this window: the next save asks nothing.
    w->sheet().setCell(3, 2, QStringLiteral(" 5"));
    w->PageControl1->setCurrentIndex(0);
    // The count is still 2: after its own write the window takes the file's new state as the known
    // one.
    QCOMPARE(m_fake->messages.size(), 2);
    QVERIFY(readFile(path).contains("3,2#5\r\n"));
}

// Only a copy newer than the sheet is worth a question. NoButton stands for the row where no
// question may come, so nothing is queued there.
void TestMainWindow::leftoverCopiesOfInterruptedSave_data() {
    QTest::addColumn<bool>("copyIsNewer");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("recovered");
    QTest::newRow("newer, recovered") << true << QMessageBox::Yes << true;
    QTest::newRow("newer, declined") << true << QMessageBox::No << false;
    QTest::newRow("older, not offered") << false << QMessageBox::NoButton << false;
}

void TestMainWindow::leftoverCopiesOfInterruptedSave() {
    QFETCH(bool, copyIsNewer);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, recovered);
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    const QByteArray sheet = fixture("sheet_example.txt");
    writeFile(path, sheet);
    QByteArray newer = sheet;
    // Only the grade in column 4 of the first pupil differs, 6 instead of 4, so the opened sheet
    // tells at once which version was taken.
    newer.replace("4,1#4\r\n", "4,1#6\r\n");
    QVERIFY(newer != sheet);
    // A copy of an interrupted save is called like the file plus a dot and six characters. The
    // user's "3b.txt.backup" has that shape too, so the contents have to tell them apart.
    const QString whole = path + QStringLiteral(".Ab3dE9");
    const QString torn = path + QStringLiteral(".Zz0000");
    writeFile(whole, newer);
    // Half of the bytes, as if the writing had been cut off. This copy must not be the one
    // offered, even though its time is the same as the whole one's.
    writeFile(torn, newer.left(newer.size() / 2));
    // A file of the user's own with a like name is no copy of a save.
    const QString unrelated = m_dir->filePath(QStringLiteral("3b.txt.backup"));
    writeFile(unrelated, "moje notatki\r\n");
    // The copies go to a trash inside the test's folder.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", m_dir->filePath(QStringLiteral("share")).toLocal8Bit());
    // Puts the variable back however the test ends, since a failed check returns from the function
    // in the middle.
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", dataHome); });
    const QDateTime sheetTime = QDateTime::currentDateTime().addSecs(-100);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(sheetTime, QFileDevice::FileModificationTime));
    f.close();
    for (const QString& copy : {whole, torn}) {
        QFile c(copy);
        QVERIFY(c.open(QIODevice::ReadWrite));
        // The sheet's time is 100 seconds ago, so a copy is either 50 seconds old and newer than
        // the sheet, or 150 seconds old and older.
        QVERIFY(c.setFileTime(sheetTime.addSecs(copyIsNewer ? 50 : -50), QFileDevice::FileModificationTime));
    }
    if (answer != QMessageBox::NoButton) m_fake->answers.enqueue(answer);
    TForm1* w = start(path);
    QVERIFY(w && w->startedUp());
    QCOMPARE(m_fake->messages.size(), copyIsNewer ? 1 : 0);
    if (copyIsNewer) {
        // The question names the whole copy and the sheet it would replace. One question is all
        // there is, although two copies were found.
        QVERIFY(m_fake->messages[0].text.contains(whole));
        QVERIFY(m_fake->messages[0].text.contains(path));
    }
    QCOMPARE(readFile(path), recovered ? newer : sheet);
    QCOMPARE(w->sheet().trimmedCell(4, 1), recovered ? QStringLiteral("6") : QStringLiteral("4"));
    QVERIFY(!QFile::exists(whole));
    QVERIFY(!QFile::exists(torn));
    QVERIFY(QFile::exists(unrelated));
    // Nothing is destroyed: both copies are in the trash.
    const QDir trash(m_dir->filePath(QStringLiteral("share/Trash/files")));
    QCOMPARE(trash.entryList(QDir::Files).size(), 2);
    QVERIFY(trash.entryList(QDir::Files).contains(QStringLiteral("3b.txt.Ab3dE9")));
}

void TestMainWindow::leftoverCopiesOfFormAndOptions() {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    const QString formCopy = m_dir->filePath(QStringLiteral("3b.mrw.Qw3rT9"));
    // The copy lies in the configuration folder beside mrw.ini. It is cut to 40 bytes and so
    // incomplete, but it is still recognised and moved away.
    const QString optionsCopy = ConfigDirPath() + QStringLiteral("mrw.ini.Zx81aB");
    writeFile(formCopy, fixture("conference_full.mrw"));
    writeFile(optionsCopy, fixture("options_default.ini").left(40));
    // A file that only looks like a copy by its name is kept.
    const QString notACopy = m_dir->filePath(QStringLiteral("3b.mrw.Notes1"));
    writeFile(notACopy, "moje notatki\r\n");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", m_dir->filePath(QStringLiteral("share")).toLocal8Bit());
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", dataHome); });
    TForm1* w = start(path);
    QVERIFY(w && w->startedUp());
    QVERIFY(!QFile::exists(formCopy));
    QVERIFY(!QFile::exists(optionsCopy));
    QVERIFY(QFile::exists(notACopy));
    // The trash is looked up by the names the copies had, so both must have arrived there under
    // their own names.
    const QStringList trashed = QDir(m_dir->filePath(QStringLiteral("share/Trash/files"))).entryList(QDir::Files);
    QVERIFY(trashed.contains(QStringLiteral("3b.mrw.Qw3rT9")));
    QVERIFY(trashed.contains(QStringLiteral("mrw.ini.Zx81aB")));
}

// Walks all the way round by keys: forward from tab 0 through 1 and 2 and back to 0, then
// backward. Each step relies on the tab reached by the one before, so the order of the lines
// cannot be changed.
void TestMainWindow::ctrlTabSwitchesTabs() {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    CellGrid* g = w->TabSheet1->StringGrid1;
    g->setFocus();
    // Remembered because the grid uses Tab itself to move between cells; with Ctrl held the key
    // has to reach the tabs and leave the current cell alone.
    const int col = w->sheet().Col();
    QTest::keyClick(g, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(w->PageControl1->currentIndex(), 1);
    QCOMPARE(w->sheet().Col(), col); // not taken by the grid as a move
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_PageDown,
                    Qt::ControlModifier);
    QCOMPARE(w->PageControl1->currentIndex(), 2);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(w->PageControl1->currentIndex(), 0); // round to the first; the conference tab hides again
    QVERIFY(!w->PageControl1->isTabVisible(2));
    QTest::keyClick(g, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w->PageControl1->currentIndex(), 1); // back past the hidden tab
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_PageUp,
                    Qt::ControlModifier);
    QCOMPARE(w->PageControl1->currentIndex(), 0);
}

void TestMainWindow::typedFormFieldSavedOnLeavingTheTab_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // after the field's exit checks
    QTest::addColumn<QString>("line");
    QTest::addColumn<TabWay>("way");
    // The table's fields are the control's name, what is typed, what the control shows afterwards
    // and the line expected in the .mrw file. The same tutor is used twice to compare two ways of
    // leaving.
    QTest::newRow("tutor, tab bar to the sheet") << "CompletingComboBoxWychowawca" << "Ewa Lis" << "Ewa Lis"
                                                 << "Wychowawca=Ewa Lis" << TabWay::ClickSheetTab;
    QTest::newRow("tutor, tab bar to the counts") << "CompletingComboBoxWychowawca" << "Ewa Lis" << "Ewa Lis"
                                                  << "Wychowawca=Ewa Lis" << TabWay::ClickCountsTab;
    QTest::newRow("class, Ctrl+Tab") << "CompletingComboBoxKlasa" << "4d" << "4d" << "Klasa=4d" << TabWay::CtrlTab;
    // Typed with one decimal, the value is completed by the field's exit check: "95,5" becomes
    // "95,50", and that form must be both shown and saved.
    QTest::newRow("attendance, Ctrl+PgDown") << "meSredniaFrekwencja" << "95,5" << "95,50"
                                             << "ŚredniaFrekwencjaKlasy=95,50" << TabWay::CtrlPgDown;
    QTest::newRow("girls, Ctrl+PgUp") << "MaskEditDataStanKlasyDziewczat1" << "12" << "12"
                                      << "Dziewcząt na 01-01-RRRR=12" << TabWay::CtrlPgUp;
    // Eight digits fill the date mask and come out as "20-06-2027". The saved line holds the date
    // with its separators.
    QTest::newRow("second date, Ctrl+Shift+Tab") << "MaskEditDataStanKlasy2" << "20062027" << "20-06-2027"
                                                 << "Stan klasy na X=20-06-2027" << TabWay::CtrlShiftTab;
}

// A value typed on the conference tab reaches the file when the tab is left,
// whichever way, and is what the tab shows again on the next visit.
void TestMainWindow::typedFormFieldSavedOnLeavingTheTab() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, line);
    QFETCH(TabWay, way);
    TForm1* w = startOnConferenceTab();
    QVERIFY(w);
    auto* f = w->TabSheet3->findChild<QWidget*>(field);
    QVERIFY(f);
    QVERIFY(focusField(f));
    typeInto(f, typed);
    // The file is in Windows-1250, so the expected line is converted too; the key
    // "ŚredniaFrekwencjaKlasy" would not match as UTF-8 bytes.
    const QByteArray wanted = cp1250(line) + "\r\n";
    // Typing alone has not written the value yet. Without this check, a line already present in
    // the file would let the test pass.
    QVERIFY(!readFile(mrw()).contains(wanted));
    const int reached = leaveConferenceTab(w, way);
    QCOMPARE(w->PageControl1->currentIndex(), reached);
    QVERIFY2(readFile(mrw()).contains(wanted), qPrintable(line));
    QCOMPARE(fieldText(f), shown); // the exit checks ran before the save
    QVERIFY(m_fake->messages.isEmpty());
    backToConferenceTab(w);
    QCOMPARE(w->PageControl1->currentIndex(), 2);
    QCOMPARE(fieldText(f), shown);
    QVERIFY(readFile(mrw()).contains(wanted));
}

void TestMainWindow::typedFormOutlivesAFailedSave_data() {
    QTest::addColumn<bool>("exitFromSheetTab");
    QTest::newRow("back to the tab") << false;
    QTest::newRow("exit from the sheet tab") << true;
}

// The form whose save failed stays in the program: a refresh on the way back
// or by SaveAll keeps what was typed, and the next save writes it.
void TestMainWindow::typedFormOutlivesAFailedSave() {
    QFETCH(bool, exitFromSheetTab);
    TForm1* w = startOnConferenceTab(fixture("conference_full.mrw"));
    QVERIFY(w);
    ConferenceTab* t = w->TabSheet3;
    QCOMPARE(t->CompletingComboBoxWychowawca->currentText(), QStringLiteral("Józef Żółć"));
    const QByteArray stored = readFile(mrw());
    QVERIFY(focusField(t->CompletingComboBoxWychowawca));
    typeInto(t->CompletingComboBoxWychowawca, QStringLiteral("Ewa Lis"));
    // The line break in front ties the match to the start of a line, so a longer key ending in the
    // same word cannot satisfy it.
    const QByteArray wanted = "\r\nWychowawca=Ewa Lis\r\n";
    {
        // The sheet is unchanged and not written again; the form cannot be written.
        FileSizeLimit limit(64);
        // 64 bytes is less than the form needs. The sheet escapes the limit because an unchanged
        // sheet is not written, so the single message is about the form.
        QVERIFY(limit.active());
        clickTab(w, exitFromSheetTab ? 0 : 1);
        QCOMPARE(m_fake->messages.size(), 1);
        QVERIFY(m_fake->messages[0].text.startsWith(
            QStringLiteral("Nie można zapisać formularza rady klasyfikacyjnej do pliku:\n") + mrw()));
        QVERIFY(m_fake->messages[0].text.contains(QStringLiteral("Wpisane dane pozostają w programie")));
        QCOMPARE(readFile(mrw()), stored);
        if (!exitFromSheetTab) {
            // Coming back refreshes the tab from the file, which still holds the old tutor. The
            // typed name must win over it, as it has not been saved yet.
            clickTab(w, 2);
            QCOMPARE(t->CompletingComboBoxWychowawca->currentText(), QStringLiteral("Ewa Lis"));
            QCOMPARE(t->CompletingComboBoxKlasa->currentText(), QStringLiteral("3b"));
            QCOMPARE(readFile(mrw()), stored);
            QCOMPARE(m_fake->messages.size(), 1); // the same failure of the same form
        }
    }
    if (exitFromSheetTab) {
        // The limit is gone, so saving on the way out succeeds. The form is not on screen at this
        // point, and the typed value has to come from what the program kept.
        m_fake->answers.enqueue(QMessageBox::Yes);
        w->mm1_ZestawienieOcenWyjscie->trigger();
        QCOMPARE(m_ended->count(), 1);
        QCOMPARE(m_fake->messages.size(), 2); // the exit question only
    } else {
        QVERIFY(focusField(t->CompletingComboBoxWychowawca));
        leaveConferenceTab(w, TabWay::CtrlTab);
        QCOMPARE(m_fake->messages.size(), 1);
        backToConferenceTab(w);
        QCOMPARE(t->CompletingComboBoxWychowawca->currentText(), QStringLiteral("Ewa Lis"));
    }
    QVERIFY(readFile(mrw()).contains(wanted));
    QVERIFY(readFile(mrw()).contains("\r\nKlasa=3b\r\n"));
}

// Leaving either grade-count table runs the form's exit checks, without a
// save and without sending the focus into the hidden form.
void TestMainWindow::leavingCountTablesChecksTheForm() {
    // Girls 12 and boys 10 make a class of 22, but the individual-teaching line says 23. The exit
    // check objects to that, so each run of it can be counted by its warning.
    TForm1* w = startOnConferenceTab(cp1250("Dziewcząt na 01-01-RRRR=12\r\nChłopców na 01-01-RRRR=10\r\n"
                                            "Stan klasy na 01-01-RRRRin=23\r\n"));
    QVERIFY(w);
    QVERIFY(!m_fake->messages.isEmpty()); // the refresh's own check
    clickTab(w, 1);
    CellGrid* upper = w->TabSheet2->countsTab->StringGridLiczbaOcen1;
    CellGrid* lower = w->TabSheet2->countsTab->StringGridLiczbaOcen2;
    QVERIFY(QTest::qWaitFor([&] { return holdsFocus(upper); }, 2000));
    const QByteArray stored = readFile(mrw());
    // The time is kept beside the bytes because a file written again with equal contents would
    // differ only in that.
    const QDateTime written = QFileInfo(mrw()).lastModified();
    // The baseline for the counts that follow: each ++shown below stands for exactly one more
    // warning, so a check that ran twice would fail the comparison.
    qsizetype shown = m_fake->messages.size();
    auto clickCell = [](CellGrid* g) {
        const QModelIndex i = g->model()->index(0, 1);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
    };
    // The focus is in the upper table, so a click in the lower one leaves the upper, and a click
    // back leaves the lower. The focus must end in the clicked table, not in the hidden form.
    for (CellGrid* next : {lower, upper}) {
        clickCell(next);
        QVERIFY(holdsFocus(next));
        QCOMPARE(m_fake->messages.size(), ++shown);
        QCOMPARE(m_fake->messages.last().text, IndividualTeachingWarning);
        QCOMPARE(m_fake->messages.last().icon, QMessageBox::Warning);
    }
    QCOMPARE(readFile(mrw()), stored);
    QCOMPARE(QFileInfo(mrw()).lastModified(), written);
    // Left by a tab change to the sheet: checked too.
    QTest::keyClick(upper, Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(w->PageControl1->currentIndex(), 0);
    QCOMPARE(m_fake->messages.size(), ++shown);
    QCOMPARE(readFile(mrw()), stored);
    // Left for the conference tab: its refresh checks the form, once.
    clickTab(w, 1);
    QVERIFY(QTest::qWaitFor([&] { return holdsFocus(upper); }, 2000));
    QTest::keyClick(upper, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(w->PageControl1->currentIndex(), 2);
    // Leaving the table and refreshing the tab would each have a reason to check the form; the
    // user must still see the warning only once.
    QCOMPARE(m_fake->messages.size(), ++shown);
}

void TestMainWindow::conferenceFormChangedOnDiskAsks_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("fromSheetTab"); // with a new failing grade: the exit's refresh gives other bytes
    QTest::newRow("Tak, from the form") << QMessageBox::Yes << false;
    QTest::newRow("Nie, from the form") << QMessageBox::No << false;
    QTest::newRow("Tak, from the sheet tab") << QMessageBox::Yes << true;
    QTest::newRow("Nie, from the sheet tab") << QMessageBox::No << true;
}

// A .mrw that another program wrote since it was read or written is replaced
// only when the user says so: on leaving a field and on the way out.
void TestMainWindow::conferenceFormChangedOnDiskAsks() {
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, fromSheetTab);
    TForm1* w = startOnConferenceTab(fixture("conference_full.mrw"));
    QVERIFY(w);
    ConferenceTab* t = w->TabSheet3;
    // Touched, the same bytes: no change, written without a question.
    {
        QFile touched(mrw());
        QVERIFY(touched.open(QIODevice::ReadOnly));
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    }
    // Moving the focus from this field to another one saves the form, so the typed 1 reaches the
    // file without any question.
    QVERIFY(focusField(t->MaskEditDataStanKlasyIndyNaucz2));
    typeInto(t->MaskEditDataStanKlasyIndyNaucz2, QStringLiteral("1"));
    QVERIFY(focusField(t->MaskEditDataStanKlasy2));
    QVERIFY(m_fake->messages.isEmpty());
    QVERIFY(readFile(mrw()).contains("\r\nStan klasy na Xin=1\r\n"));

    // Another program writes the file: leaving a field asks, naming it.
    QByteArray theirs = readFile(mrw());
    theirs.replace("\r\nKlasa=3b\r\n", "\r\nKlasa=3c LO\r\n"); // a new size: seen even within the clock's tick
    writeFile(mrw(), theirs);
    m_fake->answers.enqueue(QMessageBox::No);
    QVERIFY(focusField(t->MaskEditDataStanKlasyIndyNaucz2));
    QCOMPARE(m_fake->messages.size(), 1);
    // A copy, because further messages are added to the list later on and the text is compared
    // again at the exit.
    const ShownMessage asked = m_fake->messages[0];
    QCOMPARE(asked.icon, QMessageBox::Warning);
    QCOMPARE(asked.text, QStringLiteral("Plik:\n%1\n\nzmienił się od ostatniego odczytu lub zapisu "
                                        "(zapisał go inny program lub inne okno).\n\n"
                                        "Czy zastąpić go formularzem rady klasyfikacyjnej z tego okna?")
                             .arg(mrw()));
    QCOMPARE(asked.defaultButton, QMessageBox::No);
    QCOMPARE(readFile(mrw()), theirs);
    // The same form over the same file is not asked about again, nor warned of.
    QVERIFY(focusField(t->MaskEditDataStanKlasy2));
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(readFile(mrw()), theirs);

    if (fromSheetTab) {
        // The form's bytes have not changed since the answer No, so leaving the tab must not
        // repeat the question.
        clickTab(w, 0); // the form left as it was kept: not asked again
        QCOMPARE(m_fake->messages.size(), 1);
        // The failing grade goes to the second pupil's second subject. It adds a line justifying a
        // failing grade in mathematics to the form, so the exit has different bytes to write than
        // those already declined.
        w->sheet().setCell(4, 2, QStringLiteral("1"));
    }
    // On the way out it is asked again, once; kept, the exit names the file it could not write.
    m_fake->answers.enqueue(QMessageBox::Yes); // "Czy chcesz wyjść z programu?"
    // The answers follow the order of the questions: end the program, replace the file, and, when
    // that was declined, end although the file was not written.
    m_fake->answers.enqueue(answer);
    if (answer == QMessageBox::No) m_fake->answers.enqueue(QMessageBox::Yes); // end anyway
    (fromSheetTab ? w->mm1_ZestawienieOcenWyjscie : w->mm3_zwkWyjscie)->trigger();
    QCOMPARE(m_ended->count(), 1);
    // One message is left from the field. The exit adds its own question and the one about the
    // file, making 3; after No the question about the unwritten file makes it 4.
    QCOMPARE(m_fake->messages.size(), answer == QMessageBox::No ? 4 : 3);
    QCOMPARE(m_fake->messages[2].text, asked.text);
    if (answer == QMessageBox::Yes) {
        QCOMPARE(readFile(mrw()), ConferenceFileBytes(t->form()));
        QVERIFY(readFile(mrw()).contains("\r\nKlasa=3b\r\n"));
        // The justification for mathematics may be there only in the rows that gave the failing
        // grade on the sheet tab, hence the comparison with the flag.
        QCOMPARE(readFile(mrw()).contains("\r\nUzasadnienieOcenyNiedostatecznej=Matematyka##\r\n"), fromSheetTab);
    } else {
        QCOMPARE(readFile(mrw()), theirs);
        QVERIFY(m_fake->messages[3].text.startsWith(QStringLiteral("Nie udało się zapisać pliku:\n") + mrw()));
    }
}

void TestMainWindow::fileSizeLimitDoesNotKillTheProgram() {
    // The real program, on a new sheet it cannot write: it warns (and waits
    // for the box) instead of being ended by the file-size signal.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/mirawen");
    QVERIFY(QFile::exists(program));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child needs no display, and its runtime and data folders lie in the test's own, so it
    // leaves nothing behind in the user's.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir->path());
    p.setProcessEnvironment(env);
    // Runs in the child between fork and exec, so the limit binds the started program and not the
    // test. Only simple system calls belong here.
    p.setChildProcessModifier([] {
        // Both the soft and the hard limit are one byte. Going over it raises SIGXFSZ, whose
        // default action ends the process, so the program has to deal with the signal to survive.
        struct rlimit one = {1, 1};
        setrlimit(RLIMIT_FSIZE, &one);
    });
    p.start(program, {m_dir->filePath(QStringLiteral("7b.txt"))});
    QVERIFY(p.waitForStarted());
    // Still running after 3 seconds is the success: the program stands at its warning box. If it
    // has ended, the status and code tell whether it crashed or left by itself.
    const bool ended = p.waitForFinished(3000);
    if (ended) QFAIL(qPrintable(QStringLiteral("ended with status %1, code %2").arg(p.exitStatus()).arg(p.exitCode())));
    // The program would wait for its box for ever. It is killed and waited for, so that no process
    // outlives the test.
    p.kill();
    p.waitForFinished();
}

// Replaces the file written by init(), which is why the line that keeps the bulk-entry dialog away
// is repeated. The width has to be both in the options and on the grid's name column.
void TestMainWindow::optionsReadAtStartUp() {
    writeFile(OptionsFilePath(),
              "START_SzerKol=350\r\nSTART_WyswietlOknoWprPrzedmUczniow=N\r\n");
    TForm1* w = start(m_dir->filePath(QStringLiteral("7b.txt")));
    QVERIFY(w);
    QCOMPARE(Options().SzerKol(), 350);
    QCOMPARE(w->TabSheet1->StringGrid1->columnWidth(1), 350);
}

// A size below the minimum is asked for, 300 by 100, and the window must stop at 623 by 322.
void TestMainWindow::minimumSize() {
    TForm1* w = start(m_dir->filePath(QStringLiteral("7b.txt")));
    QVERIFY(w);
    w->resize(300, 100);
    QCOMPARE(w->width(), 623);
    QCOMPARE(w->height(), 322);
}

// The command exists in three menus, one for each tab. Cancelling is tried from one of them only,
// while OK is tried from all three.
void TestMainWindow::optionsFromEveryMenu_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("confirm");
    QTest::newRow("sheet menu, OK") << 0 << true;
    QTest::newRow("sheet menu, Anuluj") << 0 << false;
    QTest::newRow("counts menu, OK") << 1 << true;
    QTest::newRow("conference menu, OK") << 2 << true;
}

void TestMainWindow::optionsFromEveryMenu() {
    QFETCH(int, tab);
    QFETCH(bool, confirm);
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    const QString ini = OptionsFilePath();
    TForm1* w = start(path);
    QVERIFY(w);
    const QByteArray iniBefore = readFile(ini);
    // The tabs are walked through in order because the third one exists only after the second was
    // shown; for the sheet tab the loop does nothing.
    for (int i = 1; i <= tab; ++i) w->PageControl1->setCurrentIndex(i);
    QCOMPARE(w->PageControl1->currentIndex(), tab);
    QAction* command = tab == 0 ? w->mm1_ZestawienieOcenOpcje : tab == 1 ? w->mm2_LiczbaGodzinOpcje : w->mm3_zwkOpcje;
    QVERIFY(WhenDialog<TfrmOpcje>([&] { command->trigger(); },
                                  [&](TfrmOpcje* dlg) {
                                      // The dialog found must be a child of this window, so that
                                      // all three menus share the one the window keeps.
                                      QVERIFY(w->findChildren<TfrmOpcje*>().contains(dlg)); // the window's own
                                      dlg->meSTART_SzerKol->selectAll();
                                      QTest::keyClicks(dlg->meSTART_SzerKol, QStringLiteral("350"));
                                      QTest::mouseClick(confirm ? dlg->btnOK : dlg->btnCancel, Qt::LeftButton);
                                  }));
    if (confirm) {
        QVERIFY(readFile(ini).contains("\r\nSTART_SzerKol=350\r\n"));
        QCOMPARE(Options().SzerKol(), 350);
    } else {
        // Cancelling must leave the file byte for byte as it was and the options at their default
        // width of 299, although 350 was typed.
        QCOMPARE(readFile(ini), iniBefore);
        QCOMPARE(Options().SzerKol(), 299);
    }
    // The sheet tab shows the width at once; on the others it shows at the next save.
    w->PageControl1->setCurrentIndex(0);
    QCOMPARE(w->TabSheet1->StringGrid1->columnWidth(1), confirm ? 350 : 299);
    QCOMPARE(w->PageControl1->currentIndex(), 0);
}

// The fake platform is dropped first, so that Platform::instance() opens a real dialog. The window
// is not started at all: only the request and the path that comes back are tested.
void TestMainWindow::realOpenDialogTakesNewName() {
    // Qt's own dialog, typed into as a user would: a new name gets ".txt".
    m_fake.reset();
    FileDialogRequest r;
    r.directory = m_dir->path();
    r.fileName = QStringLiteral("2026-2027_symbolklasy");
    r.filter = QStringLiteral("Plik tekstowy (*.txt)");
    r.defaultSuffix = QStringLiteral("txt");
    r.mayCreate = true;
    bool typed = false;
    QString chosen;
    QVERIFY(WhenDialog<QFileDialog>([&] { chosen = Platform::instance().openFileName(nullptr, r); },
                                    [&](QFileDialog* dlg) {
                                        // The name belongs to a child of Qt's own dialog; a dialog
                                        // drawn by the desktop would have no such widget to find.
                                        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                                        QVERIFY(edit);
                                        edit->selectAll();
                                        QTest::keyClicks(edit, QStringLiteral("7b"));
                                        QTest::keyClick(edit, Qt::Key_Return);
                                        typed = true;
                                    }));
    // A failed check inside the function above only returns from that function, so the flag shows
    // that the typing was carried through to its end.
    QVERIFY(typed);
    QCOMPARE(chosen, m_dir->filePath(QStringLiteral("7b.txt")));
}

// Rows with an empty refusal open; the others name one of two reasons. The two reach columns are
// the numbers of columns and rows in the message, one more than the highest index, since counting
// in the file starts at 0.
void TestMainWindow::startRefusesWhatItCannotHold_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("refusal"); // "", "not a sheet" or "too large"
    QTest::addColumn<QString>("reachCol");
    QTest::addColumn<QString>("reachRow");
    const QString notSheet = QStringLiteral("not a sheet");
    const QString tooLarge = QStringLiteral("too large");
    QTest::newRow("no bytes: a new sheet") << QByteArray("") << QString() << QString() << QString();
    QTest::newRow("blanks") << QByteArray("  \r\n\t \r\n") << notSheet << QString() << QString();
    QTest::newRow("NUL bytes") << QByteArray(64, '\0') << notSheet << QString() << QString();
    QTest::newRow("control bytes") << QByteArray("\x01\x02\x1b\r\n\x1f\r\n") << notSheet << QString() << QString();
    // The last line alone has the form of a sheet's line. One such line among others is not enough
    // to take the file for a sheet.
    QTest::newRow("CSV with one sheet line")
        << QByteArray("Nazwisko;Imi\xEA;Ocena\r\nKowalski;Piotr;5\r\nNowak;Ewa;4\r\n1,5#X\r\n") << notSheet << QString()
        << QString();
    // The last named subject is in column 3 and the last pupil in row 5000, so the message says 4
    // columns and 5001 rows. The columns fit; the rows exceed the 4095 that the program holds.
    QByteArray big = "0,0#Nr\r\n1,0#Nazwisko i imi\xEA\r\n2,0#Zachowanie\r\n3,0#JP - J\xEAzyk polski\r\n4,0#\r\n";
    for (int r = 1; r <= 5000; ++r)
        big += "0," + QByteArray::number(r) + '#' + QByteArray::number(r) + "\r\n1," + QByteArray::number(r) +
               "#Ucze\xF1 " + QByteArray::number(r) + " Jan\r\n3," + QByteArray::number(r) + "#5\r\n";
    QTest::newRow("5000 students") << big << tooLarge << QStringLiteral("4") << QStringLiteral("5001");
    // The subject in column 300 gives 301 columns and the grade in row 7000 gives 7001 rows. Both
    // are beyond the 255 and 4095 allowed, and the message gives both numbers.
    QTest::newRow("subject beyond the columns")
        << fixture("sheet_example.txt") + "300,0#FIZ - Fizyka\r\n301,7000#5\r\n" << tooLarge << QStringLiteral("301")
        << QStringLiteral("7001");
    // A single line with the largest 32-bit number as its row. One more is 2147483648, which a
    // 32-bit int cannot hold, so the message shows that the counting is done in a wider type.
    QTest::newRow("one damaged row number") << fixture("sheet_example.txt") + "1,2147483647#Kowalski Piotr\r\n"
                                            << tooLarge << QStringLiteral("5") << QStringLiteral("2147483648");
}

void TestMainWindow::startRefusesWhatItCannotHold() {
    QFETCH(QByteArray, file);
    QFETCH(QString, refusal);
    QFETCH(QString, reachCol);
    QFETCH(QString, reachRow);
    // Named as a user may name it.
    const QString path = m_dir->filePath(QStringLiteral("3b %1.txt"));
    writeFile(path, file);
    TForm1* w = start(path);
    QVERIFY(w);
    if (refusal.isEmpty()) {
        QVERIFY(w->startedUp());
        QVERIFY(m_fake->messages.isEmpty());
        QCOMPARE(readFile(path), fixture("sheet_empty.txt"));
        return;
    }
    // The path contains "%1" itself. In the second text all three values go into one arg() call,
    // which replaces them in a single pass; separate calls would put the next value into the path.
    const QString message =
        refusal == QLatin1String("not a sheet")
            ? QStringLiteral("Wybrany plik nie jest zestawieniem ocen:\n%1\n\n"
                             "Plik pozostaje bez zmian, a program zostanie zamknięty.")
                  .arg(path)
            : QStringLiteral("Zestawienie ocen w pliku:\n%1\n\nsięga kolumny %2 i wiersza %3, a program mieści "
                             "najwyżej 255 kolumn i 4095 wierszy (razem z wierszem nagłówków).\n\n"
                             "Plik pozostaje bez zmian, a program zostanie zamknięty.")
                  .arg(path, reachCol, reachRow);
    QCOMPARE(m_ended->count(), 1);
    QVERIFY(!w->startedUp());
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].icon, QMessageBox::Critical);
    QCOMPARE(m_fake->messages[0].text, message);
    QCOMPARE(readFile(path), file);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList({"3b %1.txt"}));
}

void TestMainWindow::startRefusesNodeAsSheet_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("device like /dev/zero") << "zero";
    QTest::newRow("device like /dev/null") << "null";
}

// A FIFO or a device chosen as the sheet ends start-up at once with the
// message, and is neither read nor replaced by a new sheet's file.
void TestMainWindow::startRefusesNodeAsSheet() {
    // Reading a FIFO could wait for ever and reading an endless device would not stop, so the kind
    // of file has to be noticed before anything is read. The message gives the reason for each
    // kind.
    QFETCH(QString, kind);
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    QVERIFY(makeNode(path, kind));
    const FifoPartner partner(path);
    TForm1* w = start(path);
    QVERIFY(w);
    QCOMPARE(m_ended->count(), 1);
    QVERIFY(!w->startedUp());
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].icon, QMessageBox::Critical);
    QCOMPARE(m_fake->messages[0].text,
             QStringLiteral("Nie można odczytać pliku:\n%1\n\n%2").arg(path, nodeReason(kind)));
    // The node must still be one: saving a new sheet over it would have put an ordinary file in
    // its place.
    QVERIFY(isNode(path, kind));
    // QDir::System is needed for the listing, since QDir::Files alone leaves out FIFOs and device
    // files.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::System), QStringList({"3b.txt"}));
}

// A file larger than any sheet the table holds is refused from its size, unread.
void TestMainWindow::startRefusesFileBeyondAnySheet() {
    const QString path = m_dir->filePath(QStringLiteral("3b %1.txt"));
    const QByteArray head = fixture("sheet_example.txt");
    {
        // The file begins like a proper sheet, so only its size can be the reason for the refusal.
        // It is a single byte over the limit.
        QFile f(path); // sparse: no disk is taken
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(head), head.size());
        QVERIFY(f.resize(SheetFileByteLimit + 1));
    }
    TForm1* w = start(path);
    QVERIFY(w);
    QCOMPARE(m_ended->count(), 1);
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].icon, QMessageBox::Critical);
    QCOMPARE(m_fake->messages[0].text,
             QStringLiteral("Zestawienie ocen w pliku:\n%1\n\njest większe niż największy plik takiego zestawienia, "
                            "a program mieści najwyżej 255 kolumn i 4095 wierszy (razem z wierszem nagłówków).\n\n"
                            "Plik pozostaje bez zmian, a program zostanie zamknięty.")
                 .arg(path));
    QCOMPARE(QFileInfo(path).size(), SheetFileByteLimit + 1);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList({"3b %1.txt"}));
}

void TestMainWindow::startWithUtf8Sheet_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("refused"); // the character's place, or "" when the sheet opens
    // The same sheet exists as a second fixture in Windows-1250, sheet_polish.txt, which the test
    // expects on disk after start-up.
    const QByteArray utf8 = fixture("sheet_polish_utf8.txt");
    QTest::newRow("UTF-8") << utf8 << QString();
    QTest::newRow("UTF-8 with the byte-order mark") << QByteArray("\xEF\xBB\xBF") + utf8 << QString();
    // Swaps the first letter of the first pupil's name, Ł, for Ж, which Windows-1250 does not
    // have. Both take two bytes in UTF-8, and the message gives the cell as well as the line in
    // the file.
    QTest::newRow("a character Windows-1250 lacks")
        << QByteArray(utf8).replace("1,1#\xC5\x81", "1,1#\xD0\x96")
        << QStringLiteral("Znak „Ж” (U+0416) w kolumnie 1, wierszu 1 (linia 8 pliku) nie istnieje w kodowaniu "
                          "Windows-1250");
}

// A sheet saved as UTF-8 opens with its letters, the user is told once, and
// start-up's save writes it in Windows-1250; a character that cannot be
// written so ends start-up, naming it, with the file as it was.
void TestMainWindow::startWithUtf8Sheet() {
    QFETCH(QByteArray, file);
    QFETCH(QString, refused);
    const QString path = m_dir->filePath(QStringLiteral("3b %1.txt"));
    writeFile(path, file);
    TForm1* w = start(path);
    QVERIFY(w);
    QCOMPARE(m_fake->messages.size(), 1);
    // The refusing row ends here: one error, the end asked for, and the UTF-8 bytes still in the
    // file. The rows below it are the ones that open.
    if (!refused.isEmpty()) {
        QCOMPARE(m_ended->count(), 1);
        QCOMPARE(m_fake->messages[0].icon, QMessageBox::Critical);
        QCOMPARE(m_fake->messages[0].text,
                 QStringLiteral("Plik:\n%1\n\njest zapisany w kodowaniu UTF-8, a program zapisuje zestawienie ocen w "
                                "kodowaniu Windows-1250. %2.\n\nPlik pozostaje bez zmian, a program zostanie zamknięty.")
                     .arg(path, refused));
        QCOMPARE(readFile(path), file);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList({"3b %1.txt"}));
        return;
    }
    QVERIFY(w->startedUp());
    QCOMPARE(m_fake->messages[0].icon, QMessageBox::Information);
    QCOMPARE(m_fake->messages[0].text,
             QStringLiteral("Plik:\n%1\n\njest zapisany w kodowaniu UTF-8. Program odczytał go w tym kodowaniu i "
                            "zapisze go w kodowaniu Windows-1250, w którym zapisuje każde zestawienie ocen.")
                 .arg(path));
    const QAbstractItemModel* model = w->TabSheet1->StringGrid1->model();
    QCOMPARE(model->data(model->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("Łączyńska Żaneta"));
    QCOMPARE(readFile(path), fixture("sheet_polish.txt"));
    // Once: the next save says nothing.
    w->PageControl1->setCurrentIndex(1);
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(readFile(path), fixture("sheet_polish.txt"));
}

// A .mrw saved as UTF-8 is read with its letters when the conference tab
// shows it, written back in Windows-1250, and the user is told once.
void TestMainWindow::utf8FormReadOnConferenceTab() {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    const QString mrw = m_dir->filePath(QStringLiteral("3b.mrw"));
    writeFile(path, fixture("report_class.txt"));
    // The fixture is in Windows-1250; it is decoded and encoded again to get the same form as
    // UTF-8. The decoder's call gives an intermediate object, hence the explicit conversion to
    // QString.
    writeFile(mrw, QStringDecoder("windows-1250")(fixture("report_class.mrw")).operator QString().toUtf8());
    TForm1* w = start(path);
    QVERIFY(w && w->startedUp());
    w->PageControl1->setCurrentIndex(1);
    w->PageControl1->setCurrentIndex(2);
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].icon, QMessageBox::Information);
    QCOMPARE(m_fake->messages[0].text,
             QStringLiteral("Plik formularza konferencji:\n%1\n\nbył zapisany w kodowaniu UTF-8. Program odczytał go w "
                            "tym kodowaniu i zapisał w kodowaniu Windows-1250, w którym zapisuje każdy formularz.")
                 .arg(mrw));
    const QByteArray saved = readFile(mrw);
    // Both the check that the file is no longer UTF-8 and the search for the "ą" in its
    // Windows-1250 byte are made on the bytes as saved.
    QVERIFY(!IsUtf8File(saved));
    QVERIFY(saved.contains(cp1250("Dziewcząt na 01-01-RRRR=12\r\n")));
    // Read again as Windows-1250: nothing more to say.
    w->PageControl1->setCurrentIndex(0);
    w->PageControl1->setCurrentIndex(1);
    w->PageControl1->setCurrentIndex(2);
    QCOMPARE(m_fake->messages.size(), 1);
}

namespace {
// Shows tab `index` by the tab bar as the user does ("Liczba ocen" first for the
// conference tab); false when it could not be reached.
bool showTab(TForm1* w, int index) {
    // From the sheet tab the third tab is still hidden, so the counts tab is clicked first. A tab
    // that is already current is not clicked again.
    if (index == 2 && w->PageControl1->currentIndex() == 0) clickTab(w, 1);
    if (index != w->PageControl1->currentIndex()) clickTab(w, index);
    return w->PageControl1->currentIndex() == index;
}

// Falls back on the window when nothing has the focus, because the key functions of Qt Test need a
// widget to send to.
QWidget* keyTarget(QWidget* w) { return QApplication::focusWidget() ? QApplication::focusWidget() : w; }

// An image of a document's resources, whatever form its loader gave it.
QImage resourceImage(QTextDocument* doc, const QString& name) {
    const QVariant v = doc->resource(QTextDocument::ImageResource, QUrl(name));
    // A byte array is kept out of the first branch: it holds an encoded picture file, which
    // fromData() below has to decode.
    if (v.canConvert<QImage>() && v.typeId() != QMetaType::QByteArray) return v.value<QImage>();
    return QImage::fromData(v.toByteArray());
}

QString docsFile(const QString& name) { return QStringLiteral(MIRAWEN_TEST_DATA "/../../docs/") + name; }
} // namespace

void TestMainWindow::captionNamesFileAndTab_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("caption");
    QTest::newRow("sheet tab") << 0 << QStringLiteral("Klasa 3B.txt – Zestawienie ocen – Mirawen");
    QTest::newRow("counts tab") << 1 << QStringLiteral("Klasa 3B.txt – Liczba ocen – Mirawen");
    QTest::newRow("conference tab") << 2 << QStringLiteral("Klasa 3B.txt – Zestawienie wyników klasyfikacji – Mirawen");
}

// The caption has three parts, the file, the tab and the program. It must follow the tab both on
// going there and on coming back.
void TestMainWindow::captionNamesFileAndTab() {
    QFETCH(int, tab);
    QFETCH(QString, caption);
    // Before a file is open the caption names the tab and the program only.
    QCOMPARE(TForm1().windowTitle(), QStringLiteral("Zestawienie ocen – Mirawen"));
    const QString path = m_dir->filePath(QStringLiteral("Klasa 3B.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w && w->startedUp());
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(showTab(w, tab));
    QCOMPARE(w->windowTitle(), caption);
    // Back on the first tab the caption follows.
    clickTab(w, 0);
    QCOMPARE(w->windowTitle(), QStringLiteral("Klasa 3B.txt – Zestawienie ocen – Mirawen"));
}

void TestMainWindow::helpMenuOnEveryBar_data() {
    QTest::addColumn<int>("tab");
    QTest::newRow("sheet tab") << 0;
    QTest::newRow("counts tab") << 1;
    QTest::newRow("conference tab") << 2;
}

// Each menu bar has its own help menu, and the array is indexed by the tab. The test follows the
// keys a user would press and reads the resulting message box.
void TestMainWindow::helpMenuOnEveryBar() {
    QFETCH(int, tab);
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w && w->startedUp());
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(showTab(w, tab));
    QMenu* help[] = {w->mm1_Pomoc, w->mm2_Pomoc, w->mm3_Pomoc};
    QMenuBar* bar = w->currentMenu();
    QCOMPARE(bar->actions().last(), help[tab]->menuAction());
    QCOMPARE(help[tab]->title(), QStringLiteral("&Pomoc"));
    QCOMPARE(menuTexts(help[tab]), QStringList({"&Podręcznik", "&O programie"}));

    // Alt+P opens this bar's "Pomoc"; O chooses "O programie".
    QTest::keyClick(keyTarget(w), Qt::Key_P, Qt::AltModifier);
    // The menu opens as a popup through events, so it is waited for. Comparing it with the menu of
    // this tab shows that Alt+P reached the visible bar and not a hidden one.
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == help[tab]; }, 2000));
    QTest::keyClick(help[tab], Qt::Key_O);
    QCOMPARE(m_fake->messages.size(), 1);
    const ShownMessage& about = m_fake->messages[0];
    QCOMPARE(about.icon, QMessageBox::Information);
    QCOMPARE(about.caption, QStringLiteral("O programie"));
    QVERIFY2(about.text.startsWith(VersionText() + QLatin1Char('\n')), qPrintable(about.text));
    QVERIFY(VersionText().contains(QRegularExpression(QStringLiteral("wersja \\d+\\.\\d+"))));
    QVERIFY(about.text.contains(QStringLiteral("Licencja: GPL-3.0-or-later")));
    QVERIFY(about.text.contains(QStringLiteral("klasyfikac")));
}

// What a key is expected to bring about. Two of the values belong to the same key, Ctrl+S: one
// with the disk writable and one with it failing.
enum class KeyEffect { NewInstance, ExitQuestion, Guide, Saved, SaveFailureShown };
Q_DECLARE_METATYPE(KeyEffect)

void TestMainWindow::shortcutsOnEveryTab_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<KeyEffect>("effect");
    const char* tabs[] = {"sheet tab", "counts tab", "conference tab"};
    // Five rows for each of three tabs, fifteen in all. Each tab has its own menu bar, so a key
    // working on one of them does not prove that it works on the others.
    for (int tab = 0; tab < 3; ++tab) {
        QTest::addRow("Ctrl+O, %s", tabs[tab]) << tab << QKeySequence(Qt::CTRL | Qt::Key_O) << KeyEffect::NewInstance;
        QTest::addRow("Ctrl+Q, %s", tabs[tab]) << tab << QKeySequence(Qt::CTRL | Qt::Key_Q) << KeyEffect::ExitQuestion;
        QTest::addRow("F1, %s", tabs[tab]) << tab << QKeySequence(Qt::Key_F1) << KeyEffect::Guide;
        QTest::addRow("Ctrl+S, %s", tabs[tab]) << tab << QKeySequence(QKeySequence::Save) << KeyEffect::Saved;
        QTest::addRow("Ctrl+S failing, %s", tabs[tab])
            << tab << QKeySequence(QKeySequence::Save) << KeyEffect::SaveFailureShown;
    }
}

void TestMainWindow::shortcutsOnEveryTab() {
    QFETCH(int, tab);
    QFETCH(QKeySequence, keys);
    QFETCH(KeyEffect, effect);
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w && w->startedUp());
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(showTab(w, tab));
    if (effect == KeyEffect::ExitQuestion) m_fake->answers.enqueue(QMessageBox::No);
    // An edit the tab did not make: only a save writes it.
    w->sheet().setCell(4, 1, QStringLiteral(" 6"));
    // On the conference tab the form has been written already. With the file removed, finding it
    // again proves that the key saved the form as well as the sheet.
    QFile::remove(mrw());
    if (effect == KeyEffect::SaveFailureShown) {
        // The limit covers the key press alone and ends with the block, so the checks that follow
        // read and compare files as usual.
        FileSizeLimit limit(100);
        QVERIFY(limit.active());
        QTest::keySequence(keyTarget(w), keys);
    } else {
        QTest::keySequence(keyTarget(w), keys);
    }
    switch (effect) {
    case KeyEffect::Saved:
        QCOMPARE(readFile(path), SheetFileBytes(w->sheet()));
        QVERIFY(readFile(path).contains("4,1#6\r\n"));
        QVERIFY(readFile(mrw()).contains("Klasa="));
        QVERIFY(m_fake->messages.isEmpty());
        QVERIFY(w->isVisible());
        break;
    case KeyEffect::SaveFailureShown:
        QVERIFY(!m_fake->messages.isEmpty());
        QCOMPARE(m_fake->messages[0].icon, QMessageBox::Warning);
        QVERIFY(m_fake->messages[0].text.startsWith(QStringLiteral("Nie można zapisać zestawienia ocen do pliku:\n") + path));
        // The form may fail beside the sheet, so more than one message is allowed; each of them
        // has to be a warning. The first one must be about the sheet.
        for (const auto& m : m_fake->messages) QCOMPARE(m.icon, QMessageBox::Warning);
        QCOMPARE(readFile(path), fixture("sheet_example.txt"));
        QCOMPARE(w->sheet().cell(4, 1), QStringLiteral(" 6"));
        break;
    case KeyEffect::NewInstance:
        QCOMPARE(m_fake->instancesStarted, 1);
        QCOMPARE(m_ended->count(), 1);
        break;
    case KeyEffect::ExitQuestion:
        QCOMPARE(m_fake->messages.size(), 1);
        QCOMPARE(m_fake->messages[0].text, QStringLiteral("Czy chcesz wyjść z programu?"));
        QVERIFY(w->isVisible());
        QVERIFY(m_ended->isEmpty());
        break;
    case KeyEffect::Guide:
        // The guide's window is made on the first use of F1, so its pointer is checked before
        // anything in it is used.
        QVERIFY(w->frmPodrecznik);
        QVERIFY(QTest::qWaitForWindowExposed(w->frmPodrecznik));
        QVERIFY(w->frmPodrecznik->BrowserPodrecznik->toPlainText().contains(QStringLiteral("podręcznik wychowawcy")));
        QVERIFY(m_fake->messages.isEmpty());
        break;
    }
    // Starting another instance belongs to Ctrl+O alone; for the other keys it would mean that a
    // shortcut reached the wrong command.
    if (effect != KeyEffect::NewInstance) QCOMPARE(m_fake->instancesStarted, 0);
}

void TestMainWindow::guideShowsItsPicturesAndFollowsItsLinks() {
    TForm1* w = start(m_dir->filePath(QStringLiteral("7b.txt")));
    QVERIFY(w && w->startedUp());
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(keyTarget(w), Qt::Key_F1);
    QVERIFY(w->frmPodrecznik);
    QVERIFY(QTest::qWaitForWindowExposed(w->frmPodrecznik));
    QTextBrowser* browser = w->frmPodrecznik->BrowserPodrecznik;
    QTextDocument* doc = browser->document();

    // Every picture of the guide is in the document, as the file in docs/img holds it.
    QStringList images;
    QStringList tooWide;
    QStringList links;
    QSet<QString> anchors;
    // One walk over the document's fragments gathers pictures, links and anchors, since all three
    // are kept as character formats of the text.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat()) {
                const QTextImageFormat img = f.toImageFormat();
                images << img.name();
                // Shown no wider than the page, so that it is seen whole.
                const qreal width = img.width() > 0 ? img.width() : QImage(docsFile(img.name())).width();
                if (width > browser->viewport()->width()) tooWide << img.name();
            }
            if (!f.anchorHref().isEmpty()) links << f.anchorHref();
            for (const QString& n : f.anchorNames()) anchors.insert(n);
        }
    }
    QVERIFY(images.contains(QStringLiteral("img/zestawienie-ocen.png")));
    QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join(QLatin1Char(' '))));
    for (const QString& name : images) {
        const QImage shown = resourceImage(doc, name);
        const QImage file(docsFile(name));
        QVERIFY2(!file.isNull(), qPrintable(name));
        QVERIFY2(!shown.isNull(), qPrintable(name));
        QCOMPARE(shown.size(), file.size());
        // The document may hold a picture in another pixel format than the file does, so both are
        // converted to one format before the comparison.
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), file.convertToFormat(QImage::Format_RGB32));
    }

    // Each link to a section of the guide has its heading to go to.
    QStringList sections;
    // Only links beginning with "#" lead to a section. fragment() takes that mark off, so the rest
    // can be compared with the anchor names.
    for (const QString& href : links)
        if (href.startsWith(QLatin1Char('#'))) sections << QUrl(href).fragment();
    QVERIFY(sections.contains(QStringLiteral("3-zakładka-zestawienie-ocen")));
    for (const QString& section : sections) QVERIFY2(anchors.contains(section), qPrintable(section));

    // A click on an entry of the table of contents brings its heading to the top.
    const QString target = QStringLiteral("5-zakładka-zestawienie-wyników-klasyfikacji");
    int linkPos = -1;
    QTextBlock heading;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            // The first link to the section is taken, at the middle of its text so that the click
            // lands inside it. The heading is the block that carries the anchor itself.
            if (linkPos < 0 && frag.charFormat().anchorHref() == QLatin1Char('#') + target)
                linkPos = frag.position() + frag.length() / 2;
            if (frag.charFormat().anchorNames().contains(target)) heading = b;
        }
    }
    QVERIFY(linkPos >= 0);
    QVERIFY(heading.isValid());
    // The block's place in the document less the scroll position gives its distance from the top
    // of the view: negative above it, beyond the viewport's height below it.
    auto headingTop = [&] {
        return int(doc->documentLayout()->blockBoundingRect(heading).top()) - browser->verticalScrollBar()->value();
    };
    // The heading starts out of sight below the view, so a later place near the top can only come
    // from the click.
    QVERIFY(headingTop() > browser->viewport()->height());
    QTextCursor c(doc);
    c.setPosition(linkPos);
    // The cursor's rectangle is in the viewport's coordinates, which are also those of the click.
    const QPoint at = browser->cursorRect(c).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(QTest::qWaitFor([&] { return headingTop() >= 0 && headingTop() < 20; }, 2000));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("podręcznik wychowawcy"))); // still the guide
}

void TestMainWindow::placeRememberedBetweenRuns_data() {
    QTest::addColumn<QRect>("placed"); // empty: maximised
    QTest::newRow("moved and resized") << QRect(30, 40, 700, 450);
    QTest::newRow("maximised") << QRect();
}

void TestMainWindow::placeRememberedBetweenRuns() {
    QFETCH(QRect, placed);
    const QString path = m_dir->filePath(QStringLiteral("7b.txt"));
    // Kept to show that the window's place goes into stan.ini only: mrw.ini must be the same, byte
    // for byte, after the run.
    const QByteArray options = readFile(OptionsFilePath());
    QVERIFY(!options.isEmpty());
    QVERIFY(StateFilePath().startsWith(m_dir->filePath(QStringLiteral("user/config/"))));
    QVERIFY(StateFilePath().endsWith(QStringLiteral("/stan.ini")));

    // Without a remembered place, the window's size follows the screen.
    TForm1* w = start(path);
    QVERIFY(w && w->startedUp());
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QRect screen = w->screen()->availableGeometry();
    // With no remembered place the window takes the available screen less 4 in width and 88 in
    // height, 2 in from the corner. On a screen of 800 by 800 that would be 796 by 712.
    QCOMPARE(w->size(), QSize(screen.width() - 4, screen.height() - 88));
    QCOMPARE(w->frameGeometry().topLeft(), screen.topLeft() + QPoint(2, 2));
    QVERIFY(!w->isMaximized());
    if (placed.isNull()) {
        w->showMaximized();
        QVERIFY(QTest::qWaitFor([w] { return w->isMaximized(); }, 2000));
    } else {
        w->setGeometry(placed);
        // Waited for, as the platform may apply a new geometry only after some events, and the
        // place saved at closing has to be this one.
        QTRY_COMPARE(w->geometry(), placed);
    }
    m_fake->answers.enqueue(QMessageBox::Yes);
    QVERIFY(w->close());
    QVERIFY(QFile::exists(StateFilePath()));
    QCOMPARE(readFile(OptionsFilePath()), options);

    // The next run comes back as it was left.
    w = start(path);
    QVERIFY(w && w->startedUp());
    QVERIFY(QTest::qWaitForWindowExposed(w));
    if (placed.isNull()) {
        QVERIFY(w->isMaximized());
    } else {
        QVERIFY(!w->isMaximized());
        QCOMPARE(w->geometry(), placed);
    }
}

void TestMainWindow::oneFontInEveryWindow() {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w && w->startedUp());
    // QFontInfo tells the font actually used rather than the one asked for, so the test fails
    // where "Liberation Sans" is replaced by another family.
    const QFontInfo content(w->TabSheet1->StringGrid1->font());
    QCOMPARE(content.family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(content.pointSize(), 13);
    // The box is built but not shown: it receives its font when it is made, and showing it would
    // stop the test at its buttons.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Pytanie"), QStringLiteral("Czy chcesz wyjść z programu?"),
                    QMessageBox::Yes | QMessageBox::No, w);
    auto* combo = w->frmOpcje()->findChild<QComboBox*>();
    QVERIFY(combo);
    // The kinds of widget that could have a font of their own, from the menus to the list a combo
    // box drops down. The name in each pair tells which one differed.
    const std::pair<const char*, QWidget*> windows[] = {
        {"menu bar", w->MainMenu1},
        {"menu", w->mm1_ZestawienieOcen},
        {"submenu", w->TabSheet1->mm1_ZestawienieOcenUczen},
        {"help menu", w->mm3_Pomoc},
        {"message box", &box},
        {"options dialog", w->frmOpcje()},
        {"drop-down list", combo->view()},
    };
    for (const auto& [name, widget] : windows) {
        const QFontInfo shown(widget->font());
        QVERIFY2(shown.family() == content.family(),
                 qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(name), shown.family())));
        QVERIFY2(shown.pointSize() == content.pointSize(),
                 qPrintable(QStringLiteral("%1: %2 pt").arg(QString::fromUtf8(name)).arg(shown.pointSize())));
    }
}

// Makes the QApplication and runs the tests. Methods may still be defined after it, as their
// declarations stand in the class above; the .moc include has to remain because the class with
// Q_OBJECT is defined in this file.
QTEST_MAIN(TestMainWindow)
// ---- Autosave ----------------------------------------------------------------

namespace {
// Found by object name, so the timer has to keep its name and stay below the window in the object
// tree. Without such a timer the result is null, which the tests check.
QTimer* autosaveTimer(TForm1* w) { return w->findChild<QTimer*>(QStringLiteral("autosaveTimer")); }

// The ways of changing a grade on the sheet tab that must each start the autosave: a typed grade,
// a grade button and the two keys that empty the cell.
enum class SheetEdit { Key, Button, Delete, Backspace };
} // namespace
Q_DECLARE_METATYPE(SheetEdit)

void TestMainWindow::autosaveAfterAnEdit_data() {
    // All rows change cell (4, 1). Each gives the line expected in the file: a grade, the "n" of
    // the button, or a line without text for a cell that was emptied.
    QTest::addColumn<SheetEdit>("edit");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("key 6") << SheetEdit::Key << QByteArray("4,1#6\r\n");
    QTest::newRow("grade button N") << SheetEdit::Button << QByteArray("4,1#n\r\n");
    QTest::newRow("Delete") << SheetEdit::Delete << QByteArray("4,1#\r\n");
    QTest::newRow("Backspace") << SheetEdit::Backspace << QByteArray("4,1#\r\n");
}

// A grade entered on the sheet tab reaches the file by itself, without a
// moment of writing, as SaveSheet writes it.
void TestMainWindow::autosaveAfterAnEdit() {
    QFETCH(SheetEdit, edit);
    QFETCH(QByteArray, line);
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w && w->startedUp());
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTimer* timer = autosaveTimer(w);
    QVERIFY(timer);
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), 2000);
    // The timer rests until something is edited. Opening the sheet and its first save do not count
    // as an edit.
    QVERIFY(!timer->isActive());
    CellGrid* grid = w->TabSheet1->StringGrid1;
    // Puts the current cell where the expected lines are, then brings the grid and the tab's
    // controls in line with it, since keys and buttons act on the current cell.
    w->sheet().setCurrent(4, 1);
    w->TabSheet1->syncGrid();
    w->TabSheet1->RefreshSheetState();
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    switch (edit) {
    case SheetEdit::Key: QTest::keyClick(grid, Qt::Key_6); break;
    case SheetEdit::Button: QTest::mouseClick(w->TabSheet1->SpeedButton[7], Qt::LeftButton); break;
    case SheetEdit::Delete: QTest::keyClick(grid, Qt::Key_Delete); break;
    case SheetEdit::Backspace: QTest::keyClick(grid, Qt::Key_Backspace); break;
    }
    // The edit starts the timer but writes nothing yet. The file is compared at once, before the
    // two seconds can have passed.
    QVERIFY(timer->isActive());
    QVERIFY(!readFile(path).contains(line));
    QCOMPARE(w->PageControl1->currentIndex(), 0);
    // The wait allows far more than the timer's 2 seconds, so a slow machine does not fail the
    // test; it ends as soon as the line appears.
    QTRY_VERIFY_WITH_TIMEOUT(readFile(path).contains(line), 20000);
    QCOMPARE(readFile(path), SheetFileBytes(w->sheet()));
    QVERIFY(!timer->isActive());
    QVERIFY(m_fake->messages.isEmpty());
    QCOMPARE(w->PageControl1->currentIndex(), 0);
}

// A value typed on the conference tab is written while the user stays there.
void TestMainWindow::autosaveOfTypedForm() {
    TForm1* w = startOnConferenceTab();
    QVERIFY(w);
    QTimer* timer = autosaveTimer(w);
    QVERIFY(timer && !timer->isActive());
    QWidget* f = w->TabSheet3->CompletingComboBoxKlasa;
    QVERIFY(focusField(f));
    typeInto(f, QStringLiteral("4d"));
    // Typing alone starts the timer: the field has not been left, and its exit checks have not
    // been brought on by a change of focus.
    QVERIFY(timer->isActive());
    const QByteArray wanted = "Klasa=4d\r\n";
    QVERIFY(!readFile(mrw()).contains(wanted));
    QTRY_VERIFY_WITH_TIMEOUT(readFile(mrw()).contains(wanted), 20000);
    QCOMPARE(w->PageControl1->currentIndex(), 2);
    // Saving must not disturb the typing, so the field still has the focus after the file was
    // written.
    QVERIFY(holdsFocus(f));
    QVERIFY(m_fake->messages.isEmpty());
}

// An autosave that cannot write warns as SaveSheet does: once for the same
// failure of the same content; the next one that can write does.
void TestMainWindow::failedAutosaveWarnsOnce() {
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w && w->startedUp());
    QTimer* timer = autosaveTimer(w);
    QVERIFY(timer);
    CellGrid* grid = w->TabSheet1->StringGrid1;
    w->sheet().setCurrent(4, 1);
    w->TabSheet1->syncGrid();
    {
        FileSizeLimit limit(100);
        QVERIFY(limit.active());
        // The save is left to the timer, with the limit in force. Once the timer has run out and
        // stopped, exactly one warning must have come up.
        QTest::keyClick(grid, Qt::Key_6);
        QVERIFY(timer->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 20000);
        QCOMPARE(m_fake->messages.size(), 1);
        QCOMPARE(m_fake->messages[0].icon, QMessageBox::Warning);
        QVERIFY(m_fake->messages[0].text.contains(path));
        // The same grade again: the same failure is not shown twice.
        QTest::keyClick(grid, Qt::Key_6);
        QVERIFY(timer->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 20000);
        QCOMPARE(m_fake->messages.size(), 1);
    }
    QCOMPARE(readFile(path), fixture("sheet_example.txt"));
    QCOMPARE(w->sheet().cell(4, 1), QStringLiteral(" 6"));
    // A different grade is typed after the limit was lifted. It is written without a further
    // message, and the file goes from the old contents straight to the new ones.
    QTest::keyClick(grid, Qt::Key_5);
    QTRY_VERIFY_WITH_TIMEOUT(readFile(path).contains("4,1#5\r\n"), 20000);
    QCOMPARE(m_fake->messages.size(), 1);
}

void TestMainWindow::noAutosaveWhileADialogIsOpen_data() {
    QTest::addColumn<bool>("failing");
    QTest::newRow("write possible") << false;
    QTest::newRow("write failing") << true;
}

// While a modal dialog is open the autosave waits: nothing is written and no
// warning comes up over the dialog; once it is closed the save follows.
void TestMainWindow::noAutosaveWhileADialogIsOpen() {
    QFETCH(bool, failing);
    const QString path = m_dir->filePath(QStringLiteral("3b.txt"));
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w && w->startedUp());
    QTimer* timer = autosaveTimer(w);
    QVERIFY(timer);
    CellGrid* grid = w->TabSheet1->StringGrid1;
    w->sheet().setCurrent(4, 1);
    w->TabSheet1->syncGrid();
    // The edit comes before the dialog, so the timer is already running when the dialog opens and
    // has to run out while it is up.
    QTest::keyClick(grid, Qt::Key_6);
    QVERIFY(timer->isActive());
    QDialog dialog(w);
    dialog.setModal(true);
    // Shown with show() and not exec(), so the dialog is modal to the program while the test
    // itself goes on.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(QApplication::activeModalWidget(), &dialog);
    // Kept by a pointer because the limit has to begin after the dialog is up and end before the
    // function does, and only one of the two rows uses it.
    std::unique_ptr<FileSizeLimit> limit;
    if (failing) {
        limit = std::make_unique<FileSizeLimit>(100);
        QVERIFY(limit->active());
    }
    QSignalSpy fired(timer, &QTimer::timeout);
    // Two timeouts are waited for: the first finds the dialog open and puts the save off, the
    // second shows that the timer was started again and not given up.
    QTRY_VERIFY_WITH_TIMEOUT(fired.count() >= 2, 20000);
    QVERIFY(timer->isActive()); // waiting for the dialog
    QCOMPARE(readFile(path), fixture("sheet_example.txt"));
    QVERIFY(m_fake->messages.isEmpty());
    // With the dialog gone, the next timeout does the save that was put off. It either writes the
    // grade or, under the limit, gives the one warning held back until now.
    dialog.close();
    if (failing) {
        QTRY_VERIFY_WITH_TIMEOUT(!m_fake->messages.isEmpty(), 20000);
        QCOMPARE(m_fake->messages.size(), 1);
        QVERIFY(m_fake->messages[0].text.contains(path));
        limit.reset();
        QCOMPARE(readFile(path), fixture("sheet_example.txt"));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(readFile(path).contains("4,1#6\r\n"), 20000);
        QVERIFY(m_fake->messages.isEmpty());
    }
}

#include "test_mainwindow.moc"
