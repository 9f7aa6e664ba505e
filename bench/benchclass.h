#pragma once
// A class of random grades the benchmarks share, laid out as a save leaves it.
#include "sheet/gradesheet.h"
#include "sheet/sheetfile.h"

#include <QRandomGenerator>
#include <QStringList>

inline GradeSheet RandomClassSheet(int students, int subjects, quint32 seed) {
    GradeSheet t;
    t.ResetTable(4, 25);
    NormaliseSheet(t, QStringLiteral("299"));
    QRandomGenerator rng(seed);
    for (int s = 0; s < subjects; ++s) {
        t.setCell(3 + s, 0, SubjectHeader(QStringLiteral("Przedmiot numer %1").arg(s + 1)));
        t.EnsureSpareColumn();
    }
    static const QStringList marks = {"1", "2", "3", "4", "5", "6", "4", "5", "n", "-", "X", ""};
    for (int r = 1; r <= students; ++r) {
        t.setCell(1, r, QStringLiteral("Nazwiskowska-Żółkiewska %1 %2").arg(r).arg(r % 2 ? "Anna" : "Jan"));
        t.setCell(2, r, BehaviourWord(int(rng.bounded(1, 7))));
        for (int s = 0; s < subjects; ++s) t.setCell(3 + s, r, marks[int(rng.bounded(marks.size()))]);
        t.EnsureSpareRow();
    }
    t.RenumberRows();
    NormaliseSheet(t, QStringLiteral("299"));
    return t;
}
