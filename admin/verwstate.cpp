#include "admin/modVerw.h"

namespace zy::verw {

VerwState &verw()
{
    static VerwState state(QStringLiteral("ZyVerw"), kConnection);
    return state;
}

QDate nextRateStart(const QDate &latestEnd, const QDate &today)
{
    if (latestEnd.isValid())
        return latestEnd.addDays(1);
    return QDate(today.year(), today.month(), 1);
}

} // namespace zy::verw
