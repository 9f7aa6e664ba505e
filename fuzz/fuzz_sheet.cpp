// The sheet file loader: any bytes load without fault, and whatever the
// program would open comes back from its own file, both as loaded and as the
// program first saves it.
#include "roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CellTable sheet;
    fuzz::resetSheet(sheet);
    const SheetTextReport report = LoadCellsFromText(sheet, DecodeWin1250(fuzz::inputBytes(data, size)));
    // A text larger than the table is refused at start-up: what was cut off
    // cannot come back.
    if (!report.fits()) return 0;
    fuzz::requireSheetRoundTrip(sheet, "loaded sheet");

    // The steps between opening a file and its first save.
    sheet.RenumberRows();
    sheet.PadHeaders();
    NormaliseSheet(sheet, QStringLiteral("299"));
    fuzz::requireSheetRoundTrip(sheet, "normalised sheet");
    return 0;
}
