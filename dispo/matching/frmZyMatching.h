#pragma once
#include "platform/zyexport.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace zy::widgets {
class ZyDatePicker;
}

namespace zy::matching {

class SearchGrid;

// "Matching": the search window of an order. Loaded once, maximised and modeless; hiding
// keeps every value; only the library's shut-down unloads it. Its handlers are thin: each
// button calls one routine of the module with a fixed argument.
class ZY_EXPORT frmZyMatching : public QWidget {
    Q_OBJECT
public:
    static frmZyMatching *instance();
    static frmZyMatching *loaded();
    static void unload();

    // Controls by name ("ctlComButton_3", "TDBGrid1", "pop_1").
    QWidget *control(const QString &name) const;
    template <class T> T *control(const QString &name) const { return qobject_cast<T *>(control(name)); }

    // Builds the popup menus as the start does.
    void buildMenus();
    // A menu item chosen (menu index, item from 1).
    void menuChosen(int menu, int item);
    // The shift picked in the shift list.
    void shiftPicked();
    // Whether the automatic run is under way.
    bool running = false;

    QTabWidget *ctlSchritte = nullptr;
    QRadioButton *OsenXPOptionButton1 = nullptr, *OsenXPOptionButton2 = nullptr, *OsenXPOptionButton3 = nullptr,
                 *OsenXPOptionButton4 = nullptr;
    QCheckBox *ctlNurBeschaeftigte = nullptr;
    widgets::ZyDatePicker *ctlBeschaeftigtAm = nullptr, *ctlFilter7 = nullptr;
    QLineEdit *ctlQual = nullptr, *ID = nullptr, *FilA = nullptr;
    QComboBox *ctlFilterSchicht = nullptr, *ctlGeschlecht = nullptr, *ctlStaatsangehoerigkeit = nullptr,
              *ctlFuehrerschein = nullptr;
    QLineEdit *ctlSchichtVerboten = nullptr, *ctlAlter = nullptr, *ctlPLZvon = nullptr, *ctlPLZbis = nullptr;
    QList<QComboBox *> ctlFilterfeld;
    QList<QLineEdit *> ctlSuchfeld;
    QLineEdit *nr = nullptr, *gruppe = nullptr, *bez = nullptr, *ctlPLZ = nullptr;
    QList<QPushButton *> ctlComButton; // by index, 0 to 17
    QList<QPushButton *> ctlAbschliessen, ctlSpeichern, ctlZuruecksetzen, ctlDrucken;
    QPushButton *ctlAuto = nullptr;
    QList<QPushButton *> ctlMenu;
    QList<QMenu *> pop;
    SearchGrid *TDBGrid1 = nullptr; // the hit list
    SearchGrid *TDBGrid2 = nullptr; // the qualifications

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmZyMatching();
    void build();
    QWidget *buildTab1();
    QWidget *buildTab2();
    QWidget *buildTab3();
    QWidget *buildTab4();
    QWidget *buildTab5();
    QWidget *commandRow(int tab);
    QPushButton *filterButton(int index, const char *tip);
    bool m_unloading = false;
};

} // namespace zy::matching
