/*
 * Holds the library's one state object and the small helpers the board uses: a colour and a fill
 * pattern per status letter, the next Friday, and dates as dd.MM.yyyy.
 */
#include "dispo/board/modDispo.h"

#include "platform/prompt.h"

namespace zy::dispo {

void DispoState::reset()
{
    LibraryState::reset();
    focusBack.clear();
}

DispoState &dispo()
{
    // Created on the first call and shared by every caller from then on.
    static DispoState state;
    return state;
}

quint32 statusColour(const QString &status)
{
    if (status == QLatin1String("D"))
        return Colour::Yellow;
    if (status == QLatin1String("U"))
        return Colour::Green;
    if (status == QLatin1String("K"))
        return Colour::Blue;
    if (status == QLatin1String("?"))
        return Colour::White;
    return Colour::Black;
}

int statusPattern(const QString &status)
{
    // Only "U" and "K" get pattern 6. Every other letter, the empty one included, gets 3.
    return status == QLatin1String("U") || status == QLatin1String("K") ? 6 : 3;
}

QDate fridayAfter(const QDate &day)
{
    // The search starts the day after, so a Friday gives the Friday seven days later and a
    // Thursday gives the next day.
    QDate d = day.addDays(1);
    while (d.dayOfWeek() != Qt::Friday)
        d = d.addDays(1);
    return d;
}

QString shortDate(const QDate &date) { return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

void tellNoEntryChosen()
{
    Prompt::message(QStringLiteral("Bitte wählen Sie einen Vorgang aus!"), MsgIcon::Information, MsgButtons::Ok, kTitle);
}

} // namespace zy::dispo
