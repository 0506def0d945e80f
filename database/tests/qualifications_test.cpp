/*
 * Tests the qualification tables and schema upgrades on each engine. QualificationSchema's helpers
 * insert catalogue rows with serial 1 and return the generated ids, which later helpers take as
 * foreign keys, so a category has to exist before its qualifications, ratings and assignments. The
 * tests then check usage-count procedures, cascading deletes, dates derived from month and year,
 * and db::hasColumn. SchemaUpgrade builds an older schema version in a file of its own, opens it
 * under the connection name "upgrade" and runs schema::upgrade on it. Each SchemaUpgrade test
 * empties its QSqlDatabase handles before db::close.
 */
#include "database/procedures/registry.h"
#include "database/schema/schema.h"
#include "database/textcompare.h"
#include "testsupport/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace zy;

namespace {

int count(const QSqlDatabase &c, const QString &sql, const QVariantList &values = {})
{
    return db::scalar(c, sql, values).toInt();
}

} // namespace

class QualificationSchema : public test::DbTest {
protected:
    qint64 category(const QString &text)
    {
        return test::insertRow(conn, "tblQualKat", {{"SN", 1}, {"QualKText", text}, {"QualKOrder", 1}}, "QualKID");
    }
    qint64 qualification(qint64 cat, const QString &text)
    {
        return test::insertRow(conn, "tblQual", {{"SN", 1}, {"QualKID", cat}, {"SNK", 1}, {"QualText", text}}, "QualID");
    }
    qint64 rating(qint64 cat, int value)
    {
        return test::insertRow(conn, "tblQualNotes",
                               {{"SN", 1}, {"QualKID", cat}, {"SNK", 1}, {"QualNText", QString::number(value)},
                                {"QualNValue", value}},
                               "QualNID");
    }
    void assign(const char *table, const char *number, const char *group, int owner, qint64 qual, qint64 note)
    {
        test::insertRow(conn, table,
                        {{"SN", 1}, {number, owner}, {group, 1}, {"QualID", qual}, {"SNQ", 1}, {"QualNID", note}, {"SNN", 1},
                         {"sessionid", 1}});
    }
    // Calls a count procedure with the id and serial 1 and reads the first cell, which has to
    // exist even when nothing is counted.
    int usage(const char *procedure, qint64 id)
    {
        const db::ProcResult r = db::Procedures::call(conn, QString::fromLatin1(procedure),
                                                      {{QStringLiteral("lngID"), id}, {QStringLiteral("lngSN"), 1}});
        return r.value(0, 0).toInt();
    }
};

TEST_P(QualificationSchema, DeletingCatalogueRowsTakesWhatHangsOnThemAndTheCountsSayHowMany)
{
    const qint64 welding = category(QStringLiteral("Schweißen"));
    const qint64 mag = qualification(welding, QStringLiteral("Schweißen 'MAG'"));
    const qint64 tig = qualification(welding, QStringLiteral("WIG"));
    const qint64 good = rating(welding, 75);
    const qint64 basic = rating(welding, 15);
    const qint64 driving = category(QStringLiteral("Fahrzeuge"));
    const qint64 forklift = qualification(driving, QStringLiteral("Gabelstapler"));
    const qint64 licence = rating(driving, 50);

    // Mag is assigned three times, tig twice and forklift once; good, basic and licence are each
    // used twice.
    assign("tblQualRefP", "persnr", "Fil", 17, mag, good);
    assign("tblQualRefB", "persnr", "Fil", 50000, mag, basic);
    assign("tblQualRefK", "persnr", "Fil", 70000, tig, good);
    assign("tblQualRefD", "nr", "gruppe", 815, tig, basic);
    assign("tblQualRefI", "nr", "gruppe", 900, forklift, licence);
    // A rating of another category on a welding qualification: it goes with either.
    assign("tblQualRefP", "persnr", "Fil", 18, mag, licence);

    EXPECT_EQ(usage("prcQualCount", mag), 3);
    EXPECT_EQ(usage("prcQualNotesCount", good), 2);
    EXPECT_EQ(usage("prcQualNotesCount", licence), 2);
    // A category counts each assignment whose qualification or rating belongs to it, and counts it
    // once. Welding has five rows by qualification, owner 18 included although its rating is a
    // driving one. Driving has two: owner 900, and owner 18, which reaches it through its rating
    // alone.
    EXPECT_EQ(usage("Zy.prcQualKatCount", welding), 5);
    EXPECT_EQ(usage("prcQualKatCount", driving), 2);
    // An id without any row still yields a row holding 0.
    EXPECT_EQ(usage("prcQualKatCount", 999), 0);

    // One owner holds a qualification once.
    EXPECT_THROW(assign("tblQualRefP", "persnr", "Fil", 17, mag, basic), db::DbError);

    const QString assignments = QStringLiteral("SELECT (SELECT COUNT(*) FROM Zy.tblQualRefP) + (SELECT COUNT(*) FROM "
                                               "Zy.tblQualRefB) + (SELECT COUNT(*) FROM Zy.tblQualRefK) + (SELECT COUNT(*) "
                                               "FROM Zy.tblQualRefD) + (SELECT COUNT(*) FROM Zy.tblQualRefI)");
    // Deleting the licence rating takes the two assignments that use it, owners 900 and 18, which
    // leaves 4 of 6.
    db::exec(conn, QStringLiteral("DELETE FROM Zy.tblQualNotes WHERE QualNID = ? AND SN = 1"), {licence});
    EXPECT_EQ(count(conn, assignments), 4);
    // Deleting the welding category takes its two qualifications and two ratings, and through them
    // the last four assignments. Only the forklift qualification is left, and no rating, since
    // licence went before.
    db::exec(conn, QStringLiteral("DELETE FROM Zy.tblQualKat WHERE QualKID = ? AND SN = 1"), {welding});
    EXPECT_EQ(count(conn, assignments), 0);
    EXPECT_EQ(count(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblQual")), 1);
    EXPECT_EQ(count(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualNotes")), 0);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT QualText FROM Zy.tblQual")).toString(), QStringLiteral("Gabelstapler"));
}

// Each case inserts month and year values and reads the dates the schema derives. A missing start
// month means the first month and a missing end month the last. The end is the month's last day. A
// missing year, or a month outside 1 to 12, leaves the date null.
TEST_P(QualificationSchema, StageDatesFollowMonthAndYearOnEveryWrite)
{
    struct Case {
        QVariant monthFrom, yearFrom, monthTo, yearTo;
        QDate start, end;
    };
    const QVariant none;
    // February of 2020 ends on the 29th, so the end follows leap years; the December case ends on
    // the 31st of the same year.
    const Case cases[] = {
        {3, 2019, none, none, QDate(2019, 3, 1), QDate()},
        {none, 2019, none, 2019, QDate(2019, 1, 1), QDate(2019, 12, 31)},
        {2, 2020, 2, 2020, QDate(2020, 2, 1), QDate(2020, 2, 29)},
        {12, 2019, 12, 2019, QDate(2019, 12, 1), QDate(2019, 12, 31)},
        {none, none, 5, none, QDate(), QDate()},
        {13, 2019, 0, 2019, QDate(), QDate()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2 – %3/%4")
                         .arg(c.monthFrom.toString(), c.yearFrom.toString(), c.monthTo.toString(), c.yearTo.toString())
                         .toStdString());
        // Each case adds a new row for the same owner, and only the generated ProfilID picks it
        // out.
        const qint64 id = test::insertRow(conn, "tblProfilP",
                                          {{"SN", 1}, {"persnr", 17}, {"Fil", 1}, {"PMonatVon", c.monthFrom},
                                           {"PJahrVon", c.yearFrom}, {"PMonatBis", c.monthTo}, {"PJahrBis", c.yearTo}},
                                          "ProfilID");
        db::Result r = db::exec(conn, QStringLiteral("SELECT PDatumVon, PDatumBis FROM Zy.tblProfilP WHERE ProfilID = ?"), {id});
        ASSERT_TRUE(r.next());
        EXPECT_EQ(db::value(r, 0).toDate(), c.start);
        EXPECT_EQ(db::value(r, 1).toDate(), c.end);
    }
    // A later change of the end moves the date along.
    const qint64 id = test::insertRow(conn, "tblProfilB", {{"SN", 1}, {"persnr", 1}, {"Fil", 1}, {"PJahrBis", 2000}},
                                      "ProfilID");
    db::exec(conn, QStringLiteral("UPDATE Zy.tblProfilB SET PMonatBis = 4 WHERE ProfilID = ?"), {id});
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT PDatumBis FROM Zy.tblProfilB WHERE ProfilID = ?"), {id}).toDate(),
              QDate(2000, 4, 30));
}

// Table and column names match whatever their case. A missing column or a missing table gives
// false rather than an error.
TEST_P(QualificationSchema, ColumnCheckAsksTheCatalogue)
{
    EXPECT_TRUE(db::hasColumn(conn, QStringLiteral("tblProfile"), QStringLiteral("ProfilID")));
    EXPECT_TRUE(db::hasColumn(conn, QStringLiteral("TBLPROFILE"), QStringLiteral("pbericht")));
    EXPECT_FALSE(db::hasColumn(conn, QStringLiteral("tblProfile"), QStringLiteral("Nix")));
    EXPECT_FALSE(db::hasColumn(conn, QStringLiteral("tblGibtsNicht"), QStringLiteral("ProfilID")));
}

INSTANTIATE_TEST_SUITE_P(Engines, QualificationSchema, testing::ValuesIn(test::engines()), test::engineName);

// An office's database of the first version is brought up to date with its rows.
class SchemaUpgrade : public test::DbTest {};

TEST_P(SchemaUpgrade, VersionOneDatabaseGetsTheNewTablesAndKeepsItsRows)
{
    // The older database lives in a file of its own in the fixture's folder, apart from conn.
    const QString connect = emptyDatabase(database->folder() + QStringLiteral("/alt.db"));
    test::createOlderSchema(connect, 1);
    QSqlDatabase d = db::open(connect, QStringLiteral("upgrade"));
    test::insertRow(d, "tblPers", {{"persnr", 17}, {"Fil", 2}, {"name", QStringLiteral("Özdemir")}});
    // Version 1 has no qualification columns yet, so their presence afterwards is the upgrade's
    // doing.
    ASSERT_FALSE(db::hasColumn(d, QStringLiteral("tblQual"), QStringLiteral("QualID")));
    ASSERT_EQ(schema::checkVersion(d).version, 1);

    schema::upgrade(d);
    EXPECT_EQ(schema::checkVersion(d).state, schema::VersionState::Current);
    // Every column of every main-store table must exist afterwards, and each failure names its
    // table and column.
    for (const schema::Table &t : schema::tables(schema::Store::Main))
        for (const schema::Column &c : t.columns)
            EXPECT_TRUE(db::hasColumn(d, QString::fromLatin1(t.name), QString::fromLatin1(c.name))) << t.name << "." << c.name;
    // WHERE 1 = 0 returns no rows but still makes the engine resolve the view, so a view referring
    // to something missing throws.
    for (const schema::View &v : schema::views())
        EXPECT_NO_THROW(db::exec(d, QStringLiteral("SELECT * FROM Zy.%1 WHERE 1 = 0").arg(QLatin1String(v.name)))) << v.name;
    EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT name FROM Zy.qryPersonal WHERE persnr = 17 AND Fil = 2")).toString(),
              QStringLiteral("Özdemir"));
    // The new tables come with their keys.
    EXPECT_THROW(test::insertRow(d, "tblQual", {{"SN", 1}, {"QualKID", 5}, {"SNK", 1}}), db::DbError);
    // Names sort in German order on the older database too.
    test::insertRow(d, "tblPers", {{"persnr", 18}, {"Fil", 2}, {"name", QStringLiteral("Otto")}});
    // db::byName gives the engine's ORDER BY expression for names, and the name inserted second
    // has to come first.
    EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT name FROM Zy.tblPers ORDER BY ")
                                + db::byName(GetParam(), QStringLiteral("name")))
                  .toString(),
              QStringLiteral("Otto"));

    // Once up to date, nothing more happens.
    EXPECT_NO_THROW(schema::upgrade(d));
    EXPECT_EQ(schema::checkVersion(d).version, schema::kVersion);
    // The handle is emptied before db::close, so no copy of the connection is held while it is
    // closed.
    d = QSqlDatabase();
    db::close(QStringLiteral("upgrade"));
}

// A database of version 2 gets the prepared pay beside the state it holds, and the lists'
// views show it.
TEST_P(SchemaUpgrade, VersionTwoDatabaseGetsThePreparedPayAndKeepsItsState)
{
    const QString connect = emptyDatabase(database->folder() + QStringLiteral("/alt2.db"));
    test::createOlderSchema(connect, 2);
    QSqlDatabase d = db::open(connect, QStringLiteral("upgrade"));
    const QDate day(2024, 5, 15);
    // Employee 17 has wage 11 and salary 500 in tblPers; the state row of the reference day holds
    // only the weekly hours.
    test::insertRow(d, "tblPers", {{"persnr", 17}, {"Fil", 2}, {"stdlohn", 11.0}, {"gehalt", 500.0}});
    test::insertRow(d, "tblPStandTag", {{"Stichtag", day}});
    test::insertRow(d, "tblPStand", {{"Stichtag", day}, {"PersArt", 0}, {"persnr", 17}, {"Fil", 2}, {"wostd", 20.0}});
    ASSERT_FALSE(db::hasColumn(d, QStringLiteral("tblPStand"), QStringLiteral("PDLohn")));

    schema::upgrade(d);
    EXPECT_EQ(schema::checkVersion(d).state, schema::VersionState::Current);
    EXPECT_DOUBLE_EQ(db::scalar(d, QStringLiteral("SELECT wostd FROM Zy.tblPStand WHERE persnr = 17")).toDouble(), 20.0);
    const auto listed = [&](const char *column) {
        return db::scalar(d, QStringLiteral("SELECT %1 FROM Zy.qryPersonal3 WHERE (Stichtag = ?) AND (persnr = 17)")
                                 .arg(QLatin1String(column)),
                          {day})
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(listed("stdlohn"), 11.0) << "nothing prepared: the row's wage";
    // Once prepared values are set, the view shows them: 12.5 for the wage, and 0 for the salary
    // instead of the 500 of tblPers. So a prepared 0 is taken as it is, and only a missing
    // prepared value falls back to the row's own.
    db::exec(d, QStringLiteral("UPDATE Zy.tblPStand SET PDLohn = 12.5, PDGehalt = 0 WHERE persnr = 17"));
    EXPECT_DOUBLE_EQ(listed("stdlohn"), 12.5);
    EXPECT_DOUBLE_EQ(listed("gehalt"), 0.0);
    d = QSqlDatabase();
    db::close(QStringLiteral("upgrade"));
}

// A database of version 3 holds account numbers of nine digits at most; upgraded, its
// benefit contracts keep their values and take account numbers of ten digits, read back
// exactly.
TEST_P(SchemaUpgrade, VersionThreeDatabaseTakesAccountNumbersOfTenDigitsAndKeepsItsContracts)
{
    const QString connect = emptyDatabase(database->folder() + QStringLiteral("/alt3.db"));
    test::createOlderSchema(connect, 3);
    QSqlDatabase d = db::open(connect, QStringLiteral("upgrade"));
    const auto contract = [&](int persnr, qint64 account) {
        test::insertRow(d, "tblVWL", {{"SN", 1}, {"vwl_Typ", QStringLiteral("VWL")}, {"vwl_blz", 37050198},
                                      {"vwl_kto", account}, {"vwl_betr", 39.88}, {"persnr", persnr}, {"Fil", 1}});
    };
    const auto account = [&](int persnr) {
        return db::scalar(d, QStringLiteral("SELECT vwl_kto FROM Zy.tblVWL WHERE persnr = ?"), {persnr}).toLongLong();
    };
    contract(17, 987654321);
    // 3456789012 is above 2147483647, the largest 32-bit value, and PostgreSQL refuses it. SQLite
    // stores integers of up to 64 bits, so it is not checked there.
    if (GetParam() == db::Engine::PostgreSQL) {
        EXPECT_THROW(contract(18, Q_INT64_C(3456789012)), db::DbError) << "version 3 holds 32 bits";
    }
    ASSERT_EQ(schema::checkVersion(d).version, 3);

    schema::upgrade(d);
    EXPECT_EQ(schema::checkVersion(d).state, schema::VersionState::Current);
    EXPECT_EQ(account(17), 987654321);
    EXPECT_DOUBLE_EQ(db::scalar(d, QStringLiteral("SELECT vwl_betr FROM Zy.tblVWL WHERE persnr = 17")).toDouble(), 39.88);
    // After the upgrade a ten-digit number is taken on insert and on update, up to 9999999999.
    contract(19, Q_INT64_C(3456789012));
    EXPECT_EQ(account(19), Q_INT64_C(3456789012));
    db::exec(d, QStringLiteral("UPDATE Zy.tblVWL SET vwl_kto = ? WHERE persnr = 17"), {Q_INT64_C(9999999999)});
    EXPECT_EQ(account(17), Q_INT64_C(9999999999));
    // The views are checked again after the upgrade.
    for (const schema::View &v : schema::views())
        EXPECT_NO_THROW(db::exec(d, QStringLiteral("SELECT * FROM Zy.%1 WHERE 1 = 0").arg(QLatin1String(v.name)))) << v.name;
    d = QSqlDatabase();
    db::close(QStringLiteral("upgrade"));
}

// While another workstation holds a table the upgrade alters, the upgrade waits a few
// seconds at most and then says so, changing nothing; once the table is free it runs.
TEST_P(SchemaUpgrade, ATableHeldElsewhereStopsTheUpgradeWithNothingChanged)
{
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "SQLite waits for its file as every connection does";
    const QString connect = emptyDatabase(database->folder() + QStringLiteral("/alt3.db"));
    test::createOlderSchema(connect, 2);
    QSqlDatabase d = db::open(connect, QStringLiteral("upgrade"));
    // A second connection to the same database stands for the other workstation.
    QSqlDatabase other = db::open(connect, QStringLiteral("other workstation"));
    {
        // The other connection opens a transaction and reads tblPStand, holding that table until
        // the block ends. Only the query's result is released at once.
        db::Transaction held(other);
        db::exec(other, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPStand")).release();
        try {
            schema::upgrade(d);
            ADD_FAILURE() << "upgraded under a held table";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Die Datenbank wird gerade an einem anderen Arbeitsplatz benutzt. Es wurde "
                                                  "nichts geändert. Bitte starten Sie Tesk.Zy später noch einmal, wenn die "
                                                  "anderen Arbeitsplätze das Programm beendet haben."));
        }
        EXPECT_EQ(schema::checkVersion(d).version, 2);
        EXPECT_FALSE(db::hasColumn(d, QStringLiteral("tblPStand"), QStringLiteral("PDLohn")));
        // The workstation that held it works on.
        EXPECT_NO_THROW(db::exec(other, QStringLiteral("SELECT COUNT(*) FROM Zy.qryPersonal")).release());
    }
    // Leaving the block ended the held transaction, and the same upgrade now goes through.
    schema::upgrade(d);
    EXPECT_EQ(schema::checkVersion(d).state, schema::VersionState::Current);
    EXPECT_TRUE(db::hasColumn(d, QStringLiteral("tblPStand"), QStringLiteral("PDLohn")));
    other = QSqlDatabase();
    d = QSqlDatabase();
    db::close(QStringLiteral("other workstation"));
    db::close(QStringLiteral("upgrade"));
}

// A server without ICU has no ICU collation in its catalogue: the upgrade and a new
// schema say what it lacks, and nothing is changed.
TEST_P(SchemaUpgrade, AServerWithoutIcuIsNamedWithWhatItLacks)
{
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "SQLite's name order comes with the program";
    const QString connect = emptyDatabase(database->folder() + QStringLiteral("/alt4.db"));
    test::createOlderSchema(connect, 2);
    QSqlDatabase d = db::open(connect, QStringLiteral("upgrade"));
    // What initdb leaves out on a server built without ICU.
    db::exec(d, QStringLiteral("DELETE FROM pg_catalog.pg_collation WHERE collprovider = 'i'"));
    const QString expected = QStringLiteral(
        "Dem Datenbankserver fehlt ICU: Er wurde ohne ICU-Unterstützung gebaut und kann die deutsche Sortierfolge der Namen "
        "(Kollation „zy_name“, ICU-Gebietsschema „de“) nicht anlegen. Tesk.Zy braucht einen PostgreSQL-Server mit ICU.");
    try {
        schema::upgrade(d);
        ADD_FAILURE() << "upgraded";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.message(), expected);
    }
    EXPECT_EQ(schema::checkVersion(d).version, 2);

    // With the schema dropped, creating it anew fails with the same message and leaves the
    // database empty.
    db::exec(d, QStringLiteral("DROP SCHEMA zy CASCADE"));
    try {
        schema::create(d, schema::Store::Main);
        ADD_FAILURE() << "created";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.message(), expected);
    }
    EXPECT_EQ(schema::checkVersion(d).state, schema::VersionState::Empty);
    d = QSqlDatabase();
    db::close(QStringLiteral("upgrade"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaUpgrade, testing::ValuesIn(test::engines()), test::engineName);
