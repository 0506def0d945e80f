#pragma once
#include "database/procedures/registry.h"
#include "platform/zyexport.h"

#include <QDate>
#include <QString>

// The hours recording as the gross pay card prices it.
namespace zy::db {

// Whether the hours of a day code are paid: all but unpaid absence "-" and unpaid
// sickness "N".
ZY_EXPORT bool paidDayCode(const QString &code);

// The day of a week row (its year, month and ISO week) for a weekday, 1 Monday to 7
// Sunday; the month's last day when the row's month and week have no such day.
ZY_EXPORT QDate weekRowDay(int year, int month, int week, int weekday);

class PayGroups;

// What prcPer3Loehne answers (the employee's pay rates begun on or before `until`,
// newest first), with the office's pay groups read already by the caller.
ZY_EXPORT ProcResult payRates(const QSqlDatabase &db, const QVariant &persnr, const QVariant &branch,
                              const QDate &until, const PayGroups &groups);

} // namespace zy::db
