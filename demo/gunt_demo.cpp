/*
 * Fills the examination catalogue and gives examinations to up to kExamined active employees who
 * have assignments. fillExaminations inserts the eight kinds and collects the user indexes used to
 * sign rows. It then keeps each employee's latest assignment and writes one examination per
 * employee, a second one for every third employee, and preventive-care entries into the assignment
 * of every other employee. One Rng drives all choices, so the order of its calls fixes every row.
 */
#include "demo/gunt_demo.h"

#include "database/db.h"
#include "demo/demotools.h"
#include "platform/clock.h"
#include "platform/utf8.h"

#include <array>

namespace zy::demo {

using tools::Insert;
using tools::Rng;

namespace {

using tools::kInstallation;
// An upper bound only: fewer are examined when fewer active employees have assignments.
constexpr int kExamined = 24;    // employees with examinations

struct ExamKind {
    int nr;
    const char *text;
    // GKosten of the catalogue row.
    double cost;
    // Used to date the examination back from its valid-until date.
    int years; // valid for
};
constexpr std::array<ExamKind, 8> kKinds{{{20, "Lärm", 45.00, 3},
                                      {24, "Hauterkrankungen", 38.50, 3},
                                      {25, "Fahr-, Steuer- und Überwachungstätigkeiten", 89.00, 3},
                                      {26, "Atemschutzgeräte", 62.00, 3},
                                      {37, "Bildschirmarbeitsplätze", 35.00, 5},
                                      {39, "Schweißrauche", 58.00, 3},
                                      {41, "Arbeiten mit Absturzgefahr", 72.50, 3},
                                      {42, "Tätigkeiten mit Infektionsgefährdung", 49.00, 1}}};
constexpr std::array<const char *, 4> kResults{"Keine Bedenken", "Bedingt geeignet", "Nicht geeignet bis", "Nicht geeignet"};
constexpr std::array<const char *, 4> kDoctors{"Dr. med. Petra Albers", "Dr. Jörg Weiß (Arbeitsmedizin)",
                                               "Betriebsarzt Dr. Kühn", "Arbeitsmedizinisches Zentrum Süd"};

// The text stored in GUnt, for example "20 (Lärm)".
QString examination(const ExamKind &k) { return QStringLiteral("%1 (%2)").arg(k.nr).arg(u(k.text)); }

} // namespace

void fillExaminations(const QSqlDatabase &db, quint32 seed)
{
    // The seed is offset, so the same seed gives the same examinations.
    Rng rng(seed + 2501);
    const QDate today = Clock::today();
    Insert kind(db, QStringLiteral("INSERT INTO Zy.tblGKatalog (GNr, GText, GKosten) VALUES (?, ?, ?)"));
    for (const ExamKind &k : kKinds)
        kind.run({k.nr, u(k.text), k.cost});

    QList<int> users;
    // Users are read in index order, and each employee's rows are signed by a random one of them.
    // When the table is empty the user stays null.
    for (db::Result q = db::exec(db, QStringLiteral("SELECT USRIDX FROM Zy.tblZyUser ORDER BY USRIDX")); q.next();)
        users << q.value(0).toInt();

    // Active employees with assignments, each with the latest of them.
    struct Examined {
        int persnr;
        int fil;
        int order;
        int filA;
    };
    QList<Examined> examined;
    // The sort puts each person's rows together, the latest start first and ties broken by the
    // higher ID. The first row of each person is therefore the latest assignment.
    for (db::Result q = db::exec(db, QStringLiteral("SELECT p.persnr, p.Fil, a.ID, a.FilA FROM Zy.tblPers p "
                                                    "INNER JOIN Zy.Auftrage a ON (a.persnr = p.persnr) AND (a.Fil = p.Fil) "
                                                    "WHERE (p.aus IS NULL) AND (p.persnr > 0) "
                                                    "ORDER BY p.Fil, p.persnr, a.\"start\" DESC, a.ID DESC"));
         q.next();) {
        const int persnr = q.value(0).toInt(), fil = q.value(1).toInt();
        // Later rows of the same person are older assignments and are skipped.
        if (!examined.isEmpty() && examined.last().persnr == persnr && examined.last().fil == fil)
            continue;
        examined << Examined{persnr, fil, q.value(2).toInt(), q.value(3).toInt()};
        if (examined.size() == kExamined)
            break;
    }

    Insert exam(db, QStringLiteral("INSERT INTO Zy.tblGUnt (SN, persnr, Fil, GUnt, Unters, Ergebnis, GiltBis, Arzt, USRIDX) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int n = 0; n < examined.size(); ++n) {
        const Examined &e = examined[n];
        const ExamKind &first = rng.pick(kKinds);
        // The first runs out around today: some weeks ago, soon, or in a few months.
        const QDate until = today.addDays(rng.between(-40, 120));
        // The date done lies the kind's validity years before the valid-until date: kind 37 (5
        // years), valid until 30 days from today, was done five years before that day.
        const QDate done = until.addYears(-first.years);
        const QVariant user = users.isEmpty() ? QVariant() : QVariant(rng.pick(users));
        // 85 % of the results are "Keine Bedenken"; the rest are a random pick from all four
        // results, which may again be the first.
        exam.run({kInstallation, e.persnr, e.fil, examination(first), done, u(rng.chance(85) ? kResults[0] : rng.pick(kResults)),
                  until, u(rng.pick(kDoctors)), user});
        if (n % 3 == 0) {
            // A second, older one of another kind, still valid for a while.
            const ExamKind &second = kKinds[(static_cast<size_t>(rng.below(7)) + static_cast<size_t>(&first - kKinds.data()) + 1)
                                        % kKinds.size()];
            // Done 200 to 500 days ago and valid for the second kind's years from that day.
            const QDate earlier = today.addDays(-rng.between(200, 500));
            exam.run({kInstallation, e.persnr, e.fil, examination(second), earlier, u(kResults[0]),
                      earlier.addYears(second.years), u(rng.pick(kDoctors)), user});
        }
        // The work of the latest assignment calls for the preventive care of the first.
        if (n % 2 == 0)
            db::exec(db, QStringLiteral("UPDATE Zy.Auftrage SET vorsorge1 = ?, vorsorge2 = ? WHERE (ID = ?) AND (FilA = ?)"),
                     {QStringLiteral("G %1").arg(first.nr),
                      n % 4 == 0 ? QVariant(QStringLiteral("G %1").arg(kKinds[4].nr)) : QVariant(QMetaType::fromType<QString>()),
                      e.order, e.filA});
    }
}

} // namespace zy::demo
