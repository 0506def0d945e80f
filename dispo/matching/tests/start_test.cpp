/*
 * Checks, once for each database engine, how the matching window starts from an order or a free
 * search, and how its hit list pages, sorts and keeps or drops the chosen row. It also checks how
 * take-over, printout, menus and the closing of the connection hand work to the host or back. Most
 * tests open order 10 of the fixture, tick both needs and run step 1, which gives 1001 a score of
 * 20 and 1002 and 1003 a score of 10. The paging tests then add 250 hit rows directly to the
 * search table under the current search key.
 */
#include "matchingfixture.h"

#include "common/waiting.h"
#include "testsupport/fakehost.h"
#include "testsupport/pdftext.h"

#include <QAction>
#include <QMenu>
#include <QSet>

using namespace zy;

class MatchingStart : public MatchingTest {
protected:
    // 250 more hits of the search (2000 to 2249), beyond the first page, with the name
    // and score that the number gives them.
    void moreHits(const std::function<QString(int)> &name, const std::function<int(int)> &score)
    {
        for (int p = 2000; p < 2250; ++p) {
            employee(p, 1, name(p), QStringLiteral("V"), QDate(2020, 1, 1));
            test::insertRow(conn, "tblPSuche", {{"SN", kSN}, {"SuchID", matching::searchId()}, {"PersArt", "P"},
                                                {"persnr", p}, {"Fil", 1}, {"Val1", score(p)}, {"Val2", score(p)}});
        }
    }
    static QString numbered(int p) { return QStringLiteral("N%1").arg(p); }
    static int one(int) { return 1; }
};

TEST_P(MatchingStart, AnOrderListsItsCustomersQualificationsAndSetsTheDefaults)
{
    open();
    matching::frmZyMatching &f = form();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Matching"));
    // Reports any break of the model contract as a warning while the needs grid is filled and
    // ticked.
    QAbstractItemModelTester tester(f.TDBGrid2->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(f.TDBGrid2->rowCount(), 2);
    EXPECT_EQ(f.TDBGrid2->value(0, QStringLiteral("Qualifikation")).toString(), QStringLiteral("Schweißen"));
    EXPECT_EQ(f.TDBGrid2->value(0, QStringLiteral("Katalog")).toString(), QStringLiteral("Metall"));
    EXPECT_EQ(f.nr->text(), QStringLiteral("500"));
    EXPECT_EQ(f.gruppe->text(), QStringLiteral("1"));
    EXPECT_EQ(f.bez->text(), QStringLiteral("Kunde O'Neil"));
    EXPECT_EQ(f.ctlPLZ->text(), QStringLiteral("01067"));
    EXPECT_EQ(f.ctlFilter7->currentDate(), QDate(2024, 3, 1));
    EXPECT_EQ(f.ctlBeschaeftigtAm->currentDate(), QDate(2024, 3, 1));
    EXPECT_EQ(f.ctlFilterSchicht->currentText(), QStringLiteral("F"));
    EXPECT_EQ(f.ctlSchichtVerboten->text(), QStringLiteral("N"));
    EXPECT_EQ(f.ctlFuehrerschein->count(), 2);
    EXPECT_EQ(f.ctlFuehrerschein->itemText(1), QStringLiteral("*"));
    EXPECT_GT(f.ctlFilterfeld[0]->findText(QStringLiteral("beruf1")), -1);
    EXPECT_TRUE(f.ctlAbschliessen[0]->isEnabled());
    // Only "Auswahl" is editable; a tick reaches Sel1 at once.
    QAbstractItemModel *m = f.TDBGrid2->model();
    EXPECT_FALSE(m->flags(m->index(0, 8)) & Qt::ItemIsEditable);
    m->setData(m->index(0, 6), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPSuche2 WHERE Sel1 = 1 AND SuchID = ?"),
                         {matching::searchId()}).toInt(), 1);
    // A second start shows every list entry once.
    open();
    EXPECT_EQ(f.ctlFilterSchicht->count(), 3);
    EXPECT_EQ(f.ctlGeschlecht->count(), 3);
    EXPECT_EQ(f.TDBGrid2->rowCount(), 2);
}

TEST_P(MatchingStart, UnknownOrdersForeignTablesAndCustomersWithoutQualifications)
{
    // Order 11 sits in a second order table, and its customer 600/1 has no qualification
    // references.
    test::insertRow(conn, "Auftrage", {{"ID", 11}, {"FilA", 1}, {"nr", 600}, {"gruppe", 1}});
    const QString noQualifications =
        QStringLiteral("Bei dem Kunden 600.1 sind keine Qualifikationen hinterlegt.\rSollen alle Qualifikationen angezeigt werden?");
    struct Case {
        const char *name;
        QVariant anr, fil, table;
        std::vector<MsgResult> answers;
        QString message;
        int qualifications;
    };
    const std::vector<Case> cases{
        {"unknown order", 99, 1, QStringLiteral("tblAufG"), {}, QStringLiteral("Der Auftrag 99.1 existiert nicht."), -1},
        {"foreign table", 10, 1, QStringLiteral("tblPers"), {}, QStringLiteral("Der Auftrag 10.1 existiert nicht."), -1},
        {"statement as table", 10, 1, QStringLiteral("tblAufG WHERE 1=1 --"), {}, QStringLiteral("Der Auftrag 10.1 existiert nicht."), -1},
        {"free search: the whole catalogue", QStringLiteral("abc"), 3, QString(), {}, QString(), 2},
        {"customer without qualifications, declined", 11, 1, QStringLiteral("Auftrage"), {MsgResult::No}, noQualifications, 0},
        {"customer without qualifications, whole catalogue", 11, 1, QStringLiteral("Auftrage"), {MsgResult::Yes},
         noQualifications, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The window is unloaded before each case, so nothing of the case before carries over.
        matching::frmZyMatching::unload();
        test::ScriptedPrompts prompts;
        for (MsgResult r : c.answers)
            prompts.answer(r);
        open(c.anr, c.fil, c.table);
        // A case without a message expects no prompt at all.
        EXPECT_EQ(prompts.texts(), c.message.isEmpty() ? QStringList() : QStringList({c.message}));
        if (c.qualifications >= 0) {
            EXPECT_EQ(form().TDBGrid2->rowCount(), c.qualifications);
        }
        // Without an order there is nobody to take over to.
        const bool ordered = c.anr.toInt() != 0 && !c.message.endsWith(QStringLiteral(" existiert nicht."));
        for (QPushButton *b : std::as_const(form().ctlAbschliessen))
            EXPECT_EQ(b->isEnabled(), ordered);
        if (c.anr.toString() == QLatin1String("abc")) {
            EXPECT_EQ(form().nr->text(), QStringLiteral("0"));
            EXPECT_EQ(form().ctlFilter7->currentDate(), today());
        }
        // Every scripted answer must have been asked for, so a prompt that never appears fails
        // too.
        EXPECT_TRUE(prompts.allAnswersUsed());
    }
}

// An order that does not exist, and a free search (no order number), leave nothing of the
// order searched before on the screen: no customer, requirements, shift, postcode, dates or
// hits that would pass for this search.
TEST_P(MatchingStart, AnUnknownOrderOrAFreeSearchShowsNothingOfTheOrderBefore)
{
    const struct {
        const char *name;
        QVariant anr, fil;
        QStringList messages;
        int qualifications; // a free search lists the whole catalogue
    } cases[] = {
        {"unknown order", 99, 1, {QStringLiteral("Der Auftrag 99.1 existiert nicht.")}, 0},
        {"free search", 0, 1, {}, 2},
        {"free search, empty number", QString(), QString(), {}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first builds a full search of order 10, so there is something to clear.
        open();
        tickAll();
        ASSERT_TRUE(matching::fktMatch1Qual(1));
        matching::frmZyMatching &f = form();
        ASSERT_GT(f.TDBGrid1->rowCount(), 0);
        ASSERT_EQ(f.TDBGrid2->rowCount(), 2);
        ASSERT_EQ(f.ctlPLZ->text(), QStringLiteral("01067"));
        ASSERT_EQ(f.ctlFilterSchicht->currentText(), QStringLiteral("F"));
        f.ctlQual->setText(QStringLiteral("Schweißer")); // typed for the search: stays

        test::ScriptedPrompts prompts;
        // This start must clear every order field and unbind the hit list, keeping only what the
        // user typed in ctlQual.
        open(c.anr, c.fil);
        EXPECT_EQ(prompts.texts(), c.messages);
        EXPECT_TRUE(f.isVisible());
        // The testers are attached after the case's start, so they watch the refused step and the
        // new start that follow.
        QAbstractItemModelTester hits(f.TDBGrid1->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
        QAbstractItemModelTester needs(f.TDBGrid2->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
        EXPECT_EQ(f.TDBGrid1->rowCount(), 0);
        EXPECT_FALSE(f.TDBGrid1->isBound());
        EXPECT_EQ(f.TDBGrid2->rowCount(), c.qualifications);
        for (QLineEdit *e : {f.ID, f.nr, f.gruppe})
            EXPECT_EQ(e->text(), QStringLiteral("0")) << e->objectName().toStdString();
        EXPECT_EQ(f.bez->text(), QString());
        EXPECT_EQ(f.ctlPLZ->text(), QString());
        EXPECT_EQ(f.ctlFilterSchicht->currentText(), QString());
        EXPECT_EQ(f.ctlSchichtVerboten->text(), QString());
        EXPECT_EQ(f.ctlFilter7->currentDate(), today());
        EXPECT_EQ(f.ctlBeschaeftigtAm->currentDate(), today());
        EXPECT_EQ(f.ctlQual->text(), QStringLiteral("Schweißer"));
        for (QPushButton *b : std::as_const(f.ctlAbschliessen))
            EXPECT_FALSE(b->isEnabled());
        // A step needs a base selection again: nothing is scored from the order before.
        prompts.messages.clear();
        EXPECT_FALSE(matching::fktMatch2Zeit(1));
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Bitte führen Sie zuerst eine Basisauswahl (Schritt 1) aus!")});

        // The real order again shows it as before.
        open();
        EXPECT_EQ(f.nr->text(), QStringLiteral("500"));
        EXPECT_EQ(f.ctlPLZ->text(), QStringLiteral("01067"));
        EXPECT_EQ(f.TDBGrid2->rowCount(), 2);
    }
}

TEST_P(MatchingStart, TwoSearchesOfOneInstallationKeepApart)
{
    open();
    tickAll();
    ASSERT_TRUE(matching::fktMatch1Qual(1));
    // The key of the first search, kept to count its rows after the second search has been undone.
    const int first = matching::searchId();
    const QStringList firstHits = hits();
    ASSERT_EQ(firstHits.size(), 3); // branch 1, employed
    // Another workstation of the same installation: its own program run and window.
    matching::frmZyMatching::unload();
    matching::resetSearch();
    dispo::dispo().reset();
    ASSERT_TRUE(dispo.fktDBInit(QString(), database->connectString()));
    // With the second option button checked, step 1 finds only the applicant 50000.
    form().OsenXPOptionButton2->setChecked(true);
    open();
    tickAll();
    ASSERT_TRUE(matching::fktMatch1Qual(1));
    EXPECT_NE(matching::searchId(), first);
    EXPECT_EQ(hits(), QStringList({QStringLiteral("50000:10:Schweißen")}));
    // Undoing the second search (mode 0) must leave the first search's scored rows and its two
    // needs rows untouched.
    matching::fktMatchSpeichern(0);
    auto count = [&](int key) {
        return db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPSuche WHERE SuchID = ? AND Str1 IS NOT NULL"), {key}).toInt();
    };
    EXPECT_EQ(count(first), 3); // the other's undo did not touch these
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPSuche2 WHERE SuchID = ?"), {first}).toInt(), 2);
}

TEST_P(MatchingStart, TheHitListReadsAScreenAtATimeAndTheNextOnScrolling)
{
    open();
    tickAll();
    ASSERT_TRUE(matching::fktMatch1Qual(1));
    moreHits(numbered, one);
    matching::SearchGrid *g = form().TDBGrid1;
    QAbstractItemModelTester tester(g->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    // The commit reads the hit list again from the first page.
    matching::fktMatchSpeichern(1);
    EXPECT_EQ(g->rowCount(), matching::SearchGrid::kPage);
    // 1001 scores 20 and so leads the default order.
    EXPECT_EQ(g->value(0, QStringLiteral("persnr")).toInt(), 1001);
    ASSERT_TRUE(g->model()->canFetchMore({}));
    g->model()->fetchMore({});
    // 253 hits: the three of the fixture plus the 250 added.
    EXPECT_EQ(g->rowCount(), 253);
    EXPECT_FALSE(g->model()->canFetchMore({}));
    EXPECT_EQ(g->value(252, QStringLiteral("persnr")).toInt(), 2249);
}

TEST_P(MatchingStart, APersonGoneSinceStepOneNeitherStopsNorRepeatsTheList)
{
    open();
    tickAll();
    ASSERT_TRUE(matching::fktMatch1Qual(1));
    moreHits(numbered, one);
    // Two persons of the first screen go; their hit rows stay.
    db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers WHERE persnr IN (2000, 2100) AND Fil = 1"));
    matching::SearchGrid *g = form().TDBGrid1;
    matching::fktMatchSpeichern(1);
    EXPECT_EQ(g->rowCount(), matching::SearchGrid::kPage - 2);
    ASSERT_TRUE(g->model()->canFetchMore({}));
    g->model()->fetchMore({});
    EXPECT_FALSE(g->model()->canFetchMore({}));
    QSet<int> seen;
    for (int r = 0; r < g->rowCount(); ++r) {
        const int p = g->value(r, QStringLiteral("persnr")).toInt();
        EXPECT_FALSE(seen.contains(p)) << "twice: " << p;
        seen.insert(p);
    }
    // The 253 hits less the two deleted persons, each shown once.
    EXPECT_EQ(g->rowCount(), 251);
    EXPECT_FALSE(seen.contains(2000));
    EXPECT_FALSE(seen.contains(2100));
    EXPECT_TRUE(seen.contains(2249));
}

TEST_P(MatchingStart, EverySortReadsAllHitsInOrderAcrossPages)
{
    open();
    tickAll();
    ASSERT_TRUE(matching::fktMatch1Qual(1));
    // Few distinct names and scores, so that ties run across the pages.
    moreHits([](int p) { return QStringLiteral("N%1").arg(p % 11); }, [](int p) { return p % 7; });
    matching::SearchGrid *g = form().TDBGrid1;
    // Bewertung and Personalnummer sort the hit rows before the join, Name after it.
    const std::pair<int, const char *> sorts[] = {{0, "Val1"}, {2, "persnr"}, {4, "name"}};
    for (auto [column, field] : sorts) {
        for (bool ascending : {true, false}) {
            SCOPED_TRACE(testing::Message() << field << (ascending ? " ascending" : " descending"));
            // Two clicks per column: the first sorts ascending and the second descending, since
            // each click flips that column's flag.
            g->headerClicked(column);
            while (g->model()->canFetchMore({}))
                g->model()->fetchMore({});
            ASSERT_EQ(g->rowCount(), 253);
            QSet<int> seen;
            for (int r = 0; r < g->rowCount(); ++r) {
                const int persnr = g->value(r, QStringLiteral("persnr")).toInt();
                EXPECT_FALSE(seen.contains(persnr)) << persnr;
                seen.insert(persnr);
                if (r == 0)
                    continue;
                const QPartialOrdering o =
                    QVariant::compare(g->value(r - 1, QLatin1String(field)), g->value(r, QLatin1String(field)));
                // An unordered comparison counts as equal, so it too must follow the persnr
                // tie-break.
                const int c = o == QPartialOrdering::Less ? -1 : o == QPartialOrdering::Greater ? 1 : 0;
                EXPECT_TRUE(ascending ? c <= 0 : c >= 0) << r;
                if (c == 0) {
                    // Ties come in ascending persnr in both directions, from the key columns
                    // appended to every order.
                    EXPECT_LT(g->value(r - 1, QStringLiteral("persnr")).toInt(), persnr) << r;
                }
            }
        }
    }
}

TEST_P(MatchingStart, TakeOverAfterASortHandsBackTheSelectedRowAndHides)
{
    // A host with no modules: it records the requests and refuses what belongs to a module it
    // lacks.
    test::FakeHost host(QList<host::HostModule>{});
    open();
    {
        test::ScriptedPrompts prompts;
        // Before any search there is no hit to take over.
        matching::fktMatchUebernehmen();
        EXPECT_EQ(prompts.texts(), QStringList({QStringLiteral("Bitte wählen Sie einen Mitarbeiter / Bewerber aus!")}));
        EXPECT_TRUE(form().isVisible());
    }
    tickAll();
    ASSERT_TRUE(matching::fktMatch1Qual(1));
    QAbstractItemModelTester tester(form().TDBGrid1->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(hits(), QStringList({"1001:20:Schweißen, Stapler", "1002:10:Schweißen", "1003:10:Schweißen"}));
    // Name: ascending, descending; the selected person stays selected.
    form().TDBGrid1->selectRow(1);
    form().TDBGrid1->headerClicked(4);
    // Name ascending puts Abel (1001) first and descending puts Cohn (1003) first, while 1002
    // stays current through both sorts.
    EXPECT_EQ(hits().first().left(4), QStringLiteral("1001"));
    form().TDBGrid1->headerClicked(4);
    EXPECT_EQ(hits().first().left(4), QStringLiteral("1003"));
    EXPECT_EQ(form().TDBGrid1->value(form().TDBGrid1->currentRowIndex(), QStringLiteral("persnr")).toInt(), 1002);
    form().TDBGrid1->selectRow(0);
    form().ctlAbschliessen[3]->click();
    host.serve();
    ASSERT_FALSE(host.requests.empty());
    EXPECT_EQ(host.requests.back().kind, QStringLiteral("E"));
    // The take-over hands on person and branch, joined by a semicolon.
    EXPECT_EQ(host.requests.back().argument, QStringLiteral("1003;1"));
    EXPECT_FALSE(form().isVisible());
    // Staffing the order belongs to the orders module: the host says so, and the window returns.
    EXPECT_TRUE(host.selections.empty());
    EXPECT_EQ(host.refusals, QStringList{QStringLiteral("„Übernehmen“ (Person 1003, Filiale 1) gehört zum Modul "
                                                        "„Aufträge“, und das gehört nicht zu Tesk.Zy für Linux. Der "
                                                        "Auftrag wurde nicht besetzt.")});
    host.bringBackRefused();
    EXPECT_TRUE(form().isVisible());
}

TEST_P(MatchingStart, HitListComesBackAsAReportOfThisSearchAndTheWindowReturns)
{
    test::FakeHost host(QList<host::HostModule>{});
    open();
    tickAll();
    ASSERT_TRUE(matching::fktMatch1Qual(1));
    allg.setRepContentDim(0);
    form().ctlDrucken[4]->click();
    host.serve();
    ASSERT_FALSE(host.requests.empty());
    const test::FakeHost::Request &r = host.requests.back();
    EXPECT_EQ(r.kind, QStringLiteral("R"));
    EXPECT_EQ(r.argument, QStringLiteral("repMatching"));
    EXPECT_EQ(r.handOff.focusBack, QStringLiteral("frmZyMatching"));
    EXPECT_EQ(r.handOff.repQuery, QStringLiteral("qryASABericht1"));
    EXPECT_TRUE(r.handOff.repContent.isEmpty());
    EXPECT_TRUE(r.handOff.sql.contains(QStringLiteral("Zy.qryPersonal2")));
    EXPECT_TRUE(r.renderError.isEmpty()) << r.renderError.toStdString();
    EXPECT_EQ(r.uncaptioned, QStringList()) << "columns without a German caption";
    const QString text = test::pdfText(r.pdfPath);
    EXPECT_EQ(test::printoutFaults(text, QStringLiteral("Matching: Trefferliste")), QStringList())
        << text.left(3000).toStdString();
    ASSERT_FALSE(host.reports.empty());
    EXPECT_EQ(host.reports.back().recordSource, r.handOff.sql);
    // The host brings back the window named in FocusBack.
    form().hide();
    matching::fktMatchDrucken();
    host.serve();
    EXPECT_TRUE(form().isVisible());
}

TEST_P(MatchingStart, MenusWriteTheirHostCommandsAndSupportAsksFirst)
{
    open();
    matching::frmZyMatching &f = form();
    // One of the twelve switch-to actions is hidden, and the visible texts must all differ.
    ASSERT_EQ(f.pop[1]->actions().size(), 12);
    QStringList offered;
    for (QAction *a : f.pop[1]->actions())
        if (a->isVisible())
            offered << a->text();
    EXPECT_EQ(offered.size(), 11);
    EXPECT_EQ(offered.removeDuplicates(), 0) << offered.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f.pop[1]->objectName(), QStringLiteral("mnuDropMenuWechselnZu"));
    EXPECT_TRUE(f.pop[2]->actions().isEmpty());
    EXPECT_TRUE(f.pop[4]->actions().at(1)->isEnabled());
    {
        // The remote support asks before it starts anything; No starts nothing.
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::No);
        // The support prompt comes before anything starts; No leaves nothing to do.
        f.menuChosen(4, 2);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_TRUE(prompts.messages[0].text.endsWith(QStringLiteral("Wollen Sie Produktunterstützung anfordern?")));
    }
    // Menu commands are not run here: they are written to the board's host fields, field "F" with
    // the command text, and this one leaves the window shown.
    f.menuChosen(0, 1);
    EXPECT_EQ(dispo.AccConnect().strParField.toString(), QStringLiteral("F"));
    EXPECT_EQ(dispo.AccConnect().strParValue.toString(), QStringLiteral("fktSrtBye(0)"));
    EXPECT_TRUE(f.isVisible());
    // Switching to another module also sets FocusBack to the board and hides the window.
    f.menuChosen(1, 6);
    EXPECT_EQ(dispo.AccConnect().strParValue.toString(), QStringLiteral("fktAllOpen(\"Debitoren\")"));
    EXPECT_EQ(dispo.FocusBack(), QStringLiteral("Disposition"));
    EXPECT_FALSE(f.isVisible());
    // The manual is missing: nothing happens.
    test::ScriptedPrompts prompts;
    f.menuChosen(4, 1);
    EXPECT_TRUE(prompts.messages.empty());
}

// The person chosen in the hit list who leaves it when it is read again (deleted at another
// workstation) takes the choice with it: no row is chosen, and the take-over asks for one
// instead of handing back the person who slid into the first row.
TEST_P(MatchingStart, APersonGoneFromTheHitListLeavesNoneChosen)
{
    // A second connection stands for another workstation that deletes the person.
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        const char *name;
        int person;
        std::function<void()> reread;
    } cases[] = {
        {"sorted by name", 1001, [&] { form().TDBGrid1->headerClicked(4); }},
        {"committed", 1002, [] { matching::fktMatchSpeichern(1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeHost host(QList<host::HostModule>{});
        open();
        tickAll();
        ASSERT_TRUE(matching::fktMatch1Qual(1));
        matching::SearchGrid *g = form().TDBGrid1;
        int row = -1;
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->value(r, QStringLiteral("persnr")).toInt() == c.person)
                row = r;
        ASSERT_GE(row, 0);
        g->selectRow(row);
        // The person's hit row stays; only the join to the person table loses it.
        db::exec(other, QStringLiteral("DELETE FROM Zy.tblPers WHERE persnr = ?"), {c.person});
        c.reread();
        ASSERT_FALSE(hits().join(QLatin1Char(' ')).contains(QString::number(c.person)));
        ASSERT_GT(g->rowCount(), 0);
        // No current row after the new read: the grid does not fall back to the first row.
        EXPECT_EQ(g->currentRowIndex(), -1);
        test::ScriptedPrompts prompts;
        matching::fktMatchUebernehmen();
        EXPECT_EQ(prompts.texts(), QStringList({QStringLiteral("Bitte wählen Sie einen Mitarbeiter / Bewerber aus!")}));
        host.serve();
        // Nothing is sent to the host while no row is chosen.
        EXPECT_TRUE(host.requests.empty());
        EXPECT_TRUE(form().isVisible());
    }
}

// Runs every test once for each engine the test support lists, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, MatchingStart, testing::ValuesIn(zy::test::engines()), zy::test::engineName);

namespace {
QStringList g_warnings;
// Collects every message above debug and info level while it is installed.
void keepWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << text;
}
} // namespace

// The hit lists read through the library's connection by its name: once the library
// closes it, no list of the window, kept for the next search, still holds it.
TEST_P(MatchingStart, TheConnectionClosesWhileTheWindowKeepsItsLists)
{
    open();
    tickAll();
    ASSERT_TRUE(matching::fktMatch1Qual(1));
    matching::fktMatchSpeichern(1);
    ASSERT_TRUE(form().TDBGrid1->isBound());
    ASSERT_TRUE(form().TDBGrid2->isBound());
    g_warnings.clear();
    // The handler is installed only around the shutdown, so warnings from the rest of the test do
    // not count.
    const QtMessageHandler before = qInstallMessageHandler(keepWarning);
    dispo.fktShutDown();
    qInstallMessageHandler(before);
    // Any warning during the shutdown, such as Qt's notice that a connection is removed while
    // still in use, fails the test.
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(QLatin1Char('\n')).toStdString();
}
