#pragma once
#include "personnel/record/paydata/tests/paydatafixture.h"

#include "common/session.h"
#include "personnel/record/personkind.h"
#include "platform/money.h"

// A session of branch 1, installation 1, on employees, for the routines of the accounts.
class AccountsTest : public PayDataTest {
protected:
    void SetUp() override
    {
        PayDataTest::SetUp();
        zy::personnel().reset();
        allg.setMandant(1);
        allg.fktPsySet(16, 1, 1);
    }
    void TearDown() override
    {
        zy::personnel().reset();
        PayDataTest::TearDown();
    }
};

// An amount as the fixtures write it: euros("12,50").
inline zy::Money euros(const char *text) { return *zy::Money::parse(QString::fromLatin1(text)); }
