#pragma once
// The one clock of the program. Tests set a fixed day.
#include <QDate>
#include <QString>

namespace Clock {
QDate today();
void setFixedToday(const QDate& day); // an invalid date returns to the system clock
}

// Today as year "-" month "-" day, month and day with two digits: 2011-03-05.
QString TodayText();
// The school year of a day: September..December of Y gives "Y-(Y+1)", other months "(Y-1)-Y".
QString SchoolYearText(const QDate& day);
QString SchoolYearText();
