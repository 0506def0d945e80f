/*
 * Checks ConnectString::parse and ConnectString::redacted. Pairs are separated by ';', keys are
 * read in any case, spaces around values are trimmed and braces let a value contain ';'. A DSN
 * pulls its pairs from an odbc.ini file, and pairs in the string itself take precedence. An
 * unknown DSN, an unsupported driver or an unclosed brace throws DbError.
 */
#include "database/connectstring.h"
#include "database/dberror.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zy::db::ConnectString;
using zy::db::Engine;

TEST(ConnectString, ReadsPairsOfBothEngines)
{
    // The leading "ODBC;" is skipped, and spaces inside the path are kept.
    const ConnectString s = ConnectString::parse(QStringLiteral("ODBC;Driver=SQLite;Database=/tmp/a b.db;"));
    EXPECT_EQ(s.engine(), Engine::SQLite);
    EXPECT_EQ(s.database(), QStringLiteral("/tmp/a b.db"));

    // Keys in mixed case, padding around "db1" and a braced password holding ';' all parse to
    // plain values.
    const ConnectString p = ConnectString::parse(
        QStringLiteral("driver=PostgreSQL; host=db1 ;PORT=5433;Database=zy;uid=Zy;PWD={se;cret}"));
    EXPECT_EQ(p.engine(), Engine::PostgreSQL);
    EXPECT_EQ(p.host(), QStringLiteral("db1"));
    EXPECT_EQ(p.port(), 5433);
    EXPECT_EQ(p.user(), QStringLiteral("Zy"));
    EXPECT_EQ(p.password(), QStringLiteral("se;cret"));
}

TEST(ConnectString, DataSourceEntryIsMergedAndOwnPairsWin)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("odbc.ini"));
    {
        QSettings ini(file, QSettings::IniFormat);
        ini.setValue(QStringLiteral("ZyASA/Driver"), QStringLiteral("PostgreSQL"));
        ini.setValue(QStringLiteral("ZyASA/Host"), QStringLiteral("server"));
        ini.setValue(QStringLiteral("ZyASA/Database"), QStringLiteral("zy"));
        ini.setValue(QStringLiteral("ZyASA/UID"), QStringLiteral("dsnuser"));
    }
    // "zyasa" finds the section ZyASA regardless of case, the empty pair ";;" is skipped and UID=u
    // takes precedence over dsnuser from the file.
    const ConnectString s = ConnectString::parse(QStringLiteral("ODBC;;DSN=zyasa;UID=u;PWD=p"), file);
    EXPECT_EQ(s.engine(), Engine::PostgreSQL);
    EXPECT_EQ(s.host(), QStringLiteral("server"));
    EXPECT_EQ(s.user(), QStringLiteral("u"));
    EXPECT_EQ(s.dataSourceName(), QStringLiteral("zyasa"));

    EXPECT_THROW(ConnectString::parse(QStringLiteral("DSN=unbekannt"), file), zy::db::DbError);
    EXPECT_THROW(ConnectString::parse(QStringLiteral("Driver=Access;Database=x")), zy::db::DbError);
    EXPECT_THROW(ConnectString::parse(QStringLiteral("Driver=SQLite;Database={x")), zy::db::DbError);
}

TEST(ConnectString, RedactionHidesEveryPassword)
{
    // Only the value of a password key is hidden, braces included; "PWD" inside a database path is
    // no key and stays.
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"Driver=PostgreSQL;UID=a;PWD=geheim;Host=h", "Driver=PostgreSQL;UID=a;PWD=***;Host=h"},
        {"PWD={ge;heim};UID=a", "PWD=***;UID=a"},
        {"ODBC;DSN=x;password=geheim", "ODBC;DSN=x;password=***"},
        {"Driver=SQLite;Database=/a/PWD.db", "Driver=SQLite;Database=/a/PWD.db"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConnectString::redacted(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
