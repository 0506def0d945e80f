/*
 * The qualifications window of one owner: a left tree of assigned qualifications, a right tree of
 * ratings, a category picker, a grid for one level of entries and seven buttons. Clicking a left
 * node remembers it, pressing a rating on the right arms a drag only when that node is a
 * qualification, and a drop on the left hands both nodes with the hidden persnr, Fil and intTyp
 * texts to fktPerQualNAssign. Grid rows are written when the current row leaves a changed row, on
 * Save, or when pending edits are settled. A row refused as changed elsewhere reloads the trees
 * and the level but keeps what was typed. The window is a single instance behind a guarded
 * pointer, and closing it settles edits and, for kinds 3 and 4, writes the qualification texts to
 * the session's command.
 */
#include "personnel/accounts/frmQualKat.h"

#include "common/forms/griddatacontrol.h"
#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "personnel/accounts/qualcommon.h"
#include "personnel/accounts/qualgrid.h"
#include "personnel/accounts/modQual.h"
#include "platform/pendingedits.h"
#include "platform/utf8.h"
#include "platform/variant.h"
#include "platform/widgets/rowchoice.h"
#include "platform/widgets/zycombobox.h"

#include <QAction>
#include <QCloseEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace zy {

// --- nodes ----------------------------------------------------------------------------

QualNode QualNode::category(qint64 kid, qint64 ksn) { return {Category, kid, ksn, 0, 0}; }

// A qualification keeps its category pair as well as its own, so the same qualification under two
// categories gets two keys.
QualNode QualNode::qualification(qint64 kid, qint64 ksn, qint64 qid, qint64 qsn)
{
    return {Qualification, kid, ksn, qid, qsn};
}

// A rating has no category; both category fields stay 0 and only its own pair enters the key.
QualNode QualNode::rating(qint64 nid, qint64 nsn) { return {Rating, 0, 0, nid, nsn}; }

QString QualNode::key() const
{
    // The number is zero-padded to six digits and the installation to four, e.g. 42 and 7 give
    // "0000420007"; longer values widen the key and are not cut.
    const auto pair = [](qint64 number, qint64 installation) {
        return QStringLiteral("%1%2").arg(number, 6, 10, QLatin1Char('0')).arg(installation, 4, 10, QLatin1Char('0'));
    };
    switch (kind) {
    case Root:
        return QStringLiteral("L1");
    case Category:
        // Category 12, installation 3 gives "Q00000120003".
        return QStringLiteral("Q0") + pair(categoryId, categorySn);
    case Qualification:
        return QStringLiteral("Q1") + pair(categoryId, categorySn) + pair(id, sn);
    case Rating:
        return QStringLiteral("QN") + pair(id, sn);
    case None:
        break;
    }
    // A None node has an empty key.
    return QString();
}

namespace {

// The roles start at Qt::UserRole so they never meet Qt's own display roles; every value is kept
// on column 0.
enum Role { KeyRole = Qt::UserRole, MarkerRole, ImageRole, IdsRole, RatingRole };

// The payload is never read: the dropped rating is the node kept in m_dragged, and the mime type
// only tells a rating drag from any other.
const QString kRatingMime = QStringLiteral("application/x-zy-qualnote");

// A function-local QPointer turns null when the window is deleted, so instance() then builds a new
// one.
QPointer<frmQualKat> &qualKatWindow()
{
    static QPointer<frmQualKat> w;
    return w;
}

// A tree of the window: the left one takes dropped ratings and asks to remove a node by
// the Del key or its menu; the right one drags a rating when the window lets it.
class QualTree : public QTreeWidget {
public:
    // Unset callbacks switch a feature off: without dropped every drag is refused, without removal
    // Delete goes to the base class, without mayDrag no drag starts.
    std::function<void()> dropped;
    std::function<void(QTreeWidgetItem *)> removal;
    std::function<bool()> mayDrag;

protected:
    // Enter and move must be accepted too, or Qt never delivers the drop.
    void dragEnterEvent(QDragEnterEvent *event) override { takeRating(event); }
    void dragMoveEvent(QDragMoveEvent *event) override { takeRating(event); }
    void dropEvent(QDropEvent *event) override
    {
        // Where it falls does not matter: the rating goes to the node clicked before.
        if (!dropped || !event->mimeData()->hasFormat(kRatingMime)) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        dropped();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Delete is consumed here and not passed on; currentItem() may be null, which
        // removalRequested answers with its notice.
        if (removal && event->key() == Qt::Key_Delete) {
            removal(currentItem());
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }
    void takeRating(QDragMoveEvent *event)
    {
        if (dropped && event->mimeData()->hasFormat(kRatingMime))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void startDrag(Qt::DropActions) override
    {
        // Replaces Qt's own drag, which would pack the items themselves; the drag starts only when
        // rightNodeClicked armed it on the button press.
        if (!mayDrag || !mayDrag())
            return;
        auto *mime = new QMimeData;
        mime->setData(kRatingMime, QByteArray("QN"));
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        if (QTreeWidgetItem *item = currentItem())
            drag->setPixmap(item->icon(0).pixmap(32, 32));
        // exec blocks until the drop or a cancel, so the drop handler runs inside this call.
        drag->exec(Qt::CopyAction);
    }
};

// The nine images: coloured bars growing with the rating band, the removed mark and
// the empty frame of "no assignment".
QList<QIcon> drawImages()
{
    // One colour for each of the images 0 to 6.
    const QColor band[] = {QColor(140, 40, 40), QColor(170, 170, 170), QColor(220, 90, 60), QColor(235, 160, 50),
                           QColor(220, 210, 60), QColor(120, 190, 70), QColor(40, 150, 60)};
    QList<QIcon> out;
    for (int i = 0; i < 9; ++i) {
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2.5, 2.5, 27, 27));
        if (i < 7) {
            // Bars stand side by side 4 pixels apart; image 3 draws three bars at x 5, 9 and 13
            // with heights 4, 8 and 12.
            const int bars = i == 0 ? 1 : i; // below 0 and 0 show one bar, then one more per band
            for (int b = 0; b < bars; ++b) {
                // Each bar grows by 4 pixels and stands on y 28, the inside of the frame's bottom
                // edge.
                const int h = 4 + b * 4;
                p.fillRect(QRect(5 + b * 4, 28 - h, 3, h), band[i]);
            }
        } else if (i == qual::kImageRemoved) {
            p.setPen(QPen(QColor(190, 30, 30), 3));
            p.drawLine(8, 8, 24, 24);
            p.drawLine(24, 8, 8, 24);
        }
        p.end();
        out << QIcon(pm);
    }
    return out;
}

// Runs f and reports a std::exception under the handler's name instead of letting it leave a Qt
// slot; other exception types are not caught.
void guarded(const char *handler, const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &e) {
        qual::reportFailure(QString::fromLatin1(handler), QString(), 0, e);
    }
}

} // namespace

// --- the window -------------------------------------------------------------------------

frmQualKat *frmQualKat::instance()
{
    // Builds the window at the first call and after it was deleted; later calls return the same
    // one.
    QPointer<frmQualKat> &w = qualKatWindow();
    if (!w)
        w = new frmQualKat;
    return w;
}

frmQualKat *frmQualKat::loaded() { return qualKatWindow(); }

frmQualKat::frmQualKat()
{
    setObjectName(QStringLiteral("frmQualKat"));
    setWindowTitle(QStringLiteral("Qualifikationen"));
    build();
    resize(768, 650);
    // The pending-edits question is registered under the object name, so the program end can
    // settle this window's grid.
    fktAllRegisterWindow(this);
    registerPendingEdits(objectName(), pendingEdits());
}

void frmQualKat::build()
{
    // The images come first: setImage takes its icons from m_images.
    m_images = drawImages();
    auto *main = new QHBoxLayout(this);

    auto *left = new QualTree;
    left->setObjectName(QStringLiteral("ctlQualKat"));
    left->setHeaderLabel(QStringLiteral("Qualifikationen"));
    left->setAcceptDrops(true);
    // An item view receives drops on its viewport, so the viewport has to accept them as well as
    // the tree.
    left->viewport()->setAcceptDrops(true);
    left->setDropIndicatorShown(false);
    left->setDragDropMode(QAbstractItemView::DropOnly);
    // Only the left tree gets dropped and removal, only the right one mayDrag: the right tree
    // refuses drops and ignores Delete.
    left->dropped = [this] { guarded("ctlQualKat_OLEDragDrop", [this] { droppedOnLeft(); }); };
    left->removal = [this](QTreeWidgetItem *item) {
        guarded("ctlQualKat_KeyDown", [this, item] { removalRequested(item); });
    };
    auto *remove = new QAction(QStringLiteral("Zuordnung aufheben"), left);
    remove->setObjectName(QStringLiteral("mnuZuordnungAufheben"));
    connect(remove, &QAction::triggered, this, [this, left] {
        guarded("ctlQualKat_KeyDown", [this, left] {
            removalRequested(left->currentItem());
        });
    });
    left->addAction(remove);
    left->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Read again, the tree has no node chosen (resetTree), also when it gets the focus.
    widgets::currentOnlyWhenChosen(left);
    connect(left, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        guarded("ctlQualKat_NodeClick", [this, item] { leftNodeClicked(item); });
    });
    m_left = left;
    main->addWidget(left, 1);

    auto *rightSide = new QVBoxLayout;
    main->addLayout(rightSide, 1);
    auto *right = new QualTree;
    right->setObjectName(QStringLiteral("ctlQualNotes"));
    right->setHeaderLabel(QStringLiteral("Bewertungen"));
    right->setDragEnabled(true);
    right->setDragDropMode(QAbstractItemView::DragOnly);
    // m_dragged is set or cleared by rightNodeClicked when the button goes down.
    right->mayDrag = [this] { return m_dragged.has_value(); };
    // The drag is decided when the button goes down, before the mouse moves.
    connect(right, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem *item) {
        guarded("ctlQualNotes_NodeClick", [this, item] { rightNodeClicked(item); });
    });
    m_right = right;
    rightSide->addWidget(right, 1);

    auto *buttons = new QHBoxLayout;
    rightSide->addLayout(buttons);
    // Index i of this table is the button index given to buttonClicked; 0 to 2 show only an icon
    // with a tooltip, 3 to 6 are the level buttons, where the disabled one marks the chosen level.
    const struct {
        const char *caption;
        const char *tip;
        QStyle::StandardPixmap icon;
    } defs[] = {
        {nullptr, "Neu", QStyle::SP_FileIcon},
        {nullptr, "Speichern", QStyle::SP_DialogSaveButton},
        {nullptr, "Löschen", QStyle::SP_TrashIcon},
        {"Kategorien...", "Kategorien bearbeiten...", QStyle::SP_CustomBase},
        {"Qualifikationen...", "Qualifikationen bearbeiten...", QStyle::SP_CustomBase},
        {"Bewertungen...", "Bewertungen bearbeiten...", QStyle::SP_CustomBase},
        {"Kapitel...", nullptr, QStyle::SP_CustomBase},
    };
    for (int i = 0; i < 7; ++i) {
        auto *b = new QPushButton;
        b->setObjectName(QStringLiteral("ctlComButton_%1").arg(i));
        if (defs[i].caption)
            b->setText(u(defs[i].caption));
        else
            b->setIcon(style()->standardIcon(defs[i].icon));
        if (defs[i].tip)
            b->setToolTip(u(defs[i].tip));
        connect(b, &QPushButton::clicked, this, [this, i] { buttonClicked(i); });
        m_buttons << b;
        buttons->addWidget(b);
    }

    // Columns 2 and 3 have width 0: they stay hidden and hold the id pair that pickedCategory
    // reads.
    m_kategorie = new widgets::ZyMultiColumnCombo;
    m_kategorie->setObjectName(QStringLiteral("ctlKategorie"));
    m_kategorie->setColumns(3);
    m_kategorie->setColumnHeaderCaption(1, QStringLiteral("Kategorie"));
    m_kategorie->setColumnWidth(1, 400);
    m_kategorie->setColumnHeaderCaption(2, QStringLiteral("QualKID"));
    m_kategorie->setColumnWidth(2, 0);
    m_kategorie->setColumnHeaderCaption(3, QStringLiteral("SN"));
    m_kategorie->setColumnWidth(3, 0);
    m_kategorie->setTextColumn(1);
    rightSide->addWidget(m_kategorie);

    m_model = new qual::QualGridModel(this);
    m_model->setObjectName(QStringLiteral("Adodc1"));
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    m_grid->setModel(m_model);
    widgets::currentOnlyWhenChosen(m_grid);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->setVisible(false);
    // As the data grid did: leaving a changed row writes it.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &, const QModelIndex &previous) {
                // Only a previous row with a change is written; a refusal is told inside
                // saveGridRow.
                if (previous.isValid() && m_model->hasChange(previous.row()))
                    guarded("TDBGrid1_RowColChange", [this, previous] { saveGridRow(previous.row()); });
            });
    rightSide->addWidget(m_grid, 2);

    // The hidden boxes hold the owner (person number, Fil and kind) that every database call here
    // reads through hiddenText.
    for (const char *name : {"intTyp", "persnr", "Fil"}) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setVisible(false);
        m_hidden.insert(QString::fromLatin1(name), box);
    }
}

QWidget *frmQualKat::control(const QString &name) const { return findChild<QWidget *>(name); }

QString frmQualKat::hiddenText(const char *name) const
{
    const QLineEdit *box = m_hidden.value(QString::fromLatin1(name));
    return box ? box->text() : QString();
}

void frmQualKat::setHiddenText(const char *name, const QString &text)
{
    if (QLineEdit *box = m_hidden.value(QString::fromLatin1(name)))
        box->setText(text);
}

// The level is the first disabled button from 3 to 6: button 5 disabled gives level 2, all enabled
// give -1.
int frmQualKat::chosenLevel() const
{
    for (int i = 3; i <= 6; ++i)
        if (!m_buttons[i]->isEnabled())
            return i - 3;
    return -1;
}

// chooseLevel(-1) enables all four level buttons.
void frmQualKat::chooseLevel(int level)
{
    for (int i = 3; i <= 6; ++i)
        m_buttons[i]->setEnabled(i - 3 != level);
}

// An empty text or no list row counts as no category.
std::optional<QualNode> frmQualKat::pickedCategory() const
{
    const int row = m_kategorie->listIndex();
    if (m_kategorie->text().isEmpty() || row < 0)
        return std::nullopt;
    return QualNode::category(m_kategorie->listItemData(row, 2).toLongLong(),
                              m_kategorie->listItemData(row, 3).toLongLong());
}

void frmQualKat::pickCategory(const QualNode &category)
{
    // Starting at 0, a category missing from the list picks the first row; with duplicates the
    // last match wins.
    int found = 0;
    for (int r = 0; r < m_kategorie->listCount(); ++r)
        if (m_kategorie->listItemData(r, 2).toLongLong() == category.categoryId
            && m_kategorie->listItemData(r, 3).toLongLong() == category.categorySn)
            found = r;
    m_kategorie->setListIndex(found);
}

QTreeWidgetItem *frmQualKat::addNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QualNode &node,
                                     const QString &text, int image)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, text);
    item->setData(0, KeyRole, node.key());
    item->setData(0, MarkerRole, node.marker());
    // The full node is stored so nodeOf can rebuild it from the item alone.
    item->setData(0, IdsRole,
                  QVariantList{static_cast<int>(node.kind), node.categoryId, node.categorySn, node.id, node.sn});
    // Without a window only the image number is stored and the item gets no icon.
    if (auto *window = qualKatWindow().data())
        window->setImage(item, image);
    else
        item->setData(0, ImageRole, image);
    return item;
}

QualNode frmQualKat::nodeOf(const QTreeWidgetItem *item)
{
    // A null item, or one without all five ids, yields a default node.
    if (!item)
        return {};
    const QVariantList ids = item->data(0, IdsRole).toList();
    if (ids.size() != 5)
        return {};
    return QualNode{static_cast<QualNode::Kind>(ids[0].toInt()), ids[1].toLongLong(), ids[2].toLongLong(),
                    ids[3].toLongLong(), ids[4].toLongLong()};
}

// -1 for a null item, 0 for an item that never got an image.
int frmQualKat::imageOf(const QTreeWidgetItem *item) { return item ? item->data(0, ImageRole).toInt() : -1; }

void frmQualKat::setRatingAsRead(QTreeWidgetItem *item, const std::optional<RatingKey> &rating)
{
    // A rating is kept as its two numbers; nullopt clears the role.
    item->setData(0, RatingRole, rating ? QVariant(QVariantList{rating->first, rating->second}) : QVariant());
}

std::optional<frmQualKat::RatingKey> frmQualKat::ratingAsRead(const QTreeWidgetItem *item)
{
    const QVariantList key = item ? item->data(0, RatingRole).toList() : QVariantList();
    if (key.size() != 2)
        return std::nullopt;
    return RatingKey{key[0].toLongLong(), key[1].toLongLong()};
}

void frmQualKat::setImage(QTreeWidgetItem *item, int image) const
{
    item->setData(0, ImageRole, image);
    // An index outside m_images gives a null icon, so the root's -1 shows none.
    item->setIcon(0, m_images.value(image));
}

QTreeWidgetItem *frmQualKat::findNode(QTreeWidget *tree, const QualNode &node)
{
    // Walks every node in order and returns the first whose kind and four numbers all match.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QualNode n = nodeOf(*it);
        if (n.kind == node.kind && n.categoryId == node.categoryId && n.categorySn == node.categorySn
            && n.id == node.id && n.sn == node.sn)
            return *it;
    }
    return nullptr;
}

QTreeWidgetItem *frmQualKat::resetTree(QTreeWidget *tree, const QString &caption)
{
    // The nodes clicked before are gone with the tree: a drop goes to no qualification until
    // the clerk clicks one again, and no rating of the scale read before is dragged.
    if (tree == m_left)
        m_rememberedLeft = QualNode();
    // The drag is forgotten whichever tree is cleared.
    m_dragged.reset();
    tree->clear();
    // Each read starts from one expanded root of kind Root without an icon.
    QTreeWidgetItem *root = addNode(tree, nullptr, QualNode{QualNode::Root}, caption, -1);
    root->setExpanded(true);
    return root;
}

// --- events -----------------------------------------------------------------------------

void frmQualKat::leftNodeClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // Kept for later drops, which go to this node and not to where the rating falls.
    m_rememberedLeft = nodeOf(item);
    fktPerQualNShow(m_rememberedLeft);
}

void frmQualKat::rightNodeClicked(QTreeWidgetItem *item)
{
    const QualNode node = nodeOf(item);
    // Pressing anything else, or a rating while no qualification is remembered, disarms the drag.
    if (m_rememberedLeft.kind == QualNode::Qualification && node.kind == QualNode::Rating)
        m_dragged = node;
    else
        m_dragged.reset();
}

void frmQualKat::droppedOnLeft()
{
    // A drop without an armed drag does nothing.
    if (!m_dragged)
        return;
    // Copies: a refused assignment reads the trees again, which forgets both.
    const QualNode rating = *m_dragged, qualification = m_rememberedLeft;
    fktPerQualNAssign(rating, qualification, hiddenText("persnr"), hiddenText("Fil"), hiddenText("intTyp").toInt());
}

void frmQualKat::removalRequested(QTreeWidgetItem *item)
{
    if (!item) {
        tellNoRowChosen();
        return;
    }
    const QualNode node = nodeOf(item);
    // Only nodes marked "Y" can be removed; any other node is ignored without a word.
    if (node.marker() != QLatin1String("Y"))
        return;
    fktPerQualDelete(node, hiddenText("persnr"), hiddenText("Fil"), hiddenText("intTyp").toInt());
}

void frmQualKat::buttonClicked(int index)
{
    if (index == 0) {
        // Buttons 0 and 2 are not run through guarded here.
        fktPerQualNeu();
    } else if (index == 1) {
        guarded("ctlComButton_Click", [this] {
            // Save writes only the current row; with no current row the clerk is told, unless the
            // grid is empty.
            const QModelIndex current = m_grid->currentIndex();
            if (current.isValid())
                saveGridRow(current.row());
            else if (!m_model->table().isEmpty())
                tellNoRowChosen();
        });
    } else if (index == 2) {
        fktPerQualLöschen();
    } else {
        // Buttons 3 to 6 load levels 0 to 3.
        guarded("ctlComButton_Click", [index] { fktPerQualKatLaden(index - 3); });
    }
}

bool frmQualKat::saveGridRow(int row)
{
    // Nothing to write counts as success.
    if (m_model->table().isEmpty() || !m_model->hasChange(row))
        return true;
    if (const RowAsRead written = m_model->save(session().ensureAdo(), row); written != RowAsRead::Done) {
        // Changed at another workstation: the trees and the picker show the names as stored
        // now, the grid its level as stored with what was typed over it.
        const QList<qual::QualGridModel::TypedRow> typed = m_model->typedRows();
        m_model->dropChanges();
        showOwnerAgain();
        fktPerQualKatLaden(chosenLevel());
        m_model->retype(typed);
        tellRowNotWritten(written);
        return false;
    }
    // A renamed entry shows in the trees and the picker at once.
    showOwnerAgain();
    return true;
}

void frmQualKat::showOwnerAgain()
{
    const std::optional<QualNode> category = pickedCategory();
    // The picked category and the level buttons are saved here and set again after
    // fktPerQualQShow, so they survive the reading.
    bool enabled[7] = {};
    for (int i = 3; i <= 6; ++i)
        enabled[i] = m_buttons[i]->isEnabled();
    fktPerQualQShow(hiddenText("persnr"), hiddenText("Fil"), hiddenText("intTyp").toInt());
    if (category)
        pickCategory(*category);
    for (int i = 3; i <= 6; ++i)
        m_buttons[i]->setEnabled(enabled[i]);
}

bool frmQualKat::hasPendingEdits()
{
    // A value still in an open editor is committed so it counts as a change.
    commitOpenEditor(m_grid);
    return m_model->hasChanges();
}

PendingEdits frmQualKat::pendingEdits()
{
    // The three parts: whether there are edits, how to save them, how to drop them.
    return windowEdits<frmQualKat>(
        this, [](frmQualKat &w) { return w.hasPendingEdits(); },
        [](frmQualKat &w) {
            // A failed row is reported and stays changed, with the rows after it.
            guarded("ctlComButton_Click", [&w] {
                // A row refused as changed elsewhere reads the level again: the rest stays typed.
                for (const int row : w.m_model->changedRows())
                    if (!w.saveGridRow(row))
                        break;
            });
        },
        [](frmQualKat &w) { w.m_model->dropChanges(); });
}

bool frmQualKat::settleBeforeReading() { return settlePendingEdits(pendingEdits()); }

void frmQualKat::handBack()
{
    SessionState &st = session();
    const QString kind = hiddenText("intTyp");
    // Texts are handed back only when no calling form is set and the kind is 3 or 4.
    if (st.frmCallingForm || (kind != QLatin1String("3") && kind != QLatin1String("4")))
        return;
    const auto owner = qual::ownerOf(hiddenText("persnr"), hiddenText("Fil"), kind.toInt());
    if (!owner)
        return;
    db::Result r = db::exec(st.ensureAdo(),
                            QStringLiteral("SELECT q.QualText FROM %1 r JOIN Zy.tblQual q ON q.QualID = r.QualID AND "
                                           "q.SN = r.SNQ WHERE r.%2 = ? AND r.%3 = ? ORDER BY q.QualText")
                                .arg(QLatin1String(owner->kind->table), QLatin1String(owner->kind->numberColumn),
                                     QLatin1String(owner->kind->groupColumn)),
                            {owner->number, owner->group});
    QString texts;
    bool any = false;
    while (r.next()) {
        any = true;
        // Every text is followed by a comma, e.g. "A,B,"; with no rows nothing is written.
        texts += db::value(r, 0).toString() + QLatin1Char(',');
    }
    r.release();
    if (any)
        st.command().write(QStringLiteral("E"), texts);
}

void frmQualKat::closeEvent(QCloseEvent *event)
{
    // During shutdown the edits are not asked about here and the window closes.
    if (!session().bolShutDown && !settleBeforeReading()) {
        event->ignore();
        return;
    }
    if (!session().bolShutDown)
        guarded("Form_Unload", [this] { handBack(); });
    fktAllCloseWindow(this, event);
}

} // namespace zy
