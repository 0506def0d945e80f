#include "editfixture.h"

#include "host/reportrenderer.h"
#include "personnel/accounts/accountlists.h"
#include "personnel/reports/bkarte2.h"
#include "personnel/reports/personsheets.h"
#include "personnel/reports/perslisten.h"
#include "testsupport/fakehost.h"
#include "testsupport/pdftext.h"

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
        // The entry keeps a wage of its own that its binding makes void.
        history(105, QDate(2024, 2, 1),
                {{QStringLiteral("TarBindung"), 1}, {QStringLiteral("TarID"), eg5}, {QStringLiteral("TarSN"), 1},
                 {QStringLiteral("AZKtoJN"), 1}, {QStringLiteral("stdlohn"), 26.2}});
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

// The printouts of one person, read back, show the pay the master record shows: the
// profile sheet ("Steckbrief") at its key date; the history ("Historie", printed today)
// and the gross pay card's rates ("Bruttok. 2" for 2024) per state of the history at the
// state's first day, the date printed beside them, also for the state valid today
// (103's EG 4 from 2008 prints the rate of then, not today's); never the wage a bound
// state keeps of its own (105's 26,20).
TEST_P(ListPay, EveryPrintoutOfAPersonShowsThePayOfTheMasterRecord)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const auto money = [&german](double v) { return german.toString(v, 'f', 2) + QStringLiteral(" €"); };
    const auto shownAt = [this](int persnr, const QDate &date, const char *field) {
        fktPerPNr(persnr, 1, date);
        return shownNumber(field);
    };
    // The texts of what a routine prints, its prompt answered.
    const auto printed = [](const std::function<void()> &print, const QString &answer, int reports) {
        test::FakeHost host;
        QStringList texts;
        {
            test::ScriptedPrompts asked;
            if (!answer.isEmpty())
                asked.answerInput(answer);
            print();
            host.serve();
        }
        for (const test::FakeHost::Request &r : host.requests) {
            EXPECT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
            texts << test::pdfText(r.pdfPath);
        }
        EXPECT_EQ(texts.size(), reports);
        return texts;
    };
    const QDate today(2024, 5, 15), entry(2008, 4, 1);
    // A state of the history (the person row's from the entry); only entries are on the card.
    const struct State {
        int persnr;
        QDate from;
        bool onCard;
    } states[] = {
        {103, entry, false},             // EG 4, raised on 01.05.2024
        {104, entry, false},             // salaried
        {105, entry, false},             // regrouped …
        {105, QDate(2024, 2, 1), true},  // … into EG 5
        {106, entry, false},             // own wage …
        {106, QDate(2024, 7, 1), true},  // … raised in July
    };
    QHash<int, QStringList> texts; // per person: sheet, history, the card's two pages
    for (const int persnr : {103, 104, 105, 106}) {
        SCOPED_TRACE(persnr);
        personnel().personKind = 0;
        texts[persnr] << printed([persnr] { fktPerDruckenSteckbrief(persnr, 1); }, today.toString(QStringLiteral("dd.MM.yyyy")), 1)
                      << printed([persnr] { fktPerHistListe(persnr, 1); }, QString(), 1)
                      << printed([persnr] { fktPerB2Karte(persnr, 1); }, QStringLiteral("2024"), 2);
        const QString sheet = texts[persnr].value(0);
        EXPECT_TRUE(test::pdfLine(sheet, QStringLiteral("Stunden-Produktivlohn")).contains(money(shownAt(persnr, today, "PLohn"))))
            << sheet.toStdString();
        EXPECT_TRUE(test::pdfLine(sheet, QStringLiteral("Mon.-Produktivgehalt")).contains(money(shownAt(persnr, today, "PGehalt"))))
            << sheet.toStdString();
        for (const char *raw : {"Reihe", "GiltAb", "BeschAnt"})
            EXPECT_FALSE(texts[persnr].value(1).contains(QLatin1String(raw))) << raw;
        for (const QString &text : std::as_const(texts[persnr]))
            EXPECT_FALSE(text.contains(QStringLiteral("26,20")));
    }
    for (const State &s : states) {
        SCOPED_TRACE(testing::Message() << s.persnr << " " << s.from.toString(Qt::ISODate).toStdString());
        const QString day = s.from.toString(QStringLiteral("dd.MM.yyyy"));
        const QString history = texts[s.persnr].value(1);
        const QString state = test::pdfLine(history, day);
        EXPECT_TRUE(state.contains(money(shownAt(s.persnr, s.from, "PLohn")))) << history.toStdString();
        EXPECT_TRUE(state.contains(money(shownAt(s.persnr, s.from, "stdlohn")))) << history.toStdString();
        if (s.onCard) {
            const QString card = texts[s.persnr].value(2);
            EXPECT_TRUE(test::pdfLine(card, day).contains(money(shownAt(s.persnr, s.from, "PLohn")))) << card.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ListPay, testing::ValuesIn(test::engines()), test::engineName);
