#pragma once
// The computed part of the classification-conference form, derived from the
// grade sheet alone: class size by sex, the general statistics, the lists of
// not-classified and failing students, the subjects whose failing grades need
// a justification, every student's average, the class means, the best and
// the weakest students and the behaviour grades.
//
// Every field is named after the control that shows it and holds the text
// shown there, trimmed; every list is a CellTable a grid shows as it is.
// Nothing here is stored: the whole value is computed anew at each refresh
// of the conference tab.
//
// Reading the sheet:
// - A student is a body row (1 … RowCount − 2) whose trimmed name is not
//   empty. Only rows and columns within the sheet's counts are read.
// - A grade cell is judged by its GradeCode (gradecounts.h) everywhere: "1"
//   is a failing grade, "n" not classified, "-" exempt; "1" … "6" count their
//   value in averages and "n" counts 0. Hand-edited cells such as "N" or "5+"
//   are thus read as "n" and "5" by every statistic alike.
// - Counts are plain decimal with every digit: a count of 100 or more keeps
//   all its digits, also where the form shows a two-digit field.
// - Decimals always use the comma.
#include "options/programoptions.h"
#include "sheet/celltable.h"
#include "sheet/gradesheet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

struct ClassificationSummary {
    // Section 2, class size on the second date: girls (the trimmed name ends
    // in "a" or "A") and boys (the other students).
    QString MaskEditDataStanKlasyDziewczat2;
    QString MaskEditDataStanKlasyChlopcow2;

    // "Ogólna statystyka". The groups overlap.
    QString EditOS_bez_ocen_ndst;          // neither a failing grade nor "n"
    QString EditOS_Zwolnionych;            // at least one "-"
    QString EditOS_z1i2ocen_ndst;          // one or two failing grades
    QString EditOS_z_3_i_wiecej_ocen_ndst; // three or more failing grades
    QString EditOS_Nieklasyfikowanych;     // at least one "n"

    // Sections 4 and 5: the students less the not-classified ones, and the
    // not-classified ones.
    QString MaskEditIloscUczniowKlasyfikowanych;
    QString MaskEditIloscUczniowNiesklasyfikowanych;

    // Section 8, ClassMeanText of the students' averages: with "n" counted as
    // 0, and over the numeric grades only ("4,12", "4,5", "5,").
    QString meSredniaKlasy;
    QString meSredniaKlasyBezNKL;

    // Section 11: students (rows) with each behaviour grade.
    QString meZachowanieWzor;
    QString meZachowanieBDB;
    QString meZachowanieDB;
    QString meZachowaniePoprawne;
    QString meZachowanieNieodpow;
    QString meZachowanieNaganne;

    // The nine list tables, each prepared by PrepareListTable with its
    // columns (ListTableColumns) and ending in one empty row; column 0 holds
    // the running numbers " 1", " 2", …
    //
    // Section 3, typed by the user: left empty here.
    CellTable StringGridKtoPrzerwalNaukePowod;
    // Section 5: " name", " subjects joined by ", "" for every student with "n".
    CellTable StringGridIloscUczniowNieklasyfikowanych;
    // Section 6: the same for failing grades.
    CellTable StringGridUczniowieOcenaNiedostateczna;
    // Section 7: each subject with a failing grade, once, in column order
    // (column 1, the full name); teacher and remarks are the form's.
    CellTable StringGridUzasadnienieOcenyNiedostatecznej;
    // Section 9: the N best, highest first, and the N weakest, lowest first:
    // " name", " average".
    CellTable sgUczniowieNajlepsi;
    CellTable sgUczniowieNajslabsi;
    // Section 11: names (column 1, trimmed) with exemplary, unsuitable and
    // reprehensible behaviour; the justifications are the form's.
    CellTable sbUczenZachowanieWzorowe;
    CellTable sbUczenZachowanieNieodpowiednie;
    CellTable sbUczenZachowanieNaganne;

    // The table of the class statistics dialog: " Nr" (45), " Nazwisko i
    // imię" (START_SzerKol), " Średnia" (77), row height 25. One row per
    // student with at least one grade or "n" (" 1", " name", " 4,17"),
    // lowest average first, then the class-mean row ("", " Średnia klasy:",
    // " " + meSredniaKlasy) and one empty row.
    CellTable ClassStatisticsTable;

    // The names of the computed fields above, in the order of the form.
    static const QStringList& FieldNames();
    // The text of a field by its control's name; empty for an unknown name.
    QString field(QStringView controlName) const;
    // The names of the nine list tables, in the order of the form.
    static const QStringList& ListTableNames();
    // A list table (or ClassStatisticsTable) by its control's name; null for
    // an unknown name.
    const CellTable* table(QStringView controlName) const;
    CellTable* table(QStringView controlName);
};

// Everything above from the sheet and the options START_UczniowNajLG (how
// many best and weakest students) and START_SzerKol (width of the name
// column of ClassStatisticsTable).
// SummaryLists::WithoutStudentLists leaves StringGridIloscUczniowNieklasyfikowanych
// and StringGridUczniowieOcenaNiedostateczna prepared but empty, for a reader
// that needs only the figures, the ranking and the form's keys.
enum class SummaryLists { All, WithoutStudentLists };
ClassificationSummary ComputeClassificationSummary(const GradeSheet& sheet, const ProgramOptions& options,
                                                   SummaryLists lists = SummaryLists::All);

// --- The steps, for the form's own lists, the reports and the tests. ---

// A column of a list table after " LP": its title (without the leading
// blank) and width in pixels.
struct ListColumn {
    QString title;
    int width = 0;
};
// The columns of one of the nine list tables by its control's name; empty
// for an unknown name.
QList<ListColumn> ListTableColumns(QStringView tableName);
// Empties the table and leaves it with headers " LP" (35) and the columns,
// one fixed row, row height 26 and one empty body row.
void PrepareListTable(CellTable& table, const QList<ListColumn>& columns);
// A prepared, empty list table by its control's name (no columns after
// " LP" for an unknown name).
CellTable EmptyListTable(QStringView tableName);

// A student's average t / q with two decimals, a half rounded up, computed
// exactly: (25, 6) gives "4,17", (33, 8) "4,13". q must be positive.
QString StudentAverageText(int total, int count);
// A class mean, the sum of the students' averages in hundredths over their
// number (0 taken as 1), as the form's field shows it: one digit, the comma
// and at most two decimals of the exact value, cut and not rounded, without
// trailing zeros: 4,125 gives "4,12", 4,5 "4,5", 5 "5,".
QString ClassMeanText(qint64 sumOfHundredths, qint64 count);

// How many best and weakest students are listed: START_UczniowNajLG,
// trimmed, as a whole number; 3 when it is empty or not a number.
int RankingSize(const ProgramOptions& options);

// Students with a mark ("n" or "1", compared by GradeCode) into a prepared
// table, in sheet order, each with the full names of the subjects holding
// it; a student whose name the table already holds is not added again.
void ListStudentsWithMark(const GradeSheet& sheet, const QString& mark, CellTable& table);
// Every subject with a failing grade in any row, once, in column order.
void ListSubjectsWithFailingGrade(const GradeSheet& sheet, CellTable& table);
// Students whose behaviour cell is the word (trimmed, case-insensitive).
void ListStudentsWithBehaviour(const GradeSheet& sheet, const QString& word, CellTable& table);

// ClassStatisticsTable and both class means of the summary.
void BuildClassStatistics(const GradeSheet& sheet, const ProgramOptions& options, ClassificationSummary& summary);
// The n best and the n weakest students of a filled ClassStatisticsTable
// into two prepared ranking tables: the walk from the bottom and from the
// top of the table, so equal averages are taken in the table's order.
void FillRanking(const CellTable& classStatistics, int n, CellTable& best, CellTable& weakest);

// The average of a student in ClassStatisticsTable, trimmed ("4,17"): the
// first numbered row whose name equals the name (trimmed, case-insensitive);
// empty for an empty name or a student without a row.
QString FindStudentAverage(const CellTable& classStatistics, const QString& name);
