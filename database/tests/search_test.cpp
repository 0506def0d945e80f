/*
 * Checks the text helpers for phonetic keys, folding and German name order in C++, and then checks
 * that each database engine returns the same results through its own functions, procedures and
 * search views. The tables kSoundex and kGermanOrder give the expected values to both the plain
 * tests and the engine tests. SearchDb runs once per engine from test::engines(). Its tests insert
 * rows into tblPers and the history or tariff tables, call prcPHistSetAll or prcFaktGehaltSetAll
 * for a date, and only then read that date's row from qryPerSuche by Stichtag and persnr.
 */
#include "database/procedures/registry.h"
#include "database/textcompare.h"
#include "platform/locale.h"
#include "testsupport/testdb.h"

#include <QDate>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <tuple>

using namespace zy;

namespace {

// One input paired with its expected key; inputs without letters, such as "" and "123", expect an
// empty key.
struct SoundexCase {
    const char *text;
    const char *key;
};
// Classic SOUNDEX, umlauts folded first; H and W do not separate equal digits.
const SoundexCase kSoundex[] = {
    {"Robert", "R163"},  {"Rupert", "R163"},  {"Ashcraft", "A261"}, {"Tymczak", "T522"}, {"Pfister", "P236"},
    {"Müller", "M460"},  {"Mueller", "M460"}, {"Meier", "M600"},    {"Mayer", "M600"},   {"Strauß", "S362"},
    {"O'Brien", "O165"}, {"Honeyman", "H555"}, {"", ""},             {"123", ""},         {"Ärger", "A626"},
};

} // namespace

TEST(TextCompare, SoundexAndFoldingOfTheReference)
{
    for (const SoundexCase &c : kSoundex)
        EXPECT_EQ(db::soundex(QString::fromUtf8(c.text)), QString::fromLatin1(c.key)) << c.text;
    // The expected string shows that ASCII letters and umlauts are lowercased, Ü becomes u and ß
    // becomes ss, while É is left as it stands, capital included.
    EXPECT_EQ(db::foldForCompare(QStringLiteral("MÜLLER Straße Éva")), QStringLiteral("muller strasse Éva"));
}

class SearchDb : public test::DbTest {
protected:
    // On PostgreSQL the engine functions are called with the zy. prefix, as in zy.zy_soundex; on
    // any other engine the bare name is used.
    QString fn(const char *name) const
    {
        return (GetParam() == db::Engine::PostgreSQL ? QStringLiteral("zy.") : QString()) + QString::fromLatin1(name);
    }
    // persnr and Fil are inserted after copying more, so they override any keys of the same name
    // in it.
    void person(int persnr, int fil, const QVariantMap &more = {})
    {
        QVariantMap v = more;
        v.insert(QStringLiteral("persnr"), persnr);
        v.insert(QStringLiteral("Fil"), fil);
        test::insertRow(conn, "tblPers", v);
    }
    void call(const char *proc, const QDate &date)
    {
        db::Procedures::call(conn, QString::fromLatin1(proc), {{QStringLiteral("HDatum"), date}});
    }
    // Takes the connection as a parameter so each thread can read through its own connection. The
    // column name goes into the SQL text via arg, so only literal column names belong here.
    QVariant searchValue(const QSqlDatabase &d, const char *column, int persnr, const QDate &date)
    {
        return db::scalar(d, QStringLiteral("SELECT %1 FROM Zy.qryPerSuche WHERE (Stichtag = ?) AND (persnr = ?)")
                                 .arg(QLatin1String(column)),
                          {date, persnr});
    }
};

TEST_P(SearchDb, TheEngineFunctionsGiveTheReferenceValues)
{
    for (const SoundexCase &c : kSoundex) {
        const QString text = QString::fromUtf8(c.text);
        // Each reference case must give the same string from the engine function as from the C++
        // helper, for both soundex and folding.
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT %1(?)").arg(fn("zy_soundex")), {text}).toString(),
                  db::soundex(text))
            << c.text;
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT %1(?)").arg(fn("zy_fold")), {text}).toString(),
                  db::foldForCompare(text))
            << c.text;
    }
    // NULL in must give SQL NULL out, not an empty string.
    EXPECT_TRUE(db::scalar(conn, QStringLiteral("SELECT %1(NULL)").arg(fn("zy_soundex"))).isNull());
}

TEST_P(SearchDb, HistoryStateOfTheDateWithoutTouchingThePersonRow)
{
    // The base values on the person row: 1001 works 40 hours with kk AOK, and 1002 works 20 hours
    // and gets no history entries.
    person(1001, 1, {{QStringLiteral("wostd"), 40.0}, {QStringLiteral("kk"), QStringLiteral("AOK")}});
    person(1002, 1, {{QStringLiteral("wostd"), 20.0}});
    // insertRow with the key column name returns the generated PHistID, which is kept here so the
    // entry can be deleted later.
    const auto entry = [&](int persnr, const QDate &from, double wostd) {
        return test::insertRow(conn, "tblPHist",
                               {{QStringLiteral("SN"), 1}, {QStringLiteral("persnr"), persnr}, {QStringLiteral("Fil"), 1},
                                {QStringLiteral("GDatum"), from}, {QStringLiteral("wostd"), wostd},
                                {QStringLiteral("kk"), QStringLiteral("TK")}},
                               "PHistID");
    };
    entry(1001, QDate(2024, 1, 1), 35.0);
    const qint64 later = entry(1001, QDate(2024, 6, 1), 30.0);

    const QDate march(2024, 3, 15), july(2024, 7, 1), before(2023, 12, 1);
    for (const QDate &d : {march, july, before})
        call("prcPHistSetAll", d);
    // 15 Mar falls under the entry from 1 Jan (35) and 1 Jul under the one from 1 Jun (30). 1 Dec
    // 2023 comes before every entry, so it falls back to the person row's 40.
    EXPECT_DOUBLE_EQ(searchValue(conn, "wostd", 1001, march).toDouble(), 35.0);
    EXPECT_DOUBLE_EQ(searchValue(conn, "wostd", 1001, july).toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(searchValue(conn, "wostd", 1001, before).toDouble(), 40.0); // before the first entry
    // kk comes from the history entry (TK), not from the person row (AOK).
    EXPECT_EQ(searchValue(conn, "kk", 1001, july).toString(), QStringLiteral("TK"));
    EXPECT_DOUBLE_EQ(searchValue(conn, "wostd", 1002, july).toDouble(), 20.0);   // no history
    // Preparing must not write the history values back into tblPers.
    EXPECT_DOUBLE_EQ(db::scalar(conn, QStringLiteral("SELECT wostd FROM Zy.tblPers WHERE persnr = 1001")).toDouble(),
                     40.0);
    // One row per person at the date; both persons appear even though only 1001 has history.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.qryPerSuche WHERE Stichtag = ?"), {july}).toInt(),
              2);

    // Preparing again writes nothing new; a deleted entry gives way to the one before.
    const int rows = db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPStand")).toInt();
    call("prcPHistSetAll", july);
    // Running the preparation again for a date that is already prepared leaves the row count of
    // tblPStand unchanged.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPStand")).toInt(), rows);
    db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPHist WHERE PHistID = ?"), {later});
    call("prcPHistSetAll", july);
    // With the 1 Jun entry gone, July falls back to the 1 Jan entry: 35.
    EXPECT_DOUBLE_EQ(searchValue(conn, "wostd", 1001, july).toDouble(), 35.0);
}

TEST_P(SearchDb, HourlyWageOfTariffBoundPersonsOnly)
{
    test::insertRow(conn, "tblTarife",
                    {{QStringLiteral("TarID"), 7}, {QStringLiteral("SN"), 1}, {QStringLiteral("TarName"), QStringLiteral("EG 2")},
                     {QStringLiteral("PLohn"), 10.0}, {QStringLiteral("GLohn"), 9.0}});
    // Each rate row gives GLohn one less than PLohn.
    const auto rate = [&](const QVariant &from, double plohn) {
        test::insertRow(conn, "tblTarEntgelte",
                        {{QStringLiteral("SN"), 1}, {QStringLiteral("TarID"), 7}, {QStringLiteral("TarSN"), 1},
                         {QStringLiteral("TarGiltVon"), from}, {QStringLiteral("PLohn"), plohn},
                         {QStringLiteral("GLohn"), plohn - 1}});
    };
    // A null QDate as TarGiltVon gives a rate with no start date; it is the only one in force
    // before 1 Apr.
    rate(QVariant(QMetaType(QMetaType::QDate)), 11.0);
    rate(QDate(2024, 4, 1), 12.5);
    person(1001, 1, {{QStringLiteral("TarBindung"), 1}, {QStringLiteral("TarID"), 7}, {QStringLiteral("TarSN"), 1},
                     {QStringLiteral("TarZulage"), 0.5}, {QStringLiteral("stdlohn"), 99.0}});
    person(1002, 1, {{QStringLiteral("TarBindung"), 0}, {QStringLiteral("stdlohn"), 15.0}});

    const QDate march(2024, 3, 1), may(2024, 5, 1);
    call("prcFaktGehaltSetAll", march);
    call("prcFaktGehaltSetAll", may);
    // March: the undated rate 11.0 plus TarZulage 0.5 gives 11.5, so the base PLohn 10.0 of
    // tblTarife is not used. May: 12.5 + 0.5 = 13.0. The unbound 1002 keeps its own 15.0.
    EXPECT_DOUBLE_EQ(searchValue(conn, "stdlohn", 1001, march).toDouble(), 11.5);
    EXPECT_DOUBLE_EQ(searchValue(conn, "stdlohn", 1001, may).toDouble(), 13.0);
    EXPECT_EQ(searchValue(conn, "TarName", 1001, may).toString(), QStringLiteral("EG 2"));
    EXPECT_DOUBLE_EQ(searchValue(conn, "stdlohn", 1002, may).toDouble(), 15.0);
    EXPECT_DOUBLE_EQ(db::scalar(conn, QStringLiteral("SELECT stdlohn FROM Zy.tblPers WHERE persnr = 1001")).toDouble(),
                     99.0);

    // No longer bound: the own wage shows again.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET TarBindung = 0 WHERE persnr = 1001"));
    call("prcFaktGehaltSetAll", may);
    // After the binding is cleared, preparing May again replaces 13.0 with the person's own 99.0.
    EXPECT_DOUBLE_EQ(searchValue(conn, "stdlohn", 1001, may).toDouble(), 99.0);
}

TEST_P(SearchDb, APersonWithSeveralExaminationsIsFoundByEach)
{
    person(1001, 1);
    // Two examination rows for the same person at branch 1.
    for (const char *g : {"G 25", "G 37"})
        test::insertRow(conn, "tblGUnt",
                        {{QStringLiteral("SN"), 1}, {QStringLiteral("persnr"), 1001}, {QStringLiteral("Fil"), 1},
                         {QStringLiteral("GUnt"), QString::fromLatin1(g)}});
    const QDate day(2024, 3, 1);
    call("prcPHistSetAll", day);
    for (const char *g : {"G 25", "G 37"})
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(DISTINCT persnr) FROM Zy.qryPerSuche "
                                                  "WHERE (Stichtag = ?) AND (GUnt = ?)"),
                             {day, QString::fromLatin1(g)})
                      .toInt(),
                  1);
    // However many examination rows there are, the prepared date holds only one person and branch
    // pair.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT persnr, Fil FROM Zy.qryPerSuche "
                                              "WHERE Stichtag = ?) x"),
                         {day})
                  .toInt(),
              1);
}

// Two workstations prepare different dates at the same time; each reads its own.
TEST_P(SearchDb, TwoConnectionsPrepareTheirOwnDatesAtOnce)
{
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "SQLite serializes its writers; the case is the server's";
    person(1001, 1, {{QStringLiteral("wostd"), 40.0}});
    test::insertRow(conn, "tblPHist",
                    {{QStringLiteral("SN"), 1}, {QStringLiteral("persnr"), 1001}, {QStringLiteral("Fil"), 1},
                     {QStringLiteral("GDatum"), QDate(2024, 6, 1)}, {QStringLiteral("wostd"), 30.0}},
                    "PHistID");
    // Each thread opens its own named connection from this string; a QSqlDatabase handle is not
    // shared between threads.
    const QString connect = database->connectString();
    // Atomic because both threads increment it at the same time.
    std::atomic<int> failures{0};
    // Ten prepare-and-read rounds. A wrong value or a DbError counts as a failure. Expected: 1 Mar
    // comes before the 1 Jun entry, so the person row's 40; 1 Jul gives the entry's 30.
    const auto workstation = [&](const QString &name, const QDate &date, double expected) {
        try {
            QSqlDatabase d = db::open(connect, name);
            for (int i = 0; i < 10; ++i) {
                db::Procedures::call(d, QStringLiteral("prcPHistSetAll"), {{QStringLiteral("HDatum"), date}});
                if (searchValue(d, "wostd", 1001, date).toDouble() != expected)
                    ++failures;
            }
        } catch (const db::DbError &) {
            ++failures;
        }
        // d lives only inside the try block, so its handle is released before close removes the
        // named connection, even after an error.
        db::close(name);
    };
    std::thread a(workstation, QStringLiteral("wsA"), QDate(2024, 3, 1), 40.0);
    std::thread b(workstation, QStringLiteral("wsB"), QDate(2024, 7, 1), 30.0);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
}

// The search views offer the columns in the order of the search statement; the further
// columns stand beside their neighbours.
TEST_P(SearchDb, TheViewsOfferTheColumnsInTheSearchStatementsOrder)
{
    const QStringList statement = QStringLiteral(
        "persnr name_komplett Fil name vorname A1 A2 A3 A4 A5 staat tel beruf1 beruf2 beruf3 berufe geschl plz ort ein "
        "aus KndGrund geb fschein kfz KSt Befristet stdlohn Status persnr_Ref sv kk stklasse TarName gehalt ttg "
        "PGehaltFakt GGehaltFakt PLohn GLohn TarZulage TarZulageUP wostd rv_nr Email Email2").split(QLatin1Char(' '));
    // Columns that are allowed anywhere; they are left out of the order comparison.
    const QStringList further{QStringLiteral("staat_tx"), QStringLiteral("tber"), QStringLiteral("GUnt"),
                              QStringLiteral("BehGrad"), QStringLiteral("Stichtag")};
    for (const char *view : {"qryPerSuche", "qryBewSuche", "qryKliSuche"}) {
        // Only the column layout is inspected here, so the filter is not expected to return any
        // rows.
        db::Result r = db::exec(conn, QStringLiteral("SELECT * FROM Zy.%1 WHERE persnr = 0").arg(QLatin1String(view)));
        QStringList shown, main;
        // Names are lowercased because engines may report column names in different case.
        for (int i = 0; i < r.record().count(); ++i)
            shown << r.record().fieldName(i).toLower();
        for (const QString &c : shown)
            if (!further.contains(c, Qt::CaseInsensitive))
                main << c;
        QStringList expected;
        for (const QString &c : statement)
            expected << c.toLower();
        EXPECT_EQ(main, expected) << view;
        // With main equal to the statement, this count allows exactly five more columns matching
        // further.
        EXPECT_EQ(shown.size(), statement.size() + further.size()) << view;
    }
}

// An employee's pay group at a date is the one of the history entry valid then: a
// regrouping by a history entry shows in the lists and the search from its first day.
TEST_P(SearchDb, HourlyWageFollowsTheHistoryEntryValidAtTheDate)
{
    // Group 7 pays 10.0 and group 8 pays 20.0, with GLohn one less in each.
    for (const auto &[id, name, plohn] : {std::tuple{7, "EG 2", 10.0}, std::tuple{8, "EG 3", 20.0}})
        test::insertRow(conn, "tblTarife",
                        {{QStringLiteral("TarID"), id}, {QStringLiteral("SN"), 1}, {QStringLiteral("TarName"), QString::fromLatin1(name)},
                         {QStringLiteral("PLohn"), plohn}, {QStringLiteral("GLohn"), plohn - 1}});
    person(1001, 1, {{QStringLiteral("TarBindung"), 1}, {QStringLiteral("TarID"), 7}, {QStringLiteral("TarSN"), 1},
                     {QStringLiteral("TarZulage"), 0.5}, {QStringLiteral("stdlohn"), 99.0}});
    const auto entry = [&](const QDate &from, int bound, int group, double supplement) {
        test::insertRow(conn, "tblPHist",
                        {{QStringLiteral("SN"), 1}, {QStringLiteral("persnr"), 1001}, {QStringLiteral("Fil"), 1},
                         {QStringLiteral("GDatum"), from}, {QStringLiteral("TarBindung"), bound},
                         {QStringLiteral("TarID"), group}, {QStringLiteral("TarSN"), 1},
                         {QStringLiteral("TarZulage"), supplement}},
                        "PHistID");
    };
    // From 1 Apr the person is bound to group 8 with a supplement of 1.0; from 1 Sep the person is
    // unbound.
    entry(QDate(2024, 4, 1), 1, 8, 1.0);
    entry(QDate(2024, 9, 1), 0, 8, 1.0);
    const QDate march(2024, 3, 1), may(2024, 5, 1), october(2024, 10, 1);
    // For each date the history state is prepared first and the wage second.
    for (const QDate &d : {march, may, october}) {
        call("prcPHistSetAll", d);
        call("prcFaktGehaltSetAll", d);
    }
    EXPECT_EQ(searchValue(conn, "TarName", 1001, march).toString(), QStringLiteral("EG 2")); // before the first entry
    // March comes before both entries, so the person row's group 7 applies: 10.0 + 0.5 = 10.5. May
    // uses the April entry: 20.0 + 1.0 = 21.0.
    EXPECT_DOUBLE_EQ(searchValue(conn, "stdlohn", 1001, march).toDouble(), 10.5);
    EXPECT_EQ(searchValue(conn, "TarName", 1001, may).toString(), QStringLiteral("EG 3"));
    EXPECT_DOUBLE_EQ(searchValue(conn, "stdlohn", 1001, may).toDouble(), 21.0);
    EXPECT_DOUBLE_EQ(searchValue(conn, "stdlohn", 1001, october).toDouble(), 99.0); // no longer bound: own wage
    // qryPersonal3 must show the same regrouped pay group for the date.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT TarName FROM Zy.qryPersonal3 WHERE (Stichtag = ?) AND (persnr = 1001)"),
                         {may})
                  .toString(),
              QStringLiteral("EG 3"));
}

// Each SearchDb test runs once per engine, and the engine name becomes part of the test name.
INSTANTIATE_TEST_SUITE_P(Engines, SearchDb, testing::ValuesIn(test::engines()), test::engineName);

namespace {

// German dictionary order: umlauts as their vowel, ß as ss, accents and Ł as the base
// letter, case left out; names alike in that way in the order of their bytes.
const char *const kGermanOrder[] = {
    "Bohm",    "Böhm",      "bohm",      "Brandt", "Jäger",  "Jurić",    "Łukasz",
    "Lz",      "Müller Lüdenscheidt",    "Müller-Lüdenscheidt", "Müllerin", "O'Brien", "Ørsted er",
    "Ørstedt", "Otto",      "Özdemir",   "Straße", "Strasser", "van Dyk", "Vanderbilt",
};

QStringList germanOrder()
{
    QStringList out;
    for (const char *n : kGermanOrder)
        out << QString::fromUtf8(n);
    return out;
}

// A fixed permutation, so runs can be repeated; it needs at least five names. For the 20 reference
// names, reversing puts Vanderbilt first, and rotating by five then puts Otto first.
QStringList shuffled(QStringList names)
{
    std::reverse(names.begin(), names.end());
    std::rotate(names.begin(), names.begin() + 5, names.end());
    return names;
}

} // namespace

TEST(TextCompare, NamesCompareInGermanDictionaryOrder)
{
    QStringList names = shuffled(germanOrder());
    // Sorting the shuffled list must restore the reference order. Names such as Bohm, Böhm and
    // bohm tie after folding and are then ordered by their code units, so 'B' comes before 'b' and
    // 'o' before 'ö'. Łukasz sorts before Lz because Ł counts as L and u comes before z.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return compareNames(a, b) < 0; });
    EXPECT_EQ(names, germanOrder());
    // The sort key ignores case, umlauts, ß against ss, and accents, so both spellings give the
    // same key.
    EXPECT_EQ(nameSortKey(QStringLiteral("Jäger-Straße É")), nameSortKey(QStringLiteral("jager-STRASSE e")));
}

// The same order from either engine, through the one ORDER BY term of the database layer.
TEST_P(SearchDb, NamesSortInGermanOrderOnTheEngine)
{
    // Each shuffled name gets its own persnr, counting up from 1.
    int persnr = 0;
    for (const QString &name : shuffled(germanOrder()))
        person(++persnr, 1, {{QStringLiteral("name"), name}});
    QStringList sorted;
    // db::byName builds the engine-specific ORDER BY term for the name column. The rows must come
    // back in the same order as compareNames gives.
    db::Result r = db::exec(conn, QStringLiteral("SELECT name FROM Zy.tblPers ORDER BY ")
                                      + db::byName(GetParam(), QStringLiteral("name")));
    while (r.next())
        sorted << r.value(0).toString();
    EXPECT_EQ(sorted, germanOrder());
}
