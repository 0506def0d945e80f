/*
 * Fills the insurer types and the federal states, one prepared INSERT per table run once for each
 * row.
 */
#include "database/demo/grosspay_demo.h"

#include "database/db.h"
#include "database/demo/demotools.h"

namespace zy::demo {

namespace {

// Decodes the literals as UTF-8 so that umlauts, as in Baden-Württemberg, arrive intact.
QString u(const char *text) { return QString::fromUtf8(text); }

// Each type number is stored as KassenArt exactly as written, gaps included.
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
    // Office numbers follow the array order from 1: Schleswig-Holstein gets 1, Thüringen 16.
    int n = 0;
    for (const char *state : kStates)
        states.run({++n, u(state)});
}

} // namespace

void fillGrossPay(const QSqlDatabase &db)
{
    fillCatalogues(db);
}

} // namespace zy::demo
