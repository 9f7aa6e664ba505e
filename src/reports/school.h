#pragma once
// The school-wide summary: one row per class with the figures its conference
// form shows, a total row and the school's best pupils, written as
// "zestawienie-szkoly.htm" and "zestawienie-szkoly.csv". Every figure of a
// class is a field of its ClassificationSummary (or the typed attendance of
// its form), so a class's row equals its own conference form. Qt Core only.
//
// The total row sums the counts; the two means are the classes' means weighted
// by the pupils each is over (those with an average), the attendance the
// classes' figures weighted by their pupils (over the classes where it is typed). The best pupils are the classes' own best lists merged
// by average, highest first; equal averages keep the order of the classes and,
// within a class, the order of its own ranking.
#include "common/files.h"
#include "conference/classdocument.h"
#include "options/programoptions.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// How the total row treats a column.
enum class SchoolTotal {
    Label,              // "Razem" in the first column, empty in the others
    Sum,                // the sum of the whole numbers
    WeightedMean,       // a class mean (ClassMeanText) weighted by the pupils it is over
    WeightedAttendance, // an attendance with two decimals, weighted by pupils, over the typed ones
};

struct SchoolColumn {
    QString title;
    SchoolTotal total = SchoolTotal::Label;
    bool numeric = false; // right-aligned on the page
};
// The columns of a class's row, in order: Klasa, Wychowawca, the pupils (all,
// girls, boys), classified, not classified, without failing grades, with 1–2
// and with 3 or more, exempt, both means, attendance, the six behaviour counts.
const QList<SchoolColumn>& SchoolColumns();
// The column of the pupils, the weight of the attendance.
constexpr int SchoolPupilsColumn = 2;
// The columns of the two means.
constexpr int SchoolMeanColumn = 11;
constexpr int SchoolMeanWithoutNklColumn = 12;

struct SchoolPupil {
    QString name;
    QString className;
    QString average; // "4,17"
    bool operator==(const SchoolPupil&) const = default;
};

struct SchoolClass {
    QString sheetPath;
    // FileKey of the sheet and of its .mrw, as read (empty for a row built otherwise).
    QString sheetKey;
    QString formKey;
    QStringList cells;         // one per SchoolColumns(), trimmed
    QList<SchoolPupil> best;   // the class's own best list, in its order
    // The pupils each mean is over, its weight in the total row: those with an
    // average, and those with one without "n" (a grade 1 to 6).
    qint64 meanPupils = 0;
    qint64 meanWithoutNklPupils = 0;
};

// The class's row: its name is the class typed in the .mrw, else the sheet's
// file name without its extension; the attendance is empty where the form
// holds no digit.
SchoolClass SchoolClassOf(const ClassDocument& doc);

struct SchoolSummary {
    QList<SchoolClass> classes;
    QStringList total;          // one per SchoolColumns()
    QList<SchoolPupil> best;    // at most rankingSize
};

// The total row and the school's best `rankingSize` pupils (RankingSize of the
// options the classes were computed with).
SchoolSummary ComputeSchoolSummary(const QList<SchoolClass>& classes, int rankingSize);

// A figure of the form as hundredths: "4,17" 417, "4,5" 450, "5," 500,
// "95,50" 9550; -1 for a text without a digit before or after the comma.
qint64 FigureHundredths(QStringView text);

// --- The files ---

QString SchoolHtmlName(); // "zestawienie-szkoly.htm"
QString SchoolCsvName();  // "zestawienie-szkoly.csv"

// The page: the class table with its total row, then the best pupils. Every
// text is escaped; `today` dates the page.
QByteArray SchoolHtmlBytes(const SchoolSummary& summary, const QDate& today);
// The same tables for a spreadsheet, separated by `separator` (a field holding
// it or a quote is quoted).
QByteArray SchoolCsvBytes(const SchoolSummary& summary, const QString& separator);

struct SchoolFilesResult {
    FileResult html;
    FileResult csv;
    bool ok() const { return html.ok && csv.ok; }
};
// Writes both files into `folder` atomically, side by side: the page read-only and the
// spreadsheet file writable, as the class reports. A failed write keeps the
// previous file.
SchoolFilesResult WriteSchoolFiles(const QString& folder, const SchoolSummary& summary, const ProgramOptions& options,
                                   const QDate& today);

// --- Reading the classes ---

struct SchoolNote {
    enum Kind { Read, Skipped, Fault };
    Kind kind = Read;
    QString text; // "3b.txt (klasa 3b, uczniów: 25)", "notatki.doc (nie jest zestawieniem ocen)", a fault
};

struct SchoolReading {
    QList<SchoolClass> classes;
    QList<SchoolNote> notes; // in reading order
    bool hasFaults() const;
};

// Reads every source: a folder gives each of its files (not its subfolders),
// in Polish name order, that holds a sheet by the not-a-sheet rule, and skips
// the others with the reason (a class's own .mrw silently); a file is read as
// a sheet, whatever it holds. A file met twice is read once. Writes nothing.
SchoolReading ReadSchool(const QStringList& sources, const ProgramOptions& options);
