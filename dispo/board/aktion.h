#pragma once
#include "platform/zyexport.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace zy {

// The small windows of the board: borderless, without task-bar entry, on the tooltip
// background; children of the board window, so they go with it.
class ZY_EXPORT frmDispoAktion : public QWidget {
    Q_OBJECT
public:
    explicit frmDispoAktion(QWidget *board);
    QLabel *deleteLabel() const { return m_delete; }
    QLabel *transferLabel() const { return m_transfer; }
    QLineEdit *ctlID() const { return m_id; }
    QLineEdit *ctlSN() const { return m_sn; }
    // What the labels do, as a click on them.
    void deleteClicked();
    void transferClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The entry number when it is a number above 0, else 0.
    qint32 entry() const;
    // Calls the routine with the entry's numbers and hides the window; nothing without an entry.
    void act(void (*routine)(qint32, qint32));
    QLabel *m_delete;
    QLabel *m_transfer;
    QLineEdit *m_id;
    QLineEdit *m_sn;
};

class ZY_EXPORT frmDispoHint : public QWidget {
    Q_OBJECT
public:
    explicit frmDispoHint(QWidget *board);
    QLabel *ctlHint() const { return m_hint; }

private:
    QLabel *m_hint;
};

} // namespace zy
