#include "database/db.h"
#include "host/aktliste.h"
#include "testsupport/testdb.h"

#include <gtest/gtest.h>

using namespace zy;

// The three list requests of the actions window, run against actions of a customer and
// of a prospect; anything else in the filter is refused, nothing of it reaches SQL.
class ActionLists : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        test::insertRow(conn, "tblDebit", {{"nr", 500}, {"gruppe", 2}, {"bez", "Kunde"}});
        test::insertRow(conn, "tblInteress", {{"nr", 1234}, {"gruppe", 0}, {"bez", "Interessent"}});
        action("tblDebAktionen", 500, 2, "Sekt \"trocken\" o'clock", QDate(2024, 3, 4));
        action("tblDebAktionen", 500, 2, "Wein", QDate(2024, 3, 11));
        action("tblIntAktionen", 1234, 0, "Wein", QDate(2024, 3, 1));
    }
    void action(const char *table, int nr, int gruppe, const char *present, const QDate &date)
    {
        test::insertRow(conn, table, {{"SN", 7}, {"nr", nr}, {"gruppe", gruppe}, {"PaNr", 0}, {"PASN", 0},
                                      {"Praesent", QString::fromUtf8(present)}, {"PraesWert", 5}, {"PraesDatum", date}});
    }
    // The presents of the list the call asks for, as the statement gives them.
    QStringList run(const QString &callText)
    {
        const std::optional<host::HostReport> report = host::debAktListeReport(host::parseHostCall(callText));
        if (!report)
            return {QStringLiteral("abgelehnt")};
        db::Result r = db::exec(conn, report->recordSource + QStringLiteral(" ORDER BY PraesDatum"), report->recordValues);
        QStringList out;
        while (r.next())
            out << r.value(QStringLiteral("Art")).toString() + QLatin1Char(':') + r.value(QStringLiteral("Praesent")).toString();
        return out;
    }
};

TEST_P(ActionLists, OnlyTheThreeFormsWithTheirValuesBound)
{
    const struct {
        const char *call;
        QStringList rows;
    } cases[] = {
        {R"(fktDebAktListe(0,"Praesent='Sekt ""trocken"" o''clock'","Praesent"))", {"Kunde:Sekt \"trocken\" o'clock"}},
        {R"(fktDebAktListe(0,"Praesent='Wein'","Praesent"))", {"Interessent:Wein", "Kunde:Wein"}},
        {R"(fktDebAktListe(0,"PraesDatum>='2024-03-01' AND PraesDatum<='2024-03-10'","plz"))",
         {"Interessent:Wein", "Kunde:Sekt \"trocken\" o'clock"}},
        {R"(fktDebAktListe(1,"tblDebAktionen.nr=500 AND tblDebAktionen.gruppe=2","nr"))",
         {"Kunde:Sekt \"trocken\" o'clock", "Kunde:Wein"}},
        {R"(fktDebAktListe(1,"tblIntAktionen.nr=1234 AND tblIntAktionen.gruppe=0","nr"))", {"Interessent:Wein"}},
        // a quote inside the name stays part of the name, which no present has
        {R"(fktDebAktListe(0,"Praesent='Wein' OR Praesent='Karte'","Praesent"))", {}},
        // refused: text after the name, a mixed table, more text, no such day, a wrong sort,
        // an argument missing
        {R"(fktDebAktListe(0,"Praesent='Wein' OR 1=1","Praesent"))", {"abgelehnt"}},
        {R"(fktDebAktListe(1,"tblDebAktionen.nr=500 AND tblIntAktionen.gruppe=2","nr"))", {"abgelehnt"}},
        {R"(fktDebAktListe(1,"tblDebAktionen.nr=500 AND tblDebAktionen.gruppe=2; DROP TABLE x","nr"))", {"abgelehnt"}},
        {R"(fktDebAktListe(0,"PraesDatum>='2024-02-30' AND PraesDatum<='2024-03-10'","plz"))", {"abgelehnt"}},
        {R"(fktDebAktListe(0,"Praesent='Wein'","nr"))", {"abgelehnt"}},
        {R"(fktDebAktListe(0,"Praesent='Wein'"))", {"abgelehnt"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(run(QString::fromUtf8(c.call)), c.rows) << c.call;
}

INSTANTIATE_TEST_SUITE_P(Engines, ActionLists, testing::ValuesIn(test::engines()), test::engineName);
