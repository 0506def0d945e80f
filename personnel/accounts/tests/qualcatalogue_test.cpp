#include "personnel/accounts/qualgrid.h"
#include "platform/widgets/zycombobox.h"
#include "qualfixture.h"
#include "testsupport/prompts.h"
#include "database/statementlog.h"
#include "testsupport/settlecases.h"
#include "testsupport/writtenelsewhere.h"
#include "whileasked.h"

#include <QAbstractItemModelTester>
#include <QPushButton>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace zy;

namespace {

const QString kNoLevel = QStringLiteral("Wählen Sie zuerst Kategorie / Qualifikation / Bewertung!");
const QString kNoCategory = QStringLiteral("Bitte wählen Sie eine Kategorie aus!");

class QualCatalogue : public QualTest {
protected:
    frmQualKat *open()
    {
        fktPerQualQShow(0, 1, 0);
        frmQualKat *w = window();
        EXPECT_NE(w, nullptr);
        return w;
    }
    static void pick(frmQualKat *w, const QString &text)
    {
        w->ctlKategorie()->setText(text);
        ASSERT_GE(w->ctlKategorie()->listIndex(), 0) << text.toStdString();
    }
    static QStringList gridColumn(frmQualKat *w, const char *column)
    {
        QStringList out;
        for (int r = 0; r < w->Adodc1()->rowCount(); ++r)
            out << w->Adodc1()->value(r, QString::fromLatin1(column)).toString();
        return out;
    }
    static void selectRow(frmQualKat *w, const char *column, const QString &text)
    {
        const int n = w->Adodc1()->rowCount();
        for (int r = 0; r < n; ++r)
            if (w->Adodc1()->value(r, QString::fromLatin1(column)).toString() == text) {
                w->TDBGrid1()->setCurrentIndex(w->Adodc1()->index(r, w->Adodc1()->columnOf(QString::fromLatin1(column))));
                return;
            }
        ADD_FAILURE() << "no row " << text.toStdString();
    }
};

} // namespace

// "Neu" before a level, a level of the category without one picked, then each level
// created on empty tables: the bracketed text, order 1, the picker kept on the category.
TEST_P(QualCatalogue, CreatesEntriesAtEachLevel)
{
    test::ScriptedPrompts prompts;
    frmQualKat *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->TDBGrid1()->isVisible());
    EXPECT_EQ(w->chosenLevel(), -1);

    w->ctlComButton(0)->click();
    EXPECT_EQ(prompts.texts(), QStringList{kNoLevel});

    // The level buttons switch before the category is asked for; the grid stays hidden.
    prompts.messages.clear();
    w->ctlComButton(4)->click();
    EXPECT_EQ(prompts.texts(), QStringList{kNoCategory});
    EXPECT_EQ(w->chosenLevel(), 1);
    EXPECT_FALSE(w->TDBGrid1()->isVisible());
    prompts.messages.clear();
    w->ctlComButton(0)->click();
    EXPECT_EQ(prompts.texts(), QStringList{kNoCategory});

    const struct {
        int button;
        const char *question;
        const char *table;
        const char *textColumn;
        const char *text;
        const char *extra; // a further column and the value the new row must hold
        int extraValue;
    } cases[] = {
        {3, "Wollen Sie eine neue Qualifikations-Kategorie anlegen?", "tblQualKat", "QualKText", "[Neue Kategorie]",
         "QualKOrder", 1},
        {6, "Wollen Sie ein neues Qualifikations-Kapitel anlegen?", "tblQualKatTypen", "QOberbegriff",
         "[Neues Kapitel]", "QualKOrder", 1},
        {4, "Wollen Sie eine neue Qualifikation anlegen?", "tblQual", "QualText", "[Neue Qualifikation]", "SNK", 1},
        {5, "Wollen Sie eine neue Bewertung anlegen?", "tblQualNotes", "QualNText", "[Neue Bewertung]", "QualNValue",
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        if (c.button == 4 || c.button == 5)
            pick(w, QStringLiteral("[Neue Kategorie]"));
        w->ctlComButton(c.button)->click();
        // No: nothing is written.
        prompts.messages.clear();
        prompts.answer(MsgResult::No);
        w->ctlComButton(0)->click();
        const QString table = QStringLiteral("Zy.") + QLatin1String(c.table);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + table), 0);
        prompts.answer(MsgResult::Yes);
        w->ctlComButton(0)->click();
        EXPECT_EQ(prompts.texts(), (QStringList{QString::fromUtf8(c.question), QString::fromUtf8(c.question)}));
        EXPECT_TRUE(prompts.allAnswersUsed());
        db::Result r = db::exec(conn, QStringLiteral("SELECT %1, %2, SN FROM %3").arg(QLatin1String(c.textColumn),
                                                                                       QLatin1String(c.extra), table));
        ASSERT_TRUE(r.next());
        EXPECT_EQ(r.value(0).toString(), QString::fromUtf8(c.text));
        EXPECT_EQ(r.value(1).toInt(), c.extraValue);
        EXPECT_EQ(r.value(2).toInt(), 1);
        EXPECT_FALSE(r.next());
        r.release();
        // The level is loaded again with the new row; a category level keeps its category.
        EXPECT_EQ(w->chosenLevel(), c.button - 3);
        EXPECT_TRUE(w->TDBGrid1()->isVisibleTo(w));
        EXPECT_EQ(gridColumn(w, c.textColumn), QStringList{QString::fromUtf8(c.text)});
        if (c.button == 4 || c.button == 5) {
            EXPECT_EQ(w->ctlKategorie()->text(), QStringLiteral("[Neue Kategorie]"));
        }
    }
    // A chapter starts with no printing order; the new category is in the tree.
    EXPECT_EQ(count(QStringLiteral("SELECT QReihenfolge FROM Zy.tblQualKatTypen")), 0);
    EXPECT_EQ(image(w->ctlQualKat(), QStringLiteral("[Neue Kategorie]")), 8);

    // The next category and chapter take the highest order plus one.
    category(QStringLiteral("Sprachen"), 7);
    w->ctlComButton(3)->click();
    prompts.answer(MsgResult::Yes);
    w->ctlComButton(0)->click();
    EXPECT_EQ(count(QStringLiteral("SELECT MAX(QualKOrder) FROM Zy.tblQualKat")), 8);
}

// A qualification or rating is made only in a category still stored, found in the
// transaction that writes it: the picked category deleted at another workstation while
// "Neu" asks gets none, and the clerk is told.
TEST_P(QualCatalogue, NothingNewInACategoryDeletedWhileAsked)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    for (const int button : {4, 5}) {
        SCOPED_TRACE(button);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblQualKat"));
        category(QStringLiteral("Sprachen"), 1);
        test::ScriptedPrompts prompts;
        frmQualKat *w = open();
        ASSERT_NE(w, nullptr);
        pick(w, QStringLiteral("Sprachen"));
        w->ctlComButton(button)->click();
        prompts.answer(MsgResult::Yes);
        {
            test::WhileAsked meanwhile(prompts, [&] { db::exec(other, QStringLiteral("DELETE FROM Zy.tblQualKat")); });
            w->ctlComButton(0)->click();
        }
        ASSERT_EQ(prompts.texts().size(), 2);
        EXPECT_EQ(prompts.texts().last(), QStringLiteral("Die gewählte Kategorie wurde inzwischen an einem anderen Arbeitsplatz "
                                                         "gelöscht. Es wurde nichts angelegt; die Qualifikationen wurden neu "
                                                         "gelesen."));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQual")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualNotes")), 0);
        EXPECT_TRUE(w->ctlQualKat()->findItems(QStringLiteral("Sprachen"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
    }
}

// The grid's columns per level, edits written by the key with bound values, and a
// non-number in a number column refused with the row kept.
TEST_P(QualCatalogue, GridEditsInPlace)
{
    const qint64 kid = category(QStringLiteral("Technik"), 3);
    qualification(kid, QStringLiteral("Gabelstapler"));
    rating(kid, QStringLiteral("gut"), 50);
    rating(kid, QStringLiteral("sehr gut"), 90);
    test::ScriptedPrompts prompts;
    frmQualKat *w = open();
    ASSERT_NE(w, nullptr);
    QAbstractItemModelTester tester(w->Adodc1(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    const struct {
        int button;
        QStringList captions; // of the shown columns, in order
        QList<int> widths;
    } levels[] = {
        {3, {QStringLiteral("Kategorie"), QStringLiteral("Kapitel")}, {300, 50}},
        {4, {QStringLiteral("Qualifikation")}, {350}},
        {5, {QStringLiteral("Bewertung"), QStringLiteral("Note")}, {250, 100}},
        {6, {QStringLiteral("Nr."), QStringLiteral("Kapitel"), QStringLiteral("Reihenf.")}, {50, 250, 50}},
    };
    pick(w, QStringLiteral("Technik"));
    for (const auto &l : levels) {
        w->ctlComButton(l.button)->click();
        QStringList captions;
        QList<int> widths;
        for (int c = 0; c < w->Adodc1()->columnCount(); ++c)
            if (!w->TDBGrid1()->isColumnHidden(c)) {
                captions << w->Adodc1()->headerData(c, Qt::Horizontal).toString();
                widths << w->TDBGrid1()->columnWidth(c);
            }
        EXPECT_EQ(captions, l.captions) << l.button;
        EXPECT_EQ(widths, l.widths) << l.button;
    }
    EXPECT_TRUE(prompts.messages.empty());

    // Ratings come highest first; the number column refuses text and keeps the row.
    w->ctlComButton(5)->click();
    EXPECT_EQ(gridColumn(w, "QualNText"), (QStringList{QStringLiteral("sehr gut"), QStringLiteral("gut")}));
    qual::QualGridModel *m = w->Adodc1();
    const QModelIndex note = m->index(1, m->columnOf(QStringLiteral("QualNValue")));
    for (const char *bad : {"viel", "3,5"}) {
        prompts.messages.clear();
        EXPECT_FALSE(m->setData(note, QString::fromLatin1(bad))) << bad;
        ASSERT_EQ(prompts.messages.size(), 1u) << bad;
        EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("ganze Zahlen"))) << bad;
    }
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->value(1, QStringLiteral("QualNValue")).toInt(), 50);
    EXPECT_FALSE(m->hasChange(1));
    // Typed into the grid's own editor: a value above 99 stays as typed.
    QTableView *view = w->TDBGrid1();
    view->setCurrentIndex(note);
    view->edit(note);
    auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(note));
    ASSERT_NE(editor, nullptr) << (view->indexWidget(note) ? view->indexWidget(note)->metaObject()->className() : "none");
    editor->setText(QStringLiteral("100"));
    emit view->itemDelegate()->commitData(editor);
    emit view->itemDelegate()->closeEditor(editor); // as Enter ends the typing
    EXPECT_EQ(m->value(1, QStringLiteral("QualNValue")).toInt(), 100);
    // Quotes in a text and a number go in as typed.
    EXPECT_TRUE(m->setData(m->index(1, m->columnOf(QStringLiteral("QualNText"))), QStringLiteral("Schweißen 'MAG'")));
    EXPECT_TRUE(m->setData(note, QStringLiteral(" 55 ")));
    w->TDBGrid1()->setCurrentIndex(note);
    w->ctlComButton(1)->click();
    db::Result r = db::exec(conn, QStringLiteral("SELECT QualNText, QualNValue FROM Zy.tblQualNotes WHERE QualNValue < 90"));
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(0).toString(), QStringLiteral("Schweißen 'MAG'"));
    EXPECT_EQ(r.value(1).toInt(), 55);
    r.release();
    EXPECT_FALSE(m->hasChange(1));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualNotes WHERE QualNValue = 90")), 1);

    // Leaving a changed row writes it, as the data grid did.
    category(QStringLiteral("Sprachen"), 4);
    w->ctlComButton(3)->click();
    ASSERT_EQ(m->rowCount(), 2);
    const QString renamed = QStringLiteral("Technik & Lager");
    w->TDBGrid1()->setCurrentIndex(m->index(0, 2));
    EXPECT_TRUE(m->setData(m->index(0, m->columnOf(QStringLiteral("QualKText"))), renamed));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualKat WHERE QualKText = ?"), {renamed}), 0);
    w->TDBGrid1()->setCurrentIndex(m->index(1, 2));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualKat WHERE QualKText = ?"), {renamed}), 1);
    // The tree shows the new name at once; the grid keeps its level and row.
    EXPECT_EQ(w->ctlQualKat()->findItems(renamed, Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
    EXPECT_TRUE(w->ctlQualKat()->findItems(QStringLiteral("Technik"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
    EXPECT_FALSE(w->ctlComButton(3)->isEnabled()) << "the category level stays chosen";
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(w->TDBGrid1()->currentIndex().row(), 1);
    EXPECT_EQ(prompts.messages.size(), 1u) << "only the refused number of before";
}

// The whole-number cells of the catalogue take what their columns hold and nothing beyond,
// alike on every engine: a figure beyond 32 bits is refused with the words of every
// whole-number field, and the row keeps its value; the ends of the range and any minus sign
// are taken and saved.
TEST_P(QualCatalogue, WholeNumberCellsTakeWhatTheirColumnsHold)
{
    const qint64 kid = category(QStringLiteral("Technik"), 3);
    rating(kid, QStringLiteral("gut"), 50);
    test::insertRow(conn, "tblQualKatTypen",
                    {{"SN", 1}, {"QualKOrder", 1}, {"QOberbegriff", "Fachliches"}, {"QReihenfolge", 1}}, "QualKatTypID");
    test::ScriptedPrompts prompts;
    frmQualKat *w = open();
    ASSERT_NE(w, nullptr);
    const struct {
        int button;
        const char *column;
        const char *caption;
        const char *table;
    } cells[] = {
        {3, "QualKOrder", "Kapitel", "tblQualKat"},
        {5, "QualNValue", "Note", "tblQualNotes"},
        {6, "QualKOrder", "Nr.", "tblQualKatTypen"},
        {6, "QReihenfolge", "Reihenf.", "tblQualKatTypen"},
    };
    const struct {
        const char *typed;
        std::optional<qint64> stored; // nullopt: refused
    } figures[] = {
        {"99999999999", std::nullopt}, {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
        {"2147483647", 2147483647},    {"−7", -7},                   {"-2147483648", -2147483648LL},
    };
    for (const auto &c : cells) {
        for (const auto &f : figures) {
            SCOPED_TRACE(std::string(c.caption) + ": " + f.typed);
            pick(w, QStringLiteral("Technik"));
            w->ctlComButton(c.button)->click();
            qual::QualGridModel *m = w->Adodc1();
            ASSERT_EQ(m->rowCount(), 1);
            const QModelIndex at = m->index(0, m->columnOf(QString::fromLatin1(c.column)));
            const QString storedSql = QStringLiteral("SELECT %1 FROM Zy.%2").arg(QLatin1String(c.column), QLatin1String(c.table));
            const qint64 before = count(storedSql);
            prompts.messages.clear();
            EXPECT_EQ(m->setData(at, QString::fromUtf8(f.typed)), f.stored.has_value());
            w->TDBGrid1()->setCurrentIndex(at);
            w->ctlComButton(1)->click();
            if (f.stored) {
                EXPECT_EQ(prompts.texts(), QStringList());
                EXPECT_EQ(count(storedSql), *f.stored);
            } else {
                EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Im Feld '%1' ist nur eine ganze Zahl von -2.147.483.648 "
                                                                      "bis 2.147.483.647 zulässig.")
                                                           .arg(QString::fromUtf8(c.caption))});
                EXPECT_EQ(count(storedSql), before);
                EXPECT_FALSE(m->hasChange(0));
            }
        }
    }
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// A grid row changed and not yet saved is asked for before a level button, "Neu" or
// "Löschen" reads the grid again, before the window closes and before the program ends:
// Ja writes it, Nein drops it, Abbrechen keeps the grid as it is; so does a failed write.
TEST_P(QualCatalogue, GridEditsAreAskedForBeforeTheGridIsReadAgainOrTheWindowCloses)
{
    const qint64 kid = category(QStringLiteral("Technik"), 3);
    rating(kid, QStringLiteral("gut"), 50);
    using test::Settle;
    const struct {
        const char *name;
        Settle what;
        bool byNew; // Reread by "Neu", else by the level button "Kategorien..."
        MsgResult answer;
        bool failingWrite;
        const char *stored; // the rating's text afterwards
        bool stays;         // the grid still shows the ratings with the edit
    } cases[] = {
        {"level button, Abbrechen", Settle::Reread, false, MsgResult::Cancel, false, "gut", true},
        {"level button, Nein", Settle::Reread, false, MsgResult::No, false, "gut", false},
        {"level button, Ja", Settle::Reread, false, MsgResult::Yes, false, "sehr gut", false},
        {"level button, Ja, the write fails", Settle::Reread, false, MsgResult::Yes, true, "gut", true},
        {"Neu, Abbrechen", Settle::Reread, true, MsgResult::Cancel, false, "gut", true},
        {"closing, Abbrechen", Settle::Close, false, MsgResult::Cancel, false, "gut", true},
        {"closing, Ja", Settle::Close, false, MsgResult::Yes, false, "sehr gut", false},
        {"program end, Abbrechen", Settle::ProgramEnd, false, MsgResult::Cancel, false, "gut", true},
        {"program end, Nein", Settle::ProgramEnd, false, MsgResult::No, false, "gut", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblQualNotes SET QualNText = 'gut'"));
        frmQualKat *w = nullptr;
        {
            test::ScriptedPrompts prompts;
            prompts.answer(MsgResult::No); // what a case before may have left
            w = open();
            ASSERT_NE(w, nullptr);
            pick(w, QStringLiteral("Technik"));
            w->ctlComButton(5)->click();
        }
        qual::QualGridModel *m = w->Adodc1();
        ASSERT_EQ(gridColumn(w, "QualNText"), QStringList{QStringLiteral("gut")});
        const QModelIndex text = m->index(0, m->columnOf(QStringLiteral("QualNText")));
        w->TDBGrid1()->setCurrentIndex(text);
        ASSERT_TRUE(m->setData(text, QStringLiteral("sehr gut")));
        test::expectSettled(w, c.what, [&] { w->ctlComButton(c.byNew ? 0 : 3)->click(); }, c.answer, c.stays, conn,
                            c.failingWrite ? "tblQualNotes" : nullptr);
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT QualNText FROM Zy.tblQualNotes")).toString(),
                  QString::fromLatin1(c.stored));
        EXPECT_EQ(w->hasPendingEdits(), c.stays);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualNotes")), 1) << "nothing created";
        if (c.stays) {
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(gridColumn(w, "QualNText"), QStringList{QStringLiteral("sehr gut")});
            EXPECT_FALSE(w->ctlComButton(5)->isEnabled()) << "the ratings stay the chosen level";
        } else if (c.what == Settle::Reread) {
            EXPECT_FALSE(w->ctlComButton(3)->isEnabled()) << "the categories are shown";
        }
    }
}

// Two workstations on one rating: a save writes only the cells the clerk changed, while
// they hold what the grid read. Another cell changed elsewhere stays beside the clerk's; the
// same cell changed elsewhere refuses the row: the clerk is told, the level is read again
// with the typed text pending over it, and only the next save writes it. By the button and
// by leaving the row alike.
TEST_P(QualCatalogue, ARatingChangedElsewhereIsNotOverwritten)
{
    const QString changedElsewhere =
        test::rowChangedElsewhere();
    const qint64 kid = category(QStringLiteral("Technik"), 3);
    rating(kid, QStringLiteral("gut"), 50);
    rating(kid, QStringLiteral("mäßig"), 20);
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        const char *name;
        const char *elsewhere; // written at the other workstation to the rating "gut"
        bool byLeavingRow;
        bool refused;
        const char *stored; // text|note of that rating at the end
    } cases[] = {
        {"another cell, by the button", "UPDATE Zy.tblQualNotes SET QualNValue = 60 WHERE QualNValue = 50", false, false,
         "sehr gut|60"},
        {"another cell, leaving the row", "UPDATE Zy.tblQualNotes SET QualNValue = 60 WHERE QualNValue = 50", true, false,
         "sehr gut|60"},
        {"the same cell, by the button", "UPDATE Zy.tblQualNotes SET QualNText = 'prima', QualNValue = 60 WHERE QualNValue = 50",
         false, true, "sehr gut|60"},
        {"the same cell, leaving the row",
         "UPDATE Zy.tblQualNotes SET QualNText = 'prima', QualNValue = 60 WHERE QualNValue = 50", true, true, "sehr gut|60"},
    };
    const auto stored = [&] {
        db::Result r = db::exec(conn, QStringLiteral("SELECT QualNText, QualNValue FROM Zy.tblQualNotes WHERE QualNValue >= 50"));
        return r.next() ? r.value(0).toString() + u'|' + r.value(1).toString() : QStringLiteral("(none)");
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblQualNotes SET QualNText = 'gut', QualNValue = 50 WHERE QualNValue >= 50"));
        test::ScriptedPrompts prompts;
        frmQualKat *w = open();
        ASSERT_NE(w, nullptr);
        pick(w, QStringLiteral("Technik"));
        w->ctlComButton(5)->click();
        qual::QualGridModel *m = w->Adodc1();
        ASSERT_EQ(gridColumn(w, "QualNText"), (QStringList{QStringLiteral("gut"), QStringLiteral("mäßig")}));
        const QModelIndex text = m->index(0, m->columnOf(QStringLiteral("QualNText")));
        w->TDBGrid1()->setCurrentIndex(text);
        ASSERT_TRUE(m->setData(text, QStringLiteral("sehr gut")));
        db::exec(other, QString::fromLatin1(c.elsewhere));
        const QString elsewhere = stored();
        const auto save = [&] {
            if (c.byLeavingRow)
                w->TDBGrid1()->setCurrentIndex(m->index(1, 2));
            else
                w->ctlComButton(1)->click();
        };
        save();
        if (c.refused) {
            EXPECT_EQ(prompts.texts(), QStringList{changedElsewhere});
            EXPECT_EQ(stored(), elsewhere);
            ASSERT_EQ(m->rowCount(), 2);
            EXPECT_TRUE(m->hasChange(0));
            EXPECT_EQ(m->value(0, QStringLiteral("QualNText")).toString(), QStringLiteral("sehr gut"));
            EXPECT_EQ(m->value(0, QStringLiteral("QualNValue")).toInt(), 60) << "the other workstation's note shown";
            EXPECT_FALSE(w->ctlComButton(5)->isEnabled()) << "the ratings stay the chosen level";
            prompts.messages.clear();
            w->TDBGrid1()->setCurrentIndex(m->index(0, 2));
            save();
        }
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_FALSE(m->hasChanges());
        EXPECT_EQ(stored(), QString::fromUtf8(c.stored));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualNotes WHERE QualNText = ?"), {QStringLiteral("mäßig")}), 1);
    }
}

// The tree and the category picker show the names as stored after the grid's save, after
// a save refused since another workstation renamed the category meanwhile (the grid keeps
// what was typed over the stored row), and after a delete.
TEST_P(QualCatalogue, TheTreeShowsTheNamesAsStoredAfterASaveARefusalOrADelete)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        const char *name;
        const char *elsewhere; // run at the other workstation before the clerk's command
        bool remove;           // the clerk deletes "Sprachen", else renames it "Fremdsprachen"
        QStringList told;
        QStringList shown;     // the categories of the tree and the picker afterwards
        const char *typed;     // what the grid still holds typed; nullptr: nothing
    } cases[] = {
        {"a save", nullptr, false, {}, {QStringLiteral("Fremdsprachen"), QStringLiteral("Technik")}, nullptr},
        {"a refusal", "UPDATE Zy.tblQualKat SET QualKText = 'Sprachkenntnisse' WHERE QualKText = 'Sprachen'", false,
         {test::rowChangedElsewhere()}, {QStringLiteral("Sprachkenntnisse"), QStringLiteral("Technik")}, "Fremdsprachen"},
        {"a delete", "UPDATE Zy.tblQualKat SET QualKText = 'Handwerk' WHERE QualKText = 'Technik'", true,
         {QStringLiteral("Wollen Sie die Qualifikations-Kategorie 'Sprachen' löschen?")}, {QStringLiteral("Handwerk")},
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblQualKat"));
        category(QStringLiteral("Sprachen"), 1);
        category(QStringLiteral("Technik"), 2);
        test::ScriptedPrompts prompts;
        frmQualKat *w = open();
        ASSERT_NE(w, nullptr);
        w->ctlComButton(3)->click();
        selectRow(w, "QualKText", QStringLiteral("Sprachen"));
        if (c.elsewhere) {
            db::exec(other, QString::fromLatin1(c.elsewhere));
        }
        if (c.remove) {
            prompts.answer(MsgResult::Yes);
            w->ctlComButton(2)->click();
        } else {
            ASSERT_TRUE(w->Adodc1()->setData(w->TDBGrid1()->currentIndex().siblingAtColumn(
                                                 w->Adodc1()->columnOf(QStringLiteral("QualKText"))),
                                             QStringLiteral("Fremdsprachen")));
            w->ctlComButton(1)->click();
        }
        EXPECT_EQ(prompts.texts(), c.told);
        QStringList tree, picker;
        QTreeWidgetItem *root = w->ctlQualKat()->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            tree << root->child(i)->text(0);
        for (int r = 0; r < w->ctlKategorie()->listCount(); ++r)
            picker << w->ctlKategorie()->listItemData(r, 1).toString();
        EXPECT_EQ(tree, c.shown);
        EXPECT_EQ(picker, c.shown);
        EXPECT_EQ(w->Adodc1()->hasChanges(), c.typed != nullptr);
        if (c.typed) {
            EXPECT_TRUE(gridColumn(w, "QualKText").contains(QString::fromUtf8(c.typed)));
        }
        w->Adodc1()->dropChanges();
    }
}

// Deleting asks with the entry's text, names the assignments that go (of all five owner
// kinds) and lets the foreign keys take what hangs on the row; a chapter asks once.
TEST_P(QualCatalogue, DeletesWithTheCountThatGoes)
{
    const qint64 technik = category(QStringLiteral("Technik"), 1);
    const qint64 sprachen = category(QStringLiteral("Sprachen"), 2);
    const qint64 stapler = qualification(technik, QStringLiteral("Gabelstapler"));
    const qint64 schweissen = qualification(technik, QStringLiteral("Schweißen"));
    const qint64 englisch = qualification(sprachen, QStringLiteral("Englisch"));
    const qint64 gut = rating(technik, QStringLiteral("gut"), 50);
    const qint64 fliessend = rating(sprachen, QStringLiteral("fließend"), 90);
    zy::test::insertRow(conn, "tblQualKatTypen", {{"SN", 1}, {"QualKOrder", 1}, {"QOberbegriff", QStringLiteral("Fachliches")}, {"QReihenfolge", 1}});
    assign("tblQualRefP", 17, 1, stapler, gut);
    assign("tblQualRefB", 50000, 1, schweissen, gut);
    assign("tblQualRefD", 815, 1, stapler, gut);
    assign("tblQualRefI", 900, 2, schweissen, gut);
    assign("tblQualRefK", 70002, 1, englisch, fliessend);

    const auto assignments = [this] {
        qint64 n = 0;
        for (const char *t : {"P", "B", "K", "D", "I"})
            n += count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualRef") + QLatin1String(t));
        return n;
    };

    const struct {
        int button;
        const char *pickCategory; // for qualifications and ratings
        const char *column;
        const char *text;
        QStringList questions;
        qint64 assignmentsLeft;
    } cases[] = {
        // The rating used by four owners: the question ends with the qualification, as written.
        {5, "Technik", "QualNText", "gut",
         {QStringLiteral("Wollen Sie die Bewertung 'gut' löschen?"),
          QStringLiteral("Die Bewertung 'gut' ist noch 4 Mitarbeiter/Bewerber/Klienten/Kunden/Interessenten "
                         "zugeordnet.\rDiese Zuordnungen gehen verloren. Wollen Sie die Qualifikation trotzdem "
                         "löschen?")},
         1},
        {6, nullptr, "QOberbegriff", "Fachliches", {QStringLiteral("Wollen Sie das Qualifikations-Kapitel 'Fachliches' löschen?")}, 1},
        {4, "Sprachen", "QualText", "Englisch",
         {QStringLiteral("Wollen Sie die Qualifikation 'Englisch' löschen?"),
          QStringLiteral("Die Qualifikation 'Englisch' ist noch 1 Mitarbeiter/Bewerber/Klienten zugeordnet.\rDiese "
                         "Zuordnungen gehen verloren. Wollen Sie die Qualifikation trotzdem löschen?")},
         0},
        // Nothing assigned any more: one question.
        {3, nullptr, "QualKText", "Technik", {QStringLiteral("Wollen Sie die Qualifikations-Kategorie 'Technik' löschen?")}, 0},
    };
    test::ScriptedPrompts prompts;
    frmQualKat *w = open();
    ASSERT_NE(w, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        if (c.pickCategory)
            pick(w, QString::fromUtf8(c.pickCategory));
        w->ctlComButton(c.button)->click();
        selectRow(w, c.column, QString::fromUtf8(c.text));
        // No to the last question keeps everything.
        prompts.messages.clear();
        for (qsizetype i = 0; i + 1 < c.questions.size(); ++i)
            prompts.answer(MsgResult::Yes);
        prompts.answer(MsgResult::No);
        const qint64 before = assignments();
        w->ctlComButton(2)->click();
        EXPECT_EQ(prompts.texts(), c.questions);
        EXPECT_EQ(assignments(), before);
        prompts.messages.clear();
        for (qsizetype i = 0; i < c.questions.size(); ++i)
            prompts.answer(MsgResult::Yes);
        selectRow(w, c.column, QString::fromUtf8(c.text));
        w->ctlComButton(2)->click();
        EXPECT_EQ(prompts.texts(), c.questions);
        EXPECT_TRUE(prompts.allAnswersUsed());
        EXPECT_EQ(assignments(), c.assignmentsLeft);
        EXPECT_FALSE(gridColumn(w, c.column).contains(QString::fromUtf8(c.text)));
        EXPECT_EQ(w->chosenLevel(), c.button - 3);
        // No row took its place, also when the focus comes back to the grid: deleting and
        // saving again say that none is chosen and delete nothing.
        const QStringList rows = gridColumn(w, c.column);
        test::focusReturns(w->TDBGrid1());
        EXPECT_FALSE(w->TDBGrid1()->currentIndex().isValid());
        // Nor six Tabs in the grid; a letter typed then edits no row.
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(w->TDBGrid1(), Qt::Key_Tab);
        QTest::keyClick(w->TDBGrid1(), Qt::Key_X);
        EXPECT_FALSE(w->TDBGrid1()->currentIndex().isValid());
        EXPECT_EQ(gridColumn(w, c.column), rows);
        prompts.messages.clear();
        w->ctlComButton(2)->click();
        w->ctlComButton(1)->click();
        EXPECT_EQ(prompts.texts(), QStringList(2, QStringLiteral("Bitte wählen Sie eine Zeile aus!")));
        EXPECT_EQ(gridColumn(w, c.column), rows);
        EXPECT_EQ(assignments(), c.assignmentsLeft);
    }
    // The category took its qualifications and ratings along; the other category stays.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQual WHERE QualKID = ?"), {technik}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualNotes WHERE QualKID = ?"), {technik}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualNotes WHERE QualKID = ?"), {sprachen}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualKatTypen")), 0);
}

// A category's count covers its assignments through qualifications and ratings; the
// cascade removes exactly those.
TEST_P(QualCatalogue, CategoryCountIsWhatTheCascadeRemoves)
{
    const qint64 technik = category(QStringLiteral("Technik"), 1);
    const qint64 sprachen = category(QStringLiteral("Sprachen"), 2);
    const qint64 stapler = qualification(technik, QStringLiteral("Gabelstapler"));
    const qint64 englisch = qualification(sprachen, QStringLiteral("Englisch"));
    const qint64 gut = rating(technik, QStringLiteral("gut"), 50);
    const qint64 fliessend = rating(sprachen, QStringLiteral("fließend"), 90);
    assign("tblQualRefP", 17, 1, stapler, gut);
    assign("tblQualRefP", 18, 1, stapler, gut);
    assign("tblQualRefD", 815, 1, stapler, gut);
    assign("tblQualRefP", 17, 1, englisch, fliessend);
    test::ScriptedPrompts prompts;
    frmQualKat *w = open();
    ASSERT_NE(w, nullptr);
    w->ctlComButton(3)->click();
    selectRow(w, "QualKText", QStringLiteral("Technik"));
    prompts.answer(MsgResult::Yes);
    prompts.answer(MsgResult::Yes);
    w->ctlComButton(2)->click();
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].text,
              QStringLiteral("Die Qualifikations-Kategorie 'Technik' ist noch 3 Mitarbeiter/Bewerber/Klienten "
                             "zugeordnet.\rDiese Zuordnungen gehen verloren. Wollen Sie die Qualifikations-Kategorie "
                             "trotzdem löschen?"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualRefP")) + count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualRefD")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQual")), 1);
    // The tree follows the catalogue.
    EXPECT_EQ(w->ctlQualKat()->topLevelItem(0)->childCount(), 1);
}

// Two workstations on the ratings of Technik. A deletes "gut" from the grid; it goes only
// while it is stored as the grid shows it: renamed or revalued by B meanwhile, it stays
// with its assignment and the level is read again; deleted by B, it is A's news.
TEST_P(QualCatalogue, ADeleteLeavesAnEntryChangedElsewhere)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const QString changed = QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert und wurde "
                                           "nicht gelöscht. Die Zeile wurde neu gelesen.");
    const struct {
        const char *name;
        const char *elsewhere; // on the rating, by its key
        const char *told;      // nullptr: deleted
        bool stays;
    } cases[] = {
        {"nothing changed", nullptr, nullptr, false},
        {"renamed", "UPDATE Zy.tblQualNotes SET QualNText = 'sehr gut' WHERE QualNID = ?", "changed", true},
        {"revalued", "UPDATE Zy.tblQualNotes SET QualNValue = 80 WHERE QualNID = ?", "changed", true},
        {"deleted", "DELETE FROM Zy.tblQualNotes WHERE QualNID = ?", "Der Datensatz wurde inzwischen an einem anderen "
                                                                     "Arbeitsplatz gelöscht.", false},
    };
    const qint64 technik = category(QStringLiteral("Technik"), 1);
    const qint64 stapler = qualification(technik, QStringLiteral("Gabelstapler"));
    test::ScriptedPrompts prompts;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblQualRefP"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblQualNotes"));
        const qint64 gut = rating(technik, QStringLiteral("gut"), 50);
        assign("tblQualRefP", 17, 1, stapler, gut);
        frmQualKat *w = open();
        ASSERT_NE(w, nullptr);
        pick(w, QStringLiteral("Technik"));
        w->ctlComButton(5)->click();
        selectRow(w, "QualNText", QStringLiteral("gut"));
        if (c.elsewhere)
            db::exec(other, QString::fromUtf8(c.elsewhere), {gut});
        prompts.messages.clear();
        // The question and, while the rating is there, the one on its assignment.
        const bool there = qstrcmp(c.name, "deleted") != 0;
        prompts.answer(MsgResult::Yes);
        if (there)
            prompts.answer(MsgResult::Yes);
        w->ctlComButton(2)->click();
        EXPECT_TRUE(prompts.allAnswersUsed());
        if (c.told) {
            EXPECT_EQ(prompts.texts().last(), qstrcmp(c.told, "changed") == 0 ? changed : QString::fromUtf8(c.told));
        } else {
            EXPECT_EQ(prompts.messages.size(), 2u) << prompts.texts().join(u'|').toStdString();
        }
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualNotes WHERE QualNID = ?"), {gut}), c.stays ? 1 : 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualRefP")), c.stays ? 1 : 0);
        // The level as stored now.
        const QString stored =
            db::scalar(conn, QStringLiteral("SELECT QualNText FROM Zy.tblQualNotes WHERE QualNID = ?"), {gut}).toString();
        EXPECT_EQ(gridColumn(w, "QualNText"), c.stays ? QStringList{stored} : QStringList());
    }
}

// Two clerks delete the same category at once. B holds the row to write it and, a moment
// later, deletes or renames it; A's delete, answered meanwhile, waits for B's end (no
// deadlock on PostgreSQL, the file lock on SQLite) and is then told the category is gone
// or changed, with the grid read again.
TEST_P(QualCatalogue, TwoDeletesOfOneCategoryAtOnceWaitForEachOther)
{
    const QString gone = QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht.");
    const struct {
        const char *name;
        const char *byB; // on the category, by its key
        QString told;
        QStringList left;
    } cases[] = {
        {"deleted by B", "DELETE FROM Zy.tblQualKat WHERE QualKID = ?", gone, {QStringLiteral("Sprachen")}},
        {"renamed by B", "UPDATE Zy.tblQualKat SET QualKText = 'Technik neu' WHERE QualKID = ?", test::rowChangedNotDeleted(),
         {QStringLiteral("Technik neu"), QStringLiteral("Sprachen")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblQualKat"));
        const qint64 technik = category(QStringLiteral("Technik"), 1);
        category(QStringLiteral("Sprachen"), 2);
        frmQualKat *w = open();
        ASSERT_NE(w, nullptr);
        w->ctlComButton(3)->click();
        selectRow(w, "QualKText", QStringLiteral("Technik"));
        test::RowWrittenElsewhere b(database->connectString(),
                                    QStringLiteral("SELECT 1 FROM Zy.tblQualKat WHERE QualKID = ? AND SN = 1"), {technik},
                                    QString::fromUtf8(c.byB), {technik});
        test::ScriptedPrompts prompts;
        {
            // B holds the row while A reads the question, before A answers.
            WhileAsked meanwhile([&] { b.start(); });
            prompts.answer(MsgResult::Yes);
            w->ctlComButton(2)->click();
        }
        EXPECT_TRUE(prompts.allAnswersUsed());
        EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Wollen Sie die Qualifikations-Kategorie 'Technik' löschen?"), c.told}));
        EXPECT_EQ(gridColumn(w, "QualKText"), c.left);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualKat")), c.left.size());
    }
}

// While a delete runs, the row is held for writing: another workstation deleting it too
// waits for the end rather than holding it beside (where both would wait for the other).
TEST_P(QualCatalogue, ADeleteHoldsItsRowForWriting)
{
    const qint64 technik = category(QStringLiteral("Technik"), 1);
    const test::ShortLockWait shortWait;
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    frmQualKat *w = open();
    ASSERT_NE(w, nullptr);
    w->ctlComButton(3)->click();
    selectRow(w, "QualKText", QStringLiteral("Technik"));
    std::optional<bool> othersWaited;
    db::setStatementLog([&](const db::LoggedStatement &s) {
        if (!othersWaited && s.sql.startsWith(QLatin1String("DELETE FROM Zy.tblQualKat")))
            othersWaited = test::othersWaitFor(other, QStringLiteral("SELECT 1 FROM Zy.tblQualKat WHERE QualKID = ?"), {technik});
    });
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes);
    w->ctlComButton(2)->click();
    db::setStatementLog({});
    ASSERT_TRUE(othersWaited.has_value());
    EXPECT_TRUE(*othersWaited);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualKat")), 0);
}

// The count a delete names is the count that goes: an assignment another workstation
// makes while "… ist noch 1 … zugeordnet" is open keeps the qualification with both
// assignments, and the clerk is told; deleting again names the two.
TEST_P(QualCatalogue, AnAssignmentMadeWhileTheCountIsAskedKeepsTheEntry)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const qint64 technik = category(QStringLiteral("Technik"), 1);
    const qint64 stapler = qualification(technik, QStringLiteral("Gabelstapler"));
    const qint64 gut = rating(technik, QStringLiteral("gut"), 50);
    assign("tblQualRefP", 17, 1, stapler, gut);
    const auto questions = [](int n) {
        return QStringList{QStringLiteral("Wollen Sie die Qualifikation 'Gabelstapler' löschen?"),
                           QStringLiteral("Die Qualifikation 'Gabelstapler' ist noch %1 Mitarbeiter/Bewerber/Klienten "
                                          "zugeordnet.\rDiese Zuordnungen gehen verloren. Wollen Sie die Qualifikation "
                                          "trotzdem löschen?")
                               .arg(n)};
    };
    frmQualKat *w = open();
    ASSERT_NE(w, nullptr);
    pick(w, QStringLiteral("Technik"));
    w->ctlComButton(4)->click();
    selectRow(w, "QualText", QStringLiteral("Gabelstapler"));
    {
        test::ScriptedPrompts prompts;
        // While the second question, the one naming the count, is open.
        WhileAsked meanwhile([&, asked = 0]() mutable {
            if (++asked != 2)
                return;
            test::insertRow(other, "tblQualRefP",
                            {{"SN", 1}, {"persnr", 18}, {"Fil", 1}, {"QualID", stapler}, {"SNQ", 1}, {"QualNID", gut}, {"SNN", 1},
                             {"sessionid", 1}});
        });
        prompts.answer(MsgResult::Yes);
        prompts.answer(MsgResult::Yes);
        w->ctlComButton(2)->click();
        EXPECT_TRUE(prompts.allAnswersUsed());
        EXPECT_EQ(prompts.texts(), questions(1) << test::rowChangedNotDeleted());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQual WHERE QualID = ?"), {stapler}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualRefP")), 2);

    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes);
    prompts.answer(MsgResult::Yes);
    selectRow(w, "QualText", QStringLiteral("Gabelstapler"));
    w->ctlComButton(2)->click();
    EXPECT_EQ(prompts.texts(), questions(2));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQual WHERE QualID = ?"), {stapler}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualRefP")), 0);
}

// Without right 104 the user gets the rights message only.
TEST_P(QualCatalogue, DeletionNeedsRight104)
{
    const qint64 technik = category(QStringLiteral("Technik"), 1);
    qualification(technik, QStringLiteral("Gabelstapler"));
    test::ScriptedPrompts prompts;
    frmQualKat *w = open();
    ASSERT_NE(w, nullptr);
    w->ctlComButton(3)->click();
    selectRow(w, "QualKText", QStringLiteral("Technik"));
    allg.setUser_lngLevel(3);
    w->ctlComButton(2)->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Sie haben keine Zugangsberechtigung zu dieser Funktion.")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQualKat")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblQual")), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, QualCatalogue, testing::ValuesIn(test::engines()), test::engineName);
