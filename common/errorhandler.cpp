#include "common/forms/griddatacontrol.h"
#include "common/modules.h"
#include "common/session.h"
#include "common/version.h"
#include "database/db.h"
#include "platform/actionwindow.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "platform/smtp.h"
#include "platform/utility.h"
#include "platform/variant.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <exception>
#include <optional>

namespace zy {

namespace {


// A value as the classic "&" concatenation shows it: Null and Empty as "".
QString concatText(const QVariant &v)
{
    try {
        return vb::hasValue(v) ? vb::toString(v) : QString();
    } catch (...) {
        return QString();
    }
}

QString replyAddress()
{
    const QString address = concatText(session().psyValue(28));
    return util::isValidEmail(address) ? address : QString();
}

void warn(const QString &message) { Prompt::message(message, MsgIcon::Warning, MsgButtons::Ok); }

// Sends the support report; each failing step shows its message and ends the sending.
void sendSupportMail(const QString &report)
{
    const QString failed = QStringLiteral("Mailversand nicht möglich!");
    SmtpClient smtp;
    const QString server = InstallationSettings::value(QStringLiteral("Support/Server"));
    const QString sender = InstallationSettings::value(QStringLiteral("Support/Sender"));
    const QString recipient = InstallationSettings::value(QStringLiteral("Support/Recipient"));
    if (server.isEmpty() || sender.isEmpty() || recipient.isEmpty()) {
        warn(failed + kCr + QStringLiteral("Der Mailversand ist nicht eingerichtet."));
        return;
    }
    smtp.setServer(server);
    smtp.setAccount(InstallationSettings::value(QStringLiteral("Support/Account")));
    smtp.setPassword(InstallationSettings::value(QStringLiteral("Support/Password")));

    MailMessage mail;
    mail.senderName = QStringLiteral("Haldris Support");
    mail.senderAddress = sender;
    mail.subject = QStringLiteral("SUPPORTANFRAGE (") + concatText(session().psyValue(0)).left(40) + QLatin1Char(')');
    mail.body = report;
    mail.recipients = {recipient};
    mail.replyTo = replyAddress();

    if (smtp.connect() != 1) {
        warn(failed + kCr + QStringLiteral("Der Mailserver ist nicht erreichbar.") + kCr + smtp.lastError());
        return;
    }
    if (smtp.login() != 1) {
        warn(failed + kCr + QStringLiteral("Der Login am Mailserver ist fehlgeschlagen.") + kCr + smtp.lastError());
        return;
    }
    if (smtp.send(mail) == 1)
        Prompt::message(QStringLiteral("Ihre Supportanfrage wurde versandt."), MsgIcon::Information, MsgButtons::Ok);
    else
        warn(failed + kCr + smtp.lastError());
}

// Tests the OLE DB connection and opens it again only when it is broken: nothing when it
// works then, else the failure (the database cannot be reached, or another one answers
// in its place). A connection found closed is opened again only after a failure that lost
// it (`lost`): otherwise it was closed on purpose, or never opened.
std::optional<db::DbError> adoFailure(int timeoutSeconds, bool lost)
{
    SessionState &st = session();
    {
        // One that failed to open again after it broke is tested as an open one.
        const QSqlDatabase ado = st.cnADO();
        if (!ado.isValid() || (!lost && !ado.isOpen() && !ado.isOpenError()))
            return std::nullopt;
        // A sound connection stays: opening it anew would read every grid again.
        if (db::isSound(ado))
            return std::nullopt;
    }
    try {
        st.connectionsOpened();
        db::close(kAdoConnection);
        db::OpenOptions options;
        options.timeoutSeconds = timeoutSeconds;
        db::openAgain(db::ConnectString::parse(st.gstrADOConnect, Paths::dataSourceFile()), kAdoConnection, options);
    } catch (const db::DbError &e) {
        // openAgain says unreachable, replaced, damaged, read-only or full.
        return e.kind() == db::DbError::Kind::Other ? db::DbError(db::DbError::Kind::Unreachable, e.message()) : e;
    } catch (...) {
        return db::DbError(db::DbError::Kind::Unreachable, QString());
    }
    adoReopened();
    return std::nullopt;
}

// The other connection of the session, opened again only when it is broken.
void reopenDaoWhenBroken()
{
    SessionState &st = session();
    {
        const QSqlDatabase dao = st.cnDAO();
        if (!dao.isValid() || db::isSound(dao))
            return;
    }
    try {
        db::openAgain(db::ConnectString::parse(st.gstrDAOConnect, Paths::dataSourceFile()), kDaoConnection);
    } catch (...) {
        // The next action that needs it says so.
    }
}

// The database failure in hand (the routine runs inside its caller's handler), if it is one.
std::optional<db::DbError> failureInHand()
{
    const std::exception_ptr failure = std::current_exception();
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const db::DbError &e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

// The action to try again: the window the clerk works in, and the routine that failed.
QString actionName(const QString &routine)
{
    QWidget *window = actionWindow();
    if (!window)
        window = QApplication::activeWindow();
    if (!window && QApplication::focusWidget())
        window = QApplication::focusWidget()->window();
    const QString title = window ? window->windowTitle() : QString();
    return title.isEmpty() ? routine : QStringLiteral("%1 (%2)").arg(title, routine);
}

void tellUnreachable(const QString &routine)
{
    warn(QStringLiteral("Der Datenbankserver ist nicht erreichbar.") + kCr
         + QStringLiteral("Ihre Eingaben bleiben in den Fenstern erhalten. Bitte versuchen Sie es noch einmal, sobald "
                          "die Verbindung wieder besteht: ")
         + actionName(routine) + QLatin1Char('.'));
}

// Another database stands where the session's stood: no action of this session can
// write there, so the clerk is told what happened and that only a new start helps.
void tellReplaced(const db::DbError &e, const QString &routine)
{
    warn(e.message() + kCr + QStringLiteral("Es wurde nichts gespeichert: ") + actionName(routine) + QLatin1Char('.') + kCr
         + QStringLiteral("Bitte beenden Sie Tesk.Zy und starten Sie es neu; dann arbeitet es mit der Datenbank, die "
                          "jetzt dort steht."));
}

bool tellDatabaseGone(const db::DbError &e, const QString &routine);

// The session's database as the clerk knows it (SQLite's file), also while its
// connection is closed.
QString databaseName()
{
    const QString open = session().cnADO().databaseName();
    if (!open.isEmpty())
        return QDir::toNativeSeparators(open);
    try {
        return QDir::toNativeSeparators(
            db::ConnectString::parse(session().gstrADOConnect, Paths::dataSourceFile()).database());
    } catch (...) {
        return QString();
    }
}

// What opening the database again after a failure found: the database itself told
// (another one in its place, or damaged, read-only, full), else that it is away.
void tellReopenFailure(const db::DbError &again, const QString &routine)
{
    if (again.kind() == db::DbError::Kind::Unreachable || again.kind() == db::DbError::Kind::Busy
        || !tellDatabaseGone(again, routine))
        tellUnreachable(routine);
}

// Says why the database failed, when it is no fault of the program; false when it is one.
bool tellDatabaseGone(const db::DbError &e, const QString &routine)
{
    switch (e.kind()) {
    case db::DbError::Kind::Busy:
        warn(QStringLiteral("Ein anderer Arbeitsplatz arbeitet gerade mit diesen Daten.") + kCr
             + QStringLiteral("Bitte versuchen Sie es in einem Augenblick noch einmal: ") + actionName(routine)
             + QLatin1Char('.'));
        return true;
    case db::DbError::Kind::Unreachable:
        // A PostgreSQL session ends when its database is replaced: only opening it again
        // tells an outage from another database under the address.
        if (const std::optional<db::DbError> again = adoFailure(10, true))
            tellReopenFailure(*again, routine);
        else
            tellUnreachable(routine);
        return true;
    case db::DbError::Kind::Replaced:
        tellReplaced(e, routine);
        return true;
    case db::DbError::Kind::Damaged:
    case db::DbError::Kind::ReadOnly:
    case db::DbError::Kind::Full:
        warn(e.faultText(databaseName()) + kCr + QStringLiteral("Es wurde nichts gespeichert: ")
             + actionName(routine) + QLatin1Char('.'));
        return true;
    case db::DbError::Kind::SessionRefused:
        warn(e.message() + kCr + QStringLiteral("Es wurde nichts gespeichert: ") + actionName(routine) + QLatin1Char('.') + kCr
             + QStringLiteral("Bitte beenden Sie Tesk.Zy; gespeichert wird erst wieder in einer Sitzung eines Benutzers, "
                              "der vorhanden und nicht gesperrt ist."));
        return true;
    case db::DbError::Kind::Other:
        break;
    }
    return false;
}

} // namespace

QString fktAllSupportReport(const QString &strFunktion, const QString &strSQL, int intZeile)
{
    const SessionState &st = session();
    const QString reply = replyAddress();
    const QStringList lines{
        QStringLiteral("BERICHTSDATUM = ") + vb::toString(Clock::now()),
        QStringLiteral("KUNDE = ") + concatText(st.psyValue(0)),
        QStringLiteral("ANTWORTADRESSE = ") + (reply.isEmpty() ? QStringLiteral("[unbekannt]") : reply),
        QStringLiteral("KUNDENNUMMER = ") + concatText(st.gvarKDNR),
        QStringLiteral("SERIENNUMMER = ") + concatText(st.psyValue(16)),
        QStringLiteral("USERCODE = ") + concatText(st.psyValue(40)),
        QStringLiteral("IP-ADRESSE = ") + util::ipAddress(),
        QStringLiteral("BETRIEBSSYSTEM = ") + util::operatingSystemName(),
        QStringLiteral("WINDOWS-BENUTZER = ") + util::userName(),
        QStringLiteral("TESK-BENUTZER = ") + st.typUser.strName,
        QStringLiteral("TESK-MANDANTENNUMMER = ") + st.mandant,
        QStringLiteral("TESK-VERSION = ") + ProgramVersion::text(),
        QStringLiteral("FEHLER IN = ") + strFunktion,
        QStringLiteral("ZEILE = ") + QString::number(intZeile),
        QStringLiteral("SQL-BEFEHL = ") + strSQL,
    };
    return lines.join(kCr);
}

QVariant fktAllErrorHandler(const QString &strFunktion, const QString &strSQL, int intZeile)
{
    try {
        // No fault of the program: no report, no mail offer; every window keeps its edits.
        if (const std::optional<db::DbError> failure = failureInHand(); failure && tellDatabaseGone(*failure, strFunktion))
            return {};
        fktAllSetClipboard(strSQL);
        const QString report = fktAllSupportReport(strFunktion, strSQL, intZeile);
        const QString hotline = InstallationSettings::value(QStringLiteral("Support/Hotline"));
        const QString message =
            QStringLiteral("FEHLER in ") + strFunktion + QLatin1Char(':') + kCr + QStringLiteral("Zeile: ")
            + QString::number(intZeile) + kCr + strSQL + kCr + QStringLiteral("Bitte wenden Sie sich an die Hersteller-Hotline: ")
            + hotline + kCr + kCr + report + kCr
            + QStringLiteral("Sind Sie damit einverstanden, dass Tesk.Zy eine automatische Email an Haldris sendet?") + kCr
            + QStringLiteral("Sie erhalten dann schnellstmöglich Unterstützung. Es werden nur die angezeigten Daten übertragen.");
        const MsgResult answer = Prompt::message(message, MsgIcon::Warning, MsgButtons::YesNo);
        const bool alt = Keyboard::altHeld();

        if (answer == MsgResult::Yes) {
            try {
                sendSupportMail(report);
            } catch (const std::exception &e) {
                warn(QStringLiteral("Mailversand nicht möglich!") + kCr + QString::fromUtf8(e.what()));
            }
        }

        // A failed mail still goes on to test the connection. A database that cannot be
        // reached ends nothing: the clerk is told, and the next action opens it again.
        // A server that is slow to answer after a failure gets longer than a normal open.
        if (const std::optional<db::DbError> failure = adoFailure(100, false)) {
            tellReopenFailure(*failure, strFunktion);
            return {};
        }
        reopenDaoWhenBroken();

        if (alt && !strSQL.isEmpty())
            fktAllISQL();
    } catch (...) {
        // The error routine raises nothing to its caller.
    }
    return {};
}

} // namespace zy
