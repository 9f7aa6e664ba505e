#pragma once
// Undo and redo of the sheet tab's commands: each step keeps the whole sheet
// as it was before the command and as the command left it.
#include "sheet/gradesheet.h"

#include <QString>
#include <QStringList>
#include <QUndoCommand>
#include <functional>

// True when both tables hold the same cells, counts, widths and row height
// (the current cell is not compared).
bool SameSheetContent(const CellTable& a, const CellTable& b);

// The trimmed names of the student rows of `after` not among those of `before`.
QStringList NewStudentNames(const CellTable& before, const CellTable& after);
// The subject names (the header's text after "- ") of `after` not among those of `before`.
QStringList NewSubjectNames(const CellTable& before, const CellTable& after);

class SheetUndoStep : public QUndoCommand {
public:
    // `restore` puts a kept sheet in place; `saves` tells whether the command
    // wrote the sheet to its file, so that undo and redo write it too.
    using Restore = std::function<void(const CellTable& sheet, bool save)>;
    SheetUndoStep(const QString& text, CellTable before, CellTable after, bool saves, Restore restore);

    void undo() override;
    // The first redo is the command itself, already done.
    void redo() override;

    const CellTable& before() const { return m_before; }
    const CellTable& after() const { return m_after; }

private:
    CellTable m_before;
    CellTable m_after;
    bool m_saves;
    bool m_done = true;
    Restore m_restore;
};
