// Benchmark of the reports. Run: build/mirawen_bench_reports
// Targets: the three reports' bytes of a 40-student class under 2 ms;
// `mirawen export` of all three reports for 100 classes of 30 students, as a
// whole process, under 2 s.
#include "benchsupport.h"

#include "common/appdirs.h"
#include "common/files.h"
#include "conference/classdocument.h"
#include "reports/reportcommands.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

#ifndef MIRAWEN_BINARY
#error "MIRAWEN_BINARY must name the program"
#endif

namespace {

GradeSheet classSheet(int students, int subjects, quint32 seed) {
    GradeSheet t;
    t.ResetTable(4, 25);
    NormaliseSheet(t, QStringLiteral("299"));
    QRandomGenerator rng(seed);
    for (int s = 0; s < subjects; ++s) {
        t.setCell(3 + s, 0, SubjectHeader(QStringLiteral("Przedmiot numer %1").arg(s + 1)));
        t.EnsureSpareColumn();
    }
    static const QStringList marks = {"1", "2", "3", "4", "5", "6", "4", "5", "n", "-", "X", ""};
    for (int r = 1; r <= students; ++r) {
        t.setCell(1, r, QStringLiteral("Nazwiskowska-Żółkiewska %1 %2").arg(r).arg(r % 2 ? "Anna" : "Jan"));
        t.setCell(2, r, BehaviourWord(int(rng.bounded(1, 7))));
        for (int s = 0; s < subjects; ++s) t.setCell(3 + s, r, marks[int(rng.bounded(marks.size()))]);
        t.EnsureSpareRow();
    }
    t.RenumberRows();
    NormaliseSheet(t, QStringLiteral("299"));
    return t;
}

// The class with every typed text of its form filled.
ClassDocument classDocument(int students, int subjects, quint32 seed) {
    ClassDocument doc;
    const ProgramOptions options;
    doc.sheet = classSheet(students, subjects, seed);
    doc.counts = ComputeGradeCounts(doc.sheet);
    doc.summary = ComputeClassificationSummary(doc.sheet, options);
    ConferenceForm& f = doc.form;
    AttachComputedKeys(f, ComputedKeysOf(doc.summary));
    f.CompletingComboBoxKlasa = QStringLiteral("3b");
    f.CompletingComboBoxWychowawca = QStringLiteral("Kowalska & <b>Nowak</b>");
    f.MaskEditDataStanKlasy1 = QStringLiteral("01-09-2010");
    f.MaskEditDataStanKlasy2 = QStringLiteral("15-06-2011");
    f.meSredniaFrekwencja = QStringLiteral("95,50");
    for (int i = 0; i < 3; ++i) {
        CellTable& t = f.StringGridKtoPrzerwalNaukePowod;
        t.setCell(1, t.RowCount() - 1, QStringLiteral("Uczeń %1").arg(i));
        t.setCell(2, t.RowCount() - 1, QStringLiteral("zmiana szkoły"));
        t.EnsureSpareRow();
    }
    f.StringGridKtoPrzerwalNaukePowod.RenumberRows();
    for (int r = 1; r < f.StringGridUzasadnienieOcenyNiedostatecznej.RowCount(); ++r) {
        f.StringGridUzasadnienieOcenyNiedostatecznej.setCell(2, r, QStringLiteral("Jan Nowak"));
        f.StringGridUzasadnienieOcenyNiedostatecznej.setCell(3, r, QStringLiteral("brak prac domowych i nieobecności"));
    }
    for (CellTable* t : {&f.sbUczenZachowanieWzorowe, &f.sbUczenZachowanieNieodpowiednie, &f.sbUczenZachowanieNaganne})
        for (int r = 1; r < t->RowCount(); ++r)
            if (!t->isCellBlank(1, r)) t->setCell(2, r, QStringLiteral("uzasadnienie oceny zachowania"));
    return doc;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const ProgramOptions options;
    const QDate today(2011, 6, 20);

    // 1. The bytes of all three reports of one class.
    const ClassDocument doc = classDocument(40, 20, 7);
    qsizetype total = 0;
    const double bytesMs = medianMs(401, [&] {
        total = ReportBytes(ReportKind::Text, doc, options, today).size() +
                ReportBytes(ReportKind::Html, doc, options, today).size() +
                ReportBytes(ReportKind::Spreadsheet, doc, options, today).size();
    });
    std::printf("three reports' bytes, 40 students x 20 subjects: %.3f ms (median of 401; %lld bytes; target < 2 ms)\n",
                bytesMs, (long long)total);

    // 2. The command line on 100 classes of 30 students, each with its .mrw.
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    QStringList args{QStringLiteral("export"), QStringLiteral("--options"), dir.filePath(QStringLiteral("mrw.ini"))};
    WriteFileAtomically(dir.filePath(QStringLiteral("mrw.ini")), QByteArray(), FileMark::Plain);
    for (int i = 0; i < 100; ++i) {
        const QString sheet = dir.filePath(QStringLiteral("klasa%1.txt").arg(i, 3, 10, QLatin1Char('0')));
        const ClassDocument c = classDocument(30, 15, quint32(100 + i));
        WriteFileAtomically(sheet, SheetFileBytes(c.sheet), FileMark::Plain);
        WriteFileAtomically(ConferenceFilePath(sheet), ConferenceFileBytes(c.form), FileMark::ReadOnly);
        args << sheet;
    }
    int failures = 0;
    const double cliMs = medianMs(5, [&] {
        QProcess p;
        p.start(QStringLiteral(MIRAWEN_BINARY), args);
        if (!p.waitForFinished(120000) || p.exitCode() != 0) ++failures;
    });
    const int written = int(QDir(dir.path()).entryList({"*.htm", "*.csv", "*-raport.txt"}, QDir::Files).size());
    std::printf("mirawen export, 100 classes x 30 students, all three reports: %.1f ms (median of 5; %d files; "
                "%d failed runs; target < 2000 ms)\n",
                cliMs, written, failures);
    return failures == 0 ? 0 : 1;
}
