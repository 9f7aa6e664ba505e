#pragma once
// One class as the conference tab shows it: the grade sheet read from its
// file, the grade counts, the classification summary and the conference form
// read from the sheet's .mrw file by the steps of the tab's refresh. Loading
// writes nothing, neither the sheet nor the .mrw. Qt Core only.
#include "conference/classificationsummary.h"
#include "conference/conferenceentry.h"
#include "conference/conferenceform.h"
#include "conference/gradecounts.h"
#include "options/programoptions.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetfile.h"

#include <QList>
#include <QString>
#include <QStringView>

struct ClassDocument {
    QString sheetPath;      // trimmed, as given
    QString conferencePath; // ConferenceFilePath(sheetPath)
    GradeSheet sheet;
    GradeCounts counts;
    ClassificationSummary summary;
    ConferenceForm form;
    QList<FormWarning> warnings; // the checks of the refresh (the form's values stay)
    QStringList utf8Files;       // the files read as UTF-8 (neither is written back here)
};

enum class ClassDocumentFault {
    None,
    SheetMissing,         // no file at the sheet path
    SheetUnreadable,      // the sheet file exists but cannot be read
    NotASheet,            // the file holds text, but it is not a sheet (IsSheetText)
    SheetTooLarge,        // the sheet goes beyond the table, as start-up refuses it
    ConferenceUnreadable, // the .mrw file exists but cannot be read
};

struct ClassDocumentLoad {
    ClassDocumentFault fault = ClassDocumentFault::None;
    QString path;  // the file at fault
    QString error; // the system's reason, where there is one
    bool ok() const { return fault == ClassDocumentFault::None; }
};

// The keys the summary gives the form's lists.
ComputedKeys ComputedKeysOf(const ClassificationSummary& summary);

// The form as the refresh of the conference tab leaves it, without its save:
// the second date today, ResetTypedFields, the summary's keys attached, the
// file read (a missing file keeps the defaults) and the checks of leaving a
// field (which normalise the attendance). The warnings go to `warnings`.
FileResult ReadConferenceFormAsShown(ConferenceForm& form, const QString& path,
                                     const ClassificationSummary& summary, QList<FormWarning>* warnings = nullptr);

// Reads the sheet at `sheetPath` (opened by SheetDocument, read only) and its
// .mrw, and computes the rest. On a fault `doc` holds what was read before it.
ClassDocumentLoad LoadClassDocument(const QString& sheetPath, const ProgramOptions& options, ClassDocument& doc);
// The same from the sheet's bytes, already read from the file at `sheetPath`
// (so it exists). Not whole: only what the school's figures read, without the
// grade counts (left empty) and the summary's lists of students with "n" and
// with failing grades (SummaryLists::WithoutStudentLists).
ClassDocumentLoad LoadClassDocumentFromBytes(const QString& sheetPath, const QByteArray& bytes,
                                             const ProgramOptions& options, ClassDocument& doc, bool whole = true);

// The window's opening of a class: the sheet opened for editing, then the
// copies an interrupted save left of the class's form (not while the sheet is
// shared with another window, which may be saving) and of the options moved
// to the trash.
class SheetDocument;
struct SheetOpening;
SheetOpening OpenClassSheet(SheetDocument& document, const QString& sheetPath);
