#include "app/mainwindow.h"
#include "app/sessionend.h"
#include "common/messages.h"
#include "options/programoptions.h"
#include "reports/exportcommand.h"
#include "reports/commandline.h"
#include "reports/schoolcli.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>

#ifndef MIRAWEN_APP_ID
#define MIRAWEN_APP_ID "mirawen"
#endif

namespace {
// Tooltips appear after 100 ms.
class ToolTipStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return 100;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Runs `action` once, on the event loop's turn after `window` is first exposed.
class FirstExposeHook : public QObject {
public:
    FirstExposeHook(QWindow* window, std::function<void()> action) : QObject(window), m_action(std::move(action)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_action();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

// "mirawen NAME ..." runs a command without a window; a new command is one
// more row here.
struct Command {
    const char* name;
    // Makes the command's own application and runs it on the arguments after
    // the name.
    int (*main)(int& argc, char* argv[]);
    const char* description;
};
const Command kCommands[] = {
    {"export", ExportMain, "zapisuje raporty klasy bez okna programu"},
    {"summary", SummaryMain, "zapisuje zestawienie szkoły bez okna programu"},
};

void print(FILE* to, const QString& text) {
    std::fputs(qUtf8Printable(text), to);
    std::fflush(to);
}

QString versionText() { return VersionText() + QLatin1Char('\n'); }

QString helpText() {
    QString s = QStringLiteral(
        "Użycie: mirawen [opcje] [ZESTAWIENIE]\n"
        "        mirawen POLECENIE [opcje] ...\n"
        "Zestawienie ocen klasy, liczba ocen i zestawienie wyników klasyfikacji\n"
        "na konferencję klasyfikacyjną.\n\n"
        "Opcje:\n"
        "  -h, --help        wyświetla tę pomoc\n"
        "  -v, --version     wyświetla wersję programu\n"
        "Przyjmowane są też opcje Qt, np. -platform, -style.\n\n"
        "Argumenty:\n"
        "  ZESTAWIENIE       plik zestawienia ocen, otwierany bez pytania o plik\n\n"
        "Polecenia:\n");
    for (const Command& c : kCommands)
        s += QStringLiteral("  %1").arg(QLatin1String(c.name)).leftJustified(20) + QString::fromUtf8(c.description) +
             QStringLiteral(" (mirawen %1 --help)\n").arg(QLatin1String(c.name));
    return s;
}

struct WindowOptions {
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{QStringList{QStringLiteral("v"), QStringLiteral("version")}};
    void addTo(QCommandLineParser& parser) const { parser.addOptions({help, version}); }
};

int usageError(const QString& text) {
    print(stderr, QStringLiteral("Błąd: ") + text + QStringLiteral("\nPomoc: mirawen --help\n"));
    return 2;
}

// Qt's own options, taken by the application: those followed by a value
// (also given as -name=value) and those standing alone; "--name" is "-name".
const char* const kQtOptionsWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                           "qwindowgeometry", "geometry", "qwindowtitle", "title",
                                           "qwindowicon", "icon", "qmljsdebugger", "session",
                                           "style", "stylesheet", "display", "name", "visual"};
const char* const kQtFlags[] = {"reverse", "testability", "widgetcount", "nograb", "dograb", "sync"};

// The arguments without Qt's own options and their values.
QStringList withoutQtOptions(const QStringList& raw) {
    QStringList kept;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QString& arg = raw[i];
        if (arg == QStringLiteral("--")) { // the rest are sheets
            kept += raw.mid(i);
            break;
        }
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
                if (eq < 0) ++i; // its value
            }
        }
        for (const char* option : kQtFlags) qt = qt || (eq < 0 && name == QLatin1String(option));
        if (!qt) kept.append(arg);
    }
    return kept;
}

// Answers --help and --version and refuses a wrong call; gives the exit code
// then, or -1 and the sheets named when the window is to start.
int judgeCall(const QStringList& raw, QStringList& sheets) {
    QCommandLineParser parser;
    const WindowOptions options;
    options.addTo(parser);
    const bool parsed = parser.parse(withoutQtOptions(raw));
    if (parser.isSet(options.help)) {
        print(stdout, helpText());
        return 0;
    }
    if (parser.isSet(options.version)) {
        print(stdout, versionText());
        return 0;
    }
    if (!parsed) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty()) return usageError(QStringLiteral("błędne wywołanie (") + parser.errorText() + QLatin1Char(')'));
        return usageError(QStringLiteral("nieznana opcja: ") +
                          (unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + unknown.first());
    }
    sheets = parser.positionalArguments();
    if (sheets.size() > 1) return usageError(QStringLiteral("można otworzyć tylko jedno zestawienie ocen."));
    return -1;
}

} // namespace

int main(int argc, char* argv[]) {
    // A write past the file-size limit fails with an error the program reports,
    // instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc > 1) {
        for (const Command& c : kCommands) {
            if (std::strcmp(argv[1], c.name) == 0) return c.main(argc, argv);
        }
    }
    // The call is judged before the window's application exists: --help,
    // --version and a wrong call need no display.
    QStringList raw;
    for (int i = 0; i < argc; ++i) raw.append(QString::fromLocal8Bit(argv[i]));
    QStringList sheets;
    if (const int exitCode = judgeCall(raw, sheets); exitCode >= 0) return exitCode;

    QApplication app(argc, argv);
    SetUpApplication();
    QApplication::setStyle(new ToolTipStyle);
    QGuiApplication::setDesktopFileName(QStringLiteral(MIRAWEN_APP_ID));

    QTranslator qtPolish;
    if (qtPolish.load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtPolish);

    TForm1 form;
    // "mirawen 3b.txt" opens that sheet directly.
    if (!sheets.isEmpty()) form.setStartupSheet(sheets.first());
    QObject::connect(&form, &TForm1::terminateRequested, &app, &QApplication::quit, Qt::QueuedConnection);
    // SIGTERM, SIGHUP, SIGINT and the end of the desktop session save before the end.
    new SessionEndWatch(&form);
    form.show();
    // The window system takes every size of the icon when it is set: the
    // window is on screen first, and its icon comes the moment after.
    new FirstExposeHook(form.windowHandle(), [] {
        QIcon icon;
        for (const QFileInfo& png : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files)) icon.addFile(png.filePath());
        QApplication::setWindowIcon(icon);
    });
    return app.exec();
}
