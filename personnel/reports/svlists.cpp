/*
 * Builds what a social-insurance notification hands to the bridge, each piece as a stateless
 * function: whether a reason code asks for the gross pay, the period notified for a reason, the
 * value lists for the notification row and the firm extension, and the data-source name cut from a
 * connect text. notify computes the period with notifiedPeriod first and passes it to svWerte,
 * which writes both ends as yyyyMMdd.
 */
#include "personnel/reports/svlists.h"

#include "platform/variant.h"

#include <QRegularExpression>

namespace zy::svmeldung {

bool asksGrossPay(qint16 code) { return code >= 30 && code <= 50; }

Period notifiedPeriod(qint16 code, const QDate &ein, const QDate &aus, const QDate &today, const QDate &yearFrom,
                      const QDate &yearTo)
{
    // The annual period opens at yearFrom unless the entry lies inside the chosen year: an entry
    // on 01.03. of that year gives 01.03. to yearTo, and an entry in an earlier year gives
    // yearFrom to yearTo.
    if (code == kJahresmeldung)
        return {ein.isValid() && ein < yearFrom ? yearFrom : ein, yearTo};
    if (code >= 30 && code <= 32) {
        // The period lies in the exit's calendar year, whenever the deregistration is made:
        // late for an exit of an earlier year, or in December for one in January.
        const QDate january(aus.isValid() ? aus.year() : today.year(), 1, 1);
        return {ein.isValid() && ein < january ? january : ein, aus};
    }
    return {ein, aus};
}

svnet::SvList svWerte(qint16 code, const QString &previousName, const QString &previousFirstName,
                      const QVariant &staat, const Period &period)
{
    svnet::SvList l;
    l.yesNo(QStringLiteral("SVStorno"), false);
    if (code == kNamensaenderung) {
        l.yesNo(QStringLiteral("SVNameBox"), true);
        l.text(QStringLiteral("SVNName"), previousName, 30);
        l.text(QStringLiteral("SVNVName"), previousFirstName, 30);
    }
    if (code == kStaatsangehoerigkeit)
        l.text(QStringLiteral("SVStaaNeu"),
               vb::isNumeric(staat) ? QStringLiteral("%1").arg(vb::toLong(staat), 3, 10, QLatin1Char('0')) : QString(), 3);
    if (period.begin.isValid())
        l.text(QStringLiteral("SVBSvon"), period.begin.toString(QStringLiteral("yyyyMMdd")));
    if (period.end.isValid())
        l.text(QStringLiteral("SVBSbis"), period.end.toString(QStringLiteral("yyyyMMdd")));
    l.null(QStringLiteral("SVBAEDM"));
    return l;
}

svnet::SvList faWerte(const std::function<QVariant(int row)> &psy)
{
    const auto text = [&psy](int row) { return vb::hasValue(psy(row)) ? vb::toString(psy(row)) : QString(); };
    svnet::SvList l;
    l.text(QStringLiteral("FABNR"), text(5));
    const struct {
        const char *column;
        int row;
        int width;
    } items[] = {{"FANam1", 0, 50}, {"FASteuerNr", 171, 20}, {"FAStr", 2, 33}, {"FAPLZ", 3, 10}, {"FAOrt", 4, 34}};
    // Empty texts are left out and the others are cut to their width; FABNR above and FAWstOst
    // below are always written.
    for (const auto &i : items)
        if (!text(i.row).isEmpty())
            l.text(QString::fromLatin1(i.column), text(i.row), i.width);
    // Any value of row 73 other than O, in either case, is sent as W, an empty one included.
    l.text(QStringLiteral("FAWstOst"), text(73).toUpper() == QLatin1String("O") ? QStringLiteral("O") : QStringLiteral("W"));
    return l;
}

QString dataSourceName(const QString &connect)
{
    // Compiled once for all calls; the greedy first group runs to the last DSN=, which is why a
    // repeated key yields its last value.
    static const QRegularExpression re(QStringLiteral("(.*DSN=)([^;]*)(;.*)*"));
    QString out = connect;
    return out.replace(re, QStringLiteral("\\2"));
}

} // namespace zy::svmeldung
