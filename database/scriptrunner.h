#pragma once
#include "database/connectstring.h"
#include "platform/zyexport.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Runs SQL scripts (update scripts of the updater and of ZySQL) over the database
// layer: one transaction for the whole script, committed only when every statement
// succeeded.
namespace zy::db {

// The statements of a script, each cut at the ";" that completes it: never inside a
// quote ('…' with '' inside, "…") or a comment (-- to the line's end, /* … */); on
// SQLite never inside a trigger's BEGIN … END (SQLite's own rule for a complete
// statement); on PostgreSQL never inside a dollar quote ($$ … $$, $tag$ … $tag$), an
// escape string (E'…\'…') or a nested comment. Comments stay inside the statement they
// stand in; a piece holding nothing but blanks and comments is dropped. Statements come
// trimmed, without their ";". A quote, comment or trigger body left open makes the rest
// of the script the last statement, and `complete` false.
struct ScriptStatements {
    QStringList statements;
    bool complete = true;
};
ZY_EXPORT ScriptStatements splitScript(const QString &script, Engine engine);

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
// one (VACUUM, ...), or one left open (see splitScript), is refused before anything
// runs, naming the first such statement. On SQLite the script runs as SQLite's procedure
// for schema changes asks: foreign keys unenforced during the transaction (so that a
// table can be dropped and built anew without its dependent rows going with it), the ON
// DELETE actions the schema declares carried out for the rows the script deletes, and
// the keys checked all at once before the commit: a row the script left without its
// parent rolls the whole script back (a failure of statement 0 naming the table); rows
// without a parent before the script are not held against it.
ZY_EXPORT ScriptOutcome runScript(const QSqlDatabase &db, const QString &script);

// Why a script failed, as a clerk reads it: the database's message, after a German
// sentence for a cause it knows (a view that blocks a table's rebuild, by its name).
ZY_EXPORT QString scriptFailureCause(const ScriptOutcome &outcome);

} // namespace zy::db
