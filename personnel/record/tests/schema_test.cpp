/*
 * Checks the personnel part of the schema and the views built on it. The catalogue checks confirm
 * that each written view maps onto real columns and its table's key, that only the SQLite DDL
 * carries triggers for such views, and that each person kind names objects that exist. The
 * engine-parameterised suites then confirm on a live database that the views split, write, number
 * and list rows as expected. The last suite has a DataControl run its record source on the session
 * connection. The helpers in the anonymous namespace read column sets from a connection or look
 * names up in the schema catalogue.
 */
#include "database/db.h"
#include "demo/catalogues_demo.h"
#include "database/schema/schema.h"
#include "personnel/record/gridmodels.h"
#include "personnel/record/personkind.h"
#include "recordfixture.h"
#include "testsupport/testdb.h"

#include <QSet>
#include <QAbstractItemModelTester>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace zy;

namespace {

// Reads the column names of a table or view from an empty result: WHERE 1 = 0 returns no rows but
// still carries the record layout. Names are lowered so that engines that report case differently
// compare equal.
QSet<QString> columnsOf(const QSqlDatabase &db, const QString &object)
{
    db::Result q = db::exec(db, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(object));
    QSet<QString> names;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i).toLower();
    return names;
}

// Looks a name up in the schema catalogue, not in the database. The owner prefix is dropped, since
// section -1 keeps what follows the last dot ("Zy.tblPers" becomes "tblPers"). The rest is tried
// as a main-store table, then case-insensitively as a view name.
bool hasObject(const QString &ownerQualified)
{
    const QString bare = ownerQualified.section(QLatin1Char('.'), -1);
    if (schema::findTable(schema::Store::Main, bare))
        return true;
    for (const schema::View &v : schema::views())
        if (bare.compare(QString::fromLatin1(v.name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Inserts a minimal employee row with the hourly wage fixed at 12.5, so that a test can check a
// column outside a view keeps its value.
void insertPerson(const QSqlDatabase &db, int persnr, int fil, const QString &name, const QString &vorname)
{
    db::exec(db, QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name, vorname, stdlohn) VALUES (?, ?, ?, ?, ?)"),
             {persnr, fil, name, vorname, 12.5});
}

} // namespace

// For each view with updatableFrom set, every writable view column must name a column of that
// table. The table's whole key must be among the mapped columns, since writes through the view
// address rows by it. Exactly three such views are expected.
TEST(PersonnelSchema, WrittenViewsShowTheirTablesKeyAndOnlyItsColumns)
{
    int written = 0;
    for (const schema::View &v : schema::views()) {
        if (!v.updatableFrom)
            continue;
        ++written;
        const schema::Table *t = schema::findTable(schema::Store::Main, QString::fromLatin1(v.updatableFrom));
        ASSERT_NE(t, nullptr) << v.name;
        QSet<QString> tableColumns, shown;
        for (const schema::Column &c : t->columns)
            tableColumns << QString::fromLatin1(c.name).toLower();
        for (const schema::ViewColumn &c : v.writable) {
            EXPECT_TRUE(tableColumns.contains(QString::fromLatin1(c.table).toLower())) << v.name << "." << c.view;
            shown << QString::fromLatin1(c.table).toLower();
        }
        for (const char *k : t->key)
            EXPECT_TRUE(shown.contains(QString::fromLatin1(k).toLower())) << v.name << " key " << k;
    }
    EXPECT_EQ(written, 3) << "the employee's fixed part, the subsidies and the employment certificate";
}

// filter() keeps the DDL statements containing the trigger name, so each written operation must
// have exactly one. Delete triggers exist only where the view is meant to delete, and the
// PostgreSQL DDL must contain no INSTEAD OF at all.
TEST(PersonnelSchema, SqliteGetsTriggersForWrittenViewsOnly)
{
    const QStringList sqlite = schema::ddl(schema::Store::Main, db::Engine::SQLite);
    const QStringList pg = schema::ddl(schema::Store::Main, db::Engine::PostgreSQL);
    for (const char *trigger : {"Zy.qryPerStammFix1_update", "Zy.qryLKZuPers_update", "Zy.qryLKZuPers_delete",
                                "Zy.qryArbBesch_update"})
        EXPECT_EQ(sqlite.filter(QString::fromLatin1(trigger)).size(), 1) << trigger;
    EXPECT_TRUE(sqlite.filter(QStringLiteral("qryPerStammFix1_delete")).isEmpty()) << "persons are not deleted there";
    EXPECT_TRUE(sqlite.filter(QStringLiteral("qryArbBesch_delete")).isEmpty()) << "certificates are never deleted";
    EXPECT_TRUE(pg.filter(QStringLiteral("INSTEAD OF")).isEmpty()) << "PostgreSQL writes through simple views itself";
    const QStringList subsidies = sqlite.filter(QStringLiteral("Zy.qryLKZuPers_update"));
    ASSERT_EQ(subsidies.size(), 1);
    // The subsidies trigger maps the view's Datum onto the table's LZuDatum. It addresses the row
    // through OLD's LZuID and SN, so it finds the stored row even when the update changes those
    // columns.
    EXPECT_TRUE(subsidies[0].contains(QStringLiteral("LZuDatum = NEW.Datum")));
    EXPECT_TRUE(subsidies[0].contains(QStringLiteral("WHERE LZuID = OLD.LZuID AND SN = OLD.SN")));
}

// Kinds 0 to 2 each have traits whose kind equals the index and whose object names all exist in
// the catalogue. The history table is optional and checked only when set; values outside 0 to 2
// give null.
TEST(PersonnelSchema, KindTraitsNameObjectsOfTheSchema)
{
    for (int k = 0; k < 3; ++k) {
        const PersonKindTraits *t = findPersonKind(k);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->kind, k);
        for (const char *name : {t->personTable, t->fixedView1, t->fixedView2, t->numberView, t->appointmentTable})
            EXPECT_TRUE(hasObject(QString::fromLatin1(name))) << name;
        if (t->historyTable) {
            EXPECT_TRUE(hasObject(QString::fromLatin1(t->historyTable)));
        }
    }
    EXPECT_EQ(findPersonKind(3), nullptr);
    EXPECT_EQ(findPersonKind(-1), nullptr);
}

// Runs once per engine from test::engines(), with conn open on a fresh database.
class PersonnelViews : public test::DbTest {};

// Two views share only persnr and Fil and together cover tblPers exactly, once the variable view's
// own key columns phistid, sn and gdatum are taken out. remove() returning true also proves those
// three are present. Both variable views must have the same columns.
TEST_P(PersonnelViews, FixedAndVariablePartsSplitTheEmployeeRow)
{
    const QSet<QString> person = columnsOf(conn, QStringLiteral("Zy.tblPers"));
    const QSet<QString> fixed = columnsOf(conn, QStringLiteral("Zy.qryPerStammFix1"));
    QSet<QString> variable = columnsOf(conn, QStringLiteral("Zy.qryPerStammVar2"));
    EXPECT_EQ(variable, columnsOf(conn, QStringLiteral("Zy.qryPerStammVar1")));
    for (const char *historyKey : {"phistid", "sn", "gdatum"})
        EXPECT_TRUE(variable.remove(QString::fromLatin1(historyKey)));
    EXPECT_EQ(fixed & variable, (QSet<QString>{QStringLiteral("persnr"), QStringLiteral("fil")}));
    EXPECT_EQ(fixed | variable, person);
    EXPECT_TRUE(fixed.contains(QStringLiteral("whochngusridx")));
    EXPECT_TRUE(fixed.contains(QStringLiteral("sachen")));
    EXPECT_TRUE(variable.contains(QStringLiteral("stdlohn")));
    // Applicants and clients are read as one row.
    EXPECT_EQ(columnsOf(conn, QStringLiteral("Zy.qryBewStammFix1")), columnsOf(conn, QStringLiteral("Zy.tblBew")));
    EXPECT_EQ(columnsOf(conn, QStringLiteral("Zy.qryKliStammFix1")), columnsOf(conn, QStringLiteral("Zy.tblKlienten")));
}

// Two rows share persnr 7 in branches 1 and 2. The update through the view, keyed by persnr and
// Fil, must change only branch 1 and keep its stdlohn, which is outside the view. It must also
// leave WhoChngUSRIDX null on branch 2.
TEST_P(PersonnelViews, TheFixedPartIsWrittenThroughItsView)
{
    insertPerson(conn, 7, 1, QStringLiteral("Weiß"), QStringLiteral("Jörg"));
    insertPerson(conn, 7, 2, QStringLiteral("Weiß"), QStringLiteral("Jörg"));
    db::exec(conn,
             QStringLiteral("UPDATE Zy.qryPerStammFix1 SET WhoChngUSRIDX=?, name=?, ein=? WHERE (persnr=?) AND (Fil=?)"),
             {42, QStringLiteral("O'Brien-Weiß"), QDate(2024, 3, 1), 7, 1});
    // Ordered by Fil, so the first row read is branch 1.
    db::Result q = db::exec(conn, QStringLiteral("SELECT Fil, name, ein, WhoChngUSRIDX, stdlohn FROM Zy.tblPers "
                                                "WHERE persnr=? ORDER BY Fil"),
                           {7});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("O'Brien-Weiß"));
    EXPECT_EQ(q.value(2).toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(q.value(3).toInt(), 42);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 12.5) << "columns outside the view stay";
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Weiß")) << "the other branch's row stays";
    EXPECT_TRUE(db::value(q, 3).isNull());
}

// Two subsidies of SN 1 get their LZuIDs from the table. The smaller id is edited through the
// view, using its column name Datum, and then deleted, which leaves only the row of 2 January.
TEST_P(PersonnelViews, SubsidiesAreEditedAndDeletedThroughTheirView)
{
    for (int i = 0; i < 2; ++i)
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblLZuschuss (SN, persnr, Fil, LZuDatum) VALUES (?, ?, ?, ?)"),
                 {1, 7, 1, QDate(2024, 1, 1 + i)});
    const QVariant first = db::scalar(conn, QStringLiteral("SELECT MIN(LZuID) FROM Zy.qryLKZuPers"));
    db::exec(conn, QStringLiteral("UPDATE Zy.qryLKZuPers SET Zuschuss=?, Datum=?, Bemerkung=? WHERE LZuID=? AND SN=?"),
             {250.5, QDate(2024, 2, 15), QStringLiteral("Eingliederungszuschuss"), first, 1});
    db::Result q = db::exec(conn, QStringLiteral("SELECT Zuschuss, LZuDatum, Bemerkung FROM Zy.tblLZuschuss WHERE LZuID=?"),
                           {first});
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 250.5);
    EXPECT_EQ(q.value(1).toDate(), QDate(2024, 2, 15));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Eingliederungszuschuss"));

    db::exec(conn, QStringLiteral("DELETE FROM Zy.qryLKZuPers WHERE LZuID=? AND SN=?"), {first, 1});
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblLZuschuss")).toInt(), 1);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT Datum FROM Zy.qryLKZuPers")).toDate(), QDate(2024, 1, 2));
}

// persid joins the trimmed name, the trimmed first name, the branch and the number as text; "
// Müller ", "Anna", branch 2, number 12 gives "MüllerAnna212". Sorted as text, "MüllerAnna212"
// comes before "MüllerAnna25" because '1' sorts before '5'. A null first name adds nothing, as for
// number 31. The applicants' view is empty because no applicant was inserted.
TEST_P(PersonnelViews, NumberViewsOrderByTrimmedNameBranchAndNumber)
{
    insertPerson(conn, 12, 2, QStringLiteral(" Müller "), QStringLiteral("Anna"));
    insertPerson(conn, 5, 2, QStringLiteral("Müller"), QStringLiteral("Anna "));
    insertPerson(conn, 30, 1, QStringLiteral("Müller"), QStringLiteral("Anna"));
    insertPerson(conn, 31, 1, QStringLiteral("O'Neill"), QString());
    db::Result q = db::exec(conn, QStringLiteral("SELECT persnr, persid FROM Zy.qryPersID ORDER BY persid"));
    QStringList keys;
    while (q.next())
        keys << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("30=MüllerAnna130"), QStringLiteral("12=MüllerAnna212"),
                                 QStringLiteral("5=MüllerAnna25"), QStringLiteral("31=O'Neill131")}));
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.qryBewID")).toInt(), 0);
}

// qryAufPers combines staffed orders with internal transfers. A transfer shows the cost centre's
// description as customer, "I" plus its id as ANr, "F" plus FilA as branch, and no rate. An order
// shows the debtor's name, "A" plus its id and leist01 as rate. Order 6 has no persnr and is not
// listed. Rows come newest start first, so the April transfer precedes the March order.
TEST_P(PersonnelViews, OrderListShowsAssignmentsAndInternalTransfers)
{
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblDebit (nr, gruppe, bez) VALUES (?, ?, ?)"),
             {4711, 1, QStringLiteral("Müller & Söhne GmbH")});
    db::exec(conn, QStringLiteral("INSERT INTO Zy.Kostenstellen (KSt, BuSchl, Beschreibung) VALUES (?, ?, ?)"),
             {200, QStringLiteral("4200"), QStringLiteral("Lager")});
    db::exec(conn, QStringLiteral("INSERT INTO Zy.Auftrage (ID, FilA, persnr, Fil, \"start\", ende, nr, gruppe, leist01, "
                                  "arbort) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {5, 2, 7, 1, QDate(2024, 3, 4), QDate(2024, 3, 29), 4711, 1, 23.4, QStringLiteral("Köln-Porz")});
    db::exec(conn, QStringLiteral("INSERT INTO Zy.Auftrage (ID, FilA, nr, gruppe) VALUES (?, ?, ?, ?)"), {6, 2, 4711, 1});
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblIntUeberl (ID, FilA, persnr, Fil, \"start\", KSt, arbort) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {9, 1, 7, 1, QDate(2024, 4, 2), 200, QStringLiteral("Zentrale")});
    db::Result q = db::exec(conn, QStringLiteral("SELECT Kunde, von, bis, ANr, Filiale, Satz, Einsatzort FROM Zy.qryAufPers "
                                                "WHERE persnr=? AND Fil=? ORDER BY \"start\" DESC"),
                           {7, 1});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Lager"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("I9"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("F1"));
    EXPECT_TRUE(db::value(q, 5).isNull());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Müller & Söhne GmbH"));
    EXPECT_EQ(q.value(1).toDate(), QDate(2024, 3, 4));
    EXPECT_EQ(q.value(2).toDate(), QDate(2024, 3, 29));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("A5"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("F2"));
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 23.4);
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("Köln-Porz"));
    EXPECT_FALSE(q.next()) << "an unstaffed order is no assignment of the person";
}

// Each listed state and each listed health insurer must occur exactly once. For Berufe, the
// highest beruf1_st plus one must equal the row count.
TEST_P(PersonnelViews, DemoCataloguesCoverTheDemoPersons)
{
    demo::fillPersonnelCatalogues(conn);
    for (int staat : {0, 130, 137, 152, 154, 163})
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.Staaten WHERE staat=?"), {staat}).toInt(), 1)
            << staat;
    for (const char *kk : {"AOK", "TK", "BARMER", "DAK", "IKK classic", "KKH", "hkk", "Knappschaft", "BKK firmus",
                           "Mobil Krankenkasse", "[unbekannt]"})
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.Krankenkassen WHERE kk=?"),
                             {QString::fromUtf8(kk)})
                      .toInt(),
                  1)
            << kk;
    // Occupation groups are numbered by their place in the list.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT MAX(beruf1_st) + 1 - COUNT(*) FROM Zy.Berufe")).toInt(), 0);
    EXPECT_GT(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.Kirchen")).toInt(), 0);
    EXPECT_GT(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Kostenstellen")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, PersonnelViews, testing::ValuesIn(test::engines()), test::engineName);

// Uses the record fixture, with an open session, once per engine.
class DataControls : public RecordTest {};

// The record source is a query with parameters, run once per refresh() as counted by
// db::statementCount. Its result is the 13 columns of tblVWL. After the session connection is
// closed, a later refresh still reads the row. A source on a missing table makes refresh() throw
// db::DbError, and clear() leaves the model without columns and the record source empty.
TEST_P(DataControls, RunTheirRecordSourceOnTheSessionConnection)
{
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblVWL (SN, persnr, Fil, vwl_vertr, vwl_von) VALUES (?, ?, ?, ?, ?)"),
             {1, 7, 1, QStringLiteral("[Vertragsnummer]"), QDate(2024, 5, 1)});
    DataControl control;
    // The tester checks the model's signals and indexes against Qt's model rules and aborts the
    // test on the first breach.
    QAbstractItemModelTester tester(control.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    control.setRecordSource(QStringLiteral("SELECT * FROM Zy.tblVWL WHERE (persnr=?) AND (Fil=?) ORDER BY vwl_von DESC"),
                            {7, 1});
    const quint64 before = db::statementCount();
    control.refresh();
    EXPECT_EQ(db::statementCount() - before, 1u) << "the grid's statement is counted like every other";
    ASSERT_EQ(control.model()->rowCount(), 1);
    EXPECT_EQ(control.model()->columnCount(), 13);
    EXPECT_EQ(control.model()->record(0).value(QStringLiteral("vwl_vertr")).toString(), QStringLiteral("[Vertragsnummer]"));
    // The grid's columns are the result's, under the names the engine gives them.
    const QSqlRecord row = control.model()->record(0);
    const int contract = row.indexOf(QStringLiteral("vwl_vertr"));
    EXPECT_EQ(control.model()->headerData(contract, Qt::Horizontal).toString(), row.fieldName(contract));
    EXPECT_EQ(control.model()->data(control.model()->index(0, contract)).toString(), QStringLiteral("[Vertragsnummer]"));
    // A closed session connection is opened again.
    session().cnADO().close();
    control.refresh();
    EXPECT_EQ(control.model()->rowCount(), 1);
    control.setRecordSource(QStringLiteral("SELECT * FROM Zy.tblNichtDa"));
    EXPECT_THROW(control.refresh(), db::DbError);
    control.clear();
    EXPECT_EQ(control.model()->columnCount(), 0);
    EXPECT_TRUE(control.recordSource().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, DataControls, testing::ValuesIn(test::engines()), test::engineName);
