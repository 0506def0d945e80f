#include "database/schema/schema.h"

#include "database/db.h"

#include <algorithm>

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

// Before one week row per employee, month and week became a rule, two workstations
// could each add the same week: the rows of a week are made one, the oldest (lowest StdID)
// kept. Quantities (ANleist…) are added up, as every writer adds to them and the lists
// summed both; a day's hours and code, and the other values, are those of the latest row
// that holds one, as a later transfer replaces the days; a week settled in any of them is
// settled.
void mergeDuplicateWeekRows(const QSqlDatabase &db, int version)
{
    const Table *hours = findTable(Store::Main, QStringLiteral("tblStd"));
    const QStringList key{QStringLiteral("persnr"), QStringLiteral("Fil"), QStringLiteral("Jahr"), QStringLiteral("Monat"),
                          QStringLiteral("kw")};
    QStringList columns;
    for (const Column &c : hours->columns) {
        const QString name = QString::fromLatin1(c.name);
        if (c.since <= version && name != QLatin1String("StdID") && name != QLatin1String("ID") && !key.contains(name))
            columns << name;
    }
    struct Row {
        qint64 id;
        QVariantList key, values;
    };
    QList<Row> rows;
    {
        db::Result r = db::exec(db, QStringLiteral("SELECT StdID, %1, %2 FROM Zy.tblStd s WHERE ID = 0 AND EXISTS (SELECT 1 "
                                                   "FROM Zy.tblStd o WHERE o.ID = 0 AND o.persnr = s.persnr AND o.Fil = "
                                                   "s.Fil AND o.Jahr = s.Jahr AND o.Monat = s.Monat AND o.kw = s.kw AND "
                                                   "o.StdID <> s.StdID) ORDER BY %1, StdID")
                                        .arg(key.join(QStringLiteral(", ")), columns.join(QStringLiteral(", "))));
        while (r.next()) {
            Row row{r.value(0).toLongLong(), {}, {}};
            for (int i = 0; i < key.size(); ++i)
                row.key << r.value(1 + i);
            for (int i = 0; i < columns.size(); ++i)
                row.values << r.value(1 + int(key.size()) + i);
            rows << row;
        }
    }
    for (qsizetype first = 0; first < rows.size();) {
        qsizetype end = first + 1;
        while (end < rows.size() && rows[end].key == rows[first].key)
            ++end;
        QVariantList merged;
        for (int c = 0; c < columns.size(); ++c) {
            const QString &name = columns[c];
            QVariant value;
            if (name.startsWith(QLatin1String("ANleist"), Qt::CaseInsensitive)) {
                double sum = 0;
                bool any = false;
                for (qsizetype i = first; i < end; ++i)
                    if (!rows[i].values[c].isNull()) {
                        sum += rows[i].values[c].toDouble();
                        any = true;
                    }
                value = any ? QVariant(sum) : QVariant();
            } else if (name == QLatin1String("Abgerechnet")) {
                int settled = 0;
                for (qsizetype i = first; i < end; ++i)
                    settled = std::max(settled, rows[i].values[c].isNull() ? 0 : rows[i].values[c].toInt());
                value = settled;
            } else {
                for (qsizetype i = end - 1; i >= first && value.isNull(); --i)
                    value = rows[i].values[c];
            }
            merged << (value.isNull() ? QVariant() : value);
        }
        QStringList sets;
        for (const QString &c : std::as_const(columns))
            sets << c + QStringLiteral(" = ?");
        db::exec(db, QStringLiteral("UPDATE Zy.tblStd SET %1 WHERE StdID = ?").arg(sets.join(QStringLiteral(", "))),
                 merged << rows[first].id);
        first = end;
    }
    db::exec(db, QStringLiteral("DELETE FROM Zy.tblStd WHERE ID = 0 AND EXISTS (SELECT 1 FROM Zy.tblStd o WHERE o.ID = 0 "
                                "AND o.persnr = tblStd.persnr AND o.Fil = tblStd.Fil AND o.Jahr = tblStd.Jahr AND "
                                "o.Monat = tblStd.Monat AND o.kw = tblStd.kw AND o.StdID < tblStd.StdID)"));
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
    if (version < kOneWeekRowVersion)
        mergeDuplicateWeekRows(db, version);
    for (const QString &stmt : upgradeDdl(engine, version))
        db::exec(db, stmt);
    db::exec(db, QStringLiteral("UPDATE Zy.tblZySchema SET Version = ? WHERE Komponente = ?"),
             {kVersion, QString::fromLatin1(kComponent)});
    tx.commit();
}

} // namespace zy::schema
