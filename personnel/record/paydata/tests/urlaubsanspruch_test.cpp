/*
 * Tests the vacation entitlement. The first test feeds paydata::urlaubsanspruch a table of cases,
 * each naming the rule it shows, and compares the float result exactly. The fixture tests run per
 * database engine and go through fktPerUrlaubsanspruch. That function reads the employee row,
 * fills the pay data at the key date and leaves rec() filled. In these tests a theoretical exit
 * overrides the stored one, a bound employee takes Url0 and Url1 from its pay group, and a value
 * that cannot be converted ends in exactly one message from the error routine.
 */
#include "paydatafixture.h"

#include "personnel/record/paydata/urlaubsanspruch.h"
#include "testsupport/dates.h"

#include <gtest/gtest.h>

using namespace zy;
using paydata::UrlaubsDaten;

namespace {

// One table row: ein, aus and probe are entry, exit and end of the waiting period, with a default
// QDate meaning no date. genommen and vorjahr are QVariants so that a case can hold either a
// number or null. expected goes into EXPECT_EQ, so it must be the exact float result.
struct Case {
    const char *what;
    QDate ein, aus, probe;
    QVariant genommen, vorjahr;
    float url0, url1;
    QDate stichtag;
    const char *modus;
    int offset;
    float expected;
};

} // namespace

TEST(Urlaubsanspruch, ComputedFromDatesEntitlementsAndMode)
{
    // Stands for a Null column value, which the entitlement counts as 0 days.
    const QVariant null = QVariant::fromValue(nullptr);
    // First case traced: entry and key both lie in 2010, so months = (12*2010+12) - (12*2010+3) +
    // offset 1 = 10. The probation end 31.08. lies before 31.12., so mode Z gives 30*10/12 = 25.
    // The carry-over 5 - 2 = 3 is added in the entry year, giving 28.
    const Case cases[] = {
        {"entry 01.03., key 01.12., offset 1: 10 months of 30 plus carry-over", d(2010, 3, 1), {}, d(2010, 8, 31),
         2.0, 5.0, 20, 30, d(2010, 12, 1), "Z", 1, 28},
        {"entry 15.03., key 14.12.: the later day takes a month off", d(2010, 3, 15), {}, {}, null, null, 20, 24,
         d(2010, 12, 14), "Z", 0, 16},
        {"earlier entry, key 01.01., offset 1: one month, 2.5 tips to 3", d(2008, 5, 1), {}, {}, 1.0, 9.0, 20, 30,
         d(2010, 1, 1), "Z", 1, 3},
        {"earlier entry, another mode: the whole Url1 every month", d(2008, 5, 1), {}, {}, 1.0, 9.0, 20, 30,
         d(2010, 1, 1), "", 1, 30},
        {"mode is case-sensitive", d(2008, 5, 1), {}, {}, null, null, 20, 30, d(2010, 1, 1), "z", 1, 30},
        {"30 x 5 / 12 = 12.5 gives 13", d(2008, 5, 1), {}, {}, null, null, 20, 30, d(2010, 6, 15), "Z", 0, 13},
        {"25 x 7 / 12 = 14.58 gives 15", d(2008, 5, 1), {}, {}, null, null, 20, 25, d(2010, 8, 15), "Z", 0, 15},
        {"24 x 3 / 12 = 6 stays 6", d(2008, 5, 1), {}, {}, null, null, 20, 24, d(2010, 4, 15), "Z", 0, 6},
        {"waiting period ends after the key month: Url0 although Url1 is larger", d(2010, 1, 1), {}, d(2010, 6, 30),
         null, null, 20, 30, d(2010, 5, 10), "", 0, 7},
        {"no probation date: entry + 6 months - 1 day (31.08. -> 27.02.), over in February", d(2009, 8, 31), {}, {},
         null, null, 20, 30, d(2010, 2, 15), "", 0, 30},
        {"... and not yet over in January", d(2009, 8, 31), {}, {}, null, null, 12, 30, d(2010, 1, 15), "", 0, 0},
        {"leaver from 01.07. on: 20 whatever Url1 holds", d(2008, 5, 1), d(2010, 7, 1), {}, null, null, 20, 30,
         d(2010, 7, 15), "Z", 0, 20},
        {"leaver on 30.06.: pro rata of Url1", d(2008, 5, 1), d(2010, 6, 30), {}, null, null, 20, 30,
         d(2010, 6, 15), "", 0, 13},
        {"leaver in the entry year: 20 plus carry-over", d(2010, 1, 1), d(2010, 7, 1), d(2010, 6, 30), 1.0, 3.0, 20,
         30, d(2010, 7, 15), "Z", 0, 22},
        {"leaver still in the waiting period: Url0", d(2010, 1, 1), d(2010, 3, 31), d(2010, 6, 30), null, null, 24,
         30, d(2010, 3, 10), "Z", 0, 4},
        {"exit before the key month: 0 also with a carry-over", d(2010, 1, 1), d(2010, 2, 28), {}, 0.0, 5.0, 20, 30,
         d(2010, 3, 10), "Z", 0, 0},
        {"exit in the key month counts", d(2008, 1, 1), d(2010, 3, 1), {}, null, null, 20, 24, d(2010, 3, 31), "Z", 0,
         4},
        {"more taken than carried: below 0", d(2010, 1, 1), {}, d(2010, 1, 31), 10.0, 1.0, 20, 24, d(2010, 3, 10), "Z",
         0, -5},
        {"the floor at 0 comes before the carry-over", d(2010, 3, 20), {}, {}, 0.0, 2.0, 24, 30, d(2010, 3, 10), "Z",
         0, 2},
        {"other mode in the entry year: Url1 whole plus carry-over", d(2010, 1, 1), {}, d(2010, 3, 31), 1.0, 4.0, 20,
         30, d(2010, 5, 1), "", 0, 33},
        {"carry-over only in the entry year", d(2009, 1, 1), {}, {}, 1.0, 4.0, 20, 30, d(2010, 5, 1), "", 0, 30},
        {"key date in a year before the entry", d(2011, 2, 1), {}, {}, 0.0, 5.0, 20, 30, d(2010, 12, 1), "Z", 0, 0},
        {"entry after the key month", d(2010, 4, 1), {}, {}, 0.0, 5.0, 20, 30, d(2010, 3, 10), "", 0, 0},
        {"no entry date", {}, {}, {}, 0.0, 5.0, 20, 30, d(2010, 3, 10), "", 0, 0},
        {"carry-over is a Single", d(2010, 1, 1), {}, d(2010, 1, 31), 0.0, 0.1, 20, 24, d(2010, 3, 10), "Z", 0,
         4.1f},
    };
    for (const Case &c : cases) {
        UrlaubsDaten u;
        u.ein = c.ein;
        u.aus = c.aus;
        u.probe = c.probe;
        u.urlGenommen = c.genommen;
        u.urlVorjahr = c.vorjahr;
        u.url0 = c.url0;
        u.url1 = c.url1;
        u.stichtag = c.stichtag;
        u.modus = QString::fromLatin1(c.modus);
        u.monatOffset = c.offset;
        // The case text is printed on a mismatch to name the failing row.
        EXPECT_EQ(paydata::urlaubsanspruch(u), c.expected) << c.what;
    }
}

class VacationEntitlement : public PayDataTest {};

// The routine reads the row, fills the pay data at the key date and computes.
TEST_P(VacationEntitlement, ReadsTheRowAndThePayData)
{
    employee(1001, {{QStringLiteral("ein"), QDate(2008, 5, 1)},
                    {QStringLiteral("aus"), QDate(2010, 3, 31)},
                    {QStringLiteral("urlanspr"), 30.0},
                    {QStringLiteral("url_genommen"), 3.0},
                    {QStringLiteral("url_vorjahr"), 8.0}});
    employee(1002, {{QStringLiteral("ein"), QVariant()}, {QStringLiteral("urlanspr"), 30.0}});
    const QDate key(2010, 6, 15);

    // The stored exit 31.03.2010 lies before 01.06.2010, the first day of the key month, so the
    // result is 0; rec() is still left filled for 1001 at the key date.
    EXPECT_EQ(fktPerUrlaubsanspruch(1001, 1, key, QStringLiteral("Z"), 0), 0.0f); // left in March
    EXPECT_EQ(rec().lngPNr, 1001);
    EXPECT_EQ(rec().Url1, 30.0f);
    // A theoretical exit replaces the stored one, a Null one removes it.
    EXPECT_EQ(fktPerUrlaubsanspruch(1001, 1, key, QStringLiteral("Z"), 0, QVariant::fromValue(nullptr)), 13.0f);
    EXPECT_EQ(fktPerUrlaubsanspruch(1001, 1, key, QStringLiteral(""), 0, QVariant::fromValue(nullptr)), 30.0f);
    // An exit on or after 1 July of its year gives the flat 20. The text 30.06.2010 is read in
    // dd.MM.yyyy form and falls before July, so the result is pro rata 13. An unreadable text
    // yields no date and acts like Null.
    EXPECT_EQ(fktPerUrlaubsanspruch(1001, 1, key, QStringLiteral("Z"), 0, QVariant(QDate(2010, 8, 1))), 20.0f);
    EXPECT_EQ(fktPerUrlaubsanspruch(1001, 1, key, QStringLiteral("Z"), 0, QStringLiteral("30.06.2010")), 13.0f);
    EXPECT_EQ(fktPerUrlaubsanspruch(1001, 1, key, QStringLiteral("Z"), 0, QStringLiteral("kein Datum")), 13.0f);

    EXPECT_EQ(fktPerUrlaubsanspruch(1002, 1, key, QStringLiteral("Z"), 0), 0.0f); // no entry date
    EXPECT_EQ(rec().lngPNr, 1002);
    // An unknown employee returns 0 without any prompt, which the last check confirms.
    EXPECT_EQ(fktPerUrlaubsanspruch(4242, 1, key, QStringLiteral("Z"), 0), 0.0f); // no such employee
    EXPECT_TRUE(prompts.messages.empty());
}

// A bound employee's annual figures come from the pay group at the key date.
TEST_P(VacationEntitlement, BoundEmployeeUsesTheTariffsFigures)
{
    const qint64 grp = payGroup(masterTariff(QDate(2002, 1, 1)));
    employee(1001, {{QStringLiteral("TarBindung"), 1},
                    {QStringLiteral("TarID"), grp},
                    {QStringLiteral("TarSN"), 1},
                    {QStringLiteral("ein"), QDate(2010, 1, 1)},
                    {QStringLiteral("probe"), QDate(2010, 6, 30)},
                    {QStringLiteral("urlanspr"), 0.0},
                    {QStringLiteral("url_vorjahr"), 2.0}});
    // Waiting period: Url0 24 for 2 months = 4, plus the carry-over.
    EXPECT_EQ(fktPerUrlaubsanspruch(1001, 1, QDate(2010, 3, 10), QStringLiteral("Z"), 0), 6.0f);
    // After it: the seniority step (1 year: 26) for 12 months, plus 2.
    EXPECT_EQ(fktPerUrlaubsanspruch(1001, 1, QDate(2010, 12, 1), QStringLiteral("Z"), 1), 28.0f);
    // Url1 in the record is the group's value for one year of seniority at the key date, not the
    // row's urlanspr of 0.
    EXPECT_EQ(rec().Url1, 26.0f);
    // With 11 months: 23.834 -> 24, plus 2.
    EXPECT_EQ(fktPerUrlaubsanspruch(1001, 1, QDate(2010, 12, 1), QStringLiteral("Z"), 0), 26.0f);
    EXPECT_TRUE(prompts.messages.empty());
}

// A value that cannot be read as a number is a run-time failure of the computation.
TEST_P(VacationEntitlement, FailuresGoToTheErrorRoutine)
{
    if (GetParam() == db::Engine::PostgreSQL) {
        // SQLite keeps a text in a number column as it is; PostgreSQL refuses it. Here
        // the column becomes a text column, as a hand-edited database might hold (the
        // views keep the renamed number column).
        db::exec(conn, QStringLiteral("ALTER TABLE zy.tblPers RENAME COLUMN url_vorjahr TO url_vorjahr_zahl"));
        db::exec(conn, QStringLiteral("ALTER TABLE zy.tblPers ADD COLUMN url_vorjahr text"));
    }
    employee(1001, {{QStringLiteral("url_vorjahr"), QStringLiteral("viel")}, {QStringLiteral("ein"), QDate(2010, 1, 1)}});
    // Sets the reply for the prompt that the error routine shows.
    prompts.answer(MsgResult::No);
    // url_vorjahr is converted inside paydata::urlaubsanspruch, after step was set to 2207. The
    // message therefore names that step together with the SQL of the row read.
    EXPECT_EQ(fktPerUrlaubsanspruch(1001, 1, QDate(2010, 12, 1), QStringLiteral("Z"), 0), 0.0f);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(
        QStringLiteral("FEHLER in fktPerUrlaubsanspruch:\rZeile: 2207\rSELECT ein, aus, url_genommen, url_vorjahr, "
                       "probe FROM Zy.tblPers WHERE (persnr=?) AND (Fil=?);\r")))
        << prompts.messages[0].text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, VacationEntitlement, testing::ValuesIn(test::engines()), test::engineName);
