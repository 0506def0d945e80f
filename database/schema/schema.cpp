/*
 * Turns the schema, held as data, into the SQL that creates or upgrades each store on SQLite or
 * PostgreSQL. Area functions fill a table list per store and a list of views; `tables()` and
 * `views()` build these once and hand out the same vectors afterwards. `ddl` emits, in order, the
 * schema, the tables with their indexes, the PostgreSQL functions and collation, the views (with
 * INSTEAD OF triggers on SQLite) and the change-log triggers. `upgradeDdl` drops triggers and
 * views, adds what the newer versions brought and makes every view and trigger anew. `create` and
 * `createSqliteFile` run those statements on a database, and the `columnRule` functions derive
 * number limits from column types.
 */
#include "database/schema/schema.h"
#include "database/textcompare.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <deque>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace zy::schema {

namespace {

// Appends each area's tables in call order; that order is the creation order that `tables()`
// reports and `ddl` follows. A store other than Main, Temp or SvNet gets the payroll tables.
std::vector<Table> build(Store store)
{
    std::vector<Table> t;
    if (store == Store::Main) {
        addUsersAndRights(t);
        addCatalogues(t);
        addPersons(t);
        addPersonnelRecord(t);
        addTariffs(t);
        addAccounts(t);
        addQualifications(t);
        addDispo(t);
        addHours(t);
        addSearchTables(t);
        addMatchingTables(t);
        addSvNotifications(t);
        addPdfForms(t);
        addAdministration(t);
        addCustomers(t);
        addAppointments(t);
        addOverview(t);
        addSchemaVersion(t);
        addGrossPayTables(t);
        addChecklistTables(t);
        addAccidentReports(t);
        addExaminationTables(t);
        addCertificates(t);
        addChangeLog(t);
    } else if (store == Store::Temp) {
        addTemporaryTables(t);
    } else if (store == Store::SvNet) {
        addSvNetTables(t);
    } else {
        addPayrollTables(t);
    }
    return t;
}

// Names that must be written quoted (and so are created in lower case).
bool needsQuotes(const QString &name)
{
    static const QSet<QString> words{QStringLiteral("start"), QStringLiteral("end"), QStringLiteral("order"),
                                     QStringLiteral("user"), QStringLiteral("group"), QStringLiteral("from"),
                                     QStringLiteral("to")};
    // The match ignores case, so "Order" or "USER" is quoted as well; a leading digit ("1Tag")
    // also forces quotes.
    return words.contains(name.toLower()) || (!name.isEmpty() && name.at(0).isDigit());
}

QString ident(const QString &name)
{
    // Another program's names with blanks or hyphens ("Personal-Nr") are quoted as written.
    for (const QChar c : name)
        if (c == QLatin1Char(' ') || c == QLatin1Char('-'))
            return QLatin1Char('"') + name + QLatin1Char('"');
    // Quoted reserved words are lower-cased: "Order" becomes "order" in quotes, while "tblPers"
    // stays bare and keeps its case.
    return needsQuotes(name) ? QLatin1Char('"') + name.toLower() + QLatin1Char('"') : name;
}

QString typeName(Type type, db::Engine e)
{
    const bool pg = e == db::Engine::PostgreSQL;
    switch (type) {
    case Type::Int: case Type::Flag: return pg ? QStringLiteral("integer") : QStringLiteral("INTEGER");
    // SQLite's INTEGER holds 64 bits.
    case Type::BigInt: return pg ? QStringLiteral("bigint") : QStringLiteral("INTEGER");
    case Type::Text: case Type::LongText: case Type::TimeText: return pg ? QStringLiteral("text") : QStringLiteral("TEXT");
    case Type::Date: return pg ? QStringLiteral("date") : QStringLiteral("DATE");
    case Type::Float: return pg ? QStringLiteral("double precision") : QStringLiteral("REAL");
    case Type::Currency: return pg ? QStringLiteral("numeric(19,4)") : QStringLiteral("NUMERIC");
    case Type::Blob: return pg ? QStringLiteral("bytea") : QStringLiteral("BLOB");
    // An empty type makes `columnDef` write the name alone, a column without declared type.
    case Type::Loose: return QString();
    }
    return QString();
}

QString qualified(const Table &t, db::Engine e)
{
    // Tables of the other stores carry no owner, only the quoting of `ident`.
    if (t.store != Store::Main)
        return ident(QString::fromUtf8(t.name));
    // The main-store name is prefixed unquoted: "zy." on PostgreSQL, "Zy." on SQLite, where the
    // main store is attached under that name.
    return (e == db::Engine::PostgreSQL ? QStringLiteral("zy.") : QStringLiteral("Zy.")) + QString::fromLatin1(t.name);
}

QString columnList(const std::vector<const char *> &cols)
{
    QStringList out;
    for (const char *c : cols)
        out << ident(QString::fromUtf8(c));
    return out.join(QStringLiteral(", "));
}

// SQLite cannot write through a view: INSTEAD OF triggers pass an UPDATE (and a
// DELETE) on to the table beneath, by the table's key as the row showed it before.
QStringList viewTriggers(const View &v)
{
    QStringList out;
    if (!v.updatableFrom)
        return out;
    // Returns no triggers for a view that is not written through, or whose table is not in the
    // main store.
    const Table *t = findTable(Store::Main, QString::fromLatin1(v.updatableFrom));
    if (!t)
        return out;
    const QString viewName = QString::fromLatin1(v.name);
    const QString table = QString::fromLatin1(t->name);
    QStringList keys;
    // The WHERE follows the order of the table's key and pairs each key column with the writable
    // view column that shows it. For example, key {persnr, Fil} shown as Nr and Filiale gives
    // "persnr = OLD.Nr AND Fil = OLD.Filiale". A key column absent from `writable` adds no
    // condition.
    for (const char *k : t->key) {
        for (const ViewColumn &c : v.writable)
            if (QString::fromLatin1(c.table).compare(QString::fromLatin1(k), Qt::CaseInsensitive) == 0)
                keys << ident(QString::fromLatin1(c.table)) + QStringLiteral(" = OLD.")
                            + ident(QString::fromLatin1(c.view));
    }
    const QString where = keys.join(QStringLiteral(" AND "));
    // SET names every writable column, key columns included, each from the NEW row.
    QStringList sets;
    for (const ViewColumn &c : v.writable)
        sets << ident(QString::fromLatin1(c.table)) + QStringLiteral(" = NEW.") + ident(QString::fromLatin1(c.view));
    // %1 fills both the trigger name and the view it hangs on, e.g. trigger Zy.vwX_update ON vwX.
    out << QStringLiteral("CREATE TRIGGER Zy.%1_update INSTEAD OF UPDATE ON %1\nBEGIN\n  UPDATE %2 SET %3\n  WHERE %4;\nEND")
               .arg(viewName, table, sets.join(QStringLiteral(", ")), where);
    if (v.deletable)
        out << QStringLiteral("CREATE TRIGGER Zy.%1_delete INSTEAD OF DELETE ON %1\nBEGIN\n  DELETE FROM %2 WHERE %3;\nEND")
                   .arg(viewName, table, where);
    return out;
}

QString indexName(const Table &t, const std::vector<const char *> &cols, const char *prefix)
{
    // Prefix, table and columns joined by underscores: "ux", tblPers and {persnr, Fil} give
    // ux_tblPers_persnr_Fil.
    QString n = QString::fromLatin1(prefix) + QLatin1Char('_') + QString::fromLatin1(t.name);
    for (const char *c : cols)
        n += QLatin1Char('_') + QString::fromLatin1(c);
    return n;
}

} // namespace

const std::vector<Table> &tables(Store store)
{
    // All four statics are declared before the branch, so the first call of any store builds all
    // four. Every later call returns the same vectors, which also keeps the pointers from
    // `findTable` valid.
    static const std::vector<Table> mainTables = build(Store::Main);
    static const std::vector<Table> tempTables = build(Store::Temp);
    static const std::vector<Table> svNetTables = build(Store::SvNet);
    static const std::vector<Table> payrollTables = build(Store::Payroll);
    if (store == Store::Payroll)
        return payrollTables;
    return store == Store::Main ? mainTables : store == Store::Temp ? tempTables : svNetTables;
}

const std::vector<View> &views()
{
    // Built once, on the first call, in the area order given here.
    static const std::vector<View> v = [] {
        std::vector<View> all;
        addPersonnelViews(all);
        addSearchViews(all);
        addQualificationViews(all);
        addDispoViews(all);
        addMatchingViews(all);
        addAccountViews(all);
        addExportViews(all);
        addOverviewViews(all);
        addGrossPayViews(all);
        addChecklistViews(all);
        addPersonListViews(all);
        addCertificateViews(all);
        return all;
    }();
    return v;
}

// Linear scan with case ignored; the first table of that name wins.
const Table *findTable(Store store, const QString &name)
{
    for (const Table &t : tables(store))
        if (name.compare(QString::fromLatin1(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

std::optional<NumberRule> columnRule(Type type)
{
    // Every whole-number rule shares the flags set here and differs only in its bounds.
    const auto whole = [](double from, double to) { return NumberRule{true, from, to, true, false}; };
    switch (type) {
    case Type::Int:
    case Type::Flag:
        return whole(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    // 9007199254740991 is 2^53 − 1, the largest whole number a double holds together with every
    // smaller one.
    case Type::BigInt: {
        // Beyond 2^53 a typed figure no longer names one whole number.
        constexpr double exact = 9007199254740991.0;
        return whole(-exact, exact);
    }
    case Type::Currency:
        // Fifteen nines, the header's "15 digits before the decimal point", with the other two
        // flags set differently from the whole-number rules.
        return NumberRule{true, -999999999999999.0, 999999999999999.0, false, false};
    default:
        return std::nullopt;
    }
}

namespace {

const Column *columnOf(const Table &t, const QString &column)
{
    for (const Column &c : t.columns)
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

bool isNumber(Type type)
{
    return type == Type::Int || type == Type::Flag || type == Type::BigInt || type == Type::Currency || type == Type::Float;
}

// How much a number column holds, the wider the higher.
int width(Type type)
{
    switch (type) {
    case Type::Int: case Type::Flag: return 1;
    case Type::BigInt: return 2;
    case Type::Currency: return 3;
    default: return 4;
    }
}

} // namespace

std::optional<NumberRule> columnRule(const QString &table, const QString &column)
{
    // Keeps the text after the last dot, so "Zy.tblPers" and "tblPers" both look up tblPers.
    const QString name = table.section(QLatin1Char('.'), -1);
    if (const Table *t = findTable(Store::Main, name)) {
        const Column *c = columnOf(*t, column);
        return c ? columnRule(c->type) : std::nullopt;
    }
    // Reached only when no main table has the name. A written-through view's column is mapped to
    // its table column, and the lookup repeats on the table named by `updatableFrom`.
    for (const View &v : views()) {
        if (name.compare(QLatin1String(v.name), Qt::CaseInsensitive) != 0 || !v.updatableFrom)
            continue;
        for (const ViewColumn &c : v.writable)
            if (column.compare(QLatin1String(c.view), Qt::CaseInsensitive) == 0)
                return columnRule(QString::fromLatin1(v.updatableFrom), QString::fromLatin1(c.table));
    }
    return std::nullopt;
}

std::optional<NumberRule> columnRuleByName(const QString &column)
{
    // The widest number type of each column name, made once.
    static const QHash<QString, Type> widest = [] {
        QHash<QString, Type> out;
        for (const Table &t : tables(Store::Main))
            for (const Column &c : t.columns) {
                if (!isNumber(c.type))
                    continue;
                const QString key = QString::fromLatin1(c.name).toLower();
                const auto it = out.constFind(key);
                // Float ranks widest, so any Float column of a name makes the result nullopt via
                // `columnRule(Float)`. Example: "Betrag" as Int in one table and Currency in
                // another keeps Currency. On equal width the first table seen wins.
                if (it == out.cend() || width(c.type) > width(*it))
                    out.insert(key, c.type);
            }
        return out;
    }();
    const auto it = widest.constFind(column.toLower());
    return it == widest.cend() ? std::nullopt : columnRule(*it);
}

const char *keep(const QString &text)
{
    // A deque never moves its elements when one is pushed at the back, so each pointer handed out
    // keeps pointing at its text. Every call stores a new copy, duplicates included, and none is
    // ever released.
    static std::deque<QByteArray> texts;
    texts.push_back(text.toUtf8());
    return texts.back().constData();
}

namespace {

// The column as the given version has it.
Column asOf(const Column &c, int version)
{
    Column out = c;
    // `widenedIn` 0 is never above a version, so such a column keeps its type. With `widenedIn` 4
    // and `typeBefore` Int, version 3 sees Int.
    if (c.widenedIn > version)
        out.type = c.typeBefore;
    return out;
}

QString columnDef(const Column &c, db::Engine e)
{
    const bool pg = e == db::Engine::PostgreSQL;
    QString d = ident(QString::fromUtf8(c.name));
    // An identity column ignores type, NOT NULL and default. SQLite needs the key inline for
    // AUTOINCREMENT, and PostgreSQL adds PRIMARY KEY after the identity clause.
    if (c.identity) {
        d += pg ? QStringLiteral(" integer GENERATED BY DEFAULT AS IDENTITY")
                : QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
        if (pg)
            d += QStringLiteral(" PRIMARY KEY");
        return d;
    }
    // The type is added only when `typeName` gives one (Loose gives none).
    const QString tn = typeName(c.type, e);
    if (!tn.isEmpty())
        d += QLatin1Char(' ') + tn;
    // A generated column returns before NOT NULL and DEFAULT are considered.
    if (c.generated) {
        d += QStringLiteral(" GENERATED ALWAYS AS (%1) STORED")
                 .arg(QString::fromUtf8(pg ? c.generated->postgres : c.generated->sqlite));
        return d;
    }
    if (c.notNull)
        d += QStringLiteral(" NOT NULL");
    if (c.defaultSql)
        d += QStringLiteral(" DEFAULT ") + QString::fromLatin1(c.defaultSql);
    return d;
}

QString foreignKeyDef(const ForeignKey &fk, const Table &t, db::Engine e)
{
    // SQLite looks the parent up in the child's own schema and takes no owner there.
    QString parent = QString::fromLatin1(fk.references);
    // Only main-store parents on PostgreSQL get the "zy." owner.
    if (t.store == Store::Main && e == db::Engine::PostgreSQL)
        parent.prepend(QStringLiteral("zy."));
    return QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3)%4")
        .arg(columnList(fk.columns), parent, columnList(fk.referencedColumns),
             fk.cascadeDelete ? QStringLiteral(" ON DELETE CASCADE") : QString());
}

QString indexDdl(const Table &t, const Index &ix, db::Engine e)
{
    const bool pg = e == db::Engine::PostgreSQL;
    // The prefix "ux" or "ix" tells unique from plain indexes.
    QString name = indexName(t, ix.columns, ix.unique ? "ux" : "ix");
    QString indexed = columnList(ix.columns);
    // The expression's name lengthens the index name, and the expression is indexed in parentheses
    // after the columns, or alone when there are no columns.
    if (ix.expression) {
        name += QLatin1Char('_') + QString::fromLatin1(ix.expressionName);
        indexed += (indexed.isEmpty() ? QStringLiteral("(") : QStringLiteral(", (")) + QString::fromLatin1(ix.expression)
                   + QLatin1Char(')');
    }
    const QString tname = QString::fromLatin1(t.name);
    // SQLite names the index's schema, PostgreSQL the table's.
    QString index = name, on = tname;
    // Main store only. SQLite gets "CREATE INDEX Zy.ix_… ON tblX", PostgreSQL "CREATE INDEX ix_…
    // ON zy.tblX".
    if (t.store == Store::Main)
        (pg ? on : index).prepend(pg ? QStringLiteral("zy.") : QStringLiteral("Zy."));
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
        .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), index, on, indexed,
             ix.where ? QStringLiteral(" WHERE ") + QString::fromLatin1(ix.where) : QString());
}

// The table as the given version has it, with its indexes.
QStringList tableDdl(const Table &t, db::Engine e, int version)
{
    QStringList defs;
    const bool hasIdentity = std::any_of(t.columns.begin(), t.columns.end(), [](const Column &c) { return c.identity; });
    // With an identity column and a one-column key, no key constraint is written here, since the
    // inline primary key of `columnDef` stands for it.
    const bool keyInline = hasIdentity && t.key.size() == 1;
    // Columns added after the version are left out, and the others take the type they had in that
    // version.
    for (const Column &c : t.columns)
        if (c.since <= version)
            defs << columnDef(asOf(c, version), e);
    if (!t.key.empty() && !keyInline) {
        // With a database-given id the id is the primary key and the pair with SN
        // stays unique; otherwise the key is the primary key.
        defs << (hasIdentity ? QStringLiteral("UNIQUE (") : QStringLiteral("PRIMARY KEY (")) + columnList(t.key)
                    + QLatin1Char(')');
    }
    // Foreign keys are written for every requested version alike.
    for (const ForeignKey &fk : t.foreignKeys)
        defs << foreignKeyDef(fk, t, e);
    QStringList out;
    out << QStringLiteral("CREATE %1TABLE %2 (\n  %3\n)")
               .arg(t.unlogged && e == db::Engine::PostgreSQL ? QStringLiteral("UNLOGGED ") : QString(), qualified(t, e),
                    defs.join(QStringLiteral(",\n  ")));
    QStringList storage;
    // Storage options are gathered for both engines but attached only on PostgreSQL.
    if (t.fillFactor > 0)
        storage << QStringLiteral("fillfactor = %1").arg(t.fillFactor);
    if (!t.parallelScans)
        storage << QStringLiteral("parallel_workers = 0");
    if (!storage.isEmpty() && e == db::Engine::PostgreSQL)
        out.last() += QStringLiteral(" WITH (%1)").arg(storage.join(QStringLiteral(", ")));
    for (const Index &ix : t.indexes)
        if (ix.since <= version)
            out << indexDdl(t, ix, e);
    return out;
}

QStringList viewDdl(const View &v, db::Engine e)
{
    const bool pg = e == db::Engine::PostgreSQL;
    // A view of the SQLite file names its tables without owner: it lives in the same
    // file, and the file must stay readable when opened on its own (console, tools).
    static const QRegularExpression owner(QStringLiteral("\\bZy\\."), QRegularExpression::CaseInsensitiveOption);
    // On SQLite every "Zy." in the select is removed, case ignored and at word starts only, while
    // the view itself is still created in the Zy schema.
    QString select = QString::fromUtf8(v.select);
    if (!pg)
        select.remove(owner);
    QStringList out;
    out << QStringLiteral("CREATE VIEW %1%2 AS %3")
               .arg(pg ? QStringLiteral("zy.") : QStringLiteral("Zy."), QString::fromLatin1(v.name), select);
    // Only SQLite gets triggers; PostgreSQL writes through simple views itself.
    if (!pg)
        out << viewTriggers(v);
    return out;
}

} // namespace

QStringList ddl(Store store, db::Engine e, int version)
{
    const bool pg = e == db::Engine::PostgreSQL;
    QStringList out;
    // Non-main stores receive only their tables.
    if (store == Store::Main && pg)
        out << QStringLiteral("CREATE SCHEMA IF NOT EXISTS zy");
    for (const Table &t : tables(store))
        if (t.since <= version)
            out << tableDdl(t, e, version);
    if (store == Store::Main && pg)
        out << db::postgresFunctionDdl();
    // The collation is emitted only for versions that have the name order.
    if (store == Store::Main && pg && version >= kNameOrderVersion)
        out << db::postgresCollationDdl();
    if (store == Store::Main)
        for (const View &v : views())
            if (v.since <= version)
                out << viewDdl(v, e);
    // Triggers come last, covering every version up to the one requested, after the tables and
    // views they act on.
    if (store == Store::Main)
        out << triggerDdl(e, 0, version);
    return out;
}

QStringList ddl(Store store, db::Engine e)
{
    return ddl(store, e, kVersion);
}

QStringList upgradeDdl(db::Engine e, int fromVersion)
{
    const bool pg = e == db::Engine::PostgreSQL;
    QStringList out;
    // Views first: they may show columns that change; all are made anew at the end.
    const std::vector<View> &all = views();
    out << dropTriggerDdl(e, fromVersion);
    // Views are dropped in reverse of creation order. IF EXISTS lets a view that the older version
    // lacked pass without error.
    for (auto v = all.rbegin(); v != all.rend(); ++v)
        out << QStringLiteral("DROP VIEW IF EXISTS %1%2")
                       .arg(pg ? QStringLiteral("zy.") : QStringLiteral("Zy."), QString::fromLatin1(v->name));
    // SQLite's name order comes with every connection.
    if (pg && fromVersion < kNameOrderVersion)
        out << db::postgresCollationDdl();
    for (const Table &t : tables(Store::Main)) {
        // A table newer than the old version is created whole, at the current version, and its
        // columns and indexes are not looked at further.
        if (t.since > fromVersion) {
            out << tableDdl(t, e, kVersion);
            continue;
        }
        for (const Column &c : t.columns) {
            // A new column is added with its current definition.
            if (c.since > fromVersion) {
                out << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(qualified(t, e), columnDef(c, e));
                continue;
            }
            // Compares type names, not types. A widening from Int to BigInt gives INTEGER on both
            // sides in SQLite and is skipped, but integer to bigint on PostgreSQL.
            const QString before = typeName(asOf(c, fromVersion).type, e), now = typeName(c.type, e);
            if (before == now)
                continue; // SQLite's INTEGER held the wider numbers already
            // A differing type name on SQLite stops the whole upgrade by exception before any
            // statement is returned.
            if (!pg)
                throw std::logic_error("SQLite changes no column's type in place");
            out << QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3")
                       .arg(qualified(t, e), ident(QString::fromUtf8(c.name)), now);
        }
        for (const Index &ix : t.indexes)
            if (ix.since > fromVersion)
                out << indexDdl(t, ix, e);
    }
    // Every view is recreated, each with its SQLite triggers, followed by the change-log triggers
    // of the versions after `fromVersion`.
    for (const View &v : all)
        out << viewDdl(v, e);
    out << triggerDdl(e, fromVersion, kVersion);
    return out;
}

} // namespace zy::schema

namespace zy::schema {

void create(const QSqlDatabase &database, Store store, const AlongWithSchema &alongWith)
{
    if (store == Store::Main)
        requireNameOrder(database);
    // The name-order check runs before the transaction; every statement, the version row and
    // `alongWith` then run inside it.
    db::Transaction tx(database);
    for (const QString &stmt : ddl(store, db::engineOf(database)))
        db::exec(database, stmt);
    if (store == Store::Main)
        insertVersionRow(database);
    if (alongWith)
        alongWith(database);
    // Committed only after `alongWith`, so its rows and the schema are written together.
    tx.commit();
}

} // namespace zy::schema

namespace zy::schema {

void createSqliteFile(const QString &file, Store store, const AlongWithSchema &alongWith)
{
    // A fixed connection name, opened here and closed by name at the end.
    const QString name = QStringLiteral("zy-schema-create");
    {
        const QString attach = store == Store::Main ? QStringLiteral("Zy") : QString();
        // The main store is attached as "Zy" so that Zy-qualified names resolve; the other stores
        // stay unattached.
        QSqlDatabase d = db::open(QStringLiteral("Driver=SQLite;Database=") + file, name, db::OpenOptions{attach, true});
        create(d, store, alongWith);
        // One file without side files, so that a plain copy is a whole database.
        const QString prefix = attach.isEmpty() ? QString() : attach + QLatin1Char('.');
        db::exec(d, QStringLiteral("PRAGMA %1wal_checkpoint(TRUNCATE)").arg(prefix));
        db::exec(d, QStringLiteral("PRAGMA %1journal_mode=DELETE").arg(prefix));
    }
    // The inner block has already destroyed the handle `d`, so no copy of the connection is alive
    // when it is closed by name.
    db::close(name);
}

} // namespace zy::schema
