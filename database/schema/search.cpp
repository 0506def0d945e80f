#include "database/schema/schema.h"

#include <QStringList>

// The free search over persons: the examinations it searches, the state of persons
// prepared for a date, and one search view per kind of person.
namespace zy::schema {

void addSearchTables(std::vector<Table> &tables)
{
    // Health examinations of employees; a person may have several.
    tables.push_back(Table{Store::Main, "tblGUnt",
                           {
                               {"GUntID", Type::Int, true},
                               {"SN", Type::Int},
                               {"persnr", Type::Int},
                               {"Fil", Type::Int},
                               {"GUnt", Type::Text},
                               {"Unters", Type::Date},
                               {"Ergebnis", Type::Text},
                               {"USRIDX", Type::Int},
                               // valid until, and who examined
                               {.name = "GiltBis", .type = Type::Date, .since = 2},
                               {.name = "Arzt", .type = Type::Text, .since = 2},
                           },
                           {"GUntID"},
                           {Index{{"persnr", "Fil"}}}});

    // The dates for which a person's state has been prepared, and that state where it
    // differs from the person row: the history entry valid at the date (employees) and
    // the pay of a tariff-bound person. The person row itself is never rewritten, so
    // what the window edits stays; workstations preparing other dates do not meet.
    tables.push_back(Table{Store::Main, "tblPStandTag", {{"Stichtag", Type::Date, false, true}}, {"Stichtag"}, {}});
    tables.push_back(Table{Store::Main, "tblPStand",
                           {
                               {"Stichtag", Type::Date, false, true},
                               {"PersArt", Type::Int, false, true},
                               {"persnr", Type::Int, false, true},
                               {"Fil", Type::Int, false, true},
                               {"PHistID", Type::Int},
                               {"HistSN", Type::Int},
                               {"wostd", Type::Float},
                               {"gehalt", Type::Float},
                               {"sv", Type::Text},
                               {"kk", Type::Text},
                               {"stklasse", Type::Int},
                               {"TarZulage", Type::Float},
                               {"TarZulageUP", Type::Float},
                               {"stdlohn", Type::Float},
                               {"PLohn", Type::Float},
                               {"GLohn", Type::Float},
                               {"TarName", Type::Text},
                               // Further columns of the entry valid at the date.
                               {"PGS", Type::Text, false, false, nullptr, 2},
                               {"B1", Type::Text, false, false, nullptr, 2},
                               {"B2", Type::Text, false, false, nullptr, 2},
                               {"kz", Type::Text, false, false, nullptr, 2},
                               {"Elternsch", Type::Flag, false, false, nullptr, 2},
                               // The productive hourly wage and monthly salary the master record shows
                               // at the date, as the personnel lists prepare them.
                               {"PDLohn", Type::Float, false, false, nullptr, 3},
                               {"PDGehalt", Type::Float, false, false, nullptr, 3},
                           },
                           {"Stichtag", "PersArt", "persnr", "Fil"},
                           {}});
}

void addSearchViews(std::vector<View> &views)
{
    // The columns in the order of the search statement, each further one after its
    // neighbour there. One row per person, examination and prepared date: a search names its date
    // (Stichtag) and lists each person once (DISTINCT), found by any examination.
    struct Kind {
        const char *view;
        int kind;
        const char *table;
    };
    for (const Kind &k : {Kind{"qryPerSuche", 0, "tblPers"}, Kind{"qryBewSuche", 1, "tblBew"},
                          Kind{"qryKliSuche", 2, "tblKlienten"}}) {
        const bool examinations = k.kind == 0;
        const QString select =
            QStringLiteral(
                "SELECT p.persnr, TRIM(COALESCE(p.name, '')) || ', ' || TRIM(COALESCE(p.vorname, '')) AS name_komplett, "
                "p.Fil, p.name, p.vorname, p.adresse AS A1, p.adrbei AS A2, p.Land1 AS A3, p.plz AS A4, p.ort AS A5, "
                "p.staat, st.staat_tx, p.tel, p.beruf1, p.beruf2, p.beruf3, "
                "TRIM(COALESCE(p.beruf1, '') || ' ' || COALESCE(p.beruf2, '') || ' ' || COALESCE(p.beruf3, '')) AS berufe, "
                "p.geschl, p.plz, p.ort, p.ein, p.aus, p.KndGrund, p.geb, p.fschein, p.kfz, p.kst AS KSt, "
                "p.Befristet, %3 AS GUnt, COALESCE(s.stdlohn, p.stdlohn) AS stdlohn, p.status AS Status, p.persnr_Ref, "
                "COALESCE(s.sv, p.sv) AS sv, COALESCE(s.kk, p.kk) AS kk, COALESCE(s.stklasse, p.stklasse) AS stklasse, "
                "p.BehGrad, COALESCE(s.TarName, t.TarName) AS TarName, COALESCE(s.gehalt, p.gehalt) AS gehalt, p.ttg, p.tber, "
                "p.PGehaltFakt, p.GGehaltFakt, COALESCE(s.PLohn, p.PLohn) AS PLohn, COALESCE(s.GLohn, t.GLohn) AS GLohn, "
                "COALESCE(s.TarZulage, p.TarZulage) AS TarZulage, COALESCE(s.TarZulageUP, p.TarZulageUP) AS TarZulageUP, "
                "COALESCE(s.wostd, p.wostd) AS wostd, p.rv_nr, p.email AS Email, p.email2 AS Email2, d.Stichtag "
                "FROM Zy.tblPStandTag d CROSS JOIN Zy.%1 p "
                "LEFT JOIN Zy.tblPStand s ON (s.Stichtag = d.Stichtag) AND (s.PersArt = %2) AND (s.persnr = p.persnr) "
                "AND (s.Fil = p.Fil) "
                "LEFT JOIN Zy.Staaten st ON st.staat = p.staat "
                "LEFT JOIN Zy.tblTarife t ON (t.TarID = p.TarID) AND (t.SN = p.TarSN)%4")
                .arg(QString::fromLatin1(k.table))
                .arg(k.kind)
                .arg(examinations ? QStringLiteral("g.GUnt") : QStringLiteral("CAST(NULL AS TEXT)"),
                     examinations ? QStringLiteral(" LEFT JOIN Zy.tblGUnt g ON (g.persnr = p.persnr) AND (g.Fil = p.Fil)")
                                  : QString());
        views.push_back(View{k.view, keep(select)});
    }
}

} // namespace zy::schema
