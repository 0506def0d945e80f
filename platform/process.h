#pragma once
#include "platform/zyexport.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace zy {

// Starts outside programs with an argument list, never through a shell. Secrets
// travel in the environment, never on the command line.
struct ProcessRequest {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString workingDirectory;
};

class ZY_EXPORT ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts the program detached; false when it could not be started.
    virtual bool start(const ProcessRequest &request) = 0;

    static ProcessLauncher &instance();
    // Replaces the launcher (tests); nullptr restores the real one.
    static void setInstance(ProcessLauncher *launcher);
};

} // namespace zy
