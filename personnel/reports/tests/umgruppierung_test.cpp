/*
 * Exercises three personnel lists against each database engine: the pay-group regrouping list, the
 * monthly master-data change list and the permit expiry list. A last test checks that demo data
 * fills all three. Each fixture seeds employees, pay groups or change-log rows through
 * MasterDataLists, then runs a list function under a FakeHost and ScriptedPrompts that answer its
 * month prompt. The tests then compare the host's request (report name, handed SQL and values,
 * report parameters) and the rows written to the temp table tblPTemp. Where a list hands on a
 * procedure call, the tests also call that procedure directly and expect the same rows.
 */
#include "common/session.h"
#include "common/tempdb.h"
#include "demo/demo.h"
#include "database/procedures/registry.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/umgruppierung.h"
#include "platform/clock.h"
#include "testsupport/dates.h"
#include "testsupport/fakehost.h"
#include "testsupport/pdftext.h"
#include "listfixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSqlRecord>

using namespace zy;

namespace {

// Shared base for the list fixtures: a database opened on 13.12.2024 with one country row, plus
// helpers that insert employees and pay groups, read the temp table back as text and run a list
// with scripted answers.
class MasterDataLists : public ListTest {
protected:
    void SetUp() override
    {
        openAt(QDate(2024, 12, 13));
        // ASSERT only returns from the function it is in, so a fatal failure inside openAt would
        // not stop SetUp from inserting into a database that never opened.
        ASSERT_FALSE(HasFatalFailure());
        // Country 3 is the one the change and permit tests expect a staat_tx for; a change logged
        // with any other country number shows '-' there.
        test::insertRow(conn, "Staaten", {{"staat", 3}, {"staat_tx", QStringLiteral("Österreich")}});
    }
    // Inserts a tblPers row from the caller's extra columns, adding number, branch, a name built
    // as N<nr>, first name V, entry day and leaving day. The map is taken by value, so the
    // caller's map is not changed.
    void employee(int nr, int fil, const QDate &ein, const QVariant &aus, QVariantMap more)
    {
        more.insert(QStringLiteral("persnr"), nr);
        more.insert(QStringLiteral("Fil"), fil);
        more.insert(QStringLiteral("name"), QStringLiteral("N%1").arg(nr));
        more.insert(QStringLiteral("vorname"), QStringLiteral("V"));
        more.insert(QStringLiteral("ein"), ein);
        // An invalid aus means still employed and is stored as kNoDate rather than Null, so every
        // test row has a leaving day value.
        more.insert(QStringLiteral("aus"), aus.isValid() ? aus : kNoDate);
        test::insertRow(conn, "tblPers", more);
    }
    // Inserts a pay group with SN 1 and returns its generated TarID; next and months are written
    // only when given, so a group built without next has no successor.
    qint64 group(const char *name, const QVariant &gruppe, const QVariant &next = {}, const QVariant &months = {})
    {
        QVariantMap row{{"SN", 1}, {"TarName", QString::fromUtf8(name)}, {"TarGruppe", gruppe}};
        // The comma puts both inserts under the if: UmgrTarID and UmgrTarSN are set together or
        // not at all.
        if (next.isValid())
            row.insert(QStringLiteral("UmgrTarID"), next), row.insert(QStringLiteral("UmgrTarSN"), 1);
        if (months.isValid())
            row.insert(QStringLiteral("UmgrMonate"), months);
        // The returned TarID is what a predecessor passes as next and what employees are placed
        // into.
        return test::insertRow(conn, "tblTarife", row, "TarID");
    }
    // The temp table's rows with these columns, "|"-joined, by number; dates as ISO.
    QStringList tempRows(const QStringList &columns)
    {
        // Passing false fetches the named temp connection without opening it again.
        QSqlDatabase temp = QSqlDatabase::database(kTempConnection, false);
        // Ordering by persnr, then PZDataID, gives the fixed row order the expected lists are
        // written in.
        db::Result r = db::exec(temp, QStringLiteral("SELECT %1 FROM tblPTemp ORDER BY persnr, PZDataID")
                                          .arg(columns.join(QStringLiteral(", "))));
        QStringList out;
        while (r.next()) {
            QStringList row;
            for (int i = 0; i < columns.size(); ++i) {
                const QVariant v = db::value(r, i);
                const QDate date = v.isNull() ? QDate() : db::dateOf(v);
                // Null prints as '-'. A value becomes an ISO date only if it reads as a date and
                // its text is at least ten characters long, so short values such as persnr 801
                // print as they are, while a stored date prints as 2020-03-15.
                row << (v.isNull() ? QStringLiteral("-") : date.isValid() && v.toString().size() >= 10
                                                               ? date.toString(Qt::ISODate)
                                                               : v.toString());
            }
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }
    // A list run with the input prompts answered (nullopt: cancelled); the requests the
    // host saw.
    struct Run {
        std::vector<test::FakeHost::Request> requests;
        QStringList messages;
    };
    // Queues one input answer per entry (nullopt cancels that prompt), calls the list, lets the
    // host serve what it was asked, then returns the requests and every message text. The host and
    // prompts are created before list() runs so its requests and prompts are captured; an answer
    // left unused fails the test.
    template <typename F>
    Run run(const std::vector<std::optional<QString>> &inputs, F list)
    {
        test::FakeHost host;
        test::ScriptedPrompts prompts;
        for (const std::optional<QString> &input : inputs)
            prompts.answerInput(input);
        // The list runs first and queues its requests; serve then handles them, which fills
        // renderError and the hand-off data checked afterwards.
        list();
        host.serve();
        EXPECT_TRUE(prompts.allAnswersUsed());
        return Run{host.requests, prompts.texts()};
    }
};

// Pay groups: "EG 1" leads to "EG 2" after 12 months; "A" to "Fachkraft" (no group of
// its own) at once; "EG 2" nowhere.
class Regrouping : public MasterDataLists {
protected:
    // Builds the four pay groups and eight employees the regrouping cases read. A successor group
    // is created before its predecessor, because the predecessor's UmgrTarID must be an id already
    // returned.
    void SetUp() override
    {
        MasterDataLists::SetUp();
        // EG 2 is built without a successor, so employees in it get no regrouping day.
        const qint64 eg2 = group("EG 2", QStringLiteral("2"));
        const qint64 eg1 = group("EG 1", QStringLiteral("1"), eg2, 12);
        const qint64 fach = group("Fachkraft", kNoDate);
        const qint64 a = group("Helfer", QStringLiteral("A"), fach);
        // Person columns that put an employee into group g with SN 1.
        const auto in = [](qint64 g) { return QVariantMap{{"TarID", g}, {"TarSN", 1}}; };
        // 801 joined on 15.03.2020 in EG 1; twelve months on gives the expected regrouping day
        // 15.03.2021.
        employee(801, 1, d(2020, 3, 15), {}, in(eg1));
        employee(802, 1, d(2001, 6, 1), {}, in(eg1)); // counted from 1 January 2003
        employee(803, 1, d(2019, 1, 1), {}, in(eg2));
        employee(804, 2, d(2020, 1, 1), {}, in(eg1));
        // 805 left on 28.02.2024, before the month asked for, and is expected in no list.
        employee(805, 1, d(2010, 1, 1), d(2024, 2, 28), in(eg1));
        // The person row says EG 2; the entry valid in March says EG 1.
        employee(806, 1, d(2022, 5, 10), {}, in(eg2));
        // A history entry from 01.01.2024 puts 806 into EG 1 for March, so the expected day is the
        // entry day plus twelve months, 10.05.2023, although the person row says EG 2.
        test::insertRow(conn, "tblPHist",
                        {{"SN", 1}, {"persnr", 806}, {"Fil", 1}, {"GDatum", d(2024, 1, 1)}, {"TarID", eg1}, {"TarSN", 1}},
                        "PHistID");
        // Helfer leads to Fachkraft with no months given, so 807's expected day is the entry day
        // itself, 01.07.2023.
        employee(807, 1, d(2023, 7, 1), {}, in(a));
        // 808 has no pay group; it is still listed, with '-' for group and day.
        employee(808, 1, d(2024, 1, 1), {}, {});
    }
};

// Runs the regrouping list for March 2024 under three settings and checks the handed call, the
// report title and the temp rows, then asks the procedure once per listed employee.
TEST_P(Regrouping, EmployeesOfTheMonthWithAndWithoutAnAnswer)
{
    // Rows read persnr|Fil|name|entry|group name|group|regrouping day|result. 802 joined in 2001
    // but is counted from 01.01.2003, so twelve months give 01.01.2004. 803's group has no
    // successor, so it gets '-' and an empty result.
    const QStringList branch1{
        QStringLiteral("801|1|N801, V|2020-03-15|EG 1|1|2021-03-15|2"),
        QStringLiteral("802|1|N802, V|2001-06-01|EG 1|1|2004-01-01|2"),
        QStringLiteral("803|1|N803, V|2019-01-01|EG 2|2|-|"),
        QStringLiteral("806|1|N806, V|2022-05-10|EG 1|1|2023-05-10|2"),
        QStringLiteral("807|1|N807, V|2023-07-01|Helfer|A|2023-07-01|Fachkraft"),
        QStringLiteral("808|1|N808, V|2024-01-01|-|-|-|"),
    };
    QStringList all = branch1;
    // 804 of branch 2 goes after 803 because tempRows orders by persnr.
    all.insert(3, QStringLiteral("804|2|N804, V|2020-01-01|EG 1|1|2021-01-01|2"));
    // lastPersnr and lastFil are the first two handed values: 808 of branch 1 when one branch is
    // listed, but 804 of branch 2 when all branches are.
    const struct Case {
        const char *name;
        int mandant;
        int personKind;
        QStringList rows;
        int lastPersnr;
        int lastFil;
    } cases[] = {
        {"one branch", 1, 0, branch1, 808, 1},
        {"all branches, handed on as they are", 999999, 0, all, 804, 2},
        {"while applicants are shown", 1, 1, branch1, 808, 1},
    };
    const QStringList columns{QStringLiteral("persnr"), QStringLiteral("Fil"),  QStringLiteral("name_komplett"),
                              QStringLiteral("ein"),    QStringLiteral("bez"),  QStringLiteral("bez2"),
                              QStringLiteral("VDate"),  QStringLiteral("Ergebnis")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // 999999 lists all branches, 1 only branch 1.
        allg.setMandant(c.mandant);
        // The applicants case expects the same rows as the employee case, so this list does not
        // depend on personKind.
        personnel().personKind = quint8(c.personKind);
        // The answer 03/2024 makes datD1 the month's last day, 31.03.2024; datBeginn is 01.01.2003
        // in every case.
        const Run r = run({QStringLiteral("03/2024")}, [] { fktPerUmgruppierungsliste(); });
        EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(QLatin1Char(' ')).toStdString();
        ASSERT_EQ(r.requests.size(), 1u);
        const auto &req = r.requests[0];
        EXPECT_EQ(req.kind, QStringLiteral("R"));
        EXPECT_EQ(req.argument, QStringLiteral("repUmgruppierungsliste"));
        EXPECT_EQ(req.handOff.repQuery, QStringLiteral("tblPTemp"));
        EXPECT_EQ(req.handOff.focusBack, QStringLiteral("Personalmenü"));
        EXPECT_EQ(req.handOff.sql,
                  QStringLiteral("CALL Zy.prcTarUmgrupp (lngPNr=?, lngMandant=?, datD1=?, datBeginn=?);"));
        EXPECT_EQ(req.handOff.sqlValues, (QVariantList{c.lastPersnr, c.lastFil, d(2024, 3, 31), d(2003, 1, 1)}));
        // Four report parameters are handed; the first is LTyp, the title naming the month.
        ASSERT_EQ(req.handOff.repContent.size(), 4);
        EXPECT_EQ(req.handOff.repContent[0].strParField.toString(), QStringLiteral("LTyp"));
        EXPECT_EQ(req.handOff.repContent[0].strParValue.toString(), QStringLiteral("Umgruppierungsliste für 03/2024"));
        EXPECT_TRUE(req.renderError.isEmpty()) << req.renderError.toStdString();
        // What the list copied into tblPTemp for the report.
        const QStringList rows = tempRows(columns);
        EXPECT_EQ(rows, c.rows);

        // The answers of the whole list are those of the procedure asked per employee.
        for (const QString &row : rows) {
            const QStringList v = row.split(QLatin1Char('|'));
            const db::ProcResult one = db::Procedures::call(
                conn, QStringLiteral("Zy.prcTarUmgrupp"),
                {{QStringLiteral("lngPNr"), v[0].toInt()}, {QStringLiteral("lngMandant"), v[1].toInt()},
                 {QStringLiteral("datD1"), d(2024, 3, 31)}, {QStringLiteral("datBeginn"), d(2003, 1, 1)}});
            // An employee whose regrouping day is '-' must get no row from the procedure; any
            // other must get exactly the listed day and result.
            EXPECT_EQ(one.isEmpty(), v[6] == QLatin1String("-")) << row.toStdString();
            if (!one.isEmpty()) {
                EXPECT_EQ(db::dateOf(one.value(0, 0)).toString(Qt::ISODate), v[6]);
                EXPECT_EQ(one.value(0, 1).toString(), v[7]);
            }
        }
    }
}

// In January 1999 nobody was employed yet (the earliest entry is in 2001), so only the message
// appears and nothing is requested. A cancelled month prompt yields neither a request nor a
// message.
TEST_P(Regrouping, NobodyInTheMonthAndCancelledPrompt)
{
    const Run empty = run({QStringLiteral("01/1999")}, [] { fktPerUmgruppierungsliste(); });
    EXPECT_TRUE(empty.requests.empty());
    EXPECT_EQ(empty.messages, QStringList{QStringLiteral("Keine Mitarbeiter im Auswertungszeitraum vorhanden.")});

    const Run cancelled = run({std::nullopt}, [] { fktPerUmgruppierungsliste(); });
    EXPECT_TRUE(cancelled.requests.empty());
    EXPECT_TRUE(cancelled.messages.isEmpty());
}

// Logged changes of March 2024 in two branches, and one on each side of the month.
class Changes : public MasterDataLists {
protected:
    // Replaces the change log with five rows: two in March 2024 for 801 of branch 1, one on 31
    // March for 804 of branch 2, and two for 801 just outside March. Those last two test both
    // month bounds.
    void SetUp() override
    {
        MasterDataLists::SetUp();
        // Emptying the log first leaves only the rows below to be counted for the month.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPZData"));
        // 801's changes carry country 3, which has a name; 804's carry 99, which has none and
        // therefore shows '-' for staat_tx.
        for (const auto &[day, persnr, fil, field] :
             {std::tuple{d(2024, 3, 1), 801, 1, "ort"}, std::tuple{d(2024, 3, 31), 804, 2, "kk"},
              std::tuple{d(2024, 2, 29), 801, 1, "plz"}, std::tuple{d(2024, 4, 1), 801, 1, "tel"},
              std::tuple{d(2024, 3, 20), 801, 1, "IBAN"}})
            test::insertRow(conn, "tblPZData",
                            {{"VDate", day}, {"persnr", persnr}, {"Fil", fil}, {"name", QStringLiteral("N%1").arg(persnr)},
                             {"vorname", QStringLiteral("V")}, {"staat", persnr == 801 ? 3 : 99},
                             {"Feld", QString::fromLatin1(field)}, {"WertAlt", QStringLiteral("alt")},
                             {"WertNeu", QStringLiteral("neu")}, {"WhoChngUSRIDX", 7}},
                            "PZDataID");
    }
};

// Runs the change list for March 2024 for one branch and for all, and checks the handed SELECT,
// its values, the month and year parameters and the temp rows.
TEST_P(Changes, TheMonthsChangesCopiedByName)
{
    const QStringList columns{QStringLiteral("persnr"), QStringLiteral("Fil"),    QStringLiteral("VDate"),
                              QStringLiteral("name"),   QStringLiteral("staat"),  QStringLiteral("staat_tx"),
                              QStringLiteral("Feld"),   QStringLiteral("WertAlt"), QStringLiteral("WertNeu"),
                              QStringLiteral("WhoChngUSRIDX"), QStringLiteral("bez")};
    const QString ort = QStringLiteral("801|1|2024-03-01|N801|3|Österreich|ort|alt|neu|7|-");
    const QString iban = QStringLiteral("801|1|2024-03-20|N801|3|Österreich|IBAN|alt|neu|7|-");
    const QString kk = QStringLiteral("804|2|2024-03-31|N804|99|-|kk|alt|neu|7|-");
    // callerBranch is the argument passed to fktPerAenderungsliste. With mandant 1 the branch
    // value handed is 1 although 2 is passed, so the session's branch decides. With 999999 no
    // branch condition is added and only the two dates are handed.
    const struct Case {
        const char *name;
        int mandant;
        QVariant callerBranch;
        QStringList rows;
        QVariantList values;
    } cases[] = {
        {"the session's branch", 1, 2, {ort, iban}, {d(2024, 3, 1), d(2024, 3, 31), 1}},
        {"all branches", 999999, 1, {ort, iban, kk}, {d(2024, 3, 1), d(2024, 3, 31)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        allg.setMandant(c.mandant);
        const QVariant branch = c.callerBranch;
        const Run r = run({QStringLiteral("03/2024")}, [&] { fktPerAenderungsliste(branch); });
        EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(QLatin1Char(' ')).toStdString();
        ASSERT_EQ(r.requests.size(), 1u);
        const auto &req = r.requests[0];
        EXPECT_EQ(req.kind, QStringLiteral("R"));
        EXPECT_EQ(req.argument, QStringLiteral("repMAAenderungsliste"));
        EXPECT_EQ(req.handOff.repQuery, QStringLiteral("qryASAPersonalliste"));
        // Both bounds are inclusive (>= first day, <= last day), so changes on 1 and 31 March
        // count while 29 February and 1 April do not.
        EXPECT_EQ(req.handOff.sql,
                  QStringLiteral("SELECT z.*, s.staat_tx FROM Zy.tblPZData z LEFT JOIN Zy.Staaten s ON s.staat = z.staat "
                                 "WHERE (z.VDate >= ?) AND (z.VDate <= ?)%1 ORDER BY z.VDate, z.Fil, z.persnr, z.PZDataID;")
                      .arg(c.mandant == 1 ? QStringLiteral(" AND (z.Fil = ?)") : QString()));
        EXPECT_EQ(req.handOff.sqlValues, c.values);
        ASSERT_EQ(req.handOff.repContent.size(), 2);
        EXPECT_EQ(req.handOff.repContent[0].strParField.toString(), QStringLiteral("Monat"));
        EXPECT_EQ(req.handOff.repContent[0].strParValue.toInt(), 3);
        EXPECT_EQ(req.handOff.repContent[1].strParField.toString(), QStringLiteral("Jahr"));
        EXPECT_EQ(req.handOff.repContent[1].strParValue.toInt(), 2024);
        EXPECT_TRUE(req.renderError.isEmpty()) << req.renderError.toStdString();
        // tempRows orders by persnr, so 804's change comes last here although the handed SELECT
        // orders by day first.
        EXPECT_EQ(tempRows(columns), c.rows);
        // The handed statement selects what the temp table holds.
        db::Result q = db::exec(conn, req.handOff.sql, req.handOff.sqlValues);
        int count = 0;
        while (q.next())
            ++count;
        // Running the handed statement must return as many rows as the temp table holds.
        EXPECT_EQ(count, c.rows.size());
    }
}

// The printout names each changed field as the master record captions it (a field in a
// box with its button, a check box) and the user who changed it by name; a user without
// a row stays a number. The temp table keeps what the log holds.
TEST_P(Changes, PrintedUnderTheRecordsCaptionsAndTheUsersName)
{
    // User 7 gets a name row. The change added below is by user 12, who has none and is expected
    // to print as the number 12.
    test::insertRow(conn, "tblZyUser", {{"USRIDX", 7}, {"UsrName", QStringLiteral("Anna Müller")}});
    test::insertRow(conn, "tblPZData",
                    {{"VDate", d(2024, 3, 25)}, {"persnr", 801}, {"Fil", 1}, {"name", QStringLiteral("N801")},
                     {"vorname", QStringLiteral("V")}, {"Feld", QStringLiteral("Elternsch")}, {"WertAlt", QStringLiteral("0")},
                     {"WertNeu", QStringLiteral("1")}, {"WhoChngUSRIDX", 12}},
                    "PZDataID");
    // All branches, so both 801's and 804's changes are printed.
    allg.setMandant(999999);
    test::FakeHost host;
    test::ScriptedPrompts prompts;
    prompts.answerInput(QStringLiteral("03/2024"));
    fktPerAenderungsliste(1);
    host.serve();
    ASSERT_EQ(host.kinds(), QStringLiteral("R"));
    ASSERT_TRUE(host.requests[0].renderError.isEmpty()) << host.requests[0].renderError.toStdString();
    const QString text = test::pdfText(host.requests[0].pdfPath);
    EXPECT_TRUE(text.contains(QStringLiteral("Geändert von"))) << text.toStdString();
    // Only text lines with a 2024 day and a name starting N80 are data rows; headings are dropped
    // and spacing collapsed before comparing.
    QStringList rows;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String(".2024")) && line.contains(QLatin1String("N80")))
            rows << line.simplified();
    // The printout is ordered by day and shows captions instead of field names: ort prints as Ort,
    // kk as Krankenversicherung, Elternsch as Elternschaft. Each row carries the changing user's
    // name, or 12 where no user row exists.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("801 1 N801 V 01.03.2024 Ort alt neu Anna Müller"),
                                 QStringLiteral("801 1 N801 V 20.03.2024 IBAN alt neu Anna Müller"),
                                 QStringLiteral("801 1 N801 V 25.03.2024 Elternschaft 0 1 12"),
                                 QStringLiteral("804 2 N804 V 31.03.2024 Krankenversicherung alt neu Anna Müller")}))
        << text.toStdString();
    // The temp table keeps the logged field names and user numbers, not the captions or names.
    EXPECT_EQ(tempRows({QStringLiteral("Feld"), QStringLiteral("WhoChngUSRIDX")}),
              (QStringList{QStringLiteral("ort|7"), QStringLiteral("IBAN|7"), QStringLiteral("Elternsch|12"),
                           QStringLiteral("kk|7")}));
}

// Three ways the change list ends without a request. May 2024 has no change and gives a message.
// With applicants shown, and with the branch argument x under mandant 999999, it asks for no month
// and says nothing, as the empty answer lists show.
TEST_P(Changes, NothingInTheMonthApplicantsShownAndNoBranch)
{
    const Run empty = run({QStringLiteral("05/2024")}, [] { fktPerAenderungsliste(1); });
    EXPECT_TRUE(empty.requests.empty());
    EXPECT_EQ(empty.messages, QStringList{QStringLiteral("Keine Stammdatenänderungen in 05/2024.")});

    personnel().personKind = 1;
    const Run applicants = run({}, [] { fktPerAenderungsliste(1); });
    EXPECT_TRUE(applicants.requests.empty());
    EXPECT_TRUE(applicants.messages.isEmpty());

    personnel().personKind = 0;
    allg.setMandant(999999);
    const Run noBranch = run({}, [] { fktPerAenderungsliste(QStringLiteral("x")); });
    EXPECT_TRUE(noBranch.requests.empty());
    EXPECT_TRUE(noBranch.messages.isEmpty());
}

// A row that cannot be copied is reported and nothing is printed, rather than a list
// that looks whole and lacks it.
TEST_P(Changes, ACopyFailureIsReportedAndNothingRequested)
{
    {
        // Opening tblPTemp once in its own block makes sure the temp table exists before its
        // column is renamed; the handle goes out of scope at the closing brace.
        TempTable open = fktTempDBOpenTable(QStringLiteral("tblPTemp"));
    }
    // After the rename the temp table has no WertNeu column, so copying a change row fails.
    db::exec(QSqlDatabase::database(kTempConnection, false),
             QStringLiteral("ALTER TABLE tblPTemp RENAME COLUMN WertNeu TO WertNeuX"));
    test::FakeHost host;
    test::ScriptedPrompts prompts;
    prompts.answerInput(QStringLiteral("03/2024"));
    prompts.answer(MsgResult::No); // no mail of the error report
    fktPerAenderungsliste(1);
    host.serve();
    // Nothing is requested and exactly one message appears: the error report naming the routine
    // and the step it reached.
    EXPECT_TRUE(host.requests.empty());
    ASSERT_EQ(prompts.messages.size(), 1u);
    const QString report = prompts.messages[0].text;
    EXPECT_TRUE(report.contains(QStringLiteral("fktPerAenderungsliste"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Zeile: 9527"))) << report.toStdString();
}

// Today is 13.12.2024; 60 days on is 11.02.2025.
class Permits : public MasterDataLists {
protected:
    // Five employees of country 3 with permit entries stored as text. With today 13.12.2024 and 60
    // days of lead, a date is listed when it lies on or before 11.02.2025.
    void SetUp() override
    {
        MasterDataLists::SetUp();
        const auto permits = [](const char *auf, const char *arbeit, const char *pass) {
            QVariantMap m;
            m.insert(QStringLiteral("staat"), 3);
            // nullptr stores a Null string while an empty C string stores an empty one, so both
            // empty forms are present.
            m.insert(QStringLiteral("auferl"), auf ? QVariant(QString::fromLatin1(auf)) : QVariant(QMetaType::fromType<QString>()));
            m.insert(QStringLiteral("arbeitserl"), QString::fromLatin1(arbeit));
            m.insert(QStringLiteral("pass"), QString::fromLatin1(pass));
            return m;
        };
        // 801's permit 10.01.2025 is 28 days away and listed. 802's work permit 12.02.2025 is 61
        // days away and left out, while its passport 11.02.2025 is exactly 60 days away and
        // listed.
        employee(801, 1, d(2020, 1, 1), {}, permits("10.01.2025", "U", ""));
        employee(802, 1, d(2020, 1, 1), {}, permits("", "12.02.2025", "11.02.2025"));
        // 803's work permit 01.12.2024 has passed and is listed with -12 days; entries that are
        // not dates, such as U and u here, give no row.
        employee(803, 1, d(2020, 1, 1), {}, permits(nullptr, "01.12.2024", "u"));
        // 804 is in branch 2 and appears only when all branches are listed. 805 left on 30.11.2024
        // and is left out although its date is within the lead.
        employee(804, 2, d(2020, 1, 1), {}, permits("20.12.2024", "", ""));
        employee(805, 1, d(2020, 1, 1), d(2024, 11, 30), permits("15.12.2024", "", ""));
    }
};

// Runs the permit list for branch 1 and for all branches, checking the handed procedure call, the
// four report parameters and the procedure's rows.
TEST_P(Permits, DatesUpToTheLeadDaysNeverUnlimitedOrEmpty)
{
    const struct Case {
        const char *name;
        int mandant;
        QStringList rows; // persnr:Feld:GiltBis:Tage
    } cases[] = {
        {"one branch", 1, {"803:arbeitserl:2024-12-01:-12", "801:auferl:2025-01-10:28", "802:pass:2025-02-11:60"}},
        {"all branches", 999999,
         {"803:arbeitserl:2024-12-01:-12", "804:auferl:2024-12-20:7", "801:auferl:2025-01-10:28",
          "802:pass:2025-02-11:60"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        allg.setMandant(c.mandant);
        // The company name and address settings feed the VBez and VAnschrift parameters.
        allg.fktPsySet(0, 1, QStringLiteral("Musterfirma GmbH"));
        allg.setPsyVAnschrift(QStringLiteral("Musterfirma · Hafenstr. 1 · 24103 Kiel"));
        // A query name set before the call must be handed on unchanged, which the repQuery check
        // below asserts.
        session().repQuery = QStringLiteral("vorher");
        const Run r = run({}, [] { fktPerErlaubnisListe(); });
        EXPECT_TRUE(r.messages.isEmpty());
        ASSERT_EQ(r.requests.size(), 1u);
        const auto &req = r.requests[0];
        EXPECT_EQ(req.kind, QStringLiteral("R"));
        EXPECT_EQ(req.argument, QStringLiteral("Mitarbeiter_Erlaubnisse"));
        EXPECT_EQ(req.handOff.repQuery, QStringLiteral("vorher"));
        EXPECT_EQ(req.handOff.focusBack, QStringLiteral("Personalmenü"));
        EXPECT_EQ(req.handOff.sql, QStringLiteral("CALL Zy.prcMAErlaubnisse (datStichtag=?, lngVorlauf=?, lngMandant=?);"));
        // Today's date, the 60-day lead and the mandant as set.
        EXPECT_EQ(req.handOff.sqlValues, (QVariantList{d(2024, 12, 13), 60, c.mandant}));
        const QList<RepParams> expected{{QStringLiteral("VBez"), QStringLiteral("Musterfirma GmbH")},
                                        {QStringLiteral("VAnschrift"), QStringLiteral("Musterfirma · Hafenstr. 1 · 24103 Kiel")},
                                        {QStringLiteral("Frist"), 60},
                                        {QStringLiteral("Stichtag"), QStringLiteral("13.12.2024")}};
        ASSERT_EQ(req.handOff.repContent.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(req.handOff.repContent[i].strParField.toString(), expected[i].strParField.toString());
            EXPECT_EQ(req.handOff.repContent[i].strParValue.toString(), expected[i].strParValue.toString());
        }
        EXPECT_TRUE(req.renderError.isEmpty()) << req.renderError.toStdString();

        const db::ProcResult rows = db::Procedures::call(
            conn, QStringLiteral("Zy.prcMAErlaubnisse"),
            {{QStringLiteral("datStichtag"), d(2024, 12, 13)}, {QStringLiteral("lngVorlauf"), 60},
             {QStringLiteral("lngMandant"), c.mandant}});
        QStringList got;
        for (int i = 0; i < rows.rows.size(); ++i) {
            got << QStringLiteral("%1:%2:%3:%4")
                       .arg(rows.value(i, QStringLiteral("persnr")).toInt())
                       .arg(rows.value(i, QStringLiteral("Feld")).toString(),
                            db::dateOf(rows.value(i, QStringLiteral("GiltBis"))).toString(Qt::ISODate))
                       .arg(rows.value(i, QStringLiteral("Tage")).toInt());
            EXPECT_EQ(rows.value(i, QStringLiteral("staat_tx")).toString(), QStringLiteral("Österreich"));
        }
        // Rows come in order of GiltBis, earliest first, whichever field expires.
        EXPECT_EQ(got, c.rows);
    }
}

TEST_P(Permits, OnlyWhileEmployeesAreShown)
{
    // With personKind 2 the list requests nothing and asks no input, since run queues no answer
    // for it to use.
    personnel().personKind = 2;
    const Run r = run({}, [] { fktPerErlaubnisListe(); });
    EXPECT_TRUE(r.requests.empty());
}

// The demo office gives each list something to show around its day.
class DemoLists : public test::DbTest {
protected:
    // Clears the fixed clock before the base teardown, so no later test inherits the fixed time.
    void TearDown() override
    {
        Clock::set(std::nullopt);
        DbTest::TearDown();
    }
};

// Fills a demo office as of 13.12.2024 09:00. Then it checks that the permit procedure, the
// regrouping procedure for December and the change log each yield something, while no change lies
// after today.
TEST_P(DemoLists, TheDemoOfficeFillsTheThreeLists)
{
    const QDate today(2024, 12, 13);
    Clock::set(QDateTime(today, QTime(9, 0)));
    demo::DemoOptions o;
    o.employees = 60;
    o.applicants = 5;
    o.clients = 2;
    // 60 employees, 5 applicants and 2 clients are generated relative to the fixed clock.
    demo::fill(conn, o);

    const db::ProcResult permits = db::Procedures::call(
        conn, QStringLiteral("Zy.prcMAErlaubnisse"),
        {{QStringLiteral("datStichtag"), today}, {QStringLiteral("lngVorlauf"), 60}, {QStringLiteral("lngMandant"), 999999}});
    EXPECT_FALSE(permits.isEmpty());
    const db::ProcResult regrouping = db::Procedures::call(
        conn, QStringLiteral("Zy.prcTarUmgruppAlle"),
        {{QStringLiteral("datD1"), d(2024, 12, 1)}, {QStringLiteral("datD2"), d(2024, 12, 31)},
         {QStringLiteral("lngMandant"), 999999}, {QStringLiteral("datBeginn"), d(2003, 1, 1)}});
    EXPECT_FALSE(regrouping.isEmpty());
    EXPECT_GT(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPZData WHERE VDate >= ? AND VDate <= ?"),
                         {d(2024, 12, 1), today})
                  .toInt(),
              0);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPZData WHERE VDate > ?"), {today}).toInt(), 0)
        << "nothing of the generation day itself";
}

} // namespace

// Each fixture runs once per configured database engine, with the engine's name in the test names.
INSTANTIATE_TEST_SUITE_P(Engines, DemoLists, testing::ValuesIn(test::engines()), test::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, Regrouping, testing::ValuesIn(test::engines()), test::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, Changes, testing::ValuesIn(test::engines()), test::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, Permits, testing::ValuesIn(test::engines()), test::engineName);
