/*
 * Tests for creating, changing and deleting dispatch entries (rows of Zy.tblDispo) on the board,
 * run once for each database engine. Before each test the Entries fixture adds employee 42 in
 * branch 1 and employee 43 in branch 2, sets the session's group and level, and loads the board.
 * Each test calls dispo::fktDisNeu, fktDisChange or fktDisDelete, then compares three things: the
 * rows read back by stored(), the board's rows and bars found through employeeRow(), and the
 * prompt texts captured by test::ScriptedPrompts. Tests that act for another workstation open a
 * second connection named "other" and write through it.
 */
#include "dispofixture.h"

using namespace zy;

class Entries : public DispoTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first so that conn and the fixture helpers exist before employee()
        // writes through them.
        DispoTest::SetUp();
        employee(42, 1, QStringLiteral("Muster"), QStringLiteral("Max"), QDate(2020, 1, 1));
        employee(43, 2, QStringLiteral("Zweig"), QStringLiteral("Zoe"), QDate(2020, 1, 1));
        // Group 5 and serial 1 are the same GrpID and GrpSN that grant111 inserts, so rights
        // granted there apply to this session.
        allg.setUser_lngGrpID(5);
        allg.setUser_lngGrpSN(1);
        allg.setUser_lngLevel(10);
        // The board is loaded after both employees exist, so employeeRow(42) finds a row without
        // each test reloading.
        dispo::fktDisLaden();
    }
    // One stored entry as the tests compare it; bemerkung stays a QVariant so that a NULL remark
    // can be told apart from an empty text.
    struct Stored {
        int dnr = 0;
        QDate start, ende;
        QString status;
        QVariant bemerkung;
        int usridx = 0;
        int sn = 0;
    };
    std::vector<Stored> stored()
    {
        std::vector<Stored> out;
        db::Result r = db::exec(conn, QStringLiteral("SELECT DNr, \"start\", ende, status, Bemerkung, USRIDX, SN, nr, "
                                                     "gruppe, stdsatz FROM Zy.tblDispo ORDER BY DNr"));
        while (r.next()) {
            // Every row read is also expected to have nr, gruppe and stdsatz adding up to 0; a
            // NULL reads as 0 here.
            EXPECT_EQ(r.value(7).toInt() + r.value(8).toInt() + r.value(9).toDouble(), 0.0);
            // Columns 1, 2 and 4 go through db::value, and the remark keeps the null state that
            // the tests check with isNull().
            out.push_back({r.value(0).toInt(), db::value(r, 1).toDate(), db::value(r, 2).toDate(), r.value(3).toString(),
                           db::value(r, 4), r.value(5).toInt(), r.value(6).toInt()});
        }
        return out;
    }
    int employeeRow(int persnr)
    {
        // Only top rows are searched, and their key holds the personnel number; -1 means the
        // employee is not on the board, which callers catch with ASSERT_GE.
        for (int r : board().topRows())
            if (board().row(r).key == persnr)
                return r;
        return -1;
    }
    void grant111(int branch, bool granted)
    {
        // Mandant takes the branch and Recht is 1 or 0, so one call either grants or denies menu
        // right 111 for that branch.
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblGrpRechte (GrpID, GrpSN, MenID, Mandant, Recht) VALUES (5, 1, 111, ?, ?)"),
                 {branch, granted ? 1 : 0});
    }
};

TEST_P(Entries, NewEntryDefaultsAndDrawing)
{
    // Today is Wednesday 15.05.2024.
    const QVariant none;
    // start and ende are QVariants so that a case can pass a date, a text as a date field would
    // hold it, or nothing at all.
    const struct {
        const char *name;
        QVariant start, ende;
        QDate first, last;
    } cases[] = {
        {"Thursday without end ends the next day", QDate(2024, 5, 16), none, QDate(2024, 5, 16), QDate(2024, 5, 17)},
        {"Friday without end ends a week later", QDate(2024, 5, 17), none, QDate(2024, 5, 17), QDate(2024, 5, 24)},
        {"Saturday without end ends six days later", QDate(2024, 5, 18), none, QDate(2024, 5, 18), QDate(2024, 5, 24)},
        {"no start begins today", none, none, QDate(2024, 5, 15), QDate(2024, 5, 17)},
        {"a start as the window's text", QStringLiteral("20.05.2024"), QStringLiteral(""), QDate(2024, 5, 20), QDate(2024, 5, 24)},
        {"reversed days are swapped", QDate(2024, 6, 10), QDate(2024, 6, 3), QDate(2024, 6, 3), QDate(2024, 6, 10)},
        {"texts as every date field reads them", QStringLiteral("20.5.24"), QStringLiteral("240524"), QDate(2024, 5, 20),
         QDate(2024, 5, 24)},
        {"an empty picker's date is no start", QDate(), QDate(2024, 5, 31), QDate(2024, 5, 15), QDate(2024, 5, 31)},
    };
    // The table is emptied for each case, so stored() returns exactly the row this case wrote.
    for (const auto &c : cases) {
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblDispo"));
        // Status and remark are empty; the expected result is status "?", a NULL remark, user
        // index 1 and serial kSN.
        dispo::fktDisNeu(42, 1, c.start, c.ende, QString(), QString());
        const auto rows = stored();
        ASSERT_EQ(rows.size(), 1u) << c.name;
        EXPECT_EQ(rows[0].start, c.first) << c.name;
        EXPECT_EQ(rows[0].ende, c.last) << c.name;
        EXPECT_EQ(rows[0].status, QStringLiteral("?")) << c.name;
        EXPECT_TRUE(rows[0].bemerkung.isNull()) << c.name;
        EXPECT_EQ(rows[0].usridx, 1) << c.name;
        EXPECT_EQ(rows[0].sn, kSN) << c.name;
    }
}

TEST_P(Entries, NewEntryIsStoredAsTypedAndDrawnUnderItsEmployee)
{
    // The remark holds quotes and SQL text, and it must come back character for character in the
    // table and as the row's caption.
    const QString remark = QStringLiteral("O'Brien'); DELETE FROM Zy.tblDispo; --");
    // Personnel number and serial are passed as text, and they must find employee 42.1 just as
    // numbers would.
    dispo::fktDisNeu(QStringLiteral("42"), QStringLiteral("1"), QDate(2024, 5, 20), QDate(2024, 5, 22),
                     QStringLiteral("U"), remark);
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].bemerkung.toString(), remark);
    EXPECT_EQ(rows[0].status, QStringLiteral("U"));

    const int emp = employeeRow(42);
    ASSERT_GE(emp, 0);
    ASSERT_EQ(board().childRows(emp).size(), 1);
    const int detail = board().childRows(emp).first();
    const auto &row = board().row(detail);
    EXPECT_EQ(row.kind, dispo::Kind::Entry + dispo::Kind::DetailRow);
    EXPECT_EQ(row.key, rows[0].dnr);
    EXPECT_EQ(row.key2.toInt(), kSN);
    EXPECT_EQ(row.caption, remark);
    EXPECT_FALSE(row.flag); // drawn new: the flag comes with the next load
    // The cells show the first and last day as dd.MM.yyyy.
    EXPECT_EQ(row.cells, (QStringList{QStringLiteral("20.05.2024"), QStringLiteral("22.05.2024")}));
    ASSERT_EQ(board().bars(emp).size(), 1);
    // The employee's summary bar carries the entry with key 0 and green for status U. It stops on
    // the day after the last day, so an end of 22.05 gives a stop of 23.05.
    const auto &summary = board().bars(emp).first();
    EXPECT_EQ(summary.key, 0);
    EXPECT_EQ(summary.colour, quint32(dispo::Colour::Green));
    EXPECT_EQ(summary.pattern, 3);
    EXPECT_EQ(summary.argument, 1);
    EXPECT_EQ(summary.stop, QDate(2024, 5, 23));
    ASSERT_EQ(board().bars(detail).size(), 1);
    // The detail row's own bar is keyed by the entry's DNr and carries no texts.
    EXPECT_EQ(board().bars(detail).first().key, rows[0].dnr);
    EXPECT_TRUE(board().bars(detail).first().texts.isEmpty());

    // Not a number, or an employee not on the board: nothing stored, or nothing drawn.
    dispo::fktDisNeu(QStringLiteral("x"), 1, QVariant(), QVariant(), QString(), QString());
    EXPECT_EQ(stored().size(), 1u);
    // Employee 99 is added after the last load, so its entry is stored but no row is drawn for it.
    employee(99, 1, QStringLiteral("Neu"), QStringLiteral("Nina"), QDate(2024, 5, 1));
    dispo::fktDisNeu(99, 1, QVariant(), QVariant(), QStringLiteral("K"), QString());
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_EQ(board().rowCount(), 2); // employee 42 and its entry; 43 works in branch 2
}

// An entry is stored only for an employee still there, found in the transaction that writes
// it: one deleted at another workstation after the board showed it gets none, and is named.
TEST_P(Entries, NoNewEntryForAnEmployeeDeletedElsewhere)
{
    dispo::fktDisLaden();
    ASSERT_GE(employeeRow(42), 0);
    // This second connection stands for the other workstation; the delete below is made through it
    // after the board already shows employee 42.
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    db::exec(other, QStringLiteral("DELETE FROM Zy.tblPers WHERE persnr = 42"));
    test::ScriptedPrompts prompts;
    dispo::fktDisNeu(42, 1, QDate(2024, 5, 20), QDate(2024, 5, 22), QStringLiteral("U"), QString());
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Der Mitarbeiter 42.1 wurde inzwischen an einem anderen Arbeitsplatz "
                                                          "gelöscht. Es wurde kein Dispo-Vorgang angelegt.")});
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(board().childRows(employeeRow(42)).isEmpty());
}

TEST_P(Entries, AnotherUsersEntryNeedsRight111ForTheEntrysBranch)
{
    // Bernd's entries of employee 43 in branch 2; the session works in branch 1.
    const int own = entry(43, 2, QDate(2024, 5, 6), QDate(2024, 5, 7), QStringLiteral("D"), 1);
    const int other = entry(43, 2, QDate(2024, 5, 6), QDate(2024, 5, 7), QStringLiteral("D"), 2, QStringLiteral("alt"));
    // A denying row for branch 0 stays in place through every case; each round deletes only the
    // branch 2 rows.
    grant111(0, false);
    const struct {
        const char *name;
        int dnr;
        std::optional<bool> rightForBranch2;
        bool changed;
    } cases[] = {
        {"own entry: no check", own, std::nullopt, true},
        {"other's entry, right for branch 2", other, true, true},
        {"other's entry, denied", other, false, false},
    };
    for (const auto &c : cases) {
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblGrpRechte WHERE Mandant = 2"));
        if (c.rightForBranch2)
            grant111(2, *c.rightForBranch2);
        session().connectionsOpened(); // rights are read once per connection
        // Every entry is reset to 6.–7.05, status D and remark "alt", so an earlier case's change
        // cannot decide a later one.
        db::exec(conn, QStringLiteral("UPDATE Zy.tblDispo SET \"start\" = ?, ende = ?, status = 'D', Bemerkung = 'alt'"),
                 {QDate(2024, 5, 6), QDate(2024, 5, 7)});
        test::ScriptedPrompts prompts;
        // The braces pass the days the board showed (6.–7.05); the new values are 13.–14.05,
        // status K and remark "neu".
        dispo::fktDisChange(c.dnr, kSN, {QDate(2024, 5, 6), QDate(2024, 5, 7)}, QDate(2024, 5, 13), QDate(2024, 5, 14),
                            QStringLiteral("K"), QStringLiteral("neu"));
        Stored s;
        for (const Stored &r : stored())
            if (r.dnr == c.dnr)
                s = r;
        EXPECT_EQ(s.start, c.changed ? QDate(2024, 5, 13) : QDate(2024, 5, 6)) << c.name;
        EXPECT_EQ(s.status, c.changed ? QStringLiteral("K") : QStringLiteral("D")) << c.name;
        EXPECT_EQ(s.bemerkung.toString(), c.changed ? QStringLiteral("neu") : QStringLiteral("alt")) << c.name;
        if (c.changed) {
            EXPECT_TRUE(prompts.messages.empty()) << c.name;
        } else {
            ASSERT_EQ(prompts.messages.size(), 1u) << c.name;
            EXPECT_EQ(prompts.messages[0].text,
                      QStringLiteral("Dieser Vorhang gehört dem Disponenten 'Bernd Dispo' und kann nur von diesem geändert werden!"));
        }
    }

    // Deleting is refused with its own text.
    test::ScriptedPrompts prompts;
    // The last case left right 111 denied for branch 2, so this delete is refused and both entries
    // remain.
    dispo::fktDisDelete(other, kSN);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              QStringLiteral("Dieser Vorhang gehört dem Disponenten 'Bernd Dispo' und kann nur von diesem gelöscht werden!"));
    EXPECT_EQ(stored().size(), 2u);
}

TEST_P(Entries, ChangeWithoutStatusAndRemarkWritesTheDaysOnly)
{
    const int dnr = entry(42, 1, QDate(2024, 5, 6), QDate(2024, 5, 7), QStringLiteral("U"), 1, QStringLiteral("Urlaub"));
    // Empty status and remark texts, like the second call's omitted arguments, leave status U and
    // remark "Urlaub" as stored. The second call passes 8.–9.05 as the days shown after the first
    // change.
    dispo::fktDisChange(dnr, kSN, {QDate(2024, 5, 6), QDate(2024, 5, 7)}, QDate(2024, 5, 8), QDate(2024, 5, 9), QString(), QString());
    dispo::fktDisChange(dnr, kSN, {QDate(2024, 5, 8), QDate(2024, 5, 9)}, QDate(2024, 5, 8), QDate(2024, 5, 10));
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].start, QDate(2024, 5, 8));
    EXPECT_EQ(rows[0].ende, QDate(2024, 5, 10));
    EXPECT_EQ(rows[0].status, QStringLiteral("U"));
    EXPECT_EQ(rows[0].bemerkung.toString(), QStringLiteral("Urlaub"));
    // An entry without an owner row is found by neither routine.
    const int orphan = entry(42, 1, QDate(2024, 5, 6), QDate(2024, 5, 7), QStringLiteral("D"), QVariant(QMetaType(QMetaType::Int)));
    test::ScriptedPrompts prompts;
    dispo::fktDisChange(orphan, kSN, {QDate(2024, 5, 6), QDate(2024, 5, 7)}, QDate(2024, 6, 1), QDate(2024, 6, 2));
    dispo::fktDisDelete(orphan, kSN);
    // For that entry neither routine shows a prompt, and its start stays 6.05.
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_EQ(stored()[1].start, QDate(2024, 5, 6));
}

// A last day before the first is refused, naming both days, and nothing is stored or
// swapped; the same day at both ends is a period of one day.
TEST_P(Entries, ChangeRefusesALastDayBeforeTheFirst)
{
    const int dnr = entry(42, 1, QDate(2024, 5, 6), QDate(2024, 5, 7), QStringLiteral("U"), 1, QStringLiteral("Urlaub"));
    {
        test::ScriptedPrompts prompts;
        // A start of 20.05 with an end of 13.05 returns Refused and shows one message; the stored
        // row keeps 6.–7.05 and status U.
        EXPECT_EQ(dispo::fktDisChange(dnr, kSN, {QDate(2024, 5, 6), QDate(2024, 5, 7)}, QDate(2024, 5, 20), QDate(2024, 5, 13),
                                       QStringLiteral("K")),
                  dispo::EntryChange::Refused);
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Das Datum im Feld 'Stop' liegt vor dem Datum im Feld 'Start'.")});
    }
    auto rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].start, QDate(2024, 5, 6));
    EXPECT_EQ(rows[0].ende, QDate(2024, 5, 7));
    EXPECT_EQ(rows[0].status, QStringLiteral("U"));
    // The same day at both ends is accepted and written as a one-day entry.
    ASSERT_EQ(dispo::fktDisChange(dnr, kSN, {QDate(2024, 5, 6), QDate(2024, 5, 7)}, QDate(2024, 5, 13), QDate(2024, 5, 13)),
              dispo::EntryChange::Written);
    rows = stored();
    EXPECT_EQ(rows[0].start, QDate(2024, 5, 13));
    EXPECT_EQ(rows[0].ende, QDate(2024, 5, 13));
}

// "Vorgang löschen" asks, then the entry leaves the board with its detail row and its
// summary bar; the other entry of the employee keeps both.
TEST_P(Entries, DeleteAsksThenRemovesTheDetailRowAndItsSummaryBar)
{
    const int keep = entry(42, 1, QDate(2024, 5, 2), QDate(2024, 5, 3), QStringLiteral("D"), 1, QStringLiteral("bleibt"));
    const int gone = entry(42, 1, QDate(2024, 5, 6), QDate(2024, 5, 7), QStringLiteral("K"), 1, QStringLiteral("weg"));
    dispo::fktDisLaden();
    const int emp = employeeRow(42);
    ASSERT_EQ(board().childRows(emp).size(), 2);
    ASSERT_EQ(board().bars(emp).size(), 2);

    test::ScriptedPrompts prompts;
    // Answering No to the question leaves both entries stored.
    prompts.answer(MsgResult::No);
    dispo::fktDisDelete(gone, kSN);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Dispo-Vorgang löschen?"));
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(prompts.messages[0].defaultButton, MsgResult::No);
    EXPECT_EQ(stored().size(), 2u);

    prompts.answer(MsgResult::Yes);
    dispo::fktDisDelete(gone, kSN);
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].dnr, keep);
    ASSERT_EQ(board().childRows(emp).size(), 1);
    EXPECT_EQ(board().row(board().childRows(emp).first()).key, keep);
    ASSERT_EQ(board().bars(emp).size(), 1);
    // The remaining summary bar belongs to the kept entry, which starts 2.05 and has the colour
    // for status D.
    EXPECT_EQ(board().bars(emp).first().start, QDate(2024, 5, 2));
    EXPECT_EQ(board().bars(emp).first().colour, quint32(dispo::statusColour(QStringLiteral("D"))));
    // DNr 0 adds no prompt: the two messages are the two questions asked before.
    dispo::fktDisDelete(0, kSN);
    EXPECT_EQ(prompts.messages.size(), 2u);
}

// Two workstations on one board. "Vorgang löschen" removes an entry only while it is stored
// as the board shows it: days, status and remark changed elsewhere while the question is
// open keep it, and the board shows it as stored; one deleted there is said to be gone. A
// remark the board no longer shows ("Vorgang speichern" without one) is no change, nor is
// an empty remark stored as NULL; a remark written to an entry that had none is one.
TEST_P(Entries, DeleteLeavesAnEntryChangedElsewhereSinceTheBoardShowedIt)
{
    const QString changed = QStringLiteral("Der Dispo-Vorgang wurde inzwischen an einem anderen Arbeitsplatz geändert und "
                                           "wurde nicht gelöscht. Die Dispotafel zeigt ihn jetzt so, wie er gespeichert ist.");
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    int dnr = 0;
    // Runs the SQL through the other connection, with the entry's number as the last parameter.
    // dnr is captured by reference, so the number is the one created for the current case.
    const auto elsewhere = [&](const char *sql, const QVariantList &values) {
        return [&, sql, values] { db::exec(other, QString::fromLatin1(sql), values + QVariantList{dnr}); };
    };
    const struct {
        const char *name;
        std::function<void()> meanwhile;
        QString told; // empty: deleted
        QString shown; // the entry's cells on the board afterwards; empty: no row
        // When true, the test clears the remark text from the entry's bar before deleting.
        bool remarkHidden = false;
        QVariant remark = QStringLiteral("weg");
    } cases[] = {
        {"nothing changed", {}, {}, {}},
        {"its remark not shown", {}, {}, {}, true},
        {"its days", elsewhere("UPDATE Zy.tblDispo SET \"start\" = ?, ende = ? WHERE DNr = ?", {QDate(2024, 5, 7), QDate(2024, 5, 9)}),
         changed, QStringLiteral("weg 07.05.2024 09.05.2024")},
        {"its status", elsewhere("UPDATE Zy.tblDispo SET status = ? WHERE DNr = ?", {QStringLiteral("U")}), changed,
         QStringLiteral("weg 06.05.2024 07.05.2024")},
        {"its remark", elsewhere("UPDATE Zy.tblDispo SET Bemerkung = ? WHERE DNr = ?", {QStringLiteral("doch")}), changed,
         QStringLiteral("doch 06.05.2024 07.05.2024")},
        {"a remark where it had none", elsewhere("UPDATE Zy.tblDispo SET Bemerkung = ? WHERE DNr = ?", {QStringLiteral("doch")}),
         changed, QStringLiteral("doch 06.05.2024 07.05.2024"), false, QVariant(QMetaType(QMetaType::QString))},
        {"its empty remark stored as none",
         elsewhere("UPDATE Zy.tblDispo SET Bemerkung = ? WHERE DNr = ?", {QVariant(QMetaType(QMetaType::QString))}), {}, {}, false,
         QString(QLatin1String(""))},
        {"deleted", elsewhere("DELETE FROM Zy.tblDispo WHERE DNr = ?", {}),
         QStringLiteral("Der Dispo-Vorgang wurde inzwischen an einem anderen Arbeitsplatz gelöscht."), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblDispo"));
        // c.remark supplies "weg", a null string (no remark) or an empty text, depending on the
        // case.
        dnr = entry(42, 1, QDate(2024, 5, 6), QDate(2024, 5, 7), QStringLiteral("K"), 1, c.remark);
        dispo::fktDisLaden();
        const int emp = employeeRow(42);
        ASSERT_EQ(board().childRows(emp).size(), 1);
        const int row = board().childRows(emp).first();
        if (c.remarkHidden)
            board().bar(row, 0).texts[0].text.clear();
        test::ScriptedPrompts prompts;
        // The case's change runs while the delete question is open, between the question and the
        // check of the stored row.
        test::WhileAsked meanwhile(prompts, c.meanwhile);
        prompts.answer(MsgResult::Yes);
        dispo::fktDisDelete(dnr, kSN);
        // Each case shows the question; only changed or deleted entries add their own message.
        QStringList told{QStringLiteral("Dispo-Vorgang löschen?")};
        if (!c.told.isEmpty())
            told << c.told;
        EXPECT_EQ(prompts.texts(), told);
        EXPECT_EQ(stored().size(), c.shown.isEmpty() ? 0u : 1u);
        ASSERT_EQ(board().childRows(emp).size(), c.shown.isEmpty() ? 0 : 1);
        if (!c.shown.isEmpty()) {
            const int r = board().childRows(emp).first();
            // Cells 0 to 2 are remark, first day and last day, joined with spaces as in the cases'
            // shown texts.
            EXPECT_EQ(board().cell(r, 0) + u' ' + board().cell(r, 1) + u' ' + board().cell(r, 2), c.shown);
            // The redrawn bar takes the colour of the status as it is stored now.
            EXPECT_EQ(board().bars(r).first().colour, dispo::statusColour(stored()[0].status));
        }
    }
}

// Each test runs once for each engine that test::engines() lists, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Entries, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
