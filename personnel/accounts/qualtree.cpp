/*
 * Fills and edits the qualification window for one owner. fktPerQualQShow checks the owner, labels
 * the window and builds the category and qualification tree, giving each category the image of the
 * owner's highest rating in it. fktPerQualNShow lists one category's ratings in the second tree.
 * fktPerQualNAssign and fktPerQualDelete write or remove a single assignment, each guarded by the
 * rating the tree showed when read, which is kept on the qualification's node. A change made at
 * another workstation meanwhile stops the write and makes the window read the owner again. Each
 * public routine keeps a step number and its latest statement in sql for the error routine.
 */
#include "common/forms/griddatacontrol.h"
#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "personnel/accounts/frmQualKat.h"
#include "personnel/accounts/qualcommon.h"
#include "platform/prompt.h"
#include "platform/widgets/zycombobox.h"

#include <QHash>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace zy {

namespace {

using qual::Owner;

using IdPair = std::pair<qint64, qint64>;

// The owner's rated assignments of one category: the value per qualification (Null
// counts as 0) and the highest, which is the category's.
struct CategoryValues {
    // Keyed by the qualification's id and sn; the owner has at most one assignment per
    // qualification, so each key holds one value.
    std::map<IdPair, qint64> byQualification;
    // Empty when the owner has no rating in the category, which leads to the no-assignment image.
    std::optional<qint64> highest;
};

// Table and column names come from the fixed owner kinds; all values are passed as parameters.
// COALESCE makes a Null rating value count as 0.
QString categoryValuesSql(const Owner &owner)
{
    return QStringLiteral("SELECT r.QualID, r.SNQ, COALESCE(n.QualNValue, 0) FROM %1 r "
                          "JOIN Zy.tblQual q ON q.QualID = r.QualID AND q.SN = r.SNQ "
                          "JOIN Zy.tblQualNotes n ON n.QualNID = r.QualNID AND n.SN = r.SNN "
                          "WHERE q.QualKID = ? AND q.SNK = ? AND r.%2 = ? AND r.%3 = ?")
        .arg(QLatin1String(owner.kind->table), QLatin1String(owner.kind->numberColumn),
             QLatin1String(owner.kind->groupColumn));
}

// sql is set before the query runs, so a throw reports this statement. Example: values 20 and 45
// give highest 45, which maps to image 4.
CategoryValues categoryValues(const QSqlDatabase &db, const Owner &owner, const QualNode &category, QString &sql)
{
    sql = categoryValuesSql(owner);
    CategoryValues out;
    db::Result r = db::exec(db, sql, {category.categoryId, category.categorySn, owner.number, owner.group});
    while (r.next()) {
        const qint64 v = r.value(2).toLongLong();
        out.byQualification[{r.value(0).toLongLong(), r.value(1).toLongLong()}] = v;
        out.highest = out.highest ? std::max(*out.highest, v) : v;
    }
    return out;
}

// The category node is looked up by the qualification's category keys; nothing changes when the
// tree does not hold it.
void setCategoryImage(frmQualKat *w, const QualNode &qualification, const CategoryValues &values)
{
    if (QTreeWidgetItem *item = frmQualKat::findNode(
            w->ctlQualKat(), QualNode::category(qualification.categoryId, qualification.categorySn)))
        w->setImage(item, values.highest ? qual::imageOfValue(*values.highest) : qual::kImageNone);
}

// The qualification's node in the window when the window shows the owner's tree.
QTreeWidgetItem *shownNode(frmQualKat *w, const Owner &owner, const QualNode &qualification)
{
    // The hidden fields record whose tree the window shows. A mismatch in number, group or kind
    // means the node belongs to another owner, so the caller works from the stored state instead.
    if (!w || w->hiddenText("persnr") != QString::number(owner.number) || w->hiddenText("Fil") != QString::number(owner.group)
        || w->hiddenText("intTyp") != QString::number(owner.kind->kind))
        return nullptr;
    return frmQualKat::findNode(w->ctlQualKat(), qualification);
}

// The owner's rating of the qualification as stored now; none when unrated.
std::optional<IdPair> storedRating(const QSqlDatabase &db, const Owner &owner, const QualNode &qualification, QString &sql)
{
    sql = QStringLiteral("SELECT QualNID, SNN FROM %1 WHERE QualID = ? AND SNQ = ? AND %2 = ? AND %3 = ?")
              .arg(QLatin1String(owner.kind->table), QLatin1String(owner.kind->numberColumn),
                   QLatin1String(owner.kind->groupColumn));
    db::Result r = db::exec(db, sql, {qualification.id, qualification.sn, owner.number, owner.group});
    // No row means the qualification is unrated, which writeRating handles as an insert.
    if (!r.next())
        return std::nullopt;
    return IdPair{r.value(0).toLongLong(), r.value(1).toLongLong()};
}

// Gives the qualification the rating while the owner's assignment holds the rating shown
// (none shown: while there is none) and while the rating and the qualification are still
// in the catalogue; one row per owner and qualification. Otherwise nothing is written and
// the answer says why: a rating, qualification or shown assignment gone is deleted
// elsewhere, any other difference changed. The owner gone (`ownerGone`) writes nothing
// either, and is deleted elsewhere.
RowAsRead writeRating(const QSqlDatabase &db, const Owner &owner, const QualNode &qualification, const QualNode &rating,
                      const std::optional<IdPair> &asRead, QString &sql, bool &ownerGone)
{
    const QString table = QLatin1String(owner.kind->table), number = QLatin1String(owner.kind->numberColumn),
                  group = QLatin1String(owner.kind->groupColumn);
    // Added to both the UPDATE and the INSERT, so a rating or qualification deleted meanwhile
    // leaves the write with no rows touched.
    const QString inCatalogue = QStringLiteral("EXISTS (SELECT 1 FROM Zy.tblQualNotes WHERE QualNID = ? AND SN = ?) "
                                               "AND EXISTS (SELECT 1 FROM Zy.tblQual WHERE QualID = ? AND SN = ?)");
    const QVariantList catalogueKeys{rating.id, rating.sn, qualification.id, qualification.sn};
    db::Transaction tx(db);
    // The person, customer or prospect rated is found in the transaction, or nothing is written.
    ownerGone = holdRowAsRead(db, QLatin1String(owner.kind->ownerTable), {number, group}, {owner.number, owner.group})
                != RowAsRead::Done;
    // Returned before any write, with the transaction left uncommitted.
    if (ownerGone)
        return RowAsRead::DeletedElsewhere;
    qint64 written = 0;
    // With a rating read, the UPDATE matches only while the row still holds that rating; a rating
    // changed meanwhile updates zero rows.
    if (asRead) {
        sql = QStringLiteral("UPDATE %1 SET QualNID = ?, SNN = ? WHERE QualID = ? AND SNQ = ? AND %2 = ? AND %3 = ? "
                             "AND QualNID = ? AND SNN = ? AND ")
                  .arg(table, number, group)
              + inCatalogue;
        written = db::updateCountingRows(db, sql,
                                         QVariantList{rating.id, rating.sn, qualification.id, qualification.sn, owner.number,
                                                      owner.group, asRead->first, asRead->second}
                                             + catalogueKeys);
    } else {
        // The values are cast: a bare parameter in a SELECT list is a text on PostgreSQL.
        sql = QStringLiteral("INSERT INTO %1 (SN, QualID, SNQ, %2, %3, QualNID, SNN, sessionid) "
                             "SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS INTEGER), "
                             "CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS INTEGER) WHERE ")
                  .arg(table, number, group)
              + inCatalogue + QStringLiteral(" ON CONFLICT (%1, %2, QualID, SNQ) DO NOTHING").arg(number, group);
        // The installation number fills both SN and sessionid. An assignment inserted elsewhere
        // since reading meets the ON CONFLICT clause, writes nothing, and is reported below as
        // changed.
        const QVariant sn = qual::installationNumber();
        written = db::updateCountingRows(db, sql,
                                         QVariantList{sn, qualification.id, qualification.sn, owner.number, owner.group,
                                                      rating.id, rating.sn, sn}
                                             + catalogueKeys);
    }
    // written counts the affected rows; only a positive count commits the owner check and the
    // write together.
    if (written > 0) {
        tx.commit();
        return RowAsRead::Done;
    }
    // With zero rows written this query finds the cause. Example: the rating row missing gives 0
    // in the first count, so the answer is deleted elsewhere. A stored rating other than the one
    // read keeps all counts at 1 or more, so the answer is changed elsewhere.
    sql = QStringLiteral("SELECT (SELECT COUNT(*) FROM Zy.tblQualNotes WHERE QualNID = ? AND SN = ?), "
                         "(SELECT COUNT(*) FROM Zy.tblQual WHERE QualID = ? AND SN = ?), "
                         "(SELECT COUNT(*) FROM %1 WHERE QualID = ? AND SNQ = ? AND %2 = ? AND %3 = ?)")
              .arg(table, number, group);
    db::Result why = db::exec(db, sql, catalogueKeys + QVariantList{qualification.id, qualification.sn, owner.number, owner.group});
    if (!why.next())
        return RowAsRead::ChangedElsewhere;
    const bool gone = why.value(0).toLongLong() == 0 || why.value(1).toLongLong() == 0
                      || (asRead && why.value(2).toLongLong() == 0);
    return gone ? RowAsRead::DeletedElsewhere : RowAsRead::ChangedElsewhere;
}

// Keeps the categories in query order, which a map keyed by ids would not preserve.
struct CategoryRow {
    QualNode node;
    QString text;
};

// Steps 20206 to 20220: categories, qualifications and the owner's rated assignments,
// one statement each, put together in memory.
void buildLeftTree(frmQualKat *w, const Owner &owner, QString &sql, int &step)
{
    const QSqlDatabase db = session().ensureAdo();
    widgets::ZyMultiColumnCombo *picker = w->ctlKategorie();
    // Emptied first so that showing the window again does not add the categories twice.
    picker->clearList();

    step = 20206;
    sql = QStringLiteral("SELECT QualKID, SN, QualKText FROM Zy.tblQualKat ORDER BY QualKOrder, QualKID, SN");
    std::vector<CategoryRow> categories;
    {
        db::Result r = db::exec(db, sql);
        while (r.next()) {
            const QualNode node = QualNode::category(r.value(0).toLongLong(), r.value(1).toLongLong());
            const QString text = db::value(r, 2).toString();
            categories.push_back({node, text});
            // Each picker row shows the text and both keys, and carries the text, id and sn as its
            // values.
            picker->addRow({text, QString::number(node.categoryId), QString::number(node.categorySn)},
                           {text, node.categoryId, node.categorySn});
        }
    }

    step = 20210;
    sql = QStringLiteral("SELECT QualKID, SNK, QualID, SN, QualText FROM Zy.tblQual ORDER BY QualKID, SNK, QualID, SN");
    // Grouped by category keys; within a group, qualifications stay in query order.
    std::map<IdPair, std::vector<std::pair<QualNode, QString>>> qualifications;
    {
        db::Result r = db::exec(db, sql);
        while (r.next()) {
            const QualNode node = QualNode::qualification(r.value(0).toLongLong(), r.value(1).toLongLong(),
                                                          r.value(2).toLongLong(), r.value(3).toLongLong());
            qualifications[{node.categoryId, node.categorySn}].emplace_back(node, db::value(r, 4).toString());
        }
    }

    step = 20215;
    struct Rated {
        qint64 value;
        IdPair rating;
    };
    std::map<IdPair, Rated> rated; // qualification -> its rating
    // Owner number 0 is the catalogue alone: no ratings are read, and every node gets the
    // no-assignment image.
    if (!owner.none()) {
        sql = QStringLiteral("SELECT r.QualID, r.SNQ, COALESCE(n.QualNValue, 0), r.QualNID, r.SNN FROM %1 r "
                             "JOIN Zy.tblQualNotes n ON n.QualNID = r.QualNID AND n.SN = r.SNN "
                             "WHERE r.%2 = ? AND r.%3 = ?")
                  .arg(QLatin1String(owner.kind->table), QLatin1String(owner.kind->numberColumn),
                       QLatin1String(owner.kind->groupColumn));
        db::Result r = db::exec(db, sql, {owner.number, owner.group});
        while (r.next())
            rated.emplace(IdPair{r.value(0).toLongLong(), r.value(1).toLongLong()},
                          Rated{r.value(2).toLongLong(), {r.value(3).toLongLong(), r.value(4).toLongLong()}});
    }

    step = 20220;
    // Cleared so that a failure while filling the tree reports no statement from an earlier step.
    sql.clear();
    QTreeWidget *tree = w->ctlQualKat();
    QTreeWidgetItem *root = tree->topLevelItem(0);
    for (const CategoryRow &c : categories) {
        const auto own = qualifications.find({c.node.categoryId, c.node.categorySn});
        // The category image follows the highest value among its rated qualifications, computed
        // here in memory from the ratings already read.
        std::optional<qint64> highest;
        if (own != qualifications.end())
            for (const auto &q : own->second) {
                const auto v = rated.find({q.first.id, q.first.sn});
                if (v != rated.end())
                    highest = highest ? std::max(*highest, v->second.value) : v->second.value;
            }
        QTreeWidgetItem *category = frmQualKat::addNode(
            tree, root, c.node, c.text, highest ? qual::imageOfValue(*highest) : qual::kImageNone);
        // A category without qualifications still appears, as a node with no children.
        if (own == qualifications.end())
            continue;
        for (const auto &q : own->second) {
            const auto v = rated.find({q.first.id, q.first.sn});
            const bool hasRating = v != rated.end();
            QTreeWidgetItem *item = frmQualKat::addNode(tree, category, q.first, q.second,
                                                        hasRating ? qual::imageOfValue(v->second.value) : qual::kImageNone);
            // The rating read is kept on the node, so later assign and delete calls can check it
            // still holds.
            frmQualKat::setRatingAsRead(item, hasRating ? std::optional(v->second.rating) : std::nullopt);
        }
    }
}

} // namespace

void fktPerQualQShow(const QVariant &number, const QVariant &group, int kind)
{
    int step = 20200;
    QString sql;
    try {
        // A non-numeric number or group, or an unknown kind with a nonzero number, leaves the
        // window untouched.
        const std::optional<Owner> owner = qual::ownerOf(number, group, kind);
        if (!owner)
            return;
        step = 20202;
        frmQualKat *w = frmQualKat::instance();
        w->show();
        w->raise();
        w->activateWindow();
        // shownNode later compares these hidden fields to tell whether the tree belongs to a given
        // owner.
        w->setHiddenText("intTyp", QString::number(kind));
        w->setHiddenText("persnr", QString::number(owner->number));
        w->setHiddenText("Fil", QString::number(owner->group));
        // Example: kind 1, number 12 and group 3 give the title "Bewerber 12.3".
        w->setWindowTitle(owner->none() ? QStringLiteral("Qualifikationen")
                                        : QStringLiteral("%1 %2.%3")
                                              .arg(QString::fromUtf8(owner->kind->word))
                                              .arg(owner->number)
                                              .arg(owner->group));
        step = 20204;
        // Both trees are emptied before reading, so ratings listed for an earlier category do not
        // remain.
        w->resetTree(w->ctlQualKat(), QStringLiteral("Qualifikationen"));
        w->resetTree(w->ctlQualNotes(), QStringLiteral("Bewertungen"));
        for (int i = 3; i <= 5; ++i)
            w->ctlComButton(i)->setEnabled(true);
        buildLeftTree(w, *owner, sql, step);
        step = 20225;
        w->ctlQualKat()->update();
    } catch (const std::exception &e) {
        qual::reportFailure(QStringLiteral("fktPerQualQShow"), sql, step, e);
    }
}

void fktPerQualNShow(const QualNode &node)
{
    int step = 20150;
    QString sql;
    try {
        // Ratings belong to a category; for a qualification node, its category keys are used.
        if (node.kind != QualNode::Category && node.kind != QualNode::Qualification)
            return;
        frmQualKat *w = frmQualKat::loaded();
        // Nothing happens when loaded() yields no window.
        if (!w)
            return;
        step = 20152;
        QTreeWidget *tree = w->ctlQualNotes();
        QTreeWidgetItem *root = w->resetTree(tree, QStringLiteral("Bewertungen"));
        step = 20155;
        // Highest value first, with Null sorted as 0, and ties broken by id and sn.
        sql = QStringLiteral("SELECT QualNID, SN, QualNText, QualNValue FROM Zy.tblQualNotes WHERE QualKID = ? AND "
                             "SNK = ? ORDER BY COALESCE(QualNValue, 0) DESC, QualNID, SN");
        db::Result r = db::exec(session().ensureAdo(), sql, {node.categoryId, node.categorySn});
        step = 20158;
        while (r.next()) {
            const QString text = db::value(r, 2).toString();
            // A rating without text is not listed.
            if (text.isEmpty())
                continue;
            frmQualKat::addNode(tree, root, QualNode::rating(r.value(0).toLongLong(), r.value(1).toLongLong()), text,
                                qual::imageOfValue(db::value(r, 3)));
        }
        step = 20162;
        tree->update();
    } catch (const std::exception &e) {
        qual::reportFailure(QStringLiteral("fktPerQualNShow"), sql, step, e);
    }
}

void fktPerQualNAssign(const QualNode &rating, const QualNode &qualification, const QVariant &number,
                       const QVariant &group, int kind)
{
    int step = 20100;
    QString sql;
    try {
        const std::optional<Owner> owner = qual::ownerOf(number, group, kind);
        // Without an owner there is nobody to rate.
        if (!owner || owner->none())
            return;
        step = 20102;
        if (rating.kind != QualNode::Rating || qualification.kind != QualNode::Qualification)
            return;
        // Writes use the cnDAO connection, while the tree is read through ensureAdo.
        const QSqlDatabase db = session().cnDAO();
        frmQualKat *w = frmQualKat::loaded();
        QTreeWidgetItem *item = shownNode(w, *owner, qualification);
        step = 20105;
        // The guard is what the shown tree read; without that node it is what is stored now, which
        // then can only catch a change made between this read and the write.
        const std::optional<IdPair> asRead = item ? frmQualKat::ratingAsRead(item) : storedRating(db, *owner, qualification, sql);
        bool ownerGone = false;
        const RowAsRead written = writeRating(db, *owner, qualification, rating, asRead, sql, ownerGone);
        // A missing owner gets its own message and leaves the window as it is.
        if (ownerGone) {
            tellRowGone(QStringLiteral("Der %1 %2.%3").arg(QString::fromUtf8(owner->kind->word)).arg(owner->number).arg(owner->group),
                        QStringLiteral("Die Bewertung wurde nicht gespeichert."));
            return;
        }
        // Any other refusal reads the owner's tree again, so it shows what is stored, and then
        // tells the user why nothing was saved.
        if (written != RowAsRead::Done) {
            step = 20108;
            sql.clear();
            if (w)
                w->showOwnerAgain();
            tellCommandNotDone(written, QStringLiteral("Die Bewertung wurde nicht gespeichert; die Qualifikationen wurden "
                                                       "neu gelesen."));
            return;
        }
        step = 20110;
        // Read after the write, so the category image reflects all of the owner's ratings in the
        // category.
        const CategoryValues values = categoryValues(db, *owner, qualification, sql);
        step = 20115;
        if (!w)
            return;
        if (item) {
            const auto v = values.byQualification.find({qualification.id, qualification.sn});
            // The image comes from the stored value just read, with a missing entry counted as 0.
            w->setImage(item, qual::imageOfValue(v != values.byQualification.end() ? v->second : 0));
            // The new rating becomes the guard for the next change to this node.
            frmQualKat::setRatingAsRead(item, IdPair{rating.id, rating.sn});
        }
        setCategoryImage(w, qualification, values);
        step = 20119;
        w->ctlQualKat()->update();
    } catch (const std::exception &e) {
        qual::reportFailure(QStringLiteral("fktPerQualNAssign"), sql, step, e);
    }
}

void fktPerQualDelete(const QualNode &qualification, const QVariant &number, const QVariant &group, int kind)
{
    int step = 20350;
    QString sql;
    try {
        const std::optional<Owner> owner = qual::ownerOf(number, group, kind);
        if (!owner || owner->none() || qualification.kind != QualNode::Qualification)
            return;
        const QSqlDatabase db = session().cnDAO();
        frmQualKat *w = frmQualKat::loaded();
        QTreeWidgetItem *item = shownNode(w, *owner, qualification);
        step = 20352;
        sql = QStringLiteral("SELECT QualRID, SN, QualNID, SNN FROM %1 WHERE QualID = ? AND SNQ = ? AND %2 = ? AND %3 = ?")
                  .arg(QLatin1String(owner->kind->table), QLatin1String(owner->kind->numberColumn),
                       QLatin1String(owner->kind->groupColumn));
        QVariant rid, rsn;
        std::optional<IdPair> stored;
        {
            // QualRID and SN identify the row for the delete; QualNID and SNN are its rating, used
            // for comparison.
            db::Result r = db::exec(db, sql, {qualification.id, qualification.sn, owner->number, owner->group});
            if (r.next()) {
                rid = r.value(0);
                rsn = r.value(1);
                stored = IdPair{r.value(2).toLongLong(), r.value(3).toLongLong()};
            }
        }
        // The assignment as the tree showed it; without the window, as stored.
        const std::optional<IdPair> shown = item ? frmQualKat::ratingAsRead(item) : stored;
        const auto notRemoved = [&](RowAsRead why) {
            if (w)
                w->showOwnerAgain();
            tellRowNotDeleted(why);
        };
        // With nothing stored, the call ends here; it only reports a deletion elsewhere when the
        // tree still showed a rating.
        if (!stored) {
            // Nothing assigned, as shown: nothing to ask.
            if (shown)
                notRemoved(RowAsRead::DeletedElsewhere);
            return;
        }
        // Comparing the optionals also catches a rating stored meanwhile where the tree showed
        // none.
        if (stored != shown) {
            notRemoved(RowAsRead::ChangedElsewhere);
            return;
        }
        step = 20355;
        // The user is asked only once the assignment has proved unchanged; any answer but Yes
        // leaves everything as it is.
        if (Prompt::message(QStringLiteral("Wollen Sie die Zuordnung zu diesem Qualifikationsmerkmal aufheben?"),
                            MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Tesk.Zy® 5.50"))
            != MsgResult::Yes)
            return;
        step = 20357;
        sql = QStringLiteral("DELETE FROM %1 WHERE QualRID = ? AND SN = ?").arg(QLatin1String(owner->kind->table));
        // Deletes by the row's id only while it still holds the rating shown; shown holds a value
        // here because it equals stored.
        const RowAsRead removed = deleteRowAsRead(db, QLatin1String(owner->kind->table),
                                                  {QStringLiteral("QualRID"), QStringLiteral("SN")}, {rid, rsn},
                                                  {{QStringLiteral("QualNID"), shown->first}, {QStringLiteral("SNN"), shown->second}});
        if (removed != RowAsRead::Done) {
            notRemoved(removed);
            return;
        }
        step = 20360;
        // The remaining ratings give the category its next highest image, or the no-assignment
        // image when none are left.
        const CategoryValues values = categoryValues(db, *owner, qualification, sql);
        if (!w)
            return;
        if (item) {
            // The removed image marks the node until the tree is read again, distinguishing it
            // from one that never had an assignment.
            w->setImage(item, qual::kImageRemoved);
            frmQualKat::setRatingAsRead(item, std::nullopt);
        }
        setCategoryImage(w, qualification, values);
        step = 20363;
        w->ctlQualKat()->update();
    } catch (const std::exception &e) {
        qual::reportFailure(QStringLiteral("fktPerQualDelete"), sql, step, e);
    }
}

} // namespace zy
