#include "personnel/record/catalogbuttons.h"

#include "common/katalog/katalog.h"
#include "common/forms/griddatacontrol.h"
#include "common/session.h"
#include "database/db.h"
#include "personnel/record/frmPersonal.h"

#include <QAbstractButton>
#include <QAction>
#include <QSqlRecord>
#include <QTableView>
#include <array>
#include <stdexcept>

namespace zy::personal {

namespace {

struct CatalogueButton {
    const char *command;
    void (*open)();
    std::array<const char *, 6> targets; // per slot; empty: not filled
};

const CatalogueButton kButtons[] = {
    {"ctlOrtKat1", fktAllKatalogGemeinden, {"ort", "gemeinde", "plz", "tel", "gem_nr", ""}},
    {"ctlOrtKat2", fktAllKatalogGemeinden, {"ort2", "", "", "tel2", "", ""}},
    {"blzButton", fktAllKatalogBanken, {"bank", "blz", "", "", "", ""}},
    {"beruf1Button", fktAllKatalogBerufe, {"beruf1", "beruf1_st", "", "kz", "", ""}},
    {"fa_nrButton", fktAllKatalogFinanzamt, {"fa", "fa_nr", "", "", "", ""}},
};

void open(frmPersonal *form, const CatalogueButton &b)
{
    SessionState &s = session();
    s.frmCallingForm = form;
    for (size_t i = 0; i < b.targets.size(); ++i)
        s.strCallingCtl[i] = QString::fromLatin1(b.targets[i]);
    b.open();
}

// The bank of the benefit contract chosen in the grid: one column of its row, written
// with the row's pending edits, then the grid is read again.
void writeBenefitRecord(frmPersonal *form, const QString &field, const QVariant &value)
{
    if (field != QLatin1String("vwl_bank") && field != QLatin1String("vwl_blz"))
        throw std::invalid_argument("not a bank column");
    const int row = form->VWLListe()->currentIndex().row();
    if (row < 0)
        throw std::runtime_error("no benefit contract chosen");
    GridDataControl *contracts = form->Adodc3();
    if (!contracts->setData(contracts->index(row, contracts->fieldIndex(field)), value))
        throw std::runtime_error("the contract does not take the value");
    contracts->save();
    // The same contract stays chosen: slot 3 writes its code after slot 2's name.
    form->VWLListe()->setCurrentIndex(form->VWLListe()->model()->index(row, 0));
}

} // namespace

void connectCatalogueButtons(frmPersonal *form)
{
    for (const CatalogueButton &b : kButtons) {
        const QString name = QString::fromLatin1(b.command);
        if (auto *button = form->findChild<QAbstractButton *>(name))
            QObject::connect(button, &QAbstractButton::clicked, form, [form, &b] { open(form, b); });
        else if (auto *action = form->findChild<QAction *>(name))
            QObject::connect(action, &QAction::triggered, form, [form, &b] { open(form, b); });
    }
    new KatalogRecordTarget(form, QStringLiteral("Adodc3"),
                            [form](const QString &field, const QVariant &value) { writeBenefitRecord(form, field, value); });
}

} // namespace zy::personal
