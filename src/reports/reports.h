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
// A number as a cell shows it: the digits 0-9, then at most one "," with the
// decimals that follow it ("7", "1234", "4,17", "5,").
bool IsNumberText(const QString& text);
// A number with a blank in front of every third digit of its whole part
// counted from its end: "1234" gives "1 234", "1234567,50" "1 234 567,50";
// any other text unchanged.
QString GroupDigits(const QString& text);
// "&", "<", ">" and '"' as the entities "&amp;", "&lt;", "&gt;" and "&quot;";
// the characters below U+0020 other than the tab left out, so the page parses.
QString EscapeHtml(const QString& text);
// "15 lutego 2011": the day, the month's name in the Polish date form, the year.
QString HtmlDateText(const QDate& day);
// The attribution comment of the page.
QString HtmlReportAttribution();

// --- Spreadsheet file ---

// The separator: START_SeparatorTekstu trimmed and lower-cased, ";" when empty.
QString SpreadsheetSeparator(const ProgramOptions& options);
// A field of a separated-values line: as it is, or, when it holds the
// separator, a '"', a CR or an LF, in '"' with its own '"' doubled.
QString CsvField(const QString& text, const QString& separator);
// Two heading lines, one line per pupil (number, behaviour, grades, counts,
// average: one field under every heading of line 2, empty where the sheet's
// cell is; every subject column counts, with a header or without), then the
// per-subject counts with the class's summary figures. Every field is written
// through CsvField.
QByteArray SpreadsheetBytes(const GradeSheet& sheet, const GradeCounts& counts, const ClassificationSummary& summary,
                            const ProgramOptions& options);
