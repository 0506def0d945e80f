#include "database/scriptrunner.h"
#include "database/db.h"
#include "database/dberror.h"
#include "database/schema/schema.h"

#include <sqlite3.h>

#include <QHash>
#include <QRegularExpression>

#include <optional>
#include <vector>

namespace zy::db {

namespace {

bool isIdentifierChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// On PostgreSQL: where the quote, comment or dollar quote starting at `i` ends (the
// index after it); `i` itself when none starts there; -1 when it is never closed.
qsizetype pgSkip(const QString &text, qsizetype i)
{
    const qsizetype n = text.size();
    const QChar c = text[i];
    const QChar next = i + 1 < n ? text[i + 1] : QChar();
    if (c == u'-' && next == u'-') {
        const qsizetype end = text.indexOf(u'\n', i);
        return end < 0 ? n : end + 1;
    }
    if (c == u'/' && next == u'*') {
        // Block comments nest.
        int depth = 0;
        for (qsizetype j = i; j + 1 < n; ++j) {
            if (text[j] == u'/' && text[j + 1] == u'*') {
                ++depth;
                ++j;
            } else if (text[j] == u'*' && text[j + 1] == u'/') {
                ++j;
                if (--depth == 0)
                    return j + 1;
            }
        }
        return -1;
    }
    const bool wordBefore = i > 0 && isIdentifierChar(text[i - 1]);
    if (c == u'\'' || c == u'"') {
        // E'…' (a lone E or e before the quote) takes a backslash as escaping the next character.
        const bool escapes = c == u'\'' && i > 0 && (text[i - 1] == u'E' || text[i - 1] == u'e') &&
                             !(i > 1 && isIdentifierChar(text[i - 2]));
        for (qsizetype j = i + 1; j < n; ++j) {
            if (escapes && text[j] == u'\\') {
                ++j;
            } else if (text[j] == c) {
                if (j + 1 < n && text[j + 1] == c)
                    ++j;
                else
                    return j + 1;
            }
        }
        return -1;
    }
    if (c == u'$' && !wordBefore) {
        // $$ or $tag$ (a tag as an identifier, never starting with a digit); $1 is a parameter.
        qsizetype j = i + 1;
        while (j < n && isIdentifierChar(text[j]) && text[j] != u'$' && !(j == i + 1 && text[j].isDigit()))
            ++j;
        if (j >= n || text[j] != u'$')
            return i;
        const QString tag = text.mid(i, j + 1 - i);
        const qsizetype end = text.indexOf(tag, j + 1);
        return end < 0 ? -1 : end + tag.size();
    }
    return i;
}

// Whether a piece holds anything but blanks and comments.
bool hasCode(const QString &piece, Engine engine)
{
    const qsizetype n = piece.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = piece[i];
        if (c.isSpace())
            continue;
        const QChar next = i + 1 < n ? piece[i + 1] : QChar();
        if (c == u'-' && next == u'-') {
            while (i < n && piece[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && next == u'*') {
            if (engine == Engine::PostgreSQL) {
                const qsizetype end = pgSkip(piece, i);
                if (end < 0)
                    return false;
                i = end - 1;
                continue;
            }
            const qsizetype end = piece.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                return false;
            i = end + 1;
            continue;
        }
        return true;
    }
    return false;
}

// The first `count` words of a statement in upper case, comments skipped.
QStringList leadingWords(const QString &statement, int count)
{
    QStringList words;
    const qsizetype n = statement.size();
    qsizetype i = 0;
    while (i < n && words.size() < count) {
        const QChar c = statement[i];
        if (c == u'-' && i + 1 < n && statement[i + 1] == u'-') {
            while (i < n && statement[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && statement[i + 1] == u'*') {
            const qsizetype end = statement.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        if (c.isLetter() || c == u'_') {
            const qsizetype start = i;
            while (i < n && (statement[i].isLetterOrNumber() || statement[i] == u'_'))
                ++i;
            words << statement.mid(start, i - start).toUpper();
            continue;
        }
        if (!c.isSpace())
            break; // a word of the statement's syntax ends the leading words
        ++i;
    }
    return words;
}

// Why a statement cannot be part of a script's one transaction; empty when it can.
QString refusal(const QString &statement, int number)
{
    const QStringList w = leadingWords(statement, 4);
    if (w.isEmpty())
        return {};
    static const QStringList control{QStringLiteral("BEGIN"),     QStringLiteral("START"),    QStringLiteral("COMMIT"),
                                     QStringLiteral("END"),       QStringLiteral("ROLLBACK"), QStringLiteral("ABORT"),
                                     QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE")};
    const QString first = w.first();
    const QString second = w.value(1);
    if (control.contains(first) || (first == QLatin1String("PREPARE") && second == QLatin1String("TRANSACTION")))
        return QStringLiteral("Das Skript wurde nicht ausgeführt: Anweisung %1 „%2“ steuert selbst eine Transaktion; "
                              "das Skript läuft als Ganzes in einer Transaktion.")
            .arg(number)
            .arg(statement);
    const bool createOrDrop = first == QLatin1String("CREATE") || first == QLatin1String("DROP");
    const bool outside = first == QLatin1String("VACUUM") || first == QLatin1String("ATTACH") ||
                         first == QLatin1String("DETACH") ||
                         (createOrDrop && (second == QLatin1String("DATABASE") || second == QLatin1String("TABLESPACE"))) ||
                         (first == QLatin1String("ALTER") && second == QLatin1String("SYSTEM")) ||
                         ((createOrDrop || first == QLatin1String("REINDEX")) && w.contains(QStringLiteral("CONCURRENTLY")));
    if (outside)
        return QStringLiteral("Das Skript wurde nicht ausgeführt: Anweisung %1 „%2“ kann nicht innerhalb einer "
                              "Transaktion laufen.")
            .arg(number)
            .arg(statement);
    return {};
}

// Foreign keys unenforced on an SQLite connection for its lifetime, enforced again after.
class ForeignKeysOff {
public:
    explicit ForeignKeysOff(const QSqlDatabase &db) : m_db(db) { exec(m_db, QStringLiteral("PRAGMA foreign_keys=OFF")); }
    ~ForeignKeysOff()
    {
        try {
            exec(m_db, QStringLiteral("PRAGMA foreign_keys=ON"));
        } catch (const DbError &) {
            // Outside a transaction the switch cannot fail; the callers close the connection after the script anyway.
        }
    }
    ForeignKeysOff(const ForeignKeysOff &) = delete;
    ForeignKeysOff &operator=(const ForeignKeysOff &) = delete;

private:
    QSqlDatabase m_db;
};

QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// With foreign keys unenforced SQLite runs no ON DELETE action: temporary triggers do
// what the schema declares (CASCADE, SET NULL) for the rows a script deletes. A dropped
// table deletes nothing, so a table rebuilt by the script keeps its children. The
// triggers name the child tables, and renaming a table checks every trigger: they are
// taken away before a statement that changes the schema and made anew from the schema
// as it then is before the next statement that changes data.
class DeleteActions {
public:
    explicit DeleteActions(const QSqlDatabase &db) : m_db(db) {}

    void before(const QString &statement)
    {
        const QString first = leadingWords(statement, 1).value(0);
        const bool schemaChange =
            first == QLatin1String("CREATE") || first == QLatin1String("DROP") || first == QLatin1String("ALTER");
        if (schemaChange)
            remove();
        else if (!m_armed)
            arm();
    }
    void remove()
    {
        for (const QString &name : std::as_const(m_triggers))
            exec(m_db, QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(quotedName(name)));
        m_triggers.clear();
        m_armed = false;
    }

private:
    void arm()
    {
        struct Key {
            QString child, parent, action;
            QStringList from, to;
        };
        std::vector<Key> keys;
        {
            // Every key whose parent table exists; a key without columns names the parent's primary key.
            Result q = exec(m_db, QStringLiteral(
                                      "SELECT m.name, f.id, f.\"table\", f.\"from\", "
                                      "COALESCE(f.\"to\", (SELECT t.name FROM pragma_table_info(f.\"table\") t "
                                      "WHERE t.pk = f.seq + 1)), f.on_delete "
                                      "FROM Zy.sqlite_master m JOIN pragma_foreign_key_list(m.name) f "
                                      "WHERE m.type = 'table' AND f.on_delete IN ('CASCADE', 'SET NULL') "
                                      "AND EXISTS (SELECT 1 FROM Zy.sqlite_master p WHERE p.type = 'table' "
                                      "AND p.name = f.\"table\" COLLATE NOCASE) "
                                      "ORDER BY m.name, f.id, f.seq"));
            QString lastChild;
            int lastId = -1;
            while (q.next()) {
                const QString child = q.value(0).toString();
                const int id = q.value(1).toInt();
                if (keys.empty() || child != lastChild || id != lastId)
                    keys.push_back({child, q.value(2).toString(), q.value(5).toString(), {}, {}});
                keys.back().from << q.value(3).toString();
                keys.back().to << q.value(4).toString();
                lastChild = child;
                lastId = id;
            }
        }
        for (const Key &key : keys) {
            if (key.to.contains(QString()))
                continue; // a parent without such a key: nothing to act on
            QStringList match, cleared;
            for (qsizetype i = 0; i < key.from.size(); ++i) {
                match << QStringLiteral("%1 = OLD.%2").arg(quotedName(key.from.at(i)), quotedName(key.to.at(i)));
                cleared << QStringLiteral("%1 = NULL").arg(quotedName(key.from.at(i)));
            }
            const QString action = key.action == QLatin1String("CASCADE")
                                       ? QStringLiteral("DELETE FROM %1").arg(quotedName(key.child))
                                       : QStringLiteral("UPDATE %1 SET %2").arg(quotedName(key.child), cleared.join(QStringLiteral(", ")));
            const QString name = QStringLiteral("zy_script_on_delete_%1").arg(m_triggers.size() + 1);
            exec(m_db, QStringLiteral("CREATE TEMP TRIGGER %1 AFTER DELETE ON Zy.%2 BEGIN %3 WHERE %4; END")
                           .arg(quotedName(name), quotedName(key.parent), action, match.join(QStringLiteral(" AND "))));
            m_triggers << name;
        }
        m_armed = true;
    }

    QSqlDatabase m_db;
    QStringList m_triggers;
    bool m_armed = false;
};

// The rows of the database that refer to a row that is not there, each named by its
// table, its parent table and its key's values, with how many rows share them.
QHash<QString, int> rowsWithoutParent(const QSqlDatabase &db)
{
    QHash<QString, int> out;
    std::vector<std::pair<QString, int>> groups; // table, number of its key
    {
        Result q = exec(db, QStringLiteral("SELECT DISTINCT \"table\", fkid FROM pragma_foreign_key_check"));
        while (q.next())
            groups.emplace_back(q.value(0).toString(), q.value(1).toInt());
    }
    for (const auto &[table, fkid] : groups) {
        QStringList columns;
        QString parent;
        {
            Result q = exec(db, QStringLiteral("SELECT \"from\", \"table\" FROM pragma_foreign_key_list(?) WHERE id = ? ORDER BY seq"),
                            {table, fkid});
            while (q.next()) {
                columns << QStringLiteral("c.") + quotedName(q.value(0).toString());
                parent = q.value(1).toString();
            }
        }
        Result q = exec(db, QStringLiteral("SELECT %1 FROM pragma_foreign_key_check(?) k LEFT JOIN Zy.%2 c ON c.rowid = k.rowid "
                                           "WHERE k.fkid = ?")
                                .arg(columns.join(QStringLiteral(", ")), quotedName(table)),
                        {table, fkid});
        while (q.next()) {
            QStringList key{table, parent};
            for (int i = 0; i < columns.size(); ++i)
                key << q.value(i).toString();
            ++out[key.join(QChar(0x1f))];
        }
    }
    return out;
}

// Throws, naming the tables, when the script left a row without its parent; rows that
// were without one before it are not its doing.
void requireParents(const QSqlDatabase &db, const QHash<QString, int> &before)
{
    const QHash<QString, int> after = rowsWithoutParent(db);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (it.value() <= before.value(it.key()))
            continue;
        const QStringList key = it.key().split(QChar(0x1f));
        throw DbError(QStringLiteral("Das Skript wurde zurückgenommen: Zeilen der Tabelle „%1“ verweisen auf Zeilen der "
                                     "Tabelle „%2“, die es nicht mehr gibt.")
                          .arg(key.at(0), key.at(1)),
                      QStringLiteral("PRAGMA foreign_key_check"));
    }
}

} // namespace

ScriptStatements splitScript(const QString &script, Engine engine)
{
    ScriptStatements out;
    const qsizetype n = script.size();
    qsizetype start = 0;
    auto add = [&](qsizetype end) {
        const QString piece = script.mid(start, end - start);
        if (hasCode(piece, engine))
            out.statements << piece.trimmed();
        start = end + 1;
    };
    auto open = [&] {
        out.statements << script.mid(start).trimmed();
        out.complete = false;
    };
    if (engine == Engine::SQLite) {
        // SQLite's own judgement whether the text up to a ";" is a whole statement.
        for (qsizetype i = script.indexOf(u';'); i >= 0; i = script.indexOf(u';', i + 1))
            if (sqlite3_complete(script.mid(start, i + 1 - start).toUtf8().constData()) != 0)
                add(i);
        // The last statement needs no ";" (on a line of its own, after a line comment).
        if (sqlite3_complete((script.mid(start) + QStringLiteral("\n;")).toUtf8().constData()) == 0)
            open();
        else
            add(n);
        return out;
    }
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype skipped = pgSkip(script, i);
        if (skipped < 0) {
            open();
            return out;
        }
        if (skipped > i) {
            i = skipped - 1;
            continue;
        }
        if (script[i] == u';')
            add(i);
    }
    add(n);
    return out;
}

ScriptOutcome runScript(const QSqlDatabase &db, const QString &script)
{
    ScriptOutcome outcome;
    const Engine engine = engineOf(db);
    const ScriptStatements split = splitScript(script, engine);
    const QStringList &statements = split.statements;
    outcome.statements = int(statements.size());
    auto fail = [&](int number, const QString &message) {
        outcome.ok = false;
        outcome.failedNumber = number;
        outcome.failedStatement = number > 0 ? statements.at(number - 1) : QString();
        outcome.message = message;
        return outcome;
    };
    // A script cut short would run its statements but not what the author wrote.
    if (!split.complete)
        return fail(int(statements.size()),
                    QStringLiteral("Das Skript wurde nicht ausgeführt: Anweisung %1 „%2“ ist nicht abgeschlossen: Ein "
                                   "Text in Anführungszeichen, ein Kommentar oder ein Block (BEGIN … END, $$ … $$) endet "
                                   "nicht.")
                        .arg(statements.size())
                        .arg(statements.last()));
    // A statement that ends or leaves the script's transaction would let the rest run
    // on its own and a failure after it leave half an update: such a script runs not at all.
    for (int i = 0; i < statements.size(); ++i) {
        const QString why = refusal(statements.at(i), i + 1);
        if (!why.isEmpty())
            return fail(i + 1, why);
    }
    // SQLite ignores the switch inside a transaction: it goes off before and on again after.
    std::optional<ForeignKeysOff> unenforced;
    int number = 0;
    try {
        if (engine == Engine::SQLite)
            unenforced.emplace(db);
        Transaction transaction(db);
        QHash<QString, int> before;
        std::optional<DeleteActions> actions;
        if (engine == Engine::SQLite) {
            before = rowsWithoutParent(db);
            actions.emplace(db);
        }
        for (const QString &statement : statements) {
            ++number;
            if (actions)
                actions->before(statement);
            exec(db, statement).release();
        }
        number = 0;
        if (actions) {
            actions->remove();
            requireParents(db, before);
        }
        transaction.commit();
    } catch (const DbError &e) {
        fail(number, e.message());
    }
    return outcome;
}

QString scriptFailureCause(const ScriptOutcome &outcome)
{
    // Views on a table the script drops or renames: SQLite names the first when the table
    // is renamed, PostgreSQL (in lower case) every one when it is dropped.
    static const QRegularExpression blockingView(
        QStringLiteral("(?:error in view ([A-Za-z0-9_$]+):|view (?:[A-Za-z0-9_$]+\\.)?([A-Za-z0-9_$]+) depends on table)"));
    QStringList views;
    for (QRegularExpressionMatchIterator it = blockingView.globalMatch(outcome.message); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString view = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        for (const schema::View &v : schema::views())
            if (view.compare(QLatin1String(v.name), Qt::CaseInsensitive) == 0)
                view = QString::fromLatin1(v.name);
        view = QStringLiteral("„%1“").arg(view);
        if (!views.contains(view))
            views << view;
    }
    if (views.isEmpty())
        return outcome.message;
    const QString sentence = views.size() == 1
                                 ? QStringLiteral("Die Sicht %1 liest aus der Tabelle, die das Skript löscht oder neu anlegt. "
                                                  "Das Skript muss die Sicht vorher löschen (DROP VIEW) und danach wieder "
                                                  "anlegen.\n")
                                 : QStringLiteral("Die Sichten %1 lesen aus der Tabelle, die das Skript löscht oder neu "
                                                  "anlegt. Das Skript muss die Sichten vorher löschen (DROP VIEW) und danach "
                                                  "wieder anlegen.\n");
    return sentence.arg(views.join(QStringLiteral(", "))) + outcome.message;
}

} // namespace zy::db
