#pragma once
#include "platform/pdfform.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The employment contract forms of the demo office: the catalogue rows of "AVM", "AVB"
// and "AVK" and their one-page templates.
namespace zy::demo {

// The template file of a form ("AVM": "Arbeitsvertrag_MA.pdf").
QString contractTemplateName(const QString &formId);
// The fields of a contract template: the contract values, some database fields and
// the fixed fields of the catalogue.
QList<pdf::TemplateField> contractTemplateFields();
// Writes a form template laid out as a document (pdf::writeFormDocument) at the path,
// its folder created when missing; a template that is there already stays. Throws
// pdf::PdfError.
void writeFormDocumentOnce(const QString &path, const QString &title, const QStringList &lines);
// Writes the three templates into the folder (created when missing); a template that
// is there already stays. Throws pdf::PdfError.
void writeContractTemplates(const QString &formsFolder);
// The catalogue rows of the three forms. Throws db::DbError.
void fillContractForms(const QSqlDatabase &db);

} // namespace zy::demo
