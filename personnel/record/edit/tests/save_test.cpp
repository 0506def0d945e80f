#include "editfixture.h"

#include "database/demo/demo.h"
#include "platform/variant.h"

#include <QPushButton>
#include <gtest/gtest.h>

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
        prompts.messages.clear();
        fktPerPNr(50001, 1);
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
    demo::DemoOptions o;
    o.employees = 24;
    o.applicants = 4;
    o.clients = 2;
    o.branches = 1;
    demo::fill(conn, o);
    // The demo leaves flags and the own wages of tariff-bound persons empty (Null); rows
    // the system creates carry 0, which a load shows and a save compares as 0.
    for (const char *table : {"tblPers", "tblBew", "tblKlienten", "tblPHist"}) {
        QStringList sets;
        const std::vector<const char *> columns =
            QLatin1String(table) == QLatin1String("tblPHist")
                ? std::vector<const char *>{"AZKtoJN", "Elternsch", "stdlohn", "gehalt"}
                : std::vector<const char *>{"Befristet",  "Elternsch", "Pfaend",  "Gleitzone", "Export",
                                            "GedrucktAV", "AZKtoJN",   "stdlohn", "gehalt"};
        for (const char *c : columns)
            sets << QStringLiteral("%1=COALESCE(%1, 0)").arg(QLatin1String(c));
        db::exec(conn,
                 QStringLiteral("UPDATE Zy.%1 SET %2").arg(QLatin1String(table), sets.join(QStringLiteral(", "))));
    }
    const int before = stored(QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers WHERE WhoChngUSRIDX = 7")).toInt();
    const struct {
        quint8 kind;
        const char *table;
    } kinds[] = {{0, "tblPers"}, {1, "tblBew"}, {2, "tblKlienten"}};
    for (const auto &k : kinds) {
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

INSTANTIATE_TEST_SUITE_P(Engines, Save, testing::ValuesIn(test::engines()), test::engineName);
