#include "database/schema/schema.h"

// The daily overview: links of assignments to collective orders, internal settlement
// vouchers, and the views the overview, its editing routines and its lists read.
namespace zy::schema {

namespace {
constexpr int kOverviewVersion = 2;
} // namespace

void addOverview(std::vector<Table> &tables)
{
    constexpr int v = kOverviewVersion;
    // An assignment in a collective order (SAufKey with its installation SNL).
    tables.push_back(Table{Store::Main, "tblSammelAufL",
                           {
                               {.name = "SAufKey", .type = Type::Int, .notNull = true, .since = v},
                               {.name = "SNL", .type = Type::Int, .notNull = true, .since = v},
                               {.name = "SN", .type = Type::Int, .since = v},
                               {.name = "ID", .type = Type::Int, .notNull = true, .since = v},
                               {.name = "FilA", .type = Type::Int, .notNull = true, .since = v},
                           },
                           {"SAufKey", "SNL", "ID", "FilA"},
                           {{.columns = {"ID", "FilA"}, .since = v}},
                           {},
                           v});
    // Internal settlement vouchers of internal transfers, one row per voucher and transfer.
    tables.push_back(Table{Store::Main, "tblVBDat",
                           {
                               {.name = "VBDatKey", .type = Type::Int, .identity = true, .since = v},
                               {.name = "SN", .type = Type::Int, .since = v},
                               {.name = "ID", .type = Type::Int, .since = v},
                               {.name = "FilA", .type = Type::Int, .since = v},
                               {.name = "renr", .type = Type::Int, .since = v},
                               {.name = "renrex", .type = Type::Text, .since = v},
                               {.name = "FilRechnung", .type = Type::Int, .since = v},
                               {.name = "Betrag", .type = Type::Float, .since = v},
                           },
                           {"VBDatKey", "SN"},
                           {{.columns = {"ID", "FilA"}, .since = v}},
                           {},
                           v});
}

void addOverviewViews(std::vector<View> &views)
{
    constexpr int v = kOverviewVersion;
    // Orders with their customer; an unstaffed order has no employee.
    views.push_back(View{.name = "BestMitKd",
                         .select = "SELECT b.ID, b.FilA, b.persnr, b.Fil, b.\"start\", b.ende, b.nr, b.gruppe "
                                   "FROM Zy.tblAufG b",
                         .since = v});
    // Internal transfers of employees that exist, with their cost centre.
    views.push_back(View{.name = "IUeMitKS",
                         .select = "SELECT i.ID, i.FilA, i.persnr, i.Fil, i.\"start\", i.ende, i.KSt "
                                   "FROM Zy.tblIntUeberl i JOIN Zy.tblPers p ON p.persnr = i.persnr AND p.Fil = i.Fil",
                         .since = v});
    views.push_back(View{.name = "qryAuftrage",
                         .select = "SELECT a.ID, a.FilA, a.persnr, a.Fil, a.\"start\", a.ende, a.nr, a.gruppe, "
                                   "p.name || ', ' || p.vorname AS name_komplett, d.bez FROM Zy.Auftrage a "
                                   "LEFT JOIN Zy.tblDebit d ON d.nr = a.nr AND d.gruppe = a.gruppe "
                                   "LEFT JOIN Zy.tblPers p ON p.persnr = a.persnr AND p.Fil = a.Fil",
                         .since = v});
    // Assignments of a person with customer and branch texts, for the key-date list.
    views.push_back(View{.name = "qryAufPers2",
                         .select = "SELECT a.persnr, a.Fil, a.\"start\", a.ende, 'A' || CAST(a.ID AS TEXT) AS ANr, "
                                   "a.nr, a.gruppe, 'F' || CAST(a.FilA AS TEXT) AS Filiale, d.bez AS Kunde, a.ID, a.FilA "
                                   "FROM Zy.Auftrage a LEFT JOIN Zy.tblDebit d ON d.nr = a.nr AND d.gruppe = a.gruppe "
                                   "WHERE a.persnr IS NOT NULL",
                         .since = v});
    // Invoices that name an assignment: one row per invoice.
    views.push_back(View{.name = "qryReDReNr",
                         .select = "SELECT DISTINCT r.ID, r.FilA, r.renr, r.renrex, r.FilRechnung FROM Zy.tblReDat r "
                                   "WHERE r.renr IS NOT NULL AND r.renr <> 0",
                         .since = v});
    views.push_back(View{.name = "qryVBDVBNr",
                         .select = "SELECT DISTINCT b.ID, b.FilA, b.renr, b.renrex, b.FilRechnung FROM Zy.tblVBDat b "
                                   "WHERE b.renr IS NOT NULL AND b.renr <> 0",
                         .since = v});
}

} // namespace zy::schema
