// Benchmark of the statistics: the classification summary and the grade
// counts of one class. Run: build/mirawen_bench_summary
#include "conference/classificationsummary.h"
#include "conference/gradecounts.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetfile.h"

#include <QRandomGenerator>
#include <QTest>

namespace {
// A class with every kind of mark, hand-edited ones included, and long names.
GradeSheet classSheet(int students, int subjects) {
    GradeSheet t;
    t.ResetTable(4, 25);
    NormaliseSheet(t, QStringLiteral("299"));
    QRandomGenerator rng(3);
    for (int s = 0; s < subjects; ++s) {
        t.setCell(3 + s, 0, SubjectHeader(QStringLiteral("Przedmiot numer %1").arg(s + 1)));
        t.EnsureSpareColumn();
    }
    static const QStringList marks = {
        QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 3"), QStringLiteral(" 4"), QStringLiteral(" 5"),
        QStringLiteral(" 6"), QStringLiteral(" 4"), QStringLiteral(" 5"), QStringLiteral(" n"), QStringLiteral(" -"),
        QStringLiteral(" X"), QStringLiteral(""),   QStringLiteral("N"),  QStringLiteral("5+")};
    for (int r = 1; r <= students; ++r) {
        t.setCell(1, r,
                  QStringLiteral("Nazwiskowska-Żółkiewska %1 %2")
                      .arg(r)
                      .arg(r % 2 ? QStringLiteral("Anna") : QStringLiteral("Jan")));
        t.setCell(2, r, QLatin1Char(' ') + BehaviourWord(int(rng.bounded(1, 7))));
        for (int s = 0; s < subjects; ++s) t.setCell(3 + s, r, marks[int(rng.bounded(marks.size()))]);
        t.EnsureSpareRow();
    }
    t.RenumberRows();
    NormaliseSheet(t, QStringLiteral("299"));
    return t;
}
} // namespace

// Targets: 40 x 25 under 2 ms, 2,000 x 40 under 150 ms for the summary and the counts together.
class BenchSummary : public QObject {
    Q_OBJECT
private slots:
    void summaryAndCounts_data() { sizes(); }
    void summaryAndCounts();
    void summary_data() { sizes(); }
    void summary();
    void counts_data() { sizes(); }
    void counts();
    void statisticsSort_data() { sizes(); }
    void statisticsSort();

private:
    static void sizes() {
        QTest::addColumn<int>("students");
        QTest::addColumn<int>("subjects");
        QTest::newRow("40 x 25") << 40 << 25;
        QTest::newRow("2000 x 40") << 2000 << 40;
    }
};

void BenchSummary::summaryAndCounts() {
    QFETCH(int, students);
    QFETCH(int, subjects);
    const GradeSheet sheet = classSheet(students, subjects);
    const ProgramOptions options;
    QBENCHMARK {
        const ClassificationSummary s = ComputeClassificationSummary(sheet, options);
        const GradeCounts g = ComputeGradeCounts(sheet);
        QVERIFY(s.ClassStatisticsTable.RowCount() > 2 && g.StringGridLiczbaOcen2.RowCount() == sheet.RowCount());
    }
}

void BenchSummary::summary() {
    QFETCH(int, students);
    QFETCH(int, subjects);
    const GradeSheet sheet = classSheet(students, subjects);
    const ProgramOptions options;
    QBENCHMARK { ComputeClassificationSummary(sheet, options); }
}

void BenchSummary::counts() {
    QFETCH(int, students);
    QFETCH(int, subjects);
    const GradeSheet sheet = classSheet(students, subjects);
    QBENCHMARK { ComputeGradeCounts(sheet); }
}

// The sort of the statistics table alone, its student rows shuffled (the
// class-mean row left out as the last row). The copy is timed with it.
void BenchSummary::statisticsSort() {
    QFETCH(int, students);
    QFETCH(int, subjects);
    CellTable stats = ComputeClassificationSummary(classSheet(students, subjects), ProgramOptions()).ClassStatisticsTable;
    stats.setRowCount(stats.RowCount() - 1);
    QRandomGenerator rng(9);
    for (int r = stats.RowCount() - 2; r > 1; --r) stats.swapRows(r, 1 + int(rng.bounded(r)));
    QBENCHMARK {
        CellTable t = stats;
        t.SortRows(2);
    }
}

QTEST_GUILESS_MAIN(BenchSummary)
#include "bench_summary.moc"
