#include "platform/reptypes.h"
#include "personnel/record/clsZyPers.h"
#include "personnel/record/frmPersonal.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zytextbox.h"
#include "qualfixture.h"
#include "testsupport/fakehost.h"
#include "testsupport/prompts.h"
#include "whileasked.h"

#include <QAction>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

using namespace zy;

namespace {

const QString kRemoveQuestion = QStringLiteral("Wollen Sie die Zuordnung zu diesem Qualifikationsmerkmal aufheben?");
const QString kRatedElsewhere = QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert. Die "
                                               "Bewertung wurde nicht gespeichert; die Qualifikationen wurden neu gelesen.");
const QString kRatingGone = QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Die "
                                           "Bewertung wurde nicht gespeichert; die Qualifikationen wurden neu gelesen.");

class QualTree : public QualTest {
protected:
    // The owners the cases rate.
    void SetUp() override
    {
        QualTest::SetUp();
        if (IsSkipped())
            return;
        for (const auto &[table, key1, key2, nr, group] :
             {std::tuple{"tblPers", "persnr", "Fil", 17, 1}, std::tuple{"tblPers", "persnr", "Fil", 17, 2},
              std::tuple{"tblPers", "persnr", "Fil", 1001, 1}, std::tuple{"tblBew", "persnr", "Fil", 50000, 1},
              std::tuple{"tblDebit", "nr", "gruppe", 815, 1}})
            test::insertRow(conn, table, {{key1, nr}, {key2, group}});
    }
    // A small catalogue: Technik (Gabelstapler, Schweißen; ratings 15 and 75) and
    // Sprachen (Englisch; rating 100).
    void fillCatalogue()
    {
        technik = category(QStringLiteral("Technik"), 2);
        sprachen = category(QStringLiteral("Sprachen"), 1);
        stapler = qualification(technik, QStringLiteral("Gabelstapler"));
        schweissen = qualification(technik, QStringLiteral("Schweißen"));
        englisch = qualification(sprachen, QStringLiteral("Englisch"));
        grund = rating(technik, QStringLiteral("Grundkenntnisse"), 15);
        gut = rating(technik, QStringLiteral("gut"), 75);
        fliessend = rating(sprachen, QStringLiteral("fließend"), 100);
    }
    qint64 rows(const char *table, int number, int group)
    {
        const bool person = isPersonTable(table);
        return count(QStringLiteral("SELECT COUNT(*) FROM Zy.%1 WHERE %2 = ? AND %3 = ?")
                         .arg(QLatin1String(table), QLatin1String(person ? "persnr" : "nr"),
                              QLatin1String(person ? "Fil" : "gruppe")),
                     {number, group});
    }

    // The user's gestures on the trees.
    static void click(QTreeWidget *tree, const QString &text)
    {
        QTreeWidgetItem *item = node(tree, text);
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    static void press(QTreeWidget *tree, const QString &text)
    {
        QTreeWidgetItem *item = node(tree, text);
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
    }
    // What the drag carries, let go over the left tree (anywhere).
    static void drop(frmQualKat *w)
    {
        QWidget *target = w->ctlQualKat()->viewport();
        QMimeData mime;
        mime.setData(QStringLiteral("application/x-zy-qualnote"), QByteArray("QN"));
        const QPointF at(5, 5);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent dropEvent(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &dropEvent);
    }
    static void deleteKey(QTreeWidget *tree, const QString &text)
    {
        tree->setCurrentItem(node(tree, text));
        QTest::keyClick(tree, Qt::Key_Delete);
    }

    qint64 technik = 0, sprachen = 0, stapler = 0, schweissen = 0, englisch = 0, grund = 0, gut = 0, fliessend = 0;
};

} // namespace

// The tree of an owner: title, roots, categories by their order, images by value.
TEST_P(QualTree, ShowsTheOwnersRatings)
{
    fillCatalogue();
    assign("tblQualRefD", 815, 1, stapler, grund);
    assign("tblQualRefD", 815, 1, schweissen, gut);
    assign("tblQualRefD", 816, 1, englisch, fliessend); // another customer
    test::ScriptedPrompts prompts;
    fktPerQualQShow(815, 1, 3);
    frmQualKat *w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kunde 815.1"));
    EXPECT_EQ(w->size(), QSize(768, 650));
    for (const char *hidden : {"intTyp", "persnr", "Fil"})
        EXPECT_EQ(w->hiddenText(hidden), QString::fromLatin1(hidden == QByteArray("intTyp") ? "3" : hidden == QByteArray("persnr") ? "815" : "1"));
    ASSERT_EQ(w->ctlQualKat()->topLevelItemCount(), 1);
    QTreeWidgetItem *root = w->ctlQualKat()->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Qualifikationen"));
    EXPECT_EQ(root->data(0, Qt::UserRole).toString(), QStringLiteral("L1"));
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Sprachen"));
    EXPECT_EQ(w->ctlQualNotes()->topLevelItem(0)->text(0), QStringLiteral("Bewertungen"));

    // 15 and 75 in one category: the category shows the higher.
    const struct {
        const char *text;
        int image;
    } images[] = {{"Technik", 5}, {"Gabelstapler", 2}, {"Schweißen", 5}, {"Sprachen", 8}, {"Englisch", 8}};
    for (const auto &i : images)
        EXPECT_EQ(image(w->ctlQualKat(), QString::fromUtf8(i.text)), i.image) << i.text;
    // Keys and markers: categories "N", qualifications "Y".
    QTreeWidgetItem *q = node(w->ctlQualKat(), QStringLiteral("Gabelstapler"));
    EXPECT_EQ(q->data(0, Qt::UserRole).toString(),
              QStringLiteral("Q1") + QString::number(technik).rightJustified(6, QLatin1Char('0')) + QStringLiteral("0001")
                  + QString::number(stapler).rightJustified(6, QLatin1Char('0')) + QStringLiteral("0001"));
    EXPECT_EQ(q->data(0, Qt::UserRole + 1).toString(), QStringLiteral("Y"));
    EXPECT_EQ(node(w->ctlQualKat(), QStringLiteral("Technik"))->data(0, Qt::UserRole + 1).toString(), QStringLiteral("N"));
    // The picker holds every category, none picked.
    EXPECT_EQ(w->ctlKategorie()->listCount(), 2);
    EXPECT_EQ(w->ctlKategorie()->listIndex(), -1);
    EXPECT_TRUE(prompts.messages.empty());
}

// Every band of values, an empty text left out and Null counted as 0, highest first.
TEST_P(QualTree, RatingScaleImagesByBand)
{
    const qint64 kid = category(QStringLiteral("Skala"));
    qualification(kid, QStringLiteral("Stapler"));
    const struct {
        const char *text;
        QVariant value;
        int image;
    } cases[] = {
        {"über 90", 91, 6},  {"90", 90, 5},   {"61", 61, 5},       {"60", 60, 4},  {"41", 41, 4},
        {"40", 40, 3},       {"21", 21, 3},   {"20", 20, 2},       {"1", 1, 2},    {"null", 0, 1},
        {"leer", QVariant(QMetaType(QMetaType::Int)), 1},          {"minus", -5, 0},
    };
    for (const auto &c : cases)
        rating(kid, QString::fromUtf8(c.text), c.value);
    rating(kid, QString(), 50);
    test::ScriptedPrompts prompts;
    fktPerQualQShow(17, 1, 0);
    frmQualKat *w = window();
    ASSERT_NE(w, nullptr);
    click(w->ctlQualKat(), QStringLiteral("Stapler"));
    QTreeWidgetItem *root = w->ctlQualNotes()->topLevelItem(0);
    ASSERT_EQ(root->childCount(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < root->childCount(); ++i) {
        const auto &c = cases[i];
        EXPECT_EQ(root->child(i)->text(0), QString::fromUtf8(c.text)) << i;
        EXPECT_EQ(frmQualKat::imageOf(root->child(i)), c.image) << c.text;
    }
    EXPECT_EQ(w->images().size(), 9);
}

// Click a qualification, drag a rating, drop it on the tree: one row per owner and
// qualification, both images follow; Del asks and removes, leaving image 7.
TEST_P(QualTree, AssignsAndRemovesByTheTreeEvents)
{
    fillCatalogue();
    test::ScriptedPrompts prompts;
    fktPerQualQShow(17, 2, 0);
    frmQualKat *w = window();
    ASSERT_NE(w, nullptr);
    QTreeWidget *left = w->ctlQualKat();

    // A category clicked: its ratings show, but none can be dragged.
    click(left, QStringLiteral("Technik"));
    EXPECT_EQ(w->ctlQualNotes()->topLevelItem(0)->childCount(), 2);
    press(w->ctlQualNotes(), QStringLiteral("gut"));
    EXPECT_FALSE(w->draggedRating().has_value());
    drop(w);
    EXPECT_EQ(rows("tblQualRefP", 17, 2), 0);

    click(left, QStringLiteral("Gabelstapler"));
    press(w->ctlQualNotes(), QStringLiteral("Grundkenntnisse"));
    ASSERT_TRUE(w->draggedRating().has_value());
    drop(w);
    EXPECT_EQ(rows("tblQualRefP", 17, 2), 1);
    EXPECT_EQ(image(left, QStringLiteral("Gabelstapler")), 2);
    EXPECT_EQ(image(left, QStringLiteral("Technik")), 2);

    // A second rating changes the row.
    press(w->ctlQualNotes(), QStringLiteral("gut"));
    drop(w);
    EXPECT_EQ(rows("tblQualRefP", 17, 2), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT QualNID FROM Zy.tblQualRefP WHERE persnr = 17 AND Fil = 2")), gut);
    EXPECT_EQ(image(left, QStringLiteral("Gabelstapler")), 5);
    EXPECT_EQ(image(left, QStringLiteral("Technik")), 5);
    // The same write from another workstation keeps the one row.
    fktPerQualNAssign(QualNode::rating(grund, 1), QualNode::qualification(technik, 1, stapler, 1), 17, 2, 0);
    EXPECT_EQ(rows("tblQualRefP", 17, 2), 1);
    EXPECT_EQ(image(left, QStringLiteral("Gabelstapler")), 2);
    EXPECT_TRUE(prompts.messages.empty());

    // Del on a category asks nothing; on the qualification it asks, No keeps the row.
    deleteKey(left, QStringLiteral("Technik"));
    EXPECT_TRUE(prompts.messages.empty());
    prompts.answer(MsgResult::No);
    deleteKey(left, QStringLiteral("Gabelstapler"));
    EXPECT_EQ(prompts.texts(), QStringList{kRemoveQuestion});
    EXPECT_EQ(rows("tblQualRefP", 17, 2), 1);
    prompts.answer(MsgResult::Yes);
    deleteKey(left, QStringLiteral("Gabelstapler"));
    EXPECT_EQ(rows("tblQualRefP", 17, 2), 0);
    EXPECT_EQ(image(left, QStringLiteral("Gabelstapler")), 7);
    EXPECT_EQ(image(left, QStringLiteral("Technik")), 8);
    // Nothing assigned: the menu command asks nothing.
    prompts.messages.clear();
    left->setCurrentItem(node(left, QStringLiteral("Schweißen")));
    left->findChild<QAction *>(QStringLiteral("mnuZuordnungAufheben"))->trigger();
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(prompts.allAnswersUsed());

    // Another workstation rated it meanwhile: the drop leaves that rating and shows it;
    // dropped again on what is shown now, it changes that row.
    assign("tblQualRefP", 17, 2, schweissen, grund);
    click(left, QStringLiteral("Schweißen"));
    press(w->ctlQualNotes(), QStringLiteral("gut"));
    drop(w);
    EXPECT_EQ(prompts.texts(), QStringList{kRatedElsewhere});
    EXPECT_EQ(count(QStringLiteral("SELECT QualNID FROM Zy.tblQualRefP WHERE persnr = 17 AND Fil = 2 AND QualID = ?"),
                    {schweissen}),
              grund);
    EXPECT_EQ(image(left, QStringLiteral("Schweißen")), 2);
    click(left, QStringLiteral("Schweißen"));
    press(w->ctlQualNotes(), QStringLiteral("gut"));
    drop(w);
    EXPECT_EQ(rows("tblQualRefP", 17, 2), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT QualNID FROM Zy.tblQualRefP WHERE persnr = 17 AND Fil = 2 AND QualID = ?"),
                    {schweissen}),
              gut);
    EXPECT_EQ(image(left, QStringLiteral("Schweißen")), 5);
    EXPECT_EQ(prompts.messages.size(), 1u);
}

// Two workstations on the qualifications of employee 1001. A's tree shows Schweißen
// rated "ungeeignet" (or unrated); B changes or removes that rating, or deletes a rating
// or the qualification from the catalogue, before A drops "erweiterte Kenntnisse" on
// Schweißen. A's rating is written only onto what the tree showed; otherwise A is told
// (never the error routine), the trees are read again and the database keeps B's state.
TEST_P(QualTree, ADropWritesOnlyOntoTheRatingShown)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        const char *name;
        bool rated;            // A's tree shows "ungeeignet"
        const char *elsewhere; // B's statement, with the ids below
        const char *told;      // nullptr: written
        const char *stored;    // the rating stored afterwards, nullptr: none
    } cases[] = {
        {"nothing changed", true, nullptr, nullptr, "erweiterte Kenntnisse"},
        {"nothing changed, unrated", false, nullptr, nullptr, "erweiterte Kenntnisse"},
        {"rated elsewhere", true, "UPDATE Zy.tblQualRefP SET QualNID = :sehrgut WHERE persnr = 1001", "changed",
         "sehr gute Kenntnisse"},
        {"rated elsewhere, unrated here", false,
         "INSERT INTO Zy.tblQualRefP (SN, persnr, Fil, QualID, SNQ, QualNID, SNN, sessionid) "
         "VALUES (1, 1001, 1, :schweissen, 1, :sehrgut, 1, 1)",
         "changed", "sehr gute Kenntnisse"},
        {"assignment removed elsewhere", true, "DELETE FROM Zy.tblQualRefP WHERE persnr = 1001", "deleted", nullptr},
        {"rating gone from the catalogue", false, "DELETE FROM Zy.tblQualNotes WHERE QualNID = :erweitert", "deleted",
         nullptr},
        {"qualification gone from the catalogue", true, "DELETE FROM Zy.tblQual WHERE QualID = :schweissen", "deleted",
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblQualRefP"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblQualKat"));
        const qint64 kid = category(QStringLiteral("Technik"));
        const qint64 weld = qualification(kid, QStringLiteral("Schweißen"));
        const qint64 best = rating(kid, QStringLiteral("sehr gute Kenntnisse"), 90);
        const qint64 wider = rating(kid, QStringLiteral("erweiterte Kenntnisse"), 60);
        const qint64 unfit = rating(kid, QStringLiteral("ungeeignet"), -1);
        if (c.rated)
            assign("tblQualRefP", 1001, 1, weld, unfit);
        test::ScriptedPrompts prompts;
        fktPerQualQShow(1001, 1, 0);
        frmQualKat *w = window();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(image(w->ctlQualKat(), QStringLiteral("Schweißen")), c.rated ? 0 : 8);
        click(w->ctlQualKat(), QStringLiteral("Schweißen"));
        press(w->ctlQualNotes(), QStringLiteral("erweiterte Kenntnisse"));
        ASSERT_TRUE(w->draggedRating().has_value());
        if (c.elsewhere) {
            QString sql = QString::fromUtf8(c.elsewhere);
            sql.replace(QStringLiteral(":sehrgut"), QString::number(best))
                .replace(QStringLiteral(":erweitert"), QString::number(wider))
                .replace(QStringLiteral(":schweissen"), QString::number(weld));
            db::exec(other, sql);
        }
        drop(w);
        const QString told = !c.told ? QString() : qstrcmp(c.told, "changed") == 0 ? kRatedElsewhere : kRatingGone;
        EXPECT_EQ(prompts.texts(), told.isEmpty() ? QStringList() : QStringList{told});
        const QVariant stored = db::scalar(conn, QStringLiteral("SELECT n.QualNText FROM Zy.tblQualRefP r JOIN Zy.tblQualNotes n "
                                                                "ON n.QualNID = r.QualNID AND n.SN = r.SNN WHERE r.persnr = 1001"));
        EXPECT_EQ(stored.toString(), QString::fromUtf8(c.stored ? c.stored : ""));
        EXPECT_LE(rows("tblQualRefP", 1001, 1), 1);
        // The tree shows what is stored: 60 and 90 in their bands, nothing.
        if (c.stored) {
            EXPECT_EQ(image(w->ctlQualKat(), QStringLiteral("Schweißen")), qstrcmp(c.stored, "sehr gute Kenntnisse") == 0 ? 5 : 4);
        } else if (qstrcmp(c.name, "qualification gone from the catalogue") != 0) {
            EXPECT_EQ(image(w->ctlQualKat(), QStringLiteral("Schweißen")), 8);
        }
        // Read again, the tree has no qualification chosen and the scale no ratings; chosen
        // again, it shows the ratings as stored.
        EXPECT_EQ(w->ctlQualNotes()->topLevelItem(0)->childCount(), c.told ? 0 : 3);
        if (qstrcmp(c.name, "rating gone from the catalogue") == 0) {
            click(w->ctlQualKat(), QStringLiteral("Schweißen"));
            EXPECT_EQ(w->ctlQualNotes()->topLevelItem(0)->childCount(), 2);
        }
    }
}

// The drop gives the rating to the qualification clicked before, which a tree read again
// ("… die Qualifikationen wurden neu gelesen.") no longer has: nothing is chosen, the scale
// shows no ratings to drag, and a drop writes nothing, nor does the focus choose a node.
// "Zuordnung aufheben" says that none is chosen. Clicked again, the qualification takes
// the rating. Read back from the database.
TEST_P(QualTree, ADropAfterTheTreeWasReadAgainGoesToNoQualification)
{
    fillCatalogue();
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const auto stored = [&] {
        return db::scalar(conn, QStringLiteral("SELECT n.QualNText FROM Zy.tblQualRefP r JOIN Zy.tblQualNotes n ON n.QualNID = "
                                               "r.QualNID AND n.SN = r.SNN WHERE r.persnr = 1001 AND r.QualID = ?"),
                          {schweissen})
            .toString();
    };
    test::ScriptedPrompts prompts;
    fktPerQualQShow(1001, 1, 0);
    frmQualKat *w = window();
    ASSERT_NE(w, nullptr);
    QTreeWidget *left = w->ctlQualKat();
    click(left, QStringLiteral("Schweißen"));
    press(w->ctlQualNotes(), QStringLiteral("gut"));
    ASSERT_TRUE(w->draggedRating().has_value());
    db::exec(other, QStringLiteral("INSERT INTO Zy.tblQualRefP (SN, persnr, Fil, QualID, SNQ, QualNID, SNN, sessionid) "
                                   "VALUES (1, 1001, 1, ?, 1, ?, 1, 1)"),
             {schweissen, grund});
    drop(w);
    ASSERT_EQ(prompts.texts(), QStringList{kRatedElsewhere});
    EXPECT_EQ(stored(), QStringLiteral("Grundkenntnisse"));

    EXPECT_EQ(w->rememberedLeft().kind, QualNode::None);
    EXPECT_FALSE(w->draggedRating().has_value());
    test::focusReturns(left);
    EXPECT_EQ(left->currentItem(), nullptr);
    EXPECT_EQ(w->ctlQualNotes()->topLevelItem(0)->childCount(), 0);
    // What a clerk does with the ratings shown before the tree was read.
    if (QTreeWidgetItem *rated = w->ctlQualNotes()->findItems(QStringLiteral("gut"), Qt::MatchRecursive).value(0)) {
        w->rightNodeClicked(rated);
    }
    prompts.messages.clear();
    drop(w);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(stored(), QStringLiteral("Grundkenntnisse"));
    left->findChild<QAction *>(QStringLiteral("mnuZuordnungAufheben"))->trigger();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Bitte wählen Sie eine Zeile aus!")});
    EXPECT_EQ(rows("tblQualRefP", 1001, 1), 1);

    prompts.messages.clear();
    click(left, QStringLiteral("Schweißen"));
    press(w->ctlQualNotes(), QStringLiteral("gut"));
    drop(w);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(stored(), QStringLiteral("gut"));
}

// A rating is stored only for an owner still there, found in the transaction that writes it:
// the employee or customer deleted at another workstation after the tree showed it gets
// none, and is named.
TEST_P(QualTree, ADropOnAnOwnerDeletedElsewhereWritesNothing)
{
    fillCatalogue();
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        const char *name;
        int number, group, kind;
        const char *table;
        const char *ratings;
        const char *told;
    } cases[] = {
        {"employee", 17, 2, 0, "tblPers", "tblQualRefP", "Der Mitarbeiter 17.2"},
        {"customer", 815, 1, 3, "tblDebit", "tblQualRefD", "Der Kunde 815.1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedPrompts prompts;
        fktPerQualQShow(c.number, c.group, c.kind);
        frmQualKat *w = window();
        ASSERT_NE(w, nullptr);
        click(w->ctlQualKat(), QStringLiteral("Gabelstapler"));
        press(w->ctlQualNotes(), QStringLiteral("gut"));
        ASSERT_TRUE(w->draggedRating().has_value());
        const bool person = isPersonTable(c.ratings);
        db::exec(other, QStringLiteral("DELETE FROM Zy.%1 WHERE %2 = ?").arg(QLatin1String(c.table),
                                                                            QLatin1String(person ? "persnr" : "nr")),
                 {c.number});
        drop(w);
        EXPECT_EQ(prompts.texts(), QStringList{QString::fromUtf8(c.told) + QStringLiteral(" wurde inzwischen an einem anderen "
                                                                                         "Arbeitsplatz gelöscht. Die "
                                                                                         "Bewertung wurde nicht gespeichert.")});
        EXPECT_EQ(rows(c.ratings, c.number, c.group), 0);
    }
}

// "Zuordnung aufheben" removes the assignment only while it holds the rating the tree
// shows: B's new rating stays, with the tree read again; an assignment B removed, or one
// the tree does not show, is A's news.
TEST_P(QualTree, ARemovalLeavesARatingChangedElsewhere)
{
    fillCatalogue();
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const QString changed = QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert und wurde "
                                           "nicht gelöscht. Die Zeile wurde neu gelesen.");
    const QString gone = QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht.");
    const struct {
        const char *name;
        bool shown;            // the tree shows Gabelstapler rated "Grundkenntnisse"
        const char *elsewhere; // B's statement before the question; :gut the rating "gut"
        bool duringQuestion;   // B's statement runs while A is asked
        QStringList told;
        qint64 rowsAfter;
    } cases[] = {
        {"nothing changed", true, nullptr, false, {kRemoveQuestion}, 0},
        {"rated elsewhere", true, "UPDATE Zy.tblQualRefP SET QualNID = :gut WHERE persnr = 17", false, {changed}, 1},
        {"rated elsewhere while asked", true, "UPDATE Zy.tblQualRefP SET QualNID = :gut WHERE persnr = 17", true,
         {kRemoveQuestion, changed}, 1},
        {"removed elsewhere", true, "DELETE FROM Zy.tblQualRefP WHERE persnr = 17", false, {gone}, 0},
        {"assigned elsewhere", false,
         "INSERT INTO Zy.tblQualRefP (SN, persnr, Fil, QualID, SNQ, QualNID, SNN, sessionid) "
         "VALUES (1, 17, 1, :stapler, 1, :gut, 1, 1)",
         false, {changed}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblQualRefP"));
        if (c.shown)
            assign("tblQualRefP", 17, 1, stapler, grund);
        test::ScriptedPrompts prompts;
        fktPerQualQShow(17, 1, 0);
        frmQualKat *w = window();
        ASSERT_NE(w, nullptr);
        QString sql = QString::fromUtf8(c.elsewhere ? c.elsewhere : "");
        sql.replace(QStringLiteral(":gut"), QString::number(gut)).replace(QStringLiteral(":stapler"), QString::number(stapler));
        if (c.elsewhere && !c.duringQuestion)
            db::exec(other, sql);
        if (c.told.first() == kRemoveQuestion)
            prompts.answer(MsgResult::Yes);
        if (c.duringQuestion) {
            const WhileAsked elsewhere([&] { db::exec(other, sql); });
            deleteKey(w->ctlQualKat(), QStringLiteral("Gabelstapler"));
        } else {
            deleteKey(w->ctlQualKat(), QStringLiteral("Gabelstapler"));
        }
        EXPECT_EQ(prompts.texts(), c.told);
        EXPECT_EQ(rows("tblQualRefP", 17, 1), c.rowsAfter);
        // The tree shows the assignment as stored.
        EXPECT_EQ(image(w->ctlQualKat(), QStringLiteral("Gabelstapler")),
                  c.rowsAfter ? 5 : qstrcmp(c.name, "nothing changed") == 0 ? 7 : 8);
        EXPECT_TRUE(prompts.allAnswersUsed());
    }
}

// The menu command removes like the Del key; another category keeps its image.
TEST_P(QualTree, MenuCommandRemovesTheAssignment)
{
    fillCatalogue();
    assign("tblQualRefB", 50000, 1, englisch, fliessend);
    assign("tblQualRefB", 50000, 1, stapler, grund);
    test::ScriptedPrompts prompts;
    fktPerQualQShow(50000, 1, 1);
    frmQualKat *w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Bewerber 50000.1"));
    QTreeWidget *left = w->ctlQualKat();
    left->setCurrentItem(node(left, QStringLiteral("Englisch")));
    prompts.answer(MsgResult::Yes);
    left->findChild<QAction *>(QStringLiteral("mnuZuordnungAufheben"))->trigger();
    EXPECT_EQ(prompts.texts(), QStringList{kRemoveQuestion});
    EXPECT_EQ(rows("tblQualRefB", 50000, 1), 1);
    EXPECT_EQ(image(left, QStringLiteral("Englisch")), 7);
    EXPECT_EQ(image(left, QStringLiteral("Sprachen")), 8);
    EXPECT_EQ(image(left, QStringLiteral("Technik")), 2);
}

// Ids beyond six digits: the routines work from the node's ids, not from its key.
TEST_P(QualTree, IdsAboveSixDigits)
{
    const qint64 kid = 1234567, qid = 2345678, nid = 3456789;
    zy::test::insertRow(conn, "tblQualKat", {{"QualKID", kid}, {"SN", 1}, {"QualKText", QStringLiteral("Groß")}, {"QualKOrder", 1}});
    zy::test::insertRow(conn, "tblQual", {{"QualID", qid}, {"SN", 1}, {"QualKID", kid}, {"SNK", 1}, {"QualText", QStringLiteral("Kran")}});
    zy::test::insertRow(conn, "tblQualNotes", {{"QualNID", nid}, {"SN", 1}, {"QualKID", kid}, {"SNK", 1}, {"QualNText", QStringLiteral("sicher")}, {"QualNValue", 45}});
    test::ScriptedPrompts prompts;
    fktPerQualQShow(17, 1, 0);
    frmQualKat *w = window();
    ASSERT_NE(w, nullptr);
    click(w->ctlQualKat(), QStringLiteral("Kran"));
    press(w->ctlQualNotes(), QStringLiteral("sicher"));
    drop(w);
    db::Result r = db::exec(conn, QStringLiteral("SELECT QualID, QualNID FROM Zy.tblQualRefP WHERE persnr = 17 AND Fil = 1"));
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(0).toLongLong(), qid);
    EXPECT_EQ(r.value(1).toLongLong(), nid);
    r.release();
    EXPECT_EQ(image(w->ctlQualKat(), QStringLiteral("Kran")), 4);
    EXPECT_EQ(image(w->ctlQualKat(), QStringLiteral("Groß")), 4);
    prompts.answer(MsgResult::Yes);
    deleteKey(w->ctlQualKat(), QStringLiteral("Kran"));
    EXPECT_EQ(rows("tblQualRefP", 17, 1), 0);
    EXPECT_EQ(image(w->ctlQualKat(), QStringLiteral("Kran")), 7);
}

// The search mode: the catalogue without an owner; drops and removals do nothing.
TEST_P(QualTree, CatalogueWithoutOwner)
{
    fillCatalogue();
    assign("tblQualRefP", 0, 1, stapler, gut); // a stray row of owner 0 is not shown
    test::ScriptedPrompts prompts;
    QWidget caller;
    session().frmCallingForm = &caller;
    clsZyPers().fktPerQualSucheÖffnen(QStringLiteral("Nord"));
    EXPECT_EQ(window(), nullptr);
    clsZyPers().fktPerQualSucheÖffnen(1);
    EXPECT_EQ(session().frmCallingForm.data(), &caller);
    frmQualKat *w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Qualifikationen"));
    QTreeWidget *left = w->ctlQualKat();
    for (QTreeWidgetItemIterator it(left); *it; ++it) {
        if (*it != left->topLevelItem(0)) {
            EXPECT_EQ(frmQualKat::imageOf(*it), 8) << (*it)->text(0).toStdString();
        }
    }
    click(left, QStringLiteral("Schweißen"));
    press(w->ctlQualNotes(), QStringLiteral("gut"));
    drop(w);
    deleteKey(left, QStringLiteral("Gabelstapler"));
    EXPECT_EQ(rows("tblQualRefP", 0, 1), 1);
    EXPECT_EQ(image(left, QStringLiteral("Schweißen")), 8);
    EXPECT_TRUE(prompts.messages.empty());
    session().frmCallingForm.clear();
}

// The tree is built in a few statements, however large the catalogue.
TEST_P(QualTree, BuildIsSetBased)
{
    fillCatalogue();
    for (int c = 0; c < 30; ++c) {
        const qint64 kid = category(QStringLiteral("K%1").arg(c), c + 3);
        const qint64 nid = rating(kid, QStringLiteral("n"), c);
        for (int q = 0; q < 5; ++q) {
            const qint64 qid = qualification(kid, QStringLiteral("Q%1.%2").arg(c).arg(q));
            if (q == 0)
                assign("tblQualRefP", 17, 1, qid, nid);
        }
    }
    test::ScriptedPrompts prompts;
    fktPerQualQShow(17, 1, 0); // the window exists; the connections are open
    const quint64 before = db::statementCount();
    fktPerQualQShow(17, 1, 0);
    EXPECT_LE(db::statementCount() - before, 5u);
    EXPECT_EQ(window()->ctlQualKat()->topLevelItem(0)->childCount(), 32);
    const quint64 beforeAssign = db::statementCount();
    fktPerQualNAssign(QualNode::rating(gut, 1), QualNode::qualification(technik, 1, stapler, 1), 17, 1, 0);
    EXPECT_LE(db::statementCount() - beforeAssign, 4u);
    const quint64 beforeRemove = db::statementCount();
    prompts.answer(MsgResult::Yes);
    fktPerQualDelete(QualNode::qualification(technik, 1, stapler, 1), 17, 1, 0);
    EXPECT_LE(db::statementCount() - beforeRemove, 4u);
    EXPECT_EQ(rows("tblQualRefP", 17, 1), 30);
}

// Closing hands a customer's or prospect's texts to the host as "E", in text order
// with a comma after each; otherwise the record stays as it was.
TEST_P(QualTree, ClosingHandsBackTheTexts)
{
    const qint64 kid = category(QStringLiteral("Anforderungen"));
    const qint64 b = qualification(kid, QStringLiteral("B"));
    const qint64 a = qualification(kid, QStringLiteral("A"));
    const qint64 mag = qualification(kid, QStringLiteral("Schweißen 'MAG'"));
    const qint64 n = rating(kid, QStringLiteral("nötig"), 50);
    assign("tblQualRefD", 815, 1, b, n);
    assign("tblQualRefD", 815, 1, a, n);
    assign("tblQualRefI", 900, 2, mag, n);
    assign("tblQualRefP", 17, 2, a, n);

    const struct {
        int number;
        int group;
        int kind;
        bool fromRecordWindow;
        const char *handedBack; // nullptr: the record is left untouched
    } cases[] = {
        {815, 1, 3, false, "A,B,"},
        {900, 2, 4, false, "Schweißen 'MAG',"},
        {816, 1, 3, false, nullptr},
        {815, 1, 3, true, nullptr},
        {17, 2, 0, false, nullptr},
    };
    test::ScriptedPrompts prompts;
    test::FakeHost host;
    QWidget recordWindow;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        host.requests.clear();
        clsZyPers().fktDebQualÖffnen(c.number, c.group, static_cast<qint16>(c.kind));
        if (c.fromRecordWindow)
            session().frmCallingForm = &recordWindow;
        ASSERT_NE(window(), nullptr);
        session().command().setKind(QStringLiteral("X"));
        window()->close();
        host.serve();
        if (c.handedBack) {
            ASSERT_EQ(host.selections.size(), 1u);
            EXPECT_EQ(host.selections[0].first, QStringLiteral("E"));
            EXPECT_EQ(host.selections[0].second, QString::fromUtf8(c.handedBack));
            host.selections.clear();
        } else {
            EXPECT_TRUE(host.selections.empty());
            EXPECT_EQ(session().command().kind(), QStringLiteral("X"));
        }
        EXPECT_FALSE(window()->isVisible());
    }
    EXPECT_TRUE(prompts.messages.empty());
    session().frmCallingForm.clear();
}

// The master-record window's buttons: ctlQKat opens the current person's tree for the
// window, ctlQSchl asks the host for fktPerBer, which zystart does not know.
TEST_P(QualTree, MasterRecordButtons)
{
    fillCatalogue();
    assign("tblQualRefB", 17, 2, englisch, fliessend);
    test::ScriptedPrompts prompts;
    test::FakeHost host;
    clsZyPers pers;
    pers.fktVBPersPreStart(1);
    pers.fktVBPersPreStart(2);
    frmPersonal *form = frmPersonal::loaded();
    ASSERT_NE(form, nullptr);
    pers.fktExpPerBewSwitch(1);
    form->control<widgets::ZyTextBox>(QStringLiteral("persnr"))->setText(QStringLiteral("17"));
    auto *fil = form->control<widgets::ZyComboBox>(QStringLiteral("Fil"));
    fil->addListItem(QStringLiteral("2"));
    fil->setText(QStringLiteral("2"));

    auto *qkat = form->findChild<QPushButton *>(QStringLiteral("ctlQKat"));
    auto *qschl = form->findChild<QPushButton *>(QStringLiteral("ctlQSchl"));
    ASSERT_NE(qkat, nullptr);
    ASSERT_NE(qschl, nullptr);
    EXPECT_TRUE(qkat->isEnabled());
    EXPECT_TRUE(qschl->isEnabled());

    qkat->click();
    EXPECT_EQ(session().frmCallingForm.data(), form);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("Bewerber 17.2"));
    EXPECT_EQ(image(window()->ctlQualKat(), QStringLiteral("Englisch")), 6);
    window()->close();
    host.serve();
    EXPECT_TRUE(host.selections.empty());

    qschl->click();
    EXPECT_EQ(session().focusBack, QStringLiteral("Personalmenü"));
    host.serve();
    ASSERT_FALSE(host.requests.empty());
    EXPECT_EQ(host.requests.back().kind, QStringLiteral("F"));
    EXPECT_EQ(host.requests.back().argument, QStringLiteral("fktPerBer(17,2)"));
    EXPECT_EQ(host.unknownFunctions, QStringList{QStringLiteral("fktPerBer(17,2)")});
    EXPECT_TRUE(prompts.messages.empty());
}

// Failures of a level button, of the window's events and of closing reach the error
// routine under the handler's name; the routines name themselves and their step.
TEST_P(QualTree, FailuresReachTheErrorRoutine)
{
    fillCatalogue();
    test::ScriptedPrompts prompts;
    clsZyPers().fktDebQualÖffnen(815, 1, 3);
    frmQualKat *w = window();
    ASSERT_NE(w, nullptr);
    const QString cascade = GetParam() == db::Engine::PostgreSQL ? QStringLiteral(" CASCADE") : QString();
    const auto reported = [&prompts](const char *routine) {
        ASSERT_EQ(prompts.messages.size(), 1u) << routine;
        EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("FEHLER in %1:").arg(QString::fromUtf8(routine))))
            << prompts.messages[0].text.left(80).toStdString();
        prompts.messages.clear();
    };

    db::exec(conn, QStringLiteral("DROP TABLE Zy.tblQualKatTypen") + cascade);
    prompts.answer(MsgResult::No);
    w->ctlComButton(6)->click();
    reported("ctlComButton_Click");

    click(w->ctlQualKat(), QStringLiteral("Gabelstapler"));
    press(w->ctlQualNotes(), QStringLiteral("gut"));
    db::exec(conn, QStringLiteral("DROP TABLE Zy.tblQualRefD"));
    prompts.answer(MsgResult::No);
    drop(w);
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("Zeile: 20105")));
    reported("fktPerQualNAssign");

    prompts.answer(MsgResult::No);
    w->close();
    reported("Form_Unload");
    EXPECT_TRUE(prompts.allAnswersUsed());
}

INSTANTIATE_TEST_SUITE_P(Engines, QualTree, testing::ValuesIn(test::engines()), test::engineName);
