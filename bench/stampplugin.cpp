// Loaded into a program by the window benchmark (QT_QPA_GENERIC_PLUGINS):
// prints "MIRAWEN_STAMP <CLOCK_MONOTONIC ms> window|dialog" on standard error
// when a window is first exposed.
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QSet>
#include <QWindow>
#include <cstdio>
#include <ctime>

namespace {
// Catches expose events through an event filter on the application object, which sees the events
// of all objects in the main thread, so the host program needs no change. The plugin's create()
// installs the filter, and the filter passes each event on.
class Stamp : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Expose && o->isWindowType()) {
            auto* w = static_cast<QWindow*>(o);
            // A window also gets this event when it is hidden or shown again: isExposed() drops
            // the first case, the set the second.
            if (w->isExposed() && !m_seen.contains(w)) {
                m_seen.insert(w);
                timespec ts{};
                clock_gettime(CLOCK_MONOTONIC, &ts);
                // The type bits are compared as a whole because Qt::Dialog contains the bit of
                // Qt::Window.
                const bool dialog = (w->flags() & Qt::WindowType_Mask) == Qt::Dialog;
                // 12 s and 345678900 ns print as 12345.679.
                std::fprintf(stderr, "MIRAWEN_STAMP %.3f %s\n", double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6,
                             dialog ? "dialog" : "window");
                std::fflush(stderr);
            }
        }
        return false;
    }

private:
    QSet<QObject*> m_seen;
};
} // namespace

class StampPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "stampplugin.json")
public:
    QObject* create(const QString&, const QString&) override {
        auto* s = new Stamp;
        QCoreApplication::instance()->installEventFilter(s);
        return s;
    }
};

#include "stampplugin.moc"
