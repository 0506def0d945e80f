#include "common/reporthandoff.h"
#include "common/session.h"
#include "testsupport/prompts.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace zy;

// While a report waits for the host to take it, a second request of any kind is
// refused with a message and leaves the first hand-off as it was.
TEST(ReportHandOff, SecondRequestWhileOneWaitsIsRefused)
{
    session().reset();
    test::ScriptedPrompts prompts;
    ReportRequest first;
    first.reportName = QStringLiteral("repArbeitsvertrag1S");
    first.query = QStringLiteral("qryASAPersonalliste");
    first.sql = QStringLiteral("SELECT * FROM Zy.qryPersonal WHERE (persnr = ?) AND (Fil = ?)");
    first.values = {17, 2};
    first.waitUntilTaken = true;

    bool reportRefused = false, queryRefused = false;
    QString sqlSeen;
    QTimer::singleShot(0, [&] {
        ReportRequest second;
        second.reportName = QStringLiteral("repArbeitsvertrag2S");
        second.sql = QStringLiteral("SELECT 1");
        reportRefused = !fktAllReportToHost(second);
        queryRefused = !fktAllQueryToHost(QStringLiteral("qryQualProfilP"), QStringLiteral("SELECT 2"), {});
        sqlSeen = session().sql;
        session().repQuery = QStringLiteral("X"); // the host takes the first
    });
    EXPECT_TRUE(fktAllReportToHost(first));

    EXPECT_TRUE(reportRefused);
    EXPECT_TRUE(queryRefused);
    EXPECT_EQ(sqlSeen, first.sql);
    EXPECT_EQ(prompts.texts(),
              QStringList(2, QStringLiteral("Ein Bericht wartet noch auf die Übernahme. Bitte versuchen Sie es gleich noch einmal.")));
    // Once taken, the next request goes through.
    ReportRequest next;
    next.reportName = QStringLiteral("repLebenslauf");
    EXPECT_TRUE(fktAllReportToHost(next));
    session().reset();
}
