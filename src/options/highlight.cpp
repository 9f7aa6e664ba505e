#include "options/highlight.h"

#include "options/programoptions.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

QColor ColourFromOption(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

namespace {
const char* kHighlighted = "mirawenHighlighted";

void paintField(QWidget* w, const QColor* colour) {
    QPalette p = w->palette();
    const QPalette standard = QApplication::palette(w);
    p.setColor(QPalette::Base, colour ? *colour : standard.color(QPalette::Base));
    w->setPalette(p);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        if (QLineEdit* edit = combo->lineEdit()) edit->setPalette(p);
    w->setProperty(kHighlighted, colour != nullptr);
}

bool holds(QWidget* field, QWidget* focus) { return focus && (focus == field || field->isAncestorOf(focus)); }
} // namespace

ActiveFieldHighlight::ActiveFieldHighlight(QWidget* window, const QList<QWidget*>& fields) : QObject(window) {
    for (QWidget* f : fields) {
        m_fields.append(f);
        f->installEventFilter(this);
        if (auto* combo = qobject_cast<QComboBox*>(f))
            if (QLineEdit* edit = combo->lineEdit()) edit->installEventFilter(this);
    }
}

void ActiveFieldHighlight::addQuietField(QWidget* field) { field->installEventFilter(this); }

void ActiveFieldHighlight::HighlightActiveField() {
    QWidget* focus = QApplication::focusWidget();
    const QColor active = ColourFromOption(Options().START_KolorE);
    for (const QPointer<QWidget>& f : m_fields)
        if (f) paintField(f, holds(f, focus) ? &active : nullptr);
}

bool ActiveFieldHighlight::isHighlighted(const QWidget* field) const {
    return field && field->property(kHighlighted).toBool();
}

bool ActiveFieldHighlight::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) HighlightActiveField();
    return QObject::eventFilter(watched, event);
}
