#pragma once
// Text helpers shared by every subsystem. All text is held as QString whose
// characters exist in Windows-1250; letter case follows that code page.
#include <QString>
#include <QStringList>

// Removes characters U+0000..U+0020 at both ends (not U+00A0, unlike QString::trimmed).
QString Trim(const QString& s);
QStringView TrimView(QStringView s);
bool IsBlankText(const QString& s);                // true when Trim(s) is empty

// Windows-1250 letter case: a character changes case only when its other case
// exists in the code page (µ and ß stay as they are).
QChar UpperChar(QChar c);
QChar LowerChar(QChar c);
QString UpperCase(const QString& s);
QString LowerCase(const QString& s);
// Case-insensitive equality under the Windows-1250 rules.
bool SameTextCI(QStringView a, QStringView b);
bool StartsWithCI(QStringView text, QStringView prefix);

// A line of a "key=value" file belongs to `key` (which includes its "=") when,
// trimmed, it begins with the key, letters compared without regard to case;
// the result is then the rest of the trimmed line, trimmed (empty, not null),
// and a null view otherwise.
QStringView KeyLineValue(QStringView line, QStringView key);
// A value written on one line of such a file: line breaks become blanks, ends trimmed.
QString OneLineText(const QString& text);


enum CaseMode { CaseLower = 0, CaseLower1 = 1, CaseUpper = 2, CaseTitle = 3 };
QString ChangeCase(const QString& text, QChar separator, int mode, bool apply);
QString PadToWidth(const QString& text, QChar fill, int width, bool leftAlign);
QString RepeatChar(int count, QChar c);
QString Blanks(int count);
QString TwoDigits(const QString& text);
QString RemoveBlanks(const QString& text);
// Trims text, returns the part before the first separator and leaves the rest
// in text (see the helper's description in the header of text.cpp).
QString SplitAtFirst(const QString& separator, QString& text);

// Decimal integer in the manner of a strict string-to-int: optional sign,
// digits only, no blanks, fits in 32 bits; otherwise `fallback`.
int ToIntDef(QStringView s, int fallback);
