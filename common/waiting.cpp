#include "common/waiting.h"

#include <QHash>
#include <QSet>

namespace zy {

namespace {

// Every menu item from 1 to last of a menu.
QStringList items(const char *menu, int last)
{
    QStringList out;
    for (int i = 1; i <= last; ++i)
        out << QStringLiteral("%1/%2").arg(QLatin1String(menu)).arg(i);
    return out;
}

// The master-record window.
QStringList build()
{
    QStringList w;
    // Button bar: all but 0 "Neu" (history), 1 "Suchen", 2 "Neu anlegen", 3 "AV", 6 "Profil", 16 "Historie",
    // 17 "Bruttok. 1", 18 "Bruttok. 2", 22 "Übernehmen", 23 "Speichern" and 24 "Beenden".
    for (int i = 0; i <= 25; ++i)
        if (i != 0 && i != 1 && i != 2 && i != 3 && i != 6 && i != 16 && i != 17 && i != 18 && i != 22 && i != 23 && i != 24)
            w << QStringLiteral("ctlComButton_%1").arg(i);
    // Menus; items 1 to 8 of "Listen" are its sub-menus and a separator.
    w << items("mnuDropMenuDatei", 1) << items("mnuDropMenuWechselnZu", 13);
    for (int i = 9; i <= 25; ++i)
        w << QStringLiteral("mnuDropMenuListen/%1").arg(i);
    w << items("mnuDropMenuListenAbschlag", 3) << items("mnuDropMenuListenEinsatz", 4)
      << items("mnuDropMenuListenEinAus", 6) << items("mnuDropMenuListenStunden", 3)
      << items("mnuDropMenuListenPGS", 8) << items("mnuDropMenuListenVMA", 4) << items("mnuDropMenuExtras", 8);
    // "Historieneintrag löschen" and "Mitarbeiter in Filiale wechseln" have their routines.
    w.removeAll(QStringLiteral("mnuDropMenuExtras/3"));
    w.removeAll(QStringLiteral("mnuDropMenuExtras/7"));
    // The buttons of the header and the pages.
    w << QStringLiteral("ctlAbschEintragen");
    return w;
}

// The disposition board: every command has its routine.
QStringList buildDispo()
{
    return {};
}

// The matching window.
QStringList buildMatching()
{
    return {};
}

struct Lists {
    QHash<QString, QStringList> lists;
    QHash<QString, QSet<QString>> sets;
};

const Lists &all()
{
    static const Lists l = [] {
        Lists out;
        out.lists.insert(QStringLiteral("frmPersonal"), build());
        out.lists.insert(QStringLiteral("frmZyDispo"), buildDispo());
        out.lists.insert(QStringLiteral("frmZyMatching"), buildMatching());
        for (auto it = out.lists.cbegin(); it != out.lists.cend(); ++it)
            out.sets.insert(it.key(), QSet<QString>(it.value().begin(), it.value().end()));
        return out;
    }();
    return l;
}

} // namespace

const QStringList &waitingCommands(const QString &window)
{
    static const QStringList none;
    const auto it = all().lists.constFind(window);
    return it == all().lists.cend() ? none : *it;
}

bool isWaiting(const QString &window, const QString &command)
{
    const auto it = all().sets.constFind(window);
    return it != all().sets.cend() && it->contains(command);
}

} // namespace zy
