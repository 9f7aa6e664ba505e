#pragma once
// The table of text cells behind every grid of the program.
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <array>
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
    // the end of the fill's life). The table is read only after that. A row
    // that held nothing and is filled left to right is put together whole.
    class Fill {
    public:
        explicit Fill(CellTable& table);
        Fill(const Fill&) = delete;
        Fill& operator=(const Fill&) = delete;
        ~Fill() { finish(); }
        bool set(int col, int row, QStringView text);
        bool set(int col, int row, QString&& text) { return set(col, row, QStringView(text)); }
        // The text as n bytes of Windows-1250.
        bool setWin1250(int col, int row, const char* bytes, qsizetype n) {
            if (row != m_openRow || row < 0 || col <= m_openLast || col >= MaxCols)
                return setWin1250Else(col, row, bytes, n);
            if (n <= 0) return true; // an empty cell after the row's last stays not stored
            const auto* b = reinterpret_cast<const unsigned char*>(bytes);
            char16_t* to = append(col, n);
            for (qsizetype i = 0; i < n; ++i) to[i] = m_decode[b[i]];
            return true;
        }
        // setWin1250 of a cell of a row other than the open one.
        bool setWin1250Elsewhere(int col, int row, const char* bytes, qsizetype n) {
            return setWin1250Else(col, row, bytes, n);
        }
        void finish();

        // The open row written by the caller itself, cells left to right:
        // cell i < cells ends at ends[i] in `text`, which has room for `room`
        // units; first, last and stored tell of the cells stored (last -1
        // for none), `end` the texts' units so far. Taken by openRun, given
        // back by closeRun before any other call of the fill.
        struct Run {
            char16_t* text;
            quint32* ends;
            quint32 end;
            quint32 room;
            int cells;
            int first;
            int last;
            int stored;
        };
        // The run of the open row `row` for cells from `col` on (the ends of
        // the cells before it, empty, written); false when `row` is not the
        // open row or `col` does not come after its last cell.
        bool openRun(int row, int col, Run& run) {
            if (row != m_openRow || row < 0 || col <= m_openLast || col >= MaxCols) return false;
            const quint32 end = m_openCells == 0 ? 0 : m_ends[size_t(m_openCells - 1)];
            for (int i = m_openCells; i < col; ++i) m_ends[size_t(i)] = end;
            run = Run{m_openText, m_ends.data(), end, m_openRoom, m_openCells, m_openFirst, m_openLast, m_openStored};
            return true;
        }
        // Room for `need` units of text, the first `keep` of them kept.
        void growRun(Run& run, quint32 keep, quint32 need) {
            growText(keep, need);
            run.text = m_openText;
            run.room = m_openRoom;
        }
        void closeRun(const Run& run) {
            m_openCells = run.cells;
            m_openFirst = run.first;
            m_openLast = run.last;
            m_openStored = run.stored;
        }

    private:
        // Room for the n characters of cell `col` of the open row, after its last.
        char16_t* append(int col, qsizetype n) {
            const quint32 end = m_openCells == 0 ? 0 : m_ends[size_t(m_openCells - 1)];
            while (m_openCells < col) m_ends[size_t(m_openCells++)] = end; // the cells skipped, empty
            if (end + size_t(n) > m_openRoom) growText(end, quint32(end + size_t(n)));
            m_ends[size_t(m_openCells++)] = end + quint32(n);
            if (m_openLast < 0) m_openFirst = col;
            m_openLast = col;
            ++m_openStored;
            return m_openText + end;
        }
        void changed(int col, int row) {
            ++m_changed;
            if (col < m_col) m_col = col;
            if (row < m_row) m_row = row;
            if (col > m_lastCol) m_lastCol = col;
            if (row > m_lastRow) m_lastRow = row;
        }
        bool setWin1250Else(int col, int row, const char* bytes, qsizetype n);
        template <typename Put>
        bool place(int col, int row, qsizetype n, Put&& put);
        void flushRow();
        // The open row's texts in the block, after room for the ends of as
        // many cells as the last row made had.
        void openText();
        void growText(quint32 keep, quint32 need);
        void newBlock(quint32 units);

        CellTable& m_table;
        const char16_t* m_decode; // Windows-1250 byte -> character
        quint64 m_changed = 0;
        int m_col = INT_MAX, m_row = INT_MAX, m_lastCol = -1, m_lastRow = -1;
        // The row being put together in the block: its cells' ends so far,
        // its texts at m_openText (room for m_openRoom units) after room for
        // the ends of m_slots cells.
        int m_openRow = -1;
        int m_openLast = -1;
        int m_openCells = 0;
        int m_openFirst = 0;  // the first cell stored in it
        int m_openStored = 0; // the cells stored in it, each one changed
        std::array<quint32, MaxCols> m_ends;
        char16_t* m_openText = nullptr;
        quint32 m_openRoom = 0;
        int m_slots = 0;
        int m_lastCells = 1; // cells of the last row made
        QString m_scratch;
        // The block the rows made are written to, its units and those used.
        QString m_block;
        char16_t* m_blockUnits = nullptr;
        quint32 m_blockSize = 0;
        quint32 m_blockUsed = 0;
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
    friend QByteArray SheetFileBytes(const CellTable& table); // reads the rows' runs whole
    // A row's cells in one run of UTF-16: the number of cells n, each
    // cell's end (32 bits, two units) counted from the start of the texts,
    // then the texts one after another. The run is a block of its own, or
    // one of many in a block that a fill puts the rows it makes in; copies
    // share the block until a row is changed. Empty when no cell of the row
    // is stored.
    class RowCells {
    public:
        int size() const { return m_block.isEmpty() ? 0 : int(units()[0]); }
        bool empty() const { return m_block.isEmpty(); }
        QStringView at(int col) const { // col < size()
            const char16_t* d = units();
            const int n = int(d[0]);
            const quint32 start = col == 0 ? 0 : endOf(d, col - 1);
            return QStringView(d + 1 + 2 * n + start, qsizetype(endOf(d, col) - start));
        }
        // Stores the text in the cell, the row made as long as it needs.
        void set(int col, QStringView text);
        // Cells 0 .. cols-1 emptied, still stored.
        void emptyUpTo(int cols);
        void clear() {
            m_block.clear();
            m_at = 0;
        }
        // The row of n cells ending at ends[i] whose texts were written at
        // `to` + 1 + 2 * n: its count and ends written at `to`, unit `at` of `block`.
        static RowCells made(const QString& block, char16_t* to, quint32 at, const quint32* ends, int n);

        // The run: units()[0] cells, endOf(units(), i) the end of cell i.
        const char16_t* units() const { return reinterpret_cast<const char16_t*>(m_block.constData()) + m_at; }
        static quint32 endOf(const char16_t* d, int i) { return quint32(d[1 + 2 * i]) | quint32(d[2 + 2 * i]) << 16; }

    private:
        static void putEnd(char16_t* d, int i, quint32 e) {
            d[1 + 2 * i] = char16_t(e & 0xFFFF);
            d[2 + 2 * i] = char16_t(e >> 16);
        }
        QString m_block;
        quint32 m_at = 0; // the row's first unit in the block
    };
    QStringView view(int col, int row) const; // empty for a cell not stored
    bool put(int col, int row, QStringView text); // setCell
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

// Looked up inline: every reader of the table goes through it.
inline QStringView CellTable::view(int col, int row) const {
    if (row < 0 || col < 0 || row >= int(m_rows.size())) return QStringView();
    const RowCells& r = m_rows[size_t(row)];
    if (col >= r.size()) return QStringView();
    return r.at(col);
}

inline QStringView CellTable::cellView(int col, int row) const { return view(col, row); }

inline bool CellTable::isCellBlank(int col, int row) const {
    const QStringView v = view(col, row);
    // Blank as TrimView finds it: nothing but characters up to U+0020.
    if (v.isEmpty()) return true;
    if (v.front().unicode() > ' ' || v.back().unicode() > ' ') return false;
    for (QChar c : v)
        if (c.unicode() > ' ') return false;
    return true;
}
