#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zy::test {

// A small Python server on 127.0.0.1 for the mail and FTP tests. The script binds port 0,
// prints the port as its first line and ends when its standard input closes, so that it
// never outlives the test.
class LocalServer {
public:
    ~LocalServer();

    // Writes `script` to a temporary folder and starts it with Debian's interpreter.
    // Secrets go in `environment`, never in `arguments`.
    bool start(const QString &script, const QStringList &arguments, const QProcessEnvironment &environment);
    void stop();

    int port() const { return m_port; }
    // Why start() failed, with what the server wrote to stderr.
    QString failure() const { return m_failure; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_failure;
};

// A port on 127.0.0.1 on which nothing listens (bound, read and closed again).
int closedPort();

} // namespace zy::test
