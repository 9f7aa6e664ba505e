#include "conference/maskedit.h"

#include <QEvent>

#include "common/text.h"
#include "common/textinput.h"

namespace {
bool allDigits(QStringView s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return !s.isEmpty();
}
} // namespace

TMaskEdit::TMaskEdit(FieldMask mask, QWidget* parent) : QLineEdit(parent), m_mask(mask) { SetDigitMask(this, ownMask()); }

QString TMaskEdit::ownMask() const { return QtInputMask(m_mask).section(QLatin1Char(';'), 0, 0) + QLatin1Char(';') + m_blank; }

void TMaskEdit::setBlankChar(QChar blank) {
    const QString text = maskedText();
    m_blank = blank;
    if (m_widened)
        SetDigitMask(this, QString(positions(), QLatin1Char('0')) + QLatin1Char(';') + m_blank);
    else
        SetDigitMask(this, ownMask());
    if (m_widened)
        setText(text);
    else
        setMaskedText(text);
}

QString TMaskEdit::maskedText() const {
    // A widened count field is read-only and filled in every position.
    if (m_widened) return Trim(text());
    return MaskedFieldText(m_mask, displayText());
}

void TMaskEdit::setPositions(const QString& positions) {
    // The mask skips a typed blank; its own blank character keeps a position unfilled.
    QString p = positions;
    p.replace(QLatin1Char(' '), m_blank);
    setText(p);
}

void TMaskEdit::setMaskedText(const QString& text) {
    if (m_widened) {
        m_widened = false;
        SetDigitMask(this, ownMask());
    }
    setPositions(FitToMask(m_mask, text));
}

void TMaskEdit::setCountText(const QString& count) {
    const QString digits = Trim(count);
    const int own = int(MaskLayout(m_mask).size());
    if (m_mask == FieldMask::TwoDigits && allDigits(digits) && digits.size() > own) {
        m_widened = true;
        SetDigitMask(this, QString(digits.size(), QLatin1Char('0')) + QLatin1Char(';') + m_blank);
        setText(digits);
        return;
    }
    setMaskedText(digits);
}

void TMaskEdit::setWidthInChars(int chars) {
    m_widthChars = chars;
    applyWidth();
}

void TMaskEdit::applyWidth() {
    if (m_widthChars > 0) setFixedWidth(fontMetrics().horizontalAdvance(QString(m_widthChars, QLatin1Char('0'))) + 16);
}

void TMaskEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // The window's font is set when it is first shown: the width follows it.
    if (event->type() == QEvent::FontChange) applyWidth();
}
