/*
 * Tests the lookup of a town name from a postal code, once for every database engine the suite is
 * instantiated with. The fixture fills the municipality table with four rows: one with a name
 * padded by blanks, one plain name, one with a NULL name and one with an empty name. The first
 * test checks which inputs give a trimmed town and which give an empty string. The second drops
 * the table, so any query that reaches the database fails and raises the error prompt. That shows
 * that codes which are not five digits never reach the query.
 */
#include "common/protokoll/protokoll.h"
#include "common/tests/sessionfixture.h"
#include "platform/variant.h"

#include <gtest/gtest.h>

using namespace zy;

class OrtAusPLZ : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        ASSERT_TRUE(openSession());
        const QString insert = QStringLiteral(
            "INSERT INTO Zy.tblGemeinden (GeLand, GePLZ, GeBez, GeVorw, GeKennz, GeFANr) VALUES (?, ?, ?, ?, ?, ?)");
        // A null QVariant that still carries the string type, used below for the columns that must
        // hold NULL.
        const QVariant null = QVariant(QMetaType(QMetaType::QString));
        db::exec(conn, insert, {"D", "10115", QStringLiteral("  Berlin "), "030", "11000000", "1127"});
        db::exec(conn, insert, {"D", "01067", QStringLiteral("Dresden"), "0351", "14612000", "3203"});
        db::exec(conn, insert, {"D", "20095", null, "040", "02000000", "2227"});
        db::exec(conn, insert, {"D", "99999", QString(""), null, "16999999", null});
    }
};

TEST_P(OrtAusPLZ, TownOfAFiveDigitCode)
{
    const struct {
        QVariant code;
        const char *town;
    } cases[] = {
        {QStringLiteral("10115"), "Berlin"}, // surrounding blanks dropped
        {QStringLiteral("01067"), "Dresden"},
        {QVariant(10115), "Berlin"},
        {QStringLiteral("20095"), ""}, // town NULL
        {QStringLiteral("99999"), ""}, // town empty
        {QStringLiteral("80331"), ""}, // no row
        {QVariant(1067), ""},          // the leading zero is lost in a number
        {vb::Null(), ""},
        {vb::Empty(), ""},
        {QString(""), ""},
    };
    // Recording the prompts lets the last check prove that no lookup raised a message box.
    test::ScriptedPrompts prompts;
    for (const auto &c : cases)
        EXPECT_EQ(fktAllOrtausPLZ(c.code), QString::fromUtf8(c.town)) << c.code.toString().toStdString();
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_P(OrtAusPLZ, OtherCodesAreNotLookedUp)
{
    // Without the table every query fails and reaches the error routine: the codes
    // that are not five digits must not get that far.
    db::exec(conn, QStringLiteral("DROP TABLE Zy.tblGemeinden"));
    test::ScriptedPrompts prompts;
    for (const QVariant &code : {QVariant(QStringLiteral("1011")), QVariant(QStringLiteral("1011A")),
                                 QVariant(QStringLiteral("D-10115")), QVariant(QStringLiteral("101150")),
                                 QVariant(QStringLiteral("Köln"))})
        EXPECT_EQ(fktAllOrtausPLZ(code), QString()) << code.toString().toStdString();
    EXPECT_TRUE(prompts.messages.empty());

    // The table is gone, so a valid five-digit code does reach the query and fails. The scripted
    // No answers the error prompt, and the call then returns an empty string.
    prompts.answer(MsgResult::No);
    EXPECT_EQ(fktAllOrtausPLZ(QStringLiteral("10115")), QString());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("FEHLER in fktAllOrtausPLZ:")))
        << prompts.messages[0].text.toStdString();
    // The error text carries the failed statement with its placeholder, which shows the code is
    // bound as a parameter.
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("SELECT GeBez FROM Zy.tblGemeinden WHERE (GePLZ=?)")));
}

INSTANTIATE_TEST_SUITE_P(Engines, OrtAusPLZ, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
