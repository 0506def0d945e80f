#pragma once
#include "platform/pdfform.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The employment certificate of the demo office: the form "ABB" with its one-page
// template and catalogue rows, and the payroll months of the leavers.
namespace zy::demo {

// The template file of the certificate.
QString certificateTemplateName();
// The fields of the template: database fields, fixed fields and the extra fields that
// the printout sets itself (two-choice fields take "Ja-1" and "Ja-2").
QList<pdf::TemplateField> certificateTemplateFields();
// Writes the template into the folder (created when missing); one already there stays.
// Throws pdf::PdfError.
void writeCertificateTemplate(const QString &formsFolder);
// The catalogue rows of "ABB". Throws db::DbError.
void fillCertificateForm(const QSqlDatabase &db);
// Year files of the payroll program for the years before last that the last twelve
// months of a leaver reach into (the general payroll files hold this year and last):
// one Lohnkonto row per month of employment. Throws db::DbError.
void writeLeaverPayroll(const QSqlDatabase &db, const QString &base);

} // namespace zy::demo
