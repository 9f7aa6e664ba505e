/*
 * Runs the "summary" command of the program: it turns class grade sheets into the school's page
 * and spreadsheet file without opening a window. SummaryMain sets up the application and fixes the
 * day, then RunSummaryCommand goes through arguments, options, reading, the overwrite check and
 * writing, in that order. Nothing is created on disk by these steps until both targets have passed
 * the check against the options file, the classes read and whatever already lies at the target
 * paths. Each step that cannot go on returns the exit code at once.
 */
#include "reports/schoolcli.h"

#include <QCoreApplication>

#include "common/appdirs.h"
#include "common/clock.h"
#include "common/text.h"
#include "options/programoptions.h"
#include "reports/commandline.h"
#include "reports/reportguard.h"
#include "reports/school.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <thread>

QString SummaryUsageText() {
    return QStringLiteral(
        "Użycie: mirawen summary [opcje] FOLDER|ZESTAWIENIE...\n"
        "Zapisuje zestawienie wyników klasyfikacji szkoły, wiersz dla każdej klasy, bez okna programu:\n"
        "zestawienie-szkoly.htm i zestawienie-szkoly.csv.\n"
        "Zestawienia ocen ani pliki .mrw nie są zmieniane.\n\nOpcje:\n"
        "  --out FOLDER      folder zestawienia szkoły (domyślnie: folder bieżący)\n"
        "  --options PLIK    plik opcji (domyślnie: ~/.config/Mirawen/mrw.ini)\n"
        "  -h, --help        wyświetla tę pomoc\n"
        "  -v, --version     wyświetla wersję programu\n\n"
        "Argumenty:\n"
        "  FOLDER            folder klas: czytane są wszystkie jego pliki zestawień ocen, z ich plikami .mrw\n"
        "  ZESTAWIENIE       plik zestawienia ocen klasy\n\n"
        "Kod wyjścia: 0 gdy wczytano wszystkie klasy i zapisano zestawienie, 1 po błędzie,\n"
        "2 przy błędnym wywołaniu.\n");
}

// Returns the process exit code. The helpers called here give a code of 0 or more when the run is
// to end with it, and a negative number to go on.
int RunSummaryCommand(const QStringList& arguments) {
    const QString usage = SummaryUsageText();
    QCommandLineParser parser;
    if (const int done = ParseCommand(parser, arguments, usage); done >= 0) return done;
    QStringList sources;
    for (const QString& a : parser.positionalArguments()) sources.append(Trim(a));
    if (sources.isEmpty()) return UsageError(QStringLiteral("nie podano folderu ani zestawienia ocen."), usage);
    // The names are trimmed above, so an argument such as "  " has become empty here; Qt compares
    // a null QString equal to an empty one.
    if (sources.contains(QString())) return UsageError(QStringLiteral("pusta nazwa folderu lub zestawienia ocen."), usage);
    ProgramOptions options;
    QString optionsPath;
    if (const int done = ReadCommandOptions(parser, usage, options, optionsPath); done >= 0) return done;
    QString outDir;
    if (const int done = ReadOutFolder(parser, usage, outDir); done >= 0) return done;
    if (outDir.isEmpty()) outDir = QDir::currentPath();

    // What each file would replace, looked at while the classes are read.
    struct Target {
        QString path;
        // Compared with the keys of the files read, so both sides must come from FileKey.
        QString key;
        KeptFile kept;
    };
    Target targets[] = {{QDir(outDir).filePath(SchoolHtmlName()), {}, {}},
                        {QDir(outDir).filePath(SchoolCsvName()), {}, {}}};
    // The thread fills targets and reads optionsPath by reference: neither may be touched before
    // the join, and no return may come between the two.
    std::thread lookAtTargets([&] {
        for (Target& t : targets) {
            t.key = FileKey(t.path);
            t.kept = KeptFileAt(t.path, optionsPath);
        }
    });
    const SchoolReading reading = ReadSchool(sources, options);
    lookAtTargets.join();
    // Printed before the check for an empty result, so the reasons are shown even when no class
    // was read.
    for (const SchoolNote& n : reading.notes) {
        switch (n.kind) {
        case SchoolNote::Read: PrintLine(stdout, QStringLiteral("Wczytano: ") + n.text); break;
        case SchoolNote::Skipped: PrintLine(stdout, QStringLiteral("Pominięto: ") + n.text); break;
        case SchoolNote::Fault: PrintFault(n.text); break;
        }
    }
    if (reading.classes.isEmpty()) {
        PrintFault(QStringLiteral("nie wczytano żadnego zestawienia ocen; zestawienia szkoły nie zapisano."));
        return 1;
    }

    // Neither file may replace the options file, a file just read or any
    // other that holds the tutor's data (KeptFileAt).
    QHash<QString, QString> kept; // file key -> what the file is
    // A later insert under the same key replaces the description, so a file that is both the
    // options file and a sheet is reported as the sheet.
    kept.insert(FileKey(optionsPath), QStringLiteral("plik opcji"));
    for (const SchoolClass& c : reading.classes) {
        kept.insert(c.sheetKey.isEmpty() ? FileKey(c.sheetPath) : c.sheetKey, QStringLiteral("zestawienie ocen"));
        kept.insert(c.formKey.isEmpty() ? FileKey(ConferenceFilePath(c.sheetPath)) : c.formKey,
                    QStringLiteral("plik formularza konferencji (.mrw)"));
    }
    // Both targets are checked before giving up, so one run reports both conflicts.
    bool planOk = true;
    for (const Target& t : targets) {
        if (const auto it = kept.constFind(t.key); it != kept.constEnd()) {
            PrintFault(QStringLiteral("zestawienie szkoły zastąpiłoby %1: %2").arg(it.value(), t.path));
            planOk = false;
        } else if (t.kept) {
            PrintFault(QStringLiteral("zestawienie szkoły zastąpiłoby %1: %2").arg(t.kept.what(), WithReason(t.path, t.kept.error)));
            planOk = false;
        }
    }
    if (!planOk) return 1;
    // Comes after the check, so a refused run leaves no new folder behind. mkpath also succeeds
    // for a folder that already exists.
    if (!QDir().mkpath(outDir) || !QFileInfo(outDir).isDir()) {
        PrintFault(QStringLiteral("nie można utworzyć folderu zestawienia szkoły: ") + outDir);
        return 1;
    }

    const SchoolSummary summary = ComputeSchoolSummary(reading.classes, RankingSize(options));
    const SchoolFilesResult written = WriteSchoolFiles(outDir, summary, options, Clock::today());
    for (const FileResult& r : {written.html, written.csv}) {
        if (r.ok) PrintLine(stdout, QStringLiteral("Zapisano: ") + r.path);
        else PrintFault(QStringLiteral("nie można zapisać pliku: ") + WithReason(r.path, r.error));
    }
    // Both files can be written and the code still be 1: with one class read and one fault noted,
    // the summary holds that class alone.
    return written.ok() && !reading.hasFaults() ? 0 : 1;
}

int SummaryMain(int& argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    SetUpApplication();
    // The run's day, asked of the system once: every class's form and the
    // page are dated alike, and no class's reading waits on the time zone.
    Clock::setFixedToday(QDate::currentDate());
    // Drops the program's name and the command word: "mirawen summary --out wyniki klasy" passes
    // on "--out wyniki klasy".
    return RunSummaryCommand(QCoreApplication::arguments().mid(2));
}
