#include "host/installation.h"

#include "common/clsZyAllgemein.h"
#include "common/session.h"
#include "database/connectstring.h"
#include "database/dberror.h"
#include "database/uselock.h"
#include "admin/clsZyVerw.h"
#include "customers/clsZyDebit.h"
#include "dispo/board/clsZyDispo.h"
#include "hours/clsZyStd.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "platform/vberror.h"
#include "services/zyabr/clsZyAbr.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <functional>
#include <vector>

namespace zy::host {

namespace {

QString shown(const QString &file) { return QDir::toNativeSeparators(file); }

// An INI value as text. An unquoted value with commas comes back as a list: an
// address such as "Musterfirma GmbH, Hauptstraße 1" is still one text.
QString iniText(const QSettings &ini, const QString &key)
{
    const QVariant v = ini.value(key);
    if (v.metaType().id() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

QString pairValue(const QString &connect, const QString &key)
{
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1\\s*=\\s*([^;]*)").arg(key),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(connect);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

} // namespace

QString Installation::dataSourceLabel() const
{
    const QString dsn = pairValue(daoConnect, QStringLiteral("DSN"));
    if (!dsn.isEmpty())
        return dsn;
    return pairValue(daoConnect, QStringLiteral("Database"));
}

InstallationResult readInstallation(const QString &file, Installation &out)
{
    const QFileInfo info(file);
    if (!info.exists())
        return {false, QStringLiteral("Die Installationsdatei „%1“ wurde nicht gefunden.").arg(shown(file))};
    if (!info.isFile() || !info.isReadable())
        return {false, QStringLiteral("Die Installationsdatei „%1“ kann nicht gelesen werden.").arg(shown(file))};
    QSettings ini(file, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return {false, QStringLiteral("Die Installationsdatei „%1“ kann nicht gelesen werden.").arg(shown(file))};

    Installation in;
    in.file = file;
    in.daoConnect = iniText(ini, QStringLiteral("Datenbank/DAOConnect")).trimmed();
    in.adoConnect = iniText(ini, QStringLiteral("Datenbank/ADOConnect")).trimmed();
    for (const auto &[key, value] : {std::pair{QStringLiteral("DAOConnect"), in.daoConnect},
                                     std::pair{QStringLiteral("ADOConnect"), in.adoConnect}}) {
        if (value.isEmpty())
            return {false, QStringLiteral("In der Installationsdatei „%1“ fehlt der Eintrag %2 im Abschnitt [Datenbank].")
                               .arg(shown(file), key)};
        // An unquoted ";" starts a comment in the file: "ODBC;DSN=x" arrives as "ODBC".
        if (!value.contains(QLatin1Char('=')))
            return {false, QStringLiteral("Der Eintrag %1 in der Installationsdatei „%2“ ist unvollständig. "
                                          "Verbindungszeichenfolgen mit „;“ müssen in Anführungszeichen stehen.")
                               .arg(key, shown(file))};
    }
    in.mandant = iniText(ini, QStringLiteral("Sitzung/Mandant")).trimmed();
    in.usrIdx = iniText(ini, QStringLiteral("Sitzung/USRIDX")).trimmed();
    in.tarifgebiet = iniText(ini, QStringLiteral("Sitzung/Tarifgebiet")).trimmed();
    in.psyVAnschrift = iniText(ini, QStringLiteral("Sitzung/PsyVAnschrift"));
    in.user.strName = iniText(ini, QStringLiteral("Benutzer/strName"));
    in.user.strAnrede = iniText(ini, QStringLiteral("Benutzer/strAnrede"));
    in.user.strAbteilung = iniText(ini, QStringLiteral("Benutzer/strAbteilung"));
    in.user.lngLevel = iniText(ini, QStringLiteral("Benutzer/lngLevel")).trimmed();
    in.user.lngGrpID = iniText(ini, QStringLiteral("Benutzer/lngGrpID")).trimmed();
    in.user.lngGrpSN = iniText(ini, QStringLiteral("Benutzer/lngGrpSN")).trimmed();
    in.user.strAnmeldename = iniText(ini, QStringLiteral("Benutzer/strAnmeldename"));
    in.user.strKennwort = iniText(ini, QStringLiteral("Benutzer/strKennwort"));

    ini.beginGroup(QStringLiteral("Psy"));
    for (const QString &key : ini.childKeys()) {
        bool ok = false;
        const int row = key.trimmed().toInt(&ok);
        if (!ok || row < 0 || row >= SessionState::kPsyRows)
            return {false, QStringLiteral("Der Eintrag „%1“ im Abschnitt [Psy] der Installationsdatei „%2“ ist keine "
                                          "Zeilennummer von 0 bis 299.")
                               .arg(key, shown(file))};
        in.psy.insert(row, iniText(ini, key));
    }
    ini.endGroup();

    out = in;
    return {true, QString()};
}

namespace {

// The file names the session's user; the user table says who that is and what the user
// may do (level and group decide every right).
InstallationResult signIn(const Installation &in, clsZyAllgemein &allg)
{
    const QString failed = QStringLiteral("Die Sitzung konnte nicht geöffnet werden.\n");
    const QString how = QStringLiteral("Tragen Sie in der Installationsdatei „%1“ unter [Sitzung] bei USRIDX die Nummer "
                                       "eines Benutzers der Tabelle tblZyUser ein, der nicht gesperrt ist.")
                            .arg(shown(in.file));
    if (in.usrIdx.isEmpty())
        return {false, failed + QStringLiteral("Die Installationsdatei nennt keinen Benutzer. ") + how};
    const qint32 usrIdx = allg.USRIDX().toInt();
    SessionUser user;
    try {
        user = sessionUser(session().cnADO(), usrIdx, in.user.strName, in.dataSourceLabel());
    } catch (const db::DbError &e) {
        return {false, failed + QStringLiteral("Der Benutzer %1 kann nicht gelesen werden: %2").arg(usrIdx).arg(e.message())};
    }
    if (!user.refusal.isEmpty())
        return {false, failed + user.refusal + QLatin1Char(' ') + how};
    const UsrWerte &u = user.values;
    allg.setUser_strName(u.strName);
    allg.setUser_strAnrede(u.strAnrede);
    allg.setUser_strAbteilung(u.strAbteilung);
    allg.setUser_lngLevel(u.lngLevel);
    allg.setUser_lngGrpID(u.lngGrpID);
    allg.setUser_lngGrpSN(u.lngGrpSN);
    allg.setUser_strAnmeldename(u.strAnmeldename);
    return {true, QString()};
}

} // namespace

InstallationResult applyInstallation(const Installation &in)
{
    clsZyAllgemein allg;
    // Each value goes through the class's own conversion; a number that is none
    // is named (the password field is text and never fails).
    using Setter = std::function<void(const QVariant &)>;
    struct Value {
        const char *key;
        QString text;
        Setter set;
        bool number;
    };
    const std::vector<Value> values{
        {"Sitzung/Mandant", in.mandant, [&](const QVariant &v) { allg.setMandant(v); }, false},
        {"Sitzung/USRIDX", in.usrIdx, [&](const QVariant &v) { allg.setUSRIDX(v); }, true},
        {"Sitzung/Tarifgebiet", in.tarifgebiet, [&](const QVariant &v) { allg.setTarifgebiet(v); }, false},
        {"Sitzung/PsyVAnschrift", in.psyVAnschrift, [&](const QVariant &v) { allg.setPsyVAnschrift(v); }, false},
        {"Benutzer/strKennwort", in.user.strKennwort, [&](const QVariant &v) { allg.setUser_strKennwort(v); }, false},
    };
    for (const Value &value : values) {
        // A number left out keeps the session's 0.
        if (value.number && value.text.isEmpty())
            continue;
        try {
            value.set(value.text);
        } catch (const VbError &) {
            return {false, QStringLiteral("Der Eintrag %1 in der Installationsdatei „%2“ ist keine gültige Zahl.")
                               .arg(QString::fromLatin1(value.key), shown(in.file))};
        }
    }
    for (auto it = in.psy.cbegin(); it != in.psy.cend(); ++it)
        allg.fktPsySet(it.key(), 1, it.value());

    if (!allg.fktDBInit(in.daoConnect, in.adoConnect)) {
        // A wrong installation has said what is wrong; a failure of the program has
        // gone through the error routine already.
        if (!session().dbInitProblem.isEmpty())
            return {false, QStringLiteral("Die Sitzung konnte nicht geöffnet werden.\n") + session().dbInitProblem};
        // Both connections open: the database was reached, and what failed after them
        // (the temporary database) has named its cause and its step already.
        if (session().cnDAO().isOpen() && session().cnADO().isOpen())
            return {false, QStringLiteral("Die Sitzung konnte nicht geöffnet werden.")};
        return {false, QStringLiteral("Die Sitzung konnte nicht geöffnet werden: Die Datenbank ist nicht erreichbar.\n"
                                      "ODBC: %1\nOLE DB: %2")
                           .arg(db::ConnectString::redacted(in.daoConnect), db::ConnectString::redacted(in.adoConnect))};
    }
    if (const InstallationResult user = signIn(in, allg); !user.ok) {
        allg.fktShutDown();
        return user;
    }
    // The disposition library after the personnel library; it reports its own failure.
    clsZyDispo().fktDBInit(in.daoConnect, in.adoConnect);
    clsZyStd().fktDBInit(in.daoConnect, in.adoConnect);
    clsZyVerw().fktDBInit(in.daoConnect, in.adoConnect);
    clsZyDebit().fktDBInit(in.daoConnect, in.adoConnect);
    // The payroll reader raises its failure to the host.
    try {
        clsZyAbr().fktDBInit(in.daoConnect, in.adoConnect);
    } catch (const std::exception &e) {
        return {false, QStringLiteral("Die Sitzung konnte nicht geöffnet werden (ZyAbr): ") + QString::fromUtf8(e.what())};
    }
    return {true, QString()};
}

namespace {

InstallationResult holdDatabase(const Installation &in, db::DatabaseUse &use)
{
    db::ConnectString cs;
    try {
        cs = db::ConnectString::parse(in.daoConnect, Paths::dataSourceFile());
    } catch (const db::DbError &) {
        return {true, QString()}; // fktDBInit says what is wrong
    }
    if (use.share(cs) == db::DatabaseUse::Result::InUse)
        return {false, QStringLiteral("Die Datenbank „%1“ wird gerade neu angelegt. Starten Sie Tesk.Zy danach erneut.")
                           .arg(shown(cs.database()))};
    return {true, QString()};
}

} // namespace

bool openInstallation(const QString &file, Installation *applied, db::DatabaseUse *use)
{
    Installation in;
    InstallationResult result = readInstallation(file, in);
    if (result.ok && use)
        result = holdDatabase(in, *use);
    if (result.ok) {
        // Support mail and the other installation settings come from the same file.
        InstallationSettings::clear();
        InstallationSettings::load(file);
        result = applyInstallation(in);
    }
    if (!result.ok) {
        if (use)
            use->release();
        Prompt::message(result.message, MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }
    if (applied)
        *applied = in;
    return true;
}

} // namespace zy::host
