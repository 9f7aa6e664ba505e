#include "conference/classdocument.h"

#include "common/appdirs.h"
#include "common/files.h"
#include "common/text.h"
#include "sheet/sheetfile.h"

GradeSheet SheetFromBytes(const QByteArray& bytes, const QString& nameWidthOption, SheetTextReport* report) {
    GradeSheet sheet;
    sheet.ResetTable(4, SheetLayout::RowHeight);
    sheet.EnsureSpareRow();
    sheet.setCurrent(SheetLayout::NameCol, 1);
    const SheetTextReport read = LoadCellsFromBytes(sheet, bytes);
    if (report) *report = read;
    sheet.RenumberRows();
    sheet.PadHeaders();
    NormaliseSheet(sheet, nameWidthOption);
    return sheet;
}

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
    const RefreshResult r = ReadConferenceFormForRefresh(form, path, ComputedKeysOf(summary),
                                                         summary.MaskEditDataStanKlasyDziewczat2,
                                                         summary.MaskEditDataStanKlasyChlopcow2);
    if (warnings) *warnings = r.warnings;
    return r.load;
}

ClassDocumentLoad LoadClassDocument(const QString& sheetPath, const ProgramOptions& options, ClassDocument& doc) {
    ClassDocumentLoad r;
    doc.sheetPath = Trim(sheetPath);
    doc.conferencePath = ConferenceFilePath(doc.sheetPath);
    const ReadResult file = ReadWholeFile(doc.sheetPath);
    if (!file.exists || !file.ok) {
        r.fault = file.exists ? ClassDocumentFault::SheetUnreadable : ClassDocumentFault::SheetMissing;
        r.path = doc.sheetPath;
        r.error = file.error;
        return r;
    }
    SheetTextReport read;
    doc.sheet = SheetFromBytes(file.data, options.START_SzerKol, &read);
    if (!file.data.isEmpty() && !read.isSheet) {
        r.fault = ClassDocumentFault::NotASheet;
        r.path = doc.sheetPath;
        return r;
    }
    if (!read.fits()) {
        r.fault = ClassDocumentFault::SheetTooLarge;
        r.path = doc.sheetPath;
        return r;
    }
    doc.counts = ComputeGradeCounts(doc.sheet);
    doc.summary = ComputeClassificationSummary(doc.sheet, options);
    doc.form = ConferenceForm();
    const FileResult load = ReadConferenceFormAsShown(doc.form, doc.conferencePath, doc.summary, &doc.warnings);
    if (!load.ok) {
        r.fault = ClassDocumentFault::ConferenceUnreadable;
        r.path = load.path;
        r.error = load.error;
    }
    return r;
}
