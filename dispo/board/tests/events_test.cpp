#include "dispo/board/aktion.h"
#include "dispofixture.h"

#include "platform/widgets/zydatepicker.h"
#include "testsupport/fakehost.h"
#include "testsupport/prompts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace zy;
using widgets::GanttItem;

// Employee 42 with a "D" entry and an assignment whose (ID, FilA) equal the entry's
// (DNr, SN), and an internal transfer; the board loaded with them.
class BoardEvents : public DispoTest {
protected:
    void SetUp() override
    {
        DispoTest::SetUp();
        employee(42, 1, QStringLiteral("Muster"), QStringLiteral("Max"), QDate(2020, 1, 1));
        allg.setUser_lngGrpID(5);
        allg.setUser_lngGrpSN(1);
        allg.setUser_lngLevel(10);
        dnr = entry(42, 1, QDate(2024, 5, 13), QDate(2024, 5, 17), QStringLiteral("D"), 1, QStringLiteral("Plan"));
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblDebit (nr, gruppe, bez, abteilung) VALUES (700, 0, 'Metallbau', 'Montage')"));
        db::exec(conn,
                 QStringLiteral("INSERT INTO Zy.Auftrage (ID, FilA, persnr, Fil, \"start\", ende, nr, gruppe, SchichtBeginn) "
                                "VALUES (?, ?, 42, 1, ?, ?, 700, 0, '06:00')"),
                 {dnr, kSN, QDate(2024, 5, 6), QDate(2024, 5, 10)});
        db::exec(conn, QStringLiteral("INSERT INTO Zy.Kostenstellen (KSt, Beschreibung) VALUES (5, 'Lager')"));
        db::exec(conn,
                 QStringLiteral("INSERT INTO Zy.tblIntUeberl (ID, FilA, persnr, Fil, \"start\", ende, KSt, SchichtBeginn) "
                                "VALUES (31, 1, 42, 1, ?, ?, 5, NULL)"),
                 {QDate(2024, 5, 20), QDate(2024, 5, 24)});
        form = frmZyDispo::instance();
        dispo::fktDisLaden();
    }
    // The first bar of that kind: its row and place.
    GanttItem find(int kind)
    {
        for (int r = 0; r < 10000; ++r) {
            if (!board().isRow(r))
                continue;
            const auto &bars = board().bars(r);
            for (int b = 0; b < bars.size(); ++b)
                if (bars[b].kind == kind)
                    return GanttItem{r, b, kind};
        }
        return {};
    }
    GanttItem rowOf(int kind)
    {
        for (int r = 0; r < 10000; ++r)
            if (board().isRow(r) && board().row(r).kind == kind)
                return GanttItem{r, -1, kind};
        return {};
    }
    QString stored() { return stored(dnr); }
    // An entry's days, status and remark as stored.
    QString stored(int key)
    {
        db::Result r = db::exec(conn, QStringLiteral("SELECT \"start\", ende, status, Bemerkung FROM Zy.tblDispo WHERE DNr = ?"),
                                {key});
        if (!r.next())
            return QStringLiteral("(none)");
        return QStringLiteral("%1 %2 %3 %4").arg(db::value(r, 0).toDate().toString(Qt::ISODate),
                                                 db::value(r, 1).toDate().toString(Qt::ISODate),
                                                 db::value(r, 2).toString(), db::value(r, 3).toString());
    }
    void moveBy(const GanttItem &item, int days)
    {
        auto &bar = board().bar(item.row, item.bar);
        bar.start = bar.start.addDays(days);
        bar.stop = bar.stop.addDays(days);
        form->barChanged(item);
    }
    // The board on screen from 1 May, as the clerk sees it.
    void showBoard()
    {
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        board().setFirstDate(QDate(2024, 5, 1));
    }
    // A bar dragged with the mouse by whole days.
    void drag(const GanttItem &item, int days)
    {
        QWidget *chart = board().chartView();
        const QRect r = board().itemRect(item);
        ASSERT_FALSE(r.isEmpty());
        const QPoint from = r.center() - chart->pos();
        const QPoint to = from + QPoint(days * board().dayWidth(), 0);
        QTest::mousePress(chart, Qt::LeftButton, {}, from);
        QTest::mouseMove(chart, to);
        QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
    }
    // A bar's first day and the day after its last.
    QString days(const GanttItem &item)
    {
        const auto &bar = board().bars(item.row).at(item.bar);
        return bar.start.toString(Qt::ISODate) + QLatin1Char('/') + bar.stop.toString(Qt::ISODate);
    }
    QLineEdit *hidden(const char *name) { return form->control<QLineEdit>(QString::fromLatin1(name)); }

    int dnr = 0;
    frmZyDispo *form = nullptr;
    static constexpr int kEntryBar = dispo::Kind::Entry + dispo::Kind::DetailBar;
    static constexpr int kAssignmentBar = dispo::Kind::Assignment + dispo::Kind::DetailBar;
    static constexpr int kAssignmentSummary = dispo::Kind::Assignment + dispo::Kind::Summary;
    const QString kStored = QStringLiteral("2024-05-13 2024-05-17 D Plan");
};

TEST_P(BoardEvents, StatusButtonsChooseOneStatusAtATime)
{
    EXPECT_TRUE(form->chosenStatus().isEmpty());
    const struct {
        int button;
        const char *status;
    } cases[] = {{2, "U"}, {0, "?"}, {3, "K"}, {1, "D"}};
    for (const auto &c : cases) {
        ASSERT_TRUE(form->ctlDispoNeu(c.button)->isEnabled());
        form->ctlDispoNeu(c.button)->click();
        EXPECT_EQ(form->chosenStatus(), QString::fromLatin1(c.status));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(form->ctlDispoNeu(i)->isChecked(), i == c.button) << c.status << i;
    }
}

// Only employee rows choose the person of a new entry; a new entry needs one.
TEST_P(BoardEvents, RowSelectionTakesEmployeeRowsOnly)
{
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblAufG (ID, FilA, \"start\", ende, nr, gruppe) VALUES (90, 1, ?, ?, 700, 0)"),
             {QDate(2024, 5, 6), QDate(2024, 5, 8)});
    form->ctlBest()->setChecked(true);
    form->ctlComButton(0)->click();
    form->ctlDispoNeu(2)->click();
    quietPrompts.messages.clear();
    form->createEntry();
    EXPECT_EQ(quietPrompts.texts(), QStringList{QStringLiteral("Bitte wählen Sie einen Mitarbeiter aus!")});
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblDispo")).toInt(), 1);

    const GanttItem customer = rowOf(dispo::Kind::Customer);
    ASSERT_FALSE(customer.isNone());
    form->rowSelected(customer);
    EXPECT_TRUE(hidden("persnr")->text().isEmpty());
    form->rowSelected(rowOf(dispo::Kind::Employee));
    EXPECT_EQ(hidden("persnr")->text(), QStringLiteral("42"));
    EXPECT_EQ(hidden("Fil")->text(), QStringLiteral("1"));
    hidden("persnr")->setText(QStringLiteral("42"));
    for (int kind : {int(dispo::Kind::Entry + dispo::Kind::DetailRow), int(dispo::Kind::Customer)}) {
        hidden("Fil")->setText(QStringLiteral("1"));
        form->rowSelected(rowOf(kind));
        EXPECT_EQ(hidden("persnr")->text(), QStringLiteral("42")) << kind;
        EXPECT_EQ(hidden("Fil")->text(), QStringLiteral("1")) << kind;
    }
    form->DispoVon()->setCurrentDate(QDate(2024, 6, 3));
    form->DispoBis()->setCurrentDate(QDate(2024, 6, 9));
    form->ctlComButton(1)->click();
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblDispo WHERE status = 'U' AND ende = ?"),
                         {QDate(2024, 6, 9)})
                  .toInt(),
              1);
}

// "+" and "Speichern" say what the clerk has not chosen: the board read again has no
// employee chosen, also when its grid gets the focus; a bar chosen that is no entry's is
// no entry; an entry needs a status chosen to be saved. Nothing is written.
TEST_P(BoardEvents, NewAndSaveSayWhatIsNotChosen)
{
    const QString noEmployee = QStringLiteral("Bitte wählen Sie einen Mitarbeiter aus!");
    const QString noEntry = QStringLiteral("Bitte wählen Sie einen Vorgang aus!");
    const QString noStatus = QStringLiteral("Bitte wählen Sie einen Status aus!");
    const auto entries = [&] { return db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblDispo")).toInt(); };
    form->rowSelected(rowOf(dispo::Kind::Employee));
    ASSERT_EQ(hidden("persnr")->text(), QStringLiteral("42"));
    form->DispoVon()->setCurrentDate(QDate(2024, 6, 3));
    form->DispoBis()->setCurrentDate(QDate(2024, 6, 9));
    form->ctlComButton(0)->click();
    EXPECT_TRUE(hidden("persnr")->text().isEmpty());
    EXPECT_TRUE(hidden("Fil")->text().isEmpty());
    test::focusReturns(board().gridView());
    EXPECT_EQ(board().currentRow(), -1);
    EXPECT_TRUE(hidden("persnr")->text().isEmpty());
    quietPrompts.messages.clear();
    form->ctlComButton(1)->click();
    EXPECT_EQ(quietPrompts.texts(), QStringList{noEmployee});
    EXPECT_EQ(entries(), 1);

    const GanttItem bar = find(kEntryBar);
    const GanttItem assignment = find(kAssignmentBar);
    const struct {
        const char *name;
        GanttItem chosen;
        int status; // the status button pressed, -1: none
        QString told;
    } cases[] = {
        {"an entry, no status", bar, -1, noStatus},
        {"an assignment", assignment, 3, noEntry},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        board().setCurrentItem(c.chosen.row, c.chosen.bar);
        if (c.status >= 0) {
            form->ctlDispoNeu(c.status)->click();
        }
        quietPrompts.messages.clear();
        form->ctlComButton(3)->click();
        EXPECT_EQ(quietPrompts.texts(), QStringList{c.told});
        EXPECT_EQ(stored(), kStored);
        EXPECT_EQ(entries(), 1);
    }
}

// An entry's detail bar and row change the entry; its summary bar, and the bars and
// rows of an assignment with the entry's numbers as its keys, change nothing stored.
TEST_P(BoardEvents, MovesAndCellEditsChangeEntriesOnly)
{
    moveBy(find(kAssignmentBar), 3);
    moveBy(find(kAssignmentSummary), 3);
    moveBy(find(dispo::Kind::Entry + dispo::Kind::Summary), 3);
    EXPECT_EQ(stored(), kStored);
    const GanttItem assignmentRow = rowOf(dispo::Kind::Assignment + dispo::Kind::DetailRow);
    board().setCell(assignmentRow.row, 2, QStringLiteral("20.05.2024"));
    form->cellEdited(assignmentRow, 2, QStringLiteral("20.05.2024"));
    form->cellEdited(assignmentRow, 0, QStringLiteral("anders"));
    EXPECT_EQ(stored(), kStored);

    showBoard();
    drag(find(kEntryBar), 3);
    EXPECT_EQ(stored(), QStringLiteral("2024-05-16 2024-05-20 D Plan"));

    const GanttItem entryRow = rowOf(dispo::Kind::Entry + dispo::Kind::DetailRow);
    const struct {
        int column;
        const char *typed;
        const char *cell; // shown afterwards
        const char *stored;
        const char *barDays;
    } cases[] = {
        {2, "24.05.2024", "24.05.2024", "2024-05-16 2024-05-24 D Plan", "2024-05-16-2024-05-25"},
        {2, "kein Datum", "24.05.2024", "2024-05-16 2024-05-24 D Plan", "2024-05-16-2024-05-25"},
        {1, "", "16.05.2024", "2024-05-16 2024-05-24 D Plan", "2024-05-16-2024-05-25"},
        {1, "14.05.2024", "14.05.2024", "2024-05-14 2024-05-24 D Plan", "2024-05-14-2024-05-25"},
        {0, "Neuer Text", "Neuer Text", "2024-05-14 2024-05-24 D Neuer Text", "2024-05-14-2024-05-25"},
    };
    for (const auto &c : cases) {
        board().setCell(entryRow.row, c.column, QString::fromLatin1(c.typed));
        form->cellEdited(entryRow, c.column, QString::fromLatin1(c.typed));
        EXPECT_EQ(board().cell(entryRow.row, c.column), QString::fromLatin1(c.cell)) << c.typed;
        EXPECT_EQ(stored(), QString::fromLatin1(c.stored)) << c.typed;
        const auto &bar = board().bars(entryRow.row).at(0);
        EXPECT_EQ(bar.start.toString(Qt::ISODate) + QLatin1Char('-') + bar.stop.toString(Qt::ISODate),
                  QString::fromLatin1(c.barDays))
            << c.typed;
    }
    EXPECT_EQ(board().bars(entryRow.row).at(0).texts.at(0).text, QStringLiteral("Neuer Text"));
}

// A day typed into an entry's cell is read as in every date field: a text that is no
// date, or none, is refused with a message naming the column; a first day after the
// last (or a last before the first) makes the other end.
TEST_P(BoardEvents, CellsReadDaysAsEveryDateFieldAndRefuseAnEndBeforeTheStart)
{
    const char *const outOfOrder = "Das Datum im Feld 'Stop' liegt vor dem Datum im Feld 'Start'.";
    const struct {
        int column;
        const char *typed;
        const char *stored;   // the entry afterwards (13.05.2024 to 17.05.2024 before)
        const char *cells;    // "Start" and "Stop" shown afterwards
        const char *message;  // the start of the refusal; nullptr: none
    } cases[] = {
        {1, "1.5.24", "2024-05-01 2024-05-17", "01.05.2024 17.05.2024", nullptr},
        {2, "311226", "2024-05-13 2026-12-31", "13.05.2024 31.12.2026", nullptr},
        {2, "15.1.27", "2024-05-13 2027-01-15", "13.05.2024 15.01.2027", nullptr},
        {2, "01.01.30", "2024-05-13 2024-05-17", "13.05.2024 17.05.2024", outOfOrder},
        {1, "20.05.2024", "2024-05-13 2024-05-17", "13.05.2024 17.05.2024", outOfOrder},
        {2, "10.05.2024", "2024-05-13 2024-05-17", "13.05.2024 17.05.2024", outOfOrder},
        {1, "17.05.2024", "2024-05-17 2024-05-17", "17.05.2024 17.05.2024", nullptr},
        {2, "1.1.0026", "2024-05-13 2024-05-17", "13.05.2024 17.05.2024",
         "Ungültige Eingabe im Feld 'Stop': „1.1.0026“."},
        {1, "31.02.2024", "2024-05-13 2024-05-17", "13.05.2024 17.05.2024",
         "Ungültige Eingabe im Feld 'Start': „31.02.2024“."},
        {1, "", "2024-05-13 2024-05-17", "13.05.2024 17.05.2024", "Bitte geben Sie im Feld 'Start' ein Datum ein."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblDispo SET \"start\" = ?, ende = ? WHERE DNr = ?"),
                 {QDate(2024, 5, 13), QDate(2024, 5, 17), dnr});
        dispo::fktDisLaden();
        const GanttItem row = rowOf(dispo::Kind::Entry + dispo::Kind::DetailRow);
        ASSERT_FALSE(row.isNone());
        test::ScriptedPrompts prompts;
        board().setCell(row.row, c.column, QString::fromUtf8(c.typed));
        form->cellEdited(row, c.column, QString::fromUtf8(c.typed));
        EXPECT_EQ(stored(), QString::fromLatin1(c.stored) + QStringLiteral(" D Plan"));
        EXPECT_EQ(board().cell(row.row, 1) + QLatin1Char(' ') + board().cell(row.row, 2), QString::fromLatin1(c.cells));
        const auto &bar = board().bars(row.row).at(0);
        EXPECT_EQ(dispo::shortDate(bar.start) + QLatin1Char(' ') + dispo::shortDate(bar.stop.addDays(-1)),
                  QString::fromLatin1(c.cells));
        if (c.message) {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_TRUE(prompts.messages[0].text.startsWith(QString::fromUtf8(c.message))) << prompts.messages[0].text.toStdString();
        } else {
            EXPECT_TRUE(prompts.messages.empty());
        }
    }
}

// "Vorgang speichern" refuses an emptied day, and a last day before the first, with a
// message and stores nothing; days in order are stored and drawn.
TEST_P(BoardEvents, SavingRefusesAnEmptiedDayAndDaysOutOfOrder)
{
    form->ctlDispoNeu(3)->click();
    const GanttItem bar = find(kEntryBar);
    board().setCurrentItem(bar.row, bar.bar);
    form->Bemerkung()->setText(QStringLiteral("Plan"));
    for (widgets::ZyDatePicker *emptied : {form->DispoVon(), form->DispoBis()}) {
        SCOPED_TRACE(emptied->objectName().toStdString());
        form->DispoVon()->setCurrentDate(QDate(2024, 5, 20));
        form->DispoBis()->setCurrentDate(QDate(2024, 5, 24));
        emptied->setEmpty();
        test::ScriptedPrompts prompts;
        form->ctlComButton(3)->click();
        EXPECT_EQ(stored(), kStored);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Bitte geben Sie im Feld '%1' ein Datum ein.")
                                                .arg(emptied == form->DispoVon() ? QStringLiteral("Vorgangsdatum von")
                                                                                 : QStringLiteral("Vorgangsdatum bis")));
        EXPECT_EQ(board().bars(bar.row).at(bar.bar).start, QDate(2024, 5, 13));
    }
    form->DispoVon()->setCurrentDate(QDate(2024, 5, 24));
    form->DispoBis()->setCurrentDate(QDate(2024, 5, 20));
    {
        test::ScriptedPrompts prompts;
        form->ctlComButton(3)->click();
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Das Datum im Feld 'Vorgangsdatum bis' liegt vor dem Datum "
                                                              "im Feld 'Vorgangsdatum von'.")});
    }
    EXPECT_EQ(stored(), kStored);
    EXPECT_EQ(board().bars(bar.row).at(bar.bar).start, QDate(2024, 5, 13));
    EXPECT_EQ(form->DispoVon()->text() + QLatin1Char(' ') + form->DispoBis()->text(), QStringLiteral("24.05.2024 20.05.2024"))
        << "the typed days stay for correcting";
    form->DispoVon()->setCurrentDate(QDate(2024, 5, 20));
    form->DispoBis()->setCurrentDate(QDate(2024, 5, 24));
    form->ctlComButton(3)->click();
    EXPECT_EQ(stored(), QStringLiteral("2024-05-20 2024-05-24 K Plan"));
    EXPECT_EQ(board().bars(bar.row).at(bar.bar).start, QDate(2024, 5, 20));
    EXPECT_EQ(board().bars(bar.row).at(bar.bar).stop, QDate(2024, 5, 25));
    EXPECT_EQ(board().cell(bar.row, 1) + QLatin1Char(' ') + board().cell(bar.row, 2),
              QStringLiteral("20.05.2024 24.05.2024"));
    EXPECT_EQ(form->DispoVon()->text() + QLatin1Char(' ') + form->DispoBis()->text(), QStringLiteral("20.05.2024 24.05.2024"));
}

// A new entry with an emptied "von" starts today; an emptied "bis" is refused with a
// message (without an employee nothing is created, and the clerk is told so).
TEST_P(BoardEvents, NewEntryWithAnEmptiedDay)
{
    const auto count = [this] { return db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblDispo")).toInt(); };
    form->ctlDispoNeu(2)->click();
    form->DispoVon()->setCurrentDate(QDate(2024, 6, 3));
    form->DispoBis()->setEmpty();
    {
        test::ScriptedPrompts prompts;
        form->ctlComButton(1)->click();
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Bitte wählen Sie einen Mitarbeiter aus!")});
        EXPECT_EQ(count(), 1);
    }
    form->rowSelected(rowOf(dispo::Kind::Employee));
    {
        test::ScriptedPrompts prompts;
        form->ctlComButton(1)->click();
        EXPECT_EQ(count(), 1);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Bitte geben Sie im Feld 'Vorgangsdatum bis' ein Datum ein."));
    }
    form->DispoVon()->setEmpty();
    form->DispoBis()->setCurrentDate(QDate(2024, 6, 9));
    test::ScriptedPrompts prompts;
    form->ctlComButton(1)->click();
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblDispo WHERE status = 'U' AND \"start\" = ? AND ende = ?"),
                         {today(), QDate(2024, 6, 9)})
                  .toInt(),
              1);
}

// Saving and dropping act on the current bar when it is an entry's; an empty remark keeps
// the stored one, and the bar and its row show it.
TEST_P(BoardEvents, SavingOntoTheCurrentBar)
{
    form->DispoVon()->setCurrentDate(QDate(2024, 5, 20));
    form->DispoBis()->setCurrentDate(QDate(2024, 5, 24));
    form->Bemerkung()->setText(QString());
    form->saveOnCurrentBar(); // no current bar, no status
    form->ctlDispoNeu(3)->click();
    const GanttItem assignment = find(kAssignmentBar);
    board().setCurrentItem(assignment.row, assignment.bar);
    form->ctlComButton(3)->click();
    emit board().dropped(QPoint(10, 10));
    EXPECT_EQ(stored(), kStored);
    EXPECT_EQ(board().bars(assignment.row).at(assignment.bar).colour, dispo::Colour::Red);

    const GanttItem bar = find(kEntryBar);
    board().setCurrentItem(bar.row, bar.bar);
    form->ctlComButton(3)->click();
    EXPECT_EQ(stored(), QStringLiteral("2024-05-20 2024-05-24 K Plan"));
    const auto &drawn = board().bars(bar.row).at(bar.bar);
    EXPECT_EQ(drawn.colour, dispo::Colour::Blue);
    ASSERT_EQ(drawn.texts.size(), 1);
    EXPECT_EQ(drawn.texts[0].text, QStringLiteral("Plan"));
    EXPECT_EQ(drawn.texts[0].placement, 10);
    EXPECT_EQ(drawn.stop, QDate(2024, 5, 25));
    EXPECT_EQ(board().cell(bar.row, 0), QStringLiteral("Plan"));

    form->ctlDispoNeu(2)->click();
    form->Bemerkung()->setText(QStringLiteral("Urlaub"));
    emit board().dropped(QPoint(10, 10));
    EXPECT_EQ(stored(), QStringLiteral("2024-05-20 2024-05-24 U Urlaub"));
    // The grid row shows the stored remark beside the bar, as a new load does.
    EXPECT_EQ(board().bars(bar.row).at(bar.bar).texts.value(0).text, QStringLiteral("Urlaub"));
    EXPECT_EQ(board().cell(bar.row, 0), QStringLiteral("Urlaub"));
    dispo::fktDisLaden();
    const GanttItem reloaded = find(kEntryBar);
    EXPECT_EQ(board().cell(reloaded.row, 0), QStringLiteral("Urlaub"));
}

// The action window carries an entry's numbers only; for any other item its labels
// do nothing.
TEST_P(BoardEvents, ActionWindowActsOnEntriesOnly)
{
    test::ScriptedPrompts prompts;
    const GanttItem assignment = find(kAssignmentBar);
    form->itemRightClicked(assignment, QRect(5, 5, 20, 10));
    frmDispoAktion *action = form->loadedActionWindow();
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isVisible());
    EXPECT_EQ(action->size(), QSize(238, 44));
    EXPECT_TRUE(action->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(action->ctlID()->text(), QStringLiteral("0"));
    action->transferClicked();
    action->deleteClicked();
    EXPECT_TRUE(action->isVisible());
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(stored(), kStored);

    form->itemRightClicked(find(kEntryBar), QRect(5, 5, 20, 10));
    EXPECT_EQ(action->ctlID()->text(), QString::number(dnr));
    EXPECT_EQ(action->ctlSN()->text(), QString::number(kSN));
    EXPECT_EQ(action->deleteLabel()->text(), QString::fromUtf8("Vorgang löschen"));
    EXPECT_TRUE(action->transferLabel()->font().bold());
    prompts.answer(MsgResult::No);
    action->deleteClicked();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Dispo-Vorgang löschen?")});
    EXPECT_FALSE(action->isVisible());
    form->itemRightClicked(find(kEntryBar), QRect(5, 5, 20, 10));
    EXPECT_TRUE(action->isVisible());
    form->itemRightClicked(GanttItem{}, QRect());
    EXPECT_FALSE(action->isVisible());
}

// The hint shows a bar's second text; a bar with one text leaves it as it is.
TEST_P(BoardEvents, HintWindowFollowsBarsWithTwoTexts)
{
    form->pointerOverBar(find(kAssignmentBar));
    frmDispoHint *hint = form->loadedHintWindow();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->size(), QSize(348, 32));
    EXPECT_EQ(hint->ctlHint()->text(), QStringLiteral("Metallbau (Montage) ab:06:00"));
    form->pointerOverBar(find(kEntryBar));
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->ctlHint()->text(), QStringLiteral("Metallbau (Montage) ab:06:00"));
    form->pointerOverBar(find(dispo::Kind::Transfer + dispo::Kind::DetailBar));
    EXPECT_EQ(hint->ctlHint()->text(), QStringLiteral("Lager"));
    form->pointerOverBar(GanttItem{});
    EXPECT_FALSE(hint->isVisible());
}

// A double click fills the edit fields; entries and yellow bars choose their status,
// red and magenta bars go to the host, the item after the kind switch, one at a time.
TEST_P(BoardEvents, DoubleClickByColour)
{
    test::FakeHost host(QList<host::HostModule>{});
    form->barDoubleClicked(find(dispo::Kind::Transfer + dispo::Kind::DetailBar));
    EXPECT_EQ(form->chosenStatus(), QStringLiteral("D"));
    EXPECT_TRUE(form->ctlDispoNeu(1)->isChecked());
    EXPECT_EQ(form->DispoVon()->currentDate(), QDate(2024, 5, 20));
    EXPECT_EQ(form->DispoBis()->currentDate(), QDate(2024, 5, 24));
    EXPECT_EQ(form->Bemerkung()->text(), QStringLiteral("Lager"));
    host.serve();
    EXPECT_TRUE(host.requests.empty());

    // A second double click while the host has not taken the first sends nothing.
    const GanttItem red = find(kAssignmentBar);
    QTimer::singleShot(0, form, [&] { form->barDoubleClicked(red); });
    form->barDoubleClicked(red);
    host.serve();
    QStringList sent;
    for (const auto &r : host.requests)
        sent << r.kind + QLatin1Char(' ') + r.argument;
    EXPECT_EQ(sent, (QStringList{QStringLiteral("F fktAufBestSwitch(0)"),
                                 QStringLiteral("F fktAufNr(%1, %2)").arg(dnr).arg(kSN)}));
    EXPECT_EQ(form->DispoVon()->currentDate(), QDate(2024, 5, 6));
    EXPECT_EQ(stored(), kStored);
}

// Escape on the board hides the window; unloading the board unloads its small windows.
TEST_P(BoardEvents, HideRequestAndUnload)
{
    form->show();
    emit board().hideRequested(GanttItem{});
    EXPECT_FALSE(form->isVisible());
    form->itemRightClicked(find(kEntryBar), QRect(1, 1, 5, 5));
    form->pointerOverBar(find(kAssignmentBar));
    QPointer<QWidget> action = form->loadedActionWindow(), hint = form->loadedHintWindow();
    ASSERT_TRUE(action && hint);
    frmZyDispo::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(action.isNull());
    EXPECT_TRUE(hint.isNull());
}

// Bars dragged with the mouse: an entry's detail bar keeps its move (stored, cells, summary
// bar and edit fields follow, "Vorgang speichern" and a reload keep it); any other bar, and
// an entry whose change is refused, does not move at all.
TEST_P(BoardEvents, MouseMovesAreKeptOrRefusedAtOnce)
{
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblDebit (nr, gruppe, bez, abteilung) VALUES (800, 0, 'Autoteile Weber', 'Lager')"));
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblAufG (ID, FilA, persnr, Fil, \"start\", ende, nr, gruppe) "
                                  "VALUES (61, 1, 42, 1, ?, ?, 800, 0)"),
             {QDate(2024, 5, 27), QDate(2024, 5, 29)});
    const int others = entry(42, 1, QDate(2024, 6, 3), QDate(2024, 6, 4), QStringLiteral("D"), 2, QStringLiteral("fremd"));
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblGrpRechte (GrpID, GrpSN, MenID, Mandant, Recht) VALUES (5, 1, 111, 0, 0)"));
    session().connectionsOpened();
    dispo::fktDisLaden();
    showBoard();
    const auto orderStart = [&] {
        return db::dateOf(db::scalar(conn, QStringLiteral("SELECT \"start\" FROM Zy.tblAufG WHERE ID = 61")));
    };

    // Bars of other kinds do not follow the mouse, and nothing is stored.
    const int order = dispo::Kind::Order;
    for (const int kind : {order + dispo::Kind::DetailBar, order + dispo::Kind::Summary, kAssignmentBar,
                           dispo::Kind::Entry + dispo::Kind::Summary}) {
        const GanttItem bar = find(kind);
        const QString before = days(bar);
        drag(bar, 2);
        EXPECT_EQ(days(bar), before) << kind;
    }
    EXPECT_EQ(orderStart(), QDate(2024, 5, 27));
    EXPECT_EQ(stored(), kStored);

    // The entry's detail bar three days on: stored, shown in its cells and summary bar.
    const GanttItem bar = find(kEntryBar);
    const GanttItem row = rowOf(dispo::Kind::Entry + dispo::Kind::DetailRow);
    ASSERT_EQ(bar.row, row.row);
    drag(bar, 3);
    EXPECT_EQ(stored(), QStringLiteral("2024-05-16 2024-05-20 D Plan"));
    EXPECT_EQ(days(bar), QStringLiteral("2024-05-16/2024-05-21"));
    EXPECT_EQ(board().cell(row.row, 1), QStringLiteral("16.05.2024"));
    EXPECT_EQ(board().cell(row.row, 2), QStringLiteral("20.05.2024"));
    EXPECT_EQ(form->DispoVon()->currentDate(), QDate(2024, 5, 16));
    EXPECT_EQ(form->DispoBis()->currentDate(), QDate(2024, 5, 20));
    EXPECT_EQ(days(find(dispo::Kind::Entry + dispo::Kind::Summary)), QStringLiteral("2024-05-16/2024-05-21"));

    // "Vorgang speichern" as vacation keeps the moved days; so does the next load.
    form->ctlDispoNeu(2)->click();
    form->Bemerkung()->setText(QStringLiteral("Urlaub"));
    form->ctlComButton(3)->click();
    EXPECT_EQ(stored(), QStringLiteral("2024-05-16 2024-05-20 U Urlaub"));
    form->ctlComButton(0)->click();
    board().setFirstDate(QDate(2024, 5, 1));
    const GanttItem reloaded = find(kEntryBar);
    EXPECT_EQ(days(reloaded), QStringLiteral("2024-05-16/2024-05-21"));
    EXPECT_EQ(board().cell(reloaded.row, 2), QStringLiteral("20.05.2024"));
    EXPECT_EQ(days(find(order + dispo::Kind::DetailBar)), QStringLiteral("2024-05-27/2024-05-30"));

    // Another dispatcher's entry without right 111: the denial, and the bar stays.
    test::ScriptedPrompts prompts;
    GanttItem foreign;
    for (const int r : board().findRows(others, kSN))
        foreign = GanttItem{r, 0, kEntryBar};
    ASSERT_FALSE(foreign.isNone());
    drag(foreign, 2);
    EXPECT_EQ(days(foreign), QStringLiteral("2024-06-03/2024-06-05"));
    EXPECT_EQ(board().cell(foreign.row, 1), QStringLiteral("03.06.2024"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("Dieser Vorhang gehört dem Disponenten 'Bernd Dispo'")));
    EXPECT_EQ(db::dateOf(db::scalar(conn, QStringLiteral("SELECT \"start\" FROM Zy.tblDispo WHERE DNr = ?"), {others})),
              QDate(2024, 6, 3));
}

// Two workstations on one entry: its days, status or remark are written only while the
// stored days are those the board shows (a missing day at the board's limit). Moved
// meanwhile at the other workstation, nothing is written; the clerk is told, and the board
// shows the entry as stored now: bar, cells and summary bar.
TEST_P(BoardEvents, AnEntryMovedElsewhereIsNotMovedBack)
{
    const QString changedElsewhere = QStringLiteral("Der Dispo-Vorgang wurde inzwischen an einem anderen Arbeitsplatz "
                                                    "geändert. Die Dispotafel zeigt ihn jetzt so, wie er gespeichert ist.");
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    showBoard();
    const auto entryRow = [&] { return rowOf(dispo::Kind::Entry + dispo::Kind::DetailRow); };
    const auto typeIntoCell = [&](int column, const QString &text) {
        board().setCell(entryRow().row, column, text);
        form->cellEdited(entryRow(), column, text);
    };
    const struct {
        const char *name;
        std::function<void()> change;
        QString nameCell = QStringLiteral("Plan"); // a text refused is typed in again
    } ways[] = {
        {"moved with the mouse", [&] { drag(find(kEntryBar), -3); }},
        {"saved from the fields",
         [&] {
             const GanttItem bar = find(kEntryBar);
             board().setCurrentItem(bar.row, bar.bar);
             form->ctlDispoNeu(3)->click();
             form->DispoVon()->setCurrentDate(QDate(2024, 5, 16));
             form->DispoBis()->setCurrentDate(QDate(2024, 5, 24));
             form->ctlComButton(3)->click();
         }},
        {"a day typed into its cell", [&] { typeIntoCell(1, QStringLiteral("10.05.2024")); }},
        {"its remark typed into its cell", [&] { typeIntoCell(0, QStringLiteral("anders")); }, QStringLiteral("anders")},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.name);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblDispo SET \"start\" = ?, ende = ? WHERE DNr = ?"),
                 {QDate(2024, 5, 13), QDate(2024, 5, 17), dnr});
        dispo::fktDisLaden();
        board().setFirstDate(QDate(2024, 5, 1));
        db::exec(other, QStringLiteral("UPDATE Zy.tblDispo SET \"start\" = ?, ende = ? WHERE DNr = ?"),
                 {QDate(2024, 5, 20), QDate(2024, 5, 24), dnr});
        test::ScriptedPrompts prompts;
        w.change();
        EXPECT_EQ(prompts.texts(), QStringList{changedElsewhere});
        EXPECT_EQ(stored(), QStringLiteral("2024-05-20 2024-05-24 D Plan"));
        EXPECT_EQ(days(find(kEntryBar)), QStringLiteral("2024-05-20/2024-05-25"));
        EXPECT_EQ(days(find(dispo::Kind::Entry + dispo::Kind::Summary)), QStringLiteral("2024-05-20/2024-05-25"));
        EXPECT_EQ(board().cell(entryRow().row, 0) + QLatin1Char(' ') + board().cell(entryRow().row, 1) + QLatin1Char(' ')
                      + board().cell(entryRow().row, 2),
                  w.nameCell + QStringLiteral(" 20.05.2024 24.05.2024"));
        EXPECT_EQ(board().bars(entryRow().row).first().texts.value(0).text, QStringLiteral("Plan"));
    }

    // An entry without its last day, unchanged elsewhere: the board shows it to its limit,
    // and that is what is stored.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblDispo SET ende = NULL WHERE DNr = ?"), {dnr});
    dispo::fktDisLaden();
    test::ScriptedPrompts prompts;
    typeIntoCell(1, QStringLiteral("14.05.2024"));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(db::dateOf(db::scalar(conn, QStringLiteral("SELECT \"start\" FROM Zy.tblDispo WHERE DNr = ?"), {dnr})),
              QDate(2024, 5, 14));
}

// Two workstations on one entry's status and remark: a save writes either only while it
// is stored as the board read it. Changed elsewhere meanwhile, nothing is written, the
// clerk is told, the board shows the entry as stored, and "Vorgang speichern" with the
// fields as typed then writes them. A change of the other column elsewhere stays, and the
// board shows it after the save.
TEST_P(BoardEvents, AStatusOrRemarkChangedElsewhereIsNotOverwritten)
{
    const QString changedElsewhere = QStringLiteral("Der Dispo-Vorgang wurde inzwischen an einem anderen Arbeitsplatz "
                                                    "geändert. Die Dispotafel zeigt ihn jetzt so, wie er gespeichert ist.");
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const auto entryRow = [&] { return rowOf(dispo::Kind::Entry + dispo::Kind::DetailRow); };
    const auto saveFromFields = [&](int statusButton, const char *remark) {
        return [&, statusButton, remark] {
            const GanttItem bar = find(kEntryBar);
            board().setCurrentItem(bar.row, bar.bar);
            form->ctlDispoNeu(statusButton)->click();
            form->DispoVon()->setCurrentDate(QDate(2024, 5, 13));
            form->DispoBis()->setCurrentDate(QDate(2024, 5, 17));
            form->Bemerkung()->setText(QString::fromUtf8(remark));
            form->ctlComButton(3)->click();
        };
    };
    const auto typeIntoName = [&] {
        board().setCell(entryRow().row, 0, QStringLiteral("Neu"));
        form->cellEdited(entryRow(), 0, QStringLiteral("Neu"));
    };
    // The name cell refused is typed in again, as the fields keep their input: taking it
    // once more writes it.
    const auto takeNameAgain = [&] { form->cellEdited(entryRow(), 0, board().cell(entryRow().row, 0)); };
    const struct {
        const char *name;
        const char *elsewhere;
        std::function<void()> save;
        bool refused;
        const char *storedAtTheEnd;
        std::function<void()> again = {};
    } ways[] = {
        {"the status saved from the fields", "status = 'U'", saveFromFields(3, "Plan"), true, "K Plan"},
        {"the remark saved from the fields", "Bemerkung = 'Anderswo'", saveFromFields(1, "Neu"), true, "D Neu"},
        {"the name cell typed", "Bemerkung = 'Anderswo'", typeIntoName, true, "D Neu", takeNameAgain},
        {"the status changed elsewhere, the name cell typed", "status = 'U'", typeIntoName, false, "U Neu"},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.name);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblDispo SET status = 'D', Bemerkung = 'Plan' WHERE DNr = ?"), {dnr});
        dispo::fktDisLaden();
        board().setFirstDate(QDate(2024, 5, 1));
        db::exec(other, QStringLiteral("UPDATE Zy.tblDispo SET %1 WHERE DNr = ?").arg(QString::fromLatin1(w.elsewhere)),
                 {dnr});
        const QString elsewhere = stored();
        test::ScriptedPrompts prompts;
        w.save();
        if (w.refused) {
            EXPECT_EQ(prompts.texts(), QStringList{changedElsewhere});
            EXPECT_EQ(stored(), elsewhere);
            const QString status = elsewhere.section(QLatin1Char(' '), 2, 2);
            const QString remark = elsewhere.section(QLatin1Char(' '), 3);
            const GanttItem bar = find(kEntryBar);
            EXPECT_EQ(board().bars(bar.row).at(bar.bar).colour, dispo::statusColour(status));
            EXPECT_EQ(board().bars(bar.row).at(bar.bar).texts.value(0).text, remark);
            EXPECT_EQ(board().cell(entryRow().row, 0), w.again ? QStringLiteral("Neu") : remark);
            prompts.messages.clear();
            w.again ? w.again() : w.save();
        }
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_EQ(stored(), QStringLiteral("2024-05-13 2024-05-17 ") + QString::fromLatin1(w.storedAtTheEnd));
        // After its own save the board shows the entry as stored, what another workstation
        // wrote beside it included: bar, summary bar and name cell.
        const QString status = QString::fromLatin1(w.storedAtTheEnd).section(QLatin1Char(' '), 0, 0);
        const QString remark = QString::fromLatin1(w.storedAtTheEnd).section(QLatin1Char(' '), 1);
        const GanttItem bar = find(kEntryBar), summary = find(dispo::Kind::Entry + dispo::Kind::Summary);
        EXPECT_EQ(board().bars(bar.row).at(bar.bar).colour, dispo::statusColour(status));
        EXPECT_EQ(board().bars(summary.row).at(summary.bar).colour, dispo::statusColour(status));
        EXPECT_EQ(board().bars(summary.row).at(summary.bar).pattern, dispo::statusPattern(status));
        EXPECT_EQ(board().bars(bar.row).at(bar.bar).texts.value(0).text, remark);
        EXPECT_EQ(board().cell(entryRow().row, 0), remark);
    }
}

// Two workstations on one entry, deleted at the other while this one has input pending.
// Whichever way the input goes (the fields saved, the bar dragged, a cell typed, the
// entry deleted or transferred), nothing is written or created, the clerk is told the
// entry is gone, the board drops it (its row and summary bar) and the fields keep what was
// typed. A second "Vorgang speichern" has no entry left to write to and creates none.
TEST_P(BoardEvents, AnEntryDeletedElsewhereLeavesTheBoard)
{
    const QString deletedElsewhere =
        QStringLiteral("Der Dispo-Vorgang wurde inzwischen an einem anderen Arbeitsplatz gelöscht.");
    const QString noneChosen = QStringLiteral("Bitte wählen Sie einen Vorgang aus!");
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    showBoard();
    const auto entryRows = [&] {
        QList<int> rows;
        for (int r : board().findRows(dnr, kSN))
            if (board().row(r).kind == dispo::Kind::Entry + dispo::Kind::DetailRow)
                rows << r;
        return rows;
    };
    const auto typeIntoCell = [&](int column, const QString &text) {
        const GanttItem row = rowOf(dispo::Kind::Entry + dispo::Kind::DetailRow);
        board().setCell(row.row, column, text);
        form->cellEdited(row, column, text);
    };
    const auto save = [&] {
        const GanttItem bar = find(kEntryBar);
        board().setCurrentItem(bar.row, bar.bar);
        form->DispoVon()->setCurrentDate(QDate(2024, 5, 14));
        form->DispoBis()->setCurrentDate(QDate(2024, 5, 21));
        form->Bemerkung()->setText(QStringLiteral("A-Bem3"));
        form->ctlDispoNeu(1)->click();
        form->ctlComButton(3)->click();
    };
    const auto action = [&](void (frmDispoAktion::*label)()) {
        return [&, label] {
            form->itemRightClicked(find(kEntryBar), QRect());
            (form->actionWindow()->*label)();
        };
    };
    const struct {
        const char *name;
        std::function<void()> input;
        bool fieldsTyped = false;
    } ways[] = {
        {"Vorgang speichern", save, true},
        {"the bar dragged", [&] { drag(find(kEntryBar), 2); }},
        {"a day typed into its cell", [&] { typeIntoCell(2, QStringLiteral("20.05.2024")); }},
        {"its remark typed into its cell", [&] { typeIntoCell(0, QStringLiteral("A-Bem3")); }},
        {"Vorgang löschen", action(&frmDispoAktion::deleteClicked)},
        {"in Stundenerfassung übernehmen", action(&frmDispoAktion::transferClicked)},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblDispo"));
        dnr = entry(42, 1, QDate(2024, 5, 13), QDate(2024, 5, 17), QStringLiteral("U"), 1, QStringLiteral("Plan"));
        // The next row of the grid: the input for the entry gone never reaches it.
        const int neighbour = entry(42, 1, QDate(2024, 5, 27), QDate(2024, 5, 31), QStringLiteral("K"), 1, QStringLiteral("Nachbar"));
        form->DispoVon()->setEmpty();
        form->DispoBis()->setEmpty();
        form->Bemerkung()->clear();
        dispo::fktDisLaden();
        board().setFirstDate(QDate(2024, 5, 1));
        ASSERT_EQ(entryRows().size(), 1);
        const int employee = board().parentRow(entryRows().first());
        const auto summaries = [&] {
            int n = 0;
            for (const auto &b : board().bars(employee))
                n += b.kind == dispo::Kind::Entry + dispo::Kind::Summary ? 1 : 0;
            return n;
        };
        ASSERT_EQ(summaries(), 2);
        db::exec(other, QStringLiteral("DELETE FROM Zy.tblDispo WHERE DNr = ?"), {dnr});

        test::ScriptedPrompts prompts;
        w.input();
        EXPECT_EQ(prompts.texts(), QStringList{deletedElsewhere});
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblDispo")).toInt(), 1);
        EXPECT_EQ(stored(neighbour), QStringLiteral("2024-05-27 2024-05-31 K Nachbar"));
        EXPECT_TRUE(entryRows().isEmpty());
        EXPECT_EQ(summaries(), 1); // the neighbour's
        EXPECT_TRUE(board().currentBar().isNone());
        // No row took its place as the chosen one.
        EXPECT_EQ(board().currentRow(), -1);
        if (w.fieldsTyped) {
            EXPECT_EQ(form->Bemerkung()->text(), QStringLiteral("A-Bem3"));
            EXPECT_EQ(form->DispoVon()->currentDate(), QDate(2024, 5, 14));
            EXPECT_EQ(form->DispoBis()->currentDate(), QDate(2024, 5, 21));
            EXPECT_EQ(form->chosenStatus(), QStringLiteral("D"));
        }
        // The other items of the employee stay.
        EXPECT_FALSE(find(kAssignmentBar).isNone());
        prompts.messages.clear();
        form->ctlComButton(3)->click();
        EXPECT_EQ(prompts.texts(), QStringList{noneChosen});
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblDispo")).toInt(), 1);
        EXPECT_EQ(stored(neighbour), QStringLiteral("2024-05-27 2024-05-31 K Nachbar"));
    }

    // Deleted here: "Vorgang speichern" with the fields still filled writes no other entry.
    db::exec(conn, QStringLiteral("DELETE FROM Zy.tblDispo"));
    dnr = entry(42, 1, QDate(2024, 5, 13), QDate(2024, 5, 17), QStringLiteral("U"), 1, QStringLiteral("Plan"));
    const int neighbour = entry(42, 1, QDate(2024, 5, 27), QDate(2024, 5, 31), QStringLiteral("K"), 1, QStringLiteral("Nachbar"));
    dispo::fktDisLaden();
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes);
    save();
    action(&frmDispoAktion::deleteClicked)();
    form->ctlComButton(3)->click();
    EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Dispo-Vorgang löschen?"), noneChosen}));
    EXPECT_EQ(stored(neighbour), QStringLiteral("2024-05-27 2024-05-31 K Nachbar"));
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblDispo")).toInt(), 1);
}

// A remark added to an entry stored without one (NULL or empty), unchanged elsewhere, is
// written from the fields and from the name cell alike, as onto one stored with a remark;
// a remark given to it elsewhere meanwhile still refuses the save.
TEST_P(BoardEvents, ARemarkIsAddedToAnEntryStoredWithoutOne)
{
    const QString changedElsewhere = QStringLiteral("Der Dispo-Vorgang wurde inzwischen an einem anderen Arbeitsplatz "
                                                    "geändert. Die Dispotafel zeigt ihn jetzt so, wie er gespeichert ist.");
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const auto fromFields = [&] {
        const GanttItem bar = find(kEntryBar);
        board().setCurrentItem(bar.row, bar.bar);
        form->barDoubleClicked(bar);
        form->Bemerkung()->setText(QStringLiteral("A-ok"));
        form->ctlComButton(3)->click();
    };
    const auto intoNameCell = [&] {
        const GanttItem row = rowOf(dispo::Kind::Entry + dispo::Kind::DetailRow);
        board().setCell(row.row, 0, QStringLiteral("A-ok"));
        form->cellEdited(row, 0, QStringLiteral("A-ok"));
    };
    const struct {
        const char *name;
        QVariant stored;
        std::function<void()> save;
        const char *elsewhere = nullptr; // a remark given at the other workstation meanwhile
    } cases[] = {
        {"no remark, the fields saved", nullText(), fromFields},
        {"no remark, the name cell typed", nullText(), intoNameCell},
        {"an empty remark, the fields saved", QString(QLatin1String("")), fromFields},
        {"an empty remark, the name cell typed", QString(QLatin1String("")), intoNameCell},
        {"a remark, the fields saved", QStringLiteral("Plan"), fromFields},
        {"no remark, one given elsewhere, the fields saved", nullText(), fromFields, "B-Bem"},
        {"no remark, one given elsewhere, the name cell typed", nullText(), intoNameCell, "B-Bem"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblDispo SET Bemerkung = ? WHERE DNr = ?"), {c.stored, dnr});
        dispo::fktDisLaden();
        if (c.elsewhere)
            db::exec(other, QStringLiteral("UPDATE Zy.tblDispo SET Bemerkung = ? WHERE DNr = ?"),
                     {QString::fromLatin1(c.elsewhere), dnr});
        test::ScriptedPrompts prompts;
        c.save();
        if (c.elsewhere) {
            EXPECT_EQ(prompts.texts(), QStringList{changedElsewhere});
            EXPECT_EQ(stored(), QStringLiteral("2024-05-13 2024-05-17 D ") + QString::fromLatin1(c.elsewhere));
        } else {
            EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(stored(), QStringLiteral("2024-05-13 2024-05-17 D A-ok"));
        }
    }
}

// A new vacation entry dragged a week on and saved stays where it was dragged to.
TEST_P(BoardEvents, NewEntryDraggedAndSavedStaysMoved)
{
    form->resize(1280, 800);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    board().setFirstDate(QDate(2024, 5, 1));
    form->rowSelected(rowOf(dispo::Kind::Employee));
    form->ctlDispoNeu(2)->click();
    form->DispoVon()->setCurrentDate(QDate(2024, 5, 27));
    form->DispoBis()->setCurrentDate(QDate(2024, 5, 30));
    form->Bemerkung()->setText(QStringLiteral("Urlaub"));
    form->ctlComButton(1)->click();
    const int dnrNew = db::scalar(conn, QStringLiteral("SELECT MAX(DNr) FROM Zy.tblDispo")).toInt();
    const QList<int> rows = board().findRows(dnrNew, kSN);
    ASSERT_EQ(rows.size(), 1);
    const GanttItem bar{rows.first(), 0, kEntryBar};
    QWidget *chart = board().chartView();
    const QPoint from = board().itemRect(bar).center() - chart->pos();
    const QPoint to = from + QPoint(6 * board().dayWidth(), 0);
    QTest::mousePress(chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(chart, to);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
    EXPECT_EQ(board().cell(bar.row, 1), QStringLiteral("02.06.2024"));
    EXPECT_EQ(board().cell(bar.row, 2), QStringLiteral("05.06.2024"));
    form->ctlComButton(3)->click();
    const auto storedDays = [&] {
        db::Result r = db::exec(conn, QStringLiteral("SELECT \"start\", ende, status FROM Zy.tblDispo WHERE DNr = ?"), {dnrNew});
        return r.next() ? db::dateOf(r.value(0)).toString(Qt::ISODate) + QLatin1Char(' ')
                              + db::dateOf(r.value(1)).toString(Qt::ISODate) + QLatin1Char(' ') + r.value(2).toString()
                        : QString();
    };
    EXPECT_EQ(storedDays(), QStringLiteral("2024-06-02 2024-06-05 U"));
    EXPECT_EQ(board().bars(bar.row).at(0).start, QDate(2024, 6, 2));
    form->ctlComButton(0)->click();
    const QList<int> again = board().findRows(dnrNew, kSN);
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(board().bars(again.first()).at(0).start, QDate(2024, 6, 2));
    EXPECT_EQ(board().cell(again.first(), 2), QStringLiteral("05.06.2024"));
}

INSTANTIATE_TEST_SUITE_P(Engines, BoardEvents, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
