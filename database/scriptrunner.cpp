#include "database/scriptrunner.h"
#include "database/db.h"
#include "database/dberror.h"

#include <sqlite3.h>

#include <optional>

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

// Throws, naming the tables, when a row of the database refers to a row that is not there.
void requireParents(const QSqlDatabase &db)
{
    QString table, parent;
    {
        Result q = exec(db, QStringLiteral("PRAGMA foreign_key_check"));
        if (!q.next())
            return;
        table = q.value(0).toString();
        parent = q.value(2).toString();
    }
    throw DbError(QStringLiteral("Das Skript wurde zurückgenommen: Zeilen der Tabelle „%1“ verweisen auf Zeilen der "
                                 "Tabelle „%2“, die es nicht mehr gibt.")
                      .arg(table, parent),
                  QStringLiteral("PRAGMA foreign_key_check"));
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
        for (const QString &statement : statements) {
            ++number;
            exec(db, statement).release();
        }
        number = 0;
        if (engine == Engine::SQLite)
            requireParents(db);
        transaction.commit();
    } catch (const DbError &e) {
        fail(number, e.message());
    }
    return outcome;
}

} // namespace zy::db
