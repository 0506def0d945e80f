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
    // Button bar: the routines of 7, 8 and 10 to 12 are not built.
    for (int i : {7, 8, 10, 11, 12})
        w << QStringLiteral("ctlComButton_%1").arg(i);
    // Menus; items 1 to 8 of "Listen" are its sub-menus and a separator.
    for (int i : {12, 13, 23})
        w << QStringLiteral("mnuDropMenuListen/%1").arg(i);
    w << items("mnuDropMenuListenEinsatz", 4) << items("mnuDropMenuListenEinAus", 6)
      << items("mnuDropMenuListenVMA", 4);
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
