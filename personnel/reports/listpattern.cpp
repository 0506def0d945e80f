/*
 * Helpers shared by the list reports. runGuarded runs a list body and reports failures with the
 * step it reached, while allBranches and listBranch settle which branch a list covers. askPeriod,
 * inform, nothingFound and Progress talk to the user; fillTemp, content and handOver carry the
 * rows to the temp table and the request to the host.
 */
#include "personnel/reports/listpattern.h"

#include "common/modules.h"
#include "common/reporthandoff.h"
#include "common/session.h"
#include "common/tempdb.h"
#include "personnel/record/personkind.h"
#include "platform/prompt.h"
#include "platform/variant.h"

#include <exception>

namespace zy::lists {

namespace {
// Session branch number that means all branches.
constexpr qint32 kAllBranches = 999999;
}

void runGuarded(const QString &name, int firstStep, const std::function<void(ListStep &)> &body, bool showReason)
{
    // The step is passed by reference, so the last number and SQL the body set are reported.
    ListStep step{firstStep, QString()};
    try {
        body(step);
    } catch (const std::exception &e) {
        if (showReason)
            Prompt::message(QString::fromUtf8(e.what()), MsgIcon::None, MsgButtons::Ok, Prompt::standardTitle());
        fktAllErrorHandler(name, step.sql, step.number);
    }
}

bool employeesShown() { return personnel().personKind == quint8(PersonKind::Employee); }

bool allBranches() { return session().mandantNumber() == kAllBranches; }

std::optional<qint32> listBranch(const QVariant &callerBranch)
{
    // Session branch 3 yields 3 whatever the caller passes. With all branches, the caller's "7"
    // yields 7, and a non-numeric value yields no branch.
    if (!allBranches())
        return session().mandantNumber();
    if (!vb::isNumeric(callerBranch))
        return std::nullopt;
    return vb::toLong(callerBranch);
}

void inform(const QString &text, MsgIcon icon)
{
    Prompt::message(text, icon, MsgButtons::Ok, Prompt::standardTitle());
}

std::optional<ZeitraumWerte> askPeriod(const QString &title, int mode)
{
    const ZeitraumWerte period = fktAllZeitraum(title, mode);
    // A year of 0 counts as a cancelled prompt.
    if (period.lngJahr == 0)
        return std::nullopt;
    return period;
}

void nothingFound(const QString &text, const ZeitraumWerte &period)
{
    Prompt::message(text + period.strText + QLatin1Char('.'), MsgIcon::Information);
}

Progress::Progress(const QString &text, int count) : m_text(text)
{
    fktAllMsg(m_text, -count);
    m_clock.start();
}

// Clears the message line when the progress object goes out of scope.
Progress::~Progress() { fktAllMsg(QString(), 0); }

void Progress::done(int persons) { done(persons, m_text); }

void Progress::done(int persons, const QString &text)
{
    // At most one update per 100 ms; calls in between are dropped.
    if (m_clock.elapsed() < 100)
        return;
    fktAllMsg(text, persons);
    m_clock.restart();
}

void fillTemp(const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    TempTable temp = fktTempDBOpenTable(table);
    temp.addRows(columns, rows);
}

QList<RepParams> content(std::initializer_list<const char *> names)
{
    QList<RepParams> fields;
    for (const char *n : names)
        fields << RepParams{QString::fromUtf8(n), QVariant()};
    return fields;
}

bool handOver(const HandOff &handOff)
{
    ReportRequest request;
    request.reportName = handOff.report;
    if (handOff.keepQueryAndSql) {
        // Query and SQL are sent as unset, and the values are left empty.
        request.query = std::nullopt;
        request.sql = std::nullopt;
    } else {
        request.query = handOff.query;
        request.sql = handOff.sql;
        request.values = handOff.values;
    }
    // keepFields leaves the request's fields unset.
    if (!handOff.keepFields)
        request.fields = handOff.fields;
    request.sort = handOff.repSort;
    request.sortField = handOff.sortField;
    return fktAllReportToHost(request);
}

} // namespace zy::lists
