/*
 * Builds SQL fragments that PostgreSQL and SQLite spell differently. Each function checks whether
 * the engine is PostgreSQL and gives every other engine the SQLite spelling. The column or
 * expression goes into the text as it stands, through QString::arg. holdsShown also appends to a
 * list of bind values the caller owns, so callers must build the fragments in the same order as
 * their placeholders.
 */
#include "database/sqlparts.h"

namespace zy::db::sql {

QString dateNumber(Engine engine, const QString &column)
{
    // Both spellings give the same number, e.g. 29 February 1980 becomes 19800229, so dates
    // compare as whole numbers on either engine.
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

QString holdsShown(Engine engine, const QString &column, const QVariant &asRead, QVariantList &values)
{
    // Only an empty text that is not null counts here; a null QString goes to holdsValue and
    // matches NULL alone.
    const bool emptyText = asRead.typeId() == QMetaType::QString && !asRead.toString().isNull() && asRead.toString().isEmpty();
    if (emptyText) {
        values << QString(QLatin1String(""));
        // The column appears twice but there is one placeholder, so exactly one value was appended
        // above.
        return QStringLiteral("(%1 IS NULL OR %1 = ?)").arg(column);
    }
    values << asRead;
    return holdsValue(engine, column);
}

QString keptUntilCommit(Engine engine, bool keyOnly)
{
    // The empty string lets callers append the clause unconditionally on SQLite.
    if (engine != Engine::PostgreSQL)
        return QString();
    return keyOnly ? QStringLiteral(" FOR KEY SHARE") : QStringLiteral(" FOR SHARE");
}

QString heldForWriting(Engine engine)
{
    return engine == Engine::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
}

} // namespace zy::db::sql
