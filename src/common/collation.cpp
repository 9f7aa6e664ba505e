/*
 * Orders texts by one shared Polish collator, set up on first use. Sorting, ranking and finding an
 * insert position all use its comparison, so their results agree with each other.
 */
#include "common/collation.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>

namespace {
QCollator& collator() {
    static QCollator c = [] {
        QCollator k(QLocale(QLocale::Polish, QLocale::Poland));
        k.setCaseSensitivity(Qt::CaseInsensitive);
        k.setNumericMode(false);
        k.setIgnorePunctuation(false);
        return k;
    }();
    return c;
}
} // namespace

int ComparePolish(const QString& a, const QString& b) { return collator().compare(a, b); }

std::vector<int> PolishRanks(const QStringList& texts) {
    const qsizetype n = texts.size();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(n);
    // A sort key is made once per text, so the sort compares ready keys instead of collating the
    // texts anew at each comparison.
    for (const QString& t : texts) keys.push_back(collator().sortKey(t));
    std::vector<int> order(n);
    for (qsizetype i = 0; i < n; ++i) order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<int> rank(n, 0);
    int r = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // The rank grows only where the key differs from the one before: "b", "a", "B" get ranks
        // 1, 0, 1.
        if (i > 0 && keys[order[i - 1]].compare(keys[order[i]]) != 0) ++r;
        rank[order[i]] = r;
    }
    return rank;
}

void SortPolish(QStringList& list) {
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return ComparePolish(a, b) < 0; });
}

// The list must already be in ComparePolish order, since the search is binary; an empty list gives
// 0.
qsizetype SortedInsertPosition(const QStringList& list, const QString& text) {
    auto it = std::upper_bound(list.begin(), list.end(), text,
                               [](const QString& a, const QString& b) { return ComparePolish(a, b) < 0; });
    return it - list.begin();
}
