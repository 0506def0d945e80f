/*
 * Fills, flattens and creates PDF forms with qpdf, and paints form templates with Qt's PDF writer.
 * PdfForm holds one loaded document and its form helper: setField changes values, and save redraws
 * appearances when the form flags them as needed, then writes. Text fields are redrawn with a
 * subset of the form font, embedded once per document and built from the glyphs that all field
 * values use; buttons and lists keep the appearances qpdf draws. Templates are painted as pages
 * first, then writeFields reopens those bytes with qpdf to add widgets and the AcroForm
 * dictionary. qpdf exceptions are rethrown as PdfError naming the file.
 */
#include "platform/pdfform.h"
#include "platform/pdffont.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QRegularExpression>

namespace zy::pdf {

namespace {

// qpdf takes a C file name, so the path is converted to the local file system encoding rather than
// UTF-8.
std::string fileName(const QString &path) { return QFile::encodeName(path).toStdString(); }

// Wraps a qpdf exception in a German user message that names the file and appends the library's
// own text.
PdfError readError(const QString &path, const std::exception &e)
{
    return PdfError(QStringLiteral("Die PDF-Datei '%1' kann nicht gelesen werden (%2).")
                        .arg(path, QString::fromUtf8(e.what()))
                        .toStdString());
}

PdfError writeError(const QString &path, const std::exception &e)
{
    return PdfError(QStringLiteral("Die PDF-Datei '%1' kann nicht geschrieben werden (%2).")
                        .arg(path, QString::fromUtf8(e.what()))
                        .toStdString());
}

// Warnings are silenced so that damaged but readable files load quietly; only exceptions that stop
// processing become a PdfError.
void load(QPDF &pdf, const QString &path)
{
    pdf.setSuppressWarnings(true);
    try {
        pdf.processFile(fileName(path).c_str());
    } catch (const std::exception &e) {
        throw readError(path, e);
    }
}

void write(QPDF &pdf, const QString &path)
{
    try {
        // The writer is built inside the try block because opening the target file can throw just
        // as writing can.
        QPDFWriter w(pdf, fileName(path).c_str());
        w.write();
    } catch (const std::exception &e) {
        throw writeError(path, e);
    }
}

// The appearance states of a button field other than Off, over all its widgets.
QStringList buttonStates(QPDFAcroFormDocumentHelper &afdh, QPDFFormFieldObjectHelper &field)
{
    // Each widget of a group adds its own "on" names without the leading slash. A name repeats if
    // several widgets share it, which only matters for contains() checks and is harmless there.
    QStringList states;
    for (QPDFAnnotationObjectHelper &w : afdh.getAnnotationsForField(field)) {
        QPDFObjectHandle normal = w.getAppearanceDictionary().getKey("/N");
        if (!normal.isDictionary())
            continue;
        for (const std::string &key : normal.getKeys())
            if (key != "/Off")
                states << QString::fromStdString(key.substr(1));
    }
    return states;
}


// ------------------------------------------------------------------ appearances

// The look a text field asks for in its default appearance: colour operators and size.
struct TextLook {
    std::string colour = "0 g";
    double size = 0; // 0: fit the box
};

// Scans the tokens of a default appearance string. Example: "/Helv 9 Tf 1 0 0 rg" gives size 9 and
// colour "1 0 0 rg". When several colour operators appear, the last one wins. A size of 0 or a
// negative size is kept as 0, which means fit to the box.
TextLook lookOf(const std::string &da)
{
    TextLook look;
    const QStringList tokens = QString::fromStdString(da).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString &t = tokens.at(i);
        if (t == QLatin1String("Tf") && i >= 2) {
            look.size = std::max(0.0, tokens.at(i - 1).toDouble());
        } else {
            // g takes one grey operand, rg three RGB operands and k four CMYK operands; the
            // operator is kept together with its operands so it can be pasted into a content
            // stream.
            const int operands = t == QLatin1String("g") ? 1 : t == QLatin1String("rg") ? 3 : t == QLatin1String("k") ? 4 : 0;
            if (operands > 0 && i >= operands)
                look.colour = tokens.mid(i - operands, operands + 1).join(QLatin1Char(' ')).toStdString();
        }
    }
    return look;
}

std::string number(double v)
{
    // Fixed notation with two decimals, so content streams never get exponent forms that PDF
    // numbers cannot hold.
    return QString::number(v, 'f', 2).toStdString();
}

// One widget of a text field and the glyph lines it shows.
struct TextWidget {
    // The annotation to draw on; a field with several widgets gives one TextWidget for each, all
    // sharing the same lines.
    QPDFAnnotationObjectHelper widget;
    // Glyph numbers per shown line; a single-line field always has exactly one entry.
    QList<QList<quint16>> lines;
    TextLook look;
    // Quadding as in the field: 0 left, 1 centred, 2 right.
    int quadding = 0;
    bool multiline = false;
};

// At least four uppercase hex digits, padded with zeros, so each 16-bit glyph code becomes exactly
// two bytes in a hex string.
QString hex4(quint32 v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper(); }

QPDFObjectHandle pdfArray(const QList<double> &values)
{
    QPDFObjectHandle a = QPDFObjectHandle::newArray();
    for (double v : values)
        a.appendItem(QPDFObjectHandle::newReal(v, 2));
    return a;
}

// The embedded font of a document's text fields: a subset of the form font with the
// glyphs used (glyph -> the text it stands for), glyph numbers as character codes,
// and the text behind each glyph so that the printout can be searched and copied.
QPDFObjectHandle embeddedFont(QPDF &pdf, const TrueTypeFont &font, const QMap<quint16, QString> &glyphs)
{
    // The tag prefix is derived from a hash of the glyph set, so the same set of glyphs always
    // gets the same six capital letters.
    quint32 hash = 2166136261u;
    for (quint16 g : glyphs.keys())
        hash = (hash ^ g) * 16777619u;
    std::string name = "/";
    // Each step takes one base-26 digit of the hash as a letter from A to Z.
    for (int i = 0; i < 6; ++i, hash /= 26)
        name += static_cast<char>('A' + hash % 26);
    name += "+DejaVuSans";

    const QSet<quint16> used(glyphs.keyBegin(), glyphs.keyEnd());
    // The subset keeps the original glyph numbers, which is what lets the Identity maps below use
    // glyph numbers directly as codes.
    const QByteArray file = font.subset(used);
    QPDFObjectHandle fontFile = QPDFObjectHandle::newStream(&pdf, file.toStdString());
    // Length1 records the size of the uncompressed font program, which readers of embedded
    // TrueType fonts expect next to the stream.
    fontFile.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(file.size()));

    QPDFObjectHandle descriptor = QPDFObjectHandle::newDictionary();
    descriptor.replaceKey("/Type", QPDFObjectHandle::newName("/FontDescriptor"));
    descriptor.replaceKey("/FontName", QPDFObjectHandle::newName(name));
    // Flag value 32 marks the font as nonsymbolic in the PDF font flags.
    descriptor.replaceKey("/Flags", QPDFObjectHandle::newInteger(32));
    descriptor.replaceKey("/FontBBox", pdfArray(font.boundingBox()));
    descriptor.replaceKey("/ItalicAngle", QPDFObjectHandle::newInteger(0));
    descriptor.replaceKey("/Ascent", QPDFObjectHandle::newReal(font.ascent(), 2));
    descriptor.replaceKey("/Descent", QPDFObjectHandle::newReal(font.descent(), 2));
    // No cap height is read from the font, so it is estimated at 78 % of the ascent.
    descriptor.replaceKey("/CapHeight", QPDFObjectHandle::newReal(font.ascent() * 0.78, 2));
    descriptor.replaceKey("/StemV", QPDFObjectHandle::newInteger(80));
    descriptor.replaceKey("/FontFile2", fontFile);

    QPDFObjectHandle widths = QPDFObjectHandle::newArray();
    // Each glyph gets its own "g [width]" pair in the W array, widths in thousandths of the font
    // size as advance() returns them.
    for (quint16 g : glyphs.keys()) {
        widths.appendItem(QPDFObjectHandle::newInteger(g));
        widths.appendItem(pdfArray({font.advance(g)}));
    }
    QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
    info.replaceKey("/Registry", QPDFObjectHandle::newString("Adobe"));
    info.replaceKey("/Ordering", QPDFObjectHandle::newString("Identity"));
    info.replaceKey("/Supplement", QPDFObjectHandle::newInteger(0));
    QPDFObjectHandle cidFont = QPDFObjectHandle::newDictionary();
    cidFont.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    cidFont.replaceKey("/Subtype", QPDFObjectHandle::newName("/CIDFontType2"));
    cidFont.replaceKey("/BaseFont", QPDFObjectHandle::newName(name));
    cidFont.replaceKey("/CIDSystemInfo", info);
    cidFont.replaceKey("/FontDescriptor", pdf.makeIndirectObject(descriptor));
    cidFont.replaceKey("/W", widths);
    // Identity mapping: the character code written in the content is the CID, and the CID is the
    // glyph number in the subset.
    cidFont.replaceKey("/CIDToGIDMap", QPDFObjectHandle::newName("/Identity"));

    QString cmap = QStringLiteral("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                                  "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                                  "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                                  "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
    // Glyph 0 is left out of the ToUnicode map because every character the font lacks shares it,
    // so no single text could stand for it.
    QList<std::pair<quint16, QString>> mapped;
    for (auto it = glyphs.cbegin(); it != glyphs.cend(); ++it)
        if (it.key() != 0)
            mapped.append({it.key(), it.value()});
    // Entries go in blocks of at most 100, the limit a beginbfchar section may hold; 250 glyphs
    // give blocks of 100, 100 and 50.
    for (qsizetype from = 0; from < mapped.size(); from += 100) {
        const auto block = mapped.mid(from, 100);
        cmap += QStringLiteral("%1 beginbfchar\n").arg(block.size());
        for (const auto &[g, text] : block) {
            QString units;
            // Text is written as UTF-16 code units, so a character outside the basic plane becomes
            // two four-digit units in one entry.
            for (QChar c : text)
                units += hex4(c.unicode());
            cmap += QStringLiteral("<%1> <%2>\n").arg(hex4(g), units);
        }
        cmap += QStringLiteral("endbfchar\n");
    }
    cmap += QStringLiteral("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");

    QPDFObjectHandle type0 = QPDFObjectHandle::newDictionary();
    type0.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    type0.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type0"));
    type0.replaceKey("/BaseFont", QPDFObjectHandle::newName(name));
    // Identity-H reads two-byte codes, matching the four hex digits per glyph that textAppearance
    // writes.
    type0.replaceKey("/Encoding", QPDFObjectHandle::newName("/Identity-H"));
    QPDFObjectHandle descendants = QPDFObjectHandle::newArray();
    descendants.appendItem(pdf.makeIndirectObject(cidFont));
    type0.replaceKey("/DescendantFonts", descendants);
    type0.replaceKey("/ToUnicode", QPDFObjectHandle::newStream(&pdf, cmap.toStdString()));
    return pdf.makeIndirectObject(type0);
}

// The appearance of one text widget: its lines in the field's size, colour and
// alignment, clipped to the box.
QPDFObjectHandle textAppearance(QPDF &pdf, const TrueTypeFont &font, QPDFObjectHandle fontObject, const TextWidget &w)
{
    // Width and height are taken as absolute values, so a rectangle with swapped corners still
    // gives a positive box.
    const QPDFObjectHandle::Rectangle r = QPDFAnnotationObjectHelper(w.widget).getRect();
    const double width = std::abs(r.urx - r.llx), height = std::abs(r.ury - r.lly);
    constexpr double pad = 2;
    // Line height in ems: ascent plus the depth of the negative descent, both in thousandths.
    const double lineHeight = (font.ascent() - font.descent()) / 1000.0;
    const auto lineWidth = [&](const QList<quint16> &line) {
        double sum = 0;
        for (quint16 g : line)
            sum += font.advance(g);
        return sum / 1000.0;
    };
    // With no size in the default appearance, a single-line field fits its height between 4 and 12
    // points; for example a 16 pt high box with a line height of 1.2 em gives (16 - 4) / 1.2 = 10.
    // Any line too wide then shrinks the size: 10 em of text in a 100 pt box gives 96 / 10 = 9.6,
    // but never below 4.
    double size = w.look.size;
    if (size <= 0) {
        size = w.multiline ? 12 : std::min(12.0, std::max(4.0, (height - 2 * pad) / lineHeight));
        for (const auto &line : w.lines)
            if (lineWidth(line) * size > width - 2 * pad)
                size = std::max(4.0, (width - 2 * pad) / lineWidth(line));
    }

    // The field content is wrapped in a marked-content /Tx section and clipped to the box less one
    // point on every side.
    std::string content = "/Tx BMC\nq\n1 1 " + number(width - 2) + " " + number(height - 2) + " re W n\nBT\n" + w.look.colour
                          + "\n/ZyF " + number(size) + " Tf\n";
    // A multiline field starts its first baseline one ascent below the top padding; a single line
    // is centred vertically, with the negative descent raising the baseline above the box's
    // bottom.
    double y = w.multiline ? height - pad - font.ascent() / 1000.0 * size
                           : (height - lineHeight * size) / 2 - font.descent() / 1000.0 * size;
    // Td moves relative to the previous line's start, so each line writes the difference from the
    // last position rather than absolute coordinates.
    double lastX = 0, lastY = 0;
    for (const auto &line : w.lines) {
        const double textWidth = lineWidth(line) * size;
        double x = pad;
        if (w.quadding == 1)
            x = (width - textWidth) / 2;
        else if (w.quadding == 2)
            x = width - pad - textWidth;
        content += number(x - lastX) + " " + number(y - lastY) + " Td\n<";
        for (quint16 g : line)
            content += hex4(g).toStdString();
        content += "> Tj\n";
        lastX = x;
        lastY = y;
        // Lines are spaced at 1.15 times the font size.
        y -= size * 1.15;
    }
    content += "ET\nQ\nEMC\n";

    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, content);
    QPDFObjectHandle dict = stream.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dict.replaceKey("/BBox", pdfArray({0, 0, width, height}));
    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
    // Every appearance refers to the same font object under the resource name /ZyF, which the Tf
    // operator above uses.
    fonts.replaceKey("/ZyF", fontObject);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fonts);
    dict.replaceKey("/Resources", resources);
    return stream;
}

// Redraws every text field with the embedded form font, one font for the document.
void drawTextFields(QPDF &pdf, QPDFAcroFormDocumentHelper &afdh)
{
    // One font object is built for all text fields together, so the glyph map is collected across
    // every field before anything is drawn.
    const std::shared_ptr<const TrueTypeFont> font = TrueTypeFont::formFont();
    if (!font)
        return; // qpdf's appearances stay
    QList<TextWidget> widgets;
    QMap<quint16, QString> glyphs;
    for (QPDFFormFieldObjectHelper &field : afdh.getFormFields()) {
        if (field.getFieldType() != "/Tx")
            continue;
        // Field flag bit 13 (1 << 12) marks a multiline text field.
        const bool multiline = (field.getFlags() & (1 << 12)) != 0;
        QString value = QString::fromStdString(field.getValueAsString());
        // CRLF is turned into LF first and lone CR afterwards, so a CRLF pair never becomes two
        // line breaks.
        value.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // A single-line field shows its whole value on one line, with line breaks turned into
        // spaces.
        const QStringList lines = multiline ? value.split(QLatin1Char('\n'))
                                            : QStringList{QString(value).replace(QLatin1Char('\n'), QLatin1Char(' '))};
        QList<QList<quint16>> glyphLines;
        for (const QString &line : lines) {
            QList<quint16> glyphLine;
            for (char32_t c : line.toUcs4()) {
                // Tabs are drawn as spaces, since a tab glyph would not advance like text.
                if (c == U'\t')
                    c = U' ';
                const quint16 g = font->glyph(c);
                glyphLine << g;
                // The first character met for a glyph becomes its text in the ToUnicode map; later
                // characters that share the glyph, such as the many that map to glyph 0, do not
                // change it.
                if (!glyphs.contains(g))
                    glyphs.insert(g, QString::fromUcs4(&c, 1));
            }
            glyphLines << glyphLine;
        }
        for (QPDFAnnotationObjectHelper &w : afdh.getAnnotationsForField(field))
            widgets.append({w, glyphLines, lookOf(field.getDefaultAppearance()), field.getQuadding(), multiline});
    }
    // Without any text widget no font is embedded, so the file does not carry an unused font.
    if (widgets.isEmpty())
        return;
    const QPDFObjectHandle fontObject = embeddedFont(pdf, *font, glyphs);
    for (const TextWidget &w : widgets) {
        QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
        // The whole appearance dictionary is replaced, so only a normal appearance remains for the
        // widget.
        ap.replaceKey("/N", pdf.makeIndirectObject(textAppearance(pdf, *font, fontObject, w)));
        QPDFObjectHandle annotation = QPDFAnnotationObjectHelper(w.widget).getObjectHandle();
        annotation.replaceKey("/AP", ap);
    }
}

// Draws the appearances of the fields when the form asks for it (a value changed):
// buttons and lists as qpdf draws them, text fields with the embedded font.
void generateAppearances(QPDF &pdf, QPDFAcroFormDocumentHelper &afdh)
{
    // Appearances are drawn only when the form sets NeedAppearances; otherwise the existing ones
    // are kept as they are.
    if (!afdh.getNeedAppearances())
        return;
    // qpdf draws all fields first, then text fields are drawn again so that their appearances use
    // the embedded font in place of qpdf's.
    afdh.generateAppearancesIfNeeded();
    drawTextFields(pdf, afdh);
}

} // namespace

// afdh is built on pdf and declared after it, so it is destroyed before the document it refers to.
struct PdfForm::Impl {
    QPDF pdf;
    std::unique_ptr<QPDFAcroFormDocumentHelper> afdh;
    QString path;
};

PdfForm::PdfForm(const QString &path) : d(std::make_unique<Impl>())
{
    d->path = path;
    // load reports its own errors; building the form helper can also throw on a broken form, which
    // is reported as a read error as well.
    load(d->pdf, path);
    try {
        d->afdh = std::make_unique<QPDFAcroFormDocumentHelper>(d->pdf);
    } catch (const std::exception &e) {
        throw readError(path, e);
    }
}

PdfForm::~PdfForm() = default;

QStringList PdfForm::fieldNames() const
{
    QStringList names;
    // Fully qualified names can repeat, for example when radio widgets come as separate fields of
    // the same name.
    for (QPDFFormFieldObjectHelper &f : d->afdh->getFormFields())
        names << QString::fromStdString(f.getFullyQualifiedName());
    return names;
}

bool PdfForm::setField(const QString &name, const QString &value)
{
    // Returns true when at least one field has the name, even if it is a push button that nothing
    // was written to; errors are reported as write errors against the loaded path.
    const std::string wanted = name.toStdString();
    bool found = false;
    try {
        // The widgets of a radio group may come as fields of the group's name, each with
        // its own state: the value names a state when any of them has it, or the last
        // widget would turn the group off again.
        std::vector<QPDFFormFieldObjectHelper> matching;
        QStringList states;
        // Matches and their button states are gathered in a first pass so the second pass knows
        // every state of the group before any field is changed.
        for (QPDFFormFieldObjectHelper &f : d->afdh->getFormFields())
            if (f.getFullyQualifiedName() == wanted) {
                matching.push_back(f);
                if (f.getFieldType() == "/Btn")
                    states << buttonStates(*d->afdh, f);
            }
        for (QPDFFormFieldObjectHelper &f : matching) {
            found = true;
            if (f.getFieldType() == "/Btn") {
                if (!f.isCheckbox() && !f.isRadioButton())
                    continue; // a push button holds no value
                // A value that names none of the states, or an empty value, turns the button off.
                const bool named = !value.isEmpty() && states.contains(value);
                const std::string state = named ? "/" + value.toStdString() : std::string("/Off");
                if (f.isRadioButton()) {
                    // For radio buttons qpdf's setV also updates the widgets' appearance states,
                    // so nothing more is done here.
                    f.setV(QPDFObjectHandle::newName(state));
                    continue;
                }
                // A check box shows the state its widgets have an appearance for.
                f.setFieldAttribute("/V", QPDFObjectHandle::newName(state));
                for (QPDFAnnotationObjectHelper &w : d->afdh->getAnnotationsForField(f)) {
                    const bool has = w.getAppearanceDictionary().getKey("/N").isDictionary()
                                     && w.getAppearanceDictionary().getKey("/N").hasKey(state);
                    // A widget with no appearance for the state shows Off, so a shared check-box
                    // name lights only the widgets that have that state.
                    w.getObjectHandle().replaceKey("/AS", QPDFObjectHandle::newName(has ? state : "/Off"));
                }
            } else {
                // Text and choice fields take the value as a string.
                f.setV(value.toStdString());
            }
        }
    } catch (const std::exception &e) {
        throw writeError(d->path, e);
    }
    return found;
}

// Drawing failures are reported against the target path, since they happen while saving there.
void PdfForm::save(const QString &path)
{
    try {
        generateAppearances(d->pdf, *d->afdh);
    } catch (const std::exception &e) {
        throw writeError(path, e);
    }
    write(d->pdf, path);
}

bool hasFormFields(const QString &path)
{
    QPDF pdf;
    load(pdf, path);
    try {
        // The document needs both an AcroForm dictionary and at least one field; an empty form
        // counts as none.
        return QPDFAcroFormDocumentHelper(pdf).hasAcroForm()
               && !QPDFAcroFormDocumentHelper(pdf).getFormFields().empty();
    } catch (const std::exception &e) {
        throw readError(path, e);
    }
}

QMap<QString, QString> fieldValues(const QString &path)
{
    QPDF pdf;
    load(pdf, path);
    QMap<QString, QString> values;
    try {
        QPDFAcroFormDocumentHelper afdh(pdf);
        for (QPDFFormFieldObjectHelper &f : afdh.getFormFields()) {
            // Button values are names and are returned without the slash, for example "/Yes" as
            // "Yes"; all other values come as strings. When names repeat, the last field's value
            // wins in the map.
            QPDFObjectHandle v = f.getValue();
            values.insert(QString::fromStdString(f.getFullyQualifiedName()),
                          v.isName() ? QString::fromStdString(v.getName().substr(1))
                                     : QString::fromStdString(f.getValueAsString()));
        }
    } catch (const std::exception &e) {
        throw readError(path, e);
    }
    return values;
}

void flattenCopy(const QString &source, const QString &target)
{
    QPDF pdf;
    load(pdf, source);
    try {
        QPDFAcroFormDocumentHelper afdh(pdf);
        // Appearances are drawn first so that flattening copies the current values into the page
        // content.
        generateAppearances(pdf, afdh);
        QPDFPageDocumentHelper(pdf).flattenAnnotations();
        // The fields are in the pages now; a form left behind would show them twice.
        pdf.getRoot().removeKey("/AcroForm");
    } catch (const std::exception &e) {
        throw readError(source, e);
    }
    write(pdf, target);
}

// ------------------------------------------------------------------ templates

namespace {

// Top-down layout constants in points: the first row starts 100 pt from the top, and rows are 22
// pt apart with 16 pt fields.
constexpr double kPageHeight = 842; // A4 in points
constexpr double kTop = 100;
constexpr double kRow = 22;
constexpr double kFieldHeight = 16;
constexpr int kRowsPerColumn = 30;

struct Slot {
    double labelX;
    double fieldX;
    double fieldWidth;
    double top; // from the top of the page
};

// Up to 30 fields go in one wide column; more fields use 30 rows per column, with columns 280 pt
// apart. Example: field 35 of 40 is in column 1, row 5, so its label is at x 320, its field at
// 440, and its top is 100 + 5 × 22 = 210.
Slot slotOf(int index, int count)
{
    const bool twoColumns = count > kRowsPerColumn;
    const int column = twoColumns ? index / kRowsPerColumn : 0;
    const int row = twoColumns ? index % kRowsPerColumn : index;
    const double left = twoColumns ? 40 + column * 280 : 50;
    const double labelWidth = twoColumns ? 120 : 180;
    const double fieldWidth = twoColumns ? 140 : 315;
    return {left, left + labelWidth, fieldWidth, kTop + row * kRow};
}

// Converts a box given from the top of the page into a PDF rectangle measured from the bottom; top
// 100 and height 16 give y from 726 to 742.
QPDFObjectHandle rect(double x, double top, double w, double h)
{
    QPDFObjectHandle r = QPDFObjectHandle::newArray();
    r.appendItem(QPDFObjectHandle::newReal(x, 2));
    r.appendItem(QPDFObjectHandle::newReal(kPageHeight - top - h, 2));
    r.appendItem(QPDFObjectHandle::newReal(x + w, 2));
    r.appendItem(QPDFObjectHandle::newReal(kPageHeight - top, 2));
    return r;
}

// A square of the given size: the on state is a filled square inset by 3 points, and the off state
// is an outline inset by half a point.
QPDFObjectHandle appearance(QPDF &pdf, double size, bool on)
{
    const std::string content = on ? "0 g 3 3 " + std::to_string(size - 6) + " " + std::to_string(size - 6) + " re f"
                                   : std::string("0 G 0.5 0.5 ") + std::to_string(size - 1) + " "
                                         + std::to_string(size - 1) + " re s";
    QPDFObjectHandle s = QPDFObjectHandle::newStream(&pdf, content);
    QPDFObjectHandle dict = s.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    QPDFObjectHandle box = QPDFObjectHandle::newArray();
    for (double v : {0.0, 0.0, size, size})
        box.appendItem(QPDFObjectHandle::newReal(v, 2));
    dict.replaceKey("/BBox", box);
    return s;
}

QPDFObjectHandle buttonWidget(QPDF &pdf, QPDFObjectHandle page, double x, double top, const QString &state)
{
    QPDFObjectHandle w = QPDFObjectHandle::newDictionary();
    w.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    w.replaceKey("/Subtype", QPDFObjectHandle::newName("/Widget"));
    // Annotation flag 4 makes the widget print.
    w.replaceKey("/F", QPDFObjectHandle::newInteger(4));
    w.replaceKey("/P", page);
    w.replaceKey("/Rect", rect(x, top, kFieldHeight, kFieldHeight));
    QPDFObjectHandle normal = QPDFObjectHandle::newDictionary();
    // The widget has two normal appearances, the given state and Off, and it starts off.
    normal.replaceKey("/" + state.toStdString(), appearance(pdf, kFieldHeight, true));
    normal.replaceKey("/Off", appearance(pdf, kFieldHeight, false));
    QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
    ap.replaceKey("/N", normal);
    w.replaceKey("/AP", ap);
    w.replaceKey("/AS", QPDFObjectHandle::newName("/Off"));
    return w;
}

// A field widget placed on a page of a template: a text box, a check box, or one
// button of a radio group (the widgets of a group share its name).
struct Placed {
    // For radio buttons this is the group name that all its widgets share; state is the name the
    // button turns on with.
    QString name;
    TemplateField::Kind kind = TemplateField::Text;
    QString state;
    int page = 0;
    double x = 0, top = 0, width = 0;
};

// Adds the placed fields to the pages drawn by Qt's PDF writer and writes the form.
void writeFields(const QByteArray &drawn, const QString &path, const QList<Placed> &placed)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    try {
        // The pages come from memory as Qt wrote them, so nothing is read from disk before the
        // form is written to path.
        pdf.processMemoryFile("template", drawn.constData(), static_cast<size_t>(drawn.size()));
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        std::vector<QPDFObjectHandle> annots;
        // One annotation array per page, filled while placing widgets and set on the pages at the
        // end.
        for (size_t i = 0; i < pages.size(); ++i)
            annots.push_back(QPDFObjectHandle::newArray());
        QPDFObjectHandle fieldList = QPDFObjectHandle::newArray();
        QMap<QString, QPDFObjectHandle> groups;
        for (const Placed &f : placed) {
            // A page number past the end puts the widget on the last page.
            const size_t pageIndex = std::min(static_cast<size_t>(f.page), pages.size() - 1);
            QPDFObjectHandle pageObject = pages.at(pageIndex).getObjectHandle();
            QPDFObjectHandle field;
            if (f.kind == TemplateField::Text) {
                // A text field and its single widget are one dictionary, as are the check boxes
                // below.
                field = QPDFObjectHandle::newDictionary();
                field.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
                field.replaceKey("/Subtype", QPDFObjectHandle::newName("/Widget"));
                field.replaceKey("/F", QPDFObjectHandle::newInteger(4));
                field.replaceKey("/P", pageObject);
                field.replaceKey("/Rect", rect(f.x, f.top, f.width, kFieldHeight));
                field.replaceKey("/FT", QPDFObjectHandle::newName("/Tx"));
                field.replaceKey("/DA", QPDFObjectHandle::newString("/Helv 9 Tf 0 g"));
                field = pdf.makeIndirectObject(field);
                annots[pageIndex].appendItem(field);
            } else if (f.kind == TemplateField::CheckBox) {
                field = pdf.makeIndirectObject(buttonWidget(pdf, pageObject, f.x, f.top, f.state));
                field.replaceKey("/FT", QPDFObjectHandle::newName("/Btn"));
                field.replaceKey("/V", QPDFObjectHandle::newName("/Off"));
                annots[pageIndex].appendItem(field);
            } else {
                // The first widget of a radio group creates the parent field; the widgets
                // themselves get no name and hang under the parent as kids.
                const bool known = groups.contains(f.name);
                if (!known) {
                    field = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
                    field.replaceKey("/FT", QPDFObjectHandle::newName("/Btn"));
                    // Flags for radio and for no toggle to off, as the trailing comment says.
                    field.replaceKey("/Ff", QPDFObjectHandle::newInteger((1 << 15) | (1 << 14))); // radio, no toggle to off
                    field.replaceKey("/V", QPDFObjectHandle::newName("/Off"));
                    field.replaceKey("/Kids", QPDFObjectHandle::newArray());
                    groups.insert(f.name, field);
                }
                QPDFObjectHandle group = groups.value(f.name);
                QPDFObjectHandle w = pdf.makeIndirectObject(buttonWidget(pdf, pageObject, f.x, f.top, f.state));
                w.replaceKey("/Parent", group);
                group.getKey("/Kids").appendItem(w);
                annots[pageIndex].appendItem(w);
                // Only the first widget of a group reaches the code below, so the group is named
                // and listed in /Fields exactly once.
                if (known)
                    continue;
            }
            field.replaceKey("/T", QPDFObjectHandle::newUnicodeString(f.name.toStdString()));
            fieldList.appendItem(field);
        }
        for (size_t i = 0; i < pages.size(); ++i) {
            QPDFObjectHandle pageObject = pages[i].getObjectHandle();
            // Any annotations the page had before are replaced.
            pageObject.replaceKey("/Annots", annots[i]);
        }

        // Helvetica is registered as /Helv in the form's default resources so the "/Helv 9 Tf"
        // default appearance of text fields can be resolved.
        QPDFObjectHandle helv = QPDFObjectHandle::newDictionary();
        helv.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
        helv.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
        helv.replaceKey("/BaseFont", QPDFObjectHandle::newName("/Helvetica"));
        helv.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
        QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
        fonts.replaceKey("/Helv", pdf.makeIndirectObject(helv));
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/Font", fonts);
        QPDFObjectHandle acroForm = QPDFObjectHandle::newDictionary();
        acroForm.replaceKey("/Fields", fieldList);
        acroForm.replaceKey("/DR", resources);
        acroForm.replaceKey("/DA", QPDFObjectHandle::newString("/Helv 9 Tf 0 g"));
        pdf.getRoot().replaceKey("/AcroForm", pdf.makeIndirectObject(acroForm));
    } catch (const std::exception &e) {
        throw writeError(path, e);
    }
    write(pdf, path);
}

// Qt's PDF writer on an A4 page in points.
struct Drawing {
    // Members are built in declaration order: the buffer writes into bytes, and the writer writes
    // into the buffer.
    QByteArray bytes;
    QBuffer buffer{&bytes};
    QPdfWriter writer{&buffer};
    Drawing(const QString &title)
    {
        buffer.open(QIODevice::WriteOnly);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 72 dots per inch one device unit is one point, so painter coordinates match the PDF
        // coordinates that rect() builds.
        writer.setResolution(72);
        writer.setTitle(title);
    }
};

QFont templateFont(double size, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(size);
    font.setBold(bold);
    return font;
}

} // namespace

namespace {
// The page object a destination (an array, or a dictionary with /D) starts with.
QPDFObjectHandle destinationPage(QPDFObjectHandle dest)
{
    // A dictionary destination holds its array under /D; anything without a first array item gives
    // null.
    if (dest.isDictionary())
        dest = dest.getKey("/D");
    if (dest.isArray() && dest.getArrayNItems() > 0)
        return dest.getArrayItem(0);
    return QPDFObjectHandle::newNull();
}
} // namespace

// Returns the zero-based index of the page a named destination points to, or -1 when the name is
// unknown or its page is not in the page tree.
int namedDestinationPage(const QString &path, const QString &name)
{
    QPDF pdf;
    load(pdf, path);
    try {
        QPDFObjectHandle root = pdf.getRoot();
        const std::string key = name.toStdString();
        QPDFObjectHandle target = QPDFObjectHandle::newNull();
        QPDFObjectHandle dests = root.getKey("/Dests");
        // The catalog's /Dests dictionary is tried first, and the name tree under /Names only when
        // that gives nothing.
        if (dests.isDictionary() && dests.hasKey("/" + key))
            target = destinationPage(dests.getKey("/" + key));
        QPDFObjectHandle names = root.getKey("/Names");
        if (target.isNull() && names.isDictionary() && names.getKey("/Dests").isDictionary()) {
            QPDFNameTreeObjectHelper tree(names.getKey("/Dests"), pdf);
            QPDFObjectHandle dest;
            if (tree.findObject(key, dest))
                target = destinationPage(dest);
        }
        if (target.isNull())
            return -1;
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i].getObjectHandle().isSameObjectAs(target))
                return static_cast<int>(i);
        return -1;
    } catch (const std::exception &e) {
        throw readError(path, e);
    }
}

// Indices outside the document are skipped silently, and the /Dests dictionary of the catalog is
// replaced as a whole.
void setNamedDestinations(const QString &path, const QMap<QString, int> &pages)
{
    QPDF pdf;
    load(pdf, path);
    try {
        const std::vector<QPDFPageObjectHelper> all = QPDFPageDocumentHelper(pdf).getAllPages();
        QPDFObjectHandle dests = QPDFObjectHandle::newDictionary();
        for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
            if (it.value() < 0 || static_cast<size_t>(it.value()) >= all.size())
                continue;
            QPDFObjectHandle dest = QPDFObjectHandle::newArray();
            dest.appendItem(all[static_cast<size_t>(it.value())].getObjectHandle());
            dest.appendItem(QPDFObjectHandle::newName("/Fit"));
            // Each destination shows its page fitted in the window.
            dests.replaceKey("/" + it.key().toStdString(), dest);
        }
        pdf.getRoot().replaceKey("/Dests", pdf.makeIndirectObject(dests));
    } catch (const std::exception &e) {
        throw readError(path, e);
    }
    // qpdf reads the file lazily: write to memory before replacing it.
    QByteArray out;
    try {
        QPDFWriter w(pdf);
        w.setOutputMemory();
        w.write();
        std::shared_ptr<Buffer> buffer(w.getBufferSharedPointer());
        out = QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), static_cast<qsizetype>(buffer->getSize()));
    } catch (const std::exception &e) {
        throw writeError(path, e);
    }
    // The file is truncated only after the whole output is in memory, so a write error in qpdf
    // leaves the original file unchanged.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size())
        throw PdfError(QStringLiteral("Die PDF-Datei '%1' kann nicht geschrieben werden.").arg(path).toStdString());
}

void writeFormTemplate(const QString &path, const QString &title, const QList<TemplateField> &fields)
{
    QList<Placed> placed;
    Drawing d(title);
    {
        QPainter p(&d.writer);
        p.setFont(templateFont(16, true));
        p.drawText(QPointF(50, 60), title);
        p.setFont(templateFont(8, false));
        for (int i = 0; i < fields.size(); ++i) {
            const TemplateField &f = fields.at(i);
            const Slot slot = slotOf(i, static_cast<int>(fields.size()));
            // The label falls back to the field name when it is empty.
            p.drawText(QPointF(slot.labelX, slot.top + 12), f.label.isEmpty() ? f.name : f.label);
            if (f.kind == TemplateField::Text)
                placed.append({f.name, f.kind, QString(), 0, slot.fieldX, slot.top, slot.fieldWidth});
            else if (f.kind == TemplateField::CheckBox)
                placed.append({f.name, f.kind, f.states.value(0), 0, slot.fieldX, slot.top, kFieldHeight});
            else
                for (int s = 0; s < f.states.size(); ++s)
                    placed.append({f.name, f.kind, f.states.at(s), 0, slot.fieldX + s * 40, slot.top, kFieldHeight});
        }
    }
    writeFields(d.bytes, path, placed);
}

void writeFormDocument(const QString &path, const QString &title, const QStringList &lines)
{
    // Page geometry in points: a left and right margin, the lowest baseline before a page break,
    // and the line step.
    constexpr double left = 56, right = 539, bottom = 800, row = 17;
    // {Name:width} a text field, [Name=State] a check box, (Name=State) a radio button.
    static const QRegularExpression token(
        QStringLiteral("\\{([^:}]+):(\\d+)\\}|\\[([^=\\]]+)=([^\\]]+)\\]|\\(([^=)\\s]+)=([^)\\s]+)\\)"));
    QList<Placed> placed;
    Drawing d(title);
    {
        QPainter p(&d.writer);
        p.setFont(templateFont(15, true));
        p.drawText(QPointF(left, 62), title);
        int page = 0;
        double y = 100; // baseline of the line
        for (const QString &line : lines) {
            // The page break is checked before a line is drawn, so a line whose baseline lands
            // exactly on the bottom still goes on the current page.
            if (y > bottom) {
                d.writer.newPage();
                ++page;
                y = 60;
            }
            if (line.isEmpty()) {
                // An empty line adds half a line step of space.
                y += row / 2;
                continue;
            }
            // A line that starts with "# " is drawn as a bold heading with 4 points of extra space
            // above it.
            if (line.startsWith(QLatin1String("# "))) {
                y += 4;
                p.setFont(templateFont(10, true));
                p.drawText(QPointF(left, y), line.mid(2));
                y += row;
                continue;
            }
            p.setFont(templateFont(9, false));
            // Measured on the writer itself, so the widths are in the same 72-dpi points as the
            // painter's coordinates.
            const QFontMetricsF metrics(p.font(), &d.writer);
            double x = left;
            qsizetype last = 0;
            // Draws plain text at the cursor and moves the cursor past it, so the fields that
            // follow start where the text ends.
            auto text = [&](const QString &t) {
                p.drawText(QPointF(x, y), t);
                x += metrics.horizontalAdvance(t);
            };
            auto it = token.globalMatch(line);
            while (it.hasNext()) {
                const auto m = it.next();
                text(line.mid(last, m.capturedStart() - last));
                last = m.capturedEnd();
                // A field box starts 11 points above the baseline, so the 16-point box reaches 5
                // points below the text line.
                const double top = y - 11;
                if (m.hasCaptured(1)) {
                    // The requested width is cut at the right margin, for example 300 pt starting
                    // at x 400 gives 139 pt.
                    const double width = std::min(m.captured(2).toDouble(), right - x);
                    placed.append({m.captured(1), TemplateField::Text, QString(), page, x, top, width});
                    p.setPen(QPen(Qt::gray, 0.5));
                    // Only a grey underline is painted for a text field; the box itself is added
                    // later as a widget.
                    p.drawLine(QPointF(x, top + kFieldHeight), QPointF(x + width, top + kFieldHeight));
                    p.setPen(Qt::black);
                    x += width + 3;
                } else {
                    const bool box = m.hasCaptured(3);
                    placed.append({m.captured(box ? 3 : 5), box ? TemplateField::CheckBox : TemplateField::Radio,
                                   m.captured(box ? 4 : 6), page, x, top, kFieldHeight});
                    x += kFieldHeight + 3;
                }
            }
            // The text after the last token, or the whole line when it has no tokens.
            text(line.mid(last));
            y += row;
        }
    }
    writeFields(d.bytes, path, placed);
}

} // namespace zy::pdf
