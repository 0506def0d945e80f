#pragma once
#include "platform/zyexport.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Runs SQL scripts (update scripts of the updater and of ZySQL) over the database
// layer: one transaction for the whole script, committed only when every statement
// succeeded.
namespace zy::db {

// The statements of a script, split at ";" outside quotes ('…' with '' inside, "…")
// and comments (-- to the line's end, /* … */). Comments stay inside the statement they
// stand in; a piece holding nothing but blanks and comments is dropped. Statements
// come trimmed, without their ";".
ZY_EXPORT QStringList splitScript(const QString &script);

struct ScriptOutcome {
    bool ok = true;
    int statements = 0;    // statements of the script
    int failedNumber = 0;  // 1-based number of the failing statement; 0 when ok
    QString failedStatement;
    QString message;       // the database's message for it
};

// Runs the statements one after another in one transaction; on the first failure the
// rest is not run and everything is rolled back. A transaction that cannot begin or
// commit counts as a failure of statement 0. A script holding a statement that controls
// transactions itself (BEGIN, COMMIT, END, ROLLBACK, SAVEPOINT, ...) or cannot run inside
// one (VACUUM, ...) is refused before anything runs, naming the first such statement.
ZY_EXPORT ScriptOutcome runScript(const QSqlDatabase &db, const QString &script);

} // namespace zy::db
