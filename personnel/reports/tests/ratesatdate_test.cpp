#include "personnel/record/edit/tests/editfixture.h"

#include "demo/contracts_demo.h"
#include "personnel/reports/bkarte2.h"
#include "personnel/reports/contract.h"
#include "platform/pdfform.h"
#include "services/zypdf/clsZyPDF.h"
#include "testsupport/fakehost.h"
#include "testsupport/pdftext.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

using namespace zy;

namespace {

const QLocale kGerman(QLocale::German, QLocale::Germany);

QString euroText(double v) { return kGerman.toString(v, 'f', 2) + QStringLiteral(" €"); }
QString dateText(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// The demo office as zydemo makes it on 16.12.2026, with the master record open and the
// contract forms installed.
class DemoRates : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Clock::set(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
        demo::fill(conn, demo::DemoOptions{});
        install = database->folder() + QStringLiteral("/install");
        demo::writeContractTemplates(install + QStringLiteral("/Formulare"));
        allg.fktPsySet(12, 1, install);
        allg.fktPsySet(173, 1, database->folder() + QStringLiteral("/archiv"));
        personnel().personKind = 0;
        reopenWindow();
    }
    void TearDown() override
    {
        delete zypdf::viewerWindow();
        EditTest::TearDown();
    }

    int branchOf(int persnr) { return stored(QStringLiteral("SELECT MIN(Fil) FROM Zy.tblPers WHERE persnr = ?"), {persnr}).toInt(); }
    // The first day of each state of the employee: the person row's from the entry date,
    // then each history entry's.
    QList<QDate> states(int persnr, int fil)
    {
        QList<QDate> days{db::dateOf(stored(QStringLiteral("SELECT ein FROM Zy.tblPers WHERE persnr = ? AND Fil = ?"), {persnr, fil}))};
        db::Result q = db::exec(conn, QStringLiteral("SELECT GDatum FROM Zy.tblPHist WHERE persnr = ? AND Fil = ? ORDER BY GDatum"),
                                {persnr, fil});
        while (q.next())
            days << db::dateOf(q.value(0));
        return days;
    }
    // What the master record shows of the employee loaded at a date.
    double shownAt(int persnr, int fil, const QDate &date, const char *field)
    {
        fktPerPNr(persnr, fil, date);
        EXPECT_EQ(shown("persnr"), QString::number(persnr));
        return kGerman.toDouble(shown(field));
    }
    // The texts of the reports a routine has the host print, its prompts answered.
    static QStringList printed(const std::function<void()> &print, const QStringList &answers = {})
    {
        test::FakeHost host;
        {
            test::ScriptedPrompts asked;
            for (const QString &a : answers)
                asked.answerInput(a);
            print();
            host.serve();
        }
        QStringList texts;
        for (const test::FakeHost::Request &r : host.requests) {
            EXPECT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
            texts << test::pdfText(r.pdfPath);
        }
        return texts;
    }

    QString install;
};

} // namespace

// A rate printed beside a date is the one valid at that date, as the master record shows
// it for the state that begins then: each state of "Historie", each rate line of the
// gross pay card ("Bruttok. 2" for 2026); and the contract's pay range (§ 4) is that
// of the pay group valid at its print date, which holds the pay the contract names.
TEST_P(DemoRates, APrintedRateIsTheRateValidAtItsDate)
{
    const QDate today(2026, 12, 16), yearEnd(2026, 12, 31);
    for (const int persnr : {1001, 1005, 1006}) {
        SCOPED_TRACE(persnr);
        const int fil = branchOf(persnr);
        ASSERT_NE(fil, 0);
        allg.setMandant(fil);
        const QList<QDate> days = states(persnr, fil);
        const QString history = printed([&] { fktPerHistListe(persnr, fil); }).value(0);
        const QString card = printed([&] { fktPerB2Karte(persnr, fil); }, {QStringLiteral("2026")}).value(0);
        for (const QDate &from : days) {
            SCOPED_TRACE(dateText(from).toStdString());
            const QString line = test::pdfLine(history, dateText(from));
            EXPECT_TRUE(line.contains(euroText(shownAt(persnr, fil, from, "PLohn")))) << history.toStdString();
            EXPECT_TRUE(line.contains(euroText(shownAt(persnr, fil, from, "stdlohn")))) << history.toStdString();
        }
        // The card lists the rates valid within the year, newest first, at most three: each
        // begins on its date (the pay the day before differs, or the employee entered
        // then), and the oldest covers 1 January unless three newer ones fill the card.
        static const QRegularExpression rateLine(QStringLiteral(R"(^(\d\d\.\d\d\.\d{4}) {2,}\S)"));
        const QString rates = card.mid(card.indexOf(QStringLiteral("Stundenlohn gesamt")));
        QList<QDate> listed;
        for (const QString &line : rates.split(QLatin1Char('\n')))
            if (const QRegularExpressionMatch m = rateLine.match(line); m.hasMatch()) {
                const QDate from = QDate::fromString(m.captured(1), QStringLiteral("dd.MM.yyyy"));
                SCOPED_TRACE(m.captured(1).toStdString());
                EXPECT_LE(from, yearEnd);
                EXPECT_TRUE(listed.isEmpty() || from < listed.last()) << card.toStdString();
                const double pay = shownAt(persnr, fil, from, "PLohn");
                EXPECT_TRUE(line.contains(euroText(pay))) << card.toStdString();
                if (from > days.value(0)) {
                    EXPECT_NE(shownAt(persnr, fil, from.addDays(-1), "PLohn"), pay) << card.toStdString();
                }
                listed << from;
            }
        ASSERT_FALSE(listed.isEmpty()) << card.toStdString();
        EXPECT_LE(listed.size(), 3);
        if (listed.size() < 3) {
            EXPECT_LE(listed.last(), QDate(2026, 1, 1)) << card.toStdString();
        }

        test::ScriptedPrompts asked;
        asked.answerInput(dateText(today));
        fktPerDruckenAV(QString::number(persnr), fil);
        EXPECT_TRUE(asked.messages.empty()) << asked.texts().join('|').toStdString();
        const QString flat = database->folder() + QStringLiteral("/flat.pdf");
        QFile::remove(flat);
        ASSERT_FALSE(zypdf::shownFile().isEmpty());
        pdf::flattenCopy(zypdf::shownFile(), flat);
        const QString contract = test::pdfText(flat).simplified();
        const double pay = shownAt(persnr, fil, today, "PLohn");
        EXPECT_TRUE(contract.contains(euroText(pay))) << contract.toStdString();
        static const QRegularExpression range(QStringLiteral("reichen von ([0-9.,]+) € bis ([0-9.,]+) €"));
        const QRegularExpressionMatch m = range.match(contract);
        if (!personDataRecord().TarBindung) { // paid by a wage of the own (1005): no group, no range
            EXPECT_TRUE(contract.contains(QStringLiteral("reichen von keine Tarifgruppe definiert"))) << contract.toStdString();
            continue;
        }
        ASSERT_TRUE(m.hasMatch()) << contract.toStdString();
        const double low = kGerman.toDouble(m.captured(1)), high = kGerman.toDouble(m.captured(2));
        EXPECT_LE(low, pay) << contract.toStdString();
        EXPECT_GE(high, pay) << contract.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoRates, testing::ValuesIn(test::engines()), test::engineName);
