// The main window's commands of the conference tab: the three reports, the
// grade cards, the school summary and the class statistics.
#include "app/mainwindow.h"

#include "common/clock.h"
#include "common/messages.h"
#include "common/platform.h"
#include "common/text.h"
#include "conference/conferencetab.h"
#include "conference/gradecounts.h"
#include "conference/statisticsdialog.h"
#include "options/programoptions.h"
#include "reports/cardprinting.h"
#include "reports/commandline.h"
#include "reports/reportcommands.h"
#include "reports/reportguard.h"
#include "reports/schoolcommand.h"
#include "reports/workbook.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

// Connects the conference actions of the menu and the matching requests of the tab to the same
// slots, so both routes run the same code. The four exports take the open sheet or the tab's form
// and summary, write a file and pass the result to handOutReport, which opens the file or shows
// the error. The text and .xlsx exports first ask for a name through chooseReportFile, while the
// other two derive their path from the sheet's path. The actions and the tab must exist before the
// connections are made.
void TForm1::buildConferenceCommands() {
    connect(mm3_zwkEksportujDaneDoHTML, &QAction::triggered, this, &TForm1::mm3_zwkEksportujDaneDoHTMLClick);
    connect(mm3_zwkEksportujDoPlikuTekstowego, &QAction::triggered, this,
            &TForm1::mm3_zwkEksportujDoPlikuTekstowegoClick);
    connect(mm3_zwkEksportujDoMSExcel, &QAction::triggered, this, &TForm1::mm3_zwkEksportujDoMSExcelClick);
    connect(mm3_zwkEksportujDoXlsx, &QAction::triggered, this, &TForm1::mm3_zwkEksportujDoXlsxClick);
    connect(mm3_zwkDrukowanieKarteczek, &QAction::triggered, this, &TForm1::mm3_zwkDrukowanieKarteczekClick);
    connect(mm3_zwkZapiszKarteczkiPdf, &QAction::triggered, this, &TForm1::mm3_zwkZapiszKarteczkiPdfClick);
    connect(mm3_zwkZestawienieSzkoly, &QAction::triggered, this, &TForm1::mm3_zwkZestawienieSzkolyClick);

    connect(TabSheet3, &ConferenceTab::exportHtmlRequested, this, &TForm1::mm3_zwkEksportujDaneDoHTMLClick);
    connect(TabSheet3, &ConferenceTab::exportTextRequested, this, &TForm1::mm3_zwkEksportujDoPlikuTekstowegoClick);
    connect(TabSheet3, &ConferenceTab::exportSpreadsheetRequested, this, &TForm1::mm3_zwkEksportujDoMSExcelClick);
    connect(TabSheet3, &ConferenceTab::printCardsRequested, this, &TForm1::mm3_zwkDrukowanieKarteczekClick);
    connect(TabSheet3, &ConferenceTab::detailedStatisticsRequested, this, &TForm1::ButtonSredniaKlasySzczegolowaClick);
}

// Takes failures from steps that wrote no report as well: a refused target and a conference form
// that could not be saved. A file written well that MayOpenReport turns down ends here without a
// message.
void TForm1::handOutReport(const FileResult& written) {
    if (MayOpenReport(written)) {
        // Without a program for the file's type the user is told where it is.
        if (!Platform::instance().openDocument(written.path))
            ShowMessageBox(MessageInformation, QString(),
                           QStringLiteral("Zapisano plik:\n%1\n\nNie znaleziono programu, który by go otworzył.")
                               .arg(written.path));
        return;
    }
    if (!written.ok)
        ShowMessageBox(MessageError, QString(),
                       QStringLiteral("Nie można zapisać pliku:\n%1\n\n%2\n\nPoprzednia wersja pliku pozostaje bez zmian.")
                           .arg(written.path, written.error));
}

// Returns the path to write to, or an empty string when there is nothing to write: no target came
// from the dialog's answer, the target was refused, or the user declined to replace a file.
// Callers must stop on an empty string.
QString TForm1::chooseReportFile(const ReportFileChoice& choice) {
    FileDialogRequest request;
    request.title = choice.title;
    request.fileName = choice.fallbackName;
    // Beside the sheet, named as the command line names it.
    if (const QString sheet = Trim(m_doc.path()); !sheet.isEmpty()) {
        request.directory = QFileInfo(sheet).path();
        // Replaces the fallback name: a stem of 2a with the ending -raport.txt suggests
        // 2a-raport.txt.
        request.fileName = FileStem(sheet) + choice.nameAfterSheet;
    }
    request.filter = choice.filter;
    request.defaultSuffix = choice.suffix;
    const QString chosen = Platform::instance().saveFileName(this, request);
    // The path that counts from here on, as it may differ from the name the dialog returned. The
    // checks below must use it, or they would look at another file than the one written.
    const QString target = choice.target(chosen);
    if (target.isEmpty()) return QString();
    // Nothing is saved or written over the tutor's data.
    if (const FileResult refused = CheckReportTarget(target); !refused.ok) {
        handOutReport(refused);
        return QString();
    }
    // The dialog asked about the name it returned, not about the one with the suffix added.
    if (target != Trim(chosen) && QFileInfo::exists(target) &&
        !AskWarningYesNo(QString(), QStringLiteral("Plik %1 już istnieje. Czy zastąpić go?").arg(target)))
        return QString();
    return target;
}

void TForm1::mm3_zwkEksportujDoPlikuTekstowegoClick() {
    const QString target = chooseReportFile({QStringLiteral("Eksportuj dane do pliku tekstowego"), QStringLiteral("dane"),
                                             QStringLiteral("-raport.txt"), QStringLiteral("Plik tekstowy (*.txt)"),
                                             QStringLiteral("txt"), &TextReportTarget});
    // Leaving before the form is saved means that a cancelled export does not save the form
    // either.
    if (target.isEmpty()) return;
    // The form is saved first; a failure is named and the report still written.
    const FileResult form = TabSheet3->SaveConferenceForm();
    if (!form.ok) handOutReport(form);
    // The report is made from the form in memory, not from its file, which is why a failed save
    // does not stop it.
    handOutReport(WriteTextReport(target, TabSheet3->form(), TabSheet3->summary()));
}

void TForm1::mm3_zwkEksportujDaneDoHTMLClick() {
    // No dialog here: the target follows from the sheet's path alone. The date is passed in, so
    // the report's day comes from Clock.
    handOutReport(WriteHtmlReport(HtmlReportPath(m_doc.path()), TabSheet3->form(), TabSheet3->summary(), Clock::today()));
}

void TForm1::mm3_zwkEksportujDoMSExcelClick() {
    // The grade counts are worked out from the sheet at each export, while the summary is taken as
    // the tab holds it.
    handOutReport(WriteSpreadsheet(SpreadsheetPath(m_doc.path()), m_doc.sheet(), ComputeGradeCounts(m_doc.sheet()), TabSheet3->summary(),
                                   Options()));
}

void TForm1::mm3_zwkEksportujDoXlsxClick() {
    // The values are given by position, so their order must stay that of the fields in
    // ReportFileChoice.
    const QString target = chooseReportFile({QStringLiteral("Eksportuj do arkusza .xlsx"), QStringLiteral("dane.xlsx"),
                                             QStringLiteral(".xlsx"), QStringLiteral("Skoroszyt programu Excel (*.xlsx)"),
                                             QStringLiteral("xlsx"), &WorkbookTarget});
    if (target.isEmpty()) return;
    handOutReport(WriteWorkbook(target, m_doc.sheet(), ComputeGradeCounts(m_doc.sheet()), TabSheet3->summary(), TabSheet3->form(),
                                WorkbookClassName(TabSheet3->form(), m_doc.path())));
}

void TForm1::mm3_zwkDrukowanieKarteczekClick() {
    // The result is not handled here, so handOutReport has no part in printing; the PDF command
    // below passes the same data.
    PrintGradeCards(this, m_doc.sheet(), TabSheet3->form(), Options(), m_doc.path());
}

void TForm1::mm3_zwkZapiszKarteczkiPdfClick() {
    SaveGradeCardsPdf(this, m_doc.sheet(), TabSheet3->form(), Options(), m_doc.path());
}

void TForm1::mm3_zwkZestawienieSzkolyClick() {
    // A sheet without a path gives an empty folder. Otherwise the path is made absolute, so a
    // relative one is resolved against the current directory.
    ShowSchoolSummary(this, m_doc.path().isEmpty() ? QString() : QFileInfo(m_doc.path()).absolutePath(), Options());
}

void TForm1::ButtonSredniaKlasySzczegolowaClick() {
    TfrmStatystykaKlas* d = frmStatystykaKlas();
    // Set before every exec(), so the dialog shows the summary of the moment. The dialog is not
    // deleted here.
    d->setStatistics(TabSheet3->summary().ClassStatisticsTable);
    d->exec();
}
