/*
 * Writes the demo manual, a PDF whose named destinations are the topics of manualTopics.
 * writeManual draws a title page and then one page per topic, and afterwards tags each topic's
 * page by name.
 */
#include "demo/help_demo.h"
#include "demo/demotools.h"

#include "platform/pdfform.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace zy::demo {

QStringList manualTopics()
{
    // "PERS" comes first, and every other topic is prefixed "PERS_", for example "PERS_kk".
    QStringList topics{QStringLiteral("PERS")};
    for (const char *t : {"auferl", "auslose_ab", "ausz", "AZKtoJN", "BeschAnt", "ctlPHist", "ctlQKat",
                          "ctlUrlNeuBer", "ein", "gehalt", "kk", "KndGrund", "KSt", "kto_url", "LStKarte",
                          "MAleist03", "MAleist05", "MAleist06", "probe", "std", "stklasse", "SVMeldung", "TarBindung",
                          "TarDD", "TarZulage", "TarZulageUP", "TransponderNr", "ttg", "Url_erarb", "Url_gesetz",
                          "urlanspr", "VWLListe", "wostd", "Suchen", "Neu", "Profil", "Unfallanzeige",
                          "Arbeitsbescheinigung", "Ausgabeliste", "Gesundheitsuntersuchungen", "Abschläge",
                          "Zeitkonto"})
        topics << QStringLiteral("PERS_") + QString::fromUtf8(t);
    return topics;
}

void writeManual(const QString &path)
{
    // An office's own manual stays.
    tools::writeOnce(path, [](const QString &draft) {
        const QStringList topics = manualTopics();
        {
            QPdfWriter writer(draft);
            writer.setPageSize(QPageSize(QPageSize::A4));
            // At 72 dpi a unit is one point, so (50, 80) lies 50 pt from the left and 80 pt from
            // the top.
            writer.setResolution(72);
            writer.setTitle(QStringLiteral("Tesk.Zy-Lexikon"));
            QPainter p(&writer);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPointSizeF(20);
            p.setFont(font);
            p.drawText(QPointF(50, 80), QStringLiteral("Tesk.Zy-Lexikon"));
            for (const QString &topic : topics) {
                writer.newPage();
                p.drawText(QPointF(50, 80), topic);
            }
        }
        QMap<QString, int> pages;
        // The title page is drawn first, so topic i is given number i + 1: "PERS" gets 1 and the
        // last topic gets the size of the list.
        for (int i = 0; i < topics.size(); ++i)
            pages.insert(topics.at(i), i + 1);
        pdf::setNamedDestinations(draft, pages);
    });
}

} // namespace zy::demo
