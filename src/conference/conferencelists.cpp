/*
 * Edits the form's list tables in place: students who left, teacher and remarks per subject, and
 * justifications per student. Each operation checks the row and its key cells first and leaves the
 * table alone when they don't fit. In the who-left table a new entry goes into the blank last row,
 * so adding and removing both end with a spare row and fresh running numbers. The other two kinds
 * of table have computed keys in column 1, so only the typed cells beside them are written or
 * emptied.
 */
#include "conference/conferencelists.h"

#include "common/text.h"
#include "conference/conferenceform.h"

const QString LeaverOnListWarning = QStringLiteral("Taki uczeń jest już na liście!");
const QString RemoveTeacherRemarksQuestion = QStringLiteral("Czy usunąć zaznaczonego uczącego i jego uwagi?");

namespace {
// Row 0 holds the headers, so it is refused along with negative rows and rows past the end.
bool isBodyRow(const CellTable& t, int row) { return row >= 1 && row < t.RowCount(); }

QString leaverName(const QString& name, bool capitalise) {
    return ChangeCase(name, QLatin1Char('-'), CaseTitle, capitalise);
}
} // namespace

QString RemoveLeaverQuestion() {
    return UpperCase(QStringLiteral("Kto przerwał naukę i z jakiego powodu")) + QStringLiteral("\n\n") +
           QStringLiteral("Czy usunąć wybrany element?");
}

// Turns a memo into one line of cell text: " a" and "b " give "a b", and an empty list gives an
// empty text.
QString JoinMemoLines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) text += Trim(line) + QLatin1Char(' ');
    return Trim(text);
}

LeaverResult AddLeaver(CellTable& t, const QString& name, const QString& reason, bool capitalise) {
    LeaverResult r;
    if (IsBlankText(name) || IsBlankText(reason)) return r;
    if (t.FindRowEqual(FormColumn::Name, name) >= 0) {
        r.warning = LeaverOnListWarning;
        return r;
    }
    const int last = t.RowCount() - 1;
    if (!t.isCellBlank(FormColumn::Name, last)) return r; // the table is full
    const QString n = leaverName(name, capitalise);
    t.setCell(FormColumn::Name, last, n);
    t.setCell(FormColumn::Reason, last, Trim(reason));
    // The entry has just used up the blank last row, which the next call needs.
    t.EnsureSpareRow();
    t.SortRows(FormColumn::Name);
    t.RenumberRows();
    // Sorting may have moved the entry away from last, so its row is looked up again by the name
    // as stored.
    r.row = t.FindRowByPrefix(FormColumn::Name, n);
    return r;
}

// The spare row fails this test, so it can be neither corrected nor removed.
bool LeaverRowComplete(const CellTable& t, int row) {
    return isBodyRow(t, row) && !t.isCellBlank(FormColumn::Name, row) && !t.isCellBlank(FormColumn::Reason, row);
}

LeaverResult CorrectLeaver(CellTable& t, int row, const QString& name, const QString& reason, bool capitalise) {
    LeaverResult r;
    if (!LeaverRowComplete(t, row) || IsBlankText(name) || IsBlankText(reason)) return r;
    const QString trimmed = Trim(name);
    // The row itself is skipped, so a correction may keep the name and change just its reason or
    // letter case.
    for (int other = 1; other < t.RowCount(); ++other) {
        if (other != row && SameTextCI(TrimView(t.cellView(FormColumn::Name, other)), trimmed)) {
            r.warning = LeaverOnListWarning;
            return r;
        }
    }
    t.setCell(FormColumn::Name, row, leaverName(name, capitalise));
    t.setCell(FormColumn::Reason, row, Trim(reason));
    r.row = row;
    return r;
}

bool RemoveLeaver(CellTable& t, int row) {
    if (!LeaverRowComplete(t, row) || t.isCellBlank(0, row)) return false;
    // DeleteCurrentRow takes no row, so the table's current row has to be set first.
    t.setRow(row);
    t.DeleteCurrentRow();
    t.EnsureSpareRow();
    t.RenumberRows();
    return true;
}

// Both cells must be filled: with a teacher but no remarks, TeacherRemarksOf gives an empty result
// and ClearTeacherRemarks changes nothing.
bool HasTeacherAndRemarks(const CellTable& t, int row) {
    return isBodyRow(t, row) && !t.isCellBlank(FormColumn::Teacher, row) && !t.isCellBlank(FormColumn::Remarks, row);
}

TeacherRemarks TeacherRemarksOf(const CellTable& t, int row) {
    if (!HasTeacherAndRemarks(t, row)) return {};
    return {t.trimmedCell(FormColumn::Teacher, row), {t.trimmedCell(FormColumn::Remarks, row)}};
}

// Needs a subject in the row, but accepts a blank teacher or memo, which empties that cell.
bool SetTeacherRemarks(CellTable& t, int row, const QString& teacher, const QStringList& memo) {
    if (!isBodyRow(t, row) || t.isCellBlank(FormColumn::Subject, row)) return false;
    t.setCell(FormColumn::Teacher, row, Trim(teacher));
    t.setCell(FormColumn::Remarks, row, JoinMemoLines(memo));
    return true;
}

bool ClearTeacherRemarks(CellTable& t, int row) {
    if (!HasTeacherAndRemarks(t, row)) return false;
    t.setCell(FormColumn::Teacher, row, QString());
    t.setCell(FormColumn::Remarks, row, QString());
    return true;
}

bool HasStudentName(const CellTable& t, int row) { return isBodyRow(t, row) && !t.isCellBlank(FormColumn::Name, row); }

// Gives at most one line, since the memo's line breaks were lost when it was stored.
QStringList BehaviourJustificationOf(const CellTable& t, int row) {
    if (!HasStudentName(t, row) || t.isCellBlank(FormColumn::Justification, row)) return {};
    return {t.trimmedCell(FormColumn::Justification, row)};
}

bool SetBehaviourJustification(CellTable& t, int row, const QStringList& memo) {
    if (!HasStudentName(t, row)) return false;
    t.setCell(FormColumn::Justification, row, JoinMemoLines(memo));
    return true;
}

// Unlike the setter, this needs no student name in the row.
void ClearBehaviourJustification(CellTable& t, int row) {
    if (isBodyRow(t, row)) t.setCell(FormColumn::Justification, row, QString());
}
