#pragma once
// Stands in for calls of the C library for the whole test program, to show failures a
// test cannot bring about on a real file system (a file that cannot lose its name, a
// rename refused). Include it in exactly one file of a test program of its own.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace zy::test::calls {

// A path as the calls see it; empty: none.
struct Path {
    char text[4096] = {};
    void set(const QString &path) { std::snprintf(text, sizeof text, "%s", QFile::encodeName(path).constData()); }
    void clear() { text[0] = '\0'; }
    bool is(const char *path) const { return text[0] != '\0' && std::strcmp(path, text) == 0; }
};

inline std::atomic<bool> noRenameWithoutReplace{false}; // renameat2 as on a file system without it
inline Path renameat2RefusedTo;                         // renameat2 to this path fails
inline Path renameRefusedTo;                            // rename to this path fails
inline Path unlinkRefused;                              // this path cannot be removed

inline void reset()
{
    noRenameWithoutReplace = false;
    renameat2RefusedTo.clear();
    renameRefusedTo.clear();
    unlinkRefused.clear();
}

template <typename Call> Call real(const char *name) { return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name)); }

} // namespace zy::test::calls

extern "C" int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags) noexcept
{
    namespace c = zy::test::calls;
    if (c::noRenameWithoutReplace || c::renameat2RefusedTo.is(to)) {
        errno = c::noRenameWithoutReplace ? EINVAL : EPERM;
        return -1;
    }
    static const auto call = c::real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    return call(fromFolder, from, toFolder, to, flags);
}

extern "C" int rename(const char *from, const char *to) noexcept
{
    namespace c = zy::test::calls;
    if (c::renameRefusedTo.is(to)) {
        errno = EPERM;
        return -1;
    }
    static const auto call = c::real<int (*)(const char *, const char *)>("rename");
    return call(from, to);
}

extern "C" int unlink(const char *path) noexcept
{
    namespace c = zy::test::calls;
    if (c::unlinkRefused.is(path)) {
        errno = EPERM;
        return -1;
    }
    static const auto call = c::real<int (*)(const char *)>("unlink");
    return call(path);
}
