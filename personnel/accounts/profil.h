#pragma once
#include "platform/zyexport.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The CV profiles of employees, applicants and clients: the window frmProfil and
// its routines. The tables follow the current PersonKind when the window opens.
namespace zy {

class frmProfil;

// Shows and fills the window for the person; Fil that is no number takes the
// session's Mandant. Returns Empty.
ZY_EXPORT QVariant fktPerProfOpen(const QVariant &persnr, const QVariant &Fil);
// Inserts a new stage, its start proposed after the latest end, and shows it.
ZY_EXPORT QVariant fktPerProfNeu(const QVariant &persnr, const QVariant &Fil);
// Shows one stage in the detail fields; -1/-1 binds them to no row.
ZY_EXPORT QVariant fktPerProfLaden(const QVariant &ProfilID, const QVariant &SN);
// Mode 0 posts the CV, mode 1 the profile chosen in ctlProfilTyp, to the host.
ZY_EXPORT QVariant fktPerProfDrucken(const QVariant &persnr, const QVariant &Fil, qint16 mode);

namespace profil {

// The twelve categories of a stage, in the order of the list.
ZY_EXPORT const QStringList &categories();

// What the check of a month or year field makes of a text: the text the field keeps (an
// empty one too), or why it refuses it.
struct Checked {
    enum Kind { Keep, OutOfRange, NoNumber };
    Kind kind;
    QString text; // Keep: what the field shows
};
// Months 1 to 12.
ZY_EXPORT Checked checkMonth(const QString &text);
// Years 1950 to 2050; two digits are the year the date reader makes of them ("11" 2011,
// "48" 1948).
ZY_EXPORT Checked checkYear(const QString &text);
// "Gültige Werte: 1-12" or "Gültige Werte: 1950-2050".
ZY_EXPORT QString validValues(bool month);

// The start proposed for a new stage: the month after the latest end that is set;
// no month or year when no stage has an end.
struct Proposal {
    std::optional<int> month;
    std::optional<int> year;
};
ZY_EXPORT Proposal proposeStart(const QSqlDatabase &db, const char *profileTable, qint32 persnr, qint32 fil);

// The window's buttons "Profileintrag abspeichern" and "Profileintrag löschen". The save
// is false when the stage stays unwritten (refused, changed or deleted elsewhere).
ZY_EXPORT bool save(frmProfil *form);
ZY_EXPORT void remove(frmProfil *form);
// Fills the grid for the person of the hidden fields, sorted by the grid's own order
// or by a column of the grid.
ZY_EXPORT void fillGrid(frmProfil *form, int sortColumn = -1, bool descending = false);
// No stage of that key is stored any more (another workstation deleted it since the grid
// was read); false as well when the table cannot be read.
ZY_EXPORT bool stageGone(const QVariant &profilId, const QVariant &sn);

} // namespace profil
} // namespace zy
