/*
 * Gives the current day, real or fixed, and the date and school-year texts derived from it.
 */
#include "common/clock.h"

#include "common/text.h"

namespace {
QDate g_fixed;
}

QDate Clock::today() { return g_fixed.isValid() ? g_fixed : QDate::currentDate(); }

void Clock::setFixedToday(const QDate& day) { g_fixed = day; }

QString TodayText() {
    // Read once, so that the three parts belong to one day even at midnight.
    const QDate d = Clock::today();
    return QString::number(d.year()) + QLatin1Char('-') + TwoDigits(QString::number(d.month())) + QLatin1Char('-') +
           TwoDigits(QString::number(d.day()));
}

QString SchoolYearText(const QDate& day) {
    const int y = day.year();
    // 2011-08-31 gives 2010-2011, 2011-09-01 gives 2011-2012.
    return day.month() >= 9 ? QStringLiteral("%1-%2").arg(y).arg(y + 1) : QStringLiteral("%1-%2").arg(y - 1).arg(y);
}

QString SchoolYearText() { return SchoolYearText(Clock::today()); }
