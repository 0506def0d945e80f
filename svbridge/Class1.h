#pragma once
#include "platform/zyexport.h"
#include "svbridge/svneterror.h"

#include <QString>

namespace zy {

// The earlier notification call, for the earlier layout of sv.net classic's database.
// It keeps nothing between calls and writes the sv.net database all or nothing.
class ZY_EXPORT Class1 {
public:
    // The result codes, in the order of the checks.
    enum Code : qint16 {
        Written = 0,
        NoSurname, NoFirstName, NoStreet, NoCountry, NoPostCode, NoTown, NoInsuranceNumber, NoNationality,
        NoBirthDate, NoTransitionZone, NoPersonGroup, BadContributionGroups, NoActivityKey, NoPosition,
        NoEducation, NoReason, NoFirm, NoFirmExtension, NoStateRow, NoInsurer, NoInsurerNumber,
        NoInsurerShortName, NoInsurerName, NoInsurerStreet, NoInsurerPostCode, NoInsurerTown,
    };

    // Writes a new notification for the employee and answers 0, or a refusal code
    // (nothing written). pers_nr, fil_nr: the employee; fabnr: the firm as registered in
    // sv.net classic; grund: the reason; brutto: the gross pay in whole euros (0 none);
    // db_odbc: the data source of the main database, a name of the installation's
    // data-source file. Every run-time failure throws SvNetError with the description;
    // nothing is written then either.
    qint16 svnet(qint32 pers_nr, qint32 fil_nr, const QString &fabnr, qint16 grund, qint32 brutto,
                 const QString &db_odbc);
};

} // namespace zy
