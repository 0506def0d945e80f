#include "dispo/overview/chart.h"
#include "dispo/overview/duplik.h"
#include "dispo/overview/frmZyTUebers.h"
#include "dispo/overview/mdlZyTUebers.h"

#include "common/clsZyAllgemein.h"
#include "common/forms/griddatacontrol.h"
#include "common/forms/periods.h"
#include "database/db.h"
#include "database/procedures/registry.h"
#include "database/sqlparts.h"
#include "dispo/board/modDispo.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/utf8.h"
#include "platform/variant.h"
#include "platform/widgets/zydatepicker.h"
#include "platform/widgets/zygantt.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace zy::dispo {

using overview::Entry;
using widgets::ZyGantt;

namespace {

// Per entry kind: table, view, caption, text column, copy and delete procedures, range
// word, blocking documents. Names only from this table.
struct KindDef {
    const char *table;
    const char *view;
    const char *caption;
    const char *textColumn;
    const char *copyProc;
    const char *rangeWord;
    const char *deleteProc;
    const char *documents; // view of blocking documents; nullptr: none
    const char *documentWord;
    const char *subject;
};

const KindDef &def(EntryKind kind)
{
    static const KindDef defs[] = {
        {"Auftrage", "qryAuftrage", "Auftrag", "bez", "prcAufDupl", "Auftragsnummern", "prcAufDelete", "qryReDReNr",
         "Rechnungen", "diesen Auftrag"},
        {"tblIntUeberl", "qryIntUeberl", "interne Überlassung", "Beschreibung", "prcIntUeberlDupl",
         "Überlassungsnummern", "prcIUeDelete", "qryVBDVBNr", "Verrechnungebelege", "diese interne Überlassung"},
        {"tblAufG", "qryBestellung", "Bestellung", "bez", "prcBestDupl", "Bestellnummern", "prcBesDelete", nullptr,
         nullptr, "diese Bestellung"},
    };
    return defs[int(kind)];
}

QVariant nullDate() { return QVariant(QMetaType(QMetaType::QDate)); }

std::function<void(qint32)> &numberHook()
{
    static std::function<void(qint32)> hook;
    return hook;
}

// The entry's summary bar on the heading above its row: its number and branch in its kind's
// colour (an entry of another kind may carry the same number and branch); -1 when none.
int summaryBar(const ZyGantt &g, int heading, EntryKind kind, qint32 number, qint32 branch)
{
    const QList<widgets::GanttBar> &summaries = g.bars(heading);
    for (int i = 0; i < summaries.size(); ++i) {
        const widgets::GanttBar &b = summaries[i];
        if (b.kind == TKind::Summary && b.key == number && b.key2.toInt() == branch && b.colour == overview::entryColour(kind))
            return i;
    }
    return -1;
}

// The entry's bar, summary bar and cells with its days (none: the board period's end, an
// empty cell; the markers of a missing day show an empty cell too).
void showEntryDays(frmZyTUebers &form, EntryKind kind, qint32 number, qint32 branch, const std::optional<QDate> &von,
                   const std::optional<QDate> &bis)
{
    const QDate noStart(1950, 1, 1), noEnd(2050, 12, 31);
    ZyGantt &g = *form.phGantX1;
    const QString tag = overview::entryTag(kind, branch);
    // Drawn as the load draws it.
    const overview::Entry drawn{number, branch, von.value_or(QDate()), bis.value_or(QDate()), QString()};
    const QDate start = overview::barStart(drawn, form.periodFirst), stop = overview::barStop(drawn, form.periodLast);
    for (const widgets::GanttItem &item : g.findBars(number, tag)) {
        widgets::GanttBar &b = g.bar(item.row, item.bar);
        b.start = start;
        b.stop = stop;
    }
    const int row = g.findRow(number, tag);
    if (row >= 0) {
        g.setCell(row, 1, !von || *von == noStart ? QString() : shortDate(*von));
        g.setCell(row, 2, !bis || *bis == noEnd ? QString() : shortDate(*bis));
        const int heading = g.parentRow(row);
        const int summary = heading >= 0 ? summaryBar(g, heading, kind, number, branch) : -1;
        if (summary >= 0) {
            widgets::GanttBar &b = g.bar(heading, summary);
            b.start = start;
            b.stop = stop;
        }
    }
    g.refresh();
}

// Whether the window's detail fields hold that entry as read.
bool hasRead(const frmZyTUebers &form, EntryKind kind, qint32 number, qint32 branch)
{
    return !form.readTag.isEmpty() && form.readTag == overview::entryTag(kind, branch) && form.readNumber == number;
}

std::optional<QDate> dayOf(const QDate &d) { return d.isValid() ? std::optional<QDate>(d) : std::nullopt; }

// The entry leaves the chart: its bar, its summary bar and its row, and the detail fields
// empty.
void dropEntry(frmZyTUebers &form, EntryKind kind, qint32 number, qint32 branch)
{
    ZyGantt &g = *form.phGantX1;
    const QString tag = overview::entryTag(kind, branch);
    const QList<widgets::GanttItem> bars = g.findBars(number, tag);
    if (!bars.isEmpty())
        g.removeBar(bars.first().row, bars.first().bar);
    const int row = g.findRow(number, tag);
    if (row >= 0) {
        const int heading = g.parentRow(row);
        const int summary = heading >= 0 ? summaryBar(g, heading, kind, number, branch) : -1;
        if (summary >= 0)
            g.removeBar(heading, summary);
        g.removeRow(row);
    }
    // No entry is picked until the clerk picks one: the row that took its place is no choice.
    form.clearEntry();
    g.refresh();
}

// An entry deleted at another workstation is the clerk's news: the overview reads it again
// (it goes from the chart) and says so.
void entryGoneElsewhere(frmZyTUebers &form, EntryKind kind, qint32 number, qint32 branch)
{
    dropEntry(form, kind, number, branch);
    tellRowNotDeleted(RowAsRead::DeletedElsewhere);
}

} // namespace

void setDuplicateNumberHook(std::function<void(qint32)> hook) { numberHook() = std::move(hook); }

void fktTUebersFormLoad()
{
    int step = 0;
    frmZyTUebers *form = frmZyTUebers::instance();
    try {
        form->showMaximized();
        form->raise();
        step = 26800;
        try {
            dispo().connection();
        } catch (const std::exception &) {
            // A database that cannot be reached again: the error routine's lost-database
            // path ends the session.
            clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktTUebersFormLoad"), QString(), step);
            return;
        }
        step = 26801;
        form->DispoVon->setEmpty();
        form->DispoBis->setEmpty();
        form->FreieZum->setCurrentDate(Clock::today());
        step = 26802;
        form->buildMenus();
        step = 26807;
        ZyGantt &g = *form->phGantX1;
        g.clear();
        g.setLimits(QDate(1950, 1, 1), QDate(2050, 12, 31));
        step = 26808;
        g.setColumns({QStringLiteral("Name"), QStringLiteral("Start"), QStringLiteral("Stop")}, {100, 75, 75});
        g.setFirstDate(Clock::today().addDays(-1));
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktTUebersFormLoad"), QString(), step);
    }
}

void fktTUebersAufLaden(EntryKind kind, qint32 number, qint32 branch)
{
    const KindDef &d = def(kind);
    const QString sql = QStringLiteral("SELECT * FROM Zy.%1 WHERE ID = ? AND FilA = ?").arg(QLatin1String(d.view));
    frmZyTUebers *form = frmZyTUebers::instance();
    try {
        form->lblVorgang->setText(u(d.caption));
        db::Result r = db::exec(dispo().connection(), sql, {number, branch});
        form->ctlANr->setText(QString::number(number));
        form->ctlFilA->setText(QString::number(branch));
        if (!r.next()) {
            r.release();
            entryGoneElsewhere(*form, kind, number, branch);
            return;
        }
        form->readStart = db::dateOf(db::value(r, QStringLiteral("start")));
        form->readEnde = db::dateOf(db::value(r, QStringLiteral("ende")));
        form->readPersnr = db::value(r, QStringLiteral("persnr"));
        form->readFil = db::value(r, QStringLiteral("Fil"));
        form->readNumber = number;
        form->readTag = overview::entryTag(kind, branch);
        form->DispoVon->setCurrentDate(form->readStart);
        form->DispoBis->setCurrentDate(form->readEnde);
        form->ctlKD->setText(vb::rawText(db::value(r, QLatin1String(d.textColumn))));
        const QString name = vb::rawText(db::value(r, QStringLiteral("name_komplett")));
        form->ctlMA->setText(name.isEmpty() ? QStringLiteral("NICHT BESETZT") : name);
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktTUebersAufLaden"), sql, 0);
    }
}

namespace {

// After a save or a refusal: the entry as stored now, read again into the fields and onto
// the chart (an entry gone meanwhile leaves it).
void showEntryAsStored(frmZyTUebers &form, EntryKind kind, qint32 number, qint32 branch)
{
    fktTUebersAufLaden(kind, number, branch);
    if (hasRead(form, kind, number, branch))
        showEntryDays(form, kind, number, branch, dayOf(form.readStart), dayOf(form.readEnde));
}

} // namespace

bool fktTUebersAufWieGezeichnet(EntryKind kind, qint32 number, qint32 branch, const QDate &drawnStart,
                                const QDate &drawnStop)
{
    frmZyTUebers *form = frmZyTUebers::instance();
    // The entry as stored now, into the fields; gone meanwhile, it leaves the chart and the
    // clerk is told.
    fktTUebersAufLaden(kind, number, branch);
    if (!hasRead(*form, kind, number, branch))
        return false;
    const overview::Entry stored{number, branch, form->readStart, form->readEnde, QString()};
    if (overview::barStart(stored, form->periodFirst) == drawnStart && overview::barStop(stored, form->periodLast) == drawnStop)
        return true;
    showEntryDays(*form, kind, number, branch, dayOf(form->readStart), dayOf(form->readEnde));
    tellCommandNotDone(RowAsRead::ChangedElsewhere,
                       QStringLiteral("Die Verschiebung wurde nicht übernommen; die Tagesübersicht zeigt den Vorgang jetzt "
                                      "so, wie er gespeichert ist."));
    return false;
}

void fktTUebersAufSpeichern(EntryKind kind, qint32 number, qint32 branch)
{
    frmZyTUebers *form = frmZyTUebers::instance();
    QString sql;
    int step = 26850;
    // The days go only into the entry the fields were read from, never into another.
    if (!hasRead(*form, kind, number, branch)) {
        tellNoEntryChosen();
        return;
    }
    try {
        // Either day may be empty; a text that is no date stops the save, named each time.
        const DateReading vonRead = form->DispoVon->takeDay();
        if (vonRead.isRefused())
            return;
        const DateReading bisRead = form->DispoBis->takeDay();
        if (bisRead.isRefused())
            return;
        const std::optional<QDate> von = vonRead.day(), bis = bisRead.day();
        const QString table = QStringLiteral("Zy.") + QLatin1String(def(kind).table);
        if (!acceptPeriod(periodOf(table, QStringLiteral("ende")), von.value_or(QDate()), bis.value_or(QDate())))
            return;
        step = 26851;
        sql = QStringLiteral("UPDATE Zy.%1 SET \"start\" = ?, ende = ? WHERE ID = ? AND FilA = ?").arg(QLatin1String(def(kind).table));
        step = 26852;
        const QSqlDatabase conn = dispo().connection();
        step = 26853;
        const auto day = [](const QDate &d) { return d.isValid() ? QVariant(d) : nullDate(); };
        QList<CellChange> days;
        if (von.value_or(QDate()) != form->readStart)
            days << CellChange{QStringLiteral("\"start\""), day(form->readStart), day(von.value_or(QDate()))};
        if (bis.value_or(QDate()) != form->readEnde)
            days << CellChange{QStringLiteral("ende"), day(form->readEnde), day(bis.value_or(QDate()))};
        const RowAsRead written =
            writeRowsAsRead(conn, table, {QStringLiteral("ID"), QStringLiteral("FilA")}, {RowChange{{number, branch}, days}});
        if (written != RowAsRead::Done) {
            // Changed at another workstation: the entry as stored now, the typed days over it
            // in the fields (one deleted there has nothing to show).
            if (written == RowAsRead::ChangedElsewhere) {
                showEntryAsStored(*form, kind, number, branch);
                if (!hasRead(*form, kind, number, branch))
                    return; // gone since: the clerk has been told
                von ? form->DispoVon->setCurrentDate(*von) : form->DispoVon->setEmpty();
                bis ? form->DispoBis->setCurrentDate(*bis) : form->DispoBis->setEmpty();
            }
            tellRowNotWritten(written);
            return;
        }
        // Only the days changed here were written: a day changed elsewhere stays, and the
        // window shows the entry as stored.
        step = 26854;
        showEntryAsStored(*form, kind, number, branch);
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktTUebersAufSpeichern"), sql, step);
    }
}

namespace {

// The next number of the branch within the user's range (settings rows 154 and 155);
// nullopt when the range is used up.
std::optional<qint32> nextNumber(const QSqlDatabase &conn, const QString &table, qint32 branch, QString &sql, int &step)
{
    const QVariant first = clsZyAllgemein().fktPsyGet(154, 1), last = clsZyAllgemein().fktPsyGet(155, 1);
    const bool hasFirst = vb::isNumeric(first), hasLast = vb::isNumeric(last);
    const qint32 rangeFirst = hasFirst ? vb::toLong(first) : 0, rangeLast = hasLast ? vb::toLong(last) : 0;
    step = 26908;
    sql = QStringLiteral("SELECT MAX(ID) FROM Zy.%1 WHERE FilA = ?").arg(table);
    step = 26909;
    const QVariant max = db::scalar(conn, sql, {branch});
    step = 26910;
    qint32 next = (vb::hasValue(max) ? max.toInt() : 0) + 1;
    step = 26912;
    if (hasFirst && next < rangeFirst)
        next = rangeFirst;
    step = 26913;
    if (hasLast && next > rangeLast) {
        sql = QStringLiteral("SELECT MAX(ID) FROM Zy.%1 WHERE FilA = ? AND ID <= ?").arg(table);
        step = 26914;
        const QVariant below = db::scalar(conn, sql, {branch, rangeLast});
        step = 26916;
        if (!vb::hasValue(below))
            next = hasFirst ? rangeFirst : 1; // nothing of the range used yet: its start
        else if (below.toInt() >= rangeLast)
            return std::nullopt;
        else
            next = std::max(below.toInt() + 1, hasFirst ? rangeFirst : 1); // never below the range
    }
    return next;
}

bool exists(const QSqlDatabase &conn, const QString &table, qint32 number, qint32 branch)
{
    return vb::hasValue(db::scalar(conn, QStringLiteral("SELECT 1 FROM Zy.%1 WHERE ID = ? AND FilA = ?").arg(table),
                                   {number, branch}));
}

} // namespace

void fktTUebersAufDuplik(EntryKind kind, qint32 number, qint32 branch, int copies)
{
    frmZyTUebers *form = frmZyTUebers::instance();
    ZyGantt &g = *form->phGantX1;
    const KindDef &d = def(kind);
    const QString table = QLatin1String(d.table);
    const QString tag = overview::entryTag(kind, branch);
    QString sql;
    int step = 26900;
    try {
        const bool changeable = form->ctlChange->isChecked();
        step = 26902;
        sql = QStringLiteral("SELECT * FROM Zy.%1 WHERE ID = ? AND FilA = ?").arg(QLatin1String(d.view));
        step = 26903;
        const QSqlDatabase conn = dispo().connection();
        QDate copyStart;
        QVariant persnr = 0, fil = 0;
        {
            step = 26904;
            db::Result src = db::exec(conn, sql, {number, branch});
            if (!src.next()) {
                src.release();
                entryGoneElsewhere(*form, kind, number, branch);
                return;
            }
            step = 26905;
            const QDate ende = db::dateOf(db::value(src, QStringLiteral("ende")));
            copyStart = ende.isValid() ? ende.addDays(1) : Clock::today();
            const QVariant p = db::value(src, QStringLiteral("persnr")), f = db::value(src, QStringLiteral("Fil"));
            persnr = vb::isNumeric(p) ? vb::toLong(p) : 0;
            fil = vb::isNumeric(f) ? vb::toLong(f) : 0;
        }
        step = 26907;
        const QList<widgets::GanttItem> sourceBars = g.findBars(number, tag);
        const QVariant sn = clsZyAllgemein().fktPsyGet(16, 1);
        const QVariant usridx = clsZyAllgemein().USRIDX();
        for (int copy = 0; copy < std::max(1, copies); ++copy) {
            qint32 next = 0;
            // The highest number plus one; false when the range is used up.
            const auto choose = [&] {
                const std::optional<qint32> chosen = nextNumber(conn, table, branch, sql, step);
                if (chosen) {
                    next = *chosen;
                    if (numberHook())
                        numberHook()(next);
                }
                return chosen.has_value();
            };
            bool rangeUsedUp = !choose();
            bool sourceGone = false;
            if (!rangeUsedUp) {
                step = 26919;
                db::Transaction tx(conn);
                tx.lockTable(QStringLiteral("Zy.") + table);
                // The source may have been deleted at another workstation since it was read;
                // under the lock it stays as it is until the copy is made.
                sourceGone = !exists(conn, table, number, branch);
                // Another workstation may have taken the number before the lock: under it
                // the next free one is chosen again, and no one else can take that one.
                rangeUsedUp = !sourceGone && exists(conn, table, next, branch) && !choose();
                if (!rangeUsedUp && !sourceGone) {
                    const db::ProcArgs args{{QStringLiteral("lngANr"), number},    {QStringLiteral("lngFilA"), branch},
                                            {QStringLiteral("lngUSRIDX"), usridx}, {QStringLiteral("lngANrNeu"), next},
                                            {QStringLiteral("lngFilANeu"), branch}, {QStringLiteral("lngSN"), sn}};
                    sql = db::Procedures::callText(QStringLiteral("Zy.") + QLatin1String(d.copyProc), args);
                    step = 26920;
                    db::Procedures::call(conn, QLatin1String(d.copyProc), args);
                    sql = QStringLiteral("UPDATE Zy.%1 SET persnr = ?, Fil = ?, \"start\" = ? WHERE ID = ? AND FilA = ?").arg(table);
                    step = 26921;
                    db::exec(conn, sql, {persnr, fil, copyStart, next, branch});
                    if (kind == EntryKind::Assignment) {
                        step = 26923;
                        sql = QStringLiteral("SELECT SAufKey, SNL FROM Zy.tblSammelAufL WHERE ID = ? AND FilA = ? "
                                             "ORDER BY SAufKey, SNL");
                        QVariantList link;
                        {
                            db::Result r = db::exec(conn, sql, {number, branch});
                            if (r.next())
                                link = {db::value(r, 0), db::value(r, 1)};
                        }
                        if (!link.isEmpty()) {
                            step = 26926;
                            sql = QStringLiteral("INSERT INTO Zy.tblSammelAufL (SAufKey, SNL, SN, ID, FilA) VALUES (?, ?, ?, ?, ?)");
                            db::exec(conn, sql, {link[0], link[1], sn, next, branch});
                        }
                    }
                    tx.commit();
                }
            }
            if (sourceGone) {
                entryGoneElsewhere(*form, kind, number, branch);
                return;
            }
            if (rangeUsedUp) {
                Prompt::message(QStringLiteral("Es stehen Ihnen keine weiteren %1 zur Verfügung.\rSie müssen den Ihnen "
                                               "zugewiesenen Nummernkreis erweitern.")
                                    .arg(u(d.rangeWord)),
                                MsgIcon::Warning, MsgButtons::Ok, kTitle);
                return;
            }
            step = 26931;
            sql = QStringLiteral("SELECT * FROM Zy.%1 WHERE ID = ? AND FilA = ?").arg(QLatin1String(d.view));
            Entry e;
            {
                db::Result r = db::exec(conn, sql, {next, branch});
                if (!r.next())
                    throw db::DbError(QStringLiteral("Kein aktueller Datensatz."), sql);
                step = 26932;
                e.id = next;
                e.fila = branch;
                e.start = db::dateOf(db::value(r, QStringLiteral("start")));
                e.ende = db::dateOf(db::value(r, QStringLiteral("ende")));
                e.text = vb::rawText(db::value(r, QStringLiteral("name_komplett")));
                if (e.text.isEmpty())
                    e.text = QStringLiteral("NICHT BESETZT");
            }
            step = 26933;
            const int sourceRow = g.findRow(number, tag);
            if (sourceRow < 0)
                continue;
            step = 26934;
            const int row = overview::addEntryRow(g, sourceRow, kind, e, form->periodFirst, form->periodLast, changeable);
            if (!sourceBars.isEmpty())
                g.addLink({3, sourceBars.first().row, sourceBars.first().bar, row, 0});
        }
        step = 26938;
        const int sourceRow = g.findRow(number, tag);
        if (sourceRow >= 0)
            g.setRowMark(sourceRow, true);
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktTUebersAufDuplik"), sql, step);
    }
}

namespace {

// The documents (invoices, vouchers) not cancelled that keep the entry, one a line; empty
// when none does.
QString blockingDocuments(const QSqlDatabase &conn, const KindDef &d, qint32 number, qint32 branch, QString &sql)
{
    sql = QStringLiteral("SELECT renr, renrex, FilRechnung FROM Zy.%1 WHERE ID = ? AND FilA = ? ORDER BY renr, renrex, FilRechnung")
              .arg(QLatin1String(d.documents));
    QString list;
    db::Result r = db::exec(conn, sql, {number, branch});
    while (r.next()) {
        const QString ex = vb::rawText(db::value(r, 1));
        list += (ex.isEmpty() ? vb::rawText(db::value(r, 0)) : ex) + QLatin1Char('.') + vb::rawText(db::value(r, 2)) +
                QLatin1Char('\r');
    }
    return list;
}

void tellBlockingDocuments(const KindDef &d, const QString &list)
{
    Prompt::message(QStringLiteral("Sie können %1 erst dann löschen, wenn folgende %2 storniert sind:\r%3")
                        .arg(u(d.subject), u(d.documentWord), list),
                    MsgIcon::Warning, MsgButtons::Ok, kTitle);
}

// Deletes the entry with all that belongs to it (its delete procedure), in one transaction
// and only while it is stored as the window read it: its days and its employee, and no
// document made for it meanwhile (then `documents` names them).
RowAsRead deleteAsShown(const QSqlDatabase &conn, const frmZyTUebers &form, EntryKind kind, qint32 number, qint32 branch,
                        const db::ProcArgs &args, QString &documents)
{
    const KindDef &d = def(kind);
    const QString table = QStringLiteral("Zy.") + QLatin1String(d.table);
    QVariantList binds;
    const db::Engine engine = db::engineOf(conn);
    const auto day = [](const QDate &shownDay) { return shownDay.isValid() ? QVariant(shownDay) : nullDate(); };
    const QStringList held{db::sql::holdsShown(engine, QStringLiteral("\"start\""), day(form.readStart), binds),
                           db::sql::holdsShown(engine, QStringLiteral("ende"), day(form.readEnde), binds),
                           db::sql::holdsShown(engine, QStringLiteral("persnr"), form.readPersnr, binds),
                           db::sql::holdsShown(engine, QStringLiteral("Fil"), form.readFil, binds)};
    const QString asShown = QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(held.join(QStringLiteral(" AND ")));
    binds << number << branch;
    db::Transaction tx(conn);
    // No other workstation changes the entry between the comparison and the delete.
    tx.lockTable(table);
    {
        db::Result r = db::exec(conn, QStringLiteral("SELECT %1 FROM %2 WHERE ID = ? AND FilA = ?").arg(asShown, table), binds);
        if (!r.next())
            return RowAsRead::DeletedElsewhere;
        if (r.value(0).toInt() != 1)
            return RowAsRead::ChangedElsewhere;
    }
    QString sql;
    if (d.documents && !(documents = blockingDocuments(conn, d, number, branch, sql)).isEmpty())
        return RowAsRead::ChangedElsewhere;
    db::Procedures::call(conn, QLatin1String(d.deleteProc), args);
    tx.commit();
    return RowAsRead::Done;
}

} // namespace

void fktTUebersAufDel(EntryKind kind, qint32 number, qint32 branch)
{
    frmZyTUebers *form = frmZyTUebers::instance();
    const KindDef &d = def(kind);
    QString sql;
    int step = 30000;
    // Only the entry the fields show is deleted, compared as they show it: never one by its
    // key alone.
    if (!hasRead(*form, kind, number, branch)) {
        tellNoEntryChosen();
        return;
    }
    try {
        if (d.documents && clsZyAllgemein().fktVBAllWaechter(1002, vb::toLong(clsZyAllgemein().Mandant())) != 0)
            return;
        step = 30001;
        const QSqlDatabase conn = dispo().connection();
        if (d.documents) {
            step = 30002;
            const QString list = blockingDocuments(conn, d, number, branch, sql);
            if (!list.isEmpty()) {
                step = 30006;
                tellBlockingDocuments(d, list);
                return;
            }
            step = 30007;
        }
        if (Prompt::message(QStringLiteral("Wollen Sie %1löschen?").arg(u(d.subject)), MsgIcon::Question,
                            MsgButtons::YesNo, kTitle, MsgResult::No) != MsgResult::Yes)
            return;
        step = 30008;
        const db::ProcArgs args{{QStringLiteral("lngANr"), number}, {QStringLiteral("lngFilA"), branch}};
        sql = db::Procedures::callText(QStringLiteral("Zy.") + QLatin1String(d.deleteProc), args);
        QString documents;
        const RowAsRead done = deleteAsShown(conn, *form, kind, number, branch, args, documents);
        if (!documents.isEmpty()) {
            tellBlockingDocuments(d, documents);
            return;
        }
        if (done == RowAsRead::DeletedElsewhere) {
            entryGoneElsewhere(*form, kind, number, branch);
            return;
        }
        if (done == RowAsRead::ChangedElsewhere) {
            // Read again: the fields and the chart show the entry as stored now.
            showEntryAsStored(*form, kind, number, branch);
            tellRowNotDeleted(done);
            return;
        }
        step = 30009;
        dropEntry(*form, kind, number, branch);
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktTUebersAufDel"), sql, step);
    }
}

} // namespace zy::dispo
