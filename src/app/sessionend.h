#pragma once
// The end nobody is asked about: SIGTERM, SIGHUP, SIGINT, or the desktop
// session ending. The window saves everything and ends (TForm1::SessionEnd).
#include <QObject>
#include <QPointer>

#include <signal.h>

class QSocketNotifier;
class TForm1;

// While it lives, those signals and the session manager's request to save
// reach the window's SessionEnd from the event loop: the signal handler only
// writes the signal's number into a socket that the loop watches.
class SessionEndWatch : public QObject {
    Q_OBJECT
public:
    // Owned by the window.
    explicit SessionEndWatch(TForm1* window);
    ~SessionEndWatch() override;

private:
    void readSignals();

    QPointer<TForm1> m_window;
    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_previous[3] {};
};
