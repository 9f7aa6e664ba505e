#include "app/windowmodule.h"

#include "app/mainwindow.h"
#include "app/programcall.h"
#include "app/sessionend.h"
#include "reports/commandline.h"
#include "reports/exportcommand.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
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

int windowMain(int argc, char* argv[]) {
    const QStringList sheets = ParseWindowCall(CallArguments(argc, argv)).sheets;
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

} // namespace

extern "C" __attribute__((visibility("default"))) int MirawenModuleMain(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "export") == 0) return ExportMain(argc, argv);
    return windowMain(argc, argv);
}
