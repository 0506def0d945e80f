#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "database/textcompare.h"
#include "personnel/record/edit/editinternal.h"
#include "personnel/record/edit/recordedit.h"
#include "platform/pendingedits.h"
#include "platform/prompt.h"
#include "platform/variant.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zytextbox.h"

#include <QCoreApplication>

namespace zy::personal {

namespace {

struct Direction {
    QLatin1Char letter;
    bool byName;    // the name-order key persid, else the number
    bool backwards; // towards smaller keys
    const char *atEnd;
};

const Direction kDirections[] = {
    {QLatin1Char('0'), false, true, "Die Nummer %1 ist die kleinste Personalnummer."},
    {QLatin1Char('9'), false, false, "Die Nummer %1 ist die grösste Personalnummer."},
    {QLatin1Char('A'), true, true, "Der Name %1 ist die erste in der alphabetischen Reihenfolge."},
    {QLatin1Char('Z'), true, false, "Der Name %1 ist die letzte in der alphabetischen Reihenfolge."},
};

const Direction *findDirection(const QString &letter)
{
    for (const Direction &d : kDirections)
        if (letter.size() == 1 && letter.at(0) == d.letter)
            return &d;
    return nullptr;
}

// One statement on the kind's number view; the numbers have an index per branch, the
// name-order key goes in German name order as every list by name.
QString neighbourSql(db::Engine engine, const PersonKindTraits &kind, const Direction &d, bool allBranches)
{
    const QString column = d.byName ? db::byName(engine, QStringLiteral("persid")) : QStringLiteral("persnr");
    return QStringLiteral("SELECT persnr, Fil FROM %1 WHERE (%2) AND (%3%4?) ORDER BY %3 %5 LIMIT 1;")
        .arg(QString::fromLatin1(kind.numberView),
             allBranches ? QStringLiteral("Fil<>0") : QStringLiteral("Fil=?"), column,
             d.backwards ? QStringLiteral("<") : QStringLiteral(">"),
             d.backwards ? QStringLiteral("DESC") : QStringLiteral("ASC"));
}

// Steps 26502 and 26503: the neighbour in the direction; persnr 0 when there is none,
// nullopt when the key does not fit the direction.
std::optional<Neighbour> queryNeighbour(const PersonKindTraits &kind, const Direction &d, qint32 fil,
                                        const QString &key, QString &sql, int &step)
{
    step = 26502;
    QVariant keyValue = key;
    if (!d.byName) {
        bool whole = false;
        const qint64 number = key.trimmed().toLongLong(&whole);
        if (!whole)
            return std::nullopt;
        keyValue = number;
    }
    // Consolidated mode looks at every branch, whether the window or the session is in it.
    const bool allBranches = fil == kAllBranches || session().mandantNumber() == kAllBranches;
    const QSqlDatabase db = session().ensureAdo();
    sql = neighbourSql(db::engineOf(db), kind, d, allBranches);
    const QVariantList values = allBranches ? QVariantList{keyValue} : QVariantList{fil, keyValue};

    step = 26503;
    db::Result row = db::exec(db, sql, values);
    if (!row.next())
        return Neighbour{0, 0};
    return Neighbour{vb::toLong(db::value(row, 0)), vb::toLong(db::value(row, 1))};
}

// Steps 26502 to 26505: the neighbour, or the end message and nullopt.
std::optional<Neighbour> findNeighbour(const PersonKindTraits &kind, const Direction &d, qint32 fil,
                                       const QString &key, QString &sql, int &step)
{
    const std::optional<Neighbour> n = queryNeighbour(kind, d, fil, key, sql, step);
    if (!n)
        return std::nullopt;
    step = 26504;
    if (n->persnr == 0) {
        const QString shownKey = d.byName ? QLatin1Char('\'') + key + QLatin1Char('\'') : key;
        Prompt::message(QString::fromUtf8(d.atEnd).arg(shownKey), MsgIcon::Information);
        return std::nullopt;
    }
    step = 26505;
    return n;
}

// Steps 26531 to 26534: the shown record's edits first ("Änderungen speichern?" with
// Ja, Nein, Abbrechen), then show the other one. Abbrechen, or a save that is refused,
// stays on the record as typed. Without edits the save runs all the same, for its
// reminder of a missing activity code, when a record is shown.
void moveTo(QWidget *callingForm, const QString &numberText, const QString &filText, qint32 persnr, qint32 loadFil,
            int &step)
{
    step = 26531;
    const PendingEdits edits = recordPendingEdits();
    if (edits.isPending() ? !settlePendingEdits(edits)
                          : personnel().loaded.date.isValid() && !fktPerSpeichern(numberText, filText, 0))
        return;
    step = 26532;
    QCoreApplication::processEvents();
    if (auto *entry = callingForm->findChild<widgets::ZyTextBox *>(QStringLiteral("persnr_E")))
        entry->setFocus();
    step = 26533;
    if (callingForm->objectName() == QStringLiteral("frmPersonal"))
        fktPerPNr(persnr, loadFil);
    step = 26534;
}

} // namespace

std::optional<Neighbour> neighbour(const PersonKindTraits &kind, const QString &direction, qint32 fil,
                                   const QString &key)
{
    const Direction *d = findDirection(direction);
    if (!d)
        return std::nullopt;
    QString sql;
    int step = 0;
    return queryNeighbour(kind, *d, fil, key, sql, step);
}

} // namespace zy::personal

namespace zy {

void fktPerZuPersonalnummer(QWidget *callingForm, const QString &direction, const QVariant &key)
{
    int step = 26500;
    QString sql;
    try {
        if (!callingForm)
            return;
        const personal::Direction *d = nullptr;
        if (!direction.isEmpty()) {
            d = personal::findDirection(direction);
            if (!d || !vb::hasValue(key) || vb::toString(key).isEmpty())
                return;
        }
        const PersonKindTraits *kind = findPersonKind(personnel().personKind);
        if (!kind)
            return;
        auto *filBox = callingForm->findChild<widgets::ZyComboBox *>(QStringLiteral("Fil"));
        step = 26501;
        const QString filText = filBox ? filBox->text() : QString();
        if (!vb::isNumeric(filText))
            return;
        const qint32 fil = vb::toLong(filText);
        auto *number = callingForm->findChild<widgets::ZyTextBox *>(QStringLiteral("persnr"));
        const QString numberText = number ? number->text() : QString();

        if (!d) {
            if (const auto proposed = personal::proposeNumber(*kind, fil, sql, step))
                personal::moveTo(callingForm, numberText, filText, *proposed, fil, step);
            return;
        }
        // The neighbour loads under its own branch: in consolidated mode it does not
        // exist under 999999, and loading it there would offer to create it.
        if (const auto n = personal::findNeighbour(*kind, *d, fil, vb::toString(key), sql, step))
            personal::moveTo(callingForm, numberText, filText, n->persnr, n->fil, step);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerZuPersonalnummer"), sql, step);
    }
}

} // namespace zy
