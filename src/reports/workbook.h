#pragma once
// The class as a spreadsheet workbook (.xlsx), written by libxlsxwriter:
// the sheet "Oceny" (the grade sheet with the counts and averages of every
// pupil), "Liczba ocen" (the per-subject counts) and "Klasyfikacja" (the
// summary figures and lists of the conference form). Grades, counts and
// averages are numbers; marks and names are text. Qt Core only.
#include "common/files.h"
#include "conference/classdocument.h"

#include <QByteArray>
#include <QString>

struct WorkbookBytesResult {
    QByteArray bytes;
    QString error; // why the workbook could not be made; empty when made
    bool ok() const { return error.isEmpty(); }
};

// The class's name for the workbook's title: the form's class, else the
// name of the sheet's file without its extension.
QString WorkbookClassName(const ConferenceForm& form, const QString& sheetPath);
// The workbook's document title: "Zestawienie ocen – klasa 3b"; "Zestawienie
// ocen" without a class name.
QString WorkbookTitle(const QString& className);

// The workbook's bytes, made in a temporary folder that is removed afterwards.
WorkbookBytesResult WorkbookBytes(const GradeSheet& sheet, const GradeCounts& counts,
                                  const ClassificationSummary& summary, const ConferenceForm& form,
                                  const QString& className);
inline WorkbookBytesResult WorkbookBytes(const ClassDocument& doc) {
    return WorkbookBytes(doc.sheet, doc.counts, doc.summary, doc.form, WorkbookClassName(doc.form, doc.sheetPath));
}

// Writes the workbook at the trimmed path as every report is written: never
// over the tutor's data (CheckReportTarget), whole and atomically, the old
// file kept on failure. An empty path writes nothing (ok, empty path).
FileResult WriteWorkbook(const QString& path, const GradeSheet& sheet, const GradeCounts& counts,
                         const ClassificationSummary& summary, const ConferenceForm& form, const QString& className);
inline FileResult WriteWorkbook(const QString& path, const ClassDocument& doc) {
    return WriteWorkbook(path, doc.sheet, doc.counts, doc.summary, doc.form, WorkbookClassName(doc.form, doc.sheetPath));
}

// The workbook's file from the name the save dialog returned: trimmed, with
// ".xlsx" appended unless it already ends in ".xlsx" in any letter case.
// Empty for an empty name.
QString WorkbookTarget(const QString& chosenName);
