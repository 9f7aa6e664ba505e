#pragma once
#include <QString>

// The folder of mrw.ini, dane.htm and dane.csv, ending with "/": the
// executable's folder when it is writable and not an installed copy's,
// otherwise the per-user data folder.
QString ProgramDirPath();
// An installed copy's folder: a bin folder with the program's menu entry in
// the data folder beside it, whatever the prefix. Such a copy never writes
// beside itself, even as root (to whom /usr/bin is writable).
bool IsInstalledProgramDir(const QString& exeDir);
// Tests point the program at a folder of their own.
void SetProgramDirPath(const QString& dir);

// The conference-form file of a sheet: the trimmed sheet path with the last
// four characters of its file name replaced by ".mrw" (the folder part is
// never cut); empty for an empty path.
QString ConferenceFilePath(const QString& sheetPath);

// The window's remembered place and size (QSettings INI), apart from mrw.ini:
// stan.ini in the per-user configuration folder.
QString StateFilePath();
