/*
 * Builds the disposition board's demo rows from the persons, active users and cost centres already
 * in the database. It reads those three lists first, then adds new customers numbered after the
 * highest existing customer number. Next it walks each employee through a window of ten weeks on
 * either side of today, cutting the window into items and sending each item, by one roll of 0 to
 * 99, to assignments, staffed orders, internal transfers or disposition entries. It ends with
 * unstaffed orders. Every random value comes from one Rng, so reordering any draw changes every
 * row after it.
 */
#include "demo/dispo_demo.h"
#include "demo/demotools.h"

#include "database/db.h"
#include "platform/clock.h"
#include "platform/utf8.h"

#include <QDate>
#include <vector>

namespace zy::demo {

namespace {

using tools::Insert;
using tools::Rng;

using tools::kInstallation;
// from is today minus 70 days and until is today plus 70 days; unstaffed orders start within the
// 140 days after from.
constexpr int kWeeks = 10;       // the items lie this many weeks around today

// Customer i takes firm i mod 10; from the eleventh customer on, a number is appended to the
// firm's name.
const char *const kCustomerFirms[] = {"Metallbau Krüger", "Logistik Nord", "Bäckerei Sommer", "Autoteile Weber",
                              "Klinikum Süd", "Druckerei Lang", "Kunststoff Fuchs", "Lager & Versand Otto",
                              "Elektro Brandt", "Möbelwerk Hahn"};
// Where each of those customers has its assignments worked, in the same order.
const char *const kWorkPlaces[] = {"Werk Nord, Industriestraße 12",  "Halle 3, Hafenstraße 40",
                                   "Backstube, Marktplatz 2",        "Lager Süd, Gewerbegebiet 17",
                                   "Station 4, Klinikweg 1",         "Druckhalle, Gutenbergring 8",
                                   "Spritzguss, Chemiestraße 21",    "Versandzentrum, Logistikpark 3",
                                   "Baustelle Rathaus, Ringstraße 1", "Montagehalle, Tischlerweg 9"};
// Both lists are indexed by the same customer index, so they must stay the same length.
static_assert(std::size(kWorkPlaces) == std::size(kCustomerFirms));
const char *const kDepartments[] = {"Montage", "Lager", "Versand", "Produktion", "Verwaltung", "Technik"};
const char *const kAreas[] = {"Montage", "Kommissionierung", "Schweißen", "Reinigung", "Verpackung", "Staplerfahrt"};
const char *const kShifts[] = {"06:00", "14:00", "22:00"};
const char *const kStatuses[] = {"D", "U", "K", "?"};
const char *const kRemarks[] = {"Urlaub beantragt", "Krank gemeldet", "eingeplant", "Rückfrage Kunde", "Schulung"};

// Draws one index below N, so each entry of the list is equally likely.
template <size_t N> QString pick(Rng &rng, const char *const (&list)[N]) { return u(list[rng.below(int(N))]); }

using tools::nullInt;
using tools::nullText;

// MAX over an empty table gives NULL, which becomes 0 here, so the first new number is 1.
int maxOf(const QSqlDatabase &db, const char *sql)
{
    const QVariant v = db::scalar(db, QString::fromLatin1(sql));
    return v.isNull() ? 0 : v.toInt();
}

// An invalid ein or aus means the employment has no start or end bound in the item walk.
struct DispoEmployee {
    int persnr;
    int fil;
    QDate ein;
    QDate aus;
};

} // namespace

void fillDispo(const QSqlDatabase &db, quint32 seed)
{
    // Mixing a constant into the seed gives this fill its own stream, separate from a generator
    // built on the plain seed.
    Rng rng(seed ^ 0x5D15u);
    const QDate today = Clock::today();

    std::vector<DispoEmployee> employees;
    {
        // The fixed order of employees fixes the order of the random draws, and so keeps the
        // output repeatable.
        db::Result r = db::exec(db, QStringLiteral("SELECT persnr, Fil, ein, aus FROM Zy.tblPers ORDER BY Fil, persnr"));
        while (r.next())
            employees.push_back({r.value(0).toInt(), r.value(1).toInt(), db::dateOf(r.value(2)), db::dateOf(r.value(3))});
    }
    std::vector<int> users;
    {
        db::Result r = db::exec(db, QStringLiteral("SELECT USRIDX FROM Zy.tblZyUser WHERE gesperrt = 0 ORDER BY USRIDX"));
        while (r.next())
            users.push_back(r.value(0).toInt());
    }
    std::vector<int> costCentres;
    {
        db::Result r = db::exec(db, QStringLiteral("SELECT KSt FROM Zy.Kostenstellen ORDER BY KSt"));
        while (r.next())
            costCentres.push_back(r.value(0).toInt());
    }

    // New customers after the highest number there, so that no (nr, gruppe) clashes.
    struct Customer {
        int nr;
        int gruppe;
        QString workPlace;
    };
    std::vector<Customer> customers;
    {
        const int first = maxOf(db, "SELECT MAX(nr) FROM Zy.tblDebit") + 1;
        // At least 10 customers, else one per 20 employees: 200 employees give 10 and 400 give 20.
        const int count = std::max(10, int(employees.size()) / 20);
        Insert debit(db, QStringLiteral("INSERT INTO Zy.tblDebit (nr, gruppe, bez, abteilung) VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < count; ++i) {
            const Customer c{first + i, 0, u(kWorkPlaces[i % std::size(kCustomerFirms)])};
            // Customer 12 is named "Bäckerei Sommer 2": 12 mod 10 is 2, and 12 / 10 + 1 is 2.
            debit.run({c.nr, c.gruppe, u(kCustomerFirms[i % std::size(kCustomerFirms)]) + (i >= int(std::size(kCustomerFirms))
                                                                               ? QStringLiteral(" %1").arg(i / int(std::size(kCustomerFirms)) + 1)
                                                                               : QString()),
                       pick(rng, kDepartments)});
            customers.push_back(c);
        }
    }

    // Each table's IDs continue after its current maximum, so existing rows are never hit.
    int nextAuf = maxOf(db, "SELECT MAX(ID) FROM Zy.Auftrage") + 1;
    int nextBest = maxOf(db, "SELECT MAX(ID) FROM Zy.tblAufG") + 1;
    int nextIU = maxOf(db, "SELECT MAX(ID) FROM Zy.tblIntUeberl") + 1;
    Insert auftrag(db, QStringLiteral("INSERT INTO Zy.Auftrage (ID, FilA, persnr, Fil, \"start\", ende, nr, gruppe, "
                                      "arbbereich, SchichtBeginn, arbort) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    Insert bestellung(db, QStringLiteral("INSERT INTO Zy.tblAufG (ID, FilA, persnr, Fil, \"start\", ende, nr, gruppe, "
                                         "arbbereich, SchichtBeginn) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    Insert transfer(db, QStringLiteral("INSERT INTO Zy.tblIntUeberl (ID, FilA, persnr, Fil, \"start\", ende, KSt, "
                                       "arbbereich, SchichtBeginn) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // nr, gruppe and stdsatz are fixed at 0 in the statement; only the listed values are bound.
    Insert entry(db, QStringLiteral("INSERT INTO Zy.tblDispo (SN, persnr, Fil, \"start\", ende, nr, gruppe, status, "
                                    "USRIDX, stdsatz, Bemerkung) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, 0, ?)"));

    const QDate from = today.addDays(-7 * kWeeks);
    const QDate until = today.addDays(7 * kWeeks);
    for (const DispoEmployee &e : employees) {
        // The first item of each employee starts 0 to 4 days after from, so items of different
        // employees do not all start on one day.
        QDate day = from.addDays(rng.below(5));
        while (day <= until) {
            const QDate start = day;
            const QDate end = start.addDays(rng.between(0, 8));
            // The next item starts 1 to 3 days after this one ends, so an employee's items never
            // overlap. For example, start d and end d+5 put the next start at d+6 to d+8.
            day = end.addDays(rng.between(1, 3));
            // day has already moved on, so skipping an item outside the employment still advances
            // the walk and the loop ends.
            if ((e.ein.isValid() && start < e.ein) || (e.aus.isValid() && end > e.aus))
                continue;
            // About 3 percent of items get a typed null date, so they have no end.
            const QVariant ende = rng.chance(3) ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(end);
            const QVariant shift = rng.chance(30) ? nullText() : QVariant(pick(rng, kShifts));
            const QVariant area = pick(rng, kAreas);
            // 0–44 is an assignment, 45–59 a staffed order, 60–74 an internal transfer and 75–99 a
            // disposition entry.
            const int kind = rng.below(100);
            if (kind < 60) {
                // customers is never empty here, because at least 10 are made.
                const Customer &c = customers[size_t(rng.below(int(customers.size())))];
                const bool order = kind >= 45;
                // About 5 percent of staffed orders leave both nr and gruppe null.
                const bool noCustomer = order && rng.chance(5);
                if (order)
                    bestellung.run({nextBest++, e.fil, e.persnr, e.fil, start, ende,
                                    noCustomer ? nullInt() : QVariant(c.nr), noCustomer ? nullInt() : QVariant(c.gruppe),
                                    area, shift});
                else
                    auftrag.run({nextAuf++, e.fil, e.persnr, e.fil, start, ende, c.nr, c.gruppe, area, shift,
                                 c.workPlace});
            } else if (kind < 75) {
                // The cost centre is null when none exist, and in about 5 percent of the other
                // transfers.
                const QVariant kst = costCentres.empty() || rng.chance(5)
                                         ? nullInt()
                                         : QVariant(costCentres[size_t(rng.below(int(costCentres.size())))]);
                transfer.run({nextIU++, e.fil, e.persnr, e.fil, start, ende, kst, area, shift});
            } else {
                const QString status = pick(rng, kStatuses);
                // The owner is null when there is no active user.
                const QVariant owner = users.empty() ? nullInt() : QVariant(users[size_t(rng.below(int(users.size())))]);
                const QVariant remark = rng.chance(30) ? nullText() : QVariant(pick(rng, kRemarks));
                entry.run({kInstallation, e.persnr, e.fil, start, ende, status, owner, remark});
            }
        }
    }

    // Unstaffed orders of the new customers, in every branch the employees work in.
    const int open = std::max(5, int(employees.size()) / 10);
    // Each order takes its branch from a random employee, so the loop is skipped when there are
    // none, even though open is at least 5.
    for (int i = 0; i < open && !employees.empty(); ++i) {
        const Customer &c = customers[size_t(rng.below(int(customers.size())))];
        const int fil = employees[size_t(rng.below(int(employees.size())))].fil;
        const QDate start = from.addDays(rng.below(14 * kWeeks));
        const QVariant ende = rng.chance(10) ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(start.addDays(rng.between(0, 20)));
        // persnr and Fil stay null, so the order is unstaffed; FilA carries the branch. The draws
        // inside the braced list run left to right.
        bestellung.run({nextBest++, fil, nullInt(), nullInt(), start, ende, c.nr, c.gruppe, pick(rng, kAreas),
                        rng.chance(30) ? nullText() : QVariant(pick(rng, kShifts))});
    }
}

} // namespace zy::demo
