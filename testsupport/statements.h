#pragma once

#include "database/db.h"
#include "database/localcount.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace zy::test {

// The statements a call runs on the main database; those on the temporary database
// count apart.
inline quint64 mainStatementsOf(const std::function<void()> &call)
{
    const quint64 local = db::localCount(), all = db::statementCount();
    call();
    return (db::statementCount() - all) - (db::localCount() - local);
}

// Each of `calls` runs once for what a first run sets up once, then is counted; after
// `grow` it must run as many statements as before.
inline void expectStatementsIndependentOfSize(const QStringList &names, const std::function<quint64(int)> &statementsOf,
                                              const std::function<void()> &grow)
{
    for (int i = 0; i < names.size(); ++i)
        statementsOf(i);
    std::vector<quint64> few;
    for (int i = 0; i < names.size(); ++i)
        few.push_back(statementsOf(i));
    grow();
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(statementsOf(i), few[static_cast<size_t>(i)]) << names.at(i).toStdString();
}

} // namespace zy::test
