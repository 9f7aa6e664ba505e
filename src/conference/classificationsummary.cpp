/*
 * Computes the classification summary of a class from its grade sheet: head counts, grade and
 * behaviour counts, lists of students and subjects, averages and a ranking.
 * ComputeClassificationSummary drives the work. It prepares the empty list tables, fills them
 * through the List functions, builds the statistics table and takes the ranking from that table,
 * so the statistics must be complete first. Rows are added through appendRow, which relies on a
 * spare last row in the table. Two static tables tie control names to members for access by name.
 */
#include "conference/classificationsummary.h"

#include "common/text.h"
#include "conference/gradecounts.h"

#include <QSet>
#include <array>
#include <utility>

namespace {

constexpr int ListRowHeight = 26;
constexpr int NumberWidth = 35;
constexpr int StatisticsRowHeight = 25;
constexpr int StatisticsNumberWidth = 45;
constexpr int StatisticsAverageWidth = 77;

// Cells written with this leading blank must be trimmed before comparing, as namesInTable and
// FindStudentAverage do.
QString blankFirst(const QString& text) { return QLatin1Char(' ') + text; }

// Body rows with a name: the students, in sheet order.
template <typename F>
void forEachStudent(const GradeSheet& sheet, F&& f) {
    // Row 0 holds the headings. The name passed on is a trimmed view into the sheet, so a callback
    // that keeps it has to make a copy.
    for (int r = 1; r < sheet.RowCount(); ++r) {
        const QStringView name = TrimView(sheet.cellView(SheetLayout::NameCol, r));
        if (!name.isEmpty()) f(r, name);
    }
}

// The lower-cased trimmed names already in column 1 of a list table.
QSet<QString> namesInTable(const CellTable& table) {
    // Taken once before a list is filled, so rows already in the table also count as duplicates.
    QSet<QString> names;
    for (int r = 1; r < table.RowCount(); ++r) {
        const QString n = table.trimmedCell(1, r);
        if (!n.isEmpty()) names.insert(LowerCase(n));
    }
    return names;
}

// Writes the cells into the table's last row, then keeps a spare row.
void appendRow(CellTable& table, std::initializer_list<std::pair<int, QString>> cells) {
    // The last row is overwritten, so it must be the spare one; EnsureSpareRow then provides the
    // next. Columns not named in cells are left as they are.
    const int last = table.RowCount() - 1;
    for (const auto& [col, text] : cells) table.setCell(col, last, text);
    table.EnsureSpareRow();
}

// Average in hundredths, halves rounded up, in integers only: total 37 over 8 grades is 4.625, and
// (7400 + 8) / 16 gives 463. count must be above zero, since it is the divisor.
int StudentAverageHundredths(int total, int count) { return (200 * total + count) / (2 * count); }

// The remainder is padded to two digits, so 405 becomes "4,05" and not "4,5". h is expected to be
// non-negative.
QString HundredthsText(qint64 h) {
    return QString::number(h / 100) + QLatin1Char(',') + QString::number(h % 100).rightJustified(2, QLatin1Char('0'));
}

QString countText(qint64 n) { return QString::number(n); }

struct FieldEntry {
    const char* name;
    QString ClassificationSummary::*member;
};

// The order here is the order of FieldNames. The array size must equal the number of entries: a
// larger one would leave entries with a null name and a null member pointer.
const std::array<FieldEntry, 17>& Fields() {
    using S = ClassificationSummary;
    static const std::array<FieldEntry, 17> fields = {{
        {"MaskEditDataStanKlasyDziewczat2", &S::MaskEditDataStanKlasyDziewczat2},
        {"MaskEditDataStanKlasyChlopcow2", &S::MaskEditDataStanKlasyChlopcow2},
        {"EditOS_bez_ocen_ndst", &S::EditOS_bez_ocen_ndst},
        {"EditOS_Zwolnionych", &S::EditOS_Zwolnionych},
        {"EditOS_z1i2ocen_ndst", &S::EditOS_z1i2ocen_ndst},
        {"EditOS_z_3_i_wiecej_ocen_ndst", &S::EditOS_z_3_i_wiecej_ocen_ndst},
        {"EditOS_Nieklasyfikowanych", &S::EditOS_Nieklasyfikowanych},
        {"MaskEditIloscUczniowKlasyfikowanych", &S::MaskEditIloscUczniowKlasyfikowanych},
        {"MaskEditIloscUczniowNiesklasyfikowanych", &S::MaskEditIloscUczniowNiesklasyfikowanych},
        {"meSredniaKlasy", &S::meSredniaKlasy},
        {"meSredniaKlasyBezNKL", &S::meSredniaKlasyBezNKL},
        {"meZachowanieWzor", &S::meZachowanieWzor},
        {"meZachowanieBDB", &S::meZachowanieBDB},
        {"meZachowanieDB", &S::meZachowanieDB},
        {"meZachowaniePoprawne", &S::meZachowaniePoprawne},
        {"meZachowanieNieodpow", &S::meZachowanieNieodpow},
        {"meZachowanieNaganne", &S::meZachowanieNaganne},
    }};
    return fields;
}

struct TableEntry {
    const char* name;
    CellTable ClassificationSummary::*member;
};

const std::array<TableEntry, 10>& Tables() {
    using S = ClassificationSummary;
    static const std::array<TableEntry, 10> tables = {{
        {"StringGridKtoPrzerwalNaukePowod", &S::StringGridKtoPrzerwalNaukePowod},
        {"StringGridIloscUczniowNieklasyfikowanych", &S::StringGridIloscUczniowNieklasyfikowanych},
        {"StringGridUczniowieOcenaNiedostateczna", &S::StringGridUczniowieOcenaNiedostateczna},
        {"StringGridUzasadnienieOcenyNiedostatecznej", &S::StringGridUzasadnienieOcenyNiedostatecznej},
        {"sgUczniowieNajlepsi", &S::sgUczniowieNajlepsi},
        {"sgUczniowieNajslabsi", &S::sgUczniowieNajslabsi},
        {"sbUczenZachowanieWzorowe", &S::sbUczenZachowanieWzorowe},
        {"sbUczenZachowanieNieodpowiednie", &S::sbUczenZachowanieNieodpowiednie},
        {"sbUczenZachowanieNaganne", &S::sbUczenZachowanieNaganne},
        {"ClassStatisticsTable", &S::ClassStatisticsTable}, // not a list table
    }};
    return tables;
}

// The statistics table must stay last in Tables(): loops over the list tables stop at this count,
// while table() searches the whole array and finds it by name. A new list table goes before it and
// raises this number.
constexpr int ListTables = 9;

// Behaviour words with their count fields, exemplary first.
const std::array<std::pair<int, QString ClassificationSummary::*>, 6>& BehaviourFields() {
    using S = ClassificationSummary;
    // The numbers are those BehaviourWord takes, and they also index the tally in
    // ComputeClassificationSummary.
    static const std::array<std::pair<int, QString S::*>, 6> fields = {{
        {6, &S::meZachowanieWzor},
        {5, &S::meZachowanieBDB},
        {4, &S::meZachowanieDB},
        {3, &S::meZachowaniePoprawne},
        {2, &S::meZachowanieNieodpow},
        {1, &S::meZachowanieNaganne},
    }};
    return fields;
}

} // namespace

const QStringList& ClassificationSummary::FieldNames() {
    static const QStringList names = [] {
        QStringList n;
        for (const FieldEntry& f : Fields()) n << QLatin1String(f.name);
        return n;
    }();
    return names;
}

// An unknown name gives a null string, whereas a known field that holds nothing yet gives its own
// value.
QString ClassificationSummary::field(QStringView controlName) const {
    for (const FieldEntry& f : Fields())
        if (controlName == QLatin1String(f.name)) return this->*f.member;
    return QString();
}

const QStringList& ClassificationSummary::ListTableNames() {
    static const QStringList names = [] {
        QStringList n;
        for (int i = 0; i < ListTables; ++i) n << QLatin1String(Tables()[size_t(i)].name);
        return n;
    }();
    return names;
}

const CellTable* ClassificationSummary::table(QStringView controlName) const {
    // Casting const away is harmless here because the other overload just looks up an address, and
    // the pointer goes back as const.
    return const_cast<ClassificationSummary*>(this)->table(controlName);
}

CellTable* ClassificationSummary::table(QStringView controlName) {
    for (const TableEntry& t : Tables())
        if (controlName == QLatin1String(t.name)) return &(this->*t.member);
    return nullptr;
}

// The number column is not listed, since PrepareListTable puts it in front; the first entry is
// therefore column 1, where the List functions write the name or subject. An unknown table name
// gives no columns.
QList<ListColumn> ListTableColumns(QStringView tableName) {
    const QString name = QStringLiteral("Nazwisko i imię ucznia");
    const QString subject = QStringLiteral("Przedmiot");
    if (tableName == u"StringGridKtoPrzerwalNaukePowod")
        return {{name, 291}, {QStringLiteral("Powód przerwania nauki"), 544}};
    if (tableName == u"StringGridIloscUczniowNieklasyfikowanych" || tableName == u"StringGridUczniowieOcenaNiedostateczna")
        return {{name, 291}, {subject, 544}};
    if (tableName == u"StringGridUzasadnienieOcenyNiedostatecznej")
        return {{subject, 377}, {QStringLiteral("Uczący"), 233}, {QStringLiteral("Uwagi uczącego"), 599}};
    if (tableName == u"sgUczniowieNajlepsi" || tableName == u"sgUczniowieNajslabsi")
        return {{name, 455}, {QStringLiteral("Średnia"), 77}};
    if (tableName == u"sbUczenZachowanieWzorowe" || tableName == u"sbUczenZachowanieNieodpowiednie" ||
        tableName == u"sbUczenZachowanieNaganne")
        return {{name, 199}, {QStringLiteral("Uzasadnienie"), 399}};
    return {};
}

// Contents and size are reset before the headings are added, so a table that is already filled can
// be prepared again. The extra column in the count is the one for "LP".
void PrepareListTable(CellTable& table, const QList<ListColumn>& columns) {
    table.ClearCells();
    table.ResetTable(1 + int(columns.size()), ListRowHeight);
    table.AddHeaderColumn(QStringLiteral("LP"), NumberWidth);
    for (const ListColumn& c : columns) table.AddHeaderColumn(c.title, c.width);
    table.setCurrent(0, table.fixedRows());
}

CellTable EmptyListTable(QStringView tableName) {
    CellTable t;
    PrepareListTable(t, ListTableColumns(tableName));
    return t;
}

QString StudentAverageText(int total, int count) { return HundredthsText(StudentAverageHundredths(total, count)); }

// Mean of averages given in hundredths, with as few decimals as it needs and cut off, not rounded.
// For two students, 800 gives "4," and 900 gives "4,5"; for three, 1337 gives 1337 / 3 = 445 and
// so "4,45". A count of zero is replaced by 1 to avoid dividing by zero, so an empty class gives
// "0,".
QString ClassMeanText(qint64 sumOfHundredths, qint64 count) {
    if (count <= 0) count = 1;
    const qint64 unit = 100 * count; // the mean is sumOfHundredths / unit
    QString text = QString::number(sumOfHundredths / unit) + QLatin1Char(',');
    if (sumOfHundredths % unit == 0) return text;
    if ((10 * sumOfHundredths) % unit == 0) return text + QString::number((10 * sumOfHundredths / unit) % 10);
    return text + QString::number((sumOfHundredths / count) % 100).rightJustified(2, QLatin1Char('0'));
}

// Text that is not a plain integer falls back to 3. Zero or a negative number is accepted and
// leaves both rankings empty.
int RankingSize(const ProgramOptions& options) { return ToIntDef(Trim(options.START_UczniowNajLG), 3); }

void ListStudentsWithMark(const GradeSheet& sheet, const QString& mark, CellTable& table) {
    const QChar key = GradeCode(mark);
    // The mark is coded by the same function as the cells. A null key would match each cell whose
    // code is null too, so it ends the search here.
    if (key.isNull()) return;
    QSet<QString> listed = namesInTable(table);
    QStringList subjectNames; // filled on first use: most classes need none
    QStringList subjects;
    forEachStudent(sheet, [&](int r, QStringView name) {
        subjects.clear();
        for (int c = SheetLayout::FirstSubjectCol; c < sheet.ColCount(); ++c) {
            if (GradeCode(sheet.cellView(c, r)) != key) continue;
            if (subjectNames.isEmpty())
                for (int k = 0; k < sheet.ColCount(); ++k) subjectNames << FullSubjectName(sheet, k);
            subjects << subjectNames[c];
        }
        if (subjects.isEmpty()) return;
        const QString n = name.toString();
        const QString folded = LowerCase(n);
        // Names are compared in lower case. A second row with the same name is dropped together
        // with its subjects, not merged into the first.
        if (listed.contains(folded)) return;
        listed.insert(folded);
        appendRow(table, {{1, blankFirst(n)}, {2, blankFirst(subjects.join(QStringLiteral(", ")))}});
    });
    table.RenumberRows();
}

void ListSubjectsWithFailingGrade(const GradeSheet& sheet, CellTable& table) {
    const QChar failing = QLatin1Char('1');
    for (int c = SheetLayout::FirstSubjectCol; c < sheet.ColCount(); ++c) {
        bool any = false;
        // One failing grade is enough, so the scan of the column ends at the first. Rows are
        // checked whether or not they carry a name.
        for (int r = 1; r < sheet.RowCount() && !any; ++r) any = GradeCode(sheet.cellView(c, r)) == failing;
        if (!any) continue;
        const QString subject = FullSubjectName(sheet, c);
        // Columns that share a full name give one row, and a subject already in the table is not
        // added again. The subject is stored exactly as it is searched for, without a leading
        // blank.
        if (subject.isEmpty() || table.FindRowEqual(1, subject) >= 0) continue;
        appendRow(table, {{1, subject}});
    }
    table.RenumberRows();
}

// Lists each student whose behaviour cell equals the word, ignoring case and outer blanks. Just
// the name is written; the justification column stays empty. An empty word would match the
// students whose behaviour cell is blank.
void ListStudentsWithBehaviour(const GradeSheet& sheet, const QString& word, CellTable& table) {
    const QString w = Trim(word);
    QSet<QString> listed = namesInTable(table);
    forEachStudent(sheet, [&](int r, QStringView name) {
        if (!SameTextCI(TrimView(sheet.cellView(SheetLayout::BehaviourCol, r)), w)) return;
        const QString n = name.toString();
        const QString folded = LowerCase(n);
        if (listed.contains(folded)) return;
        listed.insert(folded);
        appendRow(table, {{1, n}});
    });
    table.RenumberRows();
}

// Fills the statistics table and both class means in one walk over the students. The means are
// taken over the students' rounded averages, so each student weighs the same however many grades
// they have.
void BuildClassStatistics(const GradeSheet& sheet, const ProgramOptions& options, ClassificationSummary& summary) {
    CellTable& t = summary.ClassStatisticsTable;
    t.ClearCells();
    t.ResetTable(3, StatisticsRowHeight);
    t.setCell(0, 0, QStringLiteral(" Nr"));
    t.setColumnWidth(0, StatisticsNumberWidth);
    t.setCell(1, 0, QStringLiteral(" Nazwisko i imię"));
    // A width that is not a plain integer becomes 0.
    t.setColumnWidth(1, ToIntDef(Trim(options.START_SzerKol), 0));
    t.setCell(2, 0, QStringLiteral(" Średnia"));
    t.setColumnWidth(2, StatisticsAverageWidth);

    qint64 withNkl = 0, withNklCount = 0; // sums of averages in hundredths
    qint64 withoutNkl = 0, withoutNklCount = 0;
    forEachStudent(sheet, [&](int r, QStringView name) {
        int total = 0, counted = 0, numericTotal = 0, numeric = 0;
        for (int c = SheetLayout::FirstSubjectCol; c < sheet.ColCount(); ++c) {
            const int v = GradeValue(GradeCode(sheet.cellView(c, r)));
            // A negative value means the cell does not count. A value of 0 counts in the first
            // average but not in the second: 5, 4 and 0 give 9 / 3 = 3,00 and 9 / 2 = 4,50.
            if (v < 0) continue;
            total += v;
            ++counted;
            if (v > 0) {
                numericTotal += v;
                ++numeric;
            }
        }
        // Without a counted cell the student gets no row and no weight in the mean, which also
        // keeps the divisor above zero.
        if (counted > 0) {
            const int h = StudentAverageHundredths(total, counted);
            appendRow(t, {{1, blankFirst(name.toString())}, {2, blankFirst(HundredthsText(h))}});
            withNkl += h;
            ++withNklCount;
        }
        // A student whose counted values are all 0 has a row with 0,00 but is left out of this
        // second mean.
        if (numeric > 0) {
            withoutNkl += StudentAverageHundredths(numericTotal, numeric);
            ++withoutNklCount;
        }
    });
    summary.meSredniaKlasy = ClassMeanText(withNkl, withNklCount);
    summary.meSredniaKlasyBezNKL = ClassMeanText(withoutNkl, withoutNklCount);

    // The order matters: sorting and numbering come before the class mean is appended, so that
    // line stays at the end and gets no number. FillRanking and FindStudentAverage recognise it by
    // its blank number cell and pass over it.
    t.SortRows(2);
    t.RenumberRows();
    t.EnsureSpareRow();
    appendRow(t, {{1, QStringLiteral(" Średnia klasy:")}, {2, blankFirst(summary.meSredniaKlasy)}});
    t.setCurrent(0, t.fixedRows());
}

// Expects the table sorted with the lowest average first: the best are read from the bottom up,
// the weakest from the top down. In a small class the lists overlap: with four students and n = 3,
// two of them appear in both.
void FillRanking(const CellTable& classStatistics, int n, CellTable& best, CellTable& weakest) {
    auto take = [&](CellTable& into, int r, int& taken) {
        // Rows without a number, such as the class mean, are skipped without using up a place.
        if (classStatistics.isCellBlank(0, r) || taken >= n) return;
        ++taken;
        appendRow(into, {{0, blankFirst(QString::number(taken))},
                         {1, blankFirst(classStatistics.trimmedCell(1, r))},
                         {2, blankFirst(classStatistics.trimmedCell(2, r))}});
    };
    int taken = 0;
    for (int r = classStatistics.RowCount() - 1; r >= 1 && taken < n; --r) take(best, r, taken);
    best.RenumberRows();
    taken = 0;
    for (int r = 1; r < classStatistics.RowCount() && taken < n; ++r) take(weakest, r, taken);
    weakest.RenumberRows();
}

QString FindStudentAverage(const CellTable& classStatistics, const QString& name) {
    const QString key = Trim(name);
    if (key.isEmpty()) return QString();
    for (int r = 1; r < classStatistics.RowCount(); ++r) {
        // Skips the class mean line, so its label can never be taken for a student's name. Of
        // several rows with the same name the first one answers.
        if (classStatistics.isCellBlank(0, r)) continue;
        if (SameTextCI(TrimView(classStatistics.cellView(1, r)), key)) return classStatistics.trimmedCell(2, r);
    }
    return QString();
}

ClassificationSummary ComputeClassificationSummary(const GradeSheet& sheet, const ProgramOptions& options,
                                                   SummaryLists lists) {
    ClassificationSummary s;

    int students = 0, girls = 0;
    forEachStudent(sheet, [&](int, QStringView name) {
        ++students;
        // A student counts as a girl when the last letter of the name cell is "a" in either case;
        // the rest count as boys. forEachStudent passes no empty names, so back() has a character
        // to return.
        if (LowerChar(name.back()) == QLatin1Char('a')) ++girls;
    });
    s.MaskEditDataStanKlasyDziewczat2 = countText(girls);
    s.MaskEditDataStanKlasyChlopcow2 = countText(students - girls);

    // The tables must be prepared before the List functions and FillRanking append to them, as the
    // rows follow the headings set here.
    for (int i = 0; i < ListTables; ++i) {
        const TableEntry& e = Tables()[size_t(i)];
        PrepareListTable(s.*e.member, ListTableColumns(QString::fromLatin1(e.name)));
    }

    int three = 0, oneOrTwo = 0, notClassified = 0, exempt = 0, failingOrNkl = 0;
    forEachStudent(sheet, [&](int r, QStringView) {
        int failing = 0;
        bool nkl = false, dash = false;
        for (int c = SheetLayout::FirstSubjectCol; c < sheet.ColCount(); ++c) {
            const char16_t code = GradeCode(sheet.cellView(c, r)).unicode();
            failing += code == '1';
            nkl |= code == 'n';
            dash |= code == '-';
        }
        // The comparisons add 0 or 1, so each student adds at most one to a count, whatever the
        // number of cells. One student can still fall under several counts, for example failing
        // and not classified.
        three += failing > 2;
        oneOrTwo += failing == 1 || failing == 2;
        notClassified += nkl;
        exempt += dash;
        // Joined with "or" so that a student with both is subtracted once. Of 20 students, 3 with
        // failing grades and 2 with "n", one of them in both groups, make 4, which leaves 16.
        failingOrNkl += failing > 0 || nkl;
    });
    s.EditOS_z_3_i_wiecej_ocen_ndst = countText(three);
    s.EditOS_z1i2ocen_ndst = countText(oneOrTwo);
    s.EditOS_Nieklasyfikowanych = countText(notClassified);
    s.EditOS_Zwolnionych = countText(exempt);
    s.EditOS_bez_ocen_ndst = countText(students - failingOrNkl);
    s.MaskEditIloscUczniowNiesklasyfikowanych = s.EditOS_Nieklasyfikowanych;
    s.MaskEditIloscUczniowKlasyfikowanych = countText(students - notClassified);

    // When these lists are left out, their tables keep the headings prepared above and simply have
    // no students.
    if (lists == SummaryLists::All) {
        ListStudentsWithMark(sheet, QStringLiteral("N"), s.StringGridIloscUczniowNieklasyfikowanych);
        ListStudentsWithMark(sheet, QStringLiteral("1"), s.StringGridUczniowieOcenaNiedostateczna);
    }
    ListSubjectsWithFailingGrade(sheet, s.StringGridUzasadnienieOcenyNiedostatecznej);

    BuildClassStatistics(sheet, options, s);
    // Reads the rows BuildClassStatistics has just sorted and numbered, so it cannot run earlier.
    FillRanking(s.ClassStatisticsTable, RankingSize(options), s.sgUczniowieNajlepsi, s.sgUczniowieNajslabsi);

    // Behaviour grades are counted by row, named or not.
    std::array<int, 7> behaviour{};
    // The tally is indexed by grade 1 to 6 and slot 0 stays unused. Because unnamed rows count as
    // well, a figure can exceed the number of students in the matching list below.
    for (int r = 1; r < sheet.RowCount(); ++r) {
        const QStringView cell = TrimView(sheet.cellView(SheetLayout::BehaviourCol, r));
        for (int g = 1; g <= 6; ++g)
            if (SameTextCI(cell, BehaviourWord(g))) ++behaviour[size_t(g)];
    }
    for (const auto& [grade, member] : BehaviourFields()) s.*member = countText(behaviour[size_t(grade)]);

    // Three of the six grades get a list of students: 6, 2 and 1. The others appear just as
    // counts.
    ListStudentsWithBehaviour(sheet, BehaviourWord(6), s.sbUczenZachowanieWzorowe);
    ListStudentsWithBehaviour(sheet, BehaviourWord(2), s.sbUczenZachowanieNieodpowiednie);
    ListStudentsWithBehaviour(sheet, BehaviourWord(1), s.sbUczenZachowanieNaganne);
    return s;
}
