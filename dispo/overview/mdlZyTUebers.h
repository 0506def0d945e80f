#pragma once
#include "platform/zyexport.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

// The daily overview ("Tagesübersicht") of the disposition library: its chart of
// assignments, orders and internal transfers by customer and cost centre, the editing
// of single entries, and its three lists.
namespace zy::dispo {

// Entry kinds; the chart's entry tags begin with their letter.
enum class EntryKind { Assignment = 0, Transfer = 1, Order = 2 };
// The kind of an entry tag's letter ("A", "I", "B"); nullopt for any other.
ZY_EXPORT std::optional<EntryKind> entryKindOf(const QString &tag);
ZY_EXPORT QChar entryLetter(EntryKind kind);

// What rows and bars of the overview's chart stand for.
namespace TKind {
enum : int { Customer = 100, CostCentre = 110, Entry = 120, FreeGroup = 130, FreeEmployee = 140, Summary = 101, EntryBar = 121 };
}

// The board period of a key date: the first day of the month before to the last day
// of the month after.
ZY_EXPORT std::pair<QDate, QDate> boardPeriod(const QDate &keyDate);

// Sets the window up and shows it (steps 26800 to 26808).
ZY_EXPORT void fktTUebersFormLoad();
// Fills the chart for the key date; the period text, empty when nothing was loaded.
ZY_EXPORT QString fktTUebersLaden(const QVariant &keyDate, bool onlyFree);
// The picked entry's details into the detail fields.
ZY_EXPORT void fktTUebersAufLaden(EntryKind kind, qint32 number, qint32 branch);
// A bar of the entry moved on the chart: whether the entry is stored as the bar was drawn
// before the move (then the detail fields hold it as read, to take the move). Otherwise the
// clerk is told, and the bar and fields show the entry as stored (or it leaves the chart).
ZY_EXPORT bool fktTUebersAufWieGezeichnet(EntryKind kind, qint32 number, qint32 branch, const QDate &drawnStart,
                                          const QDate &drawnStop);
// The dates of the detail fields into the entry and onto the chart; only into the entry the
// fields were read from (else: none chosen).
ZY_EXPORT void fktTUebersAufSpeichern(EntryKind kind, qint32 number, qint32 branch);
// Copies of the entry under the next numbers of the user's range, drawn under it.
ZY_EXPORT void fktTUebersAufDuplik(EntryKind kind, qint32 number, qint32 branch, int copies);
// Deletes the entry after the checks and the question, while it is stored as the fields
// were read; bar and row leave the chart, and no entry is picked. Only the entry the fields
// show (else: none chosen).
ZY_EXPORT void fktTUebersAufDel(EntryKind kind, qint32 number, qint32 branch);
// The three lists: they fill a temporary table and ask the host for their report.
ZY_EXPORT QVariant fktTUebersMonatsliste(const QVariant &keyDate);
ZY_EXPORT QVariant fktTUebersStichtagsliste(const QVariant &keyDate, bool withAssignment);
ZY_EXPORT QVariant fktTUebersDispoliste(qint32 branch);

} // namespace zy::dispo
