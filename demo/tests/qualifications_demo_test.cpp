/*
 * Checks the qualification data that demo::fill writes into a fresh database, once for each engine
 * in test::engines(). The fixture fixes the clock to a set moment before the database is set up
 * and filled with 40 employees, 25 applicants, 6 clients and 2 branches, and releases the clock
 * only after teardown. rows() reads a whole query result into value lists for the tests to
 * inspect. The first test looks at rating values, named qualifications and category chapters; the
 * second at the number of assignments per owner and whether each rating belongs to its
 * qualification's category.
 */
#include "database/db.h"
#include "demo/demo.h"
#include "platform/clock.h"
#include "testsupport/testdb.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace zy;

namespace {

class DemoQualifications : public test::DbTest {
protected:
    void SetUp() override
    {
        // The clock is fixed before DbTest::SetUp and demo::fill, so anything they read from Clock
        // sees the same moment on every run.
        Clock::set(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
        DbTest::SetUp();
        demo::DemoOptions o;
        o.employees = 40;
        o.applicants = 25;
        o.clients = 6;
        o.branches = 2;
        demo::fill(conn, o);
    }
    void TearDown() override
    {
        DbTest::TearDown();
        // Passing std::nullopt removes the moment fixed in SetUp; it comes after DbTest::TearDown,
        // so teardown still runs under the fixed clock.
        Clock::set(std::nullopt);
    }
    QList<QVariantList> rows(const QString &sql)
    {
        QList<QVariantList> out;
        // Columns are copied by position, so callers index each row in SELECT order; an empty
        // result gives an empty list.
        db::Result r = db::exec(conn, sql);
        while (r.next()) {
            QVariantList row;
            for (int c = 0; c < r.record().count(); ++c)
                row << r.value(c);
            out << row;
        }
        return out;
    }
};

} // namespace

// The ratings reach every image band; the well-known qualifications are there, and
// every category belongs to a chapter of the printed profile.
TEST_P(DemoQualifications, CatalogueCoversEveryBand)
{
    QSet<int> bands;
    for (const QVariantList &r : rows(QStringLiteral("SELECT QualNValue FROM Zy.tblQualNotes"))) {
        const int v = r[0].toInt();
        // Maps a rating to a band: below 0 is 0, 0 is 1, 1 to 20 is 2, 21 to 40 is 3, 41 to 60 is
        // 4, 61 to 90 is 5, above 90 is 6; for example 35 gives band 3 and 95 gives band 6.
        bands << (v < 0 ? 0 : v == 0 ? 1 : v <= 20 ? 2 : v <= 40 ? 3 : v <= 60 ? 4 : v <= 90 ? 5 : 6);
    }
    EXPECT_EQ(bands, (QSet<int>{0, 1, 2, 3, 4, 5, 6}));
    // The count must be exactly 1, so a duplicate fails just like a missing entry; the text is
    // streamed so a failure names it.
    for (const char *text : {"Gabelstapler", "Schweißen", "Schweißen 'MAG'"})
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblQual WHERE QualText = ?"),
                             {QString::fromUtf8(text)}).toInt(), 1) << text;
    // Counts categories whose QualKOrder has no row in tblQualKatTypen; zero means every category
    // has a chapter.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualKat k WHERE NOT EXISTS (SELECT 1 FROM "
                                              "Zy.tblQualKatTypen t WHERE t.QualKOrder = k.QualKOrder)")).toInt(), 0);
}

// Every person of the three kinds has two to eight rated qualifications, each rated on
// its own category's scale; every customer requires forklift driving and welding.
TEST_P(DemoQualifications, OwnersAreRatedOnTheirCategoriesScale)
{
    // Per kind: persons table, assignment table, number and group columns linking the two, and the
    // allowed count range; customers use nr and gruppe and allow at most 5.
    const struct {
        const char *persons;
        const char *assignments;
        const char *number;
        const char *group;
        int least, most;
    } kinds[] = {
        {"tblPers", "tblQualRefP", "persnr", "Fil", 2, 8},
        {"tblBew", "tblQualRefB", "persnr", "Fil", 2, 8},
        {"tblKlienten", "tblQualRefK", "persnr", "Fil", 2, 8},
        {"tblDebit", "tblQualRefD", "nr", "gruppe", 2, 5},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.assignments);
        // The correlated subquery counts each owner's assignments, so an owner with none gets 0
        // and fails the lower bound.
        const QList<QVariantList> perOwner = rows(
            QStringLiteral("SELECT p.%3, p.%4, (SELECT COUNT(*) FROM Zy.%2 r WHERE r.%3 = p.%3 AND r.%4 = p.%4) "
                           "FROM Zy.%1 p")
                .arg(QLatin1String(k.persons), QLatin1String(k.assignments), QLatin1String(k.number),
                     QLatin1String(k.group)));
        // ASSERT stops this test if a table is empty, which would otherwise pass the loop below
        // without checking anything.
        ASSERT_FALSE(perOwner.isEmpty());
        for (const QVariantList &r : perOwner) {
            EXPECT_GE(r[2].toInt(), k.least) << r[0].toInt();
            EXPECT_LE(r[2].toInt(), k.most) << r[0].toInt();
        }
        // Joins each assignment to its qualification and rating by their ID and SN pairs, then
        // counts ratings whose category (QualKID, SNK) differs from the qualification's.
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.%1 r JOIN Zy.tblQual q ON q.QualID = r.QualID "
                                                  "AND q.SN = r.SNQ JOIN Zy.tblQualNotes n ON n.QualNID = r.QualNID AND "
                                                  "n.SN = r.SNN WHERE n.QualKID <> q.QualKID OR n.SNK <> q.SNK")
                                       .arg(QLatin1String(k.assignments))).toInt(), 0);
    }
    // For each customer, counts the assignments whose qualification text is one of the two bound
    // values; any customer whose count is not exactly 2 makes the result nonzero.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblDebit d WHERE (SELECT COUNT(*) FROM "
                                              "Zy.tblQualRefD r JOIN Zy.tblQual q ON q.QualID = r.QualID AND q.SN = "
                                              "r.SNQ WHERE r.nr = d.nr AND r.gruppe = d.gruppe AND q.QualText IN (?, ?)) <> 2"),
                         {QStringLiteral("Gabelstapler"), QStringLiteral("Schweißen")}).toInt(), 0);
    // A requirement asks for knowledge: never for "ungeeignet" or "nicht bewertet".
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualRefD r JOIN Zy.tblQualNotes n ON "
                                              "n.QualNID = r.QualNID AND n.SN = r.SNN WHERE n.QualNValue <= 0"))
                  .toInt(),
              0);
}

// Runs every test once per engine returned by test::engines(), naming each run with
// test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, DemoQualifications, testing::ValuesIn(test::engines()), test::engineName);
