/*
 * Holds the owner kinds, each naming the title word, the assignment table with its number and
 * group columns, and the owners' table. Turns raw number, group and kind values into an Owner.
 * Maps a rating value to a tree image. Passes a caught failure to the error routine with the
 * statement that failed.
 */
#include "personnel/accounts/qualcommon.h"

#include "common/modules.h"
#include "common/session.h"
#include "database/dberror.h"
#include "platform/variant.h"

#include <array>

namespace zy::qual {

namespace {

// Each entry's kind equals its position, which findOwnerKind relies on when it indexes by kind.
constexpr std::array<OwnerKind, 5> kOwners{{
    {0, "Mitarbeiter", "Zy.tblQualRefP", "persnr", "Fil", "Zy.tblPers"},
    {1, "Bewerber", "Zy.tblQualRefB", "persnr", "Fil", "Zy.tblBew"},
    {2, "Klient", "Zy.tblQualRefK", "persnr", "Fil", "Zy.tblKlienten"},
    {3, "Kunde", "Zy.tblQualRefD", "nr", "gruppe", "Zy.tblDebit"},
    {4, "Interessent", "Zy.tblQualRefI", "nr", "gruppe", "Zy.tblInteress"},
}};

} // namespace

const OwnerKind *findOwnerKind(int kind)
{
    return kind >= 0 && kind < static_cast<int>(kOwners.size()) ? &kOwners[static_cast<size_t>(kind)] : nullptr;
}

std::optional<Owner> ownerOf(const QVariant &number, const QVariant &group, int kind)
{
    if (!vb::isNumeric(number) || !vb::isNumeric(group))
        return std::nullopt;
    const qint32 nr = vb::toLong(number);
    // Number 0 takes the first entry whatever kind was passed, so kind 9 with number 0 still
    // yields an owner.
    const OwnerKind *k = nr == 0 ? &kOwners[0] : findOwnerKind(kind);
    if (!k)
        return std::nullopt;
    return Owner{k, nr, vb::toLong(group)};
}

int imageOfValue(const QVariant &value)
{
    // Example: 25 gives image 3, 90 gives 5, 91 gives 6, and a negative value gives 0.
    const qint64 v = vb::hasValue(value) ? value.toLongLong() : 0;
    if (v < 0)
        return 0;
    if (v == 0)
        return 1;
    if (v <= 20)
        return 2;
    if (v <= 40)
        return 3;
    if (v <= 60)
        return 4;
    if (v <= 90)
        return 5;
    return 6;
}

QVariant installationNumber() { return session().psyValue(16); }

void reportFailure(const QString &routine, const QString &sql, int step, const std::exception &e)
{
    const auto *dbError = dynamic_cast<const db::DbError *>(&e);
    // The database layer's statement is used only when no statement was in hand.
    fktAllErrorHandler(routine, sql.isEmpty() && dbError ? dbError->sql() : sql, step);
}

} // namespace zy::qual
