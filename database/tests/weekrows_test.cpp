#include "database/db.h"
#include "database/procedures/registry.h"
#include "database/schema/schema.h"
#include "database/statementlog.h"
#include "testsupport/testdb.h"

#include <QDate>
#include <chrono>
#include <functional>
#include <latch>
#include <thread>
#include <gtest/gtest.h>

using namespace zy;

// The hours keep one week row (ID 0) per employee, month and week: two workstations writing
// the same week at once end with one row holding both writes, and an office's database
// that got two rows before is made one by the upgrade.
class WeekRows : public test::DbTest {
protected:
    QString weekRows(const QSqlDatabase &d, const char *columns)
    {
        QStringList out;
        db::Result r = db::exec(d, QStringLiteral("SELECT %1 FROM Zy.tblStd WHERE persnr = 1158 AND Fil = 1 AND ID = 0 "
                                                  "ORDER BY Jahr, Monat, kw, StdID")
                                       .arg(QLatin1String(columns)));
        while (r.next()) {
            QStringList row;
            for (int c = 0; c < r.record().count(); ++c)
                row << (r.value(c).isNull() ? QStringLiteral("-") : r.value(c).toString());
            out << row.join(QLatin1Char(' '));
        }
        return out.join(QLatin1Char('|'));
    }
};

// Each clerk on a connection of their own, started together; the write into the week row
// waits a moment before it goes out, so that both have looked for the row before either
// writes it (as two clerks answering "Ja" within a moment do).
TEST_P(WeekRows, TwoWorkstationsWritingOneWeekAtOnceKeepOneRow)
{
    test::insertRow(conn, "tblPers", {{"persnr", 1158}, {"Fil", 1}, {"name", QStringLiteral("Neumayer")}});
    QList<qint64> items;
    for (double value : {20.0, 30.0})
        items << test::insertRow(conn, "tblAusgL",
                                 {{"SN", 1}, {"persnr", 1158}, {"Fil", 1}, {"Sache", QStringLiteral("Schlüssel")},
                                  {"Wert", value}, {"Ausgabe", QDate(2026, 12, 14)}},
                                 "ALNr");
    const auto transfer = [](const QSqlDatabase &d, int) {
        // As the board's transfer writes a vacation of Monday 14.12. to Friday 18.12.2026.
        db::Transaction tx(d);
        db::Procedures::call(d, QStringLiteral("Zy.prcSetStd"),
                             {{QStringLiteral("lngMandant"), 1}, {QStringLiteral("lngPNr"), 1158}, {QStringLiteral("dblTd"), 8.0},
                              {QStringLiteral("strTCode"), QStringLiteral("U")}, {QStringLiteral("lngWoTagVon"), 1},
                              {QStringLiteral("lngWoTagBis"), 7}, {QStringLiteral("datD1"), QDate(2026, 12, 14)},
                              {QStringLiteral("datD2"), QDate(2026, 12, 18)}, {QStringLiteral("lngSN"), 1},
                              {QStringLiteral("lngArbTage"), 5}});
        tx.commit();
    };
    const auto deposit = [&items](const QSqlDatabase &d, int clerk) {
        const int answer = db::Procedures::call(d, QStringLiteral("Zy.prcKautBuchen"),
                                                {{QStringLiteral("lngALNr"), items[clerk]}, {QStringLiteral("lngALSN"), 1},
                                                 {QStringLiteral("dblWert"), clerk == 0 ? -20.0 : -30.0},
                                                 {QStringLiteral("lngJahr"), 2026}, {QStringLiteral("lngMonat"), 12},
                                                 {QStringLiteral("lngKW"), 51}, {QStringLiteral("lngSN"), 1}})
                               .value(0, 0)
                               .toInt();
        EXPECT_EQ(answer, 0) << "clerk " << clerk;
    };
    const struct Writer {
        const char *name;
        std::function<void(const QSqlDatabase &, int)> write;
        const char *columns;
        const char *stored;
    } writers[] = {
        {"the board's vacation transfer", transfer, "kw, T1d, T5d, T6d, T1d_code, T5d_code, ANleist08_anz", "51 8 8 - U U -"},
        {"the deposit posting", deposit, "kw, T1d, T1d_code, ANleist08_anz", "51 - - -50"},
    };
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblStd"));
        db::exec(conn, QStringLiteral("UPDATE Zy.tblAusgL SET GebuchtE = 0"));
        std::latch start(2);
        db::setStatementLog([](const db::LoggedStatement &s) {
            if (s.sql.startsWith(QLatin1String("INSERT INTO Zy.tblStd")))
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        const auto clerk = [&](int n) {
            const QString name = QStringLiteral("clerk%1").arg(n);
            {
                const QSqlDatabase d = db::open(database->connectString(), name);
                start.arrive_and_wait();
                try {
                    w.write(d, n);
                } catch (const std::exception &e) {
                    ADD_FAILURE() << "clerk " << n << ": " << e.what();
                }
            }
            db::close(name);
        };
        std::thread a(clerk, 0), b(clerk, 1);
        a.join();
        b.join();
        db::setStatementLog({});
        EXPECT_EQ(weekRows(conn, w.columns), QString::fromLatin1(w.stored));
    }
}

// A database of version 4 with a week written twice: the upgrade keeps the older row with
// the days of both (the later one's where both hold one) and the quantities added; rows of
// an order (ID above 0) and other weeks stay as they are. Afterwards a second week row is
// refused by the database itself.
TEST_P(WeekRows, TheUpgradeMakesAWeekWrittenTwiceOneRow)
{
    const QString connect = emptyDatabase(database->folder() + QStringLiteral("/alt4.db"));
    test::createOlderSchema(connect, 4);
    QSqlDatabase d = db::open(connect, QStringLiteral("upgrade"));
    const auto week = [&](int kw, int id, const QVariantMap &values) {
        QVariantMap row{{"persnr", 1158}, {"Fil", 1}, {"Jahr", 2026}, {"Monat", 12}, {"kw", kw}, {"ID", id}};
        row.insert(values);
        return test::insertRow(d, "tblStd", row, "StdID");
    };
    const qint64 first = week(51, 0, {{"T1d", 8.0}, {"T1d_code", "U"}, {"T2d", 8.0}, {"T2d_code", "U"}, {"ANleist08_anz", 20.0}});
    week(51, 0, {{"T2d", 7.5}, {"T2d_code", "K"}, {"T3d", 8.0}, {"T3d_code", "U"}, {"ANleist08_anz", 30.0}, {"Abgerechnet", 1}});
    week(51, 0, {{"ANleist08_anz", 5.0}, {"Abgerechnet", 0}});
    week(51, 417, {{"T1d", 6.0}});
    week(51, 417, {{"T2d", 6.0}});
    week(52, 0, {{"T1d", 8.0}, {"T1d_code", "U"}});

    schema::upgrade(d);
    EXPECT_EQ(schema::checkVersion(d).state, schema::VersionState::Current);
    EXPECT_EQ(weekRows(d, "kw, T1d, T1d_code, T2d, T2d_code, T3d, T3d_code, ANleist08_anz, Abgerechnet"),
              QStringLiteral("51 8 U 7.5 K 8 U 55 1|52 8 U - - - - - 0"));
    EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT MIN(StdID) FROM Zy.tblStd WHERE kw = 51 AND ID = 0")).toLongLong(), first);
    EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM Zy.tblStd WHERE ID = 417")).toInt(), 2);
    EXPECT_THROW(week(52, 0, {{"T2d", 8.0}}), db::DbError);
    EXPECT_NO_THROW(week(52, 417, {{"T2d", 8.0}}));
    EXPECT_NO_THROW(week(52, 417, {{"T3d", 8.0}}));
    d = QSqlDatabase();
    db::close(QStringLiteral("upgrade"));
}

INSTANTIATE_TEST_SUITE_P(Engines, WeekRows, testing::ValuesIn(test::engines()), test::engineName);
