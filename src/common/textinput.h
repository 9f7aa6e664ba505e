#pragma once
// Text fields accept only what Windows-1250 can hold, typed or pasted, so that
// nothing is turned into "?" when a file is written.
#include <QValidator>

class QComboBox;
class QLineEdit;

class Win1250Validator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

void RestrictToWin1250(QLineEdit* edit);
void RestrictToWin1250(QComboBox* box);

// A masked field of `digits` optional digits, 0 to 9 only. The mask by itself
// also takes the digits of other scripts (Arabic-Indic, full-width, ...).
void SetDigitMask(QLineEdit* edit, int digits);
// The same for a Qt input mask with literals ("00-00-0000;_").
void SetDigitMask(QLineEdit* edit, const QString& inputMask);
