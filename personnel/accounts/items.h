#pragma once
#include "platform/zyexport.h"

#include <QSqlRecord>
#include <QVariant>

// Items issued to employees against a deposit: new rows, the posting of a deposit into a
// pay month, the receipt and the lists.
namespace zy {

// Mode 0 a new issue for the employee, mode 1 a new catalogue item. Returns Empty.
ZY_EXPORT QVariant fktPerAusgNeu(const QVariant &varPNr, const QVariant &varMandant, int intModus);

// Posts the deposit of the stored issue row into the pay month the user chooses: the
// retention while the item is out, the refund once it is back. Returns Empty.
ZY_EXPORT QVariant fktPerKautBuchen(const QVariant &varALNr, const QVariant &varSN);
// The same for the issue row as a window shows it (its value, dates and posting marks):
// posted only while it is stored so; a row changed or deleted elsewhere meanwhile is
// the clerk's news and nothing is posted.
ZY_EXPORT QVariant fktPerKautBuchen(const QVariant &varALNr, const QVariant &varSN, const QSqlRecord &shown);

// Mode 0 the receipt of one employee at a key date; modes 1 and 2 the employees who left
// in a month (numeric year and month) or all with items not returned. Returns Empty.
ZY_EXPORT QVariant fktAbrAusgabeliste(int intModus, const QVariant &varPNr, const QVariant &varMandant);

} // namespace zy
