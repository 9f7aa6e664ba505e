#pragma once
#include <QString>

// The folder of mrw.ini, dane.htm and dane.csv, ending with "/": the
// executable's folder when it is writable, otherwise the per-user data folder.
QString ProgramDirPath();
// Tests point the program at a folder of their own.
void SetProgramDirPath(const QString& dir);

// The conference-form file of a sheet: the trimmed sheet path with the last
// four characters of its file name replaced by ".mrw" (the folder part is
// never cut); empty for an empty path.
QString ConferenceFilePath(const QString& sheetPath);
