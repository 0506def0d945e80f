/*
 * Makes or corrects one sv.net classic notification. A Call first reads the employee's state and
 * insurer from the main database, then, inside one transaction on sv.net's database, looks up or
 * writes the firm extension, insurer, activity, person, employment and notification rows. Each
 * step sets m_step and each statement passes through m_sql, so run can turn any thrown failure
 * into a status text naming the step and the last statement. A refusal for missing data returns a
 * text without committing; only the end of body commits. clsZySVNET::svnet builds a fresh Call for
 * every request.
 */
#include "svbridge/clsZySVNET.h"

#include "database/db.h"
#include "database/procedures/registry.h"
#include "database/schema/schema.h"
#include "platform/clock.h"
#include "svbridge/svconnect.h"
#include "svbridge/svneterror.h"
#include "svbridge/svrecords.h"
#include "svbridge/svvalues.h"

#include <optional>
#include <stdexcept>

namespace zy {

namespace {

using namespace svnet;

// Carriage return that separates the parts of the error text that run builds.
const QChar kCR(13);

// One call: its step number, the statement in hand and its two connections.
class Call {
public:

    // Runs body and turns any db::DbError or std::exception into the error text. `corrected` is
    // cleared first and assigned only when body returns, so it stays empty after a failure, a
    // refusal or a new notification.
    QString run(qint32 persNr, qint32 filNr, const QString &fabnr, qint16 grund, qint32 brutto, const SvList &svList,
                const SvList &faList, const SvList &peList, const QString &dataSource, std::optional<Notified> *corrected);

private:
    // Does the work in step order and returns a refusal or success text; run-time failures throw.
    // `before` is filled only on the correction path.
    QString body(qint32 persNr, qint32 filNr, const QString &fabnr, qint16 grund, qint32 brutto,
                 const SvList &svList, const SvList &faList, const SvList &peList, const QString &dataSource,
                 std::optional<Notified> &before);
    // Records the statement in m_sql before running it, so the error text shows the last statement
    // attempted.
    db::Result exec(const QSqlDatabase &conn, const QString &sql, const QVariantList &values = {});
    // The first column of the first row; invalid without a row.
    QVariant first(const QString &sql, const QVariantList &values);
    // The person (PE) or person extension (PEExt) row of the person: looked up by surname,
    // first name and birth date; a row with another insurance number is another person.
    QVariant personRow(const char *table, const char *key, const PersonValues &p);
    // Inserts one row from the list. With a key column it returns the new key; without one it
    // returns 0.
    qint64 insert(const char *table, const SvList &list, const char *key);
    void update(const char *table, const SvList &list, const QString &where, const QVariantList &whereValues);

    // The step reached; the error text quotes it.
    int m_step = 0;
    // The last statement built or run; the error text quotes it.
    QString m_sql;
    // Both connections, named with the ZySVNET prefix and a per-call number.
    CallConnections m_conn{QStringLiteral("ZySVNET")};
};

QString Call::run(qint32 persNr, qint32 filNr, const QString &fabnr, qint16 grund, qint32 brutto,
                  const SvList &svList, const SvList &faList, const SvList &peList, const QString &dataSource,
                  std::optional<Notified> *corrected)
{
    QString description;
    if (corrected)
        corrected->reset();
    try {
        // Told once the correction is committed.
        std::optional<Notified> before;
        const QString result = body(persNr, filNr, fabnr, grund, brutto, svList, faList, peList, dataSource, before);
        if (corrected)
            *corrected = before;
        return result;
    } catch (const db::DbError &e) {
        // A database error gives its own message; any other standard exception gives its what()
        // text.
        description = e.message();
    } catch (const std::exception &e) {
        description = QString::fromUtf8(e.what());
    }
    // Example: a failure after m_step = 60 gives the heading with 60, then the description, the
    // version line and the last statement, joined by carriage returns.
    return QStringLiteral("Fehler bei der Erstellung der Meldung (Zeile: %1).").arg(m_step) + kCR + description + kCR
           + QStringLiteral("sv.net Version: 7") + kCR + m_sql;
}

db::Result Call::exec(const QSqlDatabase &conn, const QString &sql, const QVariantList &values)
{
    m_sql = sql;
    return db::exec(conn, sql, values);
}

QVariant Call::first(const QString &sql, const QVariantList &values)
{
    db::Result q = exec(m_conn.sv(), sql, values);
    // With no row the result is an invalid QVariant. Callers test isValid to tell absent from
    // present.
    return q.next() ? db::value(q, 0) : QVariant();
}

// The columns of a list as the table names them; a column the table lacks is a failure.
QStringList tableColumns(const char *table, const SvList &list)
{
    // Looks the table up in the SvNet schema. An unknown table or an empty list throws SvNetError
    // before any SQL runs.
    const schema::Table *t = schema::findTable(schema::Store::SvNet, QString::fromLatin1(table));
    if (!t)
        throw SvNetError(QStringLiteral("Die Tabelle %1 ist unbekannt.").arg(QLatin1String(table)));
    if (list.isEmpty())
        throw SvNetError(QStringLiteral("Die Liste der Werte für %1 ist leer.").arg(QLatin1String(table)));
    QStringList out;
    // Each list column is matched case-insensitively and replaced by the schema's spelling. The
    // output keeps list order, which matches the order of boundValues.
    for (const QString &c : list.columns()) {
        QString found;
        for (const schema::Column &col : t->columns)
            if (c.compare(QString::fromLatin1(col.name), Qt::CaseInsensitive) == 0)
                found = QString::fromLatin1(col.name);
        if (found.isEmpty())
            throw SvNetError(QStringLiteral("Die Spalte '%1' gibt es in der Tabelle %2 nicht.").arg(c, QLatin1String(table)));
        out << found;
    }
    return out;
}

qint64 Call::insert(const char *table, const SvList &list, const char *key)
{
    // One placeholder per item, in list order.
    QStringList marks;
    for (int i = 0; i < list.items().size(); ++i)
        marks << QStringLiteral("?");
    const auto statement = [&](const QStringList &columns) {
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(QLatin1String(table), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    };
    // The statement is in hand before its list is checked: a refused list names it.
    m_sql = statement(list.columns());
    // Rebuilt with the schema's spelling. If tableColumns throws, m_sql keeps the version built
    // from the list's own names.
    m_sql = statement(tableColumns(table, list));
    if (!key) {
        // No key wanted: the row is inserted and 0 is returned, which callers ignore.
        db::exec(m_conn.sv(), m_sql, list.boundValues());
        return 0;
    }
    return db::insertReturningKey(m_conn.sv(), m_sql, list.boundValues(), QString::fromLatin1(key));
}

void Call::update(const char *table, const SvList &list, const QString &where, const QVariantList &whereValues)
{
    // Builds "UPDATE t SET a = ?, b = ? WHERE ...". The SET placeholders come first, which is why
    // whereValues are appended after boundValues at the exec call.
    const auto statement = [&](const QStringList &columns) {
        QStringList sets;
        for (const QString &c : columns)
            sets << c + QStringLiteral(" = ?");
        return QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(QLatin1String(table), sets.join(QStringLiteral(", ")), where);
    };
    // The statement is in hand before its list is checked: a refused list names it.
    m_sql = statement(list.columns());
    exec(m_conn.sv(), statement(tableColumns(table, list)), list.boundValues() + whereValues);
}

QVariant Call::personRow(const char *table, const char *key, const PersonValues &p)
{
    // Candidates are ordered by key, so the lowest matching key is taken.
    db::Result q = exec(m_conn.sv(),
                        QStringLiteral("SELECT %1, PESVNum FROM %2 WHERE (PENam = ?) AND (PEVnm = ?) AND (PEGebDat = ?) "
                                       "ORDER BY %1")
                            .arg(QLatin1String(key), QLatin1String(table)),
                        {p.surname, p.firstName, p.birthDate});
    while (q.next()) {
        const QVariant number = db::value(q, 1);
        // A row with an empty insurance number, or with the same one, counts as this person. With
        // no such row the result is invalid, and the caller inserts.
        if (isEmpty(number) || number.toString() == p.insuranceNo)
            return db::value(q, 0);
    }
    return {};
}

QString Call::body(qint32 persNr, qint32 filNr, const QString &fabnr, qint16 grund, qint32 brutto,
                   const SvList &svList, const SvList &faList, const SvList &peList, const QString &dataSource,
                   std::optional<Notified> &before)
{
    // Without sv.net's data folder in the registry, the call refuses before opening any
    // connection.
    m_step = 1;
    const QString dataDir = dataFolder();
    if (dataDir.isEmpty())
        return QStringLiteral("sv.net classic ist nicht installiert.");
    m_step = 2;
    const QDate today = Clock::today();
    // Today's date as text. It becomes the notification date and is used to find today's open
    // notification.
    const QString reportDate = dateText(today);

    // The main database: the employee's state today and the insurer.
    m_step = 4;
    // The main database is opened first. The sv.net transaction begins only after the
    // main-database checks, at step 50.
    m_conn.openMain(dataSource);
    m_step = 5;
    // readState also leaves the procedure call text in m_sql.
    const db::ProcResult history = readState(m_conn.main(), persNr, filNr, today, m_sql);
    m_step = 6;
    if (history.isEmpty())
        throw SvNetError(QStringLiteral("Kein Datensatz des Mitarbeiters am Stichtag."));
    // Reads the first history row by column name. A column missing from the result gives an
    // invalid QVariant, which step 59 relies on.
    const RowReader row = [&history](const QString &column) {
        const int i = history.columnIndex(column);
        return i < 0 ? QVariant() : history.value(0, i);
    };
    // derivePerson yields either the person's values or a refusal text, and may advance m_step
    // itself.
    PersonCheck checked = derivePerson(row, m_step);
    if (const QString *refused = std::get_if<QString>(&checked))
        return *refused;
    const PersonValues &p = std::get<PersonValues>(checked);
    m_step = 31;
    const QString gross = grossPay(brutto);
    m_step = 32;
    if (grund == 0)
        return QStringLiteral("Daten unvollständig: Meldegrund fehlt.");
    const QString reason = QString::number(grund);
    m_step = 33;

    // sv.net classic: all or nothing in one transaction.
    m_step = 50;
    // From here on every write runs in the transaction that openSvNet begins. A refusal returned
    // below leaves it uncommitted.
    m_conn.openSvNet(dataDir);
    m_step = 51;
    const QVariant firm = first(QStringLiteral("SELECT FAFNR FROM FA WHERE FABNR = ?"), {fabnr});
    m_step = 52;
    if (!firm.isValid())
        return QStringLiteral("Firma %1 ist in sv.net classic nicht angelegt.").arg(fabnr);
    m_step = 53;
    const QVariant firmExt = first(QStringLiteral("SELECT FAEFNR FROM FAExt WHERE FABNR = ?"), {fabnr});
    m_step = 54;
    if (!firmExt.isValid())
        return QStringLiteral("Datensatz Firma erweitert fehlt.");
    // FAExt is updated only when faList has items, because tableColumns refuses an empty list.
    if (!faList.isEmpty()) {
        m_step = 56;
        update("FAExt", faList, QStringLiteral("FAEFNR = ?"), {firmExt});
    }

    // The insurer: its short name came with the state read above.
    m_step = 59;
    // An invalid value means the state result has no kk column, which counts as a run-time
    // failure. A NULL value becomes an empty short name.
    const QVariant kkValue = row(QStringLiteral("kk"));
    if (!kkValue.isValid())
        throw SvNetError(QStringLiteral("Spalte 'kk' nicht gefunden."));
    const QString kk = kkValue.isNull() ? QString() : kkValue.toString();
    if (kk == QLatin1String("[unbekannt]"))
        return QStringLiteral("Daten unvollständig: Krankenkasse nicht angegeben.");
    m_step = 60;
    std::optional<InsurerCheck> insurerChecked;
    {
        // The insurer comes from the main connection. deriveInsurer reads columns by name while q
        // is still on the first row.
        db::Result q = exec(m_conn.main(), QString::fromLatin1(kInsurerSelect), {kk});
        m_step = 61;
        if (!q.next())
            return QStringLiteral("Meldung nicht erstellt: Krankenkasse %1 unbekannt.").arg(kk);
        insurerChecked = deriveInsurer([&q](const QString &c) { return db::value(q, c); }, kk, m_step);
    }
    if (const QString *refused = std::get_if<QString>(&*insurerChecked))
        return *refused;
    const InsurerValues &k = std::get<InsurerValues>(*insurerChecked);
    m_step = 68;

    // Insurer and its extension: inserted, or brought up to date.
    qint64 insurerNumbers[2] = {0, 0};
    // For KK and then KKExt: the table, its key column, and the step numbers for lookup, insert
    // and update. Each is found by the insurer number. A missing row is inserted and its new key
    // kept; an existing row is updated and its key kept. insurerNumbers[0] is KK's key and [1] is
    // KKExt's.
    const struct {
        const char *table;
        const char *key;
        int lookup, insert, update;
    } insurers[] = {{"KK", "KKNum", 69, 71, 74}, {"KKExt", "KKENum", 76, 77, 80}};
    for (int i = 0; i < 2; ++i) {
        const auto &t = insurers[i];
        m_step = t.lookup;
        const QVariant found =
            first(QStringLiteral("SELECT %1 FROM %2 WHERE KKBNR = ?").arg(QLatin1String(t.key), QLatin1String(t.table)),
                  {k.number});
        if (!found.isValid()) {
            m_step = t.insert;
            insurerNumbers[i] = insert(t.table, insurerInsert(k), t.key);
        } else {
            insurerNumbers[i] = found.toLongLong();
            m_step = t.update;
            update(t.table, insurerUpdate(k), QString::fromLatin1(t.key) + QStringLiteral(" = ?"), {found});
        }
    }

    m_step = 82;
    // The activity row is inserted only when its key is absent. It is never updated.
    if (!first(QStringLiteral("SELECT TAKey FROM TA WHERE TAKey = ?"), {p.activityKey}).isValid()) {
        m_step = 83;
        insert("TA", activityInsert(p), nullptr);
    }

    m_step = 86;
    qint64 person = 0;
    if (const QVariant found = personRow("PE", "PEPNR", p); !found.isValid()) {
        m_step = 87;
        // A new person gets the firm key and persNr as text, then a PEData row linked to the new
        // key and to KK's key.
        person = insert("PE", personInsert(p, firm.toLongLong(), QString::number(persNr)), "PEPNR");
        m_step = 90;
        insert("PEData", personDataInsert(p, person, insurerNumbers[0], k), nullptr);
    } else {
        person = found.toLongLong();
        m_step = 92;
        update("PE", personUpdate(p), QStringLiteral("PEPNR = ?"), {person});
        m_step = 93;
        // Only the PEData row with PEVerfahren = 0 is updated.
        update("PEData", personDataUpdate(p, insurerNumbers[0]), QStringLiteral("(PEPNR = ?) AND (PEVerfahren = 0)"),
               {person});
    }

    m_step = 95;
    qint64 personExt = 0;
    // The person extension is found the same way, by surname, first name and birth date.
    if (const QVariant found = personRow("PEExt", "PEEPNR", p); !found.isValid()) {
        m_step = 97;
        personExt = insert("PEExt", personExtInsert(p), "PEEPNR");
    } else {
        m_step = 101;
        personExt = found.toLongLong();
    }
    if (!peList.isEmpty()) {
        m_step = 103;
        update("PEExt", peList, QStringLiteral("PEEPNR = ?"), {personExt});
    }

    m_step = 104;
    // An employment row is added only when none exists for this person with the same entry date.
    if (!first(QStringLiteral("SELECT BSPNR FROM BS WHERE (BSPNR = ?) AND (BSDatBeg = ?)"), {person, p.entryDate})
             .isValid()) {
        m_step = 105;
        insert("BS", employmentInsert(p, person), nullptr);
    }

    // The notification: the person's open one of today for this reason is corrected.
    m_step = 106;
    // The firm extension, person extension and insurer extension keys that tie the notification to
    // its rows.
    const NotificationKeys keys{firmExt.toLongLong(), personExt, insurerNumbers[1]};
    QVariant open;
    Notified carried;
    {
        // The notification corrected is today's row with SVStatus 0 for the same three extension
        // keys and reason. If there are several, the lowest SVNR wins.
        db::Result q = exec(m_conn.sv(),
                            QStringLiteral("SELECT SVNR, SVBSvon, SVBSbis, SVBAE FROM SV WHERE (SVEPNR = ?) AND "
                                           "(SVKKENum = ?) AND (SVEFNR = ?) AND (SVGrund = ?) AND (SVDatum = ?) AND "
                                           "(SVStatus = 0) ORDER BY SVNR"),
                            {keys.personExt, keys.insurerExt, keys.firmExt, reason, reportDate});
        if (q.next()) {
            open = db::value(q, 0);
            // Dates are stored as eight-digit year-month-day text; unparsable text gives an
            // invalid QDate. SVBAE is read as text and converted to int, so a non-number gives 0.
            const auto day = [&q](int i) { return QDate::fromString(textOf(db::value(q, i)), QStringLiteral("yyyyMMdd")); };
            carried = Notified{day(1), day(2), textOf(db::value(q, 3)).toInt()};
        }
    }
    QString result;
    if (!open.isValid()) {
        m_step = 109;
        // The new row is inserted from the built values. Then svList's columns are written onto it
        // by its new SVNR.
        const qint64 number = insert("SV", notificationInsert(p, keys, reason, gross, reportDate), "SVNR");
        m_step = 112;
        update("SV", svList, QStringLiteral("SVNR = ?"), {number});
        m_step = 113;
        result = QStringLiteral("Meldung erstellt (sv.net Version 7).");
    } else {
        m_step = 114;
        // The correction carries the gross pay of this call too.
        SvList corrected = svList;
        // SVBAE is set to this call's gross pay only when svList has items. It is appended after
        // svList's own values.
        if (!svList.isEmpty())
            corrected.text(QStringLiteral("SVBAE"), gross);
        m_step = 115;
        update("SV", corrected, QStringLiteral("SVNR = ?"), {open});
        m_step = 116;
        result = QStringLiteral("Meldung korrigiert (sv.net Version 7).");
        // Reports the values the open row held before this update overwrote them.
        before = carried;
    }
    m_step = 117;
    // The only commit. Every earlier return leaves the sv.net work uncommitted.
    m_conn.commit();
    return result;
}

} // namespace

QString clsZySVNET::svnet(qint32 pers_nr, qint32 fil_nr, const QString &fabnr, qint16 grund, qint32 brutto,
                          const ::zy::svnet::SvList &strSVWerte, const ::zy::svnet::SvList &strFAWerte,
                          const ::zy::svnet::SvList &strPEWerte, const QString &db_odbc,
                          std::optional<::zy::svnet::Notified> *corrected)
{
    // A fresh Call per request, so step, statement and connections never carry over between calls.
    Call call;
    return call.run(pers_nr, fil_nr, fabnr, grund, brutto, strSVWerte, strFAWerte, strPEWerte, db_odbc, corrected);
}

} // namespace zy
