#include "editfixture.h"

#include "host/reportrenderer.h"
#include "personnel/accounts/accountlists.h"
#include "personnel/reports/perslisten.h"
#include "testsupport/fakehost.h"

#include <QLocale>
#include <cmath>
#include <functional>

using namespace zy;

namespace {

// Cents of an amount, as the window and the printout round it.
qint64 cents(double v) { return std::llround(v * 100.0); }

// A small office with every kind of pay, in branch 1 on 15.05.2024: an hourly and a
// salaried employee paid by their own wage (the hourly one with a salary left in his row),
// a tariff-bound wage earner with a supplement, a tariff-bound salaried part-timer with
// supplements, one regrouped by a history entry, one with a raise in a history entry
// still to come, one with no pay at all and one who left at the end of March.
class ListPay : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        tariff();
        const QVariantMap account{{QStringLiteral("AZKtoJN"), 1}};
        const auto bound = [&](qint64 group, QVariantMap more) {
            more.insert(QStringLiteral("TarBindung"), 1);
            more.insert(QStringLiteral("TarID"), group);
            more.insert(QStringLiteral("TarSN"), 1);
            return merged(account, more);
        };
        employee(101, merged(account, {{QStringLiteral("stdlohn"), 11.0}, {QStringLiteral("gehalt"), 500.0}}));
        employee(102, merged(account, {{QStringLiteral("ttg"), QStringLiteral("G")}, {QStringLiteral("stdlohn"), 15.0},
                                       {QStringLiteral("gehalt"), 2400.0}}));
        employee(103, bound(eg4, {{QStringLiteral("TarZulage"), 1.5}}));
        employee(104, bound(eg2, {{QStringLiteral("ttg"), QStringLiteral("G")}, {QStringLiteral("wostd"), 20.0},
                                  {QStringLiteral("TarZulage"), 50.0}, {QStringLiteral("TarZulageUP"), 100.0}}));
        employee(105, bound(eg4, {}));
        history(105, QDate(2024, 2, 1),
                {{QStringLiteral("TarBindung"), 1}, {QStringLiteral("TarID"), eg5}, {QStringLiteral("TarSN"), 1},
                 {QStringLiteral("AZKtoJN"), 1}});
        employee(106, merged(account, {{QStringLiteral("stdlohn"), 11.0}}));
        history(106, QDate(2024, 7, 1), {{QStringLiteral("stdlohn"), 14.0}, {QStringLiteral("AZKtoJN"), 1}});
        employee(107, merged(account, {{QStringLiteral("stdlohn"), QVariant(QMetaType::fromType<double>())},
                                       {QStringLiteral("wostd"), QVariant(QMetaType::fromType<double>())}}));
        employee(108, bound(eg4, {{QStringLiteral("aus"), QDate(2024, 3, 31)}}));
    }

    // The printed rows of the last report by personnel number: the named column's values.
    QHash<int, QVariant> printed(const test::FakeHost &host, const char *column)
    {
        QHash<int, QVariant> out;
        if (host.reports.empty()) {
            ADD_FAILURE() << "nothing printed";
            return out;
        }
        EXPECT_TRUE(host.requests.back().renderError.isEmpty()) << host.requests.back().renderError.toStdString();
        for (const host::ReportTable &t : host::ReportRenderer::fetch(host.reports.back())) {
            const qsizetype nr = t.columns.indexOf(QStringLiteral("persnr"));
            qsizetype value = -1;
            for (qsizetype c = 0; c < t.columns.size(); ++c)
                if (t.columns[c].compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                    value = c;
            if (nr < 0 || value < 0)
                continue;
            for (const QVariantList &row : t.rows)
                out.insert(row[nr].toInt(), row[value]);
        }
        return out;
    }
    // A figure the window shows, as a number.
    double shownNumber(const char *name) const { return QLocale(QLocale::German, QLocale::Germany).toDouble(shown(name)); }
};

} // namespace

// Each list that prints pay shows for each person what the master record shows for that
// person at the list's date: the personnel lists its productive hourly wage and salary
// ("Stunden-Produktivlohn", "Mon.-Produktivgehalt"), the account
// lists the figures their rules make of the record the window fills.
TEST_P(ListPay, EveryListPrintsThePayOfTheMasterRecord)
{
    struct Figure {
        const char *column;
        // From what the window shows at the list's date, after it loaded the person.
        std::function<double(int persnr)> expected;
    };
    const auto shownField = [this](const char *name) { return [this, name](int) { return shownNumber(name); }; };
    const struct Case {
        const char *list;
        std::function<void(test::ScriptedPrompts &)> run;
        QDate date;                // the list's date
        QList<int> persons;        // those it lists
        std::vector<Figure> figures;
    } cases[] = {
        {"Personalliste with the leavers", [](test::ScriptedPrompts &p) {
             p.answer(MsgResult::Yes);
             fktPerDruckenPersListe(1, 0);
         },
         QDate(2024, 5, 15), {101, 102, 103, 104, 105, 106, 107, 108},
         {{"stdlohn", shownField("PLohn")}, {"gehalt", shownField("PGehalt")}}},
        {"Personalliste monatlich", [](test::ScriptedPrompts &p) {
             p.answerInput(QStringLiteral("04/2024"));
             fktPerDruckenPersListe(0, 8);
         },
         QDate(2024, 4, 1), {101, 102, 103, 104, 105, 106, 107},
         {{"stdlohn", shownField("PLohn")}, {"gehalt", shownField("PGehalt")}}},
        {"Zeitkonto (Stichtag)", [](test::ScriptedPrompts &p) {
             p.answerInput(QStringLiteral("15.05.2024"));
             fktPerZKtoListe();
         },
         QDate(2024, 5, 15), {101, 102, 103, 104, 105, 106, 107},
         {{"stdlohn",
           [this](int) {
               const double supplement = rec().TarZulage < 30 ? double(rec().TarZulage) : 0.0;
               return shownNumber("PLohn") + supplement;
           }},
          {"gehalt", shownField("PGehalt")}}},
        {"Rückstellungsliste", [](test::ScriptedPrompts &p) {
             p.answerInput(QStringLiteral("05/2024"));
             fktPerAbschlagsliste(4);
         },
         QDate(2024, 5, 31), {101, 102, 103, 104, 105, 106, 107},
         {{"k01",
           [this](int persnr) {
               const bool salaried = persnr == 102 || persnr == 104;
               return shownNumber("PLohn") + (salaried || rec().PLohn <= 0 ? 0.0 : double(rec().TarZulage));
           }}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        test::FakeHost host;
        {
            test::ScriptedPrompts listPrompts;
            c.run(listPrompts);
            host.serve();
        }
        std::vector<QHash<int, QVariant>> lists;
        for (const Figure &f : c.figures)
            lists.push_back(printed(host, f.column));
        EXPECT_EQ(lists.front().size(), c.persons.size());
        for (const int persnr : c.persons) {
            SCOPED_TRACE(persnr);
            fktPerPNr(persnr, 1, c.date);
            ASSERT_EQ(shown("persnr"), QString::number(persnr));
            for (size_t i = 0; i < c.figures.size(); ++i) {
                const QVariant value = lists[i].value(persnr);
                ASSERT_TRUE(lists[i].contains(persnr)) << c.figures[i].column;
                EXPECT_EQ(cents(value.toDouble()), cents(c.figures[i].expected(persnr))) << c.figures[i].column;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ListPay, testing::ValuesIn(test::engines()), test::engineName);
