/*
 * Tells whether two whole sheets differ, lists the names a command added, and puts kept sheets
 * back for undo and redo. The comparisons read two tables and change neither. SheetUndoStep owns
 * its two tables and hands one of them to the callback it was given, which does the work on the
 * live sheet; the m_done flag keeps undo and redo in turn.
 */
#include "sheet/sheetundo.h"

#include "common/text.h"

#include <QSet>

using namespace SheetLayout;

bool SameSheetContent(const CellTable& a, const CellTable& b) {
    if (a.ColCount() != b.ColCount() || a.RowCount() != b.RowCount() || a.fixedRows() != b.fixedRows() ||
        a.fixedCols() != b.fixedCols() || a.defaultRowHeight() != b.defaultRowHeight())
        return false;
    for (int c = 0; c < a.ColCount(); ++c)
        if (a.columnWidth(c) != b.columnWidth(c)) return false;
    // Cells may be stored beyond the counts: the whole table is compared.
    for (int r = 0; r < CellTable::MaxRows; ++r)
        for (int c = 0; c < CellTable::MaxCols; ++c)
            if (a.cellView(c, r) != b.cellView(c, r)) return false;
    return true;
}

namespace {
QSet<QString> studentNames(const CellTable& t) {
    QSet<QString> names;
    for (int r = 1; r < t.RowCount(); ++r)
        names.insert(t.trimmedCell(NameCol, r));
    return names;
}

QSet<QString> subjectNames(const CellTable& t) {
    QSet<QString> names;
    for (int c = FirstSubjectCol; c < t.ColCount(); ++c)
        names.insert(FullSubjectName(t, c));
    return names;
}
} // namespace

QStringList NewStudentNames(const CellTable& before, const CellTable& after) {
    const QSet<QString> old = studentNames(before);
    QStringList added;
    for (int r = 1; r < after.RowCount(); ++r) {
        const QString name = after.trimmedCell(NameCol, r);
        // Each new name is listed once, in row order: with A before and A, B, B and an empty name
        // after, the result is just B.
        if (!name.isEmpty() && !old.contains(name) && !added.contains(name)) added << name;
    }
    return added;
}

QStringList NewSubjectNames(const CellTable& before, const CellTable& after) {
    const QSet<QString> old = subjectNames(before);
    QStringList added;
    for (int c = FirstSubjectCol; c < after.ColCount(); ++c) {
        const QString name = FullSubjectName(after, c);
        if (!name.isEmpty() && !old.contains(name) && !added.contains(name)) added << name;
    }
    return added;
}

SheetUndoStep::SheetUndoStep(const QString& text, CellTable before, CellTable after, bool saves, Restore restore)
    : m_before(std::move(before)), m_after(std::move(after)), m_saves(saves), m_restore(std::move(restore)) {
    setText(text);
}

void SheetUndoStep::undo() {
    // Cleared so that the next redo is not taken for one already done.
    m_done = false;
    m_restore(m_before, m_saves);
}

void SheetUndoStep::redo() {
    // QUndoStack::push calls redo at once. m_done starts as true, so that call restores nothing.
    if (m_done) return;
    m_done = true;
    m_restore(m_after, m_saves);
}
