/*
 * Holds the administration library's single state for the process, works out where a new rate
 * period starts, and passes errors to the general handler.
 */
#include "admin/modVerw.h"
#include "common/clsZyAllgemein.h"

namespace zy::verw {

VerwState &verw()
{
    static VerwState state(QStringLiteral("ZyVerw"), kConnection);
    return state;
}

// Returns the day after the latest end, or the first of today's month when there is none. For
// example, end 31.03.2025 gives 01.04.2025, and no end with today 15.07.2025 gives 01.07.2025.
QDate nextRateStart(const QDate &latestEnd, const QDate &today)
{
    if (latestEnd.isValid())
        return latestEnd.addDays(1);
    return QDate(today.year(), today.month(), 1);
}

void report(const char *routine, const QString &sql, int step)
{
    clsZyAllgemein().fktVBErrorHandler(QString::fromLatin1(routine), sql, step);
}

} // namespace zy::verw
