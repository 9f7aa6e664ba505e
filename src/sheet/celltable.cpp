#include "sheet/celltable.h"

#include "common/collation.h"
#include "common/text.h"

#include <QStringList>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
const QString kEmpty;
constexpr size_t kLogLimit = 512; // steps kept; a view further behind redraws everything
} // namespace

quint64 CellTable::ChangeLog::nextId() {
    static std::atomic<quint64> counter{0};
    return ++counter;
}

void CellTable::ChangeLog::restart() {
    id = nextId();
    knownAfter = 0;
    steps.clear();
    sealed = false;
}

void CellTable::noteCells(int col, int row, int lastCol, int lastRow) {
    touch();
    std::vector<Change>& steps = m_log.steps;
    if (!steps.empty() && !m_log.sealed && steps.back().kind == Change::Cells) {
        Change& c = steps.back();
        c.col = std::min(c.col, col);
        c.row = std::min(c.row, row);
        c.lastCol = std::max(c.lastCol, lastCol);
        c.lastRow = std::max(c.lastRow, lastRow);
        c.revision = m_revision;
        return;
    }
    noteStep(Change::Cells, col, row);
    steps.back().lastCol = lastCol;
    steps.back().lastRow = lastRow;
}

void CellTable::noteStep(Change::Kind kind, int col, int row) {
    if (kind != Change::Cells) touch();
    std::vector<Change>& steps = m_log.steps;
    if (steps.size() >= kLogLimit) {
        const size_t drop = kLogLimit / 2;
        m_log.knownAfter = steps[drop - 1].revision;
        steps.erase(steps.begin(), steps.begin() + drop);
    }
    Change c;
    c.kind = kind;
    c.col = col;
    c.row = row;
    c.lastCol = col;
    c.lastRow = row;
    c.revision = m_revision;
    steps.push_back(c);
    m_log.sealed = false;
}

bool CellTable::changesSince(quint64 history, quint64 revision, std::vector<Change>& out) const {
    if (history != m_log.id || revision < m_log.knownAfter || revision > m_revision) return false;
    auto it = std::upper_bound(m_log.steps.begin(), m_log.steps.end(), revision,
                               [](quint64 r, const Change& c) { return r < c.revision; });
    out.insert(out.end(), it, m_log.steps.end());
    m_log.sealed = true;
    return true;
}

QString& CellTable::slot(int col, int row) {
    if (row >= int(m_rows.size())) m_rows.resize(size_t(row) + 1);
    RowCells& r = m_rows[size_t(row)];
    if (col >= int(r.size())) {
        // A new row is usually filled across, as wide as the row before it:
        // room for the whole width at once.
        if (r.capacity() == 0) {
            const size_t above = row > 0 ? m_rows[size_t(row) - 1].size() : 0;
            r.reserve(std::max({size_t(col) + 1, size_t(m_colCount), above}));
        }
        if (col == int(r.size())) r.emplace_back(); // the next cell across
        else r.resize(size_t(col) + 1);
    }
    return r[size_t(col)];
}

QString CellTable::cell(int col, int row) const {
    const QString* p = find(col, row);
    return p ? *p : QString();
}

bool CellTable::setCell(int col, int row, const QString& text) {
    if (col < 0 || row < 0 || col >= MaxCols || row >= MaxRows) return false;
    const QString* old = find(col, row);
    if (old ? *old == text : text.isEmpty()) return true;
    slot(col, row) = text;
    noteCells(col, row, col, row);
    return true;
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
    n = std::clamp(n, 1, MaxCols);
    if (n != m_colCount) touch();
    m_colCount = n;
    if (m_col >= m_colCount) m_col = m_colCount - 1;
}

void CellTable::setRowCount(int n) {
    n = std::clamp(n, 1, MaxRows);
    if (n != m_rowCount) touch();
    m_rowCount = n;
    if (m_row >= m_rowCount) m_row = m_rowCount - 1;
}

int CellTable::columnWidth(int col) const {
    if (col < 0 || col >= int(m_widths.size())) return 64;
    return m_widths[size_t(col)];
}

void CellTable::setColumnWidth(int col, int width) {
    if (col < 0 || col >= m_colCount || columnWidth(col) == width) return;
    if (col >= int(m_widths.size())) m_widths.resize(size_t(col) + 1, 64);
    m_widths[size_t(col)] = width;
    touch();
}

void CellTable::ClearCells() {
    for (int r = 0; r < m_rowCount && r < int(m_rows.size()); ++r) {
        RowCells& row = m_rows[size_t(r)];
        for (int c = 0; c < m_colCount && c < int(row.size()); ++c) row[size_t(c)].clear();
    }
    noteCells(0, 0, m_colCount - 1, m_rowCount - 1);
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
            // " 12", built only when the cell holds another text.
            char16_t digits[12];
            int at = int(std::size(digits));
            for (int n = counter; n > 0; n /= 10) digits[--at] = char16_t(u'0' + n % 10);
            digits[--at] = u' ';
            const QStringView number(digits + at, qsizetype(std::size(digits)) - at);
            if (cellView(0, r) != number) setCell(0, r, number.toString());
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
    if (row < 0 || row >= int(m_rows.size()) || m_rows[size_t(row)].empty()) return;
    m_rows[size_t(row)].clear();
    noteCells(0, row, Change::AllCols, row);
}

void CellTable::copyRowTrimmed(int from, int to) {
    if (to < 0 || to >= MaxRows) return;
    const RowCells src = (from >= 0 && from < int(m_rows.size())) ? m_rows[size_t(from)] : RowCells();
    clearRow(to);
    for (size_t c = 0; c < src.size(); ++c)
        if (!src[c].isEmpty()) setCell(int(c), to, Trim(src[c]));
}

void CellTable::clearColumn(int col) {
    for (int r = 0; r < int(m_rows.size()); ++r) {
        RowCells& cells = m_rows[size_t(r)];
        if (col < int(cells.size()) && !cells[size_t(col)].isEmpty()) {
            cells[size_t(col)].clear();
            noteCells(col, r, col, r);
        }
    }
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
    noteStep(Change::InsertRow, 0, m_row);
    for (int r = m_rowCount - 1; r >= m_row; --r) copyRowTrimmed(r, r + 1);
    clearRow(m_row);
}

void CellTable::DeleteCurrentRow() {
    noteStep(Change::RemoveRow, 0, m_row);
    clearRow(m_row);
    for (int n = 0; n <= m_rowCount - 1; ++n) copyRowTrimmed(m_row + n + 1, m_row + n);
    setRowCount(m_rowCount - 1);
    EnsureSpareRow();
}

void CellTable::InsertColumnAtCurrent() {
    noteStep(Change::InsertColumn, m_col, 0);
    for (int c = m_colCount - 1; c >= m_col; --c) copyColumnTrimmed(c, c + 1);
    clearColumn(m_col);
}

void CellTable::DeleteCurrentColumn() {
    noteStep(Change::RemoveColumn, m_col, 0);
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
    noteCells(0, std::min(a, b), Change::AllCols, hi);
}

namespace {

// Minima of ranks by position in three levels of sixteen (up to 4096 rows):
// finds the last position whose rank is below a bound in three steps, each a
// comparison of sixteen values at once.
class RankIndex {
public:
    static constexpr int Capacity = 4096;
    static_assert(CellTable::MaxRows <= Capacity);

    explicit RankIndex(const std::vector<int>& ranks) {
        std::fill(std::begin(m_leaf), std::end(m_leaf), INT16_MAX);
        for (size_t i = 0; i < ranks.size(); ++i) m_leaf[i] = int16_t(ranks[i]);
        for (int b = 0; b < 256; ++b) m_mid[b] = min16(m_leaf + 16 * b);
        for (int s = 0; s < 16; ++s) m_top[s] = min16(m_mid + 16 * s);
    }
    void set(int pos, int value) {
        const int block = pos >> 4;
        const int16_t m = put16(m_leaf + 16 * block, pos & 15, int16_t(value));
        const int16_t t = put16(m_mid + (block & ~15), block & 15, m);
        put16(m_top, block >> 4, t);
    }
    // Largest position whose rank is below bound, or -1.
    int lastBelow(int bound) const {
        const int16_t v = int16_t(bound);
        const int s = lastLess16(m_top, v);
        if (s < 0) return -1;
        const int b = 16 * s + lastLess16(m_mid + 16 * s, v);
        return 16 * b + lastLess16(m_leaf + 16 * b, v);
    }

private:
    static int lastLess16(const int16_t* p, int16_t v) {
#if defined(__SSE2__)
        const __m128i vv = _mm_set1_epi16(v);
        const __m128i lo = _mm_load_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hi = _mm_load_si128(reinterpret_cast<const __m128i*>(p + 8));
        const unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmplt_epi16(lo, vv))) |
                              (unsigned(_mm_movemask_epi8(_mm_cmplt_epi16(hi, vv))) << 16);
        return mask ? (31 - __builtin_clz(mask)) >> 1 : -1;
#else
        for (int i = 15; i >= 0; --i)
            if (p[i] < v) return i;
        return -1;
#endif
    }
#if defined(__SSE2__)
    static int16_t hmin(__m128i m) {
        m = _mm_min_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
        m = _mm_min_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
        m = _mm_min_epi16(m, _mm_shufflelo_epi16(m, _MM_SHUFFLE(2, 3, 0, 1)));
        return int16_t(_mm_extract_epi16(m, 0));
    }
#endif
    static int16_t min16(const int16_t* p) {
#if defined(__SSE2__)
        return hmin(_mm_min_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(p)),
                                  _mm_load_si128(reinterpret_cast<const __m128i*>(p + 8))));
#else
        int16_t r = p[0];
        for (int i = 1; i < 16; ++i) r = std::min(r, p[i]);
        return r;
#endif
    }
    // Sets p[lane] := value and returns the new minimum of the sixteen. The
    // sixteen are read and written whole, so that the next wide read of them
    // is served from the store without a stall.
    static int16_t put16(int16_t* p, int lane, int16_t value) {
#if defined(__SSE2__)
        auto* lo = reinterpret_cast<__m128i*>(p);
        auto* hi = reinterpret_cast<__m128i*>(p + 8);
        __m128i a = _mm_load_si128(lo), b = _mm_load_si128(hi);
        const __m128i mask = _mm_cmpeq_epi16(_mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0), _mm_set1_epi16(short(lane & 7)));
        const __m128i v = _mm_and_si128(mask, _mm_set1_epi16(value));
        if (lane < 8)
            a = _mm_or_si128(v, _mm_andnot_si128(mask, a));
        else
            b = _mm_or_si128(v, _mm_andnot_si128(mask, b));
        _mm_store_si128(lo, a);
        _mm_store_si128(hi, b);
        return hmin(_mm_min_epi16(a, b));
#else
        p[lane] = value;
        return min16(p);
#endif
    }

    alignas(16) int16_t m_leaf[Capacity];
    alignas(16) int16_t m_mid[256];
    alignas(16) int16_t m_top[16];
};

} // namespace

// Ascending by the column in Polish case-insensitive order, with exactly the
// row order of the exchange passes: RowCount-1 passes; in each, for b from the
// last body row up to the first, b is exchanged with the first row j, scanning
// up from the last body row, whose key is smaller.
//
// Each key is ranked once and the exchange partner is found in an index of
// rank minima. The exchanges of a pass depend only on the ranks by position, so once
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
    auto index = std::make_unique<RankIndex>(rank);

    // A suffix of strictly increasing ranks, all above every other rank, stays
    // as it is: a pass exchanges its rows in pairs and exchanges them back, the
    // last of an odd number with the row before it. Such rows are left out.
    std::vector<int> sorted = rank;
    std::sort(sorted.begin(), sorted.end());
    int active = n;
    auto settle = [&] {
        while (active > 0) {
            const int top = sorted[size_t(active - 1)];
            if (rank[size_t(active - 1)] != top) break;
            if (active >= 2 && sorted[size_t(active - 2)] == top) break;
            if (active < n && sorted[size_t(active)] == top) break;
            --active;
        }
    };

    auto onePass = [&] {
        settle();
        const int start = ((n - active) & 1) ? active - 2 : active - 1;
        for (int b = start; b >= 0; --b) {
            const int j = index->lastBelow(rank[size_t(b)]);
            if (j < 0) continue;
            std::swap(perm[size_t(b)], perm[size_t(j)]);
            std::swap(rank[size_t(b)], rank[size_t(j)]);
            index->set(b, rank[size_t(b)]);
            index->set(j, rank[size_t(j)]);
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
    noteCells(0, first, Change::AllCols, last);
}
