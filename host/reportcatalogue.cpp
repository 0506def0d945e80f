/*
 * Tells the host how to lay out a report a library asks it to print, looked up by the report's or
 * query's name. kCatalogue, through reportSource, gives the temporary table a report reads.
 * kCaptions, plus the generated day columns, gives a column's caption and format through
 * columnCaption. entries(), through reportEntry, gives each report's title, parameters, columns
 * and any parts, sheet blocks or row pay. Column lists are built from shared pieces joined with
 * cols and operator+, and a piece may give a column its own caption for one report. Every lookup
 * compares names without regard to case and returns a pointer into static storage, or nullptr when
 * nothing matches.
 */
#include "host/reportcatalogue.h"

#include "personnel/reports/checklist.h"
#include "personnel/reports/unfanz.h"

#include <QHash>
#include <cstdio>
#include <iterator>
#include <tuple>

namespace zy::host {

namespace {

// Each row pairs a report or query name, the one reportSource matches, with the temporary table it
// prints from. The third member is empty in all rows but one. Names are compared in full, so
// "repCheckliste" does not find "repCheckliste2".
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

// A linear scan in table order that ignores case: "REPGUNT" finds the row "repGUnt". The pointer
// refers to the static array and stays valid for the program's life.
const ReportSource *reportSource(const QString &name)
{
    for (const ReportSource &s : kCatalogue)
        if (name.compare(QString::fromUtf8(s.name), Qt::CaseInsensitive) == 0)
            return &s;
    // A name missing from the catalogue gives nullptr, and the caller has to test for it.
    return nullptr;
}


namespace {

using F = ColumnFormat;

// Captions of the columns as the office knows them. The temporary tables' general
// slots (az01, k01, d01 ...) mean something else in each list: their lists name them.
const ColumnCaption kCaptions[] = {
    {"persnr", "Pers.-Nr.", F::Integer, true},
    {"pn", "Pers.-Nr.", F::Integer, true},
    {"Fil", "Fil.", F::Integer},
    {"FilA", "Fil.", F::Integer},
    {"name", "Name", F::Text, true},
    {"vorname", "Vorname", F::Text, true},
    {"name_komplett", "Name", F::Text, true},
    {"NameVorsatz", "Namensvorsatz", F::Text},
    {"gebname", "Geburtsname", F::Text},
    {"gebort", "Geburtsort", F::Text},
    {"geb", "Geburtsdatum", F::Date},
    {"geschl", "Geschl.", F::Text},
    {"adresse", "Straße", F::Text},
    {"plz", "PLZ", F::Text},
    {"ort", "Ort", F::Text},
    {"tel", "Telefon", F::Text},
    {"tel_2", "Mobil", F::Text},
    {"fax", "Fax", F::Text},
    {"email", "E-Mail", F::Text},
    {"rv_nr", "RV-Nummer", F::Text},
    {"staat_tx", "Staatsangeh.", F::Text},
    {"staat", "Staat", F::Integer},
    {"kk", "Krankenkasse", F::Text},
    {"kkBezeichn", "Krankenkasse", F::Text},
    {"ein", "Eintritt", F::Date},
    {"aus", "Austritt", F::Date},
    {"probe", "Probezeit bis", F::Date},
    {"ttg", "Tätigkeit", F::Text},
    {"tber", "Tätigkeitsbereich", F::Text},
    {"beruf1", "Beruf", F::Text},
    {"stdlohn", "Stundenlohn", F::Money},
    {"PLohn", "Pers. Lohn", F::Money},
    {"GLohn", "Grundlohn", F::Money},
    {"gehalt", "Gehalt", F::Money},
    {"PGehalt", "Pers. Gehalt", F::Money},
    {"GGehalt", "Grundgehalt", F::Money},
    {"TarZulage", "Tarifzulage", F::Money},
    {"TarZulageUP", "Zulage ÜP", F::Money},
    // The person's supplements beside the tariff, under the master record's captions, and
    // what a productive hour pays beyond an unproductive one with them.
    {"LZulage", "aussertar. Zul. prod.", F::Money},
    {"LZulageUP", "aussertar. Zul. unprod.", F::Money},
    {"PGLohn", "Diff. prod./unprod.", F::Money},
    {"Zuschlagslohn", "Zuschlagslohn", F::Money},
    {"azs31", "Lohn Zuschläge", F::Money},
    {"wostd", "Wochenstd.", F::Hours},
    {"std", "Arbeitszeit monatlich", F::Hours},
    {"BefristetBis", "Befristet bis", F::Date},
    {"Befristet", "Befristet", F::Text},
    {"Typ", "Art", F::Text},
    {"bem", "Bemerkung", F::Text},
    {"Bemerkung", "Bemerkung", F::Text},
    {"GKarte", "G-Karte", F::Text},
    {"GUnt", "Untersuchung", F::Text},
    {"GiltBis", "Gültig bis", F::Date},
    {"GiltBis2", "Nachuntersuchung", F::Date},
    {"Ergebnis", "Ergebnis", F::Text},
    {"Unters", "Untersucht am", F::Date},
    {"Arzt", "Arzt", F::Text},
    {"Disponent", "Disponent", F::Text},
    {"TarName", "Tarif", F::Text},
    {"TarGiltVon", "Tarif gültig ab", F::Date},
    {"TarGiltBis", "Tarif gültig bis", F::Date},
    {"ID", "Auftrag", F::Integer},
    {"ANr", "Auftrag", F::Integer},
    {"arbort", "Arbeitsort", F::Text},
    {"arbbereich", "Arbeitsbereich", F::Text},
    {"umgebung", "Umgebung", F::Text},
    {"vorsorge1", "Vorsorge 1", F::Text},
    {"vorsorge2", "Vorsorge 2", F::Text},
    {"vorsorge3", "Vorsorge 3", F::Text},
    {"nr", "Kd.-Nr.", F::Integer},
    {"gruppe", "Gruppe", F::Integer},
    {"Kunde", "Kunde", F::Text},
    {"Filiale", "Filiale", F::Text},
    {"bez", "Bezeichnung", F::Text},
    {"bez2", "Zusatz", F::Text},
    {"start", "Beginn", F::Date},
    {"ende", "Ende", F::Date},
    {"AufStart", "Beginn", F::Date},
    {"AufEnde", "Ende", F::Date},
    {"VDate", "Datum", F::Date},
    {"Feld", "Feld", F::Text},
    {"WertAlt", "Alter Wert", F::Text},
    {"WertNeu", "Neuer Wert", F::Text},
    {"WhoChngUSRIDX", "Geändert von", F::Integer},
    {"kst", "Kostenstelle", F::Text},
    {"Stichtag", "Stichtag", F::Date},
    {"jahr", "Jahr", F::Integer},
    {"monat", "Monat", F::Integer},
    {"kw", "KW", F::Integer},
    {"RestUrl", "Resturlaub", F::Hours},
    {"urlanspr", "Urlaubsanspruch", F::Hours},
    {"stklasse", "StKl.", F::Integer},
    {"IBAN", "IBAN", F::Text},
    {"bank", "Bank", F::Text},
    {"Betrag", "Betrag", F::Money},
    {"Datum", "Datum", F::Date},
    {"Praesent", "Präsent", F::Text},
    {"PraesDatum", "Datum", F::Date},
    {"PraesWert", "Wert", F::Money},
    {"Bezeichnung", "Bezeichnung", F::Text},
    {"Nummer", "Nummer", F::Text},
    {"Entfernung", "Entfernung (km)", F::Amount},
    {"Punkte", "Punkte", F::Amount},
    {"Treffer", "Treffer", F::Integer},
    {"Zusatz", "Einsatz", F::Text},
};

// Day columns of the monthly list: "01tag" … "31tag" print as "1." … "31.".
const ColumnCaption *dayColumn(const QString &column)
{
    // Built once, on the first call. The name and caption texts live in static char arrays because
    // the vector keeps only pointers to them, and those pointers must outlive the lambda.
    static const std::vector<ColumnCaption> days = [] {
        std::vector<ColumnCaption> d;
        static char names[31][6];
        // The buffers fit the longest texts with their terminator: "31tag" needs 6 bytes and "31."
        // needs 4.
        static char captions[31][4];
        for (int i = 0; i < 31; ++i) {
            // "%02d" gives the zero-padded name and "%d." the bare caption, so i = 0 yields
            // "01tag" with "1." and i = 30 yields "31tag" with "31.".
            std::snprintf(names[i], sizeof names[i], "%02dtag", i + 1);
            std::snprintf(captions[i], sizeof captions[i], "%d.", i + 1);
            d.push_back({names[i], captions[i], ColumnFormat::Text});
        }
        return d;
    }();
    // A linear scan over the 31 entries that ignores case, so "07TAG" finds "07tag". The returned
    // address points into the static vector, which is never changed after it is built.
    for (const ColumnCaption &c : days)
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    // Names without the leading zero ("7tag") and days past 31 ("32tag") find nothing.
    return nullptr;
}

// The parameters shared by every list that is asked for a month and a year.
const std::vector<ReportParameter> kMonthYear{{"Monat", "Monat"}, {"Jahr", "Jahr"}};

// Columns as named by the dictionary.
std::vector<ColumnCaption> cols(std::initializer_list<const char *> names)
{
    // Each name becomes a column whose caption is null, and its other members keep their defaults.
    std::vector<ColumnCaption> out;
    for (const char *n : names)
        out.push_back({n, nullptr});
    return out;
}

// The left operand is taken by value, so the shared block it names stays unchanged. The right
// block is appended after it, which keeps the order and lets sums chain from left to right:
// kPersonKey + cols(...) + {...}.
std::vector<ColumnCaption> operator+(std::vector<ColumnCaption> a, const std::vector<ColumnCaption> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// These namespace-scope vectors are built in the order they are defined in this file. So
// kPersonKey has to stand above every list that adds to it.
const std::vector<ColumnCaption> kPersonKey = cols({"persnr", "Fil", "name", "vorname"});
// Fourteen columns: the four of the person key, then the entry and exit dates and the examination
// fields.
const std::vector<ColumnCaption> kExaminations =
    kPersonKey + cols({"ein", "aus", "GKarte", "GUnt", "Unters", "Ergebnis", "GiltBis", "GiltBis2", "Arzt", "Disponent"});
// The advance and account lists carry the full name in "name".
const std::vector<ColumnCaption> kAccountKey{{"persnr", nullptr}, {"Fil", nullptr}, {"name", "Name", F::Text, true}};
// Previous month and current month side by side, four amounts each: cashless, cash, confirmed and
// open. Here the general slots az01 … k02 get the captions this list gives them.
const std::vector<ColumnCaption> kAdvanceSums = kAccountKey
    + std::vector<ColumnCaption>{{"az01", "Unbar Vormonat", F::Money},  {"az04", "Bar Vormonat", F::Money},
                                 {"az08", "Bestätigt Vormonat", F::Money}, {"k01", "Offen Vormonat", F::Money},
                                 {"az02", "Unbar Monat", F::Money},     {"az06", "Bar Monat", F::Money},
                                 {"az09", "Bestätigt Monat", F::Money}, {"k02", "Offen Monat", F::Money}};
// This list stores bank details in slots named for other things ("vorname" holds the IBAN, "Woche"
// the bank code). The captions given here override kCaptions for those names in this report.
const std::vector<ColumnCaption> kAdvancesByPayDay = kAccountKey
    + std::vector<ColumnCaption>{{"d01", "Zahldatum", F::Date},   {"az01", "Betrag", F::Money},
                                 {"kst", "Lohnjahr", F::Integer}, {"VWL", "Lohnmonat", F::Integer},
                                 {"vorname", "IBAN", F::Text},    {"tag02", "BIC", F::Text},
                                 {"tag01", "Bank", F::Text},      {"Woche", "BLZ", F::Text},
                                 {"tag03", "Konto-Nr.", F::Text}, {"Einsatz", "Kontoinhaber", F::Text}};
// Each advance with its date, amount, kind and pay year and month, kept in the general slots ein,
// ANleist06, Einsatz, kst and VWL.
const std::vector<ColumnCaption> kAdvancesByPayMonth = kAccountKey
    + std::vector<ColumnCaption>{{"ein", "Datum", F::Date},       {"ANleist06", "Betrag", F::Money},
                                 {"Einsatz", "Art", F::Text},     {"kst", "Lohnjahr", F::Integer},
                                 {"VWL", "Lohnmonat", F::Integer}};
// The value of each employee's hours account and remaining vacation, using the hourly wage kept in
// k01.
const std::vector<ColumnCaption> kProvisions = kAccountKey
    + std::vector<ColumnCaption>{{"az01", "Zeitkonto (Std.)", F::Hours}, {"az05", "Resturlaub (Tage)", F::Amount},
                                 {"az03", "Resturlaub (Std.)", F::Hours}, {"k01", "Stundenlohn", F::Money},
                                 {"az02", "Wert Zeitkonto", F::Money},   {"az04", "Wert Urlaub", F::Money}};
// The hours account at the key date sits in Num0, appended after the person key and the job and
// pay columns.
const std::vector<ColumnCaption> kAccountsAtDay =
    kPersonKey + cols({"ttg", "ein", "aus", "stdlohn", "gehalt"})
    + std::vector<ColumnCaption>{{"Num0", "Zeitkonto (Std.)", F::Hours}};
// The year of an account under the captions of the master record's vacation and account
// pages: days of vacation, hours of the working-time account. LWert is the year's vacation
// entitlement of the pay data, the same in every month.
const std::vector<ColumnCaption> kAccountYearShort =
    kPersonKey + std::vector<ColumnCaption>{{"kst", "Kostenstelle", F::Text},
                                            {"AZ", "Monat", F::Integer, true},
                                            {"az02", "Urlaub genommen", F::Amount},
                                            {"az05", "Resturlaub", F::Amount},
                                            {"azs01", "Zeitkonto Vormonat (Std.)", F::Hours},
                                            {"azs03", "Zeitkonto (Std.)", F::Hours}};
// Seventeen columns: the person key, then the month in "AZ", the vacation figures as days, the
// account figures as hours, and finally the account's value and the yearly entitlement.
const std::vector<ColumnCaption> kAccountYear =
    kPersonKey + std::vector<ColumnCaption>{{"kst", "Kostenstelle", F::Text},
                                            {"AZ", "Monat", F::Integer, true},
                                            {"az06", "Urlaubsanspruch", F::Amount},
                                            {"az02", "Urlaub genommen", F::Amount},
                                            {"az03", "Urlaubskonto Vorjahr", F::Amount},
                                            {"az04", "Urlaubskonto", F::Amount},
                                            {"az05", "Resturlaub", F::Amount},
                                            {"azs01", "Zeitkonto Vormonat (Std.)", F::Hours},
                                            {"azs02", "Veränderung (Std.)", F::Hours},
                                            {"azs04", "Stunden Monat", F::Hours},
                                            {"azs03", "Zeitkonto (Std.)", F::Hours},
                                            {"azs05", "Wert Zeitkonto", F::Money},
                                            {"LWert", "Jahresurlaub", F::Amount}};
// A person's qualifications under the captions of the qualification catalogue.
// The person a CV or profile is about, as the profile window names it. A profile's
// title is the description of the kind the clerk chose ("Titel").
const std::vector<ReportParameter> kProfilePerson{{"Person", ""}};
// The four levels of a qualification under the catalogue's captions: chapter, category,
// qualification and rating.
const std::vector<ColumnCaption> kQualificationProfile{{"QOberbegriff", "Kapitel", F::Text},
                                                       {"QualKText", "Kategorie", F::Text},
                                                       {"QualText", "Qualifikation", F::Text},
                                                       {"QualNText", "Bewertung", F::Text}};
// The stages of a CV under the captions of the profile window.
const std::vector<ColumnCaption> kStages{{"PDatumVon", "Von", F::Date},
                                        {"PDatumBis", "Bis", F::Date},
                                        {"PTyp", "Kategorie", F::Text},
                                        {"PArt", "Tätigkeit", F::Text},
                                        {"PFirma", "bei (Firma, Schule)", F::Text},
                                        {"POrt", "Ort", F::Text},
                                        {"PLand", "Land", F::Text},
                                        {"PAbschluss", "Abschluss als", F::Text},
                                        {"PFunktion", "Funktion", F::Text},
                                        {"PAufgabe", "Aufgaben", F::Text}};
// Two parts: the CV stages read from "qryQualProfilP" under the captions of kStages, then a part
// with a null first member and no columns, captioned "Qualifikationen".
const std::vector<ReportPart> kProfileStages{{"qryQualProfilP", "Werdegang", kStages}, {nullptr, "Qualifikationen"}};
// Fifteen columns: the person key plus address, entry and exit, job, tariff and pay.
const std::vector<ColumnCaption> kPersonList =
    kPersonKey + cols({"geb", "adresse", "plz", "ort", "tel", "ein", "aus", "ttg", "TarName", "stdlohn", "gehalt"});
// Thirteen columns: the person key plus the order's number, its dates, the customer, and the place
// and area of work.
const std::vector<ColumnCaption> kOrders =
    kPersonKey + cols({"ID", "start", "ende", "nr", "gruppe", "bez", "bez2", "arbort", "arbbereich"});

// 4 + 11 + 31 = 46 columns. The day columns are copied from dayColumn, so their captions stay
// those of the generated table.
const std::vector<ColumnCaption> kMonthList = [] {
    std::vector<ColumnCaption> c = kPersonKey + cols({"ein", "aus", "stdlohn", "Zuschlagslohn", "azs31", "GLohn",
                                                      "LZulage", "LZulageUP", "PGLohn", "gehalt", "PGehalt"});
    // The dereference relies on every padded name from "01tag" to "31tag" being present: day 7
    // forms "07tag", which finds caption "7.".
    for (int day = 1; day <= 31; ++day)
        c.push_back(*dayColumn(QStringLiteral("%1tag").arg(day, 2, 10, QLatin1Char('0'))));
    return c;
}();

// ----- sheets: reports laid out from what the libraries hand over ---------------

const char *const kMonthNames[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                   "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
// Indexed by month − 1, so 1 gives "Jan" and 12 gives "Dez".
const char *const kMonthShort[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

// Pads to two digits with zeros: 3 gives "03" and 12 gives "12". Numbers of three digits or more
// come back unpadded.
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The months as axes: {MM} with two digits, {j} without.
std::vector<SheetAxis> monthAxes(const char *const (&names)[12], const QString &field = QString(),
                                 F format = F::Auto)
{
    // Twelve axes, one per month, captioned from the given name table. All of them share the field
    // and format passed in. Each carries the substitutions for its month: March gets {MM} = "03"
    // and {j} = "3".
    std::vector<SheetAxis> out;
    for (int m = 1; m <= 12; ++m)
        out.push_back({QString::fromUtf8(names[m - 1]), field, format,
                       {{QStringLiteral("MM"), twoDigits(m)}, {QStringLiteral("j"), QString::number(m)}}});
    return out;
}

// Numbered rows {n} = 1 … count, without a caption.
std::vector<SheetAxis> numbered(int count)
{
    // count axes with no caption and no field, each carrying only {n}. numbered(3) gives n = "1",
    // "2", "3", and a count of 0 or less gives an empty list.
    std::vector<SheetAxis> out;
    for (int n = 1; n <= count; ++n)
        out.push_back({QString(), QString(), F::Auto, {{QStringLiteral("n"), QString::number(n)}}});
    return out;
}

// The tuple lists field, caption and format, but the axis takes caption first and field second.
// The caption is decoded as UTF-8 because it may hold umlauts, while field names are plain
// Latin-1.
std::vector<SheetAxis> fieldColumns(std::initializer_list<std::tuple<const char *, const char *, F>> columns)
{
    std::vector<SheetAxis> out;
    // Structured bindings unpack each tuple into field, caption and format.
    for (const auto &[field, caption, format] : columns)
        out.push_back({QString::fromUtf8(caption), QString::fromLatin1(field), format});
    return out;
}

// The line takes its value from the report's record source. Lines built with braces instead keep
// the default source, which the sheets use for values that are handed over.
SheetLine record(const char *column, const char *caption, F format)
{
    return {column, caption, format, SheetSource::Record};
}

// The employee a card is about, from its record source.
const std::vector<SheetLine> kCardPerson{record("persnr", "Pers.-Nr.", F::Integer), record("name", "Name", F::Text),
                                         record("vorname", "Vorname", F::Text), record("ein", "Eintritt", F::Date),
                                         record("aus", "Austritt", F::Date)};

// The same append as for column lists: the left block is copied and the right block follows it.
std::vector<SheetLine> operator+(std::vector<SheetLine> a, const std::vector<SheetLine> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The first page of the gross pay card: the latest assignments, every day of the year
// with its code and hours (days as rows, months as columns) and the month totals under
// them, and the pay rates.
std::vector<SheetBlock> grossPayCard()
{
    // Eight rows by eight columns. Each column's field holds {n}, which the row supplies: row 3
    // pairs with "A{n}F2" to name A3F2.
    SheetTable assignments{QString(), numbered(8),
                           fieldColumns({{"A{n}F1", "Auftrag / Kunde / Arbeitsort", F::Text},
                                         {"A{n}F2", "Beginn", F::Date},
                                         {"A{n}F3", "Ende", F::Date},
                                         {"A{n}F4", "Bemerkung", F::Text},
                                         {"A{n}F5", "Verrechnungssatz", F::Money},
                                         {"A{n}F6", "VMA pro Tag", F::Money},
                                         {"A{n}F7", "Entfernung (km)", F::Amount},
                                         {"A{n}F8", "Fahrgeld pro Tag", F::Money}})};
    // The months are the columns, and each takes the field "@UFT{MM}{DD}". {MM} comes from the
    // column and {DD} from the row, so 5 March names "@UFT0305".
    SheetTable days{QStringLiteral("Tag"), {}, monthAxes(kMonthShort, QStringLiteral("@UFT{MM}{DD}"), F::Lines)};
    // Every month gets 31 day rows, whatever its length. Each row carries only its {DD}.
    for (int d = 1; d <= 31; ++d)
        days.rows.push_back({QString::number(d), QString(), F::Auto, {{QStringLiteral("DD"), twoDigits(d)}}});
    // Unlike the day rows, these seven total rows under the days carry their own field. The only
    // placeholder in it is {MM}, which each month column fills.
    for (const auto &[field, caption, format] :
         {std::tuple{"@UFS{MM}", "Std. gearbeitet", F::Hours}, std::tuple{"@UFK{MM}", "Std. krank (K)", F::Hours},
          std::tuple{"@UFU{MM}", "Std. Urlaub (U)", F::Hours}, std::tuple{"@UFXW{MM}", "Std. frei (X, W)", F::Hours},
          std::tuple{"@UFUU{MM}", "Std. unbezahlt (-)", F::Hours},
          std::tuple{"@UFUK{MM}", "Std. krank unbezahlt (N)", F::Hours},
          std::tuple{"@UFXV{MM}", "Zeitkonto (Std.)", F::Hours}})
        days.rows.push_back({QString::fromUtf8(caption), QString::fromLatin1(field), format});
    // Three history rows, each with its start date, pay group and hourly rates, numbered through
    // {n}.
    SheetTable rates{QString(), numbered(3),
                     fieldColumns({{"HistAb{n}", "Gültig ab", F::Date},
                                   {"Entgeltgruppe{n}", "Entgeltgruppe", F::Text},
                                   {"GLohn{n}", "Stunden-Produktivlohn", F::Money},
                                   {"TarZulage{n}", "Außertarifliche Zulage", F::Money},
                                   {"GesLohn{n}", "Stundenlohn gesamt", F::Money}})};
    // Each block is made of a title, its lines, then a table and two texts. The first text is one
    // such as "Keine Einsätze."; the days block passes nullptr there and a note after it. The year
    // line names "@UFctlJahr" here, while the second page names "ctlJahr".
    return {
        {"Mitarbeiter",
         kCardPerson + std::vector<SheetLine>{{"@UFctlJahr", "Jahr", F::Integer},
                                              {"wostd", "Arbeitszeit wöchentl. (Std.)", F::Hours}}},
        {"Letzte Einsätze", {}, assignments, "Keine Einsätze."},
        {"Tageskennzeichen und Stunden", {}, days, nullptr,
         "Je Tag das Tageskennzeichen und die Stunden; / vor dem Eintritt oder nach dem Austritt."},
        {"Entgelt", {}, rates, "Keine Historieneinträge bis zum Jahresende."},
    };
}

// The second page: the confirmed advances of each month and the month's pay and deductions.
std::vector<SheetBlock> grossPayCardAdvances()
{
    // Columns over {j} and {n}: month 4, advance 2 names "M4A2D" for its date. {j} is not
    // zero-padded.
    SheetTable advances{QStringLiteral("Monat"), {},
                        fieldColumns({{"M{j}A{n}D", "Datum", F::Date},
                                      {"M{j}A{n}B", "Kasse", F::Text},
                                      {"M{j}A{n}S", "Betrag", F::Money},
                                      {"M{j}A{n}Z", "Disponent", F::Text}})};
    // Five rows for each of the twelve months, 60 in all. Each row carries both its month {j} and
    // its slot {n}, and all five rows of a month share the month's name as caption.
    for (int j = 1; j <= 12; ++j)
        for (int n = 1; n <= 5; ++n)
            advances.rows.push_back({QString::fromUtf8(kMonthNames[j - 1]), QString(), F::Auto,
                                     {{QStringLiteral("j"), QString::number(j)}, {QStringLiteral("n"), QString::number(n)}}});
    // Months as rows from monthAxes, so the row for November fills "BEZUG{j}" to "BEZUG11".
    SheetTable totals{QStringLiteral("Monat"), monthAxes(kMonthNames),
                      fieldColumns({{"BEZUG{j}", "Bezüge", F::Money}, {"ABZUG{j}", "Abzüge", F::Money}})};
    return {
        {"Mitarbeiter", kCardPerson + std::vector<SheetLine>{{"ctlJahr", "Jahr", F::Integer}}},
        {"Bestätigte Abschläge", {}, advances, "Keine bestätigten Abschläge.",
         "STDERF.: Abschläge aus der Stundenerfassung."},
        {"Bezüge und Abzüge je Monat", {}, totals},
    };
}

// The profile sheet: the person as its record source gives it, and the pay of the pay
// data at the key date as handed over.
std::vector<SheetBlock> profileSheet()
{
    // The person's lines come from the record source. The pay lines, from "Stichtag" onward, are
    // built without record(), so they keep the default source.
    return {
        {"Person",
         {record("persnr", "Pers.-Nr.", F::Integer), record("name", "Name", F::Text),
          record("vorname", "Vorname", F::Text), record("geb", "Geburtsdatum", F::Date),
          record("adresse", "Straße", F::Text), record("plz", "PLZ", F::Text), record("ort", "Ort", F::Text),
          record("tel", "Telefon", F::Text), record("tel_2", "Mobil", F::Text), record("email", "E-Mail", F::Text),
          record("beruf1", "Beruf", F::Text), record("ttg", "Tätigkeit", F::Text), record("ein", "Eintritt", F::Date),
          record("aus", "Austritt", F::Date), record("wostd", "Arbeitszeit wöchentl. (Std.)", F::Hours),
          record("std", "Arbeitszeit monatlich (Std.)", F::Hours)}},
        {"Entgelt",
         {{"Stichtag", "Stichtag", F::Text},
          {"stdlohn", "Stunden-Produktivlohn", F::Money},
          {"Gehalt", "Mon.-Produktivgehalt", F::Money},
          {"TarZulage", "Außertarifliche Zulage produktiv", F::Money},
          {"TarZulageUP", "Außertarifliche Zulage unproduktiv", F::Money}}},
    };
}

// The checklists of one employee: the person, then each item the window shows under its
// caption there, done or not.
std::vector<SheetBlock> checklistSheet()
{
    // Builds one table for kind 'E' or 'A'. It has a single yes/no column "Erledigt" and one row
    // for each caption that checklistCaption gives.
    const auto items = [](char kind) {
        SheetTable t{QStringLiteral("Punkt"), {}, {SheetAxis{QStringLiteral("Erledigt"), QString(), F::YesNo, {}}}};
        // The loop's condition declares the caption, so the loop stops at the first n for which
        // checklistCaption gives null. Each row's field is "flg", then the kind, then two digits:
        // kind 'E' with n = 3 gives "flgE03".
        for (int n = 1; const char *caption = checklistCaption(kind, n); ++n)
            t.rows.push_back({QString::fromUtf8(caption), QStringLiteral("flg%1%2").arg(QLatin1Char(kind)).arg(twoDigits(n)),
                              F::YesNo});
        return t;
    };
    // Number and name are handed over rather than read from the record: "MAName" is built without
    // record(). The address lines do come from the record.
    return {
        {"Mitarbeiter",
         {{"persnr", "Pers.-Nr.", F::Integer}, {"MAName", "Name", F::Text}, record("adresse", "Straße", F::Text),
          record("plz", "PLZ", F::Text), record("ort", "Ort", F::Text)}},
        {"Eintritt", {}, items('E')},
        {"Austritt", {}, items('A')},
    };
}

// The accident report: the employer, the insured person as the record knows them, and the
// questions under the captions of the report's window, its boxes' parts joined.
std::vector<SheetBlock> accidentReport()
{
    // A question takes its caption from accidentQuestion, looked up by its first column. The line
    // keeps the whole "|" list, whose parts its format joins: "U27A|U27B|U27C|U27D|U27E" is
    // captioned by "U27A" and printed as DateParts.
    const auto question = [](const char *columns, F format) {
        const QByteArray first = QByteArray(columns).split('|').first();
        return record(columns, accidentQuestion(first.constData()), format);
    };
    // Most lines are questions. Some in the last block give a caption of their own through
    // record(), for example "U28B" as "Sofort" or "U20B|U20C|U20D" as a date built from three
    // parts.
    return {
        {"Unternehmen", {{"C20", "Name", F::Text}, {"C21", "Straße", F::Text}, {"C22", "PLZ, Ort", F::Text}}},
        {"Versicherte Person",
         {record("persnr", "Pers.-Nr.", F::Integer), record("name", "Name", F::Text), record("vorname", "Vorname", F::Text),
          record("geb", "Geburtsdatum", F::Date), record("adresse", "Straße", F::Text), record("plz", "PLZ", F::Text),
          record("ort", "Ort", F::Text), record("rv_nr", "RV-Nummer", F::Text), record("kk", "Krankenkasse", F::Text),
          record("beruf1", "Beruf", F::Text), record("ein", "Eintritt", F::Date)}},
        {"Ort, Zeit, Hergang",
         {question("U40", F::Integer), question("U24A", F::NoBox), question("U27A|U27B|U27C|U27D|U27E", F::DateParts),
          question("U31", F::Text), question("U38", F::Text), question("U39A", F::NoBox)}},
        {"Art, Umfang der Verletzungen",
         {question("U21", F::Text), question("U22", F::Text), question("U36", F::Text), question("U37A", F::NoBox),
          question("U23", F::Text)}},
        {"Arbeitsverhältnis",
         {question("U29A|U29B", F::TimeParts), question("U30A|U30B", F::TimeParts), question("U14", F::Text),
          question("U28A", F::NoBox), record("U28B", "Sofort", F::YesNo),
          record("U28C|U28D", "Eingestellt am (Tag, Monat)", F::DateParts), record("U28E", "Eingestellt um (Stunde)", F::Integer),
          question("U20A", F::NoBox), record("U20B|U20C|U20D", "Wieder aufgenommen am", F::DateParts)}},
    };
}

// The dispo card: the employer and the employee as the record knows them, their pay group
// and the card's code.
std::vector<SheetBlock> dispoCard()
{
    // The employer's three lines and the full name, pay group and card code are built without
    // record(). The remaining lines of the employee are read from the record.
    return {
        {"Arbeitgeber", {{"AGBez", "Firma", F::Text}, {"AGAdresse", "Straße", F::Text}, {"AGPLZOrt", "PLZ, Ort", F::Text}}},
        {"Mitarbeiter",
         {record("persnr", "Pers.-Nr.", F::Integer), {"name_komplett", "Name", F::Text}, record("geb", "Geburtsdatum", F::Date),
          record("adresse", "Straße", F::Text), record("plz", "PLZ", F::Text), record("ort", "Ort", F::Text),
          record("tel", "Telefon", F::Text), record("tel_2", "Mobil", F::Text), record("beruf1", "Beruf", F::Text),
          record("ttg", "Tätigkeit", F::Text), record("ein", "Eintritt", F::Date),
          {"Entgeltgruppe", "Entgeltgruppe", F::Text}, {"MACode", "Kartencode", F::Text}}},
    };
}

// A contract page printed without its form, an interim notice: the employee it is made
// out to.
const std::vector<ColumnCaption> kPersonSheet = kPersonKey + cols({"geb", "adresse", "plz", "ort", "ein", "aus", "ttg"});

// The master-data history: each state under the master record's captions, its wages and
// salaries those the record shows for the state (at its first day).
const std::vector<ColumnCaption> kHistory{{"GiltAb", "Gültig ab", F::Date, true},
                                          {"Entgeltgruppe", "Entgeltgruppe", F::Text},
                                          {"PLohn", "Stunden-Produktivlohn", F::Money},
                                          {"stdlohn", "Stunden-Grundlohn", F::Money},
                                          {"PGehalt", "Mon.-Produktivgehalt", F::Money},
                                          {"gehalt", "Monats-Grundgehalt", F::Money},
                                          {"TarZulage", "Außertarifliche Zulage produktiv", F::Money},
                                          {"TarZulageUP", "Außertarifliche Zulage unproduktiv", F::Money},
                                          {"std", "Arbeitszeit monatlich", F::Hours},
                                          {"wostd", "Arbeitszeit wöchentl.", F::Hours},
                                          {"BeschAnt", "Stelle", F::Percent}};
// The history's pay columns tied to PersonDataRecord members, keyed by the date column "GiltAb".
// Note the pairing as written: "stdlohn" takes GLohn, and "gehalt" takes GGehalt.
const RowPay kHistoryPay{"GiltAb",
                         {{"PLohn", &PersonDataRecord::PLohn},
                          {"stdlohn", &PersonDataRecord::GLohn},
                          {"PGehalt", &PersonDataRecord::PGehalt},
                          {"gehalt", &PersonDataRecord::GGehalt}}};

// Built on the first call and returned by reference. All later calls share the same vector.
const std::vector<ReportEntry> &entries()
{
    // Each entry lists its members by position: name, title, parameters, columns, then optionally
    // a field name such as "LTyp", "ctlTitel" or "Titel", its parts, its sheet blocks and its row
    // pay. Names must differ, because reportEntry returns the first match. Several names also
    // stand in kCatalogue, but reportSource and reportEntry search separate tables.
    static const std::vector<ReportEntry> e{
        // The master record's lists.
        {"Personalliste", "Personalliste", {{"Stichtag", "Stichtag"}}, kPersonList, "LTyp"},
        {"Bewerberliste", "Bewerberliste", {}, kPersonList, "LTyp"},
        {"Klientenliste", "Klientenliste", {}, kPersonList, "LTyp"},
        {"repMAEintritte", "Mitarbeiter-Eintritte", kMonthYear, kPersonKey + cols({"ein", "aus", "BefristetBis"}),
         "ctlTitel"},
        {"repMAAustritte", "Mitarbeiter-Austritte", kMonthYear,
         kPersonKey + cols({"ein", "aus"}) + std::vector<ColumnCaption>{{"Num0", "Resturlaub", F::Hours}}, "ctlTitel"},
        {"repGUnt", "Gesundheitsuntersuchungen", kMonthYear, kExaminations, "ctlTitel"},
        // Asked for as "Einsatzliste" (period prompt, "Einsätze" menu) and as the chronological order list.
        {"repAuftragsliste", "Einsatzliste (Aufträge intern und extern, chronologisch)", {{"F1", ""}, {"F2", ""}, {"F3", ""}},
         kOrders},
        {"repBaustellenliste", "Baustellenliste", {{"F1", ""}, {"F2", ""}, {"F3", ""}}, kOrders},
        // Its "Jahr" holds "Jahr: 2024" or "Monat: 03/2024" already. The allowances are the
        // amounts the wage split holds for the week.
        {"repEinsatzliste", "VMA-Liste", {{"Jahr", ""}},
         kPersonKey
             + std::vector<ColumnCaption>{{"ein", nullptr},
                                          {"aus", nullptr},
                                          {"d01", "Von", F::Date},
                                          {"d02", "Bis", F::Date},
                                          {"kst", "Tage", F::Integer},
                                          {"Einsatz", "Einsatzort", F::Text},
                                          {"ANleist02", "VMA stfr.", F::Money},
                                          {"ANleist16", "VMA stpfl.", F::Money},
                                          {"ANleist31", "VMA pausch.", F::Money},
                                          {"ANleist17", "FG stfr.", F::Money},
                                          {"ANleist18", "FG stpfl.", F::Money},
                                          {"ANleist34", "FG pausch.", F::Money},
                                          {"ANleist03", "ÜN", F::Money}}},
        {"repVorsorgekartei", "Vorsorgekartei", {}, {}},
        // The log keeps the column and the user's number: printed as the record and the
        // users' list name them.
        {"repMAAenderungsliste", "Stammdatenänderungen", kMonthYear,
         kPersonKey + cols({"VDate"})
             + std::vector<ColumnCaption>{{"Feld", "Feld", F::MasterField},
                                          {"WertAlt", nullptr},
                                          {"WertNeu", nullptr},
                                          {"WhoChngUSRIDX", "Geändert von", F::User}}},
        {"repUmgruppierungsliste", "Umgruppierungsliste", {{"Stichtag", "Stichtag"}}, {}, "LTyp"},
        {"repKKListe", "Krankenkassenliste", kMonthYear, {}, "ctlLTyp"},
        {"repCheckliste", "Checkliste", {}, {}, nullptr, {}, checklistSheet()},
        {"repCheckliste2", "Checkliste (offene Punkte)", {}, {}},
        {"repUAListe", "Unfallanzeigen-Liste", {{"Jahr", "Jahr"}},
         {{"persnr", nullptr},
          {"Fil", nullptr},
          {"name_komplett", nullptr},
          {"UADatum", "Angelegt am", F::Date},
          {"U27A|U27B|U27C", "Unfalltag", F::DateParts},
          {"U31", "Unfallort", F::Text},
          {"U22", "Art der Verletzung", F::Text}}},
        {"repUnfAnz", "Unfallanzeige", {}, {}, nullptr, {}, accidentReport()},
        {"repPHistListe", "Historie", {{"name_komplett", "Mitarbeiter"}, {"AktDatum", "Stand", F::Date}}, kHistory,
         nullptr, {}, {}, kHistoryPay},
        {"Mitarbeiter_Erlaubnisse", "Aufenthalts- und Arbeitserlaubnisse", {}, {}},
        {"Steckbrief", "Mitarbeiter-Information", {}, {}, nullptr, {}, profileSheet()},
        {"Zwischenbescheid", "Zwischenbescheid", {}, kPersonSheet},
        {"repDispokarteMA", "Dispokarte", {}, {}, nullptr, {}, dispoCard()},
        {"repMAAusweis", "Mitarbeiter-Ausweis", {}, {}},
        {"repArbeitsvertrag1S", "Arbeitsvertrag", {}, kPersonSheet},
        {"repArbeitsvertrag2S", "Arbeitsvertrag (Seite 2)", {}, kPersonSheet},
        {"repBruttokarte2", "Bruttokarte", {}, {}, nullptr, {}, grossPayCard()},
        {"repBruttokarte22S", "Bruttokarte (Seite 2)", {}, {}, nullptr, {}, grossPayCardAdvances()},
        // The stages of a CV under the captions of the profile window.
        {"repLebenslauf", "Lebenslauf", kProfilePerson, kStages},
        // The qualifications, after the stages the window stored for them.
        {"repQualProfil", "Qualifikationsprofil", kProfilePerson, kQualificationProfile, "Titel", kProfileStages},
        {"repQualProfil2", "Profil", kProfilePerson, kQualificationProfile, "Titel", kProfileStages},
        // The profile kinds of an office's own list, and none chosen.
        {"qryASAProfilQ", "Profil", kProfilePerson, kQualificationProfile, "Titel", kProfileStages},
        // The accounts.
        {"repAbschlagsliste", "Abschlags-Summenliste (bar + unbar, nach Lohnmonat)", kMonthYear, kAdvanceSums},
        {"repAbschlagsliste2", "Abschlagsliste (nur unbar, unbestätigt, nach Zahldatum)", kMonthYear,
         kAdvancesByPayDay},
        {"repAbschlagsliste3", "Abschlagsliste (bar + unbar, nach Lohnmonat)", kMonthYear, kAdvancesByPayMonth},
        {"repRueckstellungsliste", "Rückstellungsliste", kMonthYear, kProvisions},
        {"repPersVAZ", "Zeitkonto (Jahresübersicht)", {{"Jahr", "Jahr"}}, kAccountYear},
        {"repPersVAZkurz", "Zeitkonto (Jahresübersicht, kurz)", {{"Jahr", "Jahr"}}, kAccountYearShort},
        {"repZKtoListe", "Zeitkonto (Stichtag)", {{"Stichtag", "Stichtag"}}, kAccountsAtDay},
        {"repPersonalSachen", "Ausgegebene Sachen", {{"GesWert", "Gesamtwert", F::Money}},
         kPersonKey
             + std::vector<ColumnCaption>{{"Sache", "Sache", F::Text}, {"Wert", "Wert", F::Money},
                                          {"Ausgabe", "Ausgabe", F::Date}, {"Rckgabe", "Rückgabe", F::Date}}},
        // LWert: the deposits posted into the employee's pay.
        {"repAusgabeMonatsliste", "Ausgabeliste", kMonthYear,
         kPersonKey + cols({"ein", "aus"}) + std::vector<ColumnCaption>{{"LWert", "Kaution gebucht", F::Money}},
         "ctlTitel"},
        // The daily overview, the board and the matching.
        {"repMonatsliste", "Monatsliste", kMonthYear, kMonthList},
        {"WerIstWo", "Wer ist wo?", {{"STag", "Stichtag"}},
         {{"pn", nullptr},
          {"Fil", nullptr},
          {"name_komplett", nullptr},
          {"KoNr", "Auftrag", F::Text},
          {"monat", "Kd.-Nr.", F::Integer},
          {"kw", "Gruppe", F::Integer},
          {"durch", "Filiale", F::Text},
          {"arbbereich", "Kunde", F::Text},
          {"AufStart", nullptr},
          {"AufEnde", nullptr},
          {"Zusatz", nullptr}}},
        {"repDispoliste", "Dispositionsliste", {{"STag", "Zeitraum"}},
         {{"pn", nullptr},
          {"Fil", nullptr},
          {"name_komplett", nullptr},
          // The shared temp table's columns by what this list writes into them.
          {"KSt", "Auftrag", F::Integer},
          {"renrex", "Kfz", F::Text},
          {"DebNr", "Telefon", F::Text},
          {"BestNr", "Mobil", F::Text},
          {"TZul1Ab", "Eintritt", F::Date},
          {"vom", "Befristet", F::YesNo},
          {"AufStart", nullptr},
          {"AufEnde", nullptr},
          {"arbort", nullptr},
          {"arbbereich", nullptr},
          {"Disponent", "Kunde", F::Text},
          {"az00", "Stundenlohn", F::Money},
          {"az01", "VMA/Fahrgeld je Std.", F::Money},
          {"az02", "Verrechnungssatz", F::Money}}},
        {"repMatching", "Matching: Trefferliste", {},
         {{"Val1", "Bewertung", F::Integer}, // points, no money
          {"Str1", "Merkmal", F::Text},
          {"persnr", nullptr},
          {"Fil", nullptr},
          {"name", nullptr},
          {"vorname", nullptr},
          {"ein", nullptr},
          {"aus", nullptr},
          {"beruf1", nullptr},
          {"plz", nullptr},
          {"ort", nullptr},
          {"tel", nullptr}}},
        // The customers.
        {"Aktionsliste", "Aktionsliste", {},
         {{"Art", "Art", F::Text},
          {"nr", "Nr.", F::Integer, true},
          {"gruppe", nullptr},
          {"bez", "Kunde", F::Text, true},
          {"PaNameKmpl", "Ansprechpartner", F::Text},
          {"Praesent", nullptr},
          {"PraesWert", nullptr},
          {"PraesDatum", nullptr}}},
    };
    // The reference stays valid for the program's life, and reportEntry hands out pointers into
    // it.
    return e;
}

} // namespace

// Looks a column up without regard to case, first in kCaptions and then among the day columns.
const ColumnCaption *columnCaption(const QString &column)
{
    // Built once, keyed by lower-case names. The pointers point into the static kCaptions array.
    // If two names were the same apart from case, insert would keep the later one.
    static const QHash<QString, const ColumnCaption *> byName = [] {
        QHash<QString, const ColumnCaption *> h;
        for (const ColumnCaption &c : kCaptions)
            h.insert(QString::fromLatin1(c.name).toLower(), &c);
        return h;
    }();
    // QHash::value gives nullptr for a missing key, so an unknown name falls through to the day
    // columns.
    if (const ColumnCaption *c = byName.value(column.toLower()))
        return c;
    // "05TAG" finds the caption "5.". A name found in neither table gives nullptr.
    return dayColumn(column);
}

// A linear scan over entries() in order that ignores case, so "personalliste" finds
// "Personalliste".
const ReportEntry *reportEntry(const QString &name)
{
    for (const ReportEntry &e : entries())
        if (name.compare(QString::fromUtf8(e.name), Qt::CaseInsensitive) == 0)
            return &e;
    // A report that is not catalogued gives nullptr.
    return nullptr;
}

// The report name is tried first, then the query name. An entry listed under its query
// ("qryASAProfilQ") is still found when the report name matches nothing. The result is nullptr
// only if neither matches.
const ReportEntry *reportEntry(const QString &name, const QString &queryName)
{
    const ReportEntry *entry = reportEntry(name);
    return entry ? entry : reportEntry(queryName);
}

// The names in table order, decoded as UTF-8, one for each entry.
QStringList reportNames()
{
    QStringList names;
    for (const ReportEntry &e : entries())
        names << QString::fromUtf8(e.name);
    return names;
}

} // namespace zy::host
