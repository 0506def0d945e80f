/*
 * Procedures are kept in one list that is built once from every area's add function. They are
 * looked up by name, ignoring case and any "Zy." owner prefix. `call` matches the named arguments
 * to the declared parameters, converts each value to its parameter's type, and passes them to the
 * body in declaration order. `ProcResult` carries what a body returns as column names and row
 * lists, with range-checked access by index or by column name.
 */
#include "database/procedures/registry.h"

#include <QDate>
#include <QSqlRecord>

#include "platform/variant.h"
#include "platform/vberror.h"

namespace zy::db {

namespace {

const std::vector<Procedure> &all()
{
    // A function-local static built by a lambda is filled only once, on first use; `find` hands
    // out pointers into it, which stay valid because the list is never changed afterwards.
    static const std::vector<Procedure> procs = [] {
        std::vector<Procedure> p;
        addRightsProcedures(p);
        addPersonDataProcedures(p);
        addAccountProcedures(p);
        addPersonnelProcedures(p);
        addSearchProcedures(p);
        addQualificationProcedures(p);
        addHoursProcedures(p);
        addDayEntryProcedures(p);
        addAdministrationProcedures(p);
        addCustomerProcedures(p);
        addMatchingProcedures(p);
        addEmployeeAccountProcedures(p);
        addMitAktProcedures(p);
        addOverviewProcedures(p);
        addMasterHistoryProcedures(p);
        addPersonTransferProcedures(p);
        addGrossPayProcedures(p);
        addAccidentProcedures(p);
        addExaminationProcedures(p);
        addEinAusListProcedures(p);
        addAssignmentDayProcedures(p);
        addCertificateProcedures(p);
        addStammlistenProcedures(p);
        return p;
    }();
    return procs;
}

// Both " Zy.prcX " and "zy.prcX" become "prcX"; the prefix test ignores case, so lookup stays
// case-insensitive.
QString bareName(const QString &name)
{
    QString n = name.trimmed();
    if (n.startsWith(QLatin1String("Zy."), Qt::CaseInsensitive))
        n = n.mid(3);
    return n;
}

QVariant convert(const Procedure &p, const ProcParam &param, const QVariant &v)
{
    // A value without content becomes an invalid QVariant, the same as an argument the caller left
    // out.
    if (!vb::hasValue(v))
        return QVariant();
    auto bad = [&] {
        return DbError(QStringLiteral("%1: Wert für %2 hat den falschen Typ.").arg(p.name, QString::fromLatin1(param.name)));
    };
    try {
        switch (param.type) {
        case ParamType::Int: return QVariant(static_cast<qlonglong>(vb::toLong(v)));
        case ParamType::Double: return QVariant(vb::toDouble(v));
        case ParamType::Text: return QVariant(vb::toString(v));
        // A Date parameter accepts a QDateTime (its date part), a QDate, or a string in
        // day.month.year form; anything else that yields no valid date is rejected.
        case ParamType::Date: {
            QDate d = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
            if (!d.isValid() && v.metaType().id() == QMetaType::QString)
                d = QDate::fromString(v.toString(), QStringLiteral("dd.MM.yyyy"));
            if (!d.isValid())
                throw bad();
            return d;
        }
        }
    } catch (const VbError &) {
        // A VbError from any vb conversion is rethrown as a DbError naming the procedure and the
        // parameter.
        throw bad();
    }
    return v;
}

} // namespace

QVariant ProcResult::value(int row, int column) const
{
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows.at(row).size())
        return {};
    return rows.at(row).at(column);
}

int ProcResult::columnIndex(const QString &column) const
{
    // The column names are searched in order, so the first column with the name wins when names
    // repeat.
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ProcResult::value(int row, const QString &column) const { return value(row, columnIndex(column)); }

ProcResult ProcResult::fromQuery(QSqlQuery &query)
{
    ProcResult r;
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i)
        r.columns << rec.fieldName(i);
    while (query.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << db::value(query, i);
        r.rows << row;
    }
    return r;
}

const Procedure *Procedures::find(const QString &name)
{
    const QString bare = bareName(name);
    // The search is linear on every call; if two procedures share a name, the one registered first
    // is found.
    for (const Procedure &p : all())
        if (p.name.compare(bare, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

bool Procedures::exists(const QString &name) { return find(name) != nullptr; }

ProcResult Procedures::call(const QSqlDatabase &db, const QString &name, const ProcArgs &args)
{
    const Procedure *p = find(name);
    if (!p)
        throw DbError(QStringLiteral("Prozedur %1 ist nicht vorhanden.").arg(name), callText(name, args));
    // Each slot starts invalid, so a parameter with no argument reaches the body as Null.
    QVariantList values(static_cast<qsizetype>(p->params.size()));
    for (const ProcArg &a : args) {
        bool found = false;
        // The loop does not stop at a match, so when an argument name is given twice, the later
        // value replaces the earlier one.
        for (size_t i = 0; i < p->params.size(); ++i) {
            if (a.name.compare(QString::fromLatin1(p->params[i].name), Qt::CaseInsensitive) == 0) {
                values[static_cast<qsizetype>(i)] = convert(*p, p->params[i], a.value);
                found = true;
            }
        }
        if (!found)
            throw DbError(QStringLiteral("%1 kennt keinen Parameter %2.").arg(p->name, a.name), callText(name, args));
    }
    return p->body(db, values);
}

QString Procedures::callText(const QString &name, const ProcArgs &args)
{
    QStringList parts;
    for (const ProcArg &a : args)
        parts << a.name + QStringLiteral("=?");
    // The text uses the argument names as the caller wrote them, and the owner is always written
    // as "Zy.".
    return QStringLiteral("CALL Zy.%1 (%2);").arg(bareName(name), parts.join(QStringLiteral(", ")));
}

} // namespace zy::db
