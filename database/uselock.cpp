#include "database/uselock.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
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
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return Result::Failed;
    }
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

void DatabaseUse::release()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace zy::db
