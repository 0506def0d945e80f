#pragma once
#include "platform/reptypes.h"
#include "platform/zyexport.h"

#include <QString>
#include <QVariant>

namespace zy {

// The public class of the customer library, the host's only way in. Members in the
// order of the classic slots.
class ZY_EXPORT clsZyDebit {
public:
    void fktExpDebAktionen(const QVariant &varKNr, const QVariant &varGrp, qint16 intKdIn);
    // Opens the library connection and the temporary database (without a message of
    // its own); false after a failure, reported as "fktDBInit" with its step.
    bool fktDBInit(const QString &strDAOConnect, const QString &strADOConnect);
    // Unloads the windows (an open remark is saved), then closes the connections.
    // Safe without fktDBInit and twice.
    void fktShutDown();
    RepParams AccConnect() const;
    void setAccConnect(const QVariant &kind);
};

} // namespace zy
