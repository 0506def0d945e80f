#include "common/modules.h"
#include "common/session.h"
#include "personnel/record/edit/editinternal.h"
#include "personnel/record/edit/recordedit.h"
#include "common/personpicker.h"
#include "common/suchen/suchen.h"
#include "personnel/record/personkind.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/personpicker.h"
#include "platform/pendingedits.h"
#include "platform/variant.h"
#include "platform/widgets/leaving.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zytextbox.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QPushButton>

namespace zy::personal {

namespace {

// "Auswahl": the picker hands its choice into the number field and the branch box.
void openPicker(frmPersonal *form)
{
    session().frmCallingForm = form;
    session().strCallingCtl = {QStringLiteral("persnr_E"), QStringLiteral("Fil")};
    fktPerÜbersicht(QStringLiteral("frmPersonal"), vb::Null(), 0);
}

// Leaving a number field loads the number it shows in the window's branch, after the
// question for the shown record's edits. The same record is not loaded again over its
// own edits; Abbrechen keeps the record and shows its number again.
void numberFieldLeft(frmPersonal *form, const QString &number, const QString &branch)
{
    if (!vb::isNumeric(number) || !vb::isNumeric(branch) || fktPerPNrRunning())
        return;
    const PendingEdits edits = recordPendingEdits();
    const LoadedRecord shown = personnel().loaded;
    if (shown.shows(vb::toLong(number), vb::toLong(branch)) && edits.isPending())
        return;
    if (loadReplacesShown(number) && !settlePendingEdits(edits)) {
        if (shown.date.isValid()) {
            for (const char *name : {"persnr_E", "persnr"})
                if (auto *field = form->control<widgets::ZyTextBox>(QString::fromLatin1(name)))
                    field->setText(QString::number(shown.persnr));
            if (auto *box = form->control<widgets::ZyComboBox>(QStringLiteral("Fil")))
                box->setText(QString::number(shown.fil));
        }
        return;
    }
    fktPerPNr(number, branch);
}

// Focus that goes to another window or a pop-up is no leaving. A double click opens the
// picker.
class NumberFieldWatcher : public QObject {
public:
    explicit NumberFieldWatcher(frmPersonal *form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            openPicker(m_form);
            return true;
        }
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                if (auto *field = qobject_cast<widgets::ZyTextBox *>(watched))
                    widgets::runLeaveRule(m_form, reason, [form = m_form, field = QPointer(field)] {
                        auto *branch = form->control<widgets::ZyComboBox>(QStringLiteral("Fil"));
                        if (field)
                            numberFieldLeft(form, field->text(), branch ? branch->text() : QString());
                    });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    frmPersonal *m_form;
};

// The step buttons: direction, and whether the key is the name-order key or the number.
const struct {
    const char *button;
    const char *direction;
    bool byName;
} kStepButtons[] = {
    {"ctlNumLinks", "0", false},
    {"ctlNumRechts", "9", false},
    {"ctlAlphLinks", "A", true},
    {"ctlAlphRechts", "Z", true},
};

} // namespace

QString textOf(frmPersonal *form, const char *name)
{
    if (auto *box = form->control<widgets::ZyTextBox>(QString::fromLatin1(name)))
        return box->text();
    if (auto *list = form->control<widgets::ZyComboBox>(QString::fromLatin1(name)))
        return list->text();
    return QString();
}

QString personKey(frmPersonal *form)
{
    const QString number = textOf(form, "persnr").trimmed();
    if (number.isEmpty())
        return QString();
    return textOf(form, "name").trimmed() + textOf(form, "vorname").trimmed() + textOf(form, "Fil").trimmed() + number;
}

void connectRecordEditing(frmPersonal *form)
{
    // "Beenden" only hides the window: its edits are asked for when the program ends.
    registerPendingEdits(form->objectName(), recordPendingEdits());
    connectNameFields(form);
    auto *watcher = new NumberFieldWatcher(form);
    for (const char *name : {"persnr_E", "persnr"})
        if (QWidget *field = form->control(QString::fromLatin1(name)))
            field->installEventFilter(watcher);
    for (const auto &step : kStepButtons)
        if (auto *button = form->control<QAbstractButton>(QString::fromLatin1(step.button)))
            QObject::connect(button, &QAbstractButton::clicked, form, [form, step] {
                fktPerZuPersonalnummer(form, QString::fromLatin1(step.direction),
                                       step.byName ? personKey(form) : textOf(form, "persnr"));
            });
    if (auto *pick = form->findChild<QAbstractButton *>(QStringLiteral("ctlAuswahlNum")))
        QObject::connect(pick, &QAbstractButton::clicked, form, [form] { openPicker(form); });
    // The free search works on the current kind: its search view and its right.
    setSearchTargetHook([] {
        const PersonKindTraits *kind = findPersonKind(personnel().personKind);
        if (!kind)
            kind = &personKindTraits(PersonKind::Employee);
        return SearchTarget{QString::fromLatin1(kind->searchView), kind->searchRight};
    });
    // An insurer added at another workstation is offered when the list drops down.
    if (auto *insurers = form->control<widgets::ZyComboBox>(QStringLiteral("kk")))
        QObject::connect(insurers, &widgets::ZyComboBox::popupAboutToShow, form, [form] {
            try {
                fillInsurerList(form, session().ensureAdo(), true);
            } catch (const std::exception &) {
                fktAllErrorHandler(QStringLiteral("fktPerPNr"), QString::fromLatin1(kInsurersSql), 9030);
            }
        });
    connectHistory(form);
    connectTariffHandlers(form);
}

} // namespace zy::personal
