#include "hours/modStd.h"

#include "common/clsZyAllgemein.h"
#include "database/connectstring.h"
#include "database/db.h"
#include "platform/settings.h"

namespace zy::hours {

CommandChannel &HoursState::command()
{
    if (!m_channel)
        m_channel = new CommandChannel(QStringLiteral("ZyStd"));
    return *m_channel;
}

QSqlDatabase HoursState::connection()
{
    QSqlDatabase db = QSqlDatabase::database(kConnection, false);
    if (db.isValid() && db.isOpen())
        return db;
    return db::open(db::ConnectString::parse(adoConnect, Paths::dataSourceFile()), kConnection);
}

bool HoursState::isOpen() const { return QSqlDatabase::database(kConnection, false).isOpen(); }

void HoursState::reset()
{
    db::close(kConnection);
    adoConnect.clear();
    if (m_channel)
        m_channel->write(QVariant(), QVariant());
}

HoursState &hours()
{
    static HoursState state;
    return state;
}

void reportError(const QString &routine, const QString &sql, int step)
{
    clsZyAllgemein().fktVBErrorHandler(routine, sql, step);
}

QDate weekdayDate(int year, int week, int weekday)
{
    const QDate jan4(year, 1, 4);
    const QDate monday = jan4.addDays(1 - jan4.dayOfWeek()).addDays(7 * (week - 1));
    const QDate d = monday.addDays(weekday - 1);
    int y = 0;
    if (week < 1 || weekday < 1 || weekday > 7 || d.weekNumber(&y) != week || y != year)
        return QDate();
    return d;
}

} // namespace zy::hours
