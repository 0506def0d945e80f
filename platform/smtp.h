#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QStringList>

namespace zy {

// A plain-text mail.
struct MailMessage {
    QString senderName;    // display name of the sender, e.g. "Haldris Support"
    QString senderAddress;
    QString subject;
    QString body;          // any line ends (CR, LF, CR LF); sent as CR LF
    QStringList recipients;
    QString replyTo;       // empty: no Reply-To header
};

namespace curl { class Handle; }

// Sends mail through an SMTP server. Each step opens its own session and answers 1 on
// success, 0 otherwise; lastError() then says why (never with the password in it).
// STARTTLS is used whenever the server offers it; "smtps://" speaks TLS from the start.
class ZY_EXPORT SmtpClient {
public:
    SmtpClient();
    ~SmtpClient();
    SmtpClient(const SmtpClient &) = delete;
    SmtpClient &operator=(const SmtpClient &) = delete;

    // "smtp://host:port", "smtps://host:port", "host:port" or "host"; port 25 (smtps: 465)
    // when none is given.
    void setServer(const QString &server);
    void setAccount(const QString &account);
    void setPassword(const QString &password);

    // Reaches the server and reads its greeting.
    int connect();
    // Opens a session with the account and password.
    int login();
    // Logs in and transfers the message.
    int send(const MailMessage &message);

    QString lastError() const { return m_lastError; }

private:
    bool prepare(curl::Handle &handle);
    int finish(curl::Handle &handle, int code);

    QString m_server;
    QString m_account;
    QString m_password;
    QString m_lastError;
};

} // namespace zy
