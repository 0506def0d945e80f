#pragma once
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zy::test {

// While it lives, this thread is held to the permission bits of files and folders as any
// user is: root's privilege to write what it may only read (and to enter any folder) is
// set aside, and given back at the end. Changes nothing for a user without it.
class FileRightsHeld {
public:
    FileRightsHeld()
    {
        m_saved = ::syscall(SYS_capget, &m_header, m_data) == 0;
        if (!m_saved)
            return;
        __user_cap_data_struct held[2] = {m_data[0], m_data[1]};
        held[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        ::syscall(SYS_capset, &m_header, held);
    }
    ~FileRightsHeld()
    {
        if (m_saved)
            ::syscall(SYS_capset, &m_header, m_data);
    }
    FileRightsHeld(const FileRightsHeld &) = delete;
    FileRightsHeld &operator=(const FileRightsHeld &) = delete;

    // The same for a program started from a child process (QProcess::setChildProcessModifier),
    // whose privileges are made anew when it starts: taken out of what it may ever hold.
    static void forChildProgram()
    {
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
    }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_data[2]{};
    bool m_saved = false;
};

} // namespace zy::test
