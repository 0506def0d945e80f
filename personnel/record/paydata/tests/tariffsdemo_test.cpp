/*
 * Checks the demo office's tariffs on each database engine from test::engines(). fillOffice fills
 * a fresh office from a fixed seed. The first test counts the tariff rows and checks every bound
 * employee against the active tariff of its own branch. It then fills the pay data of each
 * employee at two dates, requires that no prompt message appears, and requires that a second
 * tariff fill throws. The second test fills two separate databases with the same seed and compares
 * snapshot() of both, so any run-to-run difference in the demo shows up as a differing row.
 */
#include "paydatafixture.h"

#include "demo/demo.h"
#include "demo/tariffs_demo.h"
#include "database/schema/schema.h"
#include "personnel/record/paydata/urlaubsanspruch.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace zy;

namespace {

void fillOffice(const QSqlDatabase &db, quint32 seed)
{
    // Forty employees in two branches, with no applicants or clients; the first test's count of
    // two active master tariffs rests on branches being 2.
    demo::DemoOptions o;
    o.employees = 40;
    o.applicants = 0;
    o.clients = 0;
    o.branches = 2;
    o.seed = seed;
    demo::fill(db, o); // the demo office includes its tariffs
}

// The rows the tariff demo writes or changes, as text, to compare two runs.
QStringList snapshot(const QSqlDatabase &db)
{
    QStringList out;
    // Each query orders by its keys so that two runs list rows in the same order. Values are
    // compared as text joined by '|', and the rows of all five tables go into one list.
    for (const char *sql : {"SELECT MTarID, Fil FROM Zy.tblMTarAktiv ORDER BY Fil, MTarID",
                            "SELECT TarID, MTarID, TarName, ttg, GLohn FROM Zy.tblTarife ORDER BY TarID",
                            "SELECT TarID, TarGiltVon, GLohn, PLohn FROM Zy.tblTarEntgelte ORDER BY TarEgID",
                            "SELECT persnr, Fil, TarBindung, TarID FROM Zy.tblPers ORDER BY Fil, persnr",
                            "SELECT persnr, Fil, GDatum, TarID, stdlohn, gehalt FROM Zy.tblPHist ORDER BY PHistID"}) {
        db::Result q = db::exec(db, QString::fromLatin1(sql));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            out << row.join(QLatin1Char('|'));
        }
    }
    return out;
}

} // namespace

class TariffsDemo : public PayDataTest {};

TEST_P(TariffsDemo, BindsEmployeesToPayGroupsThatThePayDataFind)
{
    fillOffice(conn, 11);
    // One active master tariff per branch, 20 groups each, three rates a group.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblMTarAktiv")).toInt(), 2);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarife")).toInt(), 40);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblTarEntgelte")).toInt(), 120);
    // Every bound employee has a group of the own pay type in the own branch's tariff.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers p WHERE p.TarBindung = 1 AND NOT EXISTS "
                                              "(SELECT 1 FROM Zy.tblTarife t JOIN Zy.tblMTarAktiv a ON a.MTarID = t.MTarID "
                                              "AND a.MTarSN = t.MTarSN WHERE t.TarID = p.TarID AND t.SN = p.TarSN "
                                              "AND t.ttg = p.ttg AND a.Fil = p.Fil)"))
                  .toInt(),
              0);
    const int bound = db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers WHERE TarBindung = 1")).toInt();
    EXPECT_GT(bound, 20);
    EXPECT_GT(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPHist")).toInt(), 10);

    // The pay data of every employee today and at the latest history entry come
    // without a single message.
    const QDate today = Clock::today();
    // The LEFT JOIN makes MAX(h.GDatum) Null for an employee without history rows; each row is
    // then filled at today and at that latest history date.
    db::Result q = db::exec(conn, QStringLiteral("SELECT p.persnr, p.Fil, p.ttg, p.TarBindung, MAX(h.GDatum) FROM Zy.tblPers p "
                                                "LEFT JOIN Zy.tblPHist h ON h.persnr = p.persnr AND h.Fil = p.Fil "
                                                "GROUP BY p.persnr, p.Fil, p.ttg, p.TarBindung ORDER BY p.Fil, p.persnr"));
    struct Row {
        int persnr, fil;
        QString ttg;
        QVariant latest;
    };
    std::vector<Row> rows;
    while (q.next())
        rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(4)});
    q.release();
    int tariffFills = 0;
    for (const Row &r : rows) {
        // The latest date is cut to its first ten characters before ISO parsing, so both a date
        // and a date-time text give the day. Without history the employee is simply filled twice
        // at today.
        for (const QDate &at : {today, r.latest.isNull() ? today : QDate::fromString(r.latest.toString().left(10), Qt::ISODate)}) {
            fktPerGetData(r.persnr, r.fil, 0, at, 1);
            // Only fills that come back bound to a tariff are checked. ttg "G" selects the monthly
            // salary, and any other pay type selects the wage.
            if (!rec().TarBindung)
                continue;
            ++tariffFills;
            EXPECT_TRUE(rec().TName.startsWith(QStringLiteral("EG "))) << r.persnr;
            EXPECT_GT(r.ttg == QLatin1String("G") ? rec().GGehalt : rec().GLohn, 0.0f) << r.persnr;
            EXPECT_EQ(rec().AZSollMonat20, 140.0f);
        }
    }
    // Requires at least one tariff fill per bound employee; fills at a history date can add more.
    EXPECT_GE(tariffFills, bound);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    // The vacation entitlement works on the demo office too.
    EXPECT_GE(fktPerUrlaubsanspruch(rows.front().persnr, rows.front().fil, today, QStringLiteral("Z"), 0), 0.0f);

    // Tariffs are made once.
    EXPECT_THROW(demo::fillTariffs(conn, 11), db::DbError);
}

TEST_P(TariffsDemo, SameSeedSameTariffs)
{
    fillOffice(conn, 5);
    // A separate database of the same engine, opened under its own connection name, so the two
    // fills do not share rows.
    test::TestDatabase other(GetParam());
    const QSqlDatabase second = other.open(QStringLiteral("second"));
    fillOffice(second, 5);
    EXPECT_EQ(snapshot(conn), snapshot(second));
}

INSTANTIATE_TEST_SUITE_P(Engines, TariffsDemo, testing::ValuesIn(test::engines()), test::engineName);
