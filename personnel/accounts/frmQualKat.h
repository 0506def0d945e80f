#pragma once
#include "personnel/accounts/modQual.h"
#include "platform/zyexport.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <utility>

class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace zy::widgets {
class ZyMultiColumnCombo;
}
namespace zy::qual {
class QualGridModel;
}

namespace zy {

struct PendingEdits;

// "Qualifikationen": an owner's qualifications as a tree (left), the rating scale of a
// category (right, dragged onto the left tree to rate the qualification clicked
// before), and the catalogue's levels in a grid. Created by the first opening; closing
// hides it while the session is open. Controls bear their classic names.
class ZY_EXPORT frmQualKat : public QWidget {
    Q_OBJECT
public:
    static frmQualKat *instance();
    static frmQualKat *loaded();

    QWidget *control(const QString &name) const;
    QTreeWidget *ctlQualKat() const { return m_left; }
    QTreeWidget *ctlQualNotes() const { return m_right; }
    widgets::ZyMultiColumnCombo *ctlKategorie() const { return m_kategorie; }
    QTableView *TDBGrid1() const { return m_grid; }
    qual::QualGridModel *Adodc1() const { return m_model; }
    QPushButton *ctlComButton(int index) const { return m_buttons.value(index); }
    // ctlImageList: images 0 to 8.
    const QList<QIcon> &images() const { return m_images; }
    QString hiddenText(const char *name) const; // intTyp, persnr, Fil
    void setHiddenText(const char *name, const QString &text);

    // The level the disabled level button holds (0 to 3), or -1.
    int chosenLevel() const;
    // Enables the level buttons and disables that of the level (-1: none).
    void chooseLevel(int level);
    // The picked category of ctlKategorie, if any.
    std::optional<QualNode> pickedCategory() const;
    // Picks the last row of the category, else the first row.
    void pickCategory(const QualNode &category);

    // Tree nodes: the ids, the marker and the image travel with the item.
    static QTreeWidgetItem *addNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QualNode &node,
                                    const QString &text, int image);
    static QualNode nodeOf(const QTreeWidgetItem *item);
    static int imageOf(const QTreeWidgetItem *item);
    // The rating (QualNID, SN) a qualification node showed for the owner when it was read
    // or written last; none when the qualification was unrated.
    using RatingKey = std::pair<qint64, qint64>;
    static void setRatingAsRead(QTreeWidgetItem *item, const std::optional<RatingKey> &rating);
    static std::optional<RatingKey> ratingAsRead(const QTreeWidgetItem *item);
    void setImage(QTreeWidgetItem *item, int image) const;
    // The node of the tree that stands for these ids, or nullptr.
    static QTreeWidgetItem *findNode(QTreeWidget *tree, const QualNode &node);
    // Empties the tree and adds its root "L1" with the caption; the node clicked in it is
    // forgotten, and so is the rating dragged.
    QTreeWidgetItem *resetTree(QTreeWidget *tree, const QString &caption);

    // The key of the left node clicked last and the rating being dragged.
    const QualNode &rememberedLeft() const { return m_rememberedLeft; }
    const std::optional<QualNode> &draggedRating() const { return m_dragged; }

    // The window's events, as the trees raise them.
    void leftNodeClicked(QTreeWidgetItem *item);
    void rightNodeClicked(QTreeWidgetItem *item);
    void droppedOnLeft();
    // The node to remove the assignment of; none chosen is said.
    void removalRequested(QTreeWidgetItem *item);

    // Both trees and the picker read again for the window's owner, with the names as stored;
    // the level and the picked category stay. No node stays chosen: the rating scale is
    // empty until the clerk clicks a node.
    void showOwnerAgain();

    // Grid rows changed and not yet saved; the cell being typed counts.
    bool hasPendingEdits();
    // Before the grid is read again or the window closes: "Änderungen speichern?" with
    // Ja, Nein and Abbrechen. False when the edits stay.
    bool settleBeforeReading();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmQualKat();
    void build();
    void buttonClicked(int index);
    bool saveGridRow(int row);
    PendingEdits pendingEdits();
    void handBack();

    QTreeWidget *m_left = nullptr;
    QTreeWidget *m_right = nullptr;
    widgets::ZyMultiColumnCombo *m_kategorie = nullptr;
    QTableView *m_grid = nullptr;
    qual::QualGridModel *m_model = nullptr;
    QList<QPushButton *> m_buttons;
    QList<QIcon> m_images;
    QHash<QString, QLineEdit *> m_hidden;
    QualNode m_rememberedLeft;
    std::optional<QualNode> m_dragged;
};

} // namespace zy
