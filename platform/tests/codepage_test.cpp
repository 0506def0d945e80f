#include "platform/codepage.h"

#include <gtest/gtest.h>

using namespace zy;

// A file is read as its writer meant it: UTF-8 when its bytes are UTF-8 (the byte-order mark
// dropped), else the Windows code page when every byte is a character there; else nothing,
// naming the first byte that is none.
TEST(CodePage, AFileIsReadAsUtf8OrWindows1252)
{
    const struct {
        const char *name;
        QByteArray bytes;
        std::optional<QString> text;
        bool windows1252;
        qsizetype badByte;
    } cases[] = {
        {"UTF-8", "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC", QStringLiteral("Größe €"), false, -1},
        {"byte-order mark", "\xEF\xBB\xBF" "f\xC3\xBCr", QStringLiteral("für"), false, -1},
        {"empty", "", QString(), false, -1},
        {"ISO-8859-1", "f\xFCr G\xE4ste", QStringLiteral("für Gäste"), true, -1},
        {"Windows-1252", "\x84" "a\x93 \x80 \x96 \x9F", QStringLiteral("„a“ € – Ÿ"), true, -1},
        {"half a UTF-8 character at the end", "f\xC3", QStringLiteral("fÃ"), true, -1},
        {"a byte of neither", "\xFC\x81x", std::nullopt, false, 1},
        {"each free byte", "a\x8D", std::nullopt, false, 1},
        {"0x8F", "\x8F", std::nullopt, false, 0},
        {"0x90", "ab\x90", std::nullopt, false, 2},
        {"0x9D", "\xE4\x9D", std::nullopt, false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        qsizetype bad = -1;
        const std::optional<FileText> read = textOfFile(c.bytes, &bad);
        ASSERT_EQ(read.has_value(), c.text.has_value());
        EXPECT_EQ(bad, c.badByte);
        if (read) {
            EXPECT_EQ(read->text, *c.text);
            EXPECT_EQ(read->windows1252, c.windows1252);
            EXPECT_FALSE(read->text.contains(QChar::ReplacementCharacter));
        }
    }
    // What the code page writes, it reads back.
    const QString german = QStringLiteral("Größe „5 €“ – Ärger");
    EXPECT_EQ(textOfFile(toWindows1252(german))->text, german);
}
