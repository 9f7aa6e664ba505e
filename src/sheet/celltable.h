#pragma once
// The table of text cells behind every grid of the program.
#include <QString>
#include <climits>
#include <vector>

class CellTable {
public:
    // Cells beyond these bounds are not stored: no sheet comes near them, and
    // they keep a damaged file from making the table unreasonably big.
    static constexpr int MaxCols = 256;
    static constexpr int MaxRows = 4096;

    CellTable() = default;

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
    void SortRows(int col);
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
        explicit Fill(CellTable& table) : m_table(table) {}
        Fill(const Fill&) = delete;
        Fill& operator=(const Fill&) = delete;
        ~Fill() { finish(); }
        bool set(int col, int row, QString&& text);
        void finish();

    private:
        CellTable& m_table;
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
inline const QString* CellTable::find(int col, int row) const {
    if (row < 0 || col < 0 || row >= int(m_rows.size())) return nullptr;
    const RowCells& r = m_rows[size_t(row)];
    if (col >= int(r.size())) return nullptr;
    return &r[size_t(col)];
}

inline bool CellTable::Fill::set(int col, int row, QString&& text) {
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

inline QStringView CellTable::cellView(int col, int row) const {
    const QString* p = find(col, row);
    return p ? QStringView(*p) : QStringView();
}

