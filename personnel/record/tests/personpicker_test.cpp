/*
 * Tests the personnel picker on every database engine listed by test::engines(). The fixture fixes
 * the clock at 15.05.2024 and seeds staff of branches 1 and 2 plus one applicant. One test checks
 * the statements built by personal::overviewStatement without any window. The others open the
 * picker through clsZyPers().fktExpPerÜbersicht and drive its grid, filter boxes, leavers button,
 * choice handoff and the free search. Shared state sits in session() (mandant, calling form,
 * calling control) and personnel() (person kind, loaded record), so each test sets it before
 * opening the picker.
 */
#include "common/personpicker.h"
#include "common/suchen/frmSuchen.h"
#include "common/suchen/suchen.h"
#include "platform/widgets/zycombobox.h"
#include "common/session.h"
#include "database/db.h"
#include "personnel/record/clsZyPers.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/personkind.h"
#include "personnel/record/modPersonal.h"
#include "personnel/record/personpicker.h"
#include "common/waiting.h"
#include "platform/clock.h"
#include "platform/variant.h"
#include "platform/widgets/zybuttonlineedit.h"
#include "platform/widgets/zygridlist.h"
#include "platform/widgets/zytextbox.h"
#include "recordfixture.h"
#include "testsupport/fakehost.h"
#include "testsupport/prompts.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zy;

namespace {

// Null variant passed where a date is absent; it selects the statement variants without a date
// clause.
QVariant none() { return vb::Null(); }

// Fragments that the cases join into expected SQL; kBetween binds the end date first, then the
// start, as the cases' {d2, d1} show.
const QString kAll = QStringLiteral("SELECT * FROM Zy.qryPerOverview WHERE (persnr>0)");
const QString kBetween = QStringLiteral(" AND (ein<=?) AND ((aus>=?) OR (aus IS NULL))");
const QString kFil = QStringLiteral(" AND (Fil=?)");
const QString kOrder = QStringLiteral(" ORDER BY persnr DESC, Fil DESC");

// Reads persnr of the rows the grid currently shows, in display order, so results reflect both
// filtering and sorting; totalRowCount is checked separately for the unfiltered size.
QList<int> shownNumbers(const widgets::ZyGridList *grid)
{
    QList<int> out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out.append(grid->value(r, QStringLiteral("persnr")).toInt());
    return out;
}

} // namespace

class PersonPicker : public RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        // Fixed clock, so "today" in the frmPersonal title and bound value is 15.05.2024; TearDown
        // passes nullopt to undo it.
        Clock::set(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
        // Cleared so a calling form or control left by another test cannot receive this test's
        // choice.
        session().frmCallingForm = nullptr;
        session().strCallingCtl = {};
    }
    void TearDown() override
    {
        Clock::set(std::nullopt);
        RecordTest::TearDown();
    }
    void person(const char *table, int nr, int fil, const QString &name, const QString &vorname, QDate ein,
                QDate aus = {})
    {
        // Inserts into the table named by the first argument, so the same helper seeds both staff
        // and applicants.
        db::exec(conn,
                 QStringLiteral("INSERT INTO Zy.%1 (persnr, Fil, name, vorname, ein, aus) VALUES (?, ?, ?, ?, ?, ?)")
                     .arg(QLatin1String(table)),
                 {nr, fil, name, vorname, ein, aus});
    }
    // Branch 1: a leaver, names with umlaut, apostrophe and case; branch 2: others.
    void office()
    {
        // Example for "Aufträge" at 15.03.2008: branch 1 keeps 1001, 1006 (leaves 31.03.2008),
        // 1011 (joins that day) and 1013; 1005 joins in 2010. Branch 2 keeps only 1003, since 1002
        // joins a day later and 1004 left a day before.
        person("tblPers", 1001, 1, QStringLiteral("Müller"), QStringLiteral("Anna"), QDate(2000, 1, 1));
        person("tblPers", 1005, 1, QStringLiteral("O'Brien"), QStringLiteral("Sean"), QDate(2010, 1, 1));
        person("tblPers", 1006, 1, QStringLiteral("Mai"), QStringLiteral("Emil"), QDate(2005, 1, 1), QDate(2008, 3, 31));
        person("tblPers", 1011, 1, QStringLiteral("Hamüller"), QStringLiteral("Jo"), QDate(2008, 3, 15));
        person("tblPers", 1013, 1, QStringLiteral("MÜNZ"), QString(), QDate(2001, 1, 1), QDate(2020, 1, 1));
        person("tblPers", 1002, 2, QStringLiteral("Zander"), QStringLiteral("Ute"), QDate(2008, 3, 16));
        person("tblPers", 1003, 2, QStringLiteral("Berg"), QStringLiteral("Udo"), QDate(2000, 1, 1));
        person("tblPers", 1004, 2, QStringLiteral("Adam"), QStringLiteral("Eva"), QDate(2000, 1, 1), QDate(2008, 3, 14));
        // Stored in tblBew, so it never appears in the staff lists that read qryPerOverview.
        person("tblBew", 50000, 1, QStringLiteral("Neumann"), QStringLiteral("Paul"), {});
    }
    frmPersAuswahl *picker() { return frmPersAuswahl::loaded(); }
    widgets::ZyGridList *grid() { return picker()->TDBGrid1(); }
};

// Statement, bound values, title and leavers button of every context.
TEST_P(PersonPicker, ContextsBuildTheirStatementsWithBoundValues)
{
    // zero is the date the second "Kassenbuch" case, called without dates, expects for both bound
    // ends.
    const QDate d1(2024, 3, 1), d2(2024, 3, 31), zero(1899, 12, 30), today(2024, 5, 15);
    // kind is written to personnel().personKind and chooses the overview view (0 staff, 1
    // qryBewOverview, 2 qryKliOverview); mandant "999999" drops the branch filter.
    const struct {
        const char *context;
        QVariant varD1;
        qint16 aus;
        std::optional<QVariant> varD2;
        int kind;
        const char *mandant;
        QString sql;
        QVariantList values;
        const char *title;
        bool leavers;
    } cases[] = {
        {"Aufträge", QDate(2008, 3, 15), 0, {}, 0, "2", kAll + kBetween + kFil + kOrder,
         {QDate(2008, 3, 15), QDate(2008, 3, 15), 2}, "Mitarbeiter zum 15.03.2008", false},
        {"Aufträge", QStringLiteral("15.03.2008"), 0, {}, 0, "999999", kAll + kBetween + kOrder,
         {QDate(2008, 3, 15), QDate(2008, 3, 15)}, "Mitarbeiter zum 15.03.2008", false},
        {"Aufträge", none(), 0, {}, 0, "1", kAll + kFil + kOrder, {1}, "Mitarbeiter zum ", false},
        {"Stundenerfassung", d1, 0, QVariant(d2), 0, "1", kAll + kBetween + kFil + kOrder, {d2, d1, 1},
         "Mitarbeiter zwischen 01.03.2024 und 31.03.2024", false},
        {"frmSAbr", d1, 0, {}, 0, "1", kAll + kBetween + kFil + kOrder, {d1, d1, 1}, "Mitarbeiter zum 01.03.2024", false},
        {"Kassenbuch", none(), 0, {}, 0, "1", kAll + kBetween + kFil + kOrder, {zero, zero, 1},
         "Mitarbeiter zwischen 30.12.1899 und 30.12.1899", true},
        {"Kassenbuch", d1, 0, QVariant(d2), 0, "1", kAll + kBetween + kFil + kOrder, {d2, d1, 1},
         "Mitarbeiter zwischen 01.03.2024 und 31.03.2024", true},
        {"Kassenbuch", none(), 0, {}, 0, "1", kAll + kBetween + kFil + kOrder, {d2, d1, 1}, // remembered
         "Mitarbeiter zwischen 01.03.2024 und 31.03.2024", true},
        {"Kassenbuch", none(), 1, {}, 0, "1", kAll + kFil + kOrder, {1}, "Mitarbeiter einschliesslich ausgeschiedene",
         true},
        {"Delegierte", d1, 0, QVariant(d2), 0, "3",
         QStringLiteral("SELECT * FROM Zy.qryPerDelegiert WHERE (persnr>0)") + kBetween
             + QStringLiteral(" AND (DelegiertAnKSt=?) AND (DelegiertVonAb<=?) AND ((DelegiertVonBis>=?) OR "
                              "(DelegiertVonBis IS NULL))")
             + kOrder,
         {d2, d1, 3, d2, d1}, "delegierte Mitarbeiter zwischen 01.03.2024 und 31.03.2024", false},
        {"frmBKarte", none(), 0, {}, 0, "1", kAll + kFil + kOrder, {1}, "Personal", false},
        {"frmPersonal", none(), 0, {}, 0, "1", kAll + QStringLiteral(" AND ((aus>=?) OR (aus IS NULL))") + kFil + kOrder,
         {today, 1}, "Mitarbeiter zum 15.05.2024", true},
        {"frmPersonal", none(), 1, {}, 0, "1", kAll + kFil + kOrder, {1}, "Mitarbeiter", true},
        {"frmPersonal", none(), 0, {}, 1, "1",
         QStringLiteral("SELECT * FROM Zy.qryBewOverview WHERE (persnr>0)") + kFil + kOrder, {1}, "Bewerber", false},
        {"frmPersonal", none(), 1, {}, 2, "1",
         QStringLiteral("SELECT * FROM Zy.qryKliOverview WHERE (persnr>0)") + kFil + kOrder, {1}, "Klienten", false},
        {"Unbekannt", none(), 0, {}, 0, "1", kFil + kOrder, {1}, "", false},
    };
    // Order matters: the third "Kassenbuch" case passes no dates and expects the period remembered
    // from the case before it.
    for (const auto &c : cases) {
        session().mandant = QString::fromLatin1(c.mandant);
        personnel().personKind = static_cast<quint8>(c.kind);
        const auto s = personal::overviewStatement(QString::fromUtf8(c.context), c.varD1, c.aus, c.varD2);
        ASSERT_TRUE(s.has_value()) << c.context;
        EXPECT_EQ(s->sql, c.sql) << c.context;
        EXPECT_EQ(s->values, c.values) << c.context << " " << c.title;
        EXPECT_EQ(s->title, QString::fromUtf8(c.title)) << c.context;
        EXPECT_EQ(s->leaversButton, c.leavers) << c.context;
        EXPECT_TRUE(s->closeAfterChoice) << c.context;
        // "Unbekannt" yields only a fragment starting with " AND", which cannot run; every other
        // statement is executed on conn to prove it is valid on this engine.
        if (!s->sql.startsWith(QLatin1String(" AND"))) { // every built statement runs
            EXPECT_NO_THROW(db::exec(conn, s->sql, s->values)) << c.context;
        }
    }
    // "Delegierte" without its period builds nothing.
    EXPECT_FALSE(personal::overviewStatement(QStringLiteral("Delegierte"), none(), 0, QVariant(d2)));

    // The search's condition: appended with its bound values, and the picker stays open.
    personnel().personKind = 0;
    session().mandant = QStringLiteral("1");
    // With a search condition and aus=1 there is no date clause; the condition is wrapped in
    // parentheses before the branch filter, its values come before Fil, and closeAfterChoice turns
    // false.
    const auto s = personal::overviewStatement(QStringLiteral("frmPersonal"), none(), 1, QVariant(QString()),
                                               QStringLiteral("name LIKE ?"), {QStringLiteral("O'B%")});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->sql, kAll + QStringLiteral(" AND (name LIKE ?)") + kFil + kOrder);
    EXPECT_EQ(s->values, (QVariantList{QStringLiteral("O'B%"), 1}));
    EXPECT_FALSE(s->closeAfterChoice);
    // The condition has one placeholder but no values, and that mismatch must throw.
    EXPECT_THROW(personal::overviewStatement(QStringLiteral("frmPersonal"), none(), 1, {}, QStringLiteral("persnr=?"), {}),
                 std::invalid_argument);
}

// The lists as opened: branch filter, dates, newest number first, and the window's settings.
TEST_P(PersonPicker, OpensTheListsOfItsContexts)
{
    office();
    // Rows 1 and 2 put 1003 of branch 2 to work for branch 1 (FilA 1), so it is delegated; row 3
    // has FilA equal to Fil and does not count.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.Auftrage (ID, FilA, persnr, Fil, \"start\", ende) VALUES (?, ?, ?, ?, ?, ?)"),
             {1, 1, 1003, 2, QDate(2024, 3, 10), QDate(2024, 3, 20)});
    db::exec(conn, QStringLiteral("INSERT INTO Zy.Auftrage (ID, FilA, persnr, Fil, \"start\", ende) VALUES (?, ?, ?, ?, ?, ?)"),
             {2, 1, 1003, 2, QDate(2024, 2, 1), QDate()});
    db::exec(conn, QStringLiteral("INSERT INTO Zy.Auftrage (ID, FilA, persnr, Fil, \"start\", ende) VALUES (?, ?, ?, ?, ?, ?)"),
             {3, 2, 1002, 2, QDate(2024, 3, 1), QDate(2024, 3, 5)}); // own branch: not lent
    // Records every prompt; opening the listed contexts must raise none.
    test::ScriptedPrompts prompts;
    const struct {
        const char *context;
        QVariant varD1;
        qint16 aus;
        std::optional<QVariant> varD2;
        const char *mandant;
        QList<int> persnr;
        const char *title;
    } cases[] = {
        {"Aufträge", QDate(2008, 3, 15), 0, {}, "2", {1003}, "Mitarbeiter zum 15.03.2008"},
        {"Aufträge", QDate(2008, 3, 15), 0, {}, "1", {1013, 1011, 1006, 1001}, "Mitarbeiter zum 15.03.2008"},
        {"Aufträge", QDate(2008, 3, 15), 0, {}, "999999", {1013, 1011, 1006, 1003, 1001}, "Mitarbeiter zum 15.03.2008"},
        {"frmPersonal", none(), 0, {}, "1", {1011, 1005, 1001}, "Mitarbeiter zum 15.05.2024"},
        {"Delegierte", QDate(2024, 3, 1), 0, QVariant(QDate(2024, 3, 31)), "1", {1003},
         "delegierte Mitarbeiter zwischen 01.03.2024 und 31.03.2024"},
        {"Delegierte", QDate(2024, 3, 1), 0, QVariant(QDate(2024, 3, 31)), "2", {},
         "delegierte Mitarbeiter zwischen 01.03.2024 und 31.03.2024"},
    };
    for (const auto &c : cases) {
        session().mandant = QString::fromLatin1(c.mandant);
        clsZyPers().fktExpPerÜbersicht(QString::fromUtf8(c.context), c.varD1, c.aus, c.varD2);
        ASSERT_NE(picker(), nullptr);
        // Fatal mode aborts the test on the first model inconsistency the tester finds.
        QAbstractItemModelTester tester(grid()->view()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        EXPECT_TRUE(picker()->isVisible());
        EXPECT_EQ(picker()->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(shownNumbers(grid()), c.persnr) << c.context << " " << c.mandant;
        // Adodc1 shows the number of listed rows.
        EXPECT_EQ(picker()->Adodc1()->text(), QString::number(c.persnr.size()));
        EXPECT_EQ(picker()->ctlCallingForm()->text(), QString::fromUtf8(c.context));
    }
    EXPECT_TRUE(prompts.messages.empty());

    // The delegated row: earliest start and, with an open-ended assignment, no end.
    db::Result rows = db::exec(conn, QStringLiteral("SELECT DelegiertVonAb, DelegiertVonBis, name_komplett FROM "
                                                    "Zy.qryPerDelegiert WHERE persnr = ?"),
                               {1003});
    // The view merges 1003's two assignments: the earliest start, 2024-02-01, and a null end
    // because assignment 2 has no end.
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toDate(), QDate(2024, 2, 1));
    EXPECT_TRUE(rows.value(1).isNull());
    EXPECT_EQ(rows.value(2).toString(), QStringLiteral("Berg, Udo"));
    EXPECT_FALSE(rows.next());

    // A context without a statement fails when read and is reported.
    session().mandant = QStringLiteral("1");
    // Declines the offered hotline mail; the reported text must name fktPerÜbersicht.
    prompts.answer(MsgResult::No); // no mail to the hotline
    clsZyPers().fktExpPerÜbersicht(QStringLiteral("Unbekannt"), none(), 0);
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_TRUE(prompts.texts().join(QLatin1Char('\n')).contains(QStringLiteral("fktPerÜbersicht")))
        << prompts.texts().join(QLatin1Char('\n')).toStdString();
}

// The number and name boxes filter every row, ignore case and umlauts, empty each other and sort.
TEST_P(PersonPicker, FilterBoxesNarrowTheList)
{
    office();
    session().mandant = QStringLiteral("1");
    // aus=1 includes leavers, so all five branch 1 people appear.
    clsZyPers().fktExpPerÜbersicht(QStringLiteral("frmPersonal"), none(), 1); // all of branch 1
    ASSERT_NE(picker(), nullptr);
    auto *gp = picker()->GPSelect();
    auto *gb = picker()->GBSelect();
    EXPECT_EQ(gp->toolTip(), QStringLiteral("Personalnummer zum Suchen"));
    EXPECT_EQ(gb->toolTip(), QStringLiteral("Name zum Suchen"));
    ASSERT_EQ(shownNumbers(grid()), (QList<int>{1013, 1011, 1006, 1005, 1001}));

    // How selects the control and key that start the filter: number box or name box, via button,
    // Return or Tab.
    enum How { NumberButton, NumberTab, NameButton, NameEnter, NameTab };
    const struct {
        How how;
        const char *text;
        QList<int> persnr;
        const char *gpAfter;
    } cases[] = {
        {NumberButton, "1005", {1005}, "1005"},
        {NumberButton, "12a", {1005}, ""}, // other text: box emptied, list as it was
        {NumberButton, "", {1001, 1005, 1006, 1011, 1013}, ""},
        {NumberTab, "1011", {1011}, "1011"},
        {NameEnter, "Mü", {1001, 1013}, ""},                 // begins with, sorted by name
        {NameButton, "Mü", {1011, 1001, 1013}, ""},          // contains
        {NameTab, "mü", {1001, 1013}, ""},
        {NameButton, "MÜLLER", {1011, 1001}, ""},
        {NameEnter, "o'b", {1005}, ""},                      // an apostrophe filters
        {NameButton, "ue", {}, ""},                          // "ü" is no "ue"
        {NameButton, "", {1011, 1006, 1001, 1013, 1005}, ""},
    };
    // Expected lists show the rules: a number filter with non-numeric text empties the box and
    // keeps the previous list; an empty number lists everyone by ascending number; Return and Tab
    // in the name box match names beginning with the text, the button matches names containing it;
    // name results sort by name ignoring case, so Hamüller, Müller, MÜNZ.
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        switch (c.how) {
        case NumberButton:
            // "x" proves that a number filter with text empties the name box.
            gb->setText(QStringLiteral("x")); // emptied by a number filter with text
            gp->setText(text);
            gp->button()->click();
            if (!text.isEmpty()) {
                EXPECT_TRUE(gb->text().isEmpty());
            }
            break;
        case NumberTab:
            gb->setText(QStringLiteral("x"));
            gp->setText(text);
            QTest::keyClick(gp, Qt::Key_Tab);
            EXPECT_TRUE(gb->text().isEmpty());
            break;
        case NameButton:
            // "1001" proves that a name filter with text empties the number box.
            gp->setText(QStringLiteral("1001"));
            gb->setText(text);
            gb->button()->click();
            break;
        case NameEnter:
            gp->setText(QStringLiteral("1001"));
            gb->setText(text);
            QTest::keyClick(gb, Qt::Key_Return);
            break;
        case NameTab:
            gp->setText(QStringLiteral("1001"));
            gb->setText(text);
            QTest::keyClick(gb, Qt::Key_Tab);
            break;
        }
        EXPECT_EQ(shownNumbers(grid()), c.persnr) << c.text;
        if (c.how != NumberButton && c.how != NumberTab && !text.isEmpty()) {
            EXPECT_TRUE(gp->text().isEmpty()) << c.text;
        }
        if (c.how == NumberButton || c.how == NumberTab) {
            EXPECT_EQ(gp->text(), QString::fromUtf8(c.gpAfter)) << c.text;
        }
        EXPECT_EQ(picker()->Adodc1()->text(), QString::number(c.persnr.size())) << c.text;
        // Filtering only hides rows; all five read rows stay loaded.
        EXPECT_EQ(grid()->totalRowCount(), 5);
    }

    // Header clicks: the first column nothing, then ascending, descending.
    gb->clear();
    gb->button()->click();
    QHeaderView *header = grid()->view()->horizontalHeader();
    const QList<int> before = shownNumbers(grid());
    // A click on column 0 leaves the order as it is; the first click on column 1 sorts ascending,
    // the second descending.
    emit header->sectionClicked(0);
    EXPECT_EQ(shownNumbers(grid()), before);
    emit header->sectionClicked(1);
    EXPECT_EQ(shownNumbers(grid()), (QList<int>{1001, 1005, 1006, 1011, 1013}));
    emit header->sectionClicked(1);
    EXPECT_EQ(shownNumbers(grid()), (QList<int>{1013, 1011, 1006, 1005, 1001}));
}

// The leavers button reads again from the stored context and puts the boxes' filters back.
TEST_P(PersonPicker, LeaversToggleReadsAgainAndKeepsTheFilters)
{
    office();
    session().mandant = QStringLiteral("1");
    clsZyPers().fktExpPerÜbersicht(QStringLiteral("frmPersonal"), none(), 0);
    // Pressing shows everyone in the branch, leavers included; releasing returns to the staff at
    // today. The boxes' text is reapplied after each read.
    QPushButton *leavers = picker()->ctlAusgeschiedene();
    EXPECT_EQ(leavers->text(), QStringLiteral("Ausgeschiedene"));
    EXPECT_TRUE(leavers->isEnabled());
    ASSERT_EQ(shownNumbers(grid()), (QList<int>{1011, 1005, 1001}));

    const struct {
        const char *number;
        const char *name;
        QList<int> on;  // after pressing
        QList<int> off; // after releasing
        const char *numberAfter;
    } cases[] = {
        {"", "mü", {1013, 1011, 1001}, {1011, 1001}, ""},
        {"1013", "", {1013}, {}, "1013"},
        {"1013", "mü", {1013}, {}, "1013"},
        {"x1", "mü", {1013, 1011, 1001}, {1011, 1001}, ""},
        {"", "", {1013, 1011, 1006, 1005, 1001}, {1011, 1005, 1001}, ""},
    };
    for (const auto &c : cases) {
        for (bool press : {true, false}) {
            picker()->GPSelect()->setText(QString::fromUtf8(c.number));
            picker()->GBSelect()->setText(QString::fromUtf8(c.name));
            leavers->click();
            EXPECT_EQ(leavers->isChecked(), press);
            QList<int> shown = shownNumbers(grid());
            // Sorted descending so the comparison does not depend on the name filter's sort order.
            std::sort(shown.begin(), shown.end(), std::greater<>());
            EXPECT_EQ(shown, press ? c.on : c.off) << c.number << "/" << c.name << " " << press;
            EXPECT_EQ(picker()->GPSelect()->text(), QString::fromUtf8(c.numberAfter));
            EXPECT_EQ(picker()->Adodc1()->text(), QString::number(grid()->rowCount()));
            EXPECT_EQ(picker()->windowTitle(), press ? QStringLiteral("Mitarbeiter") : QStringLiteral("Mitarbeiter zum 15.05.2024"));
        }
    }
}

// In the cash book the leavers button switches between the remembered period and everybody.
TEST_P(PersonPicker, CashBookLeaversToggleUsesTheRememberedPeriod)
{
    office();
    session().mandant = QStringLiteral("1");
    // March 2008 excludes 1005 (joins 2010); pressing lists all five, and releasing restores the
    // remembered period and its four rows.
    clsZyPers().fktExpPerÜbersicht(QStringLiteral("Kassenbuch"), QDate(2008, 3, 1), 0, QVariant(QDate(2008, 3, 31)));
    EXPECT_EQ(picker()->windowTitle(), QStringLiteral("Mitarbeiter zwischen 01.03.2008 und 31.03.2008"));
    EXPECT_EQ(shownNumbers(grid()), (QList<int>{1013, 1011, 1006, 1001}));
    picker()->ctlAusgeschiedene()->click();
    EXPECT_EQ(picker()->windowTitle(), QStringLiteral("Mitarbeiter einschliesslich ausgeschiedene"));
    EXPECT_EQ(shownNumbers(grid()), (QList<int>{1013, 1011, 1006, 1005, 1001}));
    picker()->ctlAusgeschiedene()->click();
    EXPECT_EQ(picker()->windowTitle(), QStringLiteral("Mitarbeiter zwischen 01.03.2008 und 31.03.2008"));
    EXPECT_EQ(picker()->Adodc1()->text(), QStringLiteral("4"));
}

// The choice goes to the host as "E" "<persnr>;<Fil>", or into the master-record window.
TEST_P(PersonPicker, TakesTheChosenPersonOverIntoTheHostOrTheWindow)
{
    fillCatalogues();
    office();
    session().mandant = QStringLiteral("999999");
    test::FakeHost host;
    test::ScriptedPrompts prompts;
    frmPersonal *form = preparedWindow();
    clsZyPers().fktVBPersPreStart(2);

    // From the host, even while the master-record window is open: "E", and the picker hides.
    session().frmCallingForm = form;
    clsZyPers().fktExpPerÜbersicht(QStringLiteral("Aufträge"), QDate(2008, 3, 15), 0);
    EXPECT_EQ(session().frmCallingForm, nullptr);
    // Checked here means the picker closes after a choice, as the box's caption says.
    ASSERT_TRUE(picker()->ctlLeaveOpen()->isChecked());
    EXPECT_EQ(picker()->ctlLeaveOpen()->text(), QStringLiteral("Nach Auswahl schliessen"));
    const int row = static_cast<int>(shownNumbers(grid()).indexOf(1003));
    grid()->setCurrentRow(row);
    // Return on the current row makes the choice; host.serve delivers it as "E" with "persnr;Fil",
    // here "1003;2".
    QTest::keyClick(grid()->view(), Qt::Key_Return);
    host.serve();
    ASSERT_EQ(host.selections.size(), 1u);
    EXPECT_EQ(host.selections[0], (std::pair{QStringLiteral("E"), QStringLiteral("1003;2")}));
    EXPECT_FALSE(picker()->isVisible());

    // The window's button "Auswahl": number field and branch box, then the load.
    EXPECT_FALSE(zy::isWaiting(QStringLiteral("frmPersonal"), QStringLiteral("ctlAuswahlNum")));
    auto *pick = form->findChild<QAbstractButton *>(QStringLiteral("ctlAuswahlNum"));
    ASSERT_NE(pick, nullptr);
    // The window's button targets persnr_E and opens the frmPersonal context, hence today's title;
    // the choice fills the field, loads 1005 of branch 1 and sends nothing more to the host.
    pick->click();
    EXPECT_EQ(session().frmCallingForm, form);
    EXPECT_EQ(session().strCallingCtl[0], QStringLiteral("persnr_E"));
    EXPECT_EQ(picker()->windowTitle(), QStringLiteral("Mitarbeiter zum 15.05.2024"));
    const int row2 = static_cast<int>(shownNumbers(grid()).indexOf(1005));
    ASSERT_GE(row2, 0);
    emit grid()->chosen(row2);
    EXPECT_EQ(form->control<widgets::ZyTextBox>(QStringLiteral("persnr_E"))->text(), QStringLiteral("1005"));
    EXPECT_TRUE(personnel().loaded.shows(1005, 1));
    EXPECT_FALSE(picker()->isVisible());
    host.serve();
    EXPECT_EQ(host.selections.size(), 1u);

    // The search's hits through the hook: the picker stays open for one hit after the other.
    personPickerHook()(QStringLiteral("SELECT persnr, Fil FROM Zy.tblPers WHERE name LIKE ?"), {QStringLiteral("M%")});
    EXPECT_EQ(session().strCallingCtl[0], QStringLiteral("persnr"));
    EXPECT_FALSE(picker()->ctlLeaveOpen()->isChecked());
    EXPECT_EQ(shownNumbers(grid()), (QList<int>{1013, 1006, 1001}));
    emit grid()->chosen(2);
    EXPECT_TRUE(personnel().loaded.shows(1001, 1));
    EXPECT_TRUE(picker()->isVisible());
    emit grid()->chosen(0);
    EXPECT_TRUE(personnel().loaded.shows(1013, 1));
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
}

// The free search of the master record, end to end: "Name enthält mai" UND "Ort" = a
// town lists exactly those hits in the picker, which stays open while one hit after the
// other is loaded.
TEST_P(PersonPicker, TheSearchOpensItsHitsInThePicker)
{
    office();
    // Only 1001 and 1011 live in Köln, and both names contain "mül"; 1006 is in Bonn.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET ort = ? WHERE persnr IN (1001, 1011)"), {QStringLiteral("Köln")});
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET ort = ? WHERE persnr = 1006"), {QStringLiteral("Bonn")});
    test::ScriptedPrompts prompts;
    frmPersonal *form = preparedWindow();
    fktPerFormLoad();
    form->ctlComButton(1)->click();
    frmSuchen *search = suchFenster();
    ASSERT_NE(search, nullptr);
    search->K1(0)->setText(QStringLiteral("Name"));
    search->G1(0)->setText(QStringLiteral("enthält"));
    search->F1(0)->setEditText(QStringLiteral("mül"));
    search->L1(0)->setText(QStringLiteral("UND"));
    search->K1(1)->setText(QStringLiteral("Ort"));
    search->G1(1)->setText(QStringLiteral("="));
    search->F1(1)->setEditText(QStringLiteral("Köln"));
    search->ctlSuchen(0)->click();
    ASSERT_NE(picker(), nullptr);
    EXPECT_TRUE(picker()->isVisible());
    // The hits are listed newest number first, so row 1 is 1001 and row 0 is 1011.
    EXPECT_EQ(shownNumbers(grid()), (QList<int>{1011, 1001}));
    EXPECT_FALSE(picker()->ctlLeaveOpen()->isChecked());
    emit grid()->chosen(1);
    EXPECT_TRUE(personnel().loaded.shows(1001, 1));
    emit grid()->chosen(0);
    EXPECT_TRUE(personnel().loaded.shows(1011, 1));
    EXPECT_TRUE(picker()->isVisible());
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
}

// Runs every test once per engine, named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, PersonPicker, testing::ValuesIn(test::engines()), test::engineName);
