// The sheet file: exact bytes, round trips and damaged input.
#include "common/codec.h"
#include "common/text.h"
#include "sheet/gradeentry.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetfile.h"

#include "referencetable.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {
CellTable freshSheet() {
    CellTable t;
    t.ClearCells();
    t.ResetTable(4, 25);
    t.EnsureSpareRow();
    return t;
}

CellTable loaded(const QByteArray& bytes) {
    CellTable t = freshSheet();
    LoadCellsFromText(t, DecodeWin1250(bytes));
    return t;
}

// What the main window does to a freshly loaded sheet before its first save.
void normaliseAsAtStartUp(CellTable& t) {
    t.RenumberRows();
    t.PadHeaders();
    NormaliseSheet(t, QStringLiteral("299"));
}

QByteArray sheetText(const QStringList& lines) { return EncodeWin1250(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")); }

// The class of three as started up, with Delete pressed on the name and then
// on the number of one student.
CellTable classOfThreeEmptying(int row) {
    CellTable t = loaded(fixture("sheet_class3.txt"));
    normaliseAsAtStartUp(t);
    t.setCurrent(1, row);
    DeleteCurrentCell(t);
    t.setCurrent(0, row);
    DeleteCurrentCell(t);
    return t;
}

// The fixed headers and the subject Język polski.
QStringList headersAndJP() {
    return {QStringLiteral("0,0#Nr"), QStringLiteral("1,0#Nazwisko i imię"), QStringLiteral("2,0#Zachowanie"),
            QStringLiteral("3,0#JP - Język polski")};
}

// The sheet file's bytes written the plain way, line by line: what
// SheetFileBytes must give.
QByteArray plainSheetBytes(const CellTable& table) {
    QByteArray out;
    for (int r = 0; r < table.RowCount(); ++r)
        for (int c = 0; c < table.ColCount(); ++c)
            out += QByteArray::number(c) + ',' + QByteArray::number(r) + '#' +
                   EncodeWin1250(TrimView(table.cellView(c, r))) + "\r\n";
    return out;
}

// A damaged or odd sheet file of random lines: the saved form with texts of
// any bytes, blanks around it, other heads, numbers too long, lines without
// "#", blank lines, and every kind of line end.
QByteArray randomSheetBytes(QRandomGenerator& rng, int lines, int longText) {
    static const QByteArray heads[] = {"", " ", "\t", "x", "12", ",5", "3,", " 4 , 7 ", "0,0", "99999999999,1",
                                       "1,99999999999", "-1,2", "+2,3", "2,-3", "1,2,3", "300,5", "5,5000"};
    static const QByteArray ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n", ""};
    QByteArray out;
    for (int i = 0; i < lines; ++i) {
        QByteArray text;
        const int size = rng.bounded(10) == 0 ? int(rng.bounded(longText + 1)) : int(rng.bounded(5));
        for (int k = 0; k < size; ++k) {
            const int kind = int(rng.bounded(4));
            text += kind == 0 ? char(rng.bounded(256)) : kind == 1 ? char(' ') : char('0' + rng.bounded(7));
        }
        QByteArray line;
        if (rng.bounded(5) == 0) {
            line = heads[rng.bounded(int(std::size(heads)))];
            if (rng.bounded(2)) line += '#';
        } else {
            line = QByteArray::number(rng.bounded(rng.bounded(8) == 0 ? 300 : 12)) + ',' +
                   QByteArray::number(rng.bounded(rng.bounded(8) == 0 ? 5000 : 30)) + '#';
        }
        if (rng.bounded(6) == 0) line.prepend(rng.bounded(2) ? " " : "\t\x01");
        out += line + text;
        if (rng.bounded(6) == 0) out += rng.bounded(2) ? " " : "\x05 ";
        out += ends[rng.bounded(rng.bounded(3) == 0 ? int(std::size(ends)) : 1)];
    }
    return out;
}

// A text of a saved cell as the generator below picks it: empty, one or two
// characters, a few words or a long run, of every byte but CR and LF (with
// blanks around it now and then, and controls inside).
QByteArray savedCellText(QRandomGenerator& rng) {
    auto anyByte = [&] {
        const int kind = int(rng.bounded(10));
        if (kind < 4) return char(rng.bounded(0x80, 0x100)); // every Windows-1250 letter and sign
        if (kind < 8) return char(rng.bounded(0x21, 0x7F));
        if (kind < 9) return ' ';
        static const char controls[] = {'\t', '\x01', '\x0B', '\x0C', '\0', '\x1F'};
        return controls[rng.bounded(int(sizeof controls))];
    };
    const int kind = int(rng.bounded(20));
    int size = kind < 4 ? 0 : kind < 12 ? int(rng.bounded(1, 3)) : kind < 18 ? int(rng.bounded(3, 17)) : int(rng.bounded(17, 300));
    QByteArray text;
    for (int i = 0; i < size; ++i) {
        char c = anyByte();
        while (c == ' ' || static_cast<unsigned char>(c) < 0x20) c = rng.bounded(4) ? char(rng.bounded(0x21, 0x100)) : c;
        text += rng.bounded(12) == 0 ? anyByte() : c;
    }
    if (rng.bounded(25) == 0) text.prepend(rng.bounded(2) ? " " : "\t");
    if (rng.bounded(25) == 0) text += rng.bounded(2) ? " " : "\x01";
    return text;
}

// A file in the form every save writes, row by row and each row's columns
// in turn, with `disorder` per cent of its lines otherwise: a cell left out,
// written again, out of order, in row 0, beyond the table's bounds, or its
// line ended by LF, CR or CR CR LF.
QByteArray savedFormBytes(QRandomGenerator& rng, int rows, int cols, int disorder) {
    QByteArray out;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            int col = c, row = r;
            QByteArray end = "\r\n";
            if (int(rng.bounded(100)) < disorder) {
                switch (rng.bounded(8)) {
                case 0: continue; // left out
                case 1: col = c > 0 ? c - 1 : c; break; // written again
                case 2: col = int(rng.bounded(cols + 2)); row = int(rng.bounded(rows + 2)); break;
                case 3: row = 0; break;
                case 4: col = CellTable::MaxCols - 1 + int(rng.bounded(3)); break;
                case 5: row = CellTable::MaxRows - 1 + int(rng.bounded(3)); break;
                case 6: end = rng.bounded(2) ? "\n" : "\r"; break;
                default: end = "\r\r\n"; break;
                }
            }
            out += QByteArray::number(col) + ',' + QByteArray::number(row) + '#' + savedCellText(rng) + end;
        }
    }
    return out;
}

// The cells of both tables alike as far as either stores them, and their counts.
bool sameTables(const CellTable& a, const CellTable& b, QByteArray& why) {
    if (a.ColCount() != b.ColCount() || a.RowCount() != b.RowCount()) {
        why = "counts differ";
        return false;
    }
    for (int r = 0; r < CellTable::MaxRows; ++r)
        for (int c = 0; c < CellTable::MaxCols; ++c) {
            if (a.cellView(c, r) == b.cellView(c, r) && a.cell(c, r).isNull() == b.cell(c, r).isNull()) continue;
            why = "cell " + QByteArray::number(c) + "," + QByteArray::number(r) + " differs";
            return false;
        }
    return true;
}

// The file (written at `path`) loaded into copies of `start` from its
// decoded text, its bytes and the file, with the same reports.
struct ThreeLoads {
    CellTable fromText, fromBytes, fromFile;
};
void loadThreeWays(const QByteArray& file, const QString& path, const CellTable& start, ThreeLoads& t) {
    t.fromText = start;
    const SheetTextReport expected = LoadCellsFromText(t.fromText, DecodeWin1250(file));
    t.fromBytes = start;
    const SheetTextReport bytes = LoadCellsFromBytes(t.fromBytes, file);
    t.fromFile = start;
    const LoadResult read = LoadCells(t.fromFile, path);
    QVERIFY(read.ok && !read.utf8);
    for (const SheetTextReport& r : {bytes, read.report}) {
        QCOMPARE(r.isSheet, expected.isSheet);
        QCOMPARE(r.lastCol, expected.lastCol);
        QCOMPARE(r.lastRow, expected.lastRow);
    }
}
} // namespace

class TestSheetFile : public QObject {
    Q_OBJECT
private slots:
    void emptySheetIsEightLines();
    void exampleRoundTripIsByteIdentical();
    void widthsAfterNormalising();
    void insertPushingGradesIntoTheSpareGetsANewSpare();
    void newSpareReachingStoredCellsGetsAnother_data();
    void newSpareReachingStoredCellsGetsAnother();
    void textsWithSeparatorsSurvive();
    void cellsOutsideCountsAreDropped();
    void emptiedMiddleStudentSurvivesRestart();
    void countsReachTheFurthestFilledCell_data();
    void countsReachTheFurthestFilledCell();
    void columnMajorOrderLoadsTheSameTable();
    void malformedLines_data();
    void malformedLines();
    void lineEndings();
    void emptyAndNulInput();
    void hugeDamagedFileStaysBounded();
    void sheetTextDetection_data();
    void sheetTextDetection();
    void reportHowFarTheTextGoes_data();
    void reportHowFarTheTextGoes();
    void fileLevelLoadAndSave();
    void bytesLoadAsTheirDecodedText_data();
    void bytesLoadAsTheirDecodedText();
    void loadIsOneStepOfHistory();
    void savedBytesAreThePlainLines_data();
    void savedBytesAreThePlainLines();
    void savedFormLoadsAsTheReference_data();
    void savedFormLoadsAsTheReference();
};

void TestSheetFile::emptySheetIsEightLines() {
    CellTable t = freshSheet();
    normaliseAsAtStartUp(t);
    QCOMPARE(t.ColCount(), 4);
    QCOMPARE(t.RowCount(), 2);
    QCOMPARE(SheetFileBytes(t), fixture("sheet_empty.txt"));
}

void TestSheetFile::exampleRoundTripIsByteIdentical() {
    const QByteArray original = fixture("sheet_example.txt");
    CellTable t = loaded(original);
    QCOMPARE(t.ColCount(), 6);
    QCOMPARE(t.RowCount(), 4);
    QCOMPARE(t.cell(3, 2), QStringLiteral("n"));
    QCOMPARE(FullSubjectName(t, 3), QStringLiteral("Język polski"));
    QCOMPARE(SheetFileBytes(t), original);
    normaliseAsAtStartUp(t);
    QCOMPARE(SheetFileBytes(t), original);
    // Loaded again into a fresh sheet: still the same bytes.
    QCOMPARE(SheetFileBytes(loaded(SheetFileBytes(t))), original);
}

void TestSheetFile::widthsAfterNormalising() {
    CellTable t = loaded(fixture("sheet_example.txt"));
    NormaliseSheet(t, QStringLiteral(" 350 "));
    QCOMPARE(t.columnWidth(0), 45);
    QCOMPARE(t.columnWidth(1), 350);
    QCOMPARE(t.columnWidth(2), 144);
    QCOMPARE(t.columnWidth(3), 85);
    QCOMPARE(t.columnWidth(4), 85);
    QCOMPARE(t.columnWidth(5), 5);
    NormaliseSheet(t, QStringLiteral("abc"));
    QCOMPARE(t.columnWidth(1), 0);
}

void TestSheetFile::insertPushingGradesIntoTheSpareGetsANewSpare() {
    // The third student loses name and number; a student inserted above
    // shifts that row, grades and all, into the spare row.
    CellTable t = classOfThreeEmptying(3);
    t.setCurrent(1, 2);
    QCOMPARE(AddStudentToSheet(t, EditInsert, QStringLiteral("Adamska Ola")), AddOutcome::Added);
    NormaliseSheet(t, QStringLiteral("299"));
    QCOMPARE(t.RowCount(), 6);
    QCOMPARE(t.cell(3, 4), QStringLiteral("3"));
    QVERIFY(IsGradeCell(t, 3, 4));
    CellTable back = loaded(SheetFileBytes(t));
    QCOMPARE(back.RowCount(), 6);
    QCOMPARE(back.ColCount(), 6);

    // A column without header, with a grade, shifted into the spare column.
    CellTable c = loaded(sheetText(headersAndJP() + QStringList{"4,0#", "5,0#", "1,1#Kowalski Piotr", "4,1#5"}));
    normaliseAsAtStartUp(c);
    QCOMPARE(c.ColCount(), 6);
    c.setCurrent(3, 1);
    QCOMPARE(AddSubjectToSheet(c, EditInsert, QStringLiteral("Fizyka")), AddOutcome::Added);
    NormaliseSheet(c, QStringLiteral("299"));
    QCOMPARE(c.ColCount(), 7);
    QCOMPARE(c.cell(5, 1), QStringLiteral("5"));
    QVERIFY(IsGradeCell(c, 5, 1));
    QCOMPARE(c.columnWidth(5), 85);
    QCOMPARE(c.columnWidth(6), 5);
    QCOMPARE(loaded(SheetFileBytes(c)).ColCount(), 7);
}

void TestSheetFile::newSpareReachingStoredCellsGetsAnother_data() {
    // Lines after the headers and Kowalski Piotr; column 4 has no line in
    // row 0, so the loaded sheet ends with it as the spare, holding a grade.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::newRow("a grade beyond the spare column") << QStringList{"4,1#5", "5,1#4"} << 7 << 3;
    QTest::newRow("and beyond the spare row") << QStringList{"4,1#5", "5,2#4"} << 7 << 4;
    QTest::newRow("a row of stored cells") << QStringList{"4,1#5", "5,1#4", "6,1#3", "7,1#2"} << 9 << 3;
}

void TestSheetFile::newSpareReachingStoredCellsGetsAnother() {
    QFETCH(QStringList, lines);
    QFETCH(int, cols);
    QFETCH(int, rows);
    CellTable t = loaded(sheetText(headersAndJP() + QStringList{"1,1#Kowalski Piotr"} + lines));
    normaliseAsAtStartUp(t);
    QCOMPARE(t.ColCount(), cols);
    QCOMPARE(t.RowCount(), rows);
    QVERIFY(t.isCellBlank(cols - 1, 0));
    for (int r = 1; r < rows; ++r) QVERIFY(t.isCellBlank(cols - 1, r));
    for (int c = 0; c < cols; ++c) QVERIFY(t.isCellBlank(c, rows - 1));
    // The program's file comes back as it was written.
    const QByteArray saved = SheetFileBytes(t);
    CellTable back = loaded(saved);
    QCOMPARE(back.ColCount(), cols);
    QCOMPARE(back.RowCount(), rows);
    normaliseAsAtStartUp(back);
    QCOMPARE(SheetFileBytes(back), saved);
}

void TestSheetFile::textsWithSeparatorsSurvive() {
    CellTable t = loaded(fixture("sheet_example.txt"));
    t.setCell(1, 1, QStringLiteral(" Nowak#Kowalska, Anna = Maria# "));
    t.setCell(3, 1, QStringLiteral(" 5"));
    const QByteArray bytes = SheetFileBytes(t);
    QVERIFY(bytes.contains("1,1#Nowak#Kowalska, Anna = Maria#\r\n"));
    QVERIFY(bytes.contains("3,1#5\r\n"));
    const CellTable back = loaded(bytes);
    QCOMPARE(back.cell(1, 1), QStringLiteral("Nowak#Kowalska, Anna = Maria#"));
    QCOMPARE(back.cell(3, 1), QStringLiteral("5"));
}

void TestSheetFile::cellsOutsideCountsAreDropped() {
    const QByteArray original = fixture("sheet_example.txt");
    CellTable t = loaded(original + "7,2#X\r\n");
    QCOMPARE(t.ColCount(), 6);
    QCOMPARE(t.cell(7, 2), QStringLiteral("X")); // stored, not shown
    QCOMPARE(SheetFileBytes(t), original);
}

void TestSheetFile::emptiedMiddleStudentSurvivesRestart() {
    CellTable t = classOfThreeEmptying(2);
    NormaliseSheet(t, QStringLiteral("299"));
    const QByteArray saved = SheetFileBytes(t);
    CellTable back = loaded(saved);
    QCOMPARE(back.ColCount(), 6);
    QCOMPARE(back.RowCount(), 5);
    QVERIFY(back.isCellBlank(0, 2));
    QVERIFY(back.isCellBlank(1, 2));
    QCOMPARE(back.cell(2, 2), QStringLiteral("Dobre"));
    QCOMPARE(back.cell(3, 2), QStringLiteral("n"));
    QCOMPARE(back.cell(1, 3), QStringLiteral("Zając Adam"));
    QCOMPARE(back.cell(4, 3), QStringLiteral("2"));
    // The next start-up numbers the third student 2 and changes nothing else.
    normaliseAsAtStartUp(back);
    QByteArray expected = saved;
    expected.replace("0,3#3\r\n", "0,3#2\r\n");
    QCOMPARE(SheetFileBytes(back), expected);
}

void TestSheetFile::countsReachTheFurthestFilledCell_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("probeCol");
    QTest::addColumn<int>("probeRow");
    QTest::addColumn<QString>("probe");
    const QStringList h = headersAndJP();
    QTest::newRow("first row without name") << sheetText(h + QStringList{"0,1#", "1,1#", "3,1#5", "0,2#1", "1,2#Nowak Ewa"})
                                            << 5 << 4 << 1 << 2 << QStringLiteral("Nowak Ewa");
    QTest::newRow("gap in the headers")
        << sheetText(h + QStringList{"4,0#", "5,0#FIZ - Fizyka", "6,0#", "1,1#Kowalski Piotr", "5,1#4"}) << 7 << 3 << 5
        << 1 << QStringLiteral("4");
    QTest::newRow("last row holds grades only") << sheetText(h + QStringList{"1,1#Kowalski Piotr", "2,2#Dobre", "3,2#5"})
                                                << 5 << 4 << 3 << 2 << QStringLiteral("5");
    QTest::newRow("listed column without header keeps its grades")
        << sheetText(h + QStringList{"4,0#", "5,0#", "1,1#Kowalski Piotr", "4,1#5", "5,1#"}) << 6 << 3 << 4 << 1
        << QStringLiteral("5");
    QTest::newRow("stray cells beyond the headers of five columns")
        << sheetText(h + QStringList{"4,0#", "1,1#Kowalski Piotr", "7,2#X", "7,40#X", "4,0#"}) << 5 << 3 << 1 << 1
        << QStringLiteral("Kowalski Piotr");
    QTest::newRow("empty rows at the end")
        << sheetText(h + QStringList{"4,0#", "1,1#Kowalski Piotr", "0,2#", "1,2#", "3,2#", "0,3#", "1,3#", "4,3#"}) << 5
        << 3 << 1 << 1 << QStringLiteral("Kowalski Piotr");
    QTest::newRow("column-major order") << sheetText(h.mid(0, 1) + QStringList{"0,1#1", "0,2#", "0,3#3"} + h.mid(1, 1) +
                                                     QStringList{"1,1#Kowalski Piotr", "1,2#", "1,3#Zając Adam"} + h.mid(2))
                                        << 5 << 5 << 1 << 3 << QStringLiteral("Zając Adam");
}

void TestSheetFile::countsReachTheFurthestFilledCell() {
    QFETCH(QByteArray, file);
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(int, probeCol);
    QFETCH(int, probeRow);
    QFETCH(QString, probe);
    const CellTable t = loaded(file);
    QCOMPARE(t.ColCount(), cols);
    QCOMPARE(t.RowCount(), rows);
    QCOMPARE(t.cell(probeCol, probeRow), probe);
    // Saved and loaded again: the same table.
    const QByteArray saved = SheetFileBytes(t);
    QVERIFY(!saved.contains("#X"));
    QCOMPARE(SheetFileBytes(loaded(saved)), saved);
}

void TestSheetFile::columnMajorOrderLoadsTheSameTable() {
    const QByteArray original = fixture("sheet_example.txt");
    const QStringList lines = SplitLines(DecodeWin1250(original));
    QStringList byColumn;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 4; ++r) byColumn << lines[r * 6 + c];
    const CellTable t = loaded(EncodeWin1250(byColumn.join(QStringLiteral("\r\n"))));
    QCOMPARE(SheetFileBytes(t), original);
}

void TestSheetFile::malformedLines_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::newRow("no hash: whole line in column 0") << QByteArray("just text, here") << 0 << 0
                                                     << QStringLiteral("just text, here");
    QTest::newRow("letters as numbers") << QByteArray("x,y#t") << 0 << 0 << QStringLiteral("t");
    QTest::newRow("no comma: row only") << QByteArray("2#t") << 0 << 2 << QStringLiteral("t");
    QTest::newRow("blanks around parts") << QByteArray("  2 , 1 #  t  ") << 2 << 1 << QStringLiteral("t");
    QTest::newRow("past 32 bits is 0") << QByteArray("2147483648,1#t") << 0 << 1 << QStringLiteral("t");
    QTest::newRow("twenty digits is 0") << QByteArray("1,99999999999999999999#t") << 1 << 0 << QStringLiteral("t");
    QTest::newRow("only the first hash splits") << QByteArray("1,1##a#b") << 1 << 1 << QStringLiteral("#a#b");
}

void TestSheetFile::malformedLines() {
    QFETCH(QByteArray, line);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, text);
    const CellTable t = loaded("1,1#Kowalski\r\n" + line + "\r\n");
    QCOMPARE(t.cell(col, row), text);
}

void TestSheetFile::lineEndings() {
    const CellTable crlf = loaded("0,0#Nr\r\n1,1#Ala\r\n3,0#MAT\r\n");
    const CellTable lf = loaded("0,0#Nr\n1,1#Ala\n3,0#MAT");
    const CellTable cr = loaded("0,0#Nr\r1,1#Ala\r3,0#MAT\r");
    QCOMPARE(SheetFileBytes(lf), SheetFileBytes(crlf));
    QCOMPARE(SheetFileBytes(cr), SheetFileBytes(crlf));
    QCOMPARE(crlf.cell(1, 1), QStringLiteral("Ala"));
    // Negative coordinates are skipped and grow nothing.
    const CellTable neg = loaded("-1,1#a\r\n1,-1#b\r\n-5#c\r\n");
    QCOMPARE(SheetFileBytes(neg), SheetFileBytes(freshSheet()));
}

void TestSheetFile::emptyAndNulInput() {
    QCOMPARE(SheetFileBytes(loaded(QByteArray())), SheetFileBytes(freshSheet()));
    static const char raw[] = "1,1#Ko\0wal\r\n\0\0\0\r\n3,0#\0\r\n";
    const QByteArray withNul(raw, sizeof raw - 1);
    const CellTable t = loaded(withNul);
    QCOMPARE(t.cell(1, 1), QString::fromLatin1("Ko\0wal", 6));
    QVERIFY(SheetFileBytes(t).contains(QByteArray("1,1#Ko\0wal\r\n", 12)));
}

void TestSheetFile::hugeDamagedFileStaysBounded() {
    // About 50 MB of lines that try to grow both counts without end, with far
    // coordinates between them.
    QByteArray data;
    data.reserve(52 * 1024 * 1024);
    int i = 1;
    while (data.size() < 50 * 1024 * 1024) {
        data += QByteArray::number(i) + ",0#h\r\n0," + QByteArray::number(i) + "#r\r\n" +
                QByteArray::number(2147483647 - i) + "," + QByteArray::number(i) + "#far\r\n";
        ++i;
    }
    const CellTable t = loaded(data);
    QVERIFY(t.ColCount() <= CellTable::MaxCols);
    QVERIFY(t.RowCount() <= CellTable::MaxRows);
    QCOMPARE(t.ColCount(), CellTable::MaxCols);
    QCOMPARE(t.cell(5, 0), QStringLiteral("h"));
    QCOMPARE(t.cell(0, 5), QStringLiteral("r"));
}

void TestSheetFile::sheetTextDetection_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isSheet");
    QTest::newRow("sheet") << QStringLiteral("0,0#Nr\r\n") << true;
    QTest::newRow("half the lines") << QStringLiteral("notes\r\n 12 , 3 #x\r\n") << true;
    QTest::newRow("one line in three") << QStringLiteral("notes\r\nmore notes\r\n1,5#x\r\n") << false;
    QTest::newRow("blank lines do not count") << QStringLiteral("\r\n  \r\n\t\r\nnotes\r\n1,1#A\r\n") << true;
    QTest::newRow("empty text after hash") << QStringLiteral("3,1#") << true;
    QTest::newRow("a letter") << QStringLiteral("Drogi Panie,\r\nzałączam oceny.\r\n") << false;
    QTest::newRow("no hash") << QStringLiteral("1,2\r\n") << false;
    QTest::newRow("no comma") << QStringLiteral("12#x\r\n") << false;
    QTest::newRow("signed") << QStringLiteral("-1,2#x\r\n") << false;
    QTest::newRow("nothing") << QString() << false;
    QTest::newRow("blanks") << QStringLiteral("  \r\n\t\r\n") << false;
    QTest::newRow("NUL and control characters") << QString::fromLatin1("\0\0\x01\x1b\r\n\x1f", 7) << false;
}

void TestSheetFile::sheetTextDetection() {
    QFETCH(QString, text);
    QFETCH(bool, isSheet);
    QCOMPARE(IsSheetText(text), isSheet);
    CellTable t = freshSheet();
    QCOMPARE(LoadCellsFromText(t, text).isSheet, isSheet);
}

void TestSheetFile::reportHowFarTheTextGoes_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("lastCol");
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    const QByteArray example = fixture("sheet_example.txt");
    QTest::newRow("example") << example << 4 << 2 << true << 6 << 4;
    QTest::newRow("as far as the table goes with its spares")
        << QByteArray("0,0#Nr\r\n254,0#X\r\n1,4094#A\r\n") << 254 << 4094 << true << 256 << 4096;
    QTest::newRow("a column too far") << QByteArray("0,0#Nr\r\n255,0#X\r\n") << 255 << 0 << false << 256 << 2;
    QTest::newRow("a row too far") << QByteArray("0,0#Nr\r\n1,4095#A\r\n") << 0 << 4095 << false << 4 << 4096;
    QTest::newRow("far stray cells") << example + "9000,5#x\r\n7,9000#x\r\n9000,9000#x\r\n" << 4 << 2 << true << 6 << 4;
    QTest::newRow("far header and cells under it") << example + "300,0#FIZ\r\n301,7000#5\r\n302,8000#5\r\n" << 300
                                                   << 7000 << false << 256 << 4096;
    QTest::newRow("largest row number") << QByteArray("1,2147483647#A\r\n") << -1 << 2147483647 << false << 4 << 4096;
    QTest::newRow("emptied by a later line") << QByteArray("3,0#JP\r\n1,1#A\r\n3,0#\r\n1,1#\r\n") << -1 << -1 << true
                                             << 4 << 2;
    // Longer than the pieces a file is read in, lines of every length and ending.
    QByteArray big;
    for (int c = 0; c <= 5; ++c) big += QByteArray::number(c) + ",0#Przedmiot " + QByteArray::number(c) + "\r\n";
    for (int r = 1; r <= 1500; ++r)
        for (int c = 0; c <= 5; ++c) {
            big += QByteArray::number(c) + ',' + QByteArray::number(r) + '#' +
                   cp1250("ł").repeated(1 + (r * 7 + c * 13) % 300);
            big += (r + c) % 5 == 0 ? "\n" : (r + c) % 7 == 0 ? "\r" : "\r\n";
        }
    QTest::newRow("longer than a read piece") << big << 5 << 1500 << true << 7 << 1502;
}

void TestSheetFile::reportHowFarTheTextGoes() {
    QFETCH(QByteArray, file);
    QFETCH(int, lastCol);
    QFETCH(int, lastRow);
    QFETCH(bool, fits);
    QFETCH(int, cols);
    QFETCH(int, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.txt"));
    writeFile(path, file);
    // The text, the bytes and the file give the same report and the same cells.
    QByteArray first;
    for (const char* way : {"text", "bytes", "file"}) {
        CellTable t = freshSheet();
        SheetTextReport r;
        if (qstrcmp(way, "text") == 0) {
            r = LoadCellsFromText(t, DecodeWin1250(file));
        } else if (qstrcmp(way, "bytes") == 0) {
            r = LoadCellsFromBytes(t, file);
        } else {
            const LoadResult loadedFile = LoadCells(t, path);
            QVERIFY(loadedFile.exists && loadedFile.ok);
            r = loadedFile.report;
        }
        const QByteArray context = QByteArray("loaded from the ") + way;
        QVERIFY2(r.isSheet, context);
        QCOMPARE(r.lastCol, lastCol);
        QCOMPARE(r.lastRow, lastRow);
        QCOMPARE(r.fits(), fits);
        QCOMPARE(t.ColCount(), cols);
        QCOMPARE(t.RowCount(), rows);
        const QByteArray saved = SheetFileBytes(t);
        if (first.isNull()) first = saved;
        QVERIFY2(saved == first, context);
    }
}

void TestSheetFile::fileLevelLoadAndSave() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Klasa7B.txt"));
    CellTable t = freshSheet();
    LoadResult r = LoadCells(t, path);
    QVERIFY(!r.exists);
    QVERIFY(r.ok);
    QVERIFY(SaveCells(loaded(fixture("sheet_example.txt")), QStringLiteral("  ") + path + QStringLiteral(" ")).ok);
    QFile f(path); // the path as chosen, letter case kept
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), fixture("sheet_example.txt"));
    QVERIFY(f.permissions() & QFileDevice::WriteOwner);
    CellTable back = freshSheet();
    r = LoadCells(back, path);
    QVERIFY(r.exists && r.ok);
    QCOMPARE(SheetFileBytes(back), fixture("sheet_example.txt"));
    QVERIFY(SaveCells(back, QStringLiteral("   ")).ok); // no path: nothing written
    CellTable fromFolder = freshSheet();
    r = LoadCells(fromFolder, dir.path());
    QVERIFY(r.exists);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
}


void TestSheetFile::bytesLoadAsTheirDecodedText_data() {
    QTest::addColumn<QByteArray>("file");
    QRandomGenerator rng(20261226);
    for (int i = 0; i < 40; ++i)
        QTest::addRow("random %d", i) << randomSheetBytes(rng, int(rng.bounded(1, 400)), 40);
    // About as many other lines as lines of the sheet's form: a sheet or not.
    for (int i = 0; i < 6; ++i) {
        const int lines = int(rng.bounded(1, 40));
        QByteArray file = randomSheetBytes(rng, lines, 10);
        for (int k = lines - 3 + int(rng.bounded(6)); k > 0; --k) file += rng.bounded(2) ? "uwagi 1,2\r\n" : " 3 , 4 x#\n";
        QTest::addRow("other lines %d", i) << file;
    }
    // Longer than one piece of the file's reading: lines split between pieces.
    for (int i = 0; i < 3; ++i) QTest::addRow("long %d", i) << randomSheetBytes(rng, 1200, 600);
    // Every byte as a one- and a two-character cell text, and after a blank.
    QByteArray every;
    for (int b = 0; b < 256; ++b) {
        if (b == '\r' || b == '\n') continue;
        every += "3," + QByteArray::number(b + 1) + '#' + char(b) + "\r\n";
        every += "4," + QByteArray::number(b + 1) + '#' + char(b) + char(255 - b) + "\r\n";
        every += "5," + QByteArray::number(b + 1) + "# " + char(b) + "\r\n";
    }
    QTest::newRow("every byte") << every;
    // A CR LF split where the file's reading takes its next piece, and a lone CR there.
    for (const char* end : {"\r\n", "\r"}) {
        QByteArray split = "0,0#Nr\r\n";
        const QByteArray filler(64 * 1024 - split.size() - 4 - 2 - 1, 'a');
        split += "1,1#" + filler + "\xB9\xEA" + end + "1,2#b\r\n"; // the CR the piece's last byte
        QTest::addRow("split at %s", end[1] ? "CR LF" : "CR") << split;
    }
    // A line of the save's form cut by the next piece at each of its bytes.
    const QByteArray cut = "12,345#  \xB9" "b c \t\r\n";
    for (int at = 0; at <= cut.size(); ++at) {
        QByteArray file = "0,0#Nr\r\n";
        file += "1,1#" + QByteArray(64 * 1024 - file.size() - 4 - 2 - at, 'a') + "\r\n";
        file += cut + "3,4#d\r\n";
        QTest::addRow("piece cut at byte %d", at) << file;
    }
}

// The cells a load changes are one step of the table's history, as the same
// cells set one by one make it.
void TestSheetFile::loadIsOneStepOfHistory() {
    QRandomGenerator rng(26122026);
    for (int round = 0; round < 20; ++round) {
        const QByteArray file = randomSheetBytes(rng, int(rng.bounded(1, 200)), 20);
        CellTable loadedTable = freshSheet();
        loadedTable.setCell(1, 1, QStringLiteral("Kowalski Jan"));
        loadedTable.setCell(3, 2, QStringLiteral("5"));
        CellTable byHand = loadedTable;
        std::vector<CellTable::Change> none;
        QVERIFY(loadedTable.changesSince(loadedTable.history(), loadedTable.revision(), none));
        QVERIFY(byHand.changesSince(byHand.history(), byHand.revision(), none));
        const quint64 before = loadedTable.revision();
        LoadCellsFromBytes(loadedTable, file);
        // The reference: every cell of the decoded text set in turn.
        ForEachLine(DecodeWin1250(file), [&](QStringView raw) {
            const QStringView line = TrimView(raw);
            if (line.isEmpty()) return;
            const SheetLine cell = SplitSheetLine(line, [](QStringView part) { return ToIntDef(TrimView(part), 0); });
            if (cell.col < CellTable::MaxCols && cell.row < CellTable::MaxRows)
                byHand.setCell(cell.col, cell.row, cell.text.toString());
        });
        std::vector<CellTable::Change> got, want;
        QVERIFY(loadedTable.changesSince(loadedTable.history(), before, got));
        QVERIFY(byHand.changesSince(byHand.history(), before, want));
        QCOMPARE(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            const CellTable::Change& a = got[i];
            const CellTable::Change& b = want[i];
            if (a.kind != b.kind || a.col != b.col || a.row != b.row || a.lastRow != b.lastRow ||
                a.lastCol != b.lastCol || a.revision != b.revision)
                QFAIL(qPrintable(QStringLiteral("round %1: step %2 differs").arg(round).arg(i)));
        }
    }
}

// The bytes and the file load the same table and report as the decoded text.
void TestSheetFile::bytesLoadAsTheirDecodedText() {
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.txt"));
    writeFile(path, file);
    ThreeLoads t;
    loadThreeWays(file, path, freshSheet(), t);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(IsSheetBytes(file), IsSheetText(DecodeWin1250(file)));
    QByteArray why;
    QVERIFY2(sameTables(t.fromBytes, t.fromText, why), why);
    QVERIFY2(sameTables(t.fromFile, t.fromText, why), why);
}

// Random tables (texts with blanks around them, characters Windows-1250
// lacks, empty and unwritten cells) give the plain lines' bytes.
void TestSheetFile::savedBytesAreThePlainLines_data() {
    QTest::addColumn<int>("longestText");
    QTest::newRow("grades and marks") << 5;
    // Rows whose texts outgrow the room first guessed for the whole file.
    QTest::newRow("long texts") << 700;
}

void TestSheetFile::savedBytesAreThePlainLines() {
    QFETCH(int, longestText);
    QRandomGenerator rng(1250);
    const QString chars = QStringLiteral("ab5+- \tąŁżŹ€жß\u00A0#,0");
    for (int i = 0; i < 60; ++i) {
        CellTable t = freshSheet();
        t.setColCount(int(rng.bounded(1, 40)));
        t.setRowCount(int(rng.bounded(1, i == 0 ? 3000 : 60)));
        const int cells = int(rng.bounded(t.ColCount() * t.RowCount() + 1));
        for (int k = 0; k < cells; ++k) {
            QString text;
            for (int n = int(rng.bounded(longestText + 1)); n > 0; --n) text += chars[rng.bounded(int(chars.size()))];
            t.setCell(int(rng.bounded(t.ColCount())), int(rng.bounded(t.RowCount())), text);
        }
        QCOMPARE(SheetFileBytes(t), plainSheetBytes(t));
    }
}

// Files in the save's form, and the same damaged, into an empty table and
// into one holding cells already: the bytes and the file load what the
// reference table holds with every line's cell set in turn, in one step of
// its history, and report as the decoded text does.
void TestSheetFile::savedFormLoadsAsTheReference_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<quint32>("prefill"); // the seed of the cells there before the load; 0 for none
    QRandomGenerator rng(1250250);
    for (quint32 i = 0; i < 24; ++i) {
        const int disorder = i < 8 ? 0 : i < 16 ? 4 : 30;
        const int rows = int(rng.bounded(1, 60)), cols = int(rng.bounded(1, 40));
        QTest::addRow("rows %d, cols %d, disorder %d%%, %s", rows, cols, disorder, i % 2 ? "into cells" : "empty")
            << savedFormBytes(rng, rows, cols, disorder) << (i % 2 ? i : 0u);
    }
    // Longer than the file's pieces: rows cut between them anywhere, and a line longer than a piece.
    for (quint32 i = 0; i < 2; ++i) {
        QByteArray file = savedFormBytes(rng, 1500, 20, int(i));
        file.insert(file.indexOf("\r\n3,700#") + 2, "2,700#" + QByteArray(70000, '\xB9') + "\r\n");
        QTest::addRow("long %u", i) << file << (i ? 7u : 0u);
    }
    // Every byte from 0x80 on as a cell of one and two bytes, and inside a longer text.
    QByteArray every;
    for (int b = 0x80; b < 0x100; ++b) {
        const QByteArray row = QByteArray::number(b - 0x7F);
        every += "0," + row + "#" + char(b) + "\r\n";
        every += "1," + row + "#" + char(b) + char(0x17F - b) + "\r\n";
        every += "2," + row + "#abcdef" + char(b) + "ghijk" + char(b) + "\r\n";
    }
    QTest::newRow("every byte from 0x80") << every << 0u;
    // A row of the save's form cut by the next piece at each of its bytes.
    const QByteArray row = "0,1#7\r\n1,1#\xAF\xF3\xB3w ab\r\n2,1#5\r\n3,1#\r\n4,1#n\r\n";
    for (int at = 0; at <= row.size(); ++at) {
        QByteArray file = "0,0#Nr\r\n";
        file += "1,0#" + QByteArray(64 * 1024 - file.size() - 4 - 2 - at, 'a') + "\r\n";
        file += row + "0,2#8\r\n";
        QTest::addRow("row cut at byte %d", at) << file << 0u;
    }
}

void TestSheetFile::savedFormLoadsAsTheReference() {
    QFETCH(QByteArray, file);
    QFETCH(quint32, prefill);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.txt"));
    writeFile(path, file);

    CellTable start = freshSheet();
    ReferenceTable ref;
    ref.ClearCells();
    ref.ResetTable(4, 25);
    ref.EnsureSpareRow();
    if (prefill) {
        QRandomGenerator rng(prefill);
        for (int i = 0; i < 200; ++i) {
            const int c = int(rng.bounded(45)), r = int(rng.bounded(70));
            const QString text = rng.bounded(5) ? QStringLiteral("ą%1").arg(i) : QString();
            start.setCell(c, r, text);
            ref.setCell(c, r, text);
        }
    }
    QCOMPARE(start.revision(), ref.revision());
    std::vector<ReferenceTable::Change> none;
    QVERIFY(ref.changesSince(ref.history(), ref.revision(), none)); // the load starts a step of its own
    const quint64 before = ref.revision();
    ForEachLine(DecodeWin1250(file), [&](QStringView raw) {
        const QStringView line = TrimView(raw);
        if (line.isEmpty()) return;
        const SheetLine cell = SplitSheetLine(line, [](QStringView part) { return ToIntDef(TrimView(part), 0); });
        ref.setCell(cell.col, cell.row, cell.text.toString());
    });
    std::vector<ReferenceTable::Change> want;
    QVERIFY(ref.changesSince(ref.history(), before, want)); // the load's steps are all kept

    ThreeLoads t;
    loadThreeWays(file, path, start, t);
    if (QTest::currentTestFailed()) return;
    const CellTable& fromText = t.fromText;
    for (int r = 0; r < CellTable::MaxRows; ++r)
        for (int c = 0; c < CellTable::MaxCols; ++c)
            if (fromText.cellView(c, r) != ref.cellView(c, r))
                QFAIL(qPrintable(QStringLiteral("cell %1,%2: \"%3\", expected \"%4\"")
                                     .arg(c)
                                     .arg(r)
                                     .arg(fromText.cellView(c, r).toString(), ref.cellView(c, r).toString())));
    for (const CellTable* loaded : {&t.fromText, &t.fromBytes, &t.fromFile}) {
        QByteArray why;
        QVERIFY2(sameTables(*loaded, fromText, why), why);
        if (loaded == &t.fromFile) continue; // the file is read into a copy put in place: a history of its own
        compareSteps(*loaded, ref, before);
        if (QTest::currentTestFailed()) return;
    }
}

QTEST_APPLESS_MAIN(TestSheetFile)
#include "test_sheetfile.moc"
