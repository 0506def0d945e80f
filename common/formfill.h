#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QVariant>
#include <optional>

// Filling PDF forms from the form catalogue Zy.tblPDFRepFields.
namespace zy {

// Fills the form strRepID (its first three characters name the catalogue's form) for
// the records lngIDVorgang1/2, stores it in the archive (fktAllArchivPfad with the
// file ids lngIDDatei1/2) and, with bolOpen, shows it in the PDF viewer. Returns the
// path of the filled document, or an empty text when none was made.
ZY_EXPORT QString fktAllPDFForm(const QString &strRepID, const QString &strID1, qint32 lngIDVorgang1,
                                qint32 lngIDVorgang2, qint32 lngIDDatei1, qint32 lngIDDatei2,
                                const QString &strFilter, bool bolOpen);

// The text a database field writes by its format code DBTyp; nothing when the code
// writes nothing for the value.
ZY_EXPORT std::optional<QString> fktAllPDFFieldText(const QVariant &value, const QString &dbTyp);

} // namespace zy
