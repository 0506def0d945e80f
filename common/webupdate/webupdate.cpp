/*
 * Checks an FTP update server for a newer fix package of the installed version and, on consent,
 * leaves a request for an external updater. fktAllWebupdate reads the server settings, connects
 * with TLS required, lets bestFix pick the highest acceptable fix from the version's folder, asks
 * the user, and on Yes calls handOver. handOver writes the registry value and then sets the quit
 * command. Each step stores a number in a shared step counter. When a StepFailed or any other
 * std::exception ends the check, that number goes to fktAllErrorHandler, and the FTP connection is
 * closed on every path.
 */
#include "common/webupdate/webupdate.h"

#include "common/modules.h"
#include "common/session.h"
#include "common/version.h"
#include "platform/ftp.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "platform/updateserver.h"
#include "platform/variant.h"

#include <QRegularExpression>

#include <stdexcept>

namespace zy {

namespace {


// An information box with only an OK button; every message except the install question goes
// through it.
void inform(const QString &text) { Prompt::message(text, MsgIcon::Information, MsgButtons::Ok); }

// A failed step of the check; the error routine reports it.
struct StepFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The candidate fix: fix 0 means none was found, version is the three characters that follow the
// two leading letters of the name, and date is the listing's time in local time, as text.
struct Offer {
    int fix = 0;
    QString name;
    QString version;
    QString date;
};

// Steps 22703 to 22718: the best fix of the version's folder.
Offer bestFix(FtpClient &ftp, int &step)
{
    // The step is set before each FTP call, so a failure is reported with the step it happened in.
    step = 22703;
    // The folder is the version padded to three digits with zeros, for example version 55 gives
    // "/055".
    if (!ftp.changeFolder(QStringLiteral("/%1").arg(ProgramVersion::version, 3, 10, QLatin1Char('0'))))
        throw StepFailed(ftp.lastError().toStdString());
    step = 22704;
    ftp.setListMask(QStringLiteral("*.zip"));
    step = 22705;
    // list returns the number of entries matching the mask, or a negative value on failure.
    const int n = ftp.list();
    if (n < 0)
        throw StepFailed(ftp.lastError().toStdString());
    step = 22706;
    Offer best;
    for (int i = 0; i < n; ++i) {
        step = 22707;
        const QString name = ftp.entryName(i);
        step = 22709;
        // The listing is the server's word: a name that is not exactly a package is passed by.
        if (!isFixPackageName(name))
            continue;
        step = 22716;
        // The three digits after the 12-character prefix: "ZY550B010FIX045.zip" gives "045", so
        // fix 45.
        const int fix = name.mid(12, 3).toInt();
        // Strictly greater on both sides: a fix equal to the installed one is never offered, and
        // among equal fixes the one listed first is kept.
        if (fix > ProgramVersion::fix && fix > best.fix) {
            step = 22718;
            best = {fix, name, name.mid(2, 3), vb::toString(ftp.entryDate(i).toLocalTime())};
        }
    }
    return best;
}

// Step 22720: the request for the updater, and the quit.
void handOver(const Offer &offer, int &step)
{
    // The request value has the form "version name dsn", for example "550 ZY550B010FIX045.zip
    // Haupt".
    step = 22720;
    const QString dsn = dataSourceName(session().gstrDAOConnect);
    // Without a plain data-source name the user is told and the function returns normally, so
    // neither the registry nor the quit command is touched.
    if (dsn.isEmpty()) {
        inform(QStringLiteral("Die Aktualisierung kann ohne Datenquelle (DSN) nicht übergeben werden."));
        return;
    }
    if (!Registry::write(Registry::CurrentUser, kUpdateRequestKey, QStringLiteral("OnlineUpdate"),
                         offer.version + QLatin1Char(' ') + offer.name + QLatin1Char(' ') + dsn))
        throw StepFailed("registry");
    // These steps are reached only after a successful write, so a failed write never asks the host
    // to quit.
    SessionState &st = session();
    st.focusBack = QStringLiteral("Personalmenü");
    st.command().write(CommandKind::Function, QStringLiteral("fktSrtBye(0)"));
}

} // namespace

bool isFixPackageName(const QString &name)
{
    // Built once, on the first call, from the version padded to three digits and from the build.
    // With a three-character build, a matching name is exactly 19 characters long.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z]{2}%1[A-Za-z]%2[A-Za-z]{3}[0-9]{3}\\.zip$")
                                                .arg(ProgramVersion::version, 3, 10, QLatin1Char('0'))
                                                .arg(QLatin1String(ProgramVersion::build)));
    return pattern.match(name).hasMatch();
}

QString dataSourceName(const QString &connect)
{
    // The greedy "(.*DSN=)" takes the last "DSN=" in the string, and the match is case-sensitive.
    // For "ODBC;DSN=Haupt;UID=x" the second group is "Haupt".
    static const QRegularExpression pattern(QStringLiteral("^(.*DSN=)([^;]*)(;.*)*$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    const QRegularExpressionMatch m = pattern.match(connect);
    if (!m.hasMatch())
        return QString();
    const QString name = m.captured(2);
    // An empty name, or one with spaces or other characters, yields an empty string, just as a
    // missing "DSN=" does.
    return plain.match(name).hasMatch() ? name : QString();
}

QVariant fktAllWebupdate()
{
    int step = 22700;
    // Declared outside the try block, so the disconnect below runs after a caught error too.
    FtpClient ftp;
    try {
        QString problem;
        // When no settings are returned, problem holds the reason, which is shown after the first
        // line of the message.
        const std::optional<UpdateServer> server = readUpdateServer(updateSettingsFile(), problem);
        if (server) {
            ftp.setServer(QStringLiteral("ftp://") + server->server);
            ftp.setUser(server->user);
            ftp.setPassword(server->password);
            // TLS is always required, whatever the settings say, and the certificate is checked
            // against the CA file from the settings.
            ftp.setRequireTls(true);
            ftp.setCaFile(server->caFile);
        }
        step = 22701;
        if (!server) {
            // Missing or unsafe settings are not the server's fault: say what to set up.
            step = 22702;
            inform(QStringLiteral("Die Online-Aktualisierung ist nicht eingerichtet.") + kCr + problem);
        } else if (ftp.connect() != 1) {
            step = 22702;
            inform(QStringLiteral("Keine Verbindung zum Update-Server."));
        } else {
            fktAllMsg(QStringLiteral("Prüfe auf verfügbare Aktualisierungen..."));
            // bestFix may throw StepFailed; the step it had reached is then still in step for the
            // handler.
            const Offer offer = bestFix(ftp, step);
            step = 22719;
            if (offer.fix > 0) {
                const MsgResult answer = Prompt::message(
                    QStringLiteral("Es ist folgende Aktualisierung für Ihre Programmversion verfügbar:") + kCr
                        + offer.name + kCr + QStringLiteral("Bereitgestellt am: ") + offer.date + kCr
                        + QStringLiteral("Wollen Sie die Aktualisierung installieren?"),
                    MsgIcon::Question, MsgButtons::YesNo);
                if (answer == MsgResult::Yes)
                    handOver(offer, step);
                else
                    inform(QStringLiteral("Es wurde keine Aktualisierung durchgeführt."));
            } else {
                inform(QStringLiteral(
                    "Es stehen zur Zeit keine Aktualisierungen für Ihre Programmversion zur Verfügung."));
            }
        }
    } catch (const std::exception &) {
        // Any std::exception lands here, and the handler is given the step reached, which it
        // reports as the line number.
        fktAllErrorHandler(QStringLiteral("fktAllWebupdate"), QString(), step);
    }
    step = 22721;
    ftp.disconnect();
    return {};
}

} // namespace zy
