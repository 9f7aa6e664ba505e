/*
 * Loads a class in one pass: the sheet, then the figures computed from it, then the conference
 * form, which needs those figures. Both load functions reset the paths through startLoad, obtain a
 * sheet from a file or from bytes, and hand it to finishLoad, where faults are mapped and the
 * steps run in order. OpenClassSheet is the separate route for editing and leaves the sheet in the
 * caller's SheetDocument.
 */
#include "conference/classdocument.h"

#include "common/appdirs.h"
#include "common/files.h"
#include "common/safekeeping.h"
#include "common/text.h"
#include "sheet/sheetdocument.h"
#include "sheet/sheetfile.h"

ComputedKeys ComputedKeysOf(const ClassificationSummary& s) {
    ComputedKeys k;
    k.failingSubjects = KeyColumn(s.StringGridUzasadnienieOcenyNiedostatecznej);
    k.exemplary = KeyColumn(s.sbUczenZachowanieWzorowe);
    k.unsuitable = KeyColumn(s.sbUczenZachowanieNieodpowiednie);
    k.reprehensible = KeyColumn(s.sbUczenZachowanieNaganne);
    return k;
}

FileResult ReadConferenceFormAsShown(ConferenceForm& form, const QString& path,
                                     const ClassificationSummary& summary, QList<FormWarning>* warnings) {
    // The two head counts from the summary go in with the keys, so the summary must be computed
    // before the form is read.
    const RefreshResult r = ReadConferenceFormForRefresh(form, path, ComputedKeysOf(summary),
                                                         summary.MaskEditDataStanKlasyDziewczat2,
                                                         summary.MaskEditDataStanKlasyChlopcow2);
    if (warnings) *warnings = r.warnings;
    return r.load;
}

namespace {
// The rest of a load once the sheet is opened: its faults, then the counts,
// the summary and the form.
ClassDocumentLoad finishLoad(const SheetOpening& opened, GradeSheet&& sheet, const ProgramOptions& options,
                             ClassDocument& doc, bool whole) {
    ClassDocumentLoad r;
    // The sheet counts as the file at fault until it has proved readable; the path is cleared
    // further down and set again if the form fails.
    r.path = doc.sheetPath;
    r.error = opened.error;
    switch (opened.fault) {
    case SheetOpenFault::None: break;
    case SheetOpenFault::TooLarge:
    case SheetOpenFault::BeyondTable: r.fault = ClassDocumentFault::SheetTooLarge; return r;
    case SheetOpenFault::Unreadable:
    case SheetOpenFault::ForeignChar:
    case SheetOpenFault::Declined: r.fault = ClassDocumentFault::SheetUnreadable; return r;
    case SheetOpenFault::NotASheet: r.fault = ClassDocumentFault::NotASheet; return r;
    }
    // Checked after the switch because a missing file can arrive with no opening fault at all.
    if (!opened.exists) {
        r.fault = ClassDocumentFault::SheetMissing;
        return r;
    }
    r.path.clear();
    doc.sheet = std::move(sheet);
    // Normalising comes before the counts and the summary, so both work on the normalised cells.
    NormaliseSheet(doc.sheet, options.START_SzerKol);
    if (opened.utf8) doc.utf8Files.append(doc.sheetPath);
    doc.counts = whole ? ComputeGradeCounts(doc.sheet) : GradeCounts();
    doc.summary = ComputeClassificationSummary(doc.sheet, options,
                                               whole ? SummaryLists::All : SummaryLists::WithoutStudentLists);
    // A fresh form keeps values of an earlier load out when the caller reuses doc.
    doc.form = ConferenceForm();
    const FileResult form = ReadConferenceFormAsShown(doc.form, doc.conferencePath, doc.summary, &doc.warnings);
    // A form that cannot be read leaves the sheet, counts and summary in doc, so the caller still
    // has them beside the fault.
    if (!form.ok) {
        r.fault = ClassDocumentFault::ConferenceUnreadable;
        r.path = form.path;
        r.error = form.error;
    } else if (form.readUtf8) {
        doc.utf8Files.append(form.path);
    }
    return r;
}

// Runs before finishLoad, which takes the paths from doc and only appends to utf8Files; without
// the clear, a reused doc would keep names from its previous load.
void startLoad(const QString& sheetPath, ClassDocument& doc) {
    doc.sheetPath = Trim(sheetPath);
    doc.conferencePath = ConferenceFilePath(doc.sheetPath);
    doc.utf8Files.clear();
}
} // namespace

ClassDocumentLoad LoadClassDocument(const QString& sheetPath, const ProgramOptions& options, ClassDocument& doc) {
    startLoad(sheetPath, doc);
    SheetDocument sheet(options);
    const SheetOpening opened = sheet.open(doc.sheetPath, SheetDocument::Mode::ReadOnly);
    return finishLoad(opened, std::move(sheet.sheet()), options, doc, true);
}

ClassDocumentLoad LoadClassDocumentFromBytes(const QString& sheetPath, const QByteArray& bytes,
                                             const ProgramOptions& options, ClassDocument& doc, bool whole) {
    startLoad(sheetPath, doc);
    GradeSheet sheet;
    SheetOpening opened = SheetDocument::LoadBytes(bytes, sheet);
    // LoadBytes sees bytes alone, so path and existence are filled in here; with exists false,
    // finishLoad would report the sheet as missing.
    opened.path = doc.sheetPath;
    opened.exists = true;
    return finishLoad(opened, std::move(sheet), options, doc, whole);
}

SheetOpening OpenClassSheet(SheetDocument& document, const QString& sheetPath) {
    const SheetOpening opened = document.open(sheetPath, SheetDocument::Mode::Edit);
    // A failed opening returns before any leftover copies are touched.
    if (!opened.ok()) return opened;
    if (!document.shared()) DiscardLeftovers(SaveLeftovers(ConferenceFilePath(sheetPath)), &IsConferenceFileStart);
    DiscardLeftovers(SaveLeftovers(OptionsFilePath()), &IsOptionsFileStart);
    return opened;
}
