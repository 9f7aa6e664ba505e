#include "sheet/sheetfile.h"

#include "common/codec.h"
#include "common/text.h"
#include "sheet/gradesheet.h"

#include <QFile>
#include <QtEndian>

#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {
// Writes n (>= 0) in decimal at p; returns the end.
char* putNumber(char* p, int n) {
    int len = 1;
    for (int v = n; v >= 10; v /= 10) ++len;
    char* e = p + len;
    do {
        *--e = char('0' + n % 10);
        n /= 10;
    } while (n > 0);
    return p + len;
}

// A cell of a sheet line: its text decoded, or still as Windows-1250 bytes.
struct LineCell {
    int col = 0;
    int row = 0;
    QStringView text;            // the decoded text, when bytes is null
    const char* bytes = nullptr; // else `size` bytes of Windows-1250
    qsizetype size = 0;
    bool filled() const { return bytes ? size > 0 : !text.isEmpty(); }
};

// Reads the digits at s[i..] as a number below 2^31; false if there are none or too many.
bool takeNumber(QStringView s, qsizetype& i, int& value) {
    qint64 v = 0;
    const qsizetype start = i;
    while (i < s.size() && s[i].unicode() >= '0' && s[i].unicode() <= '9') {
        v = v * 10 + (s[i].unicode() - '0');
        if (v > 2147483647LL) return false;
        ++i;
    }
    value = int(v);
    return i > start;
}

int loaderNumber(QStringView part) { return ToIntDef(TrimView(part), 0); }

// A trimmed, non-empty line read as the loader reads it; true when it has the sheet form.
bool readLine(QStringView line, SheetLine& cell) {
    // The form every save writes, digits "," digits "#" text, read directly.
    qsizetype i = 0;
    if (takeNumber(line, i, cell.col) && i < line.size() && line[i] == QLatin1Char(',') &&
        takeNumber(line, ++i, cell.row) && i < line.size() && line[i] == QLatin1Char('#')) {
        cell.text = TrimView(line.mid(i + 1));
        return true;
    }
    cell = SplitSheetLine(line, loaderNumber);
    return IsSheetFormLine(line);
}

// Reads the digits at p[i..n) as a number below 2^31, as takeNumber does.
bool takeByteNumber(const char* p, qsizetype n, qsizetype& i, int& value) {
    qint64 v = 0;
    const qsizetype start = i;
    while (i < n && p[i] >= '0' && p[i] <= '9') {
        v = v * 10 + (p[i] - '0');
        if (v > 2147483647LL) return false;
        ++i;
    }
    value = int(v);
    return i > start;
}

inline bool blankByte(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// A line of Windows-1250 bytes read as readLine reads its decoded text: the
// form every save writes straight from the bytes (no byte but an ASCII one
// decodes to a digit, ",", "#" or a blank), any other line decoded first.
template <typename F>
void byteSheetLine(const char* p, qsizetype n, QString& scratch, F&& f) {
    while (n > 0 && blankByte(*p)) ++p, --n;
    while (n > 0 && blankByte(p[n - 1])) --n;
    if (n == 0) return;
    LineCell cell;
    qsizetype i = 0;
    if (takeByteNumber(p, n, i, cell.col) && i < n && p[i] == ',' && takeByteNumber(p, n, ++i, cell.row) && i < n &&
        p[i] == '#') {
        ++i;
        while (i < n && blankByte(p[i])) ++i;
        cell.bytes = p + i;
        cell.size = n - i;
        f(cell, true);
        return;
    }
    scratch.resize(n);
    DecodeWin1250To(scratch.data(), p, n);
    SheetLine line;
    const bool form = readLine(scratch, line);
    cell.col = line.col;
    cell.row = line.row;
    cell.text = line.text;
    f(cell, form);
}

constexpr int kMaxCols = CellTable::MaxCols;
constexpr int kMaxRows = CellTable::MaxRows;

// The heads "c," of the save's lines for every column the table holds, as
// little-endian words, and their sizes.
struct ColumnHeads {
    std::array<quint32, kMaxCols> word;
    std::array<quint8, kMaxCols> size;
};
const ColumnHeads& columnHeads() {
    static const ColumnHeads made = [] {
        ColumnHeads r{};
        for (int c = 0; c < kMaxCols; ++c) {
            char text[8] = {};
            char* e = putNumber(text, c);
            *e++ = ',';
            r.size[size_t(c)] = quint8(e - text);
            r.word[size_t(c)] = qFromLittleEndian<quint32>(text);
        }
        return r;
    }();
    return made;
}

// The head "r#" of a row's lines as a little-endian word; size 9 (more than
// a word) for a row beyond seven digits.
struct RowHead {
    quint64 word = 0;
    int size = 9;
    explicit RowHead(int row) {
        if (row < 0 || row > 9999999) return;
        char text[16] = {};
        char* e = putNumber(text, row);
        *e++ = '#';
        size = int(e - text);
        word = qFromLittleEndian<quint64>(text);
    }
};

// Whether the 8 bytes at p start with the head of cell (col, row); its size, else 0.
inline int headAt(const char* p, const ColumnHeads& cols, int col, const RowHead& row) {
    const int colSize = cols.size[size_t(col)];
    const int n = colSize + row.size;
    if (n > 8) return 0;
    const quint64 want = quint64(cols.word[size_t(col)]) | row.word << (8 * colSize);
    const quint64 mask = n == 8 ? ~quint64(0) : (quint64(1) << (8 * n)) - 1;
    return ((qFromLittleEndian<quint64>(p) ^ want) & mask) == 0 ? n : 0;
}

// The line at p (up to the first CR or LF before e) when it is in the form
// every save writes, digits "," digits "#" text, without a blank before it:
// its cell as byteSheetLine reads it, and the line's end. Null when the line
// has another form or does not end before e. With Sentinel, *e is an LF
// that ends every scan, so that only the line's end is compared with e.
template <bool Sentinel>
inline const char* formLineAt(const char* p, const char* e, LineCell& cell) {
    auto digit = [](char c) { return unsigned(static_cast<unsigned char>(c)) - unsigned('0'); };
    // The digits at q as a number, q moved past them; false for none, or
    // for a number of 2^31 or more.
    auto number = [&](const char*& q, int& value) {
        const char* s = q;
        int v = 0;
        // Nine digits cannot reach 2^31; more are read as takeByteNumber reads them.
        for (unsigned d; (Sentinel || q != e) && q - s < 9 && (d = digit(*q)) <= 9; ++q) v = v * 10 + int(d);
        if ((Sentinel || q != e) && q - s == 9 && digit(*q) <= 9) {
            qsizetype i = 0;
            const bool ok = takeByteNumber(s, e - s, i, value);
            q = s + i;
            return ok;
        }
        value = v;
        return q != s;
    };
    const char* q = p;
    if (!number(q, cell.col) || q == e || *q != ',' || !number(++q, cell.row) || q == e || *q != '#') return nullptr;
    const char* t = q + 1;
    while ((Sentinel || t < e) && blankByte(*t) && *t != '\r' && *t != '\n') ++t;
    // The line ends at the first CR or LF; no byte above CR is either.
    const char* end = t;
    for (;;) {
        while ((Sentinel || end < e) && static_cast<unsigned char>(*end) > '\r') ++end;
        if (end == e) return nullptr;
        if (*end == '\r' || *end == '\n') break;
        ++end;
    }
    const char* last = end;
    while (last > t && blankByte(last[-1])) --last;
    cell.bytes = t;
    cell.size = last - t;
    return end;
}

// Calls g(const char* line, qsizetype n) for every line of Windows-1250 bytes
// given piece by piece, split as SplitLines splits the decoded text (no byte
// but CR and LF decodes to either). A g that also takes a LineCell gets the
// lines of the form every save writes as their cells, read in one pass.
class ByteLineSplitter {
public:
    // With Sentinel, data[n] is an LF.
    template <bool Sentinel = false, typename G>
    void feed(const char* data, qsizetype n, G&& g) {
        qsizetype start = 0;
        if (m_afterCR && n > 0 && data[0] == '\n') start = 1;
        m_afterCR = false;
        if (!m_open && !formLines<Sentinel>(data, n, start, g)) return;
        for (qsizetype i = start; i < n; ++i) {
            const char c = data[i];
            if (c != '\r' && c != '\n') continue;
            if (m_open) {
                m_pending.append(data + start, i - start);
                g(m_pending.constData(), m_pending.size());
                m_pending.resize(0);
                m_open = false;
            } else {
                g(data + start, i - start);
            }
            if (c == '\r') {
                if (i + 1 == n) m_afterCR = true;
                else if (data[i + 1] == '\n') ++i;
            }
            start = i + 1;
            if (!formLines<Sentinel>(data, n, start, g)) return;
            i = start - 1;
        }
        if (start < n) {
            m_pending.append(data + start, n - start);
            m_open = true;
        }
    }
    template <typename G>
    void finish(G&& g) {
        if (m_open) g(m_pending.constData(), m_pending.size());
        m_pending.clear();
        m_open = false;
        m_afterCR = false;
    }

private:
    // Hands the lines of the save's form from data[start] on to g as cells;
    // false when the piece ends with the last of them (a CR last noted).
    template <bool Sentinel, typename G>
    [[gnu::flatten]] bool formLines(const char* data, qsizetype n, qsizetype& start, G& g) {
        if constexpr (std::is_invocable_v<G&, const LineCell&>) {
            const char* e = data + n;
            LineCell cell;
            while (const char* end = formLineAt<Sentinel>(data + start, e, cell)) {
                g(static_cast<const LineCell&>(cell));
                if (*end == '\r') {
                    if (end + 1 == e) {
                        m_afterCR = true;
                        return false;
                    }
                    if (end[1] == '\n') ++end;
                }
                start = end + 1 - data;
                if (start == n) return false;
                if constexpr (requires { g.template run<Sentinel>(data, e, cell); }) {
                    // The lines that follow in the save's order at once, where g can.
                    start = g.template run<Sentinel>(data + start, e, cell) - data;
                    if (start == n) return false;
                }
            }
        }
        return true;
    }

    QByteArray m_pending; // the open line's bytes so far
    bool m_open = false;
    bool m_afterCR = false;
};

// The lines of bytes as forEachSheetLine hands them to f.
template <typename F>
struct ByteSink {
    F& f;
    QString scratch;
    void operator()(const char* p, qsizetype n) { byteSheetLine(p, n, scratch, f); }
    void operator()(const LineCell& cell) { f(cell, true); }
    template <bool Sentinel>
    const char* run(const char* p, const char* e, LineCell& cell)
        requires requires { f.template run<Sentinel>(p, e, cell); }
    {
        return f.template run<Sentinel>(p, e, cell);
    }
};

// Calls f(cell, form) for every non-blank line of the source: source(g)
// calls g(QStringView line) for every line of a sheet file, or, for a source
// of bytes (Source::bytes), g(const char* line, qsizetype n); in order, and
// may be called more than once.
template <typename Source, typename F>
void forEachSheetLine(Source&& source, F&& f) {
    if constexpr (std::remove_reference_t<Source>::bytes) {
        ByteSink<F> sink{f, QString()};
        source(sink);
    } else {
        source([&](QStringView raw) {
            const QStringView line = TrimView(raw);
            if (line.isEmpty()) return;
            SheetLine sl;
            const bool form = readLine(line, sl);
            LineCell cell;
            cell.col = sl.col;
            cell.row = sl.row;
            cell.text = sl.text;
            f(cell, form);
        });
    }
}

// Lines of the sheet form among the non-blank lines.
struct FormTally {
    qsizetype sheet = 0;
    qsizetype other = 0;
    void add(bool form) { ++(form ? sheet : other); }
    bool isSheet() const { return sheet > 0 && sheet >= other; }
};

// Whether column `col` holds a filled cell below row 0, up to row `upTo`.
bool columnHolds(const CellTable& table, int col, int upTo) {
    if (upTo >= kMaxRows) return true; // filled beyond the stored rows
    for (int r = upTo; r > 0; --r)
        if (!table.isCellBlank(col, r)) return true;
    return false;
}

bool rowBlank(const CellTable& table, int row, qint64 lastCol) {
    for (int c = 0; c < kMaxCols && c <= lastCol; ++c)
        if (!table.isCellBlank(c, row)) return false;
    return true;
}

// The furthest row below row 0 with a filled cell beyond the table's columns, up to column `lastCol`.
template <typename Source>
int furthestRowBeyondColumns(Source&& source, qint64 lastCol) {
    int row = -1;
    forEachSheetLine(source, [&](const LineCell& cell, bool) {
        if (cell.col >= kMaxCols && cell.col <= lastCol && cell.row > 0 && cell.filled())
            row = std::max(row, cell.row);
    });
    return row;
}

// The bytes of the word below 14 (CR, LF and the controls that only the
// reading of a whole line takes), each as its top bit; the lowest is exact.
inline quint64 stopBytes(quint64 w) {
    constexpr quint64 ones = 0x0101010101010101ULL;
    return (w - 14 * ones) & ~w & (0x80 * ones);
}

// The word's eight bytes of Windows-1250 decoded at `to`; those below the
// first stop byte (of stopBytes) decoded right, the others anyhow.
inline void decodeWord(char16_t* to, quint64 w, quint64 stop, const char16_t* decode) {
#if defined(__SSE2__) && defined(__x86_64__)
    if ((w & (stop - 1) & 0x8080808080808080ULL) == 0) { // ASCII: the same characters
        const __m128i v = _mm_unpacklo_epi8(_mm_cvtsi64_si128(qint64(w)), _mm_setzero_si128());
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
        return;
    }
#endif
    char16_t c[8];
    for (int i = 0; i < 8; ++i) c[i] = decode[(w >> (8 * i)) & 0xFF];
    std::memcpy(to, c, sizeof c);
}

// Each cell of a sheet file as loadCells takes it.
struct CellLoader {
    std::array<int, kMaxCols>& furthest;
    std::bitset<kMaxCols>& listed;
    int& farHeader;
    bool& farCells;
    FormTally& tally;
    CellTable::Fill& fill;
    void operator()(const LineCell& cell, bool form) {
        tally.add(form);
        if (cell.col < 0 || cell.row < 0) return;
        const bool filled = cell.filled();
        if (cell.col < kMaxCols) {
            if (cell.row == 0) listed.set(size_t(cell.col));
            if (filled) furthest[size_t(cell.col)] = std::max(furthest[size_t(cell.col)], cell.row);
            if (cell.row >= kMaxRows) return;
            if (cell.bytes) fill.setWin1250(cell.col, cell.row, cell.bytes, cell.size);
            else fill.set(cell.col, cell.row, cell.text);
        } else if (filled) {
            if (cell.row == 0)
                farHeader = std::max(farHeader, cell.col);
            else
                farCells = true;
        }
    }
    // The lines at p of the cells after `cell` in the order the save writes
    // them (its row's next cell, or the next row's first), read as
    // operator() reads them, straight into the row the fill has open;
    // `cell` becomes the last of them. Returns the first line not read: one
    // out of that order or of another form, one of a row that holds cells
    // already, or one that ends beyond e (with Sentinel as formLineAt has it).
    template <bool Sentinel>
    const char* run(const char* p, const char* e, LineCell& cell) {
        if (cell.row <= 0 || cell.row >= kMaxRows || cell.col < 0 || cell.col >= kMaxCols - 1) return p;
        int row = cell.row;
        int col = cell.col + 1;
        CellTable::Fill::Run r;
        if (!fill.openRun(row, col, r)) return p;
        const ColumnHeads& heads = columnHeads();
        RowHead rowHead(row), nextHead(row + 1);
        const char16_t* decode = Win1250DecodeTable();
        char16_t* text = r.text;
        quint32 room = r.room;
        quint32 used = r.end;
        int first = r.first, last = r.last, stored = r.stored;
        auto giveBack = [&] {
            r.end = used;
            r.first = first;
            r.last = last;
            r.stored = stored;
            if (last >= 0) r.cells = std::max(r.cells, last + 1);
            fill.closeRun(r);
        };
        qsizetype lines = 0;
        while (Sentinel || e - p >= 16) {
            int head = col < kMaxCols ? headAt(p, heads, col, rowHead) : 0;
            const bool rowEnds = head == 0; // the line may start the next row
            if (rowEnds && (row + 1 >= kMaxRows || (head = headAt(p, heads, 0, nextHead)) == 0)) break;
            const char* t = p + head;
            // The text a word at a time, decoded past its end (in the fill's room).
            quint32 at = used;
            const char* q = t;
            quint64 w, stop;
            for (;;) {
                if (!Sentinel && e - q < 8) break;
                w = qFromLittleEndian<quint64>(q);
                stop = stopBytes(w);
                if (at + 8 > room) {
                    fill.growRun(r, at, at + 8);
                    text = r.text;
                    room = r.room;
                }
                decodeWord(text + at, w, stop, decode);
                if (stop) break;
                q += 8;
                at += 8;
            }
            if (!Sentinel && e - q < 8) break;
            const char* end = q + qCountTrailingZeroBits(stop) / 8;
            if ((*end != '\r' && *end != '\n') || end == e) break;
            const qsizetype size = end - t;
            if (size > 0 && (blankByte(*t) || blankByte(end[-1]))) break; // blanks to trim
            const char* next = end + 1;
            if (*end == '\r') {
                if (next == e) break; // its LF may start the next piece
                if (*next == '\n') ++next;
            }
            const bool filled = size > 0;
            ++lines;
            p = next;
            if (rowEnds) {
                // Cell 0 of the next row, set as operator() sets it: the row
                // then open when nothing was stored in it.
                giveBack();
                ++row;
                if (filled) furthest[0] = std::max(furthest[0], row);
                fill.setWin1250Elsewhere(0, row, t, size);
                col = 1;
                rowHead = nextHead;
                nextHead = RowHead(row + 1);
                if (!fill.openRun(row, col, r)) {
                    tally.sheet += lines;
                    cell.col = 0;
                    cell.row = row;
                    return p;
                }
                text = r.text;
                room = r.room;
                used = r.end;
                first = r.first;
                last = r.last;
                stored = r.stored;
            } else {
                used += quint32(size);
                r.ends[size_t(col)] = used;
                // An empty cell is not stored.
                first = filled && last < 0 ? col : first;
                last = filled ? col : last;
                stored += int(filled);
                int& far = furthest[size_t(col)];
                far = filled ? std::max(far, row) : far;
                ++col;
            }
            if (p == e) break;
        }
        giveBack();
        tally.sheet += lines;
        cell.col = col - 1;
        cell.row = row;
        return p;
    }
};

// LoadCellsFromText on the lines of the source.
template <typename Source>
SheetTextReport loadCells(CellTable& table, Source&& source) {
    std::array<int, kMaxCols> furthest; // per column: the furthest row of a filled cell
    furthest.fill(-1);
    std::bitset<kMaxCols> listed; // columns with a line in row 0
    int farHeader = -1;           // the furthest filled header beyond the table's columns
    bool farCells = false;        // filled cells below row 0 beyond the table's columns
    FormTally tally;
    CellTable::Fill fill(table);
    CellLoader loader{furthest, listed, farHeader, farCells, tally, fill};
    forEachSheetLine(source, loader);
    fill.finish();

    SheetTextReport report;
    report.isSheet = tally.isSheet();
    // A later line may have emptied a cell: the table has the last word on
    // what is filled. Beyond the table's columns only filled headers count; no
    // save lists such columns.
    report.lastCol = farHeader;
    for (int c = kMaxCols - 1; c >= 0 && report.lastCol < 0; --c) {
        const int upTo = furthest[size_t(c)];
        if (upTo >= 0 && (!table.isCellBlank(c, 0) || (listed[size_t(c)] && columnHolds(table, c, upTo))))
            report.lastCol = c;
    }
    // The counted columns, the spare one included.
    const qint64 lastCountedCol = std::max<qint64>(table.ColCount() - 1, qint64(report.lastCol) + 1);
    int lastRow = -1;
    for (int c = 0; c < kMaxCols && c <= lastCountedCol; ++c) lastRow = std::max(lastRow, furthest[size_t(c)]);
    while (lastRow >= 0 && lastRow < kMaxRows && rowBlank(table, lastRow, lastCountedCol)) --lastRow;
    // Only a file that already goes beyond the columns is read a second time.
    if (farCells && lastCountedCol >= kMaxCols)
        lastRow = std::max(lastRow, furthestRowBeyondColumns(source, lastCountedCol));
    report.lastRow = lastRow;

    if (report.lastCol >= 0)
        table.setColCount(int(std::clamp<qint64>(qint64(report.lastCol) + 2, table.ColCount(), kMaxCols)));
    if (report.lastRow >= 0)
        table.setRowCount(int(std::clamp<qint64>(qint64(report.lastRow) + 2, table.RowCount(), kMaxRows)));
    table.EnsureSpareRow();
    table.EnsureSpareColumn();
    return report;
}

// The lines of a file read piece by piece; `failed` and `error` tell of a read error.
class FileLines {
public:
    static constexpr bool bytes = true;
    explicit FileLines(QFile& file) : m_file(file) {}
    template <typename G>
    void operator()(G&& g) {
        if (failed || !m_file.seek(0)) {
            fail();
            return;
        }
        constexpr qsizetype kPiece = 64 * 1024;
        // The sentinel LF after a piece, and a word's room from it on.
        m_buffer.resize(kPiece + 8);
        ByteLineSplitter lines;
        qint64 n;
        while ((n = m_file.read(m_buffer.data(), kPiece)) > 0) {
            m_buffer[n] = '\n';
            std::memset(m_buffer.data() + n + 1, 0, 7);
            lines.feed<true>(m_buffer.constData(), n, g);
        }
        if (n < 0) fail();
        lines.finish(g);
    }
    bool failed = false;
    QString error;

private:
    void fail() {
        failed = true;
        if (error.isEmpty()) error = m_file.errorString();
    }
    QFile& m_file;
    QByteArray m_buffer;
};

struct TextLines {
    static constexpr bool bytes = false;
    QStringView text;
    template <typename G>
    void operator()(G&& g) const { ForEachLine(text, g); }
};

struct ByteLines {
    static constexpr bool bytes = true;
    const QByteArray& data;
    template <typename G>
    void operator()(G&& g) const {
        ByteLineSplitter lines;
        lines.feed(data.constData(), data.size(), g);
        lines.finish(g);
    }
};
} // namespace

SheetTextReport LoadCellsFromText(CellTable& table, QStringView text) {
    return loadCells(table, TextLines{text});
}

SheetTextReport LoadCellsFromBytes(CellTable& table, const QByteArray& bytes) {
    return loadCells(table, ByteLines{bytes});
}

namespace {
// The n units at u in Windows-1250 at p (as EncodeWin1250To): eight units
// of ASCII at a time, any others through the table.
inline char* encodeText(char* p, const char16_t* u, qsizetype n, const unsigned char* encode) {
    auto one = [&](qsizetype i) {
        const char16_t ch = u[i];
        const unsigned char b = encode[ch];
        p[i] = b != 0 || ch == 0 ? char(b) : '?';
    };
    qsizetype i = 0;
#ifdef __SSE2__
    while (n - i >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
        const __m128i high = _mm_and_si128(v, _mm_set1_epi16(short(0xFF80)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(v, v));
            i += 8;
        } else {
            for (const qsizetype stop = i + 8; i < stop; ++i) one(i);
        }
    }
#endif
    for (; i < n; ++i) one(i);
    return p + n;
}
} // namespace

QByteArray SheetFileBytes(const CellTable& table) {
    const int cols = table.ColCount(), rows = table.RowCount(); // within the table's bounds
    const ColumnHeads& heads = columnHeads();
    const unsigned char* encode = Win1250EncodeTable();
    QByteArray out;
    out.resize(qsizetype(std::max(rows, 0)) * std::max(cols, 0) * 16 + 64);
    char* p = out.data();
    const char* end = p + out.size();
    // A line's head: "c," and "r#" each written as one word, the end moved by their sizes.
    auto putHead = [&](int c, const RowHead& rowHead) {
        const quint32 colWord = qToLittleEndian(heads.word[size_t(c)]);
        std::memcpy(p, &colWord, 4);
        p += heads.size[size_t(c)];
        const quint64 rowWord = qToLittleEndian(rowHead.word);
        std::memcpy(p, &rowWord, 8);
        p += rowHead.size;
    };
    for (int r = 0; r < rows; ++r) {
        const RowHead rowHead(r);
        // The row's cells straight from its run.
        const char16_t* run = nullptr;
        const char16_t* texts = nullptr;
        int stored = 0;
        quint32 textUnits = 0;
        if (r < int(table.m_rows.size()) && !table.m_rows[size_t(r)].empty()) {
            run = table.m_rows[size_t(r)].units();
            stored = std::min(int(run[0]), cols);
            texts = run + 1 + 2 * int(run[0]);
            if (stored > 0) textUnits = CellTable::RowCells::endOf(run, stored - 1);
        }
        // The next row's run is fetched while this one is written: rows
        // are blocks of their own, out of the reach of the cache's guesses.
        if (r + 1 < int(table.m_rows.size()) && !table.m_rows[size_t(r + 1)].empty()) {
            const char* next = reinterpret_cast<const char*>(table.m_rows[size_t(r + 1)].units());
            __builtin_prefetch(next);
            __builtin_prefetch(next + 64);
            __builtin_prefetch(next + 128);
        }
        // Room for the whole row: both heads' words written whole.
        const qsizetype need = qsizetype(cols) * (4 + 8 + 2) + textUnits;
        if (end - p < need) {
            const qsizetype at = p - out.constData();
            out.resize(std::max(out.size() * 2, at + need));
            p = out.data() + at;
            end = out.constData() + out.size();
        }
        quint32 start = 0;
        int c = 0;
        for (; c < stored; ++c) {
            const quint32 cellEnd = CellTable::RowCells::endOf(run, c);
            QStringView text(texts + start, qsizetype(cellEnd - start));
            start = cellEnd;
            if (!text.isEmpty() && (text.front().unicode() <= ' ' || text.back().unicode() <= ' ')) text = TrimView(text);
            putHead(c, rowHead);
            p = encodeText(p, text.utf16(), text.size(), encode);
            *p++ = '\r';
            *p++ = '\n';
        }
        for (; c < cols; ++c) { // not stored: empty
            putHead(c, rowHead);
            *p++ = '\r';
            *p++ = '\n';
        }
    }
    out.truncate(p - out.constData());
    return out;
}

FileResult SaveCells(const CellTable& table, const QString& path) {
    const QString p = Trim(path);
    if (p.isEmpty()) return FileResult{true, p, QString()};
    return WriteFileAtomically(p, SheetFileBytes(table), FileMark::Plain);
}

SheetLine SplitSheetLine(QStringView line, int (*number)(QStringView part)) {
    SheetLine r;
    QStringView head;
    const qsizetype hash = line.indexOf(QLatin1Char('#'));
    if (hash < 0) {
        r.text = line;
    } else {
        head = TrimView(line.left(hash));
        r.text = TrimView(line.mid(hash + 1));
    }
    const qsizetype comma = head.indexOf(QLatin1Char(','));
    if (comma < 0) {
        r.row = number(head);
    } else {
        r.col = number(head.left(comma));
        r.row = number(head.mid(comma + 1));
    }
    return r;
}

QString SheetForeignCharText(QStringView text, const ForeignChar& c) {
    const qsizetype start = c.offset <= 0 ? 0 : std::max(text.lastIndexOf(QLatin1Char('\n'), c.offset - 1),
                                                         text.lastIndexOf(QLatin1Char('\r'), c.offset - 1)) + 1;
    qsizetype end = start;
    while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n')) ++end;
    const SheetLine cell = SplitSheetLine(TrimView(text.mid(start, end - start)), loaderNumber);
    return ForeignCharText(c, QStringLiteral("w kolumnie %1, wierszu %2 (linia %3 pliku)")
                                  .arg(cell.col)
                                  .arg(cell.row)
                                  .arg(c.line));
}

SheetBytesLoad LoadSheetBytes(CellTable& table, const QByteArray& bytes) {
    SheetBytesLoad r;
    r.utf8 = IsUtf8File(bytes);
    if (!r.utf8) {
        r.report = LoadCellsFromBytes(table, bytes);
        return r;
    }
    const QString text = DecodeUtf8File(bytes);
    if (const ForeignChar c = FindForeignChar(text)) {
        r.foreign = SheetForeignCharText(text, c);
        r.report.isSheet = IsSheetText(text);
        return r;
    }
    r.report = LoadCellsFromText(table, text);
    return r;
}

LoadResult LoadCells(CellTable& table, const QString& path) {
    LoadResult r;
    ReadResult opened;
    const int fd = OpenRegularFile(Trim(path), SheetFileByteLimit, opened);
    r.exists = opened.exists;
    if (!r.exists) return r;
    if (fd < 0) {
        r.ok = false;
        r.tooLarge = opened.refusal == ReadRefusal::TooLarge;
        r.error = opened.error;
        return r;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        r.ok = false;
        r.error = file.errorString();
        return r;
    }
    // A first look tells UTF-8 from Windows-1250; a Windows-1250 sheet is
    // settled at its first Polish letter.
    {
        Utf8Evidence evidence;
        QByteArray piece(64 * 1024, Qt::Uninitialized);
        qint64 n;
        while (!evidence.settled() && (n = file.read(piece.data(), piece.size())) > 0) evidence.feed(piece.constData(), n);
        if (!evidence.settled() && evidence.isUtf8()) {
            file.close();
            const ReadResult whole = ReadWholeFile(Trim(path), SheetFileByteLimit);
            if (!whole.ok) {
                r.ok = false;
                r.tooLarge = whole.refusal == ReadRefusal::TooLarge;
                r.error = whole.error;
                return r;
            }
            CellTable loaded = table;
            const SheetBytesLoad load = LoadSheetBytes(loaded, whole.data);
            r.utf8 = true;
            r.report = load.report;
            if (!load.foreign.isEmpty()) {
                r.ok = false;
                r.error = load.foreign;
                return r;
            }
            table = std::move(loaded);
            return r;
        }
    }
    // Read into a copy, so that a read error part of the way adds nothing.
    CellTable loaded = table;
    FileLines lines(file);
    const SheetTextReport report = loadCells(loaded, lines);
    if (lines.failed) {
        r.ok = false;
        r.error = lines.error;
        return r;
    }
    table = std::move(loaded);
    r.report = report;
    return r;
}

bool IsSheetFormLine(QStringView line) {
    qsizetype i = 0;
    auto digits = [&] {
        const qsizetype s = i;
        while (i < line.size() && line[i].unicode() >= '0' && line[i].unicode() <= '9') ++i;
        return i > s;
    };
    auto blanks = [&] {
        while (i < line.size() && line[i] == QLatin1Char(' ')) ++i;
    };
    if (!digits()) return false;
    blanks();
    if (i >= line.size() || line[i] != QLatin1Char(',')) return false;
    ++i;
    blanks();
    if (!digits()) return false;
    blanks();
    return i < line.size() && line[i] == QLatin1Char('#');
}

bool IsSheetText(QStringView text) {
    FormTally tally;
    ForEachLine(text, [&](QStringView raw) {
        const QStringView line = TrimView(raw);
        if (!line.isEmpty()) tally.add(IsSheetFormLine(line));
    });
    return tally.isSheet();
}

void NormaliseSheet(CellTable& sheet, const QString& nameWidthOption) {
    using namespace SheetLayout;
    // An insert can shift a row without name and number, or a column without
    // header, into the spare place; with anything in it, the spare follows it.
    // The new spare can reach cells stored beyond the counts: again until the
    // spares are empty (or the table is full).
    for (int cols = 0, rows = 0; cols != sheet.ColCount() || rows != sheet.RowCount();) {
        cols = sheet.ColCount();
        rows = sheet.RowCount();
        sheet.EnsureSpareRow();
        sheet.EnsureSpareColumn();
        if (!rowBlank(sheet, sheet.RowCount() - 1, sheet.ColCount() - 1)) sheet.setRowCount(sheet.RowCount() + 1);
        if (columnHolds(sheet, sheet.ColCount() - 1, sheet.RowCount() - 1)) sheet.setColCount(sheet.ColCount() + 1);
    }
    sheet.SetColumnWidths(SubjectWidth, SpareWidth);
    sheet.setCell(NumberCol, 0, QStringLiteral(" Nr"));
    sheet.setColumnWidth(NumberCol, NumberWidth);
    sheet.setCell(NameCol, 0, QStringLiteral(" Nazwisko i imię"));
    sheet.setColumnWidth(NameCol, ToIntDef(Trim(nameWidthOption), 0));
    sheet.setCell(BehaviourCol, 0, QStringLiteral(" Zachowanie"));
    sheet.setColumnWidth(BehaviourCol, BehaviourWidth);
    sheet.setColumnWidth(sheet.ColCount() - 1, SpareWidth);
    sheet.EnsureSpareRow();
}

namespace {
// IsSheetFormLine on a trimmed line of Windows-1250 bytes (digits, blanks,
// "," and "#" are the ASCII bytes, and no other byte decodes to them).
bool isSheetFormBytes(const char* p, qsizetype n) {
    qsizetype i = 0;
    auto digits = [&] {
        const qsizetype s = i;
        while (i < n && p[i] >= '0' && p[i] <= '9') ++i;
        return i > s;
    };
    auto blanks = [&] {
        while (i < n && p[i] == ' ') ++i;
    };
    if (!digits()) return false;
    blanks();
    if (i >= n || p[i] != ',') return false;
    ++i;
    blanks();
    if (!digits()) return false;
    blanks();
    return i < n && p[i] == '#';
}
} // namespace

bool IsSheetBytes(const QByteArray& bytes) {
    FormTally tally;
    ByteLines{bytes}([&](const char* p, qsizetype n) {
        while (n > 0 && blankByte(*p)) ++p, --n;
        while (n > 0 && blankByte(p[n - 1])) --n;
        if (n > 0) tally.add(isSheetFormBytes(p, n));
    });
    return tally.isSheet();
}
