/*
 * Encodes text as a Code 128 barcode in three stages: symbols chooses the code set and appends the
 * check symbol and stop, modules expands each symbol into its bar and space widths from kPatterns,
 * and paint scales those widths across a rectangle between two quiet zones. Each stage takes the
 * previous stage's output, so paint draws nothing whenever symbols rejects the text.
 */
#include "platform/code128.h"

#include <QPainter>
#include <array>

namespace zy::code128 {

namespace {

// Bar and space widths of the symbol values 0 to 106 (106: stop, with its final bar).
constexpr std::array<const char *, 107> kPatterns{
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int kStartB = 104;
constexpr int kStartC = 105;
constexpr int kStop = 106;
constexpr int kQuietZone = 10;

} // namespace

std::vector<int> symbols(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Code set C needs digit pairs, so a text of odd length, or one with any non-digit, goes as
    // set B.
    bool digits = text.size() % 2 == 0;
    for (const QChar c : text) {
        if (c.unicode() < 32 || c.unicode() > 126)
            return {};
        digits = digits && c.unicode() >= '0' && c.unicode() <= '9';
    }
    std::vector<int> out{digits ? kStartC : kStartB};
    if (digits) {
        for (qsizetype i = 0; i < text.size(); i += 2)
            out.push_back((text[i].unicode() - '0') * 10 + (text[i + 1].unicode() - '0'));
    } else {
        for (const QChar c : text)
            out.push_back(c.unicode() - 32);
    }
    // The check value is the start value plus each data value times its position. For "12": 105 +
    // 1·12 = 117, and 117 % 103 = 14, giving {105, 12, 14, 106}.
    int check = out.front();
    for (size_t i = 1; i < out.size(); ++i)
        check += int(i) * out[i];
    out.push_back(check % 103);
    out.push_back(kStop);
    return out;
}

std::vector<int> modules(const std::vector<int> &values)
{
    std::vector<int> out;
    for (const int v : values)
        for (const char *w = kPatterns.at(size_t(v)); *w; ++w)
            out.push_back(*w - '0');
    return out;
}

void paint(QPainter &painter, const QRectF &rect, const QString &text)
{
    const std::vector<int> widths = modules(symbols(text));
    if (widths.empty())
        return;
    // The module width divides the rectangle by all bar and space widths plus 10 modules on each
    // side.
    int total = 2 * kQuietZone;
    for (const int w : widths)
        total += w;
    const qreal module = rect.width() / total;
    qreal x = rect.left() + kQuietZone * module;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (size_t i = 0; i < widths.size(); ++i) {
        // Widths alternate bar and space, starting with a bar, so only even indexes are painted;
        // odd ones only move x forward.
        if (i % 2 == 0)
            painter.drawRect(QRectF(x, rect.top(), widths[i] * module, rect.height()));
        x += widths[i] * module;
    }
    painter.restore();
}

} // namespace zy::code128
