#pragma once
#include "platform/zyexport.h"

#include <QVariant>
#include <optional>

// The month lists of advances and provisions, and the printouts of the working-time
// accounts: each fills a table of the temporary report database and hands the report
// to the host.
namespace zy {

// Kinds 0 to 4: the advance sums per pay month, the unconfirmed advances of a payment
// month with bank data, the confirmed advances of a pay month, kind 1 without report,
// and the provisions list. Returns Empty.
ZY_EXPORT QVariant fktPerAbschlagsliste(int intTyp);

// Twelve account months per employee for a year: bytTyp 0 one employee, 1 all active in
// a year, 2 to 12 all active in a month (proposing that month of varJahr); varBTyp 1 the
// full, 2 the short report, another number the temp table only. Returns Empty.
ZY_EXPORT QVariant fktPerZKto(int bytTyp, const QVariant &varPNr, const QVariant &varMandant, const QVariant &varBTyp,
                              std::optional<QVariant> varJahr = std::nullopt);

// The working-time balance of every employee with an account at a key date. Returns Empty.
ZY_EXPORT QVariant fktPerZKtoListe();

} // namespace zy
