#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

// Appointments: one table per kind of contact, shown in the window "frmTerInfo".
namespace zy {

// The contact kinds of the appointment tables, by the code the callers pass (its
// first two letters, in any case).
struct AppointmentKind {
    const char *code;     // "PE"
    const char *table;    // "Zy.MATermine"
    const char *key1;     // "persnr" or "nr"
    const char *key2;     // "Fil" or "gruppe"
    const char *word;     // "Mitarbeiter"
    int personKind;       // 0 employees, 1 applicants, 2 clients; -1 customers and prospects
    bool creates;         // fktTerNeu accepts the code
    const char *contactTable; // "Zy.tblPers": the contacts, by key1 and key2
    const char *contactWord;  // "Mitarbeiter": one contact in a message
};
// The kind of a code; nullptr for any other code.
ZY_EXPORT const AppointmentKind *findAppointmentKind(const QVariant &kind);

// The appointment the routines work on, set by creating and showing.
struct AppointmentState {
    QVariant id;
    QVariant sn;
    const AppointmentKind *kind = nullptr;
};
ZY_EXPORT AppointmentState &appointmentState();

// What the personnel area lends the appointments: opening a person in the master-record
// window, and refilling its appointment list when it shows that person.
struct AppointmentHooks {
    std::function<void(int personKind, qint32 persnr, qint32 fil)> openPerson;
    std::function<void(int personKind, qint32 persnr, qint32 fil)> refreshList;
};
ZY_EXPORT void setAppointmentHooks(AppointmentHooks hooks);

// Creates an appointment of today for the current user and shows it.
ZY_EXPORT QVariant fktTerNeu(const QVariant &kind, const QVariant &number, const QVariant &second);
// Shows one appointment in frmTerInfo.
ZY_EXPORT QVariant fktTerInfo(const QVariant &kind, const QVariant &terminId, const QVariant &sn);
// The buttons of the window.
ZY_EXPORT QVariant fktTerLöschen(const QVariant &terminId, const QVariant &sn);
ZY_EXPORT QVariant fktTerShowDok(const QVariant &terminId, const QVariant &sn);
ZY_EXPORT QVariant fktTerUebertragen(const QVariant &terminId, const QVariant &sn, const QVariant &usrIdx);
ZY_EXPORT QVariant fktTerKontaktOpen(const QVariant &id1, const QVariant &id2);
// Button 1: the window's changes written, the window hidden, the person's list refilled.
ZY_EXPORT QVariant fktTerSpeichern();

// "Termin-Info": the window, created hidden when it is not loaded; loaded() without creating.
class ZY_EXPORT frmTerInfo : public QWidget {
    Q_OBJECT
public:
    static frmTerInfo *instance();
    static frmTerInfo *loaded();
    template <class T> T *control(const QString &name) const { return findChild<T *>(name); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmTerInfo();
};

} // namespace zy
