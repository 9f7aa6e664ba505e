#pragma once
// A masked field of the conference form: digits 0-9 in the mask's positions,
// its literals kept, unfilled positions shown as blanks. Taking the focus by
// Tab or a click selects the whole text, so what is typed replaces the value;
// the literal that ends a group of digits, typed inside it, closes the group
// with its digits right-aligned ("1-9-2010" gives " 1- 9-2010").
// Its text is the form's
// MaskedFieldText: literals kept, blanks for unfilled positions, trimmed (an
// empty date gives "-  -", an empty attendance field ",").
#include "conference/maskedfield.h"

#include <QLineEdit>

class TMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TMaskEdit(FieldMask mask, QWidget* parent = nullptr);

    FieldMask fieldMask() const { return m_mask; }
    // The text as the form keeps it.
    QString maskedText() const;
    // Puts a stored text into the positions (FitToMask): "1-9-2010" fills
    // " 1- 9-2010", "?" leaves the field empty.
    void setMaskedText(const QString& text);
    // A computed count: when it has more digits than the mask holds, the mask
    // grows to hold them all; otherwise the field takes its own mask back.
    void setCountText(const QString& count);
    // The character an unfilled position shows: a blank unless set.
    void setBlankChar(QChar blank);
    QChar blankChar() const { return m_blank; }
    // The field is as wide as `chars` digits, at its font of the moment.
    void setWidthInChars(int chars);
    // The number of positions the field holds now.
    int positions() const { return int(inputMask().section(QLatin1Char(';'), 0, 0).size()); }

protected:
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyWidth();
    bool closeGroup(QChar typed);
    void setPositions(const QString& positions);
    // The field's own mask with its blank character.
    QString ownMask() const;

    FieldMask m_mask;
    QChar m_blank = QLatin1Char(' ');
    bool m_selectOnRelease = false; // the focus came with this mouse press
    bool m_widened = false;
    int m_widthChars = 0;
};
