/*
 * Wires the pay-type box, the pay-group list, the tariff-binding box and the job-share button of
 * the record window to the free functions below, through connectTariffHandlers. A changed pay type
 * is checked against the stored one and the record is saved first. Under tariff binding, the group
 * list is then refilled, given the highlight colour and focused. That highlight is the only state
 * shared between payTypeChanged and payGroupListLeft: it marks the list as entered on purpose, so
 * leaving it moves on once and clears the colour. fktPerStelleBerechnen computes the job share
 * from the typed hours and the tariff monthly targets, and asks before it is taken over.
 */
#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "personnel/record/edit/editinternal.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/paydata/persondata.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/olecolor.h"
#include "platform/prompt.h"
#include "platform/variant.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zytextbox.h"

#include <QAbstractButton>
#include <QEvent>

#include <cmath>

// Handlers of the master-record window that keep the pay fields in step with the pay
// type, the tariff binding and the pay group, and the job share computed from the
// monthly hours.
namespace zy {

namespace {

using widgets::ZyComboBox;
using widgets::ZyMultiColumnCombo;
using widgets::ZyTextBox;

using personal::kHighlight;
using personal::kWhite;

// The background colour serves as a flag. payTypeChanged sets it to kHighlight and
// payGroupListLeft resets it to kWhite.
bool highlighted(QWidget *w) { return w->palette().color(QPalette::Base) == oleColor(kHighlight); }

// Leaving a highlighted pay-group list moves on to the next field of the pay type.
class GroupListWatcher : public QObject {
public:
    // The watcher is parented to the form, so it is destroyed with the window, and it holds the
    // form only to hand it on.
    explicit GroupListWatcher(frmPersonal *form) : QObject(form), m_form(form) {}

protected:
    // The filter reacts to every focus-out but never swallows an event, because it returns what
    // the base class returns.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            personal::payGroupListLeft(m_form);
        return QObject::eventFilter(watched, event);
    }

private:
    frmPersonal *m_form;
};

} // namespace

namespace personal {

// The function does nothing unless the type is not empty and both persnr_E and Fil are numeric, a
// stored row exists, and its ttg differs from the typed one. For example, stored "G" and typed "G"
// end at the comparison below. Any std::exception thrown on the way is swallowed.
void payTypeChanged(frmPersonal *form)
{
    try {
        auto *ttg = form->control<ZyComboBox>(QStringLiteral("ttg"));
        const QString type = ttg->text();
        const QString persnr = textOf(form, "persnr_E");
        const QString fil = textOf(form, "Fil");
        if (type.isEmpty() || !vb::isNumeric(persnr) || !vb::isNumeric(fil))
            return;
        // An unknown person kind gives no table to read the stored type from.
        const PersonKindTraits *kind = findPersonKind(personnel().personKind);
        if (!kind)
            return;
        const qint32 nr = vb::toLong(persnr);
        const qint32 branch = vb::toLong(fil);
        const QSqlDatabase db = session().ensureAdo();
        db::Result q = db::exec(db,
                                QStringLiteral("SELECT ttg FROM %1 WHERE (persnr=?) AND (Fil=?);")
                                    .arg(QLatin1String(kind->personTable)),
                                {nr, branch});
        // No stored row is a failure, and the change ends silently.
        if (!q.next())
            return;
        // The value is taken out before the result is released, because the result is not read
        // afterwards.
        const QVariant stored = db::value(q, 0);
        q.release();
        if (!vb::hasValue(stored) || vb::toString(stored) == type)
            return;

        // A record the save refuses stays as typed: no pay groups of a type not stored.
        if (!fktPerSpeichern(nr, branch, 2))
            return;
        auto *binding = form->control<QAbstractButton>(QStringLiteral("TarBindung"));
        if (binding && binding->isChecked()) {
            // The groups offered are those valid today for the new type, the session's tariff area
            // and this branch.
            fillPayGroupList(form, payGroups(db, Clock::today(), type, session().tarifgebiet, branch));
            Prompt::message(QStringLiteral("Bitte passen Sie die Entgeltgruppe an!"), MsgIcon::Information);
            auto *groups = form->control<ZyMultiColumnCombo>(QStringLiteral("TarDD"));
            setBackground(groups, kHighlight);
            groups->setFocus();
        } else {
            // Without binding, focus goes back to the type box and no group is asked for.
            ttg->setFocus();
        }
    } catch (const std::exception &) {
        // The change ends silently.
    }
}

// A row below zero means that no entry was chosen.
void payGroupChosen(frmPersonal *form, int row)
{
    auto *groups = form->control<ZyMultiColumnCombo>(QStringLiteral("TarDD"));
    if (row < 0 || !groups || !vb::isNumeric(textOf(form, "persnr")))
        return;
    // One column order everywhere: the second column is the productive, the third the base pay.
    const QString productive = groups->listItemText(row, 2);
    const QString base = groups->listItemText(row, 3);
    // Pay types L and A fill stdlohn and PLohn, and G fills gehalt and PGehalt. Any other type
    // returns and leaves both fields as they were.
    const QString type = textOf(form, "ttg");
    std::pair<const char *, const char *> fields;
    if (type == QLatin1String("L") || type == QLatin1String("A"))
        fields = {"stdlohn", "PLohn"};
    else if (type == QLatin1String("G"))
        fields = {"gehalt", "PGehalt"};
    else
        return;
    form->control<ZyTextBox>(QString::fromLatin1(fields.first))->setText(base);
    form->control<ZyTextBox>(QString::fromLatin1(fields.second))->setText(productive);
}

void payGroupListLeft(frmPersonal *form)
{
    auto *groups = form->control<ZyMultiColumnCombo>(QStringLiteral("TarDD"));
    if (!groups)
        return;
    // Focus moves on only the first time the list is left after payTypeChanged highlighted it,
    // because the colour is reset to white at the end in every case.
    if (highlighted(groups)) {
        const QString type = textOf(form, "ttg");
        // L and G continue at geb, A at Gleitzone, and any other type leaves focus where it is.
        const char *next = type == QLatin1String("L") || type == QLatin1String("G") ? "geb"
                           : type == QLatin1String("A")                             ? "Gleitzone"
                                                                                    : nullptr;
        if (next)
            if (QWidget *w = form->control(QString::fromLatin1(next)))
                w->setFocus();
    }
    setBackground(groups, kWhite);
}

// The group list can be used exactly while the binding box is checked.
void bindingReleased(frmPersonal *form)
{
    auto *binding = form->control<QAbstractButton>(QStringLiteral("TarBindung"));
    if (QWidget *groups = form->control(QStringLiteral("TarDD")); binding && groups)
        groups->setEnabled(binding->isChecked());
}

void connectTariffHandlers(frmPersonal *form)
{
    // A user choice in the type box is ignored while fktPerPNrRunning reports true.
    if (auto *ttg = form->control<ZyComboBox>(QStringLiteral("ttg")))
        QObject::connect(ttg, qOverload<int>(&QComboBox::activated), form, [form] {
            if (!fktPerPNrRunning())
                payTypeChanged(form);
        });
    if (auto *groups = form->control<ZyMultiColumnCombo>(QStringLiteral("TarDD"))) {
        QObject::connect(groups, qOverload<int>(&QComboBox::activated), form,
                         [form](int row) { payGroupChosen(form, row); });
        // One watcher is created per call, so calling this twice on a form would make each
        // focus-out handled twice.
        groups->installEventFilter(new GroupListWatcher(form));
    }
    // The click has changed the box when it reports it.
    if (auto *binding = form->control<QAbstractButton>(QStringLiteral("TarBindung")))
        QObject::connect(binding, &QAbstractButton::clicked, form, [form] { bindingReleased(form); });
    if (auto *calc = form->findChild<QAbstractButton *>(QStringLiteral("ctlStelleCalc")))
        QObject::connect(calc, &QAbstractButton::clicked, form, [form] {
            const float share = fktPerStelleBerechnen(textOf(form, "persnr"), textOf(form, "Fil"), textOf(form, "std"));
            // The calculation returns -1 when it fails or the clerk declines, so only a positive
            // share is written. For example, 75.1 is shown as "75,1 %".
            if (share > 0)
                form->control<ZyTextBox>(QStringLiteral("BeschAnt"))
                    ->setText(germanLocale().toString(static_cast<double>(share), 'f', 1) + QStringLiteral(" %"));
        });
}

} // namespace personal

// The function returns -1 unless all three inputs are numeric, the person is tariff-bound, at
// least one monthly target is positive, and the clerk answers Yes.
float fktPerStelleBerechnen(const QVariant &persnr, const QVariant &fil, const QVariant &std)
{
    if (!vb::isNumeric(std) || !vb::isNumeric(persnr) || !vb::isNumeric(fil))
        return -1;
    // Loads the person's pay data as of today into the record that personDataRecord returns.
    fktPerGetData(vb::toLong(persnr), vb::toLong(fil), personnel().personKind, Clock::today(), 1);
    const PersonDataRecord &pay = personDataRecord();
    double result = -1;
    if (pay.TarBindung) {
        double sum = 0;
        int count = 0;
        // Only positive targets count toward the average, so targets of 173, 173, 0 and 0 average
        // 173 and not 86.5.
        for (const float target : {pay.AZSollMonat20, pay.AZSollMonat21, pay.AZSollMonat22, pay.AZSollMonat23})
            if (target > 0) {
                sum += target;
                ++count;
            }
        if (count > 0) {
            // Rounded to one place, halves away from zero, as the question shows it.
            const double share = std::round(vb::toDouble(std) * 100.0 / (sum / count) * 10.0) / 10.0;
            if (Prompt::message(QStringLiteral("Die Stelle ist %1%.\rSoll dieser Wert übernommen werden?")
                                    .arg(germanLocale().toString(share, 'f', 1)),
                                MsgIcon::Question, MsgButtons::YesNo)
                == MsgResult::Yes)
                result = share;
        } else {
            Prompt::message(QStringLiteral("Stellenberechnung nicht möglich, da tarifliche Monatsarbeitszeiten nicht "
                                           "definiert!"),
                            MsgIcon::Information);
        }
    } else {
        Prompt::message(QStringLiteral("Stellenberechnung nicht möglich, da keine Tarifbindung!"), MsgIcon::Information);
    }
    return static_cast<float>(result);
}

} // namespace zy
