// Grade counts per subject and per student.
#include "conference/gradecounts.h"
#include "sheetbuilder.h"

#include <QTest>

namespace {
// The gap between a subject's abbreviation and the hyphen before its full name: a header reads "
// JP", these blanks, then "- Język polski". The headers are compared as whole strings, so one
// blank more or less fails the tests.
const QString B34 = QString(34, QLatin1Char(' '));

// Writes each number as a count stands in the tables, with a blank in front: counts({0, 12}) gives
// " 0" and " 12". A count of nothing is therefore " 0", which is not the same as the empty cell of
// a spare row or column.
QStringList counts(std::initializer_list<int> n) {
    QStringList out;
    for (int v : n) out << QStringLiteral(" %1").arg(v);
    return out;
}

// Column 0 of the per-subject table, its header first. The seven labels after the header fix the
// order of the numbers passed to counts(): marks 6 down to 1, then unclassified.
const QStringList kLabels = {" Nazwy ocen",    " Celujących",       " Bardzo dobrych",    " Dobrych",
                             " Dostatecznych", " Dopuszczających", " Niedostatecznych", " Nieklasyfikowanych"};
// Number and name come first, so a student's counts start at index 2 and follow the same order as
// the labels in kLabels.
const QStringList kStudentHeaders = {" LP", " Nazwisko i imię", " Cel", " bdb", " db", " dost", " dop", " ndst", " nkl"};

// Column c of the per-subject table below its header.
QStringList subjectCounts(const GradeCounts& g, int c) { return ColumnCells(g.StringGridLiczbaOcen1, c).mid(1); }
} // namespace

// The tests compute two tables from one sheet, StringGridLiczbaOcen1 with counts per subject and
// StringGridLiczbaOcen2 with counts per student. The sheet comes from a fixture or from
// BuildSheet, where the grades stand in the test itself.
class TestGradeCounts : public QObject {
    Q_OBJECT
private slots:
    void exampleSheet();
    void classWithEveryMark();
    void noSubjects();
    void cellCodes_data();
    void cellCodes();
    void namelessRowCountsPerSubjectOnly();
    void countsKeepEveryDigit();
    void selectedSubjectName();
};

void TestGradeCounts::exampleSheet() {
    const GradeCounts g = ComputeGradeCounts(LoadFixtureSheet("sheet_example.txt"));
    const CellTable& s = g.StringGridLiczbaOcen1;
    QCOMPARE(s.ColCount(), 4);
    QCOMPARE(s.RowCount(), 8);
    QCOMPARE(s.fixedRows(), 1);
    QCOMPARE(s.fixedCols(), 1);
    QCOMPARE(s.defaultRowHeight(), 25);
    // The spare column has a header of one blank, although the cells below it are empty.
    QCOMPARE(RowCells(s, 0), QStringList({" Nazwy ocen", " JP" + B34 + "- Język polski", " MAT" + B34 + "- Matematyka", " "}));
    QCOMPARE(ColumnCells(s, 0), kLabels);
    QCOMPARE(subjectCounts(g, 1), counts({0, 1, 0, 0, 0, 0, 1}));
    QCOMPARE(subjectCounts(g, 2), counts({0, 0, 1, 0, 0, 0, 0}));
    QCOMPARE(subjectCounts(g, 3), QStringList(7, QString()));
    // The label column is as wide as the number and name columns of the student table together: 45
    // + 299 = 344.
    QCOMPARE(ColumnWidths(s), QList<int>({45 + 299, 85, 85, 5}));
    QCOMPARE(g.LabelLiczbaOcen1, QStringLiteral("Język polski"));

    const CellTable& p = g.StringGridLiczbaOcen2;
    QCOMPARE(p.ColCount(), 9);
    QCOMPARE(p.RowCount(), 4);
    QCOMPARE(p.fixedRows(), 1);
    QCOMPARE(p.fixedCols(), 0);
    QCOMPARE(p.defaultRowHeight(), 25);
    QCOMPARE(RowCells(p, 0), kStudentHeaders);
    // A 5 in one subject and a 4 in the other give one bdb and one db here. In the subject table
    // the same two grades are the 5 of column 1 and the 4 of column 2.
    QCOMPARE(RowCells(p, 1), QStringList({" 1", " Kowalski Piotr"}) + counts({0, 1, 1, 0, 0, 0, 0}));
    QCOMPARE(RowCells(p, 2), QStringList({" 2", " Nowak Ewa"}) + counts({0, 0, 0, 0, 0, 0, 1}));
    QCOMPARE(RowCells(p, 3), QStringList(9, QString()));
    QCOMPARE(ColumnWidths(p), QList<int>({45, 299, 85, 85, 85, 85, 85, 85, 85}));
}

void TestGradeCounts::classWithEveryMark() {
    const GradeCounts g = ComputeGradeCounts(LoadFixtureSheet("sheet_class_marks.txt"));
    const CellTable& s = g.StringGridLiczbaOcen1;
    QCOMPARE(s.ColCount(), 6);
    QCOMPARE(RowCells(s, 0), QStringList({" Nazwy ocen", " JP" + B34 + "- Język polski", " MAT" + B34 + "- Matematyka",
                                          " WoS" + B34 + "- Wiedza o społeczeństwie",
                                          " WF" + B34 + "- Wychowanie fizyczne", " "}));
    // The row without a name counts here (JP 1, MAT 6, WF 5).
    QCOMPARE(subjectCounts(g, 1), counts({1, 1, 1, 1, 1, 3, 1}));
    // The two tables can be checked against each other. The subject columns add up to 9 + 9 + 7 +
    // 6 = 31 grades, the named students below to 28, and the row without a name holds the other 3.
    QCOMPARE(subjectCounts(g, 2), counts({2, 2, 1, 1, 0, 2, 1}));
    QCOMPARE(subjectCounts(g, 3), counts({1, 1, 0, 0, 1, 2, 2}));
    QCOMPARE(subjectCounts(g, 4), counts({1, 2, 1, 0, 0, 0, 2}));
    QCOMPARE(subjectCounts(g, 5), QStringList(7, QString()));
    QCOMPARE(ColumnWidths(s), QList<int>({344, 85, 85, 85, 85, 5}));

    const CellTable& p = g.StringGridLiczbaOcen2;
    // The header, nine named students, the row without a name and the spare row make 12.
    QCOMPARE(p.RowCount(), 12);
    // Entry r - 1 belongs to table row r. A named student without grades gets seven zeros (row 6),
    // while the nameless row has a number, a blank name and empty count cells (row 10).
    const QList<QStringList> expected = {
        QStringList({" 1", " Adamczyk Zofia"}) + counts({3, 1, 0, 0, 0, 0, 0}),
        QStringList({" 2", " Bąk Tomasz"}) + counts({0, 0, 0, 0, 1, 2, 0}),
        QStringList({" 3", " Cieślak Marta"}) + counts({0, 2, 1, 0, 0, 0, 1}),
        QStringList({" 4", " Dudek Jan"}) + counts({0, 0, 0, 0, 0, 3, 1}),
        QStringList({" 5", " Ekiert Ewa"}) + counts({0, 0, 1, 1, 0, 0, 0}),
        QStringList({" 6", " Fijałkowski Kuba"}) + counts({0, 0, 0, 0, 0, 0, 0}),
        QStringList({" 7", " Górski Piotr"}) + counts({1, 2, 0, 0, 0, 0, 0}),
        QStringList({" 8", " Hać Łucja"}) + counts({0, 0, 1, 1, 1, 1, 0}),
        QStringList({" 9", " Iksiński Jerzy"}) + counts({0, 0, 0, 0, 0, 0, 4}),
        QStringList({" 10", " "}) + QStringList(7, QString()),
        QStringList(9, QString()),
    };
    for (int r = 1; r <= expected.size(); ++r) QCOMPARE(RowCells(p, r), expected[r - 1]);
}

void TestGradeCounts::noSubjects() {
    // The first student has a behaviour mark and no subject grades. The zeros expected below show
    // that behaviour is not counted.
    const GradeSheet sheet = BuildSheet({}, {{"Kowalski Piotr", " Dobre", {}}, {"Nowak Ewa", "", {}}});
    const GradeCounts g = ComputeGradeCounts(sheet);
    QCOMPARE(g.StringGridLiczbaOcen1.ColCount(), 2);
    QCOMPARE(RowCells(g.StringGridLiczbaOcen1, 0), QStringList({" Nazwy ocen", " "}));
    QCOMPARE(subjectCounts(g, 1), QStringList(7, QString()));
    QCOMPARE(ColumnWidths(g.StringGridLiczbaOcen1), QList<int>({344, 5}));
    QCOMPARE(g.LabelLiczbaOcen1, QString());
    QCOMPARE(RowCells(g.StringGridLiczbaOcen2, 1), QStringList({" 1", " Kowalski Piotr"}) + counts({0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(RowCells(g.StringGridLiczbaOcen2, 2), QStringList({" 2", " Nowak Ewa"}) + counts({0, 0, 0, 0, 0, 0, 0}));
}

// One student, one subject: which count the cell raises (0 = "6" … 6 = "n"), -1 for none.
void TestGradeCounts::cellCodes_data() {
    // The expected place is an index into the seven counts, so it has to follow the order of
    // kLabels.
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("place");
    QTest::newRow("6") << "6" << 0;
    QTest::newRow("blank 5") << " 5" << 1;
    QTest::newRow("5+") << "5+" << 1;
    QTest::newRow("4") << "4" << 2;
    QTest::newRow("3 with blanks") << "  3  " << 3;
    QTest::newRow("2") << "2" << 4;
    QTest::newRow("1") << "1" << 5;
    // The first character after leading blanks decides: "12" counts as a 1, just as "5+" counts as
    // a 5.
    QTest::newRow("12") << "12" << 5;
    QTest::newRow("n") << " n" << 6;
    QTest::newRow("upper N") << "N" << 6;
    QTest::newRow("exempt") << "-" << -1;
    QTest::newRow("X") << "X" << -1;
    QTest::newRow("x") << "x" << -1;
    QTest::newRow("letter") << "a" << -1;
    QTest::newRow("7") << "7" << -1;
    QTest::newRow("0") << "0" << -1;
    QTest::newRow("blanks") << "   " << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestGradeCounts::cellCodes() {
    QFETCH(QString, cell);
    QFETCH(int, place);
    const GradeCounts g = ComputeGradeCounts(BuildSheet({"Fizyka"}, {{"Nowak Jan", "", {cell}}}));
    QStringList expected = counts({0, 0, 0, 0, 0, 0, 0});
    if (place >= 0) expected[place] = QStringLiteral(" 1");
    QCOMPARE(subjectCounts(g, 1), expected);
    // With one student and one subject both tables must show the same seven counts; mid(2) drops
    // the number and the name.
    QCOMPARE(RowCells(g.StringGridLiczbaOcen2, 1).mid(2), expected);
}

void TestGradeCounts::namelessRowCountsPerSubjectOnly() {
    const GradeSheet sheet = BuildSheet({"Fizyka", "Chemia"}, {{"Nowak Jan", "", {"5", "4"}}, {"", "", {"1", "n"}},
                                                              {"Zięba Ola", "", {"5", "-"}}});
    const GradeCounts g = ComputeGradeCounts(sheet);
    // Fizyka holds 5, 1 and 5, and the 1 stands in the row without a name.
    QCOMPARE(subjectCounts(g, 1), counts({0, 2, 0, 0, 0, 1, 0}));
    QCOMPARE(subjectCounts(g, 2), counts({0, 0, 1, 0, 0, 0, 1}));
    // The nameless row shows the next number without using it up, so the named student after it is
    // " 2" as well.
    QCOMPARE(RowCells(g.StringGridLiczbaOcen2, 2), QStringList({" 2", " "}) + QStringList(7, QString()));
    QCOMPARE(RowCells(g.StringGridLiczbaOcen2, 3), QStringList({" 2", " Zięba Ola"}) + counts({0, 1, 0, 0, 0, 0, 0}));
}

void TestGradeCounts::countsKeepEveryDigit() {
    QList<StudentRow> rows;
    for (int i = 0; i < 150; ++i) {
        QStringList grades(40, QStringLiteral("5"));
        // Only the first subject varies: students 0 to 122 get "n" and the remaining 27 get "2".
        // This gives a count of three digits.
        grades[0] = i < 123 ? QStringLiteral("n") : QStringLiteral("2");
        rows.append({QStringLiteral("Uczeń %1").arg(i), "", grades});
    }
    const GradeCounts g = ComputeGradeCounts(BuildSheet(QStringList(40, QStringLiteral("Przedmiot")), rows));
    QCOMPARE(subjectCounts(g, 1), counts({0, 0, 0, 0, 27, 0, 123}));
    QCOMPARE(subjectCounts(g, 40), counts({0, 150, 0, 0, 0, 0, 0}));
    // Student 0 has 39 fives and one "n"; the last student, in row 150, has a "2" in place of the
    // "n".
    QCOMPARE(RowCells(g.StringGridLiczbaOcen2, 1).mid(2), counts({0, 39, 0, 0, 0, 0, 1}));
    QCOMPARE(RowCells(g.StringGridLiczbaOcen2, 150).mid(2), counts({0, 39, 0, 0, 1, 0, 0}));
}

void TestGradeCounts::selectedSubjectName() {
    GradeCounts g = ComputeGradeCounts(LoadFixtureSheet("sheet_class_marks.txt"));
    CellTable& s = g.StringGridLiczbaOcen1;
    // One entry per table column. The label column and the spare column have no subject, so
    // selecting them gives an empty name.
    const QStringList expected = {"", "Język polski", "Matematyka", "Wiedza o społeczeństwie", "Wychowanie fizyczne", ""};
    for (int c = 0; c < s.ColCount(); ++c) {
        s.setCol(c);
        QCOMPARE(SelectedSubjectName(s), expected[c]);
    }
}

QTEST_GUILESS_MAIN(TestGradeCounts)
#include "test_gradecounts.moc"
