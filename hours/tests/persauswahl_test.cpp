/*
 * Tests the window that lists a branch's staff per customer for one week, and the six stored
 * procedures behind it, once per database engine. SetUp seeds six employees in two branches, two
 * customers and seven assignments. The tests call the procedures directly, or open the window
 * through fktExtPerKdÜbersicht for branch 1 in January 2025. Helpers turn results into text lines,
 * read surnames from the grid and pick a customer the way a user would. The tests keep using a
 * window reference after a later show(), so each showing refills the same loaded instance.
 */
#include "hoursfixture.h"

#include "database/procedures/registry.h"
#include "hours/frmPersAuswahl.h"
#include "platform/widgets/zybuttonlineedit.h"
#include "platform/widgets/zygridlist.h"
#include "testsupport/fakehost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTreeView>

using namespace zy;

// Branch 1 in week 1 of 2025 (Monday 30.12.2024), shown for January: 01.01. to 05.01.
class StaffPerCustomer : public HoursTest {
protected:
    // Employee 1002's only assignment ends on 31.12.2024, so he should never be listed. Employee
    // 1004 is listed only through the assignment whose second argument is 2.
    void SetUp() override
    {
        HoursTest::SetUp();
        employee(1001, 1, QStringLiteral("Adler"), QStringLiteral("Anna"));
        employee(1002, 1, QStringLiteral("Becker"), QStringLiteral("Bea"));
        employee(1003, 1, QStringLiteral("Bauer"), QStringLiteral("Ben"));
        employee(1004, 1, QStringLiteral("Brandt"), QStringLiteral("Bo"));
        employee(2001, 2, QStringLiteral("Zander"), QStringLiteral("Zoe"));
        employee(2002, 2, QStringLiteral("Yilmaz"), QStringLiteral("Yu"));
        customer(70001, 1, QStringLiteral("Alpha GmbH"));
        customer(70002, 1, QStringLiteral("Beta AG"));
        assignment(1, 1, 1001, 1, 70001, 1, QDate(2025, 1, 2), QDate(2025, 1, 3));
        assignment(2, 1, 1001, 1, 70002, 1, QDate(2024, 12, 20), QDate()); // no end: runs on
        assignment(3, 1, 1002, 1, 70002, 1, QDate(2024, 12, 1), QDate(2024, 12, 31)); // before the range
        assignment(4, 1, 1003, 1, 70001, 1, QDate(2025, 1, 5), QDate(2025, 1, 10));
        assignment(5, 1, 2001, 2, 70001, 1, QDate(2025, 1, 1), QDate(2025, 1, 1)); // delegated to branch 1
        assignment(6, 2, 2002, 2, 70002, 1, QDate(2025, 1, 2), QDate(2025, 1, 2)); // branch 2's own
        assignment(1, 2, 1004, 1, 70002, 1, QDate(2025, 1, 2), QDate(2025, 1, 2)); // for branch 2's order
    }
    // Flattens each row to cells joined by spaces. Null becomes "-", and dates and date-times
    // become ISO dates. Text that begins like yyyy-mm-dd is cut to ten characters, so
    // "2025-01-02T00:00:00" compares as "2025-01-02", the same as a real date value.
    static QStringList lines(const db::ProcResult &r)
    {
        QStringList out;
        for (const QVariantList &row : r.rows) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << (v.isNull()                          ? QStringLiteral("-")
                          : v.typeId() == QMetaType::QDate      ? v.toDate().toString(Qt::ISODate)
                          : v.typeId() == QMetaType::QDateTime ? v.toDate().toString(Qt::ISODate)
                          : v.toString().contains(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d")))
                              ? v.toString().left(10)
                              : v.toString());
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    }
    // Opens branch 1, year 2025, month 1 at week kw. A typ of 1 lists delegated staff instead of
    // the branch's own. Returns the loaded default instance; EXPECT_NE reports a missing window
    // but does not stop the test.
    stdwin::frmPersAuswahl &show(int typ = 0, const QVariant &kw = 1)
    {
        std_.fktExtPerKdÜbersicht(1, 2025, 1, kw, static_cast<qint16>(typ));
        stdwin::frmPersAuswahl *f = hours::DefaultInstance<stdwin::frmPersAuswahl>::loaded();
        EXPECT_NE(f, nullptr);
        return *f;
    }
    // Keeps the part of PName before the first comma, so "Adler, Anna" gives "Adler".
    static QStringList names(const stdwin::frmPersAuswahl &f)
    {
        QStringList out;
        for (int r = 0; r < f.TDBGrid1->rowCount(); ++r)
            out << f.TDBGrid1->value(r, QStringLiteral("PName")).toString().section(QLatin1Char(','), 0, 0);
        return out;
    }
    // ASSERT_GE inside a void helper only leaves this helper. The activated signal is emitted by
    // hand because setCurrentIndex alone does not emit activated, and the window reacts to
    // activated.
    static void choose(stdwin::frmPersAuswahl &f, const QString &customer)
    {
        const int i = f.ctlKunde->findText(customer);
        ASSERT_GE(i, 0) << customer.toStdString();
        f.ctlKunde->setCurrentIndex(i);
        emit f.ctlKunde->activated(i);
    }
};

// The six procedures: who is listed, the weekday marks and the assignments.
TEST_P(StaffPerCustomer, ProceduresListTheStaffOfTheBranchOrTheDelegatedStaff)
{
    // Argument index 1 is lngKNr and index 2 is lngGrp. The alpha and beta copies below set those
    // two values by position, so the order of this list matters.
    const db::ProcArgs all{{QStringLiteral("lngMandant"), 1}, {QStringLiteral("lngKNr"), 0}, {QStringLiteral("lngGrp"), 0},
                           {QStringLiteral("datD1"), QDate(2025, 1, 1)}, {QStringLiteral("datD2"), QDate(2025, 1, 5)}};
    db::ProcArgs alpha = all;
    alpha[1].value = 70001;
    alpha[2].value = 1;
    db::ProcArgs beta = alpha;
    beta[1].value = 70002;
    const db::ProcArgs range{{QStringLiteral("lngMandant"), 1}, {QStringLiteral("datD1"), QDate(2025, 1, 1)},
                             {QStringLiteral("datD2"), QDate(2025, 1, 5)}};
    const struct {
        const char *proc;
        db::ProcArgs args;
        QStringList expected;
    } cases[] = {
        {"Zy.prcPerKdSel1", all,
         {"1001 1 Adler, Anna 2020-01-01 - 0 0 -1 -1 -1 -1 -1", "1003 1 Bauer, Ben 2020-01-01 - 0 0 0 0 0 0 -1",
          "1004 1 Brandt, Bo 2020-01-01 - 0 0 0 -1 0 0 0"}},
        {"Zy.prcPerKdSel3", alpha,
         {"1001 1 Adler, Anna 2020-01-01 - 0 0 0 -1 -1 0 0", "1003 1 Bauer, Ben 2020-01-01 - 0 0 0 0 0 0 -1"}},
        {"Zy.prcPerKdSel2", range,
         {"1001 1 Beta AG 2024-12-20 -", "1001 1 Alpha GmbH 2025-01-02 2025-01-03",
          "1003 1 Alpha GmbH 2025-01-05 2025-01-10", "1004 1 Beta AG 2025-01-02 2025-01-02"}},
        {"Zy.prcPerDgSel1", all, {"2001 2 Zander, Zoe 2020-01-01 - 0 0 -1 0 0 0 0"}},
        {"Zy.prcPerDgSel3", beta, {}},
        {"Zy.prcPerDgSel2", range, {"2001 2 Alpha GmbH 2025-01-01 2025-01-01"}},
    };
    for (const auto &c : cases) {
        const db::ProcResult r = db::Procedures::call(conn, QString::fromLatin1(c.proc), c.args);
        // Only the first two column names are checked; the rest of each row is compared through
        // lines().
        EXPECT_EQ(r.columns.mid(0, 2), (QStringList{"PNr", "PFiliale"})) << c.proc;
        EXPECT_EQ(lines(r), c.expected) << c.proc;
    }
}

TEST_P(StaffPerCustomer, TheWindowShowsTheWeeksDaysInTheMonthAndNarrowsByCustomer)
{
    stdwin::frmPersAuswahl &f = show();
    EXPECT_EQ(f.objectName(), QStringLiteral("frmPersAuswahl"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Mitarbeiter zwischen 01.01.2025 und 05.01.2025"));
    EXPECT_EQ(names(f), (QStringList{"Adler", "Bauer", "Brandt"}));
    EXPECT_EQ(f.Adodc1->text(), QStringLiteral("3"));
    QStringList combo;
    for (int i = 0; i < f.ctlKunde->count(); ++i)
        combo << f.ctlKunde->itemText(i);
    EXPECT_EQ(combo, (QStringList{"[alle]", "Alpha GmbH", "Beta AG"}));
    // The assignments follow the current staff row.
    f.TDBGrid1->setCurrentRow(0);
    // Adler's two assignments, Alpha and Beta, both overlap the range. Bauer, in the next row, has
    // only Alpha.
    EXPECT_EQ(f.TDBGrid2->rowCount(), 2);
    f.TDBGrid1->setCurrentRow(1);
    ASSERT_EQ(f.TDBGrid2->rowCount(), 1);
    EXPECT_EQ(f.TDBGrid2->value(0, QStringLiteral("PEinsatz")).toString(), QStringLiteral("Alpha GmbH"));

    // Choosing Alpha gives the same staff as prcPerKdSel3 with the alpha arguments.
    choose(f, QStringLiteral("Alpha GmbH"));
    EXPECT_EQ(names(f), (QStringList{"Adler", "Bauer"}));
    EXPECT_EQ(f.ctlKunde->currentText(), QStringLiteral("Alpha GmbH"));
    choose(f, QStringLiteral("[alle]"));
    EXPECT_EQ(names(f), (QStringList{"Adler", "Bauer", "Brandt"}));

    // Delegated staff, by the orders of the branch.
    stdwin::frmPersAuswahl &d = show(1);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("delegierte Mitarbeiter zwischen 01.01.2025 und 05.01.2025"));
    EXPECT_EQ(names(d), QStringList{"Zander"});

    // A week without a day in the month, or one that is no number, opens nothing.
    std_.fktShutDown();
    ASSERT_TRUE(std_.fktDBInit(QString(), database->connectString()));
    for (const QVariant &kw : {QVariant(10), QVariant(QStringLiteral("x")), QVariant()}) {
        std_.fktExtPerKdÜbersicht(1, 2025, 1, kw, 0);
        EXPECT_EQ(hours::DefaultInstance<stdwin::frmPersAuswahl>::loaded(), nullptr) << kw.toString().toStdString();
    }
}

// The customer list drops down with every name and caption whole.
TEST_P(StaffPerCustomer, TheCustomerListShowsWholeNames)
{
    const QString longName = QStringLiteral("Rheinische Werft- und Maschinenbaugesellschaft mbH & Co. KG");
    exec(QStringLiteral("UPDATE Zy.tblDebit SET bez = ? WHERE nr = 70002"), {longName});
    stdwin::frmPersAuswahl &f = show();
    auto *list = qobject_cast<QTreeView *>(f.ctlKunde->view());
    ASSERT_NE(list, nullptr);
    const int name = f.ctlKunde->findText(longName);
    // Index 0 is "[alle]", so the long name must come after it.
    ASSERT_GT(name, 0);
    int total = 0;
    // The drop-down view has three columns. Each must fit its header and every item's size hint.
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(list->columnWidth(c), list->header()->sectionSizeHint(c)) << c;
        for (int r = 0; r < f.ctlKunde->count(); ++r)
            EXPECT_GE(list->columnWidth(c), list->sizeHintForIndex(f.ctlKunde->model()->index(r, c)).width())
                << r << "," << c;
        total += list->columnWidth(c);
    }
    EXPECT_GE(list->columnWidth(0), 100) << "at least the list's own widths";
    EXPECT_GE(list->columnWidth(2), 200);
    EXPECT_GE(list->minimumWidth(), total) << "the list drops down as wide as its columns";
}

// The cases run in order on one window, each starting from the filters the previous one left.
TEST_P(StaffPerCustomer, SearchesFilterTheListAndHeadersSortByTheirMarkers)
{
    stdwin::frmPersAuswahl &f = show();
    const struct {
        const char *name;
        std::function<void(stdwin::frmPersAuswahl &)> act;
        QStringList expected;
    } cases[] = {
        {"prefix by Enter", [](auto &w) { w.GBSelect->setText(QStringLiteral("b")); QTest::keyClick(w.GBSelect, Qt::Key_Return); },
         {"Bauer", "Brandt"}},
        {"prefix matches the start only", [](auto &w) { w.GBSelect->setText(QStringLiteral("ra")); QTest::keyClick(w.GBSelect, Qt::Key_Tab); },
         {}},
        {"contains by the button", [](auto &w) { w.GBSelect->setText(QStringLiteral("ra")); emit w.GBSelect->buttonClicked(); },
         {"Brandt"}},
        {"empty name shows all", [](auto &w) { w.GBSelect->clear(); w.nameFilter(false); }, {"Adler", "Bauer", "Brandt"}},
        {"number", [](auto &w) { w.GPSelect->setText(QStringLiteral("1003")); emit w.GPSelect->buttonClicked(); },
         {"Bauer"}},
        {"letters in the number box keep the list", [](auto &w) { w.GPSelect->setText(QStringLiteral("x1")); w.numberFilter(); },
         {"Bauer"}},
    };
    for (const auto &c : cases) {
        c.act(f);
        EXPECT_EQ(names(f), c.expected) << c.name;
        EXPECT_EQ(f.Adodc1->text(), QString::number(c.expected.size())) << c.name;
    }
    // The number filter has already emptied the box after the letters in it. Clearing it and
    // filtering again brings back all three staff before sorting.
    EXPECT_TRUE(f.GPSelect->text().isEmpty());
    f.GPSelect->clear();
    f.numberFilter();
    // Each click on a header turns its marker and the order.
    f.headerClicked(2);
    EXPECT_EQ(names(f), (QStringList{"Adler", "Bauer", "Brandt"}));
    EXPECT_EQ(f.sortMarker[2], QStringLiteral("1"));
    f.headerClicked(2);
    EXPECT_EQ(names(f), (QStringList{"Brandt", "Bauer", "Adler"}));
    EXPECT_EQ(f.sortMarker[2], QStringLiteral("0"));
    f.headerClicked(2);
    EXPECT_EQ(names(f), (QStringList{"Adler", "Bauer", "Brandt"}));
    f.headerClicked(0);
    f.headerClicked(0);
    EXPECT_EQ(names(f), (QStringList{"Brandt", "Bauer", "Adler"}));
    f.headerClicked(7); // a weekday column does nothing
    EXPECT_EQ(names(f), (QStringList{"Brandt", "Bauer", "Adler"}));
    // A new showing sets every marker back.
    show();
    EXPECT_EQ(f.sortMarker[0], QStringLiteral("0"));
}

TEST_P(StaffPerCustomer, TheChoiceGoesToTheHostAsKindE)
{
    // A host with no modules. serve() hands it the selections the window has queued.
    test::FakeHost host(QList<host::HostModule>{});
    stdwin::frmPersAuswahl &f = show();
    f.TDBGrid1->setCurrentRow(1);
    // Row 1 is Bauer. The selection is kind "E" with staff number and branch joined by a
    // semicolon.
    QTest::keyClick(f.TDBGrid1->view(), Qt::Key_Return);
    host.serve();
    ASSERT_EQ(host.selections.size(), 1u);
    EXPECT_EQ(host.selections.front(), (std::pair<QString, QString>{QStringLiteral("E"), QStringLiteral("1003;1")}));
    EXPECT_FALSE(f.isVisible()); // ticked: hidden after the choice

    // Cleared: the window stays and each choice overwrites the record.
    show();
    // With the box cleared, each choice writes to AccConnect and the window stays visible. Row 2
    // is Brandt.
    f.ctlLeaveOpen->setChecked(false);
    f.TDBGrid1->setCurrentRow(2);
    f.fktPersAuswahlÜbernehmen();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(std_.AccConnect().strParValue.toString(), QStringLiteral("1004;1"));
    host.serve();

    // An empty list hands nothing back and does not wait.
    std_.setAccConnect(QStringLiteral("X"));
    f.GBSelect->setText(QStringLiteral("Niemand"));
    f.nameFilter(true);
    ASSERT_EQ(f.TDBGrid1->rowCount(), 0);
    f.fktPersAuswahlÜbernehmen();
    EXPECT_EQ(std_.AccConnect().strParField.toString(), QStringLiteral("X"));
}

// Runs every test of the fixture once for each engine that engines() returns, naming each run by
// engineName.
INSTANTIATE_TEST_SUITE_P(Engines, StaffPerCustomer, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
