/*
 * Generates the customer-side demo data from one seeded generator. It writes the present
 * catalogue, two own contact names for each customer already in Zy.tblDebit, optional further
 * contacts and up to three past present actions per customer. It then adds five prospects with one
 * contact and one action each, the last four years, and invoice rows for the first 20 customers.
 * All random choices come from a single Rng in a fixed order, so adding, removing or reordering a
 * draw changes every row generated after it. Customers are only read from Zy.tblDebit, never
 * created, so they must exist before this runs.
 */
#include "demo/customers_demo.h"
#include "demo/demotools.h"

#include "database/db.h"
#include "platform/clock.h"

#include <QDate>
#include <array>
#include <utility>
#include <vector>

namespace zy::demo {

namespace {

using tools::Insert;
using tools::Rng;

using tools::kInstallation;
// Names drawn for the own contact fields, the further contacts and the prospects.
const std::array<const char *, 10> kContacts{"Frau Albers", "Herr Brandt", "Frau Cordes", "Herr Dietz", "Frau Engel",
                                             "Herr Fuchs", "Frau Graf",   "Herr Haas",   "Frau Iske",  "Herr Jansen"};
// Presents with their value. They are inserted as the catalogue, and for each action one is drawn
// and its value written into the action row.
const std::array<std::pair<const char *, double>, 6> kPresents{{{"Weinpräsent", 24.9},
                                                                {"Blumenstrauß", 19.5},
                                                                {"Pralinen", 12.5},
                                                                {"Kalender", 8.0},
                                                                {"Essen mit dem Kunden", 85.0},
                                                                {"Weihnachtskarte", 1.5}}};

// Customer keys (nr, gruppe) in sorted order. This order fixes which draws each customer gets and
// which 20 get invoice rows. An empty tblDebit gives an empty list, and then only presents,
// prospects, years and no invoice rows are written.
std::vector<std::pair<int, int>> customers(const QSqlDatabase &db)
{
    std::vector<std::pair<int, int>> out;
    db::Result r = db::exec(db, QStringLiteral("SELECT nr, gruppe FROM Zy.tblDebit ORDER BY nr, gruppe"));
    while (r.next())
        out.emplace_back(r.value(0).toInt(), r.value(1).toInt());
    return out;
}

} // namespace

void fillCustomerActions(const QSqlDatabase &db, quint32 seed)
{
    // The seed is mixed with a constant, so this sequence differs from one started with the bare
    // seed.
    Rng rng(seed ^ 0x5eed17u);
    const QDate today = Clock::today();
    const auto owners = customers(db);

    for (const auto &[name, value] : kPresents)
        db::exec(db, QStringLiteral("INSERT INTO Zy.tblPraesente (SN, Praesent, PraesWert) VALUES (?, ?, ?)"),
                 {kInstallation, QString::fromUtf8(name), value});

    Insert ownNames(db, QStringLiteral("UPDATE Zy.tblDebit SET ansp1 = ?, ansp2 = ? WHERE nr = ? AND gruppe = ?"));
    Insert debPa(db, QStringLiteral("INSERT INTO Zy.tblDebPa (SN, nr, gruppe, PaName, PaBem) VALUES (?, ?, ?, ?, ?)"));
    Insert prospect(db, QStringLiteral("INSERT INTO Zy.tblInteress (nr, gruppe, bez, ansp1, ansp2) VALUES (?, 0, ?, ?, ?)"));
    Insert intPa(db, QStringLiteral("INSERT INTO Zy.tblIntPa (SN, nr, gruppe, PaName) VALUES (?, ?, 0, ?)"));
    Insert debAction(db, QStringLiteral("INSERT INTO Zy.tblDebAktionen (SN, nr, gruppe, PaNr, PASN, PaNameKmpl, Praesent, "
                                        "PraesWert, PraesDatum) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?)"));
    Insert intAction(db, QStringLiteral("INSERT INTO Zy.tblIntAktionen (SN, nr, gruppe, PaNr, PASN, PaNameKmpl, Praesent, "
                                        "PraesWert, PraesDatum) VALUES (?, ?, 0, ?, 0, ?, ?, ?, ?)"));
    // Draws one catalogue entry by index and returns the name and value pair.
    auto present = [&] { return kPresents[static_cast<size_t>(rng.below(int(kPresents.size())))]; };

    for (const auto &[nr, gruppe] : owners) {
        // Both names are drawn independently, so a customer's two own contacts can carry the same
        // name.
        const QString first = QString::fromUtf8(rng.pick(kContacts)), second = QString::fromUtf8(rng.pick(kContacts));
        ownNames.run({first, second, nr, gruppe});
        // About half the customers get a further contact, and about half of those get a remark;
        // the others get a NULL remark.
        if (rng.chance(50))
            debPa.run({kInstallation, nr, gruppe, QString::fromUtf8(rng.pick(kContacts)),
                       rng.chance(50) ? QVariant(QStringLiteral("Ansprechpartner für die Lohnabrechnung"))
                                      : QVariant(QMetaType(QMetaType::QString))});
        // Zero to three actions per customer. Each addresses own contact 0 or 1, and PaNameKmpl
        // takes the matching first or second name; the date lies up to 729 days back.
        for (int a = rng.below(4); a > 0; --a) {
            const auto [name, value] = present();
            const int paNr = rng.below(2);
            debAction.run({kInstallation, nr, gruppe, paNr, paNr == 0 ? first : second, QString::fromUtf8(name), value,
                           today.addDays(-rng.below(730))});
        }
    }
    // Prospects are numbered 90001 to 90005, all in gruppe 0. Each gets one action for contact 0,
    // using the first contact name stored with the prospect.
    for (int p = 0; p < 5; ++p) {
        const int nr = 90001 + p;
        const QString first = QString::fromUtf8(rng.pick(kContacts));
        prospect.run({nr, QStringLiteral("Interessent %1").arg(p + 1), first, QString::fromUtf8(rng.pick(kContacts))});
        intPa.run({kInstallation, nr, QString::fromUtf8(rng.pick(kContacts))});
        const auto [name, value] = present();
        intAction.run({kInstallation, nr, 0, first, QString::fromUtf8(name), value, today.addDays(-rng.below(365))});
    }

    // The years on offer, and invoiced weeks of this year's customers.
    for (int year = today.year() - 3; year <= today.year(); ++year)
        db::exec(db, QStringLiteral("INSERT INTO Zy.tblJahre (Jahr) VALUES (?)"), {year});
    Insert reDat(db, QStringLiteral("INSERT INTO Zy.tblReDat (SN, nr, gruppe, Jahr, monat, KW, ID, FilA, zusatz, "
                                    "PReihenfolge, renr, FilRechnung) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, 1, ?, 1)"));
    int invoice = 1000, order = 1;
    // Only the first 20 customers in key order get invoice rows; fewer customers means fewer
    // invoices.
    for (size_t i = 0; i < owners.size() && i < 20; ++i) {
        for (int w = 1; w <= 3; ++w) {
            // Each customer gets three weeks, 7 × (w + i % 4) days back. Example: customer i = 5
            // gets weeks 14, 21 and 28 days back, so neighbouring customers' weeks are spread.
            const QDate day = today.addDays(-7 * (w + static_cast<int>(i % 4)));
            // One invoice number per week, starting at 1001. The rows of that week share it while
            // ID counts up over all rows.
            ++invoice;
            // zusatz is the letter r places after 'A', and r counts down, so the first row of a
            // week gets the highest letter.
            for (int r = rng.between(1, 3); r > 0; --r)
                reDat.run({kInstallation, owners[i].first, owners[i].second, day.year(), day.month(), day.weekNumber(),
                           order++, QStringLiteral("%1").arg(QChar(u'A' + r)), invoice});
        }
    }
}

} // namespace zy::demo
