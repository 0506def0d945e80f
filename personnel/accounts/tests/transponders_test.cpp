/*
 * Tests, once per database engine, how fktPerTransponderNeu chains new transponder rows for an
 * employee and which edited rows transponderRowProblem refuses. The fixture helpers read the
 * stored rows back as text, or look up a row's key, so the tests can compare them with what is
 * expected.
 */
#include "personnel/accounts/tests/accountsfixture.h"

#include "personnel/accounts/transponders.h"
#include "personnel/record/personkind.h"

#include <gtest/gtest.h>

using namespace zy;

class Transponders : public AccountsTest {
protected:
    // Lists an employee's rows by start as "number from-to" in dd.MM.yyyy. An open end prints as
    // nothing, so the current row reads "... 10.03.2010-".
    QStringList chain(int persnr)
    {
        QStringList out;
        db::Result rows = db::exec(conn, QStringLiteral("SELECT TransponderNr, TrGiltVon, TrGiltBis FROM Zy.tblGPRSZE_Transponder "
                                                        "WHERE persnr = ? ORDER BY TrGiltVon"),
                                   {persnr});
        while (rows.next())
            out << QStringLiteral("%1 %2-%3").arg(rows.value(0).toString(), db::dateOf(rows.value(1)).toString(QStringLiteral("dd.MM.yyyy")),
                                                  db::dateOf(rows.value(2)).toString(QStringLiteral("dd.MM.yyyy")));
        return out;
    }
    // Looks up the GPRZZETrID of the row with this employee and number; transponderRowProblem
    // takes that key as its id.
    qint64 key(int persnr, const char *number)
    {
        return db::scalar(conn, QStringLiteral("SELECT GPRZZETrID FROM Zy.tblGPRSZE_Transponder WHERE persnr = ? AND TransponderNr = ?"),
                          {persnr, QString::fromUtf8(number)})
            .toLongLong();
    }
};

// The first starts today; the next only after the current one has ended, the day after.
TEST_P(Transponders, NewTranspondersChainWithoutGaps)
{
    employee(1);
    fktPerTransponderNeu(1, 1);
    EXPECT_EQ(chain(1), QStringList{QStringLiteral("[Neuer Transponder] 10.03.2010-")});
    // The only row still has no end date, so this request is refused with a warning and adds
    // nothing.
    fktPerTransponderNeu(1, 1);
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("Bitte beenden Sie zuerst die Gültigkeit des Transponders!"));
    // The update has no WHERE and so ends every row, but only one row exists here. Its number is a
    // string with quotes and a semicolon, and chain must return it unchanged.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblGPRSZE_Transponder SET TransponderNr = ?, TrGiltBis = ?"),
             {QStringLiteral("O'Brien'); DELETE"), QDate(2010, 6, 30)});
    fktPerTransponderNeu(1, 1);
    EXPECT_EQ(chain(1), (QStringList{QStringLiteral("O'Brien'); DELETE 10.03.2010-30.06.2010"),
                                     QStringLiteral("[Neuer Transponder] 01.07.2010-")}));
    // Only person kind 0 gets a transponder, so with kind 1 the call writes nothing and the count
    // stays at 2.
    personnel().personKind = 1;
    fktPerTransponderNeu(1, 1);
    EXPECT_EQ(chain(1).size(), 2);
}

// A row is refused when it ends before it starts, or when another employee holds the same
// number in an overlapping period; the placeholder and own rows never clash.
TEST_P(Transponders, SaveRefusesReversedPeriodsAndSharedNumbers)
{
    // Employee 1 held 04AA from 1 Jan to 31 Mar 2010. Employee 2 holds it from 1 Apr with no end,
    // and employee 1 also has an open placeholder row from 1 Apr.
    insert("tblGPRSZE_Transponder", {{"SN", 1}, {"persnr", 1}, {"Fil", 1}, {"TransponderNr", "04AA"},
                                     {"TrGiltVon", QDate(2010, 1, 1)}, {"TrGiltBis", QDate(2010, 3, 31)}});
    insert("tblGPRSZE_Transponder", {{"SN", 1}, {"persnr", 2}, {"Fil", 1}, {"TransponderNr", "04AA"}, {"TrGiltVon", QDate(2010, 4, 1)}});
    insert("tblGPRSZE_Transponder", {{"SN", 1}, {"persnr", 1}, {"Fil", 1}, {"TransponderNr", "[Neuer Transponder]"},
                                     {"TrGiltVon", QDate(2010, 4, 1)}});
    const qint64 second = key(2, "04AA"), own = key(1, "04AA");
    struct Case {
        qint64 id;
        const char *number;
        QDate from, to;
        const char *problem;
    };
    // End dates count inclusively. Employee 2's row starting 31 Mar meets employee 1's row that
    // ends that day, so they clash, while a start on 1 Apr is free. Employee 1's row stretched to
    // 1 Apr reaches employee 2's open row.
    const Case cases[] = {
        {second, "04AA", QDate(2010, 4, 1), QDate(), ""},
        {second, "04AA", QDate(2010, 3, 31), QDate(), "Der Transponder 04AA ist in dieser Zeit an Mitarbeiter 1.1 ausgegeben."},
        {own, "04AA", QDate(2010, 1, 1), QDate(2010, 4, 1), "Der Transponder 04AA ist in dieser Zeit an Mitarbeiter 2.1 ausgegeben."},
        {own, "04AA", QDate(2010, 3, 1), QDate(2010, 2, 1), "Das Datum im Feld 'gilt bis' liegt vor dem Datum im Feld 'gilt von'."},
        {key(1, "[Neuer Transponder]"), "[Neuer Transponder]", QDate(2010, 1, 1), QDate(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(transponderRowProblem(c.id, 1, QString::fromUtf8(c.number), c.from, c.to), QString::fromUtf8(c.problem))
            << c.number << " " << c.from.toString().toStdString();
}

// Runs each test once for every engine in test::engines(), named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Transponders, testing::ValuesIn(test::engines()), test::engineName);
