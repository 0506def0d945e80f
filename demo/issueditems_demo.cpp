/*
 * Adds issued items, transponders, standing advances and the working-time account flag for the
 * demo employees. fillIssuedItems reads every employee with an entry date once, in branch and
 * persnr order, and hands the list to three fillers. The fillers share one Rng, so their order and
 * the list's order fix every row. Deposits reach the week rows only through post, which changes an
 * existing ID 0 row and never creates one. Last, AZKtoJN is set on person and history rows that
 * have account months.
 */
#include "demo/issueditems_demo.h"
#include "demo/demotools.h"

#include "database/db.h"
#include "database/dbmoney.h"
#include "platform/clock.h"
#include "platform/utility.h"

#include <QDate>

#include <algorithm>
#include <array>

namespace zy::demo {

namespace {

using tools::Rng;

using tools::kInstallation;

struct CatalogueItem {
    const char *name;
    const char *deposit;
};
// Deposits are decimal text that is parsed into Money and dereferenced without a check, so each
// one must parse.
constexpr std::array<CatalogueItem, 8> kCatalogue{{
    {"Arbeitsjacke", "25"},
    {"Sicherheitsschuhe S3", "40"},
    {"Schutzhelm", "15"},
    {"Warnweste", "5"},
    {"Arbeitshandschuhe", "3.50"},
    {"Werkzeugkoffer", "80"},
    {"Schlüssel Lager", "10"},
    {"Spind-Vorhängeschloss", "7.50"},
}};

struct Staff {
    int persnr, fil;
    // An employee counts as having left only when aus is a valid date.
    QDate ein, aus;
    QString ttg;
};

std::vector<Staff> staffList(const QSqlDatabase &db)
{
    std::vector<Staff> out;
    db::Result q = db::exec(db, QStringLiteral("SELECT persnr, Fil, ein, aus, ttg FROM Zy.tblPers WHERE ein IS NOT NULL "
                                              "ORDER BY Fil, persnr"));
    while (q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toInt(), db::dateOf(q.value(2)), db::dateOf(q.value(3)),
                       q.value(4).toString()});
    return out;
}

QDate dayBetween(Rng &rng, const QDate &from, const QDate &to)
{
    // The span counts both ends (daysTo + 1) and is at least 1. A 'to' on or before 'from'
    // therefore still calls below(1).
    return from.addDays(rng.below(static_cast<int>(std::max<qint64>(1, from.daysTo(to) + 1))));
}

// Adds a deposit to the week row of the booking day, as a posting does; false when the
// demo has no such row (before the recorded months).
bool post(const QSqlDatabase &db, const Staff &e, const QDate &day, Money amount)
{
    // The week row is keyed by the calendar week of the month's last day, so every day of a month
    // posts into the same row.
    const QDate last = util::lastDayOfMonth(day.year(), day.month());
    // The amount is added to ANleist08_anz, with null counted as 0. The result is false when no
    // row matched.
    return db::exec(db,
                    QStringLiteral("UPDATE Zy.tblStd SET ANleist08_anz = COALESCE(ANleist08_anz, 0) + ? "
                                   "WHERE persnr = ? AND Fil = ? AND Jahr = ? AND Monat = ? AND kw = ? AND ID = 0"),
                    {db::moneyValue(amount), e.persnr, e.fil, day.year(), day.month(), util::calendarWeek(last)})
               .numRowsAffected() > 0;
}

void fillItems(const QSqlDatabase &db, Rng &rng, const std::vector<Staff> &staff, const QDate &today)
{
    for (const CatalogueItem &item : kCatalogue)
        db::exec(db, QStringLiteral("INSERT INTO Zy.tblSachen (SachBeschr, Wert) VALUES (?, ?)"),
                 {QString::fromUtf8(item.name), db::moneyValue(*Money::parseDecimal(QLatin1String(item.deposit)))});
    for (const Staff &e : staff) {
        // Skips employees who join after today and keeps about a third of the rest.
        if (e.ein > today || !rng.chance(33))
            continue;
        // Items are issued and returned no later than the leaving day, or today if that comes
        // first.
        const QDate until = e.aus.isValid() ? std::min(e.aus, today) : today;
        for (int n = rng.between(1, 3); n > 0; --n) {
            const CatalogueItem &item = rng.pick(kCatalogue);
            const Money deposit = *Money::parseDecimal(QLatin1String(item.deposit));
            const QDate out = dayBetween(rng, e.ein, until);
            // An employee who has left by today always returns the item; the others return it with
            // a 40 % chance.
            const QDate back = rng.chance(40) || (e.aus.isValid() && e.aus <= today) ? dayBetween(rng, out, until) : QDate();
            // Most deposits are retained when issued; most returns are refunded.
            const bool retained = rng.chance(80) && post(db, e, out, -deposit);
            // A refund needs a posted issue and a return date; it puts the positive amount into
            // the return day's row.
            const bool refunded = retained && back.isValid() && rng.chance(70) && post(db, e, back, deposit);
            db::exec(db,
                     QStringLiteral("INSERT INTO Zy.tblAusgL (SN, persnr, Fil, Sache, Wert, Ausgabe, GebuchtE, Rckgabe, "
                                    "GebuchtR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {kInstallation, e.persnr, e.fil, QString::fromUtf8(item.name), db::moneyValue(deposit), out,
                      retained ? 1 : 0, back.isValid() ? QVariant(back) : QVariant(QMetaType(QMetaType::QDate)),
                      refunded ? 1 : 0});
        }
    }
}

// One to three transponders in a row, each valid until the day before the next; the
// last one is current unless the employee has left.
void fillTransponders(const QSqlDatabase &db, Rng &rng, const std::vector<Staff> &staff, const QDate &today)
{
    // The serial counts across all employees, so numbers grow through the run. Serial 1 gives
    // 0x3A5F00 + 7919 = 0x3A7DEF, so transponder "04003A7DEF" with SyncID 100001.
    int serial = 0;
    for (const Staff &e : staff) {
        if (e.ein > today || !rng.chance(25))
            continue;
        QDate from = e.ein;
        const int chain = rng.between(1, 3);
        for (int n = 0; n < chain; ++n) {
            const bool lastOne = n == chain - 1;
            // The last one ends on the leaving day, and on none while the employee stays. The
            // others last 60 to 400 days.
            QDate to = lastOne ? e.aus : from.addDays(rng.between(60, 400));
            // If that end reaches today or the leaving day, the end becomes aus and the check
            // below closes the chain.
            if (!lastOne && (to >= today || (e.aus.isValid() && to >= e.aus)))
                to = e.aus; // no room for another: this one is the last
            ++serial;
            db::exec(db,
                     QStringLiteral("INSERT INTO Zy.tblGPRSZE_Transponder (SN, persnr, Fil, TransponderNr, SyncID, TrGiltVon, "
                                    "TrGiltBis, TrBemerkung) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {kInstallation, e.persnr, e.fil, QStringLiteral("04%1").arg(0x3A5F00 + serial * 7919, 8, 16, QLatin1Char('0')).toUpper(),
                      QString::number(100000 + serial), from, to.isValid() ? QVariant(to) : QVariant(QMetaType(QMetaType::QDate)),
                      n == 0 ? QVariant(QStringLiteral("Erstausgabe")) : QVariant(QStringLiteral("Ersatz für verlorenen Chip"))});
            // Stops after an open transponder or one ending on the leaving day.
            if (!to.isValid() || to == e.aus)
                break;
            // The next transponder starts the day after this one ends.
            from = to.addDays(1);
        }
    }
}

// Standing advances: the first current hourly employee gets 100 € on the 31st and 50 € on
// day 0, which a 30-day month clamps; some others one or two advances mid-month.
void fillStandingAdvances(const QSqlDatabase &db, Rng &rng, const std::vector<Staff> &staff, const QDate &today)
{
    bool first = true;
    for (const Staff &e : staff) {
        // Skips employees with ttg "G", those who left before today and those not yet joined.
        if (e.ttg == QLatin1String("G") || (e.aus.isValid() && e.aus < today) || e.ein > today)
            continue;
        QVariantList values;
        if (first) {
            // The days are stored as text next to their amounts: 100 on day "31" and 50 on day
            // "0".
            values = {100.0, QStringLiteral("31"), 50.0, QStringLiteral("0")};
            first = false;
        } else if (rng.chance(10)) {
            // About 10 % of the others get 100 to 300 in steps of 50 on day 10 to 15, and 100 or a
            // null amount on day 25.
            values = {50.0 * rng.between(2, 6), QString::number(rng.between(10, 15)),
                      rng.chance(50) ? QVariant(100.0) : QVariant(QMetaType(QMetaType::Double)), QStringLiteral("25")};
        } else {
            continue;
        }
        db::exec(db, QStringLiteral("UPDATE Zy.tblPers SET AbschlZ1 = ?, AbschlD1 = ?, AbschlZ2 = ?, AbschlD2 = ? "
                                    "WHERE persnr = ? AND Fil = ?"),
                 values + QVariantList{e.persnr, e.fil});
    }
}

} // namespace

void fillIssuedItems(const QSqlDatabase &db, quint32 seed)
{
    Rng rng(seed ^ 0x17E35u);
    const QDate today = Clock::today();
    const std::vector<Staff> staff = staffList(db);
    fillItems(db, rng, staff, today);
    fillTransponders(db, rng, staff, today);
    fillStandingAdvances(db, rng, staff, today);
    // Whoever has account months keeps a working-time account, in the person row and in
    // every history entry.
    for (const char *table : {"tblPers", "tblPHist"})
        db::exec(db, QStringLiteral("UPDATE Zy.%1 SET AZKtoJN = 1 WHERE EXISTS (SELECT 1 FROM Zy.AZKto a "
                                    "WHERE (a.persnr = Zy.%1.persnr) AND (a.Fil = Zy.%1.Fil))")
                         .arg(QLatin1String(table)));
}

} // namespace zy::demo
