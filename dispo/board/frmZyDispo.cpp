/*
 * The board window, kept as a single instance: instance() creates it and runs fktDisFormLoad, and
 * unload() closes it and deletes it later. The constructor builds the menu buttons and drop-downs,
 * the checkable status buttons, the date and remark fields, the command buttons, the order check
 * box, two hidden key fields and the chart, and then connects their events. The menus come from a
 * fixed five-entry table in which two entries are unnamed and stay empty. applyCommandStates
 * disables each button, action and the check box whose name is listed as waiting. An
 * application-wide event filter handles the function keys and status-button drags.
 */
#include "dispo/board/frmZyDispo.h"

#include "common/clsZyAllgemein.h"
#include "common/waiting.h"
#include "dispo/board/frmPrintPreview.h"
#include "dispo/board/modDispo.h"
#include "dispo/board/modulecommands.h"
#include "personnel/record/clsZyPers.h"
#include "platform/utf8.h"
#include "platform/variant.h"
#include "services/zypdf/clsZyPDF.h"
#include "platform/widgets/zydatepicker.h"
#include "platform/widgets/zygantt.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace zy {

namespace {

// Turns null when the window is deleted, so instance() can build it again.
QPointer<frmZyDispo> s_form;

// What a menu item or a key does: the library's module-switch commands.
using Act = dispo::SwitchAct;
using Command = dispo::SwitchCommand;
using MenuItem = dispo::SwitchItem;
struct MenuDef {
    const char *name; // empty: the menu stays empty
    int image;
    std::vector<MenuItem> items;
};

// The table's order is the menu index 0 to 4, which matches the buttons built in build(). A null
// name leaves the drop-down empty and disables its button.
const std::vector<MenuDef> &menus()
{
    static const std::vector<MenuDef> m{
        {"mnuDropMenuDatei", 1, {{"Beenden", {Act::Quit}}}},
        {"mnuDropMenuWechselnZu", 2, dispo::switchMenuItems()},
        {nullptr, 3, {}},
        {nullptr, 4, {}},
        {"mnuDropMenuHilfe", 5, {{"Hilfe zu Tesk.Zy", {Act::Manual}}, {"Online-Support anfordern", {Act::Support}}}},
    };
    return m;
}

using KeyDef = dispo::SwitchKey;
const std::vector<KeyDef> &keys() { return dispo::switchKeys(); }

// Only the first command button takes its caption from here. build() sets the captions of the
// other four.
const char *const kComCaptions[] = {"Dispotafel anzeigen", "", "", "", ""};
const char *const kComTips[] = {"Dispotafel anzeigen", "Neuen Dispovorgang anlegen", "Dispotafel drucken",
                                "Vorgang speichern",
                                "Druckvorschau (Vortag + 3 Tage, 1 Seite, ab aktuellem Vorgang)"};
const char *const kStatusCaptions[] = {"-", "D", "U", "K"};
// The one-letter captions say little to a new user: the tooltip names the status.
const char *const kStatusTips[] = {"Status noch offen", "Disposition (eingeplant)", "Urlaub", "Krankheit"};

// The name a command goes by in the list of those waiting for their routine.
QString menuCommand(int menu, int item)
{
    // For example, the first item of menu 0 is named "mnuDropMenuDatei/1". This is reached only
    // for named menus, because unnamed ones have no items and menuChosen checks the name first.
    return QStringLiteral("%1/%2").arg(QString::fromLatin1(menus().at(size_t(menu)).name)).arg(item);
}

QIcon image(int number)
{
    // Five plain images of our own, one colour each.
    static const QColor colours[] = {QColor(0xA0, 0x30, 0x30), QColor(0x30, 0x70, 0xB0), QColor(0x40, 0x90, 0x40),
                                     QColor(0xB0, 0x80, 0x20), QColor(0x60, 0x40, 0xA0)};
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    // Numbers 1 to 5 select the five colours in order, and a 6 would wrap back to the first.
    painter.setBrush(colours[(number - 1) % 5]);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 12, 12), 3, 3);
    return QIcon(p);
}

void run(frmZyDispo *form, const Command &c) { dispo::runSwitch(form, c, QStringLiteral("frmZyDispo")); }

} // namespace

frmZyDispo *frmZyDispo::instance()
{
    if (!s_form) {
        s_form = new frmZyDispo;
        // Loading the window runs its set-up.
        dispo::fktDisFormLoad();
    }
    return s_form;
}

frmZyDispo *frmZyDispo::loaded() { return s_form; }

void frmZyDispo::unload()
{
    if (!s_form)
        return;
    frmZyDispo *form = s_form;
    // Clearing the pointer first makes a later instance() build a fresh window even though this
    // one is still being deleted.
    s_form = nullptr;
    // This is what lets closeEvent accept the close instead of only hiding.
    form->m_unloading = true;
    frmPrintPreview::unload();
    form->close();
    // Deletion waits for the event loop, so any of this window's code still on the stack finishes
    // first.
    form->deleteLater();
}

const QList<QIcon> &frmZyDispo::XPImageList301()
{
    static const QList<QIcon> list{image(1), image(2), image(3), image(4), image(5)};
    return list;
}

frmZyDispo::frmZyDispo() : QWidget(nullptr)
{
    setObjectName(dispo::kWindow);
    setWindowTitle(QStringLiteral("Disposition"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, widgets::ZyGantt::colour(0xA56E3A));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    build();
    connectEvents();
    // Runs before any menu has items, so here it covers only the buttons and the check box.
    applyCommandStates();
    resize(1280, 800);
    // Keys reach the window before its controls.
    qApp->installEventFilter(this);
}

QWidget *frmZyDispo::control(const QString &name) const
{
    // The cache is filled by name on first use. The QPointer turns null if the control is
    // destroyed, and the next call looks it up again. An unknown name returns null.
    QPointer<QWidget> &known = m_controls[name];
    if (!known)
        known = findChild<QWidget *>(name);
    return known;
}

void frmZyDispo::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 0, 6, 6);

    auto *title = new QLabel(QStringLiteral("Disposition"));
    title->setObjectName(QStringLiteral("OsenXPForm1"));
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    outer->addWidget(title);

    auto *menuLine = new QHBoxLayout;
    outer->addLayout(menuLine);
    const char *const menuCaptions[] = {"Datei", "Wechseln Zu...", "Listen", "Extras", "Hilfe"};
    for (int i = 0; i < 5; ++i) {
        auto *b = new QPushButton(u(menuCaptions[i]));
        b->setObjectName(QStringLiteral("ctlMenu_%1").arg(i));
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("pop_%1").arg(i));
        m_menuButtons << b;
        m_pops << menu;
        // Opens 16 pixels left of the button's right edge, on its lower edge; an empty
        // drop-down opens nothing.
        connect(b, &QPushButton::clicked, this, [b, menu] {
            if (!menu->actions().isEmpty())
                menu->popup(b->mapToGlobal(QPoint(b->width() - 16, b->height())));
        });
        menuLine->addWidget(b);
    }
    menuLine->addStretch(1);

    auto *header = new QLabel(QStringLiteral("Disposition"));
    header->setObjectName(QStringLiteral("Überschrift"));
    QFont hf = header->font();
    hf.setPointSize(hf.pointSize() + 6);
    hf.setBold(true);
    header->setFont(hf);

    auto *edit = new QHBoxLayout;
    outer->addLayout(edit);
    edit->addWidget(header);
    edit->addSpacing(20);
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(u(kStatusCaptions[i]));
        b->setObjectName(QStringLiteral("ctlDispoNeu_%1").arg(i));
        b->setToolTip(u(kStatusTips[i]));
        b->setCheckable(true);
        b->setFixedWidth(28);
        m_statusButtons << b;
        edit->addWidget(b);
    }
    m_von = new widgets::ZyDatePicker;
    m_von->setObjectName(QStringLiteral("DispoVon"));
    m_von->setToolTip(QStringLiteral("Vorgangsdatum von"));
    m_bis = new widgets::ZyDatePicker;
    m_bis->setObjectName(QStringLiteral("DispoBis"));
    m_bis->setToolTip(QStringLiteral("Vorgangsdatum bis"));
    for (widgets::ZyDatePicker *p : {m_von, m_bis})
        edit->addWidget(p);
    m_bemerkung = new QLineEdit;
    m_bemerkung->setObjectName(QStringLiteral("Bemerkung"));
    m_bemerkung->setToolTip(QStringLiteral("Vorgang Bemerkung"));
    edit->addWidget(m_bemerkung, 1);
    // The commands take a row of their own: in one row with the entry's fields the board
    // would not fit a screen 1024 pixels wide.
    auto *commands = new QHBoxLayout;
    outer->addLayout(commands);
    for (int i = 0; i < 5; ++i) {
        auto *b = new QPushButton(u(kComCaptions[i]));
        b->setObjectName(QStringLiteral("ctlComButton_%1").arg(i));
        b->setToolTip(u(kComTips[i]));
        m_comButtons << b;
        commands->addWidget(b);
    }
    // These captions replace the empty ones from kComCaptions.
    m_comButtons[1]->setText(QStringLiteral("+"));
    m_comButtons[2]->setText(QStringLiteral("Drucken"));
    m_comButtons[3]->setText(QStringLiteral("Speichern"));
    m_comButtons[4]->setText(QStringLiteral("Vorschau"));
    m_best = new QCheckBox(QStringLiteral(" mit offenen Bestellungen"));
    m_best->setObjectName(QStringLiteral("ctlBest"));
    commands->addWidget(m_best);
    commands->addStretch(1);
    // The hidden persnr and Fil fields hold the keys of the employee row chosen on the chart,
    // which is where createEntry reads them.
    for (const char *name : {"persnr", "Fil"}) {
        auto *hidden = new QLineEdit(this);
        hidden->setObjectName(u(name));
        hidden->hide();
    }

    m_gantt = new widgets::ZyGantt;
    m_gantt->setObjectName(QStringLiteral("phGantX1"));
    outer->addWidget(m_gantt, 1);
    // Each menu's item is handed over with its place.
    for (int i = 0; i < 5; ++i) {
        connect(m_pops[i], &QMenu::triggered, this, [this, i](QAction *a) {
            // Items are numbered from 1. An action not in the menu gives indexOf -1, which becomes
            // 0 and is refused by menuChosen.
            menuChosen(i, int(m_pops[i]->actions().indexOf(a)) + 1);
        });
    }
}

void frmZyDispo::buildMenu(int index)
{
    QMenu *menu = pop(index);
    if (!menu)
        return;
    // Clearing first means building the menu again does not double its items.
    menu->clear();
    const MenuDef &def = menus().at(size_t(index));
    menu->setObjectName(def.name ? u(def.name) : QStringLiteral("pop_%1").arg(index));
    for (const MenuItem &item : def.items) {
        QAction *a = menu->addAction(XPImageList301().at(def.image - 1), u(item.caption));
        // The size is read after the action is added, so it is the item's position counted from 1,
        // the same numbering menuChosen uses.
        a->setObjectName(menuCommand(index, int(menu->actions().size())));
        // A hidden item still holds its position, so the numbering stays in line with def.items.
        a->setVisible(dispo::offeredInMenu(item.command));
    }
    applyCommandStates();
}

void frmZyDispo::applyCommandStates()
{
    // Buttons are matched to the waiting list by object name, for example "ctlComButton_2".
    for (QAbstractButton *b : findChildren<QAbstractButton *>())
        b->setEnabled(!isWaiting(dispo::kWindow, b->objectName()));
    // "Listen" and "Extras" have no menu on the board: shown, but not offered.
    for (int i = 0; i < int(m_menuButtons.size()); ++i)
        if (!menus().at(size_t(i)).name)
            m_menuButtons[i]->setEnabled(false);
    m_best->setEnabled(!isWaiting(dispo::kWindow, QStringLiteral("ctlBest")));
    for (QMenu *menu : m_pops)
        for (QAction *a : menu->actions())
            a->setEnabled(!isWaiting(dispo::kWindow, a->objectName()));
}

void frmZyDispo::menuChosen(int menu, int item)
{
    if (menu < 0 || menu >= int(menus().size()))
        return;
    const MenuDef &def = menus().at(size_t(menu));
    // Because the name is checked first, menuCommand is never called with a null name.
    if (!def.name || item < 1 || item > int(def.items.size()) || isWaiting(dispo::kWindow, menuCommand(menu, item)))
        return;
    run(this, def.items.at(size_t(item - 1)).command);
}

bool frmZyDispo::functionKey(int key, Qt::KeyboardModifiers modifiers)
{
    for (const KeyDef &k : keys()) {
        if (k.key != key)
            continue;
        // Shift, Ctrl or Alt selects the modified command. Meta does not count.
        const bool modified = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        const Command &c = modified ? k.modified : k.alone;
        // Builds the key's name, for example Key_F5 gives "F5".
        const QString name = QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
        // Only the Manual command checks the waiting list for the key.
        if (c.act != Act::None && !(c.act == Act::Manual && isWaiting(dispo::kWindow, name)))
            run(this, c);
        // A key found in the table is consumed even when its command is None. Keys not in the
        // table go on to the focused control.
        return true;
    }
    return false;
}

bool frmZyDispo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        auto *e = static_cast<QKeyEvent *>(event);
        if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F12)
            return functionKey(e->key(), e->modifiers());
    }
    // A status button pressed and moved is dragged; dropped on the board it saves.
    if (auto *button = qobject_cast<QPushButton *>(watched); button && m_statusButtons.contains(button)) {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_dragStart = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)
            && (static_cast<QMouseEvent *>(event)->position().toPoint() - m_dragStart).manhattanLength()
                   >= QApplication::startDragDistance()) {
            auto *drag = new QDrag(button);
            auto *mime = new QMimeData;
            // The drag carries the button's caption, for example "D" or "-", which is what the
            // chart receives when it is dropped there.
            mime->setData(QStringLiteral("application/x-zy-dispostatus"), button->text().toUtf8());
            drag->setMimeData(mime);
            // exec blocks until the drop ends or is cancelled.
            drag->exec(Qt::CopyAction);
            // The mouse release went to the drag, so the button would otherwise stay drawn as
            // pressed.
            button->setDown(false);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmZyDispo::closeEvent(QCloseEvent *event)
{
    // Closed by the user it only hides; the library's shut-down unloads it.
    if (!m_unloading) {
        event->ignore();
        hide();
        return;
    }
    event->accept();
}

} // namespace zy
