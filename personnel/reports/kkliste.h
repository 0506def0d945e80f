#pragma once
#include "platform/zyexport.h"

#include <QVariant>

namespace zy {
class frmPersonal;

// The health insurer lists: kind 0 employees active in a month, 1 all employees,
// 2 applicants, 3 clients, 4 the insurer additions of a month. Fills tblPTemp and asks
// the host for "repKKListe". Returns Empty.
ZY_EXPORT QVariant fktPerKKListe(const QVariant &branch, const QVariant &kind);

} // namespace zy
