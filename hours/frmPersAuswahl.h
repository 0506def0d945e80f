#pragma once
#include "platform/zyexport.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace zy::widgets {
class ZyButtonLineEdit;
class ZyGridList;
} // namespace zy::widgets

// ZyStd's own windows whose names another library uses as well.
namespace zy::stdwin {

// Staff per customer and the person chooser: the staff of a branch in the days of one
// week within a month, their assignments, and the hand-back of the chosen person.
class ZY_EXPORT frmPersAuswahl : public QWidget {
    Q_OBJECT
public:
    frmPersAuswahl();

    widgets::ZyGridList *TDBGrid1 = nullptr;
    widgets::ZyGridList *TDBGrid2 = nullptr;
    widgets::ZyButtonLineEdit *GPSelect = nullptr;
    widgets::ZyButtonLineEdit *GBSelect = nullptr;
    QLabel *Adodc1 = nullptr; // the row count
    QComboBox *ctlKunde = nullptr;
    QCheckBox *ctlLeaveOpen = nullptr;
    QLineEdit *ctlMandant = nullptr;
    QLineEdit *ctlJahr = nullptr;
    QLineEdit *ctlMonat = nullptr;
    QLineEdit *ctlKW = nullptr;
    QLineEdit *ctlTyp = nullptr;
    // Sort markers of the first five staff columns: "0" sorts ascending next.
    std::array<QString, 5> sortMarker;

    void nameFilter(bool contains);
    void numberFilter();
    void headerClicked(int column);
    void assignmentsOfCurrent();
    void customerChosen();
    // Hands the current staff row to the host; nothing without one.
    void fktPersAuswahlÜbernehmen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace zy::stdwin
