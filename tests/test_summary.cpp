// The classification summary: counts, lists, averages, class means and rankings.
#include "conference/classificationsummary.h"
#include "common/text.h"
#include "sheetbuilder.h"

#include <QRandomGenerator>
#include <QTest>

// Lets a list of students be a column of test data, for addColumn() and QFETCH.
Q_DECLARE_METATYPE(QList<StudentRow>)

namespace {
// Takes both options as text, the way they are stored, so that tests can pass blanks, empty
// strings and words in place of numbers.
ProgramOptions optionsWith(const QString& najLG, const QString& szerKol = QStringLiteral("299")) {
    ProgramOptions o;
    o.START_UczniowNajLG = najLG;
    o.START_SzerKol = szerKol;
    return o;
}

// Every field as "name=text", in the order of FieldNames.
QStringList fieldTexts(const ClassificationSummary& s) {
    // The name is joined to each value so that a failed comparison shows which field differs and
    // not just a position in the list.
    QStringList out;
    for (const QString& name : ClassificationSummary::FieldNames()) out << name + "=" + s.field(name);
    return out;
}

// The seventeen values in the order: girls, boys, bez ndst, zwolnionych, 1-2 ndst,
// 3+ ndst, nieklasyfikowanych, klasyfikowanych, niesklasyfikowanych, mean,
// mean without NKL, the six behaviour counts from Wzorowe to Naganne.
QStringList fields(const QStringList& values) {
    // Values are matched to names by position, so the expected list must be complete and in the
    // order of FieldNames(); the assertion stops a list of another length before the loop indexes
    // it.
    const QStringList& names = ClassificationSummary::FieldNames();
    Q_ASSERT(values.size() == names.size());
    QStringList out;
    for (int i = 0; i < names.size(); ++i) out << names[i] + "=" + values[i];
    return out;
}

// Body rows (1 … RowCount − 1) of a table, each row's cells joined by "|".
QStringList bodyRows(const CellTable& t) {
    // Row 0 is the header and is left out. An empty row still shows its columns: "||" for a table
    // of three, "|||" for one of four. The expected lists below therefore end with such a row.
    QStringList out;
    for (int r = 1; r < t.RowCount(); ++r) out << RowCells(t, r).join(u'|');
    return out;
}

// The leading blank belongs to the cell's text, as it does in the names and averages of the same
// table.
const QString kMeanLabel = QStringLiteral(" Średnia klasy:");
} // namespace

// Most tests build a small sheet in memory or load a fixture, run ComputeClassificationSummary()
// once and compare its fields and tables as text. Expected means use the decimal comma and follow
// two rules: a student's average is rounded, the class mean is cut.
class TestSummary : public QObject {
    Q_OBJECT
private slots:
    void smallSheets_data();
    void smallSheets();
    void exampleSheet();
    void classWithEveryMark();
    void listTablesAreLaidOut_data();
    void listTablesAreLaidOut();
    void statisticsTableLayout_data();
    void statisticsTableLayout();
    void studentAverageText_data();
    void studentAverageText();
    void classMeanText_data();
    void classMeanText();
    void rankings_data();
    void rankings();
    void handEditedCells();
    void duplicateNames();
    void findStudentAverage();
    void fortyExemptionsAndLongName();
    void largeClass();
    void byName();
};

// Expected fields come in the order described above fields(). The last column holds the body of
// the statistics table.
void TestSummary::smallSheets_data() {
    QTest::addColumn<QStringList>("subjects");
    QTest::addColumn<QList<StudentRow>>("rows");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("statistics"); // body of ClassStatisticsTable

    const QStringList two = {"Fizyka", "Chemia"};
    // With nobody to average the mean is "0," and the table still has its mean row and the closing
    // empty row.
    QTest::newRow("no students") << two << QList<StudentRow>()
                                 << fields({"0", "0", "0", "0", "0", "0", "0", "0", "0", "0,", "0,", "0", "0", "0", "0", "0", "0"})
                                 << QStringList({"|" + kMeanLabel + "| 0,", "||"});
    // Exempted subjects give nothing to average, so this student has no row in the table. The
    // student still counts as exempted, as classified and as having no failing grade.
    QTest::newRow("only exemptions") << two << QList<StudentRow>({{"Nowak Anna", " Wzorowe", {"-", "-"}}})
                                     << fields({"1", "0", "1", "1", "0", "0", "0", "1", "0", "0,", "0,", "1", "0", "0", "0", "0", "0"})
                                     << QStringList({"|" + kMeanLabel + "| 0,", "||"});
    // An n counts as 0 in the average, so the row shows 0,00. It also keeps the student out of the
    // group without failing grades, though there is no 1. The blank before the second n makes no
    // difference.
    QTest::newRow("all n") << two << QList<StudentRow>({{"Kowalski Jan", "", {"n", " n"}}})
                           << fields({"0", "1", "0", "0", "0", "0", "1", "0", "1", "0,", "0,", "0", "0", "0", "0", "0", "0"})
                           << QStringList({" 1| Kowalski Jan| 0,00", "|" + kMeanLabel + "| 0,", "||"});
    // The n enters the first mean as a zero and is left out of the second: (4 + 5 + 0) / 3 = 3,
    // and (4 + 5) / 2 = 4,5.
    QTest::newRow("4 5 n") << QStringList({"Fizyka", "Chemia", "Biologia"})
                           << QList<StudentRow>({{"Kowalski Jan", " Dobre", {"4", "5", "n"}}})
                           << fields({"0", "1", "0", "0", "0", "0", "1", "0", "1", "3,", "4,5", "0", "0", "1", "0", "0", "0"})
                           << QStringList({" 1| Kowalski Jan| 3,00", "|" + kMeanLabel + "| 3,", "||"});
    // One student can stand in two groups at once: here three failing grades and one unclassified
    // subject. The averages are 3 / 4 = 0,75 with the n and 3 / 3 = 1 without it.
    QTest::newRow("three 1 and n") << QStringList({"Fizyka", "Chemia", "Biologia", "Historia"})
                                   << QList<StudentRow>({{"Nowak Jan", " Naganne", {"1", "1", "1", "n"}}})
                                   << fields({"0", "1", "0", "0", "0", "1", "1", "0", "1", "0,75", "1,", "0", "0", "0", "0", "0", "1"})
                                   << QStringList({" 1| Nowak Jan| 0,75", "|" + kMeanLabel + "| 0,75", "||"});
    // The averages in hundredths are 150, 450, 67 and 100. Their sum 767 / 4 = 191,75 is cut to
    // 1,91. Without the n the third student has 2 / 2 = 1,00, so the second mean is 800 / 4 = 200,
    // written "2,".
    QTest::newRow("overlapping groups")
        << QStringList({"Fizyka", "Chemia", "Biologia"})
        << QList<StudentRow>({{"Kowalska Ewa", "", {"1", "-", "2"}},
                              {"Nowak Piotr", "", {"5", "-", "4"}},
                              {"Lis Jan", "", {"1", "1", "n"}},
                              {"Bąk Zofia", "", {"1", "1", "1"}}})
        << fields({"2", "2", "1", "2", "2", "1", "1", "3", "1", "1,91", "2,", "0", "0", "0", "0", "0", "0"})
        << QStringList({" 1| Lis Jan| 0,67", " 2| Bąk Zofia| 1,00", " 3| Kowalska Ewa| 1,50", " 4| Nowak Piotr| 4,50",
                        "|" + kMeanLabel + "| 1,91", "||"});
    // A girl is recognised by a final a in either case, after trailing blanks are dropped. The
    // letter ą does not count, so the five names give 3 girls and 2 boys.
    QTest::newRow("girl test on the last letter")
        << QStringList({"Fizyka"})
        << QList<StudentRow>({{"Nowak Anna", "", {"5"}},
                              {"Zając KUBA", "", {"5"}},
                              {"Wiśniewski Jan", "", {"5"}},
                              {"Lis Ewą", "", {"5"}},
                              {"Mazur Ola  ", "", {"5"}}})
        << fields({"3", "2", "5", "0", "0", "0", "0", "5", "0", "5,", "5,", "0", "0", "0", "0", "0", "0"})
        << QStringList();
}

// Checks the fields for every row, and the statistics table only where the data gives one; an
// empty list there means that the table is not compared.
void TestSummary::smallSheets() {
    QFETCH(QStringList, subjects);
    QFETCH(QList<StudentRow>, rows);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, statistics);
    const ClassificationSummary s = ComputeClassificationSummary(BuildSheet(subjects, rows), optionsWith("3"));
    QCOMPARE(fieldTexts(s), expected);
    if (!statistics.isEmpty()) QCOMPARE(bodyRows(s.ClassStatisticsTable), statistics);
}

void TestSummary::exampleSheet() {
    const ClassificationSummary s = ComputeClassificationSummary(LoadFixtureSheet("sheet_example.txt"), optionsWith("3"));
    // The second student has nothing but an n to average. That pulls the first mean down to (0 +
    // 450) / 2 = 2,25, but leaves nothing to average for the second mean, so 4,5 comes from the
    // other student alone.
    QCOMPARE(fieldTexts(s), fields({"1", "1", "1", "1", "0", "0", "1", "1", "1", "2,25", "4,5", "1", "0", "1", "0", "0", "0"}));
    QCOMPARE(bodyRows(s.StringGridIloscUczniowNieklasyfikowanych), QStringList({" 1| Nowak Ewa| Język polski", "||"}));
    QCOMPARE(bodyRows(s.StringGridUczniowieOcenaNiedostateczna), QStringList({"||"}));
    QCOMPARE(bodyRows(s.StringGridUzasadnienieOcenyNiedostatecznej), QStringList({"|||"}));
    // The table runs from the lowest average to the highest, so the weakest ranking reads it from
    // the top and the best one from the bottom.
    QCOMPARE(bodyRows(s.ClassStatisticsTable),
             QStringList({" 1| Nowak Ewa| 0,00", " 2| Kowalski Piotr| 4,50", "|" + kMeanLabel + "| 2,25", "||"}));
    // Fewer than twice N students: both stand in both rankings.
    QCOMPARE(bodyRows(s.sgUczniowieNajlepsi), QStringList({" 1| Kowalski Piotr| 4,50", " 2| Nowak Ewa| 0,00", "||"}));
    QCOMPARE(bodyRows(s.sgUczniowieNajslabsi), QStringList({" 1| Nowak Ewa| 0,00", " 2| Kowalski Piotr| 4,50", "||"}));
    // In the behaviour tables the name has no leading blank, unlike in the other tables.
    QCOMPARE(bodyRows(s.sbUczenZachowanieWzorowe), QStringList({" 1|Kowalski Piotr|", "||"}));
    QCOMPARE(bodyRows(s.sbUczenZachowanieNieodpowiednie), QStringList({"||"}));
    QCOMPARE(bodyRows(s.sbUczenZachowanieNaganne), QStringList({"||"}));
    QCOMPARE(bodyRows(s.StringGridKtoPrzerwalNaukePowod), QStringList({"||"}));
}

void TestSummary::classWithEveryMark() {
    const ClassificationSummary s = ComputeClassificationSummary(LoadFixtureSheet("sheet_class_marks.txt"), optionsWith("3"));
    // Five girls and four boys make nine students, but the statistics table below has eight: one
    // has only exemptions. The eight averages add up to 2266 hundredths, and 2266 / 8 = 283,25 is
    // cut to 2,83.
    QCOMPARE(fieldTexts(s), fields({"5", "4", "4", "3", "2", "1", "3", "6", "3", "2,83", "3,44", "2", "1", "2", "2", "1", "1"}));
    QCOMPARE(bodyRows(s.StringGridIloscUczniowNieklasyfikowanych),
             QStringList({" 1| Cieślak Marta| Wiedza o społeczeństwie", " 2| Dudek Jan| Wychowanie fizyczne",
                          " 3| Iksiński Jerzy| Język polski, Matematyka, Wiedza o społeczeństwie, Wychowanie fizyczne",
                          "||"}));
    QCOMPARE(bodyRows(s.StringGridUczniowieOcenaNiedostateczna),
             QStringList({" 1| Bąk Tomasz| Język polski, Matematyka",
                          " 2| Dudek Jan| Język polski, Matematyka, Wiedza o społeczeństwie",
                          " 3| Hać Łucja| Wiedza o społeczeństwie", "||"}));
    // This table turns the previous one round: it lists each failing subject once, however many
    // students failed it, and leaves the two remaining columns empty.
    QCOMPARE(bodyRows(s.StringGridUzasadnienieOcenyNiedostatecznej),
             QStringList({" 1|Język polski||", " 2|Matematyka||", " 3|Wiedza o społeczeństwie||", "|||"}));
    // Ekiert and Cieślak share 3,50; the exchange passes leave Ekiert first.
    QCOMPARE(bodyRows(s.ClassStatisticsTable),
             QStringList({" 1| Iksiński Jerzy| 0,00", " 2| Dudek Jan| 0,75", " 3| Bąk Tomasz| 1,33", " 4| Hać Łucja| 2,50",
                          " 5| Ekiert Ewa| 3,50", " 6| Cieślak Marta| 3,50", " 7| Górski Piotr| 5,33",
                          " 8| Adamczyk Zofia| 5,75", "|" + kMeanLabel + "| 2,83", "||"}));
    // Taken from the bottom of the statistics table upwards. Of the two students with 3,50 the
    // lower one in that table therefore comes first and gets the third place.
    QCOMPARE(bodyRows(s.sgUczniowieNajlepsi),
             QStringList({" 1| Adamczyk Zofia| 5,75", " 2| Górski Piotr| 5,33", " 3| Cieślak Marta| 3,50", "||"}));
    QCOMPARE(bodyRows(s.sgUczniowieNajslabsi),
             QStringList({" 1| Iksiński Jerzy| 0,00", " 2| Dudek Jan| 0,75", " 3| Bąk Tomasz| 1,33", "||"}));
    QCOMPARE(bodyRows(s.sbUczenZachowanieWzorowe), QStringList({" 1|Adamczyk Zofia|", " 2|Górski Piotr|", "||"}));
    QCOMPARE(bodyRows(s.sbUczenZachowanieNieodpowiednie), QStringList({" 1|Bąk Tomasz|", "||"}));
    QCOMPARE(bodyRows(s.sbUczenZachowanieNaganne), QStringList({" 1|Dudek Jan|", "||"}));
}

// Gives the expected layout of the nine list tables. The justification table is the one with four
// columns, as it is kept by subject and not by student.
void TestSummary::listTablesAreLaidOut_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QList<int>>("widths");
    const QStringList nameReason = {" LP", " Nazwisko i imię ucznia", " Powód przerwania nauki"};
    const QStringList nameSubject = {" LP", " Nazwisko i imię ucznia", " Przedmiot"};
    const QStringList ranking = {" LP", " Nazwisko i imię ucznia", " Średnia"};
    const QStringList behaviour = {" LP", " Nazwisko i imię ucznia", " Uzasadnienie"};
    QTest::newRow("who left") << "StringGridKtoPrzerwalNaukePowod" << nameReason << QList<int>({35, 291, 544});
    QTest::newRow("not classified") << "StringGridIloscUczniowNieklasyfikowanych" << nameSubject << QList<int>({35, 291, 544});
    QTest::newRow("failing") << "StringGridUczniowieOcenaNiedostateczna" << nameSubject << QList<int>({35, 291, 544});
    QTest::newRow("justification") << "StringGridUzasadnienieOcenyNiedostatecznej"
                                   << QStringList({" LP", " Przedmiot", " Uczący", " Uwagi uczącego"})
                                   << QList<int>({35, 377, 233, 599});
    QTest::newRow("best") << "sgUczniowieNajlepsi" << ranking << QList<int>({35, 455, 77});
    QTest::newRow("weakest") << "sgUczniowieNajslabsi" << ranking << QList<int>({35, 455, 77});
    QTest::newRow("exemplary") << "sbUczenZachowanieWzorowe" << behaviour << QList<int>({35, 199, 399});
    QTest::newRow("unsuitable") << "sbUczenZachowanieNieodpowiednie" << behaviour << QList<int>({35, 199, 399});
    QTest::newRow("reprehensible") << "sbUczenZachowanieNaganne" << behaviour << QList<int>({35, 199, 399});
}

void TestSummary::listTablesAreLaidOut() {
    QFETCH(QString, table);
    QFETCH(QStringList, headers);
    QFETCH(QList<int>, widths);
    ClassificationSummary s = ComputeClassificationSummary(BuildSheet({"Fizyka"}, {}), optionsWith("3"));
    // The pointer leads into s, so s has to outlive its use in the loop.
    const CellTable* t = s.table(table);
    QVERIFY(t);
    // A table computed for a class without students and the one from EmptyListTable() must look
    // alike, so both go through the same checks: a header and one empty row.
    for (const CellTable& u : {*t, EmptyListTable(table)}) {
        QCOMPARE(RowCells(u, 0), headers);
        QCOMPARE(ColumnWidths(u), widths);
        QCOMPARE(u.RowCount(), 2);
        QCOMPARE(u.fixedRows(), 1);
        QCOMPARE(u.defaultRowHeight(), 26);
        QCOMPARE(RowCells(u, 1), QStringList(headers.size(), QString()));
    }
}

// The width of the name column comes from an option kept as text. Blanks around the number are
// dropped, and text that is no number gives 0.
void TestSummary::statisticsTableLayout_data() {
    QTest::addColumn<QString>("szerKol");
    QTest::addColumn<int>("width");
    QTest::newRow("299") << "299" << 299;
    QTest::newRow("350 with blanks") << " 350 " << 350;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("not a number") << "abc" << 0;
}

void TestSummary::statisticsTableLayout() {
    QFETCH(QString, szerKol);
    QFETCH(int, width);
    const ClassificationSummary s = ComputeClassificationSummary(BuildSheet({"Fizyka"}, {}), optionsWith("3", szerKol));
    const CellTable& t = s.ClassStatisticsTable;
    QCOMPARE(RowCells(t, 0), QStringList({" Nr", " Nazwisko i imię", " Średnia"}));
    // The option sets the middle column alone; the outer two keep their widths.
    QCOMPARE(ColumnWidths(t), QList<int>({45, width, 77}));
    QCOMPARE(t.defaultRowHeight(), 25);
    QCOMPARE(t.fixedRows(), 1);
}

// An average has two decimals rounded half up: 33 / 8 = 4,125 becomes 4,13. The last row is the
// delicate one: 239 / 40 = 5,975 has no exact binary form, so a calculation in floating point
// could fall just under the half.
void TestSummary::studentAverageText_data() {
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("25/6") << 25 << 6 << "4,17";
    QTest::newRow("33/8 half up") << 33 << 8 << "4,13";
    QTest::newRow("9/2") << 9 << 2 << "4,50";
    QTest::newRow("2/3") << 2 << 3 << "0,67";
    QTest::newRow("1/3") << 1 << 3 << "0,33";
    QTest::newRow("0/4") << 0 << 4 << "0,00";
    QTest::newRow("6/1") << 6 << 1 << "6,00";
    QTest::newRow("1/8 half up") << 1 << 8 << "0,13";
    QTest::newRow("239/40") << 239 << 40 << "5,98";
}

void TestSummary::studentAverageText() {
    QFETCH(int, total);
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(StudentAverageText(total, count), text);
}

// The sum is in hundredths. The mean is cut and not rounded, and a mean that ends early loses its
// closing zeros but keeps the comma: 1000 / 2 = 500 gives "5,".
void TestSummary::classMeanText_data() {
    QTest::addColumn<qint64>("sum");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    // 825 / 2 = 412,5 hundredths; the half is dropped and not rounded up to 4,13.
    QTest::newRow("4,125 cut") << qint64(825) << qint64(2) << "4,12";
    QTest::newRow("4,5") << qint64(450) << qint64(1) << "4,5";
    QTest::newRow("5") << qint64(1000) << qint64(2) << "5,";
    QTest::newRow("none") << qint64(0) << qint64(0) << "0,";
    QTest::newRow("4,1666 cut") << qint64(1250) << qint64(3) << "4,16";
    QTest::newRow("4,1") << qint64(820) << qint64(2) << "4,1";
    // 821 / 2 = 410,5 is cut to "4,10" and the zero stays, because more digits followed it. In the
    // row above the mean is exactly 4,1, and there the zero goes.
    QTest::newRow("4,105") << qint64(821) << qint64(2) << "4,10";
    QTest::newRow("4,01") << qint64(401) << qint64(1) << "4,01";
    // 199 / 2 = 99,5 hundredths would round to a whole 1; cutting leaves 0,99.
    QTest::newRow("0,995 cut") << qint64(199) << qint64(2) << "0,99";
    // A count of 0 does not divide by zero: the sum is shown as the mean itself, 417 as 4,17.
    QTest::newRow("count 0 taken as 1") << qint64(417) << qint64(0) << "4,17";
}

void TestSummary::classMeanText() {
    QFETCH(qint64, sum);
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(ClassMeanText(sum, count), text);
}

// The size of the rankings is an option kept as text. Empty text or a word means 3, while 0 is
// taken literally and leaves both rankings empty.
void TestSummary::rankings_data() {
    QTest::addColumn<QString>("najLG");
    QTest::addColumn<QStringList>("best");
    QTest::addColumn<QStringList>("weakest");
    // The statistics table of the fixture read from its last student to its first, without the row
    // numbers, which numbered() adds in the test.
    const QStringList top = {" Adamczyk Zofia| 5,75", " Górski Piotr| 5,33", " Cieślak Marta| 3,50", " Ekiert Ewa| 3,50",
                             " Hać Łucja| 2,50",    " Bąk Tomasz| 1,33",   " Dudek Jan| 0,75",     " Iksiński Jerzy| 0,00"};
    QStringList bottom = top;
    std::reverse(bottom.begin(), bottom.end());
    QTest::newRow("3") << "3" << top.mid(0, 3) << bottom.mid(0, 3);
    QTest::newRow("empty is 3") << "" << top.mid(0, 3) << bottom.mid(0, 3);
    QTest::newRow("not a number is 3") << "x1" << top.mid(0, 3) << bottom.mid(0, 3);
    QTest::newRow("0") << "0" << QStringList() << QStringList();
    QTest::newRow("1 with blanks") << " 1 " << top.mid(0, 1) << bottom.mid(0, 1);
    // Equal averages at the cut-off: the table's order decides.
    QTest::newRow("4") << "4" << top.mid(0, 4) << bottom.mid(0, 4);
    // Here the cut-off falls inside the pair with 3,50 for the weakest: they take the one higher
    // in the table as their fifth, while the best have room for both.
    QTest::newRow("5") << "5" << top.mid(0, 5) << bottom.mid(0, 5);
    // More places than students lists every averaged student once, with no blank rows to fill up.
    QTest::newRow("99") << "99" << top << bottom;
}

void TestSummary::rankings() {
    QFETCH(QString, najLG);
    QFETCH(QStringList, best);
    QFETCH(QStringList, weakest);
    const ClassificationSummary s = ComputeClassificationSummary(LoadFixtureSheet("sheet_class_marks.txt"), optionsWith(najLG));
    // Builds the expected body: each row gets its number counted from 1, and an empty row of cols
    // columns closes the table. An empty ranking is thus just "||".
    auto numbered = [](const QStringList& rows, int cols) {
        QStringList out;
        for (int i = 0; i < rows.size(); ++i) out << QStringLiteral(" %1|").arg(i + 1) + rows[i];
        out << QString(cols - 1, u'|');
        return out;
    };
    QCOMPARE(bodyRows(s.sgUczniowieNajlepsi), numbered(best, 3));
    QCOMPARE(bodyRows(s.sgUczniowieNajslabsi), numbered(weakest, 3));
}

// Cells a hand-edited file may hold are read by their first character throughout.
void TestSummary::handEditedCells() {
    // Cell by cell: " N" is an n, "5+" a 5 and "12" a 1, thus failing. Blanks, "a" and "X" count
    // for nothing, and "-" is an exemption. The average is (0 + 5 + 1) / 3 = 2, and without the n
    // it is 6 / 2 = 3. The behaviour word is recognised in small letters too.
    const GradeSheet sheet = BuildSheet({"Fizyka", "Chemia", "Biologia", "Historia", "Geografia", "Muzyka", "Plastyka"},
                                        {{"Nowak Jan", "wzorowe ", {" N", "5+", "12", "  ", "a", "X", "-"}}});
    const ClassificationSummary s = ComputeClassificationSummary(sheet, optionsWith("3"));
    QCOMPARE(fieldTexts(s), fields({"0", "1", "0", "1", "1", "0", "1", "0", "1", "2,", "3,", "1", "0", "0", "0", "0", "0"}));
    QCOMPARE(bodyRows(s.ClassStatisticsTable), QStringList({" 1| Nowak Jan| 2,00", "|" + kMeanLabel + "| 2,", "||"}));
    QCOMPARE(bodyRows(s.StringGridIloscUczniowNieklasyfikowanych), QStringList({" 1| Nowak Jan| Fizyka", "||"}));
    QCOMPARE(bodyRows(s.StringGridUczniowieOcenaNiedostateczna), QStringList({" 1| Nowak Jan| Biologia", "||"}));
    QCOMPARE(bodyRows(s.StringGridUzasadnienieOcenyNiedostatecznej), QStringList({" 1|Biologia||", "|||"}));
    QCOMPARE(bodyRows(s.sbUczenZachowanieWzorowe), QStringList({" 1|Nowak Jan|", "||"}));
}

// A name is listed once, as the typed texts of the form are attached by name.
void TestSummary::duplicateNames() {
    // The two names differ only in case and in a trailing blank, which is enough for the lists to
    // take them as one.
    const GradeSheet sheet = BuildSheet({"Fizyka", "Chemia"}, {{"Nowak Jan", " Naganne", {"5", "1"}},
                                                              {"nowak jan ", " Naganne", {"1", "n"}}});
    const ClassificationSummary s = ComputeClassificationSummary(sheet, optionsWith("3"));
    // The counts still see two students: two boys, two failing and two with the lowest behaviour.
    // Their averages are 6 / 2 = 3,00 and 1 / 2 = 0,50, which give 1,75; without the n the second
    // has 1,00 and the mean is 2.
    QCOMPARE(fieldTexts(s), fields({"0", "2", "0", "0", "2", "0", "1", "1", "1", "1,75", "2,", "0", "0", "0", "0", "0", "2"}));
    // The first holder of the name is listed with his own subject; the failing Fizyka of the
    // second is not added to it.
    QCOMPARE(bodyRows(s.StringGridUczniowieOcenaNiedostateczna), QStringList({" 1| Nowak Jan| Chemia", "||"}));
    // Repeats are looked for within each table, so the second student is listed here, where the
    // first has nothing to show.
    QCOMPARE(bodyRows(s.StringGridIloscUczniowNieklasyfikowanych), QStringList({" 1| nowak jan| Chemia", "||"}));
    // Subjects stand in the order of the sheet's columns. The first student fails Chemia and the
    // second Fizyka, yet Fizyka comes first.
    QCOMPARE(bodyRows(s.StringGridUzasadnienieOcenyNiedostatecznej), QStringList({" 1|Fizyka||", " 2|Chemia||", "|||"}));
    QCOMPARE(bodyRows(s.sbUczenZachowanieNaganne), QStringList({" 1|Nowak Jan|", "||"}));
    // The statistics table does not merge equal names: both students keep their rows and both
    // count for the mean.
    QCOMPARE(bodyRows(s.ClassStatisticsTable),
             QStringList({" 1| nowak jan| 0,50", " 2| Nowak Jan| 3,00", "|" + kMeanLabel + "| 1,75", "||"}));
    // Of two equal names the one higher in the table, the lower average, is found.
    QCOMPARE(FindStudentAverage(s.ClassStatisticsTable, "NOWAK JAN"), QStringLiteral("0,50"));
}

// The search ignores case, Polish letters included, and blanks around the name. It needs the whole
// name and returns an empty string when there is no match.
void TestSummary::findStudentAverage() {
    const ClassificationSummary s = ComputeClassificationSummary(LoadFixtureSheet("sheet_class_marks.txt"), optionsWith("3"));
    const CellTable& t = s.ClassStatisticsTable;
    QCOMPARE(FindStudentAverage(t, "Adamczyk Zofia"), QStringLiteral("5,75"));
    QCOMPARE(FindStudentAverage(t, "  HAĆ łucja "), QStringLiteral("2,50"));
    QCOMPARE(FindStudentAverage(t, "Iksiński Jerzy"), QStringLiteral("0,00"));
    QCOMPARE(FindStudentAverage(t, "Fijałkowski Kuba"), QString()); // only exemptions: no row
    QCOMPARE(FindStudentAverage(t, "Adamczyk"), QString());
    // The label of the mean row stands in the name column as well, but must not be found as if it
    // were a student.
    QCOMPARE(FindStudentAverage(t, "Średnia klasy:"), QString());
    // A blank name must not match the empty row that closes the table.
    QCOMPARE(FindStudentAverage(t, "   "), QString());
}

void TestSummary::fortyExemptionsAndLongName() {
    // 6 + 993 + 1 = 1000 characters, and the final a makes the student count as a girl.
    const QString longName = QStringLiteral("Nowak ") + QString(993, u'ż') + u'a';
    QCOMPARE(longName.size(), 1000);
    const QList<StudentRow> rows = {{"Zając Ola", " Wzorowe", QStringList(40, "-")},
                                    {"Lis Jan", "", QStringList(40, "6")},
                                    {longName, " Wzorowe", QStringList(39, "5") << "n"}};
    const ClassificationSummary s = ComputeClassificationSummary(BuildSheet(QStringList(40, "Fizyka"), rows), optionsWith("3"));
    // Long name: 195 / 40 = 4,875 → 4,88; means (600 + 488) / 2 = 5,44 and (600 + 500) / 2 = 5,5.
    QCOMPARE(fieldTexts(s), fields({"2", "1", "2", "1", "0", "0", "1", "2", "1", "5,44", "5,5", "2", "0", "0", "0", "0", "0"}));
    QCOMPARE(bodyRows(s.ClassStatisticsTable),
             QStringList({" 1| " + longName + "| 4,88", " 2| Lis Jan| 6,00", "|" + kMeanLabel + "| 5,44", "||"}));
    // All forty subjects share one name. The single n, in the last column, puts it here once.
    QCOMPARE(bodyRows(s.StringGridIloscUczniowNieklasyfikowanych), QStringList({" 1| " + longName + "| Fizyka", "||"}));
    // The behaviour list does not depend on grades: the first student has only exemptions and no
    // average, yet is listed.
    QCOMPARE(bodyRows(s.sbUczenZachowanieWzorowe), QStringList({" 1|Zając Ola|", " 2|" + longName + "|", "||"}));
    // The upper-case text holds 993 letters Ż, so the comparison has to fold more than the plain
    // Latin letters.
    QCOMPARE(FindStudentAverage(s.ClassStatisticsTable, UpperCase(longName)), QStringLiteral("4,88"));
}

// 2,000 students: counts keep every digit, the statistics table is in order
// of average and the rankings are its ends.
void TestSummary::largeClass() {
    // A fixed seed makes the same class every time, which the exact row count below relies on.
    QRandomGenerator rng(5);
    // Nine of these twelve marks enter an average; "-", "X" and the empty text do not.
    const QStringList marks = {"1", "2", "3", "4", "5", "6", "n", "-", "X", "", "N", "5+"};
    QList<StudentRow> rows;
    int girls = 0;
    for (int i = 0; i < 2000; ++i) {
        // Every third student is a girl, from number 0 on, which makes 667 of 2000. The first name
        // chosen below carries the letter that decides it.
        const bool girl = i % 3 == 0;
        girls += girl;
        QStringList grades;
        for (int c = 0; c < 40; ++c) grades << marks[int(rng.bounded(marks.size()))];
        rows.append({QStringLiteral("Uczeń %1 %2").arg(i).arg(girl ? QStringLiteral("Anna") : QStringLiteral("Jan")),
                     BehaviourWord(1 + i % 6), grades});
    }
    const ClassificationSummary s = ComputeClassificationSummary(BuildSheet(QStringList(40, "Fizyka"), rows), optionsWith("10"));
    QCOMPARE(s.MaskEditDataStanKlasyDziewczat2, QString::number(girls));
    QCOMPARE(s.MaskEditDataStanKlasyChlopcow2, QString::number(2000 - girls));
    // 2000 = 6 × 333 + 2, so the first two values of i % 6 occur 334 times and the others 333
    // times. BehaviourWord(1) is the lowest mark and gets 334, BehaviourWord(6) the highest and
    // gets 333.
    QCOMPARE(s.meZachowanieWzor, QStringLiteral("333"));
    QCOMPARE(s.meZachowanieNaganne, QStringLiteral("334"));
    QCOMPARE(s.MaskEditIloscUczniowKlasyfikowanych.toInt() + s.EditOS_Nieklasyfikowanych.toInt(), 2000);

    const CellTable& t = s.ClassStatisticsTable;
    // The header, one row for each student, then the mean row and the empty row.
    QCOMPARE(t.RowCount(), 1 + 2000 + 2); // every student has a counted cell with this seed
    // Starts below 0 so that an average of 0,00 in the first row passes.
    int previous = -1;
    for (int r = 1; r <= 2000; ++r) {
        QCOMPARE(t.cell(0, r), QStringLiteral(" %1").arg(r));
        const QString avg = t.trimmedCell(2, r);
        QCOMPARE(avg.size(), 4);
        // Turns the text into whole hundredths for the comparison: "4,17" gives 4 × 100 + 17 =
        // 417. The check on four characters just above makes sure the digits are where this
        // expects them.
        const int h = avg.left(1).toInt() * 100 + avg.mid(2).toInt();
        QVERIFY2(h >= previous, qPrintable(QStringLiteral("row %1").arg(r)));
        previous = h;
    }
    QCOMPARE(t.cell(1, 2001), kMeanLabel);
    for (int i = 1; i <= 10; ++i) {
        // The weakest are the table's first ten rows in the same order; the best are its last ten
        // read upwards, from row 2000 for i = 1 to row 1991 for i = 10.
        QCOMPARE(s.sgUczniowieNajslabsi.cell(1, i), t.cell(1, i));
        QCOMPARE(s.sgUczniowieNajlepsi.cell(1, i), t.cell(1, 2001 - i));
    }
    // The header, ten students and the closing empty row.
    QCOMPARE(s.sgUczniowieNajlepsi.RowCount(), 12);
}

// Fields and tables can also be reached by their names as text. Names that are unknown or not
// computed give an empty result or a null pointer, so callers have to check what they get.
void TestSummary::byName() {
    ClassificationSummary s = ComputeClassificationSummary(LoadFixtureSheet("sheet_example.txt"), optionsWith("3"));
    QCOMPARE(ClassificationSummary::FieldNames().size(), 17);
    QCOMPARE(s.field(u"meSredniaKlasyBezNKL"), QStringLiteral("4,5"));
    QCOMPARE(s.field(u"MaskEditIloscUczniowNiesklasyfikowanych"), QStringLiteral("1"));
    QCOMPARE(s.field(u"meSredniaFrekwencja"), QString()); // typed, not computed
    // The same nine tables that listTablesAreLaidOut_data() goes through; the statistics table has
    // a layout of its own and is reached by table() as well.
    QCOMPARE(ClassificationSummary::ListTableNames().size(), 9);
    // The addresses are compared, so table() must return the member itself and not a copy: what is
    // written through the pointer lands in the summary.
    QCOMPARE(s.table(u"sgUczniowieNajlepsi"), &s.sgUczniowieNajlepsi);
    QCOMPARE(s.table(u"ClassStatisticsTable"), &s.ClassStatisticsTable);
    QCOMPARE(s.table(u"StringGrid1"), nullptr);
    QVERIFY(ListTableColumns(u"StringGrid1").isEmpty());
}

// This main creates a QCoreApplication without a GUI, so the tests here must not use widgets.
QTEST_GUILESS_MAIN(TestSummary)
#include "test_summary.moc"
