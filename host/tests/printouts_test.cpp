#include "demo/demo.h"
#include "host/aktliste.h"
#include "host/reportcatalogue.h"
#include "host/reportrenderer.h"
#include "hostfixture.h"
#include "personnel/accounts/accountlists.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/einauslisten.h"
#include "personnel/reports/einsatzlisten.h"
#include "personnel/reports/kkliste.h"
#include "personnel/reports/perslisten.h"
#include "personnel/reports/umgruppierung.h"
#include "personnel/reports/unfanz.h"
#include "platform/clock.h"
#include "platform/variant.h"
#include "testsupport/fakehost.h"
#include "testsupport/pdftext.h"
#include "testsupport/prompts.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace zy;
using hosttest::pdfText;

namespace {

// Report names as the libraries write them in their hand-off calls: every "rep…" name,
// and the last name in a statement that hands a report to the host.
QStringList requestedReportNames()
{
    static const QRegularExpression repName(QStringLiteral(R"re("(rep[A-Z]\w*)")re"));
    static const QRegularExpression literal(QStringLiteral(R"re("([^"\\]+)")re"));
    static const QRegularExpression handOff(QStringLiteral(
        R"re((reportName\s*=|\.report\s*=|report\.name\s*=|write\(QStringLiteral\("R"\)|(?<!void )\bhandOff\(|request\(QStringLiteral\())re"));
    QSet<QString> names;
    const QString root = QStringLiteral(ZY_SOURCE_DIR);
    QStringList files;
    for (const char *folder : {"common", "personnel", "dispo", "customers", "hours", "admin", "svbridge", "services"}) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (!f.contains(QLatin1String("/tests/")))
                files << f;
        }
    }
    files << root + QStringLiteral("/host/aktliste.cpp");
    for (const QString &file : std::as_const(files)) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = repName.globalMatch(text); m.hasNext();)
            names << m.next().captured(1);
        for (const QString &statement : text.split(QLatin1Char(';'))) {
            if (!handOff.match(statement).hasMatch())
                continue;
            QString last;
            for (auto m = literal.globalMatch(statement); m.hasNext();)
                last = m.next().captured(1);
            if (!last.isEmpty() && last != QLatin1String("R"))
                names << last;
        }
    }
    QStringList out(names.cbegin(), names.cend());
    out.sort();
    return out;
}

} // namespace

// Every report a library asks the host for has a German title in the catalogue.
TEST(ReportCatalogue, EveryRequestedReportHasAnEntry)
{
    const QStringList names = requestedReportNames();
    // The collection itself finds the hand-offs of each kind.
    for (const char *known : {"repMAEintritte", "WerIstWo", "repMatching", "Personalliste", "Steckbrief",
                              "Aktionsliste", "Mitarbeiter_Erlaubnisse"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(known))) << known;
    QStringList missing;
    for (const QString &name : names) {
        const host::ReportEntry *e = host::reportEntry(name);
        if (!e || QString::fromUtf8(e->title).isEmpty())
            missing << name;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

TEST(ReportRenderer, FormatsValuesByTheirColumn)
{
    using F = host::ColumnFormat;
    struct Case {
        QVariant value;
        F format;
        const char *text;
    };
    const Case cases[] = {
        {QVariant(1.5), F::Money, "1,50 €"},
        {QVariant(24.9), F::Amount, "24,90"},
        {QVariant(1234.5), F::Money, "1.234,50 €"},
        {QVariant(-7.25), F::Hours, "-7,25"},
        {QVariant(8), F::Hours, "8,00"},
        {QVariant(QStringLiteral("12,5")), F::Money, "12,50 €"},
        {QVariant(QDate(2024, 3, 1)), F::Date, "01.03.2024"},
        {QVariant(QStringLiteral("2024-03-01")), F::Date, "01.03.2024"},
        {QVariant(QDateTime(QDate(2024, 3, 1), QTime(0, 0))), F::Date, "01.03.2024"},
        {QVariant(QStringLiteral("2024-03-01 00:00:00")), F::Date, "01.03.2024"},
        {QVariant(qlonglong(123456)), F::Integer, "123456"},
        {QVariant(4711.0), F::Integer, "4711"},
        {QVariant(2.5), F::Auto, "2,50"},
        {QVariant(qlonglong(3)), F::Auto, "3"},
        {vb::Null(), F::Money, ""},
        {QVariant(QStringLiteral("abc")), F::Money, "abc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(host::ReportRenderer::formatText(c.value, c.format), QString::fromUtf8(c.text));
    }
}

namespace {

class PrintoutTest : public hosttest::HostDbTest {
protected:
    void SetUp() override
    {
        Clock::set(QDateTime(kToday, QTime(10, 0)));
        HostDbTest::SetUp();
        demo::DemoOptions office;
        office.employees = 24;
        office.applicants = 3;
        office.clients = 2;
        office.branches = 1;
        demo::fill(conn, office);
    }
    void TearDown() override
    {
        HostDbTest::TearDown();
        Clock::set(std::nullopt);
    }

    // The first employees by name, as the lists sort them.
    QList<QPair<int, QString>> firstEmployees(int count)
    {
        QList<QPair<int, QString>> out;
        db::Result r = db::exec(conn, QStringLiteral("SELECT persnr, name FROM Zy.tblPers WHERE Fil = 1 "
                                                     "AND ein <= ? AND (aus IS NULL OR aus >= ?) ORDER BY persnr"),
                                {kToday, kToday});
        while (r.next() && out.size() < count)
            out << qMakePair(db::value(r, 0).toInt(), db::value(r, 1).toString());
        return out;
    }

    static inline const QDate kToday{2026, 11, 16};
};

} // namespace

// The lists of the master record and its accounts, run on a small
// demo office and read back: a German title, no raw name, and the people in the rows.
TEST_P(PrintoutTest, ListsPrintReadableGerman)
{
    ASSERT_TRUE(openSession());
    personnel().personKind = 0;
    test::FakeHost host;
    const QString month = kToday.toString(QStringLiteral("MM/yyyy"));
    const QString day = kToday.toString(QStringLiteral("dd.MM.yyyy"));
    const QList<QPair<int, QString>> people = firstEmployees(3);
    ASSERT_EQ(people.size(), 3);

    struct Case {
        const char *what;
        const char *title;     // in the printout
        bool listsPeople;      // the first employees appear
        std::function<void(test::ScriptedPrompts &)> run;
    };
    const QString firstOfMonth = QDate(kToday.year(), kToday.month(), 1).toString(QStringLiteral("dd.MM.yyyy"));
    const std::vector<Case> cases{
        {"Personalliste (alphabetisch)", "Personalliste", true,
         [&](test::ScriptedPrompts &p) {
             p.answerInput(firstOfMonth);
             p.answer(MsgResult::No);
             fktPerDruckenPersListe(1, 0);
         }},
        {"Personalliste (numerisch)", "Personalliste", true,
         [&](test::ScriptedPrompts &p) {
             p.answerInput(firstOfMonth);
             p.answer(MsgResult::No);
             fktPerDruckenPersListe(0, 0);
         }},
        {"Eintrittsliste", "Mitarbeiter-Eintritte", false,
         [&](test::ScriptedPrompts &p) {
             p.answerInput(db::dateOf(db::scalar(conn, QStringLiteral("SELECT MAX(ein) FROM Zy.tblPers WHERE Fil = 1")))
                               .toString(QStringLiteral("MM/yyyy")));
             fktPerEinAusListe(1, 0, QStringLiteral("N"));
         }},
        {"Stammdatenänderungsliste", "Stammdatenänderungen", false,
         [&](test::ScriptedPrompts &p) {
             p.answerInput(month);
             fktPerAenderungsliste(1);
         }},
        {"Rückstellungsliste", "Rückstellungsliste", true,
         [&](test::ScriptedPrompts &p) {
             p.answerInput(month);
             fktPerAbschlagsliste(4);
         }},
        {"Zeitkonto (Stichtag)", "Zeitkonto", true,
         [&](test::ScriptedPrompts &p) {
             p.answerInput(day);
             fktPerZKtoListe();
         }},
        {"Krankenkassenliste", "Krankenkassenliste", true,
         [&](test::ScriptedPrompts &p) {
             p.answerInput(month);
             fktPerKKListe(1, 0);
         }},
        {"Mitarbeiter im Zeitraum", "Mitarbeiter im Zeitraum", true,
         [&](test::ScriptedPrompts &p) {
             p.answerInput(month);
             fktPerDruckenPersListe(1, 8);
         }},
        {"Lohnsteuerkarten-Kontrollliste", "Lohnsteuerkarten-Kontrollliste", false,
         [&](test::ScriptedPrompts &p) {
             p.answerInput(QString::number(kToday.year()));
             fktPerDruckenPersListe(1, 1);
         }},
        {"Exportliste", "Exportliste", false, [&](test::ScriptedPrompts &) { fktPerDruckenPersListe(0, 7); }},
        {"Umgruppierungsliste", "Umgruppierungsliste", false,
         [&](test::ScriptedPrompts &p) {
             p.answerInput(month);
             fktPerUmgruppierungsliste();
         }},
        {"Krankenkassen (Neuanmeldungen)", "Krankenkassenliste", false,
         [&](test::ScriptedPrompts &p) {
             p.answerInput(month);
             fktPerKKListe(1, 2);
         }},
        {"Krankenkassen (Stichtag)", "Krankenkassenliste", false,
         [&](test::ScriptedPrompts &p) {
             p.answerInput(day);
             fktPerKKListe(1, 3);
         }},
        {"Unfallanzeigen-Liste", "Unfallanzeigen-Liste", false,
         [&](test::ScriptedPrompts &p) {
             p.answerInput(QString::number(kToday.year()));
             fktPerBGUnfAnzListe();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = host.requests.size();
        {
            test::ScriptedPrompts prompts;
            c.run(prompts);
            host.serve();
            // No notice that the list is empty or failed (the pay data's own warnings aside).
            for (const MsgRequest &m : prompts.messages)
                EXPECT_NE(m.icon, MsgIcon::Information) << m.text.toStdString();
        }
        ASSERT_GT(host.requests.size(), before);
        const auto &r = host.requests.back();
        ASSERT_EQ(r.kind, QStringLiteral("R"));
        ASSERT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
        EXPECT_EQ(r.uncaptioned, QStringList()) << "columns without a German caption";
        const QString text = pdfText(r.pdfPath);
        EXPECT_EQ(test::printoutFaults(text, QString::fromUtf8(c.title)), QStringList()) << text.left(3000).toStdString();
        if (c.listsPeople) {
            for (const auto &person : people) {
                EXPECT_TRUE(text.contains(QString::number(person.first))) << person.first;
                EXPECT_TRUE(text.contains(person.second)) << person.second.toStdString();
            }
        }
    }
}

// The customers' list of presents, as the customer window asks the host for it.
TEST_P(PrintoutTest, TheCustomersListOfPresentsPrintsReadableGerman)
{
    ASSERT_TRUE(openSession());
    const std::optional<host::HostReport> report = host::debAktListeReport(host::parseHostCall(
        QStringLiteral("fktDebAktListe(0,\"PraesDatum>='2000-01-01' AND PraesDatum<='2099-12-31'\",\"plz\")")));
    ASSERT_TRUE(report.has_value());
    QTemporaryDir out;
    const host::RenderResult result = host::ReportRenderer(out.path()).render(*report);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.uncaptioned, QStringList()) << "columns without a German caption";
    const QString text = pdfText(result.path);
    EXPECT_EQ(test::printoutFaults(text, QStringLiteral("Aktionsliste")), QStringList()) << text.left(3000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, PrintoutTest, testing::ValuesIn(test::engines()), test::engineName);
