#pragma once
// Telling a whole sheet file from one whose writing was cut short.
#include <QByteArray>

// True when the bytes are a sheet file as a save writes it, to its last line:
// every line ends with CR LF, and the last one is the empty last cell "C,R#"
// of a file of (C + 1) × (R + 1) lines.
bool IsCompleteSheetFile(const QByteArray& bytes);
// True when the bytes begin as every sheet file does (or are empty): what an
// interrupted save of a sheet leaves.
bool IsSheetFileStart(const QByteArray& bytes);
