/*
 * Builds a plain-text MIME mail and hands it to an SMTP server through libcurl. Each public step
 * makes a fresh curl handle and runs prepare, which sets URL, protocols, TLS and timeouts. It then
 * adds its own options and passes curl's result to finish, which turns it into 1 or 0 and sets
 * lastError. send checks every address before curl runs, then builds the text: headers folded,
 * non-ASCII header text as RFC 2047 words, body as quoted-printable. That text is streamed to curl
 * through readUpload. Only server, account, password and the last error live on between calls.
 */
#include "platform/smtp.h"

#include "platform/clock.h"
#include "platform/curlsupport.h"

#include <QDateTime>
#include <QUuid>

#include <algorithm>
#include <cstring>

namespace zy {

namespace {

// Connect and response waits are 20 s each; the whole transfer is capped at three times that, 60
// s.
constexpr long TimeoutMs = 20000;

// --- message text (RFC 5322 / MIME) ---------------------------------------------

bool isPlainAscii(const QString &text)
{
    // Tab, CR, LF and anything above '~' count as non-ASCII, so such text is sent encoded.
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

// A header value may never carry a line break of its own.
QString oneLine(const QString &text)
{
    QString t = text;
    // CR LF is replaced first so the pair becomes one blank, not two.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.trimmed();
}

// RFC 2047 encoded words ("=?UTF-8?B?...?="), never splitting a character, separated by
// blanks at which the header may be folded. Each word stays short enough that a header name
// and one word fit a line of 78.
QByteArray encodedWords(const QString &text)
{
    constexpr qsizetype MaxBytes = 39; // 52 base64 characters + 12 of frame = 64
    QByteArrayList words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken whole so a chunk never splits a character; a high surrogate at
        // the very end is taken alone.
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray bytes = text.mid(i, len).toUtf8();
        // Example: with 38 bytes in the chunk, an "ö" (2 bytes) would make 40 > 39, so the chunk
        // closes at 38 and "ö" starts the next one.
        if (chunk.size() + bytes.size() > MaxBytes) {
            words << chunk;
            chunk.clear();
        }
        chunk += bytes;
        i += len;
    }
    if (!chunk.isEmpty())
        words << chunk;
    QByteArrayList encoded;
    // Each chunk is base64-encoded on its own, making one complete encoded word; the blanks
    // between words are where headerField may fold.
    for (const QByteArray &w : words)
        encoded << "=?UTF-8?B?" + w.toBase64() + "?=";
    return encoded.join(' ');
}

// One header field, folded before blanks so that lines keep to 78 characters where the
// text allows it (RFC 5322, 2.2.3).
QByteArray headerField(const char *name, const QByteArray &value)
{
    QByteArray rest = QByteArray(name) + ": " + value;
    // The cut must lie past "Name: ", or a fold right after the colon would leave the name alone
    // on its line.
    const qsizetype firstPossible = qstrlen(name) + 2;
    QByteArray out;
    qsizetype minimum = firstPossible;
    // Cuts at the last blank at or before index 78, else at the first blank after it; with no
    // usable blank the line stays long. The blank begins the continuation line as folding
    // whitespace, so after the first cut any blank from index 1 may serve.
    while (rest.size() > 78) {
        qsizetype cut = rest.lastIndexOf(' ', 78);
        if (cut < minimum)
            cut = rest.indexOf(' ', 79);
        if (cut < minimum)
            break;
        out += rest.left(cut) + "\r\n";
        rest = rest.mid(cut);
        minimum = 1;
    }
    return out + rest + "\r\n";
}

QByteArray headerText(const QString &text)
{
    const QString t = oneLine(text);
    return isPlainAscii(t) ? t.toLatin1() : encodedWords(t);
}

QByteArray displayName(const QString &name)
{
    const QString n = oneLine(name);
    if (n.isEmpty())
        return QByteArray();
    if (!isPlainAscii(n))
        return encodedWords(n);
    QString quoted = n;
    // Backslashes are escaped before quotes; the other order would double the backslashes added
    // for the quotes.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return '"' + quoted.toLatin1() + '"';
}

// Quoted-printable (RFC 2045) of one line without its line end; soft breaks keep every
// line at 76 characters at most.
QByteArray quotedPrintableLine(const QByteArray &line)
{
    QByteArray out;
    qsizetype column = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line.at(i));
        const bool last = i == line.size() - 1;
        QByteArray token;
        // Printable bytes other than '=' go as they are; blank and tab too, except as the line's
        // last byte. All else becomes =XX in upper-case hex, e.g. 0xC3 gives "=C3" and a trailing
        // blank gives "=20".
        if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
            token = QByteArray(1, static_cast<char>(c));
        else
            token = '=' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        // 75 leaves room for the "=" of a soft break within 76; a token such as "=C3" is never
        // split but moves whole to the next line.
        if (column + token.size() > 75) {
            out += "=\r\n";
            column = 0;
        }
        out += token;
        column += token.size();
    }
    return out;
}

QByteArray quotedPrintable(const QString &body)
{
    QString text = body;
    // Every line-end form becomes LF, then each line is sent with CR LF; an empty body gives one
    // empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QByteArray out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines)
        out += quotedPrintableLine(line.toUtf8()) + "\r\n";
    return out;
}

QString domainOf(const QString &address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    const QString domain = at >= 0 ? address.mid(at + 1) : QString();
    return domain.isEmpty() ? QStringLiteral("localhost") : domain;
}

QByteArray messageText(const MailMessage &m, const QDateTime &now)
{
    QByteArray text;
    const auto header = [&text](const char *name, const QByteArray &value) { text += headerField(name, value); };
    // The time comes from the caller (Clock::now in send).
    header("Date", now.toString(Qt::RFC2822Date).toLatin1());
    QByteArray from = displayName(m.senderName);
    // Without a display name the field is just "<address>".
    from += (from.isEmpty() ? "<" : " <") + m.senderAddress.trimmed().toLatin1() + '>';
    header("From", from);
    QByteArrayList to;
    for (const QString &r : m.recipients)
        to << r.trimmed().toLatin1();
    // Addresses go in without encoding; send has already held each to usableAddress, so toLatin1
    // loses nothing.
    header("To", to.join(", "));
    if (!m.replyTo.trimmed().isEmpty())
        header("Reply-To", m.replyTo.trimmed().toLatin1());
    header("Subject", headerText(m.subject));
    header("Message-ID", '<' + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@'
                             + domainOf(m.senderAddress.trimmed()).toLatin1() + '>');
    header("MIME-Version", "1.0");
    header("Content-Type", "text/plain; charset=UTF-8");
    header("Content-Transfer-Encoding", "quoted-printable");
    // The empty line separates the header from the body.
    text += "\r\n";
    text += quotedPrintable(m.body);
    return text;
}

// An address fit for the envelope and the headers: ASCII, an "@", nothing that could end
// the header or the angle brackets.
bool usableAddress(const QString &address)
{
    const QString a = address.trimmed();
    if (a.isEmpty() || !a.contains(QLatin1Char('@')) || !isPlainAscii(a))
        return false;
    for (const QChar c : a) {
        // A blank, bracket or comma would break the "<address>" envelope form or the comma-joined
        // To list.
        if (c == QLatin1Char(' ') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char(','))
            return false;
    }
    return true;
}

struct Upload {
    QByteArray data;
    qsizetype pos = 0;
};

// libcurl read callback: copies at most size×count bytes from pos on. Once pos reaches the end it
// returns 0, which curl takes as the end of the upload.
size_t readUpload(char *buffer, size_t size, size_t count, void *user)
{
    auto *u = static_cast<Upload *>(user);
    const qsizetype n = std::min<qsizetype>(static_cast<qsizetype>(size * count), u->data.size() - u->pos);
    memcpy(buffer, u->data.constData() + u->pos, static_cast<size_t>(n));
    u->pos += n;
    return static_cast<size_t>(n);
}

} // namespace

SmtpClient::SmtpClient() = default;
SmtpClient::~SmtpClient() = default;

void SmtpClient::setServer(const QString &server) { m_server = server; }
void SmtpClient::setAccount(const QString &account) { m_account = account; }
void SmtpClient::setPassword(const QString &password) { m_password = password; }

bool SmtpClient::prepare(curl::Handle &h)
{
    // Cleared first, so a step that succeeds leaves lastError empty.
    m_lastError.clear();
    if (!h) {
        m_lastError = QStringLiteral("Die Mail-Bibliothek konnte nicht gestartet werden.");
        return false;
    }
    // Default ports by scheme: 25 for smtp, 465 for smtps.
    const auto url = curl::serverUrl(m_server, {{"smtp", 25}, {"smtps", 465}});
    if (!url) {
        m_lastError = QStringLiteral("Die Adresse des Mailservers fehlt oder ist ungültig.");
        return false;
    }
    CURL *c = h.get();
    curl_easy_setopt(c, CURLOPT_URL, url->toString(QUrl::FullyEncoded).toUtf8().constData());
    // curl refuses any scheme other than these two.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, TimeoutMs);
    // This option takes seconds, hence the division.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, TimeoutMs / 1000);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 3 * TimeoutMs);
    return true;
}

int SmtpClient::finish(curl::Handle &h, int code)
{
    if (code == CURLE_OK)
        return 1;
    m_lastError = curl::errorText(h, static_cast<CURLcode>(code), m_password);
    return 0;
}

int SmtpClient::connect()
{
    curl::Handle h;
    if (!prepare(h))
        return 0;
    // curl stops once the connection stands; no mail command follows.
    curl_easy_setopt(h.get(), CURLOPT_CONNECT_ONLY, 1L);
    return finish(h, curl_easy_perform(h.get()));
}

int SmtpClient::login()
{
    curl::Handle h;
    if (!prepare(h))
        return 0;
    const QByteArray account = m_account.toUtf8();
    const QByteArray password = m_password.toUtf8();
    curl_easy_setopt(h.get(), CURLOPT_USERNAME, account.constData());
    curl_easy_setopt(h.get(), CURLOPT_PASSWORD, password.constData());
    // curl authenticates before issuing NOOP, so wrong credentials fail this call without any mail
    // being sent.
    curl_easy_setopt(h.get(), CURLOPT_CUSTOMREQUEST, "NOOP");
    return finish(h, curl_easy_perform(h.get()));
}

int SmtpClient::send(const MailMessage &message)
{
    curl::Handle h;
    if (!prepare(h))
        return 0;
    // All addresses are checked before curl runs, and the first bad one is reported. Addresses are
    // shown through oneLine so a line break in the input cannot split the message.
    if (!usableAddress(message.senderAddress)) {
        m_lastError = QStringLiteral("Die Absenderadresse fehlt oder ist ungültig.");
        return 0;
    }
    if (message.recipients.isEmpty()) {
        m_lastError = QStringLiteral("Es ist kein Empfänger angegeben.");
        return 0;
    }
    for (const QString &r : message.recipients) {
        if (!usableAddress(r)) {
            m_lastError = QStringLiteral("Die Empfängeradresse \"%1\" ist ungültig.").arg(oneLine(r));
            return 0;
        }
    }
    if (!message.replyTo.trimmed().isEmpty() && !usableAddress(message.replyTo)) {
        m_lastError = QStringLiteral("Die Antwortadresse \"%1\" ist ungültig.").arg(oneLine(message.replyTo));
        return 0;
    }

    CURL *c = h.get();
    const QByteArray account = m_account.toUtf8();
    const QByteArray password = m_password.toUtf8();
    curl_easy_setopt(c, CURLOPT_USERNAME, account.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());

    // Envelope addresses go in angle brackets, as SMTP MAIL FROM and RCPT TO expect.
    const QByteArray from = '<' + message.senderAddress.trimmed().toLatin1() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_slist *rcpt = nullptr;
    for (const QString &r : message.recipients)
        rcpt = curl_slist_append(rcpt, ('<' + r.trimmed().toLatin1() + '>').constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);

    // The upload buffer lives on this frame and must outlive curl_easy_perform, which reads it
    // through readUpload.
    Upload upload{messageText(message, Clock::now()), 0};
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &readUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    // The size is given up front, so curl knows the full length of the upload before it starts.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.data.size()));

    const int result = finish(h, curl_easy_perform(c));
    // Freed only after the transfer, since curl uses the list while it runs; the early returns
    // above come before it exists.
    curl_slist_free_all(rcpt);
    return result;
}

} // namespace zy
