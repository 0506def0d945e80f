#include "platform/widgets/rowchoice.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace zy::widgets;

// Qt's item views make their first row current when they get the focus with none current.
// A guarded view waits for the clerk, whatever brought the focus there and whether its rows
// were just read again; a key or a click of the clerk still picks a row.
TEST(RowChoice, TheFocusMakesNoRowCurrent)
{
    const struct {
        const char *name;
        bool guarded;
        bool readAgain; // the rows read again after one was current
        Qt::FocusReason reason;
        int currentAfter; // -1: none
    } cases[] = {
        {"a plain view after a message box", false, false, Qt::ActiveWindowFocusReason, 0},
        {"a plain view read again, by Tab", false, true, Qt::TabFocusReason, 0},
        {"a guarded view after a message box", true, false, Qt::ActiveWindowFocusReason, -1},
        {"a guarded view by Tab", true, false, Qt::TabFocusReason, -1},
        {"a guarded view read again, after a message box", true, true, Qt::ActiveWindowFocusReason, -1},
        {"a guarded view read again, focus set by code", true, true, Qt::OtherFocusReason, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStandardItemModel model(3, 2);
        QTableView view;
        view.setModel(&model);
        if (c.guarded) {
            currentOnlyWhenChosen(&view);
        }
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        if (c.readAgain) {
            view.setCurrentIndex(model.index(2, 0));
            model.clear();
            model.setRowCount(3);
            model.setColumnCount(2);
        }
        QFocusEvent in(QEvent::FocusIn, c.reason);
        QApplication::sendEvent(&view, &in);
        EXPECT_EQ(view.currentIndex().row(), c.currentAfter);
        if (!c.guarded) {
            continue;
        }
        EXPECT_FALSE(view.selectionModel()->hasSelection());
        // The clerk's key picks the first row, a click the row clicked.
        QTest::keyClick(&view, Qt::Key_Down);
        EXPECT_EQ(view.currentIndex().row(), 0);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(2, 1)).center());
        EXPECT_EQ(view.currentIndex().row(), 2);
    }
}

// Tab and Shift+Tab in a view whose second column is hidden, between two line edits: the
// view steps between the cells of the current row only and otherwise hands the focus on, as
// every other control does; it never makes a row current. An edit in the row's last cell
// ends there with its value taken. A plain view picks its first row on Tab.
TEST(RowChoice, TabPicksNoRow)
{
    const struct {
        const char *name;
        bool guarded;
        int startRow, startColumn; // -1: none current
        bool editing;              // an editor open in the current cell, "x" typed
        Qt::Key key;
        int rowAfter, columnAfter; // -1: none current
        const char *focusAfter;    // "view", "before", "after"
        const char *cellAfter;     // the value of the start cell afterwards (nullptr: not checked)
    } cases[] = {
        {"a plain view, none current", false, -1, -1, false, Qt::Key_Tab, 0, 0, "view", nullptr},
        {"none current", true, -1, -1, false, Qt::Key_Tab, -1, -1, "after", nullptr},
        {"none current, back", true, -1, -1, false, Qt::Key_Backtab, -1, -1, "before", nullptr},
        {"to the next shown cell of the row", true, 0, 0, false, Qt::Key_Tab, 0, 2, "view", nullptr},
        {"from the row's last cell", true, 0, 2, false, Qt::Key_Tab, 0, 2, "after", nullptr},
        {"back from the row's first cell", true, 1, 0, false, Qt::Key_Backtab, 1, 0, "before", nullptr},
        {"back within the row", true, 1, 2, false, Qt::Key_Backtab, 1, 0, "view", nullptr},
        {"an edit in the row's last cell", true, 1, 2, true, Qt::Key_Tab, 1, 2, "view", "x"},
        {"an edit in the row's first cell, back", true, 2, 0, true, Qt::Key_Backtab, 2, 0, "view", "x"},
        {"a plain view, an edit in the row's last cell", false, 1, 2, true, Qt::Key_Tab, 2, 0, "view", "x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStandardItemModel model(3, 3);
        QWidget window;
        auto *before = new QLineEdit(&window);
        auto *view = new QTableView(&window);
        auto *after = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(view);
        layout->addWidget(after);
        view->setModel(&model);
        view->setColumnHidden(1, true);
        if (c.guarded)
            currentOnlyWhenChosen(view);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus(Qt::OtherFocusReason);
        // None current also where the focus picked a row (a plain view): Tab itself picks.
        view->setCurrentIndex(c.startRow >= 0 ? model.index(c.startRow, c.startColumn) : QModelIndex());
        const QModelIndex start = view->currentIndex();
        QWidget *target = view;
        if (c.editing) {
            view->edit(start);
            target = QApplication::focusWidget();
            ASSERT_NE(target, view);
            QTest::keyClicks(target, QStringLiteral("x"));
        }
        QTest::keyClick(target, c.key);
        EXPECT_EQ(view->currentIndex().row(), c.rowAfter);
        EXPECT_EQ(view->currentIndex().column(), c.columnAfter);
        if (c.rowAfter < 0) {
            EXPECT_FALSE(view->selectionModel()->hasSelection());
        }
        const QString focus = QLatin1String(c.focusAfter);
        QWidget *expected = focus == QLatin1String("before")  ? static_cast<QWidget *>(before)
                            : focus == QLatin1String("after") ? static_cast<QWidget *>(after)
                                                              : view;
        if (expected == view) {
            EXPECT_TRUE(view->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == view);
        } else {
            EXPECT_EQ(QApplication::focusWidget(), expected);
        }
        if (c.cellAfter) {
            EXPECT_EQ(start.data().toString(), QString::fromUtf8(c.cellAfter));
        }
    }
}

// With none current, the keys a clerk picks with pick (Space the first shown row, as the
// arrow keys do); a letter, typed for a cell, picks nothing: a plain view's search would
// pick the row it finds.
TEST(RowChoice, SpacePicksALetterDoesNot)
{
    const struct {
        const char *name;
        bool guarded;
        Qt::Key key;
        const char *text;
        int rowAfter; // -1: none current
    } cases[] = {
        {"Space", true, Qt::Key_Space, " ", 0},
        {"Down", true, Qt::Key_Down, "", 0},
        {"a letter", true, Qt::Key_L, "L", -1},
        {"a letter in a plain view", false, Qt::Key_L, "L", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStandardItemModel model;
        for (const char *text : {"Büro", "Lager und Logistik", "Technik"})
            model.appendRow(new QStandardItem(QString::fromUtf8(text)));
        QTableView view;
        view.setModel(&model);
        view.setEditTriggers(QAbstractItemView::NoEditTriggers);
        if (c.guarded)
            currentOnlyWhenChosen(&view);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.setCurrentIndex(QModelIndex());
        QTest::keyClick(&view, c.key, Qt::NoModifier);
        EXPECT_EQ(view.currentIndex().row(), c.rowAfter);
    }
}
