/*
 * Hands report and query requests to the host through the session's fields and its command
 * channel, one request at a time. fktAllReportToHost copies only the parts of a request that are
 * set into SessionState. It then writes the optional "Q" and "S" commands, each followed by its
 * wait, and writes the report command last. When asked, it blocks until RepQuery reads "X". A
 * process-wide flag, raised during that block, makes both functions refuse a further request while
 * one is still waiting.
 */
#include "common/reporthandoff.h"

#include "common/session.h"
#include "platform/prompt.h"

namespace zy {

namespace {
// True only while fktAllReportToHost sits in waitForReportTaken. Because that wait runs the event
// loop, a button can start another request during it, and this flag is what catches it.
bool &waiting()
{
    static bool w = false;
    return w;
}

// Whether a request waits for the host, after telling the user: a second one would
// overwrite its hand-off.
bool refusedWhileWaiting()
{
    if (!waiting())
        return false;
    Prompt::message(QStringLiteral("Ein Bericht wartet noch auf die Übernahme. Bitte versuchen Sie es gleich noch einmal."),
                    MsgIcon::Information);
    return true;
}

} // namespace

bool fktAllReportToHost(const ReportRequest &r)
{
    if (refusedWhileWaiting())
        return false;
    SessionState &st = session();
    if (r.fields)
        st.repContent = *r.fields;
    if (r.focusBack)
        st.focusBack = *r.focusBack;
    if (r.query)
        st.repQuery = *r.query;
    if (r.sql) {
        st.sql = *r.sql;
        st.sqlValues = r.values;
    }
    if (r.sort)
        st.repSort = *r.sort;
    // Each preparatory command gets its wait before the next write on the same channel, so the "S"
    // or "R" command is not written while the "Q" is still pending.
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
    if (r.waitUntilTaken) {
        waiting() = true;
        // The destructor lowers the flag on every way out of the block, including an exception
        // from the wait, so later requests are not refused forever.
        const struct Reset {
            ~Reset() { waiting() = false; }
        } reset;
        st.waitForReportTaken();
    }
    return true;
}

// Unlike fktAllReportToHost, this always waits for its "Q" command and never touches FocusBack or
// the report fields.
bool fktAllQueryToHost(const QString &queryName, const QString &sql, const QVariantList &values)
{
    if (refusedWhileWaiting())
        return false;
    SessionState &st = session();
    st.repQuery = queryName;
    st.sql = sql;
    st.sqlValues = values;
    st.command().write(CommandKind::Query, queryName);
    st.command().waitWhileKind(CommandKind::Query);
    return true;
}

} // namespace zy
