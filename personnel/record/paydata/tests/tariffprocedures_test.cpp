/*
 * Checks the tariff stored procedures against each engine that test::engines() returns. Each test
 * seeds rows through the PayDataTest helpers, then calls a procedure by name over the fixture's
 * connection. It then compares the returned column names, row counts and values. Tests that read
 * pay groups must call usual() first, because it fills mtar and grp, and later payGroup and rate
 * calls build on them.
 */
#include "paydatafixture.h"

#include "database/procedures/registry.h"
#include "platform/variant.h"

#include <gtest/gtest.h>

using namespace zy;

namespace {

// Lower-cases each name so column checks ignore letter case; the order is kept, so a reordered
// column list still fails.
QStringList lower(const QStringList &l)
{
    QStringList out;
    for (const QString &s : l)
        out << s.toLower();
    return out;
}

double num(const QVariant &v) { return vb::toDouble(v); }

} // namespace

class TariffProcedures : public PayDataTest {
protected:
    // Every call goes over the fixture's conn; the tests pass names both with and without the Zy.
    // prefix.
    db::ProcResult call(const QString &name, const db::ProcArgs &args) { return db::Procedures::call(conn, name, args); }
    // Builds the four arguments the TarDaten1 procedures share; the defaults, branch 1 and area W,
    // are the ones under which usual()'s tariff is found.
    db::ProcResult tarDaten1(const QString &proc, const QDate &dat, int pnr, int fil = 1,
                             const QString &area = QStringLiteral("W"))
    {
        return call(proc, {{QStringLiteral("dat"), dat},
                           {QStringLiteral("strTarGebiet"), area},
                           {QStringLiteral("lngPNr"), pnr},
                           {QStringLiteral("lngMandant"), fil}});
    }
    // Ids of the master tariff and pay group made by usual(); zero until it runs.
    qint64 mtar = 0, grp = 0;
    // Seeds a master tariff for 2002 to 2011 with {1}, one group ending 2011-06-30, a 2009-only
    // rate and an open-ended rate from 2010. The checks below read a rate's first wage as PLohn
    // and its second as GLohn, e.g. 10.5 and 10.0 for 2010.
    void usual()
    {
        mtar = masterTariff(QDate(2002, 1, 1), QDate(2011, 12, 31), {1});
        grp = payGroup(mtar, {{QStringLiteral("TarGiltBis"), QDate(2011, 6, 30)}});
        rate(grp, QDate(2009, 1, 1), QDate(2009, 12, 31), 10.0, 9.6, 9.8);
        rate(grp, QDate(2010, 1, 1), QDate(), 10.5, 10.0, 10.25);
    }
};

TEST_P(TariffProcedures, HistoryEntryValidAtTheDate)
{
    const qint64 a = history(1001, QDate(2009, 1, 1), {{QStringLiteral("wostd"), 20.0}});
    const qint64 b = history(1001, QDate(2009, 7, 1), {{QStringLiteral("wostd"), 25.0}});
    const qint64 c = history(1001, QDate(2010, 1, 1), {{QStringLiteral("wostd"), 30.0}});
    history(1001, QDate(2009, 8, 1), {}, 2); // another branch
    history(1002, QDate(2009, 8, 1));        // another employee
    // The expected entry is the latest one for 1001 in branch 1 dated on or before the date.
    // 2009-12-31 gives b, dated 2009-07-01, not a. The 2009-08-01 entries never win, since they
    // belong to branch 2 or to 1002.
    const struct {
        QDate at;
        qint64 entry; // 0: none
    } cases[] = {{QDate(2008, 12, 31), 0}, {QDate(2009, 1, 1), a}, {QDate(2009, 12, 31), b},
                 {QDate(2010, 1, 1), c},   {QDate(2030, 1, 1), c}};
    for (const auto &k : cases) {
        const db::ProcResult r = call(QStringLiteral("Zy.prcPHist"), {{QStringLiteral("lngPNr"), 1001},
                                                                      {QStringLiteral("lngMandant"), 1},
                                                                      {QStringLiteral("HDatum"), k.at}});
        // Columns are checked even when no row is expected, so an empty result must still carry
        // the full list.
        EXPECT_EQ(lower(r.columns),
                  lower({"TarBindung", "BeschAnt", "wostd", "std", "TarZulage", "TarZulageUP", "urlanspr", "AZKtoLimit",
                         "AZKtoJN", "PHistID", "SN", "ttg", "ein", "zyPersnr"}));
        if (k.entry == 0) {
            EXPECT_TRUE(r.isEmpty()) << k.at.toString(Qt::ISODate).toStdString();
            continue;
        }
        ASSERT_EQ(r.rows.size(), 1) << k.at.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(r.value(0, QStringLiteral("PHistID")).toLongLong(), k.entry);
        EXPECT_EQ(r.value(0, QStringLiteral("SN")).toInt(), 1);
    }
}

TEST_P(TariffProcedures, PayGroupOfThePersonAtTheDate)
{
    usual();
    employee(1001, {{QStringLiteral("TarID"), grp}, {QStringLiteral("TarSN"), 1}});
    employee(1002);                                                         // no group
    employee(1003, {{QStringLiteral("TarID"), grp}, {QStringLiteral("TarSN"), 2}}); // no such group

    const db::ProcResult r = tarDaten1(QStringLiteral("Zy.prcPerTarDaten1"), QDate(2010, 3, 10), 1001);
    // The loops below append TZulage1..6, then Zulage1abAU..6abAU and Zulage1abBS..6abBS, giving
    // 39 + 6 + 12 = 57 columns.
    QStringList expected{"TarName", "SaArb", "SpArb", "SpArbVon", "SpArbBis", "NaArbVon", "NaArbBis", "SpArbMin",
                         "NaArbMin", "SaArbVon", "SaArbBis", "SoArbVon", "SoArbBis", "AZMonat20", "AZMonat21",
                         "AZMonat22", "AZMonat23", "AZSollMonat20", "AZSollMonat21", "AZSollMonat22", "AZSollMonat23",
                         "Lohnumwandl", "PLohn", "GLohn", "ELohn", "AZWoche", "Url0", "Url1", "Url2", "Url3", "Url4",
                         "Url5", "Url1Jahre", "Url2Jahre", "Url3Jahre", "Url4Jahre", "Url5Jahre", "VAZMax", "VAZMin"};
    for (int n = 1; n <= 6; ++n)
        expected << QStringLiteral("TZulage%1").arg(n);
    for (const char *t : {"abAU", "abBS"})
        for (int n = 1; n <= 6; ++n)
            expected << QStringLiteral("Zulage%1%2").arg(n).arg(QLatin1String(t));
    EXPECT_EQ(lower(r.columns), lower(expected));
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.value(0, QStringLiteral("TarName")).toString(), QStringLiteral("EG 3"));
    EXPECT_EQ(r.value(0, QStringLiteral("SpArbVon")).toString(), QStringLiteral("20:00"));
    // On 2010-03-10 the open-ended 2010 rate applies, so GLohn and PLohn are its 10.0 and 10.5.
    EXPECT_EQ(num(r.value(0, QStringLiteral("GLohn"))), 10.0);
    EXPECT_EQ(num(r.value(0, QStringLiteral("PLohn"))), 10.5);
    EXPECT_EQ(num(r.value(0, QStringLiteral("TZulage6"))), 6.5);
    EXPECT_EQ(num(r.value(0, QStringLiteral("Zulage6abBS"))), 600.0);
    // A column the seed leaves empty must come back as null, not as zero or an empty string.
    EXPECT_TRUE(vb::isNull(r.value(0, QStringLiteral("Url3"))));

    // The rate valid at the date; before any rate the group's own wages, no supplements.
    const struct {
        QDate at;
        double glohn;
        bool supplements;
    } rates[] = {{QDate(2009, 12, 31), 9.6, true}, {QDate(2010, 1, 1), 10.0, true}, {QDate(2005, 5, 5), 9.0, false}};
    for (const auto &k : rates) {
        const db::ProcResult at = tarDaten1(QStringLiteral("prcPerTarDaten1"), k.at, 1001);
        ASSERT_EQ(at.rows.size(), 1) << k.at.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(num(at.value(0, QStringLiteral("GLohn"))), k.glohn);
        // Supplements are null exactly when no rate covers the date: 2005-05-05 lies before the
        // 2009 rate, so GLohn falls back to the group's 9.0.
        EXPECT_EQ(vb::isNull(at.value(0, QStringLiteral("TZulage1"))), !k.supplements);
    }

    // Rates that overlap: the one that started last wins, whatever was entered last.
    rate(grp, QDate(2010, 3, 1), QDate(), 11.5, 11.0, 11.25);
    // On 2010-03-10 the rates from 2010-01-01, 2010-03-01 and 2009-06-01 all apply, and 2010-03-01
    // started last, giving 11.0. On 2009-07-01 the 2009 rate and this one apply, and this one
    // started later, giving 8.0.
    rate(grp, QDate(2009, 6, 1), QDate(), 8.5, 8.0, 8.25);
    EXPECT_EQ(num(tarDaten1(QStringLiteral("prcPerTarDaten1"), QDate(2010, 3, 10), 1001).value(0, QStringLiteral("GLohn"))),
              11.0);
    EXPECT_EQ(num(tarDaten1(QStringLiteral("prcPerTarDaten1"), QDate(2009, 7, 1), 1001).value(0, QStringLiteral("GLohn"))),
              8.0);

    // No row: no group, another area, another branch, or outside the validity of
    // the group or of its master tariff.
    EXPECT_TRUE(tarDaten1(QStringLiteral("prcPerTarDaten1"), QDate(2010, 3, 10), 1002).isEmpty());
    // The group id matches but TarSN 2 does not, so both parts of the pair must match.
    EXPECT_TRUE(tarDaten1(QStringLiteral("prcPerTarDaten1"), QDate(2010, 3, 10), 1003).isEmpty());
    // No person row exists for 4242.
    EXPECT_TRUE(tarDaten1(QStringLiteral("prcPerTarDaten1"), QDate(2010, 3, 10), 4242).isEmpty());
    EXPECT_TRUE(tarDaten1(QStringLiteral("prcPerTarDaten1"), QDate(2010, 3, 10), 1001, 1, QStringLiteral("O")).isEmpty());
    // 2011-07-01 is after the group's TarGiltBis of 2011-06-30.
    EXPECT_TRUE(tarDaten1(QStringLiteral("prcPerTarDaten1"), QDate(2011, 7, 1), 1001).isEmpty());
    // 2001-12-31 is before the master tariff starts on 2002-01-01.
    EXPECT_TRUE(tarDaten1(QStringLiteral("prcPerTarDaten1"), QDate(2001, 12, 31), 1001).isEmpty());
    // Clears the end date of every group row, so only the master tariff's 2011-12-31 end can still
    // exclude 2012-01-01.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblTarife SET TarGiltBis = NULL"));
    EXPECT_TRUE(tarDaten1(QStringLiteral("prcPerTarDaten1"), QDate(2012, 1, 1), 1001).isEmpty()); // master tariff ended
    // Enters 1001 in branch 2 with the same group, while the master tariff was created with {1}
    // only.
    employee(1001, {{QStringLiteral("TarID"), grp}, {QStringLiteral("TarSN"), 1}}, 2);
    EXPECT_TRUE(tarDaten1(QStringLiteral("prcPerTarDaten1"), QDate(2010, 3, 10), 1001, 2).isEmpty()); // not active there

    // A group without area counts in every area.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblTarife SET TarGebiet = NULL"));
    // The area-O call that returned nothing above now finds the row.
    EXPECT_EQ(tarDaten1(QStringLiteral("prcPerTarDaten1"), QDate(2010, 3, 10), 1001, 1, QStringLiteral("O")).rows.size(), 1);
}

TEST_P(TariffProcedures, ApplicantsClientsAndHistoryEntriesHaveTheirOwnSource)
{
    usual();
    const qint64 other = payGroup(mtar, {{QStringLiteral("TarName"), QStringLiteral("EG 7")}});
    // Applicants and clients sit in their own tables and are read by their own procedures; column
    // 0 is TarName.
    person("tblBew", 50001, {{QStringLiteral("TarID"), grp}, {QStringLiteral("TarSN"), 1}});
    person("tblKlienten", 70001, {{QStringLiteral("TarID"), other}, {QStringLiteral("TarSN"), 1}});
    EXPECT_EQ(tarDaten1(QStringLiteral("prcBewTarDaten1"), QDate(2010, 3, 10), 50001).value(0, 0).toString(),
              QStringLiteral("EG 3"));
    EXPECT_EQ(tarDaten1(QStringLiteral("prcKliTarDaten1"), QDate(2010, 3, 10), 70001).value(0, 0).toString(),
              QStringLiteral("EG 7"));
    // The employee procedure does not find an applicant's number.
    EXPECT_TRUE(tarDaten1(QStringLiteral("prcPerTarDaten1"), QDate(2010, 3, 10), 50001).isEmpty());

    const qint64 entry = history(1001, QDate(2009, 1, 1), {{QStringLiteral("TarID"), other}, {QStringLiteral("TarSN"), 1}});
    const qint64 elsewhere = history(1001, QDate(2009, 1, 1),
                                     {{QStringLiteral("TarID"), other}, {QStringLiteral("TarSN"), 1}}, 2);
    // Finds the group through a history entry's id and SN rather than a person number, and takes
    // no branch argument.
    const auto tarDaten3 = [&](qint64 id) {
        return call(QStringLiteral("Zy.prcPerTarDaten3"), {{QStringLiteral("dat"), QDate(2010, 3, 10)},
                                                           {QStringLiteral("strTarGebiet"), QStringLiteral("W")},
                                                           {QStringLiteral("lngPHistID"), id},
                                                           {QStringLiteral("lngPHistSN"), 1}});
    };
    const db::ProcResult r = tarDaten3(entry);
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.value(0, QStringLiteral("TarName")).toString(), QStringLiteral("EG 7"));
    // The columns must equal the TarDaten1 columns exactly, case included.
    EXPECT_EQ(r.columns, tarDaten1(QStringLiteral("prcPerTarDaten1"), QDate(2010, 3, 10), 50001).columns);
    EXPECT_TRUE(tarDaten3(elsewhere).isEmpty()); // the entry's branch has no active master tariff
    // An id built as the sum of both seeded ids plus 10 matches no entry.
    EXPECT_TRUE(tarDaten3(entry + elsewhere + 10).isEmpty());
}

TEST_P(TariffProcedures, PayGroupsOfABranchForAPayType)
{
    usual();
    const qint64 second = payGroup(mtar, {{QStringLiteral("TarName"), QStringLiteral("EG 4")}});
    // This group is left out of type L, and it is the single result for type G.
    payGroup(mtar, {{QStringLiteral("TarName"), QStringLiteral("EG 1 G")}, {QStringLiteral("ttg"), QStringLiteral("G")}});
    // Left out because its area is O while the query asks for W.
    payGroup(mtar, {{QStringLiteral("TarName"), QStringLiteral("EG 1 Ost")}, {QStringLiteral("TarGebiet"), QStringLiteral("O")}});
    // Belongs to a master tariff for {2}, so only branch 2 lists it.
    payGroup(masterTariff(QDate(2002, 1, 1), QDate(), {2}), {{QStringLiteral("TarName"), QStringLiteral("EG 9 Fil 2")}});

    // Lists the groups of a branch for pay type ttg in area W on 2010-03-10.
    const auto groups = [&](const QString &ttg, int fil) {
        return call(QStringLiteral("Zy.prcPerTarDaten2"), {{QStringLiteral("dat"), QDate(2010, 3, 10)},
                                                           {QStringLiteral("strTTG"), ttg},
                                                           {QStringLiteral("strTarGebiet"), QStringLiteral("W")},
                                                           {QStringLiteral("lngMandant"), fil}});
    };
    const db::ProcResult r = groups(QStringLiteral("L"), 1);
    EXPECT_EQ(lower(r.columns), lower({"TarID", "TarSN", "TarName", "PLohn", "GLohn"}));
    // Of the five groups, only grp and second match branch 1, area W and type L; grp comes first.
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.value(0, 0).toLongLong(), grp);
    EXPECT_EQ(r.value(0, 1).toInt(), 1);
    EXPECT_EQ(r.value(0, 2).toString(), QStringLiteral("EG 3"));
    EXPECT_EQ(num(r.value(0, 3)), 10.5); // productive wage of the 2010 rate
    EXPECT_EQ(num(r.value(0, 4)), 10.0); // base wage
    EXPECT_EQ(r.value(1, 0).toLongLong(), second);
    EXPECT_EQ(num(r.value(1, 3)), 9.5); // no rate: the group's own wages
    EXPECT_EQ(num(r.value(1, 4)), 9.0);

    EXPECT_EQ(groups(QStringLiteral("G"), 1).rows.size(), 1);
    EXPECT_EQ(groups(QStringLiteral("L"), 2).value(0, 2).toString(), QStringLiteral("EG 9 Fil 2"));
    // No group has pay type A.
    EXPECT_TRUE(groups(QStringLiteral("A"), 1).isEmpty());
}

// Runs every test once per engine from test::engines(), named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, TariffProcedures, testing::ValuesIn(test::engines()), test::engineName);
