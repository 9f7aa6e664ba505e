/*
 * A line edit that keeps its text in the positions of a digit mask. Stored text is fitted to the
 * mask, its blanks are swapped for the fill character, and the result is set; reading goes back
 * through the displayed positions. A count too long for the two-digit mask switches the field to a
 * widened mask, and that state changes how text is read, set and typed until a normal text is set
 * again. Focus and key handling add select-all on entry and the closing of a digit group by its
 * literal.
 */
#include "conference/maskedit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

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
    // Read before the mask changes, since the value is taken from what the old mask displays. The
    // new character must not be a digit, or unfilled positions would read as filled.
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
    // displayText keeps one character per position; text() drops the unfilled ones and would shift
    // the digits.
    return MaskedFieldText(m_mask, displayText());
}

void TMaskEdit::setPositions(const QString& positions) {
    // The mask skips a typed blank; its own blank character keeps a position unfilled.
    QString p = positions;
    p.replace(QLatin1Char(' '), m_blank);
    setText(p);
}

void TMaskEdit::setMaskedText(const QString& text) {
    // The widened mask has no literals and another length, so the own mask must be back before
    // positions are set.
    if (m_widened) {
        m_widened = false;
        SetDigitMask(this, ownMask());
    }
    setPositions(FitToMask(m_mask, text));
}

void TMaskEdit::setCountText(const QString& count) {
    const QString digits = Trim(count);
    const int own = int(MaskLayout(m_mask).size());
    // "100" is longer than the two positions and gets a mask of three; "45" or a text with other
    // characters takes the normal path.
    if (m_mask == FieldMask::TwoDigits && allDigits(digits) && digits.size() > own) {
        // Set before setText, whose textChanged signal may lead a slot to call maskedText.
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
    // Room for that many zeros plus 16 pixels; a count of 0 leaves the width alone.
    if (m_widthChars > 0) setFixedWidth(fontMetrics().horizontalAdvance(QString(m_widthChars, QLatin1Char('0'))) + 16);
}

void TMaskEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // The window's font is set when it is first shown: the width follows it.
    if (event->type() == QEvent::FontChange) applyWidth();
}

void TMaskEdit::focusInEvent(QFocusEvent* event) {
    // With a mask, Qt puts the cursor on the first blank instead of selecting.
    QLineEdit::focusInEvent(event);
    // Selecting now would be undone by the press that follows and places the cursor, so a mouse
    // entry waits for the release.
    m_selectOnRelease = event->reason() == Qt::MouseFocusReason;
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason: selectAll(); break;
    default: break;
    }
}

void TMaskEdit::focusOutEvent(QFocusEvent* event) {
    m_selectOnRelease = false;
    QLineEdit::focusOutEvent(event);
}

void TMaskEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    // A click that brought the focus selects everything; a drag keeps its selection.
    if (m_selectOnRelease && event->button() == Qt::LeftButton && !hasSelectedText()) selectAll();
    // Cleared on any release, so a second click in the focused field just places the cursor.
    m_selectOnRelease = false;
}

void TMaskEdit::keyPressEvent(QKeyEvent* event) {
    // A handled literal must not reach QLineEdit as well, which would process it a second time.
    if (event->text().size() == 1 && closeGroup(event->text().at(0))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool TMaskEdit::closeGroup(QChar typed) {
    if (isReadOnly() || m_widened || hasSelectedText()) return false;
    const QString layout = MaskLayout(m_mask);
    const int cursor = cursorPosition();
    // The cursor inside a group of digits, the typed literal the one after it.
    int end = cursor;
    while (end < layout.size() && layout[end] == QLatin1Char('9')) ++end;
    int start = cursor;
    while (start > 0 && layout[start - 1] == QLatin1Char('9')) --start;
    // The cursor needs group positions on both sides, so a full group, an empty start and the last
    // group are left to QLineEdit.
    if (start == cursor || end == cursor || end >= layout.size() || layout[end] != typed) return false;
    QString digits;
    const QString shown = displayText();
    for (int i = start; i < cursor; ++i)
        if (shown[i] >= QLatin1Char('0') && shown[i] <= QLatin1Char('9')) digits += shown[i];
    if (digits.isEmpty()) return false;
    QString positions = shown;
    // Blanks the whole group, including digits right of the cursor; only those left of it were
    // collected.
    for (int i = start; i < end; ++i) positions[i] = m_blank;
    // Right-aligns the digits: "1" in the first group of a date has end 2, goes to position 1 and
    // gives " 1-".
    positions.replace(end - int(digits.size()), int(digits.size()), digits);
    setText(positions);
    // setText leaves the cursor at the end, so it is moved to just after the literal.
    setCursorPosition(end + 1);
    // setText does not emit textEdited, yet this change came from typing, so listeners are told
    // here.
    emit textEdited(text());
    return true;
}
