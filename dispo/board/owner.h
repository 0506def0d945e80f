#pragma once
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The owner rule of the disposition entries, shared by the routines that change,
// delete or transfer an entry.
namespace zy::dispo {

// The entry's owner with the owner's name; only entries whose owner is a user.
struct Owner {
    qint32 usridx = 0;
    qint32 persnr = 0;
    qint32 fil = 0;
    QString disponent;
};

extern const QString kOwnerSql;
std::optional<Owner> ownerOf(const QSqlDatabase &conn, qint32 dnr, qint32 sn);
// Another user's entry needs right 111 for the entry's own branch; the check shows the
// denial text ending in "<verb> werden!". True when the user may go on.
bool mayTouch(const Owner &owner, const QString &verb);
// True when the entry is no longer stored. One the board shows was deleted at another
// workstation: it goes from the board and the clerk is told.
bool entryGone(const QSqlDatabase &conn, qint32 dnr, qint32 sn);
// The board shows the entry as it is stored now: days, status colour and remark.
void showStoredEntry(const QSqlDatabase &conn, qint32 dnr, qint32 sn);

} // namespace zy::dispo
