#pragma once
#include "platform/zyexport.h"
#include "svbridge/svlist.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

// What the social-insurance notification hands to the sv.net bridge: the notified
// period per reason, the lists for the rows SV and FAExt, and the data-source name.
namespace zy::svmeldung {

// The reason under which the reason list offers "Änderung der Staatsangehörigkeit".
inline constexpr qint16 kStaatsangehoerigkeit = 63;
inline constexpr qint16 kNamensaenderung = 60;
inline constexpr qint16 kJahresmeldung = 50;

// Codes 30 to 50 ask for the contributory gross pay.
ZY_EXPORT bool asksGrossPay(qint16 code);

struct Period {
    QDate begin; // invalid: none
    QDate end;
};
// The period notified for the reason; yearFrom and yearTo are the year chosen for the
// annual notification (code 50) and play no part otherwise.
ZY_EXPORT Period notifiedPeriod(qint16 code, const QDate &ein, const QDate &aus, const QDate &today,
                                const QDate &yearFrom = {}, const QDate &yearTo = {});

// The list for the notification row: previous names for code 60, the new nationality
// for the nationality code, the period, and always SVStorno and SVBAEDM.
ZY_EXPORT svnet::SvList svWerte(qint16 code, const QString &previousName, const QString &previousFirstName,
                                const QVariant &staat, const Period &period);
// The list for the firm extension from the settings rows (0, 2 to 5, 73, 171).
ZY_EXPORT svnet::SvList faWerte(const std::function<QVariant(int row)> &psy);
// "DSN=a;DSN=b;UID=u" gives "b"; a text without "DSN=" comes back as it is.
ZY_EXPORT QString dataSourceName(const QString &connect);

} // namespace zy::svmeldung
