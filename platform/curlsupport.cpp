/*
 * Wraps libcurl's easy interface. Global initialisation runs once, before the first Handle. Each
 * Handle owns one easy handle, and its reset restores a baseline: error buffer, no signals and a
 * discarding write callback. The free functions turn a typed server setting into a URL and a
 * failed transfer into a user text with a secret blotted out.
 */
#include "platform/curlsupport.h"

#include <mutex>

namespace zy::curl {

void ensureGlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Handle::Handle()
{
    ensureGlobalInit();
    m_curl = curl_easy_init();
    reset();
}

Handle::~Handle()
{
    if (m_curl)
        curl_easy_cleanup(m_curl);
}

void Handle::reset()
{
    if (!m_curl)
        return;
    curl_easy_reset(m_curl);
    clearError();
    // curl_easy_reset also forgets the error buffer, so it is set again after each reset; the
    // buffer is a member and lives as long as the handle.
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_error);
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &discard);
}

size_t discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

size_t collect(char *data, size_t size, size_t count, void *user)
{
    static_cast<QByteArray *>(user)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

std::optional<QUrl> serverUrl(const QString &text,
                              std::initializer_list<std::pair<const char *, int>> schemes)
{
    QString t = text.trimmed();
    if (t.isEmpty() || schemes.size() == 0)
        return std::nullopt;
    if (!t.contains(QLatin1String("://")))
        t = QLatin1String(schemes.begin()->first) + QLatin1String("://") + t;
    const QUrl parsed(t, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return std::nullopt;
    const QString scheme = parsed.scheme().toLower();
    for (const auto &[name, port] : schemes) {
        if (scheme == QLatin1String(name)) {
            QUrl url;
            url.setScheme(scheme);
            url.setHost(parsed.host());
            url.setPort(parsed.port(port));
            return url;
        }
    }
    return std::nullopt;
}

QString scrub(QString text, const QString &secret)
{
    if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("***"));
    return text;
}

QString errorText(const Handle &handle, CURLcode code, const QString &secret)
{
    QString text = QString::fromUtf8(handle.errorBuffer()).trimmed();
    if (text.isEmpty())
        text = QString::fromUtf8(curl_easy_strerror(code));
    long reply = 0;
    if (handle && curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &reply) == CURLE_OK && reply > 0
        && !text.contains(QString::number(reply)))
        text += QStringLiteral(" (Antwort des Servers: %1)").arg(reply);
    return scrub(text, secret);
}

} // namespace zy::curl
