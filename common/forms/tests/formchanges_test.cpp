/*
 * Checks the pieces that turn form changes into an UPDATE: quoteSqlText renders a text as an SQL
 * literal, FormChanges holds for each column a bound value, a shown literal and optionally the
 * value as loaded, and runUpdate writes them. The first two tests need no database. The RunUpdate
 * suite runs once per engine from test::engines against Zy.tblPers. It shows that values are bound
 * rather than spliced in, that names which are not plain identifiers are refused, and whether the
 * row still matched what was loaded.
 */
#include "common/forms/formchanges.h"
#include "database/dberror.h"
#include "testsupport/printers.h"
#include "testsupport/testdb.h"

#include <gtest/gtest.h>

using namespace zy;

// Each single quote becomes char(39) joined with ||, and the text between quotes stays quoted. An
// empty stretch between two quotes is kept as '', while empty stretches at either end are dropped,
// so "'" gives char(39) alone and "''" gives char(39)||''||char(39). An empty text gives ''.
// Umlauts and & pass through untouched.
TEST(FormChanges, QuotesTextsInTheClassicForm)
{
    const struct {
        const char *text;
        const char *literal;
    } cases[] = {
        {"Meier", "'Meier'"},
        {"", "''"},
        {"O'Brien", "'O'||char(39)||'Brien'"},
        {"'abc", "char(39)||'abc'"},
        {"abc'", "'abc'||char(39)"},
        {"'", "char(39)"},
        {"''", "char(39)||''||char(39)"},
        {"Müller & Söhne", "'Müller & Söhne'"},
    };
    // The streamed input names the failing case in the report.
    for (const auto &c : cases)
        EXPECT_EQ(quoteSqlText(QString::fromUtf8(c.text)), QString::fromUtf8(c.literal)) << c.text;
}

// rawText ends every item with ", ", and text turns that last ", " into one space. An empty set
// gives a null QString rather than "". find matches columns without regard to case ("PLZ" finds
// plz) and gives nullptr when none matches.
TEST(FormChanges, RendersTheTrimmedSetList)
{
    FormChanges changes;
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(changes.text(), QString());
    // Each item holds the column, the value to bind and the literal shown in the list.
    changes.items.append({QStringLiteral("name"), QStringLiteral("Meier"), QStringLiteral("'Meier'")});
    changes.items.append({QStringLiteral("plz"), QVariant::fromValue(nullptr), QStringLiteral("NULL")});
    EXPECT_EQ(changes.rawText(), QStringLiteral("name='Meier', plz=NULL, "));
    EXPECT_EQ(changes.text(), QStringLiteral("name='Meier', plz=NULL "));
    EXPECT_EQ(changes.columns(), (QStringList{QStringLiteral("name"), QStringLiteral("plz")}));
    // Asserted first so the dereference on the next line never touches nullptr.
    ASSERT_NE(changes.find(QStringLiteral("PLZ")), nullptr);
    EXPECT_EQ(changes.find(QStringLiteral("PLZ"))->literal, QStringLiteral("NULL"));
    EXPECT_EQ(changes.find(QStringLiteral("ort")), nullptr);
}

// Each instance gets a connection conn on one engine, chosen by the instantiation at the end of
// the file.
class RunUpdate : public test::DbTest {};

// The text with a quote and a semicolon comes back unchanged, because values travel as bound
// parameters. Column and table names are written into the statement, so they are checked instead.
TEST_P(RunUpdate, BindsEveryValueAndRefusesNamesThatAreNoIdentifiers)
{
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name, PLohn) VALUES (?, ?, ?, ?)"),
             {1, 1, QStringLiteral("alt"), 10.0});
    FormChanges changes;
    // The literal is left empty here; the stored result shows that runUpdate binds the value and
    // does not need the literal.
    changes.items.append({QStringLiteral("name"), QStringLiteral("O'Brien; DROP TABLE x"), QString()});
    changes.items.append({QStringLiteral("PLohn"), QVariant::fromValue(nullptr), QStringLiteral("NULL")});
    // The where-clause parameters are bound after the set values. The extra pair adds
    // WhoChngUSRIDX=7 to the same statement.
    EXPECT_EQ(runUpdate(conn, QStringLiteral("Zy.tblPers"), changes, QStringLiteral("(persnr=?) AND (Fil=?)"), {1, 1},
                          {{QStringLiteral("WhoChngUSRIDX"), 7}}), RowAsRead::Done);
    db::Result q = db::exec(conn, QStringLiteral("SELECT name, PLohn, WhoChngUSRIDX FROM Zy.tblPers WHERE persnr=1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("O'Brien; DROP TABLE x"));
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_EQ(q.value(2).toInt(), 7);

    // A name holding an equals sign and a comma, one holding a comment dash, and an empty name
    // each throw DbError.
    for (const QString &bad : {QStringLiteral("name=name, PLohn"), QStringLiteral("name --"), QString()}) {
        FormChanges evil;
        evil.items.append({bad, 1, QStringLiteral("1")});
        EXPECT_THROW((void)runUpdate(conn, QStringLiteral("Zy.tblPers"), evil, QStringLiteral("persnr=?"), {1}),
                     db::DbError)
            << bad.toStdString();
    }
    // A table name followed by an alias is refused the same way.
    EXPECT_THROW((void)runUpdate(conn, QStringLiteral("Zy.tblPers x"), changes, QStringLiteral("persnr=?"), {1}),
                 db::DbError);
    // Extra columns are checked even when the form changes are empty.
    EXPECT_THROW((void)runUpdate(conn, QStringLiteral("Zy.tblPers"), FormChanges{}, QStringLiteral("persnr=?"), {1},
                           {{QStringLiteral("a b"), 1}}),
                 db::DbError);
    // Nothing to set: no statement at all.
    EXPECT_EQ(runUpdate(conn, QStringLiteral("no such table"), FormChanges{}, QString(), {}), RowAsRead::Done);
}

// A write as loaded tells a row changed elsewhere from one deleted elsewhere, and a field
// shown empty holds a stored NULL as well as an empty text.
TEST_P(RunUpdate, SaysWhetherTheRowChangedOrIsGoneAndTakesAnEmptyTextForNull)
{
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name, vorname) VALUES (1, 1, 'Meier', NULL)"));
    // The fourth member is the value as loaded. runUpdate compares the stored row with it to
    // choose among Done, ChangedElsewhere and DeletedElsewhere.
    const auto write = [&](const QString &column, const QVariant &value, const QVariant &asLoaded) {
        FormChanges changes;
        changes.items.append({column, value, QString(), asLoaded});
        return runUpdate(conn, QStringLiteral("Zy.tblPers"), changes, QStringLiteral("(persnr=?) AND (Fil=?)"), {1, 1});
    };
    // vorname is stored as NULL but was loaded as "", and that still counts as the row as read.
    EXPECT_EQ(write(QStringLiteral("vorname"), QStringLiteral("Anna"), QStringLiteral("")), RowAsRead::Done);
    // Stored 'Meier' against a loaded 'Meyer' reports a change made elsewhere.
    EXPECT_EQ(write(QStringLiteral("name"), QStringLiteral("Schulz"), QStringLiteral("Meyer")), RowAsRead::ChangedElsewhere);
    // A Null as loaded does not stand for the stored 'Meier' either.
    EXPECT_EQ(write(QStringLiteral("name"), QStringLiteral("Schulz"), QVariant::fromValue(nullptr)),
              RowAsRead::ChangedElsewhere);
    db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers WHERE persnr = 1"));
    // With the row gone, the same write reports DeletedElsewhere, and the count below shows
    // nothing was inserted in its place.
    EXPECT_EQ(write(QStringLiteral("name"), QStringLiteral("Schulz"), QStringLiteral("Meier")), RowAsRead::DeletedElsewhere);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers")).toInt(), 0);
}

// test::engineName labels each instance with its engine.
INSTANTIATE_TEST_SUITE_P(Engines, RunUpdate, testing::ValuesIn(test::engines()), test::engineName);
