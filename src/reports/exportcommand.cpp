/*
 * Turns each grade sheet named on the command line into the chosen reports, or into all of them
 * when none is chosen. ExportMain picks the kind of Qt application and hands the arguments to
 * RunExportCommand, which works in two passes: it first plans and checks every target, then loads
 * each sheet once and writes its files. A conflict found while planning ends the call before
 * anything is written; a fault while writing is printed and the rest goes on. The table kOutputs
 * drives the options, the help text, the file names and the writing.
 */
#include "reports/exportcommand.h"

#include "common/appdirs.h"
#include "common/clock.h"
#include "common/text.h"
#include "conference/classdocument.h"
#include "options/programoptions.h"
#include "reports/cards.h"
#include "reports/cardspainter.h"
#include "reports/commandline.h"
#include "reports/reportcommands.h"
#include "reports/reportguard.h"
#include "reports/workbook.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QLocale>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// One report the command can write: its option and its file beside the sheet.
struct ExportOutput {
    // Three cases: a kind goes through ReportBytes and WriteReportFile; no kind with workbook set
    // goes to WriteWorkbook; no kind without it means the cards.
    std::optional<ReportKind> kind; // none: the grade cards or the workbook
    const char* option;
    const char* description;
    const char* suffix; // appended to the sheet's name without its extension
    bool workbook = false;
};
// The row order counts: RunExportCommand matches rows to parser options by index, and the help and
// the writing follow it too. Suffixes must differ, or two reports of one sheet would get the same
// path.
const ExportOutput kOutputs[] = {
    {ReportKind::Text, "text", "raport tekstowy: NAZWA-raport.txt", "-raport.txt"},
    {ReportKind::Html, "html", "strona HTML: NAZWA.htm", ".htm"},
    {ReportKind::Spreadsheet, "csv", "plik dla arkusza kalkulacyjnego: NAZWA.csv", ".csv"},
    {std::nullopt, "cards", "karteczki z ocenami (PDF): NAZWA-karteczki.pdf", kCardsPdfSuffix},
    {std::nullopt, "xlsx", "skoroszyt arkusza kalkulacyjnego: NAZWA.xlsx", ".xlsx", true},
};

int usageError(const QString& text) { return UsageError(text, ExportUsageText()); }

// Keeps the slash: klasy/3b.txt gives klasy/, while 3b.txt gives an empty text, so the report
// lands in the current folder.
QString folderOf(const QString& path) { return path.left(path.lastIndexOf(QLatin1Char('/')) + 1); }

struct SheetPlan {
    QString sheet;
    QList<QPair<const ExportOutput*, QString>> targets;
};

// The class's cards as a PDF at the target. A class without pupils has no
// cards: nothing is written and the line says so.
bool writeCards(const QString& sheet, const QString& target, const ClassDocument& doc, const ProgramOptions& options) {
    // RunExportCommand can also run under a plain QCoreApplication, where Qt cannot lay out text
    // with fonts; the cards then fail with a message and the other reports go on.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        PrintFault(QStringLiteral("karteczek nie można zapisać bez obsługi grafiki: ") + target);
        return false;
    }
    const GradeCards cards = ComposeGradeCards(doc.sheet, CardSettingsOf(doc.form, options, Clock::today()));
    if (cards.pages.isEmpty()) {
        PrintLine(stdout, QStringLiteral("Bez karteczek (w zestawieniu nie ma uczniów): ") + sheet);
        return true;
    }
    if (!cards.cuts.isEmpty()) PrintLine(stderr, QStringLiteral("Uwaga: ") + target + QStringLiteral(": ") + CardCutsText(cards.cuts));
    const FileResult r = WriteCardsPdf(target, cards.pages);
    if (!r.ok) {
        PrintFault(QStringLiteral("nie można zapisać pliku: ") + WithReason(r.path, r.error));
        return false;
    }
    PrintLine(stdout, QStringLiteral("Zapisano: ") + r.path);
    return true;
}

// Set by ExportMain to the handler it replaces. Critical and fatal messages go on to it; debug,
// info and warning ones are dropped.
QtMessageHandler g_defaultHandler = nullptr;
void quietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) g_defaultHandler(type, context, text);
}

} // namespace

QString ExportUsageText() {
    QString s = QStringLiteral(
        "Użycie: mirawen export [opcje] ZESTAWIENIE...\n"
        "Zapisuje raporty klasy z zestawienia ocen i jego pliku .mrw, bez okna programu.\n"
        "Zestawienie ani plik .mrw nie są zmieniane.\n\nOpcje:\n");
    // Each option is padded to 20 columns, where the descriptions of the fixed lines below start
    // as well.
    for (const ExportOutput& o : kOutputs)
        s += QStringLiteral("  --%1").arg(QLatin1String(o.option)).leftJustified(20) + QString::fromUtf8(o.description) +
             QLatin1Char('\n');
    s += QStringLiteral(
        "                    (bez tych opcji zapisywane są wszystkie raporty)\n"
        "  --out FOLDER      folder raportów (domyślnie: folder każdego zestawienia)\n"
        "  --options PLIK    plik opcji (domyślnie: ~/.config/Mirawen/mrw.ini)\n"
        "  -h, --help        wyświetla tę pomoc\n"
        "  -v, --version     wyświetla wersję programu\n\n"
        "Argumenty:\n"
        "  ZESTAWIENIE       plik zestawienia ocen; raporty dostają jego nazwę bez rozszerzenia\n\n"
        "Kod wyjścia: 0 gdy zapisano wszystkie raporty, 1 po błędzie, 2 przy błędnym wywołaniu.\n");
    return s;
}

int RunExportCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    QList<QCommandLineOption> kindOptions;
    for (const ExportOutput& o : kOutputs) kindOptions.append(QCommandLineOption(QLatin1String(o.option)));
    parser.addOptions(kindOptions);
    if (const int done = ParseCommand(parser, arguments, ExportUsageText()); done >= 0) return done;
    QStringList sheets;
    for (const QString& a : parser.positionalArguments()) sheets.append(Trim(a));
    if (sheets.isEmpty()) return usageError(QStringLiteral("nie podano zestawienia ocen."));
    // Qt holds a null and an empty string equal, so this finds an argument that was blank before
    // Trim.
    if (sheets.contains(QString())) return usageError(QStringLiteral("pusta nazwa zestawienia ocen."));

    QList<const ExportOutput*> chosen;
    for (qsizetype i = 0; i < kindOptions.size(); ++i)
        if (parser.isSet(kindOptions[i])) chosen.append(&kOutputs[i]);
    const bool all = chosen.isEmpty();

    ProgramOptions options;
    QString optionsPath;
    if (const int done = ReadCommandOptions(parser, ExportUsageText(), options, optionsPath); done >= 0) return done;
    QString outDir;
    if (const int done = ReadOutFolder(parser, ExportUsageText(), outDir); done >= 0) return done;

    // Every target first: none may be a sheet or a .mrw of this call, the
    // options file, a file that holds the tutor's data (KeptFileAt), nor the
    // report of another sheet.
    QHash<QString, QString> kept; // file key -> what the file is
    kept.insert(FileKey(optionsPath), QStringLiteral("plik opcji"));
    for (const QString& sheet : sheets)
        kept.insert(FileKey(ConferenceFilePath(sheet)), QStringLiteral("plik formularza konferencji (.mrw)"));
    bool planOk = true;
    for (const QString& sheet : sheets) {
        const QString key = FileKey(sheet);
        // The sheets go in after the options file and the .mrw files and overwrite an equal key,
        // so only an earlier sheet can match here. The key, not the spelling, is compared: 3b.txt
        // and ./3b.txt count as one.
        if (kept.value(key) == QStringLiteral("zestawienie ocen")) {
            PrintFault(QStringLiteral("zestawienie ocen podano więcej niż raz: ") + sheet);
            planOk = false;
        }
        kept.insert(key, QStringLiteral("zestawienie ocen"));
    }
    if (!planOk) return 1;
    QList<SheetPlan> plans;
    QHash<QString, QString> written; // file key -> the sheet whose report it is
    for (const QString& sheet : sheets) {
        SheetPlan plan{sheet, {}};
        for (const ExportOutput& o : kOutputs) {
            if (!all && !chosen.contains(&o)) continue;
            const QString name = FileStem(sheet) + QLatin1String(o.suffix);
            const QString target = outDir.isEmpty() ? folderOf(sheet) + name : QDir(outDir).filePath(name);
            const QString key = FileKey(target);
            // Catches, among others, a sheet that already has its report's name, such as 3b.csv
            // exported with --csv.
            if (kept.contains(key)) {
                PrintFault(QStringLiteral("raport zastąpiłby %1: %2").arg(kept.value(key), target));
                planOk = false;
            } else if (const KeptFile k = KeptFileAt(target, optionsPath)) {
                PrintFault(QStringLiteral("raport zastąpiłby %1: %2").arg(k.what(), WithReason(target, k.error)));
                planOk = false;
            } else if (written.contains(key)) {
                // Reached by 3b.txt and 3b.dat in one folder, or by a/3b.txt and b/3b.txt with a
                // common --out.
                PrintFault(QStringLiteral("raporty zestawień %1 i %2 miałyby ten sam plik: %3")
                          .arg(written.value(key), sheet, target));
                planOk = false;
            }
            written.insert(key, sheet);
            plan.targets.append({&o, target});
        }
        plans.append(plan);
    }
    // Left until the loops are done, so one call names all the conflicts it found.
    if (!planOk) return 1;
    // Made only after the plan holds, so a refused call leaves no new folder behind.
    if (!outDir.isEmpty() && (!QDir().mkpath(outDir) || !QFileInfo(outDir).isDir())) {
        PrintFault(QStringLiteral("nie można utworzyć folderu raportów: ") + outDir);
        return 1;
    }

    bool ok = true;
    for (const SheetPlan& plan : plans) {
        ClassDocument doc;
        const ClassDocumentLoad load = LoadClassDocument(plan.sheet, options, doc);
        if (!load.ok()) {
            PrintFault(ClassDocumentFaultText(load));
            // A sheet that cannot be loaded loses only its own reports; the exit code still
            // becomes 1.
            ok = false;
            continue;
        }
        for (const auto& [output, target] : plan.targets) {
            if (!output->kind && !output->workbook) {
                // writeCards stands before ok, since && would otherwise skip it after an earlier
                // fault.
                ok = writeCards(plan.sheet, target, doc, options) && ok;
                continue;
            }
            const FileResult r = output->workbook
                                     ? WriteWorkbook(target, doc)
                                     : WriteReportFile(*output->kind, target,
                                                       ReportBytes(*output->kind, doc, options, Clock::today()));
            if (r.ok) {
                PrintLine(stdout, QStringLiteral("Zapisano: ") + r.path);
            } else {
                PrintFault(QStringLiteral("nie można zapisać pliku: ") + WithReason(r.path, r.error));
                ok = false;
            }
        }
    }
    return ok ? 0 : 1;
}

// Foretells, before an application and a parser exist, whether RunExportCommand will write cards.
// The arguments --csv 3b.txt give false; 3b.txt alone gives true, as all reports are then written.
// What follows a bare -- is a file name, so the search ends there.
bool ExportWritesCards(const QStringList& arguments) {
    bool chosen = false;
    for (const QString& a : arguments) {
        if (a == QStringLiteral("--")) break;
        if (a == QStringLiteral("--cards")) return true;
        for (const ExportOutput& o : kOutputs)
            if (a == QStringLiteral("--") + QLatin1String(o.option)) chosen = true;
    }
    return !chosen;
}

int ExportMain(int& argc, char* argv[]) {
    QStringList arguments;
    // Skips the program's name and the word export; argv is read by hand because
    // QCoreApplication::arguments needs an application.
    for (int i = 2; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    // The cards' text needs fonts, which only a GUI application has; the
    // offscreen platform gives them without a display.
    std::unique_ptr<QCoreApplication> app;
    if (ExportWritesCards(arguments)) {
        // Standard error carries the command's faults: not the platform's
        // notes (a missing XDG_RUNTIME_DIR, say) that a GUI application prints.
        g_defaultHandler = qInstallMessageHandler(quietPlatformNotes);
        // Must precede the constructor, which reads the variable; a platform already set in the
        // environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    SetUpApplication();
    // Read again from Qt, not from the list above: QGuiApplication takes out the options it
    // handles itself, such as -platform.
    return RunExportCommand(QCoreApplication::arguments().mid(2));
}
