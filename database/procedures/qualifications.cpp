#include "database/procedures/registry.h"

// The usage counts the catalogue's deletion question names: how many assignments of
// employees, applicants, clients, customers and prospects go with a category, a
// qualification or a rating (the foreign keys remove exactly these).
namespace zy::db {

namespace {

const char *const kAssignmentTables[] = {"tblQualRefP", "tblQualRefB", "tblQualRefK", "tblQualRefD", "tblQualRefI"};

// The assignments of all five tables that match the condition, bound with the same
// values for each table.
ProcResult countAssignments(const QSqlDatabase &db, const QString &condition, const QVariantList &values)
{
    QStringList parts;
    QVariantList bound;
    for (const char *table : kAssignmentTables) {
        parts << QStringLiteral("(SELECT COUNT(*) FROM Zy.%1 r WHERE %2)").arg(QLatin1String(table), condition);
        bound << values;
    }
    ProcResult result;
    result.columns << QStringLiteral("Anzahl");
    result.rows << QVariantList{scalar(db, QStringLiteral("SELECT ") + parts.join(QStringLiteral(" + ")), bound).toLongLong()};
    return result;
}

ProcResult prcQualKatCount(const QSqlDatabase &db, const QVariantList &a)
{
    // Through the category's qualifications or through its ratings; an assignment
    // that has both is counted once.
    return countAssignments(db,
                            QStringLiteral("EXISTS (SELECT 1 FROM Zy.tblQual q WHERE q.QualID = r.QualID AND q.SN = r.SNQ "
                                           "AND q.QualKID = ? AND q.SNK = ?) OR EXISTS (SELECT 1 FROM Zy.tblQualNotes n "
                                           "WHERE n.QualNID = r.QualNID AND n.SN = r.SNN AND n.QualKID = ? AND n.SNK = ?)"),
                            {a[0], a[1], a[0], a[1]});
}

ProcResult prcQualCount(const QSqlDatabase &db, const QVariantList &a)
{
    return countAssignments(db, QStringLiteral("r.QualID = ? AND r.SNQ = ?"), {a[0], a[1]});
}

ProcResult prcQualNotesCount(const QSqlDatabase &db, const QVariantList &a)
{
    return countAssignments(db, QStringLiteral("r.QualNID = ? AND r.SNN = ?"), {a[0], a[1]});
}

} // namespace

void addQualificationProcedures(std::vector<Procedure> &procs)
{
    const std::vector<ProcParam> key{{"lngID", ParamType::Int}, {"lngSN", ParamType::Int}};
    procs.push_back({QStringLiteral("prcQualKatCount"), key, prcQualKatCount});
    procs.push_back({QStringLiteral("prcQualCount"), key, prcQualCount});
    procs.push_back({QStringLiteral("prcQualNotesCount"), key, prcQualNotesCount});
}

} // namespace zy::db
