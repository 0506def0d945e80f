#include "database/procedures/registry.h"
#include "database/textcompare.h"

#include <QDate>
#include <QSqlQuery>

// The staff lists of the hours library: who worked at customers of a branch, or for
// orders of a branch while belonging to another one, within a date range.
namespace zy::db {

namespace {

// Staff at customers are the branch's own employees (Fil); delegated staff are
// employees of other branches on orders of the branch (FilA).
enum class Staff { AtCustomers, Delegated };

QString assignmentJoin(Staff kind)
{
    const QString branch = kind == Staff::AtCustomers ? QStringLiteral("p.Fil = ?")
                                                      : QStringLiteral("a.FilA = ? AND p.Fil <> a.FilA");
    // An assignment without an end runs on: it touches the range when it starts in time.
    return QStringLiteral("FROM Zy.Auftrage a JOIN Zy.tblPers p ON p.persnr = a.persnr AND p.Fil = a.Fil "
                          "WHERE ")
        + branch + QStringLiteral(" AND a.\"start\" <= ? AND (a.ende IS NULL OR a.ende >= ?)");
}

QDate dateOf(const QVariant &v) { return v.isNull() ? QDate() : v.toDate(); }

// prcPerKdSel1/3, prcPerDgSel1/3 (lngMandant, lngKNr, lngGrp, datD1, datD2): one row
// per employee, ordered by name: PNr, PFiliale, PName, PEin, PAus and PStatus1 (Monday)
// to PStatus7 (Sunday), -1 on a weekday of the range with an assignment, else 0. The
// one-customer forms keep the assignments at customer lngKNr, lngGrp. One statement
// for all employees; the weekdays are worked out here.
ProcBody staffList(Staff kind, bool oneCustomer)
{
    QString sql = QStringLiteral("SELECT p.persnr, p.Fil, p.name, p.vorname, p.ein, p.aus, a.\"start\", a.ende ")
        + assignmentJoin(kind);
    if (oneCustomer)
        sql += QStringLiteral(" AND a.nr = ? AND a.gruppe = ?");
    return [sql, oneCustomer](const QSqlDatabase &db, const QVariantList &a) {
        const QString ordered = sql + QStringLiteral(" ORDER BY ")
                                + byName(engineOf(db), {QStringLiteral("p.name"), QStringLiteral("p.vorname")})
                                + QStringLiteral(", p.persnr, p.Fil");
        const QDate d1 = dateOf(a.value(3));
        const QDate d2 = dateOf(a.value(4));
        QVariantList values{a.value(0), a.value(4), a.value(3)};
        if (oneCustomer)
            values << a.value(1) << a.value(2);
        ProcResult r;
        r.columns = QStringList{QStringLiteral("PNr"), QStringLiteral("PFiliale"), QStringLiteral("PName"),
                                QStringLiteral("PEin"), QStringLiteral("PAus")};
        for (int k = 1; k <= 7; ++k)
            r.columns << QStringLiteral("PStatus%1").arg(k);
        Result q = exec(db, ordered, values);
        QVariant lastNr, lastFil;
        while (q.next()) {
            const QVariant nr = value(q, 0), fil = value(q, 1);
            if (r.rows.isEmpty() || nr != lastNr || fil != lastFil) {
                const QString name = value(q, 2).toString();
                const QString first = value(q, 3).toString();
                QVariantList row{nr, fil, first.isEmpty() ? name : name + QStringLiteral(", ") + first,
                                 value(q, 4), value(q, 5)};
                for (int k = 0; k < 7; ++k)
                    row << 0;
                r.rows << row;
                lastNr = nr;
                lastFil = fil;
            }
            QVariantList &row = r.rows.last();
            const QDate start = dateOf(value(q, 6));
            const QDate end = dateOf(value(q, 7));
            QDate from = start.isValid() && start > d1 ? start : d1;
            const QDate to = end.isValid() && end < d2 ? end : d2;
            // A range of a week at most: the loop stays short whatever the assignment.
            for (QDate d = from; d.isValid() && d <= to; d = d.addDays(1))
                row[4 + d.dayOfWeek()] = -1;
        }
        return r;
    };
}

// prcPerKdSel2, prcPerDgSel2 (lngMandant, datD1, datD2): one row per assignment of the
// staff of the list in the range: PNr, PFiliale, PEinsatz (the customer's name), Pvon,
// Pbis.
ProcBody assignmentList(Staff kind)
{
    const QString sql = QStringLiteral("SELECT p.persnr, p.Fil, d.bez, a.\"start\", a.ende ")
        + assignmentJoin(kind).replace(QStringLiteral(" WHERE "),
                                       QStringLiteral(" LEFT JOIN Zy.tblDebit d ON d.nr = a.nr AND d.gruppe = a.gruppe WHERE "))
        + QStringLiteral(" ORDER BY p.persnr, p.Fil, a.\"start\", a.ID, a.FilA");
    return [sql](const QSqlDatabase &db, const QVariantList &a) {
        Result q = exec(db, sql, {a.value(0), a.value(2), a.value(1)});
        ProcResult r = ProcResult::fromQuery(q.query());
        r.columns = QStringList{QStringLiteral("PNr"), QStringLiteral("PFiliale"), QStringLiteral("PEinsatz"),
                                QStringLiteral("Pvon"), QStringLiteral("Pbis")};
        return r;
    };
}

} // namespace

void addHoursProcedures(std::vector<Procedure> &procs)
{
    const std::vector<ProcParam> listParams{{"lngMandant", ParamType::Int},
                                            {"lngKNr", ParamType::Int},
                                            {"lngGrp", ParamType::Int},
                                            {"datD1", ParamType::Date},
                                            {"datD2", ParamType::Date}};
    const std::vector<ProcParam> rangeParams{
        {"lngMandant", ParamType::Int}, {"datD1", ParamType::Date}, {"datD2", ParamType::Date}};
    procs.push_back({QStringLiteral("prcPerKdSel1"), listParams, staffList(Staff::AtCustomers, false)});
    procs.push_back({QStringLiteral("prcPerKdSel2"), rangeParams, assignmentList(Staff::AtCustomers)});
    procs.push_back({QStringLiteral("prcPerKdSel3"), listParams, staffList(Staff::AtCustomers, true)});
    procs.push_back({QStringLiteral("prcPerDgSel1"), listParams, staffList(Staff::Delegated, false)});
    procs.push_back({QStringLiteral("prcPerDgSel2"), rangeParams, assignmentList(Staff::Delegated)});
    procs.push_back({QStringLiteral("prcPerDgSel3"), listParams, staffList(Staff::Delegated, true)});
}

} // namespace zy::db
