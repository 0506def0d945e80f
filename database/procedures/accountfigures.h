#pragma once
#include "platform/zyexport.h"

#include <QSqlDatabase>
#include <QVariant>

namespace zy::db {

// The account figures the master record shows for an employee, in one statement: the
// working-time balance of the latest account month (as prcMitZKtoAkt gives it, 0
// without a month), the vacation account of the latest month up to (year, month) (Null
// without one) and the hours of two months (as prcMitAZ gives them). Throws DbError.
struct AccountFigures {
    double ktoVaz = 0;
    QVariant ktoUrl;
    QVariant ktoUrlVj;
    double hoursPrevious = 0;
    double hours = 0;
};
ZY_EXPORT AccountFigures readAccountFigures(const QSqlDatabase &db, qint32 persnr, qint32 fil, int year, int month,
                                            int previousYear, int previousMonth);

} // namespace zy::db
