#pragma once
// The report commands without their window: compute a report's bytes, write
// the file whole and atomically, and say what happened. The window and the
// command line call these; neither writes a report any other way.
//
// A failed write keeps the previous file and returns the file and the
// system's reason: the caller shows it and does not hand the file to the
// shell (MayOpenReport).
#include "common/files.h"
#include "conference/classdocument.h"
#include "reports/reports.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>

// The kinds of report, in the order the command line writes them.
enum class ReportKind { Text, Html, Spreadsheet };

// How a written report is left: the text report and the page read-only, the
// spreadsheet file writable.
FileMark ReportFileMark(ReportKind kind);
// The bytes of a report of the class; `today` dates the page.
QByteArray ReportBytes(ReportKind kind, const ClassDocument& doc, const ProgramOptions& options, const QDate& today);
// Writes the bytes at the trimmed path with the kind's mark. An empty path
// writes nothing (ok, empty path); a file that holds the tutor's data
// (KeptFileAt) is left as it is (not ok, with the reason).
FileResult WriteReportFile(ReportKind kind, const QString& path, const QByteArray& bytes);
// The same, the bytes made by `make` while what the file would replace is
// looked at (each waits on the disk).
FileResult WriteReportFile(ReportKind kind, const QString& path, const std::function<QByteArray()>& make);

// True when the written file may be handed to the shell.
bool MayOpenReport(const FileResult& written);

// The text report's file from the name the save dialog returned: trimmed,
// with ".txt" appended unless it already ends in ".txt" in any letter case.
// Empty for an empty name.
QString TextReportTarget(const QString& chosenName);
// The page and the spreadsheet file of a class: beside its sheet, named after
// it as the command line names them (3b.txt: 3b.htm, 3b.csv). Empty for an
// empty sheet path.
QString HtmlReportPath(const QString& sheetPath);
QString SpreadsheetPath(const QString& sheetPath);

// The three commands on the values of the conference tab. The text export
// saves the conference form first; that save is the window's.
FileResult WriteTextReport(const QString& target, const ConferenceForm& form, const ClassificationSummary& summary);
FileResult WriteHtmlReport(const QString& path, const ConferenceForm& form, const ClassificationSummary& summary,
                           const QDate& today);
FileResult WriteSpreadsheet(const QString& path, const GradeSheet& sheet, const GradeCounts& counts,
                            const ClassificationSummary& summary, const ProgramOptions& options);
