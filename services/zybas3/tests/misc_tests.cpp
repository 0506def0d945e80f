/*
 * Checks Misc's date formatting and its two answers that give Empty. A table of inputs, each with
 * the exact text expected, runs through fktAllDateString one row at a time. Each result must also
 * be a non-null QString, even when it is empty.
 */
#include "services/zybas3/misc.h"

#include "platform/variant.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

using zy::bas3::Misc;

namespace {

// One row of the table: a label that SCOPED_TRACE shows on failure, the value handed in, and the
// exact text expected back.
struct DateCase {
    const char *name;
    QVariant input;
    QString expected;
};

} // namespace

TEST(MiscDateString, GivesQuotedIsoDateForDatesAndDateTextsElseEmptyText)
{
    const QString feb1 = QStringLiteral("'2024-02-01'");
    const QString none = QStringLiteral("");
    // Rows yielding a quoted date cover dates, date-times, dotted day.month.year texts with one or
    // two digits for day and month, two-digit years (29 gives 2029, 30 gives 1930), blanks, times
    // and ISO texts. The rows yielding empty text are Empty, Null, numbers, booleans, impossible
    // dates, slashes, unpadded ISO and trailing words.
    const DateCase cases[] = {
        {"date", QDate(2024, 3, 5), QStringLiteral("'2024-03-05'")},
        {"date-time gives its date part", QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)),
         QStringLiteral("'2024-03-05'")},
        {"year padded to four digits", QDate(812, 1, 9), QStringLiteral("'0812-01-09'")},
        {"leap day", QStringLiteral("29.2.2024"), QStringLiteral("'2024-02-29'")},
        {"d.M.yyyy", QStringLiteral("1.2.2024"), feb1},
        {"dd.MM.yyyy", QStringLiteral("01.02.2024"), feb1},
        {"d.M.yy", QStringLiteral("1.2.24"), feb1},
        {"yy 29 is this century", QStringLiteral("31.12.29"), QStringLiteral("'2029-12-31'")},
        {"yy 30 is the last century", QStringLiteral("1.2.30"), QStringLiteral("'1930-02-01'")},
        {"surrounding blanks", QStringLiteral("  1.2.2024 "), feb1},
        {"German date with time", QStringLiteral("01.02.2024 10:30"), feb1},
        {"German date with seconds", QStringLiteral("1.2.2024 7:05:09"), feb1},
        {"ISO", QStringLiteral("2024-02-01"), feb1},
        {"ISO date-time", QStringLiteral("2024-02-01T10:30:00.000"), feb1},
        {"ISO date-time with blank", QStringLiteral("2024-02-01 10:30:00"), feb1},
        {"Empty", zy::vb::Empty(), none},
        {"Null", zy::vb::Null(), none},
        {"empty text", QStringLiteral(""), none},
        {"word", QStringLiteral("abc"), none},
        {"whole number", 45000, none},
        {"fraction", 45000.5, none},
        {"number as text", QStringLiteral("45000"), none},
        {"boolean", true, none},
        {"invalid QDate", QDate(), none},
        {"no such day", QStringLiteral("31.4.2024"), none},
        {"no leap day", QStringLiteral("29.2.2023"), none},
        {"month 13", QStringLiteral("1.13.2024"), none},
        {"no year", QStringLiteral("1.2."), none},
        {"three-digit year", QStringLiteral("1.2.202"), none},
        {"slashes", QStringLiteral("1/2/2024"), none},
        {"ISO without leading zeros", QStringLiteral("2024-2-1"), none},
        {"impossible time", QStringLiteral("01.02.2024 25:00"), none},
        {"text after the date", QStringLiteral("01.02.2024 x"), none},
    };
    for (const DateCase &c : cases) {
        // Tags every expectation below with the row's name, so a failure tells which row broke.
        SCOPED_TRACE(c.name);
        const QString result = Misc::instance().fktAllDateString(c.input);
        EXPECT_EQ(result, c.expected);
        EXPECT_FALSE(result.isNull()); // "" goes into SQL text as it is
    }
}

// A text and the same day as a date value must give one result: "1.2.2024" and QDate(2024, 2, 1)
// both yield '2024-02-01'.
TEST(MiscDateString, DateTextAndDateGiveTheSameText)
{
    EXPECT_EQ(Misc::instance().fktAllDateString(QStringLiteral("1.2.2024")),
              Misc::instance().fktAllDateString(QDate(2024, 2, 1)));
}

// test() and fktMsg both answer Empty; fktMsg does so for a text and for a null QString.
TEST(Misc, TestAndMessageAnswerEmpty)
{
    EXPECT_TRUE(zy::vb::isEmpty(Misc::instance().test()));
    EXPECT_TRUE(zy::vb::isEmpty(Misc::instance().fktMsg(QStringLiteral("x"), 0)));
    EXPECT_TRUE(zy::vb::isEmpty(Misc::instance().fktMsg(QString(), 0)));
}
