/*
 * Keeps cell texts in a ragged table, one packed run of UTF-16 per row, with a revision counter
 * and a log of recent steps that views replay. Single writes go through put, which skips equal
 * text, changes the row and notes the cell; Fill builds fresh rows in shared blocks and notes one
 * step at the end. Inserting or deleting a row or column notes that step first and then moves the
 * texts, so the cell steps after it are in the new coordinates. Cells can be stored beyond the
 * current row and column counts.
 */
#include "sheet/celltable.h"

#include "common/codec.h"
#include "common/text.h"

#include <algorithm>
#include <atomic>
#include <climits>

namespace {
constexpr size_t kLogLimit = 512; // steps kept; a view further behind redraws everything

// A cell's text as a string: one or two characters of Windows-1250 (grades,
// marks) shared, any other text copied.
QString textOf(QStringView v) {
    if (v.isEmpty()) return QString();
    if (v.size() <= 2 && IsWin1250Text(v)) {
        char b[2];
        EncodeWin1250To(b, v);
        return Win1250ShortText(b, v.size());
    }
    return v.toString();
}
} // namespace

// Rebuilds the run around the changed cell unless the text fits in place. With texts "ab" and "c"
// the ends are 2 and 3; setting cell 1 to "xyz" gives start 2, oldEnd 3, new ends 2 and 5, and 1 +
// 4 + 5 = 10 units.
void CellTable::RowCells::set(int col, QStringView text) {
    const int n = size();
    const char16_t* d = units();
    const quint32 total = n == 0 ? 0 : endOf(d, n - 1);
    const quint32 start = col < n ? (col == 0 ? 0 : endOf(d, col - 1)) : total;
    const quint32 oldEnd = col < n ? endOf(d, col) : total;
    const quint32 size = quint32(text.size());
    if (col < n && oldEnd - start == size && m_block.isDetached()) {
        // Same length, in a block of its own: in place (a text within this
        // row never overlaps the cell it is written to).
        if (size == 0) return;
        char16_t* w = reinterpret_cast<char16_t*>(m_block.data()) + m_at;
        std::copy_n(text.utf16(), size, w + 1 + 2 * n + start);
        return;
    }
    const int m = std::max(n, col + 1);
    QString made(qsizetype(1 + 2 * m) + (total - (oldEnd - start) + size), Qt::Uninitialized);
    char16_t* w = reinterpret_cast<char16_t*>(made.data());
    w[0] = char16_t(m);
    for (int i = 0; i < m; ++i) {
        quint32 e;
        // Cells between the old row end and col end at total, which makes them empty. The last
        // branch is reached only for i < n.
        if (i < col) e = i < n ? endOf(d, i) : total;
        else if (i == col) e = start + size;
        else e = endOf(d, i) - (oldEnd - start) + size;
        putEnd(w, i, e);
    }
    char16_t* t = w + 1 + 2 * m;
    const char16_t* old = d + 1 + 2 * n;
    t = std::copy_n(old, start, t);
    t = std::copy_n(text.utf16(), size, t);
    std::copy_n(old + oldEnd, total - oldEnd, t);
    // The text may be a view into the old block, so that block is let go only after the last copy.
    m_block = std::move(made);
    m_at = 0;
}

// Cuts the emptied texts off the front and lowers the later ends by as much. With ends 2, 3, 7 and
// cols 2, cut is 3 and the ends become 0, 0, 4.
void CellTable::RowCells::emptyUpTo(int cols) {
    const int n = size();
    if (n == 0 || cols <= 0) return;
    const char16_t* d = units();
    const quint32 total = endOf(d, n - 1);
    const quint32 cut = endOf(d, std::min(cols, n) - 1); // the emptied cells' texts
    if (cut == 0) return;
    QString made(qsizetype(1 + 2 * n) + (total - cut), Qt::Uninitialized);
    char16_t* w = reinterpret_cast<char16_t*>(made.data());
    w[0] = char16_t(n);
    for (int i = 0; i < n; ++i) putEnd(w, i, i < cols ? 0 : endOf(d, i) - cut);
    std::copy_n(d + 1 + 2 * n + cut, total - cut, w + 1 + 2 * n);
    m_block = std::move(made);
    m_at = 0;
}

CellTable::RowCells CellTable::RowCells::made(const QString& block, char16_t* to, quint32 at, const quint32* ends, int n) {
    RowCells r;
    to[0] = char16_t(n);
    for (int i = 0; i < n; ++i) putEnd(to, i, ends[i]);
    r.m_block = block;
    r.m_at = at;
    return r;
}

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
    // Successive writes grow one bounding rectangle: cell (2, 3) followed by (5, 1) gives columns
    // 2 to 5 and rows 1 to 3.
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
    // noteCells has already raised the revision for a Cells step; raising it again would count the
    // change twice.
    if (kind != Change::Cells) touch();
    std::vector<Change>& steps = m_log.steps;
    // At 512 steps the oldest 256 go, and knownAfter takes the revision of the last one dropped: a
    // view at exactly that revision still finds all it lacks.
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
    // Steps lie in rising revision order, as the search needs. With steps at 3, 7 and 9, revision
    // 7 yields only the last; a revision inside a merged step yields that whole step.
    auto it = std::upper_bound(m_log.steps.begin(), m_log.steps.end(), revision,
                               [](quint64 r, const Change& c) { return r < c.revision; });
    out.insert(out.end(), it, m_log.steps.end());
    m_log.sealed = true;
    return true;
}

QString CellTable::cell(int col, int row) const { return textOf(view(col, row)); }

bool CellTable::setCell(int col, int row, const QString& text) { return put(col, row, text); }

// The limits are the storage bounds, not the current counts. Equal text, including an empty text
// for a cell never written, succeeds without a new revision or a new row.
bool CellTable::put(int col, int row, QStringView text) {
    if (col < 0 || row < 0 || col >= MaxCols || row >= MaxRows) return false;
    if (view(col, row) == text) return true;
    if (row >= int(m_rows.size())) m_rows.resize(size_t(row) + 1);
    m_rows[size_t(row)].set(col, text);
    noteCells(col, row, col, row);
    return true;
}

CellTable::Fill::Fill(CellTable& table) : m_table(table), m_decode(Win1250DecodeTable()) {}

// put(char16_t* to) writes the n characters of the text.
template <typename Put>
bool CellTable::Fill::place(int col, int row, qsizetype n, Put&& put) {
    if (col < 0 || row < 0 || col >= MaxCols || row >= MaxRows) return false;
    if (row == m_openRow && col > m_openLast) {
        if (n > 0) put(append(col, n)); // else a cell not stored stays so
        return true;
    }
    // Going back in the open row also leads here: after cell 3, a write to cell 1 stores the row
    // first and then edits it as a stored one.
    flushRow();
    std::vector<RowCells>& rows = m_table.m_rows;
    if (row >= int(rows.size()) || rows[size_t(row)].empty()) {
        // Nothing stored in the row: put together here.
        m_openRow = row;
        m_openLast = -1;
        m_openCells = 0;
        m_openStored = 0;
        openText();
        if (n > 0) put(append(col, n));
        return true;
    }
    m_scratch.resize(n);
    put(reinterpret_cast<char16_t*>(m_scratch.data()));
    if (m_table.view(col, row) == QStringView(m_scratch)) return true;
    rows[size_t(row)].set(col, m_scratch);
    changed(col, row);
    return true;
}

bool CellTable::Fill::set(int col, int row, QStringView text) {
    return place(col, row, text.size(), [&](char16_t* to) { std::copy_n(text.utf16(), text.size(), to); });
}

bool CellTable::Fill::setWin1250Else(int col, int row, const char* bytes, qsizetype n) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return place(col, row, n, [&](char16_t* to) {
        for (qsizetype i = 0; i < n; ++i) to[i] = m_decode[b[i]];
    });
}

void CellTable::Fill::newBlock(quint32 units) {
    // Twice the last (a small fill takes little room), at most 64K units.
    m_blockSize = std::max(units, std::clamp(2 * m_blockSize, quint32(1024), quint32(65536)));
    m_block = QString(qsizetype(m_blockSize), Qt::Uninitialized);
    // Rows made share the block, so a later data() would detach a copy. This pointer, taken while
    // the block is unshared, keeps reaching the units the rows use.
    m_blockUnits = reinterpret_cast<char16_t*>(m_block.data());
    m_blockUsed = 0;
}

// Guesses that the row will have as many cells as the last one made. After a row of 10 cells the
// texts start 21 units past the used part, 1 for the count and 20 for the ends, and need no move
// if the guess holds.
void CellTable::Fill::openText() {
    m_slots = m_lastCells;
    const quint32 head = 1 + 2 * quint32(m_slots);
    if (m_blockSize - m_blockUsed < head + 64) newBlock(head + 64);
    m_openText = m_blockUnits + m_blockUsed + head;
    m_openRoom = m_blockSize - m_blockUsed - head;
}

void CellTable::Fill::growText(quint32 keep, quint32 need) {
    const quint32 head = 1 + 2 * quint32(m_slots);
    const char16_t* old = m_openText;
    const QString oldBlock = m_block; // the texts kept until copied
    newBlock(head + std::max(need, 2 * m_openRoom));
    m_openText = m_blockUnits + head;
    m_openRoom = m_blockSize - head;
    std::copy_n(old, keep, m_openText);
}

void CellTable::Fill::flushRow() {
    if (m_openRow < 0) return;
    if (m_openCells > 0) {
        std::vector<RowCells>& rows = m_table.m_rows;
        if (m_openRow == int(rows.size())) rows.emplace_back();
        else if (m_openRow > int(rows.size())) rows.resize(size_t(m_openRow) + 1);
        const int n = m_openCells;
        const quint32 textUnits = m_ends[size_t(n - 1)];
        const quint32 units = 1 + 2 * quint32(n) + textUnits;
        // The texts where the row's ends leave them: moved when the row has
        // other than m_slots cells.
        if (n != m_slots) {
            // Texts move up two units for each cell beyond m_slots, by 4 for 5 cells in 3 slots,
            // and may then pass the block's end.
            if (m_blockSize - m_blockUsed < units) {
                const char16_t* old = m_openText;
                const QString oldBlock = m_block;
                newBlock(units);
                std::copy_n(old, textUnits, m_blockUnits + 1 + 2 * n);
            } else {
                // Source and target can overlap: moving down copies forward and moving up copies
                // backward, or texts not yet copied would be overwritten.
                char16_t* to = m_blockUnits + m_blockUsed + 1 + 2 * n;
                if (to < m_openText) std::copy_n(m_openText, textUnits, to);
                else std::copy_backward(m_openText, m_openText + textUnits, to + textUnits);
            }
        }
        rows[size_t(m_openRow)] = RowCells::made(m_block, m_blockUnits + m_blockUsed, m_blockUsed, m_ends.data(), n);
        m_blockUsed += units;
        m_lastCells = n;
        // Every cell stored was empty before: each one a change.
        changed(m_openFirst, m_openRow);
        changed(m_openLast, m_openRow);
        // The two calls above set the bounds and counted 2. For one stored cell this adds -1 by
        // unsigned wraparound, leaving 1.
        m_changed += quint64(m_openStored) - 2;
    }
    m_openRow = -1;
    m_openLast = -1;
    m_openCells = 0;
    m_openStored = 0;
}

// noteCells raises the revision once itself, so 3 changes from revision 10 go to 12 here and to 13
// there. The reset fields make a second call, such as the destructor's, do nothing.
void CellTable::Fill::finish() {
    flushRow();
    if (m_changed == 0) return;
    // As many revisions as setCell would have counted, one step over them all.
    m_table.m_revision += m_changed - 1;
    m_table.noteCells(m_col, m_row, m_lastCol, m_lastRow);
    m_changed = 0;
    m_col = m_row = INT_MAX;
    m_lastCol = m_lastRow = -1;
}

QString CellTable::trimmedCell(int col, int row) const { return textOf(TrimView(view(col, row))); }


// Lowering the count leaves the texts beyond it stored, and they are back in range if it grows
// again.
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
    for (int r = 0; r < m_rowCount && r < int(m_rows.size()); ++r) m_rows[size_t(r)].emptyUpTo(m_colCount);
    noteCells(0, 0, m_colCount - 1, m_rowCount - 1);
}

// Texts are not cleared: an old text in column 0 or 1 of row 1 makes EnsureSpareRow add a third
// row.
void CellTable::ResetTable(int colCount, int rowHeight) {
    setRowCount(2);
    setColCount(colCount);
    m_fixedRows = 1;
    m_fixedCols = 0;
    m_rowHeight = rowHeight > 17 ? rowHeight : 18;
    EnsureSpareRow();
}

// Keeps the last row blank in its first two columns. Returns the new count, not an index: text in
// row 4 of 5 rows returns 6. -1 means no row was added.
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

// The name goes to the first column with a blank header; if there is none it is not placed, so a
// spare column has to exist beforehand.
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

// Returns -1 for a blank text, 0 when nothing matches, otherwise the row. In the first two cases
// the current row becomes the first unfixed one; the column moves only for a text that is not
// blank.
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
    // This copy keeps the texts alive while row `to` is cleared and written, even when both rows
    // are the same. A source outside the stored rows leaves `to` empty.
    const RowCells src = (from >= 0 && from < int(m_rows.size())) ? m_rows[size_t(from)] : RowCells();
    clearRow(to);
    for (int c = 0; c < src.size(); ++c)
        if (!src.at(c).isEmpty()) put(c, to, TrimView(src.at(c)));
}

void CellTable::clearColumn(int col) {
    for (int r = 0; r < int(m_rows.size()); ++r) {
        RowCells& cells = m_rows[size_t(r)];
        if (col < cells.size() && !cells.at(col).isEmpty()) {
            cells.set(col, QStringView());
            noteCells(col, r, col, r);
        }
    }
}

void CellTable::copyColumnTrimmed(int from, int to) {
    if (to < 0 || to >= MaxCols) return;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        put(to, r, TrimView(view(from, r)));
    }
}

// Rows move from the bottom up so that each is read before it is overwritten: with 5 rows and
// current row 2, 4 goes to 5, 3 to 4, 2 to 3, then 2 is cleared. The count stays at 5.
void CellTable::InsertRowAtCurrent() {
    noteStep(Change::InsertRow, 0, m_row);
    for (int r = m_rowCount - 1; r >= m_row; --r) copyRowTrimmed(r, r + 1);
    clearRow(m_row);
}

void CellTable::DeleteCurrentRow() {
    noteStep(Change::RemoveRow, 0, m_row);
    clearRow(m_row);
    // Rows move up in rising order, each read before it is overwritten. The loop runs past the
    // last row, so texts stored beyond the count are pulled up too.
    for (int n = 0; n <= m_rowCount - 1; ++n) copyRowTrimmed(m_row + n + 1, m_row + n);
    setRowCount(m_rowCount - 1);
    EnsureSpareRow();
}

// Column widths belong to positions and do not move with the texts.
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

// Trimming first keeps repeated calls at one leading space; a blank header becomes a single space
// and still counts as blank.
void CellTable::PadHeaders() {
    for (int c = 0; c < m_colCount; ++c) setCell(c, 0, QLatin1Char(' ') + trimmedCell(c, 0));
}

void CellTable::SetColumnWidths(int a, int b) {
    for (int c = 0; c < m_colCount; ++c) setColumnWidth(c, a);
    setColumnWidth(m_colCount - 1, b < 0 ? a : b);
}

// Swaps the row records, so no text is copied or trimmed. The noted rectangle takes in the rows
// between a and b as well.
void CellTable::swapRows(int a, int b) {
    const int hi = std::max(a, b);
    if (a < 0 || b < 0 || hi >= MaxRows) return;
    if (hi >= int(m_rows.size())) m_rows.resize(size_t(hi) + 1);
    std::swap(m_rows[size_t(a)], m_rows[size_t(b)]);
    noteCells(0, std::min(a, b), Change::AllCols, hi);
}
