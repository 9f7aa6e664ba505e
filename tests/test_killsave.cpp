// A save killed at any moment leaves each file whole: the version before the
// save or the version after it, never torn, empty or missing; and the next
// start-up's clean-up leaves no temporary copy beside it.
//
// The saving runs in a child process: this test binary started again with
// --save-loop <folder>, before any QCoreApplication, rewriting a large sheet,
// mrw.ini and the class's conference form in turn, alternating two versions
// of each, until the test kills it with SIGKILL at a random moment.
#include "common/files.h"
#include "common/safekeeping.h"
#include "conference/conferenceform.h"
#include "options/programoptions.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetfile.h"
#include "sheet/sheetrecovery.h"

#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <limits>

namespace {

const char kChildMode[] = "--save-loop";
const QString kSheetName = QStringLiteral("2010-2011_3b.txt");
const QString kOptionsName = QStringLiteral("mrw.ini");
const QString kConferenceName = QStringLiteral("2010-2011_3b.mrw");

// Version 0 and 1 of every file differ in size as well as in content, so a
// file cut at the length of the other version is still seen as torn.
CellTable largeSheet(int version) {
    const int students = 400 + version * 7;
    const int subjects = 30 + version;
    CellTable t;
    t.ResetTable(3 + subjects + 1, SheetLayout::RowHeight);
    t.setCell(0, 0, QStringLiteral("Nr"));
    t.setCell(1, 0, QStringLiteral("Nazwisko i imię"));
    t.setCell(2, 0, QStringLiteral("Zachowanie"));
    for (int s = 0; s < subjects; ++s)
        t.setCell(3 + s, 0, SubjectHeader(QStringLiteral("Przedmiot %1").arg(s + 1)));
    t.setRowCount(students + 2);
    for (int r = 1; r <= students; ++r) {
        t.setCell(0, r, QString::number(r));
        t.setCell(1, r, QStringLiteral("Żółkiewska-Nowak Łucja %1").arg(r));
        t.setCell(2, r, BehaviourWord(1 + (r + version) % 6));
        for (int s = 0; s < subjects; ++s) t.setCell(3 + s, r, QString::number(1 + (r * 7 + s + version) % 6));
    }
    return t;
}

ProgramOptions optionsVersion(int version) {
    ProgramOptions o;
    for (int i = 0; i < 40 + version * 3; ++i) {
        o.SLO_Imie.append(QStringLiteral("Imię %1").arg(i, 3, 10, QLatin1Char('0')));
        o.SLO_UwagaOdUczacego.append(QStringLiteral("Uwaga nauczyciela numer %1, wersja %2").arg(i).arg(version));
    }
    o.DRUK_Miejscowosc = version ? QStringLiteral("Kraków") : QStringLiteral("Gdańsk");
    o.START_SzerKol = version ? QStringLiteral("350") : QStringLiteral("299");
    return o;
}

ConferenceForm conferenceVersion(int version) {
    ComputedKeys keys;
    for (int i = 0; i < 12 + version; ++i) keys.failingSubjects.append(QStringLiteral("Przedmiot %1").arg(i + 1));
    for (int i = 0; i < 20 + version * 3; ++i) keys.exemplary.append(QStringLiteral("Żółkiewska-Nowak Łucja %1").arg(i));
    ConferenceForm f;
    AttachComputedKeys(f, keys);
    f.CompletingComboBoxKlasa = version ? QStringLiteral("3b") : QStringLiteral("3a");
    f.CompletingComboBoxWychowawca = QStringLiteral("Józef Żółć");
    f.MaskEditDataStanKlasy1 = QStringLiteral("01-09-2010");
    f.meSredniaFrekwencja = version ? QStringLiteral("95,50") : QStringLiteral("91,25");
    CellTable& remarks = f.StringGridUzasadnienieOcenyNiedostatecznej;
    for (int r = 1; r < remarks.RowCount() - 1; ++r) {
        remarks.setCell(FormColumn::Teacher, r, QStringLiteral("Anna Kowalska"));
        remarks.setCell(FormColumn::Remarks, r, QStringLiteral("brak zadań domowych, wersja %1").arg(version));
    }
    CellTable& exemplary = f.sbUczenZachowanieWzorowe;
    for (int r = 1; r < exemplary.RowCount() - 1; ++r)
        exemplary.setCell(FormColumn::Justification, r, QStringLiteral("pomoc koleżeńska, wolontariat %1").arg(version));
    return f;
}

// The child: saves until it is killed. A failed save ends it with code 2.
int saveLoop(const QString& dir) {
    const QString sheetPath = dir + QLatin1Char('/') + kSheetName;
    const QString optionsPath = dir + QLatin1Char('/') + kOptionsName;
    const QString conferencePath = dir + QLatin1Char('/') + kConferenceName;
    const CellTable sheets[2] = {largeSheet(0), largeSheet(1)};
    const ProgramOptions options[2] = {optionsVersion(0), optionsVersion(1)};
    const ConferenceForm conference[2] = {conferenceVersion(0), conferenceVersion(1)};
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    // The files start at version 0 (the test puts them there), so version 1 first.
    for (int v = 1;; v ^= 1) {
        for (const FileResult& r : {SaveCells(sheets[v], sheetPath), SaveOptions(options[v], optionsPath),
                                    SaveConferenceForm(conference[v], conferencePath)}) {
            if (!r.ok) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(r.path), qPrintable(r.error));
                return 2;
            }
        }
    }
}

} // namespace

class TestKillSave : public QObject {
    Q_OBJECT
private slots:
    void killedSavesLeaveOldOrNewFiles();
    void startUpCleansCopiesOfInterruptedSaves_data();
    void startUpCleansCopiesOfInterruptedSaves();
    void markedFileRewrittenWithoutWriteRight_data();
    void markedFileRewrittenWithoutWriteRight();
};

void TestKillSave::killedSavesLeaveOldOrNewFiles() {
    constexpr int kKills = 300;
    constexpr quint32 kSeed = 20240613;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The trash that the clean-up moves copies into, on the files' own disk.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("share")).toLocal8Bit());
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", dataHome); });

    const QString names[3] = {kSheetName, kOptionsName, kConferenceName};
    const bool readOnly[3] = {false, true, true};
    // How start-up tells the copies an interrupted save of each file leaves.
    bool (*const copyOf[3])(const QByteArray&) = {&IsSheetFileStart, &IsOptionsFileStart, &IsConferenceFileStart};
    const CellTable sheets[2] = {largeSheet(0), largeSheet(1)};
    const ProgramOptions options[2] = {optionsVersion(0), optionsVersion(1)};
    const ConferenceForm forms[2] = {conferenceVersion(0), conferenceVersion(1)};
    QByteArray versions[3][2];
    for (int v = 0; v < 2; ++v) {
        versions[0][v] = SheetFileBytes(sheets[v]);
        versions[1][v] = OptionsFileBytes(options[v]);
        versions[2][v] = ConferenceFileBytes(forms[v]);
    }
    for (int f = 0; f < 3; ++f) QVERIFY(versions[f][0].size() != versions[f][1].size());

    // Version 0 in place, as the program leaves the files; and the time of one
    // save of all three (the quickest of three), which sets the range of the kill moments.
    qint64 cycleUs = std::numeric_limits<qint64>::max();
    for (const int v : {1, 0, 0}) {
        QElapsedTimer cycle;
        cycle.start();
        QVERIFY(SaveCells(sheets[v], dir.filePath(kSheetName)).ok);
        QVERIFY(SaveOptions(options[v], dir.filePath(kOptionsName)).ok);
        QVERIFY(SaveConferenceForm(forms[v], dir.filePath(kConferenceName)).ok);
        cycleUs = std::min(cycleUs, cycle.nsecsElapsed() / 1000);
    }
    cycleUs = std::clamp<qint64>(cycleUs, 200, 10000);

    QRandomGenerator rng(kSeed);
    int seen[3][2] = {};
    int marksLost[3] = {};
    int copiesCleaned[3] = {};
    QElapsedTimer total;
    total.start();
    for (int k = 0; k < kKills; ++k) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildMode), dir.path()});
        QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));
        QVERIFY2(child.waitForReadyRead(10000), "the saving child did not start its loop");
        // Anywhere within four saves of all three files.
        QThread::usleep(rng.bounded(quint32(4 * cycleUs)));
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        QVERIFY2(child.exitStatus() == QProcess::CrashExit,
                 qPrintable(QStringLiteral("the child ended by itself: ") + QString::fromUtf8(child.readAllStandardError())));

        for (int f = 0; f < 3; ++f) {
            const QString path = dir.filePath(names[f]);
            QVERIFY2(QFileInfo::exists(path), qPrintable(QStringLiteral("kill %1: %2 is missing").arg(k).arg(names[f])));
            const QByteArray bytes = readFile(path);
            const int v = bytes == versions[f][0] ? 0 : bytes == versions[f][1] ? 1 : -1;
            QVERIFY2(v >= 0, qPrintable(QStringLiteral("kill %1: %2 is torn (%3 bytes; the versions have %4 and %5)")
                                            .arg(k)
                                            .arg(names[f])
                                            .arg(bytes.size())
                                            .arg(versions[f][0].size())
                                            .arg(versions[f][1].size())));
            ++seen[f][v];
            if (readOnly[f] && !IsReadOnly(path)) ++marksLost[f];

            // The next start-up's clean-up of what the killed save left.
            const QStringList copies = SaveLeftovers(path);
            copiesCleaned[f] += int(copies.size());
            DiscardLeftovers(copies, copyOf[f]);
            const QStringList left = SaveLeftovers(path);
            QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("kill %1: copies left after the clean-up: %2")
                                                    .arg(k)
                                                    .arg(left.join(QStringLiteral(", ")))));
        }
    }
    const qint64 elapsed = total.elapsed();

    qInfo("%d kills (seed %u) in %lld ms, kill moments up to %lld us after the child's start", kKills, kSeed,
          static_cast<long long>(elapsed), static_cast<long long>(4 * cycleUs));
    for (int f = 0; f < 3; ++f)
        qInfo("%s: %d x version 0, %d x version 1, %d x left without its read-only mark, %d temporary copies cleaned",
              qPrintable(names[f]), seen[f][0], seen[f][1], marksLost[f], copiesCleaned[f]);

    // Kills that all fell before the first save or after the last would prove nothing.
    for (int f = 0; f < 3; ++f)
        QVERIFY2(seen[f][0] > 0 && seen[f][1] > 0, qPrintable(names[f] + QStringLiteral(" was not caught in both versions")));
    // A file the program marks read-only keeps the mark whenever the save is killed.
    for (int f = 0; f < 3; ++f)
        QVERIFY2(marksLost[f] == 0, qPrintable(QStringLiteral("%1 lost its read-only mark after %2 of %3 kills")
                                                   .arg(names[f])
                                                   .arg(marksLost[f])
                                                   .arg(kKills)));
}

void TestKillSave::startUpCleansCopiesOfInterruptedSaves_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("isCopy");
    const std::pair<QString, QByteArray> files[] = {
        {kSheetName, SheetFileBytes(largeSheet(0))},
        {kOptionsName, OptionsFileBytes(optionsVersion(0))},
        {kConferenceName, ConferenceFileBytes(conferenceVersion(0))},
    };
    for (const auto& [name, bytes] : files) {
        const QByteArray tag = name.toUtf8();
        QTest::newRow(tag + ": created, nothing written") << name << QByteArray() << true;
        QTest::newRow(tag + ": cut short") << name << bytes.left(bytes.size() / 3) << true;
        QTest::newRow(tag + ": whole") << name << bytes << true;
        QTest::newRow(tag + ": the user's own file") << name << QByteArray("notatki\r\n") << false;
    }
    // Each file's copies are told by its own first line.
    QTest::newRow("a sheet's copy beside mrw.ini") << kOptionsName << files[0].second << false;
    QTest::newRow("mrw.ini's copy beside the form") << kConferenceName << files[1].second << false;
}

// The clean-up that start-up runs beside each file moves a copy that a save
// left to the trash, and leaves any other file of a like name.
void TestKillSave::startUpCleansCopiesOfInterruptedSaves() {
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    QFETCH(bool, isCopy);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("share")).toLocal8Bit());
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", dataHome); });
    bool (*const copyOf)(const QByteArray&) = name == kSheetName     ? &IsSheetFileStart
                                              : name == kOptionsName ? &IsOptionsFileStart
                                                                     : &IsConferenceFileStart;
    const QString path = dir.filePath(name);
    const QString copy = path + QStringLiteral(".Xk3q9Z");
    writeFile(path, QByteArray("the file itself"));
    writeFile(copy, file);
    QCOMPARE(SaveLeftovers(path), QStringList{copy});
    DiscardLeftovers(SaveLeftovers(path), copyOf);
    QCOMPARE(QFileInfo::exists(copy), !isCopy);
    QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("share/Trash/files/")) + QFileInfo(copy).fileName()), isCopy);
    QCOMPARE(readFile(path), QByteArray("the file itself"));
}

void TestKillSave::markedFileRewrittenWithoutWriteRight_data() {
    QTest::addColumn<bool>("marked"); // the mark asked for the new file
    QTest::addColumn<bool>("failing");
    QTest::addColumn<bool>("throughLink"); // the path is a link to the file
    QTest::newRow("marked again") << true << false << false;
    QTest::newRow("written plain") << false << false << false;
    QTest::newRow("a failed write") << true << true << false;
    QTest::newRow("through a link") << true << false << true;
}

// A marked file that its owner may not write to (root may write to any file,
// so as root this runs as another user) is rewritten all the same, and the old
// file keeps its mark until the new one takes its place: the new one marked as
// asked, no copy left beside it; a failed write leaves the old file as it was.
void TestKillSave::markedFileRewrittenWithoutWriteRight() {
    QFETCH(bool, marked);
    QFETCH(bool, failing);
    QFETCH(bool, throughLink);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(kOptionsName);
    const QString file = throughLink ? dir.filePath(QStringLiteral("opcje.ini")) : path;
    if (throughLink) QVERIFY(QFile::link(file, path));
    const QByteArray before("STARE=1\r\n"), after(64, 'n');
    // The step that went wrong, or 0 (no test macros: it may run in a child).
    auto rewrite = [&]() -> int {
        if (!WriteFileAtomically(path, before, FileMark::ReadOnly).ok) return 1;
        if (QFileInfo(path).isWritable()) return 2;
        FileResult r;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (failing) limit = std::make_unique<FileSizeLimit>(4);
            r = WriteFileAtomically(path, after, marked ? FileMark::ReadOnly : FileMark::Plain);
        }
        if (r.ok == failing || r.error.isEmpty() != !failing) return 3;
        if (readFile(path) != (failing ? before : after)) return 4;
        if (IsReadOnly(path) != (failing || marked)) return 5;
        if (!SaveLeftovers(file).isEmpty()) return 6;
        if (QFileInfo(path).isSymLink() != throughLink) return 7;
        return 0;
    };
    int step = -1;
    if (::geteuid() == 0) {
        constexpr uid_t kNobody = 65534;
        QVERIFY(::chown(QFile::encodeName(dir.path()).constData(), kNobody, kNobody) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
            ::_exit(rewrite());
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        step = WEXITSTATUS(status);
    } else {
        step = rewrite();
    }
    QCOMPARE(step, 0);
}

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], kChildMode) == 0) return saveLoop(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestKillSave test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_killsave.moc"
