/*
 * Fills the disposition board. It computes the board period, reads the employees employed in it
 * (from one branch or from all), then runs one statement per item source for all of them. Each
 * result row is grouped to its employee by persnr and Fil. Each employee becomes a heading row
 * carrying its items' summary bars, with one detail row and bar per item. Each entry's status and
 * remark are recorded on the window as read. An exception is passed, with the last SQL and the
 * step reached, to the error handler. The statement builders are exported for use elsewhere.
 */
#include "dispo/board/laden.h"

#include "common/clsZyAllgemein.h"
#include "database/db.h"
#include "database/textcompare.h"
#include "dispo/board/frmZyDispo.h"
#include "dispo/board/modDispo.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "platform/variant.h"
#include "platform/widgets/zygantt.h"

#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QSqlQuery>
#include <array>
#include <vector>

namespace zy::dispo {

using widgets::GanttBar;
using widgets::GanttRowData;
using widgets::ZyGantt;

namespace {

// The base kind of a source; addItem adds the DetailRow, Summary and DetailBar offsets to it.
int kindOf(Source s)
{
    switch (s) {
    case Source::Assignment: return Kind::Assignment;
    case Source::Order: return Kind::Order;
    case Source::Transfer: return Kind::Transfer;
    case Source::Entry: return Kind::Entry;
    }
    return 0;
}

// Entries take their colour from their status in addItem, so the default case only gives transfers
// yellow.
quint32 colourOf(Source s)
{
    switch (s) {
    case Source::Assignment: return Colour::Red;
    case Source::Order: return Colour::Magenta;
    default: return Colour::Yellow;
    }
}

// A NULL column gives an empty string here and 0 in number, which is what the "nicht festgelegt"
// tests in readItem rely on.
QString text(const QSqlQuery &q, int column)
{
    const QVariant v = db::value(q, column);
    return vb::hasValue(v) ? v.toString() : QString();
}

qint32 number(const QSqlQuery &q, int column)
{
    const QVariant v = db::value(q, column);
    return vb::hasValue(v) ? v.toInt() : 0;
}

// The employees of the board period; with a branch only that branch's. The items'
// statements take the same conditions on the employee joined as `p`.
QString employeeCondition(const QString &alias, bool oneBranch)
{
    // Selects anyone hired by the first placeholder (the last day) and not gone before the second
    // (the first day), so any overlap with the period counts. The alias is empty for the employee
    // statement and "p." for the item statements.
    QString c = QStringLiteral("%1ein <= ? AND (%1aus >= ? OR %1aus IS NULL)").arg(alias);
    if (oneBranch)
        c += QStringLiteral(" AND %1Fil = ?").arg(alias);
    return c;
}

// Ends the board's bulk update however the loading ends; what was added stays.
struct BulkUpdate {
    ZyGantt &board;
    explicit BulkUpdate(ZyGantt &b) : board(b) { board.beginUpdate(); }
    ~BulkUpdate() { board.endUpdate(); }
};

// items is indexed by int(Source), in kSources order.
struct Employee {
    qint32 persnr;
    qint32 fil;
    QVariant name;
    std::array<std::vector<BoardItem>, 4> items;
};

} // namespace

// Column 8 differs per source: nr, nr, KSt, or Disponent. readItem tests it only for orders and
// transfers.
QString itemSelect(Source source)
{
    switch (source) {
    case Source::Assignment:
        return QStringLiteral("x.persnr, x.Fil, x.ID, x.FilA, x.\"start\", x.ende, "
                              "d.bez || ' (' || d.abteilung || ')' AS Firma, x.SchichtBeginn, x.nr");
    case Source::Order:
        return QStringLiteral("x.persnr, x.Fil, x.ID, x.FilA, x.\"start\", x.ende, x.Firma, x.SchichtBeginn, x.nr");
    case Source::Transfer:
        return QStringLiteral("x.persnr, x.Fil, x.ID, x.FilA, x.\"start\", x.ende, x.Beschreibung, x.SchichtBeginn, x.KSt");
    case Source::Entry:
        return QStringLiteral("x.persnr, x.Fil, x.DNr, x.SN, x.\"start\", x.ende, x.Bemerkung, x.status AS Status, "
                              "u.UsrName AS Disponent");
    }
    return {};
}

QString itemFrom(Source source)
{
    switch (source) {
    case Source::Assignment:
        // Inner joins: an assignment without a matching debit row, or an entry without a matching
        // user, is not loaded.
        return QStringLiteral("Zy.AufMitKd x JOIN Zy.tblDebit d ON d.nr = x.nr AND d.gruppe = x.gruppe");
    case Source::Order: return QStringLiteral("Zy.qryBestellung x");
    case Source::Transfer: return QStringLiteral("Zy.qryIntUeberl x");
    case Source::Entry: return QStringLiteral("Zy.tblDispo x JOIN Zy.tblZyUser u ON u.USRIDX = x.USRIDX");
    }
    return {};
}

QString itemOrder(Source source)
{
    // Sets the order of one employee's items within a source, because the grouping keeps each
    // statement's order.
    return source == Source::Entry ? QStringLiteral("x.DNr, x.SN") : QStringLiteral("x.ID, x.FilA");
}

BoardItem readItem(Source source, const QSqlQuery &q)
{
    BoardItem it;
    it.source = source;
    it.persnr = number(q, 0);
    it.fil = number(q, 1);
    it.key = number(q, 2);
    it.key2 = number(q, 3);
    // A NULL date gives an invalid QDate, which addItem treats as no day.
    it.start = db::value(q, 4).toDate();
    it.ende = db::value(q, 5).toDate();
    switch (source) {
    case Source::Assignment:
        it.text = text(q, 6);
        it.shift = text(q, 7);
        break;
    case Source::Order:
        // An order whose customer number is 0 or NULL gets the fixed text instead of its Firma;
        // transfers do the same with the cost centre.
        it.text = number(q, 8) != 0 ? text(q, 6) : QStringLiteral("Kunde nicht festgelegt");
        it.shift = text(q, 7);
        break;
    case Source::Transfer:
        it.text = number(q, 8) != 0 ? text(q, 6) : QStringLiteral("Kostenstelle nicht festgelegt");
        it.shift = text(q, 7);
        break;
    case Source::Entry:
        it.text = text(q, 6);
        it.status = text(q, 7);
        break;
    }
    return it;
}

// persnr and Fil after the names keep employees with equal names in a fixed order.
QString employeeStatement(db::Engine engine, bool oneBranch)
{
    return QStringLiteral("SELECT persnr, Fil, name || ', ' || vorname AS name_komplett FROM Zy.tblPers WHERE ")
           + employeeCondition(QString(), oneBranch) + QStringLiteral(" ORDER BY ")
           + db::byName(engine, {QStringLiteral("name"), QStringLiteral("vorname")}) + QStringLiteral(", persnr, Fil");
}

// Placeholders: last day, first day, branch when oneBranch, upper limit, lower limit. An item is
// kept when it overlaps the board limits, and a NULL start or end counts as open.
QString itemStatement(Source s, bool oneBranch)
{
    return QStringLiteral("SELECT ") + itemSelect(s) + QStringLiteral(" FROM ") + itemFrom(s)
           + QStringLiteral(" JOIN Zy.tblPers p ON p.persnr = x.persnr AND p.Fil = x.Fil WHERE ")
           + employeeCondition(QStringLiteral("p."), oneBranch)
           + QStringLiteral(" AND (x.\"start\" <= ? OR x.\"start\" IS NULL) AND (x.ende >= ? OR x.ende IS NULL) ORDER BY ")
           + itemOrder(s);
}

int addEmployee(ZyGantt &board, qint32 persnr, qint32 fil, const QVariant &nameKomplett)
{
    GanttRowData row;
    row.kind = Kind::Employee;
    row.key = persnr;
    row.key2 = fil;
    // persnr 42 with a NULL name gives " (00042)"; the number is zero-padded to five digits.
    row.caption = (vb::hasValue(nameKomplett) ? nameKomplett.toString() : QString()) + QStringLiteral(" (")
                  + QStringLiteral("%1").arg(persnr, 5, 10, QLatin1Char('0')) + QLatin1Char(')');
    row.heading = true;
    // Only an entry's detail bar may be moved: what a move of any other bar shows could
    // not be kept.
    row.changeable = false;
    return board.addRow(-1, row);
}

void addItem(ZyGantt &board, int employeeRow, const BoardItem &it)
{
    const int kind = kindOf(it.source);
    // A missing day is drawn at the board limit and leaves its cell empty.
    const QDate start = it.start.isValid() ? it.start : board.lowerLimit();
    // The bar's stop is exclusive: an item ending on the 15th gets a bar up to the 16th, so that
    // day is covered.
    const QDate stop = (it.ende.isValid() ? it.ende : board.upperLimit()).addDays(1);
    const QStringList cells{shortDate(it.start), shortDate(it.ende)};
    // For entries, the detail row and detail bar carry DNr and SN while the summary bar has 0, 0
    // and a status pattern. For other sources, the summary and detail bars carry the keys and the
    // detail row has 0, 0.
    if (it.source == Source::Entry) {
        const quint32 colour = statusColour(it.status);
        GanttRowData detail{kind + Kind::DetailRow, it.key, it.key2, it.text, cells, true, false};
        const int row = board.addRow(employeeRow, detail);
        board.addBar(employeeRow, GanttBar{kind + Kind::Summary, 0, 0, start, stop, colour, 1, statusPattern(it.status), 1, {}});
        board.addBar(row, GanttBar{kind + Kind::DetailBar, it.key, it.key2, start, stop, colour, 8, 0, 0,
                                   {{it.text, 10, 2, 0}}});
        return;
    }
    const quint32 colour = colourOf(it.source);
    // Text "Lager" with shift "06:00" gives "Lager ab:06:00"; without a shift only the text is
    // drawn.
    const QString full = it.shift.isEmpty() ? it.text : it.text + QStringLiteral(" ab:") + it.shift;
    board.addBar(employeeRow, GanttBar{kind + Kind::Summary, it.key, it.key2, start, stop, colour, 1, 0, 0, {}});
    const int row =
        board.addRow(employeeRow, GanttRowData{kind + Kind::DetailRow, 0, 0, it.text, cells, false, false, false});
    board.addBar(row, GanttBar{kind + Kind::DetailBar, it.key, it.key2, start, stop, colour, 8, 0, 0,
                               {{full, 50, 2, 0}, {full, 50, 2, 0}}});
}

QVariant fktDisLaden()
{
    // Records the stage reached; it is reported with the last SQL if an exception is caught.
    int step = 29200;
    QString sql;
    try {
        // The board period: first day of the previous month to last day of the next.
        const QDate today = Clock::today();
        const QDate month(today.year(), today.month(), 1);
        const QDate first = month.addMonths(-1);
        const QDate last = month.addMonths(2).addDays(-1);
        step = 29201;
        ZyGantt &board = *frmZyDispo::instance()->phGantX1();
        // The limits filter the items and also stand in as the days of undated bars.
        const QDate lower = board.lowerLimit();
        const QDate upper = board.upperLimit();
        const qint32 mandant = vb::toLong(clsZyAllgemein().Mandant());
        // Mandant 999999 loads every branch; any other value restricts employees and items to that
        // Fil.
        const bool oneBranch = mandant != 999999;
        // Last before first, matching the placeholder order of employeeCondition.
        QVariantList employeeValues{last, first};
        if (oneBranch)
            employeeValues << mandant;
        const db::Engine engine = db::ConnectString::parse(dispo().adoConnect, Paths::dataSourceFile()).engine();
        sql = employeeStatement(engine, oneBranch);
        // Cleared before anything is read, so a failure leaves the board empty or holding what was
        // added so far.
        board.clear();
        // Read again, the board has no employee row chosen, and "+" no employee to create for.
        for (const char *field : {"persnr", "Fil"})
            frmZyDispo::instance()->control<QLineEdit>(QString::fromLatin1(field))->clear();
        const QSqlDatabase conn = dispo().connection();
        std::vector<Employee> employees;
        {
            db::Result r = db::exec(conn, sql, employeeValues);
            while (r.next())
                employees.push_back(Employee{number(r.query(), 0), number(r.query(), 1), db::value(r, 2), {}});
        }
        step = 29202;
        // With no employees the items are skipped, but open orders are still loaded below if
        // ctlBest is checked.
        if (employees.empty()) {
            Prompt::message(QStringLiteral("Keine Personaldaten im Zeitraum vorhanden!"), MsgIcon::Information,
                            MsgButtons::Ok, kTitle);
        } else {
            QHash<qint64, size_t> byKey;
            byKey.reserve(qsizetype(employees.size()));
            for (size_t i = 0; i < employees.size(); ++i)
                byKey.insert((qint64(employees[i].persnr) << 32) | quint32(employees[i].fil), i);
            // One statement per item kind for all employees of the board, grouped here.
            QVariantList itemValues = employeeValues;
            // The item statements take the employee values again, then upper and lower, as
            // itemStatement expects.
            itemValues << upper << lower;
            const int steps[] = {29206, 29214, 29222, 29230};
            for (Source s : kSources) {
                step = steps[int(s)];
                sql = itemStatement(s, oneBranch);
                db::Result r = db::exec(conn, sql, itemValues);
                while (r.next()) {
                    BoardItem it = readItem(s, r.query());
                    const auto found = byKey.constFind((qint64(it.persnr) << 32) | quint32(it.fil));
                    // Rows whose employee is not in the list read above are dropped.
                    if (found != byKey.cend())
                        employees[*found].items[size_t(s)].push_back(std::move(it));
                }
            }
            step = 29204;
            // Covers only the adding; it ends when the else block closes or when an exception
            // unwinds through it.
            BulkUpdate bulk(board);
            for (const Employee &e : employees) {
                const int row = addEmployee(board, e.persnr, e.fil, e.name);
                for (Source s : kSources) {
                    // While items are added, the step is the source's read step plus one.
                    step = steps[int(s)] + 1;
                    for (const BoardItem &it : e.items[size_t(s)]) {
                        addItem(board, row, it);
                        if (s == Source::Entry)
                            frmZyDispo::instance()->setEntryAsRead(it.key, it.key2, {it.status, it.text});
                    }
                }
                step = 29239;
            }
        }
        step = 29240;
        // With all branches, 0 is passed as the branch.
        if (frmZyDispo::instance()->ctlBest()->isChecked())
            fktDisBestellungenLaden(oneBranch ? mandant : 0, first, last);
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktDisLaden"), sql, step);
    }
    return {};
}

} // namespace zy::dispo
