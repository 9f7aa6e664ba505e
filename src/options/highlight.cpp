#include "options/highlight.h"

#include "options/programoptions.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

QColor ColourFromOption(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

namespace {
const char* kHighlighted = "mirawenHighlighted";
const char* kFocusColour = "focusColour";

// A palette set only when it differs: every focus change paints each field,
// and setting even the same palette resolves it against the standard one.
void setPaletteIfOther(QWidget* w, const QPalette& p) {
    const QPalette& now = w->palette();
    if (now == p && now.resolveMask() == p.resolveMask()) return;
    w->setPalette(p);
}

void paintField(QWidget* w, const QColor* colour) {
    QPalette p = w->palette();
    const QPalette standard = QApplication::palette(w);
    // A table marks its current cell, not its whole area: it has a focus colour.
    const bool grid = w->metaObject()->indexOfProperty(kFocusColour) >= 0;
    if (grid) w->setProperty(kFocusColour, colour ? *colour : QColor());
    p.setColor(QPalette::Base, colour && !grid ? *colour : standard.color(QPalette::Base));
    setPaletteIfOther(w, p);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        if (QLineEdit* edit = combo->lineEdit()) setPaletteIfOther(edit, p);
    const bool highlighted = colour != nullptr;
    const QVariant shown = w->property(kHighlighted);
    if (!shown.isValid() || shown.toBool() != highlighted) w->setProperty(kHighlighted, highlighted);
}

bool holds(QWidget* field, QWidget* focus) { return focus && (focus == field || field->isAncestorOf(focus)); }
} // namespace

ActiveFieldHighlight::ActiveFieldHighlight(QWidget* window, const QList<QWidget*>& fields)
    : QObject(window), m_window(window) {
    for (QWidget* f : fields) {
        m_fields.append(f);
        f->installEventFilter(this);
        if (auto* combo = qobject_cast<QComboBox*>(f))
            if (QLineEdit* edit = combo->lineEdit()) edit->installEventFilter(this);
    }
}

void ActiveFieldHighlight::addQuietField(QWidget* field) { field->installEventFilter(this); }

void ActiveFieldHighlight::HighlightActiveField() {
    // The field that holds the focus within this window, even while another
    // window (a message box) is active.
    QWidget* focus = m_window ? m_window->window()->focusWidget() : QApplication::focusWidget();
    const QColor active = ColourFromOption(Options().START_KolorE);
    for (const QPointer<QWidget>& f : m_fields)
        if (f) paintField(f, holds(f, focus) ? &active : nullptr);
}

bool ActiveFieldHighlight::isHighlighted(const QWidget* field) const {
    return field && field->property(kHighlighted).toBool();
}

bool ActiveFieldHighlight::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        HighlightActiveField();
    } else if (event->type() == QEvent::FocusOut) {
        // An opening drop-down list leaves the focus with its box.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) HighlightActiveField();
    }
    return QObject::eventFilter(watched, event);
}
