/*
 * Turns a connect text of semicolon-separated key=value parts into a ConnectString. splitPairs
 * cuts the text into lower-cased keys and values, where a value may be braced. When a DSN key is
 * present, parse first loads the pairs of the matching entry in an INI data-source file, then lays
 * the string's own pairs over them. It then chooses the engine from the Driver value. The
 * accessors all read through value(), which lower-cases the key, and label() and redacted() give
 * text that can be shown in messages.
 */
#include "database/connectstring.h"

#include "database/dberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace zy::db {

namespace {

// Splits "a=1;b={x;y};" into pairs; keys in lower case.
QMap<QString, QString> splitPairs(const QString &text)
{
    QMap<QString, QString> pairs;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const int eq = text.indexOf(QLatin1Char('='), i);
        const int semi = text.indexOf(QLatin1Char(';'), i);
        // A part with no "=" before its ";" is skipped whole. For example, in "ODBC;DSN=x" eq is 8
        // and semi is 4, so i jumps to 5.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A part without "=" ("ODBC" or an empty part) carries nothing.
            i = semi < 0 ? n : semi + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed().toLower();
        int j = eq + 1;
        QString val;
        // A braced value is kept verbatim up to the first "}", so "PWD={a;b}" gives "a;b". Braces
        // do not nest, and any text between "}" and the next ";" is dropped.
        if (j < n && text.at(j) == QLatin1Char('{')) {
            const int close = text.indexOf(QLatin1Char('}'), j + 1);
            if (close < 0)
                throw DbError(QStringLiteral("Verbindungszeichenfolge: fehlende schließende Klammer bei '%1'")
                                  .arg(key));
            val = text.mid(j + 1, close - j - 1);
            j = close + 1;
            const int next = text.indexOf(QLatin1Char(';'), j);
            j = next < 0 ? n : next + 1;
        } else {
            const int next = text.indexOf(QLatin1Char(';'), j);
            val = text.mid(j, (next < 0 ? n : next) - j).trimmed();
            j = next < 0 ? n : next + 1;
        }
        // A part with an empty key such as "=x" is dropped, and a repeated key keeps its last
        // value.
        if (!key.isEmpty())
            pairs.insert(key, val);
        i = j;
    }
    return pairs;
}

} // namespace

ConnectString ConnectString::parse(const QString &text, const QString &dataSourceFile)
{
    ConnectString cs;
    QMap<QString, QString> own = splitPairs(text);
    cs.m_dsn = own.value(QStringLiteral("dsn"));
    if (!cs.m_dsn.isEmpty()) {
        if (dataSourceFile.isEmpty())
            throw InstallationError(QStringLiteral("Die Datenquelle „%1“ ist nicht eingerichtet: Es gibt keine "
                                                   "Datenquellendatei.")
                                        .arg(cs.m_dsn));
        const QFileInfo info(dataSourceFile);
        if (!info.exists())
            throw InstallationError(QStringLiteral("Die Datenquellendatei „%1“ fehlt: Die Datenquelle „%2“ ist "
                                                   "nicht eingerichtet.")
                                        .arg(QDir::toNativeSeparators(dataSourceFile), cs.m_dsn));
        // The file is opened first, so a path that exists but is not a readable file fails here
        // with its own message.
        QFile probe(dataSourceFile);
        if (!info.isFile() || !probe.open(QIODevice::ReadOnly))
            throw InstallationError(QStringLiteral("Die Datenquellendatei „%1“ kann nicht gelesen werden.")
                                        .arg(QDir::toNativeSeparators(dataSourceFile)));
        probe.close();
        QSettings ini(dataSourceFile, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError)
            throw InstallationError(QStringLiteral("Die Datenquellendatei „%1“ kann nicht gelesen werden.")
                                        .arg(QDir::toNativeSeparators(dataSourceFile)));
        const QStringList groups = ini.childGroups();
        QString group;
        // The match ignores case, so "dsn=Office" finds the group [office]. If several groups
        // match, the last one listed wins.
        for (const QString &g : groups)
            if (g.compare(cs.m_dsn, Qt::CaseInsensitive) == 0)
                group = g;
        if (group.isEmpty())
            throw InstallationError(QStringLiteral("Die Datenquelle „%1“ ist in der Datenquellendatei „%2“ nicht "
                                                   "eingerichtet.")
                                        .arg(cs.m_dsn, QDir::toNativeSeparators(dataSourceFile)));
        ini.beginGroup(group);
        // Entry keys are lower-cased so that value() finds them the same way as the string's own
        // keys.
        for (const QString &key : ini.childKeys())
            cs.m_pairs.insert(key.toLower(), ini.value(key).toString());
        ini.endGroup();
    }
    // Inserting the string's pairs last makes them replace entry pairs under the same key. The dsn
    // pair itself is stored too.
    for (auto it = own.cbegin(); it != own.cend(); ++it)
        cs.m_pairs.insert(it.key(), it.value());

    // A missing Driver reads as empty and ends in the unknown-driver error, whose message shows
    // the text only in its redacted form.
    const QString driver = cs.value(QStringLiteral("Driver")).toLower();
    if (driver == QLatin1String("sqlite") || driver == QLatin1String("qsqlite") || driver == QLatin1String("sqlite3"))
        cs.m_engine = Engine::SQLite;
    else if (driver == QLatin1String("postgresql") || driver == QLatin1String("qpsql")
             || driver == QLatin1String("postgres"))
        cs.m_engine = Engine::PostgreSQL;
    else
        throw InstallationError(QStringLiteral("Unbekannter Datenbanktreiber „%1“ in der Verbindung „%2“.")
                                    .arg(cs.value(QStringLiteral("Driver")), redacted(text)));
    return cs;
}

QString ConnectString::value(const QString &key) const { return m_pairs.value(key.toLower()); }

QString ConnectString::label() const
{
    if (m_engine == Engine::SQLite)
        return QDir::toNativeSeparators(database());
    return QStringLiteral("%1 (PostgreSQL auf %2:%3)")
        .arg(database(), host().isEmpty() ? QStringLiteral("127.0.0.1") : host())
        .arg(port());
}

int ConnectString::port() const
{
    bool ok = false;
    const int p = value(QStringLiteral("Port")).toInt(&ok);
    // A missing or non-numeric Port falls back to 5432, while "0" parses and is returned as 0.
    return ok ? p : 5432;
}

QString ConnectString::redacted(const QString &text)
{
    // Group 1 keeps the separator, the key and the "=", and the value is either braced or runs up
    // to the next ";". For example, "UID=a;PWD={x;y};" becomes "UID=a;PWD=***;".
    static const QRegularExpression re(
        QStringLiteral(R"(((?:^|;)\s*(?:PWD|Password)\s*=\s*)(\{[^}]*\}|[^;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(re, QStringLiteral("\\1***"));
    return out;
}

} // namespace zy::db
