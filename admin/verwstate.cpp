#include "admin/modVerw.h"
#include "database/db.h"
#include "platform/settings.h"

namespace zy::verw {

CommandChannel &VerwState::command()
{
    if (!m_channel)
        m_channel = new CommandChannel(QStringLiteral("ZyVerw"));
    return *m_channel;
}

QSqlDatabase VerwState::connection()
{
    QSqlDatabase db = QSqlDatabase::database(kConnection, false);
    if (db.isValid() && db.isOpen())
        return db;
    return db::open(db::ConnectString::parse(adoConnect, Paths::dataSourceFile()), kConnection);
}

bool VerwState::isOpen() const { return connectionMade && QSqlDatabase::database(kConnection, false).isOpen(); }

void VerwState::reset()
{
    db::close(kConnection);
    adoConnect.clear();
    connectionMade = false;
    if (m_channel)
        m_channel->write(QVariant(), QVariant());
}

VerwState &verw()
{
    static VerwState state;
    return state;
}

QDate nextRateStart(const QDate &latestEnd, const QDate &today)
{
    if (latestEnd.isValid())
        return latestEnd.addDays(1);
    return QDate(today.year(), today.month(), 1);
}

} // namespace zy::verw
