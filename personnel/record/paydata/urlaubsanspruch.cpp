/*
 * Computes the vacation entitlement in days. paydata::urlaubsanspruch works only on an
 * UrlaubsDaten: it counts months up to the key date, picks an annual figure by waiting period,
 * exit and mode, prorates it, and adds the carry-over in the entry year. fktPerUrlaubsanspruch
 * reads the employee row and fills the pay data record at the key date to get Url0 and Url1. It
 * then hands those values over, and any failure goes to the error routine with the last step
 * reached.
 */
#include "personnel/record/paydata/urlaubsanspruch.h"

#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "personnel/record/paydata/persondata.h"
#include "personnel/record/paydata/values.h"
#include "platform/variant.h"

#include <cmath>

namespace zy {

namespace paydata {

float urlaubsanspruch(const UrlaubsDaten &d)
{
    if (!d.ein.isValid())
        return 0;
    const QDate &key = d.stichtag;
    const QDate firstDay(key.year(), key.month(), 1);
    const QDate lastDay = firstDay.addMonths(1).addDays(-1);
    // Six calendar months, a missing day becoming the month's last one.
    const QDate waitingEnd = d.probe.isValid() ? d.probe : d.ein.addMonths(6).addDays(-1);
    const auto orZero = [](const QVariant &v) { return vb::hasValue(v) ? vb::toDouble(v) : 0.0; };
    // The carry-over is cast to float before it is added, so a carry-over of 0.1 adds as 0.1f
    // (2010 test: 4 + 0.1 gives 4.1f).
    const float carryOver = static_cast<float>(orZero(d.urlVorjahr) - orZero(d.urlGenommen));

    // Months counted from 1 January of the key year, or from the entry when it
    // lies in the key year.
    int months;
    if (d.ein.year() < key.year()) {
        months = key.month() - 1 + d.monatOffset;
    } else {
        // Entry 15.03.2010 and key 14.12.2010 give 9 months, then 8 because the entry day 15 is
        // later than the key day 14; 24*8/12 = 16. An entry after the key gives a negative count,
        // which proRata turns into 0.
        months = (12 * key.year() + key.month()) - (12 * d.ein.year() + d.ein.month()) + d.monatOffset;
        if (d.ein.day() > key.day())
            --months;
    }
    // The 0.001 tips exact halves upwards before the rounding to even.
    const auto proRata = [months](float annual) {
        // 30*5/12 = 12.5 would round to 12 under the default to-even mode; with the added 0.001 it
        // becomes 13.
        const double v = std::nearbyint(static_cast<double>(annual) * months / 12.0 + 0.001);
        return v > 0 ? v : 0.0;
    };

    double result;
    if (d.aus.isValid()) {
        if (d.aus < firstDay || d.ein > lastDay)
            return 0;
        if (waitingEnd > lastDay)
            result = proRata(d.url0);
        else if (d.aus >= QDate(d.aus.year(), 7, 1))
            result = 20;
        else
            result = proRata(d.url1);
    } else {
        if (d.ein > lastDay)
            return 0;
        if (waitingEnd > lastDay)
            result = proRata(d.url0);
        else if (d.modus != QLatin1String("Z"))
            result = d.url1;
        else
            result = proRata(d.url1);
    }
    if (d.ein.year() == key.year())
        result += static_cast<double>(carryOver);
    return static_cast<float>(result);
}

} // namespace paydata

float fktPerUrlaubsanspruch(qint32 lngPNr, qint32 lngMandant, const QDate &datStichtag, const QString &strModus,
                            int intMonatOffset, std::optional<QVariant> varAustrittTheoretisch)
{
    // step records the last part reached and is passed to the error routine on failure.
    int step = 2201;
    QString sql;
    try {
        const QSqlDatabase db = session().ensureAdo();
        step = 2202;
        sql = QStringLiteral("SELECT ein, aus, url_genommen, url_vorjahr, probe FROM Zy.tblPers WHERE (persnr=?) AND (Fil=?);");
        db::Result q = db::exec(db, sql, {lngPNr, lngMandant});
        // An unknown employee returns 0 here without any message.
        if (!q.next())
            return 0;
        paydata::UrlaubsDaten d;
        step = 2203;
        d.ein = paydata::dateOf(db::value(q, 0));
        const QVariant aus = db::value(q, 1);
        step = 2204;
        d.urlGenommen = db::value(q, 2);
        d.urlVorjahr = db::value(q, 3);
        step = 2205;
        d.probe = paydata::dateOf(db::value(q, 4));
        step = 2206;
        fktPerGetData(lngPNr, lngMandant, 0, datStichtag, 0);
        q.release();
        step = 2207;
        const PersonDataRecord &rec = personDataRecord();
        d.url0 = rec.Url0;
        d.url1 = rec.Url1;
        // dateOf turns a text it cannot read into no date, so such a theoretical exit removes the
        // stored one just as a Null does.
        d.aus = paydata::dateOf(varAustrittTheoretisch ? *varAustrittTheoretisch : aus);
        d.stichtag = datStichtag;
        d.modus = strModus;
        d.monatOffset = intMonatOffset;
        return paydata::urlaubsanspruch(d);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerUrlaubsanspruch"), sql, step);
    }
    return 0;
}

} // namespace zy
