/*
 * Tests the board load fktDisLaden and the open path fktVBDispoOpen, once per database engine,
 * against a seeded office database. Each test first seeds employees and items through fixture() or
 * other helpers, then loads, then compares the board's rows and bars as text lines from dump() or
 * captions from board(). ScriptedPrompts captures every message box raised during the load and
 * supplies scripted answers. Together the tests cover the branch filter, the empty-period message,
 * error reports, reconnecting after the server ended the session, lock waits, batched against
 * per-employee statements, and German name order.
 */
#include "dispo/board/laden.h"
#include "dispofixture.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTest>

using namespace zy;
using dispo::Source;

// Fixture whose fixture() is not run automatically; each test that needs the standard data calls
// it before loading.
class Loader : public DispoTest {
protected:
    // Employees in and out of the board period (01.04. to 30.06.2024) and the items of
    // employee 42: every kind, with and without dates, customer, cost centre and shift.
    void fixture()
    {
        // Employees 50 and 51 leave before or enter after the period, so they never get a row; 77
        // is in branch 2, and 123456 has a null surname.
        employee(42, 1, QStringLiteral("Muster"), QStringLiteral("Max"), QDate(2020, 1, 1));
        employee(123456, 1, nullText(), QStringLiteral("Ohne"), QDate(2023, 1, 1));
        employee(77, 2, QStringLiteral("Zweig"), QStringLiteral("Zoe"), QDate(2020, 1, 1));
        employee(50, 1, QStringLiteral("Alt"), QStringLiteral("Ali"), QDate(2019, 1, 1), QDate(2024, 3, 31));
        employee(51, 1, QStringLiteral("Neu"), QStringLiteral("Nina"), QDate(2024, 7, 1));
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblDebit (nr, gruppe, bez, abteilung) VALUES (700, 0, 'Metallbau', 'Montage')"));
        db::exec(conn, QStringLiteral("INSERT INTO Zy.Kostenstellen (KSt, Beschreibung) VALUES (5, 'Lager')"));
        const QString auf = QStringLiteral("INSERT INTO Zy.Auftrage (ID, FilA, persnr, Fil, \"start\", ende, nr, gruppe, "
                                           "SchichtBeginn) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Item 11 has no end and item 12 has no start; the dump later draws them to 2051-01-01 and
        // from 1950-01-01.
        db::exec(conn, auf, {11, 1, 42, 1, QDate(2024, 5, 6), nullDate(), 700, 0, QStringLiteral("06:00")});
        db::exec(conn, auf, {12, 2, 42, 1, nullDate(), QDate(2024, 5, 10), 700, 0, nullText()});
        db::exec(conn, auf, {13, 2, 77, 2, QDate(2024, 5, 1), QDate(2024, 5, 2), 700, 0, nullText()});
        // Customer number and group are NULL here, which yields the caption "Kunde nicht
        // festgelegt".
        db::exec(conn,
                 QStringLiteral("INSERT INTO Zy.tblAufG (ID, FilA, persnr, Fil, \"start\", ende, nr, gruppe, SchichtBeginn) "
                                "VALUES (21, 1, 42, 1, ?, ?, NULL, NULL, NULL)"),
                 {QDate(2024, 5, 13), QDate(2024, 5, 17)});
        const QString iu = QStringLiteral("INSERT INTO Zy.tblIntUeberl (ID, FilA, persnr, Fil, \"start\", ende, KSt, "
                                          "SchichtBeginn) VALUES (?, 1, 42, 1, ?, ?, ?, ?)");
        // Item 31 has no cost centre, giving "Kostenstelle nicht festgelegt"; item 32 has cost
        // centre 5 and a shift start, giving "Lager ab:14:00".
        db::exec(conn, iu, {31, QDate(2024, 5, 20), QDate(2024, 5, 24), nullInt(), nullText()});
        db::exec(conn, iu, {32, QDate(2024, 5, 27), QDate(2024, 5, 31), 5, QStringLiteral("14:00")});
        const QDate d(2024, 5, 1);
        // Entries are offsets from 1 May: addDays(1) to addDays(2) is 02.05. to 03.05., drawn as a
        // bar from 2024-05-02 to 2024-05-04, one day past the last day.
        dnr = {
            entry(42, 1, d.addDays(1), d.addDays(2), QStringLiteral("D"), 1, QStringLiteral("eingeplant")),
            entry(42, 1, d.addDays(5), d.addDays(6), QStringLiteral("d"), 2),
            entry(42, 1, d.addDays(7), d.addDays(9), QStringLiteral("U"), 1, QStringLiteral("Urlaub")),
            entry(42, 1, d.addDays(12), d.addDays(13), QStringLiteral("K"), 1, QStringLiteral("krank")),
            entry(42, 1, d.addDays(14), d.addDays(14), QStringLiteral("?"), 1, QStringLiteral("offen")),
            entry(42, 1, d.addDays(15), d.addDays(15), QStringLiteral(""), 1),
            entry(42, 1, d.addDays(16), d.addDays(16), QStringLiteral("D"), nullInt(), QStringLiteral("ohne Besitzer")),
            entry(42, 1, d.addDays(19), QDate(), QStringLiteral("U"), 1, QStringLiteral("offenes Ende")),
        };
    }
    // Ids returned by entry(), in insertion order; the expected lines index them by position.
    QList<int> dnr;
};

TEST_P(Loader, RowsAndBarsOfEveryKind)
{
    fixture();
    test::ScriptedPrompts prompts;
    // A clean load of the standard data must raise no message at all; any text raised is printed
    // on failure.
    dispo::fktDisLaden();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();

    // Builds the row line and the bar line expected for dnr[i]; the cells show inclusive dates,
    // while the bar's end is one day later.
    auto e = [&](int i, const char *from, const char *to, const char *colour, int pattern, const char *remark,
                 const char *cells) {
        return QStringList{
            QStringLiteral("  row 62 %1/7 '%2' [%3] flag").arg(dnr[i]).arg(QString::fromUtf8(remark), QString::fromUtf8(cells)),
            QStringLiteral("    bar 63 %1/7 %2-%3 %4 s8 p0 a0 {%5@10,2,0}")
                .arg(dnr[i])
                .arg(QString::fromLatin1(from), QString::fromLatin1(to), QString::fromLatin1(colour), QString::fromUtf8(remark)),
        };
        Q_UNUSED(pattern);
    };
    // The null-surname employee sorts first because its caption begins with a blank; 42 is padded
    // to 00042, while 123456 keeps all six digits.
    QStringList expected{
        QStringLiteral("row 10 123456/1 ' (123456)' [] heading"),
        QStringLiteral("row 10 42/1 'Muster, Max (00042)' [] heading"),
        QStringLiteral("  bar 31 11/1 2024-05-06-2051-01-01 ff s1 p0 a0 {}"),
        QStringLiteral("  bar 31 12/2 1950-01-01-2024-05-11 ff s1 p0 a0 {}"),
        QStringLiteral("  bar 41 21/1 2024-05-13-2024-05-18 ff00ff s1 p0 a0 {}"),
        QStringLiteral("  bar 51 31/1 2024-05-20-2024-05-25 ffff s1 p0 a0 {}"),
        QStringLiteral("  bar 51 32/1 2024-05-27-2024-06-01 ffff s1 p0 a0 {}"),
        QStringLiteral("  bar 61 0/0 2024-05-02-2024-05-04 ffff s1 p3 a1 {}"),
        QStringLiteral("  bar 61 0/0 2024-05-06-2024-05-08 0 s1 p3 a1 {}"),
        QStringLiteral("  bar 61 0/0 2024-05-08-2024-05-11 ff00 s1 p6 a1 {}"),
        QStringLiteral("  bar 61 0/0 2024-05-13-2024-05-15 ff0000 s1 p6 a1 {}"),
        QStringLiteral("  bar 61 0/0 2024-05-15-2024-05-16 ffffff s1 p3 a1 {}"),
        QStringLiteral("  bar 61 0/0 2024-05-16-2024-05-17 0 s1 p3 a1 {}"),
        QStringLiteral("  bar 61 0/0 2024-05-20-2051-01-01 ff00 s1 p6 a1 {}"),
        QStringLiteral("  row 32 0/0 'Metallbau (Montage)' [06.05.2024|]"),
        QStringLiteral("    bar 33 11/1 2024-05-06-2051-01-01 ff s8 p0 a0 {Metallbau (Montage) ab:06:00@50,2,0;"
                       "Metallbau (Montage) ab:06:00@50,2,0}"),
        QStringLiteral("  row 32 0/0 'Metallbau (Montage)' [|10.05.2024]"),
        QStringLiteral("    bar 33 12/2 1950-01-01-2024-05-11 ff s8 p0 a0 {Metallbau (Montage)@50,2,0;Metallbau (Montage)@50,2,0}"),
        QStringLiteral("  row 42 0/0 'Kunde nicht festgelegt' [13.05.2024|17.05.2024]"),
        QStringLiteral("    bar 43 21/1 2024-05-13-2024-05-18 ff00ff s8 p0 a0 {Kunde nicht festgelegt@50,2,0;"
                       "Kunde nicht festgelegt@50,2,0}"),
        QStringLiteral("  row 52 0/0 'Kostenstelle nicht festgelegt' [20.05.2024|24.05.2024]"),
        QStringLiteral("    bar 53 31/1 2024-05-20-2024-05-25 ffff s8 p0 a0 {Kostenstelle nicht festgelegt@50,2,0;"
                       "Kostenstelle nicht festgelegt@50,2,0}"),
        QStringLiteral("  row 52 0/0 'Lager' [27.05.2024|31.05.2024]"),
        QStringLiteral("    bar 53 32/1 2024-05-27-2024-06-01 ffff s8 p0 a0 {Lager ab:14:00@50,2,0;Lager ab:14:00@50,2,0}"),
    };
    // Index 6, the entry with a null owner, is absent: it yields no bar and no row in the expected
    // dump.
    expected << e(0, "2024-05-02", "2024-05-04", "ffff", 3, "eingeplant", "02.05.2024|03.05.2024")
             << e(1, "2024-05-06", "2024-05-08", "0", 3, "", "06.05.2024|07.05.2024")
             << e(2, "2024-05-08", "2024-05-11", "ff00", 6, "Urlaub", "08.05.2024|10.05.2024")
             << e(3, "2024-05-13", "2024-05-15", "ff0000", 6, "krank", "13.05.2024|14.05.2024")
             << e(4, "2024-05-15", "2024-05-16", "ffffff", 3, "offen", "15.05.2024|15.05.2024")
             << e(5, "2024-05-16", "2024-05-17", "0", 3, "", "16.05.2024|16.05.2024")
             // No end: drawn to the upper board limit with an empty cell; the loading goes on.
             << e(7, "2024-05-20", "2051-01-01", "ff00", 6, "offenes Ende", "20.05.2024|");
    // The lines are joined into one string so that a mismatch shows the whole board in the failure
    // output.
    EXPECT_EQ(dump().join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

TEST_P(Loader, BranchDecidesWhichEmployees)
{
    fixture();
    // Each case sets a branch and lists the sorted captions expected; 999999 shows employees of
    // both branches 1 and 2.
    const struct {
        QVariant mandant;
        QStringList captions;
    } cases[] = {
        {1, {QStringLiteral(" (123456)"), QStringLiteral("Muster, Max (00042)")}},
        {2, {QStringLiteral("Zweig, Zoe (00077)")}},
        {999999, {QStringLiteral(" (123456)"), QStringLiteral("Muster, Max (00042)"), QStringLiteral("Zweig, Zoe (00077)")}},
    };
    // The same fixture is loaded repeatedly, so each load must replace the previous board rather
    // than add to it.
    for (const auto &c : cases) {
        allg.setMandant(c.mandant);
        dispo::fktDisLaden();
        QStringList captions;
        for (int r : board().topRows())
            captions << board().row(r).caption;
        // Sorted so the check concerns only which employees appear, not their order.
        captions.sort();
        EXPECT_EQ(captions, c.captions) << c.mandant.toString().toStdString();
    }
}

TEST_P(Loader, NoEmployeeInThePeriodSaysSoAndLeavesTheBoardEmpty)
{
    fixture();
    dispo::fktDisLaden();
    // A first load with rows ensures that the later empty result comes from clearing the board.
    ASSERT_GT(board().rowCount(), 0);
    // No seeded employee belongs to branch 3, so this load finds nobody in the period.
    allg.setMandant(3);
    test::ScriptedPrompts prompts;
    dispo::fktDisLaden();
    // Exactly one message box: the information text, carrying the product title.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Keine Personaldaten im Zeitraum vorhanden!"));
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(prompts.messages[0].title, QStringLiteral("Tesk.Zy® 5.50"));
    EXPECT_EQ(board().rowCount(), 0);
}

TEST_P(Loader, AFailureIsReportedWithTheStepAndKeepsWhatWasAdded)
{
    fixture();
    // Dropping a view that one of the item statements reads makes that statement fail partway
    // through the load.
    db::exec(conn, QStringLiteral("DROP VIEW Zy.qryIntUeberl"));
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::No); // the error routine's offer to mail
    dispo::fktDisLaden();
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The report must begin with the routine's name and a fixed line marker and must name the
    // failing object.
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("FEHLER in fktDisLaden:\rZeile: 29222\r")))
        << prompts.messages[0].text.toStdString();
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("Zy.qryIntUeberl")));
    EXPECT_EQ(board().rowCount(), 0); // the employees are added after all statements
}

// The server ended the session of the board's connection (as a restart of the server
// does): opening the board reads it on the connection opened again; it is never shown
// empty without a word.
TEST_P(Loader, TheBoardIsReadAfterTheServerEndedItsConnection)
{
    fixture();
    dispo::fktDisLaden();
    const QStringList loaded = dump();
    ASSERT_FALSE(loaded.isEmpty());
    // Only PostgreSQL ends the session; on SQLite the test still checks that opening again
    // reproduces the same board.
    if (GetParam() == db::Engine::PostgreSQL)
        test::endServerSession(conn, dispo::dispo().connection());
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::No); // the error routine's offer to mail
    // Opening the board reloads it; no message may appear, and the dump must equal the one taken
    // before the session ended.
    dispo.fktVBDispoOpen();
    EXPECT_EQ(prompts.texts(), QStringList());
    EXPECT_EQ(dump(), loaded);
}

// The board opened from the host's window while another workstation holds the persons
// locked: its load waits once and names the board's window, which is shown before it loads,
// not the window that was active when the board was asked for.
TEST_P(Loader, ALockMessageNamesTheBoard)
{
    if (GetParam() == db::Engine::SQLite)
        GTEST_SKIP() << "a lock of another workstation never holds up a read of a SQLite file";
    fixture();
    // Lives for the whole test, covering the wait inside the load below.
    const test::ShortLockWait shortWait;
    // The board starts from a newly opened connection that is already marked as made before it is
    // opened from the host window.
    dispo::dispo().close();
    dispo::dispo().connection();
    dispo::dispo().connectionMade = true;
    QWidget host;
    host.setWindowTitle(QStringLiteral("Tesk.Zy® 5.50"));
    host.show();
    // The host window is active when the board is asked for, so the expected text proves the
    // message names the board's own window instead.
    QApplication::setActiveWindow(&host);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    test::ScriptedPrompts prompts;
    {
        // The second connection holds an exclusive lock on the persons table until this block
        // ends, so the whole open runs while the lock is held.
        db::Transaction hold(other);
        db::exec(other, QStringLiteral("LOCK TABLE zy.tblPers IN ACCESS EXCLUSIVE MODE"));
        dispo.fktVBDispoOpen();
    }
    // Exactly one busy message, naming the board's window and the load routine.
    EXPECT_EQ(prompts.texts(), QStringList{test::busyElsewhere(QStringLiteral("Disposition (fktDisLaden)"))});
}

// The board of one statement per kind for all employees equals the board of the four
// statements per employee, on a demo office.
TEST_P(Loader, BatchedStatementsGiveTheBoardOfThePerEmployeeStatements)
{
    demoOffice(60);

    const quint64 before = db::statementCount();
    dispo::fktDisLaden();
    // One employee statement plus one statement per item kind, four in all, gives 1 + 4 = 5
    // statements for the whole board, whatever the number of employees.
    EXPECT_EQ(db::statementCount() - before, 5u);
    const QStringList batched = dump();
    // Enough lines, and one bar of every item kind, so the comparison below covers real data.
    ASSERT_GT(batched.size(), 200);
    for (const char *kind : {"bar 33 ", "bar 43 ", "bar 53 ", "bar 63 "})
        EXPECT_TRUE(batched.join(QLatin1Char('\n')).contains(QLatin1String(kind))) << kind;

    // The Part's way: the employees, then each employee's four statements.
    widgets::ZyGantt reference;
    // The reference board uses the same limits, so both boards draw open ends to the same dates.
    reference.setLimits(board().lowerLimit(), board().upperLimit());
    const QDate first(2024, 4, 1), last(2024, 6, 30);
    // Binds the last day to ein <= ? and the first day to aus >= ?; a null leaving date counts as
    // still employed.
    db::Result employees = db::exec(
        conn,
        QStringLiteral("SELECT persnr, Fil, name || ', ' || vorname AS name_komplett FROM Zy.tblPers "
                       "WHERE ein <= ? AND (aus >= ? OR aus IS NULL)"),
        {last, first});
    QList<std::tuple<int, int, QVariant>> people;
    while (employees.next())
        people.append({employees.value(0).toInt(), employees.value(1).toInt(), db::value(employees, 2)});
    // Releases the employee result before the item statements run on the same connection.
    employees.release();
    for (const auto &[persnr, fil, name] : people) {
        const int row = dispo::addEmployee(reference, persnr, fil, name);
        for (Source s : dispo::kSources) {
            // Per employee and kind: start at or before the upper limit and end at or after the
            // lower limit, with a null start or end counted as open.
            db::Result items = db::exec(conn,
                                        QStringLiteral("SELECT ") + dispo::itemSelect(s) + QStringLiteral(" FROM ")
                                            + dispo::itemFrom(s)
                                            + QStringLiteral(" WHERE x.persnr = ? AND x.Fil = ? AND (x.\"start\" <= ? OR "
                                                             "x.\"start\" IS NULL) AND (x.ende >= ? OR x.ende IS NULL) ORDER BY ")
                                            + dispo::itemOrder(s),
                                        {persnr, fil, reference.upperLimit(), reference.lowerLimit()});
            while (items.next())
                dispo::addItem(reference, row, dispo::readItem(s, items.query()));
        }
    }
    // Row order, captions and every bar must match line for line.
    EXPECT_EQ(batched, dump(reference));
}

// The employee rows come in German dictionary order of name and first name on either
// engine: umlauts as their vowel, ß as ss, accents and Ł as the base letter, case left out.
TEST_P(Loader, EmployeesInGermanNameOrder)
{
    // Listed in the expected dictionary order: Bohm before Brandt, Jager before Juric, Lukasz
    // after Juric, Strasse before Strasser, and "van Dyk" last because case is ignored.
    const char *const german[] = {"Böhm", "Brandt", "Jäger", "Jurić", "Łukasz",
                                  "Otto", "Özdemir", "Straße", "Strasser", "van Dyk"};
    // Inserted in shuffled order, so the result cannot come from insertion order; the personnel
    // number is 100 - i.
    for (int i : {9, 1, 5, 3, 7, 0, 2, 8, 4, 6})
        employee(100 - i, 1, QString::fromUtf8(german[i]), QStringLiteral("Eva"), QDate(2020, 1, 1));
    // Same surname as index 5, so the first name decides: Anton comes before Eva.
    employee(200, 1, QStringLiteral("Otto"), QStringLiteral("Anton"), QDate(2020, 1, 1));
    dispo::fktDisLaden();
    QStringList captions;
    for (int row : board().topRows())
        captions << board().row(row).caption;
    QStringList expected;
    // The expected list mirrors the array and inserts "Otto, Anton" just before "Otto, Eva" at i
    // == 5.
    for (int i = 0; i < 10; ++i) {
        if (i == 5)
            expected << QStringLiteral("Otto, Anton (00200)");
        expected << QStringLiteral("%1, Eva (%2)").arg(QString::fromUtf8(german[i])).arg(100 - i, 5, 10, QLatin1Char('0'));
    }
    EXPECT_EQ(captions, expected);
}

// Runs every Loader test once per engine from engines(); GetParam() returns that engine, and
// engineName labels each run.
INSTANTIATE_TEST_SUITE_P(Engines, Loader, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
