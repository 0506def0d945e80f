/*
 * Drives a SmtpClient against a local test SMTP server that each test starts with a fixed account
 * and password. The tests then check what the server reports having received, as JSON objects
 * fetched by index starting at 1. The fixture points the client at the server's port, passes the
 * credentials, and builds a support mail that single tests alter. The client's calls return 1 on
 * success and 0 on failure, with lastError holding the reason. TearDown resets the clock that one
 * test fixes.
 */
#include "platform/clock.h"
#include "platform/smtp.h"
#include "testsupport/smtpserver.h"
#include "testsupport/printers.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Account = QStringLiteral("zy-support");
const QString Password = QStringLiteral("Geh31m-Pw-4711");

class SmtpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server's failure text is printed so that a server which cannot start explains
        // itself, instead of every test failing later.
        ASSERT_TRUE(server.start(Account, Password)) << server.failure().toStdString();
    }
    // Resetting here keeps a fixed time from leaking into later tests, even when an assertion
    // ended the test early.
    void TearDown() override { zy::Clock::set(std::nullopt); }

    // The password defaults to the account's own, so only the wrong-password test passes another
    // one.
    void configure(zy::SmtpClient &c, const QString &password = Password) const
    {
        // The server is given as host and port, without a scheme.
        c.setServer(QStringLiteral("127.0.0.1:%1").arg(server.port()));
        c.setAccount(Account);
        c.setPassword(password);
    }

    QJsonObject received(int n) const { return server.received(n); }
    qsizetype receivedCount() const { return server.receivedCount(); }

    static zy::MailMessage supportMail()
    {
        zy::MailMessage m;
        m.senderName = QStringLiteral("Haldris Support");
        m.senderAddress = QStringLiteral("support@haldris.example");
        // The long subject with umlauts and an ampersand must come back from the server unchanged,
        // so header encoding and folding are both exercised.
        m.subject = QStringLiteral("SUPPORTANFRAGE (Zeitarbeit Müller & Söhne GmbH Niederlassung Düsseldorf-Süd)");
        m.recipients = {QStringLiteral("hotline@haldris.example"), QStringLiteral("archiv@haldris.example")};
        m.replyTo = QStringLiteral("buero@mueller-soehne.example");
        return m;
    }

    zy::test::LocalSmtpServer server;
};

TEST_F(SmtpTest, SendsCompleteMessage)
{
    const QDateTime sentAt(QDate(2024, 3, 15), QTime(10, 20, 30));
    // The Date header is compared as seconds since the epoch against this fixed time, so the
    // result does not depend on when the test runs.
    zy::Clock::set(sentAt);

    zy::MailMessage m = supportMail();
    // The support report: lines ended by a lone CR, umlauts, a line that starts with a dot
    // (the SMTP end mark), a line longer than a mail line may be, trailing blanks.
    const QString longLine = QStringLiteral("SQL-BEFEHL = SELECT ") + QString(120, QLatin1Char('x')) + QStringLiteral(" FROM Zy.tblPers");
    m.body = QStringLiteral("BERICHTSDATUM = 15.03.2024 10:20:30\rKUNDE = Müller & Söhne – Straße 5 €\r.\r"
                            ".versteckt\rZEILE = 3   \r") + longLine;

    zy::SmtpClient c;
    configure(c);
    // The calls run in order: connect, then login, then send, and each must return 1.
    ASSERT_EQ(c.connect(), 1) << c.lastError().toStdString();
    ASSERT_EQ(c.login(), 1) << c.lastError().toStdString();
    ASSERT_EQ(c.send(m), 1) << c.lastError().toStdString();

    ASSERT_EQ(receivedCount(), 1);
    const QJsonObject r = received(1);
    EXPECT_EQ(r["mail_from"].toString(), "support@haldris.example");
    EXPECT_EQ(r["rcpt_tos"].toArray(), QJsonArray({"hotline@haldris.example", "archiv@haldris.example"}));
    EXPECT_EQ(r["from_name"].toString(), "Haldris Support");
    EXPECT_EQ(r["from_address"].toString(), "support@haldris.example");
    EXPECT_EQ(r["to"].toArray(), QJsonArray({"hotline@haldris.example", "archiv@haldris.example"}));
    EXPECT_EQ(r["reply_to"].toString(), "buero@mueller-soehne.example");
    EXPECT_EQ(r["subject"].toString(), m.subject);
    EXPECT_EQ(r["date"].toInteger(), sentAt.toSecsSinceEpoch());
    EXPECT_FALSE(r["message_id"].toString().isEmpty());
    EXPECT_EQ(r["content_type"].toString(), "text/plain");
    EXPECT_EQ(r["charset"].toString().toLower(), "utf-8");
    EXPECT_EQ(r["defects"].toInt(), 0);

    QString body = r["body"].toString();
    // The server's body may use CR LF. Turning CR LF into LF lets the expected text use \n. Each
    // lone CR of the input comes back as a line break, the long line arrives whole, and a final
    // line break is added.
    body.replace("\r\n", "\n");
    EXPECT_EQ(body, QStringLiteral("BERICHTSDATUM = 15.03.2024 10:20:30\nKUNDE = Müller & Söhne – Straße 5 €\n.\n"
                                   ".versteckt\nZEILE = 3   \n") + longLine + "\n");

    // On the wire: CR LF line ends only, and no line beyond the 78 characters mail asks for.
    const QString raw = r["raw"].toString();
    // After splitting on CR LF, no piece may hold a stray CR or LF. No piece may exceed 78
    // characters either, so the 120-character line must have been broken for transport even though
    // the body decodes it whole.
    const QStringList lines = raw.split("\r\n");
    for (const QString &line : lines) {
        EXPECT_FALSE(line.contains('\r') || line.contains('\n')) << line.toStdString();
        EXPECT_LE(line.size(), 78) << line.toStdString();
    }
}

TEST_F(SmtpTest, NoReplyToWithoutReplyAddressAndQuotedDisplayName)
{
    zy::MailMessage m = supportMail();
    m.replyTo.clear();
    m.senderName = QStringLiteral("Support \"Zentrale\"");
    m.subject = QStringLiteral("Kurzer Betreff");
    m.recipients = {QStringLiteral("hotline@haldris.example")};
    m.body = QStringLiteral("Text");

    zy::SmtpClient c;
    configure(c);
    ASSERT_EQ(c.send(m), 1) << c.lastError().toStdString();
    const QJsonObject r = received(1);
    // With replyTo empty, no Reply-To header is sent, and the server reports the field as null.
    EXPECT_TRUE(r["reply_to"].isNull());
    EXPECT_EQ(r["from_name"].toString(), "Support \"Zentrale\"");
    EXPECT_EQ(r["subject"].toString(), "Kurzer Betreff");
}

TEST_F(SmtpTest, WrongPasswordFailsLoginWithoutRevealingIt)
{
    const QString wrong = QStringLiteral("Falsch-Pw-0815");
    zy::SmtpClient c;
    configure(c, wrong);
    // connect only reaches the server; the wrong password first shows up at login.
    EXPECT_EQ(c.connect(), 1) << "the server itself is reachable";
    EXPECT_EQ(c.login(), 0);
    EXPECT_FALSE(c.lastError().isEmpty());
    // The error text must not echo the password used, both after login and after send.
    EXPECT_FALSE(c.lastError().contains(wrong)) << c.lastError().toStdString();

    // send connects and logs in on its own, as the test that calls it without connect shows. Here
    // it fails at login again and nothing arrives.
    EXPECT_EQ(c.send(supportMail()), 0);
    EXPECT_FALSE(c.lastError().isEmpty());
    EXPECT_FALSE(c.lastError().contains(wrong)) << c.lastError().toStdString();
    EXPECT_EQ(receivedCount(), 0);
}

TEST_F(SmtpTest, RefusesUnusableAddressesBeforeSending)
{
    zy::SmtpClient c;
    configure(c);
    zy::MailMessage m = supportMail();
    // The recipient carries CR LF and a second RCPT command; send must refuse it rather than pass
    // it on.
    m.recipients = {QStringLiteral("hotline@haldris.example>\r\nRCPT TO:<other@example.com")};
    EXPECT_EQ(c.send(m), 0);
    EXPECT_FALSE(c.lastError().isEmpty());

    m = supportMail();
    m.recipients.clear();
    EXPECT_EQ(c.send(m), 0);
    EXPECT_EQ(c.lastError(), QStringLiteral("Es ist kein Empfänger angegeben."));

    m = supportMail();
    m.senderAddress.clear();
    EXPECT_EQ(c.send(m), 0);
    // An empty sender address is refused as well. The count shows that none of the three mails
    // reached the server.
    EXPECT_EQ(receivedCount(), 0);
}

TEST(SmtpClientAlone, UnreachableServer)
{
    zy::SmtpClient c;
    // closedPort gives a port where nothing listens, so connect fails with an error. The following
    // login fails too, without echoing the password.
    c.setServer(QStringLiteral("smtp://127.0.0.1:%1").arg(zy::test::closedPort()));
    c.setAccount(Account);
    c.setPassword(Password);
    EXPECT_EQ(c.connect(), 0);
    EXPECT_FALSE(c.lastError().isEmpty());
    EXPECT_EQ(c.login(), 0);
    EXPECT_FALSE(c.lastError().contains(Password));

    // An empty address, a scheme other than smtp, and a scheme without a host all give the same
    // fixed address error.
    for (const char *server : {"", "http://127.0.0.1:25", "smtp://"}) {
        c.setServer(QString::fromLatin1(server));
        EXPECT_EQ(c.connect(), 0) << server;
        EXPECT_EQ(c.lastError(), QStringLiteral("Die Adresse des Mailservers fehlt oder ist ungültig.")) << server;
    }
}

} // namespace
