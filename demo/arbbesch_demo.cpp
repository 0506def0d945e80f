/*
 * Builds the employment certificate form "ABB" and writes payroll year files for leavers.
 * certificateTemplateFields and writeCertificateTemplate describe the PDF template's fields and
 * its layout. fillCertificateForm writes the catalogue rows that tie each template field to a
 * database column, a fixed text or a value the printout sets. The person, certificate, fixed and
 * extra lists, together with payField, drive both the field list and the catalogue. The layout
 * text, however, names the fields by hand and must be kept in step with those lists.
 * writeLeaverPayroll works apart from the form and only shares this file.
 */
#include "demo/arbbesch_demo.h"
#include "demo/contracts_demo.h"
#include "demo/demotools.h"
#include "demo/payroll_demo.h"

#include "database/db.h"
#include "platform/clock.h"
#include "services/zyabr/clsZyAbr.h"

#include <QDir>
#include <cmath>
#include <QMap>

namespace zy::demo {

namespace {

// Form ID, written as RepID in every catalogue row of the form.
const char *const kForm = "ABB";
const char *const kFile = "Arbeitsbescheinigung.pdf";
// The pay rows the one-page template carries: a year of months and one more.
constexpr int kTemplatePayRows = 13;

using tools::DbField;
// Each entry gives a column, a DBTyp and a template field, in that order, as fillCertificateForm
// passes them. These three are read from qryPersonal.
constexpr DbField kPersonFields[] = {{"name", "", "Name"}, {"vorname", "", "Vorname"}, {"geb", "", "Geburtsdatum"}};
// Columns of qryArbBesch. Only the sum carries DBTyp F2, the same type the gross-pay part of each
// pay row gets.
constexpr DbField kCertificateFields[] = {{"F7", "", "BeschVon"},  {"F8", "", "BeschBis"},  {"F9", "", "ZuletztAls"},
                                          {"F13", "", "Beschaeftigungsort"}, {"F66", "", "BeendetAm"},
                                          {"F169", "F2", "EntgeltSumme"}};

// Field name and text. The text goes into the DBTyp column of a row that has no statement and no
// column.
constexpr std::pair<const char *, const char *> kCertificateFixedFields[] = {{"Hinweis", "Beträge in € brutto"}};

// The extra fields: the value's name (DBField), the form field and its kind.
struct ExtraField {
    const char *value;
    const char *field;
    pdf::TemplateField::Kind kind;
};
// Values the printout sets itself. Their catalogue rows carry only the value name in DBField, with
// no statement and an empty DBTyp.
const ExtraField kExtraFields[] = {
    {"rv_nr", "RVNummer", pdf::TemplateField::Text},
    {"ZeitenOhneEntgelt", "ZeitenOhneEntgelt", pdf::TemplateField::Radio},
    {"AV", "AV", pdf::TemplateField::Radio},
    {"RV", "RV", pdf::TemplateField::Radio},
    {"Knappsch", "Knappschaft", pdf::TemplateField::CheckBox},
    {"BefristetBisX", "BefristetBis", pdf::TemplateField::Text},
    {"BefristetEin", "BefristetEin", pdf::TemplateField::Text},
    {"BefristetSchr", "BefristetSchriftlich", pdf::TemplateField::Radio},
    {"Vollzeit", "Vollzeit", pdf::TemplateField::Radio},
    {"OstWest", "OstWest", pdf::TemplateField::Radio},
};

// Names a pay-grid field. Part 0, 1 or 2 means period, gross pay or interruptions, and rows count
// from 1 in the name. So payField(0, 1) is "Entgelt1" and payField(12, 2) is "Unterbrechung13".
// part must be 0 to 2.
QString payField(int row, int part)
{
    static const char *const parts[] = {"Zeitraum", "Entgelt", "Unterbrechung"};
    return QStringLiteral("%1%2").arg(QLatin1String(parts[part])).arg(row + 1);
}

} // namespace

QString certificateTemplateName() { return QString::fromLatin1(kFile); }

// The order follows the lists: person fields, certificate fields, 13 × 3 pay fields, fixed fields,
// then extra fields. All fields except the extra ones are plain text.
QList<pdf::TemplateField> certificateTemplateFields()
{
    QList<pdf::TemplateField> fields;
    for (const DbField &f : kPersonFields)
        fields << pdf::TemplateField{QString::fromLatin1(f.field), pdf::TemplateField::Text, {}};
    for (const DbField &f : kCertificateFields)
        fields << pdf::TemplateField{QString::fromLatin1(f.field), pdf::TemplateField::Text, {}};
    for (int k = 0; k < kTemplatePayRows; ++k)
        for (int part = 0; part < 3; ++part)
            fields << pdf::TemplateField{payField(k, part), pdf::TemplateField::Text, {}};
    for (const auto &[field, text] : kCertificateFixedFields)
        fields << pdf::TemplateField{QString::fromLatin1(field), pdf::TemplateField::Text, {}};
    for (const ExtraField &e : kExtraFields) {
        QStringList states;
        // Radio fields get the two states that the layout's (Field=Ja-1) and (Field=Ja-2) choices
        // use. Check boxes get the single state that [Knappschaft=Ja] uses, and text fields get
        // none.
        if (e.kind == pdf::TemplateField::Radio)
            states = {QStringLiteral("Ja-1"), QStringLiteral("Ja-2")};
        else if (e.kind == pdf::TemplateField::CheckBox)
            states = {QStringLiteral("Ja")};
        fields << pdf::TemplateField{QString::fromLatin1(e.field), e.kind, states};
    }
    return fields;
}

// Field names in braces, parentheses and brackets must match those from certificateTemplateFields.
// That list is built from the constant tables, while these lines name the fields by hand.
void writeCertificateTemplate(const QString &formsFolder)
{
    // The certificate's questions in the clerk's words, the fields beside them.
    QStringList lines = {
        QStringLiteral("# Angaben zur Person"),
        QStringLiteral("Name {Name:170} Vorname {Vorname:150}"),
        QStringLiteral("Geburtsdatum {Geburtsdatum:80} Versicherungsnummer {RVNummer:150}"),
        QStringLiteral("# Beschäftigung"),
        QStringLiteral("Beschäftigt von {BeschVon:80} bis {BeschBis:80} zuletzt als {ZuletztAls:150}"),
        QStringLiteral("Letzter Beschäftigungsort {Beschaeftigungsort:200}"),
        QStringLiteral("Beschäftigungsort in den neuen Bundesländern: (OstWest=Ja-1) ja  (OstWest=Ja-2) nein"),
        QStringLiteral("Arbeitszeit: (Vollzeit=Ja-1) Vollzeit  (Vollzeit=Ja-2) Teilzeit"),
        QStringLiteral("Arbeitslosenversicherungsfrei: (AV=Ja-1) ja  (AV=Ja-2) nein      "
                       "Rentenversicherungspflichtig: (RV=Ja-1) ja  (RV=Ja-2) nein"),
        QStringLiteral("[Knappschaft=Ja] knappschaftlich versichert"),
        QStringLiteral("# Befristung und Ende"),
        QStringLiteral("Befristet ab {BefristetEin:80} bis {BefristetBis:80} schriftlich vereinbart: "
                       "(BefristetSchriftlich=Ja-1) ja  (BefristetSchriftlich=Ja-2) nein"),
        QStringLiteral("Das Arbeitsverhältnis wurde gekündigt / beendet am {BeendetAm:80}"),
        QStringLiteral("Zeiten ohne Arbeitsentgelt: (ZeitenOhneEntgelt=Ja-1) ja  (ZeitenOhneEntgelt=Ja-2) nein"),
        QStringLiteral("# Arbeitsentgelt der letzten Monate"),
        QStringLiteral("Zeitraum                                                     Bruttoentgelt                    "
                       "Unterbrechungen"),
    };
    // One layout line per pay row, with its three fields named by payField in the same order as
    // the field list.
    for (int k = 0; k < kTemplatePayRows; ++k)
        lines << QStringLiteral("{%1:170} {%2:100}         {%3:190}").arg(payField(k, 0), payField(k, 1), payField(k, 2));
    lines << QStringLiteral("Summe {EntgeltSumme:100}") << QStringLiteral("{Hinweis:300}");
    writeFormDocumentOnce(QDir(formsFolder).filePath(certificateTemplateName()), QStringLiteral("Arbeitsbescheinigung"),
                          lines);
}

void fillCertificateForm(const QSqlDatabase &db)
{
    const QString insert = QStringLiteral("INSERT INTO Zy.tblPDFRepFields (RepID, RepFilename, DBTable, DBField, DBTyp, "
                                          "RepField) VALUES (?, ?, ?, ?, ?, ?)");
    const QVariant none = QVariant(QMetaType(QMetaType::QString));
    const QString id = QString::fromLatin1(kForm);
    // %lngID2% and %lngID3% stay in the stored statement as written, so each statement selects one
    // person by persnr and Fil.
    const QString where = QStringLiteral(" WHERE (persnr = %lngID2%) AND (Fil = %lngID3%)");
    // Only the first catalogue row carries the template filename in RepFilename. Every later row
    // gets a null string there.
    bool first = true;
    const auto add = [&](const QVariant &statement, const QVariant &column, const QString &typ, const QString &field) {
        db::exec(db, insert, {id, first ? QVariant(certificateTemplateName()) : none, statement, column, typ, field});
        first = false;
    };
    const QString person = QStringLiteral("SELECT name, vorname, geb FROM Zy.qryPersonal") + where;
    for (const DbField &f : kPersonFields)
        add(person, QString::fromLatin1(f.column), QString::fromLatin1(f.typ), QString::fromLatin1(f.field));
    QStringList columns;
    for (const DbField &f : kCertificateFields)
        columns << QString::fromLatin1(f.column);
    for (int k = 0; k < kTemplatePayRows; ++k)
        for (int part = 0; part < 3; ++part)
            columns << QStringLiteral("F%1").arg(85 + 3 * k + part);
    // A single statement selects every certificate and pay column. Each row of this group repeats
    // it and names its own column in DBField.
    const QString certificate = QStringLiteral("SELECT %1 FROM Zy.qryArbBesch").arg(columns.join(QStringLiteral(", "))) + where;
    for (const DbField &f : kCertificateFields)
        add(certificate, QString::fromLatin1(f.column), QString::fromLatin1(f.typ), QString::fromLatin1(f.field));
    for (int k = 0; k < kTemplatePayRows; ++k)
        for (int part = 0; part < 3; ++part)
            add(certificate, QStringLiteral("F%1").arg(85 + 3 * k + part), part == 1 ? QStringLiteral("F2") : QString(),
                payField(k, part));
    // Fixed fields have a null statement and a null column, and their text stands in DBTyp.
    for (const auto &[field, text] : kCertificateFixedFields)
        add(none, none, QString::fromUtf8(text), QString::fromLatin1(field));
    // Extra fields name their value in DBField, with a null statement and an empty DBTyp.
    for (const ExtraField &e : kExtraFields)
        add(none, QString::fromLatin1(e.value), QString(), QString::fromLatin1(e.field));
}

void writeLeaverPayroll(const QSqlDatabase &db, const QString &base)
{
    // Only months in years before last are written: with today in year Y, covered is Y − 1 and
    // months need m.year() < Y − 1.
    const int covered = Clock::today().year() - 1;
    QMap<std::pair<int, int>, std::vector<LohnkontoRow>> files; // (branch, year)
    db::Result r = db::exec(db, QStringLiteral("SELECT persnr, Fil, ein, aus, stdlohn, gehalt FROM Zy.tblPers "
                                               "WHERE aus IS NOT NULL AND ein IS NOT NULL ORDER BY Fil, persnr"));
    while (r.next()) {
        const QDate ein = db::dateOf(db::value(r, 2)), aus = db::dateOf(db::value(r, 3));
        if (!ein.isValid() || !aus.isValid() || aus < ein)
            continue;
        const QVariant salary = db::value(r, 5), rate = db::value(r, 4);
        // Monthly pay is the salary when it is positive. Otherwise it is 160 hours at the hourly
        // rate (13.0 when the rate is null), rounded to cents. A rate of 12.5 gives 2000.00, and a
        // missing rate gives 2080.00.
        const double month = !salary.isNull() && salary.toDouble() > 0
                                 ? salary.toDouble()
                                 : std::round(160.0 * (rate.isNull() ? 13.0 : rate.toDouble()) * 100.0) / 100.0;
        // Walks back from the exit month while the month starts less than twelve months before the
        // exit date. An exit on 15 March covers March back to April of the year before, twelve
        // months, as long as the year condition holds.
        for (QDate m(aus.year(), aus.month(), 1); m.addMonths(12) > aus && m.year() < covered; m = m.addMonths(-1)) {
            // Stops at the first month that ended before entry. A month in which the entry falls
            // is still written.
            if (QDate(m.year(), m.month(), m.daysInMonth()) < ein)
                break;
            // Rows are grouped by branch and year. QMap keeps the groups sorted by that key, so
            // the files are written in that order.
            files[{db::value(r, 1).toInt(), m.year()}].push_back(
                {db::value(r, 0).toInt(), m.year(), m.month(), month, std::nullopt, std::nullopt, std::nullopt});
        }
    }
    // Each group becomes one year file, whose path fktAbrVoksDatei derives from base, branch and
    // year.
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writePayrollYearFile(fktAbrVoksDatei(base, 1, it.key().first, it.key().second), it.value());
}

} // namespace zy::demo
