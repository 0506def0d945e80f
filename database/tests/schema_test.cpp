/*
 * Checks the schema description without a database. The DDL generated for each store and engine is
 * compared with copies kept in the source tree, and every table's column list and key are checked.
 * A run that rewrites the copies compares nothing.
 */
#include "database/schema/schema.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace zy;

// The generated DDL is held against a reviewed copy: a change of the schema data
// shows up as a change of these files in review. ZY_UPDATE_DDL=1 rewrites them.
static void compareWithReviewed(schema::Store store, db::Engine engine, const char *file)
{
    const QString path = QStringLiteral(ZY_SOURCE_DIR "/database/schema/reviewed/") + QString::fromLatin1(file);
    // Statements are joined by a semicolon and a blank line, and the text ends with ";\n", the
    // layout the copies are kept in.
    const QString generated = schema::ddl(store, engine).join(QStringLiteral(";\n\n")) + QStringLiteral(";\n");
    if (qEnvironmentVariable("ZY_UPDATE_DDL") == QLatin1String("1")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(generated.toUtf8());
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    // Comparing std::string lets gtest print both texts on a mismatch.
    EXPECT_EQ(generated.toStdString(), QString::fromUtf8(in.readAll()).toStdString()) << file;
}

TEST(Schema, GeneratedDdlMatchesTheReviewedCopy)
{
    // Only the main store has a PostgreSQL copy.
    compareWithReviewed(schema::Store::Main, db::Engine::SQLite, "main.sqlite.sql");
    compareWithReviewed(schema::Store::Main, db::Engine::PostgreSQL, "main.postgresql.sql");
    compareWithReviewed(schema::Store::Temp, db::Engine::SQLite, "temp.sqlite.sql");
    compareWithReviewed(schema::Store::SvNet, db::Engine::SQLite, "svnet.sqlite.sql");
    compareWithReviewed(schema::Store::Payroll, db::Engine::SQLite, "payroll.sqlite.sql");
}

TEST(Schema, EveryTableHasUniqueColumnsAndAKeyItHolds)
{
    for (auto store : {schema::Store::Main, schema::Store::Temp, schema::Store::SvNet, schema::Store::Payroll}) {
        for (const schema::Table &t : schema::tables(store)) {
            QStringList seen;
            for (const schema::Column &c : t.columns) {
                // Names are lowered before comparing. Two columns differing only in case count as
                // a duplicate, and key columns are found whatever their case.
                const QString n = QString::fromLatin1(c.name).toLower();
                EXPECT_FALSE(seen.contains(n)) << t.name << "." << c.name;
                seen << n;
            }
            for (const char *k : t.key)
                EXPECT_TRUE(seen.contains(QString::fromLatin1(k).toLower())) << t.name << " key " << k;
            if (store == schema::Store::Main) {
                // Only main-store tables must have a key; tables of the other stores may have
                // none.
                EXPECT_FALSE(t.key.empty()) << t.name;
            }
        }
    }
}
