#include "platform/variant.h"
#include "platform/locale.h"
#include "platform/money.h"
#include "testsupport/printers.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using zy::vb::dateOf;

TEST(VariantDates, TextsAndValuesReadAsTheGermanRunTimeReadThem)
{
    const struct {
        QVariant value;
        QDate expected; // invalid: no date
    } cases[] = {
        {QStringLiteral("15.05.2024"), QDate(2024, 5, 15)},
        {QStringLiteral(" 1.2.2024 "), QDate(2024, 2, 1)},
        {QStringLiteral("01.01.1925"), QDate(1925, 1, 1)}, // four digits stay as written
        {QStringLiteral("31.12.1899"), QDate(1899, 12, 31)},
        {QStringLiteral("1.1.25"), QDate(2025, 1, 1)},     // two digits: 00 to 29 in the 2000s ...
        {QStringLiteral("31.12.29"), QDate(2029, 12, 31)},
        {QStringLiteral("01.01.30"), QDate(1930, 1, 1)},   // ... 30 to 99 in the 1900s
        {QStringLiteral("15.06.80"), QDate(1980, 6, 15)},
        {QStringLiteral("2024-02-29"), QDate(2024, 2, 29)},
        {QStringLiteral("29.02.2023"), QDate()},
        {QStringLiteral("kein Datum"), QDate()},
        {QString(), QDate()},
        {QDate(2024, 3, 1), QDate(2024, 3, 1)},
        {QDateTime(QDate(2024, 3, 1), QTime(13, 5)), QDate(2024, 3, 1)},
        {QDate(), QDate()},
        {QVariant(), QDate()},
        {zy::vb::Null(), QDate()},
        {20240301, QDate()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        const std::optional<QDate> got = dateOf(c.value);
        if (c.expected.isValid()) {
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(*got, c.expected);
        } else {
            EXPECT_FALSE(got.has_value());
        }
    }
}

} // namespace

// A number typed into a field, a cell or a prompt: every reader reads any minus sign before
// the figure as a minus, and refuses a dash of another kind rather than dropping it.
TEST(TypedNumbers, EveryReaderReadsAnyMinusSign)
{
    const struct {
        const char *text;
        std::optional<double> number;
    } cases[] = {
        {"-50", -50.0},      {"−50", -50.0},   {"–50", -50.0},     {" – 12,5 ", std::nullopt}, {"−12,5", -12.5},
        {"–1.234,5", -1234.5}, {"—50", std::nullopt}, {"‐50", std::nullopt}, {"50–", std::nullopt}, {"−", std::nullopt},
        {"12", 12.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(zy::typedNumber(text), c.number);
        EXPECT_EQ(zy::vb::parseNumber(text), c.number);
        const std::optional<zy::Money> amount = zy::Money::parse(text);
        EXPECT_EQ(amount ? std::optional<double>(amount->toDouble()) : std::nullopt, c.number);
    }
}
