#pragma once
#include "platform/zyexport.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

namespace zy {

namespace curl { class Handle; }

// An FTP session: log in once, then change folders, list and fetch over the same
// control connection. Explicit TLS (AUTH TLS) is used when the server offers it.
// Failures leave a German or libcurl text in lastError(), never the password.
class ZY_EXPORT FtpClient {
public:
    // Progress of a download: bytes so far and in total (0 while unknown). Returning false
    // aborts the transfer.
    using ProgressHandler = std::function<bool(qint64 done, qint64 total)>;

    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // "ftp://host:port", "host:port" or "host"; port 21 when none is given.
    void setServer(const QString &server);
    void setUser(const QString &user);
    void setPassword(const QString &password);
    // Time-out for connecting and for each answer of the server, in milliseconds (default 20000).
    void setTimeout(int milliseconds);
    void setProgressHandler(ProgressHandler handler);
    // TLS required on the control and data connections (no plain fallback), the server's
    // certificate checked against the system's store or against this CA file.
    void setRequireTls(bool required) { m_requireTls = required; }
    void setCaFile(const QString &file) { m_caFile = file; }

    // Logs in; 1 when connected, 0 otherwise.
    int connect();
    // Changes to `path` (absolute, or relative to the current folder). On failure the
    // current folder stays.
    bool changeFolder(const QString &path);
    // The current folder as changed to ("" = the folder the login starts in).
    QString folder() const { return m_folder; }
    // Wildcard of the files that list() returns ("*.zip"); case is ignored. Empty: all files.
    void setListMask(const QString &mask) { m_mask = mask; }
    // Reads the files of the current folder that match the mask, in the server's order.
    // Returns their number, or -1 on failure. Folders are not listed.
    int list();
    // Name and last change (UTC) of entry i of the last listing, from 0; empty / invalid
    // when i is out of range.
    QString entryName(int i) const;
    QDateTime entryDate(int i) const;
    // Fetches a file of the current folder byte for byte. `localPath` is the target file, or a
    // folder that receives the file under its remote name. The data goes to a temporary file
    // that replaces the target only when complete.
    bool download(const QString &remoteName, const QString &localPath);
    // Logs out and closes the connection.
    void disconnect();
    bool isConnected() const { return m_connected; }

    QString lastError() const { return m_lastError; }

private:
    struct Entry {
        QString name;
        QDateTime modified;
    };

    QByteArray folderUrl(const QString &folder) const;
    void prepare(const QByteArray &url);
    bool perform(const QString &germanStep);
    bool requireConnection();
    bool listRaw(bool machineListing, QByteArray *data);

    std::unique_ptr<curl::Handle> m_curl;
    QString m_server;
    QString m_user;
    QString m_password;
    QByteArray m_baseUrl;
    int m_timeoutMs = 20000;
    bool m_requireTls = false;
    QString m_caFile;
    ProgressHandler m_progress;
    bool m_connected = false;
    bool m_serverLacksMlsd = false;
    QString m_folder;
    QString m_mask;
    QVector<Entry> m_entries;
    QString m_lastError;
};

} // namespace zy
