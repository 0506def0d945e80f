/*
 * Supplies a shared table of edits that tests replay on a date picker showing 15.03.2025. Each
 * edit is a key or mouse sequence paired with the date it should leave stored, or with the text
 * that should stay and be refused. Small helpers find the picker's inner line edit, find the click
 * point before a given character and repeat a key press. The cases use these helpers to move the
 * cursor, select, delete and type. The table is built once and handed out by reference.
 */
#pragma once
#include "platform/widgets/zydatepicker.h"

#include <QDate>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <vector>

namespace zy::test {

// What a clerk does to correct part of a shown 15.03.2025 in a date field that has the
// focus, and what the field then holds: `date` shown and stored, or, when invalid, the
// text `shown` stays, is refused and the stored date is kept.
struct DateCorrection {
    const char *name;
    std::function<void(widgets::ZyDatePicker *field)> keys;
    QDate date;
    const char *shown = nullptr;
};

// Takes the first QLineEdit child that findChild returns; every case that clicks assumes the
// picker's text sits in it.
inline QLineEdit *lineOf(widgets::ZyDatePicker *field) { return field->findChild<QLineEdit *>(); }

// Where a click puts the cursor before the character at `position`.
inline QPoint pointBefore(QLineEdit *line, int position)
{
    // Scans pixel by pixel along the vertical middle and returns the first x whose cursor position
    // equals `position`; for position 1 in 15.03.2025 the click lands between the '1' and the '5'.
    const int y = line->height() / 2;
    for (int x = 0; x < line->width(); ++x)
        if (line->cursorPositionAt(QPoint(x, y)) == position)
            return QPoint(x, y);
    // When no x maps to the position, it falls back to the left edge of the line.
    return QPoint(0, y);
}

inline void press(widgets::ZyDatePicker *field, Qt::Key key, int times = 1, Qt::KeyboardModifiers modifiers = {})
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(field, key, modifiers);
}

inline const std::vector<DateCorrection> &dateCorrections()
{
    static const std::vector<DateCorrection> cases = {
        {"End, Backspace, 6",
         [](widgets::ZyDatePicker *f) {
             press(f, Qt::Key_End);
             // One Backspace from End removes the year's last digit, so 2025 becomes 202 and
             // typing 6 gives 2026.
             press(f, Qt::Key_Backspace);
             QTest::keyClicks(f, QStringLiteral("6"));
         },
         QDate(2026, 3, 15)},
        {"End, four times Backspace, 2027",
         [](widgets::ZyDatePicker *f) {
             press(f, Qt::Key_End);
             // Four Backspaces clear the whole year and leave 15.03.
             press(f, Qt::Key_Backspace, 4);
             QTest::keyClicks(f, QStringLiteral("2027"));
         },
         QDate(2027, 3, 15)},
        {"Home, Shift+Right twice, 16",
         [](widgets::ZyDatePicker *f) {
             press(f, Qt::Key_Home);
             // Two Shift+Right steps from Home select the two day digits, so the typed text
             // replaces them.
             press(f, Qt::Key_Right, 2, Qt::ShiftModifier);
             QTest::keyClicks(f, QStringLiteral("16"));
         },
         QDate(2025, 3, 16)},
        {"Delete in the month, 4",
         [](widgets::ZyDatePicker *f) {
             press(f, Qt::Key_Home);
             // Four steps from Home land before index 4 of 15.03.2025, the month's second digit,
             // so Delete removes the 3 and typing 4 makes 04.
             press(f, Qt::Key_Right, 4);
             press(f, Qt::Key_Delete);
             QTest::keyClicks(f, QStringLiteral("4"));
         },
         QDate(2025, 4, 15)},
        {"click between the day's digits, Backspace, 2",
         [](widgets::ZyDatePicker *f) {
             QTest::mouseClick(lineOf(f), Qt::LeftButton, {}, pointBefore(lineOf(f), 1));
             // With the cursor after the '1', Backspace removes it and the typed 2 takes its
             // place, giving 25.
             press(f, Qt::Key_Backspace);
             QTest::keyClicks(f, QStringLiteral("2"));
         },
         QDate(2025, 3, 25)},
        {"double click on the year, 2026",
         [](widgets::ZyDatePicker *f) {
             // Position 8 lies inside the year (indexes 6 to 9), and the case relies on the double
             // click selecting just that year.
             QTest::mouseDClick(lineOf(f), Qt::LeftButton, {}, pointBefore(lineOf(f), 8));
             QTest::keyClicks(f, QStringLiteral("2026"));
         },
         QDate(2026, 3, 15)},
        {"a day that does not exist",
         [](widgets::ZyDatePicker *f) {
             press(f, Qt::Key_Home);
             press(f, Qt::Key_Right, 2, Qt::ShiftModifier);
             // 32 replaces the day, and March has 31 days, so the case expects an invalid QDate
             // with 32.03.2025 left shown.
             QTest::keyClicks(f, QStringLiteral("32"));
         },
         QDate(), "32.03.2025"},
    };
    // The function-local static is initialized once, on the first call, so every caller gets the
    // same vector.
    return cases;
}

} // namespace zy::test
