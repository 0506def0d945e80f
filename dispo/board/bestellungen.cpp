/*
 * Loads the open orders of a period onto the board's Gantt chart. The first query finds the
 * customers with an open order, optionally of one branch. The second fetches all their open orders
 * at once; these are grouped in memory by a key built from nr and gruppe. Each customer then gets
 * one row, and each of its orders gets a summary bar on that row plus a detail row with its own
 * bar. The result is true only when an exception was reported to the error handler, with the last
 * SQL and step; otherwise it is false, including when no customer is found.
 */
#include "common/clsZyAllgemein.h"
#include "database/db.h"
#include "dispo/board/frmZyDispo.h"
#include "dispo/board/laden.h"
#include "dispo/board/modDispo.h"
#include "platform/variant.h"
#include "platform/widgets/zygantt.h"

#include <QHash>
#include <QSqlQuery>
#include <vector>

namespace zy::dispo {

using widgets::GanttBar;
using widgets::GanttRowData;
using widgets::ZyGantt;

namespace {

// Open orders of the period: no employee, begun by the last day (or without a
// beginning, drawn from the lower limit), not ended before the first day.
const QString kOpenInPeriod = QStringLiteral("%1persnr IS NULL AND (%1\"start\" <= ? OR %1\"start\" IS NULL) "
                                             "AND (%1ende >= ? OR %1ende IS NULL)");

// Dates are invalid when the column is NULL.
struct OpenOrder {
    QString arbbereich;
    QString shift;
    QDate start;
    QDate ende;
};

// Puts nr in the high 32 bits and gruppe in the low 32; casting gruppe to unsigned stops a
// negative value from sign-extending over nr. For example, nr 5 and gruppe 2 give
// 0x0000000500000002.
qint64 customerKey(qint32 nr, qint32 gruppe) { return (qint64(nr) << 32) | quint32(gruppe); }

} // namespace

// GROUP BY lists a customer with several open orders only once. The parameters are last, first and
// then the branch when oneBranch is set.
QString openCustomerStatement(bool oneBranch)
{
    return QStringLiteral("SELECT d.nr, d.gruppe, d.bez || ' (' || d.abteilung || ')' AS Firma FROM Zy.tblDebit d "
                          "JOIN Zy.tblAufG a ON a.nr = d.nr AND a.gruppe = d.gruppe WHERE ")
           + kOpenInPeriod.arg(QStringLiteral("a.")) + (oneBranch ? QStringLiteral(" AND a.FilA = ?") : QString())
           + QStringLiteral(" GROUP BY d.nr, d.gruppe, d.bez, d.abteilung ORDER BY d.nr, d.gruppe");
}

// The open orders of every branch of the customers listed: with a branch, the
// customers are those with an open order of that branch.
QString openOrderStatement(bool oneBranch)
{
    // With a branch, the orders themselves may be of any branch; only the EXISTS requires the
    // customer to have an open order of that branch.
    QString sql = QStringLiteral("SELECT a.nr, a.gruppe, a.arbbereich, a.SchichtBeginn, a.\"start\", a.ende "
                                 "FROM Zy.tblAufG a WHERE ")
                  + kOpenInPeriod.arg(QStringLiteral("a."));
    if (oneBranch)
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM Zy.tblAufG b WHERE b.nr = a.nr AND b.gruppe = a.gruppe AND ")
               + kOpenInPeriod.arg(QStringLiteral("b.")) + QStringLiteral(" AND b.FilA = ?)");
    // Sorting by nr, gruppe, ID and FilA keeps each customer's orders in a fixed order on the
    // board.
    return sql + QStringLiteral(" ORDER BY a.nr, a.gruppe, a.ID, a.FilA");
}

bool fktDisBestellungenLaden(qint32 branch, const QDate &first, const QDate &last)
{
    // step records how far the code got, so the error handler can report it.
    int step = 29450;
    QString sql;
    try {
        const bool oneBranch = branch != 0;
        step = 29451;
        ZyGantt &board = *frmZyDispo::instance()->phGantX1();
        const QDate lower = board.lowerLimit();
        const QDate upper = board.upperLimit();
        // last comes before first to match "start <= ?" and then "ende >= ?".
        QVariantList values{last, first};
        if (oneBranch)
            values << branch;
        sql = openCustomerStatement(oneBranch);
        step = 29452;
        const QSqlDatabase conn = dispo().connection();
        step = 29453;
        struct Customer {
            qint32 nr;
            qint32 gruppe;
            QVariant firma;
            std::vector<OpenOrder> orders;
        };
        std::vector<Customer> customers;
        QHash<qint64, size_t> byKey;
        {
            db::Result r = db::exec(conn, sql, values);
            while (r.next()) {
                const qint32 nr = db::value(r, 0).toInt(), gruppe = db::value(r, 1).toInt();
                // The size before push_back equals the index of the customer being added.
                byKey.insert(customerKey(nr, gruppe), customers.size());
                customers.push_back(Customer{nr, gruppe, db::value(r, 2), {}});
            }
        }
        // Without customers the board is left untouched.
        if (customers.empty())
            return false;
        step = 29457;
        // One statement for the orders of all customers, grouped here.
        sql = openOrderStatement(oneBranch);
        QVariantList orderValues{last, first};
        if (oneBranch)
            orderValues << last << first << branch;
        {
            db::Result r = db::exec(conn, sql, orderValues);
            while (r.next()) {
                const auto found = byKey.constFind(customerKey(db::value(r, 0).toInt(), db::value(r, 1).toInt()));
                // Orders whose customer is not in the list are skipped.
                if (found == byKey.cend())
                    continue;
                customers[*found].orders.push_back(OpenOrder{vb::rawText(db::value(r, 2)), vb::rawText(db::value(r, 3)),
                                                             db::value(r, 4).toDate(), db::value(r, 5).toDate()});
            }
        }
        step = 29455;
        board.beginUpdate();
        // The guard calls endUpdate even when adding rows or bars throws, before the catch block
        // runs.
        struct End {
            ZyGantt &b;
            ~End() { b.endUpdate(); }
        } end{board};
        for (const Customer &c : customers) {
            step = 29456;
            const int row = board.addRow(-1, GanttRowData{Kind::Customer, c.nr, c.gruppe, vb::rawText(c.firma), {}, false, true, false});
            for (const OpenOrder &o : c.orders) {
                step = 29459;
                // A missing start is drawn from the board's lower limit and a missing end to its
                // upper limit. stop is one day past the end, so an order ending on day D is drawn
                // up to D+1 and covers all of D.
                const QDate start = o.start.isValid() ? o.start : lower;
                const QDate stop = (o.ende.isValid() ? o.ende : upper).addDays(1);
                step = 29460;
                board.addBar(row, GanttBar{Kind::OpenOrder + Kind::Summary, 0, 0, start, stop, Colour::Yellow, 1, 0, 0, {}});
                // The detail row shows the stored dates through shortDate, including invalid ones,
                // while the bars use the substituted limits.
                const int detail = board.addRow(row, GanttRowData{Kind::OpenOrder + Kind::DetailRow, 0, 0, o.arbbereich,
                                                                  {shortDate(o.start), shortDate(o.ende)}, false, false, false});
                board.addBar(detail, GanttBar{Kind::OpenOrder + Kind::DetailBar, 0, 0, start, stop, Colour::Yellow, 8, 0, 0,
                                              {{o.shift, 20, 2, 0}, {vb::rawText(c.firma), 50, 2, 0}}});
                step = 29463;
            }
            step = 29465;
        }
    } catch (const std::exception &) {
        // The handler gets the function name, the last statement built and the last step reached.
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktDisBestellungenLaden"), sql, step);
        return true;
    }
    return false;
}

} // namespace zy::dispo
