#pragma once
#include "platform/reptypes.h"
#include "platform/zyexport.h"

#include <QString>
#include <QVariant>

namespace zy {

// The public class of the administration library, the host's only way in. Every
// instance works on the one library state. Members in the order of the classic slots.
class ZY_EXPORT clsZyVerw {
public:
    // Opens the library connection on strADOConnect and the temporary database; false
    // after a failure (reported as "fktDBInit" with its step). strDAOConnect is checked
    // by opening it once, as the classic second connection was.
    bool fktDBInit(const QString &strDAOConnect, const QString &strADOConnect);
    // Unloads the windows, then closes the connection. Without fktDBInit, or twice, it
    // does what is left to do and nothing else.
    QVariant fktShutDown();
    RepParams AccConnect() const;
    void setAccConnect(const QVariant &kind); // the kind alone; the argument stays
    void fktExpTarife(const QVariant &varTarID, const QVariant &varSN);
    QVariant fktExpRedFreig();
};

} // namespace zy
