/*
 * The module behind the matching window. It keeps one search run per window (g_searchId, paired
 * with sn()), narrows and scores persons through stored procedures chosen by person kind, and
 * shows the results in the two grids. fktMatchStart prepares the window for an order or a free
 * search. Step 1 binds the hit list, and steps 2 to 5 need that binding before they run; each of
 * them calls procedures and then reads the list again. fktMatchSpeichern commits or undoes scores.
 * fktMatchAuto chains the steps with pauses and commits, and take-over and print hand the result
 * to the dispo command channel.
 */
#include "dispo/matching/mdlMatching.h"

#include "common/clsZyAllgemein.h"
#include "database/db.h"
#include "dispo/board/modDispo.h"
#include "dispo/matching/frmZyMatching.h"
#include "dispo/matching/searchgrid.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/utility.h"
#include "platform/variant.h"
#include "platform/widgets/zydatepicker.h"
#include "platform/widgets/zycombobox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QHeaderView>

namespace zy::matching {

namespace {

// When set, this replaces db::Procedures::call for every procedure that call() runs; the call text
// for failure reports is built either way.
ProcedureCall g_call;
// When set, the automatic run pauses through this instead of pauseKeepingPaint.
Pause g_pause;
// SuchID of this window's row in tblPSucheLauf; 0 means none yet, so takeSearch inserts one. Every
// procedure call, grid binding and commit filters by it together with sn().
int g_searchId = 0;
// Counts successful commits (mode 1) of storeScores, including those of the automatic run; read
// through commitCount.
quint64 g_commits = 0;

const QString kNoBase = QStringLiteral("Bitte führen Sie zuerst eine Basisauswahl (Schritt 1) aus!");
const QString kNoDate = QStringLiteral("Bitte geben Sie ein Datum ein!");

frmZyMatching *form() { return frmZyMatching::instance(); }
QSqlDatabase conn() { return dispo::dispo().connection(); }
// Read again on every call; it is the SN value paired with SuchID in every query and procedure
// call of this module.
QVariant sn() { return vb::toLong(clsZyAllgemein().fktPsyGet(16, 1)); }
void info(const QString &text) { Prompt::message(text, MsgIcon::Information, MsgButtons::Ok); }
// Callers catch std::exception and pass the failure here with the routine's name, the statement in
// hand and the step reached, so no failure leaves the module's entry points.
void report(const char *routine, const QString &sql, int step)
{
    clsZyAllgemein().fktVBErrorHandler(QString::fromUtf8(routine), sql, step);
}

// The person kind of the window: the letter of its procedures and its hit view.
struct Kind {
    QString letter;
    QString view;
};
// Only option button 1 gives kind P; any other state of the buttons gives kind B.
Kind kind()
{
    return form()->OsenXPOptionButton1->isChecked() ? Kind{QStringLiteral("P"), QStringLiteral("qryPersonal2")}
                                                    : Kind{QStringLiteral("B"), QStringLiteral("qryBewerber2")};
}

// Runs one procedure of the search; `sql` holds its call text for a failure report.
void call(QString &sql, const QString &name, db::ProcArgs args)
{
    // Every procedure gets lngSuchID and lngSN appended after its own arguments, so callers pass
    // only their specific ones: a call with {dat} runs with dat, lngSuchID, lngSN.
    args << db::ProcArg{QStringLiteral("lngSuchID"), g_searchId} << db::ProcArg{QStringLiteral("lngSN"), sn()};
    // The text is stored before the call runs, so a failure caught by the caller reports the call
    // that failed.
    sql = db::Procedures::callText(name, args);
    if (g_call)
        g_call(conn(), name, args);
    else
        db::Procedures::call(conn(), name, args);
}

// Example: kind P with suffix "SucheN7" gives "Zy.prcPSucheN7".
QString proc(const Kind &k, const char *suffix) { return QStringLiteral("Zy.prc%1%2").arg(k.letter, QLatin1String(suffix)); }

// The hit list: the hits of this search and kind with the person view's columns.
QString hitsFrom(const QString &view)
{
    // The three placeholders are SN, SuchID and PersArt in that order; callers bind {sn(),
    // g_searchId, k.letter}. The view name is pasted as text and comes only from kind().
    return QStringLiteral("FROM Zy.%1 v JOIN Zy.tblPSuche h ON (h.Fil = v.Fil) AND (h.persnr = v.persnr) "
                          "WHERE (h.SN = ?) AND (h.SuchID = ?) AND (h.PersArt = ?)")
        .arg(view);
}

// The same list driven by the hit rows: a screen of them sorted and paged before the
// persons are joined.
SearchGrid::Driving hitRows(const QString &view)
{
    // The driving alias, the hit rows' FROM and WHERE with the same three placeholders as
    // hitsFrom, and the join that adds the view's columns, so one list of bound values serves both
    // forms.
    return {QStringLiteral("h"),
            QStringLiteral("FROM Zy.tblPSuche h WHERE (h.SN = ?) AND (h.SuchID = ?) AND (h.PersArt = ?)"),
            QStringLiteral("JOIN Zy.%1 v ON (h.Fil = v.Fil) AND (h.persnr = v.persnr)").arg(view)};
}

void refreshHits(QString &sql)
{
    // The statement is taken before the refresh so that a failing refresh is reported with the
    // grid's own statement.
    sql = form()->TDBGrid1->statement();
    form()->TDBGrid1->refresh(true);
}

// A new search of this window and run, or the one it has; idle searches of a day go.
void takeSearch(QString &sql)
{
    const QSqlDatabase db = conn();
    const QDate today = Clock::today();
    // An existing search is kept alive by touching ZuletztAm; it is reused only if its row still
    // exists. If the idle purge of another run removed it, a new search is made below.
    if (g_searchId != 0) {
        sql = QStringLiteral("UPDATE Zy.tblPSucheLauf SET ZuletztAm = ? WHERE SuchID = ?");
        if (db::exec(db, sql, {today, g_searchId}).numRowsAffected() > 0)
            return;
    }
    // The purge and the new run row are committed together at tx.commit().
    db::Transaction tx(db);
    // Runs last used before yesterday are idle: one touched yesterday survives, one touched two
    // days ago is deleted.
    const QDate idle = today.addDays(-1);
    // Hit and qualification rows go before the run rows, since their subquery finds idle searches
    // through tblPSucheLauf.
    for (const char *table : {"tblPSuche", "tblPSuche2"}) {
        sql = QStringLiteral("DELETE FROM Zy.%1 WHERE SuchID IN (SELECT SuchID FROM Zy.tblPSucheLauf WHERE ZuletztAm < ?)")
                  .arg(QLatin1String(table));
        db::exec(db, sql, {idle});
    }
    sql = QStringLiteral("DELETE FROM Zy.tblPSucheLauf WHERE ZuletztAm < ?");
    db::exec(db, sql, {idle});
    sql = QStringLiteral("INSERT INTO Zy.tblPSucheLauf (SN, ZuletztAm) VALUES (?, ?)");
    // The key SuchID returned by the insert becomes this window's search until resetSearch.
    g_searchId = int(db::insertReturningKey(db, sql, {sn(), today}, QStringLiteral("SuchID")));
    tx.commit();
}

// The list entries of a list with several columns: the first column is its text.
void fillColumns(QComboBox *box, const QStringList &headers, const QList<QStringList> &rows)
{
    // The model is parented to the box, so it is deleted with the box.
    auto *model = new QStandardItemModel(0, int(headers.size()), box);
    model->setHorizontalHeaderLabels(headers);
    for (const QStringList &r : rows) {
        QList<QStandardItem *> items;
        for (const QString &cell : r)
            items << new QStandardItem(cell);
        model->appendRow(items);
    }
    // The text is taken before the model is swapped and the index set to -1 and is put back at the
    // end. A shift code such as "F" therefore stays as text even though no row is selected.
    const QString text = box->currentText();
    auto *view = new QTableView(box);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    box->setModel(model);
    box->setView(view);
    // Column 0 is what the box shows and returns as currentText; the other columns appear only in
    // the drop-down table.
    box->setModelColumn(0);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

// NULL and invalid values both become empty text, so database NULLs show as empty fields.
QString text(const QVariant &v) { return v.isNull() || !v.isValid() ? QString() : v.toString(); }

// The window as a free search shows it, without lists: nothing of an earlier order.
void clearOrder(frmZyMatching *f)
{
    // "0" in the order and customer fields stands for no order; the automatic run's step 4 reads
    // nr and gruppe from here.
    for (QLineEdit *e : {f->ID, f->FilA, f->nr, f->gruppe})
        e->setText(QStringLiteral("0"));
    f->bez->clear();
    f->ctlPLZ->clear();
    f->ctlFilterSchicht->setCurrentIndex(-1);
    f->ctlFilterSchicht->setEditText(QString());
    f->ctlSchichtVerboten->clear();
    f->ctlBeschaeftigtAm->setCurrentDate(Clock::today());
    f->ctlFilter7->setCurrentDate(Clock::today());
    // With TDBGrid1 unbound, requireBase refuses steps 2 to 5 until step 1 binds it again.
    f->TDBGrid2->unbind();
    f->TDBGrid1->unbind();
}

// The day steps 2 and 4 search by: nullopt when empty or no date, the clerk told.
std::optional<QDate> filterDay(frmZyMatching *f)
{
    // An empty field tells the clerk and yields nullopt; any other reading that is not a day
    // yields nullopt without a message here.
    const DateReading day = f->ctlFilter7->takeDay();
    if (day.isEmpty())
        info(kNoDate);
    return day.isDay() ? day.day() : std::nullopt;
}

bool requireBase()
{
    // Only step 1 binds the hit list, so a bound list is the sign that a base selection exists.
    if (form()->TDBGrid1->isBound())
        return true;
    info(kNoBase);
    return false;
}

} // namespace

// Tests or hosts can replace the procedure runner and the pause; empty functions restore the
// defaults.
void setProcedureCall(ProcedureCall c) { g_call = std::move(c); }
void setPause(Pause p) { g_pause = std::move(p); }
void pauseKeepingPaint(int milliseconds) { util::sleepPainting(milliseconds); }
int searchId() { return g_searchId; }
quint64 commitCount() { return g_commits; }
// Only the id is forgotten; the next takeSearch inserts a new run row, and the old one is removed
// later by the idle purge.
void resetSearch() { g_searchId = 0; }

// --- start ---------------------------------------------------------------------------

QVariant fktMatchStart(const QVariant &varANr, const QVariant &varFilA, const QVariant &strTabelle)
{
    frmZyMatching *f = form();
    // Step numbers from 29800 mark progress; the last one set is the one reported on failure.
    int step = 29800;
    QString sql;
    try {
        // A non-numeric order number or branch counts as 0, and order number 0 means a free
        // search.
        const qint32 anr = vb::isNumeric(varANr) ? vb::toLong(varANr) : 0;
        const qint32 fila = vb::isNumeric(varFilA) ? vb::toLong(varFilA) : 0;
        step = 29801;
        const QSqlDatabase db = conn();
        takeSearch(sql);
        QDate orderDate = Clock::today();
        qint32 knr = 0, grp = 0;
        QString name;
        if (anr != 0) {
            step = 29803;
            for (QPushButton *b : std::as_const(f->ctlAbschliessen))
                b->setEnabled(true);
            step = 29804;
            // The order table comes from the host: only the schema's order tables.
            const QString table = vb::toString(strTabelle);
            // The table name is pasted into the SQL, so only these two names are accepted, in any
            // case; any other name leaves row empty and is treated as a missing order.
            const bool known = table.compare(QLatin1String("Auftrage"), Qt::CaseInsensitive) == 0
                               || table.compare(QLatin1String("tblAufG"), Qt::CaseInsensitive) == 0;
            QVariantList row;
            if (known) {
                sql = QStringLiteral("SELECT nr, gruppe, EinsatzPLZ, SchichtBeginn, \"start\" FROM Zy.%1 WHERE ID = ? AND FilA = ?")
                          .arg(table);
                db::Result r = db::exec(db, sql, {anr, fila});
                // Only the first matching row is read, its five columns in select order.
                if (r.next())
                    for (int i = 0; i < 5; ++i)
                        row << db::value(r, i);
            }
            step = 29805;
            if (row.isEmpty()) {
                // Nothing to hand a person to: "Übernehmen" is not offered, and nothing of
                // the order searched before stays on the screen as if it were this one.
                for (QPushButton *b : std::as_const(f->ctlAbschliessen))
                    b->setEnabled(false);
                clearOrder(f);
                Prompt::message(QStringLiteral("Der Auftrag %1.%2 existiert nicht.").arg(anr).arg(fila), MsgIcon::Information);
                // The early return comes after takeSearch but before the window is shown and its
                // lists are filled.
                return {};
            }
            // NULL customer number or group counts as 0, and customer 0 skips the name lookup.
            knr = row[0].isNull() ? 0 : vb::toLong(row[0]);
            grp = row[1].isNull() ? 0 : vb::toLong(row[1]);
            f->ctlPLZ->setText(text(row[2]));
            f->ctlFilterSchicht->setEditText(text(row[3]));
            // The order's start replaces today for both date fields only when it is a valid date.
            if (row[4].toDate().isValid())
                orderDate = row[4].toDate();
            step = 29806;
            if (knr > 0) {
                sql = QStringLiteral("SELECT bez FROM Zy.tblDebit WHERE (nr = ?) AND (gruppe = ?)");
                const QVariant b = db::scalar(db, sql, {knr, grp});
                // An absent customer leaves the name empty.
                if (b.isValid())
                    name = text(b);
            }
        } else {
            step = 29802;
            for (QPushButton *b : std::as_const(f->ctlAbschliessen))
                b->setEnabled(false);
            // A free search starts from no order: nothing of the order searched before
            // (its shift, postcode, hits) is a criterion of this one.
            clearOrder(f);
        }
        step = 29807;
        f->ID->setText(QString::number(anr));
        f->FilA->setText(QString::number(fila));
        f->ctlBeschaeftigtAm->setCurrentDate(orderDate);
        f->ctlFilter7->setCurrentDate(orderDate);
        f->nr->setText(QString::number(knr));
        f->gruppe->setText(QString::number(grp));
        f->bez->setText(name);
        step = 29808;
        call(sql, QStringLiteral("Zy.prcQualDSelect"), {{QStringLiteral("lngKNr"), knr}, {QStringLiteral("lngGrp"), grp}});
        step = 29809;
        sql = QStringLiteral("SELECT PSID FROM Zy.tblPSuche2 WHERE SN = ? AND SuchID = ?");
        // If this search has no qualification row in tblPSuche2 after the call, the clerk is
        // offered the call again with customer 0.0, which the message calls all qualifications.
        if (!db::scalar(db, sql, {sn(), g_searchId}).isValid()) {
            const QString q = QStringLiteral("Bei dem Kunden %1.%2 sind keine Qualifikationen hinterlegt.\r"
                                             "Sollen alle Qualifikationen angezeigt werden?")
                                  .arg(knr)
                                  .arg(grp);
            if (Prompt::message(q, MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes) {
                step = 29810;
                call(sql, QStringLiteral("Zy.prcQualDSelect"), {{QStringLiteral("lngKNr"), 0}, {QStringLiteral("lngGrp"), 0}});
            }
        }
        step = 29811;
        // The window is shown before the grids are bound.
        f->show();
        step = 29812;
        // Qualification rows of this search are sorted by Str3 then Str1; step 1 in mode 1 counts
        // the ticks (Sel1) in this table.
        f->TDBGrid2->bind(db, QStringLiteral("FROM Zy.tblPSuche2 WHERE SN = ? AND SuchID = ?"), {sn(), g_searchId},
                          QStringLiteral("Str3 ASC, Str1 ASC"));
        step = 29813;
        f->TDBGrid1->resetSortFlags();
        step = 29814;
        f->TDBGrid2->resetSortFlags();
        step = 29815;
        // Emptying the list drops an entry picked in an earlier search, and with it the
        // text: the order's starting shift is put back.
        const QString shift = f->ctlFilterSchicht->currentText();
        // Clearing drops the rows and the text; the text is put back so that fillColumns, which
        // keeps the current text, keeps the order's shift.
        f->ctlFilterSchicht->clear();
        f->ctlFilterSchicht->setEditText(shift);
        step = 29816;
        sql = QStringLiteral("SELECT SCodeKurz, SCodeLang, SCodeNichtNach FROM Zy.tblSCodes ORDER BY SCodeReihe ASC, SCodeKurz ASC");
        QList<QStringList> shifts;
        {
            db::Result r = db::exec(db, sql);
            while (r.next())
                shifts << QStringList{text(db::value(r, 0)), text(db::value(r, 1)), text(db::value(r, 2))};
        }
        fillColumns(f->ctlFilterSchicht,
                    {QStringLiteral("Schicht (kurz)"), QStringLiteral("Schicht (lang)"), QStringLiteral("darf nicht folgen auf")},
                    shifts);
        // Only the row whose short code equals the shift sets the forbidden list; if no row
        // matches, the field keeps its text.
        for (const QStringList &s : std::as_const(shifts))
            if (s[0] == shift)
                f->ctlSchichtVerboten->setText(s[2]);
        step = 29817;
        // Filled with nothing chosen: step 3 searches by what the clerk picks, never by a first entry.
        widgets::fillUnchosen(f->ctlGeschlecht, {QStringLiteral("M"), QStringLiteral("W"), QStringLiteral("*")});
        step = 29818;
        widgets::fillUnchosen(f->ctlStaatsangehoerigkeit, {QStringLiteral("D"), QStringLiteral("EU"), QStringLiteral("*")});
        step = 29819;
        f->ctlFuehrerschein->clear();
        step = 29820;
        sql = QStringLiteral("SELECT Klasse, Beschreibung FROM Zy.tblFSchein");
        QList<QStringList> licences;
        {
            db::Result r = db::exec(db, sql);
            while (r.next())
                licences << QStringList{text(db::value(r, 0)), text(db::value(r, 1))};
        }
        // "*" is always the last entry of the licence list.
        licences << QStringList{QStringLiteral("*"), QStringLiteral("nicht benötigt")};
        fillColumns(f->ctlFuehrerschein, {QStringLiteral("Klasse"), QStringLiteral("Beschreibung")}, licences);
        step = 29821;
        // The query is run only for its column names; persnr = 0 is in the WHERE clause. These
        // names become the choices of step 3's field filters.
        sql = QStringLiteral("SELECT * FROM Zy.qryPerSuche WHERE persnr = 0");
        QStringList columns;
        {
            db::Result r = db::exec(db, sql);
            const QSqlRecord rec = r.record();
            for (int i = 0; i < rec.count(); ++i)
                columns << rec.fieldName(i);
        }
        step = 29822;
        for (QComboBox *c : std::as_const(f->ctlFilterfeld))
            widgets::fillUnchosen(c, columns, c->currentText());
        step = 29823;
        f->buildMenus();
        step = 29827;
    } catch (const std::exception &) {
        // Any failure is reported once with the last statement and step; the function returns an
        // empty value in all cases.
        report("fktMatchStart", sql, step);
    }
    return {};
}

void frmZyMatching::shiftPicked()
{
    const QString code = ctlFilterSchicht->currentText();
    // An empty shift changes nothing, and an unknown code leaves the forbidden list as it was.
    if (code.isEmpty())
        return;
    const QString sql = QStringLiteral("SELECT SCodeNichtNach FROM Zy.tblSCodes WHERE SCodeKurz = ?");
    try {
        db::Result r = db::exec(conn(), sql, {code});
        if (r.next())
            ctlSchichtVerboten->setText(text(db::value(r, 0)));
    } catch (const std::exception &) {
        report("fktMatchSchicht", sql, 0);
    }
}

// --- commit and undo -------------------------------------------------------------------

namespace {

// Commit (1) or undo; the hit list is read again unless the caller has it current.
void storeScores(int mode, bool reread)
{
    QString sql;
    try {
        // Only the rows the statement changes: a step that touched few rows costs few.
        sql = mode == 1 ? QStringLiteral("UPDATE Zy.tblPSuche SET Val2 = Val1 WHERE (SN = ?) AND (SuchID = ?) "
                                         "AND Val2 IS DISTINCT FROM Val1")
                        : QStringLiteral("UPDATE Zy.tblPSuche SET Val1 = Val2, Str1 = NULL WHERE (SN = ?) AND (SuchID = ?) "
                                         "AND (Val1 IS DISTINCT FROM Val2 OR Str1 IS NOT NULL)");
        db::exec(conn(), sql, {sn(), g_searchId});
        // The counter rises only for mode 1 and only after the update succeeded.
        if (mode == 1)
            ++g_commits;
        // An unbound hit list is not refreshed.
        if (reread && form()->TDBGrid1->isBound())
            refreshHits(sql);
    } catch (const std::exception &) {
        report("fktMatchSpeichern", sql, 0);
    }
}

} // namespace

QVariant fktMatchSpeichern(int mode)
{
    // The public entry always reads the hit list again.
    storeScores(mode, true);
    return {};
}

// --- the steps' shared frame ---------------------------------------------------------

// What a step's body has in hand for a failure report.
struct Frame {
    QString sql;
    int step;
};

// Steps 2 to 5 (and step 1 without them): the refusal before a base selection, the
// person kind, the connection opened again; the body's calls; then the hit list read
// again best first, True. A refusal of the body is False without a read; a failure is
// reported once with the routine's name, the statement in hand and the step.
bool runStep(const char *routine, int firstStep, bool needsBase, bool reread,
             const std::function<bool(Frame &, const Kind &)> &body)
{
    // The body updates sql and step as it goes, so a report shows the last statement and the step
    // reached.
    Frame fr{QString(), firstStep};
    try {
        // requireBase tells the clerk itself.
        if (needsBase && !requireBase())
            return false;
        const Kind k = kind();
        conn();
        // A False from the body skips the reread; the automatic run stops on any False.
        if (!body(fr, k))
            return false;
        if (reread)
            refreshHits(fr.sql);
        return true;
    } catch (const std::exception &) {
        report(routine, fr.sql, fr.step);
        return false;
    }
}

// --- step 1 ----------------------------------------------------------------------------

bool fktMatch1Qual(int mode)
{
    frmZyMatching *f = form();
    // Step 1 needs no base and skips the reread, because it binds TDBGrid1 itself at the end.
    return runStep("fktMatch1Qual", 29850, false, false, [&](Frame &fr, const Kind &k) {
        const QSqlDatabase db = conn();
        fr.step = 29852;
        // A nonzero mode searches by ticked qualifications; mode 0 searches by the profession
        // text.
        if (mode != 0) {
            fr.step = 29855;
            // A tick reaches the table at once, so the count sees it.
            fr.sql = QStringLiteral("SELECT COUNT(PSID) FROM Zy.tblPSuche2 WHERE (SN = ?) AND (SuchID = ?) AND (Sel1 = 1)");
            const QVariant count = db::scalar(db, fr.sql, {sn(), g_searchId});
            fr.step = 29856;
            // A NULL count is taken as 0, so no tick refuses the step.
            if ((count.isNull() ? 0 : count.toLongLong()) <= 0) {
                info(QStringLiteral("Bitte selektieren Sie Qualifikationen, nach denen Sie suchen!"));
                return false;
            }
            // A search is taken only after the input check passes.
            takeSearch(fr.sql);
            fr.step = 29857;
            call(fr.sql, proc(k, "SucheN1"), {{QStringLiteral("lngMandant"), vb::toLong(clsZyAllgemein().Mandant())}});
        } else {
            const QString beruf = f->ctlQual->text();
            if (beruf.isEmpty()) {
                info(QStringLiteral("Bitte geben Sie einen Beruf an, nach dem Sie suchen!"));
                return false;
            }
            takeSearch(fr.sql);
            fr.step = 29853;
            // The profession is wrapped in % for a contains match: "Lager" is passed as "%Lager%".
            call(fr.sql, proc(k, "Suche2"), {{QStringLiteral("strBeruf"), QStringLiteral("%") + beruf + QStringLiteral("%")}});
        }
        fr.step = 29858;
        clsZyAllgemein().fktVBMsg(QStringLiteral("Selektion erfolgt..."));
        // With option button 4 checked, Suche3 also runs after the selection.
        if (f->OsenXPOptionButton4->isChecked()) {
            fr.step = 29859;
            call(fr.sql, proc(k, "Suche3"), {{QStringLiteral("lngMandant"), vb::toLong(clsZyAllgemein().Mandant())}});
        }
        fr.step = 29860;
        if (f->ctlNurBeschaeftigte->isChecked()) {
            const DateReading day = f->ctlBeschaeftigtAm->takeDay();
            // A refused date ends step 1 with False before the grid is bound; a reading that is
            // neither refused nor a day only skips Suche7.
            if (day.isRefused())
                return false;
            fr.step = 29861;
            if (day.isDay())
                call(fr.sql, proc(k, "Suche7"), {{QStringLiteral("dat"), *day.day()}});
        }
        fr.step = 29862;
        fr.sql = hitsFrom(k.view);
        fr.step = 29863;
        // The list is ordered by score Val1 descending, best first, and the hit rows are passed as
        // its driving form.
        f->TDBGrid1->bind(db, fr.sql, {sn(), g_searchId, k.letter}, QStringLiteral("h.Val1 DESC"), hitRows(k.view));
        fr.step = 29864;
        return true;
    });
}

// --- step 2 ----------------------------------------------------------------------------

bool fktMatch2Zeit(int mode)
{
    frmZyMatching *f = form();
    return runStep("fktMatch2Zeit", 29900, true, true, [&](Frame &fr, const Kind &k) {
        const std::optional<QDate> filtered = filterDay(f);
        if (!filtered)
            return false;
        const QDate day = *filtered;
        fr.step = 29902;
        const QString shift = f->ctlFilterSchicht->currentText();
        // Mode 0 runs all four criteria; modes 1 to 4 run one each. The automatic run uses the
        // order 1, 3, 2, 4.
        if (mode == 0 || mode == 1) {
            fr.step = 29903;
            call(fr.sql, proc(k, "SucheN7"), {{QStringLiteral("dat"), day}});
        }
        if (mode == 0 || mode == 2) {
            const QString forbidden = f->ctlSchichtVerboten->text();
            // SucheN10 runs only when both the shift and its forbidden list are filled.
            if (!shift.isEmpty() && !forbidden.isEmpty()) {
                // A morning shift follows the night before.
                const QDate planDay = shift == QLatin1String("F") ? day.addDays(-1) : day;
                fr.step = 29904;
                call(fr.sql, proc(k, "SucheN10"),
                     {{QStringLiteral("datD1"), planDay}, {QStringLiteral("strVerboten"), forbidden}});
            }
        }
        if (mode == 0 || mode == 3) {
            fr.step = 29905;
            call(fr.sql, proc(k, "SucheN11"),
                 {{QStringLiteral("datD1"), day}, {QStringLiteral("strSchicht"), shift.isEmpty() ? vb::Null() : QVariant(shift)}});
        }
        if (mode == 0 || mode == 4) {
            fr.step = 29906;
            call(fr.sql, proc(k, "SucheN17"), {{QStringLiteral("datD1"), day}});
        }
        fr.step = 29907;
        return true;
    });
}

// --- step 3 ----------------------------------------------------------------------------

bool fktMatch3Sonst(int mode)
{
    frmZyMatching *f = form();
    return runStep("fktMatch3Sonst", 29950, true, true, [&](Frame &fr, const Kind &k) {
        // Mode 0 runs criteria 1 to 8; any other mode runs only its own.
        const auto runs = [mode](int m) { return mode == 0 || mode == m; };
        if (runs(1)) {
            fr.step = 29953;
            const QString g = f->ctlGeschlecht->currentText();
            // Only "M" or "W" filters; "*" or an empty box skips the criterion.
            if (g == QLatin1String("M") || g == QLatin1String("W")) {
                fr.step = 29954;
                call(fr.sql, proc(k, "SucheN4"), {{QStringLiteral("strGeschl"), g}});
            }
        }
        if (runs(2)) {
            fr.step = 29955;
            const QString s = f->ctlStaatsangehoerigkeit->currentText();
            // D gives 2, EU gives 9 and * gives 10; anything else gives 0, which skips the call.
            const int code = s == QLatin1String("D") ? 2 : s == QLatin1String("EU") ? 9 : s == QLatin1String("*") ? 10 : 0;
            if (code != 0) {
                fr.step = 29956;
                call(fr.sql, proc(k, "SucheN5"), {{QStringLiteral("intStaat"), code}});
            }
        }
        if (runs(3)) {
            fr.step = 29957;
            const QString fs = f->ctlFuehrerschein->currentText();
            if (!fs.isEmpty()) {
                fr.step = 29958;
                // The class is wrapped in %, so it matches anywhere within the stored text.
                call(fr.sql, proc(k, "SucheN6"), {{QStringLiteral("strFS"), QStringLiteral("%") + fs + QStringLiteral("%")}});
            }
        }
        if (runs(4)) {
            fr.step = 29959;
            const QString from = f->ctlPLZvon->text(), to = f->ctlPLZbis->text();
            // Both postcode bounds are needed; one alone skips the criterion.
            if (!from.isEmpty() && !to.isEmpty()) {
                fr.step = 29960;
                call(fr.sql, proc(k, "SucheN9"), {{QStringLiteral("strPLZ1"), from}, {QStringLiteral("strPLZ2"), to}});
            }
        }
        if (runs(5)) {
            fr.step = 29961;
            const QString age = f->ctlAlter->text();
            // A non-numeric age skips the criterion.
            if (vb::isNumeric(age)) {
                fr.step = 29962;
                call(fr.sql, proc(k, "SucheN8"), {{QStringLiteral("intAlter"), vb::toLong(age)}});
            }
        }
        // i = 0, 1, 2 answer to modes 6, 7 and 8 and to the step pairs 29963/29964, 29965/29966,
        // 29967/29968; the first two use SucheN15 and the third uses SucheN16.
        for (int i = 0; i < 3; ++i) {
            if (!runs(6 + i))
                continue;
            fr.step = 29963 + 2 * i;
            // Both texts are trimmed, and either one empty skips the pair.
            const QString field = f->ctlFilterfeld[i]->currentText().trimmed();
            const QString value = f->ctlSuchfeld[i]->text().trimmed();
            if (!field.isEmpty() && !value.isEmpty()) {
                fr.step = 29964 + 2 * i;
                call(fr.sql, proc(k, i < 2 ? "SucheN15" : "SucheN16"),
                     {{QStringLiteral("strFeld"), field}, {QStringLiteral("strVergleich"), value}});
            }
        }
        fr.step = 29969;
        return true;
    });
}

// --- step 4 ----------------------------------------------------------------------------

bool fktMatch4Einsaetze(const QVariant &lngKNr, const QVariant &lngGrp, int mode)
{
    frmZyMatching *f = form();
    // The routine keeps no step counter: its reports carry 0.
    return runStep("fktMatch4Einsätze", 0, true, true, [&](Frame &fr, const Kind &k) {
        // A non-numeric customer refuses the step; a non-numeric group becomes 0.
        if (!vb::isNumeric(lngKNr)) {
            info(QStringLiteral("Es muß eine Kundennummer angegeben sein!"));
            return false;
        }
        const db::ProcArgs customer{{QStringLiteral("lngKNr"), vb::toLong(lngKNr)},
                                    {QStringLiteral("lngGrp"), vb::isNumeric(lngGrp) ? vb::toLong(lngGrp) : 0}};
        // Mode 0 uses SucheN12 with the filter day, and mode 1 uses SucheN13 without it. Other
        // modes call nothing yet still return True, and the list is read again.
        if (mode == 0) {
            const std::optional<QDate> day = filterDay(f);
            if (!day)
                return false;
            // A copy of the customer arguments gets the day appended, and call() then appends
            // lngSuchID and lngSN.
            call(fr.sql, proc(k, "SucheN12"), db::ProcArgs(customer) << db::ProcArg{QStringLiteral("datD1"), *day});
        } else if (mode == 1) {
            call(fr.sql, proc(k, "SucheN13"), customer);
        }
        return true;
    });
}

// --- step 5 ----------------------------------------------------------------------------

bool fktMatch5Entfernung()
{
    frmZyMatching *f = form();
    // Before the window's first step 1 there is nothing of this search to score: it
    // refuses like steps 2 to 4. The postcode message still ends in True.
    return runStep("fktMatch5Entfernung", 0, true, true, [&](Frame &fr, const Kind &k) {
        const QString plz = f->ctlPLZ->text();
        // Without a numeric postcode the clerk is told, but the body still returns True, so the
        // list is read again.
        if (plz.isEmpty() || !vb::isNumeric(plz))
            info(QStringLiteral("Entfernungs-Matching ist nur mit Angabe einer Postleitzahl (numerisch) möglich!"));
        else
            call(fr.sql, proc(k, "SucheN14"), {{QStringLiteral("strPLZE"), plz}});
        return true;
    });
}

// --- the automatic run -------------------------------------------------------------------

QVariant fktMatchAuto()
{
    frmZyMatching *f = form();
    // A second start while the run is under way returns at once; the button is also disabled
    // below.
    if (f->running)
        return {};
    f->running = true;
    f->ctlAuto->setEnabled(false);
    // Each pause is 1000 ms.
    const auto pause = [] {
        if (g_pause)
            g_pause(1000);
        else
            pauseKeepingPaint(1000);
    };
    // Each step has just read the list best first, input waits, and a commit changes
    // no column the list shows: reading it once more would show the same rows.
    const auto commit = [] { storeScores(1, false); };
    // Tab numbers are 1-based: 2 selects index 1.
    const auto tab = [f](int number) { f->ctlSchritte->setCurrentIndex(number - 1); };
    // Criterion, then what follows it: pause, commit, the tab to select (0: none).
    struct Criterion {
        std::function<bool()> run;
        bool pause;
        bool commit;
        int tab;
    };
    // Step 3's criteria pause but do not commit one by one; the commit after its last criterion
    // (mode 8) stores them together. Age (5) runs before postcode (4).
    const std::vector<Criterion> chain{
        {[] { return fktMatch1Qual(1); }, true, true, 2},
        {[] { return fktMatch2Zeit(1); }, true, true, 0},
        {[] { return fktMatch2Zeit(3); }, true, true, 0},
        {[] { return fktMatch2Zeit(2); }, true, true, 0},
        {[] { return fktMatch2Zeit(4); }, true, true, 3},
        {[] { return fktMatch3Sonst(1); }, true, false, 0},
        {[] { return fktMatch3Sonst(2); }, true, false, 0},
        {[] { return fktMatch3Sonst(3); }, true, false, 0},
        {[] { return fktMatch3Sonst(5); }, true, false, 0},
        {[] { return fktMatch3Sonst(4); }, true, false, 0},
        {[] { return fktMatch3Sonst(6); }, true, false, 0},
        {[] { return fktMatch3Sonst(7); }, true, false, 0},
        {[] { return fktMatch3Sonst(8); }, true, true, 4},
        {[f] { return fktMatch4Einsaetze(f->nr->text(), f->gruppe->text(), 0); }, true, true, 0},
        {[f] { return fktMatch4Einsaetze(f->nr->text(), f->gruppe->text(), 1); }, true, true, 5},
        {[] { return fktMatch5Entfernung(); }, false, true, 0},
    };
    for (const Criterion &c : chain) {
        // The first False stops the chain without its pause, commit or tab; the button and the
        // flag are restored after the loop in any case.
        if (!c.run())
            break;
        if (c.pause)
            pause();
        if (c.commit)
            commit();
        if (c.tab)
            tab(c.tab);
    }
    f->ctlAuto->setEnabled(true);
    f->running = false;
    return {};
}

// --- take-over and hit list ---------------------------------------------------------------

QVariant fktMatchUebernehmen()
{
    frmZyMatching *f = form();
    SearchGrid *g = f->TDBGrid1;
    // An unbound list counts as no row picked.
    const int row = g->isBound() ? g->currentRowIndex() : -1;
    if (row < 0) {
        info(QStringLiteral("Bitte wählen Sie einen Mitarbeiter / Bewerber aus!"));
        return {};
    }
    // The argument is "persnr;Fil": persnr 1234 in branch 2 gives "1234;2", written with command
    // "E" before the window is hidden.
    const QString argument = QStringLiteral("%1;%2").arg(vb::toLong(g->value(row, QStringLiteral("persnr"))))
                                 .arg(vb::toLong(g->value(row, QStringLiteral("Fil"))));
    dispo::dispo().command().write(QStringLiteral("E"), argument);
    f->hide();
    return {};
}

QVariant fktMatchDrucken()
{
    const Kind k = kind();
    clsZyAllgemein allg;
    allg.setRepContent({});
    // Score columns and all view columns are taken over the same FROM and WHERE as the hit list,
    // without ORDER BY; the values below are bound in the same order: SN, SuchID, kind letter.
    const QString statement = QStringLiteral("SELECT h.Val1, h.Str1, v.* %1;").arg(hitsFrom(k.view));
    allg.setFocusBack(QStringLiteral("frmZyMatching"));
    allg.setRepQuery(QStringLiteral("qryASABericht1"));
    allg.setSQL(statement);
    allg.setSQLValues({sn(), g_searchId, k.letter});
    // The report is requested by writing command "R" with the report's name.
    dispo::dispo().command().write(QStringLiteral("R"), QStringLiteral("repMatching"));
    return {};
}

} // namespace zy::matching
