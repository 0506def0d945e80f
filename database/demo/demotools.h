#pragma once
#include "database/dberror.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <random>

// What the demo generators share: a fixed random generator and one prepared INSERT
// run once per row. Internal to ZyDemo.
namespace zy::demo::tools {

// The same seed gives the same office with every compiler.
class Rng {
public:
    explicit Rng(quint32 seed) : m_gen(seed) {}
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(m_gen() % static_cast<quint32>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename C> auto pick(const C &c) -> decltype(c[0])
    {
        return c[static_cast<size_t>(below(static_cast<int>(c.size())))];
    }

private:
    std::mt19937 m_gen;
};

// One prepared INSERT, run once per row with bound values.
class Insert {
public:
    Insert(const QSqlDatabase &db, QString sql) : m_query(db), m_sql(std::move(sql))
    {
        if (!m_query.prepare(m_sql))
            throw db::DbError(m_query.lastError(), m_sql);
    }
    void run(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        if (!m_query.exec())
            throw db::DbError(m_query.lastError(), m_sql);
    }

private:
    QSqlQuery m_query;
    QString m_sql;
};

} // namespace zy::demo::tools
