#include "editfixture.h"

#include "personnel/accounts/frmQualKat.h"
#include "personnel/accounts/modQual.h"
#include "testsupport/program.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace zy;

// Two workstations add qualification categories and history entries of one employee at
// the same time, each in a process of its own: every category and every entry gets an
// order or entry number of its own, and none is lost.

namespace {

const char *const kConnect = "ZY_SHARED_CONNECT";
const char *const kFirstYear = "ZY_SHARED_YEAR";
constexpr int kEntries = 20;
constexpr int kEmployee = 4711;

} // namespace

// One workstation: a session as the host opens it, the master record of the employee and
// the catalogue window on categories; then a category and an entry (each a month of this
// workstation's own years) twenty times.
TEST(NumberSharingProcess, AddsCategoriesAndHistoryEntries)
{
    if (!test::isTestProcess())
        GTEST_SKIP() << "runs as a process of its own";
    const int firstYear = qEnvironmentVariableIntValue(kFirstYear);
    personnel().reset();
    ProcessSession station(qEnvironmentVariable(kConnect), QDateTime(QDate(2024, 5, 15), QTime(9, 0)));
    ASSERT_TRUE(station.opened);
    clsZyAllgemein &allg = station.allg;
    allg.setMandant(1);
    allg.fktPsySet(16, 1, 5);
    allg.setUSRIDX(7);
    allg.setUser_lngLevel(1);
    session().tarifgebiet = QStringLiteral("W");
    personnel().bolPersReady = true;
    fktPerFormLoad();
    frmPersonal *form = frmPersonal::loaded();
    ASSERT_NE(form, nullptr);
    fktPerPNr(kEmployee, 1);
    fktPerQualQShow(0, 1, 0);
    frmQualKat *catalogue = frmQualKat::loaded();
    ASSERT_NE(catalogue, nullptr);
    {
        test::ScriptedPrompts prompts;
        catalogue->ctlComButton(3)->click(); // the categories
        test::startTogether();
        for (int i = 0; i < kEntries; ++i) {
            prompts.answer(MsgResult::Yes);
            catalogue->ctlComButton(0)->click();
            prompts.answerInput(QStringLiteral("%1/%2").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).arg(firstYear + i / 12));
            form->ctlComButton(0)->click();
        }
        const QStringList texts = prompts.texts();
        EXPECT_EQ(texts.size(), kEntries) << texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(texts.count(QStringLiteral("Wollen Sie eine neue Qualifikations-Kategorie anlegen?")), kEntries);
        EXPECT_TRUE(prompts.allAnswersUsed());
    }
    delete catalogue;
    form->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    personnel().reset();
}

class NumberSharing : public EditTest {};

TEST_P(NumberSharing, TwoWorkstationsAddingAtOnceTakeNumbersOfTheirOwn)
{
    tariff();
    employee(kEmployee, {{QStringLiteral("ein"), QDate(1980, 1, 1)}});
    const auto env = [this](int firstYear) {
        return QMap<QString, QString>{{QLatin1String(kConnect), database->connectString()},
                                      {QLatin1String(kFirstYear), QString::number(firstYear)}};
    };
    const std::vector<test::ProgramRun> runs =
        test::runTestProcesses(QStringLiteral("NumberSharingProcess.AddsCategoriesAndHistoryEntries"), {env(1990), env(1995)});
    for (const test::ProgramRun &r : runs) {
        EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << r.out.toStdString();
    }
    const auto numbers = [this](const QString &sql, const QVariantList &values = {}) {
        QList<int> out;
        db::Result q = db::exec(conn, sql, values);
        while (q.next())
            out << q.value(0).toInt();
        return out;
    };
    QList<int> expected;
    for (int n = 1; n <= 2 * kEntries; ++n)
        expected << n;
    EXPECT_EQ(numbers(QStringLiteral("SELECT QualKOrder FROM Zy.tblQualKat ORDER BY QualKOrder")), expected);
    EXPECT_EQ(numbers(QStringLiteral("SELECT PerHistIDX FROM Zy.tblPHist WHERE persnr = ? ORDER BY PerHistIDX"), {kEmployee}),
              expected);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(DISTINCT GDatum) FROM Zy.tblPHist WHERE persnr = ?"), {kEmployee}).toInt(),
              2 * kEntries);
}

INSTANTIATE_TEST_SUITE_P(Engines, NumberSharing, testing::ValuesIn(test::engines()), test::engineName);
