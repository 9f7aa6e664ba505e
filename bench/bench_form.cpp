// Benchmark of the conference-form file: SaveConferenceForm and LoadConferenceForm
// of a full form of a 40-student class against the same bytes written to a
// temporary, synced and renamed, then read back in one call.
// Run: build/mirawen_bench_form (the summary line prints the ratio).
#include "conference/conferenceform.h"
#include "conference/conferencelists.h"

#include "benchsupport.h"
#include "fullform.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// Fifteen failing subjects, and 40 students divided by i: 1 to 24 exemplary, 25 to 34 unsuitable,
// 35 to 40 reprehensible, so the lists hold 24, 10 and 6 names.
ComputedKeys classKeys() {
    ComputedKeys k;
    for (int s = 1; s <= 15; ++s) k.failingSubjects << QStringLiteral("Przedmiot numer %1 - pełna nazwa").arg(s);
    for (int i = 1; i <= 40; ++i) {
        const QString name = QStringLiteral("Nazwiskowska-Żółkiewska %1 Anna Maria").arg(i);
        (i <= 24 ? k.exemplary : i <= 34 ? k.unsuitable : k.reprehensible) << name;
    }
    return k;
}

ConferenceForm fullForm(const ComputedKeys& keys) {
    ConferenceForm f;
    AttachComputedKeys(f, keys);
    FillTypedTexts(f);
    return f;
}

// The same bytes put in place by hand: temporary beside the file, synced, renamed.
void writeSyncRename(const QString& path, const QByteArray& bytes) {
    // The temporary lies in the same folder because rename can replace a file in one step only
    // within one file system.
    const QString tmp = path + QStringLiteral(".tmp");
    QFile out(tmp);
    // Unbuffered hands the bytes to the system at the write; otherwise fdatasync could run while
    // they still sat in QFile's own buffer.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) qFatal("cannot write");
    out.write(bytes);
    ::fdatasync(out.handle());
    out.close();
    std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData());
}

QByteArray readInOneCall(const QString& path) {
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    return in.readAll();
}

} // namespace

// QTest runs the private slots in the order of their declaration. Each writes under file names of
// its own in the shared m_dir, which is removed with the object.
class BenchForm : public QObject {
    Q_OBJECT
private slots:
    void saveAndLoad();
    void writeAndReadBytes();
    void summary();

private:
    QTemporaryDir m_dir;
    const ComputedKeys m_keys = classKeys();
};

void BenchForm::saveAndLoad() {
    const ConferenceForm form = fullForm(m_keys);
    ConferenceForm prepared;
    // prepared has the computed keys but no typed texts. Each pass loads into a fresh copy, so no
    // load finds the texts of the one before.
    AttachComputedKeys(prepared, m_keys);
    const QString path = m_dir.filePath(QStringLiteral("klasa.mrw"));
    QBENCHMARK {
        SaveConferenceForm(form, path);
        ConferenceForm back = prepared;
        LoadConferenceForm(back, path);
    }
}

void BenchForm::writeAndReadBytes() {
    // Built once outside the measured loop, so that only the writing and reading count.
    const QByteArray bytes = ConferenceFileBytes(fullForm(m_keys));
    const QString path = m_dir.filePath(QStringLiteral("raw.mrw"));
    QBENCHMARK {
        writeSyncRename(path, bytes);
        volatile qsizetype n = readInOneCall(path).size();
        Q_UNUSED(n);
    }
}

void BenchForm::summary() {
    const ConferenceForm form = fullForm(m_keys);
    ConferenceForm prepared;
    AttachComputedKeys(prepared, m_keys);
    const QByteArray bytes = ConferenceFileBytes(form);
    const QString path = m_dir.filePath(QStringLiteral("s.mrw"));
    const QString raw = m_dir.filePath(QStringLiteral("r.mrw"));

    ConferenceForm check = prepared;
    // The round trip is checked before any timing: a failed QVERIFY leaves the function, so no
    // ratio is printed for a form that did not come back equal.
    QVERIFY(SaveConferenceForm(form, path).ok);
    QVERIFY(LoadConferenceForm(check, path).ok);
    QVERIFY(check == form);

    const double save = medianMs(101, [&] { SaveConferenceForm(form, path); });
    const double load = medianMs(101, [&] {
        ConferenceForm back = prepared;
        LoadConferenceForm(back, path);
    });
    // The two are timed in turn, so that a slower moment of the disk weighs on both.
    std::vector<double> oursRuns, plainRuns;
    for (int i = 0; i < 201; ++i) {
        QElapsedTimer timer;
        timer.start();
        SaveConferenceForm(form, path);
        // The copy is timed too and counts towards this side of the ratio.
        ConferenceForm back = prepared;
        LoadConferenceForm(back, path);
        oursRuns.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        writeSyncRename(raw, bytes);
        volatile qsizetype n = readInOneCall(raw).size();
        Q_UNUSED(n);
        plainRuns.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(oursRuns.begin(), oursRuns.end());
    std::sort(plainRuns.begin(), plainRuns.end());
    // With 201 sorted runs the index is 100, which leaves 100 values on each side.
    const double ours = oursRuns[oursRuns.size() / 2], plain = plainRuns[plainRuns.size() / 2];
    qInfo("full form of 40 students (%lld bytes): SaveConferenceForm %.3f ms, LoadConferenceForm %.3f ms",
          qint64(bytes.size()), save, load);
    // A save and load of 3 ms against a plain 2 ms prints 1.50. The target is only printed; no
    // QVERIFY depends on it.
    qInfo("  save+load %.3f ms; synced temporary+rename and one-call read %.3f ms; ratio %.2f (target <= 1.5)", ours,
          plain, ours / plain);
}

QTEST_APPLESS_MAIN(BenchForm)
#include "bench_form.moc"
