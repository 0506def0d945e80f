#include "database/db.h"
#include "database/sqlitefile.h"
#include "database/schema/schema.h"
#include "testsupport/diskfull.h"
#include "testsupport/outage.h"
#include "testsupport/testdb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

using namespace zy;

class DbFailures : public test::DbTest {
protected:
    // What a run ends with: "ok", "busy", or another failure's message.
    static QString outcome(const std::function<void()> &run)
    {
        try {
            run();
            return QStringLiteral("ok");
        } catch (const db::DbError &e) {
            return e.kind() == db::DbError::Kind::Busy ? QStringLiteral("busy") : e.message();
        }
    }
    // What a run ends with: "ok", "unreachable", "replaced", or another failure's message.
    static QString kindOf(const std::function<void()> &run)
    {
        try {
            run();
            return QStringLiteral("ok");
        } catch (const db::DbError &e) {
            if (e.kind() == db::DbError::Kind::Unreachable)
                return QStringLiteral("unreachable");
            return e.kind() == db::DbError::Kind::Replaced ? QStringLiteral("replaced") : e.message();
        }
    }
};

TEST_P(DbFailures, DriverTextsFollowAGermanSentence)
{
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    const QString statementFailed = QStringLiteral("Der Datenbankbefehl ist fehlgeschlagen.");
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"), {5, QStringLiteral("a")});

    const struct {
        const char *what;
        std::function<void()> run;
        QString sentence;
    } cases[] = {
        {"missing table", [&] { db::exec(conn, QStringLiteral("SELECT x FROM Zy.gibtsnicht")); }, statementFailed},
        {"duplicate key",
         [&] {
             db::exec(conn, QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"),
                      {5, QStringLiteral("b")});
         },
         statementFailed},
        // PostgreSQL refuses the login. (A file that is no SQLite database is refused before
        // the driver sees it, with a message of the installation's own.)
        {"refused open",
         [&] {
             db::open(database->connectString() + QStringLiteral(";UID=niemand;PWD=GeHeIm123"),
                      QStringLiteral("abgelehnt"));
         },
         QStringLiteral("Keine Verbindung zum Datenbankserver „")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (!pg && QLatin1String(c.what) == QLatin1String("refused open"))
            continue;
        try {
            c.run();
            ADD_FAILURE() << "no failure";
        } catch (const db::DbError &e) {
            const QStringList lines = e.message().split(QLatin1Char('\n'));
            EXPECT_TRUE(lines.first().startsWith(c.sentence)) << lines.first().toStdString();
            ASSERT_GE(lines.size(), 2) << "the driver's own text follows";
            EXPECT_FALSE(lines.at(1).trimmed().isEmpty());
            EXPECT_FALSE(e.message().contains(QStringLiteral("GeHeIm123")));
        }
    }
}

TEST_P(DbFailures, OpenTimeOutReachesTheDriver)
{
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    const db::ConnectString cs = db::ConnectString::parse(database->connectString());
    const QString name = QStringLiteral("zeit");
    db::OpenOptions longer;
    longer.timeoutSeconds = 100;
    {
        const QSqlDatabase usual = db::open(cs, name);
        EXPECT_EQ(usual.connectOptions().section(QLatin1Char(';'), 0, 0),
                  pg ? QStringLiteral("connect_timeout=10") : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        // The session's settings travel with the request and reach the server.
        if (pg) {
            EXPECT_EQ(db::scalar(usual, QStringLiteral("SHOW search_path")).toString(), QStringLiteral("zy,public"));
            EXPECT_EQ(db::scalar(usual, QStringLiteral("SHOW jit")).toString(), QStringLiteral("off"));
            EXPECT_EQ(db::scalar(usual, QStringLiteral("SHOW client_min_messages")).toString(), QStringLiteral("warning"));
        }
        // A lock held elsewhere is waited for as long on both engines.
        EXPECT_EQ(db::scalar(usual, pg ? QStringLiteral("SHOW lock_timeout") : QStringLiteral("PRAGMA busy_timeout")).toString(),
                  pg ? QStringLiteral("10s") : QStringLiteral("10000"));
    }
    {
        const QSqlDatabase patient = db::open(cs, name, longer);
        ASSERT_TRUE(patient.isOpen());
        EXPECT_EQ(patient.connectOptions().section(QLatin1Char(';'), 0, 0),
                  pg ? QStringLiteral("connect_timeout=100") : QStringLiteral("QSQLITE_BUSY_TIMEOUT=100000"));
        // On SQLite the long wait is for the open alone; statements wait as usual.
        if (!pg) {
            EXPECT_EQ(db::scalar(patient, QStringLiteral("PRAGMA busy_timeout")).toInt(), 10000);
        }
    }
    db::close(name);
}

// Another workstation holds the person table. A read (on PostgreSQL, whose table lock
// holds readers off too; SQLite's readers never wait) and a write transaction wait the
// lock wait, then fail as busy, and nothing of the transaction is written.
TEST_P(DbFailures, ALockHeldElsewhereEndsTheWaitAsBusy)
{
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name) VALUES (1, 1, 'Alt')"));
    const test::ShortLockWait shortWait(300);
    const QSqlDatabase mine = database->open(QStringLiteral("arbeitsplatz"));
    EXPECT_EQ(db::scalar(mine, pg ? QStringLiteral("SHOW lock_timeout") : QStringLiteral("PRAGMA busy_timeout")).toString(),
              pg ? QStringLiteral("300ms") : QStringLiteral("300"));
    // Only a safety net: a connection that waited without end would stop the test here.
    if (pg)
        db::exec(mine, QStringLiteral("SET statement_timeout = 20000"));

    const struct {
        const char *what;
        std::function<void()> run;
        bool waitsOnSqlite;
    } cases[] = {
        {"read", [&] { db::scalar(mine, QStringLiteral("SELECT name FROM Zy.tblPers WHERE persnr = ?"), {1}); }, false},
        {"write",
         [&] {
             db::Transaction tx(mine);
             db::exec(mine, QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"),
                      {8, QStringLiteral("halb")});
             db::exec(mine, QStringLiteral("UPDATE Zy.tblPers SET name = ? WHERE persnr = ?"), {QStringLiteral("Neu"), 1});
             tx.commit();
         },
         true},
    };
    {
        db::Transaction hold(conn);
        if (pg)
            db::exec(conn, QStringLiteral("LOCK TABLE zy.tblPers IN ACCESS EXCLUSIVE MODE"));
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(outcome(c.run), pg || c.waitsOnSqlite ? QStringLiteral("busy") : QStringLiteral("ok"));
        }
    }
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblFilialen WHERE Fil = 8")).toInt(), 0);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT name FROM Zy.tblPers WHERE persnr = 1")).toString(),
              QStringLiteral("Alt"));
    // The lock gone, the same write goes through.
    EXPECT_EQ(outcome(cases[1].run), QStringLiteral("ok"));
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT name FROM Zy.tblPers WHERE persnr = 1")).toString(),
              QStringLiteral("Neu"));
}

// A read that fails is reported, never run again for another cause. On PostgreSQL a
// connection whose server session ended (as at a restart of the server) is opened again
// for a read or a transaction's begin; a write, a read inside the lost transaction or
// one beside a result still read is not run again and fails.
TEST_P(DbFailures, ABrokenConnectionIsOpenedAgainOnlyWhereNothingIsLost)
{
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    const QString firm = QStringLiteral("SELECT FilFirma FROM Zy.tblFilialen WHERE Fil = ?");
    const QString insert = QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)");
    const auto count = [&](int fil) {
        return db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblFilialen WHERE Fil = ?"), {fil}).toInt();
    };
    db::exec(conn, insert, {1, QStringLiteral("eins")});
    const QSqlDatabase second = database->open(QStringLiteral("zweite"));
    {
        const quint64 before = db::statementCount();
        EXPECT_THROW(db::exec(second, QStringLiteral("SELECT x FROM Zy.gibtsnicht WHERE x = ?"), {1}), db::DbError);
        EXPECT_EQ(db::statementCount() - before, 1u);
    }
    if (!pg)
        return; // a file's connection has no server session to lose
    EXPECT_EQ(db::scalar(second, firm, {1}).toString(), QStringLiteral("eins")); // kept prepared

    const struct {
        const char *what;
        std::function<void()> run;
        bool runsAgain;
    } cases[] = {
        {"a kept read", [&] { EXPECT_EQ(db::scalar(second, firm, {1}).toString(), QStringLiteral("eins")); }, true},
        {"a read without values",
         [&] { EXPECT_EQ(db::scalar(second, QStringLiteral("SELECT COUNT(*) FROM Zy.tblFilialen")).toInt(), 1); }, true},
        {"a model's read",
         [&] {
             QSqlQueryModel model;
             db::fillModel(&model, second, firm, {1});
             EXPECT_EQ(model.rowCount(), 1);
         },
         true},
        {"a transaction",
         [&] {
             db::Transaction tx(second);
             db::exec(second, insert, {2, QStringLiteral("zwei")});
             tx.commit();
         },
         true},
        {"a write", [&] { db::exec(second, insert, {3, QStringLiteral("drei")}); }, false},
        {"a read inside the lost transaction",
         [&] {
             db::Transaction tx(second);
             test::endServerSession(conn, second);
             db::scalar(second, firm, {1});
         },
         false},
        {"a read beside a result still read",
         [&] {
             db::Result held = db::exec(second, QStringLiteral("SELECT Fil FROM Zy.tblFilialen WHERE Fil >= ?"), {0});
             test::endServerSession(conn, second);
             try {
                 db::scalar(second, firm, {1});
             } catch (const db::DbError &) {
                 EXPECT_TRUE(held.next()) << "the rows read stay";
                 throw;
             }
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::endServerSession(conn, second);
        EXPECT_EQ(outcome(c.run) == QStringLiteral("ok"), c.runsAgain);
        // Whatever the case, the next read finds the connection again.
        EXPECT_EQ(db::scalar(second, firm, {1}).toString(), QStringLiteral("eins"));
    }
    EXPECT_EQ(count(2), 1);
    EXPECT_EQ(count(3), 0) << "a write is never run a second time";
}

// The database goes away (the server stopped, the file moved away) and comes back; then
// another database takes its place (a restored copy). While it is away a write fails as
// unreachable, and so does opening the connection again; back, the same connection goes on.
// A connection opened again onto the other database is refused as replaced, whether it is
// opened in place after a break or anew; only a new session takes it.
TEST_P(DbFailures, AConnectionOpenedAgainFindsTheSameDatabaseOrNone)
{
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    test::DatabaseOutage outage(*database);
    const db::ConnectString cs = db::ConnectString::parse(outage.connectString(), QString());
    const QString name = QStringLiteral("sitzung");
    const QString insert = QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)");
    const QString count = QStringLiteral("SELECT COUNT(*) FROM Zy.tblFilialen WHERE Fil >= ?");
    QSqlDatabase session = db::open(cs, name);
    db::exec(session, insert, {11, QStringLiteral("vorher")});

    outage.stop();
    EXPECT_EQ(kindOf([&] { db::exec(session, insert, {12, QStringLiteral("weg")}); }), QStringLiteral("unreachable"));
    if (pg) {
        EXPECT_EQ(kindOf([&] { db::scalar(session, count, {11}); }), QStringLiteral("unreachable"));
    }
    session = QSqlDatabase();
    EXPECT_EQ(kindOf([&] { db::openAgain(cs, name); }), QStringLiteral("unreachable"));
    outage.start();
    session = db::openAgain(cs, name);
    db::exec(session, insert, {13, QStringLiteral("wieder da")});
    EXPECT_EQ(db::scalar(conn, count, {11}).toInt(), 2);

    session = QSqlDatabase();
    conn = QSqlDatabase();
    db::close(QStringLiteral("test"));
    test::replaceWithCopy(*database);
    session = QSqlDatabase::database(name, false);
    // The PostgreSQL session ended with the old database: the read opens it again in place
    // and finds the other one. Another database is no outage that ends: it is said so.
    EXPECT_EQ(kindOf([&] { db::scalar(session, count, {11}); }), pg ? QStringLiteral("replaced") : QStringLiteral("ok"));
    EXPECT_EQ(kindOf([&] { db::exec(session, insert, {14, QStringLiteral("in die Kopie")}); }),
              pg ? QStringLiteral("unreachable") : QStringLiteral("replaced"));
    session = QSqlDatabase();
    EXPECT_EQ(kindOf([&] { db::openAgain(cs, name); }), QStringLiteral("replaced"));
    EXPECT_FALSE(QSqlDatabase::database(name, false).isOpen());

    conn = database->open();
    EXPECT_EQ(db::scalar(conn, count, {11}).toInt(), 2) << "nothing written into the copy";
    session = db::open(cs, name);
    db::exec(session, insert, {15, QStringLiteral("neue Sitzung")});
    session = QSqlDatabase();
    db::close(name);
}

// The database goes away under a session that shows rows in a model and holds a second
// connection. The model shows, sorts and counts its rows while the database is away, after
// its connection was closed, and after it was opened anew, without reaching a connection.
// Every write fails as unreachable while the database is away; once it is back, the next
// write on each connection goes through, the one the outage broke opened again first, and
// one that was not used while it was away (its cut found before the write is sent).
TEST_P(DbFailures, AnOutageLeavesAModelItsRowsAndTheNextWriteOpensTheConnectionAgain)
{
    test::DatabaseOutage outage(*database);
    const db::ConnectString cs = db::ConnectString::parse(outage.connectString(), QString());
    const QString name = QStringLiteral("sitzung");
    const QString other = QStringLiteral("zweite");
    const QString insert = QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)");
    const QString count = QStringLiteral("SELECT COUNT(*) FROM Zy.tblFilialen WHERE Fil >= ?");
    for (const auto &[fil, firm] : {std::pair{11, QVariant(QStringLiteral("Nord"))}, std::pair{12, QVariant(QStringLiteral("Süd"))},
                                    std::pair{13, QVariant()}})
        db::exec(conn, insert, {fil, firm});
    QSqlDatabase session = db::open(cs, name);
    QSqlDatabase second = db::open(cs, other);
    QSqlDatabase idle = db::open(cs, QStringLiteral("ruhend"));
    QSqlQueryModel model;
    db::fillModel(&model, session, QStringLiteral("SELECT Fil, FilFirma FROM Zy.tblFilialen WHERE Fil >= ? ORDER BY Fil"),
                  {11});
    QSortFilterProxyModel sorted;
    sorted.setSourceModel(&model);
    const auto shown = [&] {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.data(model.index(r, 0)).toString() + QLatin1Char('|')
                       + (model.record(r).isNull(1) ? QStringLiteral("NULL") : model.data(model.index(r, 1)).toString());
        sorted.sort(1, Qt::DescendingOrder);
        out << sorted.data(sorted.index(0, 1)).toString();
        return out;
    };
    const QStringList rows{QStringLiteral("11|Nord"), QStringLiteral("12|Süd"), QStringLiteral("13|NULL"), QStringLiteral("Süd")};
    ASSERT_EQ(shown(), rows);

    outage.stop();
    for (const QSqlDatabase &d : {session, second}) {
        SCOPED_TRACE(d.connectionName().toStdString());
        EXPECT_EQ(kindOf([&] { db::exec(d, insert, {20, QStringLiteral("weg")}); }), QStringLiteral("unreachable"));
        EXPECT_EQ(kindOf([&] { db::exec(d, insert, {20, QStringLiteral("weg")}); }), QStringLiteral("unreachable"));
    }
    EXPECT_EQ(shown(), rows);
    session = QSqlDatabase();
    db::close(name);
    EXPECT_EQ(shown(), rows) << "the connection closed";

    outage.start();
    session = db::openAgain(cs, name);
    EXPECT_EQ(shown(), rows) << "the connection opened anew";
    EXPECT_EQ(kindOf([&] { db::exec(session, insert, {21, QStringLiteral("wieder da")}); }), QStringLiteral("ok"));
    EXPECT_EQ(kindOf([&] { db::exec(second, insert, {22, QStringLiteral("auch wieder da")}); }), QStringLiteral("ok"));
    EXPECT_EQ(kindOf([&] { db::exec(idle, insert, {23, QStringLiteral("unbenutzt")}); }), QStringLiteral("ok"));
    EXPECT_EQ(db::scalar(conn, count, {20}).toInt(), 3) << "nothing of the outage written, the rest once";
    session = QSqlDatabase();
    second = QSqlDatabase();
    idle = QSqlDatabase();
    db::close(name);
    db::close(other);
    db::close(QStringLiteral("ruhend"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DbFailures, testing::ValuesIn(test::engines()), test::engineName);

// An SQLite file that was reached but is damaged, or cannot be written, is its own kind of
// failure: what is wrong lies with the file, not with the program or a server.
TEST(SqliteFileFaults, ADamagedOrReadOnlyFileIsNamedSo)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("buero.db"));
    schema::createSqliteFile(file, schema::Store::Main);
    const auto kindOf = [](const std::function<void()> &run) {
        try {
            run();
        } catch (const db::DbError &e) {
            return e.kind();
        }
        return db::DbError::Kind::Other;
    };
    {
        db::OpenOptions readOnly;
        readOnly.readOnly = true;
        const QSqlDatabase d = db::open(QStringLiteral("Driver=SQLite;Database=") + file, QStringLiteral("nurlesen"), readOnly);
        try {
            db::exec(d, QStringLiteral("INSERT INTO tblFilialen (Fil, FilFirma) VALUES (?, ?)"), {1, QStringLiteral("a")});
            ADD_FAILURE() << "written";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.kind(), db::DbError::Kind::ReadOnly) << e.message().toStdString();
            EXPECT_TRUE(e.faultText(file).startsWith(QStringLiteral("Die Datenbank „%1“ kann nicht beschrieben werden: ").arg(file)))
                << e.faultText(file).toStdString();
        }
    }
    db::close(QStringLiteral("nurlesen"));

    // Twenty pages overwritten behind the header: every table is read until one fails.
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        for (int page = 1; page <= 20; ++page) {
            f.seek(qint64(page) * 4096);
            f.write(QByteArray(4096, '\x5a'));
        }
    }
    const db::DbError::Kind kind = kindOf([&] {
        const QSqlDatabase d = db::open(QStringLiteral("Driver=SQLite;Database=") + file, QStringLiteral("kaputt"));
        QStringList tables;
        db::Result r = db::exec(d, QStringLiteral("SELECT name FROM Zy.sqlite_master WHERE type = 'table'"));
        while (r.next())
            tables << r.value(0).toString();
        r.release();
        for (const QString &table : tables)
            db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM Zy.\"%1\"").arg(table));
    });
    db::close(QStringLiteral("kaputt"));
    EXPECT_EQ(kind, db::DbError::Kind::Damaged);
    EXPECT_TRUE(db::DbError(db::DbError::Kind::Other, QStringLiteral("x")).faultText(file).isEmpty());
}

namespace {

QByteArray md5Of(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&f);
    return hash.result().toHex();
}

// An office file of the main schema in the journal mode given, with one branch.
QString officeFile(const QString &file, const char *journalMode)
{
    schema::createSqliteFile(file, schema::Store::Main);
    {
        const QSqlDatabase d = db::open(QStringLiteral("Driver=SQLite;Database=") + file, QStringLiteral("anlegen"));
        db::exec(d, QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"), {1, QStringLiteral("Büro")});
        db::exec(d, QStringLiteral("PRAGMA Zy.journal_mode=%1").arg(QLatin1String(journalMode)));
    }
    db::close(QStringLiteral("anlegen"));
    return file;
}

// Overwrites the root page of the person table, which nothing reads before a statement needs it.
void damagePersonTable(const QString &file)
{
    qint64 page = 0;
    {
        db::OpenOptions readOnly;
        readOnly.readOnly = true;
        const QSqlDatabase d = db::open(QStringLiteral("Driver=SQLite;Database=") + file, QStringLiteral("seite"), readOnly);
        page = db::scalar(d, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {QStringLiteral("tblPers")})
                   .toLongLong();
    }
    db::close(QStringLiteral("seite"));
    ASSERT_GT(page, 1);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek((page - 1) * 4096);
    f.write(QByteArray(4096, '\x5a'));
}

} // namespace

// The check of a whole file reads through a read-only connection: a damaged file is named
// and stays byte for byte, whatever its journal mode (a read-write open would first set
// its own, into the file's header); a sound one passes, unchanged too.
TEST(SqliteFileFaults, TheCheckOfAFileWritesNothingIntoIt)
{
    struct Case {
        const char *journalMode;
        bool damaged;
    };
    const Case cases[] = {{"DELETE", true}, {"WAL", true}, {"DELETE", false}, {"WAL", false}};
    QTemporaryDir dir;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.journalMode) + (c.damaged ? " beschädigt" : " heil"));
        const QString file = officeFile(dir.filePath(QStringLiteral("buero%1.db").arg(++n)), c.journalMode);
        if (c.damaged)
            damagePersonTable(file);
        const QByteArray before = md5Of(file);
        try {
            EXPECT_TRUE(db::requireIntactFile(file));
            EXPECT_FALSE(c.damaged) << "damage passed";
        } catch (const db::DbError &e) {
            EXPECT_TRUE(c.damaged) << e.message().toStdString();
            EXPECT_EQ(e.kind(), db::DbError::Kind::Damaged) << e.message().toStdString();
            EXPECT_TRUE(e.faultText(file).startsWith(QStringLiteral("Die Datenbank „%1“ ist beschädigt: ").arg(file)));
        }
        EXPECT_EQ(md5Of(file), before);
    }
}

// Where a file cut short, a full disk or a damaged file meets the program while it works,
// the failure is of its kind, not a fault of the program: at the open, at the commit of a
// save (Qt's own commit drops SQLite's result code), and when a connection is opened again.
TEST(SqliteFileFaults, ACutFileAFullDiskAtTheCommitAndAReopenOnDamageAreNamedSo)
{
    QTemporaryDir dir;
    const QString connect = QStringLiteral("Driver=SQLite;Database=");
    const auto failure = [](const std::function<void()> &run) -> std::optional<db::DbError> {
        try {
            run();
        } catch (const db::DbError &e) {
            return e;
        }
        return std::nullopt;
    };

    // A file cut short behind its first pages: damage, as the quick check names it.
    const QString cut = officeFile(dir.filePath(QStringLiteral("kurz.db")), "WAL");
    ASSERT_TRUE(QFile::resize(cut, 4096));
    std::optional<db::DbError> e = failure([&] { (void)db::open(connect + cut, QStringLiteral("kurz")); });
    db::close(QStringLiteral("kurz"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind(), db::DbError::Kind::Damaged) << e->message().toStdString();
    EXPECT_FALSE(dynamic_cast<const db::InstallationError *>(&*e));

    // The disk fills while a save is made: SQLite writes its log at the commit.
    const QString folder = dir.filePath(QStringLiteral("voll"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString full = officeFile(folder + QStringLiteral("/buero.db"), "WAL");
    {
        const QSqlDatabase d = db::open(connect + full, QStringLiteral("voll"));
        e = failure([&] {
            db::Transaction tx(d);
            db::exec(d, QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"), {2, QStringLiteral("Neu")});
            const test::SqliteDiskFull noRoom(folder);
            tx.commit();
        });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->kind(), db::DbError::Kind::Full) << e->message().toStdString();
        EXPECT_EQ(e->sql(), QStringLiteral("COMMIT"));
        // Nothing of it stays, and the connection saves once there is room again.
        EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM Zy.tblFilialen")).toInt(), 1);
        {
            db::Transaction tx(d);
            db::exec(d, QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"), {2, QStringLiteral("Neu")});
            tx.commit();
        }
        EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM Zy.tblFilialen")).toInt(), 2);
    }
    db::close(QStringLiteral("voll"));

    // A connection opened again onto a file that was damaged meanwhile says so, not that
    // the database is away.
    const QString later = officeFile(dir.filePath(QStringLiteral("spaeter.db")), "WAL");
    (void)db::open(connect + later, QStringLiteral("spaeter"));
    db::close(QStringLiteral("spaeter"));
    {
        QFile f(later);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(100);
        f.write(QByteArray(3996, '\x5a'));
    }
    e = failure([&] { (void)db::openAgain(db::ConnectString::parse(connect + later), QStringLiteral("spaeter")); });
    db::close(QStringLiteral("spaeter"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind(), db::DbError::Kind::Damaged) << e->message().toStdString();
}
