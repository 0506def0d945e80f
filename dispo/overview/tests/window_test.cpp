/*
 * Drives the daily overview window once per database engine, covering its controls on opening, the
 * host commands sent by menus, keys and buttons, PDF printing and the preview, a failed reconnect
 * and typed key dates. The fixture's TearDown undoes what single tests leave behind, and its
 * helpers serve queued host requests and list menu captions. Each test opens the window with
 * dispo.fktVBTUebersOpen before it touches form() or the chart. Because served empties the request
 * list, each of its results holds only the requests made since the previous call.
 */
#include "overviewfixture.h"

#include "dispo/board/frmPrintPreview.h"
#include "personnel/record/frmPersonal.h"
#include "platform/printing.h"
#include "platform/widgets/zydatepicker.h"
#include "testsupport/fakehost.h"
#include "testsupport/pdftext.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace zy;

class OverviewWindow : public OverviewTest {
protected:
    // Hides a personnel form that a test may have opened and puts printing back on the system
    // service, so the PDF folder set in the printing test does not carry over; the base teardown
    // runs last.
    void TearDown() override
    {
        if (frmPersonal *p = frmPersonal::loaded())
            p->hide();
        PrintService::useSystem();
        OverviewTest::TearDown();
    }
    // Serves every queued request first and only then reads the focus window, so all lines of one
    // call end in the same name, e.g. "F fktAllOpen(\"Debitoren\") -> Disposition"; clearing the
    // list makes the next call start empty.
    QStringList served(test::FakeHost &host)
    {
        host.serve();
        QStringList out;
        for (const auto &r : host.requests)
            out << r.kind + QLatin1Char(' ') + r.argument + QStringLiteral(" -> ") + dispo.FocusBack();
        host.requests.clear();
        return out;
    }
    // Lists every action of the popup, hidden ones included, which is why menu 1 counts 12 here
    // but only 11 visible entries below.
    QStringList captions(int menu)
    {
        QStringList out;
        for (QAction *a : form()->pop[menu]->actions())
            out << a->text();
        return out;
    }
};

TEST_P(OverviewWindow, OpeningShowsTodaysOverviewWithEveryControl)
{
    office();
    // Mandant 999999 is the value fktTUebersLaden turns into branch 0, so the entry queries get no
    // FilA filter.
    allg.setMandant(999999);
    test::ScriptedPrompts prompts;
    dispo.fktVBTUebersOpen();
    frmZyTUebers *f = frmZyTUebers::loaded();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Tagesübersicht"));
    EXPECT_EQ(f->palette().color(QPalette::Window), QColor(0x3A, 0x6E, 0xA5));
    // This is the period boardPeriod derives from a key date in May 2024: the first of the month
    // before to the last of the month after.
    EXPECT_EQ(f->lblZeitraum->text(), QStringLiteral("01.04.2024-30.06.2024"));
    EXPECT_EQ(f->FreieZum->currentDate(), today());
    EXPECT_TRUE(f->DispoVon->isEmpty());
    EXPECT_EQ(f->ctlID1->text(), QStringLiteral("Text1"));
    // Every named control must exist; the name is streamed so a failure says which one is missing.
    for (const char *name : {"OsenXPForm1", "Überschrift", "lblZeitraum", "bolNurFreie", "Label1", "FreieZum", "ctlChange",
                             "lblVorgang", "ctlANr", "ctlFilA", "ctlMA", "ctlKD", "DispoVon", "DispoBis", "ctlID1", "ctlID2",
                             "phGantX1", "ctlMenu_0", "ctlMenu_4", "ctlComButton_0", "ctlComButton_9"})
        EXPECT_NE(f->control(QString::fromUtf8(name)), nullptr) << name;
    // Buttons 1 to 3 act on entries and start disabled until changes are allowed; an empty string
    // means no caption or no tooltip.
    const struct {
        int index;
        const char *caption;
        const char *tip;
        bool enabled;
    } buttons[] = {
        {0, "Tagesübersicht anzeigen", "Dispotafel anzeigen", true},
        {1, "", "Auftrag duplizieren", false},
        {2, "", "Vorgang löschen", false},
        {3, "", "Vorgang speichern", false},
        {4, "Monatsliste", "", true},
        {7, "", "Übersicht drucken (2 Wochen, alle Vorgänge, mehrseitig)", true},
        {9, "", "Druckvorschau (Vortag + 3 Tage, 1 Seite, ab aktuellem Vorgang)", true},
    };
    for (const auto &b : buttons) {
        EXPECT_EQ(f->ctlComButton[b.index]->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(f->ctlComButton[b.index]->toolTip(), QString::fromUtf8(b.tip));
        EXPECT_EQ(f->ctlComButton[b.index]->isEnabled(), b.enabled);
    }
    EXPECT_EQ(f->ctlChange->text(), QString::fromUtf8(" Änderungen zulassen"));
    EXPECT_EQ(f->FreieZum->toolTip(), QStringLiteral("Vorgangsdatum bis"));
    EXPECT_EQ(captions(0), QStringList{QStringLiteral("Beenden")});
    EXPECT_EQ(captions(1).size(), 12);
    EXPECT_EQ(captions(1).at(3), QStringLiteral("Personal"));
    // Each switch entry is offered once: the set-up item of the same caption is not shown.
    QStringList offered;
    for (QAction *a : f->pop[1]->actions())
        if (a->isVisible())
            offered << a->text();
    EXPECT_EQ(offered.size(), 11);
    EXPECT_EQ(offered.removeDuplicates(), 0) << offered.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(captions(2), (QStringList{QStringLiteral("Dispoliste"), QStringLiteral("Kostenstellenliste"),
                                        QStringLiteral("Monatsliste"), QStringLiteral("Statusliste"),
                                        QStringLiteral("Stichtagsliste")}));
    EXPECT_TRUE(captions(3).isEmpty());
    EXPECT_EQ(captions(4), (QStringList{QStringLiteral("Hilfe zu Tesk.Zy"), QStringLiteral("Online-Support anfordern")}));
    // Set up again: the same menus.
    dispo::fktTUebersFormLoad();
    EXPECT_EQ(captions(2).size(), 5);
    EXPECT_EQ(chart().columnCount(), 3);
    EXPECT_EQ(chart().firstDate(), today().addDays(-1));

    // Ticking " Änderungen zulassen" opens buttons, date fields and every row.
    dispo::fktTUebersLaden(today(), false);
    f->ctlChange->click();
    EXPECT_TRUE(f->ctlComButton[2]->isEnabled());
    EXPECT_FALSE(f->DispoBis->isLocked());
    EXPECT_TRUE(chart().row(chart().topRows().first()).changeable);
    // The second click locks everything again, including an assignment row built as changeable.
    f->ctlChange->click();
    EXPECT_FALSE(f->ctlComButton[1]->isEnabled());
    EXPECT_FALSE(chart().row(entryRow(11, "A12")).changeable);
    // Before any pick the entry commands say that none is chosen; a free employee's tag too.
    f->ctlChange->click();
    f->commandClicked(2);
    f->ctlID1->setText(QStringLiteral("7"));
    f->ctlID2->setText(QStringLiteral("M1"));
    f->commandClicked(2);
    f->commandClicked(1);
    EXPECT_EQ(prompts.texts(), QStringList(3, QStringLiteral("Bitte wählen Sie einen Vorgang aus!")));
    // The end day emptied and left stays without a date.
    f->DispoBis->setCurrentDate(QDate(2024, 5, 12));
    f->DispoBis->setEmpty();
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(f->DispoBis, &out);
    EXPECT_TRUE(f->DispoBis->isEmpty());
}

TEST_P(OverviewWindow, MenusKeysAndButtonsHandTheHostItsCommands)
{
    // The fake host has no modules; it only records the requests it receives so that served can
    // list them.
    test::FakeHost host(QList<host::HostModule>{});
    test::ScriptedPrompts prompts;
    dispo.fktVBTUebersOpen();
    frmZyTUebers *f = form();
    // The list request carries a kind letter with the key date's year and month, e.g. 7 March 2024
    // gives 2024,3 and 5 November gives 2024,11.
    f->FreieZum->setCurrentDate(QDate(2024, 3, 7));
    f->menuChosen(2, 4);
    EXPECT_EQ(served(host), QStringList{QString::fromUtf8("F fktAbrAbrechnungsliste(\"S\",2024,3,0,0,0) -> Tagesübersicht")});
    f->FreieZum->setCurrentDate(QDate(2024, 11, 5));
    f->commandClicked(6);
    EXPECT_EQ(served(host), QStringList{QString::fromUtf8("F fktAbrAbrechnungsliste(\"K\",2024,11,0,0,0) -> Tagesübersicht")});
    // A module switch item asks the host to open the module, hides the window and hands the focus
    // back to "Disposition".
    f->menuChosen(1, 6);
    EXPECT_EQ(served(host), QStringList{QStringLiteral("F fktAllOpen(\"Debitoren\") -> Disposition")});
    EXPECT_FALSE(f->isVisible());
    f->show();
    f->menuChosen(1, 10);
    EXPECT_EQ(served(host), QStringList{QStringLiteral("F fktAllOpen(\"Disposition\") -> Disposition")});

    // Keys: only while the window itself has the focus.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *module; // nullptr: nothing
    } keys[] = {
        {Qt::Key_F5, Qt::NoModifier, "Personal"}, {Qt::Key_F5, Qt::ShiftModifier, "Sonstige"},
        {Qt::Key_F5, Qt::ControlModifier, "Sonstige"}, {Qt::Key_F2, Qt::NoModifier, nullptr},
        {Qt::Key_F2, Qt::AltModifier, "Chefmenü"}, {Qt::Key_F3, Qt::ShiftModifier, nullptr},
        {Qt::Key_F10, Qt::ShiftModifier, "Abrechnung"}, {Qt::Key_F12, Qt::NoModifier, "frmAufVisual"},
    };
    // Each key is sent to the window itself after showing and focusing it; entries with no module,
    // such as plain F2 and Shift+F3, must send nothing.
    for (const auto &k : keys) {
        f->show();
        f->activateWindow();
        f->setFocus();
        QTest::keyClick(f, Qt::Key(k.key), k.modifiers);
        const QStringList expected = k.module ? QStringList{QString::fromUtf8("F fktAllOpen(\"%1\") -> Disposition")
                                                                .arg(QString::fromUtf8(k.module))}
                                              : QStringList{};
        EXPECT_EQ(served(host), expected) << k.key;
    }
    f->show();
    // The same F5 that opens "Personal" from the window sends nothing while a child field holds
    // the focus.
    f->ctlANr->setFocus();
    QTest::keyClick(f->ctlANr, Qt::Key_F5);
    EXPECT_TRUE(served(host).isEmpty());

    // Module switch item 4 sets the board up and hides the window; no host command.
    f->menuChosen(1, 4);
    EXPECT_FALSE(f->isVisible());
    EXPECT_NE(frmZyDispo::loaded(), nullptr);
    EXPECT_TRUE(served(host).isEmpty());

    // "Beenden" leaves the window visible (the request is left unserved: the host would
    // end the session).
    f->show();
    // The bye request is only stored on the connection object, so its field and value are checked
    // there instead of through served.
    f->menuChosen(0, 1);
    EXPECT_EQ(dispo.AccConnect().strParField.toString(), QStringLiteral("F"));
    EXPECT_EQ(dispo.AccConnect().strParValue.toString(), QStringLiteral("fktSrtBye(0)"));
    EXPECT_EQ(dispo.FocusBack(), QStringLiteral("Disposition"));
    EXPECT_TRUE(f->isVisible());
}

TEST_P(OverviewWindow, PrintingSixtyRowsAPageAndThePreview)
{
    // The PDF folder makes the print service write files there, so the pages can be read back as
    // text.
    QTemporaryDir folder;
    PrintService::usePdfFolder(folder.path());
    allg.fktPsySet(0, 1, QStringLiteral("Musterfirma GmbH"));
    test::ScriptedPrompts prompts;
    dispo.fktVBTUebersOpen();
    frmZyTUebers *f = form();
    f->FreieZum->setCurrentDate(QDate(2024, 3, 15));
    // Printing an empty chart only prompts; the file count below proves that no PDF was written
    // for it.
    f->commandClicked(7);
    EXPECT_EQ(prompts.texts(), QStringList{QString::fromUtf8("Die Tagesübersicht ist leer!")});
    // 61 customer headings Z001 to Z061 are one more than the 60 rows a page holds, so Z061 alone
    // must go to page 2.
    for (int i = 1; i <= 61; ++i)
        chart().addRow(-1, widgets::GanttRowData{dispo::TKind::Customer, i, 0, QStringLiteral("Z%1").arg(i, 3, 10, QLatin1Char('0')), {}});
    f->commandClicked(7);
    const QStringList files = QDir(folder.path()).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(files.size(), 1);
    // The PDF text is split at form feeds, and a trailing blank piece after the last page is
    // dropped before counting.
    QStringList pages = test::pdfText(QDir(folder.path()).filePath(files[0])).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    ASSERT_EQ(pages.size(), 2);
    // The heading runs from a week before to a week after the key date 15 March 2024, the two
    // weeks named in the button's tooltip.
    EXPECT_TRUE(pages[0].contains(QString::fromUtf8("Vorgänge vom 08.03.2024 bis zum 22.03.2024")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Seite 2")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Z061")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Z061")));
    f->commandClicked(9);
    EXPECT_TRUE(frmPrintPreview::instance()->isVisible());
    EXPECT_FALSE(frmPrintPreview::instance()->picture().isNull());
}


// A library connection that cannot be opened again is reported, not passed over.
TEST_P(OverviewWindow, AFailedReopenGoesToTheErrorRoutine)
{
    // The connection is closed and pointed at a database that cannot exist, so the form load has
    // to reopen it and fail.
    dispo::DispoState &st = dispo::dispo();
    st.close();
    const QString kept = st.adoConnect;
    st.adoConnect = QStringLiteral("Driver=SQLite;Database=/nonexistent/folder/none.db");
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::No); // no support mail
    dispo::fktTUebersFormLoad();
    // The connection string is restored before any assertion, so a failing check cannot leave the
    // bad path for later tests.
    st.adoConnect = kept;
    ASSERT_FALSE(prompts.messages.empty());
    // The message starts with the routine's name and the step number 26800, each part ended by a
    // carriage return.
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("FEHLER in fktTUebersFormLoad:\rZeile: 26800\r")))
        << prompts.texts().join(QLatin1Char('\n')).toStdString();
}

// The key date, shown with today's date read from the opening: a clerk clicks into it,
// selects it and types over it; Enter takes the day and shows it, a text that is no
// date is refused naming the field by its caption "zum" and stays for correcting.
TEST_P(OverviewWindow, KeyDateTypedOverAndTakenByEnter)
{
    office();
    test::ScriptedPrompts prompts;
    dispo.fktVBTUebersOpen();
    frmZyTUebers *f = frmZyTUebers::loaded();
    ASSERT_NE(f, nullptr);
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    // Four spellings, with and without dots, leading zeros and century, must all give 1 December
    // 2026; 31 February is refused.
    const struct {
        const char *typed;
        QDate date; // invalid: refused
    } cases[] = {{"01.12.2026", QDate(2026, 12, 1)}, {"1.12.2026", QDate(2026, 12, 1)}, {"01122026", QDate(2026, 12, 1)},
                 {"1.12.26", QDate(2026, 12, 1)},    {"31.02.2026", QDate()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case restarts from today's date with no recorded prompts.
        f->FreieZum->setCurrentDate(today());
        prompts.messages.clear();
        auto *edit = f->FreieZum->findChild<QLineEdit *>();
        // Clicking 12 pixels into the inner line edit gives the date picker the focus the way a
        // clerk would, and Ctrl+A then selects the text so the typing replaces it.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(12, edit->height() / 2));
        ASSERT_TRUE(f->FreieZum->hasFocus());
        QTest::keyClick(f->FreieZum, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f->FreieZum, QString::fromLatin1(c.typed));
        QTest::keyClick(f->FreieZum, Qt::Key_Return);
        if (c.date.isValid()) {
            EXPECT_EQ(f->FreieZum->currentDate(), c.date);
            EXPECT_EQ(f->FreieZum->text(), c.date.toString(QStringLiteral("dd.MM.yyyy")));
            EXPECT_TRUE(prompts.messages.empty());
        } else {
            // A refused text stays in the field exactly as typed, and exactly one message names
            // the field by its caption.
            EXPECT_FALSE(f->FreieZum->hasAcceptableInput());
            EXPECT_EQ(f->FreieZum->text(), QString::fromLatin1(c.typed));
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_TRUE(prompts.messages[0].text.startsWith(QString::fromUtf8("Ungültige Eingabe im Feld 'zum': „31.02.2026“.")))
                << prompts.messages[0].text.toStdString();
        }
    }
}

// Instantiates every test once per engine listed by engines(), with test names taken from
// engineName.
INSTANTIATE_TEST_SUITE_P(Engines, OverviewWindow, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
