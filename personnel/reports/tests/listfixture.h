#pragma once
#include "common/tests/sessionfixture.h"
#include "personnel/record/personkind.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>

// The lists' tests: a session of branch 1 on a fixed day; the person state and the
// clock are put back after each test.
class ListTest : public SessionTest {
protected:
    // Opens the session at nine o'clock of the day; a failure is fatal to the test.
    void openAt(const QDate &day)
    {
        SessionTest::SetUp();
        ASSERT_TRUE(openSession());
        allg.setMandant(1);
        zy::personnel().reset();
        zy::Clock::set(QDateTime(day, QTime(9, 0)));
    }
    void TearDown() override
    {
        zy::personnel().reset();
        zy::Clock::set(std::nullopt);
        SessionTest::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
