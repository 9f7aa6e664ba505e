// The locks that no running process holds, which start-up takes over
// without a question, and the copies of interrupted saves it offers back.
#include "app/mainwindow.h"
#include "common/appdirs.h"
#include "common/clock.h"
#include "common/safekeeping.h"
#include "conference/conferenceform.h"
#include "fakeplatform.h"
#include "sheet/sheetrecovery.h"
#include "sheet/sheetview.h"

#include "processsupport.h"
#include "testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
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
        std::fflush(stderr);
        m_saved = ::dup(2);
        ::dup2(m_file.handle(), 2);
    }
    ~StderrCapture() { restore(); }
    QString text() {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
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
        if (whileAsking) std::exchange(whileAsking, nullptr)();
        return answer;
    }
};

QString lockContents(qint64 pid, const QString& app) {
    return QString::number(pid) + QLatin1Char('\n') + app + QLatin1Char('\n') + QSysInfo::machineHostName() +
           QLatin1Char('\n');
}

qint64 deadPid() {
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ended.waitForFinished();
    return ended.processId() ? ended.processId() : 999999;
}

} // namespace

class TestSessionEnd : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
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
    // Raises the signal and waits for the window to end.
    bool endBy(int signo);
    // A newer whole copy beside the sheet, as an interrupted save leaves it.
    QString putNewerCopy(const QByteArray& bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<TForm1> m_window;
    std::unique_ptr<QSignalSpy> m_ended;
    QByteArray m_dataHome;
};

void TestSessionEnd::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    SetProgramDirPath(m_dir->path());
    DocumentLock::setFolder(m_dir->filePath(QStringLiteral("locks")));
    Clock::setFixedToday(QDate(2026, 12, 22));
    m_fake = std::make_unique<SignalWhileAsking>();
    writeFile(m_dir->filePath(QStringLiteral("mrw.ini")), "START_WyswietlOknoWprPrzedmUczniow=N\r\n");
    // The trash and the program's data folder inside the test's folder.
    m_dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", m_dir->filePath(QStringLiteral("share")).toLocal8Bit());
}

void TestSessionEnd::cleanup() {
    m_ended.reset();
    m_window.reset();
    m_fake.reset();
    qputenv("XDG_DATA_HOME", m_dataHome);
    m_dir.reset();
    SetProgramDirPath(QString());
    DocumentLock::setFolder(QString());
    Clock::setFixedToday(QDate());
}

TForm1* TestSessionEnd::start(const QString& path) {
    m_window = std::make_unique<TForm1>();
    m_window->setStartupSheet(path);
    m_ended = std::make_unique<QSignalSpy>(m_window.get(), &TForm1::terminateRequested);
    m_window->show();
    if (!QTest::qWaitFor([&] { return m_window->startedUp() || !m_ended->isEmpty(); }, 5000)) return nullptr;
    return m_window.get();
}

bool TestSessionEnd::typeGrade(TForm1* w) {
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w)) return false;
    CellGrid* g = w->TabSheet1->StringGrid1;
    const QModelIndex cell = g->model()->index(0, 4); // column 4 of the first student (row 1)
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(cell).center());
    QTest::keyClick(g, Qt::Key_6);
    return w->sheet().cell(4, 1) == QStringLiteral(" 6");
}

bool TestSessionEnd::endBy(int signo) {
    ::kill(::getpid(), signo);
    return QTest::qWaitFor([&] { return !m_ended->isEmpty(); }, 10000);
}

QString TestSessionEnd::putNewerCopy(const QByteArray& bytes) {
    const QString copy = sheetPath() + QStringLiteral(".Ab3dE9");
    writeFile(copy, bytes);
    setOld(sheetPath());
    return copy;
}

// ---- The signals ----------------------------------------------------------------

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

void TestSessionEnd::lockOutcome() {
    QFETCH(QString, state);
    QFETCH(DocumentLock::Outcome, outcome);
    const QString path = sheetPath();
    writeFile(path, fixture("sheet_example.txt"));
    QDir().mkpath(DocumentLock::folder());
    const QString file = DocumentLock::lockFilePath(path);
    DocumentLock other;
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
        QCOMPARE(::flock(writing, LOCK_EX | LOCK_NB), 0);
    } else if (state == QLatin1String("running")) {
        writeFile(file, lockContents(QCoreApplication::applicationPid(), QCoreApplication::applicationFilePath()).toUtf8());
    } else {
        QVERIFY(QDir().mkdir(file));
    }
    DocumentLock lock;
    QCOMPARE(lock.acquire(path), outcome);
    QCOMPARE(lock.held(), outcome == DocumentLock::Outcome::Taken);
    if (outcome == DocumentLock::Outcome::Taken) {
        QVERIFY(readFile(file).startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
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
    DocumentLock other;
    QCOMPARE(other.acquire(sheetPath()), DocumentLock::Outcome::HeldElsewhere);
}

void TestSessionEnd::sharedSheetOffersRecoveryAndKeepsCopies_data() {
    QTest::addColumn<QMessageBox::StandardButton>("recover");
    QTest::newRow("recovered") << QMessageBox::Yes;
    QTest::newRow("declined") << QMessageBox::No;
}

void TestSessionEnd::sharedSheetOffersRecoveryAndKeepsCopies() {
    QFETCH(QMessageBox::StandardButton, recover);
    writeFile(sheetPath(), fixture("sheet_example.txt"));
    const QString copy = putNewerCopy(exampleWithGrade('6'));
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

QTEST_MAIN(TestSessionEnd)
#include "test_sessionend.moc"
