#include "common/forms/formframework.h"
#include "common/forms/griddatacontrol.h"
#include "common/forms/periods.h"
#include "common/session.h"
#include "common/tests/sessionfixture.h"
#include "database/db.h"
#include "database/schema/schema.h"
#include "platform/widgets/binding.h"
#include "platform/widgets/zydatepicker.h"
#include "platform/widgets/zytextbox.h"
#include "platform/locale.h"

#include <QLabel>
#include <QSqlRecord>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace zy;
using widgets::ZyDatePicker;

namespace {

const schema::Column *columnOf(const schema::Table &t, const QString &name)
{
    for (const schema::Column &c : t.columns)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

} // namespace

// The list names date (or, for a range of numbers, number) columns that exist, so that no
// check silently misses its period; and
// every pair of date columns the schema names as from and to ("…Von"/"…Bis", "start"/"ende")
// is in it.
TEST(Periods, ListHoldsEveryFromToPairOfTheSchemaAndOnlyRealDateColumns)
{
    for (const Period &p : periods()) {
        SCOPED_TRACE((p.table + QLatin1Char('.') + p.from + QLatin1Char('/') + p.to).toStdString());
        ASSERT_TRUE(p.table.startsWith(QLatin1String("Zy.")));
        const schema::Table *t = schema::findTable(schema::Store::Main, p.table.mid(3));
        ASSERT_NE(t, nullptr);
        for (const QString &c : {p.from, p.to}) {
            const schema::Column *column = columnOf(*t, c);
            ASSERT_NE(column, nullptr) << c.toStdString();
            if (p.numbers)
                EXPECT_TRUE(column->type == schema::Type::Int || column->type == schema::Type::Float) << c.toStdString();
            else
                EXPECT_EQ(column->type, schema::Type::Date) << c.toStdString();
        }
        EXPECT_FALSE(p.fromCaption.isEmpty());
        EXPECT_FALSE(p.toCaption.isEmpty());
    }
    const std::pair<const char *, const char *> ends[] = {{"bis", "von"}, {"ende", "start"}};
    for (const schema::Table &t : schema::tables(schema::Store::Main))
        for (const schema::Column &c : t.columns) {
            const QString name = QString::fromLatin1(c.name);
            for (const auto &[last, first] : ends) {
                if (c.type != schema::Type::Date || !name.endsWith(QLatin1String(last), Qt::CaseInsensitive))
                    continue;
                const QString from = name.chopped(int(qstrlen(last))) + QLatin1String(first);
                const schema::Column *start = columnOf(t, from);
                if (!start || start->type != schema::Type::Date)
                    continue;
                const QString table = QStringLiteral("Zy.") + QLatin1String(t.name);
                bool listed = false;
                for (const Period *p : periodsOf(table, name))
                    listed = listed || p->from.compare(from, Qt::CaseInsensitive) == 0;
                EXPECT_TRUE(listed) << t.name << "." << c.name;
            }
        }
}

namespace {

// A VWL contract valid 01.01.2024 to 31.12.2024 in an editable grid, and a small master
// record of employee 1 who entered on 01.12.2026.
class PeriodEntry : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        ASSERT_TRUE(openSession());
        test::insertRow(conn, "tblPers",
                        {{"persnr", 1}, {"Fil", 1}, {"name", QStringLiteral("Adler")}, {"ein", QDate(2026, 12, 1)}});
        test::insertRow(conn, "tblVWL",
                        {{"SN", 7}, {"persnr", 1}, {"Fil", 1}, {"vwl_von", QDate(2024, 1, 1)}, {"vwl_bis", QDate(2024, 12, 31)}},
                        "VWLID");
    }
    QVariantList contract()
    {
        db::Result r = db::exec(conn, QStringLiteral("SELECT vwl_von, vwl_bis FROM Zy.tblVWL"));
        return r.next() ? QVariantList{db::dateOf(db::value(r, 0)), db::dateOf(db::value(r, 1))} : QVariantList{};
    }
};

} // namespace

// A day typed into one end of a period in a grid: refused with both captions named when
// the end lies before the start, the cell and the row keeping their days; any other day,
// an empty end and the same day at both ends are taken.
TEST_P(PeriodEntry, GridCellRefusesAnEndBeforeItsStart)
{
    GridDataControl grid;
    grid.setWriteTarget(QStringLiteral("Zy.tblVWL"), {QStringLiteral("VWLID"), QStringLiteral("SN")},
                        {GridColumn{"vwl_von", GridValue::Date, {}, "gilt von"}, GridColumn{"vwl_bis", GridValue::Date, {}, "gilt bis"}});
    grid.setRecordSource(QStringLiteral("SELECT VWLID, SN, vwl_von, vwl_bis FROM Zy.tblVWL"));
    const QString refusal = QStringLiteral("Das Datum im Feld 'gilt bis' liegt vor dem Datum im Feld 'gilt von'.");
    const QDate from(2024, 1, 1), to(2024, 12, 31);
    const struct {
        const char *column;
        const char *typed;
        bool taken;
    } cases[] = {
        {"vwl_bis", "01.06.2023", false}, {"vwl_von", "01.01.2025", false}, {"vwl_bis", "31.12.2023", false},
        {"vwl_bis", "01.01.2024", true},  {"vwl_von", "31.12.2024", true},  {"vwl_bis", "30.06.2024", true},
        {"vwl_von", "", true},            {"vwl_bis", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblVWL SET vwl_von = ?, vwl_bis = ?"), {from, to});
        grid.refresh();
        const QModelIndex cell = grid.index(0, grid.record().indexOf(QString::fromLatin1(c.column)));
        test::ScriptedPrompts prompts;
        EXPECT_EQ(grid.setData(cell, QString::fromLatin1(c.typed)), c.taken);
        grid.save();
        const QVariantList stored = contract();
        if (c.taken) {
            EXPECT_TRUE(prompts.messages.empty());
            const QDate typed = typedDate(QString::fromLatin1(c.typed)).value_or(QDate());
            const bool first = qstrcmp(c.column, "vwl_von") == 0;
            EXPECT_EQ(stored, (QVariantList{first ? typed : from, first ? to : typed}));
        } else {
            EXPECT_EQ(prompts.texts(), QStringList{refusal});
            EXPECT_EQ(stored, (QVariantList{from, to}));
            EXPECT_EQ(db::dateOf(cell.data(Qt::EditRole)), qstrcmp(c.column, "vwl_von") == 0 ? from : to);
        }
    }
}

// A bound form's save: a period whose end the clerk put before its start is named with the
// captions the form shows, and neither of its days is stored or swapped; the form's other
// edits are. A period stored out of order and left as it is stops nothing.
TEST_P(PeriodEntry, FormSaveStoresNoPeriodOutOfOrder)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *name = new widgets::ZyTextBox(&form);
    widgets::bindControl(name, QStringLiteral("name"), QStringLiteral("DBText"));
    layout->addWidget(name);
    const auto picker = [&](const char *column, const char *caption) {
        auto *label = new QLabel(QString::fromUtf8(caption), &form);
        auto *p = new ZyDatePicker(&form);
        widgets::bindControl(p, QString::fromLatin1(column), QStringLiteral("DBDateP"));
        label->setBuddy(p);
        layout->addWidget(label);
        layout->addWidget(p);
        return p;
    };
    ZyDatePicker *ein = picker("ein", "Eintrittsdatum:");
    ZyDatePicker *aus = picker("aus", "Austrittsdatum:");
    const QString select = QStringLiteral("SELECT * FROM Zy.tblPers WHERE (persnr=?) AND (Fil=?)");
    const auto stored = [&] { return readStoredRow(conn, select, {1, 1}); };

    fktAllFormLoad(select, &form, {1, 1});
    EXPECT_TRUE(fktAllFormPeriodFaults(&form).isEmpty());
    aus->setCurrentDate(QDate(1930, 1, 1));
    name->setText(QStringLiteral("Berg"));
    const QString refusal = QStringLiteral("Das Datum im Feld 'Austrittsdatum' liegt vor dem Datum im Feld 'Eintrittsdatum'.");
    EXPECT_EQ(fktAllFormPeriodFaults(&form), QStringList{refusal});
    {
        test::ScriptedPrompts prompts;
        int mode = 2;
        const FormChanges changes = fktAllFormSafe(stored(), &form, mode);
        EXPECT_EQ(prompts.texts(), QStringList{refusal});
        EXPECT_EQ(changes.columns(), QStringList{QStringLiteral("name")});
    }
    // Only the period's days changed: nothing is left to save.
    name->setText(QStringLiteral("Adler"));
    {
        test::ScriptedPrompts prompts;
        int mode = 0;
        EXPECT_TRUE(fktAllFormSafe(stored(), &form, mode).empty());
        EXPECT_EQ(prompts.texts(), QStringList{refusal}) << "no question for nothing to save";
    }
    // In order again (the same day at both ends counts): saved.
    aus->setCurrentDate(QDate(2026, 12, 1));
    EXPECT_TRUE(fktAllFormPeriodFaults(&form).isEmpty());
    {
        int mode = 2;
        EXPECT_EQ(fktAllFormSafe(stored(), &form, mode).columns(), QStringList{QStringLiteral("aus")});
    }

    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET aus = ? WHERE persnr = 1"), {QDate(2020, 1, 1)});
    fktAllFormLoad(select, &form, {1, 1});
    EXPECT_TRUE(fktAllFormPeriodFaults(&form).isEmpty()) << "stored so, not typed";
    ein->setCurrentDate(QDate(2026, 12, 2));
    EXPECT_EQ(fktAllFormPeriodFaults(&form), QStringList{refusal});
}

INSTANTIATE_TEST_SUITE_P(Engines, PeriodEntry, testing::ValuesIn(test::engines()), test::engineName);
