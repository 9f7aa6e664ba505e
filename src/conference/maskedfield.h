#pragma once
// Masked fields of the conference form: the text such a field gives, and how
// a stored text is put back into its positions. Qt Core only; the field class
// of the windows uses these rules.
#include <QString>

// "9" is an optional digit; "-" and "," are literals kept in the text.
enum class FieldMask {
    TwoDigits,  // "99"
    Date,       // "99-99-9999"
    Attendance, // "999,99"
    Mean,       // "9,99"
};

// The layout: one character per position, "9" for a digit, any other a literal.
QString MaskLayout(FieldMask mask);
// The QLineEdit input mask with the same positions, unfilled ones shown as blanks.
QString QtInputMask(FieldMask mask);

// The text of a field: its literals, a digit or a blank for every other
// position, then trimmed. `positions` holds one character per position as the
// field shows it; anything but a digit at a digit position counts as unfilled.
// So an empty date gives "-  -" and an empty attendance field ",".
QString MaskedFieldText(FieldMask mask, QStringView positions);
// MaskedFieldText of a field in which nothing is filled.
QString EmptyFieldText(FieldMask mask);

// The positions (literals in place, blanks where unfilled) that a stored text
// fills. The text is split at the mask's literals, in order. The first digit
// group is filled from its right end, the last from its left end, a middle one
// as it stands when it has the group's length (otherwise from its left end);
// a mask of one group is filled from its left end. Excess characters are cut,
// and a character other than a digit leaves its position unfilled ("?" gives
// an empty field). MaskedFieldText(mask, FitToMask(mask, MaskedFieldText(mask, p)))
// is MaskedFieldText(mask, p) for every p.
QString FitToMask(FieldMask mask, QStringView text);
// The text of a field after the stored text has been put into it.
QString FittedFieldText(FieldMask mask, QStringView text);
