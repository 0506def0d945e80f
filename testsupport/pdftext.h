#pragma once
#include <QProcess>
#include <QString>

namespace zy::test {

// The text poppler reads from a PDF file, laid out as printed: a reader independent
// of the code that wrote the file.
inline QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace zy::test
