#pragma once
// Growing a dictionary: where a new item goes, and whether it is there already.
// Qt Core only.
#include <QString>
#include <QStringList>

// True when some item, trimmed, equals the text, trimmed, letters compared
// without regard to case (Windows-1250 rules).
bool ContainsText(const QStringList& items, const QString& text);

// The index at which the trimmed text joins the dictionary: its place in
// Polish order when the dictionary is kept sorted, its end otherwise.
// -1 when the trimmed text is empty or already an item in any letter case.
qsizetype DictionaryInsertIndex(const QStringList& items, const QString& text, bool sorted);
