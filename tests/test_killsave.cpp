// A save killed at any moment leaves each file whole: the version before the
// save or the version after it, never torn, empty or missing.
//
// The saving runs in a child process: this test binary started again with
// --save-loop <folder>, before any QCoreApplication, rewriting a large sheet,
// mrw.ini and a conference-style file in turn, alternating two versions of
// each, until the test kills it with SIGKILL at a random moment.
#include "common/files.h"
#include "common/safekeeping.h"
#include "options/programoptions.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetfile.h"

#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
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

QByteArray conferenceVersion(int version) {
    LineFileWriter w(QString(), FileMark::ReadOnly);
    w.AppendLine(u";--== Mirawen ==--");
    w.AppendLine(u"");
    for (int i = 0; i < 60 + version * 5; ++i) {
        QStringList items;
        for (int j = 0; j <= i % 5; ++j) items.append(QStringLiteral("Kowalski Jan %1 - przyczyna %2").arg(j).arg(version));
        w.AppendLine(QStringLiteral("Pole%1=%2").arg(i).arg(items.join(QLatin1Char('#'))));
    }
    return w.bytes();
}

// The child: saves until it is killed. A failed save ends it with code 2.
int saveLoop(const QString& dir) {
    const QString sheetPath = dir + QLatin1Char('/') + kSheetName;
    const QString optionsPath = dir + QLatin1Char('/') + kOptionsName;
    const QString conferencePath = dir + QLatin1Char('/') + kConferenceName;
    const CellTable sheets[2] = {largeSheet(0), largeSheet(1)};
    const ProgramOptions options[2] = {optionsVersion(0), optionsVersion(1)};
    const QByteArray conference[2] = {conferenceVersion(0), conferenceVersion(1)};
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    // The files start at version 0 (the test puts them there), so version 1 first.
    for (int v = 1;; v ^= 1) {
        for (const FileResult& r : {SaveCells(sheets[v], sheetPath), SaveOptions(options[v], optionsPath),
                                    WriteFileAtomically(conferencePath, conference[v], FileMark::ReadOnly)}) {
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
};

void TestKillSave::killedSavesLeaveOldOrNewFiles() {
    constexpr int kKills = 200;
    constexpr quint32 kSeed = 20240613;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString names[3] = {kSheetName, kOptionsName, kConferenceName};
    const bool readOnly[3] = {false, true, true};
    const CellTable sheets[2] = {largeSheet(0), largeSheet(1)};
    const ProgramOptions options[2] = {optionsVersion(0), optionsVersion(1)};
    QByteArray versions[3][2];
    for (int v = 0; v < 2; ++v) {
        versions[0][v] = SheetFileBytes(sheets[v]);
        versions[1][v] = OptionsFileBytes(options[v]);
        versions[2][v] = conferenceVersion(v);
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
        QVERIFY(WriteFileAtomically(dir.filePath(kConferenceName), versions[2][v], FileMark::ReadOnly).ok);
        cycleUs = std::min(cycleUs, cycle.nsecsElapsed() / 1000);
    }
    cycleUs = std::clamp<qint64>(cycleUs, 200, 10000);

    QRandomGenerator rng(kSeed);
    int seen[3][2] = {};
    int marksLost[3] = {};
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
                 qPrintable(QStringLiteral("the child ended by itself: ") + child.readAllStandardError()));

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
        }
    }
    const qint64 elapsed = total.elapsed();

    // The copies a start-up would find (and clean up) beside each file.
    QStringList leftovers;
    for (const QString& name : names)
        for (const QString& copy : SaveLeftovers(dir.filePath(name))) leftovers.append(QFileInfo(copy).fileName());
    qInfo("%d kills (seed %u) in %lld ms, kill moments up to %lld us after the child's start",
          kKills, kSeed, static_cast<long long>(elapsed), static_cast<long long>(4 * cycleUs));
    for (int f = 0; f < 3; ++f)
        qInfo("%s: %d x version 0, %d x version 1, %d x left without its read-only mark, %lld temporary copies left",
              qPrintable(names[f]), seen[f][0], seen[f][1], marksLost[f],
              static_cast<long long>(SaveLeftovers(dir.filePath(names[f])).size()));
    qInfo("%lld temporary copies left in all: %s", static_cast<long long>(leftovers.size()),
          qPrintable(leftovers.join(QStringLiteral(", "))));

    // Kills that all fell before the first save or after the last would prove nothing.
    for (int f = 0; f < 3; ++f)
        QVERIFY2(seen[f][0] > 0 && seen[f][1] > 0, qPrintable(names[f] + QStringLiteral(" was not caught in both versions")));
}

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], kChildMode) == 0) return saveLoop(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestKillSave test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_killsave.moc"
