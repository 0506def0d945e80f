/*
 * Turns a call for the customer library's action list into a report over one fixed union of
 * customer and prospect actions. The kind and sort arguments choose one of three anchored
 * patterns, and the filter text must match it. Values captured from the filter are bound as
 * parameters to a WHERE clause of our own, so the filter text never becomes part of the statement.
 * Any other combination of kind and sort, or a filter that does not match its pattern, gives no
 * report.
 */
#include "host/aktliste.h"

#include <QDate>
#include <QRegularExpression>

namespace zy::host {

namespace {

// Actions of customers and of prospects, one list.
const QString kActions = QStringLiteral(
    "SELECT * FROM (SELECT 'Kunde' AS Art, a.nr, a.gruppe, d.bez, a.PaNameKmpl, a.Praesent, a.PraesWert, a.PraesDatum "
    "FROM Zy.tblDebAktionen a LEFT JOIN Zy.tblDebit d ON d.nr = a.nr AND d.gruppe = a.gruppe "
    "UNION ALL SELECT 'Interessent', a.nr, a.gruppe, i.bez, a.PaNameKmpl, a.Praesent, a.PraesWert, a.PraesDatum "
    "FROM Zy.tblIntAktionen a LEFT JOIN Zy.tblInteress i ON i.nr = a.nr AND i.gruppe = a.gruppe) l ");

// The caller's pattern already guarantees the digits, but a day such as 2023-02-30 is still
// invalid. It gives nothing here, and the filter is then refused.
std::optional<QDate> sqlDate(const QString &text)
{
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

} // namespace

std::optional<HostReport> debAktListeReport(const HostCall &call)
{
    // The call needs exactly three arguments, in this order: kind, filter, sort.
    if (!call.valid || call.args.size() != 3)
        return std::nullopt;
    const QString &kind = call.args.at(0), &filter = call.args.at(1), &sort = call.args.at(2);
    HostReport report;
    report.library = QStringLiteral("ZyDebit");
    report.name = QStringLiteral("Aktionsliste");
    // Every pattern is anchored at both ends, so any text before or after a recognized filter
    // makes the match fail.
    static const QRegularExpression present(QStringLiteral("^Praesent='(.*)'$"));
    static const QRegularExpression period(
        QStringLiteral("^PraesDatum>='(\\d{4}-\\d{2}-\\d{2})' AND PraesDatum<='(\\d{4}-\\d{2}-\\d{2})'$"));
    // The back-reference requires the same table in both conditions. nr and gruppe may be
    // negative.
    static const QRegularExpression customer(
        QStringLiteral("^(tblDebAktionen|tblIntAktionen)\\.nr=(-?\\d+) AND \\1\\.gruppe=(-?\\d+)$"));
    if (kind == QLatin1String("0") && sort == QLatin1String("Praesent")) {
        const QRegularExpressionMatch m = present.match(filter);
        if (!m.hasMatch())
            return std::nullopt;
        // The window doubled both kinds of quote.
        QString name = m.captured(1);
        // For example, O''Brien becomes O'Brien, and a doubled double quote becomes a single one.
        name.replace(QStringLiteral("\"\""), QStringLiteral("\"")).replace(QStringLiteral("''"), QStringLiteral("'"));
        report.recordSource = kActions + QStringLiteral("WHERE Praesent = ?");
        report.recordValues = {name};
        report.sort = QStringLiteral("Praesent, PraesDatum");
        return report;
    }
    if (kind == QLatin1String("0") && sort == QLatin1String("plz")) {
        const QRegularExpressionMatch m = period.match(filter);
        // Both dates must be present and valid, or there is no report.
        const auto from = m.hasMatch() ? sqlDate(m.captured(1)) : std::nullopt;
        const auto to = m.hasMatch() ? sqlDate(m.captured(2)) : std::nullopt;
        if (!from || !to)
            return std::nullopt;
        report.recordSource = kActions + QStringLiteral("WHERE PraesDatum >= ? AND PraesDatum <= ?");
        report.recordValues = {*from, *to};
        // Our customers carry no postcode: by customer instead.
        report.sort = QStringLiteral("nr, gruppe, PraesDatum");
        return report;
    }
    if (kind == QLatin1String("1") && sort == QLatin1String("nr")) {
        const QRegularExpressionMatch m = customer.match(filter);
        if (!m.hasMatch())
            return std::nullopt;
        // The table named in the filter picks the side of the union through the Art column.
        const bool prospect = m.captured(1) == QLatin1String("tblIntAktionen");
        report.recordSource = kActions + QStringLiteral("WHERE Art = ? AND nr = ? AND gruppe = ?");
        report.recordValues = {prospect ? QStringLiteral("Interessent") : QStringLiteral("Kunde"), m.captured(2).toInt(),
                               m.captured(3).toInt()};
        // The one customer's or prospect's actions are listed newest first.
        report.sort = QStringLiteral("PraesDatum DESC");
        return report;
    }
    return std::nullopt;
}

} // namespace zy::host
