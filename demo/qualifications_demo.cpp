/*
 * Builds a qualification catalogue: chapters, categories, their qualifications, and a seven-step
 * rating scale per category. It then rates the employees, applicants, clients and customers
 * against it. fillCatalogue returns the generated keys, and rateOwners uses them to write the
 * reference rows. One Rng seeded from seed + 9 is consumed in a fixed order: employees,
 * applicants, clients, then customers. The sample customers are inserted only into an empty
 * tblDebit, and every customer gets forklift driving and welding as requirements.
 */
#include "demo/qualifications_demo.h"
#include "demo/demotools.h"

#include "database/db.h"
#include "platform/utf8.h"

#include <algorithm>
#include <vector>

namespace zy::demo {

namespace {

using tools::BatchInsert;
using tools::Rng;

using tools::kInstallation;

// order is the value that CategoryDef::chapter refers to.
struct Chapter {
    int order;
    const char *title;
    int printOrder; // 0: not printed
};
const Chapter kChapters[] = {
    {1, "Fachliche Kenntnisse", 1},
    {2, "Sprachen", 2},
    {3, "Führerscheine und Nachweise", 3},
    {4, "Persönliche Stärken", 0},
};

// chapter must equal the order of one of the entries in kChapters.
struct CategoryDef {
    const char *name;
    int chapter;
    std::vector<const char *> qualifications;
};
const CategoryDef kCategories[] = {
    {"Lager und Logistik", 1, {"Gabelstapler", "Kommissionierung", "Hochregallager", "Warenannahme"}},
    {"Metall und Schweißen", 1, {"Schweißen", "Schweißen 'MAG'", "Drehen", "Fräsen", "Montage"}},
    {"Büro und EDV", 1, {"Textverarbeitung", "Tabellenkalkulation", "Buchhaltung", "Telefonzentrale"}},
    {"Sprachen", 2, {"Englisch", "Französisch", "Polnisch", "Türkisch"}},
    {"Führerscheine", 3, {"Klasse B", "Klasse C", "Klasse CE", "Staplerschein"}},
    {"Soziale Kompetenz", 4, {"Teamfähigkeit", "Zuverlässigkeit", "Kundenkontakt"}},
};

// One scale per category; its values reach every image band.
struct RatingDef {
    const char *name;
    int value;
};
// Scale order matters: rateOwners picks index 0 or 1 for a low rating and 2 to 6 otherwise.
const RatingDef kScale[] = {
    {"ungeeignet", -10},          {"nicht bewertet", 0},        {"Grundkenntnisse", 15},
    {"erweiterte Kenntnisse", 35}, {"gute Kenntnisse", 55},     {"sehr gute Kenntnisse", 80},
    {"Experte", 100},
};

struct Customer {
    int nr;
    int gruppe;
    const char *name;
};
const Customer kCustomers[] = {
    {815, 1, "Metallbau Krüger GmbH"},
    {816, 1, "Logistikzentrum Rheinland KG"},
    {817, 1, "Bürodienste Schäfer"},
    {818, 2, "Spedition Özdemir & Söhne"},
};

// category is an index into kCategories and into Catalogue::ratings.
struct Qualification {
    qint64 id;
    size_t category;
};

// The scale's ratings of each category, and every qualification with its category.
struct Catalogue {
    std::vector<std::vector<qint64>> ratings; // per category, in scale order
    std::vector<Qualification> qualifications;
};

Catalogue fillCatalogue(const QSqlDatabase &db)
{
    {
        tools::Insert chapter(db, QStringLiteral("INSERT INTO Zy.tblQualKatTypen (SN, QualKOrder, QOberbegriff, "
                                                 "QReihenfolge) VALUES (?, ?, ?, ?)"));
        for (const Chapter &c : kChapters)
            chapter.run({kInstallation, c.order, u(c.title), c.printOrder});
    }
    Catalogue out;
    for (size_t k = 0; k < std::size(kCategories); ++k) {
        const CategoryDef &c = kCategories[k];
        // The generated QualKID links the category's qualifications and scale rows to it.
        const qint64 kid = db::insertReturningKey(
            db, QStringLiteral("INSERT INTO Zy.tblQualKat (SN, QualKText, QualKOrder) VALUES (?, ?, ?)"),
            {kInstallation, u(c.name), c.chapter}, QStringLiteral("QualKID"));
        for (const char *q : c.qualifications)
            out.qualifications.push_back(
                {db::insertReturningKey(
                     db, QStringLiteral("INSERT INTO Zy.tblQual (SN, QualKID, SNK, QualText) VALUES (?, ?, ?, ?)"),
                     {kInstallation, kid, kInstallation, u(q)}, QStringLiteral("QualID")),
                 k});
        std::vector<qint64> scale;
        for (const RatingDef &r : kScale)
            scale.push_back(db::insertReturningKey(
                db,
                QStringLiteral("INSERT INTO Zy.tblQualNotes (SN, QualKID, SNK, QualNText, QualNValue) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {kInstallation, kid, kInstallation, u(r.name), r.value}, QStringLiteral("QualNID")));
        // ratings[k] lines up with kCategories[k] because categories are inserted in array order.
        out.ratings.push_back(scale);
    }
    return out;
}

// Reads the first two columns of each row as ints.
std::vector<std::pair<int, int>> owners(const QSqlDatabase &db, const QString &sql)
{
    std::vector<std::pair<int, int>> out;
    db::Result r = db::exec(db, sql);
    while (r.next())
        out.emplace_back(r.value(0).toInt(), r.value(1).toInt());
    return out;
}

// Between `least` and `most` distinct qualifications per owner, each with a rating of
// its category, written many rows to a statement. A person's rating is now and then one
// of the two lowest; a requirement always asks for some knowledge.
void rateOwners(const QSqlDatabase &db, Rng &rng, const Catalogue &c, const char *table, const char *numberColumn,
                const char *groupColumn, const std::vector<std::pair<int, int>> &list, int least, int most,
                const std::vector<size_t> &first = {}, bool requirement = false)
{
    // Each row carries kInstallation in all four SN columns and in sessionid. 100 is passed as the
    // batch size, and finish is called once after all owners.
    BatchInsert insert(db, table,
                       {QStringLiteral("SN"), QLatin1String(numberColumn), QLatin1String(groupColumn),
                        QStringLiteral("QualID"), QStringLiteral("SNQ"), QStringLiteral("QualNID"),
                        QStringLiteral("SNN"), QStringLiteral("sessionid")},
                       100);
    // The index list is reset for each owner, so an earlier owner's shuffle does not carry over.
    std::vector<size_t> order(c.qualifications.size());
    for (const auto &[number, group] : list) {
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // A partial shuffle: the first n places are a random choice without repeats.
        const int n = rng.between(least, most);
        // Position i is swapped with a random position from i to the end, so the first n indices
        // are distinct; n = 0 chooses none.
        for (int i = 0; i < n; ++i)
            std::swap(order[static_cast<size_t>(i)],
                      order[static_cast<size_t>(rng.between(i, static_cast<int>(order.size()) - 1))]);
        std::vector<size_t> chosen(order.begin(), order.begin() + n);
        // Required indices are added only if not already chosen, so no qualification repeats; an
        // owner gets up to n plus two rows.
        for (size_t f : first)
            if (std::find(chosen.begin(), chosen.end(), f) == chosen.end())
                chosen.push_back(f);
        for (size_t q : chosen) {
            const Qualification &qual = c.qualifications[q];
            const std::vector<qint64> &scale = c.ratings[qual.category];
            // For persons, a 10% draw picks one of the two lowest ratings, and otherwise steps 2
            // to 6 are used. For requirements, the chance is never drawn and the step is always 2
            // to 6.
            const size_t step = !requirement && rng.chance(10) ? static_cast<size_t>(rng.below(2))
                                               : static_cast<size_t>(rng.between(2, static_cast<int>(scale.size()) - 1));
            insert.add({kInstallation, number, group, qual.id, kInstallation, scale[step], kInstallation,
                        kInstallation});
        }
    }
    insert.finish();
}

} // namespace

void fillQualifications(const QSqlDatabase &db, quint32 seed)
{
    Rng rng(seed + 9);
    const Catalogue catalogue = fillCatalogue(db);

    rateOwners(db, rng, catalogue, "tblQualRefP", "persnr", "Fil",
               owners(db, QStringLiteral("SELECT persnr, Fil FROM Zy.tblPers ORDER BY Fil, persnr")), 2, 8);
    rateOwners(db, rng, catalogue, "tblQualRefB", "persnr", "Fil",
               owners(db, QStringLiteral("SELECT persnr, Fil FROM Zy.tblBew ORDER BY Fil, persnr")), 2, 8);
    rateOwners(db, rng, catalogue, "tblQualRefK", "persnr", "Fil",
               owners(db, QStringLiteral("SELECT persnr, Fil FROM Zy.tblKlienten ORDER BY Fil, persnr")), 2, 8);

    // When customers already exist, none are added, and the existing ones are rated instead.
    if (!db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM Zy.tblDebit")).toLongLong()) {
        tools::Insert customer(db, QStringLiteral("INSERT INTO Zy.tblDebit (nr, gruppe, bez) VALUES (?, ?, ?)"));
        for (const Customer &c : kCustomers)
            customer.run({c.nr, c.gruppe, u(c.name)});
    }
    // Every customer requires forklift driving and welding (the first qualifications of
    // the first two categories), and some more.
    const std::vector<size_t> required{0, kCategories[0].qualifications.size()};
    // Each customer gets 0 to 3 random requirements plus the two required ones.
    rateOwners(db, rng, catalogue, "tblQualRefD", "nr", "gruppe",
               owners(db, QStringLiteral("SELECT nr, gruppe FROM Zy.tblDebit ORDER BY nr, gruppe")), 0, 3, required,
               true);
}

} // namespace zy::demo
