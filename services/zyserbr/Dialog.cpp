/*
 * Implements a non-modal chooser window for template files: a folder list, a two-column grid of
 * the shown folder's ".dot" files, two sort buttons, a drive button and "Weiter...". One window
 * lives behind a guarded static pointer, and one template path lives in a function-local static;
 * Form1 and the Dialog facade share both. The host sets the path with setDOTFile and opens the
 * window with DOTOpenDialog, which calls load to pick a folder. setDirPath then rebuilds the
 * folder list and the grid, and a row click writes the chosen file back into the shared path,
 * which DOTFile returns.
 */
#include "services/zyserbr/Dialog.h"

#include "platform/prompt.h"
#include "platform/variant.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStorageInfo>
#include <QTableView>

#include <algorithm>

namespace zy::serbr {

namespace {

// The template path: set by the start path and by choosing a row.
QString &templatePath()
{
    // A function-local static, so the path is created on first use, is shared by every Dialog
    // object and outlives the window.
    static QString path;
    return path;
}

QPointer<Form1> &theForm()
{
    // QPointer becomes null when the window is deleted, so instance() then builds a fresh window
    // and loaded() reports null.
    static QPointer<Form1> f;
    return f;
}

// An empty path never counts as a folder.
bool isFolder(const QString &path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// Turns native separators into '/' and removes ".", ".." and doubled separators, so paths compare
// equal in fill; e.g. "/a/./b//c" becomes "/a/b/c".
QString clean(const QString &path) { return QDir::cleanPath(QDir::fromNativeSeparators(path)); }

// Grid model columns: Mark holds "1" or "0", File holds the bare file name.
enum Column { Mark = 0, File = 1 };

} // namespace

// Creates the window lazily on the first call; later calls return the same window until it is
// deleted.
Form1 *Form1::instance()
{
    if (!theForm())
        theForm() = new Form1;
    return theForm();
}

// Unlike instance(), this never creates the window and returns null when none exists.
Form1 *Form1::loaded() { return theForm(); }

Form1::Form1()
    // A fixed dialog frame without minimise and maximise, no task-bar entry.
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_dirSelect(new QPushButton(QStringLiteral("Laufwerk..."), this))
    , m_sortA(new QPushButton(QStringLiteral("A - Z"), this))
    , m_sortD(new QPushButton(QStringLiteral("Z - A"), this))
    , m_weiter(new QPushButton(QStringLiteral("Weiter..."), this))
    , m_dir(new QListWidget(this))
    , m_grid(new QTableView(this))
    , m_rows(new QStandardItemModel(0, 2, this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Serienbrief (Schritt 1) Vorlage auswählen"));
    // The window has a fixed size of 634 by 348 pixels, and the layout below must fit inside it.
    setFixedSize(634, 348);
    m_dirSelect->setObjectName(QStringLiteral("ctlDirSelect"));
    m_sortA->setObjectName(QStringLiteral("ctlSortA"));
    m_sortD->setObjectName(QStringLiteral("ctlSortD"));
    m_weiter->setObjectName(QStringLiteral("ctlWeiter"));
    m_dir->setObjectName(QStringLiteral("ctlDir"));
    m_grid->setObjectName(QStringLiteral("TDBGrid2"));

    m_rows->setHorizontalHeaderLabels({QStringLiteral("Auswahl"), QStringLiteral("Vorlagen-Datei")});
    m_grid->setModel(m_rows);
    m_grid->setAlternatingRowColors(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // There are no edit triggers, so the mark column changes only through chooseRow.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsMovable(false);
    // Fixed sections keep the widths 57 and 267 set below.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->setColumnWidth(Mark, 57);
    m_grid->setColumnWidth(File, 267);

    // The grid shows both its columns whole.
    m_dir->setFixedWidth(170);
    // The two column widths plus the frame on both sides, since the vertical header is hidden;
    // e.g. a frame width of 1 gives 326.
    m_grid->setMinimumWidth(57 + 267 + 2 * m_grid->frameWidth());
    for (QPushButton *b : {m_dirSelect, m_sortA, m_sortD, m_weiter})
        b->setFixedWidth(80);
    // The list (column 0) and the grid (column 1) span all five rows. Column 2 stacks three
    // buttons at the top, then an empty stretching row 3, then "Weiter..." in row 4.
    auto *layout = new QGridLayout(this);
    layout->addWidget(m_dir, 0, 0, 5, 1);
    layout->addWidget(m_grid, 0, 1, 5, 1);
    layout->addWidget(m_dirSelect, 0, 2);
    layout->addWidget(m_sortA, 1, 2);
    layout->addWidget(m_sortD, 2, 2);
    layout->setRowStretch(3, 1);
    layout->addWidget(m_weiter, 4, 2);
    // Only the grid column grows, because the list and the buttons have fixed widths.
    layout->setColumnStretch(1, 1);

    // The handler uses the full path stored under Qt::UserRole by listFolders, not the indented or
    // shortened text shown.
    connect(m_dir, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { setDirPath(item->data(Qt::UserRole).toString()); });
    connect(m_dirSelect, &QPushButton::clicked, this, &Form1::driveChosen);
    connect(m_sortA, &QPushButton::clicked, this, [this] { sortByName(true); });
    connect(m_sortD, &QPushButton::clicked, this, [this] { sortByName(false); });
    // The file column's header sorts ascending.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == File)
            sortByName(true);
    });
    // The clicked column does not matter, because chooseRow always reads the File column of the
    // row.
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) { chooseRow(index.row()); });
    // The window is hidden before weiter is emitted, so a handler already sees it hidden. It is
    // not deleted, so DOTActivate can show it again.
    connect(m_weiter, &QPushButton::clicked, this, [this] {
        hide();
        emit weiter();
    });
}

// Picks the start folder from the template path. A folder is shown as is. A file, or a missing
// file whose parent folder exists, shows that parent. An empty path, or one whose file and parent
// are both missing, shows the home folder; e.g. ".../gibtsnicht/x/brief.dot" falls back to home.
void Form1::load()
{
    const QString path = clean(templatePath());
    const QFileInfo info(path);
    if (isFolder(path))
        setDirPath(path);
    else if (path.isEmpty() || (!info.isFile() && !isFolder(info.path())))
        setDirPath(QDir::homePath());
    else
        setDirPath(info.path());
}

// An empty path keeps the current folder. Any other path is stored cleaned, and both the folder
// list and the grid are rebuilt from it.
void Form1::setDirPath(const QString &path)
{
    if (path.isEmpty())
        return;
    m_path = clean(path);
    listFolders();
    fill(m_path);
}

void Form1::listFolders()
{
    m_dir->clear();
    // The folders down to the one shown, then its sub-folders.
    QStringList chain;
    // Walks up with cdUp, prepending each folder, so the chain starts at the root; e.g. "/home/a"
    // gives "/", "/home", "/home/a".
    for (QDir d(m_path);; ) {
        chain.prepend(d.absolutePath());
        // Stops at the root or when cdUp fails, e.g. for a folder that no longer exists.
        if (d.isRoot() || !d.cdUp())
            break;
    }
    for (const QString &folder : chain) {
        // The root "/" has an empty fileName, so it is shown whole; every other folder shows only
        // its last part.
        auto *item = new QListWidgetItem(folder == QLatin1String("/") ? folder : QFileInfo(folder).fileName(), m_dir);
        item->setData(Qt::UserRole, folder);
    }
    // Selects the shown folder, which is the last entry of the chain.
    m_dir->setCurrentRow(int(chain.size()) - 1);
    // Sub-folders come without "." and "..", sorted by name ignoring case. Each is indented by two
    // spaces and stores its full path.
    const QStringList subs = QDir(m_path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &sub : subs) {
        auto *item = new QListWidgetItem(QStringLiteral("  ") + sub, m_dir);
        item->setData(Qt::UserRole, QDir(m_path).filePath(sub));
    }
}

// Fills the grid with the folder's files whose suffix is "dot" in any case, in name order ignoring
// case. It marks the row whose joined path equals the cleaned template path.
void Form1::fill(const QString &folder)
{
    m_rows->removeRows(0, m_rows->rowCount());
    QStringList files;
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (f.suffix().compare(QLatin1String("dot"), Qt::CaseInsensitive) == 0)
            files << f.fileName();
    const QString chosen = clean(templatePath());
    auto row = [this](bool marked, const QString &name) {
        // The mark is kept twice: as text for display and as an int under Qt::UserRole. chooseRow
        // rewrites both.
        auto *mark = new QStandardItem(marked ? QStringLiteral("1") : QStringLiteral("0"));
        mark->setData(marked ? 1 : 0, Qt::UserRole);
        m_rows->appendRow({mark, new QStandardItem(name)});
    };
    if (files.isEmpty()) {
        // One empty row that cannot be chosen.
        row(false, QString());
        // Disabling the grid blocks clicks on the placeholder row; chooseRow also refuses it
        // because its name is empty.
        m_grid->setEnabled(false);
        return;
    }
    for (const QString &name : files)
        row(QDir(folder).filePath(name) == chosen, name);
    m_grid->setEnabled(true);
}

void Form1::chooseRow(int row)
{
    // An out-of-range row or the empty placeholder row leaves the template path unchanged.
    if (row < 0 || row >= m_rows->rowCount())
        return;
    const QString name = m_rows->item(row, File)->text();
    if (name.isEmpty())
        return;
    // E.g. folder "/x/Vorlagen" and row "Angebot.DOT" give "/x/Vorlagen/Angebot.DOT", which
    // DOTFile then returns.
    templatePath() = QDir(m_path).filePath(name);
    // Every row is rewritten, so only the chosen row holds 1 afterwards.
    for (int r = 0; r < m_rows->rowCount(); ++r) {
        m_rows->item(r, Mark)->setText(r == row ? QStringLiteral("1") : QStringLiteral("0"));
        m_rows->item(r, Mark)->setData(r == row ? 1 : 0, Qt::UserRole);
    }
}

// Takes every row out and appends it back in order, moving whole rows so each mark stays with its
// file. The stable sort keeps equal names in their current order.
void Form1::sortByName(bool ascending)
{
    QList<QList<QStandardItem *>> all;
    while (m_rows->rowCount() > 0)
        all << m_rows->takeRow(0);
    std::stable_sort(all.begin(), all.end(), [&](const auto &a, const auto &b) {
        // Ignores case, so descending gives "Zeugnis.Dot", "brief.dot", "Angebot.DOT".
        const int c = QString::compare(a[File]->text(), b[File]->text(), Qt::CaseInsensitive);
        return ascending ? c < 0 : c > 0;
    });
    for (const auto &r : all)
        m_rows->appendRow(r);
}

void Form1::driveChosen()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Folder;
    request.title = QStringLiteral("Laufwerk wählen");
    QString answer = Prompt::fileDialog(request);
    // An empty answer (a cancelled dialog) leaves the shown folder as it was.
    if (answer.isEmpty())
        return;
    answer.remove(QStringLiteral("*."));
    // The root of the file system that holds the answer.
    const QStorageInfo volume(answer);
    // Falls back to "/" when QStorageInfo finds no valid volume.
    setDirPath(volume.isValid() ? volume.rootPath() : QStringLiteral("/"));
}

QString Dialog::DOTOpenDialog()
{
    // Reloads from the template path on every open and shows the window without waiting; the
    // choice is read later through DOTFile.
    Form1 *f = Form1::instance();
    f->load();
    f->show();
    f->raise();
    return QString();
}

QVariant Dialog::DOTFile() const
{
    const QString &path = templatePath();
    // E.g. a folder path or ".../notiz.doc" gives "", while ".../brief.dot" gives the whole path.
    return path.endsWith(QLatin1String("DOT"), Qt::CaseInsensitive) ? path : QString();
}

// A value that vb::hasValue rejects clears the path, so load then shows the home folder.
void Dialog::setDOTFile(const QVariant &value) { templatePath() = vb::hasValue(value) ? vb::toString(value) : QString(); }

QVariant Dialog::DOTCloseDialog()
{
    // Only hides an existing window; the window and the template path both stay.
    if (Form1 *f = Form1::loaded())
        f->hide();
    return {};
}

QVariant Dialog::DOTActivate()
{
    // Does not call load, so an existing window keeps its last folder and mark; a newly created
    // window has no rows.
    Form1 *f = Form1::instance();
    f->show();
    f->raise();
    return {};
}

} // namespace zy::serbr
