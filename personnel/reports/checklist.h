#pragma once
#include "platform/zyexport.h"

#include <QList>
#include <QSqlRecord>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The entry and exit checklists of an employee: the window that ticks them off, the
// printout of one employee and the list of every open item.
namespace zy {

struct PendingEdits;

// "Mitarbeiter-Checkliste": one check box per flag of Zy.tblPers (the 20 entry items,
// the first 15 exit items), bound through the form framework, and the hidden key.
class ZY_EXPORT frmPersStatus : public QWidget {
    Q_OBJECT
public:
    static frmPersStatus *instance();
    static frmPersStatus *loaded();

    // The check box of a flag ("flgE18"), the hidden fields "persnr" and "Fil".
    QCheckBox *flag(const QString &column) const;
    QLineEdit *keyField(const QString &column) const;
    // 0 saves ("Status abspeichern"), 1 prints ("Statusliste drucken").
    QPushButton *ctlComButton(int index) const;

    // Shows the stored flags of the employee; false when the row could not be read, or
    // when the ticks not yet saved stay (asked first: Ja, Nein, Abbrechen).
    bool bindTo(qint32 persnr, qint32 fil);
    // The save button: asks "Änderungen speichern?" when a box changed.
    void save();
    // Boxes ticked or cleared and not yet saved.
    bool hasPendingEdits() const;
    // Before the window closes or shows the flags again: "Änderungen speichern?" with
    // Ja, Nein and Abbrechen. False when the ticks stay.
    bool settleBeforeReading();
    PendingEdits pendingEdits();
    // The print button: the stored checklists of the window's employee.
    void print();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmPersStatus();
    // mode as fktAllFormSafe takes it; false when a write failed (reported).
    bool write(int mode);
    // The boxes show the stored flags again.
    void discard();

    QList<QCheckBox *> m_flags;
    QLineEdit *m_persnr;
    QLineEdit *m_fil;
    QPushButton *m_save;
    QPushButton *m_print;
    QSqlRecord m_row; // the stored row the boxes show
    qint32 m_keyNr = 0; // the employee of m_row
    qint32 m_keyFil = 0;
};

// The window's caption of item n of the entry ('E') or exit ('A') checklist
// ("18 Mitgliedsbescheinigung KV"); nullptr for an item the window does not show.
ZY_EXPORT const char *checklistCaption(char kind, int n);

// Opens the window on the checklists of one employee. Returns Empty.
ZY_EXPORT QVariant fktPerStatusOpen(const QVariant &persnr, const QVariant &Fil);
// persnr 0: the list of open items of all employees in entry or exit; otherwise the
// checklists of that employee. Returns Empty.
ZY_EXPORT QVariant fktPerStatusDrucken(const QVariant &persnr, const QVariant &Fil);

} // namespace zy
