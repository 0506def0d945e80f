#include "dispo/board/modDispo.h"
#include "database/db.h"
#include "platform/settings.h"

namespace zy::dispo {

CommandChannel &DispoState::command()
{
    // Made on first use, so that the host finds it announced like the other libraries'.
    if (!m_channel)
        m_channel = new CommandChannel(QStringLiteral("ZyDispo"));
    return *m_channel;
}

QSqlDatabase DispoState::connection()
{
    QSqlDatabase db = QSqlDatabase::database(kConnection, false);
    if (db.isValid() && db.isOpen())
        return db;
    return db::open(db::ConnectString::parse(adoConnect, Paths::dataSourceFile()), kConnection);
}

bool DispoState::isOpen() const
{
    return connectionMade && QSqlDatabase::database(kConnection, false).isOpen();
}

void DispoState::reset()
{
    db::close(kConnection);
    adoConnect.clear();
    connectionMade = false;
    focusBack.clear();
    if (m_channel)
        m_channel->write(QVariant(), QVariant());
}

DispoState &dispo()
{
    static DispoState state;
    return state;
}

quint32 statusColour(const QString &status)
{
    if (status == QLatin1String("D"))
        return Colour::Yellow;
    if (status == QLatin1String("U"))
        return Colour::Green;
    if (status == QLatin1String("K"))
        return Colour::Blue;
    if (status == QLatin1String("?"))
        return Colour::White;
    return Colour::Black;
}

int statusPattern(const QString &status)
{
    return status == QLatin1String("U") || status == QLatin1String("K") ? 6 : 3;
}

QDate fridayAfter(const QDate &day)
{
    QDate d = day.addDays(1);
    while (d.dayOfWeek() != Qt::Friday)
        d = d.addDays(1);
    return d;
}

QString shortDate(const QDate &date) { return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

} // namespace zy::dispo
