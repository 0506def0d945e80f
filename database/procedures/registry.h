#pragma once
#include "database/db.h"
#include "platform/zyexport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

// The stored procedures of the main database, written in C++ with one body for
// both engines and called by name, as "CALL Zy.prcX (a=.., b=..)" was.
namespace zy::db {

enum class ParamType { Int, Text, Date, Double };

struct ProcParam {
    const char *name;
    ParamType type;
};

struct ProcArg {
    QString name;
    QVariant value;
};
using ProcArgs = QList<ProcArg>;

// What a procedure returns: its columns and rows, read as the caller reads a result set.
struct ZY_EXPORT ProcResult {
    QStringList columns;
    QList<QVariantList> rows;

    bool isEmpty() const { return rows.isEmpty(); }
    // The value at (row, column), Null for a NULL, invalid when out of range.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &column) const;
    int columnIndex(const QString &column) const; // case-insensitive, -1 when missing

    // Collects every row of a query.
    static ProcResult fromQuery(QSqlQuery &query);
};

// A procedure body: the connection and the arguments in declaration order, each
// converted to its declared type (a missing argument is Null).
using ProcBody = std::function<ProcResult(const QSqlDatabase &, const QVariantList &)>;

struct Procedure {
    QString name; // without owner
    std::vector<ProcParam> params;
    ProcBody body;
};

class ZY_EXPORT Procedures {
public:
    // Calls the procedure; the name may carry the owner ("Zy.prcX") or not.
    // Throws DbError for an unknown procedure, an unknown argument name or a value
    // that does not fit its parameter's type.
    static ProcResult call(const QSqlDatabase &db, const QString &name, const ProcArgs &args);
    // The classic call text with placeholders, for the error routine:
    // "CALL Zy.prcX (a=?, b=?);"
    static QString callText(const QString &name, const ProcArgs &args);
    static bool exists(const QString &name);
    static const Procedure *find(const QString &name);
};

// Per area: the procedures it adds to the registry.
void addRightsProcedures(std::vector<Procedure> &procs);
void addPersonDataProcedures(std::vector<Procedure> &procs);
void addAccountProcedures(std::vector<Procedure> &procs);
void addPersonnelProcedures(std::vector<Procedure> &procs);
void addSearchProcedures(std::vector<Procedure> &procs);
void addQualificationProcedures(std::vector<Procedure> &procs);
void addHoursProcedures(std::vector<Procedure> &procs);
void addDayEntryProcedures(std::vector<Procedure> &procs);
void addAdministrationProcedures(std::vector<Procedure> &procs);
void addCustomerProcedures(std::vector<Procedure> &procs);
void addMatchingProcedures(std::vector<Procedure> &procs);
void addEmployeeAccountProcedures(std::vector<Procedure> &procs);
void addMitAktProcedures(std::vector<Procedure> &procs);
void addOverviewProcedures(std::vector<Procedure> &procs);
void addMasterHistoryProcedures(std::vector<Procedure> &procs);
void addPersonTransferProcedures(std::vector<Procedure> &procs);
void addGrossPayProcedures(std::vector<Procedure> &procs);
void addAccidentProcedures(std::vector<Procedure> &procs);
void addExaminationProcedures(std::vector<Procedure> &procs);
void addEinAusListProcedures(std::vector<Procedure> &procs);
void addAssignmentDayProcedures(std::vector<Procedure> &procs);
void addCertificateProcedures(std::vector<Procedure> &procs);
void addStammlistenProcedures(std::vector<Procedure> &procs);

} // namespace zy::db
