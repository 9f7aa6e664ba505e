#pragma once
// Polish alphabetical order, case-insensitive, whatever the machine's locale.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

int ComparePolish(const QString& a, const QString& b);
// Rank of every text in Polish order: equal texts share a rank, ranks start at 0.
std::vector<int> PolishRanks(const QStringList& texts);
// Stable sort of a list in Polish order.
void SortPolish(QStringList& list);
// The index at which text takes its sorted place in an already sorted list
// (after the items that compare equal to it).
qsizetype SortedInsertPosition(const QStringList& list, const QString& text);
