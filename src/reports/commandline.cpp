/*
 * Gives the commands one way to print, to word faults, to name files and to read the options they
 * share. ParseCommand must run first, as ReadCommandOptions and ReadOutFolder query the parser it
 * filled. The three share a convention: -1 lets the caller go on, while another value is the exit
 * code to return at once, its message already printed. System failures reach the user through
 * WithReason and SystemReasonText.
 */
#include "reports/commandline.h"

#include "common/text.h"
#include "options/programoptions.h"

#include <QCommandLineOption>
#include <QCoreApplication>
#include <QLocale>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#ifndef MIRAWEN_VERSION
#define MIRAWEN_VERSION "0"
#endif

void PrintLine(FILE* to, const QString& text) {
    std::fputs(qUtf8Printable(text), to);
    std::fputc('\n', to);
    // Flushed per line, so lines on standard output and standard error keep their order when both
    // go to one file.
    std::fflush(to);
}

void PrintFault(const QString& text) { PrintLine(stderr, QStringLiteral("Błąd: ") + text); }

QString SystemReasonText(const QString& reason) {
    struct QtText {
        const char* text;
        int error;
    };
    static const QtText kQtTexts[] = {
        {"Permission denied", EACCES},
        {"No such file or directory", ENOENT},
        {"No space left on device", ENOSPC},
        {"Too many open files", EMFILE},
        {"Filename refers to a directory", EISDIR},
        {"file to open is a directory", EISDIR},
    };
    for (const QtText& t : kQtTexts) {
        if (reason != QLatin1String(t.text)) continue;
        char buffer[256];
        // GNU strerror_r: the message, in buffer or a static string.
        return QString::fromLocal8Bit(strerror_r(t.error, buffer, sizeof buffer));
    }
    return reason;
}

QString WithReason(const QString& path, const QString& reason) {
    return reason.isEmpty() ? path : path + QStringLiteral(" (") + SystemReasonText(reason) + QLatin1Char(')');
}

QString ClassDocumentFaultText(const ClassDocumentLoad& load) {
    // Without a default branch, a compiler that checks enum switches can report a fault added
    // without a text. None leaves the switch and gives an empty string.
    switch (load.fault) {
    case ClassDocumentFault::SheetMissing: return QStringLiteral("nie ma pliku zestawienia ocen: ") + load.path;
    case ClassDocumentFault::SheetUnreadable:
        return QStringLiteral("nie można odczytać zestawienia ocen: ") + WithReason(load.path, load.error);
    case ClassDocumentFault::NotASheet: return QStringLiteral("plik nie jest zestawieniem ocen: ") + load.path;
    case ClassDocumentFault::SheetTooLarge:
        return QStringLiteral("zestawienie ocen jest większe, niż program mieści: ") + load.path;
    case ClassDocumentFault::ConferenceUnreadable:
        return QStringLiteral("nie można odczytać formularza konferencji: ") + WithReason(load.path, load.error);
    case ClassDocumentFault::None: break;
    }
    return QString();
}

QString FileKey(const QString& path) {
    const QFileInfo fi(path);
    const QString real = fi.canonicalFilePath();
    if (!real.isEmpty()) return real;
    // canonicalFilePath is empty for a file that does not exist, such as a report yet to be
    // written, so its folder is resolved instead: with out linked to /srv/r, out/3b.csv gives
    // /srv/r/3b.csv. When the folder is missing too, only the spelling is cleaned and links stay
    // unresolved.
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : folder + QLatin1Char('/') + fi.fileName();
}

int UsageError(const QString& text, const QString& usage) {
    PrintLine(stderr, QStringLiteral("Błąd: ") + text + QLatin1Char('\n'));
    std::fputs(qUtf8Printable(usage), stderr);
    return 2;
}

int ParseCommand(QCommandLineParser& parser, const QStringList& arguments, const QString& usage) {
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({QCommandLineOption(QStringLiteral("out"), QString(), QStringLiteral("FOLDER")),
                       QCommandLineOption(QStringLiteral("options"), QString(), QStringLiteral("PLIK")), help, version});
    // parse() skips the first entry as the program's name, hence the one put in front. Unlike
    // process(), it returns on a fault instead of ending the program.
    if (!parser.parse(QStringList{QStringLiteral("mirawen")} + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return UsageError(QStringLiteral("nieznana opcja: ") +
                                  (unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) +
                                  unknown.first(),
                              usage);
        return UsageError(QStringLiteral("opcja bez wartości (--out FOLDER, --options PLIK)."), usage);
    }
    // Handled before the caller looks at its positional arguments, so help works without them; it
    // wins over --version when both are given.
    if (parser.isSet(help)) {
        std::fputs(qUtf8Printable(usage), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        PrintLine(stdout, VersionText());
        return 0;
    }
    return -1;
}

int ReadCommandOptions(const QCommandLineParser& parser, const QString& usage, ProgramOptions& options, QString& path) {
    const bool given = parser.isSet(QStringLiteral("options"));
    path = given ? Trim(parser.value(QStringLiteral("options"))) : OptionsFilePath();
    if (given && path.isEmpty()) return UsageError(QStringLiteral("pusta nazwa pliku opcji."), usage);
    // Checked here only for a file the user named: the default one may be missing and goes on to
    // LoadOptions.
    if (given && !QFileInfo::exists(path)) {
        PrintFault(QStringLiteral("nie ma pliku opcji: ") + path);
        return 1;
    }
    const FileResult read = LoadOptions(options, path);
    if (!read.ok) {
        PrintFault(QStringLiteral("nie można odczytać pliku opcji: ") + WithReason(path, read.error));
        return 1;
    }
    return -1;
}

int ReadOutFolder(const QCommandLineParser& parser, const QString& usage, QString& folder) {
    folder.clear();
    if (!parser.isSet(QStringLiteral("out"))) return -1;
    folder = Trim(parser.value(QStringLiteral("out")));
    // A blank name is refused, so for the caller an empty folder with -1 means just that --out was
    // not given.
    return folder.isEmpty() ? UsageError(QStringLiteral("pusta nazwa folderu raportów."), usage) : -1;
}

QString FileStem(const QString& path) {
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at the start is no extension: .mrw stays .mrw, 3b.tar.gz gives 3b.tar, and 3b stays
    // 3b.
    return dot > 0 ? name.left(dot) : name;
}

// An application object must exist by now, as applicationDirPath needs it.
void SetUpApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Mirawen"));
    QCoreApplication::setOrganizationName(QStringLiteral("Mirawen"));
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    TakeOverOldOptions(QCoreApplication::applicationDirPath());
}

QString VersionText() { return QStringLiteral("Mirawen, wersja " MIRAWEN_VERSION); }
