#pragma once
#include "personnel/accounts/accountgrid.h"
#include "platform/zyexport.h"

#include <QVariant>

class QSqlQueryModel;

namespace zy {

// "Gesundheitsuntersuchungen": the health examinations of one employee in an editable
// grid, the catalogue of examination kinds and the result texts as drop-downs, and the
// reminder of an examination that runs out. Created on first use; closing hides it.
class ZY_EXPORT frmGUnt : public AccountGridWindow {
    Q_OBJECT
public:
    static frmGUnt *instance();
    static frmGUnt *loaded();

    QSqlQueryModel *Adodc2() const { return m_catalogue; }

    // Shows the employee's examinations, newest first, and reads the catalogue.
    void openFor(qint32 persnr, qint32 fil);
    // A catalogue row picked for the grid's current row (the drop-down of column 0).
    void pickCatalogue(int catalogueRow);
    // The button of a cell; only column 3, "gilt bis", asks for a reminder.
    void columnButton(int column);
    // The current row's examination goes to the host while no calling window is set.
    void fktAuswahlZurückgeben();

private:
    frmGUnt();
    QSqlQueryModel *m_catalogue;
};

// Opens the window for an employee (the session's branch unless it is 999999, then the
// numeric argument). Returns Empty.
ZY_EXPORT QVariant fktPerGUntOpen(const QVariant &persnr, const QVariant &Fil);
// A new examination of today for an employee while employees are shown. Returns Empty.
ZY_EXPORT QVariant fktPerGUntNeu(const QVariant &persnr, const QVariant &Fil);
// Asks for the reminder day (one month before GiltBis proposed) and enters the reminder
// among the employee's appointments. Returns Empty.
ZY_EXPORT QVariant fktPerGUntTermin(const QVariant &persnr, const QVariant &Fil, const QVariant &GiltBis,
                                    const QVariant &text);

} // namespace zy
