#include "database/schema/schema.h"
#include "database/textcompare.h"

#include <QRegularExpression>
#include <QSet>
#include <deque>

#include <algorithm>

namespace zy::schema {

namespace {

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
        addSearchTables(t);
        addSvNotifications(t);
        addSchemaVersion(t);
    } else if (store == Store::Temp) {
        addTemporaryTables(t);
    } else {
        addSvNetTables(t);
    }
    return t;
}

// Names that must be written quoted (and so are created in lower case).
bool needsQuotes(const QString &name)
{
    static const QSet<QString> words{QStringLiteral("start"), QStringLiteral("end"), QStringLiteral("order"),
                                     QStringLiteral("user"), QStringLiteral("group"), QStringLiteral("from"),
                                     QStringLiteral("to")};
    return words.contains(name.toLower()) || (!name.isEmpty() && name.at(0).isDigit());
}

QString ident(const QString &name)
{
    return needsQuotes(name) ? QLatin1Char('"') + name.toLower() + QLatin1Char('"') : name;
}

QString typeName(Type type, db::Engine e)
{
    const bool pg = e == db::Engine::PostgreSQL;
    switch (type) {
    case Type::Int: case Type::Flag: return pg ? QStringLiteral("integer") : QStringLiteral("INTEGER");
    case Type::Text: case Type::LongText: case Type::TimeText: return pg ? QStringLiteral("text") : QStringLiteral("TEXT");
    case Type::Date: return pg ? QStringLiteral("date") : QStringLiteral("DATE");
    case Type::Float: return pg ? QStringLiteral("double precision") : QStringLiteral("REAL");
    case Type::Currency: return pg ? QStringLiteral("numeric(19,4)") : QStringLiteral("NUMERIC");
    case Type::Blob: return pg ? QStringLiteral("bytea") : QStringLiteral("BLOB");
    case Type::Loose: return QString();
    }
    return QString();
}

QString qualified(const Table &t, db::Engine e)
{
    if (t.store != Store::Main)
        return QString::fromLatin1(t.name);
    return (e == db::Engine::PostgreSQL ? QStringLiteral("zy.") : QStringLiteral("Zy.")) + QString::fromLatin1(t.name);
}

QString columnList(const std::vector<const char *> &cols)
{
    QStringList out;
    for (const char *c : cols)
        out << ident(QString::fromLatin1(c));
    return out.join(QStringLiteral(", "));
}

// SQLite cannot write through a view: INSTEAD OF triggers pass an UPDATE (and a
// DELETE) on to the table beneath, by the table's key as the row showed it before.
QStringList viewTriggers(const View &v)
{
    QStringList out;
    if (!v.updatableFrom)
        return out;
    const Table *t = findTable(Store::Main, QString::fromLatin1(v.updatableFrom));
    if (!t)
        return out;
    const QString viewName = QString::fromLatin1(v.name);
    const QString table = QString::fromLatin1(t->name);
    QStringList keys;
    for (const char *k : t->key) {
        for (const ViewColumn &c : v.writable)
            if (QString::fromLatin1(c.table).compare(QString::fromLatin1(k), Qt::CaseInsensitive) == 0)
                keys << ident(QString::fromLatin1(c.table)) + QStringLiteral(" = OLD.")
                            + ident(QString::fromLatin1(c.view));
    }
    const QString where = keys.join(QStringLiteral(" AND "));
    QStringList sets;
    for (const ViewColumn &c : v.writable)
        sets << ident(QString::fromLatin1(c.table)) + QStringLiteral(" = NEW.") + ident(QString::fromLatin1(c.view));
    out << QStringLiteral("CREATE TRIGGER Zy.%1_update INSTEAD OF UPDATE ON %1\nBEGIN\n  UPDATE %2 SET %3\n  WHERE %4;\nEND")
               .arg(viewName, table, sets.join(QStringLiteral(", ")), where);
    if (v.deletable)
        out << QStringLiteral("CREATE TRIGGER Zy.%1_delete INSTEAD OF DELETE ON %1\nBEGIN\n  DELETE FROM %2 WHERE %3;\nEND")
                   .arg(viewName, table, where);
    return out;
}

QString indexName(const Table &t, const std::vector<const char *> &cols, const char *prefix)
{
    QString n = QString::fromLatin1(prefix) + QLatin1Char('_') + QString::fromLatin1(t.name);
    for (const char *c : cols)
        n += QLatin1Char('_') + QString::fromLatin1(c);
    return n;
}

} // namespace

const std::vector<Table> &tables(Store store)
{
    static const std::vector<Table> mainTables = build(Store::Main);
    static const std::vector<Table> tempTables = build(Store::Temp);
    static const std::vector<Table> svNetTables = build(Store::SvNet);
    return store == Store::Main ? mainTables : store == Store::Temp ? tempTables : svNetTables;
}

const std::vector<View> &views()
{
    static const std::vector<View> v = [] {
        std::vector<View> all;
        addPersonnelViews(all);
        addSearchViews(all);
        return all;
    }();
    return v;
}

const Table *findTable(Store store, const QString &name)
{
    for (const Table &t : tables(store))
        if (name.compare(QString::fromLatin1(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const char *keep(const QString &text)
{
    static std::deque<QByteArray> texts;
    texts.push_back(text.toUtf8());
    return texts.back().constData();
}

QStringList ddl(Store store, db::Engine e)
{
    const bool pg = e == db::Engine::PostgreSQL;
    QStringList out;
    if (store == Store::Main && pg)
        out << QStringLiteral("CREATE SCHEMA IF NOT EXISTS zy");
    for (const Table &t : tables(store)) {
        QStringList defs;
        bool keyInline = false;
        for (const Column &c : t.columns) {
            QString d = ident(QString::fromLatin1(c.name));
            if (c.identity) {
                d += pg ? QStringLiteral(" integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                        : QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
                keyInline = t.key.size() == 1;
            } else {
                const QString tn = typeName(c.type, e);
                if (!tn.isEmpty())
                    d += QLatin1Char(' ') + tn;
                if (c.notNull)
                    d += QStringLiteral(" NOT NULL");
                if (c.defaultSql)
                    d += QStringLiteral(" DEFAULT ") + QString::fromLatin1(c.defaultSql);
            }
            defs << d;
        }
        const bool hasIdentity = std::any_of(t.columns.begin(), t.columns.end(),
                                             [](const Column &c) { return c.identity; });
        if (!t.key.empty() && !keyInline) {
            // With a database-given id the id is the primary key and the pair with SN
            // stays unique; otherwise the key is the primary key.
            defs << (hasIdentity ? QStringLiteral("UNIQUE (") : QStringLiteral("PRIMARY KEY ("))
                        + columnList(t.key) + QLatin1Char(')');
        }
        out << QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(qualified(t, e), defs.join(QStringLiteral(",\n  ")));
        for (const Index &ix : t.indexes) {
            QString name = indexName(t, ix.columns, ix.unique ? "ux" : "ix");
            QString indexed = columnList(ix.columns);
            if (ix.expression) {
                name += QLatin1Char('_') + QString::fromLatin1(ix.expressionName);
                indexed += (indexed.isEmpty() ? QStringLiteral("(") : QStringLiteral(", ("))
                           + QString::fromLatin1(ix.expression) + QLatin1Char(')');
            }
            const QString tname = QString::fromLatin1(t.name);
            // SQLite names the index's schema, PostgreSQL the table's.
            QString index = name, on = tname;
            if (t.store == Store::Main)
                (pg ? on : index).prepend(pg ? QStringLiteral("zy.") : QStringLiteral("Zy."));
            out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                       .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), index, on, indexed);
        }
    }
    if (store == Store::Main && pg)
        out << db::postgresFunctionDdl();
    if (store == Store::Main)
        for (const View &v : views()) {
            // A view of the SQLite file names its tables without owner: it lives in the same
            // file, and the file must stay readable when opened on its own (console, tools).
            static const QRegularExpression owner(QStringLiteral("\\bZy\\."), QRegularExpression::CaseInsensitiveOption);
            QString select = QString::fromUtf8(v.select);
            if (!pg)
                select.remove(owner);
            out << QStringLiteral("CREATE VIEW %1%2 AS %3")
                       .arg(pg ? QStringLiteral("zy.") : QStringLiteral("Zy."), QString::fromLatin1(v.name), select);
            if (!pg)
                out << viewTriggers(v);
        }
    return out;
}

} // namespace zy::schema

namespace zy::schema {

void create(const QSqlDatabase &database, Store store)
{
    db::Transaction tx(database);
    for (const QString &stmt : ddl(store, db::engineOf(database)))
        db::exec(database, stmt);
    if (store == Store::Main)
        insertVersionRow(database);
    tx.commit();
}

} // namespace zy::schema

namespace zy::schema {

void createSqliteFile(const QString &file, Store store)
{
    const QString name = QStringLiteral("zy-schema-create");
    {
        const QString attach = store == Store::Main ? QStringLiteral("Zy") : QString();
        QSqlDatabase d = db::open(QStringLiteral("Driver=SQLite;Database=") + file, name, db::OpenOptions{attach, true});
        create(d, store);
        // One file without side files, so that a plain copy is a whole database.
        const QString prefix = attach.isEmpty() ? QString() : attach + QLatin1Char('.');
        db::exec(d, QStringLiteral("PRAGMA %1wal_checkpoint(TRUNCATE)").arg(prefix));
        db::exec(d, QStringLiteral("PRAGMA %1journal_mode=DELETE").arg(prefix));
    }
    db::close(name);
}

} // namespace zy::schema
