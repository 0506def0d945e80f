/*
 * Test fixture that pins the clock to 09:00 on 15.07.2025, opens the session, stores installation
 * kSN and connects the administration library to the session's database. TearDown undoes these
 * steps in reverse order, so each test starts with no library state left from the one before it.
 */
#pragma once
#include "admin/clsZyVerw.h"
#include "admin/forms.h"
#include "admin/modVerw.h"
#include "common/tests/sessionfixture.h"
#include "database/db.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QEvent>

// A session on a fresh database with the administration library initialised on it, as
// the host does; "today" is 15.07.2025, the installation 7.
class VerwTest : public SessionTest {
protected:
    static constexpr int kSN = 7;
    static QDate today() { return QDate(2025, 7, 15); }

    void SetUp() override
    {
        SessionTest::SetUp();
        zy::Clock::set(QDateTime(today(), QTime(9, 0)));
        ASSERT_TRUE(openSession());
        // The installation number is set before fktDBInit, so the connection is made with it
        // already in place.
        allg.fktPsySet(16, 1, kSN);
        ASSERT_TRUE(verw.fktDBInit(QString(), database->connectString()));
    }
    void TearDown() override
    {
        verw.fktShutDown();
        // Deferred deletions that the shutdown queued run here, before the shared VerwState is
        // reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        zy::verw::verw().reset();
        // The temporary connection is removed only after the reset.
        QSqlDatabase::removeDatabase(zy::verw::kTempConnection);
        zy::Clock::set(std::nullopt);
        SessionTest::TearDown();
    }

    // Reads one value and converts it with toInt, so a null or non-numeric result counts as 0.
    int count(const QString &sql, const QVariantList &values = {})
    {
        return zy::db::scalar(conn, sql, values).toInt();
    }

    zy::clsZyVerw verw;
};
