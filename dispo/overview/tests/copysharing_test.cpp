#include "overviewfixture.h"

#include "common/session.h"
#include "database/schema/schema.h"
#include "dispo/overview/duplik.h"
#include "testsupport/program.h"
#include "testsupport/prompts.h"


using namespace zy;

// Two workstations copy the same assignment at the same time, each in a process of its
// own: every copy gets a number of its own, none is reported as an error.

namespace {

const char *const kConnect = "ZY_SHARED_CONNECT";
constexpr int kCopies = 20;

} // namespace

// One workstation: a session as the host opens it, then the copies.
TEST(OverviewCopyProcess, CopiesAssignment11Of12)
{
    if (!test::isTestProcess())
        GTEST_SKIP() << "runs as a process of its own";
    const QString connect = qEnvironmentVariable(kConnect);
    ProcessSession station(connect, QDateTime(QDate(2024, 5, 15), QTime(9, 0)));
    ASSERT_TRUE(station.opened);
    clsZyAllgemein &allg = station.allg;
    allg.setMandant(1);
    allg.fktPsySet(16, 1, 7);
    allg.setUSRIDX(1);
    clsZyDispo dispo;
    ASSERT_TRUE(dispo.fktDBInit(QString(), connect));
    dispo::fktTUebersFormLoad();
    {
        test::ScriptedPrompts prompts;
        test::startTogether();
        for (int i = 0; i < kCopies; ++i)
            dispo::fktTUebersAufDuplik(dispo::EntryKind::Assignment, 11, 12, 1);
        EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    }
    dispo.fktShutDown();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dispo::dispo().reset();
}

class CopySharing : public OverviewTest {
protected:
    void SetUp() override
    {
        OverviewTest::SetUp();
        office();
    }
};

TEST_P(CopySharing, TwoWorkstationsCopyingTheSameAssignmentGetNumbersOfTheirOwn)
{
    const QMap<QString, QString> env{{QLatin1String(kConnect), database->connectString()}};
    const std::vector<test::ProgramRun> runs =
        test::runTestProcesses(QStringLiteral("OverviewCopyProcess.CopiesAssignment11Of12"), {env, env});
    for (const test::ProgramRun &r : runs) {
        EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << r.out.toStdString();
    }
    // The source 11 and the copies 12 … 51, each once, each the source's employee.
    db::Result q = db::exec(conn, QStringLiteral("SELECT ID, persnr FROM Zy.Auftrage WHERE FilA = 12 ORDER BY ID"));
    QList<int> numbers;
    while (q.next()) {
        numbers << q.value(0).toInt();
        EXPECT_EQ(q.value(1).toInt(), 5) << "number " << q.value(0).toInt();
    }
    QList<int> expected;
    for (int n = 11; n <= 11 + 2 * kCopies; ++n)
        expected << n;
    EXPECT_EQ(numbers, expected);
}

INSTANTIATE_TEST_SUITE_P(Engines, CopySharing, testing::ValuesIn(test::engines()), test::engineName);
