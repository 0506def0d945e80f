#pragma once
#include "platform/zyexport.h"

#include <QList>
#include <QVariant>
#include <QWidget>

class QDataWidgetMapper;
class QLabel;
class QPushButton;
class QSqlDatabase;
class QSqlRecord;
class QSqlTableModel;

namespace zy {
class frmPersonal;
struct PendingEdits;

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
    // Fields or lists changed and not yet saved.
    bool hasPendingEdits();
    // Before the window is filled again or closes: "Änderungen speichern?" with Ja,
    // Nein and Abbrechen. False when the edits stay.
    bool settleBeforeReading();
    PendingEdits pendingEdits();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    frmPersKrankenkassen();
    void setLabelColour(int index, quint32 colour);
    // mode as fktAllFormSafe takes it; false when something could not be written.
    bool write(int mode);
    // A text field shows what the stored row does not hold.
    bool textsDiffer(const QSqlRecord &row) const;
    // The row the fields are compared with: as stored now, or, when another workstation
    // deleted it since the window read it, as read (gone is set then).
    QSqlRecord comparedRow(const QSqlDatabase &db, const QString &kk, bool *gone = nullptr) const;

    QList<QLabel *> m_labels;
    QList<QWidget *> m_fields;
    QPushButton *m_save;
    QSqlTableModel *m_model = nullptr;
    QDataWidgetMapper *m_mapper;
    int m_labelIndex = 0;
    QString m_kk; // the short name the window is bound to
};

// Checks the short name against the insurer table (creating it for a user with right
// 105) and, with mode -1, opens the insurer window on it. Returns Empty.
ZY_EXPORT QVariant fktPerKrankenkassen(qint16 mode, const QVariant &kk);

namespace personal {
// Leaving the insurer field and the button "ctlKKBearbeiten" of the master-record window.
void connectInsurerField(frmPersonal *form);
} // namespace personal
} // namespace zy
