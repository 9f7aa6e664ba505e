#pragma once
// The three reports of a class as the exact bytes of their files
// (Windows-1250, every line ending in CR LF): the text report and the HTML
// page of the conference form, and the spreadsheet file of the grade sheet
// with its counts and averages. Pure functions of the conference tab's
// values; writing the files is reportcommands.h's. Qt Core only.
#include "common/files.h"
#include "conference/classificationsummary.h"
#include "conference/conferenceform.h"
#include "conference/gradecounts.h"
#include "options/programoptions.h"
#include "sheet/celltable.h"
#include "sheet/gradesheet.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// --- Text report ---

// The whole report: the header, the eleven sections of the form in order.
QByteArray TextReportBytes(const ConferenceForm& form, const ClassificationSummary& summary);
// An empty line, the trimmed title, then "   n) column 1 - column 2" for every
// row from 1 whose column 1 is not blank, n counting those rows from 1.
void WriteListSection(LineFileWriter& out, const CellTable& grid, const QString& title);
// The same with "   n) column 1, column 2: column 3".
void WriteJustificationSection(LineFileWriter& out, const CellTable& grid, const QString& title);
// The second line of the report.
QString TextReportAttribution();

// --- HTML page ---

// The page; `today` gives the date in its first comment. Every text of the
// form or the sheet is written escaped (EscapeHtml).
QByteArray HtmlReportBytes(const ConferenceForm& form, const ClassificationSummary& summary, const QDate& today);
// A list as a table: the header cells of the columns with a header, then every
// row whose column 1 is not blank with one cell per column.
void WriteHtmlTable(LineFileWriter& out, const CellTable& grid);
// "name (value)" of every row from 1 with both column 1 and column 2 not
// blank, joined by ", " (escaped); empty without such a row.
QString JoinNameValueList(const CellTable& grid);
// A blank in front of every third character counted from the end, never in
// front of the first: "1234" gives "1 234", "10,5" gives "1 0,5".
QString GroupDigits(const QString& text);
// "&", "<", ">" and '"' as the entities "&amp;", "&lt;", "&gt;" and "&quot;".
QString EscapeHtml(const QString& text);
// "15 lutego 2011": the day, the month's name in the Polish date form, the year.
QString HtmlDateText(const QDate& day);
// The attribution comment of the page.
QString HtmlReportAttribution();

// --- Spreadsheet file ---

// The separator: START_SeparatorTekstu trimmed and lower-cased, ";" when empty.
QString SpreadsheetSeparator(const ProgramOptions& options);
// Two heading lines, one line per pupil (number, behaviour, grades, counts,
// average: one field under every heading of line 2, empty where the sheet's
// cell is), then the per-subject counts with the class's summary figures.
// Fields are not quoted.
QByteArray SpreadsheetBytes(const GradeSheet& sheet, const GradeCounts& counts, const ClassificationSummary& summary,
                            const ProgramOptions& options);
