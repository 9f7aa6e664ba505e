#pragma once
// What the benchmarks of the main window share: a class's sheet file, a
// program folder, the window started on a sheet, and timings summed up as
// median, 90th percentile and maximum.
#include "app/mainwindow.h"
#include "common/appdirs.h"
#include "fakeplatform.h"
#include "options/programoptions.h"
#include "sheet/gradeentry.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetfile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

// A class with long names, every behaviour word and a grade or an "n" in every cell.
inline QByteArray ClassSheetFile(int students, int subjects) {
    CellTable t;
    t.ResetTable(4, 25);
    NormaliseSheet(t, QStringLiteral("299"));
    for (int s = 0; s < subjects; ++s) {
        t.setCell(3 + s, 0, SubjectHeader(QStringLiteral("Przedmiot numer %1").arg(s + 1)));
        t.EnsureSpareColumn();
    }
    for (int r = 1; r <= students; ++r) {
        t.setCell(1, r, QStringLiteral("Nazwiskowska-Żółkiewska %1 Anna Maria").arg(r));
        t.setCell(2, r, QLatin1Char(' ') + BehaviourWord(1 + r % 6));
        for (int s = 0; s < subjects; ++s)
            t.setCell(3 + s, r, (r + s) % 9 == 0 ? QStringLiteral("n") : QString::number(1 + (r * 7 + s) % 6));
        t.EnsureSpareRow();
    }
    t.RenumberRows();
    return SheetFileBytes(t);
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The user's folders (configuration, documents) in `dir`, with options that
// offer no bulk entry at start-up.
inline bool UseProgramDir(const QTemporaryDir& dir) {
    qputenv("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    return QDir().mkpath(ConfigDirPath()) &&
           WriteBytes(OptionsFilePath(), "START_WyswietlOknoWprPrzedmUczniow=N\r\n");
}

// Shows the window and lets start-up open `sheetPath` through the fake file
// dialog; false when start-up did not finish.
inline bool StartWindow(TForm1& w, FakePlatform& platform, const QString& sheetPath) {
    platform.fileNames.enqueue(sheetPath);
    w.show();
    return QTest::qWaitFor([&] { return w.startedUp(); }, 10000);
}

struct Figures {
    double median = 0, p90 = 0, max = 0;
};

inline Figures Summarise(std::vector<double> t) {
    if (t.empty()) return {};
    std::sort(t.begin(), t.end());
    return {t[t.size() / 2], t[t.size() * 9 / 10], t.back()};
}

// Times `runs` calls f(i), in milliseconds.
template <typename F>
Figures Measure(int runs, F&& f) {
    std::vector<double> t;
    t.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f(i);
        t.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return Summarise(std::move(t));
}

inline void Print(const char* what, const Figures& f) {
    std::printf("  %-60s median %7.3f ms   p90 %7.3f ms   max %7.3f ms\n", what, f.median, f.p90, f.max);
}
