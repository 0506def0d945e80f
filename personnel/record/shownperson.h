#pragma once
#include "common/forms/formchanges.h"
#include "common/forms/griddatacontrol.h"
#include "personnel/record/personkind.h"
#include "platform/zyexport.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

// A person as the clerk was shown it. A person made at another workstation under the
// number of one deleted there is another person, however alike: what tells the clerk
// which one a window or a question meant is the name shown beside the number.
namespace zy {

struct ZY_EXPORT ShownPerson {
    PersonKind kind = PersonKind::Employee;
    qint32 persnr = 0;
    qint32 fil = 0;
    QVariant name;
    QVariant vorname;

    // "Weiß, Dominik"; "Weiß" without a first name.
    QString label() const;
    // Under that key.
    bool hasKey(PersonKind k, qint32 nr, qint32 branch) const { return kind == k && persnr == nr && fil == branch; }
    // The same key and the same name (an empty name as none).
    bool isSame(const ShownPerson &other) const;
};

// The person stored under the key now; nothing when nobody is. Throws db::DbError.
ZY_EXPORT std::optional<ShownPerson> storedPerson(const QSqlDatabase &db, PersonKind kind, qint32 persnr, qint32 fil);

// The check of a command asked about a person, inside its write's transaction after the
// last answer: the person under the key is the one shown, and stays so until the
// transaction ends. Otherwise nothing may be written for it: `why` is DeletedElsewhere,
// and `now` names who is stored under the number instead (nobody: nothing). A command that
// then writes the person row holds it for writing (HeldFor::Writing): two clerks holding it
// beside each other would each wait for the other's write.
struct PersonHeld {
    RowAsRead why = RowAsRead::Done;
    std::optional<ShownPerson> now;
    bool done() const { return why == RowAsRead::Done; }
};
ZY_EXPORT PersonHeld holdShownPerson(const QSqlDatabase &db, const ShownPerson &shown,
                                     HeldFor purpose = HeldFor::Reading);

// Tells the clerk, once the transaction has ended, that the person shown was deleted at
// another workstation, who is stored under its number now, and the caller's sentence of
// what was not done.
ZY_EXPORT void tellPersonNotThere(const ShownPerson &shown, const std::optional<ShownPerson> &now,
                                  const QString &notDone);

} // namespace zy
