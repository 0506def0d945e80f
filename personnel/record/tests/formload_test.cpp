/*
 * Checks what loading the personnel window fills in and how the window is built. FormLoad creates
 * the window through clsZyPers::fktVBPersPreStart and then checks the fixed lists, the lists read
 * from the database catalogues, the five drop-down menus, a second load, a load without branches,
 * a load that fails partway, and a load that waits for the window to be ready. Window checks the
 * design independent of loading: the tag and class of each bound control, the tab pages, the bar
 * buttons, menu captions, tooltips and labels, and which commands are disabled while they wait.
 * The free helpers turn combobox rows, captions, menus, tab titles and query results into strings
 * so they can be compared directly.
 */
#include "personnel/record/clsZyPers.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/modPersonal.h"
#include "common/waiting.h"
#include "platform/widgets/binding.h"
#include "platform/widgets/zycheckbox.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zydatepicker.h"
#include "platform/widgets/zytextbox.h"
#include "recordfixture.h"

#include <QAbstractButton>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zy;
using widgets::ZyComboBox;
using widgets::ZyMultiColumnCombo;

namespace {

// Joins the cells of one list row with tabs, with columns counted from 1; a two-column row reads
// e.g. "L\tLohnempfänger".
QString item(const ZyComboBox *list, int row)
{
    QStringList cells;
    for (int c = 1; c <= list->columns(); ++c)
        cells << list->listItemText(row, c);
    return cells.join(QLatin1Char('\t'));
}

// All rows of a list in list order, each formatted by item().
QStringList items(const ZyComboBox *list)
{
    QStringList out;
    for (int r = 0; r < list->listCount(); ++r)
        out << item(list, r);
    return out;
}

// Column header captions in column order; a one-column list without a header gives one empty
// string.
QStringList captions(const ZyComboBox *list)
{
    QStringList out;
    for (int c = 1; c <= list->columns(); ++c)
        out << list->columnHeaderCaption(c);
    return out;
}

// The items of a menu as shown; a separator as "-".
QStringList texts(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Tab texts in page order.
QStringList pageTitles(const QTabWidget *tabs)
{
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        out << tabs->tabText(i);
    return out;
}

// Runs the query and formats each result row like item(): the given column indexes, in the given
// order, joined by tabs, with NULL as an empty cell. {1, 0} lists the second selected column
// first.
QStringList rows(const QSqlDatabase &db, const QString &sql, const QList<int> &columns)
{
    QStringList out;
    db::Result q = db::exec(db, sql);
    while (q.next()) {
        QStringList cells;
        for (int c : columns)
            cells << (db::value(q, c).isNull() ? QString() : q.value(c).toString());
        out << cells.join(QLatin1Char('\t'));
    }
    return out;
}

} // namespace

// setUpWindow runs the pre-start step with 1 and then with 2 and returns the window it leaves
// loaded; the tests use the window without showing it.
class FormLoad : public RecordTest {
protected:
    frmPersonal *setUpWindow()
    {
        clsZyPers pers;
        pers.fktVBPersPreStart(1);
        pers.fktVBPersPreStart(2);
        return frmPersonal::loaded();
    }
    // Finds a combobox of the window by its object name.
    ZyComboBox *list(frmPersonal *form, const char *name) { return form->control<ZyComboBox>(QString::fromUtf8(name)); }
};

// Loading with the catalogues filled must raise no message and leave the window set up but hidden.
// Each list's captions, text column, count, and first and last rows are checked, and no row may be
// selected afterwards.
TEST_P(FormLoad, FillsTheFixedListsInTheirOrder)
{
    fillCatalogues();
    test::ScriptedPrompts prompts;
    frmPersonal *form = setUpWindow();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tesk.Zy Personalmenü"));
    EXPECT_FALSE(form->isVisible()) << "set up, not shown";

    const struct {
        const char *name;
        QStringList captions;
        int count;
        const char *first;
        const char *last;
        int textColumn;
    } cases[] = {
        {"geschl", {QStringLiteral("Geschlecht")}, 2, "M", "W", 1},
        {"vorher_als", {QStringLiteral("Beschäftigung"), QStringLiteral("Code")}, 5, "als Leiharbeiter\t0",
         "arbeitslos über 1 Jahr\t4", 1},
        {"KndGrund", {QStringLiteral("Kündigungsgrund")}, 11, "AN fristgerecht", "Wehr-/Ersatzdienst", 1},
        {"ttg", {QStringLiteral("Tätigkeitscode"), QStringLiteral("Beschreibung")}, 3, "L\tLohnempfänger",
         "G\tGehaltsempfänger", 1},
        {"status", {QStringLiteral("Status"), QStringLiteral("Beschreibung")}, 7, "0\tBewerber / nicht mehr beschäftigt",
         "6\tbeschäftigt, sehr zuverlässig", 1},
        {"tber", {QStringLiteral("Tätigkeitsbereich"), QStringLiteral("Beschreibung")}, 2, "g\tgewerblich",
         "k\tkaufmännisch", 1},
        {"famstand", {QString()}, 3, "ledig oder geschieden", "verwitwet", 1},
        {"ausz", {QString()}, 3, "bar", "Scheck", 1},
        {"LStKarte", {QStringLiteral("Jahr")}, 11, "2010", "2000", 1},
        {"fschein", {QStringLiteral("Klasse"), QStringLiteral("Erklärung")}, 15, "A\tKrafträder",
         "L\tZugmaschinen bis 32 km/h", 1},
        {"GKarte", {QString()}, 4, "nicht angelegt", "beim Arzt", 1},
        {"bank", {QStringLiteral("BLZ"), QStringLiteral("Bank")}, 0, nullptr, nullptr, 2},
        {"B1", {QStringLiteral("B1"), QStringLiteral("Erklärung")}, 8, "0\tAuszubildender", "9\tTeilzeit >=18Std.", 1},
        {"B2", {QStringLiteral("B2"), QStringLiteral("Erklärung")}, 7,
         "1\tVolks-/Hauptschule/mittl.Reife, ohne abgeschl.Berufsausbildung",
         "7\tAusbildung unbekannt, Angabe nicht möglich", 1},
        {"PGS", {QStringLiteral("PGS"), QStringLiteral("Erklärung")}, 7, "101\tsv-pflichtig ohne besondere Merkmale",
         "119\tversicherungsfreie Altersvollrentner", 1},
    };
    // The bank list is expected empty, so only its captions and text column 2 are checked; the
    // other lists also compare their first and last rows.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ZyComboBox *l = list(form, c.name);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(captions(l), c.captions);
        EXPECT_EQ(l->textColumn(), c.textColumn);
        ASSERT_EQ(l->listCount(), c.count);
        if (c.count > 0) {
            EXPECT_EQ(item(l, 0), QString::fromUtf8(c.first));
            EXPECT_EQ(item(l, c.count - 1), QString::fromUtf8(c.last));
        }
        EXPECT_EQ(l->listIndex(), -1);
    }
    // The tax-card years run in descending order, eleven entries with no gaps.
    EXPECT_EQ(items(list(form, "LStKarte")).join(QLatin1Char(' ')),
              QStringLiteral("2010 2009 2008 2007 2006 2005 2004 2003 2002 2001 2000"));

    // The notification reasons in the list's order, each with its code as item data.
    auto *reasons = form->control<ZyMultiColumnCombo>(QStringLiteral("SVMeldung"));
    ASSERT_NE(reasons, nullptr);
    EXPECT_EQ(captions(reasons), (QStringList{QStringLiteral("Meldegrund"), QStringLiteral("Nummer")}));
    // Each notification reason keeps its code both as item data of column 1 and as the text of
    // column 2, so code 10 has data 10 and text "10".
    const QList<int> codes{10, 11, 12, 30, 31, 32, 34, 40, 49, 50, 51, 52, 53, 60, 61, 63, 91, 92};
    ASSERT_EQ(reasons->listCount(), codes.size());
    for (int r = 0; r < codes.size(); ++r) {
        EXPECT_EQ(reasons->listItemData(r, 1).toInt(), codes[r]) << r;
        EXPECT_EQ(reasons->listItemText(r, 2), QString::number(codes[r]));
    }
    EXPECT_EQ(reasons->listItemText(0, 1), QStringLiteral("Anmeldung wegen Beginn einer Beschäftigung"));
    EXPECT_EQ(reasons->listItemText(14, 1), QStringLiteral("Änderung der Anschrift"));
    EXPECT_EQ(reasons->listItemText(15, 1), QStringLiteral("Änderung der Staatsangehörigkeit"));
    EXPECT_EQ(reasons->listItemText(17, 1), QStringLiteral("Sofortmeldung"));

    // The date pickers start empty after loading; they hold no value until a record is shown.
    for (const char *name : {"ein", "probe", "aus", "BefristetBis", "BefristetBis2", "BefristetBis3", "BefristetBis4",
                             "BefristetBis5", "GekAm"})
        EXPECT_TRUE(form->control<widgets::ZyDatePicker>(QString::fromUtf8(name))->isEmpty()) << name;

    // In the appointments table the first two columns are hidden, and the rest have fixed widths.
    QTableView *appointments = form->ListeT();
    EXPECT_TRUE(appointments->isColumnHidden(0));
    EXPECT_TRUE(appointments->isColumnHidden(1));
    EXPECT_EQ(appointments->columnWidth(2), 80);
    EXPECT_EQ(appointments->columnWidth(3), 53);
    EXPECT_EQ(appointments->columnWidth(4), 206);
    EXPECT_EQ(appointments->columnWidth(5), 33);
}

// Adds a state with only its number and nationality text, and a cost centre without a description,
// so the lists can be seen to show NULL columns as empty cells instead of dropping the rows. Each
// catalogue list must match its query row for row.
TEST_P(FormLoad, FillsTheCataloguesFromTheDatabase)
{
    fillCatalogues();
    db::exec(conn, QStringLiteral("INSERT INTO Zy.Staaten (staat, staat_tx) VALUES (?, ?)"), {996, QStringLiteral("zzz")});
    db::exec(conn, QStringLiteral("INSERT INTO Zy.Kostenstellen (KSt, BuSchl) VALUES (?, ?)"), {999, QStringLiteral("4999")});
    test::ScriptedPrompts prompts;
    frmPersonal *form = setUpWindow();

    ZyComboBox *groups = list(form, "beruf1_st");
    EXPECT_EQ(captions(groups), (QStringList{QStringLiteral("Statistik Bezeichnung"), QStringLiteral("Statistik Nummer")}));
    // The query selects number then text, but the list shows text first, hence the column order
    // {1, 0}; the first row, "ohne Zuordnung\t0", is the group with number 0.
    EXPECT_EQ(items(groups),
              rows(conn, QStringLiteral("SELECT beruf1_st, beruf1_tx FROM Zy.Berufe ORDER BY beruf1_st"), {1, 0}));
    EXPECT_EQ(item(groups, 0), QStringLiteral("ohne Zuordnung\t0"));

    const QStringList denominations = rows(conn, QStringLiteral("SELECT Bezeichnung, konfess FROM Zy.Kirchen"), {1, 0});
    ASSERT_FALSE(denominations.isEmpty());
    // Both denomination lists are filled from the same table with the same captions.
    for (const char *name : {"konfess", "konfesse"}) {
        EXPECT_EQ(captions(list(form, name)), (QStringList{QStringLiteral("Kürzel"), QStringLiteral("Konfession")}));
        EXPECT_EQ(items(list(form, name)), denominations) << name;
    }

    auto *states = form->control<ZyMultiColumnCombo>(QStringLiteral("staat"));
    EXPECT_EQ(captions(states), (QStringList{QStringLiteral("Nationalität"), QStringLiteral("Staat"),
                                             QStringLiteral("Nummer"), QStringLiteral("Code")}));
    // Selected columns 0 staat_tx, 1 staat, 2 staat_st and 3 staat_voll are shown as 0, 3, 1, 2.
    // The added row, with only staat 996 and text "zzz", therefore reads "zzz\t\t996\t".
    EXPECT_EQ(items(states), rows(conn,
                                  QStringLiteral("SELECT staat_tx, staat, staat_st, staat_voll FROM Zy.Staaten "
                                                 "ORDER BY staat_tx ASC"),
                                  {0, 3, 1, 2}));
    EXPECT_TRUE(items(states).contains(QStringLiteral("deutsch\tDeutschland\t0\tD")));
    EXPECT_TRUE(items(states).contains(QStringLiteral("zzz\t\t996\t"))) << "a state without names is listed";
    EXPECT_EQ(states->helpContextID(), 3);

    auto *centres = form->control<ZyMultiColumnCombo>(QStringLiteral("kst"));
    EXPECT_EQ(captions(centres), (QStringList{QStringLiteral("Kostenstelle"), QStringLiteral("Buchungsschlüssel"),
                                              QStringLiteral("Beschreibung")}));
    EXPECT_EQ(items(centres), rows(conn, QStringLiteral("SELECT KSt, BuSchl, Beschreibung FROM Zy.Kostenstellen"),
                                   {0, 1, 2}));
    EXPECT_TRUE(items(centres).contains(QStringLiteral("999\t4999\t")));
    EXPECT_EQ(centres->helpContextID(), 1);

    // The branch list shows the branch numbers from the fixture's data.
    EXPECT_EQ(items(list(form, "Fil")), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_TRUE(prompts.messages.empty());
}

// The window has five drop-down menus, pop(0) to pop(4), each named mnuDropMenu* and checked by
// its shown texts.
TEST_P(FormLoad, BuildsTheFiveMenusWithNumberedItems)
{
    test::ScriptedPrompts prompts;
    frmPersonal *form = setUpWindow();
    EXPECT_EQ(form->pop(0)->objectName(), QStringLiteral("mnuDropMenuDatei"));
    EXPECT_EQ(texts(form->pop(0)), QStringList{QStringLiteral("Beenden")});
    EXPECT_EQ(form->pop(1)->objectName(), QStringLiteral("mnuDropMenuWechselnZu"));
    EXPECT_EQ(texts(form->pop(1)).join(QLatin1Char('|')),
              QStringLiteral("Abrechnung|Adressen|Aufträge|Disposition (Dispotafel)|Disposition (Matching)|Kassenbuch|"
                             "Kunden|Personal|Rechnungen|Stundenerfassung|Tagesübersicht|Termine|Verwaltung"));
    QMenu *lists = form->pop(2);
    EXPECT_EQ(lists->objectName(), QStringLiteral("mnuDropMenuListen"));
    const QStringList listItems = texts(lists);
    // "Listen" holds 25 entries: seven that open sub-menus, a separator at index 7, and then the
    // plain items.
    ASSERT_EQ(listItems.size(), 25);
    EXPECT_EQ(listItems.mid(0, 8).join(QLatin1Char('|')),
              QStringLiteral("Abschläge|Einsätze|Eintritt / Austritt|Krankenkassen|Leistungserfassung|"
                             "Personengruppen|VMA/Fahrgeld|-"));
    EXPECT_EQ(listItems[8], QStringLiteral("Ausgabeliste"));
    EXPECT_EQ(listItems[20], QStringLiteral("Stammdatenänderungsliste"));
    EXPECT_EQ(listItems[24], QStringLiteral("Zeitkonto (Stichtag)"));
    // Every entry of "Listen", separator included, carries ItemNumber i + 1 and MenuNumber 1.
    for (int i = 0; i < listItems.size(); ++i) {
        EXPECT_EQ(lists->actions()[i]->property("ItemNumber").toInt(), i + 1);
        EXPECT_EQ(lists->actions()[i]->property("MenuNumber").toInt(), 1);
    }
    const struct {
        const char *name;
        int count;
        const char *last;
    } subMenus[] = {
        {"mnuDropMenuListenAbschlag", 3, "Abschlags-Summenliste (bar + unbar, nach Lohnmonat)"},
        {"mnuDropMenuListenEinsatz", 4, "Vorsorgekartei"},
        {"mnuDropMenuListenEinAus", 6, "Befristungen (numerisch)"},
        {"mnuDropMenuListenKK", 3, "Krankenkassenliste (Mitarbeiter)"},
        {"mnuDropMenuListenStunden", 3, "Lohnarten-Summenliste"},
        {"mnuDropMenuListenPGS", 8, "Schwerbehinderte Mitarbeiter 50% und mehr Behinderung"},
        {"mnuDropMenuListenVMA", 4, "VMA-Liste (Monatsliste, ohne Nichteinsatzzeiten)"},
    };
    // The seven sub-menus are the first seven entries, in table order. Their items carry
    // MenuNumber 2 to 8, and the last item's ItemNumber equals the sub-menu's item count.
    for (int m = 0; m < 7; ++m) {
        QMenu *sub = lists->actions()[m]->menu();
        ASSERT_NE(sub, nullptr) << m;
        EXPECT_EQ(sub->objectName(), QString::fromLatin1(subMenus[m].name));
        ASSERT_EQ(sub->actions().size(), subMenus[m].count);
        EXPECT_EQ(sub->actions().last()->text(), QString::fromUtf8(subMenus[m].last));
        EXPECT_EQ(sub->actions().last()->property("MenuNumber").toInt(), m + 2);
        EXPECT_EQ(sub->actions().last()->property("ItemNumber").toInt(), subMenus[m].count);
    }
    EXPECT_EQ(texts(lists->actions()[0]->menu())[0], QStringLiteral("Abschlagsliste (bar + unbar, nach Lohnmonat)"));
    EXPECT_EQ(form->pop(3)->objectName(), QStringLiteral("mnuDropMenuExtras"));
    EXPECT_EQ(texts(form->pop(3)).join(QLatin1Char('|')),
              QStringLiteral("Dispokarte drucken|Exportieren|Historieneintrag löschen|Individuelle Angebote|"
                             "Konsistenz prüfen|Mitarbeiter-Ausweis drucken|Mitarbeiter in Filiale wechseln|"
                             "Synchronisieren"));
    EXPECT_EQ(form->pop(4)->objectName(), QStringLiteral("mnuDropMenuHilfe"));
    EXPECT_EQ(texts(form->pop(4)),
              (QStringList{QStringLiteral("Hilfe zu Tesk.Zy"), QStringLiteral("Online-Support anfordern")}));
}

// Loading again must not append a second copy of any list. The branch typed before reloading stays
// shown, and "Listen" keeps only its seven current sub-menus, so the ones from the first load were
// removed rather than added to.
TEST_P(FormLoad, ASecondRunListsEachBranchOnceAndRebuildsTheRest)
{
    fillCatalogues();
    test::ScriptedPrompts prompts;
    frmPersonal *form = setUpWindow();
    const QStringList states = items(list(form, "staat"));
    const QStringList denominations = items(list(form, "konfess"));
    list(form, "Fil")->setText(QStringLiteral("2"));
    fktPerFormLoad();
    EXPECT_EQ(items(list(form, "Fil")).join(QLatin1Char(' ')), QStringLiteral("1 2 3"));
    EXPECT_EQ(list(form, "Fil")->text(), QStringLiteral("2")) << "the branch shown stays";
    EXPECT_EQ(items(list(form, "staat")), states);
    EXPECT_EQ(items(list(form, "konfess")), denominations);
    EXPECT_EQ(list(form, "geschl")->listCount(), 2);
    EXPECT_EQ(list(form, "SVMeldung")->listCount(), 18);
    EXPECT_EQ(form->pop(2)->actions().size(), 25);
    EXPECT_EQ(form->pop(2)->findChildren<QMenu *>().size(), 7) << "old sub-menus are gone";
    EXPECT_TRUE(prompts.messages.empty());
}

// With only the personnel catalogues from the demo filled and no branch rows, the branch box stays
// empty while the fixed lists still fill, and no message is raised.
TEST_P(FormLoad, WithoutBranchesTheBranchBoxStaysEmpty)
{
    demo::fillPersonnelCatalogues(conn);
    test::ScriptedPrompts prompts;
    frmPersonal *form = setUpWindow();
    EXPECT_EQ(list(form, "Fil")->listCount(), 0);
    EXPECT_EQ(list(form, "geschl")->listCount(), 2);
    EXPECT_TRUE(prompts.messages.empty());
}

// Dropping the denominations table makes one load step fail. Two messages follow: a plain OK
// message without an icon, and then, answered No, the error report naming fktPerFormLoad and its
// step.
TEST_P(FormLoad, AFailingStepStopsTheSetUpAndIsReportedWithItsStep)
{
    fillCatalogues();
    db::exec(conn, QStringLiteral("DROP TABLE Zy.Kirchen"));
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::No); // no support mail
    frmPersonal *form = setUpWindow();
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::None);
    EXPECT_FALSE(prompts.messages[0].text.isEmpty());
    // The step number is the one fktPerFormLoad reports for this failure; the text is split with
    // carriage returns.
    EXPECT_TRUE(prompts.messages[1].text.startsWith(QStringLiteral("FEHLER in fktPerFormLoad:\rZeile: 2315\r")))
        << prompts.messages[1].text.toStdString();
    // What was filled stays; the rest stays empty, and the window still opens.
    EXPECT_EQ(list(form, "geschl")->listCount(), 2);
    EXPECT_EQ(list(form, "LStKarte")->listCount(), 11);
    EXPECT_GT(list(form, "beruf1_st")->listCount(), 0);
    EXPECT_EQ(list(form, "PGS")->listCount(), 0);
    EXPECT_EQ(list(form, "konfess")->listCount(), 0);
    EXPECT_EQ(list(form, "staat")->listCount(), 0);
    EXPECT_EQ(list(form, "fschein")->listCount(), 0);
    EXPECT_EQ(list(form, "Fil")->listCount(), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(form->pop(i)->actions().isEmpty()) << i;
    // Opening still shows the window after a failed load.
    clsZyPers().fktVBPersOpen();
    EXPECT_TRUE(form->isVisible());
}

// The window exists but is not yet ready. The flag is set only by a zero-delay timer, so
// fktPerFormLoad can return and fill the lists only if it keeps processing events while it waits.
TEST_P(FormLoad, WaitsUntilTheWindowIsReady)
{
    test::ScriptedPrompts prompts;
    frmPersonal *form = frmPersonal::instance();
    ASSERT_FALSE(personnel().bolPersReady);
    QTimer::singleShot(0, [] { personnel().bolPersReady = true; });
    fktPerFormLoad();
    EXPECT_EQ(list(form, "geschl")->listCount(), 2);
}

// Each FormLoad test runs once for every database engine from test::engines().
INSTANTIATE_TEST_SUITE_P(Engines, FormLoad, testing::ValuesIn(test::engines()), test::engineName);

// --- the window as designed -----------------------------------------------------------

class Window : public RecordTest {};

// Each bound control is found by its column name and must carry the listed tag and a widget class
// that follows from that tag. No other widget may carry a tag at all, because the tagged set must
// equal the listed set exactly.
TEST_P(Window, BoundControlsBearTheirColumnAndTag)
{
    frmPersonal *form = frmPersonal::instance();
    const struct {
        const char *tag;
        const char *columns;
    } bound[] = {
        {"DBText", "persnr_Ref name vorname NameVorsatz gebname gebort BefGrund zweitb adrbei adresse Land1 plz ort tel "
                   "fax tel_2 email adrbei2 adresse2 Land2 plz2 ort2 tel2 fax2 tel_22 email2 beruf1 beruf2 beruf3 "
                   "berufExtKey kfz OrgEinh BesMerkm BenQual rv_nr sv kz IBAN SWIFT kto inhaber AbschlD1 AbschlD2 "
                   "AbschlD3 AbschlD4 TransponderNr SteuerID eTIN fa_nr gem_nr auferl arbeitserl pass Dokument1 "
                   "Dokument2 Dokument3 Dokument4 Dokument5 BehBefr"},
        {"DBInteger", "persnr blz stklasse"},
        {"DBDate", "geb vwl_ab vwl_ab2"},
        {"DBDateP", "ein probe aus BefristetBis BefristetBis2 BefristetBis3 BefristetBis4 BefristetBis5 GekAm"},
        {"DBCombo", "geschl status ttg tber KndGrund fschein kk B1 B2 PGS bank fa LStKarte konfess konfesse gemeinde "
                    "GKarte"},
        {"DBComboID", "vorher_als beruf1_st ausz famstand"},
        {"DBMLCombo1", "staat kst"},
        {"DBMLCombo2", "TarDD"},
        {"AutoDB", "staat_st staat1 TarID TarSN"},
        {"DBCheck", "TarBindung Befristet Elternsch Pfaend AZKtoJN Gleitzone Export GedrucktAV"},
        {"DBFloat", "PLohn stdlohn gehalt PGehalt TarZulage TarZulageUP std wostd urlanspr url_genommen url_vorjahr "
                    "MAleist23 AbschlZ1 AbschlZ2 AbschlZ3 AbschlZ4 VStrafe AZKtoLimit AZKtoTgl MAleist20 SaAufteilung "
                    "MAleist19 MAleist01 MAleist31 MAleist04 MAleist06 MAleist02 MAleist05 MAleist03 auslose_ab km_ab "
                    "vwl_AG vwl_AG2 kinder fb_monat fb_jahr BehGrad"},
        {"DBProzent", "BeschAnt"},
        {"NODB", "kto_url kto_urlvj Url_erarb Url_gesetz kto_vaz"},
        {"DBBlob", "sachen"},
    };
    QSet<QString> expected;
    for (const auto &b : bound) {
        const QString tag = QString::fromLatin1(b.tag);
        for (const QString &column : QString::fromLatin1(b.columns).split(QLatin1Char(' '))) {
            expected << column;
            QWidget *w = form->control(column);
            ASSERT_NE(w, nullptr) << column.toStdString();
            EXPECT_EQ(widgets::controlTag(w), tag) << column.toStdString();
            // The date, check, blob and both multi-column combo tags have their own widget
            // classes, and DBCombo and DBComboID share ZyComboBox. Every other tag, such as
            // DBText, DBInteger, DBFloat, AutoDB or NODB, is a ZyTextBox.
            const char *kind = tag == QLatin1String("DBDateP")                                   ? "zy::widgets::ZyDatePicker"
                               : tag == QLatin1String("DBCheck")                                 ? "zy::widgets::ZyCheckBox"
                               : tag == QLatin1String("DBBlob")                                  ? "zy::widgets::ZyMultiLineTextBox"
                               : tag.startsWith(QLatin1String("DBMLCombo"))                      ? "zy::widgets::ZyMultiColumnCombo"
                               : tag == QLatin1String("DBCombo") || tag == QLatin1String("DBComboID") ? "zy::widgets::ZyComboBox"
                                                                                                  : "zy::widgets::ZyTextBox";
            EXPECT_STREQ(w->metaObject()->className(), kind) << column.toStdString();
        }
    }
    QSet<QString> tagged;
    for (QWidget *w : form->findChildren<QWidget *>())
        if (!widgets::controlTag(w).isEmpty())
            tagged << w->objectName();
    EXPECT_EQ(tagged, expected);

    // These controls are part of the window but bound by no tag, so the tag check above does not
    // cover them.
    for (const char *untagged : {"persnr_E", "Fil", "WhoChng", "ctlPHist", "SVMeldung", "Bild", "Überschrift", "VoLM",
                                 "BtLM", "VoVM", "BtVM", "ListeT", "ListeA", "ListeZ", "VWLListe", "ListeLZu"})
        EXPECT_NE(form->control(QString::fromUtf8(untagged)), nullptr) << untagged;
    EXPECT_EQ(form->control(QStringLiteral("auferl"))->toolTip(), QStringLiteral("\"U\" oder Datum"));
}

// Checks the four tab sets and their page titles, the captions and tooltips of some bar buttons,
// the five menu captions, and captions found among the window's labels.
TEST_P(Window, ShowsItsPagesButtonsAndCaptions)
{
    frmPersonal *form = frmPersonal::instance();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Personal"));
    EXPECT_EQ(form->objectName(), QStringLiteral("frmPersonal"));
    EXPECT_EQ(pageTitles(form->tabSet(1)).join(QLatin1Char('|')),
              QStringLiteral("Eintritt / Austritt|Befristungen|Historie|Austritt"));
    EXPECT_EQ(pageTitles(form->tabSet(2)).join(QLatin1Char('|')), QStringLiteral("Adresse 1|Adresse 2"));
    EXPECT_EQ(pageTitles(form->tabSet(3)).join(QLatin1Char('|')),
              QStringLiteral("Beruf|Urlaub|SV|Zahlungen|Bem.|Zeitkonto|Auftragsbez.|VWL|Steuer|Erlaubnisse|"
                             "Dokumente|Status"));
    EXPECT_EQ(pageTitles(form->tabSet(4)).join(QLatin1Char('|')), QStringLiteral("Termine|Aufträge|Zahlungen"));
    // Tab sets are numbered from 1, and their object names carry the same number.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(form->tabSet(i)->objectName(), QStringLiteral("OsenXPTab%1").arg(i));

    const struct {
        int index;
        const char *caption;
        const char *tip;
    } bar[] = {{0, "Neu", ""},
               {1, "Suchen", "Mitarbeiter / Bewerber suchen"},
               {6, "Profil", "Öffnet das Profil (Lebenslauf, Fort-/Weiterbildungen, Berufstätigkeit etc.)"},
               {13, "Serienbrief", ""},
               {21, "Arbeits-/Aufenthaltserl.", "Gültigkeit der Erlaubnisse prüfen"},
               {22, "Übernehmen", "Bewerber/ Klienten zum Mitarbeiter übernehmen"},
               {24, "Beenden", ""},
               {25, "Transponder", "Transponder für Zeiterfassung zuweisen"}};
    for (const auto &b : bar) {
        QPushButton *button = form->ctlComButton(b.index);
        ASSERT_NE(button, nullptr) << b.index;
        EXPECT_EQ(button->objectName(), QStringLiteral("ctlComButton_%1").arg(b.index));
        EXPECT_EQ(button->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.tip));
    }
    // The bar ends at button 25; asking for button 26 gives nullptr.
    EXPECT_EQ(form->ctlComButton(26), nullptr);
    const char *const menus[] = {"Datei", "Wechseln Zu...", "Listen", "Extras", "Hilfe"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(form->ctlMenu(i)->text(), QString::fromUtf8(menus[i]));
    const struct {
        const char *name;
        const char *tip;
    } tips[] = {{"ctlNumLinks", "numerisch zurückblättern"}, {"ctlNumRechts", "numerisch vorblättern"},
                {"ctlAlphLinks", "alphabetisch zurückblättern"}, {"ctlAlphRechts", "alphabetisch vorblättern"},
                {"ctlComHelp", "Hilfe anzeigen zum Thema"}, {"ctlStelleCalc", "Stelle berechnen"}};
    for (const auto &t : tips)
        EXPECT_EQ(form->control(QString::fromLatin1(t.name))->toolTip(), QString::fromUtf8(t.tip)) << t.name;
    EXPECT_EQ(form->control<QToolButton>(QStringLiteral("ctlAuswahlNum"))->text(), QStringLiteral("Auswahl"));
    EXPECT_EQ(form->Überschrift()->text(), QStringLiteral("Personalstamm"));
    EXPECT_EQ(form->kindButton(PersonKind::Applicant)->text(), QStringLiteral("Bewerber"));

    // Labels are gathered from the whole window, so a caption counts wherever it sits.
    QStringList labels;
    for (const QLabel *l : form->findChildren<QLabel *>())
        labels << l->text();
    for (const char *caption : {"Personalnummer", "Staatsangehörigkeit", "Arbeitszeit wöchentl.", "gilt ab",
                                "Grund der Befristung", "Strasse u. Hausnr.", "Telefon alternativ",
                                "besondere Merkmale der Tätigkeit (für AV)", "Urlaubsanspr. erarb.",
                                "Personengruppenschlüssel", "zum", "Samstag 2 ab Std.", "... ab Kilometer", "gewährt ab",
                                "Gemeindenummer (AGS)", "Personaldokument gültig bis", "abweichender AV",
                                "Behinderung befristet bis", "Vorschuss lfd. Monat", "Lohn Vormonat"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(caption))) << caption;
}

// After a full load, every command on the waiting list must name an object of the window through
// its "Command" property. Each bar button and plain menu item is enabled exactly when its command
// is not waiting. Button 24 is always enabled, and entries that only open a sub-menu stay enabled
// whatever their items do.
TEST_P(Window, CommandsWaitingForTheirRoutinesAreDisabled)
{
    test::ScriptedPrompts prompts;
    preparedWindow();
    fktPerFormLoad();
    frmPersonal *form = frmPersonal::loaded();
    // Every waiting command names a control or menu item of the window.
    QSet<QString> commands;
    // Every QObject is searched, not only widgets, because menu actions carry commands too.
    for (const QObject *o : form->findChildren<QObject *>()) {
        const QString c = o->property("Command").toString();
        if (!c.isEmpty())
            commands << c;
    }
    for (const QString &w : zy::waitingCommands(QStringLiteral("frmPersonal")))
        EXPECT_TRUE(commands.contains(w)) << w.toStdString();

    EXPECT_TRUE(form->ctlComButton(24)->isEnabled());
    for (int i = 0; i <= 25; ++i) {
        if (i != 24) {
            EXPECT_EQ(form->ctlComButton(i)->isEnabled(), !zy::isWaiting(QStringLiteral("frmPersonal"), QStringLiteral("ctlComButton_%1").arg(i)))
                << i;
        }
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(form->ctlMenu(i)->isEnabled());
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(form->kindButton(static_cast<PersonKind>(k))->isEnabled());
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(form->pop(2)->actions()[i]->isEnabled()) << "the sub-menus open";
    // Sub-menus and separators are skipped, since enabling follows the waiting list only for items
    // that run a command.
    for (QMenu *menu : form->findChildren<QMenu *>()) {
        for (const QAction *a : menu->actions()) {
            if (!a->menu() && !a->isSeparator()) {
                EXPECT_EQ(a->isEnabled(),
                          !zy::isWaiting(QStringLiteral("frmPersonal"), a->property("Command").toString()))
                    << a->text().toStdString();
            }
        }
    }
    // Taking over the standing advances goes with the employees' buttons.
    EXPECT_EQ(form->control(QStringLiteral("ctlAbschEintragen"))->isEnabled(), form->ctlComButton(0)->isEnabled());
    // The dial button, the first document action, the manual entry and the help button are always
    // enabled.
    EXPECT_TRUE(form->control(QStringLiteral("ctlDial1"))->isEnabled());
    EXPECT_TRUE(form->findChild<QAction *>(QStringLiteral("Dokument1Button"))->isEnabled());
    EXPECT_TRUE(form->pop(4)->actions().at(0)->isEnabled()); // the manual
    EXPECT_TRUE(form->findChild<QAbstractButton *>(QStringLiteral("ctlComHelp"))->isEnabled());

    // "Beenden" hides the window.
    form->show();
    form->ctlComButton(24)->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(frmPersonal::loaded(), form);
}

// Each Window test runs once for every database engine from test::engines().
INSTANTIATE_TEST_SUITE_P(Engines, Window, testing::ValuesIn(test::engines()), test::engineName);
