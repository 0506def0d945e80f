/*
 * Builds and runs the window of one employee's issued items, with the item catalogue below it. The
 * window holds two AccountGrids. The upper grid reads that employee's rows of Zy.tblAusgL. The
 * lower grid reads all of Zy.tblSachen, and its descriptions become the choices of the upper
 * grid's item column. One window exists at a time, held in a guarded pointer. open() stores the
 * employee in two hidden fields and sets the upper query, and reload() reads the catalogue, then
 * the choices, then the issues. Each button goes through command(index), and typed edits in either
 * grid are settled before a reread and before closing.
 */
#include "personnel/accounts/frmAusgListe.h"

#include "common/commandchannel.h"
#include "common/forms/griddatacontrol.h"
#include "common/modules.h"
#include "common/session.h"
#include "personnel/accounts/accountgrid.h"
#include "personnel/accounts/items.h"
#include "personnel/record/personkind.h"
#include "platform/prompt.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace zy {

namespace {

// One name used three ways: the window's object name, the routine the grids are given, and the key
// of its program-end registration.
const QString kRoutine = QStringLiteral("frmAusgListe");

// A null flag counts as not posted, and any non-zero number counts as posted.
bool posted(const QSqlRecord &row, const char *flag)
{
    const QVariant v = row.value(QString::fromLatin1(flag));
    return !v.isNull() && v.toInt() != 0;
}

// Posted deposits keep their rows; the retention locks value and issue date, the refund
// the return date.
QString issueLock(const QSqlRecord &row, const QString &column)
{
    const bool retained = posted(row, "GebuchtE"), refunded = posted(row, "GebuchtR");
    const QString text = QStringLiteral("Ausgabevorgänge mit gebuchten Kautionen können nicht gelöscht werden.");
    // An empty column asks about deleting the whole row. Example: with GebuchtE 1 and GebuchtR 0,
    // deletion is refused, Wert and Ausgabe are locked, and Rckgabe stays editable.
    if (column.isEmpty())
        return retained || refunded ? text : QString();
    if (retained && (column.compare(QStringLiteral("Wert"), Qt::CaseInsensitive) == 0
                     || column.compare(QStringLiteral("Ausgabe"), Qt::CaseInsensitive) == 0))
        return text;
    // Column names are compared without regard to case. An empty result means the cell or row may
    // be changed.
    if (refunded && column.compare(QStringLiteral("Rckgabe"), Qt::CaseInsensitive) == 0)
        return text;
    return {};
}

// Caption and tooltip of one button; the index in kButtons is also the command() case the button
// runs.
struct Button {
    const char *caption;
    const char *tooltip;
};

// The buttons that had only a picture and a tooltip get a short caption of their own.
const Button kButtons[9] = {
    {"Neu", "Neuen Ausgabevorgang anlegen"},
    {"Speichern", "Ausgabevorgang speichern"},
    {"Kaution buchen", "Kaution (Einbehalt oder Auszahlung) in die Abrechnung übernehmen"},
    {"Quittung drucken", "Ausgabebeleg wird gedruckt"},
    {"Ausgabeliste", "alle ausgegebenen und nicht zurückerhaltenen Sachen"},
    {"Neue Sache", "NeueSache anlegen"},
    {"Sache speichern", "Sache speichern"},
    {"Löschen", "Ausgabevorgang löschen"},
    {"Sache löschen", "Sache aus Liste löschen"},
};

// The QPointer turns null when the window is destroyed, so instance() builds a new one and
// loaded() returns null until then.
QPointer<frmAusgListe> &slot()
{
    static QPointer<frmAusgListe> w;
    return w;
}

} // namespace

frmAusgListe::frmAusgListe(QWidget *parent)
    : QWidget(parent),
      m_issues(new AccountGrid("Zy.tblAusgL", {QStringLiteral("ALNr"), QStringLiteral("SN")},
                               {{"Sache", "Sache", 200},
                                {"Wert", "Wert", 100, GridValue::Currency, GridShow::Currency, false, false, {}, false, NumberRule::paidAmount()},
                                {"Ausgabe", "ausgegeben am", 120, GridValue::Date, GridShow::Date},
                                {"GebuchtE", "gebucht", 70, GridValue::Number, GridShow::YesNo, true},
                                {"Rckgabe", "zurückgegeben am", 120, GridValue::Date, GridShow::Date},
                                {"GebuchtR", "gebucht", 70, GridValue::Number, GridShow::YesNo, true}},
                               kRoutine, this)),
      m_catalogue(new AccountGrid("Zy.tblSachen", {QStringLiteral("SachID")},
                                  {{"SachBeschr", "Sache", 200}, {"Wert", "Wert", 70, GridValue::Currency, GridShow::Currency, false, false, {}, false, NumberRule::paidAmount()}},
                                  kRoutine, this)),
      m_persnr(new QLineEdit(this)), m_fil(new QLineEdit(this))
{
    setObjectName(kRoutine);
    setWindowTitle(QStringLiteral("Ausgabeliste"));
    TDBGrid1()->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid2()->setObjectName(QStringLiteral("TDBGrid2"));
    Adodc1()->setObjectName(QStringLiteral("Adodc1"));
    Adodc2()->setObjectName(QStringLiteral("Adodc2"));
    m_persnr->setObjectName(QStringLiteral("persnr"));
    m_fil->setObjectName(QStringLiteral("Fil"));
    // The hidden fields carry the employee that the commands act on; command() reads them as text.
    m_persnr->hide();
    m_fil->hide();
    // issueLock supplies the refusal text for posted deposit rows.
    m_issues->setRowLock(&issueLock);
    // Duplicate descriptions keep a fixed order by SachID, and itemChosen takes the first of them.
    Adodc2()->setRecordSource(QStringLiteral("SELECT * FROM Zy.tblSachen ORDER BY SachBeschr ASC, SachID ASC"));
    // A double click hands the item back; cells are edited by typing or a click on the
    // current cell.
    TDBGrid1()->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed);
    // Double click is left out of the edit triggers above, so it hands the item back instead of
    // opening an editor.
    connect(TDBGrid1(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &at) { handBack(at.row()); });
    // Each change in the issue rows, including the Wert that itemChosen writes itself, goes
    // through itemChosen. A change that does not cover the item column returns at once.
    connect(Adodc1(), &QAbstractItemModel::dataChanged, this, &frmAusgListe::itemChosen);

    auto *bar = new QGridLayout;
    // The buttons are laid out in one row, in the order of kButtons.
    for (int i = 0; i < 9; ++i) {
        auto *b = AccountGrid::commandButton(this);
        b->setObjectName(QStringLiteral("ctlComButton(%1)").arg(i));
        b->setText(QString::fromUtf8(kButtons[i].caption));
        b->setToolTip(QString::fromUtf8(kButtons[i].tooltip));
        connect(b, &QPushButton::clicked, this, [this, i] { command(i); });
        bar->addWidget(b, 0, i);
        m_buttons << b;
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(TDBGrid1(), 2);
    layout->addWidget(TDBGrid2(), 1);
    resize(760, 520);
    // The same question is registered for the program's end, under kRoutine.
    registerPendingEdits(kRoutine, pendingEdits());
}

frmAusgListe *frmAusgListe::instance()
{
    // The window is created without a parent, as a top-level window.
    if (!slot())
        slot() = new frmAusgListe;
    return slot();
}

frmAusgListe *frmAusgListe::loaded()
{
    return slot();
}

PendingEdits frmAusgListe::pendingEdits()
{
    // The callbacks may outlive the window; once it is destroyed, they report no edits and do
    // nothing.
    const QPointer<frmAusgListe> window(this);
    return {windowTitle(),
            [window] {
                // Both grids are asked, so that a cell being edited in either counts.
                const bool issues = window && window->m_issues->hasPendingEdits();
                const bool catalogue = window && window->m_catalogue->hasPendingEdits();
                return issues || catalogue;
            },
            [window] {
                if (window) {
                    // Issues are saved before the catalogue; each grid saves on its own.
                    window->m_issues->save();
                    window->m_catalogue->save();
                }
            },
            [window] {
                if (window) {
                    // Dropping reverts the typed changes of both models.
                    window->Adodc1()->revertAll();
                    window->Adodc2()->revertAll();
                }
            }};
}

void frmAusgListe::closeEvent(QCloseEvent *event)
{
    // When the edits are not settled, the close is ignored and the window stays open.
    if (!settlePendingEdits(pendingEdits())) {
        event->ignore();
        return;
    }
    fktAllCloseWindow(this, event);
}

QTableView *frmAusgListe::TDBGrid1() const { return m_issues->grid(); }
GridDataControl *frmAusgListe::Adodc1() const { return m_issues->control(); }
QTableView *frmAusgListe::TDBGrid2() const { return m_catalogue->grid(); }
GridDataControl *frmAusgListe::Adodc2() const { return m_catalogue->control(); }

void frmAusgListe::open(qint32 persnr, qint32 fil)
{
    // Both lists are read again: what is typed into them is settled first.
    if (!settlePendingEdits(pendingEdits()))
        return;
    setWindowTitle(QStringLiteral("Ausgabeliste für Mitarbeiter ") + QString::number(persnr));
    m_persnr->setText(QString::number(persnr));
    m_fil->setText(QString::number(fil));
    // The rows are the employee's: typed into after the employee was deleted, they stay unwritten.
    Adodc1()->setOwnerRow(personRow(PersonKind::Employee, persnr, fil));
    // The placeholders bind persnr and then fil. The newest issue comes first, and ties are
    // ordered by ALNr and then SN, both descending.
    Adodc1()->setRecordSource(QStringLiteral("SELECT * FROM Zy.tblAusgL WHERE (persnr = ?) AND (Fil = ?) ORDER BY Ausgabe DESC, ALNr DESC, SN DESC"),
                              {persnr, fil});
    show();
    raise();
    reload();
}

void frmAusgListe::reload()
{
    // The catalogue is read first, so that the item column offers the catalogue as now stored
    // before the issue rows show.
    m_catalogue->reload();
    takeItemChoices();
    m_issues->reload();
}

void frmAusgListe::takeItemChoices()
{
    // Descriptions are taken in catalogue order, duplicates included; an empty catalogue leaves no
    // choices.
    QStringList items;
    for (int r = 0; r < Adodc2()->rowCount(); ++r)
        items << Adodc2()->record(r).value(QStringLiteral("SachBeschr")).toString();
    m_issues->setChoices("Sache", items);
}

void frmAusgListe::itemChosen(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    // Columns are found by name in each call. A missing Sache gives -1, which is below any changed
    // column, so the method returns.
    const int sache = Adodc1()->record().indexOf(QStringLiteral("Sache"));
    const int wert = Adodc1()->record().indexOf(QStringLiteral("Wert"));
    // Example: a change confined to the Wert column does not span the Sache column, so it is
    // skipped.
    if (sache < topLeft.column() || sache > bottomRight.column() || wert < 0)
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex value = Adodc1()->index(row, wert);
        // A value already present is kept. Choosing an item with Wert empty takes the catalogue's
        // Wert, but a typed 25 stays 25.
        if (!value.data(Qt::EditRole).isNull() && !value.data(Qt::EditRole).toString().isEmpty())
            continue;
        const QString chosen = Adodc1()->index(row, sache).data(Qt::EditRole).toString();
        for (int r = 0; r < Adodc2()->rowCount(); ++r) {
            const QSqlRecord item = Adodc2()->record(r);
            // Descriptions must match exactly, case included. With no match, Wert stays empty.
            if (item.value(QStringLiteral("SachBeschr")).toString() == chosen) {
                Adodc1()->setData(value, item.value(QStringLiteral("Wert")));
                break;
            }
        }
    }
}

void frmAusgListe::command(int index)
{
    // Both are empty text until open() has run.
    const QString persnr = m_persnr->text(), fil = m_fil->text();
    // The row is -1 when no cell is current.
    const int row = TDBGrid1()->currentIndex().row();
    switch (index) {
    case 0:
    case 5:
        // Both lists are read again with the new row.
        if (!settlePendingEdits(pendingEdits()))
            return;
        // Button 0 passes 0 and button 5 passes 1; both read the lists again afterwards.
        fktPerAusgNeu(persnr, fil, index == 0 ? 0 : 1);
        reload();
        break;
    case 1:
        m_issues->save();
        break;
    case 2: {
        // With no current row, nothing is saved or posted.
        if (row < 0 || row >= Adodc1()->rowCount()) {
            Prompt::message(QStringLiteral("Bitte wählen Sie zuerst den Ausgabevorgang aus, dessen Kaution gebucht werden soll."),
                            MsgIcon::Information);
            return;
        }
        // The posting reads the stored row: what the grid holds is saved first. The save
        // reads the rows again in their order, so the chosen row is found by its key.
        const QVariantList key = Adodc1()->keyOf(row);
        m_issues->save();
        // When edits remain after the save, it did not write. The posting is skipped and the typed
        // rows stay.
        if (Adodc1()->hasEdits())
            return;
        // The key is -1 when the row is no longer among the rows read again, meaning another
        // workstation deleted it.
        const int chosen = Adodc1()->rowOf(key);
        if (chosen < 0) {
            tellCommandNotDone(RowAsRead::DeletedElsewhere,
                               QStringLiteral("Die Kaution wurde nicht gebucht; die Liste wurde neu gelesen."));
        } else {
            const QSqlRecord r = Adodc1()->record(chosen);
            fktPerKautBuchen(r.value(QStringLiteral("ALNr")), r.value(QStringLiteral("SN")), r);
        }
        // The posting changes the issue rows only: the catalogue keeps what is typed. The
        // chosen row stays chosen, for a month refused or the receipt to print next.
        const int column = std::max(0, TDBGrid1()->currentIndex().column());
        m_issues->reload();
        // If the row is gone after the reload, nothing is made current.
        if (const int again = Adodc1()->rowOf(key); again >= 0)
            TDBGrid1()->setCurrentIndex(Adodc1()->index(again, column));
        break;
    }
    case 3:
        // The receipt, with 0 and this employee.
        fktAbrAusgabeliste(0, persnr, fil);
        break;
    case 4:
        // The list of everything issued, with 1 and null employee values.
        fktAbrAusgabeliste(1, QVariant::fromValue(nullptr), QVariant::fromValue(nullptr));
        break;
    case 6:
        // The catalogue is saved on its own; the issue grid is neither saved nor read.
        m_catalogue->save();
        // A failed save keeps the catalogue as typed; a saved one (read again by the save)
        // gives the item column its new choices, and the issue rows keep what is typed.
        if (!Adodc2()->hasEdits())
            takeItemChoices();
        break;
    case 7:
        m_issues->remove(QStringLiteral("Soll dieser Ausgabevorgang gelöscht werden?"), MsgIcon::Warning);
        break;
    case 8:
        // The catalogue is read again by the delete; the issue rows keep what is typed.
        m_catalogue->remove(QStringLiteral("Soll diese Sache gelöscht werden?"));
        // Choices are taken again even when the delete was declined, which leaves them as they
        // were.
        takeItemChoices();
        break;
    default:
        break;
    }
}

void frmAusgListe::handBack(int row)
{
    // Nothing is handed back while a calling form is set, or for a row outside the grid, such as
    // -1.
    if (session().frmCallingForm || row < 0 || row >= Adodc1()->rowCount())
        return;
    try {
        // Writes the command E with the item's text to the session's command channel; any
        // exception is swallowed.
        session().command().write(QStringLiteral("E"), Adodc1()->record(row).value(QStringLiteral("Sache")).toString());
    } catch (...) {
        // The hand-back ignores its failures.
    }
}

QVariant fktPerAusgOpen(const QVariant &varPNr, const QVariant &varMandant)
{
    // When personOfCall yields no employee, no window opens and nothing is shown.
    const auto key = personOfCall(varPNr, varMandant);
    if (key)
        frmAusgListe::instance()->open(key->first, key->second);
    return {};
}

} // namespace zy
