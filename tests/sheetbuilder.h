#pragma once
// Small grade sheets for the statistics tests: built from rows, or loaded
// from a sheet file of tests/data, and laid out as a save leaves them.
#include "common/codec.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetfile.h"
#include "testsupport.h"

#include <QList>
#include <QString>
#include <QStringList>

struct StudentRow {
    QString name;      // empty: a row without a name (it keeps a number)
    QString behaviour;
    QStringList grades; // one cell per subject, as stored
};

inline GradeSheet BuildSheet(const QStringList& subjects, const QList<StudentRow>& rows,
                             const QString& nameWidth = QStringLiteral("299")) {
    GradeSheet t;
    t.ResetTable(4, 25);
    NormaliseSheet(t, nameWidth);
    for (int s = 0; s < subjects.size(); ++s) {
        t.setCell(3 + s, 0, SubjectHeader(subjects[s]));
        t.EnsureSpareColumn();
    }
    for (int i = 0; i < rows.size(); ++i) {
        const int r = i + 1;
        const StudentRow& row = rows[i];
        if (row.name.isEmpty()) t.setCell(0, r, QStringLiteral(" %1").arg(r));
        t.setCell(1, r, row.name);
        t.setCell(2, r, row.behaviour);
        for (int g = 0; g < row.grades.size(); ++g) t.setCell(3 + g, r, row.grades[g]);
        t.EnsureSpareRow();
    }
    t.RenumberRows();
    NormaliseSheet(t, nameWidth);
    return t;
}

inline GradeSheet LoadFixtureSheet(const char* name) {
    GradeSheet t;
    t.ResetTable(4, 25);
    LoadCellsFromText(t, DecodeWin1250(fixture(name)));
    NormaliseSheet(t, QStringLiteral("299"));
    return t;
}

// The cells of a row as they stand, columns 0 … ColCount − 1.
inline QStringList RowCells(const CellTable& t, int row) {
    QStringList out;
    for (int c = 0; c < t.ColCount(); ++c) out << t.cell(c, row);
    return out;
}

inline QStringList ColumnCells(const CellTable& t, int col) {
    QStringList out;
    for (int r = 0; r < t.RowCount(); ++r) out << t.cell(col, r);
    return out;
}

inline QList<int> ColumnWidths(const CellTable& t) {
    QList<int> out;
    for (int c = 0; c < t.ColCount(); ++c) out << t.columnWidth(c);
    return out;
}
