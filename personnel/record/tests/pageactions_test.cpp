/*
 * Drives the personnel window's page actions once per database engine, through the instantiation
 * at the end. The fixture fixes the session settings and the clock, prepares the window, and then
 * offers small helpers. setText and click work the window's named controls, rows counts stored
 * rows, contracts points the contract grid at one employee, and at turns a column name into a grid
 * index. ScriptedPrompts records every message and supplies scripted answers, so each test checks
 * both what was asked and what reached the Zy tables. A second connection named "other" plays
 * another workstation changing or deleting rows meanwhile.
 */
#include "common/forms/formchanges.h"
#include "common/forms/griddatacontrol.h"
#include "common/protokoll/protokoll.h"
#include "common/protokoll/servicewindows.h"
#include "common/termine.h"
#include "personnel/record/figures/figures.h"
#include "personnel/record/modPersonal.h"
#include "personnel/record/pageactions.h"
#include "database/dbmoney.h"
#include "platform/clock.h"
#include "platform/money.h"
#include "platform/variant.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zydatepicker.h"
#include "platform/widgets/zytextbox.h"
#include "recordfixture.h"
#include "testsupport/fakehost.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QAbstractSpinBox>
#include <QApplication>
#include <gtest/gtest.h>

using namespace zy;

// The session of branch 1, installation number 1, on 14.12.2026; the window prepared.
class PageActions : public RecordTest {
protected:
    void SetUp() override
    {
        // The base setup must run first, because it provides the connection and the session
        // objects used below.
        RecordTest::SetUp();
        allg.fktPsySet(16, 1, 1);
        // The clock is fixed before the window is prepared, so every date the actions take from
        // "today" comes out as 14.12.2026, for example vwl_von and LZuDatum in the first test.
        Clock::set(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        form = preparedWindow();
    }
    void TearDown() override
    {
        // Resetting the clock and deleting any appointment window still loaded keeps one test's
        // state from leaking into the next; deleting a null pointer does nothing.
        Clock::set(std::nullopt);
        delete frmTerInfo::loaded();
        RecordTest::TearDown();
    }
    // Writes the control's "Text" property, the same property the page actions read back from the
    // window.
    void setText(const char *name, const QString &text) { form->control(QString::fromLatin1(name))->setProperty("Text", text); }
    void click(const char *name) { form->findChild<QAbstractButton *>(QString::fromUtf8(name))->click(); }
    // The table name and the condition are pasted into the SQL text as they are, and only the
    // values are bound to the placeholders. For example, rows("tblVWL", "vwl_vertr='V1'") counts
    // the rows of Zy.tblVWL with that contract number.
    int rows(const char *table, const QString &where = QStringLiteral("1=1"), const QVariantList &values = {})
    {
        return db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.%1 WHERE %2").arg(QLatin1String(table), where),
                          values)
            .toInt();
    }
    // Restricts the contract grid Adodc3 to the employee's contracts in branch 1, in VWLID order;
    // refresh must follow, or the grid keeps its previous rows.
    void contracts(qint32 persnr)
    {
        form->Adodc3()->setRecordSource(
            QStringLiteral("SELECT * FROM Zy.tblVWL WHERE (persnr=?) AND (Fil=?) ORDER BY VWLID"), {persnr, 1});
        form->Adodc3()->refresh();
    }
    // Looks up the column by field name, so the tests do not depend on the grid's column order.
    QModelIndex at(GridDataControl *grid, int row, const char *column)
    {
        return grid->index(row, grid->fieldIndex(QString::fromLatin1(column)));
    }

    frmPersonal *form = nullptr;
};

TEST_P(PageActions, NewContractAndSubsidyRows)
{
    // Each case gives the person kind, number, branch and client setting, and the branch the new
    // contract or subsidy row must carry; nullopt means no row may be written.
    const struct {
        quint8 kind;
        const char *persnr;
        const char *fil;
        const char *mandant;
        std::optional<int> contractBranch; // nullopt: no row
        std::optional<int> subsidyBranch;
    } cases[] = {
        {0, "1001", "3", "1", 1, 3},           // contracts: the session's branch; subsidies: the given one
        {0, "1001", "3", "999999", 3, 3},      // every branch: the given one
        {0, "1001", "", "999999", std::nullopt, 999999},
        {0, "", "3", "1", std::nullopt, std::nullopt},
        {1, "1001", "3", "1", std::nullopt, std::nullopt}, // applicants
        {2, "1001", "3", "1", std::nullopt, std::nullopt}, // clients
    };
    // The employee 1001 exists in branches 1, 3 and 999999, so every branch a case may write to
    // belongs to an employee still stored.
    for (int fil : {1, 3, 999999})
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name) VALUES (1001, ?, 'Brandt')"), {fil});
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.persnr << " " << c.fil << " " << c.mandant);
        // Both tables are emptied before each case, so the counts of 0 or 1 below belong to that
        // case alone.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblVWL"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblLZuschuss"));
        personnel().personKind = c.kind;
        allg.setMandant(QString::fromLatin1(c.mandant));
        test::ScriptedPrompts prompts;
        fktPerVWLNeu(QString::fromLatin1(c.persnr), QString::fromLatin1(c.fil));
        fktPerLKZNeu(QString::fromLatin1(c.persnr), QString::fromLatin1(c.fil));
        // No case may prompt: missing numbers, applicants and clients are passed over without a
        // message.
        EXPECT_TRUE(prompts.messages.empty());
        // Traced with the first case: under client setting 1, the contract takes the session's
        // branch 1 and the subsidy takes the given branch 3; under 999999, both take 3.
        EXPECT_EQ(rows("tblVWL"), c.contractBranch ? 1 : 0);
        EXPECT_EQ(rows("tblLZuschuss"), c.subsidyBranch ? 1 : 0);
        if (c.contractBranch) {
            const QSqlRecord r = readStoredRow(conn, QStringLiteral("SELECT * FROM Zy.tblVWL"));
            EXPECT_EQ(r.value(QStringLiteral("Fil")).toInt(), *c.contractBranch);
            EXPECT_EQ(r.value(QStringLiteral("persnr")).toInt(), 1001);
            EXPECT_EQ(r.value(QStringLiteral("SN")).toInt(), 1);
            EXPECT_EQ(r.value(QStringLiteral("vwl_vertr")).toString(), QStringLiteral("[Vertragsnummer]"));
            // The start date is today's fixed date.
            EXPECT_EQ(db::dateOf(r.value(QStringLiteral("vwl_von"))), QDate(2026, 12, 14));
        }
        if (c.subsidyBranch) {
            const QSqlRecord r = readStoredRow(conn, QStringLiteral("SELECT * FROM Zy.tblLZuschuss"));
            EXPECT_EQ(r.value(QStringLiteral("Fil")).toInt(), *c.subsidyBranch);
            EXPECT_EQ(db::dateOf(r.value(QStringLiteral("LZuDatum"))), QDate(2026, 12, 14));
        }
    }

    // The button takes the window's fields and the grid shows the new row at once.
    personnel().personKind = 0;
    // The window's button must use the persnr and Fil fields and refresh the grid, so one row
    // shows with the placeholder contract number.
    allg.setMandant(1);
    db::exec(conn, QStringLiteral("DELETE FROM Zy.tblVWL"));
    contracts(1001);
    setText("persnr", QStringLiteral("1001"));
    setText("Fil", QStringLiteral("1"));
    click("ctlVWLNeu");
    ASSERT_EQ(form->Adodc3()->rowCount(), 1);
    EXPECT_EQ(form->Adodc3()->data(at(form->Adodc3(), 0, "vwl_vertr")).toString(), QStringLiteral("[Vertragsnummer]"));
}

// A contract or subsidy row is written only for an employee still stored, found in the
// transaction that writes it; one deleted at another workstation gets none, and is named.
TEST_P(PageActions, NoContractOrSubsidyForAnEmployeeDeletedElsewhere)
{
    personnel().personKind = 0;
    allg.setMandant(1);
    test::ScriptedPrompts prompts;
    // Employee 1002 is never inserted, so both actions find no stored employee; each names it and
    // writes nothing.
    fktPerVWLNeu(QStringLiteral("1002"), QStringLiteral("1"));
    fktPerLKZNeu(QStringLiteral("1002"), QStringLiteral("1"));
    const QString gone = QStringLiteral("Der Mitarbeiter 1002.1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht. ");
    EXPECT_EQ(prompts.texts(), (QStringList{gone + QStringLiteral("Es wurde kein VWL-Vertrag angelegt."),
                                            gone + QStringLiteral("Es wurde kein Lohnkostenzuschuss angelegt.")}));
    EXPECT_EQ(rows("tblVWL"), 0);
    EXPECT_EQ(rows("tblLZuschuss"), 0);

    // The standing advances of the page: asked, then written only for the employee still there.
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name, ein) VALUES (4711, 1, 'Ernst', ?)"), {QDate(2020, 1, 1)});
    setText("persnr", QStringLiteral("4711"));
    setText("Fil", QStringLiteral("1"));
    setText("AbschlZ1", QStringLiteral("100"));
    setText("AbschlD1", QStringLiteral("31"));
    prompts.messages.clear();
    // The month is answered as "4/2026", and the confirmation is answered Yes.
    prompts.answerInput(QStringLiteral("4/2026"));
    prompts.answer(MsgResult::Yes);
    {
        // The deletion runs while the action waits on a prompt, between reading the fields and
        // writing, so the write must find the employee gone inside its own transaction.
        test::WhileAsked meanwhile(prompts, [&] { db::exec(other, QStringLiteral("DELETE FROM Zy.tblPers WHERE persnr = 4711")); });
        click("ctlAbschEintragen");
    }
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("Der Mitarbeiter 4711.1 wurde inzwischen an einem anderen Arbeitsplatz "
                                                     "gelöscht. Es wurden keine Abschlagszahlungen übernommen."));
    // The employee deleted meanwhile gets no advances at all.
    EXPECT_EQ(rows("tblAbschlaege"), 0);
}

// Edits stay pending until saved; a value the column cannot take is refused with one
// message and changes nothing.
TEST_P(PageActions, ContractGridEditsSaveAndDelete)
{
    // Two contracts, V0 and V1, for the same employee; only row 0 (V0) is edited, so V1 shows that
    // an edit does not spill over.
    for (int i = 0; i < 2; ++i)
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblVWL (SN, vwl_Typ, vwl_vertr, vwl_blz, persnr, Fil) "
                                      "VALUES (1, 'VWL', ?, 10010010, 1001, 1)"),
                 {QStringLiteral("V%1").arg(i)});
    contracts(1001);
    GridDataControl *grid = form->Adodc3();
    QAbstractItemModelTester tester(grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(grid->rowCount(), 2);
    // The key column VWLID must refuse editing, while a plain text column such as vwl_bank must
    // allow it.
    EXPECT_FALSE(grid->flags(at(grid, 0, "VWLID")) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->flags(at(grid, 0, "vwl_bank")) & Qt::ItemIsEditable);

    // The first five inputs are refused and the rest taken. The order matters: vwl_bis is refused
    // before the valid date, and a later save must still go through once it is corrected.
    const struct {
        const char *column;
        QVariant input;
        QVariant stored; // invalid: refused
    } edits[] = {
        {"vwl_blz", QStringLiteral("37O50198"), QVariant()},
        {"vwl_kto", QStringLiteral("99999999999"), QVariant()},
        {"vwl_Typ", QStringLiteral("XX"), QVariant()},
        {"vwl_bis", QStringLiteral("32.13.2025"), QVariant()},
        {"vwl_betr", QStringLiteral("abc"), QVariant()},
        {"vwl_blz", QStringLiteral("37050198"), 37050198},
        {"vwl_kto", QStringLiteral("3456789012"), Q_INT64_C(3456789012)}, // ten digits
        {"vwl_Typ", QStringLiteral("dv"), QStringLiteral("DV")},
        {"vwl_betr", QStringLiteral("39,88"), 39.88},
        {"vwl_von", QStringLiteral("01.03.2025"), QDate(2025, 3, 1)},
        // A refused date stays in its cell until corrected: the save waits for it.
        {"vwl_bis", QStringLiteral("31.12.2025"), QDate(2025, 12, 31)},
        {"vwl_empf", QStringLiteral("O'Brien & Söhne"), QStringLiteral("O'Brien & Söhne")},
    };
    for (const auto &e : edits) {
        SCOPED_TRACE(std::string(e.column) + " " + e.input.toString().toStdString());
        test::ScriptedPrompts prompts;
        const QVariant before = grid->data(at(grid, 0, e.column), Qt::EditRole);
        // setData returns false for a refused value, so taken must match whether a stored value is
        // expected.
        const bool taken = grid->setData(at(grid, 0, e.column), e.input);
        EXPECT_EQ(taken, e.stored.isValid());
        if (!e.stored.isValid()) {
            ASSERT_EQ(prompts.messages.size(), 1u);
            // A text is named as a field names it; a date cell keeps its picker's refusal.
            const QString caption = grid->headerData(at(grid, 0, e.column).column(), Qt::Horizontal).toString();
            const QString typed = e.input.toString();
            const QString column = QLatin1String(e.column);
            // The expected message depends on the column. vwl_bis gets the date picker's refusal,
            // vwl_betr the amount refusal, and vwl_kto the range 0 to 9.999.999.999. Any other
            // column gets the general message with a hint: the list for vwl_Typ, and a whole
            // number for vwl_blz, where "37O50198" holds the letter O.
            const QString expected =
                column == QLatin1String("vwl_bis")    ? QStringLiteral("Kein zulässiger Eingabewert für \"%1\"!").arg(caption)
                : column == QLatin1String("vwl_betr") ? test::noAmount(caption, typed)
                : column == QLatin1String("vwl_kto")
                    ? QStringLiteral("Im Feld '%1' ist nur eine ganze Zahl von 0 bis 9.999.999.999 zulässig.").arg(caption)
                                                      : QStringLiteral("Ungültige Eingabe im Feld '%1': „%2“.\r%3")
                                                            .arg(caption, typed,
                                                                 column == QLatin1String("vwl_Typ")
                                                                     ? QStringLiteral("Bitte wählen Sie einen Wert aus der Liste.")
                                                                     : QStringLiteral("Bitte geben Sie eine ganze Zahl ein."));
            EXPECT_EQ(prompts.messages[0].text, expected);
            EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Warning);
            // A refused input leaves the cell at the value it had before, so no half-typed value
            // can reach the save.
            EXPECT_EQ(grid->data(at(grid, 0, e.column), Qt::EditRole), before) << "the cell keeps its value";
        } else {
            EXPECT_TRUE(prompts.messages.empty());
        }
    }
    // All taken edits are only pending in the grid, so the table has no DV row yet.
    EXPECT_TRUE(grid->isDirty());
    EXPECT_EQ(rows("tblVWL", QStringLiteral("vwl_Typ='DV'")), 0) << "pending until saved";

    click("ctlVWLSpeichern");
    EXPECT_FALSE(grid->isDirty());
    QSqlRecord r = readStoredRow(conn, QStringLiteral("SELECT * FROM Zy.tblVWL WHERE vwl_vertr='V0'"));
    for (const auto &e : edits) {
        if (!e.stored.isValid())
            continue;
        const QVariant v = r.value(QString::fromLatin1(e.column));
        // Dates are compared by their day, because engines return them as different types. Doubles
        // are compared within rounding. Everything else is compared as text, so the ten-digit
        // account number 3456789012 matches whether it comes back as a 64-bit integer or as a
        // string.
        if (e.stored.metaType().id() == QMetaType::QDate)
            EXPECT_EQ(db::dateOf(v), e.stored.toDate()) << e.column;
        else if (e.stored.metaType().id() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(v.toDouble(), e.stored.toDouble()) << e.column;
        else
            EXPECT_EQ(v.toString(), e.stored.toString()) << e.column;
    }
    EXPECT_EQ(rows("tblVWL", QStringLiteral("vwl_vertr='V1' AND vwl_blz=10010010")), 1) << "the other row untouched";

    // Leaving the row writes its edits.
    QTableView *view = form->VWLListe();
    // Moving the current index off row 1 must write that row's pending edit without a save button.
    view->setCurrentIndex(at(grid, 1, "vwl_empf"));
    ASSERT_TRUE(grid->setData(at(grid, 1, "vwl_empf"), QStringLiteral("Bausparkasse")));
    view->setCurrentIndex(at(grid, 0, "vwl_empf"));
    EXPECT_EQ(rows("tblVWL", QStringLiteral("vwl_vertr='V1' AND vwl_empf='Bausparkasse'")), 1);

    // Delete asks, Yes preselected; No keeps the row.
    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        test::ScriptedPrompts prompts;
        prompts.answer(answer);
        view->setCurrentIndex(at(grid, 0, "vwl_empf"));
        click("ctlVWLLöschen");
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Soll dieser VWL-Vertrag gelöscht werden?"));
        EXPECT_EQ(prompts.messages[0].defaultButton, MsgResult::Yes);
        EXPECT_EQ(rows("tblVWL", QStringLiteral("vwl_vertr='V0'")), answer == MsgResult::Yes ? 0 : 1);
    }
    EXPECT_EQ(grid->rowCount(), 1);
    // The contract deleted leaves no row chosen, also when the focus comes back to the
    // grid: deleting again says so and the other contract stays.
    test::focusReturns(view);
    EXPECT_FALSE(view->currentIndex().isValid());
    test::ScriptedPrompts prompts;
    click("ctlVWLLöschen");
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Bitte wählen Sie eine Zeile aus!")});
    EXPECT_EQ(rows("tblVWL", QStringLiteral("vwl_vertr='V1'")), 1);
}

// Subsidies are written and deleted through the view the grid shows.
TEST_P(PageActions, SubsidyGridWritesThroughTheView)
{
    // One subsidy of 100 dated 01.01.2024, read through the view qryLKZuPers and not directly from
    // the table.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblLZuschuss (SN, persnr, Fil, LZuDatum, Zuschuss) VALUES (1, 1001, 1, ?, 100)"),
             {QDate(2024, 1, 1)});
    GridDataControl *grid = form->Adodc4();
    grid->setRecordSource(QStringLiteral("SELECT * FROM Zy.qryLKZuPers WHERE persnr=? AND Fil=?"), {1001, 1});
    grid->refresh();
    ASSERT_EQ(grid->rowCount(), 1);
    test::ScriptedPrompts prompts;
    // "150,5" is a German decimal and is taken as 150.5.
    ASSERT_TRUE(grid->setData(at(grid, 0, "Zuschuss"), QStringLiteral("150,5")));
    ASSERT_TRUE(grid->setData(at(grid, 0, "Datum"), QStringLiteral("01.02.2024")));
    ASSERT_TRUE(grid->setData(at(grid, 0, "Bemerkung"), QStringLiteral("Eingliederung")));
    // "morgen" is refused but stays in its cell, so the save below must refuse too and keep the
    // stored 100.
    EXPECT_FALSE(grid->setData(at(grid, 0, "Datum"), QStringLiteral("morgen")));
    // The refused date stays in its cell: nothing is stored until it is corrected.
    click("ctlLKZSpeichern");
    EXPECT_EQ(prompts.texts().last(), test::notSavedWhileRefused(QStringLiteral("Datum"), QStringLiteral("morgen")));
    EXPECT_DOUBLE_EQ(db::scalar(conn, QStringLiteral("SELECT Zuschuss FROM Zy.tblLZuschuss")).toDouble(), 100);
    // The short form "1.2.24" is taken as 01.02.2024.
    ASSERT_TRUE(grid->setData(at(grid, 0, "Datum"), QStringLiteral("1.2.24")));
    click("ctlLKZSpeichern");
    const QSqlRecord r = readStoredRow(conn, QStringLiteral("SELECT * FROM Zy.tblLZuschuss"));
    EXPECT_DOUBLE_EQ(r.value(QStringLiteral("Zuschuss")).toDouble(), 150.5);
    EXPECT_EQ(db::dateOf(r.value(QStringLiteral("LZuDatum"))), QDate(2024, 2, 1));
    EXPECT_EQ(r.value(QStringLiteral("Bemerkung")).toString(), QStringLiteral("Eingliederung"));

    // Changed at another workstation since the grid read it: the write through the view
    // finds the row changed as a write into the table does, and stores nothing.
    db::exec(database->open(QStringLiteral("other")), QStringLiteral("UPDATE Zy.tblLZuschuss SET Zuschuss = 200"));
    ASSERT_TRUE(grid->setData(at(grid, 0, "Zuschuss"), QStringLiteral("175")));
    click("ctlLKZSpeichern");
    EXPECT_TRUE(prompts.texts().last().startsWith(
        QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert.")));
    EXPECT_DOUBLE_EQ(db::scalar(conn, QStringLiteral("SELECT Zuschuss FROM Zy.tblLZuschuss")).toDouble(), 200);
    // Reverting drops the rejected pending edit, so the grid holds no changes when the delete
    // follows.
    grid->revertAll();

    prompts.answer(MsgResult::Yes);
    form->ListeLZu()->setCurrentIndex(at(grid, 0, "Bemerkung"));
    click("ctlLKZLöschen");
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("Soll dieser Lohnkostenzuschuss gelöscht werden?"));
    EXPECT_EQ(rows("tblLZuschuss"), 0);
    EXPECT_EQ(grid->rowCount(), 0);
}

// The amount cells of both grids are typed into as text and read as German amounts on
// either engine, whatever type the driver delivers: an amount that is none or below 0 is
// refused naming the column, and the stored amount stays.
TEST_P(PageActions, AmountCellsReadWhatIsTypedAsAGermanAmount)
{
    // Both grids start at an amount of 10, so the editor must open showing "10,00".
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblVWL (SN, vwl_Typ, vwl_betr, persnr, Fil) VALUES (1, 'VWL', 10, 1001, 1)"));
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblLZuschuss (SN, persnr, Fil, LZuDatum, Zuschuss) VALUES (1, 1001, 1, ?, 10)"),
             {QDate(2024, 1, 1)});
    contracts(1001);
    form->Adodc4()->setRecordSource(QStringLiteral("SELECT * FROM Zy.qryLKZuPers WHERE persnr=? AND Fil=?"), {1001, 1});
    form->Adodc4()->refresh();
    // The two amount grids are tested the same way; each entry gives its view, column, header
    // caption, save button and a query for the stored amount.
    const struct {
        GridDataControl *grid;
        QTableView *view;
        const char *column, *caption, *save, *stored;
    } grids[] = {
        {form->Adodc3(), form->VWLListe(), "vwl_betr", "Betrag (EUR)", "ctlVWLSpeichern", "SELECT vwl_betr FROM Zy.tblVWL"},
        {form->Adodc4(), form->ListeLZu(), "Zuschuss", "Zuschuss, EUR", "ctlLKZSpeichern", "SELECT Zuschuss FROM Zy.tblLZuschuss"},
    };
    // The dot is read as a thousands separator. "1.500" is taken as 1500, "1.50" is refused as no
    // amount, "12,5o" is refused for its letter, and "-5" is refused as negative. A refusal always
    // adds a second message when the save is refused.
    const struct {
        const char *typed;
        const char *stored; // the stored amount after the save
        const char *refusal; // "%1" the caption; nullptr: taken
    } cases[] = {
        {"1.50", "10", "Ungültige Eingabe im Feld '%1': „1.50“.\rBitte geben Sie einen Betrag ein, z. B. 1.500,00 oder 12,50 €."},
        {"12,5o", "10", "Ungültige Eingabe im Feld '%1': „12,5o“.\rBitte geben Sie einen Betrag ein, z. B. 1.500,00 oder 12,50 €."},
        {"-5", "10", "Im Feld '%1' ist kein negativer Betrag zulässig."},
        {"1.500", "1500", nullptr},
        {"12,5", "12,50", nullptr},
    };
    // The window must be shown and active for the view to open a real cell editor and give it the
    // focus.
    form->show();
    for (const auto &g : grids) {
        // Switches the tab set to the page that holds this grid's view.
        form->tabSet(3)->setCurrentIndex(form->tabSet(3)->indexOf(g.view->parentWidget()));
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(g.caption) + ": " + c.typed);
            // Each case resets both amounts to 10 and refreshes, so it starts from the same stored
            // and shown value.
            db::exec(conn, QStringLiteral("UPDATE Zy.tblVWL SET vwl_betr = 10"));
            db::exec(conn, QStringLiteral("UPDATE Zy.tblLZuschuss SET Zuschuss = 10"));
            g.grid->refresh();
            test::ScriptedPrompts prompts;
            g.view->setFocus();
            g.view->setCurrentIndex(at(g.grid, 0, g.column));
            g.view->edit(at(g.grid, 0, g.column)); // F2 is a command key of the window
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            // The amount is edited as text in a plain line edit, so German separators typed reach
            // the grid as text.
            ASSERT_EQ(qobject_cast<QAbstractSpinBox *>(editor->parentWidget()), nullptr) << "a text editor, not a spin box";
            EXPECT_EQ(editor->text(), QStringLiteral("10,00"));
            // Ctrl+A selects "10,00", so the typed text replaces it instead of being appended.
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, QString::fromUtf8(c.typed));
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
            click(g.save);
            // Amounts are compared as Money, which avoids floating-point differences between
            // engines and driver types. "12,5" must store exactly 12,50.
            EXPECT_EQ(db::moneyOf(db::scalar(conn, QString::fromLatin1(g.stored))), Money::parse(QString::fromUtf8(c.stored)));
            const QString caption = QString::fromUtf8(g.caption);
            EXPECT_EQ(prompts.texts(), (c.refusal ? QStringList{QString::fromUtf8(c.refusal).arg(caption),
                                                                test::notSavedWhileRefused(caption, QString::fromUtf8(c.typed))}
                                                  : QStringList()));
        }
    }
}

TEST_P(PageActions, ActiveCheckAtTheExitDate)
{
    // User 4 is named so the dispo line can show who planned it.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblZyUser (USRIDX, UsrName) VALUES (4, 'Berta Böhm')"));
    // Order 11 starts on 01.06.2024 and has no end date and no user.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.Auftrage (ID, FilA, persnr, Fil, \"start\") VALUES (11, 1, 1001, 1, ?)"),
             {QDate(2024, 6, 1)});
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblDispo (SN, persnr, Fil, \"start\", ende, USRIDX) VALUES (1, 1001, 1, ?, ?, 4)"),
             {QDate(2024, 3, 1), QDate(2024, 12, 31)});
    // DNr is assigned by the database, so it is read back for the expected text.
    const QString dnr = db::scalar(conn, QStringLiteral("SELECT DNr FROM Zy.tblDispo")).toString();
    const struct {
        QVariant persnr;
        QVariant date;
        QString message; // empty: nothing shown
    } cases[] = {
        {1001, QDate(2024, 1, 15), QStringLiteral("Keine Aufträge oder Dispo-Vorgänge zum 15.01.2024 aktiv.")},
        {1001, QDate(2024, 6, 30),
         QStringLiteral("Aufträge / Dispo-Vorgänge zum 30.06.2024 wie folgt aktiv:\r"
                        "Dispo Nummer %1 von 01.03.2024 bis 31.12.2024 disponiert Berta Böhm\r"
                        "Auftrag Nummer 11 von 01.06.2024 bis  disponiert \r")
             .arg(dnr)},
        {1001, QVariant(), QString()},
        {QString(), QDate(2024, 6, 30), QString()},
    };
    for (const auto &c : cases) {
        test::ScriptedPrompts prompts;
        fktPerAktivPrüfen(c.persnr, 1, c.date);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompts.messages.empty());
        } else {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].text, c.message);
            EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Information);
        }
    }
    // The button reads number, branch and exit date of the window.
    test::ScriptedPrompts prompts;
    setText("persnr", QStringLiteral("1001"));
    setText("Fil", QStringLiteral("1"));
    // The exit date comes from the date picker "aus".
    form->control<widgets::ZyDatePicker>(QStringLiteral("aus"))->setCurrentDate(QDate(2024, 1, 15));
    click("ctlPrüfen");
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Keine Aufträge oder Dispo-Vorgänge zum 15.01.2024 aktiv.")});
}

// "Abschläge eintragen" takes the window's standing advances: days clamped into the
// month, a second run enters nothing again.
TEST_P(PageActions, StandingAdvancesOfThePageFields)
{
    // Employee 4711 started in 2020, so April 2026 lies within the employment.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name, ein) VALUES (4711, 1, 'Ernst', ?)"), {QDate(2020, 1, 1)});
    setText("persnr", QStringLiteral("4711"));
    setText("Fil", QStringLiteral("1"));
    setText("AbschlZ1", QStringLiteral("100"));
    // Day 31 does not exist in April, so the first advance is clamped to 30.04.2026; day 1 gives
    // 01.04.2026.
    setText("AbschlD1", QStringLiteral("31"));
    setText("AbschlZ2", QStringLiteral("50"));
    setText("AbschlD2", QStringLiteral("1"));
    const char *results[] = {
        "Die 2 vorgemerkten Abschlagszahlungen wurden in die Abschlagsliste übernommen.",
        "Von den 2 vorgemerkten Abschlagszahlungen wurden 0 in die Abschlagsliste übernommen.\r"
        "Die übrigen Abschlagszahlungen waren bereits eingetragen.",
    };
    // The second run finds both advances already entered and enters 0 of 2, naming the rest as
    // present.
    for (const char *result : results) {
        test::ScriptedPrompts prompts;
        prompts.answerInput(QStringLiteral("4/2026"));
        prompts.answer(MsgResult::Yes);
        click("ctlAbschEintragen");
        EXPECT_EQ(prompts.texts().last(), QString::fromUtf8(result));
    }
    QStringList days;
    db::Result r = db::exec(conn, QStringLiteral("SELECT AbschlDatum FROM Zy.tblAbschlaege WHERE persnr = 4711 ORDER BY AbschlDatum"));
    while (r.next())
        days << db::dateOf(r.value(0)).toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(days, (QStringList{QStringLiteral("01.04.2026"), QStringLiteral("30.04.2026")}));
}

TEST_P(PageActions, ClipboardTextOfBothAddresses)
{
    setText("vorname", QStringLiteral("Eva"));
    setText("name", QStringLiteral("Ernst"));
    setText("adrbei", QStringLiteral("c/o Meier"));
    setText("adresse", QStringLiteral("Hauptstr. 1"));
    setText("plz", QStringLiteral("50667"));
    setText("ort", QStringLiteral("Köln"));
    setText("adresse2", QStringLiteral("Nebenweg 2"));
    setText("plz2", QStringLiteral("10115"));
    setText("ort2", QStringLiteral("Berlin"));
    // Lines are joined by \r, but street and postcode line by \n. Traced: "Eva Ernst", then "c/o
    // Meier", then "Hauptstr. 1\n50667 Köln".
    EXPECT_EQ(personal::addressText(form, 1), QStringLiteral("Eva Ernst\rc/o Meier\rHauptstr. 1\n50667 Köln"));
    // The second address has no c/o line, so an empty line remains between name and street.
    EXPECT_EQ(personal::addressText(form, 2), QStringLiteral("Eva Ernst\r\rNebenweg 2\n10115 Berlin"));
    // The second clipboard button copies the text of address 2.
    click("ctlZwischenablage2");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Eva Ernst\r\rNebenweg 2\n10115 Berlin"));
}

// The dial buttons take their own field; a double-click on the remark opens the large
// editor, which writes back into it.
TEST_P(PageActions, DialButtonsAndTheRemarkEditor)
{
    // A session setting is set here before dialing; the dialed numbers below are checked against
    // it.
    allg.fktPsySet(32, 1, QStringLiteral("0"));
    const struct {
        const char *button;
        const char *field;
    } dials[] = {{"ctlDial1", "tel"}, {"ctlDial2", "tel_2"}, {"ctlDial3", "tel2"}, {"ctlDial4", "tel_22"}};
    int n = 1;
    for (const auto &d : dials)
        setText(d.field, QStringLiteral("0221 %1").arg(n++));
    n = 1;
    for (const auto &d : dials) {
        click(d.button);
        ASSERT_NE(frmAutodial::loaded(), nullptr);
        // Traced: "0221 1" becomes "002211", with the space dropped and a leading 0 added.
        EXPECT_EQ(frmAutodial::loaded()->tbPhone()->text(), QStringLiteral("00221%1").arg(n++)) << d.button;
    }
    delete frmAutodial::loaded();

    auto *remark = form->control<QPlainTextEdit>(QStringLiteral("sachen"));
    form->control(QStringLiteral("sachen"))->setProperty("Text", QStringLiteral("Staplerschein"));
    // A left double-click inside the remark's viewport opens the large text editor.
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(remark->viewport(), &click);
    frmTextGross *editor = frmTextGross::loaded();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->TextFeld()->toPlainText(), QStringLiteral("Staplerschein"));
    // The editor records which control and which window it edits, so closing it can write the text
    // back there.
    EXPECT_EQ(strTextCtl, QStringLiteral("sachen"));
    EXPECT_EQ(frmTextCaller.data(), form);
    editor->TextFeld()->setPlainText(QStringLiteral("Staplerschein bis 2027"));
    // Closing the editor writes its text into the remark field.
    editor->close();
    EXPECT_EQ(form->control(QStringLiteral("sachen"))->property("Text").toString(), QStringLiteral("Staplerschein bis 2027"));
    delete frmTextGross::loaded();
}

TEST_P(PageActions, OrderJumpRequests)
{
    // The order number's leading letter chooses the kind: "A" asks for switch 0 and "I" for switch
    // 1, any other letter asks for no switch. The digits after it and after the "F" of Filiale
    // give the arguments. A number that is not whole, or a branch without digits, sends nothing.
    const struct {
        const char *anr;
        const char *filiale;
        QStringList requests;
    } cases[] = {
        {"A17", "F3", {"F fktAufBestSwitch(0)", "F fktAufNr(17,3)"}},
        {"I5", "F2", {"F fktAufBestSwitch(1)", "F fktAufNr(5,2)"}},
        {"X9", "F1", {"F fktAufNr(9,1)"}},
        {"A1x", "F1", {}},
        {"A1", "F", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.anr);
        // The fake host records the window's requests without any module loaded; serve hands over
        // what was queued.
        test::FakeHost host(QList<host::HostModule>{});
        form->show();
        // A one-row query made of the case's literal values stands in for the order list.
        form->Adodc5()->setRecordSource(QStringLiteral("SELECT ? AS ANr, ? AS Filiale"),
                                        {QString::fromLatin1(c.anr), QString::fromLatin1(c.filiale)});
        form->Adodc5()->refresh();
        emit form->ListeA()->doubleClicked(form->Adodc5()->model()->index(0, 0));
        host.serve();
        QStringList got;
        for (const auto &r : host.requests)
            got << r.kind + QLatin1Char(' ') + r.argument;
        EXPECT_EQ(got, c.requests);
        // A request sent hides the window and sets the focus to return to "Personalmenü"; no
        // request leaves the window open.
        EXPECT_EQ(form->isVisible(), c.requests.isEmpty());
        if (!c.requests.isEmpty()) {
            EXPECT_EQ(session().focusBack, QStringLiteral("Personalmenü"));
        }
    }
}

// The appointment list: a new appointment of the kind shown, a double-click opens one,
// and a save refills the list only for the person shown.
TEST_P(PageActions, AppointmentsOfThePersonShown)
{
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblZyUser (USRIDX, UsrName) VALUES (1, 'Anna Adler')"));
    // Person 1001 in branch 1 exists as an applicant named Bauer, whom the contact button must
    // show.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblBew (persnr, Fil, name, vorname) VALUES (1001, 1, 'Bauer', 'Bea')"));
    session().usrIdx = 1;
    // Switches the window to applicants, so a new appointment is for an applicant ("Bewerber" in
    // the title).
    fktPerBewSwitch(1);
    setText("persnr", QStringLiteral("1001"));
    setText("Fil", QStringLiteral("1"));
    // The loaded record tells the appointment actions which person the window shows.
    personnel().loaded = LoadedRecord{1001, 1, QDate(2026, 12, 14), {}, {}, {}, std::nullopt};
    test::ScriptedPrompts prompts;
    click("ctlTerminNeu");
    // The new appointment is stored at once, before the appointment window is saved.
    ASSERT_EQ(rows("BETermine", QStringLiteral("persnr=1001 AND Fil=1")), 1);
    frmTerInfo *info = frmTerInfo::loaded();
    ASSERT_TRUE(info && info->isVisible());
    EXPECT_EQ(info->windowTitle(), QStringLiteral("Termin mit Bewerber 1001.1 am 14.12.2026"));
    // The first button saves the appointment; it belongs to the person shown, so the list is
    // refilled with it.
    info->findChild<QAbstractButton *>(QStringLiteral("ctlButton_1"))->click();
    ASSERT_EQ(form->ListeTArray()->rowCount(), 1) << "saved, it is in the list";

    // Another person's appointment leaves the list alone.
    const qint64 other = db::insertReturningKey(
        conn, QStringLiteral("INSERT INTO Zy.BETermine (SN, persnr, Fil, USRIDX, Termin1D) VALUES (1, 1002, 1, 1, ?)"),
        {QDate(2026, 12, 1)}, QStringLiteral("TerminID"));
    form->ListeTArray()->setArray({});
    fktTerInfo(QStringLiteral("BE"), other, 1);
    info->findChild<QAbstractButton *>(QStringLiteral("ctlButton_1"))->click();
    EXPECT_EQ(form->ListeTArray()->rowCount(), 0);

    // The double-click opens the listed one; its contact button shows the applicant
    // while the window shows employees.
    fktPerTermineFuellen(*form, 1001, 1);
    emit form->ListeT()->doubleClicked(form->ListeTArray()->index(0, 2));
    EXPECT_EQ(info->windowTitle(), QStringLiteral("Termin mit Bewerber 1001.1 am 14.12.2026"));
    allg.setMandant(1);
    // The window now shows employees, but the appointment belongs to an applicant.
    fktPerBewSwitch(0);
    ASSERT_EQ(personnel().personKind, 0);
    // The contact button switches the window back to applicants and shows Bauer.
    info->findChild<QAbstractButton *>(QStringLiteral("ctlButton_0"))->click();
    EXPECT_EQ(personnel().personKind, 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->control(QStringLiteral("name"))->property("Text").toString(), QStringLiteral("Bauer"));
}

// Each test runs once per engine from test::engines(), named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, PageActions, testing::ValuesIn(test::engines()), test::engineName);
