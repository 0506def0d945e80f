#include "database/procedures/registry.h"

// The reminder of an examination that runs out.
namespace zy::db {

namespace {

// prcGUntTermin (lngPNr, lngMandant, datD1, strText, lngSN, lngUSRIDX): one appointment
// of the employee in Zy.MATermine on the day, owned by the user and numbered by the
// installation, with the text as its note; not yet done. Without employee, branch or day
// nothing is entered. Returns no rows.
ProcResult prcGUntTermin(const QSqlDatabase &db, const QVariantList &a)
{
    const QVariant persnr = a.value(0), fil = a.value(1), day = a.value(2);
    if (persnr.isNull() || fil.isNull() || day.isNull())
        return {};
    exec(db,
         QStringLiteral("INSERT INTO Zy.MATermine (SN, persnr, Fil, USRIDX, Termin1D, Termin1Info, Termin1OK) "
                        "VALUES (?, ?, ?, ?, ?, ?, 0)"),
         {a.value(4), persnr, fil, a.value(5), day, a.value(3)});
    return {};
}

} // namespace

void addExaminationProcedures(std::vector<Procedure> &procs)
{
    procs.push_back({QStringLiteral("prcGUntTermin"),
                     {{"lngPNr", ParamType::Int},
                      {"lngMandant", ParamType::Int},
                      {"datD1", ParamType::Date},
                      {"strText", ParamType::Text},
                      {"lngSN", ParamType::Int},
                      {"lngUSRIDX", ParamType::Int}},
                     prcGUntTermin});
}

} // namespace zy::db
