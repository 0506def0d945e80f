/*
 * Seeds what the matching steps read: licence classes, the EU flag of listed states, a place of
 * work for each order without one, and ratings for about half the assignments. fillMatching draws
 * all its random values from one Rng in the fixed order of sorted queries, so the same seed and
 * rows give the same result. Each read is collected and released before the writes that follow it.
 * importPostcodeCoordinates parses a tab-separated file, keeps the first usable coordinates per
 * German postcode, and replaces those postcodes' rows inside one transaction.
 */
#include "demo/matching_demo.h"
#include "demo/demotools.h"

#include "database/db.h"
#include "platform/utf8.h"

#include <QFile>
#include <QHash>
#include <QTextStream>
#include <stdexcept>

namespace zy::demo {

namespace {

using tools::Insert;
using tools::Rng;

// A licence class code with its description, written as one row of Zy.tblFSchein.
struct Licence {
    const char *klasse;
    const char *beschreibung;
};
constexpr Licence kLicences[] = {{"B", "Pkw bis 3,5 t"}, {"BE", "Pkw mit Anhänger"}, {"C1", "Lkw bis 7,5 t"},
                                 {"C", "Lkw über 3,5 t"}, {"CE", "Lkw mit Anhänger"}, {"D", "Bus"},
                                 {"L", "Zugmaschinen bis 40 km/h"}, {"T", "Zugmaschinen bis 60 km/h"}};

// The states of the European Union by their short code.
constexpr const char *kEuCodes[] = {"D",  "A",  "B",  "BG", "HR", "CY", "CZ", "DK", "EST", "FIN", "F", "GR", "H", "IRL",
                                    "I",  "LV", "LT", "L",  "M",  "NL", "PL", "P",  "RO",  "SK",  "SLO", "E", "S"};

} // namespace

void fillMatching(const QSqlDatabase &db, quint32 seed)
{
    // The Rng gets its own seed derived from the caller's seed rather than the bare seed.
    Rng rng(seed ^ 0x3A7Cu);
    {
        // The block ends both prepared statements before the reads below start.
        Insert licences(db, QStringLiteral("INSERT INTO Zy.tblFSchein (Klasse, Beschreibung) VALUES (?, ?)"));
        for (const Licence &l : kLicences)
            licences.run({u(l.klasse), u(l.beschreibung)});
        // States not in the list keep their EU value, and a code with no matching state updates no
        // row.
        Insert eu(db, QStringLiteral("UPDATE Zy.Staaten SET EU = 1 WHERE staat_st = ?"));
        for (const char *code : kEuCodes)
            eu.run({u(code)});
    }
    // The postcodes in use (their coordinates come with the municipalities).
    QStringList postcodes;
    {
        // UNION drops duplicates, so each postcode is listed once, and ORDER BY 1 fixes the list
        // order that rng.pick draws from.
        db::Result r = db::exec(db, QStringLiteral("SELECT plz FROM Zy.tblPers WHERE plz IS NOT NULL UNION "
                                                   "SELECT plz FROM Zy.tblBew WHERE plz IS NOT NULL UNION "
                                                   "SELECT plz FROM Zy.tblKlienten WHERE plz IS NOT NULL ORDER BY 1"));
        while (r.next())
            postcodes << r.value(0).toString();
    }
    // With no postcode to pick from, both the places of work and the ratings are skipped.
    if (postcodes.isEmpty())
        return;
    // A place of work for the orders that have none.
    {
        // Orders are collected before any update, because the update writes to the same table the
        // query reads.
        std::vector<std::pair<int, int>> orders;
        db::Result r = db::exec(db, QStringLiteral("SELECT ID, FilA FROM Zy.tblAufG WHERE EinsatzPLZ IS NULL ORDER BY FilA, ID"));
        while (r.next())
            orders.emplace_back(r.value(0).toInt(), r.value(1).toInt());
        r.release();
        Insert place(db, QStringLiteral("UPDATE Zy.tblAufG SET EinsatzPLZ = ? WHERE ID = ? AND FilA = ?"));
        // Each order gets a postcode drawn from those in use, so several orders can share one.
        for (const auto &[id, fila] : orders)
            place.run({rng.pick(postcodes), id, fila});
    }
    // Ratings of about half the assignments at customers, grades 1,0 to 6,0 in halves.
    {
        struct Assignment {
            int id, fila, persnr, fil, nr, gruppe;
            QVariant start;
        };
        // Only assignments that have both a customer number and a person are rated.
        std::vector<Assignment> done;
        db::Result r = db::exec(db, QStringLiteral("SELECT ID, FilA, persnr, Fil, nr, gruppe, \"start\" FROM Zy.Auftrage "
                                                   "WHERE nr IS NOT NULL AND persnr IS NOT NULL ORDER BY FilA, ID"));
        while (r.next())
            done.push_back({r.value(0).toInt(), r.value(1).toInt(), r.value(2).toInt(), r.value(3).toInt(),
                            r.value(4).toInt(), r.value(5).toInt(), db::value(r, 6)});
        r.release();
        Insert rating(db, QStringLiteral("INSERT INTO Zy.tblBewertungen (persnr, Fil, nr, gruppe, ID, FilA, Note, Datum) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        // One chance is drawn per assignment in FilA, ID order. The grade is 1.0 plus half of a
        // below(11) draw, so a draw of 4 gives 3.0 and a draw of 10 gives 6.0.
        for (const Assignment &a : done)
            if (rng.chance(50))
                rating.run({a.persnr, a.fil, a.nr, a.gruppe, a.id, a.fila, 1.0 + rng.below(11) * 0.5, a.start});
    }
}

int importPostcodeCoordinates(const QSqlDatabase &db, const QString &file)
{
    QFile in(file);
    // An unreadable file throws before any database work is done.
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(("Die Datei kann nicht gelesen werden: " + file.toStdString()));
    // A postcode with several places: the first place's coordinates.
    QHash<QString, std::pair<double, double>> coordinates;
    QStringList order;
    QTextStream text(&in);
    while (!text.atEnd()) {
        const QStringList f = text.readLine().split(QLatin1Char('\t'));
        // A line needs at least 11 fields because latitude and longitude are fields 9 and 10.
        // Lines for other countries are skipped, and a postcode already stored is skipped too, so
        // the first usable line wins.
        if (f.size() < 11 || f[0] != QLatin1String("DE") || coordinates.contains(f[1]))
            continue;
        bool okLat = false, okLon = false;
        const double lat = f[9].toDouble(&okLat), lon = f[10].toDouble(&okLon);
        // A line whose coordinates do not parse is dropped, which lets a later line for the same
        // postcode supply them.
        if (!okLat || !okLon)
            continue;
        coordinates.insert(f[1], {lat, lon});
        // order keeps the file's sequence, since iterating the QHash would give an unspecified
        // order.
        order << f[1];
    }
    db::Transaction tx(db);
    Insert drop(db, QStringLiteral("DELETE FROM Zy.tblPLZGeo WHERE PLZ = ?"));
    Insert add(db, QStringLiteral("INSERT INTO Zy.tblPLZGeo (PLZ, Breite, Laenge) VALUES (?, ?, ?)"));
    for (const QString &plz : std::as_const(order)) {
        // Deleting before inserting replaces an existing row for the postcode; postcodes absent
        // from the file keep their rows.
        drop.run({plz});
        add.run({plz, coordinates[plz].first, coordinates[plz].second});
    }
    tx.commit();
    // The count equals the number of postcodes inserted.
    return int(order.size());
}

} // namespace zy::demo
