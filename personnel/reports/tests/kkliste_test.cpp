/*
 * Tests the insurer-list report function fktPerKKListe, once for each database engine, against a
 * fixed clock and seeded employees, applicants, insurers and insurer history. Each call may ask
 * for a month through ScriptedPrompts. It stores the report title as the session's single report
 * parameter and fills the temp table tblPTemp. It then queues one render request, which
 * FakeHost::serve collects, or it shows one message when nothing matches. The tests compare the
 * rows, the title, the statement and its bound values, and the prompt traffic, including the
 * cancel and error paths.
 */
#include "common/session.h"
#include "common/tempdb.h"
#include "common/tests/sessionfixture.h"
#include "common/waiting.h"
#include "personnel/record/clsZyPers.h"
#include "personnel/reports/kkliste.h"
#include "platform/clock.h"
#include "testsupport/dates.h"
#include "testsupport/fakehost.h"

#include <QCoreApplication>
#include <QEvent>

using namespace zy;

namespace {

// Employees, applicants and insurers of two branches; employee 604 changed from the
// AOK to the TK on 15 March 2024 (its row still names the AOK).
class InsurerLists : public SessionTest {
protected:
    // Seeds data for branch 1 unless a row says otherwise; a test that needs another branch
    // switches it through allg.setMandant.
    void SetUp() override
    {
        SessionTest::SetUp();
        ASSERT_TRUE(openSession());
        allg.setMandant(1);
        // The clock is pinned so that month prompts and open-ended (null aus) employments resolve
        // the same way on every run.
        Clock::set(QDateTime(QDate(2024, 12, 13), QTime(9, 0)));
        // An insurer without a row here drops out of every list, because the report's statement
        // joins Krankenkassen with an inner JOIN.
        for (const auto &[kk, name] : {std::pair{"AOK", "AOK Rheinland"}, std::pair{"TK", "Techniker"},
                                       std::pair{"[unbekannt]", "[unbekannt]"}})
            test::insertRow(conn, "Krankenkassen", {{"kk", QString::fromLatin1(kk)}, {"kkBezeichn", QString::fromLatin1(name)}});
        person("tblPers", 601, 1, d(2023, 1, 1), d(2024, 3, 1), "AOK");  // left on the first day of March
        person("tblPers", 602, 1, d(2024, 4, 1), QVariant(), "AOK");     // entered the day after March
        person("tblPers", 603, 1, d(2020, 1, 1), d(2022, 12, 31), "TK"); // a former employee
        person("tblPers", 604, 1, d(2020, 1, 1), QVariant(), "AOK");
        person("tblPers", 605, 2, d(2020, 1, 1), QVariant(), "TK");      // another branch
        person("tblPers", 606, 1, d(2020, 1, 1), QVariant(), "[unbekannt]");
        person("tblPers", 607, 1, d(2020, 1, 1), QVariant(), "BKK");     // an insurer without a row
        // Excluded by the statement's persnr > 0 condition, although it would otherwise match like
        // 604.
        person("tblPers", 0, 1, d(2020, 1, 1), QVariant(), "AOK");       // number 0 is no person
        // These history rows are the only source of 604's change to TK; the tblPers row keeps AOK,
        // which the end of KindsAsATable checks.
        for (const auto &[from, kk] : {std::pair{d(2020, 1, 1), "AOK"}, std::pair{d(2024, 3, 15), "TK"}})
            test::insertRow(conn, "tblPHist", {{"SN", 1}, {"persnr", 604}, {"Fil", 1}, {"GDatum", from},
                                               {"kk", QString::fromLatin1(kk)}},
                            "PHistID");
        // 702 is filtered out of the applicant list by the "ohne '[unbekannt]'" rule, leaving only
        // 701.
        person("tblBew", 701, 1, d(2024, 1, 1), QVariant(), "AOK");
        person("tblBew", 702, 1, d(2024, 1, 1), QVariant(), "[unbekannt]");
    }
    void TearDown() override
    {
        // Releases the pinned clock so that later suites see real time again.
        Clock::set(std::nullopt);
        SessionTest::TearDown();
        // Deletes objects scheduled with deleteLater, such as report helpers, before the next
        // test's session starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Inserts a row with a generated name into either tblPers or tblBew, which take the same
    // columns.
    void person(const char *table, int nr, int fil, const QDate &ein, const QVariant &aus, const char *kk)
    {
        test::insertRow(conn, table, {{"persnr", nr}, {"Fil", fil}, {"name", QStringLiteral("N%1").arg(nr)},
                                      {"vorname", QStringLiteral("V")}, {"ein", ein}, {"aus", aus},
                                      {"kk", QString::fromLatin1(kk)}});
    }
    // The temp table's rows as "persnr:Fil:Typ", by number.
    QStringList tempRows()
    {
        // The false argument fetches the existing temp connection without opening a new one.
        QSqlDatabase temp = QSqlDatabase::database(kTempConnection, false);
        db::Result r = db::exec(temp, QStringLiteral("SELECT persnr, Fil, Typ, ein FROM tblPTemp ORDER BY persnr"));
        QStringList out;
        while (r.next())
            out << QStringLiteral("%1:%2:%3").arg(db::value(r, 0).toInt()).arg(db::value(r, 1).toInt()).arg(db::value(r, 2).toString());
        return out;
    }
};

// Each case runs on fresh host and prompt objects, but on the same seeded data and temp table.
TEST_P(InsurerLists, KindsAsATable)
{
    const struct Case {
        const char *name;
        int mandant;
        int kind;
        const char *month; // answer to the period prompt; nullptr: none asked
        const char *title;
        QStringList rows;
        // Checked only when rows is empty; in that case no render request may be queued.
        const char *noRows; // the message when nothing is found
    } cases[] = {
        {"month March", 1, 0, "03/2024", "Krankenkassenliste für 03/2024",
         {"601:1:AOK Rheinland", "604:1:AOK Rheinland", "606:1:[unbekannt]"}, nullptr},
        {"month June: the new insurer", 1, 0, "6/2024", "Krankenkassenliste für 06/2024",
         {"602:1:AOK Rheinland", "604:1:Techniker", "606:1:[unbekannt]"}, nullptr},
        {"all employees", 1, 1, nullptr, "Krankenkassenliste",
         {"601:1:AOK Rheinland", "602:1:AOK Rheinland", "603:1:Techniker", "604:1:Techniker", "606:1:[unbekannt]"},
         nullptr},
        {"all branches", 999999, 1, nullptr, "Krankenkassenliste",
         {"601:1:AOK Rheinland", "602:1:AOK Rheinland", "603:1:Techniker", "604:1:Techniker", "605:2:Techniker",
          "606:1:[unbekannt]"},
         nullptr},
        {"applicants", 1, 2, nullptr, "Krankenkassenliste Bewerber (ohne '[unbekannt]')", {"701:1:AOK Rheinland"}, nullptr},
        {"clients", 1, 3, nullptr, "Krankenkassenliste Klienten (ohne '[unbekannt]')", {},
         "Keine Klienten im Monat vorhanden."},
        {"additions March", 1, 4, "03/2024", "Krankenkassen-Zugänge für 03/2024", {"604:1:Techniker"}, nullptr},
        {"additions May", 1, 4, "05/2024", "Krankenkassen-Zugänge für 05/2024", {},
         "Keine neuen Krankenkassen im Monat vorhanden."},
        {"no applicants in branch 2", 2, 2, nullptr, "Krankenkassenliste Bewerber (ohne '[unbekannt]')", {},
         "Keine Bewerber im Monat vorhanden."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // 999999 selects all-branches mode, which is how 605 from branch 2 reaches the "all
        // branches" case.
        allg.setMandant(c.mandant);
        test::FakeHost host;
        test::ScriptedPrompts prompts;
        if (c.month)
            prompts.answerInput(QString::fromLatin1(c.month));
        fktPerKKListe(1, c.kind); // the branch argument counts in all-branches mode only
        host.serve();
        // Fails if a scripted month was never asked for, so cases with a null month must not
        // prompt.
        EXPECT_TRUE(prompts.allAnswersUsed());
        ASSERT_TRUE(session().repContent);
        // Exactly one parameter, ctlLTyp, carries the title; the month formatting shows "6/2024"
        // normalised to "06/2024".
        ASSERT_EQ(session().repContent->size(), 1);
        EXPECT_EQ(session().repContent->at(0).strParField.toString(), QStringLiteral("ctlLTyp"));
        EXPECT_EQ(session().repContent->at(0).strParValue.toString(), QString::fromUtf8(c.title));
        if (c.rows.isEmpty()) {
            EXPECT_TRUE(host.requests.empty());
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].text, QString::fromUtf8(c.noRows));
            continue;
        }
        EXPECT_TRUE(prompts.messages.empty());
        // March example: 601 left on 1 March and still counts (aus >= 1 March); 602 entered on 1
        // April and does not (ein > 31 March); 604 still shows AOK because its TK change starts on
        // 15 March.
        EXPECT_EQ(tempRows(), c.rows);
        // kinds() gives one letter per request; "R" means a single render request.
        ASSERT_EQ(host.kinds(), QStringLiteral("R"));
        const auto &r = host.requests[0];
        EXPECT_EQ(r.argument, QStringLiteral("repKKListe"));
        EXPECT_EQ(r.handOff.repQuery, QStringLiteral("qryASAPersonalliste"));
        EXPECT_EQ(r.handOff.focusBack, QStringLiteral("Personalmenü"));
        // Insurer codes must travel as bound values, never spliced into the statement text.
        EXPECT_FALSE(r.handOff.sql.contains(QStringLiteral("AOK"))); // values go beside it
        EXPECT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
    }
    // The employee rows stay as they were.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT kk FROM Zy.tblPers WHERE persnr = 604")).toString(),
              QStringLiteral("AOK"));
}

// The statement and values the host receives name the prepared date.
TEST_P(InsurerLists, StatementAndValuesForTheHost)
{
    test::FakeHost host;
    test::ScriptedPrompts prompts;
    // Two answers are queued, one for each call below, and they are consumed in order.
    prompts.answerInput(QStringLiteral("03/2024"));
    prompts.answerInput(QStringLiteral("03/2024"));
    fktPerKKListe(1, 0);
    host.serve();
    fktPerKKListe(1, 4);
    host.serve();
    ASSERT_EQ(host.kinds(), QStringLiteral("RR"));
    EXPECT_EQ(host.requests[0].handOff.sql,
              QStringLiteral("SELECT p.persnr, p.Fil, p.name, p.vorname, p.ein, p.aus, k.kkBezeichn FROM Zy.tblPers p "
                             "LEFT JOIN Zy.tblPStand s ON (s.Stichtag = ?) AND (s.PersArt = 0) AND (s.persnr = p.persnr) "
                             "AND (s.Fil = p.Fil) JOIN Zy.Krankenkassen k ON k.kk = COALESCE(s.kk, p.kk) "
                             "WHERE (p.persnr > 0) AND (p.ein <= ?) AND ((p.aus >= ?) OR (p.aus IS NULL)) AND (p.Fil = ?)"));
    // For 03/2024: the period start 2024-03-01 is bound to Stichtag, the end 2024-03-31 to ein <=,
    // the start again to aus >=, and the branch 1 to Fil.
    EXPECT_EQ(host.requests[0].handOff.sqlValues, (QVariantList{d(2024, 3, 1), d(2024, 3, 31), d(2024, 3, 1), 1}));
    // Kind 4 calls a stored procedure rather than a SELECT, with the same month bounds and the
    // branch.
    EXPECT_EQ(host.requests[1].handOff.sql, QStringLiteral("CALL prcKKNeuMonat (datD1=?, datD2=?, lngMandant=?);"));
    EXPECT_EQ(host.requests[1].handOff.sqlValues, (QVariantList{d(2024, 3, 1), d(2024, 3, 31), 1}));
    for (const auto &r : host.requests)
        EXPECT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
}

// Through the host's member FocusBack ends empty; a cancelled month or an unknown kind
// requests nothing.
TEST_P(InsurerLists, HostMemberCancelAndUnknownKind)
{
    clsZyPers pers;
    test::FakeHost host;
    {
        test::ScriptedPrompts prompts;
        // Kind 1 lists all employees, so no month is asked and no answer is scripted.
        pers.fktVBPerKKListe(1, 1);
        host.serve();
        EXPECT_EQ(host.kinds(), QStringLiteral("R"));
        EXPECT_TRUE(session().focusBack.isEmpty());
        // A cancelled month leaves the title null, shows no message and queues no request; the
        // later "R" check still counts only the first request.
        prompts.answerInput(std::nullopt);
        fktPerKKListe(1, 0);
        EXPECT_EQ(session().repContent->at(0).strParValue, QVariant());
        EXPECT_TRUE(prompts.messages.empty());
    }
    test::ScriptedPrompts prompts;
    // Answers the error dialog that unknown kind 7 raises.
    prompts.answer(MsgResult::No);
    fktPerKKListe(1, 7);
    host.serve();
    EXPECT_EQ(host.kinds(), QStringLiteral("R"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The error text starts with the function name and a position field, separated by carriage
    // returns.
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("FEHLER in fktPerKKListe:\rZeile: 19410\r")))
        << prompts.messages[0].text.toStdString();
    // Even after the error, none of the three menu entries may be left in the waiting state.
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(isWaiting(QStringLiteral("frmPersonal"), QStringLiteral("mnuDropMenuListenKK/%1").arg(i)));
}

// The whole suite runs against each engine from test::engines(), named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, InsurerLists, testing::ValuesIn(test::engines()), test::engineName);

} // namespace
