#include "database/procedures/registry.h"

// The procedures behind the month lists of fixed terms and health examinations. Each
// is one statement over all rows of the period, whatever the number of employees.
namespace zy::db {

namespace {

const std::vector<ProcParam> kPeriodParams{
    {"lngMandant", ParamType::Int}, {"datD1", ParamType::Date}, {"datD2", ParamType::Date}};

// The end a fixed term runs to: the last of the five end dates that is set, as each
// extension is entered in the next free field.
constexpr auto kLastEnd = "COALESCE(BefristetBis5, BefristetBis4, BefristetBis3, BefristetBis2, BefristetBis)";

// prcPerBefristungen: the employees of the branch with a fixed term whose last set end
// lies in the period; BefristetBis is that end.
ProcResult prcPerBefristungen(const QSqlDatabase &db, const QVariantList &a)
{
    Result r = exec(db,
                    QStringLiteral("SELECT Fil, persnr, name, vorname, ein, aus, %1 AS BefristetBis FROM Zy.tblPers "
                                   "WHERE (Fil = ?) AND (persnr > 0) AND (Befristet <> 0) AND (%1 >= ?) AND (%1 <= ?) "
                                   "ORDER BY persnr")
                        .arg(QLatin1String(kLastEnd)),
                    {a[0], a[1], a[2]});
    return ProcResult::fromQuery(r.query());
}

// The examinations with the person's data. GiltBis2 is the date of the next examination
// of the same kind (the same text) of the person, empty when none followed. The user
// who entered the examination is its Disponent; a user since deleted leaves it empty
// and keeps the row.
const QString kExaminations = QStringLiteral(
    "SELECT e.Fil, e.persnr, e.name, e.vorname, e.ein, e.aus, e.geschl, e.ort, e.plz, e.adresse, e.GKarte, e.GUnt, "
    "e.GiltBis, e.GiltBis2, e.Ergebnis, e.Unters, e.Arzt, e.Disponent, e.TarName FROM ("
    "SELECT p.Fil, p.persnr, p.name, p.vorname, p.ein, p.aus, p.geschl, p.ort, p.plz, p.adresse, p.GKarte, g.GUnt, "
    "g.GiltBis, (SELECT MIN(l.Unters) FROM Zy.tblGUnt l WHERE (l.persnr = g.persnr) AND (l.Fil = g.Fil) "
    "AND (l.GUnt = g.GUnt) AND (l.Unters > g.Unters)) AS GiltBis2, g.Ergebnis, g.Unters, g.Arzt, "
    "u.UsrName AS Disponent, t.TarName, g.GUntID "
    "FROM Zy.tblGUnt g JOIN Zy.tblPers p ON (p.persnr = g.persnr) AND (p.Fil = g.Fil) "
    "LEFT JOIN Zy.tblZyUser u ON u.USRIDX = g.USRIDX "
    "LEFT JOIN Zy.tblTarife t ON (t.TarID = p.TarID) AND (t.SN = p.TarSN) "
    "WHERE %1) e%2 ORDER BY e.persnr, e.Fil, e.Unters, e.GUntID");

enum class Branch { One, All };
enum class Which { Done, Due };

// Done: the examinations done in the period (Unters from D1 to D2). Due: those valid
// until a day from D1 to D2 and not renewed, i.e. no later examination of the same kind
// done by D2; one renewed only after the period was due in it, and GiltBis2 tells when
// it was renewed.
ProcResult examinations(const QSqlDatabase &db, const QVariantList &a, Branch branch, Which which)
{
    QString where = which == Which::Done ? QStringLiteral("(g.Unters >= ?) AND (g.Unters <= ?)")
                                         : QStringLiteral("(g.GiltBis >= ?) AND (g.GiltBis <= ?)");
    QVariantList values{a[1], a[2]};
    if (branch == Branch::One) {
        where += QStringLiteral(" AND (g.Fil = ?)");
        values << a[0];
    }
    QString notRenewed;
    if (which == Which::Due) {
        notRenewed = QStringLiteral(" WHERE (e.GiltBis2 IS NULL) OR (e.GiltBis2 > ?)");
        values << a[2];
    }
    Result r = exec(db, kExaminations.arg(where, notRenewed), values);
    return ProcResult::fromQuery(r.query());
}

template <Branch B, Which W>
ProcResult examinationList(const QSqlDatabase &db, const QVariantList &a)
{
    return examinations(db, a, B, W);
}

} // namespace

void addEinAusListProcedures(std::vector<Procedure> &procs)
{
    procs.push_back({QStringLiteral("prcPerBefristungen"), kPeriodParams, prcPerBefristungen});
    // lngMandant names the branch of prcGUntFilListe and prcGUntFaeFilListe; the two
    // without "Fil" take it too but cover every branch.
    procs.push_back({QStringLiteral("prcGUntFilListe"), kPeriodParams, examinationList<Branch::One, Which::Done>});
    procs.push_back({QStringLiteral("prcGUntListe"), kPeriodParams, examinationList<Branch::All, Which::Done>});
    procs.push_back({QStringLiteral("prcGUntFaeFilListe"), kPeriodParams, examinationList<Branch::One, Which::Due>});
    procs.push_back({QStringLiteral("prcGUntFaeListe"), kPeriodParams, examinationList<Branch::All, Which::Due>});
}

} // namespace zy::db
