/*
 * Tests fktPerDruckenPersListe, which builds the employee, applicant and client lists. Depending
 * on the list kind, it asks for a period or a yes/no question, prepares a person state for a date
 * and hands one report request to the host. FakeHost captures the hand-off, and serve() lets the
 * request run. rowsOf then runs the handed statement with its values to see which personnel
 * numbers come out and in what order. The fixture fixes the day at 13 December 2024, in branch 1.
 */
#include "common/session.h"
#include "database/textcompare.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/perslisten.h"
#include "platform/clock.h"
#include "testsupport/dates.h"
#include "testsupport/fakehost.h"
#include "listfixture.h"

#include <QCoreApplication>
#include <QEvent>

using namespace zy;

namespace {

// Employees of two branches with the columns the kinds select on, applicants and a
// client. Employee 803 changed to tax class 6 on 15 March 2024 (its row still says 1);
// 805's pay group expired at the end of 2023.
class PersonnelLists : public ListTest {
protected:
    void SetUp() override
    {
        // An ASSERT inside openAt returns only from openAt, so the fatal failure is checked here
        // before rows are inserted.
        openAt(QDate(2024, 12, 13));
        ASSERT_FALSE(HasFatalFailure());
        // Two tariffs: one without an end and one that ended on 31 Dec 2023. The expired one keeps
        // 805 out of the export list, which gives 801 and 802 only.
        const qint64 valid = test::insertRow(conn, "tblTarife", {{"SN", 1}, {"TarName", "EG 1"}, {"TarGiltVon", d(2020, 1, 1)}},
                                             "TarID");
        const qint64 expired = test::insertRow(
            conn, "tblTarife", {{"SN", 1}, {"TarName", "EG alt"}, {"TarGiltVon", d(2020, 1, 1)}, {"TarGiltBis", d(2023, 12, 31)}},
            "TarID");
        person("tblPers", 801, 1, "Zander", d(2020, 1, 1), {},
               {{"stklasse", 1}, {"LStKarte", "2024"}, {"ttg", "A"}, {"PGS", "109"}, {"Gleitzone", 1}, {"Export", 1},
                {"BehGrad", 30}, {"TarID", valid}, {"TarSN", 1}});
        person("tblPers", 802, 1, "Meier", d(2020, 1, 1), d(2024, 2, 15),
               {{"stklasse", 6}, {"BehGrad", 60}, {"Export", 1}, {"TarID", valid}, {"TarSN", 1}});
        person("tblPers", 803, 1, "Albrecht", d(2020, 1, 1), {}, {{"stklasse", 1}, {"LStKarte", "2023"}});
        person("tblPers", 804, 2, "Berg", d(2020, 1, 1), {}, {{"ttg", "A"}, {"PGS", "110"}});
        person("tblPers", 805, 1, "Ohne", d(2020, 1, 1), {}, {{"TarID", expired}, {"TarSN", 1}, {"Export", 1}});
        // Entry in 2025: not active on the fixed day, yet listed when leavers are included.
        person("tblPers", 806, 1, "Neu", d(2025, 1, 1), {}, {});
        // Number 0 is dropped by the statement's persnr > 0, even though its export mark is set.
        person("tblPers", 0, 1, "Keine", d(2020, 1, 1), {}, {{"Export", 1}});
        // For 803 the history says class 1 from 2020 and class 6 from 15 March 2024. For the
        // year's first day this gives 1 in 2024 and 6 in 2025, so only the 2025 class-6 list shows
        // 803. 802's own row already says class 6.
        for (const auto &[from, klasse] : {std::pair{d(2020, 1, 1), 1}, std::pair{d(2024, 3, 15), 6}})
            test::insertRow(conn, "tblPHist", {{"SN", 1}, {"persnr", 803}, {"Fil", 1}, {"GDatum", from}, {"stklasse", klasse}},
                            "PHistID");
        person("tblBew", 901, 1, "Bewerber", d(2024, 1, 1), {}, {});
        person("tblBew", 902, 1, "Ehemalig", d(2023, 1, 1), d(2024, 1, 1), {});
        person("tblKlienten", 951, 1, "Klient", d(2024, 1, 1), d(2024, 1, 1), {});
    }
    void person(const char *table, int nr, int fil, const char *name, const QDate &ein, const QVariant &aus,
                QVariantMap more)
    {
        more.insert(QStringLiteral("persnr"), nr);
        more.insert(QStringLiteral("Fil"), fil);
        more.insert(QStringLiteral("name"), QString::fromUtf8(name));
        more.insert(QStringLiteral("vorname"), QStringLiteral("V"));
        more.insert(QStringLiteral("ein"), ein);
        // A missing exit date is stored as a NULL typed as a date rather than an untyped NULL.
        more.insert(QStringLiteral("aus"), aus.isValid() ? aus : QVariant(QMetaType::fromType<QDate>()));
        test::insertRow(conn, table, more);
    }
    // The numbers the handed statement gives, in its order.
    QList<int> rowsOf(const test::FakeHost::Request &r)
    {
        // Runs the handed SQL with its handed values on the test's connection and collects persnr
        // from each row in result order.
        db::Result result = db::exec(conn, r.handOff.sql, r.handOff.sqlValues);
        QList<int> out;
        while (result.next())
            out << db::value(result, QStringLiteral("persnr")).toInt();
        return out;
    }
};

TEST_P(PersonnelLists, KindsAsATable)
{
    const struct Case {
        const char *name;
        int personKind;
        int mandant;
        int order;
        int kind;
        const char *period;   // answer to the period prompt; nullptr: none asked
        const char *question; // the question asked, answered by `yes`
        bool yes;
        const char *title;
        QList<int> rows;
        bool prepared; // the state of the first day was prepared
    } cases[] = {
        {"employees, active today", 0, 1, 0, 0, nullptr, "Einschließlich ausgetretene Mitarbeiter?", false,
         "Personalliste", {801, 803}, true},
        {"employees with leavers", 0, 1, 0, 0, nullptr, "Einschließlich ausgetretene Mitarbeiter?", true, "Personalliste",
         {801, 802, 803, 806}, true},
        {"all branches", 0, 999999, 0, 0, nullptr, "Einschließlich ausgetretene Mitarbeiter?", false, "Personalliste",
         {801, 803, 804}, true},
        {"applicants without leavers", 1, 1, 0, 0, nullptr,
         "Einschließlich nicht aktive Bewerber (Austritt eingetragen)?", false, "Bewerberliste", {901}, false},
        {"applicants all", 1, 1, 0, 0, nullptr, "Einschließlich nicht aktive Bewerber (Austritt eingetragen)?", true,
         "Bewerberliste", {901, 902}, false},
        {"clients, no question", 2, 1, 0, 0, nullptr, nullptr, false, "Klientenliste", {951}, false},
        {"tax card check", 0, 1, 0, 1, "2024", nullptr, false, "Lohnsteuerkarten-Kontrollliste (ungültige Einträge) 2024",
         {803}, true},
        {"tax class 6 at the year's first day", 0, 1, 0, 2, "2024", nullptr, false,
         "Lohnsteuerkarten-Kontrollliste (Steuerklasse 6) 2024", {802}, true},
        {"tax class 6 from the history", 0, 1, 0, 2, "2025", nullptr, false,
         "Lohnsteuerkarten-Kontrollliste (Steuerklasse 6) 2025", {803}, true},
        {"mini jobs", 0, 1, 0, 3, "03/2024", nullptr, false, "Mini-Job-Liste 03/2024", {801}, true},
        {"mini jobs while applicants are shown", 1, 1, 0, 3, "03/2024", nullptr, false, "Mini-Job-Liste 03/2024", {801},
         false},
        {"PGS 109", 0, 1, 0, 4, "03/2024", nullptr, false, "Geringfügig Beschäftigte §8(1)Nr.1 SGB IV (PGS 109) 03/2024",
         {801}, true},
        {"sliding band", 0, 1, 0, 5, "03/2024", nullptr, false, "Liste der Gleitzonenfälle 03/2024", {801}, true},
        {"PGS 110 of branch 1", 0, 1, 0, 6, "03/2024", nullptr, false,
         "Kurzfristig Beschäftigte §8(1)Nr.2 SGB IV (PGS 110) 03/2024", {}, true},
        {"PGS 110 of all branches", 0, 999999, 0, 6, "03/2024", nullptr, false,
         "Kurzfristig Beschäftigte §8(1)Nr.2 SGB IV (PGS 110) 03/2024", {804}, true},
        {"export marks, active or not", 0, 1, 0, 7, nullptr, nullptr, false, "Exportliste", {801, 802}, true},
        {"month by number", 0, 1, 0, 8, "03/2024", nullptr, false, "Mitarbeiter im Zeitraum 03/2024", {801, 803}, true},
        {"month by name", 0, 1, 1, 8, "03/2024", nullptr, false, "Mitarbeiter im Zeitraum 03/2024", {803, 801}, true},
        {"disabled under 50", 0, 1, 0, 9, "03/2024", nullptr, false, "Behinderte Mitarbeiter im Zeitraum 03/2024", {801},
         true},
        {"severely disabled", 0, 1, 0, 10, "01/2024", nullptr, false,
         "Schwerbehinderte Mitarbeiter im Zeitraum 01/2024", {802}, true},
    };
    // Each case sets the person kind and the branch; 999999 selects all branches.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        personnel().personKind = quint8(c.personKind);
        allg.setMandant(c.mandant);
        // The prepared state is cleared so that the tblPStandTag count reflects only this case.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPStand"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPStandTag"));
        test::FakeHost host;
        test::ScriptedPrompts prompts;
        // The period answer is queued before the yes/no answer, matching the order in which the
        // prompts are asked.
        if (c.period)
            prompts.answerInput(QString::fromLatin1(c.period));
        if (c.question)
            prompts.answer(c.yes ? MsgResult::Yes : MsgResult::No);
        fktPerDruckenPersListe(c.order, c.kind);
        host.serve();
        EXPECT_TRUE(prompts.allAnswersUsed());
        if (c.question) {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].text, QString::fromUtf8(c.question));
            EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNo);
            EXPECT_EQ(prompts.messages[0].defaultButton, MsgResult::No);
        } else {
            EXPECT_TRUE(prompts.messages.empty());
        }
        // Exactly one request, a report ("R").
        ASSERT_EQ(host.kinds(), QStringLiteral("R"));
        const auto &r = host.requests[0];
        EXPECT_EQ(r.argument, QStringLiteral("Personalliste"));
        EXPECT_EQ(r.handOff.repQuery, QStringLiteral("qryASAPersonalliste"));
        EXPECT_EQ(r.handOff.focusBack, QStringLiteral("Personalmenü"));
        // Order 1 sorts by name_komplett, and any other order by persnr. This is why "month by
        // name" gives 803 (Albrecht) before 801 (Zander).
        EXPECT_EQ(r.handOff.repSort, c.order == 1 ? QStringLiteral("name_komplett") : QStringLiteral("persnr"));
        ASSERT_EQ(r.handOff.repContent.size(), 4);
        EXPECT_EQ(r.handOff.repContent[0].strParField.toString(), QStringLiteral("LTyp"));
        EXPECT_EQ(r.handOff.repContent[0].strParValue.toString(), QString::fromUtf8(c.title));
        // The fourth content entry has no field name.
        EXPECT_TRUE(r.handOff.repContent[3].strParField.isNull());
        EXPECT_EQ(rowsOf(r), c.rows);
        EXPECT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
        // Per the cases, the first day's state is prepared only when employees are the shown kind.
        // The mini-job list with applicants shown returns the same row without preparing it.
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPStandTag")).toInt(), c.prepared ? 1 : 0);
    }
    // The history was read at the list's date; the person row stays as it was.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT stklasse FROM Zy.tblPers WHERE persnr = 803")).toInt(), 1);
}

// The statement names the prepared date and carries no value of its own.
TEST_P(PersonnelLists, StatementAndValuesForTheHost)
{
    // Order 1, kind 3 (mini jobs) for March 2024.
    test::FakeHost host;
    test::ScriptedPrompts prompts;
    prompts.answerInput(QStringLiteral("03/2024"));
    fktPerDruckenPersListe(1, 3);
    host.serve();
    ASSERT_EQ(host.kinds(), QStringLiteral("R"));
    // Seven placeholders, in order: the prepared date, the ttg code, the month's last day for
    // entry, its first day for exit and the tariff window, and the branch. The name column is
    // spelled as the engine needs.
    EXPECT_EQ(host.requests[0].handOff.sql,
              QStringLiteral("SELECT * FROM Zy.qryPersonal3 WHERE (Stichtag = ?) AND (persnr > 0) AND (ttg = ?) "
                             "AND (ein <= ?) AND ((aus >= ?) OR (aus IS NULL)) AND (Fil = ?) "
                             "AND (((TarGiltVon <= ?) AND ((TarGiltBis >= ?) OR (TarGiltBis IS NULL))) "
                             "OR (TarGiltVon IS NULL)) ORDER BY %1, persnr, Fil;")
                  .arg(db::byName(GetParam(), QStringLiteral("name_komplett"))));
    EXPECT_EQ(host.requests[0].handOff.sqlValues,
              (QVariantList{d(2024, 3, 1), QStringLiteral("A"), d(2024, 3, 31), d(2024, 3, 1), 1, d(2024, 3, 1),
                            d(2024, 3, 1)}));
}

// A cancelled prompt leaves the hand-off as it was; an unknown kind is reported once.
TEST_P(PersonnelLists, CancelledPromptAndUnknownKind)
{
    // The period prompt is cancelled.
    test::FakeHost host;
    test::ScriptedPrompts prompts;
    prompts.answerInput(std::nullopt);
    session().repSort = QStringLiteral("vorher");
    fktPerDruckenPersListe(0, 1);
    host.serve();
    EXPECT_TRUE(host.requests.empty());
    // With the prompt cancelled, no request reaches the host and repSort keeps the value set
    // before.
    EXPECT_EQ(session().repSort, QStringLiteral("vorher"));

    // Kind 11 is not a known list, so an error report is shown; the queued No declines mailing it.
    prompts.answer(MsgResult::No); // no mail of the error report
    fktPerDruckenPersListe(0, 11);
    host.serve();
    EXPECT_TRUE(host.requests.empty());
    ASSERT_FALSE(prompts.messages.empty());
    const QString report = prompts.messages.back().text;
    // The report names the failing function and the position recorded for it.
    EXPECT_TRUE(report.contains(QStringLiteral("fktPerDruckenPersListe"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Zeile: 9300"))) << report.toStdString();
}

} // namespace

// The list tests also run once per engine.
INSTANTIATE_TEST_SUITE_P(Engines, PersonnelLists, testing::ValuesIn(test::engines()), test::engineName);
