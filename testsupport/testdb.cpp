#include "testsupport/testdb.h"

#include "database/schema/schema.h"
#include "platform/vberror.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QSqlDatabase>
#include <atomic>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace zy::test {

namespace {

QString pgAdmin() { return qEnvironmentVariable("ZY_TEST_PG"); }

constexpr const char *kServerConnection = "zy-test-server";

QString pgWith(const QString &database)
{
    return pgAdmin() + QStringLiteral(";Database=") + database;
}

struct Templates {
    QTemporaryDir dir;
    QString sqliteFile;
    QString pgTemplate;
};

Templates &templates()
{
    static Templates t;
    return t;
}

// What this build's schema is: the size and time of every library beside the one that
// creates it. A rebuilt library makes a new key, so a template is never of another build.
QString buildKey()
{
    QStringList parts;
    // Asked of the loader by name: a function's address taken in a test program may be the
    // program's own stub, which would name the program's folder instead.
    QString creator;
    if (void *library = dlopen("libZyDatabase.so", RTLD_LAZY | RTLD_NOLOAD)) {
        link_map *map = nullptr;
        if (dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
            creator = QString::fromLocal8Bit(map->l_name);
        dlclose(library);
    }
    if (!creator.isEmpty()) {
        const QDir libraries = QFileInfo(creator).absoluteDir();
        const QFileInfoList files = libraries.entryInfoList({QStringLiteral("*.so*")}, QDir::Files, QDir::Name);
        for (const QFileInfo &f : files)
            parts << QStringLiteral("%1:%2:%3").arg(f.fileName()).arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch());
    }
    if (parts.isEmpty()) {
        // Still correct, only slow: every test process builds the schema for itself.
        qWarning("Keine Bibliothek des Schemas gefunden: jede Testdatenbank wird einzeln angelegt");
        return QStringLiteral("p%1").arg(QCoreApplication::applicationPid());
    }
    return QString::fromLatin1(QCryptographicHash::hash(parts.join(QLatin1Char('|')).toUtf8(), QCryptographicHash::Sha1)
                                   .toHex()
                                   .left(16));
}

// Serialises the building of templates among the test programs that share a server.
constexpr qint64 kTemplateLock = 0x5A59'5450;

// The schema as a database of the server, built once for every test program of this
// build (they run at once, each test in a process of its own): the first one builds it
// under another name and renames it when it is whole, while the others wait.
QString postgresTemplate()
{
    Templates &t = templates();
    if (t.pgTemplate.isEmpty()) {
        const QString name = QStringLiteral("zytpl_") + buildKey();
        {
            const QSqlDatabase admin = onServer();
            db::exec(admin, QStringLiteral("SELECT pg_advisory_lock(?)"), {kTemplateLock});
            try {
                if (db::scalar(admin, QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {name}).toInt() == 0) {
                    const QString building = QStringLiteral("zytplb_%1").arg(QCoreApplication::applicationPid());
                    db::exec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
                    db::exec(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(building));
                    {
                        QSqlDatabase d = db::open(pgWith(building), QStringLiteral("zy-test-tpl"));
                        schema::create(d, schema::Store::Main);
                    }
                    db::close(QStringLiteral("zy-test-tpl"));
                    db::exec(admin, QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
                }
            } catch (...) {
                db::exec(admin, QStringLiteral("SELECT pg_advisory_unlock(?)"), {kTemplateLock});
                throw;
            }
            db::exec(admin, QStringLiteral("SELECT pg_advisory_unlock(?)"), {kTemplateLock});
        }
        t.pgTemplate = name;
    }
    return t.pgTemplate;
}

// The schema as a file, built once for every test program of this build (they run at
// once, each test in a process of its own): the first one writes it under another name
// and renames it when it is whole, while the others wait for the lock.
QString sqliteTemplate()
{
    Templates &t = templates();
    if (!t.sqliteFile.isEmpty())
        return t.sqliteFile;
    const QString key = buildKey();
    const QDir shared(QDir::temp().filePath(QStringLiteral("zy-test-templates-%1").arg(::getuid())));
    if (key.startsWith(QLatin1Char('p')) || !QDir().mkpath(shared.path())) {
        const QString file = t.dir.filePath(QStringLiteral("template.db"));
        schema::createSqliteFile(file, schema::Store::Main);
        return t.sqliteFile = file;
    }
    const QString file = shared.filePath(key + QStringLiteral(".db"));
    QLockFile lock(shared.filePath(QStringLiteral("build.lock")));
    // Only a holder that is gone lets go of it: a busy machine may take its time.
    lock.setStaleLockTime(0);
    lock.lock();
    if (!QFile::exists(file)) {
        // Templates of other builds a day old are left over.
        const QFileInfoList old = shared.entryInfoList({QStringLiteral("*.db")}, QDir::Files);
        for (const QFileInfo &f : old)
            if (f.lastModified().secsTo(QDateTime::currentDateTime()) > 24 * 3600)
                QFile::remove(f.filePath());
        const QString draft = shared.filePath(QStringLiteral("%1.%2.draft").arg(key).arg(QCoreApplication::applicationPid()));
        QFile::remove(draft);
        schema::createSqliteFile(draft, schema::Store::Main);
        if (!QFile::rename(draft, file))
            throw db::DbError(QStringLiteral("Testvorlage nicht abgelegt: ") + file);
    }
    return t.sqliteFile = file;
}

std::atomic<int> g_counter{0};

} // namespace

QSqlDatabase onServer()
{
    const QString name = QString::fromLatin1(kServerConnection);
    // Each connection costs the server a process of its own: a test program keeps this one.
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase d = QSqlDatabase::database(name, false);
        if (d.isOpen())
            return d;
    }
    return db::open(pgAdmin(), name);
}

std::vector<db::Engine> engines() { return {db::Engine::SQLite, db::Engine::PostgreSQL}; }

bool engineAvailable(db::Engine engine) { return engine == db::Engine::SQLite || !pgAdmin().isEmpty(); }

std::string engineName(const testing::TestParamInfo<db::Engine> &info)
{
    return info.param == db::Engine::PostgreSQL ? "PostgreSQL" : "SQLite";
}

TestDatabase::TestDatabase(db::Engine engine) : m_engine(engine)
{
    if (engine == db::Engine::SQLite) {
        const QString file = m_dir.filePath(QStringLiteral("zy.db"));
        if (!QFile::copy(sqliteTemplate(), file))
            throw db::DbError(QStringLiteral("Testdatenbank nicht kopiert"));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        m_connect = QStringLiteral("Driver=SQLite;Database=") + file;
        return;
    }
    const QString tpl = postgresTemplate();
    // Copying the files takes half the time of logging every page of the template.
    m_pgName = QStringLiteral("zyt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_counter);
    const QSqlDatabase admin = onServer();
    db::exec(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
    db::exec(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(m_pgName, tpl));
    m_connect = pgWith(m_pgName);
}

TestDatabase::~TestDatabase()
{
    for (const QString &c : m_connections)
        db::close(c);
    if (m_pgName.isEmpty())
        return;
    const QString drop = QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName);
    try {
        db::exec(onServer(), drop);
    } catch (...) {
        // A test that cut the server off may have ended this connection too.
        db::close(QString::fromLatin1(kServerConnection));
        try {
            db::exec(onServer(), drop);
        } catch (...) {
        }
    }
}

QSqlDatabase TestDatabase::open(const QString &connectionName) const
{
    if (!m_connections.contains(connectionName))
        m_connections << connectionName;
    return db::open(m_connect, connectionName);
}

DbTest::DbTest()
{
    // A skip while the fixture is made keeps every SetUp of the fixtures built on this
    // one, and the body, from running.
    skipWithoutServer();
}

void DbTest::skipWithoutServer()
{
    if (!engineAvailable(GetParam()))
        GTEST_SKIP() << "PostgreSQL: kein Testserver (ZY_TEST_PG ist nicht gesetzt; scripts/test.sh startet einen)";
}

void DbTest::SetUp()
{
    database = std::make_unique<TestDatabase>(GetParam());
    conn = database->open();
}

void DbTest::TearDown()
{
    conn = QSqlDatabase();
    database.reset();
}

QString DbTest::emptyDatabase(const QString &sqliteFile)
{
    QString connect = QStringLiteral("Driver=SQLite;Database=") + sqliteFile;
    if (GetParam() == db::Engine::PostgreSQL) {
        db::exec(conn, QStringLiteral("DROP SCHEMA zy CASCADE"));
        connect = database->connectString();
    }
    conn = QSqlDatabase();
    db::close(QStringLiteral("test"));
    return connect;
}

void writeDataSource(const QString &file, const QString &name, const QString &connect, const QString &uid)
{
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(name);
    for (const QString &pair : connect.split(u';', Qt::SkipEmptyParts))
        ini.setValue(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    if (!uid.isNull())
        ini.setValue(QStringLiteral("UID"), uid);
    ini.endGroup();
}

void endServerSession(const QSqlDatabase &other, const QSqlDatabase &victim)
{
    const QVariant pid = db::scalar(victim, QStringLiteral("SELECT pg_backend_pid()"));
    ASSERT_TRUE(db::scalar(other, QStringLiteral("SELECT pg_terminate_backend(?, 5000)"), {pid}).toBool());
}

qint64 insertRow(const QSqlDatabase &conn, const char *table, const QVariantMap &values, const char *keyColumn)
{
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO Zy.%1 (%2) VALUES (%3)")
                            .arg(QLatin1String(table), values.keys().join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")));
    if (keyColumn)
        return db::insertReturningKey(conn, sql, values.values(), QString::fromLatin1(keyColumn));
    db::exec(conn, sql, values.values());
    return 0;
}

void createOlderSchema(const QString &connect, int version)
{
    const QString name = QStringLiteral("older-schema");
    {
        QSqlDatabase d = db::open(connect, name, db::OpenOptions{QStringLiteral("Zy"), true});
        db::Transaction tx(d);
        for (const QString &stmt : schema::ddl(schema::Store::Main, db::engineOf(d), version))
            db::exec(d, stmt);
        db::exec(d, QStringLiteral("INSERT INTO Zy.tblZySchema (Komponente, Version) VALUES ('Tesk.Zy', ?)"), {version});
        tx.commit();
    }
    db::close(name);
}

int vbErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const VbError &e) {
        return e.number();
    }
    return 0;
}

} // namespace zy::test
