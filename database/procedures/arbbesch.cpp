#include "database/procedures/registry.h"

#include <QDate>
#include <QHash>

#include <array>

// The interruptions of employment that the employment certificate lists per month.
namespace zy::db {

namespace {

// The day codes of the hours recording that interrupt the employment: "-" unpaid
// absence and "N" sickness without pay (the days the pay card counts as unpaid). Any
// other code, and a day without code, is a day of employment.
bool interrupts(const QVariant &code)
{
    if (!code.isValid() || code.isNull())
        return false;
    const QString c = code.toString().trimmed();
    return c == QLatin1String("-") || c == QLatin1String("N");
}

// prcStdUnterbrech (lngPNr, lngMandant, lngJahr, lngMonat): the runs of days of the
// month whose code in the week rows (tblStd, ID 0; a week split at the month's end has
// a row per month) marks an interruption, as rows PDatumVon, PDatumBis in date order.
// Adjacent days of either code make one run; the first row of a week counts.
ProcResult prcStdUnterbrech(const QSqlDatabase &db, const QVariantList &a)
{
    ProcResult r;
    r.columns = QStringList{QStringLiteral("PDatumVon"), QStringLiteral("PDatumBis")};
    for (const QVariant &v : a)
        if (!v.isValid() || v.isNull())
            return r;
    const int year = a.value(2).toInt(), month = a.value(3).toInt();
    const QDate first(year, month, 1);
    if (!first.isValid())
        return r;
    QHash<int, std::array<bool, 7>> weeks;
    {
        Result q = exec(db,
                        QStringLiteral("SELECT kw, T1d_code, T2d_code, T3d_code, T4d_code, T5d_code, T6d_code, T7d_code "
                                       "FROM Zy.tblStd WHERE persnr = ? AND Fil = ? AND Jahr = ? AND Monat = ? AND ID = 0 "
                                       "ORDER BY StdID"),
                        {a.value(0), a.value(1), year, month});
        while (q.next()) {
            const int week = value(q, 0).toInt();
            if (weeks.contains(week))
                continue;
            std::array<bool, 7> days{};
            for (int d = 0; d < 7; ++d)
                days[size_t(d)] = interrupts(value(q, 1 + d));
            weeks.insert(week, days);
        }
    }
    QDate runStart;
    const QDate last(year, month, first.daysInMonth());
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        const auto week = weeks.constFind(d.weekNumber());
        const bool off = week != weeks.constEnd() && week->at(size_t(d.dayOfWeek() - 1));
        if (off && !runStart.isValid())
            runStart = d;
        if (!off && runStart.isValid()) {
            r.rows << QVariantList{runStart, d.addDays(-1)};
            runStart = QDate();
        }
    }
    if (runStart.isValid())
        r.rows << QVariantList{runStart, last};
    return r;
}

} // namespace

void addCertificateProcedures(std::vector<Procedure> &procs)
{
    procs.push_back({QStringLiteral("prcStdUnterbrech"),
                     {{"lngPNr", ParamType::Int},
                      {"lngMandant", ParamType::Int},
                      {"lngJahr", ParamType::Int},
                      {"lngMonat", ParamType::Int}},
                     prcStdUnterbrech});
}

} // namespace zy::db
