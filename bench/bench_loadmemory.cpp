// Peak memory of loading a large sheet file against the file's size.
// Run: build/mirawen_bench_loadmemory [MEGABYTES] (default 50).
//
// Every measurement runs in a child process of its own (this program started
// again with --measure), so that its peak is its own: the child notes its
// peak resident size (getrusage ru_maxrss) before and after one load and
// prints the difference, with what it still holds once the load is over.
#include "common/codec.h"
#include "common/files.h"
#include "sheet/celltable.h"
#include "sheet/sheetfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;

qint64 peakResidentBytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return qint64(u.ru_maxrss) * kKiB; // kilobytes on Linux
}

qint64 residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return qint64(resident) * sysconf(_SC_PAGESIZE);
}

// The child: one load in the given way, then "peak held" in bytes on stdout.
int measure(const char* how, const QString& path) {
    // The code page tables and an empty table first, so that they are not
    // counted as the load's.
    CellTable table;
    table.ResetTable(4, 25);
    (void)DecodeWin1250(QByteArray("0,0#\r\n"));
    const qint64 peakBefore = peakResidentBytes();
    const qint64 heldBefore = residentBytes();
    QElapsedTimer timer;
    timer.start();
    if (std::strcmp(how, "file") == 0) {
        if (!LoadCells(table, path).ok) return 2;
    } else if (std::strcmp(how, "bytes") == 0) {
        const ReadResult file = ReadWholeFile(path);
        if (!file.ok) return 2;
        LoadCellsFromBytes(table, file.data);
    } else {
        const ReadResult file = ReadWholeFile(path);
        if (!file.ok) return 2;
        LoadCellsFromText(table, DecodeWin1250(file.data));
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const qint64 peak = peakResidentBytes() - peakBefore;
    const qint64 held = residentBytes() - heldBefore;
    std::printf("%lld %lld %d %d %.0f\n", static_cast<long long>(peak), static_cast<long long>(held), table.ColCount(),
                table.RowCount(), ms);
    return 0;
}

// A sheet of `cols` × `rows` cells below a header row, every cell `width`
// characters long, written straight to the file (a table this size would
// itself take the memory being measured).
qint64 writeSheet(const QString& path, int cols, int rows, int width) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return -1;
    QByteArray line;
    const QByteArray filler = QByteArray("Zażółć gęślą jaźń, ").repeated(1 + width / 16);
    const QByteArray text = EncodeWin1250(QString::fromUtf8(filler)).left(width);
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            line = QByteArray::number(c) + ',' + QByteArray::number(r) + '#';
            if (c < cols && r < rows) line += text;
            line += "\r\n";
            f.write(line);
        }
    return f.size();
}

struct Shape {
    const char* name;
    int cols;
    int width;
};

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0)
        return measure(argv[2], QString::fromLocal8Bit(argv[3]));
    QCoreApplication app(argc, argv);
    const qint64 target = (argc > 1 ? QByteArray(argv[1]).toLongLong() : 50) * kMiB;
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;

    // Long remarks in a class-sized table, and the whole table of shorter texts.
    const Shape shapes[] = {{"40 columns of 2000-character texts", 40, 2000},
                            {"the whole table (255 columns) of 45-character texts", 255, 45}};
    const char* ways[][2] = {{"file", "LoadCells (path)"},
                             {"bytes", "ReadWholeFile + LoadCellsFromBytes"},
                             {"text", "ReadWholeFile + DecodeWin1250 + LoadCellsFromText"}};
    for (const Shape& s : shapes) {
        const qint64 lineBytes = s.width + 12;
        const int rows = int(std::min<qint64>(CellTable::MaxRows - 2, target / (lineBytes * (s.cols + 1))));
        const QString path = dir.filePath(QStringLiteral("sheet.txt"));
        const qint64 size = writeSheet(path, s.cols, rows, s.width);
        if (size < 0) return 1;
        std::printf("%s, %d rows: %.1f MB\n", s.name, rows, double(size) / kMiB);
        for (const auto& [how, label] : ways) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--measure"), QString::fromLatin1(how), path});
            if (!child.waitForFinished(-1) || child.exitCode() != 0) {
                std::printf("  %s: the measuring child failed\n", label);
                continue;
            }
            long long peak = 0, held = 0;
            int cols = 0, rowCount = 0;
            double ms = 0;
            std::sscanf(child.readAllStandardOutput().constData(), "%lld %lld %d %d %lf", &peak, &held, &cols, &rowCount,
                        &ms);
            std::printf("  %s (%d x %d cells, %.0f ms):\n    peak %.1f MB = %.2f x the file; the table keeps %.1f MB "
                        "(%.2f x); the peak less the table %.2f x\n",
                        label, cols, rowCount, ms, double(peak) / kMiB, double(peak) / size, double(held) / kMiB,
                        double(held) / size, double(peak - held) / size);
        }
    }
    std::printf("target: the peak of LoadCells at most 2 x the file plus a constant\n");
    return 0;
}
