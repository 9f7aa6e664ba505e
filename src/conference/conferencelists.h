#pragma once
// The rules of the form's three lists that the tutor works row by row: the
// students who left, the teachers' justifications of failing grades and the
// justifications of behaviour grades. Each returns what happened; the tab shows
// the boxes and moves the focus.
#include "sheet/celltable.h"

#include <QString>
#include <QStringList>

extern const QString LeaverOnListWarning;         // "Taki uczeń jest już na liście!"
extern const QString RemoveTeacherRemarksQuestion; // "Czy usunąć zaznaczonego uczącego i jego uwagi?"
// The section title in capitals, an empty line, "Czy usunąć wybrany element?".
QString RemoveLeaverQuestion();

// Every line trimmed and followed by one blank, the whole trimmed.
QString JoinMemoLines(const QStringList& lines);

// ---- Students who left ----------------------------------------------------

struct LeaverResult {
    QString warning; // LeaverOnListWarning when refused
    int row = -1;    // the row of the student added or changed
};
// The name and the reason, both trimmed, must be non-empty. A name already on
// the list (case-insensitive) is refused; otherwise the name (capitalised
// after every blank or "-" when `capitalise`) and the reason go into the last
// row, the list is sorted by name and renumbered, and the result names the row.
LeaverResult AddLeaver(CellTable& table, const QString& name, const QString& reason, bool capitalise);
// True when the row holds a name and a reason ("Popraw" and "Usuń" enabled).
bool LeaverRowComplete(const CellTable& table, int row);
// The row being corrected takes the new name and reason; refused when another
// row holds that name, and ignored when the row is not complete or the new
// name or reason is empty.
LeaverResult CorrectLeaver(CellTable& table, int row, const QString& name, const QString& reason, bool capitalise);
// Removes a complete row (after the question); the list is renumbered.
bool RemoveLeaver(CellTable& table, int row);

// ---- Justifications of failing grades ---------------------------------------

// True when the row holds a teacher and remarks ("Usuń uczącego..." enabled).
bool HasTeacherAndRemarks(const CellTable& table, int row);
// What the teacher-remarks dialog starts with: the row's teacher and its
// remarks as the memo's only line when it has both, otherwise nothing.
struct TeacherRemarks {
    QString teacher;
    QStringList memo;
};
TeacherRemarks TeacherRemarksOf(const CellTable& table, int row);
// An accepted dialog on a row with a subject: the trimmed teacher and
// JoinMemoLines(memo). The empty last row takes nothing: it is never written.
bool SetTeacherRemarks(CellTable& table, int row, const QString& teacher, const QStringList& memo);
// Empties the teacher and the remarks of a row that has both.
bool ClearTeacherRemarks(CellTable& table, int row);

// ---- Justifications of behaviour grades ----------------------------------------

// True when the row holds a student's name ("Uzasadnienie" enabled).
bool HasStudentName(const CellTable& table, int row);
// The behaviour dialog's memo: the row's justification as its only line, or nothing.
QStringList BehaviourJustificationOf(const CellTable& table, int row);
// An accepted dialog on a named row: the justification := JoinMemoLines(memo).
bool SetBehaviourJustification(CellTable& table, int row, const QStringList& memo);
// The Delete key: the row's justification emptied at once.
void ClearBehaviourJustification(CellTable& table, int row);
