#pragma once
#include "platform/money.h"
#include "platform/zyexport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The parts of the employment certificate that its window, its routines and their tests
// share: the pay table's rows, the months of an employment, the sum and the extra form
// fields.
namespace zy {

namespace arbbesch {

// The pay table holds 28 rows; the window shows and the import fills periods into the
// first 25. Row k is made of the columns n, n + 1, n + 2 with n = 85 + 3k.
inline constexpr int kPayRows = 28;
inline constexpr int kShownPayRows = 25;
inline int periodColumn(int row) { return 85 + 3 * row; }

// One row of the pay table as the import writes it: the period, the gross pay and one
// interruption, each possibly empty.
struct PayRow {
    QString period;
    std::optional<Money> pay;
    QString interruption;
};

// An employment taking part in the import: its number, entry and exit.
struct Employment {
    qint32 persnr = 0;
    QDate ein;
    QDate aus;
};

// The months of an employment in the import, with what it reads per month.
struct PayMonth {
    int year = 0;
    int month = 0;
    QDate from;
    QDate to;
};
// The months of the last year of an employment, oldest first: from the entry, or from
// the first day of the month eleven months before the exit month when the entry lies
// before the day twelve months before the exit.
ZY_EXPORT QList<PayMonth> payMonths(const Employment &e);

// An amount typed into the certificate ("1.234,56 €", "0,005"): pay or a payment, never
// below 0, held at the cent (half up) as its field shows it, so 0,005 is 0,01. nullopt for
// an empty text, one that is no amount and one the field refuses.
ZY_EXPORT std::optional<Money> certificateAmount(const QString &text);

// The sum of the shown amounts, each as its field takes it (certificateAmount); texts
// that are no amount or that a field refuses are skipped. Written with two decimals, the
// decimal comma and no grouping.
ZY_EXPORT QString sumText(const QStringList &amounts);

// The value an extra form field gets from the history row at the exit (columns by name)
// and settings row 73; nullopt writes nothing.
ZY_EXPORT std::optional<QString> extraFieldValue(const QString &dbField, const QVariantMap &history,
                                                 const QVariant &setting73);

} // namespace arbbesch

} // namespace zy
