#include "customers/modDebit.h"
#include "database/db.h"
#include "platform/settings.h"

namespace zy::debit {

CommandChannel &DebitState::command()
{
    if (!m_channel)
        m_channel = new CommandChannel(QStringLiteral("ZyDebit"));
    return *m_channel;
}

QSqlDatabase DebitState::connection()
{
    QSqlDatabase db = QSqlDatabase::database(kConnection, false);
    if (db.isValid() && db.isOpen())
        return db;
    return db::open(db::ConnectString::parse(adoConnect, Paths::dataSourceFile()), kConnection);
}

bool DebitState::isOpen() const { return connectionMade && QSqlDatabase::database(kConnection, false).isOpen(); }

void DebitState::reset()
{
    db::close(kConnection);
    adoConnect.clear();
    connectionMade = false;
    if (m_channel)
        m_channel->write(QVariant(), QVariant());
}

DebitState &debit()
{
    static DebitState state;
    return state;
}

} // namespace zy::debit
