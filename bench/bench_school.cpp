// Benchmark of the school summary. Run: build/mirawen_bench_school
// Targets: `mirawen summary` of a folder of 300 classes of 30 pupils, each
// with its .mrw, as a whole process, under 2 s; the reading and both files'
// bytes in the process itself shown beside it.
#include "benchclass.h"
#include "benchsupport.h"

#include "common/appdirs.h"
#include "common/files.h"
#include "reports/school.h"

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
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    const QString folder = dir.filePath(QStringLiteral("klasy"));
    QDir().mkpath(folder);
    WriteFileAtomically(dir.filePath(QStringLiteral("mrw.ini")), QByteArray(), FileMark::Plain);
    for (int i = 0; i < 300; ++i) {
        const QString sheet = QDir(folder).filePath(QStringLiteral("klasa%1.txt").arg(i, 3, 10, QLatin1Char('0')));
        const ClassDocument c = BenchClassDocument(30, 15, quint32(1000 + i));
        WriteFileAtomically(sheet, SheetFileBytes(c.sheet), FileMark::Plain);
        WriteFileAtomically(ConferenceFilePath(sheet), ConferenceFileBytes(c.form), FileMark::ReadOnly);
    }

    // 1. In the process: reading the folder, the summary and both files' bytes.
    qsizetype bytes = 0;
    int classes = 0;
    const double modelMs = medianMs(5, [&] {
        const SchoolReading r = ReadSchool({folder}, options);
        const SchoolSummary s = ComputeSchoolSummary(r.classes, RankingSize(options));
        bytes = SchoolHtmlBytes(s, QDate(2011, 6, 20)).size() + SchoolCsvBytes(s, QStringLiteral(";")).size();
        classes = int(r.classes.size());
    });
    std::printf("school summary in process, 300 classes x 30 pupils: %.1f ms (median of 5; %d classes; %lld bytes)\n",
                modelMs, classes, (long long)bytes);

    // 2. The command line as a whole process.
    const QStringList args{QStringLiteral("summary"), QStringLiteral("--options"), dir.filePath(QStringLiteral("mrw.ini")),
                           QStringLiteral("--out"), dir.filePath(QStringLiteral("wyniki")), folder};
    int failures = 0;
    const double cliMs = medianMs(5, [&] {
        QProcess p;
        p.start(QStringLiteral(MIRAWEN_BINARY), args);
        if (!p.waitForFinished(120000) || p.exitCode() != 0) ++failures;
    });
    const int written = int(QDir(dir.filePath(QStringLiteral("wyniki"))).entryList(QDir::Files).size());
    std::printf("mirawen summary, a folder of 300 classes x 30 pupils with their .mrw: %.1f ms (median of 5; %d files; "
                "%d failed runs; target < 2000 ms)\n",
                cliMs, written, failures);
    return failures == 0 && written == 2 ? 0 : 1;
}
