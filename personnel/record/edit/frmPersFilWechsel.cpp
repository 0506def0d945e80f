/*
 * Shows the "Filialwechsel" window for the person open in the master-record window and passes its
 * inputs to `fktPerFilWechsel`. At most one window exists: a static `QPointer` holds it, and the
 * pointer becomes null once the window is deleted on close. `openFilWechselWindow` then creates a
 * new window or reuses the open one. It refills the old number, name, branch and proposed new
 * number, records the person as currently stored through `personAskedAbout`, and reloads the
 * branch list from `tblFilialen`. A lookup failure is passed to `fktAllErrorHandler`, and the
 * window still opens.
 */
#include "personnel/record/edit/frmPersFilWechsel.h"

#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "personnel/record/edit/editinternal.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/frmPersonal.h"
#include "platform/variant.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zytextbox.h"

#include <QFormLayout>
#include <QPointer>
#include <QPushButton>

namespace zy {

namespace {

using widgets::ZyMultiColumnCombo;
using widgets::ZyTextBox;

// `QPointer` resets to null when the window is destroyed, which `WA_DeleteOnClose` does on close.
QPointer<frmPersFilWechsel> &filWechselWindow()
{
    static QPointer<frmPersFilWechsel> w;
    return w;
}

QString textOf(const frmPersFilWechsel *w, const char *name)
{
    // The control is looked up by object name; a control of any other type, or none at all, gives
    // an empty text.
    QWidget *c = w->control(QString::fromLatin1(name));
    if (auto *box = qobject_cast<ZyTextBox *>(c))
        return box->text();
    if (auto *list = qobject_cast<ZyMultiColumnCombo *>(c))
        return list->text();
    return QString();
}

} // namespace

frmPersFilWechsel::frmPersFilWechsel() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("frmPersFilWechsel"));
    setWindowTitle(QStringLiteral("Filialwechsel"));
    // The window is deleted on close, so each later open starts from a fresh window unless one is
    // still shown.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QFormLayout(this);
    const auto text = [this](const char *name, bool locked) {
        auto *box = new ZyTextBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setLocked(locked);
        return box;
    };
    // The old number, name and branch are locked; only the new branch and the new number can be
    // entered.
    layout->addRow(QStringLiteral("Personalnummer"), text("ctlPNrAlt", true));
    layout->addRow(QStringLiteral("Name"), text("ctlName", true));
    layout->addRow(QStringLiteral("Filiale"), text("ctlFilAlt", true));
    auto *branches = new ZyMultiColumnCombo(this);
    branches->setObjectName(QStringLiteral("ctlFil"));
    layout->addRow(QStringLiteral("neue Filiale"), branches);
    layout->addRow(QStringLiteral("neue Personalnummer"), text("ctlPNrNeu", false));
    auto *go = new QPushButton(QStringLiteral("Wechseln"), this);
    go->setObjectName(QStringLiteral("ctlComButton_1"));
    go->setToolTip(QStringLiteral("Mitarbeiter / Bewerber suchen"));
    layout->addRow(go);
    // The four texts are read at click time, so the user's edits to the new number and branch are
    // what get passed on.
    connect(go, &QPushButton::clicked, this, [this] {
        fktPerFilWechsel(textOf(this, "ctlPNrAlt"), textOf(this, "ctlPNrNeu"), textOf(this, "ctlFilAlt"),
                         textOf(this, "ctlFil"));
    });
    fktAllRegisterWindow(this);
}

frmPersFilWechsel *frmPersFilWechsel::loaded() { return filWechselWindow(); }

QWidget *frmPersFilWechsel::control(const QString &name) const { return findChild<QWidget *>(name); }

void frmPersFilWechsel::showPerson(const ShownPerson &person)
{
    // This replaces the person that a later "Wechseln" works on, and the name field shows "name,
    // vorname".
    m_shown = person;
    if (auto *box = qobject_cast<ZyTextBox *>(control(QStringLiteral("ctlName"))))
        box->setText(person.name.toString() + QStringLiteral(", ") + person.vorname.toString());
}

QPushButton *frmPersFilWechsel::ctlComButton(int index) const
{
    return findChild<QPushButton *>(QStringLiteral("ctlComButton_%1").arg(index));
}

void openFilWechselWindow(frmPersonal *form)
{
    const QString persnr = personal::textOf(form, "persnr").trimmed();
    // A non-numeric number in the master window opens nothing.
    if (!vb::isNumeric(persnr))
        return;
    if (!filWechselWindow())
        filWechselWindow() = new frmPersFilWechsel;
    frmPersFilWechsel *w = filWechselWindow();
    const auto set = [w](const char *name, const QString &value) {
        if (auto *box = qobject_cast<ZyTextBox *>(w->control(QString::fromLatin1(name))))
            box->setText(value);
    };
    set("ctlPNrAlt", persnr);
    set("ctlName", personal::textOf(form, "name") + QStringLiteral(", ") + personal::textOf(form, "vorname"));
    set("ctlFilAlt", personal::textOf(form, "Fil").trimmed());
    set("ctlPNrNeu", persnr);
    // The reset keeps a failed or skipped lookup from leaving the person of an earlier opening in
    // place.
    w->m_shown.reset();
    try {
        // The lookup runs only when the current person kind is known and the branch field is
        // numeric; otherwise `m_shown` stays empty.
        if (const PersonKindTraits *kind = findPersonKind(personnel().personKind); kind && vb::isNumeric(personal::textOf(form, "Fil")))
            w->m_shown = personal::personAskedAbout(static_cast<PersonKind>(kind->kind), vb::toLong(persnr),
                                                    vb::toLong(personal::textOf(form, "Fil").trimmed()));
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("frmPersFilWechsel"), QString(), 0);
    }
    auto *branches = qobject_cast<ZyMultiColumnCombo *>(w->control(QStringLiteral("ctlFil")));
    // The list is cleared first, so reopening the window does not duplicate the branches.
    branches->clearList();
    branches->setColumns(2);
    branches->setColumnHeaderCaption(1, QStringLiteral("Mandantennummer"));
    branches->setColumnHeaderCaption(2, QStringLiteral("Filiale"));
    branches->setColumnWidth(1, 100);
    branches->setColumnWidth(2, 200);
    branches->setTextColumn(1);
    try {
        db::Result q = db::exec(session().ensureAdo(), QStringLiteral("SELECT Fil, FilFirma FROM Zy.tblFilialen ORDER BY Fil;"));
        while (q.next())
            branches->addListItem(QStringLiteral("%1\t%2")
                                      .arg(q.value(0).toInt(), 6, 10, QLatin1Char('0'))
                                      .arg(vb::hasValue(db::value(q, 1)) ? vb::toString(db::value(q, 1)) : QString()));
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("frmPersFilWechsel"), QStringLiteral("SELECT Fil, FilFirma FROM Zy.tblFilialen ORDER BY Fil;"), 0);
    }
    // `raise` brings an already open window to the front.
    w->show();
    w->raise();
}

namespace personal {
void openFilWechsel(frmPersonal *form) { openFilWechselWindow(form); }
} // namespace personal

} // namespace zy
