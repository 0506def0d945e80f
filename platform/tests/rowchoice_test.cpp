#include "platform/widgets/rowchoice.h"

#include <QApplication>
#include <QFocusEvent>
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
