/*
 * Tests fktPerEinAusListe, the monthly lists of entries, exits, expiring fixed terms and health
 * examinations, once per engine. The fixture opens the database at 10.04.2024 and inserts persons
 * of branches 1 and 2, vacation-account rows and examinations, all arranged around March 2024.
 * Each test queues a month answer and calls the routine with a branch argument, a kind and an
 * order letter. FakeHost then serves the queued requests: a sort, then the report. The tests check
 * the hand-off and the rows left in tblPTemp, which is read over the kTempConnection database.
 */
#include "common/session.h"
#include "common/tempdb.h"
#include "common/waiting.h"
#include "personnel/record/commands.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/einauslisten.h"
#include "platform/clock.h"
#include "testsupport/dates.h"
#include "testsupport/fakehost.h"
#include "listfixture.h"

#include <QCoreApplication>
#include <QEvent>

using namespace zy;

namespace {

// March 2024 in branches 1 and 2: entries 301, 302 and 401; exits 303 (with an account
// row for March), 304 (an account row for February only) and 402; fixed terms of 305
// (extended into March) and 401; examinations of 301 (done), 303 (due) and 401 (done).
class EinAusLists : public ListTest {
protected:
    void SetUp() override
    {
        // The open date falls after March 2024, so the entry for 306, who left in February, lies
        // outside every March list.
        openAt(QDate(2024, 4, 10));
        // An ASSERT inside openAt only leaves that helper, so this check stops SetUp itself.
        ASSERT_FALSE(HasFatalFailure());
        // User 5 gets a name, so the Disponent column copied for examinations can be compared.
        test::insertRow(conn, "tblZyUser", {{"USRIDX", 5}, {"UsrName", QStringLiteral("Weber")}});
        person(301, 1, "Zeller", d(2024, 3, 4), kNoDate, {{"Befristet", 1}, {"BefristetBis", d(2024, 9, 30)}});
        person(302, 1, "Adler", d(2024, 3, 31), kNoDate, {});
        person(303, 1, "Bauer", d(2020, 1, 1), d(2024, 3, 15), {});
        person(304, 1, "Cramer", d(2020, 1, 1), d(2024, 3, 31), {});
        person(305, 1, "Dorn", d(2023, 1, 1), kNoDate,
               {{"Befristet", 1}, {"BefristetBis", d(2023, 12, 31)}, {"BefristetBis2", d(2024, 3, 31)}});
        person(306, 1, "Ernst", d(2020, 1, 1), d(2024, 2, 29), {});
        person(401, 2, "Ulm", d(2024, 3, 10), kNoDate, {{"Befristet", 1}, {"BefristetBis", d(2024, 3, 20)}});
        person(402, 2, "Vogt", d(2020, 1, 1), d(2024, 3, 1), {});
        // 303 has a March account row with 4.5 days of vacation left, while 304 has only a
        // February row; CopiedColumns relies on this difference.
        for (const auto &[nr, month, rest] : {std::tuple{303, 3, 4.5}, std::tuple{304, 2, 9.0}})
            test::insertRow(conn, "AZKto", {{"persnr", nr}, {"Fil", 1}, {"jahr", 2024}, {"monat", month}, {"kto_url", rest}});
        examination(301, 1, d(2024, 3, 5), d(2025, 3, 5));
        // Valid until 20.03.2024, so 303's examination falls due in March.
        examination(303, 1, d(2021, 3, 20), d(2024, 3, 20));
        examination(401, 2, d(2024, 3, 12), d(2025, 3, 12));
    }
    // The fixed columns are inserted into the caller's map, replacing any same-named keys, and the
    // extra columns such as the fixed-term dates are kept.
    void person(int nr, int fil, const char *name, const QDate &ein, const QVariant &aus, QVariantMap more)
    {
        more.insert(QStringLiteral("persnr"), nr);
        more.insert(QStringLiteral("Fil"), fil);
        more.insert(QStringLiteral("name"), QString::fromUtf8(name));
        more.insert(QStringLiteral("vorname"), QStringLiteral("V"));
        more.insert(QStringLiteral("ein"), ein);
        more.insert(QStringLiteral("aus"), aus);
        test::insertRow(conn, "tblPers", more);
    }
    void examination(int nr, int fil, const QDate &done, const QDate &validUntil)
    {
        test::insertRow(conn, "tblGUnt",
                        {{"SN", 1}, {"persnr", nr}, {"Fil", fil}, {"GUnt", QStringLiteral("20 (Lärm)")}, {"Unters", done},
                         {"GiltBis", validUntil}, {"USRIDX", 5}},
                        "GUntID");
    }
    static QSqlDatabase temp() { return QSqlDatabase::database(kTempConnection); }
    // Ordered by persnr, so comparisons do not depend on the sort the report applied.
    static QList<int> tempRows()
    {
        db::Result r = db::exec(temp(), QStringLiteral("SELECT persnr FROM tblPTemp ORDER BY persnr"));
        QList<int> out;
        while (r.next())
            out << db::value(r, 0).toInt();
        return out;
    }
    // The column name is formatted straight into the SQL, so only the literal names the tests pass
    // belong here.
    static QVariant tempValue(int nr, const char *column)
    {
        return db::scalar(temp(), QStringLiteral("SELECT %1 FROM tblPTemp WHERE persnr = ?").arg(QLatin1String(column)), {nr});
    }
};

// Every kind with its selection, branch, title, report and sort field, and what the host
// was handed: the sort first, then the report.
TEST_P(EinAusLists, KindsAsATable)
{
    // Both fixed-term cases expect the same call and differ only in the bound branch.
    const QString fixedTerms = QStringLiteral("CALL Zy.prcPerBefristungen (lngMandant=?, datD1=?, datD2=?);");
    const struct Case {
        const char *name;
        int mandant;
        QVariant caller;
        int kind;
        const char *order;
        QList<int> rows;
        const char *title;
        const char *report;
        QString sql; // empty: not compared
        QVariantList values;
    } cases[] = {
        {"entries by name", 1, 2, 0, "N", {301, 302}, "Mitarbeiter-Eintritte", "repMAEintritte",
         QStringLiteral("SELECT Fil, persnr, name, vorname, ein, aus, BefristetBis FROM Zy.tblPers "
                        "WHERE (ein >= ?) AND (ein <= ?) AND (Fil = ?);"),
         {d(2024, 3, 1), d(2024, 3, 31), 1}},
        {"entries of every branch", 999999, 1, 0, "P", {301, 302, 401}, "Mitarbeiter-Eintritte", "repMAEintritte",
         QStringLiteral("SELECT Fil, persnr, name, vorname, ein, aus, BefristetBis FROM Zy.tblPers "
                        "WHERE (ein >= ?) AND (ein <= ?);"),
         {d(2024, 3, 1), d(2024, 3, 31)}},
        {"exits by number", 1, {}, 1, "P", {303, 304}, "Mitarbeiter-Austritte", "repMAAustritte", {}, {}},
        {"exits of every branch", 999999, 1, 1, "x", {303, 304, 402}, "Mitarbeiter-Austritte", "repMAAustritte", {}, {}},
        {"fixed terms", 1, 2, 3, "N", {305}, "Mitarbeiter-Befristungen", "repMAEintritte", fixedTerms,
         {1, d(2024, 3, 1), d(2024, 3, 31)}},
        {"fixed terms of the record's branch", 999999, QStringLiteral("2"), 3, "P", {401}, "Mitarbeiter-Befristungen",
         "repMAEintritte", fixedTerms, {2, d(2024, 3, 1), d(2024, 3, 31)}},
        {"examinations of the branch", 1, 2, 4, "N", {301}, "Gesundheitsuntersuchungen", "repGUnt",
         QStringLiteral("CALL Zy.prcGUntFilListe (lngMandant=?, datD1=?, datD2=?);"), {1, d(2024, 3, 1), d(2024, 3, 31)}},
        {"examinations of every branch", 999999, 2, 4, "N", {301, 401}, "Gesundheitsuntersuchungen", "repGUnt",
         QStringLiteral("CALL Zy.prcGUntListe (lngMandant=?, datD1=?, datD2=?);"), {2, d(2024, 3, 1), d(2024, 3, 31)}},
        {"due examinations", 1, {}, 5, "N", {303}, "Gesundheitsuntersuchungen", "repGUnt",
         QStringLiteral("CALL Zy.prcGUntFaeFilListe (lngMandant=?, datD1=?, datD2=?);"), {1, d(2024, 3, 1), d(2024, 3, 31)}},
        {"due examinations of every branch", 999999, 2, 5, "N", {303}, "Gesundheitsuntersuchungen", "repGUnt",
         QStringLiteral("CALL Zy.prcGUntFaeListe (lngMandant=?, datD1=?, datD2=?);"), {2, d(2024, 3, 1), d(2024, 3, 31)}},
    };
    // Each case gets its own host and prompts, so its requests and inputs cannot carry into the
    // next case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        allg.setMandant(c.mandant);
        test::FakeHost host;
        test::ScriptedPrompts prompts;
        prompts.answerInput(QStringLiteral("03/2024"));
        fktPerEinAusListe(c.caller, c.kind, QString::fromLatin1(c.order));
        // Hands the queued requests to the fake host; until then nothing has been served.
        host.serve();
        EXPECT_TRUE(prompts.allAnswersUsed());
        EXPECT_TRUE(prompts.messages.empty());
        ASSERT_EQ(prompts.inputs.size(), 1u);
        EXPECT_EQ(prompts.inputs[0].title, QStringLiteral("Liste der Eintritte und Austritte"));
        ASSERT_EQ(host.kinds(), QStringLiteral("SR"));
        // Only "N" sorts by name; any other letter, such as "P" or "x", sorts by persnr.
        const QString sort = qstrcmp(c.order, "N") == 0 ? QStringLiteral("name") : QStringLiteral("persnr");
        EXPECT_EQ(host.requests[0].argument, sort);
        const auto &r = host.requests[1];
        EXPECT_EQ(r.argument, QString::fromLatin1(c.report));
        EXPECT_EQ(r.handOff.repQuery, QStringLiteral("qryASAPersonalliste"));
        EXPECT_EQ(r.handOff.focusBack, QStringLiteral("Personalmenü"));
        // The report always receives month, year and title, in that order.
        EXPECT_EQ(r.handOff.repContent,
                  (QList<RepParams>{{QStringLiteral("Monat"), 3}, {QStringLiteral("Jahr"), 2024},
                                    {QStringLiteral("ctlTitel"), QString::fromUtf8(c.title)}}));
        if (!c.sql.isEmpty()) {
            EXPECT_EQ(r.handOff.sql, c.sql);
            EXPECT_EQ(r.handOff.sqlValues, c.values);
        }
        EXPECT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
        ASSERT_EQ(host.reports.size(), 1u);
        EXPECT_EQ(host.reports[0].sort, sort);
        EXPECT_EQ(tempRows(), c.rows);
    }
}

// The exit list carries the month's remaining vacation, empty without a row of that
// month; the fixed-term list the last end; the examinations their person and user.
TEST_P(EinAusLists, CopiedColumns)
{
    test::FakeHost host;
    test::ScriptedPrompts prompts;
    prompts.answerInput(QStringLiteral("03/2024"));
    fktPerEinAusListe(1, 1, QStringLiteral("P"));
    host.serve();
    // 303's March account row supplies the remaining vacation; 304 has no March row, so the value
    // is NULL rather than 0.
    EXPECT_DOUBLE_EQ(tempValue(303, "Num0").toDouble(), 4.5);
    EXPECT_TRUE(tempValue(304, "Num0").isNull());
    EXPECT_EQ(db::dateOf(tempValue(304, "aus")), d(2024, 3, 31));
    EXPECT_EQ(tempValue(304, "name").toString(), QStringLiteral("Cramer"));
    // The exit statement as handed: the account's year and month, then the month's days.
    ASSERT_EQ(host.kinds(), QStringLiteral("SR"));
    // The bind order is the account year and month, then the first and last day of the month, then
    // the branch.
    EXPECT_EQ(host.requests.back().handOff.sqlValues, (QVariantList{2024, 3, d(2024, 3, 1), d(2024, 3, 31), 1}));

    prompts.answerInput(QStringLiteral("03/2024"));
    fktPerEinAusListe(1, 3, QStringLiteral("N"));
    host.serve();
    // The list carries 305's latest end date, the extension to 31.03.2024, not the first end in
    // 2023.
    EXPECT_EQ(db::dateOf(tempValue(305, "BefristetBis")), d(2024, 3, 31));

    prompts.answerInput(QStringLiteral("03/2024"));
    fktPerEinAusListe(1, 5, QStringLiteral("N"));
    host.serve();
    EXPECT_EQ(db::dateOf(tempValue(303, "GiltBis")), d(2024, 3, 20));
    EXPECT_EQ(tempValue(303, "GUnt").toString(), QStringLiteral("20 (Lärm)"));
    // The user name comes from tblZyUser through the examination's USRIDX 5.
    EXPECT_EQ(tempValue(303, "Disponent").toString(), QStringLiteral("Weber"));
    EXPECT_EQ(db::dateOf(tempValue(303, "ein")), d(2020, 1, 1));
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// An empty month names what is missing and its period and requests nothing; the other
// ends are silent.
TEST_P(EinAusLists, MessagesAndSilentEnds)
{
    const struct {
        int kind;
        const char *message;
    } empty[] = {
        {0, "Keine Eintritte in 05/2024."},
        {1, "Keine Austritte in 05/2024."},
        {3, "Keine auslaufenden Befristungen in 05/2024."},
        {4, "Keine Mitarbeiter mit Gesundheitsuntersuchungen in 05/2024."},
        {5, "Keine Mitarbeiter mit Gesundheitsuntersuchungen in 05/2024."},
    };
    // May 2024 has no data of any kind, so each kind reports its empty message and sends no
    // request.
    for (const auto &c : empty) {
        SCOPED_TRACE(c.kind);
        test::FakeHost host;
        test::ScriptedPrompts prompts;
        prompts.answerInput(QStringLiteral("05/2024"));
        fktPerEinAusListe(1, c.kind, QStringLiteral("N"));
        host.serve();
        EXPECT_TRUE(host.requests.empty());
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Information);
        EXPECT_EQ(prompts.messages[0].title, Prompt::standardTitle());
    }

    test::FakeHost host;
    test::ScriptedPrompts prompts;
    // Three silent ends follow: a cancelled month, every branch with a non-numeric branch
    // argument, and the applicant kind. None of them may message or request.
    prompts.answerInput(std::nullopt); // cancelled
    fktPerEinAusListe(1, 0, QStringLiteral("N"));
    allg.setMandant(999999);
    fktPerEinAusListe(QStringLiteral("x"), 0, QStringLiteral("N")); // no branch: asks nothing
    personnel().personKind = quint8(PersonKind::Applicant);
    fktPerEinAusListe(1, 0, QStringLiteral("N"));
    host.serve();
    EXPECT_TRUE(host.requests.empty());
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(prompts.allAnswersUsed());

    personnel().personKind = quint8(PersonKind::Employee);
    // Kind 2 ends in the routine's error report; answering No declines mailing it.
    prompts.answer(MsgResult::No); // no mail of the error report
    fktPerEinAusListe(1, 2, QStringLiteral("N"));
    host.serve();
    EXPECT_TRUE(host.requests.empty());
    ASSERT_EQ(prompts.messages.size(), 1u);
    const QString report = prompts.messages[0].text;
    EXPECT_TRUE(report.contains(QStringLiteral("fktPerEinAusListe"))) << report.toStdString();
    // The report must name the routine and the position the error report records.
    EXPECT_TRUE(report.contains(QStringLiteral("Zeile: 19900"))) << report.toStdString();
}

// The master record's menu entries run the lists with the record's branch, each its
// kind and order.
TEST_P(EinAusLists, MenuEntries)
{
    const struct {
        const char *command;
        const char *title;
        const char *sort;
        QList<int> rows;
    } entries[] = {
        {"mnuDropMenuListen/12", "Gesundheitsuntersuchungen", "name", {301, 401}},
        {"mnuDropMenuListen/13", "Gesundheitsuntersuchungen", "name", {303}},
        {"mnuDropMenuListenEinAus/1", "Mitarbeiter-Austritte", "name", {303, 304, 402}},
        {"mnuDropMenuListenEinAus/2", "Mitarbeiter-Austritte", "persnr", {303, 304, 402}},
        {"mnuDropMenuListenEinAus/3", "Mitarbeiter-Eintritte", "name", {301, 302, 401}},
        {"mnuDropMenuListenEinAus/4", "Mitarbeiter-Eintritte", "persnr", {301, 302, 401}},
        {"mnuDropMenuListenEinAus/5", "Mitarbeiter-Befristungen", "name", {305}},
        {"mnuDropMenuListenEinAus/6", "Mitarbeiter-Befristungen", "persnr", {305}},
    };
    // With every branch chosen, each entry's row list shows which kinds cover every branch (the
    // examinations of /12, the exits and the entries) and which cover only the record's branch
    // (the fixed terms).
    allg.setMandant(999999);
    for (const auto &e : entries) {
        SCOPED_TRACE(e.command);
        const personal::CommandRow *row = personal::findCommand(QString::fromLatin1(e.command));
        ASSERT_TRUE(row && row->routine);
        EXPECT_FALSE(isWaiting(QStringLiteral("frmPersonal"), QString::fromLatin1(e.command)));
        test::FakeHost host;
        test::ScriptedPrompts prompts;
        prompts.answerInput(QStringLiteral("03/2024"));
        // Each routine receives no parent widget and the key of person 301 in branch 1.
        row->routine(nullptr, personal::PersonKey{QStringLiteral("301"), QStringLiteral("1")});
        host.serve();
        ASSERT_EQ(host.kinds(), QStringLiteral("SR"));
        EXPECT_EQ(host.requests[0].argument, QString::fromLatin1(e.sort));
        // The title is the third field of the hand-off, after month and year.
        EXPECT_EQ(host.requests[1].handOff.repContent.value(2).strParValue.toString(), QString::fromUtf8(e.title));
        EXPECT_EQ(tempRows(), e.rows);
    }
}

} // namespace

// Runs every list test once per engine, named through test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, EinAusLists, testing::ValuesIn(test::engines()), test::engineName);
