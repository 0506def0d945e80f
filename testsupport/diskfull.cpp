/*
 * Makes SQLite's writes into one folder fail with ENOSPC while a SqliteDiskFull lives. It does
 * this by swapping pwrite, pwrite64 and write in the default VFS for wrappers. The constructor
 * records the folder and saves each real call before installing its wrapper. Each wrapper resolves
 * its descriptor's path through /proc/self/fd, fails when that path lies in the folder, and
 * otherwise forwards to the saved call. The destructor puts the saved calls back and clears the
 * folder. All of this state lives in file-scope globals.
 */
#include "testsupport/diskfull.h"

#include <QFile>

#include <cerrno>
#include <sqlite3.h>
#include <sys/types.h>
#include <unistd.h>

namespace zy::test {

namespace {

QByteArray g_fullFolder; // with its closing slash; empty: no disk is full

using Pwrite = ssize_t (*)(int, const void *, size_t, off_t);
using Write = ssize_t (*)(int, const void *, size_t);
// The calls as the VFS held them before replacement; null when the VFS knows no call by that name,
// and then nothing is replaced or restored.
sqlite3_syscall_ptr g_pwrite = nullptr;
sqlite3_syscall_ptr g_pwrite64 = nullptr;
sqlite3_syscall_ptr g_write = nullptr;

bool onFullDisk(int fd)
{
    char path[4096];
    // readlink writes no terminating zero, so the returned length n bounds the copy below.
    const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), path, sizeof path - 1);
    if (n <= 0 || g_fullFolder.isEmpty())
        return false;
    const QByteArray file(path, int(n));
    // A prefix match against the folder plus its slash: for folder /tmp/a, /tmp/a/db fails but
    // /tmp/ab/db does not, and names ending in -shm are still written.
    return file.startsWith(g_fullFolder) && !file.endsWith("-shm");
}

ssize_t fullPwrite(int fd, const void *buffer, size_t size, off_t offset)
{
    if (onFullDisk(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return reinterpret_cast<Pwrite>(g_pwrite)(fd, buffer, size, offset);
}

ssize_t fullPwrite64(int fd, const void *buffer, size_t size, off_t offset)
{
    if (onFullDisk(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return reinterpret_cast<Pwrite>(g_pwrite64)(fd, buffer, size, offset);
}

ssize_t fullWrite(int fd, const void *buffer, size_t size)
{
    if (onFullDisk(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return reinterpret_cast<Write>(g_write)(fd, buffer, size);
}

// SQLite's own way to stand in for a system call of its file layer.
void replaceCall(const char *name, sqlite3_syscall_ptr &real, sqlite3_syscall_ptr fake)
{
    // A null name asks SQLite for its default VFS.
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    real = vfs->xGetSystemCall(vfs, name);
    if (real)
        vfs->xSetSystemCall(vfs, name, fake);
}

void restoreCall(const char *name, sqlite3_syscall_ptr real)
{
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    if (real)
        vfs->xSetSystemCall(vfs, name, real);
}

} // namespace

SqliteDiskFull::SqliteDiskFull(const QString &folder)
{
    // The trailing slash makes the prefix test in onFullDisk match whole folder names only.
    g_fullFolder = QFile::encodeName(folder) + '/';
    replaceCall("pwrite", g_pwrite, reinterpret_cast<sqlite3_syscall_ptr>(fullPwrite));
    replaceCall("pwrite64", g_pwrite64, reinterpret_cast<sqlite3_syscall_ptr>(fullPwrite64));
    replaceCall("write", g_write, reinterpret_cast<sqlite3_syscall_ptr>(fullWrite));
}

SqliteDiskFull::~SqliteDiskFull()
{
    restoreCall("pwrite", g_pwrite);
    restoreCall("pwrite64", g_pwrite64);
    restoreCall("write", g_write);
    // An empty folder makes onFullDisk return false for any write that still arrives.
    g_fullFolder.clear();
}

} // namespace zy::test
