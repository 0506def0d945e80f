/*
 * Tests the yearly vacation account correction, once per database engine. Each test seeds AZKto
 * month rows, and fktPerUrlKorr shows a preview of the old and new values and asks through the
 * scripted prompts. The test then reads back each month's claim at the start of the month
 * (UrlAnspr), the days left in the year (kto_url) and the carried days (kto_urlvj). A hook can
 * make one monthly update fail, and WhileAsked lets a second connection change rows while the
 * question is open.
 */
#include "personnel/record/paydata/tests/paydatafixture.h"

#include "personnel/accounts/urlkorr.h"
#include "personnel/record/clsZyPers.h"
#include "personnel/record/paydata/urlaubsanspruch.h"
#include "personnel/record/personkind.h"
#include "whileasked.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace zy;

namespace {

// One seeded month: days taken (UMonat), carried days before the correction (kto_urlvj) and the
// year's days before the correction (kto_url).
struct Row {
    int monat;
    double taken, carriedOld, yearOld;
};

// One month read back, with its fields in the order the expectations list them.
struct Written {
    int monat;
    double claim, year, carried;
};

const QChar kCr(13);

// Opening lines of the preview. Fields are separated by tabs and "|", and lines end in a carriage
// return. The month rows and the closing question follow.
QString header()
{
    return QStringLiteral("Das Urlaubskonto wird wie folgt korrigiert:\r(Anspruch jeweils zum Monatsbeginn)\r"
                          "Monat\t|gen.\t|Vorj. Alt\tVorj. Neu\t|Anspr.\t|Jahr Alt\tJahr Neu\r");
}

} // namespace

class VacationCorrection : public PayDataTest {
protected:
    void SetUp() override
    {
        PayDataTest::SetUp();
        personnel().reset();
        allg.fktPsySet(193, 1, QStringLiteral("Z"));
    }
    // Clears the update hook and resets the personnel record, so a forced failure or a changed
    // person kind cannot leak into the next test.
    void TearDown() override
    {
        personal::setUrlKorrUpdateHook({});
        personnel().reset();
        PayDataTest::TearDown();
    }
    // UrlAnspr starts at -1000, so any month that still holds it after a run was not written.
    void account(int persnr, int jahr, const Row &r)
    {
        insert("AZKto", {{QStringLiteral("persnr"), persnr},
                         {QStringLiteral("Fil"), 1},
                         {QStringLiteral("jahr"), jahr},
                         {QStringLiteral("monat"), r.monat},
                         {QStringLiteral("UMonat"), r.taken},
                         {QStringLiteral("kto_urlvj"), r.carriedOld},
                         {QStringLiteral("kto_url"), r.yearOld},
                         {QStringLiteral("UrlAnspr"), -1000.0}});
    }
    // Reads branch 1's months of the year in month order. Months without a row do not appear.
    std::vector<Written> written(int persnr, int jahr)
    {
        std::vector<Written> out;
        db::Result rows = db::exec(conn,
                                   QStringLiteral("SELECT monat, UrlAnspr, kto_url, kto_urlvj FROM Zy.AZKto WHERE "
                                                  "persnr=? AND Fil=1 AND jahr=? ORDER BY monat"),
                                   {persnr, jahr});
        while (rows.next())
            out.push_back({rows.value(0).toInt(), rows.value(1).toDouble(), rows.value(2).toDouble(),
                           rows.value(3).toDouble()});
        return out;
    }
    void expectWritten(int persnr, int jahr, const std::vector<Written> &expected)
    {
        const std::vector<Written> got = written(persnr, jahr);
        // A month added or lost fails here, before any values are compared.
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].monat, expected[i].monat);
            EXPECT_DOUBLE_EQ(got[i].claim, expected[i].claim) << "month " << got[i].monat;
            EXPECT_DOUBLE_EQ(got[i].year, expected[i].year) << "month " << got[i].monat;
            EXPECT_DOUBLE_EQ(got[i].carried, expected[i].carried) << "month " << got[i].monat;
        }
    }
};

// Carried days used up over two months: the excess reduces the year's account; the
// preview shows old and new values as the locale writes them.
TEST_P(VacationCorrection, CarryOverUsedUpOverTwoMonths)
{
    // Entry in 2008 with 24 days a year gives claims of 2, 4 and 6 at the start of January to
    // March. The 5 days left in December 2009 are carried. January takes 3, leaving 2 carried.
    // February takes 4: it uses the 2 carried days and cuts the year from 4 to 2. March takes
    // none, so its 6 also loses those 2 and becomes 4.
    employee(1001, {{QStringLiteral("ein"), QDate(2008, 5, 1)}, {QStringLiteral("urlanspr"), 24.0}});
    account(1001, 2009, {12, 0, 0, 5});
    account(1001, 2010, {1, 3, 9.5, 0});
    account(1001, 2010, {2, 4, 0, 1.25});
    account(1001, 2010, {3, 0, 0, 0});
    prompts.answer(MsgResult::Yes);
    fktPerUrlKorr(QStringLiteral("1001"), QStringLiteral("1"), 2010);

    ASSERT_EQ(prompts.messages.size(), 1u);
    // The columns are month, days taken, carried old and new, claim, and year old and new. The
    // values 9,5 and 1,25 show the decimal comma of the locale.
    EXPECT_EQ(prompts.messages[0].text, header() + QStringLiteral("1\t|3\t|9,5\t2\t|2\t|0\t2\r"
                                                                  "2\t|4\t|0\t0\t|4\t|1,25\t2\r"
                                                                  "3\t|0\t|0\t0\t|6\t|0\t4\r")
                                            + QStringLiteral("Soll das Urlaubskonto korrigiert werden?"));
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(prompts.messages[0].title, QStringLiteral("Tesk.Zy® 5.50"));
    expectWritten(1001, 2010, {{1, 2, 2, 2}, {2, 4, 2, 0}, {3, 6, 4, 0}});
    // The previous year stays.
    expectWritten(1001, 2009, {{12, -1000, 5, 0}});
}

// A March entrant: January and February end before the entry and are written with 0;
// no carry-over. A month without a row in between adds nothing and drops the carried days.
TEST_P(VacationCorrection, EntrantInMarchAndAGapInTheYear)
{
    employee(1002, {{QStringLiteral("ein"), QDate(2010, 3, 1)}, {QStringLiteral("urlanspr"), 24.0}});
    // The 7 days left in 2009 are not carried into 2010 for this entrant.
    account(1002, 2009, {12, 0, 0, 7});
    for (int m : {1, 2, 3, 5})
        account(1002, 2010, {m, 0, 1, 1});
    std::vector<float> claims;
    for (int m : {1, 2, 3, 4, 5})
        claims.push_back(fktPerUrlaubsanspruch(1002, 1, QDate(2010, m, 1), QStringLiteral("Z"), 1));
    prompts.answer(MsgResult::Yes);
    fktPerUrlKorr(1002, 1, 2010);
    ASSERT_EQ(prompts.messages.size(), 1u);
    // January's preview row: nothing taken, carried 1 becomes 0, claim 0, and year 1 becomes 0.
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("\r1\t|0\t|1\t0\t|0\t|1\t0\r")));
    // April has no row: its balance is March's; May adds its increment over April.
    const double march = claims[2], may = claims[4];
    expectWritten(1002, 2010, {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, march, march, 0}, {5, may, march + (may - claims[3]), 0}});
}

// The exit date typed in the window counts: the entitlement takes it as theoretical exit
// and months starting after it are written with 0. A text that is no date excludes nothing.
TEST_P(VacationCorrection, ExitTypedInTheField)
{
    employee(1003, {{QStringLiteral("ein"), QDate(2008, 5, 1)}, {QStringLiteral("urlanspr"), 24.0}});
    for (int m : {1, 2, 3})
        account(1003, 2010, {m, 0, 0, 0});
    const QDate exit(2010, 2, 15);
    // The expected March claim is computed with the same exit date passed as the theoretical exit.
    const float march = fktPerUrlaubsanspruch(1003, 1, QDate(2010, 3, 1), QStringLiteral("Z"), 1, QVariant(exit));
    prompts.answer(MsgResult::Yes);
    fktPerUrlKorr(1003, 1, 2010, QVariant(exit));
    expectWritten(1003, 2010, {{1, 2, 2, 0}, {2, 4, 4, 0}, {3, march, 0, 0}});

    // The second run corrects the same rows again. With no date read from the text, March is
    // written in full as 6 and 6.
    prompts.answer(MsgResult::Yes);
    fktPerUrlKorr(1003, 1, 2010, QVariant(QStringLiteral("kein Datum")));
    expectWritten(1003, 2010, {{1, 2, 2, 0}, {2, 4, 4, 0}, {3, 6, 6, 0}});
}

// Nothing happens for other kinds, year 0, keys that are no numbers, a year without rows,
// or a No; a missing entry date is told.
TEST_P(VacationCorrection, CasesThatWriteNothing)
{
    employee(1004, {{QStringLiteral("ein"), QDate(2008, 5, 1)}, {QStringLiteral("urlanspr"), 24.0}});
    employee(1005, {{QStringLiteral("ein"), QVariant()}});
    account(1004, 2010, {1, 0, 3, 3});
    account(1005, 2010, {1, 0, 3, 3});

    // Kind 1 is skipped by both entry points without any prompt. After that, year 0, a personnel
    // number or branch that is not a number, and 2011, which has no rows, also end without a
    // message.
    personnel().personKind = 1;
    fktPerUrlKorr(1004, 1, 2010);
    clsZyPers().fktExpPerUrlKorr(1004, 1, 2010);
    personnel().personKind = 0;
    fktPerUrlKorr(1004, 1, 0);
    fktPerUrlKorr(QStringLiteral("neu"), 1, 2010);
    fktPerUrlKorr(1004, QStringLiteral("x"), 2010);
    fktPerUrlKorr(1004, 1, 2011);
    EXPECT_TRUE(prompts.messages.empty());

    // Answering No leaves the question as the only message and writes nothing.
    prompts.answer(MsgResult::No);
    clsZyPers().fktExpPerUrlKorr(1004, 1, 2010);
    EXPECT_EQ(prompts.messages.size(), 1u);
    fktPerUrlKorr(1005, 1, 2010);
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].text, QStringLiteral("Bitte Eintrittsdatum angeben!"));
    EXPECT_EQ(prompts.messages[1].icon, MsgIcon::Information);
    expectWritten(1004, 2010, {{1, -1000, 3, 3}});
    expectWritten(1005, 2010, {{1, -1000, 3, 3}});
}

// A failure at the second update leaves every month as it was.
TEST_P(VacationCorrection, FailureLeavesEveryMonth)
{
    employee(1006, {{QStringLiteral("ein"), QDate(2008, 5, 1)}, {QStringLiteral("urlanspr"), 24.0}});
    for (int m : {1, 2, 3})
        account(1006, 2010, {m, 0, 1, 1});
    // The hook gets the month being updated. The test expects all three months unchanged, January
    // included, after the throw at February.
    personal::setUrlKorrUpdateHook([](int month) {
        if (month == 2)
            throw std::runtime_error("forced");
    });
    prompts.answer(MsgResult::Yes);
    prompts.answer(MsgResult::No); // the error routine's offer
    fktPerUrlKorr(1006, 1, 2010);
    ASSERT_EQ(prompts.messages.size(), 2u);
    // The error routine's text names the function and a line number; only that opening is checked.
    EXPECT_TRUE(prompts.messages[1].text.startsWith(QStringLiteral("FEHLER in fktPerUrlKorr:\rZeile: 9228\r")))
        << prompts.messages[1].text.toStdString();
    expectWritten(1006, 2010, {{1, -1000, 1, 1}, {2, -1000, 1, 1}, {3, -1000, 1, 1}});
}

// Two workstations: while A reads the correction, B books vacation taken into February
// or deletes March's account row. A's Yes corrects no month (the question showed what B's
// change made wrong) and says so.
TEST_P(VacationCorrection, AMonthChangedElsewhereWhileAskedCorrectsNone)
{
    // Workstation B uses its own connection, so its change comes from a session other than A's.
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        const char *name;
        const char *elsewhere;
        const char *what;
        std::vector<Written> after;
    } cases[] = {
        {"vacation taken", "UPDATE Zy.AZKto SET UMonat = 2 WHERE persnr = 1007 AND monat = 2", "geändert",
         {{1, -1000, 1, 1}, {2, -1000, 1, 1}, {3, -1000, 1, 1}}},
        {"a month deleted", "DELETE FROM Zy.AZKto WHERE persnr = 1007 AND monat = 3", "gelöscht",
         {{1, -1000, 1, 1}, {2, -1000, 1, 1}}},
    };
    employee(1007, {{QStringLiteral("ein"), QDate(2008, 5, 1)}, {QStringLiteral("urlanspr"), 24.0}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same three fresh months and an empty message log, with one Yes
        // queued.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.AZKto WHERE persnr = 1007"));
        for (int m : {1, 2, 3})
            account(1007, 2010, {m, 0, 1, 1});
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        {
            // WhileAsked runs B's statement just before A's question is answered, that is, after
            // the preview values were read.
            const WhileAsked elsewhere([&] { db::exec(other, QString::fromLatin1(c.elsewhere)); });
            fktPerUrlKorr(1007, 1, 2010);
        }
        ASSERT_EQ(prompts.messages.size(), 2u);
        EXPECT_EQ(prompts.messages[1].text,
                  QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz %1. Das Urlaubskonto wurde "
                                 "nicht korrigiert; bitte starten Sie die Korrektur noch einmal.")
                      .arg(QString::fromUtf8(c.what)));
        expectWritten(1007, 2010, c.after);
        // B's booking of 2 days in February stays. In the delete case, February keeps the seeded
        // 0.
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT UMonat FROM Zy.AZKto WHERE persnr = 1007 AND monat = 2")).toDouble(),
                  qstrcmp(c.name, "vacation taken") == 0 ? 2.0 : 0.0);
        // The single queued Yes must have been used by the question.
        EXPECT_TRUE(prompts.allAnswersUsed());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, VacationCorrection, testing::ValuesIn(test::engines()), test::engineName);
