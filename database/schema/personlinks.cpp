#include "database/schema/schema.h"

// Which tables hang on a person, and what deleting the person does with them. The
// conversion between kinds, the deletion and the transfer to another key read their
// tables from here; the schema test holds the list against every table that has the
// columns persnr and Fil.
namespace zy::schema {

const std::vector<PersonLink> &personLinks()
{
    using D = OnPersonDelete;
    static const std::vector<PersonLink> links{
        // The persons themselves.
        {"tblPers", 0, D::Leave, "Person"},
        {"tblBew", 1, D::Leave, "Person"},
        {"tblKlienten", 2, D::Leave, "Person"},
        // What the person's record keeps of its own and goes with it.
        {"tblPHist", 0, D::Delete},
        {"MATermine", 0, D::Delete, "Termine"},
        {"BETermine", 1, D::Delete, "Termine"},
        {"KLTermine", 2, D::Delete, "Termine"},
        {"tblQualRefP", 0, D::Delete, "Qualifikationen"},
        {"tblQualRefB", 1, D::Delete, "Qualifikationen"},
        {"tblQualRefK", 2, D::Delete, "Qualifikationen"},
        {"tblProfilP", 0, D::Delete, "Lebenslauf"},
        {"tblProfilB", 1, D::Delete, "Lebenslauf"},
        {"tblProfilK", 2, D::Delete, "Lebenslauf"},
        {"tblDispo", 0, D::Delete},
        {"tblBewertungen", 0, D::Delete},
        // Orders, payroll and statutory records: never deleted with a person.
        {"Auftrage", 0, D::Refuse, nullptr, "Aufträge"},
        {"tblIntUeberl", 0, D::Refuse, nullptr, "interne Überlassungen"},
        {"tblAufG", 0, D::Refuse, nullptr, "Kundenaufträge"},
        {"tblAbschlaege", 0, D::Refuse, nullptr, "Abschläge"},
        {"AZKto", 0, D::Refuse, nullptr, "Arbeitszeitkonto"},
        {"tblStd", 0, D::Refuse, nullptr, "Stunden"},
        {"tblSchichtplanung", 0, D::Refuse, nullptr, "Schichtplanung"},
        {"tblSVMeld", 0, D::Refuse, nullptr, "SV-Meldungen"},
        {"tblGUnt", 0, D::Refuse, nullptr, "Gesundheitsuntersuchungen"},
        {"tblVWL", 0, D::Refuse, nullptr, "VWL-Verträge"},
        {"tblLZuschuss", 0, D::Refuse, nullptr, "Lohnzuschüsse"},
        {"tblAusgL", 0, D::Refuse, nullptr, "ausgegebene Sachen"},
        {"tblGPRSZE_Transponder", 0, D::Refuse, nullptr, "Transponder"},
        // Working tables of the search, the matching and the state at a date, rebuilt by
        // each run.
        {"tblPStand", -1, D::Leave},
        {"tblPSuche", -1, D::Leave},
        {"tblPSuche2", -1, D::Leave},
        // Accident reports are statutory records.
        {"tblUnfAnz", 0, D::Refuse, nullptr, "Unfallanzeigen"},
        // The employment certificate is a statutory record as well.
        {"tblArbBesch", 0, D::Refuse, nullptr, "Arbeitsbescheinigungen"},
        // The master-data change log keeps the keys as they were logged.
        {"tblPZData", -1, D::Leave},
    };
    return links;
}

} // namespace zy::schema
