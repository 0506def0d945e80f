#pragma once
// Shared plumbing of the libcurl based clients (SMTP, FTP); not part of the public surface.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <initializer_list>
#include <optional>
#include <utility>
#include <curl/curl.h>

namespace zy::curl {

// curl_global_init exactly once per process, before the first handle.
void ensureGlobalInit();

// An easy handle that cleans up after itself.
class Handle {
public:
    Handle();
    ~Handle();
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    CURL *get() const { return m_curl; }
    explicit operator bool() const { return m_curl != nullptr; }
    // Back to default options; live connections stay. Installs the error buffer again.
    void reset();
    const char *errorBuffer() const { return m_error; }
    void clearError() { m_error[0] = '\0'; }

private:
    CURL *m_curl = nullptr;
    char m_error[CURL_ERROR_SIZE] = {};
};

// Write callback that drops what the server sends.
size_t discard(char *data, size_t size, size_t count, void *user);
// Write callback that appends to the QByteArray given as user data.
size_t collect(char *data, size_t size, size_t count, void *user);

// The text of a failed transfer: libcurl's detailed message (or its short one) and the
// server's last reply code, with every occurrence of `secret` blotted out.
QString errorText(const Handle &handle, CURLcode code, const QString &secret);

// The server of a setting "scheme://host:port", "host:port" or "host" as scheme, host and port;
// nullopt when there is no host or the scheme is not one of `schemes` (scheme, default port).
// The first scheme is assumed when none is written. User and path parts are ignored.
std::optional<QUrl> serverUrl(const QString &text,
                              std::initializer_list<std::pair<const char *, int>> schemes);

// Removes `secret` from a text that may have echoed it.
QString scrub(QString text, const QString &secret);

} // namespace zy::curl
