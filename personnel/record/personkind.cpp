/*
 * Holds fixed names for the three person kinds, indexed by kind number, with lookup by int and by
 * PersonKind. The remaining helpers deal with one person row. personOfCall works out number and
 * branch from call arguments, and personRow builds the table, key and message text. writeForPerson
 * holds that row inside a transaction, runs the caller's write and commits, or else tells the user
 * the person is gone.
 */
#include "personnel/record/personkind.h"

#include "common/forms/griddatacontrol.h"
#include "common/session.h"
#include "database/db.h"
#include "platform/variant.h"

#include <array>

namespace zy {

namespace {

constexpr std::array<PersonKindTraits, 3> kKinds{{
    {0, "Mitarbeiter", "Personalstamm", "ctlPerOptMA", "Zy.tblPers", "Zy.tblPHist", "Zy.qryPerStammFix1",
     "Zy.qryPerStammFix2", "Zy.qryPersID", "Zy.qryPerOverview", "Zy.qryPerSuche", "Zy.qryPersonal", "qryPersonal3",
     "Zy.prcPerNeu", "Zy.prcPerKopieren", "Zy.prcPerFilWechsel", "Zy.prcPerTarDaten1", "Zy.prcPerTargruppe",
     "Zy.MATermine", "PE", "MA", "Zy.tblProfilP", "qryQualProfilP", "Zy.tblQualRefP", 150, 151, 101, 101,
     "Zy.prcPerTarDaten3", "Mitarbeiter"},
    {1, "Bewerber", "Bewerberstamm", "ctlPerOptBE", "Zy.tblBew", nullptr, "Zy.qryBewStammFix1",
     "Zy.qryBewStammFix2", "Zy.qryBewID", "Zy.qryBewOverview", "Zy.qryBewSuche", "qryBewerber", "qryBewerber3",
     "Zy.prcBewNeu", "Zy.prcBewKopieren", "Zy.prcBewFilWechsel", "Zy.prcBewTarDaten1", "Zy.prcBewTargruppe",
     "Zy.BETermine", "BE", "BE", "Zy.tblProfilB", "qryQualProfilB", "Zy.tblQualRefB", 152, 153, 102, 1, nullptr,
     "Bewerber"},
    {2, "Klienten", "Klientenstamm", "ctlPerOptKL", "Zy.tblKlienten", nullptr, "Zy.qryKliStammFix1",
     "Zy.qryKliStammFix2", "Zy.qryKliID", "Zy.qryKliOverview", "Zy.qryKliSuche", "qryKlienten", "qryKlienten3",
     "Zy.prcKliNeu", "Zy.prcKliKopieren", "Zy.prcKliFilWechsel", "Zy.prcKliTarDaten1", "Zy.prcKliTargruppe",
     "Zy.KLTermine", "KL", "KL", "Zy.tblProfilK", "qryQualProfilK", "Zy.tblQualRefK", 162, 163, 102, 1, nullptr,
     "Klient"},
}};

// findPersonKind and personKindTraits index the array directly, so each entry's kind must equal
// its position.
static_assert(kKinds[0].kind == 0 && kKinds[1].kind == 1 && kKinds[2].kind == 2, "the table is indexed by kind");

} // namespace

const PersonKindTraits *findPersonKind(int kind)
{
    // Any number outside 0 to 2 gives nullptr.
    return kind >= 0 && kind < static_cast<int>(kKinds.size()) ? &kKinds[static_cast<size_t>(kind)] : nullptr;
}

const PersonKindTraits &personKindTraits(PersonKind kind) { return kKinds[static_cast<size_t>(kind)]; }

// Drops everything up to the first dot, e.g. Zy.tblPers gives tblPers; a name without a dot stays
// whole.
QString withoutOwner(const char *name)
{
    const QString n = QString::fromLatin1(name);
    const int dot = n.indexOf(QLatin1Char('.'));
    return dot < 0 ? n : n.mid(dot + 1);
}

PersonnelState &personnel()
{
    // A function-local static, built on the first call and shared by every caller.
    static PersonnelState state;
    return state;
}

std::optional<std::pair<qint32, qint32>> personOfCall(const QVariant &persnr, const QVariant &branch)
{
    if (!vb::isNumeric(persnr))
        return std::nullopt;
    qint32 fil = session().mandantNumber();
    // Only when the session number is 999999 does the branch argument count, and it must then be
    // numeric. Otherwise the session number is the branch and the argument is ignored.
    if (fil == 999999) {
        if (!vb::isNumeric(branch))
            return std::nullopt;
        fil = vb::toLong(branch);
    }
    return std::pair{vb::toLong(persnr), fil};
}

OwnerRow personRow(PersonKind kind, qint32 persnr, qint32 fil)
{
    const PersonKindTraits &traits = personKindTraits(kind);
    // Key columns persnr and Fil; the message ends in persnr.fil, e.g. 1001.1 for person 1001 in
    // branch 1.
    return {QString::fromLatin1(traits.personTable), {QStringLiteral("persnr"), QStringLiteral("Fil")}, {persnr, fil},
            QStringLiteral("Der %1 %2.%3").arg(QString::fromUtf8(traits.messageWord)).arg(persnr).arg(fil)};
}

bool holdPerson(const QSqlDatabase &db, PersonKind kind, qint32 persnr, qint32 fil)
{
    const OwnerRow person = personRow(kind, persnr, fil);
    // Any result other than RowAsRead::Done counts as not held.
    return holdRowAsRead(db, person.table, person.key, person.keyValues) == RowAsRead::Done;
}

void tellPersonGone(PersonKind kind, qint32 persnr, qint32 fil, const QString &notDone)
{
    tellRowGone(personRow(kind, persnr, fil).which, notDone);
}

bool writeForPerson(const QSqlDatabase &db, PersonKind kind, qint32 persnr, qint32 fil, const std::function<void()> &write,
                    const QString &notDone)
{
    {
        // The inner block ends the transaction object before the user is told, so the message is
        // shown outside the transaction. write runs only while the row is held, and true is
        // returned only after the commit.
        db::Transaction tx(db);
        if (holdPerson(db, kind, persnr, fil)) {
            write();
            tx.commit();
            return true;
        }
    }
    tellPersonGone(kind, persnr, fil, notDone);
    return false;
}

} // namespace zy
