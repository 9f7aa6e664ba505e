// The "Liczba ocen" tab: RefreshGradeCounts (counts, both grids, the deferred
// layout of the views and the repaint of the whole tab) for a class of 40
// students and 25 subjects, and for a damaged sheet of 2,000 students and 40
// subjects with a 1,000-character subject and student name; the search of the
// statistics dialog for the large class. Run:
//   build/mirawen_bench_countstab [runs]
//   build/mirawen_bench_countstab --grab DIR [--sheet FILE]
// --grab writes DIR/countstab.png, DIR/statistics.png and
// DIR/statistics_search.png for the sheet FILE (by default a class of 28
// students and 13 subjects) instead of timing.
// (The offscreen platform is used unless QT_QPA_PLATFORM says otherwise.)
#include "benchsupport.h"
#include "conference/classificationsummary.h"
#include "conference/gradecounts.h"
#include "conference/gradecountstab.h"
#include "conference/statisticsdialog.h"
#include "options/programoptions.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetfile.h"
#include "sheet/sheetview.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

namespace {

// Builds the same table on every call, with no random numbers, so that timings of different runs
// compare. Row 0 holds the subject headers from column 3 on; each student row has the name in
// column 1 and the behaviour word in column 2. A longNames above zero gives the first subject and
// the first student names of that many characters; zero leaves them ordinary.
GradeSheet syntheticSheet(int students, int subjects, int longNames) {
    GradeSheet t;
    t.ResetTable(4, 25);
    NormaliseSheet(t, QStringLiteral("299"));
    for (int s = 0; s < subjects; ++s) {
        QString name = QStringLiteral("Przedmiot numer %1").arg(s + 1);
        if (s == 0 && longNames > 0) name = QString(longNames, QChar(u'Ż'));
        t.setCell(3 + s, 0, SubjectHeader(name));
        t.EnsureSpareColumn();
    }
    for (int r = 1; r <= students; ++r) {
        QString name = QStringLiteral("Nazwiskowska-Żółkiewska %1 Anna Maria").arg(r);
        if (r == 1 && longNames > 0) name = QString(longNames, QChar(u'Ą'));
        t.setCell(1, r, name);
        t.setCell(2, r, QLatin1Char(' ') + BehaviourWord(1 + r % 6));
        // Where row and subject add up to a multiple of nine the mark is n, and the rest run
        // through 1 to 6: in row 1, s = 8 gives n, while s = 0 gives 1 + 7 % 6 = 2.
        for (int s = 0; s < subjects; ++s)
            t.setCell(3 + s, r, (r + s) % 9 == 0 ? QStringLiteral("n") : QString::number(1 + (r * 7 + s) % 6));
        t.EnsureSpareRow();
    }
    t.RenumberRows();
    NormaliseSheet(t, QStringLiteral("299"));
    return t;
}

// A class as a tutor has it: Polish names, the usual subjects, a few marks.
GradeSheet realisticSheet() {
    const QStringList subjects = {
        QStringLiteral("Język polski"), QStringLiteral("Język angielski"), QStringLiteral("Język niemiecki"),
        QStringLiteral("Historia"), QStringLiteral("Wiedza o społeczeństwie"), QStringLiteral("Matematyka"),
        QStringLiteral("Fizyka"), QStringLiteral("Chemia"), QStringLiteral("Biologia"),
        QStringLiteral("Geografia"), QStringLiteral("Informatyka"), QStringLiteral("Wychowanie fizyczne"),
        QStringLiteral("Religia")};
    const QStringList students = {
        QStringLiteral("Adamczyk Zofia"), QStringLiteral("Bąk Tomasz"), QStringLiteral("Cieślak Marta"),
        QStringLiteral("Dudek Jan"), QStringLiteral("Ekiert Ewa"), QStringLiteral("Fijałkowski Kuba"),
        QStringLiteral("Górski Piotr"), QStringLiteral("Hać Łucja"), QStringLiteral("Iksiński Jerzy"),
        QStringLiteral("Jabłońska Alicja"), QStringLiteral("Kowalczyk Ewa"), QStringLiteral("Kowalski Adam"),
        QStringLiteral("Kowal Jan"), QStringLiteral("Lewandowska Ola"), QStringLiteral("Łukasiewicz Maciej"),
        QStringLiteral("Mazur Natalia"), QStringLiteral("Nowak Paweł"), QStringLiteral("Ostrowska Iga"),
        QStringLiteral("Pawlak Szymon"), QStringLiteral("Rutkowska Julia"), QStringLiteral("Sikora Bartosz"),
        QStringLiteral("Śliwińska Magdalena"), QStringLiteral("Tomaszewski Kacper"), QStringLiteral("Urbańska Lena"),
        QStringLiteral("Wójcik Michał"), QStringLiteral("Zając Hanna"), QStringLiteral("Żak Filip"),
        QStringLiteral("Źrebiec Antoni")};
    GradeSheet t;
    t.ResetTable(4, 25);
    NormaliseSheet(t, QStringLiteral("299"));
    for (int s = 0; s < subjects.size(); ++s) {
        t.setCell(3 + s, 0, SubjectHeader(subjects[s]));
        t.EnsureSpareColumn();
    }
    for (int i = 0; i < students.size(); ++i) {
        const int r = i + 1;
        t.setCell(1, r, students[i]);
        t.setCell(2, r, BehaviourWord(1 + (r * 5) % 6));
        for (int s = 0; s < subjects.size(); ++s) {
            // k, from 0 to 22, scatters the rarer marks without a random generator. The usual
            // grade lies between 2 and 6: r = 1 and s = 0 give k = 31 % 23 = 8 and the grade 2 + 9
            // % 5 = 6. A k of 0 turns it into 1, as for r = 23, s = 0. A k of 7 gives n, but only
            // in rows divisible by four, as for r = 4, s = 1, where 145 % 23 = 7.
            const int k = (r * 31 + s * 17 + r * s) % 23;
            QString g = QString::number(2 + (r + s * 3 + k) % 5);
            if (k == 0) g = QStringLiteral("1");
            if (k == 7 && r % 4 == 0) g = QStringLiteral("n");
            // Coming last, this test wins over the two above: the third subject has a dash in rows
            // 3, 10, 17 and 24.
            if (s == 2 && r % 7 == 3) g = QStringLiteral("-");
            t.setCell(3 + s, r, g);
        }
        t.EnsureSpareRow();
    }
    t.RenumberRows();
    NormaliseSheet(t, QStringLiteral("299"));
    return t;
}

// The tab in a window of the program's size and font.
struct Host {
    QWidget window;
    // Created without a parent; adding it to the layout of window makes it a child there, and
    // window then deletes it.
    GradeCountsTab* tab = new GradeCountsTab;
    explicit Host(QSize size) {
        QFont f = window.font();
        f.setPointSize(13);
        window.setFont(f);
        auto* l = new QVBoxLayout(&window);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(tab);
        window.resize(size);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }
    // What entering the tab costs: the counts, the grids, the views' deferred
    // layout and one repaint of everything shown.
    void enter(const GradeSheet& sheet) {
        // The refresh comes first, processEvents then runs the layout it left pending, and repaint
        // paints at once, where update would merely queue the work. Without the last two steps
        // that cost would fall outside the measured time.
        tab->RefreshGradeCounts(sheet);
        QApplication::processEvents();
        window.repaint();
    }
};

bool grab(QWidget* w, const QString& path) {
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "COULD NOT WRITE", qPrintable(path));
    return ok;
}

// A missing or unreadable file is reported on stderr; the sheet is still normalised and returned
// with whatever LoadCells left in it. The column width setting comes from the default options
// here.
GradeSheet sheetFromFile(const QString& path) {
    GradeSheet t;
    t.ResetTable(4, 25);
    const LoadResult r = LoadCells(t, path);
    if (!r.exists || !r.ok) std::fprintf(stderr, "cannot read %s %s\n", qPrintable(path), qPrintable(r.error));
    NormaliseSheet(t, Options().START_SzerKol);
    return t;
}

int grabAll(const QString& dir, const QString& sheetPath) {
    QDir().mkpath(dir);
    const GradeSheet sheet = sheetPath.isEmpty() ? realisticSheet() : sheetFromFile(sheetPath);
    Host host(QSize(1276, 812));
    host.tab->RefreshGradeCounts(sheet);
    // A click on the third subject's column shows its full name.
    CellGrid* upper = host.tab->StringGridLiczbaOcen1;
    // visualRect is in viewport coordinates, and the view gets its mouse events through the
    // viewport, so the click goes there. The first subject stands in column 1, hence index 3 for
    // the third one.
    const QRect cell = upper->visualRect(upper->model()->index(2, 3));
    QTest::mouseClick(upper->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
    bool ok = grab(&host.window, dir + QStringLiteral("/countstab.png"));

    const ClassificationSummary summary = ComputeClassificationSummary(sheet, Options());
    TfrmStatystykaKlas dialog;
    dialog.setStatistics(summary.ClassStatisticsTable);
    dialog.show();
    (void)QTest::qWaitForWindowExposed(&dialog);
    QApplication::processEvents();
    // grab stands before && so that a failed earlier picture does not keep this one from being
    // written.
    ok = grab(&dialog, dir + QStringLiteral("/statistics.png")) && ok;
    dialog.Edit1->setFocus();
    // The letters are typed one by one, as a user would; three surnames in the built-in class
    // begin with them.
    QTest::keyClicks(dialog.Edit1, QStringLiteral("kow"));
    QApplication::processEvents();
    ok = grab(&dialog, dir + QStringLiteral("/statistics_search.png")) && ok;
    dialog.done(0);
    return ok ? 0 : 1;
}

// A target of 0 means that the figure has none, and the verdict is left out.
void report(const char* what, double ms, double target) {
    std::printf("%-66s %8.3f ms", what, ms);
    if (target > 0) std::printf("   (target under %g ms: %s)", target, ms < target ? "met" : "NOT met");
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 200;
    QString grabDir;
    QString sheetPath;
    // An option takes the argument after it, which ++i skips. Anything else is read as the number
    // of runs, with 5 as the least: 3 becomes 5, and so does a word, for which atoi gives 0. An
    // option standing last, without its value, ends up there too.
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--grab" && i + 1 < argc) grabDir = QString::fromLocal8Bit(argv[++i]);
        else if (QByteArray(argv[i]) == "--sheet" && i + 1 < argc) sheetPath = QString::fromLocal8Bit(argv[++i]);
        else runs = std::max(5, std::atoi(argv[i]));
    }
    if (!grabDir.isEmpty()) return grabAll(grabDir, sheetPath);

    Host host(QSize(1276, 812));

    const GradeSheet cls = syntheticSheet(40, 25, 0);
    for (int i = 0; i < 20; ++i) host.enter(cls); // warm-up: fonts, glyph caches
    std::printf("class of 40 students x 25 subjects, window 1276x812, %d runs (medians)\n", runs);
    report("ComputeGradeCounts alone", medianMs(runs, [&] { (void)ComputeGradeCounts(cls); }), 2);
    // No events are processed inside this timing, so layout work left pending by the refresh is
    // not part of the figure.
    report("RefreshGradeCounts (counts and grids, no paint)", medianMs(runs, [&] {
               host.tab->RefreshGradeCounts(cls);
           }), 0);
    report("repaint of the tab alone", medianMs(runs, [&] { host.window.repaint(); }), 0);
    const double whole = medianMs(runs, [&] { host.enter(cls); });
    report("entering the tab: RefreshGradeCounts + layout + repaint", whole, 50);

    const GradeSheet big = syntheticSheet(2000, 40, 1000);
    host.enter(big);
    // A tenth of the runs, as each entry handles a far larger sheet, but at least 5: 200 gives 20,
    // and 40 gives 5.
    const int bigRuns = std::max(5, runs / 10);
    std::printf("\ndamaged sheet: 2000 students x 40 subjects, a 1000-character subject and student name, %d runs\n",
                bigRuns);
    report("ComputeGradeCounts alone", medianMs(bigRuns, [&] { (void)ComputeGradeCounts(big); }), 0);
    const double bigWhole = medianMs(bigRuns, [&] { host.enter(big); });
    report("entering the tab: RefreshGradeCounts + layout + repaint", bigWhole, 50);
    // The grids shrink and grow at every entry.
    report("entering the tab, class and damaged sheet in turn (per entry)", medianMs(bigRuns, [&] {
               // One timed pass holds two entries, so its median is halved to give the mean cost
               // of one.
               host.enter(cls);
               host.enter(big);
           }) / 2, 0);

    // Nothing of the long names is cut: the tables and the label hold them whole.
    host.enter(big);
    // g refers to the counts of the tab's last refresh, here the large sheet. The expected 1000 is
    // the longNames passed to syntheticSheet, and index 1 is the first subject and the first
    // student, the two that got long names.
    const GradeCounts& g = host.tab->counts();
    const bool subjectWhole = FullSubjectName(g.StringGridLiczbaOcen1, 1).size() == 1000;
    const bool studentWhole = g.StringGridLiczbaOcen2.trimmedCell(1, 1).size() == 1000;
    CellGrid* upper = host.tab->StringGridLiczbaOcen1;
    QTest::mouseClick(upper->viewport(), Qt::LeftButton, {}, upper->visualRect(upper->model()->index(0, 1)).center());
    const bool labelWhole = host.tab->LabelLiczbaOcen1->text().size() == 1000;
    // Read after the click, while the label should hold the 1000-character name, so the figure
    // shows whether such a text widens the window's minimum. It is printed and not checked.
    const int minWidth = host.window.minimumSizeHint().width();
    std::printf("long subject name whole in the table: %s; in the label after a click: %s; long student name whole: %s;"
                " narrowest window the tab allows: %d px\n",
                subjectWhole ? "yes" : "NO", labelWhole ? "yes" : "NO", studentWhole ? "yes" : "NO", minWidth);

    // The statistics dialog's search over the large class.
    const ClassificationSummary summary = ComputeClassificationSummary(big, Options());
    TfrmStatystykaKlas dialog;
    dialog.setStatistics(summary.ClassStatisticsTable);
    dialog.show();
    (void)QTest::qWaitForWindowExposed(&dialog);
    int k = 0;
    const QStringList searches = {QStringLiteral("Nazwiskowska-Żółkiewska 1999"), QStringLiteral("zzz"), QString()};
    report("\nstatistics dialog, 2000 students: one search and repaint", medianMs(bigRuns * 3, [&] {
               // Each pass sets a different text from the one before, because setText with an
               // unchanged text emits no textChanged. The first text matches a student near the
               // end of the list, the second matches none. With bigRuns = 20 there are 60 passes,
               // 20 for each text.
               dialog.Edit1->setText(searches[k++ % searches.size()]);
               QApplication::processEvents();
               dialog.repaint();
           }), 0);
    dialog.done(0);

    std::printf("\nRESULT entering the tab, 40 x 25: %.3f ms median (target under 50 ms): %s\n", whole,
                whole < 50 ? "met" : "NOT met");
    std::printf("RESULT entering the tab, 2000 x 40 with long names: %.3f ms median\n", bigWhole);
    // The exit code reports only the three long-name checks; a missed time target is printed and
    // still ends with 0.
    return subjectWhole && labelWhole && studentWhole ? 0 : 1;
}
