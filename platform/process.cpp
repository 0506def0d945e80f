/*
 * Starts outside programs through a replaceable launcher: instance() returns the one given to
 * setInstance, or the real detached launcher.
 */
#include "platform/process.h"

#include <QProcess>

namespace zy {

namespace {

class DetachedLauncher final : public ProcessLauncher {
public:
    bool start(const ProcessRequest &r) override
    {
        QProcess p;
        p.setProgram(r.program);
        p.setArguments(r.arguments);
        p.setProcessEnvironment(r.environment);
        if (!r.workingDirectory.isEmpty())
            p.setWorkingDirectory(r.workingDirectory);
        // The started program outlives the local QProcess.
        return p.startDetached();
    }
};

DetachedLauncher g_real;
ProcessLauncher *g_current = nullptr;

} // namespace

ProcessLauncher &ProcessLauncher::instance() { return g_current ? *g_current : g_real; }
void ProcessLauncher::setInstance(ProcessLauncher *launcher) { g_current = launcher; }

} // namespace zy
