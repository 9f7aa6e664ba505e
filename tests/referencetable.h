#pragma once
// The cell table as it stood before its cells were kept a row to a block:
// one QString per cell. Tests compare the table with it on random edits.
#include "common/text.h"

#include <QString>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <climits>
#include <vector>

class ReferenceTable {
public:
    // Cells beyond these bounds are not stored: no sheet comes near them, and
    // they keep a damaged file from making the table unreasonably big.
    static constexpr int MaxCols = 256;
    static constexpr int MaxRows = 4096;

    ReferenceTable() = default;

    QString cell(int col, int row) const;
    // Stores the text; false (nothing stored) outside 0..MaxCols-1 × 0..MaxRows-1.
    bool setCell(int col, int row, const QString& text);
    QString trimmedCell(int col, int row) const;
    // The stored text without a copy; empty for a cell never written.
    QStringView cellView(int col, int row) const;
    bool isCellBlank(int col, int row) const;

    int ColCount() const { return m_colCount; }
    int RowCount() const { return m_rowCount; }
    void setColCount(int n);
    void setRowCount(int n);
    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    void setFixedRows(int n) { m_fixedRows = n; }
    void setFixedCols(int n) { m_fixedCols = n; }

    int Col() const { return m_col; }
    int Row() const { return m_row; }
    void setCol(int c) { m_col = c; }
    void setRow(int r) { m_row = r; }
    void setCurrent(int c, int r) { m_col = c; m_row = r; }

    int columnWidth(int col) const;
    void setColumnWidth(int col, int width);
    int defaultRowHeight() const { return m_rowHeight; }
    void setDefaultRowHeight(int h) { m_rowHeight = h; }

    // Operations of the grids.
    void ClearCells();
    void ResetTable(int colCount, int rowHeight);
    int EnsureSpareRow();
    int EnsureSpareColumn();
    void AddHeaderColumn(const QString& name, int width);
    int RenumberRows();
    int FindRowByPrefix(int col, const QString& text);
    int CountRowsEqual(int col, const QString& text) const;
    // Without the warning box: the caller shows it when a row is found.
    int FindRowEqual(int col, const QString& text) const;
    void InsertRowAtCurrent();
    void DeleteCurrentRow();
    void InsertColumnAtCurrent();
    void DeleteCurrentColumn();
    void PadHeaders();
    void SetColumnWidths(int a, int b);

    // Exchanges rows a and b whole.
    void swapRows(int a, int b);

    // Cells written in bulk: each set() as setCell, the history noted once,
    // as one step over the cells changed, when the fill ends (finish() or
    // the end of the fill's life). The table is read only after that.
    class Fill {
    public:
        explicit Fill(ReferenceTable& table) : m_table(table) {}
        Fill(const Fill&) = delete;
        Fill& operator=(const Fill&) = delete;
        ~Fill() { finish(); }
        bool set(int col, int row, QString&& text);
        void finish();

    private:
        ReferenceTable& m_table;
        quint64 m_changed = 0;
        int m_col = INT_MAX, m_row = INT_MAX, m_lastCol = -1, m_lastRow = -1;
    };

    // Change counter, raised by every change: views use it to know when to redraw.
    quint64 revision() const { return m_revision; }

    // One step of the table's history, as the views replay it: cells written
    // (a rectangle in the coordinates of that moment; AllCols stands for every
    // column), or one row or column inserted before or removed at a place,
    // everything after it moving by one.
    struct Change {
        enum Kind : quint8 { Cells, InsertRow, RemoveRow, InsertColumn, RemoveColumn };
        static constexpr int AllCols = INT_MAX;
        Kind kind = Cells;
        int col = 0; // the cells' first column, or the column inserted or removed
        int row = 0; // the cells' first row, or the row inserted or removed
        int lastCol = 0;
        int lastRow = 0;
        quint64 revision = 0; // the table's revision after this step
    };
    // Identifies the history: a table copied or assigned starts a new one.
    quint64 history() const { return m_log.id; }
    // Appends the steps after `revision` of history `history`, oldest first;
    // false when they are no longer known (another history, or too long ago).
    // Counts, widths, the row height and the current cell are not steps: a view
    // compares them. Steps already handed out are never extended.
    bool changesSince(quint64 history, quint64 revision, std::vector<Change>& out) const;

private:
    using RowCells = std::vector<QString>;
    const QString* find(int col, int row) const;
    QString& slot(int col, int row);
    void copyRowTrimmed(int from, int to); // row `to` := trimmed row `from`
    void clearRow(int row);
    void copyColumnTrimmed(int from, int to);
    void clearColumn(int col);
    void touch() { ++m_revision; }
    // A rectangle of cells written; a row or column inserted or removed.
    void noteCells(int col, int row, int lastCol, int lastRow);
    void noteStep(Change::Kind kind, int col, int row);

    // The recent steps; a copy or an assignment starts an empty history of its own.
    struct ChangeLog {
        ChangeLog() : id(nextId()) {}
        ChangeLog(const ChangeLog&) : id(nextId()) {}
        ChangeLog& operator=(const ChangeLog&) {
            restart();
            return *this;
        }
        void restart();
        static quint64 nextId();

        quint64 id;
        quint64 knownAfter = 0;      // every step after this revision is in `steps`
        std::vector<Change> steps;   // by revision
        mutable bool sealed = false; // the last step was handed out: the next one starts anew
    };

    std::vector<RowCells> m_rows;             // ragged: a row is as long as its last written cell
    std::vector<int> m_widths;
    int m_colCount = 1;
    int m_rowCount = 1;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    int m_col = 0;
    int m_row = 0;
    int m_rowHeight = 24;
    quint64 m_revision = 0;
    ChangeLog m_log;
};

// Looked up inline: every reader of the table goes through them.
inline const QString* ReferenceTable::find(int col, int row) const {
    if (row < 0 || col < 0 || row >= int(m_rows.size())) return nullptr;
    const RowCells& r = m_rows[size_t(row)];
    if (col >= int(r.size())) return nullptr;
    return &r[size_t(col)];
}

inline bool ReferenceTable::Fill::set(int col, int row, QString&& text) {
    if (col < 0 || row < 0 || col >= MaxCols || row >= MaxRows) return false;
    const QString* old = m_table.find(col, row);
    if (old ? *old == text : text.isEmpty()) return true;
    m_table.slot(col, row) = std::move(text);
    ++m_changed;
    if (col < m_col) m_col = col;
    if (row < m_row) m_row = row;
    if (col > m_lastCol) m_lastCol = col;
    if (row > m_lastRow) m_lastRow = row;
    return true;
}

inline QStringView ReferenceTable::cellView(int col, int row) const {
    const QString* p = find(col, row);
    return p ? QStringView(*p) : QStringView();
}



namespace referencetable {
constexpr size_t kLogLimit = 512; // steps kept; a view further behind redraws everything
} // namespace referencetable

inline quint64 ReferenceTable::ChangeLog::nextId() {
    static std::atomic<quint64> counter{0};
    return ++counter;
}

inline void ReferenceTable::ChangeLog::restart() {
    id = nextId();
    knownAfter = 0;
    steps.clear();
    sealed = false;
}

inline void ReferenceTable::noteCells(int col, int row, int lastCol, int lastRow) {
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

inline void ReferenceTable::noteStep(Change::Kind kind, int col, int row) {
    if (kind != Change::Cells) touch();
    std::vector<Change>& steps = m_log.steps;
    if (steps.size() >= referencetable::kLogLimit) {
        const size_t drop = referencetable::kLogLimit / 2;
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

inline bool ReferenceTable::changesSince(quint64 history, quint64 revision, std::vector<Change>& out) const {
    if (history != m_log.id || revision < m_log.knownAfter || revision > m_revision) return false;
    auto it = std::upper_bound(m_log.steps.begin(), m_log.steps.end(), revision,
                               [](quint64 r, const Change& c) { return r < c.revision; });
    out.insert(out.end(), it, m_log.steps.end());
    m_log.sealed = true;
    return true;
}

inline QString& ReferenceTable::slot(int col, int row) {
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

inline QString ReferenceTable::cell(int col, int row) const {
    const QString* p = find(col, row);
    return p ? *p : QString();
}

inline bool ReferenceTable::setCell(int col, int row, const QString& text) {
    if (col < 0 || row < 0 || col >= MaxCols || row >= MaxRows) return false;
    const QString* old = find(col, row);
    if (old ? *old == text : text.isEmpty()) return true;
    slot(col, row) = text;
    noteCells(col, row, col, row);
    return true;
}

inline void ReferenceTable::Fill::finish() {
    if (m_changed == 0) return;
    // As many revisions as setCell would have counted, one step over them all.
    m_table.m_revision += m_changed - 1;
    m_table.noteCells(m_col, m_row, m_lastCol, m_lastRow);
    m_changed = 0;
    m_col = m_row = INT_MAX;
    m_lastCol = m_lastRow = -1;
}

inline QString ReferenceTable::trimmedCell(int col, int row) const {
    const QString* p = find(col, row);
    return p ? Trim(*p) : QString();
}

inline bool ReferenceTable::isCellBlank(int col, int row) const {
    const QString* p = find(col, row);
    return !p || TrimView(*p).isEmpty();
}

inline void ReferenceTable::setColCount(int n) {
    n = std::clamp(n, 1, MaxCols);
    if (n != m_colCount) touch();
    m_colCount = n;
    if (m_col >= m_colCount) m_col = m_colCount - 1;
}

inline void ReferenceTable::setRowCount(int n) {
    n = std::clamp(n, 1, MaxRows);
    if (n != m_rowCount) touch();
    m_rowCount = n;
    if (m_row >= m_rowCount) m_row = m_rowCount - 1;
}

inline int ReferenceTable::columnWidth(int col) const {
    if (col < 0 || col >= int(m_widths.size())) return 64;
    return m_widths[size_t(col)];
}

inline void ReferenceTable::setColumnWidth(int col, int width) {
    if (col < 0 || col >= m_colCount || columnWidth(col) == width) return;
    if (col >= int(m_widths.size())) m_widths.resize(size_t(col) + 1, 64);
    m_widths[size_t(col)] = width;
    touch();
}

inline void ReferenceTable::ClearCells() {
    for (int r = 0; r < m_rowCount && r < int(m_rows.size()); ++r) {
        RowCells& row = m_rows[size_t(r)];
        for (int c = 0; c < m_colCount && c < int(row.size()); ++c) row[size_t(c)].clear();
    }
    noteCells(0, 0, m_colCount - 1, m_rowCount - 1);
}

inline void ReferenceTable::ResetTable(int colCount, int rowHeight) {
    setRowCount(2);
    setColCount(colCount);
    m_fixedRows = 1;
    m_fixedCols = 0;
    m_rowHeight = rowHeight > 17 ? rowHeight : 18;
    EnsureSpareRow();
}

inline int ReferenceTable::EnsureSpareRow() {
    const int last = m_rowCount - 1;
    if ((!isCellBlank(0, last) || !isCellBlank(1, last)) && m_rowCount < MaxRows) {
        setRowCount(m_rowCount + 1);
        return m_rowCount;
    }
    return -1;
}

inline int ReferenceTable::EnsureSpareColumn() {
    if (!isCellBlank(m_colCount - 1, 0) && m_colCount < MaxCols) {
        setColCount(m_colCount + 1);
        return m_colCount;
    }
    return -1;
}

inline void ReferenceTable::AddHeaderColumn(const QString& name, int width) {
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

inline int ReferenceTable::RenumberRows() {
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

inline int ReferenceTable::CountRowsEqual(int col, const QString& text) const {
    const QString key = Trim(text);
    if (key.isEmpty()) return -1;
    int n = 0;
    for (int r = 1; r <= m_rowCount; ++r)
        if (SameTextCI(TrimView(cell(col, r)), key)) ++n;
    return n;
}

inline int ReferenceTable::FindRowEqual(int col, const QString& text) const {
    const QString key = Trim(text);
    if (key.isEmpty()) return -1;
    for (int r = 1; r <= m_rowCount; ++r)
        if (SameTextCI(TrimView(cell(col, r)), key)) return r;
    return -1;
}

inline int ReferenceTable::FindRowByPrefix(int col, const QString& text) {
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

inline void ReferenceTable::clearRow(int row) {
    if (row < 0 || row >= int(m_rows.size()) || m_rows[size_t(row)].empty()) return;
    m_rows[size_t(row)].clear();
    noteCells(0, row, Change::AllCols, row);
}

inline void ReferenceTable::copyRowTrimmed(int from, int to) {
    if (to < 0 || to >= MaxRows) return;
    const RowCells src = (from >= 0 && from < int(m_rows.size())) ? m_rows[size_t(from)] : RowCells();
    clearRow(to);
    for (size_t c = 0; c < src.size(); ++c)
        if (!src[c].isEmpty()) setCell(int(c), to, Trim(src[c]));
}

inline void ReferenceTable::clearColumn(int col) {
    for (int r = 0; r < int(m_rows.size()); ++r) {
        RowCells& cells = m_rows[size_t(r)];
        if (col < int(cells.size()) && !cells[size_t(col)].isEmpty()) {
            cells[size_t(col)].clear();
            noteCells(col, r, col, r);
        }
    }
}

inline void ReferenceTable::copyColumnTrimmed(int from, int to) {
    if (to < 0 || to >= MaxCols) return;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const QString* p = find(from, r);
        const QString v = p ? Trim(*p) : QString();
        setCell(to, r, v);
    }
}

inline void ReferenceTable::InsertRowAtCurrent() {
    noteStep(Change::InsertRow, 0, m_row);
    for (int r = m_rowCount - 1; r >= m_row; --r) copyRowTrimmed(r, r + 1);
    clearRow(m_row);
}

inline void ReferenceTable::DeleteCurrentRow() {
    noteStep(Change::RemoveRow, 0, m_row);
    clearRow(m_row);
    for (int n = 0; n <= m_rowCount - 1; ++n) copyRowTrimmed(m_row + n + 1, m_row + n);
    setRowCount(m_rowCount - 1);
    EnsureSpareRow();
}

inline void ReferenceTable::InsertColumnAtCurrent() {
    noteStep(Change::InsertColumn, m_col, 0);
    for (int c = m_colCount - 1; c >= m_col; --c) copyColumnTrimmed(c, c + 1);
    clearColumn(m_col);
}

inline void ReferenceTable::DeleteCurrentColumn() {
    noteStep(Change::RemoveColumn, m_col, 0);
    clearColumn(m_col);
    for (int n = 0; n <= m_colCount - 1; ++n) copyColumnTrimmed(m_col + n + 1, m_col + n);
    setColCount(m_colCount - 1);
    EnsureSpareColumn();
}

inline void ReferenceTable::PadHeaders() {
    for (int c = 0; c < m_colCount; ++c) setCell(c, 0, QLatin1Char(' ') + trimmedCell(c, 0));
}

inline void ReferenceTable::SetColumnWidths(int a, int b) {
    for (int c = 0; c < m_colCount; ++c) setColumnWidth(c, a);
    setColumnWidth(m_colCount - 1, b < 0 ? a : b);
}

inline void ReferenceTable::swapRows(int a, int b) {
    const int hi = std::max(a, b);
    if (a < 0 || b < 0 || hi >= MaxRows) return;
    if (hi >= int(m_rows.size())) m_rows.resize(size_t(hi) + 1);
    std::swap(m_rows[size_t(a)], m_rows[size_t(b)]);
    noteCells(0, std::min(a, b), Change::AllCols, hi);
}

// The steps after `since` as both tables hand them out.
template <typename A, typename B>
inline void compareSteps(const A& t, const B& ref, quint64 since) {
    std::vector<typename A::Change> got;
    std::vector<typename B::Change> want;
    QCOMPARE(t.changesSince(t.history(), since, got), ref.changesSince(ref.history(), since, want));
    QCOMPARE(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        QCOMPARE(int(got[i].kind), int(want[i].kind));
        QCOMPARE(got[i].col, want[i].col);
        QCOMPARE(got[i].row, want[i].row);
        QCOMPARE(got[i].lastCol, want[i].lastCol);
        QCOMPARE(got[i].lastRow, want[i].lastRow);
        QCOMPARE(got[i].revision, want[i].revision);
    }
}
