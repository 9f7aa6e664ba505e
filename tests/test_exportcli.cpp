// `mirawen export` run as a process: the files it writes are the model's bytes,
// the sheet and its .mrw stay untouched, and every fault gives its exit code
// and a message naming the file.
#include "common/clock.h"
#include "conference/classdocument.h"
#include "reports/commandline.h"
#include "reports/reportcommands.h"

#include "processsupport.h"
#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>

#ifndef MIRAWEN_TEST_DATA
#error "MIRAWEN_TEST_DATA must name the tests/data folder"
#endif

namespace {

// The program is taken from the folder of the test executable, so both must be built into the same
// place. workDir becomes the current folder of the run, so a test may pass "3b.txt" and expect
// messages that name the file just as briefly.
Run runExport(const QStringList& args, const QString& workDir) {
    return runProcess(QCoreApplication::applicationDirPath() + QStringLiteral("/mirawen"),
                      QStringList{QStringLiteral("export")} + args, workDir);
}

// The same name goes to newlocale, to the child's environment and to setlocale, so the check for
// Polish messages speaks for the locale the tests then use.
const char kPolish[] = "pl_PL.UTF-8";

// Whether the C library speaks Polish here: the locale and its messages.
bool polishMessagesAvailable() {
    // A separate locale object leaves the locale of the test process alone. It comes back null
    // where the system has no such locale.
    const locale_t pl = newlocale(LC_MESSAGES_MASK, kPolish, locale_t(0));
    if (!pl) return false;
    // The locale may be installed without its message catalogue, and strerror_l then answers in
    // English. Only a text that differs from the English one proves the translation. The
    // comparison comes before freelocale because the text belongs to the locale.
    const bool translated = qstrcmp(strerror_l(EISDIR, pl), "Is a directory") != 0;
    freelocale(pl);
    return translated;
}

// The export as a Polish user runs it.
Run runExportInPolish(const QStringList& args, const QString& workDir) {
    // The process is set up here and not through runExport because the child needs an environment
    // of its own.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides LANG and each LC_ variable. LANGUAGE has to go as well, since gettext
    // consults it before the locale when it picks the language of messages.
    env.insert(QStringLiteral("LC_ALL"), QLatin1String(kPolish));
    env.remove(QStringLiteral("LANGUAGE"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/mirawen"), QStringList{QStringLiteral("export")} + args);
    Run r;
    // After two minutes, or if the program does not start, the caller gets a Run that was never
    // filled in. The destructor of QProcess kills a process that is still running.
    if (!p.waitForFinished(120000)) return r;
    // The exit code means nothing after a crash, so a crash is turned into -1, which no test here
    // expects.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

// Runs the built program on sheets in a temporary folder and checks the exit code, both output
// streams and the files left behind. Each test function, and each of its data rows, starts in a
// new folder that holds just an options file; the tests add sheets, mostly through putClass.
// Expected report contents come from modelBytes, which calls the report code inside the test
// process, or from fixtures. The tests for system reasons switch to Polish messages and are
// skipped where the system has none.
class TestExportCli : public QObject {
    Q_OBJECT

    QTemporaryDir* m_dir = nullptr;
    // Gives an absolute path, so messages about a file passed this way name it in full, while a
    // bare "3b.txt" is echoed as typed.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Most runs name this file through --options, so that they work with the default options
    // modelBytes uses.
    QString options() const { return path(QStringLiteral("mrw.ini")); }
    // The full class as "3b.txt" with its "3b.mrw", both dated two days back.
    QString putClass(const QString& name = QStringLiteral("3b")) const {
        // Returns the sheet's absolute path for tests that pass it on or give it to modelBytes.
        // The .mrw must share the sheet's base name and folder, as that is how the two are
        // matched.
        const QString sheet = path(name + QStringLiteral(".txt"));
        writeFile(sheet, fixture("report_class.txt"));
        writeFile(path(name + QStringLiteral(".mrw")), fixture("report_class.mrw"));
        // The dates are set after both writes, because writing a file would bring its date back to
        // now.
        setOld(sheet);
        setOld(path(name + QStringLiteral(".mrw")));
        return sheet;
    }
    // What the model gives for the sheet today.
    QByteArray modelBytes(ReportKind kind, const QString& sheet) const {
        // Default options match the empty options file that init writes. A test that ran the
        // program with other options could not compare its reports with these bytes.
        ProgramOptions o;
        ClassDocument doc;
        // QVERIFY cannot be used here: it returns without a value, and this function must return
        // one. A sheet that does not load therefore ends the whole test program.
        if (!LoadClassDocument(sheet, o, doc).ok()) qFatal("model cannot load %s", qPrintable(sheet));
        return ReportBytes(kind, doc, o, Clock::today());
    }

private slots:
    // Qt Test calls init before each test function and each data row, and cleanup after each, so
    // no row sees the files of another.
    void init() {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        writeFile(options(), QByteArray()); // every option at its default
    }
    void cleanup() {
        // Text and HTML reports are left read-only. Their permissions are restored while the
        // folder still exists, since deleting the QTemporaryDir removes it with its contents.
        makeEntriesWritable(m_dir->path());
        delete m_dir;
        m_dir = nullptr;
    }

    // With no report option all five are written beside the sheet, one line each,
    // with the model's bytes and marks; the sheet and the .mrw stay as they were.
    void writesAllReports() {
        const QString sheet = putClass();
        // Both states are taken before the run and compared at the end, so a rewrite of either
        // input shows up.
        const FileState sheetBefore = stateOf(sheet), mrwBefore = stateOf(path("3b.mrw"));
        const Run r = runExport({"--options", options(), sheet}, m_dir->path());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        // The order is fixed: text, HTML, CSV, cards, workbook. The names are absolute because the
        // sheet was passed by its absolute path.
        QCOMPARE(r.outLines(), (QStringList{"Zapisano: " + path("3b-raport.txt"), "Zapisano: " + path("3b.htm"),
                                            "Zapisano: " + path("3b.csv"), "Zapisano: " + path("3b-karteczki.pdf"),
                                            "Zapisano: " + path("3b.xlsx")}));
        // Three reports are compared with the model. Text and CSV are compared with stored
        // fixtures too, because a changed model would alter both sides of the first comparison and
        // go unnoticed.
        QCOMPARE(readFile(path("3b-raport.txt")), modelBytes(ReportKind::Text, sheet));
        QCOMPARE(readFile(path("3b.htm")), modelBytes(ReportKind::Html, sheet));
        QCOMPARE(readFile(path("3b.csv")), modelBytes(ReportKind::Spreadsheet, sheet));
        QCOMPARE(readFile(path("3b-raport.txt")), fixture("report_class_expected.txt"));
        QCOMPARE(readFile(path("3b.csv")), fixture("report_class_expected.csv"));
        // The text report and the HTML page are marked read-only, while the CSV and the workbook
        // stay writable.
        QVERIFY(IsReadOnly(path("3b-raport.txt")));
        QVERIFY(IsReadOnly(path("3b.htm")));
        QVERIFY(!IsReadOnly(path("3b.csv")));
        // For the PDF and the workbook only the opening signature is checked: "%PDF-", and the
        // "PK" header of a ZIP archive, which an .xlsx file is.
        QVERIFY(readFile(path("3b-karteczki.pdf")).startsWith("%PDF-"));
        QVERIFY(readFile(path("3b.xlsx")).startsWith("PK\x03\x04"));
        QVERIFY(!IsReadOnly(path("3b.xlsx")));
        QVERIFY(stateOf(sheet) == sheetBefore);
        QVERIFY(stateOf(path("3b.mrw")) == mrwBefore);

        // Again, over the read-only reports of the first run.
        const Run again = runExport({"--options", options(), "3b.txt"}, m_dir->path());
        // Exit code 0 shows that the read-only mark on the earlier reports does not stop a later
        // export from replacing them.
        QCOMPARE(again.exitCode, 0);
        QCOMPARE(again.outLines().size(), 5);
        QCOMPARE(readFile(path("3b-raport.txt")), fixture("report_class_expected.txt"));
    }

    // Each row gives the report options and the files they should produce. The names in "written"
    // stand both in the order the program prints them and in the order of a sorted folder listing,
    // because chosenReports compares them with both.
    void chosenReports_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("--html") << QStringList{"--html"} << QStringList{"3b.htm"};
        // The options are given as CSV, text but the files are expected as text, CSV: the
        // program's own order decides, not the order of the arguments. The listing agrees, since
        // "-" sorts before "." and "3b-raport.txt" thus precedes "3b.csv".
        QTest::newRow("--text --csv") << QStringList{"--csv", "--text"} << QStringList{"3b-raport.txt", "3b.csv"};
    }
    void chosenReports() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, written);
        putClass();
        const Run r = runExport(args + QStringList{"--options", options(), "3b.txt"}, m_dir->path());
        QCOMPARE(r.exitCode, 0);
        QStringList lines;
        for (const QString& f : written) lines << "Zapisano: " + f;
        QCOMPARE(r.outLines(), lines);
        // Once the three input files are taken out, the listing must equal the expected reports
        // exactly, so a report nobody asked for fails the test as surely as a missing one.
        QStringList files = QDir(m_dir->path()).entryList(QDir::Files);
        files.removeAll("3b.txt");
        files.removeAll("3b.mrw");
        files.removeAll("mrw.ini");
        QCOMPARE(files, written);
    }

    void outFolder() {
        const QString sheet = putClass();
        // Neither "raporty" nor "2011" exists yet, so the run has to create both levels.
        const QString out = path("raporty/2011");
        const Run r = runExport({"--options", options(), "--out", out, sheet}, m_dir->path());
        QCOMPARE(r.exitCode, 0);
        // The listing is sorted by name and therefore differs from the order in which the program
        // reports its files.
        QCOMPARE(QDir(out).entryList(QDir::Files), (QStringList{"3b-karteczki.pdf", "3b-raport.txt", "3b.csv", "3b.htm", "3b.xlsx"}));
        QCOMPARE(readFile(out + "/3b.htm"), modelBytes(ReportKind::Html, sheet));
        // With --out nothing may be written beside the sheet.
        QVERIFY(!QFileInfo::exists(path("3b.htm")));
    }

    // "setup" is a keyword that faults() turns into files and folders. Exit code 2 goes with a
    // malformed command line, where the usage text is expected as well; exit code 1 goes with a
    // fault in the files named or found.
    void faults_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("message"); // each part appears on standard error
        const QString usage = QStringLiteral("Użycie: mirawen export");
        QTest::newRow("no sheet") << "" << QStringList{} << 2 << QStringList{"nie podano zestawienia ocen", usage};
        QTest::newRow("unknown option") << "class" << QStringList{"--pdf", "3b.txt"} << 2
                                        << QStringList{"nieznana opcja: --pdf", usage};
        QTest::newRow("--out without its folder") << "class" << QStringList{"3b.txt", "--out"} << 2 << QStringList{usage};
        QTest::newRow("missing sheet") << "" << QStringList{"brak.txt"} << 1
                                       << QStringList{"nie ma pliku zestawienia ocen: brak.txt"};
        QTest::newRow("not a sheet") << "not-sheet" << QStringList{"3b.txt"} << 1
                                     << QStringList{"plik nie jest zestawieniem ocen: 3b.txt"};
        QTest::newRow("sheet larger than the table") << "too-large" << QStringList{"3b.txt"} << 1
                                                     << QStringList{"zestawienie ocen jest większe, niż program mieści: 3b.txt"};
        // The expected text stops at the opening bracket, since the reason after it depends on the
        // language of the system. The exact reasons are checked in reasonsInPolish.
        QTest::newRow("unreadable sheet") << "sheet-folder" << QStringList{"3b.txt"} << 1
                                          << QStringList{"nie można odczytać zestawienia ocen: 3b.txt ("};
        QTest::newRow("unreadable .mrw") << "mrw-folder" << QStringList{"3b.txt"} << 1
                                         << QStringList{"nie można odczytać formularza konferencji: 3b.mrw ("};
        QTest::newRow("unwritable output") << "htm-folder" << QStringList{"3b.txt"} << 1
                                           << QStringList{"nie można zapisać pliku: 3b.htm ("};
        // The sheet is itself called 3b.htm, and the HTML report takes the sheet's base name plus
        // ".htm", so the report would land on its own source.
        QTest::newRow("report over the sheet") << "sheet-htm" << QStringList{"--html", "3b.htm"} << 1
                                               << QStringList{"raport zastąpiłby zestawienie ocen: 3b.htm"};
        // The CSV report of 3b.txt would be 3b.csv, which is the second sheet on the same command
        // line.
        QTest::newRow("report over another sheet") << "class" << QStringList{"3b.txt", "3b.csv"} << 1
                                                   << QStringList{"raport zastąpiłby zestawienie ocen: 3b.csv"};
        // With a common output folder both sheets lead to the same names, such as r/3b-raport.txt,
        // although the sheets lie in different folders.
        QTest::newRow("two sheets, one report") << "two-folders" << QStringList{"a/3b.txt", "b/3b.txt", "--out", "r"} << 1
                                                << QStringList{"raporty zestawień a/3b.txt i b/3b.txt miałyby ten sam plik"};
        // The two spellings name one file, so comparing the arguments as text would not find the
        // repetition.
        QTest::newRow("sheet twice") << "class" << QStringList{"3b.txt", "./3b.txt"} << 1
                                     << QStringList{"zestawienie ocen podano więcej niż raz: ./3b.txt"};
        // Here 3b.csv is not on the command line. It is protected because of what it holds: a
        // sheet found where a report should go must not be replaced.
        QTest::newRow("report over a sheet not named") << "other-csv" << QStringList{"3b.txt"} << 1
                                                   << QStringList{"raport zastąpiłby zestawienie ocen: 3b.csv"};
        QTest::newRow("cards' PDF over a sheet") << "sheet-pdf" << QStringList{"--cards", "3b.txt"} << 1
                                                 << QStringList{"raport zastąpiłby zestawienie ocen: 3b-karteczki.pdf"};
        QTest::newRow("cards' PDF over a sheet in --out") << "sheet-pdf-out" << QStringList{"--out", "r", "3b.txt"} << 1
                                                          << QStringList{"raport zastąpiłby zestawienie ocen: r/3b-karteczki.pdf"};
        // The HTML report of 3b.txt would be 3b.htm, which this run reads as its options file.
        QTest::newRow("report over the options file") << "options-htm" << QStringList{"--options", "3b.htm", "3b.txt"} << 1
                                                      << QStringList{"raport zastąpiłby plik opcji: 3b.htm"};
        // The row brings its own --options, so faults() does not add the usual one.
        QTest::newRow("missing options file") << "class" << QStringList{"3b.txt", "--options", "brak.ini"} << 1
                                              << QStringList{"nie ma pliku opcji: brak.ini"};
    }
    // Builds the folder that the row's setup names, runs the export and checks the exit code, the
    // message and that the inputs are unchanged. The expected state is recorded between the setup
    // and the run, so a new setup must be complete before the listing is taken.
    void faults() {
        QFETCH(QString, setup);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QStringList, message);
        QDir dir(m_dir->path());
        // A sheet of another class where a report goes.
        const QHash<QString, QString> kept{
            {"other-csv", "3b.csv"}, {"sheet-pdf", "3b-karteczki.pdf"}, {"sheet-pdf-out", "r/3b-karteczki.pdf"}};
        // These setups start from a complete class with its .mrw, so that the obstacle added below
        // is what the run stumbles over. The others build their own files or leave the sheet out.
        if (setup == "class" || setup == "mrw-folder" || setup == "htm-folder" || setup == "options-htm" ||
            kept.contains(setup))
            putClass();
        // The folder must exist before the sheet of the other class is written into it.
        if (setup == "sheet-pdf-out") dir.mkdir("r");
        if (kept.contains(setup)) writeFile(path(kept[setup]), fixture("sheet_example.txt"));
        if (setup == "options-htm") writeFile(path("3b.htm"), QByteArray());
        if (setup == "not-sheet") writeFile(path("3b.txt"), "To nie jest zestawienie.\r\n");
        // A line reads "column,row#text". The third cell lies in column 300, so a file of three
        // short lines already goes beyond the table.
        if (setup == "too-large") writeFile(path("3b.txt"), "0,0#Lp.\r\n1,0#Nazwisko i imię\r\n300,0#Fizyka\r\n");
        if (setup == "sheet-folder") dir.mkdir("3b.txt");
        if (setup == "mrw-folder") {
            // putClass has just written a file of this name, and it has to go before a folder can
            // take its place.
            QFile::remove(path("3b.mrw"));
            dir.mkdir("3b.mrw");
        }
        if (setup == "htm-folder") dir.mkdir("3b.htm");
        if (setup == "sheet-htm") writeFile(path("3b.htm"), fixture("report_class.txt"));
        // Only the row that also names 3b.csv depends on this file. The other "class" rows have it
        // too, and each still has to report its own fault.
        if (setup == "class") writeFile(path("3b.csv"), fixture("report_class.txt"));
        if (setup == "two-folders") {
            for (const char* d : {"a", "b"}) {
                dir.mkdir(QString::fromUtf8(d));
                writeFile(path(QString::fromLatin1(d) + "/3b.txt"), fixture("report_class.txt"));
            }
        }
        QStringList all = args;
        // The default options go in front because one row ends with a bare --out. Added at the
        // end, "--options" would follow it and be taken for the missing folder.
        if (!args.contains("--options")) all = QStringList{"--options", options()} + args;
        // Folders are listed as well as files, so an output folder created before a refusal counts
        // as a change, such as "r" in the row with two sheets.
        const QStringList before = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QByteArray sheetBytes = readFile(path("3b.txt"));
        const Run r = runExport(all, m_dir->path());
        QCOMPARE(r.exitCode, exitCode);
        // A message may hold more than these parts. On failure the whole error output is shown.
        for (const QString& part : message) QVERIFY2(r.err.contains(part), qPrintable(r.err));
        QVERIFY2(r.err.startsWith(QStringLiteral("Błąd: ")), qPrintable(r.err));
        QCOMPARE(readFile(path("3b.txt")), sheetBytes);
        // This is the only row where output is expected: one report cannot be written and the
        // others still are. In the other rows the fault must be found before anything is written.
        if (setup == "htm-folder") {
            // The other two reports are still written.
            QVERIFY(r.outLines().contains("Zapisano: 3b-raport.txt"));
            QVERIFY(r.outLines().contains("Zapisano: 3b.csv"));
        } else {
            // Nothing written: the folder holds what it held.
            QCOMPARE(r.out, QString());
            QCOMPARE(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        }
        // In this row the sheet is 3b.htm, which the comparison of 3b.txt above does not cover.
        if (setup == "sheet-htm") QCOMPARE(readFile(path("3b.htm")), fixture("report_class.txt"));
        if (kept.contains(setup)) QCOMPARE(readFile(path(kept[setup])), fixture("sheet_example.txt"));
        if (setup == "class" && args.contains("3b.csv")) QCOMPARE(readFile(path("3b.csv")), fixture("report_class.txt"));
    }

    // Qt's English texts of failures with an errno become the C library's
    // message in the user's language; other texts stay as they are.
    void systemReasonText_data() {
        // Each row pairs an incoming reason with the text to be shown. Two different Qt texts lead
        // to "Jest katalogiem", one for writing and one for reading. The last three rows pass
        // through unchanged: a text already in Polish, one of the program's own, and no text.
        QTest::addColumn<QString>("qtText");
        QTest::addColumn<QString>("shown");
        QTest::newRow("EACCES") << "Permission denied" << "Brak dostępu";
        QTest::newRow("ENOENT") << "No such file or directory" << "Nie ma takiego pliku ani katalogu";
        QTest::newRow("ENOSPC") << "No space left on device" << "Brak miejsca na urządzeniu";
        QTest::newRow("EMFILE") << "Too many open files" << "Za dużo otwartych plików";
        QTest::newRow("EISDIR on writing") << "Filename refers to a directory" << "Jest katalogiem";
        QTest::newRow("EISDIR on reading") << "file to open is a directory" << "Jest katalogiem";
        QTest::newRow("the C library's own") << "Nie jest katalogiem" << "Nie jest katalogiem";
        QTest::newRow("not the system's") << "Zapis zastąpiłby zestawienie ocen" << "Zapis zastąpiłby zestawienie ocen";
        QTest::newRow("none") << "" << "";
    }
    void systemReasonText() {
        QFETCH(QString, qtText);
        QFETCH(QString, shown);
        if (!polishMessagesAvailable())
            QSKIP("no Polish locale here (pl_PL.UTF-8 and libc-l10n, which scripts/setup installs)");
        // The name is copied into a QByteArray because the buffer setlocale returns may be
        // overwritten by the next call.
        const QByteArray saved = std::setlocale(LC_MESSAGES, nullptr);
        // A null value means the variable was not set, which differs from set but empty. The null
        // check further down relies on this, so a variable that did not exist is not created.
        const QByteArray language = qgetenv("LANGUAGE");
        qunsetenv("LANGUAGE");
        // setlocale changes the whole process. Both results are therefore fetched first and the
        // old locale is put back before the comparisons, because a failed QCOMPARE returns at once
        // and would leave later tests in Polish.
        QVERIFY(std::setlocale(LC_MESSAGES, kPolish));
        const QString got = SystemReasonText(qtText);
        const QString named = WithReason("3b.htm", qtText);
        std::setlocale(LC_MESSAGES, saved.constData());
        if (!language.isNull()) qputenv("LANGUAGE", language);
        QCOMPARE(got, shown);
        // With a reason the name is followed by it in brackets, so "Permission denied" gives
        // "3b.htm (Brak dostępu)". Without one the bare name remains, with no empty brackets.
        QCOMPARE(named, shown.isEmpty() ? QString("3b.htm") : "3b.htm (" + shown + ")");
    }

    // The command line names the system's reasons in Polish for a Polish user.
    void reasonsInPolish_data() {
        // Here the messages are complete, reason included. A folder in place of a report and a
        // folder in place of the .mrw give different reasons: the first is a failed write, the
        // second a refusal to read what is not a regular file.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("a folder where a report goes") << "htm-folder" << "nie można zapisać pliku: 3b.htm (Jest katalogiem)";
        QTest::newRow("a folder where the .mrw is") << "mrw-folder"
                                                  << "nie można odczytać formularza konferencji: 3b.mrw (Folder nie jest zwykłym plikiem)";
        QTest::newRow("a report linked into a missing folder")
            << "dangling-link" << "nie można zapisać pliku: 3b.htm (Nie ma takiego pliku ani katalogu)";
    }
    void reasonsInPolish() {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        if (!polishMessagesAvailable())
            QSKIP("no Polish locale here (pl_PL.UTF-8 and libc-l10n, which scripts/setup installs)");
        putClass();
        QDir dir(m_dir->path());
        if (setup == "htm-folder") QVERIFY(dir.mkdir("3b.htm"));
        if (setup == "mrw-folder") QVERIFY(QFile::remove(path("3b.mrw")) && dir.mkdir("3b.mrw"));
        // The first argument is the target and the second the link. The folder "brak" does not
        // exist, so writing through the link fails with "no such file" although 3b.htm itself is
        // in the listing.
        if (setup == "dangling-link") QVERIFY(QFile::link(path("brak/3b.htm"), path("3b.htm")));
        // Only the HTML page is asked for, so one fault gives one line, and the whole error output
        // can be compared, down to the final line break.
        const Run r = runExportInPolish({"--options", options(), "--html", "3b.txt"}, m_dir->path());
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QStringLiteral("Błąd: ") + message + QLatin1Char('\n'));
    }

    // One sheet's fault does not stop the others.
    void faultOfOneSheet() {
        // The missing sheet is named first, so the run has to go on after the fault. The good
        // sheet still yields its five lines, and the exit code stays 1 even though the last sheet
        // succeeded.
        putClass();
        const Run r = runExport({"--options", options(), "brak.txt", "3b.txt"}, m_dir->path());
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains("brak.txt"));
        QCOMPARE(r.outLines().size(), 5);
        QCOMPARE(readFile(path("3b-raport.txt")), fixture("report_class_expected.txt"));
    }

    void helpAndVersion() {
        // Help that was asked for goes to standard output with exit code 0. The same usage text
        // after a faulty command line goes to standard error with exit code 2, as in the faults
        // rows.
        Run r = runExport({"--help"}, m_dir->path());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith("Użycie: mirawen export [opcje] ZESTAWIENIE..."));
        for (const char* o : {"--text", "--html", "--csv", "--cards", "--xlsx", "--out FOLDER", "--options PLIK", "--version"})
            QVERIFY2(r.out.contains(QString::fromLatin1(o)), o);
        r = runExport({"-v"}, m_dir->path());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith("Mirawen, wersja "));
    }

    // A hundred sheets in one call; the empty ones have no cards, and say so.
    void hundredSheets() {
        QStringList args{"--options", options()};
        for (int i = 0; i < 100; ++i) {
            // The number is padded to three digits, so 7 gives "klasa007".
            const QString name = QStringLiteral("klasa%1").arg(i, 3, 10, QLatin1Char('0'));
            // Odd numbers get the full class and even ones the empty sheet, so the first sheet,
            // 000, is empty and the last, 099, is full.
            writeFile(path(name + ".txt"), fixture(i % 2 ? "report_class.txt" : "sheet_empty.txt"));
            args << name + ".txt";
        }
        const Run r = runExport(args, m_dir->path());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        // Five lines for each of 100 sheets. An empty sheet keeps the count, because the note
        // about missing cards takes the place of the line for the PDF.
        QCOMPARE(r.outLines().size(), 500);
        // Index 3 is the fourth line of the first sheet, after text, HTML and CSV, which is where
        // the cards are reported.
        QCOMPARE(r.outLines().at(3), QStringLiteral("Bez karteczek (w zestawieniu nie ma uczniów): klasa000.txt"));
        QCOMPARE(r.outLines().last(), QStringLiteral("Zapisano: klasa099.xlsx"));
        QVERIFY(QFileInfo::exists(path("klasa000.xlsx"))); // a workbook without pupils still has its sheets
        QVERIFY(!QFileInfo::exists(path("klasa000-karteczki.pdf")));
        // No sheet here has a .mrw, so the program and the model both work from the sheet alone.
        QCOMPARE(readFile(path("klasa099.csv")), modelBytes(ReportKind::Spreadsheet, path("klasa099.txt")));
        QCOMPARE(QDir(m_dir->path()).entryList({"*.mrw"}), QStringList()); // none created
    }
};

// The program under test runs as a separate process, so this one needs no display. An application
// object is still required, as applicationDirPath depends on it.
QTEST_GUILESS_MAIN(TestExportCli)
#include "test_exportcli.moc"
