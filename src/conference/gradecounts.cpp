/*
 * Turns a grade sheet into two tables of counts, one by subject and one by student, as text cells
 * ready to show. Preparation sizes a table, copies its headers or names and sets its widths.
 * Counting relies on that result, because it skips a subject whose copied header is blank and a
 * student whose copied name is blank. Both counts take the same path from cell text to code to
 * slot, so the two tables agree on what counts as a grade.
 */
#include "conference/gradecounts.h"

#include "common/text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int Counted = 7;
constexpr int CountRowHeight = 25;
constexpr int CountWidth = 85;
constexpr int FillerWidth = 5;
constexpr int StudentCountColumns = 9;
constexpr int FirstCountCol = 2;

using Tally = std::array<int, Counted>;

// Place of a code among "6", "5", "4", "3", "2", "1", "n"; -1 when not counted.
int CountedIndex(QChar code) {
    // Gives a slot in display order, not a value: '4' gives '6' - '4' = 2, the slot labelled "
    // Dobrych", and 'n' gives 6. The row labels and column headers below must keep this order.
    const char16_t c = code.unicode();
    if (c >= '1' && c <= '6') return '6' - c;
    return c == 'n' ? Counted - 1 : -1;
}

void tallyCell(Tally& tally, QStringView cell) {
    const int i = CountedIndex(GradeCode(cell));
    if (i >= 0) ++tally[size_t(i)];
}

QString blankFirst(const QString& text) { return QLatin1Char(' ') + text; }
QString countText(int n) {
    // The small counts every table is full of, made once.
    static const std::array<QString, 256> small = [] {
        std::array<QString, 256> a;
        for (int i = 0; i < int(a.size()); ++i) a[size_t(i)] = blankFirst(QString::number(i));
        return a;
    }();
    // A count of 3 returns the cached " 3"; 256 and above, or a negative number, is formatted at
    // the call.
    return n >= 0 && n < int(small.size()) ? small[size_t(n)] : blankFirst(QString::number(n));
}

const std::array<QString, Counted>& SubjectRowLabels() {
    static const std::array<QString, Counted> labels = {
        QStringLiteral(" Celujących"),    QStringLiteral(" Bardzo dobrych"),   QStringLiteral(" Dobrych"),
        QStringLiteral(" Dostatecznych"), QStringLiteral(" Dopuszczających"), QStringLiteral(" Niedostatecznych"),
        QStringLiteral(" Nieklasyfikowanych")};
    return labels;
}

const std::array<QString, StudentCountColumns>& StudentHeaders() {
    static const std::array<QString, StudentCountColumns> headers = {
        QStringLiteral(" LP"),  QStringLiteral(" Nazwisko i imię"), QStringLiteral(" Cel"),
        QStringLiteral(" bdb"), QStringLiteral(" db"),              QStringLiteral(" dost"),
        QStringLiteral(" dop"), QStringLiteral(" ndst"),            QStringLiteral(" nkl")};
    return headers;
}

void PrepareSubjectCountTable(CellTable& t, const GradeSheet& sheet) {
    t.ResetTable(3, CountRowHeight);
    // The first three sheet columns shrink to one label column. A sheet of 10 columns gives a
    // table of 8, whose columns 1 to 7 take their headers from sheet columns 3 to 9.
    t.setColCount(sheet.ColCount() - 2);
    t.setRowCount(1 + Counted);
    t.setFixedCols(1);
    for (int c = 1; c < t.ColCount(); ++c) t.setCell(c, 0, blankFirst(sheet.trimmedCell(c + 2, 0)));
    t.setCell(0, 0, QStringLiteral(" Nazwy ocen"));
    for (int i = 0; i < Counted; ++i) t.setCell(0, i + 1, SubjectRowLabels()[size_t(i)]);
    // The general width comes before the single ones, which replace it for the label column and
    // the last column.
    t.SetColumnWidths(CountWidth, -1);
    t.setColumnWidth(0, sheet.columnWidth(SheetLayout::NumberCol) + sheet.columnWidth(SheetLayout::NameCol));
    t.setColumnWidth(t.ColCount() - 1, FillerWidth);
    t.setCurrent(t.fixedCols(), t.fixedRows());
}

void PrepareStudentCountTable(CellTable& t, const GradeSheet& sheet) {
    t.ResetTable(3, CountRowHeight);
    t.setColCount(StudentCountColumns);
    t.setRowCount(sheet.RowCount());
    for (int r = 1; r < sheet.RowCount(); ++r) {
        t.setCell(0, r, blankFirst(sheet.trimmedCell(SheetLayout::NumberCol, r)));
        t.setCell(1, r, blankFirst(sheet.trimmedCell(SheetLayout::NameCol, r)));
    }
    for (int c = 0; c < StudentCountColumns; ++c) t.setCell(c, 0, StudentHeaders()[size_t(c)]);
    t.EnsureSpareRow();
    t.SetColumnWidths(CountWidth, -1);
    t.setColumnWidth(0, sheet.columnWidth(SheetLayout::NumberCol));
    t.setColumnWidth(1, sheet.columnWidth(SheetLayout::NameCol));
    t.setCurrent(t.fixedCols(), t.fixedRows());
}

// Counts of every subject column, one pass over the sheet row by row.
void CountSubjectGrades(CellTable& t, const GradeSheet& sheet) {
    const int first = SheetLayout::FirstSubjectCol;
    // A sheet too narrow to hold subjects gives 0; a negative difference would turn into a huge
    // vector size in the cast.
    const int subjects = std::max(0, sheet.ColCount() - first);
    std::vector<Tally> tallies(size_t(subjects), Tally{});
    for (int r = 1; r < sheet.RowCount(); ++r)
        for (int s = 0; s < subjects; ++s) tallyCell(tallies[size_t(s)], sheet.cellView(first + s, r));
    for (int s = 0; s < subjects; ++s) {
        const int a = s + 1; // table column of sheet column first + s
        // Preparation puts a blank before the copied header, so an unnamed column holds " " and
        // its tally is dropped here.
        if (a >= t.ColCount() || t.isCellBlank(a, 0)) continue;
        for (int i = 0; i < Counted; ++i) t.setCell(a, i + 1, countText(tallies[size_t(s)][size_t(i)]));
    }
}

void CountStudentGrades(CellTable& t, const GradeSheet& sheet) {
    for (int r = 1; r < sheet.RowCount(); ++r) {
        if (t.isCellBlank(1, r)) continue;
        Tally tally{};
        for (int c = SheetLayout::FirstSubjectCol; c < sheet.ColCount(); ++c) tallyCell(tally, sheet.cellView(c, r));
        for (int i = 0; i < Counted; ++i) t.setCell(FirstCountCol + i, r, countText(tally[size_t(i)]));
    }
    // Emptied after the loop, so a number or name that preparation copied into this row does not
    // stay.
    const int last = t.RowCount() - 1;
    for (int c = 0; c < t.ColCount(); ++c) t.setCell(c, last, QString());
}

} // namespace

QChar GradeCode(QStringView cell) {
    const QStringView t = TrimView(cell);
    // Only the first character matters: "4-" and "4" share a code. A null QChar has code 0, which
    // neither mapping counts.
    return t.isEmpty() ? QChar() : LowerChar(t[0]);
}

int GradeValue(QChar code) {
    const char16_t c = code.unicode();
    // The value, not the slot: '4' gives 4 here but 2 in CountedIndex.
    if (c >= '1' && c <= '6') return c - '0';
    return c == 'n' ? 0 : -1;
}

GradeCounts ComputeGradeCounts(const GradeSheet& sheet) {
    GradeCounts g;
    PrepareStudentCountTable(g.StringGridLiczbaOcen2, sheet);
    PrepareSubjectCountTable(g.StringGridLiczbaOcen1, sheet);
    // Must follow the preparation, which sets the current column that the name is looked up for.
    g.LabelLiczbaOcen1 = SelectedSubjectName(g.StringGridLiczbaOcen1);
    CountSubjectGrades(g.StringGridLiczbaOcen1, sheet);
    CountStudentGrades(g.StringGridLiczbaOcen2, sheet);
    return g;
}

QString SelectedSubjectName(const CellTable& subjectCounts) { return FullSubjectName(subjectCounts, subjectCounts.Col()); }
