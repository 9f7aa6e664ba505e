#include "sheet/sheetimport.h"

#include "common/codec.h"
#include "common/text.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetfile.h"

#include <algorithm>

namespace {
// A decimal number after optional leading blanks; anything else gives 0.
int numberAfterBlanks(QStringView s) {
    qsizetype i = 0;
    while (i < s.size() && s[i].unicode() <= 0x20) ++i;
    return ToIntDef(s.mid(i), 0);
}
} // namespace

ImportResult ImportSheetText(CellTable& sheet, QStringView text) {
    ImportResult result;
    result.isSheet = IsSheetText(text);
    if (!result.isSheet) return result;
    sheet.EnsureSpareColumn();
    sheet.EnsureSpareRow();
    int lastNameRow = -1;
    int lastHeaderCol = -1;
    ForEachLine(text, [&](QStringView raw) {
        const QStringView line = TrimView(raw);
        if (line.isEmpty()) return;
        const SheetLine cell = SplitSheetLine(line, numberAfterBlanks);
        const int col = cell.col;
        const int row = cell.row;
        const QStringView value = cell.text;
        if (!value.isEmpty()) {
            if (col == SheetLayout::NameCol) {
                if (sheet.setCell(col, row, value.toString())) {
                    ++result.names;
                    if (row > 0) lastNameRow = std::max(lastNameRow, row);
                }
            } else if (row == 0) {
                if (sheet.setCell(col, 0, value.toString())) {
                    ++result.headers;
                    lastHeaderCol = std::max(lastHeaderCol, col);
                }
            }
        }
        sheet.EnsureSpareColumn();
        sheet.EnsureSpareRow();
    });
    // A nameless row or a column without header in the file would otherwise
    // stop the counts short and leave the rest of the copied cells unseen.
    if (lastNameRow >= sheet.RowCount() - 1) sheet.setRowCount(lastNameRow + 2);
    if (lastHeaderCol >= sheet.ColCount() - 1) sheet.setColCount(lastHeaderCol + 2);
    sheet.EnsureSpareColumn();
    sheet.EnsureSpareRow();
    return result;
}
