#pragma once
// Copying the students' names and the subject headers of another sheet file
// (the class's file of the previous term) into the grade sheet.
#include "sheet/celltable.h"

#include <QString>

struct ImportResult {
    bool isSheet = false; // IsSheetText
    int names = 0;        // names copied into column 1 (the header of column 1 included)
    int headers = 0;      // headers copied into row 0
};

// Every line with a non-empty text in column 1 sets that row's name; every
// other line of row 0 sets that column's header; numbers, behaviour and grades
// are skipped. The numbers of a line are converted as written: blanks before
// a number are skipped, anything after it makes it 0. The counts grow so that
// every copied name and header is shown, even past a nameless row.
// A text that is not a sheet imports nothing.
ImportResult ImportSheetText(CellTable& sheet, QStringView text);
