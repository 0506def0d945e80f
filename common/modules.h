#pragma once
#include "platform/reptypes.h"
#include "platform/zyexport.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QWidget>

class QCloseEvent;
#include <optional>

// Module routines of ZyPers's common services.
namespace zy {

// The central error routine: shows the failure with the support report, offers to
// mail it, tests and re-opens the connections; returns Empty.
ZY_EXPORT QVariant fktAllErrorHandler(const QString &strFunktion, const QString &strSQL, int intZeile);

// The support report of the error routine (fifteen lines ended by CR).
ZY_EXPORT QString fktAllSupportReport(const QString &strFunktion, const QString &strSQL, int intZeile);

// The message and progress window (the one window of ZyBAS3).
ZY_EXPORT QVariant fktAllMsg(const QString &strMsgText, std::optional<QVariant> varProg = std::nullopt);

// Puts the text on the clipboard.
ZY_EXPORT QVariant fktAllSetClipboard(const QString &strText);

// The database's own console on the session's data source.
ZY_EXPORT QVariant fktAllISQL();

// An outside program by keyword ("dbremote", "zyconfig", "teamviewer", "supportticket")
// or a program below the installation folder (settings row 12); a start that fails
// raises VbError to the caller. Returns Empty.
ZY_EXPORT QVariant fktAllEXEC(const QVariant &varDatei);
// The manual of the installation folder in the PDF viewer at the named destination
// (page 1 when it is unknown); nothing without the manual, failures are ignored.
ZY_EXPORT QVariant fktAllHelp(const QString &strHilfeID);

// Access-rights check: true when the function is DENIED. A missing varMeldung shows
// the standard text, an empty one shows nothing.
ZY_EXPORT bool fktAllWaechter(int lngMenID, qint32 lngMandant, std::optional<QVariant> varMeldung = std::nullopt);

// Re-opens both session connections; true on success, no message on failure.
ZY_EXPORT bool fktAllReconnect();

// Windows of ZyPers, so that the shut-down and the lost-database path can unload them.
ZY_EXPORT void fktAllRegisterWindow(QWidget *window);
ZY_EXPORT void fktAllUnloadWindows();
// Closing such a window hides it while the session is open; the shut-down unloads it.
ZY_EXPORT void fktAllCloseWindow(QWidget *window, QCloseEvent *event);

} // namespace zy
