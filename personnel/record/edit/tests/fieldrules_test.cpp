/*
 * Checks the field rules of the master-record window: what a field does when it is left, typed
 * into, cleared or dropped on. Every test runs once per database engine from test::engines(). The
 * fixture drives the window by sending focus events with a chosen reason straight to a named
 * control, so rules that react to Tab can be told apart from a leave by mouse. Answers queued in
 * `prompts` are consumed in order by the window's questions, and the recorded messages are
 * compared afterwards. Rows are written through the EditTest helpers, a person is loaded with
 * fktPerPNr, and saved values are read back with stored().
 */
#include "editfixture.h"

#include "demo/help_demo.h"
#include "personnel/accounts/urlkorr.h"
#include "personnel/record/fieldrules.h"
#include "platform/widgets/binding.h"
#include "platform/widgets/zydatepicker.h"
#include "services/zypdf/clsZyPDF.h"
#include "testsupport/launcher.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace zy;
using widgets::ZyDatePicker;

// Adds focus helpers to the edit fixture and closes any PDF viewer a help test opened.
class FieldRules : public EditTest {
protected:
    void TearDown() override
    {
        // The viewer goes before EditTest::TearDown unloads the windows; deleting a null pointer
        // does nothing when no viewer was opened.
        delete zypdf::viewerWindow();
        EditTest::TearDown();
    }
    // Sends a synthetic FocusOut to the control without moving real focus; the reason is what the
    // window's rules read, so Tab, Backtab and mouse leaves can behave differently.
    void leave(const char *name, Qt::FocusReason reason = Qt::TabFocusReason)
    {
        QFocusEvent out(QEvent::FocusOut, reason);
        // sendEvent delivers synchronously, so the rule's questions and field changes have all
        // happened when leave returns.
        QCoreApplication::sendEvent(form->control(QString::fromUtf8(name)), &out);
    }
    ZyDatePicker *picker(const char *name) { return form->control<ZyDatePicker>(QString::fromUtf8(name)); }
    // The texts of the recorded questions, in the order they were asked.
    QStringList texts() const { return prompts.texts(); }
};

// The expected table fixes the order of the checks: length first, then positions 7-8 against the
// year, 5-6 against the month and 3-4 against the day. Worked example for the first case:
// "12150680m123" with 15.06.1980 has 15, 06 and 80 in those positions, so nothing is asked and
// only the letter is upper-cased. Once a month question is answered Yes, the text stays as typed,
// lower case included, and the day is not compared.
TEST_P(FieldRules, PensionInsuranceNumber)
{
    const QString retry = QStringLiteral("Trotzdem übernehmen?");
    const QString lengthQ = QStringLiteral("Versicherungsnummer ungültig: Immer 12 Stellen!") + kCr + retry;
    const QString yearQ = QStringLiteral("Versicherungsnummer ungültig: Stellen 7-8 müssen dem Geburtsdatum (letze 2 "
                                         "Stellen der Jahreszahl) entsprechen!")
                          + retry;
    const QString monthQ =
        QStringLiteral("Versicherungsnummer ungültig: Stellen 5-6 müssen dem Geburtsdatum (Monat) entsprechen!") + retry;
    const QString dayQ =
        QStringLiteral("Versicherungsnummer ungültig: Stellen 3-4 müssen dem Geburtsdatum (Tag) entsprechen!") + retry;
    // `answers` are queued before the leave and consumed one per question; `questions` lists the
    // texts expected in that order.
    const struct {
        const char *what;
        const char *typed;
        const char *geb;
        std::vector<MsgResult> answers;
        const char *result;
        QStringList questions;
    } cases[] = {
        {"lower-case letter upper-cased silently", "12150680m123", "15.06.1980", {}, "12150680M123", {}},
        {"empty: nothing", "", "15.06.1980", {}, "", {}},
        {"short, no birth date, No", "12345", "", {MsgResult::No}, "", {lengthQ}},
        {"short, no birth date, Yes", "12345", "", {MsgResult::Yes}, "12345", {lengthQ}},
        {"13 characters, No", "12150680M1234", "15.06.1980", {MsgResult::No}, "", {lengthQ}},
        {"wrong year, No", "12150681m123", "15.06.1980", {MsgResult::No}, "", {yearQ}},
        {"wrong year Yes", "12150681m123", "15.06.1980", {MsgResult::Yes}, "12150681M123", {yearQ}},
        {"wrong year No, wrong month Yes: as typed", "12150781m123", "15.06.1980",
         {MsgResult::No, MsgResult::Yes}, "12150781m123", {yearQ, monthQ}},
        {"wrong month No", "12150780m123", "15.06.1980", {MsgResult::No}, "", {monthQ}},
        {"wrong month Yes: the day is not compared", "12990780m123", "15.06.1980", {MsgResult::Yes}, "12990780m123",
         {monthQ}},
        {"wrong day No", "12160680m123", "15.06.1980", {MsgResult::No}, "", {dayQ}},
        {"wrong day Yes", "12160680m123", "15.06.1980", {MsgResult::Yes}, "12160680M123", {dayQ}},
        {"short with a birth date: every part differs", "1215", "15.06.1980",
         {MsgResult::Yes, MsgResult::Yes, MsgResult::No}, "", {lengthQ, yearQ, monthQ}},
    };
    for (const auto &c : cases) {
        // Cleared per case, so texts() holds only this case's questions.
        prompts.messages.clear();
        for (MsgResult a : c.answers)
            prompts.answer(a);
        // The birth date is typed first, so the checks compare against this case's date; with an
        // empty one only the length question can come.
        type("geb", QString::fromLatin1(c.geb));
        type("rv_nr", QString::fromLatin1(c.typed));
        leave("rv_nr", Qt::MouseFocusReason);
        EXPECT_EQ(shown("rv_nr"), QString::fromLatin1(c.result)) << c.what;
        EXPECT_EQ(texts(), c.questions) << c.what;
        // Every question of this rule is a warning whose default button is No.
        for (const MsgRequest &m : prompts.messages) {
            EXPECT_EQ(m.icon, MsgIcon::Warning);
            EXPECT_EQ(m.defaultButton, MsgResult::No);
        }
    }
}

// Each case runs twice, answered Yes and answered No. Worked example: born 15.06.2002, entering on
// 01.06.2020 is before the 18th birthday, so 17 is reported; born 01.06.2002, the 18th birthday is
// the day of entry and nothing is asked. Born 29.02.2004, the birthday in 2022 counts as 1 March,
// so 28.02.2022 still gives 17.
TEST_P(FieldRules, AgeAtEntry)
{
    const struct {
        const char *what;
        const char *field;
        const char *geb;
        QDate ein;
        int age; // 0: no question
    } cases[] = {
        {"17 at entry, leaving the birth date", "geb", "15.06.2002", QDate(2020, 6, 1), 17},
        {"17 at entry, leaving the entry date", "ein", "15.06.2002", QDate(2020, 6, 1), 17},
        {"18 on the day of entry", "geb", "01.06.2002", QDate(2020, 6, 1), 0},
        {"29 February counts as 1 March", "geb", "29.02.2004", QDate(2022, 2, 28), 17},
        {"... 18 on 1 March", "geb", "29.02.2004", QDate(2022, 3, 1), 0},
    };
    // Row 176 is set to "0", the value with which EndOfProbation expects no end of probation and
    // no question, so the single message checked below is the age question.
    allg.fktPsySet(176, 1, QStringLiteral("0"));
    for (const auto &c : cases) {
        for (MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
            prompts.messages.clear();
            // An answer is queued only where a question is expected.
            if (c.age)
                prompts.answer(answer);
            type("geb", QString::fromLatin1(c.geb));
            // The entry date is set through the picker as a date, the birth date typed as text.
            picker("ein")->setCurrentDate(c.ein);
            leave(c.field);
            // The wording of the question and the field that is reset both depend on the field
            // that was left.
            const bool onBirth = QLatin1String(c.field) == QLatin1String("geb");
            if (!c.age) {
                EXPECT_TRUE(prompts.messages.empty()) << c.what;
                continue;
            }
            ASSERT_EQ(prompts.messages.size(), 1u) << c.what;
            EXPECT_EQ(prompts.messages[0].text,
                      QStringLiteral("Der Mitarbeiter ist zum Zeitpunkt des Eintritts erst %1 Jahre alt.").arg(c.age)
                          + kCr
                          + (onBirth ? QStringLiteral("Wollen Sie das Geburtsdatum übernehmen?")
                                     : QStringLiteral("Wollen Sie das Eintrittsdatum übernehmen?")));
            // Yes keeps the value; No empties the field that was left: geb shows an empty text,
            // the ein picker holds no date.
            const bool kept = answer == MsgResult::Yes;
            if (onBirth)
                EXPECT_EQ(shown("geb"), kept ? QString::fromLatin1(c.geb) : QString()) << c.what;
            else
                EXPECT_EQ(picker("ein")->isEmpty(), !kept) << c.what;
        }
    }
}

TEST_P(FieldRules, EndOfProbation)
{
    // Entry is always 31.08.2025. Null and "x" in row 176 both give 27.02.2026: 31.08.2025 plus
    // six months is clamped to 28.02.2026, and the end is one day earlier. An existing end equal
    // to the computed one is kept without a question, a different one is only overwritten on Yes.
    const struct {
        QVariant row176;
        QDate before;
        std::optional<MsgResult> answer;
        QDate after; // invalid after a typed text: the text stays
        const char *typed = nullptr; // typed into "Probezeit bis" over `before`
    } cases[] = {
        {QVariant(), QDate(), {}, QDate(2026, 2, 27)},
        {QStringLiteral("x"), QDate(), {}, QDate(2026, 2, 27)},
        {QStringLiteral("0"), QDate(), {}, QDate()},
        {QStringLiteral("3"), QDate(), {}, QDate(2025, 11, 29)}, // 30.11. is the month's last day
        {QVariant(), QDate(2026, 2, 27), {}, QDate(2026, 2, 27)},
        {QVariant(), QDate(2026, 1, 1), MsgResult::No, QDate(2026, 1, 1)},
        {QVariant(), QDate(2026, 1, 1), MsgResult::Yes, QDate(2026, 2, 27)},
        // A text typed there that is no date is the clerk's, not an empty field.
        {QVariant(), QDate(), MsgResult::No, QDate(), "31.02.2026"},
        {QVariant(), QDate(2026, 1, 1), MsgResult::No, QDate(), "abc"},
        {QVariant(), QDate(), MsgResult::Yes, QDate(2026, 2, 27), "31.02.2026"},
    };
    for (const auto &c : cases) {
        // Labels each failure with the typed text, or else with the date the field held before.
        SCOPED_TRACE(c.typed ? c.typed : c.before.toString(Qt::ISODate).toStdString());
        prompts.messages.clear();
        allg.fktPsySet(176, 1, c.row176);
        if (c.answer)
            prompts.answer(*c.answer);
        // The birth date is emptied, so leaving ein has no birth date to compare and the only
        // possible question is the one about the end of probation.
        type("geb", QString());
        picker("ein")->setCurrentDate(QDate(2025, 8, 31));
        picker("probe")->setCurrentDate(c.before);
        // Typed by key clicks over the selected text, so the picker holds a text that is no date
        // rather than an empty field.
        if (c.typed) {
            picker("probe")->selectAll();
            QTest::keyClicks(picker("probe"), QString::fromLatin1(c.typed));
        }
        // Leaving the entry date is what computes the end of probation.
        leave("ein", Qt::MouseFocusReason);
        // A kept text has no valid date, so the text is compared instead of currentDate().
        if (c.typed && !c.after.isValid())
            EXPECT_EQ(picker("probe")->text(), QString::fromLatin1(c.typed));
        else
            EXPECT_EQ(picker("probe")->currentDate(), c.after) << c.row176.toString().toStdString();
        if (c.answer) {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].text,
                      QStringLiteral("Soll das Ende der Probezeit mit 27.02.2026 überschrieben werden?"));
            // Unlike the warnings of the other rules, this question defaults to Yes.
            EXPECT_EQ(prompts.messages[0].defaultButton, MsgResult::Yes);
        } else {
            EXPECT_TRUE(prompts.messages.empty());
        }
    }
}

TEST_P(FieldRules, PermitsShareAndNationality)
{
    // Date fields take "U" as it stands; a lower-case "u" asks "Unbefristet?", Yes upper-cases it,
    // No keeps the text and then refuses it as a date. Short dates are completed, "1.2.2027" to
    // "01.02.2027" and "31.12.27" to "31.12.2027". For BeschAnt the table shows 1, 0,75 and -2
    // taken times 100, while 2 and a non-number stay as typed.
    const struct {
        const char *field;
        const char *typed;
        std::optional<MsgResult> answer;
        const char *result;
    } cases[] = {
        {"auferl", "U", {}, "U"},
        {"arbeitserl", "u", MsgResult::Yes, "U"},
        {"pass", "u", MsgResult::No, "u"},
        {"auferl", "1.2.2027", {}, "01.02.2027"},
        {"BehBefr", "31.12.27", {}, "31.12.2027"},
        {"BehBefr", "bald", MsgResult::No, "bald"},
        {"pass", "", {}, ""},
        {"BeschAnt", "1", {}, "100"},
        {"BeschAnt", "0,75", {}, "75"},
        {"BeschAnt", "-2", {}, "-200"},
        {"BeschAnt", "2", {}, "2"},
        {"BeschAnt", "halb", {}, "halb"},
    };
    for (const auto &c : cases) {
        prompts.messages.clear();
        if (c.answer)
            prompts.answer(*c.answer);
        type(c.field, QString::fromLatin1(c.typed));
        leave(c.field, Qt::MouseFocusReason);
        EXPECT_EQ(shown(c.field), QString::fromLatin1(c.result)) << c.field << " " << c.typed;
        if (c.answer) {
            // No keeps the text for correcting, refused naming the field as a date field does.
            ASSERT_EQ(prompts.messages.size(), *c.answer == MsgResult::No ? 2u : 1u);
            EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Unbefristet?"));
            EXPECT_EQ(prompts.messages[0].defaultButton, MsgResult::No);
            if (*c.answer == MsgResult::No) {
                // The refusal names the field by its caption and quotes the typed text.
                EXPECT_EQ(prompts.messages[1].text,
                          QStringLiteral("Ungültige Eingabe im Feld '%1': „%2“.\rBitte geben Sie ein Datum als TT.MM.JJJJ ein.")
                              .arg(widgets::fieldCaption(form->control(QString::fromLatin1(c.field))),
                                   QString::fromLatin1(c.typed)));
            }
        } else {
            EXPECT_TRUE(prompts.messages.empty()) << c.field << " " << c.typed;
        }
    }
    // One nationality row, so the staat list has an entry once the window is reopened.
    insert("Staaten", {{QStringLiteral("staat_tx"), QStringLiteral("deutsch")},
                       {QStringLiteral("staat"), 0},
                       {QStringLiteral("staat_st"), QStringLiteral("D")},
                       {QStringLiteral("staat_voll"), QStringLiteral("Deutschland")}});
    reopenWindow();
    auto *states = list("staat");
    ASSERT_GT(states->listCount(), 0);
    // Leaving the list with nothing chosen fills nothing.
    leave("staat");
    EXPECT_EQ(shown("staat1"), QString());
    // Choosing the first entry fills staat1 and staat_st from its third and fourth columns.
    states->setListIndex(0);
    leave("staat");
    EXPECT_EQ(shown("staat1"), states->listItemText(0, 3));
    EXPECT_EQ(shown("staat_st"), states->listItemText(0, 4));
}

// Leaving the last field of a page with Tab selects the next page and its first field;
// by mouse nothing jumps.
TEST_P(FieldRules, TabJumpsToTheNextPage)
{
    // Shown, so that focusWidget() can report where the jump put the focus.
    form->show();
    const struct {
        const char *field;
        int set;
        const char *page;
        const char *focus;
    } cases[] = {
        {"tber", 2, "Adresse 1", "adrbei"},          {"email", 2, "Adresse 2", "adrbei2"},
        {"email2", 1, "Eintritt / Austritt", "ein"}, {"Befristet", 1, "Befristungen", "BefristetBis"},
        {"BefGrund", 1, "Historie", "vorher_als"},   {"vorher_als", 1, "Austritt", "KndGrund"},
        {"kst", 3, "Beruf", "beruf1"},               {"BesMerkm", 3, "Urlaub", "urlanspr"},
        {"MAleist23", 3, "SV", "rv_nr"},             {"PGS", 3, "Zahlungen", "ausz"},
        {"AbschlD4", 3, "Bem.", "sachen"},           {"sachen", 3, "Zeitkonto", "AZKtoJN"},
        {"TransponderNr", 3, "Auftragsbez.", "MAleist01"}, {"MAleist03", 3, "VWL", "VWLListe"},
        {"vwl_ab2", 3, "Steuer", "fa"},              {"Gleitzone", 3, "Erlaubnisse", "auferl"},
        {"pass", 3, "Dokumente", "Dokument1"},       {"GKarte", 3, "Status", "BehGrad"},
    };
    for (const auto &c : cases) {
        QTabWidget *tabs = form->tabSet(c.set);
        // Moves the tab set to its last page, or to the first if it is already on the last, so
        // that a jump to the expected page is a visible change.
        tabs->setCurrentIndex(tabs->count() - 1 == tabs->currentIndex() ? 0 : tabs->count() - 1);
        const int before = tabs->currentIndex();
        leave(c.field, Qt::MouseFocusReason);
        EXPECT_EQ(tabs->currentIndex(), before) << c.field;
        // The jump is checked with Backtab as the reason; the expected page is still the one after
        // the field's page.
        leave(c.field, Qt::BacktabFocusReason);
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QString::fromUtf8(c.page)) << c.field;
        EXPECT_EQ(form->focusWidget(), form->control(QString::fromLatin1(c.focus))) << c.field;
    }
    // Entering ausz shows its page.
    form->tabSet(3)->setCurrentIndex(0);
    // ausz is the first field of the Zahlungen page; a FocusIn by mouse alone brings that page up.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(form->control(QStringLiteral("ausz")), &in);
    EXPECT_EQ(form->tabSet(3)->tabText(form->tabSet(3)->currentIndex()), QStringLiteral("Zahlungen"));
    // No leave or entry in this test asks anything.
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_P(FieldRules, ClearedPickerIsSavedEmpty)
{
    tariff();
    employee(4711, {{QStringLiteral("name"), QStringLiteral("Weiß")},
                    {QStringLiteral("GekAm"), QDate(2024, 3, 1)},
                    {QStringLiteral("TarID"), eg4},
                    {QStringLiteral("TarSN"), 1}});
    // Loads person 4711 of branch 1 into the window, so GekAm shows the stored date.
    fktPerPNr(4711, 1);
    ASSERT_EQ(picker("GekAm")->currentDate(), QDate(2024, 3, 1));
    // Clears the text of the picker's inner line edit, as erasing it would; the leave then marks
    // the picker empty.
    picker("GekAm")->findChild<QLineEdit *>()->setText(QString());
    leave("GekAm", Qt::MouseFocusReason);
    EXPECT_TRUE(picker("GekAm")->isEmpty());
    // Cleared so that only the questions of the save would be recorded.
    prompts.messages.clear();
    fktPerSpeichern(4711, 1, 2);
    // The cleared picker is written as Null, not as the old date.
    EXPECT_TRUE(stored(QStringLiteral("SELECT GekAm FROM Zy.tblPers WHERE persnr=4711")).isNull());
}

// Erasing a date by keys marks it cleared only while its text stays empty: a date typed
// after the old one was erased is kept when the field is left, one erased and left is
// saved empty.
TEST_P(FieldRules, ErasedPickerKeepsTheDateTypedAfter)
{
    const struct {
        const char *typed;
        QDate saved; // invalid: empty
    } cases[] = {{"15.04.2024", QDate(2024, 4, 15)}, {"", QDate()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // The person is written anew each round, because the round ends by deleting all rows of
        // tblPers.
        employee(4711, {{QStringLiteral("GekAm"), QDate(2024, 3, 1)}});
        fktPerPNr(4711, 1);
        form->show();
        // The window must be active for the simulated clicks and keys to give real focus.
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        ZyDatePicker *gek = picker("GekAm");
        // Climbs from the picker to the window; a widget whose grandparent is a QTabWidget is one
        // of its pages (its parent is the tab widget's page stack), and selecting it makes the
        // picker visible for the click.
        for (QWidget *w = gek; w && w->parentWidget(); w = w->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget()))
                tabs->setCurrentWidget(w);
        auto *edit = gek->findChild<QLineEdit *>();
        // A real click near the left edge of the text gives the picker keyboard focus.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(12, edit->height() / 2));
        ASSERT_TRUE(gek->hasFocus());
        // Ctrl+A and Backspace erase the old date, then the case's text is typed and Tab leaves
        // the field; with an empty text the erased date stays cleared.
        QTest::keyClick(gek, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(gek, Qt::Key_Backspace);
        QTest::keyClicks(gek, QString::fromLatin1(c.typed));
        QTest::keyClick(gek, Qt::Key_Tab);
        EXPECT_FALSE(gek->hasFocus());
        EXPECT_EQ(gek->currentDate(), c.saved);
        prompts.messages.clear();
        fktPerSpeichern(4711, 1, 2);
        const QVariant stored = this->stored(QStringLiteral("SELECT GekAm FROM Zy.tblPers WHERE persnr=4711"));
        // A kept date is compared as a date, a cleared one must be Null.
        if (c.saved.isValid())
            EXPECT_EQ(db::dateOf(stored), c.saved);
        else
            EXPECT_TRUE(stored.isNull());
        form->hide();
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers"));
    }
}

TEST_P(FieldRules, ListRefillsTakeWholeNumberCodesOnly)
{
    // Bank codes are numbers in person and history rows; the union takes each once.
    const struct {
        // fa_nr and gem_nr hold texts; "1e3", "1,5" and "ohne" are not whole numbers and their
        // offices or towns do not appear in the lists.
        int persnr;
        QVariant blz, historyBlz;
        const char *bank, *historyBank, *fa, *faNr, *gemeinde, *gemNr;
    } persons[] = {
        {9001, 37050198, 37050198, "Sparkasse KölnBonn", "Sparkasse KölnBonn", "Köln-Mitte", "5215", "Köln", "05315000"},
        {9002, QVariant(), 38050000, "", "Sparkasse Bonn", "Bonn", "1e3", "Bonn", "053140001"},
        {9003, QVariant(), QVariant(), "", "", "Aachen", "5201", "Aachen", "5334002"},
        {9004, QVariant(), QVariant(), "", "", "Düren", "1,5", "Düren", "ohne"},
    };
    for (const auto &p : persons) {
        employee(p.persnr, {{QStringLiteral("blz"), p.blz},
                            {QStringLiteral("bank"), QString::fromUtf8(p.bank)},
                            {QStringLiteral("fa"), QString::fromUtf8(p.fa)},
                            {QStringLiteral("fa_nr"), QString::fromLatin1(p.faNr)},
                            {QStringLiteral("gemeinde"), QString::fromUtf8(p.gemeinde)},
                            {QStringLiteral("gem_nr"), QString::fromLatin1(p.gemNr)}});
        history(p.persnr, QDate(2024, 1, 1),
                {{QStringLiteral("blz"), p.historyBlz}, {QStringLiteral("bank"), QString::fromUtf8(p.historyBank)}});
    }
    // The three lists that the refill buttons fill.
    auto *bank = form->control<widgets::ZyComboBox>(QStringLiteral("bank"));
    auto *fa = form->control<widgets::ZyComboBox>(QStringLiteral("fa"));
    auto *gemeinde = form->control<widgets::ZyComboBox>(QStringLiteral("gemeinde"));
    const struct {
        const char *button;
        widgets::ZyComboBox *list;
        QStringList texts;
        QList<int> codes;
        const char *codeField;
    } cases[] = {
        {"ctlBankenListe", bank, {QStringLiteral("38050000\tSparkasse Bonn"), QStringLiteral("37050198\tSparkasse KölnBonn")},
         {38050000, 37050198}, "blz"},
        {"ctlFinAmtList", fa, {QStringLiteral("Aachen"), QStringLiteral("Köln-Mitte")}, {5201, 5215}, "fa_nr"},
        {"ctlGemeindeList", gemeinde, {QStringLiteral("Aachen"), QStringLiteral("Köln")}, {5334002, 5315000}, "gem_nr"},
    };
    for (const auto &c : cases) {
        auto *button = form->findChild<QAbstractButton *>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << c.button;
        // Each refill is expected to run exactly one database statement.
        const quint64 before = db::statementCount();
        button->click();
        EXPECT_EQ(db::statementCount() - before, 1u) << c.button;
        QStringList texts;
        QList<int> codes;
        // Each entry's columns are joined by tabs, so the bank list compares as "code, tab, name";
        // the code itself is the entry's item data.
        for (int i = 0; i < c.list->count(); ++i) {
            QStringList columns;
            for (int col = 1; col <= c.list->columns(); ++col)
                columns << c.list->listItemText(i, col);
            texts << columns.join(QLatin1Char('\t'));
            codes << c.list->itemData(i).toInt();
        }
        EXPECT_EQ(texts, c.texts) << c.button;
        EXPECT_EQ(codes, c.codes) << c.button;
        // Activating the first entry writes its code as a plain number into the code field, so
        // "05315000" shows as 5315000.
        emit c.list->activated(0);
        EXPECT_EQ(shown(c.codeField), QString::number(c.codes.first())) << c.button;
    }

    // Without any code the lists stay empty and the fields keep their texts.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET blz=NULL, fa_nr=NULL, gem_nr=NULL"));
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPhist SET blz=NULL"));
    type("blz", QStringLiteral("123"));
    for (const auto &c : cases) {
        form->findChild<QAbstractButton *>(QString::fromLatin1(c.button))->click();
        EXPECT_EQ(c.list->count(), 0) << c.button;
    }
    EXPECT_EQ(shown("blz"), QStringLiteral("123"));
    EXPECT_TRUE(prompts.messages.empty());
}

// The help button dropped on a control opens the manual at the control's topic.
TEST_P(FieldRules, HelpDrops)
{
    // The manual is written below the folder stored in row 12, at the path the window opens it
    // from in this test.
    const QString folder = database->folder() + QStringLiteral("/Zy");
    allg.fktPsySet(12, 1, folder);
    const QString manual = folder + QStringLiteral("/DOKUMENTATION/TESKZYLEXIKON.PDF");
    demo::writeManual(manual);
    const QStringList topics = demo::manualTopics();
    // Sized and shown so every target has a position for mapping the drop point.
    form->resize(1600, 1000);
    form->show();
    QCoreApplication::processEvents();

    QMimeData help, other;
    // Both drops carry the help drag format; only the one naming ctlComHelp is expected to open a
    // topic.
    help.setData(personal::helpDragFormat(), QByteArrayLiteral("ctlComHelp"));
    other.setData(personal::helpDragFormat(), QByteArrayLiteral("ctlComButton_0"));
    const struct {
        const char *target;
        const QMimeData *data;
        // ein and aus share a topic, ctlComButton_3 and name have none, and a drop from another
        // source opens nothing anywhere.
        const char *topic; // nullptr: nothing opens
    } cases[] = {
        {"ein", &help, "PERS_ein"},
        {"aus", &help, "PERS_ein"},
        {"ctlComButton_0", &help, "PERS_ctlPHist"},
        {"ctlComButton_14", &help, "PERS_Abschläge"},
        {"ctlComButton_3", &help, nullptr},
        {"name", &help, nullptr},
        {"ein", &other, nullptr},
    };
    for (const auto &c : cases) {
        // Closed before each case, so a viewer left open by the one before cannot pass for this
        // case's.
        delete zypdf::viewerWindow();
        QWidget *target = form->findChild<QWidget *>(QString::fromUtf8(c.target));
        ASSERT_NE(target, nullptr) << c.target;
        // Each target is mapped with tab set 1 on its first page.
        form->tabSet(1)->setCurrentIndex(0);
        const QPoint at = target->mapTo(form, target->rect().center());
        // Where the window's drop handler hands the drop (a synthetic drop event is not
        // delivered without a drag in progress).
        EXPECT_EQ(personal::helpDropped(form, at, c.data), c.topic != nullptr) << c.target;
        if (!c.topic) {
            EXPECT_EQ(zypdf::viewerWindow(), nullptr) << c.target;
            continue;
        }
        ASSERT_NE(zypdf::viewerWindow(), nullptr) << c.target;
        // Topics are counted from zero, shown pages from one.
        EXPECT_EQ(zypdf::shownPage(), topics.indexOf(QString::fromUtf8(c.topic)) + 1) << c.target;
    }

    // "Hilfe zu Tesk.Zy" opens the general topic, "Online-Support anfordern" asks.
    delete zypdf::viewerWindow();
    // Records any program the support item would start instead of starting it.
    test::RecordingLauncher launcher;
    QList<QAction *> items = form->pop(4)->actions();
    ASSERT_EQ(items.size(), 2);
    ASSERT_TRUE(items[0]->isEnabled());
    ASSERT_TRUE(items[1]->isEnabled());
    items[0]->trigger();
    ASSERT_NE(zypdf::viewerWindow(), nullptr);
    EXPECT_EQ(zypdf::shownPage(), topics.indexOf(QStringLiteral("PERS")) + 1);
    // Declining the support question must start nothing.
    prompts.answer(MsgResult::No);
    items[1]->trigger();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("Sie fordern Produktunterstützung")));
    EXPECT_TRUE(launcher.started.empty());
}

// The town follows the post code into an empty town field only; a birth date with a
// number fills an empty eTIN; Tab on the last header field saves and goes to the number.
TEST_P(FieldRules, PostCodeBirthDateAndLastHeaderField)
{
    insert("tblGemeinden", {{QStringLiteral("GePLZ"), QStringLiteral("50667")},
                            {QStringLiteral("GeBez"), QStringLiteral("Köln")},
                            {QStringLiteral("GeKennz"), QStringLiteral("05315000")}});
    const struct {
        const char *plz, *ort, *before, *after;
    } towns[] = {{"plz", "ort", "", "Köln"}, {"plz", "ort", "Bonn", "Bonn"}, {"plz2", "ort2", "", "Köln"}};
    for (const auto &t : towns) {
        type(t.plz, QStringLiteral("50667"));
        type(t.ort, QString::fromUtf8(t.before));
        leave(t.plz, Qt::MouseFocusReason);
        EXPECT_EQ(shown(t.ort), QString::fromUtf8(t.after)) << t.plz << " " << t.before;
    }

    type("persnr", QStringLiteral("4711"));
    type("name", QStringLiteral("Weiß"));
    type("vorname", QStringLiteral("Anna"));
    type("geb", QStringLiteral("15.06.1980"));
    type("eTIN", QString());
    leave("geb", Qt::MouseFocusReason);
    // The eTIN shown must be the one fktPerETIN builds from name, first name and birth date.
    const QString etin = fktPerETIN(QStringLiteral("Weiß"), QStringLiteral("Anna"), QStringLiteral("15.06.1980"));
    EXPECT_FALSE(etin.isEmpty());
    EXPECT_EQ(shown("eTIN"), etin);
    EXPECT_TRUE(prompts.messages.empty());

    tariff();
    employee(4712, {{QStringLiteral("name"), QStringLiteral("Schmitz")},
                    {QStringLiteral("gebort"), QStringLiteral("Köln")},
                    {QStringLiteral("TarID"), eg4},
                    {QStringLiteral("TarSN"), 1}});
    // What was typed into the window that showed nobody is asked for before the load.
    prompts.answer(MsgResult::No);
    // Answered No, so what was typed for nobody is dropped before person 4712 is loaded.
    fktPerPNr(4712, 1);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
    prompts.messages.clear();
    form->show();
    type("gebort", QStringLiteral("Bonn"));
    // Leaving the last header field by mouse neither asks nor saves.
    leave("wostd", Qt::MouseFocusReason);
    EXPECT_TRUE(prompts.messages.empty());
    prompts.answer(MsgResult::Yes);
    // By Tab it asks to save; Yes writes gebort and moves the focus to persnr_E.
    leave("wostd", Qt::TabFocusReason);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
    EXPECT_EQ(stored(QStringLiteral("SELECT gebort FROM Zy.tblPers WHERE persnr=4712")).toString(), QStringLiteral("Bonn"));
    EXPECT_EQ(form->focusWidget(), form->control(QStringLiteral("persnr_E")));
}

// A committed change of the exit date corrects the year's vacation account once.
TEST_P(FieldRules, ExitDateRunsTheCorrectionOncePerChange)
{
    tariff();
    allg.fktPsySet(193, 1, QStringLiteral("Z"));
    employee(4712, {{QStringLiteral("name"), QStringLiteral("Schmitz")},
                    {QStringLiteral("ein"), QDate(2020, 1, 1)},
                    {QStringLiteral("urlanspr"), 24.0},
                    {QStringLiteral("TarID"), eg4},
                    {QStringLiteral("TarSN"), 1}});
    // Vacation account rows for January to March 2024 with UMonat 0, the months the correction
    // writes.
    for (int m : {1, 2, 3})
        insert("AZKto", {{QStringLiteral("persnr"), 4712}, {QStringLiteral("Fil"), 1}, {QStringLiteral("jahr"), 2024},
                         {QStringLiteral("monat"), m}, {QStringLiteral("UMonat"), 0.0}});
    fktPerPNr(4712, 1);
    prompts.messages.clear();
    // The FocusIn gives the field the value that an editingFinished is compared against.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(picker("aus"), &in);
    emit picker("aus")->editingFinished(); // unchanged: nothing
    EXPECT_TRUE(prompts.messages.empty());

    picker("aus")->setCurrentDate(QDate(2024, 2, 10));
    prompts.answer(MsgResult::Yes);
    // Two editingFinished for one change must still ask only once.
    emit picker("aus")->editingFinished();
    emit picker("aus")->editingFinished();
    QCoreApplication::processEvents(); // the question follows the event that committed the date
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.endsWith(QStringLiteral("Soll das Urlaubskonto korrigiert werden?")));
    // March starts after the exit typed (none is stored): written with 0.
    EXPECT_EQ(stored(QStringLiteral("SELECT kto_url FROM Zy.AZKto WHERE persnr=4712 AND jahr=2024 AND monat=3")).toDouble(),
              0.0);
    EXPECT_EQ(stored(QStringLiteral("SELECT kto_url FROM Zy.AZKto WHERE persnr=4712 AND jahr=2024 AND monat=2")).toDouble(),
              4.0);
}

// "Jahres-Urlaubskonto neu berechnen" asks the year first; a cancelled prompt does nothing.
TEST_P(FieldRules, VacationButtonAsksTheYear)
{
    auto *button = form->findChild<QAbstractButton *>(QStringLiteral("ctlUrlNeuBer"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    // A cancelled year prompt returns no value, and the button must then do nothing more.
    prompts.answerInput(std::nullopt);
    button->click();
    ASSERT_EQ(prompts.inputs.size(), 1u);
    EXPECT_EQ(prompts.inputs[0].title, QStringLiteral("Folgendes Jahr korrigieren:"));
    // Cancelling asks no further question.
    EXPECT_TRUE(prompts.messages.empty());
}

// Runs the suite once per database engine, each named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, FieldRules, testing::ValuesIn(test::engines()), test::engineName);
