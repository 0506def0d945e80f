/*
 * Checks the schema's person links and the procedures that copy, move and delete a person of one
 * kind. Kind 0 rows live in tblPers, kind 1 in tblBew and kind 2 in tblKlienten. The fixture gives
 * each person an appointment, a qualification and a profile row in the kind's tables. The tests
 * run conversions between kinds, moves to a new number and branch, and deletion. They then count
 * the rows left under the old and new keys.
 */
#include "database/procedures/personrows.h"
#include "database/procedures/registry.h"
#include "database/schema/schema.h"
#include "platform/clock.h"
#include "testsupport/testdb.h"

#include <QDate>
#include <QSet>
#include <gtest/gtest.h>

using namespace zy;

namespace {

// The tables of each kind the tests put a row of the person into.
struct KindTables {
    // Also the entry's index in kKinds; the tests index that array by kind.
    int kind;
    const char *person;
    const char *appointments;
    const char *qualifications;
    const char *profiles;
};
// Order must match kind, since kKinds[c.from] and procedures[k.kind] look entries up by it.
constexpr KindTables kKinds[] = {{0, "tblPers", "MATermine", "tblQualRefP", "tblProfilP"},
                                 {1, "tblBew", "BETermine", "tblQualRefB", "tblProfilB"},
                                 {2, "tblKlienten", "KLTermine", "tblQualRefK", "tblProfilK"}};

} // namespace

// Every table keyed by a person is marked once, with the kind it hangs on and what a
// deletion does with it.
TEST(PersonLinks, EveryTableWithPersnrAndFilIsMarked)
{
    QSet<QString> marked;
    for (const schema::PersonLink &l : schema::personLinks()) {
        const QString name = QString::fromLatin1(l.table);
        // Each table may have at most one link.
        EXPECT_FALSE(marked.contains(name)) << l.table << " is marked twice";
        marked.insert(name);
        EXPECT_NE(schema::findTable(schema::Store::Main, name), nullptr) << l.table;
        // The only kinds allowed are -1, 0, 1 and 2.
        EXPECT_TRUE(l.kind >= -1 && l.kind <= 2) << l.table;
        // A table that refuses a deletion must carry the word used to name it.
        if (l.onDelete == schema::OnPersonDelete::Refuse) {
            EXPECT_NE(l.word, nullptr) << l.table << " needs a word for the refusal";
        }
    }
    // The other direction: every Main table having both a persnr and a Fil column must be among
    // the marked ones.
    for (const schema::Table &t : schema::tables(schema::Store::Main)) {
        bool persnr = false, fil = false;
        for (const schema::Column &c : t.columns) {
            persnr = persnr || qstrcmp(c.name, "persnr") == 0;
            fil = fil || qstrcmp(c.name, "Fil") == 0;
        }
        if (persnr && fil) {
            EXPECT_TRUE(marked.contains(QString::fromLatin1(t.name))) << t.name << " has persnr and Fil but no person link";
        }
    }
    // A conversion finds the families of every kind.
    for (const char *family : {"Person", "Termine", "Qualifikationen", "Lebenslauf"})
        for (int kind = 0; kind <= 2; ++kind) {
            int found = 0;
            for (const schema::PersonLink &l : schema::personLinks())
                found += l.kind == kind && l.family && qstrcmp(l.family, family) == 0;
            EXPECT_EQ(found, 1) << family << " of kind " << kind;
        }
}

// Persons of each kind in branch 1, each with an appointment, a qualification and a CV
// stage; today is 15.05.2024.
class PersonTransfer : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // "Today" for the state lookup in EmployeeToApplicantTakesTheStateValidToday.
        Clock::set(QDateTime(QDate(2024, 5, 15), QTime(9, 0)));
    }
    void TearDown() override
    {
        Clock::set(std::nullopt);
        DbTest::TearDown();
    }
    // Writes exactly one row per table for the number and branch. WhoChngUSRIDX 1 and sessionid 77
    // let the checks tell what the conversion set from what it copied.
    void person(const KindTables &k, int persnr, const char *name, int fil = 1)
    {
        test::insertRow(conn, k.person,
                        {{"persnr", persnr}, {"Fil", fil}, {"name", QString::fromUtf8(name)}, {"vorname", QStringLiteral("Jan")},
                         {"wostd", 35.0}, {"kk", QStringLiteral("AOK")}, {"WhoChngUSRIDX", 1}});
        test::insertRow(conn, k.appointments,
                        {{"SN", 1}, {"persnr", persnr}, {"Fil", fil}, {"Termin1D", QDate(2024, 6, 1)},
                         {"Termin1Info", QStringLiteral("Vorstellung")}},
                        "TerminID");
        test::insertRow(conn, k.qualifications, {{"SN", 1}, {"persnr", persnr}, {"Fil", fil}, {"sessionid", 77}}, "QualRID");
        test::insertRow(conn, k.profiles,
                        {{"SN", 1}, {"persnr", persnr}, {"Fil", fil}, {"PFirma", QStringLiteral("Bau AG")}}, "ProfilID");
    }
    // The table and column names are formatted into the SQL text. The number and branch are bound
    // as parameters.
    int count(const char *table, int persnr, int fil = 1)
    {
        return db::scalar(conn,
                          QStringLiteral("SELECT COUNT(*) FROM Zy.%1 WHERE (persnr = ?) AND (Fil = ?)").arg(QLatin1String(table)),
                          {persnr, fil})
            .toInt();
    }
    QVariant value(const char *table, const char *column, int persnr, int fil = 1)
    {
        return db::scalar(conn,
                          QStringLiteral("SELECT %1 FROM Zy.%2 WHERE (persnr = ?) AND (Fil = ?)")
                              .arg(QLatin1String(column), QLatin1String(table)),
                          {persnr, fil});
    }
    // Returns the first cell of the result: 1 when the person was converted, 0 when the target
    // number was taken. The user 7 passed here shows up as the new row's WhoChngUSRIDX.
    int convert(const char *procedure, int from, int to)
    {
        return db::Procedures::call(conn, QString::fromLatin1(procedure),
                                    {{QStringLiteral("lngBNr"), from},
                                     {QStringLiteral("lngPNr"), to},
                                     {QStringLiteral("lngMandant"), 1},
                                     {QStringLiteral("lngUSRIDX"), 7},
                                     {QStringLiteral("lngSN"), 5}})
            .value(0, 0)
            .toInt();
    }
    // Returns the first cell: 1 when moved, 2 when the target key is taken (including the same
    // key), 0 when the source is missing.
    int transfer(const char *procedure, int from, int to, int fromFil, int toFil)
    {
        return db::Procedures::call(conn, QString::fromLatin1(procedure),
                                    {{QStringLiteral("lngPNrAlt"), from},
                                     {QStringLiteral("lngPNrNeu"), to},
                                     {QStringLiteral("lngMandantAlt"), fromFil},
                                     {QStringLiteral("lngMandantNeu"), toFil}})
            .value(0, 0)
            .toInt();
    }
};

// Pairs a conversion with the procedure that moves the appointments, and names the source and
// target kinds by index.
struct Conversion {
    const char *procedure;
    const char *appointments;
    int from;
    int to;
};
constexpr Conversion kConversions[] = {{"prcBewNehmen", "prcBewTermineNehmen", 1, 0},
                                       {"prcKliNehmen", "prcKliTermineNehmen", 2, 0},
                                       {"prcMAzuBew", "prcMATermineZuBew", 0, 1}};

// The person appears under the new number in the target kind with its qualifications
// and CV stages; the source keeps everything; the appointments move on their own call.
TEST_P(PersonTransfer, ConversionCopiesThePersonIntoTheTargetKind)
{
    for (const Conversion &c : kConversions) {
        SCOPED_TRACE(c.procedure);
        const KindTables &from = kKinds[c.from], &to = kKinds[c.to];
        // Source 100 + kind and target 500 + kind keep each pass's rows apart from the passes
        // before.
        person(from, 100 + c.from, "Özdemir");
        ASSERT_EQ(convert(c.procedure, 100 + c.from, 500 + c.from), 1);
        EXPECT_EQ(value(to.person, "name", 500 + c.from).toString(), QStringLiteral("Özdemir"));
        EXPECT_EQ(value(to.person, "WhoChngUSRIDX", 500 + c.from).toInt(), 7);
        EXPECT_EQ(value(to.qualifications, "sessionid", 500 + c.from).toInt(), 77);
        EXPECT_EQ(value(to.profiles, "PFirma", 500 + c.from).toString(), QStringLiteral("Bau AG"));
        EXPECT_EQ(count(from.person, 100 + c.from), 1);
        EXPECT_EQ(count(from.qualifications, 100 + c.from), 1);
        // The conversion itself leaves the appointments behind.
        EXPECT_EQ(count(to.appointments, 500 + c.from), 0);

        // Moves the appointments: afterwards the target has one and the source none.
        db::Procedures::call(conn, QString::fromLatin1(c.appointments),
                             {{QStringLiteral("lngBNr"), 100 + c.from},
                              {QStringLiteral("lngPNr"), 500 + c.from},
                              {QStringLiteral("lngMandant"), 1},
                              {QStringLiteral("lngSN"), 5}});
        EXPECT_EQ(value(to.appointments, "Termin1Info", 500 + c.from).toString(), QStringLiteral("Vorstellung"));
        EXPECT_EQ(count(from.appointments, 100 + c.from), 0);
    }
}

// A target number that exists is never overwritten: nothing is written.
TEST_P(PersonTransfer, ConversionOntoATakenNumberWritesNothing)
{
    for (const Conversion &c : kConversions) {
        SCOPED_TRACE(c.procedure);
        const KindTables &from = kKinds[c.from], &to = kKinds[c.to];
        person(from, 100 + c.from, "Quelle");
        // The target number already holds a person with its own rows.
        person(to, 600 + c.from, "Ziel");
        EXPECT_EQ(convert(c.procedure, 100 + c.from, 600 + c.from), 0);
        // The old name and a single qualification and profile show nothing was copied over them.
        EXPECT_EQ(value(to.person, "name", 600 + c.from).toString(), QStringLiteral("Ziel"));
        EXPECT_EQ(count(to.qualifications, 600 + c.from), 1);
        EXPECT_EQ(count(to.profiles, 600 + c.from), 1);
    }
}

// An employee set back to applicant takes the state valid today, not the row's.
TEST_P(PersonTransfer, EmployeeToApplicantTakesTheStateValidToday)
{
    person(kKinds[0], 100, "Meyer");
    // States valid from 01.01.2024 (20 hours) and from 01.07.2024 (10 hours). On 15.05.2024 the
    // January one applies.
    for (const auto &[from, wostd] : {std::pair{QDate(2024, 1, 1), 20.0}, std::pair{QDate(2024, 7, 1), 10.0}})
        test::insertRow(conn, "tblPHist",
                        {{"SN", 1}, {"persnr", 100}, {"Fil", 1}, {"GDatum", from}, {"GiltAbMonat", from.month()},
                         {"GiltAbJahr", from.year()}, {"wostd", wostd}, {"kk", QStringLiteral("TK")}},
                        "PHistID");
    ASSERT_EQ(convert("prcMAzuBew", 100, 900), 1);
    // Twenty, not the person row's 35 or July's 10.
    EXPECT_EQ(value("tblBew", "wostd", 900).toDouble(), 20.0);
    EXPECT_EQ(value("tblBew", "kk", 900).toString(), QStringLiteral("TK"));
}

// A transfer moves the person and every row of its kind's tables to the new key; a
// taken key (the person itself too) or a missing source moves nothing.
TEST_P(PersonTransfer, TransferMovesThePersonWithItsRows)
{
    // Indexed by kind.
    const char *procedures[] = {"prcPerFilWechsel", "prcBewFilWechsel", "prcKliFilWechsel"};
    for (const KindTables &k : kKinds) {
        SCOPED_TRACE(k.person);
        person(k, 100, "Wandel");
        // Takes the key 200 in branch 2, the target of the first, refused attempt.
        person(k, 200, "Bleibt", 2);
        // Employees also carry history and hours rows, which must move with them.
        if (k.kind == 0) {
            test::insertRow(conn, "tblPHist", {{"SN", 1}, {"persnr", 100}, {"Fil", 1}, {"GDatum", QDate(2024, 1, 1)}},
                            "PHistID");
            test::insertRow(conn, "tblStd", {{"persnr", 100}, {"Fil", 1}}, "StdID");
        }
        const char *procedure = procedures[k.kind];
        EXPECT_EQ(transfer(procedure, 100, 200, 1, 2), 2) << "taken";
        EXPECT_EQ(transfer(procedure, 100, 100, 1, 1), 2) << "onto itself";
        EXPECT_EQ(transfer(procedure, 300, 400, 1, 2), 0) << "no source";
        // The refused attempts left the person where it was.
        EXPECT_EQ(count(k.person, 100), 1);

        // Moves 100 of branch 1 to 101 of branch 2, which is free.
        ASSERT_EQ(transfer(procedure, 100, 101, 1, 2), 1);
        for (const char *table : {k.person, k.appointments, k.qualifications, k.profiles}) {
            EXPECT_EQ(count(table, 100), 0) << table;
            EXPECT_EQ(count(table, 101, 2), 1) << table;
            EXPECT_EQ(count(table, 200, 2), 1) << table << ": the other person keeps its rows";
        }
        if (k.kind == 0) {
            for (const char *table : {"tblPHist", "tblStd"})
                EXPECT_EQ(count(table, 101, 2), 1) << table;
        }
    }
}

// Deleting a person removes the rows the schema deletes with it; payroll and statutory
// rows keep the person and are named.
TEST_P(PersonTransfer, DeletionRemovesDependantsAndNamesKeepingRecords)
{
    person(kKinds[0], 100, "Geht");
    person(kKinds[0], 101, "Bleibt");
    test::insertRow(conn, "tblPHist", {{"SN", 1}, {"persnr", 100}, {"Fil", 1}, {"GDatum", QDate(2024, 1, 1)}}, "PHistID");
    // A history row alone keeps nothing back, so the list is empty.
    EXPECT_TRUE(db::keepingRecords(conn, 0, 100, 1).isEmpty());
    test::insertRow(conn, "tblStd", {{"persnr", 101}, {"Fil", 1}}, "StdID");
    test::insertRow(conn, "tblSVMeld", {{"SN", 1}, {"persnr", 101}, {"Fil", 1}}, "SVMeldID");
    // Hours and statutory reports each add their word, in this order.
    EXPECT_EQ(db::keepingRecords(conn, 0, 101, 1), (QStringList{QStringLiteral("Stunden"), QStringLiteral("SV-Meldungen")}));

    // Deletes 100 together with its appointment, qualification, profile and history rows.
    ASSERT_TRUE(db::deletePerson(conn, 0, 100, 1));
    for (const char *table : {"tblPers", "MATermine", "tblQualRefP", "tblProfilP", "tblPHist"}) {
        EXPECT_EQ(count(table, 100), 0) << table;
    }
    // The other person, the one with keeping records, still has all its rows.
    for (const char *table : {"tblPers", "MATermine", "tblQualRefP", "tblProfilP"})
        EXPECT_EQ(count(table, 101), 1) << table;
    // A second deletion finds no person and reports false.
    EXPECT_FALSE(db::deletePerson(conn, 0, 100, 1)) << "gone already";
}

INSTANTIATE_TEST_SUITE_P(Engines, PersonTransfer, testing::ValuesIn(test::engines()), test::engineName);
