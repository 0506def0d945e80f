#pragma once
// Stands in for calls of the C library for the whole test program, to show failures a
// test cannot bring about on a real file system (a file that cannot lose its name, a
// rename refused, a full disk, a run killed between two renames). Include it in exactly
// one file of a test program of its own.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <dlfcn.h>
#include <sys/statvfs.h>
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
// A folder on a disk that is nearly full: files below it take `roomLeft` more bytes in
// all; a write beyond that writes what still fits (a short write) or fails with ENOSPC.
// Its file system reports `roomLeft` bytes free there too.
inline Path fullFolder;
inline std::atomic<long long> roomLeft{0};
inline Path fsyncFailsBelow; // fsync of a file below this folder fails (EIO)
// The process is killed before the `killAtStep`-th rename or unlink of a name below
// `killBelow` (counting from 1): a run cut off at that moment.
inline Path killBelow;
inline std::atomic<int> killAtStep{0};
inline std::atomic<int> stepsTaken{0};

inline void reset()
{
    noRenameWithoutReplace = false;
    renameat2RefusedTo.clear();
    renameRefusedTo.clear();
    unlinkRefused.clear();
    fullFolder.clear();
    roomLeft = 0;
    fsyncFailsBelow.clear();
    killBelow.clear();
    killAtStep = 0;
    stepsTaken = 0;
}

template <typename Call> Call real(const char *name) { return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name)); }

// Whether `path` lies below the folder.
inline bool below(const Path &folder, const char *path)
{
    const std::size_t n = std::strlen(folder.text);
    return n > 0 && path && std::strncmp(path, folder.text, n) == 0 && path[n] == '/';
}

// Whether the open file `fd` lies below the folder.
inline bool fileBelow(const Path &folder, int fd)
{
    if (folder.text[0] == '\0')
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096] = {};
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 && below(folder, target);
}

inline void stepBelow(const char *from, const char *to)
{
    if ((below(killBelow, from) || below(killBelow, to)) && ++stepsTaken == killAtStep)
        ::kill(::getpid(), SIGKILL);
}

} // namespace zy::test::calls

extern "C" int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags) noexcept
{
    namespace c = zy::test::calls;
    c::stepBelow(from, to);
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
    c::stepBelow(from, to);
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
    c::stepBelow(path, nullptr);
    if (c::unlinkRefused.is(path)) {
        errno = EPERM;
        return -1;
    }
    static const auto call = c::real<int (*)(const char *)>("unlink");
    return call(path);
}

extern "C" ssize_t write(int fd, const void *data, size_t count)
{
    namespace c = zy::test::calls;
    static const auto call = c::real<ssize_t (*)(int, const void *, size_t)>("write");
    if (count > 0 && c::fileBelow(c::fullFolder, fd)) {
        const long long room = c::roomLeft;
        if (room <= 0) {
            errno = ENOSPC;
            return -1;
        }
        const ssize_t n = call(fd, data, std::min<size_t>(count, size_t(room)));
        if (n > 0)
            c::roomLeft -= n;
        return n;
    }
    return call(fd, data, count);
}

extern "C" int fsync(int fd)
{
    namespace c = zy::test::calls;
    if (c::fileBelow(c::fsyncFailsBelow, fd)) {
        errno = EIO;
        return -1;
    }
    static const auto call = c::real<int (*)(int)>("fsync");
    return call(fd);
}

extern "C" int statvfs(const char *path, struct statvfs *info) noexcept
{
    namespace c = zy::test::calls;
    static const auto call = c::real<int (*)(const char *, struct statvfs *)>("statvfs");
    const int result = call(path, info);
    if (result == 0 && info->f_frsize > 0 && (c::fullFolder.is(path) || c::below(c::fullFolder, path)))
        info->f_bfree = info->f_bavail = fsblkcnt_t(std::max(0LL, c::roomLeft.load())) / info->f_frsize;
    return result;
}
