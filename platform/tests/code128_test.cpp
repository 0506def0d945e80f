#include "platform/code128.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace zy;

// Every symbol is eleven modules wide, its bars add up to an even count, and no two
// symbols look alike: the properties a scanner relies on.
TEST(Code128, SymbolTableKeepsTheRulesOfTheCode)
{
    QSet<QString> seen;
    for (int v = 0; v <= 105; ++v) {
        const std::vector<int> w = code128::modules({v});
        ASSERT_EQ(w.size(), 6u) << v;
        int sum = 0, bars = 0;
        QString key;
        for (size_t i = 0; i < w.size(); ++i) {
            EXPECT_GE(w[i], 1);
            EXPECT_LE(w[i], 4);
            sum += w[i];
            bars += i % 2 == 0 ? w[i] : 0;
            key += QString::number(w[i]);
        }
        EXPECT_EQ(sum, 11) << v;
        EXPECT_EQ(bars % 2, 0) << v;
        EXPECT_FALSE(seen.contains(key)) << v;
        seen << key;
    }
    const std::vector<int> stop = code128::modules({106});
    EXPECT_EQ(stop.size(), 7u);
}

TEST(Code128, DigitsGoInPairsOtherTextAsCodeSetB)
{
    // 104 (start B) + 1·33 ("A") + 2·34 ("B") = 205; 205 mod 103 = 102.
    EXPECT_EQ(code128::symbols(QStringLiteral("AB")), (std::vector<int>{104, 33, 34, 102, 106}));
    // 105 (start C) + 1·12 + 2·34 = 185; 185 mod 103 = 82.
    EXPECT_EQ(code128::symbols(QStringLiteral("1234")), (std::vector<int>{105, 12, 34, 82, 106}));
    // An odd count of digits goes as code set B.
    EXPECT_EQ(code128::symbols(QStringLiteral("123")).front(), 104);
    EXPECT_EQ(code128::symbols(QStringLiteral("31002012340000001000004711")).size(), 13u + 3u + 0u);
    EXPECT_TRUE(code128::symbols(QString()).empty());
    EXPECT_TRUE(code128::symbols(QStringLiteral("Größe")).empty());
}
