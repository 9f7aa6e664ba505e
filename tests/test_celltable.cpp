// The cell table and the grade sheet's texts.
#include "sheet/celltable.h"
#include "sheet/gradesheet.h"
#include "common/codec.h"
#include "sheet/sheetfile.h"
#include "sheet/sortrows.h"
#include "referencetable.h"
#include "sortreference.h"

#include <QRandomGenerator>
#include <QTest>

namespace {
// A sheet with the given student names in rows 1.., one subject, numbered.
CellTable sheetWith(const QStringList& names) {
    // ResetTable gives four columns and two rows, the header row and one blank row. Writing the
    // fourth header fills the last column, so EnsureSpareColumn then makes it five, with column 4
    // blank.
    CellTable t;
    t.ResetTable(4, 25);
    t.setCell(0, 0, QStringLiteral(" Nr"));
    t.setCell(1, 0, QStringLiteral(" Nazwisko i imię"));
    t.setCell(2, 0, QStringLiteral(" Zachowanie"));
    t.setCell(3, 0, SubjectHeader(QStringLiteral("Matematyka")));
    t.EnsureSpareColumn();
    for (int i = 0; i < names.size(); ++i) {
        t.setCell(1, i + 1, names[i]);
        // Grows the table when the last row has text, so three names take the row count from 2 to
        // 5. An empty name adds no row, and a name after it then lands in a row past the count:
        // stored, but not counted until setRowCount raises the count.
        t.EnsureSpareRow();
    }
    t.RenumberRows();
    return t;
}

// Runs over every counted row, so expected lists begin with the header text and end with an empty
// string for the spare row. Cells come trimmed, so the leading blank of " 1" or " Nazwisko i imię"
// does not show.
QStringList column(const CellTable& t, int col) {
    QStringList out;
    for (int r = 0; r < t.RowCount(); ++r) out << t.trimmedCell(col, r);
    return out;
}

// Texts of every kind a cell meets: empty, blanks around, one and two
// characters (shared), Polish letters, characters Windows-1250 lacks, long.
QString randomText(QRandomGenerator& rng) {
    // Null and empty strings are both here, since a cell may be handed either; they compare equal
    // as QStrings, so a table may keep them alike.
    static const QStringList pool = {
        QString(), QStringLiteral(""), QStringLiteral(" "), QStringLiteral("5"), QStringLiteral(" 5 "),
        QStringLiteral("n"), QStringLiteral("-"), QStringLiteral("ż"), QStringLiteral("Żó"), QStringLiteral("жж"),
        QStringLiteral("ab"), QStringLiteral(" Nazwiskowska-Żółkiewska Anna "), QStringLiteral("Bardzo dobre"),
        QStringLiteral("жук i ćma"), QStringLiteral("\t6\t")};
    // Two picks lie past the 15 pool entries: 15 makes a random text of 1 to 7 characters, 16 one
    // of 1 to 399, as the upper bound of bounded is exclusive.
    const quint32 pick = rng.bounded(quint32(pool.size() + 2));
    if (pick < quint32(pool.size())) return pool[int(pick)];
    QString t;
    const int n = int(rng.bounded(1, pick == quint32(pool.size()) ? 8 : 400));
    // About one character in three comes from 0x20 to 0x17F, which takes in the Polish letters,
    // and the others from printable ASCII. Nothing lies below 0x20, so a random text holds no
    // carriage return or line feed that could split a line of the saved file.
    for (int i = 0; i < n; ++i) t += QChar(char16_t(rng.bounded(3) == 0 ? rng.bounded(0x20, 0x180) : rng.bounded(0x20, 0x7F)));
    return t;
}

// Compares two tables through the reading methods they share. The loops start at -1 and include
// cols and rows themselves, so reads just outside the area must agree too. A failed check returns
// from this function alone; a caller that must stop has to ask QTest::currentTestFailed().
template <typename A, typename B>
void compareTables(const A& t, const B& ref, int cols, int rows) {
    QCOMPARE(t.ColCount(), ref.ColCount());
    QCOMPARE(t.RowCount(), ref.RowCount());
    // Equal revisions mean that both tables counted the same edits as changes, including those
    // that left the cells as they were.
    QCOMPARE(t.revision(), ref.revision());
    for (int r = -1; r <= rows; ++r) {
        for (int c = -1; c <= cols; ++c) {
            if (t.cellView(c, r) != ref.cellView(c, r) || t.cell(c, r) != ref.cell(c, r) ||
                t.trimmedCell(c, r) != ref.trimmedCell(c, r) || t.isCellBlank(c, r) != ref.isCellBlank(c, r))
                QFAIL(qPrintable(QStringLiteral("cell %1,%2: \"%3\", expected \"%4\"")
                                     .arg(c)
                                     .arg(r)
                                     .arg(t.cellView(c, r).toString(), ref.cellView(c, r).toString())));
        }
    }
}

} // namespace

// Qt Test runs each private slot as a test, and one with a matching _data slot once for each row
// of data. The tests build their own tables and share no fields, so their order does not matter.
// Hand-written expectations cover the rules of single methods; the random tests run the same work
// on a plain reference and compare the outcome.
class TestCellTable : public QObject {
    Q_OBJECT
private slots:
    void newSheetShape();
    void spareRowAndColumnGrowOnce();
    void cellsOutsideCountsStayStored();
    void outOfRangeCellsAreNotStored();
    void renumberSkipsNamelessRows();
    void findAndCount();
    void findRowByPrefix();
    void insertAndDeleteRows();
    void insertAndDeleteColumns();
    void addHeaderColumnAndPadHeaders();
    void subjectAbbreviation_data();
    void subjectAbbreviation();
    void subjectHeaderAndFullName();
    void gradeTexts_data();
    void gradeTexts();
    void editsMatchReference_data();
    void editsMatchReference();
    void fillsMatchReference_data();
    void fillsMatchReference();
    void sortExample();
    void sortMatchesExchangePasses();
    void sortLongTablesMatchExchangePasses_data();
    void sortLongTablesMatchExchangePasses();
    void sortPolishOrder();
    void sortRandomTablesMatchExchangePasses_data();
    void sortRandomTablesMatchExchangePasses();
    void exchangeOrderEveryArrangement_data();
    void exchangeOrderEveryArrangement();
    void exchangeOrderLongTables_data();
    void exchangeOrderLongTables();
};

void TestCellTable::newSheetShape() {
    CellTable t;
    t.ResetTable(4, 25);
    QCOMPARE(t.ColCount(), 4);
    // The two rows are the fixed header and the spare row below it.
    QCOMPARE(t.RowCount(), 2);
    QCOMPARE(t.fixedRows(), 1);
    QCOMPARE(t.defaultRowHeight(), 25);
    CellTable low;
    low.ResetTable(3, 10);
    // A requested height of 10 comes out as 18, while 25 above is kept as given.
    QCOMPARE(low.defaultRowHeight(), 18);
}

void TestCellTable::spareRowAndColumnGrowOnce() {
    CellTable t;
    t.ResetTable(4, 25);
    t.setCell(1, 1, QStringLiteral("Kowalski Piotr"));
    // Row 1 was the last of two rows and now has text, so a row is added and the new count, 3,
    // returned. The second call finds row 2 blank and answers -1, which means that nothing was
    // added.
    QCOMPARE(t.EnsureSpareRow(), 3);
    QCOMPARE(t.EnsureSpareRow(), -1);
    QCOMPARE(t.RowCount(), 3);
    t.setCell(0, 2, QStringLiteral("  ")); // blanks do not count
    QCOMPARE(t.EnsureSpareRow(), -1);
    t.setCell(3, 0, QStringLiteral("MAT"));
    QCOMPARE(t.EnsureSpareColumn(), 5);
    QCOMPARE(t.EnsureSpareColumn(), -1);
}

void TestCellTable::cellsOutsideCountsStayStored() {
    CellTable t;
    t.ResetTable(4, 25);
    // Column 7 and row 9 lie outside the 4 by 2 counts, yet the cell is accepted: the counts say
    // what the table shows, not what it can store.
    QVERIFY(t.setCell(7, 9, QStringLiteral("x")));
    QCOMPARE(t.cell(7, 9), QStringLiteral("x"));
    t.setColCount(8);
    t.setRowCount(10);
    t.setRowCount(2); // lowering a count erases nothing
    t.setRowCount(10);
    QCOMPARE(t.cell(7, 9), QStringLiteral("x"));
}

void TestCellTable::outOfRangeCellsAreNotStored() {
    CellTable t;
    QVERIFY(!t.setCell(-1, 0, QStringLiteral("x")));
    QVERIFY(!t.setCell(0, -5, QStringLiteral("x")));
    // MaxCols is itself the first column refused, so the last usable one is MaxCols - 1.
    QVERIFY(!t.setCell(CellTable::MaxCols, 0, QStringLiteral("x")));
    // This row is the largest int. A bounds check that added one to it before comparing would
    // overflow, so both the write and the read below try it.
    QVERIFY(!t.setCell(0, 2147483647, QStringLiteral("x")));
    QCOMPARE(t.cell(-1, 0), QString());
    QCOMPARE(t.cell(0, 2147483647), QString());
}

void TestCellTable::renumberSkipsNamelessRows() {
    CellTable t = sheetWith({QStringLiteral("Kowalski Piotr"), QString(), QStringLiteral("Nowak Ewa")});
    // The nameless middle row did not grow the table: give it a stale number.
    t.setRowCount(5);
    t.setCell(0, 2, QStringLiteral(" 9"));
    t.setCell(1, 3, QStringLiteral("Nowak Ewa"));
    // Two rows have names, so two numbers are given out. Row 2 is passed over and keeps its " 9",
    // and row 3 gets " 2": the numbers count the names, not the rows.
    QCOMPARE(t.RenumberRows(), 2);
    QCOMPARE(t.cell(0, 1), QStringLiteral(" 1"));
    QCOMPARE(t.cell(0, 2), QStringLiteral(" 9"));
    QCOMPARE(t.cell(0, 3), QStringLiteral(" 2"));
}

void TestCellTable::findAndCount() {
    CellTable t = sheetWith({QStringLiteral("Kowalski Piotr"), QStringLiteral("ŁUKASIK Ewa"),
                             QStringLiteral(" łukasik ewa ")});
    // Rows 2 and 3 hold the same name in different letter case and with blanks around it. Both
    // match, the search gives the first, and the count is 2.
    QCOMPARE(t.FindRowEqual(1, QStringLiteral("łukasik EWA")), 2);
    QCOMPARE(t.CountRowsEqual(1, QStringLiteral("Łukasik Ewa")), 2);
    QCOMPARE(t.FindRowEqual(1, QStringLiteral("Nowak")), -1);
    // The spare row's name cell is blank, so a blank text taken literally would match it. Both
    // methods answer -1 for a blank text instead.
    QCOMPARE(t.FindRowEqual(1, QStringLiteral("  ")), -1);
    QCOMPARE(t.CountRowsEqual(1, QString()), -1);
}

void TestCellTable::findRowByPrefix() {
    CellTable t = sheetWith({QStringLiteral("Adamski Jan"), QStringLiteral("Kowalski Piotr"),
                             QStringLiteral("Kozłowska Ewa")});
    // The prefix is trimmed and letter case ignored, so " KO" fits rows 2 and 3 and the first
    // wins. The search also moves the current cell to the match, which the next two checks rely
    // on.
    QCOMPARE(t.FindRowByPrefix(1, QStringLiteral(" KO")), 2);
    QCOMPARE(t.Row(), 2);
    QCOMPARE(t.Col(), 1);
    QCOMPARE(t.FindRowByPrefix(1, QStringLiteral("koz")), 3);
    // A prefix that fits no name gives 0 and puts the current row back to 1, whereas an empty
    // prefix gives -1.
    QCOMPARE(t.FindRowByPrefix(1, QStringLiteral("z")), 0);
    QCOMPARE(t.Row(), 1);
    // The failed search left the current row at 1 already. Moving it to 3 first shows that the
    // empty prefix resets it as well.
    t.setRow(3);
    QCOMPARE(t.FindRowByPrefix(1, QString()), -1);
    QCOMPARE(t.Row(), 1);
}

void TestCellTable::insertAndDeleteRows() {
    CellTable t = sheetWith({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // This mark belongs to B in row 2. After the insertion it must be found in row 3, still beside
    // B.
    t.setCell(3, 2, QStringLiteral(" 5"));
    t.setRow(2);
    t.InsertRowAtCurrent();
    t.EnsureSpareRow();
    QCOMPARE(column(t, 1), QStringList({"Nazwisko i imię", "A", "", "B", "C", ""}));
    QCOMPARE(t.cell(3, 3), QStringLiteral("5")); // shifted cells are trimmed
    // The inserted row gets a name, so A, X, B and C are numbered 1 to 4. Once A is deleted, the
    // others must read 1 to 3 after the second renumbering.
    t.setCell(1, 2, QStringLiteral("X"));
    t.EnsureSpareRow();
    t.RenumberRows();
    t.setRow(1);
    t.DeleteCurrentRow();
    t.RenumberRows();
    QCOMPARE(column(t, 1), QStringList({"Nazwisko i imię", "X", "B", "C", ""}));
    QCOMPARE(column(t, 0), QStringList({"Nr", "1", "2", "3", ""}));
}

void TestCellTable::insertAndDeleteColumns() {
    CellTable t = sheetWith({QStringLiteral("A")});
    // Column 4 was the spare one. Filling it makes EnsureSpareColumn add column 5, hence a count
    // of 6.
    t.setCell(4, 0, SubjectHeader(QStringLiteral("Fizyka")));
    t.EnsureSpareColumn();
    QCOMPARE(t.ColCount(), 6);
    t.setCol(3);
    // Column 3 becomes blank, and Matematyka and Fizyka move right to columns 4 and 5.
    t.InsertColumnAtCurrent();
    t.EnsureSpareColumn();
    QCOMPARE(t.trimmedCell(3, 0), QString());
    QCOMPARE(FullSubjectName(t, 4), QStringLiteral("Matematyka"));
    QCOMPARE(FullSubjectName(t, 5), QStringLiteral("Fizyka"));
    // Deleting the last subject leaves the spare column right after the one before it.
    t.setCol(5);
    t.DeleteCurrentColumn();
    QCOMPARE(t.ColCount(), 6);
    // Column 3 is still the blank inserted one. Deleting it brings Matematyka into its place, so
    // the second deletion at column 3 removes that subject. The count goes from 6 to 4, and column
    // 3 is blank again.
    t.setCol(3);
    t.DeleteCurrentColumn();
    t.setCol(3);
    t.DeleteCurrentColumn();
    QCOMPARE(t.ColCount(), 4);
    QCOMPARE(column(t, 3).first(), QString());
    QCOMPARE(t.trimmedCell(2, 0), QStringLiteral("Zachowanie"));
}

void TestCellTable::addHeaderColumnAndPadHeaders() {
    CellTable t;
    t.ResetTable(3, 25);
    t.setCell(0, 0, QStringLiteral("Nr"));
    // Column 0 has a header, so the text goes into column 1, the first without one. It is trimmed
    // and then given a single leading blank.
    t.AddHeaderColumn(QStringLiteral("  Imię "), 70);
    QCOMPARE(t.cell(1, 0), QStringLiteral(" Imię"));
    QCOMPARE(t.columnWidth(1), 70);
    // A header without a leading blank gets one, and an empty header becomes a single blank.
    t.PadHeaders();
    QCOMPARE(t.cell(0, 0), QStringLiteral(" Nr"));
    QCOMPARE(t.cell(2, 0), QStringLiteral(" "));
    // The second width goes to column 2 here. With -1 in the later call that column takes the
    // common width, 40, like the others.
    t.SetColumnWidths(85, 5);
    QCOMPARE(t.columnWidth(0), 85);
    QCOMPARE(t.columnWidth(2), 5);
    t.SetColumnWidths(40, -1);
    QCOMPARE(t.columnWidth(2), 40);
}

// With several words, each gives its first letter: a capital for longer words, a small letter for
// "o" and "i", so "Wiedza o społeczeństwie" becomes "WoS". A single word gives up to three letters
// in capitals. Blanks around the name are dropped, and capitals must work for Polish letters too.
void TestCellTable::subjectAbbreviation_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("abbreviation");
    QTest::newRow("two words") << QStringLiteral("Język polski") << QStringLiteral("JP");
    QTest::newRow("short middle word") << QStringLiteral("Wiedza o społeczeństwie") << QStringLiteral("WoS");
    QTest::newRow("i") << QStringLiteral("Historia i społeczeństwo") << QStringLiteral("HiS");
    QTest::newRow("one word") << QStringLiteral("Matematyka") << QStringLiteral("MAT");
    QTest::newRow("short word") << QStringLiteral("WF") << QStringLiteral("WF");
    QTest::newRow("blanks around") << QStringLiteral("  informatyka ") << QStringLiteral("INF");
    QTest::newRow("polish first letters") << QStringLiteral("żywienie ćwiczenia") << QStringLiteral("ŻĆ");
    QTest::newRow("empty") << QStringLiteral("   ") << QString();
}

void TestCellTable::subjectAbbreviation() {
    QFETCH(QString, name);
    QFETCH(QString, abbreviation);
    QCOMPARE(SubjectAbbreviation(name), abbreviation);
}

void TestCellTable::subjectHeaderAndFullName() {
    const QString h = SubjectHeader(QStringLiteral("  informatyka  "));
    // The abbreviation with its leading blank takes 4 characters and the blanks 34, so the dash
    // stands at position 38 and the full name starts at position 40.
    QCOMPARE(h, QStringLiteral(" INF") + QString(34, QLatin1Char(' ')) + QStringLiteral("- informatyka"));
    QCOMPARE(SubjectHeader(QStringLiteral(" ")), QString());
    CellTable t = sheetWith({QStringLiteral("A")});
    // The name itself contains " - ". Cutting the header at its last dash would return only
    // "angielski", so the full name must be taken from the first separator on.
    t.setCell(4, 0, SubjectHeader(QStringLiteral("Język obcy - angielski")));
    QCOMPARE(FullSubjectName(t, 4), QStringLiteral("Język obcy - angielski"));
    // The header " Zachowanie" has no dash part, so there is no full name; a column outside the
    // table gives an empty text as well.
    QCOMPARE(FullSubjectName(t, 2), QString());
    QCOMPARE(FullSubjectName(t, -3), QString());
    QCOMPARE(FullSubjectName(t, 3), QStringLiteral("Matematyka"));
    // Both ends of the scale, 6 and 1, have a word, and 7, just above it, gives an empty text.
    QCOMPARE(BehaviourWord(6), QStringLiteral("Wzorowe"));
    QCOMPARE(BehaviourWord(1), QStringLiteral("Naganne"));
    QCOMPARE(BehaviourWord(7), QString());
}

void TestCellTable::gradeTexts_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("longText");
    QTest::addColumn<QString>("shortText");
    QTest::newRow("5") << QStringLiteral(" 5") << QStringLiteral("Bardzo dobry (5.0)") << QStringLiteral("5");
    QTest::newRow("1") << QStringLiteral("1") << QStringLiteral("Niedostateczny (1.0)") << QStringLiteral("1");
    QTest::newRow("6") << QStringLiteral("6") << QStringLiteral("Celujący (6.0)") << QStringLiteral("6");
    QTest::newRow("n") << QStringLiteral(" n") << QStringLiteral("Nieklasyfikowany") << QStringLiteral("NKL");
    QTest::newRow("exempt") << QStringLiteral(" -") << QStringLiteral("Zwolniony/a") << QStringLiteral("zw");
    QTest::newRow("X") << QStringLiteral("X") << QStringLiteral("X") << QStringLiteral("X");
    // Codes are case-sensitive. "N" is not the code "n", so the long text falls back to the
    // caller's word while the short text passes the cell through.
    QTest::newRow("capital N is no code") << QStringLiteral("N") << QStringLiteral("X") << QStringLiteral("N");
    QTest::newRow("empty") << QStringLiteral("  ") << QString() << QString();
}

void TestCellTable::gradeTexts() {
    QFETCH(QString, cell);
    QFETCH(QString, longText);
    QFETCH(QString, shortText);
    // The fallback word has blanks around it and is expected without them. A blank cell gives an
    // empty text rather than the fallback.
    QCOMPARE(GradeLongText(cell, QStringLiteral(" X ")), longText);
    QCOMPARE(GradeShortText(cell), shortText);
}

void TestCellTable::editsMatchReference_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("cols"); // the area edited; beyond the bounds too
    QTest::addColumn<int>("rows");
    QTest::newRow("small") << 1u << 6 << 8;
    QTest::newRow("sheet sized") << 2u << 24 << 40;
    // The edited columns run up to MaxCols + 1, so writes refused at the upper bound are compared
    // as well.
    QTest::newRow("at the bounds") << 3u << CellTable::MaxCols + 1 << 12;
}

// Every edit of the table, at random, against the table of one string per cell.
void TestCellTable::editsMatchReference() {
    QFETCH(quint32, seed);
    QFETCH(int, cols);
    QFETCH(int, rows);
    // A fixed seed lets a failing step be reached again by running the same data row.
    QRandomGenerator rng(seed);
    CellTable t;
    ReferenceTable ref;
    t.ResetTable(4, 25);
    ref.ResetTable(4, 25);
    std::vector<std::pair<CellTable, ReferenceTable>> copies;
    quint64 since = t.revision();
    for (int step = 0; step < 1500; ++step) {
        // Gives 0 to cols, lowered by one in about one draw of twenty, so -1 turns up now and
        // then. The row is drawn the same way.
        const int col = int(rng.bounded(cols + 1)) - (rng.bounded(20) == 0 ? 1 : 0);
        const int row = int(rng.bounded(rows + 1)) - (rng.bounded(20) == 0 ? 1 : 0);
        // Splits 0 to 99 into shares for the operations: 55 of 100 steps write a cell, 3 insert
        // and 4 delete a row, 2 insert and 3 delete a column. The many writes keep the table
        // filled between deletions and clearings.
        const quint32 op = rng.bounded(100);
        if (op < 55) {
            const QString text = randomText(rng);
            // The text is drawn once and given to both, and the results are compared, so a write
            // refused by one table must be refused by the other.
            QCOMPARE(t.setCell(col, row, text), ref.setCell(col, row, text));
        } else if (op < 62) {
            t.setCurrent(std::clamp(col, 0, t.ColCount() - 1), std::clamp(row, 0, t.RowCount() - 1));
            // The reference takes the position the table reports, so both insert or delete at the
            // same place.
            ref.setCurrent(t.Col(), t.Row());
            if (op < 58) {
                t.InsertRowAtCurrent();
                ref.InsertRowAtCurrent();
            } else {
                t.DeleteCurrentRow();
                ref.DeleteCurrentRow();
            }
        } else if (op < 67) {
            t.setCurrent(std::clamp(col, 0, t.ColCount() - 1), std::clamp(row, 0, t.RowCount() - 1));
            ref.setCurrent(t.Col(), t.Row());
            if (op < 64) {
                t.InsertColumnAtCurrent();
                ref.InsertColumnAtCurrent();
            } else {
                t.DeleteCurrentColumn();
                ref.DeleteCurrentColumn();
            }
        } else if (op < 72) {
            const int other = int(rng.bounded(rows + 1));
            // The row is not clamped here: it may be -1 or past the row count, and both tables
            // must treat such a swap alike.
            t.swapRows(row, other);
            ref.swapRows(row, other);
        } else if (op < 78) {
            // Counts may shrink here and grow again in a later step. Cells left outside stay
            // stored and must come back unchanged.
            t.setColCount(col + 1);
            ref.setColCount(col + 1);
            t.setRowCount(row + 1);
            ref.setRowCount(row + 1);
        } else if (op < 82) {
            QCOMPARE(t.EnsureSpareRow(), ref.EnsureSpareRow());
            QCOMPARE(t.EnsureSpareColumn(), ref.EnsureSpareColumn());
        } else if (op < 85) {
            QCOMPARE(t.RenumberRows(), ref.RenumberRows());
        } else if (op < 87) {
            t.PadHeaders();
            ref.PadHeaders();
        } else if (op < 89) {
            t.ClearCells();
            ref.ClearCells();
        } else if (op < 93) {
            // A copy keeps what it was given while the table changes.
            copies.emplace_back(t, ref);
            // Keeps the four newest pairs. They are compared after the loop, when many further
            // edits have been made to the tables they were copied from.
            if (copies.size() > 4) copies.erase(copies.begin());
        } else {
            // The lists are not compared here. The calls matter for closing the last step in both
            // tables at the same moment, so that later edits are grouped alike; since then moves
            // up to the present revision.
            std::vector<CellTable::Change> seen;
            t.changesSince(t.history(), since, seen); // seals the last step, as a view does
            std::vector<ReferenceTable::Change> refSeen;
            ref.changesSince(ref.history(), since, refSeen);
            since = t.revision();
        }
        // Comparing the whole area after every step ties a difference to the edit that caused it.
        compareTables(t, ref, cols, rows);
        // A failure inside compareTables does not leave this method by itself. Stopping here also
        // names the step and its operation number.
        if (QTest::currentTestFailed()) QFAIL(qPrintable(QStringLiteral("after step %1 (%2)").arg(step).arg(op)));
    }
    compareSteps(t, ref, since);
    for (const auto& [copy, refCopy] : copies) {
        QCOMPARE(copy.revision(), refCopy.revision());
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c) QCOMPARE(copy.cellView(c, r), refCopy.cellView(c, r));
    }
}

void TestCellTable::fillsMatchReference_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("disorder"); // per cent of cells written out of order
    QTest::newRow("in order, as a save writes") << 11u << 0;
    // At 5, about one cell in twenty goes to a random place, which may have been written already
    // or be written again later.
    QTest::newRow("a few out of order") << 12u << 5;
    QTest::newRow("any order") << 13u << 100;
}

// Cells written in bulk into a table holding cells already: as setCell,
// from texts and from Windows-1250 bytes; and a sheet saved and loaded back.
void TestCellTable::fillsMatchReference() {
    QFETCH(quint32, seed);
    QFETCH(int, disorder);
    QRandomGenerator rng(seed);
    // The generator runs on through all the rounds, so each round gets different cells.
    for (int round = 0; round < 20; ++round) {
        CellTable t;
        ReferenceTable ref;
        for (int i = 0; i < 30; ++i) { // cells there before the fill
            const int c = int(rng.bounded(12)), r = int(rng.bounded(30));
            const QString text = randomText(rng);
            t.setCell(c, r, text);
            ref.setCell(c, r, text);
        }
        // The counts match the 14 by 32 area filled below, and also take in the cells written
        // above.
        t.setColCount(14);
        ref.setColCount(14);
        t.setRowCount(32);
        ref.setRowCount(32);
        {
            // The inner block ends both fills before the tables are read, so the comparison sees
            // the finished result.
            CellTable::Fill fill(t);
            ReferenceTable::Fill refFill(ref);
            for (int r = 0; r < 32; ++r) {
                for (int c = 0; c < 14; ++c) {
                    int col = c, row = r;
                    if (int(rng.bounded(100)) < disorder) {
                        // Gives -1 to 14, and the row below -1 to 32: one step outside the filled
                        // area on every side. Column 14 and row 32 can be stored though they are
                        // not counted.
                        col = int(rng.bounded(16)) - 1;
                        row = int(rng.bounded(34)) - 1;
                    }
                    if (rng.bounded(4) == 0) continue; // a cell the file leaves out
                    if (rng.bounded(30) == 0) col = CellTable::MaxCols; // beyond the bounds
                    const QString text = randomText(rng);
                    // Bytes are used only for texts Windows-1250 can hold. The reference gets the
                    // same bytes decoded first, so storing bytes directly must give what decoding
                    // and then storing would.
                    if (rng.bounded(2) == 0 && IsWin1250Text(text)) {
                        const QByteArray bytes = EncodeWin1250(text);
                        QCOMPARE(fill.setWin1250(col, row, bytes.constData(), bytes.size()),
                                 refFill.set(col, row, DecodeWin1250(bytes)));
                    } else {
                        // Each call gets its own temporary copy, so neither can take the text away
                        // from the other.
                        QCOMPARE(fill.set(col, row, QString(text)), refFill.set(col, row, QString(text)));
                    }
                }
            }
        }
        // Two past the counts each way, so the cells written just outside them are compared too.
        compareTables(t, ref, 16, 34);
        compareSteps(t, ref, 0);

        // The file every save writes, and the same cells read back from it.
        QByteArray expected;
        // One line for each counted cell, row by row, empty cells included. A cell with " 5 " in
        // column 3, row 2 becomes "3,2#5" and a line break.
        for (int r = 0; r < ref.RowCount(); ++r)
            for (int c = 0; c < ref.ColCount(); ++c)
                expected += EncodeWin1250(QStringLiteral("%1,%2#").arg(c).arg(r) + ref.trimmedCell(c, r) +
                                          QStringLiteral("\r\n"));
        const QByteArray bytes = SheetFileBytes(t);
        QCOMPARE(bytes, expected);
        CellTable back;
        LoadCellsFromBytes(back, bytes);
        // Characters that Windows-1250 lacks do not survive the file, so the expected text goes
        // through the same encoding and decoding. Blanks around it are gone too, since the save
        // trims them.
        for (int r = 0; r < ref.RowCount(); ++r)
            for (int c = 0; c < ref.ColCount(); ++c)
                QCOMPARE(back.cellView(c, r), QStringView(DecodeWin1250(EncodeWin1250(ref.trimmedCell(c, r)))));
    }
}

void TestCellTable::sortExample() {
    // Keys b, a, b, a, b in rows 1-5 with ids 1-5, then the spare row.
    CellTable t;
    t.ResetTable(2, 25);
    const QStringList keys = {"b", "a", "b", "a", "b"};
    for (int i = 0; i < keys.size(); ++i) {
        t.setCell(0, i + 1, keys[i]);
        t.setCell(1, i + 1, QString::number(i + 1));
        t.EnsureSpareRow();
    }
    // The header row, five keys and the spare row.
    QCOMPARE(t.RowCount(), 7);
    t.SortRows(0);
    // The sort is not stable, and the order of equal keys is part of the expected result: ids 2
    // and 4 end as 4, 2, and ids 1, 3, 5 as 3, 5, 1. The spare row stays last although its key is
    // empty.
    QCOMPARE(column(t, 1).mid(1, 5), QStringList({"4", "2", "3", "5", "1"}));
    QCOMPARE(column(t, 0).mid(1, 6), QStringList({"a", "a", "b", "b", "b", ""}));
}

void TestCellTable::sortMatchesExchangePasses() {
    // Random tables with many equal keys and letter-case variants against the literal passes.
    QRandomGenerator rng(20261222);
    const QStringList alphabet = {"a", "A", "b", "ą", "Ą", "ł", "l", "z", "", " a", "Ab"};
    for (int round = 0; round < 120; ++round) {
        // From 0 to 39 rows take part, so tables with nothing to sort occur too. The row count
        // adds the header and a last row, which gets a key but stays where it is.
        const int rows = int(rng.bounded(0, 40));
        CellTable fast;
        fast.ResetTable(3, 25);
        fast.setRowCount(rows + 2);
        for (int r = 1; r <= rows + 1; ++r) {
            fast.setCell(0, r, alphabet[int(rng.bounded(alphabet.size()))]);
            fast.setCell(2, r, QString::number(r));
        }
        // The copy is made before sorting, so both sorts start from the same arrangement. Column 2
        // holds each row's starting position and shows how ties were ordered, which the keys alone
        // would not.
        CellTable slow = fast;
        fast.SortRows(0);
        SortRowsReference(slow, 0);
        QCOMPARE(column(fast, 2), column(slow, 2));
    }
}

void TestCellTable::sortLongTablesMatchExchangePasses_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("distinct"); // 0: every key different
    QTest::newRow("300 all different") << 300 << 0;
    QTest::newRow("301 all different") << 301 << 0;
    QTest::newRow("300 in pairs") << 300 << 150;
    QTest::newRow("280, 7 keys") << 280 << 7;
    QTest::newRow("257, 60 keys") << 257 << 60;
}

void TestCellTable::sortLongTablesMatchExchangePasses() {
    // Long enough for several blocks of the rank index and for the settled
    // suffix and the repeating arrangement to take effect.
    QFETCH(int, rows);
    QFETCH(int, distinct);
    QRandomGenerator rng(uint(rows * 31 + distinct));
    CellTable fast;
    fast.ResetTable(3, 25);
    fast.setRowCount(rows + 2);
    for (int r = 1; r <= rows; ++r) {
        const int k = distinct > 0 ? int(rng.bounded(distinct)) : r;
        // Four digits make the order of the texts that of the numbers; unpadded, "k10" would come
        // before "k9".
        fast.setCell(0, r, QStringLiteral("k%1").arg(k, 4, 10, QLatin1Char('0')));
        fast.setCell(2, r, QString::number(r));
    }
    // Shuffles rows 1 to rows, swapping each from the bottom up with one at or above it; the
    // header and the blank last row stay put. Without this, the tables with all keys different
    // would start already sorted.
    for (int r = rows; r > 1; --r) fast.swapRows(r, 1 + int(rng.bounded(r)));
    CellTable slow = fast;
    fast.SortRows(0);
    SortRowsReferenceRanked(slow, 0);
    QCOMPARE(column(fast, 2), column(slow, 2));
}

void TestCellTable::sortPolishOrder() {
    CellTable t;
    t.ResetTable(1, 25);
    const QStringList keys = {"Łukasz", "Lucyna", "Ala", "ąbc", "Zenon", "Żaneta", "Źdźbło", "lucyna"};
    t.setRowCount(int(keys.size()) + 2);
    for (int i = 0; i < keys.size(); ++i) t.setCell(0, i + 1, keys[i]);
    t.SortRows(0);
    const QStringList sorted = column(t, 0).mid(1, keys.size());
    QCOMPARE(sorted.indexOf("Ala"), 0);
    QCOMPARE(sorted.indexOf("ąbc"), 1);
    // By character code "Łukasz" would follow "Zenon"; here it must stand among the L names, after
    // both spellings of Lucyna. The order of those two is left open.
    QVERIFY(sorted.indexOf("Łukasz") > sorted.indexOf("Lucyna"));
    QVERIFY(sorted.indexOf("Łukasz") > sorted.indexOf("lucyna"));
    // Z comes before Ź and Ź before Ż, whatever letters follow.
    QCOMPARE(sorted.mid(5), QStringList({"Zenon", "Źdźbło", "Żaneta"}));
}

void TestCellTable::sortRandomTablesMatchExchangePasses_data() {
    // Keys drawn from a pool: with few keys most rows tie, with many hardly any.
    QTest::addColumn<QStringList>("pool");
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<int>("fixedRows");
    const QStringList names = {"Nowak Anna", "nowak anna", "NOWAK ANNA", "Łukasik Ewa", "Lukasik Ewa",
                               "Ząbek Jan", "Zabek Jan", "Żak Ola", "Źrebiec Piotr", "Ćwik Zofia",
                               "Cwik Zofia", "Śliwa Marek", "Adamski Jan", "adamski jan ", " Adamski Jan",
                               "Ąbecki Tomasz", "Kowalski", "Kowalski Piotr", "Kowalska Piotra", "Ołów Ewa",
                               "Oliwa Ewa", "Ńpaść", "Nowak-Żak Ewa", "Nowak Żak Ewa", ""};
    QStringList averages;
    // Builds texts from " 1,00" to " 6,00" in steps of a quarter; 225 gives " 2,25". The remainder
    // is padded to two digits, so that 100 gives "00" after the comma.
    for (int h = 100; h <= 600; h += 25) averages << QStringLiteral(" %1,%2").arg(h / 100).arg(h % 100, 2, 10, QLatin1Char('0'));
    QTest::newRow("names, header row fixed") << names << 40 << 1;
    QTest::newRow("names, no fixed row") << names << 40 << 0;
    QTest::newRow("names, two fixed rows") << names << 40 << 2;
    QTest::newRow("averages") << averages << 60 << 1;
    QTest::newRow("two keys and empty cells") << QStringList({"b", "B", "", "a"}) << 30 << 1;
    QTest::newRow("one key") << QStringList({"Ala"}) << 12 << 1;
}

void TestCellTable::sortRandomTablesMatchExchangePasses() {
    // The column holds the key in every row, the fixed rows and the last row
    // too, which take no part; short tables give tables of distinct keys too.
    QFETCH(QStringList, pool);
    QFETCH(int, maxRows);
    QFETCH(int, fixedRows);
    QRandomGenerator rng(uint(pool.size() * 97 + maxRows + fixedRows));
    for (int round = 0; round < 150; ++round) {
        // The first three rounds force 0, 1 and 2 rows, the shortest cases, which random sizes
        // might miss.
        const int rows = round < 3 ? round : int(rng.bounded(0, maxRows + 1)); // rows taking part
        CellTable fast;
        fast.ResetTable(3, 25);
        fast.setFixedRows(fixedRows);
        fast.setRowCount(fixedRows + rows + 1);
        for (int r = 0; r < fast.RowCount(); ++r) {
            fast.setCell(0, r, pool[int(rng.bounded(pool.size()))]);
            fast.setCell(2, r, QString::number(r));
        }
        CellTable slow = fast;
        fast.SortRows(0);
        SortRowsReference(slow, 0);
        QCOMPARE(column(fast, 2), column(slow, 2));
        // Comparing the keys as well as the starting positions shows that whole rows moved, not
        // just one column.
        QCOMPARE(column(fast, 0), column(slow, 0));
    }
}

// With keys at 0 the ranks are all different and each permutation is tried: 40320 for 8 rows, each
// with 11 pass counts. Otherwise each assignment of ranks is tried, 6561 for 8 rows and 3 keys.
void TestCellTable::exchangeOrderEveryArrangement_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("keys"); // rank of each row from 0 .. keys-1
    for (int rows = 1; rows <= 8; ++rows) {
        QTest::addRow("%d rows, every key different", rows) << rows << 0;
        QTest::addRow("%d rows, 2 keys", rows) << rows << 2;
        QTest::addRow("%d rows, 3 keys", rows) << rows << 3;
    }
    QTest::addRow("6 rows, 6 keys") << 6 << 6;
}

void TestCellTable::exchangeOrderEveryArrangement() {
    // Every arrangement of the keys, from no pass to two passes beyond the sort's own.
    QFETCH(int, rows);
    QFETCH(int, keys);
    // A failed comparison leaves only this lambda, so the loops below ask currentTestFailed()
    // themselves and stop at the first wrong arrangement.
    auto check = [&](const std::vector<int>& ranks) {
        for (int passes = 0; passes <= rows + 2; ++passes)
            QCOMPARE(ExchangeSortOrder(ranks, passes), ExchangeOrderReference(ranks, passes));
    };
    std::vector<int> ranks(static_cast<size_t>(rows));
    if (keys == 0) {
        // Ascending order is the first permutation. next_permutation has to start there to reach
        // all of them before it returns false.
        for (int i = 0; i < rows; ++i) ranks[size_t(i)] = 3 * i + 1; // ranks need not start at 0
        do check(ranks);
        while (!QTest::currentTestFailed() && std::next_permutation(ranks.begin(), ranks.end()));
        return;
    }
    int total = 1;
    for (int i = 0; i < rows; ++i) total *= keys;
    for (int code = 0; code < total; ++code) {
        // Reads code as a number in base keys, its lowest digit being the rank of row 0. With 3
        // keys and 4 rows, code 5 gives ranks 2, 1, 0, 0, and the codes from 0 to 80 cover every
        // assignment once.
        for (int i = 0, c = code; i < rows; ++i, c /= keys) ranks[size_t(i)] = c % keys;
        check(ranks);
        if (QTest::currentTestFailed()) return;
    }
}

void TestCellTable::exchangeOrderLongTables_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("distinct"); // 0: every key different
    QTest::addColumn<int>("extraPasses"); // passes beyond rows - 1, as fixed rows add them
    QTest::newRow("400 all different") << 400 << 0 << 1;
    // 401 rows without an extra pass and 400 rows with one both make 400 passes, so an odd and an
    // even length are tried with the same number.
    QTest::newRow("401 all different, one pass fewer") << 401 << 0 << 0;
    QTest::newRow("400, 390 keys") << 400 << 390 << 1;
    QTest::newRow("333, 100 keys") << 333 << 100 << 1;
    QTest::newRow("300, 2 keys") << 300 << 2 << 1;
    QTest::newRow("250, 30 keys, three fixed rows") << 250 << 30 << 3;
}

void TestCellTable::exchangeOrderLongTables() {
    QFETCH(int, rows);
    QFETCH(int, distinct);
    QFETCH(int, extraPasses);
    QRandomGenerator rng(uint(rows * 7 + distinct));
    for (int round = 0; round < 3; ++round) {
        std::vector<int> ranks(static_cast<size_t>(rows));
        for (int i = 0; i < rows; ++i) ranks[size_t(i)] = distinct > 0 ? int(rng.bounded(distinct)) : i;
        // Shuffles the ranks, each place swapping with one at or before it. This matters when all
        // are different, as they were just filled in ascending order.
        for (int i = rows - 1; i > 0; --i) std::swap(ranks[size_t(i)], ranks[size_t(rng.bounded(i + 1))]);
        // For 250 rows and three extra passes this gives 252.
        const int passes = rows - 1 + extraPasses;
        QCOMPARE(ExchangeSortOrder(ranks, passes), ExchangeOrderReference(ranks, passes));
    }
}

// Makes a main function without an application object, so tests added here cannot count on an
// event loop. The moc include below is needed because the Q_OBJECT class is defined in a source
// file.
QTEST_APPLESS_MAIN(TestCellTable)
#include "test_celltable.moc"
