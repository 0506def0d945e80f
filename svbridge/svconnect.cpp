/*
 * Finds and opens the two databases of a notification call and reads the employee's state.
 * openMain accepts only a bare data-source name and resolves it through the installation's
 * data-source file. openSvNet opens the existing sv.net file, with the password setting when one
 * is set. CallConnections names both connections from a prefix and a process-wide call number, and
 * begins the transaction when the sv.net connection opens. On destruction it ends the transaction
 * and releases both handles before closing the named connections.
 */
#include "svbridge/svconnect.h"

#include "database/db.h"
#include "platform/settings.h"
#include "svbridge/clsZySVNET.h"
#include "svbridge/svneterror.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>

namespace zy::svnet {

QString dataFolder()
{
    return Registry::read(Registry::LocalMachine, QString::fromLatin1(kRegistryKey), QString::fromLatin1(kDataDirValue));
}

QSqlDatabase openMain(const QString &dataSource, const QString &connectionName)
{
    // A name holding ';' or '=' would carry further connect-string keys, so only plain names pass.
    // For example, "Lohn" becomes "DSN=Lohn", while "x;PWD=y" is refused.
    if (dataSource.trimmed().isEmpty() || dataSource.contains(QLatin1Char(';')) || dataSource.contains(QLatin1Char('=')))
        throw SvNetError(QStringLiteral("Die Datenquelle „%1“ ist kein zulässiger Name.").arg(dataSource));
    const db::ConnectString cs =
        db::ConnectString::parse(QStringLiteral("DSN=") + dataSource.trimmed(), Paths::dataSourceFile());
    return db::open(cs, connectionName);
}

QSqlDatabase openSvNet(const QString &dataFolder, const QString &connectionName)
{
    const QString file = QDir(dataFolder).filePath(QString::fromLatin1(kDatabaseFile));
    // The file must already exist; it is never created here.
    if (!QFileInfo(file).isFile())
        throw SvNetError(QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(QDir::toNativeSeparators(file)));
    QString connect = QStringLiteral("Driver=SQLite;Database={%1}").arg(file);
    const QString password = InstallationSettings::value(QString::fromLatin1(kPasswordSetting));
    // PWD is added only when the installation setting is non-empty.
    if (!password.isEmpty())
        connect += QStringLiteral(";PWD={%1}").arg(password);
    return db::open(db::ConnectString::parse(connect), connectionName, db::OpenOptions{QString(), false});
}

namespace {
// Process-wide counter. It is atomic, so concurrent calls still get distinct numbers.
std::atomic<int> g_calls{0};
} // namespace

// Example: the third CallConnections made with prefix ZySVNET names its connections "ZySVNET-Zy-3"
// and "ZySVNET-sv-3".
CallConnections::CallConnections(const QString &prefix) : m_prefix(prefix), m_number(++g_calls) {}

CallConnections::~CallConnections()
{
    // The transaction and both handles are released first, so no handle refers to a named
    // connection when db::close runs.
    m_tx.reset();
    m_main = QSqlDatabase();
    m_sv = QSqlDatabase();
    // A name is empty when its connection was never opened.
    for (const QString &name : {m_mainName, m_svName})
        if (!name.isEmpty())
            db::close(name);
}

const QSqlDatabase &CallConnections::openMain(const QString &dataSource)
{
    m_mainName = QStringLiteral("%1-Zy-%2").arg(m_prefix).arg(m_number);
    m_main = svnet::openMain(dataSource, m_mainName);
    return m_main;
}

const QSqlDatabase &CallConnections::openSvNet(const QString &dataFolder)
{
    m_svName = QStringLiteral("%1-sv-%2").arg(m_prefix).arg(m_number);
    m_sv = svnet::openSvNet(dataFolder, m_svName);
    m_tx.emplace(m_sv);
    return m_sv;
}

db::ProcResult readState(const QSqlDatabase &main, qint32 persNr, qint32 filNr, const QDate &day, QString &sql)
{
    const db::ProcArgs args{{QStringLiteral("lngPNr"), persNr}, {QStringLiteral("lngMandant"), filNr},
                            {QStringLiteral("HDatum"), day}};
    // The call text is stored before the call runs, so a failing call still shows it in the error
    // text.
    sql = db::Procedures::callText(QStringLiteral("prcPHistGet"), args);
    return db::Procedures::call(main, QStringLiteral("prcPHistGet"), args);
}

} // namespace zy::svnet
