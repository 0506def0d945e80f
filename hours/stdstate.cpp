/*
 * Keeps the one hours state per process, passes failures to the central error routine and turns an
 * ISO year, week and weekday into a date.
 */
#include "hours/modStd.h"

#include "common/clsZyAllgemein.h"

namespace zy::hours {

HoursState &hours()
{
    static HoursState state;
    return state;
}

void reportError(const QString &routine, const QString &sql, int step)
{
    clsZyAllgemein().fktVBErrorHandler(routine, sql, step);
}

QDate weekdayDate(int year, int week, int weekday)
{
    const QDate jan4(year, 1, 4);
    // 4 January always lies in ISO week 1; for 2024 week 1 starts 1 January, so week 20 starts 13
    // May.
    const QDate monday = jan4.addDays(1 - jan4.dayOfWeek()).addDays(7 * (week - 1));
    const QDate d = monday.addDays(weekday - 1);
    int y = 0;
    if (week < 1 || weekday < 1 || weekday > 7 || d.weekNumber(&y) != week || y != year)
        return QDate();
    return d;
}

} // namespace zy::hours
