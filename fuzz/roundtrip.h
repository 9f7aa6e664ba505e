#pragma once
// Shared by the fuzz targets: a difference found by a round trip is printed
// and ends the run with abort(), which libFuzzer reports as a crash.
#include "common/codec.h"
#include "common/text.h"
#include "sheet/celltable.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetfile.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

inline QByteArray inputBytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Text shown in a report: printable ASCII as is, everything else as \xNN.
inline std::string escaped(QStringView text) {
    std::string out;
    for (const char c : EncodeWin1250(text)) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7f && b != '\\') {
            out += char(b);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", b);
            out += buf;
        }
    }
    return out;
}

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "round trip: %s\n", what);
    std::abort();
}

// A sheet as the program starts one before loading a file into it.
inline void resetSheet(CellTable& t) {
    t.ClearCells();
    t.ResetTable(4, SheetLayout::RowHeight);
    t.EnsureSpareRow();
}

// Same counts, and the same trimmed text in every cell inside them.
inline void requireSameCells(const CellTable& a, const CellTable& b, const char* what) {
    if (a.ColCount() != b.ColCount() || a.RowCount() != b.RowCount()) {
        std::fprintf(stderr, "%s: counts %d x %d became %d x %d\n", what, a.ColCount(), a.RowCount(), b.ColCount(),
                     b.RowCount());
        fail(what);
    }
    for (int r = 0; r < a.RowCount(); ++r)
        for (int c = 0; c < a.ColCount(); ++c) {
            const QStringView x = TrimView(a.cellView(c, r));
            const QStringView y = TrimView(b.cellView(c, r));
            if (x != y) {
                std::fprintf(stderr, "%s: cell %d,%d \"%s\" became \"%s\"\n", what, c, r, escaped(x).c_str(),
                             escaped(y).c_str());
                fail(what);
            }
        }
}

// The cells the table shows: inside its counts, trimmed; outside them blank.
inline QStringView shownCell(const CellTable& t, int c, int r) {
    return c < t.ColCount() && r < t.RowCount() ? TrimView(t.cellView(c, r)) : QStringView();
}

// The same text in every cell that either table shows; the counts may differ.
inline void requireSameShownCells(const CellTable& a, const CellTable& b, const char* what) {
    const int cols = std::max(a.ColCount(), b.ColCount());
    const int rows = std::max(a.RowCount(), b.RowCount());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const QStringView x = shownCell(a, c, r);
            const QStringView y = shownCell(b, c, r);
            if (x != y) {
                std::fprintf(stderr, "%s: cell %d,%d \"%s\" became \"%s\" (counts %d x %d, then %d x %d)\n", what, c, r,
                             escaped(x).c_str(), escaped(y).c_str(), a.ColCount(), a.RowCount(), b.ColCount(),
                             b.RowCount());
                fail(what);
            }
        }
}

// Tables up to this many cells are sent round (a class sheet has about a
// thousand). A file of a few bytes can ask for 4096 x 256 cells, and the
// instrumented loader takes seconds over the million lines of their file,
// which libFuzzer would report as a timeout; a few thousand cells already
// slow the whole run down. Larger tables are still loaded and normalised.
constexpr qint64 kRoundTripCells = 4096;
inline bool affordable(const CellTable& t) { return qint64(t.ColCount()) * t.RowCount() <= kRoundTripCells; }

// The bytes of `table` loaded into a fresh sheet.
inline CellTable reloaded(const CellTable& table) {
    CellTable again;
    resetSheet(again);
    LoadCellsFromText(again, DecodeWin1250(SheetFileBytes(table)));
    return again;
}

// The file of any table keeps what it shows. (A table that holds cells in
// its spare column or row, as a hand-made file can give, comes back with
// counts that take them in; every save normalises such a table first.)
inline void requireSheetKeepsCells(const CellTable& table, const char* what) {
    if (affordable(table)) requireSameShownCells(table, reloaded(table), what);
}

// The round trip of the sheet file: the bytes of `table` load into a fresh
// sheet with the same counts and cells, and that sheet saves the same bytes.
inline void requireSheetRoundTrip(const CellTable& table, const char* what) {
    if (!affordable(table)) return;
    const CellTable again = reloaded(table);
    requireSameCells(table, again, what);
    if (SheetFileBytes(again) != SheetFileBytes(table)) fail(what);
}

} // namespace fuzz
