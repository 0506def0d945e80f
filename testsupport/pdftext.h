#pragma once
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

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

// What keeps a printout from reading as German to an office: a title other than
// `title`, a raw column, field or report name, a cell elided to nothing. Empty when
// there is none.
inline QStringList printoutFaults(const QString &text, const QString &title)
{
    static const char *const rawNames[] = {"persnr", "name_komplett", "AufStart", "PraesWert", "vorname", "stdlohn",
                                           "ctlTitel", "STag:", "VBez", "VAnschrift", "LTyp", "BefristetBis",
                                           "repMAEintritte", "WerIstWo", "repMatching", "repMonatsliste",
                                           "repDispoliste", "tblPTemp", "tblStdTemp", "tblReTemp", "01tag", "Fil ",
                                           "az0", "azs0", "Val1", "Str1"};
    QStringList faults;
    if (!text.trimmed().startsWith(title))
        faults << QStringLiteral("title: ") + text.trimmed().left(80);
    for (const char *raw : rawNames)
        if (text.contains(QString::fromLatin1(raw)))
            faults << QStringLiteral("raw name: ") + QString::fromLatin1(raw);
    static const QRegularExpression elidedAway(QStringLiteral(R"((^|\s)…(\s|$))"));
    if (text.contains(elidedAway))
        faults << QStringLiteral("a cell elided away");
    return faults;
}

// The first line of the text that holds `caption`, from the caption on; empty when none
// does. A figure printed under a caption in a sheet stands on its line.
inline QString pdfLine(const QString &text, const QString &caption)
{
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(caption);
        if (at >= 0)
            return line.mid(at);
    }
    return QString();
}

} // namespace zy::test
