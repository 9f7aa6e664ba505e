#pragma once
// What no report may replace: the tutor's own data. Every report, page, PDF
// and summary, from the window and from the command line, is checked here
// before it is written.
#include "common/files.h"

#include <QString>

struct KeptFile {
    enum Kind { None, Sheet, ConferenceForm, OptionsFile, Unreadable };
    Kind kind = None;
    QString error; // Unreadable: the system's reason
    explicit operator bool() const { return kind != None; }
    // "zestawienie ocen", "plik formularza konferencji (.mrw)", "plik opcji",
    // "plik, którego nie można odczytać"; empty for None.
    QString what() const;
};

// What the file at `path` is, when a report must not replace it:
// - a name ending in ".mrw" (a conference form, present or not);
// - the options file: `optionsPath` or the program's mrw.ini (present or not);
// - a regular file (after following links) whose text is a grade sheet
//   (IsSheetText), or one that cannot be read, so cannot be told apart.
// None for a missing file, a folder or another special file (the write
// itself then fails or replaces no data), and for any other file.
KeptFile KeptFileAt(const QString& path, const QString& optionsPath = QString());

// The same as a write's outcome: !ok with the path and the reason when the
// file is kept, ok when it may be written.
FileResult CheckReportTarget(const QString& path, const QString& optionsPath = QString());
