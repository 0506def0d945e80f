/*
 * Fills an empty main database with a complete demo office in one transaction, and writes the
 * workstation files that point an installation at a database. fill validates the options and
 * refuses a database with rows outside the version table. It writes a start mark, then branches,
 * groups, users, rights, catalogues and generated employees, applicants and clients, and calls the
 * other demo fillers in a fixed order. A completion mark is written just before the commit, so
 * demoMark can tell an unfinished fill from a complete one. writeInstallation prepares folders,
 * templates and side files first and replaces odbc.ini, registry.ini and zystart.ini last, keeping
 * an office's own settings when no demo user is given.
 */
#include "demo/demo.h"
#include "demo/help_demo.h"
#include "demo/appointments_demo.h"
#include "demo/payroll_demo.h"
#include "demo/documents_demo.h"
#include "demo/personnel_demo.h"

#include "demo/catalogues_demo.h"
#include "demo/demotools.h"
#include "demo/tariffs_demo.h"
#include "demo/customers_demo.h"
#include "demo/accounts_demo.h"
#include "demo/qualifications_demo.h"
#include "demo/profiles_demo.h"
#include "demo/dispo_demo.h"
#include "demo/overview_demo.h"
#include "demo/hours_demo.h"
#include "demo/issueditems_demo.h"
#include "demo/matching_demo.h"
#include "demo/svnet_demo.h"
#include "demo/contracts_demo.h"
#include "demo/arbbesch_demo.h"
#include "demo/grosspay_demo.h"
#include "demo/checklists_demo.h"
#include "demo/unfanz_demo.h"
#include "demo/gunt_demo.h"
#include "demo/stammlisten_demo.h"

#include "database/db.h"
#include "database/schema/schema.h"
#include "host/inibytes.h"
#include "platform/clock.h"
#include "platform/registrypath.h"
#include "platform/settings.h"
#include "platform/utf8.h"
#include "platform/utility.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string_view>
#include <stdexcept>
#include <vector>

namespace zy::demo {

namespace {

using tools::Insert;
using tools::Rng;

// ---------------------------------------------------------------- fixed data

using tools::kInstallation;

// lowRow and highRow are the settings rows that settingsRows fills with low and high; low to high
// is the inclusive number range.
struct Range {
    int lowRow, highRow;
    int low, high;
};
// The four ranges do not overlap; each branch numbers its own persons within the range of their
// kind.
constexpr Range kEmployeeRange{150, 151, 1000, 49999};
constexpr Range kApplicantRange{152, 153, 50000, 69999};
constexpr Range kClientRange{162, 163, 70000, 79999};
constexpr Range kOrderRange{154, 155, 100000, 999999};

// Demo company data stored in settings rows 0 and 2 to 4. Row 0 is also compared when
// writeInstallation decides whether an existing zystart.ini is the demo's.
const char *const kCompany = "Rheinland Personal GmbH";
const char *const kCompanyStreet = "Hohenzollernring 52";
const char *const kCompanyPostCode = "50672";
const char *const kCompanyTown = "Köln";

// dial is the area code. In makePerson its length decides how many digits the landline number
// gets.
struct Town {
    const char *plz;
    const char *ort;
    const char *dial;
    double latitude; // the town centre, for distances in the matching
    double longitude;
};

struct Region {
    const char *firm; // firm name of the branch that serves the region
    std::vector<Town> towns;
};

// Built once on first call. Branch b draws its towns from region b modulo the region count, so
// branches beyond the eighth reuse towns.
const std::vector<Region> &regions()
{
    static const std::vector<Region> r{
        {"Rheinland Personal GmbH",
         {{"50667", "Köln", "0221", 50.9400, 6.9570}, {"50823", "Köln", "0221", 50.9560, 6.9200}, {"51063", "Köln", "0221", 50.9650, 7.0100},
          {"50354", "Hürth", "02233", 50.8780, 6.8650}, {"50169", "Kerpen", "02237", 50.8700, 6.6960}, {"51373", "Leverkusen", "0214", 51.0300, 6.9850},
          {"50226", "Frechen", "02234", 50.9120, 6.8100}, {"51465", "Bergisch Gladbach", "02202", 50.9920, 7.1300}}},
        {"Rheinland Personal GmbH · Niederlassung Düsseldorf",
         {{"40210", "Düsseldorf", "0211", 51.2200, 6.7900}, {"40476", "Düsseldorf", "0211", 51.2450, 6.7850}, {"40591", "Düsseldorf", "0211", 51.1850, 6.8150},
          {"41460", "Neuss", "02131", 51.2000, 6.6900}, {"40699", "Erkrath", "0211", 51.2230, 6.9080}, {"40721", "Hilden", "02103", 51.1700, 6.9400},
          {"40878", "Ratingen", "02102", 51.2970, 6.8490}}},
        {"Rheinland Personal Bonn GmbH & Co. KG",
         {{"53111", "Bonn", "0228", 50.7370, 7.0980}, {"53225", "Bonn", "0228", 50.7380, 7.1270}, {"53721", "Siegburg", "02241", 50.7980, 7.2050},
          {"53757", "Sankt Augustin", "02241", 50.7750, 7.1870}, {"53840", "Troisdorf", "02241", 50.8150, 7.1560}, {"53332", "Bornheim", "02222", 50.7600, 6.9900},
          {"53359", "Rheinbach", "02226", 50.6260, 6.9490}}},
        {"Ruhrtal Zeitarbeit GmbH",
         {{"45127", "Essen", "0201", 51.4560, 7.0110}, {"45136", "Essen", "0201", 51.4370, 7.0360}, {"45468", "Mülheim an der Ruhr", "0208", 51.4310, 6.8800},
          {"46045", "Oberhausen", "0208", 51.4700, 6.8600}, {"45879", "Gelsenkirchen", "0209", 51.5100, 7.1000}, {"46236", "Bottrop", "02041", 51.5230, 6.9290}}},
        {"Westfälische Personalservice GmbH",
         {{"44135", "Dortmund", "0231", 51.5140, 7.4650}, {"44137", "Dortmund", "0231", 51.5100, 7.4550}, {"44787", "Bochum", "0234", 51.4820, 7.2160},
          {"58095", "Hagen", "02331", 51.3600, 7.4700}, {"59065", "Hamm", "02381", 51.6800, 7.8200}, {"59423", "Unna", "02303", 51.5350, 7.6900},
          {"44575", "Castrop-Rauxel", "02305", 51.5550, 7.3120}}},
        {"Aachener Personaldienst GmbH",
         {{"52062", "Aachen", "0241", 50.7760, 6.0840}, {"52064", "Aachen", "0241", 50.7700, 6.0780}, {"52249", "Eschweiler", "02403", 50.8170, 6.2720},
          {"52146", "Würselen", "02405", 50.8200, 6.1300}, {"52222", "Stolberg (Rhld.)", "02402", 50.7700, 6.2270}, {"52349", "Düren", "02421", 50.8040, 6.4920},
          {"52134", "Herzogenrath", "02406", 50.8700, 6.1000}}},
        {"Bergische Arbeitnehmerüberlassung GmbH",
         {{"42103", "Wuppertal", "0202", 51.2560, 7.1500}, {"42275", "Wuppertal", "0202", 51.2720, 7.2000}, {"42651", "Solingen", "0212", 51.1710, 7.0830},
          {"42853", "Remscheid", "02191", 51.1790, 7.1890}, {"42549", "Velbert", "02051", 51.3400, 7.0430}}},
        {"Niederrhein Personal GmbH & Co. KG",
         {{"47051", "Duisburg", "0203", 51.4340, 6.7620}, {"47166", "Duisburg", "0203", 51.4950, 6.7700}, {"47441", "Moers", "02841", 51.4510, 6.6270},
          {"47798", "Krefeld", "02151", 51.3330, 6.5650}, {"46483", "Wesel", "0281", 51.6600, 6.6200}, {"47533", "Kleve", "02821", 51.7880, 6.1380}}},
    };
    return r;
}

// Indexes 0 to 7 give a region's firm as it is. From 8 on, the firm of index modulo 8 gets a
// suffix with the branch number index + 1; index 9 gives region 1's firm followed by " ·
// Zweigstelle 10".
QString branchFirm(int index)
{
    const std::vector<Region> &r = regions();
    const QString firm = QString::fromUtf8(r[static_cast<size_t>(index) % r.size()].firm);
    if (static_cast<size_t>(index) < r.size())
        return firm;
    return QStringLiteral("%1 · Zweigstelle %2").arg(firm).arg(index + 1);
}

// A nationality: its number, how many of a hundred persons hold it, names and birth places.
struct Nation {
    int staat;
    // The percentages of all nations add up to 100 (85 + 4 + 5 + 2 + 3 + 1), so makePerson's roll
    // of 0 to 99 always lands on one of them.
    int percent;
    std::vector<const char *> surnamesM; // surnames of men
    std::vector<const char *> surnamesW; // of women: the same list unless the language inflects them
    std::vector<const char *> firstM;
    std::vector<const char *> firstW;
    std::vector<const char *> birthPlaces;
};

// Built once on first call. The German surname list serves both sexes, while the other languages
// that inflect surnames by sex have a separate women's list.
const std::vector<Nation> &nations()
{
    static const std::vector<const char *> german{
        "Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz",
        "Hoffmann", "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder", "Neumann",
        "Schwarz", "Zimmermann", "Braun", "Krüger", "Hofmann", "Hartmann", "Lange", "Schmitt", "Werner",
        "Schmitz", "Krause", "Meier", "Lehmann", "Schulze", "Köhler", "Herrmann", "König", "Walter",
        "Huber", "Kaiser", "Fuchs", "Peters", "Scholz", "Möller", "Weiß", "Jung", "Hahn", "Schubert",
        "Vogel", "Friedrich", "Keller", "Günther", "Frank", "Berger", "Winkler", "Roth", "Beck",
        "Lorenz", "Baumann", "Franke", "Albrecht", "Schuster", "Ludwig", "Böhm", "Winter", "Kraus",
        "Schumacher", "Krämer", "Vogt", "Stein", "Jäger", "Sommer", "Groß", "Seidel", "Brandt",
        "Haas", "Schreiber", "Dietrich", "Ziegler", "Kühn", "Pohl", "Engel", "Horn", "Busch",
        "Bergmann", "Voigt", "Sauer", "Arnold", "Pfeiffer", "Lübke", "Düring", "Görtz", "Strauß",
        "Nießen", "Büttner", "Hößl", "Jülich", "Kämper"};
    static const std::vector<Nation> n{
        {0, 85, german, german,
         {"Thomas", "Michael", "Andreas", "Stefan", "Christian", "Markus", "Frank", "Jürgen", "Uwe",
          "Klaus", "Peter", "Jan", "Tobias", "Daniel", "Sebastian", "Matthias", "Alexander", "Jörg",
          "Björn", "Sören", "Lukas", "Jonas", "Felix", "Paul", "Niklas", "Tim", "Florian", "Dominik",
          "Marcel", "Günter", "Sönke", "Dirk", "Holger", "Ralf", "Kevin", "Leon"},
         {"Sabine", "Andrea", "Petra", "Claudia", "Susanne", "Nicole", "Stefanie", "Julia", "Katharina",
          "Anna", "Lena", "Sarah", "Laura", "Jana", "Birgit", "Monika", "Ursula", "Karin", "Jessica",
          "Sandra", "Melanie", "Bärbel", "Jördis", "Käthe", "Hannelore", "Heike", "Silke", "Tanja",
          "Christina", "Franziska", "Mia", "Lea", "Annika"},
         {"Köln", "Düsseldorf", "Essen", "Dortmund", "Bonn", "Aachen", "Wuppertal", "Duisburg",
          "Münster", "Hamburg", "Berlin", "München", "Leipzig", "Dresden", "Gießen", "Lüneburg",
          "Würzburg", "Osnabrück", "Saarbrücken", "Göttingen"}},
        {152, 4, {"Kowalski", "Nowak", "Wiśniewski", "Lewandowski", "Zieliński"},
         {"Kowalska", "Nowak", "Wiśniewska", "Lewandowska", "Zielińska"},
         {"Piotr", "Tomasz", "Krzysztof", "Paweł"}, {"Katarzyna", "Agnieszka", "Małgorzata", "Joanna"},
         {"Warschau", "Krakau", "Breslau", "Posen", "Danzig"}},
        {163, 5, {"Yılmaz", "Kaya", "Demir", "Şahin", "Çelik", "Öztürk"},
         {"Yılmaz", "Kaya", "Demir", "Şahin", "Çelik", "Öztürk"},
         {"Mehmet", "Mustafa", "Emre", "Hüseyin", "Murat"}, {"Ayşe", "Elif", "Fatma", "Zeynep", "Emine"},
         {"Istanbul", "Ankara", "İzmir", "Konya", "Trabzon"}},
        {137, 2, {"Rossi", "Russo", "Esposito", "Bianchi", "Romano"},
         {"Rossi", "Russo", "Esposito", "Bianchi", "Romano"},
         {"Marco", "Giuseppe", "Luca", "Giovanni"}, {"Giulia", "Francesca", "Chiara", "Giovanna"},
         {"Neapel", "Mailand", "Palermo", "Bari"}},
        {154, 3, {"Popescu", "Ionescu", "Popa", "Dumitru", "Stoica"},
         {"Popescu", "Ionescu", "Popa", "Dumitru", "Stoica"},
         {"Andrei", "Mihai", "Ion", "Cristian"}, {"Elena", "Ioana", "Maria", "Adriana"},
         {"Bukarest", "Temeswar", "Klausenburg", "Jassy"}},
        {130, 1, {"Horvat", "Kovačević", "Babić", "Marić", "Jurić"},
         {"Horvat", "Kovačević", "Babić", "Marić", "Jurić"},
         {"Ivan", "Luka", "Josip", "Marko"}, {"Ana", "Marija", "Ivana", "Petra"},
         {"Zagreb", "Split", "Rijeka", "Osijek"}},
    };
    return n;
}

const std::array<const char *, 40> kStreets{
    "Hauptstraße", "Bahnhofstraße", "Gartenstraße", "Schulstraße", "Dorfstraße", "Bergstraße",
    "Birkenweg", "Lindenstraße", "Kirchstraße", "Waldstraße", "Ringstraße", "Mühlenweg", "Am Markt",
    "Goethestraße", "Schillerstraße", "Friedrichstraße", "Rosenweg", "Rheinstraße", "Kölner Straße",
    "Düsseldorfer Straße", "Mozartstraße", "Blumenstraße", "Feldstraße", "Wiesenweg", "Am Sportplatz",
    "Grüner Weg", "Talstraße", "Brückenstraße", "Im Winkel", "Am Bürgerpark", "Fröbelstraße",
    "Körnerstraße", "Jülicher Straße", "Lößweg", "Amselweg", "Buchenallee", "Hüttenstraße",
    "Zechenstraße", "Mühlheimer Straße", "Sonnenstraße"};

const std::array<const char *, 14> kMobilePrefixes{"0151", "0152", "0157", "0160", "0162", "0170", "0171",
                                                   "0172", "0173", "0175", "0176", "0177", "0178", "0179"};

// Drawn for the kk column, except for the share makePerson marks as unknown.
const std::array<const char *, 10> kHealthInsurers{"AOK", "TK", "BARMER", "DAK", "IKK classic",
                                                   "KKH", "hkk", "Knappschaft", "BKK firmus",
                                                   "Mobil Krankenkasse"};

// Drawn for beruf1; the contract forms read it as the activity.
const std::array<const char *, 18> kOccupations{
    "Lagerhelfer", "Kommissionierer", "Staplerfahrer", "Produktionshelfer", "Maschinenführer",
    "Elektroniker", "Schweißer", "Industriemechaniker", "Mechatroniker", "Berufskraftfahrer",
    "Bürokaufmann", "Buchhalter", "Maler und Lackierer", "Tischler", "Anlagenmechaniker SHK",
    "Reinigungskraft", "Fachkraft für Lagerlogistik", "Montierer"};

const std::array<const char *, 3> kMailDomains{"example.com", "example.net", "example.org"};

// The group ids are referenced by kUsers and kRights and written with kInstallation as GrpSN.
struct Group {
    int id;
    const char *name;
};
const std::array<Group, 4> kGroups{{{1, "Geschäftsführung"}, {2, "Disposition"}, {3, "Lohnbuchhaltung"}, {4, "Aushilfe"}}};

// level and group go to Level and GrpID of tblZyUser, and locked is stored as 1 or 0. The first
// entry's values are also written into the demo zystart.ini.
struct DemoUser {
    const char *name;
    const char *salutation;
    const char *department;
    int level;
    int group;
    const char *login;
    bool locked;
};
// The first user is the one the demo installation signs in with.
const std::array<DemoUser, 6> kUsers{{
    {"Anna Becker", "Frau", "Geschäftsführung", 1, 1, "abecker", false},
    {"Thomas Wagner", "Herr", "Disposition", 5, 2, "twagner", false},
    {"Sabine Krüger", "Frau", "Disposition", 6, 2, "skrueger", false},
    {"Jürgen Hoffmann", "Herr", "Lohnbuchhaltung", 4, 3, "jhoffmann", false},
    {"Lena Schäfer", "Frau", "Aushilfe", 9, 4, "lschaefer", false},
    {"Stefan Görtz", "Herr", "Disposition", 7, 2, "sgoertz", true},
}};

struct Right {
    int group;
    int menId;
    int branch; // 0: every branch without a row of its own
    std::optional<int> right; // empty: stored without an answer, the user level decides
};
// Branch 1 below is the first demo branch.
const std::array<Right, 22> kRights{{
    {1, 1001, 0, 1}, {1, 1002, 0, 1}, {1, 103, 0, std::nullopt},
    {2, 1, 0, 1}, {2, 101, 0, 1}, {2, 102, 0, 1}, {2, 111, 0, 1}, {2, 201, 0, 1},
    {2, 103, 0, std::nullopt}, {2, 104, 0, 0}, {2, 1002, 0, 0}, {2, 1002, 1, 1},
    {3, 101, 0, 1}, {3, 102, 0, 0}, {3, 1, 0, 0}, {3, 103, 0, 1}, {3, 105, 0, 1}, {3, 201, 0, std::nullopt},
    {4, 101, 0, 0}, {4, 102, 0, 0}, {4, 1, 0, 0}, {4, 201, 0, std::nullopt},
}};

// ---------------------------------------------------------------- generator


enum class Kind { Employee, Applicant, Client };

// Values left empty stay NULL in the row: empty strings, invalid dates and unset optionals all
// pass through orNull.
struct Person {
    QString name, vorname, gebname, gebort, geschl, status, ttg, adresse, plz, ort, tel, tel2, email, beruf, kk;
    int staat = 0;
    QDate geb, ein, probe, aus;
    std::optional<double> stdlohn, gehalt, std, wostd, beschAnt, urlanspr;
};

using tools::round2;

// The local part of an e-mail address: lower case, umlauts written out, ASCII only.
QString mailName(const QString &s)
{
    QString out;
    for (const QChar c : s.toLower()) {
        switch (c.unicode()) {
        case 0x00E4: out += QStringLiteral("ae"); break; // ä
        case 0x00F6: out += QStringLiteral("oe"); break; // ö
        case 0x00FC: out += QStringLiteral("ue"); break; // ü
        case 0x00DF: out += QStringLiteral("ss"); break; // ß
        default: {
            // Other accented letters lose their mark; what is left outside a-z goes.
            const QString base = QString(c).normalized(QString::NormalizationForm_D);
            const QChar b = base.isEmpty() ? c : base.at(0);
            // ı and ł do not decompose, so they are mapped by hand ("Yılmaz" gives "yilmaz").
            // Anything else outside a to z and '-', such as spaces or digits, is dropped.
            if (b.unicode() == 0x0131) // dotless i
                out += QLatin1Char('i');
            else if (b.unicode() == 0x0142) // ł
                out += QLatin1Char('l');
            else if ((b >= QLatin1Char('a') && b <= QLatin1Char('z')) || b == QLatin1Char('-'))
                out += b;
        }
        }
    }
    return out;
}

// count digits in all; the first comes from between(2, 9), so a number never starts with 0 or 1.
QString digits(Rng &rng, int count)
{
    QString s;
    s += QChar(u'0' + rng.between(2, 9));
    for (int i = 1; i < count; ++i)
        s += QChar(u'0' + rng.below(10));
    return s;
}

QString mobile(Rng &rng)
{
    // Mobile prefix, a space and seven digits in about 80 % of cases, eight otherwise.
    return u(rng.pick(kMobilePrefixes)) + QLatin1Char(' ') + digits(rng, rng.chance(80) ? 7 : 8);
}

// Draws every field of one person from rng in a fixed order. Employees get further draws for
// entry, exit and pay, so the kind changes how much of the sequence a person uses.
Person makePerson(Rng &rng, Kind kind, const Region &region, const QDate &today)
{
    Person p;
    // Nationality first, then the names that go with it.
    const std::vector<Nation> &ns = nations();
    // Walks the nations, subtracting each share from the roll. Example: roll 87 is not below 85,
    // leaving 2, which is below 4 and picks nationality 152.
    int roll = rng.below(100);
    const Nation *nation = &ns.front();
    for (const Nation &n : ns) {
        if (roll < n.percent) {
            nation = &n;
            break;
        }
        roll -= n.percent;
    }
    p.staat = nation->staat;
    // Employees are male in 62 % of cases, applicants and clients in 50 %.
    const bool male = rng.chance(kind == Kind::Employee ? 62 : 50);
    p.geschl = male ? QStringLiteral("M") : QStringLiteral("W");
    p.vorname = u(rng.pick(male ? nation->firstM : nation->firstW));
    p.name = u(rng.pick(male ? nation->surnamesM : nation->surnamesW));
    // About 30 % of women get a birth name, which is dropped when it equals the current surname.
    if (!male && rng.chance(30)) {
        const QString birthName = u(rng.pick(nation->surnamesW));
        if (birthName != p.name)
            p.gebname = birthName;
    }
    p.gebort = u(rng.pick(nation->birthPlaces));

    const int age = rng.between(18, 62);
    // Aged 18 to 62 years plus up to 364 days, so the 18th birthday always lies on or before
    // today.
    p.geb = today.addYears(-age).addDays(-rng.below(365));

    const Town &town = rng.pick(region.towns);
    p.plz = u(town.plz);
    p.ort = u(town.ort);
    p.adresse = QStringLiteral("%1 %2").arg(u(rng.pick(kStreets))).arg(rng.between(1, 140));
    if (rng.chance(8))
        p.adresse += QChar(u'a' + rng.below(3));
    if (rng.chance(65)) {
        // A four-character area code gives seven digits and a longer one six ("0221" gets 7,
        // "02233" gets 6). 65 % get a landline, half of them a mobile as second number, and the
        // rest a mobile only.
        p.tel = u(town.dial) + QLatin1Char(' ') + digits(rng, std::string_view(town.dial).size() == 4 ? 7 : 6);
        if (rng.chance(50))
            p.tel2 = mobile(rng);
    } else {
        p.tel = mobile(rng);
    }
    if (rng.chance(75)) {
        p.email = mailName(p.vorname) + QLatin1Char('.') + mailName(p.name);
        if (rng.chance(30))
            p.email += QString::number(rng.between(1, 99));
        p.email += QLatin1Char('@') + u(rng.pick(kMailDomains));
    }
    // Status is a number from 0 to 6 as text.
    p.status = QString::number(rng.below(7));
    p.beruf = u(rng.pick(kOccupations));
    p.kk = rng.chance(4) ? QStringLiteral("[unbekannt]") : u(rng.pick(kHealthInsurers));

    // Pay type: wage earners, mini-jobs, salaried.
    const int payRoll = rng.below(100);
    // payRoll 0 to 67 gives wage earners "L", 68 to 79 mini-jobs "A" and 80 to 99 salaried "G".
    p.ttg = payRoll < 68 ? QStringLiteral("L") : payRoll < 80 ? QStringLiteral("A") : QStringLiteral("G");
    static const std::array<double, 10> wageHours{35, 37.5, 38, 39, 40, 40, 40, 30, 25, 20};
    static const std::array<double, 5> salaryHours{38, 39, 40, 40, 30};
    if (p.ttg == QLatin1String("A"))
        p.wostd = rng.between(6, 8);
    else if (p.ttg == QLatin1String("G"))
        p.wostd = rng.pick(salaryHours);
    else
        p.wostd = rng.pick(wageHours);
    // std is the monthly hours as weekly hours × 13 / 3, so 40 gives 173.33. beschAnt is the share
    // of a 40-hour week capped at 1, so 30 gives 0.75.
    p.std = round2(*p.wostd * 13.0 / 3.0);
    p.beschAnt = round2(std::min(1.0, *p.wostd / 40.0));

    // Applicants and clients stop here: entry, probation, exit, pay and leave stay unset and are
    // stored as NULL.
    if (kind != Kind::Employee)
        return p;

    // Employment: entered within the last ten years, not before the 18th birthday.
    p.ein = std::max(today.addDays(-rng.between(7, 3650)), p.geb.addYears(18));
    // Probation ends a day short of six months: an entry on the first of a month ends it on the
    // last day of the sixth month.
    p.probe = p.ein.addMonths(6).addDays(-1);
    const qint64 served = p.ein.daysTo(today);
    // Only persons with more than 60 days served can leave, in about 15 % of cases. The exit lies
    // at least 30 days after entry and before today, at most 3000 days after entry.
    if (served > 60 && rng.chance(15))
        p.aus = p.ein.addDays(rng.between(30, static_cast<int>(std::min<qint64>(served - 1, 3000))));
    if (p.ttg == QLatin1String("G")) {
        // Salary from 2600 in steps of 50, up to 2600 + 50 × 59 = 5550.
        p.gehalt = 2600.0 + 50.0 * rng.below(60);
    } else {
        // Wage in cents from 1282 in steps of 5: mini-jobs get up to 30 steps (12.82 to 14.27),
        // wage earners up to 240 steps (up to 24.77). A mini-job's monthly pay is then wage ×
        // monthly hours.
        p.stdlohn = (1282 + 5 * rng.below(p.ttg == QLatin1String("A") ? 30 : 240)) / 100.0;
        if (p.ttg == QLatin1String("A"))
            p.gehalt = round2(*p.stdlohn * *p.std);
    }
    // Leave entitlement of 24 to 30 days.
    p.urlanspr = rng.between(24, 30);
    return p;
}

// Person numbers of one branch: ascending, with small gaps where the range allows,
// all inside the range.
std::vector<int> personNumbers(Rng &rng, const Range &range, int count)
{
    const int span = range.high - range.low + 1;
    if (count > span)
        throw db::DbError(QStringLiteral("Der Nummernkreis %1 bis %2 ist zu klein für %3 Personen je Filiale.")
                              .arg(range.low)
                              .arg(range.high)
                              .arg(count));
    // stride is span / count, held to 1 to 3. Number i is drawn from low + i × stride up to the
    // next stride, so numbers rise strictly and never pass high, because count × stride ≤ span.
    // Example: 10 employees over a span of 49000 give stride 3 and numbers within 1000 to 1002,
    // 1003 to 1005 and so on.
    const int stride = count == 0 ? 1 : std::clamp(span / count, 1, 3);
    std::vector<int> numbers;
    numbers.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        numbers.push_back(range.low + i * stride + rng.below(stride));
    return numbers;
}

// A missing optional, an empty string and an invalid date all become a null QVariant and so NULL
// in the row; a birth name left empty is stored as NULL, not as "".
QVariant orNull(const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); }
QVariant orNull(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant orNull(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }


// columns and the values bound below must stay in the same order: 38 of each, ending in the seven
// check boxes bound as 0.
void fillPersons(const QSqlDatabase &db, Rng &rng, Kind kind, int count, int branches, int changedBy,
                 const QDate &today)
{
    const char *table = kind == Kind::Employee ? "tblPers" : kind == Kind::Applicant ? "tblBew" : "tblKlienten";
    const Range &range = kind == Kind::Employee ? kEmployeeRange : kind == Kind::Applicant ? kApplicantRange : kClientRange;
    const QStringList columns{
        QStringLiteral("persnr"), QStringLiteral("Fil"), QStringLiteral("name"), QStringLiteral("vorname"),
        QStringLiteral("gebname"), QStringLiteral("gebort"), QStringLiteral("geb"), QStringLiteral("geschl"),
        QStringLiteral("status"), QStringLiteral("ttg"), QStringLiteral("staat"), QStringLiteral("TarBindung"),
        QStringLiteral("stdlohn"), QStringLiteral("gehalt"), QStringLiteral("std"), QStringLiteral("wostd"),
        QStringLiteral("BeschAnt"), QStringLiteral("ein"), QStringLiteral("probe"), QStringLiteral("aus"),
        QStringLiteral("adresse"), QStringLiteral("Land1"), QStringLiteral("plz"), QStringLiteral("ort"),
        QStringLiteral("tel"), QStringLiteral("tel_2"), QStringLiteral("email"), QStringLiteral("beruf1"),
        QStringLiteral("kk"), QStringLiteral("urlanspr"), QStringLiteral("WhoChngUSRIDX"),
        // The check boxes of the window hold 0 or 1; a NULL would count as a change on the first save.
        QStringLiteral("Befristet"), QStringLiteral("Elternsch"), QStringLiteral("Pfaend"), QStringLiteral("Gleitzone"),
        QStringLiteral("Export"), QStringLiteral("GedrucktAV"), QStringLiteral("AZKtoJN")};
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    Insert insert(db, QStringLiteral("INSERT INTO Zy.%1 (%2) VALUES (%3)")
                          .arg(QLatin1String(table), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));

    for (int b = 0; b < branches; ++b) {
        const int fil = b + 1;
        // The count is split over the branches, and the first count % branches branches get one
        // more: 10 over 3 gives 4, 3 and 3.
        const int perBranch = count / branches + (b < count % branches ? 1 : 0);
        const Region &region = regions()[static_cast<size_t>(b) % regions().size()];
        // A branch's numbers are drawn before any of its persons, so the rng sequence interleaves
        // number draws and person draws branch by branch.
        for (const int persnr : personNumbers(rng, range, perBranch)) {
            const Person p = makePerson(rng, kind, region, today);
            insert.run({persnr, fil, p.name, p.vorname, orNull(p.gebname), p.gebort, p.geb, p.geschl, p.status,
                        p.ttg, p.staat, 0, orNull(p.stdlohn), orNull(p.gehalt), orNull(p.std), orNull(p.wostd),
                        orNull(p.beschAnt), orNull(p.ein), orNull(p.probe), orNull(p.aus), p.adresse,
                        QStringLiteral("D"), p.plz, p.ort, orNull(p.tel), orNull(p.tel2), orNull(p.email), p.beruf,
                        p.kk, orNull(p.urlanspr), changedBy, 0, 0, 0, 0, 0, 0, 0});
        }
    }
}

void requireEmpty(const QSqlDatabase &db)
{
    // Runs inside fill's transaction, after which fill's own marks count as nothing, since
    // filledTable skips the version table.
    const QString table = filledTable(db);
    if (!table.isEmpty())
        throw db::DbError(QStringLiteral("Die Datenbank enthält schon Daten (Zy.%1): Demodaten werden nur in "
                                         "eine leere Datenbank geschrieben.")
                              .arg(table));
}

// Checked before the transaction opens. The per-branch count is rounded up, matching the largest
// share fillPersons gives a branch. Example: 50000 employees on one branch exceed the 49000
// numbers and throw here.
void validate(const DemoOptions &o)
{
    if (o.branches < 1 || o.branches > 99)
        throw db::DbError(QStringLiteral("Die Zahl der Filialen muss zwischen 1 und 99 liegen (angegeben: %1).")
                              .arg(o.branches));
    if (o.employees < 0 || o.applicants < 0 || o.clients < 0)
        throw db::DbError(QStringLiteral("Die Zahl der Personen darf nicht negativ sein."));
    for (const auto &[range, count] : {std::pair{kEmployeeRange, o.employees}, std::pair{kApplicantRange, o.applicants},
                                       std::pair{kClientRange, o.clients}}) {
        const int perBranch = count / o.branches + (count % o.branches ? 1 : 0);
        if (perBranch > range.high - range.low + 1)
            throw db::DbError(QStringLiteral("Der Nummernkreis %1 bis %2 ist zu klein für %3 Personen je Filiale.")
                                  .arg(range.low)
                                  .arg(range.high)
                                  .arg(perBranch));
    }
}

// ---------------------------------------------------------------- files

// The program's folder, where the updater unpacks and finds zystart: read, never written
// by a set-up (another person on the machine may use the same programs).
QString programFolder()
{
    // Without an application object the current directory stands in for the program's folder.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

// An existing folder is left as it is, permissions included; only a folder created here gets
// owner-only access.
void makeFolder(const QString &path, bool ownerOnly)
{
    if (QFileInfo(path).isDir())
        return;
    tools::makeFolder(path);
    if (ownerOnly)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The towns of the demo regions as municipalities, so that the post-code lookup finds
// them, and their postcodes' coordinates. The municipality keys are made up for the demo; they only have the AGS form.
void fillMunicipalities(const QSqlDatabase &db)
{
    // Each town is one row, duplicates of a town name with other postcodes included. GeKennz is
    // "05" plus a running number padded to six digits, so the first town gets "05000001".
    Insert town(db, QStringLiteral("INSERT INTO Zy.tblGemeinden (GeLand, GePLZ, GeBez, GeVorw, GeKennz) "
                                   "VALUES (?, ?, ?, ?, ?)"));
    // Where the towns are: the matching measures distances from these.
    Insert place(db, QStringLiteral("INSERT INTO Zy.tblPLZGeo (PLZ, Breite, Laenge) VALUES (?, ?, ?)"));
    // A postcode gets at most one coordinate row, even if several towns carried it.
    QSet<QString> placed;
    int n = 0;
    for (const Region &region : regions())
        for (const Town &t : region.towns) {
            town.run({QStringLiteral("D"), u(t.plz), u(t.ort), u(t.dial),
                      QStringLiteral("05%1").arg(++n, 6, 10, QLatin1Char('0'))});
            if (!placed.contains(u(t.plz))) {
                placed.insert(u(t.plz));
                place.run({u(t.plz), t.latitude, t.longitude});
            }
        }
}

} // namespace

// Goes through the main store's tables in schema order and returns the first one holding a row, or
// an empty string when all are empty. The version table is skipped by a case-insensitive name
// comparison.
QString filledTable(const QSqlDatabase &db)
{
    // Every table the demo writes or the office could: a row anywhere but in the version
    // table, which carries the marks, is one the demo did not write.
    for (const schema::Table &table : schema::tables(schema::Store::Main)) {
        const QString name = QLatin1String(table.name);
        if (name.compare(QLatin1String("tblZySchema"), Qt::CaseInsensitive) == 0)
            continue;
        // A valid value means the LIMIT 1 query found a row.
        if (db::scalar(db, QStringLiteral("SELECT 1 FROM Zy.%1 LIMIT 1").arg(name)).isValid())
            return name;
    }
    return QString();
}

namespace {

// Rows of the version table beside the schema's own: the table every program reads
// first, and one that no office edits.
const char *const kDemoMark = "Tesk.Zy-Demo";
// Written as the last step of fill, just before the commit, while kDemoMark is written at its
// start.
const char *const kDemoComplete = "Tesk.Zy-Demo vollständig";

bool hasMark(const QSqlDatabase &db, const char *mark)
{
    // Counts rows by component name; any number above zero counts as marked.
    return db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM Zy.tblZySchema WHERE Komponente = ?"),
                      {QString::fromUtf8(mark)})
               .toInt()
           > 0;
}

void writeMark(const QSqlDatabase &db, const char *mark)
{
    // The mark row carries the current schema version as its Version.
    db::exec(db, QStringLiteral("INSERT INTO Zy.tblZySchema (Komponente, Version) VALUES (?, ?)"),
             {QString::fromUtf8(mark), schema::kVersion});
}

} // namespace

// Only the start mark gives Unfinished and both marks give Complete. A completion mark without the
// start mark gives None.
DemoMark demoMark(const QSqlDatabase &db)
{
    if (!hasMark(db, kDemoMark))
        return DemoMark::None;
    return hasMark(db, kDemoComplete) ? DemoMark::Complete : DemoMark::Unfinished;
}

// Writes the start mark alone; fill later checks for it and does not write it twice.
void markDemo(const QSqlDatabase &db) { writeMark(db, kDemoMark); }

void fill(const QSqlDatabase &db, const DemoOptions &options)
{
    // Validation comes first, so a bad option throws before the clock is read or any transaction
    // is opened.
    validate(options);
    const QDate today = Clock::today();
    Rng rng(options.seed);

    // Every write up to tx.commit(), both marks included, runs in this transaction.
    db::Transaction tx(db);
    requireEmpty(db);
    // A database already marked by markDemo keeps a single start-mark row.
    if (!hasMark(db, kDemoMark))
        markDemo(db);

    {
        Insert branch(db, QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"));
        // Branch numbers run from 1 to options.branches, matching the Fil values fillPersons
        // writes.
        for (int b = 0; b < options.branches; ++b)
            branch.run({b + 1, branchFirm(b)});
    }
    {
        Insert group(db, QStringLiteral("INSERT INTO Zy.tblZyGruppen (GrpID, GrpSN, Bezeichnung) VALUES (?, ?, ?)"));
        for (const Group &g : kGroups)
            group.run({g.id, kInstallation, u(g.name)});
    }
    qint64 firstUser = 0;
    for (const DemoUser &du : kUsers) {
        // The engine hands back the new USRIDX. The first user's key is kept as the WhoChngUSRIDX
        // of every generated person.
        const qint64 key = db::insertReturningKey(
            db,
            QStringLiteral("INSERT INTO Zy.tblZyUser (UsrName, gesperrt, Anmeldename, Anrede, Abteilung, Level, GrpID, "
                           "GrpSN) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {u(du.name), du.locked ? 1 : 0, u(du.login), u(du.salutation), u(du.department), du.level, du.group,
             kInstallation},
            QStringLiteral("USRIDX"));
        if (firstUser == 0)
            firstUser = key;
    }
    {
        Insert right(db, QStringLiteral("INSERT INTO Zy.tblGrpRechte (GrpID, GrpSN, MenID, Mandant, Recht) "
                                        "VALUES (?, ?, ?, ?, ?)"));
        for (const Right &r : kRights) {
            // Rows for a specific branch beyond the chosen count are skipped, while branch 0 rows
            // are always written. An empty right is bound as NULL.
            if (r.branch > options.branches)
                continue;
            right.run({r.group, kInstallation, r.menId, r.branch, r.right ? QVariant(*r.right) : QVariant()});
        }
    }

    fillPersonnelCatalogues(db);
    fillPickerCatalogues(db);
    fillMunicipalities(db);

    const int changedBy = static_cast<int>(firstUser);
    // The three kinds share one rng in this order, so a change in the employee count also changes
    // every applicant and client.
    fillPersons(db, rng, Kind::Employee, options.employees, options.branches, changedBy, today);
    fillPersons(db, rng, Kind::Applicant, options.applicants, options.branches, changedBy, today);
    fillPersons(db, rng, Kind::Client, options.clients, options.branches, changedBy, today);
    // These fillers get the seed rather than rng, so their draws do not depend on how far the
    // person generator advanced it.
    fillTariffs(db, options.seed);
    fillAccounts(db, options.seed);
    fillIssuedItems(db, options.seed);
    // The board's customers first, so that every customer states its qualifications.
    fillDispo(db, options.seed);
    fillHours(db, options.seed);
    fillQualifications(db, options.seed);
    fillMatching(db, options.seed);
    fillProfiles(db, options.seed);
    fillSocialInsurance(db, options.seed);
    fillContractForms(db);
    fillCustomerActions(db, options.seed);
    fillPersonDocuments(db, options.seed, options.documentFolder);
    fillAppointmentExtras(db, options.seed, options.installationFolder);
    fillOverview(db, options.seed);
    fillPersonnelExamples(db);
    fillGrossPay(db);
    fillChecklistTexts(db);
    fillAccidentReports(db);
    fillExaminations(db, options.seed);
    fillCertificateForm(db);
    fillMasterDataLists(db, options.seed, today);
    // The completion mark goes in just before the commit, so a fill that threw earlier never
    // carries it.
    writeMark(db, kDemoComplete);
    tx.commit();
    // Planner statistics for the rows just written: without them PostgreSQL takes the
    // fresh tables for empty and joins the lists row by row until autovacuum comes by.
    // Only the system's own tables: the server's catalogues are not the office's to
    // analyse, and the server warns about each one it skips.
    if (db::engineOf(db) == db::Engine::PostgreSQL) {
        QStringList tables;
        db::Result r = db::exec(db, QStringLiteral("SELECT tablename FROM pg_catalog.pg_tables WHERE schemaname = ? "
                                                   "ORDER BY tablename"),
                                {QStringLiteral("zy")});
        while (r.next())
            tables << QStringLiteral("zy.")
                          + db.driver()->escapeIdentifier(r.value(0).toString(), QSqlDriver::TableName);
        // The catalogue result is released before ANALYZE runs on the same connection.
        r.release();
        if (!tables.isEmpty())
            db::exec(db, QStringLiteral("ANALYZE ") + tables.join(QStringLiteral(", ")));
    }
}

// Maps settings row numbers to their text values: the demo company, folders, the installation
// number, fixed demo values and the bounds of the four number ranges. writeInstallation copies
// every row into zystart.ini as Psy/<row> for the demo database.
QMap<int, QString> settingsRows(const QString &installationFolder, const QString &tempFolder)
{
    QMap<int, QString> rows;
    rows.insert(0, u(kCompany));
    rows.insert(2, u(kCompanyStreet));
    rows.insert(3, u(kCompanyPostCode));
    rows.insert(4, u(kCompanyTown));
    rows.insert(5, QStringLiteral("52841937"));
    rows.insert(12, installationFolder);
    rows.insert(16, QString::number(kInstallation));
    rows.insert(21, QStringLiteral("120458763"));
    rows.insert(26, tempFolder);
    rows.insert(28, QStringLiteral("buero@rheinland-personal.example"));
    rows.insert(32, QStringLiteral("0"));
    rows.insert(35, payrollFolder(tempFolder));
    rows.insert(40, QStringLiteral("RP4711"));
    rows.insert(73, QStringLiteral("W"));
    rows.insert(74, QStringLiteral("5"));
    // Each range writes its low and high into its own row pair: employees put "1000" into row 150
    // and "49999" into row 151.
    for (const Range &r : {kEmployeeRange, kApplicantRange, kOrderRange, kClientRange}) {
        rows.insert(r.lowRow, QString::number(r.low));
        rows.insert(r.highRow, QString::number(r.high));
    }
    rows.insert(171, QStringLiteral("214/5723/0815"));
    rows.insert(173, documentFolder(tempFolder));
    rows.insert(176, QStringLiteral("6"));
    rows.insert(193, QStringLiteral("Z"));
    rows.insert(194, QStringLiteral("J"));
    return rows;
}

// The folder DOKUMENTE inside the given temporary folder, used for settings row 173.
QString documentFolder(const QString &tempFolder) { return QDir(tempFolder).filePath(QStringLiteral("DOKUMENTE")); }

QList<QPair<QString, QString>> fileEntry(const QString &databaseFile)
{
    // The database path is made absolute, so the entry does not depend on the working directory of
    // whoever reads it.
    return {{QStringLiteral("Driver"), QStringLiteral("SQLite")},
            {QStringLiteral("Database"), QFileInfo(databaseFile).absoluteFilePath()},
            // the owner mark by which ZySQL finds the system's databases
            {QStringLiteral("UID"), QStringLiteral("Zy")}};
}

// Returns the smallest USRIDX among rows with the first demo user's login, or nothing when no such
// row exists.
std::optional<qint32> demoUser(const QSqlDatabase &db)
{
    // On PostgreSQL a fill that was cut off has used up keys: the first user is found by
    // login, not taken to be 1.
    const QVariant key = db::scalar(db, QStringLiteral("SELECT MIN(USRIDX) FROM Zy.tblZyUser WHERE Anmeldename = ?"),
                                    {u(kUsers.front().login)});
    if (key.isNull())
        return std::nullopt;
    return key.toInt();
}

// Passes key 1 directly instead of reading it from the database.
void writeInstallation(const QString &configDir, const QString &dataDir, const QString &databaseFile)
{
    // The first user row of an empty database gets key 1 on both engines.
    writeInstallation(configDir, dataDir, QStringLiteral("ZyDemo"), fileEntry(databaseFile), 1);
}

namespace {

// An old work folder goes only while it holds nothing but what was drafted there (the INI
// draft and the side files QSettings and QFile::copy leave); anything else in it is
// someone's own, and the folder stays as it is.
void removeWorkFolder(const QString &path)
{
    // Matches draft.ini, draft.ini.lock, draft.ini with a six-character suffix, and qt_temp with a
    // six-character suffix; nothing else counts as drafted.
    static const QRegularExpression drafted(
        QStringLiteral("^(draft\\.ini(\\.lock|\\.[A-Za-z0-9]{6})?|qt_temp\\.[A-Za-z0-9]{6})$"));
    const QFileInfoList entries =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &f : entries) {
        // A symbolic link, a subfolder or any other name makes the whole folder stay, before
        // anything is removed.
        if (f.isSymLink() || !f.isFile() || !drafted.match(f.fileName()).hasMatch())
            return;
    }
    for (const QFileInfo &f : entries)
        QFile::remove(f.absoluteFilePath());
    // Removal and rmdir results are not checked: a folder that cannot be emptied simply stays.
    QDir().rmdir(path);
}

// What a run cut off while it wrote left in this installation's own folders: the drafts
// of its database files (tools::kDraftMark and a draft tag of a run that has ended) and
// the work folders in which earlier versions drafted the INI files (".zydemo-" and six
// random characters, holding nothing else). A file or folder of any other name or content
// is not the run's, whatever it is called (an administrator's "zystart.ini.entwurf" or
// ".zydemo-backup" stays). The program's folder is shared with every other installation
// and is left alone.
void removeDrafts(const QStringList &folders)
{
    // A name must end in the draft mark followed by a draft tag. Only tags that
    // util::isLeftoverDraftTag reports as left over lead to removal, so a draft of a run still
    // going stays.
    static const QRegularExpression draft(QStringLiteral("%1(%2)$")
                                              .arg(QRegularExpression::escape(QLatin1String(tools::kDraftMark)),
                                                   util::draftTagPattern()));
    static const QRegularExpression workFolder(QStringLiteral("^\\.zydemo-[A-Za-z0-9]{6}$"));
    for (const QString &folder : folders) {
        QDir dir(folder);
        if (!dir.exists())
            continue;
        // The wildcard only narrows the listing; the anchored pattern decides, and captures the
        // tag after the mark.
        for (const QFileInfo &f : dir.entryInfoList({QLatin1Char('*') + QLatin1String(tools::kDraftMark) + u'*'},
                                                    QDir::Files | QDir::Hidden | QDir::System)) {
            const QRegularExpressionMatch m = draft.match(f.fileName());
            if (m.hasMatch() && util::isLeftoverDraftTag(m.captured(1)))
                QFile::remove(f.absoluteFilePath());
        }
        // Only folders named ".zydemo-" plus exactly six letters or digits are looked at, and
        // removeWorkFolder then decides by their content.
        for (const QFileInfo &d : dir.entryInfoList({QStringLiteral(".zydemo-*")}, QDir::Dirs | QDir::Hidden)) {
            if (workFolder.match(d.fileName()).hasMatch())
                removeWorkFolder(d.absoluteFilePath());
        }
    }
}

} // namespace

// Creates folders, removes leftover drafts, writes templates, the temporary store and whatever
// alsoWrite adds, and only then replaces the installation's files in one host::replaceFiles call.
// A usrIdx means the demo's own database; without one the office's zystart.ini content is kept.
QList<host::KeptFile> writeInstallation(const QString &configDir, const QString &dataDir, const QString &dataSource,
                                       const QList<QPair<QString, QString>> &entry, std::optional<qint32> usrIdx,
                                       const std::function<void()> &alsoWrite,
                                       const std::function<void(const QList<host::KeptFile> &)> &announce)
{
    const QString installationFile = QDir(configDir).filePath(QStringLiteral("zystart.ini"));
    // The configuration folder is owner-only when created here; the data folder gets default
    // permissions.
    makeFolder(configDir, true);
    makeFolder(dataDir, false);
    // The installation's own files (forms, manual, letters, templates) are the person's:
    // settings row 12 names the data folder, which the person may write.
    const QMap<int, QString> rows = settingsRows(dataDir, dataDir);
    const QString forms = QDir(rows.value(12)).filePath(QStringLiteral("Formulare"));
    const QString svnetFolder = QDir(dataDir).filePath(QStringLiteral("sv.net"));
    // Drafts left by an earlier run are cleared before this run writes new ones into the same
    // folders.
    removeDrafts({configDir, dataDir, svnetFolder, payrollFolder(dataDir)});
    makeFolder(rows.value(173), false);

    // The registry values, written into registry.ini with the other two files at the end:
    // the program's folder, where the online updater unpacks and finds zystart, and for
    // the demo the folder of its sv.net. An office's sv.net is its own: neither a database
    // with the demo's firm number nor the registry value that names its folder is made up
    // for it.
    QList<QPair<QString, QString>> registryValues{
        {registryKeyPath(Registry::LocalMachine, QStringLiteral("SOFTWARE\\Vantor\\tesk.Zy\\1.80\\Zy"),
                         QStringLiteral("ZyPath")),
         programFolder()}};
    if (usrIdx) {
        // A missing sv.net file is created with settings row 5; an existing one is kept.
        if (!QFileInfo::exists(QDir(svnetFolder).filePath(QStringLiteral("SVNDat1.mdb"))))
            createSvNetFile(svnetFolder, rows.value(5));
        registryValues.append({registryKeyPath(Registry::LocalMachine, QStringLiteral("SOFTWARE\\ITSG\\sv.net"),
                                               QStringLiteral("DataDir")),
                               QDir::toNativeSeparators(QFileInfo(svnetFolder).absoluteFilePath())});
    }
    // Each template, manual and letter helper writes under the data folder from row 12; the
    // contract and form templates keep files that already exist.
    writeContractTemplates(forms);
    writeCertificateTemplate(forms);
    writeManual(QDir(rows.value(12)).filePath(QStringLiteral("DOKUMENTATION/TESKZYLEXIKON.PDF")));
    writeAppointmentDocuments(rows.value(12));
    writeMailMergeTemplates(QDir(rows.value(12)).filePath(QStringLiteral("Vorlagen")));

    const QString tempDb = QDir(dataDir).filePath(QStringLiteral("TEMPOR.MDB"));
    // The temporary store is created empty only when TEMPOR.MDB is missing; an existing one is not
    // touched.
    if (!QFileInfo::exists(tempDb))
        tools::writeStoreFile(tempDb, schema::Store::Temp, [](const QSqlDatabase &) {});
    if (alsoWrite)
        alsoWrite();

    // The data source, the registry and the installation file last, so that a failure
    // before leaves the workstation as it was; the three change as one step. Each is
    // edited in its lines: what the step does not set stays byte for byte.
    const auto connectTo = [&dataSource](host::IniBytes &ini) {
        ini.setValue(QStringLiteral("Datenbank/DAOConnect"), QStringLiteral("ODBC;DSN=") + dataSource);
        ini.setValue(QStringLiteral("Datenbank/ADOConnect"), QStringLiteral("DSN=") + dataSource);
    };
    QList<host::NewFile> files;
    // odbc.ini is only touched when an entry is given: the group named after the data source is
    // set to it, and other groups keep their bytes.
    if (!entry.isEmpty())
        files.append({QStringLiteral("odbc.ini"), [&](const host::HeldFile &held) {
                          host::IniBytes ini(held.bytes.value_or(QByteArray()));
                          ini.replaceGroup(dataSource, entry);
                          return ini.bytes();
                      }});
    // Each registry value is set in its own line of registry.ini; everything else in the file
    // stays as it was.
    files.append({QStringLiteral("registry.ini"), [&](const host::HeldFile &held) {
                      host::IniBytes ini(held.bytes.value_or(QByteArray()));
                      for (const auto &[key, value] : registryValues)
                          ini.setValue(key, value);
                      return ini.bytes();
                  }});

    if (!usrIdx) {
        // An office's database: its users and settings are the office's, not the demo's.
        // The workstation keeps what it has and gets the folders it needs to start; a
        // file the demo wrote holds the demo's user and settings and is not kept.
        files.append({QStringLiteral("zystart.ini"), [&](const host::HeldFile &held) {
                          // Reads the zystart.ini on disk. Only when both the first demo login and
                          // the demo company's name match is the old content dropped and the file
                          // rebuilt from empty.
                          const QSettings before(installationFile, QSettings::IniFormat);
                          const bool demoFile =
                              before.value(QStringLiteral("Benutzer/strAnmeldename")).toString() == u(kUsers.front().login)
                              && before.value(QStringLiteral("Psy/0")).toString() == u(kCompany);
                          host::IniBytes ini(demoFile ? QByteArray() : held.bytes.value_or(QByteArray()));
                          connectTo(ini);
                          // Only keys the file lacks are added: Mandant 1 and the folder rows 12,
                          // 26, 35 and 173. An office's own values win.
                          if (!ini.contains(QStringLiteral("Sitzung/Mandant")))
                              ini.setValue(QStringLiteral("Sitzung/Mandant"), QStringLiteral("1"));
                          for (const int row : {12, 26, 35, 173}) {
                              const QString key = QStringLiteral("Psy/%1").arg(row);
                              if (!ini.contains(key))
                                  ini.setValue(key, rows.value(row));
                          }
                          return ini.bytes();
                      }});
        return host::replaceFiles(configDir, files, announce);
    }

    // The demo's database: the demo's user and settings, in a file of its own.
    files.append({QStringLiteral("zystart.ini"), [&](const host::HeldFile &) {
                      const DemoUser &user = kUsers.front();
                      host::IniBytes ini;
                      connectTo(ini);
                      const QList<QPair<QString, QString>> values{
                          {QStringLiteral("Sitzung/Mandant"), QStringLiteral("1")},
                          {QStringLiteral("Sitzung/USRIDX"), QString::number(*usrIdx)},
                          {QStringLiteral("Sitzung/Tarifgebiet"), rows.value(73)},
                          {QStringLiteral("Sitzung/PsyVAnschrift"),
                           QStringLiteral("%1 · %2 · %3 %4").arg(rows.value(0), rows.value(2), rows.value(3), rows.value(4))},
                          {QStringLiteral("Benutzer/strName"), u(user.name)},
                          {QStringLiteral("Benutzer/strAnrede"), u(user.salutation)},
                          {QStringLiteral("Benutzer/strAbteilung"), u(user.department)},
                          {QStringLiteral("Benutzer/lngLevel"), QString::number(user.level)},
                          {QStringLiteral("Benutzer/lngGrpID"), QString::number(user.group)},
                          {QStringLiteral("Benutzer/lngGrpSN"), QString::number(kInstallation)},
                          {QStringLiteral("Benutzer/strAnmeldename"), u(user.login)},
                          {QStringLiteral("Benutzer/strKennwort"), QString()},
                      };
                      for (const auto &[key, value] : values)
                          ini.setValue(key, value);
                      // Every settings row from settingsRows goes in as Psy/<row>, in ascending
                      // row order.
                      for (auto it = rows.cbegin(); it != rows.cend(); ++it)
                          ini.setValue(QStringLiteral("Psy/%1").arg(it.key()), it.value());
                      // Support and replication entries point at local or reserved addresses and a
                      // command that does nothing, so the demo reaches no real service.
                      for (const auto &[key, value] : QList<QPair<QString, QString>>{
                               {QStringLiteral("Support/Server"), QStringLiteral("smtp://127.0.0.1:2525")},
                               {QStringLiteral("Support/Account"), QString()},
                               {QStringLiteral("Support/Password"), QString()},
                               {QStringLiteral("Support/Sender"), QStringLiteral("support@example.invalid")},
                               {QStringLiteral("Support/Recipient"), QStringLiteral("support@example.invalid")},
                               {QStringLiteral("Support/Hotline"), QStringLiteral("0800 000000 (kostenfrei)")},
                               {QStringLiteral("Support/Fernwartung"), QStringLiteral("fernwartung.sh")},
                               {QStringLiteral("Support/Ticket"), QStringLiteral("https://support.example.invalid/ticket")},
                               {QStringLiteral("Programme/Replikation"), QStringLiteral("/usr/bin/true")}})
                          ini.setValue(key, value);
                      return ini.bytes();
                  }});
    return host::replaceFiles(configDir, files, announce);
}

} // namespace zy::demo
