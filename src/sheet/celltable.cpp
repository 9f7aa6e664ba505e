#include "sheet/celltable.h"

#include "common/collation.h"
#include "common/text.h"

#include <QStringList>
#include <algorithm>
#include <climits>

namespace {
const QString kEmpty;
}

const QString* CellTable::find(int col, int row) const {
    if (row < 0 || col < 0 || row >= int(m_rows.size())) return nullptr;
    const RowCells& r = m_rows[size_t(row)];
    if (col >= int(r.size())) return nullptr;
    return &r[size_t(col)];
}

QString& CellTable::slot(int col, int row) {
    if (row >= int(m_rows.size())) m_rows.resize(size_t(row) + 1);
    RowCells& r = m_rows[size_t(row)];
    if (col >= int(r.size())) r.resize(size_t(col) + 1);
    return r[size_t(col)];
}

QString CellTable::cell(int col, int row) const {
    const QString* p = find(col, row);
    return p ? *p : QString();
}

bool CellTable::setCell(int col, int row, const QString& text) {
    if (col < 0 || row < 0 || col >= MaxCols || row >= MaxRows) return false;
    if (text.isEmpty() && !find(col, row)) return true;
    slot(col, row) = text;
    touch();
    return true;
}

QStringView CellTable::cellView(int col, int row) const {
    const QString* p = find(col, row);
    return p ? QStringView(*p) : QStringView();
}

QString CellTable::trimmedCell(int col, int row) const {
    const QString* p = find(col, row);
    return p ? Trim(*p) : QString();
}

bool CellTable::isCellBlank(int col, int row) const {
    const QString* p = find(col, row);
    return !p || TrimView(*p).isEmpty();
}

void CellTable::setColCount(int n) {
    m_colCount = std::clamp(n, 1, MaxCols);
    if (m_col >= m_colCount) m_col = m_colCount - 1;
    touch();
}

void CellTable::setRowCount(int n) {
    m_rowCount = std::clamp(n, 1, MaxRows);
    if (m_row >= m_rowCount) m_row = m_rowCount - 1;
    touch();
}

int CellTable::columnWidth(int col) const {
    if (col < 0 || col >= int(m_widths.size())) return 64;
    return m_widths[size_t(col)];
}

void CellTable::setColumnWidth(int col, int width) {
    if (col < 0 || col >= m_colCount) return;
    if (col >= int(m_widths.size())) m_widths.resize(size_t(col) + 1, 64);
    m_widths[size_t(col)] = width;
    touch();
}

void CellTable::ClearCells() {
    for (int r = 0; r < m_rowCount && r < int(m_rows.size()); ++r) {
        RowCells& row = m_rows[size_t(r)];
        for (int c = 0; c < m_colCount && c < int(row.size()); ++c) row[size_t(c)].clear();
    }
    touch();
}

void CellTable::ResetTable(int colCount, int rowHeight) {
    setRowCount(2);
    setColCount(colCount);
    m_fixedRows = 1;
    m_fixedCols = 0;
    m_rowHeight = rowHeight > 17 ? rowHeight : 18;
    EnsureSpareRow();
}

int CellTable::EnsureSpareRow() {
    const int last = m_rowCount - 1;
    if ((!isCellBlank(0, last) || !isCellBlank(1, last)) && m_rowCount < MaxRows) {
        setRowCount(m_rowCount + 1);
        return m_rowCount;
    }
    return -1;
}

int CellTable::EnsureSpareColumn() {
    if (!isCellBlank(m_colCount - 1, 0) && m_colCount < MaxCols) {
        setColCount(m_colCount + 1);
        return m_colCount;
    }
    return -1;
}

void CellTable::AddHeaderColumn(const QString& name, int width) {
    const QString n = Trim(name);
    if (!n.isEmpty()) {
        for (int c = 0; c < m_colCount; ++c) {
            if (isCellBlank(c, 0)) {
                setCell(c, 0, QLatin1Char(' ') + n);
                setColumnWidth(c, width);
                break;
            }
        }
    }
    EnsureSpareRow();
}

int CellTable::RenumberRows() {
    int counter = 0;
    for (int r = 1; r <= m_rowCount; ++r) {
        if (!isCellBlank(1, r)) {
            ++counter;
            setCell(0, r, QLatin1Char(' ') + QString::number(counter));
        }
    }
    return counter;
}

int CellTable::CountRowsEqual(int col, const QString& text) const {
    const QString key = Trim(text);
    if (key.isEmpty()) return -1;
    int n = 0;
    for (int r = 1; r <= m_rowCount; ++r)
        if (SameTextCI(TrimView(cell(col, r)), key)) ++n;
    return n;
}

int CellTable::FindRowEqual(int col, const QString& text) const {
    const QString key = Trim(text);
    if (key.isEmpty()) return -1;
    for (int r = 1; r <= m_rowCount; ++r)
        if (SameTextCI(TrimView(cell(col, r)), key)) return r;
    return -1;
}

int CellTable::FindRowByPrefix(int col, const QString& text) {
    const QString key = Trim(text);
    int result = -1;
    if (key.isEmpty()) {
        m_row = m_fixedRows;
    } else {
        m_col = col;
        m_row = m_fixedRows;
        result = 0;
        for (int r = m_fixedRows; r <= m_rowCount; ++r) {
            if (StartsWithCI(TrimView(cell(col, r)), key)) {
                m_row = r;
                result = r;
                break;
            }
        }
    }
    EnsureSpareRow();
    touch();
    return result;
}

void CellTable::clearRow(int row) {
    if (row >= 0 && row < int(m_rows.size())) m_rows[size_t(row)].clear();
}

void CellTable::copyRowTrimmed(int from, int to) {
    if (to < 0 || to >= MaxRows) return;
    const RowCells src = (from >= 0 && from < int(m_rows.size())) ? m_rows[size_t(from)] : RowCells();
    clearRow(to);
    for (size_t c = 0; c < src.size(); ++c)
        if (!src[c].isEmpty()) setCell(int(c), to, Trim(src[c]));
}

void CellTable::clearColumn(int col) {
    for (RowCells& r : m_rows)
        if (col < int(r.size())) r[size_t(col)].clear();
}

void CellTable::copyColumnTrimmed(int from, int to) {
    if (to < 0 || to >= MaxCols) return;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const QString* p = find(from, r);
        const QString v = p ? Trim(*p) : QString();
        setCell(to, r, v);
    }
}

void CellTable::InsertRowAtCurrent() {
    for (int r = m_rowCount - 1; r >= m_row; --r) copyRowTrimmed(r, r + 1);
    clearRow(m_row);
    touch();
}

void CellTable::DeleteCurrentRow() {
    clearRow(m_row);
    for (int n = 0; n <= m_rowCount - 1; ++n) copyRowTrimmed(m_row + n + 1, m_row + n);
    setRowCount(m_rowCount - 1);
    EnsureSpareRow();
}

void CellTable::InsertColumnAtCurrent() {
    for (int c = m_colCount - 1; c >= m_col; --c) copyColumnTrimmed(c, c + 1);
    clearColumn(m_col);
    touch();
}

void CellTable::DeleteCurrentColumn() {
    clearColumn(m_col);
    for (int n = 0; n <= m_colCount - 1; ++n) copyColumnTrimmed(m_col + n + 1, m_col + n);
    setColCount(m_colCount - 1);
    EnsureSpareColumn();
}

void CellTable::PadHeaders() {
    for (int c = 0; c < m_colCount; ++c) setCell(c, 0, QLatin1Char(' ') + trimmedCell(c, 0));
}

void CellTable::SetColumnWidths(int a, int b) {
    for (int c = 0; c < m_colCount; ++c) setColumnWidth(c, a);
    setColumnWidth(m_colCount - 1, b < 0 ? a : b);
}

void CellTable::swapRows(int a, int b) {
    const int hi = std::max(a, b);
    if (a < 0 || b < 0 || hi >= MaxRows) return;
    if (hi >= int(m_rows.size())) m_rows.resize(size_t(hi) + 1);
    std::swap(m_rows[size_t(a)], m_rows[size_t(b)]);
    touch();
}

namespace {

// Min-tree over ranks by position: finds the last position whose rank is below a bound.
class MinTree {
public:
    explicit MinTree(const std::vector<int>& v) : m_n(1) {
        while (m_n < int(v.size())) m_n <<= 1;
        m_t.assign(size_t(2 * m_n), INT_MAX);
        for (size_t i = 0; i < v.size(); ++i) m_t[size_t(m_n) + i] = v[i];
        for (int i = m_n - 1; i >= 1; --i) m_t[size_t(i)] = std::min(m_t[size_t(2 * i)], m_t[size_t(2 * i + 1)]);
    }
    // Two leaves changed: refresh their paths to the root.
    void set2(int i, int vi, int j, int vj) {
        int* t = m_t.data();
        int p = i + m_n, q = j + m_n;
        t[p] = vi;
        t[q] = vj;
        for (p >>= 1, q >>= 1; p != q; p >>= 1, q >>= 1) {
            t[p] = std::min(t[2 * p], t[2 * p + 1]);
            t[q] = std::min(t[2 * q], t[2 * q + 1]);
        }
        for (; p >= 1; p >>= 1) t[p] = std::min(t[2 * p], t[2 * p + 1]);
    }
    // Largest position whose value is below bound, or -1.
    int lastBelow(int bound) const {
        const int* t = m_t.data();
        if (t[1] >= bound) return -1;
        int p = 1;
        while (p < m_n) p = 2 * p + int(t[2 * p + 1] < bound); // branch-free descent
        return p - m_n;
    }

private:
    int m_n;
    std::vector<int> m_t;
};

} // namespace

// Ascending by the column in Polish case-insensitive order, with exactly the
// row order of the exchange passes: RowCount-1 passes; in each, for b from the
// last body row up to the first, b is exchanged with the first row j, scanning
// up from the last body row, whose key is smaller.
//
// Each key is ranked once and the exchange partner is found in a min-tree of
// ranks. The exchanges of a pass depend only on the ranks by position, so once
// that arrangement of ranks recurs (the sorted order, soon after the keys are
// in place), every further cycle of passes moves the rows by one and the same
// permutation, which is then applied by its cycles instead of pass by pass.
void CellTable::SortRows(int col) {
    const int first = m_fixedRows;
    const int last = m_rowCount - 2; // the last row takes no part
    const int passes = m_rowCount - 1;
    if (m_rowCount < 2 || last <= first) return;
    const int n = last - first + 1;

    QStringList keys;
    keys.reserve(n);
    for (int r = first; r <= last; ++r) keys.append(cell(col, r));
    std::vector<int> rank = PolishRanks(keys);       // rank[p]: rank of the row at position p
    std::vector<int> perm(static_cast<size_t>(n));   // perm[p]: original index of the row at position p
    for (int p = 0; p < n; ++p) perm[size_t(p)] = p;
    MinTree tree(rank);

    auto onePass = [&] {
        for (int b = n - 1; b >= 0; --b) {
            const int j = tree.lastBelow(rank[size_t(b)]);
            if (j < 0) continue;
            std::swap(perm[size_t(b)], perm[size_t(j)]);
            std::swap(rank[size_t(b)], rank[size_t(j)]);
            tree.set2(b, rank[size_t(b)], j, rank[size_t(j)]);
        }
    };

    // Brent's cycle search over the arrangement of ranks.
    std::vector<int> mark = rank;
    int power = 1, lambda = 0, done = 0;
    while (done < passes) {
        onePass();
        ++done;
        ++lambda;
        if (rank == mark) {
            // The ranks repeat every `lambda` passes. One more cycle gives the permutation it applies.
            const std::vector<int> before = perm;
            int cycle = 0;
            for (; cycle < lambda && done < passes; ++cycle, ++done) onePass();
            if (done == passes) break;
            std::vector<int> where(static_cast<size_t>(n)); // where[id]: position of a row before the cycle
            for (int p = 0; p < n; ++p) where[size_t(before[size_t(p)])] = p;
            std::vector<int> step(static_cast<size_t>(n));  // after a cycle, position p holds what was at step[p]
            for (int p = 0; p < n; ++p) step[size_t(p)] = where[size_t(perm[size_t(p)])];
            const int cycles = (passes - done) / lambda;
            const int rest = (passes - done) % lambda;
            // Apply `step` `cycles` times through its cycle decomposition.
            std::vector<int> result(static_cast<size_t>(n));
            std::vector<char> seen(static_cast<size_t>(n), 0);
            std::vector<int> orbit;
            for (int s = 0; s < n; ++s) {
                if (seen[size_t(s)]) continue;
                orbit.clear();
                for (int p = s; !seen[size_t(p)]; p = step[size_t(p)]) {
                    seen[size_t(p)] = 1;
                    orbit.push_back(p);
                }
                const size_t len = orbit.size();
                const size_t shift = size_t(cycles) % len;
                for (size_t i = 0; i < len; ++i) result[size_t(orbit[i])] = perm[size_t(orbit[(i + shift) % len])];
            }
            perm = std::move(result);
            for (int i = 0; i < rest; ++i) onePass(); // ranks are unchanged by whole cycles
            break;
        }
        if (lambda == power) {
            mark = rank;
            power *= 2;
            lambda = 0;
        }
    }

    std::vector<RowCells> moved(static_cast<size_t>(n));
    if (last >= int(m_rows.size())) m_rows.resize(size_t(last) + 1);
    for (int p = 0; p < n; ++p) moved[size_t(p)] = std::move(m_rows[size_t(first + perm[size_t(p)])]);
    for (int p = 0; p < n; ++p) m_rows[size_t(first + p)] = std::move(moved[size_t(p)]);
    touch();
}
