#pragma once
// What the window benchmark drives the program with: an application that
// notes when every paint ends, and a driver that runs on a stack of its own,
// so that it can wait while a modal dialog's event loop runs below it.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <functional>

// Milliseconds since the program started.
double NowMs();

// Every Paint, UpdateRequest and Expose is timed: the end of the outermost
// one is the end of a paint (the backing store flushed with it).
class BenchApplication : public QApplication {
public:
    BenchApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;

    double lastPaintEnd = 0;
    int paintDepth = 0;
    // The first dialog painted that is not in `known`, and when that paint ended.
    QSet<QWidget*> known;
    QPointer<QWidget> newDialog;
    double newDialogPaintEnd = -1;

private:
    QWidget* m_painting = nullptr;
};

BenchApplication& benchApp();

namespace driver {
// Runs `body` on the driver's stack; returns when it has ended, the events
// of the program processed meanwhile.
void Run(const std::function<void()>& body);
// Called by the driver: the program runs until `done` holds (checked every
// two milliseconds); false after `timeoutMs`.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 20000);
// The driver waits until no paint has ended for `quietMs` and none is running.
void Settle(int quietMs = 60);
// Runs `f` from the event loop, where a modal dialog may start its own loop
// without stopping the driver. Returns at once.
void Post(std::function<void()> f);
} // namespace driver

// The trigger is run from the event loop; the time from just before it to the
// end of the first paint of a dialog that was not shown before. `shown` is
// that dialog. -1 when none came.
double TimeToNewDialog(const std::function<void()>& trigger, QPointer<QWidget>* shown);
// The trigger is run from the event loop; the time from just before it to the
// end of the last paint once the program is quiet (`until` holds first).
double TimeToLastPaint(const std::function<void()>& trigger, const std::function<bool()>& until = {});
// Closes a dialog with a click on `button` (or Escape without one) and waits
// until it is hidden and the program is quiet.
bool CloseDialog(QWidget* dialog, QAbstractButton* button);
