/*
 * Runs the insurer window and the check of an insurer short name taken from the master record
 * window. fktPerKrankenkassen runs checkInsurer: an empty name gets a prompt, and an unknown one
 * is created after asking, unless fktAllWaechter(105, ...) returns true, in which case it is
 * replaced by "[unbekannt]". With mode -1, or after a creation, the single frmPersKrankenkassen
 * window opens and fillAndBind fills its two lists and binds it. The window maps its text fields
 * through a QDataWidgetMapper onto a RowDataControl rebuilt on every bindTo. It finds pending
 * edits by comparing the fields with the stored row and writes through fktAllFormSafe and
 * runUpdate. connectInsurerField hooks the master window's kk field and edit button to
 * fktPerKrankenkassen.
 */
#include "personnel/reports/krankenkassen.h"

#include "common/forms/formframework.h"
#include "common/forms/rowdatacontrol.h"
#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/reports/listpattern.h"
#include "platform/pendingedits.h"
#include "platform/prompt.h"
#include "platform/variant.h"
#include "platform/widgets/binding.h"
#include "platform/widgets/zycombobox.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDataWidgetMapper>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlTableModel>

#include <stdexcept>

namespace zy {

namespace {

using widgets::ZyComboBox;

// Stored with red in the lowest byte; setLabelColour turns 0xE2A981 into red 0x81, green 0xA9,
// blue 0xE2.
constexpr quint32 kLabelColour = 14854529; // &HE2A981
// Gradient end colour of the label whose field has the focus.
constexpr quint32 kFocusColour = 0xFFFFFF;
const char *const kUnknown = "[unbekannt]";
const char *const kGradientProperty = "GradientColor2";

enum class FieldKind { Text, Locked, List, Memo, Heading };
struct FieldDef {
    // The heading has no name, so it gets a label but no field.
    const char *name; // nullptr: the heading row
    const char *caption;
    // Index into m_labels and the field's WhatsThisHelpID; it is what lets the focus hook find a
    // field's caption.
    int label;
    FieldKind kind;
};
// The order of the entries is the order of the grid rows. The label numbers cover 0 to 22, each
// exactly once.
constexpr FieldDef kFields[] = {
    {"kkBezeichn", "Bezeichnung", 15, FieldKind::Text},
    {"kk", "Kürzel", 0, FieldKind::Locked},
    {"kk_Typ", "Typ", 1, FieldKind::List},
    {"kk_nr", "Kassen-Nr.", 2, FieldKind::Text},
    {"kk_nr_ext", "Kassen-Nr. extern", 3, FieldKind::Text},
    {"geschst", "Geschäftsstelle", 4, FieldKind::List},
    {"konto", "Konto-Nr. bei der KK", 5, FieldKind::Text},
    {"adresse", "Straße und Hausnr.", 6, FieldKind::Text},
    {"plz", "PLZ", 7, FieldKind::Text},
    {"ort", "Ort", 8, FieldKind::Text},
    {"tel", "Telefon", 9, FieldKind::Text},
    {"tel_2", "Telefon alternativ", 10, FieldKind::Text},
    {"fax", "Telefax", 11, FieldKind::Text},
    {"EMail", "Email", 12, FieldKind::Text},
    {"INet", "Internet", 13, FieldKind::Text},
    {"bank", "Bankverbindung Bank", 14, FieldKind::Text},
    {"blz", "Bankverbindung BLZ", 16, FieldKind::Text},
    {"kto", "Bankverbindung Kto.", 17, FieldKind::Text},
    {nullptr, "Adresse für Beitragsnachweise (falls abweichend):", 22, FieldKind::Heading},
    {"adresseBN", "Strasse und Hausnr.", 18, FieldKind::Text},
    {"plzBN", "PLZ", 19, FieldKind::Text},
    {"ortBN", "Ort", 20, FieldKind::Text},
    {"bem", "Bemerkungen", 21, FieldKind::Memo},
};

// The two catalogues of the lists: statement, captions and widths.
struct Catalogue {
    const char *field;
    const char *sql;
    const char *caption1;
    const char *caption2;
};
// Each entry fills the list named by field; column 0 of the statement is the code used as text,
// column 1 its description.
constexpr Catalogue kCatalogues[] = {
    {"kk_Typ", "SELECT KassenArt, KassenArtBezeichnung FROM Zy.tblKassenart ORDER BY KassenArt ASC", "KK Typ Nr.",
     "Beschreibung"},
    {"geschst", "SELECT SBSNr, BLandTx FROM Zy.tblBLaender ORDER BY BLandTx ASC, SBSNr ASC", "Gesch. Stelle Nr.", "Bundesland"},
};

// Used as the step text, by fktAllFormLoad and by readStoredRow, so the window and the comparisons
// read the same row.
const QString kRowSql = QStringLiteral("SELECT * FROM Zy.Krankenkassen WHERE kk = ?");

// Unloaded with the session's windows: the pointer follows.
QPointer<frmPersKrankenkassen> &insurersWindow()
{
    // The QPointer turns null when the window is deleted, so instance() then builds a new one.
    static QPointer<frmPersKrankenkassen> w;
    return w;
}

// Null when no master window is loaded or it has no kk control; callers then skip their update.
ZyComboBox *masterInsurerField()
{
    frmPersonal *form = frmPersonal::loaded();
    return form ? form->control<ZyComboBox>(QStringLiteral("kk")) : nullptr;
}

void setMasterText(const QString &text)
{
    if (ZyComboBox *kk = masterInsurerField())
        kk->setText(text);
}

// Steps 25113 to 25118: the lists, then the row.
void fillAndBind(frmPersKrankenkassen *w, const QString &kk, lists::ListStep &step)
{
    // The lists and the row are read again: what was typed is settled first.
    if (!w->settleBeforeReading())
        return;
    // Runs only after the user settled any pending edits; a cancel leaves the lists and the row as
    // they are.
    const QSqlDatabase db = session().ensureAdo();
    step.number = 25113;
    for (const Catalogue &c : kCatalogues) {
        // kk_Typ and geschst are the List fields in kFields, so the cast finds a ZyComboBox.
        auto *list = qobject_cast<ZyComboBox *>(w->field(QString::fromLatin1(c.field)));
        list->clearList();
        list->setColumns(2);
        list->setColumnHeaderCaption(1, QString::fromUtf8(c.caption1));
        list->setColumnHeaderCaption(2, QString::fromUtf8(c.caption2));
        list->setColumnWidth(1, 100);
        list->setColumnWidth(2, 280);
        list->setTextColumn(1);
        // The step numbers run 25114 during the first query, 25115 after it, 25116 during the
        // second and 25117 after it.
        ++step.number;
        step.sql = QString::fromLatin1(c.sql);
        db::Result r = db::exec(db, step.sql);
        while (r.next())
            list->addListItem(vb::toString(db::value(r, 0)) + QLatin1Char('\t') +
                              (vb::hasValue(db::value(r, 1)) ? db::value(r, 1).toString() : QString()));
        ++step.number;
    }
    step.number = 25117;
    step.sql = kRowSql;
    w->bindTo(kk);
    step.number = 25119;
}

void checkInsurer(qint16 mode, const QVariant &kkValue, lists::ListStep &step)
{
    step.number = 25100;
    const QSqlDatabase db = session().ensureAdo();
    // A null value and an empty string both count as no name.
    const QString kk = vb::hasValue(kkValue) ? kkValue.toString() : QString();
    if (kk.isEmpty()) {
        step.number = 25101;
        // The answer is not read: with mode -1 the window still opens on an empty key.
        Prompt::message(QStringLiteral("Bitte Krankenkassenbezeichnung auswählen oder eingeben!"), MsgIcon::None,
                        MsgButtons::OkCancel);
        step.number = 25102;
    } else {
        step.number = 25103;
        step.sql = QStringLiteral("SELECT kk FROM Zy.Krankenkassen WHERE kk = ?");
        const bool exists = db::exec(db, step.sql, {kk}).next();
        step.number = 25105;
        if (!exists) {
            // A true result refuses creation: the master field gets "[unbekannt]" and the user is
            // told to pick from the list.
            if (fktAllWaechter(105, session().mandantNumber())) {
                step.number = 25106;
                setMasterText(QString::fromLatin1(kUnknown));
                Prompt::message(QStringLiteral("Sie sind nicht berechtigt, eine neue Krankenkasse anzulegen.") +
                                    QChar(13) + QChar(10) + QStringLiteral("Bitte wählen Sie eine Krankenkasse aus der Liste!"),
                                MsgIcon::Information, MsgButtons::OkCancel);
            } else if (Prompt::message(QStringLiteral("Neue Krankenkasse '") + kk + QStringLiteral("' anlegen?"),
                                       MsgIcon::Question, MsgButtons::YesNo, Prompt::standardTitle(), MsgResult::No)
                       == MsgResult::Yes) {
                step.number = 25107;
                step.sql = QStringLiteral("INSERT INTO Zy.Krankenkassen (kk, kkBezeichn) VALUES (?, ?)");
                // A failed insert is accepted if the row exists afterwards; otherwise the error
                // goes up to fktPerKrankenkassen.
                try {
                    db::exec(db, step.sql, {kk, kk});
                } catch (const db::DbError &) {
                    // Another workstation may have created it meanwhile: then it is there.
                    if (!db::exec(db, QStringLiteral("SELECT kk FROM Zy.Krankenkassen WHERE kk = ?"), {kk}).next())
                        throw;
                }
                step.number = 25108;
                session().cache().remove(QLatin1String(kInsurersCacheKey));
                // The new code joins the master field's list, so it can be chosen there without
                // reloading.
                if (ZyComboBox *list = masterInsurerField())
                    list->addListItem(kk);
                step.number = 25109;
                // After a creation the window always opens on the new row, whatever mode the
                // caller passed.
                mode = -1;
            } else {
                step.number = 25110;
                // Declining creation assigns "[unbekannt]" in the master field.
                setMasterText(QString::fromLatin1(kUnknown));
                Prompt::message(QStringLiteral("Dem Mitarbeiter wurde die Krankenkasse '") + QString::fromLatin1(kUnknown) +
                                    QStringLiteral("' zugewiesen."),
                                MsgIcon::Information);
            }
            step.number = 25111;
        }
    }
    step.number = 25112;
    if (mode == -1) {
        frmPersKrankenkassen *w = frmPersKrankenkassen::instance();
        w->show();
        fillAndBind(w, kk, step);
    }
}

} // namespace

// The window is created on first use and registered once with fktAllRegisterWindow; later calls
// return the same one.
frmPersKrankenkassen *frmPersKrankenkassen::instance()
{
    if (!insurersWindow()) {
        insurersWindow() = new frmPersKrankenkassen;
        fktAllRegisterWindow(insurersWindow());
    }
    return insurersWindow();
}

// Unlike instance(), this never creates the window and may return null.
frmPersKrankenkassen *frmPersKrankenkassen::loaded() { return insurersWindow(); }

frmPersKrankenkassen::frmPersKrankenkassen()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_save(new QPushButton(QStringLiteral("Speichern"), this)), m_mapper(new QDataWidgetMapper(this))
{
    setObjectName(QStringLiteral("frmPersKrankenkassen"));
    setWindowTitle(QStringLiteral("Krankenkasse"));
    // Twenty-three slots, so the labels can be stored by their index in any order.
    m_labels.resize(23);
    auto *grid = new QGridLayout(this);
    grid->setVerticalSpacing(4);
    int row = 0;
    for (const FieldDef &f : kFields) {
        auto *label = new QLabel(QString::fromUtf8(f.caption), this);
        label->setObjectName(QStringLiteral("lblPers_%1").arg(f.label));
        label->setMinimumWidth(140);
        m_labels[f.label] = label;
        // Called after storing the label, since setLabelColour looks it up by index.
        setLabelColour(f.label, kLabelColour);
        if (f.kind == FieldKind::Heading) {
            grid->addWidget(label, row++, 0, 1, 2);
            continue;
        }
        QWidget *field = nullptr;
        if (f.kind == FieldKind::List) {
            // The lists go to the form framework as "DBCombo"; bindTo leaves them out of the
            // mapper.
            field = widgets::bindControl(new ZyComboBox(this), QString::fromLatin1(f.name), QStringLiteral("DBCombo"));
        } else if (f.kind == FieldKind::Memo) {
            auto *memo = new QPlainTextEdit(this);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            field = memo;
        } else {
            auto *text = new QLineEdit(this);
            if (f.kind == FieldKind::Locked) {
                text->setReadOnly(true);
                // kk is the key: it cannot be edited, and write reads the key from this field.
                text->setStyleSheet(QStringLiteral("background-color: #c0c0c0;"));
            }
            field = text;
        }
        field->setObjectName(QString::fromLatin1(f.name));
        // Read back by fktFeldMarkieren to choose the caption to highlight.
        field->setProperty("WhatsThisHelpID", f.label);
        field->setMinimumWidth(400);
        // Sends each field's focus events through this window's eventFilter.
        field->installEventFilter(this);
        m_fields << field;
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1);
    }
    m_save->setObjectName(QStringLiteral("ctlComButton_1"));
    grid->addWidget(m_save, row, 1, Qt::AlignRight);
    connect(m_save, &QPushButton::clicked, this, &frmPersKrankenkassen::save);
    // AutoSubmit writes a field to the model when it loses focus; write also submits explicitly
    // for the field still being typed in.
    m_mapper->setSubmitPolicy(QDataWidgetMapper::AutoSubmit);
    registerPendingEdits(objectName(), pendingEdits());
}

// Linear search by object name; returns null for an unknown name, and the heading has no field.
QWidget *frmPersKrankenkassen::field(const QString &name) const
{
    for (QWidget *f : m_fields)
        if (f->objectName() == name)
            return f;
    return nullptr;
}

QSqlTableModel *frmPersKrankenkassen::Adodc1() const { return m_model; }

quint32 frmPersKrankenkassen::gradientColour2(const QLabel *label)
{
    // Gives 0 for a null label or a label without the property.
    return label ? label->property(kGradientProperty).toUInt() : 0;
}

void frmPersKrankenkassen::setLabelColour(int index, quint32 colour)
{
    QLabel *label = m_labels.value(index);
    if (!label)
        return;
    label->setProperty(kGradientProperty, colour);
    // A colour of 0x0000FF gives red 255, so this reads the value as blue, green, red from high to
    // low byte.
    const QColor c(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
    label->setStyleSheet(QStringLiteral("QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 white, "
                                        "stop:1 %1); }")
                             .arg(c.name()));
}

void frmPersKrankenkassen::bindTo(const QString &kk)
{
    // The data control is made anew for every read: a refreshed one kept showing the
    // values it had cached, also after another workstation changed the row.
    m_mapper->clearMapping();
    delete m_model; // the mapper lets go of it
    auto *row = new RowDataControl(this, QStringLiteral("Zy.Krankenkassen"), {QStringLiteral("kk")});
    // The key is set before the model reaches the mapper and fktAllFormLoad.
    row->keyValues = {kk};
    m_model = row;
    m_mapper->setModel(m_model);
    for (QWidget *f : m_fields) {
        const int column = m_model->fieldIndex(f->objectName());
        // Columns missing from the table give -1 and are skipped, as are the lists.
        if (column >= 0 && !qobject_cast<ZyComboBox *>(f))
            m_mapper->addMapping(f, column);
    }
    m_kk = kk;
    // The text fields are emptied before the load, so nothing of the previous insurer remains if
    // no row comes back.
    for (QWidget *f : m_fields) {
        if (auto *text = qobject_cast<QLineEdit *>(f))
            text->clear();
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(f))
            memo->clear();
    }
    fktAllFormLoad(kRowSql, this, {kk}, m_model);
    m_mapper->toFirst();
}

// Compares only editable text fields and the memo; the locked kk field and the lists are left to
// fktAllFormChanged.
bool frmPersKrankenkassen::textsDiffer(const QSqlRecord &row) const
{
    for (QWidget *f : m_fields) {
        QString shown;
        if (auto *text = qobject_cast<QLineEdit *>(f); text && !text->isReadOnly())
            shown = text->text();
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(f))
            shown = memo->toPlainText();
        else
            continue;
        const int i = row.indexOf(f->objectName());
        // Empty and Null alike: a field shows nothing of either.
        if (i >= 0 && shown != (row.isNull(i) ? QString() : row.value(i).toString()))
            return true;
    }
    return false;
}

// Mode 0 asks before keeping edits for a row deleted elsewhere.
void frmPersKrankenkassen::save() { write(0); }

bool frmPersKrankenkassen::write(int mode)
{
    // Nothing bound yet means nothing to write.
    if (!m_model)
        return true;
    lists::ListStep step{25100, {}};
    try {
        step.sql = kRowSql;
        const QSqlDatabase db = session().ensureAdo();
        // kk is a Locked entry, so its field is a QLineEdit.
        const QString kk = static_cast<QLineEdit *>(field(QStringLiteral("kk")))->text();
        m_mapper->submit(); // the text being typed joins the data control's edits
        bool gone = false;
        const QSqlRecord row = comparedRow(db, kk, &gone);
        if (gone) {
            // Nothing is written into a row another workstation deleted: the edits stay,
            // and every save says so.
            if (!textsDiffer(row) && !fktAllFormChanged(row, this))
                return true;
            // Only the save button asks; No drops the edits and reads again.
            if (mode == 0
                && Prompt::message(QStringLiteral("Änderungen speichern?"), MsgIcon::Question, MsgButtons::YesNo)
                       != MsgResult::Yes) {
                m_model->revertAll();
                bindTo(kk);
                return true;
            }
            // Mode 1 returns true at once; other modes hand the deleted-elsewhere case to
            // settleFormWrite and return its answer.
            return mode == 1 || settleFormWrite(this, RowAsRead::DeletedElsewhere, {});
        }
        const FormChanges changes = fktAllFormSafe(row, this, m_model, mode);
        // A refusal leaves the fields untouched for the user to correct.
        if (changes.refused)
            return false; // told why; the edits stay in the window
        // The data control holds its row as written, as dropped, or with the edits that a
        // failed write or a row changed or gone elsewhere left; the lists are written only
        // after the text fields.
        RowAsRead written = RowDataControl::of(m_model)->notWritten();
        m_mapper->toFirst();
        // The UPDATE runs only when the data control wrote its own part and the text fields
        // changed something.
        if (written == RowAsRead::Done && !changes.empty()) {
            step.sql = QStringLiteral("UPDATE Zy.Krankenkassen SET ") + changes.text() + QStringLiteral("WHERE kk = ?");
            written = runUpdate(db, QStringLiteral("Zy.Krankenkassen"), changes, QStringLiteral("kk = ?"), {kk});
        }
        // Shown as stored now, the text fields' edits typed in again (the lists' are the
        // form framework's).
        if (!settleFormWrite(this, written, [&] {
                const RowDataControl::Edits typed = RowDataControl::of(m_model)->edits();
                bindTo(kk);
                RowDataControl::of(m_model)->typeAgain(typed);
            }))
            return false;
        // Written: shown as stored now (the data control's cache would keep a column
        // another workstation changed as first read).
        if (mode == 1) {
            // Mode 1 only rebinds and counts as written.
            bindTo(kk);
            return true;
        }
        // True only when the window now matches the freshly read row.
        const QSqlRecord now = readStoredRow(db, kRowSql, {kk});
        return !textsDiffer(now) && !fktAllFormChanged(now, this);
    } catch (const std::exception &) {
        // Any std::exception is reported with step 0 and counts as not written.
        fktAllErrorHandler(QStringLiteral("ctlComButton_Click"), step.sql, 0);
        return false;
    }
}

QSqlRecord frmPersKrankenkassen::comparedRow(const QSqlDatabase &db, const QString &kk, bool *gone) const
{
    const QSqlRecord stored = readStoredRow(db, kRowSql, {kk});
    // A row counts as deleted only if the model had read one; with none read, the empty stored
    // record is returned as it is.
    const bool deleted = stored.isEmpty() && m_model && m_model->rowCount() > 0;
    if (gone)
        *gone = deleted;
    // The data control's row as read, without the edits it holds.
    return deleted ? RowDataControl::of(m_model)->asRead(0) : stored;
}

// A hidden window or one never bound reports no edits, as does a compared row that is empty.
bool frmPersKrankenkassen::hasPendingEdits()
{
    if (!m_model || !isVisible())
        return false;
    const QSqlRecord row = comparedRow(session().ensureAdo(), m_kk);
    return !row.isEmpty() && (textsDiffer(row) || fktAllFormChanged(row, this));
}

PendingEdits frmPersKrankenkassen::pendingEdits()
{
    // The three callbacks check, save with write(2), and discard by reverting and rebinding to
    // m_kk.
    return windowEdits<frmPersKrankenkassen>(
        this, [](frmPersKrankenkassen &w) { return w.hasPendingEdits(); }, [](frmPersKrankenkassen &w) { w.write(2); },
        [](frmPersKrankenkassen &w) {
            if (!w.m_model)
                return;
            w.m_model->revertAll();
            w.bindTo(w.m_kk);
        });
}

// Also used by fillAndBind and closeEvent before the window is read again or closed.
bool frmPersKrankenkassen::settleBeforeReading() { return settlePendingEdits(pendingEdits()); }

void frmPersKrankenkassen::fktFeldMarkieren(int entering)
{
    if (entering == 1) {
        const QWidget *focused = focusWidget();
        // The index is remembered so focus-out restores the label of the field that had the focus,
        // not the one focused now. A widget without the property maps to label 0.
        m_labelIndex = focused ? focused->property("WhatsThisHelpID").toInt() : 0;
        setLabelColour(m_labelIndex, kFocusColour);
    } else {
        setLabelColour(m_labelIndex, kLabelColour);
    }
}

bool frmPersKrankenkassen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        fktFeldMarkieren(1);
    else if (event->type() == QEvent::FocusOut)
        fktFeldMarkieren(0);
    // The event is passed on, so the fields still handle their focus changes.
    return QWidget::eventFilter(watched, event);
}

void frmPersKrankenkassen::closeEvent(QCloseEvent *event)
{
    // During shutdown the window closes without asking.
    if (!session().bolShutDown && !settleBeforeReading()) {
        event->ignore();
        return;
    }
    fktAllCloseWindow(this, event);
}

QVariant fktPerKrankenkassen(qint16 mode, const QVariant &kk)
{
    lists::ListStep step{25100, {}};
    try {
        // Any std::exception is reported with the step reached and goes no further.
        checkInsurer(mode, kk, step);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerKrankenkassen"), step.sql, step.number);
    }
    return {};
}

namespace personal {
namespace {
// Leaving the insurer field checks it once the window's own focus hook has run.
class InsurerFieldWatch : public QObject {
public:
    // Parented to the form, so it is deleted with it.
    InsurerFieldWatch(frmPersonal *form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Losing focus to another window or a popup does not trigger the check.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                QMetaObject::invokeMethod(
                    m_form,
                    [form = m_form] {
                        if (ZyComboBox *kk = form->control<ZyComboBox>(QStringLiteral("kk")))
                            fktPerKrankenkassen(0, kk->text());
                    },
                    Qt::QueuedConnection);
        }
        // Never consumes the event; the field still sees its focus-out.
        return false;
    }

private:
    frmPersonal *m_form;
};
} // namespace

void connectInsurerField(frmPersonal *form)
{
    // A missing field or button is skipped without error.
    if (ZyComboBox *kk = form->control<ZyComboBox>(QStringLiteral("kk")))
        kk->installEventFilter(new InsurerFieldWatch(form));
    if (auto *edit = form->findChild<QAbstractButton *>(QStringLiteral("ctlKKBearbeiten")))
        QObject::connect(edit, &QAbstractButton::clicked, form, [form] {
            ZyComboBox *kk = form->control<ZyComboBox>(QStringLiteral("kk"));
            // Mode -1 checks the name and then opens the insurer window on it.
            fktPerKrankenkassen(-1, kk ? kk->text() : QString());
        });
}
} // namespace personal

} // namespace zy
