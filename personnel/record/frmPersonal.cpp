/*
 * Builds the personnel master window as a single instance created on first use. The window has a
 * top line of menu and person-kind buttons, a header form, four tab sets and a button bar, all
 * inside a scroll area. Fields are bound to database columns with a tag through bindControl.
 * Buttons and actions carry a command id in the Command property, and applyCommandStates uses it
 * to enable them by the waiting state and, for some bar buttons, by the employee switch. The
 * constructor builds every control before it calls the other units' connect functions, and
 * buildMenu fills the drop-down menus from static definitions, giving each item a number and a
 * command id.
 */
#include "personnel/record/frmPersonal.h"
#include "personnel/record/documents.h"
#include "personnel/record/fieldrules.h"

#include "common/modules.h"
#include "common/session.h"
#include "personnel/accounts/profil.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/modPersonal.h"
#include "personnel/record/catalogbuttons.h"
#include "personnel/record/commands.h"
#include "common/waiting.h"
#include "personnel/accounts/qualbuttons.h"
#include "personnel/reports/svmeldung.h"
#include "personnel/reports/contract.h"
#include "personnel/record/pageactions.h"
#include "common/forms/formframework.h"
#include "common/forms/griddatacontrol.h"
#include "personnel/reports/bkarte.h"
#include "personnel/reports/bkarte2.h"
#include "personnel/reports/kkliste.h"
#include "personnel/reports/krankenkassen.h"
#include "platform/numberrule.h"
#include "platform/utf8.h"
#include "platform/widgets/binding.h"
#include "platform/widgets/zycheckbox.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zydatepicker.h"
#include "platform/widgets/zytextbox.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>
#include <vector>

namespace zy {

using widgets::ZyCheckBox;
using widgets::ZyComboBox;
using widgets::ZyDatePicker;
using widgets::ZyMultiColumnCombo;
using widgets::ZyMultiLineTextBox;
using widgets::ZyTextBox;

namespace {

// A guarded pointer: it becomes null when the window is destroyed, and the next instance() then
// creates a new window.
QPointer<frmPersonal> &personalWindow()
{
    static QPointer<frmPersonal> w;
    return w;
}

// The dynamic property that holds a command id; buttons and actions without it are skipped by
// applyCommandStates.
const char *const kCommandProperty = "Command";

// --- the controls -------------------------------------------------------------------

template <class W> W *bound(W *control, const char *column, const char *tag)
{
    // Binds the control to the column with the given tag and returns it, so a field can be built
    // and placed in one expression.
    widgets::bindControl(control, u(column), QString::fromLatin1(tag));
    return control;
}

// Names a control without binding it; used for controls that are looked up by name, such as Fil
// and SVMeldung.
template <class W> W *named(W *control, const char *name)
{
    control->setObjectName(u(name));
    return control;
}

ZyTextBox *textBox(const char *column, const char *tag) { return bound(new ZyTextBox, column, tag); }

// A number field with the rule of what it takes.
ZyTextBox *textBox(const char *column, const char *tag, const NumberRule &rule)
{
    // The rule is set after binding, on the same box.
    ZyTextBox *box = textBox(column, tag);
    setNumberRule(box, rule);
    return box;
}

// Not editable unless asked; the insurer, tax office and municipality lists are the editable ones.
ZyComboBox *comboBox(const char *column, const char *tag, bool editable = false)
{
    auto *c = bound(new ZyComboBox, column, tag);
    c->setEditable(editable);
    return c;
}

// Every date picker is bound with the tag DBDateP.
ZyDatePicker *datePicker(const char *column) { return bound(new ZyDatePicker, column, "DBDateP"); }

ZyCheckBox *checkBox(const char *column, const char *caption)
{
    return bound(new ZyCheckBox(u(caption)), column, "DBCheck");
}

// A button of a command; its command id is its name.
template <class B = QPushButton> B *commandButton(const char *name, const char *caption, const char *tip = nullptr)
{
    auto *b = new B;
    b->setObjectName(u(name));
    b->setText(u(caption));
    // The command id equals the object name, so isWaiting and the connect functions address the
    // button by that one string.
    b->setProperty(kCommandProperty, u(name));
    if (tip)
        b->setToolTip(u(tip));
    return b;
}

// The button inside a text field (catalogue or file chooser): "<field>Button".
void fieldButton(QLineEdit *field)
{
    // The action sits at the trailing end of the field with a standard icon; being a QAction and
    // not a button, it is handled only by the action loop of applyCommandStates.
    QAction *a = field->addAction(field->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                  QLineEdit::TrailingPosition);
    // For a field named blz, the action and its command are both blzButton.
    const QString name = field->objectName() + QStringLiteral("Button");
    a->setObjectName(name);
    a->setProperty(kCommandProperty, name);
}

QTableView *grid(const char *name, QAbstractItemModel *model)
{
    // Whole rows are selected, and rows are fixed at 20 pixels; setUpGridDisplay adds the shared
    // display settings.
    auto *g = new QTableView;
    g->setObjectName(u(name));
    g->setModel(model);
    g->setAlternatingRowColors(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->setMinimumHeight(110);
    setUpGridDisplay(g);
    return g;
}

// Captions and fields in a grid, a given number of caption-field pairs to a row.
class Form {
public:
    // Each pair takes two grid columns, the caption at 2p and the field at 2p+1, and only the
    // field columns stretch. With two pairs the grid has columns 0 to 3 and stretches 1 and 3.
    Form(QWidget *page, int pairs) : m_layout(new QGridLayout(page)), m_pairs(pairs)
    {
        m_layout->setContentsMargins(4, 4, 4, 4);
        m_layout->setHorizontalSpacing(4);
        m_layout->setVerticalSpacing(2);
        for (int p = 0; p < pairs; ++p)
            m_layout->setColumnStretch(2 * p + 1, 1);
    }
    // A captioned field spanning `span` pairs; the caption names `buddy` when the field
    // holds more than one control.
    Form &add(const char *caption, QWidget *field, int span = 1, QWidget *buddy = nullptr)
    {
        // Wraps to a new row when too few pairs are left. The field spans 2·span−1 grid columns,
        // covering the caption columns of the pairs it takes. In the 4-pair header, span 3 at pair
        // 0 puts the caption at column 0, the field over columns 1 to 5, and the next caption at
        // column 6.
        place(span);
        auto *label = new QLabel(u(caption));
        label->setBuddy(buddy ? buddy : field);
        m_layout->addWidget(label, m_row, 2 * m_pair);
        m_layout->addWidget(field, m_row, 2 * m_pair + 1, 1, 2 * span - 1);
        m_pair += span;
        return *this;
    }
    // A field across the whole width whose long caption takes the first pair's field
    // column too, so that it does not widen the column of the shorter captions.
    Form &addLong(const char *caption, QWidget *field)
    {
        // A partly filled row is closed first; with two pairs the caption spans columns 0 and 1
        // and the field spans columns 2 and 3.
        if (m_pair > 0)
            newRow();
        auto *label = new QLabel(u(caption));
        label->setBuddy(field);
        m_layout->addWidget(label, m_row, 0, 1, 2);
        m_layout->addWidget(field, m_row, 2, 1, 2 * m_pairs - 2);
        // The row after a long field starts empty, so the next field begins on a new row.
        newRow();
        return *this;
    }
    // A field without caption in the field column of the next pair.
    Form &add(QWidget *field, int span = 1)
    {
        // The caption column of this pair stays empty.
        place(span);
        m_layout->addWidget(field, m_row, 2 * m_pair + 1, 1, 2 * span - 1);
        m_pair += span;
        return *this;
    }
    // A row of buttons across the whole width.
    Form &buttons(std::initializer_list<QWidget *> widgets)
    {
        // A partly filled row is closed first; the button row spans all 2·pairs columns, and the
        // stretch after the buttons keeps them on the left.
        if (m_pair > 0)
            newRow();
        auto *row = new QHBoxLayout;
        for (QWidget *w : widgets)
            row->addWidget(w);
        row->addStretch();
        m_layout->addLayout(row, m_row, 0, 1, 2 * m_pairs);
        newRow();
        return *this;
    }
    Form &newRow()
    {
        ++m_row;
        m_pair = 0;
        return *this;
    }
    // Stretches the row below the last one, so the filled rows keep their height at the top of the
    // page.
    void finish() { m_layout->setRowStretch(m_row + 1, 1); }
    QGridLayout *layout() const { return m_layout; }

private:
    void place(int span)
    {
        // In a 2-pair form with one pair filled, a span of 2 wraps because 1 + 2 > 2.
        if (m_pair + span > m_pairs)
            newRow();
    }
    QGridLayout *m_layout;
    // The pairs per row; m_row is the current grid row and m_pair the next free pair in it.
    int m_pairs;
    int m_row = 0;
    int m_pair = 0;
};

QWidget *page(QTabWidget *tabs, const char *title)
{
    // The tab owns the page, and the caller lays out its contents.
    auto *p = new QWidget;
    tabs->addTab(p, u(title));
    return p;
}

// --- the drop-down menus ------------------------------------------------------------

struct MenuDef {
    // The object name of the menu, and the prefix of its items' command ids.
    const char *name;
    const char *title; // for a sub-menu
    // Item captions in the order shown, numbered from 1 by addItems.
    std::vector<const char *> items;
};

// The seven sub-menus of Listen, in the order they are numbered 1 to 7 in that menu.
const std::vector<MenuDef> &listSubMenus()
{
    static const std::vector<MenuDef> m{
        {"mnuDropMenuListenAbschlag",
         "Abschläge",
         {"Abschlagsliste (bar + unbar, nach Lohnmonat)", "Abschlagsliste (nur unbar, unbestätigt, nach Zahldatum)",
          "Abschlags-Summenliste (bar + unbar, nach Lohnmonat)"}},
        {"mnuDropMenuListenEinsatz",
         "Einsätze",
         {"Auftragsliste (intern und extern, chronologisch)", "Baustellenliste", "Einsatzliste", "Vorsorgekartei"}},
        {"mnuDropMenuListenEinAus",
         "Eintritt / Austritt",
         {"Austrittsliste (alphabetisch)", "Austrittsliste (numerisch)", "Eintrittsliste (alphabetisch)",
          "Eintrittsliste (numerisch)", "Befristungen (alphabetisch)", "Befristungen (numerisch)"}},
        {"mnuDropMenuListenKK",
         "Krankenkassen",
         {"Krankenkassenliste (Bewerber)", "Krankenkassenliste (Klienten)", "Krankenkassenliste (Mitarbeiter)"}},
        {"mnuDropMenuListenStunden",
         "Leistungserfassung",
         {"Lohnartenliste (alle Mitarbeiter)", "Lohnartenliste (ein Mitarbeiter)", "Lohnarten-Summenliste"}},
        {"mnuDropMenuListenPGS",
         "Personengruppen",
         {"Kurzfristig Beschäftigte (PGS 110)", "Geringfügig Beschäftigte (PGS 109)", "Gleitzonenfälle",
          "Liste Lohnsteuerklasse 6 (alphabetisch)", "Liste Lohnsteuerklasse 6 (numerisch)", "Mini-Job-Liste",
          "Behinderte Mitarbeiter weniger als 50% Behinderung",
          "Schwerbehinderte Mitarbeiter 50% und mehr Behinderung"}},
        {"mnuDropMenuListenVMA",
         "VMA/Fahrgeld",
         {"VMA-Liste (Jahresliste, einschl. Nichteinsatzzeiten", "VMA-Liste (Jahresliste, ohne Nichteinsatzzeiten)",
          "VMA-Liste (Monatsliste, einschl. Nichteinsatzzeiten)", "VMA-Liste (Monatsliste, ohne Nichteinsatzzeiten)"}},
    };
    return m;
}

// The named menu of each drop-down control; items of "Listen" after its sub-menus
// and separator (items 1 to 8) start at 9.
const std::vector<MenuDef> &mainMenus()
{
    // One entry per menu button, in index order 0 to 4: Datei, Wechseln Zu, Listen, Extras, Hilfe.
    static const std::vector<MenuDef> m{
        {"mnuDropMenuDatei", nullptr, {"Beenden"}},
        {"mnuDropMenuWechselnZu",
         nullptr,
         {"Abrechnung", "Adressen", "Aufträge", "Disposition (Dispotafel)", "Disposition (Matching)", "Kassenbuch",
          "Kunden", "Personal", "Rechnungen", "Stundenerfassung", "Tagesübersicht", "Termine", "Verwaltung"}},
        {"mnuDropMenuListen",
         nullptr,
         {"Ausgabeliste", "Checkliste", "Exportliste", "Gesundheitsuntersuchungen (alle)",
          "Gesundheitsuntersuchungen (fällige)", "Lohnsteuerkarten-Kontrollliste (alphabetisch)",
          "Lohnsteuerkarten-Kontrollliste (numerisch)", "Personalliste (alphabetisch)", "Personalliste (numerisch)",
          "Personalliste monatlich (alphabetisch)", "Personalliste monatlich (numerisch)", "Rückstellungsliste",
          "Stammdatenänderungsliste", "Umgruppierungsliste", "Unfallanzeigen-Liste", "Zeitkonto (Jahresübersicht)",
          "Zeitkonto (Stichtag)"}},
        {"mnuDropMenuExtras",
         nullptr,
         {"Dispokarte drucken", "Exportieren", "Historieneintrag löschen", "Individuelle Angebote",
          "Konsistenz prüfen", "Mitarbeiter-Ausweis drucken", "Mitarbeiter in Filiale wechseln", "Synchronisieren"}},
        {"mnuDropMenuHilfe", nullptr, {"Hilfe zu Tesk.Zy", "Online-Support anfordern"}},
    };
    return m;
}

// An item numbered within its menu: the menu's number within the control and the
// item's number, both from 1, and its command id.
void number(QAction *a, const char *menu, int menuNumber, int item)
{
    // Separators get numbers too, so the numbering runs on through them; only other actions get a
    // command id, e.g. mnuDropMenuListen/9 for Ausgabeliste.
    a->setProperty("MenuNumber", menuNumber);
    a->setProperty("ItemNumber", item);
    if (!a->isSeparator())
        a->setProperty(kCommandProperty, QStringLiteral("%1/%2").arg(QLatin1String(menu)).arg(item));
}

void addItems(QMenu *menu, const MenuDef &def, int menuNumber, int first)
{
    // Numbers the items upward from first, each with the definition's name as its command prefix.
    int item = first;
    for (const char *text : def.items)
        number(menu->addAction(u(text)), def.name, menuNumber, item++);
}

} // namespace

// --- the window ---------------------------------------------------------------------

frmPersonal *frmPersonal::instance()
{
    // Creates the window on first use, or after the last one was destroyed; loaded() returns it
    // without creating one, so it may return null.
    if (!personalWindow())
        personalWindow() = new frmPersonal;
    return personalWindow();
}

frmPersonal *frmPersonal::loaded() { return personalWindow(); }

// Builds the captions once from instance(), which creates the window if none exists; the column is
// lowercased for the lookup, and an unknown column gives an empty string.
QString frmPersonal::fieldCaption(const QString &column)
{
    // The captions are those of the window's build; they do not change while it lives.
    static const QHash<QString, QString> captions = formCaptions(instance());
    return captions.value(column.toLower());
}

frmPersonal::frmPersonal()
{
    setObjectName(QStringLiteral("frmPersonal"));
    setWindowTitle(QStringLiteral("Personal"));
    // build() must come first: the connect functions and applyCommandStates work on the controls
    // it creates.
    build();
    personal::connectRecordEditing(this);
    personal::connectCatalogueButtons(this);
    personal::connectSVMeldung(this);
    personal::connectPageActions(this);
    personal::connectQualificationButtons(this);
    personal::connectFieldRules(this);
    personal::connectDocuments(this);
    personal::connectInsurerField(this);
    personal::connectCommands(this);
    // Sets every command's enabled state once all commands exist.
    applyCommandStates();
    // Designed for 1024 x 768; here at least the work area of a 1280 x 800 screen.
    QSize size(1280, 800);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
    // Registered only after it is fully built and sized.
    fktAllRegisterWindow(this);
}

QWidget *frmPersonal::control(const QString &name) const
{
    // The window's controls never change their names: each is searched for once.
    QPointer<QWidget> &known = m_controls[name];
    if (!known)
        known = findChild<QWidget *>(name);
    return known;
}

// Out-of-range indexes give null through QList::value; the bar list holds 26 buttons, index 25
// being the one on the Auftragsbez. page.
QPushButton *frmPersonal::ctlComButton(int index) const { return m_comButtons.value(index); }

QPushButton *frmPersonal::ctlMenu(int index) const { return m_menuButtons.value(index); }

QMenu *frmPersonal::pop(int index) const { return m_pops.value(index); }

QRadioButton *frmPersonal::kindButton(PersonKind kind) const { return m_kindButtons.value(static_cast<int>(kind)); }

// Tab sets count from 1: tabSet(1) is the employment set, and tabSet(0) gives null.
QTabWidget *frmPersonal::tabSet(int number) const { return m_tabSets.value(number - 1); }

const QList<int> &frmPersonal::employeeButtons()
{
    // Bar indexes that are enabled only while the employee switch is on, e.g. 0 Neu, 14 Abschläge
    // and 16 Historie.
    static const QList<int> buttons{0, 4, 7, 8, 9, 10, 11, 12, 14, 16, 17, 18, 19, 20, 21};
    return buttons;
}

void frmPersonal::setEmployeeButtonsOn(bool on)
{
    // The switch is stored first, then every command's state is worked out again.
    m_employeeButtonsOn = on;
    applyCommandStates();
}

void frmPersonal::applyCommandStates()
{
    // Only buttons with a command id are touched; all others keep their state.
    for (QAbstractButton *b : findChildren<QAbstractButton *>()) {
        const QString command = b->property(kCommandProperty).toString();
        if (command.isEmpty())
            continue;
        bool on = !isWaiting(QStringLiteral("frmPersonal"), command);
        // The index in the bar, or -1 for buttons outside it; a QToolButton casts to null and is
        // not found either.
        const int index = static_cast<int>(m_comButtons.indexOf(qobject_cast<QPushButton *>(b)));
        // The standing advances are taken over for employees only.
        if ((index >= 0 && employeeButtons().contains(index)) || command == QLatin1String("ctlAbschEintragen"))
            on = on && m_employeeButtonsOn;
        b->setEnabled(on);
    }
    // Actions, including field buttons and menu items, follow only the waiting state.
    for (QAction *a : findChildren<QAction *>()) {
        const QString command = a->property(kCommandProperty).toString();
        if (!command.isEmpty())
            a->setEnabled(!isWaiting(QStringLiteral("frmPersonal"), command));
    }
}

void frmPersonal::buildMenu(int index)
{
    // An index without a menu button returns here, before mainMenus().at could throw.
    QMenu *menu = pop(index);
    if (!menu)
        return;
    // clear() removes the actions, but sub-menus stay children of the menu, so they are deleted
    // first; without this, each rebuild would leave the old sub-menus behind.
    qDeleteAll(menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
    menu->clear();
    const MenuDef &def = mainMenus().at(static_cast<size_t>(index));
    menu->setObjectName(u(def.name));
    // Listen: the seven sub-menus are items 1 to 7 of menu 1 and menus 2 to 8 for their own items,
    // the separator is item 8, and the plain items start at 9. For example, Einsätze is
    // mnuDropMenuListen/2 and its Baustellenliste is mnuDropMenuListenEinsatz/2.
    if (index == 2) {
        int item = 1;
        int menuNumber = 2;
        for (const MenuDef &sub : listSubMenus()) {
            QMenu *subMenu = menu->addMenu(u(sub.title));
            subMenu->setObjectName(u(sub.name));
            number(subMenu->menuAction(), def.name, 1, item++);
            addItems(subMenu, sub, menuNumber++, 1);
        }
        number(menu->addSeparator(), def.name, 1, item++);
        addItems(menu, def, 1, item);
    } else {
        addItems(menu, def, 1, 1);
    }
    // Once connected, the new actions get their enabled state from the waiting state.
    personal::connectMenuCommands(this, menu);
    applyCommandStates();
}

void frmPersonal::closeEvent(QCloseEvent *event)
{
    // Closing is handed to fktAllCloseWindow together with the event.
    fktAllCloseWindow(this, event);
}

void frmPersonal::build()
{
    auto *content = new QWidget;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Resizable, so the content follows the window's size, and scroll bars appear only when the
    // window is smaller than the content needs.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    outer->addWidget(scroll);

    // Made to fit a screen of 1024 x 768 with the window's frame: the header across the
    // whole width, below it the tab sets and beside them the button bar.
    auto *left = new QVBoxLayout(content);
    left->setContentsMargins(4, 4, 4, 4);
    left->setSpacing(3);

    // Top line: menu buttons, header caption, kind buttons, help.
    auto *top = new QHBoxLayout;
    left->addLayout(top);
    const char *const menuCaptions[] = {"Datei", "Wechseln Zu...", "Listen", "Extras", "Hilfe"};
    // m_menuButtons and m_pops share the indexes 0 to 4 that pop and buildMenu use.
    for (int i = 0; i < 5; ++i) {
        auto *b = new QPushButton(u(menuCaptions[i]));
        b->setObjectName(QStringLiteral("ctlMenu_%1").arg(i));
        // The window owns the menus, and buildMenu fills them.
        auto *menu = new QMenu(this);
        m_menuButtons << b;
        m_pops << menu;
        // The menu opens 16 pixels left of the button's right edge, on its lower edge.
        connect(b, &QPushButton::clicked, this,
                [b, menu] { menu->popup(b->mapToGlobal(QPoint(b->width() - 16, b->height()))); });
        top->addWidget(b);
    }
    top->addStretch();
    m_header = new QLabel(QStringLiteral("Personalstamm"));
    m_header->setObjectName(QStringLiteral("Überschrift"));
    QFont headerFont = m_header->font();
    // 1.6 times the default size, in bold.
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.6);
    headerFont.setBold(true);
    m_header->setFont(headerFont);
    top->addWidget(m_header);
    top->addStretch();
    const char *const kindNames[] = {"ctlPerOptMA", "ctlPerOptBE", "ctlPerOptKL"};
    const char *const kindCaptions[] = {"Mitarbeiter", "Bewerber", "Klienten"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(u(kindCaptions[i]));
        b->setObjectName(u(kindNames[i]));
        b->setBackgroundRole(QPalette::Window);
        b->setAutoFillBackground(true);
        QPalette p = b->palette();
        // Only the first button, Mitarbeiter, starts checked and in the chosen colour.
        p.setColor(QPalette::Window, oleColor(i == 0 ? kKindChosenColour : kKindOtherColour));
        b->setPalette(p);
        b->setChecked(i == 0);
        // The button's index is the kind value passed to fktPerBewSwitch.
        const auto kind = static_cast<quint8>(i);
        connect(b, &QRadioButton::clicked, this, [this, kind] {
            // The switch leaves its errors to its caller; here that is the click, and
            // nothing may leave the event loop.
            try {
                // The switch empties the window: the record's edits first; Abbrechen keeps the kind.
                const quint8 current = personnel().personKind;
                // Clicking the kind already shown skips the settling and switches at once. When
                // settling fails, the current kind's button is checked again if findPersonKind
                // knows that kind.
                if (kind != current && !personal::settleShownRecord()) {
                    if (findPersonKind(current))
                        kindButton(static_cast<PersonKind>(current))->setChecked(true);
                    return;
                }
                fktPerBewSwitch(kind);
            } catch (const std::exception &) {
                // The step is 0 here; exceptions not derived from std::exception are not caught.
                fktAllErrorHandler(QStringLiteral("fktPerBewSwitch"), QString(), 0);
            }
        });
        m_kindButtons << b;
        top->addWidget(b);
    }
    top->addWidget(commandButton<QToolButton>("ctlComHelp", "?", "Hilfe anzeigen zum Thema"));

    // Header: person key, names and data on the left, pay on the right, then the photo.
    auto *headerRow = new QHBoxLayout;
    left->addLayout(headerRow);
    auto *person = new QWidget;
    headerRow->addWidget(person, 1);
    // Four caption-field pairs to a row.
    Form h(person, 4);
    {
        auto *keyRow = new QWidget;
        auto *keyLayout = new QHBoxLayout(keyRow);
        keyLayout->setContentsMargins(0, 0, 0, 0);
        keyLayout->setSpacing(3);
        // persnr_E and Fil are only named, while persnr is bound as DBInteger; all three keep a
        // minimum width of 50 and stretch equally.
        auto *entry = named(new ZyTextBox, "persnr_E");
        auto *number = textBox("persnr", "DBInteger");
        auto *branch = named(new ZyComboBox, "Fil");
        for (QWidget *w : {static_cast<QWidget *>(entry), static_cast<QWidget *>(number), static_cast<QWidget *>(branch)}) {
            w->setMinimumWidth(50);
            keyLayout->addWidget(w, 1);
        }
        const struct {
            const char *name;
            const char *text;
            const char *tip;
        } steps[] = {{"ctlNumLinks", "<", "numerisch zurückblättern"},
                     {"ctlNumRechts", ">", "numerisch vorblättern"},
                     {"ctlAlphLinks", "A<", "alphabetisch zurückblättern"},
                     {"ctlAlphRechts", "A>", "alphabetisch vorblättern"}};
        // Numeric and alphabetic paging buttons, each with its name as command id.
        for (const auto &st : steps)
            keyLayout->addWidget(commandButton<QToolButton>(st.name, st.text, st.tip));
        keyLayout->addWidget(commandButton<QToolButton>("ctlAuswahlNum", "Auswahl"));
        auto *staat = bound(new ZyMultiColumnCombo, "staat", "DBMLCombo1");
        staat->setHelpContextID(3); // the state's number
        auto *kst = bound(new ZyMultiColumnCombo, "kst", "DBMLCombo1");
        kst->setHelpContextID(1); // the cost centre's number
        auto *share = new QWidget;
        auto *shareLayout = new QHBoxLayout(share);
        shareLayout->setContentsMargins(0, 0, 0, 0);
        shareLayout->setSpacing(3);
        // The share of a position as a percentage, with its = button ctlStelleCalc beside it.
        shareLayout->addWidget(textBox("BeschAnt", "DBProzent", NumberRule::percent()), 1);
        shareLayout->addWidget(commandButton<QToolButton>("ctlStelleCalc", "=", "Stelle berechnen"));

        // The key row is wide: it takes three pairs, so that the field columns stay narrow.
        h.add("Personalnummer", keyRow, 3);
        // Fills pair 3 of row 0, beside the three-pair key row.
        h.add("Tarifbindung", checkBox("TarBindung", ""));
        h.add("Name", textBox("name", "DBText"));
        h.add("Vorname", textBox("vorname", "DBText"));
        h.add("Namensvorsatz", textBox("NameVorsatz", "DBText"));
        h.add("Entgeltgruppe", bound(new ZyMultiColumnCombo, "TarDD", "DBMLCombo2"));
        h.add("Geburtsdatum", textBox("geb", "DBDate"));
        h.add("Geburtsname", textBox("gebname", "DBText"));
        h.add("Geburtsort", textBox("gebort", "DBText"));
        // Named only, not bound to a column.
        h.add("gilt ab", named(new ZyMultiColumnCombo, "ctlPHist"));
        h.add("Geschl.", comboBox("geschl", "DBCombo"));
        h.add("Staatsangehörigkeit", staat);
        h.add("Status", comboBox("status", "DBCombo"));
        h.add("Stelle", share);
        h.add("Tätigk.", comboBox("ttg", "DBCombo"));
        h.add("Bereich", comboBox("tber", "DBCombo"));
        h.add("Kostenstelle", kst);
        h.add("Referenz", textBox("persnr_Ref", "DBText"));
        // The pay fields begin on a row of their own.
        h.newRow();
        h.add("Stunden-Produktivlohn", textBox("PLohn", "DBFloat", NumberRule::paidAmount()));
        h.add("Stunden-Grundlohn", textBox("stdlohn", "DBFloat", NumberRule::paidAmount()));
        h.add("Monats-Grundgehalt", textBox("gehalt", "DBFloat", NumberRule::paidAmount()));
        h.add("Mon.-Produktivgehalt", textBox("PGehalt", "DBFloat", NumberRule::paidAmount()));
        h.add("aussertar. Zul. prod.", textBox("TarZulage", "DBFloat", NumberRule::paidAmount()));
        h.add("aussertar. Zul. unprod.", textBox("TarZulageUP", "DBFloat", NumberRule::paidAmount()));
        h.add("Arbeitszeit monatlich", textBox("std", "DBFloat", NumberRule::notNegative()));
        h.add("Arbeitszeit wöchentl.", textBox("wostd", "DBFloat", NumberRule::notNegative()));
        // Filled by the window from the chosen state and pay group.
        for (const char *column : {"staat_st", "staat1", "TarID", "TarSN"}) {
            auto *hidden = textBox(column, "AutoDB");
            hidden->setVisible(false);
            // Hidden widgets take no space, so all four can share cell 0,0.
            h.layout()->addWidget(hidden, 0, 0);
        }
        h.finish();
    }

    auto *photoColumn = new QVBoxLayout;
    auto *photo = named(new QLabel, "Bild");
    // Fixed at 105 × 130; WhoChng below it gets the same width.
    photo->setFixedSize(105, 130);
    photo->setFrameShape(QFrame::Box);
    photo->setAlignment(Qt::AlignCenter);
    photo->setScaledContents(true);
    photoColumn->addWidget(photo);
    auto *who = named(new ZyTextBox, "WhoChng");
    // Locked: shown, but not open to input.
    who->setLocked(true);
    who->setFixedWidth(105);
    photoColumn->addWidget(who);
    photoColumn->addStretch();
    headerRow->addLayout(photoColumn);

    // Upper tab sets: employment and addresses side by side.
    for (int i = 1; i <= 4; ++i) {
        // OsenXPTab1 to OsenXPTab4 sit at indexes 0 to 3, while tabSet() numbers them from 1.
        auto *tabs = new QTabWidget;
        tabs->setObjectName(QStringLiteral("OsenXPTab%1").arg(i));
        m_tabSets << tabs;
    }
    auto *body = new QHBoxLayout;
    left->addLayout(body, 1);
    auto *tabsColumn = new QVBoxLayout;
    body->addLayout(tabsColumn, 1);
    auto *upper = new QHBoxLayout;
    tabsColumn->addLayout(upper);
    // Employment and addresses share the upper row at 2 : 3.
    upper->addWidget(m_tabSets[0], 2);
    upper->addWidget(m_tabSets[1], 3);

    QTabWidget *employment = m_tabSets[0];
    {
        Form f(page(employment, "Eintritt / Austritt"), 2);
        f.add("Eintrittsdatum", datePicker("ein"));
        f.add("Probezeit bis", datePicker("probe"));
        f.add("Austrittsdatum", datePicker("aus"));
        // The Prüfen button sits in a field column without a caption.
        f.add(commandButton("ctlPrüfen", "Prüfen"));
        f.add(checkBox("Befristet", "befristet"));
        f.finish();
    }
    {
        Form f(page(employment, "Befristungen"), 2);
        f.add("1. Befristung", datePicker("BefristetBis"));
        f.add("2. Befristung", datePicker("BefristetBis2"));
        f.add("3. Befristung", datePicker("BefristetBis3"));
        f.add("4. Befristung", datePicker("BefristetBis4"));
        f.add("5. Befristung", datePicker("BefristetBis5"));
        f.newRow();
        f.add("Grund der Befristung", textBox("BefGrund", "DBText"), 2);
        f.finish();
    }
    {
        Form f(page(employment, "Historie"), 1);
        f.add("vorher beschäftigt als", comboBox("vorher_als", "DBComboID"));
        f.add("vorherige Beschäftigungsverhältnisse", textBox("zweitb", "DBText"));
        f.finish();
    }
    {
        Form f(page(employment, "Austritt"), 1);
        f.add("Grund des Austritts", comboBox("KndGrund", "DBCombo"));
        f.add("gekündigt am", datePicker("GekAm"));
        f.finish();
    }

    QTabWidget *addresses = m_tabSets[1];
    // Two address pages from the same form, with the column names chosen per page.
    for (int n = 1; n <= 2; ++n) {
        const bool first = n == 1;
        // The fields, and beside them the column of their buttons.
        auto *addressPage = page(addresses, first ? "Adresse 1" : "Adresse 2");
        auto *pageRow = new QHBoxLayout(addressPage);
        pageRow->setContentsMargins(0, 0, 4, 0);
        pageRow->setSpacing(0);
        auto *addressFields = new QWidget;
        pageRow->addWidget(addressFields, 1);
        Form f(addressFields, 2);
        static const char *const first1[] = {"adrbei", "adresse", "Land1", "plz", "ort", "tel", "fax", "tel_2", "email"};
        static const char *const second[] = {"adrbei2", "adresse2", "Land2", "plz2",  "ort2",
                                             "tel2",    "fax2",     "tel_22", "email2"};
        // Both arrays are in the same order, so index k is the same field on either page.
        const char *const *names = first ? first1 : second;
        f.add("bei", textBox(names[0], "DBText"), 2);
        f.add("Strasse u. Hausnr.", textBox(names[1], "DBText"), 2);
        f.add("Land", textBox(names[2], "DBText"));
        f.add("PLZ", textBox(names[3], "DBText"));
        f.add("Ort", textBox(names[4], "DBText"), 2);
        f.add("Telefon", textBox(names[5], "DBText"));
        f.add("Fax", textBox(names[6], "DBText"));
        f.add("Telefon alternativ", textBox(names[7], "DBText"));
        f.add("Email", textBox(names[8], "DBText"));
        f.finish();
        auto *side = new QVBoxLayout;
        side->setContentsMargins(0, 4, 0, 4);
        side->setSpacing(2);
        // Each page has its own command ids: ctlDial1 and ctlDial2 on the first, ctlDial3 and
        // ctlDial4 on the second.
        for (QWidget *b : {static_cast<QWidget *>(
                               commandButton<QToolButton>(first ? "ctlZwischenablage" : "ctlZwischenablage2", "❐")),
                           static_cast<QWidget *>(commandButton<QToolButton>(first ? "ctlDial1" : "ctlDial3", "☎")),
                           static_cast<QWidget *>(commandButton<QToolButton>(first ? "ctlDial2" : "ctlDial4", "☎")),
                           static_cast<QWidget *>(commandButton<QToolButton>(first ? "ctlSendMail1" : "ctlSendMail2", "✉")),
                           static_cast<QWidget *>(commandButton<QToolButton>(first ? "ctlOrtKat1" : "ctlOrtKat2", "…"))})
            side->addWidget(b);
        side->addStretch();
        pageRow->addLayout(side);
    }

    // Lower half: the details and the lists side by side; the button bar on the right.
    auto *lower = new QHBoxLayout;
    tabsColumn->addLayout(lower, 1);
    // Details and lists share the lower row at 2 : 1.
    lower->addWidget(m_tabSets[2], 2);
    lower->addWidget(m_tabSets[3], 1);

    QTabWidget *details = m_tabSets[2];
    {
        Form f(page(details, "Beruf"), 2);
        auto *occupation = textBox("beruf1", "DBText");
        // A catalogue button inside the occupation field.
        fieldButton(occupation);
        f.add("Beruf", occupation);
        f.add("Beruf Statistik", comboBox("beruf1_st", "DBComboID"));
        f.add("einsetzbar auch als", textBox("beruf2", "DBText"));
        f.add("einsetzbar auch als", textBox("beruf3", "DBText"));
        f.add("Schlüssel extern", textBox("berufExtKey", "DBText"));
        f.add("Führerschein", comboBox("fschein", "DBCombo"));
        f.add("KfZ-Kennzeichen", textBox("kfz", "DBText"));
        f.add("Organisationseinheit", textBox("OrgEinh", "DBText"));
        f.addLong("benötigte Qualifikationen (für AV)", textBox("BenQual", "DBText"));
        f.addLong("besondere Merkmale der Tätigkeit (für AV)", textBox("BesMerkm", "DBText"));
        f.buttons({commandButton("ctlQKat", "Q-Kat.", "dem Mitarbeiter Qualifikationen (über Kategorien) zuordnen"),
                   commandButton("ctlQSchl", "Q-Schl.", "dem Mitarbeiter Qualifikationen (über Schlüssel) zuordnen")});
        f.finish();
    }
    {
        Form f(page(details, "Urlaub"), 2);
        f.add("Urlaubsanspruch", textBox("urlanspr", "DBFloat", NumberRule::notNegative()));
        f.add("Urlaubskonto aktuell", textBox("kto_url", "NODB"));
        f.add("Urlaub genommen", textBox("url_genommen", "DBFloat"));
        f.add("Urlaubskonto Vorjahr", textBox("kto_urlvj", "NODB"));
        f.add("Urlaub Vorjahr", textBox("url_vorjahr", "DBFloat"));
        f.add("Urlaubsanspr. tats.", textBox("Url_gesetz", "NODB"));
        f.add("Urlaubsgeld", textBox("MAleist23", "DBFloat", NumberRule::paidAmount()));
        f.add("Urlaubsanspr. erarb.", textBox("Url_erarb", "NODB"));
        for (const char *column : {"kto_url", "kto_urlvj", "Url_gesetz", "Url_erarb"})
            control<ZyTextBox>(u(column))->setLocked(true);
        f.buttons({commandButton("ctlUrlNeuBer", "Urlaub neu berechnen")});
        f.finish();
    }
    {
        Form f(page(details, "SV"), 2);
        f.add("Versicherungsnr.", textBox("rv_nr", "DBText"));
        f.add("SV-Schlüssel", textBox("sv", "DBText"));
        auto *insurer = new QWidget;
        auto *insurerLayout = new QHBoxLayout(insurer);
        insurerLayout->setContentsMargins(0, 0, 0, 0);
        // The editable insurer list, with its edit button beside it.
        insurerLayout->addWidget(comboBox("kk", "DBCombo", true), 1);
        insurerLayout->addWidget(commandButton<QToolButton>("ctlKKBearbeiten", "…"));
        f.add("Krankenversicherung", insurer);
        f.add("Berufskennziffer", textBox("kz", "DBText"));
        f.add("Stellung im Beruf", comboBox("B1", "DBCombo"));
        f.add("Ausbildung", comboBox("B2", "DBCombo"));
        f.add("Personengruppenschlüssel", comboBox("PGS", "DBCombo"));
        f.add(checkBox("Elternsch", "Elternschaft"));
        auto *reason = new QWidget;
        auto *reasonLayout = new QHBoxLayout(reason);
        reasonLayout->setContentsMargins(0, 0, 0, 0);
        reasonLayout->addWidget(named(new ZyMultiColumnCombo, "SVMeldung"), 1);
        reasonLayout->addWidget(commandButton("ctlSVMeldung", "SV-Meldung"));
        // The reason list and its button take both pairs of the row.
        f.add(reason, 2);
        f.finish();
    }
    {
        Form f(page(details, "Zahlungen"), 2);
        f.add("IBAN", textBox("IBAN", "DBText"));
        f.add("SWIFT", textBox("SWIFT", "DBText"));
        f.add("Auszahlungsart", comboBox("ausz", "DBComboID"));
        auto *bankRow = new QWidget;
        auto *bankLayout = new QHBoxLayout(bankRow);
        bankLayout->setContentsMargins(0, 0, 0, 0);
        bankLayout->addWidget(comboBox("bank", "DBCombo"), 1);
        bankLayout->addWidget(commandButton<QToolButton>("ctlBankenListe", "↻"));
        f.add("Bankverbindung", bankRow);
        auto *bankCode = textBox("blz", "DBInteger", NumberRule::notNegative());
        fieldButton(bankCode);
        f.add("BLZ", bankCode);
        f.add("Kontonummer", textBox("kto", "DBText"));
        f.add("Kontoinhaber", textBox("inhaber", "DBText"));
        f.add("Vertragsstrafe", textBox("VStrafe", "DBFloat", NumberRule::paidAmount()));
        // Each standing advance with its day in one field column: two to a row.
        const char *const advances[] = {"1. Abschlag", "2. Abschlag", "3. Abschlag", "4. Abschlag"};
        for (int i = 0; i < 4; ++i) {
            const QByteArray amount = "AbschlZ" + QByteArray::number(i + 1);
            const QByteArray day = "AbschlD" + QByteArray::number(i + 1);
            auto *pair = new QWidget;
            auto *pairLayout = new QHBoxLayout(pair);
            pairLayout->setContentsMargins(0, 0, 0, 0);
            pairLayout->setSpacing(4);
            // The day of the month the advance is paid on, kept as text.
            auto *dayField = textBox(day.constData(), "DBText", NumberRule::wholeFromTo(1, 31));
            auto *dayCaption = new QLabel(QStringLiteral("zum"));
            dayCaption->setBuddy(dayField);
            auto *amountField = textBox(amount.constData(), "DBFloat", NumberRule::paidAmount());
            pairLayout->addWidget(amountField, 3);
            pairLayout->addWidget(dayCaption);
            pairLayout->addWidget(dayField, 1);
            // The caption's buddy is the amount field, not the composite pair widget; the four
            // advances fill two rows of the 2-pair form.
            f.add(advances[i], pair, 1, amountField);
        }
        f.add(checkBox("Pfaend", "Pfändung"));
        // Besides the bar indexes, applyCommandStates also ties this button to the employee
        // switch.
        f.add(commandButton("ctlAbschEintragen", "Abschläge eintragen"));
        f.finish();
    }
    {
        auto *remarks = page(details, "Bem.");
        auto *layout = new QVBoxLayout(remarks);
        // The Bem. page holds only the multi-line field, bound with the tag DBBlob.
        layout->addWidget(bound(new ZyMultiLineTextBox, "sachen", "DBBlob"));
    }
    {
        Form f(page(details, "Zeitkonto"), 2);
        f.add("Transponder-Nummer", textBox("TransponderNr", "DBText"));
        f.add(checkBox("AZKtoJN", "führt Zeitkonto"));
        f.add("Limit Zeitkonto", textBox("AZKtoLimit", "DBFloat"));
        f.add("Zeitkonto täglich", textBox("AZKtoTgl", "DBFloat"));
        f.add("Überstunden 1 ab Std.", textBox("MAleist20", "DBFloat", NumberRule::notNegative()));
        f.add("Überstunden 2 ab Std.", textBox("MAleist19", "DBFloat", NumberRule::notNegative()));
        f.add("Samstag 2 ab Std.", textBox("SaAufteilung", "DBFloat", NumberRule::notNegative()));
        auto *balance = textBox("kto_vaz", "NODB");
        balance->setLocked(true);
        f.add("Zeitkonto aktuell", balance);
        f.finish();
    }
    {
        Form f(page(details, "Auftragsbez."), 2);
        f.add("VMA pro Tag", textBox("MAleist01", "DBFloat", NumberRule::paidAmount()));
        f.add("VMA pro Stunde", textBox("MAleist31", "DBFloat", NumberRule::paidAmount()));
        f.add("Fahrgeld pro Tag", textBox("MAleist04", "DBFloat", NumberRule::paidAmount()));
        f.add("Fahrgeld pro Kilometer", textBox("MAleist06", "DBFloat", NumberRule::paidAmount()));
        f.add("Übernachtungsgeld", textBox("MAleist02", "DBFloat", NumberRule::paidAmount()));
        f.add("Prämie pro Tag", textBox("MAleist05", "DBFloat", NumberRule::paidAmount()));
        f.add("Prämie pro Stunde", textBox("MAleist03", "DBFloat", NumberRule::paidAmount()));
        f.add("... ab Std. pro Tag", textBox("auslose_ab", "DBFloat", NumberRule::notNegative()));
        f.add("... ab Kilometer", textBox("km_ab", "DBFloat", NumberRule::notNegative()));
        // Named like a bar button; build appends it to the bar list as index 25 once this page
        // exists.
        f.buttons({commandButton("ctlComButton_25", "Transponder", "Transponder für Zeiterfassung zuweisen")});
        f.finish();
    }
    {
        auto *benefits = page(details, "VWL");
        auto *layout = new QVBoxLayout(benefits);
        // The data control is created before its grid, which shows the control's model; showIn
        // then applies the shown columns.
        m_adodc3 = new GridDataControl(this);
        m_adodc3->setObjectName(QStringLiteral("Adodc3"));
        m_vwlListe = grid("VWLListe", m_adodc3->model());
        // Each entry gives the column, its caption, and for amounts and dates a display kind.
        m_adodc3->setShownColumns({{"vwl_Typ", "Typ"},
                                   {"vwl_vertr", "Vertragsnummer"},
                                   {"vwl_empf", "Empfänger"},
                                   {"vwl_blz", "BLZ"},
                                   {"vwl_bank", "Bank"},
                                   {"vwl_kto", "Konto-Nr."},
                                   {"vwl_betr", "Betrag (EUR)", GridShow::Currency},
                                   {"vwl_von", "gilt von", GridShow::Date},
                                   {"vwl_bis", "gilt bis", GridShow::Date}});
        m_adodc3->showIn(m_vwlListe);
        layout->addWidget(m_vwlListe, 1);
        auto *fields = new QWidget;
        Form f(fields, 2);
        f.add("AG-Zuschuss 1", textBox("vwl_AG", "DBFloat", NumberRule::paidAmount()));
        f.add("gewährt ab", textBox("vwl_ab", "DBDate"));
        f.add("AG-Zuschuss 2", textBox("vwl_AG2", "DBFloat", NumberRule::paidAmount()));
        f.add("gewährt ab", textBox("vwl_ab2", "DBDate"));
        f.buttons({commandButton("ctlVWLNeu", "Neu"), commandButton("ctlVWLSpeichern", "Speichern"),
                   commandButton("ctlVWLLöschen", "Löschen")});
        layout->addWidget(fields);
    }
    {
        Form f(page(details, "Steuer"), 2);
        f.add("Steuer-ID", textBox("SteuerID", "DBText"));
        f.add("ETIN", textBox("eTIN", "DBText"));
        auto *office = new QWidget;
        auto *officeLayout = new QHBoxLayout(office);
        officeLayout->setContentsMargins(0, 0, 0, 0);
        officeLayout->addWidget(comboBox("fa", "DBCombo", true), 1);
        officeLayout->addWidget(commandButton<QToolButton>("ctlFinAmtList", "↻"));
        f.add("Finanzamt", office);
        auto *officeNumber = textBox("fa_nr", "DBText");
        fieldButton(officeNumber);
        f.add("Finanzamt-Nr.", officeNumber);
        f.add("Lohnsteuerkarte", comboBox("LStKarte", "DBCombo"));
        f.add("Steuerklasse", textBox("stklasse", "DBInteger", NumberRule::wholeFromTo(1, 6)));
        f.add("Kinderfreibeträge", textBox("kinder", "DBFloat", NumberRule::notNegative()));
        f.add("Familienstand", comboBox("famstand", "DBComboID"));
        f.add("Freibetrag / Monat", textBox("fb_monat", "DBFloat", NumberRule::paidAmount()));
        f.add("Freibetrag / Jahr", textBox("fb_jahr", "DBFloat", NumberRule::paidAmount()));
        f.add("Konfession", comboBox("konfess", "DBCombo"));
        f.add("Konfession Ehegatte", comboBox("konfesse", "DBCombo"));
        auto *municipality = new QWidget;
        auto *municipalityLayout = new QHBoxLayout(municipality);
        municipalityLayout->setContentsMargins(0, 0, 0, 0);
        municipalityLayout->addWidget(comboBox("gemeinde", "DBCombo", true), 1);
        municipalityLayout->addWidget(commandButton<QToolButton>("ctlGemeindeList", "↻"));
        f.add("Gemeinde", municipality);
        f.add("Gemeindenummer (AGS)", textBox("gem_nr", "DBText"));
        f.add(checkBox("Gleitzone", "Gleitzonenregelung"));
        f.finish();
    }
    {
        Form f(page(details, "Erlaubnisse"), 1);
        const char *const columns[] = {"auferl", "arbeitserl", "pass"};
        const char *const captions[] = {"Aufenthaltserlaubnis gültig bis", "Arbeitsgenehmigung gültig bis",
                                        "Personaldokument gültig bis"};
        for (int i = 0; i < 3; ++i) {
            auto *field = textBox(columns[i], "DBText");
            field->setToolTip(QStringLiteral("\"U\" oder Datum"));
            f.add(captions[i], field);
        }
        f.finish();
    }
    {
        Form f(page(details, "Dokumente"), 1);
        const char *const captions[] = {"Profil (Word)", "Profil (PDF)", "Bild", "abweichender AV", "Dokument 5"};
        for (int i = 0; i < 5; ++i) {
            // Dokument1 to Dokument5, each with a file-chooser action inside the field.
            const QByteArray column = "Dokument" + QByteArray::number(i + 1);
            auto *field = textBox(column.constData(), "DBText");
            fieldButton(field);
            f.add(captions[i], field);
        }
        f.add("Gesundheitskarte", comboBox("GKarte", "DBCombo"));
        f.buttons({commandButton("ctlBildSpeichernXP", "Bild speichern")});
        f.finish();
    }
    {
        auto *status = page(details, "Status");
        auto *layout = new QVBoxLayout(status);
        auto *fields = new QWidget;
        Form f(fields, 2);
        f.add("Behinderung %", textBox("BehGrad", "DBFloat", NumberRule::percent()));
        f.add("Behinderung befristet bis", textBox("BehBefr", "DBText"));
        f.add(checkBox("Export", "Export"));
        f.add(checkBox("GedrucktAV", "Neuanlage"));
        layout->addWidget(fields);
        // The grid of allowances follows the same pattern as the VWL page: data control, grid on
        // its model, shown columns, then showIn.
        m_adodc4 = new GridDataControl(this);
        m_adodc4->setObjectName(QStringLiteral("Adodc4"));
        m_listeLZu = grid("ListeLZu", m_adodc4->model());
        m_adodc4->setShownColumns({{"Zuschuss", "Zuschuss, EUR", GridShow::Currency},
                                   {"Datum", "Datum", GridShow::Date},
                                   {"Bemerkung", "Bemerkung"}});
        m_adodc4->showIn(m_listeLZu);
        layout->addWidget(m_listeLZu, 1);
        auto *buttons = new QHBoxLayout;
        for (QWidget *b : {static_cast<QWidget *>(commandButton("ctlLKZNeu", "Neu")),
                           static_cast<QWidget *>(commandButton("ctlLKZSpeichern", "Speichern")),
                           static_cast<QWidget *>(commandButton("ctlLKZLöschen", "Löschen"))})
            buttons->addWidget(b);
        buttons->addStretch();
        layout->addLayout(buttons);
    }

    QTabWidget *lists = m_tabSets[3];
    {
        auto *appointments = page(lists, "Termine");
        auto *layout = new QVBoxLayout(appointments);
        // The appointment model's six columns; fktPerFormLoad hides TerminID and SN and sets the
        // widths of the other four.
        m_listeTArray = new GridArrayModel(
            {QStringLiteral("TerminID"), QStringLiteral("SN"), QStringLiteral("Datum"), QStringLiteral("Zeit"),
             QStringLiteral("Text"), QStringLiteral("erl")},
            this);
        m_listeT = grid("ListeT", m_listeTArray);
        layout->addWidget(m_listeT, 1);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(commandButton("ctlTerminNeu", "Neuer Termin"));
        buttons->addStretch();
        layout->addLayout(buttons);
    }
    {
        auto *orders = page(lists, "Aufträge");
        auto *layout = new QVBoxLayout(orders);
        m_adodc5 = new DataControl(this);
        m_adodc5->setObjectName(QStringLiteral("Adodc5"));
        m_listeA = grid("ListeA", m_adodc5->model());
        // Kunde, von, bis, ANr, Filiale, Satz, Einsatzort.
        m_adodc5->model()->setColumnShow(1, GridShow::Date);
        m_adodc5->model()->setColumnShow(2, GridShow::Date);
        m_adodc5->model()->setColumnShow(5, GridShow::Currency);
        layout->addWidget(m_listeA);
    }
    {
        auto *payments = page(lists, "Zahlungen");
        auto *layout = new QVBoxLayout(payments);
        // No headers are set here; column 3 is Betrag in the column order prcAbschlaege returns,
        // shown as currency.
        m_listeZArray = new GridArrayModel({}, this);
        // Abschlagsdatum, Jahr, Monat, Betrag, bestätigt, Art.
        m_listeZArray->setColumnShow(3, GridShow::Currency);
        m_listeZ = grid("ListeZ", m_listeZArray);
        layout->addWidget(m_listeZ, 1);
        auto *fields = new QWidget;
        Form f(fields, 1);
        for (const auto &[caption, name] : {std::pair{"Vorschuss Vormonat", "VoVM"}, std::pair{"Lohn Vormonat", "BtVM"},
                                            std::pair{"Vorschuss lfd. Monat", "VoLM"},
                                            std::pair{"Lohn lfd. Monat", "BtLM"}}) {
            // Named only and locked against input.
            auto *field = named(new ZyTextBox, name);
            field->setLocked(true);
            f.add(caption, field);
        }
        layout->addWidget(fields);
    }

    // The button bar, one column, by index.
    const struct {
        const char *caption;
        const char *tip;
    } bar[] = {
        {"Neu", nullptr},
        {"Suchen", "Mitarbeiter / Bewerber suchen"},
        {"Neu anlegen", "Neuen Datensatz anlegen"},
        {"AV", "Arbeitsvertrag ausdrucken"},
        {"Checkliste", "Checkliste ansehen (für ausgewählten Mitarbeiter)"},
        {"Steckbrief", "Information (1 Seite) ausdrucken"},
        {"Profil", "Öffnet das Profil (Lebenslauf, Fort-/Weiterbildungen, Berufstätigkeit etc.)"},
        {"Unfallanz.", "Unfallanzeige für Berufsgenossenschaft erstellen"},
        {"Arb.-Besch.", "Arbeitsbescheinigung erstellen"},
        {"Ausg.-Liste", "Formular für ausgegebene Sachen öffnen"},
        {"Einsätze", "Einsatzspiegel (Baustellenliste) anzeigen"},
        {"G-Unters.", "Formular für Gesundheitsuntersuchungen öffnen"},
        {"Vors.-Karte", "Vorsorgekartei anzeigen"},
        {"Serienbrief", nullptr},
        {"Abschläge", nullptr},
        {"Pers.-Liste", "Mitarbeiter- / Bewerber- / Klientenliste (alphabetisch)"},
        {"Historie", "Historische Daten dieses Mitarbeiters anzeigen"},
        {"Bruttok. 1", nullptr},
        {"Bruttok. 2", nullptr},
        {"Zeitkonto", "Übersicht Zeit- und Urlaubskonto eines Jahres anzeigen"},
        {"Zwischenb.", "Zwischenbescheinigung erstellen"},
        {"Arbeits-/Aufenthaltserl.", "Gültigkeit der Erlaubnisse prüfen"},
        {"Übernehmen", "Bewerber/ Klienten zum Mitarbeiter übernehmen"},
        {"Speichern", nullptr},
        {"Beenden", nullptr},
    };
    // Two buttons to a row by index; the long caption of 21 takes a row of its own, and
    // "Speichern" and "Beenden" end the bar.
    auto *barLayout = new QGridLayout;
    barLayout->setSpacing(3);
    // 25 buttons, ctlComButton_0 to ctlComButton_24, each at the index given by the number in its
    // name.
    for (int i = 0; i < 25; ++i) {
        const QByteArray name = "ctlComButton_" + QByteArray::number(i);
        QPushButton *b = commandButton(name.constData(), bar[i].caption, bar[i].tip);
        m_comButtons << b;
    }
    // Two to a row: button i goes to row i/2, column i%2, so 19 lands at row 9, column 1.
    for (int i = 0; i < 20; ++i)
        barLayout->addWidget(m_comButtons[i], i / 2, i % 2);
    // Rows 10 and 11: buttons 20 and 22 side by side, then 21 across both columns.
    barLayout->addWidget(m_comButtons[20], 10, 0);
    barLayout->addWidget(m_comButtons[22], 10, 1);
    barLayout->addWidget(m_comButtons[21], 11, 0, 1, 2);
    // An 8-pixel gap row before Speichern and Beenden.
    barLayout->setRowMinimumHeight(12, 8);
    barLayout->addWidget(m_comButtons[23], 13, 0);
    barLayout->addWidget(m_comButtons[24], 13, 1);
    // The stretch row keeps the bar at the top.
    barLayout->setRowStretch(14, 1);
    // Appended last so its index is 25; findChild finds it only because the Auftragsbez. page was
    // built above.
    m_comButtons << findChild<QPushButton *>(QStringLiteral("ctlComButton_25"));
    body->addLayout(barLayout);

    // A list box shows its chosen text at the width the layout gives it; the width of its
    // longest item would widen the window beyond a small screen.
    for (QComboBox *box : findChildren<QComboBox *>())
        box->setMinimumWidth(60);

    // An empty data control still shows the grid: no rows.
    for (QTableView *g : {m_listeA, m_vwlListe, m_listeLZu, m_listeT, m_listeZ})
        g->horizontalHeader()->setStretchLastSection(true);
}

} // namespace zy
