// Benchmark of the reports. Run: build/mirawen_bench_reports
// Targets: the three reports' bytes of a 40-student class under 2 ms;
// `mirawen export` of all three reports for 100 classes of 30 students, as a
// whole process, under 2 s.
#include "benchclass.h"
#include "benchsupport.h"

#include "common/appdirs.h"
#include "common/files.h"
#include "conference/classdocument.h"
#include "reports/reportcommands.h"
#include "sheet/sheetfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#ifndef MIRAWEN_BINARY
#error "MIRAWEN_BINARY must name the program"
#endif

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const ProgramOptions options;
    const QDate today(2011, 6, 20);

    // 1. The bytes of all three reports of one class.
    const ClassDocument doc = BenchClassDocument(40, 20, 7);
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
    // The three reports by name: without a choice the export also writes the cards' PDF.
    QStringList args{QStringLiteral("export"), QStringLiteral("--text"), QStringLiteral("--html"), QStringLiteral("--csv"),
                     QStringLiteral("--options"), dir.filePath(QStringLiteral("mrw.ini"))};
    WriteFileAtomically(dir.filePath(QStringLiteral("mrw.ini")), QByteArray(), FileMark::Plain);
    for (int i = 0; i < 100; ++i) {
        const QString sheet = dir.filePath(QStringLiteral("klasa%1.txt").arg(i, 3, 10, QLatin1Char('0')));
        const ClassDocument c = BenchClassDocument(30, 15, quint32(100 + i));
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
    const int written = int(
        QDir(dir.path())
            .entryList({QStringLiteral("*.htm"), QStringLiteral("*.csv"), QStringLiteral("*-raport.txt")}, QDir::Files)
            .size());
    std::printf("mirawen export, 100 classes x 30 students, all three reports: %.1f ms (median of 5; %d files; "
                "%d failed runs; target < 2000 ms)\n",
                cliMs, written, failures);
    return failures == 0 ? 0 : 1;
}
