#include "database/schema/schema.h"

// The version row of ours: which schema the database holds, so that a program never
// works on an empty or foreign database, and upgrades know where to start.
namespace zy::schema {

namespace {

const char *const kComponent = "Tesk.Zy";

// The tables and views of the owner schema, all or of one name (without owner, any
// case). PostgreSQL's catalogue lists them whatever rights the user has on them.
int relationCount(const QSqlDatabase &db, const QString &name = QString())
{
    QString sql;
    if (db::engineOf(db) == db::Engine::PostgreSQL)
        sql = QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = "
                             "c.relnamespace WHERE n.nspname = 'zy' AND c.relkind IN ('r', 'v', 'p')");
    else
        sql = QStringLiteral("SELECT COUNT(*) FROM Zy.sqlite_master WHERE type IN ('table', 'view')");
    if (name.isEmpty())
        return db::scalar(db, sql).toInt();
    const QString column = db::engineOf(db) == db::Engine::PostgreSQL ? QStringLiteral("c.relname")
                                                                       : QStringLiteral("name");
    return db::scalar(db, sql + QStringLiteral(" AND lower(%1) = ?").arg(column), {name.toLower()}).toInt();
}

} // namespace

void addSchemaVersion(std::vector<Table> &tables)
{
    tables.push_back(Table{Store::Main, "tblZySchema",
                           {
                               {"Komponente", Type::Text, false, true},
                               {"Version", Type::Int, false, true},
                           },
                           {"Komponente"},
                           {}});
}

void insertVersionRow(const QSqlDatabase &db)
{
    db::exec(db, QStringLiteral("INSERT INTO Zy.tblZySchema (Komponente, Version) VALUES (?, ?)"),
             {QString::fromLatin1(kComponent), kVersion});
}

namespace {

QVariant versionRow(const QSqlDatabase &db)
{
    return db::scalar(db, QStringLiteral("SELECT Version FROM Zy.tblZySchema WHERE Komponente = ?"),
                      {QString::fromLatin1(kComponent)});
}

} // namespace

VersionCheck checkVersion(const QSqlDatabase &db)
{
    if (relationCount(db, QStringLiteral("tblZySchema")) == 0)
        return {relationCount(db) == 0 ? VersionState::Empty : VersionState::Foreign, 0};
    const QVariant v = versionRow(db);
    if (!v.isValid() || v.isNull())
        return {VersionState::Foreign, 0};
    const int version = v.toInt();
    return {version == kVersion ? VersionState::Current : VersionState::OtherVersion, version};
}

} // namespace zy::schema

namespace zy::schema {

void requireNameOrder(const QSqlDatabase &db)
{
    if (db::engineOf(db) != db::Engine::PostgreSQL)
        return;
    // A server built with ICU lists ICU collations in every database.
    if (db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_collation WHERE collprovider = 'i'")).toInt() > 0)
        return;
    throw db::DbError(QStringLiteral("Dem Datenbankserver fehlt ICU: Er wurde ohne ICU-Unterstützung gebaut und kann die "
                                     "deutsche Sortierfolge der Namen (Kollation „zy_name“, ICU-Gebietsschema „de“) nicht "
                                     "anlegen. Tesk.Zy braucht einen PostgreSQL-Server mit ICU."));
}

namespace {

// On PostgreSQL the upgrade drops views and alters tables: it takes every relation of
// the schema first, waiting a few seconds at most for a workstation that holds one,
// so that neither this start nor the workstations behind it wait for long.
void lockForUpgrade(const QSqlDatabase &db)
{
    db::exec(db, QStringLiteral("SET LOCAL lock_timeout = '%1s'").arg(kUpgradeLockSeconds));
    QStringList relations;
    {
        db::Result q = db::exec(db, QStringLiteral("SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
                                                   "ON n.oid = c.relnamespace WHERE n.nspname = 'zy' AND c.relkind IN "
                                                   "('r', 'v', 'p') ORDER BY c.relname"));
        while (q.next())
            relations << QStringLiteral("zy.\"%1\"").arg(q.value(0).toString().replace(u'"', QStringLiteral("\"\"")));
    }
    try {
        db::exec(db, QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(relations.join(QStringLiteral(", "))));
    } catch (const db::DbError &) {
        throw db::DbError(QStringLiteral("Die Datenbank wird gerade an einem anderen Arbeitsplatz benutzt. Es wurde nichts "
                                         "geändert. Bitte starten Sie Tesk.Zy später noch einmal, wenn die anderen "
                                         "Arbeitsplätze das Programm beendet haben."));
    }
}

} // namespace

void upgrade(const QSqlDatabase &db)
{
    if (checkVersion(db).state != VersionState::OtherVersion)
        return;
    db::Transaction tx(db);
    // The row lock makes a second workstation wait here and then find the work done.
    db::exec(db, QStringLiteral("UPDATE Zy.tblZySchema SET Version = Version WHERE Komponente = ?"),
             {QString::fromLatin1(kComponent)});
    const int version = versionRow(db).toInt();
    if (version < 1 || version >= kVersion)
        return;
    const db::Engine engine = db::engineOf(db);
    if (engine == db::Engine::PostgreSQL) {
        if (version < kNameOrderVersion)
            requireNameOrder(db);
        lockForUpgrade(db);
    }
    for (const QString &stmt : upgradeDdl(engine, version))
        db::exec(db, stmt);
    db::exec(db, QStringLiteral("UPDATE Zy.tblZySchema SET Version = ? WHERE Komponente = ?"),
             {kVersion, QString::fromLatin1(kComponent)});
    tx.commit();
}

} // namespace zy::schema
