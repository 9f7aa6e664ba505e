// The sheet file loader: any bytes load without fault, and whatever loads
// comes back from its own file, both as loaded and as the program first saves it.
#include "roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CellTable sheet;
    fuzz::resetSheet(sheet);
    LoadCellsFromText(sheet, DecodeWin1250(fuzz::inputBytes(data, size)));
    fuzz::requireSheetRoundTrip(sheet, "loaded sheet");

    // The steps between opening a file and its first save.
    sheet.RenumberRows();
    sheet.PadHeaders();
    NormaliseSheet(sheet, QStringLiteral("299"));
    fuzz::requireSheetRoundTrip(sheet, "normalised sheet");
    return 0;
}
