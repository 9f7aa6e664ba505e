#include "conference/classdocument.h"

#include "common/appdirs.h"
#include "common/codec.h"
#include "common/files.h"
#include "common/text.h"
#include "sheet/sheetfile.h"

bool IsSheetText(QStringView text) { return TrimView(text).isEmpty() || HasSheetLine(text); }

GradeSheet SheetFromText(QStringView text, const QString& nameWidthOption) {
    GradeSheet sheet;
    sheet.ResetTable(4, SheetLayout::RowHeight);
    sheet.EnsureSpareRow();
    sheet.setCurrent(SheetLayout::NameCol, 1);
    LoadCellsFromText(sheet, text);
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
    form.MaskEditDataStanKlasy2 = TodayDateText();
    ResetTypedFields(form);
    AttachComputedKeys(form, ComputedKeysOf(summary));
    const FileResult load = LoadConferenceForm(form, path);
    const QList<FormWarning> w =
        CheckConferenceFields(form, summary.MaskEditDataStanKlasyDziewczat2, summary.MaskEditDataStanKlasyChlopcow2);
    if (warnings) *warnings = w;
    return load;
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
    const QString text = DecodeWin1250(file.data);
    if (!IsSheetText(text)) {
        r.fault = ClassDocumentFault::NotASheet;
        r.path = doc.sheetPath;
        return r;
    }
    doc.sheet = SheetFromText(text, options.START_SzerKol);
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
