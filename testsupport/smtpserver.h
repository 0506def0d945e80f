#pragma once
#include "testsupport/localserver.h"

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

namespace zy::test {

// An SMTP server on 127.0.0.1 that requires a login and keeps every message it receives,
// as Python's own mail parser reads it.
class LocalSmtpServer {
public:
    bool start(const QString &account, const QString &password);
    int port() const { return m_server.port(); }
    QString failure() const { return m_server.failure(); }
    // "127.0.0.1:<port>", as the mail settings name a server.
    QString address() const;

    // The n-th message received (from 1): mail_from, rcpt_tos, from_name, from_address,
    // to, reply_to, subject, date, message_id, content_type, charset, body, raw, defects.
    // Empty when there is none.
    QJsonObject received(int n) const;
    qsizetype receivedCount() const;

private:
    QTemporaryDir m_mails;
    LocalServer m_server;
};

} // namespace zy::test
