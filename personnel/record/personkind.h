#pragma once
#include "common/forms/formchanges.h"
#include "platform/zyexport.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>

#include <QtGlobal>

// The kinds of person of the personnel area and what each selects. One kind is
// current per process; the master-record window and every personnel routine work on it.
namespace zy {

enum class PersonKind : quint8 { Employee = 0, Applicant = 1, Client = 2 };

// Database objects, codes and rights of one kind. Names are written as the statements
// name them: with owner where they carry one, bare where they are used bare.
struct PersonKindTraits {
    quint8 kind;
    const char *meaning;          // "Mitarbeiter"
    const char *caption;          // header caption of the window
    const char *kindButton;       // object name of the kind button
    const char *personTable;
    const char *historyTable;     // nullptr: the kind keeps no history
    const char *fixedView1;
    const char *fixedView2;
    const char *numberView;
    const char *pickerView;
    const char *searchView;
    const char *printView;
    const char *listView;
    const char *newProcedure;
    const char *copyProcedure;
    const char *transferProcedure;
    const char *tariffDataProcedure;
    const char *tariffGroupProcedure;
    const char *appointmentTable;
    const char *appointmentCode;  // handed to the appointment module
    const char *documentCode;     // archive and PDF forms
    const char *profileTable;
    const char *qualificationProfileView;
    const char *qualificationTable;
    int rangeLowRow;              // settings rows of the number range
    int rangeHighRow;
    int openRight;                // right to open a record
    int searchRight;              // right to search
    const char *historyTariffDataProcedure; // pay group of a history entry; nullptr without history
    const char *messageWord;      // the kind in the pay-data messages ("Klient", not "Klienten")
};

// A table or view name without its owner: "Zy.tblPers" gives "tblPers".
ZY_EXPORT QString withoutOwner(const char *name);

// The traits of a kind; nullptr for a value that is no PersonKind.
ZY_EXPORT const PersonKindTraits *findPersonKind(int kind);
// The traits of a kind.
ZY_EXPORT const PersonKindTraits &personKindTraits(PersonKind kind);

// The record the master-record window shows: the person, the date it was loaded at
// and, for an employee, the history entry whose variable part it shows (no key: the
// person row). A save writes there, whatever the history list has picked since.
struct LoadedRecord {
    qint32 persnr = 0;
    qint32 fil = 0;
    QDate date;
    QVariant entryId;
    QVariant entrySn;
    QString remarks; // what the remarks box showed after the load
    // What the window showed when the clerk let its edits go (Nein to the question, or
    // a save that declined them): the fill that follows asks no more for those.
    std::optional<QVariantList> letGo;

    bool shows(qint32 nr, qint32 branch) const { return date.isValid() && persnr == nr && fil == branch; }
    bool hasEntry() const { return entryId.isValid(); }
};

// Module-wide state of the personnel area, one per process.
struct ZY_EXPORT PersonnelState {
    quint8 personKind = 0;     // the current PersonKind (a Byte; the public property may store any)
    bool bolPersReady = false; // the master-record window exists and may be set up
    LoadedRecord loaded;       // set by every load; empty while nobody is shown
    // The picker's remembered "Kassenbuch" period, the platform's zero date until first set.
    QDate kassenbuchVon{1899, 12, 30};
    QDate kassenbuchBis{1899, 12, 30};

    // Back to the state of a freshly loaded library (tests).
    void reset() { *this = PersonnelState(); }
};

ZY_EXPORT PersonnelState &personnel();

// The person a routine is called for, as its arguments come from a window: a numeric
// number, and the session's branch, or the numeric branch argument when the session
// stands for every branch (999999). Nothing otherwise.
ZY_EXPORT std::optional<std::pair<qint32, qint32>> personOfCall(const QVariant &persnr, const QVariant &branch);

// The person's row as a row that others hang on, named to the clerk as "Der Mitarbeiter 1005.1".
ZY_EXPORT OwnerRow personRow(PersonKind kind, qint32 persnr, qint32 fil);
// The person of that kind is stored and stays so until the transaction ends: the check of a
// write that carries the person's key (holdRowAsRead), inside the write's transaction.
// Throws db::DbError.
ZY_EXPORT bool holdPerson(const QSqlDatabase &db, PersonKind kind, qint32 persnr, qint32 fil);
// Tells the clerk, once the transaction has ended, that the person ("Der Mitarbeiter 1005.1")
// was deleted at another workstation, followed by the caller's sentence of what was not done.
ZY_EXPORT void tellPersonGone(PersonKind kind, qint32 persnr, qint32 fil, const QString &notDone);
// Runs `write` in one transaction, only while the person is stored (holdPerson): a row that
// carries the person's key is written for a person still there, or not at all. False when
// the person was deleted at another workstation; the clerk is then told (tellPersonGone)
// after the transaction has ended. Throws db::DbError.
ZY_EXPORT bool writeForPerson(const QSqlDatabase &db, PersonKind kind, qint32 persnr, qint32 fil,
                              const std::function<void()> &write, const QString &notDone);

} // namespace zy
