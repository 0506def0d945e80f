#include "demo/contracts_demo.h"
#include "demo/demotools.h"

#include "database/db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace zy::demo {

namespace {

struct Form {
    const char *id;
    const char *file;
    const char *table;
};
constexpr Form kForms[] = {{"AVM", "Arbeitsvertrag_MA.pdf", "tblPers"},
                           {"AVB", "Arbeitsvertrag_BE.pdf", "tblBew"},
                           {"AVK", "Arbeitsvertrag_KL.pdf", "tblKlienten"}};

// The contract values the printout hands over, by the names of its parameter list.
const char *const kContractValues[] = {
    "DrDatum", "AGBez", "AGAdresse", "AGPLZOrt", "AGOrt", "AGOrt2", "Entgeltgruppe", "GLohn", "PLohn", "ELohn",
    "BefristetNeinX", "BefristetOhneGrundX", "BefristetMitGrundX", "BefristetMitGrundDatum",
    "BefristetOhneGrundDatum", "name_komplett", "GGehalt", "PGehalt", "EGehalt", "PLohnMin", "PLohnMax"};

// Database fields: the person row's column, its format code and the form field.
struct DbField {
    const char *column;
    const char *typ;
    const char *field;
};
constexpr DbField kDbFields[] = {{"geb", "", "Geburtsdatum"},
                                 {"adresse", "", "Strasse"},
                                 {"plz", "", "PLZ"},
                                 {"ort", "", "Wohnort"},
                                 {"wostd", "F1", "Wochenstunden"}};

// Fixed fields: the form field and its text.
constexpr std::pair<const char *, const char *> kFixedFields[] = {{"Gerichtsstand", "Köln"},
                                                                  {"Kuendigungsfrist", "4 Wochen zum Monatsende"}};

} // namespace

QString contractTemplateName(const QString &formId)
{
    for (const Form &f : kForms)
        if (formId == QLatin1String(f.id))
            return QString::fromLatin1(f.file);
    return {};
}

QList<pdf::TemplateField> contractTemplateFields()
{
    QList<pdf::TemplateField> fields;
    for (const char *name : kContractValues)
        fields << pdf::TemplateField{QString::fromLatin1(name), pdf::TemplateField::Text, {}};
    for (const DbField &f : kDbFields)
        fields << pdf::TemplateField{QString::fromLatin1(f.field), pdf::TemplateField::Text, {}};
    for (const auto &[field, text] : kFixedFields)
        fields << pdf::TemplateField{QString::fromLatin1(field), pdf::TemplateField::Text, {}};
    return fields;
}

void writeFormTemplateOnce(const QString &path, const QString &title, const QList<pdf::TemplateField> &fields)
{
    QDir().mkpath(QFileInfo(path).path());
    // A template the office already has (and may have changed) stays.
    if (!tools::writeOnce(path, [&](const QString &draft) { pdf::writeFormTemplate(draft, title, fields); }))
        throw pdf::PdfError(QStringLiteral("Die Datei '%1' kann nicht angelegt werden.").arg(path).toStdString());
}

void writeContractTemplates(const QString &formsFolder)
{
    for (const Form &f : kForms)
        writeFormTemplateOnce(QDir(formsFolder).filePath(QString::fromLatin1(f.file)), QStringLiteral("Arbeitsvertrag"),
                              contractTemplateFields());
}

void fillContractForms(const QSqlDatabase &db)
{
    const QString insert = QStringLiteral("INSERT INTO Zy.tblPDFRepFields (RepID, RepFilename, DBTable, DBField, DBTyp, "
                                          "RepField) VALUES (?, ?, ?, ?, ?, ?)");
    const QVariant none = QVariant(QMetaType(QMetaType::QString));
    for (const Form &f : kForms) {
        const QString id = QString::fromLatin1(f.id);
        const QString statement = QStringLiteral("SELECT geb, adresse, plz, ort, wostd FROM Zy.%1 "
                                                 "WHERE (persnr = %lngID2%) AND (Fil = %lngID3%)")
                                      .arg(QLatin1String(f.table));
        bool first = true;
        for (const DbField &d : kDbFields) {
            db::exec(db, insert,
                     {id, first ? QVariant(QString::fromLatin1(f.file)) : none, statement, QString::fromLatin1(d.column),
                      QString::fromLatin1(d.typ), QString::fromLatin1(d.field)});
            first = false;
        }
        for (const auto &[field, text] : kFixedFields)
            db::exec(db, insert, {id, none, none, none, QString::fromUtf8(text), QString::fromLatin1(field)});
    }
}

} // namespace zy::demo
