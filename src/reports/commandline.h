#pragma once
// What the command-line commands share: their output lines, the texts of the
// faults they name, and one name per file. Qt Core only.
#include "conference/classdocument.h"

#include <QString>
#include <QStringList>
#include <cstdio>

// The text and a line end, in UTF-8, flushed.
void PrintLine(FILE* to, const QString& text);
// "Błąd: " and the text on standard error.
void PrintFault(const QString& text);

// "path (reason)", or the path alone without a reason; the reason as
// SystemReasonText gives it.
QString WithReason(const QString& path, const QString& reason);
// The system's reason in the user's language: Qt's own English texts of the
// failures that have an errno ("Permission denied", "No such file or
// directory", "No space left on device", "Too many open files", "Filename
// refers to a directory", "file to open is a directory") become the C library's message for that errno under
// the locale the application set (QCoreApplication calls setlocale); any
// other text, the C library's own among them, is kept as it is.
QString SystemReasonText(const QString& reason);
// The fault of LoadClassDocument, naming the file and the system's reason.
QString ClassDocumentFaultText(const ClassDocumentLoad& load);

// One name per file, whatever the path's spelling and its links: the real path
// of the file, or of its folder and the name when the file does not exist.
QString FileKey(const QString& path);

// --- The options every command takes: --out FOLDER, --options PLIK, -h, -v ---

class QCommandLineParser;
struct ProgramOptions;

// Writes "Błąd: " and the text, then the usage, on standard error; returns 2.
int UsageError(const QString& text, const QString& usage);
// Adds the common options to the parser (after the command's own) and parses
// the arguments that follow the command's name. Returns -1 to go on, 0 after
// printing the help or the version, 2 after a usage fault.
int ParseCommand(QCommandLineParser& parser, const QStringList& arguments, const QString& usage);
// The options file: the one --options names (which must exist), else mrw.ini
// of the configuration folder (missing: every option at its default). Returns -1 to
// go on, 1 after a fault, 2 for an empty name.
int ReadCommandOptions(const QCommandLineParser& parser, const QString& usage, ProgramOptions& options, QString& path);
// The trimmed folder of --out, empty when not given. Returns -1 to go on, 2
// for an empty name.
int ReadOutFolder(const QCommandLineParser& parser, const QString& usage, QString& folder);

// "Mirawen, wersja …" of --version.
QString VersionText();

// The application's names and the Polish locale, for every way the program runs;
// mrw.ini of the old place taken over (TakeOverOldOptions).
void SetUpApplication();

// "3b" of "klasy/3b.txt": the file name without its last extension.
QString FileStem(const QString& path);
