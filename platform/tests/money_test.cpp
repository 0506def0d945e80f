#include "platform/money.h"

#include <gtest/gtest.h>

using zy::Money;

TEST(Money, ParsesTypedGermanTextExactly)
{
    struct Case {
        const char *text;
        std::optional<qint64> units;
    };
    const Case cases[] = {
        {"1.234,5", 12345000},     {"-50", -500000},        {"1234.5", std::nullopt}, {"0,10", 1000},
        {" 1.234,56 € ", 12345600}, {"-1.234.567,891", -12345678910}, {"1.234.567", 12345670000},
        {",5", 5000},              {"+7", 70000},           {"0,00005", 1},         {"-0,00005", -1},
        {"0,00004", 0},            {"12345678901234", 123456789012340000},
        {"", std::nullopt},        {"€", std::nullopt},     {"1,2,3", std::nullopt}, {"12.34,5", std::nullopt},
        {"1.2.3", std::nullopt},   {"abc", std::nullopt},   {"1e3", std::nullopt},  {"- 5", std::nullopt},
        {"123456789012345", std::nullopt}, {"١٢", std::nullopt},
        // A dot groups thousands, also as the only separator: never a decimal point.
        {"1.500", 15000000},       {"1.500,00", 15000000},  {"1500,5", 15005000},  {"12,50 €", 125000},
        {"-12,50 €", -125000},     {"+12,50€", 125000},     {"1.50", std::nullopt}, {"1.5", std::nullopt},
        {"1500.50", std::nullopt}, {"12,5o", std::nullopt}, {"0,50 EUR", std::nullopt}, {"1.500.", std::nullopt},
        {".500", std::nullopt},    {"-", std::nullopt},
        // Every minus sign reads as one: "−" (U+2212) and "–" (U+2013, what mail and word
        // processors make of "-"); a dash of another kind is no sign.
        {"−50", -500000},          {"–12,50 €", -125000},   {" −1.234,5", -12345000}, {"—5", std::nullopt},
        {"5−", std::nullopt},      {"−", std::nullopt},     {"−−5", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<Money> parsed = Money::parse(QString::fromUtf8(c.text));
        ASSERT_EQ(parsed.has_value(), c.units.has_value()) << c.text;
        if (c.units) {
            EXPECT_EQ(parsed->units(), *c.units) << c.text;
        }
    }
}

// Text a machine wrote: PostgreSQL prints 1.5 as "1.5000", which typed German would be 15000.
TEST(Money, ParsesMachineDecimalsExactly)
{
    struct Case {
        const char *text;
        std::optional<qint64> units;
    };
    const Case cases[] = {
        {"1.500", 15000},          {"1.5000", 15000},       {"1234.5", 12345000},  {"-50", -500000},
        {"-0.0001", -1},           {" 7 ", 70000},          {"0.00005", 1},        {".5", 5000},
        {"12345678901234.9999", 123456789012349999},
        {"", std::nullopt},        {"1,5", std::nullopt},   {"1.234.567", std::nullopt}, {"1.5 €", std::nullopt},
        {"+7", std::nullopt},      {"1e3", std::nullopt},   {".", std::nullopt},   {"-", std::nullopt},
        {"123456789012345", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<Money> parsed = Money::parseDecimal(QString::fromUtf8(c.text));
        ASSERT_EQ(parsed.has_value(), c.units.has_value()) << c.text;
        if (c.units) {
            EXPECT_EQ(parsed->units(), *c.units) << c.text;
        }
    }
}

TEST(Money, ShowsGermanCentsAndIsoText)
{
    struct Case {
        qint64 units;
        const char *shown;
        const char *iso;
    };
    const Case cases[] = {
        {12345000, "1.234,50 €", "1234.5"},       {0, "0,00 €", "0"},
        {-12345678910, "-1.234.567,89 €", "-1234567.891"}, {1050, "0,11 €", "0.105"},
        {-1050, "-0,11 €", "-0.105"},             {-40, "0,00 €", "-0.004"},
        {1000000000, "100.000,00 €", "100000"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Money::fromUnits(c.units).toString(), QString::fromUtf8(c.shown)) << c.units;
        EXPECT_EQ(Money::fromUnits(c.units).toIsoText(), QString::fromUtf8(c.iso)) << c.units;
        EXPECT_EQ(Money::parseDecimal(Money::fromUnits(c.units).toIsoText())->units(), c.units);
    }
}

TEST(Money, SumsWithoutBinaryFloatErrors)
{
    Money sum;
    for (int i = 0; i < 1000; ++i)
        sum += *Money::parse(QStringLiteral("0,10"));
    EXPECT_EQ(sum, Money::fromEuros(100));
    EXPECT_EQ(*Money::parse(QStringLiteral("0,10")) + *Money::parse(QStringLiteral("0,20")) + *Money::parse(QStringLiteral("0,30")),
              *Money::parse(QStringLiteral("0,60")));
    // Floats a database delivers come back to the ten-thousandth they stand for.
    EXPECT_EQ(Money::fromDouble(0.1 + 0.2)->units(), 3000);
    EXPECT_EQ(Money::fromDouble(1234.5678)->units(), 12345678);
    EXPECT_FALSE(Money::fromDouble(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(Money::fromDouble(1e300));
}

// A rate times hours rounds half up at the cent from the exact product, and an amount to
// whole euros half up: the figures of the provisions list and of a notification's gross pay.
TEST(Money, RoundsProductsAndEurosHalfUp)
{
    const Money rate = *Money::parse(QStringLiteral("19,31"));
    const struct {
        double hours;
        const char *amount;
    } products[] = {{168.5, "3.253,74"}, {187.5, "3.620,63"}, {168.33, "3.250,45"}, {-168.5, "-3.253,74"}, {0, "0"}};
    for (const auto &p : products)
        EXPECT_EQ(rate.times(p.hours).roundedToCent(), *Money::parse(QString::fromLatin1(p.amount))) << p.hours;
    const struct {
        const char *amount;
        qint64 euros;
    } euros[] = {{"30.636,50", 30637}, {"30.636,49", 30636}, {"1500,5", 1501}, {"-0,50", -1}, {"0,4999", 0}};
    for (const auto &e : euros)
        EXPECT_EQ(Money::parse(QString::fromLatin1(e.amount))->roundedToEuro(), Money::fromEuros(e.euros)) << e.amount;
}

// Money typed is read at the cent, half up, so that a column stores what it shows; a rate
// keeps four decimals, says when a typed one had more, and shows every decimal it holds.
TEST(Money, ReadsMoneyAtTheCentAndRatesAsTyped)
{
    const struct {
        const char *typed;
        std::optional<qint64> cents;   // parseCents, in units
        bool rounded;                  // parse() dropped a digit other than 0
    } typed[] = {
        {"250,555", 2505600, false},   {"100,555", 1005600, false},  {"12,345678", 123500, true},
        {"25,555", 255600, false},     {"250,554", 2505500, false},  {"0,005", 100, false},
        {"-0,005", -100, false},       {"14,12340000", 141200, false}, {"1.234,5", 12345000, false},
        {"0,00001", 0, true},          {"1,50", 15000, false},       {"abc", std::nullopt, false},
    };
    for (const auto &t : typed) {
        SCOPED_TRACE(t.typed);
        const std::optional<Money> cents = Money::parseCents(QString::fromUtf8(t.typed));
        ASSERT_EQ(cents.has_value(), t.cents.has_value());
        if (t.cents) {
            EXPECT_EQ(cents->units(), *t.cents);
        }
        bool rounded = !t.rounded;
        Money::parse(QString::fromUtf8(t.typed), rounded);
        EXPECT_EQ(rounded, t.rounded);
    }
    const struct {
        qint64 units;
        const char *shown;
    } rates[] = {{141235, "14,1235"}, {141200, "14,12"}, {145000, "14,50"}, {141230, "14,123"},
                 {0, "0,00"},         {-141235, "-14,1235"}, {12345678901, "1.234.567,8901"}};
    for (const auto &r : rates)
        EXPECT_EQ(Money::fromUnits(r.units).toRateText(), QString::fromUtf8(r.shown)) << r.units;
}

// A typed amount is rounded once, from the digits typed, at the place its use keeps: never
// first to the fourth decimal and then again (12,34499 would become 12,3450 and so 12,35).
TEST(Money, RoundsATypedAmountOnceFromItsDigits)
{
    const struct {
        const char *typed;
        qint64 cents;   // parseCents, in units
        qint64 euros;   // parseEuros, whole euros
    } cases[] = {
        {"12,34499", 123400, 12},           {"0,00499", 0, 0},                 {"99,994999", 999900, 100},
        {"1.234,564999", 12345600, 1235},   {"12,345", 123500, 12},            {"0,005", 100, 0},
        {"-12,34499", -123400, -12},        {"-0,00499", 0, 0},                {"30.636,49999", 306365000, 30636},
        {"30.636,5", 306365000, 30637},     {"30.636,4999999999", 306365000, 30636}, {"0,4999", 5000, 0},
        {"12345678901234,995", 123456789012350000, 12345678901235},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        ASSERT_TRUE(Money::parseCents(typed));
        EXPECT_EQ(Money::parseCents(typed)->units(), c.cents);
        ASSERT_TRUE(Money::parseEuros(typed));
        EXPECT_EQ(Money::parseEuros(typed)->units(), c.euros * Money::kUnitsPerEuro);
    }
    for (const char *bad : {"", "1.50", "12,5o", "1,2,3"}) {
        EXPECT_FALSE(Money::parseCents(QString::fromUtf8(bad))) << bad;
        EXPECT_FALSE(Money::parseEuros(QString::fromUtf8(bad))) << bad;
    }
}

// A rate keeps its four decimals when it prices hours, and the product is rounded once, at
// the cent: never the rate first, nor the product first to four decimals (0,0099 € × 0,5 is
// 0,00495 €: 0,00 €, not 0,0050 € and so 0,01 €). Sums of products are rounded once too.
TEST(Money, PricesAtTheRateAsStoredAndRoundsOnce)
{
    const struct {
        const char *rate;
        double hours;
        const char *amount;
    } products[] = {
        {"20,4449", 171.75, "3.511,41"}, {"20,3765", 127.75, "2.603,10"}, {"19,8765", 127.75, "2.539,22"},
        {"0,0099", 0.5, "0"},            {"0,0099", -0.5, "0"},           {"20,4449", 7.8, "159,47"},
        {"19,31", 0.01, "0,19"},
    };
    for (const auto &p : products)
        EXPECT_EQ(Money::parse(QString::fromLatin1(p.rate))->times(p.hours).roundedToCent(), *Money::parse(QString::fromLatin1(p.amount)))
            << p.rate << " × " << p.hours;
    const Money rate = *Money::parse(QStringLiteral("0,0099"));
    EXPECT_EQ((rate.times(0.5) + rate.times(0.5)).roundedToCent(), *Money::parse(QStringLiteral("0,01")));
    // A month of six-day-week days of 38,5 / 6 hours each, priced day by day: 166,8333… hours
    // at 20,4449 are 3.410,89 (not 3.410,91 with each day cut to four decimals first).
    const Money stored = *Money::parse(QStringLiteral("20,4449"));
    PricedAmount month;
    for (int day = 0; day < 26; ++day)
        month += stored.times(38.5 / 6);
    EXPECT_EQ(month.roundedToCent(), *Money::parse(QStringLiteral("3.410,89")));
}
