#include "host/installationfile.h"

#include "common/session.h"
#include "database/connectstring.h"
#include "database/dberror.h"
#include "platform/settings.h"
#include "platform/wholenumber.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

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
    // A session without its branch would find none of the branch's persons.
    if (in.mandant.isEmpty())
        return {false, (ini.contains(QStringLiteral("Sitzung/Mandant"))
                            ? QStringLiteral("Der Eintrag Sitzung/Mandant in der Installationsdatei „%1“ ist leer.")
                            : QStringLiteral("In der Installationsdatei „%1“ fehlt der Eintrag Mandant im Abschnitt [Sitzung]."))
                               .arg(shown(file))
                           + QStringLiteral(" Er nennt die Filiale, in der die Sitzung arbeitet: eine Nummer der Tabelle "
                                            "tblFilialen.")};
    // Branch and user are whole numbers, read as the [Psy] keys are: "12.6" is no user 13.
    // A user left out keeps the session's 0.
    for (const auto &[key, value] : {std::pair{QStringLiteral("Sitzung/Mandant"), in.mandant},
                                     std::pair{QStringLiteral("Sitzung/USRIDX"), in.usrIdx}}) {
        if (!value.isEmpty() && !vb::wholeNumber(value))
            return {false, QStringLiteral("Der Eintrag %1 in der Installationsdatei „%2“ ist keine ganze Zahl („%3“).")
                               .arg(key, shown(file), value)};
    }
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
        const std::optional<qint32> row = vb::wholeNumber(key);
        if (!row || *row < 0 || *row >= SessionState::kPsyRows)
            return {false, QStringLiteral("Der Eintrag „%1“ im Abschnitt [Psy] der Installationsdatei „%2“ ist keine "
                                          "Zeilennummer von 0 bis 299.")
                               .arg(key, shown(file))};
        in.psy.insert(*row, iniText(ini, key));
    }
    ini.endGroup();

    out = in;
    return {true, QString()};
}

namespace {

// Sections that hold a workstation's own settings, beside the connection.
const char *const kSettingsSections[] = {"Sitzung", "Benutzer", "Psy", "Support", "Programme"};

} // namespace

QString namedDataSource(const QString &file)
{
    if (!QFileInfo(file).isFile() || !QFileInfo(file).isReadable())
        return QString();
    Installation in;
    in.daoConnect = iniText(QSettings(file, QSettings::IniFormat), QStringLiteral("Datenbank/DAOConnect")).trimmed();
    return in.dataSourceLabel();
}

InstallationKind installationKind(const QString &file, const QString &dataSource)
{
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        return InstallationKind::Missing;
    if (!info.isFile() || !info.isReadable())
        return InstallationKind::Unreadable;
    const QString named = namedDataSource(file);
    // A file that names the demo's data source is the demo's, whichever the set-up installs.
    if (!named.isEmpty())
        return named.compare(dataSource, Qt::CaseInsensitive) == 0 || named.compare(kDemoDataSource, Qt::CaseInsensitive) == 0
                   ? InstallationKind::Own
                   : InstallationKind::Office;
    QSettings ini(file, QSettings::IniFormat);
    for (const char *section : kSettingsSections) {
        ini.beginGroup(QLatin1String(section));
        const bool holds = !ini.allKeys().isEmpty();
        ini.endGroup();
        if (holds)
            return InstallationKind::Office;
    }
    return InstallationKind::Own;
}

QString installationProblem(const QString &file)
{
    Installation in;
    const InstallationResult read = readInstallation(file, in);
    if (!read.ok)
        return read.message;
    for (const QString &connect : {in.daoConnect, in.adoConnect}) {
        try {
            db::ConnectString::parse(connect, Paths::dataSourceFile());
        } catch (const db::DbError &e) {
            return e.message();
        }
    }
    return QString();
}

QString mendingCommand(const QString &file)
{
    switch (installationKind(file, kDemoDataSource)) {
    case InstallationKind::Missing:
    case InstallationKind::Own:
        return QStringLiteral("zydemo --install");
    case InstallationKind::Office:
    case InstallationKind::Unreadable:
        break;
    }
    return QStringLiteral("zydemo --force");
}

QString mendingHint(const QString &file)
{
    if (mendingCommand(file) == QLatin1String("zydemo --install"))
        return QStringLiteral("Für die Demodatenbank richtet „zydemo --install“ die Installationsdateien neu ein.");
    return QStringLiteral("Für die Demodatenbank richtet „zydemo --force“ die Installationsdateien neu ein (und legt die "
                          "Demodatenbank neu an); zystart.ini, odbc.ini und registry.ini bleiben dabei als datierte Kopie "
                          "daneben.");
}

} // namespace zy::host
