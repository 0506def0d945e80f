#pragma once
#include "platform/zyexport.h"

#include <QMap>
#include <QString>

namespace zy::db {

enum class Engine { SQLite, PostgreSQL };

// A connect string of "key=value;" pairs; a leading "ODBC;" is accepted, keys are
// compared without regard to case, values may be braced ("PWD={a;b}").
// "DSN=<name>" takes the pairs of that entry of the data-source file; pairs of the
// string itself win over those of the entry.
class ZY_EXPORT ConnectString {
public:
    // Throws DbError when the string names an unknown data source or driver.
    static ConnectString parse(const QString &text, const QString &dataSourceFile = QString());

    Engine engine() const { return m_engine; }
    QString value(const QString &key) const; // "" when missing
    QString database() const { return value(QStringLiteral("Database")); }
    QString host() const { return value(QStringLiteral("Host")); }
    int port() const;
    QString user() const { return value(QStringLiteral("UID")); }
    QString password() const { return value(QStringLiteral("PWD")); }
    QString dataSourceName() const { return m_dsn; }
    // The database as its users know it, for messages: the file, or the database and
    // its server. Never with a password.
    QString label() const;

    // The string with every password replaced by "***": the only form that may reach
    // a message, a log or a report.
    static QString redacted(const QString &text);

private:
    Engine m_engine = Engine::SQLite;
    QString m_dsn;
    QMap<QString, QString> m_pairs; // keys in lower case
};

} // namespace zy::db
