#include "personnel/record/catalogbuttons.h"

#include "common/katalog/katalog.h"
#include "common/forms/griddatacontrol.h"
#include "common/session.h"
#include "database/db.h"
#include "personnel/record/frmPersonal.h"

#include <QAbstractButton>
#include <QAction>
#include <QItemSelectionModel>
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
// with the row's pending edits, then the grid is read again. The re-read may sort the
// contracts anew or bring rows of another workstation, so the chosen contract is found
// again by its key, never by its place: slot 3 writes its code after slot 2's name.
void writeBenefitRecord(frmPersonal *form, const QString &field, const QVariant &value)
{
    if (field != QLatin1String("vwl_bank") && field != QLatin1String("vwl_blz"))
        throw std::invalid_argument("not a bank column");
    QTableView *grid = form->VWLListe();
    const int row = grid->currentIndex().row();
    // No contract chosen (or the chosen one is gone, and the clerk was told): nothing to write.
    if (row < 0)
        return;
    GridDataControl *contracts = form->Adodc3();
    const QVariantList key = contracts->keyOf(row);
    if (!contracts->setData(contracts->index(row, contracts->fieldIndex(field)), value))
        throw std::runtime_error("the contract does not take the value");
    const bool written = contracts->save();
    if (const int r = contracts->rowOf(key); r >= 0) {
        grid->setCurrentIndex(grid->model()->index(r, 0));
        return;
    }
    // Deleted at another workstation: no other contract takes the rest of the pick. A save
    // that wrote nothing has told the clerk already.
    grid->selectionModel()->clearCurrentIndex();
    if (written)
        tellRowNotWritten(RowAsRead::DeletedElsewhere);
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
