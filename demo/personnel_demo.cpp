/*
 * Gives the employee of branch 1 with the lowest personnel number among those with at least two
 * history entries one more entry, through the registered procedure prcPHistNeu. The entry is dated
 * the first of the month after next. When no employee qualifies, nothing is written.
 */
#include "demo/personnel_demo.h"

#include "database/db.h"
#include "database/procedures/registry.h"
#include "platform/clock.h"

#include <QDate>

namespace zy::demo {

void fillPersonnelExamples(const QSqlDatabase &db)
{
    const QDate today = Clock::today();
    // An employee with several entries gets a future one.
    const QVariant employee = db::scalar(
        db, QStringLiteral("SELECT MIN(persnr) FROM (SELECT persnr FROM Zy.tblPHist WHERE Fil = 1 GROUP BY persnr "
                           "HAVING COUNT(*) >= 2) x"));
    // MIN over no rows yields Null, and the check also rejects an invalid value.
    if (employee.isValid() && !employee.isNull()) {
        // For example, a day in month 11 gives the 1st of month 1 of the following year.
        const QDate future = QDate(today.year(), today.month(), 1).addMonths(2);
        db::Procedures::call(db, QStringLiteral("prcPHistNeu"),
                             {{QStringLiteral("lngPNr"), employee},
                              {QStringLiteral("lngMandant"), 1},
                              {QStringLiteral("HDatum"), future},
                              {QStringLiteral("lngUSRIDX"), 1},
                              {QStringLiteral("lngSN"), 1}});
    }
}

} // namespace zy::demo
