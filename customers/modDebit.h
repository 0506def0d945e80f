#pragma once
#include "common/librarystate.h"
#include "platform/zyexport.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <initializer_list>

// Module routines and state of the customer library, shared by its two windows.
namespace zy::debit {

inline const QString kConnection = QStringLiteral("ZyDebitADO");
inline const QString kTempConnection = QStringLiteral("ZyDebitTemp");

using DebitState = LibraryState;
ZY_EXPORT DebitState &debit();

// Whether every key is a number, in order; step counts those accepted.
ZY_EXPORT bool numericKeys(std::initializer_list<QVariant> keys, int &step);

// The actions window and its commands. Keys that are not numbers end a routine
// silently; each reports its own failures.
ZY_EXPORT QVariant fktDebAktionen(const QVariant &varKNr, const QVariant &varGrp, qint16 intKdIn);
ZY_EXPORT QVariant fktDebAktShow(const QVariant &nr, const QVariant &gruppe, qint16 intKdIn, const QVariant &paNr,
                                 const QVariant &paSn);
ZY_EXPORT QVariant fktDebAktNeu(const QVariant &nr, const QVariant &gruppe, qint16 intKdIn, const QVariant &paNr,
                                const QVariant &paSn, bool bolAusListe);
ZY_EXPORT QVariant fktDebAktDel(const QVariant &nr, const QVariant &gruppe, qint16 intKdIn, const QVariant &paNr,
                                const QVariant &paSn, const QVariant &aktionId, const QVariant &sn);
// The catalogue of presents; failures are reported under the window's own names.
ZY_EXPORT QVariant fktDebPraesNeu();
ZY_EXPORT QVariant fktDebPraesDel(const QVariant &praesId, const QVariant &sn);

// Contact remarks.
ZY_EXPORT QVariant fktDebBemBerb(const QVariant &nr, const QVariant &gruppe, qint16 intKdIn, const QVariant &paNr,
                                 const QVariant &sn);
// True when the remark was written (or there was nothing to write).
ZY_EXPORT bool fktDebBemSpeichern(const QVariant &nr, const QVariant &gruppe, qint16 intKdIn, const QVariant &paNr,
                                  const QVariant &sn, const QString &bem);
// The same write; refreshActions false leaves the actions window alone (shut-down). With
// asRead, only while the remark is stored as that text: a remark changed elsewhere meanwhile
// is not written and comes back in asRead as stored now, a row deleted elsewhere writes
// nothing; the clerk is told and the answer is false.
bool writeRemark(const QVariant &nr, const QVariant &gruppe, qint16 intKdIn, const QVariant &paNr, const QVariant &sn,
                 const QString &bem, bool refreshActions, QString *asRead = nullptr);

} // namespace zy::debit
