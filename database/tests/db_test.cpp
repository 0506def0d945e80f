#include "database/db.h"
#include "platform/variant.h"
#include "testsupport/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace zy;

class DbLayer : public test::DbTest {};

TEST_P(DbLayer, BoundValuesRoundTripOnOwnerQualifiedAndBareNames)
{
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"),
             {1, QStringLiteral("O'Brien & Söhne € GmbH")});
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT FilFirma FROM tblFilialen WHERE Fil = ?"), {1}).toString(),
              QStringLiteral("O'Brien & Söhne € GmbH"));
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name, geb, stdlohn) VALUES (?, ?, ?, ?, ?)"),
             {7, 1, vb::Null(), QDate(2024, 3, 31), 12.5});
    db::Result q = db::exec(conn, QStringLiteral("SELECT name, geb, stdlohn, ein FROM Zy.tblPers WHERE persnr = ?"), {7});
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(vb::isNull(db::value(q, QStringLiteral("NAME"))));
    EXPECT_EQ(db::value(q, 1).toDate(), QDate(2024, 3, 31));
    EXPECT_DOUBLE_EQ(db::value(q, 2).toDouble(), 12.5);
    EXPECT_TRUE(vb::isNull(db::value(q, 3)));
    EXPECT_THROW(db::value(q, QStringLiteral("gibtsnicht")), db::DbError);
}

TEST_P(DbLayer, TransactionRollsBackUnlessCommitted)
{
    {
        db::Transaction tx(conn);
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"), {5, QStringLiteral("a")});
    }
    EXPECT_FALSE(db::scalar(conn, QStringLiteral("SELECT Fil FROM Zy.tblFilialen WHERE Fil = 5")).isValid());
    {
        db::Transaction tx(conn);
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"), {5, QStringLiteral("a")});
        tx.commit();
    }
    EXPECT_TRUE(db::scalar(conn, QStringLiteral("SELECT Fil FROM Zy.tblFilialen WHERE Fil = 5")).isValid());
    // A failing statement inside a transaction leaves nothing behind.
    try {
        db::Transaction tx(conn);
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"), {6, QStringLiteral("b")});
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"), {5, QStringLiteral("dup")});
        tx.commit();
        FAIL() << "duplicate key accepted";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.sql().contains(QStringLiteral("INSERT INTO Zy.tblFilialen")));
    }
    EXPECT_FALSE(db::scalar(conn, QStringLiteral("SELECT Fil FROM Zy.tblFilialen WHERE Fil = 6")).isValid());
}

TEST_P(DbLayer, NewKeysComeBackAndTwoConnectionsShareTheData)
{
    const qint64 a = db::insertReturningKey(conn, QStringLiteral("INSERT INTO Zy.tblZyUser (UsrName) VALUES (?)"),
                                            {QStringLiteral("Anna")}, QStringLiteral("USRIDX"));
    const qint64 b = db::insertReturningKey(conn, QStringLiteral("INSERT INTO Zy.tblZyUser (UsrName) VALUES (?)"),
                                            {QStringLiteral("Bernd")}, QStringLiteral("USRIDX"));
    EXPECT_GT(b, a);
    QSqlDatabase second = database->open(QStringLiteral("second"));
    EXPECT_EQ(db::scalar(second, QStringLiteral("SELECT UsrName FROM Zy.tblZyUser WHERE USRIDX = ?"), {b}).toString(),
              QStringLiteral("Bernd"));
}

TEST_P(DbLayer, OpenFailuresThrowWithoutThePassword)
{
    if (GetParam() == db::Engine::SQLite) {
        EXPECT_THROW(db::open(QStringLiteral("Driver=SQLite;Database=/nicht/da.db"), QStringLiteral("x")), db::DbError);
        return;
    }
    QString bad = database->connectString() + QStringLiteral(";UID=niemand;PWD=GeHeIm123");
    try {
        db::open(bad, QStringLiteral("x"));
        FAIL() << "refused login accepted";
    } catch (const db::DbError &e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("GeHeIm123")));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DbLayer, testing::ValuesIn(test::engines()), test::engineName);
