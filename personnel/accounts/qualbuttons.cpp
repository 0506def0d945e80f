/*
 * Wires the master-record window's two qualification buttons, each of which reads the person's
 * persnr and Fil from the form's controls at click time. ctlQKat records the form as the calling
 * form and opens the qualification tree for the current person kind; ctlQSchl sets the focus to
 * return to and writes a fktPerBer function command for the host.
 */
#include "personnel/accounts/qualbuttons.h"

#include "platform/reptypes.h"
#include "common/session.h"
#include "personnel/accounts/modQual.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/personkind.h"

#include <QAbstractButton>

namespace zy::personal {

namespace {

// A control that is not found yields an empty string, so the button still acts, only with an empty
// number.
QString textOf(frmPersonal *form, const char *name)
{
    const QWidget *c = form->control(QString::fromLatin1(name));
    return c ? c->property("Text").toString() : QString();
}

} // namespace

void connectQualificationButtons(frmPersonal *form)
{
    if (auto *b = form->control<QAbstractButton>(QStringLiteral("ctlQKat")))
        QObject::connect(b, &QAbstractButton::clicked, form, [form] {
            session().frmCallingForm = form;
            fktPerQualQShow(textOf(form, "persnr"), textOf(form, "Fil"), personnel().personKind);
        });
    if (auto *b = form->control<QAbstractButton>(QStringLiteral("ctlQSchl")))
        QObject::connect(b, &QAbstractButton::clicked, form, [form] {
            SessionState &st = session();
            st.focusBack = QStringLiteral("Personalmenü");
            st.command().write(CommandKind::Function, QStringLiteral("fktPerBer(%1,%2)")
                                                          .arg(textOf(form, "persnr"), textOf(form, "Fil")));
        });
}

} // namespace zy::personal
