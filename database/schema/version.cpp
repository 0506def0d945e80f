#include "database/schema/schema.h"

// The version row of ours: which schema the database holds, so that a program never
// works on an empty or foreign database, and upgrades know where to start.
namespace zy::schema {

namespace {

const char *const kComponent = "Tesk.Zy";

// Whether the owner schema holds the table (name without owner, any case).
bool hasTable(const QSqlDatabase &db, const QString &table)
{
    if (db::engineOf(db) == db::Engine::PostgreSQL)
        return db::scalar(db,
                          QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'zy' "
                                         "AND table_name = ?"),
                          {table.toLower()})
                   .toInt()
               > 0;
    return db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM Zy.sqlite_master WHERE type = 'table' AND lower(name) = ?"),
                      {table.toLower()})
               .toInt()
           > 0;
}

int tableCount(const QSqlDatabase &db)
{
    if (db::engineOf(db) == db::Engine::PostgreSQL)
        return db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'zy'"))
            .toInt();
    return db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM Zy.sqlite_master WHERE type IN ('table', 'view')")).toInt();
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

VersionCheck checkVersion(const QSqlDatabase &db)
{
    if (!hasTable(db, QStringLiteral("tblZySchema")))
        return {tableCount(db) == 0 ? VersionState::Empty : VersionState::Foreign, 0};
    const QVariant v = db::scalar(db, QStringLiteral("SELECT Version FROM Zy.tblZySchema WHERE Komponente = ?"),
                                  {QString::fromLatin1(kComponent)});
    if (!v.isValid() || v.isNull())
        return {VersionState::Foreign, 0};
    const int version = v.toInt();
    return {version == kVersion ? VersionState::Current : VersionState::OtherVersion, version};
}

} // namespace zy::schema
