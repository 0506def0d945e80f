/*
 * Reads a TrueType font into its table directory, metrics and Unicode-to-glyph map, and writes
 * subsets of it for embedding in PDF forms. The constructor parses the directory and the head,
 * hhea, maxp and cmap tables and throws PdfError when the font is malformed. advance, boundingBox
 * and glyphData read from the stored bytes through the table offsets. subset builds a new font
 * file from those bytes. formFont loads one shared font from disk on first use.
 */
#include "platform/pdffont.h"
#include "platform/pdfform.h"

#include <QFile>
#include <QList>
#include <QMutex>
#include <algorithm>

namespace zy::pdf {

namespace {

// Big-endian reader; every out-of-range read throws, so a truncated font fails as PdfError instead
// of reading past the buffer.
quint16 u16(const QByteArray &d, qsizetype at)
{
    if (at < 0 || at + 2 > d.size())
        throw PdfError("TrueType: Tabelle zu kurz");
    return static_cast<quint16>((static_cast<quint8>(d[at]) << 8) | static_cast<quint8>(d[at + 1]));
}
qint16 s16(const QByteArray &d, qsizetype at) { return static_cast<qint16>(u16(d, at)); }
quint32 u32(const QByteArray &d, qsizetype at) { return (quint32(u16(d, at)) << 16) | u16(d, at + 2); }

void put16(QByteArray &d, quint16 v)
{
    d.append(static_cast<char>(v >> 8));
    d.append(static_cast<char>(v & 0xFF));
}
void put32(QByteArray &d, quint32 v)
{
    put16(d, static_cast<quint16>(v >> 16));
    put16(d, static_cast<quint16>(v & 0xFFFF));
}
void set32(QByteArray &d, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        d[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

// TrueType table checksum: the sum of big-endian 32-bit words, with a final partial word padded
// with zeros, wrapping at 32 bits.
quint32 checksum(const QByteArray &d)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < d.size(); i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < d.size() ? static_cast<quint8>(d[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

const char *const kFormFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

} // namespace

std::shared_ptr<const TrueTypeFont> TrueTypeFont::formFont()
{
    static QMutex mutex;
    static std::shared_ptr<const TrueTypeFont> font;
    // The load is attempted only once, under the mutex: a missing or malformed file leaves a null
    // pointer that every later call returns without retrying.
    static bool tried = false;
    QMutexLocker lock(&mutex);
    if (!tried) {
        tried = true;
        QFile file(QString::fromLatin1(kFormFontPath));
        if (file.open(QIODevice::ReadOnly)) {
            try {
                font = std::make_shared<const TrueTypeFont>(file.readAll());
            } catch (const PdfError &) {
                font.reset();
            }
        }
    }
    return font;
}

TrueTypeFont::TrueTypeFont(const QByteArray &data) : data_(data)
{
    const quint16 count = u16(data_, 4);
    for (quint16 i = 0; i < count; ++i) {
        // The offset table is 12 bytes, and each directory entry is 16 bytes: tag, checksum,
        // offset, length.
        const qsizetype at = 12 + 16 * qsizetype(i);
        const quint32 offset = u32(data_, at + 8), length = u32(data_, at + 12);
        if (qsizetype(offset) + qsizetype(length) > data_.size())
            throw PdfError("TrueType: Tabelle außerhalb der Datei");
        tables_.insert(data_.mid(at, 4), {offset, length});
    }
    for (const char *needed : {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cmap"})
        if (!tables_.contains(QByteArray(needed)))
            throw PdfError("TrueType: Tabelle fehlt");

    const QByteArray head = table("head");
    // Kept at least 1, so unitsPerEm_ is never 0.
    unitsPerEm_ = std::max<int>(1, u16(head, 18));
    // indexToLocFormat: 0 means short loca offsets, anything else long ones.
    longOffsets_ = s16(head, 50) != 0;
    const QByteArray hhea = table("hhea");
    ascent_ = s16(hhea, 4);
    descent_ = s16(hhea, 6);
    metricCount_ = u16(hhea, 34);
    glyphCount_ = u16(table("maxp"), 4);

    // Unicode: format 12 (all planes) where the font has it, else format 4.
    const QByteArray cmap = table("cmap");
    qsizetype format4 = -1, format12 = -1;
    // Each encoding record is 8 bytes: platform, encoding, subtable offset; when several records
    // qualify, the last one of each format wins.
    for (quint16 i = 0, n = u16(cmap, 2); i < n; ++i) {
        const quint16 platform = u16(cmap, 4 + 8 * i), encoding = u16(cmap, 6 + 8 * i);
        const quint32 offset = u32(cmap, 8 + 8 * i);
        const quint16 format = u16(cmap, offset);
        if (format == 12 && (platform == 0 || (platform == 3 && encoding == 10)))
            format12 = offset;
        else if (format == 4 && (platform == 0 || (platform == 3 && encoding == 1)))
            format4 = offset;
    }
    if (format12 >= 0) {
        for (quint32 g = 0, n = u32(cmap, format12 + 12); g < n; ++g) {
            const qsizetype at = format12 + 16 + 12 * qsizetype(g);
            const quint32 first = u32(cmap, at), last = u32(cmap, at + 4), glyph = u32(cmap, at + 8);
            // A group is capped at 65536 codes, so a corrupt group cannot make the loop run
            // through billions of codes.
            for (quint32 c = first; c <= last && c - first < 0x10000; ++c)
                cmap_.insert(c, static_cast<quint16>(glyph + (c - first)));
        }
    } else if (format4 >= 0) {
        // segCountX2 is stored, hence halved; the arrays follow the 14-byte header, with a 2-byte
        // pad between the end codes and the start codes.
        const int segments = u16(cmap, format4 + 6) / 2;
        const qsizetype ends = format4 + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                        ranges = deltas + 2 * segments;
        for (int s = 0; s < segments; ++s) {
            const quint16 last = u16(cmap, ends + 2 * s), first = u16(cmap, starts + 2 * s);
            const quint16 delta = u16(cmap, deltas + 2 * s), range = u16(cmap, ranges + 2 * s);
            // Stopping at 0xFFFF skips the final sentinel segment and keeps c from wrapping.
            for (quint32 c = first; c <= last && c != 0xFFFF; ++c) {
                quint16 glyph;
                if (range == 0) {
                    glyph = static_cast<quint16>(c + delta);
                } else {
                    // The range offset counts from the position of its own entry: ranges + 2*s +
                    // range, then two bytes per code past the segment's first.
                    glyph = u16(cmap, ranges + 2 * s + range + 2 * (c - first));
                    if (glyph != 0)
                        glyph = static_cast<quint16>(glyph + delta);
                }
                if (glyph != 0 && glyph < glyphCount_)
                    cmap_.insert(c, glyph);
            }
        }
    } else {
        throw PdfError("TrueType: keine Unicode-Zuordnung");
    }
}

QByteArray TrueTypeFont::table(const char *tag) const
{
    const auto it = tables_.constFind(QByteArray(tag));
    return it == tables_.cend() ? QByteArray() : data_.mid(it->first, it->second);
}

double TrueTypeFont::advance(quint16 glyph) const
{
    if (metricCount_ == 0)
        return 0;
    const auto [offset, length] = tables_.value("hmtx");
    // Glyphs past the last long metric share its advance, as hmtx stores them.
    const quint16 index = std::min<quint16>(glyph, metricCount_ - 1);
    if (4u * index + 2 > length)
        return 0;
    return scaled(u16(data_, offset + 4 * index));
}

QList<double> TrueTypeFont::boundingBox() const
{
    const QByteArray head = table("head");
    return {scaled(s16(head, 36)), scaled(s16(head, 38)), scaled(s16(head, 40)), scaled(s16(head, 42))};
}

QByteArray TrueTypeFont::glyphData(quint16 glyph) const
{
    if (glyph >= glyphCount_)
        return {};
    const auto [locaOffset, locaLength] = tables_.value("loca");
    quint32 from, to;
    if (longOffsets_) {
        from = u32(data_, locaOffset + 4 * glyph);
        to = u32(data_, locaOffset + 4 * glyph + 4);
    } else {
        // Short loca entries hold half the byte offset.
        from = 2u * u16(data_, locaOffset + 2 * glyph);
        to = 2u * u16(data_, locaOffset + 2 * glyph + 2);
    }
    const auto [glyfOffset, glyfLength] = tables_.value("glyf");
    // An empty glyph (to equal to from) and an offset outside glyf both give an empty array.
    if (to <= from || to > glyfLength)
        return {};
    return data_.mid(glyfOffset + from, to - from);
}

QByteArray TrueTypeFont::subset(QSet<quint16> glyphs) const
{
    // Glyph 0 always stays in the subset.
    glyphs.insert(0);
    // A composite glyph is drawn from others: they come along.
    QList<quint16> open(glyphs.cbegin(), glyphs.cend());
    while (!open.isEmpty()) {
        const QByteArray g = glyphData(open.takeLast());
        // Only composite glyphs have a negative contour count; their components start after the
        // 10-byte header.
        if (g.size() < 10 || s16(g, 0) >= 0)
            continue;
        qsizetype at = 10;
        for (;;) {
            const quint16 flags = u16(g, at), part = u16(g, at + 2);
            if (!glyphs.contains(part)) {
                glyphs.insert(part);
                open << part;
            }
            // The flags, the glyph index and two arguments of 2 bytes each (4 bytes when bit 0 is
            // set), then 2, 4 or 8 bytes of scale, depending on bits 3, 6 and 7; bit 5 marks
            // another component.
            at += 4 + ((flags & 0x1) ? 4 : 2);
            if (flags & 0x8)
                at += 2;
            else if (flags & 0x40)
                at += 4;
            else if (flags & 0x80)
                at += 8;
            if (!(flags & 0x20))
                break;
        }
    }

    QByteArray glyf, loca;
    // Every glyph slot is kept, with unused ones empty in loca, so glyph numbers stay the same and
    // cmap and hmtx can be copied unchanged.
    for (quint32 g = 0; g < glyphCount_; ++g) {
        put32(loca, static_cast<quint32>(glyf.size()));
        if (glyphs.contains(static_cast<quint16>(g))) {
            glyf += glyphData(static_cast<quint16>(g));
            while (glyf.size() % 4)
                glyf.append('\0');
        }
    }
    put32(loca, static_cast<quint32>(glyf.size()));
    QByteArray head = table("head");
    set32(head, 8, 0); // checkSumAdjustment, set below
    // The new loca is always written with 32-bit offsets, so head must say so.
    head[50] = 0;
    head[51] = 1; // long loca offsets

    QList<std::pair<QByteArray, QByteArray>> out;
    // The tags are in ascending byte order, as the table directory requires; optional tables that
    // the source lacks are left out.
    for (const char *tag : {"OS/2", "cmap", "cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"}) {
        const QByteArray t(tag);
        if (t == "glyf")
            out.append({t, glyf});
        else if (t == "loca")
            out.append({t, loca});
        else if (t == "head")
            out.append({t, head});
        else if (tables_.contains(t))
            out.append({t, table(tag)});
    }

    const quint16 count = static_cast<quint16>(out.size());
    quint16 power = 1, log2 = 0;
    // Binary-search fields of the directory: 11 tables give a power of 8 and a log2 of 3, so 128,
    // 3 and 48 are written.
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray font;
    put32(font, 0x00010000);
    put16(font, count);
    put16(font, power * 16);
    put16(font, log2);
    put16(font, count * 16 - power * 16);
    quint32 offset = 12 + 16u * count;
    qsizetype headAt = 0;
    QByteArray body;
    for (const auto &[tag, data] : out) {
        font += tag;
        put32(font, checksum(data));
        put32(font, offset + static_cast<quint32>(body.size()));
        put32(font, static_cast<quint32>(data.size()));
        // Records where head lands in the file, so that its checkSumAdjustment can be patched
        // after the whole font is assembled.
        if (tag == "head")
            headAt = offset + body.size();
        body += data;
        // Each table starts on a 4-byte boundary; the checksum and length use the unpadded data.
        while (body.size() % 4)
            body.append('\0');
    }
    font += body;
    // checkSumAdjustment is the TrueType constant minus the checksum of the whole file, which was
    // computed while the field was still zero.
    set32(font, headAt + 8, 0xB1B0AFBAu - checksum(font));
    return font;
}

} // namespace zy::pdf
