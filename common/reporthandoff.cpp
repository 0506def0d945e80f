#include "common/reporthandoff.h"

#include "common/session.h"

namespace zy {

void fktAllReportToHost(const ReportRequest &r)
{
    SessionState &st = session();
    if (r.fields)
        st.repContent = *r.fields;
    st.focusBack = QStringLiteral("Personalmenü");
    st.repQuery = r.query;
    st.sql = r.sql;
    st.sqlValues = r.values;
    if (r.sort)
        st.repSort = *r.sort;
    if (r.prepareQuery) {
        st.command().write(CommandKind::Query, *r.prepareQuery);
        st.command().waitWhileKind(CommandKind::Query);
    }
    if (r.sortField) {
        st.command().write(CommandKind::Sort, *r.sortField);
        st.command().waitWhileKind(CommandKind::Sort);
    }
    st.command().write(CommandKind::Report, r.reportName);
    if (r.hideWindow)
        r.hideWindow->hide();
    if (r.waitUntilTaken)
        st.waitForReportTaken();
}

void fktAllQueryToHost(const QString &queryName, const QString &sql, const QVariantList &values)
{
    SessionState &st = session();
    st.repQuery = queryName;
    st.sql = sql;
    st.sqlValues = values;
    st.command().write(CommandKind::Query, queryName);
    st.command().waitWhileKind(CommandKind::Query);
}

} // namespace zy
