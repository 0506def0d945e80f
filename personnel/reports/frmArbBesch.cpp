/*
 * Edits one employment certificate row, keyed by the personnel number and branch, in a single
 * window whose tabbed pages are built from the field tables below. Widgets are tied to a
 * RowDataControl through a QDataWidgetMapper whose delegate writes back only changed values the
 * column can take. bindTo settles pending edits and then readRow rebuilds the data control, the
 * mappings and the fields before loading the row. Entries a column refuses stay in their field;
 * they are named when the field is left and block save. save recomputes the sum, checks the
 * periods, writes the row and settles conflicting writes. The pending-edit callbacks are
 * registered under the window's object name, and closing settles them first.
 */
#include "personnel/reports/frmArbBesch.h"

#include "common/forms/formframework.h"
#include "common/forms/griddatacontrol.h"
#include "common/forms/periods.h"
#include "common/forms/rowdatacontrol.h"
#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "database/dbmoney.h"
#include "personnel/reports/arbbesch.h"
#include "personnel/reports/arbbeschrows.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/pendingedits.h"
#include "platform/prompt.h"
#include "platform/variant.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDataWidgetMapper>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zy {

namespace {

// Stored on each widget as an int under kKindProperty, so the order of the enumerators is what
// kindOf reads back.
enum class Kind { Text, LongText, Date, Amount, Flag, Number };

// One field of a page: column is both the widget's object name and the model column it maps to;
// caption labels it and names it in refusal messages; heading adds a bold row above it.
struct FieldDef {
    const char *column;
    Kind kind;
    const char *caption; // nullptr: none
    // When set, fill puts a bold label spanning both grid columns before the field.
    const char *heading = nullptr;
};

// Page "Seite 1".
const FieldDef kPage1[] = {
    {"F7", Kind::Date, "von", "2.1 Angaben zum Beschäftigungsverhältnis"},
    {"F8", Kind::Date, "bis"},
    {"F9", Kind::Text, "zuletzt als"},
    {"persnr2", Kind::Number, nullptr},
    {"F10", Kind::Date, "von"},
    {"F11", Kind::Date, "bis"},
    {"F12", Kind::Text, "zuletzt als"},
    {"F13", Kind::Text, "letzter Beschäftigungsort"},
    {"F324", Kind::Flag, "War der Arbeitnehmer Teilnehmer eines Qualifizierungs- oder Beschäftigungsprojektes?",
     "2.4 Beschäftigungsprojekt"},
};

// Page "Seite 2".
const FieldDef kPage2[] = {
    {"F66", Kind::Date, "3.1 Das Arbeitsverhältnis wurde gekündigt / beendet am"},
    {"F68", Kind::Flag, " durch den Arbeitgeber"},
    {"F69", Kind::Flag, " Aufhebungsvertrag"},
    {"F70", Kind::Flag, " durch den Arbeitnehmer"},
    {"F710", Kind::Flag, "die Kündigung erfolgte schriftlich?"},
    {"F720", Kind::Flag, "betriebsbedingte Kündigung?"},
    {"F722", Kind::Flag, "AN hat Kündigungsschutzklage erhoben?"},
    {"F77", Kind::Flag, "vertragswidriges Verhalten des Arbeitnehmers war Anlaß?"},
    {"F79", Kind::LongText, "vertragswidriges Verhalten"},
    {"F724", Kind::Flag, "Der Arbeitnehmer war wegen desselben Verhaltens bereits abgemahnt worden"},
    {"F726", Kind::Date, "Ggf. Datum der Abmahnung"},
    {"F800", Kind::Flag, "Der Arbeitgeber hätte das Arbeitsverhältnis gekündigt"},
    {"F801", Kind::Date, "Wenn ja: am"},
    {"F802", Kind::Date, "zum"},
    {"F803", Kind::Flag, "betriebsbedingt"},
    {"F804", Kind::Flag, "wegen vertragswidrigen Verhaltens"},
    {"F714", Kind::Flag,
     "Die befristete Beschäftigung war für mind. 2 Monate vorgesehen und eine Möglichkeit der Weiterbeschäftigung "
     "wurde durch den Arbeitgeber bei Abschluss des Vertrages in Aussicht gestellt",
     "3.2 Befristung"},
    {"F83", Kind::Flag, "3.4 Das Beschäftigungsverhältnis ist beendet, das Arbeitsverhältnis besteht fort"},
    {"F84", Kind::LongText, "Grund"},
    {"F841", Kind::LongText, "Zeitraum"},
};

// Page "Seite 3" below the pay rows.
const FieldDef kPage3[] = {
    {"F171", Kind::Flag, "6.1 Sind im bescheinigten Arbeitsentgelt beitragspflichtige Einmalzahlungen enthalten?"},
    {"F1780", Kind::Amount, "Betrag"},
    {"F1783", Kind::Text, "Abr.-Zeitraum"},
    {"F1781", Kind::Amount, "Betrag"},
    {"F1784", Kind::Text, "Abr.-Zeitraum"},
    {"F1782", Kind::Amount, "Betrag"},
    {"F1785", Kind::Text, "Abr.-Zeitraum"},
};

// Page "Seite 4".
const FieldDef kPage4[] = {
    {"F202", Kind::Flag, "7.1 Wurden Leistungen im Zusammenhang mit der Beendigung des Arbeitsverhältnisses gezahlt?"},
    {"F204", Kind::Flag, "UNGEWISS"},
    {"F205", Kind::Text, "Grund"},
    {"F206", Kind::Flag, "7.2 Arbeitsentgelt über das Ende des Beschäftigungsverhältnisses hinaus"},
    {"F208", Kind::Date, "Wenn ja: für die Zeit bis einschließlich"},
    {"F209", Kind::Flag, "7.3 Urlaubsabgeltung"},
    {"F211", Kind::Date, "Wenn ja: Der Urlaub hätte gedauert bis einschließlich"},
    {"F212", Kind::Flag, "7.4 Abfindung, Entschädigung oder ähnliche Leistung?"},
    {"F214", Kind::Text, "Leistung"},
    {"F215", Kind::Amount, "Betrag brutto"},
    {"F217", Kind::Text, "Dauer der Betriebszugehörigkeit"},
    {"F2175", Kind::Flag, "Wäre die Leistung auch bei einer arbeitgeberseitigen Kündigung gezahlt worden?",
     "Im Falle eines Aufhebungsvertrages oder bei Arbeitnehmerkündigung: "},
    {"F2171", Kind::Flag, "Abfindung entspricht maximal 0,5 Monatsgehältern pro Beschäftigungsjahr?"},
    {"F222", Kind::Text, "Kalendertage", "8.1 Die maßgebende Kündigungsfrist des Arbeitgebers beträgt"},
    {"F223", Kind::Text, "Werktage"},
    {"F224", Kind::Text, "Wochen"},
    {"F225", Kind::Text, "Monate"},
    {"F226", Kind::Flag, " zum Ende der Woche"},
    {"F227", Kind::Flag, " zum 15. des Monats"},
    {"F228", Kind::Flag, " zum Monatsende"},
    {"F229", Kind::Flag, " zum Ende d.Vierteljahres"},
    {"F230", Kind::Flag, " ohne festes Ende"},
    {"F231", Kind::Flag, "8.2 War die ordentliche Kündigung (tarif-)vertraglich zeitlich unbegrenzt ausgeschlossen?"},
    {"F235", Kind::Flag, "Wenn ja: Erfolgte eine fristgebundene Kündigung aus wichtigem Grund?"},
    {"F237", Kind::Text, "Grund"},
    {"F238", Kind::Flag, "War die ordentliche Kündigung zeitlich begrenzt ausgeschlossen?"},
    {"F240", Kind::Text, "Wenn ja: Grund"},
    {"F241", Kind::Flag, "8.3 War die ordentliche Kündigung (tarif-)vertraglich nur bei Zahlung einer Leistung zulässig?"},
    {"F243", Kind::Flag,
     "Wenn ja: Liegen gleichzeitig die Voraussetzungen für eine fristgebundene Kündigung aus wichtigem Grund vor?"},
};

// Page "Seite 4 Abschluß".
const FieldDef kPage5[] = {
    {"F245", Kind::LongText, "9 Sonstige Hinweise des Arbeitgebers an die Agentur für Arbeit"},
    {"F247", Kind::Text, "Ansprechpartner"},
    {"F248", Kind::Text, "Geschäftszeichen"},
    {"F249", Kind::Text, "Telefon"},
};

// A ticked box ticks another.
const std::pair<const char *, const char *> kTicks[] = {
    {"F209", "F202"}, {"F212", "F202"}, {"F235", "F231"}, {"F243", "F241"}};
// Of each group, a ticked box clears the others.
const std::vector<std::vector<const char *>> kExclusive = {{"F68", "F69", "F70"},
                                                           {"F226", "F227", "F228", "F229", "F230"}};
// Tab from the last field of a page: the next page and its first field.
struct Advance {
    // The field whose Tab key moves to another page; readRow installs the event filter on it.
    const char *from;
    // Tab index in m_tabs: 0 is "Seite 1", so 1 is "Seite 2", up to 4 for "Seite 4 Abschluß".
    int page;
    // The field that gets the focus on the new page.
    const char *to;
};
// Each entry is matched by widget identity in eventFilter on Tab or Backtab, so both keys move
// forward to the next page.
const Advance kAdvances[] = {{"F324", 1, "F66"}, {"F84", 2, "F85"}, {"F1785", 3, "F202"}, {"F243", 4, "F245"}};

// Dynamic property name under which makeField and addPages store the Kind of a widget.
const char *const kKindProperty = "ZyCertificateKind";
// The two placeholders are bound in readRow to the personnel number and branch, in that order.
const QString kRowSql = QStringLiteral("SELECT * FROM Zy.qryArbBesch WHERE persnr = ? AND Fil = ?");

// A function-local static pointer; QPointer turns null once the window is destroyed, so instance()
// then makes a new one.
QPointer<frmArbBesch> &arbBeschWindow()
{
    static QPointer<frmArbBesch> w;
    return w;
}

// A widget without the property reads as 0, which is Kind::Text.
Kind kindOf(const QWidget *w) { return Kind(w->property(kKindProperty).toInt()); }

// What a field shows of a column value.
QString shown(Kind kind, const QVariant &v)
{
    // Normalising to "0" and "1" lets setModelData compare a box's state with the row as text: a
    // flag stored as -1 shows as "1", and a ticked box also yields "1", so nothing is written.
    if (!vb::hasValue(v))
        return kind == Kind::Flag ? QStringLiteral("0") : QString(); // an unset box shows as cleared
    switch (kind) {
    case Kind::Date: {
        // A value that gives no valid date shows as an empty field rather than as raw text.
        const QDate d = db::dateOf(v);
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    }
    case Kind::Amount: {
        const std::optional<Money> m = db::moneyOf(v);
        return m ? m->toString() : QString();
    }
    case Kind::Flag:
        return vb::isNumeric(v) && vb::toDouble(v) != 0 ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

// The text that setModelData and holdsRefused compare, for the three editor types used here; any
// other widget yields an empty string.
QString editorText(const QWidget *editor)
{
    if (auto *box = qobject_cast<const QCheckBox *>(editor))
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(editor))
        return memo->toPlainText();
    if (auto *line = qobject_cast<const QLineEdit *>(editor))
        return line->text();
    return {};
}

// The column value of what a field shows; nullopt for what the column cannot take.
std::optional<QVariant> columnValue(Kind kind, const QString &text)
{
    // Dates, amounts and numbers are read trimmed; flags and plain text use the text as typed.
    const QString t = text.trimmed();
    switch (kind) {
    case Kind::Flag:
        // A box always gives "1" or "0" through editorText, so this is 1 or 0.
        return QVariant(text.toInt());
    case Kind::Date: {
        // An empty date clears the column with a null QDate instead of being refused.
        if (t.isEmpty())
            return QVariant(QMetaType::fromType<QDate>());
        // Today's date is passed to typedDate; a nullopt from it refuses the entry.
        const std::optional<QDate> d = typedDate(t, Clock::today());
        return d ? std::optional<QVariant>(QVariant(*d)) : std::nullopt;
    }
    case Kind::Amount: {
        // An empty amount becomes a null money value, clearing the column.
        if (t.isEmpty())
            return db::moneyValue(std::nullopt);
        // Text that certificateAmount does not accept is refused, and the field keeps it.
        const std::optional<Money> m = arbbesch::certificateAmount(t);
        return m ? std::optional<QVariant>(db::moneyValue(m)) : std::nullopt;
    }
    case Kind::Number: {
        // An empty number becomes a null int; "12a" fails toInt and is refused.
        if (t.isEmpty())
            return QVariant(QMetaType::fromType<int>());
        bool ok = false;
        const qint32 n = t.toInt(&ok);
        return ok ? std::optional<QVariant>(QVariant(n)) : std::nullopt;
    }
    default:
        // Text and long text are never refused; an empty one is stored as a null string.
        return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
    }
}

// What a field of the kind takes, as the refusal says it.
QString expectedOf(Kind kind)
{
    // Only date, amount and number fields can hold a refused entry, so the default case serves the
    // number field.
    switch (kind) {
    case Kind::Date: return QStringLiteral("Bitte geben Sie ein Datum als TT.MM.JJJJ ein.");
    case Kind::Amount: return QStringLiteral("Bitte geben Sie einen Betrag wie 1.234,56 ein.");
    default: return QStringLiteral("Bitte geben Sie eine ganze Zahl ein.");
    }
}

// The amount of an amount field that holds a negative one.
std::optional<Money> negativeAmountOf(const QWidget *w)
{
    // Only amount fields are parsed, from the raw editor text; for any other kind this is nullopt.
    const std::optional<Money> m = kindOf(w) == Kind::Amount ? Money::parse(editorText(w)) : std::nullopt;
    // Returns the amount only when it is below a default Money, so that a negative amount gets its
    // own message instead of the generic refusal.
    return m && *m < Money() ? m : std::nullopt;
}

// A field that holds what its column cannot take: the row keeps its value.
bool holdsRefused(const QWidget *w)
{
    // Text, long text and flag fields are never refused; an empty entry in any kind is accepted as
    // a null value.
    const Kind kind = kindOf(w);
    return (kind == Kind::Date || kind == Kind::Amount || kind == Kind::Number) && !columnValue(kind, editorText(w));
}

// Shows a column in the German forms and writes back only what the user changed: a
// field that still shows what the row holds leaves the row untouched, so that a row
// is never marked changed by its own display.
class CertificateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Fills the editor through shown, so the widget holds exactly the text that setModelData later
    // compares against.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString text = shown(kindOf(editor), index.data(Qt::EditRole));
        if (auto *box = qobject_cast<QCheckBox *>(editor))
            box->setChecked(text == QLatin1String("1"));
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(editor))
            memo->setPlainText(text);
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(text);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const Kind kind = kindOf(editor);
        const QString text = editorText(editor);
        // Retyping an amount exactly as Money::toString showed it returns here, so a focus-out
        // submit under AutoSubmit does not mark the row dirty.
        if (text == shown(kind, index.data(Qt::EditRole)))
            return;
        // What the column cannot take stays in the field, named when the field is left
        // and refused by the save; the row keeps its value.
        const std::optional<QVariant> value = columnValue(kind, text);
        if (!value)
            return;
        model->setData(index, *value, Qt::EditRole);
    }
};

// Check boxes whose caption starts with a space, or equals "UNGEWISS", carry that caption on the
// box; every other box reads "JA" and fill gives it a separate caption label.
QWidget *makeField(QWidget *parent, const FieldDef &f)
{
    QWidget *w = nullptr;
    switch (f.kind) {
    case Kind::Flag: {
        const QString caption = QString::fromUtf8(f.caption);
        const bool own = caption.startsWith(QLatin1Char(' ')) || caption == QLatin1String("UNGEWISS");
        w = new QCheckBox(own ? caption : QStringLiteral("JA"), parent);
        break;
    }
    case Kind::LongText: {
        auto *memo = new QPlainTextEdit(parent);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab moves the focus out of the text area instead of inserting a tab character.
        memo->setTabChangesFocus(true);
        memo->setFixedHeight(60);
        w = memo;
        break;
    }
    case Kind::Number: {
        auto *line = new QLineEdit(parent);
        // The number field gets a fixed background colour but stays editable.
        line->setStyleSheet(QStringLiteral("background-color: #c0c0c0;"));
        w = line;
        break;
    }
    default:
        w = new QLineEdit(parent);
    }
    // The object name is matched against the model's columns in readRow and against kAdvances and
    // the rules through field().
    w->setObjectName(QString::fromLatin1(f.column));
    w->setProperty(kKindProperty, int(f.kind));
    return w;
}

} // namespace

// Creates the window on first use and registers it with fktAllRegisterWindow; later calls return
// the same window until it is destroyed.
frmArbBesch *frmArbBesch::instance()
{
    if (!arbBeschWindow()) {
        arbBeschWindow() = new frmArbBesch;
        fktAllRegisterWindow(arbBeschWindow());
    }
    return arbBeschWindow();
}

// Unlike instance(), never creates the window: null when none is open.
frmArbBesch *frmArbBesch::loaded() { return arbBeschWindow(); }

frmArbBesch::frmArbBesch()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_tabs(new QTabWidget(this)), m_mapper(new QDataWidgetMapper(this))
{
    setObjectName(QStringLiteral("frmArbBesch"));
    setWindowTitle(QStringLiteral("Arbeitsbescheinigung"));
    // When the connection is reopened, the data control built on the old one is dropped; the next
    // readRow builds a new one.
    onAdoReopened(this, [this] { dropLostConnection(); });
    m_tabs->setObjectName(QStringLiteral("OsenXPTab1"));
    // Button 0 imports the pay amounts, 1 saves, 2 prints and 3 recomputes the sum; 1 and 2 go in
    // the title row, and addPages places 0 and 3 on page 3.
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(this);
        b->setObjectName(QStringLiteral("ctlComButton_%1").arg(i));
        m_buttons << b;
    }
    m_buttons[0]->setText(QStringLiteral("Entgelte ermitteln"));
    m_buttons[0]->setToolTip(QStringLiteral("Entgelte aus der Stundenerfassung ermitteln"));
    m_buttons[1]->setToolTip(QStringLiteral("Arbeitsbescheinigung abspeichern"));
    m_buttons[1]->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_buttons[2]->setToolTip(QStringLiteral("Arbeitsbescheinigung ausdrucken"));
    m_buttons[2]->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_buttons[3]->setToolTip(QStringLiteral("Summe neu berechnen"));
    m_buttons[3]->setText(QStringLiteral("Σ"));

    auto *layout = new QVBoxLayout(this);
    auto *title = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("Arbeitsbescheinigung"), this);
    QFont big = caption->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    caption->setFont(big);
    title->addWidget(caption);
    title->addStretch();
    // The key of the row, hidden.
    for (const char *name : {"persnr", "Fil"}) {
        auto *key = new QLineEdit(this);
        key->setObjectName(QString::fromLatin1(name));
        key->setReadOnly(true);
        key->hide();
        title->addWidget(key);
    }
    title->addWidget(m_buttons[1]);
    title->addWidget(m_buttons[2]);
    layout->addLayout(title);
    layout->addWidget(m_tabs);
    // The rules look fields up by name, so the pages have to exist first.
    addPages();
    addRules();
    m_mapper->setItemDelegate(new CertificateDelegate(m_mapper));
    // With AutoSubmit, the mapper writes an editor's value back through the delegate when the
    // editor loses the focus.
    m_mapper->setSubmitPolicy(QDataWidgetMapper::AutoSubmit);
    resize(900, 700);

    // The key is read from the hidden fields when a button is clicked, so it is the key of the row
    // readRow last showed.
    const auto key = [this] { return std::pair{keyText("persnr"), keyText("Fil")}; };
    connect(m_buttons[0], &QPushButton::clicked, this, [this, key] {
        // The import reads the row again: edits not yet saved are settled first.
        if (!settleBeforeReading())
            return;
        const auto [nr, fil] = key();
        fktPerABEntgeltLaden(nr, fil);
        fktPerABLaden(nr, fil);
    });
    // Saving, like printing below, passes only the key to fktPerABSpeichern; the edits in the
    // window are not settled here first.
    connect(m_buttons[1], &QPushButton::clicked, this, [key] {
        const auto [nr, fil] = key();
        fktPerABSpeichern(nr, fil);
    });
    connect(m_buttons[2], &QPushButton::clicked, this, [key] {
        const auto [nr, fil] = key();
        fktPerABDrucken(nr, fil);
    });
    connect(m_buttons[3], &QPushButton::clicked, this, [this] { recomputeSum(); });

    // A value a field cannot take is named when the field is left.
    for (QWidget *w : std::as_const(m_fields))
        if (qobject_cast<QLineEdit *>(w))
            w->installEventFilter(this);
    // The pending-edit callbacks are registered under "frmArbBesch", the object name set above.
    registerPendingEdits(objectName(), pendingEdits());
}

void frmArbBesch::addPages()
{
    // Each page is a resizable scroll area around an inner widget, which is returned to receive
    // the grid.
    const auto page = [this](const QString &name) {
        auto *scroll = new QScrollArea(m_tabs);
        auto *inner = new QWidget(scroll);
        scroll->setWidget(inner);
        scroll->setWidgetResizable(true);
        m_tabs->addTab(scroll, name);
        return inner;
    };
    // Lays out defs from grid row row onward and returns the next free row; keys in m_fields and
    // m_captions are lowercased, so field() and caption() ignore case.
    const auto fill = [this](QWidget *inner, QGridLayout *grid, int row, const auto &defs) {
        for (const FieldDef &f : defs) {
            if (f.heading) {
                auto *heading = new QLabel(QString::fromUtf8(f.heading), inner);
                QFont bold = heading->font();
                bold.setBold(true);
                heading->setFont(bold);
                grid->addWidget(heading, row++, 0, 1, 2);
            }
            QWidget *w = makeField(inner, f);
            m_fields.insert(QString::fromLatin1(f.column).toLower(), w);
            if (f.caption)
                m_captions.insert(QString::fromLatin1(f.column).toLower(), QString::fromUtf8(f.caption).trimmed());
            // A box that does not read "JA" shows its caption itself, so it gets no separate
            // label.
            const bool ownCaption = qobject_cast<QCheckBox *>(w) && static_cast<QCheckBox *>(w)->text() != QLatin1String("JA");
            if (f.caption && !ownCaption) {
                auto *label = new QLabel(QString::fromUtf8(f.caption), inner);
                label->setWordWrap(true);
                grid->addWidget(label, row, 0);
            }
            // A box is as wide as its label, so that a click beside it misses it.
            grid->addWidget(w, row++, 1, qobject_cast<QCheckBox *>(w) ? Qt::AlignLeft : Qt::Alignment());
        }
        return row;
    };
    // Caption column to field column at a ratio of 2 to 1, and a stretching row after the last
    // field keeps the fields at the top.
    const auto simple = [&](const QString &name, const auto &defs) {
        QWidget *inner = page(name);
        auto *grid = new QGridLayout(inner);
        grid->setColumnStretch(0, 2);
        grid->setColumnStretch(1, 1);
        const int row = fill(inner, grid, 0, defs);
        grid->setRowStretch(row, 1);
    };
    simple(QStringLiteral("Seite 1"), kPage1);
    simple(QStringLiteral("Seite 2"), kPage2);

    // Page 3: the first 25 pay rows, the sum and the one-time payments.
    QWidget *inner = page(QStringLiteral("Seite 3"));
    auto *grid = new QGridLayout(inner);
    int row = 0;
    auto *heading = new QLabel(QStringLiteral("5"), inner);
    grid->addWidget(heading, row, 0);
    const char *const headers[] = {"Zeitraum", "Entgelt", "Unterbrechung von-bis"};
    for (int c = 0; c < 3; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(headers[c]), inner), row, c + 1);
    ++row;
    // Each pay row k has three fields named from periodColumn(k) = n: "F" n for the period, n+1
    // for the amount and n+2 for the interruption; recomputeSum reads the n+1 fields.
    for (int k = 0; k < arbbesch::kShownPayRows; ++k, ++row) {
        const int n = arbbesch::periodColumn(k);
        const Kind kinds[] = {Kind::Text, Kind::Amount, Kind::Text};
        for (int c = 0; c < 3; ++c) {
            const QByteArray name = "F" + QByteArray::number(n + c);
            auto *w = new QLineEdit(inner);
            w->setObjectName(QString::fromLatin1(name));
            w->setProperty(kKindProperty, int(kinds[c]));
            m_fields.insert(QString::fromLatin1(name).toLower(), w);
            // Pay fields have no FieldDef caption, so messages name them by column heading and
            // row, as "Entgelt (Zeile 1)".
            m_captions.insert(QString::fromLatin1(name).toLower(),
                              QStringLiteral("%1 (Zeile %2)").arg(QLatin1String(headers[c])).arg(k + 1));
            grid->addWidget(w, row, c + 1);
        }
    }
    // The sum field has no caption in its FieldDef, so its message name is set by hand below.
    auto *sum = makeField(inner, FieldDef{"F169", Kind::Amount, nullptr});
    m_fields.insert(QStringLiteral("f169"), sum);
    m_captions.insert(QStringLiteral("f169"), QStringLiteral("Summe Entgelt"));
    // persnr2 is declared with no caption on page 1; this gives refusal messages a readable name
    // for it.
    m_captions.insert(QStringLiteral("persnr2"), QStringLiteral("Personalnummer der früheren Beschäftigung"));
    grid->addWidget(sum, row, 2);
    grid->addWidget(m_buttons[3], row, 3, Qt::AlignLeft);
    ++row;
    row = fill(inner, grid, row, kPage3);
    grid->addWidget(m_buttons[0], row++, 1);
    grid->setRowStretch(row, 1);

    simple(QStringLiteral("Seite 4"), kPage4);
    simple(QStringLiteral("Seite 4 Abschluß"), kPage5);
}

// Every name in kTicks and kExclusive is a Flag field, so the cast to QCheckBox holds.
void frmArbBesch::addRules()
{
    const auto box = [this](const char *name) { return static_cast<QCheckBox *>(field(QString::fromLatin1(name))); };
    for (const auto &[from, to] : kTicks) {
        QCheckBox *target = box(to);
        // clicked fires only on a user click, not on setChecked, so a box ticked by a rule does
        // not set off rules of its own; unticking the source leaves the target ticked.
        connect(box(from), &QCheckBox::clicked, this, [this, target](bool ticked) {
            if (ticked)
                target->setChecked(true);
            // The target changed by code reaches the row only through this submit, since the
            // mapper's auto-submit follows the focus.
            commitTyping();
        });
    }
    for (const auto &group : kExclusive)
        for (const char *name : group) {
            std::vector<QCheckBox *> others;
            for (const char *other : group)
                if (other != name)
                    others.push_back(box(other));
            // Unticking a box leaves the others in its group as they are; only ticking clears
            // them.
            connect(box(name), &QCheckBox::clicked, this, [this, others](bool ticked) {
                if (ticked)
                    for (QCheckBox *o : others)
                        o->setChecked(false);
                commitTyping();
            });
        }
}

bool frmArbBesch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // A refused entry is reported once per distinct text: ZyToldText remembers the text
        // already named, and readRow resets it for each row.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        auto *w = qobject_cast<QLineEdit *>(watched);
        // Once for each entry, not again when a message or another window takes the focus.
        if (w && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && holdsRefused(w)
            && w->property("ZyToldText").toString() != w->text()) {
            w->setProperty("ZyToldText", w->text());
            // If refuseNegativeAmount returns false, the generic refusal with the expected format
            // is shown instead.
            if (!refuseNegativeAmount(caption(w->objectName()), negativeAmountOf(w)))
                refuseEntry(caption(w->objectName()), w->text().trimmed(), expectedOf(kindOf(w)));
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            for (const Advance &a : kAdvances)
                if (watched == field(QString::fromLatin1(a.from))) {
                    // The field being left is submitted first, as the focus change done here by
                    // code bypasses the usual submit.
                    commitTyping();
                    m_tabs->setCurrentIndex(a.page);
                    field(QString::fromLatin1(a.to))->setFocus(Qt::TabFocusReason);
                    // Consuming the key stops the editor's own Tab handling, which would stay on
                    // the current page.
                    return true;
                }
    }
    return QWidget::eventFilter(watched, event);
}

// Case-insensitive, as the keys are lowercased; null for a name that is not a field.
QWidget *frmArbBesch::field(const QString &column) const { return m_fields.value(column.toLower()); }

// QList::value yields null for an index out of range.
QPushButton *frmArbBesch::ctlComButton(int index) const { return m_buttons.value(index); }

QString frmArbBesch::keyText(const char *name) const
{
    auto *key = findChild<QLineEdit *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    return key ? key->text() : QString();
}

void frmArbBesch::commitTyping()
{
    // submit runs setModelData for every mapped editor; the delegate skips those still showing the
    // row's value.
    if (m_model && m_mapper->currentIndex() >= 0)
        m_mapper->submit();
}

void frmArbBesch::dropLostConnection()
{
    // A data control on the old connection can read nothing more; the next read makes
    // it again on the new one. A caller up the stack may still hold it: it goes later.
    if (!m_model)
        return;
    m_mapper->clearMapping();
    m_mapper->setModel(nullptr);
    // Deleted later, not at once, for the reason given above.
    m_model->deleteLater();
    m_model = nullptr;
}

// Falls back to the column name itself when no caption was recorded.
QString frmArbBesch::caption(const QString &column) const
{
    return m_captions.value(column.toLower(), column);
}

QStringList frmArbBesch::refusedFields(bool tell)
{
    QStringList lines;
    QWidget *first = nullptr;
    // In the order of the pages.
    const auto fields = findChildren<QLineEdit *>();
    for (QLineEdit *w : fields) {
        // The hidden key fields are skipped, as they are not in m_fields.
        if (!m_fields.contains(w->objectName().toLower()) || !holdsRefused(w))
            continue;
        // A negative amount gets negativeAmountText; any other refusal quotes the trimmed entry
        // with the field's caption.
        lines << (negativeAmountOf(w) ? negativeAmountText(caption(w->objectName()))
                                      : QStringLiteral("Ungültige Eingabe im Feld '%1': „%2“.").arg(caption(w->objectName()), w->text().trimmed()));
        if (!first)
            first = w;
    }
    // With tell, one message lists every refusal, and the tab holding the first refused field is
    // made current and that field focused.
    if (tell && first) {
        Prompt::message(lines.join(kCr) + kCr
                            + QStringLiteral("Die Arbeitsbescheinigung wird nicht gespeichert, bis die Eingabe korrigiert ist."),
                        MsgIcon::Warning, MsgButtons::Ok, windowTitle());
        for (int i = 0; i < m_tabs->count(); ++i)
            if (m_tabs->widget(i)->isAncestorOf(first))
                m_tabs->setCurrentIndex(i);
        first->setFocus(Qt::OtherFocusReason);
    }
    return lines;
}

bool frmArbBesch::periodsInOrder()
{
    // Only periods of Zy.tblArbBesch whose two columns are both in the row and both shown as
    // fields are checked.
    for (const Period &p : periods()) {
        if (p.table != QLatin1String("Zy.tblArbBesch"))
            continue;
        const int from = m_model->fieldIndex(p.from), to = m_model->fieldIndex(p.to);
        if (from < 0 || to < 0 || !field(p.from) || !field(p.to))
            continue;
        // A period as stored before is not the clerk's to mend now.
        const QModelIndex first = m_model->index(0, from), last = m_model->index(0, to);
        if (!m_model->isDirty(first) && !m_model->isDirty(last))
            continue;
        const QDate begin = db::dateOf(first.data(Qt::EditRole)), end = db::dateOf(last.data(Qt::EditRole));
        // A period with an empty or invalid end is accepted; only a valid end before a valid start
        // stops the save, at the first such period.
        if (begin.isValid() && end.isValid() && end < begin) {
            Prompt::message(periodFaultText(p, caption(p.from), caption(p.to)) + kCr
                                + QStringLiteral("Die Arbeitsbescheinigung wird nicht gespeichert, bis die Eingabe korrigiert ist."),
                            MsgIcon::Warning, MsgButtons::Ok, windowTitle());
            return false;
        }
    }
    return true;
}

bool frmArbBesch::hasPendingEdits()
{
    // Typed text is submitted first so that it counts as a row change; refused entries count as
    // pending even on a clean row.
    commitTyping();
    return (m_model && m_model->isDirty()) || !refusedFields(false).isEmpty();
}

bool frmArbBesch::save(int mode)
{
    // Refused entries stop the save before anything is written or recomputed.
    commitTyping();
    if (!refusedFields(true).isEmpty())
        return false;
    // The sum stored is the sum of the rows as they are saved (each one taken by now).
    if (m_model && m_mapper->currentIndex() >= 0) {
        // The sum goes into its field as text, and the second submit writes it into the row
        // through the delegate.
        recomputeSum();
        commitTyping();
    }
    // Nothing dirty means nothing to write, which counts as saved.
    if (!m_model || !m_model->isDirty())
        return true;
    // periodsInOrder reads m_model, which the check above guarantees is set.
    if (!periodsInOrder())
        return false;
    fktAllFormSafe(QSqlRecord(), this, m_model, mode);
    // A row changed elsewhere is shown as stored now with the edits typed in again; a row
    // gone keeps them as they are.
    if (!settleFormWrite(this, RowDataControl::of(m_model)->notWritten(), [this] {
            // The edits are taken from the current data control before readRow deletes it;
            // afterwards RowDataControl::of(m_model) refers to the new one, which gets them typed
            // again.
            const RowDataControl::Edits typed = RowDataControl::of(m_model)->edits();
            readRow(m_persnr, m_fil);
            RowDataControl::of(m_model)->typeAgain(typed);
        }))
        return false;
    // No drops the edits; a failed write has told why and leaves them in the window.
    return !m_model->isDirty();
}

void frmArbBesch::discard()
{
    // revertAll restores the row's stored values in the data control.
    if (m_model)
        m_model->revertAll();
    // Also the fields whose entry never reached the row.
    if (m_mapper->currentIndex() >= 0)
        m_mapper->revert();
}

PendingEdits frmArbBesch::pendingEdits()
{
    // The saving callback passes mode 2, while saveAsking passes 0.
    return windowEdits<frmArbBesch>(
        this, [](frmArbBesch &w) { return w.hasPendingEdits(); }, [](frmArbBesch &w) { w.save(2); },
        [](frmArbBesch &w) { w.discard(); });
}

// false means the edits stay unsettled, and callers stop what they were about to do.
bool frmArbBesch::settleBeforeReading() { return zy::settlePendingEdits(pendingEdits()); }

bool frmArbBesch::saveAsking() { return save(0); }

void frmArbBesch::closeEvent(QCloseEvent *event)
{
    // During shutdown the close goes ahead without settling; otherwise an unsettled window stays
    // open.
    if (!session().bolShutDown && !settleBeforeReading()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool frmArbBesch::bindTo(qint32 persnr, qint32 fil)
{
    // Edits of the row shown, whichever it is, are settled before another read; then
    // the data control is made anew for the row, as a refreshed one kept showing the
    // values it had cached.
    if (!settleBeforeReading())
        return false;
    // readRow only runs after the edits of the row shown have been settled.
    readRow(persnr, fil);
    return true;
}

void frmArbBesch::readRow(qint32 persnr, qint32 fil)
{
    {
        m_mapper->clearMapping();
        m_mapper->setModel(nullptr);
        // Deleted at once, unlike in dropLostConnection; the mapper was detached just before.
        delete m_model;
        // The data control: the certificate row of the key, written through the view.
        m_model = new RowDataControl(this, QStringLiteral("Zy.qryArbBesch"), {QStringLiteral("persnr"), QStringLiteral("Fil")});
        m_mapper->setModel(m_model);
        for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
            // Only fields whose object name is a column of the query are mapped; the rest are
            // cleared below and keep no row value.
            const int column = m_model->fieldIndex(it.value()->objectName());
            if (column >= 0)
                m_mapper->addMapping(it.value(), column);
        }
        // The page advance sees Tab before the data control's own handling, which
        // would move the focus within the page.
        for (const Advance &a : kAdvances)
            field(QString::fromLatin1(a.from))->installEventFilter(this);
    }
    m_persnr = persnr;
    m_fil = fil;
    // The key values tell the data control which row it writes.
    RowDataControl::of(m_model)->keyValues = {persnr, fil};
    // Every field is cleared before the load, so nothing from the previous row remains in a field
    // the new row does not fill.
    for (QWidget *w : std::as_const(m_fields)) {
        if (auto *box = qobject_cast<QCheckBox *>(w))
            box->setChecked(false);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
            memo->clear();
        else if (auto *line = qobject_cast<QLineEdit *>(w))
            line->clear();
    }
    findChild<QLineEdit *>(QStringLiteral("persnr"), Qt::FindDirectChildrenOnly)->setText(QString::number(persnr));
    findChild<QLineEdit *>(QStringLiteral("Fil"), Qt::FindDirectChildrenOnly)->setText(QString::number(fil));
    show();
    // Clearing ZyToldText lets refusals in the new row be named again, even for the same text.
    for (QLineEdit *w : findChildren<QLineEdit *>())
        w->setProperty("ZyToldText", QVariant());
    // The row is loaded with kRowSql, bound to the personnel number and branch.
    fktAllFormLoad(kRowSql, this, {persnr, fil}, m_model);
    // Moving to the first row fills every mapped editor through setEditorData.
    m_mapper->toFirst();
}

void frmArbBesch::recomputeSum()
{
    QStringList amounts;
    // The amounts are taken from the Entgelt fields as shown, so entries not yet submitted count
    // as well.
    for (int k = 0; k < arbbesch::kShownPayRows; ++k)
        amounts << editorText(field(QStringLiteral("F%1").arg(arbbesch::periodColumn(k) + 1)));
    // The field holds the sum as typed text until the certificate is saved.
    static_cast<QLineEdit *>(field(QStringLiteral("F169")))->setText(arbbesch::sumText(amounts));
}

} // namespace zy
