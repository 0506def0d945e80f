/*
 * Keeps one area library's named database connection and its command channel, and runs the
 * library's start-up. The connection is rebuilt from adoConnect whenever it is found closed, and
 * connectionMade decides whether it is opened fresh or again onto the same database.
 * fktLibraryDBInit works in a fixed order: the optional second connection, closing the old one,
 * the channel, the connect string, the connection, and then the temporary database. A failure at
 * any of these steps is reported under "fktDBInit" with the step it reached.
 */
#include "common/librarystate.h"
#include "common/clsZyAllgemein.h"
#include "common/session.h"
#include "common/tempdb.h"
#include "database/db.h"
#include "platform/settings.h"
#include "platform/vberror.h"

namespace zy {

LibraryState::LibraryState(QString library, QString connectionName)
    : m_library(std::move(library)), m_connectionName(std::move(connectionName))
{
    holdLibraryWritesToSessionUser(m_connectionName);
}

CommandChannel &LibraryState::command()
{
    // The channel is made on the first call with the library name, and every later call returns
    // that same channel.
    if (!m_channel)
        m_channel = new CommandChannel(m_library);
    return *m_channel;
}

QSqlDatabase LibraryState::connection()
{
    // The false argument only looks the connection up and does not open it.
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isValid() && db.isOpen())
        return db;
    db = QSqlDatabase();
    const db::ConnectString cs = db::ConnectString::parse(adoConnect, Paths::dataSourceFile());
    // Once made, the connection opens again only onto the database it was made on.
    return connectionMade ? db::openAgain(cs, m_connectionName) : db::open(cs, m_connectionName);
}

// A connection that is open but was never marked as made still counts as not open.
bool LibraryState::isOpen() const { return connectionMade && QSqlDatabase::database(m_connectionName, false).isOpen(); }

void LibraryState::close()
{
    db::close(m_connectionName);
    // After this, the next connection() call uses db::open rather than db::openAgain.
    connectionMade = false;
}

void LibraryState::reset()
{
    close();
    // With the connect string cleared, the channel is also given empty values, so the state
    // matches a freshly loaded library.
    adoConnect.clear();
    if (m_channel)
        m_channel->write(QVariant(), QVariant());
}

bool fktLibraryDBInit(LibraryState &st, const QString &daoConnectionName, const QString &strDAOConnect,
                      const QString &strADOConnect, const QString &tempConnectionName, bool tempMessage)
{
    // The step value is passed to the error handler so that a report shows how far the start-up
    // got.
    int step = 100;
    try {
        step = 101;
        if (!strDAOConnect.isEmpty())
            db::open(db::ConnectString::parse(strDAOConnect, Paths::dataSourceFile()), daoConnectionName);
        step = 102;
        // Closing first clears connectionMade, so connection() below opens fresh from the new
        // connect string.
        st.close();
        st.command();
        step = 103;
        st.adoConnect = strADOConnect;
        step = 104;
        st.connection();
        // This is set only once connection() has returned, so a throw at step 104 leaves the flag
        // false.
        st.connectionMade = true;
        step = 105;
        if (fktTempDBOpen(tempConnectionName, tempMessage))
            return true;
        step = 106;
        // A failed temporary database is turned into an exception so that it reaches the same
        // handler, with step 106.
        throw VbError(1, QStringLiteral("Die temporäre Datenbank konnte nicht geöffnet werden."));
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktDBInit"), QString(), step);
        return false;
    }
}

} // namespace zy
