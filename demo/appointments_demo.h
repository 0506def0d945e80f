#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

namespace zy::demo {

// Appointments of customers and prospects, an attached letter on some appointments of
// employees and applicants, and for a few employees who leave an assignment and a
// disposition entry that run past the exit date.
void fillAppointmentExtras(const QSqlDatabase &db, quint32 seed, const QString &installationFolder);
// The letters those appointments name, below the installation folder; a letter that is
// there already stays. Throws pdf::PdfError.
void writeAppointmentDocuments(const QString &installationFolder);

} // namespace zy::demo
