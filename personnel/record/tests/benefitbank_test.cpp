/*
 * Checks, on each database engine, that choosing a bank from the bank catalogue for a benefit
 * contract writes the bank's name and code into the contract row the clerk selected. This holds
 * even when a second connection changes the contract list after the catalogue opens and before the
 * pick. The fixture prepares the personnel window with steps 1 and 2. It adds contracts for person
 * 7 in branch 1 and drives the catalogue by finding its visible window and emitting its grid's
 * chosen signal. Each case empties the contract table, selects a row, opens the catalogue, runs
 * its change on the other connection, then checks stored rows, prompts and the grid's current row.
 */
#include "common/forms/formchanges.h"
#include "common/forms/griddatacontrol.h"
#include "common/katalog/katalog.h"
#include "common/session.h"
#include "personnel/record/clsZyPers.h"
#include "personnel/record/pageactions.h"
#include "platform/widgets/zygridlist.h"
#include "recordfixture.h"
#include "testsupport/prompts.h"

#include <QApplication>
#include <QTableView>
#include <functional>

using namespace zy;

namespace {

class BenefitBank : public RecordTest {
protected:
    // Fills the catalogues the picker windows read, runs preparation steps 1 and 2 and returns the
    // loaded window, which may be nullptr, so callers assert on it.
    frmPersonal *setUpWindow()
    {
        fillCatalogues();
        demo::fillPickerCatalogues(conn);
        clsZyPers pers;
        pers.fktVBPersPreStart(1);
        pers.fktVBPersPreStart(2);
        return frmPersonal::loaded();
    }
public:
    // Public so the case lambdas can call it through their BenefitBank reference. It inserts a
    // contract for person 7 in branch 1 and reads its key back by contract number, so numbers must
    // be unique in the table.
    qint64 addContract(const QSqlDatabase &db, const char *number, const char *from)
    {
        // The start date is parsed from ISO text; text that does not parse gives an invalid QDate.
        db::exec(db, QStringLiteral("INSERT INTO Zy.tblVWL (SN, Fil, persnr, vwl_Typ, vwl_vertr, vwl_von) VALUES (1, 1, 7, 'VWL', ?, ?)"),
                 {QString::fromLatin1(number), QDate::fromString(QString::fromLatin1(from), Qt::ISODate)});
        return db::scalar(db, QStringLiteral("SELECT VWLID FROM Zy.tblVWL WHERE vwl_vertr=?"), {QString::fromLatin1(number)})
            .toLongLong();
    }
protected:
    // Returns nullptr when the bank catalogue is closed or only hidden; the test uses this both to
    // reach the window and to check that choosing closed it.
    static QWidget *banks()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmBanken") && w->isVisible())
                return w;
        return nullptr;
    }
    // Picks the first row whose BBank text matches, as a clerk's choice would; with no match it
    // records a non-fatal failure and emits nothing. It expects the window to hold a ZyGridList.
    static void choose(QWidget *w, const QString &bank)
    {
        auto *grid = w->findChild<widgets::ZyGridList *>();
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (grid->value(r, QStringLiteral("BBank")).toString() == bank) {
                grid->setCurrentRow(r);
                emit grid->chosen(r);
                return;
            }
        }
        ADD_FAILURE() << "no bank " << bank.toStdString();
    }
};

} // namespace

// The bank picked for a benefit contract reaches the contract the clerk chose, found by
// its key after the save read the contracts again: another workstation may have added a
// contract that sorts before it, moved another one before it, or deleted it (then nothing
// is written and the clerk is told once).
TEST_P(BenefitBank, ReachesTheChosenContractAfterTheReRead)
{
    using Elsewhere = std::function<void(BenefitBank &, const QSqlDatabase &, qint64 chosen, qint64 other)>;
    // In "added before it", V-3 starts in 2025 and sorts above both others, so the chosen V-2
    // moves from row 1 to row 2 on the re-read.
    const struct {
        const char *name;
        bool chooseFirst; // the chosen contract is the first one shown (V-1), else the second (V-2)
        // Runs on the second connection while the catalogue is open; it gets the keys of the
        // chosen and the other contract.
        Elsewhere elsewhere;
        // Set when the change deletes the chosen contract: nothing may be written and exactly one
        // message is expected.
        bool gone;
    } cases[] = {
        {"added before it", false,
         [](BenefitBank &t, const QSqlDatabase &db, qint64, qint64) { t.addContract(db, "V-3", "2025-01-01"); }, false},
        {"other moved before it", true,
         [](BenefitBank &, const QSqlDatabase &db, qint64, qint64 other) {
             // The other contract, V-2, gets a 2025 start, which is later than the chosen V-1's
             // 2024, so V-1 moves from row 0 to row 1.
             db::exec(db, QStringLiteral("UPDATE Zy.tblVWL SET vwl_von=? WHERE VWLID=?"), {QDate(2025, 1, 1), other});
         },
         false},
        {"deleted", true,
         [](BenefitBank &, const QSqlDatabase &db, qint64 chosen, qint64) {
             db::exec(db, QStringLiteral("DELETE FROM Zy.tblVWL WHERE VWLID=?"), {chosen});
         },
         true},
    };
    frmPersonal *form = setUpWindow();
    ASSERT_NE(form, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty contract table while the window stays loaded, so rows of
        // earlier cases cannot shift the order.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblVWL"));
        // Created per case, so the message checks count only this case's prompts.
        test::ScriptedPrompts prompts;
        // V-1 starts later, so it comes first.
        const qint64 first = addContract(conn, "V-1", "2024-01-01");
        const qint64 second = addContract(conn, "V-2", "2020-01-01");
        const qint64 chosen = c.chooseFirst ? first : second;
        const qint64 other = chosen == first ? second : first;
        GridDataControl *contracts = form->Adodc3();
        // Rows without a start come last, then the latest start first: V-1 (2024) is row 0 and V-2
        // (2020) is row 1.
        contracts->setRecordSource(QStringLiteral("SELECT * FROM Zy.tblVWL WHERE (persnr=?) AND (Fil=?) "
                                                  "ORDER BY CASE WHEN vwl_von IS NULL THEN 1 ELSE 0 END, vwl_von DESC"),
                                   {7, 1});
        contracts->refresh();
        const int row = chosen == first ? 0 : 1;
        // Guards the row layout the cases rely on before anything is changed.
        ASSERT_EQ(contracts->record(row).value(QStringLiteral("VWLID")).toLongLong(), chosen);
        // The current cell sits in the vwl_bank column, which is where openContractBank starts
        // from.
        form->VWLListe()->setCurrentIndex(
            contracts->index(row, contracts->fieldIndex(QStringLiteral("vwl_bank"))));
        personal::openContractBank(form);
        ASSERT_TRUE(banks());

        // A separate connection named "other" plays the other workstation.
        const QSqlDatabase elsewhere = database->open(QStringLiteral("other"));
        c.elsewhere(*this, elsewhere, chosen, other);
        choose(banks(), QStringLiteral("Sparkasse KölnBonn"));

        if (c.gone) {
            EXPECT_EQ(prompts.messages.size(), 1u);
            // The one message is the text for a row deleted elsewhere; the row stays absent and
            // the grid has no current index.
            EXPECT_EQ(prompts.texts().value(0), test::rowDeletedElsewhere());
            EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblVWL WHERE VWLID=?"), {chosen}).toInt(), 0);
            EXPECT_FALSE(form->VWLListe()->currentIndex().isValid());
        } else {
            EXPECT_TRUE(prompts.messages.empty());
            const QSqlRecord r =
                readStoredRow(conn, QStringLiteral("SELECT vwl_bank, vwl_blz FROM Zy.tblVWL WHERE VWLID=?"), {chosen});
            EXPECT_EQ(r.value(0).toString(), QStringLiteral("Sparkasse KölnBonn"));
            // 37050198 is the code the filled bank catalogue gives this bank.
            EXPECT_EQ(r.value(1).toLongLong(), 37050198);
            // The grid's current row holds the chosen key again, wherever the re-read put it.
            EXPECT_EQ(contracts->record(form->VWLListe()->currentIndex().row()).value(QStringLiteral("VWLID")).toLongLong(),
                      chosen);
        }
        // Every other contract is left as it was.
        db::Result rest = db::exec(conn, QStringLiteral("SELECT vwl_vertr, vwl_bank, vwl_blz FROM Zy.tblVWL WHERE VWLID<>?"),
                                   {chosen});
        // Each other contract must keep a null bank and code; the trace names its contract number.
        while (rest.next()) {
            SCOPED_TRACE(db::value(rest, 0).toString().toStdString());
            EXPECT_TRUE(db::value(rest, 1).isNull());
            EXPECT_TRUE(db::value(rest, 2).isNull());
        }
        // In both outcomes the catalogue window is no longer visible after the pick.
        EXPECT_FALSE(banks());
    }
}

// One instance of the suite per engine from test::engines, named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, BenefitBank, testing::ValuesIn(test::engines()), test::engineName);
