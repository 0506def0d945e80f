#include "database/schema/schema.h"

// The qualification catalogue (chapters, categories, qualifications, ratings), the
// assignments of its qualifications to persons and customers, and the CV stages of
// persons with the tables their printouts read.
namespace zy::schema {

namespace {

constexpr int kQualificationsVersion = 2;

// The owners of assignments: the three person kinds by persnr/Fil, customers and
// prospects by nr/gruppe.
struct Owner {
    const char *table;
    const char *number;
    const char *group;
};
constexpr Owner kOwners[] = {
    {"tblQualRefP", "persnr", "Fil"}, {"tblQualRefB", "persnr", "Fil"}, {"tblQualRefK", "persnr", "Fil"},
    {"tblQualRefD", "nr", "gruppe"},  {"tblQualRefI", "nr", "gruppe"},
};

// A stage's start is the first day of its start month (January with only a year), its
// end the last day of its end month (December likewise); no year, no date. Months and
// years outside the calendar give no date instead of failing the write.
const Generated kStageStart{
    "CASE WHEN PJahrVon BETWEEN 1 AND 9999 AND COALESCE(PMonatVon, 1) BETWEEN 1 AND 12 "
    "THEN printf('%04d-%02d-01', PJahrVon, COALESCE(PMonatVon, 1)) END",
    "CASE WHEN PJahrVon BETWEEN 1 AND 9999 AND COALESCE(PMonatVon, 1) BETWEEN 1 AND 12 "
    "THEN make_date(PJahrVon, COALESCE(PMonatVon, 1), 1) END"};
const Generated kStageEnd{
    "CASE WHEN PJahrBis BETWEEN 1 AND 9999 AND COALESCE(PMonatBis, 12) BETWEEN 1 AND 12 "
    "THEN date(printf('%04d-%02d-01', PJahrBis, COALESCE(PMonatBis, 12)), '+1 month', '-1 day') END",
    "CASE WHEN PJahrBis BETWEEN 1 AND 9999 AND COALESCE(PMonatBis, 12) BETWEEN 1 AND 12 "
    "THEN CAST(make_date(PJahrBis, COALESCE(PMonatBis, 12), 1) + interval '1 month' - interval '1 day' AS date) END"};

} // namespace

void addQualifications(std::vector<Table> &tables)
{
    constexpr int v = kQualificationsVersion;
    // Chapters group the categories by QualKOrder for the printed profile.
    tables.push_back(Table{Store::Main, "tblQualKatTypen",
                           {
                               {"QualKatTypID", Type::Int, true},
                               {"SN", Type::Int},
                               {"QualKOrder", Type::Int},
                               {"QOberbegriff", Type::Text},
                               {"QReihenfolge", Type::Int},
                           },
                           {"QualKatTypID", "SN"},
                           {},
                           {},
                           v});
    tables.push_back(Table{Store::Main, "tblQualKat",
                           {
                               {"QualKID", Type::Int, true},
                               {"SN", Type::Int},
                               {"QualKText", Type::Text},
                               {"QualKOrder", Type::Int},
                           },
                           {"QualKID", "SN"},
                           {},
                           {},
                           v});
    // Qualifications and ratings hang on their category and go with it.
    tables.push_back(Table{Store::Main, "tblQual",
                           {
                               {"QualID", Type::Int, true},
                               {"SN", Type::Int},
                               {"QualKID", Type::Int},
                               {"SNK", Type::Int},
                               {"QualText", Type::Text},
                           },
                           {"QualID", "SN"},
                           {Index{{"QualKID", "SNK"}}},
                           {ForeignKey{{"QualKID", "SNK"}, "tblQualKat", {"QualKID", "SN"}, true}},
                           v});
    tables.push_back(Table{Store::Main, "tblQualNotes",
                           {
                               {"QualNID", Type::Int, true},
                               {"SN", Type::Int},
                               {"QualKID", Type::Int},
                               {"SNK", Type::Int},
                               {"QualNText", Type::Text},
                               {"QualNValue", Type::Int},
                           },
                           {"QualNID", "SN"},
                           {Index{{"QualKID", "SNK"}}},
                           {ForeignKey{{"QualKID", "SNK"}, "tblQualKat", {"QualKID", "SN"}, true}},
                           v});
    // One row per owner and qualification (the unique index lets two workstations
    // assign at once without a second row); an assignment goes with its
    // qualification or its rating.
    for (const Owner &o : kOwners)
        tables.push_back(Table{Store::Main, o.table,
                               {
                                   {"QualRID", Type::Int, true},
                                   {"SN", Type::Int},
                                   {o.number, Type::Int},
                                   {o.group, Type::Int},
                                   {"QualID", Type::Int},
                                   {"SNQ", Type::Int},
                                   {"QualNID", Type::Int},
                                   {"SNN", Type::Int},
                                   {"sessionid", Type::Int},
                               },
                               {"QualRID", "SN"},
                               {Index{{o.number, o.group, "QualID", "SNQ"}, true}, Index{{"QualID", "SNQ"}},
                                Index{{"QualNID", "SNN"}}},
                               {ForeignKey{{"QualID", "SNQ"}, "tblQual", {"QualID", "SN"}, true},
                                ForeignKey{{"QualNID", "SNN"}, "tblQualNotes", {"QualNID", "SN"}, true}},
                               v});

    // CV stages of the three person kinds.
    for (const char *name : {"tblProfilP", "tblProfilB", "tblProfilK"})
        tables.push_back(Table{Store::Main, name,
                               {
                                   {"ProfilID", Type::Int, true},
                                   {"SN", Type::Int},
                                   {"persnr", Type::Int},
                                   {"Fil", Type::Int},
                                   {"PDatum", Type::Date},
                                   {"USRIDX", Type::Int},
                                   {"PMonatVon", Type::Int},
                                   {"PJahrVon", Type::Int},
                                   {"PMonatBis", Type::Int},
                                   {"PJahrBis", Type::Int},
                                   {"PTyp", Type::Text},
                                   {"PArt", Type::Text},
                                   {"PFirma", Type::Text},
                                   {"PBranche", Type::Int},
                                   {"BRSN", Type::Int},
                                   {"POrt", Type::Text},
                                   {"PLand", Type::Text},
                                   {"PAbschluss", Type::Text},
                                   {"PFunktion", Type::Text},
                                   {"PAufgabe", Type::Text},
                                   {"PVerantwortung", Type::Text},
                                   {"PGehalt", Type::Text},
                                   {"PText", Type::LongText},
                                   {.name = "PDatumVon", .type = Type::Date, .since = v, .generated = &kStageStart},
                                   {.name = "PDatumBis", .type = Type::Date, .since = v, .generated = &kStageEnd},
                               },
                               {"ProfilID", "SN"},
                               {Index{{"persnr", "Fil"}}},
                               {},
                               v});

    // Industries, the profile reports offered and the order of the CV categories in a
    // profile printout: kept outside the system.
    tables.push_back(Table{Store::Main, "tblBran",
                           {
                               {"BrNr", Type::Int, false, true},
                               {"SN", Type::Int, false, true},
                               {"Branche", Type::Text},
                           },
                           {"BrNr", "SN"},
                           {},
                           {},
                           v});
    tables.push_back(Table{Store::Main, "tblProfile",
                           {
                               {"ProfilID", Type::Int, true},
                               {"PBericht", Type::Text},
                               {"PBeschr", Type::Text},
                           },
                           {"ProfilID"},
                           {},
                           {},
                           v});
    tables.push_back(Table{Store::Main, "tblProfilTypen",
                           {
                               {"PTyp", Type::Text, false, true},
                               {"PReihenfolge", Type::Int},
                           },
                           {"PTyp"},
                           {},
                           {},
                           v});
}

void addQualificationViews(std::vector<View> &views)
{
    constexpr int v = kQualificationsVersion;
    // The qualification profile of a person: one row per assignment, with its chapter
    // (the one of the category's order), category, qualification and rating.
    for (const auto &[name, table] : {std::pair{"qryQualProfilP", "tblQualRefP"}, std::pair{"qryQualProfilB", "tblQualRefB"},
                                       std::pair{"qryQualProfilK", "tblQualRefK"}})
        views.push_back(View{name,
                             keep(QStringLiteral("SELECT r.persnr, r.Fil, t.QOberbegriff, t.QReihenfolge, k.QualKOrder, "
                                                 "k.QualKText, q.QualText, n.QualNText, n.QualNValue "
                                                 "FROM Zy.%1 r JOIN Zy.tblQual q ON q.QualID = r.QualID AND q.SN = r.SNQ "
                                                 "JOIN Zy.tblQualKat k ON k.QualKID = q.QualKID AND k.SN = q.SNK "
                                                 "LEFT JOIN Zy.tblQualNotes n ON n.QualNID = r.QualNID AND n.SN = r.SNN "
                                                 "LEFT JOIN Zy.tblQualKatTypen t ON t.QualKOrder = k.QualKOrder")
                                      .arg(QLatin1String(table))),
                             nullptr, {}, false, v});
    // The printout views of the person kinds: every column of the person row.
    for (const auto &[name, table] : {std::pair{"qryPersonal", "tblPers"}, std::pair{"qryBewerber", "tblBew"},
                                       std::pair{"qryKlienten", "tblKlienten"}})
        views.push_back(View{name, keep(QStringLiteral("SELECT * FROM Zy.%1").arg(QLatin1String(table))), nullptr, {},
                             false, v});
}

} // namespace zy::schema
