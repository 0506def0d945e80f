#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

namespace zy::demo {

// Photos (JPEG, painted here; the first above the advised 50,000 bytes) for some
// employees of branch 1, and the codes of banks, tax offices and municipalities in
// person and history rows, a few of them not numeric, for the window's list refills.
// With a document archive folder, the persons with a photo get files there (the photo,
// a profile PDF, some a certificate PDF) named in their document fields.
void fillPersonDocuments(const QSqlDatabase &db, quint32 seed, const QString &documentFolder);

} // namespace zy::demo
