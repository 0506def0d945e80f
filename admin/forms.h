#pragma once
#include "common/forms/formchanges.h"
#include "platform/pendingedits.h"
#include "platform/zyexport.h"

#include <QSet>
#include <QWidget>

class QComboBox;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;

namespace zy {

// "Entgeltgruppen": one pay group with its dated rates. Loaded by the first showing,
// hidden after its group is deleted, unloaded by the library's shut-down.
class ZY_EXPORT frmTarife : public QWidget {
    Q_OBJECT
public:
    static frmTarife *instance();
    static frmTarife *loaded();
    static void unload();

    QWidget *control(const QString &name) const;
    template <class T> T *control(const QString &name) const { return qobject_cast<T *>(control(name)); }
    QPushButton *button(int index) const;
    QTableView *grid() const { return m_grid; }
    QStandardItemModel *rates() const { return m_rates; }

    // The rates of the group, newest first; pending edits are dropped.
    void loadRates(int tarId, int sn);
    // Buttons 1 and 5: writes the changed cells of the grid's edited rows and reads the
    // rates again; nothing when no edit is pending. A row changed at another workstation
    // since it was read writes nothing of the save: the rates are read again with the
    // typed values pending in them, the clerk is told, and false returned. A cell holding a
    // refused text stores nothing either (the clerk is told which) and false is returned.
    // Throws db::DbError.
    bool saveRates();
    // Button 2: asks, then deletes the current rate. Throws db::DbError.
    void deleteCurrentRate();
    // Deletes the group the window shows with all its rates, in the caller's transaction,
    // only while the group and every rate are stored as shown and no other rate was added
    // meanwhile; otherwise nothing of it and the answer says why. Throws db::DbError.
    RowAsRead deleteShownGroup(const QSqlDatabase &db, int tarId, int sn);
    bool ratesPending() const { return !m_dirty.isEmpty(); }

    // The window's edits not yet saved: the group's fields and the rates. Asked for before
    // the window closes, before the program ends and before a command reads the window
    // again; saving writes the rates and the group without a further question.
    PendingEdits pendingEdits() const;
    // The rates' edits only, asked for before a rate is deleted (the rates are read again).
    PendingEdits pendingRateEdits() const;
    bool hasPendingEdits(bool groupToo) const;
    // The question's save: failures are reported and leave the edits pending.
    void saveEdits(bool rates, bool group);
    // Shows the group and its rates as stored again, without showing the window.
    void discardEdits();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    explicit frmTarife(QWidget *parent = nullptr);
    void clicked(int index);
    QString key(const char *name) const;
    // A refused cell or group field: the clerk is told that nothing is saved until it is
    // corrected, and true.
    bool refusesSave(bool groupToo);

    QTableView *m_grid = nullptr;
    QStandardItemModel *m_rates = nullptr;
    // A date cell's value as a date; a text that is no date is refused and the cell
    // gets its last date back. False when refused.
    bool takeDate(QStandardItem *item);
    QSet<int> m_dirty;
    bool m_filling = false;
    int m_tarId = 0;
    int m_sn = 0;
};

// "Rechnungsdaten freigeben": the invoiced rows of a customer's week, released by row or
// by invoice.
class ZY_EXPORT frmRedFreigeben : public QWidget {
    Q_OBJECT
public:
    static frmRedFreigeben *instance();
    static frmRedFreigeben *loaded();
    static void unload();

    QWidget *control(const QString &name) const;
    template <class T> T *control(const QString &name) const { return qobject_cast<T *>(control(name)); }
    QPushButton *button(int index) const;
    QTableView *grid() const { return m_grid; }
    QStandardItemModel *rows() const { return m_rows; }

    // The search that filled the grid: year, month and week, kept for the release.
    struct Search {
        int jahr = 0, monat = 0, kw = 0;
    };
    Search lastSearch;
    bool searched = false;

private:
    explicit frmRedFreigeben(QWidget *parent = nullptr);

    QTableView *m_grid = nullptr;
    QStandardItemModel *m_rows = nullptr;
};

// The shut-down's unloading of both windows.
void unloadWindows();

} // namespace zy
