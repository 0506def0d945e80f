#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

namespace zy::demo {

// The social-insurance data of the demo employees: most get complete data in their
// person row and history entries (insurance number, four-character contribution
// groups, activity key, B1, B2, person group); a few stay incomplete. Runs in the
// caller's transaction, if any. Throws zy::db::DbError.
void fillSocialInsurance(const QSqlDatabase &db, quint32 seed);

// A fresh sv.net classic database "SVNDat1.mdb" in the folder, with the firm of the
// company number (FA and, unless told otherwise, FAExt), and the registry value
// DataDir naming the folder. Returns the file. Throws zy::db::DbError.
QString createSvNetDatabase(const QString &folder, const QString &companyNumber, bool withExtension = true);
// The same database without the registry value, for a set-up that writes the registry
// with its other files at the end.
QString createSvNetFile(const QString &folder, const QString &companyNumber, bool withExtension = true);

} // namespace zy::demo
