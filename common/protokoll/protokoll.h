#pragma once
#include "platform/zyexport.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

// Small services of ZyPers: the process log, dialling, a new e-mail, the town of a
// post code, the large text window and two helpers.
namespace zy {

// The process log window "frmProtokoll".
// bolOnOff true: loads the window without showing it; with a title the log starts
// afresh with the line  title + " Mandant:" + branch (six digits) + " " + date + " " + time;
// then strProtokoll is appended as a line. bolOnOff false: shows the window.
// Returns Empty.
ZY_EXPORT QVariant fktAllProtokoll(bool bolOnOff, const QString &strProtokoll,
                                   std::optional<QString> varTitel = std::nullopt);

// Dialling: a Null number does nothing; otherwise its digits, with the dial prefix of
// settings row 32 in front, go into the dialling window "frmAutodial", which is shown.
// Returns Empty.
ZY_EXPORT QVariant fktAllDial(const QVariant &varTelNr);

// A new e-mail to the address in the desktop's mail program; an address that is not
// valid is refused with a message. An empty or Null address does nothing. Returns Empty.
ZY_EXPORT QVariant fktAllSendMail(const QVariant &varAdresse);

// The town of a post code from Zy.tblGemeinden; "" for anything but a numeric code of
// five characters, for a code without a row and for an empty town.
ZY_EXPORT QString fktAllOrtausPLZ(const QVariant &varPLZ);

// The large text window "frmTextGross" with the text (Null as ""). When the window
// closes, its text goes back into the control strTextCtl of frmTextCaller, if the
// caller set one. Returns Empty.
ZY_EXPORT QVariant fktAllTextGross(const QVariant &varText);

// The window and the control name the large text window writes back into; set by the
// caller just before fktAllTextGross. The window is cleared after the hand-back.
ZY_EXPORT extern QPointer<QWidget> frmTextCaller;
ZY_EXPORT extern QString strTextCtl;

// The default when the value is Null, else the value (Empty is not Null).
ZY_EXPORT QVariant fktAllNz(const QVariant &varWert, const QVariant &varDefault);

// True when a window of that exact name (case-sensitive) is loaded, shown or not.
ZY_EXPORT bool fktAllFormIsLoaded(const QString &strFormName);

// How a "tel:" URL reaches the desktop; tests record it instead. An empty function
// restores the desktop's handler.
using UrlOpener = std::function<bool(const QUrl &)>;
ZY_EXPORT void setDialUrlOpener(UrlOpener opener);

} // namespace zy
