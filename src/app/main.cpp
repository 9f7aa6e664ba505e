#include "app/mainwindow.h"
#include "common/messages.h"
#include "options/programoptions.h"
#include "reports/exportcommand.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QTranslator>
#include <csignal>
#include <cstring>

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
} // namespace

int main(int argc, char* argv[]) {
    // A write past the file-size limit fails with an error the program reports,
    // instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // "mirawen export ..." writes reports without a window.
    if (argc > 1 && std::strcmp(argv[1], "export") == 0) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Mirawen"));
        QCoreApplication::setOrganizationName(QStringLiteral("Mirawen"));
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        return RunExportCommand(QCoreApplication::arguments().mid(2));
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirawen"));
    QApplication::setOrganizationName(QStringLiteral("Mirawen"));
    QApplication::setStyle(new ToolTipStyle);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));

    QTranslator qtPolish;
    if (qtPolish.load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtPolish);

    TForm1 form;
    // "mirawen 3b.txt" opens that sheet directly.
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1) form.setStartupSheet(args.at(1));
    QObject::connect(&form, &TForm1::terminateRequested, &app, &QApplication::quit, Qt::QueuedConnection);
    form.show();
    return app.exec();
}
