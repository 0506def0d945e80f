#pragma once
#include "platform/zyexport.h"
#include "svbridge/svlist.h"
#include "svbridge/svvalues.h"

// The rows the bridge writes into sv.net classic's tables: columns in the order of the
// record format, with their fixed values.
namespace zy::svnet {

ZY_EXPORT SvList insurerInsert(const InsurerValues &k);  // KK and KKExt
ZY_EXPORT SvList insurerUpdate(const InsurerValues &k);  // KK and KKExt, by number
ZY_EXPORT SvList activityInsert(const PersonValues &p);  // TA
// PE; personnelNumber is the call's number as digits.
ZY_EXPORT SvList personInsert(const PersonValues &p, qint64 firm, const QString &personnelNumber);
ZY_EXPORT SvList personUpdate(const PersonValues &p);
ZY_EXPORT SvList personDataInsert(const PersonValues &p, qint64 person, qint64 insurer, const InsurerValues &k);
ZY_EXPORT SvList personDataUpdate(const PersonValues &p, qint64 insurer);
ZY_EXPORT SvList personExtInsert(const PersonValues &p);
ZY_EXPORT SvList employmentInsert(const PersonValues &p, qint64 person); // BS
// SV: the new notification, waiting (status 0) in the outbox.
struct NotificationKeys {
    qint64 firmExt = 0;    // FAEFNR
    qint64 personExt = 0;  // PEEPNR
    qint64 insurerExt = 0; // KKENum
};
ZY_EXPORT SvList notificationInsert(const PersonValues &p, const NotificationKeys &keys, const QString &reason,
                                    const QString &grossPay, const QString &reportDate);

// The SVTAN of a notification made by this bridge: the smallest 32-bit value.
inline constexpr qint64 kNewNotificationTan = -2147483647LL - 1;

} // namespace zy::svnet
