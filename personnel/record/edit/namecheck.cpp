#include "common/forms/formframework.h"
#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "database/procedures/registry.h"
#include "personnel/record/edit/editinternal.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/frmPersonal.h"
#include "platform/prompt.h"
#include "platform/utility.h"
#include "platform/variant.h"
#include "platform/widgets/leaving.h"
#include "platform/widgets/zytextbox.h"

#include <QDate>
#include <algorithm>
#include <iterator>
#include <QEvent>
#include <QFocusEvent>

namespace zy::personal {

namespace {

using widgets::ZyTextBox;

// A value's text; Null and Empty give an empty text.
QString valueText(const QVariant &v)
{
    return vb::hasValue(v) ? vb::toString(v) : QString();
}

struct StoredName {
    QString name;
    QString vorname;
};

// Step 19810: a stored name is changed only after "OK" is typed; else it comes back.
void confirmChange(ZyTextBox *field, const QString &stored)
{
    if (stored.isEmpty() || field->text() == stored)
        return;
    const std::optional<QString> answer = Prompt::input(
        QStringLiteral("Bitte geben Sie OK ein, um den Nachnamen/Vornamen des Mitarbeiters zu ändern!"));
    if (!answer || answer->compare(QStringLiteral("OK"), Qt::CaseInsensitive) != 0)
        field->setText(stored);
}

struct Duplicate {
    qint32 persnr;
    qint32 fil;
};

// Steps 19820 to 19822: the other numbers of the kind under the same name, oldest entry
// first, told to the user; the latest is offered for copying. nullopt: no copy.
std::optional<Duplicate> offerDuplicate(const PersonKindTraits &kind, qint32 persnr, qint32 fil, const QString &name,
                                        const QString &vorname, QString &sql, int &step)
{
    step = 19820;
    // A missing entry date sorts first on both engines.
    sql = QStringLiteral("SELECT persnr, Fil, ein, geb FROM %1 WHERE ((persnr<>?) OR (Fil<>?)) AND (name=?) AND "
                         "(vorname=?) ORDER BY CASE WHEN ein IS NULL THEN 0 ELSE 1 END, ein ASC, Fil, persnr;")
              .arg(QString::fromLatin1(kind.personTable));
    QString list = QStringLiteral("\n");
    std::optional<Duplicate> latest;
    {
        db::Result rows = db::exec(session().ensureAdo(), sql, {persnr, fil, name, vorname});
        while (rows.next()) {
            latest = Duplicate{vb::toLong(db::value(rows, 0)), vb::toLong(db::value(rows, 1))};
            const QDate geb = db::value(rows, 3).toDate();
            list += QStringLiteral("%1 (%2), geboren %3\n")
                        .arg(latest->persnr)
                        .arg(latest->fil)
                        .arg(geb.toString(QStringLiteral("dd.MM.yyyy")));
        }
    }
    if (!latest)
        return std::nullopt;

    step = 19821;
    const QString word = QString::fromUtf8(kind.messageWord);
    Prompt::message(QStringLiteral("Hinweis:\nEin %1 mit diesem Namen ist auch unter folgenden Nummern gespeichert:")
                            .arg(word)
                        + list,
                    MsgIcon::Information);
    step = 19822;
    if (Prompt::message(QStringLiteral("Daten von %1 %2 (%3) übernehmen?").arg(word).arg(latest->persnr).arg(latest->fil),
                        MsgIcon::Question, MsgButtons::YesNo, Prompt::standardTitle(), MsgResult::No)
        != MsgResult::Yes)
        return std::nullopt;
    return latest;
}

// Who a copy was refused for: the record shown or the person copied from, found deleted
// or made anew under its number at another workstation.
struct CopyRefused {
    std::optional<ShownPerson> who;
    PersonHeld held;
};

// Steps 19830 and 19831: the copy and, for employees, the count of earlier employments
// (empty counts as 0) together or not at all, into the record only while it holds what
// the window read, and only from the person offered, still stored (else `refused`,
// nothing written).
RowAsRead copyFrom(const PersonKindTraits &kind, qint32 persnr, qint32 fil, const ShownPerson &from, QString &sql,
                   int &step, CopyRefused &refused)
{
    const QSqlDatabase db = session().ensureAdo();
    const QVariant sn = session().psyValue(16);
    const db::ProcArgs args{{QStringLiteral("lngPNr1"), persnr},
                            {QStringLiteral("lngMandant1"), fil},
                            {QStringLiteral("lngPNr2"), from.persnr},
                            {QStringLiteral("lngMandant2"), from.fil},
                            {QStringLiteral("lngSN"), vb::isNumeric(sn) ? QVariant(vb::toLong(sn)) : vb::Null()}};
    const QString procedure = QString::fromLatin1(kind.copyProcedure);
    step = 19830;
    sql = db::Procedures::callText(procedure, args);
    db::Transaction tx(db);
    if (const std::optional<ShownPerson> shown = shownPerson();
        shown && shown->hasKey(from.kind, persnr, fil)) {
        if (PersonHeld held = holdShownPerson(db, *shown, HeldFor::Writing); held.now) {
            refused = {shown, held};
            return RowAsRead::DeletedElsewhere;
        }
    }
    if (const RowAsRead held = holdShownRecord(db, persnr, fil); held != RowAsRead::Done)
        return held;
    if (PersonHeld held = holdShownPerson(db, from); !held.done()) {
        refused = {from, held};
        return RowAsRead::Done;
    }
    db::Procedures::call(db, procedure, args);
    if (kind.kind == static_cast<quint8>(PersonKind::Employee)) {
        step = 19831;
        sql = QStringLiteral("SELECT zweitb FROM Zy.tblPers WHERE (persnr=?) AND (Fil=?);");
        const QVariant count = db::scalar(db, sql, {persnr, fil});
        const qint32 earlier = vb::isNumeric(count) ? vb::toLong(count) : 0;
        sql = QStringLiteral("UPDATE Zy.tblPers SET zweitb=? WHERE (persnr=?) AND (Fil=?);");
        db::exec(db, sql, {QString::number(earlier + 1), persnr, fil});
    }
    tx.commit();
    return RowAsRead::Done;
}

// Leaving name or vorname checks the name. Focus that goes to another window or a
// pop-up (the questions of the check itself) is no leaving, nor a change a load makes.
class NameFieldWatcher : public QObject {
public:
    explicit NameFieldWatcher(frmPersonal *form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut && !fktPerPNrRunning()) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                widgets::runLeaveRule(m_form, reason,
                                      [form = m_form, name = watched->objectName()] { nameLeft(form, name); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    frmPersonal *m_form;
};

} // namespace

// The eTIN step of the name fields: an empty eTIN takes the new one; another text is
// overwritten only on Yes.
const char *const kEtinSources[] = {"name", "vorname", "geb"};

void etinStep(frmPersonal *form)
{
    auto *etin = form->control<ZyTextBox>(QStringLiteral("eTIN"));
    if (!etin)
        return;
    const QString computed = fktPerETIN(textOf(form, "name"), textOf(form, "vorname"), textOf(form, "geb"));
    if (etin->text().isEmpty()) {
        etin->setText(computed);
        // Computed from the name as loaded, it is what the record looks like, no edit:
        // a clerk who only clicked through the name fields is not asked to save.
        if (std::all_of(std::begin(kEtinSources), std::end(kEtinSources), [form](const char *name) {
                return fktAllFormUntouched(form->control(QString::fromLatin1(name)));
            }))
            fktAllFormMarkShown(form, {QStringLiteral("eTIN")});
    } else if (etin->text() != computed) {
        if (Prompt::message(QStringLiteral("Soll die eTIN überschrieben werden?"), MsgIcon::Question,
                            MsgButtons::YesNo, Prompt::standardTitle(), MsgResult::Yes)
            == MsgResult::Yes)
            etin->setText(computed);
    }
}

void nameLeft(frmPersonal *form, const QString &field)
{
    const QString persnr = textOf(form, "persnr");
    if (field == QStringLiteral("vorname") && !vb::isNumeric(persnr))
        return;
    fktPerNameCheck(persnr, textOf(form, "Fil"), field);
    etinStep(form);
}

void connectNameFields(frmPersonal *form)
{
    auto *watcher = new NameFieldWatcher(form);
    for (const char *name : {"name", "vorname"})
        if (QWidget *field = form->control(QString::fromLatin1(name)))
            field->installEventFilter(watcher);
}

} // namespace zy::personal

namespace zy {

void fktPerNameCheck(const QVariant &persnr, const QVariant &fil, const QString &field)
{
    int step = 19800;
    QString sql;
    try {
        frmPersonal *form = frmPersonal::loaded();
        const PersonKindTraits *kind = findPersonKind(personnel().personKind);
        auto *control = form ? form->control<widgets::ZyTextBox>(field) : nullptr;
        if (!control || !kind || !vb::isNumeric(persnr) || !vb::isNumeric(fil))
            return;
        const qint32 nr = vb::toLong(persnr), branch = vb::toLong(fil);

        step = 19801;
        sql = QStringLiteral("SELECT name, vorname FROM %1 WHERE (persnr=?) AND (Fil=?);")
                  .arg(QString::fromLatin1(kind->personTable));
        personal::StoredName stored;
        {
            db::Result row = db::exec(session().ensureAdo(), sql, {nr, branch});
            if (!row.next())
                return;
            stored = {personal::valueText(db::value(row, 0)), personal::valueText(db::value(row, 1))};
        }

        step = 19810;
        personal::confirmChange(control, field == QStringLiteral("name") ? stored.name : stored.vorname);

        step = 19811;
        const QString name = personal::textOf(form, "name"), vorname = personal::textOf(form, "vorname");
        if (!stored.name.isEmpty() || !stored.vorname.isEmpty() || name.isEmpty() || vorname.isEmpty())
            return;
        const auto from = personal::offerDuplicate(*kind, nr, branch, name, vorname, sql, step);
        if (!from)
            return;
        // The person offered is the one of the name typed, as the list named it.
        const ShownPerson source{static_cast<PersonKind>(kind->kind), from->persnr, from->fil, name, vorname};
        personal::CopyRefused refused;
        const RowAsRead copied = personal::copyFrom(*kind, nr, branch, source, sql, step, refused);
        step = 19832;
        if (refused.who) {
            const QString notDone = QStringLiteral("Es wurden keine Daten übernommen.");
            if (refused.held.now)
                personal::refusedForPerson(*refused.who, refused.held, notDone);
            else
                tellPersonGone(refused.who->kind, refused.who->persnr, refused.who->fil, notDone);
            return;
        }
        // Refused, the person is shown as stored with the names typed over it again.
        if (!settleFormWrite(form, copied, [nr, branch] {
                personal::letEditsGo();
                fktPerPNr(nr, branch);
            }))
            return;
        // The copy is this window's own write: what was typed beside it is saved over it.
        personal::takeStoredRecord();
        fktPerPNr(nr, branch);
        if (QWidget *ein = form->control(QStringLiteral("ein")))
            ein->setFocus();
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerNameCheck"), sql, step);
    }
}

QString fktPerETIN(const QVariant &name, const QVariant &vorname, const QVariant &geb)
{
    int step = 25000;
    try {
        if (personal::valueText(name).isEmpty())
            return QString();
        step = 25001;
        if (personal::valueText(vorname).isEmpty())
            return QString();
        step = 25002;
        QDate date = geb.toDate();
        if (geb.typeId() != QMetaType::QDate)
            date = QDate::fromString(personal::valueText(geb).trimmed(), QStringLiteral("d.M.yyyy"));
        if (!date.isValid())
            return QString();
        step = 25003;
        Etin etin;
        etin.setSurname(personal::valueText(name));
        etin.setFirstName(personal::valueText(vorname));
        etin.setBirthDate(date.toString(QStringLiteral("dd.MM.yyyy")));
        step = 25004;
        const QString value = etin.value();
        step = 25005;
        return value;
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerETIN"), QString(), step);
        return QString();
    }
}

} // namespace zy
