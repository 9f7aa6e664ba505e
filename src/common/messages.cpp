/*
 * Trims the texts, fills in a Polish caption where none is given, and passes each request to
 * Platform::instance().messageBox, so an installed replacement answers in place of a real box. The
 * parent is looked up anew for each box. Questions reduce the button that comes back to a bool or
 * a small number.
 */
#include "common/messages.h"

#include "common/platform.h"
#include "common/text.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {
// A QPointer turns null when the window is destroyed, so a later box gets no parent instead of a
// dangling one.
QPointer<QWidget> g_parent;

// An open modal dialog comes before the set window, so that a box raised from the dialog belongs
// to it and not to the window it blocks.
QWidget* parentWidget() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return g_parent.data();
}
} // namespace

void SetMessageParent(QWidget* parent) { g_parent = parent; }

// Blank text shows nothing at all, whereas the questions below still ask. A kind outside
// MessageKind is shown as information.
void ShowMessageBox(int kind, const QString& caption, const QString& text) {
    const QString t = Trim(text);
    if (t.isEmpty()) return;
    QString c = Trim(caption);
    QMessageBox::Icon icon;
    switch (kind) {
    case MessageWarning:
        icon = QMessageBox::Warning;
        if (c.isEmpty()) c = QStringLiteral("Ostrzeżenie");
        break;
    case MessageError:
        icon = QMessageBox::Critical;
        if (c.isEmpty()) c = QStringLiteral("Błąd");
        break;
    default:
        icon = QMessageBox::Information;
        if (c.isEmpty()) c = QStringLiteral("Informacja");
        break;
    }
    Platform::instance().messageBox(parentWidget(), icon, c, t, QMessageBox::Ok, QMessageBox::Ok);
}

bool AskYesNo(const QString& caption, const QString& text) {
    QString c = Trim(caption);
    if (c.isEmpty()) c = QStringLiteral("Pytanie");
    return Platform::instance().messageBox(parentWidget(), QMessageBox::Question, c, Trim(text),
                                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

bool AskWarningYesNo(const QString& caption, const QString& text) {
    QString c = Trim(caption);
    if (c.isEmpty()) c = QStringLiteral("Ostrzeżenie");
    // Any result but Yes counts as a refusal.
    return Platform::instance().messageBox(parentWidget(), QMessageBox::Warning, c, Trim(text),
                                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// An unknown mode returns 0 without asking. Only a blank caption is replaced; any other is passed
// on untrimmed.
int AskQuestion(int mode, const QString& caption, const QString& text) {
    if (mode != 0 && mode != 1) return 0;
    const QString c = IsBlankText(caption) ? QStringLiteral("Pytanie") : caption;
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (mode == 1) buttons |= QMessageBox::Cancel;
    switch (Platform::instance().messageBox(parentWidget(), QMessageBox::Question, c, Trim(text), buttons,
                                            QMessageBox::Yes)) {
    case QMessageBox::Yes: return 1;
    case QMessageBox::No: return 2;
    case QMessageBox::Cancel: return 3;
    default: return 0;
    }
}
