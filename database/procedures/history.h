#pragma once
#include "database/db.h"
#include "platform/zyexport.h"

#include "database/schema/schema.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

// The master-data history of employees as the procedures read it.
namespace zy::db {

// The key (PHistID) of the employee's history entry valid at a date: the entry with the
// latest valid-from date on or before it, the later entry between equal dates. The
// arguments are SQL expressions ("?" or a column of the outer statement).
QString validHistoryEntry(const QString &persnr, const QString &fil, const QString &date);

// For statements of other libraries that read many employees' state at once, as
// prcPHistGet reads one: the join of the entry valid on a day given as the whole number
// yyyymmdd (an SQL expression over the outer row, e.g. a pay month's first day), aliased
// "h", to the person row aliased `person`; and a state column taken from that entry, or
// from the person row before the first entry.
ZY_EXPORT QString historyEntryJoin(Engine engine, const QString &person, const QString &dayNumber);
ZY_EXPORT QString historyStateColumn(const QString &person, const QString &column);

// The columns of tblPers an entry keeps for the time it is valid (the entry's own key and
// bookkeeping columns excluded).
QStringList keptColumns();
// The select list of an employee's state: each kept column from the entry joined as "h",
// or from the person row "p" before the first entry; the others from "p".
QString stateSelect(const std::vector<QString> &columns);

// Prepares the state of employees at the date in Zy.tblPStand (all employees, or the
// one given as persnr and branch): the values of the history entry valid then, none
// where no entry is valid. Runs in its own transaction.
void prepareHistoryState(const QSqlDatabase &db, const QVariant &date,
                         const std::optional<std::pair<QVariant, QVariant>> &employee);

// The pay the master record shows for an employee at a date: its productive hourly wage
// and monthly salary.
struct PreparedPay {
    qint32 persnr = 0;
    qint32 fil = 0;
    double lohn = 0;
    double gehalt = 0;
};
// Keeps that pay in the state prepared for the date (which prepareHistoryState has
// registered), writing only rows whose values changed. Runs in its own transaction.
ZY_EXPORT void preparePay(const QSqlDatabase &db, const QDate &date, const std::vector<PreparedPay> &pay);

// A table of the main store by its name without owner; throws std::logic_error for a
// name the schema does not have (a fault of the code, not of the data).
const schema::Table &mainTable(const char *name);
// Whether the table has the column, in any case.
bool tableHasColumn(const schema::Table &table, const QString &column);

} // namespace zy::db
