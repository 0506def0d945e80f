/*
 * Turns a report hand-off into a PDF file. fetch reads rows from the report's query parts and then
 * from a named temporary table, its record source, or every filled temporary table. render sorts
 * those rows, swaps catalogue-named values for names, puts in pay figures, and builds PrintTables
 * (or, for a sheet entry, SheetPieces) whose cell texts come from formatText. PdfReport draws the
 * title, creation line, shown fields, sheet blocks and tables with one vertical cursor and a page
 * counter, between painter.begin and finish. The PDF is built in a memory buffer and stored
 * through archiveWrite, whose non-empty result becomes the returned path.
 */
#include "host/reportrenderer.h"

#include "host/reportcatalogue.h"

#include "common/archive.h"
#include "common/session.h"
#include "common/tempdb.h"
#include "database/db.h"
#include "database/procedures/registry.h"
#include "database/schema/schema.h"
#include "platform/clock.h"
#include "platform/failuretext.h"
#include "platform/locale.h"
#include "platform/printing.h"
#include "platform/variant.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/paydata/persondata.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <limits>
#include <optional>
#include <cmath>

namespace zy::host {

namespace {

// The one family for every font of the printout, including the measuring in wantsLandscape, so
// measured widths match drawn widths.
const QString kFontFamily = QStringLiteral("DejaVu Sans");

// Without ligatures: "fi" stays two letters for whoever searches or copies the text.
QFont reportFont(int points, bool bold = false)
{
    QFont f(kFontFamily);
    f.setPointSize(points);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// ----- reading --------------------------------------------------------------

QString withoutTrailingSemicolons(QString sql)
{
    // Trims the text and strips any number of trailing semicolons with blanks between them, so
    // "SELECT 1 ; ;" becomes "SELECT 1". Without this, hasSeveralStatements would count the
    // trailing ';' as a second statement.
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    return sql;
}

// Copies the column names and every remaining row, reading each value through db::value. The query
// is consumed, so it must be freshly executed. The title stays empty, which marks the report's own
// rows.
ReportTable fromQuery(QSqlQuery &q)
{
    ReportTable t;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        t.columns << rec.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << db::value(q, i);
        t.rows << row;
    }
    return t;
}

// SQLite has no read-only transaction; the connection refuses writes meanwhile.
class QueryOnly {
public:
    explicit QueryOnly(QSqlDatabase d) : m_db(std::move(d))
    {
        if (db::engineOf(m_db) == db::Engine::SQLite) {
            db::exec(m_db, QStringLiteral("PRAGMA query_only = 1"));
            m_set = true;
        }
    }
    ~QueryOnly()
    {
        if (m_set) {
            try {
                db::exec(m_db, QStringLiteral("PRAGMA query_only = 0"));
            } catch (...) {
            }
        }
    }
    QueryOnly(const QueryOnly &) = delete;
    QueryOnly &operator=(const QueryOnly &) = delete;

private:
    QSqlDatabase m_db;
    bool m_set = false;
};

// "CALL Zy.prcX (a=1, b='x''y', c=NULL)": the classic call text of a procedure,
// read into name and values, so that the values go in bound; a "?" takes the next of
// the values handed beside the statement.
struct ProcCall {
    QString name;
    db::ProcArgs args;
};

std::optional<ProcCall> parseProcCall(const QString &statement, const QVariantList &placeholders)
{
    int nextPlaceholder = 0;
    // The name must start with a letter or underscore and may hold dots. The argument list is
    // optional, so "CALL Zy.prcX" alone leaves capture 2 empty and yields no arguments.
    // DotMatchesEverything lets quoted values span lines.
    static const QRegularExpression re(QStringLiteral(R"(^\s*CALL\s+([A-Za-z_][\w.]*)\s*(?:\((.*)\))?\s*$)"),
                                       QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(statement);
    if (!m.hasMatch())
        return std::nullopt;
    ProcCall call;
    call.name = m.captured(1);
    // The libraries quote an apostrophe as '||char(39)||'.
    QString inner = m.captured(2);
    // Runs before splitting, so the splitter sees a single text with a doubled quote:
    // 'O'||char(39)||'Neil' becomes 'O''Neil', whose quotes toggle an even number of times.
    inner.replace(QRegularExpression(QStringLiteral(R"('\s*\|\|\s*char\s*\(\s*39\s*\)\s*\|\|\s*')"),
                                     QRegularExpression::CaseInsensitiveOption),
                  QStringLiteral("''"));
    QStringList parts;
    QString current;
    bool quoted = false;
    // Splits on commas outside quotes. A doubled quote flips the flag twice and stays inside the
    // text. The quote characters stay in the part and are removed below.
    for (int i = 0; i < inner.size(); ++i) {
        const QChar c = inner.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char(',') && !quoted) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    if (quoted)
        throw db::DbError(QStringLiteral("Der Prozeduraufruf enthält einen nicht geschlossenen Text."), statement);
    // "()" or no list gives no parts. A trailing comma ("a=1,") keeps an empty last part, which
    // then fails the '=' check below.
    if (!current.trimmed().isEmpty() || !parts.isEmpty())
        parts << current;
    for (const QString &part : parts) {
        // eq <= 0 rejects both a missing '=' and an empty name such as "=1". Only the first '='
        // splits, so a quoted value may contain more.
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq <= 0)
            throw db::DbError(QStringLiteral("Der Prozeduraufruf ist unvollständig: „%1“.").arg(part.trimmed()), statement);
        const QString key = part.left(eq).trimmed();
        const QString raw = part.mid(eq + 1).trimmed();
        QVariant value;
        // A quoted value loses its outer quotes and has inner doubled quotes undone: 'x''y' gives
        // x'y.
        if (raw.size() >= 2 && raw.startsWith(QLatin1Char('\'')) && raw.endsWith(QLatin1Char('\'')))
            value = raw.mid(1, raw.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        else if (raw == QLatin1String("?"))
            value = nextPlaceholder < placeholders.size() ? placeholders.at(nextPlaceholder++) : vb::Null();
        else if (raw.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 || raw.isEmpty())
            value = vb::Null();
        else if (const auto n = vb::parseNumber(raw))
            value = (*n == std::floor(*n) && std::abs(*n) < 2147483648.0) ? QVariant(static_cast<qint64>(*n))
                                                                          : QVariant(*n);
        else
            throw db::DbError(QStringLiteral("Der Wert von „%1“ im Prozeduraufruf ist unverständlich.").arg(key),
                              statement);
        // Arguments keep the order they have in the call text.
        call.args.append(db::ProcArg{key, value});
    }
    return call;
}

// Runs exactly one statement, either a procedure call or a prepared query with its values bound by
// position, and returns all of its rows.
ReportTable runStatement(const QString &recordSource, const QVariantList &values)
{
    const QString statement = withoutTrailingSemicolons(recordSource);
    // Rejected before any connection work, so a batch never reaches the database.
    if (ReportRenderer::hasSeveralStatements(statement))
        throw db::DbError(QStringLiteral("Die Datenquelle des Berichts darf nur eine Abfrage enthalten."), statement);
    QSqlDatabase d = session().ensureAdo();

    // A procedure runs inside a transaction that is never committed. Its result columns and rows
    // are copied before the transaction ends.
    if (const auto call = parseProcCall(statement, values)) {
        db::Transaction tx(d);
        const db::ProcResult result = db::Procedures::call(d, call->name, call->args);
        ReportTable t;
        t.columns = result.columns;
        t.rows = result.rows;
        return t; // rolled back: the host only reads
    }

    QueryOnly guard(d);
    // Made before the transaction, so that it is let go after the roll-back: a
    // failed statement leaves PostgreSQL's transaction unable to free it.
    QSqlQuery q(d);
    q.setForwardOnly(true);
    db::Transaction tx(d, db::Transaction::Kind::Read);
    if (!q.prepare(statement))
        throw db::DbError(q.lastError(), statement);
    // Binds by position. A value whose type is std::nullptr_t becomes an invalid QVariant, which
    // Qt binds as SQL NULL.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i).metaType().id() == QMetaType::Nullptr ? QVariant() : values.at(i));
    if (!q.exec())
        throw db::DbError(q.lastError(), statement);
    return fromQuery(q);
}

// Reuses the named connection when it is already open, without opening it through
// QSqlDatabase::database. Otherwise it asks fktTempDBOpen to open it, and throws with the file's
// path when that fails.
QSqlDatabase tempDatabase()
{
    QSqlDatabase d = QSqlDatabase::contains(kTempConnection) ? QSqlDatabase::database(kTempConnection, false)
                                                             : QSqlDatabase();
    if (d.isValid() && d.isOpen())
        return d;
    if (!fktTempDBOpen(kTempConnection, false))
        throw db::DbError(QStringLiteral("Die temporäre Datenbank „%1“ kann nicht geöffnet werden.")
                              .arg(QDir::toNativeSeparators(fktTempDBPath())));
    return QSqlDatabase::database(kTempConnection, false);
}

// False for values vb::hasValue rejects and for empty strings. A zero or another number counts as
// text, so a column of zeros is kept.
bool hasText(const QVariant &v)
{
    if (!vb::hasValue(v))
        return false;
    return v.metaType().id() != QMetaType::QString || !v.toString().isEmpty();
}

// The rows of a temporary table, without the columns the filling list left empty.
ReportTable readTempTable(const QSqlDatabase &d, const QString &table)
{
    // Reads every row of the named table from the temporary database.
    db::Result q = db::exec(d, QStringLiteral("SELECT * FROM %1").arg(table));
    ReportTable all = fromQuery(q.query());
    ReportTable t;
    // The table's name becomes its title. printTable matches it against a part's query, and
    // sheetPieces takes only untitled tables as the report's own rows.
    t.title = table;
    QList<int> keep;
    // Keeps a column only when at least one row has text in it. A table with no rows therefore
    // loses every column.
    for (int c = 0; c < all.columns.size(); ++c) {
        const bool used = std::any_of(all.rows.cbegin(), all.rows.cend(),
                                      [c](const QVariantList &row) { return hasText(row.value(c)); });
        if (used) {
            keep << c;
            t.columns << all.columns.at(c);
        }
    }
    for (const QVariantList &row : all.rows) {
        QVariantList kept;
        for (int c : keep)
            kept << row.value(c);
        t.rows << kept;
    }
    return t;
}

// ----- sorting --------------------------------------------------------------

bool isNumber(const QVariant &v)
{
    // Only numeric variant types count. A string of digits is not a number here.
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::Long:
        return true;
    default:
        return false;
    }
}

// Texts in German name order, as the databases sort them.
int compareValues(const QVariant &a, const QVariant &b)
{
    // Null sorts before any value. Two numbers compare as doubles, so 2 equals 2.0. Dates and
    // date-times compare only with their own type. Every other pair, mixed types included,
    // compares by compareNames on their texts, so 10 against "9" is a text comparison.
    const bool na = !vb::hasValue(a);
    const bool nb = !vb::hasValue(b);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1); // Null first, as the databases sort ascending
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.metaType().id() == QMetaType::QDate && b.metaType().id() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    if (a.metaType().id() == QMetaType::QDateTime && b.metaType().id() == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime() ? -1 : (b.toDateTime() < a.toDateTime() ? 1 : 0);
    return compareNames(a.toString(), b.toString());
}

// ----- drawing --------------------------------------------------------------

// A column as printed: its caption, and the texts of its cells.
struct PrintColumn {
    QString caption;
    // Set to false when neither the catalogue nor the dictionary gives a caption. render reports
    // such columns as uncaptioned.
    bool captioned = true; // false: printed under the column's own name
    // Right-aligned cells are also kept on one line when table() wraps the rest.
    bool right = false;
    // Key columns are repeated at the left of every band after the first.
    bool key = false;
    // One text per row; printTable and sheetTable keep this count equal to PrintTable::rows.
    QStringList cells;
};

struct PrintTable {
    QString title;
    QList<PrintColumn> columns;
    // The number of cells each column holds.
    qsizetype rows = 0;
};

// True only when at least one value is present and every present value is a number. A column that
// is Null throughout gives false.
bool isNumericColumn(const ReportTable &t, int c)
{
    bool any = false;
    for (const QVariantList &row : t.rows) {
        const QVariant v = row.value(c);
        if (!vb::hasValue(v))
            continue;
        if (!isNumber(v))
            return false;
        any = true;
    }
    return any;
}

// Auto: a column of numbers with a fraction prints as amounts, whole numbers as they are.
ColumnFormat settledFormat(ColumnFormat format, const ReportTable &t, int c)
{
    // With Auto, a column of numbers in which any value has a fraction becomes Amount. [1, 2.5,
    // Null] gives Amount, [1, 2] stays Auto, and any text value keeps Auto.
    if (format != ColumnFormat::Auto)
        return format;
    bool fraction = false;
    for (const QVariantList &row : t.rows) {
        const QVariant v = row.value(c);
        if (!vb::hasValue(v))
            continue;
        if (!isNumber(v))
            return ColumnFormat::Auto;
        fraction = fraction || v.toDouble() != std::floor(v.toDouble());
    }
    return fraction ? ColumnFormat::Amount : ColumnFormat::Auto;
}

// Day, month and year kept apart: "dd.MM.yyyy" with "??" or "????" for a missing part,
// an hour and a minute after them as " HH:mm"; TimeParts: hour and minute alone. Empty
// when every part is missing.
QString partsText(const QVariantList &values, ColumnFormat format)
{
    QStringList date, time;
    bool any = false;
    for (int i = 0; i < values.size(); ++i) {
        const QVariant v = values.at(i);
        const bool ofTime = format == ColumnFormat::TimeParts || i >= 3;
        // The year, at index 2 of a date, is padded or masked to four places; every other part
        // uses two.
        const int width = !ofTime && i == 2 ? 4 : 2;
        QStringList &into = ofTime ? time : date;
        // A blank text counts as missing, just like Null.
        if (!vb::hasValue(v) || ReportRenderer::displayText(v).trimmed().isEmpty()) {
            into << QString(width, QLatin1Char('?'));
            continue;
        }
        any = true;
        into << (isNumber(v) ? QStringLiteral("%1").arg(qlonglong(std::llround(v.toDouble())), width, 10, QLatin1Char('0'))
                             : ReportRenderer::displayText(v).trimmed());
    }
    // The empty result lets callers drop the line or leave the cell blank.
    if (!any)
        return QString();
    QString text = date.join(QLatin1Char('.'));
    // For TimeParts the date list stays empty, so no leading space is added.
    if (!time.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + time.join(QLatin1Char(':'));
    return text;
}

bool namesSomething(ColumnFormat format) { return format == ColumnFormat::MasterField || format == ColumnFormat::User; }

// The users' names by their numbers, read once for a report.
QHash<qint64, QString> userNames()
{
    // Trims each name. A number that appears twice keeps the name of its last row, because insert
    // replaces.
    QHash<qint64, QString> names;
    db::Result q = db::exec(session().ensureAdo(), QStringLiteral("SELECT USRIDX, UsrName FROM Zy.tblZyUser"));
    while (q.next())
        names.insert(q.value(0).toLongLong(), q.value(1).toString().trimmed());
    return names;
}

// The values of the columns the catalogue prints by what they name, turned into those
// names; a value without one stays as it is.
void nameValues(QList<ReportTable> &tables, const ReportEntry *entry)
{
    // Only the entry's own columns marked MasterField or User are turned into names; a part's
    // column list is not consulted. The user list is read at most once per call, and only when a
    // User column is actually found.
    if (!entry)
        return;
    std::optional<QHash<qint64, QString>> users;
    for (ReportTable &t : tables) {
        for (const ColumnCaption &c : entry->columns) {
            if (!namesSomething(c.format))
                continue;
            // Takes the first table column whose name matches, compared without regard to case.
            int column = -1;
            for (int i = 0; i < t.columns.size() && column < 0; ++i)
                if (t.columns.at(i).compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
                    column = i;
            if (column < 0)
                continue;
            if (c.format == ColumnFormat::User && !users)
                users = userNames();
            for (QVariantList &row : t.rows) {
                QVariant &v = row[column];
                if (!vb::hasValue(v))
                    continue;
                // MasterField passes the value's trimmed text to frmPersonal::fieldCaption. User
                // looks up the numeric value in the user list. A User value that is not numeric
                // gets no name.
                const QString name = c.format == ColumnFormat::MasterField ? frmPersonal::fieldCaption(v.toString().trimmed())
                                     : vb::isNumeric(v) ? users->value(vb::toLong(v))
                                                        : QString();
                // An empty name leaves the original value, so an unknown number prints as the
                // number.
                if (!name.isEmpty())
                    v = name;
            }
        }
    }
}

QVariant fieldValue(const HostReport &report, const QString &name);

// Returns the first column whose name matches without regard to case, or -1.
int columnIndex(const ReportTable &t, const char *name)
{
    for (int c = 0; c < t.columns.size(); ++c)
        if (t.columns.at(c).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// The pay figures of a person's states as the master record shows them (see RowPay): the
// pay data of the persons of the rows, read once. A state without a date shows none rather
// than the row's own.
void valueRowPay(QList<ReportTable> &tables, const ReportEntry *entry)
{
    // A table lacking persnr, Fil or the date column is left unchanged. Otherwise the distinct
    // persons, in order of first appearance, are handed to one PersonDataSet per table, and each
    // row is filled at its own date.
    if (!entry || !entry->rowPay)
        return;
    const RowPay &pay = *entry->rowPay;
    for (ReportTable &t : tables) {
        const int nr = columnIndex(t, "persnr");
        const int fil = columnIndex(t, "Fil");
        const int date = columnIndex(t, pay.dateColumn);
        if (nr < 0 || fil < 0 || date < 0 || t.rows.isEmpty())
            continue;
        using Person = QPair<qint32, qint32>;
        const auto personOf = [&](const QVariantList &row) { return Person(vb::toLong(row.value(nr)), vb::toLong(row.value(fil))); };
        QList<Person> persons;
        for (const QVariantList &row : std::as_const(t.rows))
            if (!persons.contains(personOf(row)))
                persons << personOf(row);
        PersonDataSet payData(0, persons);
        for (QVariantList &row : t.rows) {
            const QDate from = vb::hasValue(row.value(date)) ? db::dateOf(row.value(date)) : QDate();
            // A row without a valid date gets no record, so every listed pay column of that row is
            // set to Null.
            const PersonDataRecord *record =
                from.isValid() ? &payData.fill(personOf(row).first, personOf(row).second, from, 0) : nullptr;
            for (const auto &[column, figure] : pay.columns) {
                const int c = columnIndex(t, column);
                // A listed pay column that the table lacks is skipped. Each float figure is stored
                // as a double.
                if (c >= 0)
                    row[c] = record ? QVariant(double(record->*figure)) : vb::Null();
            }
        }
    }
}

// The columns a report shows, with their captions; the catalogue's choice when it
// names columns, else every column. Columns empty in every row are left out.
PrintTable printTable(const ReportTable &t, const ReportEntry *entry)
{
    // The report's own rows come from its statement, which gives no title.
    const ReportPart *part = nullptr;
    // A part with a query matches the table titled by that query. A part without one matches the
    // untitled own rows. When several parts match, the last one wins.
    if (entry)
        for (const ReportPart &p : entry->parts)
            if (p.query ? t.title.compare(QLatin1String(p.query), Qt::CaseInsensitive) == 0 : t.title.isEmpty())
                part = &p;
    // The part's own columns are used when it has any. Otherwise the entry's columns apply, even
    // for a matched part, and with no entry every column prints.
    const std::vector<ColumnCaption> *wantedColumns = part && !part->columns.empty() ? &part->columns
                                                      : entry                        ? &entry->columns
                                                                                     : nullptr;
    struct Pick {
        int column;
        ColumnCaption caption;
        QList<int> parts = {}; // ColumnFormat::DateParts: day, month, year
    };
    QList<Pick> picks;
    auto indexOf = [&t](const char *name) {
        for (int c = 0; c < t.columns.size(); ++c)
            if (t.columns.at(c).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    };
    if (wantedColumns && !wantedColumns->empty()) {
        for (const ColumnCaption &wanted : *wantedColumns) {
            // The name "day|month|year" is split on '|'. If any of the named columns is missing,
            // the whole combined column is dropped. The first part's index stands for the column.
            if (wanted.format == ColumnFormat::DateParts) {
                QList<int> parts;
                for (const QString &name : QString::fromLatin1(wanted.name).split(QLatin1Char('|')))
                    parts << indexOf(name.toLatin1().constData());
                if (!parts.contains(-1))
                    picks << Pick{parts.first(), wanted, parts};
                continue;
            }
            const int c = indexOf(wanted.name);
            // A catalogue column the table lacks is skipped without notice. Columns print in the
            // catalogue's order.
            if (c < 0)
                continue;
            ColumnCaption caption = wanted;
            // The entry's own caption and format take precedence. The dictionary fills only what
            // the entry leaves unset, and a column is a key if either source marks it so.
            if (const ColumnCaption *shared = columnCaption(t.columns.at(c))) {
                if (!caption.caption)
                    caption.caption = shared->caption;
                if (caption.format == ColumnFormat::Auto)
                    caption.format = shared->format;
                caption.key = caption.key || shared->key;
            }
            picks << Pick{c, caption};
        }
    } else {
        // Without a column list, every table column prints in table order, with its dictionary
        // caption when there is one.
        for (int c = 0; c < t.columns.size(); ++c) {
            const ColumnCaption *shared = columnCaption(t.columns.at(c));
            picks << Pick{c, shared ? *shared : ColumnCaption{nullptr, nullptr}};
        }
    }
    PrintTable out;
    // A matched part's heading titles the table. Otherwise the title stays empty, and render may
    // print "Teil n" above it.
    out.title = part ? QString::fromUtf8(part->heading) : QString();
    out.rows = t.rows.size();
    for (const Pick &pick : picks) {
        // A combined date column always counts as captioned and is never right-aligned or a key.
        // It is dropped when every cell comes out empty.
        if (!pick.parts.isEmpty()) {
            PrintColumn col;
            col.caption = QString::fromUtf8(pick.caption.caption);
            col.captioned = true;
            for (const QVariantList &row : t.rows) {
                QVariantList values;
                for (int at : pick.parts)
                    values << row.value(at);
                col.cells << partsText(values, ColumnFormat::DateParts);
            }
            if (std::any_of(col.cells.cbegin(), col.cells.cend(), [](const QString &c) { return !c.isEmpty(); }))
                out.columns << col;
            continue;
        }
        // A column with no displayable text in any row is left out, even when the catalogue names
        // it.
        const bool used = std::any_of(t.rows.cbegin(), t.rows.cend(), [&pick](const QVariantList &row) {
            return !ReportRenderer::displayText(row.value(pick.column)).isEmpty();
        });
        if (!used)
            continue;
        PrintColumn col;
        col.caption = pick.caption.caption ? QString::fromUtf8(pick.caption.caption) : t.columns.at(pick.column);
        col.captioned = pick.caption.caption != nullptr;
        col.key = pick.caption.key;
        const ColumnFormat format = settledFormat(pick.caption.format, t, pick.column);
        // Text, Date, YesNo and name formats never align right. Any other column stays a candidate
        // only while each value is Null or a number, or the format is Money, Amount or Hours.
        bool numbers = format != ColumnFormat::Text && format != ColumnFormat::Date && format != ColumnFormat::YesNo
                       && !namesSomething(format);
        for (const QVariantList &row : t.rows) {
            const QVariant v = row.value(pick.column);
            col.cells << ReportRenderer::formatText(v, format);
            numbers = numbers && (!vb::hasValue(v) || isNumber(v) || format == ColumnFormat::Money
                                  || format == ColumnFormat::Amount || format == ColumnFormat::Hours);
        }
        // Auto additionally needs at least one number. An Integer column of whole numbers aligns
        // right, while an Auto column that is Null throughout stays left.
        col.right = numbers && (format != ColumnFormat::Auto || isNumericColumn(t, pick.column));
        out.columns << col;
    }
    return out;
}

// A block of a sheet as printed.
struct SheetPiece {
    QString heading;
    QList<QPair<QString, QString>> lines; // caption, value
    std::optional<PrintTable> table;
    QString note;
};

// Variable fields are matched by their trimmed, lower-cased display names.
QString lowered(const QVariant &name) { return ReportRenderer::displayText(name).trimmed().toLower(); }

// Puts in each "{key}" from the row's values first, then from the column's. A pattern "Std{m}"
// with the column value m→"3" gives "Std3".
QString substituted(QString pattern, const SheetAxis &a, const SheetAxis &b)
{
    for (const SheetAxis *axis : {&a, &b})
        for (const auto &[key, value] : axis->values)
            pattern.replace(QLatin1Char('{') + key + QLatin1Char('}'), value);
    return pattern;
}

// The formats whose sheet-table columns align right.
bool rightAligned(ColumnFormat f)
{
    return f == ColumnFormat::Money || f == ColumnFormat::Amount || f == ColumnFormat::Hours
           || f == ColumnFormat::Integer || f == ColumnFormat::Percent;
}

// The cells of a table of variable fields; rows without any of their fields are left out.
PrintTable sheetTable(const SheetTable &st, const QHash<QString, QVariant> &fields)
{
    PrintTable out;
    // A caption column is added when the corner or any row caption has text. It is marked as a
    // key, so it repeats on every band.
    const bool captions = !st.corner.isEmpty()
                          || std::any_of(st.rows.cbegin(), st.rows.cend(), [](const SheetAxis &r) { return !r.caption.isEmpty(); });
    if (captions)
        out.columns << PrintColumn{st.corner, true, false, true, {}};
    for (const SheetAxis &c : st.columns)
        out.columns << PrintColumn{c.caption, true, rightAligned(c.format), false, {}};
    for (const SheetAxis &row : st.rows) {
        QStringList cells;
        bool present = false;
        for (const SheetAxis &column : st.columns) {
            // The row's pattern names the field when the row has one; otherwise the column's
            // pattern does. The format follows whichever axis supplied the pattern.
            const SheetAxis &named = row.field.isEmpty() ? column : row;
            // Lower-cased because sheetPieces stores field names in lower case.
            const auto value = fields.constFind(substituted(named.field, row, column).toLower());
            present = present || value != fields.constEnd();
            cells << (value == fields.constEnd() ? QString() : ReportRenderer::formatText(*value, named.format));
        }
        // A row is dropped when none of its fields were handed over. A field handed with an empty
        // value still keeps the row, as an empty cell.
        if (!present)
            continue;
        int c = 0;
        if (captions)
            out.columns[c++].cells << row.caption;
        for (const QString &cell : std::as_const(cells))
            out.columns[c++].cells << cell;
        // Counting only kept rows keeps every column's cell count equal to rows.
        ++out.rows;
    }
    return out;
}

// A sheet's blocks with their values: lines from the variable fields and from the first
// row of the report's own record source, tables from the variable fields.
QList<SheetPiece> sheetPieces(const ReportEntry &entry, const QList<RepParams> &handed, const QList<ReportTable> &tables)
{
    // For a name handed twice, the first value wins. Fields with a blank name are ignored.
    QHash<QString, QVariant> fields;
    for (const RepParams &field : handed) {
        const QString name = lowered(field.strParField);
        if (!name.isEmpty() && !fields.contains(name))
            fields.insert(name, field.strParValue);
    }
    // Takes the last untitled table that has rows; only this table feeds Record lines.
    const ReportTable *own = nullptr;
    for (const ReportTable &t : tables)
        if (t.title.isEmpty() && !t.rows.isEmpty())
            own = &t;
    QList<SheetPiece> pieces;
    for (const SheetBlock &block : entry.sheet) {
        SheetPiece piece;
        piece.heading = QString::fromUtf8(block.heading);
        for (const SheetLine &line : block.lines) {
            // Field lines read the handed field. Record lines read the named column from the first
            // row of the own table. A missing value yields an invalid QVariant, which formats as
            // empty.
            const auto valueOf = [&](const QString &name) {
                if (line.source == SheetSource::Field)
                    return fields.value(name.toLower());
                const int at = own ? columnIndex(*own, name.toLatin1().constData()) : -1;
                return at >= 0 ? own->rows.first().value(at) : QVariant();
            };
            // DateParts and TimeParts lines name several fields separated by '|'. Every other
            // format uses only the first name.
            const QStringList parts = QString::fromLatin1(line.name).split(QLatin1Char('|'));
            QString text;
            if (line.format == ColumnFormat::DateParts || line.format == ColumnFormat::TimeParts) {
                QVariantList values;
                for (const QString &part : parts)
                    values << valueOf(part);
                text = partsText(values, line.format);
            } else {
                text = ReportRenderer::formatText(valueOf(parts.first()), line.format);
            }
            // A line whose value formats as empty is not printed.
            if (!text.isEmpty())
                piece.lines << qMakePair(QString::fromUtf8(line.caption), text);
        }
        if (block.table) {
            // A table with no rows is replaced by the block's empty text, when the block has one.
            PrintTable table = sheetTable(*block.table, fields);
            if (table.rows > 0)
                piece.table = std::move(table);
            else if (block.empty)
                piece.note = QString::fromUtf8(block.empty);
        }
        // The block's note is printed only under a printed table, and replaces nothing else.
        if (block.note && piece.table)
            piece.note = QString::fromUtf8(block.note);
        // Empty pieces are kept here; render skips those with nothing to show.
        pieces << piece;
    }
    return pieces;
}

// Draws downward with one cursor, m_y, in the writer's device pixels. Each piece first checks for
// room, and a new page first draws the old page's footer. finish must be called once at the end to
// number the last page.
class PdfReport {
public:
    PdfReport(QPdfWriter &writer, QPainter &painter) : m_writer(writer), m_p(painter)
    {
        // Reads the page less its margins at the writer's resolution. The page size and
        // orientation must therefore be settled before construction.
        const QRect page = m_writer.pageLayout().paintRectPixels(m_writer.resolution());
        m_width = page.width();
        m_height = page.height();
        // Reserves two lines of the 8-point font at the page's foot for the page number.
        m_footer = QFontMetricsF(font(8), &m_writer).height() * 2;
    }

    QFont font(int points, bool bold = false) const { return reportFont(points, bold); }

    // Draws one line, cut with "…" when too wide. gapAfter is a share of the line's height: the
    // default 0.2 gives a small gap, and 1.0 leaves a blank line.
    void line(const QString &text, const QFont &f, double gapAfter = 0.2)
    {
        const QFontMetricsF fm(f, &m_writer);
        ensureRoom(fm.height());
        m_p.setFont(f);
        m_p.drawText(QRectF(0, m_y, m_width, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     fm.elidedText(text, Qt::ElideRight, m_width));
        m_y += fm.height() * (1.0 + gapAfter);
    }

    // The title in full: the largest size from 16 points down that takes it on one line,
    // wrapped at the smallest when even that does not.
    void title(const QString &text)
    {
        constexpr int kLargest = 16, kSmallest = 10;
        // Tries 16 down to 11 points. A title that first fits at 13 points is printed at 13; a
        // title that fits none is wrapped at 10.
        for (int points = kLargest; points > kSmallest; --points) {
            const QFont f = font(points, true);
            if (QFontMetricsF(f, &m_writer).horizontalAdvance(text) <= m_width) {
                line(text, f, 0.1);
                return;
            }
        }
        const QFont f = font(kSmallest, true);
        const QFontMetricsF fm(f, &m_writer);
        // The height the title takes when wrapped to the page's width at 10 points.
        const double height = fm.boundingRect(QRectF(0, 0, m_width, m_height), Qt::TextWordWrap, text).height();
        ensureRoom(height);
        m_p.setFont(f);
        m_p.drawText(QRectF(0, m_y, m_width, height), Qt::AlignLeft | Qt::TextWordWrap, text);
        m_y += height + fm.height() * 0.1;
    }

    // Captions and their values in two columns; a caption or value wider than its column
    // goes on over the lines below, in full.
    void pairs(const QList<QPair<QString, QString>> &items)
    {
        const QFont label = font(9, true);
        const QFont value = font(9);
        const QFontMetricsF fml(label, &m_writer);
        const QFontMetricsF fmv(value, &m_writer);
        // The space of two average characters between the caption column and its value.
        const double pad = fmv.averageCharWidth() * 2;
        double width = 0;
        for (const auto &item : items)
            width = std::max(width, fml.horizontalAdvance(item.first));
        // The caption column is as wide as the widest caption plus the gap, but no wider than half
        // the page. Values take the rest of the width.
        width = std::min(width + pad, m_width / 2);
        const double lineHeight = std::max(fml.height(), fmv.height());
        constexpr int kWrap = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        for (const auto &[caption, text] : items) {
            // Both boxes are laid out at the origin and moved to their place when drawn.
            const QRectF captionBox(0, 0, width - pad, m_height);
            const QRectF textBox(0, 0, m_width - width, m_height);
            // Each pair takes the height of whichever of its two texts wraps to more lines, and at
            // least one line.
            const double height = std::max({lineHeight, fml.boundingRect(captionBox, kWrap, caption).height(),
                                            fmv.boundingRect(textBox, kWrap, text).height()});
            ensureRoom(height);
            m_p.setFont(label);
            m_p.drawText(captionBox.translated(0, m_y), kWrap, caption);
            m_p.setFont(value);
            m_p.drawText(textBox.translated(width, m_y), kWrap, text);
            m_y += height + lineHeight * 0.15;
        }
        m_y += lineHeight * 0.3;
    }

    // The table, in bands of columns that fit the page's width: each band after the
    // first starts on a new page and repeats the key columns.
    void table(const PrintTable &t)
    {
        // Splits the columns into bands that fit the page's width and prints them one after
        // another. Each band prints every row, with its heading repeated after each page break.
        const QFont body = font(8);
        const QFont head = font(8, true);
        const QFontMetricsF fm(body, &m_writer);
        const QFontMetricsF fmh(head, &m_writer);
        const double pad = fm.averageCharWidth();
        const int n = static_cast<int>(t.columns.size());
        if (n == 0)
            return;

        QList<double> naturalWidths;
        for (const PrintColumn &col : t.columns)
            naturalWidths << naturalWidth(col, fm, fmh, m_width);

        QList<QList<int>> bands;
        QList<int> keys;
        double keyWidth = 0;
        for (int c = 0; c < n; ++c)
            if (t.columns.at(c).key) {
                keys << c;
                keyWidth += naturalWidths.at(c);
            }
        // When the key columns together would fill more than half the page, they are not repeated
        // at all.
        if (keyWidth > m_width / 2) { // keys that fill the page are not repeated
            keys.clear();
            keyWidth = 0;
        }
        QList<int> band;
        double used = 0;
        // Fills bands greedily by natural width. With a page 1000 wide, a key column of 200 and
        // three columns of 400 each, this gives bands [0,1,2] and [0,3]. A single column wider
        // than the page still gets a band of its own.
        for (int c = 0; c < n; ++c) {
            // After the first band, key columns are never added at their own place; each new band
            // starts with them instead.
            if (keys.contains(c) && !bands.isEmpty())
                continue;
            if (!band.isEmpty() && used + naturalWidths.at(c) > m_width) {
                bands << band;
                band = keys;
                used = keyWidth;
                // A key column that overflowed the first band is already at the front of the new
                // band, so it is not added twice.
                if (keys.contains(c))
                    continue;
            }
            band << c;
            used += naturalWidths.at(c);
        }
        // A last band that holds nothing but key columns is dropped, unless no band was printed
        // before it.
        if (!band.isEmpty() && (bands.isEmpty() || band.size() > keys.size()))
            bands << band;

        const double rowHeight = fm.height() * 1.35;
        for (int b = 0; b < bands.size(); ++b) {
            const QList<int> &cols = bands.at(b);
            const QList<double> widths = widened(t, cols, naturalWidths, fm, fmh);
            if (b > 0) {
                newPage();
                // The first non-key column of the band and its last one, counted from 1. For the
                // band [0,3] above this prints columns 4 to 4 of 4.
                line(QStringLiteral("Fortsetzung (Spalten %1 bis %2 von %3)")
                         .arg(cols.value(keys.size()) + 1)
                         .arg(cols.last() + 1)
                         .arg(n),
                     font(8));
            }
            // Draws the captions, each cut to its cell, then a rule as wide as the band, and
            // switches back to the body font.
            auto heading = [&] {
                m_p.setFont(head);
                double x = 0;
                for (int c : cols) {
                    const QRectF cell(x + pad, m_y, widths.at(c) - 2 * pad, rowHeight);
                    m_p.drawText(cell, (t.columns.at(c).right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                                 fmh.elidedText(t.columns.at(c).caption, Qt::ElideRight, cell.width()));
                    x += widths.at(c);
                }
                m_y += rowHeight;
                m_p.drawLine(QPointF(0, m_y), QPointF(std::min(m_width, x), m_y));
                m_y += rowHeight * 0.15;
                m_p.setFont(body);
            };
            // Demands room for the heading and about one row, so a heading never stands alone at
            // the foot of a page.
            ensureRoom(rowHeight * 2.2);
            heading();
            const double lineStep = fm.lineSpacing();
            for (qsizetype r = 0; r < t.rows; ++r) {
                // A text longer than its column runs on over a few lines of the row.
                QList<QStringList> lines;
                qsizetype most = 1;
                for (int c : cols) {
                    const PrintColumn &col = t.columns.at(c);
                    lines << (col.right ? QStringList{col.cells.at(r)}
                                        : wrapped(col.cells.at(r), body, widths.at(c) - 2 * pad));
                    most = std::max(most, lines.last().size());
                }
                const double height = rowHeight + double(most - 1) * lineStep;
                // When a row moves to a new page, the heading is drawn again above it.
                if (ensureRoom(height))
                    heading();
                double x = 0;
                for (qsizetype i = 0; i < cols.size(); ++i) {
                    const int c = cols.at(i);
                    const double w = widths.at(c) - 2 * pad;
                    const QStringList &cellLines = lines.at(i);
                    for (qsizetype l = 0; l < cellLines.size(); ++l) {
                        const QRectF cell(x + pad, m_y + double(l) * lineStep, w, rowHeight);
                        m_p.drawText(cell, (t.columns.at(c).right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                                     fm.elidedText(cellLines.at(l), Qt::ElideRight, w));
                    }
                    x += widths.at(c);
                }
                m_y += height;
            }
            // Leaves a row's height of space after each band.
            m_y += rowHeight;
        }
    }

    // Draws the footer of the last page; it must run before painter.end.
    void finish() { footer(); }

    // The width a column asks for: its caption and its values, a long text capped at a
    // third of the page (it is shortened then, never to nothing).
    static double naturalWidth(const PrintColumn &col, const QFontMetricsF &fm, const QFontMetricsF &fmh,
                               double pageWidth)
    {
        // Measures only the first 500 cells. The result includes padding on both sides and is
        // capped at the given width.
        const double pad = fm.averageCharWidth();
        double w = fmh.horizontalAdvance(col.caption);
        for (int r = 0; r < std::min<qsizetype>(col.cells.size(), 500); ++r)
            w = std::max(w, fm.horizontalAdvance(col.cells.at(r)));
        return std::min(w + 2 * pad, pageWidth / 3);
    }

private:
    // A band's columns at their natural widths; the room the band leaves on the page goes
    // to the columns that were shortened, in the measure they were.
    QList<double> widened(const PrintTable &t, const QList<int> &cols, QList<double> widths, const QFontMetricsF &fm,
                          const QFontMetricsF &fmh) const
    {
        // With 300 pixels spare and shortfalls of 200 and 400 (600 in all), each shortened column
        // gains half of its shortfall, +100 and +200. When the spare room covers the whole
        // shortfall, each column gets its full width.
        double used = 0;
        double shortfall = 0;
        QList<double> wanted(widths.size(), 0.0);
        for (int c : cols) {
            used += widths.at(c);
            // Measured with no cap, to learn how much each column lost to the third-of-page limit.
            wanted[c] = naturalWidth(t.columns.at(c), fm, fmh, std::numeric_limits<double>::max());
            shortfall += std::max(0.0, wanted.at(c) - widths.at(c));
        }
        const double spare = m_width - used;
        if (spare <= 0 || shortfall <= 0)
            return widths;
        for (int c : cols)
            widths[c] += std::min(1.0, spare / shortfall) * std::max(0.0, wanted.at(c) - widths.at(c));
        return widths;
    }

    // A cell's text in lines of the given width: at most ten, the last shortened with "…".
    QStringList wrapped(const QString &cell, const QFont &f, double width) const
    {
        // An empty cell, or one that fits, is returned unchanged as one line. A longer cell is
        // simplified and laid out at word breaks, or anywhere when a word alone is too wide.
        const QFontMetricsF fm(f, &m_writer);
        if (cell.isEmpty() || fm.horizontalAdvance(cell) <= width)
            return {cell};
        const QString text = cell.simplified();
        constexpr qsizetype kMostLines = 10;
        QTextLayout layout(text, f, &m_writer);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QStringList out;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // On the tenth line the rest of the text is taken whole. table() then cuts it to the
            // width with "…".
            if (out.size() == kMostLines - 1) {
                out << text.mid(line.textStart()).simplified();
                break;
            }
            const QString part = text.mid(line.textStart(), line.textLength()).trimmed();
            if (!part.isEmpty())
                out << part;
        }
        layout.endLayout();
        // Falls back to the whole text when the layout produced no line.
        return out.isEmpty() ? QStringList{text} : out;
    }

    // Starts a new page when the next piece does not fit; true when it did.
    bool ensureRoom(double height)
    {
        // A piece fits while its bottom stays above the footer reserve. A piece taller than the
        // page still gets a fresh page and is drawn from its top.
        if (m_y + height <= m_height - m_footer)
            return false;
        newPage();
        return true;
    }

    // Footer first, so the old page shows its own number; then the counter advances and the cursor
    // returns to the top.
    void newPage()
    {
        footer();
        m_writer.newPage();
        ++m_page;
        m_y = 0;
    }

    // Draws "Seite n", right-aligned, on the last line of the reserved footer space.
    void footer()
    {
        const QFont f = font(8);
        const QFontMetricsF fm(f, &m_writer);
        m_p.setFont(f);
        m_p.drawText(QRectF(0, m_height - fm.height(), m_width, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Seite %1").arg(m_page));
    }

    QPdfWriter &m_writer;
    QPainter &m_p;
    double m_width = 0;
    double m_height = 0;
    double m_footer = 0;
    double m_y = 0;
    int m_page = 1;
};

// Whether the tables are wider than a portrait page allows at their natural widths.
bool wantsLandscape(const QList<PrintTable> &tables, QPdfWriter &writer)
{
    // Uses the same fonts and caps as table(). A single table wider than the portrait width turns
    // the whole document to landscape. It must run before the orientation is changed, so that the
    // width read is the portrait width.
    const QFontMetricsF fm(reportFont(8), &writer);
    const QFontMetricsF fmh(reportFont(8, true), &writer);
    const double width = writer.pageLayout().paintRectPixels(writer.resolution()).width();
    for (const PrintTable &t : tables) {
        double sum = 0;
        for (const PrintColumn &col : t.columns)
            sum += PdfReport::naturalWidth(col, fm, fmh, width);
        if (sum > width)
            return true;
    }
    return false;
}

// The company's name and address where a report hands them, then the report's own.
std::vector<ReportParameter> shownParameters(const ReportEntry &entry)
{
    // The company's name and address come first, with no label. Any entry parameter of the same
    // name, compared case-sensitively, is dropped in their favour.
    std::vector<ReportParameter> shown{{"VBez", ""}, {"VAnschrift", ""}};
    for (const ReportParameter &p : entry.parameters)
        if (std::none_of(shown.cbegin(), shown.cend(),
                         [&p](const ReportParameter &s) { return qstrcmp(s.name, p.name) == 0; }))
            shown.push_back(p);
    return shown;
}

// The value of a variable field, when the report hands it.
QVariant fieldValue(const HostReport &report, const QString &name)
{
    // Returns the first field whose untrimmed display name matches without regard to case, or an
    // invalid QVariant, which formats as empty.
    for (const RepParams &field : report.fields)
        if (ReportRenderer::displayText(field.strParField).compare(name, Qt::CaseInsensitive) == 0)
            return field.strParValue;
    return QVariant();
}

} // namespace

ReportRenderer::ReportRenderer(QString outputFolder) : m_folder(std::move(outputFolder)) {}

QString ReportRenderer::defaultFolder() { return PrintService::reportsFolder(); }

// Returns true at the first ';' outside texts, quoted names and comments, after trailing
// semicolons are removed. "SELECT 'a;b' FROM t;" gives false; "SELECT 1; SELECT 2" gives true.
bool ReportRenderer::hasSeveralStatements(const QString &sql)
{
    const QString s = withoutTrailingSemicolons(sql);
    enum { Plain, Text, EscText, Name, LineComment, BlockComment } state = Plain;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        const QChar next = i + 1 < s.size() ? s.at(i + 1) : QChar();
        switch (state) {
        case Plain:
            if (c == QLatin1Char('\'')) {
                // E'..' texts of PostgreSQL take backslash escapes.
                const bool esc = i > 0 && (s.at(i - 1) == QLatin1Char('E') || s.at(i - 1) == QLatin1Char('e'))
                                 && (i < 2 || !(s.at(i - 2).isLetterOrNumber() || s.at(i - 2) == QLatin1Char('_')));
                state = esc ? EscText : Text;
            } else if (c == QLatin1Char('"')) {
                state = Name;
            } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
                state = LineComment;
            } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                state = BlockComment;
                ++i;
            } else if (c == QLatin1Char(';')) {
                return true;
            }
            break;
        case Text:
            // A doubled quote closes the text and reopens it at the next character, so 'it''s'
            // stays balanced.
            if (c == QLatin1Char('\''))
                state = Plain; // a doubled quote re-enters at once
            break;
        case EscText:
            // A backslash skips the next character, so \' does not close an E'..' text.
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char('\''))
                state = Plain;
            break;
        case Name:
            if (c == QLatin1Char('"'))
                state = Plain;
            break;
        case LineComment:
            if (c == QLatin1Char('\n'))
                state = Plain;
            break;
        case BlockComment:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                state = Plain;
                ++i;
            }
            break;
        }
    }
    return false;
}

// Query parts come first, each titled with its name. Then come the named temporary table, else the
// record source, else every temporary table in schema order that has rows. The own rows are
// therefore last.
QList<ReportTable> ReportRenderer::fetch(const HostReport &report)
{
    QList<ReportTable> parts;
    for (const HostQuery &part : report.parts) {
        parts << runStatement(part.sql, part.values);
        parts.back().title = part.name;
    }
    if (!report.tempTable.isEmpty())
        return parts << readTempTable(tempDatabase(), report.tempTable);
    if (!report.recordSource.trimmed().isEmpty())
        return parts << runStatement(report.recordSource, report.recordValues);

    // No statement: the lists filled the temporary tables.
    const QSqlDatabase d = tempDatabase();
    const QStringList present = d.tables();
    QList<ReportTable> tables = parts;
    for (const schema::Table &def : schema::tables(schema::Store::Temp)) {
        const QString name = QString::fromLatin1(def.name);
        // Schema tables that the temporary database lacks are skipped; names are compared without
        // regard to case.
        if (!present.contains(name, Qt::CaseInsensitive))
            continue;
        ReportTable t = readTempTable(d, name);
        if (!t.rows.isEmpty())
            tables << t;
    }
    return tables;
}

// Reads a list shaped like ORDER BY: comma-separated names, each with an optional ASC or DESC, any
// qualifier before the last '.' dropped, and brackets and double quotes removed. "tblPers.[Name]
// DESC, persnr" sorts by Name descending, then persnr. Names the table lacks are ignored.
void ReportRenderer::sortRows(ReportTable &table, const QString &sortFields)
{
    struct Key {
        int column;
        bool descending;
    };
    QList<Key> keys;
    for (QString part : sortFields.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        bool descending = false;
        if (words.size() > 1) {
            const QString dir = words.last().toUpper();
            if (dir == QLatin1String("DESC") || dir == QLatin1String("ASC")) {
                descending = dir == QLatin1String("DESC");
                words.removeLast();
            }
        }
        QString name = words.join(QLatin1Char(' '));
        name = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1); // "tblPers.name"
        name.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('"'));
        for (int c = 0; c < table.columns.size(); ++c) {
            if (table.columns.at(c).compare(name, Qt::CaseInsensitive) == 0) {
                keys << Key{c, descending};
                break;
            }
        }
    }
    if (keys.isEmpty())
        return;
    // A stable sort: rows equal on every key keep the order they were filled in. Descending order
    // puts Null last.
    std::stable_sort(table.rows.begin(), table.rows.end(), [&](const QVariantList &a, const QVariantList &b) {
        for (const Key &k : keys) {
            const int r = compareValues(a.value(k.column), b.value(k.column));
            if (r != 0)
                return k.descending ? r > 0 : r < 0;
        }
        return false;
    });
}

// Null becomes empty and a bool becomes Ja or Nein. Binary data gets a fixed marker, an ISO date
// text becomes dd.MM.yyyy, and other types go through vb::toString, simplified.
QString ReportRenderer::displayText(const QVariant &value)
{
    if (!vb::hasValue(value))
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Ja") : QStringLiteral("Nein");
    case QMetaType::QByteArray:
        return QStringLiteral("[Binärdaten]");
    case QMetaType::QString: {
        // SQLite gives dates as ISO text.
        static const QRegularExpression isoDate(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}(?:[T ]\d{2}:\d{2}(?::\d{2})?)?$)"));
        const QString s = value.toString();
        if (isoDate.match(s).hasMatch()) {
            const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
            if (d.isValid()) {
                // A ten-character text is a date alone. A longer one has its space turned into 'T'
                // so Qt reads it as a date-time; an impossible date falls through to plain text.
                if (s.size() == 10)
                    return d.toString(QStringLiteral("dd.MM.yyyy"));
                const QDateTime dt = QDateTime::fromString(QString(s).replace(QLatin1Char(' '), QLatin1Char('T')),
                                                           Qt::ISODate);
                if (dt.isValid())
                    return vb::toString(dt);
            }
        }
        // A cell is printed on its own lines: lines of the value ("bem" of the checklist,
        // one open point a line) stay apart as "; ".
        static const QRegularExpression lineBreak(QStringLiteral("[\\r\\n]+"));
        QStringList lines;
        // Blank lines are dropped, so "a\r\n\r\nb" prints "a; b".
        for (const QString &line : s.split(lineBreak))
            if (!line.trimmed().isEmpty())
                lines << line.simplified();
        return lines.join(QStringLiteral("; "));
    }
    default:
        try {
            // If vb::toString throws, the value prints with QVariant::toString instead.
            return vb::toString(value).simplified();
        } catch (...) {
            return value.toString();
        }
    }
}

// Null gives an empty text for every format. A value that does not suit its format falls back to
// displayText.
QString ReportRenderer::formatText(const QVariant &value, ColumnFormat format)
{
    if (!vb::hasValue(value))
        return QString();
    const QLocale german(QLocale::German, QLocale::Germany);
    switch (format) {
    case ColumnFormat::Money:
    case ColumnFormat::Amount:
    case ColumnFormat::Hours: {
        if (!isNumber(value) && !vb::parseNumber(value.toString()))
            return displayText(value);
        const double v = isNumber(value) ? value.toDouble() : *vb::parseNumber(value.toString());
        // German separators with two decimals: 1234.5 as Money prints "1.234,50 €".
        const QString text = german.toString(v, 'f', 2);
        return format == ColumnFormat::Money ? text + QStringLiteral(" €") : text;
    }
    case ColumnFormat::Percent: {
        const auto n = isNumber(value) ? std::optional<double>(value.toDouble()) : vb::parseNumber(value.toString());
        if (!n)
            return displayText(value);
        // 1 prints "100 %", 0.125 prints "12,5 %", and 0.1234 prints "12,34 %".
        QString text = german.toString(*n * 100.0, 'f', 2);
        if (text.endsWith(QLatin1String(",00")))
            text.chop(3);
        else if (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        return text + QStringLiteral(" %");
    }
    // Joins the lines with a single space, unlike displayText, which uses "; ".
    case ColumnFormat::Lines: {
        static const QRegularExpression lineBreak(QStringLiteral("[\\r\\n]+"));
        QStringList parts;
        for (const QString &part : value.toString().split(lineBreak))
            if (!part.trimmed().isEmpty())
                parts << part.trimmed();
        return parts.join(QLatin1Char(' '));
    }
    case ColumnFormat::YesNo:
    case ColumnFormat::NoBox:
        // YesNo prints Ja for any non-zero value. NoBox inverts this, so an unticked box (0)
        // prints Ja.
        if (isNumber(value) || vb::parseNumber(value.toString())) {
            const bool ticked = (isNumber(value) ? value.toDouble() : *vb::parseNumber(value.toString())) != 0;
            // A "NEIN" box ticked answers no.
            return ticked == (format == ColumnFormat::YesNo) ? QStringLiteral("Ja") : QStringLiteral("Nein");
        }
        return displayText(value);
    case ColumnFormat::Integer:
        // Whole numbers print without grouping. A fraction or a text falls back to displayText.
        if (isNumber(value) && value.toDouble() == std::floor(value.toDouble()))
            return QString::number(static_cast<qint64>(value.toDouble()));
        return displayText(value);
    case ColumnFormat::Date: {
        // A date-time at midnight prints the date alone; any other time adds HH:mm.
        if (value.metaType().id() == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("dd.MM.yyyy"))
                                            : dt.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
        }
        const QString text = displayText(value);
        // "01.03.2024 00:00:00" from an ISO text with a time of midnight
        if (text.endsWith(QLatin1String(" 00:00:00")))
            return text.chopped(9);
        return text;
    }
    // These formats fall through to the Auto handling below; only Auto itself gets the special
    // cases there.
    case ColumnFormat::Text:
    case ColumnFormat::MasterField:
    case ColumnFormat::User:
    case ColumnFormat::Auto:
    case ColumnFormat::DateParts: // a column of its own, made from its parts
    case ColumnFormat::TimeParts:
        break;
    }
    // Auto prints a date-time as a Date and a fractional number as an Amount, so 2.5 prints
    // "2,50". A whole number goes through displayText.
    if (format == ColumnFormat::Auto && value.metaType().id() == QMetaType::QDateTime)
        return formatText(value, ColumnFormat::Date);
    if (format == ColumnFormat::Auto && isNumber(value) && value.toDouble() != std::floor(value.toDouble()))
        return formatText(value, ColumnFormat::Amount);
    return displayText(value);
}

QString ReportRenderer::fileNameFor(const QString &reportName, const QDateTime &when)
{
    return PrintService::fileNameFor(reportName, when);
}

// Errors come back in the result rather than as exceptions: a failed read, a folder that cannot be
// made, or a file that cannot be written. Only reading and preparing the rows sit inside the try.
RenderResult ReportRenderer::render(const HostReport &report) const
{
    QList<ReportTable> tables;
    // Falls back to the entry of the query the report prints when the report name is unknown.
    const ReportEntry *entry = reportEntry(report.name, report.queryName);
    try {
        tables = fetch(report);
        // The one sort text applies to every table; names a table lacks are ignored there.
        for (ReportTable &t : tables)
            sortRows(t, report.sort);
        // Runs after sorting, so users sort by their number. Pay figures follow, on the named
        // rows.
        nameValues(tables, entry);
        valueRowPay(tables, entry);
    } catch (const std::exception &e) {
        return {QString(), failureText(QStringLiteral("Die Daten des Berichts „%1“ konnten nicht gelesen werden.")
                                           .arg(report.name),
                                       QString::fromUtf8(e.what())), {}};
    }

    if (!QDir().mkpath(m_folder))
        return {QString(), QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.")
                               .arg(QDir::toNativeSeparators(m_folder)), {}};
    // Only a report that names its title field takes its title from the fields: another
    // may hand on those of the list before it.
    QString title = entry && entry->titleField ? displayText(fieldValue(report, QString::fromLatin1(entry->titleField)))
                                               : QString();
    // The title comes from the entry's title field, else the entry's title, else the report's
    // name.
    if (title.isEmpty())
        title = entry ? QString::fromUtf8(entry->title) : report.name;

    // Named by its title: the viewer proposes this name when the clerk saves a copy.
    const QDateTime now = Clock::now();
    const QString fileName = fileNameFor(title, now);
    QString path = QDir(m_folder).filePath(fileName);
    // Captures path by reference, so the message names the path as it is at the moment of failure.
    const auto unwritable = [&path] {
        return RenderResult{
            QString(), QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(path)), {}};
    };
    // A sheet prints its blocks; its record source gives only the lines it names.
    const bool sheet = entry && !entry->sheet.empty();
    QList<PrintTable> printed;
    QList<SheetPiece> pieces;
    if (sheet) {
        pieces = sheetPieces(*entry, report.fields, tables);
    } else {
        // Tables without rows are not printed. If none remain, "Keine Datensätze vorhanden." is
        // printed instead.
        for (const ReportTable &t : std::as_const(tables))
            if (!t.rows.isEmpty())
                printed << printTable(t, entry);
    }
    // Both plain tables and sheet tables decide the page orientation.
    QList<PrintTable> measured = printed;
    for (const SheetPiece &piece : std::as_const(pieces))
        if (piece.table)
            measured << *piece.table;

    // Made in memory, then stored under the first free name: another workstation
    // printing in the same second keeps its own file, and no file is left half-written.
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    {
        // Writer and painter live in this block and end before the buffer's bytes are read.
        QPdfWriter writer(&document);
        // 300 dots per inch: every pixel measure in PdfReport follows from this.
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tesk.Zy® 5.50"));
        // Set before PdfReport is built, because its constructor reads the page size.
        if (wantsLandscape(measured, writer))
            writer.setPageOrientation(QPageLayout::Landscape);
        QPainter painter;
        // When painting cannot start, nothing is stored.
        if (!painter.begin(&writer))
            return unwritable();
        PdfReport pdf(writer, painter);
        pdf.title(title);
        pdf.line(QStringLiteral("Erstellt am %1").arg(now.toString(QStringLiteral("dd.MM.yyyy HH:mm"))), pdf.font(8), 1.0);
        // Only the fields the catalogue shows: the others are for the report's own use.
        bool anyField = false;
        if (entry) {
            // Fields whose formatted value is empty are skipped. A blank line follows once any
            // field has been printed.
            for (const ReportParameter &p : shownParameters(*entry)) {
                const QString value = formatText(fieldValue(report, QString::fromLatin1(p.name)), p.format);
                if (value.isEmpty())
                    continue;
                const QString label = QString::fromUtf8(p.label);
                pdf.line(label.isEmpty() ? value : label + QStringLiteral(": ") + value, pdf.font(10));
                anyField = true;
            }
        }
        if (anyField)
            pdf.line(QString(), pdf.font(10));
        for (const SheetPiece &piece : std::as_const(pieces)) {
            // A block with nothing to show prints no heading either.
            if (piece.lines.isEmpty() && !piece.table && piece.note.isEmpty())
                continue;
            pdf.line(piece.heading, pdf.font(11, true));
            if (!piece.lines.isEmpty())
                pdf.pairs(piece.lines);
            if (piece.table)
                pdf.table(*piece.table);
            if (!piece.note.isEmpty())
                pdf.line(piece.note, pdf.font(8), 0.8);
        }
        if (printed.isEmpty() && !sheet)
            pdf.line(QStringLiteral("Keine Datensätze vorhanden."), pdf.font(10));
        // A part's heading titles its table. Without one, "Teil n" is printed when there are
        // several tables, and a single untitled table gets no heading.
        for (qsizetype i = 0; i < printed.size(); ++i) {
            if (!printed.at(i).title.isEmpty())
                pdf.line(printed.at(i).title, pdf.font(11, true));
            else if (printed.size() > 1)
                pdf.line(QStringLiteral("Teil %1").arg(i + 1), pdf.font(11, true));
            pdf.table(printed.at(i));
        }
        pdf.finish();
        painter.end();
    }
    // An empty buffer skips archiveWrite and is reported as unwritable.
    const QString stored = document.data().isEmpty() ? QString() : archiveWrite(document.data(), path);
    if (stored.isEmpty())
        return unwritable();
    path = stored;
    RenderResult done{path, QString(), {}};
    // Only plain tables can hold uncaptioned columns. A name appears once for each table that
    // prints it.
    for (const PrintTable &t : std::as_const(printed))
        for (const PrintColumn &c : t.columns)
            if (!c.captioned)
                done.uncaptioned << c.caption;
    return done;
}

} // namespace zy::host
