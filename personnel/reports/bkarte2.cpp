#include "personnel/reports/bkarte2.h"

#include "common/modules.h"
#include "common/reporthandoff.h"
#include "common/session.h"
#include "common/zeitraum/zeitraum.h"
#include "database/db.h"
#include "database/procedures/grosspay.h"
#include "database/procedures/paygroups.h"
#include "database/procedures/registry.h"
#include "personnel/record/edit/editinternal.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/paydata/persondata.h"
#include "personnel/reports/listpattern.h"
#include "platform/locale.h"
#include "platform/money.h"
#include "platform/prompt.h"
#include "platform/utility.h"
#include "platform/variant.h"

#include <QHash>
#include <QLocale>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>

namespace zy {

namespace {

constexpr int kCardBound = 550;
constexpr int kAdvancesBound = 293;
const char *const kPersonal2 = "CALL Zy.prcPersonal2 (lngPNr=?, lngMandant=?, HDatum=?);";

// RepContent in the making: entries appended to a list of a fixed upper bound.
struct Content {
    QList<RepParams> entries;
    int next = 0;
    explicit Content(int bound) : entries(bound + 1) {}
    void add(const QString &name, const QVariant &value)
    {
        if (next >= entries.size())
            throw std::out_of_range("RepContent");
        entries[next++] = RepParams{name, value};
    }
};

bool isNullish(const QVariant &v) { return !vb::hasValue(v); }
double nz(const QVariant &v) { return isNullish(v) ? 0.0 : vb::toDouble(v); }
// A number as the system writes it without a format ("12,5", "150").
QString plain(double v) { return vb::toString(v); }
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
QVariant dateValue(const QVariant &v) { return isNullish(v) ? vb::Null() : QVariant(db::dateOf(v)); }

db::ProcArgs monthArgs(qint32 nr, qint32 branch, int year, int month)
{
    return {{QStringLiteral("lngPNr"), nr}, {QStringLiteral("lngMandant"), branch}, {QStringLiteral("lngJahr"), year},
            {QStringLiteral("lngMonat"), month}};
}

// The first row of a month procedure; the card relies on one.
QVariantList firstRow(const QSqlDatabase &db, const char *procedure, const db::ProcArgs &args, lists::ListStep &step)
{
    const QString name = QString::fromLatin1(procedure);
    step.sql = db::Procedures::callText(name, args);
    const db::ProcResult r = db::Procedures::call(db, name, args);
    if (r.isEmpty())
        throw std::runtime_error("Kein aktueller Datensatz.");
    return r.rows.first();
}

// Step 6: the eight latest assignments, a pause after the first three entries of each.
void addAssignments(Content &c, const QSqlDatabase &db, qint32 nr, qint32 branch, lists::ListStep &step)
{
    fktAllMsg(QStringLiteral("Auftragsdaten laden"), -8);
    step.sql = QStringLiteral("SELECT a.ID, d.bez, a.arbort, a.sonst, a.leist01, a.MAleist01, a.MAleist31, a.MAleist02, "
                              "a.MAleist04, a.MAleist06, a.EntfWE, a.\"start\", a.ende FROM Zy.Auftrage a "
                              "JOIN Zy.tblDebit d ON (d.nr = a.nr) AND (d.gruppe = a.gruppe) "
                              "WHERE (a.persnr = ?) AND (a.Fil = ?) ORDER BY a.\"start\" DESC, a.ID DESC LIMIT 8");
    db::Result r = db::exec(db, step.sql, {nr, branch});
    int n = 0;
    while (r.next()) {
        ++n;
        const auto name = [n](int f) { return QStringLiteral("A%1F%2").arg(n).arg(f); };
        c.add(name(1), vb::toString(db::value(r, 0)) + QLatin1Char('/') + (isNullish(db::value(r, 1)) ? QString() : db::value(r, 1).toString()) +
                           QLatin1Char('/') + (isNullish(db::value(r, 2)) ? QString() : db::value(r, 2).toString()));
        c.add(name(2), dateValue(db::value(r, 11)));
        c.add(name(3), dateValue(db::value(r, 12)));
        hostPause(1000);
        const QVariant sonst = db::value(r, 3);
        c.add(name(4), isNullish(sonst) ? QVariant(QString()) : QVariant(sonst.toString().left(50)));
        c.add(name(5), twoDecimals(nz(db::value(r, 4))));
        c.add(name(6), twoDecimals(nz(db::value(r, 5))));
        c.add(name(7), db::value(r, 10));
        c.add(name(8), twoDecimals(nz(db::value(r, 8))));
        // The stored reports expect the assignment's rate here once more.
        c.add(name(9), twoDecimals(nz(db::value(r, 4))));
        fktAllMsg(QStringLiteral("Auftragsdaten laden"), n);
    }
    fktAllMsg(QString(), 0);
}

// A week row of the hours recording: its month and week, the hours and day codes of
// Monday to Sunday.
struct Week {
    int month = 0, kw = 0;
    std::array<QVariant, 7> hours;
    std::array<QVariant, 7> codes;
};

// Step 8: every day of the year with its code and hours; the year's week rows are read
// at once, the first row of a month and week counts. Returns every week row read.
QList<Week> addDays(Content &c, const QSqlDatabase &db, qint32 nr, qint32 branch, int year, const QDate &ein,
                    const QDate &aus, lists::ListStep &step)
{
    step.sql = QStringLiteral("SELECT Monat, kw, T1d, T2d, T3d, T4d, T5d, T6d, T7d, T1d_code, T2d_code, T3d_code, "
                              "T4d_code, T5d_code, T6d_code, T7d_code FROM Zy.tblStd WHERE (persnr = ?) AND (Fil = ?) "
                              "AND (ID = 0) AND (Jahr = ?) ORDER BY StdID");
    QList<Week> rows;
    QHash<int, Week> weeks;
    {
        db::Result r = db::exec(db, step.sql, {nr, branch, year});
        while (r.next()) {
            Week w;
            w.month = vb::toLong(db::value(r, 0));
            w.kw = vb::toLong(db::value(r, 1));
            for (int d = 0; d < 7; ++d) {
                w.hours[size_t(d)] = db::value(r, 2 + d);
                w.codes[size_t(d)] = db::value(r, 9 + d);
            }
            rows << w;
            if (!weeks.contains(w.month * 100 + w.kw))
                weeks.insert(w.month * 100 + w.kw, w);
        }
    }
    const QDate first(year, 1, 1);
    const int days = first.daysInYear();
    fktAllMsg(QStringLiteral("Stundendaten laden"), -days);
    for (int i = 0; i < days; ++i) {
        const QDate d = first.addDays(i);
        const QString name = QStringLiteral("@UFT") + two(d.month()) + two(d.day());
        QString text;
        if (d < ein || d > aus) {
            text = QStringLiteral("/");
        } else if (const auto w = weeks.constFind(d.month() * 100 + util::calendarWeek(d)); w != weeks.constEnd()) {
            const QVariant code = w->codes[size_t(d.dayOfWeek() - 1)];
            const QVariant hours = w->hours[size_t(d.dayOfWeek() - 1)];
            text = (isNullish(code) ? QString() : code.toString()) + QStringLiteral("\r\n") +
                   (isNullish(hours) ? QString() : twoDecimals(vb::toDouble(hours)));
        }
        c.add(name, text);
        fktAllMsg(QStringLiteral("Stundendaten laden"), i + 1);
    }
    fktAllMsg(QString(), 0);
    return rows;
}

// The pay of each month: every day's paid hours (all but unpaid absence "-" and unpaid
// sickness "N", as the month totals count them) at the hourly rate of the pay data valid
// that day, as stored (to its fourth decimal). The exact amounts of a month are summed and the sum is
// rounded half up at the cent once: the card shows one figure a month, the pay of its
// hours, whatever number of rates fell into it.
// The pay data change only where a rate of the card begins (`rateDays`: a history entry
// or a dated rate of its group) or where a pay group, its master tariff or a rate of the
// office begins or ends: each such period is priced once, at the pay data of its first day.
std::array<Money, 12> monthlyPay(const QList<Week> &weeks, PersonDataSet &payData, qint32 nr, qint32 branch, int year,
                                 const QString &ttg, const QList<QDate> &rateDays)
{
    std::map<QDate, double> hours;
    for (const Week &w : weeks) {
        if (w.month < 1 || w.month > 12)
            continue;
        for (size_t d = 0; d < 7; ++d) {
            const double h = nz(w.hours[d]);
            if (h != 0 && db::paidDayCode(isNullish(w.codes[d]) ? QString() : w.codes[d].toString()))
                hours[db::weekRowDay(year, w.month, w.kw, int(d) + 1)] += h;
        }
    }
    // The periods' first days within the year, oldest first: 1 January begins the first.
    QList<QDate> starts{QDate(year, 1, 1)};
    for (const QList<QDate> &days : {rateDays, payData.payGroups().changeDays()})
        for (const QDate &d : days)
            if (d.year() == year)
                starts << d;
    std::sort(starts.begin(), starts.end());
    std::map<QDate, Money> rateOfPeriod;
    std::array<PricedAmount, 12> exact{};
    for (const auto &[day, h] : hours) {
        const QDate start = *std::prev(std::upper_bound(starts.cbegin(), starts.cend(), day));
        auto rate = rateOfPeriod.find(start);
        if (rate == rateOfPeriod.end())
            rate = rateOfPeriod.emplace(start, accountHourRate(payData.fill(nr, branch, start, 0), ttg)).first;
        exact[size_t(day.month() - 1)] += rate->second.times(h);
    }
    std::array<Money, 12> pay{};
    for (size_t m = 0; m < pay.size(); ++m)
        pay[m] = exact[m].roundedToCent();
    return pay;
}

// Step 9: the month totals and the working-time account.
void addMonths(Content &c, const QSqlDatabase &db, qint32 nr, qint32 branch, int year, lists::ListStep &step)
{
    step.sql = QStringLiteral("SELECT monat, kto_vaz FROM Zy.AZKto WHERE (persnr = ?) AND (Fil = ?) AND (jahr = ?)");
    QHash<int, double> account;
    {
        db::Result r = db::exec(db, step.sql, {nr, branch, year});
        while (r.next())
            account.insert(vb::toLong(db::value(r, 0)), nz(db::value(r, 1)));
    }
    fktAllMsg(QStringLiteral("Stundensummen laden"), -12);
    for (int m = 1; m <= 12; ++m) {
        const QString mm = two(m);
        const QVariantList prod = firstRow(db, "Zy.prcMitProdZ", monthArgs(nr, branch, year, m), step);
        for (const auto &[i, prefix] : {std::pair{0, "@UFS"}, std::pair{1, "@UFK"}, std::pair{2, "@UFU"}, std::pair{3, "@UFXW"}})
            c.add(QString::fromLatin1(prefix) + mm, twoDecimals(nz(prod.value(i))));
        const QVariantList unprod = firstRow(db, "Zy.prcMitUnProdZ", monthArgs(nr, branch, year, m), step);
        for (const auto &[i, prefix] : {std::pair{0, "@UFUU"}, std::pair{1, "@UFUK"}}) {
            const double v = nz(unprod.value(i));
            c.add(QString::fromLatin1(prefix) + mm, v == 0 ? QString() : plain(v));
        }
        c.add(QStringLiteral("@UFXV") + mm, account.contains(m) ? plain(account.value(m)) : QString());
        fktAllMsg(QStringLiteral("Stundensummen laden"), m);
    }
    fktAllMsg(QString(), 0);
}

// Step 10: the pay rates valid within the year, newest first, at most three: the rows of
// prcPer3Loehne from the year's end back to the one valid on 1 January. Their pay is the
// pay data's at the date printed beside it, as the master record shows it and the month
// pay uses it; a row that brings no other pay than the row before it begins no rate of
// its own, so the rate keeps the earlier date. The pay groups are those the pay data
// read. Returns the days on which a row begins, for the month pay.
QList<QDate> addRates(Content &c, const QSqlDatabase &db, PersonDataSet &payData, qint32 nr, qint32 branch,
                      const QString &ttg, int year, lists::ListStep &step)
{
    const QDate first(year, 1, 1), last(year, 12, 31);
    const db::ProcArgs args{{QStringLiteral("lngPNr"), nr}, {QStringLiteral("lngMandant"), branch},
                            {QStringLiteral("datD"), last}};
    step.sql = db::Procedures::callText(QStringLiteral("Zy.prcPer3Loehne"), args);
    const db::ProcResult r = db::payRates(db, nr, branch, last, payData.payGroups());
    QList<QDate> rowDays;
    for (int row = 0; row < r.rows.size(); ++row)
        if (const QVariant from = r.value(row, QStringLiteral("GDatum")); vb::hasValue(from))
            rowDays << db::dateOf(from);
    struct Rate {
        QVariant from, group;
        QStringList figures;       // wage, supplement, rate, as printed
        std::array<Money, 3> pay;  // the same as stored: 19,8765 and 19,8801 are two rates
    };
    QList<Rate> rates;
    for (int row = 0; row < r.rows.size(); ++row) {
        const QVariant from = r.value(row, QStringLiteral("GDatum"));
        const QDate day = vb::hasValue(from) ? db::dateOf(from) : QDate();
        QStringList figures{twoDecimals(0), twoDecimals(0), twoDecimals(0)};
        std::array<Money, 3> pay{};
        if (day.isValid()) {
            const PersonDataRecord &data = payData.fill(nr, branch, day, 0);
            const Money rate = accountHourRate(data, ttg);
            figures = {twoDecimals(data.PLohn), twoDecimals(data.TarZulage), twoDecimals(rate.toDouble())};
            pay = {Money::fromDouble(double(data.PLohn)).value_or(Money()),
                   Money::fromDouble(double(data.TarZulage)).value_or(Money()), rate};
        }
        const QVariant group = r.value(row, QStringLiteral("TarName"));
        if (!rates.isEmpty() && rates.last().pay == pay && rates.last().group == group) {
            rates.last().from = from;
            continue;
        }
        if (!rates.isEmpty() && rates.last().from.isValid() && db::dateOf(rates.last().from) <= first)
            break; // the rate valid on 1 January is complete
        rates << Rate{from, group, figures, pay};
    }
    for (int n = 1; n <= std::min<int>(3, int(rates.size())); ++n) {
        const Rate &rate = rates.at(n - 1);
        c.add(QStringLiteral("HistAb%1").arg(n), rate.from);
        c.add(QStringLiteral("Entgeltgruppe%1").arg(n), rate.group);
        c.add(QStringLiteral("GLohn%1").arg(n), rate.figures.at(0));
        c.add(QStringLiteral("TarZulage%1").arg(n), rate.figures.at(1));
        c.add(QStringLiteral("GesLohn%1").arg(n), rate.figures.at(2));
    }
    return rowDays;
}

// Step 14: up to five confirmed advances a month, and the hours-recording line.
void addAdvances(Content &c, const QSqlDatabase &db, qint32 nr, qint32 branch, int year, lists::ListStep &step)
{
    struct Advance {
        QVariant date, desk, amount, user;
    };
    QHash<int, QList<Advance>> advances;
    step.sql = QStringLiteral("SELECT a.LohnMonat, a.AbschlDatum, a.KasseID, a.AbschBetrag, u.UsrName AS Disponent "
                              "FROM Zy.tblAbschlaege a LEFT JOIN Zy.tblZyUser u ON u.USRIDX = a.USRIDX "
                              "WHERE (a.persnr = ?) AND (a.Fil = ?) AND (a.LohnJahr = ?) AND (a.bestaetigt = 1) "
                              "ORDER BY a.AbschlID");
    {
        db::Result r = db::exec(db, step.sql, {nr, branch, year});
        while (r.next()) {
            QList<Advance> &month = advances[vb::toLong(db::value(r, 0))];
            if (month.size() < 5)
                month << Advance{dateValue(db::value(r, 1)), db::value(r, 2), db::value(r, 3), db::value(r, 4)};
        }
    }
    step.sql = QStringLiteral("SELECT Monat, SUM(COALESCE(ANleist06_anz, 0)) FROM Zy.tblStd WHERE (persnr = ?) "
                              "AND (Fil = ?) AND (Jahr = ?) GROUP BY Monat");
    QHash<int, double> recorded;
    {
        db::Result r = db::exec(db, step.sql, {nr, branch, year});
        while (r.next())
            recorded.insert(vb::toLong(db::value(r, 0)), nz(db::value(r, 1)));
    }
    for (int j = 1; j <= 12; ++j) {
        const QList<Advance> month = advances.value(j);
        const auto name = [j](int n, char f) { return QStringLiteral("M%1A%2%3").arg(j).arg(n).arg(QLatin1Char(f)); };
        int n = 0;
        for (const Advance &a : month) {
            ++n;
            c.add(name(n, 'D'), a.date);
            c.add(name(n, 'B'), a.desk);
            c.add(name(n, 'S'), a.amount);
            c.add(name(n, 'Z'), a.user);
        }
        const double total = recorded.value(j);
        if (total != 0 && n < 5) {
            ++n;
            c.add(name(n, 'D'), util::lastDayOfMonth(year, j));
            c.add(name(n, 'B'), QStringLiteral("STDERF."));
            c.add(name(n, 'S'), -total);
        }
    }
}

ReportRequest cardRequest(const char *report, qint32 nr, qint32 branch, const QDate &last, const QList<RepParams> &fields)
{
    ReportRequest r;
    r.reportName = QString::fromLatin1(report);
    r.query = QString::fromLatin1(lists::kPersonListQuery);
    r.sql = QString::fromLatin1(kPersonal2);
    r.values = {nr, branch, last};
    r.fields = fields;
    return r;
}

void printCard(const QVariant &persnr, const QVariant &Fil, lists::ListStep &step)
{
    step.number = 9400;
    if (!vb::isNumeric(persnr) || !vb::isNumeric(Fil))
        return;
    const qint32 nr = vb::toLong(persnr);
    const qint32 branch = vb::toLong(Fil);
    step.number = 9405;
    const ZeitraumWerte period = fktAllZeitraum(QStringLiteral("Bruttokarte für Jahr:"), 1);
    if (period.lngJahr == 0)
        return;
    const int year = period.lngJahr;
    const QDate last(year, 12, 31);

    step.number = 9410;
    fktPerGetData(nr, branch, 0, last, 1);

    step.number = 9415;
    const QSqlDatabase db = session().ensureAdo();
    step.sql = QStringLiteral("SELECT ein, aus, ttg FROM Zy.tblPers WHERE (persnr = ?) AND (Fil = ?)");
    QDate ein(1950, 1, 1), aus(2050, 12, 31);
    QString ttg;
    {
        db::Result r = db::exec(db, step.sql, {nr, branch});
        if (!r.next()) {
            Prompt::message(QStringLiteral("Der Mitarbeiter %1 existiert nicht.").arg(nr), MsgIcon::Information);
            return;
        }
        if (vb::hasValue(db::value(r, 0)) && db::dateOf(db::value(r, 0)).isValid())
            ein = db::dateOf(db::value(r, 0));
        if (vb::hasValue(db::value(r, 1)) && db::dateOf(db::value(r, 1)).isValid())
            aus = db::dateOf(db::value(r, 1));
        ttg = vb::hasValue(db::value(r, 2)) ? db::value(r, 2).toString() : QString();
    }

    step.number = 9420;
    Content card(kCardBound);
    step.number = 9425;
    addAssignments(card, db, nr, branch, step);
    step.number = 9430;
    card.add(QStringLiteral("wostd"), twoDecimals(personDataRecord().AZWoche));
    step.number = 9435;
    const QList<Week> weeks = addDays(card, db, nr, branch, year, ein, aus, step);
    step.number = 9440;
    addMonths(card, db, nr, branch, year, step);
    step.number = 9445;
    // The pay figures of the card are the pay data's, as the master record shows them.
    PersonDataSet payData(0, {qMakePair(nr, branch)});
    const QList<QDate> rateDays = addRates(card, db, payData, nr, branch, ttg, year, step);
    const std::array<Money, 12> pay = monthlyPay(weeks, payData, nr, branch, year, ttg, rateDays);
    step.number = 9450;
    card.add(QStringLiteral("@UFctlJahr"), year);

    step.number = 9455;
    ReportRequest first = cardRequest("repBruttokarte2", nr, branch, last, card.entries);
    first.focusBack.reset(); // this report names no window to return to
    first.waitUntilTaken = true;
    step.sql = *first.sql;
    if (!fktAllReportToHost(first))
        return;

    step.number = 9460;
    Content advances(kAdvancesBound);
    advances.add(QStringLiteral("ctlJahr"), year);
    step.number = 9465;
    addAdvances(advances, db, nr, branch, year, step);
    step.number = 9470;
    for (int j = 1; j <= 12; ++j) {
        advances.add(QStringLiteral("BEZUG%1").arg(j), plain(pay[size_t(j - 1)].toDouble()));
        const QVariantList deductions = firstRow(db, "Zy.prcBKarte22", monthArgs(nr, branch, year, j), step);
        advances.add(QStringLiteral("ABZUG%1").arg(j), plain(nz(deductions.value(0))));
    }
    step.number = 9475;
    const ReportRequest second = cardRequest("repBruttokarte22S", nr, branch, last, advances.entries);
    step.sql = *second.sql;
    fktAllReportToHost(second);
}

} // namespace

QVariant fktPerB2Karte(const QVariant &persnr, const QVariant &Fil)
{
    lists::ListStep step{9400, {}};
    try {
        printCard(persnr, Fil, step);
    } catch (const std::exception &) {
        fktAllMsg(QString(), 0);
        fktAllErrorHandler(QStringLiteral("fktPerB2Karte"), step.sql, step.number);
    }
    return {};
}


} // namespace zy
