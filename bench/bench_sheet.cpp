// Benchmarks of the sheet file and the row sort. Run: build/mirawen_bench
// (add -median 9 for steadier figures; the summary line prints the ratio).
#include "common/codec.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetfile.h"

#include "benchsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {
// Builds a full sheet in memory: row 0 holds the headers, students start at row 1 and subjects at
// column 3. The generator has a fixed seed, so each run gets the same grades and the timings of
// two builds can be compared.
CellTable classSheet(int students, int subjects) {
    CellTable t;
    t.ResetTable(4, 25);
    NormaliseSheet(t, QStringLiteral("299"));
    QRandomGenerator rng(7);
    for (int s = 0; s < subjects; ++s) {
        t.setCell(3 + s, 0, SubjectHeader(QStringLiteral("Przedmiot numer %1").arg(s + 1)));
        // The table starts with columns 0 to 3, so only the first subject has a place from the
        // outset. The spare column has to follow each header, because the next pass writes one
        // column further right.
        t.EnsureSpareColumn();
    }
    for (int r = 1; r <= students; ++r) {
        t.setCell(1, r, QStringLiteral("Nazwiskowska-Żółkiewska %1 Anna Maria").arg(r));
        // The upper bound of bounded() is exclusive, so both the behaviour and the grades below
        // fall in 1 to 6.
        t.setCell(2, r, QLatin1Char(' ') + BehaviourWord(int(rng.bounded(1, 7))));
        for (int s = 0; s < subjects; ++s) t.setCell(3 + s, r, QStringLiteral(" %1").arg(rng.bounded(1, 7)));
        t.EnsureSpareRow();
    }
    t.RenumberRows();
    return t;
}

// Rows of surnames with numbers: `distinct` different keys, or all different when 0.
CellTable sortSheet(int rows, int distinct) {
    CellTable t;
    t.ResetTable(3, 25);
    // Row 0 is the header and the keys fill rows 1 to rows, which leaves one unfilled row at the
    // end.
    t.setRowCount(rows + 2);
    QRandomGenerator rng(11);
    static const QStringList surnames = {
        QStringLiteral("Nowak"), QStringLiteral("Kowalski"), QStringLiteral("Wiśniewska"), QStringLiteral("Łukasik"),
        QStringLiteral("Zając"), QStringLiteral("Żak"),      QStringLiteral("Ąbel"),       QStringLiteral("nowak")};
    for (int r = 1; r <= rows; ++r) {
        // The number k alone decides the text: it picks the surname by k % 8 and is also appended,
        // so 9 gives "Kowalski 9" and two different k never share a key. With distinct 400, k runs
        // from 0 to 399 and rows repeat; with 0 it is the row number, in rising order until the
        // shuffle below.
        const int k = distinct > 0 ? int(rng.bounded(distinct)) : r;
        t.setCell(1, r, surnames[k % surnames.size()] + QStringLiteral(" %1").arg(k));
        t.setCell(0, r, QString::number(r));
    }
    // Shuffle the all-different keys.
    for (int r = rows; r > 1; --r) t.swapRows(r, 1 + int(rng.bounded(r)));
    return t;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. They share one temporary
// directory, but each uses file names of its own, so none reads what another left there.
class BenchSheet : public QObject {
    Q_OBJECT
private slots:
    void saveAndLoadSheet();
    void rawWriteAndRead();
    void sortRows2000();
    void summary();
    void parts();

private:
    QTemporaryDir m_dir;
};

void BenchSheet::saveAndLoadSheet() {
    CellTable sheet = classSheet(40, 25);
    const QString path = m_dir.filePath(QStringLiteral("klasa.txt"));
    // Qt Test may repeat this block many times for one figure, so a pass must not depend on the
    // one before: the file is overwritten and the table loaded into is new each time.
    QBENCHMARK {
        NormaliseSheet(sheet, QStringLiteral("299"));
        SaveCells(sheet, path);
        CellTable back;
        back.ResetTable(4, 25);
        LoadCells(back, path);
    }
}

// The floor to compare saveAndLoadSheet with: the same content, but encoded once outside the timed
// block, so only the file's writing and reading count.
void BenchSheet::rawWriteAndRead() {
    const QByteArray bytes = SheetFileBytes(classSheet(40, 25));
    const QString path = m_dir.filePath(QStringLiteral("raw.txt"));
    QBENCHMARK {
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        out.close();
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        const QByteArray back = in.readAll();
        Q_UNUSED(back);
    }
}

// SortRows works in place, so each pass sorts a new copy; otherwise the second pass would get rows
// already in order. The copying is part of the measured time.
void BenchSheet::sortRows2000() {
    const CellTable original = sortSheet(2000, 400);
    QBENCHMARK {
        CellTable t = original;
        t.SortRows(1);
    }
}

// Measures with its own medians instead of QBENCHMARK, because the ratios need the figures as
// numbers within one run.
void BenchSheet::summary() {
    CellTable sheet = classSheet(40, 25);
    const QByteArray bytes = SheetFileBytes(sheet);
    const QString path = m_dir.filePath(QStringLiteral("s.txt"));
    const QString raw = m_dir.filePath(QStringLiteral("r.txt"));
    const double ours = medianMs(51, [&] {
        NormaliseSheet(sheet, QStringLiteral("299"));
        SaveCells(sheet, path);
        CellTable back;
        back.ResetTable(4, 25);
        LoadCells(back, path);
    });
    const double plain = medianMs(51, [&] {
        QFile out(raw);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        out.close();
        QFile in(raw);
        in.open(QIODevice::ReadOnly);
        // The volatile variable makes the compiler keep the result of the read, which nothing else
        // uses.
        volatile qsizetype n = in.readAll().size();
        Q_UNUSED(n);
    });
    // The same bytes put in place as every save does: one write to a temporary
    // beside the file, flushed to disk (fdatasync) and renamed over it.
    const double durable = medianMs(51, [&] {
        WriteFileAtomically(raw, bytes, FileMark::Plain);
        QFile in(raw);
        in.open(QIODevice::ReadOnly);
        volatile qsizetype n = in.readAll().size();
        Q_UNUSED(n);
    });
    const CellTable unsorted = sortSheet(2000, 400);
    const double sortMs = medianMs(9, [&] {
        CellTable t = unsorted;
        t.SortRows(1);
    });
    // Here all 2000 keys differ, while the table above has at most 400 different ones, so many of
    // its comparisons end in a tie.
    const CellTable distinct = sortSheet(2000, 0);
    const double sortDistinctMs = medianMs(9, [&] {
        CellTable t = distinct;
        t.SortRows(1);
    });
    qInfo("sheet of 40 students x 25 subjects (%lld bytes): SaveSheet+LoadCells %.3f ms", qint64(bytes.size()), ours);
    // The ratio is the sheet's time over the plain file's: 3 ms against 1 ms prints 3.00, just
    // within the target.
    qInfo("  plain write+read in one call each: %.3f ms, ratio %.2f (target <= 3)", plain, ours / plain);
    qInfo("  synced atomic write+read in one call each: %.3f ms, ratio %.2f", durable, ours / durable);
    qInfo("SortRows of 2000 rows, 400 distinct keys: %.1f ms; 2000 distinct keys: %.1f ms (target < 100)", sortMs,
          sortDistinctMs);
    // The targets are only printed for the reader; a slow run does not fail the test.
    QVERIFY(ours > 0);
}

// Splits the save and the load into their stages, so that a change in the total can be traced to
// one of them.
void BenchSheet::parts() {
    CellTable sheet = classSheet(40, 25);
    const QString path = m_dir.filePath(QStringLiteral("p.txt"));
    const QByteArray bytes = SheetFileBytes(sheet);
    qInfo("bytes %.3f ms", medianMs(51, [&] { volatile auto n = SheetFileBytes(sheet).size(); Q_UNUSED(n); }));
    // Has to come before the read below, which needs the file this leaves behind.
    qInfo("atomic write %.3f ms", medianMs(51, [&] { WriteFileAtomically(path, bytes, FileMark::Plain); }));
    qInfo("read %.3f ms", medianMs(51, [&] { volatile auto n = ReadWholeFile(path).data.size(); Q_UNUSED(n); }));
    qInfo("decode %.3f ms", medianMs(51, [&] { volatile auto n = DecodeWin1250(bytes).size(); Q_UNUSED(n); }));
    // Decoded once outside the timing, so the last figure is the parsing alone, plus the reset of
    // a new table.
    const QString text = DecodeWin1250(bytes);
    qInfo("parse %.3f ms", medianMs(51, [&] {
        CellTable back;
        back.ResetTable(4, 25);
        LoadCellsFromText(back, text);
    }));
}

QTEST_APPLESS_MAIN(BenchSheet)
#include "bench_sheet.moc"
