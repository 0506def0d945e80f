#pragma once
#include "common/commandchannel.h"
#include "platform/zyexport.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Module routines and state of the customer library, shared by its two windows.
namespace zy::debit {

inline const QString kConnection = QStringLiteral("ZyDebitADO");
inline const QString kTempConnection = QStringLiteral("ZyDebitTemp");

struct ZY_EXPORT DebitState {
    QString adoConnect;
    bool connectionMade = false;
    CommandChannel &command();
    // The library connection, opened again with its connect string when it is closed.
    // Throws db::DbError.
    QSqlDatabase connection();
    bool isOpen() const;
    void reset(); // tests: as freshly loaded

private:
    CommandChannel *m_channel = nullptr;
};
ZY_EXPORT DebitState &debit();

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

} // namespace zy::debit
