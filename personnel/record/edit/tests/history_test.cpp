#include "editfixture.h"

#include "common/session.h"
#include "platform/variant.h"
#include "testsupport/fakehost.h"
#include "testsupport/prompts.h"

#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace zy;

class History : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        allg.fktPsySet(16, 1, QStringLiteral("5"));
    }
    int entries(int persnr)
    {
        return stored(QStringLiteral("SELECT COUNT(*) FROM Zy.tblPHist WHERE (persnr=?) AND (Fil=1)"), {persnr}).toInt();
    }
    QVariant entry(qint64 id, const char *column)
    {
        return stored(QStringLiteral("SELECT %1 FROM Zy.tblPHist WHERE PHistID=?").arg(QLatin1String(column)), {id});
    }
    // The history chooser's rows as the list shows them.
    QStringList periods() const
    {
        QStringList out;
        for (int r = 0; r < list("ctlPHist")->listCount(); ++r)
            out << list("ctlPHist")->listItemText(r, 1);
        return out;
    }
    // The user picks a row of the history chooser.
    void pick(int row)
    {
        list("ctlPHist")->setListIndex(row);
        emit list("ctlPHist")->activated(row);
    }
    // "Historieneintrag löschen" of the Extras menu, for the entry chosen in the list.
    void deleteChosenEntry()
    {
        for (QAction *a : form->pop(3)->actions())
            if (a->property("Command").toString() == QLatin1String("mnuDropMenuExtras/3")) {
                ASSERT_TRUE(a->isEnabled());
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no menu item Historieneintrag löschen";
    }
    RepParams field(const char *name) const
    {
        for (const RepParams &p : session().repContent.value_or(QList<RepParams>()))
            if (p.strParField.toString() == QLatin1String(name))
                return p;
        ADD_FAILURE() << "no field " << name;
        return {};
    }
};

// "Neu" refuses a month after the exit, a month before the entry and a month that has
// an entry, with the information of each; nothing is created.
TEST_P(History, NewEntryRefusals)
{
    tariff();
    employee(17, {{QStringLiteral("ein"), QDate(2010, 2, 1)}, {QStringLiteral("aus"), QDate(2010, 3, 31)}});
    history(17, QDate(2010, 3, 1));
    fktPerPNr(17, 1);
    const struct {
        const char *month;
        const char *message;
    } cases[] = {
        {"04/2010", "Einträge nach Beendigung des Beschäftigungsverhältnisses sind nicht möglich."},
        {"01/2010", "Einträge vor Beginn des Beschäftigungsverhältnisses sind nicht möglich."},
        {"03/2010", "Ein Eintrag in der Historie dieses Mitarbeiters, der sich auf denselben Gültigkeitsbereich bezieht, "
                    "existiert schon.\rSie müssen ein anderes Gültigkeitsdatum (Monat/Jahr) angeben, um einen neuen "
                    "Eintrag anzulegen."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.month);
        prompts.messages.clear();
        prompts.answerInput(QString::fromLatin1(c.month));
        form->ctlComButton(0)->click();
        EXPECT_TRUE(prompts.texts().contains(QString::fromUtf8(c.message))) << prompts.texts().join(u"|").toStdString();
        EXPECT_EQ(entries(17), 1);
    }
    ASSERT_EQ(prompts.inputs.size(), 3u);
    EXPECT_EQ(prompts.inputs[0].title, QStringLiteral("Gültig ab Monat/Jahr"));
    EXPECT_TRUE(prompts.inputs[0].prompt.endsWith(QStringLiteral("Monat/Jahr:")));
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// A month of today gives one entry; a future month for an employee without an entry
// valid today gives two, the first valid from the first of the current month. The list
// shows the new entry selected and the window shows it.
TEST_P(History, NewEntryForTheCurrentAndAFutureMonth)
{
    tariff();
    const struct {
        int persnr;
        const char *month;
        QStringList periods;
    } cases[] = {
        {4711, "05/2024", {QStringLiteral("ab 05/2024")}},
        {4712, "08/2024", {QStringLiteral("ab 08/2024"), QStringLiteral("ab 05/2024")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.month);
        employee(c.persnr, {{QStringLiteral("wostd"), 37.5}});
        fktPerPNr(c.persnr, 1);
        prompts.answerInput(QString::fromLatin1(c.month));
        form->ctlComButton(0)->click();
        EXPECT_EQ(periods(), c.periods);
        EXPECT_EQ(list("ctlPHist")->text(), c.periods.first());
        EXPECT_EQ(shown("wostd"), QStringLiteral("37,5"));
        const LoadedRecord &loaded = personnel().loaded;
        ASSERT_TRUE(loaded.hasEntry());
        EXPECT_EQ(entry(vb::toLong(loaded.entryId), "GDatum").toDate().month(),
                  QString::fromLatin1(c.month).left(2).toInt());
    }
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// Another workstation takes the month between the check and the write: the user is
// told, its entry stays and no extra entry of today is left behind.
TEST_P(History, SameMonthTakenBySecondWorkstation)
{
    tariff();
    employee(4711);
    fktPerPNr(4711, 1);
    QSqlDatabase second = database->open(QStringLiteral("second"));
    personal::setBeforeHistoryEntryHook([&second] {
        test::insertRow(second, "tblPHist",
                        {{"SN", 1}, {"persnr", 4711}, {"Fil", 1}, {"GiltAbMonat", 8}, {"GiltAbJahr", 2024},
                         {"GDatum", QDate(2024, 8, 1)}, {"wostd", 12.0}},
                        "PHistID");
    });
    prompts.answerInput(QStringLiteral("08/2024"));
    form->ctlComButton(0)->click();
    personal::setBeforeHistoryEntryHook({});
    EXPECT_TRUE(prompts.texts().join(u"|").contains(QStringLiteral("existiert schon.")));
    EXPECT_EQ(entries(4711), 1) << "the month's entry of the other workstation only";
    EXPECT_EQ(stored(QStringLiteral("SELECT wostd FROM Zy.tblPHist WHERE persnr=4711")).toDouble(), 12.0);
}

// An exit another workstation saves after the month was asked, before the write,
// refuses the entry as the check does: the check is part of the write.
TEST_P(History, ExitSavedMeanwhileRefusesTheEntry)
{
    tariff();
    employee(4711);
    fktPerPNr(4711, 1);
    QSqlDatabase second = database->open(QStringLiteral("second"));
    personal::setBeforeHistoryEntryHook([&second] {
        db::exec(second, QStringLiteral("UPDATE Zy.tblPers SET aus = ? WHERE persnr = 4711"), {QDate(2024, 6, 30)});
    });
    prompts.answerInput(QStringLiteral("08/2024"));
    form->ctlComButton(0)->click();
    personal::setBeforeHistoryEntryHook({});
    EXPECT_TRUE(prompts.texts().contains(
        QStringLiteral("Einträge nach Beendigung des Beschäftigungsverhältnisses sind nicht möglich.")))
        << prompts.texts().join(u"|").toStdString();
    EXPECT_EQ(entries(4711), 0) << "neither the month's entry nor one of today";
}

// The employee deleted at another workstation while the month is asked gets no entry,
// and the clerk is told that the employee is gone, not that the month has one.
TEST_P(History, AnEmployeeDeletedWhileTheMonthIsAskedGetsNoEntry)
{
    tariff();
    employee(4711);
    fktPerPNr(4711, 1);
    QSqlDatabase second = database->open(QStringLiteral("second"));
    test::WhileAsked meanwhile(
        prompts, [&second] { db::exec(second, QStringLiteral("DELETE FROM Zy.tblPers WHERE persnr = 4711")); }, true);
    prompts.answerInput(QStringLiteral("08/2024"));
    form->ctlComButton(0)->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Der Mitarbeiter 4711.1 wurde inzwischen an einem anderen "
                                                          "Arbeitsplatz gelöscht. Es wurde kein Historieneintrag angelegt.")});
    EXPECT_EQ(entries(4711), 0);
}

// A name the clerk corrected is saved by "Neu" and by "Historieneintrag löschen" before
// they write: the person the command holds is the one the window shows after that save,
// so the clerk's own correction is never taken for another person stored meanwhile.
TEST_P(History, ANameCorrectedBeforeTheCommandIsTheClerksOwnSave)
{
    tariff();
    const struct {
        const char *name;
        bool create; // "Neu" for 08/2024, else the entry of 01/2024 deleted
    } cases[] = {{"Neu", true}, {"Historieneintrag löschen", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPHist"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers"));
        employee(1006, {{QStringLiteral("name"), QStringLiteral("Weiß")}, {QStringLiteral("vorname"), QStringLiteral("Dominik")}});
        history(1006, QDate(2024, 1, 1));
        history(1006, QDate(2025, 1, 1));
        fktPerPNr(1006, 1);
        if (!c.create) {
            ASSERT_EQ(periods(), (QStringList{QStringLiteral("ab 01/2025"), QStringLiteral("ab 01/2024")}));
            pick(1);
        }
        type("name", QStringLiteral("Weiss"));
        prompts.messages.clear();
        if (c.create) {
            prompts.answerInput(QStringLiteral("08/2024"));
            form->ctlComButton(0)->click();
        } else {
            prompts.answer(MsgResult::Yes); // the delete
            prompts.answer(MsgResult::Yes); // "Änderungen speichern?"
            deleteChosenEntry();
        }
        for (const QString &said : prompts.texts())
            EXPECT_FALSE(said.contains(QStringLiteral("gelöscht."))) << said.toStdString();
        EXPECT_EQ(stored(QStringLiteral("SELECT name FROM Zy.tblPers WHERE persnr = 1006")).toString(), QStringLiteral("Weiss"));
        EXPECT_EQ(entries(1006), c.create ? 3 : 1);
        EXPECT_EQ(shown("name"), QStringLiteral("Weiss"));
        EXPECT_TRUE(prompts.allAnswersUsed()) << prompts.texts().join(u"|").toStdString();
        personal::letEditsGo();
    }
}

// Choosing an entry shows its variable part, the pay at its date, the pay fields locked
// by the binding and its pay group selected; a save then writes into it alone.
TEST_P(History, ChoosingAnEntryShowsItAndTheSaveWritesIntoIt)
{
    tariff();
    employee(4711, {{QStringLiteral("ein"), QDate(2020, 1, 1)}});
    const qint64 january = history(4711, QDate(2024, 1, 1), {{QStringLiteral("wostd"), 35.0}});
    const qint64 april =
        history(4711, QDate(2024, 4, 1),
                {{QStringLiteral("wostd"), 38.0}, {QStringLiteral("TarBindung"), 1}, {QStringLiteral("TarID"), eg4},
                 {QStringLiteral("TarSN"), 1}});
    fktPerPNr(4711, 1, QDate(2024, 1, 20));
    ASSERT_EQ(periods(), (QStringList{QStringLiteral("ab 04/2024"), QStringLiteral("ab 01/2024")}));

    pick(0);
    EXPECT_EQ(shown("wostd"), QStringLiteral("38,0")) << "one decimal";
    EXPECT_EQ(shown("stdlohn"), QStringLiteral("14,00")) << "the rate valid on 01.04.2024";
    EXPECT_EQ(shown("PLohn"), QStringLiteral("15,00"));
    EXPECT_TRUE(list("TarDD")->isEnabled());
    EXPECT_EQ(list("TarDD")->text(), QStringLiteral("EG 4"));
    EXPECT_TRUE(form->control<widgets::ZyTextBox>(QStringLiteral("stdlohn"))->isLocked());
    EXPECT_TRUE(form->control<widgets::ZyTextBox>(QStringLiteral("PLohn"))->isLocked());

    type("wostd", QStringLiteral("39"));
    fktPerSpeichern(4711, 1, 2);
    EXPECT_EQ(entry(april, "wostd").toDouble(), 39.0);
    EXPECT_EQ(entry(january, "wostd").toDouble(), 35.0);
    EXPECT_TRUE(entry(january, "WhoChngUSRIDX").isNull());

    pick(1);
    EXPECT_EQ(shown("wostd"), QStringLiteral("35,0"));
    EXPECT_FALSE(list("TarDD")->isEnabled()) << "an unbound entry";
    EXPECT_FALSE(form->control<widgets::ZyTextBox>(QStringLiteral("stdlohn"))->isLocked());
}

// Deleting asks with the entry's number and month; No keeps it, Yes deletes it and the
// employee is shown again.
TEST_P(History, DeletingAnEntry)
{
    tariff();
    employee(17);
    history(17, QDate(2010, 3, 1));
    history(17, QDate(2012, 1, 1));
    fktPerPNr(17, 1);
    ASSERT_EQ(periods(), (QStringList{QStringLiteral("ab 01/2012"), QStringLiteral("ab 03/2010")}));
    list("ctlPHist")->setListIndex(1);
    QAction *remove = nullptr;
    for (QAction *a : form->pop(3)->actions())
        if (a->property("Command").toString() == QLatin1String("mnuDropMenuExtras/3"))
            remove = a;
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->isEnabled());
    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        prompts.messages.clear();
        prompts.answer(answer);
        remove->trigger();
        ASSERT_FALSE(prompts.messages.empty());
        EXPECT_EQ(prompts.messages.front().text,
                  QStringLiteral("Wollen Sie den Eintrag für Personalnummer 17 (Gültig ab 03/2010) löschen?"));
        EXPECT_EQ(entries(17), answer == MsgResult::No ? 2 : 1);
    }
    EXPECT_EQ(periods(), QStringList{QStringLiteral("ab 01/2012")});
    // No entry chosen in the list: said so, nothing asked or deleted.
    list("ctlPHist")->setListIndex(-1);
    prompts.messages.clear();
    remove->trigger();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Bitte wählen Sie eine Zeile aus!")});
    EXPECT_EQ(entries(17), 1);
}

// Two workstations: the entry shown is deleted only while it holds what the window read.
// A change made at the other one meanwhile (before the menu or while the question is open)
// is not deleted: the clerk is told and the record is read again. An entry gone meanwhile
// is said so, without the error report. Another name under the number is another person,
// whose entry is not the one asked about: both are named, and the window shows the one stored.
TEST_P(History, AnEntryChangedElsewhereIsNotDeleted)
{
    tariff();
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        const char *name;
        const char *elsewhere;
        bool whileAsked;
        int entriesAfter;
        QStringList said; // after the question
    } cases[] = {
        {"wostd 25 saved before", "UPDATE Zy.tblPHist SET wostd = 25 WHERE GiltAbJahr = 2027", false, 2,
         {notDeletedChangedElsewhere()}},
        {"wostd 25 saved while asked", "UPDATE Zy.tblPHist SET wostd = 25 WHERE GiltAbJahr = 2027", true, 2,
         {notDeletedChangedElsewhere()}},
        {"the entry deleted while asked", "DELETE FROM Zy.tblPHist WHERE GiltAbJahr = 2027", true, 1, {goneElsewhere()}},
        {"the person's name changed", "UPDATE Zy.tblPers SET name = 'Anders' WHERE persnr = 1001", false, 2,
         {test::personReplaced(QStringLiteral("Der Mitarbeiter 1001.1 (Müller)"), QStringLiteral("Anders"),
                               QStringLiteral("Der Eintrag wurde nicht gelöscht. Das Fenster zeigt jetzt diesen "
                                              "Datensatz."))}},
        {"nothing changed", nullptr, false, 1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPHist"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers"));
        employee(1001, {{QStringLiteral("wostd"), 40.0}});
        history(1001, QDate(2024, 1, 1), {{QStringLiteral("wostd"), 35.0}});
        const qint64 future = history(1001, QDate(2027, 2, 1), {{QStringLiteral("wostd"), 30.0}});
        fktPerPNr(1001, 1);
        ASSERT_EQ(periods(), (QStringList{QStringLiteral("ab 02/2027"), QStringLiteral("ab 01/2024")}));
        pick(0);
        ASSERT_EQ(shown("wostd"), QStringLiteral("30,0"));
        std::optional<test::WhileAsked> meanwhile;
        if (c.elsewhere && c.whileAsked)
            meanwhile.emplace(prompts, [&] { db::exec(other, QString::fromLatin1(c.elsewhere)); });
        else if (c.elsewhere)
            db::exec(other, QString::fromLatin1(c.elsewhere));
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        deleteChosenEntry();
        QStringList said{QStringLiteral("Wollen Sie den Eintrag für Personalnummer 1001 (Gültig ab 02/2027) löschen?")};
        said << c.said;
        EXPECT_EQ(prompts.texts(), said);
        EXPECT_EQ(entries(1001), c.entriesAfter);
        if (c.elsewhere && QByteArray(c.elsewhere).contains("name"))
            EXPECT_EQ(shown("name"), QStringLiteral("Anders")) << "read again";
        else if (c.entriesAfter == 2) {
            EXPECT_EQ(entry(future, "wostd").toDouble(), 25.0) << "the other workstation's change stays";
            EXPECT_EQ(shown("wostd"), QStringLiteral("25,00")) << "read again";
        }
    }
}

// An entry another workstation deleted while the list still offers it: choosing it says
// so, without the error report, and the list is read again; the window stays at the entry
// its fields show, so a save writes there and never into an entry the list no longer
// holds. What was typed into the entry shown is asked for first, as for any other entry.
TEST_P(History, ChoosingAnEntryDeletedElsewhereSaysSoAndKeepsTheEntryShown)
{
    tariff();
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const QString told = goneElsewhere() + QStringLiteral(" Die Liste wurde neu gelesen.");
    const struct {
        const char *name;
        const char *typed; // into "Arbeitszeit wöchentl." of the entry shown; nullptr: nothing
        std::vector<MsgResult> answers;
        QStringList said;
        double stored; // wostd of the entry shown afterwards
    } cases[] = {
        {"nothing typed", nullptr, {}, {told}, 38.0},
        {"typed, Ja", "39", {MsgResult::Yes}, {QStringLiteral("Änderungen speichern?"), told}, 39.0},
        {"typed, Nein", "39", {MsgResult::No}, {QStringLiteral("Änderungen speichern?"), told}, 38.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPHist"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers"));
        employee(1001, {{QStringLiteral("ein"), QDate(2020, 1, 1)}});
        const qint64 january = history(1001, QDate(2024, 1, 1), {{QStringLiteral("wostd"), 35.0}});
        const qint64 april = history(1001, QDate(2024, 4, 1), {{QStringLiteral("wostd"), 38.0}});
        fktPerPNr(1001, 1, QDate(2024, 5, 20));
        ASSERT_EQ(periods(), (QStringList{QStringLiteral("ab 04/2024"), QStringLiteral("ab 01/2024")}));
        const QString shownBefore = shown("wostd");
        if (c.typed)
            type("wostd", QString::fromLatin1(c.typed));
        db::exec(other, QStringLiteral("DELETE FROM Zy.tblPHist WHERE PHistID = ?"), {january});

        prompts.messages.clear();
        for (MsgResult a : c.answers)
            prompts.answer(a);
        pick(1);
        EXPECT_EQ(prompts.texts(), c.said);
        EXPECT_TRUE(prompts.allAnswersUsed());
        EXPECT_EQ(periods(), QStringList{QStringLiteral("ab 04/2024")});
        EXPECT_EQ(list("ctlPHist")->listIndex(), 0) << "the list shows the entry of the fields";
        EXPECT_EQ(entry(april, "wostd").toDouble(), c.stored);
        if (!c.typed) {
            EXPECT_EQ(shown("wostd"), shownBefore);
        }
        EXPECT_FALSE(personal::recordHasPendingEdits());

        type("wostd", QStringLiteral("41"));
        prompts.messages.clear();
        fktPerSpeichern(1001, 1, 2);
        EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(u'|').toStdString();
        EXPECT_EQ(entry(april, "wostd").toDouble(), 41.0);
        EXPECT_EQ(entries(1001), 1);
    }
}

// The printout hands over the 38 fields in their order, the host query and the call of
// the printout's rows; a salaried employee shows the monthly salaries without binding
// and the hourly wages of the pay group with it.
TEST_P(History, PrintoutHandsOverTheFields)
{
    tariff();
    employee(30, {{QStringLiteral("ttg"), QStringLiteral("G")}, {QStringLiteral("gehalt"), 2500.0},
                  {QStringLiteral("PGehalt"), 2600.0}, {QStringLiteral("vorname"), QStringLiteral("Eva")}});
    employee(31, {{QStringLiteral("ttg"), QStringLiteral("G")}, {QStringLiteral("TarBindung"), 1},
                  {QStringLiteral("TarID"), eg2}, {QStringLiteral("TarSN"), 1}, {QStringLiteral("gehalt"), 2500.0},
                  {QStringLiteral("vorname"), QStringLiteral("Udo")}});
    history(31, QDate(2023, 1, 1), {{QStringLiteral("TarBindung"), 1}, {QStringLiteral("TarID"), eg2},
                                    {QStringLiteral("TarSN"), 1}, {QStringLiteral("kk"), QStringLiteral("TK")}});
    const struct {
        int persnr;
        const char *name;
        const char *group;
        double productive;
        const char *kk;
    } cases[] = {{30, "Müller, Eva", "Keine Tarifbindung", 2500.0, nullptr}, {31, "Müller, Udo", "EG 2", 3000.0 / (40.0 * 13 / 3), "TK"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.persnr);
        test::FakeHost host;
        fktPerHistListe(c.persnr, 1);
        host.serve();
        ASSERT_EQ(host.kinds(), QStringLiteral("R"));
        EXPECT_TRUE(host.requests[0].renderError.isEmpty()) << host.requests[0].renderError.toStdString();
        EXPECT_EQ(host.requests[0].argument, QStringLiteral("repPHistListe"));
        EXPECT_EQ(host.requests[0].handOff.repQuery, QStringLiteral("qryASAPHistListe"));
        EXPECT_EQ(host.requests[0].handOff.focusBack, QStringLiteral("Personalmenü"));
        EXPECT_EQ(host.requests[0].handOff.sql,
                  QStringLiteral("CALL Zy.prcPTarHist (lngPNr=%1, lngMandant=1, lngSN=5);").arg(c.persnr));
        const QList<RepParams> content = session().repContent.value_or(QList<RepParams>());
        ASSERT_EQ(content.size(), 38);
        EXPECT_EQ(content.at(0).strParField.toString(), QStringLiteral("name_komplett"));
        EXPECT_EQ(content.at(32).strParField.toString(), QStringLiteral("ST_TarName"));
        EXPECT_EQ(content.at(37).strParField.toString(), QStringLiteral("AktDatum"));
        EXPECT_EQ(field("name_komplett").strParValue.toString(), QString::fromUtf8(c.name));
        EXPECT_EQ(field("ST_TarName").strParValue.toString(), QString::fromUtf8(c.group));
        EXPECT_NEAR(field("ST_PLohn").strParValue.toFloat(), c.productive, 0.001);
        EXPECT_EQ(field("ST_PLohn").strParValue.metaType().id(), QMetaType::Float);
        if (c.kk) {
            EXPECT_EQ(field("ST_kk").strParValue.toString(), QString::fromLatin1(c.kk));
        }
        EXPECT_EQ(field("AktDatum").strParValue.toDate(), QDate(2024, 5, 15));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, History, testing::ValuesIn(test::engines()), test::engineName);
