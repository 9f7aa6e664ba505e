#include "conference/classdocument.h"

#include "common/appdirs.h"
#include "common/files.h"
#include "common/text.h"
#include "sheet/sheetfile.h"

GradeSheet SheetFromBytes(const QByteArray& bytes, const QString& nameWidthOption, SheetTextReport* report,
                          SheetBytesLoad* load) {
    GradeSheet sheet;
    sheet.ResetTable(4, SheetLayout::RowHeight);
    sheet.EnsureSpareRow();
    sheet.setCurrent(SheetLayout::NameCol, 1);
    const SheetBytesLoad read = LoadSheetBytes(sheet, bytes);
    if (report) *report = read.report;
    if (load) *load = read;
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
    doc.utf8Files.clear();
    const ReadResult file = ReadWholeFile(doc.sheetPath, SheetFileByteLimit);
    if (file.refusal == ReadRefusal::TooLarge) {
        r.fault = ClassDocumentFault::SheetTooLarge;
        r.path = doc.sheetPath;
        return r;
    }
    if (!file.exists || !file.ok) {
        r.fault = file.exists ? ClassDocumentFault::SheetUnreadable : ClassDocumentFault::SheetMissing;
        r.path = doc.sheetPath;
        r.error = file.error;
        return r;
    }
    SheetTextReport read;
    SheetBytesLoad load;
    doc.sheet = SheetFromBytes(file.data, options.START_SzerKol, &read, &load);
    if (!load.foreign.isEmpty()) {
        r.fault = ClassDocumentFault::SheetUnreadable;
        r.path = doc.sheetPath;
        r.error = load.foreign;
        return r;
    }
    if (load.utf8) doc.utf8Files.append(doc.sheetPath);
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
    const FileResult form = ReadConferenceFormAsShown(doc.form, doc.conferencePath, doc.summary, &doc.warnings);
    if (!form.ok) {
        r.fault = ClassDocumentFault::ConferenceUnreadable;
        r.path = form.path;
        r.error = form.error;
    } else if (form.readUtf8) {
        doc.utf8Files.append(form.path);
    }
    return r;
}
