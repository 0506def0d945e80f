#include "hoursfixture.h"

#include "testsupport/prompts.h"
#include "common/forms/griddatacontrol.h"
#include "hours/frmLohnsplitting.h"
#include "platform/pendingedits.h"
#include "testsupport/refusedupdates.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

using namespace zy;

class WageSplit : public HoursTest {
protected:
    // A week row (ID 0, day codes) and order rows; returns their StdIDs by ID.
    QMap<int, qint64> week(int kw, const QList<int> &orders)
    {
        QMap<int, qint64> ids;
        for (int id : orders) {
            ids[id] = test::insertRow(conn, "tblStd",
                                      {{"persnr", 1001}, {"Fil", 1}, {"Jahr", 2024}, {"Monat", 5}, {"kw", kw},
                                       {"ID", id}, {"FilA", 1}, {"T1d_code", id == 0 ? QVariant(QStringLiteral("F")) : nullText()},
                                       {"ANleist01_anz", id * 1.5}, {"ANleist29_anz", 2.25}},
                                      "StdID");
        }
        return ids;
    }
    // The window on a week of employee 1001/1 in May 2024.
    frmLohnsplitting *openWeek(int kw)
    {
        std_.fktExtLohnsplitting(2024, 5, kw, 1001, 1);
        return hours::DefaultInstance<frmLohnsplitting>::loaded();
    }
    // Types into a cell as a clerk does (an empty text deletes what is there) and returns
    // the text the cell's editor offered when it opened.
    static QString typeInto(QTableView *grid, const QModelIndex &at, const QString &typed)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        grid->setCurrentIndex(at);
        grid->edit(at);
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        if (!editor)
            return QStringLiteral("(no editor)");
        const QString offered = editor->text();
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        if (typed.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the grid takes the value once the key is handled
        return offered;
    }
    QVariant stored(qint64 stdId, const char *column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM Zy.tblStd WHERE StdID=?").arg(QLatin1String(column)), {stdId});
    }
};

TEST_P(WageSplit, FourGridsShowTheWeeksRowsByOrderWithTheOrderStandingStill)
{
    week(20, {30, 0, 12});
    week(21, {99}); // another week
    std_.fktExtLohnsplitting(2024, 5, 20, 1001, 1);
    frmLohnsplitting *f = hours::DefaultInstance<frmLohnsplitting>::loaded();
    ASSERT_NE(f, nullptr);
    QAbstractItemModelTester tester(f->TDBGrid1[0]->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Lohnsplitting"));
    EXPECT_EQ(f->ctlComButton3->toolTip(), QStringLiteral("Splitting speichern"));
    QAbstractItemModel *m = f->TDBGrid1[0]->model();
    ASSERT_EQ(m->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(m->index(r, 0).data().toInt(), (QList<int>{0, 12, 30}).at(r));
    EXPECT_EQ(m->index(2, 1).data().toString(), QStringLiteral("45,00"));
    const QStringList firstCaptions{"Lohn", "Überstd.1"};
    for (int g = 0; g < 4; ++g) {
        QTableView *grid = f->TDBGrid1[size_t(g)];
        QTableView *frozen = f->frozen[size_t(g)];
        EXPECT_EQ(grid->model(), m) << g;
        EXPECT_EQ(frozen->model(), m) << g;
        QStringList shown;
        for (int c = 0; c < m->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                shown << m->headerData(c, Qt::Horizontal).toString();
        ASSERT_EQ(shown.size(), 9) << g;
        EXPECT_EQ(shown.first(), QString::fromUtf8(hours::wageColumns()[size_t(9 * g)].caption)) << g;
        // The order column stands still left of the scrolling quantities.
        EXPECT_FALSE(frozen->isColumnHidden(0)) << g;
        EXPECT_EQ(frozen->horizontalHeader()->count() - frozen->horizontalHeader()->hiddenSectionCount(), 1) << g;
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Auftrag"));
        EXPECT_EQ(frozen->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << g;
    }
    EXPECT_EQ(m->headerData(28, Qt::Horizontal).toString(), QStringLiteral("Überstd.1"));
    EXPECT_EQ(m->headerData(36, Qt::Horizontal).toString(), QStringLiteral("Zulage"));
    // Another week reuses the window and its views; a week without rows shows none.
    QTableView *frozen0 = f->frozen[0];
    std_.fktExtLohnsplitting(2024, 5, 22, 1001, 1);
    EXPECT_EQ(hours::DefaultInstance<frmLohnsplitting>::loaded(), f);
    EXPECT_EQ(f->frozen[0], frozen0);
    EXPECT_EQ(m->rowCount(), 0);
}

TEST_P(WageSplit, SavingWritesOnlyTheChangedRowsAndReadsTheWeekAgain)
{
    const QMap<int, qint64> ids = week(20, {0, 12, 30});
    std_.fktExtLohnsplitting(2024, 5, 20, 1001, 1);
    frmLohnsplitting *f = hours::DefaultInstance<frmLohnsplitting>::loaded();
    ASSERT_NE(f, nullptr);
    QAbstractItemModel *m = f->TDBGrid1[0]->model();
    // Nothing changed: nothing is written.
    const quint64 before = db::statementCount();
    f->ctlComButton3->click();
    EXPECT_EQ(db::statementCount(), before);

    // Another workstation changes row 12 meanwhile; the view's save must not overwrite it.
    exec(QStringLiteral("UPDATE Zy.tblStd SET ANleist01_anz=7 WHERE StdID=?"), {ids[12]});
    ASSERT_TRUE(m->setData(m->index(2, 1), QStringLiteral("8,5")));   // first grid: Lohn of order 30
    ASSERT_TRUE(m->setData(m->index(0, 36), QStringLiteral("")));     // fourth grid: Zulage of the week row
    f->ctlComButton3->click();
    EXPECT_DOUBLE_EQ(stored(ids[30], "ANleist01_anz").toDouble(), 8.5);
    EXPECT_DOUBLE_EQ(stored(ids[30], "ANleist29_anz").toDouble(), 2.25);
    EXPECT_TRUE(stored(ids[0], "ANleist29_anz").isNull());
    EXPECT_DOUBLE_EQ(stored(ids[12], "ANleist01_anz").toDouble(), 7.0);
    // Read again: the other workstation's value shows.
    EXPECT_EQ(m->index(1, 1).data().toString(), QStringLiteral("7,00"));

    // A save that cannot reach the database says so (no fault report), keeps the edit and
    // ends nothing.
    ASSERT_TRUE(m->setData(m->index(1, 1), 3));
    hours::hours().adoConnect = QStringLiteral("Driver=SQLite;Database=/nonexistent/none.db");
    db::close(hours::kConnection);
    test::ScriptedPrompts prompts;
    EXPECT_FALSE(f->save());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages.front().text.startsWith(QStringLiteral("Der Datenbankserver ist nicht erreichbar.")))
        << prompts.messages.front().text.toStdString();
    EXPECT_EQ(m->index(1, 1).data().toString(), QStringLiteral("3,00"));
    hours::hours().adoConnect = database->connectString();
    EXPECT_TRUE(f->save());
    EXPECT_DOUBLE_EQ(stored(ids[12], "ANleist01_anz").toDouble(), 3.0);
}

// Two workstations on one week: a save writes only the quantities the clerk changed, while
// they hold what the grid read (an empty one too). Another quantity of the row changed
// elsewhere stays beside the clerk's; the same one changed elsewhere refuses the whole save
// (another row typed in it too): the clerk is told, the week is read again with the typed
// quantities pending over it, and the next save writes them.
TEST_P(WageSplit, QuantitiesChangedElsewhereAreNotOverwritten)
{
    const QString changedElsewhere =
        test::rowChangedElsewhere();
    const QMap<int, qint64> ids = week(20, {0, 12, 30});
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        const char *name;
        int column;            // the clerk's quantity of order 12 (model column)
        const char *elsewhere; // written to order 12 at the other workstation
        bool refused;
        const char *stored;    // Lohn|Nacht|Zulage of order 12 at the end
    } cases[] = {
        {"another quantity", 1, "ANleist29_anz = 5", false, "9|-|5"},
        {"the same quantity", 1, "ANleist01_anz = 7", true, "9|-|2.25"},
        {"an empty quantity still empty", 2, "ANleist01_anz = 7", false, "7|9|2.25"},
        {"an empty quantity filled elsewhere", 2, "ANleist04_anz = 1", true, "18|9|2.25"},
    };
    const auto row12 = [&] {
        QStringList out;
        for (const char *column : {"ANleist01_anz", "ANleist04_anz", "ANleist29_anz"}) {
            const QVariant v = stored(ids[12], column);
            out << (v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble()));
        }
        return out.join(u'|');
    };
    test::ScriptedPrompts prompts;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("UPDATE Zy.tblStd SET ANleist01_anz = ID * 1.5, ANleist04_anz = NULL, ANleist29_anz = 2.25"));
        std_.fktExtLohnsplitting(2024, 5, 20, 1001, 1);
        frmLohnsplitting *f = hours::DefaultInstance<frmLohnsplitting>::loaded();
        ASSERT_NE(f, nullptr);
        QAbstractItemModel *m = f->TDBGrid1[0]->model();
        ASSERT_EQ(m->index(1, 0).data().toInt(), 12);
        ASSERT_TRUE(m->setData(m->index(1, c.column), QStringLiteral("9")));
        ASSERT_TRUE(m->setData(m->index(2, 1), QStringLiteral("8,5"))); // Lohn of order 30
        db::exec(other, QStringLiteral("UPDATE Zy.tblStd SET %1 WHERE StdID = ?").arg(QLatin1String(c.elsewhere)), {ids[12]});
        const QString elsewhere = row12();
        prompts.messages.clear();
        if (c.refused) {
            EXPECT_FALSE(f->save());
            EXPECT_EQ(prompts.texts(), QStringList{changedElsewhere});
            EXPECT_EQ(row12(), elsewhere);
            EXPECT_DOUBLE_EQ(stored(ids[30], "ANleist01_anz").toDouble(), 45.0) << "nothing of the save stored";
            EXPECT_TRUE(f->hasPendingEdits());
            EXPECT_EQ(m->index(1, c.column).data().toString(), QStringLiteral("9,00"));
            EXPECT_EQ(m->index(2, 1).data().toString(), QStringLiteral("8,50"));
            // The other workstation's values show beside the typed ones.
            if (c.column == 1) {
                EXPECT_TRUE(m->index(1, 2).data(Qt::EditRole).isNull());
            } else {
                EXPECT_EQ(m->index(1, 1).data().toString(), QStringLiteral("18,00"));
            }
            prompts.messages.clear();
        }
        EXPECT_TRUE(f->save());
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_FALSE(f->hasPendingEdits());
        EXPECT_EQ(row12(), QString::fromLatin1(c.stored));
        EXPECT_DOUBLE_EQ(stored(ids[30], "ANleist01_anz").toDouble(), 8.5);
    }
}

// The week of a settled month is not written: the month counts as settled when any of its
// week rows (ID 0) is marked, also when another workstation marks it after the week was
// shown. The save is refused with the month named, stores nothing of the week and keeps
// the typed quantities.
TEST_P(WageSplit, ASettledMonthRefusesTheSave)
{
    const QMap<int, qint64> ids = week(20, {0, 12, 30});
    const qint64 week19 = week(19, {0}).value(0);
    frmLohnsplitting *f = openWeek(20);
    ASSERT_NE(f, nullptr);
    QAbstractItemModel *m = f->TDBGrid1[0]->model();
    ASSERT_TRUE(m->setData(m->index(2, 1), QStringLiteral("7,5")));    // Lohn of order 30
    ASSERT_TRUE(m->setData(m->index(1, 2), QStringLiteral("-1,25")));  // Nacht of order 12
    ASSERT_TRUE(m->setData(m->index(0, 36), QStringLiteral("0,5")));   // Zulage of the week row
    exec(QStringLiteral("UPDATE Zy.tblStd SET Abgerechnet = 1 WHERE StdID = ?"), {week19});
    test::ScriptedPrompts prompts;
    EXPECT_FALSE(f->save());
    EXPECT_EQ(prompts.texts(),
              QStringList{QString::fromUtf8("Der Monat 05/2024 war bereits abgerechnet. Buchungen sind nicht mehr möglich.")});
    EXPECT_DOUBLE_EQ(stored(ids[30], "ANleist01_anz").toDouble(), 45.0);
    EXPECT_TRUE(stored(ids[12], "ANleist04_anz").isNull());
    EXPECT_DOUBLE_EQ(stored(ids[0], "ANleist29_anz").toDouble(), 2.25);
    EXPECT_TRUE(f->hasPendingEdits());
    EXPECT_EQ(m->index(2, 1).data().toString(), QStringLiteral("7,50"));
    // Without the mark the same save stores them.
    exec(QStringLiteral("UPDATE Zy.tblStd SET Abgerechnet = 0 WHERE StdID = ?"), {week19});
    EXPECT_TRUE(f->save());
    EXPECT_DOUBLE_EQ(stored(ids[30], "ANleist01_anz").toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(stored(ids[12], "ANleist04_anz").toDouble(), -1.25);
}

// Quantities typed into a cell as a clerk types them: a number of either sign is taken; a
// text that is no number is refused with a message naming the column, stays in the cell
// (red) and is offered again when the cell is edited, and the save stores nothing of the
// week until it is corrected.
TEST_P(WageSplit, TypedQuantitiesThatAreNoneAreRefused)
{
    const QMap<int, qint64> ids = week(20, {0, 12});
    frmLohnsplitting *f = openWeek(20);
    ASSERT_NE(f, nullptr);
    QTableView *grid = f->TDBGrid1[0];
    QAbstractItemModel *m = grid->model();
    const QModelIndex at = m->index(1, 1);
    const QString caption = m->headerData(1, Qt::Horizontal).toString();
    const struct {
        const char *typed;
        const char *refused; // the text the cell keeps, red; empty: taken
        const char *value;   // the cell's value afterwards
        const char *offered; // what the editor offers when it opens next
    } cases[] = {
        {"abc", "abc", "18,00", "abc"},
        {"-5,00", "", "-5,00", "-5,00"},
        {"1x", "1x", "-5,00", "1x"},
        {"5,5", "", "5,50", "5,50"},
        {"", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        test::ScriptedPrompts prompts;
        typeInto(grid, at, QString::fromLatin1(c.typed));
        EXPECT_EQ(prompts.texts(), *c.refused ? QStringList{QStringLiteral("Kein zulässiger Eingabewert für \"%1\"!").arg(caption)}
                                              : QStringList());
        EXPECT_EQ(refusedTextOf(at), QString::fromLatin1(c.refused));
        EXPECT_EQ(at.data(Qt::EditRole).isNull() ? QString() : at.data().toString(), QString::fromLatin1(c.value));
        // The cell shows the refused text in red, as every grid does.
        const QImage cell = grid->viewport()->grab(grid->visualRect(at)).toImage();
        bool red = false;
        for (int y = 0; y < cell.height() && !red; ++y)
            for (int x = 0; x < cell.width() && !red; ++x) {
                const QColor px = cell.pixelColor(x, y);
                red = px.red() > 180 && px.green() < 90 && px.blue() < 90;
            }
        EXPECT_EQ(red, *c.refused != 0);
        if (*c.refused) {
            // Saving now stores nothing and names the cell.
            prompts.messages.clear();
            f->ctlComButton3->click();
            EXPECT_EQ(prompts.texts(), QStringList{test::notSavedWhileRefused(caption, QString::fromLatin1(c.refused))});
            EXPECT_DOUBLE_EQ(stored(ids[12], "ANleist01_anz").toDouble(), 18.0);
            EXPECT_TRUE(f->hasPendingEdits());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        grid->setCurrentIndex(at);
        grid->edit(at);
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.offered));
        QTest::keyClick(editor, Qt::Key_Escape);
    }
    f->ctlComButton3->click();
    EXPECT_TRUE(stored(ids[12], "ANleist01_anz").isNull());
}

// A correction of hours is negative: "Arbeit Vorm." -8 is taken and stored, beside a text
// that is no number in "Arbeit zus.", which holds the save back until it is corrected.
TEST_P(WageSplit, NegativeQuantitiesAreStoredAndARefusedTextHoldsTheSave)
{
    const QMap<int, qint64> ids = week(21, {0, 12});
    frmLohnsplitting *f = openWeek(21);
    ASSERT_NE(f, nullptr);
    QTableView *grid = f->TDBGrid1[2];
    QAbstractItemModel *m = grid->model();
    const auto column = [&](const char *caption) {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(caption))
                return c;
        return -1;
    };
    const QModelIndex vorm = m->index(1, column("Arbeit Vorm.")), zus = m->index(1, column("Arbeit zus."));
    test::ScriptedPrompts prompts;
    typeInto(grid, vorm, QStringLiteral("-8"));
    EXPECT_TRUE(prompts.texts().isEmpty());
    f->ctlComButton3->click();
    EXPECT_DOUBLE_EQ(stored(ids[12], "ANleist25_anz").toDouble(), -8.0);

    typeInto(grid, vorm, QStringLiteral("-1,5"));
    typeInto(grid, zus, QStringLiteral("x8"));
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Kein zulässiger Eingabewert für \"Arbeit zus.\"!")});
    prompts.messages.clear();
    f->ctlComButton3->click();
    EXPECT_EQ(prompts.texts(), QStringList{test::notSavedWhileRefused(QStringLiteral("Arbeit zus."), QStringLiteral("x8"))});
    EXPECT_DOUBLE_EQ(stored(ids[12], "ANleist25_anz").toDouble(), -8.0);
    EXPECT_TRUE(stored(ids[12], "ANleist24_anz").isNull());

    prompts.messages.clear();
    typeInto(grid, zus, QStringLiteral("2"));
    f->ctlComButton3->click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_DOUBLE_EQ(stored(ids[12], "ANleist25_anz").toDouble(), -1.5);
    EXPECT_DOUBLE_EQ(stored(ids[12], "ANleist24_anz").toDouble(), 2.0);
    EXPECT_FALSE(f->hasPendingEdits());
}

// Quantities typed and not saved (the cell still being edited) are asked for before
// another week is read into the window, before it closes and before the program ends;
// each answer does what it says, and a save that fails keeps the week and what was typed.
TEST_P(WageSplit, AnotherWeekClosingOrTheProgramEndAskForTypedQuantities)
{
    const QMap<int, qint64> ids = week(20, {0, 12});
    week(22, {40});
    enum Action { AnotherWeek, Close, ProgramEnd };
    const struct {
        const char *label;
        Action action;
        std::vector<MsgResult> answers;
        bool failing;
        bool kept;       // the window still shows week 20 with the typed quantity
        double stored;   // Lohn of order 12 afterwards
    } cases[] = {
        {"another week, Ja", AnotherWeek, {MsgResult::Yes}, false, false, 4.5},
        {"another week, Nein", AnotherWeek, {MsgResult::No}, false, false, 18},
        {"another week, Abbrechen", AnotherWeek, {MsgResult::Cancel}, false, true, 18},
        {"another week, a failing save", AnotherWeek, {MsgResult::Yes}, true, true, 18},
        {"closing, Ja", Close, {MsgResult::Yes}, false, false, 4.5},
        {"closing, Abbrechen", Close, {MsgResult::Cancel}, false, true, 18},
        {"closing, Nein", Close, {MsgResult::No}, false, false, 18},
        {"program end, Abbrechen", ProgramEnd, {MsgResult::Cancel}, false, true, 18},
        {"program end, Ja", ProgramEnd, {MsgResult::Yes}, false, true, 4.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        exec(QStringLiteral("UPDATE Zy.tblStd SET ANleist01_anz=18 WHERE StdID=?"), {ids[12]});
        std_.fktExtLohnsplitting(2024, 5, 20, 1001, 1);
        frmLohnsplitting *f = hours::DefaultInstance<frmLohnsplitting>::loaded();
        ASSERT_NE(f, nullptr);
        {
            test::ScriptedPrompts none; // a week as read asks nothing
            EXPECT_TRUE(settleAllPendingEdits());
            EXPECT_TRUE(none.messages.empty());
        }
        QTableView *grid = f->TDBGrid1[0];
        const QModelIndex at = grid->model()->index(1, 1); // Lohn of order 12
        grid->setCurrentIndex(at);
        grid->edit(at);
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("4,5")); // the editor stays open
        if (c.failing)
            test::refuseUpdates(conn, "tblStd");
        test::ScriptedPrompts prompts;
        for (const MsgResult a : c.answers)
            prompts.answer(a);
        switch (c.action) {
        case AnotherWeek:
            std_.fktExtLohnsplitting(2024, 5, 22, 1001, 1);
            break;
        case Close:
            EXPECT_EQ(f->close(), !c.kept);
            break;
        case ProgramEnd:
            EXPECT_EQ(settleAllPendingEdits(), c.answers.front() != MsgResult::Cancel);
            break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (c.failing)
            test::allowUpdates(conn, "tblStd");
        ASSERT_FALSE(prompts.messages.empty());
        EXPECT_EQ(prompts.messages.front().text, QStringLiteral("Änderungen speichern?"));
        EXPECT_EQ(prompts.messages.front().buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(prompts.messages.front().title, QStringLiteral("Lohnsplitting"));
        EXPECT_TRUE(prompts.allAnswersUsed());
        if (c.failing) {
            EXPECT_TRUE(prompts.messages.back().text.startsWith(QStringLiteral("Das Splitting konnte nicht gespeichert werden.")));
        }
        EXPECT_DOUBLE_EQ(stored(ids[12], "ANleist01_anz").toDouble(), c.stored);
        frmLohnsplitting *now = hours::DefaultInstance<frmLohnsplitting>::loaded();
        if (c.kept) {
            ASSERT_EQ(now, f);
            EXPECT_EQ(f->TDBGrid1[0]->model()->rowCount(), 2);
            EXPECT_EQ(f->TDBGrid1[0]->model()->index(1, 1).data().toString(), QStringLiteral("4,50"));
        } else if (c.action == AnotherWeek) {
            ASSERT_EQ(now, f);
            EXPECT_EQ(f->TDBGrid1[0]->model()->index(0, 0).data().toInt(), 40);
        } else {
            EXPECT_EQ(now, nullptr);
        }
        if (now)
            now->markSettled(); // the next case starts from a stored week
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, WageSplit, testing::ValuesIn(zy::test::engines()), zy::test::engineName);

// No grid cuts a caption of its quantities ("Fahrkostenersatz", "Urlaubsabgeltung").
TEST_P(WageSplit, EveryCaptionIsShownWhole)
{
    week(20, {30, 0});
    std_.fktExtLohnsplitting(2024, 5, 20, 1001, 1);
    frmLohnsplitting *f = hours::DefaultInstance<frmLohnsplitting>::loaded();
    ASSERT_NE(f, nullptr);
    for (QTableView *grid : f->TDBGrid1) {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c)) {
                EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c))
                    << grid->model()->headerData(c, Qt::Horizontal).toString().toStdString();
            }
    }
}
