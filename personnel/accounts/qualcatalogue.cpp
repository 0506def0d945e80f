/*
 * Maintains the four levels of the qualification catalogue in the frmQualKat window's grid:
 * categories, qualifications, ratings and chapters. A fixed table gives each level its table,
 * columns, order, prompts and SQL. fktPerQualKatLaden reads a level into the grid, fktPerQualNeu
 * inserts a placeholder row and fktPerQualLöschen deletes the current one. Both changing routines
 * settle pending grid edits first, rebuild the owner's trees through fktPerQualQShow and then
 * reload the level. A failure is reported with the step reached and the last SQL text.
 */
#include "common/forms/griddatacontrol.h"
#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "database/procedures/registry.h"
#include "personnel/accounts/frmQualKat.h"
#include "personnel/accounts/qualcommon.h"
#include "personnel/accounts/qualgrid.h"
#include "platform/prompt.h"
#include "platform/utf8.h"
#include "platform/variant.h"

#include <QHeaderView>
#include <QTableView>
#include <array>

namespace zy {

namespace {

const QString kTitle = QStringLiteral("Tesk.Zy® 5.50");

// A catalogue level: its table and grid columns (key and SN first), and the texts and
// statements of creating and deleting one of its rows.
struct Level {
    const char *table;
    const char *textColumn;
    bool byCategory;          // qualifications and ratings belong to the picked category
    // Appended unchanged as the ORDER BY of the grid's SELECT.
    const char *order;
    // A width of 0 hides the column; the name of the first column is the level's key column, and a
    // column named SN is looked up by name.
    QList<qual::GridColumn> columns;
    const char *newQuestion;
    // The text the inserted placeholder row carries until the user edits it.
    const char *newText;
    const char *maxOrderSql;  // nullptr: the new row takes no order number
    // fktPerQualNeu appends its values by position, so the placeholders must follow this order.
    const char *insertSql;    // SN, [order], [category], text
    const char *deleteQuestion;
    const char *countProcedure; // nullptr: deleted after the first question
    // %1 is the entry's text and %2 the count; shown, joined with lost, only when the count is at
    // least 1.
    const char *inUse;
    const char *lost;
};

const std::array<Level, 4> &levels()
{
    // The index into this array is the level number the window's buttons choose. Levels 1 and 2
    // are read per category, levels 0 and 3 take an order number on insert, and level 3 has no
    // count procedure, so its deletion asks only once.
    static const std::array<Level, 4> l{{
        {"Zy.tblQualKat", "QualKText", false, "QualKID, SN",
         {{"QualKID", nullptr, 0}, {"SN", nullptr, 0}, {"QualKText", "Kategorie", 300},
          {"QualKOrder", "Kapitel", 50, true}},
         "Wollen Sie eine neue Qualifikations-Kategorie anlegen?", "[Neue Kategorie]",
         "SELECT MAX(QualKOrder) FROM Zy.tblQualKat",
         "INSERT INTO Zy.tblQualKat (SN, QualKOrder, QualKText) VALUES (?, ?, ?)",
         "Wollen Sie die Qualifikations-Kategorie '%1' löschen?", "prcQualKatCount",
         "Die Qualifikations-Kategorie '%1' ist noch %2 Mitarbeiter/Bewerber/Klienten zugeordnet.",
         "Diese Zuordnungen gehen verloren. Wollen Sie die Qualifikations-Kategorie trotzdem löschen?"},
        {"Zy.tblQual", "QualText", true, "QualID, SN",
         {{"QualID", nullptr, 0}, {"SN", nullptr, 0}, {"QualKID", nullptr, 0}, {"SNK", nullptr, 0},
          {"QualText", "Qualifikation", 350}},
         "Wollen Sie eine neue Qualifikation anlegen?", "[Neue Qualifikation]", nullptr,
         "INSERT INTO Zy.tblQual (SN, QualKID, SNK, QualText) VALUES (?, ?, ?, ?)",
         "Wollen Sie die Qualifikation '%1' löschen?", "prcQualCount",
         "Die Qualifikation '%1' ist noch %2 Mitarbeiter/Bewerber/Klienten zugeordnet.",
         "Diese Zuordnungen gehen verloren. Wollen Sie die Qualifikation trotzdem löschen?"},
        {"Zy.tblQualNotes", "QualNText", true, "COALESCE(QualNValue, 0) DESC, QualNID, SN",
         {{"QualNID", nullptr, 0}, {"SN", nullptr, 0}, {"QualKID", nullptr, 0}, {"SNK", nullptr, 0},
          {"QualNText", "Bewertung", 250}, {"QualNValue", "Note", 100, true}},
         "Wollen Sie eine neue Bewertung anlegen?", "[Neue Bewertung]", nullptr,
         "INSERT INTO Zy.tblQualNotes (SN, QualKID, SNK, QualNText, QualNValue) VALUES (?, ?, ?, ?, 0)",
         "Wollen Sie die Bewertung '%1' löschen?", "prcQualNotesCount",
         "Die Bewertung '%1' ist noch %2 Mitarbeiter/Bewerber/Klienten/Kunden/Interessenten zugeordnet.",
         // As the system words it: the rating's question ends with the qualification.
         "Diese Zuordnungen gehen verloren. Wollen Sie die Qualifikation trotzdem löschen?"},
        {"Zy.tblQualKatTypen", "QOberbegriff", false, "QualKatTypID, SN",
         {{"QualKatTypID", nullptr, 0}, {"SN", nullptr, 0}, {"QualKOrder", "Nr.", 50, true},
          {"QOberbegriff", "Kapitel", 250}, {"QReihenfolge", "Reihenf.", 50, true}},
         "Wollen Sie ein neues Qualifikations-Kapitel anlegen?", "[Neues Kapitel]",
         "SELECT MAX(QualKOrder) FROM Zy.tblQualKatTypen",
         "INSERT INTO Zy.tblQualKatTypen (SN, QualKOrder, QOberbegriff, QReihenfolge) VALUES (?, ?, ?, 0)",
         "Wollen Sie das Qualifikations-Kapitel '%1' löschen?", nullptr, nullptr, nullptr},
    }};
    return l;
}

// For example, QualKID for level 0 and QualNID for level 2.
QString key(const Level &l) { return QLatin1String(l.columns[0].name); }

void inform(const char *text) { Prompt::message(u(text), MsgIcon::Information, MsgButtons::Ok, kTitle); }
// The assignments that go with the entry, by its level's count procedure.
qint64 assignmentsOf(const QSqlDatabase &db, const Level &l, const QVariant &id, const QVariant &sn, QString &sql)
{
    const db::ProcArgs args{{QStringLiteral("lngID"), id}, {QStringLiteral("lngSN"), sn}};
    sql = db::Procedures::callText(QLatin1String(l.countProcedure), args);
    const QVariant count = db::Procedures::call(db, QLatin1String(l.countProcedure), args).value(0, 0);
    return vb::hasValue(count) ? count.toLongLong() : 0;
}

// True only when the user answers Yes.
bool ask(const QString &text) { return Prompt::message(text, MsgIcon::Question, MsgButtons::YesNo, kTitle) == MsgResult::Yes; }

// The picked category; tells the user and answers nothing when none is picked.
std::optional<QualNode> requireCategory(frmQualKat *w)
{
    const std::optional<QualNode> c = w->pickedCategory();
    if (!c)
        inform("Bitte wählen Sie eine Kategorie aus!");
    return c;
}

// The level the buttons hold; tells the user when none is chosen.
const Level *chosenLevel(frmQualKat *w, int &index)
{
    // A negative index means no level button is chosen; the index is handed back so the caller can
    // reload that level.
    index = w->chosenLevel();
    if (index < 0) {
        inform("Wählen Sie zuerst Kategorie / Qualifikation / Bewertung!");
        return nullptr;
    }
    return &levels()[static_cast<size_t>(index)];
}

// The trees and the picker again, for the window's owner; the category picked again.
void rebuild(frmQualKat *w, const Level &level, const std::optional<QualNode> &category)
{
    // The person's numbers and type come from the window's hidden fields. The category is picked
    // again so that the following reload of a by-category level finds one.
    fktPerQualQShow(w->hiddenText("persnr"), w->hiddenText("Fil"), w->hiddenText("intTyp").toInt());
    if (level.byCategory && category)
        w->pickCategory(*category);
}

} // namespace

// Without a window, or with a level outside 0 to 3, nothing happens.
void fktPerQualKatLaden(int level)
{
    frmQualKat *w = frmQualKat::loaded();
    if (!w || level < 0 || level >= static_cast<int>(levels().size()))
        return;
    // The grid is read again: rows changed and not yet saved are settled first.
    if (!w->settleBeforeReading())
        return;
    const Level &l = levels()[static_cast<size_t>(level)];
    // The level is chosen before the category check, so it stays chosen even when the grid is not
    // refilled for lack of a category.
    w->chooseLevel(level);
    QVariantList values;
    if (l.byCategory) {
        const std::optional<QualNode> c = requireCategory(w);
        if (!c)
            return;
        // These bind the two placeholders of the WHERE clause.
        values = {c->categoryId, c->categorySn};
    }
    QStringList names;
    for (const qual::GridColumn &c : l.columns)
        names << QLatin1String(c.name);
    // Level 1 gives "SELECT QualID, SN, QualKID, SNK, QualText FROM Zy.tblQual WHERE QualKID = ?
    // AND SNK = ? ORDER BY QualID, SN".
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                            .arg(names.join(QStringLiteral(", ")), QLatin1String(l.table),
                                 l.byCategory ? QStringLiteral(" WHERE QualKID = ? AND SNK = ?") : QString(),
                                 QLatin1String(l.order));
    QList<QVariantList> rows;
    {
        // The result goes out of scope, and is destroyed, before the grid's model is reset.
        db::Result r = db::exec(session().ensureAdo(), sql, values);
        while (r.next()) {
            QVariantList row;
            for (int c = 0; c < names.size(); ++c)
                row << db::value(r, c);
            rows << row;
        }
    }
    // The model keeps the table name; the deletion compares it with the chosen level's table.
    w->Adodc1()->reset(QLatin1String(l.table), l.columns, rows);
    QTableView *grid = w->TDBGrid1();
    for (int c = 0; c < l.columns.size(); ++c) {
        // Key and SN columns carry width 0 and are hidden; every other column gets its listed
        // width.
        grid->setColumnHidden(c, l.columns[c].width == 0);
        if (l.columns[c].width > 0)
            grid->setColumnWidth(c, l.columns[c].width);
    }
    grid->setVisible(true);
    grid->viewport()->update();
}

void fktPerQualNeu()
{
    // The step is raised as the routine advances so that a failure report shows how far it got.
    int step = 2900;
    QString sql;
    try {
        frmQualKat *w = frmQualKat::loaded();
        if (!w)
            return;
        int index = -1;
        const Level *l = chosenLevel(w, index);
        if (!l)
            return;
        step = 2905;
        std::optional<QualNode> category;
        // The category is assigned inside the condition; a by-category level without a picked
        // category ends here.
        if (l->byCategory && !(category = requireCategory(w)))
            return;
        step = 2910;
        // If pending edits cannot be settled, or the user answers No, nothing is created.
        if (!w->settleBeforeReading() || !ask(u(l->newQuestion)))
            return;
        const QSqlDatabase db = session().ensureAdo();
        bool categoryGone = false;
        {
            // The next order number is chosen and taken in one transaction: another
            // workstation adding at the same time gets the one after it.
            db::Transaction tx(db);
            // A qualification or rating only in a category still stored.
            categoryGone = category
                           && holdRowAsRead(db, QStringLiteral("Zy.tblQualKat"), {QStringLiteral("QualKID"), QStringLiteral("SN")},
                                            {category->categoryId, category->categorySn})
                                  != RowAsRead::Done;
            // The first value is the SN, from the installation number.
            QVariantList values{qual::installationNumber()};
            if (l->maxOrderSql) {
                step = 2915;
                // The table is locked before MAX is read, so the number cannot be taken twice.
                tx.lockTable(QLatin1String(l->table));
                sql = QLatin1String(l->maxOrderSql);
                const QVariant highest = db::scalar(db, sql);
                // A highest order of 7 gives 8; an empty table returns null and gives 1.
                values << (vb::hasValue(highest) ? highest.toLongLong() : 0) + 1;
            }
            if (category)
                values << category->categoryId << category->categorySn;
            values << u(l->newText);
            step = 2920;
            sql = QLatin1String(l->insertSql);
            // A vanished category leaves the transaction uncommitted at the end of the block, and
            // nothing is inserted.
            if (!categoryGone) {
                db::exec(db, sql, values);
                tx.commit();
            }
        }
        step = 2925;
        // Cleared so that a later failure is not reported against the insert.
        sql.clear();
        if (categoryGone) {
            // The category is not picked again because it no longer exists, and the level is not
            // reloaded.
            rebuild(w, *l, std::nullopt);
            tellRowGone(QStringLiteral("Die gewählte Kategorie"),
                        QStringLiteral("Es wurde nichts angelegt; die Qualifikationen wurden neu gelesen."));
            return;
        }
        rebuild(w, *l, category);
        step = 2928;
        // Reloads the level so the new placeholder row appears in the grid.
        fktPerQualKatLaden(index);
    } catch (const std::exception &e) {
        qual::reportFailure(QStringLiteral("fktPerQualNeu"), sql, step, e);
    }
}

void fktPerQualLöschen()
{
    int step = 2850;
    QString sql;
    try {
        // A true answer from the guard for the session's Mandant stops the deletion before
        // anything is read.
        if (fktAllWaechter(104, session().mandantNumber()))
            return;
        frmQualKat *w = frmQualKat::loaded();
        if (!w)
            return;
        step = 2855;
        int index = -1;
        const Level *l = chosenLevel(w, index);
        if (!l)
            return;
        step = 2860;
        // The grid is read again afterwards: its other changes are settled first.
        if (!w->settleBeforeReading())
            return;
        const qual::QualGridModel *model = w->Adodc1();
        const int row = w->TDBGrid1()->currentIndex().row();
        // A grid still holding another level's table deletes nothing and says nothing.
        if (model->table() != QLatin1String(l->table))
            return;
        if (row < 0) {
            tellNoRowChosen();
            return;
        }
        const QVariant id = model->value(row, key(*l));
        const QVariant sn = model->value(row, QStringLiteral("SN"));
        std::optional<QualNode> category;
        // The row's category is kept so that it can be picked again after the rebuild.
        if (l->byCategory)
            category = QualNode::category(model->value(row, QStringLiteral("QualKID")).toLongLong(),
                                          model->value(row, QStringLiteral("SNK")).toLongLong());
        step = 2865;
        const QSqlDatabase db = session().ensureAdo();
        // The text for the question is read from the database, not the grid; level 0 gives "SELECT
        // QualKText FROM Zy.tblQualKat WHERE QualKID = ? AND SN = ?".
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND SN = ?")
                  .arg(QLatin1String(l->textColumn), QLatin1String(l->table), key(*l));
        const QVariant textValue = db::scalar(db, sql, {id, sn});
        const QString text = vb::hasValue(textValue) ? textValue.toString() : QString();
        step = 2870;
        if (!ask(u(l->deleteQuestion).arg(text)))
            return;
        // Stays 0 for chapters, which have no count procedure.
        qint64 n = 0;
        if (l->countProcedure) {
            step = 2875;
            n = assignmentsOf(db, *l, id, sn, sql);
            step = 2880;
            // With no assignments the first answer suffices; otherwise a second question shows the
            // count.
            if (n >= 1 && !ask(u(l->inUse).arg(text).arg(n) + kCr + u(l->lost)))
                return;
        }
        step = 2885;
        // What hangs on the row (qualifications, ratings, assignments) goes with it; the row
        // goes only while it holds what the grid shows, and with the assignments counted to
        // the clerk: one made elsewhere meanwhile keeps it.
        const QStringList rowKey{key(*l), QStringLiteral("SN")};
        const QList<ShownCell> shown = model->shownCells(row);
        RowAsRead removed;
        {
            db::Transaction tx(db);
            removed = holdRowAsRead(db, QLatin1String(l->table), rowKey, {id, sn}, shown, HeldFor::Writing);
            // The count is taken again inside the transaction; any difference from what the user
            // was shown counts as changed elsewhere.
            if (removed == RowAsRead::Done && l->countProcedure && assignmentsOf(db, *l, id, sn, sql) != n)
                removed = RowAsRead::ChangedElsewhere;
            // The text is kept only for a failure report; it is not executed here.
            sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND SN = ?").arg(QLatin1String(l->table), key(*l));
            if (removed == RowAsRead::Done)
                removed = deleteRowAsRead(db, QLatin1String(l->table), rowKey, {id, sn}, shown);
            if (removed == RowAsRead::Done)
                tx.commit();
        }
        step = 2890;
        sql.clear();
        // Rebuild and reload run whatever the outcome, and every outcome, Done included, is passed
        // on to tellRowNotDeleted.
        rebuild(w, *l, category);
        step = 2897;
        fktPerQualKatLaden(index);
        tellRowNotDeleted(removed);
    } catch (const std::exception &e) {
        qual::reportFailure(QStringLiteral("fktPerQualLöschen"), sql, step, e);
    }
}

} // namespace zy
