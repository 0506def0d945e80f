#include "host/reportcatalogue.h"

#include <iterator>

namespace zy::host {

namespace {

const ReportSource kCatalogue[] = {
    // The daily overview's monthly list (repMonatsliste).
    {"qryStunden_temporar", "tblStdTemp", ""},
    // The daily overview's key-date list (WerIstWo) and disposition list (repDispoliste).
    {"Rechnungen temporär sortiert", "tblReTemp", "name_komplett"},
    // The open items of the entry and exit checklists (entries first, as filled).
    {"repCheckliste2", "tblPTemp", ""},
    // The personnel lists that print from a temporary table although SQL holds their
    // selection; their sort comes through "S".
    {"repMAEintritte", "tblPTemp", ""},
    {"repMAAustritte", "tblPTemp", ""},
    {"repGUnt", "tblPTemp", ""},
    {"repAuftragsliste", "tblPTemp", ""},
    {"repBaustellenliste", "tblPTemp", ""},
    {"repMAAenderungsliste", "tblPTemp", ""},
    {"repEinsatzliste", "tblStdTemp", ""},
    // The employees' account lists, in the order their routines write them.
    {"repAbschlagsliste", "tblStdTemp", ""},
    {"repAbschlagsliste2", "tblStdTemp", ""},
    {"repAbschlagsliste3", "tblStdTemp", ""},
    {"repRueckstellungsliste", "tblStdTemp", ""},
    {"repPersVAZ", "tblStdTemp", ""},
    {"repPersVAZkurz", "tblStdTemp", ""},
    {"repZKtoListe", "tblPTemp", ""},
    {"repAusgabeMonatsliste", "tblStdTemp", ""},
    // The occupational-health file of one employee.
    {"repVorsorgekartei", "tblPTemp", ""},
};

} // namespace

const ReportSource *reportSource(const QString &name)
{
    for (const ReportSource &s : kCatalogue)
        if (name.compare(QString::fromUtf8(s.name), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

} // namespace zy::host
