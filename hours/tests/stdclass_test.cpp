/*
 * Tests the members of std_ against a database fixture. AccConnect writes a kind and reads the
 * whole record over its own channel. fktDBInit with a bad connect string reports step 102 through
 * the error prompt. fktShutDown unloads the open windows and closes the connection.
 * fktExtLohnsplitting opens only for five usable numbers. Each test runs once for every engine of
 * the parameterised suite.
 */
#include "hoursfixture.h"

#include "database/dberror.h"
#include "hours/frmBemerkungen.h"
#include "hours/frmLohnsplitting.h"
#include "hours/frmPersAuswahl.h"
#include "hours/frmSchichtplanung.h"

using namespace zy;

class StdClass : public HoursTest {};

TEST_P(StdClass, AccConnectWritesTheKindAndReadsTheWholeRecord)
{
    // The record "1001;1" is written under kind "E" before the kind is set to "X". The read then
    // returns the kind just set with the record whole.
    hours::hours().command().write(QStringLiteral("E"), QStringLiteral("1001;1"));
    std_.setAccConnect(QStringLiteral("X"));
    const RepParams r = std_.AccConnect();
    EXPECT_EQ(r.strParField.toString(), QStringLiteral("X"));
    EXPECT_EQ(r.strParValue.toString(), QStringLiteral("1001;1"));
    // A channel of its own: the session's record is not touched.
    EXPECT_NE(allg.AccConnect().strParValue.toString(), QStringLiteral("1001;1"));
}

TEST_P(StdClass, InitialisingWithABadConnectStringFailsAtStep102)
{
    // The connection is shut first, so fktDBInit has to open afresh with the bad connect string.
    std_.fktShutDown();
    // The scripted prompts record every message shown and answer in turn.
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::No); // the error routine's offer to mail
    EXPECT_FALSE(std_.fktDBInit(QString(), QStringLiteral("Driver=SQLite;Database=/nonexistent/none.db")));
    // Exactly one message is shown, and its text must begin with the routine's name and step 102.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages.front().text.startsWith(QStringLiteral("FEHLER in fktDBInit:\rZeile: 102\r")))
        << prompts.messages.front().text.toStdString();
}

TEST_P(StdClass, ShutDownUnloadsTheWindowsThenClosesOrFailsWithoutAConnection)
{
    // Both windows are opened first, so the shutdown has something to unload.
    std_.fktExtSchPlanungZeigen(kSN, 2024, 5, 1001, 1);
    std_.fktExtLohnsplitting(2024, 5, 20, 1001, 1);
    ASSERT_NE(hours::DefaultInstance<frmSchichtplanung>::loaded(), nullptr);
    ASSERT_NE(hours::DefaultInstance<frmLohnsplitting>::loaded(), nullptr);
    std_.fktShutDown();
    EXPECT_EQ(hours::DefaultInstance<frmSchichtplanung>::loaded(), nullptr);
    EXPECT_EQ(hours::DefaultInstance<frmLohnsplitting>::loaded(), nullptr);
    EXPECT_FALSE(hours::hours().isOpen());
    // Without an open connection the failure reaches the host and nothing is unloaded.
    std_.fktExtStdBemerkung(1, 1, 2, false);
    // The shutdown's failure is caught and compared as the host's error number.
    EXPECT_EQ(test::vbErrorOf([&] { std_.fktShutDown(); }), 3704);
}

TEST_P(StdClass, WageSplitOpensOnlyForFiveNumbersAndLetsItsFailuresReachTheHost)
{
    // Each case spoils one of the five arguments with an empty, null or text value. None of them
    // may return a value or leave the window loaded.
    const QVariant ok(2024);
    const struct {
        const char *name;
        QVariant jahr, monat, kw, pnr, mandant;
    } nothing[] = {
        {"empty year", QVariant(), 5, 20, 1001, 1},
        {"null month", ok, QVariant::fromValue(nullptr), 20, 1001, 1},
        {"text week", ok, 5, QStringLiteral("KW"), 1001, 1},
        {"empty number", ok, 5, 20, QString(), 1},
        {"text branch", ok, 5, 20, 1001, QStringLiteral("eins")},
    };
    for (const auto &c : nothing) {
        EXPECT_FALSE(std_.fktExtLohnsplitting(c.jahr, c.monat, c.kw, c.pnr, c.mandant).isValid()) << c.name;
        EXPECT_EQ(hours::DefaultInstance<frmLohnsplitting>::loaded(), nullptr) << c.name;
    }
    // A number beyond 32 bits fails in the conversion.
    EXPECT_NE(test::vbErrorOf([&] { std_.fktExtLohnsplitting(2024, 5, 20, QStringLiteral("9999999999"), 1); }), 0);
    // A load that fails: the library connection is gone and cannot be opened again.
    hours::hours().adoConnect = QStringLiteral("Driver=SQLite;Database=/nonexistent/none.db");
    // The connect string points at a missing file, so reopening the closed connection fails and
    // the DbError escapes the call.
    db::close(hours::kConnection);
    EXPECT_THROW(std_.fktExtLohnsplitting(2024, 5, 20, 1001, 1), db::DbError);
}

TEST_P(StdClass, EveryWindowMemberReturnsAnEmptyVariant)
{
    // Employee 1001 of branch 1 exists, so each window opens on a real record. Whatever a member
    // opens, it returns an invalid QVariant.
    employee(1001, 1, QStringLiteral("Adler"));
    EXPECT_FALSE(std_.fktExtSchPlanungZeigen(kSN, 2024, 5, 1001, 1).isValid());
    EXPECT_FALSE(std_.fktExtLohnsplitting(2024, 5, 20, 1001, 1).isValid());
    EXPECT_FALSE(std_.fktExtPerKdÜbersicht(1, 2024, 5, 20, 0).isValid());
    EXPECT_FALSE(std_.fktExtStdBemerkung(1001, 1, 0, false).isValid());
    EXPECT_FALSE(std_.fktExtStdBemerkung(1001, 1, 0, true).isValid());
}

// Every test runs once for each engine from test::engines and is named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, StdClass, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
