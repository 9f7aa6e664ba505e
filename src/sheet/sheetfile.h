#pragma once
// The sheet file: one line per cell, column "," row "#" trimmed text, CR LF,
// Windows-1250, row by row.
#include "common/codec.h"
#include "common/files.h"
#include "sheet/celltable.h"

#include <QByteArray>
#include <QString>

QByteArray SheetFileBytes(const CellTable& table);
// An empty (trimmed) path writes nothing and succeeds.
FileResult SaveCells(const CellTable& table, const QString& path);

// What the text of a sheet file holds, found while it is loaded.
struct SheetTextReport {
    bool isSheet = false; // as IsSheetText
    // The furthest column the counts reach (the last filled header, or the
    // last column listed in row 0 that holds a filled cell) and the furthest
    // row with a filled cell within the counted columns; -1 for none. Both
    // as far as the text goes, beyond the table's bounds too.
    int lastCol = -1;
    int lastRow = -1;
    // The table holds them with its spare row and column after them.
    bool fits() const { return lastCol <= CellTable::MaxCols - 2 && lastRow <= CellTable::MaxRows - 2; }
};

// Adds the cells of a sheet file's text to the table. The counts then reach
// the furthest filled row and column (see SheetTextReport), within the
// table's bounds, and the spare row and column after them; a cell beyond
// them stays outside the counts. Cells beyond the bounds are counted, never
// stored. The text is read once, and a second time only when its headers
// already go beyond the table's columns.
SheetTextReport LoadCellsFromText(CellTable& table, QStringView text);
// The same from the file's bytes, decoded a line at a time.
SheetTextReport LoadCellsFromBytes(CellTable& table, const QByteArray& bytes);
// The most bytes of a sheet file: more than any sheet the table can hold
// (every cell of its bounds, each line with a long text) is refused as a
// sheet beyond the bounds.
constexpr qint64 SheetFileByteLimit = qint64(CellTable::MaxCols) * CellTable::MaxRows * 256;

// A sheet file's bytes as the program takes them: Windows-1250, or UTF-8 when
// a text editor saved them so (see Utf8Evidence); the table is written back in
// Windows-1250. A UTF-8 character that Windows-1250 cannot hold loads nothing.
struct SheetBytesLoad {
    SheetTextReport report;
    bool utf8 = false;
    QString foreign; // what and where the character is, when one was refused
};
SheetBytesLoad LoadSheetBytes(CellTable& table, const QByteArray& bytes);
// "Znak „ж” (U+0436) w kolumnie 3, wierszu 2 (linia 12 pliku) nie istnieje w
// kodowaniu Windows-1250" for the first such character of a sheet's text.
QString SheetForeignCharText(QStringView text, const ForeignChar& c);

// The same from the file, read piece by piece: no copy of the whole file or
// its text is held. A missing file adds nothing (exists = false, ok = true);
// an unreadable one adds nothing and reports ok = false with the reason. Only
// a regular file is read, of SheetFileByteLimit bytes at most (tooLarge);
// a UTF-8 file is read whole, as LoadSheetBytes reads it.
struct LoadResult {
    bool exists = false;
    bool ok = true;
    bool tooLarge = false;
    bool utf8 = false;
    QString error;
    SheetTextReport report; // of the text read, when there was one
};
LoadResult LoadCells(CellTable& table, const QString& path);

// A trimmed, non-empty line of a sheet file split at its first "#": the text
// after it (trimmed) and the head before it, read as column "," row, each part
// converted by `number` (no "," gives column 0 and the whole head as the row;
// no "#" gives an empty head and the whole line as the text).
struct SheetLine {
    int col = 0;
    int row = 0;
    QStringView text;
};
SheetLine SplitSheetLine(QStringView line, int (*number)(QStringView part));

// A trimmed line of the form digits "," digits "#" …, blanks allowed around the numbers.
bool IsSheetFormLine(QStringView line);
// A sheet: at least one line of that form, and that form in at least half of
// the non-blank lines (a text of blanks, NUL and control characters is none).
bool IsSheetText(QStringView text);
// IsSheetText(DecodeWin1250(bytes)), read from the bytes.
bool IsSheetBytes(const QByteArray& bytes);

// Fixed headers and widths written before every save of the grade sheet;
// nameWidthOption is the text of START_SzerKol.
void NormaliseSheet(CellTable& sheet, const QString& nameWidthOption);
