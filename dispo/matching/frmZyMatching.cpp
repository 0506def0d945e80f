/*
 * Runs the matching window as one shared instance: a row of menu buttons with popups, five tabs of
 * search steps, and a hit grid below them. Each button is tied to a routine by its place in one of
 * several button lists. Because the window is built first and wired afterwards, every list is
 * already filled before any button is connected. Menu actions are named "menu/item", and that one
 * string is used both for the waiting check and to find the action again when it is chosen.
 * Closing only hides the window; `unload` is the one way to destroy it.
 */
#include "dispo/matching/frmZyMatching.h"

#include "common/clsZyAllgemein.h"
#include "common/waiting.h"
#include "database/db.h"
#include "dispo/board/frmZyDispo.h"
#include "dispo/board/modDispo.h"
#include "dispo/board/modulecommands.h"
#include "dispo/matching/mdlMatching.h"
#include "dispo/matching/searchgrid.h"
#include "platform/prompt.h"
#include "platform/utf8.h"
#include "platform/variant.h"
#include "platform/widgets/zydatepicker.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zy::matching {

namespace {

// Guarded pointer to the single window; a Qt `QPointer` becomes null once the widget is deleted,
// so `instance` builds a new one after `unload`.
QPointer<frmZyMatching> g_form;

// Tooltip shared by every filter button on tabs 2 to 5.
const char *const kFilterTip = "Ergebnisliste filtern";

// A menu item: a module-switch command shared with the board's windows.
struct MenuItem {
    const char *caption;
    dispo::SwitchCommand command;
};
// One popup of the menu line, in the same order as the five menu buttons; `image` is 1-based into
// the board's image list.
struct MenuDef {
    const char *name; // nullptr: the menu stays empty
    int image;
    std::vector<MenuItem> items;
};

// Copies the board's module-switch items so that "Wechseln Zu..." offers the same commands as the
// board's windows.
std::vector<MenuItem> switchItems()
{
    std::vector<MenuItem> out;
    for (const dispo::SwitchItem &i : dispo::switchMenuItems())
        out.push_back({i.caption, i.command});
    return out;
}

const std::vector<MenuDef> &menus()
{
    using dispo::SwitchAct;
    // Five entries, one for each menu button ("Datei" to "Hilfe"); the third and fourth have no
    // name and no items, so "Listen" and "Extras" open nothing, since the click handler skips
    // empty menus.
    static const std::vector<MenuDef> m{
        {"mnuDropMenuDatei", 1, {{"Beenden", {SwitchAct::Quit}}}},
        {"mnuDropMenuWechselnZu", 2, switchItems()},
        {nullptr, 3, {}},
        {nullptr, 4, {}},
        {"mnuDropMenuHilfe", 5, {{"Hilfe zu Tesk.Zy", {SwitchAct::Manual}}, {"Online-Support anfordern", {SwitchAct::Support}}}},
    };
    return m;
}

// The command name of a menu item; for example, menu 0, item 1 gives "mnuDropMenuDatei/1". Callers
// reach it only for named menus, because the unnamed ones have no items.
QString menuCommand(int menu, int item)
{
    return QStringLiteral("%1/%2").arg(QLatin1String(menus().at(size_t(menu)).name)).arg(item);
}

QLineEdit *lineEdit(const char *name, QWidget *parent = nullptr)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(u(name));
    return e;
}

// Created without a parent; the layout it is added to takes it over.
QComboBox *combo(const char *name, bool editable)
{
    auto *c = new QComboBox;
    c->setObjectName(u(name));
    c->setEditable(editable);
    return c;
}

} // namespace

frmZyMatching *frmZyMatching::instance()
{
    // Built lazily on first use; delete-on-close stays off, so a close never frees the window
    // behind the pointer.
    if (!g_form) {
        g_form = new frmZyMatching;
        g_form->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return g_form;
}

frmZyMatching *frmZyMatching::loaded() { return g_form; }

// Sets the flag first so that `closeEvent` accepts instead of hiding, then frees the window, which
// also clears `g_form`.
void frmZyMatching::unload()
{
    if (g_form) {
        g_form->m_unloading = true;
        g_form->close();
        delete g_form;
    }
}

frmZyMatching::frmZyMatching() : QWidget(nullptr)
{
    // `kWindow` is also the window name under which `isWaiting` looks up menu commands.
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Matching"));
    build();
    setWindowState(Qt::WindowMaximized);
}

void frmZyMatching::closeEvent(QCloseEvent *event)
{
    // Closing hides: the window lives until the library shuts down.
    if (m_unloading) {
        event->accept();
        return;
    }
    event->ignore();
    hide();
}

// Finds a widget by object name, with the window itself under its own name; the result is null
// when no child has that name.
QWidget *frmZyMatching::control(const QString &name) const
{
    if (name == objectName())
        return const_cast<frmZyMatching *>(this);
    return findChild<QWidget *>(name);
}

// Returns a button from the pool made in `build`, so `build` must fill `ctlComButton` before any
// tab asks for one.
QPushButton *frmZyMatching::filterButton(int index, const char *tip)
{
    QPushButton *b = ctlComButton[index];
    b->setToolTip(u(tip));
    return b;
}

void frmZyMatching::build()
{
    // Eighteen filter and start buttons, indices 0 to 17; the tab builders place each index once,
    // and the `actions` table below ties each one to its routine.
    for (int i = 0; i <= 17; ++i) {
        auto *b = new QPushButton(QStringLiteral("…"));
        b->setObjectName(QStringLiteral("ctlComButton_%1").arg(i));
        ctlComButton << b;
    }
    auto *outer = new QVBoxLayout(this);
    // The menu buttons.
    auto *menuLine = new QHBoxLayout;
    outer->addLayout(menuLine);
    const char *const captions[] = {"Datei", "Wechseln Zu...", "Listen", "Extras", "Hilfe"};
    for (int i = 0; i < 5; ++i) {
        auto *b = new QPushButton(u(captions[i]));
        b->setObjectName(QStringLiteral("ctlMenu_%1").arg(i));
        // Each popup stays empty until `buildMenus` fills it.
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("pop_%1").arg(i));
        ctlMenu << b;
        pop << menu;
        // The left button opens the popup 16 pixels left of the button's right edge.
        connect(b, &QPushButton::clicked, this, [b, menu] {
            if (!menu->actions().isEmpty())
                menu->popup(b->mapToGlobal(QPoint(b->width() - 16, b->height())));
        });
        connect(menu, &QMenu::triggered, this,
                [this, i, menu](QAction *a) { menuChosen(i, int(menu->actions().indexOf(a)) + 1); });
        menuLine->addWidget(b);
    }
    menuLine->addStretch(1);

    // The tabs are built before the wiring below, because `commandRow` fills the command-button
    // lists and the tabs create `ctlAuto`, `ctlFilterSchicht`, `nr` and `gruppe`.
    ctlSchritte = new QTabWidget;
    ctlSchritte->setObjectName(QStringLiteral("ctlSchritte"));
    ctlSchritte->addTab(buildTab1(), u("1 Basisauswahl"));
    ctlSchritte->addTab(buildTab2(), u("2 zeitliche Verfügbarkeit"));
    ctlSchritte->addTab(buildTab3(), u("3 zusätzliche Merkmale"));
    ctlSchritte->addTab(buildTab4(), u("4 Einsätze bei diesem Kunden"));
    ctlSchritte->addTab(buildTab5(), u("5 örtliche Verfügbarkeit"));
    outer->addWidget(ctlSchritte, 3);

    // The key columns come from the hit rows (equal to the person's by the join), so the
    // database orders the hit rows before it joins the persons of a screen.
    TDBGrid1 = new SearchGrid({{"Bewertung", "Val1", "h.Val1", 133},
                               {"Merkmal", "Str1", "h.Str1", 133},
                               {"Personalnummer", "persnr", "h.persnr", 133},
                               {"Filialnummer", "Fil", "h.Fil", 100},
                               {"Name", "name", "v.name", 133},
                               {"Vorname", "vorname", "v.vorname", 133},
                               {"Eintrittsdatum", "ein", "v.ein", 133, GridShow::Date},
                               {"Austrittsdatum", "aus", "v.aus", 133, GridShow::Date},
                               {"Beruf", "beruf1", "v.beruf1", 133}},
                              {QStringLiteral("persnr"), QStringLiteral("Fil")});
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    // The grid gets stretch 4 against the tabs' 3, so the hit list takes the larger share of the
    // height.
    outer->addWidget(TDBGrid1, 4);

    // The buttons of every tab alike.
    for (QPushButton *b : std::as_const(ctlAbschliessen))
        connect(b, &QPushButton::clicked, this, [] { fktMatchUebernehmen(); });
    for (QPushButton *b : std::as_const(ctlDrucken))
        connect(b, &QPushButton::clicked, this, [] { fktMatchDrucken(); });
    for (QPushButton *b : std::as_const(ctlZuruecksetzen))
        connect(b, &QPushButton::clicked, this, [] { fktMatchSpeichern(0); });
    // `ctlSpeichern[i]` sits on tab i + 1 and moves on to the next tab. Only tabs 2 to 4 (i > 0)
    // save first with mode 1; tab 1's "Weiter" just switches.
    for (int i = 0; i < ctlSpeichern.size(); ++i)
        connect(ctlSpeichern[i], &QPushButton::clicked, this, [this, i] {
            if (i > 0)
                fktMatchSpeichern(1);
            ctlSchritte->setCurrentIndex(i + 1);
        });
    connect(ctlAuto, &QPushButton::clicked, this, [] { fktMatchAuto(); });
    // Filter and start buttons: index to routine and mode.
    const std::vector<std::pair<int, std::function<void()>>> actions{
        {0, [] { fktMatch1Qual(1); }},  {2, [] { fktMatch1Qual(0); }},  {1, [] { fktMatch2Zeit(1); }},
        {3, [] { fktMatch2Zeit(2); }},  {4, [] { fktMatch2Zeit(3); }},  {17, [] { fktMatch2Zeit(4); }},
        {16, [] { fktMatch3Sonst(0); }}, {5, [] { fktMatch3Sonst(1); }}, {6, [] { fktMatch3Sonst(2); }},
        {7, [] { fktMatch3Sonst(3); }}, {12, [] { fktMatch3Sonst(4); }}, {11, [] { fktMatch3Sonst(5); }},
        {13, [] { fktMatch3Sonst(6); }}, {14, [] { fktMatch3Sonst(7); }}, {15, [] { fktMatch3Sonst(8); }},
        {8, [this] { fktMatch4Einsaetze(nr->text(), gruppe->text(), 0); }},
        {9, [this] { fktMatch4Einsaetze(nr->text(), gruppe->text(), 1); }},
        {10, [] { fktMatch5Entfernung(); }},
    };
    // Structured bindings copy each `std::function` into its connection, so the local table may go
    // out of scope afterwards.
    for (const auto &[index, action] : actions)
        connect(ctlComButton[index], &QPushButton::clicked, this, action);
    connect(ctlFilterSchicht, &QComboBox::activated, this, [this] { shiftPicked(); });
}

QWidget *frmZyMatching::commandRow(int tab)
{
    // Tab 1 has "Übernehmen", "Schritt 2 bis 5", "Weiter", "Trefferliste"; tabs 2 to 4
    // "Filter zurücksetzen", "Trefferliste", "Übernehmen", "Weiter"; tab 5 no "Weiter".
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    // Puts a button into a list at a given index; the list grows with null entries until a later
    // tab fills them. For example, tab 2 sets `ctlZuruecksetzen[1]` while index 0 waits for tab 3.
    auto add = [&](QList<QPushButton *> &list, const char *name, int index, const char *caption, const char *tip) {
        auto *b = new QPushButton(u(caption));
        b->setObjectName(QStringLiteral("%1_%2").arg(u(name)).arg(index));
        if (tip)
            b->setToolTip(u(tip));
        if (list.size() <= index)
            list.resize(index + 1);
        list[index] = b;
        l->addWidget(b);
    };
    if (tab == 1) {
        add(ctlAbschliessen, "ctlAbschliessen", 0, "Übernehmen", nullptr);
        ctlAuto = new QPushButton(u("Schritt 2 bis 5"));
        ctlAuto->setObjectName(QStringLiteral("ctlAuto"));
        ctlAuto->setToolTip(u("Alle Schritte automatisch ausführen"));
        l->addWidget(ctlAuto);
        add(ctlSpeichern, "ctlSpeichern", 0, "Weiter", "Speichern und weiter zum nächsten Schritt");
        add(ctlDrucken, "ctlDrucken", 4, "Trefferliste", nullptr);
    } else {
        // Per tab, the index of its reset button, giving tab 2 → 1, tab 3 → 0, tab 4 → 2 and tab 5
        // → 3. "Trefferliste" runs backwards (tab 2 → 3 … tab 5 → 0), and "Übernehmen" and
        // "Weiter" use tab − 1.
        const int undo[] = {0, 0, 1, 0, 2, 3};
        add(ctlZuruecksetzen, "ctlZuruecksetzen", undo[tab], "Filter zurücksetzen", "Filter zurücksetzen");
        add(ctlDrucken, "ctlDrucken", 5 - tab, "Trefferliste", nullptr);
        add(ctlAbschliessen, "ctlAbschliessen", tab - 1, "Übernehmen", nullptr);
        if (tab < 5)
            add(ctlSpeichern, "ctlSpeichern", tab - 1, "Weiter", "Speichern und weiter zum nächsten Schritt");
    }
    l->addStretch(1);
    return row;
}

QWidget *frmZyMatching::buildTab1()
{
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    l->addLayout(top);
    // Builds a titled group with two radio buttons; the first one starts checked.
    auto pair = [&](const char *caption, QRadioButton *&a, const char *nameA, const char *captionA, QRadioButton *&b,
                    const char *nameB, const char *captionB) {
        auto *box = new QGroupBox(u(caption));
        auto *bl = new QVBoxLayout(box);
        a = new QRadioButton(u(captionA));
        a->setObjectName(u(nameA));
        b = new QRadioButton(u(captionB));
        b->setObjectName(u(nameB));
        // A group of its own per pair: exactly one of each is chosen.
        auto *group = new QButtonGroup(box);
        group->addButton(a);
        group->addButton(b);
        a->setChecked(true);
        bl->addWidget(a);
        bl->addWidget(b);
        top->addWidget(box);
    };
    pair("Mitarbeiter / Bewerber", OsenXPOptionButton1, "OsenXPOptionButton1", "Mitarbeiter", OsenXPOptionButton2,
         "OsenXPOptionButton2", "Bewerber");
    pair("meine Filiale / alle Filialen", OsenXPOptionButton4, "OsenXPOptionButton4", "meine", OsenXPOptionButton3,
         "OsenXPOptionButton3", "alle");
    // The "only employed on" filter starts switched on.
    auto *besch = new QGroupBox(u("Beschäftigung"));
    auto *bl = new QHBoxLayout(besch);
    ctlNurBeschaeftigte = new QCheckBox(u("nur beschäftigte am"));
    ctlNurBeschaeftigte->setObjectName(u("ctlNurBeschäftigte"));
    ctlNurBeschaeftigte->setChecked(true);
    ctlBeschaeftigtAm = new widgets::ZyDatePicker;
    ctlBeschaeftigtAm->setObjectName(u("ctlBeschäftigtAm"));
    bl->addWidget(ctlNurBeschaeftigte);
    bl->addWidget(ctlBeschaeftigtAm);
    top->addWidget(besch);
    auto *qual = new QGroupBox(u("Qualifikation"));
    auto *ql = new QHBoxLayout(qual);
    ql->addWidget(new QLabel(u("Qualifikation")));
    ctlQual = lineEdit("ctlQual");
    ql->addWidget(ctlQual);
    // Button 2 starts matching by the typed qualification (`fktMatch1Qual(0)`), while button 0
    // below starts it by the ticked rows (mode 1).
    ql->addWidget(filterButton(2, "Matching starten"));
    top->addWidget(qual);
    auto *marked = new QHBoxLayout;
    marked->addWidget(new QLabel(u("ODER gemäß untenstehender Auswahl")));
    marked->addWidget(filterButton(0, "Matching starten"));
    marked->addStretch(1);
    l->addLayout(marked);
    // The first six columns have zero width and carry the keys; PSID alone is the row key that the
    // tick handler receives.
    TDBGrid2 = new SearchGrid({{"PSID", "PSID", "PSID", 0},
                               {"SN", "SN", "SN", 0},
                               {"KNr", "persnr", "persnr", 0},
                               {"Gruppe", "Fil", "Fil", 0},
                               {"QualID", "QualID", "ID1", 0},
                               {"SNQ", "SNQ", "ID2", 0},
                               {"Auswahl", "Sel1", "Sel1", 67},
                               {"Katalog", "Katalog", "Str3", 167},
                               {"Qualifikation", "Qualifikation", "Str1", 333},
                               {"Bewertung", "Bewertung", "Str2", 600}},
                              {QStringLiteral("PSID")});
    TDBGrid2->setObjectName(QStringLiteral("TDBGrid2"));
    // A tick reaches the table at once.
    TDBGrid2->setTickColumn("Sel1", [](const QVariantList &key, bool ticked) {
        // Writes 1 or 0 into `Sel1` of the ticked row, using its PSID as `key.value(0)`. A failure
        // goes to the error handler with step 0 and does not reach the grid.
        const QString sql = QStringLiteral("UPDATE Zy.tblPSuche2 SET Sel1 = ? WHERE PSID = ?");
        try {
            db::exec(dispo::dispo().connection(), sql, {ticked ? 1 : 0, key.value(0)});
        } catch (const std::exception &) {
            clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktMatchAuswahl"), sql, 0);
        }
    });
    l->addWidget(TDBGrid2, 1);
    // Parented to the page but never placed in a layout, and hidden at once; they only hold
    // values.
    ID = lineEdit("ID", page);
    FilA = lineEdit("FilA", page);
    ID->hide();
    FilA->hide();
    l->addWidget(commandRow(1));
    return page;
}

QWidget *frmZyMatching::buildTab2()
{
    auto *page = new QWidget;
    auto *l = new QGridLayout(page);
    l->addWidget(new QLabel(u("am")), 0, 0);
    ctlFilter7 = new widgets::ZyDatePicker;
    ctlFilter7->setObjectName(QStringLiteral("ctlFilter7"));
    l->addWidget(ctlFilter7, 0, 1);
    l->addWidget(new QLabel(u("Einsatz beginnt mit Schicht")), 1, 0);
    ctlFilterSchicht = combo("ctlFilterSchicht", true);
    l->addWidget(ctlFilterSchicht, 1, 1);
    l->addWidget(new QLabel(u("darf nicht folgen auf")), 2, 0);
    ctlSchichtVerboten = lineEdit("ctlSchichtVerboten");
    l->addWidget(ctlSchichtVerboten, 2, 1);
    // Each frame holds only a filter button. Buttons 1, 4, 3 and 17 run `fktMatch2Zeit` with modes
    // 1, 2, 3 and 4, in the order the frames are listed.
    const std::pair<const char *, int> frames[] = {{"Beschäftigung am", 1},
                                                   {"Einsätze am", 4},
                                                   {"Schichtplanung am", 3},
                                                   {"Urlaub / Krankheit / Disposition am", 17}};
    // The frames start below the three date and shift lines in rows 0 to 2.
    int row = 3;
    for (const auto &[caption, index] : frames) {
        auto *box = new QGroupBox(u(caption));
        auto *bl = new QHBoxLayout(box);
        bl->addWidget(filterButton(index, kFilterTip));
        bl->addStretch(1);
        l->addWidget(box, row++, 0, 1, 2);
    }
    l->addWidget(commandRow(2), row, 0, 1, 2);
    return page;
}

QWidget *frmZyMatching::buildTab3()
{
    auto *page = new QWidget;
    auto *l = new QGridLayout(page);
    int row = 0;
    // Lays out one filter line: label in column 0, field in 1, optional extra in 2, and its filter
    // button in column 3.
    auto line = [&](const char *caption, QWidget *field, int button, QWidget *extra = nullptr) {
        l->addWidget(new QLabel(u(caption)), row, 0);
        l->addWidget(field, row, 1);
        if (extra)
            l->addWidget(extra, row, 2);
        l->addWidget(filterButton(button, kFilterTip), row, 3);
        ++row;
    };
    ctlGeschlecht = combo("ctlGeschlecht", true);
    // Button 5 runs `fktMatch3Sonst(1)`; Staatsangehörigkeit, Führerschein, Alter and PLZ follow
    // with modes 2, 3, 5 and 4.
    line("Geschlecht", ctlGeschlecht, 5);
    ctlStaatsangehoerigkeit = combo("ctlStaatsangehörigkeit", true);
    line("Staatsangehörigkeit", ctlStaatsangehoerigkeit, 6);
    ctlFuehrerschein = combo("ctlFührerschein", true);
    line("Führerschein", ctlFuehrerschein, 7);
    ctlAlter = lineEdit("ctlAlter");
    line("Alter", ctlAlter, 11);
    // An age of letters would leave the search without its age filter unnoticed.
    connect(ctlAlter, &QLineEdit::editingFinished, this, [this] {
        // Empty text passes, meaning no age filter; any other text that is not a number is cleared
        // before the refusal is shown.
        const QString typed = ctlAlter->text().trimmed();
        if (typed.isEmpty() || vb::isNumeric(typed))
            return;
        ctlAlter->clear();
        refuseEntry(QStringLiteral("Alter"), typed, QStringLiteral("Bitte geben Sie das Alter als Zahl ein."));
    });
    ctlPLZvon = lineEdit("ctlPLZvon");
    ctlPLZbis = lineEdit("ctlPLZbis");
    auto *bis = new QWidget;
    auto *bisl = new QHBoxLayout(bis);
    bisl->setContentsMargins(0, 0, 0, 0);
    bisl->addWidget(new QLabel(u("PLZ bis")));
    bisl->addWidget(ctlPLZbis);
    line("PLZ von", ctlPLZvon, 12, bis);
    const char *const compare[] = {"ist gleich", "ist gleich", "ist ungleich"};
    // Three free filter lines whose buttons 13 to 15 run `fktMatch3Sonst` modes 6 to 8; the third
    // line is labelled "ist ungleich".
    for (int i = 0; i < 3; ++i) {
        auto *field = new QComboBox;
        field->setObjectName(QStringLiteral("ctlFilterfeld_%1").arg(i));
        auto *value = new QLineEdit;
        value->setObjectName(QStringLiteral("ctlSuchfeld_%1").arg(i));
        ctlFilterfeld << field;
        ctlSuchfeld << value;
        l->addWidget(field, row, 0);
        l->addWidget(new QLabel(u(compare[i])), row, 1);
        l->addWidget(value, row, 2);
        l->addWidget(filterButton(13 + i, kFilterTip), row, 3);
        ++row;
    }
    l->addWidget(new QLabel(u("alle")), row, 2);
    // Button 16 runs `fktMatch3Sonst(0)`, labelled "alle".
    l->addWidget(filterButton(16, kFilterTip), row++, 3);
    l->addWidget(commandRow(3), row, 0, 1, 4);
    return page;
}

QWidget *frmZyMatching::buildTab4()
{
    auto *page = new QWidget;
    auto *l = new QGridLayout(page);
    l->addWidget(new QLabel(u("Kunde")), 0, 0);
    nr = lineEdit("nr");
    gruppe = lineEdit("gruppe");
    bez = lineEdit("bez");
    // Shown grey and read-only; the customer is chosen through `nr` and `gruppe`, whose texts
    // buttons 8 and 9 pass at the moment of the click.
    bez->setReadOnly(true);
    bez->setStyleSheet(QStringLiteral("background-color: #C0C0C0"));
    l->addWidget(nr, 0, 1);
    l->addWidget(gruppe, 0, 2);
    l->addWidget(bez, 0, 3);
    l->addWidget(new QLabel(u("Anzahl")), 1, 0);
    l->addWidget(filterButton(8, kFilterTip), 1, 1);
    l->addWidget(new QLabel(u("+ 20 Punkte pro Einsatz (max. 30) - 1 Punkt pro Monat seit dem letzten Einsatz")), 1, 2, 1, 2);
    l->addWidget(new QLabel(u("Bewertungen")), 2, 0);
    l->addWidget(filterButton(9, kFilterTip), 2, 1);
    l->addWidget(new QLabel(u("+/- 50 Punkte pro 1,0 Noten vom  Bewertungsdurchschnitt 3,5")), 2, 2, 1, 2);
    l->addWidget(commandRow(4), 3, 0, 1, 4);
    // The empty row 4 takes the spare height and keeps the lines at the top; tab 5 does the same
    // with row 2.
    l->setRowStretch(4, 1);
    return page;
}

QWidget *frmZyMatching::buildTab5()
{
    auto *page = new QWidget;
    auto *l = new QGridLayout(page);
    l->addWidget(new QLabel(u("Entfernung zu PLZ")), 0, 0);
    ctlPLZ = lineEdit("ctlPLZ");
    l->addWidget(ctlPLZ, 0, 1);
    // Button 10 runs `fktMatch5Entfernung`.
    l->addWidget(filterButton(10, kFilterTip), 0, 2);
    l->addWidget(new QLabel(u("- 1 Punkt pro Entfernungskilometer")), 0, 3);
    l->addWidget(commandRow(5), 1, 0, 1, 4);
    l->setRowStretch(2, 1);
    return page;
}

void frmZyMatching::buildMenus()
{
    // Refills every popup from `menus()`; `pop` and `menus()` both have five entries, one for each
    // menu button.
    const QList<QIcon> &images = frmZyDispo::XPImageList301();
    for (int i = 0; i < pop.size(); ++i) {
        QMenu *menu = pop[i];
        menu->clear();
        const MenuDef &def = menus().at(size_t(i));
        menu->setObjectName(def.name ? u(def.name) : QStringLiteral("pop_%1").arg(i));
        for (const MenuItem &item : def.items) {
            // `images.at(def.image - 1)` needs the board's image list to hold at least five icons.
            QAction *a = menu->addAction(images.at(def.image - 1), u(item.caption));
            // Named after `addAction`, so the action count equals the item's 1-based position, the
            // same number `menuChosen` receives.
            a->setObjectName(menuCommand(i, int(menu->actions().size())));
            a->setVisible(dispo::offeredInMenu(item.command));
            // An action whose command is still waiting is disabled; `menuChosen` checks the same
            // name again at the moment it is chosen.
            a->setEnabled(!isWaiting(kWindow, a->objectName()));
        }
    }
}

void frmZyMatching::menuChosen(int menu, int item)
{
    if (menu < 0 || menu >= int(menus().size()))
        return;
    const MenuDef &def = menus().at(size_t(menu));
    // Unnamed menus, item numbers outside 1 to the item count, and commands still waiting are all
    // ignored silently.
    if (!def.name || item < 1 || item > int(def.items.size()) || isWaiting(kWindow, menuCommand(menu, item)))
        return;
    const MenuItem &c = def.items.at(size_t(item - 1));
    try {
        dispo::runSwitch(this, c.command, QStringLiteral("fktMatchMenue"));
    } catch (const std::exception &) {
        // The item number takes the place of the step in the error report.
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktMatchMenue"), QString(), item);
    }
}

} // namespace zy::matching
