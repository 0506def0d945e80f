#pragma once
#include "platform/zyexport.h"

#include <QHash>
#include <QString>
#include <QWidget>

class QDataWidgetMapper;
class QSqlTableModel;
class QTabWidget;
class QPushButton;

namespace zy {

// "Arbeitsbescheinigung": the certificate row of one employee on five pages; every field
// is named after its column and bound to it through the data control.
class ZY_EXPORT frmArbBesch : public QWidget {
public:
    static frmArbBesch *instance(); // created on first use
    static frmArbBesch *loaded();   // nullptr while not created

    // Binds the window to the row of (persnr, Fil) and shows it; without a row every
    // field is empty.
    void bindTo(qint32 persnr, qint32 fil);
    // Pending edits of the shown row: offered for saving ("Änderungen speichern?"); Yes
    // writes them, No drops them. Nothing is asked without any.
    void settlePendingEdits();
    // The edit being typed joins the data control's pending edits.
    void commitTyping();

    QWidget *field(const QString &column) const;
    QTabWidget *OsenXPTab1() const { return m_tabs; }
    QPushButton *ctlComButton(int index) const;
    QSqlTableModel *Adodc1() const { return m_model; }
    // The key the window shows, as the hidden fields hold it.
    QString keyText(const char *name) const;
    // "Summe neu berechnen": the shown amounts into F169.
    void recomputeSum();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmArbBesch();
    void addPages();
    void addRules();
    void dropLostConnection();

    QTabWidget *m_tabs = nullptr;
    QSqlTableModel *m_model = nullptr;
    QDataWidgetMapper *m_mapper = nullptr;
    QHash<QString, QWidget *> m_fields; // by column, lower case
    QList<QPushButton *> m_buttons;
    qint32 m_persnr = 0;
    qint32 m_fil = 0;
};

} // namespace zy
