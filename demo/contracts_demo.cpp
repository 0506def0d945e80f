/*
 * Defines three employment contract forms, each with a template file name and the person table it
 * reads. It produces both their PDF templates and their rows in Zy.tblPDFRepFields. The template
 * lines carry German contract text whose placeholders name the form fields, and
 * contractTemplateFields lists the same 30 names. For each form the catalogue gets one row per
 * database field, all sharing one SELECT keyed by the %lngID2% and %lngID3% markers, and one row
 * per fixed field with its text and no statement. Templates are only written where no file exists
 * yet.
 */
#include "demo/contracts_demo.h"
#include "demo/demotools.h"

#include "database/db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace zy::demo {

namespace {

// id is stored as RepID, file is the template's name, and table is the table under Zy that the
// form's SELECT reads.
struct Form {
    const char *id;
    const char *file;
    const char *table;
};
// One form per person table: employees, applicants and clients.
constexpr Form kForms[] = {{"AVM", "Arbeitsvertrag_MA.pdf", "tblPers"},
                           {"AVB", "Arbeitsvertrag_BE.pdf", "tblBew"},
                           {"AVK", "Arbeitsvertrag_KL.pdf", "tblKlienten"}};

// The contract values the printout hands over, by the names of its parameter list, that
// the form prints. The salary entries are not among them: for a salaried person the pay
// entries carry the salaries already, so one pay line serves both kinds of pay.
const char *const kContractValues[] = {
    "DrDatum", "AGBez", "AGAdresse", "AGPLZOrt", "AGOrt", "AGOrt2", "Entgeltgruppe", "GLohn", "PLohn", "ELohn",
    "BefristetNeinX", "BefristetOhneGrundX", "BefristetMitGrundX", "BefristetMitGrundDatum",
    "BefristetOhneGrundDatum", "name_komplett", "PLohnMin", "PLohnMax"};
using tools::DbField;
// Each entry holds the column as named in kPersonColumns (a plain column or a CASE alias), the
// DBTyp ("F1" for the weekly hours, empty otherwise) and the form field it fills. A column here
// that kPersonColumns does not deliver would find no value in the shared SELECT.
constexpr DbField kDbFields[] = {{"geb", "", "Geburtsdatum"},
                                 {"adresse", "", "Strasse"},
                                 {"plz", "", "PLZ"},
                                 {"ort", "", "Wohnort"},
                                 {"wostd", "F1", "Wochenstunden"},
                                 {"ein", "", "Eintritt"},
                                 {"beruf1", "", "Taetigkeit"},
                                 {"anrede", "", "Anrede"},
                                 {"verguetung", "", "Verguetung"},
                                 {"einheit", "", "Einheit"}};
// The salutation by sex and the words of the pay line by the kind of pay ("G": salary).
constexpr const char *kPersonColumns =
    "geb, adresse, plz, ort, wostd, ein, beruf1, "
    "CASE geschl WHEN 'W' THEN 'Frau' WHEN 'M' THEN 'Herrn' ELSE 'Frau / Herrn' END AS anrede, "
    "CASE ttg WHEN 'G' THEN 'Monatsgehalt' ELSE 'Stundenlohn' END AS verguetung, "
    "CASE ttg WHEN 'G' THEN 'je Monat' ELSE 'je Stunde' END AS einheit";

// Fixed fields: the form field and its text.
constexpr std::pair<const char *, const char *> kFixedFields[] = {{"Gerichtsstand", "Köln"},
                                                                  {"Kuendigungsfrist", "4 Wochen zum Monatsende"}};

// The contract in German wording with the fields in their places: the parties, start,
// activity, place, pay, working time, fixed term, notice period and the signatures.
const char *const kContractText[] = {
    "Zwischen",
    "{AGBez:330}",
    "{AGAdresse:200}  {AGPLZOrt:200}",
    "- nachfolgend \"Arbeitgeber\" genannt -",
    "",
    "und {Anrede:70} {name_komplett:250} geboren am {Geburtsdatum:80}",
    "wohnhaft in {Strasse:180} {PLZ:45} {Wohnort:160}",
    "- nachfolgend \"Arbeitnehmer\" genannt -",
    "",
    "wird folgender Arbeitsvertrag für die Arbeitnehmerüberlassung geschlossen:",
    "# § 1 Beginn des Arbeitsverhältnisses",
    "Das Arbeitsverhältnis beginnt am {Eintritt:80}.",
    "Die ersten sechs Monate gelten als Probezeit.",
    "# § 2 Tätigkeit",
    "Der Arbeitnehmer wird als Leiharbeitnehmer bei Kunden des Arbeitgebers eingesetzt,",
    "als {Taetigkeit:220} mit Tätigkeiten der Entgeltgruppe {Entgeltgruppe:200}.",
    "# § 3 Einstellungsort",
    "Einstellungsort ist {AGOrt:160}.",
    "Der Arbeitnehmer kann an wechselnden Einsatzorten tätig werden.",
    "# § 4 Vergütung",
    "{Verguetung:75} im Einsatz {PLohn:60} €, in einsatzfreien Zeiten {GLohn:60} €,",
    "weitere Stufe der Entgeltgruppe {ELohn:60} €, jeweils brutto {Einheit:60}.",
    "Die Entgelte der Entgeltgruppen reichen von {PLohnMin:110} € bis {PLohnMax:110} €.",
    "# § 5 Arbeitszeit",
    "Die regelmäßige wöchentliche Arbeitszeit beträgt {Wochenstunden:50} Stunden.",
    "# § 6 Befristung",
    "{BefristetNeinX:14} Das Arbeitsverhältnis wird auf unbestimmte Zeit geschlossen.",
    "{BefristetOhneGrundX:14} Es ist ohne sachlichen Grund befristet bis zum {BefristetOhneGrundDatum:80}.",
    "{BefristetMitGrundX:14} Es ist mit sachlichem Grund befristet bis zum {BefristetMitGrundDatum:80}.",
    "# § 7 Kündigung",
    "Nach der Probezeit beträgt die Kündigungsfrist {Kuendigungsfrist:200}.",
    "Die Kündigung bedarf der Schriftform. Gerichtsstand ist {Gerichtsstand:150}.",
    "",
    "",
    "{AGOrt2:140}, den {DrDatum:80}",
    "",
    "",
    "_______________________________________           _______________________________________",
    "Arbeitgeber                                                                       Arbeitnehmer",
};

} // namespace

// Linear search over kForms. An unknown id, the empty one included, gives an empty string, and
// "AVB" gives "Arbeitsvertrag_BE.pdf".
QString contractTemplateName(const QString &formId)
{
    for (const Form &f : kForms)
        if (formId == QLatin1String(f.id))
            return QString::fromLatin1(f.file);
    return {};
}

// Yields the contract values, then the database fields, then the fixed fields, all as text fields
// without a default. These 18 + 10 + 2 names are the placeholder names used in kContractText.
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

// The PDF is written to the draft path that writeOnce hands the lambda, not to `path` itself.
void writeFormDocumentOnce(const QString &path, const QString &title, const QStringList &lines)
{
    // A template the office already has (and may have changed) stays.
    tools::writeOnce(path, [&](const QString &draft) { pdf::writeFormDocument(draft, title, lines); });
}

// The lines are built once, and the same text is written under all three file names. The three
// templates therefore differ only in name, and each existing file is kept on its own.
void writeContractTemplates(const QString &formsFolder)
{
    QStringList lines;
    for (const char *line : kContractText)
        lines << QString::fromUtf8(line);
    for (const Form &f : kForms)
        writeFormDocumentOnce(QDir(formsFolder).filePath(QString::fromLatin1(f.file)), QStringLiteral("Arbeitsvertrag"),
                              lines);
}

// For each form the database-field rows come first and the fixed rows second. Example: "AVM" gets
// 10 rows reading tblPers, only the first naming "Arbeitsvertrag_MA.pdf", then 2 fixed rows, so 12
// rows per form and 36 in all.
void fillContractForms(const QSqlDatabase &db)
{
    const QString insert = QStringLiteral("INSERT INTO Zy.tblPDFRepFields (RepID, RepFilename, DBTable, DBField, DBTyp, "
                                          "RepField) VALUES (?, ?, ?, ?, ?, ?)");
    // A null QVariant of string type, bound wherever a text column stays NULL.
    const QVariant none = QVariant(QMetaType(QMetaType::QString));
    for (const Form &f : kForms) {
        const QString id = QString::fromLatin1(f.id);
        // QString::arg replaces only %1 and %2, so the %lngID2% and %lngID3% markers stay in the
        // stored statement as written. Every database row of a form carries this same statement
        // and picks its value by DBField.
        const QString statement = QStringLiteral("SELECT %1 FROM Zy.%2 WHERE (persnr = %lngID2%) AND (Fil = %lngID3%)")
                                      .arg(QLatin1String(kPersonColumns), QLatin1String(f.table));
        bool first = true;
        for (const DbField &d : kDbFields) {
            // Only the first row of a form names the template file; the others bind the typed
            // null.
            db::exec(db, insert,
                     {id, first ? QVariant(QString::fromLatin1(f.file)) : none, statement, QString::fromLatin1(d.column),
                      QString::fromLatin1(d.typ), QString::fromLatin1(d.field)});
            first = false;
        }
        // Fixed rows carry their text in DBTyp, with no statement or column, and the form field in
        // RepField.
        for (const auto &[field, text] : kFixedFields)
            db::exec(db, insert, {id, none, none, none, QString::fromUtf8(text), QString::fromLatin1(field)});
    }
}

} // namespace zy::demo
