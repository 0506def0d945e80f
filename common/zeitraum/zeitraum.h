#pragma once
#include "platform/zyexport.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace zy {

// The answer of the period prompt. lngJahr 0 means the user cancelled or gave no
// usable answer; every caller checks it first.
struct ZeitraumWerte {
    qint32 lngJahr = 0;
    qint16 intMonat = 0; // month; the week number for a calendar week; 0 for a year
    QDate datVon;
    QDate datBis;
    QString strVon; // datVon as SQL date text
    QString strBis; // datBis as SQL date text
    QString strText; // display text of the period
};

// The period prompt of every list and printout. Modes:
//  0 month and year ("Monat/Jahr:"), 1 year ("Jahr:"), 2 key date ("Stichtag:"),
//  3 a day or a calendar week ("TT.MM.JJJJ oder KW/JJJJ"), 4 the default date without asking.
// defaultDate is the proposed date when it is one (QDate, QDateTime or a date text),
// otherwise today. Any other mode answers an empty record.
ZY_EXPORT ZeitraumWerte fktAllZeitraum(const QString &title, int mode,
                                       std::optional<QVariant> defaultDate = std::nullopt);

} // namespace zy
