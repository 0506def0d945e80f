/*
 * The daily overview window, kept as one widget created on first use. build() lays out the menu
 * row, ten command buttons, the detail fields and the chart, and connects their signals to the
 * handlers in this file. Menu items, function keys and command buttons first ask isWaiting with
 * the window name and the command's name, and do nothing while it reports waiting. Picking a row
 * or bar stores its key and tag in the hidden ctlID1 and ctlID2, which pickedEntry reads back for
 * duplicate, delete and save. A moved bar is first put back and is drawn at its new days only once
 * the stored entry still matches the drawn one; closing only hides the window, and unload()
 * destroys it.
 */
#include "dispo/overview/frmZyTUebers.h"

#include "common/clsZyAllgemein.h"
#include "common/waiting.h"
#include "dispo/board/frmZyDispo.h"
#include "dispo/board/ganttprint.h"
#include "dispo/board/modDispo.h"
#include "dispo/board/modulecommands.h"
#include "dispo/overview/mdlZyTUebers.h"
#include "platform/clock.h"
#include "platform/utf8.h"
#include "platform/variant.h"
#include "platform/widgets/zydatepicker.h"
#include "platform/widgets/zygantt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zy {

using widgets::GanttItem;
using widgets::ZyGantt;

namespace {

// A QPointer, so it reads as null once the widget is deleted; instance() creates the window on
// demand, while loaded() only reports it.
QPointer<frmZyTUebers> s_overview;
const QString kWindowName = QStringLiteral("frmZyTUebers");

// The lists of the menu "Listen".
enum class ListAct { Dispoliste, HostList, Monatsliste, Stichtagsliste };
// A menu item: a module-switch command, or (menu "Listen") a list.
struct OverviewMenuItem {
    // The menu text; buildMenus passes it through u() for the action's caption.
    const char *caption;
    // Run through dispo::runSwitch for every menu except "Listen", whose items leave it
    // default-constructed.
    dispo::SwitchCommand command;
    // Read only for items of the "Listen" menu (index kListen); runList branches on it.
    ListAct list = ListAct::Dispoliste;
    // Only read for ListAct::HostList, where it becomes the first argument of
    // fktAbrAbrechnungsliste.
    const char *letter = nullptr; // ListAct::HostList: "S" or "K"
};
struct OverviewMenu {
    const char *name;
    // buildMenus takes the picture at image - 1 for each item, so 0 fits only a menu without
    // items, as "mnuDropMenuExtras" here.
    int image; // 0: no picture
    std::vector<OverviewMenuItem> items;
};

// Copies caption and command of each module-switch entry; list and letter keep their defaults,
// which the switch menu never reads.
std::vector<OverviewMenuItem> switchItems()
{
    std::vector<OverviewMenuItem> out;
    for (const dispo::SwitchItem &i : dispo::switchMenuItems())
        out.push_back({i.caption, i.command});
    return out;
}

// Built once; the order must match the five menu buttons, since menu index i pairs button i,
// pop[i] and entry i here.
const std::vector<OverviewMenu> &overviewMenus()
{
    using dispo::SwitchAct;
    static const std::vector<OverviewMenu> m{
        {"mnuDropMenuDatei", 1, {{"Beenden", {SwitchAct::Quit}}}},
        {"mnuDropMenuWechselnZu", 2, switchItems()},
        {"mnuDropMenuListen",
         3,
         {{"Dispoliste", {}, ListAct::Dispoliste},
          {"Kostenstellenliste", {}, ListAct::HostList, "K"},
          {"Monatsliste", {}, ListAct::Monatsliste},
          {"Statusliste", {}, ListAct::HostList, "S"},
          {"Stichtagsliste", {}, ListAct::Stichtagsliste}}},
        {"mnuDropMenuExtras", 0, {}},
        {"mnuDropMenuHilfe", 5, {{"Hilfe zu Tesk.Zy", {SwitchAct::Manual}}, {"Online-Support anfordern", {SwitchAct::Support}}}},
    };
    return m;
}

// Position of "mnuDropMenuListen" in overviewMenus(); menuChosen sends that menu's items to
// runList instead of runSwitch.
constexpr int kListen = 2;

// The command name of an item, counted from 1: menu 2, item 3 gives "mnuDropMenuListen/3". It
// names the menu action and is the key passed to isWaiting, so both must be built the same way.
QString overviewCommand(int menu, int item)
{
    return QStringLiteral("%1/%2").arg(QLatin1String(overviewMenus().at(size_t(menu)).name)).arg(item);
}

// The key date for a command that reads by it: a date or empty; nullopt for a text that
// is no date, which is named and stops the command.
std::optional<QVariant> keyDateOf(widgets::ZyDatePicker *picker)
{
    // A refused text yields nullopt, so callers stop; an empty picker yields an empty QVariant,
    // which the list commands still receive.
    const DateReading r = picker->takeDay();
    if (r.isRefused())
        return std::nullopt;
    return r.isDay() ? QVariant(*r.day()) : QVariant();
}

// The payroll lists of the host: "fktAbrAbrechnungsliste("S",2024,3,0,0,0)".
void hostList(const char *letter, const QVariant &keyDate)
{
    // The payroll command needs a date; without one nothing is written.
    const std::optional<QDate> d = vb::dateOf(keyDate);
    if (!d)
        return;
    dispo::DispoState &st = dispo::dispo();
    st.focusBack = QStringLiteral("Tagesübersicht");
    // Only year and month of the key date are passed: letter "K" and 10 March 2024 give
    // fktAbrAbrechnungsliste("K",2024,3,0,0,0).
    st.command().write(QStringLiteral("F"), QStringLiteral("fktAbrAbrechnungsliste(\"%1\",%2,%3,0,0,0)")
                                                .arg(QLatin1String(letter))
                                                .arg(d->year())
                                                .arg(d->month()));
}

void runList(frmZyTUebers *form, const OverviewMenuItem &item)
{
    // The Dispoliste is the only list that does not read the key date, so a text in FreieZum that
    // is no date does not stop it.
    if (item.list == ListAct::Dispoliste) {
        const qint32 mandant = vb::toLong(clsZyAllgemein().Mandant());
        // A Mandant of 999999 is passed as 0, any other as it stands.
        dispo::fktTUebersDispoliste(mandant == 999999 ? 0 : mandant);
        return;
    }
    // The other lists read by the key date.
    const std::optional<QVariant> keyDate = keyDateOf(form->FreieZum);
    if (!keyDate)
        return;
    if (item.list == ListAct::HostList)
        hostList(item.letter, *keyDate);
    else if (item.list == ListAct::Monatsliste)
        dispo::fktTUebersMonatsliste(*keyDate);
    else
        dispo::fktTUebersStichtagsliste(*keyDate, form->bolNurFreie->isChecked());
}

// A read-only field with a grey base; the detail fields show the picked entry and are never typed
// into.
QLineEdit *lockedField(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(u(name));
    e->setReadOnly(true);
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
    e->setPalette(pal);
    return e;
}

widgets::ZyDatePicker *datePicker(const char *name, const char *tip)
{
    auto *p = new widgets::ZyDatePicker;
    p->setObjectName(u(name));
    p->setToolTip(u(tip));
    return p;
}

} // namespace

frmZyTUebers *frmZyTUebers::instance()
{
    if (!s_overview)
        s_overview = new frmZyTUebers;
    return s_overview;
}

frmZyTUebers *frmZyTUebers::loaded() { return s_overview; }

// s_overview is cleared before close() so nothing reaches the form through it while it goes;
// m_unloading makes closeEvent accept instead of hiding.
void frmZyTUebers::unload()
{
    if (!s_overview)
        return;
    frmZyTUebers *form = s_overview;
    s_overview = nullptr;
    form->m_unloading = true;
    form->close();
    delete form;
}

// Private: windows come only through instance(). No parent, so it is a top-level window.
frmZyTUebers::frmZyTUebers() : QWidget(nullptr)
{
    setObjectName(kWindowName);
    setWindowTitle(QString::fromUtf8("Tagesübersicht"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ZyGantt::colour(0xA56E3A));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    build();
    resize(1280, 800);
}

void frmZyTUebers::closeEvent(QCloseEvent *event)
{
    // Closing hides: the window lives until the library shuts down.
    if (m_unloading) {
        event->accept();
        return;
    }
    // Ignoring the close keeps the widget and its fields; the next instance() call returns the
    // same window.
    event->ignore();
    hide();
}

// The window itself under its own name, else the first descendant with that object name; the menus
// are children too, since they are created with this as parent.
QWidget *frmZyTUebers::control(const QString &name) const
{
    if (name == objectName())
        return const_cast<frmZyTUebers *>(this);
    return findChild<QWidget *>(name);
}

void frmZyTUebers::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 0, 6, 6);
    auto *title = new QLabel(u("Tagesübersicht"));
    title->setObjectName(QStringLiteral("OsenXPForm1"));
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    outer->addWidget(title);

    auto *menuLine = new QHBoxLayout;
    // Index i here matches overviewMenus() entry i, pop[i] and the menu number passed to
    // menuChosen.
    const char *const captions[] = {"Datei", "Wechseln Zu...", "Listen", "Extras", "Hilfe"};
    for (int i = 0; i < 5; ++i) {
        auto *b = new QPushButton(u(captions[i]));
        b->setObjectName(QStringLiteral("ctlMenu_%1").arg(i));
        b->setFocusPolicy(Qt::NoFocus);
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("pop_%1").arg(i));
        ctlMenu << b;
        pop << menu;
        // The left button opens the popup 16 pixels left of the button's right edge.
        connect(b, &QPushButton::clicked, this, [b, menu] {
            if (!menu->actions().isEmpty())
                menu->popup(b->mapToGlobal(QPoint(b->width() - 16, b->height())));
        });
        // The item number is the action's position plus one, the same numbering overviewCommand
        // uses when buildMenus names the actions.
        connect(menu, &QMenu::triggered, this,
                [this, i, menu](QAction *a) { menuChosen(i, int(menu->actions().indexOf(a)) + 1); });
        menuLine->addWidget(b);
    }
    menuLine->addStretch(1);
    outer->addLayout(menuLine);

    // Ten buttons, indices 0 to 9; the index goes to commandClicked unchanged.
    for (int i = 0; i <= 9; ++i) {
        auto *b = new QPushButton;
        b->setObjectName(QStringLiteral("ctlComButton_%1").arg(i));
        connect(b, &QPushButton::clicked, this, [this, i] { commandClicked(i); });
        ctlComButton << b;
    }
    const struct {
        int index;
        const char *caption;
        const char *tip;
        QStyle::StandardPixmap icon;
    } buttons[] = {
        {0, "Tagesübersicht anzeigen", "Dispotafel anzeigen", QStyle::SP_CustomBase},
        {1, "", "Auftrag duplizieren", QStyle::SP_FileDialogNewFolder},
        {2, "", "Vorgang löschen", QStyle::SP_TrashIcon},
        {3, "", "Vorgang speichern", QStyle::SP_DialogSaveButton},
        {4, "Monatsliste", nullptr, QStyle::SP_CustomBase},
        {5, "Statusliste", nullptr, QStyle::SP_CustomBase},
        {6, "Kostenstellenliste", nullptr, QStyle::SP_CustomBase},
        {7, "", "Übersicht drucken (2 Wochen, alle Vorgänge, mehrseitig)", QStyle::SP_FileIcon},
        {8, "Stichtagsliste", nullptr, QStyle::SP_CustomBase},
        {9, "", "Druckvorschau (Vortag + 3 Tage, 1 Seite, ab aktuellem Vorgang)", QStyle::SP_FileDialogContentsView},
    };
    for (const auto &b : buttons) {
        ctlComButton[b.index]->setText(u(b.caption));
        if (b.tip)
            ctlComButton[b.index]->setToolTip(u(b.tip));
        // SP_CustomBase marks a button without an icon in the table above.
        if (b.icon != QStyle::SP_CustomBase)
            ctlComButton[b.index]->setIcon(style()->standardIcon(b.icon));
    }
    // Duplicate, delete and save stay disabled until " Änderungen zulassen" is checked;
    // changeClicked toggles them.
    for (int i : {1, 2, 3})
        ctlComButton[i]->setEnabled(false);

    auto *head = new QGridLayout;
    auto *heading = new QLabel(u("Tagesübersicht"));
    heading->setObjectName(u("Überschrift"));
    QFont hf = heading->font();
    hf.setPointSize(hf.pointSize() + 4);
    hf.setBold(true);
    heading->setFont(hf);
    head->addWidget(heading, 0, 0, 1, 3);
    lblZeitraum = new QLabel(u("Zeitraum"));
    lblZeitraum->setObjectName(QStringLiteral("lblZeitraum"));
    head->addWidget(lblZeitraum, 1, 3);
    head->addWidget(ctlComButton[0], 0, 4);
    bolNurFreie = new QCheckBox(u("nur freie Mitarbeiter"));
    bolNurFreie->setObjectName(QStringLiteral("bolNurFreie"));
    head->addWidget(bolNurFreie, 1, 4);
    auto *zum = new QLabel(u("zum"));
    zum->setObjectName(QStringLiteral("Label1"));
    head->addWidget(zum, 0, 5);
    FreieZum = datePicker("FreieZum", "Vorgangsdatum bis");
    head->addWidget(FreieZum, 0, 6);
    ctlChange = new QCheckBox(u(" Änderungen zulassen"));
    ctlChange->setObjectName(QStringLiteral("ctlChange"));
    connect(ctlChange, &QCheckBox::clicked, this, &frmZyTUebers::changeClicked);
    head->addWidget(ctlChange, 1, 5, 1, 2);
    auto *edit = new QVBoxLayout;
    for (int i : {1, 3, 2})
        edit->addWidget(ctlComButton[i]);
    head->addLayout(edit, 0, 7, 3, 1);
    auto *lists = new QVBoxLayout;
    for (int i : {8, 4, 5, 6})
        lists->addWidget(ctlComButton[i]);
    head->addLayout(lists, 0, 8, 4, 1);
    auto *print = new QHBoxLayout;
    print->addWidget(ctlComButton[9]);
    print->addWidget(ctlComButton[7]);
    head->addLayout(print, 3, 6, 1, 2);

    lblVorgang = new QLabel;
    lblVorgang->setObjectName(QStringLiteral("lblVorgang"));
    head->addWidget(lblVorgang, 2, 0);
    ctlANr = lockedField("ctlANr");
    ctlFilA = lockedField("ctlFilA");
    ctlMA = lockedField("ctlMA");
    ctlKD = lockedField("ctlKD");
    head->addWidget(ctlANr, 2, 1);
    head->addWidget(ctlFilA, 2, 2);
    head->addWidget(ctlMA, 2, 3);
    DispoVon = datePicker("DispoVon", "Vorgangsdatum von");
    DispoBis = datePicker("DispoBis", "Vorgangsdatum bis");
    for (widgets::ZyDatePicker *p : {DispoVon, DispoBis})
        p->setLocked(true);
    head->addWidget(DispoVon, 3, 0);
    head->addWidget(DispoBis, 3, 1);
    head->addWidget(ctlKD, 3, 3);
    // Hidden holders of the picked entry: ctlID1 its number, ctlID2 its tag (letter plus branch).
    ctlID1 = new QLineEdit(QStringLiteral("Text1"), this);
    ctlID1->setObjectName(QStringLiteral("ctlID1"));
    ctlID2 = new QLineEdit(QStringLiteral("Text1"), this);
    ctlID2->setObjectName(QStringLiteral("ctlID2"));
    ctlID1->hide();
    ctlID2->hide();
    head->setColumnStretch(3, 1);
    outer->addLayout(head);

    // Emptying the end day marks it; leaving the field then keeps it without a date.
    connect(DispoBis, &widgets::ZyDatePicker::dateChanged, this, [this] {
        if (DispoBis->isEmpty())
            m_endCleared = true;
    });
    // Needed so eventFilter sees DispoBis losing the focus.
    DispoBis->installEventFilter(this);

    phGantX1 = new ZyGantt;
    phGantX1->setObjectName(QStringLiteral("phGantX1"));
    outer->addWidget(phGantX1, 1);
    connect(phGantX1, &ZyGantt::rowSelected, this, &frmZyTUebers::itemPicked);
    connect(phGantX1, &ZyGantt::barPicked, this, &frmZyTUebers::itemPicked);
    connect(phGantX1, &ZyGantt::barChanged, this, &frmZyTUebers::barChanged);
}

bool frmZyTUebers::eventFilter(QObject *watched, QEvent *event)
{
    // The flag is cleared on every focus-out, so a later emptying must set it again.
    if (watched == DispoBis && event->type() == QEvent::FocusOut && m_endCleared) {
        // Only a field still empty stays so: a text typed since is read as typed.
        if (DispoBis->isEmpty())
            DispoBis->setEmpty();
        m_endCleared = false;
    }
    return QWidget::eventFilter(watched, event);
}

void frmZyTUebers::buildMenus()
{
    // One picture per menu, from the board's list, indexed by OverviewMenu::image minus one.
    const QList<QIcon> &images = frmZyDispo::XPImageList301();
    for (int i = 0; i < pop.size(); ++i) {
        QMenu *menu = pop[i];
        menu->clear();
        const OverviewMenu &def = overviewMenus().at(size_t(i));
        // From here on each menu carries its definition name, replacing the "pop_" name given in
        // build().
        menu->setObjectName(QLatin1String(def.name));
        for (const OverviewMenuItem &item : def.items) {
            QAction *a = menu->addAction(images.at(def.image - 1), u(item.caption));
            // Named after adding, so the first item is 1: "mnuDropMenuHilfe/2" for "Online-Support
            // anfordern".
            a->setObjectName(overviewCommand(i, int(menu->actions().size())));
            // An item stays in the menu even when hidden, so later numbers do not shift.
            a->setVisible(dispo::offeredInMenu(item.command));
            // Enabled state is read once per rebuild; it does not follow isWaiting afterwards.
            a->setEnabled(!isWaiting(kWindowName, a->objectName()));
        }
    }
}

void frmZyTUebers::menuChosen(int menu, int item)
{
    // Menu indices outside the five definitions are ignored.
    if (menu < 0 || menu >= int(overviewMenus().size()))
        return;
    const OverviewMenu &def = overviewMenus().at(size_t(menu));
    if (item < 1 || item > int(def.items.size()) || isWaiting(kWindowName, overviewCommand(menu, item))) {
        // Any other item of the module switch only hides the window.
        if (menu == 1)
            hide();
        return;
    }
    const OverviewMenuItem &chosen = def.items.at(size_t(item - 1));
    if (menu == kListen)
        runList(this, chosen);
    else
        dispo::runSwitch(this, chosen.command, kWindowName);
}

bool frmZyTUebers::functionKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Any of Shift, Control or Alt picks the key's modified command.
    const bool modified = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    for (const dispo::SwitchKey &k : dispo::switchKeys()) {
        if (k.key != key)
            continue;
        // Qt::Key_F5 gives "F5"; while it is waiting the key is still reported as handled, so it
        // goes no further.
        if (isWaiting(kWindowName, QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1)))
            return true;
        dispo::runSwitch(this, modified ? k.modified : k.alone, kWindowName);
        return true;
    }
    return false;
}

void frmZyTUebers::keyPressEvent(QKeyEvent *event)
{
    // Keys of the controls reach the window only when they leave them unused; the
    // function keys count only while the window itself has the focus.
    QWidget *holder = focusWidget();
    // A key left unused by a control arrives here with that control still holding the focus, so it
    // is passed on without acting.
    if ((!holder || holder == this) && functionKey(event->key(), event->modifiers()))
        return;
    QWidget::keyPressEvent(event);
}

// Kind from the tag's letter in ctlID2, number from ctlID1 (0 when empty or not numeric), branch
// from the tag after its first character: tag "A12" gives Assignment and branch 12.
bool frmZyTUebers::pickedEntry(int &kind, qint32 &number, qint32 &branch) const
{
    const std::optional<dispo::EntryKind> k = dispo::entryKindOf(ctlID2->text());
    if (!k)
        return false;
    kind = int(*k);
    number = vb::hasValue(ctlID1->text()) && vb::isNumeric(ctlID1->text()) ? vb::toLong(ctlID1->text()) : 0;
    const QString rest = ctlID2->text().mid(1);
    branch = vb::isNumeric(rest) ? vb::toLong(rest) : 0;
    return true;
}

void frmZyTUebers::commandClicked(int index)
{
    // Buttons 1 to 3 act on the picked entry and need no key date; a duplicate makes one copy.
    if (index >= 1 && index <= 3) {
        int kind = 0;
        qint32 number = 0, branch = 0;
        if (!pickedEntry(kind, number, branch)) {
            dispo::tellNoEntryChosen();
            return;
        }
        const auto k = dispo::EntryKind(kind);
        if (index == 1)
            dispo::fktTUebersAufDuplik(k, number, branch, 1);
        else if (index == 2)
            dispo::fktTUebersAufDel(k, number, branch);
        else
            dispo::fktTUebersAufSpeichern(k, number, branch);
        return;
    }
    // The other commands read by the key date.
    const std::optional<QVariant> keyDate = keyDateOf(FreieZum);
    if (!keyDate)
        return;
    // An empty key date gives an invalid QDate, and so invalid print ranges below.
    const QDate key = vb::dateOf(*keyDate).value_or(QDate());
    switch (index) {
    case 0:
        // The period text of the load, empty when nothing was loaded.
        lblZeitraum->setText(dispo::fktTUebersLaden(*keyDate, bolNurFreie->isChecked()));
        return;
    case 4:
        dispo::fktTUebersMonatsliste(*keyDate);
        return;
    case 5:
    case 6:
        hostList(index == 5 ? "S" : "K", *keyDate);
        return;
    case 7:
        // Seven days either side of the key date: 15 May 2024 prints 8 May to 22 May.
        dispo::printGanttPages(*phGantX1, key.addDays(-7), key.addDays(7), 5.0, u("Die Tagesübersicht ist leer!"));
        return;
    case 8:
        dispo::fktTUebersStichtagsliste(*keyDate, bolNurFreie->isChecked());
        return;
    case 9:
        // From the day before the key date to eight days after it.
        dispo::previewGantt(*phGantX1, key.addDays(-1), key.addDays(8));
        return;
    default:
        return;
    }
}

void frmZyTUebers::itemPicked(const GanttItem &item)
{
    // Clicks on empty space or on a row index the chart does not know are ignored.
    if (item.isNone() || !phGantX1->isRow(item.row))
        return;
    qint32 number = 0;
    QVariant tag;
    // A bar's own keys take precedence; without a bar the row's keys are used.
    if (item.bar >= 0) {
        const widgets::GanttBar &b = phGantX1->bars(item.row).at(item.bar);
        number = b.key;
        tag = b.key2;
    } else {
        number = phGantX1->row(item.row).key;
        tag = phGantX1->row(item.row).key2;
    }
    // Rows and bars with a key of 0 or less leave the picked entry unchanged.
    if (number <= 0)
        return;
    ctlID1->setText(QString::number(number));
    ctlID2->setText(tag.toString());
    // Only tags starting with an entry letter load details; for other tags the detail fields are
    // emptied below.
    if (const std::optional<dispo::EntryKind> kind = dispo::entryKindOf(tag.toString())) {
        const QString rest = tag.toString().mid(1);
        dispo::fktTUebersAufLaden(*kind, number, vb::isNumeric(rest) ? vb::toLong(rest) : 0);
        return;
    }
    for (QLineEdit *e : {ctlANr, ctlFilA, ctlKD, ctlMA})
        e->clear();
    lblVorgang->clear();
}

void frmZyTUebers::clearEntry()
{
    // The hidden keys are emptied first, so pickedEntry finds no entry afterwards.
    for (QLineEdit *e : {ctlID1, ctlID2, ctlANr, ctlFilA, ctlKD, ctlMA})
        e->clear();
    lblVorgang->clear();
    DispoVon->setEmpty();
    DispoBis->setEmpty();
    // Without these, a later save or delete would compare against an entry no longer shown.
    readStart = readEnde = QDate();
    readPersnr = readFil = QVariant();
    readNumber = 0;
    readTag.clear();
}

void frmZyTUebers::barChanged(const GanttItem &item)
{
    if (item.isNone() || item.bar < 0)
        return;
    // A copy, taken before refuseMove, so it keeps the days the bar was moved to.
    const widgets::GanttBar b = phGantX1->bars(item.row).at(item.bar);
    if (b.key <= 0)
        return;
    const std::optional<dispo::EntryKind> kind = dispo::entryKindOf(b.key2.toString());
    const QString rest = b.key2.toString().mid(1);
    // The move is taken only for the entry as the bar showed it before: the bar stays where
    // it was drawn until the stored entry is found so.
    const auto [drawnStart, drawnStop] = phGantX1->daysBeforeMove();
    // Puts the bar back at its drawn days; it moves again only if the stored entry is confirmed
    // below.
    phGantX1->refuseMove();
    // When the entry differs, fktTUebersAufWieGezeichnet has told the clerk and redrawn the bar,
    // so nothing more is done here.
    if (!kind
        || !dispo::fktTUebersAufWieGezeichnet(*kind, b.key, vb::isNumeric(rest) ? vb::toLong(rest) : 0, drawnStart,
                                              drawnStop))
        return;
    widgets::GanttBar &moved = phGantX1->bar(item.row, item.bar);
    moved.start = b.start;
    moved.stop = b.stop;
    phGantX1->refresh();
    const QDate lower = phGantX1->lowerLimit(), upper = phGantX1->upperLimit();
    // Only days strictly inside the chart's limits reach the pickers; a bar cut at a limit leaves
    // that field as it was.
    if (b.start > lower && b.start < upper)
        DispoVon->setCurrentDate(b.start);
    if (b.stop > lower && b.stop < upper)
        DispoBis->setCurrentDate(b.stop.addDays(-1));
}

void frmZyTUebers::changeClicked()
{
    // One switch for the edit buttons, the date fields and the chart's bars, so they are always in
    // step.
    const bool on = ctlChange->isChecked();
    for (int i : {1, 2, 3})
        ctlComButton[i]->setEnabled(on);
    DispoVon->setLocked(!on);
    DispoBis->setLocked(!on);
    phGantX1->setAllChangeable(on);
}

} // namespace zy
