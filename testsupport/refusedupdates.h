/*
 * refuseUpdates installs a trigger that raises 'gesperrt' before any UPDATE of the table, and
 * allowUpdates drops it. A second refuseUpdates on the same table fails because the trigger
 * already exists, so the calls must be paired.
 */
#pragma once
#include "database/db.h"

#include <QSqlDatabase>
#include <QString>

namespace zy::test {

// Every later UPDATE of Zy.<table> fails ("gesperrt") until allowUpdates: a write the
// database refuses. The table name comes from the test itself.
inline void refuseUpdates(const QSqlDatabase &conn, const char *table)
{
    const QString name = QString::fromLatin1(table);
    if (db::engineOf(conn) == db::Engine::SQLite) {
        // SQLite: the trigger is named in schema Zy, and ON gives the table unqualified, because
        // SQLite looks for it in the trigger's own schema.
        db::exec(conn, QStringLiteral("CREATE TRIGGER Zy.%1_refused BEFORE UPDATE ON %1 "
                                      "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END")
                           .arg(name));
        return;
    }
    // PostgreSQL: one trigger function serves every table; OR REPLACE lets later calls for other
    // tables succeed.
    db::exec(conn, QStringLiteral("CREATE OR REPLACE FUNCTION zy.update_refused() RETURNS trigger LANGUAGE plpgsql AS "
                                  "$$ BEGIN RAISE EXCEPTION 'gesperrt'; END $$"));
    db::exec(conn, QStringLiteral("CREATE TRIGGER %1_refused BEFORE UPDATE ON zy.%1 FOR EACH ROW "
                                  "EXECUTE FUNCTION zy.update_refused()")
                       .arg(name));
}

inline void allowUpdates(const QSqlDatabase &conn, const char *table)
{
    const QString name = QString::fromLatin1(table);
    // PostgreSQL's DROP TRIGGER needs the table after ON, and SQLite's needs the schema-qualified
    // trigger name.
    db::exec(conn, db::engineOf(conn) == db::Engine::SQLite ? QStringLiteral("DROP TRIGGER Zy.%1_refused").arg(name)
                                                            : QStringLiteral("DROP TRIGGER %1_refused ON zy.%1").arg(name));
}

} // namespace zy::test
