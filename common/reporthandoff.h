#pragma once
#include "platform/reptypes.h"
#include "platform/zyexport.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QWidget>
#include <optional>

namespace zy {

// One report request of ZyPers to the host, handed over in the fixed order:
// fields, FocusBack/RepQuery/SQL/RepSort, the "Q" or "S" request with its wait,
// "R" with the report name, hiding the asking window, and the wait for "X".
struct ReportRequest {
    QString reportName;
    // FocusBack, RepQuery and SQL with its values are left as they stand when unset.
    std::optional<QString> focusBack = QStringLiteral("Personalmenü");
    std::optional<QString> query = QString(); // RepQuery: the host query that takes SQL
    std::optional<QString> sql = QString();   // empty: the report reads the temporary tables
    QVariantList values;                 // bound to the "?" of sql by the host
    std::optional<QString> sort;         // RepSort
    std::optional<QList<RepParams>> fields; // RepContent
    std::optional<QString> prepareQuery; // "Q" with this query name before the report
    std::optional<QString> sortField;    // "S" with this field before the report
    QWidget *hideWindow = nullptr;
    bool waitUntilTaken = false;         // wait until RepQuery reads "X"
};

// False, after a short message, while another request waits for the host: a second
// request would overwrite the hand-off of the first.
ZY_EXPORT bool fktAllReportToHost(const ReportRequest &request);

// A "Q" request on its own: RepQuery and the command's argument both name the query,
// SQL and its values are what the host keeps under that name; returns once the host
// has taken it. FocusBack stays as it is. False, after the same message, while a
// report waits for the host.
ZY_EXPORT bool fktAllQueryToHost(const QString &queryName, const QString &sql, const QVariantList &values);

} // namespace zy
