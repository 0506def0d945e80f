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

struct PendingEdits;

// "Arbeitsbescheinigung": the certificate row of one employee on five pages; every field
// is named after its column and bound to it through the data control.
class ZY_EXPORT frmArbBesch : public QWidget {
public:
    static frmArbBesch *instance(); // created on first use
    static frmArbBesch *loaded();   // nullptr while not created

    // Binds the window to the row of (persnr, Fil) and shows it; without a row every
    // field is empty. Edits of the row shown are settled first (Ja, Nein, Abbrechen):
    // false when the window keeps them and shows what it showed.
    bool bindTo(qint32 persnr, qint32 fil);
    // Typed values, ticks and entries a field cannot take that are not yet stored.
    bool hasPendingEdits();
    // Before the window closes or reads its row again: "Änderungen speichern?" with Ja,
    // Nein and Abbrechen. False when the edits stay (Abbrechen, a refused or failed save).
    bool settleBeforeReading();
    // The save button's question ("Änderungen speichern?", Ja and Nein). False when
    // nothing could be stored: the window keeps its edits.
    bool saveAsking();
    // The edit being typed joins the data control's pending edits.
    void commitTyping();
    // The caption the clerk sees beside a field.
    QString caption(const QString &column) const;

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
    void closeEvent(QCloseEvent *event) override;

private:
    frmArbBesch();
    void addPages();
    void addRules();
    void dropLostConnection();
    // Fields holding what their column cannot take, by caption; named in a message
    // when `tell`, with the first of them shown.
    QStringList refusedFields(bool tell);
    // False, the clerk told, when a period the clerk changed ends before it begins.
    bool periodsInOrder();
    // Reads the row of the key into a new data control, without settling edits first.
    void readRow(qint32 persnr, qint32 fil);
    bool save(int mode);
    void discard();
    PendingEdits pendingEdits();

    QTabWidget *m_tabs = nullptr;
    QSqlTableModel *m_model = nullptr;
    QDataWidgetMapper *m_mapper = nullptr;
    QHash<QString, QWidget *> m_fields; // by column, lower case
    QHash<QString, QString> m_captions; // by column, lower case
    QList<QPushButton *> m_buttons;
    qint32 m_persnr = 0;
    qint32 m_fil = 0;
};

} // namespace zy
