#include "common/textinput.h"

#include "common/codec.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
// Beside a mask of digits: the mask refuses what is not a digit, this refuses
// every digit but 0-9. It sees the mask's blanks too, so it judges digits only.
class Digits09Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        for (QChar c : input)
            if (c.isDigit() && (c < QLatin1Char('0') || c > QLatin1Char('9'))) return Invalid;
        return Acceptable;
    }
};
} // namespace

QValidator::State Win1250Validator::validate(QString& input, int&) const {
    for (QChar c : input)
        if (c.unicode() < 0x20 || !IsWin1250Char(c)) return Invalid;
    return Acceptable;
}

void RestrictToWin1250(QLineEdit* edit) {
    if (edit) edit->setValidator(new Win1250Validator(edit));
}

void RestrictToWin1250(QComboBox* box) {
    if (box && box->isEditable()) box->setValidator(new Win1250Validator(box));
}

void SetDigitMask(QLineEdit* edit, int digits) {
    if (!edit) return;
    SetDigitMask(edit, QString(digits, QLatin1Char('0')) + QStringLiteral(";_"));
    edit->setMaxLength(digits);
}

void SetDigitMask(QLineEdit* edit, const QString& inputMask) {
    if (!edit) return;
    edit->setInputMask(inputMask);
    if (!dynamic_cast<const Digits09Validator*>(edit->validator())) edit->setValidator(new Digits09Validator(edit));
}
