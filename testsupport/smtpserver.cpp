#include "testsupport/smtpserver.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace zy::test {

namespace {

// An SMTP server that requires a login and stores each message it receives, as Python's
// own mail parser reads it, in mail<n>.json.
const char *const SmtpServerScript = R"PY(
import asyncio, json, logging, os, sys, threading, warnings
from email import policy
from email.parser import BytesParser
from aiosmtpd.smtp import SMTP, AuthResult

warnings.filterwarnings("ignore")
logging.disable(logging.CRITICAL)
out_dir, user = sys.argv[1], sys.argv[2]
password = os.environ["ZY_TEST_SMTP_PASSWORD"]

def authenticator(server, session, envelope, mechanism, auth_data):
    ok = auth_data.login == user.encode() and auth_data.password == password.encode()
    # A refusal must stay unhandled, or the client never hears 535.
    return AuthResult(success=ok, handled=False)

class Handler:
    count = 0

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content
        msg = BytesParser(policy=policy.default).parsebytes(raw)
        Handler.count += 1
        sender = msg["From"].addresses[0]
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "from_name": sender.display_name,
            "from_address": sender.addr_spec,
            "to": [a.addr_spec for a in msg["To"].addresses],
            "reply_to": str(msg["Reply-To"]) if msg["Reply-To"] else None,
            "subject": str(msg["Subject"]),
            "date": int(msg["Date"].datetime.timestamp()) if msg["Date"] and msg["Date"].datetime else None,
            "message_id": str(msg["Message-ID"]) if msg["Message-ID"] else None,
            "content_type": msg.get_content_type(),
            "charset": msg.get_content_charset(),
            "body": msg.get_content(),
            "raw": raw.decode("latin-1"),
            "defects": len(msg.defects),
        }
        path = os.path.join(out_dir, "mail%d.json" % Handler.count)
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump(record, f, ensure_ascii=False)
        os.replace(path + ".tmp", path)
        return "250 OK"

async def main():
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: SMTP(Handler(), authenticator=authenticator, auth_required=True,
                     auth_require_tls=False, hostname="zy-test"),
        "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await asyncio.Event().wait()

def watch_stdin():
    sys.stdin.read()
    os._exit(0)

threading.Thread(target=watch_stdin, daemon=True).start()
asyncio.run(main())
)PY";

} // namespace

bool LocalSmtpServer::start(const QString &account, const QString &password)
{
    // Without its temporary folder there is nowhere for the script to store mail, so the server is
    // not started at all.
    if (!m_mails.isValid())
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password reaches the script as ZY_TEST_SMTP_PASSWORD in its environment rather than
    // among its arguments; every other variable of this process is kept.
    env.insert(QStringLiteral("ZY_TEST_SMTP_PASSWORD"), password);
    // The script reads the two arguments as its output folder and the login name it accepts.
    return m_server.start(QString::fromUtf8(SmtpServerScript), {m_mails.path(), account}, env);
}

QString LocalSmtpServer::address() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

QJsonObject LocalSmtpServer::received(int n) const
{
    // The script raises its counter before naming the file, so the first message is mail1.json and
    // the third mail3.json.
    QFile f(m_mails.filePath(QStringLiteral("mail%1.json").arg(n)));
    // A message not yet received, or an n of 0 or below, has no file and gives an empty object.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The script writes into mail<n>.json.tmp and renames it only when complete, so a file found
    // here is whole.
    return QJsonDocument::fromJson(f.readAll()).object();
}

qsizetype LocalSmtpServer::receivedCount() const
{
    // The pattern must match the whole name, so a mail<n>.json.tmp still being written is not
    // counted.
    return QDir(m_mails.path()).entryList({QStringLiteral("mail*.json")}, QDir::Files).size();
}

} // namespace zy::test
