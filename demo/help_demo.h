#pragma once
#include <QString>
#include <QStringList>

namespace zy::demo {

// The destinations of the manual: "PERS" and the topics of the master-record window.
QStringList manualTopics();
// Writes the manual TESKZYLEXIKON.PDF: a title page, then one page per topic with a
// named destination of the topic's name; a manual already there stays. Throws
// zy::pdf::PdfError.
void writeManual(const QString &path);

} // namespace zy::demo
