#include "reports/cardprinting.h"

#include "common/clock.h"
#include "common/messages.h"
#include "common/platform.h"
#include "common/text.h"
#include "reports/cards.h"
#include "reports/cardspainter.h"

#include <QAction>
#include <QFileInfo>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QToolBar>

#include <dlfcn.h>

namespace {

CardPrinterSource g_printerSource;

std::unique_ptr<QPrinter> defaultPrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Qt falls back to writing a PDF when the system has no printer.
    if (printer->outputFormat() != QPrinter::NativeFormat) return nullptr;
    return printer;
}

std::unique_ptr<QPrinter> nextPrinter() { return g_printerSource ? g_printerSource() : defaultPrinter(); }

void setUpPrinter(QPrinter& printer) {
    printer.setDocName(CardsTitle());
    printer.setPageLayout(CardPageLayout());
    // The layout places its labels from the paper's corner.
    printer.setFullPage(true);
}

// Qt's CUPS engine hands the finished job to the spooler without looking at
// the answer; libcups, loaded by that engine, keeps it.
QString spoolerRefusal(const QPrinter& printer) {
    if (printer.outputFormat() != QPrinter::NativeFormat || !printer.outputFileName().isEmpty()) return QString();
    void* cups = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!cups) return QString();
    QString reason;
    auto lastError = reinterpret_cast<int (*)()>(dlsym(cups, "cupsLastError"));
    auto lastErrorString = reinterpret_cast<const char* (*)()>(dlsym(cups, "cupsLastErrorString"));
    constexpr int firstIppError = 0x0400; // client-error-bad-request; below are the successes
    if (lastError && lastErrorString && lastError() >= firstIppError) {
        const char* text = lastErrorString();
        reason = text && *text ? QString::fromLocal8Bit(text) : QStringLiteral("system drukowania odrzucił zadanie");
    }
    dlclose(cups);
    return reason;
}

// One page as one print job; the reason when it failed.
QString printPage(QPrinter& printer, const CardPage& page) {
    QPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral("drukarka nie przyjęła zadania (jest niedostępna albo nie można utworzyć wydruku)");
    PaintCardPage(painter, page);
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return QStringLiteral("drukarka zgłosiła błąd podczas drukowania");
    return spoolerRefusal(printer);
}

QString printerName(const QPrinter& printer) {
    const QString name = !printer.printerName().isEmpty() ? printer.printerName() : printer.outputFileName();
    return name.isEmpty() ? QString() : QStringLiteral(" „") + name + QStringLiteral("”");
}

QString sentText(int sent, int total) {
    if (sent == 0) return QStringLiteral("Nic nie wysłano do drukarki.");
    return QStringLiteral("Do drukarki wysłano %1 z %2 stron.").arg(sent).arg(total);
}

QString pdfTarget(const QString& chosen) {
    const QString name = Trim(chosen);
    if (name.isEmpty()) return QString();
    const QString pdf = QStringLiteral(".pdf");
    return SameTextCI(QStringView(name).right(pdf.size()), pdf) ? name : name + pdf;
}

void savePdf(QWidget* parent, const GradeCards& cards, const QString& sheetPath) {
    FileDialogRequest request;
    request.title = QStringLiteral("Zapisz karteczki jako PDF");
    request.filter = QStringLiteral("Dokument PDF (*.pdf)");
    request.defaultSuffix = QStringLiteral("pdf");
    const QString sheet = Trim(sheetPath);
    if (!sheet.isEmpty()) {
        const QFileInfo fi(sheet);
        request.directory = fi.path();
        request.fileName = fi.completeBaseName() + QLatin1String(kCardsPdfSuffix);
    } else {
        request.fileName = QStringLiteral("karteczki.pdf");
    }
    const QString target = pdfTarget(Platform::instance().saveFileName(parent, request));
    if (target.isEmpty()) return;
    const FileResult r = WriteCardsPdf(target, cards.pages);
    if (!r.ok)
        ShowMessageBox(MessageError, QString(),
                       QStringLiteral("Nie można zapisać karteczek do pliku:\n%1\n\n%2").arg(r.path, r.error));
}

void warnOfCuts(const GradeCards& cards) {
    if (!cards.cuts.isEmpty()) ShowMessageBox(MessageWarning, QString(), CardCutsText(cards.cuts));
}

void previewPage(QWidget* parent, const GradeCards& cards, qsizetype index, const QString& sheetPath) {
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("CardsPreview"));
    dialog.setWindowTitle(QStringLiteral("Podgląd wydruku - %1 (strona %2 z %3)")
                              .arg(CardsTitle())
                              .arg(index + 1)
                              .arg(cards.pages.size()));
    dialog.resize(1100, 800);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* device) {
        QPainter painter(device);
        PaintCardPage(painter, cards.pages[index]);
    });
    auto* savePdfAction = new QAction(SaveCardsPdfCaption(), &dialog);
    savePdfAction->setObjectName(QStringLiteral("actZapiszKarteczkiPdf"));
    savePdfAction->setToolTip(QStringLiteral("Zapisuje karteczki wszystkich uczniów klasy w jednym pliku PDF"));
    QObject::connect(savePdfAction, &QAction::triggered, &dialog, [&] { savePdf(&dialog, cards, sheetPath); });
    if (auto* bar = dialog.findChild<QToolBar*>()) {
        bar->addSeparator();
        bar->addAction(savePdfAction);
    } else {
        dialog.addAction(savePdfAction);
    }
    dialog.exec();
}

void printAll(QWidget* parent, const GradeCards& cards, const QString& sheetPath) {
    const int total = int(cards.pages.size());
    std::unique_ptr<QPrinter> printer = nextPrinter();
    if (!printer) {
        if (AskYesNo(QString(), QStringLiteral("Nie skonfigurowano żadnej drukarki, więc karteczek nie można "
                                               "wydrukować.\n\nCzy zapisać karteczki w pliku PDF?")))
            savePdf(parent, cards, sheetPath);
        return;
    }
    QProgressDialog progress(QStringLiteral("Drukowanie karteczek..."), QStringLiteral("Przerwij"), 0, total, parent);
    progress.setObjectName(QStringLiteral("CardsProgress"));
    progress.setWindowTitle(CardsTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    for (int i = 0; i < total; ++i) {
        if (i > 0) printer = nextPrinter();
        if (progress.wasCanceled()) {
            progress.close();
            ShowMessageBox(MessageInformation, QString(),
                           QStringLiteral("Przerwano drukowanie karteczek. ") + sentText(i, total));
            return;
        }
        QString reason = printer ? QString() : QStringLiteral("drukarka jest niedostępna");
        if (printer) {
            setUpPrinter(*printer);
            progress.setLabelText(QStringLiteral("Drukowanie karteczek: strona %1 z %2...").arg(i + 1).arg(total));
            reason = printPage(*printer, cards.pages[i]);
        }
        if (!reason.isEmpty()) {
            progress.close();
            ShowMessageBox(MessageError, QString(),
                           QStringLiteral("Nie udało się wydrukować karteczek na drukarce%1 (strona %2 z %3).\n\n"
                                          "Powód: %4.\n\n%5")
                               .arg(printer ? printerName(*printer) : QString())
                               .arg(i + 1)
                               .arg(total)
                               .arg(reason, sentText(i, total)));
            return;
        }
        progress.setValue(i + 1);
    }
}

} // namespace

QString SaveCardsPdfCaption() { return QStringLiteral("Zapisz karteczki jako PDF..."); }

void SetCardPrinterSource(CardPrinterSource source) { g_printerSource = std::move(source); }

void PrintGradeCards(QWidget* parent, const GradeSheet& sheet, const ConferenceForm& form,
                     const ProgramOptions& options, const QString& sheetPath) {
    const GradeCards cards = ComposeGradeCards(sheet, CardSettingsOf(form, options, Clock::today()));
    if (cards.pages.isEmpty()) return;
    warnOfCuts(cards);
    if (options.DRUK_DrukujPodglad) {
        for (qsizetype i = 0; i < cards.pages.size(); ++i) previewPage(parent, cards, i, sheetPath);
    } else {
        printAll(parent, cards, sheetPath);
    }
}

void SaveGradeCardsPdf(QWidget* parent, const GradeSheet& sheet, const ConferenceForm& form,
                       const ProgramOptions& options, const QString& sheetPath) {
    const GradeCards cards = ComposeGradeCards(sheet, CardSettingsOf(form, options, Clock::today()));
    if (cards.pages.isEmpty()) {
        ShowMessageBox(MessageInformation, QString(),
                       QStringLiteral("W zestawieniu ocen nie ma uczniów: nie ma karteczek do zapisania."));
        return;
    }
    warnOfCuts(cards);
    savePdf(parent, cards, sheetPath);
}
