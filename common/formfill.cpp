/*
 * Fills a PDF form from the catalogue rows in Zy.tblPDFRepFields for one form key, then stores the
 * result in the archive. fktAllPDFForm reads the catalogue once and picks a template: the record's
 * own file, or else the catalogue's file name. It then runs each distinct catalogue statement,
 * writes fixed texts and then the session's report parameters into the form, and saves. Each
 * helper either returns a value or throws. A Progress value shared with every step records the
 * current step, SQL and field, so the single catch can report where the filling stopped.
 */
#include "common/formfill.h"

#include "common/archive.h"
#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "platform/locale.h"
#include "platform/pdfform.h"
#include "platform/prompt.h"
#include "platform/utility.h"
#include "platform/variant.h"
#include "services/zypdf/clsZyPDF.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <stdexcept>

namespace zy {

namespace {

// A person's or a customer's own template, by the form's key: one whole number pair
// selects the row.
struct OwnTemplate {
    const char *key;
    const char *sql;
};
// Only these keys have an own template; for any other key ownTemplate answers empty and the
// catalogue's file is used.
constexpr OwnTemplate kOwnTemplates[] = {
    {"AVM", "SELECT Dokument4 FROM Zy.tblPers WHERE (persnr = ?) AND (Fil = ?)"},
    {"AVB", "SELECT Dokument4 FROM Zy.tblBew WHERE (persnr = ?) AND (Fil = ?)"},
    {"AVK", "SELECT Dokument4 FROM Zy.tblKlienten WHERE (persnr = ?) AND (Fil = ?)"},
    {"AÜV", "SELECT d.av_auev FROM Zy.tblDebit d JOIN Zy.Auftrage a ON (a.nr = d.nr) AND (a.gruppe = d.gruppe) "
            "WHERE (a.ID = ?) AND (a.FilA = ?)"},
};

// One catalogue row. A row with a statement and dbField is filled from the query. A row with
// neither has its dbTyp written as fixed text. A row with a dbField but no statement is never
// written.
struct CatalogueRow {
    QVariant filename;
    QVariant statement;
    QString dbField;
    QString dbTyp;
    QString repField;
};

// Where the filling stands, for the error report.
struct Progress {
    // Step numbers are only passed to fktAllErrorHandler; each stage of fktAllPDFForm overwrites
    // this value.
    int step = 22651;
    QString sql;
    QString dbField;
};

bool isZero(const QVariant &v)
{
    // A null or missing value is not zero, so for "JN" it writes "Ja-1" and for "J" it writes
    // "Ja".
    if (!vb::hasValue(v))
        return false;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && d == 0;
}

std::optional<double> number(const QVariant &v)
{
    if (!vb::hasValue(v))
        return std::nullopt;
    bool ok = false;
    // Non-text values such as int or double convert directly; only texts need the two number
    // notations.
    if (v.typeId() != QMetaType::QString) {
        const double d = v.toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    // A text from the database carries a point, one typed by a user a comma.
    const QString s = v.toString().trimmed();
    const double d = s.toDouble(&ok);
    // When the point notation fails, typedNumber gets the trimmed text to try the typed notation.
    return ok ? std::optional<double>(d) : typedNumber(s);
}

// The value as text in the German forms: dates "dd.MM.yyyy" (SQLite gives ISO texts),
// numbers with decimal comma.
QString valueText(const QVariant &v)
{
    if (!vb::hasValue(v))
        return {};
    static const QRegularExpression isoDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: return germanLocale().toString(v.toDateTime(), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float: return germanLocale().toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QString: {
        const QString s = v.toString();
        // Only a text that is exactly yyyy-MM-dd after trimming is reformatted; a text carrying a
        // time as well passes through unchanged.
        if (isoDate.match(s.trimmed()).hasMatch())
            return QDate::fromString(s.trimmed(), Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy"));
        return s;
    }
    default: return v.toString();
    }
}

// "%lngID2%", "%lngID3%" and, when there is a filter, "%strFilter%" become bound values:
// the ids as whole numbers, a filter that is an SQL date text as that date.
QString bindPlaceholders(const QString &statement, qint32 id2, qint32 id3, const QString &filter, QVariantList &values)
{
    // Parameters are appended to values in the order the placeholders appear. With id2=7 and
    // id3=9, "x=%lngID3% OR y=%lngID2%" becomes "x=? OR y=?" with values [9, 7]. The list is
    // appended to and not cleared.
    static const QRegularExpression placeholder(QStringLiteral("%lngID2%|%lngID3%|%strFilter%"));
    static const QRegularExpression sqlDate(QStringLiteral("^'(\\d{4}-\\d{2}-\\d{2})'$"));
    QString out;
    qsizetype last = 0;
    auto it = placeholder.globalMatch(statement);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString name = m.captured();
        if (name == QLatin1String("%strFilter%") && filter.isEmpty())
            continue; // stays in the text
        // Copies the text between the previous placeholder and this one. Skipping an unused
        // %strFilter% leaves it inside that copied span.
        out += statement.mid(last, m.capturedStart() - last) + QLatin1Char('?');
        last = m.capturedEnd();
        if (name == QLatin1String("%lngID2%"))
            values << id2;
        else if (name == QLatin1String("%lngID3%"))
            values << id3;
        else if (const auto d = sqlDate.match(filter.trimmed()); d.hasMatch())
            values << QDate::fromString(d.captured(1), Qt::ISODate);
        else
            values << filter;
    }
    return out + statement.mid(last);
}

// A catalogue statement is data: it must be one SELECT.
void requireOneSelect(const QString &statement)
{
    QString s = statement.trimmed();
    // Only one trailing semicolon is allowed. "SELECT 1;" passes, but "SELECT 1;;" still contains
    // ';' after the chop and is refused.
    if (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    static const QRegularExpression select(QStringLiteral("^SELECT\\s"), QRegularExpression::CaseInsensitiveOption);
    if (!select.match(s).hasMatch() || s.contains(QLatin1Char(';')) || s.contains(QLatin1String("--"))
        || s.contains(QLatin1String("/*")))
        throw std::runtime_error(
            QStringLiteral("Die Abfrage des Formularkatalogs ist keine einzelne SELECT-Anweisung.").toStdString());
}

QString ownTemplate(const QSqlDatabase &db, const QString &key, qint32 id1, qint32 id2, Progress &p)
{
    for (const OwnTemplate &t : kOwnTemplates) {
        if (key != QString::fromUtf8(t.key))
            continue;
        // Set before the query, so a database error here reports this statement.
        p.sql = QString::fromUtf8(t.sql);
        const QString path = vb::rawText(db::scalar(db, p.sql, {id1, id2}));
        if (path.isEmpty())
            return {};
        QString problem;
        // Checks only the last three characters of the trimmed path, ignoring case, so "a.pdf "
        // and "A.PDF" both pass.
        if (path.trimmed().right(3).toUpper() != QLatin1String("PDF"))
            problem = QStringLiteral("Die Datei %1 ist keine PDF-Datei.").arg(path);
        else if (!util::fileExists(path))
            problem = QStringLiteral("Die Datei %1 existiert nicht.").arg(path);
        if (problem.isEmpty())
            return path;
        // Any problem is only a warning: answering empty makes the caller fall back to the
        // standard form instead of stopping.
        Prompt::message(problem + QStringLiteral("\rEs wird das Standard-Formular benutzt."), MsgIcon::Warning);
        return {};
    }
    return {};
}

// One pass of the progress window over count items; fill(i) writes item i.
template <typename Fill>
void withProgress(const QString &caption, int count, Fill fill)
{
    if (count <= 0)
        return;
    // A negative count announces the total to fktAllMsg, and each later call reports how many
    // items are done.
    fktAllMsg(caption, -count);
    for (int i = 0; i < count; ++i) {
        fill(i);
        fktAllMsg(caption, i + 1);
    }
    // This reset is skipped when fill throws; fktAllPDFForm's catch resets the window in that
    // case.
    fktAllMsg(QString(), 0);
}

// Writes the filled form beside its archive place and renames it there: the archive
// never holds a half-written document, and a document already there stays.
QString store(pdf::PdfForm &form, const QString &path)
{
    const QString part = archiveDraftPath(path);
    try {
        // A failed save must not leave a partial draft behind, so the draft is removed and the
        // exception rethrown.
        form.save(part);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    const QString target = archiveStore(part, path);
    // An empty answer from archiveStore means nothing was stored, which is treated as a failure.
    if (target.isEmpty())
        throw std::runtime_error(QStringLiteral("Die Datei %1 kann nicht angelegt werden.").arg(path).toStdString());
    return target;
}

} // namespace

std::optional<QString> fktAllPDFFieldText(const QVariant &value, const QString &dbTyp)
{
    const bool zero = isZero(value);
    // Checkbox codes always give a text, so the box is set to its on or off state even for a null
    // value.
    if (dbTyp == QLatin1String("JN"))
        return QString::fromLatin1(zero ? "Ja-2" : "Ja-1");
    if (dbTyp == QLatin1String("YN") || dbTyp == QLatin1String("Y"))
        return QString::fromLatin1(zero ? "No" : "Yes");
    if (dbTyp == QLatin1String("J"))
        return QString::fromLatin1(zero ? "Nein" : "Ja");
    static const QRegularExpression ja(QStringLiteral("^Ja-[1-5]$"));
    // For "Ja-1" to "Ja-5" the code itself is the export value, written only for a non-null,
    // non-zero value; otherwise the field is left alone.
    if (ja.match(dbTyp).hasMatch())
        return vb::hasValue(value) && !zero ? std::optional<QString>(dbTyp) : std::nullopt;
    if (dbTyp == QLatin1String("F1") || dbTyp == QLatin1String("F2") || dbTyp == QLatin1String("P")) {
        const auto n = number(value);
        if (!n)
            return std::nullopt;
        if (dbTyp == QLatin1String("P"))
            return germanLocale().toString(*n * 100, 'f', 1) + QStringLiteral(" %");
        return germanLocale().toString(*n, 'f', dbTyp == QLatin1String("F1") ? 1 : 2);
    }
    // Any other code writes the value as text, and a value that trims to empty writes nothing.
    const QString t = valueText(value).trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

QString fktAllPDFForm(const QString &strRepID, const QString &strID1, qint32 lngIDVorgang1, qint32 lngIDVorgang2,
                      qint32 lngIDDatei1, qint32 lngIDDatei2, const QString &strFilter, bool bolOpen)
{
    Progress p;
    try {
        const QSqlDatabase db = session().ensureAdo();
        // A database whose catalogue lacks RepFieldID cannot order the rows, so no form is made
        // and no message is shown.
        if (!db::hasColumn(db, QStringLiteral("tblPDFRepFields"), QStringLiteral("RepFieldID")))
            return {};
        p.step = 22655;
        const QString key = strRepID.left(3);

        // The whole catalogue of the form, read once.
        p.step = 22657;
        p.sql = QStringLiteral("SELECT RepFilename, DBTable, DBField, DBTyp, RepField FROM Zy.tblPDFRepFields "
                               "WHERE (RepID = ?) ORDER BY RepFieldID");
        QList<CatalogueRow> rows;
        {
            db::Result r = db::exec(db, p.sql, {key});
            while (r.next())
                rows << CatalogueRow{db::value(r, 0), db::value(r, 1), vb::rawText(db::value(r, 2)), vb::rawText(db::value(r, 3)),
                                     vb::rawText(db::value(r, 4))};
        }

        p.step = 22660;
        QString templ = ownTemplate(db, key, lngIDVorgang1, lngIDVorgang2, p);
        if (templ.isEmpty()) {
            p.step = 22665;
            QString filename;
            // The first row, in RepFieldID order, that has a file name decides the standard
            // template.
            for (const CatalogueRow &row : rows)
                if (vb::hasValue(row.filename)) {
                    filename = row.filename.toString();
                    break;
                }
            if (filename.isEmpty())
                return {};
            templ = util::folderPrefix(vb::rawText(session().psyValue(12))) + QStringLiteral("Formulare/") + filename;
        }

        p.step = 22670;
        const QString path =
            fktAllArchivPfad(strRepID, strID1, lngIDDatei1, lngIDDatei2, lngIDVorgang1, lngIDVorgang2);
        // Checked before opening the template, so a missing file or archive place gives an empty
        // answer without an error message.
        if (path.isEmpty() || !util::fileExists(templ))
            return {};
        p.step = 22675;
        pdf::PdfForm form(templ);

        // Database fields: each distinct statement runs once; its rows read its first row.
        p.step = 22680;
        QStringList statements;
        // Distinct statements keep their first catalogue position, so forms are filled in
        // catalogue order.
        for (const CatalogueRow &row : rows)
            if (vb::hasValue(row.statement) && !statements.contains(row.statement.toString()))
                statements << row.statement.toString();
        for (const QString &statement : statements) {
            p.step = 22685;
            p.sql = statement;
            // Checked on the raw catalogue text before placeholders are bound; a refusal aborts
            // the whole form through the catch.
            requireOneSelect(statement);
            QVariantList values;
            const QString bound = bindPlaceholders(statement, lngIDVorgang1, lngIDVorgang2, strFilter, values);
            // Pointers into rows remain valid because rows is not changed after it is read.
            QList<const CatalogueRow *> fields;
            for (const CatalogueRow &row : rows)
                if (vb::hasValue(row.statement) && row.statement.toString() == statement)
                    fields << &row;
            p.step = 22688;
            // Read only: whatever the statement does is rolled back. It takes no write lock,
            // so that other workstations may write while the form is filled.
            db::Transaction readOnly(db, db::Transaction::Kind::Read);
            db::Result r = db::exec(db, bound, values);
            // A statement that selects no row leaves its fields empty; the following statements
            // still run.
            if (!r.next())
                continue;
            const QSqlRecord record = r.record();
            p.step = 22690;
            withProgress(QStringLiteral("Datenbankfelder ausfüllen..."), static_cast<int>(fields.size()), [&](int i) {
                const CatalogueRow &row = *fields.at(i);
                p.dbField = row.dbField;
                if (row.dbField.isEmpty() || row.repField.isEmpty())
                    return;
                // A catalogue field the query does not return stops the whole filling rather than
                // leaving a blank. p.dbField names it in the report.
                if (record.indexOf(row.dbField) < 0)
                    throw std::runtime_error(
                        QStringLiteral("Das Feld '%1' fehlt in der Abfrage.").arg(row.dbField).toStdString());
                if (const auto t = fktAllPDFFieldText(db::value(r, row.dbField), row.dbTyp))
                    form.setField(row.repField, *t);
            });
        }

        p.step = 22695;
        QList<const CatalogueRow *> fixed;
        for (const CatalogueRow &row : rows)
            if (!vb::hasValue(row.statement) && row.dbField.isEmpty())
                fixed << &row;
        withProgress(QStringLiteral("Fixe Felder ausfüllen..."), static_cast<int>(fixed.size()), [&](int i) {
            if (!fixed.at(i)->dbTyp.isEmpty())
                form.setField(fixed.at(i)->repField, fixed.at(i)->dbTyp);
        });

        p.step = 22700;
        // Filled after the database and fixed fields, so a report parameter with the same field
        // name overwrites them.
        const QList<RepParams> content = session().repContent.value_or(QList<RepParams>());
        withProgress(QStringLiteral("Variable Felder ausfüllen..."), static_cast<int>(content.size()), [&](int i) {
            form.setField(vb::rawText(content.at(i).strParField), valueText(content.at(i).strParValue));
        });

        p.step = 22705;
        const QString stored = store(form, path);
        p.step = 22708;
        if (bolOpen)
            clsZyPDF().fktShowPDF2(stored);
        return stored;
    } catch (const std::exception &e) {
        // The progress window may still be open when a step throws, so it is closed before the
        // message box.
        fktAllMsg(QString(), 0);
        Prompt::message(QString::fromUtf8(e.what()));
        // p still holds the last step, statement and field reached, even when the failure came
        // from a helper.
        fktAllErrorHandler(QStringLiteral("fktAllPDFForm (Feld '%1')").arg(p.dbField), p.sql, p.step);
        return {};
    }
}

} // namespace zy
