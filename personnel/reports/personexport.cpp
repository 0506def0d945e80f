/*
 * Two host entry points. fktPerExport reads the export view, limited to the session's branch
 * unless every branch is shown, and asks for a target file. It writes each person as "name =
 * value" lines in Windows-1252 with CRLF, with the further occupations from three per-kind views
 * joined into beruf1. Output goes through QSaveFile and is committed only after every block is
 * written. fktPerKonsistenz asks for a month, calls the history procedure and logs each missing or
 * doubtful entry in the process log. On any exception, both call fktAllMsg with an empty text and
 * pass their step number and statement to fktAllErrorHandler.
 */
#include "personnel/reports/personexport.h"

#include "common/modules.h"
#include "common/protokoll/protokoll.h"
#include "common/session.h"
#include "common/zeitraum/zeitraum.h"
#include "database/db.h"
#include "database/procedures/registry.h"
#include "database/schema/schema.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/listpattern.h"
#include "platform/codepage.h"
#include "platform/locale.h"
#include "platform/prompt.h"
#include "platform/variant.h"

#include <QDir>
#include <QHash>
#include <QFileDevice>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSqlField>
#include <QSqlRecord>
#include <stdexcept>
#include <vector>

namespace zy {

namespace {

using lists::inform;
// Ends every "name = value" line and, once more, every person's block.
const QByteArray kLineEnd("\r\n");

// The value as the workstation writes it: German numbers and short dates, Null empty.
QString valueText(const QVariant &v)
{
    // Null and empty values become empty text before their type is looked at.
    if (!vb::hasValue(v))
        return {};
    const QLocale &german = germanLocale();
    switch (v.typeId()) {
    case QMetaType::QDate: return german.toString(v.toDate(), QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: return german.toString(v.toDateTime().date(), QStringLiteral("dd.MM.yyyy"));
    case QMetaType::Double:
    // Fifteen significant digits with the German decimal comma, e.g. 12.5 is written "12,5".
    case QMetaType::Float: return german.toString(v.toDouble(), 'g', 15);
    // Integers, strings and any other type use QVariant's own conversion.
    default: return v.toString();
    }
}

// A column of the export view as the person tables spell it (PostgreSQL answers names
// in lower case), and whether it is a long text, which the file leaves out.
struct ExportColumn {
    QString name;
    bool longText = false;
    bool date = false; // SQLite answers dates as ISO text
};
// Matches the database's column name case-insensitively against the tblPers schema, so the file
// keeps the schema's spelling and type flags. PType, absent from tblPers, gets a fixed spelling;
// any other unknown column keeps the name as answered, with both flags false.
ExportColumn exportColumn(const QString &column)
{
    const schema::Table *persons = schema::findTable(schema::Store::Main, QStringLiteral("tblPers"));
    for (const schema::Column &c : persons->columns)
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return {QString::fromLatin1(c.name), c.type == schema::Type::LongText, c.type == schema::Type::Date};
    if (column.compare(QLatin1String("PType"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("PType")};
    return {column};
}

// The file the user chose, with ".TXT" when it has no suffix; empty after a refusal.
QString targetFile(const QString &answer)
{
    QString path = answer.trimmed();
    // An empty answer from the dialog is treated as cancellation.
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    // A folder given as the name, or a file whose folder is missing, is warned about and treated
    // as a refusal.
    if (info.isDir() || !info.absoluteDir().exists()) {
        Prompt::message(QStringLiteral("Der Ordner für die Exportdatei ist nicht vorhanden oder der Name ist ein Ordner:\r%1")
                            .arg(QDir::toNativeSeparators(path)),
                        MsgIcon::Warning, MsgButtons::Ok, Prompt::standardTitle());
        return {};
    }
    if (info.suffix().isEmpty())
        path += QStringLiteral(".TXT");
    return path;
}

} // namespace

QVariant fktPerExport()
{
    lists::ListStep step;
    try {
        step.number = 9600;
        SessionState &st = session();
        QVariantList values;
        step.sql = QStringLiteral("SELECT * FROM Zy.qryExport1");
        if (!lists::allBranches()) {
            step.sql += QStringLiteral(" WHERE Fil = ?");
            // values keeps this branch number for the three occupation queries further on, which
            // add the same condition under the same test.
            values << st.mandantNumber();
        }
        // Employees come first, then applicants, then everyone else, each group by branch and
        // number.
        step.sql += QStringLiteral(" ORDER BY CASE PType WHEN 'M' THEN 0 WHEN 'B' THEN 1 ELSE 2 END, Fil, persnr");
        step.number = 9602;
        const QSqlDatabase db = st.ensureAdo();
        std::vector<QSqlRecord> rows;
        {
            // Rows are read before the file dialog, so an empty selection ends without asking for
            // a file.
            db::Result r = db::exec(db, step.sql, values);
            while (r.next())
                rows.push_back(r.record());
        }
        if (rows.empty()) {
            inform(QStringLiteral("Es wurden keine Datensätze für den Export ausgewählt!"));
            return {};
        }
        step.number = 9605;
        FileDialogRequest request;
        request.kind = FileDialogRequest::Save;
        request.title = QStringLiteral("Personalexport");
        request.fileName = QStringLiteral("PERSONALEXPORT.TXT");
        request.startFolder = vb::toString(st.psyValue(12)) + QStringLiteral("/EXPORT");
        request.filter = QStringLiteral("Textdateien (*.TXT)");
        const QString path = targetFile(Prompt::fileDialog(request));
        if (path.isEmpty())
            return {};

        step.number = 9607;
        // Written beside the target and renamed on success: a failure leaves the earlier
        // file as it was. Personal data: readable by its owner only.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error(file.errorString().toStdString());
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        lists::Progress progress(QStringLiteral("Datensätze exportieren..."), int(rows.size()));
        int done = 0;
        // The further occupations of the marked persons, read at once per person kind.
        step.number = 9614;
        // persnr and Fil go into the key as the driver's text; the lookup below builds its key the
        // same way from the export row.
        QHash<QString, QStringList> further; // "<PType>/<persnr>/<Fil>"
        for (const auto &[kind, view] : {std::pair{"M", "qryExport2"}, std::pair{"B", "qryExport3"}, std::pair{"K", "qryExport4"}}) {
            step.sql = QStringLiteral("SELECT persnr, Fil, BeBez FROM Zy.%1").arg(QLatin1String(view));
            if (!lists::allBranches())
                step.sql += QStringLiteral(" WHERE Fil = ?");
            db::Result r = db::exec(db, step.sql, values);
            while (r.next())
                further[QStringLiteral("%1/%2/%3").arg(QLatin1String(kind), r.value(0).toString(), r.value(1).toString())]
                    << valueText(r.value(2));
        }
        // The view's columns are the same in every row: described once.
        std::vector<ExportColumn> columns;
        // The first row names the columns; rows cannot be empty here because of the earlier
        // return.
        for (int i = 0; i < rows.front().count(); ++i)
            columns.push_back(exportColumn(rows.front().fieldName(i)));
        for (const QSqlRecord &row : rows) {
            step.number = 9610;
            const QVariant persnr = row.value(QStringLiteral("persnr")), fil = row.value(QStringLiteral("Fil"));
            const QString kind = row.value(QStringLiteral("PType")).toString();
            QByteArray block;
            for (int i = 0; i < row.count(); ++i) {
                const ExportColumn &column = columns[size_t(i)];
                if (column.longText)
                    continue;
                const QString &name = column.name;
                // Date columns pass through db::dateOf first, so a date answered as text is still
                // written as dd.MM.yyyy.
                QString text = column.date && vb::hasValue(row.value(i)) ? valueText(db::dateOf(row.value(i)))
                                                                          : valueText(row.value(i));
                if (name.compare(QLatin1String("beruf1"), Qt::CaseInsensitive) == 0) {
                    // Kinds B and K look up their own occupations; any other kind is looked up
                    // under M.
                    const QString who = kind == QLatin1String("B") || kind == QLatin1String("K") ? kind : QStringLiteral("M");
                    QStringList occupations;
                    if (!text.isEmpty())
                        occupations << text;
                    // A beruf1 of "Koch" with one further entry "Fahrer" gives "Koch, Fahrer"; an
                    // empty beruf1 gives only the further entries.
                    occupations << further.value(QStringLiteral("%1/%2/%3").arg(who, persnr.toString(), fil.toString()));
                    text = occupations.join(QStringLiteral(", "));
                }
                block += toWindows1252(name + QStringLiteral(" = ") + text) + kLineEnd;
            }
            block += kLineEnd;
            // A short write throws; the uncommitted QSaveFile is then discarded along with
            // everything written so far.
            if (file.write(block) != block.size())
                throw std::runtime_error(file.errorString().toStdString());
            progress.done(++done);
        }
        step.number = 9620;
        fktAllMsg(QString(), 0);
        // Only a successful commit replaces the target; a failed one goes to the error report.
        if (!file.commit())
            throw std::runtime_error(file.errorString().toStdString());
        inform(QStringLiteral("%1 Datensätze wurden exportiert.\rZieldatei: %2").arg(rows.size()).arg(QDir::toNativeSeparators(path)));
        step.number = 9624;
    } catch (const std::exception &) {
        fktAllMsg(QString(), 0);
        fktAllErrorHandler(QStringLiteral("fktPerExport"), step.sql, step.number);
    }
    return {};
}

QVariant fktPerKonsistenz()
{
    lists::ListStep step;
    try {
        step.number = 25500;
        const ZeitraumWerte month = fktAllZeitraum(QStringLiteral("Konsistenzprüfung"), 0);
        // lngJahr 0 is a cancelled prompt; the check itself runs only while employees are shown.
        if (month.lngJahr == 0 || personnel().personKind != 0)
            return {};
        step.number = 25502;
        // The title line, then an empty one.
        fktAllProtokoll(true, QString(), QStringLiteral("Protokoll Personal-Prüfung für ") + month.strText);
        step.number = 25504;
        const db::ProcArgs args{{QStringLiteral("lngMandant"), session().mandantNumber()},
                                {QStringLiteral("datD1"), month.datVon},
                                {QStringLiteral("datD2"), month.datBis},
                                {QStringLiteral("HDatum"), month.datVon}};
        step.sql = db::Procedures::callText(QStringLiteral("Zy.prcPHistGetAll"), args);
        // One row comes back per employee state for the month, with the branch and the month's
        // bounds as arguments.
        const db::ProcResult rows = db::Procedures::call(session().cnDAO(), QStringLiteral("Zy.prcPHistGetAll"), args);
        step.number = 25506;
        if (rows.isEmpty()) {
            fktAllProtokoll(true, QStringLiteral("Keine Mitarbeiter vorhanden."));
        } else {
            // A column whose text is empty is logged as "Keine Angabe: " followed by its name.
            static const char *const kRequired[] = {"name", "geb", "ttg", "ein", "gemeinde", "sv", "kk",
                                                    "fa", "urlanspr", "konfess", "stklasse", "LStKarte"};
            fktAllMsg(QStringLiteral("Personal prüfen..."), -int(rows.rows.size()));
            for (int i = 0; i < rows.rows.size(); ++i) {
                step.number = 25508;
                // The person number is padded to six digits, e.g. 42 becomes "000042".
                const QString nr = QStringLiteral("%1").arg(rows.value(i, QStringLiteral("persnr")).toLongLong(), 6, 10, QLatin1Char('0'));
                const auto text = [&](const char *column) {
                    const QVariant v = rows.value(i, QLatin1String(column));
                    return vb::hasValue(v) ? valueText(v) : QString();
                };
                for (const char *column : kRequired)
                    if (text(column).isEmpty())
                        fktAllProtokoll(true, nr + QStringLiteral(" Keine Angabe: ") + QLatin1String(column));
                // A health insurance of "[unbekannt]" is logged as missing even though it has
                // text.
                if (text("kk") == QLatin1String("[unbekannt]"))
                    fktAllProtokoll(true, nr + QStringLiteral(" Keine Angabe: Krankenkasse"));
                const QVariant staat = rows.value(i, QStringLiteral("staat"));
                if (vb::isNumeric(staat) && vb::toDouble(staat) == 1)
                    fktAllProtokoll(true, nr + QStringLiteral(" Keine Angabe: Staat"));
                const QVariant card = rows.value(i, QStringLiteral("LStKarte"));
                // Only a numeric card year that differs from the month's year is logged; an empty
                // one was already caught by the required columns.
                if (vb::isNumeric(card) && vb::toLong(card) != month.lngJahr)
                    fktAllProtokoll(true, nr + QStringLiteral(" Keine aktuelle Lohnsteuerkarte vorhanden"));
                fktAllMsg(QStringLiteral("Personal prüfen..."), i + 1);
            }
            fktAllMsg(QString(), 0);
        }
        step.number = 25516;
        // Called on both the empty and the filled path, once every finding has been logged.
        fktAllProtokoll(false, QString());
    } catch (const std::exception &) {
        fktAllMsg(QString(), 0);
        fktAllErrorHandler(QStringLiteral("fktPerKonsistenz"), step.sql, step.number);
    }
    return {};
}

} // namespace zy
