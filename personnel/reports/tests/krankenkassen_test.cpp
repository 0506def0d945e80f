/*
 * Tests the insurer window and its entry point fktPerKrankenkassen once for each database engine.
 * The fixture stores one insurer and the lookup rows for insurer types and states, then opens the
 * personnel master record, whose "kk" combo box supplies the name to check. Each test scripts the
 * message boxes through ScriptedPrompts, which records every message and hands out the queued
 * answers in order. The test then reads the table, the window's fields and the master field. The
 * table-driven tests run their cases one after another against the same window instance, so each
 * case first hides or settles whatever the case before it left.
 */
#include "common/session.h"
#include "common/tests/sessionfixture.h"
#include "common/waiting.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/krankenkassen.h"
#include "platform/widgets/zycombobox.h"
#include "testsupport/settlecases.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlTableModel>

using namespace zy;
using widgets::ZyComboBox;

namespace {

// A name with apostrophes, a bracket and a semicolon. The "new, Yes" case checks that the row is
// created and found again exactly as typed, and that the AOK row is still there.
const QString kNew = QStringLiteral("O'Brien'); DELETE");

// One insurer "AOK" of type 1; three insurer types and three states.
class InsurerWindow : public SessionTest {
protected:
    // The order matters: the person state is reset before the session opens, then branch 1 and
    // user level 1 are set. Level 1 may create insurers; the "no right" case switches to level 10.
    // The type rows go in as 3, 1, 2 and the state rows as 9, 11, 1 so that the later checks can
    // see how the lists are sorted.
    void SetUp() override
    {
        SessionTest::SetUp();
        personnel().reset();
        ASSERT_TRUE(openSession());
        allg.setMandant(1);
        allg.setUser_lngLevel(1);
        test::insertRow(conn, "Krankenkassen", {{"kk", QStringLiteral("AOK")}, {"kkBezeichn", QStringLiteral("AOK Rheinland")},
                                                {"kk_Typ", QStringLiteral("1")}, {"tel", QStringLiteral("0221 1")}});
        for (const auto &[n, text] : {std::pair{3, "Ersatzkasse"}, std::pair{1, "Ortskrankenkasse"}, std::pair{2, "BKK"}})
            test::insertRow(conn, "tblKassenart", {{"KassenArt", n}, {"KassenArtBezeichnung", QString::fromLatin1(text)}});
        for (const auto &[n, text] : {std::pair{9, "Bayern"}, std::pair{11, "Berlin"}, std::pair{1, "Schleswig-Holstein"}})
            test::insertRow(conn, "tblBLaender", {{"SBSNr", n}, {"BLandTx", QString::fromLatin1(text)}});
        // The master record form: tests set its insurer field and click its edit button.
        master = frmPersonal::instance();
    }
    // Posted deferred deletes are flushed after the base teardown, so windows closed with
    // deleteLater are really gone before the next test builds new ones.
    void TearDown() override
    {
        personnel().reset();
        SessionTest::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    int rows(const QString &kk)
    {
        // Counts the rows with exactly this short name. A count of 0 for "DAK" shows that a
        // refused or declined creation left no row behind.
        return db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.Krankenkassen WHERE kk = ?"), {kk}).toInt();
    }
    ZyComboBox *masterField() const { return master->control<ZyComboBox>(QStringLiteral("kk")); }
    QString text(const char *field) const
    {
        // Reads a text field of the currently loaded insurer window. It assumes a window is loaded
        // and that the named field is a QLineEdit.
        return static_cast<QLineEdit *>(frmPersKrankenkassen::loaded()->field(QString::fromLatin1(field)))->text();
    }
    frmPersonal *master = nullptr;
};

// Mode 0 only checks the typed name, and mode -1 also opens the window, as the edit button does.
// As the cases show, an empty name is reported in both modes, but with mode -1 the window still
// opens after Cancel. Declining a new name puts "[unbekannt]" into the master field and shows a
// second message. Level 10 gets a no-access message followed by the no-right hint.
TEST_P(InsurerWindow, CheckAndOpenAsATable)
{
    const QString noRight = QStringLiteral("Sie sind nicht berechtigt, eine neue Krankenkasse anzulegen.\r\n"
                                           "Bitte wählen Sie eine Krankenkasse aus der Liste!");
    const struct Case {
        const char *name;
        int level;
        qint16 mode;
        QString kk;
        std::vector<MsgResult> answers;
        QStringList messages;
        bool opens;
        // Non-empty only for the cases where the check replaces the typed name in the master
        // field.
        QString masterText; // empty: unchanged
    } cases[] = {
        {"existing", 1, 0, QStringLiteral("AOK"), {}, {}, false, {}},
        {"existing, edit button", 1, -1, QStringLiteral("AOK"), {}, {}, true, {}},
        {"empty", 1, 0, QString(), {MsgResult::Ok}, {QStringLiteral("Bitte Krankenkassenbezeichnung auswählen oder eingeben!")}, false, {}},
        {"empty, edit button", 1, -1, QString(), {MsgResult::Cancel}, {QStringLiteral("Bitte Krankenkassenbezeichnung auswählen oder eingeben!")},
         true, {}},
        {"new, No", 1, 0, QStringLiteral("DAK"), {MsgResult::No},
         {QStringLiteral("Neue Krankenkasse 'DAK' anlegen?"),
          QStringLiteral("Dem Mitarbeiter wurde die Krankenkasse '[unbekannt]' zugewiesen.")},
         false, QStringLiteral("[unbekannt]")},
        {"no right", 10, 0, QStringLiteral("DAK"), {MsgResult::Ok},
         {QStringLiteral("Sie haben keine Zugangsberechtigung zu dieser Funktion."), noRight}, false,
         QStringLiteral("[unbekannt]")},
        {"new, Yes", 1, 0, kNew, {MsgResult::Yes}, {QStringLiteral("Neue Krankenkasse '") + kNew + QStringLiteral("' anlegen?")},
         true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The window from the case before is hidden, so isVisible reflects only whether this case
        // opened it.
        if (auto *w = frmPersKrankenkassen::loaded())
            w->hide();
        allg.setUser_lngLevel(c.level);
        masterField()->setText(c.kk);
        // Taken before the call so that creating an insurer can be shown to add exactly one entry
        // to the master list.
        const int listBefore = masterField()->listCount();
        // A fresh prompt script for each case; its answers are consumed in the order they were
        // queued.
        test::ScriptedPrompts prompts;
        for (MsgResult a : c.answers)
            prompts.answer(a);
        fktPerKrankenkassen(c.mode, c.kk);
        QStringList texts;
        for (const auto &m : prompts.messages) {
            texts << m.text;
            // Every message box of the check carries the program's title.
            EXPECT_EQ(m.title, QStringLiteral("Tesk.Zy® 5.50"));
        }
        EXPECT_EQ(texts, c.messages);
        EXPECT_TRUE(prompts.allAnswersUsed());
        auto *w = frmPersKrankenkassen::loaded();
        EXPECT_EQ(w && w->isVisible(), c.opens);
        EXPECT_EQ(masterField()->text(), c.masterText.isEmpty() ? c.kk : c.masterText);
        // None of the cases creates "DAK": the No answer and the missing right both leave the
        // table untouched.
        EXPECT_EQ(rows(QStringLiteral("DAK")), 0);
        if (c.opens) {
            EXPECT_EQ(text("kk"), c.kk);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Krankenkasse"));
        }
        if (QString::fromLatin1(c.name) == QLatin1String("new, Yes")) {
            // Created and found as typed, the master list gains it; the window shows the row.
            EXPECT_EQ(rows(kNew), 1);
            EXPECT_EQ(rows(QStringLiteral("AOK")), 1);
            EXPECT_EQ(text("kkBezeichn"), kNew);
            EXPECT_EQ(masterField()->listCount(), listBefore + 1);
            // Created by another workstation meanwhile: opened, not a failure.
            test::ScriptedPrompts again;
            // The name now exists, so opening it again with mode -1 goes the existing-insurer way
            // and asks nothing.
            fktPerKrankenkassen(-1, kNew);
            EXPECT_TRUE(again.messages.empty());
        }
        if (QString::fromLatin1(c.name) == QLatin1String("existing, edit button")) {
            EXPECT_EQ(text("kkBezeichn"), QStringLiteral("AOK Rheinland"));
            EXPECT_EQ(text("tel"), QStringLiteral("0221 1"));
            // The window's two lookup combos. Judging by the checks, listItemText(row, column)
            // uses column 1 for the number and column 2 for the text.
            auto *types = qobject_cast<ZyComboBox *>(w->field(QStringLiteral("kk_Typ")));
            auto *states = qobject_cast<ZyComboBox *>(w->field(QStringLiteral("geschst")));
            EXPECT_EQ(types->text(), QStringLiteral("1"));
            // Types are listed by number. Row 0 is type 1 "Ortskrankenkasse" and row 2 is type 3,
            // although 3 was inserted first.
            ASSERT_EQ(types->listCount(), 3);
            EXPECT_EQ(types->listItemText(0, 2), QStringLiteral("Ortskrankenkasse"));
            EXPECT_EQ(types->listItemText(2, 1), QStringLiteral("3"));
            EXPECT_EQ(types->columnHeaderCaption(1), QStringLiteral("KK Typ Nr."));
            EXPECT_EQ(states->columnHeaderCaption(2), QStringLiteral("Bundesland"));
            // States are listed by name: Bayern, Berlin, Schleswig-Holstein. Sorting by number
            // would put Schleswig-Holstein (1) first.
            EXPECT_EQ(states->listItemText(0, 2), QStringLiteral("Bayern"));
            EXPECT_EQ(states->listItemText(2, 2), QStringLiteral("Schleswig-Holstein"));
            EXPECT_EQ(types->property("Tag").toString(), QStringLiteral("DBCombo"));
        }
    }
    // After every case, the master's edit button is no longer marked as waiting.
    EXPECT_FALSE(isWaiting(QStringLiteral("frmPersonal"), QStringLiteral("ctlKKBearbeiten")));
}

// A phone-only change is written by the data control; a type change by one UPDATE.
TEST_P(InsurerWindow, SaveWritesTextByTheDataControlAndListsByUpdate)
{
    fktPerKrankenkassen(-1, QStringLiteral("AOK"));
    frmPersKrankenkassen *w = frmPersKrankenkassen::loaded();
    ASSERT_TRUE(w && w->Adodc1());
    // Queues a Yes for the save question, clicks the save button and returns how many statements
    // the database ran during the save. It also expects exactly one question.
    const auto save = [&](const char *what) {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        const quint64 before = db::statementCount();
        w->ctlComButton(1)->click();
        EXPECT_EQ(prompts.messages.size(), 1u) << what;
        if (!prompts.messages.empty()) {
            EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Änderungen speichern?")) << what;
        }
        return db::statementCount() - before;
    };
    static_cast<QLineEdit *>(w->field(QStringLiteral("tel")))->setText(QStringLiteral("0221 999"));
    const quint64 phone = save("phone");
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT tel FROM Zy.Krankenkassen WHERE kk = 'AOK'")).toString(),
              QStringLiteral("0221 999"));
    // Index 2 of the type list is type 3, which the stored value then confirms.
    qobject_cast<ZyComboBox *>(w->field(QStringLiteral("kk_Typ")))->setListIndex(2);
    const quint64 type = save("type");
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT kk_Typ FROM Zy.Krankenkassen WHERE kk = 'AOK'")).toString(),
              QStringLiteral("3"));
    // Equal counts show that the type change costs no more statements than the phone change.
    EXPECT_EQ(type, phone); // one UPDATE each, the phone's by the data control as read
    // Nothing changed: no question, nothing written.
    test::ScriptedPrompts prompts;
    // A second click with nothing changed asks no question.
    w->ctlComButton(1)->click();
    EXPECT_TRUE(prompts.messages.empty());
}

// The window is refilled each time it is opened; a typed field or a changed list is asked
// for first, and before the window closes and the program ends: Ja writes, Nein drops,
// Abbrechen keeps the window as it is; so does a write the database refuses.
TEST_P(InsurerWindow, EditsAreAskedForBeforeTheWindowIsFilledAgainOrCloses)
{
    using test::Settle;
    // Settle::Reread reopens the window through fktPerKrankenkassen, Close closes it and
    // ProgramEnd ends the program. failingWrite makes the database refuse the write to the
    // Krankenkassen table.
    const struct {
        const char *name;
        Settle what;
        MsgResult answer;
        bool failingWrite;
        const char *tel;  // stored afterwards
        const char *type; // stored afterwards
        bool stays;       // the window still shows the edits
    } cases[] = {
        {"opened again, Abbrechen", Settle::Reread, MsgResult::Cancel, false, "0221 1", "1", true},
        {"opened again, Nein", Settle::Reread, MsgResult::No, false, "0221 1", "1", false},
        {"opened again, Ja", Settle::Reread, MsgResult::Yes, false, "0221 999", "3", false},
        {"opened again, Ja, the write fails", Settle::Reread, MsgResult::Yes, true, "0221 1", "1", true},
        {"closing, Abbrechen", Settle::Close, MsgResult::Cancel, false, "0221 1", "1", true},
        {"closing, Ja", Settle::Close, MsgResult::Yes, false, "0221 999", "3", false},
        {"program end, Abbrechen", Settle::ProgramEnd, MsgResult::Cancel, false, "0221 1", "1", true},
        {"program end, Ja", Settle::ProgramEnd, MsgResult::Yes, false, "0221 999", "3", false},
    };
    const auto stored = [this](const char *column) {
        return db::scalar(conn, QStringLiteral("SELECT %1 FROM Zy.Krankenkassen WHERE kk = 'AOK'").arg(QLatin1String(column)))
            .toString();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The Ja cases write, so the stored row is put back before every case.
        db::exec(conn, QStringLiteral("UPDATE Zy.Krankenkassen SET tel = '0221 1', kk_Typ = '1' WHERE kk = 'AOK'"));
        {
            test::ScriptedPrompts prompts;
            // A Cancel case before this one leaves the window with pending edits, so reopening it
            // asks first; No drops those edits. The prompts object ends with the block.
            prompts.answer(MsgResult::No); // what a case before may have left
            fktPerKrankenkassen(-1, QStringLiteral("AOK"));
        }
        frmPersKrankenkassen *w = frmPersKrankenkassen::loaded();
        ASSERT_TRUE(w && w->isVisible());
        ASSERT_EQ(text("tel"), QStringLiteral("0221 1"));
        auto *type = qobject_cast<ZyComboBox *>(w->field(QStringLiteral("kk_Typ")));
        static_cast<QLineEdit *>(w->field(QStringLiteral("tel")))->setText(QStringLiteral("0221 999"));
        type->setListIndex(2);
        // Triggers the given way of settling, answers its question and checks that the window
        // stays with its edits exactly when c.stays is true. The lambda is the reopen used for
        // Reread.
        test::expectSettled(w, c.what, [] { fktPerKrankenkassen(-1, QStringLiteral("AOK")); }, c.answer, c.stays, conn,
                            c.failingWrite ? "Krankenkassen" : nullptr, false);
        EXPECT_EQ(stored("tel"), QString::fromLatin1(c.tel));
        EXPECT_EQ(stored("kk_Typ"), QString::fromLatin1(c.type));
        // Edits stay pending exactly in the Abbrechen cases and the refused write.
        EXPECT_EQ(w->hasPendingEdits(), c.stays);
        // Kept as typed, or as stored now.
        EXPECT_EQ(text("tel"), QString::fromLatin1(c.stays ? "0221 999" : c.tel));
        EXPECT_EQ(type->text(), QString::fromLatin1(c.stays ? "3" : c.type));
    }
}

// Another workstation deletes the insurer while a field and a list wait: every save says
// so and writes nothing (no row is made), the window keeps what was typed, and closing
// still asks.
TEST_P(InsurerWindow, EditsOfAnInsurerDeletedElsewhereStayPendingAndEverySaveSaysSo)
{
    fktPerKrankenkassen(-1, QStringLiteral("AOK"));
    frmPersKrankenkassen *w = frmPersKrankenkassen::loaded();
    ASSERT_TRUE(w && w->Adodc1());
    static_cast<QLineEdit *>(w->field(QStringLiteral("tel")))->setText(QStringLiteral("0221 999"));
    qobject_cast<ZyComboBox *>(w->field(QStringLiteral("kk_Typ")))->setListIndex(2);
    // A second connection stands in for the other workstation. Its delete happens after the window
    // has read the row and the edits have been typed.
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    db::exec(other, QStringLiteral("DELETE FROM Zy.Krankenkassen WHERE kk = 'AOK'"));
    // The helper clicks save, runs the check after each save and expects each one to report the
    // deleted row.
    test::expectEverySaveOfADeletedRowSaysSo(
        w, [w] { w->ctlComButton(1)->click(); },
        [&] {
            EXPECT_EQ(text("tel"), QStringLiteral("0221 999"));
            EXPECT_EQ(qobject_cast<ZyComboBox *>(w->field(QStringLiteral("kk_Typ")))->text(), QStringLiteral("3"));
            EXPECT_TRUE(w->hasPendingEdits());
            EXPECT_EQ(rows(QStringLiteral("AOK")), 0);
        });
    // Even after all those saves, no row was created anew.
    EXPECT_EQ(rows(QStringLiteral("AOK")), 0);
}

// Two workstations on one insurer. A save writes a text field the clerk changed only while
// it still holds what the window read: a field changed elsewhere meanwhile is kept, nothing
// of the record is written, the clerk is told, the row is shown as stored with the typed
// values over it, and the next save writes them. A change of another field elsewhere stays
// beside the clerk's.
TEST_P(InsurerWindow, ATextFieldChangedElsewhereSinceTheWindowReadItIsNotOverwritten)
{
    // A second connection writes the same insurer after the window has read it.
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const QString kAsk = QStringLiteral("Änderungen speichern?");
    const struct {
        const char *name;
        QList<std::pair<const char *, const char *>> typed; // field, text
        const char *elsewhere;                               // the other workstation's write of AOK
        bool refused;
        QList<std::pair<const char *, const char *>> storedAtTheEnd; // column, value
    } cases[] = {
        {"another field", {{"tel", "0221 999"}}, "UPDATE Zy.Krankenkassen SET fax = '0221 5' WHERE kk = 'AOK'", false,
         {{"tel", "0221 999"}, {"fax", "0221 5"}}},
        {"the same field", {{"tel", "0221 999"}}, "UPDATE Zy.Krankenkassen SET tel = '0221 2' WHERE kk = 'AOK'", true,
         {{"tel", "0221 999"}}},
        {"the same field, another one typed too", {{"tel", "0221 999"}, {"ort", "Köln"}},
         "UPDATE Zy.Krankenkassen SET tel = '0221 2', fax = '0221 5' WHERE kk = 'AOK'", true,
         {{"tel", "0221 999"}, {"ort", "Köln"}, {"fax", "0221 5"}}},
        {"an empty field filled elsewhere", {{"ort", "Köln"}}, "UPDATE Zy.Krankenkassen SET ort = 'Bonn' WHERE kk = 'AOK'",
         true, {{"ort", "Köln"}}},
    };
    const auto stored = [this](const char *column) {
        return db::scalar(conn, QStringLiteral("SELECT %1 FROM Zy.Krankenkassen WHERE kk = 'AOK'").arg(QLatin1String(column)))
            .toString();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // tel, fax and ort are reset on the test's connection before each case, so fax and ort
        // start empty.
        db::exec(conn, QStringLiteral("UPDATE Zy.Krankenkassen SET tel = '0221 1', fax = NULL, ort = NULL WHERE kk = 'AOK'"));
        {
            test::ScriptedPrompts prompts;
            prompts.answer(MsgResult::No); // what a case before may have left
            fktPerKrankenkassen(-1, QStringLiteral("AOK"));
        }
        frmPersKrankenkassen *w = frmPersKrankenkassen::loaded();
        ASSERT_TRUE(w && w->Adodc1());
        ASSERT_EQ(text("tel"), QStringLiteral("0221 1"));
        for (const auto &[field, typed] : c.typed)
            static_cast<QLineEdit *>(w->field(QString::fromLatin1(field)))->setText(QString::fromUtf8(typed));
        // This write lands after the window read the row and the clerk typed, but before the save.
        db::exec(other, QString::fromLatin1(c.elsewhere));
        // Snapshot of the stored columns just after the other workstation's write. A refused save
        // must leave them exactly like this.
        QStringList elsewhere;
        for (const auto &[column, value] : c.storedAtTheEnd)
            elsewhere << stored(column);

        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        w->ctlComButton(1)->click();
        if (c.refused) {
            // A refused save asks first and then reports that the row changed elsewhere.
            EXPECT_EQ(prompts.texts(), (QStringList{kAsk, test::rowChangedElsewhere()}));
            // Nothing of the record is written; it is shown as stored, with the typed values over it.
            QStringList now;
            for (const auto &[column, value] : c.storedAtTheEnd)
                now << stored(column);
            EXPECT_EQ(now, elsewhere);
            for (const auto &[field, typed] : c.typed)
                EXPECT_EQ(text(field), QString::fromUtf8(typed)) << field;
            // fax was not typed, so after the refused save it shows the stored value, for example
            // "0221 5" in the third case.
            EXPECT_EQ(text("fax"), stored("fax"));
            EXPECT_TRUE(w->hasPendingEdits());
            // The window now holds the row as stored, so the second save's comparison succeeds and
            // it writes the typed values.
            prompts.messages.clear();
            prompts.answer(MsgResult::Yes);
            w->ctlComButton(1)->click();
        }
        // On both paths, the last save asked only its question. In the third case, for example,
        // tel ends as "0221 999" over the other workstation's "0221 2", ort as "Köln", and fax
        // keeps "0221 5".
        EXPECT_EQ(prompts.texts(), QStringList{kAsk});
        for (const auto &[column, value] : c.storedAtTheEnd)
            EXPECT_EQ(stored(column), QString::fromUtf8(value)) << column;
        EXPECT_FALSE(w->hasPendingEdits());
    }
}

// The master record's insurer field checks what was typed when it is left by the
// user (not when the window loses focus); its edit button opens the window.
TEST_P(InsurerWindow, TheMasterRecordFieldAndButtonReachTheWindow)
{
    // Sends a focus-out with the given reason straight to the master field, then processes events
    // so that any handling queued from it runs before the checks.
    const auto leave = [&](Qt::FocusReason reason) {
        QFocusEvent e(QEvent::FocusOut, reason);
        QApplication::sendEvent(masterField(), &e);
        QCoreApplication::processEvents();
    };
    masterField()->setText(QStringLiteral("DAK"));
    {
        test::ScriptedPrompts prompts;
        // Losing focus because the window was deactivated does not check the typed name.
        leave(Qt::ActiveWindowFocusReason);
        EXPECT_TRUE(prompts.messages.empty());
    }
    {
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::No);
        // Leaving by Tab checks the name: declining to create "DAK" gives two messages and
        // "[unbekannt]".
        leave(Qt::TabFocusReason);
        ASSERT_EQ(prompts.messages.size(), 2u);
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Neue Krankenkasse 'DAK' anlegen?"));
        EXPECT_EQ(masterField()->text(), QStringLiteral("[unbekannt]"));
    }
    masterField()->setText(QStringLiteral("AOK"));
    // With an existing name, the edit button opens the window showing that insurer.
    master->findChild<QAbstractButton *>(QStringLiteral("ctlKKBearbeiten"))->click();
    auto *w = frmPersKrankenkassen::loaded();
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(text("kkBezeichn"), QStringLiteral("AOK Rheinland"));
}

TEST_P(InsurerWindow, FocusMarksTheLabel)
{
    fktPerKrankenkassen(-1, QStringLiteral("AOK"));
    frmPersKrankenkassen *w = frmPersKrankenkassen::loaded();
    // All 23 labels, 0 to 22, start with the same second gradient colour.
    for (int i = 0; i <= 22; ++i)
        EXPECT_EQ(frmPersKrankenkassen::gradientColour2(w->lblPers(i)), 14854529u) << i;
    // FocusIn first really moves the focus. The event is then sent directly, so the form's handler
    // runs for both types.
    const auto focus = [w](const char *name, QEvent::Type type) {
        QWidget *f = w->field(QString::fromLatin1(name));
        if (type == QEvent::FocusIn)
            f->setFocus();
        QFocusEvent e(type, Qt::TabFocusReason);
        QApplication::sendEvent(f, &e);
    };
    focus("kkBezeichn", QEvent::FocusIn);
    // Focusing kkBezeichn marks label 15; moving on to kk_Typ restores label 15 and marks label 1.
    EXPECT_EQ(frmPersKrankenkassen::gradientColour2(w->lblPers(15)), 0xFFFFFFu);
    focus("kkBezeichn", QEvent::FocusOut);
    focus("kk_Typ", QEvent::FocusIn);
    EXPECT_EQ(frmPersKrankenkassen::gradientColour2(w->lblPers(15)), 14854529u);
    EXPECT_EQ(frmPersKrankenkassen::gradientColour2(w->lblPers(1)), 0xFFFFFFu);
    EXPECT_EQ(w->lblPers(0)->text(), QStringLiteral("Kürzel"));
    EXPECT_EQ(w->lblPers(22)->text(), QStringLiteral("Adresse für Beitragsnachweise (falls abweichend):"));
    // The remark field carries its help id as a dynamic property.
    EXPECT_EQ(w->field(QStringLiteral("bem"))->property("WhatsThisHelpID").toInt(), 21);
}

// Every test runs once per engine, and GetParam() names the engine.
INSTANTIATE_TEST_SUITE_P(Engines, InsurerWindow, testing::ValuesIn(test::engines()), test::engineName);

} // namespace
