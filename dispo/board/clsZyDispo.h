#pragma once
#include "platform/reptypes.h"
#include "platform/zyexport.h"

#include <QString>
#include <QVariant>

namespace zy {

// The public class of the disposition library, the host's only way in. Every instance
// works on the one library state (connection, command record, return menu). Members in
// the order of the classic interface's slots.
class ZY_EXPORT clsZyDispo {
public:
    RepParams AccConnect() const;
    void setAccConnect(const QVariant &kind); // the kind alone; the argument stays
    // Shows the board (set up on its first showing) and loads it.
    QVariant fktVBDispoOpen();
    QString FocusBack() const;
    void setFocusBack(const QVariant &value);
    // Opens the library connection on strADOConnect and the temporary database; false
    // after a failure (reported). strDAOConnect is not used.
    bool fktDBInit(const QString &strDAOConnect, const QString &strADOConnect);
    // Closes the library connection and unloads the windows. Raises VbError when the
    // connection is not open; nothing is unloaded then.
    void fktShutDown();
    // Shows the matching window and starts the search of the order.
    QVariant fktVBMatchingOpen(QVariant &varANr, QVariant &varFilA, QVariant &strTabelle);
    // Shows the window of that exact name as it is.
    QVariant fktVBDispoFokus(const QString &strForm);
    // Sets the daily overview up, shows it and loads it for today.
    QVariant fktVBTUebersOpen();
};

} // namespace zy
