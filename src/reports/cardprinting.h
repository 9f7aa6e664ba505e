#pragma once
// The grade-card commands of the conference tab: every page of the class in
// a print preview, or straight to the default printer, or into a PDF file.
// Boxes and the file dialog go through the platform seam.
#include "conference/conferenceform.h"
#include "options/programoptions.h"
#include "sheet/gradesheet.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

// "Drukowanie karteczek...". Nothing happens when row 1 has no name. With
// DRUK_DrukujPodglad every page is shown in one print preview, whose print
// button sends them all to the default printer as one job; otherwise each page
// goes to the default printer as its own job, with a progress window. A job
// the printer or its queue does not take is told, naming the page and the
// reason, and nothing more is printed. Without a printer the user is offered
// a PDF instead. Cards that lost rows are named once, before the first page.
// `sheetPath` proposes the PDF's name ("3b.txt": "3b-karteczki.pdf" beside it).
void PrintGradeCards(QWidget* parent, const GradeSheet& sheet, const ConferenceForm& form,
                     const ProgramOptions& options, const QString& sheetPath = QString());

// "Zapisz karteczki jako PDF...": all pages of the class in one PDF file the
// user names. A class without pupils is told there is nothing to save. The
// cards are composed once the name is chosen; cards that lost rows are named
// then, before the file is written.
void SaveGradeCardsPdf(QWidget* parent, const GradeSheet& sheet, const ConferenceForm& form,
                       const ProgramOptions& options, const QString& sheetPath = QString());

// The caption of the preview's and the menu's PDF command.
QString SaveCardsPdfCaption();

// The printer the cards go to without a dialog: by default the system's
// default printer, nullptr when none is configured. Tests put their own.
using CardPrinterSource = std::function<std::unique_ptr<QPrinter>()>;
void SetCardPrinterSource(CardPrinterSource source); // empty: the default again

// Whether the print queue took the job just ended on the printer: nothing when
// it did, its own answer (possibly empty) when it refused the job. By default
// the last answer libcups got. Tests put their own.
using CardSpoolerCheck = std::function<std::optional<QString>(const QPrinter&)>;
void SetCardSpoolerCheck(CardSpoolerCheck check); // empty: the default again
