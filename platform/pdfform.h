#pragma once
#include "platform/zyexport.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

// PDF forms: fill the fields of a file in memory and write it once, make a flattened
// copy that any renderer shows, and lay out simple form templates.
namespace zy::pdf {

// A file that cannot be read or written as a PDF form; what() is the description.
class ZY_EXPORT PdfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A form opened from a file. Nothing reaches the disk before save().
class ZY_EXPORT PdfForm {
public:
    explicit PdfForm(const QString &path); // throws PdfError
    ~PdfForm();
    PdfForm(const PdfForm &) = delete;
    PdfForm &operator=(const PdfForm &) = delete;

    // Fully qualified names of the terminal fields.
    QStringList fieldNames() const;
    // A text field takes the value; a check box or radio button goes to the state the
    // value names ("Ja-1", "Yes") and to Off for any other value. False when the form
    // has no field of that name (nothing changes then).
    bool setField(const QString &name, const QString &value);
    // Generates the appearances of the changed fields (text fields in an embedded font
    // that prints every letter of a European name) and writes the form to path.
    // Throws PdfError.
    void save(const QString &path);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// True when the file holds form fields. Throws PdfError.
ZY_EXPORT bool hasFormFields(const QString &path);
// The values of the form fields (text fields as text, buttons as their state name).
ZY_EXPORT QMap<QString, QString> fieldValues(const QString &path);
// Writes a copy of source whose fields are printed into the pages: no form field is
// left. Throws PdfError.
ZY_EXPORT void flattenCopy(const QString &source, const QString &target);

// The page (from 0) that a named destination of the file points to, from the
// catalogue's Dests dictionary or its Names/Dests tree; -1 when there is no such
// destination. Throws PdfError.
ZY_EXPORT int namedDestinationPage(const QString &path, const QString &name);
// Writes the named destinations (name, page from 0) into the file in place, replacing
// those it had. Throws PdfError.
ZY_EXPORT void setNamedDestinations(const QString &path, const QMap<QString, int> &pages);

// A field of a template: a text field, a check box with one on state, or radio
// buttons with one widget per state.
struct TemplateField {
    enum Kind { Text, CheckBox, Radio };
    QString name;
    Kind kind = Text;
    QStringList states = {}; // CheckBox: its on state; Radio: the states
    QString label = {};      // printed beside the field; the name when empty
};

// Writes a one-page A4 form: the title, then one line per field with its label.
// Throws PdfError.
ZY_EXPORT void writeFormTemplate(const QString &path, const QString &title, const QList<TemplateField> &fields);

// Writes an A4 form laid out as a document: the title, then the lines, with fields in
// the running text: "{Name:120}" a text field 120 points wide, "[Name=State]" a check
// box, "(Name=State)" one button of the radio group Name. A line "# Text" is a heading,
// an empty line a small gap; a page that is full continues on the next. Throws PdfError.
ZY_EXPORT void writeFormDocument(const QString &path, const QString &title, const QStringList &lines);

} // namespace zy::pdf
