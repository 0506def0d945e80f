/*
 * Checks the four catalogue pickers on every database engine against rows that SetUp stores in the
 * session database. Each test points session().frmCallingForm and strCallingCtl at a Caller form,
 * runs a picker routine and finds its top-level window by object name. It then drives the window's
 * grid, filter boxes and header. A chosen row is checked in the caller's text boxes and list, in a
 * KatalogRecordTarget's writes, or in the session command when no caller is set. TearDown unloads
 * every window so each test starts with no picker open.
 */
#include "common/katalog/katalog.h"
#include "common/modules.h"
#include "common/tests/sessionfixture.h"
#include "demo/catalogues_demo.h"
#include "platform/widgets/zybuttonlineedit.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zygridlist.h"
#include "platform/widgets/zytextbox.h"

#include <QApplication>
#include <QHeaderView>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace zy;
using widgets::ZyButtonLineEdit;
using widgets::ZyGridList;

namespace {

// Searches only top-level widgets, which is where the pickers live, and returns nullptr when no
// open window has the name, so callers must check the result.
QWidget *window(const char *name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name))
            return w;
    return nullptr;
}

// A calling window with the text boxes and lists that the slots name.
struct Caller {
    // Makes the nine text boxes children of form under the names the tests pass as slot targets,
    // so the pickers can find them by name. The "stat" list gets 20 rows and starts at index 0, so
    // every statistics position up to 18 can be seen and an unchanged list reads 0.
    Caller()
    {
        for (const char *name : {"name", "code", "more", "key", "town", "post", "phone", "ags", "land"}) {
            auto *box = new widgets::ZyTextBox(&form);
            box->setObjectName(QString::fromLatin1(name));
        }
        statistics = new widgets::ZyComboBox(&form);
        statistics->setObjectName(QStringLiteral("stat"));
        for (int i = 0; i < 20; ++i)
            statistics->addRow({QStringLiteral("Gruppe %1").arg(i)});
        statistics->setListIndex(0);
    }
    QString text(const char *name) const
    {
        // Dereferences the findChild result, so the name must be one of the nine boxes built in
        // the constructor.
        return form.findChild<widgets::ZyTextBox *>(QString::fromLatin1(name))->text();
    }
    void setText(const char *name, const QString &text)
    {
        form.findChild<widgets::ZyTextBox *>(QString::fromLatin1(name))->setText(text);
    }
    // The calling window handed to the pickers; the boxes, the list and any KatalogRecordTarget
    // are its children and are freed with it.
    QWidget form;
    widgets::ZyComboBox *statistics;
};

} // namespace

// Parameterised by engine, so every test below runs once per engine that test::engines() returns.
class Katalog : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The rows below are the fixed data that the counts, orders and filter results in the
        // tests depend on.
        ASSERT_TRUE(openSession());
        const auto bank = [this](const char *name, const char *town, const char *code) {
            db::exec(conn, QStringLiteral("INSERT INTO Zy.tblBanken (BBank, BOrt, BPLZ, BBLZ) VALUES (?, ?, ?, ?)"),
                     {QString::fromUtf8(name), QString::fromUtf8(town), QStringLiteral("50667"), QString::fromUtf8(code)});
        };
        bank("Sparkasse KölnBonn", "Köln", "37050198");
        // Longer than 27 characters, so BankSlots can check that the name written to the caller is
        // cut to its first 27.
        bank("Volksbank Düsseldorf Neuss eG Hauptstelle", "Düsseldorf", "30160213"); // 41 characters
        bank("Bankhaus O'Neill", "Bonn", "38010111");
        // A bank code that is no number, for the slot case that writes no "vwl_blz".
        bank("Auslandsbank", "Zürich", "CH-8001");
        const auto job = [this](const char *name, int code) {
            db::exec(conn, QStringLiteral("INSERT INTO Zy.tblBKlassen (BeBez, BeKlasse) VALUES (?, ?)"),
                     {QString::fromUtf8(name), code});
        };
        job("Maurer/in", 4411);
        job("Maler/in", 5111);
        job("Kranführer/in", 5511);
        // Code 12 pads to "0012", which the statistics table leaves unchanged, and filter "12"
        // finds it but not 1234.
        job("Landwirt/in", 12);
        job("Müller/in", 1234);
        // Code 0 is the last occupation chosen in OccupationSlots, which is why slot 3 ends up
        // holding "0".
        job("ohne Angabe", 0);
        const auto office = [this](const char *land, const char *name, const char *number) {
            db::exec(conn, QStringLiteral("INSERT INTO Zy.tblFinAmt (FinAmtLand, FinAmtBez, FinAmtFANr) VALUES (?, ?, ?)"),
                     {QString::fromUtf8(land), QString::fromUtf8(name), QString::fromUtf8(number)});
        };
        office("Nordrhein-Westfalen", "Köln-Mitte", "5215");
        office("Nordrhein-Westfalen", "Düsseldorf-Altstadt", "5103");
        office("Bayern", "München-Abteilung I", "9143");
        const auto town = [this](const char *plz, const char *name, const char *dial, const char *ags) {
            db::exec(conn,
                     QStringLiteral("INSERT INTO Zy.tblGemeinden (GeLand, GePLZ, GeBez, GeVorw, GeKennz, GeFANr) "
                                    "VALUES (?, ?, ?, ?, ?, ?)"),
                     {QStringLiteral("D"), QString::fromUtf8(plz), QString::fromUtf8(name), QString::fromUtf8(dial),
                      QString::fromUtf8(ags), QStringLiteral("5215")});
        };
        // The name has spaces on both sides, so the municipality slots can show that they are
        // trimmed; its dialling code and Bonn's both start with "022".
        town("50667", " Köln ", "0221", "05315000");
        town("40210", "Düsseldorf", "0211", "05111000");
        town("53111", "Bonn", "0228", "05314000");
    }
    void TearDown() override
    {
        // Closes every picker so window() in the next test cannot find a leftover. Delivering
        // DeferredDelete events runs pending deleteLater deletions now, before the session goes
        // away.
        fktAllUnloadWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SessionTest::TearDown();
    }

    // Opens a catalogue for the caller with the slots' control names.
    QWidget *open(void (*routine)(), const char *windowName, QWidget *caller, std::array<const char *, 6> targets)
    {
        // An empty target array ({}) leaves every slot's name empty, which the tests use when only
        // the list matters.
        session().frmCallingForm = caller;
        for (size_t i = 0; i < 6; ++i)
            session().strCallingCtl[i] = QString::fromLatin1(targets[i]);
        routine();
        QWidget *w = window(windowName);
        // EXPECT rather than ASSERT, so the helper still returns the pointer, possibly null, and
        // each caller decides whether to stop.
        EXPECT_TRUE(w && w->isVisible()) << windowName;
        return w;
    }
    static ZyGridList *grid(QWidget *w) { return w->findChild<ZyGridList *>(); }
    static ZyButtonLineEdit *box(QWidget *w, const char *name)
    {
        return w->findChild<ZyButtonLineEdit *>(QString::fromLatin1(name));
    }
    // Reads one field of every row in shown order, so a sort or filter shows up as a changed list.
    static QStringList shown(QWidget *w, const char *field)
    {
        QStringList out;
        for (int r = 0; r < grid(w)->rowCount(); ++r)
            out << grid(w)->value(r, QString::fromLatin1(field)).toString();
        return out;
    }
    // Chooses the shown row whose field holds the text.
    static void choose(QWidget *w, const char *field, const QString &text)
    {
        // indexOf gives -1 when no shown row holds the text, which the assertion turns into a
        // failure naming the text.
        const int row = static_cast<int>(shown(w, field).indexOf(text));
        ASSERT_GE(row, 0) << text.toStdString();
        // The row is made current before chosen is emitted, the same order as a user's double
        // click or button press.
        grid(w)->setCurrentRow(row);
        emit grid(w)->chosen(row);
    }
};

// Column 0 is 20 pixels wide in every picker. Only the occupations window lacks a GVSelect box, so
// its list has two boxes.
TEST_P(Katalog, WindowsShowTheirCaptionsColumnsAndAllRows)
{
    const struct {
        void (*routine)();
        const char *window;
        const char *caption;
        int rows;
        std::vector<const char *> boxes;
    } cases[] = {
        {fktAllKatalogBanken, "frmBanken", "Banken", 4, {"GPSelect", "GBSelect", "GVSelect"}},
        {fktAllKatalogBerufe, "frmBerufe", "Berufe und Berufskennziffern", 6, {"GPSelect", "GBSelect"}},
        {fktAllKatalogFinanzamt, "frmFinanzamt", "Finanzamt", 3, {"GPSelect", "GBSelect", "GVSelect"}},
        {fktAllKatalogGemeinden, "frmGemeinden", "Ortsregister", 3, {"GPSelect", "GBSelect", "GVSelect"}},
    };
    Caller caller;
    for (const auto &c : cases) {
        QWidget *w = open(c.routine, c.window, &caller.form, {});
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(grid(w)->rowCount(), c.rows) << c.window;
        EXPECT_EQ(grid(w)->view()->columnWidth(0), 20) << c.window;
        for (const char *name : c.boxes)
            EXPECT_TRUE(box(w, name)) << c.window << " " << name;
    }
    // The occupations come by name, and the bank boxes show a blank at first.
    EXPECT_EQ(shown(window("frmBerufe"), "BeBez").first(), QStringLiteral("Kranführer/in"));
    // Note the asymmetry: the bank name box starts with a single blank while the code box starts
    // empty.
    EXPECT_EQ(box(window("frmBanken"), "GPSelect")->text(), QStringLiteral(" "));
    EXPECT_EQ(box(window("frmBanken"), "GVSelect")->text(), QString());
}

// Occupations and tax offices of one name come by their numbers on either engine, however
// the rows were stored.
TEST_P(Katalog, RowsOfOneNameComeByTheirNumbers)
{
    // Stored out of order. Five seeded names sort before "Zimmerer/in" and "ohne Angabe" after it,
    // so mid(5, 3) picks exactly the three new rows.
    for (const int code : {9002, 9001, 9003})
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblBKlassen (BeBez, BeKlasse) VALUES ('Zimmerer/in', ?)"), {code});
    for (const char *number : {"9902", "9901"})
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblFinAmt (FinAmtLand, FinAmtBez, FinAmtFANr) VALUES ('Bayern', "
                                      "'Zwiesel', ?)"),
                 {QString::fromLatin1(number)});
    Caller caller;
    EXPECT_EQ(shown(open(fktAllKatalogBerufe, "frmBerufe", &caller.form, {}), "BeKlasse").mid(5, 3),
              (QStringList{QStringLiteral("9001"), QStringLiteral("9002"), QStringLiteral("9003")}));
    // The two new offices follow the three seeded ones and must come ordered by number, 9901
    // before 9902.
    EXPECT_EQ(shown(open(fktAllKatalogFinanzamt, "frmFinanzamt", &caller.form, {}), "FinAmtFANr").mid(3),
              (QStringList{QStringLiteral("9901"), QStringLiteral("9902")}));
}

// The cases show what each box matches. Case and umlauts are ignored ("KOLN" finds Köln) and
// quotes are kept literally. Occupation names match from the start only ("rer" finds nothing),
// while the code box uses the first four digits ("12345" finds 1234). Tax office names are
// trimmed, and municipality boxes match postcode and dialling code prefixes.
TEST_P(Katalog, FilterBoxesFilterInMemoryWhateverTheCaseAndQuotes)
{
    const struct {
        void (*routine)();
        const char *window;
        const char *box;
        const char *text;
        const char *field;
        QStringList expected;
    } cases[] = {
        {fktAllKatalogBanken, "frmBanken", "GPSelect", "kasse", "BBank", {"Sparkasse KölnBonn"}},
        {fktAllKatalogBanken, "frmBanken", "GPSelect", "o'neill", "BBank", {"Bankhaus O'Neill"}},
        {fktAllKatalogBanken, "frmBanken", "GBSelect", "KOLN", "BOrt", {"Köln"}},
        {fktAllKatalogBanken, "frmBanken", "GVSelect", "0111", "BBLZ", {"38010111"}},
        {fktAllKatalogBerufe, "frmBerufe", "GPSelect", "ma", "BeBez", {"Maler/in", "Maurer/in"}}, // begins with
        {fktAllKatalogBerufe, "frmBerufe", "GPSelect", "mu", "BeBez", {"Müller/in"}},
        {fktAllKatalogBerufe, "frmBerufe", "GPSelect", "rer", "BeBez", {}},
        {fktAllKatalogBerufe, "frmBerufe", "GBSelect", "12", "BeBez", {"Landwirt/in"}},
        {fktAllKatalogBerufe, "frmBerufe", "GBSelect", "12345", "BeBez", {"Müller/in"}}, // first four
        {fktAllKatalogFinanzamt, "frmFinanzamt", "GPSelect", "bay", "FinAmtLand", {"Bayern"}},
        {fktAllKatalogFinanzamt, "frmFinanzamt", "GBSelect", "  mitte ", "FinAmtBez", {"Köln-Mitte"}},
        {fktAllKatalogFinanzamt, "frmFinanzamt", "GVSelect", "5103", "FinAmtBez", {"Düsseldorf-Altstadt"}},
        {fktAllKatalogGemeinden, "frmGemeinden", "GPSelect", "402", "GeBez", {"Düsseldorf"}},
        {fktAllKatalogGemeinden, "frmGemeinden", "GBSelect", "dusseldorf", "GeBez", {"Düsseldorf"}},
        {fktAllKatalogGemeinden, "frmGemeinden", "GVSelect", "022", "GeBez", {" Köln ", "Bonn"}},
    };
    Caller caller;
    for (const auto &c : cases) {
        QWidget *w = open(c.routine, c.window, &caller.form, {});
        ASSERT_TRUE(w);
        // Taken before filtering, so the emptied box can be checked to bring every row back.
        const int all = grid(w)->rowCount();
        // Every box is first given "x", so the later check proves that applying one box empties
        // the others.
        for (ZyButtonLineEdit *other : w->findChildren<ZyButtonLineEdit *>())
            other->setText(QStringLiteral("x"));
        box(w, c.box)->setText(QString::fromUtf8(c.text));
        emit box(w, c.box)->buttonClicked();
        QStringList got = shown(w, c.field);
        // Sorted because only the set of rows found is compared here, not their order.
        got.sort();
        EXPECT_EQ(got, c.expected) << c.window << " " << c.box << " " << c.text;
        // The other boxes are emptied; an emptied box shows all rows again.
        for (ZyButtonLineEdit *other : w->findChildren<ZyButtonLineEdit *>())
            if (other != box(w, c.box)) {
                EXPECT_EQ(other->text(), QString()) << c.window << " " << c.box;
            }
        box(w, c.box)->clear();
        emit box(w, c.box)->buttonClicked();
        EXPECT_EQ(grid(w)->rowCount(), all) << c.window << " " << c.box;
    }
}

TEST_P(Katalog, FilterTextsThatAreNoNumberLeaveTheListAsItWas)
{
    Caller caller;
    QWidget *jobs = open(fktAllKatalogBerufe, "frmBerufe", &caller.form, {});
    box(jobs, "GPSelect")->setText(QStringLiteral("ma"));
    emit box(jobs, "GPSelect")->buttonClicked();
    // A filtered list of two rows, so the checks below can tell "unchanged" apart from "all rows
    // again" (six).
    ASSERT_EQ(grid(jobs)->rowCount(), 2);
    // A code that is no number is erased; the other box is emptied all the same.
    box(jobs, "GBSelect")->setText(QStringLiteral("ab"));
    emit box(jobs, "GBSelect")->buttonClicked();
    EXPECT_EQ(box(jobs, "GBSelect")->text(), QString());
    EXPECT_EQ(box(jobs, "GPSelect")->text(), QString());
    EXPECT_EQ(grid(jobs)->rowCount(), 2);

    // A tax office number that is none stays in its box and filters nothing.
    QWidget *offices = open(fktAllKatalogFinanzamt, "frmFinanzamt", &caller.form, {});
    // A quote within the number makes it no number; the text is kept, unlike the occupation code
    // box, which is erased.
    box(offices, "GVSelect")->setText(QStringLiteral("52'15"));
    emit box(offices, "GVSelect")->buttonClicked();
    EXPECT_EQ(box(offices, "GVSelect")->text(), QStringLiteral("52'15"));
    EXPECT_EQ(grid(offices)->rowCount(), 3);

    // Leaving a box with Tab applies it.
    QWidget *towns = open(fktAllKatalogGemeinden, "frmGemeinden", &caller.form, {});
    box(towns, "GBSelect")->setText(QStringLiteral("bonn"));
    // Tab alone applies the filter, without the box's button being clicked.
    QTest::keyClick(box(towns, "GBSelect"), Qt::Key_Tab);
    EXPECT_EQ(grid(towns)->rowCount(), 1);
    // Opening again reads all rows, the texts stay.
    fktAllKatalogGemeinden();
    EXPECT_EQ(grid(towns)->rowCount(), 3);
    EXPECT_EQ(box(towns, "GBSelect")->text(), QStringLiteral("bonn"));
}

// Each header click is emitted directly as sectionClicked, so no mouse position is involved.
TEST_P(Katalog, HeaderClicksSortAscendingThenDescending)
{
    Caller caller;
    QWidget *w = open(fktAllKatalogBerufe, "frmBerufe", &caller.form, {});
    QHeaderView *header = grid(w)->view()->horizontalHeader();
    const QStringList byName = shown(w, "BeBez");
    // Column 0 is the choose-button column, so a click on its header must leave the name order
    // alone.
    emit header->sectionClicked(0);
    EXPECT_EQ(shown(w, "BeBez"), byName) << "column 0 does nothing";
    // The first click on a column sorts ascending, the second descending.
    emit header->sectionClicked(2);
    EXPECT_EQ(shown(w, "BeKlasse"), (QStringList{"0", "12", "1234", "4411", "5111", "5511"}));
    emit header->sectionClicked(2);
    EXPECT_EQ(shown(w, "BeKlasse"), (QStringList{"5511", "5111", "4411", "1234", "12", "0"}));
    emit header->sectionClicked(1);
    EXPECT_EQ(shown(w, "BeBez").first(), QStringLiteral("Kranführer/in"));
    // Each column alternates by itself: the code column goes on ascending, the name column descending.
    emit header->sectionClicked(2);
    EXPECT_EQ(shown(w, "BeKlasse").first(), QStringLiteral("0"));
    emit header->sectionClicked(1);
    EXPECT_EQ(shown(w, "BeBez").first(), QStringLiteral("ohne Angabe"));
    // Opening again starts each column ascending.
    fktAllKatalogBerufe();
    emit header->sectionClicked(2);
    EXPECT_EQ(shown(w, "BeKlasse").first(), QStringLiteral("0"));
}

TEST_P(Katalog, BankSlots)
{
    Caller caller;
    QList<std::pair<QString, QVariant>> written;
    // Named after the caller's data control so the bank picker finds it; the lambda records each
    // field and value so the writes can be compared in order.
    new KatalogRecordTarget(&caller.form, QStringLiteral("Adodc3"),
                            [&](const QString &field, const QVariant &value) { written.append({field, value}); });
    const struct {
        const char *bank;
        const char *name;
        const char *code;
    } cases[] = {
        {"Sparkasse KölnBonn", "Sparkasse KölnBonn", "37050198"},
        {"Volksbank Düsseldorf Neuss eG Hauptstelle", "Volksbank Düsseldorf Neuss ", "30160213"}, // 27 characters
        {"Auslandsbank", "Auslandsbank", ""}, // a code that is no number writes nothing
    };
    for (const auto &c : cases) {
        caller.setText("code", QString());
        written.clear();
        // Slots 2 and 3 are non-empty here, which is what makes the picker write "vwl_bank" and
        // "vwl_blz" through the target; their names themselves are not used as controls.
        QWidget *w = open(fktAllKatalogBanken, "frmBanken", &caller.form, {"name", "code", "x", "x", "", ""});
        choose(w, "BBank", QString::fromUtf8(c.bank));
        // A successful hand-back both hides the picker and clears the caller, so each case has to
        // open it again.
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(session().frmCallingForm.isNull());
        EXPECT_EQ(caller.text("name"), QString::fromUtf8(c.name));
        EXPECT_EQ(caller.text("code"), QString::fromUtf8(c.code));
        QList<std::pair<QString, QVariant>> expected{{QStringLiteral("vwl_bank"), QString::fromUtf8(c.name)}};
        // The record gets "vwl_blz" only for a numeric code, as a 64-bit number, and always after
        // "vwl_bank".
        if (*c.code)
            expected.append({QStringLiteral("vwl_blz"), QByteArray(c.code).toLongLong()});
        EXPECT_EQ(written, expected) << c.bank;
    }
}

TEST_P(Katalog, OccupationSlotsAndTheStatisticsPosition)
{
    const struct {
        const char *name;
        // For example Maurer/in's 4411 has first digits "44", giving position 8, while
        // Kranführer/in's 5511 gives "55", which leaves the list alone.
        int position; // -1: the list stays as it was
    } cases[] = {
        {"Maurer/in", 8}, {"Maler/in", 11}, {"Kranführer/in", -1}, {"Landwirt/in", -1}, {"Müller/in", 11}, {"ohne Angabe", -1},
    };
    Caller caller;
    for (const auto &c : cases) {
        caller.statistics->setListIndex(0);
        // Slot 1 names the combo list, which gets the statistics position. Slot 3 gets the code,
        // and slot 2 is left empty here.
        QWidget *w = open(fktAllKatalogBerufe, "frmBerufe", &caller.form, {"name", "stat", "", "key", "", ""});
        choose(w, "BeBez", QString::fromUtf8(c.name));
        EXPECT_EQ(caller.text("name"), QString::fromUtf8(c.name));
        EXPECT_EQ(caller.statistics->listIndex(), c.position < 0 ? 0 : c.position) << c.name;
    }
    // Only the last choice is seen, "ohne Angabe" with code 0.
    EXPECT_EQ(caller.text("key"), QStringLiteral("0"));

    // Slot 2 appends to a text that is there.
    caller.setText("more", QString());
    for (const char *name : {"Maurer/in", "Maler/in"}) {
        QWidget *w = open(fktAllKatalogBerufe, "frmBerufe", &caller.form, {"", "", "more", "", "", ""});
        choose(w, "BeBez", QString::fromUtf8(name));
    }
    // With slot 2 already holding a text, the next choice is added after "; ".
    EXPECT_EQ(caller.text("more"), QStringLiteral("Maurer/in; Maler/in"));

    // The statistics table by the first two digits of the four-digit code.
    const struct {
        QVariant code;
        std::optional<int> position;
    } codes[] = {
        {100, 1},   {699, 1},    {700, 2},    {1000, 11}, {1400, 3},  {1600, 11}, {1900, 4},  {2500, 5},
        {3100, 6},  {3200, 7},   {3300, 11},  {4400, 8},  {4800, 9},  {5000, 11}, {5300, 10}, {5400, 11},
        {5500, {}}, {5999, {}},  {6000, 12},  {6400, {}}, {6800, 13}, {6900, 17}, {7500, 14}, {7900, 17},
        {8400, 15}, {8600, 17},  {9000, 16},  {9400, {}}, {9700, 18}, {0, {}},    {QStringLiteral("ab"), {}},
        {QStringLiteral("4411"), 8}, {12, {}}, {111, 1}, {12345, 11}, // "0012", "0111", "12345"
    };
    for (const auto &c : codes)
        EXPECT_EQ(katalogStatistikPosition(c.code), c.position) << c.code.toString().toStdString();
}

TEST_P(Katalog, TaxOfficeAndMunicipalitySlots)
{
    Caller caller;
    QWidget *offices = open(fktAllKatalogFinanzamt, "frmFinanzamt", &caller.form, {"name", "code", "", "", "", ""});
    // A click on the row's choose button in column 0.
    const int row = static_cast<int>(shown(offices, "FinAmtBez").indexOf(QStringLiteral("Köln-Mitte")));
    ASSERT_GE(row, 0);
    QTableView *view = grid(offices)->view();
    // Clicks the centre of the row's column 0 cell, the choose button, instead of emitting chosen,
    // so the mouse path is covered too.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
    EXPECT_FALSE(offices->isVisible());
    EXPECT_EQ(caller.text("name"), QStringLiteral("Köln-Mitte"));
    EXPECT_EQ(caller.text("code"), QStringLiteral("5215"));

    // The dialling code and "/" go only into an empty phone field.
    const struct {
        const char *phone;
        const char *expected;
    } phones[] = {{"", "0221/"}, {"0221 12345", "0221 12345"}};
    for (const auto &p : phones) {
        caller.setText("phone", QString::fromUtf8(p.phone));
        // Six slots: town, name, postcode, phone, municipality key and land, in that order.
        QWidget *w = open(fktAllKatalogGemeinden, "frmGemeinden", &caller.form, {"town", "name", "post", "phone", "ags", "land"});
        choose(w, "GeBez", QStringLiteral(" Köln "));
        // Slots 0 and 1 both get the trimmed name, not the stored " Köln ".
        EXPECT_EQ(caller.text("town"), QStringLiteral("Köln"));
        EXPECT_EQ(caller.text("name"), QStringLiteral("Köln"));
        EXPECT_EQ(caller.text("post"), QStringLiteral("50667"));
        // A phone field that already holds a number is left unchanged.
        EXPECT_EQ(caller.text("phone"), QString::fromUtf8(p.expected));
        EXPECT_EQ(caller.text("ags"), QStringLiteral("05315000"));
        EXPECT_EQ(caller.text("land"), QStringLiteral("D"));
    }
}

// With no calling form, the choice goes to the session command as kind "A" with the name and a
// trailing ";". Slot 0 still names a box, which must stay untouched.
TEST_P(Katalog, HostGetsTheOccupationAsCommandA)
{
    Caller caller;
    caller.setText("name", QStringLiteral("bleibt"));
    session().strCallingCtl[0] = QStringLiteral("name");
    session().frmCallingForm.clear();
    fktAllKatalogBerufe();
    QWidget *w = window("frmBerufe");
    choose(w, "BeBez", QStringLiteral("Maurer/in"));
    EXPECT_EQ(session().command().kind(), QStringLiteral("A"));
    EXPECT_EQ(session().command().record().strParValue.toString(), QStringLiteral("Maurer/in;"));
    EXPECT_EQ(caller.text("name"), QStringLiteral("bleibt"));
    EXPECT_FALSE(w->isVisible());
}

TEST_P(Katalog, FailedHandBackClearsTheCallerAndStaysOpen)
{
    Caller caller;
    // The second slot names no control of the caller; the first is written before.
    QWidget *w = open(fktAllKatalogFinanzamt, "frmFinanzamt", &caller.form, {"name", "nosuch", "", "", "", ""});
    // Records any prompt the picker would show, so the test can check that the failure stays
    // silent.
    test::ScriptedPrompts prompts;
    choose(w, "FinAmtBez", QStringLiteral("Köln-Mitte"));
    // On a failed hand-back the window stays open while the caller is still cleared, and earlier
    // slots keep what was written.
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(session().frmCallingForm.isNull());
    EXPECT_EQ(caller.text("name"), QStringLiteral("Köln-Mitte"));
    EXPECT_TRUE(prompts.messages.empty());

    // Bank slots 2 and 3 without a data control of the caller fail the same way.
    QWidget *banks = open(fktAllKatalogBanken, "frmBanken", &caller.form, {"", "", "x", "", "", ""});
    choose(banks, "BBank", QStringLiteral("Sparkasse KölnBonn"));
    EXPECT_TRUE(banks->isVisible());
    EXPECT_TRUE(session().frmCallingForm.isNull());
}

TEST_P(Katalog, OpeningWithoutTheTableGoesToTheErrorRoutine)
{
    db::exec(conn, QStringLiteral("DROP TABLE Zy.tblFinAmt"));
    test::ScriptedPrompts prompts;
    // Answers the error prompt with No; the first message must name the routine that failed.
    prompts.answer(MsgResult::No);
    fktAllKatalogFinanzamt();
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_TRUE(prompts.messages.front().text.contains(QStringLiteral("fktAllKatalogFinanzamt")))
        << prompts.messages.front().text.toStdString();
}

// Uses only a database and no session, since it checks data and katalogStatistikPosition and opens
// no window.
class KatalogDemo : public test::DbTest {};

TEST_P(KatalogDemo, OccupationsReachEveryStatisticsGroupAndTheUnchangedCodes)
{
    demo::fillPickerCatalogues(conn);
    QSet<int> positions;
    QSet<QString> unchanged;
    db::Result codes = db::exec(conn, QStringLiteral("SELECT BeKlasse FROM Zy.tblBKlassen"));
    while (codes.next()) {
        const QVariant code = db::value(codes, 0);
        if (const auto p = katalogStatistikPosition(code))
            positions.insert(*p);
        else
            unchanged.insert(QStringLiteral("%1").arg(code.toInt(), 4, 10, QLatin1Char('0')).left(2));
    }
    // The demo occupations must reach each of the 18 statistics positions at least once.
    for (int p = 1; p <= 18; ++p)
        EXPECT_TRUE(positions.contains(p)) << p;
    // Prefixes "55" and "00" must be among the codes that leave the list unchanged.
    EXPECT_TRUE(unchanged.contains(QStringLiteral("55")));
    EXPECT_TRUE(unchanged.contains(QStringLiteral("00")));
    EXPECT_GT(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblBanken")).toInt(), 0);
    EXPECT_GT(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblFinAmt")).toInt(), 0);
}

// Both suites run once per engine, named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, KatalogDemo, testing::ValuesIn(test::engines()), test::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, Katalog, testing::ValuesIn(test::engines()), test::engineName);
