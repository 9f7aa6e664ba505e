#include "sheet/celltable.h"

#include "common/text.h"

#include <algorithm>
#include <atomic>
#include <climits>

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

void CellTable::Fill::finish() {
    if (m_changed == 0) return;
    // As many revisions as setCell would have counted, one step over them all.
    m_table.m_revision += m_changed - 1;
    m_table.noteCells(m_col, m_row, m_lastCol, m_lastRow);
    m_changed = 0;
    m_col = m_row = INT_MAX;
    m_lastCol = m_lastRow = -1;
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
