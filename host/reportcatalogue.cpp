#include "host/reportcatalogue.h"

#include <QHash>
#include <cstdio>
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
    {"LZulage", "Tarifzulage", F::Money},
    {"LZulageUP", "Zulage ÜP", F::Money},
    {"PGLohn", "Übertarif", F::Money},
    {"Zuschlagslohn", "Zuschlagslohn", F::Money},
    {"azs31", "Lohn Zuschläge", F::Money},
    {"wostd", "Wochenstd.", F::Hours},
    {"std", "Std./Tag", F::Hours},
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
    static const std::vector<ColumnCaption> days = [] {
        std::vector<ColumnCaption> d;
        static char names[31][6];
        static char captions[31][4];
        for (int i = 0; i < 31; ++i) {
            std::snprintf(names[i], sizeof names[i], "%02dtag", i + 1);
            std::snprintf(captions[i], sizeof captions[i], "%d.", i + 1);
            d.push_back({names[i], captions[i], ColumnFormat::Text});
        }
        return d;
    }();
    for (const ColumnCaption &c : days)
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const std::vector<ReportParameter> kMonthYear{{"Monat", "Monat"}, {"Jahr", "Jahr"}};

// Columns as named by the dictionary.
std::vector<ColumnCaption> cols(std::initializer_list<const char *> names)
{
    std::vector<ColumnCaption> out;
    for (const char *n : names)
        out.push_back({n, nullptr});
    return out;
}

std::vector<ColumnCaption> operator+(std::vector<ColumnCaption> a, const std::vector<ColumnCaption> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<ColumnCaption> kPersonKey = cols({"persnr", "Fil", "name", "vorname"});
const std::vector<ColumnCaption> kExaminations =
    kPersonKey + cols({"ein", "aus", "GKarte", "GUnt", "Unters", "Ergebnis", "GiltBis", "GiltBis2", "Arzt", "Disponent"});
// The advance and account lists carry the full name in "name".
const std::vector<ColumnCaption> kAccountKey{{"persnr", nullptr}, {"Fil", nullptr}, {"name", "Name", F::Text, true}};
const std::vector<ColumnCaption> kAdvanceSums = kAccountKey
    + std::vector<ColumnCaption>{{"az01", "Unbar Vormonat", F::Money},  {"az04", "Bar Vormonat", F::Money},
                                 {"az08", "Bestätigt Vormonat", F::Money}, {"k01", "Offen Vormonat", F::Money},
                                 {"az02", "Unbar Monat", F::Money},     {"az06", "Bar Monat", F::Money},
                                 {"az09", "Bestätigt Monat", F::Money}, {"k02", "Offen Monat", F::Money}};
const std::vector<ColumnCaption> kAdvancesByPayDay = kAccountKey
    + std::vector<ColumnCaption>{{"d01", "Zahldatum", F::Date},   {"az01", "Betrag", F::Money},
                                 {"kst", "Lohnjahr", F::Integer}, {"VWL", "Lohnmonat", F::Integer},
                                 {"vorname", "IBAN", F::Text},    {"tag02", "BIC", F::Text},
                                 {"tag01", "Bank", F::Text},      {"Woche", "BLZ", F::Text},
                                 {"tag03", "Konto-Nr.", F::Text}, {"Einsatz", "Kontoinhaber", F::Text}};
const std::vector<ColumnCaption> kAdvancesByPayMonth = kAccountKey
    + std::vector<ColumnCaption>{{"ein", "Datum", F::Date},       {"ANleist06", "Betrag", F::Money},
                                 {"Einsatz", "Art", F::Text},     {"kst", "Lohnjahr", F::Integer},
                                 {"VWL", "Lohnmonat", F::Integer}};
const std::vector<ColumnCaption> kProvisions = kAccountKey
    + std::vector<ColumnCaption>{{"az01", "Zeitkonto (Std.)", F::Hours}, {"az05", "Resturlaub (Tage)", F::Amount},
                                 {"az03", "Resturlaub (Std.)", F::Hours}, {"k01", "Stundenlohn", F::Money},
                                 {"az02", "Wert Zeitkonto", F::Money},   {"az04", "Wert Urlaub", F::Money}};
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
const std::vector<ReportPart> kProfileStages{{"qryQualProfilP", "Werdegang", kStages}, {nullptr, "Qualifikationen"}};
const std::vector<ColumnCaption> kPersonList =
    kPersonKey + cols({"geb", "adresse", "plz", "ort", "tel", "ein", "aus", "ttg", "TarName", "stdlohn", "gehalt"});
const std::vector<ColumnCaption> kOrders =
    kPersonKey + cols({"ID", "start", "ende", "nr", "gruppe", "bez", "bez2", "arbort", "arbbereich"});

const std::vector<ColumnCaption> kMonthList = [] {
    std::vector<ColumnCaption> c = kPersonKey + cols({"ein", "aus", "stdlohn", "Zuschlagslohn", "azs31", "GLohn",
                                                      "LZulage", "LZulageUP", "PGLohn", "gehalt", "PGehalt"});
    for (int day = 1; day <= 31; ++day)
        c.push_back(*dayColumn(QStringLiteral("%1tag").arg(day, 2, 10, QLatin1Char('0'))));
    return c;
}();

const std::vector<ReportEntry> &entries()
{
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
        {"repCheckliste", "Checkliste", {}, {}},
        {"repCheckliste2", "Checkliste (offene Punkte)", {}, {}},
        {"repUAListe", "Unfallanzeigen-Liste", {{"Jahr", "Jahr"}},
         {{"persnr", nullptr},
          {"Fil", nullptr},
          {"name_komplett", nullptr},
          {"UADatum", "Angelegt am", F::Date},
          {"U27A|U27B|U27C", "Unfalltag", F::DateParts},
          {"U31", "Unfallort", F::Text},
          {"U22", "Art der Verletzung", F::Text}}},
        {"repUnfAnz", "Unfallanzeige", {}, {}},
        {"repPHistListe", "Historie", {}, {}},
        {"Mitarbeiter_Erlaubnisse", "Aufenthalts- und Arbeitserlaubnisse", {}, {}},
        {"Steckbrief", "Mitarbeiter-Information", {}, {}},
        {"Zwischenbescheid", "Zwischenbescheid", {}, {}},
        {"repDispokarteMA", "Dispokarte", {}, {}},
        {"repMAAusweis", "Mitarbeiter-Ausweis", {}, {}},
        {"repArbeitsvertrag1S", "Arbeitsvertrag", {}, {}},
        {"repArbeitsvertrag2S", "Arbeitsvertrag (Seite 2)", {}, {}},
        {"repBruttokarte2", "Bruttokarte", {{"Jahr", "Jahr"}}, {}},
        {"repBruttokarte22S", "Bruttokarte (Seite 2)", {{"Jahr", "Jahr"}}, {}},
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
    return e;
}

} // namespace

const ColumnCaption *columnCaption(const QString &column)
{
    static const QHash<QString, const ColumnCaption *> byName = [] {
        QHash<QString, const ColumnCaption *> h;
        for (const ColumnCaption &c : kCaptions)
            h.insert(QString::fromLatin1(c.name).toLower(), &c);
        return h;
    }();
    if (const ColumnCaption *c = byName.value(column.toLower()))
        return c;
    return dayColumn(column);
}

const ReportEntry *reportEntry(const QString &name)
{
    for (const ReportEntry &e : entries())
        if (name.compare(QString::fromUtf8(e.name), Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

const ReportEntry *reportEntry(const QString &name, const QString &queryName)
{
    const ReportEntry *entry = reportEntry(name);
    return entry ? entry : reportEntry(queryName);
}

QStringList reportNames()
{
    QStringList names;
    for (const ReportEntry &e : entries())
        names << QString::fromUtf8(e.name);
    return names;
}

} // namespace zy::host
