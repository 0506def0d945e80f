#pragma once
#include "common/librarystate.h"
#include "platform/zyexport.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

// Module routines and state of the disposition library, shared by its windows.
namespace zy::dispo {

inline const QString kConnection = QStringLiteral("ZyDispoADO");
inline const QString kTempConnection = QStringLiteral("ZyDispoTemp");
inline const QString kWindow = QStringLiteral("frmZyDispo");
inline const QString kTitle = QStringLiteral("Tesk.Zy® 5.50");

// The library state: one per process, for every window of the library.
struct ZY_EXPORT DispoState : LibraryState {
    DispoState() : LibraryState(QStringLiteral("ZyDispo"), kConnection) {}
    QString focusBack; // the return menu
    void reset();      // tests: as freshly loaded
};
ZY_EXPORT DispoState &dispo();

// What rows and bars of the board stand for: the item and its part.
namespace Kind {
enum : int {
    Employee = 10,
    Customer = 20,
    Assignment = 30,
    Order = 40,
    Transfer = 50,
    Entry = 60,
    OpenOrder = 70,
    // added to an item: its summary bar on the employee row, its detail row, its detail bar
    Summary = 1,
    DetailRow = 2,
    DetailBar = 3,
};
inline int item(int kind) { return kind - kind % 10; }
inline int part(int kind) { return kind % 10; }
} // namespace Kind

// Colour values (red in the lowest byte).
namespace Colour {
enum : quint32 { Red = 0xFF, Magenta = 0xFF00FF, Yellow = 0xFFFF, Green = 0xFF00, Blue = 0xFF0000, White = 0xFFFFFF, Black = 0 };
}
// Colour and pattern of an entry of that status (compared exactly).
ZY_EXPORT quint32 statusColour(const QString &status);
ZY_EXPORT int statusPattern(const QString &status);
// The first Friday strictly after the day.
ZY_EXPORT QDate fridayAfter(const QDate &day);
// Dates in the grid cells.
ZY_EXPORT QString shortDate(const QDate &date);
// "Bitte wählen Sie einen Vorgang aus!": a command on the chosen entry while none is (the
// one chosen has left the board or the overview, or none was chosen yet).
ZY_EXPORT void tellNoEntryChosen();

ZY_EXPORT void fktDisFormLoad();
ZY_EXPORT QVariant fktDisLaden();
ZY_EXPORT void fktDisNeu(const QVariant &persnr, const QVariant &fil, const QVariant &start, const QVariant &ende,
                         const QVariant &status, const QVariant &bemerkung);
// An entry's first and last day as the board shows them (a missing day at the board's limit).
struct EntryDays {
    QDate first;
    QDate last;
};
// What a change of an entry came to. Refused: entry number 0, an entry without an owner
// row, a denied right, days out of order or a reported failure (the board keeps showing
// what is stored). The days, status and remark are written only while stored as the board
// showed them: otherwise another workstation changed the entry, nothing is written, the
// board shows the entry as stored now and the clerk is told; one deleted there goes from
// the board, and the clerk is told so.
enum class EntryChange { Written, Refused, ChangedElsewhere, DeletedElsewhere };
ZY_EXPORT EntryChange fktDisChange(qint32 dnr, qint32 sn, const EntryDays &shown, const QDate &first, const QDate &last,
                            std::optional<QVariant> status = std::nullopt,
                            std::optional<QVariant> bemerkung = std::nullopt);
ZY_EXPORT void fktDisDelete(qint32 dnr, qint32 sn);
// The customers with open orders of the period below the employees, with their
// orders; branch 0 for all. True after a reported failure.
ZY_EXPORT bool fktDisBestellungenLaden(qint32 branch, const QDate &first, const QDate &last);
// A vacation or sickness entry into the hours recording (and the vacation account).
ZY_EXPORT void fktDisStd(qint32 dnr, qint32 sn);

} // namespace zy::dispo
