#pragma once
#include "platform/reptypes.h"
#include "platform/zyexport.h"

#include <QString>
#include <QVariant>

namespace zy {

// The public class of the hours library, driven by the host alone. Every instance works
// on the one library state. Members in the order of the classic interface's slots; the
// fktExt members return an empty variant whatever their routine did.
class ZY_EXPORT clsZyStd {
public:
    // Opens the library connection on strADOConnect; false after a reported failure.
    bool fktDBInit(const QString &strDAOConnect, const QString &strADOConnect);
    // Unloads the windows (an open remark saves), then closes the connection. Raises
    // VbError when the connection is not open; nothing is unloaded then.
    void fktShutDown();
    QVariant fktExtSchPlanungZeigen(qint32 lngSN, qint32 lngJahr, qint32 lngMonat, qint32 lngPNr, qint32 lngMandant);
    // Opens nothing unless all five values are numeric. A value beyond 32 bits raises
    // VbError, a failed load db::DbError.
    QVariant fktExtLohnsplitting(const QVariant &varJahr, const QVariant &varMonat, const QVariant &varKW,
                                 const QVariant &varPNr, const QVariant &varMandant);
    QVariant fktExtPerKdÜbersicht(qint32 lngMandant, const QVariant &varJahr, const QVariant &varMonat,
                                  const QVariant &varKW, qint16 intTyp);
    void setAccConnect(const QVariant &kind); // the kind alone; the argument stays
    RepParams AccConnect() const;
    QVariant fktExtStdBemerkung(qint32 lngID1, qint32 lngID2, qint16 intTyp, bool bolEinAus);
};

} // namespace zy
