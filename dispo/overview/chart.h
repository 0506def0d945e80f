#pragma once
#include "dispo/overview/mdlZyTUebers.h"

#include <QDate>
#include <QString>

namespace zy::widgets {
class ZyGantt;
}

// How the overview draws an entry: its row under a parent row, its entry bar with two
// texts, its date cells. Shared by the load and the copies.
namespace zy::dispo::overview {

struct Entry {
    qint32 id = 0;
    qint32 fila = 0;
    QDate start; // invalid: none
    QDate ende;  // invalid: open end
    QString text;
};

quint32 entryColour(EntryKind kind);
QString entryTag(EntryKind kind, qint32 fila);
// The bar's days: a missing start from the period's first day, a missing end to the
// period's last; the bar stops at the start of the day after.
QDate barStart(const Entry &e, const QDate &periodFirst);
QDate barStop(const Entry &e, const QDate &periodLast);
// Adds the entry row under `parent` with its entry bar; returns the row.
int addEntryRow(widgets::ZyGantt &gantt, int parent, EntryKind kind, const Entry &e, const QDate &periodFirst,
                const QDate &periodLast, bool changeable);

} // namespace zy::dispo::overview
