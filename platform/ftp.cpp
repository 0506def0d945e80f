/*
 * Runs an FTP session on one libcurl easy handle that FtpClient keeps between calls, so the
 * login's control connection is reused. connect turns the server setting into a base URL and logs
 * in with a request that transfers nothing. Each later step calls prepare, which resets the handle
 * and sets URL, TLS, credentials and time-outs, then perform, which turns a failure into
 * lastError. list asks for MLSD, falls back to LIST once a server refuses it, and keeps the parsed
 * files that match the mask; download streams into a QSaveFile through callbacks sharing a
 * Download record.
 */
#include "platform/ftp.h"

#include <QFile>

#include "platform/curlsupport.h"
#include "platform/failuretext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimeZone>

namespace zy {

namespace {

// --- listings ------------------------------------------------------------------

// MLSD (RFC 3659): "fact=value;fact=value; name", times in UTC as YYYYMMDDHHMMSS[.sss].
bool parseMachineLine(const QString &line, QString *name, QDateTime *modified)
{
    // The facts end at the first blank and the name is all after it, blanks included; a line with
    // no blank, or one starting with a blank, has no facts and is refused.
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    if (space <= 0)
        return false;
    *name = line.mid(space + 1);
    QString type;
    *modified = QDateTime();
    const QStringList facts = line.left(space).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &fact : facts) {
        const QString key = fact.section(QLatin1Char('='), 0, 0).toLower();
        const QString value = fact.section(QLatin1Char('='), 1);
        if (key == QLatin1String("type")) {
            type = value.toLower();
        } else if (key == QLatin1String("modify")) {
            QDateTime t = QDateTime::fromString(value.left(14), QStringLiteral("yyyyMMddHHmmss"));
            if (t.isValid()) {
                // Fractions become milliseconds padded on the right: ".5" gives "500", so 500 ms;
                // ".123456" gives 123.
                if (value.size() > 15 && value.at(14) == QLatin1Char('.'))
                    t = t.addMSecs(value.mid(15, 3).leftJustified(3, QLatin1Char('0')).toInt());
                *modified = QDateTime(t.date(), t.time(), QTimeZone::utc());
            }
        }
    }
    // Entries typed dir, cdir, pdir or anything else are dropped; a line without a type fact is
    // taken as a file.
    return !name->isEmpty() && (type.isEmpty() || type == QLatin1String("file"));
}

int monthNumber(const QString &abbreviation)
{
    static const QStringList months = {"jan", "feb", "mar", "apr", "may", "jun",
                                       "jul", "aug", "sep", "oct", "nov", "dec"};
    // An unknown abbreviation gives -1 + 1 = 0, which makes the QDate built from it invalid.
    return static_cast<int>(months.indexOf(abbreviation.toLower())) + 1;
}

// LIST in the Unix form ("-rw-r--r-- 1 owner group 1234 Jan 05 10:30 name", or with the year
// instead of the time for older files) or the DOS form ("01-05-24 10:30AM 1234 name").
// The server's time zone is unknown; the times are taken as UTC.
bool parseListLine(const QString &line, QString *name, QDateTime *modified)
{
    // Groups: 1 file type, 2 month, 3 day, 4 and 5 hour and minute or 6 year, 7 name; the group
    // column is optional, and only one blank before the name is consumed, so blanks that start a
    // name stay in it.
    static const QRegularExpression unixForm(QStringLiteral(
        "^([-dlbcps])\\S*\\s+\\d+\\s+\\S+\\s+(?:\\S+\\s+)?\\d+\\s+([A-Za-z]{3})\\s+(\\d{1,2})\\s+"
        "(?:(\\d{1,2}):(\\d{2})|(\\d{4}))\\s(.+)$"));
    static const QRegularExpression dosForm(QStringLiteral(
        "^(\\d{2})-(\\d{2})-(\\d{2}|\\d{4})\\s+(\\d{1,2}):(\\d{2})\\s*([AaPp][Mm])\\s+(<DIR>|\\d+)\\s+(.+)$"));

    if (const auto m = unixForm.match(line); m.hasMatch()) {
        // Only "-" is a plain file; folders, links and devices are skipped.
        if (m.captured(1) != QLatin1String("-"))
            return false;
        *name = m.captured(7);
        const int month = monthNumber(m.captured(2));
        const int day = m.captured(3).toInt();
        if (!m.captured(6).isEmpty()) {
            *modified = QDateTime(QDate(m.captured(6).toInt(), month, day), QTime(0, 0), QTimeZone::utc());
        } else {
            // No year: the date lies within the last year, so a date ahead of today is last year's.
            const QDateTime now = QDateTime::currentDateTimeUtc();
            const QTime time(m.captured(4).toInt(), m.captured(5).toInt());
            QDateTime t(QDate(now.date().year(), month, day), time, QTimeZone::utc());
            // A date more than a day ahead of now is moved back a year; the day's margin allows
            // for clock and time-zone offsets, while in March a line dated December gets last
            // year's.
            if (t > now.addDays(1))
                t = QDateTime(QDate(now.date().year() - 1, month, day), time, QTimeZone::utc());
            *modified = t;
        }
        return !name->isEmpty();
    }
    if (const auto m = dosForm.match(line); m.hasMatch()) {
        if (m.captured(7) == QLatin1String("<DIR>"))
            return false;
        int year = m.captured(3).toInt();
        // Two-digit years pivot at 70: 24 gives 2024, 95 gives 1995.
        if (m.captured(3).size() == 2)
            year += year < 70 ? 2000 : 1900;
        // 12-hour clock: 12AM gives 0, 12PM gives 12, 01PM gives 13.
        int hour = m.captured(4).toInt() % 12;
        if (m.captured(6).toUpper() == QLatin1String("PM"))
            hour += 12;
        *name = m.captured(8);
        *modified = QDateTime(QDate(year, m.captured(1).toInt(), m.captured(2).toInt()),
                              QTime(hour, m.captured(5).toInt()), QTimeZone::utc());
        return !name->isEmpty();
    }
    return false;
}

// Replies of a server that does not know a command.
bool isUnknownCommandReply(long reply)
{
    // 500 unrecognised or syntax error, 502 not implemented, 504 not implemented for that
    // parameter.
    return reply == 500 || reply == 502 || reply == 504;
}

// State shared by the write and progress callbacks of one download; it lives on download()'s stack
// only while the transfer runs.
struct Download {
    QSaveFile *file = nullptr;
    const FtpClient::ProgressHandler *progress = nullptr;
    bool aborted = false;
};

size_t writeDownload(char *data, size_t size, size_t count, void *user)
{
    auto *d = static_cast<Download *>(user);
    const qint64 n = static_cast<qint64>(size * count);
    // A short write returns 0, which makes libcurl end the transfer with a write error instead of
    // going on with a gap in the file.
    return d->file->write(data, n) == n ? size * count : 0;
}

int downloadProgress(void *user, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t)
{
    auto *d = static_cast<Download *>(user);
    // A handler that returns false sets aborted and returns nonzero, which makes libcurl stop;
    // download() then names the abort instead of libcurl's text.
    if (d->progress && *d->progress && !(*d->progress)(done, total)) {
        d->aborted = true;
        return 1;
    }
    return 0;
}

} // namespace

FtpClient::FtpClient() = default;

FtpClient::~FtpClient()
{
    disconnect();
}

void FtpClient::setServer(const QString &server) { m_server = server; }
void FtpClient::setUser(const QString &user) { m_user = user; }
void FtpClient::setPassword(const QString &password) { m_password = password; }
// Zero or a negative value brings back the default of 20000.
void FtpClient::setTimeout(int milliseconds) { m_timeoutMs = milliseconds > 0 ? milliseconds : 20000; }
void FtpClient::setProgressHandler(ProgressHandler handler) { m_progress = std::move(handler); }

QByteArray FtpClient::folderUrl(const QString &folder) const
{
    // An absolute folder starts with "/" as its own step ("%2F"); each further part is one CWD.
    QByteArray url = m_baseUrl;
    // With base URL B, "/pub/in" gives B + "%2F/pub/in/" and "a b" gives B + "a%20b/"; the
    // trailing slash makes libcurl treat the URL as a folder.
    if (folder.startsWith(QLatin1Char('/')))
        url += "%2F/";
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        url += QUrl::toPercentEncoding(part) + '/';
    return url;
}

void FtpClient::prepare(const QByteArray &url)
{
    // Reset first so options of the last step, such as NOBODY, MLSD or callbacks pointing at a
    // finished download's stack record, do not carry over.
    m_curl->reset();
    CURL *c = m_curl->get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    // TRY uses TLS when the server offers it and goes on plain otherwise; ALL fails instead.
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(m_requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (!m_caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(m_caFile).constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, m_user.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, m_password.toUtf8().constData());
    // Rounded up to whole seconds, at least 1: 20000 ms gives 20, 1500 ms gives 2.
    const long seconds = std::max(1L, static_cast<long>((m_timeoutMs + 999) / 1000));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_timeoutMs));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
    // A transfer that stalls for the time-out ends; a slow one that moves goes on.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, seconds);
}

bool FtpClient::perform(const QString &germanStep)
{
    // Cleared so a message left from an earlier failure is not reported for this one.
    m_curl->clearError();
    const CURLcode rc = curl_easy_perform(m_curl->get());
    if (rc == CURLE_OK)
        return true;
    m_lastError = failureText(germanStep, curl::errorText(*m_curl, rc, m_password));
    return false;
}

bool FtpClient::requireConnection()
{
    m_lastError.clear();
    if (m_connected && m_curl)
        return true;
    m_lastError = QStringLiteral("Keine Verbindung zum FTP-Server.");
    return false;
}

int FtpClient::connect()
{
    disconnect();
    m_lastError.clear();
    const auto url = curl::serverUrl(m_server, {{"ftp", 21}});
    if (!url) {
        m_lastError = QStringLiteral("Die Adresse des FTP-Servers fehlt oder ist ungültig.");
        return 0;
    }
    // The trailing slash makes the base URL the login's start folder; folderUrl appends further
    // parts to it.
    m_baseUrl = url->toString(QUrl::FullyEncoded).toUtf8() + '/';
    m_curl = std::make_unique<curl::Handle>();
    if (!*m_curl) {
        m_curl.reset();
        m_lastError = QStringLiteral("Die FTP-Bibliothek konnte nicht gestartet werden.");
        return 0;
    }
    // Logging in and staying in the start folder; the connection stays open for what follows.
    prepare(m_baseUrl);
    // NOBODY makes libcurl log in and reach the folder without fetching anything.
    curl_easy_setopt(m_curl->get(), CURLOPT_NOBODY, 1L);
    if (!perform(QStringLiteral("Die Anmeldung am FTP-Server ist fehlgeschlagen."))) {
        // Dropping the handle on failure keeps m_connected false and closes whatever was opened.
        m_curl.reset();
        return 0;
    }
    m_connected = true;
    return 1;
}

bool FtpClient::changeFolder(const QString &path)
{
    if (!requireConnection())
        return false;
    QString target = path.trimmed();
    if (target.isEmpty()) {
        m_lastError = QStringLiteral("Es ist kein Ordner angegeben.");
        return false;
    }
    // Relative paths join the current folder and cleanPath folds "..": from "/in", "../out" gives
    // "/out"; with no current folder they stay relative to the start folder.
    if (!target.startsWith(QLatin1Char('/')) && !m_folder.isEmpty())
        target = m_folder + QLatin1Char('/') + target;
    target = QDir::cleanPath(target);
    prepare(folderUrl(target));
    curl_easy_setopt(m_curl->get(), CURLOPT_NOBODY, 1L);
    if (!perform(QStringLiteral("Der Wechsel in den Ordner \"%1\" ist nicht möglich.").arg(target)))
        return false;
    m_folder = target;
    return true;
}

bool FtpClient::listRaw(bool machineListing, QByteArray *data)
{
    data->clear();
    prepare(folderUrl(m_folder));
    CURL *c = m_curl->get();
    if (machineListing)
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "MLSD");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &curl::collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, data);
    return perform(QStringLiteral("Das Verzeichnis kann nicht gelesen werden."));
}

int FtpClient::list()
{
    m_entries.clear();
    if (!requireConnection())
        return -1;
    QByteArray data;
    // Once a server refused MLSD, later listings on this client go straight to LIST; disconnect
    // does not clear this.
    bool machine = !m_serverLacksMlsd;
    bool ok = listRaw(machine, &data);
    if (!ok && machine) {
        long reply = 0;
        curl_easy_getinfo(m_curl->get(), CURLINFO_RESPONSE_CODE, &reply);
        // Only an unknown-command reply falls back; time-outs, refused logins and the like fail as
        // they are.
        if (isUnknownCommandReply(reply)) {
            // An older server without MLSD: its LIST form instead.
            m_serverLacksMlsd = true;
            machine = false;
            // The MLSD failure is dropped so lastError shows only what LIST did.
            m_lastError.clear();
            ok = listRaw(false, &data);
        }
    }
    if (!ok)
        return -1;

    // A blank mask means "*"; "*.ZIP" matches "a.zip" as case is ignored.
    const QString maskText = m_mask.trimmed().isEmpty() ? QStringLiteral("*") : m_mask.trimmed();
    const QRegularExpression mask = QRegularExpression::fromWildcard(maskText, Qt::CaseInsensitive);
    const QStringList lines = QString::fromUtf8(data).split(QRegularExpression(QStringLiteral("\r?\n")),
                                                            Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        Entry e;
        const bool parsed = machine ? parseMachineLine(line, &e.name, &e.modified)
                                    : parseListLine(line, &e.name, &e.modified);
        // Lines that do not parse, such as totals, folders or links, are left out silently.
        if (parsed && mask.match(e.name).hasMatch())
            m_entries.push_back(e);
    }
    return static_cast<int>(m_entries.size());
}

QString FtpClient::entryName(int i) const
{
    return i >= 0 && i < m_entries.size() ? m_entries.at(i).name : QString();
}

QDateTime FtpClient::entryDate(int i) const
{
    return i >= 0 && i < m_entries.size() ? m_entries.at(i).modified : QDateTime();
}

bool FtpClient::download(const QString &remoteName, const QString &localPath)
{
    if (!requireConnection())
        return false;
    if (remoteName.trimmed().isEmpty() || localPath.trimmed().isEmpty()) {
        m_lastError = QStringLiteral("Es ist keine Datei angegeben.");
        return false;
    }
    // A local folder receives the file under its remote name.
    const QString target =
        QFileInfo(localPath).isDir() ? QDir(localPath).filePath(remoteName) : localPath;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        m_lastError = failureText(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden.").arg(target), file.errorString());
        return false;
    }
    Download d{&file, &m_progress};
    prepare(folderUrl(m_folder) + QUrl::toPercentEncoding(remoteName));
    CURL *c = m_curl->get();
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeDownload);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &d);
    // NOPROGRESS must be 0 or libcurl never calls the progress callback.
    if (m_progress) {
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &downloadProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &d);
    }
    if (!perform(QStringLiteral("Die Datei \"%1\" kann nicht geladen werden.").arg(remoteName))) {
        // Dropping the temporary file leaves an existing target as it was.
        file.cancelWriting();
        if (d.aborted)
            m_lastError = QStringLiteral("Die Übertragung der Datei \"%1\" wurde abgebrochen.").arg(remoteName);
        return false;
    }
    // commit can still fail, so the download only succeeds once the temporary file has replaced
    // the target.
    if (!file.commit()) {
        m_lastError = failureText(QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden.").arg(target), file.errorString());
        return false;
    }
    return true;
}

void FtpClient::disconnect()
{
    // Cleaning up the handle sends QUIT on the open control connection.
    m_curl.reset();
    // The session's folder and listing go with the handle; lastError and the MLSD fallback stay.
    m_connected = false;
    m_folder.clear();
    m_entries.clear();
}

} // namespace zy
