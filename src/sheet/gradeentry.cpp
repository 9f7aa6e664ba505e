/*
 * Applies the rules for entering grades and for adding students and subjects, straight on the
 * table that is passed in. EnterKey and ApplyGradeButton let IsGradeCell decide whether the
 * table's current cell may be written, while EnterBehaviour and DeleteCurrentCell write it
 * unchecked. Grades are stored as one blank and a character or word, which the readers trim off
 * again. The adding functions trim the text, refuse empty and duplicate ones before they touch
 * anything, write, and then restore the spare row or column for the next entry.
 */
#include "sheet/gradeentry.h"

#include "common/text.h"

using namespace SheetLayout;

namespace {
const QChar kBlank(QLatin1Char(' '));

// Row 0 holds the headers and the last row is the spare one, so with a RowCount of 5 the rows 1 to
// 3 pass.
bool isStudentRow(const CellTable& sheet, int row) { return row >= 1 && row < sheet.RowCount() - 1; }

void setCurrentCell(CellTable& sheet, const QString& text) { sheet.setCell(sheet.Col(), sheet.Row(), text); }
} // namespace

// In a table of 6 columns the columns 2 to 4 pass; in a new one of 4 columns just the behaviour
// column does.
bool IsGradeCell(const CellTable& sheet, int col, int row) {
    return isStudentRow(sheet, row) && col > NameCol && col < sheet.ColCount() - 1;
}

bool IsSubjectGradeCell(const CellTable& sheet, int col, int row) {
    return IsGradeCell(sheet, col, row) && col >= FirstSubjectCol;
}

bool SheetHasStudent(const CellTable& sheet) { return !sheet.isCellBlank(NameCol, 1); }

void EnterBehaviour(CellTable& sheet, QChar key) {
    // The range is tested before the subtraction, so a letter or "0" gives 0 and empties the cell;
    // "4" gives 4 and stores " Dobre".
    const int grade = key >= QLatin1Char('1') && key <= QLatin1Char('6') ? key.unicode() - '0' : 0;
    setCurrentCell(sheet, grade ? kBlank + BehaviourWord(grade) : QString());
}

// Writing and the follow-up are decided separately. A letter typed on the spare row writes
// nothing, yet asks for AddStudent; a grade typed on a nameless row above it does both.
KeyEntryResult EnterKey(CellTable& sheet, QChar key) {
    KeyEntryResult result;
    const int col = sheet.Col();
    const int row = sheet.Row();
    const bool gradeCell = IsGradeCell(sheet, col, row);
    const char16_t k = key.unicode();
    // Enter moves the current cell (the grid does it) and Escape does nothing:
    // neither touches the grade.
    if (k == '\r' || k == 0x1b) return result;
    // X has to be caught before the general branch, which would empty the cell for it. The early
    // return also means that X asks for no follow-up.
    if (k == 'x' || k == 'X') {
        if (gradeCell) {
            setCurrentCell(sheet, QStringLiteral(" X"));
            result.changed = true;
        }
        return result;
    }
    if (gradeCell) {
        if (col == BehaviourCol) {
            EnterBehaviour(sheet, key);
        } else if (k == '-' || (k >= '1' && k <= '6') || k == 'n' || k == 'N') {
            // Lower case matters: GradeLongText and GradeShortText recognise "n" but not "N".
            setCurrentCell(sheet, QString(kBlank) + LowerChar(key));
        } else {
            // Backspace and characters that are no grade end up here and clear the old grade.
            setCurrentCell(sheet, QString());
        }
        result.changed = true;
    }
    // Backspace lies below the blank and so starts no adding. The name is tested before the
    // header, so in the corner where spare row and spare column meet the student comes first.
    if (k >= ' ' && k <= 'z') {
        if (sheet.isCellBlank(NameCol, row))
            result.followUp = KeyFollowUp::AddStudent;
        else if (sheet.isCellBlank(col, 0))
            result.followUp = KeyFollowUp::AddSubject;
    }
    return result;
}

void DeleteCurrentCell(CellTable& sheet) { setCurrentCell(sheet, QString()); }

// For buttons 1 to 6 the first character of the caption is stored, not the button's number: button
// 3 with the caption "5" writes " 5".
bool ApplyGradeButton(CellTable& sheet, int button, const QString& caption) {
    const int col = sheet.Col();
    const int row = sheet.Row();
    if (!IsGradeCell(sheet, col, row)) return false;
    const QString c = Trim(caption);
    if (button >= 1 && button <= 6) {
        // c[0] below needs at least one character.
        if (c.isEmpty()) return false;
        if (col == BehaviourCol)
            EnterBehaviour(sheet, c[0]);
        else
            setCurrentCell(sheet, QString(kBlank) + c[0]);
        return true;
    }
    switch (button) {
    case 7:
    case 8:
        // The behaviour column keeps its word here, whereas typing "n" or "-" there empties it.
        if (col == BehaviourCol) return false;
        setCurrentCell(sheet, button == 7 ? QStringLiteral(" n") : QStringLiteral(" -"));
        return true;
    case 9: setCurrentCell(sheet, QString()); return true;
    default: return false;
    }
}

GradeButtonLook GradeButtonFor(int button, bool behaviourMode) {
    static const char* const gradeTips[10] = {"",        "Jedynka.",         "Dopuszczający.", "Dostateczny.",
                                              "Dobry.",  "Bardzo dobry.",    "Celujący.",      "Nieklasyfikowany.",
                                              "Zwolniony.", "Kasuj ocenę."};
    static const char* const gradeCaptions[10] = {"", "1", "2", "3", "4", "5", "6", "N", "Z", "K"};
    // Keeps the index inside the two tables of ten, whose entry 0 is only a filler.
    if (button < 1 || button > 9) return {};
    if (behaviourMode) {
        // The digit shown as caption is what ApplyGradeButton later hands to EnterBehaviour.
        // Buttons 7 and 8 get an empty look in this mode, and 9 falls through to the common
        // tables.
        if (button <= 6) return {QString::number(button), BehaviourWord(button)};
        if (button <= 8) return {};
    }
    return {QString::fromUtf8(gradeCaptions[button]), QString::fromUtf8(gradeTips[button])};
}

InfoPanelText InfoPanelFor(const CellTable& sheet) {
    const int row = sheet.Row();
    const QString number = sheet.trimmedCell(NumberCol, row);
    const QString name = sheet.trimmedCell(NameCol, row);
    if (number.isEmpty() || name.isEmpty()) return {};
    // The subject follows the current column, so it is empty where the header has no "- ", even
    // though the student is shown.
    return {number + QStringLiteral(") ") + name, FullSubjectName(sheet, sheet.Col())};
}

// "Nowak Anna Maria" gives the surname "Nowak Anna" and the first name "Maria".
StudentName SplitStudentName(const QString& name) {
    const QString n = Trim(name);
    const qsizetype blank = n.lastIndexOf(kBlank);
    if (blank < 0) return {QString(), n};
    return {Trim(n.left(blank)), Trim(n.mid(blank + 1))};
}

QString SubjectNameFromHeader(const QString& header) {
    const QString h = Trim(header);
    const qsizetype p = h.indexOf(QStringLiteral("- "));
    return p < 0 ? QString() : Trim(h.mid(p + 2));
}

AddOutcome AddStudentToSheet(CellTable& sheet, int editMode, const QString& fullName) {
    const QString name = Trim(fullName);
    if (name.isEmpty()) return AddOutcome::Empty;
    // Checked before the switch, so a refused name leaves no inserted row behind.
    if (sheet.FindRowEqual(NameCol, name) >= 0) return AddOutcome::Duplicate;
    switch (editMode) {
    case EditCorrect: sheet.setCell(NameCol, sheet.Row(), name); break;
    case EditInsert:
        sheet.InsertRowAtCurrent();
        // Row() is read after the insertion, so the name goes to whatever row is current then.
        sheet.setCell(NameCol, sheet.Row(), name);
        break;
    // A mode other than 2 or 3 counts as adding and fills the last row, which uses up the spare
    // one until EnsureSpareRow runs.
    default: sheet.setCell(NameCol, sheet.RowCount() - 1, name); break;
    }
    sheet.EnsureSpareRow();
    sheet.RenumberRows();
    return AddOutcome::Added;
}

int FindSubjectColumn(const CellTable& sheet, const QString& name) {
    const QString key = LowerCase(Trim(name));
    // An empty key would match the blank header of the spare column.
    if (key.isEmpty()) return -1;
    for (int c = sheet.ColCount() - 1; c >= BehaviourCol; --c) {
        const QString header = LowerCase(sheet.trimmedCell(c, 0));
        const qsizetype p = header.lastIndexOf(QStringLiteral("- "));
        // The tail is a view into header, so it must not outlive this pass of the loop. For "wf …
        // - wychowanie fizyczne" it is "wychowanie fizyczne".
        const QStringView tail = p < 0 ? QStringView(header) : QStringView(header).mid(p + 2);
        if (tail == key) return c;
    }
    return -1;
}

AddOutcome AddSubjectToSheet(CellTable& sheet, int editMode, const QString& name) {
    const QString n = Trim(name);
    if (n.isEmpty()) return AddOutcome::Empty;
    // The search covers the current column too, so correcting a subject to the name it already has
    // returns Duplicate.
    if (FindSubjectColumn(sheet, n) >= 0) return AddOutcome::Duplicate;
    const QString header = SubjectHeader(n);
    switch (editMode) {
    case EditCorrect: sheet.setCell(sheet.Col(), 0, header); break;
    case EditInsert:
        sheet.InsertColumnAtCurrent();
        sheet.setCell(sheet.Col(), 0, header);
        break;
    default: sheet.setCell(sheet.ColCount() - 1, 0, header); break;
    }
    sheet.EnsureSpareColumn();
    return AddOutcome::Added;
}

QString CapitaliseSubjectName(const QString& name) {
    QString n = Trim(name);
    if (!n.isEmpty()) n[0] = UpperChar(n[0]);
    return n;
}

AddOutcome AddToNameList(QStringList& list, const QString& text, bool capitalise, int position) {
    const QString t = Trim(text);
    if (t.isEmpty()) return AddOutcome::Empty;
    for (const QString& item : list)
        if (SameTextCI(TrimView(item), t)) return AddOutcome::Duplicate;
    const QString entry = ChangeCase(t, QLatin1Char('-'), CaseTitle, capitalise);
    // In a list of 3 the position 2 inserts before the last item and 3 appends; insert never gets
    // an index outside the list.
    if (position < 0 || position >= list.size())
        list.append(entry);
    else
        list.insert(position, entry);
    return AddOutcome::Added;
}

void ApplyBulkEntry(CellTable& sheet, const QStringList& subjects, const QStringList& students) {
    // The first write already needs a free row and column, and each later one uses up the spare.
    // From 4 columns the first subject fills column 3, and column 4 must exist before the second.
    // Lists shorter than the sheet leave the headers and names beyond them as they are.
    sheet.EnsureSpareRow();
    sheet.EnsureSpareColumn();
    for (int i = 0; i < subjects.size(); ++i) {
        sheet.setCell(FirstSubjectCol + i, 0, SubjectHeader(subjects[i]));
        sheet.EnsureSpareColumn();
    }
    for (int i = 0; i < students.size(); ++i) {
        sheet.setCell(NameCol, i + 1, Trim(students[i]));
        sheet.EnsureSpareRow();
    }
}
