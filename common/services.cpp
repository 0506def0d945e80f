/*
 * Session services for windows, the clipboard, reconnecting and the database console. Windows
 * passed to fktAllRegisterWindow sit in a process-wide list of guarded pointers, and
 * fktAllUnloadWindows closes and deletes those still alive. fktAllCloseWindow only hides a window
 * until session().bolShutDown is set, so a window keeps its state between uses. fktAllReconnect
 * empties the session caches and opens both named connections again. fktAllISQL starts sqlite3 or
 * psql on the database named by the DAO connect string.
 */
#include "common/modules.h"
#include "common/session.h"
#include "database/connectstring.h"
#include "database/db.h"
#include "platform/process.h"
#include "platform/prompt.h"
#include "platform/settings.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QStandardPaths>

namespace zy {

namespace {
// QPointer entries turn null when a window is destroyed elsewhere, so the list never yields a
// dangling window.
QList<QPointer<QWidget>> &windows()
{
    static QList<QPointer<QWidget>> w;
    return w;
}
} // namespace

QVariant fktAllSetClipboard(const QString &strText)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(strText);
    return {};
}

// Before shutdown the close is refused and the object kept for reuse; during shutdown it is
// accepted and the window deleted later from the event loop.
void fktAllCloseWindow(QWidget *window, QCloseEvent *event)
{
    if (!session().bolShutDown) {
        event->ignore();
        window->hide();
        return;
    }
    event->accept();
    window->deleteLater();
}

void fktAllRegisterWindow(QWidget *window)
{
    // A null window or one already listed is ignored, so each window appears at most once.
    if (window && !windows().contains(window))
        windows().append(window);
}

void fktAllUnloadWindows()
{
    // The list is copied and emptied first, so close handlers that register or unload windows
    // cannot change the loop's own list.
    const QList<QPointer<QWidget>> all = windows();
    windows().clear();
    for (const QPointer<QWidget> &w : all) {
        if (!w)
            continue;
        // An exception from one window is swallowed so that the remaining windows are still
        // closed.
        try {
            w->close();
            w->deleteLater();
        } catch (...) {
        }
    }
}

bool fktAllReconnect()
{
    SessionState &st = session();
    // The caches are emptied before the attempt, so they are empty even when reopening fails.
    st.connectionsOpened();
    try {
        db::openAgain(db::ConnectString::parse(st.gstrDAOConnect, Paths::dataSourceFile()), kDaoConnection);
        db::openAgain(db::ConnectString::parse(st.gstrADOConnect, Paths::dataSourceFile()), kAdoConnection);
    } catch (...) {
        return false;
    }
    fktAllMsg(QStringLiteral("Datenverbindung wiederhergestellt"));
    return true;
}

QVariant fktAllISQL()
{
    const QString hotline = InstallationSettings::value(QStringLiteral("Support/Hotline"));
    db::ConnectString cs;
    try {
        cs = db::ConnectString::parse(session().gstrDAOConnect, Paths::dataSourceFile());
    } catch (const db::DbError &e) {
        Prompt::message(e.message(), MsgIcon::Warning);
        return {};
    }
    // The database's own console, started with an argument list; the password goes
    // through the environment, never onto the command line.
    ProcessRequest console;
    if (cs.engine() == db::Engine::SQLite) {
        console.program = QStringLiteral("sqlite3");
        QString file = cs.database();
        // The file name goes inside a quoted SQL literal of ATTACH, so quotes are doubled:
        // O'Neil.db becomes O''Neil.db. The main database is in memory and the file is attached as
        // Zy, matching the Zy. prefix of the program's statements.
        file.replace(QLatin1Char('\''), QStringLiteral("''"));
        // Foreign keys enforced, as on the program's own connections.
        console.arguments = {QStringLiteral("-cmd"), QStringLiteral("PRAGMA foreign_keys=ON"), QStringLiteral("-cmd"),
                             QStringLiteral("ATTACH DATABASE '%1' AS Zy").arg(file), QStringLiteral(":memory:")};
    } else {
        console.program = QStringLiteral("psql");
        console.arguments = {QStringLiteral("-h"), cs.host().isEmpty() ? QStringLiteral("127.0.0.1") : cs.host(),
                             QStringLiteral("-p"), QString::number(cs.port()),
                             QStringLiteral("-U"), cs.user(),
                             QStringLiteral("-d"), cs.database()};
        if (!cs.password().isEmpty())
            console.environment.insert(QStringLiteral("PGPASSWORD"), cs.password());
    }
    // The console is looked up on the PATH; if it is not found, the user gets the hotline message
    // and nothing starts.
    const QString path = QStandardPaths::findExecutable(console.program);
    if (path.isEmpty()) {
        Prompt::message(QStringLiteral("Die Datei ") + console.program + QStringLiteral(" ist nicht auffindbar. ")
                            + QStringLiteral("Bitte wenden Sie sich an die Hersteller-Hotline: ") + hotline,
                        MsgIcon::Warning);
        return {};
    }
    console.program = path;
    // A console needs a terminal of its own when the desktop offers one.
    const QString terminal = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
    // With a terminal found, the arguments become -e, the console's full path, then its own
    // arguments, and the terminal becomes the program.
    if (!terminal.isEmpty()) {
        console.arguments.prepend(console.program);
        console.arguments.prepend(QStringLiteral("-e"));
        console.program = terminal;
    }
    ProcessLauncher::instance().start(console);
    QCoreApplication::processEvents();
    return {};
}

} // namespace zy
