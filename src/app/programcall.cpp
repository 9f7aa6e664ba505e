/*
 * Turns the raw command line into a WindowCall before an application object exists. CallArguments
 * decodes argv, ParseWindowCall passes that list through WithoutQtOptions, and QCommandLineParser
 * sees only what is left. Qt's options must go first, since the parser knows just help and version
 * and would report the others as unknown.
 */
#include "app/programcall.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace {
// Qt's own options, taken by the application: those followed by a value
// (also given as -name=value) and those standing alone; "--name" is "-name".
const char* const kQtOptionsWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                           "qwindowgeometry", "geometry", "qwindowtitle", "title",
                                           "qwindowicon", "icon", "qmljsdebugger", "session",
                                           "style", "stylesheet", "display", "name", "visual"};
const char* const kQtFlags[] = {"reverse", "testability", "widgetcount", "nograb", "dograb", "sync"};
} // namespace

QStringList WithoutQtOptions(const QStringList& raw) {
    QStringList kept;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QString& arg = raw[i];
        if (arg == QStringLiteral("--")) { // the rest are sheets
            kept += raw.mid(i);
            break;
        }
        // The program's name stays first because the parser skips that entry; a lone "-" is not an
        // option.
        if (i == 0 || arg.size() < 2 || !arg.startsWith(QLatin1Char('-'))) {
            kept.append(arg);
            continue;
        }
        const QString bare = arg.mid(arg.startsWith(QStringLiteral("--")) ? 2 : 1);
        const qsizetype eq = bare.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? bare : bare.left(eq);
        bool qt = false;
        for (const char* option : kQtOptionsWithValue) {
            if (name == QLatin1String(option)) {
                qt = true;
                // Skips the next argument too: "-style fusion 3b.txt" leaves "3b.txt", while
                // "-style=fusion" takes up one entry only. With no value following, the loop
                // simply ends.
                if (eq < 0) ++i; // its value
            }
        }
        // A flag given a value, such as "-sync=1", is kept, so the parser reports it.
        for (const char* option : kQtFlags) qt = qt || (eq < 0 && name == QLatin1String(option));
        if (!qt) kept.append(arg);
    }
    return kept;
}

WindowCall ParseWindowCall(const QStringList& raw) {
    QCommandLineParser parser;
    const QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}};
    const QCommandLineOption version{QStringList{QStringLiteral("v"), QStringLiteral("version")}};
    parser.addOptions({help, version});
    WindowCall call;
    // parse() only records errors, where process() would print them and exit.
    call.parsed = parser.parse(WithoutQtOptions(raw));
    call.help = parser.isSet(help);
    call.version = parser.isSet(version);
    if (!call.parsed) {
        call.errorText = parser.errorText();
        call.unknown = parser.unknownOptionNames();
    }
    call.sheets = parser.positionalArguments();
    return call;
}

QStringList CallArguments(int argc, char* argv[]) {
    QStringList raw;
    for (int i = 0; i < argc; ++i) raw.append(QString::fromLocal8Bit(argv[i]));
    return raw;
}
