#pragma once
#include "platform/pendingedits.h"
#include "platform/zyexport.h"

#include <QPoint>
#include <QSet>
#include <QWidget>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace zy {

// "Aktionen": contacts, catalogue of presents and the actions of the chosen contact.
class ZY_EXPORT frmAktionen : public QWidget {
    Q_OBJECT
public:
    static frmAktionen *instance();
    static frmAktionen *loaded();
    static void unload();

    QWidget *control(const QString &name) const;
    template <class T> T *control(const QString &name) const { return qobject_cast<T *>(control(name)); }
    QPushButton *button(int index) const;
    // TDBGrid1 contacts, TDBGrid2 catalogue, TDBGrid3 actions (its first pane; the
    // second pane, TDBGrid3Feedback, shares its model and current row).
    QTableView *grid(int number) const;
    QTableView *feedbackPane() const { return m_feedback; }
    QStandardItemModel *contacts() const { return m_contacts; }
    QStandardItemModel *catalogue() const { return m_catalogue; }
    QStandardItemModel *actions() const { return m_actions; }

    // Fills the lists from a statement's rows (the columns in the list's order). The
    // actions come with the routine that reads them again (dropping their edits).
    void fillContacts(const QList<QVariantList> &rows);
    void fillCatalogue();
    void fillActions(const QList<QVariantList> &rows, std::function<void()> reread = {});
    // A header click of the catalogue: ascending, then descending, per column.
    void sortCatalogue(int column);
    // The contact row chosen by a click: its actions are loaded.
    void contactClicked();
    // Buttons 1 and 5: the list's edited rows written and the list read again.
    void saveCatalogue();
    void saveActions();
    // Buttons 7, 8, 9: a list request for the host.
    void requestList(int button);
    // The field of the current row of a list (Null without a current row).
    QVariant current(QStandardItemModel *model, int column) const;

    // Where the remark editor opens: by the pointer's last place over the contacts list.
    QPoint remarkEditorPlace() const;

    // The edits of the catalogue and of the actions not yet saved, each list on its own
    // (the routines read one list again) or both: asked for before a list is read again,
    // before the window closes and before the program ends.
    enum class Lists { Catalogue = 1, Actions = 2, Both = 3 };
    PendingEdits pendingEdits(Lists lists = Lists::Both) const;
    bool hasPendingEdits(Lists lists) const;
    // The question's save: a failure is reported and leaves the edits pending.
    void saveEdits(Lists lists);
    // The lists read again as stored.
    void discardEdits(Lists lists);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit frmAktionen(QWidget *parent = nullptr);
    void clicked(int index);
    QString hidden(const char *name) const;

    QTableView *m_grids[3] = {};
    QTableView *m_feedback = nullptr;
    QStandardItemModel *m_contacts = nullptr;
    QStandardItemModel *m_catalogue = nullptr;
    QStandardItemModel *m_actions = nullptr;
    QSet<int> m_catalogueDirty, m_actionsDirty;
    int m_sortMarker[4] = {};
    bool m_filling = false;
    QPoint m_pointer; // relative to the contacts list
    std::function<void()> m_rereadActions;
};

// "Bemerkungen": the remark of one contact; closing it saves the remark.
class ZY_EXPORT frmDebBemBearb : public QWidget {
    Q_OBJECT
public:
    static frmDebBemBearb *instance();
    static frmDebBemBearb *loaded();
    // Unloads; an editor still open saves the edits the user made since the remark
    // was read or saved, without refreshing the actions window (the library shuts down).
    // An editor whose write is refused stays, with what was typed.
    static void unload();

    QWidget *control(const QString &name) const;
    template <class T> T *control(const QString &name) const { return qobject_cast<T *>(control(name)); }
    // Writes the shown remark back when it was changed (else only the actions window is
    // shown again); true when written, unchanged or when it holds no key.
    bool save();
    // The text differs from the remark as read or last written.
    bool hasPendingEdits() const;
    // Shows a remark as read from the database.
    void setRemark(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    explicit frmDebBemBearb(QWidget *parent = nullptr);
    bool write(bool refreshActions);
    // The typed remark as the closing and the program end ask for it; the program end
    // shows no actions window.
    static PendingEdits pendingEdits(bool refreshActions);

    QString m_stored; // the remark as the database held it when read or last saved
};

} // namespace zy
