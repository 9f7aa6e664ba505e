// Grade entry, the student and subject rules, the bulk-entry lists and the
// import, on the sheet model without windows.
#include "common/codec.h"
#include "sheet/gradeentry.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetfile.h"
#include "sheet/sheetimport.h"

#include "testsupport.h"

#include <QFile>
#include <QTest>

// Lets KeyFollowUp be stored in a QVariant, which QTest uses for its data columns. It has to stand
// outside any namespace and before the first use in addColumn or QFETCH.
Q_DECLARE_METATYPE(KeyFollowUp)

namespace {
// Nr, name, behaviour, JP, MAT, spare column; Kowalski Piotr, Nowak Ewa and
// the spare row.
CellTable exampleSheet() {
    // The text has to be decoded from Windows-1250 before it is split into cells, or the Polish
    // letters in names and headers would be wrong. Numbering and header padding come after loading
    // because they work on the loaded rows and columns.
    CellTable t;
    t.ResetTable(4, 25);
    LoadCellsFromText(t, DecodeWin1250(fixture("sheet_example.txt")));
    t.RenumberRows();
    t.PadHeaders();
    return t;
}

// The cell kinds of the key-entry table and where they are in exampleSheet().
struct CellKind {
    // Part of the test row's name, and also the key by which keyEntry_data chooses the expected
    // result. Renaming a kind here without changing the comparisons there would make its rows
    // expect an unchanged cell and no dialog.
    const char* name;
    int col;
    int row;
};
// Columns 0 to 2 are number, name and behaviour, so subjects start at column 3. With two subjects
// and two students the spare column is 5 and the spare row is 3.
const CellKind kKinds[] = {
    {"subject", 3, 1},  {"behaviour", 2, 1}, {"number", 0, 1},      {"name", 1, 1},
    {"spare row", 3, 3}, {"spare row, behaviour", 2, 3}, {"spare column", 5, 1},
};

// Per key: what a subject cell and the behaviour cell hold afterwards (null:
// what they held before), and whether the key opens a dialog on the spare row and the spare column.
struct KeyCase {
    // The character as EnterKey receives it, control characters such as Backspace and Escape
    // included.
    QChar key;
    // Names the key in the test output, since several of the keys cannot be printed.
    const char* label;
    // An empty string and a null pointer mean different things here: "" expects the cell to be
    // emptied, null expects it to be left alone.
    const char* subject;
    const char* behaviour;
    // Applies to the spare row and spare column only; on an ordinary subject or behaviour cell of
    // a named student no follow-up is expected.
    bool opensDialog;
};
// A key that is no valid mark empties the cell, so 7 clears both kinds and "n" clears behaviour.
// Enter and Escape leave the cell as it was. The keys from blank to "z" open a dialog except x and
// X; "{" is the first character past that range, and like ą and Backspace it still empties the
// cell.
const KeyCase kKeys[] = {
    {QLatin1Char('1'), "1", " 1", " Naganne", true},
    {QLatin1Char('5'), "5", " 5", " Bardzo dobre", true},
    {QLatin1Char('6'), "6", " 6", " Wzorowe", true},
    {QLatin1Char('7'), "7", "", "", true},
    {QLatin1Char('0'), "0", "", "", true},
    {QLatin1Char('n'), "n", " n", "", true},
    {QLatin1Char('N'), "N", " n", "", true},
    {QLatin1Char('-'), "minus", " -", "", true},
    {QLatin1Char('x'), "x", " X", " X", false},
    {QLatin1Char('X'), "X", " X", " X", false},
    {QLatin1Char('a'), "a", "", "", true},
    {QLatin1Char('Z'), "Z", "", "", true},
    {QLatin1Char('z'), "z (last of the range)", "", "", true},
    {QLatin1Char(' '), "blank", "", "", true},
    {QLatin1Char('{'), "{ (after z)", "", "", false},
    {QChar(0x0105), "ą", "", "", false},
    {QLatin1Char('\b'), "Backspace", "", "", false},
    {QLatin1Char('\r'), "Enter", nullptr, nullptr, false},
    {QChar(0x1b), "Escape", nullptr, nullptr, false},
};
} // namespace

// Each slot builds the tables it needs, so no test depends on what another one did. Within a slot
// the steps often build on each other, and row and column numbers further down count the students
// and subjects added before.
class TestGradeEntry : public QObject {
    Q_OBJECT
private slots:
    void keyEntry_data();
    void keyEntry();
    void keyEntryOnNamelessRow();
    void deleteKeyEmptiesAnyCell();
    void gradeButtons_data();
    void gradeButtons();
    void gradeButtonLooks();
    void infoPanel();
    void splitStudentName_data();
    void splitStudentName();
    void subjectNameFromHeader();
    void addStudentModes();
    void studentDuplicateIgnoresCase();
    void subjectDuplicates_data();
    void subjectDuplicates();
    void addSubjectModes();
    void capitaliseSubjectName();
    void nameList();
    void bulkEntry();
    void importFromLastYear();
    void importPastNamelessRow();
    void importNumbersAsWritten();
    void importFromOtherText();
};

// Crosses every key with every kind of cell, 19 keys by 7 kinds, which gives 133 rows. For example
// "5 in behaviour" expects " Bardzo dobre" and no dialog, while "5 in spare row" expects an
// unchanged cell and AddStudent.
void TestGradeEntry::keyEntry_data() {
    QTest::addColumn<QChar>("key");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<KeyFollowUp>("followUp");
    const CellTable sheet = exampleSheet();
    for (const KeyCase& k : kKeys) {
        for (const CellKind& kind : kKinds) {
            // The starting assumption is that nothing happens; the conditions below replace it
            // only where the key table says otherwise. Number, name and spare cells therefore keep
            // their text for every key.
            QString expected = sheet.cell(kind.col, kind.row);
            KeyFollowUp follow = KeyFollowUp::None;
            const QString kindName = QLatin1String(kind.name);
            // The pointer is tested, not the text, so an empty string still replaces the
            // expectation and asks for an emptied cell.
            if (kindName == QLatin1String("subject") && k.subject) expected = QLatin1String(k.subject);
            if (kindName == QLatin1String("behaviour") && k.behaviour) expected = QLatin1String(k.behaviour);
            if (kindName.startsWith(QLatin1String("spare row")) && k.opensDialog) follow = KeyFollowUp::AddStudent;
            if (kindName == QLatin1String("spare column") && k.opensDialog) follow = KeyFollowUp::AddSubject;
            QTest::addRow("%s in %s", k.label, kind.name) << k.key << kind.col << kind.row << expected << follow;
        }
    }
}

void TestGradeEntry::keyEntry() {
    QFETCH(QChar, key);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, expected);
    QFETCH(KeyFollowUp, followUp);
    CellTable sheet = exampleSheet();
    // A copy from before the key, used both to put the cell back and to compare the rest of the
    // sheet.
    const CellTable before = sheet;
    sheet.setCurrent(col, row);
    const KeyEntryResult r = EnterKey(sheet, key);
    QCOMPARE(sheet.cell(col, row), expected);
    QCOMPARE(r.followUp, followUp);
    QCOMPARE(sheet.Col(), col); // the current cell never moves
    QCOMPARE(sheet.Row(), row);
    // Nothing else changes.
    QCOMPARE(sheet.RowCount(), before.RowCount());
    QCOMPARE(sheet.ColCount(), before.ColCount());
    // With the one permitted change undone, the saved bytes must equal those from before the key.
    // A change in another saved cell would show up here without a check for each cell.
    sheet.setCell(col, row, before.cell(col, row));
    QCOMPARE(SheetFileBytes(sheet), SheetFileBytes(before));
}

void TestGradeEntry::keyEntryOnNamelessRow() {
    // A student row whose name was deleted still takes grades, and typing
    // there also starts adding a student, as on the spare row.
    CellTable sheet = exampleSheet();
    // Only the name goes; the row keeps its grades and lies above the spare row.
    sheet.setCell(1, 2, QString());
    sheet.setCurrent(4, 2);
    KeyEntryResult r = EnterKey(sheet, QLatin1Char('3'));
    QCOMPARE(sheet.cell(4, 2), QStringLiteral(" 3"));
    // Unlike on the spare row, the grade is written and the follow-up is asked for as well.
    QVERIFY(r.changed);
    QCOMPARE(r.followUp, KeyFollowUp::AddStudent);
    // X is written too, but it asks for no dialog, as in the key table.
    r = EnterKey(sheet, QLatin1Char('x'));
    QCOMPARE(sheet.cell(4, 2), QStringLiteral(" X"));
    QCOMPARE(r.followUp, KeyFollowUp::None);
}

void TestGradeEntry::deleteKeyEmptiesAnyCell() {
    CellTable sheet = exampleSheet();
    for (const CellKind& kind : kKinds) {
        // Deleting works on the current cell, so it has to be set for each kind. Number, name and
        // spare cells are covered too, although typed keys leave those unchanged.
        sheet.setCurrent(kind.col, kind.row);
        DeleteCurrentCell(sheet);
        QVERIFY2(sheet.cell(kind.col, kind.row).isEmpty(), kind.name);
    }
    // The deleted name leaves the row unoccupied with its grades kept.
    QCOMPARE(sheet.cell(4, 1), QStringLiteral("4"));
    // The return value is the number of students still named. Only Nowak Ewa is left, and she
    // moves from number 2 to 1 while staying in row 2.
    QCOMPARE(sheet.RenumberRows(), 1);
    QCOMPARE(sheet.cell(0, 2), QStringLiteral(" 1"));
}

// Buttons 1 to 6 are marks, 7 is N, 8 is Z and 9 is K. The captions match those GradeButtonFor
// gives for the column, so N and Z come with an empty caption in behaviour and write nothing
// there.
void TestGradeEntry::gradeButtons_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    QTest::newRow("4 in a subject") << 4 << "4" << 3 << 1 << " 4";
    QTest::newRow("6 in behaviour") << 6 << "6" << 2 << 1 << " Wzorowe";
    QTest::newRow("2 in behaviour") << 2 << "2" << 2 << 2 << " Nieodpowiednie";
    QTest::newRow("N in a subject") << 7 << "N" << 4 << 1 << " n";
    QTest::newRow("Z in a subject") << 8 << "Z" << 4 << 2 << " -";
    QTest::newRow("K in a subject") << 9 << "K" << 3 << 1 << "";
    QTest::newRow("K in behaviour") << 9 << "K" << 2 << 1 << "";
    QTest::newRow("N in behaviour") << 7 << "" << 2 << 1 << "Wzorowe";
    QTest::newRow("Z in behaviour") << 8 << "" << 2 << 1 << "Wzorowe";
    // A button on a spare cell writes nothing, and its result has no follow-up, unlike a typed
    // key.
    QTest::newRow("5 on the spare row") << 5 << "5" << 3 << 3 << "";
    QTest::newRow("5 in the spare column") << 5 << "5" << 5 << 1 << "";
    // K clears grades and behaviour only, whereas DeleteCurrentCell also empties names.
    QTest::newRow("K in the name column") << 9 << "K" << 1 << 1 << "Kowalski Piotr";
    QTest::newRow("Z in the number column") << 8 << "Z" << 0 << 2 << " 2";
}

void TestGradeEntry::gradeButtons() {
    QFETCH(int, button);
    QFETCH(QString, caption);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, expected);
    CellTable sheet = exampleSheet();
    const QString before = sheet.cell(col, row);
    sheet.setCurrent(col, row);
    const bool written = ApplyGradeButton(sheet, button, caption);
    QCOMPARE(sheet.cell(col, row), expected);
    // The return value is expected to be true exactly when the text changes. A new row should
    // therefore use a mark that differs from the cell's old text: " 4" goes into a cell holding
    // "5".
    QCOMPARE(written, expected != before);
}

void TestGradeEntry::gradeButtonLooks() {
    QStringList grade, behaviour;
    // Caption and tool tip are joined with "/" so that one list comparison covers both. Buttons 7
    // and 8 have neither for behaviour and appear as a bare "/".
    for (int i = 1; i <= 9; ++i) {
        const GradeButtonLook g = GradeButtonFor(i, false);
        const GradeButtonLook b = GradeButtonFor(i, true);
        grade << g.caption + QLatin1Char('/') + g.toolTip;
        behaviour << b.caption + QLatin1Char('/') + b.toolTip;
    }
    QCOMPARE(grade, QStringList({"1/Jedynka.", "2/Dopuszczający.", "3/Dostateczny.", "4/Dobry.", "5/Bardzo dobry.",
                                 "6/Celujący.", "N/Nieklasyfikowany.", "Z/Zwolniony.", "K/Kasuj ocenę."}));
    QCOMPARE(behaviour, QStringList({"1/Naganne", "2/Nieodpowiednie", "3/Poprawne", "4/Dobre", "5/Bardzo dobre",
                                     "6/Wzorowe", "/", "/", "K/Kasuj ocenę."}));
}

void TestGradeEntry::infoPanel() {
    CellTable sheet = exampleSheet();
    sheet.setCurrent(4, 2);
    InfoPanelText info = InfoPanelFor(sheet);
    // The number cell holds " 2"; its blank is dropped and ") " is put between number and name.
    QCOMPARE(info.student, QStringLiteral("2) Nowak Ewa"));
    QCOMPARE(info.subject, QStringLiteral("Matematyka"));
    sheet.setCurrent(2, 1);
    info = InfoPanelFor(sheet);
    QCOMPARE(info.student, QStringLiteral("1) Kowalski Piotr"));
    QCOMPARE(info.subject, QString()); // behaviour has no subject name
    // On the spare row the subject stays empty as well, even though column 3 has a header.
    sheet.setCurrent(3, 3);
    info = InfoPanelFor(sheet);
    QVERIFY(info.student.isEmpty() && info.subject.isEmpty());
    sheet.setCell(0, 2, QString()); // a name without a number shows nothing
    sheet.setCurrent(3, 2);
    QVERIFY(InfoPanelFor(sheet).student.isEmpty());
}

// The last word is the first name and what stands before it is the surname, so "Nowak Anna Maria"
// gives "Nowak Anna" and "Maria". A single word counts as the first name and leaves the surname
// empty.
void TestGradeEntry::splitStudentName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("firstName");
    QTest::newRow("two first names") << "Nowak Anna Maria" << "Nowak Anna" << "Maria";
    QTest::newRow("plain") << "Kowalski Piotr" << "Kowalski" << "Piotr";
    QTest::newRow("blanks around") << "  Kowalska-Nowak   Ewa " << "Kowalska-Nowak" << "Ewa";
    QTest::newRow("one word") << "Kowalski" << "" << "Kowalski";
    // Only blanks separate the parts; characters that have a meaning in the sheet's text, such as
    // "#" and ",", stay in the name.
    QTest::newRow("with # , =") << "Nowak#1 Ewa,=b" << "Nowak#1" << "Ewa,=b";
}

void TestGradeEntry::splitStudentName() {
    QFETCH(QString, name);
    QFETCH(QString, surname);
    QFETCH(QString, firstName);
    const StudentName n = SplitStudentName(name);
    QCOMPARE(n.surname, surname);
    QCOMPARE(n.firstName, firstName);
}

void TestGradeEntry::subjectNameFromHeader() {
    // The name is what follows the first hyphen of the header, so a hyphen inside the name itself
    // survives the way there and back. A header without a hyphen, like that of behaviour, has no
    // subject name.
    QCOMPARE(SubjectNameFromHeader(SubjectHeader(QStringLiteral("Język obcy - angielski"))),
             QStringLiteral("Język obcy - angielski"));
    QCOMPARE(SubjectNameFromHeader(QStringLiteral(" Zachowanie")), QString());
    QCOMPARE(SubjectNameFromHeader(QStringLiteral("MAT - Matematyka ")), QStringLiteral("Matematyka"));
}

void TestGradeEntry::addStudentModes() {
    CellTable sheet = exampleSheet();
    // Add: the spare row, numbered on.
    QCOMPARE(AddStudentToSheet(sheet, EditAdd, QStringLiteral("Zając Adam")), AddOutcome::Added);
    // The new student takes over the old spare row 3, and the table grows by one row to have a
    // spare one again.
    QCOMPARE(sheet.cell(1, 3), QStringLiteral("Zając Adam"));
    QCOMPARE(sheet.cell(0, 3), QStringLiteral(" 3"));
    QCOMPARE(sheet.RowCount(), 5);
    // Insert at row 2: the new student stands before Nowak Ewa, whose grades move with her.
    sheet.setCurrent(3, 2);
    // Insert and correct both work on the current row, which is why it is set before each of them.
    // The inserted row starts without grades, and the rows below move down and are renumbered.
    QCOMPARE(AddStudentToSheet(sheet, EditInsert, QStringLiteral("Adamska Ola")), AddOutcome::Added);
    QCOMPARE(sheet.cell(1, 2), QStringLiteral("Adamska Ola"));
    QCOMPARE(sheet.cell(3, 2), QString());
    QCOMPARE(sheet.cell(1, 3), QStringLiteral("Nowak Ewa"));
    QCOMPARE(sheet.cell(3, 3), QStringLiteral("n"));
    QCOMPARE(sheet.cell(1, 4), QStringLiteral("Zając Adam"));
    QCOMPARE(sheet.cell(0, 2), QStringLiteral(" 2"));
    QCOMPARE(sheet.cell(0, 4), QStringLiteral(" 4"));
    QCOMPARE(sheet.RowCount(), 6);
    // Correct: the current row's name changes, its grades stay.
    sheet.setCurrent(3, 1);
    QCOMPARE(AddStudentToSheet(sheet, EditCorrect, QStringLiteral("Kowalski Paweł")), AddOutcome::Added);
    QCOMPARE(sheet.cell(1, 1), QStringLiteral("Kowalski Paweł"));
    QCOMPARE(sheet.cell(3, 1), QStringLiteral("5"));
    QCOMPARE(sheet.RowCount(), 6);
    QCOMPARE(AddStudentToSheet(sheet, EditAdd, QStringLiteral("   ")), AddOutcome::Empty);
}

void TestGradeEntry::studentDuplicateIgnoresCase() {
    CellTable sheet = exampleSheet();
    // The sheet is compared as saved bytes after three refused names, so a refusal must leave no
    // trace in the saved sheet.
    const QByteArray before = SheetFileBytes(sheet);
    QCOMPARE(AddStudentToSheet(sheet, EditAdd, QStringLiteral("NOWAK ewa")), AddOutcome::Duplicate);
    QCOMPARE(AddStudentToSheet(sheet, EditAdd, QStringLiteral(" Kowalski Piotr ")), AddOutcome::Duplicate);
    // Correcting a name into itself is refused as well.
    sheet.setCurrent(1, 2);
    QCOMPARE(AddStudentToSheet(sheet, EditCorrect, QStringLiteral("Nowak Ewa")), AddOutcome::Duplicate);
    QCOMPARE(SheetFileBytes(sheet), before);
    // Polish letters compare without case too.
    QCOMPARE(AddStudentToSheet(sheet, EditAdd, QStringLiteral("Żółć Łucja")), AddOutcome::Added);
    // Ż, Ó, Ł and Ć lie outside ASCII, so a comparison that folds only A to Z would let this name
    // in a second time.
    QCOMPARE(AddStudentToSheet(sheet, EditAdd, QStringLiteral("ŻÓŁĆ łUCJA")), AddOutcome::Duplicate);
}

// Names are compared without case and without outer blanks, and behaviour counts as taken. For a
// name with a hyphen the part after it is what is refused: "angielski" is a duplicate, while the
// whole "Język obcy - angielski" may be added again. The header of the name column is not
// compared.
void TestGradeEntry::subjectDuplicates_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("same name") << "Matematyka" << true;
    QTest::newRow("upper case") << "MATEMATYKA" << true;
    QTest::newRow("blanks around") << "  matematyka " << true;
    QTest::newRow("behaviour") << "zachowanie" << true;
    QTest::newRow("Polish letters, other case") << "JĘZYK POLSKI" << true;
    QTest::newRow("tail of a header") << "angielski" << true;
    QTest::newRow("whole name with a hyphen again") << "Język obcy - angielski" << false;
    QTest::newRow("new subject") << "fizyka" << false;
    QTest::newRow("the name column") << "Nazwisko i imię" << false;
}

void TestGradeEntry::subjectDuplicates() {
    QFETCH(QString, name);
    QFETCH(bool, refused);
    CellTable sheet = exampleSheet();
    QCOMPARE(AddSubjectToSheet(sheet, EditAdd, QStringLiteral("Język obcy - angielski")), AddOutcome::Added);
    // Counted after the first subject is in, so the last check sees only the effect of the second
    // one.
    const int cols = sheet.ColCount();
    QCOMPARE(AddSubjectToSheet(sheet, EditAdd, name), refused ? AddOutcome::Duplicate : AddOutcome::Added);
    QCOMPARE(sheet.ColCount(), refused ? cols : cols + 1);
}

void TestGradeEntry::addSubjectModes() {
    CellTable sheet = exampleSheet();
    QCOMPARE(AddSubjectToSheet(sheet, EditAdd, QStringLiteral("Fizyka")), AddOutcome::Added);
    // Column 5 was the spare column; it becomes Fizyka and a new spare column 6 follows.
    QCOMPARE(sheet.cell(5, 0), SubjectHeader(QStringLiteral("Fizyka")));
    QCOMPARE(sheet.ColCount(), 7);
    QVERIFY(sheet.isCellBlank(6, 0));
    // Insert before MAT: its grades move right with it.
    sheet.setCurrent(4, 1);
    QCOMPARE(AddSubjectToSheet(sheet, EditInsert, QStringLiteral("Chemia")), AddOutcome::Added);
    QCOMPARE(sheet.cell(4, 0), SubjectHeader(QStringLiteral("Chemia")));
    QCOMPARE(sheet.cell(4, 1), QString());
    QCOMPARE(FullSubjectName(sheet, 5), QStringLiteral("Matematyka"));
    QCOMPARE(sheet.cell(5, 1), QStringLiteral("4"));
    QCOMPARE(sheet.ColCount(), 8);
    // Correct: the header changes, the grades stay.
    sheet.setCurrent(3, 1);
    // The abbreviation is rebuilt from the new name: the initials of its four words give "JPiL",
    // with the small "i" kept.
    QCOMPARE(AddSubjectToSheet(sheet, EditCorrect, QStringLiteral("Język polski i literatura")), AddOutcome::Added);
    QCOMPARE(sheet.trimmedCell(3, 0).left(4), QStringLiteral("JPiL"));
    QCOMPARE(sheet.cell(3, 1), QStringLiteral("5"));
    QCOMPARE(sheet.ColCount(), 8);
    // Deleting the only subject of a sheet leaves the fixed columns and the spare one.
    CellTable one;
    one.ResetTable(4, 25);
    NormaliseSheet(one, QStringLiteral("299"));
    QCOMPARE(AddSubjectToSheet(one, EditAdd, QStringLiteral("Matematyka")), AddOutcome::Added);
    // DeleteCurrentColumn works on the current cell, so the subject's column has to be selected
    // first. The table goes from 5 columns back to 4.
    one.setCurrent(3, 1);
    one.DeleteCurrentColumn();
    QCOMPARE(one.ColCount(), 4);
    QVERIFY(one.isCellBlank(3, 0));
}

void TestGradeEntry::capitaliseSubjectName() {
    // Outer blanks go and the first letter is raised; the remaining letters keep their case, as
    // "SZKOLE" shows. A name of blanks only comes back empty.
    QCOMPARE(CapitaliseSubjectName(QStringLiteral("  matematyka ")), QStringLiteral("Matematyka"));
    QCOMPARE(CapitaliseSubjectName(QStringLiteral("łacina w SZKOLE")), QStringLiteral("Łacina w SZKOLE"));
    QCOMPARE(SubjectAbbreviation(CapitaliseSubjectName(QStringLiteral("matematyka"))), QStringLiteral("MAT"));
    QCOMPARE(CapitaliseSubjectName(QStringLiteral("   ")), QString());
}

void TestGradeEntry::nameList() {
    QStringList list;
    // With true the text is treated as a person's name, and each part is capitalised, also after a
    // hyphen. With false, as for subjects below, only the outer blanks go. The last argument is
    // the position to insert at, and -1 appends.
    QCOMPARE(AddToNameList(list, QStringLiteral("kowalska-NOWAK anna"), true, -1), AddOutcome::Added);
    QCOMPARE(AddToNameList(list, QStringLiteral("zając adam"), true, -1), AddOutcome::Added);
    QCOMPARE(AddToNameList(list, QStringLiteral("  KOWALSKA-nowak ANNA "), true, -1), AddOutcome::Duplicate);
    QCOMPARE(AddToNameList(list, QStringLiteral("   "), true, -1), AddOutcome::Empty);
    QCOMPARE(AddToNameList(list, QStringLiteral("bąk ewa"), true, 1), AddOutcome::Added);    // before item 1
    QCOMPARE(AddToNameList(list, QStringLiteral("Żak Ola"), true, 99), AddOutcome::Added);   // past the end: appended
    QCOMPARE(list, QStringList({"Kowalska-Nowak Anna", "Bąk Ewa", "Zając Adam", "Żak Ola"}));
    QStringList subjects;
    QCOMPARE(AddToNameList(subjects, QStringLiteral(" matematyka "), false, -1), AddOutcome::Added);
    QCOMPARE(AddToNameList(subjects, QStringLiteral("MateMatyka"), false, -1), AddOutcome::Duplicate);
    QCOMPARE(subjects, QStringList({"matematyka"}));
}

void TestGradeEntry::bulkEntry() {
    CellTable sheet;
    sheet.ResetTable(4, 25);
    NormaliseSheet(sheet, QStringLiteral("299"));
    // Fills an empty sheet from a list of subjects and a list of students. Numbering and
    // normalising follow as separate steps, because the saved bytes are compared after both.
    ApplyBulkEntry(sheet, {QStringLiteral("Polski"), QStringLiteral("matematyka")},
                   {QStringLiteral("Kowalski Piotr"), QStringLiteral("Nowak Ewa")});
    sheet.RenumberRows();
    NormaliseSheet(sheet, QStringLiteral("299"));
    QCOMPARE(SheetFileBytes(sheet), fixture("bulk_expected.txt"));
}

void TestGradeEntry::importFromLastYear() {
    CellTable sheet;
    sheet.ResetTable(4, 25);
    NormaliseSheet(sheet, QStringLiteral("299"));
    const ImportResult r = ImportSheetText(sheet, DecodeWin1250(fixture("import_lastyear.txt")));
    QVERIFY(r.isSheet);
    QCOMPARE(r.names, 4);   // the header of column 1 and three names
    QCOMPARE(r.headers, 5); // Nr, Zachowanie and the three subject headers
    sheet.RenumberRows();
    NormaliseSheet(sheet, QStringLiteral("299"));
    QCOMPARE(SheetFileBytes(sheet), fixture("import_expected.txt"));
    // The line is split at its first "#" only, so a name with "#", "," and "=" in it arrives
    // whole.
    QCOMPARE(sheet.cell(1, 2), QStringLiteral("Żółć-Nowak Ewa#2,a=b"));
}

void TestGradeEntry::importPastNamelessRow() {
    // Row 1 has no name and column 4 no header: what follows still arrives
    // and is shown.
    CellTable sheet;
    sheet.ResetTable(4, 25);
    // Each line reads column, row, "#" and text: "5,0#FIZ - Fizyka" is the header of column 5. Row
    // 1 is present with an empty name and one grade.
    const QString text = QStringLiteral("3,0#JP - Język polski\r\n5,0#FIZ - Fizyka\r\n1,1#\r\n3,1#5\r\n"
                                        "1,2#Nowak Ewa\r\n1,3#Zając Adam\r\n");
    const ImportResult r = ImportSheetText(sheet, text);
    QCOMPARE(r.names, 2);
    // Row 3 is the last one with a name, so header, rows 1 to 3 and the spare row make 5. In the
    // same way column 5 and a spare column after it make 7.
    QCOMPARE(sheet.RowCount(), 5);
    QCOMPARE(sheet.ColCount(), 7);
    QVERIFY(sheet.isCellBlank(1, 1));
    QVERIFY(sheet.isCellBlank(3, 1)); // grades are not copied
    QCOMPARE(sheet.cell(1, 3), QStringLiteral("Zając Adam"));
    QCOMPARE(FullSubjectName(sheet, 5), QStringLiteral("Fizyka"));
    // Names in rows 2 and 3 are not enough here; with row 1 nameless the answer stays false.
    QVERIFY(!SheetHasStudent(sheet));
    // The byte B9 is ą in Windows-1250. The literal is split after it because the "c" that follows
    // would otherwise be read as another hex digit of the escape.
    QVERIFY(SheetFileBytes(sheet).contains(QByteArray("1,3#Zaj\xB9" "c Adam\r\n")));
}

void TestGradeEntry::importNumbersAsWritten() {
    CellTable sheet;
    sheet.ResetTable(4, 25);
    // A blank after the column number makes it 0; blanks before a number are
    // skipped; the part before "#" is trimmed as a whole.
    const ImportResult r =
        ImportSheetText(sheet, QStringLiteral("1 ,1#Kowalski Piotr\r\n1, 2#Nowak Ewa\r\n 1,3 #Zając Adam\r\n"));
    // Only the second and third line count as names; the first one went to column 0.
    QCOMPARE(r.names, 2);
    QVERIFY(sheet.isCellBlank(0, 1)); // column "1 " is 0, and column 0 is not copied
    QVERIFY(sheet.isCellBlank(1, 1));
    QCOMPARE(sheet.cell(1, 2), QStringLiteral("Nowak Ewa"));
    QCOMPARE(sheet.cell(1, 3), QStringLiteral("Zając Adam"));
    // Row 1 stays as an empty row, so the names keep the row numbers they were written with.
    QCOMPARE(sheet.RowCount(), 5);
}

void TestGradeEntry::importFromOtherText() {
    CellTable sheet;
    sheet.ResetTable(4, 25);
    NormaliseSheet(sheet, QStringLiteral("299"));
    const QByteArray before = SheetFileBytes(sheet);
    // The text has commas and line ends but no "#", so no line gives a cell. The sheet has to stay
    // as it was, byte for byte.
    const ImportResult r = ImportSheetText(sheet, QStringLiteral("Szanowni Państwo,\r\nw załączeniu oceny.\r\n"));
    QVERIFY(!r.isSheet);
    QCOMPARE(SheetFileBytes(sheet), before);
}

// Runs the tests under a QCoreApplication, which is enough because no widget is created here.
QTEST_GUILESS_MAIN(TestGradeEntry)
#include "test_gradeentry.moc"
