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
#include <QTranslator>
#include <csignal>
#include <cstdio>
#include <cstring>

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
    // --help and --version need no display: they are answered before the
    // window's application exists.
    {
        QStringList raw;
        for (int i = 0; i < argc; ++i) raw.append(QString::fromLocal8Bit(argv[i]));
        QCommandLineParser parser;
        const WindowOptions options;
        options.addTo(parser);
        parser.parse(raw); // unknown options may be Qt's own: judged below
        if (parser.isSet(options.help)) {
            print(stdout, helpText());
            return 0;
        }
        if (parser.isSet(options.version)) {
            print(stdout, versionText());
            return 0;
        }
    }

    QApplication app(argc, argv);
    SetUpApplication();
    QApplication::setStyle(new ToolTipStyle);
    QGuiApplication::setDesktopFileName(QStringLiteral(MIRAWEN_APP_ID));
    QIcon icon;
    for (const QFileInfo& png : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files)) icon.addFile(png.filePath());
    QApplication::setWindowIcon(icon);

    // Qt has taken its own options out of the arguments by now.
    QCommandLineParser parser;
    const WindowOptions options;
    options.addTo(parser);
    if (!parser.parse(QCoreApplication::arguments())) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty()) return usageError(QStringLiteral("błędne wywołanie (") + parser.errorText() + QLatin1Char(')'));
        return usageError(QStringLiteral("nieznana opcja: ") +
                          (unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + unknown.first());
    }
    const QStringList sheets = parser.positionalArguments();
    if (sheets.size() > 1) return usageError(QStringLiteral("można otworzyć tylko jedno zestawienie ocen."));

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
    return app.exec();
}
