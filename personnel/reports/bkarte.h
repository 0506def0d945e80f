#pragma once
#include "platform/zyexport.h"

#include <QVariant>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace zy {
class frmPersonal;
namespace widgets {
class ZyScheduler;
}

// The year view of the gross pay card: one window, filled anew for each employee.
class ZY_EXPORT frmBKarte1 : public QWidget {
    Q_OBJECT
public:
    static frmBKarte1 *instance();
    static frmBKarte1 *loaded(); // nullptr before the first use

    QLineEdit *name_komplett() const { return m_name; }
    QLineEdit *persnr() const { return m_persnr; }
    QLineEdit *Fil() const { return m_fil; }
    QPushButton *ctlComButton() const { return m_print; }
    widgets::ZyScheduler *SchedOCX1() const { return m_grid; }

    // The print button: header with name and number, footer with the print date and
    // the page number.
    void printGrid();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmBKarte1();
    QLineEdit *m_name;
    QLineEdit *m_persnr;
    QLineEdit *m_fil;
    QPushButton *m_print;
    widgets::ZyScheduler *m_grid;
};

// Asks for the year and shows the employee's year day by day. Returns Empty.
ZY_EXPORT QVariant fktPerBKarte(const QVariant &persnr, const QVariant &Fil);

} // namespace zy
