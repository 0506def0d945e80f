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
