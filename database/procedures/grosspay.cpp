#include "database/procedures/grosspay.h"
#include "database/procedures/history.h"
#include "database/procedures/paygroups.h"
#include "database/procedures/registry.h"
#include "database/schema/schema.h"
#include "platform/money.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <array>
#include <map>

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


// prcBKarte21: the month's pay: each day's paid hours of the month's week rows at the
// rate (GesLohn, as stored, to its fourth decimal) of the newest prcPer3Loehne row begun
// by that day; the month's sum rounded half up at the cent.
ProcResult prcBKarte21(const QSqlDatabase &db, const QVariantList &a)
{
    const int year = a.value(2).toInt(), month = std::clamp(a.value(3).toInt(), 1, 12);
    Result q = exec(db,
                    QStringLiteral("SELECT kw, T1d, T2d, T3d, T4d, T5d, T6d, T7d, T1d_code, T2d_code, T3d_code, "
                                   "T4d_code, T5d_code, T6d_code, T7d_code FROM Zy.tblStd WHERE (persnr = ?) "
                                   "AND (Fil = ?) AND (Jahr = ?) AND (Monat = ?) AND (ID = 0)"),
                    {a.value(0), a.value(1), a.value(2), a.value(3)});
    std::map<QDate, double> hours;
    while (q.next())
        for (int d = 0; d < 7; ++d) {
            const QVariant code = value(q, 8 + d);
            const double h = numberOr0(value(q, 1 + d));
            if (h != 0 && paidDayCode(isNull(code) ? QString() : code.toString()))
                hours[weekRowDay(year, month, value(q, 0).toInt(), d + 1)] += h;
        }
    PricedAmount pay;
    if (!hours.empty()) {
        const ProcResult rates =
            payRates(db, a.value(0), a.value(1), QDate(year, month, 1).addMonths(1).addDays(-1), PayGroups::read(db));
        for (const auto &[day, h] : hours)
            for (const QVariantList &row : rates.rows)
                if (dateOf(row.value(0)) <= day) {
                    pay += Money::fromDouble(numberOr0(row.value(4))).value_or(Money()).times(h);
                    break;
                }
    }
    return oneRow({QStringLiteral("Bezug")}, {pay.roundedToCent().toDouble()});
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

// prcPer3Loehne (lngPNr, lngMandant, datD): payRates with the pay groups read for the call.
ProcResult prcPer3Loehne(const QSqlDatabase &db, const QVariantList &a)
{
    return payRates(db, a.value(0), a.value(1), dateOf(a.value(2)), PayGroups::read(db));
}

} // namespace

// The pay rates of the employee that began on or before `until`, newest first. A state
// of the pay is the person row from the entry date up to the first history entry, or a
// history entry up to the next; within a state the pay changes where a dated rate of its
// pay group begins or ends. One row per such start: the date (the later of the state's
// and the rate's start), the pay group, the productive wage of the rate valid then (the
// group's own while none is), the state's allowance and their sum.
ProcResult payRates(const QSqlDatabase &db, const QVariant &nr, const QVariant &branch, const QDate &until,
                    const PayGroups &groups)
{
    ProcResult r;
    r.columns = {QStringLiteral("GDatum"), QStringLiteral("TarName"), QStringLiteral("PLohn"),
                 QStringLiteral("TarZulage"), QStringLiteral("GesLohn")};
    if (isNull(nr) || isNull(branch) || !until.isValid())
        return r;

    // The states, oldest first, each with its group and the dated rates of the group
    // (one row per rate, or one without).
    struct State {
        QDate from, to; // to invalid: open
        QVariant tarId, tarSn, name, area, ownWage, allowance;
        QList<std::pair<QDate, QDate>> rates; // from, to (invalid: open)
    };
    QList<State> states;
    Result q = exec(db,
                    QStringLiteral("SELECT s.zyFrom, s.zyOrder, s.TarID, s.TarSN, s.TarZulage, t.TarName, t.TarGebiet, "
                                   "t.PLohn, e.TarGiltVon, e.TarGiltBis FROM "
                                   "(SELECT p.ein AS zyFrom, 0 AS zyOrder, p.TarID, p.TarSN, p.TarZulage FROM Zy.tblPers p "
                                   "WHERE (p.persnr = ?) AND (p.Fil = ?) AND (p.ein IS NOT NULL) "
                                   "UNION ALL SELECT h.GDatum, h.PHistID, h.TarID, h.TarSN, h.TarZulage FROM Zy.tblPHist h "
                                   "WHERE (h.persnr = ?) AND (h.Fil = ?) AND (h.GDatum IS NOT NULL)) s "
                                   "LEFT JOIN Zy.tblTarife t ON (t.TarID = s.TarID) AND (t.SN = s.TarSN) "
                                   "LEFT JOIN Zy.tblTarEntgelte e ON (e.TarID = s.TarID) AND (e.TarSN = s.TarSN) "
                                   "ORDER BY s.zyFrom, s.zyOrder"),
                    {nr, branch, nr, branch});
    QVariant lastKey;
    bool skipped = false;
    while (q.next()) {
        const QDate from = dateOf(value(q, 0));
        const QVariant key = QVariantList{value(q, 0), value(q, 1)};
        if (states.isEmpty() || key != lastKey) {
            lastKey = key;
            // The person row counts only before the first entry; of entries on one day the later.
            skipped = value(q, 1).toLongLong() == 0 && !states.isEmpty();
            if (skipped)
                continue;
            if (!states.isEmpty() && states.last().from == from)
                states.removeLast();
            else if (!states.isEmpty())
                states.last().to = from.addDays(-1);
            states.append({from, QDate(), value(q, 2), value(q, 3), value(q, 5), value(q, 6), value(q, 7), value(q, 4), {}});
        }
        if (skipped)
            continue;
        if (!isNull(value(q, 8)))
            states.last().rates.append({dateOf(value(q, 8)), isNull(value(q, 9)) ? QDate() : dateOf(value(q, 9))});
    }

    // The rate valid at a day is found as the pay data find it.
    for (const State &s : states) {
        QList<QDate> starts{s.from};
        const auto within = [&s, &until](const QDate &d) {
            return d.isValid() && d > s.from && (!s.to.isValid() || d <= s.to) && d <= until;
        };
        for (const auto &[from, to] : s.rates) {
            if (within(from))
                starts << from;
            if (to.isValid() && within(to.addDays(1)))
                starts << to.addDays(1);
        }
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        for (const QDate &day : starts) {
            if (day > until)
                continue;
            const ProcResult group = groups.data(s.tarId, s.tarSn, branch, s.area, day);
            const QVariant wage = group.isEmpty() ? s.ownWage : group.value(0, QStringLiteral("PLohn"));
            const QVariant total = isNull(wage) ? QVariant::fromValue(nullptr) : QVariant(wage.toDouble() + numberOr0(s.allowance));
            r.rows.prepend(QVariantList{QVariant(day), isNull(s.name) ? QVariant::fromValue(nullptr) : s.name,
                                        isNull(wage) ? QVariant::fromValue(nullptr) : QVariant(wage.toDouble()),
                                        isNull(s.allowance) ? QVariant::fromValue(nullptr) : QVariant(s.allowance.toDouble()),
                                        total});
        }
    }
    return r;
}

namespace {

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

bool paidDayCode(const QString &code)
{
    return code != QLatin1String("-") && code != QLatin1String("N");
}

QDate weekRowDay(int year, int month, int week, int weekday)
{
    const QDate first(year, month, 1);
    for (QDate d = first; d.isValid() && d.month() == month; d = d.addDays(1))
        if (d.weekNumber() == week && d.dayOfWeek() == weekday)
            return d;
    return first.isValid() ? QDate(year, month, first.daysInMonth()) : QDate();
}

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
