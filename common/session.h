#pragma once
#include "common/commandchannel.h"
#include "platform/reptypes.h"
#include "platform/zyexport.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <array>
#include <functional>
#include <optional>

class QWidget;

namespace zy {

// Names of the session's connections. The ODBC and OLE DB connections of the classic
// system are two connections on the same database.
inline const QString kDaoConnection = QStringLiteral("ZyDAO");
inline const QString kAdoConnection = QStringLiteral("ZyADO");
inline const QString kTempConnection = QStringLiteral("ZyTemp");

// The session state behind clsZyAllgemein: one copy per process, created empty when
// the library loads. The modules of ZyPers use it directly; other libraries go
// through the class.
struct ZY_EXPORT SessionState {
    static constexpr int kPsyRows = 300;
    static constexpr int kPsyColumns = 2;

    QString mandant;
    QString tarifgebiet;
    QString psyVAnschrift;
    qint32 usrIdx = 0;
    UsrWerte typUser;
    std::array<std::array<QVariant, kPsyColumns>, kPsyRows> psy;
    CommandChannel *typConnect = nullptr;
    QVariant kalender;
    QString sql;
    // The values of the "?" in sql, in order; a text set without them binds none.
    QVariantList sqlValues;
    QString repQuery;
    QString repSort;
    QString focusBack;
    std::optional<QList<RepParams>> repContent; // nullopt until first dimensioned
    QString gstrDAOConnect;
    QString gstrADOConnect;
    bool bolShutDown = false;
    QVariant gvarKDNR;
    // Why the last fktDBInit opened no session when the installation, not the program,
    // is at fault (no data source, no database file, no schema of this system); the
    // host shows it. Empty otherwise.
    QString dbInitProblem;
    // The hand-back of pickers and catalogues: the calling window (nothing: the host
    // answers through the command record) and the names of its controls per slot.
    QPointer<QWidget> frmCallingForm;
    std::array<QString, 6> strCallingCtl;

    // Settings row, column 1, as the modules read it.
    QVariant psyValue(int row) const { return psy.at(static_cast<size_t>(row)).at(1); }
    // Branch as a number (0 when the text is not one).
    qint32 mandantNumber() const;
    // The command record of ZyPers.
    CommandChannel &command();

    // The connections; invalid QSqlDatabase when not open.
    QSqlDatabase cnDAO() const;
    QSqlDatabase cnADO() const;
    // The OLE DB connection, opened again with its connect string when it is closed, onto
    // the database the session began with only. Throws db::DbError (unreachable) when that
    // fails.
    QSqlDatabase ensureAdo();

    // Waits until the host has taken a report: RepQuery reads "X".
    void waitForReportTaken() const;

    // What was read from the database once for the session (a short list), under a
    // key of the reader's choice; empty again whenever the session's connections are
    // opened or opened again.
    QHash<QString, QVariant> &cache() { return m_cache; }
    // What may be kept for one user action only (a right): nullptr outside an action,
    // so that a check there asks the database.
    QHash<QString, QVariant> *actionCache() { return m_actionDepth > 0 ? &m_actionCache : nullptr; }
    void connectionsOpened()
    {
        m_cache.clear();
        m_actionCache.clear();
    }

    // Back to the state of a freshly loaded library (tests).
    void reset();

private:
    friend class ActionScope;
    QHash<QString, QVariant> m_cache;
    QHash<QString, QVariant> m_actionCache;
    int m_actionDepth = 0;
};

// One user action (a load, a save, a command of a window) while it lives: what is read
// for the action's cache is kept until the outermost scope ends. A right revoked
// meanwhile thus takes effect at the next action.
class ZY_EXPORT ActionScope {
public:
    ActionScope();
    ~ActionScope();
    ActionScope(const ActionScope &) = delete;
    ActionScope &operator=(const ActionScope &) = delete;
};

ZY_EXPORT SessionState &session();

// The user a session signs in as: the row of Zy.tblZyUser that the installation names.
// The row says who the user is and what the user may do; a user who is missing there,
// locked or without a level (which is no level 0: that would grant every right) opens
// no session.
struct ZY_EXPORT SessionUser {
    UsrWerte values; // without the password, which the table does not keep
    // Empty when the user may open a session; otherwise why not, in German, and for a user
    // row that holds no whole number where one belongs, what to mend in it.
    QString refusal;
    // Whether another user number is what helps (no user has the number, or the user is
    // locked), rather than mending the user's row.
    bool byNumber = false;
};
// `database` only serves the refusal's text. `held`: read inside a write transaction,
// the row stays as read until its end (an administrator's lock waits for the write).
// Throws db::DbError.
ZY_EXPORT SessionUser sessionUser(const QSqlDatabase &db, qint32 usrIdx, const QString &database, bool held = false);

// From now on each change of rows on the session's two connections (and on the area
// libraries' own, holdLibraryWritesToSessionUser) first finds the session's user as
// sessionUser() takes one (`database` names the data source in the refusal): a user
// deleted or locked meanwhile writes nothing, and the change fails as
// db::DbError::Kind::SessionRefused, saying why. The check runs at the start of each write
// transaction, inside it, and holds the user's row until the transaction ends; a change
// outside one runs in a write transaction of its own; reads run as before.
ZY_EXPORT void holdSessionWritesToUser(const QString &database);
// The session's writes are held to no user (a session opened, or ended).
ZY_EXPORT void releaseSessionWrites();
// An area library's connection onto the session's database writes as the session does:
// held to its user whenever the session's writes are, before or after this call.
ZY_EXPORT void holdLibraryWritesToSessionUser(const QString &connectionName);

// Sleeps in the waits for the host; tests may shorten it.
ZY_EXPORT void hostWaitPass();

// A pause that lets the user-interface events run (the printouts' pauses between
// rows); tests replace it, an empty function restores the default.
ZY_EXPORT void hostPause(int milliseconds);
ZY_EXPORT void setHostPause(std::function<void(int milliseconds)> pause);

} // namespace zy
