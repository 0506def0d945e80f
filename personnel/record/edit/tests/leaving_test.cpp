#include "editfixture.h"

#include "common/termine.h"
#include "personnel/record/clsZyPers.h"
#include "personnel/record/personpicker.h"
#include "platform/pendingedits.h"
#include "platform/widgets/zydatepicker.h"
#include "platform/widgets/zygridlist.h"
#include "testsupport/prompts.h"
#include "testsupport/settlecases.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace zy;

namespace {

const QString kSave = QStringLiteral("Änderungen speichern?");
const QString kNobody = QStringLiteral("Es ist kein Datensatz geladen. Bitte wählen Sie zuerst eine Person.");
const QString kRefused = QStringLiteral("Ungültige Eingabe im Feld 'Arbeitszeit wöchentl.': „abc“.\r"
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

// Answers from the script as a message window does: while it is open it holds the focus,
// which the window below takes back when it closes (a button held down there lets go
// of its pressed state).
class WindowedPrompts final : public PromptHandler {
public:
    explicit WindowedPrompts(QWidget *below) : m_below(below), m_script(Prompt::handler()) { Prompt::setHandler(this); }
    ~WindowedPrompts() override { Prompt::setHandler(m_script); }

    MsgResult message(const MsgRequest &request) override
    {
        const Open open(m_below);
        return m_script->message(request);
    }
    std::optional<QString> input(const InputRequest &request) override
    {
        const Open open(m_below);
        return m_script->input(request);
    }
    QString fileDialog(const FileDialogRequest &request) override
    {
        const Open open(m_below);
        return m_script->fileDialog(request);
    }

private:
    struct Open {
        explicit Open(QWidget *window) : below(window)
        {
            box.setModal(true);
            box.show();
            box.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
        }
        ~Open()
        {
            box.hide();
            below->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(below));
        }
        QWidget *below;
        QDialog box;
    };
    QWidget *m_below;
    PromptHandler *m_script;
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
    // The tab pages that hold the field come to the front, as the clerk chooses them.
    static void bringForward(QWidget *w)
    {
        for (QWidget *page = w; page && page->parentWidget(); page = page->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget());
                tabs && tabs->indexOf(page) >= 0)
                tabs->setCurrentWidget(page);
    }
    // A click into the field, its text selected with Ctrl+A and typed over.
    void typeInto(const char *name, const char *text)
    {
        QWidget *w = field(name);
        ASSERT_NE(w, nullptr) << name;
        bringForward(w);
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
    void setStored(const QVariantMap &columns)
    {
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET %1=? WHERE persnr=1001").arg(it.key()), {it.value()});
    }
    void expectStored(const QVariantMap &columns)
    {
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            const QVariant value = storedOf(it.key().toLatin1().constData());
            if (it.value().metaType().id() == QMetaType::QDate)
                EXPECT_EQ(value.toDate(), it.value().toDate()) << it.key().toStdString();
            else
                EXPECT_EQ(value.toString(), it.value().toString()) << it.key().toStdString();
        }
    }
    // The click on "Speichern", its press and its release apart.
    void pressAndReleaseSave()
    {
        QPushButton *save = form->ctlComButton(23);
        QTest::mousePress(save, Qt::LeftButton);
        EXPECT_EQ(prompts.texts(), QStringList()) << "no question while the button is down";
        EXPECT_TRUE(prompts.inputs.empty()) << "no input box while the button is down";
        QTest::mouseRelease(save, Qt::LeftButton);
        EXPECT_FALSE(save->isDown());
    }
    void resetPerson()
    {
        // What a case before left typed goes without the question.
        if (personal::recordHasPendingEdits())
            personal::letEditsGo();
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
    resetPerson();
    fktPerPNr(1001, 1);
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET persnr_Ref='R-anderswo' WHERE persnr=1001"));
    clickOn(field("persnr_E"));
    clickOn(field("name"));
    EXPECT_EQ(shown("persnr_Ref"), QStringLiteral("R-anderswo"));
    EXPECT_EQ(prompts.texts(), QStringList());
}

// The number typed and Enter pressed (row 194 "J"); another workstation deletes the person
// and makes another under the number; Geburtsort is clicked, typed into, "Speichern", Ja.
// Nothing typed for the one shown goes into the other person unsaid: read again when the
// focus leaves the number field, the other person is named beside the one shown before
// anything is typed; met by the save, nothing is written and the window shows who is
// stored, without the typed values, so that the next save writes nothing either.
TEST_P(Leaving, APersonMadeAnewUnderTheNumberIsNamedAndTakesNothingTyped)
{
    session().psy[194][1] = QStringLiteral("J");
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const QString shownBefore = QStringLiteral("Der Mitarbeiter 1001.1 (Adler, Anna)");
    const QString otto = QStringLiteral("Otto, Olga");
    const QString windowNow = QStringLiteral("Das Fenster zeigt jetzt diesen Datensatz.");
    const struct {
        const char *when;
        bool beforeTheClick; // made anew before the click into Geburtsort, else after it
        QStringList onClick;
        QStringList onSave;
        const char *stored; // Geburtsort of Otto after the save
    } cases[] = {
        {"vor dem Klick", true, {test::personReplaced(shownBefore, otto, windowNow)}, {kSave}, "Kiel"},
        {"nach dem Klick", false, {},
         {kSave, test::personReplaced(shownBefore, otto, QStringLiteral("Ihre Eingaben wurden nicht gespeichert. ") + windowNow)},
         "Würzburg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.when);
        if (personal::recordHasPendingEdits())
            personal::letEditsGo();
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers WHERE persnr = 1001"));
        employee(1001, {{QStringLiteral("name"), QStringLiteral("Adler")},
                        {QStringLiteral("vorname"), QStringLiteral("Anna")},
                        {QStringLiteral("gebort"), QStringLiteral("Dresden")},
                        {QStringLiteral("ttg"), QStringLiteral("L")}});
        const auto remake = [&] {
            db::exec(other, QStringLiteral("DELETE FROM Zy.tblPers WHERE persnr = 1001 AND Fil = 1"));
            employee(1001, {{QStringLiteral("name"), QStringLiteral("Otto")},
                            {QStringLiteral("vorname"), QStringLiteral("Olga")},
                            {QStringLiteral("gebort"), QStringLiteral("Würzburg")},
                            {QStringLiteral("ttg"), QStringLiteral("L")}});
        };
        fktPerPNr(1005, 1); // the window's branch
        QWidget *number = field("persnr_E");
        clickOn(number);
        QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(number, QStringLiteral("1001"));
        QTest::keyClick(number, Qt::Key_Return);
        ASSERT_EQ(shown("name"), QStringLiteral("Adler"));
        prompts.messages.clear();
        if (c.beforeTheClick)
            remake();
        bringForward(field("gebort"));
        clickOn(field("gebort"));
        EXPECT_EQ(prompts.texts(), c.onClick);
        if (!c.beforeTheClick)
            remake();
        prompts.messages.clear();
        typeInto("gebort", "Kiel");
        prompts.answer(MsgResult::Yes);
        pressAndReleaseSave();
        EXPECT_EQ(prompts.texts(), c.onSave);
        EXPECT_EQ(storedOf("name").toString(), QStringLiteral("Otto"));
        EXPECT_EQ(storedOf("gebort").toString(), QString::fromUtf8(c.stored));
        EXPECT_EQ(shown("name"), QStringLiteral("Otto"));
        EXPECT_EQ(shown("gebort"), QString::fromUtf8(c.stored));
        // Nothing of the person gone is left to write into Otto.
        prompts.messages.clear();
        pressAndReleaseSave();
        EXPECT_EQ(prompts.texts(), QStringList());
        EXPECT_EQ(storedOf("gebort").toString(), QString::fromUtf8(c.stored));
    }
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
    EXPECT_EQ(prompts.texts(), QStringList());
    fktPerSpeichern(50000, 1, 2);
    EXPECT_EQ(prompts.texts(), QStringList{kNobody});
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

// Choosing another history entry replaces the variable part: what was typed there is
// asked for first. Ja writes it into the entry shown, Nein drops it, Abbrechen keeps it
// and the list shows the entry the fields belong to.
TEST_P(Leaving, ChoosingAnotherHistoryEntryAsksForTheEdits)
{
    const struct {
        const char *field;
        const char *typed;
        const char *before; // the shown entry's stored value
        const char *after;  // after Ja
    } fields[] = {
        {"wostd", "37,5", "38", "37.5"},
        {"inhaber", "Neu", "Alt", "Neu"},
        {"IBAN", "DE02120300000000202051", "DE89370400440532013000", "DE02120300000000202051"},
        {"stklasse", "3", "1", "3"},
        {"kinder", "1,5", "0.5", "1.5"},
    };
    const auto entryOf = [&](const char *column, qint64 id) {
        return stored(QStringLiteral("SELECT %1 FROM Zy.tblPHist WHERE PHistID=?").arg(QLatin1String(column)), {id})
            .toString();
    };
    auto *list = form->control<widgets::ZyMultiColumnCombo>(QStringLiteral("ctlPHist"));
    for (const auto &f : fields) {
        for (const auto &a : kAnswers) {
            SCOPED_TRACE(std::string(f.field) + " " + a.label);
            resetPerson();
            history(1001, QDate(2024, 1, 1), {{QStringLiteral("wostd"), 35.0}, {QStringLiteral("inhaber"), QStringLiteral("Jan")}});
            const qint64 april = history(1001, QDate(2024, 4, 1),
                                         {{QStringLiteral("wostd"), 38.0},
                                          {QStringLiteral("inhaber"), QStringLiteral("Alt")},
                                          {QStringLiteral("IBAN"), QStringLiteral("DE89370400440532013000")},
                                          {QStringLiteral("stklasse"), 1},
                                          {QStringLiteral("kinder"), 0.5}});
            fktPerPNr(1001, 1);
            ASSERT_EQ(list->text(), QStringLiteral("ab 04/2024"));
            typeInto(f.field, f.typed);
            prompts.messages.clear();
            prompts.answer(a.answer);
            // The list opened with the mouse, the earlier entry chosen with the keys.
            clickOn(list);
            ASSERT_TRUE(list->view()->isVisible());
            list->view()->setCurrentIndex(list->view()->model()->index(1, 0));
            QTest::keyClick(list->view(), Qt::Key_Return);

            EXPECT_EQ(prompts.texts(), QStringList{kSave});
            EXPECT_EQ(entryOf(f.field, april), QString::fromLatin1(a.written ? f.after : f.before));
            EXPECT_EQ(list->text(), a.goesOn ? QStringLiteral("ab 01/2024") : QStringLiteral("ab 04/2024"));
            if (a.goesOn) {
                EXPECT_NE(shown(f.field), QString::fromLatin1(f.typed));
                EXPECT_EQ(shown("inhaber"), QStringLiteral("Jan"));
                EXPECT_FALSE(personal::recordHasPendingEdits());
            } else {
                EXPECT_EQ(shown(f.field), QString::fromLatin1(f.typed));
                EXPECT_TRUE(personal::recordHasPendingEdits());
            }
        }
    }
}

// The name check's copy shows the person again: a field typed beside the name is asked
// for before the copied data replace it.
TEST_P(Leaving, TheNameChecksCopyAsksForTheEdits)
{
    for (const auto &a : kAnswers) {
        SCOPED_TRACE(a.label);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers WHERE persnr=1010"));
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET ort='Köln' WHERE persnr=1001"));
        employee(1010, {{QStringLiteral("name"), QVariant()}});
        fktPerPNr(1010, 1);
        typeInto("ort", "Bonn");
        typeInto("name", "Adler");
        typeInto("vorname", "Anna");
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes); // the copy
        prompts.answer(a.answer);
        clickOn(field("gebname"));
        EXPECT_EQ(prompts.texts().mid(1), (QStringList{QStringLiteral("Daten von Mitarbeiter 1001 (1) übernehmen?"), kSave}));
        const QString storedTown =
            stored(QStringLiteral("SELECT ort FROM Zy.tblPers WHERE persnr=1010")).toString();
        EXPECT_EQ(storedTown, a.written ? QStringLiteral("Bonn") : QStringLiteral("Köln"));
        EXPECT_EQ(shown("ort"), a.goesOn ? storedTown : QStringLiteral("Bonn"));
    }
}

// After the kind switch the window shows nobody, the number fields included. What is
// typed there is not dropped without a word: "Speichern" says that no record is shown,
// and the program end asks.
TEST_P(Leaving, AWindowThatShowsNobodyKeepsWhatWasTyped)
{
    fktPerPNr(1001, 1);
    clickOn(form->kindButton(PersonKind::Applicant));
    clickOn(form->kindButton(PersonKind::Employee));
    EXPECT_EQ(shown("persnr_E"), QString());
    EXPECT_EQ(shown("persnr"), QString());
    EXPECT_FALSE(personal::recordHasPendingEdits());
    EXPECT_TRUE(settleAllPendingEdits());

    typeInto("tel_2", "0221 555");
    prompts.messages.clear();
    clickOn(form->ctlComButton(23));
    EXPECT_EQ(prompts.texts(), QStringList{kNobody});
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers WHERE tel_2 IS NOT NULL")).toInt(), 0);
    EXPECT_EQ(shown("tel_2"), QStringLiteral("0221 555"));

    const struct {
        const char *label;
        MsgResult answer;
        QStringList prompts;
        bool ends;
    } answers[] = {
        {"Ja", MsgResult::Yes, {kSave, kNobody}, false},
        {"Abbrechen", MsgResult::Cancel, {kSave}, false},
        {"Nein", MsgResult::No, {kSave}, true},
    };
    for (const auto &a : answers) {
        SCOPED_TRACE(a.label);
        prompts.messages.clear();
        prompts.answer(a.answer);
        EXPECT_EQ(settleAllPendingEdits(), a.ends);
        EXPECT_EQ(prompts.texts(), a.prompts);
        EXPECT_EQ(shown("tel_2"), QStringLiteral("0221 555"));
    }
    // Let go with Nein: asked no more until something is typed again.
    prompts.messages.clear();
    EXPECT_TRUE(settleAllPendingEdits());
    typeInto("tel_2", "0221 556");
    prompts.answer(MsgResult::Cancel);
    EXPECT_FALSE(settleAllPendingEdits());
    EXPECT_EQ(prompts.texts(), QStringList{kSave});
}

// Every question that leaving a field of the record asks waits until the click on
// "Speichern" that left the field lets go of the button, and comes before the save: the
// answers are saved, also when the question's window takes the focus as a message
// window does.
TEST_P(Leaving, EveryQuestionOnLeavingComesBeforeTheClickThatLeftTheField)
{
    const WindowedPrompts windows(form);
    const QString etin = fktPerETIN(QStringLiteral("Adler"), QStringLiteral("Anna"), QStringLiteral("01.01.2010"));
    const struct {
        const char *what;
        QVariantMap before; // stored before the load
        std::function<void()> type; // leaves the focus in the field
        std::function<void()> answer;
        QStringList prompts;
        QVariantMap after; // stored after the click
    } cases[] = {
        {"Probezeit",
         {{QStringLiteral("ein"), QDate(2025, 3, 15)}, {QStringLiteral("probe"), QDate(2025, 9, 14)}},
         [&] {
             bringForward(field("ein"));
             clickOn(field("ein"));
             QTest::keyClick(field("ein"), Qt::Key_End);
             QTest::keyClick(field("ein"), Qt::Key_Backspace);
             QTest::keyClicks(field("ein"), QStringLiteral("1"));
         },
         [&] { prompts.answer(MsgResult::Yes); },
         {QStringLiteral("Soll das Ende der Probezeit mit 14.09.2021 überschrieben werden?"), kSave},
         {{QStringLiteral("ein"), QDate(2021, 3, 15)}, {QStringLiteral("probe"), QDate(2021, 9, 14)}}},
        {"Alter beim Eintritt",
         {{QStringLiteral("ein"), QVariant()}, {QStringLiteral("probe"), QVariant()}},
         [&] { typeInto("ein", "01.01.1990"); },
         [&] { prompts.answer(MsgResult::Yes); },
         {QStringLiteral("Der Mitarbeiter ist zum Zeitpunkt des Eintritts erst 9 Jahre alt.\rWollen Sie das "
                         "Eintrittsdatum übernehmen?"),
          kSave},
         {{QStringLiteral("ein"), QDate(1990, 1, 1)}, {QStringLiteral("probe"), QDate(1990, 6, 30)}}},
        {"Alter beim Geburtsdatum und eTIN",
         {{QStringLiteral("ein"), QDate(2025, 3, 15)}, {QStringLiteral("eTIN"), QStringLiteral("ALT")}},
         [&] { typeInto("geb", "01.01.2010"); },
         [&] {
             prompts.answer(MsgResult::Yes);
             prompts.answer(MsgResult::Yes);
         },
         {QStringLiteral("Der Mitarbeiter ist zum Zeitpunkt des Eintritts erst 15 Jahre alt.\rWollen Sie das "
                         "Geburtsdatum übernehmen?"),
          QStringLiteral("Soll die eTIN überschrieben werden?"), kSave},
         {{QStringLiteral("geb"), QDate(2010, 1, 1)}, {QStringLiteral("eTIN"), etin}}},
        {"Versicherungsnummer",
         {{QStringLiteral("rv_nr"), QVariant()}},
         [&] { typeInto("rv_nr", "12020580A123"); },
         [&] { prompts.answer(MsgResult::Yes); },
         {QStringLiteral("Versicherungsnummer ungültig: Stellen 3-4 müssen dem Geburtsdatum (Tag) entsprechen!"
                         "Trotzdem übernehmen?"),
          kSave},
         {{QStringLiteral("rv_nr"), QStringLiteral("12020580A123")}}},
        {"Aufenthaltserlaubnis",
         {{QStringLiteral("auferl"), QVariant()}},
         [&] { typeInto("auferl", "bald"); },
         [&] { prompts.answer(MsgResult::Yes); },
         {QStringLiteral("Unbefristet?"), kSave},
         {{QStringLiteral("auferl"), QStringLiteral("U")}}},
        {"Nachname",
         {{QStringLiteral("name"), QStringLiteral("Adler")}},
         [&] { typeInto("name", "Adlerin"); },
         [&] { prompts.answerInput(QStringLiteral("OK")); },
         {kSave},
         {{QStringLiteral("name"), QStringLiteral("Adlerin")}}},
        {"Personalnummer",
         {},
         [&] {
             typeInto("persnr_Ref", "R-neu");
             typeInto("persnr_E", "1005");
         },
         [&] {},
         {kSave},
         {{QStringLiteral("persnr_Ref"), QStringLiteral("R-neu")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        resetPerson();
        setStored({{QStringLiteral("name"), QStringLiteral("Adler")},
                   {QStringLiteral("geb"), QDate(1980, 5, 1)},
                   {QStringLiteral("ein"), QVariant()},
                   {QStringLiteral("probe"), QVariant()},
                   {QStringLiteral("eTIN"), QVariant()},
                   {QStringLiteral("rv_nr"), QVariant()},
                   {QStringLiteral("auferl"), QVariant()}});
        setStored(c.before);
        fktPerPNr(1001, 1);
        c.type();
        prompts.messages.clear();
        prompts.inputs.clear();
        c.answer();
        if (c.prompts.endsWith(kSave))
            prompts.answer(MsgResult::Yes);
        pressAndReleaseSave();
        EXPECT_EQ(prompts.texts(), c.prompts);
        EXPECT_TRUE(prompts.allAnswersUsed());
        expectStored(c.after);
        EXPECT_FALSE(personal::recordHasPendingEdits());
    }
}

// The record's arrows and "Auswahl" take no focus; a question of the field they leave
// still waits until the button is let go, and the button then does its click: the
// answer is saved and the next person shown.
TEST_P(Leaving, TheArrowsKeepTheClickThatLeftAField)
{
    const WindowedPrompts windows(form);
    const QString age = QStringLiteral("Der Mitarbeiter ist zum Zeitpunkt des Eintritts erst 15 Jahre alt.\rWollen Sie "
                                       "das Geburtsdatum übernehmen?");
    const QString probation = QStringLiteral("Soll das Ende der Probezeit mit 14.09.2021 überschrieben werden?");
    const struct {
        const char *button;
        const char *question;
        std::function<void()> type;
        QStringList prompts;
        QVariantMap after;
    } cases[] = {
        {"ctlNumRechts", "Alter", [&] { typeInto("geb", "01.01.2010"); }, {age, kSave},
         {{QStringLiteral("geb"), QDate(2010, 1, 1)}}},
        {"ctlAlphRechts", "Alter", [&] { typeInto("geb", "01.01.2010"); }, {age, kSave},
         {{QStringLiteral("geb"), QDate(2010, 1, 1)}}},
        {"ctlNumRechts", "Probezeit", [&] { typeInto("ein", "15.03.2021"); }, {probation, kSave},
         {{QStringLiteral("ein"), QDate(2021, 3, 15)}, {QStringLiteral("probe"), QDate(2021, 9, 14)}}},
        {"ctlAlphRechts", "Probezeit", [&] { typeInto("ein", "15.03.2021"); }, {probation, kSave},
         {{QStringLiteral("ein"), QDate(2021, 3, 15)}, {QStringLiteral("probe"), QDate(2021, 9, 14)}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.question);
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            resetPerson();
            setStored({{QStringLiteral("geb"), QDate(1980, 5, 1)},
                       {QStringLiteral("ein"), QDate(2025, 3, 15)},
                       {QStringLiteral("probe"), QDate(2025, 9, 14)}});
            fktPerPNr(1001, 1);
            c.type();
            prompts.messages.clear();
            prompts.answer(MsgResult::Yes); // the field's question
            prompts.answer(MsgResult::Yes); // save 1001
            auto *arrow = form->control<QAbstractButton>(QString::fromLatin1(c.button));
            ASSERT_NE(arrow, nullptr);
            QTest::mousePress(arrow, Qt::LeftButton);
            EXPECT_EQ(prompts.texts(), QStringList()) << "no question while the button is down";
            QTest::mouseRelease(arrow, Qt::LeftButton);
            EXPECT_FALSE(arrow->isDown());
            EXPECT_EQ(prompts.texts(), c.prompts);
            EXPECT_TRUE(prompts.allAnswersUsed());
            expectStored(c.after);
            EXPECT_EQ(shown("persnr"), QStringLiteral("1005")) << "the arrow did its click";
        }
    }
}

// A permit field holding a text that is no date: Ja makes it "U"; Nein refuses the text
// naming the field and keeps it for correcting, and no save stores the record until it
// is corrected: the stored date stays.
TEST_P(Leaving, APermitThatIsNoDateIsRefusedOnNein)
{
    const QString asked = QStringLiteral("Unbefristet?");
    const struct {
        const char *field;
        const char *caption;
        const char *typed;
        MsgResult answer;
        const char *shownAfter;
        const char *storedAfter;
    } cases[] = {
        {"arbeitserl", "Arbeitsgenehmigung gültig bis", "29.02.2025", MsgResult::No, "29.02.2025", "28.02.2025"},
        {"auferl", "Aufenthaltserlaubnis gültig bis", "bald", MsgResult::No, "bald", "28.02.2025"},
        {"pass", "Personaldokument gültig bis", "u", MsgResult::No, "u", "28.02.2025"},
        {"arbeitserl", "Arbeitsgenehmigung gültig bis", "29.02.2025", MsgResult::Yes, "U", "U"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        resetPerson();
        setStored({{QString::fromLatin1(c.field), QStringLiteral("28.02.2025")}});
        fktPerPNr(1001, 1);
        typeInto(c.field, c.typed);
        prompts.messages.clear();
        prompts.answer(c.answer);
        if (c.answer == MsgResult::Yes)
            prompts.answer(MsgResult::Yes); // save
        pressAndReleaseSave();
        const QString caption = QString::fromUtf8(c.caption);
        const QString typed = QString::fromLatin1(c.typed);
        if (c.answer == MsgResult::No)
            EXPECT_EQ(prompts.texts(),
                      (QStringList{asked,
                                   QStringLiteral("Ungültige Eingabe im Feld '%1': „%2“.\rBitte geben Sie ein Datum als "
                                                  "TT.MM.JJJJ ein.")
                                       .arg(caption, typed),
                                   test::notSavedWhileRefused(caption, typed)}));
        else
            EXPECT_EQ(prompts.texts(), (QStringList{asked, kSave}));
        EXPECT_TRUE(prompts.allAnswersUsed());
        EXPECT_EQ(shown(c.field), QString::fromLatin1(c.shownAfter));
        EXPECT_EQ(storedOf(c.field).toString(), QString::fromLatin1(c.storedAfter));
        // Corrected, it is saved.
        if (c.answer == MsgResult::No) {
            typeInto(c.field, "31.12.2026");
            prompts.messages.clear();
            prompts.answer(MsgResult::Yes);
            pressAndReleaseSave();
            EXPECT_EQ(prompts.texts(), QStringList{kSave});
            EXPECT_EQ(storedOf(c.field).toString(), QStringLiteral("31.12.2026"));
        }
    }
}

// A birth or entry date declined at the age question, or refused because the person
// would be born after the entry, shows again what the field held before the typing,
// and the next save keeps the stored date.
TEST_P(Leaving, ADeclinedBirthOrEntryDateShowsWhatTheFieldHeld)
{
    const QString refused = QStringLiteral("Das Datum im Feld 'Eintrittsdatum' liegt vor dem Datum im Feld 'Geburtsdatum'.");
    const QVariantMap stored{{QStringLiteral("geb"), QDate(1989, 2, 12)},
                             {QStringLiteral("ein"), QDate(2019, 2, 7)},
                             {QStringLiteral("probe"), QDate(2019, 8, 6)},
                             {QStringLiteral("aus"), QDate(2024, 12, 31)}};
    const struct {
        const char *field;
        const char *typed;
        std::optional<MsgResult> answer;
        QString prompt;
        QDate shown;
    } cases[] = {
        {"geb", "1.1.29", {}, refused, QDate(1989, 2, 12)},
        {"geb", "1.1.2005", MsgResult::No,
         QStringLiteral("Der Mitarbeiter ist zum Zeitpunkt des Eintritts erst 14 Jahre alt.\rWollen Sie das "
                        "Geburtsdatum übernehmen?"),
         QDate(1989, 2, 12)},
        {"geb", "1.1.2005", MsgResult::Yes,
         QStringLiteral("Der Mitarbeiter ist zum Zeitpunkt des Eintritts erst 14 Jahre alt.\rWollen Sie das "
                        "Geburtsdatum übernehmen?"),
         QDate(2005, 1, 1)},
        {"ein", "1.1.2000", MsgResult::No,
         QStringLiteral("Der Mitarbeiter ist zum Zeitpunkt des Eintritts erst 10 Jahre alt.\rWollen Sie das "
                        "Eintrittsdatum übernehmen?"),
         QDate(2019, 2, 7)},
        {"ein", "1.1.1980", {}, refused, QDate(2019, 2, 7)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        resetPerson();
        setStored(stored);
        fktPerPNr(1001, 1);
        prompts.messages.clear();
        if (c.answer)
            prompts.answer(*c.answer);
        typeInto(c.field, c.typed);
        QTest::keyClick(field(c.field), Qt::Key_Tab);
        EXPECT_EQ(prompts.texts(), QStringList{c.prompt});
        const bool onBirth = QLatin1String(c.field) == QLatin1String("geb");
        if (onBirth)
            EXPECT_EQ(shown("geb"), c.shown.toString(QStringLiteral("dd.MM.yyyy")));
        else
            EXPECT_TRUE(form->control<widgets::ZyDatePicker>(QStringLiteral("ein"))->currentDate() == c.shown);

        // Saved: the date taken, and nothing else changed.
        const bool taken = c.answer == MsgResult::Yes;
        prompts.messages.clear();
        if (taken)
            prompts.answer(MsgResult::Yes);
        clickOn(form->ctlComButton(23));
        EXPECT_EQ(prompts.texts(), taken ? QStringList{kSave} : QStringList());
        QVariantMap after = stored;
        after.insert(QString::fromLatin1(c.field), c.shown);
        expectStored(after);
    }
}

// Nein to the question before another history entry is shown lets every edit of the
// record go: the fields the entry fills and those it does not fill show the record as
// stored, and the next save of another change writes none of them.
TEST_P(Leaving, NeinToAnotherHistoryEntryLetsEveryEditGo)
{
    const struct {
        const char *field;
        std::function<void()> edit;
        std::function<void()> expectShownAsStored;
    } fields[] = {
        {"gebname (Text)", [&] { typeInto("gebname", "Testname2"); },
         [&] { EXPECT_EQ(shown("gebname"), QStringLiteral("Geburtsname")); }},
        {"GekAm (Datum)", [&] { typeInto("GekAm", "01.02.2024"); },
         [&] { EXPECT_TRUE(form->control<widgets::ZyDatePicker>(QStringLiteral("GekAm"))->isEmpty()); }},
        {"Pfaend (Kästchen)",
         [&] {
             bringForward(field("Pfaend"));
             field("Pfaend")->setFocus(Qt::TabFocusReason);
             QTest::keyClick(field("Pfaend"), Qt::Key_Space);
             ASSERT_TRUE(form->control<QAbstractButton>(QStringLiteral("Pfaend"))->isChecked());
         },
         [&] { EXPECT_FALSE(form->control<QAbstractButton>(QStringLiteral("Pfaend"))->isChecked()); }},
        {"geschl (Liste)",
         [&] {
             bringForward(field("geschl"));
             field("geschl")->setFocus(Qt::TabFocusReason);
             QTest::keyClick(field("geschl"), Qt::Key_W);
             ASSERT_EQ(shown("geschl"), QStringLiteral("W"));
         },
         [&] { EXPECT_EQ(shown("geschl"), QStringLiteral("M")); }},
        {"inhaber (Historie)", [&] { typeInto("inhaber", "Neu"); },
         [&] { EXPECT_EQ(shown("inhaber"), QStringLiteral("Jan")); }},
    };
    auto *list = form->control<widgets::ZyMultiColumnCombo>(QStringLiteral("ctlPHist"));
    for (const auto &f : fields) {
        SCOPED_TRACE(f.field);
        resetPerson();
        setStored({{QStringLiteral("gebname"), QStringLiteral("Geburtsname")},
                   {QStringLiteral("GekAm"), QVariant()},
                   {QStringLiteral("Pfaend"), 0},
                   {QStringLiteral("geschl"), QStringLiteral("M")}});
        history(1001, QDate(2024, 1, 1), {{QStringLiteral("inhaber"), QStringLiteral("Jan")}});
        history(1001, QDate(2024, 4, 1), {{QStringLiteral("inhaber"), QStringLiteral("Alt")}});
        fktPerPNr(1001, 1);
        ASSERT_EQ(list->text(), QStringLiteral("ab 04/2024"));
        f.edit();
        prompts.messages.clear();
        prompts.answer(MsgResult::No);
        clickOn(list);
        ASSERT_TRUE(list->view()->isVisible());
        list->view()->setCurrentIndex(list->view()->model()->index(1, 0));
        QTest::keyClick(list->view(), Qt::Key_Return);
        EXPECT_EQ(prompts.texts(), QStringList{kSave});
        EXPECT_EQ(list->text(), QStringLiteral("ab 01/2024"));
        f.expectShownAsStored();
        EXPECT_FALSE(personal::recordHasPendingEdits());

        typeInto("persnr_Ref", "R-neu");
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        clickOn(form->ctlComButton(23));
        EXPECT_EQ(prompts.texts(), QStringList{kSave});
        expectStored({{QStringLiteral("persnr_Ref"), QStringLiteral("R-neu")},
                      {QStringLiteral("gebname"), QStringLiteral("Geburtsname")},
                      {QStringLiteral("GekAm"), QDate()},
                      {QStringLiteral("Pfaend"), QStringLiteral("0")},
                      {QStringLiteral("geschl"), QStringLiteral("M")}});
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Zy.tblPHist WHERE inhaber='Neu'")).toInt(), 0);
    }
}

// A number that loads nobody (no number, or a negative one) changes nothing the clerk
// typed, and so asks nothing: neither in a window that shows nobody nor over a record.
TEST_P(Leaving, ANumberThatLoadsNobodyAsksNothing)
{
    const struct {
        const char *what;
        std::function<void()> ask;
    } numbers[] = {
        {"abc", [] { fktPerPNr(QStringLiteral("abc"), 1); }},
        {"-5", [] { fktPerPNr(-5, 1); }},
        {"-5 in Personalnummer",
         [&] {
             typeInto("persnr_E", "-5");
             QTest::keyClick(field("persnr_E"), Qt::Key_Tab);
         }},
    };
    for (const bool nobody : {true, false}) {
        for (const auto &n : numbers) {
            SCOPED_TRACE(std::string(n.what) + (nobody ? " (niemand gezeigt)" : " (1001 gezeigt)"));
            resetPerson();
            fktPerPNr(1001, 1);
            if (nobody) {
                clickOn(form->kindButton(PersonKind::Applicant));
                clickOn(form->kindButton(PersonKind::Employee));
            }
            typeInto("tel_2", "0221 555");
            prompts.messages.clear();
            n.ask();
            EXPECT_EQ(prompts.texts(), QStringList());
            EXPECT_EQ(shown("tel_2"), QStringLiteral("0221 555"));
            EXPECT_EQ(shown("persnr"), nobody ? QString() : QStringLiteral("1001"));
            EXPECT_TRUE(personal::recordHasPendingEdits());
        }
    }
}

// The exit date emptied and "Speichern" clicked: the vacation question waits until the
// click is done, so that the record is saved whatever it is answered.
TEST_P(Leaving, TheVacationQuestionLeavesTheSaveItsClick)
{
    allg.fktPsySet(193, 1, QStringLiteral("Z"));
    const QString account = QStringLiteral("SELECT SUM(kto_url) FROM Zy.AZKto WHERE persnr=1001 AND jahr=2024");
    for (const auto &[label, answer, corrected] :
         {std::tuple{"Nein", MsgResult::No, false}, std::tuple{"Ja", MsgResult::Yes, true}}) {
        SCOPED_TRACE(label);
        resetPerson();
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET ein=?, aus=?, urlanspr=24 WHERE persnr=1001"),
                 {QDate(2020, 1, 1), QDate(2024, 2, 29)});
        db::exec(conn, QStringLiteral("DELETE FROM Zy.AZKto"));
        for (int m : {1, 2, 3})
            insert("AZKto", {{QStringLiteral("persnr"), 1001}, {QStringLiteral("Fil"), 1}, {QStringLiteral("jahr"), 2024},
                             {QStringLiteral("monat"), m}, {QStringLiteral("UMonat"), 0.0},
                             {QStringLiteral("kto_url"), 0.0}});
        fktPerPNr(1001, 1);
        auto *exitDate = form->control<widgets::ZyDatePicker>(QStringLiteral("aus"));
        bringForward(exitDate);
        clickOn(exitDate);
        ASSERT_EQ(QApplication::focusWidget(), exitDate);
        QTest::keyClick(exitDate, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(exitDate, Qt::Key_Delete);
        ASSERT_TRUE(exitDate->isEmpty());
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes); // save the record
        prompts.answer(answer);         // correct the account
        QPushButton *save = form->ctlComButton(23);
        QTest::mousePress(save, Qt::LeftButton);
        EXPECT_EQ(prompts.texts(), QStringList()) << "no question while the button is down";
        QTest::mouseRelease(save, Qt::LeftButton);
        EXPECT_TRUE(storedOf("aus").isNull()) << "saved by the click";
        QCoreApplication::processEvents();
        ASSERT_EQ(prompts.texts().size(), 2);
        EXPECT_EQ(prompts.texts().first(), kSave);
        EXPECT_TRUE(prompts.texts().last().endsWith(QStringLiteral("Soll das Urlaubskonto korrigiert werden?")));
        EXPECT_TRUE(storedOf("aus").isNull());
        EXPECT_EQ(stored(account).toDouble() != 0.0, corrected);
        EXPECT_TRUE(exitDate->isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Leaving, testing::ValuesIn(test::engines()), test::engineName);

