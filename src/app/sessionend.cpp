// The end of the program that nobody answers: a signal to end or the desktop
// session ending. Everything is saved without a question; what cannot be
// saved is kept in an emergency copy and named on standard error.
#include "app/sessionend.h"

#include "app/mainwindow.h"
#include "common/platform.h"
#include "sheet/sheetfile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
// [0] is written by the handler, [1] read by the event loop.
int g_signalSocket[2] = {-1, -1};

void onEndSignal(int signo) {
    const int saved = errno;
    const unsigned char c = static_cast<unsigned char>(signo);
    [[maybe_unused]] const ssize_t n = ::write(g_signalSocket[0], &c, 1);
    errno = saved;
}

bool openSignalSocket() {
    if (g_signalSocket[0] >= 0) return true;
    return ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_signalSocket) == 0;
}

// Reads what the handler wrote; true when a signal came.
bool drainSignals() {
    bool any = false;
    unsigned char buf[64];
    for (;;) {
        const ssize_t n = ::read(g_signalSocket[1], buf, sizeof buf);
        if (n > 0) {
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return any;
    }
}

// Nobody is there to answer: no box or dialog is shown, and every question
// is answered No (a file changed on disk is then left as it is).
class Unattended : public Platform {
public:
    Unattended() : m_previous(&Platform::instance()) { Platform::install(this); }
    ~Unattended() override { Platform::install(m_previous); }
    Unattended(const Unattended&) = delete;
    Unattended& operator=(const Unattended&) = delete;

    QMessageBox::StandardButton messageBox(QWidget*, QMessageBox::Icon, const QString&, const QString&,
                                           QMessageBox::StandardButtons, QMessageBox::StandardButton) override {
        return QMessageBox::NoButton;
    }
    QString openFileName(QWidget*, const FileDialogRequest&) override { return QString(); }
    QString saveFileName(QWidget*, const FileDialogRequest&) override { return QString(); }
    QString folderName(QWidget*, const FileDialogRequest&) override { return QString(); }
    QColor pickColor(QWidget*, const QColor&) override { return QColor(); }
    bool startNewInstance(const QString&) override { return false; }
    bool openDocument(const QString&) override { return false; }

private:
    Platform* m_previous;
};

struct Kept {
    QString path; // empty when the copy could not be written
    QString error;
};

// A new file "NAME.XXXXXX" in the folder holding the bytes: the name a save's
// temporary copy has, which start-up offers back for a sheet.
Kept keepCopy(const QString& folder, const QString& name, const QByteArray& bytes) {
    QTemporaryFile f(folder + QLatin1Char('/') + name + QStringLiteral(".XXXXXX"));
    f.setAutoRemove(false);
    if (!f.open()) return {QString(), f.errorString()};
    const bool written = f.write(bytes) == bytes.size() && f.flush() && ::fsync(f.handle()) == 0;
    if (!written) {
        const QString why = f.error() != QFileDevice::NoError ? f.errorString() : QString::fromLocal8Bit(std::strerror(errno));
        f.remove();
        return {QString(), why};
    }
    f.close();
    return {f.fileName(), QString()};
}

// Keeps the sheet that could not be saved and tells where.
QString keepSheet(const FileResult& failure, const QByteArray& bytes) {
    QString text = QStringLiteral("Mirawen: nie udało się zapisać zestawienia ocen do pliku:\n  %1\n  (%2)\n")
                       .arg(failure.path, failure.error);
    const QFileInfo sheet(failure.path);
    const Kept beside = keepCopy(sheet.absolutePath(), sheet.fileName(), bytes);
    if (!beside.path.isEmpty())
        return text + QStringLiteral("Oceny zachowano w kopii awaryjnej:\n  %1\n"
                                     "Przy następnym otwarciu zestawienia program zaproponuje odtworzenie ocen z tej kopii.\n")
                          .arg(beside.path);
    // The sheet's folder takes nothing (gone, full): the program's own data folder.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    const Kept elsewhere = keepCopy(data, sheet.fileName(), bytes);
    if (!elsewhere.path.isEmpty())
        return text + QStringLiteral("Obok zestawienia nie dało się zapisać kopii (%1).\n"
                                     "Oceny zachowano w kopii awaryjnej:\n  %2\n"
                                     "Aby je odzyskać, skopiuj ją na miejsce pliku zestawienia.\n")
                          .arg(beside.error, elsewhere.path);
    return text + QStringLiteral("Nie udało się też zapisać kopii awaryjnej (%1).\n"
                                 "Oceny wpisane od ostatniego zapisu zostały utracone.\n")
                      .arg(beside.error);
}

} // namespace

SessionEndWatch::SessionEndWatch(TForm1* window) : QObject(window), m_window(window) {
    if (openSignalSocket()) {
        drainSignals(); // of an earlier window
        m_notifier = new QSocketNotifier(g_signalSocket[1], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SessionEndWatch::readSignals);
        struct sigaction sa {};
        sa.sa_handler = onEndSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (int i = 0; i < 3; ++i) sigaction(kEndSignals[i], &sa, &m_previous[i]);
    }
#ifndef QT_NO_SESSIONMANAGER
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
            if (m_window) m_window->SessionEnd();
        });
#endif
}

SessionEndWatch::~SessionEndWatch() {
    if (!m_notifier) return;
    for (int i = 0; i < 3; ++i) sigaction(kEndSignals[i], &m_previous[i], nullptr);
}

void SessionEndWatch::readSignals() {
    if (drainSignals() && m_window) m_window->SessionEnd();
}

void TForm1::SessionEnd() {
    if (m_ending) return;
    QString told;
    if (m_startedUp) {
        const Unattended nobody;
        for (const FileResult& failure : SaveAll(true)) {
            if (failure.path == m_doc.path())
                told += keepSheet(failure, SheetFileBytes(m_doc.sheet()));
            else
                told += QStringLiteral("Mirawen: nie udało się zapisać pliku:\n  %1\n  (%2)\n").arg(failure.path, failure.error);
        }
    }
    endProgram();
    if (!told.isEmpty()) {
        // Standard error may lead nowhere by now.
        ::signal(SIGPIPE, SIG_IGN);
        std::fputs(qUtf8Printable(told), stderr);
        std::fflush(stderr);
    }
}
