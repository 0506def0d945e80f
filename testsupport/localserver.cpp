/*
 * Runs a Python script as a local server child process. start writes the script into the object's
 * own folder, launches /usr/bin/python3 with it and reads the first line of stdout as the port.
 * stop closes stdin and waits, and kills the process if it has not finished; the destructor calls
 * stop. closedPort finds a loopback port number that nothing is listening on.
 */
#include "testsupport/localserver.h"

#include <QDeadlineTimer>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zy::test {

LocalServer::~LocalServer()
{
    stop();
}

bool LocalServer::start(const QString &script, const QStringList &arguments,
                        const QProcessEnvironment &environment)
{
    const QString path = m_dir.filePath(QStringLiteral("server.py"));
    QFile file(path);
    if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0) {
        m_failure = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    file.close();

    QProcessEnvironment env = environment;
    // Keeps Python from writing bytecode caches beside the script.
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    m_process.setProcessEnvironment(env);
    m_process.start(QStringLiteral("/usr/bin/python3"), QStringList{path} + arguments);
    if (!m_process.waitForStarted()) {
        m_failure = m_process.errorString();
        return false;
    }
    // A guard against a server that never comes up, not a measured time.
    const QDeadlineTimer deadline(30000);
    // Polls in 200 ms steps until a full line arrives, the process ends or the deadline passes.
    while (!m_process.canReadLine() && m_process.state() == QProcess::Running && !deadline.hasExpired())
        m_process.waitForReadyRead(200);
    bool ok = false;
    // A line such as "2121\n" trims to port 2121; text that is not a number leaves ok false.
    m_port = m_process.canReadLine() ? m_process.readLine().trimmed().toInt(&ok) : 0;
    if (!ok || m_port <= 0) {
        m_failure = QStringLiteral("server did not start: ") + QString::fromUtf8(m_process.readAllStandardError());
        // Ends a process that printed something unexpected but is still running.
        stop();
        return false;
    }
    return true;
}

void LocalServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // A script that reads stdin to its end, as the FTP server script does, exits once this channel
    // closes.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

int closedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, and getsockname then reports which one.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), length) == 0
        && getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    // The socket never listened, so after closing it a connection to that port is refused unless
    // something else takes the port.
    close(fd);
    // Zero when bind or getsockname failed.
    return port;
}

} // namespace zy::test
