/*
 * Runs a benchmark body as a coroutine on the same thread as Qt's event loop. A timer resumes the
 * body, which runs until a wait yields, and control then returns to the loop that fired the timer.
 * Meanwhile the application's notify records paint ends in fields that the measuring functions
 * read once their wait is over. Those functions post their trigger to the loop and wait for its
 * effect, so they must be called from the body, never from the loop itself.
 */
#include "driver.h"

#include <QTest>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ucontext.h>
#include <vector>

namespace {
// The clock starts at the first call; the timings here are differences between two readings.
QElapsedTimer& clock0() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}

bool paintEvent(QEvent::Type t) {
    return t == QEvent::Paint || t == QEvent::UpdateRequest || t == QEvent::Expose;
}

// The driver's own stack and the context that resumed it last.
ucontext_t g_loopContext, g_driverContext;
std::vector<char> g_stack;
std::function<void()> g_body;
bool g_inDriver = false;
// True until Run has prepared a context, so that resume never swaps into an empty one.
bool g_finished = true;

// Must not return: uc_link is null, and returning from such a context ends the thread. It swaps
// out instead, with g_finished already set so that resume does not come back.
void driverEntry() {
    g_body();
    g_finished = true;
    g_inDriver = false;
    swapcontext(&g_driverContext, &g_loopContext);
}

// Saves the caller's context afresh each time, so a later yield lands in the loop that fired the
// timer, even a modal dialog's nested one.
void resume() {
    if (g_inDriver || g_finished) return;
    g_inDriver = true;
    swapcontext(&g_loopContext, &g_driverContext);
}

void yieldToLoop() {
    g_inDriver = false;
    swapcontext(&g_driverContext, &g_loopContext);
}
} // namespace

double NowMs() { return double(clock0().nsecsElapsed()) / 1e6; }

BenchApplication& benchApp() { return *static_cast<BenchApplication*>(qApp); }

bool BenchApplication::notify(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!paintEvent(type)) return QApplication::notify(receiver, event);
    // Paints nest: an UpdateRequest for a window sends Paint events to its widgets through this
    // same function, so only the return to depth 0 ends a paint.
    ++paintDepth;
    if (type == QEvent::Paint && receiver->isWidgetType()) {
        QWidget* top = static_cast<QWidget*>(receiver)->window();
        if (!m_painting && qobject_cast<QDialog*>(top) && !known.contains(top)) m_painting = top;
    }
    const bool result = QApplication::notify(receiver, event);
    if (--paintDepth == 0) {
        lastPaintEnd = NowMs();
        if (m_painting && !newDialog) {
            newDialog = m_painting;
            newDialogPaintEnd = lastPaintEnd;
        }
        m_painting = nullptr;
    }
    return result;
}

namespace driver {
void Run(const std::function<void()>& body) {
    g_body = body;
    g_stack.assign(size_t(16) << 20, 0);
    getcontext(&g_driverContext);
    g_driverContext.uc_stack.ss_sp = g_stack.data();
    g_driverContext.uc_stack.ss_size = g_stack.size();
    g_driverContext.uc_link = nullptr;
    makecontext(&g_driverContext, driverEntry, 0);
    // Has to precede the first resume, which does nothing while this is true.
    g_finished = false;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(2);
    QObject::connect(&tick, &QTimer::timeout, [] { resume(); });
    tick.start();
    resume();
    while (!g_finished) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    const double until = NowMs() + timeoutMs;
    // The condition is tested before the clock, so one that already holds returns true without
    // yielding.
    while (!done()) {
        if (NowMs() > until) {
            std::fprintf(stderr, "bench: a wait of %d ms timed out\n", timeoutMs);
            return false;
        }
        yieldToLoop();
    }
    return true;
}

void Settle(int quietMs) {
    BenchApplication& app = benchApp();
    WaitFor([&] { return app.paintDepth == 0 && NowMs() - app.lastPaintEnd > quietMs; }, 60000);
}

void Post(std::function<void()> f) { QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection); }
} // namespace driver

double TimeToNewDialog(const std::function<void()>& trigger, QPointer<QWidget>* shown) {
    BenchApplication& app = benchApp();
    app.known.clear();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) app.known.insert(w);
    app.newDialog = nullptr;
    app.newDialogPaintEnd = -1;
    double start = -1;
    // The trigger may sit in a modal dialog's loop until that dialog closes, so the wait below
    // looks at start and the paint, not at the trigger's return. It is copied because it can
    // outlast this call.
    driver::Post([&start, trigger] {
        start = NowMs();
        trigger();
    });
    if (!driver::WaitFor([&] { return start >= 0 && app.newDialog && app.paintDepth == 0; })) return -1;
    if (shown) *shown = app.newDialog;
    return app.newDialogPaintEnd - start;
}

double TimeToLastPaint(const std::function<void()>& trigger, const std::function<bool()>& until) {
    BenchApplication& app = benchApp();
    double start = -1;
    driver::Post([&start, trigger] {
        start = NowMs();
        trigger();
    });
    if (!driver::WaitFor([&] { return start >= 0 && (!until || until()); })) return -1;
    driver::Settle();
    // The quiet period is not counted: a start at 500 and a last paint ending at 540 give 40,
    // though Settle returns after 600. Without a paint since the start the result is 0.
    return app.lastPaintEnd > start ? app.lastPaintEnd - start : 0;
}

bool CloseDialog(QWidget* dialog, QAbstractButton* button) {
    if (!dialog) return false;
    // Closing may delete the dialog, which turns these guarded pointers null; the wait below takes
    // a null dialog as closed.
    QPointer<QWidget> d = dialog;
    QPointer<QAbstractButton> b = button;
    driver::Post([d, b] {
        if (b)
            QTest::mouseClick(b, Qt::LeftButton);
        else if (d)
            QTest::keyClick(d, Qt::Key_Escape);
    });
    const bool closed = driver::WaitFor([&] { return !d || !d->isVisible(); }, 10000);
    // A dialog still open after ten seconds is rejected so the run can go on, but the caller still
    // gets false.
    if (!closed && d) {
        std::fprintf(stderr, "bench: %s did not close; rejected\n", d->metaObject()->className());
        if (auto* q = qobject_cast<QDialog*>(d)) q->reject();
    }
    driver::Settle();
    return closed;
}
