/*
 * Builds the overview chart from the database for one key date over a period from the month before
 * to the month after. Customer headings carry assignment and order rows, cost-centre headings
 * carry transfer rows, and "only free" mode adds a group of employees without an assignment on the
 * key date. The entries of each kind come from a single query and are grouped in memory by a
 * 64-bit key of the heading's two numbers. They are then handed to each heading as it is added.
 * The step and SQL variables keep the last point reached and the last statement built, so the
 * error handler can report where a load failed.
 */
#include "dispo/overview/chart.h"
#include "dispo/overview/frmZyTUebers.h"
#include "dispo/overview/mdlZyTUebers.h"

#include "common/clsZyAllgemein.h"
#include "database/db.h"
#include "database/procedures/registry.h"
#include "dispo/board/modDispo.h"
#include "platform/variant.h"
#include "platform/widgets/zygantt.h"

#include <QCheckBox>
#include <QHash>
#include <QLocale>

namespace zy::dispo {

using widgets::GanttBar;
using widgets::GanttRowData;
using widgets::ZyGantt;

// Only the first letter counts; any other letter, such as the "M" of free employees, or an empty
// tag gives no kind.
std::optional<EntryKind> entryKindOf(const QString &tag)
{
    if (tag.startsWith(QLatin1Char('A')))
        return EntryKind::Assignment;
    if (tag.startsWith(QLatin1Char('I')))
        return EntryKind::Transfer;
    if (tag.startsWith(QLatin1Char('B')))
        return EntryKind::Order;
    return std::nullopt;
}

// The inverse of entryKindOf; '?' is reached only for a value outside the three enumerators.
QChar entryLetter(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Assignment: return QLatin1Char('A');
    case EntryKind::Transfer: return QLatin1Char('I');
    case EntryKind::Order: return QLatin1Char('B');
    }
    return QLatin1Char('?');
}

// Only year and month of the shifted dates are used, so day clamping in addMonths cannot matter,
// e.g. 15 March 2024 gives 1 February to 30 April 2024.
std::pair<QDate, QDate> boardPeriod(const QDate &keyDate)
{
    const QDate before = keyDate.addMonths(-1);
    const QDate after = keyDate.addMonths(1);
    return {QDate(before.year(), before.month(), 1), QDate(after.year(), after.month(), after.daysInMonth())};
}

namespace overview {

quint32 entryColour(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Assignment: return Colour::Red;
    case EntryKind::Order: return Colour::Magenta;
    case EntryKind::Transfer: return Colour::Yellow;
    }
    return Colour::Red;
}

// E.g. an assignment with FilA 12 gives "A12".
QString entryTag(EntryKind kind, qint32 fila) { return QString(entryLetter(kind)) + QString::number(fila); }

// An entry without a start begins its bar at the period's first day.
QDate barStart(const Entry &e, const QDate &periodFirst) { return e.start.isValid() ? e.start : periodFirst; }
// The stop is exclusive: the end day, or the period's last day for an open end, plus one, so the
// bar covers its end day.
QDate barStop(const Entry &e, const QDate &periodLast) { return (e.ende.isValid() ? e.ende : periodLast).addDays(1); }

int addEntryRow(ZyGantt &gantt, int parent, EntryKind kind, const Entry &e, const QDate &periodFirst,
                const QDate &periodLast, bool changeable)
{
    // The row and its bar share the entry's id and tag.
    const QString tag = entryTag(kind, e.fila);
    GanttRowData row{TKind::Entry, e.id, tag, e.text, {shortDate(e.start), shortDate(e.ende)}};
    row.changeable = changeable;
    const int r = gantt.addRow(parent, row);
    gantt.addBar(r, GanttBar{TKind::EntryBar, e.id, tag, barStart(e, periodFirst), barStop(e, periodLast),
                             entryColour(kind), 8, 0, 0, {{e.text, 50, 2, 0}, {e.text, 50, 2, 0}}});
    return r;
}

} // namespace overview

namespace {

using overview::Entry;

struct Loaded {
    Entry entry;
    qint64 group = 0; // customer (nr, gruppe) or cost centre
};

// a fills the high 32 bits and b the low 32, cast unsigned so a negative b cannot sign-extend over
// a, e.g. (5, 2) gives 0x0000000500000002; cost centres pass 0 as b.
qint64 groupKey(qint32 a, qint32 b) { return (qint64(a) << 32) | quint32(b); }

// The entries of one kind for all customers or cost centres at once, grouped in memory.
// The columns: ID, FilA, persnr, "start", ende, the two group columns (the second 0 for
// cost centres), Mitarbeiter. The order: open ends first, then by end and employee.
QHash<qint64, QList<Entry>> readEntries(const QSqlDatabase &conn, QString &sql, const QString &select,
                                        const QString &branchColumn, qint32 branch, const QDate &d1, const QDate &d2,
                                        std::optional<QDate> onlyFreeOn, bool unstaffedText)
{
    // Keeps entries overlapping the period, with a missing start or end counted as open; the
    // values follow placeholder order, d2 before d1.
    sql = select + QStringLiteral(" WHERE (x.\"start\" <= ? OR x.\"start\" IS NULL) AND (x.ende >= ? OR x.ende IS NULL)");
    QVariantList values{d2, d1};
    // Branch 0 means no branch filter.
    if (branch != 0) {
        sql += QStringLiteral(" AND %1 = ?").arg(branchColumn);
        values << branch;
    }
    // Keeps only entries that start after the key date or end before it, i.e. that do not cover
    // it.
    if (onlyFreeOn) {
        sql += QStringLiteral(" AND (x.\"start\" > ? OR x.ende < ?)");
        values << *onlyFreeOn << *onlyFreeOn;
    }
    sql += QStringLiteral(" ORDER BY CASE WHEN x.ende IS NULL THEN 0 ELSE 1 END, x.ende, Mitarbeiter, x.ID, x.FilA");
    QHash<qint64, QList<Entry>> out;
    db::Result r = db::exec(conn, sql, values);
    while (r.next()) {
        Entry e;
        e.id = db::value(r, 0).toInt();
        e.fila = db::value(r, 1).toInt();
        e.start = db::dateOf(db::value(r, 3));
        e.ende = db::dateOf(db::value(r, 4));
        e.text = vb::rawText(db::value(r, 7));
        // With the LEFT JOIN of orders an entry may have no employee number, and its text is then
        // replaced.
        if (unstaffedText && !vb::hasValue(db::value(r, 2)))
            e.text = QStringLiteral("NICHT BESETZT");
        // Columns 5 and 6 form the group key, which matches the headings' (nr, gruppe) or (KSt,
        // 0).
        out[groupKey(db::value(r, 5).toInt(), db::value(r, 6).toInt())].append(e);
    }
    return out;
}

// The heading's summary bars, then the entry rows below it.
void addEntries(ZyGantt &g, int heading, EntryKind kind, const QList<Entry> &entries, const QDate &p1, const QDate &p2,
                bool changeable)
{
    // Each entry adds a summary bar on the heading's own row and then its own row beneath the
    // heading.
    for (const Entry &e : entries) {
        g.addBar(heading, GanttBar{TKind::Summary, e.id, e.fila, overview::barStart(e, p1), overview::barStop(e, p2),
                                   overview::entryColour(kind), 1, 0, 0, {}});
        overview::addEntryRow(g, heading, kind, e, p1, p2, changeable);
    }
}

GanttRowData heading(int kind, qint32 key, const QVariant &key2, const QString &caption)
{
    GanttRowData row{kind, key, key2, caption, {}, false, true, false};
    return row;
}

} // namespace

QString fktTUebersLaden(const QVariant &keyDate, bool onlyFree)
{
    // An unusable key date returns an empty string and leaves the chart as it is.
    const std::optional<QDate> key = vb::dateOf(keyDate);
    if (!key)
        return {};
    QString sql;
    int step = 26700;
    frmZyTUebers *form = frmZyTUebers::instance();
    ZyGantt &g = *form->phGantX1;
    try {
        const auto [d1, d2] = boardPeriod(*key);
        const QString period = shortDate(d1) + QLatin1Char('-') + shortDate(d2);
        step = 26701;
        g.setLimits(d1, d2);
        // The first visible day is a week before the key date.
        g.setFirstDate(key->addDays(-7));
        const bool changeable = form->ctlChange->isChecked();
        const qint32 mandant = vb::toLong(clsZyAllgemein().Mandant());
        // Mandant 999999 stands for all branches and becomes 0, which readEntries and the
        // procedures receive.
        const qint32 branch = mandant == 999999 ? 0 : mandant;
        // The chart is cleared before beginUpdate; the guard below ends the update on every return
        // and also when an exception leaves the block.
        g.clear();
        form->periodFirst = d1;
        form->periodLast = d2;
        g.beginUpdate();
        struct EndUpdate {
            ZyGantt &g;
            ~EndUpdate() { g.endUpdate(); }
        } endUpdate{g};

        step = 26702;
        const QSqlDatabase conn = dispo().connection();
        db::ProcArgs args{{QStringLiteral("datD1"), d1}, {QStringLiteral("datD2"), d2}, {QStringLiteral("lngMandant"), branch}};
        // Only-free mode passes the key date and switches to the procedures for free customers and
        // cost centres.
        if (onlyFree)
            args << db::ProcArg{QStringLiteral("datStichtag"), *key};
        const QString kdProc = onlyFree ? QStringLiteral("Zy.prcKdFreieImZeitraum") : QStringLiteral("Zy.prcKdImZeitraum");
        // The call text is stored before the call, so a failure in it reports the statement that
        // failed.
        sql = db::Procedures::callText(kdProc, args);
        step = 26703;
        const db::ProcResult customers = db::Procedures::call(conn, kdProc, args);
        const std::optional<QDate> freeOn = onlyFree ? key : std::nullopt;
        step = 26707;
        const auto assignments = readEntries(
            conn, sql,
            QStringLiteral("SELECT x.ID, x.FilA, x.persnr, x.\"start\", x.ende, x.nr, x.gruppe, "
                           "p.name || ' ,' || p.vorname AS Mitarbeiter FROM Zy.AufMitKd x "
                           "JOIN Zy.tblPers p ON p.persnr = x.persnr AND p.Fil = x.Fil"),
            QStringLiteral("x.FilA"), branch, d1, d2, freeOn, false);
        step = 26714;
        QHash<qint64, QList<Entry>> orders;
        // Orders are read only in the full view; in only-free mode the map stays empty and
        // customers get no order rows.
        if (!onlyFree)
            orders = readEntries(conn, sql,
                                 QStringLiteral("SELECT x.ID, x.FilA, x.persnr, x.\"start\", x.ende, x.nr, x.gruppe, "
                                                "p.name || ' ,' || p.vorname AS Mitarbeiter FROM Zy.BestMitKd x "
                                                "LEFT JOIN Zy.tblPers p ON p.persnr = x.persnr AND p.Fil = x.Fil"),
                                 QStringLiteral("x.FilA"), branch, d1, d2, std::nullopt, true);
        step = 26704;
        // A heading without entries looks up a missing key and receives an empty list, so it still
        // appears.
        for (int i = 0; i < customers.rows.size(); ++i) {
            const qint32 nr = customers.value(i, QStringLiteral("nr")).toInt();
            const qint32 gruppe = customers.value(i, QStringLiteral("gruppe")).toInt();
            const QString caption = QStringLiteral("%1 (%2.%3)").arg(vb::rawText(customers.value(i, QStringLiteral("bez")))).arg(nr).arg(gruppe);
            const int row = g.addRow(-1, heading(TKind::Customer, nr, gruppe, caption));
            step = 26708;
            addEntries(g, row, EntryKind::Assignment, assignments.value(groupKey(nr, gruppe)), d1, d2, changeable);
            step = 26715;
            addEntries(g, row, EntryKind::Order, orders.value(groupKey(nr, gruppe)), d1, d2, changeable);
        }
        step = 26724;
        const QString ksProc = onlyFree ? QStringLiteral("Zy.prcKSFreieImZeitraum") : QStringLiteral("Zy.prcKSImZeitraum");
        sql = db::Procedures::callText(ksProc, args);
        const db::ProcResult centres = db::Procedures::call(conn, ksProc, args);
        step = 26729;
        const auto transfers = readEntries(conn, sql,
                                           QStringLiteral("SELECT x.ID, x.FilA, x.persnr, x.\"start\", x.ende, x.KSt, 0, "
                                                          "p.name || ' ,' || p.vorname AS Mitarbeiter FROM Zy.IUeMitKS x "
                                                          "JOIN Zy.tblPers p ON p.persnr = x.persnr AND p.Fil = x.Fil"),
                                           QStringLiteral("x.FilA"), branch, d1, d2, freeOn, false);
        step = 26725;
        for (int i = 0; i < centres.rows.size(); ++i) {
            const qint32 kst = centres.value(i, QStringLiteral("KSt")).toInt();
            const QString caption =
                QStringLiteral("%1 (%2)").arg(vb::rawText(centres.value(i, QStringLiteral("Beschreibung")))).arg(kst);
            const int row = g.addRow(-1, heading(TKind::CostCentre, kst, 0, caption));
            step = 26730;
            addEntries(g, row, EntryKind::Transfer, transfers.value(groupKey(kst, 0)), d1, d2, changeable);
        }
        // Only-free mode adds a last heading for employees without an assignment on the key date.
        if (onlyFree) {
            step = 26740;
            const int group = g.addRow(-1, heading(TKind::FreeGroup, 0, 0, QStringLiteral("kein Einsatz am ") + shortDate(*key)));
            const db::ProcArgs free{{QStringLiteral("lngMandant"), branch}, {QStringLiteral("datStichtag"), *key}};
            sql = db::Procedures::callText(QStringLiteral("Zy.prcFreieMA"), free);
            step = 26741;
            const db::ProcResult staff = db::Procedures::call(conn, QStringLiteral("Zy.prcFreieMA"), free);
            step = 26743;
            for (int i = 0; i < staff.rows.size(); ++i) {
                const qint32 fil = staff.value(i, QStringLiteral("Fil")).toInt();
                // Free employee rows are tagged "M" plus their Fil and are never changeable.
                GanttRowData row{TKind::FreeEmployee, staff.value(i, QStringLiteral("persnr")).toInt(),
                                 QStringLiteral("M%1").arg(fil), vb::rawText(staff.value(i, QStringLiteral("Mitarbeiter"))), {}};
                row.changeable = false;
                g.addRow(group, row);
            }
        }
        // The period text has the form "01.02.2024-30.04.2024".
        return period;
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktTUebersLaden"), sql, step);
        return {};
    }
}

} // namespace zy::dispo
