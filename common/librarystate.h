#pragma once
#include "common/commandchannel.h"
#include "platform/zyexport.h"

#include <QSqlDatabase>
#include <QString>

namespace zy {

// The state every area library holds once per process: its connection (opened again
// with its connect string when closed) and its host command record.
class ZY_EXPORT LibraryState {
public:
    LibraryState(QString library, QString connectionName);
    QString adoConnect;
    bool connectionMade = false;
    CommandChannel &command();
    // Throws db::DbError.
    QSqlDatabase connection();
    bool isOpen() const;
    void close(); // the connection; nothing when it is closed
    void reset(); // tests: as freshly loaded

private:
    QString m_library;
    QString m_connectionName;
    CommandChannel *m_channel = nullptr;
};

// fktDBInit of the area libraries (steps 100 to 106): the second connection opened and
// kept under daoConnectionName, the library connection, the temporary database; false
// after a failure, reported as "fktDBInit" with its step.
ZY_EXPORT bool fktLibraryDBInit(LibraryState &state, const QString &daoConnectionName, const QString &strDAOConnect,
                                const QString &strADOConnect, const QString &tempConnectionName, bool tempMessage);

} // namespace zy
