#pragma once
// The rules of the remark pickers: the check-list picker's items and texts, and
// how the ticked remarks join the lines of a remarks box. The dialogs call these.
#include "options/programoptions.h"

#include <QString>
#include <QStringList>

struct PickerTexts {
    QString caption;
    QString title;
    QString hint;
};
// Each text trimmed; an empty one replaced by its default ("Lista wyboru",
// "Lista elementów", "Wybierz jeden lub kilka elementów z listy i kliknij na przycisk AKCEPTUJ.").
PickerTexts SetTexts(const QString& caption, const QString& title, const QString& hint);

// Adds the trimmed text unless it is empty or an item equal to it (trimmed,
// case-insensitive) is there already.
void AddUniqueItem(QStringList& items, const QString& text);
// The picker's list for a dictionary: every item added with AddUniqueItem in
// the dictionary's order, then sorted in Polish alphabetical order.
QStringList PickerItems(const QStringList& dictionary);

// The accepted picker's ticked items (taken in the picker's order) join the
// remarks box's lines: a last line that does not end with "," gets one; each
// item not yet among the lines (trimmed, case-insensitive, with its comma)
// becomes a new last line ending with ","; the last line then loses its final
// comma. An empty box has no lines.
void PickRemarks(QStringList& memo, const QStringList& ticked);

// What the "Wybierz uwagę" button of each remarks dialog passes to the picker.
struct PickerSource {
    QStringList dictionary;
    QString caption;
    QString title;
    QString prompt;
};
PickerSource TeacherRemarksSource(const ProgramOptions& options);
// Mode 0 exemplary, 1 unsuitable, 2 reprehensible; false for any other mode
// (the button does nothing).
enum BehaviourMode { Exemplary = 0, Unsatisfactory = 1, Reprehensible = 2 };
bool BehaviourRemarksSource(int mode, const ProgramOptions& options, PickerSource& source);
