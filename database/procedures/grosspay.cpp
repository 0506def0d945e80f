#include "database/procedures/history.h"
#include "database/procedures/registry.h"
#include "database/schema/schema.h"
#include "platform/money.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <array>

// The procedures behind the gross pay card and the insurer additions list. The month
// figures read the week rows of the hours recording (tblStd, ID 0: hours T1d..T7d and
// day codes T1d_code..T7d_code per weekday) and answer exactly one row, with zeros
// where nothing is recorded.
//
// Day codes: "K" sickness with pay, "U" vacation, "X" and "W" days off (time-account
// and weather days), "-" unpaid absence, "N" sickness without pay; every other code
// and a day without code counts as hours worked.
namespace zy::db {

namespace {

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull() || v.metaType().id() == QMetaType::Nullptr; }
double numberOr0(const QVariant &v) { return isNull(v) ? 0.0 : v.toDouble(); }
QVariant dateValue(const QVariant &v) { return isNull(v) ? QVariant::fromValue(nullptr) : QVariant(dateOf(v)); }

ProcResult oneRow(const QStringList &columns, const QList<double> &values)
{
    ProcResult r;
    r.columns = columns;
    QVariantList row;
    for (double v : values)
        row << v;
    r.rows << row;
    return r;
}

// The hours of a month's week rows summed per class of day code; `classOf` gives the
// index of the sum a code belongs to, -1 for none.
template <size_t N, typename ClassOf>
std::array<double, N> monthHours(const QSqlDatabase &db, const QVariantList &a, ClassOf classOf)
{
    Result q = exec(db,
                    QStringLiteral("SELECT T1d, T2d, T3d, T4d, T5d, T6d, T7d, T1d_code, T2d_code, T3d_code, T4d_code, "
                                   "T5d_code, T6d_code, T7d_code FROM Zy.tblStd WHERE (persnr = ?) AND (Fil = ?) "
                                   "AND (Jahr = ?) AND (Monat = ?) AND (ID = 0)"),
                    {a.value(0), a.value(1), a.value(2), a.value(3)});
    std::array<double, N> sums{};
    while (q.next())
        for (int d = 0; d < 7; ++d) {
            const QVariant code = value(q, 7 + d);
            const int index = classOf(isNull(code) ? QString() : code.toString());
            if (index >= 0)
                sums[size_t(index)] += numberOr0(value(q, d));
        }
    return sums;
}

// prcMitProdZ: hours worked, hours on "K", on "U" and on "X"/"W" days of the month.
ProcResult prcMitProdZ(const QSqlDatabase &db, const QVariantList &a)
{
    const auto sums = monthHours<4>(db, a, [](const QString &code) {
        if (code == QLatin1String("K"))
            return 1;
        if (code == QLatin1String("U"))
            return 2;
        if (code == QLatin1String("X") || code == QLatin1String("W"))
            return 3;
        if (code == QLatin1String("-") || code == QLatin1String("N"))
            return -1;
        return 0;
    });
    return oneRow({QStringLiteral("StdProd"), QStringLiteral("StdK"), QStringLiteral("StdU"), QStringLiteral("StdXW")},
                  {sums[0], sums[1], sums[2], sums[3]});
}

// prcMitUnProdZ: hours of unpaid absence ("-") and of unpaid sickness ("N") of the month.
ProcResult prcMitUnProdZ(const QSqlDatabase &db, const QVariantList &a)
{
    const auto sums = monthHours<2>(db, a, [](const QString &code) {
        return code == QLatin1String("-") ? 0 : code == QLatin1String("N") ? 1 : -1;
    });
    return oneRow({QStringLiteral("StdUnbezahlt"), QStringLiteral("StdKrankUnbezahlt")}, {sums[0], sums[1]});
}

// The employee's pay per hour at a date: PLohn of the pay group of the history entry
// valid then plus its allowance; 0 without entry or group.
double hourlyPay(const QSqlDatabase &db, const QVariant &nr, const QVariant &branch, const QDate &date)
{
    Result q = exec(db,
                    QStringLiteral("SELECT t.PLohn, h.TarZulage FROM Zy.tblPHist h "
                                   "LEFT JOIN Zy.tblTarife t ON (t.TarID = h.TarID) AND (t.SN = h.TarSN) "
                                   "WHERE (h.persnr = ?) AND (h.Fil = ?) AND (h.GDatum <= ?) "
                                   "ORDER BY h.GDatum DESC, h.PHistID DESC LIMIT 1"),
                    {nr, branch, date});
    return q.next() ? numberOr0(value(q, 0)) + numberOr0(value(q, 1)) : 0.0;
}

// prcBKarte21: the month's pay: the paid hours of its week rows (all but unpaid absence
// and unpaid sickness) at the pay per hour valid on the month's last day.
ProcResult prcBKarte21(const QSqlDatabase &db, const QVariantList &a)
{
    const auto hours = monthHours<1>(db, a, [](const QString &code) {
        return code == QLatin1String("-") || code == QLatin1String("N") ? -1 : 0;
    });
    const QDate first(a.value(2).toInt(), std::clamp(a.value(3).toInt(), 1, 12), 1);
    const Money rate = Money::fromDouble(hourlyPay(db, a.value(0), a.value(1), first.addMonths(1).addDays(-1)))
                           .value_or(Money())
                           .roundedToCent();
    const double pay = hours[0] == 0 ? 0.0 : rate.times(hours[0]).roundedToCent().toDouble();
    return oneRow({QStringLiteral("Bezug")}, {pay});
}

// prcBKarte22: the advances of the pay month that the payroll confirmed.
ProcResult prcBKarte22(const QSqlDatabase &db, const QVariantList &a)
{
    const QVariant total = scalar(db,
                                  QStringLiteral("SELECT SUM(AbschBetrag) FROM Zy.tblAbschlaege WHERE (persnr = ?) "
                                                 "AND (Fil = ?) AND (LohnJahr = ?) AND (LohnMonat = ?) AND (bestaetigt = 1)"),
                                  {a.value(0), a.value(1), a.value(2), a.value(3)});
    return oneRow({QStringLiteral("Abzug")}, {numberOr0(total)});
}

// prcPer3Loehne: the pay rates of the employee's history entries valid from datD back,
// newest first: from-date, pay group, its productive wage, the allowance and their sum.
ProcResult prcPer3Loehne(const QSqlDatabase &db, const QVariantList &a)
{
    Result q = exec(db,
                    QStringLiteral("SELECT h.GDatum, t.TarName, t.PLohn, h.TarZulage FROM Zy.tblPHist h "
                                   "LEFT JOIN Zy.tblTarife t ON (t.TarID = h.TarID) AND (t.SN = h.TarSN) "
                                   "WHERE (h.persnr = ?) AND (h.Fil = ?) AND (h.GDatum <= ?) "
                                   "ORDER BY h.GDatum DESC, h.PHistID DESC"),
                    {a.value(0), a.value(1), a.value(2)});
    ProcResult r;
    r.columns = {QStringLiteral("GDatum"), QStringLiteral("TarName"), QStringLiteral("PLohn"),
                 QStringLiteral("TarZulage"), QStringLiteral("GesLohn")};
    while (q.next()) {
        const QVariant plohn = value(q, 2);
        const QVariant zulage = value(q, 3);
        const QVariant total = isNull(plohn) ? QVariant::fromValue(nullptr) : QVariant(plohn.toDouble() + numberOr0(zulage));
        r.rows << QVariantList{dateValue(value(q, 0)), value(q, 1), isNull(plohn) ? plohn : QVariant(plohn.toDouble()),
                               isNull(zulage) ? zulage : QVariant(zulage.toDouble()), total};
    }
    return r;
}

// prcKKNeuMonat (datD1, datD2, lngMandant): the employees of the branch whose insurer
// became valid from datD1 to datD2: those who entered then (with the insurer valid on
// the entry day) and those with a history entry then whose insurer differs from the
// entry before it. One row per employee, the latest insurer of the period; by number.
ProcResult prcKKNeuMonat(const QSqlDatabase &db, const QVariantList &a)
{
    const QVariant from = a.value(0), to = a.value(1), branch = a.value(2);
    struct Hit {
        QVariantList row;
        QDate since;
    };
    QHash<qint64, Hit> hits;
    const auto take = [&hits](Result &q) {
        while (q.next()) {
            const QDate since = dateOf(value(q, 7));
            const qint64 key = value(q, 0).toLongLong();
            auto it = hits.find(key);
            if (it != hits.end() && it->since > since)
                continue;
            hits.insert(key, Hit{{value(q, 0), value(q, 1), value(q, 2), value(q, 3), dateValue(value(q, 4)),
                                  dateValue(value(q, 5)), value(q, 6)},
                                 since});
        }
    };
    const QString person = QStringLiteral("p.persnr, p.Fil, p.name, p.vorname, p.ein, p.aus, k.kkBezeichn");
    {
        Result q = exec(db,
                        QStringLiteral("SELECT %1, p.ein FROM Zy.tblPers p JOIN Zy.Krankenkassen k ON k.kk = "
                                       "COALESCE((SELECT h.kk FROM Zy.tblPHist h WHERE (h.persnr = p.persnr) "
                                       "AND (h.Fil = p.Fil) AND (h.GDatum <= p.ein) ORDER BY h.GDatum DESC, "
                                       "h.PHistID DESC LIMIT 1), p.kk) "
                                       "WHERE (p.Fil = ?) AND (p.persnr > 0) AND (p.ein >= ?) AND (p.ein <= ?)")
                            .arg(person),
                        {branch, from, to});
        take(q);
    }
    {
        Result q = exec(db,
                        QStringLiteral("SELECT %1, h.GDatum FROM Zy.tblPHist h "
                                       "JOIN Zy.tblPers p ON (p.persnr = h.persnr) AND (p.Fil = h.Fil) "
                                       "JOIN Zy.Krankenkassen k ON k.kk = h.kk "
                                       "WHERE (p.Fil = ?) AND (p.persnr > 0) AND (h.GDatum >= ?) AND (h.GDatum <= ?) "
                                       "AND (COALESCE((SELECT b.kk FROM Zy.tblPHist b WHERE (b.persnr = h.persnr) "
                                       "AND (b.Fil = h.Fil) AND ((b.GDatum < h.GDatum) OR ((b.GDatum = h.GDatum) "
                                       "AND (b.PHistID < h.PHistID))) ORDER BY b.GDatum DESC, b.PHistID DESC LIMIT 1), "
                                       "h.kk) <> h.kk)")
                            .arg(person),
                        {branch, from, to});
        take(q);
    }
    QList<qint64> keys = hits.keys();
    std::sort(keys.begin(), keys.end());
    ProcResult r;
    r.columns = {QStringLiteral("persnr"), QStringLiteral("Fil"), QStringLiteral("name"), QStringLiteral("vorname"),
                 QStringLiteral("ein"), QStringLiteral("aus"), QStringLiteral("kkBezeichn")};
    for (qint64 k : keys)
        r.rows << hits.value(k).row;
    return r;
}

const std::vector<ProcParam> kMonthParams{
    {"lngPNr", ParamType::Int}, {"lngMandant", ParamType::Int}, {"lngJahr", ParamType::Int}, {"lngMonat", ParamType::Int}};

} // namespace

void addGrossPayProcedures(std::vector<Procedure> &procs)
{
    procs.push_back({QStringLiteral("prcMitProdZ"), kMonthParams, prcMitProdZ});
    procs.push_back({QStringLiteral("prcMitUnProdZ"), kMonthParams, prcMitUnProdZ});
    procs.push_back({QStringLiteral("prcBKarte21"), kMonthParams, prcBKarte21});
    procs.push_back({QStringLiteral("prcBKarte22"), kMonthParams, prcBKarte22});
    procs.push_back({QStringLiteral("prcPer3Loehne"),
                     {{"lngPNr", ParamType::Int}, {"lngMandant", ParamType::Int}, {"datD", ParamType::Date}},
                     prcPer3Loehne});
    procs.push_back({QStringLiteral("prcKKNeuMonat"),
                     {{"datD1", ParamType::Date}, {"datD2", ParamType::Date}, {"lngMandant", ParamType::Int}},
                     prcKKNeuMonat});
}

} // namespace zy::db
