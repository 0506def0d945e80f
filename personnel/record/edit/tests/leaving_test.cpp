#include "editfixture.h"

#include "common/termine.h"
#include "personnel/record/clsZyPers.h"
#include "personnel/record/personpicker.h"
#include "platform/pendingedits.h"
#include "platform/widgets/zygridlist.h"
#include "testsupport/settlecases.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace zy;

namespace {

const QString kSave = QStringLiteral("Änderungen speichern?");
const QString kRefused = QStringLiteral("Ungültige Eingabe im Feld 'Arbeitszeit wöchentl.'.\r"
                                        "Der Datensatz wird nicht gespeichert, bis die Eingabe korrigiert ist.");

// The answers to "Änderungen speichern?": whether the window goes on, and whether the
// edits are written.
const struct {
    const char *label;
    MsgResult answer;
    bool goesOn;
    bool written;
} kAnswers[] = {
    {"Ja", MsgResult::Yes, true, true},
    {"Nein", MsgResult::No, true, false},
    {"Abbrechen", MsgResult::Cancel, false, false},
};

} // namespace

// The shown master-record window, driven by mouse and keys: employee 1001 bound to a pay
// group, with 1005 after it by number and by name.
class Leaving : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        tariff();
        employee(1001, {{QStringLiteral("name"), QStringLiteral("Adler")},
                        {QStringLiteral("vorname"), QStringLiteral("Anna")},
                        {QStringLiteral("persnr_Ref"), QStringLiteral("R-alt")},
                        {QStringLiteral("geb"), QDate(1980, 5, 1)},
                        {QStringLiteral("sachen"), QStringLiteral("alt")},
                        {QStringLiteral("ttg"), QStringLiteral("L")},
                        {QStringLiteral("wostd"), 40.0},
                        {QStringLiteral("TarBindung"), 1},
                        {QStringLiteral("TarID"), eg4},
                        {QStringLiteral("TarSN"), 1}});
        employee(1005, {{QStringLiteral("name"), QStringLiteral("Bauer")},
                        {QStringLiteral("vorname"), QStringLiteral("Ben")},
                        {QStringLiteral("ttg"), QStringLiteral("L")}});
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    void TearDown() override
    {
        if (frmPersAuswahl *picker = frmPersAuswahl::loaded())
            picker->deleteLater();
        if (frmTerInfo *info = frmTerInfo::loaded())
            info->deleteLater();
        EditTest::TearDown();
    }

    QWidget *field(const char *name) const { return form->control(QString::fromLatin1(name)); }
    // A click into the field, its text selected with Ctrl+A and typed over.
    void typeInto(const char *name, const char *text)
    {
        QWidget *w = field(name);
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), w) << name;
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, QString::fromLatin1(text));
    }
    void clickOn(QWidget *w)
    {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isEnabled());
        QTest::mouseClick(w, Qt::LeftButton);
    }
    void clickButton(const char *name) { clickOn(form->control(QString::fromLatin1(name))); }
    QVariant storedOf(const char *column, int persnr = 1001)
    {
        return stored(QStringLiteral("SELECT %1 FROM Zy.tblPers WHERE persnr=? AND Fil=1").arg(QLatin1String(column)),
                      {persnr});
    }
    void resetPerson()
    {
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET persnr_Ref='R-alt', wostd=40, ttg='L', sachen='alt' "
                                      "WHERE persnr=1001"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPHist"));
        if (personnel().personKind != 0)
            fktPerBewSwitch(0);
    }
    // Picks the person in the picker opened by "Auswahl", by keys in its list.
    void pickInPicker(int persnr)
    {
        frmPersAuswahl *picker = frmPersAuswahl::loaded();
        ASSERT_TRUE(picker && picker->isVisible());
        widgets::ZyGridList *grid = picker->TDBGrid1();
        int row = -1;
        for (int r = 0; r < grid->view()->model()->rowCount() && row < 0; ++r)
            if (grid->value(r, QStringLiteral("persnr")).toInt() == persnr)
                row = r;
        ASSERT_GE(row, 0);
        grid->setCurrentRow(row);
        QTest::keyClick(grid->view(), Qt::Key_Return);
    }
    // The appointment window shows an appointment with the person; its contact button.
    void openContactOfAppointment(int persnr)
    {
        if (stored(QStringLiteral("SELECT COUNT(*) FROM Zy.tblZyUser WHERE USRIDX=7")).toInt() == 0)
            db::exec(conn, QStringLiteral("INSERT INTO Zy.tblZyUser (USRIDX, UsrName) VALUES (7, 'Anna Adler')"));
        const qint64 id = db::insertReturningKey(
            conn, QStringLiteral("INSERT INTO Zy.MATermine (SN, persnr, Fil, USRIDX, Termin1D) VALUES (1, ?, 1, 7, ?)"),
            {persnr, QDate(2024, 5, 20)}, QStringLiteral("TerminID"));
        fktTerInfo(QStringLiteral("PE"), id, 1);
        frmTerInfo *info = frmTerInfo::loaded();
        ASSERT_TRUE(info && info->isVisible());
        clickOn(info->findChild<QAbstractButton *>(QStringLiteral("ctlButton_0")));
    }
};

// A record holding an impossible entry beside another edit: every way on from it that
// saves first stays on the record as typed, writes nothing, and the corrected record is
// saved whole.
TEST_P(Leaving, ARefusedSaveStaysOnTheRecordAsTyped)
{
    const struct {
        const char *path;
        std::function<void()> leave;
        QStringList prompts;
    } cases[] = {
        {"numerisch vorblättern", [&] { prompts.answer(MsgResult::Yes); clickButton("ctlNumRechts"); }, {kSave, kRefused}},
        {"alphabetisch vorblättern", [&] { prompts.answer(MsgResult::Yes); clickButton("ctlAlphRechts"); },
         {kSave, kRefused}},
        {"Personalnummer",
         [&] {
             prompts.answer(MsgResult::Yes);
             typeInto("persnr_E", "1005");
             QTest::keyClick(field("persnr_E"), Qt::Key_Tab);
         },
         {kSave, kRefused}},
        {"Auswahl",
         [&] {
             prompts.answer(MsgResult::Yes);
             clickButton("ctlAuswahlNum");
             pickInPicker(1005);
         },
         {kSave, kRefused}},
        {"Neu anlegen",
         [&] {
             prompts.answer(MsgResult::Yes); // the proposed number
             prompts.answer(MsgResult::Yes); // save the edits
             clickOn(form->ctlComButton(2));
         },
         {QStringLiteral("Vorschlag für neue Personalnummer: 1006 Annehmen ?"), kSave, kRefused}},
        {"Neuer Historieneintrag",
         [&] {
             prompts.answerInput(QStringLiteral("06/2024"));
             clickOn(form->ctlComButton(0));
         },
         {kRefused}},
        {"Tätigkeit",
         [&] {
             auto *ttg = form->control<widgets::ZyComboBox>(QStringLiteral("ttg"));
             ttg->setText(QStringLiteral("G"));
             emit ttg->activated(ttg->listIndex());
         },
         {kRefused}},
        {"Tab aus Arbeitszeit wöchentl.", [&] { QTest::keyClick(field("wostd"), Qt::Key_Tab); }, {kRefused}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        resetPerson();
        fktPerPNr(1001, 1);
        typeInto("persnr_Ref", "R-neu");
        typeInto("wostd", "abc");
        prompts.messages.clear();
        c.leave();
        EXPECT_EQ(prompts.texts(), c.prompts);
        EXPECT_NE(QApplication::focusWidget(), field("persnr_E")) << "the focus stays on the record";

        EXPECT_EQ(shown("persnr"), QStringLiteral("1001"));
        EXPECT_EQ(shown("persnr_E"), QStringLiteral("1001"));
        EXPECT_EQ(shown("persnr_Ref"), QStringLiteral("R-neu"));
        EXPECT_EQ(shown("wostd"), QStringLiteral("abc"));
        EXPECT_EQ(storedOf("persnr_Ref").toString(), QStringLiteral("R-alt"));
        EXPECT_EQ(storedOf("ttg").toString(), QStringLiteral("L"));
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Zy.tblPHist")).toInt(), 0);
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers")).toInt(), 2);

        // Corrected where the clerk sees it, the record is saved with both entries.
        typeInto("wostd", "37,5");
        EXPECT_EQ(shown("persnr_Ref"), QStringLiteral("R-neu"));
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        clickOn(form->ctlComButton(23));
        EXPECT_EQ(prompts.texts(), QStringList{kSave});
        EXPECT_EQ(storedOf("persnr_Ref").toString(), QStringLiteral("R-neu"));
        EXPECT_DOUBLE_EQ(storedOf("wostd").toDouble(), 37.5);
        EXPECT_FALSE(personal::recordHasPendingEdits());
    }
}

// Every way to another person (or the kind switch that empties the window) asks for the
// edits first: Ja saves them, Nein drops them, Abbrechen stays on the record as typed.
TEST_P(Leaving, AnotherPersonIsShownOnlyAfterTheQuestion)
{
    const struct {
        const char *path;
        std::function<void()> leave;
        int kind;   // the person kind shown afterwards
        int target; // the person shown afterwards; 0: nobody
    } paths[] = {
        {"numerisch vorblättern", [&] { clickButton("ctlNumRechts"); }, 0, 1005},
        {"Personalnummer",
         [&] {
             typeInto("persnr_E", "1005");
             QTest::keyClick(field("persnr_E"), Qt::Key_Tab);
         },
         0, 1005},
        {"Auswahl",
         [&] {
             clickButton("ctlAuswahlNum");
             pickInPicker(1005);
         },
         0, 1005},
        {"zugehörigen Kontakt öffnen", [&] { openContactOfAppointment(1005); }, 0, 1005},
        {"Bewerber", [&] { clickOn(form->kindButton(PersonKind::Applicant)); }, 1, 0},
        {"Person aus einem anderen Modul", [&] { clsZyPers().fktExpPerPNr(1005, 1); }, 0, 1005},
        {"Personenart aus einem anderen Modul", [&] { clsZyPers().fktExpPerBewSwitch(2); }, 2, 0},
    };
    for (const auto &p : paths) {
        for (const auto &a : kAnswers) {
            SCOPED_TRACE(std::string(p.path) + " " + a.label);
            resetPerson();
            fktPerPNr(1001, 1);
            typeInto("persnr_Ref", "R-neu");
            EXPECT_EQ(test::expectSettled(form, test::Settle::Reread, p.leave, a.answer, !a.goesOn, conn),
                      QStringList{kSave});
            EXPECT_EQ(storedOf("persnr_Ref").toString(), a.written ? QStringLiteral("R-neu") : QStringLiteral("R-alt"));
            if (!a.goesOn) {
                EXPECT_EQ(personnel().personKind, 0);
                EXPECT_TRUE(form->kindButton(PersonKind::Employee)->isChecked());
                EXPECT_TRUE(personnel().loaded.shows(1001, 1));
                EXPECT_EQ(shown("persnr_E"), QStringLiteral("1001"));
                EXPECT_EQ(shown("persnr_Ref"), QStringLiteral("R-neu"));
                EXPECT_TRUE(personal::recordHasPendingEdits());
            } else {
                EXPECT_EQ(personnel().personKind, p.kind);
                EXPECT_EQ(shown("persnr"), p.target ? QString::number(p.target) : QString());
                EXPECT_EQ(shown("persnr_Ref"), QString());
            }
        }
    }
}

// "Historieneintrag löschen" shows the employee again: the edits are asked for after the
// deletion is confirmed, and Abbrechen keeps the entry and the edits.
TEST_P(Leaving, DeletingAHistoryEntryAsksForTheEditsFirst)
{
    for (const auto &a : kAnswers) {
        SCOPED_TRACE(a.label);
        resetPerson();
        history(1001, QDate(2024, 1, 1), {{QStringLiteral("wostd"), 35.0}});
        fktPerPNr(1001, 1);
        ASSERT_TRUE(personnel().loaded.hasEntry());
        typeInto("persnr_Ref", "R-neu");
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes); // delete the entry
        prompts.answer(a.answer);
        for (QAction *action : form->findChildren<QAction *>())
            if (action->property("Command").toString() == QLatin1String("mnuDropMenuExtras/3"))
                action->trigger();
        EXPECT_EQ(prompts.texts(),
                  (QStringList{QStringLiteral("Wollen Sie den Eintrag für Personalnummer 1001 (Gültig ab 01/2024) löschen?"),
                               kSave}));
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Zy.tblPHist")).toInt(), a.goesOn ? 0 : 1);
        EXPECT_EQ(storedOf("persnr_Ref").toString(), a.written ? QStringLiteral("R-neu") : QStringLiteral("R-alt"));
        EXPECT_EQ(shown("persnr_Ref"), a.goesOn && !a.written ? QStringLiteral("R-alt") : QStringLiteral("R-neu"));
    }
}

// "Übernehmen" copies the stored row and empties the window: the edits are asked for
// before its own questions, and Abbrechen keeps the record as typed.
TEST_P(Leaving, TheConversionAsksForTheEditsFirst)
{
    const QString copy = QStringLiteral("Wollen Sie diesen Mitarbeiter wirklich in einen Bewerber kopieren?");
    const struct {
        const char *label;
        MsgResult answer;
        QStringList prompts;
        bool written;
    } answers[] = {
        {"Ja", MsgResult::Yes, {kSave, copy}, true},
        {"Abbrechen", MsgResult::Cancel, {kSave}, false},
    };
    for (const auto &a : answers) {
        SCOPED_TRACE(a.label);
        resetPerson();
        fktPerPNr(1001, 1);
        typeInto("persnr_Ref", "R-neu");
        prompts.messages.clear();
        prompts.answer(a.answer);
        if (a.written)
            prompts.answer(MsgResult::No); // no copy after all
        clickOn(form->ctlComButton(22));
        EXPECT_EQ(prompts.texts(), a.prompts);
        EXPECT_EQ(storedOf("persnr_Ref").toString(), a.written ? QStringLiteral("R-neu") : QStringLiteral("R-alt"));
        EXPECT_EQ(shown("persnr_Ref"), QStringLiteral("R-neu"));
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Zy.tblBew")).toInt(), 0);
    }
}

// Clicking or tabbing through a number field that still shows the record's number does
// not load the record again over what was typed.
TEST_P(Leaving, TheSameNumberIsNotLoadedOverTheEdits)
{
    for (const char *number : {"persnr_E", "persnr"}) {
        for (const bool byTab : {false, true}) {
            SCOPED_TRACE(std::string(number) + (byTab ? " Tab" : " Klick"));
            resetPerson();
            fktPerPNr(1001, 1);
            typeInto("persnr_Ref", "R-neu");
            prompts.messages.clear();
            clickOn(field(number));
            ASSERT_EQ(QApplication::focusWidget(), field(number));
            if (byTab)
                QTest::keyClick(field(number), Qt::Key_Tab);
            else
                clickOn(field("name"));
            EXPECT_NE(QApplication::focusWidget(), field(number));
            EXPECT_EQ(prompts.texts(), QStringList());
            EXPECT_EQ(shown("persnr_Ref"), QStringLiteral("R-neu"));
            EXPECT_TRUE(personal::recordHasPendingEdits());
        }
    }
    // Without edits leaving the number field shows the record again as stored.
    fktPerPNr(1001, 1);
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET persnr_Ref='R-anderswo' WHERE persnr=1001"));
    clickOn(field("persnr_E"));
    clickOn(field("name"));
    EXPECT_EQ(shown("persnr_Ref"), QStringLiteral("R-anderswo"));
    EXPECT_EQ(prompts.texts(), QStringList());
}

// A remark changed elsewhere (the hours remark editor) after the record was loaded is
// not an edit of the window: no save and no "Ja" at the program end writes the loaded
// one back; a remark the clerk typed is written.
TEST_P(Leaving, ARemarkChangedElsewhereIsNotWrittenBack)
{
    const struct {
        const char *path;
        std::function<void()> save;
    } paths[] = {
        {"Speichern", [&] { clickOn(form->ctlComButton(23)); }},
        {"Programmende", [&] { EXPECT_TRUE(settleAllPendingEdits()); }},
    };
    for (const auto &p : paths) {
        SCOPED_TRACE(p.path);
        resetPerson();
        fktPerPNr(1001, 1);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET sachen='vom Stundenzettel' WHERE persnr=1001"));
        EXPECT_FALSE(personal::recordHasPendingEdits());
        typeInto("persnr_Ref", "R-neu");
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        p.save();
        EXPECT_EQ(prompts.texts(), QStringList{kSave});
        EXPECT_EQ(storedOf("persnr_Ref").toString(), QStringLiteral("R-neu"));
        EXPECT_EQ(storedOf("sachen").toString(), QStringLiteral("vom Stundenzettel"));
    }
    fktPerPNr(1001, 1);
    EXPECT_EQ(shown("sachen"), QStringLiteral("vom Stundenzettel"));
    type("sachen", QStringLiteral("vom Stammblatt"));
    prompts.messages.clear();
    prompts.answer(MsgResult::Yes);
    EXPECT_TRUE(settleAllPendingEdits());
    EXPECT_EQ(storedOf("sachen").toString(), QStringLiteral("vom Stammblatt"));
}

// Switching to employees without the right empties the window: nothing is pending then,
// and the program end writes nothing into the person shown before.
TEST_P(Leaving, AWindowEmptiedByTheKindSwitchWritesNothing)
{
    fktPerBewSwitch(1);
    person("tblBew", 50000, {{QStringLiteral("name"), QStringLiteral("Bauer")},
                             {QStringLiteral("persnr_Ref"), QStringLiteral("B-1")}});
    fktPerPNr(50000, 1);
    ASSERT_EQ(shown("name"), QStringLiteral("Bauer"));
    allg.setUser_lngLevel(10); // above the level that function 101 allows
    prompts.messages.clear();
    clickOn(form->kindButton(PersonKind::Employee));
    EXPECT_EQ(personnel().personKind, 1);
    EXPECT_EQ(shown("name"), QString());
    EXPECT_FALSE(personal::recordHasPendingEdits());
    EXPECT_TRUE(settleAllPendingEdits());
    fktPerSpeichern(50000, 1, 2);
    EXPECT_EQ(prompts.texts(), QStringList());
    EXPECT_EQ(stored(QStringLiteral("SELECT name FROM Zy.tblBew WHERE persnr=50000")).toString(), QStringLiteral("Bauer"));
    EXPECT_EQ(stored(QStringLiteral("SELECT persnr_Ref FROM Zy.tblBew WHERE persnr=50000")).toString(),
              QStringLiteral("B-1"));
}

// Clicking through the fields is no edit: the eTIN the window computes from the name as
// loaded into an empty eTIN field is what the record looks like, and the program end
// asks nothing.
TEST_P(Leaving, FieldsOnlyClickedIntoAreNoEdit)
{
    fktPerPNr(1001, 1);
    ASSERT_EQ(shown("eTIN"), QString());
    for (const char *name : {"name", "vorname", "gebname", "persnr_Ref", "name"})
        clickOn(field(name));
    EXPECT_FALSE(shown("eTIN").isEmpty()) << "computed on leaving the name";
    EXPECT_FALSE(personal::recordHasPendingEdits());
    EXPECT_TRUE(settleAllPendingEdits());
    clickOn(form->ctlComButton(23));
    EXPECT_EQ(prompts.texts(), QStringList());
    EXPECT_EQ(storedOf("eTIN").toString(), QString());
}

INSTANTIATE_TEST_SUITE_P(Engines, Leaving, testing::ValuesIn(test::engines()), test::engineName);

