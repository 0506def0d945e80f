#pragma once
#include "platform/zyexport.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

class QSqlRecord;

namespace zy {

struct PersonDataRecord;

// The vacation entitlement of an employee at datStichtag, in days. strModus is the
// vacation calculation mode (settings row 193; only "Z" has a meaning of its own),
// intMonatOffset is added to every month count. varAustrittTheoretisch, when passed,
// replaces the exit date of the row whatever it holds (a Null means no exit).
// Leaves the pay data record filled for the employee at datStichtag. 0 for an
// unknown employee, one without entry date, and after a failure (reported to the
// error routine).
ZY_EXPORT float fktPerUrlaubsanspruch(qint32 lngPNr, qint32 lngMandant, const QDate &datStichtag,
                                      const QString &strModus, int intMonatOffset,
                                      std::optional<QVariant> varAustrittTheoretisch = std::nullopt);

namespace paydata {

// What the entitlement is computed from; an invalid date stands for "no date".
struct UrlaubsDaten {
    QDate ein;          // entry
    QDate aus;          // exit (the theoretical one when given)
    QDate probe;        // end of the waiting period
    QVariant urlGenommen; // days taken (Null counts as 0)
    QVariant urlVorjahr;  // days carried from the previous year (Null counts as 0)
    float url0 = 0;     // annual entitlement during the waiting period
    float url1 = 0;     // annual entitlement after it
    QDate stichtag;
    QString modus;
    int monatOffset = 0;
};

// The entitlement from these values alone.
ZY_EXPORT float urlaubsanspruch(const UrlaubsDaten &d);

// The values from the person's row (columns ein, aus, url_genommen, url_vorjahr,
// probe, e.g. the fixed part the master record read) and the pay data record filled
// for the person at the key date.
ZY_EXPORT UrlaubsDaten urlaubsDaten(const QSqlRecord &person, const PersonDataRecord &rec, const QDate &stichtag,
                                    const QString &modus, int monatOffset,
                                    std::optional<QVariant> austrittTheoretisch = std::nullopt);

} // namespace paydata

} // namespace zy
