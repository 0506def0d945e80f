#include "database/sqlparts.h"

namespace zy::db::sql {

QString dateNumber(Engine engine, const QString &column)
{
    return engine == Engine::PostgreSQL ? QStringLiteral("CAST(to_char(%1, 'YYYYMMDD') AS INTEGER)").arg(column)
                                        : QStringLiteral("CAST(strftime('%Y%m%d', %1) AS INTEGER)").arg(column);
}

QString joinTexts(Engine engine, const QString &expression)
{
    // SQLite joins in the order of the rows it reads: callers read them sorted.
    return engine == Engine::PostgreSQL ? QStringLiteral("string_agg(%1, ', ' ORDER BY %1)").arg(expression)
                                        : QStringLiteral("group_concat(%1, ', ')").arg(expression);
}

QString holdsValue(Engine engine, const QString &column)
{
    return engine == Engine::PostgreSQL ? QStringLiteral("%1 IS NOT DISTINCT FROM ?").arg(column)
                                        : QStringLiteral("%1 IS ?").arg(column);
}

} // namespace zy::db::sql
