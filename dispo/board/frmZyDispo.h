#pragma once
#include "platform/zyexport.h"

#include <QDate>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <utility>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace zy::widgets {
class ZyDatePicker;
class ZyGantt;
struct GanttItem;
} // namespace zy::widgets

namespace zy {

class frmDispoAktion;
class frmDispoHint;

// "Disposition": the board window. Loaded once (its load runs the set-up), hidden when
// it hands a command to the host, unloaded by the library's shut-down. The function keys
// reach the window before its controls. Commands whose routines are not built yet are
// disabled (common/waiting.h).
class ZY_EXPORT frmZyDispo : public QWidget {
    Q_OBJECT
public:
    // The window, loaded (and set up) when it is not.
    static frmZyDispo *instance();
    // The window when loaded, else nullptr.
    static frmZyDispo *loaded();
    static void unload();

    // The images of the menu items (1 to 5), which the library's other windows share.
    static const QList<QIcon> &XPImageList301();

    QWidget *control(const QString &name) const;
    template <class T> T *control(const QString &name) const { return qobject_cast<T *>(control(name)); }

    widgets::ZyGantt *phGantX1() const { return m_gantt; }
    QPushButton *ctlMenu(int index) const { return m_menuButtons.value(index); }
    QMenu *pop(int index) const { return m_pops.value(index); }
    QPushButton *ctlComButton(int index) const { return m_comButtons.value(index); }
    QPushButton *ctlDispoNeu(int index) const { return m_statusButtons.value(index); }
    QCheckBox *ctlBest() const { return m_best; }
    widgets::ZyDatePicker *DispoVon() const { return m_von; }
    widgets::ZyDatePicker *DispoBis() const { return m_bis; }
    QLineEdit *Bemerkung() const { return m_bemerkung; }

    // Rebuilds the drop-down menu of pop(index) with its items (the set-up does this).
    void buildMenu(int index);
    // A menu item chosen (menu index, item from 1) and a function key, as the user does.
    void menuChosen(int menu, int item);
    bool functionKey(int key, Qt::KeyboardModifiers modifiers);

    // The board's events (events.cpp). Only disposition entries are changed through
    // the keys of a board item; rows of other kinds select no employee.
    QString chosenStatus() const { return m_status; }
    void statusClicked(int index);
    void createEntry();          // "Neuen Dispovorgang anlegen"
    void saveOnCurrentBar();     // "Vorgang speichern" and a drop on the board
    void printBoard();           // "Dispotafel drucken"
    void showPreview();          // the print preview
    // The days printed (a week either side of DispoVon) and previewed (the day before
    // to eight days after).
    static std::pair<QDate, QDate> printPeriod(const QDate &von);
    static std::pair<QDate, QDate> previewPeriod(const QDate &von);
    void rowSelected(const widgets::GanttItem &item);
    void barDoubleClicked(const widgets::GanttItem &item);
    void itemRightClicked(const widgets::GanttItem &item, const QRect &rect);
    void pointerOverBar(const widgets::GanttItem &item);
    void barChanged(const widgets::GanttItem &item);
    void cellEdited(const widgets::GanttItem &item, int column, const QString &text);
    // An entry's status and remark (empty for none) as the board read or stored them last:
    // a change writes either only while it is still stored so.
    struct EntryAsRead {
        QString status;
        QString remark;
    };
    void setEntryAsRead(qint32 dnr, qint32 sn, const EntryAsRead &entry) { m_entriesAsRead.insert({dnr, sn}, entry); }
    std::optional<EntryAsRead> entryAsRead(qint32 dnr, qint32 sn) const
    {
        const auto at = m_entriesAsRead.constFind({dnr, sn});
        return at == m_entriesAsRead.cend() ? std::nullopt : std::optional<EntryAsRead>(*at);
    }
    // The small windows, created on first use.
    frmDispoAktion *actionWindow();
    frmDispoHint *hintWindow();
    frmDispoAktion *loadedActionWindow() const;
    frmDispoHint *loadedHintWindow() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    frmZyDispo();
    void build();
    void applyCommandStates();
    void connectEvents();
    void pressOnly(int index);

    widgets::ZyGantt *m_gantt = nullptr;
    QList<QPushButton *> m_menuButtons;
    QList<QMenu *> m_pops;
    QList<QPushButton *> m_comButtons;
    QList<QPushButton *> m_statusButtons;
    QCheckBox *m_best = nullptr;
    widgets::ZyDatePicker *m_von = nullptr;
    widgets::ZyDatePicker *m_bis = nullptr;
    QLineEdit *m_bemerkung = nullptr;
    bool m_unloading = false;
    QString m_status;
    bool m_waitingForHost = false;
    QPointer<QWidget> m_action; // frmDispoAktion
    QPointer<QWidget> m_hint;   // frmDispoHint
    QPoint m_dragStart;
    mutable QHash<QString, QPointer<QWidget>> m_controls;
    QHash<std::pair<qint32, qint32>, EntryAsRead> m_entriesAsRead;
};

} // namespace zy
