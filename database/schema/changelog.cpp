#include "database/schema/schema.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

// The log of employees' master-data changes: one row per changed column, written by the
// database itself, so that every write of a person row or a history entry logs in its
// own transaction, whichever routine runs it (a save, a copy, a conversion, a transfer,
// the remarks). The triggers are generated from the columns of the tables, per engine.
namespace zy::schema {

namespace {

// Columns of the person row that are no master data: who changed the row last (it goes
// into the log row instead), the photo and the ticks of the entry and exit checklists.
bool isLogged(const char *column)
{
    const QString name = QString::fromLatin1(column);
    static const QStringList notLogged{QStringLiteral("WhoChngUSRIDX"), QStringLiteral("Bild")};
    if (notLogged.contains(name, Qt::CaseInsensitive))
        return false;
    return !(name.startsWith(QLatin1String("flgE")) || name.startsWith(QLatin1String("flgA")));
}

const Table &table(const std::vector<Table> &tables, const char *name)
{
    for (const Table &t : tables)
        if (qstrcmp(t.name, name) == 0)
            return t;
    throw std::logic_error(std::string("the change log needs the table ") + name);
}

// What one trigger logs: the columns compared, and where the person's name comes from.
struct Logged {
    const char *table;
    std::vector<const char *> columns;
    bool fromPersonRow; // false: a history entry, the name from the person row "p"
};

std::vector<Logged> loggedTables()
{
    const std::vector<Table> &main = tables(Store::Main);
    const Table &pers = table(main, "tblPers");
    const Table &hist = table(main, "tblPHist");
    Logged person{"tblPers", {}, true};
    for (const Column &c : pers.columns)
        if (isLogged(c.name) && c.type != Type::Blob)
            person.columns.push_back(c.name);
    // An entry's own key and validity are no master data; its persnr and Fil move with a
    // transfer, which the person row logs.
    Logged history{"tblPHist", {}, false};
    for (const Column &c : hist.columns) {
        const bool key = qstrcmp(c.name, "persnr") == 0 || qstrcmp(c.name, "Fil") == 0;
        if (!key && std::any_of(person.columns.begin(), person.columns.end(),
                                [&](const char *p) { return qstrcmp(p, c.name) == 0; }))
            history.columns.push_back(c.name);
    }
    return {person, history};
}

QString owner(db::Engine e) { return e == db::Engine::PostgreSQL ? QStringLiteral("zy.") : QString(); }

// "SELECT <log values> FROM (<one arm per column>) v [join] WHERE <changed>": the rows
// of one update. SQLite compares the values, PostgreSQL their texts.
QString changedRows(const Logged &l, db::Engine e)
{
    const bool pg = e == db::Engine::PostgreSQL;
    QStringList arms;
    for (const char *c : l.columns) {
        const QString column = QString::fromLatin1(c);
        arms << (pg ? QStringLiteral("('%1', OLD.%1::text, NEW.%1::text)")
                    : QStringLiteral("SELECT '%1' AS f, OLD.%1 AS a, NEW.%1 AS b"))
                    .arg(column);
    }
    const QString from = pg ? QStringLiteral("(VALUES %1) v (f, a, b)").arg(arms.join(QStringLiteral(", ")))
                            : QStringLiteral("(%1) v").arg(arms.join(QStringLiteral(" UNION ALL ")));
    const QString person = l.fromPersonRow ? QStringLiteral("NEW") : QStringLiteral("p");
    const QString join = l.fromPersonRow ? QString()
                                         : QStringLiteral(" LEFT JOIN %1tblPers p ON (p.persnr = NEW.persnr) AND "
                                                          "(p.Fil = NEW.Fil)")
                                               .arg(owner(e));
    const QString text = pg ? QStringLiteral("v.%1") : QStringLiteral("CAST(v.%1 AS TEXT)");
    return QStringLiteral("SELECT CURRENT_DATE, NEW.persnr, NEW.Fil, %1.name, %1.vorname, %1.staat, v.f, %2, %3, "
                          "NEW.WhoChngUSRIDX FROM %4%5 WHERE %6")
        .arg(person, text.arg(QLatin1Char('a')), text.arg(QLatin1Char('b')), from, join,
             pg ? QStringLiteral("v.a IS DISTINCT FROM v.b") : QStringLiteral("v.a IS NOT v.b"));
}

// A new employee row (a new record, a conversion) is logged once, by its number.
QString newRow()
{
    return QStringLiteral("SELECT CURRENT_DATE, NEW.persnr, NEW.Fil, NEW.name, NEW.vorname, NEW.staat, 'persnr', NULL, "
                          "CAST(NEW.persnr AS TEXT), NEW.WhoChngUSRIDX");
}

QString insertInto(db::Engine e)
{
    return QStringLiteral("INSERT INTO %1tblPZData (VDate, persnr, Fil, name, vorname, staat, Feld, WertAlt, WertNeu, "
                          "WhoChngUSRIDX) ")
        .arg(owner(e));
}

QString triggerName(const QString &table, const QString &event)
{
    return table + QStringLiteral("_pzdata_") + event.section(QLatin1Char(' '), 0, 0).toLower();
}

// The statements of one trigger: SQLite's trigger, or PostgreSQL's function and trigger.
QStringList trigger(db::Engine e, const QString &table, const QString &event, const QString &rows)
{
    const QString name = triggerName(table, event);
    if (e == db::Engine::PostgreSQL)
        return {QStringLiteral("CREATE FUNCTION zy.%1() RETURNS trigger LANGUAGE plpgsql AS $$\nBEGIN\n  %2%3;\n  "
                               "RETURN NULL;\nEND $$")
                    .arg(name.toLower(), insertInto(e), rows),
                QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON zy.%3 FOR EACH ROW EXECUTE FUNCTION zy.%4()")
                    .arg(name, event, table, name.toLower())};
    return {QStringLiteral("CREATE TRIGGER Zy.%1 AFTER %2 ON %3 FOR EACH ROW\nBEGIN\n  %4%5;\nEND")
                .arg(name, event, table, insertInto(e), rows)};
}

} // namespace

void addChangeLog(std::vector<Table> &tables)
{
    tables.push_back(Table{Store::Main,
                           "tblPZData",
                           {
                               {.name = "PZDataID", .type = Type::Int, .identity = true, .since = 2},
                               {.name = "VDate", .type = Type::Date, .since = 2},
                               {.name = "persnr", .type = Type::Int, .since = 2},
                               {.name = "Fil", .type = Type::Int, .since = 2},
                               {.name = "name", .type = Type::Text, .since = 2},
                               {.name = "vorname", .type = Type::Text, .since = 2},
                               {.name = "staat", .type = Type::Int, .since = 2},
                               {.name = "Feld", .type = Type::Text, .since = 2},
                               {.name = "WertAlt", .type = Type::Text, .since = 2},
                               {.name = "WertNeu", .type = Type::Text, .since = 2},
                               {.name = "WhoChngUSRIDX", .type = Type::Int, .since = 2},
                           },
                           {"PZDataID"},
                           // The list reads a month.
                           {Index{.columns = {"VDate", "Fil"}, .since = 2}},
                           {},
                           2});
}

std::vector<QString> changeLoggedColumns(const QString &table)
{
    std::vector<QString> out;
    for (const Logged &l : loggedTables())
        if (table.compare(QString::fromLatin1(l.table), Qt::CaseInsensitive) == 0)
            for (const char *c : l.columns)
                out.push_back(QString::fromLatin1(c));
    return out;
}

namespace {
constexpr int kTriggersSince = 2;
}

QStringList dropTriggerDdl(db::Engine e, int fromVersion)
{
    QStringList out;
    if (kTriggersSince <= fromVersion)
        return out;
    for (const Logged &l : loggedTables()) {
        const QString table = QString::fromLatin1(l.table);
        QStringList events{QStringLiteral("UPDATE")};
        if (l.fromPersonRow)
            events << QStringLiteral("INSERT");
        for (const QString &event : events) {
            const QString name = triggerName(table, event);
            if (e == db::Engine::PostgreSQL)
                out << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON zy.%2").arg(name, table)
                    << QStringLiteral("DROP FUNCTION IF EXISTS zy.%1()").arg(name.toLower());
            else
                out << QStringLiteral("DROP TRIGGER IF EXISTS Zy.%1").arg(name);
        }
    }
    return out;
}

QStringList triggerDdl(db::Engine e, int fromVersion, int toVersion)
{
    QStringList out;
    if (kTriggersSince <= fromVersion || kTriggersSince > toVersion)
        return out;
    for (const Logged &l : loggedTables()) {
        QStringList columns;
        for (const char *c : l.columns)
            columns << QString::fromLatin1(c);
        const QString table = QString::fromLatin1(l.table);
        out << trigger(e, table, QStringLiteral("UPDATE OF ") + columns.join(QStringLiteral(", ")), changedRows(l, e));
        if (l.fromPersonRow)
            out << trigger(e, table, QStringLiteral("INSERT"), newRow());
    }
    return out;
}

} // namespace zy::schema
