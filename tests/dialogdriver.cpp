/*
 * Hands modal dialogs to test code while the code that opened them is still blocked in the
 * dialog's own event loop. DialogDriver::drive does this for one dialog around one trigger,
 * DialogWatcherCore for each matching dialog until it is stopped. Both poll the active modal
 * widget with a timer and post the hand-over to qApp as a queued call, which waits for activation,
 * runs the callback and rejects a dialog left open. Their state sits behind shared pointers,
 * because a posted call can outlast the function or watcher that posted it.
 */
#include "dialogdriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QTest>
#include <QTimer>

namespace {
constexpr int kPollMs = 5;

void fail(const QString& what, const std::source_location& where) {
    // QTest::qFail only records the failure: safe inside a dialog's event loop.
    QTest::qFail(qPrintable(what), where.file_name(), int(where.line()));
}

QString describeWidget(const QWidget* w) {
    QString out = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) out += QStringLiteral(" \"%1\"").arg(w->objectName());
    if (!w->windowTitle().isEmpty()) out += QStringLiteral(" titled \"%1\"").arg(w->windowTitle());
    return out;
}

QDialog* activeModalDialog(const DialogWanted& wanted) {
    QWidget* w = QApplication::activeModalWidget();
    // The static cast holds for both kinds of match: a wanted instance is a QDialog already, and a
    // match by class passes a qobject_cast to QDialog.
    return w && w->isVisible() && wanted.matches(w) ? static_cast<QDialog*>(w) : nullptr;
}

// Waits for the dialog's activation, hands it to `drive` and rejects it when left open.
void handOver(QDialog* dialog, const std::function<void(QDialog*)>& drive, const std::source_location& where,
              int boundMs) {
    // The callback may close or even delete the dialog, so it is held by a QPointer and tested
    // again before each use.
    QPointer<QDialog> d(dialog);
    if (DialogDriver::waitUntilActive(d, where, boundMs) && d) drive(d);
    if (d && d->isVisible()) d->reject();
}
} // namespace

bool DialogWanted::matches(const QWidget* w) const {
    if (!w) return false;
    // A given instance decides alone; class, object name and exceptions are not consulted.
    if (instance) return w == instance;
    for (const QMetaObject* left : except)
        if (w->metaObject()->inherits(left)) return false;
    return qobject_cast<const QDialog*>(w) && w->metaObject()->inherits(type) &&
           (objectName.isEmpty() || w->objectName() == objectName);
}

QString DialogWanted::describe() const {
    if (instance) return describeWidget(instance);
    QString out = QString::fromLatin1(type->className());
    if (!objectName.isEmpty()) out += QStringLiteral(" \"%1\"").arg(objectName);
    return out;
}

bool DialogDriver::waitUntilActive(QDialog* dialog, const std::source_location& where, int boundMs) {
    QPointer<QDialog> d(dialog);
    const bool active = QTest::qWaitFor(
        [&] {
            // A dialog that has closed ends the wait at once instead of using up the bound. The
            // wait then reports success, which is why the closed case is tested before `active`
            // below.
            if (!d || !d->isVisible()) return true;
            if (QApplication::activeWindow() != d) {
                // Under load the activation of the window below can come after the dialog's.
                d->activateWindow();
                QApplication::setActiveWindow(d);
                return false;
            }
            // Still active once what is already queued has been delivered.
            QCoreApplication::processEvents();
            return QApplication::activeWindow() == d;
        },
        boundMs);
    if (!d || !d->isVisible()) {
        fail(QStringLiteral("The dialog closed before it was active"), where);
        return false;
    }
    if (!active) {
        fail(QStringLiteral("The dialog %1 did not become the active window within %2 ms")
                 .arg(describeWidget(d))
                 .arg(boundMs),
             where);
        return false;
    }
    return true;
}

void DialogDriver::drainEvents() {
    // Each round delivers what the previous one posted (focus changes post
    // their follow-ups); no round waits.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Objects given to deleteLater are deleted here explicitly, since processEvents alone can
        // leave them pending.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

bool DialogDriver::drive(const DialogWanted& wanted, const std::function<void()>& trigger,
                         const std::function<void(QDialog*)>& drive, Expect expect, const std::source_location& where,
                         int boundMs) {
    struct Poll {
        bool seen = false;
        bool handed = false;
        QPointer<QWidget> other; // another modal widget in the way
        QElapsedTimer otherFor;
    };
    // Shared with the posted call, which may still run after the wait at the end has timed out and
    // this function has returned.
    auto poll = std::make_shared<Poll>();
    QTimer timer;
    timer.setInterval(kPollMs);
    QObject::connect(&timer, &QTimer::timeout, [&timer, poll, wanted, drive, where, boundMs] {
        // Only the first matching dialog is handed on; later ones are left to other drivers.
        if (poll->seen) return;
        if (QDialog* d = activeModalDialog(wanted)) {
            poll->seen = true;
            timer.stop();
            // Handed on from a posted call, not from the timer: the timers of
            // other drivers keep running while `drive` runs.
            QPointer<QDialog> guard(d);
            QMetaObject::invokeMethod(
                qApp,
                [guard, drive, where, boundMs, poll] {
                    handOver(guard, drive, where, boundMs);
                    poll->handed = true;
                },
                Qt::QueuedConnection);
            return;
        }
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) {
            poll->other = nullptr;
            return;
        }
        // The clock starts anew for each different widget and is dropped when none is up. With a
        // bound of 10000 ms, two boxes of 6000 ms each in succession therefore do not fail the
        // test.
        if (poll->other != w) {
            poll->other = w;
            poll->otherFor.start();
            return;
        }
        if (poll->otherFor.elapsed() < boundMs) return;
        fail(QStringLiteral("Waiting for the dialog %1, the dialog %2 stayed open instead; it is closed")
                 .arg(wanted.describe(), describeWidget(w)),
             where);
        // Forgotten before closing, so that the next dialog in the way gets the full bound again.
        poll->other = nullptr;
        if (auto* other = qobject_cast<QDialog*>(w)) other->reject();
        else w->close();
    });
    // Must run before the trigger, which usually returns only after the dialog has closed; the
    // timer fires inside the dialog's event loop.
    timer.start();
    trigger();
    timer.stop();
    if (!poll->seen) {
        // A dialog made modal by show() rather than exec() is still up.
        if (QDialog* d = activeModalDialog(wanted)) {
            poll->seen = true;
            handOver(d, drive, where, boundMs);
            poll->handed = true;
        }
    }
    // The trigger can return between the sighting and the posted hand-over, so events are
    // processed until the callback has finished or the bound is reached.
    if (poll->seen && !poll->handed) (void)QTest::qWaitFor([&] { return poll->handed; }, boundMs);
    if (!poll->seen && expect == Expect::Shown)
        fail(QStringLiteral("No modal dialog %1 came up").arg(wanted.describe()), where);
    return poll->seen;
}

struct DialogWatcherCore::State {
    DialogWanted wanted;
    std::function<void(QDialog*)> drive;
    std::source_location where;
    QTimer timer;
    // Dialogs sighted but not finished with. Without this list the next tick, 5 ms later, would
    // hand the same dialog on again while the callback is still running.
    QList<QPointer<QDialog>> inHand;
    int handled = 0;
    bool stopped = false;
};

DialogWatcherCore::DialogWatcherCore(const DialogWanted& wanted, const std::function<void(QDialog*)>& drive,
                                     const std::source_location& where)
    : m_state(std::make_shared<State>()) {
    m_state->wanted = wanted;
    m_state->drive = drive;
    m_state->where = where;
    m_state->timer.setInterval(kPollMs);
    // The timer belongs to State, so a strong pointer in its handler would form a cycle and State
    // would never be freed. The posted call below does hold a strong one, but only until it has
    // run.
    std::weak_ptr<State> weak = m_state;
    QObject::connect(&m_state->timer, &QTimer::timeout, [weak] {
        const std::shared_ptr<State> s = weak.lock();
        if (!s || s->stopped) return;
        QDialog* d = activeModalDialog(s->wanted);
        if (!d || s->inHand.contains(d)) return;
        s->inHand.append(d);
        QPointer<QDialog> guard(d);
        QMetaObject::invokeMethod(
            qApp,
            [s, guard] {
                // When stop() comes between the sighting and this call, the dialog is neither
                // driven nor rejected.
                if (!s->stopped && guard) {
                    if (DialogDriver::waitUntilActive(guard, s->where) && guard) {
                        // Counted before the callback runs, so handled() already includes the
                        // current dialog when asked from within it.
                        ++s->handled;
                        s->drive(guard);
                    }
                    if (guard && guard->isVisible()) guard->reject();
                }
                // Taken off the list again, so the same dialog is handed on anew if it is shown
                // another time.
                s->inHand.removeAll(guard);
                s->inHand.removeAll(nullptr);
            },
            Qt::QueuedConnection);
    });
    m_state->timer.start();
}

DialogWatcherCore::~DialogWatcherCore() { stop(); }

int DialogWatcherCore::handled() const { return m_state->handled; }

// Takes effect from the next tick, since each tick reads `wanted` afresh; a dialog already sighted
// is still handed on.
void DialogWatcherCore::except(const QMetaObject* type) { m_state->wanted.except.append(type); }

void DialogWatcherCore::stop() {
    // The flag is needed besides stopping the timer, because a hand-over already posted still runs
    // and looks at it. A callback already under way is not interrupted.
    m_state->stopped = true;
    m_state->timer.stop();
}
