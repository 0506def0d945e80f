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
    for (const QString &stmt : upgradeDdl(db::engineOf(db), version))
        db::exec(db, stmt);
    db::exec(db, QStringLiteral("UPDATE Zy.tblZySchema SET Version = ? WHERE Komponente = ?"),
             {kVersion, QString::fromLatin1(kComponent)});
    tx.commit();
}

} // namespace zy::schema
