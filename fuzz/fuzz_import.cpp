// The import of names and subject headers from another sheet file: any bytes
// import without fault; the imported sheet comes back from its own file, and
// importing that file again copies the same names and headers.
#include "roundtrip.h"
#include "sheet/sheetimport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CellTable sheet;
    fuzz::resetSheet(sheet);
    const ImportResult imported = ImportSheetText(sheet, DecodeWin1250(fuzz::inputBytes(data, size)));
    if (!imported.isSheet) return 0;
    fuzz::requireSheetRoundTrip(sheet, "imported sheet");

    if (fuzz::affordable(sheet)) {
        CellTable again;
        fuzz::resetSheet(again);
        const ImportResult second = ImportSheetText(again, DecodeWin1250(SheetFileBytes(sheet)));
        if (!second.isSheet) fuzz::fail("the imported sheet's own file is not a sheet");
        fuzz::requireSameCells(sheet, again, "import of the imported sheet");
    }

    // The import's closing steps and its save.
    sheet.RenumberRows();
    NormaliseSheet(sheet, QStringLiteral("299"));
    fuzz::requireSheetRoundTrip(sheet, "normalised import");
    return 0;
}
