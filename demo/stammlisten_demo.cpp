/*
 * Fills the regrouping, permit and change lists of the demo office in three steps that
 * fillMasterDataLists runs in a fixed order. fillRegroupingRule works as one UPDATE over every pay
 * group. fillPermits and fillChangeLog each read their person keys into memory inside a block, so
 * the reading result is gone before they write to the same tables. They share one Rng seeded from
 * the caller's seed plus a fixed offset, so the same seed and day give the same rows. Swapping the
 * two calls would change every drawn value.
 */
#include "demo/stammlisten_demo.h"

#include "database/db.h"
#include "demo/demotools.h"

#include <algorithm>
#include <iterator>

namespace zy::demo {

namespace {

using tools::Insert;
using tools::Rng;

// Each group leads to the next level of its master tariff and pay type: helpers after
// 9 months, the others after 18.
void fillRegroupingRule(const QSqlDatabase &db)
{
    // The target group is the one with the same master tariff (ID and SN) and pay type whose
    // QPunkteVon is 10 higher, as the tariff demo numbers its levels (level 3 has 30..39, level 4
    // has 40..49). MIN picks one when several match. The top level finds none and gets NULL.
    // UmgrTarSN takes the row's own SN. With QPunkteVon 30 (level 3) the wait is 9 months; with 40
    // it is 18.
    db::exec(db, QStringLiteral(
                     "UPDATE Zy.tblTarife AS t SET UmgrTarID = (SELECT MIN(n.TarID) FROM Zy.tblTarife n "
                     "WHERE (n.MTarID = t.MTarID) AND (n.MTarSN = t.MTarSN) AND (n.ttg = t.ttg) "
                     "AND (n.QPunkteVon = t.QPunkteVon + 10)), UmgrTarSN = t.SN, "
                     "UmgrMonate = CASE WHEN t.QPunkteVon <= 30 THEN 9 ELSE 18 END"));
}

// Two-digit day and month and a four-digit year, separated by dots. The permit columns take this
// text, not a date value.
QString dayText(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// Every ninth active employee holds permits: one running out between three weeks ago
// and three months on, unlimited work permits ("U") for some, passports for years.
void fillPermits(const QSqlDatabase &db, Rng &rng, const QDate &today)
{
    // Keys are collected first, so the SELECT on tblPers is released at the end of the block
    // before any UPDATE on tblPers runs.
    QList<QVariantList> keys;
    {
        db::Result q = db::exec(db, QStringLiteral("SELECT persnr, Fil FROM Zy.tblPers WHERE (aus IS NULL) AND "
                                                   "(persnr > 0) ORDER BY Fil, persnr"));
        int n = 0;
        // The counter runs over all active employees in branch and person order, so rows 4, 13,
        // 22, … are taken: every ninth, starting with the fifth. The choice depends only on that
        // order, not on the Rng.
        while (q.next())
            if (n++ % 9 == 4)
                keys << QVariantList{q.value(0), q.value(1)};
    }
    Insert permit(db, QStringLiteral("UPDATE Zy.tblPers SET auferl = ?, arbeitserl = ?, pass = ? "
                                     "WHERE (persnr = ?) AND (Fil = ?)"));
    for (const QVariantList &k : keys) {
        // The residence permit ends between three weeks ago and three months ahead, so some have
        // already run out and others run out soon.
        const QString residence = dayText(today.addDays(rng.between(-21, 90)));
        // Some work permits get the text "U" instead of a date. The others end 20 to 400 days
        // ahead.
        const QString work = rng.chance(40) ? QStringLiteral("U") : dayText(today.addDays(rng.between(20, 400)));
        const QString pass = rng.chance(30) ? QString(QLatin1String("")) : dayText(today.addDays(rng.between(30, 1500)));
        // The last two values are the WHERE keys, in the order persnr, then Fil.
        permit.run({residence, work, pass, k.value(0), k.value(1)});
    }
}

// One master-data field that can change, with the value the log shows as before. The value after
// is the person's current column.
struct Change {
    const char *field;
    const char *before;
};
// The order must match columns 5 to 12 of the SELECT in fillChangeLog (ort, plz, adresse, IBAN,
// kk, stklasse, wostd, tel), because entry `which` reads column 5 + which. Inserting an entry here
// without a matching column shifts every later value.
const Change kChanges[] = {{"ort", "Neumünster"},  {"plz", "24534"},      {"adresse", "Am Markt 3"},
                           {"IBAN", "DE02120300000000202051"}, {"kk", "AOK Nordwest"}, {"stklasse", "1"},
                           {"wostd", "35"},        {"tel", "0431 55501"}};

// About one employee in eight changed one or two things in each of the last three months.
void fillChangeLog(const QSqlDatabase &db, Rng &rng, const QDate &today)
{
    // Every earlier log row goes first, including the rows the generation itself wrote.
    db::exec(db, QStringLiteral("DELETE FROM Zy.tblPZData"));
    QList<QVariantList> people;
    {
        db::Result q = db::exec(db, QStringLiteral("SELECT persnr, Fil, name, vorname, staat, ort, plz, adresse, IBAN, "
                                                   "kk, stklasse, wostd, tel, WhoChngUSRIDX FROM Zy.tblPers "
                                                   "WHERE persnr > 0 ORDER BY Fil, persnr"));
        while (q.next()) {
            QVariantList row;
            // Exactly the 14 selected columns. Indexes 0–4 feed the log's person columns, 5–12 the
            // current values, and 13 the user.
            for (int i = 0; i < 14; ++i)
                row << q.value(i);
            people << row;
        }
    }
    Insert log(db, QStringLiteral("INSERT INTO Zy.tblPZData (VDate, persnr, Fil, name, vorname, staat, Feld, WertAlt, "
                                  "WertNeu, WhoChngUSRIDX) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The first day of the current month, from which the three months of the log are counted.
    const QDate firstDay(today.year(), today.month(), 1);
    for (const QVariantList &p : people) {
        // Each person is drawn once; the others get no entry.
        if (!rng.chance(12))
            continue;
        const int changes = rng.between(1, 2);
        for (int c = 0; c < changes; ++c) {
            const int which = rng.below(int(std::size(kChanges)));
            // The first day of this month or of one of the two before it.
            const QDate month = firstDay.addMonths(-rng.below(3));
            // A random day of that month, capped at today so no entry lies in the future. For
            // example, if today is the 15th and the draw gives the 21st of this month, the entry
            // falls on today.
            const QDate day = std::min(today, month.addDays(rng.below(month.daysInMonth())));
            // The current value of the changed field serves as the new value. A NULL stays a typed
            // null string, and anything else is logged as its text.
            const QVariant now = p.value(5 + which);
            log.run({day, p.value(0), p.value(1), p.value(2), p.value(3), p.value(4),
                     QString::fromLatin1(kChanges[which].field), QString::fromUtf8(kChanges[which].before),
                     now.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(now.toString()), p.value(13)});
        }
    }
}

} // namespace

void fillMasterDataLists(const QSqlDatabase &db, quint32 seed, const QDate &today)
{
    // The fixed offset gives these lists a draw sequence of their own, apart from the other demo
    // parts that start from the same seed.
    Rng rng(seed + 2401);
    // The rule needs only the pay groups and draws nothing. Permits and change log follow in this
    // order because they share the Rng.
    fillRegroupingRule(db);
    fillPermits(db, rng, today);
    fillChangeLog(db, rng, today);
}

} // namespace zy::demo
