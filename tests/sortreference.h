#pragma once
// The row sort written step by step as the exchange passes are defined: the
// reference that CellTable::SortRows must match exactly. Cubic in the rows.
#include "common/collation.h"
#include "sheet/celltable.h"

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
