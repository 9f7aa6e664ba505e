// The sheet file loader: any bytes load without fault, and whatever the
// program would open comes back from its own file: the cells as loaded, and
// the sheet as the program saves it with its counts and bytes. The bytes
// decoded a line at a time load as their decoded text does.
#include "roundtrip.h"

#include <QStringList>

namespace {
// The lines of the bytes given to the line reader in pieces of `piece` bytes
// are those of the decoded text.
void requireSameLines(const QByteArray& bytes, const QString& text, qsizetype piece) {
    QStringList expected;
    ForEachLine(text, [&](QStringView line) { expected.append(line.toString()); });
    QStringList got;
    ForEachWin1250Line(bytes, [&](QStringView line) { got.append(line.toString()); }, piece);
    if (got != expected) {
        std::fprintf(stderr, "%lld lines read in pieces of %lld, %lld in the text\n", static_cast<long long>(got.size()),
                     static_cast<long long>(piece), static_cast<long long>(expected.size()));
        fuzz::fail("lines in pieces");
    }
}

bool sameReport(const SheetTextReport& a, const SheetTextReport& b) {
    return a.isSheet == b.isSheet && a.lastCol == b.lastCol && a.lastRow == b.lastRow;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::inputBytes(data, size);
    const QString text = DecodeWin1250(bytes);
    requireSameLines(bytes, text, 1 + (size > 0 ? data[0] % 16 : 0));

    CellTable sheet;
    fuzz::resetSheet(sheet);
    const SheetTextReport report = LoadCellsFromText(sheet, text);
    // The bytes decoded a line at a time load the same.
    CellTable fromBytes;
    fuzz::resetSheet(fromBytes);
    if (!sameReport(LoadCellsFromBytes(fromBytes, bytes), report)) fuzz::fail("the bytes report otherwise");
    if (fuzz::affordable(sheet)) fuzz::requireSameCells(sheet, fromBytes, "loaded from the bytes");
    // A text larger than the table is refused at start-up: what was cut off
    // cannot come back.
    if (!report.fits()) return 0;
    fuzz::requireSheetKeepsCells(sheet, "loaded sheet");

    // The steps between opening a file and its first save, which every save
    // repeats: what the program writes comes back as it was.
    sheet.RenumberRows();
    sheet.PadHeaders();
    NormaliseSheet(sheet, QStringLiteral("299"));
    fuzz::requireSheetRoundTrip(sheet, "normalised sheet");
    return 0;
}
