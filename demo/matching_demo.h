#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

namespace zy::demo {

// What the matching steps read besides persons, qualifications and the hours demo's shift
// codes and plans: licence classes, the EU flag of the states,
// ratings of about half the assignments and a place of work for every order.
//
// Runs in the caller's transaction, if any. Throws zy::db::DbError.
void fillMatching(const QSqlDatabase &db, quint32 seed);

// Reads the postcode coordinates of Germany from a GeoNames postal-code file (the
// tab-separated DE.txt; country, postcode, place, ..., latitude, longitude, accuracy)
// into Zy.tblPLZGeo, replacing the rows of the postcodes it names. Returns how many
// postcodes it read. Throws zy::db::DbError, and std::runtime_error for an unreadable file.
int importPostcodeCoordinates(const QSqlDatabase &db, const QString &file);

} // namespace zy::demo
