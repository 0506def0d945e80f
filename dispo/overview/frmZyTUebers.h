#pragma once
#include "platform/zyexport.h"

#include <QDate>
#include <QList>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace zy::widgets {
class ZyDatePicker;
class ZyGantt;
struct GanttItem;
} // namespace zy::widgets

namespace zy {

// "Tagesübersicht": the daily overview window. Loaded once and kept when hidden; only
// the library's shut-down unloads it. The function keys act only while the window
// itself has the focus.
class ZY_EXPORT frmZyTUebers : public QWidget {
    Q_OBJECT
public:
    static frmZyTUebers *instance();
    static frmZyTUebers *loaded();
    static void unload();

    // Controls by name ("ctlComButton_3", "pop_1", "DispoBis").
    QWidget *control(const QString &name) const;

    // Rebuilds the five drop-down menus (the set-up does this).
    void buildMenus();
    // A menu item chosen (menu index, item from 1), a function key, a command button.
    void menuChosen(int menu, int item);
    bool functionKey(int key, Qt::KeyboardModifiers modifiers);
    void commandClicked(int index);
    // The chart's notifications.
    void itemPicked(const widgets::GanttItem &item);
    void barChanged(const widgets::GanttItem &item);
    // " Änderungen zulassen" clicked.
    void changeClicked();
    // The picked entry from ctlID1 and ctlID2: false when none.
    bool pickedEntry(int &kind, qint32 &number, qint32 &branch) const;
    // No entry picked: its keys, the detail fields and what was read of it are emptied, so
    // that no command acts on an entry the fields do not show.
    void clearEntry();
    // The board period of the last load.
    QDate periodFirst, periodLast;

    widgets::ZyGantt *phGantX1 = nullptr;
    QList<QPushButton *> ctlMenu;
    QList<QMenu *> pop;
    QList<QPushButton *> ctlComButton; // 0 to 9
    QLabel *lblZeitraum = nullptr, *lblVorgang = nullptr;
    QCheckBox *bolNurFreie = nullptr, *ctlChange = nullptr;
    widgets::ZyDatePicker *FreieZum = nullptr, *DispoVon = nullptr, *DispoBis = nullptr;
    QLineEdit *ctlANr = nullptr, *ctlFilA = nullptr, *ctlMA = nullptr, *ctlKD = nullptr;
    QLineEdit *ctlID1 = nullptr, *ctlID2 = nullptr;
    // The picked entry's days as stored when it was read (invalid: none): a save writes a
    // changed day only while it is still stored so.
    QDate readStart, readEnde;
    // Its employee as read, and which entry was read (number and entry tag; an empty tag:
    // none): a delete removes it only while it is still stored as shown.
    QVariant readPersnr, readFil;
    qint32 readNumber = 0;
    QString readTag;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    frmZyTUebers();
    void build();
    bool m_endCleared = false; // DispoBis was emptied: it stays without a date
    bool m_unloading = false;
};

} // namespace zy
