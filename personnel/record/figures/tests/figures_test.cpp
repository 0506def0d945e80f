#include "common/forms/griddatacontrol.h"
#include "figuresfixture.h"

#include "database/dberror.h"
#include "personnel/record/figures/figures.h"
#include "platform/widgets/zycombobox.h"
#include "testsupport/testdb.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

using namespace zy;
using namespace figures_test;

namespace {

// The value as stored; shown() gives the text the grid shows.
QVariant cell(QAbstractItemModel *m, int row, int column) { return m->data(m->index(row, column), Qt::EditRole); }
QString shown(QAbstractItemModel *m, int row, int column) { return m->data(m->index(row, column)).toString(); }

// The captions of the columns a grid shows, in their order.
QStringList shownCaptions(const QTableView *grid)
{
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            out << grid->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

QDate dateOf(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString ? QDate::fromString(v.toString().left(10), Qt::ISODate) : v.toDate();
}

// Watches a model for its whole life; a broken model contract fails the test.
std::unique_ptr<QAbstractItemModelTester> watch(QAbstractItemModel *model)
{
    return std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
}

} // namespace

class Figures : public FiguresTest {
protected:
    // Everything an employee's lists show, for 1001 in branch 1.
    void fullRecord()
    {
        employee(1001);
        advance(conn, 1001, 1, QDate(2024, 4, 12), 150.0, 2024, 4, 1);
        advance(conn, 1001, 1, QDate(2024, 5, 10), 200.5, 2024, 5);

        insert(conn, "tblDebit", {{QStringLiteral("nr"), 10}, {QStringLiteral("gruppe"), 1},
                                  {QStringLiteral("bez"), QStringLiteral("Rheinwerft GmbH")}});
        const auto order = [&](int id, const QVariant &start, const QVariant &end) {
            insert(conn, "Auftrage",
                   {{QStringLiteral("ID"), id}, {QStringLiteral("FilA"), 1}, {QStringLiteral("persnr"), 1001},
                    {QStringLiteral("Fil"), 1}, {QStringLiteral("start"), start}, {QStringLiteral("ende"), end},
                    {QStringLiteral("nr"), 10}, {QStringLiteral("gruppe"), 1}, {QStringLiteral("leist01"), 18.5},
                    {QStringLiteral("arbort"), QStringLiteral("Köln-Deutz")}});
        };
        order(500, QDate(2024, 3, 1), QDate(2024, 4, 30));
        order(501, null(), null());
        order(502, QDate(2024, 5, 2), null());

        account(conn, 1001, 1, 2024, 3, 10.0, 20.0, 3.0);
        account(conn, 1001, 1, 2024, 4, 12.5, 18.0, 2.5);

        const auto contract = [&](const char *type, const QDate &from) {
            insert(conn, "tblVWL", {{QStringLiteral("SN"), 1}, {QStringLiteral("vwl_Typ"), QString::fromLatin1(type)},
                                    {QStringLiteral("vwl_betr"), 40.0}, {QStringLiteral("vwl_von"), from},
                                    {QStringLiteral("persnr"), 1001}, {QStringLiteral("Fil"), 1}},
                   "VWLID");
        };
        contract("Bausparvertrag", QDate(2015, 1, 1));
        contract("Fondssparplan", QDate(2020, 7, 1));
        for (const QDate &d : {QDate(2023, 6, 1), QDate(2023, 7, 1)})
            insert(conn, "tblLZuschuss", {{QStringLiteral("SN"), 1}, {QStringLiteral("persnr"), 1001},
                                          {QStringLiteral("Fil"), 1}, {QStringLiteral("LZuDatum"), d},
                                          {QStringLiteral("Zuschuss"), 450.0}},
                   "LZuID");

        hours(conn, 1001, 1, 2024, 4, 14, 0, {8.0, 8.0, 8.0, 8.0, 8.0, null(), null()});
        hours(conn, 1001, 1, 2024, 5, 19, 0, {8.0, 8.0, 6.5, null(), null(), null(), null()});
    }
};

// The lists of an employee, each from its own source, in the order of the load: the
// history step runs after the benefit contracts and before the subsidies.
TEST_P(Figures, EmployeeListsAndAccountFigures)
{
    fullRecord();
    frmPersonal &form = window();
    const auto t1 = watch(form.ListeZArray());
    const auto t2 = watch(form.Adodc3()->model());
    const auto t3 = watch(form.Adodc4()->model());
    const auto t4 = watch(form.Adodc5()->model());
    personDataRecord().GLohn = 12.0f;

    int historyCalls = 0;
    const PerBruttoSchaetzung s = fktPerListenFuellen(form, 1001, 1, QDate(2024, 5, 15), [&] {
        ++historyCalls;
        EXPECT_FALSE(form.Adodc3()->recordSource().isEmpty()) << "benefit contracts come before";
        EXPECT_TRUE(form.Adodc4()->recordSource().isEmpty()) << "subsidies come after";
    });
    EXPECT_EQ(historyCalls, 1);

    // Advances as the procedure gives them.
    ASSERT_EQ(form.ListeZArray()->rowCount(), 2);
    EXPECT_EQ(form.ListeZArray()->columnCount(), 6);
    EXPECT_EQ(form.ListeZArray()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Abschlagsdatum"));
    EXPECT_DOUBLE_EQ(form.ListeZArray()->cell(0, 3).toDouble(), 200.5);
    EXPECT_FALSE(form.ListeZ()->isHidden());

    // Assignments, latest start first, one without start last; the widths in pixels.
    ResultModel *orders = form.Adodc5()->model();
    ASSERT_EQ(orders->rowCount(), 3);
    EXPECT_EQ(orders->columnCount(), 7);
    EXPECT_EQ(dateOf(cell(orders, 0, 1)), QDate(2024, 5, 2));
    EXPECT_EQ(cell(orders, 0, 0).toString(), QStringLiteral("Rheinwerft GmbH"));
    EXPECT_EQ(cell(orders, 1, 3).toString(), QStringLiteral("A500"));
    EXPECT_TRUE(cell(orders, 2, 1).isNull());
    EXPECT_EQ(form.ListeA()->columnWidth(0), 173);
    EXPECT_EQ(form.ListeA()->columnWidth(3), 76);

    EXPECT_EQ(text("kto_vaz"), QStringLiteral("12,5"));
    EXPECT_EQ(text("kto_url"), QStringLiteral("18"));
    EXPECT_EQ(text("kto_urlvj"), QStringLiteral("2,5"));

    // Benefit contracts, latest first, key columns hidden.
    GridDataControl *contracts = form.Adodc3()->model();
    ASSERT_EQ(contracts->rowCount(), 2);
    EXPECT_EQ(cell(contracts, 0, 2).toString(), QStringLiteral("Fondssparplan"));
    QTableView *vwl = form.VWLListe();
    EXPECT_TRUE(vwl->isColumnHidden(0));
    EXPECT_TRUE(vwl->isColumnHidden(1));
    EXPECT_FALSE(vwl->isColumnHidden(2));
    EXPECT_EQ(vwl->columnWidth(2), 53);
    EXPECT_EQ(vwl->columnWidth(6), 106);
    EXPECT_EQ(vwl->columnWidth(10), 80);
    EXPECT_FALSE(vwl->horizontalHeader()->sectionsMovable());
    EXPECT_EQ(vwl->selectionBehavior(), QAbstractItemView::SelectItems);
    EXPECT_TRUE(vwl->alternatingRowColors());

    // Subsidies, latest first, key columns hidden.
    GridDataControl *subsidies = form.Adodc4()->model();
    ASSERT_EQ(subsidies->rowCount(), 2);
    EXPECT_EQ(dateOf(cell(subsidies, 0, 3)), QDate(2023, 7, 1));
    EXPECT_TRUE(form.ListeLZu()->isColumnHidden(0));
    EXPECT_TRUE(form.ListeLZu()->isColumnHidden(1));
    // The remark is the last column shown: it takes its width and the rest of the grid.
    EXPECT_GE(form.ListeLZu()->columnWidth(4), 120);

    // The advances of April and May; the hours of both at GLohn 12.
    EXPECT_EQ(text("VoVM"), QStringLiteral("150,00"));
    EXPECT_EQ(text("VoLM"), QStringLiteral("200,50"));
    EXPECT_DOUBLE_EQ(s.vormonat, 40.0 * 12.0);
    EXPECT_DOUBLE_EQ(s.monat, 22.5 * 12.0);

    // The hours are valued at the rate as stored, to its fourth decimal (a Single: 19,31 is
    // 19,3099994…), and each amount rounded half up at the cent: 22,5 h at 19,31 € come to
    // 434,48 €, not 434,47; at 20,4449 € to 460,01 €, not 459,90 at 20,44.
    const struct {
        float rate;
        double previous, current;
    } rates[] = {{19.31f, 772.4, 434.48}, {20.4449f, 817.8, 460.01}};
    for (const auto &r : rates) {
        personDataRecord().GLohn = r.rate;
        const PerBruttoSchaetzung valued = fktPerListenFuellen(form, 1001, 1, QDate(2024, 5, 15), [] {});
        EXPECT_DOUBLE_EQ(valued.vormonat, r.previous) << r.rate;
        EXPECT_DOUBLE_EQ(valued.monat, r.current) << r.rate;
    }
}

// Rows of one day come by their keys, the one entered later first, on either engine and
// however they were stored and changed: assignments of one start, benefit contracts of one
// start, subsidies of one date.
TEST_P(Figures, RowsOfOneDayComeByTheirKeys)
{
    employee(1001);
    const QDate day(2024, 3, 1);
    for (const int fila : {2, 3, 1})
        insert(conn, "Auftrage", {{QStringLiteral("ID"), 700}, {QStringLiteral("FilA"), fila}, {QStringLiteral("persnr"), 1001},
                                  {QStringLiteral("Fil"), 1}, {QStringLiteral("start"), day}});
    QStringList contracts, subsidies;
    for (int i = 0; i < 3; ++i) {
        contracts.prepend(QString::number(insert(conn, "tblVWL", {{QStringLiteral("SN"), 1}, {QStringLiteral("vwl_von"), day},
                                                                  {QStringLiteral("persnr"), 1001}, {QStringLiteral("Fil"), 1}},
                                                 "VWLID")));
        subsidies.prepend(QString::number(insert(conn, "tblLZuschuss",
                                                 {{QStringLiteral("SN"), 1}, {QStringLiteral("persnr"), 1001},
                                                  {QStringLiteral("Fil"), 1}, {QStringLiteral("LZuDatum"), day}},
                                                 "LZuID")));
    }
    frmPersonal &form = window();
    const auto column = [](QAbstractItemModel *m, int c) {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->data(m->index(r, c), Qt::EditRole).toString();
        return out;
    };
    for (const char *changed : {"", "UPDATE Zy.Auftrage SET arbort = 'Halle' WHERE FilA = 2",
                                "UPDATE Zy.tblVWL SET vwl_betr = 1 WHERE VWLID = (SELECT MIN(VWLID) FROM Zy.tblVWL)",
                                "UPDATE Zy.tblLZuschuss SET Zuschuss = 1 WHERE LZuID = (SELECT MIN(LZuID) FROM Zy.tblLZuschuss)"}) {
        SCOPED_TRACE(changed);
        if (*changed)
            db::exec(conn, QString::fromLatin1(changed));
        fktPerListenFuellen(form, 1001, 1, QDate(2024, 5, 15), [] {});
        EXPECT_EQ(column(form.Adodc5()->model(), 4), (QStringList{QStringLiteral("F3"), QStringLiteral("F2"), QStringLiteral("F1")}));
        EXPECT_EQ(column(form.Adodc3()->model(), 0), contracts);
        EXPECT_EQ(column(form.Adodc4()->model(), 0), subsidies);
    }
}

// The benefit and subsidy grids show their own captions and only those columns after a
// load, a refill, an emptying and a person of another kind; dates show with four-digit
// years and amounts with two decimals, in the orders grid too.
TEST_P(Figures, GridsKeepTheirCaptionsAndShowDatesAndAmounts)
{
    fullRecord();
    frmPersonal &form = window();
    const QStringList benefits{QStringLiteral("Typ"),       QStringLiteral("Vertragsnummer"), QStringLiteral("Empfänger"),
                               QStringLiteral("BLZ"),       QStringLiteral("Bank"),           QStringLiteral("Konto-Nr."),
                               QStringLiteral("Betrag (EUR)"), QStringLiteral("gilt von"),    QStringLiteral("gilt bis")};
    const QStringList subsidies{QStringLiteral("Zuschuss, EUR"), QStringLiteral("Datum"), QStringLiteral("Bemerkung")};
    const auto load = [&] { fktPerListenFuellen(form, 1001, 1, QDate(2024, 5, 15)); };
    const struct {
        const char *step;
        std::function<void()> act;
    } steps[] = {
        {"load", load},
        {"refill", load},
        {"emptied", [&] { fktPerListenLeeren(form); }},
        {"loaded again", load},
        {"an applicant", [&] {
             personnel().personKind = 1;
             load();
             personnel().personKind = 0;
         }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        step.act();
        EXPECT_EQ(shownCaptions(form.VWLListe()), benefits);
        EXPECT_EQ(shownCaptions(form.ListeLZu()), subsidies);
    }

    load();
    GridDataControl *contracts = form.Adodc3();
    const auto at = [](GridDataControl *m, const char *column) { return m->record().indexOf(QString::fromLatin1(column)); };
    EXPECT_EQ(shown(contracts, 0, at(contracts, "vwl_von")), QStringLiteral("01.07.2020"));
    EXPECT_EQ(shown(contracts, 0, at(contracts, "vwl_betr")), QStringLiteral("40,00 €"));
    EXPECT_EQ(shown(contracts, 0, at(contracts, "vwl_bis")), QString());
    GridDataControl *subsidy = form.Adodc4();
    EXPECT_EQ(shown(subsidy, 0, at(subsidy, "Datum")), QStringLiteral("01.07.2023"));
    EXPECT_EQ(shown(subsidy, 0, at(subsidy, "Zuschuss")), QStringLiteral("450,00 €"));
    ResultModel *orders = form.Adodc5()->model();
    EXPECT_EQ(shown(orders, 0, 1), QStringLiteral("02.05.2024"));
    EXPECT_EQ(shown(orders, 2, 1), QString());
    EXPECT_EQ(shown(orders, 1, 2), QStringLiteral("30.04.2024"));
    EXPECT_EQ(shown(orders, 0, 5), QStringLiteral("18,50 €"));
}

// The five grids of the lower pages show dates "dd.MM.yyyy" and amounts with two
// decimals and thousands separators, and no column cuts its caption or a date, an
// amount or a time.
TEST_P(Figures, GridsShowGermanFormsAndFitCaptionsAndValues)
{
    fullRecord();
    advance(conn, 1001, 1, QDate(2024, 5, 28), 3355.0, 2024, 5);
    insert(conn, "MATermine",
           {{QStringLiteral("SN"), 1}, {QStringLiteral("persnr"), 1001}, {QStringLiteral("Fil"), 1},
            {QStringLiteral("USRIDX"), 1}, {QStringLiteral("Termin1D"), QDate(2024, 9, 14)},
            {QStringLiteral("Termin1Z"), QStringLiteral("30.12.1899 10:45:00")},
            {QStringLiteral("Termin1Info"), QStringLiteral("Vorstellung")}, {QStringLiteral("Termin1OK"), 0}},
           "TerminID");
    frmPersonal &form = window();
    fktPerListenFuellen(form, 1001, 1, QDate(2024, 5, 15));
    fktPerTermineFuellen(form, 1001, 1);

    const auto column = [](QTableView *grid, const char *caption) {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c) && grid->model()->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(caption))
                return c;
        ADD_FAILURE() << "no column " << caption;
        return 0;
    };
    // The text a cell shows: the model's display value as the grid's delegate renders it.
    const auto text = [](QTableView *grid, int row, int c) {
        const QModelIndex index = grid->model()->index(row, c);
        const auto *delegate = qobject_cast<QStyledItemDelegate *>(grid->itemDelegateForIndex(index));
        return delegate->displayText(index.data(), grid->locale());
    };
    const struct {
        QTableView *grid;
        int row;
        const char *caption;
        const char *shown;
    } cells[] = {
        {form.ListeZ(), 0, "Abschlagsdatum", "28.05.2024"},
        {form.ListeZ(), 0, "Betrag", "3.355,00 €"},
        {form.ListeZ(), 2, "Betrag", "150,00 €"},
        {form.ListeT(), 0, "Datum", "14.09.2024"},
        {form.ListeT(), 0, "Zeit", "10:45:00"},
        {form.ListeA(), 0, "von", "02.05.2024"},
        {form.ListeA(), 1, "bis", "30.04.2024"},
        {form.VWLListe(), 0, "gilt von", "01.07.2020"},
        {form.ListeLZu(), 0, "Datum", "01.07.2023"},
        {form.ListeLZu(), 0, "Zuschuss, EUR", "450,00 €"},
    };
    for (const auto &cell : cells) {
        SCOPED_TRACE(cell.caption);
        EXPECT_EQ(text(cell.grid, cell.row, column(cell.grid, cell.caption)), QString::fromUtf8(cell.shown));
    }

    const QRegularExpression value(QStringLiteral("^[0-9.,:€ -]+$"));
    for (QTableView *grid : {form.ListeZ(), form.ListeT(), form.ListeA(), form.VWLListe(), form.ListeLZu()}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            const QString caption = grid->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << caption.toStdString();
            for (int r = 0; r < grid->model()->rowCount(); ++r) {
                if (const QString shown = text(grid, r, c); value.match(shown).hasMatch()) {
                    EXPECT_GE(grid->columnWidth(c), grid->sizeHintForIndex(grid->model()->index(r, c)).width())
                        << caption.toStdString() << " " << shown.toStdString();
                }
            }
        }
    }
}

// A person without advances, assignments or contracts shows empty grids, not those
// of the person shown before; without account rows the account fields are empty.
TEST_P(Figures, APersonWithoutRecordsShowsNothingOfThePreviousOne)
{
    fullRecord();
    employee(1002);
    frmPersonal &form = window();
    fktPerListenFuellen(form, 1001, 1, QDate(2024, 5, 15));
    ASSERT_EQ(form.ListeZArray()->rowCount(), 2);

    const PerBruttoSchaetzung s = fktPerListenFuellen(form, 1002, 1, QDate(2024, 5, 15));
    EXPECT_EQ(form.ListeZArray()->rowCount(), 0);
    EXPECT_EQ(form.Adodc5()->model()->rowCount(), 0);
    EXPECT_EQ(form.Adodc3()->model()->rowCount(), 0);
    EXPECT_EQ(form.Adodc4()->model()->rowCount(), 0);
    EXPECT_EQ(text("kto_vaz"), QStringLiteral("0"));
    EXPECT_EQ(text("kto_url"), QString());
    EXPECT_EQ(text("kto_urlvj"), QString());
    EXPECT_EQ(text("VoVM"), QStringLiteral("0,00"));
    EXPECT_EQ(text("VoLM"), QStringLiteral("0,00"));
    EXPECT_EQ(s.vormonat, 0.0);
    EXPECT_EQ(s.monat, 0.0);
}

// The vacation account is the latest month not after the load month, also from an
// earlier year; a later month does not count.
TEST_P(Figures, VacationAccountOfTheLatestMonthUpToTheLoadMonth)
{
    employee(1001);
    account(conn, 1001, 1, 2023, 11, 0.0, 9.0, 0.0);
    account(conn, 1001, 1, 2023, 12, 0.0, 7.5, 1.0);
    account(conn, 1001, 1, 2024, 4, 0.0, 3.0, 0.0);
    frmPersonal &form = window();

    const struct {
        QDate load;
        const char *url, *urlvj;
    } cases[] = {{QDate(2024, 3, 10), "7,5", "1"},
                 {QDate(2024, 4, 1), "3", "0"},
                 {QDate(2023, 11, 30), "9", "0"},
                 {QDate(2023, 10, 31), "", ""}};
    for (const auto &c : cases) {
        fktPerListenFuellen(form, 1001, 1, c.load);
        EXPECT_EQ(text("kto_url"), QString::fromLatin1(c.url)) << c.load.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(text("kto_urlvj"), QString::fromLatin1(c.urlvj)) << c.load.toString(Qt::ISODate).toStdString();
    }
}

// January's month before is December of the year before, for advances and hours.
TEST_P(Figures, JanuaryLooksBackIntoTheYearBefore)
{
    employee(1001);
    advance(conn, 1001, 1, QDate(2023, 12, 12), 300.0, 2023, 12);
    hours(conn, 1001, 1, 2023, 12, 50, 0, {7.5, 7.5, null(), null(), null(), null(), null()});
    hours(conn, 1001, 1, 2024, 1, 2, 0, {8.0, null(), null(), null(), null(), null(), null()});
    personDataRecord().GLohn = 10.0f;
    const PerBruttoSchaetzung s = fktPerListenFuellen(window(), 1001, 1, QDate(2024, 1, 20));
    EXPECT_EQ(text("VoVM"), QStringLiteral("300,00"));
    EXPECT_EQ(text("VoLM"), QStringLiteral("0,00"));
    EXPECT_DOUBLE_EQ(s.vormonat, 150.0);
    EXPECT_DOUBLE_EQ(s.monat, 80.0);
}

// Gross pay by activity code: wage earners and mini-jobs the estimates, salaried
// staff the monthly salary in both fields whatever the hours; other codes change
// nothing.
TEST_P(Figures, GrossPayByActivityCode)
{
    frmPersonal &form = window();
    personDataRecord().GGehalt = 3125.5f;
    const PerBruttoSchaetzung s{1234.5, 98.7};
    const struct {
        const char *ttg;
        const char *vm, *lm;
    } cases[] = {{"L", "1234,50", "98,70"}, {"A", "1234,50", "98,70"}, {"", "1234,50", "98,70"},
                 {"G", "3125,50", "3125,50"}, {"X", "alt", "alt"}};
    for (const auto &c : cases) {
        setText("BtVM", QStringLiteral("alt"));
        setText("BtLM", QStringLiteral("alt"));
        fktPerBruttoAnzeigen(form, QString::fromLatin1(c.ttg), s);
        EXPECT_EQ(text("BtVM"), QString::fromLatin1(c.vm)) << c.ttg;
        EXPECT_EQ(text("BtLM"), QString::fromLatin1(c.lm)) << c.ttg;
    }
}

// The vacation figures are those of today, whatever the load date: the entitlement
// of today plus the carried days, less the days taken this year up to this month. A
// Saturday's "U" counts as taken with six working days a week (setting row 74) only.
TEST_P(Figures, VacationFiguresReferToToday)
{
    allg.fktPsySet(193, 1, QString());
    employee(1001, {{QStringLiteral("ein"), QDate(2008, 4, 1)}, {QStringLiteral("urlanspr"), 30.0}});
    account(conn, 1001, 1, 2022, 12, 0.0, 9.0);
    account(conn, 1001, 1, 2023, 12, 0.0, 4.0);
    const std::array<QVariant, 7> day{8.0, 8.0, 8.0, 8.0, 8.0, null(), null()};
    hours(conn, 1001, 1, 2024, 1, 2, 0, day, {"U", "U"});
    hours(conn, 1001, 1, 2024, 5, 20, 0, day, {"U", nullptr, nullptr, nullptr, nullptr, "U", "U"});
    hours(conn, 1001, 1, 2024, 6, 23, 0, day, {"U", "U"});
    hours(conn, 1001, 1, 2023, 2, 6, 0, day, {"U", "U", "U", "U", "U"});

    frmPersonal &form = window();
    const QDate earlier(2023, 2, 10);
    // Annual 30 (whole in this mode) and 30 x 4 / 12 = 10 earned by a theoretical exit
    // today, each + 4 carried - 3 taken (4 with Saturday).
    const struct {
        QVariant workingDays;
        const char *byYear, *earned;
    } cases[] = {{QVariant(), "31,00", "11,00"}, {5, "31,00", "11,00"}, {6, "30,00", "10,00"},
                 // Six days only for exactly 6, never for a value rounded to it, nor a failure
                 // for one too large for a whole number.
                 {QStringLiteral("5,5"), "31,00", "11,00"}, {5.5, "31,00", "11,00"}, {QStringLiteral("6,4"), "31,00", "11,00"},
                 {6.5, "31,00", "11,00"}, {QStringLiteral("99999999999"), "31,00", "11,00"}, {QStringLiteral("6"), "30,00", "10,00"},
                 {QStringLiteral("6,0"), "30,00", "10,00"}};
    for (const auto &c : cases) {
        allg.fktPsySet(74, 1, c.workingDays);
        fktPerListenFuellen(form, 1001, 1, earlier);
        fktPerUrlaubAnzeigen(form, 1001, 1);
        EXPECT_EQ(text("Url_gesetz"), QString::fromLatin1(c.byYear)) << c.workingDays.toString().toStdString();
        EXPECT_EQ(text("Url_erarb"), QString::fromLatin1(c.earned)) << c.workingDays.toString().toStdString();
    }
    EXPECT_EQ(personDataRecord().lngPNr, 1001);

    personnel().personKind = 1;
    fktPerUrlaubAnzeigen(form, 1001, 1);
    EXPECT_EQ(text("Url_gesetz"), QString());
    EXPECT_EQ(text("Url_erarb"), QString());
}

// Applicants and clients have no accounts: their fields and grids are emptied, the
// benefit and subsidy controls keep their columns but no source, and the history
// step does not run.
TEST_P(Figures, ApplicantsAndClientsGetEmptyAccounts)
{
    fullRecord();
    for (const quint8 kind : {quint8(1), quint8(2)}) {
        frmPersonal &form = window();
        personnel().personKind = 0;
        fktPerListenFuellen(form, 1001, 1, QDate(2024, 5, 15));
        auto *history = form.control<widgets::ZyMultiColumnCombo>(QStringLiteral("ctlPHist"));
        history->addListItem(QStringLiteral("ab 01/2024"));
        history->setListIndex(0);
        for (const char *name : {"BtVM", "BtLM"})
            setText(name, QStringLiteral("1,00"));

        personnel().personKind = kind;
        bool historyRan = false;
        const PerBruttoSchaetzung s = fktPerListenFuellen(form, 1001, 1, QDate(2024, 5, 15), [&] { historyRan = true; });
        EXPECT_FALSE(historyRan);
        EXPECT_EQ(s.vormonat, 0.0);
        EXPECT_EQ(s.monat, 0.0);
        for (const char *name : {"kto_url", "kto_urlvj", "kto_vaz", "VoVM", "VoLM", "BtVM", "BtLM"})
            EXPECT_EQ(text(name), QString()) << name << " kind " << int(kind);
        for (GridDataControl *control : {form.Adodc3(), form.Adodc4()}) {
            EXPECT_TRUE(control->recordSource().isEmpty());
            EXPECT_EQ(control->model()->rowCount(), 0);
            EXPECT_GT(control->model()->columnCount(), 0);
        }
        EXPECT_TRUE(form.VWLListe()->isColumnHidden(0));
        EXPECT_EQ(history->listCount(), 0);
        EXPECT_EQ(history->text(), QString());
    }
}

// After a declined creation the window shows nobody: number, lists, pay and payment
// fields; the data controls run their empty statement only when they had a source.
TEST_P(Figures, DeclinedCreationEmptiesTheWindow)
{
    fullRecord();
    insert(conn, "MATermine", {{QStringLiteral("SN"), 1}, {QStringLiteral("persnr"), 1001}, {QStringLiteral("Fil"), 1},
                               {QStringLiteral("Termin1D"), QDate(2024, 5, 20)}, {QStringLiteral("Termin1OK"), 0}},
           "TerminID");
    frmPersonal &form = window();
    form.show();
    fktPerListenFuellen(form, 1001, 1, QDate(2024, 5, 15));
    fktPerTermineFuellen(form, 1001, 1);
    ASSERT_EQ(form.ListeTArray()->rowCount(), 1);
    const char *const fields[] = {"persnr", "stdlohn", "PLohn", "gehalt", "PGehalt", "wostd", "VoVM", "VoLM", "BtVM", "BtLM"};
    for (const char *name : fields)
        setText(name, QStringLiteral("7"));
    auto *history = form.control<widgets::ZyMultiColumnCombo>(QStringLiteral("ctlPHist"));
    history->addListItem(QStringLiteral("ab 01/2024"));
    history->setListIndex(0);
    form.control(QStringLiteral("name"))->setFocus();

    fktPerListenLeeren(form);
    for (const char *name : fields)
        EXPECT_EQ(text(name), QString()) << name;
    EXPECT_EQ(form.ListeTArray()->rowCount(), 0);
    EXPECT_EQ(form.ListeZArray()->rowCount(), 0);
    EXPECT_EQ(form.Adodc5()->model()->rowCount(), 0);
    EXPECT_EQ(history->listCount(), 0);
    EXPECT_EQ(history->text(), QString());
    for (GridDataControl *control : {form.Adodc3(), form.Adodc4()}) {
        EXPECT_TRUE(control->recordSource().isEmpty());
        EXPECT_EQ(control->model()->rowCount(), 0);
        EXPECT_GT(control->model()->columnCount(), 0);
    }
    if (QTest::qWaitForWindowActive(&form)) {
        EXPECT_TRUE(form.control(QStringLiteral("persnr"))->hasFocus());
    }

    // A data control without a source runs nothing.
    delete &form;
    frmPersonal &fresh = window();
    fktPerListenLeeren(fresh);
    EXPECT_EQ(fresh.Adodc3()->model()->columnCount(), 0);
    EXPECT_EQ(fresh.Adodc4()->model()->columnCount(), 0);
}

// The appointments of the kind's own table, latest first and undated last, with the
// key columns hidden, the time as the last eight characters and "J"/"N" for done.
TEST_P(Figures, AppointmentsOfEachKind)
{
    const struct {
        quint8 kind;
        const char *table;
    } kinds[] = {{0, "MATermine"}, {1, "BETermine"}, {2, "KLTermine"}};
    for (const auto &k : kinds) {
        const auto appointment = [&](int persnr, const QVariant &day, const QVariant &time, int done) {
            return insert(conn, k.table,
                          {{QStringLiteral("SN"), 1}, {QStringLiteral("persnr"), persnr}, {QStringLiteral("Fil"), 1},
                           {QStringLiteral("USRIDX"), 1}, {QStringLiteral("Termin1D"), day},
                           {QStringLiteral("Termin1Z"), time},
                           {QStringLiteral("Termin1Info"), QStringLiteral("Gespräch über den Einsatz")},
                           {QStringLiteral("Termin1OK"), done}},
                          "TerminID");
        };
        const qint64 later = appointment(7001, QDate(2024, 5, 20), QStringLiteral("30.12.1899 14:30:00"), 0);
        appointment(7001, QDate(2024, 4, 2), QStringLiteral("09:15"), 1);
        appointment(7001, null(), null(), 0);
        appointment(7002, QDate(2024, 6, 1), QStringLiteral("10:00:00"), 0);

        frmPersonal &form = window();
        const auto tester = watch(form.ListeTArray());
        personnel().personKind = k.kind;
        fktPerTermineFuellen(form, 7001, 1);
        GridArrayModel *a = form.ListeTArray();
        ASSERT_EQ(a->rowCount(), 3) << k.table;
        EXPECT_EQ(a->cell(0, 0).toLongLong(), later);
        EXPECT_EQ(a->cell(0, 1).toInt(), 1);
        EXPECT_EQ(a->cell(0, 2).toDate(), QDate(2024, 5, 20));
        EXPECT_EQ(a->cell(0, 3).toString(), QStringLiteral("14:30:00"));
        EXPECT_EQ(a->cell(0, 4).toString(), QStringLiteral("Gespräch über den Einsatz"));
        EXPECT_EQ(a->cell(0, 5).toString(), QStringLiteral("N"));
        EXPECT_EQ(a->cell(1, 3).toString(), QStringLiteral("09:15"));
        EXPECT_EQ(a->cell(1, 5).toString(), QStringLiteral("J"));
        EXPECT_FALSE(a->data(a->index(2, 2)).isValid());
        EXPECT_TRUE(form.ListeT()->isColumnHidden(0));
        EXPECT_TRUE(form.ListeT()->isColumnHidden(1));
        EXPECT_FALSE(form.ListeT()->isColumnHidden(2));
        EXPECT_FALSE(form.ListeT()->isHidden());

        fktPerTermineFuellen(form, 7003, 1);
        EXPECT_EQ(a->rowCount(), 0);
        EXPECT_TRUE(form.ListeT()->isColumnHidden(0));
    }
}

// A failure inside the lists reaches the load with the statement in hand.
TEST_P(Figures, FailuresReachTheCaller)
{
    employee(1001);
    frmPersonal &form = window();
    db::exec(conn, QStringLiteral("DROP TABLE Zy.tblAbschlaege"));
    try {
        fktPerListenFuellen(form, 1001, 1, QDate(2024, 5, 15));
        FAIL() << "no error";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.sql().contains(QStringLiteral("tblAbschlaege"))) << e.sql().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Figures, testing::ValuesIn(test::engines()), test::engineName);
