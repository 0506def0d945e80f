/*
 * Tests the search procedures that fill and score candidate rows in Zy.tblPSuche. These rows are
 * keyed by installation (SN) and search key (SuchID). The fixture pins the clock and creates two
 * searches of one installation. Its helpers insert persons, hits, qualifications and their
 * holders, call a procedure with the search's key and installation appended, and read the rows
 * back as text. Each test builds a small fixture, runs one or more steps and compares the rows. In
 * these fixtures Val1 carries the points a step changes, Val2 keeps the starting score and Str1
 * holds the note of the last criterion that touched the row. The suite runs once per engine from
 * test::engines().
 */
#include "database/procedures/registry.h"
#include "platform/clock.h"
#include "testsupport/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace zy;

// The search procedures on a small office: each rule on a fixture that shows it, and the
// rows of another search (same installation, other key) and of the other kind untouched.
class MatchingProcedures : public test::DbTest {
protected:
    // Installation number put on every search row and passed as lngSN on every call.
    static constexpr int kSN = 7;
    // SuchID keys of the two searches made in SetUp. A key argument of 0 in the helpers below
    // stands for search.
    int search = 0, other = 0;

    void SetUp() override
    {
        test::DbTest::SetUp();
        // When the base fixture skipped this engine, no rows are made and the test body is skipped
        // too.
        if (IsSkipped())
            return;
        // Age and employment rules are judged against this instant, 01.03.2024 09:00. TearDown
        // clears it again.
        Clock::set(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        // Both searches share kSN, so any row of the wrong search showing up proves a step ignored
        // SuchID. insertRow returns the generated SuchID.
        search = int(test::insertRow(conn, "tblPSucheLauf", {{"SN", kSN}, {"ZuletztAm", QDate(2024, 3, 1)}}, "SuchID"));
        other = int(test::insertRow(conn, "tblPSucheLauf", {{"SN", kSN}, {"ZuletztAm", QDate(2024, 3, 1)}}, "SuchID"));
    }
    void TearDown() override
    {
        // Clears the fixed time before the base teardown so later suites see the real clock.
        Clock::set(std::nullopt);
        test::DbTest::TearDown();
    }

    // Inserts a person of branch 1 into the given kind table. persnr, Fil and name are set last,
    // so they replace any equal keys the caller passed. The name is "Name" plus the number.
    void person(const char *table, int persnr, QVariantMap values = {})
    {
        values.insert(QStringLiteral("persnr"), persnr);
        values.insert(QStringLiteral("Fil"), 1);
        values.insert(QStringLiteral("name"), QStringLiteral("Name%1").arg(persnr));
        test::insertRow(conn, table, values);
    }
    // Adds a candidate row with Val1 and Val2 both set to the score. Later expectations read a
    // step's effect as the change of Val1 against the unchanged Val2.
    void hit(int persnr, double score, const char *kind = "P", int key = 0)
    {
        test::insertRow(conn, "tblPSuche",
                        {{"SN", kSN}, {"SuchID", key ? key : search}, {"PersArt", QString::fromLatin1(kind)},
                         {"persnr", persnr}, {"Fil", 1}, {"Val1", score}, {"Val2", score}});
    }
    // The key and installation go after the caller's arguments. Tests pass only the procedure's
    // own criteria.
    void call(const QString &name, db::ProcArgs args, int key = 0)
    {
        args << db::ProcArg{QStringLiteral("lngSuchID"), key ? key : search} << db::ProcArg{QStringLiteral("lngSN"), kSN};
        db::Procedures::call(conn, name, args);
    }
    // "persnr:Val1:Val2:Str1" of the search's rows, by persnr.
    QStringList rows(int key = 0)
    {
        QStringList out;
        // Sorted by persnr so expectations can compare by position. A NULL Str1 prints as "-".
        // Whole-numbered doubles print without decimals, e.g. 100 or -900.
        db::Result r = db::exec(conn,
                                QStringLiteral("SELECT persnr, Val1, Val2, Str1 FROM Zy.tblPSuche WHERE SuchID = ? ORDER BY persnr"),
                                {key ? key : search});
        while (r.next())
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(r.value(0).toInt())
                       .arg(r.value(1).toDouble())
                       .arg(r.value(2).toDouble())
                       .arg(r.value(3).isNull() ? QStringLiteral("-") : r.value(3).toString());
        return out;
    }
    // Each call makes a new category called "Technik" and one qualification in it, under
    // installation 1 rather than kSN. It returns the QualID.
    qint64 qualification(const QString &text)
    {
        const qint64 cat = test::insertRow(conn, "tblQualKat", {{"SN", 1}, {"QualKText", QStringLiteral("Technik")}, {"QualKOrder", 1}}, "QualKID");
        return test::insertRow(conn, "tblQual", {{"SN", 1}, {"QualKID", cat}, {"SNK", 1}, {"QualText", text}}, "QualID");
    }
    // Links a qualification to an owner in a link table. The owner and group columns differ by
    // table: nr and gruppe for a customer, persnr and Fil for a person.
    void holds(const char *table, const char *owner, const char *group, int number, qint64 qual)
    {
        test::insertRow(conn, table,
                        {{"SN", 1}, {owner, number}, {group, 1}, {"QualID", qual}, {"SNQ", 1}, {"sessionid", 1}});
    }
};

TEST_P(MatchingProcedures, QualificationsOfTheCustomerOrTheWholeCatalogueFillOnlyTheirSearch)
{
    // Only welding is held by customer 500 of group 1. Lifting exists only in the catalogue.
    const qint64 weld = qualification(QStringLiteral("Schweißen"));
    qualification(QStringLiteral("Stapler"));
    holds("tblQualRefD", "nr", "gruppe", 500, weld);
    // A customer number and group list that customer's qualifications. The 0/0 call on the other
    // key lists the whole catalogue.
    call(QStringLiteral("Zy.prcQualDSelect"), {{QStringLiteral("lngKNr"), 500}, {QStringLiteral("lngGrp"), 1}});
    call(QStringLiteral("Zy.prcQualDSelect"), {{QStringLiteral("lngKNr"), 0}, {QStringLiteral("lngGrp"), 0}}, other);
    // Reads the qualification text (Str1), category text (Str3), customer number (persnr) and tick
    // flag (Sel1) of a search's qualification list, sorted by text.
    auto texts = [&](int key) {
        QStringList out;
        db::Result r = db::exec(conn, QStringLiteral("SELECT Str1, Str3, persnr, Sel1 FROM Zy.tblPSuche2 WHERE SuchID = ? ORDER BY Str1"), {key});
        while (r.next())
            out << QStringLiteral("%1/%2/%3/%4").arg(r.value(0).toString(), r.value(1).toString()).arg(r.value(2).toInt()).arg(r.value(3).toInt());
        return out;
    };
    // The customer's list carries its number 500 and starts unticked.
    EXPECT_EQ(texts(search), QStringList({QStringLiteral("Schweißen/Technik/500/0")}));
    // The catalogue rows carry 0 as the customer number.
    EXPECT_EQ(texts(other), QStringList({QStringLiteral("Schweißen/Technik/0/0"), QStringLiteral("Stapler/Technik/0/0")}));
    // A new start replaces the search's rows.
    call(QStringLiteral("Zy.prcQualDSelect"), {{QStringLiteral("lngKNr"), 0}, {QStringLiteral("lngGrp"), 0}});
    // Two rows, not three: the earlier customer row of this search was removed before the
    // catalogue was written.
    EXPECT_EQ(texts(search).size(), 2);
}

TEST_P(MatchingProcedures, StepOneBuildsTheBaseSelectionByQualificationsOrProfession)
{
    const qint64 weld = qualification(QStringLiteral("Schweißen"));
    const qint64 lift = qualification(QStringLiteral("Stapler"));
    // 1001's profession sits in beruf2, 1002's in beruf1. Applicant 50000 has the upper-case
    // "SCHLOSSER", which the later profession search must match.
    person("tblPers", 1001, {{"beruf2", QStringLiteral("Schlosser")}});
    person("tblPers", 1002, {{"beruf1", QStringLiteral("Maler")}});
    person("tblBew", 50000, {{"beruf1", QStringLiteral("SCHLOSSER")}});
    holds("tblQualRefP", "persnr", "Fil", 1001, weld);
    holds("tblQualRefP", "persnr", "Fil", 1001, lift);
    holds("tblQualRefP", "persnr", "Fil", 1002, lift);
    holds("tblQualRefB", "persnr", "Fil", 50000, weld);
    call(QStringLiteral("Zy.prcQualDSelect"), {{QStringLiteral("lngKNr"), 0}, {QStringLiteral("lngGrp"), 0}});
    // Ticks every qualification of the list, the input step one reads.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPSuche2 SET Sel1 = 1 WHERE SuchID = ?"), {search});
    hit(1002, 5, "P", other); // another search keeps its rows
    // Ten points per ticked qualification held: 1001 holds both, giving 20, and 1002 holds one,
    // giving 10. The names held are joined into Str1. Applicant 50000 holds welding but is not
    // among the rows of this step.
    call(QStringLiteral("prcPSucheN1"), {{QStringLiteral("lngMandant"), 1}});
    const QStringList byQual = rows();
    ASSERT_EQ(byQual.size(), 2);
    EXPECT_TRUE(byQual[0].startsWith(QStringLiteral("1001:20:20:"))) << byQual[0].toStdString();
    // The order of the names in Str1 is not fixed, so only their presence is checked.
    EXPECT_TRUE(byQual[0].contains(QStringLiteral("Schweißen")) && byQual[0].contains(QStringLiteral("Stapler")));
    EXPECT_EQ(byQual[1], QStringLiteral("1002:10:10:Stapler"));
    EXPECT_EQ(rows(other), QStringList({QStringLiteral("1002:5:5:-")}));
    // The profession, any case, in any of the three fields; the kind's own table.
    call(QStringLiteral("prcBSuche2"), {{QStringLiteral("strBeruf"), QStringLiteral("%schlosser%")}});
    EXPECT_EQ(rows(), QStringList({QStringLiteral("50000:10:10:SCHLOSSER")}));
    // A quote in the pattern is taken as data: no error, and the search is left with no rows.
    call(QStringLiteral("prcPSuche2"), {{QStringLiteral("strBeruf"), QStringLiteral("%O'Neil%")}});
    EXPECT_TRUE(rows().isEmpty());
}

TEST_P(MatchingProcedures, BranchAndEmploymentRestrictionsRemoveRowsOfTheirKindOnly)
{
    // 1001 has been employed since 2020. 1002 starts the day after the clock date. 1003 left the
    // day before it.
    person("tblPers", 1001, {{"ein", QDate(2020, 1, 1)}});
    person("tblPers", 1002, {{"ein", QDate(2024, 3, 2)}});
    person("tblPers", 1003, {{"ein", QDate(2020, 1, 1)}, {"aus", QDate(2024, 2, 29)}});
    // 1004 is the only person of branch 2.
    test::insertRow(conn, "tblPers", {{"persnr", 1004}, {"Fil", 2}, {"ein", QDate(2020, 1, 1)}});
    for (int p : {1001, 1002, 1003})
        hit(p, 10);
    // Written directly because hit always uses branch 1.
    test::insertRow(conn, "tblPSuche", {{"SN", kSN}, {"SuchID", search}, {"PersArt", "P"}, {"persnr", 1004}, {"Fil", 2}, {"Val1", 10}, {"Val2", 10}});
    // A branch number no row has removes nothing; all four rows stay.
    call(QStringLiteral("prcPSuche3"), {{QStringLiteral("lngMandant"), 999999}});
    EXPECT_EQ(rows().size(), 4);
    // Branch 1 removes only the branch 2 row of 1004.
    call(QStringLiteral("prcPSuche3"), {{QStringLiteral("lngMandant"), 1}});
    EXPECT_EQ(rows().size(), 3);
    // The applicant-kind step leaves these employee ("P") rows alone.
    call(QStringLiteral("prcBSuche7"), {{QStringLiteral("dat"), QDate(2024, 3, 1)}});
    EXPECT_EQ(rows().size(), 3);
    // At 01.03.2024 only 1001 is employed. 1002 starts later and 1003 had already left.
    call(QStringLiteral("prcPSuche7"), {{QStringLiteral("dat"), QDate(2024, 3, 1)}});
    EXPECT_EQ(rows(), QStringList({QStringLiteral("1001:10:10:-")}));
}

// Steps 2 and 3: a failed hard criterion costs 1000 and names itself; Val2 stays.
TEST_P(MatchingProcedures, HardCriteriaTakeAThousandPointsAndNameTheirReason)
{
    // The ISO code and an EU flag of each nation. 0 and 152 are flagged EU, 163 is not.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.Staaten (staat, staat_tx, staat_st, EU) VALUES (0, 'deutsch', 'D', 1), "
                                  "(152, 'polnisch', 'PL', 1), (163, 'türkisch', 'TR', 0)"));
    person("tblPers", 1001, {{"ein", QDate(2020, 1, 1)}, {"geschl", "W"}, {"staat", 0}, {"fschein", "B, CE"}, {"plz", "01067"}});
    person("tblPers", 1002, {{"ein", QDate(2024, 6, 1)}, {"geschl", "M"}, {"staat", 152}, {"fschein", "b"}, {"plz", "04109"}});
    person("tblPers", 1003, {{"ein", QDate(2020, 1, 1)}, {"geschl", "M"}, {"staat", 163}, {"plz", "80331"}});
    for (int p : {1001, 1002, 1003})
        hit(p, 100);
    // Sorts after the three employees, so it is row four in every comparison below.
    hit(50000, 100, "B"); // an applicant row is left alone
    struct Case {
        const char *procedure;
        db::ProcArgs args;
        QStringList expected; // Str1 per person, "-" untouched
    };
    // A few outcomes read from the table: "%B%" passes 1002's lower-case "b". "%*%" passes even
    // 1003, who has no licence. The quoted name fails every person without breaking the statement.
    const std::vector<Case> cases{
        {"prcPSucheN7", {{QStringLiteral("dat"), QDate(2024, 3, 1)}}, {"-", "nicht beschäftigt", "-"}},
        {"prcPSucheN4", {{QStringLiteral("strGeschl"), QStringLiteral("M")}}, {"Geschlecht", "-", "-"}},
        {"prcPSucheN5", {{QStringLiteral("intStaat"), 2}}, {"-", "Staatsangehörigkeit", "Staatsangehörigkeit"}},
        {"prcPSucheN5", {{QStringLiteral("intStaat"), 9}}, {"-", "-", "Staatsangehörigkeit"}},
        {"prcPSucheN5", {{QStringLiteral("intStaat"), 10}}, {"-", "-", "-"}},
        {"prcPSucheN6", {{QStringLiteral("strFS"), QStringLiteral("%CE%")}}, {"-", "Führerschein", "Führerschein"}},
        {"prcPSucheN6", {{QStringLiteral("strFS"), QStringLiteral("%B%")}}, {"-", "-", "Führerschein"}},
        {"prcPSucheN6", {{QStringLiteral("strFS"), QStringLiteral("%*%")}}, {"-", "-", "-"}},
        {"prcPSucheN9", {{QStringLiteral("strPLZ1"), QStringLiteral("01000")}, {QStringLiteral("strPLZ2"), QStringLiteral("04999")}},
         {"-", "-", "PLZ"}},
        {"prcPSucheN15", {{QStringLiteral("strFeld"), QStringLiteral("geschl")}, {QStringLiteral("strVergleich"), QStringLiteral("M")}},
         {"geschl", "-", "-"}},
        {"prcPSucheN16", {{QStringLiteral("strFeld"), QStringLiteral("A4")}, {QStringLiteral("strVergleich"), QStringLiteral("01067")}},
         {"A4", "-", "-"}},
        {"prcPSucheN15", {{QStringLiteral("strFeld"), QStringLiteral("name")}, {QStringLiteral("strVergleich"), QStringLiteral("O'Neil")}},
         {"name", "name", "name"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.procedure);
        // The reset has no WHERE, so every row, the applicant row included, starts each case at
        // 100 with no note.
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPSuche SET Val1 = 100, Str1 = NULL"));
        call(QString::fromLatin1(c.procedure), c.args);
        const QStringList got = rows();
        // The step changes scores and notes but never removes a row, so all four remain.
        ASSERT_EQ(got.size(), 4);
        for (int i = 0; i < 3; ++i) {
            const bool hitByRule = c.expected[i] != QLatin1String("-");
            // A failed rule takes 1000 from Val1, so 100 becomes -900. Val2 stays 100 either way.
            const QString want = QStringLiteral("%1:%2:100:%3").arg(1001 + i).arg(hitByRule ? -900 : 100).arg(c.expected[i]);
            EXPECT_EQ(got[i], want);
        }
        // Employee rules never touch the applicant row.
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT Val1 FROM Zy.tblPSuche WHERE PersArt = 'B'")).toDouble(), 100);
    }
    // A free field that is no column of the search view is refused, not spliced.
    EXPECT_THROW(call(QStringLiteral("prcPSucheN15"), {{QStringLiteral("strFeld"), QStringLiteral("name; DROP TABLE x")},
                                                      {QStringLiteral("strVergleich"), QStringLiteral("1")}}),
                 db::DbError);
}

TEST_P(MatchingProcedures, TimeChecksReadShiftPlanAssignmentsHoursAndEntries)
{
    for (int p : {1001, 1002, 1003, 1004})
        person("tblPers", p);
    for (int p : {1001, 1002, 1003, 1004})
        hit(p, 100);
    const QDate day(2024, 3, 1); // a Friday of week 9
    // Planned shifts: 1001 night, 1002 early.
    test::insertRow(conn, "tblSchichtplanung", {{"persnr", 1001}, {"Fil", 1}, {"Jahr", 2024}, {"Monat", 3}, {"KW", 9}, {"T5d_Plan", "N"}});
    test::insertRow(conn, "tblSchichtplanung", {{"persnr", 1002}, {"Fil", 1}, {"Jahr", 2024}, {"Monat", 3}, {"KW", 9}, {"T5d_Plan", "F"}});
    // The forbidden list mixes ";", "," and spaces as separators. 1001's planned "N" is in it,
    // 1002's "F" is not.
    call(QStringLiteral("prcPSucheN10"), {{QStringLiteral("datD1"), day}, {QStringLiteral("strVerboten"), QStringLiteral("S; N,X")}});
    EXPECT_EQ(rows(), QStringList({"1001:-900:100:Schichtfolge", "1002:100:100:-", "1003:100:100:-", "1004:100:100:-"}));
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPSuche SET Val1 = 100, Str1 = NULL"));
    // Assignments: 1002 early shift that day, 1003 an open-ended late one.
    test::insertRow(conn, "Auftrage", {{"ID", 1}, {"FilA", 1}, {"persnr", 1002}, {"Fil", 1}, {"start", QDate(2024, 2, 26)}, {"ende", day}, {"SchichtBeginn", "F"}});
    test::insertRow(conn, "Auftrage", {{"ID", 2}, {"FilA", 1}, {"persnr", 1003}, {"Fil", 1}, {"start", QDate(2024, 2, 1)}, {"SchichtBeginn", "S"}});
    // With shift "F" only 1002 is hit. 1003's running assignment has another shift.
    call(QStringLiteral("prcPSucheN11"), {{QStringLiteral("datD1"), day}, {QStringLiteral("strSchicht"), QStringLiteral("F")}});
    EXPECT_EQ(rows(), QStringList({"1001:100:100:-", "1002:-900:100:Einsatz am Tag", "1003:100:100:-", "1004:100:100:-"}));
    // A NULL shift hits any assignment running that day, so 1003 now fails as well. Val1 was not
    // reset before this call, so only 1003's row is checked.
    call(QStringLiteral("prcPSucheN11"), {{QStringLiteral("datD1"), day}, {QStringLiteral("strSchicht"), QVariant::fromValue(nullptr)}});
    EXPECT_EQ(rows()[2], QStringLiteral("1003:-900:100:Einsatz am Tag"));
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPSuche SET Val1 = 100, Str1 = NULL"));
    // Vacation in the week row of the hours, and a disposition entry.
    test::insertRow(conn, "tblStd", {{"persnr", 1001}, {"Fil", 1}, {"Jahr", 2024}, {"Monat", 3}, {"kw", 9}, {"ID", 0}, {"T5d_code", "U"}});
    test::insertRow(conn, "tblStd", {{"persnr", 1002}, {"Fil", 1}, {"Jahr", 2024}, {"Monat", 3}, {"kw", 9}, {"ID", 0}, {"T4d_code", "K"}});
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblZyUser (UsrName, gesperrt, GrpID, GrpSN) VALUES ('A', 0, 1, 1)"));
    // 1004's disposition covers 01.03 to 03.03, which includes the day.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblDispo (SN, persnr, Fil, \"start\", ende, status, USRIDX) VALUES (7, 1004, 1, ?, ?, 'D', 1)"),
             {QDate(2024, 3, 1), QDate(2024, 3, 3)});
    // 1001 is on vacation and has an entry too: the penalty counts once.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblDispo (SN, persnr, Fil, \"start\", ende, status, USRIDX) VALUES (7, 1001, 1, ?, NULL, 'D', 1)"),
             {QDate(2024, 2, 1)});
    // A penalty comes from an hours code or from a disposition covering the day.
    call(QStringLiteral("prcPSucheN17"), {{QStringLiteral("datD1"), day}});
    const QString away = QStringLiteral("Urlaub / Krankheit / Disposition");
    EXPECT_EQ(rows(), QStringList({"1001:-900:100:" + away, "1002:100:100:-", "1003:100:100:-", "1004:-900:100:" + away}));
}

TEST_P(MatchingProcedures, AgeHistoryRatingsAndDistanceScoreByTheirRules)
{
    person("tblPers", 1001, {{"geb", QDate(1994, 3, 1)}, {"plz", "01067"}});   // 30 on 01.03.2024
    person("tblPers", 1002, {{"geb", QDate(1990, 3, 2)}, {"plz", "04109"}});   // 33
    person("tblPers", 1003, {{"plz", "99999"}});
    for (int p : {1001, 1002, 1003})
        hit(p, 100);
    // One point off per year of difference from 31. 1001 is 30, giving 99, and 1002 is 33, giving
    // 98. 1003 has no birth date and keeps 100.
    call(QStringLiteral("prcPSucheN8"), {{QStringLiteral("intAlter"), 31}});
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT Val1 FROM Zy.tblPSuche WHERE persnr = 1001")).toDouble(), 99);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT Val1 FROM Zy.tblPSuche WHERE persnr = 1002")).toDouble(), 98);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT Val1 FROM Zy.tblPSuche WHERE persnr = 1003")).toDouble(), 100);
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPSuche SET Val1 = 100, Str1 = NULL"));

    // 1001: 2 assignments at 500/1, the last started 15.11.2023: 40 - 3 full months.
    // 1002: 35 assignments, the last on the date: 30 counted.
    test::insertRow(conn, "Auftrage", {{"ID", 1}, {"FilA", 1}, {"persnr", 1001}, {"Fil", 1}, {"nr", 500}, {"gruppe", 1}, {"start", QDate(2023, 1, 1)}});
    test::insertRow(conn, "Auftrage", {{"ID", 2}, {"FilA", 1}, {"persnr", 1001}, {"Fil", 1}, {"nr", 500}, {"gruppe", 1}, {"start", QDate(2023, 11, 15)}});
    // An assignment at customer 600 does not count for customer 500.
    test::insertRow(conn, "Auftrage", {{"ID", 3}, {"FilA", 1}, {"persnr", 1001}, {"Fil", 1}, {"nr", 600}, {"gruppe", 1}, {"start", QDate(2023, 1, 1)}});
    for (int i = 0; i < 35; ++i)
        test::insertRow(conn, "Auftrage", {{"ID", 10 + i}, {"FilA", 1}, {"persnr", 1002}, {"Fil", 1}, {"nr", 500}, {"gruppe", 1}, {"start", QDate(2024, 3, 1).addDays(-i)}});
    // Twenty points per counted assignment, at most 30 counted, less one per full month since the
    // last start. 1001: 2 × 20 − 3 = 37, giving 137. 1002: 30 × 20 − 0 = 600, giving 700.
    call(QStringLiteral("prcPSucheN12"), {{QStringLiteral("lngKNr"), 500}, {QStringLiteral("lngGrp"), 1}, {QStringLiteral("datD1"), QDate(2024, 3, 1)}});
    EXPECT_EQ(rows(), QStringList({"1001:137:100:Einsätze beim Kunden", "1002:700:100:Einsätze beim Kunden", "1003:100:100:-"}));
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPSuche SET Val1 = 100, Str1 = NULL"));

    // Grades: 1001 average 2,5 (+50), 1002 6,0 (-125).
    for (auto [p, note] : {std::pair{1001, 2.0}, std::pair{1001, 3.0}, std::pair{1002, 6.0}})
        test::insertRow(conn, "tblBewertungen", {{"persnr", p}, {"Fil", 1}, {"nr", 500}, {"gruppe", 1}, {"Note", note}});
    // The shown averages fit (3.5 − average) × 50. 2.5 gives +50, 6.0 gives −125, and the later
    // test's 3.5 gives 0.
    call(QStringLiteral("prcPSucheN13"), {{QStringLiteral("lngKNr"), 500}, {QStringLiteral("lngGrp"), 1}});
    EXPECT_EQ(rows(), QStringList({"1001:150:100:Bewertungen", "1002:-25:100:Bewertungen", "1003:100:100:-"}));
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPSuche SET Val1 = 100, Str1 = NULL"));

    // Dresden 01067 to Leipzig 04109: 99 km.
    test::insertRow(conn, "tblPLZGeo", {{"PLZ", "01067"}, {"Breite", 51.0577}, {"Laenge", 13.7217}});
    test::insertRow(conn, "tblPLZGeo", {{"PLZ", "04109"}, {"Breite", 51.3406}, {"Laenge", 12.3747}});
    // One point off per kilometre. 1002 at 99 km drops from 100 to 1. The note names the distance.
    call(QStringLiteral("prcPSucheN14"), {{QStringLiteral("strPLZE"), QStringLiteral("01067")}});
    const QStringList d = rows();
    EXPECT_EQ(d[0], QStringLiteral("1001:100:100:0 km"));
    EXPECT_EQ(d[1], QStringLiteral("1002:1:100:99 km"));
    // Without coordinates for the person's postcode, only the note is written and Val1 stays.
    EXPECT_EQ(d[2], QStringLiteral("1003:100:100:PLZ unbekannt"));
    // An unknown reference postcode names itself in the note.
    call(QStringLiteral("prcPSucheN14"), {{QStringLiteral("strPLZE"), QStringLiteral("12345")}});
    EXPECT_EQ(rows()[0], QStringLiteral("1001:100:100:PLZ 12345 unbekannt"));
    // A hit whose person is gone notes the unknown postcode too.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPSuche SET Val1 = 100, Str1 = NULL"));
    // 1004 has no person row at all.
    hit(1004, 100);
    call(QStringLiteral("prcPSucheN14"), {{QStringLiteral("strPLZE"), QStringLiteral("01067")}});
    EXPECT_EQ(rows(), QStringList({"1001:100:100:0 km", "1002:1:100:99 km", "1003:100:100:PLZ unbekannt",
                                   "1004:100:100:PLZ unbekannt"}));
}

// The age is the difference of the date numbers yyyymmdd divided by 10000: birthdays
// around the day, 29 February in a year without it, a child of today, persons born
// later and values of 0 and below, each person against the value.
TEST_P(MatchingProcedures, AgeCountsFullYearsAtTheEdgesOfTheBirthday)
{
    // Birth dates are judged against 28.02.2023, not the fixture's date.
    Clock::set(QDateTime(QDate(2023, 2, 28), QTime(9, 0)));
    const std::vector<QDate> born{QDate(1992, 2, 28), QDate(1992, 2, 29), QDate(1992, 3, 1), QDate(1991, 3, 1),
                                  QDate(1991, 2, 28), QDate(2023, 2, 28), QDate(2023, 3, 1), QDate(2024, 2, 28),
                                  QDate(2024, 2, 29), QDate(2025, 2, 28), QDate(2022, 2, 28),
                                  QDate(2022, 3, 1)};
    // All twelve start at 0 points, so Val1 after a call equals minus the points taken off.
    for (int i = 0; i < int(born.size()); ++i) {
        person("tblPers", 1001 + i, {{"geb", born[size_t(i)]}});
        hit(1001 + i, 0);
    }
    struct Case {
        int value;
        std::vector<int> off; // points off per person
    };
    // Ages in turn: 31, 30, 30, 31, 32, 0, 0 (born the next day), -1, -1, -2, 1, 0.
    const std::vector<Case> cases{
        {31, {0, 1, 1, 0, 1, 31, 31, 32, 32, 33, 30, 31}},
        {0, {31, 30, 30, 31, 32, 0, 0, 1, 1, 2, 1, 0}},
        {-1, {32, 31, 31, 32, 33, 1, 1, 0, 0, 1, 2, 1}},
        // Ages at the ends of the calendar: one bound or none.
        {2022, {1991, 1992, 1992, 1991, 1990, 2022, 2022, 2023, 2023, 2024, 2021, 2022}},
        {3000, {2969, 2970, 2970, 2969, 2968, 3000, 3000, 3001, 3001, 3002, 2999, 3000}},
        {-8000, {8031, 8030, 8030, 8031, 8032, 8000, 8000, 7999, 7999, 7998, 8001, 8000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // Resets every row to 0 points and no note before each value.
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPSuche SET Val1 = 0, Str1 = NULL"));
        // Worked ages: 20230228 − 19920229 = 309999, which gives 30. 20230228 − 20230301 = −73,
        // which gives 0. 20230228 − 20240229 = −10001, which gives −1. The quotient is cut toward
        // zero, and the points off are the absolute gap to the value.
        call(QStringLiteral("prcPSucheN8"), {{QStringLiteral("intAlter"), c.value}});
        QStringList want;
        for (int i = 0; i < int(c.off.size()); ++i)
            want << QStringLiteral("%1:%2:0:%3").arg(1001 + i).arg(-c.off[size_t(i)]).arg(c.off[size_t(i)] ? QStringLiteral("Alter") : QStringLiteral("-"));
        EXPECT_EQ(rows(), want);
    }
}

// The scoring rules change only the rows they score: a candidate the rule does not
// apply to keeps its points and the text an earlier criterion of the step noted.
TEST_P(MatchingProcedures, RowsARuleDoesNotScoreKeepPointsAndText)
{
    person("tblPers", 1001, {{"geb", QDate(1993, 3, 1)}, {"plz", "01067"}}); // 31 on 01.03.2024
    person("tblPers", 1002, {{"plz", "04109"}});                             // no birth date
    person("tblPers", 1003, {{"geb", QDate(1990, 3, 2)}, {"plz", "99999"}}); // 33
    for (int p : {1001, 1002, 1003})
        hit(p, 0);
    // The note an earlier criterion would have left, which unscored rows must keep.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPSuche SET Str1 = 'vorher'"));
    test::insertRow(conn, "Auftrage", {{"ID", 1}, {"FilA", 1}, {"persnr", 1003}, {"Fil", 1}, {"nr", 500}, {"gruppe", 1}, {"start", QDate(2024, 3, 1)}});
    test::insertRow(conn, "tblBewertungen", {{"persnr", 1003}, {"Fil", 1}, {"nr", 500}, {"gruppe", 1}, {"Note", 3.5}});
    // 1001 matches 31 exactly and 1002 has no birth date, so both keep 0 points and "vorher". 1003
    // at 33 loses 2.
    call(QStringLiteral("prcPSucheN8"), {{QStringLiteral("intAlter"), 31}});
    EXPECT_EQ(rows(), QStringList({"1001:0:0:vorher", "1002:0:0:vorher", "1003:-2:0:Alter"}));
    // 1003's one assignment started on the date: +20 with nothing off for months, so −2 becomes
    // 18.
    call(QStringLiteral("prcPSucheN12"), {{QStringLiteral("lngKNr"), 500}, {QStringLiteral("lngGrp"), 1}, {QStringLiteral("datD1"), QDate(2024, 3, 1)}});
    EXPECT_EQ(rows(), QStringList({"1001:0:0:vorher", "1002:0:0:vorher", "1003:18:0:Einsätze beim Kunden"}));
    // An average of 3.5 changes no points, but the note is replaced.
    call(QStringLiteral("prcPSucheN13"), {{QStringLiteral("lngKNr"), 500}, {QStringLiteral("lngGrp"), 1}});
    EXPECT_EQ(rows(), QStringList({"1001:0:0:vorher", "1002:0:0:vorher", "1003:18:0:Bewertungen"}));
    // No coordinates for 99999: only the note; 0 km still names the distance.
    test::insertRow(conn, "tblPLZGeo", {{"PLZ", "01067"}, {"Breite", 51.0577}, {"Laenge", 13.7217}});
    test::insertRow(conn, "tblPLZGeo", {{"PLZ", "04109"}, {"Breite", 51.3406}, {"Laenge", 12.3747}});
    // Judged from 04109 this time. 1001 is 99 km away and loses 99. 1002 is at 0 km: 0 points off,
    // yet the note reads "0 km".
    call(QStringLiteral("prcPSucheN14"), {{QStringLiteral("strPLZE"), QStringLiteral("04109")}});
    EXPECT_EQ(rows(), QStringList({"1001:-99:0:99 km", "1002:0:0:0 km", "1003:18:0:PLZ unbekannt"}));
    // The other search of the installation is untouched by all of it.
    hit(1001, 7, "P", other);
    // A further step on search must leave the other search's row at its starting 7.
    call(QStringLiteral("prcPSucheN8"), {{QStringLiteral("intAlter"), 20}});
    EXPECT_EQ(rows(other), QStringList({"1001:7:7:-"}));
}

// Two dispatchers of one installation search at the same time, each on a connection
// of its own: every call sees and changes only its own search's rows. On PostgreSQL a
// step of one search runs while the other's step is still uncommitted.
TEST_P(MatchingProcedures, TwoSearchesOnTwoConnectionsKeepApart)
{
    const qint64 weld = qualification(QStringLiteral("Schweißen"));
    const qint64 lift = qualification(QStringLiteral("Stapler"));
    person("tblPers", 1001, {{"geschl", "M"}, {"geb", QDate(1994, 3, 1)}});
    person("tblPers", 1002, {{"geschl", "W"}, {"geb", QDate(1984, 3, 1)}});
    holds("tblQualRefP", "persnr", "Fil", 1001, weld);
    holds("tblQualRefP", "persnr", "Fil", 1002, weld);
    holds("tblQualRefP", "persnr", "Fil", 1002, lift);
    // A second connection of its own, closed by the same name at the end.
    QSqlDatabase second = database->open(QStringLiteral("second"));
    // Like call, but on a chosen connection and key.
    auto callOn = [&](const QSqlDatabase &db, int key, const QString &name, db::ProcArgs args) {
        args << db::ProcArg{QStringLiteral("lngSuchID"), key} << db::ProcArg{QStringLiteral("lngSN"), kSN};
        db::Procedures::call(db, name, args);
    };
    const db::ProcArgs catalogue{{QStringLiteral("lngKNr"), 0}, {QStringLiteral("lngGrp"), 0}};
    callOn(conn, search, QStringLiteral("Zy.prcQualDSelect"), catalogue);
    callOn(second, other, QStringLiteral("Zy.prcQualDSelect"), catalogue);
    // The first ticks welding, the second lifting.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPSuche2 SET Sel1 = 1 WHERE SuchID = ? AND Str1 = 'Schweißen'"), {search});
    db::exec(second, QStringLiteral("UPDATE Zy.tblPSuche2 SET Sel1 = 1 WHERE SuchID = ? AND Str1 = 'Stapler'"), {other});
    callOn(conn, search, QStringLiteral("prcPSucheN1"), {{QStringLiteral("lngMandant"), 1}});
    callOn(second, other, QStringLiteral("prcPSucheN1"), {{QStringLiteral("lngMandant"), 1}});
    // Both employees hold welding, 10 points each. Only 1002 holds lifting.
    EXPECT_EQ(rows(), QStringList({"1001:10:10:Schweißen", "1002:10:10:Schweißen"}));
    EXPECT_EQ(rows(other), QStringList({"1002:10:10:Stapler"}));

    const db::ProcArgs women{{QStringLiteral("strGeschl"), QStringLiteral("W")}};
    const db::ProcArgs thirty{{QStringLiteral("intAlter"), 30}};
    if (GetParam() == db::Engine::PostgreSQL) {
        // A blocked statement fails instead of waiting.
        db::exec(conn, QStringLiteral("SET lock_timeout = '5s'"));
        // Opens a transaction on the second connection, so its next step's changes stay
        // uncommitted while conn works.
        ASSERT_TRUE(second.transaction());
        callOn(second, other, QStringLiteral("prcPSucheN4"), women);
        // Must finish while the second connection still holds its uncommitted changes.
        callOn(conn, search, QStringLiteral("prcPSucheN8"), thirty);
        // Not committed yet: the first sees nothing of the second's step.
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT Val1 FROM Zy.tblPSuche WHERE SuchID = ?"), {other}).toDouble(), 10);
        // Only after this commit are the second search's changes final. The checks below hold on
        // either engine.
        ASSERT_TRUE(second.commit());
    } else {
        callOn(second, other, QStringLiteral("prcPSucheN4"), women);
        callOn(conn, search, QStringLiteral("prcPSucheN8"), thirty);
    }
    // At 01.03.2024 1001 is 30 and matches. 1002 is 40, loses 10 and gets the note "Alter".
    EXPECT_EQ(rows(), QStringList({"1001:10:10:Schweißen", "1002:0:10:Alter"}));
    EXPECT_EQ(rows(other), QStringList({"1002:10:10:Stapler"}));
    callOn(conn, search, QStringLiteral("prcPSucheN4"), women);
    // 1001 is male and loses 1000: 10 − 1000 = −990.
    EXPECT_EQ(rows(), QStringList({"1001:-990:10:Geschlecht", "1002:0:10:Alter"}));
    EXPECT_EQ(rows(other), QStringList({"1002:10:10:Stapler"}));
    db::close(QStringLiteral("second"));
}

// Runs every test once per engine that test::engines() returns, named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, MatchingProcedures, testing::ValuesIn(test::engines()), test::engineName);
