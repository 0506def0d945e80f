#include "database/procedures/registry.h"

// What an employee still has running at a date: the check beside the exit date.
namespace zy::db {

namespace {

// prcMitAkt (lngPNr, lngMandant, datD1): one row per assignment, internal transfer and
// disposition entry of the employee that has started by the date and has no end or
// an end not before it. Columns Typ, ID, Start, ende, Disponent (the owner of a
// disposition entry; empty for the others); by start, then kind and number.
// One statement; the kind texts are bound.
ProcResult prcMitAkt(const QSqlDatabase &db, const QVariantList &a)
{
    static const QString sql = QStringLiteral(
        "SELECT Typ, ID, Start, ende, Disponent FROM ("
        "SELECT ? AS Typ, a.ID AS ID, a.\"start\" AS Start, a.ende AS ende, '' AS Disponent, 0 AS Folge "
        "FROM Zy.Auftrage a WHERE a.persnr = ? AND a.Fil = ? AND a.\"start\" <= ? AND (a.ende IS NULL OR a.ende >= ?) "
        "UNION ALL "
        "SELECT ?, i.ID, i.\"start\", i.ende, '', 1 "
        "FROM Zy.tblIntUeberl i WHERE i.persnr = ? AND i.Fil = ? AND i.\"start\" <= ? AND (i.ende IS NULL OR i.ende >= ?) "
        "UNION ALL "
        "SELECT ?, d.DNr, d.\"start\", d.ende, COALESCE(u.UsrName, ''), 2 "
        "FROM Zy.tblDispo d LEFT JOIN Zy.tblZyUser u ON u.USRIDX = d.USRIDX "
        "WHERE d.persnr = ? AND d.Fil = ? AND d.\"start\" <= ? AND (d.ende IS NULL OR d.ende >= ?)"
        ") t ORDER BY Start, Folge, ID");
    ProcResult r;
    r.columns = QStringList{QStringLiteral("Typ"), QStringLiteral("ID"), QStringLiteral("Start"),
                            QStringLiteral("ende"), QStringLiteral("Disponent")};
    const QVariant persnr = a.value(0), fil = a.value(1), day = a.value(2);
    if (persnr.isNull() || fil.isNull() || day.isNull())
        return r;
    QVariantList values;
    for (const QString &kind : {QStringLiteral("Auftrag"), QStringLiteral("Überlassung"), QStringLiteral("Dispo")})
        values << kind << persnr << fil << day << day;
    Result q = exec(db, sql, values);
    const auto date = [&q](int column) {
        const QDate d = dateOf(value(q, column));
        return d.isValid() ? QVariant(d) : QVariant::fromValue(nullptr);
    };
    while (q.next())
        r.rows << QVariantList{value(q, 0), value(q, 1), date(2), date(3), value(q, 4)};
    return r;
}

} // namespace

void addMitAktProcedures(std::vector<Procedure> &procs)
{
    procs.push_back({QStringLiteral("prcMitAkt"),
                     {{"lngPNr", ParamType::Int}, {"lngMandant", ParamType::Int}, {"datD1", ParamType::Date}},
                     prcMitAkt});
}

} // namespace zy::db
