#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

// A TrueType font read from its file, for embedding the glyphs a document uses.
namespace zy::pdf {

class TrueTypeFont {
public:
    // The font the filled forms print with (DejaVu Sans, Latin, Greek, Cyrillic);
    // nullptr when it is not installed.
    static std::shared_ptr<const TrueTypeFont> formFont();

    // Throws PdfError when data is no TrueType font.
    explicit TrueTypeFont(const QByteArray &data);

    // The glyph of a character, 0 (the missing glyph) when the font lacks it.
    quint16 glyph(char32_t c) const { return cmap_.value(c, 0); }
    // Advance width of a glyph in thousandths of the font size.
    double advance(quint16 glyph) const;
    double ascent() const { return scaled(ascent_); }
    double descent() const { return scaled(descent_); } // negative
    QList<double> boundingBox() const;
    quint16 glyphCount() const { return glyphCount_; }
    // A font file holding only the outlines of the given glyphs (and the glyphs they
    // are built of); glyph numbers stay the same.
    QByteArray subset(QSet<quint16> glyphs) const;

private:
    QByteArray table(const char *tag) const;
    double scaled(int units) const { return units * 1000.0 / unitsPerEm_; }
    QByteArray glyphData(quint16 glyph) const;

    QByteArray data_;
    QHash<QByteArray, std::pair<quint32, quint32>> tables_; // tag -> offset, length
    QHash<char32_t, quint16> cmap_;
    int unitsPerEm_ = 1000;
    int ascent_ = 0;
    int descent_ = 0;
    quint16 glyphCount_ = 0;
    quint16 metricCount_ = 0;
    bool longOffsets_ = false;
};

} // namespace zy::pdf
