/*
 * Reads, compares and checks a person as the clerk saw it: its key plus name and first name.
 * storedPerson reads who is under a key now. holdShownPerson checks the row through holdRowAsRead
 * inside a write's transaction and, when that fails, reads the current holder for the message that
 * tellPersonNotThere builds.
 */
#include "personnel/record/shownperson.h"

#include "common/forms/griddatacontrol.h"
#include "database/db.h"
#include "platform/variant.h"

namespace zy {

namespace {

// Null and empty names both give empty text, so isSame treats them as equal.
QString nameText(const QVariant &v) { return vb::hasValue(v) ? vb::toString(v) : QString(); }

const QStringList &personKey()
{
    static const QStringList key{QStringLiteral("persnr"), QStringLiteral("Fil")};
    return key;
}

} // namespace

QString ShownPerson::label() const
{
    const QString first = nameText(vorname);
    return first.isEmpty() ? nameText(name) : nameText(name) + QStringLiteral(", ") + first;
}

bool ShownPerson::isSame(const ShownPerson &other) const
{
    return hasKey(other.kind, other.persnr, other.fil) && nameText(name) == nameText(other.name)
           && nameText(vorname) == nameText(other.vorname);
}

std::optional<ShownPerson> storedPerson(const QSqlDatabase &db, PersonKind kind, qint32 persnr, qint32 fil)
{
    // The table comes from the kind's traits; only the key is bound.
    const QString sql = QStringLiteral("SELECT name, vorname FROM %1 WHERE (persnr=?) AND (Fil=?);")
                            .arg(QString::fromLatin1(personKindTraits(kind).personTable));
    db::Result q = db::exec(db, sql, {persnr, fil});
    if (!q.next())
        return std::nullopt;
    return ShownPerson{kind, persnr, fil, db::value(q, 0), db::value(q, 1)};
}

PersonHeld holdShownPerson(const QSqlDatabase &db, const ShownPerson &shown, HeldFor purpose)
{
    const QString table = QString::fromLatin1(personKindTraits(shown.kind).personTable);
    // The shown name and first name go with the key as the row's expected values.
    const RowAsRead held =
        holdRowAsRead(db, table, personKey(), {shown.persnr, shown.fil},
                      {{QStringLiteral("name"), shown.name}, {QStringLiteral("vorname"), shown.vorname}}, purpose);
    if (held == RowAsRead::Done)
        return {};
    // Any other outcome is reported as DeletedElsewhere, with whoever holds the number now read in
    // the same transaction.
    return {RowAsRead::DeletedElsewhere, storedPerson(db, shown.kind, shown.persnr, shown.fil)};
}

void tellPersonNotThere(const ShownPerson &shown, const std::optional<ShownPerson> &now, const QString &notDone)
{
    // Reads like "Der Klient 12.1 (name, first name)"; the bracketed label is added only when a
    // name was shown.
    QString who = QStringLiteral("Der %1 %2.%3")
                      .arg(QString::fromUtf8(personKindTraits(shown.kind).messageWord))
                      .arg(shown.persnr)
                      .arg(shown.fil);
    if (!shown.label().isEmpty())
        who += QStringLiteral(" (%1)").arg(shown.label());
    tellRowGone(who, now ? QStringLiteral("Unter dieser Nummer ist jetzt %1 gespeichert. ").arg(now->label()) + notDone
                         : notDone);
}

} // namespace zy
