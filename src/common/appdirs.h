#pragma once
#include <QString>

// The folder of mrw.ini, dane.htm and dane.csv, ending with "/": the
// executable's folder when it is writable, otherwise the per-user data folder.
QString ProgramDirPath();
// Tests point the program at a folder of their own.
void SetProgramDirPath(const QString& dir);
