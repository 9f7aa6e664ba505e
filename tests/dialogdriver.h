#pragma once
// Drives the program's own modal dialogs from a test as a user meets them: a
// dialog is handed to the test only once it is the active window, and a
// dialog the test waits for that does not come fails the test, named.
//
//   WhenDialog<TfrmOpcje>([&] { action->trigger(); }, [&](TfrmOpcje* d) { ... });
//   IfDialog<QDialog>(trigger, drive)        // whether one came; no failure
//   WhenShown(dialog, trigger, drive)        // that very dialog
//   DialogWatcher<QMessageBox> boxes(drive); // every one while it lives
//
// A dialog that `drive` leaves open is rejected.
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <source_location>

// The dialog meant: an instance, or any of a class (with that objectName, when one is given).
struct DialogWanted {
    const QMetaObject* type = &QDialog::staticMetaObject;
    QString objectName;
    QPointer<QDialog> instance;
    QList<const QMetaObject*> except; // classes left to other drivers

    template <typename D>
    static DialogWanted of(const QString& objectName = QString()) {
        return {&D::staticMetaObject, objectName, nullptr, {}};
    }
    static DialogWanted the(QDialog* dialog) { return {dialog->metaObject(), dialog->objectName(), dialog, {}}; }
    bool matches(const QWidget* w) const;
    QString describe() const;
};

namespace DialogDriver {
// How long a dialog may take to become active, and how long another modal
// dialog may stand in the way of the one waited for.
inline constexpr int kBoundMs = 10000;

enum class Expect { Shown, Maybe };

// Runs `trigger`; the first modal dialog of `wanted` that comes up meanwhile is
// handed to `drive` once active. Returns whether it came. With Expect::Shown the
// test fails when none came before `trigger` returned. Either way, another modal
// dialog that keeps the place of the one waited for longer than `boundMs` fails
// the test, named, and is rejected so that `trigger` can return.
// A failure names `where`, the test's call.
bool drive(const DialogWanted& wanted, const std::function<void()>& trigger,
           const std::function<void(QDialog*)>& drive, Expect expect,
           const std::source_location& where = std::source_location::current(), int boundMs = kBoundMs);

// Waits until `dialog` is the active window (activating it again when another
// window's late activation took its place); fails the test naming it when not.
bool waitUntilActive(QDialog* dialog, const std::source_location& where = std::source_location::current(),
                     int boundMs = kBoundMs);

// Delivers every event already posted, and those that they post in turn, so
// that what an event would show has been shown when it returns.
void drainEvents();
} // namespace DialogDriver

template <typename D>
std::function<void(QDialog*)> asDialogDrive(const std::function<void(D*)>& drive) {
    return [drive](QDialog* d) {
        if (drive) drive(static_cast<D*>(d));
    };
}

template <typename D>
bool WhenDialog(const std::function<void()>& trigger, const std::function<void(D*)>& drive,
                const QString& objectName = QString(),
                const std::source_location& where = std::source_location::current()) {
    return DialogDriver::drive(DialogWanted::of<D>(objectName), trigger, asDialogDrive<D>(drive),
                               DialogDriver::Expect::Shown, where);
}

template <typename D>
bool IfDialog(const std::function<void()>& trigger, const std::function<void(D*)>& drive,
              const QString& objectName = QString(),
              const std::source_location& where = std::source_location::current()) {
    return DialogDriver::drive(DialogWanted::of<D>(objectName), trigger, asDialogDrive<D>(drive),
                               DialogDriver::Expect::Maybe, where);
}

// That dialog, shown modally by `trigger` (e.g. its own exec()).
inline bool WhenShown(QDialog* dialog, const std::function<void()>& trigger, const std::function<void()>& drive,
                      DialogDriver::Expect expect = DialogDriver::Expect::Shown,
                      const std::source_location& where = std::source_location::current()) {
    return DialogDriver::drive(
        DialogWanted::the(dialog), trigger,
        [drive](QDialog*) {
            if (drive) drive();
        },
        expect, where);
}

class DialogWatcherCore {
public:
    DialogWatcherCore(const DialogWanted& wanted, const std::function<void(QDialog*)>& drive,
                      const std::source_location& where);
    ~DialogWatcherCore();
    int handled() const;
    void stop();
    void except(const QMetaObject* type);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// While it lives, every modal dialog of type D (with that objectName, when
// given) that comes up is handed to `drive` once active, then rejected if left
// open. Dialogs opened from `drive` are handed on as well, to this watcher or
// another, so one watcher can answer a box shown over the dialog of another.
template <typename D>
class DialogWatcher {
public:
    explicit DialogWatcher(const std::function<void(D*)>& drive, const QString& objectName = QString(),
                           const std::source_location& where = std::source_location::current());
    ~DialogWatcher();
    int handled() const; // dialogs handed to `drive` so far
    void stop();         // no further dialog is handed on
    // Leaves dialogs of class X (and of its subclasses) alone.
    template <typename X>
    DialogWatcher& except() {
        m_core->except(&X::staticMetaObject);
        return *this;
    }

private:
    std::unique_ptr<DialogWatcherCore> m_core;
};


template <typename D>
DialogWatcher<D>::DialogWatcher(const std::function<void(D*)>& drive, const QString& objectName,
                                const std::source_location& where)
    : m_core(std::make_unique<DialogWatcherCore>(DialogWanted::of<D>(objectName), asDialogDrive<D>(drive), where)) {}
template <typename D>
DialogWatcher<D>::~DialogWatcher() = default;
template <typename D>
int DialogWatcher<D>::handled() const {
    return m_core->handled();
}
template <typename D>
void DialogWatcher<D>::stop() {
    m_core->stop();
}
