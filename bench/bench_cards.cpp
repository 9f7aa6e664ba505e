// Benchmark of the grade cards. Run: build/mirawen_bench_cards [folder]
// Target: composing the pages of a 40-pupil class (20 pages) and writing
// their PDF under 1 s. With a folder, the PDF is also left there.
#include "benchsupport.h"

#include "common/files.h"
#include "reports/cards.h"
#include "reports/cardspainter.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetfile.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

GradeSheet classSheet(int pupils, int subjects, quint32 seed) {
    GradeSheet t;
    t.ResetTable(4, 25);
    NormaliseSheet(t, QStringLiteral("299"));
    QRandomGenerator rng(seed);
    for (int s = 0; s < subjects; ++s) {
        t.setCell(3 + s, 0, SubjectHeader(QStringLiteral("Przedmiot uzupełniający numer %1").arg(s + 1)));
        t.EnsureSpareColumn();
    }
    static const QStringList marks = {"1", "2", "3", "4", "5", "6", "4", "5", "n", "-", "X", ""};
    for (int r = 1; r <= pupils; ++r) {
        t.setCell(1, r, QStringLiteral("Żółkiewska-Nazwiskowa %1 Łucja").arg(r));
        t.setCell(2, r, BehaviourWord(int(rng.bounded(1, 7))));
        for (int s = 0; s < subjects; ++s) t.setCell(3 + s, r, marks[int(rng.bounded(marks.size()))]);
        t.EnsureSpareRow();
    }
    t.RenumberRows();
    NormaliseSheet(t, QStringLiteral("299"));
    return t;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const GradeSheet sheet = classSheet(40, 18, 11);
    CardSettings settings;
    settings.className = QStringLiteral("3b");
    settings.tutor = QStringLiteral("Małgorzata Kowalska");
    settings.place = QStringLiteral("Szkoła Podstawowa nr 1 w Łodzi");
    settings.attendanceRow = settings.remarksRow = true;
    settings.today = QDate(2011, 6, 17);

    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    const QString path = argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("3b-karteczki.pdf"))
                                  : dir.filePath(QStringLiteral("3b-karteczki.pdf"));
    int pages = 0;
    bool ok = true;
    CardsPdfBytes(ComposeGradeCards(sheet, settings).pages); // fonts loaded once, outside the timing
    const double composeMs = medianMs(21, [&] { pages = int(ComposeGradeCards(sheet, settings).pages.size()); });
    const double totalMs = medianMs(11, [&] {
        const GradeCards cards = ComposeGradeCards(sheet, settings);
        ok = WriteCardsPdf(path, cards.pages).ok && ok;
    });
    std::printf("grade cards, 40 pupils x 18 subjects: composing %d pages %.2f ms (median of 21); composing and "
                "writing the PDF %.1f ms (median of 11; %lld bytes; target < 1000 ms)\n",
                pages, composeMs, totalMs, (long long)QFile(path).size());
    return ok ? 0 : 1;
}
