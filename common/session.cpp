/*
 * Keeps the one SessionState of the process and the helpers around it. It reads the user a session
 * signs in as, ties each write on the session's connections to that user, provides the pauses used
 * while waiting for the host, and keeps the per-action cache that ActionScope bounds.
 * holdSessionWritesToUser and releaseSessionWrites set one check on every connection listed so
 * far. A connection added later through holdLibraryWritesToSessionUser receives whatever check is
 * held at that moment, so the two calls may come in either order.
 */
#include "common/session.h"

#include "database/db.h"
#include "database/sqlparts.h"
#include "platform/settings.h"
#include "platform/variant.h"
#include "platform/wholenumber.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <algorithm>

namespace zy {

// Created on first call and shared by every caller for the life of the process.
SessionState &session()
{
    static SessionState s;
    return s;
}

SessionUser sessionUser(const QSqlDatabase &db, qint32 usrIdx, const QString &database, bool held)
{
    // held appends the engine's keep-until-commit clause, so inside a write transaction the row
    // stays as read until it ends.
    db::Result q = db::exec(db,
                            QStringLiteral("SELECT UsrName, Anrede, Abteilung, Level, GrpID, GrpSN, Anmeldename, "
                                           "gesperrt FROM Zy.tblZyUser WHERE USRIDX = ?")
                                + (held ? db::sql::keptUntilCommit(db::engineOf(db), false) : QString()),
                            {usrIdx});
    SessionUser user;
    // No row for the number gives a refusal with byNumber set, since only another number can help.
    if (!q.next()) {
        // The name the file may hold beside the number belongs to no user of this number.
        user.refusal = QStringLiteral("Einen Benutzer mit der Nummer %1 gibt es in der Datenbank „%2“ nicht.")
                           .arg(usrIdx)
                           .arg(database);
        user.byNumber = true;
        return user;
    }
    UsrWerte &u = user.values;
    u.strName = q.value(0).toString();
    u.strAnrede = q.value(1).toString();
    u.strAbteilung = q.value(2).toString();
    u.strAnmeldename = q.value(6).toString();
    const QString who = QStringLiteral("Der Benutzer %1 („%2“)").arg(usrIdx).arg(u.strName);
    // Lock, level and group decide what the session may do: a value that is no whole
    // number opens no session rather than being read as 0 (unlocked, every right).
    struct Number {
        int column;
        const char *name;
        qint32 *into;
    };
    qint32 locked = 0;
    // Checked in the order gesperrt, Level, GrpID, GrpSN, stopping at the first problem. A lock of
    // 1 refuses as locked (byNumber); a NULL Level gives the missing-level text; "abc" in GrpID
    // gives the generic text quoting „abc“, with byNumber left false. Fields read before a refusal
    // stay filled, so callers must test refusal.
    for (const Number &n : {Number{7, "gesperrt", &locked}, Number{3, "Level", &u.lngLevel}, Number{4, "GrpID", &u.lngGrpID},
                            Number{5, "GrpSN", &u.lngGrpSN}}) {
        const QVariant stored = q.value(n.column);
        const std::optional<qint32> value = vb::wholeNumber(stored);
        if (value) {
            *n.into = *value;
            if (n.into == &locked && locked != 0) {
                user.refusal = who + QStringLiteral(" ist gesperrt.");
                user.byNumber = true;
                return user;
            }
            continue;
        }
        // The user is the right one; the row is what to mend.
        if (n.column == 3 && !vb::hasValue(stored))
            user.refusal = who + QStringLiteral(" hat in der Tabelle tblZyUser keine Stufe (Level). Tragen Sie in seiner "
                                                "Zeile bei Level seine Stufe ein.");
        else
            user.refusal = who + QStringLiteral(" hat in der Tabelle tblZyUser bei %1 keine ganze Zahl (%2). Tragen Sie "
                                                "in seiner Zeile bei %1 eine ganze Zahl ein.")
                                     .arg(QLatin1String(n.name),
                                          vb::hasValue(stored) ? QStringLiteral("„%1“").arg(stored.toString())
                                                               : QStringLiteral("leer"));
        return user;
    }
    // Reached only when all four values are whole numbers and the lock is 0, leaving refusal
    // empty.
    return user;
}

namespace {

// Every connection of the process onto the session's database: its own two and each area
// library's, whichever was made first.
QStringList &sessionDatabaseConnections()
{
    // Starts with the session's two connections; library connections are appended and never
    // removed.
    static QStringList names{kDaoConnection, kAdoConnection};
    return names;
}

std::function<void(const QSqlDatabase &)> &heldWriteCheck()
{
    // An empty function means no check. Storing the check lets connections registered later get
    // the same one.
    static std::function<void(const QSqlDatabase &)> check;
    return check;
}

void setSessionWriteCheck(const std::function<void(const QSqlDatabase &)> &check)
{
    heldWriteCheck() = check;
    for (const QString &connection : std::as_const(sessionDatabaseConnections()))
        db::setChangeCheck(connection, check);
}

} // namespace

void holdSessionWritesToUser(const QString &database)
{
    // database is captured by value. The user number is read from the session at each write, not
    // when the check is set.
    setSessionWriteCheck([database](const QSqlDatabase &db) {
        const SessionState &s = session();
        const SessionUser user = sessionUser(db, s.usrIdx, database, true);
        if (!user.refusal.isEmpty())
            throw db::DbError(db::DbError::Kind::SessionRefused, user.refusal);
    });
}

// Sets the empty check on every listed connection, so their writes run unchecked.
void releaseSessionWrites() { setSessionWriteCheck({}); }

void holdLibraryWritesToSessionUser(const QString &connectionName)
{
    // A name is listed once, but the current check is set on each call.
    if (!sessionDatabaseConnections().contains(connectionName))
        sessionDatabaseConnections() << connectionName;
    db::setChangeCheck(connectionName, heldWriteCheck());
}

// One pass of a host wait: pending events first, then 70 ms, so polling loops look again about
// every 70 ms plus event time.
void hostWaitPass()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(70);
}

namespace {
std::function<void(int)> &pauseOverride()
{
    static std::function<void(int)> p;
    return p;
}
} // namespace

void hostPause(int milliseconds)
{
    if (pauseOverride()) {
        pauseOverride()(milliseconds);
        return;
    }
    // In steps of 100 ms, the events let run before each.
    for (int left = milliseconds; left > 0; left -= 100) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(static_cast<unsigned long>(std::min(left, 100)));
    }
}

void setHostPause(std::function<void(int)> pause) { pauseOverride() = std::move(pause); }

qint32 SessionState::mandantNumber() const
{
    bool ok = false;
    // Surrounding spaces are ignored: " 12 " gives 12, while "12a" or an empty text gives 0.
    const qint32 n = mandant.trimmed().toInt(&ok);
    return ok ? n : 0;
}

CommandChannel &SessionState::command()
{
    // Made on first use and parented to qApp, which then owns it; reset() keeps the pointer for
    // that reason.
    if (!typConnect)
        typConnect = new CommandChannel(QStringLiteral("ZyPers"), qApp);
    return *typConnect;
}

QSqlDatabase SessionState::cnDAO() const
{
    // The second argument false looks the connection up without opening it; an unregistered name
    // gives a default, invalid QSqlDatabase.
    return QSqlDatabase::contains(kDaoConnection) ? QSqlDatabase::database(kDaoConnection, false) : QSqlDatabase();
}

QSqlDatabase SessionState::cnADO() const
{
    return QSqlDatabase::contains(kAdoConnection) ? QSqlDatabase::database(kAdoConnection, false) : QSqlDatabase();
}

QSqlDatabase SessionState::ensureAdo()
{
    {
        QSqlDatabase d = cnADO();
        if (d.isValid() && d.isOpen())
            return d;
    } // no copy of the closed connection may live while it is opened again
    // Throws when the open fails, before the caches are touched.
    QSqlDatabase d = db::openAgain(db::ConnectString::parse(gstrADOConnect, Paths::dataSourceFile()), kAdoConnection);
    // Values cached before the reopen are dropped, so the next readers ask the database again.
    connectionsOpened();
    return d;
}

void SessionState::waitForReportTaken() const
{
    // At least one pass runs before the test. There is no timeout: only something run by the
    // processed events can set repQuery to "X".
    do {
        hostWaitPass();
    } while (repQuery != QLatin1String("X"));
}

// Nested scopes only count up. Outer scope gives depth 1, inner 2; the inner's end leaves 1 and
// keeps the cache; the outer's end reaches 0 and empties it.
ActionScope::ActionScope() { ++session().m_actionDepth; }

ActionScope::~ActionScope()
{
    SessionState &st = session();
    // The test for a positive depth keeps a stray destructor from driving the depth below zero.
    if (st.m_actionDepth > 0 && --st.m_actionDepth == 0)
        st.m_actionCache.clear();
}

void SessionState::reset()
{
    CommandChannel *channel = typConnect;
    *this = SessionState();
    typConnect = channel;
    if (typConnect)
        typConnect->write(QVariant(), QVariant());
}

} // namespace zy
