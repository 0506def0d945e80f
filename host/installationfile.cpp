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

namespace {

// The demo database of this data folder: the one "zydemo --install" sets a workstation up for.
db::ConnectString localDemo()
{
    return db::ConnectString::parse(QStringLiteral("Driver=SQLite;Database=")
                                    + QDir(Paths::dataDir()).filePath(QStringLiteral("demo.db")));
}

bool sameDatabase(const db::ConnectString &a, const db::ConnectString &b)
{
    if (a.engine() != b.engine())
        return false;
    if (a.engine() == db::Engine::SQLite) {
        const auto canonical = [](const QString &file) { return QDir::cleanPath(QFileInfo(file).absoluteFilePath()); };
        return canonical(a.database()) == canonical(b.database());
    }
    return a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port() == b.port() && a.database() == b.database();
}

} // namespace

InstallationKind installationKind(const QString &file, const QString &dataSource,
                                  const std::optional<db::ConnectString> &target, QString *why)
{
    const auto say = [why](const QString &text) {
        if (why)
            *why = text;
    };
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        return InstallationKind::Missing;
    if (!info.isFile() || !info.isReadable()) {
        say(QStringLiteral("kann nicht gelesen werden: wessen Einstellungen sie hält, ist nicht zu sagen"));
        return InstallationKind::Unreadable;
    }
    const QString named = namedDataSource(file);
    QSettings ini(file, QSettings::IniFormat);
    if (!named.isEmpty()) {
        if (named.compare(dataSource, Qt::CaseInsensitive) != 0 && named.compare(kDemoDataSource, Qt::CaseInsensitive) != 0) {
            say(QStringLiteral("nennt die Datenquelle „%1“, nicht %2").arg(named, dataSource));
            return InstallationKind::Office;
        }
        // The demo's data source (or the one installed) may lead to an office's server: the
        // workstation then works there, and only --force points it elsewhere.
        db::ConnectString leadsTo;
        try {
            leadsTo = db::ConnectString::parse(QStringLiteral("DSN=") + named, Paths::dataSourceFile());
        } catch (const db::DbError &) {
            // Where it led is not to be told: a user or branch other than the demo's first
            // is the workstation's own.
            const QString mandant = iniText(ini, QStringLiteral("Sitzung/Mandant")).trimmed();
            const QString user = iniText(ini, QStringLiteral("Sitzung/USRIDX")).trimmed();
            const auto demoValue = [](const QString &v) { return v.isEmpty() || v == QLatin1String("1"); };
            if (demoValue(mandant) && demoValue(user))
                return InstallationKind::Own;
            say(QStringLiteral("nennt die Datenquelle „%1“, die in der Datei „%2“ fehlt, mit dem Benutzer %3 und dem "
                               "Mandanten %4 des Arbeitsplatzes")
                    .arg(named, shown(Paths::dataSourceFile()), user.isEmpty() ? QStringLiteral("-") : user,
                         mandant.isEmpty() ? QStringLiteral("-") : mandant));
            return InstallationKind::Office;
        }
        if (leadsTo.engine() == db::Engine::PostgreSQL && !sameDatabase(leadsTo, target.value_or(localDemo()))) {
            say(QStringLiteral("nennt die Datenquelle „%1“, die zur Datenbank „%2“ führt").arg(named, leadsTo.label()));
            return InstallationKind::Office;
        }
        return InstallationKind::Own;
    }
    for (const char *section : kSettingsSections) {
        ini.beginGroup(QLatin1String(section));
        const bool holds = !ini.allKeys().isEmpty();
        ini.endGroup();
        if (!holds)
            continue;
        say(QStringLiteral("enthält die Einstellungen eines Arbeitsplatzes, nennt aber keine Datenquelle"));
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

namespace {

// Whether the file can be read and names both connections: what is wrong is then a value in it.
bool holdsConnections(const QString &file)
{
    if (!QFileInfo(file).isFile() || !QFileInfo(file).isReadable())
        return false;
    const QSettings ini(file, QSettings::IniFormat);
    return !iniText(ini, QStringLiteral("Datenbank/DAOConnect")).trimmed().isEmpty()
           && !iniText(ini, QStringLiteral("Datenbank/ADOConnect")).trimmed().isEmpty();
}

// An argument of a command line as a shell reads it.
QString shellArgument(const QString &text)
{
    static const QRegularExpression plain(QStringLiteral("^[^\"$`\\\\!]*$"));
    if (plain.match(text).hasMatch())
        return u'"' + text + u'"';
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

QString demoHint(const QString &file)
{
    if (mendingCommand(file) == QLatin1String("zydemo --install"))
        return QStringLiteral("Für die Demodatenbank richtet „zydemo --install“ die Installationsdateien neu ein.");
    return QStringLiteral("Für die Demodatenbank richtet „zydemo --force“ die Installationsdateien neu ein (und legt die "
                          "Demodatenbank neu an); zystart.ini, odbc.ini und registry.ini bleiben dabei als datierte Kopie "
                          "daneben.");
}

} // namespace

QString mendingHint(const QString &file)
{
    // A value of the file is wrong: that entry is to be mended, whatever database it leads to.
    Installation in;
    const bool read = readInstallation(file, in).ok;
    if (!read && holdsConnections(file))
        return QStringLiteral("Berichtigen Sie diesen Eintrag in der Installationsdatei „%1“.").arg(shown(file));

    // The database the workstation works on: the file's, or where the demo's data source
    // leads, which a new installation would write. A command of the demo only for the
    // demo database: any other it would replace by the demo.
    const QString connect = read ? in.daoConnect : QStringLiteral("DSN=") + kDemoDataSource;
    const QString source = pairValue(connect, QStringLiteral("DSN"));
    db::ConnectString cs;
    try {
        cs = db::ConnectString::parse(connect, Paths::dataSourceFile());
    } catch (const db::DbError &) {
        if (source.isEmpty())
            return QStringLiteral("Berichtigen Sie die Verbindung (DAOConnect, ADOConnect) in der Installationsdatei „%1“.")
                .arg(shown(file));
        // Where the demo's data source led is not to be told: a command of the demo only
        // where the file holds nothing of a workstation of its own.
        if (source.compare(kDemoDataSource, Qt::CaseInsensitive) == 0
            && installationKind(file, kDemoDataSource) != InstallationKind::Office)
            return demoHint(file);
        return QStringLiteral("Tragen Sie die Datenquelle „%1“ in die Datei „%2“ ein.")
            .arg(source, shown(Paths::dataSourceFile()));
    }
    if (sameDatabase(cs, localDemo()))
        return demoHint(file);
    if (read || source.isEmpty())
        return QStringLiteral("Berichtigen Sie die Verbindung (DAOConnect, ADOConnect) in der Installationsdatei „%1“.")
            .arg(shown(file));
    const QString command = QStringLiteral("„zydemo --connect %1 --install“").arg(shellArgument(QStringLiteral("DSN=") + source));
    const QString target = QStringLiteral("für die Datenquelle „%1“ (%2)").arg(source, cs.label());
    const QFileInfo info(file);
    if ((info.exists() || info.isSymLink()) && !(info.isFile() && info.isReadable()))
        return QStringLiteral("Nehmen Sie, was an der Stelle der Installationsdatei „%1“ liegt, beiseite; danach richtet %2 "
                              "sie %3 neu ein.")
            .arg(shown(file), command, target);
    return QStringLiteral("%1 richtet die Installationsdatei %2 neu ein.").arg(command, target);
}

} // namespace zy::host
