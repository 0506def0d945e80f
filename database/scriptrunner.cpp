#include "database/scriptrunner.h"
#include "database/db.h"
#include "database/dberror.h"

namespace zy::db {

namespace {

// Whether a piece holds anything but blanks and comments.
bool hasCode(const QString &piece)
{
    const qsizetype n = piece.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = piece[i];
        if (c.isSpace())
            continue;
        if (c == u'-' && i + 1 < n && piece[i + 1] == u'-') {
            while (i < n && piece[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && piece[i + 1] == u'*') {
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

} // namespace

QStringList splitScript(const QString &script)
{
    QStringList out;
    QString current;
    const qsizetype n = script.size();
    auto flush = [&] {
        if (hasCode(current))
            out << current.trimmed();
        current.clear();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"') {
            // A doubled quote inside stays part of the literal.
            qsizetype j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += script.mid(i, std::min(j, n - 1) - i + 1);
            i = j;
            continue;
        }
        if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            qsizetype j = script.indexOf(u'\n', i);
            if (j < 0)
                j = n;
            current += script.mid(i, j - i);
            i = j - 1;
            continue;
        }
        if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            qsizetype j = script.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            current += script.mid(i, j - i);
            i = j - 1;
            continue;
        }
        if (c == u';') {
            flush();
            continue;
        }
        current += c;
    }
    flush();
    return out;
}

ScriptOutcome runScript(const QSqlDatabase &db, const QString &script)
{
    ScriptOutcome outcome;
    const QStringList statements = splitScript(script);
    outcome.statements = int(statements.size());
    // A statement that ends or leaves the script's transaction would let the rest run
    // on its own and a failure after it leave half an update: such a script runs not at all.
    for (int i = 0; i < statements.size(); ++i) {
        const QString why = refusal(statements.at(i), i + 1);
        if (!why.isEmpty()) {
            outcome.ok = false;
            outcome.failedNumber = i + 1;
            outcome.failedStatement = statements.at(i);
            outcome.message = why;
            return outcome;
        }
    }
    int number = 0;
    try {
        Transaction transaction(db);
        for (const QString &statement : statements) {
            ++number;
            exec(db, statement).release();
        }
        number = 0;
        transaction.commit();
    } catch (const DbError &e) {
        outcome.ok = false;
        outcome.failedNumber = number;
        outcome.failedStatement = number > 0 ? statements.at(number - 1) : QString();
        outcome.message = e.message();
    }
    return outcome;
}

} // namespace zy::db
