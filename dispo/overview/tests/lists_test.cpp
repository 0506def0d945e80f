/*
 * Tests the three printed overview lists (the monthly list, the key-date list and the disposition
 * list) once per database engine. Each test seeds staff and entries through the fixture and calls
 * a dispo list function. It then checks the rows written to a temporary table on the temp
 * connection, the report parameters set on allg, and what the fake host records once served: the
 * report request, its temp table and the rendered PDF text. Prompts are scripted so that both the
 * messages and the answers can be checked. Further tests check that a failing run keeps the
 * earlier rows, that statement counts do not grow with staff, and that each printout reads as
 * German.
 */
#include "overviewfixture.h"

#include "common/session.h"
#include "database/localcount.h"
#include "testsupport/fakehost.h"
#include "testsupport/statements.h"
#include "testsupport/pdftext.h"

#include <QSqlRecord>

#include <functional>

using namespace zy;

// Every list test starts from the overview fixture with a user group and a firm name set on allg.
// It reads its results back through the helpers below.
class Lists : public OverviewTest {
protected:
    void SetUp() override
    {
        OverviewTest::SetUp();
        // Group 5, serial 1 is the group the key-date test revokes right 701 for in tblGrpRechte,
        // so these values and that row must change together.
        allg.setUser_lngGrpID(5);
        allg.setUser_lngGrpSN(1);
        // The firm name set here comes back as the VBez report parameter of the monthly list.
        allg.fktPsySet(0, 1, QStringLiteral("Musterfirma GmbH"));
    }
    // The rows of a temporary table by personnel number, each as column -> value of the
    // columns that hold one.
    QMap<int, QVariantMap> temp(const char *table)
    {
        QMap<int, QVariantMap> out;
        // Passing false returns the named temp connection as it stands, without trying to open it,
        // so this reads whatever the last list left there.
        const QSqlDatabase t = QSqlDatabase::database(dispo::kTempConnection, false);
        db::Result r = db::exec(t, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        const QSqlRecord rec = r.record();
        // tblStdTemp keys its rows by persnr, and the other table read here (tblReTemp) by pn. A
        // row whose key has no value files under 0, and a later row with an equal key replaces the
        // earlier one.
        const QString key = QLatin1String(table) == QLatin1String("tblStdTemp") ? QStringLiteral("persnr") : QStringLiteral("pn");
        while (r.next()) {
            QVariantMap row;
            for (int i = 0; i < rec.count(); ++i) {
                const QVariant v = db::value(r, i);
                // Columns that vb::hasValue rejects are left out, so a test checks for an empty
                // column with contains() instead of comparing against a null.
                if (vb::hasValue(v))
                    row.insert(rec.fieldName(i), v);
            }
            out.insert(row.value(key).toInt(), row);
        }
        return out;
    }
    // Lists the report parameters the last list put on allg as 'field=value', in RepContent order;
    // a parameter without a value shows as 'field='.
    QStringList fields()
    {
        QStringList out;
        for (const RepParams &p : allg.RepContent())
            out << p.strParField.toString() + QLatin1Char('=') + (vb::hasValue(p.strParValue) ? vb::toString(p.strParValue) : QString());
        return out;
    }
    // Stores one unbilled tblStd week row with ID 0 that carries a day code in the single column
    // T<weekday>d_code. Weekdays count from Monday, as the calls below pass 3 for a Wednesday and
    // 2 for a Tuesday.
    void weekCode(int persnr, int fil, int year, int month, int week, int weekday, const char *code)
    {
        test::insertRow(conn, "tblStd",
                        {{QStringLiteral("persnr"), persnr}, {QStringLiteral("Fil"), fil}, {QStringLiteral("Jahr"), year},
                         {QStringLiteral("Monat"), month}, {QStringLiteral("kw"), week}, {QStringLiteral("ID"), 0},
                         {QStringLiteral("Abgerechnet"), 0},
                         {QStringLiteral("T%1d_code").arg(weekday), QString::fromLatin1(code)}});
    }
};

TEST_P(Lists, MonthlyListStrikesTheDaysOutsideEmploymentAndHandsItsRowsToTheHost)
{
    employee(5, 1, QStringLiteral("Müller"), QStringLiteral("Hans"), QDate(2020, 1, 1));
    employee(9, 2, QStringLiteral("Neu"), QStringLiteral("Nina"), QDate(2024, 2, 10), QDate(2024, 2, 20));
    employee(8, 1, QStringLiteral("Berg"), QStringLiteral("Ben"), QDate(2019, 1, 1), QDate(2024, 1, 31));
    // Everyone gets hourly rate 13.5, ttg 'L' and salary 2500, then Nina alone becomes 'G'. The
    // checks below expect gehalt only in her row and the 13.5 in Hans's supplement columns.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET TarBindung = 0, stdlohn = 13.5, ttg = 'L', gehalt = 2500"));
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET ttg = 'G' WHERE persnr = 9"));
    // The fake host is read only after serve(), which yields the recorded request, the report with
    // its temp table and the rendered PDF path.
    test::FakeHost host(QList<host::HostModule>{});
    test::ScriptedPrompts prompts;
    dispo::fktTUebersMonatsliste(QDate(2024, 2, 14));
    // A month with staff must raise no prompt; if one appears, its text is streamed into the
    // failure.
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();

    const QMap<int, QVariantMap> rows = temp("tblStdTemp");
    ASSERT_EQ(rows.keys(), (QList<int>{5, 9})); // every branch, the one who left in January not
    const QVariantMap &neu = rows[9];
    for (int day = 1; day <= 31; ++day) {
        const QString column = QStringLiteral("%1tag").arg(day, 2, 10, QLatin1Char('0'));
        // Nina works 10.02. to 20.02.2024, so days 1 to 9 and 21 to 29 carry '/', while 30 and 31
        // do not exist in the leap February and stay empty. Hans, employed all month, has no day
        // column at all.
        const bool struck = day < 10 || (day > 20 && day <= 29);
        EXPECT_EQ(neu.value(column).toString(), struck ? QStringLiteral("/") : QString()) << day;
        EXPECT_FALSE(rows[5].contains(column)) << day;
    }
    EXPECT_DOUBLE_EQ(rows[5].value(QStringLiteral("Zuschlagslohn")).toDouble(), 13.5);
    EXPECT_DOUBLE_EQ(rows[5].value(QStringLiteral("azs31")).toDouble(), 13.5);
    EXPECT_FALSE(rows[5].contains(QStringLiteral("gehalt")));
    EXPECT_TRUE(neu.contains(QStringLiteral("gehalt")));
    // Nina's leaving date 20.02. is carried over; Hans, who has no leaving date, has no aus value.
    EXPECT_EQ(db::dateOf(neu.value(QStringLiteral("aus"))), QDate(2024, 2, 20));
    EXPECT_FALSE(rows[5].contains(QStringLiteral("aus")));

    // The report receives the month and year of the key date, the firm name, and an address that
    // has no value here.
    EXPECT_EQ(fields(), (QStringList{QStringLiteral("Monat=2"), QStringLiteral("Jahr=2024"), QStringLiteral("VBez=Musterfirma GmbH"),
                                     QStringLiteral("VAnschrift=")}));
    EXPECT_EQ(allg.RepContentDim().toInt(), 3);
    EXPECT_TRUE(allg.SQL().toString().startsWith(QStringLiteral("SELECT persnr, Fil, name, vorname, ttg, ein, aus")));
    host.serve();
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].kind + host.requests[0].argument, QStringLiteral("RrepMonatsliste"));
    EXPECT_EQ(host.requests[0].handOff.repQuery, QStringLiteral("qryStunden_temporar"));
    EXPECT_EQ(host.requests[0].handOff.focusBack, QString::fromUtf8("Tagesübersicht"));
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].tempTable, QStringLiteral("tblStdTemp"));
    // An empty pdfPath means the host could not render, and the streamed text is then its
    // renderError.
    ASSERT_FALSE(host.requests[0].pdfPath.isEmpty()) << host.requests[0].renderError.toStdString();
    // Nina's first name in the extracted text shows that the temp rows reached the printout.
    EXPECT_TRUE(test::pdfText(host.requests[0].pdfPath).contains(QStringLiteral("Nina")));

    // A month without employees: the message, the rows stay; no date: nothing.
    dispo::fktTUebersMonatsliste(QDate(1990, 5, 1));
    // No employee had been hired by May 1990, so the list shows this message and writes nothing.
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Keine Personaldaten im Zeitraum vorhanden!")});
    dispo::fktTUebersMonatsliste(QStringLiteral("kein Datum"));
    // A key that is not a date adds no message: the count stays at the one from 1990.
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(temp("tblStdTemp").size(), 2);
}

// The monthly list captions the supplements beside the tariff as the master record does
// and the difference of a productive and an unproductive hour as such: no "Übertarif" for
// an employee without a supplement above the tariff.
TEST_P(Lists, MonthlyListCaptionsItsPayColumnsForWhatTheyAre)
{
    employee(5, 1, QStringLiteral("Müller"), QStringLiteral("Hans"), QDate(2020, 1, 1));
    // Hans gets a TarZulage of 0.5 next to hourly rate 13.5, and the printout is then searched for
    // the pay column captions.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET TarBindung = 0, stdlohn = 13.5, ttg = 'L', TarZulage = 0.5"));
    test::FakeHost host(QList<host::HostModule>{});
    test::ScriptedPrompts prompts;
    dispo::fktTUebersMonatsliste(QDate(2024, 2, 14));
    host.serve();
    ASSERT_EQ(host.requests.size(), 1u);
    // simplified() collapses line breaks and runs of spaces in the extracted text, so a caption
    // split across lines still matches.
    const QString text = test::pdfText(host.requests[0].pdfPath).simplified();
    EXPECT_FALSE(text.contains(QStringLiteral("Übertarif"))) << text.toStdString();
    for (const char *caption : {"Diff. prod./unprod.", "aussertar. Zul. prod.", "aussertar. Zul. unprod."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(caption))) << caption << "\n" << text.toStdString();
}

TEST_P(Lists, KeyDateListTellsWhoIsWhereWithTheDayCode)
{
    office();
    allg.setMandant(999999);
    weekCode(7, 1, 2024, 5, 20, 3, "U"); // Wednesday 15.05.2024
    weekCode(5, 1, 2024, 5, 20, 4, "K"); // another day
    test::FakeHost host(QList<host::HostModule>{});
    test::ScriptedPrompts prompts;
    // Without the tick, every current employee gets a row for 15.05.2024, whether or not an entry
    // runs that day.
    dispo::fktTUebersStichtagsliste(keyDate(), false);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    QMap<int, QVariantMap> rows = temp("tblReTemp");
    // Berg left in January and is missing. Müller has no entry running on 15.05. (A11 ended
    // 12.05., A14 starts 20.05.) and his K sits on another weekday, so his row says 'Kein Einsatz'
    // and has no KoNr. Zander's U is the Wednesday code.
    ASSERT_EQ(rows.keys(), (QList<int>{5, 6, 7}));
    EXPECT_EQ(rows[5].value(QStringLiteral("Zusatz")).toString(), QStringLiteral("Kein Einsatz"));
    EXPECT_FALSE(rows[5].contains(QStringLiteral("KoNr")));
    EXPECT_EQ(rows[7].value(QStringLiteral("Zusatz")).toString(), QStringLiteral("U"));
    // Adler's row describes A12, the 01.05.–31.05. Metallbau assignment that runs on the key date:
    // ID 12, customer number 700 in monat, tag A12 and its end date. Zusatz stays empty for her.
    const QVariantMap &adler = rows[6];
    EXPECT_EQ(adler.value(QStringLiteral("name_komplett")).toString(), QStringLiteral("Adler, Anna"));
    EXPECT_EQ(adler.value(QStringLiteral("ID")).toInt(), 12);
    EXPECT_EQ(adler.value(QStringLiteral("monat")).toInt(), 700);
    EXPECT_EQ(adler.value(QStringLiteral("KoNr")).toString(), QStringLiteral("A12"));
    EXPECT_EQ(adler.value(QStringLiteral("durch")).toString(), QStringLiteral("F1"));
    EXPECT_EQ(adler.value(QStringLiteral("arbbereich")).toString(), QStringLiteral("Metallbau"));
    EXPECT_EQ(db::dateOf(adler.value(QStringLiteral("AufEnde"))), QDate(2024, 5, 31));
    EXPECT_TRUE(adler.value(QStringLiteral("Zusatz")).toString().isEmpty());
    // The first report parameter is the key date formatted as dd.MM.yyyy.
    EXPECT_EQ(fields().first(), QStringLiteral("STag=15.05.2024"));
    host.serve();
    ASSERT_EQ(host.reports.size(), 1u);
    // The report sorts by name_komplett, the 'name, first name' column checked above.
    EXPECT_EQ(host.reports[0].name, QStringLiteral("WerIstWo"));
    EXPECT_EQ(host.reports[0].tempTable, QStringLiteral("tblReTemp"));
    EXPECT_EQ(host.reports[0].sort, QStringLiteral("name_komplett"));
    ASSERT_FALSE(host.requests[0].pdfPath.isEmpty()) << host.requests[0].renderError.toStdString();
    EXPECT_TRUE(test::pdfText(host.requests[0].pdfPath).contains(QStringLiteral("Kein Einsatz")));

    // Ticked: only who has an assignment on the key date.
    dispo::fktTUebersStichtagsliste(keyDate(), true);
    EXPECT_EQ(temp("tblReTemp").keys(), QList<int>{6});
    // Around the turn of the year: 31.12.2024 is a Tuesday of week 1.
    weekCode(5, 1, 2024, 12, 1, 2, "K");
    // Müller's K is stored under year 2024, month 12, week 1, weekday 2, and the list has to find
    // it from 31.12.2024 alone.
    dispo::fktTUebersStichtagsliste(QDate(2024, 12, 31), false);
    EXPECT_EQ(temp("tblReTemp").value(5).value(QStringLiteral("Zusatz")).toString(), QStringLiteral("K"));
    // Without right 701 only the refusal.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblGrpRechte (GrpID, GrpSN, MenID, Mandant, Recht) VALUES (5, 1, 701, 999999, 0)"));
    // The new rights row is expected to count only after the session cache is cleared.
    session().cache().clear();
    dispo::fktTUebersStichtagsliste(keyDate(), false);
    // texts() holds every message since prompts was created, so this also shows that the three
    // earlier calls raised none.
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Sie haben keine Zugangsberechtigung zu dieser Funktion.")});
}

TEST_P(Lists, DispositionListOfAWeekWithItsRates)
{
    office();
    // Entry 40 gives Zander (7) an assignment over all of March 2024 with his own rates and the
    // order's leist01, so it covers the week asked for below. Müller's KSt of 15 further down
    // likewise matches his entry A15.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.Auftrage (ID, FilA, persnr, Fil, \"start\", ende, nr, gruppe, leist01, "
                                  "MAStdLohn, MAleist03, MAleist05, MAleist31, MAleist01) VALUES "
                                  "(40, 1, 7, 1, ?, ?, 700, 0, 21.5, 15, 2, 8, 1, 8)"),
             {QDate(2024, 3, 1), QDate(2024, 3, 31)});
    test::FakeHost host(QList<host::HostModule>{});
    test::ScriptedPrompts prompts;
    // The list prompts for its week; '11/24' is read as week 11 of 2024, as the STag parameter
    // below confirms.
    prompts.answerInput(QStringLiteral("11/24"));
    dispo::fktTUebersDispoliste(0);
    // The scripted week was consumed by the list's prompt.
    EXPECT_TRUE(prompts.allAnswersUsed());
    const QMap<int, QVariantMap> rows = temp("tblReTemp");
    ASSERT_EQ(rows.keys(), (QList<int>{5, 6, 7}));
    const QVariantMap &m = rows[7];
    EXPECT_DOUBLE_EQ(m.value(QStringLiteral("az00")).toDouble(), 18.0);
    EXPECT_DOUBLE_EQ(m.value(QStringLiteral("az01")).toDouble(), 2.0);
    // az02 takes the order rate leist01 of 21.5 from the insert above.
    EXPECT_DOUBLE_EQ(m.value(QStringLiteral("az02")).toDouble(), 21.5);
    EXPECT_EQ(m.value(QStringLiteral("KSt")).toInt(), 40);
    EXPECT_EQ(m.value(QStringLiteral("Disponent")).toString(), QStringLiteral("Metallbau"));
    // Adler has no entry in March, so her row has no az02.
    EXPECT_FALSE(rows[6].contains(QStringLiteral("az02")));
    EXPECT_EQ(rows[5].value(QStringLiteral("KSt")).toInt(), 15); // the assignment without start
    // STag shows the chosen week as 'KW week / year'.
    EXPECT_EQ(fields().first(), QStringLiteral("STag=KW 11 / 2024"));
    host.serve();
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].name, QStringLiteral("repDispoliste"));
    ASSERT_FALSE(host.requests[0].pdfPath.isEmpty()) << host.requests[0].renderError.toStdString();

    // Cancelled: nothing; a branch without anybody: the message.
    prompts.answerInput(std::nullopt);
    dispo::fktTUebersDispoliste(0);
    prompts.answerInput(QStringLiteral("12.03.2024"));
    // Branch 77 has none of the fixture's employees, which produces the message.
    dispo::fktTUebersDispoliste(77);
    EXPECT_EQ(prompts.texts(), QStringList{QString::fromUtf8("Keine Mitarbeiter am Stichtag beschäftigt!")});
    // The cancelled run and the empty run leave week 11's three rows in place.
    EXPECT_EQ(temp("tblReTemp").size(), 3);
}


// A failure in the middle of the monthly list takes its rows back: the table keeps the
// rows of the list before.
TEST_P(Lists, AFailingMonthlyListLeavesTheEarlierRows)
{
    employee(5, 1, QStringLiteral("Müller"), QStringLiteral("Hans"), QDate(2020, 1, 1));
    // Nina works only 10.01. to 20.01., so February leaves her out and January strikes her day 31.
    employee(9, 1, QStringLiteral("Neu"), QStringLiteral("Nina"), QDate(2024, 1, 10), QDate(2024, 1, 20));
    employee(6, 1, QStringLiteral("Februar"), QStringLiteral("Fritz"), QDate(2024, 2, 1));
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET TarBindung = 0, stdlohn = 12"));
    test::ScriptedPrompts prompts;
    dispo::fktTUebersMonatsliste(QDate(2024, 2, 1)); // Müller and Fritz
    ASSERT_EQ(temp("tblStdTemp").keys(), (QList<int>{5, 6}));
    // January strikes the 31st of Nina's row, a column the table no longer has.
    db::exec(QSqlDatabase::database(dispo::kTempConnection, false), QStringLiteral("ALTER TABLE tblStdTemp DROP COLUMN \"31tag\""));
    prompts.answer(MsgResult::No); // no support mail
    // January would list Müller and Nina (Fritz starts 01.02.), and writing Nina's struck 31st
    // hits the dropped column and raises the error.
    dispo::fktTUebersMonatsliste(QDate(2024, 1, 15));
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("FEHLER in fktTUebersMonatsliste:\rZeile: 29166\r")))
        << prompts.texts().join(QLatin1Char('\n')).toStdString();
    // Keys 5 and 6, rather than January's 5 and 9, show that nothing of the failed run remained.
    EXPECT_EQ(temp("tblStdTemp").keys(), (QList<int>{5, 6}));
}


// Each list reads the main database in as many statements for nine employees as for
// three: the pay data of all of them and their rows come in set reads.
TEST_P(Lists, ListsReadAsManyStatementsForMoreEmployees)
{
    office();
    allg.setMandant(999999);
    // Hired staff start at number 100, clear of the fixture's 5 to 8.
    int next = 100;
    // Each call hires count more branch-1 employees, carrying next on from call to call.
    const auto hire = [&](int count) {
        for (int i = 0; i < count; ++i, ++next) {
            employee(next, 1, QStringLiteral("Person %1").arg(next), QStringLiteral("Eva"), QDate(2020, 1, 1));
        }
    };
    struct Case {
        const char *list;
        std::function<void(test::ScriptedPrompts &)> run;
    };
    const std::vector<Case> cases{
        {"monthly", [](test::ScriptedPrompts &) { dispo::fktTUebersMonatsliste(keyDate()); }},
        {"key date", [](test::ScriptedPrompts &) { dispo::fktTUebersStichtagsliste(keyDate(), false); }},
        {"disposition",
         [](test::ScriptedPrompts &p) {
             p.answerInput(QStringLiteral("20/24"));
             dispo::fktTUebersDispoliste(0);
         }},
    };
    test::FakeHost host(QList<host::HostModule>{});
    QStringList names;
    for (const Case &c : cases)
        names << QString::fromLatin1(c.list);
    // Each case index runs its list inside mainStatementsOf, which counts the statements sent to
    // the main database. The third callback hires six more, taking the three current fixture
    // employees to nine.
    test::expectStatementsIndependentOfSize(
        names,
        [&](int i) {
            // Each run gets fresh prompts, so the disposition case's scripted week is answered
            // within its own run.
            test::ScriptedPrompts prompts;
            return test::mainStatementsOf([&] { cases[static_cast<size_t>(i)].run(prompts); });
        },
        [&] { hire(6); });
    // Serving happens outside the counted lambdas, so nothing it reads enters the counts.
    host.serve();
}

// Each list as printed and read back: its German title, no raw name, the people in it.
TEST_P(Lists, EveryListPrintsReadableGerman)
{
    office();
    struct Case {
        const char *title;
        std::function<void(test::ScriptedPrompts &)> run;
    };
    const std::vector<Case> cases{
        {"Monatsliste", [](test::ScriptedPrompts &) { dispo::fktTUebersMonatsliste(keyDate()); }},
        {"Wer ist wo?", [](test::ScriptedPrompts &) { dispo::fktTUebersStichtagsliste(keyDate(), false); }},
        {"Dispositionsliste",
         [](test::ScriptedPrompts &p) {
             p.answerInput(QStringLiteral("20/24"));
             dispo::fktTUebersDispoliste(0);
         }},
        // The window asks for its branch's list unless the session stands for every branch.
        {"Dispositionsliste",
         [](test::ScriptedPrompts &p) {
             p.answerInput(QStringLiteral("20/24"));
             dispo::fktTUebersDispoliste(1);
         }},
    };
    test::FakeHost host(QList<host::HostModule>{});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // Requests accumulate across cases: the count before the run tells whether this case added
        // one, and back() is then that case's request.
        const size_t before = host.requests.size();
        test::ScriptedPrompts prompts;
        c.run(prompts);
        host.serve();
        ASSERT_GT(host.requests.size(), before);
        const auto &r = host.requests.back();
        ASSERT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
        EXPECT_EQ(r.uncaptioned, QStringList()) << "columns without a German caption";
        const QString text = test::pdfText(r.pdfPath);
        // printoutFaults returns the faults it finds in the text against the expected title. An
        // empty list passes; otherwise the first 3000 characters are printed.
        EXPECT_EQ(test::printoutFaults(text, QString::fromUtf8(c.title)), QStringList()) << text.left(3000).toStdString();
        // Müller and Zander are current branch-1 staff in every list, so both names must appear.
        EXPECT_TRUE(text.contains(QStringLiteral("Müller")) && text.contains(QStringLiteral("Zander")))
            << text.left(3000).toStdString();
    }
}

// Each test runs once for every engine that test::engines() yields, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Lists, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
