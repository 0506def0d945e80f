#include "editfixture.h"

#include "database/procedures/registry.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace zy;

// Every way the window writes an employee leaves its changes in the log, one row per
// changed column, with the user who saved.
class ChangeLogOfTheRecord : public EditTest {
protected:
    // "persnr:Feld:neu:who" of the log since the last call, in any order.
    QSet<QString> logged()
    {
        db::Result r = db::exec(conn, QStringLiteral("SELECT persnr, Feld, WertNeu, WhoChngUSRIDX FROM Zy.tblPZData"));
        QSet<QString> out;
        while (r.next())
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(r.value(0).toInt())
                       .arg(r.value(1).toString(), r.value(2).isNull() ? QStringLiteral("-") : r.value(2).toString())
                       .arg(r.value(3).isNull() ? QStringLiteral("-") : r.value(3).toString());
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPZData"));
        return out;
    }
};

TEST_P(ChangeLogOfTheRecord, TheSaveLogsTheFixedPartTheRemarksAndTheVariablePart)
{
    employee(4711, {{QStringLiteral("IBAN"), QStringLiteral("DE-ALT")}, {QStringLiteral("ort"), QStringLiteral("Kiel")},
                    {QStringLiteral("sachen"), QStringLiteral("alt")}});
    fktPerPNr(4711, 1);
    logged();

    // Shown and saved unchanged: nothing is written, nothing logged.
    fktPerSpeichern(4711, 1, 2);
    EXPECT_EQ(logged(), QSet<QString>());

    type("ort", QStringLiteral("Lübeck"));
    type("sachen", QStringLiteral("neu"));
    type("IBAN", QStringLiteral("DE-NEU"));
    fktPerSpeichern(4711, 1, 2);
    EXPECT_EQ(logged(), (QSet<QString>{QStringLiteral("4711:ort:Lübeck:7"), QStringLiteral("4711:sachen:neu:7"),
                                       QStringLiteral("4711:IBAN:DE-NEU:7")}));
}

TEST_P(ChangeLogOfTheRecord, TheSelectedHistoryEntryLogsItsColumns)
{
    employee(4711, {{QStringLiteral("wostd"), 40.0}});
    history(4711, QDate(2024, 1, 1), {{QStringLiteral("wostd"), 35.0}});
    fktPerPNr(4711, 1, QDate(2024, 1, 20));
    logged();
    type("wostd", QStringLiteral("30,5"));
    fktPerSpeichern(QStringLiteral("4711"), QStringLiteral("1"), 2);
    EXPECT_EQ(logged(), QSet<QString>{QStringLiteral("4711:wostd:30.5:7")});
}

// The copy of an earlier employment and the hiring of an applicant write the person row
// in the database's procedures; both log.
TEST_P(ChangeLogOfTheRecord, CopyAndConversionLog)
{
    employee(4711, {{QStringLiteral("ort"), QStringLiteral("Kiel")}, {QStringLiteral("WhoChngUSRIDX"), 3}});
    employee(4712, {{QStringLiteral("ort"), QStringLiteral("Husum")}, {QStringLiteral("WhoChngUSRIDX"), 3}});
    person("tblBew", 900, {{QStringLiteral("name"), QStringLiteral("Bewerber")}});
    logged();
    db::Procedures::call(conn, QStringLiteral("prcPerKopieren"),
                         {{QStringLiteral("lngPNr1"), 4712}, {QStringLiteral("lngMandant1"), 1},
                          {QStringLiteral("lngPNr2"), 4711}, {QStringLiteral("lngMandant2"), 1}, {QStringLiteral("lngSN"), 1}});
    EXPECT_TRUE(logged().contains(QStringLiteral("4712:ort:Kiel:3")));

    db::Procedures::call(conn, QStringLiteral("prcBewNehmen"),
                         {{QStringLiteral("lngBNr"), 900}, {QStringLiteral("lngPNr"), 4800}, {QStringLiteral("lngMandant"), 1},
                          {QStringLiteral("lngUSRIDX"), 7}, {QStringLiteral("lngSN"), 1}});
    EXPECT_EQ(logged(), QSet<QString>{QStringLiteral("4800:persnr:4800:7")});
}

INSTANTIATE_TEST_SUITE_P(Engines, ChangeLogOfTheRecord, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
