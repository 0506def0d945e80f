#include "common/clsZyAllgemein.h"
#include "common/forms/griddatacontrol.h"
#include "common/forms/periods.h"
#include "database/db.h"
#include "database/sqlparts.h"
#include "dispo/board/frmZyDispo.h"
#include "dispo/board/modDispo.h"
#include "dispo/board/owner.h"
#include "personnel/record/personkind.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/prompt.h"
#include "platform/variant.h"
#include "platform/widgets/zygantt.h"

namespace zy::dispo {

using widgets::GanttBar;
using widgets::GanttRowData;
using widgets::ZyGantt;

namespace {

// A value the board window hands over is a date when it holds one or reads as one.
std::optional<QDate> dateOf(const QVariant &v)
{
    if (!vb::hasValue(v))
        return std::nullopt;
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate().isValid() ? std::optional<QDate>(v.toDate()) : std::nullopt;
    return typedDate(v.toString());
}

// The board's employee row of that person, -1 when it is not on the board.
int employeeRow(ZyGantt &board, qint32 persnr, qint32 fil)
{
    for (int row : board.topRows()) {
        const GanttRowData &d = board.row(row);
        if (d.kind == Kind::Employee && d.key == persnr && d.key2.toInt() == fil)
            return row;
    }
    return -1;
}

qint32 installation() { return vb::toLong(clsZyAllgemein().fktPsyGet(16, 1)); }

const QString kChangedElsewhere = QStringLiteral("Der Dispo-Vorgang wurde inzwischen an einem anderen Arbeitsplatz geändert. "
                                                 "Die Dispotafel zeigt ihn jetzt so, wie er gespeichert ist.");
const QString kDeletedElsewhere = QStringLiteral("Der Dispo-Vorgang wurde inzwischen an einem anderen Arbeitsplatz gelöscht.");

// A text as the board shows it: no text and an empty one look alike.
QVariant shownText(const QString &text) { return text.isEmpty() ? QVariant(QString(QLatin1String(""))) : QVariant(text); }

// The summary bar of the entry drawn by that detail bar, on the employee row above: it
// carries no keys, so it is the one with the entry's days, of its colour where one is;
// -1 when none.
int summaryOf(const ZyGantt &board, int parent, const GanttBar &detail)
{
    int sameDays = -1;
    const QList<GanttBar> &summaries = board.bars(parent);
    for (int i = 0; i < summaries.size(); ++i) {
        const GanttBar &b = summaries[i];
        if (b.kind != Kind::Entry + Kind::Summary || b.start != detail.start || b.stop != detail.stop)
            continue;
        if (b.colour == detail.colour)
            return i;
        if (sameDays < 0)
            sameDays = i;
    }
    return sameDays;
}

// The entry goes from the board as a new load leaves it out: its detail row and its
// summary bar. False when the board does not show it.
bool dropFromBoard(qint32 dnr, qint32 sn)
{
    frmZyDispo *form = frmZyDispo::loaded();
    if (!form)
        return false;
    ZyGantt &board = *form->phGantX1();
    // A move in hand goes back first: the summary bar still has the days before it.
    board.refuseMove();
    bool shown = false;
    for (int row : board.findRows(dnr, sn)) {
        if (board.row(row).kind != Kind::Entry + Kind::DetailRow)
            continue;
        shown = true;
        const int parent = board.parentRow(row);
        const QList<GanttBar> &details = board.bars(row);
        const int summary = parent >= 0 && !details.isEmpty() ? summaryOf(board, parent, details.first()) : -1;
        if (summary >= 0)
            board.removeBar(parent, summary);
        board.removeRow(row);
    }
    board.refresh();
    return shown;
}

} // namespace

// The board shows the entry as it is stored now, as a new load draws it: days, status and
// remark on its detail bar, its cells and its summary bar. What every change of an entry
// ends with, written or refused.
void showStoredEntry(const QSqlDatabase &conn, qint32 dnr, qint32 sn)
{
    frmZyDispo *form = frmZyDispo::loaded();
    if (!form)
        return;
    ZyGantt &board = *form->phGantX1();
    // A move in hand ends first, so that its refusal keeps what is shown here.
    board.refuseMove();
    db::Result r = db::exec(conn, QStringLiteral("SELECT \"start\", ende, status, Bemerkung FROM Zy.tblDispo WHERE DNr = ? AND SN = ?"),
                            {dnr, sn});
    if (!r.next())
        return;
    const QDate start = db::dateOf(r.value(0)), ende = db::dateOf(r.value(1));
    const QString status = r.value(2).toString(), remark = db::value(r, 3).toString();
    r.release();
    form->setEntryAsRead(dnr, sn, {status, remark});
    for (const widgets::GanttItem &at : board.findBars(dnr, sn)) {
        if (board.bars(at.row).at(at.bar).kind != Kind::Entry + Kind::DetailBar)
            continue;
        const int parent = board.parentRow(at.row);
        const int summary = parent >= 0 ? summaryOf(board, parent, board.bars(at.row).at(at.bar)) : -1;
        GanttBar &bar = board.bar(at.row, at.bar);
        bar.start = start.isValid() ? start : board.lowerLimit();
        bar.stop = (ende.isValid() ? ende : board.upperLimit()).addDays(1);
        bar.colour = statusColour(status);
        if (bar.texts.isEmpty())
            bar.texts.append({remark, 10, 2, 0});
        else
            bar.texts[0].text = remark;
        if (summary >= 0) {
            GanttBar &s = board.bar(parent, summary);
            s.start = bar.start;
            s.stop = bar.stop;
            s.colour = bar.colour;
            s.pattern = statusPattern(status);
        }
        // A missing day leaves its cell empty, as the board's load shows it.
        board.setCell(at.row, 0, remark);
        board.setCell(at.row, 1, shortDate(start));
        board.setCell(at.row, 2, shortDate(ende));
    }
    board.refresh();
}

namespace {

// Deletes the entry only while it is stored as the board shows it: its days (a missing one
// at the board's limit) and its status by colour, and its status and remark as the board
// read them (a bar's text tells nothing of the stored remark, since "Vorgang speichern"
// without one leaves it as stored).
RowAsRead deleteAsShown(const QSqlDatabase &conn, qint32 dnr, qint32 sn)
{
    db::Result r = db::exec(conn, QStringLiteral("SELECT \"start\", ende, status, Bemerkung FROM Zy.tblDispo WHERE DNr = ? AND SN = ?"),
                            {dnr, sn});
    if (!r.next())
        return RowAsRead::DeletedElsewhere;
    const QVariant start = r.value(0), ende = r.value(1);
    QVariant status = r.value(2), remark = r.value(3);
    r.release();
    if (frmZyDispo *form = frmZyDispo::loaded()) {
        ZyGantt &board = *form->phGantX1();
        const QDate first = db::dateOf(start).isValid() ? db::dateOf(start) : board.lowerLimit();
        const QDate last = db::dateOf(ende).isValid() ? db::dateOf(ende) : board.upperLimit();
        for (const widgets::GanttItem &at : board.findBars(dnr, sn)) {
            const GanttBar &bar = board.bar(at.row, at.bar);
            if (bar.kind != Kind::Entry + Kind::DetailBar)
                continue;
            if (bar.start != first || bar.stop.addDays(-1) != last || bar.colour != statusColour(status.toString()))
                return RowAsRead::ChangedElsewhere;
        }
        // The values read after the question tell nothing of what was written meanwhile.
        if (const std::optional<frmZyDispo::EntryAsRead> asRead = form->entryAsRead(dnr, sn)) {
            status = shownText(asRead->status);
            remark = shownText(asRead->remark);
        }
    }
    return deleteRowAsRead(conn, QStringLiteral("Zy.tblDispo"), {QStringLiteral("DNr"), QStringLiteral("SN")}, {dnr, sn},
                           {{QStringLiteral("\"start\""), start},
                            {QStringLiteral("ende"), ende},
                            {QStringLiteral("status"), status},
                            {QStringLiteral("Bemerkung"), remark}});
}

} // namespace

const QString kOwnerSql = QStringLiteral(
    "SELECT x.USRIDX, x.persnr, x.Fil, u.UsrName AS Disponent FROM Zy.tblDispo x "
    "JOIN Zy.tblZyUser u ON u.USRIDX = x.USRIDX WHERE x.DNr = ? AND x.SN = ?");

std::optional<Owner> ownerOf(const QSqlDatabase &conn, qint32 dnr, qint32 sn)
{
    db::Result r = db::exec(conn, kOwnerSql, {dnr, sn});
    if (!r.next())
        return std::nullopt;
    return Owner{r.value(0).toInt(), r.value(1).toInt(), r.value(2).toInt(), db::value(r, 3).toString()};
}

bool mayTouch(const Owner &owner, const QString &verb)
{
    clsZyAllgemein allg;
    if (owner.usridx == vb::toLong(allg.USRIDX()))
        return true;
    const QString text = QStringLiteral("Dieser Vorhang gehört dem Disponenten '%1' und kann nur von diesem %2 werden!")
                             .arg(owner.disponent, verb);
    return allg.fktVBAllWaechter(111, owner.fil, text) == 0;
}

bool entryGone(const QSqlDatabase &conn, qint32 dnr, qint32 sn)
{
    if (vb::hasValue(db::scalar(conn, QStringLiteral("SELECT 1 FROM Zy.tblDispo WHERE DNr = ? AND SN = ?"), {dnr, sn})))
        return false;
    if (dropFromBoard(dnr, sn))
        Prompt::message(kDeletedElsewhere, MsgIcon::Warning, MsgButtons::Ok, kTitle);
    return true;
}

void fktDisNeu(const QVariant &persnr, const QVariant &fil, const QVariant &start, const QVariant &ende,
               const QVariant &status, const QVariant &bemerkung)
{
    int step = 29400;
    QString sql;
    try {
        if (!vb::isNumeric(persnr))
            return;
        step = 29401;
        if (!vb::isNumeric(fil))
            return;
        const qint32 pnr = vb::toLong(persnr);
        const qint32 branch = vb::toLong(fil);
        step = 29402;
        QDate first = dateOf(start).value_or(Clock::today());
        step = 29404;
        QDate last = dateOf(ende).value_or(fridayAfter(first));
        step = 29405;
        if (first > last)
            std::swap(first, last);
        const QString chosen = vb::hasValue(status) ? vb::toString(status) : QString();
        const QString state = chosen.isEmpty() ? QStringLiteral("?") : chosen;
        const QString remark = vb::hasValue(bemerkung) ? vb::toString(bemerkung) : QString();
        const qint32 sn = installation();
        clsZyAllgemein allg;
        sql = QStringLiteral("INSERT INTO Zy.tblDispo (SN, persnr, Fil, \"start\", ende, nr, gruppe, status, USRIDX, "
                             "stdsatz, Bemerkung) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, 0, ?)");
        step = 29406;
        const QSqlDatabase conn = dispo().connection();
        step = 29407;
        qint32 dnr = 0;
        if (!writeForPerson(
                conn, PersonKind::Employee, pnr, branch,
                [&] {
                    dnr = qint32(db::insertReturningKey(
                        conn, sql,
                        {sn, pnr, branch, first, last, state, vb::toLong(allg.USRIDX()),
                         remark.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(remark)},
                        QStringLiteral("DNr")));
                },
                QStringLiteral("Es wurde kein Dispo-Vorgang angelegt.")))
            return;
        step = 29410;
        const quint32 colour = statusColour(state);
        step = 29411;
        frmZyDispo *form = frmZyDispo::loaded();
        if (!form)
            return;
        form->setEntryAsRead(dnr, sn, {state, remark});
        ZyGantt &board = *form->phGantX1();
        const int emp = employeeRow(board, pnr, branch);
        if (emp < 0)
            return;
        step = 29412;
        const int row = board.addRow(emp, GanttRowData{Kind::Entry + Kind::DetailRow, dnr, sn, remark, {}, false, false});
        board.addBar(emp, GanttBar{Kind::Entry + Kind::Summary, 0, 0, first, last.addDays(1), colour, 1, 3, 1, {}});
        board.addBar(row, GanttBar{Kind::Entry + Kind::DetailBar, dnr, sn, first, last.addDays(1), colour, 8, 0, 0, {}});
        step = 29413;
        board.setCell(row, 1, shortDate(first));
        board.setCell(row, 2, shortDate(last));
        step = 29414;
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktDisNeu"), sql, step);
    }
}

EntryChange fktDisChange(qint32 dnr, qint32 sn, const EntryDays &shown, const QDate &first, const QDate &last,
                         std::optional<QVariant> status, std::optional<QVariant> bemerkung)
{
    int step = 29600;
    QString sql;
    try {
        if (dnr == 0)
            return EntryChange::Refused;
        step = 29601;
        sql = kOwnerSql;
        const QSqlDatabase conn = dispo().connection();
        const std::optional<Owner> owner = ownerOf(conn, dnr, sn);
        step = 29603;
        if (!owner)
            return entryGone(conn, dnr, sn) ? EntryChange::DeletedElsewhere : EntryChange::Refused;
        step = 29604;
        if (!mayTouch(*owner, QStringLiteral("geändert")))
            return EntryChange::Refused;
        // A last day before the first is refused, not swapped: the clerk's other day stays.
        if (!acceptPeriod(periodOf(QStringLiteral("Zy.tblDispo"), QStringLiteral("ende")), first, last))
            return EntryChange::Refused;
        sql = QStringLiteral("UPDATE Zy.tblDispo SET \"start\" = ?, ende = ?");
        QVariantList values{first, last};
        frmZyDispo *form = frmZyDispo::loaded();
        // Status and remark as the board read them: each is written only while still stored so.
        const std::optional<frmZyDispo::EntryAsRead> asRead = form ? form->entryAsRead(dnr, sn) : std::nullopt;
        const db::Engine engine = db::engineOf(conn);
        QStringList asReadHeld;
        QVariantList asReadValues;
        step = 29605;
        if (status && vb::hasValue(*status) && !vb::toString(*status).isEmpty()) {
            sql += QStringLiteral(", status = ?");
            values << vb::toString(*status);
            if (asRead)
                asReadHeld << db::sql::holdsShown(engine, QStringLiteral("status"), shownText(asRead->status), asReadValues);
        }
        step = 29606;
        if (bemerkung && vb::hasValue(*bemerkung) && !vb::toString(*bemerkung).isEmpty()) {
            sql += QStringLiteral(", Bemerkung = ?");
            values << vb::toString(*bemerkung);
            if (asRead)
                asReadHeld << db::sql::holdsShown(engine, QStringLiteral("Bemerkung"), shownText(asRead->remark), asReadValues);
        }
        // Only while the stored days are those the board shows: a missing day is shown at
        // the board's limit.
        sql += QStringLiteral(" WHERE DNr = ? AND SN = ? AND COALESCE(\"start\", ?) = ? AND COALESCE(ende, ?) = ?");
        for (const QString &held : std::as_const(asReadHeld))
            sql += QStringLiteral(" AND ") + held;
        const QVariant noDay(QMetaType(QMetaType::QDate));
        values << dnr << sn << (form ? QVariant(form->phGantX1()->lowerLimit()) : noDay) << shown.first
               << (form ? QVariant(form->phGantX1()->upperLimit()) : noDay) << shown.last << asReadValues;
        step = 29607;
        if (db::exec(conn, sql, values).numRowsAffected() > 0) {
            // What was not written here (a remark left empty, a status or remark changed
            // elsewhere) stays as stored: the board shows the entry so.
            showStoredEntry(conn, dnr, sn);
            return EntryChange::Written;
        }
        if (entryGone(conn, dnr, sn))
            return EntryChange::DeletedElsewhere;
        showStoredEntry(conn, dnr, sn);
        Prompt::message(kChangedElsewhere, MsgIcon::Warning, MsgButtons::Ok, kTitle);
        return EntryChange::ChangedElsewhere;
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktDisChange"), sql, step);
    }
    return EntryChange::Refused;
}

void fktDisDelete(qint32 dnr, qint32 sn)
{
    int step = 29500;
    QString sql;
    try {
        if (dnr == 0)
            return;
        step = 29501;
        sql = kOwnerSql;
        const QSqlDatabase conn = dispo().connection();
        step = 29502;
        const std::optional<Owner> owner = ownerOf(conn, dnr, sn);
        step = 29503;
        if (!owner) {
            entryGone(conn, dnr, sn);
            return;
        }
        if (!mayTouch(*owner, QStringLiteral("gelöscht")))
            return;
        step = 29504;
        if (Prompt::message(QStringLiteral("Dispo-Vorgang löschen?"), MsgIcon::Question, MsgButtons::YesNo, kTitle,
                            MsgResult::No)
            != MsgResult::Yes)
            return;
        step = 29505;
        sql = QStringLiteral("DELETE FROM Zy.tblDispo WHERE DNr = ? AND SN = ?");
        const RowAsRead done = deleteAsShown(conn, dnr, sn);
        if (done == RowAsRead::ChangedElsewhere) {
            showStoredEntry(conn, dnr, sn);
            Prompt::message(QStringLiteral("Der Dispo-Vorgang wurde inzwischen an einem anderen Arbeitsplatz geändert und "
                                           "wurde nicht gelöscht. Die Dispotafel zeigt ihn jetzt so, wie er gespeichert ist."),
                            MsgIcon::Warning, MsgButtons::Ok, kTitle);
            return;
        }
        if (done == RowAsRead::DeletedElsewhere) {
            entryGone(conn, dnr, sn);
            return;
        }
        // Its detail row and its summary bar leave the board.
        step = 29506;
        dropFromBoard(dnr, sn);
        step = 29509;
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktDisDelete"), sql, step);
    }
}

} // namespace zy::dispo
