#pragma once
#include "database/db.h"
#include "platform/numberrule.h"
#include "platform/zyexport.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The schema of the system's stores, written once as data; the DDL of each engine
// is generated from it. Each area adds its tables in a unit of its own.
namespace zy::schema {

enum class Type {
    Int,      // 32-bit whole number
    BigInt,   // 64-bit whole number
    Text,     // text of any length
    LongText, // memo text
    Date,     // calendar date
    TimeText, // a time kept as text
    Float,    // double
    Currency, // money
    Flag,     // 0/1; readers may treat any non-zero as set
    Blob,     // binary
    Loose,    // temporary tables only: a column that holds values of several kinds
};

// A column the database computes from others of its row and stores; the expression
// per engine, as each has its own date functions.
struct Generated {
    const char *sqlite;
    const char *postgres;
};

struct Column {
    const char *name;
    Type type;
    bool identity = false;    // the database gives the value (one per table)
    bool notNull = false;
    const char *defaultSql = nullptr; // a literal in the subset both engines share
    int since = 1;                    // the schema version that added it
    const Generated *generated = nullptr;
    // A column widened in a later version: that version, and the type it had before.
    int widenedIn = 0;
    Type typeBefore = Type::Int;
};

struct Index {
    std::vector<const char *> columns;
    bool unique = false;
    // An expression indexed after the columns, and the name the index names it by.
    const char *expression = nullptr;
    const char *expressionName = nullptr;
    int since = 1;
    // A condition the indexed rows meet (a partial index): only they count as duplicates.
    const char *where = nullptr;
};

// A row that hangs on another: the referenced columns are the parent's key, the
// parent a table of the same store.
struct ForeignKey {
    std::vector<const char *> columns;
    const char *references; // without owner
    std::vector<const char *> referencedColumns;
    bool cascadeDelete = false;
};

// The name-order key of a person row (trimmed surname, first name, branch and number,
// one after the other): the number views show it as persid, and the person tables
// index it per branch in this very form, so that a step by name finds it.
inline constexpr const char *kNameOrderKey = "TRIM(COALESCE(name, '')) || TRIM(COALESCE(vorname, '')) || "
                                             "CAST(Fil AS TEXT) || CAST(persnr AS TEXT)";

enum class Store { Main, Temp, SvNet, Payroll };

struct Table {
    Store store;
    const char *name;   // without owner: "tblPers"
    std::vector<Column> columns;
    std::vector<const char *> key; // the key the statements use (unique)
    std::vector<Index> indexes;
    std::vector<ForeignKey> foreignKeys = {};
    int since = 1; // the schema version that added it
    // PostgreSQL only: percent of a page filled by inserts (0: the server's default). Room
    // left lets an update that changes no indexed column keep the row in its page.
    int fillFactor = 0;
    // PostgreSQL only: false keeps parallel workers from its scans, where starting them
    // costs more than the few ten thousand rows they would share out.
    bool parallelScans = true;
    // PostgreSQL only: rows of passing working state that are rewritten by the ten
    // thousand go without the server's journal. A crash of the server empties the table.
    bool unlogged = false;
};

// A column of a view written through, and the table column it shows.
struct ViewColumn {
    const char *view;
    const char *table;
};

struct View {
    const char *name;   // without owner
    const char *select; // in the SQL subset both engines share, names owner-qualified
    // A view that the system writes through names the one table beneath it (without
    // owner) and the columns that may be written; it must show that table's key.
    // PostgreSQL updates such a simple view by itself; SQLite gets INSTEAD OF triggers
    // generated from these (UPDATE, and DELETE when deletable).
    const char *updatableFrom = nullptr;
    std::vector<ViewColumn> writable = {};
    bool deletable = false;
    int since = 1;
};

// What a number column of the type can hold, as the rule of a field or grid column bound to
// it: a whole number of 32 bits (Int, Flag), a whole number of 64 bits as far as a typed
// figure carries it exactly (BigInt), an amount of at most 15 digits before the decimal
// point (Currency); nullopt for a type that holds any figure (Float) and for one that holds
// no number.
ZY_EXPORT std::optional<NumberRule> columnRule(Type type);
// The rule of a column of a main-store table, or of a view's column written through to its
// table ("Zy." before the name is allowed); nullopt for an unknown column.
ZY_EXPORT std::optional<NumberRule> columnRule(const QString &table, const QString &column);
// The rule of a column known by its name only (a bound field of a form): the widest that a
// number column of that name holds in any table of the main store; nullopt where one of
// them holds any figure, or none is a number column.
ZY_EXPORT std::optional<NumberRule> columnRuleByName(const QString &column);

// Every table and view of a store, in creation order.
ZY_EXPORT const std::vector<Table> &tables(Store store);
ZY_EXPORT const std::vector<View> &views();
ZY_EXPORT const Table *findTable(Store store, const QString &name);

// The statements that create a store from nothing, one statement per entry; with a
// version below the current one, the store as that version created it.
ZY_EXPORT QStringList ddl(Store store, db::Engine engine, int version);
ZY_EXPORT QStringList ddl(Store store, db::Engine engine);
// The statements that bring the main store of one version to the current one: new
// tables with their indexes and keys, new columns and indexes of older tables, and
// every view dropped and created anew (views hold no data).
ZY_EXPORT QStringList upgradeDdl(db::Engine engine, int fromVersion);

// Per area: the function that appends its tables (and views). Called in this order.
void addUsersAndRights(std::vector<Table> &tables);
void addCatalogues(std::vector<Table> &tables);
void addPersons(std::vector<Table> &tables);
void addPersonnelRecord(std::vector<Table> &tables);
void addTariffs(std::vector<Table> &tables);
void addAccounts(std::vector<Table> &tables);
void addQualifications(std::vector<Table> &tables);
void addDispo(std::vector<Table> &tables);
void addHours(std::vector<Table> &tables);
void addSearchTables(std::vector<Table> &tables);
void addMatchingTables(std::vector<Table> &tables);
void addPdfForms(std::vector<Table> &tables);
void addAdministration(std::vector<Table> &tables);
void addCustomers(std::vector<Table> &tables);
void addAppointments(std::vector<Table> &tables);
void addTemporaryTables(std::vector<Table> &tables);
void addSvNotifications(std::vector<Table> &tables);
void addSvNetTables(std::vector<Table> &tables);
void addPayrollTables(std::vector<Table> &tables);
void addPersonnelViews(std::vector<View> &views);
void addAccountViews(std::vector<View> &views);
void addExportViews(std::vector<View> &views);
void addSearchViews(std::vector<View> &views);
void addQualificationViews(std::vector<View> &views);
void addDispoViews(std::vector<View> &views);
void addMatchingViews(std::vector<View> &views);
void addSchemaVersion(std::vector<Table> &tables);
void addOverview(std::vector<Table> &tables);
void addOverviewViews(std::vector<View> &views);
void addGrossPayTables(std::vector<Table> &tables);
void addGrossPayViews(std::vector<View> &views);
void addChecklistTables(std::vector<Table> &tables);
void addChecklistViews(std::vector<View> &views);
void addPersonListViews(std::vector<View> &views);
void addAccidentReports(std::vector<Table> &tables);
void addExaminationTables(std::vector<Table> &tables);
void addCertificates(std::vector<Table> &tables);
void addCertificateViews(std::vector<View> &views);
void addChangeLog(std::vector<Table> &tables);

// The triggers of the main store that the versions after fromVersion up to toVersion
// added, created after the tables and views: the master-data change log.
QStringList triggerDdl(db::Engine engine, int fromVersion, int toVersion);
// The statements that remove those triggers where they exist (the upgrade makes them
// anew, as it makes the views).
ZY_EXPORT QStringList dropTriggerDdl(db::Engine engine, int fromVersion);
// The columns of a table whose changes the triggers log (none for a table not logged).
ZY_EXPORT std::vector<QString> changeLoggedColumns(const QString &table);

// A text built for a view or table definition, kept as long as the schema lives.
const char *keep(const QString &text);

// The version of the main schema that this program creates and works on; the
// database names its version in a row of Zy.tblZySchema. 2 added qualifications
// and CV profiles; 3 the pay of the master record in the state prepared for a date
// and the German name order on PostgreSQL; 4 account numbers of ten digits; 5 one week
// row of the hours per employee, month and week.
inline constexpr int kVersion = 5;
inline constexpr int kOneWeekRowVersion = 5;
inline constexpr int kNameOrderVersion = 3;

enum class VersionState {
    Current,      // the version row of this program
    Empty,        // no table at all: nothing set up yet
    Foreign,      // tables, but no version row of ours
    OtherVersion, // a version row with another number
};
struct VersionCheck {
    VersionState state;
    int version; // of the row; 0 without one
};
// Reads which schema the main database holds. Throws DbError.
ZY_EXPORT VersionCheck checkVersion(const QSqlDatabase &db);
// Writes the version row of a schema just created (create() does it).
void insertVersionRow(const QSqlDatabase &db);
// Brings a main database of an older version of ours to kVersion, in one
// transaction; nothing happens on the current version. On PostgreSQL it waits at most
// kUpgradeLockSeconds for a table another workstation holds, then fails changing
// nothing. Throws DbError.
inline constexpr int kUpgradeLockSeconds = 5;
ZY_EXPORT void upgrade(const QSqlDatabase &db);
// Throws DbError, saying what the server lacks, when a PostgreSQL server cannot make
// the German name order (a server built without ICU).
ZY_EXPORT void requireNameOrder(const QSqlDatabase &db);

} // namespace zy::schema

namespace zy::schema {
// Writes rows that must stand from the moment the schema stands, in its transaction.
using AlongWithSchema = std::function<void(const QSqlDatabase &)>;
// Creates every table and view of the store on an empty database, and the main
// store's version row, in one transaction (with what alongWith writes).
ZY_EXPORT void create(const QSqlDatabase &db, Store store, const AlongWithSchema &alongWith = {});
} // namespace zy::schema

namespace zy::schema {
// Creates a new SQLite file holding the store's tables (the main database named
// "Zy", the temporary report database and the sv.net classic database plain).
// Throws DbError.
ZY_EXPORT void createSqliteFile(const QString &file, Store store, const AlongWithSchema &alongWith = {});
} // namespace zy::schema

namespace zy::schema {
// What a person's deletion does with the rows of a table that hang on the person.
enum class OnPersonDelete {
    Delete, // removed with the person
    Refuse, // statutory or payroll records: a person who has any is not deleted
    Leave,  // the person table itself, and working tables that their runs rebuild
};
// A table of the main store keyed by a person (persnr, Fil): the kind it hangs on (0
// employees, 1 applicants, 2 clients; -1 for working tables of any kind, which
// neither conversion nor transfer touch), what a deletion does with its rows, the
// family that names the same rows of another kind (a conversion copies the
// families "Qualifikationen" and "Lebenslauf"), and the word a refusal names it by.
struct PersonLink {
    const char *table; // without owner
    int kind;
    OnPersonDelete onDelete;
    const char *family = nullptr;
    const char *word = nullptr;
};
// Every table of the main store that has the columns persnr and Fil, once.
ZY_EXPORT const std::vector<PersonLink> &personLinks();
} // namespace zy::schema
