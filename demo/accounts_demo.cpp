/*
 * Generates demo working-time weeks and accounts, advances, savings contracts, wage subsidies and
 * appointments for the people already in the database. fillAccounts reads the staff once, derives
 * its date windows from Clock::today and passes one generator through every step in a fixed order,
 * so each step's draws depend on the draws before it. For each employee, fillEmployee walks month
 * by month, simulates the days with simulateMonth, writes week rows through writeWeeks, and
 * carries the vacation and hour balances into the next month. The two batches in HoursWriter are
 * finished before the other tables are filled.
 */
#include "demo/accounts_demo.h"
#include "demo/demotools.h"
#include "demo/grosspay_demo.h"

#include "database/db.h"
#include "demo/demo.h"
#include "personnel/record/paydata/persondata.h"
#include "platform/clock.h"
#include "platform/money.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <array>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

namespace zy::demo {

namespace {

using tools::BatchInsert;
using tools::Rng;
using tools::activeUsers;

using tools::kInstallation;
// accountsFrom lies this many months before the current month's first day, e.g. today 2024-03-15
// gives 2019-03-01.
constexpr int kAccountMonths = 60; // closed months of the account: five years
// fillAdvances counts back from 5 to 0, so the current month and the five before it.
constexpr int kAdvanceMonths = 6;  // months with advances, the current one included


using tools::round2;

// An invalid date becomes a null of QDate type, so an open-ended contract gets NULL in its end
// column.
QVariant dateOrNull(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }
using tools::nullInt;
// A typed null for the hour slots of weekdays without a recorded day.
QVariant nullDouble() { return QVariant(QMetaType(QMetaType::Double)); }
using tools::nullText;

QDate monthStart(const QDate &d) { return QDate(d.year(), d.month(), 1); }

// One row of tblPers as the generators need it; a missing weekly hours value counts as 40 and a
// missing vacation entitlement as 24 days.
struct PayEmployee {
    int persnr = 0;
    int fil = 0;
    QDate ein, aus;
    QString ttg;
    double wostd = 0;
    double urlanspr = 0;
    double stdlohn = 0;
};

// Ordered by branch, then personnel number; the generator draws follow this order.
std::vector<PayEmployee> employees(const QSqlDatabase &db)
{
    std::vector<PayEmployee> out;
    db::Result q = db::exec(db, QStringLiteral("SELECT persnr, Fil, ein, aus, ttg, wostd, urlanspr, stdlohn, gehalt "
                                              "FROM Zy.tblPers ORDER BY Fil, persnr"));
    while (q.next()) {
        PayEmployee e;
        e.persnr = q.value(0).toInt();
        e.fil = q.value(1).toInt();
        e.ein = db::dateOf(q.value(2));
        e.aus = db::dateOf(q.value(3));
        e.ttg = q.value(4).toString();
        e.wostd = q.value(5).isNull() ? 40.0 : q.value(5).toDouble();
        e.urlanspr = q.value(6).isNull() ? 24.0 : q.value(6).toDouble();
        // Salaried staff: the salary over the tariff's monthly hours stands for the hour.
        e.stdlohn = !q.value(7).isNull() ? q.value(7).toDouble()
                    : !q.value(8).isNull() && e.wostd > 0 ? round2(q.value(8).toDouble() / (e.wostd * 13.0 / 3.0))
                                                          : 0.0;
        out.push_back(e);
    }
    return out;
}

// The table name is pasted into the statement, and the callers here pass only fixed names.
QList<QPair<int, int>> personKeys(const QSqlDatabase &db, const char *table)
{
    QList<QPair<int, int>> out;
    db::Result q = db::exec(db, QStringLiteral("SELECT persnr, Fil FROM Zy.%1 ORDER BY Fil, persnr").arg(QLatin1String(table)));
    while (q.next())
        out << QPair<int, int>{q.value(0).toInt(), q.value(1).toInt()};
    return out;
}

// Null when there are no active users, otherwise one of them at random.
QVariant someUser(Rng &rng, const QList<int> &users) { return users.isEmpty() ? nullInt() : QVariant(rng.pick(users)); }

// ------------------------------------------------------------ hours and accounts

// What happened on a working day: worked (no code), vacation or illness.
enum class Day : quint8 { Off, Work, Vacation, Illness };

// Whole days of vacation the year grants by the month: the annual days pro rata of
// the months since January (or since the entry in the entry year), as the account
// credits them at the start of each month.
double entitlementAt(const PayEmployee &e, int year, int month)
{
    // Example: 24 days, entry on 2023-04-15, June 2023: 6-4+0 = 2 months, 24*2/12 = 4 days; entry
    // on 2023-04-01 counts April too, giving 3 months and 6 days.
    int months = month;
    if (e.ein.year() == year)
        months = month - e.ein.month() + (e.ein.day() == 1 ? 1 : 0);
    // Months before the entry month give a negative count and thus 0.
    months = std::clamp(months, 0, 12);
    // The added 0.001 moves exact halves off rint's ties-to-even rule: 30 days after one month is
    // 2.5, and rint(2.501) gives 3, not 2.
    return std::rint(e.urlanspr * months / 12.0 + 0.001);
}

// Collects what fillEmployee writes for all employees; fillAccounts finishes both batches.
struct HoursWriter {
    BatchInsert weeks;
    BatchInsert accounts;
};

// Must match the row order in writeWeeks: eight key values, seven hour slots Monday to Sunday,
// seven code slots.
const QStringList kWeekColumns{
    QStringLiteral("persnr"),   QStringLiteral("Fil"),      QStringLiteral("Jahr"),     QStringLiteral("Monat"),
    QStringLiteral("kw"),       QStringLiteral("ID"),       QStringLiteral("FilA"),     QStringLiteral("Abgerechnet"),
    QStringLiteral("T1d"),      QStringLiteral("T2d"),      QStringLiteral("T3d"),      QStringLiteral("T4d"),
    QStringLiteral("T5d"),      QStringLiteral("T6d"),      QStringLiteral("T7d"),      QStringLiteral("T1d_code"),
    QStringLiteral("T2d_code"), QStringLiteral("T3d_code"), QStringLiteral("T4d_code"), QStringLiteral("T5d_code"),
    QStringLiteral("T6d_code"), QStringLiteral("T7d_code")};

// Must match the 14 values fillEmployee adds per closed month, from taken days to the account's
// value.
const QStringList kAccountColumns{
    QStringLiteral("persnr"),  QStringLiteral("Fil"),      QStringLiteral("jahr"),
    QStringLiteral("monat"),   QStringLiteral("UMonat"),   QStringLiteral("kto_urlvj"),
    QStringLiteral("kto_url"), QStringLiteral("UrlAnspr"), QStringLiteral("kto_vaz_vormonat"),
    QStringLiteral("kto_vaz"), QStringLiteral("Abgest"),   QStringLiteral("ZMonat"),
    QStringLiteral("LMonat"),  QStringLiteral("ZWert")};

// One month of an employee: which weekdays were worked, taken as vacation or lost to
// illness, and the hours of each day.
struct MonthDays {
    std::vector<Day> day;      // index 0 = the 1st
    std::vector<double> hours; // index 0 = the 1st
};

// Days after lastRecorded stay Off, so the current month holds no future days.
MonthDays simulateMonth(Rng &rng, const PayEmployee &e, const QDate &first, const QDate &lastRecorded,
                        double vacationLeft)
{
    const int days = first.daysInMonth();
    MonthDays m{std::vector<Day>(static_cast<size_t>(days), Day::Off), std::vector<double>(static_cast<size_t>(days), 0.0)};
    std::vector<int> workdays;
    for (int d = 1; d <= days; ++d) {
        const QDate date(first.year(), first.month(), d);
        // Only Monday to Friday inside the employment count as recorded days.
        if (date < e.ein || (e.aus.isValid() && date > e.aus) || date > lastRecorded || date.dayOfWeek() > 5)
            continue;
        m.day[static_cast<size_t>(d - 1)] = Day::Work;
        workdays.push_back(d);
    }
    // A month without recorded days returns all Off with zero hours.
    if (workdays.empty())
        return m;
    // Marks up to `length` consecutive recorded days from a random one; the run is cut at the
    // month's last recorded day, and illness drawn later can overwrite vacation.
    const auto block = [&](Day kind, int length) {
        const int start = rng.below(static_cast<int>(workdays.size()));
        for (int i = start; i < std::min<int>(start + length, static_cast<int>(workdays.size())); ++i)
            m.day[static_cast<size_t>(workdays[static_cast<size_t>(i)] - 1)] = kind;
    };
    // Vacation mostly in summer and around the turn of the year, never beyond what is left.
    const int month = first.month();
    // The odds passed to chance are 45 for June to August and December, 25 for April and October,
    // 10 otherwise.
    const int vacationChance = (month >= 6 && month <= 8) || month == 12 ? 45 : month == 10 || month == 4 ? 25 : 10;
    // Only whole days: 3.5 days left allow at most 3.
    const int maxVacation = static_cast<int>(std::floor(vacationLeft));
    if (maxVacation >= 1 && rng.chance(vacationChance))
        block(Day::Vacation, std::min(maxVacation, rng.between(2, 10)));
    if (rng.chance(12))
        block(Day::Illness, rng.between(1, 5));

    // The daily target is the weekly hours over five, rounded to a quarter hour: 38.5/5 = 7.7,
    // 7.7*4 = 30.8 rounds to 31, so 7.75.
    const double daily = std::round(e.wostd / 5.0 * 4.0) / 4.0;
    for (const int d : workdays) {
        const size_t i = static_cast<size_t>(d - 1);
        // Vacation and illness days, and every day of ttg "A", get exactly the target, so they
        // leave the balance unchanged.
        if (m.day[i] == Day::Work && e.ttg != QLatin1String("A")) {
            // A quarter of an hour more or less, now and then a long day.
            const int quarters = rng.chance(8) ? rng.between(4, 10) : rng.between(-2, 2);
            // Never negative, even with a small target.
            m.hours[i] = std::max(0.0, daily + quarters * 0.25);
        } else {
            m.hours[i] = daily;
        }
    }
    return m;
}

// The week rows of a month: one per calendar week with a recorded day in the month.
void writeWeeks(HoursWriter &w, const PayEmployee &e, const QDate &first, const MonthDays &m, bool settled, bool showcase)
{
    const int days = first.daysInMonth();
    int d = 1;
    while (d <= days) {
        const QDate date(first.year(), first.month(), d);
        const int week = date.weekNumber();
        std::array<QVariant, 7> hours, codes;
        hours.fill(nullDouble());
        codes.fill(nullText());
        bool any = false;
        for (; d <= days; ++d) {
            const QDate day(first.year(), first.month(), d);
            if (day.weekNumber() != week)
                break;
            const size_t i = static_cast<size_t>(d - 1);
            const size_t wd = static_cast<size_t>(day.dayOfWeek() - 1);
            // Off days keep their null slots.
            if (m.day[i] == Day::Off)
                continue;
            any = true;
            hours[wd] = m.hours[i];
            if (m.day[i] == Day::Vacation)
                codes[wd] = QStringLiteral("U");
            else if (m.day[i] == Day::Illness)
                codes[wd] = QStringLiteral("K");
            else if (const QString code = showcase ? grossPayShowcaseCode(day) : QString(); !code.isEmpty())
                codes[wd] = code;
        }
        // A week with no recorded day in this month writes no row.
        if (!any)
            continue;
        // ID 0, FilA null, and Abgerechnet 1 only for closed months.
        QVariantList row{e.persnr, e.fil, first.year(), first.month(), week, 0, nullInt(), settled ? 1 : 0};
        for (const QVariant &h : hours)
            row << h;
        for (const QVariant &c : codes)
            row << c;
        w.weeks.add(row);
    }
}

// The hourly rate of an employee at a date as the office computes it from the pay
// data, which values the working-time account (the provisions list's rate).
using HourRate = std::function<Money(const PayEmployee &, const QDate &)>;

// Hours at the rate, in cents as the office's lists value them.
double accountValue(double hours, Money rate) { return rate.times(hours).roundedToCent().toDouble(); }

// The months of an employee from the first account month up to today: days, week
// rows from `hoursFrom` on, and an account row for each closed month. The vacation
// account follows the yearly correction: the days carried from December are used
// first, the year's entitlement is credited month by month. The account's value is
// the balance at the rate of the month's last day.
void fillEmployee(HoursWriter &w, Rng &rng, const PayEmployee &e, const QDate &today, const QDate &accountsFrom,
                  const QDate &hoursFrom, bool showcase, const HourRate &rateAt)
{
    // No entry date, or an entry after today, means no rows at all.
    if (!e.ein.isValid() || e.ein > today)
        return;
    const QDate last = e.aus.isValid() && e.aus < today ? e.aus : today;
    // The later of the entry month and accountsFrom; the account starts there.
    const QDate first = std::max(monthStart(e.ein), accountsFrom);
    const QDate currentMonth = monthStart(today);
    const double daily = std::round(e.wostd / 5.0 * 4.0) / 4.0;

    // A starting balance in half-hour steps, from -8*0.5 = -4 to 24*0.5 = 12 hours at the bounds
    // passed.
    double balance = rng.between(-8, 24) * 0.5; // working-time account brought in
    double carried = 0;                          // days of the year before still open
    double yearAccount = 0;                      // the year's days still open
    double granted = 0;                          // the year's entitlement credited so far
    // When the first account month starts in January, granted is 0 and so is yearAccount; carried
    // days are drawn only then.
    if (e.ein.year() < first.year()) {
        // Employed before the first account month: some days were carried and taken before.
        carried = first.month() == 1 ? rng.between(0, 5) : 0;
        granted = entitlementAt(e, first.year(), first.month() - 1);
        yearAccount = std::floor(granted * rng.between(20, 100) / 100.0);
    }
    for (QDate month = first; month <= monthStart(last); month = month.addMonths(1)) {
        // At a new year the open days of the old year become the carried days (a negative rest is
        // dropped), and the year's crediting starts over.
        if (month.month() == 1 && month != first) {
            carried = std::max(0.0, yearAccount);
            yearAccount = 0;
            granted = 0;
        }
        const double entitlement = entitlementAt(e, month.year(), month.month());
        // Days still available: carried, open, plus the part of the full year's entitlement not
        // yet credited. Example: carried 2, open 3, 24 a year with 4 granted gives 2+3+20 = 25.
        const double left = carried + yearAccount + (entitlementAt(e, month.year(), 12) - granted);
        const MonthDays m = simulateMonth(rng, e, month, last, left);
        // The current month gets unsettled week rows but no account row, and the loop ends with
        // it.
        const bool closed = month < currentMonth;
        if (month >= hoursFrom)
            writeWeeks(w, e, month, m, closed, showcase);
        if (!closed)
            break;

        double taken = 0, worked = 0, target = 0;
        for (size_t i = 0; i < m.day.size(); ++i) {
            if (m.day[i] == Day::Off)
                continue;
            // Vacation and illness days count toward the target too, and their hours equal it.
            target += daily;
            worked += m.hours[i];
            if (m.day[i] == Day::Vacation)
                taken += 1;
        }
        // Credits only the growth of the pro-rata entitlement since last month.
        yearAccount += entitlement - granted;
        granted = entitlement;
        // Taken days use the carried days first. Example: carried 2, taken 5 leaves carried 0 and
        // takes 3 from the year's account.
        if (carried >= taken) {
            carried -= taken;
        } else {
            yearAccount -= taken - carried;
            carried = 0;
        }
        const double before = balance;
        const double change = round2(worked - target);
        balance = round2(balance + change);
        // The value uses the rate of the month's last day, e.g. 2024-02-01 plus one month minus
        // one day gives 2024-02-29.
        w.accounts.add({e.persnr, e.fil, month.year(), month.month(), taken, carried, yearAccount, entitlement, before,
                        balance, 1, change, round2(worked),
                        accountValue(balance, rateAt(e, month.addMonths(1).addDays(-1)))});
    }
}

// ------------------------------------------------------------ advances, contracts, subsidies

void fillAdvances(const QSqlDatabase &db, Rng &rng, const std::vector<PayEmployee> &staff, const QDate &today,
                  const QList<int> &users)
{
    BatchInsert insert(db, "tblAbschlaege",
                       {QStringLiteral("SN"), QStringLiteral("persnr"), QStringLiteral("Fil"), QStringLiteral("AbschlDatum"),
                        QStringLiteral("AbschBetrag"), QStringLiteral("USRIDX"), QStringLiteral("LohnJahr"),
                        QStringLiteral("LohnMonat"), QStringLiteral("bestaetigt"), QStringLiteral("KasseID"),
                        QStringLiteral("KasseSN"), QStringLiteral("KasseFilA")},
                       50);
    const QDate currentMonth = monthStart(today);
    for (const PayEmployee &e : staff) {
        // Employees without an entry date or of ttg "G" get no advances; others only at a 30
        // chance.
        if (!e.ein.isValid() || e.ttg == QLatin1String("G") || !rng.chance(30))
            continue;
        for (int back = kAdvanceMonths - 1; back >= 0; --back) {
            const QDate month = currentMonth.addMonths(-back);
            // A month before the entry month or after the leaving date is skipped.
            if (monthStart(e.ein) > month || (e.aus.isValid() && e.aus < month) || !rng.chance(45))
                continue;
            const int count = rng.chance(20) ? 2 : 1;
            for (int n = 0; n < count; ++n) {
                // A first advance falls on the 10th to 16th, a second one on the 20th to 25th;
                // dates after today are dropped.
                const QDate paid(month.year(), month.month(), n == 0 ? rng.between(10, 16) : rng.between(20, 25));
                if (paid > today)
                    continue;
                const bool cash = rng.chance(25);
                // The amount is 50 times 1 to 10; advances are confirmed only for past months, and
                // only cash advances get the till fields.
                insert.add({kInstallation, e.persnr, e.fil, paid, 50.0 * rng.between(1, 10), someUser(rng, users),
                            month.year(), month.month(), month < currentMonth ? 1 : 0,
                            cash ? QVariant(rng.between(1, 3)) : nullInt(), cash ? QVariant(kInstallation) : nullInt(),
                            cash ? QVariant(e.fil) : nullInt()});
            }
        }
    }
    insert.finish();
}

struct Saver {
    const char *type;
    const char *recipient;
    const char *bank;
    const char *prefix;
};
const std::array<Saver, 5> kSavers{{
    {"Bausparvertrag", "Rheinische Bausparkasse AG", "Rheinische Bausparkasse", "BSV"},
    {"Bausparvertrag", "Bausparkasse Westfalen-Lippe", "Landesbank Westfalen", "BWL"},
    {"Banksparplan", "Volksbank Rhein-Erft eG", "Volksbank Rhein-Erft", "SP"},
    {"Fondssparplan", "Niederrhein Invest GmbH", "Depotbank Niederrhein", "FS"},
    {"Kapitalversicherung", "Bergische Lebensversicherung a.G.", "Sparkasse Bergisch Land", "KV"},
}};
// The monthly amounts that fillBenefits picks from.
const std::array<double, 4> kSavingRates{6.65, 13.29, 26.59, 40.0};

void fillBenefits(const QSqlDatabase &db, Rng &rng, const std::vector<PayEmployee> &staff, const QDate &today)
{
    BatchInsert insert(db, "tblVWL",
                       {QStringLiteral("SN"), QStringLiteral("vwl_Typ"), QStringLiteral("vwl_vertr"),
                        QStringLiteral("vwl_empf"), QStringLiteral("vwl_blz"), QStringLiteral("vwl_bank"),
                        QStringLiteral("vwl_kto"), QStringLiteral("vwl_betr"), QStringLiteral("vwl_von"),
                        QStringLiteral("vwl_bis"), QStringLiteral("persnr"), QStringLiteral("Fil")},
                       50);
    for (const PayEmployee &e : staff) {
        // ttg "A" gets no contracts; others only at a 12 chance.
        if (!e.ein.isValid() || e.ein > today || e.ttg == QLatin1String("A") || !rng.chance(12))
            continue;
        const int contracts = rng.chance(15) ? 2 : 1;
        // The first contract starts 1 to 6 months after the entry month, and each further one 12
        // to 36 months later; none starts after today.
        QDate from = monthStart(e.ein).addMonths(rng.between(1, 6));
        for (int n = 0; n < contracts && from <= today; ++n) {
            const Saver &s = rng.pick(kSavers);
            // At a 60 chance a contract runs seven years less one day, otherwise it stays open
            // with a null end.
            const QDate to = rng.chance(60) ? from.addYears(7).addDays(-1) : QDate();
            insert.add({kInstallation, QString::fromUtf8(s.type),
                        QStringLiteral("%1-%2").arg(QLatin1String(s.prefix)).arg(rng.between(1000000, 9999999)),
                        QString::fromUtf8(s.recipient), rng.between(30000000, 59999999), QString::fromUtf8(s.bank),
                        rng.between(100000000, 999999999), rng.pick(kSavingRates), from, dateOrNull(to), e.persnr, e.fil});
            from = from.addMonths(rng.between(12, 36));
        }
    }
    insert.finish();
}

void fillSubsidies(const QSqlDatabase &db, Rng &rng, const std::vector<PayEmployee> &staff, const QDate &today)
{
    BatchInsert insert(db, "tblLZuschuss",
                       {QStringLiteral("SN"), QStringLiteral("persnr"), QStringLiteral("Fil"), QStringLiteral("LZuDatum"),
                        QStringLiteral("Zuschuss"), QStringLiteral("Bemerkung")},
                       50);
    const QStringList remarks{QStringLiteral("Eingliederungszuschuss der Agentur für Arbeit"),
                              QStringLiteral("Lohnkostenzuschuss nach Bescheid des Jobcenters"),
                              QStringLiteral("Zuschuss für schwerbehinderte Beschäftigte")};
    for (const PayEmployee &e : staff) {
        // Only entries within the last three years can get a subsidy.
        if (!e.ein.isValid() || e.ein > today || e.ein < today.addYears(-3) || !rng.chance(6))
            continue;
        const QString remark = rng.pick(remarks);
        // 30 % of the estimated monthly pay, at least 300, rounded to tens. Example: 12.5 an hour
        // at 30 hours gives 1625, 487.5, then 490.
        const double monthly = std::round(std::max(300.0, e.stdlohn * e.wostd * 13.0 / 3.0 * 0.3) / 10.0) * 10.0;
        const int months = rng.between(6, 12);
        for (int n = 1; n <= months; ++n) {
            // Payments begin the month after the entry month and stop at today or at the leaving
            // date.
            const QDate month = monthStart(e.ein).addMonths(n);
            if (month > today || (e.aus.isValid() && month > e.aus))
                break;
            insert.add({kInstallation, e.persnr, e.fil, month, monthly, remark});
        }
    }
    insert.finish();
}

// ------------------------------------------------------------ appointments

const std::array<const char *, 10> kEmployeeTopics{
    "Arbeitsvertrag unterschreiben",       "Einsatzbesprechung beim Kunden",     "Gesundheitsuntersuchung",
    "Sicherheitsunterweisung",             "Lohnabrechnung besprechen",          "Mitarbeitergespräch",
    "Arbeitskleidung und Schuhe ausgeben", "Rückruf wegen Einsatz ab Montag",   "Zeitnachweise abholen",
    "Staplerschein: Nachweis vorlegen"};
const std::array<const char *, 6> kApplicantTopics{
    "Vorstellungsgespräch", "Zeugnisse und Nachweise nachreichen", "Rückruf wegen Einsatzmöglichkeit",
    "Probearbeitstag vereinbaren", "Bewerbungsunterlagen vervollständigen", "Zweitgespräch mit Disponent"};
const std::array<const char *, 5> kClientTopics{
    "Beratungsgespräch", "Bewerbungstraining", "Unterlagen für das Jobcenter", "Rückmeldung zum Praktikum",
    "Folgetermin Vermittlungsgespräch"};

// One generator for the three appointment tables; percent is the chance per person and most the
// largest number of appointments.
template <size_t N>
void fillAppointments(const QSqlDatabase &db, Rng &rng, const char *table, const QList<QPair<int, int>> &people,
                      int percent, int most, const std::array<const char *, N> &topics, const QDate &today,
                      const QList<int> &users)
{
    BatchInsert insert(db, table,
                       {QStringLiteral("SN"), QStringLiteral("persnr"), QStringLiteral("Fil"), QStringLiteral("USRIDX"),
                        QStringLiteral("Termin1D"), QStringLiteral("Termin1Z"), QStringLiteral("Termin1Info"),
                        QStringLiteral("Termin1OK")},
                       50);
    for (const auto &[persnr, fil] : people) {
        if (!rng.chance(percent))
            continue;
        const int count = rng.between(1, most);
        for (int n = 0; n < count; ++n) {
            // Appointment days lie from 120 days back to 60 days ahead.
            const QDate day = today.addDays(rng.between(-120, 60));
            // In quarter hours from 8:00 to 17:30: 33 gives "08:15:00", 70 gives "17:30:00".
            const int quarter = rng.between(8 * 4, 17 * 4 + 2);
            const QString time = QStringLiteral("%1:%2:00").arg(quarter / 4, 2, 10, QLatin1Char('0')).arg(quarter % 4 * 15, 2, 10, QLatin1Char('0'));
            // Only past appointments can be done.
            const bool done = day < today && rng.chance(85);
            insert.add({kInstallation, persnr, fil, someUser(rng, users), day, time, QString::fromUtf8(rng.pick(topics)),
                        done ? 1 : 0});
        }
    }
    insert.finish();
}

} // namespace

void fillAccounts(const QSqlDatabase &db, quint32 seed)
{
    const QDate today = Clock::today();
    Rng rng(seed ^ 0x5A17u);
    const std::vector<PayEmployee> staff = employees(db);
    const QList<int> users = activeUsers(db);

    const QDate accountsFrom = monthStart(today).addMonths(-kAccountMonths);
    // Week rows are written from January of last year on, while account rows go back the full 60
    // months.
    const QDate hoursFrom(today.year() - 1, 1, 1);
    {
        // The block finishes both batches, and pay and rateAt live only inside it.
        HoursWriter w{BatchInsert(db, "tblStd", kWeekColumns, 100), BatchInsert(db, "AZKto", kAccountColumns, 100)};
        // Only the employee whose persnr and Fil match the showcase pair gets showcase codes.
        const auto showcase = grossPayShowcase(db);
        QList<QPair<qint32, qint32>> keys;
        for (const PayEmployee &e : staff)
            keys << qMakePair(e.persnr, e.fil);
        PersonDataSet pay(db, settingsRows(QString(), QString()).value(73), 0, keys);
        // Captures pay by reference, so rateAt must not outlive this block.
        const HourRate rateAt = [&pay](const PayEmployee &e, const QDate &day) {
            return accountHourRate(pay.fill(e.persnr, e.fil, day, 0), e.ttg);
        };
        for (const PayEmployee &e : staff)
            fillEmployee(w, rng, e, today, accountsFrom, hoursFrom,
                         showcase && showcase->first == e.persnr && showcase->second == e.fil, rateAt);
        w.weeks.finish();
        w.accounts.finish();
    }
    fillAdvances(db, rng, staff, today, users);
    fillBenefits(db, rng, staff, today);
    fillSubsidies(db, rng, staff, today);
    // Employees at a 35 chance with up to 4 appointments; applicants at 60 and clients at 50, each
    // with up to 3.
    fillAppointments(db, rng, "MATermine", personKeys(db, "tblPers"), 35, 4, kEmployeeTopics, today, users);
    fillAppointments(db, rng, "BETermine", personKeys(db, "tblBew"), 60, 3, kApplicantTopics, today, users);
    fillAppointments(db, rng, "KLTermine", personKeys(db, "tblKlienten"), 50, 3, kClientTopics, today, users);
}

} // namespace zy::demo
