#pragma once
#include "common/forms/griddatacontrol.h"
#include "platform/pendingedits.h"
#include "platform/prompt.h"
#include "platform/zyexport.h"

#include <QList>
#include <QPointer>
#include <QSqlRecord>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

// The list windows of an employee's accounts (advances, transponders): a grid on an
// editable data control, hidden key fields and three buttons (new, save, delete). One
// description per window; the window itself is the same code.
namespace zy {

struct AccountGridColumn {
    const char *field;
    const char *caption;
    int width;                      // pixels; 0 hides the column
    GridValue kind = GridValue::Text;
    GridShow show = GridShow::General;
    bool locked = false;
    bool grey = false;              // colour 12632256
    QStringList choices = {};       // a drop-down of these texts
    bool button = false;            // the cell shows a button (AccountGrid::buttonClicked)
    NumberRule rule = {};           // GridValue::Currency, GridValue::Number: what the column takes
    QString (*reading)(const QString &typed) = nullptr; // GridValue::Text: as GridColumn::reading
};

// A drop-down of a column that lists the rows of another data control in columns of
// their own; picking a row writes the text made of it into the cell.
struct AccountGridDropDown {
    QString field;
    QPointer<QSqlQueryModel> source;
    QList<AccountGridColumn> columns; // as shown in the list; others hidden
    std::function<QString(const QSqlRecord &)> text;
};

struct AccountWindowDesign {
    const char *name;               // Qt object name
    const char *caption;
    const char *titlePrefix;        // followed by the personnel number
    const char *table;
    QStringList key;
    const char *orderBy;            // descending; the key breaks ties, descending too
    QList<AccountGridColumn> columns;
    QStringList tooltips;           // buttons 0..2
    QString deleteQuestion;
    bool employeesOnly;
    QVariant (*neu)(const QVariant &, const QVariant &);
    // Read once when the rows are read: why a row may be neither changed nor deleted.
    std::function<GridDataControl::RowLock(qint32 persnr, qint32 fil)> rowLock = {};
    // Why an edited row (pending values included) may not be saved; empty when it may.
    std::function<QString(const QSqlRecord &)> saveProblem = {};
    // Told after the rows were written (new, save, delete).
    void (*written)(qint32 persnr, qint32 fil) = nullptr;
};

// One grid of an account window on its editable data control: the layout of its
// columns, the locks, a save that asks the row check first and a delete that asks.
class ZY_EXPORT AccountGrid : public QObject {
    Q_OBJECT
public:
    // Edits are saved when the grid leaves the row too; failures go to the error routine
    // under the routine's name.
    AccountGrid(const char *table, const QStringList &key, const QList<AccountGridColumn> &columns, const QString &routine,
                QWidget *parent);

    QTableView *grid() const { return m_grid; }
    GridDataControl *control() const { return m_model; }
    void setRowLock(GridDataControl::RowLock lock) { m_model->setRowLock(std::move(lock)); }
    void setSaveProblem(std::function<QString(const QSqlRecord &)> problem) { m_saveProblem = std::move(problem); }

    // The texts of a drop-down column.
    void setChoices(const char *field, const QStringList &choices);
    // A drop-down of source rows for a column (replaces one set before).
    void setDropDown(AccountGridDropDown dropDown);
    const AccountGridDropDown *dropDown(const QString &field) const;
    // Writes the text of the source's row into the cell of the row, as a pick does.
    void pick(int row, const QString &field, int sourceRow);
    // Reads the rows of the record source again (pending edits dropped).
    void reload() { m_model->refresh(); }
    // False when the save failed or was refused (told to the clerk). The cell being typed
    // is taken first: a text it refuses stops the save.
    bool save();
    // Edits not yet saved, a cell still being edited included (it is taken first).
    bool hasPendingEdits();
    // The current row, unless locked (the reason is shown) or the question is not answered Yes;
    // no current row (the one chosen was deleted and the rows read again) is said.
    // False when the delete failed (its failure is reported).
    bool remove(const QString &question, MsgIcon lockIcon = MsgIcon::Information);
    // A button of a window's commands on its grids: it takes no focus, so that a click
    // reaches the command while a cell is being typed (the command takes the cell).
    static QPushButton *commandButton(QWidget *parent);

signals:
    // The button of a cell: the column as the grid shows it (0 the first shown column)
    // and the row pressed, found again by its key after the press made it current; -1
    // when a read since then no longer holds it (deleted at another workstation).
    void buttonClicked(int shownColumn, int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();
    // The cell whose button is under the point of the grid's viewport; invalid for none.
    QModelIndex buttonAt(const QPoint &pos) const;

    struct PressedButton {
        QVariantList key;
        int column;
        int row;
        bool readAgain; // the rows were read since the press
    };
    std::optional<PressedButton> m_pressed;

    QList<AccountGridColumn> m_columns;
    QList<AccountGridDropDown> m_dropDowns;
    QString m_routine;
    QTableView *m_grid;
    GridDataControl *m_model;
    std::function<QString(const QSqlRecord &)> m_saveProblem;
};

class ZY_EXPORT AccountGridWindow : public QWidget {
    Q_OBJECT
public:
    explicit AccountGridWindow(const AccountWindowDesign &design, QWidget *parent = nullptr);

    QTableView *TDBGrid1() const { return m_grid->grid(); }
    GridDataControl *Adodc1() const { return m_grid->control(); }
    QPushButton *ctlComButton(int index) const { return m_buttons.value(index); }
    QLineEdit *persnr() const { return m_persnr; }
    QLineEdit *Fil() const { return m_fil; }

    // Shows the employee's rows, newest first.
    void open(qint32 persnr, qint32 fil);
    // Reads the rows again (pending edits are dropped).
    void reload();

    // The buttons.
    void neu();
    void save();
    void remove();

    // The question before the window closes and before the program ends.
    PendingEdits pendingEdits();

protected:
    AccountGrid *accountGrid() const { return m_grid; }
    void closeEvent(QCloseEvent *event) override;

private:
    void tellWritten();

    AccountWindowDesign m_design;
    AccountGrid *m_grid;
    QLineEdit *m_persnr;
    QLineEdit *m_fil;
    QList<QPushButton *> m_buttons;
};

// The open list windows, created on first use; closing hides them.
ZY_EXPORT AccountGridWindow *frmPersAbschlaege();
ZY_EXPORT AccountGridWindow *frmTransponder();

// Opens the advances of an employee (employees only; the session's branch unless it is
// 999999, then the numeric argument). Returns Empty.
ZY_EXPORT QVariant fktPerAbschlOpen(const QVariant &varPNr, const QVariant &varMandant);
// Opens the transponders of a person, same branch rule, any person kind. Returns Empty.
ZY_EXPORT QVariant fktPerTransponderOpen(const QVariant &varPNr, const QVariant &varMandant);

} // namespace zy
