/*
 * Checks the zy widgets one by one: the list model, the single- and multi-column combo boxes built
 * on it, the date picker, the check box, the text boxes and control binding. Each combo exposes
 * its rows as a ZyListModel through listModel(), so QAbstractItemModelTester watches those models
 * while rows and columns change. The date picker tests pin zy::Clock to a fixed moment, because an
 * empty picker starts from today, and release it at the end. A locked control stays enabled but
 * ignores keys, typing and its popup.
 */
#include "platform/clock.h"
#include "platform/widgets/binding.h"
#include "platform/widgets/zycheckbox.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zydatepicker.h"
#include "platform/widgets/zylistmodel.h"
#include "platform/widgets/zytextbox.h"
#include "testsupport/printers.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCalendarWidget>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace zy::widgets;

// The tester runs in Fatal mode, so any inconsistent index, count or signal during one of the
// changes below aborts the test at once.
TEST(ZyListModel, StaysConsistentThroughEveryChange)
{
    ZyListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setColumnCount(3);
    model.setHeaderData(0, Qt::Horizontal, QStringLiteral("Kostenstelle"));
    // The first row has fewer texts than columns and a value for its first cell only.
    model.appendRow({QStringLiteral("10"), QStringLiteral("4711")}, {10});
    model.appendRow({QStringLiteral("20"), QStringLiteral("4712"), QStringLiteral("Lager")});
    // Two empty rows go in at row 1, giving "10", empty, empty, "20".
    model.insertRows(1, 2);
    EXPECT_TRUE(model.setData(model.index(1, 2), QStringLiteral("neu")));
    EXPECT_TRUE(model.setData(model.index(1, 0), 99, Qt::UserRole));
    // setData takes the default role and Qt::UserRole here but refuses Qt::ToolTipRole.
    EXPECT_FALSE(model.setData(model.index(1, 0), QStringLiteral("x"), Qt::ToolTipRole));
    // Row 9 lies beyond the four existing rows, so the insert is refused.
    EXPECT_FALSE(model.insertRows(9, 1));
    // The column count grows past three and then shrinks below it, so the tester sees columns both
    // added and removed.
    model.setColumnCount(5);
    model.setColumnCount(2);
    model.setColumnCount(0); // never fewer than one column
    EXPECT_EQ(model.columnCount(), 1);
    // Removing "10" and the first empty row leaves the other empty row and "20", which is now row
    // 1.
    model.removeRows(0, 2);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("20"));
    model.clearRows();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(ZyListModel, HoldsTextsValuesAndCaptions)
{
    ZyListModel model;
    model.setColumnCount(2);
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Code"));
    // The first cell gets no value and the second gets 0, so a value of zero can be told apart
    // from no value at all.
    model.appendRow({QStringLiteral("Deutschland"), QStringLiteral("D")}, {QVariant(), 0});
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Code"));
    EXPECT_EQ(model.index(0, 1).data(Qt::EditRole).toString(), QStringLiteral("D"));
    EXPECT_EQ(model.index(0, 1).data(Qt::UserRole), QVariant(0));
    EXPECT_FALSE(model.index(0, 0).data(Qt::UserRole).isValid());
    // Cells cannot be edited through a view.
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
}

TEST(ZyComboBox, NumbersColumnsFromOneAndRowsFromZero)
{
    ZyComboBox combo;
    QAbstractItemModelTester tester(combo.listModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    combo.setColumns(2);
    combo.setColumnHeaderCaption(1, QStringLiteral("Tätigkeitscode"));
    combo.setColumnHeaderCaption(2, QStringLiteral("Beschreibung"));
    combo.setColumnWidth(1, 100);
    // A width of 0 hides combo column 2, which is column 1 of the zero-based view.
    combo.setColumnWidth(2, 0);
    // A tab separates the texts of a row's columns.
    combo.addListItem(QStringLiteral("L\tLohnempfänger"));
    combo.addListItem(QStringLiteral("A\tMini-Job"));
    combo.addListItem(QStringLiteral("G\tGehaltsempfänger"));

    EXPECT_EQ(combo.columns(), 2);
    EXPECT_EQ(combo.listCount(), 3);
    EXPECT_EQ(combo.columnHeaderCaption(1), QStringLiteral("Tätigkeitscode"));
    // Row 1 is "A\tMini-Job", and its column 2 holds the description.
    EXPECT_EQ(combo.listItemText(1, 2), QStringLiteral("Mini-Job"));
    // Row 3 does not exist, so the answer is an empty string.
    EXPECT_EQ(combo.listItemText(3, 1), QString());
    // Adding items does not select any of them.
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_TRUE(qobject_cast<QTreeView *>(combo.view())->isColumnHidden(1));

    // The text is matched against the text column, column 1 by default, so "G" selects row 2.
    combo.setText(QStringLiteral("G"));
    EXPECT_EQ(combo.listIndex(), 2);
    EXPECT_EQ(combo.text(), QStringLiteral("G"));

    // With column 2 as the text column, selecting a row shows its description.
    combo.setTextColumn(2);
    combo.setListIndex(0);
    EXPECT_EQ(combo.text(), QStringLiteral("Lohnempfänger"));
    EXPECT_EQ(combo.property("ListIndex").toInt(), 0);
    // The ListIndex property works like setListIndex, and -1 clears the text.
    combo.setProperty("ListIndex", -1);
    EXPECT_EQ(combo.text(), QString());
}

TEST(ZyComboBox, ListOnlyComboKeepsATextOutsideTheList)
{
    ZyComboBox combo;
    combo.setText(QStringLiteral("X"));
    // Filling the list selects nothing and keeps the text.
    combo.addListItem(QStringLiteral("M"));
    combo.addListItem(QStringLiteral("W"));
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_EQ(combo.text(), QStringLiteral("X"));
    // Setting again a text that is not in the list keeps no row selected.
    combo.setText(QStringLiteral("X"));
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_EQ(combo.text(), QStringLiteral("X"));
    combo.setListIndex(1);
    EXPECT_EQ(combo.text(), QStringLiteral("W"));
    combo.setListIndex(-1);
    EXPECT_EQ(combo.text(), QString());
    combo.setText(QStringLiteral("X"));
    // Clearing the list also empties the text.
    combo.clearList();
    EXPECT_EQ(combo.listCount(), 0);
    EXPECT_EQ(combo.text(), QString());
}

TEST(ZyComboBox, EditableComboSelectsTheRowItsTextShows)
{
    ZyComboBox combo;
    combo.setEditable(true);
    combo.setText(QStringLiteral("DAK"));
    combo.addListItem(QStringLiteral("AOK"));
    combo.addListItem(QStringLiteral("BKK"));
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_EQ(combo.text(), QStringLiteral("DAK"));
    combo.setListIndex(0);
    // Typing in the editor selects the row whose text matches.
    combo.lineEdit()->setText(QStringLiteral("BKK"));
    EXPECT_EQ(combo.listIndex(), 1);
    // A text with no matching row selects nothing but is kept as typed.
    combo.lineEdit()->setText(QStringLiteral("TK"));
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_EQ(combo.text(), QStringLiteral("TK"));
    combo.setListIndex(-1);
    EXPECT_EQ(combo.text(), QString());
}

TEST(ZyComboBox, LockedComboKeepsSelectionAndText)
{
    ZyComboBox combo;
    combo.addListItem(QStringLiteral("M"));
    combo.addListItem(QStringLiteral("W"));
    combo.setListIndex(0);
    // Locking leaves the combo enabled, but Down and letter keys no longer move the selection and
    // showPopup opens nothing.
    combo.setLocked(true);
    EXPECT_TRUE(combo.isEnabled());
    QTest::keyClick(&combo, Qt::Key_Down);
    QTest::keyClick(&combo, Qt::Key_W);
    EXPECT_EQ(combo.listIndex(), 0);
    combo.showPopup();
    EXPECT_FALSE(combo.view()->isVisible());

    combo.setLocked(false);
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.listIndex(), 1);

    ZyComboBox editable;
    editable.setEditable(true);
    editable.setText(QStringLiteral("abc"));
    editable.setLocked(true);
    // A locked editable combo ignores typed keys.
    QTest::keyClicks(&editable, QStringLiteral("xyz"));
    EXPECT_EQ(editable.text(), QStringLiteral("abc"));
}

TEST(ZyMultiColumnCombo, FindsCellsAndAnswersValues)
{
    ZyMultiColumnCombo combo;
    QAbstractItemModelTester tester(combo.listModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    combo.setColumns(4);
    combo.addRow({QStringLiteral("deutsch"), QStringLiteral("Deutschland"), QStringLiteral("0"), QStringLiteral("D")});
    combo.addRow({QStringLiteral("österr."), QStringLiteral("Österreich"), QStringLiteral("151"), QStringLiteral("A")},
                 {QVariant(), QVariant(), 151, QVariant()});
    combo.addRow({QStringLiteral("0"), QStringLiteral("Null"), QStringLiteral("0"), QStringLiteral("0")});
    combo.setProperty("HelpContextID", 3);
    EXPECT_EQ(combo.helpContextID(), 3);

    using Cells = QList<ZyListCell>;
    // findItem numbers both rows and columns from 1, unlike listItemData. Rows 1 and 3 hold "0" at
    // columns 3 and 1, 3, 4; row 2, "151", has none.
    EXPECT_EQ(combo.findItem(QStringLiteral("0")), (Cells{{1, 3}, {3, 1}, {3, 3}, {3, 4}}));
    EXPECT_EQ(combo.findItem(QStringLiteral("A")), (Cells{{2, 4}}));
    // Matching is exact and case-sensitive.
    EXPECT_TRUE(combo.findItem(QStringLiteral("a")).isEmpty());

    // listItemData counts rows from 0, so row 1 is the Austria row, whose column 3 was given the
    // value 151.
    EXPECT_EQ(combo.listItemData(1, 3), QVariant(151));
    // A cell given no value answers its text.
    EXPECT_EQ(combo.listItemData(0, 4), QVariant(QStringLiteral("D")));
    combo.setListItemData(0, 4, QStringLiteral("DEU"));
    EXPECT_EQ(combo.listItemData(0, 4), QVariant(QStringLiteral("DEU")));
    // Row 5 does not exist, so the value is invalid.
    EXPECT_FALSE(combo.listItemData(5, 1).isValid());
}

TEST(ZyDatePicker, CanBeEmptyAndStartsFromToday)
{
    // Today is pinned to 17.05.2024 so that stepping an empty picker gives a known day.
    zy::Clock::set(QDateTime(QDate(2024, 5, 17), QTime(9, 0)));
    ZyDatePicker picker;
    EXPECT_TRUE(picker.isEmpty());
    // currentDate() can report empty and refused states, not just a date.
    EXPECT_TRUE(picker.currentDate().isEmpty());
    EXPECT_TRUE(picker.text().trimmed().isEmpty());
    ASSERT_NE(picker.calendarWidget(), nullptr);

    picker.setCurrentDate(QDate(2023, 12, 31));
    EXPECT_EQ(picker.currentDate(), QDate(2023, 12, 31));
    EXPECT_EQ(picker.text(), QStringLiteral("31.12.2023"));
    picker.setCurrentDate(QDate());
    EXPECT_TRUE(picker.isEmpty());
    // Through the CurrentDate property an empty picker reads as an invalid QDate.
    EXPECT_FALSE(picker.property("CurrentDate").toDate().isValid());
    picker.setProperty("CurrentDate", QDate(2020, 2, 29));
    EXPECT_EQ(picker.currentDate(), QDate(2020, 2, 29));
    // std::nullopt empties the picker just as an invalid QDate does.
    picker.setCurrentDate(std::nullopt);
    EXPECT_TRUE(picker.isEmpty());

    // Stepping an empty picker starts from today, not from its hidden minimum.
    picker.stepUp();
    EXPECT_EQ(picker.currentDate(), QDate(2024, 5, 17));

    // Delete over the whole text empties it.
    picker.selectAll();
    QTest::keyClick(&picker, Qt::Key_Delete);
    EXPECT_TRUE(picker.isEmpty());

    // Nothing typed is completed from today: a day alone is no date.
    QTest::keyClicks(&picker, QStringLiteral("03"));
    // A day typed on its own is refused rather than completed with today's month and year.
    EXPECT_TRUE(picker.currentDate().isRefused());
    EXPECT_FALSE(picker.hasAcceptableInput());
    QTest::keyClicks(&picker, QStringLiteral(".05.2024"));
    EXPECT_EQ(picker.currentDate(), QDate(2024, 5, 3));

    // A locked picker ignores Delete and Up, so the date stays 03.05.2024.
    picker.setLocked(true);
    EXPECT_TRUE(picker.isEnabled());
    picker.selectAll();
    QTest::keyClick(&picker, Qt::Key_Delete);
    QTest::keyClick(&picker, Qt::Key_Up);
    EXPECT_EQ(picker.currentDate(), QDate(2024, 5, 3));
    // Release the pinned clock so later tests see the real time again.
    zy::Clock::set(std::nullopt);
}

// Up and Down step the part of the date the cursor is in.
TEST(ZyDatePicker, StepsThePartTheCursorIsIn)
{
    // In "15.03.2025", positions 0–2 are the day, 3–5 the month and 6–10 the year. So cursor 1
    // with Up gives the 16th, 4 with Up April, 10 with Down 2024, and 0 with Down the 14th.
    const struct {
        int cursor;
        Qt::Key key;
        QDate date;
    } cases[] = {{1, Qt::Key_Up, QDate(2025, 3, 16)},
                 {4, Qt::Key_Up, QDate(2025, 4, 15)},
                 {10, Qt::Key_Down, QDate(2024, 3, 15)},
                 {0, Qt::Key_Down, QDate(2025, 3, 14)}};
    for (const auto &c : cases) {
        ZyDatePicker picker;
        picker.setCurrentDate(QDate(2025, 3, 15));
        picker.findChild<QLineEdit *>()->setCursorPosition(c.cursor);
        QTest::keyClick(&picker, c.key);
        EXPECT_EQ(picker.currentDate(), c.date) << c.cursor;
    }
}

// The calendar opens at the date shown (a typed one taken first), at today for an empty
// field; the day picked in it is taken. A locked field opens none.
TEST(ZyDatePicker, CalendarOpensAtTheDateAndTakesTheDayPicked)
{
    // Pinned so that an empty field opens the calendar at 17.05.2024.
    zy::Clock::set(QDateTime(QDate(2024, 5, 17), QTime(9, 0)));
    QWidget window;
    auto *picker = new ZyDatePicker;
    (new QVBoxLayout(&window))->addWidget(picker);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const struct {
        const char *typed; // nullptr: empty
        QDate opensAt;
    } cases[] = {{nullptr, QDate(2024, 5, 17)}, {"1.12.2026", QDate(2026, 12, 1)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "empty");
        // Each case starts from an empty field, so the earlier case's date cannot decide where the
        // calendar opens.
        picker->setEmpty();
        picker->setFocus();
        if (c.typed)
            QTest::keyClicks(picker, QString::fromLatin1(c.typed));
        // F4 opens the calendar popup.
        QTest::keyClick(picker, Qt::Key_F4);
        QCalendarWidget *calendar = picker->calendarWidget();
        ASSERT_TRUE(calendar->isVisible());
        EXPECT_EQ(calendar->selectedDate(), c.opensAt);
        // Focus moves to the calendar's day grid, so keys now go to the grid.
        QWidget *day = QApplication::focusWidget();
        ASSERT_TRUE(day && calendar->isAncestorOf(day));
        // Right moves one day on and Return takes it, so the picker ends one day after the date
        // the calendar opened at.
        QTest::keyClick(day, Qt::Key_Right);
        QTest::keyClick(day, Qt::Key_Return);
        EXPECT_FALSE(calendar->isVisible());
        EXPECT_EQ(picker->currentDate(), c.opensAt.addDays(1));
    }
    picker->setLocked(true);
    QTest::keyClick(picker, Qt::Key_F4);
    // A locked picker opens no calendar on F4.
    EXPECT_FALSE(picker->calendarWidget()->isVisible());
    zy::Clock::set(std::nullopt);
}

TEST(ZyCheckBox, GreyOnlyByProgramAndClicksToggle)
{
    ZyCheckBox box;
    for (int v : {0, 1, 2}) {
        box.setValue(v);
        EXPECT_EQ(box.value(), v);
    }
    // A value outside 0–2 is stored as 0.
    box.setValue(7);
    EXPECT_EQ(box.value(), 0);
    // Clicking from grey (2) gives 1, and later clicks toggle between 1 and 0 without returning to
    // 2.
    box.setValue(2);
    box.click();
    EXPECT_EQ(box.value(), 1);
    box.click();
    EXPECT_EQ(box.value(), 0);
    box.click();
    EXPECT_EQ(box.value(), 1);
    EXPECT_EQ(box.property("Value").toInt(), 1);
}

TEST(ZyTextBoxes, LockedIsReadOnlyButEnabled)
{
    ZyTextBox line;
    line.setText(QStringLiteral("Meier"));
    // Locked makes the box read-only, but it stays enabled.
    line.setProperty("Locked", true);
    QTest::keyClicks(&line, QStringLiteral("x"));
    EXPECT_EQ(line.property("Text").toString(), QStringLiteral("Meier"));
    EXPECT_TRUE(line.isEnabled());
    // A 40000-character text is kept whole.
    line.setText(QString(40000, QLatin1Char('a')));
    EXPECT_EQ(line.text().size(), 40000);

    ZyMultiLineTextBox area;
    area.setLocked(true);
    EXPECT_TRUE(area.isReadOnly());
}

TEST(ZyTextBoxes, MultiLineTextAnswersWhatItWasGivenUntilEdited)
{
    ZyMultiLineTextBox area;
    const QString stored = QStringLiteral("Zeile 1\r\nZeile 2\u00a0Ende");
    // Until the user edits, text() returns the stored text unchanged, including its CRLF and
    // non-breaking space.
    area.setText(stored);
    EXPECT_EQ(area.text(), stored);
    area.moveCursor(QTextCursor::End);
    QTest::keyClicks(&area, QStringLiteral("!"));
    // After an edit, the text comes back with the line break as "\n" and the non-breaking space as
    // a plain space.
    EXPECT_EQ(area.text(), QStringLiteral("Zeile 1\nZeile 2 Ende!"));
}

TEST(Binding, NamesTheControlAndTagsIt)
{
    ZyTextBox box;
    // bindControl returns the control it is given, sets its object name to the column and stores
    // the tag. A widget that was never bound answers an empty tag.
    EXPECT_EQ(bindControl(&box, QStringLiteral("name"), QStringLiteral("DBText")), &box);
    EXPECT_EQ(box.objectName(), QStringLiteral("name"));
    EXPECT_EQ(controlTag(&box), QStringLiteral("DBText"));
    QLineEdit plain;
    EXPECT_EQ(controlTag(&plain), QString());
}
