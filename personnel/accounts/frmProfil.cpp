/*
 * Builds and runs the window of a person's profile stages. A read-only grid of stages sits above
 * bound detail fields, with five buttons to the right. The grid model is StageModel, and m_adodc2
 * holds the one stage the fields show, filled by fktPerProfLaden, while the profil functions save,
 * remove and refill the grid. Choosing another row first settles typed edits. A stage no longer
 * stored empties the fields rather than showing another stage's values. Month and year fields are
 * checked when editing ends, and focus colours the caption label of the field.
 */
#include "personnel/accounts/frmProfil.h"

#include "common/forms/formframework.h"
#include "common/forms/griddatacontrol.h"
#include "common/modules.h"
#include "common/session.h"
#include "personnel/accounts/profil.h"
#include "platform/prompt.h"
#include "platform/utf8.h"
#include "platform/widgets/binding.h"
#include "platform/widgets/rowchoice.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zytextbox.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQueryModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace zy {

namespace {

QPointer<frmProfil> &profilWindow()
{
    static QPointer<frmProfil> window;
    return window;
}

// The stages of the grid; a cell without value shows empty on both engines (PostgreSQL
// hands a missing number as a typed zero).
class StageModel : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    // Only the display and edit roles are changed; a null there becomes an invalid QVariant, which
    // the view draws as nothing.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        const QVariant v = QSqlQueryModel::data(index, role);
        return (role == Qt::DisplayRole || role == Qt::EditRole) && v.isNull() ? QVariant() : v;
    }
};

// Reads the low byte as red, the next as green and the third as blue; for example, 0x0000FF gives
// pure red. Higher bits are ignored.
QColor platformColor(int color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

// Holds each field's label index, through which fktFeldMarkieren finds the label to colour.
const char *const kHelpProperty = "WhatsThisHelpID";
// What a command on a stage gone elsewhere did instead.
const QString kListReadAgain = QStringLiteral("Die Liste wurde neu gelesen.");
// What a month or year field held when the clerk entered it (or took last): a refused
// entry shows it again.
const char *const kHeldProperty = "heldOnEntry";

enum class MonthOrYear { Neither, Month, Year };
// Only line edits count. The kind comes from the object name's prefix, so a name starting with
// PMonat is a month.
MonthOrYear isMonthOrYear(const QObject *field)
{
    const QString name = field->objectName();
    if (!qobject_cast<const QLineEdit *>(field))
        return MonthOrYear::Neither;
    if (name.startsWith(QLatin1String("PMonat")))
        return MonthOrYear::Month;
    return name.startsWith(QLatin1String("PJahr")) ? MonthOrYear::Year : MonthOrYear::Neither;
}

enum class FieldKind { Month, Year, Text, MultiLine, Category, Industry };

// The detail fields: column, caption label index and text, tooltip, kind; the layout
// places them in this order, two to a line.
const struct {
    const char *column;
    int label;
    const char *caption;
    const char *tip;
    FieldKind kind;
} kFields[] = {
    {"PMonatVon", 2, "Monat von", nullptr, FieldKind::Month},
    {"PJahrVon", 0, "Jahr von", nullptr, FieldKind::Year},
    {"PMonatBis", 1, "Monat bis", nullptr, FieldKind::Month},
    {"PJahrBis", 3, "Jahr bis", nullptr, FieldKind::Year},
    {"PTyp", 6, "Kategorie", nullptr, FieldKind::Category},
    {"PArt", 4, "Tätigkeit", "Art der Tätigkeit / Ausbildung", FieldKind::Text},
    {"PFirma", 5, "bei (Firma, Schule)", "Unternehmen, Schule, Hochschule", FieldKind::Text},
    {"PBranche", 121, "Branche", nullptr, FieldKind::Industry},
    {"POrt", 7, "Ort", "Ort der Firma / Schule / Hochschule", FieldKind::Text},
    {"PLand", 8, "Land", "Land der Firma / Schule / Hochschule", FieldKind::Text},
    {"PAbschluss", 9, "Abschluß als", "Abschluss als (Diplom o.ä.)", FieldKind::Text},
    {"PFunktion", 12, "Funktion", "Funktion während der Tätigkeit (z.B. Abteilungsleiter, Vorarbeiter...)",
     FieldKind::Text},
    {"PAufgabe", 10, "Aufgaben", "Aufgabenbereich während der Tätigkeit", FieldKind::Text},
    {"PVerantwortung", 11, "Verantwortung",
     "Verantwortungsbereich während der Tätigkeit (Personalverantwortung für ... Mitarbeiter)", FieldKind::Text},
    {"PGehalt", 13, "Einkommen mtl.", nullptr, FieldKind::Text},
    {"PText", 14, "Bemerkungen", "Bemerkungen zu der Tätigkeit", FieldKind::MultiLine},
};

// The order here is the index in m_buttons that build() connects to the commands.
const struct {
    const char *tip;
    QStyle::StandardPixmap icon;
} kButtons[] = {
    {"Neuer Profileintrag", QStyle::SP_FileIcon},
    {"Profileintrag abspeichern", QStyle::SP_DialogSaveButton},
    {"Profileintrag löschen", QStyle::SP_TrashIcon},
    {"Profil drucken", QStyle::SP_FileDialogContentsView},
    {"Lebenslauf drucken", QStyle::SP_FileDialogDetailedView},
};

} // namespace

// --- the caption labels -------------------------------------------------------------

GradientLabel::GradientLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setContentsMargins(4, 1, 4, 1);
}

void GradientLabel::setGradientColor(int color)
{
    // An unchanged colour causes no repaint.
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void GradientLabel::paintEvent(QPaintEvent *event)
{
    {
        // The gradient runs from the window colour at the left to the label colour at the right.
        // The painter ends with this block, before QLabel paints the text with its own painter.
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, palette().color(QPalette::Window));
        g.setColorAt(1, platformColor(m_color));
        p.fillRect(rect(), g);
    }
    QLabel::paintEvent(event);
}

// --- the window ---------------------------------------------------------------------

frmProfil *frmProfil::instance()
{
    // The window is registered only when it is created.
    if (!profilWindow()) {
        profilWindow() = new frmProfil;
        fktAllRegisterWindow(profilWindow());
    }
    return profilWindow();
}

frmProfil *frmProfil::loaded() { return profilWindow(); }

// One sort flag per grid column, each starting at 0.
frmProfil::frmProfil()
    : m_title(new QLabel(this)), m_grid(new QTableView(this)), m_adodc1(new StageModel(this)),
      m_sortFlags(GridColumns, 0)
{
    setObjectName(QStringLiteral("frmProfil"));
    setWindowTitle(QStringLiteral("Profil"));
    resize(763, 614);
    build();
    registerPendingEdits(objectName(), pendingEdits());
}

// With no stage loaded, nothing counts as pending.
bool frmProfil::hasPendingEdits() { return !m_adodc2.isEmpty() && fktAllFormChanged(m_adodc2, this); }

PendingEdits frmProfil::pendingEdits()
{
    const QPointer<frmProfil> window(this);
    return {windowTitle(), [window] { return window && window->hasPendingEdits(); },
            [window] {
                // Dropping loads the stage again by its ProfilID and SN, so the fields show what
                // is stored.
                if (window)
                    profil::save(window);
            },
            [window] {
                // The stage as stored again.
                if (window && !window->m_adodc2.isEmpty())
                    fktPerProfLaden(window->m_adodc2.value(QStringLiteral("ProfilID")),
                                    window->m_adodc2.value(QStringLiteral("SN")));
            }};
}

void frmProfil::build()
{
    auto *outer = new QVBoxLayout(this);
    m_title->setObjectName(QStringLiteral("OsenXPForm1"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    outer->addWidget(m_title);

    auto *body = new QHBoxLayout;
    outer->addLayout(body, 1);
    auto *left = new QVBoxLayout;
    body->addLayout(left, 1);

    m_adodc1->setObjectName(QStringLiteral("Adodc1"));
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    m_grid->setModel(m_adodc1);
    widgets::currentOnlyWhenChosen(m_grid);
    m_grid->setAlternatingRowColors(true);
    // The grid is never edited in place; all input goes through the detail fields below.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setSectionsMovable(false);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    // Header clicks refill the grid through headerClicked instead of the view's own sorting.
    m_grid->setSortingEnabled(false);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &frmProfil::headerClicked);
    // Each move of the current row goes through rowChosen, which loads the stage or first settles
    // edits.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &frmProfil::rowChosen);
    left->addWidget(m_grid, 1);

    auto *details = new QGridLayout;
    left->addLayout(details);
    int line = 0;
    int half = 0;
    for (const auto &f : kFields) {
        auto *label = new GradientLabel(u(f.caption), this);
        label->setObjectName(QStringLiteral("lblPers_%1").arg(f.label));
        m_labels.insert(f.label, label);
        QWidget *w = nullptr;
        QString tag = QStringLiteral("DBText");
        switch (f.kind) {
        case FieldKind::Month:
        case FieldKind::Year: {
            auto *box = new widgets::ZyTextBox(this);
            tag = QStringLiteral("DBInteger");
            // Month and year boxes are checked when editing finishes, through validateField.
            connect(box, &QLineEdit::editingFinished, this, [this, box] { validateField(box); });
            w = box;
            break;
        }
        case FieldKind::Text:
            w = new widgets::ZyTextBox(this);
            break;
        case FieldKind::MultiLine:
            w = new widgets::ZyMultiLineTextBox(this);
            w->setMinimumHeight(60);
            break;
        case FieldKind::Category:
            m_pTyp = new widgets::ZyComboBox(this);
            w = m_pTyp;
            tag = QStringLiteral("DBCombo");
            break;
        case FieldKind::Industry:
            m_pBranche = new widgets::ZyMultiColumnCombo(this);
            w = m_pBranche;
            tag = QStringLiteral("DBMLCombo2");
            break;
        }
        // Each widget is bound to its column under the tag of its kind: DBInteger, DBText, DBCombo
        // or DBMLCombo2.
        widgets::bindControl(w, u(f.column), tag);
        if (f.tip)
            w->setToolTip(u(f.tip));
        w->setProperty(kHelpProperty, f.label);
        // The window's filter sees focus in and out of every field.
        w->installEventFilter(this);
        label->setBuddy(w);
        // The map key is the lowercased column name.
        m_fields.insert(u(f.column).toLower(), w);
        if (f.kind == FieldKind::MultiLine) {
            if (half)
                ++line;
            details->addWidget(label, line, 0);
            details->addWidget(w, line, 1, 1, 3);
            ++line;
            half = 0;
            continue;
        }
        details->addWidget(label, line, half * 2);
        details->addWidget(w, line, half * 2 + 1);
        half ^= 1;
        if (!half)
            ++line;
    }
    details->setColumnStretch(1, 1);
    details->setColumnStretch(3, 1);

    auto *right = new QVBoxLayout;
    body->addLayout(right);
    for (int i = 0; i < 5; ++i) {
        auto *b = new QPushButton(this);
        b->setObjectName(QStringLiteral("ctlComButton_%1").arg(i));
        b->setToolTip(u(kButtons[i].tip));
        b->setIcon(style()->standardIcon(kButtons[i].icon));
        b->setIconSize(QSize(24, 24));
        m_buttons << b;
    }
    m_profilTyp = new widgets::ZyComboBox(this);
    m_profilTyp->setObjectName(QStringLiteral("ctlProfilTyp"));
    m_profilTyp->setMinimumWidth(140);
    for (int i = 0; i < 3; ++i)
        right->addWidget(m_buttons[i]);
    // The kind chosen in the list is what the button beside it prints; the CV has a
    // button of its own below, apart from the list.
    auto *profile = new QHBoxLayout;
    profile->addWidget(m_profilTyp, 1);
    profile->addWidget(m_buttons[3]);
    right->addSpacing(12);
    right->addLayout(profile);
    right->addSpacing(12);
    right->addWidget(m_buttons[4]);
    right->addStretch(1);

    m_persnr = new widgets::ZyTextBox(this);
    m_persnr->setObjectName(QStringLiteral("persnr"));
    m_persnr->hide();
    m_fil = new widgets::ZyTextBox(this);
    m_fil->setObjectName(QStringLiteral("Fil"));
    m_fil->hide();

    // Buttons act on the person held as text in the hidden persnr and Fil fields.
    connect(m_buttons[0], &QPushButton::clicked, this, [this] { fktPerProfNeu(m_persnr->text(), m_fil->text()); });
    connect(m_buttons[1], &QPushButton::clicked, this, [this] {
        // The fields hold no stage (none chosen, or the one chosen has left the grid).
        if (Adodc2().isEmpty()) {
            tellNoRowChosen();
            return;
        }
        profil::save(this);
    });
    connect(m_buttons[2], &QPushButton::clicked, this, [this] { profil::remove(this); });
    // The profile button passes 1 and the CV button passes 0.
    connect(m_buttons[3], &QPushButton::clicked, this,
            [this] { fktPerProfDrucken(m_persnr->text(), m_fil->text(), 1); });
    connect(m_buttons[4], &QPushButton::clicked, this,
            [this] { fktPerProfDrucken(m_persnr->text(), m_fil->text(), 0); });
}

bool frmProfil::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (auto *w = qobject_cast<QWidget *>(watched)) {
            // Focus in colours the field's label and focus out restores it. On focus in, a month
            // or year box stores its text as the held value, and isMonthOrYear is Neither for
            // anything but a line edit.
            fktFeldMarkieren(w, event->type() == QEvent::FocusIn);
            if (event->type() == QEvent::FocusIn && isMonthOrYear(w) != MonthOrYear::Neither)
                w->setProperty(kHeldProperty, qobject_cast<QLineEdit *>(w)->text());
        }
    }
    // The event is never consumed here.
    return QWidget::eventFilter(watched, event);
}

// A registration takes the title current at that time, so a new title registers the question
// again.
void frmProfil::changeEvent(QEvent *event)
{
    // The program end's question names the person the window shows.
    if (event->type() == QEvent::WindowTitleChange)
        registerPendingEdits(objectName(), pendingEdits());
    QWidget::changeEvent(event);
}

void frmProfil::closeEvent(QCloseEvent *event)
{
    // During shutdown the window closes without the question.
    if (!session().bolShutDown && !settlePendingEdits(pendingEdits())) {
        event->ignore();
        return;
    }
    fktAllCloseWindow(this, event);
}

void frmProfil::fktFeldMarkieren(QWidget *field, bool entering)
{
    if (entering) {
        bool ok = false;
        // A widget without the help property leaves the current highlight as it is.
        const int index = field->property(kHelpProperty).toInt(&ok);
        if (!ok)
            return;
        m_highlighted = index;
        if (GradientLabel *label = lblPers(index))
            label->setGradientColor(GradientLabel::kFocusColor);
    } else if (GradientLabel *label = lblPers(m_highlighted)) {
        // Leaving restores the label last highlighted, not necessarily the leaving field's own
        // label.
        label->setGradientColor(GradientLabel::kRestColor);
    }
}

void frmProfil::validateField(QLineEdit *box)
{
    const bool month = isMonthOrYear(box) == MonthOrYear::Month;
    const profil::Checked checked = month ? profil::checkMonth(box->text()) : profil::checkYear(box->text());
    // An accepted entry is written back in its checked form and becomes the held value.
    if (checked.kind == profil::Checked::Keep) {
        if (box->text() != checked.text)
            box->setText(checked.text);
        box->setProperty(kHeldProperty, checked.text);
        return;
    }
    // A refused entry gives the field back what it held: the save never stores it emptied.
    const QString typed = box->text();
    // With no held value yet, the value loaded into the form is used; null or missing gives empty
    // text.
    QVariant held = box->property(kHeldProperty);
    if (!held.isValid()) {
        const std::optional<QVariant> loaded = fktAllFormLoadedValue(box);
        held = loaded && !loaded->isNull() ? loaded->toString() : QString();
    }
    box->setText(held.toString());
    // A value out of range shows the valid values; any other refusal names the field, the typed
    // text and the valid values.
    if (checked.kind == profil::Checked::OutOfRange)
        Prompt::message(profil::validValues(month), MsgIcon::Information);
    else
        refuseEntry(widgets::fieldCaption(box), typed, profil::validValues(month));
}

void frmProfil::headerClicked(int column)
{
    // The ProfilID column and anything left of it, or past the last column, do not sort.
    if (column <= ColProfilID || column >= GridColumns)
        return;
    const QVariant key = currentKey();
    // Each column's flag alternates; clicking one column twice passes false and then true to
    // fillGrid.
    int &flag = m_sortFlags[column];
    profil::fillGrid(this, column, flag != 0);
    flag = flag ? 0 : 1;
    // The order changes, the stage shown does not: its fields keep what was typed.
    if (key.isValid())
        selectStage(key, false);
}

QVariant frmProfil::currentKey() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? m_adodc1->index(current.row(), ColProfilID).data() : QVariant();
}

void frmProfil::selectStage(const QVariant &profilId, bool load)
{
    // A stage gone from the grid takes no other one's place: what the fields show of it
    // must never go to another stage.
    int row = profilId.isValid() ? -1 : 0;
    // A valid id starts at -1 and is searched for. An invalid id starts at row 0, so it picks the
    // first row when the grid has rows and none when it is empty.
    for (int r = 0; r < m_adodc1->rowCount() && row < 0; ++r)
        if (m_adodc1->index(r, ColProfilID).data() == profilId)
            row = r;
    const bool found = row >= 0 && row < m_adodc1->rowCount();
    {
        // Blocked, so that setting the row does not re-enter rowChosen.
        const QSignalBlocker quiet(m_grid->selectionModel());
        m_grid->setCurrentIndex(found ? m_adodc1->index(row, ColMonatVon) : QModelIndex());
    }
    // With its selection model silenced, the view is not told of the change, so it is repainted
    // here.
    m_grid->viewport()->update();
    if (!load)
        return;
    // With no row found, a valid id means the stage has gone, and the clerk is told the list was
    // read again.
    if (found)
        loadCurrentStage();
    else
        showNoStage(profilId.isValid() ? kListReadAgain : QString());
}

void frmProfil::showNoStage(const QString &notDone)
{
    // A non-empty text means the stage has gone elsewhere: the grid is refilled and the clerk is
    // told. An empty text only clears.
    const bool goneElsewhere = !notDone.isEmpty();
    if (goneElsewhere)
        profil::fillGrid(this);
    {
        const QSignalBlocker quiet(m_grid->selectionModel());
        m_grid->setCurrentIndex(QModelIndex());
    }
    // An empty record marks that no stage is shown, so hasPendingEdits is false and the save
    // button refuses.
    m_adodc2 = QSqlRecord();
    fktAllFormClear(this);
    if (!goneElsewhere)
        return;
    tellCommandNotDone(RowAsRead::DeletedElsewhere, notDone);
    // The click that chose the stage marks the cell under it in the grid read again once
    // the message is closed: no stage is shown, so none stays marked.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_adodc2.isEmpty())
                m_grid->clearSelection();
        },
        Qt::QueuedConnection);
}

void frmProfil::rowChosen(const QModelIndex &current)
{
    // m_settling stops the moves that the settling itself causes, such as a refilled grid after a
    // save, from settling again.
    if (!current.isValid() || m_settling)
        return;
    if (!hasPendingEdits()) {
        loadCurrentStage();
        return;
    }
    // Both ids are read before settling, because a save refills the grid and rows may move.
    const QVariant chosen = m_adodc1->index(current.row(), ColProfilID).data();
    const QVariant shown = m_adodc2.value(QStringLiteral("ProfilID"));
    // The flag is cleared straight after settling, whatever settlePendingEdits returned.
    m_settling = true;
    const bool settled = settlePendingEdits(pendingEdits());
    m_settling = false;
    // Saved or dropped: the chosen stage (a save read the grid again); otherwise the
    // grid goes back to the stage whose edits stay.
    selectStage(settled ? chosen : shown, settled);
    // A click selects its cell after the move: the grid marks the stage the fields show
    // once the click is done.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_adodc2.isEmpty())
                selectStage(m_adodc2.value(QStringLiteral("ProfilID")), false);
        },
        Qt::QueuedConnection);
}

void frmProfil::loadCurrentStage()
{
    // Nothing is loaded when no row is current.
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    const QVariant id = m_adodc1->index(current.row(), ColProfilID).data();
    const QVariant sn = m_adodc1->index(current.row(), ColSN).data();
    // Loading fills m_adodc2; it stays empty when the stage is no longer stored.
    fktPerProfLaden(id, sn);
    // A stage the grid still listed but no longer stored leaves no other stage's values
    // in the fields: input there would belong to no stage and no save would write it.
    if (m_adodc2.isEmpty())
        showNoStage(profil::stageGone(id, sn) ? kListReadAgain : QString());
}

} // namespace zy
