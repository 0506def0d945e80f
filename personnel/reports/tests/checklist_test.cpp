/*
 * Checks the employee checklist: the frmPersStatus window that fktPerStatusOpen fills with entry
 * (E) and exit (A) flags, its saving and printing, and the list of open items that
 * fktPerStatusDrucken writes into tblPTemp and hands to the host. The fixture seeds item texts in
 * tblChkFelder, sets the mandant to 1 and pins the clock to 15.6.2024. The helper person inserts
 * employees whose flags are built with flag and flags. Print requests land in a test::FakeHost,
 * which serve() processes, and scripted answers settle each question the window asks. Every test
 * runs once for each database engine.
 */
#include "common/session.h"
#include "common/tempdb.h"
#include "common/tests/sessionfixture.h"
#include "common/waiting.h"
#include "personnel/reports/checklist.h"
#include "platform/clock.h"
#include "testsupport/dates.h"
#include "testsupport/fakehost.h"
#include "testsupport/pdftext.h"
#include "testsupport/settlecases.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace zy;

namespace {

// Builds a flag column name from its kind letter and a two-digit number, for example flag('E', 5)
// gives "flgE05" and flag('A', 17) gives "flgA17".
QString flag(char kind, int n) { return QStringLiteral("flg%1%2").arg(QLatin1Char(kind)).arg(n, 2, 10, QLatin1Char('0')); }

// Every flag of a kind set to a value; single flags changed afterwards.
QVariantMap flags(char kind, int count, const QVariant &value)
{
    // Callers then insert single flags over this map. QVariantMap::insert replaces an existing
    // key, so the later value wins.
    QVariantMap out;
    for (int n = 1; n <= count; ++n)
        out.insert(flag(kind, n), value);
    return out;
}

class Checklists : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        ASSERT_TRUE(openSession());
        allg.setMandant(1);
        Clock::set(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
        // Type 0 rows hold the entry item texts and type 1 rows the exit item texts. OpenItemsList
        // expects these texts ("E2", "A3") in the temp rows, while the window shows captions of
        // its own.
        for (int n = 1; n <= 20; ++n)
            test::insertRow(conn, "tblChkFelder", {{"fldChkNr", n}, {"fldChkTyp", 0}, {"fldChkText", QStringLiteral("E%1").arg(n)}});
        for (int n = 1; n <= 14; ++n) // exit item 15 has no text
            test::insertRow(conn, "tblChkFelder", {{"fldChkNr", n}, {"fldChkTyp", 1}, {"fldChkText", QStringLiteral("A%1").arg(n)}});
    }
    void TearDown() override
    {
        Clock::set(std::nullopt);
        SessionTest::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The map is taken by value, so a base map can be reused for several people. Name, first name
    // and birth date are fixed, and tempRows checks the birth date.
    void person(int nr, int fil, const QDate &ein, const QVariant &aus, QVariantMap values)
    {
        values.insert(QStringLiteral("persnr"), nr);
        values.insert(QStringLiteral("Fil"), fil);
        values.insert(QStringLiteral("name"), QStringLiteral("N%1").arg(nr));
        values.insert(QStringLiteral("vorname"), QStringLiteral("V"));
        values.insert(QStringLiteral("geb"), d(1980, 2, 3));
        values.insert(QStringLiteral("ein"), ein);
        values.insert(QStringLiteral("aus"), aus);
        test::insertRow(conn, "tblPers", values);
    }
    // The temp table's rows as "Typ:persnr:Fil:bem", in the order written.
    QStringList tempRows()
    {
        // Uses the temp-table connection without opening it (the second argument is false).
        QSqlDatabase temp = QSqlDatabase::database(kTempConnection, false);
        db::Result r = db::exec(temp, QStringLiteral("SELECT Typ, persnr, Fil, bem, geb, ein FROM tblPTemp"));
        QStringList out;
        while (r.next()) {
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(db::value(r, 0).toString())
                       .arg(db::value(r, 1).toInt())
                       .arg(db::value(r, 2).toInt())
                       .arg(db::value(r, 3).toString());
            // Each temp row has to carry the birth date copied from tblPers.
            EXPECT_EQ(db::dateOf(db::value(r, 4)), d(1980, 2, 3));
        }
        return out;
    }
    // Reads the stored value directly from the database rather than from the window. The column
    // name is formatted into the SQL text.
    QVariant stored(int nr, const QString &column)
    {
        return db::scalar(conn, QStringLiteral("SELECT %1 FROM Zy.tblPers WHERE persnr = ?").arg(column), {nr});
    }
};

// The window: captions beside their flags, save asks only after a change, No shows the
// stored flags again, and the print button hands the stored flags to the host.
TEST_P(Checklists, WindowOpenSaveAndPrint)
{
    QVariantMap values = flags('E', 20, 1);
    values.insert(QStringLiteral("flgE18"), 0);
    values.insert(QStringLiteral("flgE01"), QVariant()); // Null: open
    values.insert(QStringLiteral("flgA17"), 1);
    values.insert(QStringLiteral("adresse"), QStringLiteral("Lindenallee 3"));
    // Every E flag is 1 except E18, which is 0, and E01, which is Null. Among the exit flags only
    // A17 is set.
    person(501, 1, d(2024, 1, 1), QVariant(), values);

    {
        test::ScriptedPrompts prompts;
        fktPerStatusOpen(QStringLiteral("501"), 1);
        EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    }
    frmPersStatus *w = frmPersStatus::loaded();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Mitarbeiter-Checkliste"));
    EXPECT_EQ(w->flag(QStringLiteral("flgE18"))->text(), QStringLiteral("18 Mitgliedsbescheinigung KV"));
    EXPECT_EQ(w->flag(QStringLiteral("flgE19"))->text(), QStringLiteral("19 Anmeldung KV"));
    EXPECT_EQ(w->flag(QStringLiteral("flgE20"))->text(), QStringLiteral("20 Änderungsmeldung KV"));
    EXPECT_EQ(w->flag(QStringLiteral("flgA13"))->text(), QStringLiteral("13 Sozialversicherungsausweis zur."));
    // The window has no box for exit item 16.
    EXPECT_EQ(w->flag(QStringLiteral("flgA16")), nullptr);
    EXPECT_EQ(w->ctlComButton(0)->toolTip(), QStringLiteral("Status abspeichern"));
    EXPECT_EQ(w->ctlComButton(1)->toolTip(), QStringLiteral("Statusliste drucken"));
    EXPECT_EQ(w->keyField(QStringLiteral("persnr"))->text(), QStringLiteral("501"));
    EXPECT_EQ(w->keyField(QStringLiteral("Fil"))->text(), QStringLiteral("1"));
    EXPECT_FALSE(w->keyField(QStringLiteral("persnr"))->isVisible());
    EXPECT_FALSE(w->flag(QStringLiteral("flgE18"))->isChecked());
    // A Null flag shows as unticked.
    EXPECT_FALSE(w->flag(QStringLiteral("flgE01"))->isChecked());
    EXPECT_TRUE(w->flag(QStringLiteral("flgE19"))->isChecked());
    {
        test::ScriptedPrompts prompts; // no change: no question
        w->ctlComButton(0)->click();
        EXPECT_TRUE(prompts.messages.empty());
    }
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        // Ticks E18, and Yes to the question writes it.
        w->flag(QStringLiteral("flgE18"))->click();
        w->ctlComButton(0)->click();
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Änderungen speichern?"));
        EXPECT_EQ(stored(501, QStringLiteral("flgE18")).toInt(), 1);
        EXPECT_TRUE(stored(501, QStringLiteral("flgE01")).isNull()); // untouched stays as it was
        EXPECT_EQ(stored(501, QStringLiteral("flgE19")).toInt(), 1);
    }
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::No);
        // Unticks E19. No then restores the stored tick and drops the pending change.
        w->flag(QStringLiteral("flgE19"))->click();
        w->ctlComButton(0)->click();
        EXPECT_EQ(prompts.messages.size(), 1u);
        EXPECT_TRUE(w->flag(QStringLiteral("flgE19"))->isChecked());
        EXPECT_EQ(stored(501, QStringLiteral("flgE19")).toInt(), 1);
        w->ctlComButton(0)->click(); // nothing pending any more
        EXPECT_EQ(prompts.messages.size(), 1u);
    }
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        w->flag(QStringLiteral("flgE19"))->click();
        w->ctlComButton(0)->click();
        // This time the unticked E19 is written as 0.
        EXPECT_EQ(stored(501, QStringLiteral("flgE19")).toInt(), 0);
    }

    test::FakeHost host;
    w->flag(QStringLiteral("flgE02"))->click(); // not saved: not printed
    w->ctlComButton(1)->click();
    host.serve();
    ASSERT_EQ(host.kinds(), QStringLiteral("R"));
    const auto &r = host.requests[0];
    EXPECT_EQ(r.argument, QStringLiteral("repCheckliste"));
    EXPECT_EQ(r.handOff.repQuery, QStringLiteral("qryASAPersonalliste"));
    EXPECT_EQ(r.handOff.focusBack, QStringLiteral("Personalmenü"));
    // The SQL is parameterized by persnr and Fil.
    EXPECT_TRUE(r.handOff.sql.startsWith(QStringLiteral("SELECT name, vorname, flgE01, ")));
    EXPECT_EQ(r.handOff.sqlValues, (QVariantList{501, 1}));
    EXPECT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
    const QList<RepParams> &c = r.handOff.repContent;
    // Each item n takes four entries starting at 4*(n-1): E, EN, A and AN. E18 therefore sits at
    // 68, E19 at 72 and A17 at 66. The 20 items fill 0 to 79, an empty entry follows at 80, and
    // persnr and MAName are at 81 and 82.
    ASSERT_EQ(c.size(), 83);
    const struct {
        int index;
        const char *name;
        QVariant value;
    } expected[] = {
        {0, "flgE01", false},  {1, "flgE01N", true},  {2, "flgA01", false}, {3, "flgA01N", true},
        {4, "flgE02", true},   {5, "flgE02N", false}, {68, "flgE18", true}, {69, "flgE18N", false},
        {72, "flgE19", false}, {73, "flgE19N", true}, {66, "flgA17", true}, {67, "flgA17N", false},
        {81, "persnr", 501},   {82, "MAName", QStringLiteral("N501, V")},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(c[e.index].strParField.toString(), QString::fromLatin1(e.name));
        EXPECT_EQ(c[e.index].strParValue, e.value);
    }
    EXPECT_EQ(c[80], RepParams{});
    // The session keeps the same parameter list that was handed to the host.
    EXPECT_EQ(session().repContent, c);

    // The printout: the person, then every item under the window's caption, done or not,
    // as stored; no column name.
    const QString text = test::pdfText(r.pdfPath);
    // An empty list from printoutFaults means the "Checkliste" printout has no faults.
    EXPECT_EQ(test::printoutFaults(text, QStringLiteral("Checkliste")), QStringList()) << text.toStdString();
    const struct {
        const char *caption;
        const char *value;
    } lines[] = {
        {"Pers.-Nr.", "501"},
        {"Name", "N501, V"},
        {"Straße", "Lindenallee 3"},
        {"1 Personalfragebogen", "Nein"},
        {"2 AV unterschrieben", "Ja"},
        {"18 Mitgliedsbescheinigung KV", "Ja"},
        {"19 Anmeldung KV", "Nein"},
        {"20 Änderungsmeldung KV", "Ja"},
        {"1 1. Abmahnung", "Nein"},
        {"13 Sozialversicherungsausweis zur.", "Nein"},
        {"15 Abmeldung KV", "Nein"},
    };
    for (const auto &l : lines) {
        SCOPED_TRACE(l.caption);
        // Takes the PDF line that holds this caption and checks that the value appears on that
        // same line.
        const QString line = test::pdfLine(text, QString::fromUtf8(l.caption));
        EXPECT_TRUE(line.contains(QString::fromUtf8(l.value))) << line.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("flg"), Qt::CaseInsensitive)) << text.toStdString();
}

// A box ticked and not saved is asked for before the window shows flags again (the same
// employee or another), before it closes and before the program ends: Ja writes it,
// Nein drops it, Abbrechen keeps the window as it is; a failed write keeps it too.
TEST_P(Checklists, TicksNotSavedAreAskedForBeforeTheWindowReadsAgainOrCloses)
{
    // 501 has every entry flag done as 0 and 502 every entry flag as 1, so after switching, 502's
    // E18 shows as ticked.
    person(501, 1, d(2024, 1, 1), QVariant(), flags('E', 20, 0));
    person(502, 1, d(2024, 1, 1), QVariant(), flags('E', 20, 1));
    using test::Settle;
    const struct {
        const char *name;
        Settle what;
        int opened; // the employee opened by Reread
        MsgResult answer;
        bool failingWrite;
        int stored; // flgE18 of 501 afterwards
        bool stays; // the window still shows 501 with the tick
    } cases[] = {
        {"another employee, Abbrechen", Settle::Reread, 502, MsgResult::Cancel, false, 0, true},
        {"another employee, Nein", Settle::Reread, 502, MsgResult::No, false, 0, false},
        {"another employee, Ja", Settle::Reread, 502, MsgResult::Yes, false, 1, false},
        {"another employee, Ja, the write fails", Settle::Reread, 502, MsgResult::Yes, true, 0, true},
        {"the same employee again, Abbrechen", Settle::Reread, 501, MsgResult::Cancel, false, 0, true},
        {"the same employee again, Ja", Settle::Reread, 501, MsgResult::Yes, false, 1, false},
        {"closing, Abbrechen", Settle::Close, 0, MsgResult::Cancel, false, 0, true},
        {"closing, Ja", Settle::Close, 0, MsgResult::Yes, false, 1, false},
        {"closing, Ja, the write fails", Settle::Close, 0, MsgResult::Yes, true, 0, true},
        {"program end, Abbrechen", Settle::ProgramEnd, 0, MsgResult::Cancel, false, 0, true},
        {"program end, Nein", Settle::ProgramEnd, 0, MsgResult::No, false, 0, false},
        {"program end, Ja", Settle::ProgramEnd, 0, MsgResult::Yes, false, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Resets E18 so that the stored value afterwards reflects only the current case.
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET flgE18 = 0 WHERE persnr = 501"));
        {
            test::ScriptedPrompts prompts;
            prompts.answer(MsgResult::No); // ticks a case before may have left
            fktPerStatusOpen(501, 1);
        }
        frmPersStatus *w = frmPersStatus::loaded();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->keyField(QStringLiteral("persnr"))->text(), QStringLiteral("501"));
        // The click leaves one pending tick, and each case then settles it.
        w->flag(QStringLiteral("flgE18"))->click();
        // For Reread the lambda opens the case's employee. When failingWrite is set, tblPers is
        // passed as the table whose write is to fail; otherwise nullptr is passed.
        test::expectSettled(w, c.what, [&] { fktPerStatusOpen(c.opened, 1); }, c.answer, c.stays, conn,
                            c.failingWrite ? "tblPers" : nullptr);
        EXPECT_EQ(stored(501, QStringLiteral("flgE18")).toInt(), c.stored);
        // The tick stays pending exactly in the cases where the window keeps showing 501.
        EXPECT_EQ(w->hasPendingEdits(), c.stays);
        if (c.stays) {
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->keyField(QStringLiteral("persnr"))->text(), QStringLiteral("501"));
            EXPECT_TRUE(w->flag(QStringLiteral("flgE18"))->isChecked());
        } else if (c.opened == 502) {
            EXPECT_EQ(w->keyField(QStringLiteral("persnr"))->text(), QStringLiteral("502"));
            EXPECT_TRUE(w->flag(QStringLiteral("flgE18"))->isChecked()) << "502's own flag";
        }
    }
}

// Another workstation deletes the employee while a tick waits: every save says so and
// writes nothing (no row is made), the tick stays pending, and closing still asks: Ja
// tries again and keeps the window, Nein lets the tick go.
TEST_P(Checklists, ATickForAnEmployeeDeletedElsewhereStaysPendingAndEverySaveSaysSo)
{
    person(501, 1, d(2024, 1, 1), QVariant(), flags('E', 20, 0));
    fktPerStatusOpen(501, 1);
    frmPersStatus *w = frmPersStatus::loaded();
    ASSERT_NE(w, nullptr);
    w->flag(QStringLiteral("flgE18"))->click();
    // A second connection plays the other workstation.
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    db::exec(other, QStringLiteral("DELETE FROM Zy.tblPers WHERE (persnr = 501) AND (Fil = 1)"));
    // Counts every employee row. A count that stays at 0 proves that no save recreated the row.
    const auto persons = [this] { return db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers")).toInt(); };
    test::expectEverySaveOfADeletedRowSaysSo(
        w, [w] { w->ctlComButton(0)->click(); },
        [&] {
            EXPECT_TRUE(w->flag(QStringLiteral("flgE18"))->isChecked());
            EXPECT_TRUE(w->hasPendingEdits());
            // After each save the tick is still shown and still pending, and no row has been
            // written.
            EXPECT_EQ(persons(), 0);
        });
    EXPECT_EQ(persons(), 0);
}

// Who is in the list of open items, with which texts; a Null flag is open.
TEST_P(Checklists, OpenItemsList)
{
    const QVariant none;
    // Copies the map and sets the given entry items to the given values, 0 or Null.
    auto withEntry = [](QVariantMap m, std::initializer_list<std::pair<int, QVariant>> open) {
        for (const auto &[n, v] : open)
            m.insert(flag('E', n), v);
        return m;
    };
    // Sets all 20 entry flags and all 20 exit flags as done.
    QVariantMap doneAll = flags('E', 20, 1);
    doneAll.insert(flags('A', 20, 1));
    // In entry: items 2 (0) and 5 (Null) open.
    person(601, 1, d(2024, 1, 1), none, withEntry(doneAll, {{2, 0}, {5, none}}));
    // Entry date ahead: not listed.
    person(602, 1, d(2024, 7, 1), none, withEntry(doneAll, {{1, 0}}));
    // Left: not in the entry part, in the exit part with item 3 open and 15 (no text) open.
    QVariantMap left = withEntry(doneAll, {{1, 0}});
    left.insert(flag('A', 3), 0);
    // Exit item 15 has no text, so it is left out of 603's row, which reads only "A3".
    left.insert(flag('A', 15), 0);
    person(603, 1, d(2023, 1, 1), d(2024, 5, 31), left);
    // Exit items 16 to 20 open only: not listed.
    QVariantMap late = doneAll;
    late.insert(flags('A', 20, 1));
    for (int n = 16; n <= 20; ++n)
        late.insert(flag('A', n), 0);
    // Exit items 1 to 15 are done and only items 16 to 20 are open, so 604 does not appear in the
    // list.
    person(604, 1, d(2023, 1, 1), d(2024, 5, 31), late);
    // Every flag Null: all 20 entry items open.
    person(605, 1, d(2024, 6, 15), none, {});
    // Another branch, and number 0.
    person(606, 2, d(2024, 1, 1), none, withEntry(doneAll, {{20, 0}}));
    // Employee number 0, with every flag Null, produces no row.
    person(0, 1, d(2024, 1, 1), none, {});

    QString all20;
    // Each text is followed by CRLF, the last one included.
    for (int n = 1; n <= 20; ++n)
        all20 += QStringLiteral("E%1\r\n").arg(n);
    const struct Case {
        const char *name;
        int mandant;
        QStringList rows;
    } cases[] = {
        {"branch 1", 1,
         {"Eintritte:601:1:E2\r\nE5\r\n", "Eintritte:605:1:" + all20, "Austritte:603:1:A3\r\n"}},
        {"all branches", 999999,
         {"Eintritte:601:1:E2\r\nE5\r\n", "Eintritte:605:1:" + all20, "Eintritte:606:2:E20\r\n",
          "Austritte:603:1:A3\r\n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        allg.setMandant(c.mandant);
        test::FakeHost host;
        test::ScriptedPrompts prompts;
        // With number 0 the call fills tblPTemp with the list and sends one report request.
        fktPerStatusDrucken(0, 1);
        host.serve();
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_EQ(tempRows(), c.rows);
        ASSERT_EQ(host.kinds(), QStringLiteral("R"));
        const auto &r = host.requests[0];
        EXPECT_EQ(r.argument, QStringLiteral("repCheckliste2"));
        EXPECT_EQ(r.handOff.repQuery, QStringLiteral("qryASAPersonalliste"));
        EXPECT_TRUE(r.handOff.sql.contains(QStringLiteral("qryPersAListe")));
        EXPECT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
        ASSERT_EQ(host.reports.size(), 1u);
        EXPECT_EQ(host.reports[0].tempTable, QStringLiteral("tblPTemp"));
    }
    // The views' counters count a Null flag as open.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT flgE FROM Zy.qryPersEListe WHERE persnr = 601")).toInt(), 18);
    // 604 has exit items 1 to 15 done and 16 to 20 open, which gives 15.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT flgA FROM Zy.qryPersAListe WHERE persnr = 604")).toInt(), 15);
}

// Nothing open: the information, no request; a missing employee is reported.
TEST_P(Checklists, NothingOpenAndMissingEmployee)
{
    QVariantMap doneAll = flags('E', 20, 1);
    // 701 left on 1.3 with every entry item and every exit item up to 15 done, so nothing is open.
    doneAll.insert(flags('A', 15, 1));
    person(701, 1, d(2024, 1, 1), d(2024, 3, 1), doneAll);
    test::FakeHost host;
    {
        test::ScriptedPrompts prompts;
        fktPerStatusDrucken(0, 1);
        host.serve();
        EXPECT_TRUE(host.requests.empty());
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Keine unerledigten Vorgänge vorhanden."));
        // The information message uses the standard prompt title.
        EXPECT_EQ(prompts.messages[0].title, Prompt::standardTitle());
    }
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::No); // the error routine's offer to mail
    // No employee 799 exists, so no request reaches the host.
    fktPerStatusDrucken(799, 1);
    host.serve();
    EXPECT_TRUE(host.requests.empty());
    ASSERT_EQ(prompts.messages.size(), 2u);
    // The second message carries the routine name and its step.
    EXPECT_TRUE(prompts.messages[1].text.startsWith(QStringLiteral("FEHLER in fktPerStatusDrucken:\rZeile: 2722\r")))
        << prompts.messages[1].text.toStdString();
    // The master-record window's button and list item call the routines.
    EXPECT_FALSE(isWaiting(QStringLiteral("frmPersonal"), QStringLiteral("ctlComButton_4")));
    EXPECT_FALSE(isWaiting(QStringLiteral("frmPersonal"), QStringLiteral("mnuDropMenuListen/10")));
}

INSTANTIATE_TEST_SUITE_P(Engines, Checklists, testing::ValuesIn(test::engines()), test::engineName);

} // namespace
