/*
 * Checks the master history procedures: prcPHistNeu creates a month's entry copied from the state
 * valid then, prcPersonal2 lays the entry in force over the person row, and prcPTarHist lists
 * every state for the tariff printout. The fixture creates the group "EG 7", two identical person
 * rows and, for 1001, a January entry bound to the group and an unbound June entry. newEntry reads
 * the procedure's first cell as 1 when an entry was created and 0 when not, at reads one column of
 * the entry starting on an exact date, and entries counts every history row. Each test runs once
 * per engine.
 */
#include "database/procedures/registry.h"
#include "testsupport/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace zy;

// Employee 1001 of branch 1: the person row holds the state before the first entry
// (unbound, 35 hours, AOK); an entry from 01/2024 (bound to group "EG 7", 20 hours,
// TK) and one from 06/2024 (unbound, 30 hours). Employee 1002 has no entry.
class MasterHistory : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The group's TarID is kept so the January entry can bind to it and the tests can compare
        // copies against it.
        group = test::insertRow(conn, "tblTarife", {{"SN", 1}, {"TarName", QStringLiteral("EG 7")}}, "TarID");
        for (int persnr : {1001, 1002})
            test::insertRow(conn, "tblPers",
                            {{"persnr", persnr}, {"Fil", 1}, {"name", QStringLiteral("Schmidt")},
                             {"vorname", QStringLiteral("Eva")}, {"ein", QDate(2020, 2, 1)}, {"TarBindung", 0},
                             {"wostd", 35.0}, {"std", 151.67}, {"stdlohn", 12.5}, {"PLohn", 13.0}, {"gehalt", 0.0},
                             {"BeschAnt", 1.0}, {"kk", QStringLiteral("AOK")}, {"PGS", QStringLiteral("101")},
                             {"IBAN", QStringLiteral("DE001")}});
        // The June entry leaves TarID and PGS unset, so prcPersonal2 reads June's PGS as null
        // instead of the person row's 101.
        january = entry(QDate(2024, 1, 1), {{"TarBindung", 1}, {"TarID", group}, {"TarSN", 1}, {"wostd", 20.0},
                                            {"stdlohn", 14.0}, {"kk", QStringLiteral("TK")}, {"PGS", QStringLiteral("109")},
                                            {"IBAN", QStringLiteral("DE002")}, {"BeschAnt", 0.5}});
        june = entry(QDate(2024, 6, 1), {{"TarBindung", 0}, {"wostd", 30.0}, {"stdlohn", 15.0},
                                         {"kk", QStringLiteral("BEK")}, {"IBAN", QStringLiteral("DE003")}});
    }
    // Adds the key columns and the start of validity, both as month/year and as GDatum, to the
    // caller's changed columns. A second entry for a taken month throws db::DbError.
    qint64 entry(const QDate &from, QVariantMap values, int persnr = 1001)
    {
        values.insert(QStringLiteral("SN"), 1);
        values.insert(QStringLiteral("persnr"), persnr);
        values.insert(QStringLiteral("Fil"), 1);
        values.insert(QStringLiteral("GiltAbMonat"), from.month());
        values.insert(QStringLiteral("GiltAbJahr"), from.year());
        values.insert(QStringLiteral("GDatum"), from);
        return test::insertRow(conn, "tblPHist", values, "PHistID");
    }
    db::ProcResult call(const char *name, const db::ProcArgs &args)
    {
        return db::Procedures::call(conn, QString::fromLatin1(name), args);
    }
    // Takes the connection as an argument so a second session can call it too. User 7 and SN 5 are
    // checked later in the written WhoChngUSRIDX and SN columns.
    int newEntry(int persnr, const QDate &date, const QSqlDatabase &on)
    {
        return db::Procedures::call(on, QStringLiteral("Zy.prcPHistNeu"),
                                    {{QStringLiteral("lngPNr"), persnr},
                                     {QStringLiteral("lngMandant"), 1},
                                     {QStringLiteral("HDatum"), date},
                                     {QStringLiteral("lngUSRIDX"), 7},
                                     {QStringLiteral("lngSN"), 5}})
            .value(0, 0)
            .toInt();
    }
    // Matches GDatum exactly, so callers pass the first of the month the entry starts on.
    QVariant at(const QDate &from, const char *column, int persnr = 1001)
    {
        return db::scalar(conn,
                          QStringLiteral("SELECT %1 FROM Zy.tblPHist WHERE (persnr = ?) AND (Fil = 1) AND (GDatum = ?)")
                              .arg(QLatin1String(column)),
                          {persnr, from});
    }
    int entries() { return db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPHist")).toInt(); }

    // Ids set in SetUp.
    qint64 group = 0, january = 0, june = 0;
};

// A new entry is valid from the first of the date's month and holds the state valid
// then: the entry in force, or the person row before the first entry.
TEST_P(MasterHistory, NewEntryHoldsTheStateValidThen)
{
    struct Case {
        int persnr;
        QDate date;
        QDate from;
        double wostd;
        const char *kk;
        const char *iban;
        int bound;
    };
    // 15 Mar 2024 yields an entry from 1 March copying January (20 h, TK, DE002, bound). 1 Nov
    // 2023 lies before every entry and copies the person row (35 h, AOK, DE001). 30 Sep yields 1
    // September, copying June. 1002 has no entry, so its copy comes from the person row.
    for (const Case &c : {Case{1001, QDate(2024, 3, 15), QDate(2024, 3, 1), 20.0, "TK", "DE002", 1},
                          Case{1001, QDate(2023, 11, 1), QDate(2023, 11, 1), 35.0, "AOK", "DE001", 0},
                          Case{1001, QDate(2024, 9, 30), QDate(2024, 9, 1), 30.0, "BEK", "DE003", 0},
                          Case{1002, QDate(2024, 2, 1), QDate(2024, 2, 1), 35.0, "AOK", "DE001", 0}}) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(newEntry(c.persnr, c.date, conn), 1);
        EXPECT_EQ(at(c.from, "wostd", c.persnr).toDouble(), c.wostd);
        EXPECT_EQ(at(c.from, "kk", c.persnr).toString(), QString::fromLatin1(c.kk));
        EXPECT_EQ(at(c.from, "IBAN", c.persnr).toString(), QString::fromLatin1(c.iban));
        EXPECT_EQ(at(c.from, "TarBindung", c.persnr).toInt(), c.bound);
        EXPECT_EQ(at(c.from, "GiltAbMonat", c.persnr).toInt(), c.from.month());
        EXPECT_EQ(at(c.from, "GiltAbJahr", c.persnr).toInt(), c.from.year());
        EXPECT_EQ(at(c.from, "WhoChngUSRIDX", c.persnr).toInt(), 7);
        EXPECT_EQ(at(c.from, "SN", c.persnr).toInt(), 5);
    }
    // The March copy keeps January's group.
    EXPECT_EQ(at(QDate(2024, 3, 1), "TarID").toLongLong(), group);
    // 2 entries from SetUp plus 4 created makes 6.
    EXPECT_EQ(entries(), 6);
}

// A month that has an entry, and an unknown employee, create nothing.
TEST_P(MasterHistory, TakenMonthOrUnknownEmployeeCreatesNothing)
{
    // 20 June falls in June, which already has an entry; the procedure answers 0 and does not
    // throw.
    EXPECT_EQ(newEntry(1001, QDate(2024, 6, 20), conn), 0);
    // 4711 has no person row.
    EXPECT_EQ(newEntry(4711, QDate(2024, 6, 1), conn), 0);
    EXPECT_EQ(entries(), 2);
    EXPECT_EQ(at(QDate(2024, 6, 1), "wostd").toDouble(), 30.0) << "the entry of the month stays as it was";
}

// Two workstations creating the same month: the key lets one succeed; the other is told
// and the first one's entry stays untouched.
TEST_P(MasterHistory, SameMonthFromASecondConnection)
{
    // A second, separately named connection stands in for another workstation.
    QSqlDatabase second = database->open(QStringLiteral("second"));
    EXPECT_EQ(newEntry(1002, QDate(2024, 3, 1), second), 1);
    // The change is made on the second connection; if the first connection's later call rewrote
    // the row, the 12 would be lost.
    db::exec(second, QStringLiteral("UPDATE Zy.tblPHist SET wostd = 12 WHERE persnr = 1002"));
    // 10 March falls in the month just created.
    EXPECT_EQ(newEntry(1002, QDate(2024, 3, 10), conn), 0);
    EXPECT_EQ(at(QDate(2024, 3, 1), "wostd", 1002).toDouble(), 12.0);
    // A direct insert for the same month is refused by the key.
    EXPECT_THROW(entry(QDate(2024, 3, 1), {{"wostd", 1.0}}, 1002), db::DbError) << "one entry per month";
}

// The whole state at a date: every column of the person row, those an entry keeps from
// the entry valid then.
TEST_P(MasterHistory, Personal2IsThePersonRowOverlaidWithTheEntryInForce)
{
    struct Case {
        QDate date;
        const char *kk;
        const char *pgs;
        const char *iban;
        int bound;
    };
    // 31 Dec 2023 gives the person row, 1 Jan the January entry (PGS 109, bound), and 1 Jul the
    // June entry, which has no PGS.
    for (const Case &c : {Case{QDate(2023, 12, 31), "AOK", "101", "DE001", 0}, Case{QDate(2024, 1, 1), "TK", "109", "DE002", 1},
                          Case{QDate(2024, 7, 1), "BEK", nullptr, "DE003", 0}}) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        const db::ProcResult r = call("prcPersonal2", {{QStringLiteral("lngPNr"), 1001},
                                                       {QStringLiteral("lngMandant"), 1},
                                                       {QStringLiteral("HDatum"), c.date}});
        ASSERT_EQ(r.rows.size(), 1);
        EXPECT_EQ(r.value(0, QStringLiteral("kk")).toString(), QString::fromLatin1(c.kk));
        if (c.pgs) {
            EXPECT_EQ(r.value(0, QStringLiteral("PGS")).toString(), QString::fromLatin1(c.pgs));
        } else {
            EXPECT_TRUE(r.value(0, QStringLiteral("PGS")).isNull()) << "the entry's own Null, not the row's value";
        }
        EXPECT_EQ(r.value(0, QStringLiteral("IBAN")).toString(), QString::fromLatin1(c.iban));
        EXPECT_EQ(r.value(0, QStringLiteral("TarBindung")).toInt(), c.bound);
        EXPECT_EQ(r.value(0, QStringLiteral("name")).toString(), QStringLiteral("Schmidt"));
        // Every column an entry keeps must be in the result, whichever source fills it.
        for (const char *column : {"PGS", "B1", "B2", "kz", "sv", "Elternsch", "kk", "stklasse", "kinder", "konfess",
                                   "konfesse", "AZKtoJN", "AZKtoLimit", "AZKtoTgl", "ausz", "bank", "blz", "kto",
                                   "inhaber", "IBAN", "SWIFT", "fb_monat", "fb_jahr", "TarBindung"})
            EXPECT_GE(r.columnIndex(QString::fromLatin1(column)), 0) << column;
    }
    // An unknown employee gives no row.
    EXPECT_TRUE(call("prcPersonal2", {{QStringLiteral("lngPNr"), 4711},
                                      {QStringLiteral("lngMandant"), 1},
                                      {QStringLiteral("HDatum"), QDate(2024, 1, 1)}})
                    .isEmpty());
}

// The printout's rows: the person row first, then the entries oldest first, the group
// named or "Keine Tarifbindung".
TEST_P(MasterHistory, TariffHistoryListsTheStatesOldestFirst)
{
    // Inserted after the others but dated earlier, so the order must come from the dates, not the
    // insertion.
    entry(QDate(2023, 3, 1), {{"TarBindung", 0}, {"wostd", 25.0}});
    const db::ProcResult r = call("prcPTarHist", {{QStringLiteral("lngPNr"), 1001},
                                                  {QStringLiteral("lngMandant"), 1},
                                                  {QStringLiteral("lngSN"), 5}});
    // The person row plus three entries makes 4 rows.
    ASSERT_EQ(r.rows.size(), 4);
    struct Row {
        QDate from;
        const char *group;
        double wostd;
    };
    // The first row is dated by the person row's ein, 1 Feb 2020. Unbound rows read "Keine
    // Tarifbindung"; the bound January row shows the group's name.
    const Row expected[] = {{QDate(2020, 2, 1), "Keine Tarifbindung", 35.0},
                            {QDate(2023, 3, 1), "Keine Tarifbindung", 25.0},
                            {QDate(2024, 1, 1), "EG 7", 20.0},
                            {QDate(2024, 6, 1), "Keine Tarifbindung", 30.0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(db::dateOf(r.value(i, QStringLiteral("GiltAb"))), expected[i].from);
        EXPECT_EQ(r.value(i, QStringLiteral("Entgeltgruppe")).toString(), QString::fromLatin1(expected[i].group));
        EXPECT_EQ(r.value(i, QStringLiteral("wostd")).toDouble(), expected[i].wostd);
    }
    // The person row's PLohn 13 appears on its row; row 2 carries January's stdlohn 14 and
    // BeschAnt 0.5.
    EXPECT_EQ(r.value(0, QStringLiteral("PLohn")).toDouble(), 13.0);
    EXPECT_EQ(r.value(2, QStringLiteral("stdlohn")).toDouble(), 14.0);
    EXPECT_EQ(r.value(2, QStringLiteral("BeschAnt")).toDouble(), 0.5);
    // Only presence is checked for these pay columns.
    for (const char *column : {"gehalt", "PGehalt", "TarZulage", "TarZulageUP", "std"})
        EXPECT_GE(r.columnIndex(QString::fromLatin1(column)), 0) << column;
}

INSTANTIATE_TEST_SUITE_P(Engines, MasterHistory, testing::ValuesIn(test::engines()), test::engineName);
