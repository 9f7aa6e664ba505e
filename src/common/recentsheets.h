#pragma once
// The sheets opened last and the folder the file dialogs open in, kept in the
// state file (StateFilePath).
#include <QStringList>

// How many the menu offers.
constexpr int kRecentSheetsShown = 5;

// The sheets opened last, newest first, each once: only those that exist, at
// most kRecentSheetsShown.
QStringList RecentSheets();
// The folders of RecentSheets(), each once, newest first.
QStringList RecentSheetFolders();
// Puts the sheet (made absolute) first and remembers its folder.
void NoteSheetOpened(const QString& path);
// Where a file dialog without a folder of its own opens: the folder of the
// last sheet opened while it exists, otherwise DocumentsDirPath().
QString DefaultFileFolder();
