#include "platform/codepage.h"

#include <QStringDecoder>

namespace zy {

namespace {

// The characters 0x80 to 0x9F of the code page; 0 where it has none.
constexpr char16_t kHighRow[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                   0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                   0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::optional<char> encode(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (kHighRow[i] && kHighRow[i] == c)
            return char(0x80 + i);
    return std::nullopt;
}

// The character of a byte in the code page; 0 for the five bytes it leaves free.
char16_t decode(uchar b) { return b >= 0x80 && b < 0xA0 ? kHighRow[b - 0x80] : char16_t(b); }

} // namespace

QByteArray toWindows1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (const auto b = encode(c.unicode())) {
            out += *b;
            continue;
        }
        // Without its accents, where the base letter is in the code page.
        const QString plain = QString(c).normalized(QString::NormalizationForm_D);
        const auto base = plain.isEmpty() ? std::nullopt : encode(plain.at(0).unicode());
        out += base && plain.at(0).unicode() < 0x80 ? *base : '?';
    }
    return out;
}

std::optional<FileText> textOfFile(const QByteArray &bytes, qsizetype *badByte)
{
    // Stateless: a character cut off at the end is an error too, not one kept for later.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return FileText{text, false};
    text.clear();
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char16_t c = decode(uchar(bytes.at(i)));
        if (c == 0 && bytes.at(i) != 0) {
            if (badByte)
                *badByte = i;
            return std::nullopt;
        }
        text += QChar(c);
    }
    return FileText{text, true};
}

} // namespace zy
