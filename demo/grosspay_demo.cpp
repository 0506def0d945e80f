/*
 * Fills the insurer window's catalogues and gives the gross-pay showcase employee two insurer
 * changes. fillGrossPay inserts the insurer types and the federal states first. It then asks
 * grossPayShowcase for the employee and, when one exists, runs changeInsurers on that employee.
 * grossPayShowcaseCode does not touch the database: it maps a day to a code by its position in the
 * year alone.
 */
#include "demo/grosspay_demo.h"

#include "database/db.h"
#include "demo/demotools.h"
#include "database/procedures/registry.h"
#include "platform/clock.h"
#include "platform/utf8.h"

namespace zy::demo {

namespace {

const std::pair<int, const char *> kTypes[] = {
    {1, "Allgemeine Ortskrankenkasse"}, {2, "Betriebskrankenkasse"}, {3, "Innungskrankenkasse"},
    {6, "Ersatzkasse"},                 {7, "Knappschaft"}};

const char *const kStates[] = {"Schleswig-Holstein", "Hamburg", "Niedersachsen", "Bremen", "Nordrhein-Westfalen",
                               "Hessen", "Rheinland-Pfalz", "Baden-Württemberg", "Bayern", "Saarland", "Berlin",
                               "Brandenburg", "Mecklenburg-Vorpommern", "Sachsen", "Sachsen-Anhalt", "Thüringen"};

void fillCatalogues(const QSqlDatabase &db)
{
    tools::Insert types(db, QStringLiteral("INSERT INTO Zy.tblKassenart (KassenArt, KassenArtBezeichnung) VALUES (?, ?)"));
    for (const auto &[n, name] : kTypes)
        types.run({n, u(name)});
    tools::Insert states(db, QStringLiteral("INSERT INTO Zy.tblBLaender (SBSNr, BLandTx) VALUES (?, ?)"));
    // States are numbered in array order, so Schleswig-Holstein gets SBSNr 1 and Thüringen 16.
    int n = 0;
    for (const char *state : kStates)
        states.run({++n, u(state)});
}

// Two history entries in the last months, each with the next insurer.
void changeInsurers(const QSqlDatabase &db, int persnr, int fil)
{
    // The first of the current month; the two entries begin on the first of the month five months
    // and two months before it.
    const QDate month = QDate(Clock::today().year(), Clock::today().month(), 1);
    for (const QDate &from : {month.addMonths(-5), month.addMonths(-2)}) {
        db::Procedures::call(db, QStringLiteral("prcPHistNeu"),
                             {{QStringLiteral("lngPNr"), persnr},
                              {QStringLiteral("lngMandant"), fil},
                              {QStringLiteral("HDatum"), from},
                              {QStringLiteral("lngUSRIDX"), 1},
                              {QStringLiteral("lngSN"), 1}});
        // The insurer the new history row got. A null value becomes empty text, so the next query
        // still has a value to compare with.
        const QVariant current = db::scalar(
            db, QStringLiteral("SELECT kk FROM Zy.tblPHist WHERE persnr = ? AND Fil = ? AND GDatum = ?"), {persnr, fil, from});
        const QString now = current.isNull() ? QString() : current.toString();
        // Takes the smallest code above the current one and wraps to the smallest other code when
        // the current one is the highest. The result is null only when no other insurer exists,
        // and the entry then keeps its insurer.
        const QVariant next = db::scalar(db,
                                         QStringLiteral("SELECT COALESCE((SELECT MIN(kk) FROM Zy.Krankenkassen WHERE kk > ?), "
                                                        "(SELECT MIN(kk) FROM Zy.Krankenkassen WHERE kk <> ?))"),
                                         {now, now});
        if (!next.isNull())
            db::exec(db, QStringLiteral("UPDATE Zy.tblPHist SET kk = ? WHERE persnr = ? AND Fil = ? AND GDatum = ?"),
                     {next, persnr, fil, from});
    }
}

} // namespace

std::optional<std::pair<int, int>> grossPayShowcase(const QSqlDatabase &db)
{
    // OFFSET 1 skips the first match, so this is the second active employee of branch 1 by persnr
    // who joined before 1 January of last year.
    db::Result q = db::exec(db, QStringLiteral("SELECT persnr, Fil FROM Zy.tblPers WHERE Fil = 1 AND aus IS NULL AND ein < ? "
                                               "ORDER BY persnr LIMIT 1 OFFSET 1"),
                            {QDate(Clock::today().year() - 1, 1, 1)});
    // With fewer than two such employees there is no showcase, and fillGrossPay adds no insurer
    // changes.
    if (!q.next())
        return std::nullopt;
    return std::pair{q.value(0).toInt(), q.value(1).toInt()};
}

QString grossPayShowcaseCode(const QDate &day)
{
    static const char *const codes[] = {"A", "B", "N", "S", "X", "-", "W", "P", "F", "Z", "M", "E", "Q"};
    // Counts seven-day blocks from 1 January, not ISO weeks: days 1–7 are block 0 and days 8–14
    // block 1. Only odd blocks on Monday or Tuesday get a code, for example day 10 on a Tuesday
    // gives block 1 and codes[0] "A", and day 24 gives block 3 and "B". After 13 odd blocks the
    // codes start over.
    const int week = (day.dayOfYear() - 1) / 7;
    if (week % 2 != 1 || day.dayOfWeek() > 2)
        return {};
    return QString::fromLatin1(codes[(week / 2) % std::size(codes)]);
}

void fillGrossPay(const QSqlDatabase &db)
{
    fillCatalogues(db);
    if (const auto showcase = grossPayShowcase(db))
        changeInsurers(db, showcase->first, showcase->second);
}

} // namespace zy::demo
