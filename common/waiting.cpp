/*
 * Keeps, per window object name, the commands still waiting for their routines. It builds them
 * once, on first use, into a list and a matching set. waitingCommands returns the list, and
 * isWaiting looks in the set; an unknown window gives an empty list and false.
 */
#include "common/waiting.h"

#include <QHash>
#include <QSet>

namespace zy {

namespace {

// The master-record window: every command has its routine.
QStringList build()
{
    return {};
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
    // A function-local static, so it is built once, on the first call, and later calls share it.
    static const Lists l = [] {
        Lists out;
        out.lists.insert(QStringLiteral("frmPersonal"), build());
        out.lists.insert(QStringLiteral("frmZyDispo"), buildDispo());
        out.lists.insert(QStringLiteral("frmZyMatching"), buildMatching());
        // Each set copies its window's list, so both lookups agree; a command listed twice appears
        // once in the set.
        for (auto it = out.lists.cbegin(); it != out.lists.cend(); ++it)
            out.sets.insert(it.key(), QSet<QString>(it.value().begin(), it.value().end()));
        return out;
    }();
    return l;
}

} // namespace

const QStringList &waitingCommands(const QString &window)
{
    // Static, so the reference returned for an unknown window stays valid after the call.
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
