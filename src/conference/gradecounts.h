#pragma once
// Grade counts of the "Liczba ocen" tab: how many grades of each kind every
// subject and every student received, as tables a grid shows as they are.
#include "sheet/celltable.h"
#include "sheet/gradesheet.h"

#include <QChar>
#include <QString>
#include <QStringView>

// The code that decides how a cell is counted: the first character of the
// trimmed cell, lower-cased ("5+" is a 5, "N" is "n"); a null QChar for an
// empty cell.
QChar GradeCode(QStringView cell);

// The value of a counted grade code: "1" … "6" give 1 … 6, "n" gives 0
// (not classified counts as 0 in averages); -1 for every other code ("-",
// "x", letters, an empty cell), which no average takes in.
int GradeValue(QChar code);

struct GradeCounts {
    // Per subject. Row 0 headers, rows 1 … 7 the counts of "6" … "1" and "n"
    // (labels " Celujących" … " Nieklasyfikowanych" in column 0, header
    // " Nazwy ocen"). Column c ≥ 1 belongs to sheet column c + 2: header one
    // blank plus the trimmed sheet header, counts " 0", " 3", … (every digit
    // of a count, however large). The last column belongs to the sheet's spare
    // column: header " ", no counts. One fixed row and one fixed column; widths:
    // column 0 sheet columns 0 and 1 together, subjects 85, the last 5; row
    // height 25. The current cell is (1, 1).
    CellTable StringGridLiczbaOcen1;
    // Per student, nine columns " LP", " Nazwisko i imię", " Cel", " bdb",
    // " db", " dost", " dop", " ndst", " nkl"; row r shows sheet row r: one
    // blank plus its trimmed number and name, and, when the name is not empty,
    // the seven counts. The last row (the sheet's spare row) is empty. One
    // fixed row; widths: sheet columns 0 and 1, then 85 each; row height 25.
    CellTable StringGridLiczbaOcen2;
    // The caption of LabelLiczbaOcen1 for the current column of the upper table.
    QString LabelLiczbaOcen1;
};

// Both tables rebuilt from the sheet (its widths as the last save set them).
// Rows and columns are those within the sheet's counts; a row without a name
// still counts in the per-subject table.
GradeCounts ComputeGradeCounts(const GradeSheet& sheet);

// The full name of the subject of the per-subject table's current column
// (FullSubjectName of that column): empty for the label and filler columns.
// ShowSubjectName of the tab puts it into LabelLiczbaOcen1.
QString SelectedSubjectName(const CellTable& subjectCounts);
