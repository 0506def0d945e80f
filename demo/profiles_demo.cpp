/*
 * Fills the industries, two profile reports and the print order of the CV categories, then writes
 * CV stages for every employee, applicant and client. All persons of the three tables are read
 * first. Then one prepared insert per profile table writes each person's stages one after another,
 * starting from about age sixteen. A single Rng is consumed in the fixed order of tables and
 * sorted persons.
 */
#include "demo/profiles_demo.h"
#include "demo/demotools.h"

#include "database/db.h"
#include "personnel/accounts/profilkategorien.h"
#include "platform/clock.h"
#include "platform/utf8.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <vector>

namespace zy::demo {

namespace {

using tools::Insert;
using tools::Rng;

using tools::kInstallation;

using tools::nullInt;

// Industries are numbered BrNr 1 upward in this order, and stages draw a number from 1 to the list
// size.
constexpr std::array kIndustries{"Automobil", "Bau",        "Chemie",   "Elektro", "Gastronomie", "Gesundheit",
                                   "Handel",    "Informatik", "Logistik", "Metall",  "Nahrung",     "Verwaltung"};

constexpr std::array kFormerEmployers{"Müller GmbH",  "Schmidt & Söhne", "Nordbau AG",   "Weber Logistik", "Fischer Metall",
                              "Stadtwerke",   "Klinikum Süd",    "Becker Handel", "Hoffmann IT",   "Schulz Elektro"};
constexpr std::array kTowns{"Berlin", "Hamburg", "München", "Köln", "Leipzig", "Dresden", "Hannover", "Essen"};
constexpr std::array kWork{"Lagerarbeiter", "Schweißer", "Elektriker", "Staplerfahrer", "Monteur",
                             "Bürokraft",     "Koch",      "Maler",      "Pflegehelfer",  "Fahrer"};
constexpr std::array kSchools{"Hauptschulabschluss", "Mittlere Reife", "Abitur"};
constexpr std::array kTrades{"Gesellenbrief", "Facharbeiterbrief", "Kaufmannsgehilfenbrief"};

// A person's key and birth date; a missing birth date is an invalid QDate.
struct ProfilePerson {
    int persnr;
    int fil;
    QDate born;
};

// The table name is put into the statement text as is; the callers pass only the three fixed names
// in kinds.
std::vector<ProfilePerson> profilePersons(const QSqlDatabase &db, const char *table)
{
    std::vector<ProfilePerson> out;
    db::Result r = db::exec(db, QStringLiteral("SELECT persnr, Fil, geb FROM Zy.%1 ORDER BY Fil, persnr").arg(QLatin1String(table)));
    while (r.next()) {
        const QVariant born = db::value(r, 2);
        out.push_back({r.value(0).toInt(), r.value(1).toInt(),
                       born.isNull() ? QDate() : QDate::fromString(born.toString().left(10), Qt::ISODate)});
    }
    return out;
}

// Categories by their place in the list.
// Later stages: mostly employment, now and then training, a search or a break.
constexpr std::array kLaterKinds{6, 6, 6, 3, 4, 5, 7, 8, 9, 11};

// index must lie within profil::kKategorien, and it is not checked.
QString category(int index) { return u(profil::kKategorien[static_cast<size_t>(index)]); }

} // namespace

void fillProfiles(const QSqlDatabase &db, quint32 seed)
{
    Rng rng(seed + 140);
    const QDate today = Clock::today();
    // The lowest user index is used, or 0 when there is no user, since a Null QVariant converts to
    // 0.
    const int user = db::scalar(db, QStringLiteral("SELECT MIN(USRIDX) FROM Zy.tblZyUser")).toInt();

    {
        Insert industry(db, QStringLiteral("INSERT INTO Zy.tblBran (BrNr, SN, Branche) VALUES (?, ?, ?)"));
        for (size_t i = 0; i < std::size(kIndustries); ++i)
            industry.run({static_cast<int>(i) + 1, kInstallation, u(kIndustries[i])});
        Insert report(db, QStringLiteral("INSERT INTO Zy.tblProfile (PBericht, PBeschr) VALUES (?, ?)"));
        report.run({u("repQualProfil"), u("Lebenslauf")});
        report.run({u("repQualProfil2"), u("Profil")});
        Insert order(db, QStringLiteral("INSERT INTO Zy.tblProfilTypen (PTyp, PReihenfolge) VALUES (?, ?)"));
        // PReihenfolge is the category's list position plus one.
        for (size_t i = 0; i < profil::kKategorien.size(); ++i)
            order.run({category(static_cast<int>(i)), static_cast<int>(i) + 1});
    }

    // Read every person first: the connection writes afterwards.
    const std::pair<const char *, const char *> kinds[] = {
        {"tblPers", "tblProfilP"}, {"tblBew", "tblProfilB"}, {"tblKlienten", "tblProfilK"}};
    // Every person is collected before the first stage insert is prepared.
    std::vector<std::vector<ProfilePerson>> all;
    for (const auto &kind : kinds)
        all.push_back(profilePersons(db, kind.first));

    for (size_t k = 0; k < std::size(kinds); ++k) {
        Insert stage(db, QStringLiteral("INSERT INTO Zy.%1 (SN, persnr, Fil, PDatum, USRIDX, PMonatVon, PJahrVon, "
                                        "PMonatBis, PJahrBis, PTyp, PArt, PFirma, PBranche, BRSN, POrt, PLand, "
                                        "PAbschluss) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                 .arg(QLatin1String(kinds[k].second)));
        for (const ProfilePerson &p : all[k]) {
            // From the sixteenth year on (1990 without a birth date), one stage after the other;
            // the first ends at least three years ago, so that a second one follows.
            QDate at(std::max(1950, p.born.isValid() ? p.born.year() + 16 : 1990), rng.between(1, 12), 1);
            // The cap puts the start at least three years back. A first stage lasts at most 36
            // months, so it ends before today, is never open, and a second stage always follows.
            at = std::min(at, QDate(today.year() - 3, today.month(), 1));
            const int count = rng.between(2, 5);
            for (int i = 0; i < count; ++i) {
                const bool first = i == 0;
                const bool last = i == count - 1;
                // A stage lasts 6 to 36 months if it is the first, and 6 to 72 months otherwise;
                // it ends the day before its last month boundary.
                QDate end = at.addMonths(rng.between(6, first ? 36 : 72)).addDays(-1);
                // A stage is open when it reaches today, or when it is the last and a 40% draw
                // succeeds. An open stage gets Null end fields and ends the loop, so a person can
                // have fewer than count stages.
                const bool open = (last && rng.chance(40)) || end >= today;
                // The first stage is school (0) or training (2) with even odds; later stages come
                // from kLaterKinds.
                const int kind = first ? (rng.chance(50) ? 0 : 2) : rng.pick(kLaterKinds);
                const QString town = u(rng.pick(kTowns));
                const bool school = kind == 0;
                // Kinds other than school and training get an empty string, not Null, as the
                // qualification.
                const QVariant abschluss = school ? u(rng.pick(kSchools)) : kind == 2 ? u(rng.pick(kTrades)) : QVariant(QString());
                stage.run({kInstallation, p.persnr, p.fil, today, user, at.month(), at.year(),
                           open ? nullInt() : QVariant(end.month()), open ? nullInt() : QVariant(end.year()),
                           category(kind), school ? u("Schule") : u(rng.pick(kWork)),
                           school ? u("Schule ") + town : u(rng.pick(kFormerEmployers)),
                           school ? nullInt() : QVariant(rng.between(1, static_cast<int>(std::size(kIndustries)))),
                           school ? nullInt() : QVariant(kInstallation), town, u("Deutschland"), abschluss});
                if (open)
                    break;
                // The next stage starts the day after this one ends. In 30% of cases there is a
                // gap of 1 to 6 months, but only if the gap ends before today.
                at = end.addDays(1);
                const QDate later = at.addMonths(rng.between(1, 6));
                if (rng.chance(30) && later < today)
                    at = later;
            }
        }
    }
}

} // namespace zy::demo
