// Benchmark of the grade cards. Run: build/mirawen_bench_cards [folder]
// Target: composing the pages of a 40-pupil class (20 pages, 43 rows to a card) and writing
// their PDF under 1 s. With a folder, the PDF is also left there.
#include "benchclass.h"
#include "benchsupport.h"

#include "common/files.h"
#include "reports/cards.h"
#include "reports/cardspainter.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const GradeSheet sheet = BenchClassSheet(40, 38, 11);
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
    std::printf("grade cards, 40 pupils x 38 subjects (full cards): composing %d pages %.2f ms (median of 21); composing and "
                "writing the PDF %.1f ms (median of 11; %lld bytes; target < 1000 ms)\n",
                pages, composeMs, totalMs, (long long)QFile(path).size());
    return ok ? 0 : 1;
}
