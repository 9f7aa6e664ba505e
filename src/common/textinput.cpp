#include "common/textinput.h"

#include "common/codec.h"

#include <QComboBox>
#include <QLineEdit>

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
