#pragma once
#include "database/db.h"
#include "database/sqlparts.h"

#include <chrono>
#include <future>
#include <thread>
#include <gtest/gtest.h>

namespace zy::test {

// Another workstation writing a row at the same moment as the clerk: on a connection and in a
// thread of its own it begins a write transaction and holds the row found by `findSql` as the
// program holds a row it goes on to write (SQLite's write lock, PostgreSQL's row lock), then
// after a moment runs `writeSql` and commits. start() returns once the row is held, so that
// what the clerk does next meets the hold; the destructor waits for the end.
class RowWrittenElsewhere {
public:
    RowWrittenElsewhere(QString connect, QString findSql, QVariantList findValues, QString writeSql, QVariantList writeValues)
        : m_connect(std::move(connect)), m_findSql(std::move(findSql)), m_findValues(std::move(findValues)),
          m_writeSql(std::move(writeSql)), m_writeValues(std::move(writeValues))
    {
    }
    ~RowWrittenElsewhere()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    RowWrittenElsewhere(const RowWrittenElsewhere &) = delete;
    RowWrittenElsewhere &operator=(const RowWrittenElsewhere &) = delete;

    void start()
    {
        if (m_thread.joinable())
            return;
        std::promise<void> held;
        std::future<void> heldNow = held.get_future();
        m_thread = std::thread([this, held = std::move(held)]() mutable {
            const QString name = QStringLiteral("writtenElsewhere");
            bool told = false;
            try {
                const QSqlDatabase d = db::open(m_connect, name);
                db::Transaction tx(d);
                EXPECT_TRUE(db::exec(d, m_findSql + db::sql::heldForWriting(db::engineOf(d)), m_findValues).next());
                held.set_value();
                told = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                db::exec(d, m_writeSql, m_writeValues);
                tx.commit();
            } catch (const std::exception &e) {
                ADD_FAILURE() << "the other workstation: " << e.what();
            }
            if (!told)
                held.set_value();
            db::close(name);
        });
        heldNow.wait();
    }

private:
    QString m_connect, m_findSql;
    QVariantList m_findValues;
    QString m_writeSql;
    QVariantList m_writeValues;
    std::thread m_thread;
};

} // namespace zy::test

namespace zy::test {

// Whether another workstation must wait to hold the row found by `findSql` now, as a clerk's
// command holds a row it then writes (a write transaction, on PostgreSQL a share lock): true
// while the row is held for writing here. `other` is a connection opened under a short lock
// wait (ShortLockWait); nothing is written on it.
inline bool othersWaitFor(const QSqlDatabase &other, const QString &findSql, const QVariantList &findValues)
{
    try {
        db::Transaction tx(other);
        db::exec(other, findSql + db::sql::keptUntilCommit(db::engineOf(other), false), findValues).next();
        return false;
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.kind(), db::DbError::Kind::Busy) << e.message().toStdString();
        return e.kind() == db::DbError::Kind::Busy;
    }
}

} // namespace zy::test
