#pragma once
// Grade entry on the grade sheet and the editing of its students and subjects:
// the rules without any window. The main window and the dialogs call these and
// show what they return.
#include "sheet/gradesheet.h"

#include <QString>
#include <QStringList>

// A cell of a student row (1 … RowCount − 2) in the behaviour column or a
// subject column (2 … ColCount − 2).
bool IsGradeCell(const CellTable& sheet, int col, int row);
// A grade cell of a subject column (3 … ColCount − 2).
bool IsSubjectGradeCell(const CellTable& sheet, int col, int row);

// What a typed key asks for after it was entered.
enum class KeyFollowUp {
    None,
    AddStudent, // typing on a nameless row (the spare row) starts adding a student
    AddSubject, // typing in the spare column starts adding a subject
};

struct KeyEntryResult {
    bool changed = false; // the current cell was written
    KeyFollowUp followUp = KeyFollowUp::None;
};

// The behaviour column: "1" … "6" store one blank and the behaviour word,
// every other key empties the cell.
void EnterBehaviour(CellTable& sheet, QChar key);
// A typed character (Backspace "\b" included) on the current cell; Enter "\r"
// and Escape "\x1b" leave it as it is. The current cell does not move.
KeyEntryResult EnterKey(CellTable& sheet, QChar key);
// The Delete key: the current cell becomes empty, whatever it is.
void DeleteCurrentCell(CellTable& sheet);

// The grade buttons 1 … 9 with the caption they show. Buttons 1 … 6 act on
// grade cells, 7 and 8 on subject cells, 9 on grade cells; false when nothing
// was written.
bool ApplyGradeButton(CellTable& sheet, int button, const QString& caption);

// Button captions and tooltips (already trimmed) in grade or behaviour mode.
struct GradeButtonLook {
    QString caption;
    QString toolTip;
};
GradeButtonLook GradeButtonFor(int button, bool behaviourMode);

// "3) Nowak Ewa" and the subject's full name, or two empty texts when the row
// has no number or no name.
struct InfoPanelText {
    QString student;
    QString subject;
};
InfoPanelText InfoPanelFor(const CellTable& sheet);

// Surname and first name of a stored name, split at its last blank; a name
// without a blank has an empty surname.
struct StudentName {
    QString surname;
    QString firstName;
};
StudentName SplitStudentName(const QString& name);

// The trimmed text after the first "- " of the trimmed header, or empty text.
QString SubjectNameFromHeader(const QString& header);

// Edit modes of the student and subject dialogs.
enum EditModes { EditAdd = 1, EditCorrect = 2, EditInsert = 3 };

enum class AddOutcome { Added, Empty, Duplicate };

// Writes a student's full name as the dialog's mode says (1 the spare row,
// 2 the current row, 3 a row inserted at the current one), then keeps the
// spare row and renumbers. A name already in the sheet (any case) is refused.
AddOutcome AddStudentToSheet(CellTable& sheet, int editMode, const QString& fullName);

// The first column from the last down to the behaviour column whose header's
// tail (after its last "- ", or the whole header) equals the name, any case;
// -1 when there is none.
int FindSubjectColumn(const CellTable& sheet, const QString& name);
// Writes the subject's header as the mode says (1 the spare column, 2 the
// current column, 3 a column inserted at the current one), then keeps the
// spare column. A name that is already a column's tail is refused.
AddOutcome AddSubjectToSheet(CellTable& sheet, int editMode, const QString& name);

// The subject name as the subject dialog leaves it: trimmed, first character
// upper-cased.
QString CapitaliseSubjectName(const QString& name);

// Adding to one of the bulk-entry lists: trimmed; refused when empty or when an
// item equals it (trimmed, any case); title case when `capitalise`; appended
// when `position` is negative or past the end, otherwise inserted before it.
AddOutcome AddToNameList(QStringList& list, const QString& text, bool capitalise, int position);

// The bulk entry: subject headers from column 3 and names from row 1, in
// list order, keeping the spare row and column. Grade cells are not touched.
void ApplyBulkEntry(CellTable& sheet, const QStringList& subjects, const QStringList& students);

// True when the sheet has a student: the trimmed name in row 1 is non-empty.
bool SheetHasStudent(const CellTable& sheet);
