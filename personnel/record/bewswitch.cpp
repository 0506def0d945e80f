#include "common/forms/formframework.h"
#include "common/forms/griddatacontrol.h"
#include "common/modules.h"
#include "common/session.h"
#include "personnel/record/documents.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/modPersonal.h"
#include "personnel/record/personkind.h"
#include "platform/widgets/zytextbox.h"

#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

namespace zy {

namespace {

// The kind buttons: the kind's own chosen in the chosen colour, the others in the
// design colour.
void showKind(frmPersonal *form, const PersonKindTraits &kind)
{
    for (int k = 0; k < 3; ++k) {
        QRadioButton *button = form->kindButton(static_cast<PersonKind>(k));
        const bool chosen = k == kind.kind;
        QPalette p = button->palette();
        p.setColor(QPalette::Window, oleColor(chosen ? kKindChosenColour : kKindOtherColour));
        button->setPalette(p);
        button->setChecked(chosen);
    }
    form->Überschrift()->setText(QString::fromUtf8(kind.caption));
}

// Pages 2 "Aufträge" and 3 "Zahlungen" of the lower tab set.
void setListPages(frmPersonal *form, bool on)
{
    QTabWidget *lists = form->tabSet(4);
    lists->setTabEnabled(1, on);
    lists->setTabEnabled(2, on);
    if (!on && lists->currentIndex() != 0)
        lists->setCurrentIndex(0);
}

// The entry field too: it shows no number that is not loaded.
void emptyNumber(frmPersonal *form)
{
    for (const char *name : {"persnr", "persnr_E"})
        if (auto *number = form->control<widgets::ZyTextBox>(QString::fromLatin1(name)))
            number->clear();
}

// The data-bound lists of the record: each data control runs a statement that finds
// no row, so that its grid keeps its columns and shows nothing, and keeps no source.
void emptyDataControls(frmPersonal *form)
{
    const auto empty = [](auto *control, const char *sql) {
        control->setRecordSource(QString::fromLatin1(sql), {-1});
        control->refresh();
        control->setRecordSource(QString());
    };
    empty(form->Adodc3(), "SELECT * FROM Zy.tblVWL WHERE persnr=?");
    empty(form->Adodc4(), "SELECT * FROM Zy.qryLKZuPers WHERE persnr=?");
    empty(form->Adodc5(), "SELECT * FROM Zy.qryAufPers WHERE persnr=?");
}

} // namespace

void fktPerBewSwitch(quint8 kind)
{
    PersonnelState &state = personnel();
    if (kind == state.personKind)
        return;
    // Without the right for employees the current kind is applied again, silently.
    if (kind == 0 && fktAllWaechter(101, session().mandantNumber(), QString()))
        kind = state.personKind;

    frmPersonal *form = frmPersonal::instance();
    emptyNumber(form);
    if (const PersonKindTraits *traits = findPersonKind(kind)) {
        // The kind is stored before the buttons are set, so that a click the setting
        // raises finds it current and does nothing.
        state.personKind = kind;
        const bool employees = kind == 0;
        showKind(form, *traits);
        form->setEmployeeButtonsOn(employees);
        if (QWidget *history = form->control(QStringLiteral("ctlPHist")))
            history->setEnabled(employees);
        setListPages(form, employees);
        form->ListeLZu()->setEnabled(employees);
        if (!employees)
            emptyDataControls(form);
    }
    emptyNumber(form);
    fktAllFormClear(form);
    personal::clearPhoto(form);
    // The window shows nobody now: no save may write the emptied fields to a person.
    state.loaded = {};

    // Appointments, orders and payments show nothing until the next load.
    form->ListeTArray()->setArray({});
    form->ListeZArray()->setArray({});
    form->Adodc5()->clear();
}

} // namespace zy
