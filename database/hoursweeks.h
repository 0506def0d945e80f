#pragma once
#include "platform/zyexport.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>
#include <set>
#include <stdexcept>
#include <tuple>

// Rules every writer of the hours recording (Zy.tblStd) keeps: on which weekdays an
// absence is booked, and that a settled month is no longer written.
namespace zy::db {

// The working days of a week as setting row 74 gives them: 6 for a six-day week, 5 for
// any other value or none.
ZY_EXPORT int workingDaysPerWeek(const QVariant &setting);

// The weekdays (Monday = 1) on which a vacation or sickness day carries the daily hours
// and counts as a vacation day, in a week of that many working days: Monday to Saturday
// for 6, Monday to Friday otherwise. The other days get neither, so that the hours paid
// and the vacation account always agree, and a whole absent week carries the weekly hours.
ZY_EXPORT bool absenceBookedOn(int weekday, int workingDays);

struct PayMonth {
    int year = 0;
    int month = 0;
    bool operator<(const PayMonth &o) const { return std::tie(year, month) < std::tie(o.year, o.month); }
    bool operator==(const PayMonth &o) const = default;
};

// A write into the hours of a settled month, refused: nothing of it was written.
class ZY_EXPORT SettledMonth : public std::runtime_error {
public:
    explicit SettledMonth(PayMonth month);
    PayMonth month() const { return m_month; }
    // "Der Monat 12/2026 war bereits abgerechnet. Buchungen sind nicht mehr möglich."
    QString message() const { return QString::fromUtf8(what()); }

private:
    PayMonth m_month;
};

// The first of these months whose hours of the employee are settled: a week row of the
// month (ID 0) carries Abgerechnet. Throws DbError.
ZY_EXPORT std::optional<PayMonth> firstSettledMonth(const QSqlDatabase &db, const QVariant &persnr, const QVariant &fil,
                                                    const std::set<PayMonth> &months);
// Throws SettledMonth for the first settled one of these months; a writer calls it in its
// own transaction before it writes. Throws DbError.
ZY_EXPORT void refuseSettledMonths(const QSqlDatabase &db, const QVariant &persnr, const QVariant &fil,
                                   const std::set<PayMonth> &months);
// The clause of an INSERT of a week row (ID 0) that meets the row of the same employee,
// month and week, added meanwhile by another workstation (the schema holds one): followed
// by "DO UPDATE SET …" it writes into that row instead.
ZY_EXPORT QString weekRowConflict();

// The same rule inside a statement that writes many rows at once: an SQL condition, true
// when the month of `row` (a table or alias with persnr, Fil, Jahr and Monat) is settled.
ZY_EXPORT QString settledMonthSql(const QString &row);

} // namespace zy::db
