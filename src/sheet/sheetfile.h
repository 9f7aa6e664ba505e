#pragma once
// The sheet file: one line per cell, column "," row "#" trimmed text, CR LF,
// Windows-1250, row by row.
#include "common/files.h"
#include "sheet/celltable.h"

#include <QByteArray>
#include <QString>

QByteArray SheetFileBytes(const CellTable& table);
// An empty (trimmed) path writes nothing and succeeds.
FileResult SaveCells(const CellTable& table, const QString& path);

// Adds the cells of a sheet file's text to the table, growing the counts.
void LoadCellsFromText(CellTable& table, QStringView text);
// A missing file adds nothing (exists = false, ok = true); an unreadable one
// adds nothing and reports ok = false with the reason.
struct LoadResult {
    bool exists = false;
    bool ok = true;
    QString error;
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

// True when the text holds at least one line of the form digits "," digits "#".
bool HasSheetLine(QStringView text);

// Fixed headers and widths written before every save of the grade sheet;
// nameWidthOption is the text of START_SzerKol.
void NormaliseSheet(CellTable& sheet, const QString& nameWidthOption);
