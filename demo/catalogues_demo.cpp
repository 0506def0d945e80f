/*
 * Fills the lookup tables the personnel screens and pickers choose from, using constant arrays in
 * this file. fillPersonnelCatalogues writes occupation groups, denominations, nationalities, cost
 * centres and health insurers. fillPickerCatalogues writes banks, occupation classes and tax
 * offices. fillOccupationVolume adds any number of extra occupation-class rows. Each table goes
 * through one tools::Insert statement run once per entry in array order, so row order follows the
 * arrays. A null pointer in an array becomes a null column through text().
 */
#include "demo/catalogues_demo.h"
#include "demo/demotools.h"

#include "database/db.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>


namespace zy::demo {

namespace {


// Converts UTF-8 text into a QString variant. A null pointer gives an invalid QVariant, which is
// bound as null rather than empty text. Several arrays below use nullptr for fields they leave
// out.
QVariant text(const char *s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); }

// Occupation statistics groups; the number is also the group's position in the list.
const char *const kOccupationGroups[] = {
    "ohne Zuordnung",
    "Land-, Tier- und Forstwirtschaftsberufe",
    "Gartenbauberufe und Floristik",
    "Rohstoffgewinnung, Glas- und Keramikherstellung",
    "Kunststoffherstellung, Holzbe- und -verarbeitung",
    "Papier- und Druckberufe, technische Mediengestaltung",
    "Metallerzeugung und -bearbeitung, Metallbauberufe",
    "Maschinen- und Fahrzeugtechnikberufe",
    "Mechatronik-, Energie- und Elektroberufe",
    "Technische Entwicklungs-, Konstruktions- und Produktionssteuerungsberufe",
    "Textil- und Lederberufe",
    "Lebensmittelherstellung und -verarbeitung",
    "Bauplanungs-, Architektur- und Vermessungsberufe",
    "Hoch- und Tiefbauberufe",
    "(Innen-)Ausbauberufe",
    "Gebäude- und versorgungstechnische Berufe",
    "Mathematik-, Biologie-, Chemie- und Physikberufe",
    "Informatik-, Informations- und Kommunikationstechnologieberufe",
    "Verkehrs- und Logistikberufe (außer Fahrzeugführung)",
    "Führer/innen von Fahrzeug- und Transportgeräten",
    "Schutz-, Sicherheits- und Überwachungsberufe",
    "Reinigungsberufe",
    "Einkaufs-, Vertriebs- und Handelsberufe",
    "Verkaufsberufe",
    "Tourismus-, Hotel- und Gaststättenberufe",
    "Berufe in Unternehmensführung und -organisation",
    "Berufe in Finanzdienstleistungen, Rechnungswesen und Steuerberatung",
    "Berufe in Recht und Verwaltung",
    "Medizinische Gesundheitsberufe",
    "Nichtmedizinische Gesundheits-, Körperpflege- und Wellnessberufe",
    "Erziehung, soziale und hauswirtschaftliche Berufe",
    "Werbung, Marketing, kaufmännische und redaktionelle Medienberufe",
};

// A church-tax code and its description. The first entry, "--", marks no church-tax liability and
// is written like any other row.
struct Denomination {
    const char *code;
    const char *name;
};
// Codes are two characters each and go into the konfess column. The name goes into Bezeichnung.
const Denomination kDenominations[] = {
    {"--", "keine Kirchensteuerpflicht"},
    {"ev", "evangelisch"},
    {"rk", "römisch-katholisch"},
    {"ak", "altkatholisch"},
    {"lt", "evangelisch-lutherisch"},
    {"rf", "evangelisch-reformiert"},
    {"fr", "französisch-reformiert"},
    {"is", "israelitisch (jüdisch)"},
    {"fb", "freireligiös (Baden)"},
    {"fm", "freireligiös (Mainz)"},
};

// Nationalities by the key of the social-insurance notifications; the persons of the
// demo office use 0, 130, 137, 152, 154 and 163.
struct Nationality {
    int number;
    const char *nationality;
    const char *code;
    const char *state;
};
// The last two entries have no code, so their staat_st column is null. Their state text repeats
// the nationality word.
const Nationality kNationalities[] = {
    {0, "deutsch", "D", "Deutschland"},
    {121, "albanisch", "AL", "Albanien"},
    {122, "bosnisch-herzegowinisch", "BIH", "Bosnien und Herzegowina"},
    {124, "belgisch", "B", "Belgien"},
    {125, "bulgarisch", "BG", "Bulgarien"},
    {126, "dänisch", "DK", "Dänemark"},
    {127, "estnisch", "EST", "Estland"},
    {128, "finnisch", "FIN", "Finnland"},
    {129, "französisch", "F", "Frankreich"},
    {130, "kroatisch", "HR", "Kroatien"},
    {131, "slowenisch", "SLO", "Slowenien"},
    {134, "griechisch", "GR", "Griechenland"},
    {135, "irisch", "IRL", "Irland"},
    {137, "italienisch", "I", "Italien"},
    {139, "lettisch", "LV", "Lettland"},
    {140, "montenegrinisch", "MNE", "Montenegro"},
    {142, "litauisch", "LT", "Litauen"},
    {143, "luxemburgisch", "L", "Luxemburg"},
    {144, "nordmazedonisch", "NMK", "Nordmazedonien"},
    {148, "niederländisch", "NL", "Niederlande"},
    {149, "norwegisch", "N", "Norwegen"},
    {150, "kosovarisch", "RKS", "Kosovo"},
    {151, "österreichisch", "A", "Österreich"},
    {152, "polnisch", "PL", "Polen"},
    {153, "portugiesisch", "P", "Portugal"},
    {154, "rumänisch", "RO", "Rumänien"},
    {155, "slowakisch", "SK", "Slowakei"},
    {157, "schwedisch", "S", "Schweden"},
    {158, "schweizerisch", "CH", "Schweiz"},
    {160, "russisch", "RUS", "Russische Föderation"},
    {161, "spanisch", "E", "Spanien"},
    {163, "türkisch", "TR", "Türkei"},
    {164, "tschechisch", "CZ", "Tschechien"},
    {165, "ungarisch", "H", "Ungarn"},
    {166, "ukrainisch", "UA", "Ukraine"},
    {168, "britisch", "GB", "Vereinigtes Königreich"},
    {169, "belarussisch", "BY", "Belarus"},
    {170, "serbisch", "SRB", "Serbien"},
    {181, "zyprisch", "CY", "Zypern"},
    {368, "amerikanisch", "USA", "Vereinigte Staaten"},
    {423, "afghanisch", "AFG", "Afghanistan"},
    {436, "indisch", "IND", "Indien"},
    {438, "irakisch", "IRQ", "Irak"},
    {439, "iranisch", "IR", "Iran"},
    {475, "syrisch", "SYR", "Syrien"},
    {479, "chinesisch", "CHN", "China"},
    {997, "staatenlos", nullptr, "staatenlos"},
    {998, "ungeklärt", nullptr, "ungeklärt"},
};

struct CostCentre {
    int number;
    const char *bookingKey;
    const char *description;
};
// Each booking key is the text of 4000 plus the cost-centre number, for example 110 gives "4110".
// The number itself goes into KSt as an integer.
const CostCentre kCostCentres[] = {
    {100, "4100", "Verwaltung"},
    {110, "4110", "Disposition Köln"},
    {120, "4120", "Disposition Düsseldorf"},
    {130, "4130", "Disposition Bonn"},
    {200, "4200", "Lager und Logistik"},
    {210, "4210", "Fuhrpark"},
    {300, "4300", "Schulung und Qualifizierung"},
    {400, "4400", "Reinigung Geschäftsstellen"},
    {500, "4500", "Interne Projekte"},
};

// Short names as the persons of the demo office carry them.
struct Insurer {
    const char *shortName;
    const char *name;
    const char *type;
    const char *number;
    const char *street;
    const char *postCode;
    const char *town;
};
// The last entry, "[unbekannt]", has only its short and long name. Type, number and address
// columns are all null through text(). Numbers and the type are stored as text.
const Insurer kInsurers[] = {
    {"AOK", "AOK Rheinland/Hamburg - Die Gesundheitskasse", "1", "90000001", "Kasernenstraße 61", "40213", "Düsseldorf"},
    {"TK", "Techniker Krankenkasse", "6", "90000002", "Bramfelder Straße 140", "22305", "Hamburg"},
    {"BARMER", "BARMER", "6", "90000003", "Lichtscheider Straße 89", "42285", "Wuppertal"},
    {"DAK", "DAK-Gesundheit", "6", "90000004", "Nagelsweg 27-31", "20097", "Hamburg"},
    {"IKK classic", "IKK classic", "3", "90000005", "Tannenstraße 4b", "01099", "Dresden"},
    {"KKH", "KKH Kaufmännische Krankenkasse", "6", "90000006", "Karl-Wiechert-Allee 61", "30625", "Hannover"},
    {"hkk", "hkk Krankenkasse", "6", "90000007", "Martinistraße 26", "28195", "Bremen"},
    {"Knappschaft", "Knappschaft", "7", "90000008", "Knappschaftstraße 1", "44799", "Bochum"},
    {"BKK firmus", "BKK firmus", "2", "90000009", "Gottlieb-Daimler-Straße 11", "28237", "Bremen"},
    {"Mobil Krankenkasse", "Mobil Krankenkasse", "2", "90000010", "Hühnerposten 2", "20097", "Hamburg"},
    {"[unbekannt]", "[unbekannt]", nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Occupation name and class code. The code's first two digits select the statistics group, as in
// 7441 for group 74, and code 0 stands for no occupation.
struct Occupation {
    const char *name;
    int code;
};
// One or more per statistics group of the code's first two digits.
const Occupation kOccupationCatalogue[] = {
    {"Landwirt/in", 111},
    {"Gärtner/in", 511},
    {"Bergmann/Bergfrau", 711},
    {"Steinmetz/in", 1011},
    {"Chemikant/in", 1411},
    {"Papiermacher/in", 1611},
    {"Hüttenfacharbeiter/in", 1911},
    {"Dreher/in", 2211},
    {"Metallbauer/in", 2511},
    {"Schlosser/in", 2711},
    {"Elektroinstallateur/in", 3111},
    {"Monteur/in", 3211},
    {"Näher/in", 3511},
    {"Koch/Köchin", 4111},
    {"Maurer/in", 4411},
    {"Fliesenleger/in", 4811},
    {"Maler/in und Lackierer/in", 5111},
    {"Helfer/in in der Produktion", 5311},
    {"Maschinist/in", 5411},
    {"Kranführer/in", 5511},
    {"Maschinenbauingenieur/in", 6011},
    {"Technische/r Zeichner/in", 6411},
    {"Verkäufer/in", 6821},
    {"Groß- und Außenhandelskaufmann/-frau", 6811},
    {"Berufskraftfahrer/in", 7141},
    {"Staplerfahrer/in", 7421},
    {"Lagerarbeiter/in", 7441},
    {"Unternehmensberater/in", 7511},
    {"Bürokaufmann/-frau", 7811},
    {"Wachmann/Wachfrau", 7911},
    {"Arzt/Ärztin", 8411},
    {"Sozialarbeiter/in", 8611},
    {"Friseur/in", 9011},
    {"Reinigungskraft", 9331},
    {"Hauswirtschafter/in", 9411},
    {"Mithelfende/r Familienangehörige/r", 9711},
    {"ohne Berufsangabe", 0},
};

struct Bank {
    const char *name;
    const char *town;
    const char *postCode;
    const char *code;
};
// The bank code and postcode are kept as text and stored as written.
const Bank kBanks[] = {
    {"Sparkasse KölnBonn", "Köln", "50667", "37050198"},
    {"Kreissparkasse Köln", "Köln", "50667", "37050299"},
    {"Stadtsparkasse Düsseldorf", "Düsseldorf", "40210", "30050110"},
    {"Sparkasse Aachen", "Aachen", "52064", "39050000"},
    {"Sparkasse Essen", "Essen", "45127", "36050105"},
    {"Sparkasse Dortmund", "Dortmund", "44135", "44050199"},
    {"Stadtsparkasse Wuppertal", "Wuppertal", "42103", "33050000"},
    {"Sparkasse Duisburg", "Duisburg", "47051", "35050000"},
    {"Volksbank Köln Bonn", "Bonn", "53111", "38060186"},
    {"Deutsche Bank", "Köln", "50667", "37070060"},
    {"Commerzbank", "Düsseldorf", "40210", "30040000"},
    {"Postbank", "Dortmund", "44135", "44010046"},
    {"Sparkasse Mülheim an der Ruhr", "Mülheim an der Ruhr", "45468", "36250000"},
    {"Kreissparkasse Düsseldorf Mettmann", "Hilden", "40721", "30150200"},
};

struct TaxOffice {
    const char *name;
    const char *number;
};
// Name and office number. All offices are written with the same state name in
// fillPickerCatalogues.
const TaxOffice kTaxOffices[] = {
    {"Köln-Altstadt", "5214"}, {"Köln-Mitte", "5215"},      {"Köln-Porz", "5216"},
    {"Düsseldorf-Altstadt", "5103"}, {"Düsseldorf-Mitte", "5133"}, {"Bonn-Innenstadt", "5205"},
    {"Essen-Süd", "5112"},     {"Dortmund-Ost", "5317"},     {"Aachen-Stadt", "5201"},
    {"Wuppertal-Barmen", "5131"}, {"Duisburg-West", "5134"}, {"Hagen", "5321"},
};

} // namespace

// Each block holds its own Insert for one table, so a table's statement is limited to that block
// before the next table starts.
void fillPersonnelCatalogues(const QSqlDatabase &db)
{
    {
        tools::Insert rows(db, QStringLiteral("INSERT INTO Zy.Berufe (beruf1_st, beruf1_tx) VALUES (?, ?)"));
        // beruf1_st is the array position counting from 0. The first group gets 0 and the last of
        // the 32 groups gets 31, matching the rule stated above the array.
        int number = 0;
        for (const char *group : kOccupationGroups)
            rows.run({number++, text(group)});
    }
    {
        tools::Insert rows(db, QStringLiteral("INSERT INTO Zy.Kirchen (konfess, Bezeichnung) VALUES (?, ?)"));
        for (const Denomination &d : kDenominations)
            rows.run({text(d.code), text(d.name)});
    }
    {
        tools::Insert rows(db, QStringLiteral("INSERT INTO Zy.Staaten (staat, staat_tx, staat_st, staat_voll) VALUES (?, ?, ?, ?)"));
        // staat is the numeric key. The other three columns are text, and the two entries without
        // a code get a null staat_st.
        for (const Nationality &n : kNationalities)
            rows.run({n.number, text(n.nationality), text(n.code), text(n.state)});
    }
    {
        tools::Insert rows(db, QStringLiteral("INSERT INTO Zy.Kostenstellen (KSt, BuSchl, Beschreibung) VALUES (?, ?, ?)"));
        for (const CostCentre &c : kCostCentres)
            rows.run({c.number, text(c.bookingKey), text(c.description)});
    }
    {
        tools::Insert rows(db, QStringLiteral("INSERT INTO Zy.Krankenkassen (kk, kkBezeichn, kk_Typ, kk_nr, adresse, plz, ort) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        // Insurer rows go out in array order. The short name is the kk key that the demo persons
        // refer to.
        for (const Insurer &i : kInsurers)
            rows.run({text(i.shortName), text(i.name), text(i.type), text(i.number), text(i.street), text(i.postCode),
                      text(i.town)});
    }
}

// Rows for the pickers, each table in array order. This function writes tblBKlassen rows with the
// plain catalogue codes, and fillOccupationVolume adds more rows to the same table.
void fillPickerCatalogues(const QSqlDatabase &db)
{
    {
        tools::Insert rows(db, QStringLiteral("INSERT INTO Zy.tblBanken (BBank, BOrt, BPLZ, BBLZ) VALUES (?, ?, ?, ?)"));
        for (const Bank &b : kBanks)
            rows.run({text(b.name), text(b.town), text(b.postCode), text(b.code)});
    }
    {
        tools::Insert rows(db, QStringLiteral("INSERT INTO Zy.tblBKlassen (BeBez, BeKlasse) VALUES (?, ?)"));
        for (const Occupation &o : kOccupationCatalogue)
            rows.run({text(o.name), o.code});
    }
    {
        tools::Insert rows(db, QStringLiteral("INSERT INTO Zy.tblFinAmt (FinAmtLand, FinAmtBez, FinAmtFANr) VALUES (?, ?, ?)"));
        // Every row gets the same state text, and only name and number vary.
        for (const TaxOffice &t : kTaxOffices)
            rows.run({QStringLiteral("Nordrhein-Westfalen"), text(t.name), text(t.number)});
    }
}

// Adds rows occupation-class rows inside its own db::Transaction, committed only after the last
// insert. If an insert throws, commit is not reached. With rows at 0 or below, nothing is inserted
// and the empty transaction is committed.
void fillOccupationVolume(const QSqlDatabase &db, int rows)
{
    db::Transaction tx(db);
    tools::Insert insert(db, QStringLiteral("INSERT INTO Zy.tblBKlassen (BeBez, BeKlasse) VALUES (?, ?)"));
    // The catalogue size (37) is the period of the cycle. Entry i uses catalogue entry i % kinds
    // and belongs to pass i / kinds.
    const int kinds = static_cast<int>(std::size(kOccupationCatalogue));
    for (int i = 0; i < rows; ++i) {
        const Occupation &o = kOccupationCatalogue[i % kinds];
        // The name gets the 1-based row number padded to five digits, so i = 0 gives "Landwirt/in
        // 00001". Numbers above 99999 grow wider instead of being cut.
        insert.run({QStringLiteral("%1 %2").arg(QString::fromUtf8(o.name)).arg(i + 1, 5, 10, QLatin1Char('0')),
                    (o.code + (i / kinds) % 89) % 10000});
    }
    tx.commit();
}

} // namespace zy::demo
