#pragma once
#include "common/modules.h"
#include "common/session.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

// Each test starts with a fresh session state and leaves no window of ZyPers behind.
class WindowTest : public testing::Test {
protected:
    void SetUp() override { zy::session().reset(); }
    void TearDown() override
    {
        zy::fktAllUnloadWindows();
        flushDeletes();
        zy::session().reset();
    }
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static void setPsy(int row, const QVariant &value) { zy::session().psy.at(size_t(row)).at(1) = value; }
};
