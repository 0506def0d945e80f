#include "hoursfixture.h"

#include "database/statementlog.h"

#include "testsupport/prompts.h"
#include "hours/frmSchichtplanung.h"
#include "platform/pendingedits.h"
#include "testsupport/refusedupdates.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace zy;

class ShiftPlan : public HoursTest {
protected:
    void SetUp() override
    {
        HoursTest::SetUp();
        const struct {
            const char *code;
            quint32 colour;
            int order;
        } codes[] = {{"N", 0xFF0000, 3}, {"F", 0x0000FF, 1}, {"S", 0x00FF00, 2}};
        for (const auto &c : codes)
            exec(QStringLiteral("INSERT INTO Zy.tblSCodes (SCodeKurz, SCodeColor, SCodeReihe) VALUES (?, ?, ?)"),
                 {QString::fromLatin1(c.code), qint64(c.colour), c.order});
        // The plans shown are this employee's.
        employee(1001, 1, QStringLiteral("Müller"));
    }
    frmSchichtplanung &show(int year, int month, int pnr = 1001)
    {
        std_.fktExtSchPlanungZeigen(kSN, year, month, pnr, 1);
        frmSchichtplanung *f = hours::DefaultInstance<frmSchichtplanung>::loaded();
        EXPECT_NE(f, nullptr);
        return *f;
    }
    // Runs the action with the answers given in turn (Ja, then no support mail for a
    // failure): the first question must be the save question; returns it.
    static MsgRequest saveQuestionWhile(const std::vector<MsgResult> &answers, const std::function<void()> &action)
    {
        test::ScriptedPrompts prompts;
        for (const MsgResult a : answers)
            prompts.answer(a);
        action();
        EXPECT_TRUE(prompts.allAnswersUsed());
        if (prompts.messages.empty()) {
            ADD_FAILURE() << "nothing asked";
            return {};
        }
        EXPECT_EQ(prompts.messages.front().text, QStringLiteral("Änderungen speichern?"));
        EXPECT_EQ(prompts.messages.front().buttons, MsgButtons::YesNoCancel);
        return prompts.messages.front();
    }
    // The window shown and active, so that focus and keys reach its cells as the user's do.
    frmSchichtplanung &shownActive(int year, int month)
    {
        frmSchichtplanung &f = show(year, month);
        f.show();
        QApplication::setActiveWindow(&f);
        return f;
    }
    static void focus(QComboBox *cell, QEvent::Type type)
    {
        QFocusEvent e(type);
        QCoreApplication::sendEvent(cell->lineEdit(), &e);
    }
    static void type(QComboBox *cell, const QString &text)
    {
        focus(cell, QEvent::FocusIn);
        cell->setEditText(text);
        focus(cell, QEvent::FocusOut);
    }
    // Every update of the plan fails while on, as a locked table would make it.
    void failUpdates(bool on) { on ? test::refuseUpdates(conn, "tblSchichtplanung") : test::allowUpdates(conn, "tblSchichtplanung"); }
    QStringList planRow(int year, int month, int kw)
    {
        db::Result q = db::exec(conn,
                                QStringLiteral("SELECT T1d_Plan, T2d_Plan, T3d_Plan, T4d_Plan, T5d_Plan, T6d_Plan, "
                                               "T7d_Plan, SN FROM Zy.tblSchichtplanung WHERE persnr=1001 AND Fil=1 AND "
                                               "Jahr=? AND Monat=? AND KW=?"),
                                {year, month, kw});
        QStringList out;
        if (!q.next())
            return {QStringLiteral("no row")};
        for (int i = 0; i < 8; ++i)
            out << (db::value(q, i).isNull() ? QStringLiteral("NULL") : db::value(q, i).toString());
        return out;
    }
};

// The grid of a month: which cells hold its days, the week of each pass and the rows the
// first showing creates, for months that begin on every kind of day and lie at the
// turn of a year.
TEST_P(ShiftPlan, MonthLayoutsEnableTheirDaysAndCreateOneRowPerWeek)
{
    const struct {
        const char *name;
        int year, month;
        int firstCell, lastCell;
        QStringList weeks; // labels of rows 1 to 6
    } cases[] = {
        {"begins Monday", 2023, 5, 1, 31, {"18", "19", "20", "21", "22", ""}},
        {"begins Wednesday", 2022, 6, 3, 32, {"22", "23", "24", "25", "26", ""}},
        {"begins Sunday", 2026, 2, 7, 34, {"5", "6", "7", "8", "9", ""}},
        {"31 days from a Saturday", 2025, 3, 6, 36, {"9", "10", "11", "12", "13", "14"}},
        {"30 days from a Sunday", 2024, 9, 7, 36, {"35", "36", "37", "38", "39", "40"}},
        {"28-day February from a Monday", 2021, 2, 1, 28, {"5", "6", "7", "8", "9", ""}},
        {"December 2024", 2024, 12, 7, 37, {"48", "49", "50", "51", "52", "1"}},
        {"January 2021", 2021, 1, 5, 35, {"53", "1", "2", "3", "4", ""}},
    };
    for (const auto &c : cases) {
        frmSchichtplanung &f = show(c.year, c.month);
        QStringList weeks;
        for (int r = 1; r <= 6; ++r)
            weeks << f.LabelKW[r]->text();
        EXPECT_EQ(weeks, c.weeks) << c.name;
        for (int i = 1; i <= 42; ++i) {
            const bool inMonth = i >= c.firstCell && i <= c.lastCell;
            EXPECT_EQ(f.ComboTag[i]->isEnabled(), inMonth) << c.name << " cell " << i;
            EXPECT_EQ(f.LabelTag[i]->text(), inMonth ? QString::number(i - c.firstCell + 1) : QString())
                << c.name << " cell " << i;
            EXPECT_EQ(frmSchichtplanung::cellColour(f.ComboTag[i]), inMonth ? 0xFFFFFFu : 0xC0C0C0u)
                << c.name << " cell " << i;
        }
        EXPECT_EQ(f.LabelJahr->text(), QString::number(c.year)) << c.name;
        EXPECT_EQ(f.LabelMonat->text(), QString::number(c.month)) << c.name;
        // One row per pass, all seven days empty, with the installation number.
        db::Result q = db::exec(conn,
                                QStringLiteral("SELECT KW, SN, T1d_Plan, T7d_Plan FROM Zy.tblSchichtplanung WHERE "
                                               "persnr=1001 AND Fil=1 AND Jahr=? AND Monat=? ORDER BY KW"),
                                {c.year, c.month});
        QStringList created;
        while (q.next()) {
            created << db::value(q, 0).toString();
            EXPECT_EQ(db::value(q, 1).toInt(), kSN) << c.name;
            EXPECT_TRUE(db::value(q, 2).isNull() && db::value(q, 3).isNull()) << c.name;
        }
        QStringList expected = c.weeks;
        expected.removeAll(QString());
        std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        EXPECT_EQ(created, expected) << c.name;
    }
    // The Monday of the first row shows its day but takes no input.
    EXPECT_TRUE(show(2023, 5).ComboTag[1]->lineEdit()->isReadOnly());
}

// Two clerks show the same month at once: the other workstation adds a week between this
// one's look for it and its own insert. The plan shows without an error, with one row a week,
// and shows that week as stored there.
TEST_P(ShiftPlan, AWeekAddedElsewhereWhileThePlanIsShownIsTakenAsItIs)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    bool added = false;
    db::setStatementLog([&](const db::LoggedStatement &s) {
        if (added || !s.sql.startsWith(QLatin1String("INSERT INTO Zy.tblSchichtplanung")))
            return;
        added = true;
        db::exec(other, QStringLiteral("INSERT INTO Zy.tblSchichtplanung (SN, persnr, Fil, Jahr, Monat, KW, T2d_Plan) "
                                       "VALUES (7, 1001, 1, 2023, 5, 18, 'F')"));
    });
    test::ScriptedPrompts prompts;
    frmSchichtplanung &f = show(2023, 5);
    db::setStatementLog({});
    ASSERT_TRUE(added);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(u'|').toStdString();
    EXPECT_EQ(f.LabelKW[1]->text(), QStringLiteral("18"));
    EXPECT_EQ(f.ComboTag[2]->currentText(), QStringLiteral("F"));
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblSchichtplanung WHERE persnr=1001 AND Fil=1 AND "
                                              "Jahr=2023 AND Monat=5 AND KW=18"))
                  .toInt(),
              1);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT T2d_Plan FROM Zy.tblSchichtplanung WHERE persnr=1001 AND Fil=1 AND "
                                              "Jahr=2023 AND Monat=5 AND KW=18"))
                  .toString(),
              QStringLiteral("F"));
}

// Codes of one place in the order come by their code on either engine, however they were
// stored and changed.
TEST_P(ShiftPlan, CodesOfOnePlaceComeByTheirCode)
{
    exec(QStringLiteral("INSERT INTO Zy.tblSCodes (SCodeKurz, SCodeColor, SCodeReihe) VALUES ('X', 0, 2), ('A', 0, 2)"));
    for (const char *changed : {"", "UPDATE Zy.tblSCodes SET SCodeColor = 1 WHERE SCodeKurz = 'S'"}) {
        SCOPED_TRACE(changed);
        if (*changed)
            exec(QString::fromLatin1(changed));
        frmSchichtplanung &f = show(2022, 6);
        QStringList offered;
        for (int i = 0; i < f.ComboTag[3]->count(); ++i)
            offered << f.ComboTag[3]->itemText(i);
        EXPECT_EQ(offered, (QStringList{"F", "A", "S", "X", "N"}));
    }
}

TEST_P(ShiftPlan, CellsColourByTheirExactCodeAndCopyTheirLeftNeighbour)
{
    frmSchichtplanung &f = show(2022, 6);
    // A second showing offers each code once, in catalogue order.
    show(2022, 6);
    ASSERT_EQ(f.ComboTag[3]->count(), 3);
    EXPECT_EQ(f.ComboTag[3]->itemText(0), QStringLiteral("F"));
    EXPECT_EQ(f.ComboTag[3]->itemText(2), QStringLiteral("N"));
    const struct {
        int cell;
        const char *text;
        quint32 colour;
    } cases[] = {{3, "F", 0x0000FF}, {4, "f", 0xFFFFFF}, {5, "N", 0xFF0000}, {5, "Urlaub", 0xFFFFFF}};
    for (const auto &c : cases) {
        type(f.ComboTag[c.cell], QString::fromLatin1(c.text));
        EXPECT_EQ(frmSchichtplanung::cellColour(f.ComboTag[c.cell]), c.colour) << c.text;
    }
    // An empty cell takes text and colour of its left neighbour; a Monday does not.
    type(f.ComboTag[4], QStringLiteral("S"));
    f.ComboTag[6]->setEditText(QString());
    type(f.ComboTag[5], QStringLiteral("F"));
    focus(f.ComboTag[6], QEvent::FocusIn);
    EXPECT_EQ(f.ComboTag[6]->currentText(), QStringLiteral("F"));
    EXPECT_EQ(frmSchichtplanung::cellColour(f.ComboTag[6]), 0x0000FFu);
    type(f.ComboTag[14], QStringLiteral("N"));
    focus(f.ComboTag[15], QEvent::FocusIn);
    EXPECT_EQ(f.ComboTag[15]->currentText(), QString());
}

// The cell's colour follows the code however it came in: typed or chosen from the list,
// with the focus moving as it does for the user (through the combo, not its line edit).
TEST_P(ShiftPlan, ATypedOrChosenCodeColoursTheCellWhenTheFocusLeavesIt)
{
    frmSchichtplanung &f = shownActive(2022, 6);
    ASSERT_TRUE(f.isActiveWindow());
    const struct {
        const char *how;
        int cell;
        std::function<void(QComboBox *)> enter;
        quint32 colour;
    } cases[] = {
        {"typed", 10, [](QComboBox *c) { QTest::keyClicks(c->lineEdit(), QStringLiteral("F")); }, 0x0000FF},
        {"typed, wrong case", 11, [](QComboBox *c) { QTest::keyClicks(c->lineEdit(), QStringLiteral("n")); }, 0xFFFFFF},
        {"chosen", 12, [](QComboBox *c) { c->setCurrentIndex(c->findText(QStringLiteral("N"))); }, 0xFF0000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        QComboBox *cell = f.ComboTag[c.cell];
        cell->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(cell->hasFocus());
        cell->lineEdit()->clear();
        c.enter(cell);
        f.ComboTag[c.cell + 7]->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(frmSchichtplanung::cellColour(cell), c.colour);
    }
}

TEST_P(ShiftPlan, TheFillButtonAsksWithTheWeekdayNamesOfItsRange)
{
    const struct {
        int year, month, row;
        const char *question; // nullptr: nothing asked
        int from, to;         // cells filled
    } cases[] = {
        {2022, 6, 1, "Donnerstag bis Sonntag auffüllen?", 4, 7},
        {2022, 6, 2, "Dienstag bis Sonntag auffüllen?", 9, 14},
        {2022, 6, 5, "Dienstag bis Donnerstag auffüllen?", 30, 32},
        {2022, 6, 6, nullptr, 0, 0},  // no enabled cell
        {2026, 2, 1, nullptr, 0, 0},  // one enabled cell: the Sunday
        {2024, 12, 6, "Dienstag bis Dienstag auffüllen?", 37, 37},
    };
    for (const auto &c : cases) {
        frmSchichtplanung &f = show(c.year, c.month);
        const int source = c.from - 1;
        if (c.question)
            type(f.ComboTag[source], QStringLiteral("S"));
        test::ScriptedPrompts prompts;
        if (c.question)
            prompts.answer(MsgResult::Yes);
        f.ctlAuffüllen[c.row]->click();
        if (!c.question) {
            EXPECT_TRUE(prompts.messages.empty()) << c.year << "/" << c.month << " row " << c.row;
            continue;
        }
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages.front().text, QString::fromUtf8(c.question));
        EXPECT_EQ(prompts.messages.front().icon, MsgIcon::Question);
        EXPECT_EQ(prompts.messages.front().buttons, MsgButtons::YesNo);
        for (int i = c.from; i <= c.to; ++i) {
            EXPECT_EQ(f.ComboTag[i]->currentText(), QStringLiteral("S")) << c.question << " cell " << i;
            EXPECT_EQ(frmSchichtplanung::cellColour(f.ComboTag[i]), 0x00FF00u) << c.question << " cell " << i;
        }
        f.markShown(); // the filled cells are not saved: the next showing need not ask
    }
    // No leaves the row as it is.
    frmSchichtplanung &f = show(2022, 6);
    f.ComboTag[10]->setEditText(QString());
    type(f.ComboTag[8], QStringLiteral("F"));
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::No);
    f.ctlAuffüllen[2]->click();
    EXPECT_EQ(f.ComboTag[10]->currentText(), QString());
}

TEST_P(ShiftPlan, SavingWritesTheEnabledCellsOfEachWeekAndNothingWhenItFails)
{
    // The plan of May keeps its own days of the week that June shares.
    frmSchichtplanung &f = show(2022, 5);
    type(f.ComboTag[36], QStringLiteral("N")); // Monday 30.05., week 22
    f.ctlComButton3->click();
    ASSERT_EQ(planRow(2022, 5, 22), (QStringList{"N", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "7"}));

    exec(QStringLiteral("UPDATE Zy.tblSchichtplanung SET T6d_Plan='F' WHERE Monat=5 AND KW=22"));
    show(2022, 6);
    exec(QStringLiteral("UPDATE Zy.tblSchichtplanung SET T1d_Plan='alt', T5d_Plan='S' WHERE Monat=6 AND KW=22"));
    show(2022, 6);
    EXPECT_EQ(f.ComboTag[5]->currentText(), QStringLiteral("S"));
    EXPECT_EQ(frmSchichtplanung::cellColour(f.ComboTag[5]), 0x00FF00u);
    type(f.ComboTag[3], QStringLiteral("F"));
    type(f.ComboTag[4], QStringLiteral("S'x"));
    f.ComboTag[5]->setEditText(QString()); // emptied: NULL
    type(f.ComboTag[32], QStringLiteral("N")); // Thursday 30.06., week 26
    f.ctlComButton3->click();
    // Disabled cells are not written: the row's Monday and Tuesday stay, May's row too.
    EXPECT_EQ(planRow(2022, 6, 22), (QStringList{"alt", "NULL", "F", "S'x", "NULL", "NULL", "NULL", "7"}));
    EXPECT_EQ(planRow(2022, 6, 26), (QStringList{"NULL", "NULL", "NULL", "N", "NULL", "NULL", "NULL", "7"}));
    EXPECT_EQ(planRow(2022, 5, 22), (QStringList{"N", "NULL", "NULL", "NULL", "NULL", "F", "NULL", "7"}));
    // Reopened, the plan is there.
    show(2022, 6);
    EXPECT_EQ(f.ComboTag[4]->currentText(), QStringLiteral("S'x"));
    EXPECT_EQ(f.ComboTag[32]->currentText(), QStringLiteral("N"));

    // A week that cannot be written stops the save: no week of the month changes.
    if (database->engine() == db::Engine::SQLite) {
        exec(QStringLiteral("CREATE TRIGGER Zy.failkw BEFORE UPDATE ON tblSchichtplanung WHEN NEW.KW = 24 "
                            "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    } else {
        exec(QStringLiteral("CREATE FUNCTION zy.failkw() RETURNS trigger AS $$ BEGIN IF NEW.kw = 24 THEN "
                            "RAISE EXCEPTION 'gesperrt'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        exec(QStringLiteral("CREATE TRIGGER failkw BEFORE UPDATE ON zy.tblschichtplanung FOR EACH ROW "
                            "EXECUTE FUNCTION zy.failkw()"));
    }
    type(f.ComboTag[3], QStringLiteral("N"));
    type(f.ComboTag[17], QStringLiteral("S")); // Wednesday 15.06., week 24
    type(f.ComboTag[32], QStringLiteral("F"));
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::No);
    f.ctlComButton3->click();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages.front().text.startsWith(QStringLiteral("FEHLER in fktSchPlanungSpeichern:\rZeile: 0\r")));
    EXPECT_EQ(planRow(2022, 6, 22), (QStringList{"alt", "NULL", "F", "S'x", "NULL", "NULL", "NULL", "7"}));
    EXPECT_EQ(planRow(2022, 6, 26), (QStringList{"NULL", "NULL", "NULL", "N", "NULL", "NULL", "NULL", "7"}));
}

// Two workstations on one month's plan: a save writes only the cells typed, while they hold
// what the plan showed. Another day of the week changed elsewhere stays beside the typed
// one; the same day changed elsewhere refuses the whole save (another week typed too): the
// clerk is told, the plan is shown as stored with the typed codes pending over it, and the
// next save writes them. After each save the plan shows the month as stored.
TEST_P(ShiftPlan, APlanChangedElsewhereIsNotOverwritten)
{
    const QString changedElsewhere =
        test::rowChangedElsewhere();
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        const char *name;
        const char *elsewhere; // SET of week 22 at the other workstation
        bool refused;
        QStringList week22; // T1d..T7d, SN at the end
    } cases[] = {
        {"another day", "T5d_Plan = 'S'", false, {"NULL", "NULL", "F", "NULL", "S", "NULL", "NULL", "7"}},
        {"the same day", "T3d_Plan = 'N', T5d_Plan = 'S'", true, {"NULL", "NULL", "F", "NULL", "S", "NULL", "NULL", "7"}},
    };
    test::ScriptedPrompts prompts;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("UPDATE Zy.tblSchichtplanung SET T1d_Plan = NULL, T2d_Plan = NULL, T3d_Plan = NULL, T4d_Plan = NULL, "
                            "T5d_Plan = NULL, T6d_Plan = NULL, T7d_Plan = NULL"));
        frmSchichtplanung &f = show(2022, 6);
        type(f.ComboTag[3], QStringLiteral("F"));  // Wednesday 01.06., week 22
        type(f.ComboTag[32], QStringLiteral("N")); // Thursday 30.06., week 26
        db::exec(other, QStringLiteral("UPDATE Zy.tblSchichtplanung SET %1 WHERE Jahr = 2022 AND Monat = 6 AND KW = 22")
                            .arg(QLatin1String(c.elsewhere)));
        const QStringList elsewhere = planRow(2022, 6, 22);
        prompts.messages.clear();
        if (c.refused) {
            f.ctlComButton3->click();
            EXPECT_EQ(prompts.texts(), QStringList{changedElsewhere});
            EXPECT_EQ(planRow(2022, 6, 22), elsewhere);
            EXPECT_EQ(planRow(2022, 6, 26), (QStringList{"NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "7"}));
            EXPECT_TRUE(f.hasPendingEdits());
            EXPECT_EQ(f.ComboTag[3]->currentText(), QStringLiteral("F"));
            EXPECT_EQ(frmSchichtplanung::cellColour(f.ComboTag[3]), 0x0000FFu);
            EXPECT_EQ(f.ComboTag[32]->currentText(), QStringLiteral("N"));
            EXPECT_EQ(f.ComboTag[5]->currentText(), QStringLiteral("S")) << "the other workstation's code shown";
            prompts.messages.clear();
        }
        f.ctlComButton3->click();
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_FALSE(f.hasPendingEdits());
        EXPECT_EQ(planRow(2022, 6, 22), c.week22);
        EXPECT_EQ(planRow(2022, 6, 26), (QStringList{"NULL", "NULL", "NULL", "N", "NULL", "NULL", "NULL", "7"}));
        // The plan shows what is stored after its own save, the other workstation's day too,
        // so that a code typed over that day is written without a word.
        EXPECT_EQ(f.ComboTag[5]->currentText(), QStringLiteral("S"));
        EXPECT_EQ(frmSchichtplanung::cellColour(f.ComboTag[5]), 0x00FF00u);
        type(f.ComboTag[5], QStringLiteral("N"));
        f.ctlComButton3->click();
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_FALSE(f.hasPendingEdits());
        EXPECT_EQ(planRow(2022, 6, 22), (QStringList{"NULL", "NULL", "F", "NULL", "N", "NULL", "NULL", "7"}));
    }
}

// A week row deleted at another workstation while cells are typed, the typed week's or
// another one's: every save says so and writes nothing, no week row is made again, the
// cells stay typed and pending; closing asks and Nein lets them go.
TEST_P(ShiftPlan, APlanWhoseWeekWasDeletedElsewhereIsNotMadeAgain)
{
    using Plan = hours::DefaultInstance<frmSchichtplanung>;
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        const char *name;
        int deletedWeek;
        const char *elsewhere; // SET of week 22 at the other workstation first, if any
    } cases[] = {
        {"the typed week", 22, nullptr},
        {"another week, the typed one changed", 24, "T3d_Plan = 'S'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        frmSchichtplanung &f = show(2022, 6);
        type(f.ComboTag[3], QStringLiteral("F"));  // Wednesday 01.06., week 22
        type(f.ComboTag[32], QStringLiteral("N")); // Thursday 30.06., week 26
        if (c.elsewhere)
            db::exec(other, QStringLiteral("UPDATE Zy.tblSchichtplanung SET %1 WHERE Jahr = 2022 AND Monat = 6 AND KW = 22")
                                .arg(QLatin1String(c.elsewhere)));
        db::exec(other, QStringLiteral("DELETE FROM Zy.tblSchichtplanung WHERE Jahr = 2022 AND Monat = 6 AND KW = ?"),
                 {c.deletedWeek});
        const QStringList week22 = planRow(2022, 6, 22), week26 = planRow(2022, 6, 26);
        for (int click = 1; click <= 2; ++click) {
            SCOPED_TRACE(click);
            test::ScriptedPrompts prompts;
            f.ctlComButton3->click();
            EXPECT_EQ(prompts.texts(), QStringList{test::rowDeletedElsewhere()});
            EXPECT_EQ(planRow(2022, 6, c.deletedWeek), QStringList{QStringLiteral("no row")});
            EXPECT_EQ(planRow(2022, 6, 22), week22);
            EXPECT_EQ(planRow(2022, 6, 26), week26);
            EXPECT_EQ(f.ComboTag[3]->currentText(), QStringLiteral("F"));
            EXPECT_EQ(f.ComboTag[32]->currentText(), QStringLiteral("N"));
            EXPECT_TRUE(f.hasPendingEdits());
        }
        {
            test::ScriptedPrompts prompts;
            prompts.answer(MsgResult::Yes);
            f.close();
            EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Änderungen speichern?"), test::rowDeletedElsewhere()}));
            EXPECT_TRUE(Plan::loaded() && Plan::loaded()->isVisible());
        }
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::No);
        f.close();
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Änderungen speichern?")});
        EXPECT_EQ(planRow(2022, 6, c.deletedWeek), QStringList{QStringLiteral("no row")});
    }
}

// The employee of a plan deleted at another workstation meanwhile (with the plan's week rows
// left, as a database tool leaves them): "Speichern" writes no week of no person, names the
// employee and keeps the typed cells pending.
TEST_P(ShiftPlan, APlanOfAnEmployeeDeletedElsewhereIsNotWritten)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    frmSchichtplanung &f = show(2022, 6);
    type(f.ComboTag[3], QStringLiteral("F")); // Wednesday 01.06., week 22
    db::exec(other, QStringLiteral("DELETE FROM Zy.tblPers WHERE persnr = 1001"));
    const QStringList week22 = planRow(2022, 6, 22);
    test::ScriptedPrompts prompts;
    f.ctlComButton3->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Der Mitarbeiter 1001.1 wurde inzwischen an einem anderen "
                                                          "Arbeitsplatz gelöscht. Ihre Eingaben wurden nicht gespeichert.")});
    EXPECT_EQ(planRow(2022, 6, 22), week22);
    EXPECT_EQ(f.ComboTag[3]->currentText(), QStringLiteral("F"));
    EXPECT_TRUE(f.hasPendingEdits());
    f.markShown();
}

// The close button and the program end ask for a typed cell; each answer does what it says.
TEST_P(ShiftPlan, ClosingWithAnUnsavedCellAsks)
{
    using Plan = hours::DefaultInstance<frmSchichtplanung>;
    const struct {
        const char *label;
        bool programEnd;
        std::vector<MsgResult> answers;
        bool closes;
        const char *stored;
    } cases[] = {
        {"Ja", false, {MsgResult::Yes}, true, "F"},
        {"Nein", false, {MsgResult::No}, true, "NULL"},
        {"Abbrechen", false, {MsgResult::Cancel}, false, "NULL"},
        {"Ja at the program end", true, {MsgResult::Yes}, true, "F"},
        {"Abbrechen at the program end", true, {MsgResult::Cancel}, false, "NULL"},
        {"a failing save", false, {MsgResult::Yes, MsgResult::No}, false, "NULL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const bool failing = c.answers.size() > 1;
        exec(QStringLiteral("UPDATE Zy.tblSchichtplanung SET T3d_Plan=NULL"));
        frmSchichtplanung &f = show(2022, 6);
        {
            test::ScriptedPrompts untouched; // a plan as shown closes without a question
            EXPECT_TRUE(settleAllPendingEdits());
            EXPECT_TRUE(untouched.messages.empty());
        }
        type(f.ComboTag[3], QStringLiteral("F")); // Wednesday 01.06., week 22
        if (failing)
            failUpdates(true);
        bool closed = false;
        saveQuestionWhile(c.answers, [&] { closed = c.programEnd ? settleAllPendingEdits() : f.close(); });
        EXPECT_EQ(closed, c.closes);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!c.programEnd) {
            EXPECT_EQ(Plan::loaded() == nullptr, c.closes);
        }
        if (!c.closes) {
            EXPECT_EQ(Plan::loaded()->ComboTag[3]->currentText(), QStringLiteral("F"));
        }
        EXPECT_EQ(planRow(2022, 6, 22).value(2), QString::fromLatin1(c.stored));
        if (failing)
            failUpdates(false);
        if (Plan::loaded())
            Plan::loaded()->markShown(); // the next case starts from a stored plan
    }
}

// An empty cell that gets the focus copies its left neighbour with the copy selected:
// a code typed next replaces it, however the cell was reached.
TEST_P(ShiftPlan, ACodeTypedIntoACopiedCellReplacesTheCopy)
{
    frmSchichtplanung &f = shownActive(2022, 6);
    ASSERT_TRUE(f.isActiveWindow());
    const struct {
        const char *how;
        int cell; // entered from its left neighbour, which holds "S"
        std::function<void(frmSchichtplanung &, int)> enter;
    } cases[] = {
        {"Tab", 4, [](frmSchichtplanung &w, int i) { QTest::keyClick(w.ComboTag[i - 1]->lineEdit(), Qt::Key_Tab); }},
        {"click", 9, [](frmSchichtplanung &w, int i) { QTest::mouseClick(w.ComboTag[i]->lineEdit(), Qt::LeftButton); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        QComboBox *left = f.ComboTag[c.cell - 1];
        left->setFocus(Qt::OtherFocusReason);
        left->lineEdit()->selectAll();
        QTest::keyClicks(left->lineEdit(), QStringLiteral("S"));
        c.enter(f, c.cell);
        QCoreApplication::processEvents();
        ASSERT_TRUE(f.ComboTag[c.cell]->hasFocus());
        EXPECT_EQ(f.ComboTag[c.cell]->currentText(), QStringLiteral("S")); // the copy
        QTest::keyClicks(f.ComboTag[c.cell]->lineEdit(), QStringLiteral("N"));
        EXPECT_EQ(f.ComboTag[c.cell]->currentText(), QStringLiteral("N"));
    }
    f.ComboTag[20]->setFocus(Qt::TabFocusReason);
    f.ctlComButton3->click();
    EXPECT_EQ(planRow(2022, 6, 22).mid(0, 4), (QStringList{"NULL", "NULL", "S", "N"}));
    EXPECT_EQ(planRow(2022, 6, 23).mid(0, 2), (QStringList{"S", "N"}));
}

// A new showing refills every cell: unsaved cells are asked for first, and each answer
// does what it says; the window shows the month asked for only when nothing typed is lost.
TEST_P(ShiftPlan, ShowingAnotherMonthOrPersonAsksForUnsavedCells)
{
    using Plan = hours::DefaultInstance<frmSchichtplanung>;
    employee(1002, 1, QStringLiteral("Zweiter"));
    const struct {
        const char *label;
        int month, pnr;
        std::vector<MsgResult> answers;
        bool refilled;
        const char *stored;
    } cases[] = {
        {"another month, Ja", 7, 1001, {MsgResult::Yes}, true, "F"},
        {"another person, Nein", 6, 1002, {MsgResult::No}, true, "NULL"},
        {"another month, Abbrechen", 7, 1001, {MsgResult::Cancel}, false, "NULL"},
        {"the same month again, Abbrechen", 6, 1001, {MsgResult::Cancel}, false, "NULL"},
        {"a failing save", 7, 1001, {MsgResult::Yes, MsgResult::No}, false, "NULL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const bool failing = c.answers.size() > 1;
        exec(QStringLiteral("UPDATE Zy.tblSchichtplanung SET T3d_Plan=NULL"));
        frmSchichtplanung &f = show(2022, 6);
        type(f.ComboTag[3], QStringLiteral("F")); // Wednesday 01.06., week 22
        if (failing)
            failUpdates(true);
        const MsgRequest asked = saveQuestionWhile(c.answers, [&] { std_.fktExtSchPlanungZeigen(kSN, 2022, c.month, c.pnr, 1); });
        EXPECT_EQ(asked.title, QStringLiteral("Schichtplanung"));
        ASSERT_EQ(Plan::loaded(), &f);
        EXPECT_EQ(f.persnr->text(), QString::number(c.refilled ? c.pnr : 1001));
        EXPECT_EQ(f.LabelMonat->text(), QString::number(c.refilled ? c.month : 6));
        if (!c.refilled) {
            EXPECT_EQ(f.ComboTag[3]->currentText(), QStringLiteral("F"));
        }
        EXPECT_EQ(planRow(2022, 6, 22).value(2), QString::fromLatin1(c.stored));
        if (failing)
            failUpdates(false);
        f.markShown(); // the next case starts from a stored plan
    }
    // A plan as shown is refilled without a question.
    test::ScriptedPrompts none;
    show(2022, 8);
    EXPECT_TRUE(none.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ShiftPlan, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
