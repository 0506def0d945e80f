/*
 * Checks suchBedingungBauen against the expected status, display text and sort list, and, for
 * valid rows, the form of the bound SQL. The eingabe and z helpers fill the three rows and two
 * conjunctions from plain strings. The first two tests need no database. The SuchBedingungDb tests
 * run on each engine from test::engines() through the SuchTest fixture; they compare the hits from
 * treffer and check afterwards that the table still holds six rows.
 */
#include "suchfixture.h"

#include <gtest/gtest.h>

using namespace zy;

namespace {

// Fills the rows from the front. Rows not given stay empty and take no part, and both conjunctions
// default to "", which the builder reports as missing wherever a later row needs one. More than
// three rows make at() throw.
SuchEingabe eingabe(std::initializer_list<SuchZeile> zeilen, const char *l1 = "", const char *l2 = "")
{
    SuchEingabe e;
    size_t i = 0;
    for (const SuchZeile &z : zeilen)
        e.zeilen.at(i++) = z;
    e.verknuepfung = {QString::fromUtf8(l1), QString::fromUtf8(l2)};
    return e;
}

SuchZeile z(const char *feld, const char *vergleich, const char *wert)
{
    return {QString::fromUtf8(feld), QString::fromUtf8(vergleich), QString::fromUtf8(wert)};
}

} // namespace

// Checks both lists in full order and one three-row example on SQLite. Rows 2 and 3 form the group
// after UND, and the repeated Ort adds only one sort entry.
TEST(SuchBedingung, ListsAndTheExampleByteForByte)
{
    ASSERT_EQ(suchFelder().size(), 29);
    EXPECT_EQ(suchFelder().first(), QStringLiteral("Name"));
    EXPECT_EQ(suchFelder().last(), QStringLiteral("Email"));
    EXPECT_EQ(suchVergleiche(), (QStringList{QStringLiteral("="), QStringLiteral("enthält"),
                                             QStringLiteral("enthält nicht"), QStringLiteral("ungleich"),
                                             QStringLiteral("ähnlich"), QStringLiteral("<"), QStringLiteral(">"),
                                             QStringLiteral("<>"), QString()}));

    const SuchBedingung b = suchBedingungBauen(
        eingabe({z("Name", "enthält", "Maier"), z("Ort", "=", "Berlin"), z("Ort", "=", "Hamburg")}, "UND", "ODER"),
        db::Engine::SQLite);
    EXPECT_EQ(b.status, SuchBedingung::Status::Gueltig);
    EXPECT_EQ(b.text, QStringLiteral(" AND (name LIKE '%Maier%') AND ((TRIM(ort)='Berlin') OR (TRIM(ort)='Hamburg'))"));
    EXPECT_EQ(b.sortierung, QStringLiteral("name;Name;TRIM(ort);Ort"));
    // The first row has no leading connector in sql. The bound values are lowercased while the
    // columns are wrapped in zy_fold, and the % signs sit in the value, not in the statement.
    EXPECT_EQ(b.sql, QStringLiteral("(zy_fold(name) LIKE ? ESCAPE '\\') AND ((zy_fold(TRIM(ort)) = ?) OR "
                                    "(zy_fold(TRIM(ort)) = ?))"));
    EXPECT_EQ(b.values, (QVariantList{QStringLiteral("%maier%"), QStringLiteral("berlin"), QStringLiteral("hamburg")}));
}

// Connectors, groups and the rows that take no part.
TEST(SuchBedingung, ConnectorsAndGroups)
{
    // Each case gives the input, the expected status, text and sort list; the sql is only checked
    // for its form below.
    const struct {
        SuchEingabe e;
        SuchBedingung::Status status;
        const char *text;
        const char *sortierung;
    } cases[] = {
        {eingabe({z("Name", "=", "Maier")}), SuchBedingung::Status::Gueltig, " AND (name='Maier')", "name;Name"},
        // Rows 1 and 3: no group, row 3 joins with its own conjunction.
        {eingabe({z("Name", "=", "Maier"), z("", "", ""), z("PLZ", "<", "2")}, "", "ODER"),
         SuchBedingung::Status::Gueltig, " AND (name='Maier') OR (plz<'2')", "name;Name;plz;PLZ"},
        // Row 2 alone stands in its own group and needs its conjunction.
        {eingabe({z("", "", ""), z("Vorname", "<>", "Bernd")}, "UND"), SuchBedingung::Status::Gueltig,
         " AND ((vorname<>'Bernd'))", "vorname;Vorname"},
        {eingabe({z("", "", ""), z("Vorname", "<>", "Bernd")}), SuchBedingung::Status::OhneVerknuepfung, "", ""},
        {eingabe({z("Name", "=", "Maier"), z("Ort", "=", "Berlin")}), SuchBedingung::Status::OhneVerknuepfung, "", ""},
        // An empty operator, field or value keeps the row out; a repeated caption adds no sort entry.
        {eingabe({z("Name", "", "Maier"), z("Name", "=", "Meyer"), z("Ort", "=", "")}, "ODER", ""),
         SuchBedingung::Status::Gueltig, " OR ((name='Meyer'))", ""},
        {eingabe({}), SuchBedingung::Status::Leer, "", ""},
        // Typed values never become SQL: they make the search invalid or are searched as typed.
        {eingabe({z("Personalnummer", "=", "1) OR (1=1")}), SuchBedingung::Status::Ungueltig,
         " AND ((persnr)=1) OR (1=1)", "(persnr);Personalnummer"},
        {eingabe({z("Kostenstelle", "=", "7 ")}), SuchBedingung::Status::Ungueltig, " AND (KSt=7 )", "KSt;Kostenstelle"},
        {eingabe({z("Eintritt", "=", "gestern")}), SuchBedingung::Status::Ungueltig, " AND (ein='gestern')",
         "ein;Eintritt"},
        {eingabe({z("Stundenlohn", ">", "viel")}), SuchBedingung::Status::Ungueltig, " AND ((stdlohn)>viel)",
         "(stdlohn);Stundenlohn"},
    };
    for (const auto &c : cases) {
        const SuchBedingung b = suchBedingungBauen(c.e, db::Engine::PostgreSQL);
        EXPECT_EQ(b.status, c.status) << c.text;
        EXPECT_EQ(b.text, QString::fromUtf8(c.text));
        EXPECT_EQ(b.sortierung, QString::fromUtf8(c.sortierung)) << c.text;
        // For any status but Gueltig nothing may be left to run, even when text shows the typed
        // input, as in the Personalnummer case.
        if (c.status != SuchBedingung::Status::Gueltig) {
            EXPECT_TRUE(b.sql.isEmpty());
            EXPECT_TRUE(b.values.isEmpty());
        } else {
            EXPECT_FALSE(b.sql.startsWith(QLatin1Char(' '))) << "no leading connector: the run binds base AND (...)";
            // Row 1's bracket must be closed whichever rows took part.
            EXPECT_EQ(b.sql.count(QLatin1Char('(')), b.sql.count(QLatin1Char(')')));
        }
    }
}

// Gives the fixture its own name so that TEST_P and INSTANTIATE_TEST_SUITE_P can parameterise it
// by engine.
class SuchBedingungDb : public SuchTest {};

// Each caption and each operator once, on the engine: the classic text, the hits and
// that case and umlauts do not matter.
TEST_P(SuchBedingungDb, EachCaptionAndOperatorFindsItsPersons)
{
    // One case per caption, with Befristet twice for 30 cases, plus two with typed quotes and a
    // percent sign. "O'Brien'); DELETE" is only compared as a value and finds 1003, and a typed %
    // finds nothing instead of every name.
    const struct {
        SuchEingabe e;
        const char *text;
        QList<int> hits;
    } cases[] = {
        {zeile1("Name", "enthält", "mai"), " AND (name LIKE '%mai%')", {1001}},
        {zeile1("Vorname", "=", "anna"), " AND (vorname='anna')", {1001}},
        {zeile1("Beruf", "enthält", "SCHWEISS"), " AND (berufe LIKE '%SCHWEISS%')", {1002}},
        {zeile1("Geschlecht", "ungleich", "W"), " AND (geschl<>'W')", {1002, 1003}},
        {zeile1("Personalnummer", ">", "1001"), " AND ((persnr)>1001)", {1002, 1003}},
        {zeile1("beschäftigt am", "=", "01.06.2021"),
         " AND (ein <= '2021-06-01') AND ((aus >= '2021-06-01') OR (aus IS NULL))", {1001, 1002}},
        {zeile1("Ort", "=", "Berlin"), " AND (TRIM(ort)='Berlin')", {1001, 1003}},
        {zeile1("Strasse", "enthält nicht", "haupt"), " AND (A1 NOT LIKE '%haupt%')", {1002}},
        {zeile1("PLZ", "<", "2"), " AND (plz<'2')", {1001, 1003}},
        {zeile1("Führerschein", "=", "*"), " AND (fschein IS NOT NULL)", {1001}},
        {zeile1("Tätigkeitsmerkmal", "=", "-"), " AND (ttg IS NULL)", {1002, 1003}},
        {zeile1("Tätigkeitsbereich", "<>", "Lager"), " AND (tber<>'Lager')", {1002}},
        {zeile1("KFZ", "ähnlich", "Jaa"), " AND (SOUNDEX(kfz) = SOUNDEX('Jaa'))", {1001}},
        {zeile1("Eintritt", "<", "01.01.2020"), " AND (ein<'2020-01-01')", {1002}},
        {zeile1("Austritt", "enthält", "2023"), " AND (aus LIKE '%2023%')", {1002}},
        {zeile1("Austrittsgrund", "enthält", "KÜNDIG"), " AND (KndGrund LIKE '%KÜNDIG%')", {1002}},
        {zeile1("Geburtstag", "=", "05.03."), " AND (BYTE_SUBSTR(geb,6,2) + BYTE_SUBSTR(geb,9,2)='0305')", {1001}},
        {zeile1("Geburtsdatum", ">", "1.1.1988"), " AND (geb>'1988-01-01')", {1001}},
        {zeile1("Telefon", "=", "030 1"), " AND (tel='030 1')", {1001}},
        {zeile1("Staatsangehörigkeit", "=", "Irisch"), " AND (staat_tx='Irisch')", {1002}},
        {zeile1("Kostenstelle", "=", "7"), " AND (KSt=7)", {1002}},
        {zeile1("Befristet", "=", "n"), " AND (Befristet=0)", {1002, 1003}},
        {zeile1("Befristet", "=", "ja"), " AND (Befristet=1)", {1001}},
        {zeile1("G-Unters.", "=", "G 37"), " AND (GUnt='G 37')", {1001}},
        {zeile1("Status", "=", "b"), " AND (Status='b')", {1002}},
        {zeile1("SV-Schlüssel", "=", "2222"), " AND (sv=2222)", {1002}},
        {zeile1("Krankenkasse", "=", "aok"), " AND (kk='aok')", {1001}},
        {zeile1("Stundenlohn", ">", "13,5"), " AND ((stdlohn)>13.5)", {1002}},
        {zeile1("Behinderung", "=", "50"), " AND (BehGrad=50)", {1001}},
        {zeile1("Email", "enthält", "b@y"), " AND (STRING(Email, ' ', Email2) LIKE '%b@y%')", {1002}},
        {zeile1("Name", "=", "O'Brien'); DELETE"), " AND (name='O'||char(39)||'Brien'||char(39)||'); DELETE')", {1003}},
        {zeile1("Name", "enthält", "%"), " AND (name LIKE '%%%')", {}},
    };
    for (const auto &c : cases) {
        const SuchBedingung b = suchBedingungBauen(c.e, GetParam());
        // Every case must be valid, so treffer always has bound sql to run.
        ASSERT_EQ(b.status, SuchBedingung::Status::Gueltig) << c.text;
        EXPECT_EQ(b.text, QString::fromUtf8(c.text));
        EXPECT_EQ(treffer(b), c.hits) << c.text;
    }
    // After all cases the table still holds its six rows, so the DELETE inside the typed name
    // never ran.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers")).toInt(), 6); // nothing was run
}

// The run binds base AND (condition): an ODER cannot let other branches or numbers <= 0 in.
TEST_P(SuchBedingungDb, AnOrStaysInsideTheBaseFilter)
{
    // Only rows 0 and 1, joined by ODER: row 1 still opens its own group, so the text reads A OR
    // ((B)).
    const SuchBedingung b = suchBedingungBauen(
        {{SuchZeile{QStringLiteral("Name"), QStringLiteral("="), QStringLiteral("Maier")},
          SuchZeile{QStringLiteral("Name"), QStringLiteral("="), QStringLiteral("Meyer")}, SuchZeile{}},
         {QStringLiteral("ODER"), QString()}},
        GetParam());
    EXPECT_EQ(b.text, QStringLiteral(" AND (name='Maier') OR ((name='Meyer'))"));
    EXPECT_EQ(treffer(b), (QList<int>{1001, 1002}));
}

// Runs each TEST_P once for every engine from test::engines(), named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, SuchBedingungDb, testing::ValuesIn(test::engines()), test::engineName);
