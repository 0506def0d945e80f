#pragma once
#include "platform/pendingedits.h"
#include "platform/zyexport.h"

#include <QList>
#include <QVariant>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableView;

namespace zy {

class AccountGrid;
class GridDataControl;

// "Ausgabeliste": the issued items of an employee (above) and the item catalogue
// (below, also the drop-down of the item column). Created on first use.
class ZY_EXPORT frmAusgListe : public QWidget {
    Q_OBJECT
public:
    static frmAusgListe *instance();
    static frmAusgListe *loaded();

    QTableView *TDBGrid1() const;
    GridDataControl *Adodc1() const;
    QTableView *TDBGrid2() const;
    GridDataControl *Adodc2() const;
    QPushButton *ctlComButton(int index) const { return m_buttons.value(index); }
    QLineEdit *persnr() const { return m_persnr; }
    QLineEdit *Fil() const { return m_fil; }

    void open(qint32 persnr, qint32 fil);
    // Reads both lists again (pending edits are dropped).
    void reload();
    // The buttons 0 to 8.
    void command(int index);
    // The issue row's item goes to the host, unless a calling window is set.
    void handBack(int row);
    // The question before the window closes and before the program ends.
    PendingEdits pendingEdits();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    explicit frmAusgListe(QWidget *parent = nullptr);
    // The catalogue's items as the choices of the item column.
    void takeItemChoices();
    void itemChosen(const QModelIndex &topLeft, const QModelIndex &bottomRight);

    AccountGrid *m_issues;
    AccountGrid *m_catalogue;
    QLineEdit *m_persnr;
    QLineEdit *m_fil;
    QList<QPushButton *> m_buttons;
};

// Opens the issued items of an employee (the session's branch unless it is 999999, then
// the numeric argument). Returns Empty.
ZY_EXPORT QVariant fktPerAusgOpen(const QVariant &varPNr, const QVariant &varMandant);

} // namespace zy
