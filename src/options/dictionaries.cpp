/*
 * Decides whether and where a text joins a dictionary; the insertion itself is left to the caller,
 * who must treat -1 as nothing to insert.
 */
#include "options/dictionaries.h"

#include "common/collation.h"
#include "common/text.h"

bool ContainsText(const QStringList& items, const QString& text) {
    const QStringView wanted = TrimView(text);
    for (const QString& item : items)
        if (SameTextCI(TrimView(item), wanted)) return true;
    return false;
}

qsizetype DictionaryInsertIndex(const QStringList& items, const QString& text, bool sorted) {
    const QString item = Trim(text);
    if (item.isEmpty() || ContainsText(items, item)) return -1;
    return sorted ? SortedInsertPosition(items, item) : items.size();
}
