#include "platform/pdfform.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QBuffer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace zy::pdf {

namespace {

std::string fileName(const QString &path) { return QFile::encodeName(path).toStdString(); }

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
        QPDFWriter w(pdf, fileName(path).c_str());
        w.write();
    } catch (const std::exception &e) {
        throw writeError(path, e);
    }
}

// The appearance states of a button field other than Off, over all its widgets.
QStringList buttonStates(QPDFAcroFormDocumentHelper &afdh, QPDFFormFieldObjectHelper &field)
{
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

} // namespace

struct PdfForm::Impl {
    QPDF pdf;
    std::unique_ptr<QPDFAcroFormDocumentHelper> afdh;
    QString path;
};

PdfForm::PdfForm(const QString &path) : d(std::make_unique<Impl>())
{
    d->path = path;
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
    for (QPDFFormFieldObjectHelper &f : d->afdh->getFormFields())
        names << QString::fromStdString(f.getFullyQualifiedName());
    return names;
}

bool PdfForm::setField(const QString &name, const QString &value)
{
    const std::string wanted = name.toStdString();
    bool found = false;
    try {
        // The widgets of a radio group may come as fields of the group's name, each with
        // its own state: the value names a state when any of them has it, or the last
        // widget would turn the group off again.
        std::vector<QPDFFormFieldObjectHelper> matching;
        QStringList states;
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
                const bool named = !value.isEmpty() && states.contains(value);
                const std::string state = named ? "/" + value.toStdString() : std::string("/Off");
                if (f.isRadioButton()) {
                    f.setV(QPDFObjectHandle::newName(state));
                    continue;
                }
                // A check box shows the state its widgets have an appearance for.
                f.setFieldAttribute("/V", QPDFObjectHandle::newName(state));
                for (QPDFAnnotationObjectHelper &w : d->afdh->getAnnotationsForField(f)) {
                    const bool has = w.getAppearanceDictionary().getKey("/N").isDictionary()
                                     && w.getAppearanceDictionary().getKey("/N").hasKey(state);
                    w.getObjectHandle().replaceKey("/AS", QPDFObjectHandle::newName(has ? state : "/Off"));
                }
            } else {
                f.setV(value.toStdString());
            }
        }
    } catch (const std::exception &e) {
        throw writeError(d->path, e);
    }
    return found;
}

void PdfForm::save(const QString &path)
{
    try {
        d->afdh->generateAppearancesIfNeeded();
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
        QPDFAcroFormDocumentHelper(pdf).generateAppearancesIfNeeded();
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

QPDFObjectHandle rect(double x, double top, double w, double h)
{
    QPDFObjectHandle r = QPDFObjectHandle::newArray();
    r.appendItem(QPDFObjectHandle::newReal(x, 2));
    r.appendItem(QPDFObjectHandle::newReal(kPageHeight - top - h, 2));
    r.appendItem(QPDFObjectHandle::newReal(x + w, 2));
    r.appendItem(QPDFObjectHandle::newReal(kPageHeight - top, 2));
    return r;
}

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

QPDFObjectHandle buttonWidget(QPDF &pdf, QPDFObjectHandle page, const Slot &slot, double x, const QString &state)
{
    QPDFObjectHandle w = QPDFObjectHandle::newDictionary();
    w.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    w.replaceKey("/Subtype", QPDFObjectHandle::newName("/Widget"));
    w.replaceKey("/F", QPDFObjectHandle::newInteger(4));
    w.replaceKey("/P", page);
    w.replaceKey("/Rect", rect(x, slot.top, kFieldHeight, kFieldHeight));
    QPDFObjectHandle normal = QPDFObjectHandle::newDictionary();
    normal.replaceKey("/" + state.toStdString(), appearance(pdf, kFieldHeight, true));
    normal.replaceKey("/Off", appearance(pdf, kFieldHeight, false));
    QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
    ap.replaceKey("/N", normal);
    w.replaceKey("/AP", ap);
    w.replaceKey("/AS", QPDFObjectHandle::newName("/Off"));
    return w;
}

} // namespace

namespace {
// The page object a destination (an array, or a dictionary with /D) starts with.
QPDFObjectHandle destinationPage(QPDFObjectHandle dest)
{
    if (dest.isDictionary())
        dest = dest.getKey("/D");
    if (dest.isArray() && dest.getArrayNItems() > 0)
        return dest.getArrayItem(0);
    return QPDFObjectHandle::newNull();
}
} // namespace

int namedDestinationPage(const QString &path, const QString &name)
{
    QPDF pdf;
    load(pdf, path);
    try {
        QPDFObjectHandle root = pdf.getRoot();
        const std::string key = name.toStdString();
        QPDFObjectHandle target = QPDFObjectHandle::newNull();
        QPDFObjectHandle dests = root.getKey("/Dests");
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
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size())
        throw PdfError(QStringLiteral("Die PDF-Datei '%1' kann nicht geschrieben werden.").arg(path).toStdString());
}

void writeFormTemplate(const QString &path, const QString &title, const QList<TemplateField> &fields)
{
    // The page through Qt's PDF writer, the fields through qpdf.
    QByteArray page;
    {
        QBuffer buffer(&page);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        writer.setTitle(title);
        QPainter p(&writer);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(16);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QPointF(50, 60), title);
        font.setPointSizeF(8);
        font.setBold(false);
        p.setFont(font);
        for (int i = 0; i < fields.size(); ++i) {
            const Slot slot = slotOf(i, static_cast<int>(fields.size()));
            p.drawText(QPointF(slot.labelX, slot.top + 12), fields.at(i).name);
        }
    }

    QPDF pdf;
    pdf.setSuppressWarnings(true);
    try {
        pdf.processMemoryFile("template", page.constData(), static_cast<size_t>(page.size()));
        QPDFObjectHandle pageObject = QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle();
        QPDFObjectHandle annots = QPDFObjectHandle::newArray();
        QPDFObjectHandle fieldList = QPDFObjectHandle::newArray();
        for (int i = 0; i < fields.size(); ++i) {
            const TemplateField &f = fields.at(i);
            const Slot slot = slotOf(i, static_cast<int>(fields.size()));
            QPDFObjectHandle field;
            if (f.kind == TemplateField::Text) {
                field = QPDFObjectHandle::newDictionary();
                field.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
                field.replaceKey("/Subtype", QPDFObjectHandle::newName("/Widget"));
                field.replaceKey("/F", QPDFObjectHandle::newInteger(4));
                field.replaceKey("/P", pageObject);
                field.replaceKey("/Rect", rect(slot.fieldX, slot.top, slot.fieldWidth, kFieldHeight));
                field.replaceKey("/FT", QPDFObjectHandle::newName("/Tx"));
                field.replaceKey("/DA", QPDFObjectHandle::newString("/Helv 9 Tf 0 g"));
                field = pdf.makeIndirectObject(field);
                annots.appendItem(field);
            } else if (f.kind == TemplateField::CheckBox) {
                field = pdf.makeIndirectObject(buttonWidget(pdf, pageObject, slot, slot.fieldX, f.states.value(0)));
                field.replaceKey("/FT", QPDFObjectHandle::newName("/Btn"));
                field.replaceKey("/V", QPDFObjectHandle::newName("/Off"));
                annots.appendItem(field);
            } else {
                field = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
                field.replaceKey("/FT", QPDFObjectHandle::newName("/Btn"));
                field.replaceKey("/Ff", QPDFObjectHandle::newInteger((1 << 15) | (1 << 14))); // radio, no toggle to off
                field.replaceKey("/V", QPDFObjectHandle::newName("/Off"));
                QPDFObjectHandle kids = QPDFObjectHandle::newArray();
                for (int s = 0; s < f.states.size(); ++s) {
                    QPDFObjectHandle w =
                        pdf.makeIndirectObject(buttonWidget(pdf, pageObject, slot, slot.fieldX + s * 40, f.states.at(s)));
                    w.replaceKey("/Parent", field);
                    kids.appendItem(w);
                    annots.appendItem(w);
                }
                field.replaceKey("/Kids", kids);
            }
            field.replaceKey("/T", QPDFObjectHandle::newUnicodeString(f.name.toStdString()));
            fieldList.appendItem(field);
        }
        pageObject.replaceKey("/Annots", annots);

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

} // namespace zy::pdf
