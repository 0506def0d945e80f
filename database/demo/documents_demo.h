#pragma once
#include <QSqlDatabase>
#include <QtGlobal>

namespace zy::demo {

// Photos (JPEG, painted here; the first above the advised 50,000 bytes) for some
// employees of branch 1, and the codes of banks, tax offices and municipalities in
// person and history rows, a few of them not numeric, for the window's list refills.
void fillPersonDocuments(const QSqlDatabase &db, quint32 seed);

} // namespace zy::demo
