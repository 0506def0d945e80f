/*
 * Resets the process between benchmark cases. It keeps the windows that existed before the first
 * case, runs the stored session end, and shuts down the board and hours libraries. It then deletes
 * every other top-level window and clears the session and personnel values. It also recreates the
 * temporary SQLite file and gives the standard answers for confirming or declining message boxes.
 */
#include "bench/casestate.h"

#include "common/session.h"
#include "database/schema/schema.h"
#include "dispo/board/clsZyDispo.h"
#include "hours/clsZyStd.h"
#include "personnel/record/personkind.h"
#include "platform/vberror.h"
#include "services/zybas3/messagewindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace zy::bench {

namespace {

// QPointer entries turn null when their window is deleted, so a deleted window is never matched.
std::vector<QPointer<QWidget>> &kept()
{
    static std::vector<QPointer<QWidget>> w;
    return w;
}

std::function<void()> &sessionEnd()
{
    static std::function<void()> end;
    return end;
}

} // namespace

void keepProgramWindows()
{
    // The notice window is the process's for good: made now, before any case shows it.
    bas3::MessageWindow::instance();
    // Every top-level window that exists at this call is kept for the life of the program.
    for (QWidget *w : QApplication::topLevelWidgets())
        kept().emplace_back(w);
}

void setSessionEnd(std::function<void()> end) { sessionEnd() = std::move(end); }

void startCase()
{
    // Called only when an end was set.
    if (sessionEnd())
        sessionEnd()();
    // Each library refuses to shut down when it is not connected: nothing to end then.
    try {
        // Each shutdown is in its own try, so a refusal by one does not skip the other.
        clsZyDispo().fktShutDown();
    } catch (const VbError &) {
    }
    try {
        clsZyStd().fktShutDown();
    } catch (const VbError &) {
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Child widgets and kept windows are skipped; only other top-level windows are closed.
        if (w->parentWidget() || std::find(kept().begin(), kept().end(), w) != kept().end())
            continue;
        w->hide();
        w->deleteLater();
    }
    // The deletions run now, before the session and personnel values are reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    session().reset();
    personnel().reset();
}

void removeSqliteFile(const QString &file)
{
    // Removes the database and its three companion files; a file that is not there is skipped.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

void freshTempDatabase(const QString &folder)
{
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("TEMPOR.MDB"));
    // The old file goes first, so the schema is created on an empty file.
    removeSqliteFile(file);
    schema::createSqliteFile(file, schema::Store::Temp);
}

MsgResult confirm(const MsgRequest &request)
{
    switch (request.buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgResult::Yes;
    // A failure's box is not tried again: the case would wait on it.
    case MsgButtons::RetryCancel:
        return MsgResult::Cancel;
    case MsgButtons::AbortRetryIgnore:
        return MsgResult::Abort;
    }
    // Reached only for a button set the switch does not list.
    return MsgResult::Ok;
}

MsgResult decline(const MsgRequest &request)
{
    switch (request.buttons) {
    case MsgButtons::Ok:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgResult::No;
    case MsgButtons::OkCancel:
    case MsgButtons::RetryCancel:
        return MsgResult::Cancel;
    case MsgButtons::AbortRetryIgnore:
        return MsgResult::Abort;
    }
    // Same fallback, answered with Cancel.
    return MsgResult::Cancel;
}

} // namespace zy::bench
