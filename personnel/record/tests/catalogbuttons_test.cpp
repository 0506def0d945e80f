/*
 * Checks the catalogue buttons of the personnel window. Each one opens its catalogue window and
 * puts the calling form and six target control names into the session; choosing a row writes the
 * catalogue values into those targets. The fixture adds one municipality row to the filled
 * catalogues and prepares the window. trigger presses a button or action by name, window finds a
 * visible top-level window, and choose picks a grid row by one column's text and emits chosen. The
 * last two cases cover the benefit-contract grid, where the bank goes into the current contract
 * row, not into the person's own bank fields.
 */
#include "common/forms/formchanges.h"
#include "common/forms/griddatacontrol.h"
#include "common/katalog/katalog.h"
#include "personnel/record/clsZyPers.h"
#include "personnel/record/pageactions.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zygridlist.h"
#include "platform/widgets/zytextbox.h"
#include "recordfixture.h"
#include "testsupport/prompts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTableView>

using namespace zy;

namespace {

class CatalogueButtons : public RecordTest {
protected:
    frmPersonal *setUpWindow()
    {
        fillCatalogues();
        demo::fillPickerCatalogues(conn);
        // The Köln row carries the postcode, dialling prefix and municipality number that
        // ctlOrtKat1 must copy into the window.
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblGemeinden (GeLand, GePLZ, GeBez, GeVorw, GeKennz) "
                                      "VALUES ('D', '50667', 'Köln', '0221', '05315000')"));
        clsZyPers pers;
        pers.fktVBPersPreStart(1);
        pers.fktVBPersPreStart(2);
        return frmPersonal::loaded();
    }
    // Looks for a button of that object name first, then an action; either must be enabled, and
    // the test fails when neither exists.
    static void trigger(frmPersonal *form, const char *command)
    {
        const QString name = QString::fromLatin1(command);
        if (auto *b = form->findChild<QAbstractButton *>(name)) {
            EXPECT_TRUE(b->isEnabled()) << command;
            b->click();
        } else if (auto *a = form->findChild<QAction *>(name)) {
            EXPECT_TRUE(a->isEnabled()) << command;
            a->trigger();
        } else {
            ADD_FAILURE() << "no " << command;
        }
    }
    // Returns nullptr for a window that is closed or only hidden.
    static QWidget *window(const char *name)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name) && w->isVisible())
                return w;
        return nullptr;
    }
    // Same as the bank pick, but the column to match is given; a missing row records a failure and
    // emits nothing.
    static void choose(QWidget *w, const char *field, const QString &text)
    {
        auto *grid = w->findChild<widgets::ZyGridList *>();
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (grid->value(r, QString::fromLatin1(field)).toString() == text) {
                grid->setCurrentRow(r);
                emit grid->chosen(r);
                return;
            }
        }
        ADD_FAILURE() << "no row " << text.toStdString();
    }
    // Reads the "Text" property, so text boxes and combo boxes can be compared alike; the named
    // control must exist.
    static QString text(frmPersonal *form, const char *name)
    {
        return form->control(QString::fromLatin1(name))->property("Text").toString();
    }
};

} // namespace

TEST_P(CatalogueButtons, OpenTheirCatalogueWithTheWindowsTargets)
{
    const struct {
        const char *command;
        const char *window;
        // Slot names in order; an empty entry means the button leaves that slot empty.
        std::array<const char *, 6> targets;
    } cases[] = {
        {"ctlOrtKat1", "frmGemeinden", {"ort", "gemeinde", "plz", "tel", "gem_nr", ""}},
        {"ctlOrtKat2", "frmGemeinden", {"ort2", "", "", "tel2", "", ""}},
        {"blzButton", "frmBanken", {"bank", "blz", "", "", "", ""}},
        {"beruf1Button", "frmBerufe", {"beruf1", "beruf1_st", "", "kz", "", ""}},
        {"fa_nrButton", "frmFinanzamt", {"fa", "fa_nr", "", "", "", ""}},
    };
    test::ScriptedPrompts prompts;
    frmPersonal *form = setUpWindow();
    ASSERT_NE(form, nullptr);
    for (const auto &c : cases) {
        // Clearing the calling form before each button shows the button itself set it.
        session().frmCallingForm.clear();
        trigger(form, c.command);
        EXPECT_NE(window(c.window), nullptr) << c.command;
        EXPECT_EQ(session().frmCallingForm.data(), form) << c.command;
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(session().strCallingCtl[i], QString::fromLatin1(c.targets[i])) << c.command << " " << i;
        // The window is hidden, not closed, so the next case finds only its own catalogue visible.
        if (QWidget *w = window(c.window))
            w->hide();
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_P(CatalogueButtons, FillTheFieldsOfTheWindow)
{
    test::ScriptedPrompts prompts;
    frmPersonal *form = setUpWindow();
    ASSERT_NE(form, nullptr);

    trigger(form, "beruf1Button");
    choose(window("frmBerufe"), "BeBez", QStringLiteral("Maurer/in"));
    EXPECT_EQ(text(form, "beruf1"), QStringLiteral("Maurer/in"));
    EXPECT_EQ(text(form, "kz"), QStringLiteral("4411"));
    EXPECT_EQ(form->control(QStringLiteral("beruf1_st"))->property("ListIndex").toInt(), 8);

    trigger(form, "blzButton");
    choose(window("frmBanken"), "BBank", QStringLiteral("Sparkasse KölnBonn"));
    EXPECT_EQ(text(form, "blz"), QStringLiteral("37050198"));

    trigger(form, "fa_nrButton");
    choose(window("frmFinanzamt"), "FinAmtBez", QStringLiteral("Köln-Mitte"));
    EXPECT_EQ(text(form, "fa_nr"), QStringLiteral("5215"));

    trigger(form, "ctlOrtKat1");
    choose(window("frmGemeinden"), "GeBez", QStringLiteral("Köln"));
    EXPECT_EQ(text(form, "ort"), QStringLiteral("Köln"));
    EXPECT_EQ(text(form, "plz"), QStringLiteral("50667"));
    // The dialling prefix arrives with a trailing slash.
    EXPECT_EQ(text(form, "tel"), QStringLiteral("0221/"));
    EXPECT_EQ(text(form, "gem_nr"), QStringLiteral("05315000"));
    // After the pick the session no longer holds a calling form.
    EXPECT_TRUE(session().frmCallingForm.isNull());
}

// The bank of a benefit contract: the row chosen in the grid takes name and code.
TEST_P(CatalogueButtons, BankReachesTheChosenBenefitContract)
{
    test::ScriptedPrompts prompts;
    frmPersonal *form = setUpWindow();
    ASSERT_NE(form, nullptr);
    // Two contracts for person 7; ordered by SN, the row with SN 2 is grid row 1, which is the one
    // selected.
    for (int sn : {1, 2})
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblVWL (SN, vwl_Typ, persnr, Fil) VALUES (?, 'B', 7, 1)"), {sn});
    form->Adodc3()->setRecordSource(QStringLiteral("SELECT * FROM Zy.tblVWL WHERE persnr=? ORDER BY SN"), {7});
    form->Adodc3()->refresh();
    form->VWLListe()->setCurrentIndex(form->VWLListe()->model()->index(1, 0));

    session().frmCallingForm = form;
    // Slots 2 and 3 name the grid itself; the test expects the pick to land in its current row
    // only.
    session().strCallingCtl = {QString(), QString(), QStringLiteral("VWLListe"), QStringLiteral("VWLListe"), QString(), QString()};
    // Opens the bank catalogue directly with the targets set by hand, without a button.
    fktAllKatalogBanken();
    choose(window("frmBanken"), "BBank", QStringLiteral("Sparkasse KölnBonn"));
    db::Result rows = db::exec(conn, QStringLiteral("SELECT SN, vwl_bank, vwl_blz FROM Zy.tblVWL ORDER BY SN"));
    ASSERT_TRUE(rows.next());
    // The contract with SN 1 keeps a null bank.
    EXPECT_TRUE(db::value(rows, 1).isNull());
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(db::value(rows, 1).toString(), QStringLiteral("Sparkasse KölnBonn"));
    EXPECT_EQ(db::value(rows, 2).toLongLong(), 37050198);
    // After the write the grid still has both rows and shows the new bank in row 1.
    EXPECT_EQ(form->Adodc3()->model()->rowCount(), 2);
    EXPECT_EQ(form->Adodc3()->model()->record(1).value(QStringLiteral("vwl_bank")).toString(),
              QStringLiteral("Sparkasse KölnBonn"));
    EXPECT_FALSE(window("frmBanken"));
    EXPECT_TRUE(prompts.messages.empty());
}

// The button of the grid's "Bank" column names slots 2 and 3 only; the catalogue writes
// the first 27 characters of the name and the code into the current contract.
TEST_P(CatalogueButtons, BankColumnButtonFillsTheCurrentContract)
{
    test::ScriptedPrompts prompts;
    frmPersonal *form = setUpWindow();
    ASSERT_NE(form, nullptr);
    // Longer than 27 characters, so the truncation shows in the stored and shown name.
    const QString longName = QStringLiteral("Volks- und Raiffeisenbank Köln-Süd eG");
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblBanken (BBank, BOrt, BPLZ, BBLZ) VALUES (?, 'Köln', '50667', '37069991')"),
             {longName});
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblVWL (SN, vwl_Typ, persnr, Fil) VALUES (1, 'VWL', 7, 1)"));
    form->Adodc3()->setRecordSource(QStringLiteral("SELECT * FROM Zy.tblVWL WHERE persnr=?"), {7});
    form->Adodc3()->refresh();

    personal::openContractBank(form); // no current row: nothing
    EXPECT_FALSE(window("frmBanken"));
    // A current cell in the vwl_bank column is what lets the column button open the catalogue.
    form->VWLListe()->setCurrentIndex(form->Adodc3()->index(0, form->Adodc3()->fieldIndex(QStringLiteral("vwl_bank"))));
    personal::openContractBank(form);
    // The slots name bank and blz, yet the check further down expects the person's own bank text
    // box to stay empty.
    EXPECT_EQ(session().strCallingCtl, (std::array<QString, 6>{QString(), QString(), QStringLiteral("bank"),
                                                                QStringLiteral("blz"), QString(), QString()}));
    ASSERT_TRUE(window("frmBanken"));
    choose(window("frmBanken"), "BBank", longName);
    const QSqlRecord r = readStoredRow(conn, QStringLiteral("SELECT vwl_bank, vwl_blz FROM Zy.tblVWL"));
    // The stored name is cut to its first 27 characters; the code is stored as a number.
    EXPECT_EQ(r.value(0).toString(), longName.left(27));
    EXPECT_EQ(r.value(1).toLongLong(), 37069991);
    EXPECT_EQ(form->Adodc3()->record(0).value(QStringLiteral("vwl_bank")).toString(), longName.left(27));
    EXPECT_EQ(text(form, "bank"), QString()) << "the person's own bank stays";
    EXPECT_TRUE(prompts.messages.empty());
}

// One instance of the suite per engine from test::engines.
INSTANTIATE_TEST_SUITE_P(Engines, CatalogueButtons, testing::ValuesIn(test::engines()), test::engineName);
