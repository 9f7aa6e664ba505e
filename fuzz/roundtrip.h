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

// Tables up to this many cells are sent round (a class sheet has about a
// thousand). A file of a few bytes can ask for 4096 x 256 cells, and the
// instrumented loader takes seconds over the million lines of their file,
// which libFuzzer would report as a timeout; a few thousand cells already
// slow the whole run down. Larger tables are still loaded and normalised.
constexpr qint64 kRoundTripCells = 4096;
inline bool affordable(const CellTable& t) { return qint64(t.ColCount()) * t.RowCount() <= kRoundTripCells; }

// The round trip of the sheet file: the bytes of `table` load into a fresh
// sheet with the same counts and cells, and that sheet saves the same bytes.
inline void requireSheetRoundTrip(const CellTable& table, const char* what) {
    if (!affordable(table)) return;
    const QByteArray saved = SheetFileBytes(table);
    CellTable again;
    resetSheet(again);
    LoadCellsFromText(again, DecodeWin1250(saved));
    requireSameCells(table, again, what);
    if (SheetFileBytes(again) != saved) fail(what);
}

} // namespace fuzz
