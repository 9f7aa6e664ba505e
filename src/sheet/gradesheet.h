#pragma once
// The grade sheet: a CellTable with headers in row 0, one student per row,
// behaviour in column 2, one subject per column from 3 and a spare row and column.
#include "sheet/celltable.h"

#include <QString>
#include <QStringList>

using GradeSheet = CellTable;

namespace SheetLayout {
constexpr int NumberCol = 0;
constexpr int NameCol = 1;
constexpr int BehaviourCol = 2;
constexpr int FirstSubjectCol = 3;
constexpr int NumberWidth = 45;
constexpr int BehaviourWidth = 144;
constexpr int SubjectWidth = 85;
constexpr int SpareWidth = 5;
constexpr int RowHeight = 25;
} // namespace SheetLayout

// 1 "Naganne" … 6 "Wzorowe"; index 0 is empty.
const QStringList& BehaviourWords();
QString BehaviourWord(int grade);

QString SubjectAbbreviation(const QString& name);
QString SubjectHeader(const QString& name);
QString FullSubjectName(const CellTable& table, int col);
QString GradeLongText(const QString& cell, const QString& fallback);
QString GradeShortText(const QString& cell);
