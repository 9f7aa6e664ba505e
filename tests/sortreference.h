#pragma once
// The row sort written step by step as the exchange passes are defined: the
// reference that CellTable::SortRows must match exactly. Cubic in the rows.
#include "common/collation.h"
#include "sheet/celltable.h"

#include <algorithm>
#include <vector>

inline void SortRowsReference(CellTable& t, int col) {
    const int first = t.fixedRows();
    const int passes = t.RowCount() - 1;
    if (t.RowCount() < 2) return;
    for (int pass = 0; pass < passes; ++pass) {
        for (int b = t.RowCount() - 2; b >= first; --b) {
            for (int j = t.RowCount() - 2; j >= first; --j) {
                if (ComparePolish(t.cell(col, b), t.cell(col, j)) > 0) {
                    t.swapRows(b, j);
                    break;
                }
            }
        }
    }
}

// The same passes over ranks computed once: for long tables, where comparing
// texts at every step would take minutes.
inline void SortRowsReferenceRanked(CellTable& t, int col) {
    const int first = t.fixedRows();
    const int last = t.RowCount() - 2;
    if (t.RowCount() < 2 || last < first) return;
    QStringList keys;
    for (int r = first; r <= last; ++r) keys << t.cell(col, r);
    std::vector<int> rank = PolishRanks(keys);
    const int n = last - first + 1;
    for (int pass = 0; pass < t.RowCount() - 1; ++pass) {
        for (int b = n - 1; b >= 0; --b) {
            for (int j = n - 1; j >= 0; --j) {
                if (rank[size_t(b)] > rank[size_t(j)]) {
                    std::swap(rank[size_t(b)], rank[size_t(j)]);
                    t.swapRows(first + b, first + j);
                    break;
                }
            }
        }
    }
}

// The passes over plain ranks: the order they leave, position p holding the
// row that started at result[p].
inline std::vector<int> ExchangeOrderReference(std::vector<int> rank, int passes) {
    const int n = int(rank.size());
    std::vector<int> order(size_t(std::max(n, 0)));
    for (int p = 0; p < n; ++p) order[size_t(p)] = p;
    for (int pass = 0; pass < passes; ++pass) {
        for (int b = n - 1; b >= 0; --b) {
            for (int j = n - 1; j >= 0; --j) {
                if (rank[size_t(b)] > rank[size_t(j)]) {
                    std::swap(rank[size_t(b)], rank[size_t(j)]);
                    std::swap(order[size_t(b)], order[size_t(j)]);
                    break;
                }
            }
        }
    }
    return order;
}
