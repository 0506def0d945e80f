/*
 * Checks that writes to tblPers and tblPHist leave rows in Zy.tblPZData, one per changed logged
 * column, on each engine that test::engines() gives. SetUp builds person 4711 of branch 1 with one
 * history entry, then empties the log so that those inserts do not count. Each case empties it
 * again before its write, and changes() reads the log in PZDataID order as "Feld:alt>neu" texts
 * built by change(), so a test compares only what its own statement logged.
 */
#include "database/procedures/registry.h"
#include "database/schema/schema.h"
#include "testsupport/testdb.h"

#include <QDate>
#include <QSet>
#include <gtest/gtest.h>

using namespace zy;

namespace {

// "Feld:alt>neu" of a log row; numbers as numbers, since the engines write 35.5 alike
// but 35 as "35.0" (SQLite) or "35" (PostgreSQL).
QString change(const QVariant &field, const QVariant &before, const QVariant &after)
{
    const auto text = [](const QVariant &v) {
        if (v.isNull())
            return QStringLiteral("-");
        bool number = false;
        const double d = v.toString().toDouble(&number);
        return number ? QString::number(d) : v.toString();
    };
    return field.toString() + QLatin1Char(':') + text(before) + QLatin1Char('>') + text(after);
}

// Employee 4711 of branch 1 with a history entry; the log emptied after setting up.
class ChangeLog : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The person refers to staat 3, which TheRowNamesThePersonTheDayAndWhoChangedIt expects to
        // find copied into each log row.
        test::insertRow(conn, "Staaten", {{"staat", 3}, {"staat_tx", QStringLiteral("Österreich")}});
        test::insertRow(conn, "tblPers",
                        {{"persnr", 4711}, {"Fil", 1}, {"name", QStringLiteral("Öztürk")}, {"vorname", QStringLiteral("Ali")},
                         {"staat", 3}, {"ort", QStringLiteral("Kiel")}, {"wostd", 35.5}, {"geb", QDate(1980, 2, 29)},
                         {"WhoChngUSRIDX", 2}});
        // Keeps the PHistID that insertRow returns for the key column named last, so a test can
        // address this entry by its key.
        entry = test::insertRow(conn, "tblPHist",
                                {{"SN", 1}, {"persnr", 4711}, {"Fil", 1}, {"GDatum", QDate(2024, 1, 1)}, {"wostd", 30.5},
                                 {"kk", QStringLiteral("AOK")}},
                                "PHistID");
        clear();
    }
    void clear() { db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPZData")); }
    // The log's changes in the order written.
    QStringList changes()
    {
        db::Result r = db::exec(conn, QStringLiteral("SELECT Feld, WertAlt, WertNeu FROM Zy.tblPZData ORDER BY PZDataID"));
        QStringList out;
        while (r.next())
            out << change(r.value(0), r.value(1), r.value(2));
        return out;
    }
    QDate databaseToday() { return db::dateOf(db::scalar(conn, QStringLiteral("SELECT CURRENT_DATE"))); }
    qint64 entry = 0;
};

TEST_P(ChangeLog, OneRowPerChangedColumnOfThePersonRowAndTheHistory)
{
    // The cases run in order against the same rows, so each expects the state the previous one
    // left: "emptied and filled" expects ort Kiel because no earlier case changed ort.
    const struct Case {
        const char *name;
        const char *sql;
        QVariantList values;
        QStringList expected;
    } cases[] = {
        // One after the other on the same rows.
        {"the same values", "UPDATE Zy.tblPers SET ort = ?, wostd = ?, geb = ? WHERE persnr = 4711",
         {QStringLiteral("Kiel"), 35.5, QDate(1980, 2, 29)}, {}},
        {"two columns, one unchanged", "UPDATE Zy.tblPers SET ort = ?, wostd = ?, name = ? WHERE persnr = 4711",
         {QStringLiteral("Kiel"), 36.5, QStringLiteral("Öztürk-Berg")},
         {QStringLiteral("name:Öztürk>Öztürk-Berg"), QStringLiteral("wostd:35.5>36.5")}},
        {"emptied and filled", "UPDATE Zy.tblPers SET ort = NULL, plz = ? WHERE persnr = 4711", {QStringLiteral("24103")},
         {QStringLiteral("ort:Kiel>-"), QStringLiteral("plz:->24103")}},
        {"a date", "UPDATE Zy.tblPers SET geb = ? WHERE persnr = 4711", {QDate(1980, 3, 1)},
         {QStringLiteral("geb:1980-02-29>1980-03-01")}},
        {"who changed it, checklist ticks and the photo are no master data",
         "UPDATE Zy.tblPers SET WhoChngUSRIDX = 9, flgE01 = 1, flgA15 = 1, Bild = ? WHERE persnr = 4711",
         {QByteArray("jpg")}, {}},
        {"a history entry", "UPDATE Zy.tblPHist SET wostd = ?, kk = ?, WhoChngUSRIDX = 5 WHERE persnr = 4711",
         {31.5, QStringLiteral("TK")}, {QStringLiteral("wostd:30.5>31.5"), QStringLiteral("kk:AOK>TK")}},
        {"an entry's validity is no master data", "UPDATE Zy.tblPHist SET GDatum = ?, GiltAbMonat = 2 WHERE persnr = 4711",
         {QDate(2024, 2, 1)}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        db::exec(conn, QString::fromUtf8(c.sql), c.values);
        const QStringList got = changes();
        // One statement's rows are compared as a set, since the order of columns within one write
        // is not fixed; the size check below catches a column that is logged twice, which a set
        // would hide.
        EXPECT_EQ(QSet<QString>(got.begin(), got.end()), QSet<QString>(c.expected.begin(), c.expected.end()))
            << got.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(got.size(), c.expected.size());
    }
}

TEST_P(ChangeLog, TheRowNamesThePersonTheDayAndWhoChangedIt)
{
    // Each update changes one logged column, plus WhoChngUSRIDX, which is only recorded in the
    // row; so the loop expects exactly two rows, in this order.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET ort = 'Kiel-Ost', WhoChngUSRIDX = 7 WHERE persnr = 4711"));
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPHist SET kk = 'TK', WhoChngUSRIDX = 8 WHERE PHistID = ?"), {entry});
    db::Result r = db::exec(conn, QStringLiteral("SELECT VDate, persnr, Fil, name, vorname, staat, Feld, WhoChngUSRIDX "
                                                 "FROM Zy.tblPZData ORDER BY PZDataID"));
    for (const auto &[field, who] : {std::pair{"ort", 7}, std::pair{"kk", 8}}) {
        SCOPED_TRACE(field);
        ASSERT_TRUE(r.next());
        // The day is compared with the database's own CURRENT_DATE, not the client clock.
        EXPECT_EQ(db::dateOf(r.value(0)), databaseToday());
        EXPECT_EQ(r.value(1).toInt(), 4711);
        EXPECT_EQ(r.value(2).toInt(), 1);
        EXPECT_EQ(r.value(3).toString(), QStringLiteral("Öztürk"));
        EXPECT_EQ(r.value(4).toString(), QStringLiteral("Ali"));
        EXPECT_EQ(r.value(5).toInt(), 3);
        EXPECT_EQ(r.value(6).toString(), QString::fromLatin1(field));
        EXPECT_EQ(r.value(7).toInt(), who);
    }
    EXPECT_FALSE(r.next());
}

// A transfer moves the person and its history: the person row logs its new key, the
// entries log nothing; a new employee row logs its number once.
TEST_P(ChangeLog, TransferAndNewEmployee)
{
    const db::ProcResult moved = db::Procedures::call(
        conn, QStringLiteral("prcPerFilWechsel"),
        {{QStringLiteral("lngPNrAlt"), 4711}, {QStringLiteral("lngPNrNeu"), 4712}, {QStringLiteral("lngMandantAlt"), 1},
         {QStringLiteral("lngMandantNeu"), 2}});
    // The procedure's first result cell is expected to be 1 before the log is checked.
    ASSERT_EQ(moved.value(0, 0).toInt(), 1);
    EXPECT_EQ(changes(), (QStringList{QStringLiteral("persnr:4711>4712"), QStringLiteral("Fil:1>2")}));
    // Both log rows carry the new key 4712 of branch 2, not the old one.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPZData WHERE persnr = 4712 AND Fil = 2")).toInt(), 2);

    clear();
    // A new row logs only its number, coming from NULL ("persnr:->4800"), not every column it
    // fills.
    test::insertRow(conn, "tblPers", {{"persnr", 4800}, {"Fil", 1}, {"name", QStringLiteral("Neu")}, {"ort", QStringLiteral("Kiel")}});
    EXPECT_EQ(changes(), QStringList{QStringLiteral("persnr:->4800")});
}

// Every column of the list is logged, whatever its type.
TEST_P(ChangeLog, EveryLoggedColumnOfEveryType)
{
    for (const char *table : {"tblPers", "tblPHist"}) {
        const schema::Table *t = schema::findTable(schema::Store::Main, QString::fromLatin1(table));
        ASSERT_NE(t, nullptr);
        const std::vector<QString> logged = schema::changeLoggedColumns(QString::fromLatin1(table));
        // More than 30 columns keeps an empty or shortened list from letting the loop below pass
        // without testing anything.
        EXPECT_GT(logged.size(), 30u) << table;
        for (const QString &column : logged) {
            SCOPED_TRACE(QStringLiteral("%1.%2").arg(QLatin1String(table), column).toStdString());
            // A column that is not in the schema table is treated as text.
            schema::Type type = schema::Type::Text;
            for (const schema::Column &c : t->columns)
                if (column == QLatin1String(c.name))
                    type = c.type;
            // Each value differs from what the row holds, so every update must log exactly one
            // change. persnr gets 4799, which the WHERE clause below still finds, and the block at
            // the end puts it back.
            QVariant value = QStringLiteral("x9");
            if (type == schema::Type::Date)
                value = QDate(2031, 7, 9);
            else if (type == schema::Type::Int || type == schema::Type::Flag)
                value = column == QLatin1String("persnr") ? 4799 : 77;
            else if (type == schema::Type::Float || type == schema::Type::Currency)
                value = 77.25;
            clear();
            db::exec(conn, QStringLiteral("UPDATE Zy.%1 SET %2 = ? WHERE persnr = 4711 OR persnr = 4799")
                               .arg(QLatin1String(table), column),
                     {value});
            const QStringList got = changes();
            ASSERT_EQ(got.size(), 1) << got.join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(got[0].startsWith(column + QLatin1Char(':'))) << got[0].toStdString();
            // The expected new value goes through change() as well, e.g. 77.25 becomes "77.25" and
            // the date becomes "2031-07-09", so both sides are spelled alike.
            EXPECT_TRUE(got[0].endsWith(QLatin1Char('>') + change({}, {}, value).section(QLatin1Char('>'), 1)))
                << got[0].toStdString();
            // Back, so that the next column starts from the same row.
            if (column == QLatin1String("persnr"))
                db::exec(conn, QStringLiteral("UPDATE Zy.%1 SET persnr = 4711 WHERE persnr = 4799").arg(QLatin1String(table)));
        }
    }
}

// The log row belongs to the write's transaction.
TEST_P(ChangeLog, ARolledBackWriteLeavesNoRow)
{
    {
        // The transaction is never committed, so leaving the block rolls it back.
        db::Transaction tx(conn);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET ort = 'Lübeck' WHERE persnr = 4711"));
        // Inside the transaction its own log row is visible.
        EXPECT_EQ(changes().size(), 1);
    }
    EXPECT_TRUE(changes().isEmpty());
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT ort FROM Zy.tblPers WHERE persnr = 4711")).toString(),
              QStringLiteral("Kiel"));
}

// An office's database of the first version logs once it is brought up to date.
TEST_P(ChangeLog, TheUpgradeCreatesTheTriggers)
{
    // A fresh database file in the test's folder, given the version 1 schema, before any trigger
    // exists.
    const QString connect = emptyDatabase(database->folder() + QStringLiteral("/alt.db"));
    test::createOlderSchema(connect, 1);
    {
        // The person is inserted under the old schema, and only the update after upgrade is
        // expected to be logged.
        QSqlDatabase d = db::open(connect, QStringLiteral("upgrade"));
        test::insertRow(d, "tblPers", {{"persnr", 17}, {"Fil", 2}, {"name", QStringLiteral("Alt")}});
        schema::upgrade(d);
        db::exec(d, QStringLiteral("UPDATE Zy.tblPers SET name = 'Neu' WHERE persnr = 17"));
        EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT WertAlt || '>' || WertNeu FROM Zy.tblPZData WHERE Feld = 'name'"))
                      .toString(),
                  QStringLiteral("Alt>Neu"));
    }
    // The connection is closed by name only after the block, once d no longer holds it.
    db::close(QStringLiteral("upgrade"));
}

} // namespace

// Runs every ChangeLog test once for each engine, named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, ChangeLog, testing::ValuesIn(test::engines()), test::engineName);
