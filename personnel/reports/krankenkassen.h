#pragma once
#include "platform/zyexport.h"

#include <QList>
#include <QVariant>
#include <QWidget>

class QDataWidgetMapper;
class QLabel;
class QPushButton;
class QSqlTableModel;

namespace zy {
class frmPersonal;

// The insurer window "Krankenkasse": one row of Zy.Krankenkassen. The text fields are
// bound to the data control Adodc1; the two lists are form-framework "DBCombo" controls.
class ZY_EXPORT frmPersKrankenkassen : public QWidget {
    Q_OBJECT
public:
    static frmPersKrankenkassen *instance();
    static frmPersKrankenkassen *loaded();

    // The caption label of an index (0 to 22); nullptr outside.
    QLabel *lblPers(int index) const { return m_labels.value(index); }
    QWidget *field(const QString &name) const;
    QPushButton *ctlComButton(int index) const { return index == 1 ? m_save : nullptr; }
    QSqlTableModel *Adodc1() const;
    // The second gradient colour of a caption label.
    static quint32 gradientColour2(const QLabel *label);

    // Refills the two lists and binds the window to the insurer's row.
    void bindTo(const QString &kk);
    // The focus hook of the 22 fields: 1 receives the focus, 0 loses it.
    void fktFeldMarkieren(int entering);
    // The save button.
    void save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    frmPersKrankenkassen();
    void setLabelColour(int index, quint32 colour);

    QList<QLabel *> m_labels;
    QList<QWidget *> m_fields;
    QPushButton *m_save;
    QSqlTableModel *m_model = nullptr;
    QDataWidgetMapper *m_mapper;
    int m_labelIndex = 0;
};

// Checks the short name against the insurer table (creating it for a user with right
// 105) and, with mode -1, opens the insurer window on it. Returns Empty.
ZY_EXPORT QVariant fktPerKrankenkassen(qint16 mode, const QVariant &kk);

namespace personal {
// Leaving the insurer field and the button "ctlKKBearbeiten" of the master-record window.
void connectInsurerField(frmPersonal *form);
} // namespace personal
} // namespace zy
