/*
 * Brings the grade cards of a sheet to a preview, a printer or a PDF. PrintGradeCards composes the
 * pages, warns of cuts and then, by the preview option, either opens the preview, which prints all
 * pages as one job, or prints directly, one job per page under a progress dialog. Both ways take a
 * printer from nextPrinter and run printJob, which reports where and why it failed; when there is
 * no printer at the start, they offer a PDF instead. SaveGradeCardsPdf goes straight to the PDF.
 * Two hooks shared by the whole file can replace the printer source and the spooler check.
 */
#include "reports/cardprinting.h"

#include "common/clock.h"
#include "common/messages.h"
#include "common/platform.h"
#include "common/text.h"
#include "reports/cards.h"
#include "reports/cardspainter.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QToolBar>

#include <dlfcn.h>

namespace {

// While a hook is empty, the built-in printer choice or CUPS check is used; a hook that is set
// replaces it entirely. Setting an empty one brings the built-in behaviour back.
CardPrinterSource g_printerSource;
CardSpoolerCheck g_spoolerCheck;

std::unique_ptr<QPrinter> defaultPrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Qt falls back to writing a PDF when the system has no printer.
    if (printer->outputFormat() != QPrinter::NativeFormat) return nullptr;
    return printer;
}

// Null means that there is no printer, whichever source answered; callers must test for it.
std::unique_ptr<QPrinter> nextPrinter() { return g_printerSource ? g_printerSource() : defaultPrinter(); }

void setUpPrinter(QPrinter& printer, const QString& title) {
    printer.setDocName(title);
    printer.setPageLayout(CardPageLayout());
    // The layout places its labels from the paper's corner.
    printer.setFullPage(true);
}

// Qt's CUPS engine hands the finished job to the spooler without looking at
// the answer; libcups, loaded by that engine, keeps it.
std::optional<QString> cupsRefusal(const QPrinter& printer) {
    // Output in another format or to a named file does not go to the spooler, so an error kept by
    // libcups would not concern it.
    if (printer.outputFormat() != QPrinter::NativeFormat || !printer.outputFileName().isEmpty()) return std::nullopt;
    // RTLD_NOLOAD gives a handle only if the library is already in the process; a copy loaded here
    // for the first time would know nothing of the job. The handle still counts as a reference,
    // hence the dlclose below.
    void* cups = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!cups) return std::nullopt;
    std::optional<QString> refusal;
    auto lastError = reinterpret_cast<int (*)()>(dlsym(cups, "cupsLastError"));
    auto lastErrorString = reinterpret_cast<const char* (*)()>(dlsym(cups, "cupsLastErrorString"));
    constexpr int firstIppError = 0x0400; // client-error-bad-request; below are the successes
    // libcups keeps the status of its latest request, so this must be asked right after the job
    // ends, before any other CUPS call.
    if (lastError && lastErrorString && lastError() >= firstIppError) {
        const char* text = lastErrorString();
        // An empty string is still a refusal, one without an explanation; only nullopt means that
        // nothing was refused.
        refusal = text ? QString::fromLocal8Bit(text) : QString();
    }
    dlclose(cups);
    return refusal;
}

std::optional<QString> spoolerRefusal(const QPrinter& printer) {
    return g_spoolerCheck ? g_spoolerCheck(printer) : cupsRefusal(printer);
}

// A reason as the message's sentence: one full stop at its end.
QString sentence(const QString& text) { return text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.'); }

// Success is told by the empty reason alone, so whoever reports a failure must give some text,
// whatever the page number is.
struct PrintFailure {
    int page = 0;   // from 1; 0: the job as a whole
    QString reason; // empty: printed
    bool failed() const { return !reason.isEmpty(); }
};

// The pages as one print job; where and why it failed. A job that fails on a
// page is abandoned there.
PrintFailure printJob(QPrinter& printer, const QList<CardPage>& pages) {
    QPainter painter;
    if (!painter.begin(&printer))
        return {1, QStringLiteral("drukarka nie przyjęła zadania (jest niedostępna albo nie można utworzyć wydruku)")};
    const QString printerError = QStringLiteral("drukarka zgłosiła błąd podczas drukowania");
    CardPagePainter cards(&printer);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // Beginning the painter has already opened the first page. Calling newPage() for it too
        // would put out a blank sheet first.
        const bool pageStarted = i == 0 || printer.newPage();
        if (pageStarted) cards.paint(painter, pages[i]);
        if (!pageStarted || printer.printerState() == QPrinter::Error) {
            // The abort comes before end(), because ending the painter is what completes the job.
            printer.abort();
            painter.end();
            // The index counts from 0 and the report from 1: a failure at i = 1 is page 2.
            return {int(i) + 1, printerError};
        }
    }
    // The job is complete only after end(), so the spooler can be asked only below it. From here
    // on a failure belongs to no single page, hence page 0.
    if (!painter.end() || printer.printerState() == QPrinter::Error) return {0, printerError};
    if (const std::optional<QString> answer = spoolerRefusal(printer)) {
        const QString refused = QStringLiteral("system drukowania odrzucił zadanie");
        // An empty answer is replaced by a general sentence; passed on as it is, it would make
        // failed() say that the job was printed.
        return {0, answer->isEmpty() ? refused : refused + QStringLiteral(". Jego odpowiedź: ") + *answer};
    }
    return {};
}

// The name brings its own leading space and quotation marks, so failureText can put it straight
// after a word and still read well when there is no name. For output to a file, the file's name
// stands in.
QString printerName(const QPrinter& printer) {
    const QString name = !printer.printerName().isEmpty() ? printer.printerName() : printer.outputFileName();
    return name.isEmpty() ? QString() : QStringLiteral(" „") + name + QStringLiteral("”");
}

QString sentText(int sent, int total) {
    if (sent == 0) return QStringLiteral("Nic nie wysłano do drukarki.");
    return QStringLiteral("Do drukarki wysłano %1 z %2 stron.").arg(sent).arg(total);
}

// "…na drukarce „X” (strona 2 z 3).", the reason and what became of the cards.
QString failureText(const QPrinter& printer, int page, int total, const QString& reason, const QString& outcome) {
    const QString where = page > 0 ? QStringLiteral(" (strona %1 z %2)").arg(page).arg(total) : QString();
    // The four texts are filled in by one arg() call, which replaces in a single pass. With
    // chained calls, a "%1" inside a printer name or a reason would be taken for a placeholder.
    return QStringLiteral("Nie udało się wydrukować karteczek na drukarce%1%2.\n\nPowód: %3\n\n%4")
        .arg(printerName(printer), where, sentence(reason), outcome);
}

// "oceny" becomes "oceny.pdf" and "oceny.PDF" stays as it is. An empty name stays empty, since
// callers read that as a cancelled dialog.
QString pdfTarget(const QString& chosen) {
    const QString name = Trim(chosen);
    if (name.isEmpty()) return QString();
    const QString pdf = QStringLiteral(".pdf");
    return SameTextCI(QStringView(name).right(pdf.size()), pdf) ? name : name + pdf;
}

// The PDF's name as the user chooses it; empty when the dialog was cancelled.
QString askPdfTarget(QWidget* parent, const QString& sheetPath) {
    FileDialogRequest request;
    request.title = QStringLiteral("Zapisz karteczki jako PDF");
    request.filter = QStringLiteral("Dokument PDF (*.pdf)");
    request.defaultSuffix = QStringLiteral("pdf");
    const QString sheet = Trim(sheetPath);
    if (!sheet.isEmpty()) {
        const QFileInfo fi(sheet);
        request.directory = fi.path();
        // completeBaseName() drops only the last extension: "klasa.2a.xls" gives "klasa.2a" before
        // the suffix.
        request.fileName = fi.completeBaseName() + QLatin1String(kCardsPdfSuffix);
    } else {
        request.fileName = QStringLiteral("karteczki.pdf");
    }
    return pdfTarget(Platform::instance().saveFileName(parent, request));
}

void writePdf(const QString& target, const QList<CardPage>& pages) {
    const FileResult r = WriteCardsPdf(target, pages);
    if (r.ok)
        ShowMessageBox(MessageInformation, QString(), QStringLiteral("Zapisano karteczki w pliku:\n%1").arg(r.path));
    else
        ShowMessageBox(MessageError, QString(),
                       QStringLiteral("Nie można zapisać karteczek do pliku:\n%1\n\n%2").arg(r.path, r.error));
}

void savePdf(QWidget* parent, const GradeCards& cards, const QString& sheetPath) {
    const QString target = askPdfTarget(parent, sheetPath);
    if (!target.isEmpty()) writePdf(target, cards.pages);
}

void warnOfCuts(const GradeCards& cards) {
    if (!cards.cuts.isEmpty()) ShowMessageBox(MessageWarning, QString(), CardCutsText(cards.cuts));
}

// No printer: the user is told and may save the PDF instead.
void offerPdf(QWidget* parent, const GradeCards& cards, const QString& sheetPath) {
    if (AskYesNo(QString(), QStringLiteral("Nie skonfigurowano żadnej drukarki, więc karteczek nie można "
                                           "wydrukować.\n\nCzy zapisać karteczki w pliku PDF?")))
        savePdf(parent, cards, sheetPath);
}

// The preview's print button: every page to the default printer as one job.
// Printed or failed, the preview closes; without a printer it stays open.
void printFromPreview(QPrintPreviewDialog& dialog, const GradeCards& cards, const QString& sheetPath) {
    // Not the printer that the preview was laid out on: a new one is taken at each click, so a
    // printer set up while the preview is open is found.
    std::unique_ptr<QPrinter> printer = nextPrinter();
    if (!printer) {
        offerPdf(&dialog, cards, sheetPath);
        return;
    }
    // first() needs at least one page; PrintGradeCards returns early when there is none.
    setUpPrinter(*printer, cards.pages.first().title);
    const PrintFailure failure = printJob(*printer, cards.pages);
    if (!failure.failed()) {
        dialog.accept();
        return;
    }
    ShowMessageBox(MessageError, QString(),
                   failureText(*printer, failure.page, int(cards.pages.size()), failure.reason,
                               QStringLiteral("Karteczki nie zostały wydrukowane.")));
    dialog.reject();
}

// The preview's own print action, which Qt connects to its print dialog.
QAction* previewPrintAction(QPrintPreviewDialog& dialog) {
    // The action is found by its label, looked up with the same context and source text that Qt
    // uses, so it matches in a translated program too. When it is not found, previewCards makes an
    // action of its own.
    const QString text = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* action : dialog.findChildren<QAction*>())
        if (action->text() == text) return action;
    return nullptr;
}

void previewCards(QWidget* parent, const GradeCards& cards, const QString& sheetPath) {
    const QString title = cards.pages.first().title;
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("CardsPreview"));
    dialog.setWindowTitle(QStringLiteral("Podgląd wydruku - ") + title);
    dialog.resize(1100, 800);
    // The preview asks for painting again whenever it needs fresh pages, so the painters are made
    // anew each time. The lambdas here capture by reference, which holds because exec() below does
    // not return until the dialog closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* device) {
        QPainter painter(device);
        CardPagePainter pages(device);
        for (qsizetype i = 0; i < cards.pages.size(); ++i) {
            // The painter has opened the first page already, as in printJob.
            if (i > 0) device->newPage();
            pages.paint(painter, cards.pages[i]);
        }
    });
    auto* bar = dialog.findChild<QToolBar*>();
    QAction* print = previewPrintAction(dialog);
    if (print) {
        // Takes away Qt's own handler; otherwise a click would open the system print dialog as
        // well. It removes all connections of this signal, so it must come before ours is made.
        QObject::disconnect(print, &QAction::triggered, nullptr, nullptr);
    } else {
        print = new QAction(QStringLiteral("Drukuj"), &dialog);
        if (bar) bar->addAction(print);
    }
    print->setObjectName(QStringLiteral("actDrukujKarteczki"));
    QObject::connect(print, &QAction::triggered, &dialog, [&] { printFromPreview(dialog, cards, sheetPath); });
    auto* savePdfAction = new QAction(SaveCardsPdfCaption(), &dialog);
    savePdfAction->setObjectName(QStringLiteral("actZapiszKarteczkiPdf"));
    savePdfAction->setToolTip(QStringLiteral("Zapisuje karteczki wszystkich uczniów klasy w jednym pliku PDF"));
    QObject::connect(savePdfAction, &QAction::triggered, &dialog, [&] { savePdf(&dialog, cards, sheetPath); });
    if (bar) {
        bar->addSeparator();
        bar->addAction(savePdfAction);
    } else {
        dialog.addAction(savePdfAction);
    }
    dialog.exec();
}

void printAll(QWidget* parent, const GradeCards& cards, const QString& sheetPath) {
    const int total = int(cards.pages.size());
    const QString title = cards.pages.first().title;
    std::unique_ptr<QPrinter> printer = nextPrinter();
    // Tested before anything is sent, so the user can still choose a PDF. A printer lost later, in
    // the loop, is reported as an error instead.
    if (!printer) {
        offerPdf(parent, cards, sheetPath);
        return;
    }
    QProgressDialog progress(QStringLiteral("Drukowanie karteczek..."), QStringLiteral("Przerwij"), 0, total, parent);
    progress.setObjectName(QStringLiteral("CardsProgress"));
    progress.setWindowTitle(title);
    // In a modal progress dialog setValue() also processes events; that is how a click on
    // "Przerwij" is noticed during this loop.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    for (int i = 0; i < total; ++i) {
        // A new printer for each page makes each page a job of its own. The first page uses the
        // printer already taken above.
        if (i > 0) printer = nextPrinter();
        // At this point `i` is the number of pages already sent: stopping at i = 2 of 5 reports 2
        // of 5. Those jobs are not taken back.
        if (progress.wasCanceled()) {
            progress.close();
            ShowMessageBox(MessageInformation, QString(),
                           QStringLiteral("Przerwano drukowanie karteczek. ") + sentText(i, total));
            return;
        }
        // Cannot happen for the first page, whose printer was tested before the loop.
        if (!printer) {
            progress.close();
            ShowMessageBox(MessageError, QString(),
                           QStringLiteral("Nie udało się wydrukować karteczek na drukarce (strona %1 z %2).\n\n"
                                          "Powód: drukarka jest niedostępna.\n\n%3")
                               .arg(i + 1)
                               .arg(total)
                               .arg(sentText(i, total)));
            return;
        }
        setUpPrinter(*printer, title);
        progress.setLabelText(QStringLiteral("Drukowanie karteczek: strona %1 z %2...").arg(i + 1).arg(total));
        // The job holds a single page, so its own page number would be 1 or 0; the message uses i
        // + 1, the place among all the cards.
        const PrintFailure failure = printJob(*printer, {cards.pages[i]});
        if (failure.failed()) {
            progress.close();
            ShowMessageBox(MessageError, QString(),
                           failureText(*printer, i + 1, total, failure.reason, sentText(i, total)));
            return;
        }
        // Reaching `total` closes the progress dialog by itself, which is why there is no close()
        // after the loop.
        progress.setValue(i + 1);
    }
}

} // namespace

QString SaveCardsPdfCaption() { return QStringLiteral("Zapisz karteczki jako PDF..."); }

void SetCardPrinterSource(CardPrinterSource source) { g_printerSource = std::move(source); }

void SetCardSpoolerCheck(CardSpoolerCheck check) { g_spoolerCheck = std::move(check); }

void PrintGradeCards(QWidget* parent, const GradeSheet& sheet, const ConferenceForm& form,
                     const ProgramOptions& options, const QString& sheetPath) {
    const GradeCards cards = ComposeGradeCards(sheet, CardSettingsOf(form, options, Clock::today()));
    // The preview and the printing both take the title from the first page, so an empty list must
    // not get past this line.
    if (cards.pages.isEmpty()) return;
    warnOfCuts(cards);
    if (options.DRUK_DrukujPodglad) {
        previewCards(parent, cards, sheetPath);
    } else {
        printAll(parent, cards, sheetPath);
    }
}

void SaveGradeCardsPdf(QWidget* parent, const GradeSheet& sheet, const ConferenceForm& form,
                       const ProgramOptions& options, const QString& sheetPath) {
    // The cards have pages when row 1 names a pupil (ComposeGradeCards); they
    // are composed once the file is named, so that the dialog opens at once.
    if (sheet.isCellBlank(SheetLayout::NameCol, 1)) {
        ShowMessageBox(MessageInformation, QString(),
                       QStringLiteral("W zestawieniu ocen nie ma uczniów: nie ma karteczek do zapisania."));
        return;
    }
    const QString target = askPdfTarget(parent, sheetPath);
    // Cancelling the file dialog ends here without a message, and nothing has been composed yet.
    if (target.isEmpty()) return;
    const GradeCards cards = ComposeGradeCards(sheet, CardSettingsOf(form, options, Clock::today()));
    warnOfCuts(cards);
    writePdf(target, cards.pages);
}
