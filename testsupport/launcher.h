#pragma once
#include "platform/process.h"

#include <vector>

namespace zy::test {

// Records the programs the system would start, instead of starting them; installed
// for its lifetime.
class RecordingLauncher final : public ProcessLauncher {
public:
    RecordingLauncher() { setInstance(this); }
    ~RecordingLauncher() override { setInstance(nullptr); }
    bool start(const ProcessRequest &r) override
    {
        started.push_back(r);
        return true;
    }
    std::vector<ProcessRequest> started;
};

} // namespace zy::test
