/*
 * Checks fktAllWaechter, the access check for a menu function, on each database engine. A right
 * stored for the user's group and client decides first; when no right or a Null is stored, the
 * user's level is compared with a limit that depends on the menu id's range. A denial shows a
 * warning unless the text is empty, a failing check goes through the error routine and answers
 * denied, and inside an ActionScope each function's right is read from the database once.
 */
#include "common/modules.h"
#include "sessionfixture.h"
#include "platform/variant.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

using namespace zy;

class Rights : public SessionTest {
protected:
    // Stores a right for group 5, serial 1 and client 0; the tests give the user that group and
    // serial, so these rows are the ones found. recht may be Null or, on SQLite, text or a
    // fraction.
    void storeRight(int menId, const QVariant &recht)
    {
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblGrpRechte (GrpID, GrpSN, MenID, Mandant, Recht) VALUES (5, 1, ?, 0, ?)"),
                 {menId, recht});
    }
};

TEST_P(Rights, StoredRightOrLevelFallbackDecides)
{
    ASSERT_TRUE(openSession());
    allg.setUser_lngGrpID(5);
    allg.setUser_lngGrpSN(1);
    storeRight(201, 5);
    storeRight(999, 0);
    storeRight(402, vb::Null());

    // Read each row as: with this level, is this menu id denied. For 402 level 9 passes and 10 is
    // denied, so the Null falls back to a level limit between them; 12345 passes even at level 99.
    const struct {
        int menId;
        int level;
        bool denied;
    } cases[] = {
        {201, 10, false}, // stored right wins over any level
        {999, 1, true},   // stored 0 denies
        {402, 9, false},  {402, 10, true}, // Null: level fallback
        {650, 6, false},  {650, 7, true},  // range 600-699
        {1002, 1, false}, {1002, 2, true},
        {12345, 99, false}, // no threshold
    };
    // A stored right that is no whole number grants nothing, whatever the level; only an
    // SQLite column holds one.
    std::vector<std::tuple<int, int, bool>> all;
    for (const auto &c : cases)
        all.emplace_back(c.menId, c.level, c.denied);
    if (GetParam() == db::Engine::SQLite) {
        for (const auto &[menId, recht] : {std::pair{203, QVariant(QStringLiteral("ja"))}, std::pair{204, QVariant(0.5)}}) {
            storeRight(menId, recht);
            all.emplace_back(menId, 1, true);
        }
    }
    for (const auto &[menId, level, denied] : all) {
        const struct {
            int menId;
            int level;
            bool denied;
        } c{menId, level, denied};
        allg.setUser_lngLevel(c.level);
        test::ScriptedPrompts prompts;
        // fktAllWaechter answers true for denied; the VB entry below answers -1 for denied and 0
        // for allowed on the same decision.
        EXPECT_EQ(fktAllWaechter(c.menId, 1), c.denied) << c.menId << " level " << c.level;
        if (c.denied) {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Sie haben keine Zugangsberechtigung zu dieser Funktion."));
            EXPECT_EQ(prompts.messages[0].title, QStringLiteral("Tesk.Zy® 5.50"));
            EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Warning);
        } else {
            EXPECT_TRUE(prompts.messages.empty());
        }
        EXPECT_EQ(allg.fktVBAllWaechter(c.menId, 1, QString()), c.denied ? -1 : 0);
    }
}

TEST_P(Rights, MessageFormsAndFailure)
{
    ASSERT_TRUE(openSession());
    allg.setUser_lngLevel(10);
    {
        test::ScriptedPrompts prompts;
        EXPECT_TRUE(fktAllWaechter(101, 1, QString())); // empty text: denied silently
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_TRUE(fktAllWaechter(101, 1, QStringLiteral("Keine Personaldaten für Sie.")));
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Keine Personaldaten für Sie."));
    }
    // A failing check reports to the error routine with the call and answers denied.
    allg.setUser_lngLevel(1);
    // Without the table the stored procedure call fails, which drives the check into the error
    // routine.
    db::exec(conn, QStringLiteral("DROP TABLE Zy.tblGrpRechte"));
    test::ScriptedPrompts prompts;
    // No declines the error routine's offer to mail.
    prompts.answer(MsgResult::No);
    // The failed check answers denied although 12345 has no level limit.
    EXPECT_TRUE(fktAllWaechter(12345, 1));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(
        QStringLiteral("FEHLER in fktAllWaechter:\rZeile: 403\r"
                       "CALL Zy.prcGetGrpRecht (lngMenID=?, lngMandant=?, lngGrpID=?, lngGrpSN=?);\r")))
        << prompts.messages[0].text.toStdString();
}

TEST_P(Rights, TheStoredRightIsReadOncePerActionAndARevocationHoldsFromTheNext)
{
    ASSERT_TRUE(openSession());
    allg.setUser_lngGrpID(5);
    allg.setUser_lngGrpSN(1);
    allg.setUser_lngLevel(1);
    storeRight(201, 5);
    // Counts the statements one check runs; zero means the answer came from what the action had
    // already read.
    const auto statementsOf = [](int menId, bool denied) {
        test::ScriptedPrompts prompts;
        const quint64 before = db::statementCount();
        EXPECT_EQ(fktAllWaechter(menId, 1), denied) << menId;
        // The answer's message comes every time, read or not.
        EXPECT_EQ(prompts.messages.size(), denied ? 1u : 0u) << menId;
        return db::statementCount() - before;
    };
    const auto revoke = [this](int recht) {
        // The administrator's workstation: another connection.
        db::exec(conn, QStringLiteral("UPDATE Zy.tblGrpRechte SET Recht = ? WHERE MenID = 201"), {recht});
    };
    {
        // While an ActionScope lives, each menu id is read once; a nested scope joins the outer
        // one.
        const ActionScope action;
        EXPECT_GT(statementsOf(201, false), 0u);
        EXPECT_EQ(statementsOf(201, false), 0u) << "one action reads a right once";
        EXPECT_GT(statementsOf(202, false), 0u) << "another function is read by itself";
        {
            const ActionScope inner;
            EXPECT_EQ(statementsOf(201, false), 0u) << "a nested scope is the same action";
        }
        revoke(0);
        EXPECT_EQ(statementsOf(201, false), 0u) << "the action answers from what it read";
    }
    // The next action: denied.
    {
        // A new action reads again and sees the revoked right.
        const ActionScope action;
        EXPECT_GT(statementsOf(201, true), 0u);
    }
    // Outside an action every check asks the database.
    revoke(5);
    EXPECT_GT(statementsOf(201, false), 0u);
    revoke(0);
    EXPECT_GT(statementsOf(201, true), 0u);

    // Whatever opens the session's connections anew reads again, inside an action too (the
    // error routine opens only a broken one).
    const struct {
        const char *how;
        std::function<void()> reopen;
    } reopenings[] = {
        {"fktDBInit", [this] { ASSERT_TRUE(openSession()); }},
        {"ensureAdo", [] { db::close(kAdoConnection), session().ensureAdo(); }},
    };
    // Starts true because the right was last revoked; each reopening flips it: the first sets
    // Recht 1 and expects allowed, the second sets 0 and expects denied, so a stale cached answer
    // would fail.
    bool denied = true;
    const ActionScope action;
    EXPECT_GT(statementsOf(201, denied), 0u);
    for (const auto &r : reopenings) {
        SCOPED_TRACE(r.how);
        denied = !denied;
        revoke(denied ? 0 : 1);
        r.reopen();
        // The first check after reopening reads, the second answers from that read.
        EXPECT_GT(statementsOf(201, denied), 0u);
        EXPECT_EQ(statementsOf(201, denied), 0u);
    }
}

// Runs each Rights test once per engine from test::engines, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Rights, testing::ValuesIn(test::engines()), test::engineName);
