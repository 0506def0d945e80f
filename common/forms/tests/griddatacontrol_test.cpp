#include "common/forms/griddatacontrol.h"
#include "testsupport/prompts.h"
#include "common/session.h"
#include "common/tests/sessionfixture.h"
#include "database/db.h"
#include "database/dbmoney.h"
#include "platform/money.h"
#include "platform/widgets/zydatepicker.h"

#include <QAbstractItemModelTester>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace zy;

namespace {

// An editable grid on a table of its own: a text that may not be NULL and an amount.
class GridControl : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        ASSERT_TRUE(openSession());
        db::exec(conn, QStringLiteral("CREATE TABLE Zy.tblGridProbe (n INTEGER PRIMARY KEY, t VARCHAR(20) NOT NULL, "
                                      "w NUMERIC(19,4))"));
        for (int n : {1, 2, 3})
            db::exec(conn, QStringLiteral("INSERT INTO Zy.tblGridProbe (n, t, w) VALUES (?, ?, ?)"),
                     {n, QStringLiteral("Zeile %1").arg(n), 1.0});
        grid = std::make_unique<GridDataControl>();
        grid->setWriteTarget(QStringLiteral("Zy.tblGridProbe"), {QStringLiteral("n")},
                             {GridColumn{"t", GridValue::Text, {}, "Text"}, GridColumn{"w", GridValue::Currency, {}, "Wert"}});
        grid->setRecordSource(QStringLiteral("SELECT n, t, w FROM Zy.tblGridProbe ORDER BY n"));
        grid->refresh();
        tester = std::make_unique<QAbstractItemModelTester>(grid.get());
    }
    void TearDown() override
    {
        tester.reset();
        grid.reset();
        SessionTest::TearDown();
    }
    QModelIndex at(int row, const char *column) { return grid->index(row, grid->record().indexOf(QString::fromLatin1(column))); }
    QString storedText(int n)
    {
        return db::scalar(conn, QStringLiteral("SELECT t FROM Zy.tblGridProbe WHERE n = ?"), {n}).toString();
    }
    std::optional<Money> storedAmount(int n)
    {
        return db::moneyOf(db::scalar(conn, QStringLiteral("SELECT w FROM Zy.tblGridProbe WHERE n = ?"), {n}));
    }

    std::unique_ptr<GridDataControl> grid;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

// Three rows edited, the last refused by the database: nothing is written, and every edit
// stays pending and shown, so that the next save writes all three.
TEST_P(GridControl, FailedSaveKeepsEveryEditedRowPending)
{
    test::ScriptedPrompts prompts;
    ASSERT_TRUE(grid->setData(at(0, "t"), QStringLiteral("eins neu")));
    ASSERT_TRUE(grid->setData(at(1, "w"), QStringLiteral("1.500")));
    ASSERT_TRUE(grid->setData(at(2, "t"), QString())); // NULL: the table refuses it
    EXPECT_THROW(grid->save(), std::exception);
    EXPECT_EQ(storedText(1), QStringLiteral("Zeile 1"));
    EXPECT_EQ(storedAmount(2), Money::fromEuros(1));
    for (const auto &[row, column] : {std::pair{0, "t"}, std::pair{1, "w"}, std::pair{2, "t"}})
        EXPECT_TRUE(grid->isDirty(at(row, column))) << row << column;
    EXPECT_EQ(at(0, "t").data(Qt::EditRole).toString(), QStringLiteral("eins neu"));

    ASSERT_TRUE(grid->setData(at(2, "t"), QStringLiteral("drei neu")));
    grid->save();
    EXPECT_FALSE(grid->isDirty());
    EXPECT_EQ(storedText(1), QStringLiteral("eins neu"));
    EXPECT_EQ(storedAmount(2), Money::fromEuros(1500));
    EXPECT_EQ(storedText(3), QStringLiteral("drei neu"));
    EXPECT_TRUE(prompts.messages.empty());
}

// A re-read that fails (the statement refused) leaves the rows and what was typed into
// them; the next read that succeeds keeps the edits pending, and the save writes them.
TEST_P(GridControl, FailedReadKeepsTheRowsAndTheirEdits)
{
    ASSERT_TRUE(grid->setData(at(1, "t"), QStringLiteral("getippt")));
    db::exec(conn, QStringLiteral("ALTER TABLE Zy.tblGridProbe RENAME TO tblGridProbeWeg"));
    EXPECT_THROW(grid->refreshKeepingEdits(), db::DbError);
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_TRUE(grid->isDirty(at(1, "t")));
    EXPECT_EQ(at(1, "t").data(Qt::EditRole).toString(), QStringLiteral("getippt"));
    EXPECT_EQ(at(2, "t").data(Qt::EditRole).toString(), QStringLiteral("Zeile 3"));

    db::exec(conn, QStringLiteral("ALTER TABLE Zy.tblGridProbeWeg RENAME TO tblGridProbe"));
    grid->refreshKeepingEdits();
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_TRUE(grid->isDirty(at(1, "t")));
    grid->save();
    EXPECT_EQ(storedText(2), QStringLiteral("getippt"));
}

// Amounts as a clerk types them into an amount cell, read back from the table; a text that
// is no amount is refused naming the column, the cell keeping its value and showing the
// refused text, and the save stores nothing until it is corrected.
TEST_P(GridControl, TypedAmountsAreReadAsGermanAndStoredExactly)
{
    const struct {
        const char *typed;
        std::optional<qint64> units; // nullopt: refused
    } cases[] = {
        {"1.500", 15000000},   {"1.500,00", 15000000}, {"1500,5", 15005000}, {"12,50 €", 125000},
        {"-12,50 €", -125000}, {"0,5", 5000},          {"1.234.567,89", 12345678900},
        {"1.50", std::nullopt}, {"1500.50", std::nullopt}, {"12,5o", std::nullopt}, {"zehn", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        test::ScriptedPrompts prompts;
        grid->refresh();
        ASSERT_TRUE(grid->setData(at(0, "w"), 7.0));
        grid->save();
        EXPECT_EQ(grid->setData(at(0, "w"), QString::fromUtf8(c.typed)), c.units.has_value());
        EXPECT_EQ(grid->save(), c.units.has_value());
        EXPECT_EQ(storedAmount(1), c.units ? Money::fromUnits(*c.units) : Money::fromEuros(7));
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(prompts.texts(), (c.units ? QStringList()
                                            : QStringList{test::noAmount(QStringLiteral("Wert"), typed),
                                                          test::notSavedWhileRefused(QStringLiteral("Wert"), typed)}));
        if (!c.units) {
            EXPECT_EQ(at(0, "w").data().toString(), typed) << "the refused text stays in the cell";
        }
    }
}

// A grid's cell is edited by its column's kind, whatever type the driver delivers: an
// amount as German text read by the amount reader, a text as text; a cell left as shown
// keeps the decimals it does not show; an amount that cannot be negative refuses one.
TEST_P(GridControl, CellsAreEditedByTheirColumnsKind)
{
    grid->setWriteTarget(QStringLiteral("Zy.tblGridProbe"), {QStringLiteral("n")},
                         {GridColumn{"t", GridValue::Text, {}, "Text"}, GridColumn{"w", GridValue::Currency, {}, "Wert", NumberRule::paidAmount()}});
    QTableView view;
    view.setModel(grid.get());
    setUpGridDisplay(&view);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    db::exec(conn, QStringLiteral("UPDATE Zy.tblGridProbe SET w = ? WHERE n = 1"), {db::moneyValue(Money::fromUnits(123456))});
    const struct {
        const char *column;
        const char *typed; // nullptr: left as shown
        QString shown;
        const char *stored; // "w" as an amount, "t" as text
        QString refusal;
    } cases[] = {
        {"w", "1.50", QStringLiteral("12,35"), "12,3456", test::noAmount(QStringLiteral("Wert"), QStringLiteral("1.50"))},
        {"w", "12,5o", QStringLiteral("12,35"), "12,3456", test::noAmount(QStringLiteral("Wert"), QStringLiteral("12,5o"))},
        {"w", "-5", QStringLiteral("12,35"), "12,3456", QStringLiteral("Im Feld 'Wert' ist kein negativer Betrag zulässig.")},
        {"w", nullptr, QStringLiteral("12,35"), "12,3456", {}},
        {"w", "1.500", QStringLiteral("12,35"), "1500", {}},
        // Rounded once at the cent from the digits typed.
        {"w", "12,34499", QStringLiteral("12,35"), "12,34", {}},
        {"w", "0,00499", QStringLiteral("12,35"), "0", {}},
        {"w", "99,994999", QStringLiteral("12,35"), "99,99", {}},
        {"w", "1.234,564999", QStringLiteral("12,35"), "1.234,56", {}},
        {"t", "2o5", QStringLiteral("Zeile 1"), "2o5", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + (c.typed ? c.typed : "as shown"));
        db::exec(conn, QStringLiteral("UPDATE Zy.tblGridProbe SET w = ?, t = 'Zeile 1' WHERE n = 1"),
                 {db::moneyValue(Money::fromUnits(123456))});
        grid->refresh();
        test::ScriptedPrompts prompts;
        view.setFocus();
        view.setCurrentIndex(at(0, c.column));
        QTest::keyClick(&view, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(qobject_cast<QAbstractSpinBox *>(editor->parentWidget()), nullptr) << "a text editor, not a spin box";
        EXPECT_EQ(editor->text(), c.shown);
        if (c.typed) {
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        }
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        grid->save();
        if (QLatin1String(c.column) == QLatin1String("w"))
            EXPECT_EQ(storedAmount(1), Money::parse(QString::fromLatin1(c.stored)));
        else
            EXPECT_EQ(storedText(1), QString::fromLatin1(c.stored));
        EXPECT_EQ(prompts.texts(), (c.refusal.isEmpty() ? QStringList()
                                                        : QStringList{c.refusal, test::notSavedWhileRefused(
                                                                                     QStringLiteral("Wert"), QString::fromLatin1(c.typed))}));
    }
}

// A benefit contract's grid on its table: numbers and amounts as typed, any minus sign read
// as a minus, each number held to the range of its column (a 32-bit bank code, an account
// number of ten digits in a 64-bit column), the refusal naming the column; read back.
TEST_P(GridControl, NumbersAreReadWithAnyMinusSignAndHeldToTheirColumnsRange)
{
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblVWL (SN, vwl_Typ, persnr, Fil) VALUES (1, 'VWL', 1001, 1)"));
    GridDataControl contracts;
    contracts.setWriteTarget(QStringLiteral("Zy.tblVWL"), {QStringLiteral("VWLID"), QStringLiteral("SN")},
                             {GridColumn{"vwl_blz", GridValue::Number, {}, "BLZ", NumberRule::notNegative()},
                              GridColumn{"vwl_kto", GridValue::Number, {}, "Konto-Nr."},
                              GridColumn{"vwl_betr", GridValue::Currency, {}, "Betrag"}});
    contracts.setRecordSource(QStringLiteral("SELECT VWLID, SN, vwl_blz, vwl_kto, vwl_betr FROM Zy.tblVWL"));
    contracts.refresh();
    ASSERT_EQ(contracts.rowCount(), 1);
    const auto cell = [&](const char *column) { return contracts.index(0, contracts.record().indexOf(QLatin1String(column))); };
    const auto s = [](const char *t) { return QString::fromUtf8(t); };
    const struct {
        const char *column;
        const char *typed;
        QVariant stored; // invalid: refused
        QString refusal = {};
    } cases[] = {
        {"vwl_blz", "12345678901", {}, s("Im Feld 'BLZ' ist nur eine ganze Zahl von 0 bis 2.147.483.647 zulässig.")},
        {"vwl_blz", "−37050198", {}, s("Im Feld 'BLZ' ist nur eine Zahl ab 0 zulässig.")},
        {"vwl_blz", "37050198", 37050198},
        {"vwl_kto", "3456789012", Q_INT64_C(3456789012)},
        {"vwl_kto", "9999999999", Q_INT64_C(9999999999)},
        {"vwl_kto", "−5", -5},
        {"vwl_kto", "–3456789012", Q_INT64_C(-3456789012)},
        {"vwl_kto", "99999999999999999", {}, s("Ungültige Eingabe im Feld 'Konto-Nr.': „99999999999999999“.\rBitte geben Sie eine ganze Zahl ein.")},
        {"vwl_betr", "−12,50", -12.5},
        {"vwl_betr", "–1.234,5 €", -1234.5},
        {"vwl_betr", "—5", {}, test::noAmount(s("Betrag"), s("—5"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        test::ScriptedPrompts prompts;
        contracts.refresh();
        const QVariant before = db::scalar(conn, QStringLiteral("SELECT %1 FROM Zy.tblVWL").arg(QLatin1String(c.column)));
        EXPECT_EQ(contracts.setData(cell(c.column), s(c.typed)), c.stored.isValid());
        EXPECT_EQ(contracts.save(), c.stored.isValid());
        const QVariant after = db::scalar(conn, QStringLiteral("SELECT %1 FROM Zy.tblVWL").arg(QLatin1String(c.column)));
        if (c.stored.isValid()) {
            EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(u'|').toStdString();
            if (c.stored.typeId() == QMetaType::Double)
                EXPECT_EQ(db::moneyOf(after), Money::fromDouble(c.stored.toDouble()));
            else
                EXPECT_EQ(after.toLongLong(), c.stored.toLongLong());
        } else {
            ASSERT_FALSE(prompts.messages.empty());
            EXPECT_EQ(prompts.messages.front().text, c.refusal);
            EXPECT_EQ(after, before) << "nothing stored";
            EXPECT_EQ(contracts.data(cell(c.column)).toString(), s(c.typed)) << "the refused text stays in the cell";
        }
    }
}

// A date cell that refuses a text that is no date keeps it, as a number cell does: shown
// in the cell, offered again in the picker, the save storing nothing until it is corrected. A
// two-digit year is read as the date reader reads it. Dropping the edits ("Nein" on
// closing) drops the refused text too: nothing is pending any more.
TEST_P(GridControl, ARefusedDateStaysInItsCellUntilCorrected)
{
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblLZuschuss (SN, persnr, Fil, LZuDatum, Zuschuss) VALUES (1, 1001, 1, ?, 10)"),
             {QDate(2024, 1, 15)});
    GridDataControl subsidies;
    subsidies.setWriteTarget(QStringLiteral("Zy.tblLZuschuss"), {QStringLiteral("LZuID"), QStringLiteral("SN")},
                             {GridColumn{"LZuDatum", GridValue::Date, {}, "Datum"}});
    subsidies.setRecordSource(QStringLiteral("SELECT LZuID, SN, LZuDatum FROM Zy.tblLZuschuss"));
    subsidies.refresh();
    QTableView view;
    view.setModel(&subsidies);
    setUpGridDisplay(&view);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    const QModelIndex day = subsidies.index(0, subsidies.record().indexOf(QStringLiteral("LZuDatum")));
    const auto stored = [&] { return db::dateOf(db::scalar(conn, QStringLiteral("SELECT LZuDatum FROM Zy.tblLZuschuss"))); };
    // Types into the cell's picker as a clerk does; the picker's text as it opened.
    const auto type = [&](const QString &text) {
        view.setFocus();
        view.setCurrentIndex(day);
        QTest::keyClick(&view, Qt::Key_F2);
        auto *picker = qobject_cast<widgets::ZyDatePicker *>(QApplication::focusWidget());
        if (!picker) {
            ADD_FAILURE() << "no date picker in the cell";
            return QString();
        }
        const QString offered = picker->text();
        QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(picker, text);
        QTest::keyClick(picker, Qt::Key_Return);
        QCoreApplication::processEvents();
        return offered;
    };

    test::ScriptedPrompts prompts;
    EXPECT_EQ(type(QStringLiteral("31.02.2024")), QStringLiteral("15.01.2024"));
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Kein zulässiger Eingabewert für \"Datum\"!")});
    EXPECT_EQ(day.data().toString(), QStringLiteral("31.02.2024")) << "the refused text stays in the cell";
    EXPECT_TRUE(subsidies.hasEdits());
    prompts.messages.clear();
    EXPECT_FALSE(subsidies.save());
    EXPECT_EQ(prompts.texts(), QStringList{test::notSavedWhileRefused(QStringLiteral("Datum"), QStringLiteral("31.02.2024"))});
    EXPECT_EQ(stored(), QDate(2024, 1, 15));

    // Offered again in the picker; left as it is, it is not refused a second time.
    prompts.messages.clear();
    EXPECT_EQ(type(QStringLiteral("31.02.2024")), QStringLiteral("31.02.2024"));
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(u'|').toStdString();

    // Corrected with a two-digit year: taken and stored.
    EXPECT_EQ(type(QStringLiteral("29.02.24")), QStringLiteral("31.02.2024"));
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(u'|').toStdString();
    EXPECT_TRUE(subsidies.save());
    EXPECT_EQ(stored(), QDate(2024, 2, 29));

    // Refused again, then dropped: nothing pending, the stored date shown.
    type(QStringLiteral("30.02.2024"));
    ASSERT_TRUE(subsidies.hasEdits());
    subsidies.revertAll();
    EXPECT_FALSE(subsidies.hasEdits());
    EXPECT_TRUE(refusedTextOf(day).isEmpty());
    EXPECT_EQ(day.data(Qt::EditRole).toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(stored(), QDate(2024, 2, 29));
}

// Two workstations on one row: the clerk's save writes only the cells the clerk changed, and
// only while they still hold what the row showed when read (an empty cell too). Another
// workstation's change of such a cell refuses the whole save (another row edited in it too),
// tells the clerk, and shows the rows as stored now with the typed values pending, so that
// the next save writes them deliberately. A change of another cell is kept beside the clerk's.
TEST_P(GridControl, ARowChangedElsewhereSinceItWasReadIsNotOverwritten)
{
    const QString changedElsewhere =
        test::rowChangedElsewhere();
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        const char *name;
        const char *column; // the clerk's cell of row 1, which reads "Zeile 1" and no amount
        QVariant typed;
        const char *elsewhere; // the other workstation's write of row 1
        bool refused;
        const char *t;             // row 1 stored at the end
        std::optional<qint64> w;   // in euros
    } cases[] = {
        {"another cell changed elsewhere", "t", QStringLiteral("eins neu"), "UPDATE Zy.tblGridProbe SET w = 5 WHERE n = 1",
         false, "eins neu", 5},
        {"the same cell changed elsewhere", "t", QStringLiteral("eins neu"),
         "UPDATE Zy.tblGridProbe SET t = 'anderswo', w = 5 WHERE n = 1", true, "eins neu", 5},
        {"an empty cell still empty", "w", QStringLiteral("7"), "UPDATE Zy.tblGridProbe SET t = 'anderswo' WHERE n = 1",
         false, "anderswo", 7},
        {"an empty cell filled elsewhere", "w", QStringLiteral("7"), "UPDATE Zy.tblGridProbe SET w = 5 WHERE n = 1", true,
         "Zeile 1", 7},
        {"the row's value written back elsewhere", "t", QStringLiteral("eins neu"),
         "UPDATE Zy.tblGridProbe SET t = 'Zeile 1' WHERE n = 1", false, "eins neu", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblGridProbe SET t = 'Zeile ' || CAST(n AS VARCHAR(5)), w = NULL"));
        grid->refresh();
        test::ScriptedPrompts prompts;
        ASSERT_TRUE(grid->setData(at(0, c.column), c.typed));
        ASSERT_TRUE(grid->setData(at(1, "t"), QStringLiteral("zwei neu")));
        db::exec(other, QString::fromLatin1(c.elsewhere));
        grid->save();
        if (c.refused) {
            EXPECT_EQ(prompts.texts(), QStringList{changedElsewhere});
            // Nothing of the save is stored; the other workstation's values are shown, the
            // typed ones are pending over them.
            EXPECT_EQ(storedText(2), QStringLiteral("Zeile 2"));
            EXPECT_EQ(storedAmount(1), Money::fromEuros(5));
            EXPECT_EQ(at(0, c.column).data(Qt::EditRole).toString(), c.typed.toString());
            if (qstrcmp(c.column, "t") == 0)
                EXPECT_EQ(db::moneyOf(at(0, "w").data(Qt::EditRole)), Money::fromEuros(5));
            else
                EXPECT_EQ(at(0, "t").data(Qt::EditRole).toString(), storedText(1));
            EXPECT_TRUE(grid->isDirty(at(0, c.column)));
            EXPECT_TRUE(grid->isDirty(at(1, "t")));
            EXPECT_EQ(at(1, "t").data(Qt::EditRole).toString(), QStringLiteral("zwei neu"));
            prompts.messages.clear();
            grid->save();
        }
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_FALSE(grid->isDirty());
        EXPECT_EQ(storedText(1), QString::fromLatin1(c.t));
        EXPECT_EQ(storedAmount(1), c.w ? std::optional<Money>(Money::fromEuros(*c.w)) : std::nullopt);
        EXPECT_EQ(storedText(2), QStringLiteral("zwei neu"));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, GridControl, testing::ValuesIn(test::engines()), test::engineName);

// An amount column of a grid on a model of its own: edited as text ("1.500,00") through the
// grid's editor; what the clerk types is read in German, an emptied cell is Null, a text that
// is no amount is refused naming the column, and a cell left as shown keeps its decimals.
TEST(GridShowDelegate, AmountCellsAreEditedAsTypedText)
{
    QStandardItemModel model(1, 1);
    QAbstractItemModelTester tester(&model);
    model.setHeaderData(0, Qt::Horizontal, QStringLiteral("Zulage 1"));
    QTableView view;
    view.setModel(&model);
    view.setItemDelegateForColumn(0, new GridShowDelegate(GridShow::Currency, &view));
    view.show();
    const QModelIndex cell = model.index(0, 0);
    const auto type = [&](const std::optional<QString> &text) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        view.setCurrentIndex(cell);
        view.edit(cell);
        auto *editor = view.viewport()->findChild<QLineEdit *>();
        if (!editor)
            return QString(QStringLiteral("<kein Textfeld>"));
        const QString shown = editor->text();
        editor->selectAll();
        if (text)
            editor->setText(*text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        return shown;
    };
    const struct {
        QVariant before;
        QString shown;
        std::optional<QString> typed; // nullopt: left as shown
        QVariant after;
        bool refused;
    } cases[] = {
        {QVariant(), QString(), QStringLiteral("0,50 €"), 0.5, false}, // an empty cell too
        {2345.0, QStringLiteral("2.345,00"), QStringLiteral("2.400"), 2400.0, false},
        {2345.0, QStringLiteral("2.345,00"), QStringLiteral("1500,5"), 1500.5, false},
        {2345.0, QStringLiteral("2.345,00"), QStringLiteral("12,34499"), 12.34, false},
        {2345.0, QStringLiteral("2.345,00"), QStringLiteral("0,00499 €"), 0.0, false},
        {2345.0, QStringLiteral("2.345,00"), QStringLiteral("1.234,564999"), 1234.56, false},
        {2345.0, QStringLiteral("2.345,00"), QString(), QVariant(QMetaType(QMetaType::Double)), false},
        {2345.0, QStringLiteral("2.345,00"), QStringLiteral("12,5o"), 2345.0, true},
        {2345.0, QStringLiteral("2.345,00"), QStringLiteral("2.40"), 2345.0, true},
        {12.3456, QStringLiteral("12,35"), std::nullopt, 12.3456, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.value_or(QStringLiteral("<wie gezeigt>")).toStdString());
        test::ScriptedPrompts prompts;
        model.setData(cell, QVariant(), kRefusedTextRole);
        model.setData(cell, c.before, Qt::EditRole);
        EXPECT_EQ(type(c.typed), c.shown);
        const QVariant now = model.data(cell, Qt::EditRole);
        EXPECT_EQ(now.isNull(), c.after.isNull());
        if (!c.after.isNull()) {
            EXPECT_EQ(db::moneyOf(now), db::moneyOf(c.after));
        }
        EXPECT_EQ(prompts.texts(), c.refused ? QStringList{test::noAmount(QStringLiteral("Zulage 1"), *c.typed)} : QStringList());
        // A refused text stays in the cell, and its editor starts from it for correcting.
        EXPECT_EQ(model.data(cell, kRefusedTextRole).toString(), c.refused ? *c.typed : QString());
        if (c.refused) {
            EXPECT_EQ(type(std::nullopt), *c.typed);
        }
    }
}
