#pragma once
#include "database/db.h"
#include "database/procedures/registry.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// What both notification calls share: the installation's sv.net folder, the two
// connections and the employee's state read from the main database. Failures throw
// SvNetError or db::DbError.
namespace zy::svnet {

// The registry value that names sv.net classic's data folder; empty when not installed.
QString dataFolder();

// The main database through a data source that the installation lists: the name is
// never made into a connect string of its own.
QSqlDatabase openMain(const QString &dataSource, const QString &connectionName);

// sv.net classic's file in the folder, with the installation's password setting (no
// default); the bridge never makes the file.
QSqlDatabase openSvNet(const QString &dataFolder, const QString &connectionName);

// The two connections of one call, named "<prefix>-Zy-<n>" and "<prefix>-sv-<n>" with a
// number per call; closed, and the sv.net work rolled back unless committed, whatever
// way the call ends.
class CallConnections {
public:
    explicit CallConnections(const QString &prefix);
    ~CallConnections();
    CallConnections(const CallConnections &) = delete;
    CallConnections &operator=(const CallConnections &) = delete;

    // The main database through the data source (openMain below).
    const QSqlDatabase &openMain(const QString &dataSource);
    // sv.net's file in the folder (openSvNet below); the call's transaction begins on it.
    const QSqlDatabase &openSvNet(const QString &dataFolder);
    const QSqlDatabase &main() const { return m_main; }
    const QSqlDatabase &sv() const { return m_sv; }
    void commit() { m_tx->commit(); }

private:
    QString m_prefix;
    int m_number;
    QString m_mainName;
    QString m_svName;
    QSqlDatabase m_main;
    QSqlDatabase m_sv;
    std::optional<db::Transaction> m_tx;
};

// The employee's history row valid at the day; `sql` receives the call text.
db::ProcResult readState(const QSqlDatabase &main, qint32 persNr, qint32 filNr, const QDate &day, QString &sql);

// The insurer row of a short name; `sql` receives the statement.
inline constexpr const char *kInsurerSelect =
    "SELECT kk, kk_nr, kkBezeichn, adresse, plz, ort FROM Zy.Krankenkassen WHERE kk = ?";

} // namespace zy::svnet
