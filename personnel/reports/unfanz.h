#pragma once
#include "platform/zyexport.h"

#include <QList>
#include <functional>
#include <QSqlRecord>
#include <QVariant>
#include <QWidget>

class QLineEdit;
class QSqlDatabase;
class QPushButton;
class QSqlQueryModel;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// Accident reports of an employee to the employers' liability insurance association:
// the window that keeps them, the printout on the statutory form and the year list.
namespace zy {

struct RepParams;
struct PendingEdits;
enum class RowAsRead;

// "Unfallanzeige": the stored reports of one employee in a tree, the fields of the
// loaded report on three tabs, and the five buttons.
class ZY_EXPORT frmUnfAnz : public QWidget {
    Q_OBJECT
public:
    static frmUnfAnz *instance();
    static frmUnfAnz *loaded();

    QTreeWidget *tree() const { return m_tree; }
    QTabWidget *tabs() const { return m_tabs; }
    // 0 new, 1 save, 2 delete, 3 print, 4 year list.
    QPushButton *ctlComButton(int index) const;
    // The bound field of a column ("U28E"), or the hidden "persnr" and "Fil".
    QWidget *field(const QString &column) const;
    // The key of the report whose row the window holds; empty without one.
    QString loadedReport() const;
    // The employee the window shows.
    qint32 keyNr() const { return m_keyNr; }
    qint32 keyFil() const { return m_keyFil; }

    // (Re)builds the tree for the employee; the fields keep what they show.
    void showReports(qint32 persnr, qint32 fil);
    // Loads a report into the fields (the tree's click); the root loads nothing. Edits of
    // the loaded report are settled first (Ja, Nein, Abbrechen): false when they stay.
    bool load(const QString &key);
    // Fields of the loaded report changed and not yet saved.
    bool hasPendingEdits();
    // Before another report fills the fields or the window closes: "Änderungen
    // speichern?" with Ja, Nein and Abbrechen. False when the edits stay.
    bool settleBeforeReading();
    PendingEdits pendingEdits();
    // Marks the node of a report as the new one and selects it.
    void highlight(const QString &key);
    // Forgets the loaded report and empties its fields.
    void unload();
    // The loaded report's row as read; empty without one.
    QSqlRecord loadedRow() const { return m_row; }
    // After a delete of the loaded report: deleted (here or elsewhere) nothing stays
    // loaded; changed elsewhere, the report is read again with the edits still pending;
    // the tree is rebuilt and the clerk told why nothing was deleted.
    void settleDelete(RowAsRead done);
    // The five buttons; failures are reported as the buttons' own.
    void buttonClicked(int index);
    // Leaving the hour of item 26: a number becomes the nearest whole one.
    void roundStopHour();
    // Leaving a year box, and before a save: a two-digit year is written out ("26": 2026).
    void completeYears();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmUnfAnz();
    // mode as fktAllFormSafe takes it. False when something typed was not stored (told);
    // throws on failure.
    bool save(int &step, int mode);
    // The loaded report's row as stored now into the data control; the fields keep what they show.
    void readAgain(const QSqlDatabase &db, const QString &report);
    // The captions of the questions whose day, month and year boxes name no day that exists.
    QStringList impossibleDays() const;
    // Selects the node of the report the fields hold.
    void highlightLoaded();

    QTreeWidget *m_tree;
    QTabWidget *m_tabs;
    QList<QPushButton *> m_buttons;
    QList<QWidget *> m_fields;
    QLineEdit *m_persnr;
    QLineEdit *m_fil;
    QSqlQueryModel *m_data; // the data control: the loaded row
    QSqlRecord m_row;       // the loaded row as stored; empty without a report
    qint32 m_keyNr = 0;     // the employee the tree shows
    qint32 m_keyFil = 0;
};

// Opens the window for an employee and builds the list of reports. Returns Empty.
ZY_EXPORT QVariant fktPerUnfAnzOpen(const QVariant &persnr, const QVariant &Fil);
// Creates a report dated today, rebuilds the list and loads the new one. Returns Empty.
ZY_EXPORT QVariant fktPerUnfAnzNeu(const QVariant &persnr, const QVariant &Fil);
// Loads one report into the window. Returns Empty.
ZY_EXPORT QVariant fktPerUnfAnzLaden(const QVariant &UnfAnzIDX);
// Deletes one report after the right 103 and a question. Returns Empty.
ZY_EXPORT QVariant fktPerUnfAnzLöschen(const QVariant &UnfAnzIDX);
// Asks a year and requests the list of that year's reports. Returns Empty.
ZY_EXPORT QVariant fktPerBGUnfAnzListe();
// Hands one report to the host as the statutory form. Returns Empty.
ZY_EXPORT QVariant fktPerBGUnfAnzDrucken(const QVariant &UnfAnzIDX);

// The window's caption of the question a report column belongs to ("15 Unfallzeitpunkt"
// for "U27C"); nullptr for a column of no question.
ZY_EXPORT const char *accidentQuestion(const char *column);

// The form's values of one row of the printout procedure: the row's columns, one empty
// entry, then the split and derived values, padded to columns + 39 entries.
// `settings` reads a settings row.
ZY_EXPORT QList<RepParams> accidentFormContent(const QStringList &columns, const QVariantList &row,
                                               const std::function<QVariant(int)> &settings);

} // namespace zy
