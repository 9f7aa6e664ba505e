// The end nobody answers: SIGTERM, SIGHUP and SIGINT save what was typed and
// end the program without a box; what cannot be saved is kept in an
// emergency copy that start-up offers back. And the locks that no running
// process holds, which start-up takes over without a question.
#include "app/mainwindow.h"
#include "app/sessionend.h"
#include "common/appdirs.h"
#include "options/programoptions.h"
#include "common/clock.h"
#include "common/safekeeping.h"
#include "conference/conferenceform.h"
#include "fakeplatform.h"
#include "userfolders.h"
#include "sheet/sheetrecovery.h"
#include "sheet/sheetview.h"

#include "processsupport.h"
#include "testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QSessionManager>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <functional>
#include <memory>
#include <utility>
#include <sys/file.h>
#include <unistd.h>

// Lets an Outcome stand in a QTest data column: addColumn and QFETCH in the lockOutcome test go
// through Qt's meta-type system. The macro has to be at global scope, ahead of those uses.
Q_DECLARE_METATYPE(DocumentLock::Outcome)

namespace {

// The example sheet with the grade of its first student in the second subject.
QByteArray exampleWithGrade(char grade) {
    QByteArray s = fixture("sheet_example.txt");
    s.replace("4,1#4\r\n", QByteArray("4,1#") + grade + "\r\n");
    return s;
}

// What the program writes on standard error while it lives.
class StderrCapture {
public:
    StderrCapture() {
        m_file.open();
        // Anything still buffered belongs to the old target and must leave before the descriptor
        // is switched.
        std::fflush(stderr);
        m_saved = ::dup(2);
        ::dup2(m_file.handle(), 2);
    }
    ~StderrCapture() { restore(); }
    // Ends the capture as well as reading it: what is written to standard error afterwards goes to
    // the original target. The seek is needed because descriptor 2 shared the file's position,
    // which stands at the end of the text.
    QString text() {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    // Runs from text() and again from the destructor; the -1 in m_saved makes the second call do
    // nothing. The destructor's body runs before m_file is destroyed, so descriptor 2 is back in
    // place when the file closes.
    void restore() {
        if (m_saved < 0) return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

// A fake whose next question is met by a signal while it waits for the answer.
class SignalWhileAsking : public FakePlatform {
public:
    std::function<void()> whileAsking;
    QMessageBox::StandardButton messageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                           const QString& text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton) override {
        const QMessageBox::StandardButton answer =
            FakePlatform::messageBox(parent, icon, caption, text, buttons, defaultButton);
        // The callback is cleared before it is called, so a further question raised from inside it
        // does not start it again.
        if (whileAsking) std::exchange(whileAsking, nullptr)();
        return answer;
    }
};

// Three lines, each with its newline: process number, program, host name. For process 1234 that is
// "1234", "mirawen" and this machine's name.
QString lockContents(qint64 pid, const QString& app) {
    return QString::number(pid) + QLatin1Char('\n') + app + QLatin1Char('\n') + QSysInfo::machineHostName() +
           QLatin1Char('\n');
}

// A process number for a lock whose holder is gone. QProcess reports 0 when no program is running,
// and 999999 is used then.
qint64 deadPid() {
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ended.waitForFinished();
    return ended.processId() ? ended.processId() : 999999;
}

} // namespace

// Each test works in its own temporary folder, set up by init(). The usual course is: write the
// sheet, call start(), type with typeGrade(), end with endBy(), then look at the files, the lock
// and the questions the fake platform recorded. QVERIFY and QCOMPARE return from the test on
// failure, so whatever must be undone belongs in cleanup() or a scope guard.
class TestSessionEnd : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void signalSavesTypedGrade_data();
    void signalSavesTypedGrade();
    void failedSaveKeepsEmergencyCopy_data();
    void failedSaveKeepsEmergencyCopy();
    void changedSheetAsksNothingOnTheRealPlatform();
    void signalWhileStartUpAsks();
    void programEndsOnSignal_data();
    void programEndsOnSignal();
    void lockOutcome_data();
    void lockOutcome();
    void staleLockAtStartUpStillOffersRecovery_data();
    void staleLockAtStartUpStillOffersRecovery();
    void sharedSheetOffersRecoveryAndKeepsCopies_data();
    void sharedSheetOffersRecoveryAndKeepsCopies();

private:
    QString sheetPath() const { return m_dir->filePath(QStringLiteral("3b.txt")); }
    // Starts the window on the path, watching for the end as the program does.
    TForm1* start(const QString& path);
    // Types the grade 6 for the first student in the second subject.
    bool typeGrade(TForm1* w);
    // Raises the signal (0: the session manager's request to save) and waits
    // for the window to end.
    bool endBy(int signo);
    // A newer whole copy beside the sheet, as an interrupted save leaves it.
    QString putNewerCopy(const QByteArray& bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
    // Holds a SignalWhileAsking behind the base pointer; signalWhileStartUpAsks casts it back and
    // relies on init() having made that type.
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<TForm1> m_window;
    // Counts terminateRequested of the current window. start() makes a new one for each window, so
    // a second start within a test begins again from zero.
    std::unique_ptr<QSignalSpy> m_ended;
    QByteArray m_dataHome;
    std::unique_ptr<UserFolders> m_user;
};

// The temporary folder comes first because the user, lock and data folders are all paths inside
// it. The day is fixed so that results do not depend on when the tests run.
void TestSessionEnd::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_user = std::make_unique<UserFolders>(m_dir->filePath(QStringLiteral("user")));
    DocumentLock::setFolder(m_dir->filePath(QStringLiteral("locks")));
    Clock::setFixedToday(QDate(2026, 12, 22));
    m_fake = std::make_unique<SignalWhileAsking>();
    writeFile(OptionsFilePath(), "START_WyswietlOknoWprPrzedmUczniow=N\r\n");
    // The trash and the program's data folder inside the test's folder.
    m_dataHome = qgetenv("XDG_DATA_HOME");
    // Set after the old value is kept in m_dataHome, and in the environment rather than in Qt, so
    // that it moves the trash and AppDataLocation together.
    qputenv("XDG_DATA_HOME", m_dir->filePath(QStringLiteral("share")).toLocal8Bit());
}

// Runs after a failed test too. The window goes before the fake platform it may still ask, and the
// temporary folder goes after everything that has paths in it. Members a test has already reset
// are simply null here.
void TestSessionEnd::cleanup() {
    m_ended.reset();
    m_window.reset();
    m_fake.reset();
    // If the variable was unset before, an empty value is put back, which the XDG rules treat as
    // unset.
    qputenv("XDG_DATA_HOME", m_dataHome);
    m_user.reset();
    m_dir.reset();
    DocumentLock::setFolder(QString());
    Clock::setFixedToday(QDate());
}

// Returns the window once start-up is complete or the end was requested during it, and null if
// neither happens within 5 seconds. A non-null result is therefore no proof of a finished
// start-up, and callers that need one check startedUp() as well.
TForm1* TestSessionEnd::start(const QString& path) {
    m_window = std::make_unique<TForm1>();
    m_window->setStartupSheet(path);
    new SessionEndWatch(m_window.get());
    // Watch and spy are both in place before show(), since the end may come while start-up is
    // still running, as in signalWhileStartUpAsks.
    m_ended = std::make_unique<QSignalSpy>(m_window.get(), &TForm1::terminateRequested);
    m_window->show();
    if (!QTest::qWaitFor([&] { return m_window->startedUp() || !m_ended->isEmpty(); }, 5000)) return nullptr;
    return m_window.get();
}

// Goes through real mouse and key events, so the grid's own editing code is tested. False means
// the window did not become active or the grade did not reach the sheet.
bool TestSessionEnd::typeGrade(TForm1* w) {
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w)) return false;
    CellGrid* g = w->TabSheet1->StringGrid1;
    // The model counts rows from 0 and the sheet from 1: model index (0, 4) is the sheet's cell(4,
    // 1), column first.
    const QModelIndex cell = g->model()->index(0, 4); // column 4 of the first student (row 1)
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(cell).center());
    QTest::keyClick(g, Qt::Key_6);
    // A typed grade is stored with a leading space, hence the exact " 6"; tests that read a grade
    // back from a file compare trimmedCell instead.
    return w->sheet().cell(4, 1) == QStringLiteral(" 6");
}

// The signal goes to the test process itself, so the window from start() must exist with its
// watch: the default action of these signals would end the whole test run. True means
// terminateRequested arrived within 10 seconds.
bool TestSessionEnd::endBy(int signo) {
    if (signo) {
        ::kill(::getpid(), signo);
    } else {
        // The session manager asks the program to save: the desktop session ends.
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        // Qt's session manager is looked up among the application object's children; without one
        // the request cannot be made and the result is false.
        QSessionManager* manager = app ? app->findChild<QSessionManager*>() : nullptr;
        if (!manager) return false;
        emit app->commitDataRequest(*manager);
    }
    return QTest::qWaitFor([&] { return !m_ended->isEmpty(); }, 10000);
}

// The copy is the sheet's full name with a dot and six characters added, 3b.txt.Ab3dE9. Callers
// write the sheet first, because setOld() then works on it to leave the copy the newer of the two.
QString TestSessionEnd::putNewerCopy(const QByteArray& bytes) {
    const QString copy = sheetPath() + QStringLiteral(".Ab3dE9");
    writeFile(copy, bytes);
    setOld(sheetPath());
    return copy;
}

// ---- The signals ----------------------------------------------------------------

void TestSessionEnd::signalSavesTypedGrade_data() {
    QTest::addColumn<int>("signo");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("the desktop session ends") << 0;
}

// The grade is typed but not saved, so the file can change from 4 to 6 through the end alone. That
// holds for the signals and for the session manager's request, row value 0.
void TestSessionEnd::signalSavesTypedGrade() {
    QFETCH(int, signo);
    writeFile(sheetPath(), fixture("sheet_example.txt"));
    TForm1* w = start(sheetPath());
    QVERIFY(w && w->startedUp());
    QVERIFY(typeGrade(w));
    QCOMPARE(readFile(sheetPath()), fixture("sheet_example.txt")); // typed, not yet saved
    QVERIFY(endBy(signo));
    QCOMPARE(readFile(sheetPath()), exampleWithGrade('6'));
    // SaveAll ran: the class's form is written too.
    ConferenceForm form;
    QVERIFY(LoadConferenceForm(form, w->ConferencePath()).ok);
    QVERIFY(m_fake->messages.isEmpty());
    QVERIFY(!w->isVisible());
    QVERIFY(SaveLeftovers(sheetPath()).isEmpty());
    // The lock is released.
    QVERIFY(!QFile::exists(DocumentLock::lockFilePath(sheetPath())));
    DocumentLock next;
    QCOMPARE(next.acquire(sheetPath()), DocumentLock::Outcome::Taken);
    // Counted last, after all the other checks: one signal gives one request to end.
    QCOMPARE(m_ended->count(), 1);
}

void TestSessionEnd::failedSaveKeepsEmergencyCopy_data() {
    QTest::addColumn<QString>("why");
    QTest::newRow("a folder where the sheet was") << QStringLiteral("folder");
    QTest::newRow("the sheet changed by another program") << QStringLiteral("changed");
    QTest::newRow("the sheet's folder gone") << QStringLiteral("folder gone");
}

// Three ways to make the save fail after the grade is typed. In each the grade must survive in a
// single copy, and standard error must name both the sheet and that copy. Where the folder still
// exists, a second start then brings the grade back.
void TestSessionEnd::failedSaveKeepsEmergencyCopy() {
    QFETCH(QString, why);
    const bool folderGone = why == QLatin1String("folder gone");
    // The sheet gets a folder of its own, so that it can be renamed away without touching the
    // test's other files.
    const QString classDir = m_dir->filePath(QStringLiteral("klasa"));
    QVERIFY(QDir().mkdir(classDir));
    const QString path = classDir + QStringLiteral("/3b.txt");
    writeFile(path, fixture("sheet_example.txt"));
    TForm1* w = start(path);
    QVERIFY(w && w->startedUp());
    QVERIFY(typeGrade(w));
    // The other program's change is to a name, not to the grade. The two versions can thus be told
    // apart: theirs has Ewelina and grade 4, the window's has Ewa and grade 6.
    QByteArray theirs = fixture("sheet_example.txt");
    theirs.replace("1,2#Nowak Ewa\r\n", "1,2#Nowak Ewelina\r\n");
    if (why == QLatin1String("folder")) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
    } else if (why == QLatin1String("changed")) {
        writeFile(path, theirs);
    } else {
        QVERIFY(QDir().rename(classDir, m_dir->filePath(QStringLiteral("klasa-stara"))));
        // A plain file now takes the folder's name, so the folder cannot simply be created again
        // for the save.
        writeFile(classDir, "nie folder\r\n");
    }
    StderrCapture err;
    QVERIFY(endBy(SIGTERM));
    const QString told = err.text();
    QVERIFY(m_fake->messages.isEmpty()); // the question of the changed file is not asked either
    QVERIFY2(told.contains(path), qPrintable(told));
    // With the sheet's folder gone the copy is expected in the program's data folder, which init()
    // moved below the test's own; otherwise it lies beside the sheet.
    const QString copyFolder =
        folderGone ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : classDir;
    const QStringList copies = SaveLeftovers(copyFolder + QStringLiteral("/3b.txt"));
    QCOMPARE(copies.size(), 1);
    QVERIFY2(told.contains(copies.first()), qPrintable(told));
    QCOMPARE(readFile(copies.first()), exampleWithGrade('6'));
    if (why == QLatin1String("changed")) QCOMPARE(readFile(path), theirs); // left as the other program wrote it
    QVERIFY(!QFile::exists(DocumentLock::lockFilePath(path)));
    if (folderGone) return;

    // The next start offers the copy back.
    m_ended.reset();
    m_window.reset();
    if (why == QLatin1String("folder")) {
        // The obstacle is removed and the old sheet put back, since the copy is offered for a
        // sheet that can be opened.
        QVERIFY(QDir().rmdir(path));
        writeFile(path, fixture("sheet_example.txt"));
    }
    // Makes the sheet older than the emergency copy, as the offer is for a newer copy.
    setOld(path);
    // Queued before start(), because the question is asked inside it.
    m_fake->answers.enqueue(QMessageBox::Yes);
    w = start(path);
    QVERIFY(w && w->startedUp());
    QCOMPARE(m_fake->messages.size(), 1);
    QVERIFY(m_fake->messages[0].text.contains(copies.first()));
    QCOMPARE(w->sheet().trimmedCell(4, 1), QStringLiteral("6"));
    // Accepting also writes the sheet. In the "changed" case Ewelina and grade 4 are replaced by
    // the copy's Ewa and grade 6.
    QCOMPARE(readFile(path), exampleWithGrade('6'));
}

void TestSessionEnd::changedSheetAsksNothingOnTheRealPlatform() {
    // The real message boxes: any that opens is noted and closed, so that a
    // box on the way out fails the test instead of hanging it.
    m_fake.reset();
    QStringList boxes;
    QTimer closer;
    // A message box runs its own event loop, in which this timer still fires; reject() then lets
    // the box return. The closer is declared after the list it fills and so is destroyed before
    // it.
    connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(top);
            if (!dialog || !dialog->isVisible()) continue;
            const auto* box = qobject_cast<QMessageBox*>(dialog);
            boxes << (box ? box->text() : dialog->objectName());
            dialog->reject();
        }
    });
    closer.start(20);
    writeFile(sheetPath(), fixture("sheet_example.txt"));
    TForm1* w = start(sheetPath());
    QVERIFY(w && w->startedUp());
    // Start-up must be free of boxes too, so that one found later can be put down to the end.
    QVERIFY(boxes.isEmpty());
    QVERIFY(typeGrade(w));
    QByteArray theirs = fixture("sheet_example.txt");
    theirs.replace("1,2#Nowak Ewa\r\n", "1,2#Nowak Ewelina\r\n");
    writeFile(sheetPath(), theirs);
    StderrCapture err;
    QVERIFY(endBy(SIGTERM));
    const QString told = err.text();
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QStringLiteral("\n---\n"))));
    QCOMPARE(readFile(sheetPath()), theirs);
    const QStringList copies = SaveLeftovers(sheetPath());
    QCOMPARE(copies.size(), 1);
    QCOMPARE(readFile(copies.first()), exampleWithGrade('6'));
    QVERIFY(told.contains(copies.first()));
}

void TestSessionEnd::signalWhileStartUpAsks() {
    // The recovery question is open when the signal comes: nothing is decided,
    // so the copy stays where it is and nothing is written.
    writeFile(sheetPath(), fixture("sheet_example.txt"));
    const QString copy = putNewerCopy(exampleWithGrade('6'));
    // Compared again at the end, to show that the sheet was not rewritten even with the same
    // contents.
    const FileState before = stateOf(sheetPath());
    // Tak, the answer that would act, comes after the end and is not acted on.
    m_fake->answers.enqueue(QMessageBox::Yes);
    // Runs inside start(), while the recovery question waits. It raises the signal and keeps
    // events going until the end is requested; after that the queued Yes is handed to start-up.
    static_cast<SignalWhileAsking*>(m_fake.get())->whileAsking = [this] {
        ::kill(::getpid(), SIGTERM);
        (void)QTest::qWaitFor([&] { return !m_ended->isEmpty(); }, 10000);
    };
    TForm1* w = start(sheetPath());
    // startedUp() is not asked for here: start() returns because the end came first.
    QVERIFY(w);
    QVERIFY(!m_ended->isEmpty());
    QCOMPARE(m_fake->messages.size(), 1);
    QVERIFY(m_fake->messages[0].text.contains(copy));
    QVERIFY(QFile::exists(copy));
    QCOMPARE(readFile(copy), exampleWithGrade('6'));
    // Discarded copies would go to the trash below XDG_DATA_HOME; with no such folder, nothing was
    // thrown away.
    QVERIFY(!QDir(m_dir->filePath(QStringLiteral("share/Trash/files"))).exists());
    QCOMPARE(stateOf(sheetPath()), before);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("3b.mrw"))));
    QVERIFY(!QFile::exists(DocumentLock::lockFilePath(sheetPath())));
}

void TestSessionEnd::programEndsOnSignal_data() {
    QTest::addColumn<int>("signo");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
}

// Runs the built program as a separate process, so its own main function and exit code are tested,
// not just the window class.
void TestSessionEnd::programEndsOnSignal() {
    QFETCH(int, signo);
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/mirawen");
    QVERIFY(QFile::exists(program));
    // Start-up rewrites the header it reads; the rewritten file shows that the
    // program is working.
    QByteArray unsaved = fixture("sheet_example.txt");
    unsaved.replace("1,0#Nazwisko i imi\xEA\r\n", "1,0#Uczniowie\r\n");
    // Guards the wait below: if the replacement changed nothing, the file would match the fixture
    // at once and the signal could be sent before the program was ready.
    QVERIFY(unsaved != fixture("sheet_example.txt"));
    writeFile(sheetPath(), unsaved);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The program puts its locks below this folder, in mirawen-locks; the setFolder call further
    // down points the test at the same place, so that both compute the same lock path.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir->filePath(QStringLiteral("share")));
    p.setProcessEnvironment(env);
    p.start(program, {sheetPath()});
    QVERIFY(p.waitForStarted());
    // A failed check returns from the test at once; the guard then kills the program and waits for
    // it, so it does not outlive the test's folder.
    const auto stop = qScopeGuard([&] {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
    });
    DocumentLock::setFolder(m_dir->filePath(QStringLiteral("mirawen-locks")));
    const QString lockFile = DocumentLock::lockFilePath(sheetPath());
    QVERIFY(QTest::qWaitFor([&] { return readFile(sheetPath()) == fixture("sheet_example.txt"); }, 20000));
    QVERIFY(QFile::exists(lockFile));
    ::kill(pid_t(p.processId()), signo);
    QVERIFY(p.waitForFinished(20000));
    // NormalExit shows that the signal was handled: a process killed by its default action would
    // be reported as CrashExit.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(readFile(sheetPath()), fixture("sheet_example.txt"));
    ConferenceForm form;
    QVERIFY(LoadConferenceForm(form, m_dir->filePath(QStringLiteral("3b.mrw"))).ok);
    QVERIFY(SaveLeftovers(sheetPath()).isEmpty());
    QVERIFY(!QFile::exists(lockFile));
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("Mirawen:")), false);
}

// ---- The locks ------------------------------------------------------------------

void TestSessionEnd::lockOutcome_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<DocumentLock::Outcome>("outcome");
    QTest::newRow("empty") << QStringLiteral("empty") << DocumentLock::Outcome::Taken;
    QTest::newRow("other text") << QStringLiteral("text") << DocumentLock::Outcome::Taken;
    QTest::newRow("of a process that has ended") << QStringLiteral("dead") << DocumentLock::Outcome::Taken;
    QTest::newRow("held by another window") << QStringLiteral("held") << DocumentLock::Outcome::HeldElsewhere;
    QTest::newRow("empty, its holder still writing it") << QStringLiteral("being written")
                                                        << DocumentLock::Outcome::HeldElsewhere;
    QTest::newRow("of this running program") << QStringLiteral("running") << DocumentLock::Outcome::HeldElsewhere;
    QTest::newRow("a folder in its place") << QStringLiteral("folder") << DocumentLock::Outcome::Unavailable;
}

// Puts the lock file into one state, then asks for the lock and compares the outcome. Contents
// alone decide some rows, such as an ended or a running process; in "being written" the file is
// empty and the system lock on it decides.
void TestSessionEnd::lockOutcome() {
    QFETCH(QString, state);
    QFETCH(DocumentLock::Outcome, outcome);
    const QString path = sheetPath();
    writeFile(path, fixture("sheet_example.txt"));
    QDir().mkpath(DocumentLock::folder());
    const QString file = DocumentLock::lockFilePath(path);
    DocumentLock other;
    // Stays -1 except in the "being written" row. Closing the descriptor also drops its flock, so
    // the guard may run only once acquire() has been tried.
    int writing = -1;
    const auto closeWriting = qScopeGuard([&] {
        if (writing >= 0) ::close(writing);
    });
    if (state == QLatin1String("empty")) {
        writeFile(file, QByteArray());
    } else if (state == QLatin1String("text")) {
        writeFile(file, "\x01\x02 zepsuty\n");
    } else if (state == QLatin1String("dead")) {
        writeFile(file, lockContents(deadPid(), QStringLiteral("mirawen")).toUtf8());
    } else if (state == QLatin1String("held")) {
        QCOMPARE(other.acquire(path), DocumentLock::Outcome::Taken);
    } else if (state == QLatin1String("being written")) {
        // Created and locked, not yet filled: the moment a kill leaves an empty file.
        writing = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        QVERIFY(writing >= 0);
        // flock belongs to the opened file, not to the process, so a second open of the same file
        // from this very process is refused as another program's would be.
        QCOMPARE(::flock(writing, LOCK_EX | LOCK_NB), 0);
    } else if (state == QLatin1String("running")) {
        // No system lock is held here: the file merely names a process that is alive, this one,
        // and that must be enough to refuse.
        writeFile(file, lockContents(QCoreApplication::applicationPid(), QCoreApplication::applicationFilePath()).toUtf8());
    } else {
        QVERIFY(QDir().mkdir(file));
    }
    DocumentLock lock;
    QCOMPARE(lock.acquire(path), outcome);
    QCOMPARE(lock.held(), outcome == DocumentLock::Outcome::Taken);
    if (outcome == DocumentLock::Outcome::Taken) {
        // Taking over a stale lock replaces its contents: the first line is now this process's
        // number.
        QVERIFY(readFile(file).startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
        // A second lock object is refused even within the same process, which is how two windows
        // of one program are kept apart.
        DocumentLock after;
        QCOMPARE(after.acquire(path), DocumentLock::Outcome::HeldElsewhere);
    } else if (state != QLatin1String("folder")) {
        QVERIFY(QFile::exists(file)); // the holder's lock stays
    }
}

void TestSessionEnd::staleLockAtStartUpStillOffersRecovery_data() {
    QTest::addColumn<QByteArray>("lock");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("other text") << QByteArray("zepsuty");
    QTest::newRow("of a process that has ended") << lockContents(deadPid(), QStringLiteral("mirawen")).toUtf8();
}

// A lock left by a crash and a newer copy often occur together. The lock must be taken over
// silently, leaving a single question, and the recovery must work as it does without a lock.
void TestSessionEnd::staleLockAtStartUpStillOffersRecovery() {
    QFETCH(QByteArray, lock);
    writeFile(sheetPath(), fixture("sheet_example.txt"));
    const QString copy = putNewerCopy(exampleWithGrade('6'));
    QDir().mkpath(DocumentLock::folder());
    writeFile(DocumentLock::lockFilePath(sheetPath()), lock);
    m_fake->answers.enqueue(QMessageBox::Yes);
    TForm1* w = start(sheetPath());
    QVERIFY(w && w->startedUp());
    // No question of another window: only the recovery offer.
    QCOMPARE(m_fake->messages.size(), 1);
    QVERIFY(m_fake->messages[0].text.contains(copy));
    QVERIFY(!m_fake->messages[0].text.contains(QStringLiteral("w innym oknie")));
    QCOMPARE(w->sheet().trimmedCell(4, 1), QStringLiteral("6"));
    QCOMPARE(readFile(sheetPath()), exampleWithGrade('6'));
    // The window holds the lock it took over for as long as it is open, so a newcomer is refused.
    DocumentLock other;
    QCOMPARE(other.acquire(sheetPath()), DocumentLock::Outcome::HeldElsewhere);
}

void TestSessionEnd::sharedSheetOffersRecoveryAndKeepsCopies_data() {
    QTest::addColumn<QMessageBox::StandardButton>("recover");
    QTest::newRow("recovered") << QMessageBox::Yes;
    QTest::newRow("declined") << QMessageBox::No;
}

// The two answers are used in order: Yes to opening a sheet held elsewhere, then the row's answer
// to the recovery. Yes gives grade 6, No leaves the sheet's own 4.
void TestSessionEnd::sharedSheetOffersRecoveryAndKeepsCopies() {
    QFETCH(QMessageBox::StandardButton, recover);
    writeFile(sheetPath(), fixture("sheet_example.txt"));
    const QString copy = putNewerCopy(exampleWithGrade('6'));
    // A leftover of the conference form, named like the sheet's copy, to check that clearing up
    // does not reach the form's files either.
    const QString formCopy = m_dir->filePath(QStringLiteral("3b.mrw.Qw3rT9"));
    writeFile(formCopy, fixture("conference_full.mrw"));
    DocumentLock other; // the sheet is open in another window, which may be saving
    QCOMPARE(other.acquire(sheetPath()), DocumentLock::Outcome::Taken);
    m_fake->answers.enqueue(QMessageBox::Yes); // open it all the same
    m_fake->answers.enqueue(recover);
    TForm1* w = start(sheetPath());
    QVERIFY(w && w->startedUp());
    QCOMPARE(m_fake->messages.size(), 2);
    QVERIFY(m_fake->messages[0].text.contains(QStringLiteral("jest już otwarte w innym oknie")));
    QVERIFY(m_fake->messages[1].text.contains(copy));
    QVERIFY(m_fake->messages[1].text.contains(QStringLiteral("(Nie: kopia pozostanie na miejscu.)")));
    QCOMPARE(w->sheet().trimmedCell(4, 1), recover == QMessageBox::Yes ? QStringLiteral("6") : QStringLiteral("4"));
    // The other window's copies are not discarded.
    QCOMPARE(readFile(copy), exampleWithGrade('6'));
    QVERIFY(QFile::exists(formCopy));
}

// Widgets need a full QApplication, which this main function creates. The moc file is included
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestSessionEnd)
#include "test_sessionend.moc"
