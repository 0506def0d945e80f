/*
 * Calls the personnel stored procedures through db::Procedures::call against each engine and
 * checks what they write or return. One test creates employees, applicants and clients through
 * their create procedures. It checks that a number and branch is taken once and never overwritten,
 * and that a missing parameter fails. The other reads history entries dated after an exit. The
 * fixture helpers pass parameters by name and read single columns back by persnr and Fil.
 */
#include "database/procedures/registry.h"
#include "platform/variant.h"
#include "testsupport/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace zy;

class PersonnelProcedures : public test::DbTest {
protected:
    // Passes number, branch and user as the named parameters lngPNr, lngMandant and lngUSRIDX.
    db::ProcResult create(const char *procedure, int persnr, int fil, int user)
    {
        return db::Procedures::call(conn, QString::fromLatin1(procedure),
                                    {{QStringLiteral("lngPNr"), persnr},
                                     {QStringLiteral("lngMandant"), fil},
                                     {QStringLiteral("lngUSRIDX"), user}});
    }
    // Column and table are spliced into the text; only persnr and Fil are bound. So column and
    // table must be fixed names.
    QVariant value(const char *table, const char *column, int persnr, int fil)
    {
        return db::scalar(conn,
                          QStringLiteral("SELECT %1 FROM Zy.%2 WHERE persnr=? AND Fil=?")
                              .arg(QLatin1String(column), QLatin1String(table)),
                          {persnr, fil});
    }
};

TEST_P(PersonnelProcedures, CreateAPersonOnceAndNeverOverwriteIt)
{
    const struct {
        const char *procedure;
        const char *table;
    } kinds[] = {{"Zy.prcPerNeu", "tblPers"}, {"prcBewNeu", "tblBew"}, {"prcKliNeu", "tblKlienten"}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.procedure);
        // The first call answers with a single column, Angelegt, whose value 1 means the row was
        // made. The checks that follow read the defaults the procedure writes.
        const db::ProcResult first = create(k.procedure, 4711, 2, 7);
        ASSERT_EQ(first.columns, QStringList{QStringLiteral("Angelegt")});
        EXPECT_EQ(first.value(0, 0).toInt(), 1);
        EXPECT_EQ(value(k.table, "WhoChngUSRIDX", 4711, 2).toInt(), 7);
        EXPECT_EQ(value(k.table, "BeschAnt", 4711, 2).toDouble(), 1.0);
        EXPECT_EQ(value(k.table, "AZKtoLimit", 4711, 2).toDouble(), 100000.0);
        EXPECT_EQ(value(k.table, "flgE01", 4711, 2).toInt(), 0);
        EXPECT_TRUE(value(k.table, "ttg", 4711, 2).isNull()) << "the pay type is the user's to assign";
        db::exec(conn, QStringLiteral("UPDATE Zy.%1 SET name='Weiß' WHERE persnr=4711").arg(QLatin1String(k.table)));

        // The same number again, as a second workstation would: taken, the row untouched.
        const db::ProcResult second = create(k.procedure, 4711, 2, 9);
        EXPECT_EQ(second.value(0, 0).toInt(), 0);
        // The count has no filter. At this point only the branch-2 row exists in the table, so it
        // must be 1.
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.%1").arg(QLatin1String(k.table))).toInt(),
                  1);
        EXPECT_EQ(value(k.table, "name", 4711, 2).toString(), QStringLiteral("Weiß"));
        // The second call's user 9 leaves no trace: the change user stays 7.
        EXPECT_EQ(value(k.table, "WhoChngUSRIDX", 4711, 2).toInt(), 7);

        // The same number in another branch is another person.
        EXPECT_EQ(create(k.procedure, 4711, 3, 7).value(0, 0).toInt(), 1);
    }
    // Without lngPNr the call throws db::DbError instead of creating a row.
    EXPECT_THROW(db::Procedures::call(conn, QStringLiteral("prcPerNeu"), {{QStringLiteral("lngMandant"), 1}}),
                 db::DbError);
}

// Person 1 leaves on 2024-04-15. Of the entries from April, June and May, only May and June come
// after that date, and they return in date order with the date in column 0.
TEST_P(PersonnelProcedures, HistoryEntriesAfterTheExitComeWithTheirDateFirst)
{
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, aus) VALUES (1, 1, ?), (2, 1, NULL)"),
             {QDate(2024, 4, 15)});
    const struct {
        int persnr;
        QDate from;
    } entries[] = {{1, QDate(2024, 4, 1)}, {1, QDate(2024, 6, 1)}, {1, QDate(2024, 5, 1)}, {2, QDate(2030, 1, 1)}};
    for (const auto &e : entries)
        db::exec(conn,
                 QStringLiteral("INSERT INTO Zy.tblPHist (SN, persnr, Fil, GiltAbMonat, GiltAbJahr, GDatum) "
                                "VALUES (1, ?, 1, ?, ?, ?)"),
                 {e.persnr, e.from.month(), e.from.year(), e.from});
    const auto after = [this](int persnr) {
        return db::Procedures::call(conn, QStringLiteral("Zy.prcPHistAustritt"),
                                    {{QStringLiteral("lngPNr"), persnr}, {QStringLiteral("lngMandant"), 1}});
    };
    const db::ProcResult left = after(1);
    ASSERT_EQ(left.rows.size(), 2);
    EXPECT_EQ(left.value(0, 0).toDate(), QDate(2024, 5, 1));
    EXPECT_EQ(left.value(1, 0).toDate(), QDate(2024, 6, 1));
    EXPECT_EQ(left.value(0, QStringLiteral("GiltAbMonat")).toInt(), 5);
    // Person 2 has no exit date, so even a 2030 entry is not returned.
    EXPECT_TRUE(after(2).isEmpty()) << "no exit date, nothing after it";
}

// One instance per engine from test::engines(), named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, PersonnelProcedures, testing::ValuesIn(test::engines()), test::engineName);
