#pragma once
// A masked field of the conference form: digits 0-9 in the mask's positions,
// its literals kept, unfilled positions shown as "_". Its text is the form's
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
    // The number of positions the field holds now.
    int positions() const { return int(inputMask().section(QLatin1Char(';'), 0, 0).size()); }

private:
    void setPositions(const QString& positions);

    FieldMask m_mask;
    bool m_widened = false;
};
