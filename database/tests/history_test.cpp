/*
 * Checks how an employee's state at a date is built from the person row in tblPers and the dated
 * entries in tblPHist. prcPHistGet answers that state, prcPHist the entry in force, and
 * prcPHistSet and prcPHistSetAll write the state into Zy.tblPStand under the date. Both person
 * rows are identical and every entry differs from them in each history column, so a read shows
 * which source answered. Employee 1001 has entries from January and June 2024, and 1002 has one
 * from 2023. Each test runs once per engine.
 */
#include "database/procedures/registry.h"
#include "testsupport/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace zy;

// An employee whose person row holds the state before the first history entry, and
// two entries; a second employee with an entry of its own.
class HistoryState : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Same values for both employees; only their entries tell them apart in the state.
        for (int persnr : {1001, 1002})
            test::insertRow(conn, "tblPers",
                            {{"persnr", persnr}, {"Fil", 1}, {"name", QStringLiteral("Schmidt")},
                             {"sv", QStringLiteral("1111")}, {"PGS", QStringLiteral("101")}, {"kz", QStringLiteral("71402")},
                             {"B1", QStringLiteral("1")}, {"B2", QStringLiteral("1")}, {"Elternsch", 0},
                             {"kk", QStringLiteral("AOK")}, {"wostd", 40}, {"rv_nr", QStringLiteral("12010190S123")}});
        // Elternsch is 1 in January and 0 in June, so reading 0 at June proves the newer entry
        // replaced the older one, not just the person row's 0.
        entry(1001, QDate(2024, 1, 1), QStringLiteral("1211"), QStringLiteral("102"), 1);
        entry(1001, QDate(2024, 6, 1), QStringLiteral("3311"), QStringLiteral("103"), 0);
        entry(1002, QDate(2023, 1, 1), QStringLiteral("0110"), QStringLiteral("109"), 0);
    }
    // Inserts one entry valid from the date and returns its PHistID. kz, B1, B2, kk and wostd are
    // always the same. A second entry for a month already taken throws db::DbError.
    qint64 entry(int persnr, const QDate &from, const QString &sv, const QString &pgs, int elternsch)
    {
        return test::insertRow(conn, "tblPHist",
                               {{"SN", 1}, {"persnr", persnr}, {"Fil", 1}, {"GDatum", from}, {"sv", sv}, {"PGS", pgs},
                                {"kz", QStringLiteral("51222")}, {"B1", QStringLiteral("2")}, {"B2", QStringLiteral("3")},
                                {"Elternsch", elternsch}, {"kk", QStringLiteral("TK")}, {"wostd", 20}},
                               "PHistID");
    }
    db::ProcResult get(int persnr, const QDate &date)
    {
        return db::Procedures::call(conn, QStringLiteral("prcPHistGet"),
                                    {{QStringLiteral("lngPNr"), persnr}, {QStringLiteral("lngMandant"), 1},
                                     {QStringLiteral("HDatum"), date}});
    }
    // The procedure's result is dropped; tests read Zy.tblPStand afterwards.
    void set(int persnr, const QDate &date)
    {
        db::Procedures::call(conn, QStringLiteral("prcPHistSet"),
                             {{QStringLiteral("lngPNr"), persnr}, {QStringLiteral("lngMandant"), 1},
                              {QStringLiteral("HDatum"), date}});
    }
};

// The state at a date: history columns from the entry valid then, the rest from the person row.
TEST_P(HistoryState, GetAnswersThePersonRowWithTheEntryValidAtTheDate)
{
    struct Case {
        QDate date;
        const char *sv;
        const char *pgs;
        const char *kk;
        int elternsch;
    };
    // 31 Dec 2023 lies before every entry, so the person row answers (1111, 101, AOK). 1 Jan 2024
    // is the January entry's own first day, so GDatum counts as inclusive. 31 May is the last day
    // before June and still gives January. 1 Jun switches to the June entry.
    for (const Case &c : {Case{QDate(2023, 12, 31), "1111", "101", "AOK", 0}, Case{QDate(2024, 1, 1), "1211", "102", "TK", 1},
                          Case{QDate(2024, 5, 31), "1211", "102", "TK", 1}, Case{QDate(2024, 6, 1), "3311", "103", "TK", 0}}) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        const db::ProcResult r = get(1001, c.date);
        ASSERT_EQ(r.rows.size(), 1);
        EXPECT_EQ(r.value(0, QStringLiteral("sv")).toString(), QString::fromLatin1(c.sv));
        EXPECT_EQ(r.value(0, QStringLiteral("PGS")).toString(), QString::fromLatin1(c.pgs));
        EXPECT_EQ(r.value(0, QStringLiteral("kk")).toString(), QString::fromLatin1(c.kk));
        EXPECT_EQ(r.value(0, QStringLiteral("Elternsch")).toInt(), c.elternsch);
        // name and rv_nr are not history columns, so they come from the person row at every date.
        EXPECT_EQ(r.value(0, QStringLiteral("name")).toString(), QStringLiteral("Schmidt"));
        EXPECT_EQ(r.value(0, QStringLiteral("rv_nr")).toString(), QStringLiteral("12010190S123"));
    }
    // Every column the bridge reads is there.
    const db::ProcResult r = get(1001, QDate(2024, 3, 1));
    // Only checks that each column is present, not its value.
    for (const char *c : {"name", "NameVorsatz", "vorname", "adresse", "Land1", "plz", "ort", "ein", "rv_nr", "persnr",
                          "staat", "geb", "gebort", "gebname", "geschl", "Gleitzone", "PGS", "sv", "kz", "B1", "B2",
                          "beruf1", "wostd", "kk"})
        EXPECT_GE(r.columnIndex(QString::fromLatin1(c)), 0) << c;
    EXPECT_TRUE(get(4711, QDate(2024, 3, 1)).isEmpty()) << "no row for an unknown employee";
}

// The pay data and the state take the same entry; a second entry for a month that has
// one is refused by the key.
TEST_P(HistoryState, TheSameEntryCountsForEveryReader)
{
    // 1 June already holds 1001's June entry.
    EXPECT_THROW(entry(1001, QDate(2024, 6, 1), QStringLiteral("4411"), QStringLiteral("104"), 0), db::DbError);
    // Its id is then compared with what prcPHist and prcPHistSet pick at 1 July, and prcPHistGet's
    // sv must be this entry's 4411.
    const qint64 later = entry(1001, QDate(2024, 7, 1), QStringLiteral("4411"), QStringLiteral("104"), 0);
    const db::ProcResult hist = db::Procedures::call(conn, QStringLiteral("prcPHist"),
                                                     {{QStringLiteral("lngPNr"), 1001}, {QStringLiteral("lngMandant"), 1},
                                                      {QStringLiteral("HDatum"), QDate(2024, 7, 1)}});
    ASSERT_EQ(hist.rows.size(), 1);
    EXPECT_EQ(hist.value(0, QStringLiteral("PHistID")).toLongLong(), later);
    EXPECT_EQ(get(1001, QDate(2024, 7, 1)).value(0, QStringLiteral("sv")).toString(), QStringLiteral("4411"));
    set(1001, QDate(2024, 7, 1));
    // The written state points at the same July entry that prcPHist returned.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT PHistID FROM Zy.tblPStand WHERE persnr = 1001")).toLongLong(), later);
}

// prcPHistSet prepares the one employee's state under the date and never rewrites the person row.
TEST_P(HistoryState, SetPreparesTheStateOfOneEmployeeUnderTheDate)
{
    set(1001, QDate(2024, 3, 1));
    // Reads one column of the state row for 1 March, PersArt 0, branch 1. An invalid result is
    // taken as no row.
    const auto stand = [this](int persnr, const char *column) {
        return db::scalar(conn, QStringLiteral("SELECT %1 FROM Zy.tblPStand WHERE (Stichtag = ?) AND (PersArt = 0) AND "
                                               "(persnr = ?) AND (Fil = 1)")
                                    .arg(QLatin1String(column)),
                          {QDate(2024, 3, 1), persnr});
    };
    EXPECT_EQ(stand(1001, "sv").toString(), QStringLiteral("1211"));
    EXPECT_EQ(stand(1001, "PGS").toString(), QStringLiteral("102"));
    EXPECT_EQ(stand(1001, "kz").toString(), QStringLiteral("51222"));
    EXPECT_EQ(stand(1001, "B2").toString(), QStringLiteral("3"));
    // 1 comes from the January entry, over the person row's 0.
    EXPECT_EQ(stand(1001, "Elternsch").toInt(), 1);
    // Only 1001 was prepared, so 1002 has no state row.
    EXPECT_FALSE(stand(1002, "sv").isValid()) << "only the employee asked for";
    // The person row keeps its own 1111 after the state is written.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT sv FROM Zy.tblPers WHERE persnr = 1001")).toString(), QStringLiteral("1111"));

    // The entry is gone: prepared again, the state holds nothing of it.
    db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPHist WHERE persnr = 1001 AND GDatum = ?"), {QDate(2024, 1, 1)});
    set(1001, QDate(2024, 3, 1));
    // After the January entry is deleted, 1 March lies before every remaining 1001 entry. The
    // prepared state then holds nulls for the entry's columns, whereas prcPHistGet at such a date
    // answers the person row's values.
    EXPECT_TRUE(stand(1001, "PHistID").isNull());
    EXPECT_TRUE(stand(1001, "PGS").isNull());

    // The state of everyone fills the same columns.
    db::Procedures::call(conn, QStringLiteral("prcPHistSetAll"), {{QStringLiteral("HDatum"), QDate(2024, 3, 1)}});
    // prcPHistSetAll takes 1002's 2023 entry (109, 0110) into the same columns.
    EXPECT_EQ(stand(1002, "PGS").toString(), QStringLiteral("109"));
    EXPECT_EQ(stand(1002, "sv").toString(), QStringLiteral("0110"));
}

INSTANTIATE_TEST_SUITE_P(Engines, HistoryState, testing::ValuesIn(test::engines()), test::engineName);
