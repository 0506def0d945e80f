#include "editfixture.h"

#include "personnel/record/edit/editinternal.h"
#include "common/forms/griddatacontrol.h"
#include "platform/money.h"
#include "database/procedures/registry.h"
#include "database/dbmoney.h"
#include "personnel/accounts/accountgrid.h"
#include "platform/pendingedits.h"
#include "platform/variant.h"
#include "platform/widgets/zydatepicker.h"
#include "testsupport/datecorrections.h"
#include "testsupport/diskfull.h"
#include "testsupport/prompts.h"
#include "database/statementlog.h"
#include "testsupport/writtenelsewhere.h"
#include "personnel/record/shownperson.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <future>
#include <optional>
#include <thread>
#include <vector>

using namespace zy;

class Save : public EditTest {
protected:
    // Employee 4711 with the entries January (35 hours) and April 2024 (38 hours).
    void employeeWithHistory()
    {
        employee(4711, {{QStringLiteral("stdlohn"), 12.0}, {QStringLiteral("sachen"), QStringLiteral("alt")}});
        january =
            history(4711, QDate(2024, 1, 1), {{QStringLiteral("stdlohn"), 12.5}, {QStringLiteral("wostd"), 35.0}});
        april = history(4711, QDate(2024, 4, 1), {{QStringLiteral("stdlohn"), 13.0}, {QStringLiteral("wostd"), 38.0}});
    }
    QVariant entry(qint64 id, const char *column)
    {
        return stored(QStringLiteral("SELECT %1 FROM Zy.tblPHist WHERE PHistID=?").arg(QLatin1String(column)), {id});
    }
    QVariant personValue(const char *column, int persnr = 4711, const char *table = "tblPers")
    {
        return stored(QStringLiteral("SELECT %1 FROM Zy.%2 WHERE persnr=? AND Fil=1")
                          .arg(QLatin1String(column), QLatin1String(table)),
                      {persnr});
    }
    // Makes every update of the history entries fail, as a locked or broken table would.
    // "Beenden" hides the window; the program end asks for its edits once, and Ja saves them.
    void endProgramAnsweringYes()
    {
        form->ctlComButton(24)->click();
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        EXPECT_TRUE(settleAllPendingEdits());
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
    }
    void failHistoryUpdates()
    {
        if (db::engineOf(conn) == db::Engine::SQLite) {
            db::exec(conn, QStringLiteral("CREATE TRIGGER Zy.tblPHist_fail BEFORE UPDATE ON tblPHist "
                                          "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
        } else {
            db::exec(conn, QStringLiteral("CREATE FUNCTION zy.phist_fail() RETURNS trigger LANGUAGE plpgsql AS "
                                          "$$ BEGIN RAISE EXCEPTION 'gesperrt'; END $$"));
            db::exec(conn, QStringLiteral("CREATE TRIGGER tblPHist_fail BEFORE UPDATE ON zy.tblPHist "
                                          "FOR EACH ROW EXECUTE FUNCTION zy.phist_fail()"));
        }
    }
    void allowHistoryUpdates()
    {
        db::exec(conn, db::engineOf(conn) == db::Engine::SQLite
                           ? QStringLiteral("DROP TRIGGER Zy.tblPHist_fail")
                           : QStringLiteral("DROP TRIGGER tblPHist_fail ON zy.tblPHist"));
    }

    qint64 january = 0, april = 0;
};

TEST_P(Save, TheSelectedHistoryEntryTakesTheChangeAndIsShownAgain)
{
    employeeWithHistory();
    fktPerPNr(4711, 1, QDate(2024, 1, 20));
    ASSERT_EQ(list("ctlPHist")->text(), QStringLiteral("ab 01/2024"));
    type("wostd", QStringLiteral("30"));

    prompts.answer(MsgResult::Yes);
    fktPerSpeichern(QStringLiteral("4711"), QStringLiteral("1"), 0);

    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
    EXPECT_EQ(entry(january, "wostd").toDouble(), 30.0);
    EXPECT_EQ(entry(january, "WhoChngUSRIDX").toInt(), 7);
    EXPECT_EQ(entry(april, "wostd").toDouble(), 38.0);
    EXPECT_TRUE(entry(april, "WhoChngUSRIDX").isNull());
    EXPECT_EQ(personValue("wostd").toDouble(), 35.0);
    EXPECT_TRUE(personValue("WhoChngUSRIDX").isNull()) << "the fixed part did not change";
    // Shown again at the entry's start, not at today (which lies in April's entry).
    EXPECT_EQ(list("ctlPHist")->text(), QStringLiteral("ab 01/2024"));
    EXPECT_EQ(shown("wostd"), QStringLiteral("30,00"));
    EXPECT_TRUE(form->control(QStringLiteral("persnr_E"))->isEnabled());
}

TEST_P(Save, WithoutAnEntryTheVariablePartGoesToThePersonRow)
{
    employee(4711, {{QStringLiteral("IBAN"), QStringLiteral("DE-ALT")}});
    fktPerPNr(4711, 1);
    type("IBAN", QStringLiteral("DE-NEU"));
    type("name", QStringLiteral("Müller-Lüdenscheidt"));
    prompts.answer(MsgResult::Yes); // one question: the Yes for the fixed part covers the rest
    form->ctlComButton(23)->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
    EXPECT_EQ(personValue("IBAN").toString(), QStringLiteral("DE-NEU"));
    EXPECT_EQ(personValue("name").toString(), QStringLiteral("Müller-Lüdenscheidt"));
    EXPECT_EQ(personValue("WhoChngUSRIDX").toInt(), 7);
    EXPECT_EQ(shown("IBAN"), QStringLiteral("DE-NEU"));
}

TEST_P(Save, RemarksAloneAreSaved)
{
    employee(4711);
    const QString text = QStringLiteral("Helm tragen – O'Brien's Regel");
    const struct {
        const char *label;
        int mode;
        std::optional<MsgResult> answer;
        QVariant typed;    // invalid: emptied
        QVariant expected; // Null: NULL stored
    } cases[] = {
        {"asked, Yes", 0, MsgResult::Yes, text, text},
        {"asked, No", 0, MsgResult::No, text, QStringLiteral("alt")},
        {"without asking", 2, std::nullopt, text, text},
        {"emptied", 2, std::nullopt, QVariant(), vb::Null()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET sachen=?, WhoChngUSRIDX=NULL WHERE persnr=4711"),
                 {QStringLiteral("alt")});
        prompts.messages.clear();
        fktPerPNr(4711, 1);
        type("sachen", c.typed.isValid() ? c.typed.toString() : QString());
        if (c.answer)
            prompts.answer(*c.answer);
        fktPerSpeichern(4711, 1, static_cast<qint16>(c.mode));
        EXPECT_EQ(prompts.messages.size(), c.answer ? 1u : 0u);
        const QVariant now = personValue("sachen");
        if (vb::isNull(c.expected))
            EXPECT_TRUE(now.isNull());
        else
            EXPECT_EQ(now.toString(), c.expected.toString());
        const bool written = !(c.answer && *c.answer == MsgResult::No);
        EXPECT_EQ(personValue("WhoChngUSRIDX").isNull(), !written);
        EXPECT_EQ(shown("sachen"), now.isNull() ? QString() : now.toString());
    }
}

TEST_P(Save, AFailingWriteLeavesTheRecordAsItWas)
{
    employeeWithHistory();
    fktPerPNr(4711, 1, QDate(2024, 1, 20));
    type("name", QStringLiteral("Neumann"));
    type("sachen", QStringLiteral("neu"));
    type("wostd", QStringLiteral("30"));
    failHistoryUpdates();

    prompts.answer(MsgResult::No); // the error routine offers a support mail
    fktPerSpeichern(4711, 1, 2);

    ASSERT_EQ(prompts.messages.size(), 1u);
    const QString report = prompts.messages.front().text;
    EXPECT_TRUE(report.startsWith(
        QStringLiteral("FEHLER in fktPerSpeichern:\rZeile: 9823\r"
                       "UPDATE Zy.tblPHist SET WhoChngUSRIDX=?, wostd=? WHERE (PHistID=?) AND (SN=?);")))
        << report.toStdString();
    EXPECT_EQ(personValue("name").toString(), QStringLiteral("Müller"));
    EXPECT_EQ(personValue("sachen").toString(), QStringLiteral("alt"));
    EXPECT_TRUE(personValue("WhoChngUSRIDX").isNull());
    EXPECT_EQ(entry(january, "wostd").toDouble(), 35.0);
    // No reload: the window keeps what the user typed.
    EXPECT_EQ(shown("name"), QStringLiteral("Neumann"));
    EXPECT_TRUE(form->control(QStringLiteral("persnr_E"))->isEnabled());

    // Once the table takes updates again the whole record is written.
    allowHistoryUpdates();
    fktPerSpeichern(4711, 1, 2);
    EXPECT_EQ(personValue("name").toString(), QStringLiteral("Neumann"));
    EXPECT_EQ(personValue("sachen").toString(), QStringLiteral("neu"));
    EXPECT_EQ(entry(january, "wostd").toDouble(), 30.0);
}

// Another workstation holds the person table beyond the lock wait: the clerk is told so
// and which action to try again; nothing is written, the window keeps what was typed,
// and the same save goes through once the lock is gone.
TEST_P(Save, ALockHeldAtAnotherWorkstationKeepsTheTypedValues)
{
    const bool pg = db::engineOf(conn) == db::Engine::PostgreSQL;
    employeeWithHistory();
    db::exec(session().cnADO(), pg ? QStringLiteral("SET lock_timeout = 300") : QStringLiteral("PRAGMA busy_timeout = 300"));
    fktPerPNr(4711, 1, QDate(2024, 1, 20));
    type("name", QStringLiteral("Neumann"));
    type("wostd", QStringLiteral("30"));
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    {
        db::Transaction hold(conn);
        if (pg)
            db::exec(conn, QStringLiteral("LOCK TABLE zy.tblPers IN ACCESS EXCLUSIVE MODE"));
        fktPerSpeichern(4711, 1, 2);
    }
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Ein anderer Arbeitsplatz arbeitet gerade mit diesen Daten.\r"
                                                          "Bitte versuchen Sie es in einem Augenblick noch einmal: "
                                                          "Personal (fktPerSpeichern).")});
    EXPECT_EQ(personValue("name").toString(), QStringLiteral("Müller"));
    EXPECT_EQ(entry(january, "wostd").toDouble(), 35.0);
    EXPECT_EQ(shown("name"), QStringLiteral("Neumann"));
    EXPECT_TRUE(form->control(QStringLiteral("persnr_E"))->isEnabled());

    prompts.messages.clear();
    fktPerSpeichern(4711, 1, 2);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(u'|').toStdString();
    EXPECT_EQ(personValue("name").toString(), QStringLiteral("Neumann"));
    EXPECT_EQ(entry(january, "wostd").toDouble(), 30.0);
}

// "Speichern" clicked under a lock held elsewhere: the message names the record's window
// whose button was clicked, also when no window is active at that moment (as just after a
// question box closed, before the window manager gives the activation back).
TEST_P(Save, ALockMessageNamesTheWindowWhoseSaveWasClicked)
{
    const bool pg = db::engineOf(conn) == db::Engine::PostgreSQL;
    employeeWithHistory();
    db::exec(session().cnADO(), pg ? QStringLiteral("SET lock_timeout = 300") : QStringLiteral("PRAGMA busy_timeout = 300"));
    fktPerPNr(4711, 1, QDate(2024, 1, 20));
    type("name", QStringLiteral("Neumann"));
    form->show();
    QApplication::setActiveWindow(nullptr);
    prompts.messages.clear();
    {
        db::Transaction hold(conn);
        if (pg)
            db::exec(conn, QStringLiteral("LOCK TABLE zy.tblPers IN ACCESS EXCLUSIVE MODE"));
        prompts.answer(MsgResult::Yes); // should the save ask
        QTest::mouseClick(form->ctlComButton(23), Qt::LeftButton);
    }
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.texts().last(), test::busyElsewhere(form->windowTitle() + QStringLiteral(" (fktPerSpeichern)")));
    EXPECT_EQ(personValue("name").toString(), QStringLiteral("Müller"));
    EXPECT_EQ(shown("name"), QStringLiteral("Neumann"));
}

// The disk of the database fills (or the server finds its data damaged) while the clerk
// saves: the clerk reads what is wrong with the database and what helps, with no error
// report and no offer to mail the support; nothing is written, the window keeps what was
// typed, and the same save stores it once the database takes it again.
TEST_P(Save, AFullDiskOrDamageAtTheCommitIsNamedAndTheEditStaysForTheNextSave)
{
    const bool pg = db::engineOf(conn) == db::Engine::PostgreSQL;
    struct Case {
        const char *name;
        const char *sqlState; // the server's failure at the commit; SQLite's disk fills
        QString said;         // how the message begins, the database named
    };
    const QString database = QDir::toNativeSeparators(session().cnADO().databaseName());
    const QString full = QStringLiteral("Auf dem Datenträger der Datenbank „%1“ ist kein Platz mehr frei: ").arg(database);
    std::vector<Case> cases{{"Datenträger voll", "53100", full}};
    if (pg)
        cases.push_back({"Daten beschädigt", "XX001", QStringLiteral("Die Datenbank „%1“ ist beschädigt: ").arg(database)});
    employeeWithHistory();
    fktPerPNr(4711, 1, QDate(2024, 1, 20));
    form->show();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString typed = QStringLiteral("Neumann%1").arg(++n);
        type("name", typed);
        std::optional<test::SqliteDiskFull> noRoom;
        if (pg) {
            db::exec(conn, QStringLiteral("CREATE FUNCTION zy.commit_fails() RETURNS trigger LANGUAGE plpgsql AS "
                                          "$$ BEGIN RAISE EXCEPTION 'Fehler beim Schreiben' USING ERRCODE = '%1'; END $$")
                               .arg(QLatin1String(c.sqlState)));
            db::exec(conn, QStringLiteral("CREATE CONSTRAINT TRIGGER commit_fails AFTER UPDATE ON zy.tblPers "
                                          "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION zy.commit_fails()"));
        } else {
            noRoom.emplace(QFileInfo(session().cnADO().databaseName()).absolutePath());
        }
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes); // "Speichern" asks first
        QTest::mouseClick(form->ctlComButton(23), Qt::LeftButton);
        noRoom.reset();
        ASSERT_EQ(prompts.messages.size(), 2u) << prompts.texts().join(u'|').toStdString();
        EXPECT_EQ(prompts.messages.front().text, QStringLiteral("Änderungen speichern?"));
        const QString said = prompts.messages.back().text;
        EXPECT_TRUE(said.startsWith(c.said)) << said.toStdString();
        EXPECT_TRUE(said.endsWith(QStringLiteral("\rEs wurde nichts gespeichert: %1 (fktPerSpeichern).").arg(form->windowTitle())))
            << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("Hotline"))) << said.toStdString();
        EXPECT_EQ(prompts.messages.back().buttons, MsgButtons::Ok);
        EXPECT_NE(personValue("name").toString(), typed);
        EXPECT_EQ(shown("name"), typed);

        if (pg) {
            db::exec(conn, QStringLiteral("DROP TRIGGER commit_fails ON zy.tblPers"));
            db::exec(conn, QStringLiteral("DROP FUNCTION zy.commit_fails()"));
        }
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        QTest::mouseClick(form->ctlComButton(23), Qt::LeftButton);
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
        EXPECT_EQ(personValue("name").toString(), typed);
    }
}

// The server ended the session's connection (as a restart of the server does): the
// first save after it reads and writes on the connection opened again.
TEST_P(Save, TheFirstSaveAfterTheServerEndedTheConnectionStores)
{
    employeeWithHistory();
    fktPerPNr(4711, 1, QDate(2024, 1, 20));
    type("name", QStringLiteral("Neumann"));
    if (db::engineOf(conn) == db::Engine::PostgreSQL)
        test::endServerSession(conn, session().cnADO());
    fktPerSpeichern(4711, 1, 2);
    EXPECT_EQ(prompts.texts(), QStringList());
    EXPECT_EQ(personValue("name").toString(), QStringLiteral("Neumann"));
}

// Two workstations on one record. A save writes a field the clerk changed only while it
// still holds what the window loaded: a field changed elsewhere meanwhile refuses the whole
// record (its other parts too), the clerk is told, the record is shown as stored with the
// typed values over it, and the next save writes them. A change of another field elsewhere
// stays beside the clerk's.
TEST_P(Save, AFieldChangedElsewhereSinceTheLoadIsNotOverwritten)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const QString kAsk = QStringLiteral("Änderungen speichern?");
    const struct {
        const char *name;
        QList<std::pair<const char *, const char *>> typed; // field, text
        const char *elsewhere;                               // the other workstation's write of 4711
        bool refused;
        QList<std::pair<const char *, const char *>> storedAtTheEnd; // column, value
    } cases[] = {
        {"the same field", {{"gebort", "Chemnitz"}}, "UPDATE Zy.tblPers SET gebort = 'Leipzig' WHERE persnr = 4711", true,
         {{"gebort", "Chemnitz"}}},
        {"another field", {{"gebort", "Chemnitz"}}, "UPDATE Zy.tblPers SET tel = '0211 99' WHERE persnr = 4711", false,
         {{"gebort", "Chemnitz"}, {"tel", "0211 99"}}},
        {"the loaded value written back", {{"gebort", "Chemnitz"}},
         "UPDATE Zy.tblPers SET gebort = 'Dresden', tel = '0211 99' WHERE persnr = 4711", false,
         {{"gebort", "Chemnitz"}, {"tel", "0211 99"}}},
        {"a field of the variable part, a fixed one typed too",
         {{"gebort", "Chemnitz"}, {"IBAN", "DE-B"}},
         "UPDATE Zy.tblPers SET IBAN = 'DE-A' WHERE persnr = 4711", true, {{"gebort", "Chemnitz"}, {"IBAN", "DE-B"}}},
        {"the remarks", {{"sachen", "von B"}, {"gebort", "Chemnitz"}},
         "UPDATE Zy.tblPers SET sachen = 'von A' WHERE persnr = 4711", true, {{"sachen", "von B"}, {"gebort", "Chemnitz"}}},
        {"an empty field filled elsewhere", {{"persnr_Ref", "R-B"}},
         "UPDATE Zy.tblPers SET persnr_Ref = 'R-A' WHERE persnr = 4711", true, {{"persnr_Ref", "R-B"}}},
    };
    employee(4711);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET name = 'Muster', gebort = 'Dresden', IBAN = 'DE-ALT', "
                                      "sachen = 'alt', persnr_Ref = NULL, tel = NULL WHERE persnr = 4711"));
        fktPerPNr(4711, 1);
        ASSERT_EQ(shown("gebort"), QStringLiteral("Dresden"));
        for (const auto &[field, text] : c.typed)
            type(field, QString::fromUtf8(text));
        db::exec(other, QString::fromLatin1(c.elsewhere));
        QStringList elsewhere;
        for (const auto &[column, value] : c.storedAtTheEnd)
            elsewhere << personValue(column).toString();

        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        const bool stored = fktPerSpeichern(4711, 1, 0);
        if (c.refused) {
            EXPECT_FALSE(stored);
            EXPECT_EQ(prompts.texts(), (QStringList{kAsk, test::rowChangedElsewhere()}));
            // Nothing of the record is written; it is shown as stored, with the typed values over it.
            QStringList now;
            for (const auto &[column, value] : c.storedAtTheEnd)
                now << personValue(column).toString();
            EXPECT_EQ(now, elsewhere);
            EXPECT_TRUE(personValue("WhoChngUSRIDX").isNull());
            for (const auto &[field, text] : c.typed)
                EXPECT_EQ(shown(field), QString::fromUtf8(text)) << field;
            EXPECT_EQ(shown("name"), QStringLiteral("Muster"));
            EXPECT_TRUE(personal::recordHasPendingEdits());
            prompts.messages.clear();
            prompts.answer(MsgResult::Yes);
            EXPECT_TRUE(fktPerSpeichern(4711, 1, 0));
        } else {
            EXPECT_TRUE(stored);
        }
        EXPECT_EQ(prompts.texts(), QStringList{kAsk});
        for (const auto &[column, value] : c.storedAtTheEnd)
            EXPECT_EQ(personValue(column).toString(), QString::fromUtf8(value)) << column;
        EXPECT_FALSE(personal::recordHasPendingEdits());
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET WhoChngUSRIDX = NULL WHERE persnr = 4711"));
    }

    // The selected history entry: its field changed elsewhere is not overwritten either.
    db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers WHERE persnr = 4711"));
    employeeWithHistory();
    fktPerPNr(4711, 1, QDate(2024, 1, 20));
    ASSERT_EQ(list("ctlPHist")->text(), QStringLiteral("ab 01/2024"));
    type("wostd", QStringLiteral("30"));
    db::exec(other, QStringLiteral("UPDATE Zy.tblPHist SET wostd = 36 WHERE PHistID = ?"), {january});
    prompts.messages.clear();
    prompts.answer(MsgResult::Yes);
    EXPECT_FALSE(fktPerSpeichern(4711, 1, 0));
    EXPECT_EQ(prompts.texts(), (QStringList{kAsk, test::rowChangedElsewhere()}));
    EXPECT_EQ(entry(january, "wostd").toDouble(), 36.0);
    EXPECT_EQ(shown("wostd"), QStringLiteral("30"));
    prompts.messages.clear();
    prompts.answer(MsgResult::Yes);
    EXPECT_TRUE(fktPerSpeichern(4711, 1, 0));
    EXPECT_EQ(entry(january, "wostd").toDouble(), 30.0);
}

// Two workstations on one record: the record, or the history entry it shows, deleted at
// the other one before the save reads it or while its question is open. The save writes
// nothing and creates nothing, keeps what was typed in the window and says so, each time
// it is clicked; the edits stay pending for the program end.
TEST_P(Save, ARecordDeletedElsewhereKeepsWhatWasTypedAndIsNotCreatedAgain)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const QString kAsk = QStringLiteral("Änderungen speichern?");
    const struct {
        const char *name;
        int kind;
        bool entry;          // the window shows a history entry
        const char *field;   // typed into
        const char *elsewhere;
        bool whileAsked;     // deleted while "Änderungen speichern?" is open
        const char *check;   // stays gone
    } cases[] = {
        {"Geburtsort, 4711 deleted", 0, false, "gebort", "DELETE FROM Zy.tblPers WHERE persnr = 4711", false,
         "SELECT COUNT(*) FROM Zy.tblPers WHERE persnr = 4711"},
        {"Geburtsort, deleted while asked", 0, false, "gebort", "DELETE FROM Zy.tblPers WHERE persnr = 4711", true,
         "SELECT COUNT(*) FROM Zy.tblPers WHERE persnr = 4711"},
        {"the entry shown deleted", 0, true, "wostd", "DELETE FROM Zy.tblPHist WHERE persnr = 4711", false,
         "SELECT COUNT(*) FROM Zy.tblPHist WHERE persnr = 4711"},
        {"the entry shown deleted while asked", 0, true, "wostd", "DELETE FROM Zy.tblPHist WHERE persnr = 4711", true,
         "SELECT COUNT(*) FROM Zy.tblPHist WHERE persnr = 4711"},
        {"an applicant deleted", 1, false, "gebort", "DELETE FROM Zy.tblBew WHERE persnr = 4711", false,
         "SELECT COUNT(*) FROM Zy.tblBew WHERE persnr = 4711"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (personnel().personKind != c.kind)
            fktPerBewSwitch(c.kind);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPHist"));
        if (c.kind == 0) {
            employee(4711, {{QStringLiteral("gebort"), QStringLiteral("Dresden")}});
            if (c.entry)
                history(4711, QDate(2024, 1, 1), {{QStringLiteral("wostd"), 35.0}});
        } else {
            person("tblBew", 4711, {{QStringLiteral("gebort"), QStringLiteral("Dresden")}});
        }
        fktPerPNr(4711, 1);
        ASSERT_EQ(shown("gebort"), QStringLiteral("Dresden"));
        const QString typed = c.entry ? QStringLiteral("30") : QStringLiteral("Chemnitz");
        type(c.field, typed);
        prompts.messages.clear();
        std::optional<test::WhileAsked> meanwhile;
        if (c.whileAsked) {
            meanwhile.emplace(prompts, [&] { db::exec(other, QString::fromLatin1(c.elsewhere)); });
            prompts.answer(MsgResult::Yes);
        } else {
            db::exec(other, QString::fromLatin1(c.elsewhere));
        }

        // "Speichern" twice: the same answer each time, never the question to create it;
        // the save reports the failure to its caller.
        for (int click = 1; click <= 2; ++click) {
            SCOPED_TRACE(click);
            if (click == 1)
                form->ctlComButton(23)->click();
            else
                EXPECT_FALSE(fktPerSpeichern(4711, 1, 0));
            const QStringList said = click == 1 && c.whileAsked ? QStringList{kAsk, rowDeletedElsewhere()}
                                                                : QStringList{rowDeletedElsewhere()};
            EXPECT_EQ(prompts.texts(), said);
            EXPECT_EQ(stored(QString::fromLatin1(c.check)).toInt(), 0) << "nothing created";
            EXPECT_EQ(shown(c.field), typed);
            EXPECT_EQ(shown("persnr"), QStringLiteral("4711"));
            EXPECT_TRUE(personal::recordHasPendingEdits());
            prompts.messages.clear();
        }
        meanwhile.reset();
        // The program end asks for them; Ja finds the record gone again and keeps the window.
        prompts.answer(MsgResult::Yes);
        EXPECT_FALSE(settlePendingEdits(personal::recordPendingEdits()));
        EXPECT_EQ(prompts.texts(), (QStringList{kAsk, rowDeletedElsewhere()}));
        EXPECT_EQ(shown(c.field), typed);
        EXPECT_EQ(stored(QString::fromLatin1(c.check)).toInt(), 0);
        personal::letEditsGo();
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblBew"));
    }
}

// Another person made at another workstation under the number of the one shown, after
// that one was deleted there: the window's fields were read from a row that is gone, and
// nothing typed goes into the new one, however alike its other cells are (the fixed part,
// the variable part of an employee without history entry, the remarks, an applicant).
// The clerk is told, both persons named, and sees the new one as stored: what was typed
// for the one gone is not carried over into it, so no later save writes it there.
TEST_P(Save, AnotherPersonUnderTheSameNumberTakesNothingTyped)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        const char *name;
        int kind;
        const char *table;
        const char *field; // typed into
        const char *column; // where it is stored
        const char *who;    // the person shown, as the clerk is told
    } cases[] = {
        {.name = "the fixed part", .kind = 0, .table = "tblPers", .field = "gebort", .column = "gebort", .who = "Der Mitarbeiter"},
        {.name = "the variable part", .kind = 0, .table = "tblPers", .field = "IBAN", .column = "IBAN", .who = "Der Mitarbeiter"},
        {.name = "the remarks", .kind = 0, .table = "tblPers", .field = "sachen", .column = "sachen", .who = "Der Mitarbeiter"},
        {.name = "an applicant", .kind = 1, .table = "tblBew", .field = "gebort", .column = "gebort", .who = "Der Bewerber"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (personnel().personKind != c.kind)
            fktPerBewSwitch(c.kind);
        const auto make = [&](const char *name, const char *firstName) {
            person(c.table, 4711, {{QStringLiteral("name"), QString::fromUtf8(name)},
                                   {QStringLiteral("vorname"), QString::fromUtf8(firstName)},
                                   {QStringLiteral("gebort"), QStringLiteral("Dresden")}});
        };
        make("Muster", "Max");
        fktPerPNr(4711, 1);
        ASSERT_EQ(shown("name"), QStringLiteral("Muster"));
        type(c.field, QStringLiteral("Chemnitz"));
        db::exec(other, QStringLiteral("DELETE FROM Zy.%1 WHERE persnr = 4711").arg(QLatin1String(c.table)));
        make("Anders", "Eva");

        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        EXPECT_FALSE(fktPerSpeichern(4711, 1, 0));
        EXPECT_EQ(prompts.texts(),
                  (QStringList{QStringLiteral("Änderungen speichern?"),
                               test::personReplaced(QString::fromUtf8(c.who) + QStringLiteral(" 4711.1 (Muster, Max)"),
                                                    QStringLiteral("Anders, Eva"),
                                                    QStringLiteral("Ihre Eingaben wurden nicht gespeichert. Das Fenster "
                                                                   "zeigt jetzt diesen Datensatz."))}));
        const QString storedNow = QString::fromLatin1(QByteArray(c.column) == "gebort" ? "Dresden" : "");
        EXPECT_EQ(personValue(c.column, 4711, c.table).toString(), storedNow);
        EXPECT_EQ(personValue("name", 4711, c.table).toString(), QStringLiteral("Anders"));
        EXPECT_TRUE(personValue("WhoChngUSRIDX", 4711, c.table).isNull()) << "nothing written";
        EXPECT_EQ(shown(c.field), storedNow);
        EXPECT_EQ(shown("name"), QStringLiteral("Anders"));
        EXPECT_FALSE(personal::recordHasPendingEdits());
        // The next save finds nothing to write into the person shown now.
        prompts.messages.clear();
        EXPECT_TRUE(fktPerSpeichern(4711, 1, 0));
        EXPECT_EQ(prompts.texts(), QStringList());
        EXPECT_TRUE(personValue("WhoChngUSRIDX", 4711, c.table).isNull()) << "nothing written";
        db::exec(conn, QStringLiteral("DELETE FROM Zy.%1").arg(QLatin1String(c.table)));
    }

    // Fields that no load filled (the window made anew after the load) come from no row.
    fktPerBewSwitch(0);
    employee(4711, {{QStringLiteral("name"), QStringLiteral("Muster")}, {QStringLiteral("vorname"), QStringLiteral("Max")}});
    fktPerPNr(4711, 1);
    reopenWindow();
    ASSERT_TRUE(personnel().loaded.shows(4711, 1));
    type("gebort", QStringLiteral("Chemnitz"));
    prompts.messages.clear();
    prompts.answer(MsgResult::Yes);
    EXPECT_FALSE(fktPerSpeichern(4711, 1, 2));
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Es ist kein Datensatz geladen. Bitte wählen Sie zuerst eine Person.")});
    EXPECT_EQ(personValue("name").toString(), QStringLiteral("Muster"));
    EXPECT_TRUE(personValue("gebort").isNull());
}

// Two clerks save the same person at once. Each save holds the person it writes for
// writing: the second waits for the first's end (no deadlock on PostgreSQL, the file lock
// on SQLite) and then writes its own field beside the first's.
TEST_P(Save, TwoSavesOfOnePersonAtOnceWaitForEachOther)
{
    employee(4711, {{QStringLiteral("name"), QStringLiteral("Muster")}, {QStringLiteral("vorname"), QStringLiteral("Max")}});
    fktPerPNr(4711, 1);
    ASSERT_EQ(shown("name"), QStringLiteral("Muster"));
    type("sachen", QStringLiteral("Schlüssel erhalten"));

    // The other workstation's save: the person held for writing, a moment later its own
    // field written.
    test::RowWrittenElsewhere other(database->connectString(),
                                    QStringLiteral("SELECT persnr FROM Zy.tblPers WHERE persnr = 4711 AND Fil = 1"), {},
                                    QStringLiteral("UPDATE Zy.tblPers SET gebort = 'Chemnitz' WHERE persnr = 4711 AND Fil = 1"),
                                    {});
    other.start();
    prompts.messages.clear();
    const bool saved = fktPerSpeichern(4711, 1, 2);
    EXPECT_TRUE(saved);
    EXPECT_EQ(prompts.texts(), QStringList());
    EXPECT_EQ(personValue("sachen").toString(), QStringLiteral("Schlüssel erhalten"));
    EXPECT_EQ(personValue("gebort").toString(), QStringLiteral("Chemnitz"));
}

// While a save runs, the person it writes is held for writing: a save at another
// workstation waits for its end rather than holding the person beside it, where each
// write would wait for the other.
TEST_P(Save, ASaveHoldsThePersonForWriting)
{
    employee(4711, {{QStringLiteral("name"), QStringLiteral("Muster")}, {QStringLiteral("vorname"), QStringLiteral("Max")}});
    const test::ShortLockWait shortWait;
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    fktPerPNr(4711, 1);
    type("sachen", QStringLiteral("Schlüssel erhalten"));
    std::optional<bool> othersWaited;
    db::setStatementLog([&](const db::LoggedStatement &s) {
        // The save's first write: the person is held, not yet written.
        if (!othersWaited && s.sql.startsWith(QLatin1String("UPDATE ")))
            othersWaited = test::othersWaitFor(other, QStringLiteral("SELECT 1 FROM Zy.tblPers WHERE persnr = ? AND Fil = ?"),
                                               {4711, 1});
    });
    prompts.messages.clear();
    const bool saved = fktPerSpeichern(4711, 1, 2);
    db::setStatementLog({});
    EXPECT_TRUE(saved);
    ASSERT_TRUE(othersWaited.has_value());
    EXPECT_TRUE(*othersWaited);
    EXPECT_EQ(personValue("sachen").toString(), QStringLiteral("Schlüssel erhalten"));
}

TEST_P(Save, AnEmptyPayTypeIsSignalledButSaved)
{
    employee(4711, {{QStringLiteral("ttg"), QVariant()}});
    fktPerPNr(4711, 1);
    type("vorname", QStringLiteral("Anna"));
    prompts.answer(MsgResult::Yes);
    fktPerSpeichern(4711, 1, 0);
    EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("ACHTUNG: Bitte weisen Sie einen Tätigkeitsschlüssel zu!"),
                                            QStringLiteral("Änderungen speichern?")}));
    EXPECT_EQ(personValue("vorname").toString(), QStringLiteral("Anna"));
    QWidget *ttg = form->control(QStringLiteral("ttg"));
    EXPECT_EQ(ttg->palette().color(QPalette::Base), QColor(254, 186, 211));

    form->control<widgets::ZyComboBox>(QStringLiteral("ttg"))->setText(QStringLiteral("L"));
    prompts.answer(MsgResult::Yes);
    fktPerSpeichern(4711, 1, 0);
    EXPECT_EQ(personValue("ttg").toString(), QStringLiteral("L"));
    EXPECT_EQ(ttg->palette().color(QPalette::Base), QColor(255, 255, 255));
}

TEST_P(Save, ApplicantsAreOneRowAskedAgainAfterNo)
{
    fktPerBewSwitch(1);
    person("tblBew", 50001, {{QStringLiteral("IBAN"), QStringLiteral("DE-ALT")}});
    const struct {
        std::vector<MsgResult> answers;
        int questions;
        bool written;
    } cases[] = {
        {{MsgResult::Yes}, 1, true},
        {{MsgResult::No, MsgResult::Yes}, 2, true},
        {{MsgResult::No, MsgResult::No}, 2, false},
    };
    for (const auto &c : cases) {
        db::exec(conn, QStringLiteral("UPDATE Zy.tblBew SET name='Müller', IBAN='DE-ALT', WhoChngUSRIDX=NULL"));
        // After a case that saved "Nowak" the reset is another name under the number, which
        // the load names; the questions of the save are counted.
        fktPerPNr(50001, 1);
        prompts.messages.clear();
        type("name", QStringLiteral("Nowak"));
        type("IBAN", QStringLiteral("DE-NEU"));
        for (MsgResult a : c.answers)
            prompts.answer(a);
        fktPerSpeichern(50001, 1, 0);
        EXPECT_EQ(static_cast<int>(prompts.messages.size()), c.questions);
        EXPECT_EQ(personValue("name", 50001, "tblBew").toString(),
                  c.written ? QStringLiteral("Nowak") : QStringLiteral("Müller"));
        EXPECT_EQ(personValue("IBAN", 50001, "tblBew").toString(),
                  c.written ? QStringLiteral("DE-NEU") : QStringLiteral("DE-ALT"));
        EXPECT_EQ(personValue("WhoChngUSRIDX", 50001, "tblBew").isNull(), !c.written);
    }
}

TEST_P(Save, TheKeyOfTheRowIsNeverRewritten)
{
    employee(4711);
    fktPerPNr(4711, 1);
    type("persnr", QStringLiteral("4712"));
    type("name", QStringLiteral("Neumann"));
    fktPerSpeichern(4711, 1, 2);
    EXPECT_EQ(personValue("name").toString(), QStringLiteral("Neumann"));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers")).toInt(), 1);
    EXPECT_EQ(shown("persnr"), QStringLiteral("4711"));
}

TEST_P(Save, LoadingAndSavingTheDemoOfficeChangesNothing)
{
    demoOffice(24, 4, 2);
    const int before = stored(QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers WHERE WhoChngUSRIDX = 7")).toInt();
    for (const KindTable &k : kKindTables) {
        fktPerBewSwitch(k.kind);
        db::Result q = db::exec(
            conn, QStringLiteral("SELECT persnr FROM Zy.%1 WHERE Fil=1 ORDER BY persnr").arg(QLatin1String(k.table)));
        while (q.next()) {
            const int persnr = q.value(0).toInt();
            SCOPED_TRACE(std::string(k.table) + " " + std::to_string(persnr));
            fktPerPNr(persnr, 1);
            EXPECT_EQ(shown("persnr"), QString::number(persnr));
            prompts.messages.clear();
            fktPerSpeichern(persnr, 1, 0);
            EXPECT_EQ(prompts.texts(), QStringList()) << "a record shown unchanged has nothing to save";
        }
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers WHERE WhoChngUSRIDX = 7")).toInt(), before);
}

TEST_P(Save, PickingAnotherEntryStillWritesTheLoadedOne)
{
    employeeWithHistory();
    fktPerPNr(4711, 1, QDate(2024, 1, 20));
    ASSERT_EQ(list("ctlPHist")->text(), QStringLiteral("ab 01/2024"));
    // The pick alone loads nothing: what the window shows is still January's entry.
    list("ctlPHist")->setListIndex(0);
    ASSERT_EQ(list("ctlPHist")->text(), QStringLiteral("ab 04/2024"));
    type("wostd", QStringLiteral("30"));

    fktPerSpeichern(4711, 1, 2);

    EXPECT_EQ(entry(january, "wostd").toDouble(), 30.0);
    EXPECT_EQ(entry(april, "wostd").toDouble(), 38.0);
    EXPECT_TRUE(entry(april, "WhoChngUSRIDX").isNull());
    EXPECT_EQ(list("ctlPHist")->text(), QStringLiteral("ab 01/2024"));
}

TEST_P(Save, ARefusedCreationLeavesTheSaveWithTheLoadedEntry)
{
    const QString create = QStringLiteral("Neuen Datensatz anlegen?");
    const QString save = QStringLiteral("Änderungen speichern?");
    const struct {
        const char *name;
        int persnr;
        MsgResult answer;
        bool stillShown; // the refusal keeps the person on show; No shows nobody
    } cases[] = {
        {"number outside the range", 2000, MsgResult::Yes, true},
        {"creation declined", 1500, MsgResult::No, false},
    };
    employeeWithHistory();
    allg.fktPsySet(150, 1, 1000);
    allg.fktPsySet(151, 1, 1999);
    double wostd = 35.0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fktPerPNr(4711, 1, QDate(2024, 1, 20));
        ASSERT_EQ(list("ctlPHist")->text(), QStringLiteral("ab 01/2024"));
        prompts.messages.clear();
        prompts.answer(c.answer);
        fktPerPNr(c.persnr, 1);
        ASSERT_EQ(prompts.texts().value(0), create);
        EXPECT_EQ(shown("persnr"), c.stillShown ? QStringLiteral("4711") : QString());

        wostd += 1.0;
        type("wostd", QString::number(wostd));
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        form->ctlComButton(23)->click();
        EXPECT_EQ(prompts.texts(),
                  c.stillShown ? QStringList{save}
                               : QStringList{QStringLiteral("Es ist kein Datensatz geladen. Bitte wählen Sie zuerst eine Person.")});
        EXPECT_EQ(entry(january, "wostd").toDouble(), c.stillShown ? wostd : wostd - 1.0);
        EXPECT_EQ(entry(april, "wostd").toDouble(), 38.0);
        EXPECT_TRUE(entry(april, "WhoChngUSRIDX").isNull());
        EXPECT_EQ(personValue("wostd").toDouble(), 35.0);
        EXPECT_TRUE(personValue("WhoChngUSRIDX").isNull()) << "nothing of the entry went into the person row";
        if (!c.stillShown)
            wostd -= 1.0;
        prompts.messages.clear();
    }
}

TEST_P(Save, NoValueOfThePreviousPersonIsWritten)
{
    insert("Kostenstellen", {{QStringLiteral("KSt"), 10}, {QStringLiteral("Beschreibung"), QStringLiteral("Lager")}});
    reopenWindow();
    employee(4711, {{QStringLiteral("kst"), 10}, {QStringLiteral("famstand"), 1}, {QStringLiteral("IBAN"),
                     QStringLiteral("DE-A")}, {QStringLiteral("kinder"), 2.0}, {QStringLiteral("konfess"),
                     QStringLiteral("rk")}});
    // Cost centre 77 is not in the catalogue; family status 99 lies outside its list.
    employee(4712, {{QStringLiteral("kst"), 77}});
    employee(4713, {{QStringLiteral("famstand"), 99}, {QStringLiteral("name"), QStringLiteral("Bauer")}});
    const auto personRow = [this](int persnr) {
        db::Result q = db::exec(conn, QStringLiteral("SELECT * FROM Zy.tblPers WHERE persnr=?"), {persnr});
        q.next();
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.query().isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
        return values;
    };

    fktPerPNr(4711, 1);
    ASSERT_EQ(list("kst")->listIndex(), 0);
    const QStringList b = personRow(4712);
    fktPerPNr(4712, 1);
    EXPECT_EQ(list("kst")->listIndex(), -1) << "no selection for a value outside the catalogue";
    EXPECT_EQ(shown("IBAN"), QString());
    prompts.messages.clear();
    fktPerSpeichern(4712, 1, 0);
    EXPECT_EQ(prompts.texts(), QStringList()) << "nothing changed";
    EXPECT_EQ(personRow(4712), b);

    // A fill stopped half-way by a value outside a list still fills the rest.
    fktPerPNr(4711, 1);
    const QStringList c = personRow(4713);
    prompts.messages.clear();
    fktPerPNr(4713, 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.texts().at(0).startsWith(QStringLiteral("FEHLER in fktAllFormLoad: ")));
    EXPECT_EQ(shown("name"), QStringLiteral("Bauer"));
    for (const char *name : {"IBAN", "kinder", "konfess"})
        EXPECT_EQ(shown(name), QString()) << name;
    prompts.messages.clear();
    fktPerSpeichern(4713, 1, 0);
    EXPECT_FALSE(prompts.texts().contains(QStringLiteral("Änderungen speichern?")));
    EXPECT_EQ(personRow(4713), c);
    type("name", QStringLiteral("Bauer-Lenz"));
    fktPerSpeichern(4713, 1, 2);
    EXPECT_EQ(personValue("name", 4713).toString(), QStringLiteral("Bauer-Lenz"));
    EXPECT_EQ(personValue("famstand", 4713).toInt(), 99);
    EXPECT_TRUE(personValue("kst", 4713).isNull());
    EXPECT_TRUE(personValue("IBAN", 4713).isNull());
}

TEST_P(Save, AValueRoundedForShowingCountsAsUnchanged)
{
    employee(4711, {{QStringLiteral("fb_monat"), 0.275}});
    fktPerPNr(4711, 1);
    ASSERT_EQ(shown("fb_monat"), QStringLiteral("0,28"));
    prompts.messages.clear();
    fktPerSpeichern(4711, 1, 0);
    EXPECT_EQ(prompts.texts(), QStringList());
    EXPECT_DOUBLE_EQ(personValue("fb_monat").toDouble(), 0.275);
    EXPECT_TRUE(personValue("WhoChngUSRIDX").isNull());

    // Another workstation's change is not overwritten by the rounded value shown here.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET fb_monat=0.5 WHERE persnr=4711"));
    type("name", QStringLiteral("Neumann"));
    fktPerSpeichern(4711, 1, 2);
    EXPECT_DOUBLE_EQ(personValue("fb_monat").toDouble(), 0.5);

    type("fb_monat", QStringLiteral("0,3"));
    fktPerSpeichern(4711, 1, 2);
    EXPECT_DOUBLE_EQ(personValue("fb_monat").toDouble(), 0.3);
}

TEST_P(Save, AfterSavingThePayFieldsShowWhatAFreshLoadShows)
{
    tariff();
    employee(4711, {{QStringLiteral("TarBindung"), 1}, {QStringLiteral("TarID"), eg4}, {QStringLiteral("TarSN"), 1}});
    // The entry of January holds today: its start lies before the rate of May.
    history(4711, QDate(2024, 1, 1),
            {{QStringLiteral("TarBindung"), 1}, {QStringLiteral("TarID"), eg4}, {QStringLiteral("TarSN"), 1}});
    const char *const payFields[] = {"stdlohn", "PLohn", "gehalt", "PGehalt", "wostd", "TarDD"};
    fktPerPNr(4711, 1);
    QStringList fresh;
    for (const char *name : payFields)
        fresh << shown(name);
    ASSERT_EQ(fresh.at(0), QStringLiteral("14,50"));

    type("name", QStringLiteral("Neumann"));
    fktPerSpeichern(4711, 1, 2);
    QStringList afterSave;
    for (const char *name : payFields)
        afterSave << shown(name);
    EXPECT_EQ(afterSave, fresh);
    EXPECT_EQ(list("ctlPHist")->text(), QStringLiteral("ab 01/2024"));
}

TEST_P(Save, AnOwnWageOfANewPersonStays)
{
    tariff();
    prompts.answer(MsgResult::Yes);
    fktPerPNr(4800, 1);
    ASSERT_EQ(shown("persnr"), QStringLiteral("4800"));
    ASSERT_FALSE(form->control<widgets::ZyTextBox>(QStringLiteral("stdlohn"))->isLocked());
    type("name", QStringLiteral("Neu"));
    type("stdlohn", QStringLiteral("14,50"));
    prompts.answer(MsgResult::Yes);
    form->ctlComButton(23)->click();
    EXPECT_DOUBLE_EQ(personValue("stdlohn", 4800).toDouble(), 14.5);
    EXPECT_EQ(shown("stdlohn"), QStringLiteral("14,50"));
    fktPerPNr(4800, 1);
    EXPECT_EQ(shown("stdlohn"), QStringLiteral("14,50"));
    EXPECT_EQ(shown("name"), QStringLiteral("Neu"));
}

// The program end asks for what the window still holds, even when "Beenden" has hidden it.
TEST_P(Save, TheProgramEndAsksForEditsOfTheHiddenWindow)
{
    employeeWithHistory();
    const struct {
        const char *label;
        MsgResult answer;
        bool ends;
        bool written;
    } cases[] = {
        {"Ja", MsgResult::Yes, true, true},
        {"Nein", MsgResult::No, true, false},
        {"Abbrechen", MsgResult::Cancel, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET name='Müller', sachen='alt', WhoChngUSRIDX=NULL"));
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPHist SET wostd=35 WHERE PHistID=?"), {january});
        fktPerPNr(4711, 1, QDate(2024, 1, 20));
        ASSERT_FALSE(personal::recordHasPendingEdits()) << "a fresh load holds no edit";
        type("name", QStringLiteral("Neumann"));
        type("wostd", QStringLiteral("30"));
        form->ctlComButton(24)->click();
        ASSERT_FALSE(form->isVisible());

        prompts.messages.clear();
        prompts.answer(c.answer);
        EXPECT_EQ(settleAllPendingEdits(), c.ends);
        ASSERT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
        EXPECT_EQ(prompts.messages.front().buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(personValue("name").toString(), c.written ? QStringLiteral("Neumann") : QStringLiteral("Müller"));
        EXPECT_EQ(entry(january, "wostd").toDouble(), c.written ? 30.0 : 35.0);
        // Nein and Abbrechen keep what the window shows; an end that did not happen asks again.
        EXPECT_EQ(shown("name"), QStringLiteral("Neumann"));
        EXPECT_EQ(personal::recordHasPendingEdits(), !c.written);
    }
}

// An edit typed before another history entry is chosen is not taken for loaded: the
// entry's row does not hold the name, and the program end still asks for it.
TEST_P(Save, AnEditTypedBeforeAnotherEntryIsChosenIsStillAskedFor)
{
    employeeWithHistory();
    fktPerPNr(4711, 1, QDate(2024, 1, 20));
    type("name", QStringLiteral("Neumann"));
    ASSERT_TRUE(personal::recordHasPendingEdits());
    prompts.messages.clear();
    prompts.answer(MsgResult::Yes);
    fktPerHistSel(april, 1);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
    EXPECT_EQ(personValue("name").toString(), QStringLiteral("Neumann"));
    ASSERT_EQ(shown("wostd"), QStringLiteral("38,0"));
    ASSERT_EQ(shown("name"), QStringLiteral("Neumann"));
    EXPECT_FALSE(personal::recordHasPendingEdits());
}

// Another entry chosen in the history list: what is typed then is still asked for at
// the program end, and Ja writes it into that entry.
TEST_P(Save, TheProgramEndAsksForEditsAfterAnotherEntryWasChosen)
{
    employeeWithHistory();
    fktPerPNr(4711, 1, QDate(2024, 1, 20));
    fktPerHistSel(april, 1);
    ASSERT_EQ(shown("wostd"), QStringLiteral("38,0"));
    EXPECT_FALSE(personal::recordHasPendingEdits()) << "choosing an entry is no edit";
    type("wostd", QStringLiteral("30"));
    type("name", QStringLiteral("Neumann"));
    EXPECT_TRUE(personal::recordHasPendingEdits());
    endProgramAnsweringYes();
    EXPECT_EQ(entry(april, "wostd").toDouble(), 30.0);
    EXPECT_EQ(entry(january, "wostd").toDouble(), 35.0);
    EXPECT_EQ(personValue("name").toString(), QStringLiteral("Neumann"));
}

TEST_P(Save, EveryPartOfTheRecordCountsAsAnEditAndAFailedSaveKeepsTheProgramOpen)
{
    employeeWithHistory();
    const struct {
        const char *field;
        const char *text;
    } parts[] = {{"name", "Neumann"}, {"sachen", "neu"}, {"wostd", "30"}, {"stdlohn", "12,75"}};
    for (const auto &p : parts) {
        SCOPED_TRACE(p.field);
        personal::letEditsGo(); // the case before typed
        fktPerPNr(4711, 1, QDate(2024, 1, 20));
        EXPECT_FALSE(personal::recordHasPendingEdits());
        type(p.field, QString::fromUtf8(p.text));
        EXPECT_TRUE(personal::recordHasPendingEdits());
    }

    personal::letEditsGo();
    fktPerPNr(4711, 1, QDate(2024, 1, 20));
    type("wostd", QStringLiteral("30"));
    failHistoryUpdates();
    prompts.messages.clear();
    prompts.answer(MsgResult::Yes); // save
    prompts.answer(MsgResult::No);  // no support mail
    EXPECT_FALSE(settleAllPendingEdits());
    EXPECT_EQ(entry(january, "wostd").toDouble(), 35.0);
    EXPECT_EQ(shown("wostd"), QStringLiteral("30"));
    allowHistoryUpdates();
}

// With the database gone a typed value cannot be compared with the stored one: it counts as
// pending. The program end asks; Ja tries the save, which says that the database cannot be
// reached (no report, no mail offer), and the program stays open with the value shown. Once
// the database answers again, Ja stores it.
TEST_P(Save, WithTheDatabaseGoneTheProgramEndStillAsksForTheEdits)
{
    employeeWithHistory();
    fktPerPNr(4711, 1, QDate(2024, 1, 20));
    type("persnr_Ref", QStringLiteral("R-17"));
    const QString connect = session().gstrADOConnect;
    db::close(kAdoConnection);
    session().gstrADOConnect = QStringLiteral("Driver=SQLite;Database=/nonexistent/none.db");
    prompts.messages.clear();
    prompts.answer(MsgResult::Yes); // save
    EXPECT_FALSE(settleAllPendingEdits());
    EXPECT_TRUE(prompts.allAnswersUsed());
    const QStringList texts = prompts.texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("Änderungen speichern?"));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Der Datenbankserver ist nicht erreichbar.\r"))) << texts[1].toStdString();
    EXPECT_TRUE(texts[1].contains(QStringLiteral("fktPerSpeichern"))) << texts[1].toStdString();
    EXPECT_EQ(shown("persnr_Ref"), QStringLiteral("R-17"));

    session().gstrADOConnect = connect;
    prompts.messages.clear();
    prompts.answer(MsgResult::Yes);
    EXPECT_TRUE(settleAllPendingEdits());
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
    EXPECT_EQ(personValue("persnr_Ref").toString(), QStringLiteral("R-17"));
}

// The benefit contracts and subsidies of employee 4711, one of each, edited in their
// grids and not saved there.
class GridEdits : public Save {
protected:
    void SetUp() override
    {
        Save::SetUp();
        employee(4711);
        employee(4712);
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblVWL (SN, persnr, Fil, vwl_Typ, vwl_vertr, vwl_empf, vwl_von) "
                                      "VALUES (1, 4711, 1, 'VWL', 'V-1', 'Bank A', ?)"),
                 {QDate(2020, 1, 1)});
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblLZuschuss (SN, persnr, Fil, LZuDatum, Zuschuss, Bemerkung) "
                                      "VALUES (1, 4711, 1, ?, 100, 'alt')"),
                 {QDate(2020, 1, 1)});
    }
    // The row of a grid whose column holds the value, -1 when none does.
    static int rowOf(GridDataControl *grid, const char *column, const QString &value)
    {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->record(r).value(QString::fromLatin1(column)).toString() == value)
                return r;
        return -1;
    }
    static QModelIndex cell(GridDataControl *grid, int row, const char *column)
    {
        return grid->index(row, grid->fieldIndex(QString::fromLatin1(column)));
    }
    void editBothGrids()
    {
        ASSERT_TRUE(form->Adodc3()->setData(cell(form->Adodc3(), 0, "vwl_empf"), QStringLiteral("Bausparkasse")));
        ASSERT_TRUE(form->Adodc4()->setData(cell(form->Adodc4(), 0, "Bemerkung"), QStringLiteral("Eingliederung")));
    }
    QString recipient() { return stored(QStringLiteral("SELECT vwl_empf FROM Zy.tblVWL WHERE vwl_vertr='V-1'")).toString(); }
    QString remark() { return stored(QStringLiteral("SELECT Bemerkung FROM Zy.tblLZuschuss WHERE persnr=4711")).toString(); }
};

// "Speichern" writes what the grids hold; stepping to another record and the program end
// ask first. The question is the record's, asked once.
TEST_P(GridEdits, AreWrittenBySpeichernAndAskedForBeforeTheyAreLost)
{
    const struct {
        const char *label;
        std::function<void()> act;
        MsgResult answer;
        bool written;
    } cases[] = {
        {"Speichern, Ja", [this] { form->ctlComButton(23)->click(); }, MsgResult::Yes, true},
        {"Speichern, Nein", [this] { form->ctlComButton(23)->click(); }, MsgResult::No, false},
        {"vorblättern, Ja",
         [this] { form->findChild<QAbstractButton *>(QStringLiteral("ctlNumRechts"))->click(); },
         MsgResult::Yes, true},
        {"vorblättern, Nein",
         [this] { form->findChild<QAbstractButton *>(QStringLiteral("ctlNumRechts"))->click(); },
         MsgResult::No, false},
        {"Programmende, Ja", [] { EXPECT_TRUE(settleAllPendingEdits()); }, MsgResult::Yes, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblVWL SET vwl_empf='Bank A'"));
        db::exec(conn, QStringLiteral("UPDATE Zy.tblLZuschuss SET Bemerkung='alt'"));
        fktPerPNr(4711, 1);
        ASSERT_EQ(form->Adodc3()->rowCount(), 1);
        ASSERT_EQ(form->Adodc4()->rowCount(), 1);
        ASSERT_FALSE(personal::recordHasPendingEdits());
        editBothGrids();
        EXPECT_TRUE(personal::recordHasPendingEdits());

        prompts.messages.clear();
        prompts.answer(c.answer);
        c.act();
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
        EXPECT_EQ(recipient(), c.written ? QStringLiteral("Bausparkasse") : QStringLiteral("Bank A"));
        EXPECT_EQ(remark(), c.written ? QStringLiteral("Eingliederung") : QStringLiteral("alt"));
        EXPECT_FALSE(personal::recordHasPendingEdits());
    }
}

// A new row read into a grid leaves what the user typed into the other rows pending, and
// "Speichern" then writes it.
TEST_P(GridEdits, ANewRowKeepsTheEditsOfTheOthers)
{
    fktPerPNr(4711, 1);
    editBothGrids();
    form->findChild<QAbstractButton *>(QStringLiteral("ctlVWLNeu"))->click();
    form->findChild<QAbstractButton *>(QStringLiteral("ctlLKZNeu"))->click();
    ASSERT_EQ(form->Adodc3()->rowCount(), 2);
    ASSERT_EQ(form->Adodc4()->rowCount(), 2);
    const int contract = rowOf(form->Adodc3(), "vwl_vertr", QStringLiteral("V-1"));
    ASSERT_GE(contract, 0);
    EXPECT_EQ(form->Adodc3()->data(cell(form->Adodc3(), contract, "vwl_empf")).toString(), QStringLiteral("Bausparkasse"));
    const int subsidy = rowOf(form->Adodc4(), "Zuschuss", QStringLiteral("100"));
    ASSERT_GE(subsidy, 0);
    EXPECT_EQ(form->Adodc4()->data(cell(form->Adodc4(), subsidy, "Bemerkung")).toString(), QStringLiteral("Eingliederung"));
    EXPECT_TRUE(personal::recordHasPendingEdits());

    prompts.answer(MsgResult::Yes);
    form->ctlComButton(23)->click();
    EXPECT_EQ(recipient(), QStringLiteral("Bausparkasse"));
    EXPECT_EQ(remark(), QStringLiteral("Eingliederung"));
}

// A cell still being typed into when the program ends counts as an edit.
TEST_P(GridEdits, ACellStillBeingTypedIntoIsAskedForAtTheProgramEnd)
{
    fktPerPNr(4711, 1);
    form->show();
    form->tabSet(3)->setCurrentIndex(form->tabSet(3)->indexOf(form->VWLListe()->parentWidget()));
    QTableView *view = form->VWLListe();
    const QModelIndex at = cell(form->Adodc3(), 0, "vwl_empf");
    view->setCurrentIndex(at);
    view->edit(at);
    QLineEdit *editor = nullptr;
    for (QLineEdit *e : view->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Sparkasse"));
    ASSERT_FALSE(form->Adodc3()->isDirty()) << "the cell is still open";

    prompts.answer(MsgResult::Yes);
    EXPECT_TRUE(settleAllPendingEdits());
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
    EXPECT_EQ(recipient(), QStringLiteral("Sparkasse"));
}

// A grid row changed at another workstation since the record was loaded: "Speichern" keeps
// the grid's input pending over the row as stored (the grid says so), writes the parts
// that hold no such change, and answers that not everything was stored; the next save
// writes the input.
TEST_P(GridEdits, ARowChangedElsewhereKeepsItsInputAndTheSaveSaysSo)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    fktPerPNr(4711, 1);
    editBothGrids();
    type("gebort", QStringLiteral("Chemnitz"));
    db::exec(other, QStringLiteral("UPDATE Zy.tblVWL SET vwl_empf = 'Bank B' WHERE vwl_vertr = 'V-1'"));
    prompts.messages.clear();
    prompts.answer(MsgResult::Yes);
    EXPECT_FALSE(fktPerSpeichern(4711, 1, 0));
    EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Änderungen speichern?"), test::rowChangedElsewhere()}));
    EXPECT_EQ(recipient(), QStringLiteral("Bank B"));
    EXPECT_EQ(remark(), QStringLiteral("Eingliederung"));
    EXPECT_EQ(personValue("gebort").toString(), QStringLiteral("Chemnitz"));
    ASSERT_EQ(form->Adodc3()->rowCount(), 1);
    EXPECT_EQ(form->Adodc3()->data(cell(form->Adodc3(), 0, "vwl_empf")).toString(), QStringLiteral("Bausparkasse"));
    EXPECT_TRUE(form->Adodc3()->isDirty());
    EXPECT_TRUE(personal::recordHasPendingEdits());

    prompts.messages.clear();
    prompts.answer(MsgResult::Yes);
    form->ctlComButton(23)->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
    EXPECT_EQ(recipient(), QStringLiteral("Bausparkasse"));
    EXPECT_FALSE(personal::recordHasPendingEdits());
}

// The benefit contracts and subsidies are the employee's rows: with the employee deleted at
// another workstation (the rows left, as a database tool leaves them), a grid's save, as
// leaving an edited row runs it, writes nothing, names the employee and keeps the input.
TEST_P(GridEdits, NothingTypedIntoTheGridsIsStoredForAnEmployeeDeletedElsewhere)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    fktPerPNr(4711, 1);
    editBothGrids();
    db::exec(other, QStringLiteral("DELETE FROM Zy.tblPers WHERE persnr = 4711"));
    for (GridDataControl *grid : {form->Adodc3(), form->Adodc4()}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        prompts.messages.clear();
        EXPECT_FALSE(grid->save());
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Der Mitarbeiter 4711.1 wurde inzwischen an einem anderen "
                                                              "Arbeitsplatz gelöscht. Ihre Eingaben wurden nicht gespeichert.")});
        EXPECT_TRUE(grid->isDirty());
    }
    EXPECT_EQ(recipient(), QStringLiteral("Bank A"));
    EXPECT_EQ(remark(), QStringLiteral("alt"));
    form->Adodc3()->revertAll();
    form->Adodc4()->revertAll();
}

INSTANTIATE_TEST_SUITE_P(Engines, GridEdits, testing::ValuesIn(test::engines()), test::engineName);

// The payments page of the master record shows the advances as they are written in the
// advances window or taken over from the standing advances, without a new load.
class WrittenAdvances : public EditTest {};

TEST_P(WrittenAdvances, ThePaymentsPageFollowsEveryWrite)
{
    employee(4711);
    fktPerPNr(4711, 1);
    ASSERT_EQ(form->ListeZArray()->rowCount(), 0);
    ASSERT_EQ(shown("VoLM"), QStringLiteral("0,00"));
    const auto amountCell = [](AccountGridWindow *w, int row) {
        return w->Adodc1()->index(row, w->Adodc1()->fieldIndex(QStringLiteral("AbschBetrag")));
    };

    // A new advance of May, then its amount saved.
    prompts.answerInput(QStringLiteral("5/2024"));
    fktPerAbschlOpen(QStringLiteral("4711"), QStringLiteral("1"));
    AccountGridWindow *advances = frmPersAbschlaege();
    advances->ctlComButton(0)->click();
    ASSERT_EQ(advances->Adodc1()->rowCount(), 1);
    EXPECT_EQ(form->ListeZArray()->rowCount(), 1);
    ASSERT_TRUE(advances->Adodc1()->setData(amountCell(advances, 0), QStringLiteral("250,5")));
    advances->ctlComButton(1)->click();
    EXPECT_EQ(shown("VoLM"), QStringLiteral("250,50"));
    EXPECT_EQ(shown("VoVM"), QStringLiteral("0,00"));

    // Deleted.
    advances->TDBGrid1()->setCurrentIndex(amountCell(advances, 0));
    prompts.answer(MsgResult::Yes);
    advances->ctlComButton(2)->click();
    ASSERT_EQ(advances->Adodc1()->rowCount(), 0);
    EXPECT_EQ(form->ListeZArray()->rowCount(), 0);
    EXPECT_EQ(shown("VoLM"), QStringLiteral("0,00"));

    // The standing advance of the page taken over into April.
    type("AbschlZ1", QStringLiteral("100"));
    type("AbschlD1", QStringLiteral("10"));
    prompts.answerInput(QStringLiteral("4/2024"));
    prompts.answer(MsgResult::Yes);
    form->findChild<QAbstractButton *>(QStringLiteral("ctlAbschEintragen"))->click();
    EXPECT_EQ(form->ListeZArray()->rowCount(), 1);
    EXPECT_EQ(shown("VoVM"), QStringLiteral("100,00"));
    EXPECT_EQ(shown("VoLM"), QStringLiteral("0,00"));
    EXPECT_TRUE(prompts.allAnswersUsed());
    advances->close();
}

// Two advances typed below the cent are stored at the cent, as the rows show them: the
// month's figure and the sum list add up to what the rows show.
TEST_P(WrittenAdvances, AdvancesTypedBelowTheCentSumAsTheirRowsShow)
{
    employee(4711);
    fktPerPNr(4711, 1);
    fktPerAbschlOpen(QStringLiteral("4711"), QStringLiteral("1"));
    AccountGridWindow *advances = frmPersAbschlaege();
    GridDataControl *m = advances->Adodc1();
    for (const char *typed : {"250,555", "100,555"}) {
        prompts.answerInput(QStringLiteral("5/2024"));
        advances->ctlComButton(0)->click();
        const int amount = m->fieldIndex(QStringLiteral("AbschBetrag"));
        int fresh = -1;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, amount).data(Qt::EditRole).isNull())
                fresh = r;
        ASSERT_GE(fresh, 0);
        ASSERT_TRUE(m->setData(m->index(fresh, amount), QString::fromLatin1(typed)));
        advances->ctlComButton(1)->click();
    }
    QStringList stored;
    db::Result rows = db::exec(conn, QStringLiteral("SELECT AbschBetrag FROM Zy.tblAbschlaege WHERE persnr = 4711 ORDER BY AbschBetrag"));
    while (rows.next())
        stored << db::moneyOf(rows.value(0)).value_or(Money()).toIsoText();
    EXPECT_EQ(stored, (QStringList{QStringLiteral("100.56"), QStringLiteral("250.56")}));
    QStringList shownRows;
    for (int r = 0; r < form->ListeZArray()->rowCount(); ++r)
        shownRows << form->ListeZArray()->index(r, 3).data().toString();
    shownRows.sort();
    EXPECT_EQ(shownRows, (QStringList{QStringLiteral("100,56 €"), QStringLiteral("250,56 €")}));
    EXPECT_EQ(shown("VoLM"), QStringLiteral("351,12"));
    const db::ProcResult list = db::Procedures::call(conn, QStringLiteral("prcPAbschl"),
                                                     {{QStringLiteral("lngMandant"), 1}, {QStringLiteral("lngVorjahr"), 2024},
                                                      {QStringLiteral("lngVormonat"), 4}, {QStringLiteral("lngJahr"), 2024},
                                                      {QStringLiteral("lngMonat"), 5}});
    ASSERT_EQ(list.rows.size(), 1);
    EXPECT_EQ(db::moneyOf(list.value(0, QStringLiteral("Num3"))), Money::parse(QStringLiteral("351,12")));
    EXPECT_TRUE(prompts.allAnswersUsed());
    advances->close();
}

INSTANTIATE_TEST_SUITE_P(Engines, WrittenAdvances, testing::ValuesIn(test::engines()), test::engineName);

INSTANTIATE_TEST_SUITE_P(Engines, Save, testing::ValuesIn(test::engines()), test::engineName);

// A field holding what its column cannot take, or a number its field's rule does not
// take, stops the save until it is corrected: nothing of the record is written, the
// program end keeps the window open, and the corrected entry is saved whole.
TEST_P(Save, AnImpossibleEntryStopsTheSaveUntilItIsCorrected)
{
    const QString amount = QStringLiteral("Im Feld '%1' ist kein negativer Betrag zulässig.");
    const QString count = QStringLiteral("Im Feld '%1' ist nur eine Zahl ab 0 zulässig.");
    const QString share = QStringLiteral("Im Feld '%1' ist nur eine Zahl von 0 bis 100 zulässig.");
    const QString day = QStringLiteral("Im Feld '%1' ist nur eine ganze Zahl von 1 bis 31 zulässig.");
    const QString typedText = QStringLiteral("Ungültige Eingabe im Feld '%1': „%2“.");
    const struct {
        const char *field;
        const char *caption;
        const char *typed;
        const char *corrected;
        QVariant saved;
        QString refusal; // the line naming the field ("%1" its caption, "%2" the typed text)
    } cases[] = {
        {"geb", "Geburtsdatum", "31.02.1990", "28.2.90", QDate(1990, 2, 28), typedText},
        {"wostd", "Arbeitszeit wöchentl.", "abc", "37,5", 37.5, typedText},
        {"AbschlZ4", "4. Abschlag", "2o5", "205", 205.0, typedText},
        {"AbschlZ4", "4. Abschlag", "33,7o", "33,70", 33.7, typedText},
        {"AbschlZ1", "1. Abschlag", "-5", "5", 5.0, amount},
        // Each field by its own rule: sign, bounds, whole numbers.
        {"stdlohn", "Stunden-Grundlohn", "-5", "5", 5.0, amount},
        {"std", "Arbeitszeit monatlich", "-5", "5", 5.0, count},
        {"urlanspr", "Urlaubsanspruch", "-5", "5", 5.0, count},
        {"MAleist23", "Urlaubsgeld", "-5", "5", 5.0, amount},
        {"vwl_AG", "AG-Zuschuss 1", "-5", "5", 5.0, amount},
        {"BehGrad", "Behinderung %", "-5", "50", 50.0, share},
        {"BehGrad", "Behinderung %", "150", "100", 100.0, share},
        {"MAleist20", "Überstunden 1 ab Std.", "-5", "5", 5.0, count},
        {"VStrafe", "Vertragsstrafe", "-5", "5", 5.0, amount},
        {"BeschAnt", "Stelle", "-500 %", "75 %", 0.75, share},
        {"BeschAnt", "Stelle", "150", "100", 1.0, share},
        {"AbschlD4", "zum", "4o", "15", 15.0, typedText},
        {"AbschlD4", "zum", "32", "31", 31.0, day},
        {"AbschlD4", "zum", "1,5", "1", 1.0, day},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        employee(4711, {{QStringLiteral("name"), QStringLiteral("Alt")}, {QStringLiteral("geb"), QDate(1980, 5, 1)},
                        {QStringLiteral("wostd"), 40.0}});
        fktPerPNr(4711, 1);
        type("name", QStringLiteral("Neu"));
        type(c.field, QString::fromUtf8(c.typed));
        prompts.messages.clear();
        fktPerSpeichern(4711, 1, 2);
        QString refusal = QString(c.refusal).arg(QString::fromUtf8(c.caption));
        if (refusal.contains(QLatin1String("%2")))
            refusal = refusal.arg(QString::fromUtf8(c.typed));
        EXPECT_EQ(prompts.texts(),
                  QStringList{refusal + QStringLiteral("\rDer Datensatz wird nicht gespeichert, bis die Eingabe korrigiert ist.")});
        EXPECT_EQ(personValue("name").toString(), QStringLiteral("Alt")) << "nothing of the record is written";
        EXPECT_EQ(shown(c.field), QString::fromUtf8(c.typed)) << "the entry stays for the clerk to correct";

        // The program end asks, the save is refused again, and the window stays.
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        EXPECT_FALSE(settleAllPendingEdits());
        EXPECT_EQ(personValue("name").toString(), QStringLiteral("Alt"));

        type(c.field, QString::fromUtf8(c.corrected));
        prompts.messages.clear();
        fktPerSpeichern(4711, 1, 2);
        EXPECT_FALSE(prompts.texts().join(u'|').contains(QStringLiteral("Ungültige"))) << prompts.texts().join(u'|').toStdString();
        EXPECT_EQ(personValue("name").toString(), QStringLiteral("Neu"));
        const QVariant value = personValue(c.field);
        if (c.saved.typeId() == QMetaType::QDate)
            EXPECT_EQ(db::dateOf(value), c.saved.toDate());
        else
            EXPECT_DOUBLE_EQ(value.toDouble(), c.saved.toDouble());
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers"));
    }
}

// A date of the record, read from the database and shown, is typed over after it was
// selected (a triple click, or a click and Ctrl+A or End, Shift+Home) and saved as typed.
TEST_P(Save, ADateTypedOverTheShownOneIsSaved)
{
    const struct {
        const char *field;
        Qt::Key key; // after the click; Qt::Key_unknown: a triple click
        const char *typed;
        QDate saved;
    } cases[] = {
        {"ein", Qt::Key_unknown, "01.12.2026", QDate(2026, 12, 1)}, {"ein", Qt::Key_A, "1.12.2026", QDate(2026, 12, 1)},
        {"ein", Qt::Key_Home, "01122026", QDate(2026, 12, 1)},      {"probe", Qt::Key_unknown, "17.12.26", QDate(2026, 12, 17)},
        {"probe", Qt::Key_A, "15.6.27", QDate(2027, 6, 15)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        employee(4711, {{QStringLiteral("ein"), QDate(2026, 12, 16)}, {QStringLiteral("probe"), QDate(2027, 3, 15)}});
        fktPerPNr(4711, 1);
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        auto *picker = form->control<widgets::ZyDatePicker>(QString::fromLatin1(c.field));
        ASSERT_NE(picker, nullptr);
        for (QWidget *w = picker; w && w->parentWidget(); w = w->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget()))
                tabs->setCurrentWidget(w);
        ASSERT_TRUE(picker->isVisible());
        const QString before = picker->text();
        if (QByteArray(c.field) == "ein")
            prompts.answer(MsgResult::No); // the probation end asked for stays
        auto *edit = picker->findChild<QLineEdit *>();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(30, edit->height() / 2));
        ASSERT_TRUE(picker->hasFocus());
        if (c.key == Qt::Key_unknown) {
            QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(30, edit->height() / 2));
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(30, edit->height() / 2));
            EXPECT_EQ(edit->selectedText(), before);
        } else if (c.key == Qt::Key_A) {
            QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
            EXPECT_EQ(edit->selectedText(), before);
        } else if (c.key == Qt::Key_Home) {
            QTest::keyClick(picker, Qt::Key_End);
            QTest::keyClick(picker, Qt::Key_Home, Qt::ShiftModifier);
            EXPECT_EQ(edit->selectedText(), before);
        }
        QTest::keyClicks(picker, QString::fromLatin1(c.typed));
        QTest::keyClick(picker, Qt::Key_Tab);
        EXPECT_EQ(picker->text(), c.saved.toString(QStringLiteral("dd.MM.yyyy")));
        prompts.messages.clear();
        fktPerSpeichern(4711, 1, 2);
        EXPECT_FALSE(prompts.texts().join(u'|').contains(QStringLiteral("Ungültige"))) << prompts.texts().join(u'|').toStdString();
        EXPECT_EQ(db::dateOf(personValue(c.field)), c.saved);
        form->hide();
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers"));
    }
}

// Part of "Eintrittsdatum", read from the database and shown, is corrected in place: the
// field edits its text as a text field does and the whole text is the date saved; a text
// that is no date stays shown, is refused naming the field and the stored date is kept.
TEST_P(Save, APartOfAShownDateCorrectedIsSaved)
{
    for (const test::DateCorrection &c : test::dateCorrections()) {
        SCOPED_TRACE(c.name);
        // The probation end kept on No lies after every corrected entry date.
        employee(4711, {{QStringLiteral("ein"), QDate(2025, 3, 15)}, {QStringLiteral("probe"), QDate(2027, 12, 31)}});
        fktPerPNr(4711, 1);
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        auto *picker = form->control<widgets::ZyDatePicker>(QStringLiteral("ein"));
        ASSERT_NE(picker, nullptr);
        for (QWidget *w = picker; w && w->parentWidget(); w = w->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget()))
                tabs->setCurrentWidget(w);
        ASSERT_EQ(picker->text(), QStringLiteral("15.03.2025"));
        prompts.messages.clear();
        if (c.date.isValid())
            prompts.answer(MsgResult::No); // the probation end asked for stays
        auto *edit = picker->findChild<QLineEdit *>();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(30, edit->height() / 2));
        ASSERT_TRUE(picker->hasFocus());
        c.keys(picker);
        QTest::keyClick(picker, Qt::Key_Tab);
        EXPECT_FALSE(picker->hasFocus());
        const QString shown = c.date.isValid() ? c.date.toString(QStringLiteral("dd.MM.yyyy")) : QString::fromLatin1(c.shown);
        EXPECT_EQ(picker->text(), shown);
        fktPerSpeichern(4711, 1, 2);
        const QString texts = prompts.texts().join(u'|');
        if (c.date.isValid()) {
            EXPECT_FALSE(texts.contains(QStringLiteral("Ungültige"))) << texts.toStdString();
        } else {
            EXPECT_TRUE(texts.contains(QStringLiteral("'Eintrittsdatum'"))) << texts.toStdString();
            EXPECT_EQ(picker->text(), shown);
        }
        EXPECT_EQ(db::dateOf(personValue("ein")), c.date.isValid() ? c.date : QDate(2025, 3, 15));
        form->hide();
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers"));
    }
}

// A pay group or a health insurer picked in the record names a row of its own. Deleted at
// another workstation before "Speichern" (the history entry shown), nothing of the record
// is written, neither the key of the row that is gone nor what was typed with it; the clerk
// is told what is gone, and the typed values stay in the window. Still stored, the pick is
// saved.
TEST_P(Save, APickedRowDeletedElsewhereIsNotWrittenIntoTheRecord)
{
    tariff();
    for (const char *kk : {"AOK", "BKK"})
        insert("Krankenkassen", {{QStringLiteral("kk"), QString::fromLatin1(kk)}});
    const QString nothingSaved = QStringLiteral(" wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Es wurde nichts "
                                                "gespeichert; Ihre Eingaben stehen noch im Fenster.");
    const struct {
        const char *name;
        bool group;        // EG 5 picked, else the insurer "BKK"
        bool deleted;      // the picked row deleted at another workstation
        const char *told;  // after "Änderungen speichern?"
    } cases[] = {
        {"a pay group still stored", true, false, nullptr},
        {"an insurer still stored", false, false, nullptr},
        {"a pay group deleted", true, true, "Die gewählte Entgeltgruppe"},
        {"an insurer deleted", false, true, "Die gewählte Krankenkasse"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPHist WHERE persnr = 4711"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers WHERE persnr = 4711"));
        employee(4711, {{QStringLiteral("ttg"), QStringLiteral("L")}});
        const qint64 entryId = history(4711, QDate(2024, 1, 1),
                                       {{QStringLiteral("TarBindung"), 1}, {QStringLiteral("TarID"), eg4},
                                        {QStringLiteral("TarSN"), 1}, {QStringLiteral("kk"), QStringLiteral("AOK")},
                                        {QStringLiteral("wostd"), 35.0}});
        fktPerPNr(4711, 1, QDate(2024, 1, 20));
        ASSERT_EQ(list("TarDD")->text(), QStringLiteral("EG 4"));
        type("wostd", QStringLiteral("30"));
        if (c.group) {
            auto *groups = list("TarDD");
            int row = -1;
            for (int r = 0; r < groups->listCount(); ++r)
                if (groups->listItemText(r, 1) == QStringLiteral("EG 5"))
                    row = r;
            ASSERT_GE(row, 0);
            groups->setListIndex(row);
            emit groups->activated(row);
        } else {
            auto *insurers = form->control<widgets::ZyComboBox>(QStringLiteral("kk"));
            insurers->setText(QStringLiteral("BKK"));
            ASSERT_GE(insurers->listIndex(), 0);
        }
        if (c.deleted)
            db::exec(conn, c.group ? QStringLiteral("DELETE FROM Zy.tblTarife WHERE TarID = ?")
                                   : QStringLiteral("DELETE FROM Zy.Krankenkassen WHERE kk = ?"),
                     {c.group ? QVariant(eg5) : QVariant(QStringLiteral("BKK"))});
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        form->ctlComButton(23)->click();
        QStringList told{QStringLiteral("Änderungen speichern?")};
        if (c.told)
            told << QString::fromUtf8(c.told) + nothingSaved;
        EXPECT_EQ(prompts.texts(), told);
        EXPECT_EQ(entry(entryId, "TarID").toLongLong(), c.group && !c.deleted ? eg5 : eg4);
        EXPECT_EQ(entry(entryId, "kk").toString(), QLatin1String(!c.group && !c.deleted ? "BKK" : "AOK"));
        EXPECT_EQ(entry(entryId, "wostd").toDouble(), c.deleted ? 35.0 : 30.0);
        EXPECT_EQ(entry(entryId, "WhoChngUSRIDX").isNull(), c.deleted);
        // Refused, the window still shows what was typed and picked.
        if (c.deleted) {
            EXPECT_EQ(shown("wostd"), QStringLiteral("30"));
            EXPECT_EQ(c.group ? list("TarDD")->text() : shown("kk"), QLatin1String(c.group ? "EG 5" : "BKK"));
        }
        personal::letEditsGo();
    }
}

// "[unbekannt]" is the insurer the record writes when the clerk declines choosing one; it
// names no insurer row, so the save stores it where no insurer carries that short name.
TEST_P(Save, AnUnknownInsurerIsSavedWithoutAnInsurerRowOfThatName)
{
    tariff();
    insert("Krankenkassen", {{QStringLiteral("kk"), QStringLiteral("AOK")}});
    employee(4711, {{QStringLiteral("ttg"), QStringLiteral("L")}});
    const qint64 entryId = history(4711, QDate(2024, 1, 1), {{QStringLiteral("kk"), QStringLiteral("AOK")}});
    fktPerPNr(4711, 1, QDate(2024, 1, 20));
    form->control<widgets::ZyComboBox>(QStringLiteral("kk"))->setText(QStringLiteral("[unbekannt]"));
    prompts.messages.clear();
    prompts.answer(MsgResult::Yes);
    form->ctlComButton(23)->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
    EXPECT_EQ(entry(entryId, "kk").toString(), QStringLiteral("[unbekannt]"));
}
