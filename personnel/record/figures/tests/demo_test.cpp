/*
 * Fills a test database with seeded demo data (60 employees, 20 applicants, 10 clients over 2
 * branches) and checks the generated accounts records against each other and against the
 * procedures that read them. The fixture fixes the clock at kToday before the database is set up
 * and filled, and clears it only after teardown, so every date in the data and in the expectations
 * is relative to 15 May 2024. The helpers read rows as value lists and render whole tables as text
 * so that two fills can be compared line by line. Each test runs once per database engine.
 */
#include "database/db.h"
#include "demo/accounts_demo.h"
#include "demo/demo.h"
#include "demo/grosspay_demo.h"
#include "database/procedures/registry.h"
#include "platform/clock.h"
#include "testsupport/testdb.h"

#include <QHash>
#include <QSet>
#include <numeric>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace zy;

namespace {

// Every date expectation rests on this day: closed months are those before May 2024, and no
// advance may be dated after it.
const QDate kToday(2024, 5, 15);

// One engine can return dates as text; only its first ten characters are parsed as an ISO date.
// Null gives an invalid date.
QDate storedDate(const QVariant &v)
{
    if (v.isNull())
        return {};
    return v.metaType().id() == QMetaType::QString ? QDate::fromString(v.toString().left(10), Qt::ISODate) : v.toDate();
}

// All rows of the statement, each as a list of column values in select order.
QList<QVariantList> rows(const QSqlDatabase &conn, const QString &sql)
{
    db::Result q = db::exec(conn, sql);
    return db::ProcResult::fromQuery(q.query()).rows;
}

// The first column of the first row as an int, for COUNT(*) statements.
int count(const QSqlDatabase &conn, const char *sql) { return db::scalar(conn, QString::fromLatin1(sql)).toInt(); }

// The rows written here as text, without the keys the database gives.
QStringList dump(const QSqlDatabase &conn)
{
    // Each statement orders by stable columns so that two dumps of equal data compare equal
    // position by position.
    QStringList out;
    for (const char *sql :
         {"SELECT persnr, Fil, Jahr, Monat, kw, ID, Abgerechnet, T1d, T2d, T3d, T4d, T5d, T6d, T7d, T1d_code, T2d_code, "
          "T3d_code, T4d_code, T5d_code, T6d_code, T7d_code FROM Zy.tblStd WHERE ID = 0 ORDER BY Fil, persnr, Jahr, Monat, kw",
          "SELECT * FROM Zy.AZKto ORDER BY Fil, persnr, jahr, monat",
          "SELECT SN, persnr, Fil, AbschlDatum, AbschBetrag, USRIDX, LohnJahr, LohnMonat, bestaetigt, KasseID "
          "FROM Zy.tblAbschlaege ORDER BY AbschlID",
          "SELECT vwl_Typ, vwl_vertr, vwl_betr, vwl_von, vwl_bis, persnr, Fil FROM Zy.tblVWL ORDER BY VWLID",
          "SELECT persnr, Fil, LZuDatum, Zuschuss, Bemerkung FROM Zy.tblLZuschuss ORDER BY LZuID",
          "SELECT persnr, Fil, USRIDX, Termin1D, Termin1Z, Termin1Info, Termin1OK FROM Zy.MATermine ORDER BY TerminID",
          "SELECT persnr, Fil, Termin1D FROM Zy.BETermine ORDER BY TerminID",
          "SELECT persnr, Fil, Termin1D FROM Zy.KLTermine ORDER BY TerminID"}) {
        for (const QVariantList &r : rows(conn, QString::fromLatin1(sql))) {
            QStringList cells;
            // Null prints as "NULL"; a value that reads as a date, and is not a double, is cut to
            // ten characters so that text and date-time forms print alike.
            for (const QVariant &v : r)
                cells << (v.isNull() ? QStringLiteral("NULL") : storedDate(v).isValid() && v.metaType().id() != QMetaType::Double
                                                                     ? v.toString().left(10)
                                                                     : v.toString());
            // One line per row, cells joined by '|'.
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

class AccountsDemo : public test::DbTest {
protected:
    void SetUp() override
    {
        // Set before DbTest::SetUp so that the setup and the fill already see the fixed day.
        Clock::set(QDateTime(kToday, QTime(10, 0)));
        DbTest::SetUp();
        demo::DemoOptions o;
        o.employees = 60;
        o.applicants = 20;
        o.clients = 10;
        o.branches = 2;
        // The same seed is passed to demo::fillAccounts in the determinism test.
        o.seed = 17;
        demo::fill(conn, o);
    }
    void TearDown() override
    {
        DbTest::TearDown();
        // Cleared after the database teardown, so nothing later runs on the fixed time.
        Clock::set(std::nullopt);
    }
};

} // namespace

// Written for the persons there are, and the same again for the same seed.
TEST_P(AccountsDemo, FillsEveryRecordForThePersonsDeterministically)
{
    // Each generated table has at least one row; tblLZuschuss is not required to.
    for (const char *table : {"tblStd", "AZKto", "tblAbschlaege", "tblVWL", "MATermine", "BETermine", "KLTermine"})
        EXPECT_GT(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.%1").arg(QLatin1String(table))).toInt(), 0)
            << table;
    // Each row must belong to a person of its kind's table, and each employee appointment to a
    // user that is not locked (gesperrt = 0).
    for (const char *orphans :
         {"SELECT COUNT(*) FROM Zy.tblStd s WHERE NOT EXISTS (SELECT 1 FROM Zy.tblPers p WHERE p.persnr = s.persnr AND p.Fil = s.Fil)",
          "SELECT COUNT(*) FROM Zy.AZKto s WHERE NOT EXISTS (SELECT 1 FROM Zy.tblPers p WHERE p.persnr = s.persnr AND p.Fil = s.Fil)",
          "SELECT COUNT(*) FROM Zy.tblAbschlaege s WHERE NOT EXISTS (SELECT 1 FROM Zy.tblPers p WHERE p.persnr = s.persnr AND p.Fil = s.Fil)",
          "SELECT COUNT(*) FROM Zy.BETermine s WHERE NOT EXISTS (SELECT 1 FROM Zy.tblBew p WHERE p.persnr = s.persnr AND p.Fil = s.Fil)",
          "SELECT COUNT(*) FROM Zy.KLTermine s WHERE NOT EXISTS (SELECT 1 FROM Zy.tblKlienten p WHERE p.persnr = s.persnr AND p.Fil = s.Fil)",
          "SELECT COUNT(*) FROM Zy.MATermine s WHERE NOT EXISTS (SELECT 1 FROM Zy.tblZyUser u WHERE u.USRIDX = s.USRIDX AND u.gesperrt = 0)"})
        EXPECT_EQ(count(conn, orphans), 0) << orphans;

    // The refill deletes all eight tables, fills them again from seed 17 in one transaction and
    // must produce exactly this dump.
    const QStringList first = dump(conn);
    for (const char *table : {"tblStd", "AZKto", "tblAbschlaege", "tblVWL", "tblLZuschuss", "MATermine", "BETermine", "KLTermine"})
        db::exec(conn, QStringLiteral("DELETE FROM Zy.%1").arg(QLatin1String(table)));
    {
        db::Transaction tx(conn);
        demo::fillAccounts(conn, 17);
        tx.commit();
    }
    EXPECT_EQ(dump(conn), first);
}

// The account of each closed month agrees with the days recorded: vacation days
// taken, the working-time balance carried on from month to month, no month after
// the last closed one and none outside the employment.
TEST_P(AccountsDemo, AccountsAgreeWithTheHoursRecording)
{
    QHash<QString, int> vacationDays; // "persnr/Fil/year/month"
    QHash<QString, int> illnessDays;
    // Only the gross pay card's showcase employee has other day codes, on worked days.
    const auto showcase = demo::grossPayShowcase(conn);
    ASSERT_TRUE(showcase);
    const QString showcaseKey = QStringLiteral("%1/%2/").arg(showcase->first).arg(showcase->second);
    QSet<QString> otherCodes;
    for (const QVariantList &r : rows(conn, QStringLiteral("SELECT persnr, Fil, Jahr, Monat, ID, T1d_code, T2d_code, T3d_code, "
                                                           "T4d_code, T5d_code, T6d_code, T7d_code, T6d, T7d FROM Zy.tblStd WHERE ID = 0"))) {
        // Only rows with ID 0 are read; indexes 12 and 13 are T6d and T7d.
        ASSERT_EQ(r[4].toInt(), 0);
        EXPECT_TRUE(r[12].isNull() && r[13].isNull()) << "no hours on weekends";
        const QString key = QStringLiteral("%1/%2/%3/%4").arg(r[0].toInt()).arg(r[1].toInt()).arg(r[2].toInt()).arg(r[3].toInt());
        // Indexes 5 to 11 are T1d_code to T7d_code; the bool comparisons add 0 or 1 per day.
        for (int d = 5; d <= 11; ++d) {
            const QString code = r[d].isNull() ? QString() : r[d].toString();
            if (!code.isEmpty() && code != QLatin1String("U") && code != QLatin1String("K")) {
                EXPECT_TRUE(key.startsWith(showcaseKey)) << code.toStdString();
                otherCodes << code;
            }
            vacationDays[key] += code == QLatin1String("U");
            illnessDays[key] += code == QLatin1String("K");
        }
    }
    EXPECT_GT(std::accumulate(vacationDays.begin(), vacationDays.end(), 0), 0);
    EXPECT_GT(std::accumulate(illnessDays.begin(), illnessDays.end(), 0), 0);
    // Exactly 13 distinct codes other than "U" and "K" occur, all on the showcase employee.
    EXPECT_EQ(otherCodes.size(), 13);

    QHash<QString, double> lastBalance; // "persnr/Fil"
    int checkedMonths = 0;
    // Ordered by person, then month, so lastBalance always holds the previous month of the same
    // person.
    for (const QVariantList &r :
         rows(conn, QStringLiteral("SELECT a.persnr, a.Fil, a.jahr, a.monat, a.UMonat, a.kto_vaz_vormonat, a.kto_vaz, a.ZMonat, "
                                   "a.kto_url, a.kto_urlvj, p.ein, p.aus "
                                   "FROM Zy.AZKto a JOIN Zy.tblPers p ON p.persnr = a.persnr AND p.Fil = a.Fil "
                                   "ORDER BY a.Fil, a.persnr, a.jahr, a.monat"))) {
        const int year = r[2].toInt(), month = r[3].toInt();
        const QDate first(year, month, 1);
        // With kToday in May 2024, the latest allowed month is April 2024 and the earliest May
        // 2019.
        EXPECT_LT(first, QDate(kToday.year(), kToday.month(), 1)) << "only closed months";
        EXPECT_GE(first, QDate(kToday.year() - 5, kToday.month(), 1));
        const QDate ein = storedDate(r[10]), aus = storedDate(r[11]);
        // The month may start in the entry month but not before it, and its first day must not be
        // after the exit.
        EXPECT_LE(QDate(ein.year(), ein.month(), 1), first);
        if (aus.isValid()) {
            EXPECT_LE(first, aus);
        }
        const QString person = QStringLiteral("%1/%2").arg(r[0].toInt()).arg(r[1].toInt());
        // kto_vaz equals kto_vaz_vormonat plus ZMonat within half a cent.
        EXPECT_NEAR(r[6].toDouble(), r[5].toDouble() + r[7].toDouble(), 0.005);
        if (lastBalance.contains(person)) {
            EXPECT_DOUBLE_EQ(r[5].toDouble(), lastBalance.value(person)) << person.toStdString();
        }
        lastBalance[person] = r[6].toDouble();
        EXPECT_GE(r[9].toDouble(), 0.0) << "carried days are used up, never overdrawn";
        // UMonat is compared with the counted "U" days only for 2023 and 2024.
        if (year >= kToday.year() - 1) {
            EXPECT_EQ(r[4].toInt(), vacationDays.value(person + QStringLiteral("/%1/%2").arg(year).arg(month)))
                << person.toStdString() << " " << year << "/" << month;
            ++checkedMonths;
        }
    }
    EXPECT_GT(checkedMonths, 100);
}

// The master record's figures come out of the demo data: an active wage earner has
// hours in the month before, and the procedures answer for everyone.
TEST_P(AccountsDemo, TheFiguresOfTheMasterRecordHaveData)
{
    // Wage earners ("L") who entered before March 2024 and have not left; each must have hours in
    // April 2024 from prcMitAZ.
    const QList<QVariantList> active = rows(
        conn, QStringLiteral("SELECT persnr, Fil FROM Zy.tblPers WHERE ttg = 'L' AND ein < '2024-03-01' "
                             "AND aus IS NULL ORDER BY Fil, persnr"));
    ASSERT_FALSE(active.isEmpty());
    int withHours = 0;
    for (const QVariantList &p : active) {
        const db::ProcResult az = db::Procedures::call(conn, QStringLiteral("Zy.prcMitAZ"),
                                                       {{QStringLiteral("lngPNr"), p[0]}, {QStringLiteral("lngMandant"), p[1]},
                                                        {QStringLiteral("lngJahr"), 2024}, {QStringLiteral("lngMonat"), 4}});
        withHours += az.value(0, 0).toDouble() > 0;
    }
    EXPECT_EQ(withHours, active.size());
    // Advances: only in the last months, confirmed when their month is closed.
    EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM Zy.tblAbschlaege WHERE LohnJahr * 12 + LohnMonat < 2024 * 12 + 5 - 5"), 0);
    // The two truth values must agree: bestaetigt is 1 exactly for pay months before May 2024.
    EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM Zy.tblAbschlaege WHERE (LohnJahr * 12 + LohnMonat < 2024 * 12 + 5) "
                          "<> (bestaetigt = 1)"),
              0);
    // No advance is dated after kToday.
    EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM Zy.tblAbschlaege WHERE AbschlDatum > '2024-05-15'"), 0);
}

// The gross pay card's showcase employee changes the insurer twice in the last months;
// the insurer additions list of the later month names the employee.
TEST_P(AccountsDemo, TheGrossPayShowcaseChangesTheInsurer)
{
    const auto showcase = demo::grossPayShowcase(conn);
    ASSERT_TRUE(showcase);
    const QDate month(kToday.year(), kToday.month(), 1);
    // History entries from December 2023 on; there must be exactly two, with different kk values.
    db::Result q = db::exec(conn, QStringLiteral("SELECT kk FROM Zy.tblPHist WHERE persnr = ? AND Fil = ? AND GDatum >= ? ORDER BY GDatum"),
                            {showcase->first, showcase->second, month.addMonths(-5)});
    const QList<QVariantList> entries = db::ProcResult::fromQuery(q.query()).rows;
    ASSERT_EQ(entries.size(), 2);
    EXPECT_NE(entries[0][0].toString(), entries[1][0].toString());
    // The range is 1 March to 31 March 2024: the load month minus two, and the day before the
    // month before it.
    const db::ProcResult added = db::Procedures::call(
        conn, QStringLiteral("prcKKNeuMonat"),
        {{QStringLiteral("datD1"), month.addMonths(-2)}, {QStringLiteral("datD2"), month.addMonths(-1).addDays(-1)},
         {QStringLiteral("lngMandant"), showcase->second}});
    // The first column of each returned row is compared with the showcase's persnr.
    const bool listed = std::any_of(added.rows.begin(), added.rows.end(),
                                    [&](const QVariantList &r) { return r[0].toInt() == showcase->first; });
    EXPECT_TRUE(listed);
}

// One instance per engine from test::engines, named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, AccountsDemo, testing::ValuesIn(test::engines()), test::engineName);
