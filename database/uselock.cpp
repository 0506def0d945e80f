#include "database/uselock.h"

#include "platform/failuretext.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zy::db {

DatabaseUse::~DatabaseUse() { release(); }

QString DatabaseUse::lockFile(const QString &databaseFile)
{
    return QFileInfo(databaseFile).absoluteFilePath() + QStringLiteral("-sitzung");
}

DatabaseUse::Result DatabaseUse::acquire(const QString &databaseFile, Mode mode)
{
    release();
    m_error.clear();
    const QByteArray path = QFile::encodeName(lockFile(databaseFile));
    // A lock needs only a descriptor for reading, and the file must be readable for
    // every user of the database, whatever the creator's umask (an older one made it
    // for its owner only: its owner puts that right).
    const int fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        const QString folder = QFileInfo(lockFile(databaseFile)).absolutePath();
        const QString remedy = writeFailureRemedy(error, folder);
        m_error = writeFailureCause(error, folder) + (remedy.isEmpty() ? QString() : QLatin1Char(' ') + remedy);
        return Result::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 0444) != 0444)
        ::fchmod(fd, (st.st_mode & 07777) | 0444);
    if (::flock(fd, (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK)
            return Result::InUse;
        m_error = QString::fromLocal8Bit(std::strerror(e));
        return Result::Failed;
    }
    m_fd = fd;
    return Result::Held;
}

DatabaseUse::Result DatabaseUse::share(const ConnectString &cs)
{
    release();
    m_error.clear();
    if (cs.engine() != Engine::SQLite || !QFileInfo::exists(cs.database()))
        return Result::Held;
    const Result r = acquire(cs.database(), Mode::Shared);
    return r == Result::Failed ? Result::Held : r;
}

void DatabaseUse::release()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace zy::db
