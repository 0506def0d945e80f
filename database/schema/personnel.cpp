/*
 * Defines the tables and views of the employee, applicant and client master record and appends
 * them to the caller's vectors. addPersonnelRecord needs tblPers already in the table vector: it
 * copies the definitions of the time-varying columns from tblPers into the history table tblPHist,
 * so both tables keep the same types. addPersonnelViews finds the three person tables through
 * findTable and throws if any is missing. It splits the tblPers columns into a fixed part and a
 * variable part using the shared variableColumns list, and builds the views from those lists. The
 * helpers in the anonymous namespace turn column lists into SQL select lists and view column
 * mappings.
 */
#include "database/schema/schema.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

// The master record of employees, applicants and clients: the employee history, the
// sub-records and appointments of a person, the catalogues its window lists, the
// orders and internal transfers it shows, and the views through which the window
// reads (and for employees writes) a person in a fixed and a variable part.
namespace zy::schema {

namespace {

// The columns of an employee that change over time: kept per history entry in
// tblPHist and, before the first entry, in the person row. Everything else of the
// person row is the fixed part.
const std::vector<const char *> &variableColumns()
{
    // The order of this list sets the order of the copied columns in tblPHist and of the variable
    // views. Both isVariable and addPersonnelViews read it, so a column added here moves out of
    // the fixed views and into the history table at once.
    static const std::vector<const char *> c{
        "TarBindung", "TarID",    "TarSN",    "BeschAnt", "wostd",    "std",       "stdlohn",
        "gehalt",     "urlanspr", "AZKtoLimit", "AZKtoJN", "blz",     "bank",      "PGS",
        "B1",         "B2",       "kz",       "sv",       "Elternsch", "kk",       "stklasse",
        "kinder",     "konfess",  "konfesse", "AZKtoTgl", "ausz",     "kto",       "inhaber",
        "IBAN",       "SWIFT",    "fb_monat", "fb_jahr",  "TarZulage", "TarZulageUP"};
    return c;
}

// Matches regardless of case. For example, a person column spelled "WoStd" counts as variable
// through the entry "wostd", and so it leaves the fixed list.
bool isVariable(const char *column)
{
    const QString name = QString::fromLatin1(column);
    // A linear scan of the short list for each column asked about. A null column pointer gives an
    // empty name, which matches no entry.
    return std::any_of(variableColumns().begin(), variableColumns().end(), [&](const char *v) {
        return name.compare(QString::fromLatin1(v), Qt::CaseInsensitive) == 0;
    });
}

// Looks only in the vector being built, by exact name, and returns a reference into it. Pushing
// more tables into that vector can reallocate it, so the reference must not be held across a
// push_back.
const Table &personTable(const std::vector<Table> &tables, const char *name)
{
    for (const Table &t : tables)
        if (qstrcmp(t.name, name) == 0)
            return t;
    // Reached when addPersonnelRecord runs before the person tables have been appended.
    throw std::logic_error(std::string("the person tables must be defined first: ") + name);
}

// Returns the whole Column by value, with its type and other settings. A copied history column
// therefore matches its tblPers counterpart. The match is exact and case-sensitive, unlike
// isVariable.
Column columnOf(const Table &t, const char *name)
{
    for (const Column &c : t.columns)
        if (qstrcmp(c.name, name) == 0)
            return c;
    // Stops the schema build when a name in variableColumns is missing from the table.
    throw std::logic_error(std::string("no column ") + name + " in " + t.name);
}

// Returns a new vector on every call, so each of the three appointment tables gets its own column
// list.
std::vector<Column> appointmentColumns()
{
    return {
        {"TerminID", Type::Int, true},
        {"SN", Type::Int},
        {"persnr", Type::Int},
        {"Fil", Type::Int},
        {"USRIDX", Type::Int},
        {"Termin1D", Type::Date},
        {"Termin1Z", Type::TimeText},
        {"Termin1Info", Type::LongText},
        {"Termin1OK", Type::Flag, false, true, "0"},
        {"Dokument", Type::Text},
    };
}

// Turns a column name into an SQL identifier. Only "start" is changed, in any case: "Start" comes
// out as the quoted lowercase "start", the form the order views below also use. Every other name
// passes through as written.
QString ident(const char *column)
{
    const QString name = QString::fromLatin1(column);
    return name.compare(QStringLiteral("start"), Qt::CaseInsensitive) == 0 ? QStringLiteral("\"start\"") : name;
}

// Joins the identifiers with ", ". For example, {"persnr", "start"} gives persnr, "start".
QString selectList(const std::vector<const char *> &columns)
{
    QStringList out;
    for (const char *c : columns)
        out << ident(c);
    return out.join(QStringLiteral(", "));
}

// Keeps the table's declaration order, so a view over it lists the columns the same way.
std::vector<const char *> columnNames(const Table &t)
{
    std::vector<const char *> names;
    for (const Column &c : t.columns)
        names.push_back(c.name);
    return names;
}

// Builds each ViewColumn as a pair of view column and table column. Here both are the same name;
// qryLKZuPers below shows a pair that differs ("Datum" to "LZuDatum").
std::vector<ViewColumn> sameNames(const std::vector<const char *> &columns)
{
    std::vector<ViewColumn> out;
    for (const char *c : columns)
        out.push_back(ViewColumn{c, c});
    return out;
}

} // namespace

// Appends its tables in a fixed order. tblPHist comes first because it is built from the person
// table's columns.
void addPersonnelRecord(std::vector<Table> &tables)
{
    // Throws unless tblPers is already in the vector. The reference is used only before the first
    // push_back below, because a later push_back may move the vector's storage.
    const Table &pers = personTable(tables, "tblPers");

    // Master-data history of employees: one entry per month from which it applies.
    std::vector<Column> history{
        {"PHistID", Type::Int, true},
        {"SN", Type::Int},
        {"persnr", Type::Int},
        {"Fil", Type::Int},
        {"GiltAbMonat", Type::Int},
        {"GiltAbJahr", Type::Int},
        {"GDatum", Type::Date},
        {"PerHistIDX", Type::Int},
        {"WhoChngUSRIDX", Type::Int},
    };
    // Appends every variable column after the history's own key and validity columns. If any of
    // them is missing from tblPers, columnOf throws.
    for (const char *c : variableColumns())
        history.push_back(columnOf(pers, c));
    // One entry per month: two workstations creating the same month cannot both succeed.
    tables.push_back(Table{Store::Main, "tblPHist", history, {"PHistID", "SN"},
                           {Index{{"persnr", "Fil", "GDatum"}},
                            Index{.columns = {"persnr", "Fil", "GDatum"}, .unique = true, .since = 2}}});

    // Benefit contracts; the grid of the window shows the columns from vwl_Typ on,
    // so the person key comes last.
    tables.push_back(Table{Store::Main, "tblVWL",
                           {
                               {"VWLID", Type::Int, true},
                               {"SN", Type::Int},
                               {"vwl_Typ", Type::Text},
                               {"vwl_vertr", Type::Text},
                               {"vwl_empf", Type::Text},
                               {"vwl_blz", Type::Int},
                               {"vwl_bank", Type::Text},
                               // German account numbers have up to ten digits.
                               {.name = "vwl_kto", .type = Type::BigInt, .widenedIn = 4, .typeBefore = Type::Int},
                               {"vwl_betr", Type::Currency},
                               {"vwl_von", Type::Date},
                               {"vwl_bis", Type::Date},
                               {"persnr", Type::Int},
                               {"Fil", Type::Int},
                           },
                           {"VWLID", "SN"},
                           {Index{{"persnr", "Fil", "vwl_von"}}}});

    // Wage-cost subsidies per person and date. The qryLKZuPers view maps LZuDatum to the name
    // Datum for the grid.
    tables.push_back(Table{Store::Main, "tblLZuschuss",
                           {
                               {"LZuID", Type::Int, true},
                               {"SN", Type::Int},
                               {"persnr", Type::Int},
                               {"Fil", Type::Int},
                               {"LZuDatum", Type::Date},
                               {"Zuschuss", Type::Currency},
                               {"Bemerkung", Type::Text},
                           },
                           {"LZuID", "SN"},
                           {Index{{"persnr", "Fil", "LZuDatum"}}}});

    // One appointment table per person kind, with identical columns. One index finds a person's
    // appointments by date, the other a user's appointments by date.
    for (const char *name : {"MATermine", "BETermine", "KLTermine"})
        tables.push_back(Table{Store::Main, name, appointmentColumns(), {"TerminID", "SN"},
                               {Index{{"persnr", "Fil", "Termin1D"}}, Index{{"USRIDX", "Termin1D"}}}});

    // Catalogues of the window's lists.
    tables.push_back(Table{Store::Main, "Berufe",
                           {
                               {"beruf1_st", Type::Int, false, true},
                               {"beruf1_tx", Type::Text},
                           },
                           {"beruf1_st"},
                           {}});
    // Keyed by the text code konfess, the same name as a variable column of the person.
    tables.push_back(Table{Store::Main, "Kirchen",
                           {
                               {"konfess", Type::Text, false, true},
                               {"Bezeichnung", Type::Text},
                           },
                           {"konfess"},
                           {}});
    // The staat_tx index serves lookups by the state's text. The extra fields on the EU column
    // follow the positional order of Column.
    tables.push_back(Table{Store::Main, "Staaten",
                           {
                               {"staat", Type::Int, false, true},
                               {"staat_tx", Type::Text},
                               {"staat_st", Type::Text},
                               {"staat_voll", Type::Text},
                               {"EU", Type::Flag, false, false, nullptr, 2}, // a state of the European Union
                           },
                           {"staat"},
                           {Index{{"staat_tx"}}}});
    // Cost centres keyed by KSt. tblIntUeberl stores KSt, and qryAufPers joins on it to get the
    // description.
    tables.push_back(Table{Store::Main, "Kostenstellen",
                           {
                               {"KSt", Type::Int, false, true},
                               {"BuSchl", Type::Text},
                               {"Beschreibung", Type::Text},
                           },
                           {"KSt"},
                           {}});
    // Keyed by the text code kk, which is also a variable column of the person and is overridden
    // by the prepared state at a date.
    tables.push_back(Table{Store::Main, "Krankenkassen",
                           {
                               {"kk", Type::Text, false, true},
                               {"kkBezeichn", Type::Text},
                               {"kk_Typ", Type::Text},
                               {"kk_nr", Type::Text},
                               {"kk_nr_ext", Type::Text},
                               {"geschst", Type::Text},
                               {"konto", Type::Text},
                               {"adresse", Type::Text},
                               {"plz", Type::Text},
                               {"ort", Type::Text},
                               {"tel", Type::Text},
                               {"tel_2", Type::Text},
                               {"fax", Type::Text},
                               {"EMail", Type::Text},
                               {"INet", Type::Text},
                               {"bank", Type::Text},
                               {"blz", Type::Text},
                               {"kto", Type::Text},
                               {"adresseBN", Type::Text},
                               {"plzBN", Type::Text},
                               {"ortBN", Type::Text},
                               {"bem", Type::LongText},
                           },
                           {"kk"},
                           {}});

    // Customers, as far as the order list of a person names them.
    tables.push_back(Table{Store::Main, "tblDebit",
                           {
                               {"nr", Type::Int, false, true},
                               {"gruppe", Type::Int, false, true},
                               {"bez", Type::Text},
                               {"bez2", Type::Text},
                               {"abteilung", Type::Text},
                               {"av_auev", Type::Text},
                               {"bem", Type::LongText},
                               {"anspbem1", Type::Text},
                               {"anspbem2", Type::Text},
                               // names of the customer's own two contact persons
                               {.name = "ansp1", .type = Type::Text, .since = 2},
                               {.name = "ansp2", .type = Type::Text, .since = 2},
                           },
                           {"nr", "gruppe"},
                           {}});

    // Assignments and internal transfers; rows come from the order module.
    tables.push_back(Table{Store::Main, "Auftrage",
                           {
                               {"ID", Type::Int, false, true},
                               {"FilA", Type::Int, false, true},
                               {"persnr", Type::Int},
                               {"Fil", Type::Int},
                               {"start", Type::Date},
                               {"ende", Type::Date},
                               {"nr", Type::Int},
                               {"gruppe", Type::Int},
                               {"arbort", Type::Text},
                               {"arbbereich", Type::Text},
                               {"umgebung", Type::Text},
                               {"sonst", Type::Text},
                               {"leist01", Type::Float},
                               {"MAleist01", Type::Float},
                               {"MAleist02", Type::Float},
                               {"MAleist04", Type::Float},
                               {"MAleist06", Type::Float},
                               {"MAleist31", Type::Float},
                               {"EntfWE", Type::Float},
                               {"vorsorge1", Type::Text},
                               {"vorsorge2", Type::Text},
                               {"vorsorge3", Type::Text},
                               {"EinsatzPLZ", Type::Text},
                               {"SchichtBeginn", Type::Text},
                               // the employee's pay rates of the assignment and the agreed amount
                               {.name = "MAStdLohn", .type = Type::Float, .since = 2},
                               {.name = "MAleist03", .type = Type::Float, .since = 2},
                               {.name = "MAleist05", .type = Type::Float, .since = 2},
                               {.name = "VgBetr", .type = Type::Float, .since = 2},
                           },
                           {"ID", "FilA"},
                           {Index{{"persnr", "Fil", "start"}}, Index{{"nr", "gruppe"}}, Index{{"FilA", "persnr", "Fil"}},
                            {.columns = {"FilA", "ID"}, .since = 2}}});
    // Has the same key shape as Auftrage (ID, FilA). Instead of a customer it carries a cost
    // centre (KSt), which the order list resolves through Kostenstellen.
    tables.push_back(Table{Store::Main, "tblIntUeberl",
                           {
                               {"ID", Type::Int, false, true},
                               {"FilA", Type::Int, false, true},
                               {"persnr", Type::Int},
                               {"Fil", Type::Int},
                               {"start", Type::Date},
                               {"ende", Type::Date},
                               {"KSt", Type::Int},
                               {"gruppe", Type::Int},
                               {"arbort", Type::Text},
                               {"arbbereich", Type::Text},
                               {.name = "SchichtBeginn", .type = Type::Text, .since = 2},
                           },
                           {"ID", "FilA"},
                           {Index{{"persnr", "Fil", "start"}}, Index{{"KSt"}}, {.columns = {"FilA", "ID"}, .since = 2}}});
}

// Builds the views the person window and its lists read. It needs the three person tables to be
// defined in Store::Main and throws otherwise.
void addPersonnelViews(std::vector<View> &views)
{
    const Table *pers = findTable(Store::Main, QStringLiteral("tblPers"));
    const Table *bew = findTable(Store::Main, QStringLiteral("tblBew"));
    const Table *kli = findTable(Store::Main, QStringLiteral("tblKlienten"));
    // All three tables are checked before anything is appended, so a failure adds no views.
    if (!pers || !bew || !kli)
        throw std::logic_error("the person tables must be defined before their views");

    // Keeps the tblPers column order. persnr and Fil are not in variableColumns, so the fixed part
    // carries the person key.
    std::vector<const char *> fixed;
    for (const Column &c : pers->columns)
        if (!isVariable(c.name))
            fixed.push_back(c.name);
    // The key comes first so that each variable row can be matched to its person. The variable
    // columns follow in the order variableColumns gives them.
    std::vector<const char *> variable{"persnr", "Fil"};
    variable.insert(variable.end(), variableColumns().begin(), variableColumns().end());

    // Employees: the fixed part is written through its view; the variable part is read
    // from the selected history entry (Var1) or from the person row (Var2).
    views.push_back(View{"qryPerStammFix1", keep(QStringLiteral("SELECT %1 FROM Zy.tblPers").arg(selectList(fixed))),
                         "tblPers", sameNames(fixed)});
    // Reads every tblPers column, fixed and variable alike. Unlike Fix1, it names no table to
    // write to.
    views.push_back(View{"qryPerStammFix2",
                         keep(QStringLiteral("SELECT %1 FROM Zy.tblPers").arg(selectList(columnNames(*pers))))});
    // Reads the variable columns from tblPHist. This works only because addPersonnelRecord copied
    // each of those columns into tblPHist.
    views.push_back(View{"qryPerStammVar1",
                         keep(QStringLiteral("SELECT PHistID, SN, GDatum, %1 FROM Zy.tblPHist").arg(selectList(variable)))});
    // Has the same column set as Var1, with NULL history key and date, so the window can read
    // either source the same way. The chooser below pads the month: month 3 of year 2024 gives "ab
    // 03/2024".
    views.push_back(View{"qryPerStammVar2",
                         keep(QStringLiteral("SELECT CAST(NULL AS INTEGER) AS PHistID, CAST(NULL AS INTEGER) AS SN, "
                                             "CAST(NULL AS DATE) AS GDatum, %1 FROM Zy.tblPers")
                                  .arg(selectList(variable)))});
    // The history chooser: key, valid-from date and the period as the list shows it.
    views.push_back(View{"qryPerStammSel",
                         "SELECT PHistID, SN, GDatum, 'ab ' || CASE WHEN GiltAbMonat < 10 THEN '0' ELSE '' END || "
                         "CAST(GiltAbMonat AS TEXT) || '/' || CAST(GiltAbJahr AS TEXT) AS Zeitraum, persnr, Fil "
                         "FROM Zy.tblPHist"});

    // Applicants and clients are one row each; saves go to the table itself.
    for (const auto &[prefix, table] : {std::pair{"qryBew", bew}, std::pair{"qryKli", kli}}) {
        // A single select over all columns of the applicant or client table. It is reused for both
        // the Fix1 and the Fix2 name, because these kinds have no history.
        const QString select = QStringLiteral("SELECT %1 FROM Zy.%2")
                                   .arg(selectList(columnNames(*table)), QString::fromLatin1(table->name));
        // The view name is the prefix plus the suffix, for example qryBew and StammFix1 give
        // qryBewStammFix1.
        for (const char *suffix : {"StammFix1", "StammFix2"})
            views.push_back(View{keep(QString::fromLatin1(prefix) + QString::fromLatin1(suffix)), keep(select)});
    }

    // Person numbers per branch with the name-order key of the navigation: trimmed
    // surname, first name, branch and number, one after the other.
    for (const auto &[name, table] : {std::pair{"qryPersID", pers}, std::pair{"qryBewID", bew},
                                       std::pair{"qryKliID", kli}})
        views.push_back(View{name, keep(QStringLiteral("SELECT persnr, Fil, %1 AS persid FROM Zy.%2")
                                              .arg(QString::fromLatin1(kNameOrderKey),
                                                   QString::fromLatin1(table->name)))});

    // The picker lists: number, "Name, Vorname", branch and employment dates.
    const QString komplett = QStringLiteral("TRIM(COALESCE(p.name, '')) || CASE WHEN TRIM(COALESCE(p.vorname, '')) = '' "
                                            "THEN '' ELSE ', ' || TRIM(p.vorname) END");
    // komplett leaves out the comma when the first name is blank. Name " Müller " with no first
    // name gives "Müller"; with first name "Anna" it gives "Müller, Anna". qryPerDelegiert below
    // uses the same expression.
    for (const auto &[name, table] : {std::pair{"qryPerOverview", pers}, std::pair{"qryBewOverview", bew},
                                       std::pair{"qryKliOverview", kli}})
        views.push_back(View{name, keep(QStringLiteral("SELECT p.persnr, %1 AS name_komplett, p.Fil, p.ein, p.aus "
                                                       "FROM Zy.%2 p")
                                              .arg(komplett, QString::fromLatin1(table->name)))});
    // Employees lent to another branch: one row per employee and receiving branch (FilA)
    // from the assignments at that branch's orders, with the earliest start and the latest
    // end (none while an assignment is open-ended).
    views.push_back(View{"qryPerDelegiert",
                         keep(QStringLiteral("SELECT p.persnr, p.Fil, %1 AS name_komplett, p.ein, p.aus, "
                                             "d.FilA AS DelegiertAnKSt, d.DelegiertVonAb, d.DelegiertVonBis "
                                             "FROM (SELECT persnr, Fil, FilA, MIN(\"start\") AS DelegiertVonAb, "
                                             "CASE WHEN COUNT(ende) < COUNT(*) THEN NULL ELSE MAX(ende) END "
                                             "AS DelegiertVonBis FROM Zy.Auftrage "
                                             "WHERE persnr IS NOT NULL AND FilA <> Fil GROUP BY persnr, Fil, FilA) d "
                                             "JOIN Zy.tblPers p ON p.persnr = d.persnr AND p.Fil = d.Fil")
                                  .arg(komplett))});

    // Wage-cost subsidies as the grid shows them; the grid edits and deletes rows.
    views.push_back(View{"qryLKZuPers",
                         "SELECT LZuID, SN, Zuschuss, LZuDatum AS Datum, Bemerkung, persnr, Fil FROM Zy.tblLZuschuss",
                         "tblLZuschuss",
                         {{"LZuID", "LZuID"},
                          {"SN", "SN"},
                          {"Zuschuss", "Zuschuss"},
                          {"Datum", "LZuDatum"},
                          {"Bemerkung", "Bemerkung"},
                          {"persnr", "persnr"},
                          {"Fil", "Fil"}},
                         true});

    // Assignments ("A") and internal transfers ("I") of a person for the order list.
    views.push_back(View{
        "qryAufPers",
        "SELECT a.persnr, a.Fil, d.bez AS Kunde, a.\"start\" AS von, a.ende AS bis, 'A' || CAST(a.ID AS TEXT) AS ANr, "
        "'F' || CAST(a.FilA AS TEXT) AS Filiale, a.leist01 AS Satz, a.arbort AS Einsatzort, a.\"start\" "
        "FROM Zy.Auftrage a LEFT JOIN Zy.tblDebit d ON d.nr = a.nr AND d.gruppe = a.gruppe "
        "WHERE a.persnr IS NOT NULL "
        "UNION ALL "
        "SELECT i.persnr, i.Fil, k.Beschreibung, i.\"start\", i.ende, 'I' || CAST(i.ID AS TEXT), "
        "'F' || CAST(i.FilA AS TEXT), NULL, i.arbort, i.\"start\" "
        "FROM Zy.tblIntUeberl i LEFT JOIN Zy.Kostenstellen k ON k.KSt = i.KSt "
        "WHERE i.persnr IS NOT NULL"});
}

} // namespace zy::schema
