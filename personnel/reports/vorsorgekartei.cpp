/*
 * Builds the occupational-health list of one employee: the examinations and the assignments that
 * name preventive care are read into rows of one shared layout (kOwn), each row gets the person's
 * values appended, and all of them go into the temp table tblPTemp before the report is handed to
 * the host. A side with no rows gets one placeholder row, so both sections always appear in the
 * table. Each stage sets step.number, and step.sql for a query, before it runs, so the step passed
 * in by lists::runGuarded shows the stage reached when something throws.
 */
#include "personnel/reports/vorsorgekartei.h"

#include "common/session.h"
#include "common/tempdb.h"
#include "database/db.h"
#include "personnel/reports/listpattern.h"
#include "platform/variant.h"

#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

namespace zy {

namespace {

// Placeholder text: it goes into GUnt of the examination placeholder and into umgebung of the
// assignment placeholder.
const QString kNone = QStringLiteral("KEINE EINTRAGUNGEN");

// An examination entered by a user who has gone keeps its row, with an empty name.
const char *const kExaminations =
    "SELECT g.persnr, g.Unters, g.GUnt, g.Ergebnis, g.GiltBis, g.Arzt, COALESCE(u.UsrName, '') AS Disponent "
    "FROM Zy.tblPers p INNER JOIN Zy.tblGUnt g ON (g.persnr = p.persnr) AND (g.Fil = p.Fil) "
    "LEFT JOIN Zy.tblZyUser u ON u.USRIDX = g.USRIDX "
    "WHERE (p.persnr = ?) AND (p.Fil = ?) ORDER BY g.Unters, g.GUntID";
// Only assignments that name at least one care item are read; "start" is quoted in the SQL and
// aliased to Start so that rowsOf finds its kOwn column.
const char *const kAssignments =
    "SELECT a.persnr, a.ID, a.umgebung, a.arbbereich, a.\"start\" AS Start, a.ende, a.vorsorge1, a.vorsorge2, a.vorsorge3 "
    "FROM Zy.tblPers p INNER JOIN Zy.Auftrage a ON (a.persnr = p.persnr) AND (a.Fil = p.Fil) "
    "WHERE (p.persnr = ?) AND (p.Fil = ?) "
    "AND ((a.vorsorge1 IS NOT NULL) OR (a.vorsorge2 IS NOT NULL) OR (a.vorsorge3 IS NOT NULL)) "
    "ORDER BY a.\"start\", a.ID";
// A nationality or insurer without its catalogue row leaves its text empty.
const char *const kPerson =
    "SELECT p.name, p.vorname, p.gebname, p.adresse, p.plz, p.ort, p.ein, p.aus, p.rv_nr, "
    "COALESCE(s.staat_tx, '') AS staat_tx, COALESCE(k.kkBezeichn, '') AS kkBezeichn "
    "FROM Zy.tblPers p LEFT JOIN Zy.Staaten s ON s.staat = p.staat LEFT JOIN Zy.Krankenkassen k ON k.kk = p.kk "
    "WHERE (p.persnr = ?) AND (p.Fil = ?)";

// The temp table's columns: the row's own, then the person's.
const QStringList kOwn{QStringLiteral("persnr"),    QStringLiteral("Unters"),     QStringLiteral("GUnt"),
                       QStringLiteral("Ergebnis"),  QStringLiteral("GiltBis"),    QStringLiteral("Arzt"),
                       QStringLiteral("Disponent"), QStringLiteral("ID"),         QStringLiteral("umgebung"),
                       QStringLiteral("arbbereich"), QStringLiteral("Start"),     QStringLiteral("ende"),
                       QStringLiteral("vorsorge1"), QStringLiteral("vorsorge2"),  QStringLiteral("vorsorge3")};
// The order must match personValues: rv_nr comes from query column 8, staat_tx from 9, and the
// insurer's text kkBezeichn is stored under "kk"; ein and aus come last.
const QStringList kPersonColumns{QStringLiteral("name"),   QStringLiteral("vorname"), QStringLiteral("gebname"),
                                 QStringLiteral("adresse"), QStringLiteral("plz"),    QStringLiteral("ort"),
                                 QStringLiteral("rv_nr"),  QStringLiteral("staat_tx"), QStringLiteral("kk"),
                                 QStringLiteral("ein"),    QStringLiteral("aus")};

// An unreadable or missing date becomes a null QVariant of type QDate rather than an invalid
// variant, so the temp column keeps a date type.
QVariant date(const QVariant &v)
{
    const QDate d = db::dateOf(v);
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

bool isDate(const QString &column)
{
    for (const char *c : {"Unters", "GiltBis", "Start", "ende", "ein", "aus"})
        if (column.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// kOwn.size() (15) null entries, except persnr at index 0, which every row carries.
QVariantList emptyRow(qint32 persnr)
{
    QVariantList row(kOwn.size());
    row[0] = persnr;
    return row;
}

// The rows of a statement whose columns are named as the temp table's.
QList<QVariantList> rowsOf(const QSqlDatabase &db, const QString &sql, qint32 persnr, qint32 fil)
{
    // target[i] is the kOwn position of query column i: the examinations' Disponent lands at 6 and
    // an assignment's ID at 7. Columns the statement lacks stay null, so examination and
    // assignment rows share one layout.
    db::Result r = db::exec(db, sql, {persnr, fil});
    const QSqlRecord fields = r.query().record();
    QList<int> target;
    for (int i = 0; i < fields.count(); ++i) {
        const auto at = std::find_if(kOwn.cbegin(), kOwn.cend(), [&](const QString &c) {
            return c.compare(fields.fieldName(i), Qt::CaseInsensitive) == 0;
        });
        target << int(at - kOwn.cbegin());
    }
    QList<QVariantList> rows;
    while (r.next()) {
        QVariantList row = emptyRow(persnr);
        for (int i = 0; i < target.size(); ++i)
            row[target[i]] = isDate(kOwn[target[i]]) ? date(db::value(r, i)) : db::value(r, i);
        rows << row;
    }
    return rows;
}

// Step 5: the person's values in the order of kPersonColumns.
QVariantList personValues(const QSqlDatabase &db, qint32 persnr, qint32 fil, lists::ListStep &step)
{
    step.number = 20261;
    step.sql = QString::fromLatin1(kPerson);
    db::Result r = db::exec(db, step.sql, {persnr, fil});
    step.number = 20263;
    // A missing person row aborts the whole list; the exception reaches runGuarded.
    if (!r.next())
        throw std::runtime_error("Keine Personendaten.");
    QVariantList values;
    // Query columns 0 to 5, then 8 to 10 (rv_nr, staat_tx, kkBezeichn), then the dates 6 and 7,
    // giving the order of kPersonColumns.
    for (int i : {0, 1, 2, 3, 4, 5, 8, 9, 10})
        values << db::value(r, i);
    return values << date(db::value(r, 6)) << date(db::value(r, 7));
}

void runCareFile(const QVariant &persnrArg, const QVariant &filArg, lists::ListStep &step)
{
    // Outside the employee view, or with a non-numeric number, the function returns without a list
    // or a message.
    if (!lists::employeesShown() || !vb::isNumeric(persnrArg))
        return;
    const std::optional<qint32> fil = lists::listBranch(filArg);
    if (!fil)
        return;
    const qint32 persnr = vb::toLong(persnrArg);
    SessionState &s = session();
    const QSqlDatabase db = s.cnDAO();

    step.number = 20252;
    // The temp table is opened before the queries run; the rows are added later in one call.
    TempTable temp = fktTempDBOpenTable(QStringLiteral("tblPTemp"));

    // Step 3: one row per examination, or the placeholder; step 4 the same for the
    // assignments that name preventive care.
    step.number = 20253;
    step.sql = QString::fromLatin1(kExaminations);
    QList<QVariantList> examinations = rowsOf(db, step.sql, persnr, fil.value());
    step.number = 20257;
    step.sql = QString::fromLatin1(kAssignments);
    QList<QVariantList> assignments = rowsOf(db, step.sql, persnr, fil.value());
    step.number = 20260;
    // This is computed before the placeholders are added; afterwards both lists are never empty.
    const bool found = !examinations.isEmpty() || !assignments.isEmpty();
    if (examinations.isEmpty()) {
        QVariantList row = emptyRow(persnr);
        row[kOwn.indexOf(QStringLiteral("GUnt"))] = kNone;
        examinations << row;
    }
    if (assignments.isEmpty()) {
        QVariantList row = emptyRow(persnr);
        row[kOwn.indexOf(QStringLiteral("ID"))] = 99999;
        row[kOwn.indexOf(QStringLiteral("umgebung"))] = kNone;
        assignments << row;
    }
    // The person's values are read even when nothing was found, because the placeholder rows still
    // go into the temp table.
    const QVariantList person = personValues(db, persnr, fil.value(), step);

    step.number = 20264;
    // Examination rows come first, then assignment rows; each one is extended by the 11 person
    // values, giving the 26 columns named at addRows.
    QList<QVariantList> rows = examinations + assignments;
    for (QVariantList &row : rows)
        row += person;
    temp.addRows(kOwn + kPersonColumns, rows);

    // With nothing found, the placeholder rows stay in the temp table and the clerk is told;
    // nothing is handed to the host.
    if (!found) {
        step.number = 20267;
        lists::inform(QStringLiteral("Keine Einträge (G-Untersuchungen bzw. vorsorgerelevante Aufträge)."));
        return;
    }
    step.number = 20265;
    QList<RepParams> fields = lists::content({"F1", "F2", "F3", "F4"});
    fields[0].strParValue = s.psyValue(0);
    fields[1].strParValue = s.psyValue(2);
    fields[2].strParValue = vb::toString(s.psyValue(3)) + QLatin1Char(' ') + vb::toString(s.psyValue(4));
    fields[3].strParValue = s.psyValue(21);
    lists::HandOff handOff;
    handOff.report = QStringLiteral("repVorsorgekartei");
    // The host gets the person statement together with its two parameters, persnr and the branch,
    // alongside the four header fields.
    handOff.sql = QString::fromLatin1(kPerson);
    handOff.values = {persnr, fil.value()};
    handOff.fields = fields;
    step.number = 20266;
    lists::handOver(handOff);
    step.number = 20267;
}

} // namespace

QVariant fktPerVorsK(const QVariant &persnr, const QVariant &Fil)
{
    // runGuarded receives the function's name and the starting step number; the return value is
    // Empty in every case, including a failure.
    lists::runGuarded(QStringLiteral("fktPerVorsK"), 20250, [&](lists::ListStep &step) { runCareFile(persnr, Fil, step); });
    return vb::Empty();
}

} // namespace zy
