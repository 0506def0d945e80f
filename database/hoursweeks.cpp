#include "database/hoursweeks.h"

#include "database/db.h"
#include "platform/variant.h"

namespace zy::db {

int workingDaysPerWeek(const QVariant &setting)
{
    // Compared as the number it is, never rounded to a whole one first ("5,5" is no six-day
    // week) nor converted into a range it may not fit ("99999999999").
    return vb::hasValue(setting) && vb::isNumeric(setting) && vb::toDouble(setting) == 6.0 ? 6 : 5;
}

bool absenceBookedOn(int weekday, int workingDays) { return weekday >= 1 && weekday <= (workingDays == 6 ? 6 : 5); }

namespace {

// A week row (ID 0) that marks its month settled, on table or alias `row`.
QString settledWeekRow(const QString &row)
{
    return QStringLiteral("(%1.ID = 0) AND (COALESCE(%1.Abgerechnet, 0) <> 0)").arg(row);
}

} // namespace

SettledMonth::SettledMonth(PayMonth month)
    : std::runtime_error(QStringLiteral("Der Monat %1/%2 war bereits abgerechnet. Buchungen sind nicht mehr möglich.")
                             .arg(month.month, 2, 10, QLatin1Char('0'))
                             .arg(month.year)
                             .toStdString()),
      m_month(month)
{
}

std::optional<PayMonth> firstSettledMonth(const QSqlDatabase &db, const QVariant &persnr, const QVariant &fil,
                                          const std::set<PayMonth> &months)
{
    if (months.empty())
        return std::nullopt;
    // One read for the span of the months, the months between them left out here.
    const auto index = [](const PayMonth &m) { return m.year * 12 + m.month; };
    std::set<PayMonth> settled;
    Result r = exec(db,
                    QStringLiteral("SELECT s.Jahr, s.Monat FROM Zy.tblStd s WHERE (s.persnr = ?) AND (s.Fil = ?) AND %1 "
                                   "AND (s.Jahr * 12 + s.Monat BETWEEN ? AND ?)")
                        .arg(settledWeekRow(QStringLiteral("s"))),
                    {persnr, fil, index(*months.begin()), index(*months.rbegin())});
    while (r.next())
        settled.insert({value(r, 0).toInt(), value(r, 1).toInt()});
    for (const PayMonth &m : months)
        if (settled.count(m))
            return m;
    return std::nullopt;
}

void refuseSettledMonths(const QSqlDatabase &db, const QVariant &persnr, const QVariant &fil,
                         const std::set<PayMonth> &months)
{
    if (const std::optional<PayMonth> settled = firstSettledMonth(db, persnr, fil, months))
        throw SettledMonth(*settled);
}

QString settledMonthSql(const QString &row)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM Zy.tblStd settled WHERE (settled.persnr = %1.persnr) "
                          "AND (settled.Fil = %1.Fil) AND (settled.Jahr = %1.Jahr) AND (settled.Monat = %1.Monat) AND %2)")
        .arg(row, settledWeekRow(QStringLiteral("settled")));
}

QString weekRowConflict() { return QStringLiteral("ON CONFLICT (persnr, Fil, Jahr, Monat, kw) WHERE ID = 0"); }

} // namespace zy::db
