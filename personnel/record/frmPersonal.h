#pragma once
#include "personnel/record/gridmodels.h"
#include "personnel/record/personkind.h"
#include "platform/zyexport.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace zy {

class GridDataControl;

// The session cache entry of the window's list of health insurers, read once a session.
inline constexpr char kInsurersCacheKey[] = "Krankenkassen";

// "Personal": the master-record window of employees, applicants and clients. It is
// created once per session and hidden, not destroyed, when the user closes it while
// the session is open; only the shut-down unloads it. A bound control bears its
// column's name and its type tag (property "Tag").
//
// Commands whose routines are not built yet are disabled (common/waiting.h).
class ZY_EXPORT frmPersonal : public QWidget {
    Q_OBJECT
public:
    // The window, created hidden when it is not loaded.
    static frmPersonal *instance();
    // The window when loaded, else nullptr.
    static frmPersonal *loaded();
    // The caption the window shows beside the control of a column (any case); empty
    // when the window has no captioned control for it.
    static QString fieldCaption(const QString &column);

    // A control by its name (the column name of a bound control).
    QWidget *control(const QString &name) const;
    template <class T> T *control(const QString &name) const { return qobject_cast<T *>(control(name)); }

    // The button bar ctlComButton(0..25) (object names "ctlComButton_0" ...; 25 lies on
    // the page "Auftragsbez."); nullptr outside.
    QPushButton *ctlComButton(int index) const;
    // The menu buttons ctlMenu(0..4) and their drop-down menus pop(0..4); nullptr outside.
    QPushButton *ctlMenu(int index) const;
    QMenu *pop(int index) const;
    // Rebuilds the drop-down menu of pop(index) with its items (the set-up does this).
    void buildMenu(int index);

    QRadioButton *kindButton(PersonKind kind) const;
    QLabel *Überschrift() const { return m_header; }
    // The tab sets OsenXPTab1 (employment), 2 (addresses), 3 (details), 4 (lists).
    QTabWidget *tabSet(int number) const;

    // Grids: appointments and payments on arrays, orders, benefit contracts and
    // subsidies on their data controls Adodc5, Adodc3 and Adodc4 (the last two editable).
    QTableView *ListeT() const { return m_listeT; }
    QTableView *ListeA() const { return m_listeA; }
    QTableView *ListeZ() const { return m_listeZ; }
    QTableView *VWLListe() const { return m_vwlListe; }
    QTableView *ListeLZu() const { return m_listeLZu; }
    GridArrayModel *ListeTArray() const { return m_listeTArray; }
    GridArrayModel *ListeZArray() const { return m_listeZArray; }
    GridDataControl *Adodc3() const { return m_adodc3; }
    GridDataControl *Adodc4() const { return m_adodc4; }
    DataControl *Adodc5() const { return m_adodc5; }

    // The buttons of the button bar that only employees use (by index).
    static const QList<int> &employeeButtons();
    // Whether the kind shown lets those buttons be used; a button is enabled when this
    // is on and its command does not wait for its routine.
    bool employeeButtonsOn() const { return m_employeeButtonsOn; }
    void setEmployeeButtonsOn(bool on);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmPersonal();
    void build();
    void applyCommandStates();

    QLabel *m_header = nullptr;
    QList<QPushButton *> m_comButtons;
    QList<QPushButton *> m_menuButtons;
    QList<QMenu *> m_pops;
    QList<QRadioButton *> m_kindButtons;
    QList<QTabWidget *> m_tabSets;
    QTableView *m_listeT = nullptr;
    QTableView *m_listeA = nullptr;
    QTableView *m_listeZ = nullptr;
    QTableView *m_vwlListe = nullptr;
    QTableView *m_listeLZu = nullptr;
    GridArrayModel *m_listeTArray = nullptr;
    GridArrayModel *m_listeZArray = nullptr;
    GridDataControl *m_adodc3 = nullptr;
    GridDataControl *m_adodc4 = nullptr;
    DataControl *m_adodc5 = nullptr;
    bool m_employeeButtonsOn = true;
    mutable QHash<QString, QPointer<QWidget>> m_controls; // by name, as control() found them
};

} // namespace zy
