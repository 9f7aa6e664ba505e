// Benchmark of entering the conference tab for a 40-student class with a full
// conference-form file: the model's refresh (summary, load, checks, save) and
// the tab's refresh with the repaint of what it shows.
// Run: build/mirawen_bench_conferencetab (offscreen unless a platform is set).
#include "conference/classdocument.h"
#include "conference/classificationsummary.h"
#include "conference/conferenceentry.h"
#include "conference/conferencelists.h"
#include "conference/conferencetab.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetfile.h"

#include "benchsupport.h"
#include "fullform.h"

#include <QApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

constexpr double kTabTargetMs = 50.0;
constexpr double kModelTargetMs = 20.0;

// 40 students, 14 subjects, every kind of mark, the behaviour grades spread.
GradeSheet fortyStudents() {
    QRandomGenerator rng(40);
    GradeSheet t;
    t.ResetTable(4, 25);
    NormaliseSheet(t, QStringLiteral("299"));
    for (int s = 0; s < 14; ++s) {
        t.setCell(3 + s, 0, SubjectHeader(QStringLiteral("Przedmiot numer %1").arg(s + 1)));
        t.EnsureSpareColumn();
    }
    const QStringList behaviour = {QStringLiteral("Wzorowe"),        QStringLiteral("Bardzo dobre"),
                                   QStringLiteral("Dobre"),          QStringLiteral("Poprawne"),
                                   QStringLiteral("Nieodpowiednie"), QStringLiteral("Naganne")};
    const QStringList marks = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                               QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("n"), QStringLiteral("-")};
    for (int r = 1; r <= 40; ++r) {
        t.setCell(1, r,
                  QStringLiteral("Nazwiskowska-Żółkiewska %1 %2")
                      .arg(r)
                      .arg(r % 2 ? QStringLiteral("Anna") : QStringLiteral("Jan")));
        t.setCell(2, r, behaviour[rng.bounded(int(behaviour.size()))]);
        for (int s = 0; s < 14; ++s) {
            const int pick = rng.bounded(100);
            t.setCell(3 + s, r, pick < 6 ? marks[0] : pick < 9 ? marks[6] : pick < 11 ? marks[7] : marks[1 + rng.bounded(5)]);
        }
        t.EnsureSpareRow();
    }
    t.RenumberRows();
    NormaliseSheet(t, QStringLiteral("299"));
    return t;
}

// Every typed text of the form filled, written at `path`.
void writeFullForm(const GradeSheet& sheet, const QString& path) {
    ConferenceForm f;
    AttachComputedKeys(f, ComputedKeysOf(ComputeClassificationSummary(sheet, Options())));
    FillTypedTexts(f);
    if (!SaveConferenceForm(f, path).ok) qFatal("cannot write the form");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("2010-2011_3b.mrw"));
    const GradeSheet sheet = fortyStudents();
    writeFullForm(sheet, path);

    // The model's part: the summary computed, the file read, checked and written.
    ConferenceForm form;
    const double model = medianMs(101, [&] {
        const ClassificationSummary s = ComputeClassificationSummary(sheet, Options());
        const RefreshResult r = RefreshConferenceForm(form, path, ComputedKeysOf(s), s.MaskEditDataStanKlasyDziewczat2,
                                                      s.MaskEditDataStanKlasyChlopcow2);
        if (!r.load.ok || !r.save.ok) qFatal("refresh failed");
    });

    // The tab: the same refresh, then everything on screen painted.
    ConferenceTab tab(Options());
    tab.resize(1400, 900);
    tab.show();
    if (!QTest::qWaitForWindowExposed(&tab)) qFatal("the tab was not shown");
    tab.RefreshConferenceForm(sheet, path);
    if (tab.form().CompletingComboBoxKlasa != QLatin1String("3b")) qFatal("the form was not read");
    const double entering = medianMs(51, [&] {
        tab.RefreshConferenceForm(sheet, path);
        tab.repaint();
    });

    std::printf("conference tab, 40 students, full form (%lld bytes):\n", qint64(QFileInfo(path).size()));
    std::printf("  model refresh (summary, load, checks, save): %.3f ms (target < %.0f ms) %s\n", model, kModelTargetMs,
                model < kModelTargetMs ? "ok" : "MISSED");
    std::printf("  entering the tab (refresh + repaint):        %.3f ms (target < %.0f ms) %s\n", entering, kTabTargetMs,
                entering < kTabTargetMs ? "ok" : "MISSED");
    return model < kModelTargetMs && entering < kTabTargetMs ? 0 : 1;
}
