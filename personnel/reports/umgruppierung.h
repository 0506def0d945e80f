#pragma once
#include "platform/zyexport.h"

#include <QVariant>

namespace zy {

// The regrouping list of a month: each employee of it with the pay group and the group
// a regrouping leads to, printed from tblPTemp as "repUmgruppierungsliste". Runs for
// every person kind. Returns Empty.
ZY_EXPORT QVariant fktPerUmgruppierungsliste();

// The recorded master-data changes of a month (the session's branch, or `branch` when
// the session stands for all branches, then of every branch), printed from tblPTemp as
// "repMAAenderungsliste". Returns Empty.
ZY_EXPORT QVariant fktPerAenderungsliste(const QVariant &branch);

// The employees' permits that run out within 60 days of today: the host runs the
// procedure for "Mitarbeiter_Erlaubnisse". Returns Empty.
ZY_EXPORT QVariant fktPerErlaubnisListe();

} // namespace zy
