#pragma once
#include <QString>

// The folder of mrw.ini and of the program's state, ending with "/":
// $XDG_CONFIG_HOME/Mirawen/ (~/.config/Mirawen/), wherever the program runs
// from. Not created here.
QString ConfigDirPath();
// The windows' state (the sheets opened last, the window's place): a QSettings
// INI file in the configuration folder, never mrw.ini.
QString StateFilePath();
// The tutor's folder for classes, ending with "/": "Mirawen" in the documents
// folder (Dokumenty/Mirawen on a Polish desktop), created when missing. Empty
// when there is no documents folder.
QString DocumentsDirPath();

// Where mrw.ini used to live, ending with "/": the executable's folder when it
// is writable and not an installed copy's, otherwise the per-user data folder.
// Only read, for taking the old options over.
QString OldProgramDirPath(const QString& exeDir);
// An installed copy's folder: a bin folder with the program's menu entry in
// the data folder beside it, whatever the prefix. Such a copy never writes
// beside itself, even as root (to whom /usr/bin is writable).
bool IsInstalledProgramDir(const QString& exeDir);

// The conference-form file of a sheet: the trimmed sheet path with the last
// four characters of its file name replaced by ".mrw" (the folder part is
// never cut); empty for an empty path.
QString ConferenceFilePath(const QString& sheetPath);
