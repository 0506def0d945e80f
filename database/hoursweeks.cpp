#include "database/hoursweeks.h"

#include "database/db.h"
#include "platform/variant.h"

namespace zy::db {

int workingDaysPerWeek(const QVariant &setting)
{
    return vb::hasValue(setting) && vb::isNumeric(setting) && vb::toLong(setting) == 6 ? 6 : 5;
}

bool absenceBookedOn(int weekday, int workingDays) { return weekday >= 1 && weekday <= (workingDays == 6 ? 6 : 5); }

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
                    QStringLiteral("SELECT Jahr, Monat FROM Zy.tblStd WHERE (persnr = ?) AND (Fil = ?) AND (ID = 0) "
                                   "AND (COALESCE(Abgerechnet, 0) <> 0) AND (Jahr * 12 + Monat BETWEEN ? AND ?)"),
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

} // namespace zy::db
