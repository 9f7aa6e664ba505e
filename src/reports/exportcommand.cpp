#include "reports/exportcommand.h"

#include "common/appdirs.h"
#include "common/clock.h"
#include "common/text.h"
#include "conference/classdocument.h"
#include "options/programoptions.h"
#include "reports/reportcommands.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <cstdio>

#ifndef MIRAWEN_VERSION
#define MIRAWEN_VERSION "0"
#endif

namespace {

// One report the command can write: its option and its file beside the sheet.
struct ExportOutput {
    ReportKind kind;
    const char* option;
    const char* description;
    const char* suffix; // appended to the sheet's name without its extension
};
// A further report (the grade cards) is one more row here.
const ExportOutput kOutputs[] = {
    {ReportKind::Text, "text", "raport tekstowy: NAZWA-raport.txt", "-raport.txt"},
    {ReportKind::Html, "html", "strona HTML: NAZWA.htm", ".htm"},
    {ReportKind::Spreadsheet, "csv", "plik dla arkusza kalkulacyjnego: NAZWA.csv", ".csv"},
};

void print(FILE* to, const QString& text) {
    std::fputs(qUtf8Printable(text), to);
    std::fputc('\n', to);
    std::fflush(to);
}
void fault(const QString& text) { print(stderr, QStringLiteral("Błąd: ") + text); }

int usageError(const QString& text) {
    print(stderr, QStringLiteral("Błąd: ") + text + QLatin1Char('\n'));
    std::fputs(qUtf8Printable(ExportUsageText()), stderr);
    return 2;
}

// "3b" of "klasy/3b.txt": the file name without its last extension.
QString stemOf(const QString& path) {
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}
QString folderOf(const QString& path) { return path.left(path.lastIndexOf(QLatin1Char('/')) + 1); }

// One name per file, whatever the path's spelling and its links: the real path
// of the file, or of its folder and the name when the file does not exist.
QString fileKey(const QString& path) {
    const QFileInfo fi(path);
    const QString real = fi.canonicalFilePath();
    if (!real.isEmpty()) return real;
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : folder + QLatin1Char('/') + fi.fileName();
}

QString withReason(const QString& path, const QString& reason) {
    return reason.isEmpty() ? path : path + QStringLiteral(" (") + reason + QLatin1Char(')');
}

QString loadFaultText(const ClassDocumentLoad& load) {
    switch (load.fault) {
    case ClassDocumentFault::SheetMissing: return QStringLiteral("nie ma pliku zestawienia ocen: ") + load.path;
    case ClassDocumentFault::SheetUnreadable:
        return QStringLiteral("nie można odczytać zestawienia ocen: ") + withReason(load.path, load.error);
    case ClassDocumentFault::NotASheet: return QStringLiteral("plik nie jest zestawieniem ocen: ") + load.path;
    case ClassDocumentFault::SheetTooLarge:
        return QStringLiteral("zestawienie ocen jest większe, niż program mieści: ") + load.path;
    case ClassDocumentFault::ConferenceUnreadable:
        return QStringLiteral("nie można odczytać formularza konferencji: ") + withReason(load.path, load.error);
    case ClassDocumentFault::None: break;
    }
    return QString();
}

struct SheetPlan {
    QString sheet;
    QList<QPair<ReportKind, QString>> targets;
};

} // namespace

QString ExportUsageText() {
    QString s = QStringLiteral(
        "Użycie: mirawen export [opcje] ZESTAWIENIE...\n"
        "Zapisuje raporty klasy z zestawienia ocen i jego pliku .mrw, bez okna programu.\n"
        "Zestawienie ani plik .mrw nie są zmieniane.\n\nOpcje:\n");
    for (const ExportOutput& o : kOutputs)
        s += QStringLiteral("  --%1").arg(QLatin1String(o.option)).leftJustified(20) + QString::fromUtf8(o.description) +
             QLatin1Char('\n');
    s += QStringLiteral(
        "                    (bez tych opcji zapisywane są wszystkie raporty)\n"
        "  --out FOLDER      folder raportów (domyślnie: folder każdego zestawienia)\n"
        "  --options PLIK    plik opcji (domyślnie: mrw.ini w folderze programu)\n"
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
    const QCommandLineOption outOption(QStringLiteral("out"), QString(), QStringLiteral("FOLDER"));
    const QCommandLineOption optionsOption(QStringLiteral("options"), QString(), QStringLiteral("PLIK"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions(kindOptions);
    parser.addOptions({outOption, optionsOption, helpOption, versionOption});

    if (!parser.parse(QStringList{QStringLiteral("mirawen")} + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return usageError(QStringLiteral("nieznana opcja: ") +
                              (unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + unknown.first());
        return usageError(QStringLiteral("opcja bez wartości (--out FOLDER, --options PLIK)."));
    }
    if (parser.isSet(helpOption)) {
        std::fputs(qUtf8Printable(ExportUsageText()), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        print(stdout, QStringLiteral("Mirawen, wersja " MIRAWEN_VERSION));
        return 0;
    }
    QStringList sheets;
    for (const QString& a : parser.positionalArguments()) sheets.append(Trim(a));
    if (sheets.isEmpty()) return usageError(QStringLiteral("nie podano zestawienia ocen."));
    if (sheets.contains(QString())) return usageError(QStringLiteral("pusta nazwa zestawienia ocen."));

    QList<ReportKind> kinds;
    for (qsizetype i = 0; i < kindOptions.size(); ++i)
        if (parser.isSet(kindOptions[i])) kinds.append(kOutputs[i].kind);
    const bool all = kinds.isEmpty();

    // Options.
    const bool optionsGiven = parser.isSet(optionsOption);
    const QString optionsPath = optionsGiven ? Trim(parser.value(optionsOption)) : OptionsFilePath();
    if (optionsGiven && optionsPath.isEmpty()) return usageError(QStringLiteral("pusta nazwa pliku opcji."));
    if (optionsGiven && !QFileInfo::exists(optionsPath)) {
        fault(QStringLiteral("nie ma pliku opcji: ") + optionsPath);
        return 1;
    }
    ProgramOptions options;
    const FileResult read = LoadOptions(options, optionsPath);
    if (!read.ok) {
        fault(QStringLiteral("nie można odczytać pliku opcji: ") + withReason(optionsPath, read.error));
        return 1;
    }

    // The folder of the reports.
    QString outDir;
    if (parser.isSet(outOption)) {
        outDir = Trim(parser.value(outOption));
        if (outDir.isEmpty()) return usageError(QStringLiteral("pusta nazwa folderu raportów."));
    }

    // Every target first: none may be a sheet or a .mrw of this call, the
    // options file, nor the report of another sheet.
    QHash<QString, QString> kept; // file key -> what the file is
    kept.insert(fileKey(optionsPath), QStringLiteral("plik opcji"));
    for (const QString& sheet : sheets)
        kept.insert(fileKey(ConferenceFilePath(sheet)), QStringLiteral("plik formularza konferencji (.mrw)"));
    bool planOk = true;
    for (const QString& sheet : sheets) {
        const QString key = fileKey(sheet);
        if (kept.value(key) == QStringLiteral("zestawienie ocen")) {
            fault(QStringLiteral("zestawienie ocen podano więcej niż raz: ") + sheet);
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
            if (!all && !kinds.contains(o.kind)) continue;
            const QString name = stemOf(sheet) + QLatin1String(o.suffix);
            const QString target = outDir.isEmpty() ? folderOf(sheet) + name : QDir(outDir).filePath(name);
            const QString key = fileKey(target);
            if (kept.contains(key)) {
                fault(QStringLiteral("raport zastąpiłby %1: %2").arg(kept.value(key), target));
                planOk = false;
            } else if (written.contains(key)) {
                fault(QStringLiteral("raporty zestawień %1 i %2 miałyby ten sam plik: %3")
                          .arg(written.value(key), sheet, target));
                planOk = false;
            }
            written.insert(key, sheet);
            plan.targets.append({o.kind, target});
        }
        plans.append(plan);
    }
    if (!planOk) return 1;
    if (!outDir.isEmpty() && (!QDir().mkpath(outDir) || !QFileInfo(outDir).isDir())) {
        fault(QStringLiteral("nie można utworzyć folderu raportów: ") + outDir);
        return 1;
    }

    bool ok = true;
    for (const SheetPlan& plan : plans) {
        ClassDocument doc;
        const ClassDocumentLoad load = LoadClassDocument(plan.sheet, options, doc);
        if (!load.ok()) {
            fault(loadFaultText(load));
            ok = false;
            continue;
        }
        for (const auto& [kind, target] : plan.targets) {
            const FileResult r = WriteReportFile(kind, target, ReportBytes(kind, doc, options, Clock::today()));
            if (r.ok) {
                print(stdout, QStringLiteral("Zapisano: ") + r.path);
            } else {
                fault(QStringLiteral("nie można zapisać pliku: ") + withReason(r.path, r.error));
                ok = false;
            }
        }
    }
    return ok ? 0 : 1;
}
