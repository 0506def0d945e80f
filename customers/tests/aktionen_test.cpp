/*
 * Drives the customer library through its public class and its module routines on each database
 * engine the suite is instantiated for, judging the actions window, the catalogue of presents and
 * the remark editor by what the database holds afterwards and by the messages the scripted prompts
 * recorded. The fixture seeds customers, prospects, contacts and presents, then opens the library.
 * TearDown shuts it down, flushes deferred deletes, resets the shared state and drops the
 * temporary connection, so each test starts with no window loaded. Answers queued on
 * ScriptedPrompts are consumed in order, and allAnswersUsed confirms that every queued answer was
 * asked for.
 */
#include "common/tests/sessionfixture.h"
#include "customers/clsZyDebit.h"
#include "customers/forms.h"
#include "customers/modDebit.h"
#include "database/db.h"
#include "database/dbmoney.h"
#include "platform/money.h"
#include "platform/pendingedits.h"
#include "demo/help_demo.h"
#include "database/procedures/registry.h"
#include "platform/clock.h"
#include "platform/pdfform.h"
#include "platform/widgets/zydatepicker.h"
#include "services/zypdf/clsZyPDF.h"
#include "testsupport/prompts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace zy;

// Customer 500/2 with its own two contacts and two further ones (PaNr given by the
// database), prospect 1234/0 likewise; a catalogue of three presents. Installation 7,
// "today" 15.07.2025.
class Actions : public SessionTest {
protected:
    // Recorded actions are expected to carry this value as their SN column after SetUp stores it
    // through fktPsySet; the record checks compare SN against it.
    static constexpr int kSN = 7;

    void SetUp() override
    {
        SessionTest::SetUp();
        // When the base fixture skips this engine, nothing is opened here, and TearDown tests the
        // same flag so it never shuts down a library that was not initialised.
        if (IsSkipped())
            return;
        // A fixed clock makes the date picker's default day predictable: the window is expected to
        // start with 15.07.2025 in ctlPraesDatum. TearDown clears it with nullopt.
        Clock::set(QDateTime(QDate(2025, 7, 15), QTime(9, 0)));
        ASSERT_TRUE(openSession());
        allg.fktPsySet(16, 1, kSN);
        // A customer's own two contacts live in the ansp1/ansp2 columns of its tblDebit row, with
        // their remarks in anspbem1/anspbem2; the procedures list them as PaNr 0 and 1. Further
        // contacts are separate tblDebPa rows.
        test::insertRow(conn, "tblDebit", {{"nr", 500}, {"gruppe", 2}, {"bez", "Kunde"}, {"ansp1", "Frau Erste"},
                                           {"ansp2", "Herr Zweiter"}, {"anspbem1", "eins"}});
        test::insertRow(conn, "tblInteress", {{"nr", 1234}, {"gruppe", 0}, {"ansp1", "Frau Int"}, {"anspbem2", "int zwei"}});
        // PaNr is assigned by the database, so the key is kept for later checks and procedure
        // calls that need this further contact.
        debPa1 = int(test::insertRow(conn, "tblDebPa", {{"SN", 5}, {"nr", 500}, {"gruppe", 2}, {"PaName", "Dritte"},
                                                        {"PaBem", "drei"}}, "PaNr"));
        // A further contact of customer 501, not 500: the contact lists must filter by nr and
        // never show "Fremd" for customer 500.
        test::insertRow(conn, "tblDebPa", {{"SN", 5}, {"nr", 501}, {"gruppe", 2}, {"PaName", "Fremd"}}, "PaNr");
        // The prospect's further contact has SN 6, which the procedure is expected to return as
        // its PASN.
        intPa = int(test::insertRow(conn, "tblIntPa", {{"SN", 6}, {"nr", 1234}, {"gruppe", 0}, {"PaName", "Int Dritte"}},
                                    "PaNr"));
        // Three presents whose values differ, so the catalogue's value order is unambiguous:
        // Blumen 30, Wein 12.5, Karte 2 when listed highest first.
        for (const auto &[name, value] : std::vector<std::pair<const char *, double>>{{"Wein", 12.5}, {"Blumen", 30}, {"Karte", 2}})
            test::insertRow(conn, "tblPraesente", {{"SN", 1}, {"Praesent", name}, {"PraesWert", value}}, "PraesID");
        // An empty DAO string and the test database's ADO string; asserted so that every test
        // starts with an open library.
        ASSERT_TRUE(debit.fktDBInit(QString(), database->connectString()));
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            // Shutting down first unloads both windows while the connection is still open, so an
            // open remark can still be written.
            debit.fktShutDown();
            // Widgets removed with deleteLater are destroyed here, so frmAktionen::loaded() and
            // frmDebBemBearb::loaded() find nothing in the next test.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The shared state is a function-local static that outlives each test, so it is reset
            // and the temporary connection removed by name before the next test opens them again.
            debit::debit().reset();
            QSqlDatabase::removeDatabase(debit::kTempConnection);
            Clock::set(std::nullopt);
        }
        SessionTest::TearDown();
    }
    // Returns the loaded actions window or null; it never creates one, so tests can check whether
    // a command opened the window.
    frmAktionen *form() { return frmAktionen::loaded(); }
    // A list as lines of its shown columns.
    static QStringList lines(const QStandardItemModel *m, std::initializer_list<int> columns)
    {
        // Each row becomes one line joined with '|', from the EditRole values: a value cell reads
        // "12.5", not the "12,50 €" the grid shows, and a date reads as dd.MM.yyyy.
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c : columns) {
                const QVariant v = m->data(m->index(r, c), Qt::EditRole);
                cells << (v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd.MM.yyyy")) : v.toString());
            }
            out << cells.join(u'|');
        }
        return out;
    }
    // The text a grid shows in a cell.
    static QString shown(QTableView *view, const QModelIndex &index)
    {
        // Asks the view's delegate for its display text under the default locale, which is what
        // the grid renders, e.g. "12,50 €" for 12.5.
        auto *d = qobject_cast<QStyledItemDelegate *>(view->itemDelegateForIndex(index));
        return d ? d->displayText(index.data(), QLocale()) : QString();
    }
    void chooseContact(int row)
    {
        // Column 2 holds the contact name. The window reacts to the grid's clicked signal, so the
        // test sets the current index and then emits clicked itself, as a mouse click would.
        QTableView *g = form()->grid(1);
        g->setCurrentIndex(form()->contacts()->index(row, 2));
        emit g->clicked(form()->contacts()->index(row, 2));
    }
    void type(const QString &present, const QString &value)
    {
        // Fills the two fields that buttons 0 (a present for the catalogue) and 4 (a typed action)
        // read.
        form()->control<QLineEdit>(QStringLiteral("ctlPraesent"))->setText(present);
        form()->control<QLineEdit>(QStringLiteral("ctlPraesWert"))->setText(value);
    }
    int count(const QString &sql, const QVariantList &values = {}) { return db::scalar(conn, sql, values).toInt(); }
    // The row of a list whose first key column holds the key; -1 when none does.
    static int rowOfKey(const QStandardItemModel *m, int key)
    {
        // Column 0 holds the row's key (PraesID or AktionID). A list read again may put the row
        // elsewhere, so the tests look it up again each time they need it.
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->data(m->index(r, 0)).toInt() == key)
                return r;
        return -1;
    }

    // The library's public entry object; every test opens the actions window through it and SetUp
    // initialises it.
    clsZyDebit debit;
    int debPa1 = 0, intPa = 0;
};

// The procedures are called directly: own contacts come first as PaNr 0 and 1 with PASN 0, then
// further contacts with their stored PaNr and SN; an unknown customer yields no rows. The result's
// first two columns are always PaNr and PASN.
TEST_P(Actions, ContactProceduresListTheOwnTwoThenTheFurtherContacts)
{
    const struct {
        const char *procedure;
        int nr, gruppe;
        QStringList rows;
    } cases[] = {
        {"prcKdAnspID", 500, 2,
         {QStringLiteral("0|0|Frau Erste|eins"), QStringLiteral("1|0|Herr Zweiter|"),
          QStringLiteral("%1|5|Dritte|drei").arg(debPa1)}},
        {"prcInAnspID", 1234, 0,
         {QStringLiteral("0|0|Frau Int|"), QStringLiteral("1|0||int zwei"), QStringLiteral("%1|6|Int Dritte|").arg(intPa)}},
        {"prcKdAnspID", 999, 0, {}},
    };
    // Each row is flattened to PaNr|PASN|AP|Bemerkung; an own contact without a name or remark
    // gives an empty field, as "1|0||int zwei" shows.
    for (const auto &c : cases) {
        const db::ProcResult r = db::Procedures::call(conn, QString::fromLatin1(c.procedure),
                                                      {{QStringLiteral("lngKNr"), c.nr}, {QStringLiteral("lngGrp"), c.gruppe}});
        QStringList rows;
        for (int i = 0; i < r.rows.size(); ++i)
            rows << QStringList{r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, QStringLiteral("AP")).toString(),
                                r.value(i, QStringLiteral("Bemerkung")).toString()}
                        .join(u'|');
        EXPECT_EQ(rows, c.rows) << c.procedure << c.nr;
        // Checked for the empty result too, so the column layout is expected even when no rows
        // come back.
        EXPECT_EQ(r.columnIndex(QStringLiteral("PaNr")), 0);
        EXPECT_EQ(r.columnIndex(QStringLiteral("PASN")), 1);
    }
}

// Keys that are not numbers open nothing and say nothing; a prospect (kind 1) opens with its
// contacts, and the catalogue is listed by value, highest first.
TEST_P(Actions, OpensForCustomersAndProspectsWithTheCatalogueByValue)
{
    test::ScriptedPrompts prompts;
    // "x" as the number and then "y" as the group each stop the routine silently: no window, and
    // the empty prompt list is checked further down.
    debit.fktExpDebAktionen(QStringLiteral("x"), 0, 0);
    debit.fktExpDebAktionen(500, QStringLiteral("y"), 0);
    EXPECT_EQ(form(), nullptr);
    debit.fktExpDebAktionen(1234, 0, 1);
    ASSERT_NE(form(), nullptr);
    // The prospect has no first-contact name in ansp2, so its second own contact shows as an empty
    // line between the two names.
    EXPECT_EQ(lines(form()->contacts(), {2}), (QStringList{QStringLiteral("Frau Int"), QString(), QStringLiteral("Int Dritte")}));
    EXPECT_EQ(lines(form()->catalogue(), {2, 3}),
              (QStringList{QStringLiteral("Blumen|30"), QStringLiteral("Wein|12.5"), QStringLiteral("Karte|2")}));
    // Values show as amounts, as in every grid.
    QTableView *catalogue = form()->grid(2);
    // Row 1 holds Wein (12.5), whose value cell renders as a German amount with the euro sign.
    EXPECT_EQ(shown(catalogue, form()->catalogue()->index(1, 3)), QString::fromUtf8("12,50 €"));
    // The date field starts on the fixed clock's day.
    EXPECT_EQ(form()->control<widgets::ZyDatePicker>(QStringLiteral("ctlPraesDatum"))->currentDate(),
              QDate(2025, 7, 15));
    // Header clicks sort by value: ascending first, then descending.
    form()->sortCatalogue(3);
    EXPECT_EQ(lines(form()->catalogue(), {2}),
              (QStringList{QStringLiteral("Karte"), QStringLiteral("Wein"), QStringLiteral("Blumen")}));
    form()->sortCatalogue(3);
    EXPECT_EQ(lines(form()->catalogue(), {2}).first(), QStringLiteral("Blumen"));
    EXPECT_TRUE(prompts.messages.empty());

    // The help button opens the manual at its destination.
    const QString folder = database->folder() + QStringLiteral("/Zy");
    // Points the library at a folder under the test database's folder; the manual is expected
    // under its DOKUMENTATION subfolder with this file name.
    clsZyAllgemein().fktPsySet(12, 1, folder);
    const QString manual = folder + QStringLiteral("/DOKUMENTATION/TESKZYLEXIKON.PDF");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/DOKUMENTATION")));
    // The manual gets enough pages for a named destination on page 2, so opening at page 1 would
    // fail the check.
    demo::writeManual(manual); // pages enough for a destination beyond the first
    pdf::setNamedDestinations(manual, {{QStringLiteral("test_destination"), 2}});
    // Button 10 is the help button; it is expected to open the viewer at the named destination's
    // page.
    ASSERT_TRUE(form()->button(10)->isEnabled());
    form()->button(10)->click();
    ASSERT_NE(zypdf::viewerWindow(), nullptr);
    EXPECT_EQ(zypdf::shownFile(), manual);
    EXPECT_EQ(zypdf::shownPage(), 2);
    // The viewer is a top-level window not owned by the form, so the test deletes it itself.
    delete zypdf::viewerWindow();
}

// A typed action of negative value is named in a message and not recorded.
// On a screen 1024 pixels wide every button shows its whole caption.
TEST_P(Actions, ButtonCaptionsStayWholeOnANarrowScreen)
{
    // Buttons whose object names begin with ctlComButton are checked: after the window is shown at
    // 1008 pixels, each must be at least as wide as its size hint, i.e. its caption is not cut.
    test::ScriptedPrompts prompts;
    debit.fktExpDebAktionen(500, 2, 0);
    ASSERT_NE(form(), nullptr);
    // The window, with its frame, asks for no more than the screen gives; shown so wide,
    // no button is narrower than its caption.
    EXPECT_LE(form()->minimumSizeHint().width(), 1008);
    form()->resize(1008, 700);
    form()->show();
    // Layout only assigns button widths once pending events are processed after show.
    QCoreApplication::processEvents();
    for (QPushButton *b : form()->findChildren<QPushButton *>(QRegularExpression(QStringLiteral("^ctlComButton"))))
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
}

// Both a whole and a cent negative value are refused with the same message and add no row; zero is
// not negative and is recorded.
TEST_P(Actions, ANegativeValueIsRefused)
{
    test::ScriptedPrompts prompts;
    debit.fktExpDebAktionen(500, 2, 0);
    chooseContact(2);
    // The row count before the attempts; each refusal must leave it unchanged.
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblDebAktionen"));
    for (const char *typed : {"-10", "-0,01"}) {
        SCOPED_TRACE(typed);
        // Messages are cleared per attempt so each refusal is expected to produce exactly one
        // message.
        prompts.messages.clear();
        type(QStringLiteral("Blumen"), QString::fromLatin1(typed));
        form()->button(4)->click();
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Im Feld 'Wert' ist kein negativer Betrag zulässig.")});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblDebAktionen")), before);
    }
    prompts.messages.clear();
    // "0" is accepted: one new row and no message.
    type(QStringLiteral("Blumen"), QStringLiteral("0"));
    form()->button(4)->click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblDebAktionen")), before + 1);
}

// Values typed into "Wert" or a value cell, as a clerk writes them: the dot groups thousands,
// the comma separates the cents, and a value is stored at the cent, half up, as it is shown.
// A negative value is refused for the catalogue as for an action, a text that is no amount
// is named; neither adds a row.
TEST_P(Actions, ValuesAreReadAsGermanAmounts)
{
    // Money is compared in units of ten-thousandths: "12,50 €" is 125000 and "1.500" (a dot
    // grouping thousands) is 15000000. Rounding to the cent is half up: "25,555" becomes 25,56
    // (255600), "12,345678" becomes 12,35 (123500), "12,344" stays 12,34 (123400).
    test::ScriptedPrompts prompts;
    debit.fktExpDebAktionen(500, 2, 0);
    chooseContact(2);
    const QString negative = QStringLiteral("Im Feld 'Wert' ist kein negativer Betrag zulässig.");
    const QString noAmount =
        QStringLiteral("Ungültige Eingabe im Feld 'Wert': „%1“.\rBitte geben Sie einen Betrag ein, z. B. 1.500,00 oder 12,50 €.");
    const struct {
        // Button 0 adds the typed present to the catalogue, button 4 records a typed action for
        // the chosen contact.
        int button; // 0 the catalogue, 4 an action
        const char *typed;
        std::optional<qint64> units; // stored; nullopt: refused with the message
        QString message;
    } cases[] = {
        {0, "1.500", 15000000, {}},
        {0, "12,50 €", 125000, {}},
        {0, "-10,00 €", std::nullopt, negative},
        {0, "12,5o", std::nullopt, noAmount},
        {0, "1500.50", std::nullopt, noAmount},
        {4, "1.500,00", 15000000, {}},
        {4, "1500,5", 15005000, {}},
        {4, "-10,00 €", std::nullopt, negative},
        {4, "1.50", std::nullopt, QStringLiteral("Bitte geben Sie einen Wert ein!")},
        {0, "25,555", 255600, {}},
        {4, "12,345678", 123500, {}},
        {4, "12,344", 123400, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts with no Sekt present and no actions, so the SELECT below sees only the
        // row this case may add.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPraesente WHERE Praesent = 'Sekt'"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblDebAktionen"));
        prompts.messages.clear();
        type(QStringLiteral("Sekt"), QString::fromUtf8(c.typed));
        form()->button(c.button)->click();
        const QString table = c.button == 0 ? QStringLiteral("Zy.tblPraesente") : QStringLiteral("Zy.tblDebAktionen");
        // The value column is PraesWert in both tables; an action's row is found by the present
        // name typed into it.
        const QVariant stored = db::scalar(conn, QStringLiteral("SELECT PraesWert FROM %1 WHERE Praesent = 'Sekt'").arg(table));
        if (c.units) {
            EXPECT_EQ(db::moneyOf(stored), Money::fromUnits(*c.units));
            EXPECT_TRUE(prompts.texts().isEmpty());
        } else {
            // Refused means no row: the scalar comes back invalid or null.
            EXPECT_FALSE(stored.isValid() && !stored.isNull()) << "nothing added";
            // The "no amount" message embeds the typed text in place of %1; the other messages are
            // fixed.
            EXPECT_EQ(prompts.texts(), QStringList{c.message.contains(QStringLiteral("%1")) ? c.message.arg(QString::fromUtf8(c.typed))
                                                                                            : c.message});
        }
    }

    // A value cell of the catalogue, typed over through its editor and saved by button 1.
    db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPraesente WHERE Praesent = 'Sekt'"));
    // The catalogue is read again without the case rows, so row 0 is Blumen (30), whose editor
    // shows the German "30,00".
    form()->fillCatalogue();
    prompts.messages.clear();
    QTableView *grid = form()->grid(2);
    const QModelIndex cell = form()->catalogue()->index(0, 3);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("30,00"));
    editor->selectAll();
    // "1.250,495" is 1250.495, rounded half up at the cent to 1250,50, which the check compares as
    // 1250.5.
    QTest::keyClicks(editor, QStringLiteral("1.250,495"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor commits on Return only once the key event has been handled, so events are
    // processed before the save button is clicked.
    QCoreApplication::processEvents(); // the grid takes the value once the key is handled
    form()->button(1)->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblPraesente WHERE Praesent = 'Blumen' AND PraesWert = 1250.5")), 1);
    EXPECT_TRUE(prompts.texts().isEmpty());

    // A negative value typed into the cell is refused as the field refuses it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QModelIndex again = form()->catalogue()->index(0, 3);
    grid->setCurrentIndex(again);
    grid->edit(again);
    editor = grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("-5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // The save is expected to name the refused text left in the cell and write nothing, so no
    // stored value turns negative.
    form()->button(1)->click();
    // The refused text stays in the cell, and the save names it.
    EXPECT_EQ(prompts.texts(),
              (QStringList{QStringLiteral("Im Feld 'Wert' ist kein negativer Betrag zulässig."),
                           QStringLiteral("Ungültige Eingabe im Feld 'Wert': „-5“.\rDer Datensatz wird nicht gespeichert, "
                                          "bis die Eingabe korrigiert ist.")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblPraesente WHERE PraesWert < 0")), 0);
}

// Choosing a contact (the same one too), adding or deleting an action or a present, opening
// the window again, closing it and ending the program read a list again or drop it: each asks
// first while a list holds edits. Abbrechen keeps window and edit, Nein drops the edit and
// goes on, Ja saves and goes on.
TEST_P(Actions, EditsAreOfferedBeforeAListIsReadAgain)
{
    // Each trigger runs twice on a list holding one edit: Abbrechen must change nothing, Ja must
    // save and then let the command go on. Nein is checked once at the end.
    test::ScriptedPrompts prompts;
    debit.fktExpDebAktionen(500, 2, 0);
    chooseContact(2);
    type(QStringLiteral("Anruf"), QStringLiteral("0"));
    // One action for contact 2 gives the actions list a row 0 whose feedback column (6) can be
    // edited.
    form()->button(4)->click();
    ASSERT_EQ(form()->actions()->rowCount(), 1);
    const QString feedback = QStringLiteral("SELECT Feedback FROM Zy.tblDebAktionen");
    const QString blumen = QStringLiteral("SELECT PraesWert FROM Zy.tblPraesente WHERE Praesent = 'Blumen'");
    const auto editAction = [&](const QString &text) { form()->actions()->setData(form()->actions()->index(0, 6), text); };
    const auto editPresent = [&](double value) { form()->catalogue()->setData(form()->catalogue()->index(0, 3), value); };

    struct Trigger {
        const char *name;
        bool catalogue; // else the actions list is edited
        std::function<void()> run;
        // deletes marks a trigger that removes the edited action after Ja, so the check is for its
        // absence instead of its saved feedback; asksToDelete queues a second Ja for the delete
        // question.
        bool deletes = false; // the edited row goes after Ja
        bool asksToDelete = false; // after Ja the delete is asked for too
    };
    const Trigger triggers[] = {
        {"the same contact chosen", false, [&] { chooseContact(2); }},
        {"a typed action added", false, [&] { type(QStringLiteral("Brief"), QStringLiteral("0")); form()->button(4)->click(); }},
        {"an action deleted", false, [&] { form()->grid(3)->setCurrentIndex(form()->actions()->index(0, 2)); form()->button(6)->click(); }, true, true},
        {"a present added", true, [&] { type(QStringLiteral("Tee"), QStringLiteral("4")); form()->button(0)->click(); }},
        {"a present deleted", true, [&] { form()->grid(2)->setCurrentIndex(form()->catalogue()->index(2, 2)); form()->button(2)->click(); }, false, true},
        {"the window opened again", true, [&] { debit.fktExpDebAktionen(500, 2, 0); }},
        {"the window closed", false, [&] { form()->close(); }},
        {"the program ending", true, [&] { settleAllPendingEdits(); }},
    };
    int round = 0;
    for (const Trigger &t : triggers) {
        SCOPED_TRACE(t.name);
        // Each round opens the window again and chooses contact 2, so both lists start as stored
        // before the edit.
        debit.fktExpDebAktionen(500, 2, 0);
        chooseContact(2);
        const int actions = form()->actions()->rowCount(), presents = form()->catalogue()->rowCount();
        const QString storedFeedback = db::scalar(conn, feedback).toString();
        const double storedBlumen = db::scalar(conn, blumen).toDouble();
        // Each round types distinct values ("Rückmeldung 1" and 41 in the first), so a value saved
        // in an earlier round cannot pass for this one.
        const QString typedFeedback = QStringLiteral("Rückmeldung %1").arg(++round);
        const double typedValue = 40 + round;
        // Only the list the trigger concerns is edited; editShown then compares the cell with the
        // typed value.
        const auto edit = [&] { t.catalogue ? editPresent(typedValue) : editAction(typedFeedback); };
        const auto editShown = [&] {
            return t.catalogue ? form()->catalogue()->data(form()->catalogue()->index(0, 3)).toDouble() == typedValue
                               : form()->actions()->data(form()->actions()->index(0, 6)).toString() == typedFeedback;
        };

        // Abbrechen: nothing happens, the edit stays.
        edit();
        prompts.messages.clear();
        // Cancel must stop the command after exactly one question, leave the window, the row
        // counts and the typed edit, and write nothing.
        prompts.answer(MsgResult::Cancel);
        t.run();
        EXPECT_EQ(prompts.texts().value(0), QStringLiteral("Änderungen speichern?"));
        EXPECT_EQ(prompts.messages.size(), 1u) << prompts.texts().join('|').toStdString();
        EXPECT_TRUE(form()->isVisible());
        EXPECT_EQ(form()->actions()->rowCount(), actions);
        EXPECT_EQ(form()->catalogue()->rowCount(), presents);
        EXPECT_TRUE(editShown());
        EXPECT_EQ(db::scalar(conn, feedback).toString(), storedFeedback);
        EXPECT_DOUBLE_EQ(db::scalar(conn, blumen).toDouble(), storedBlumen);
        EXPECT_TRUE(form()->hasPendingEdits(frmAktionen::Lists::Both));

        // Ja: saved, then the command goes on.
        prompts.answer(MsgResult::Yes);
        // The delete triggers ask a second question after saving, so a second Yes is queued for
        // them.
        if (t.asksToDelete)
            prompts.answer(MsgResult::Yes);
        t.run();
        EXPECT_TRUE(prompts.allAnswersUsed());
        if (t.deletes) {
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblDebAktionen")), 0) << "the row chosen before is deleted";
        } else if (t.catalogue) {
            EXPECT_DOUBLE_EQ(db::scalar(conn, blumen).toDouble(), typedValue);
        } else {
            EXPECT_EQ(db::scalar(conn, feedback).toString(), typedFeedback);
        }
        EXPECT_FALSE(frmAktionen::loaded()->hasPendingEdits(frmAktionen::Lists::Both));
        // Clean-up for the next round: rows added by the triggers go, and the action or the third
        // present is inserted again when a trigger deleted it.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblDebAktionen WHERE Praesent = 'Brief'"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPraesente WHERE Praesent = 'Tee'"));
        if (db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblDebAktionen")).toInt() == 0)
            db::exec(conn, QStringLiteral("INSERT INTO Zy.tblDebAktionen (SN, nr, gruppe, PaNr, PASN, PaNameKmpl, Praesent, "
                                          "PraesWert, PraesDatum) VALUES (7, 500, 2, ?, 5, 'Dritte', 'Anruf', 0, ?)"),
                     {debPa1, QDate(2025, 7, 1)});
        // Catalogue row 2 is Karte (lowest value), the row the present-delete trigger removes.
        if (db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPraesente")).toInt() < 3)
            db::exec(conn, QStringLiteral("INSERT INTO Zy.tblPraesente (SN, Praesent, PraesWert) VALUES (1, 'Karte', 2)"));
    }

    // Nein: the edit is dropped, the list shows what is stored.
    debit.fktExpDebAktionen(500, 2, 0);
    chooseContact(2);
    editAction(QStringLiteral("verworfen"));
    prompts.answer(MsgResult::No);
    chooseContact(0);
    EXPECT_TRUE(prompts.allAnswersUsed());
    EXPECT_EQ(form()->actions()->rowCount(), 0);
    chooseContact(2);
    EXPECT_NE(db::scalar(conn, feedback).toString(), QStringLiteral("verworfen"));
    EXPECT_FALSE(form()->hasPendingEdits(frmAktionen::Lists::Both));
}

// Ja when the database cannot be reached: the clerk is told, and the window stays open with
// its lists as they were.
TEST_P(Actions, AFailedSaveKeepsTheWindowAndItsEdits)
{
    // The connection is closed and pointed at a file that cannot be opened, so the save after Ja
    // has to reconnect and fails; close() is expected to return false with the window, the typed
    // 99 and the pending edit kept.
    test::ScriptedPrompts prompts;
    debit.fktExpDebAktionen(500, 2, 0);
    form()->catalogue()->setData(form()->catalogue()->index(0, 3), 99.0);
    debit::debit().adoConnect = QStringLiteral("Driver=SQLite;Database=/nonexistent/none.db");
    db::close(debit::kConnection);
    prompts.answer(MsgResult::Yes);
    EXPECT_FALSE(form()->close());
    EXPECT_TRUE(prompts.allAnswersUsed());
    EXPECT_TRUE(prompts.texts().last().startsWith(QStringLiteral("Der Datenbankserver ist nicht erreichbar.\r")));
    EXPECT_TRUE(form()->isVisible());
    EXPECT_DOUBLE_EQ(form()->catalogue()->data(form()->catalogue()->index(0, 3)).toDouble(), 99.0);
    EXPECT_TRUE(form()->hasPendingEdits(frmAktionen::Lists::Catalogue));
    // With the connect string restored, the next Ja reconnects, writes 99 and lets the window
    // close.
    debit::debit().adoConnect = database->connectString();
    prompts.answer(MsgResult::Yes);
    EXPECT_TRUE(form()->close());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblPraesente WHERE PraesWert = 99")), 1);
}

// Actions recorded from the catalogue and typed, with their messages, their stored columns,
// another contact's empty list, a delete, and a prospect's own table.
TEST_P(Actions, RecordsFromTheCatalogueAndTypedThenDeletes)
{
    test::ScriptedPrompts prompts;
    debit.fktExpDebAktionen(500, 2, 0);
    chooseContact(2); // "Dritte"
    auto *date = form()->control<widgets::ZyDatePicker>(QStringLiteral("ctlPraesDatum"));
    // The date field is set before each record, so each action is stored with the day shown at
    // that time.
    date->setCurrentDate(QDate(2025, 6, 1));
    // No present chosen from the catalogue: said so, nothing recorded.
    form()->button(3)->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Bitte wählen Sie ein Präsent aus!")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblDebAktionen")), 0);
    prompts.messages.clear();
    form()->grid(2)->setCurrentIndex(form()->catalogue()->index(1, 2)); // Wein 12.5
    form()->button(3)->click();
    date->setCurrentDate(QDate(2025, 7, 1));
    // Typed: messages for a missing text and a value that is no number; cents kept.
    type(QString(), QStringLiteral("5"));
    form()->button(4)->click();
    type(QStringLiteral("Essen bei \"O'Malley\""), QStringLiteral("viel"));
    form()->button(4)->click();
    type(QStringLiteral("Essen bei \"O'Malley\""), QStringLiteral("48,35"));
    form()->button(4)->click();
    EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Bitte geben Sie eine Aktion ein!"),
                                            QStringLiteral("Bitte geben Sie einen Wert ein!")}));
    // The list is expected with the later date first: the typed action of 01.07.2025 above Wein of
    // 01.06.2025.
    EXPECT_EQ(lines(form()->actions(), {2, 3, 4, 5}),
              (QStringList{QStringLiteral("Essen bei \"O'Malley\"|Dritte|48.35|01.07.2025"),
                           QStringLiteral("Wein|Dritte|12.5|01.06.2025")}));
    {
        const QModelIndex value = form()->actions()->index(1, 4), day = form()->actions()->index(1, 5);
        QTableView *actions = form()->grid(3);
        EXPECT_EQ(shown(actions, value), QString::fromUtf8("12,50 €"));
        EXPECT_EQ(shown(actions, day), QStringLiteral("01.06.2025"));
    }
    // The stored row carries the installation SN, the customer's keys, the contact's PaNr with
    // PASN 5 and the exact cents.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblDebAktionen WHERE SN = ? AND nr = 500 AND gruppe = 2 AND "
                                   "PaNr = ? AND PASN = 5 AND PraesWert = 48.35 AND PraesDatum = ?"),
                    {kSN, debPa1, QDate(2025, 7, 1)}),
              1);
    // Another contact has none of them.
    chooseContact(0);
    EXPECT_EQ(form()->actions()->rowCount(), 0);
    chooseContact(2);
    // Row 1 is Wein; after Ja to the question only the typed action remains.
    form()->grid(3)->setCurrentIndex(form()->actions()->index(1, 2));
    prompts.messages.clear();
    prompts.answer(MsgResult::Yes);
    form()->button(6)->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Soll diese Aktion gelöscht werden?")});
    EXPECT_EQ(lines(form()->actions(), {2}), QStringList{QStringLiteral("Essen bei \"O'Malley\"")});

    // A prospect's actions go to its own table.
    debit.fktExpDebAktionen(1234, 0, 1);
    chooseContact(0);
    type(QStringLiteral("Kalender"), QStringLiteral("3"));
    form()->button(4)->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblIntAktionen WHERE nr = 1234 AND PaNr = 0 AND PASN = 0 AND "
                                   "PaNameKmpl = ? AND SN = ?"),
                    {QStringLiteral("Frau Int"), kSN}),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblDebAktionen")), 1);
}

// An action is recorded only for a customer (or prospect) and a contact still stored, found
// in the transaction that writes it: one deleted at another workstation after the window
// listed it records nothing, is named, and the contacts are read again with none chosen.
TEST_P(Actions, AnActionIsRecordedOnlyForAContactStillStored)
{
    // A second connection acts as another workstation, changing rows after the window listed them.
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const QString notRecorded = QStringLiteral(" wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Es wurde keine "
                                               "Aktion eingetragen; die Ansprechpartner wurden neu gelesen.");
    const struct Case {
        const char *name;
        int nr, gruppe, kind;
        int contactRow;
        bool fromCatalogue;
        // meanwhile runs after the contact is chosen and before the record button, so the window
        // still lists the contact.
        QString meanwhile; // by the other workstation, after the window listed the contacts
        QString told;      // empty: recorded
        QStringList contactsAfter;
    } cases[] = {
        {"a further contact still stored", 500, 2, 0, 2, false, QString(), QString(),
         {QStringLiteral("Frau Erste"), QStringLiteral("Herr Zweiter"), QStringLiteral("Dritte")}},
        {"a further contact deleted", 500, 2, 0, 2, false, QStringLiteral("DELETE FROM Zy.tblDebPa WHERE nr = 500"),
         QStringLiteral("Der Ansprechpartner „Dritte“") + notRecorded,
         {QStringLiteral("Frau Erste"), QStringLiteral("Herr Zweiter")}},
        {"from the catalogue, the contact deleted", 500, 2, 0, 2, true, QStringLiteral("DELETE FROM Zy.tblDebPa WHERE nr = 500"),
         QStringLiteral("Der Ansprechpartner „Dritte“") + notRecorded,
         {QStringLiteral("Frau Erste"), QStringLiteral("Herr Zweiter")}},
        {"the customer deleted", 500, 2, 0, 0, false, QStringLiteral("DELETE FROM Zy.tblDebit WHERE nr = 500"),
         QStringLiteral("Der Kunde 500.2") + notRecorded, {QStringLiteral("Dritte")}},
        {"a prospect's contact deleted", 1234, 0, 1, 2, false, QStringLiteral("DELETE FROM Zy.tblIntPa WHERE nr = 1234"),
         QStringLiteral("Der Ansprechpartner „Int Dritte“") + notRecorded,
         {QStringLiteral("Frau Int"), QString()}},
        {"the prospect deleted", 1234, 0, 1, 0, false, QStringLiteral("DELETE FROM Zy.tblInteress WHERE nr = 1234"),
         QStringLiteral("Der Interessent 1234.0") + notRecorded, {QStringLiteral("Int Dritte")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblDebAktionen"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblIntAktionen"));
        test::ScriptedPrompts prompts;
        debit.fktExpDebAktionen(c.nr, c.gruppe, c.kind);
        chooseContact(c.contactRow);
        form()->control<widgets::ZyDatePicker>(QStringLiteral("ctlPraesDatum"))->setCurrentDate(QDate(2025, 7, 1));
        // The change happens between listing and recording, which the library must detect in the
        // transaction that writes the action.
        if (!c.meanwhile.isEmpty())
            db::exec(other, c.meanwhile);
        if (c.fromCatalogue) {
            form()->grid(2)->setCurrentIndex(form()->catalogue()->index(1, 2));
            form()->button(3)->click();
        } else {
            type(QStringLiteral("Kalender"), QStringLiteral("3"));
            form()->button(4)->click();
        }
        const int recorded = count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblDebAktionen"))
                             + count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblIntAktionen"));
        EXPECT_EQ(recorded, c.told.isEmpty() ? 1 : 0);
        EXPECT_EQ(prompts.texts(), c.told.isEmpty() ? QStringList() : QStringList{c.told});
        EXPECT_EQ(lines(form()->contacts(), {2}), c.contactsAfter);
        if (!c.told.isEmpty()) {
            // After a refusal the contacts are read again with none chosen, and the actions list
            // is empty.
            EXPECT_FALSE(form()->grid(1)->currentIndex().isValid());
            EXPECT_EQ(form()->actions()->rowCount(), 0);
        }
        // Put back for the next case.
        if (c.nr == 500 && count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblDebit WHERE nr = 500")) == 0)
            test::insertRow(conn, "tblDebit", {{"nr", 500}, {"gruppe", 2}, {"bez", "Kunde"}, {"ansp1", "Frau Erste"},
                                               {"ansp2", "Herr Zweiter"}, {"anspbem1", "eins"}});
        if (c.nr == 500 && count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblDebPa WHERE nr = 500")) == 0)
            test::insertRow(conn, "tblDebPa", {{"SN", 5}, {"nr", 500}, {"gruppe", 2}, {"PaName", "Dritte"}, {"PaBem", "drei"}},
                            "PaNr");
        if (c.nr == 1234 && count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblInteress WHERE nr = 1234")) == 0)
            test::insertRow(conn, "tblInteress", {{"nr", 1234}, {"gruppe", 0}, {"ansp1", "Frau Int"}, {"anspbem2", "int zwei"}});
        if (c.nr == 1234 && count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblIntPa WHERE nr = 1234")) == 0)
            test::insertRow(conn, "tblIntPa", {{"SN", 6}, {"nr", 1234}, {"gruppe", 0}, {"PaName", "Int Dritte"}}, "PaNr");
    }
}

// "Datum" typed as no date records nothing, from the catalogue or typed, and is named on
// every click; an empty date records nothing without a word (as it always did); corrected,
// the action is recorded on that day.
TEST_P(Actions, ADateThatIsNoDateRecordsNothingAndIsNamedEachTime)
{
    // A date typed that is no date refuses both record buttons on every click and keeps the typed
    // text; an empty date refuses silently; "1.7.25" is read as 01.07.2025.
    test::ScriptedPrompts prompts;
    debit.fktExpDebAktionen(500, 2, 0);
    chooseContact(2);
    form()->grid(2)->setCurrentIndex(form()->catalogue()->index(1, 2)); // Wein 12.5
    type(QStringLiteral("Blumen"), QStringLiteral("30"));
    auto *date = form()->control<widgets::ZyDatePicker>(QStringLiteral("ctlPraesDatum"));
    // Key clicks only reach the date field when its window is active, so the test waits for
    // activation first.
    QApplication::setActiveWindow(form());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form()));
    const QString actions = QStringLiteral("SELECT COUNT(*) FROM Zy.tblDebAktionen");
    // Delete clears the field, the text is typed and Return ends the input, as a clerk would do
    // it.
    const auto typeDate = [&](const char *text) {
        date->setFocus(Qt::TabFocusReason);
        QTest::keyClick(date, Qt::Key_Delete);
        QTest::keyClicks(date, QString::fromLatin1(text));
        QTest::keyClick(date, Qt::Key_Return);
    };
    for (const char *typed : {"31.02.2025", "abc"}) {
        SCOPED_TRACE(typed);
        typeDate(typed);
        const QString refusal = QString::fromUtf8("Ungültige Eingabe im Feld 'Datum': „%1“.").arg(QString::fromLatin1(typed));
        // Buttons 3 and 4 are each clicked twice to show the refusal is named again on every
        // click, not only once.
        for (int button : {3, 4, 3, 4}) {
            SCOPED_TRACE(button);
            prompts.messages.clear();
            QTest::mouseClick(form()->button(button), Qt::LeftButton);
            ASSERT_EQ(prompts.messages.size(), 1u) << prompts.texts().join(u'|').toStdString();
            EXPECT_TRUE(prompts.messages[0].text.startsWith(refusal)) << prompts.messages[0].text.toStdString();
            EXPECT_EQ(count(actions), 0);
            // The refused text stays in the field, so the clerk can correct it.
            EXPECT_EQ(date->text(), QString::fromLatin1(typed));
        }
    }
    typeDate("");
    prompts.messages.clear();
    QTest::mouseClick(form()->button(4), Qt::LeftButton);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(u'|').toStdString();
    EXPECT_EQ(count(actions), 0);
    typeDate("1.7.25");
    QTest::mouseClick(form()->button(4), Qt::LeftButton);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblDebAktionen WHERE Praesent = ? AND PraesDatum = ?"),
                    {QStringLiteral("Blumen"), QDate(2025, 7, 1)}),
              1);
}

// The catalogue gets a present with an apostrophe, refuses a non-amount, saves an edited value
// through button 1 and deletes after Ja; an action's feedback is saved through button 5.
TEST_P(Actions, CatalogueAndListsEditedInPlace)
{
    test::ScriptedPrompts prompts;
    debit.fktExpDebAktionen(500, 2, 0);
    type(QStringLiteral("Pralinen 'fein'"), QStringLiteral("7,25"));
    form()->button(0)->click();
    type(QStringLiteral("ohne Wert"), QStringLiteral("x"));
    form()->button(0)->click();
    ASSERT_EQ(prompts.texts(), QStringList{QStringLiteral("Ungültige Eingabe im Feld 'Wert': „x“.\r"
                                                          "Bitte geben Sie einen Betrag ein, z. B. 1.500,00 oder 12,50 €.")});
    prompts.messages.clear();
    // The new present at 7,25 takes its place by value between Wein (12.5) and Karte (2); the
    // refused one adds nothing.
    EXPECT_EQ(lines(form()->catalogue(), {2, 3}),
              (QStringList{QStringLiteral("Blumen|30"), QStringLiteral("Wein|12.5"), QStringLiteral("Pralinen 'fein'|7.25"),
                           QStringLiteral("Karte|2")}));
    EXPECT_EQ(form()->catalogue()->rowCount(), 4);

    // Edited in place and saved by button 1.
    QStandardItemModel *cat = form()->catalogue();
    cat->setData(cat->index(0, 3), 31.5);
    form()->button(1)->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblPraesente WHERE Praesent = 'Blumen' AND PraesWert = 31.5")), 1);
    // Row 3 is now Karte; after Ja the catalogue holds three presents.
    form()->grid(2)->setCurrentIndex(cat->index(3, 2));
    prompts.answer(MsgResult::Yes);
    form()->button(2)->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Soll dieses Präsent gelöscht werden?")});
    prompts.messages.clear();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblPraesente")), 3);

    // An action's feedback, edited in its own pane, saved by button 5.
    chooseContact(1);
    type(QStringLiteral("Anruf"), QStringLiteral("0"));
    form()->button(4)->click();
    QStandardItemModel *act = form()->actions();
    // The feedback pane shares the actions model but hides the present column and shows the
    // feedback column.
    EXPECT_TRUE(form()->feedbackPane()->isColumnHidden(2));
    EXPECT_FALSE(form()->feedbackPane()->isColumnHidden(6));
    act->setData(act->index(0, 6), QStringLiteral("hat sich gefreut"));
    form()->button(5)->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblDebAktionen WHERE Feedback = ?"),
                    {QStringLiteral("hat sich gefreut")}),
              1);
    EXPECT_TRUE(prompts.messages.empty());
}

// Presents of one value keep their places on either engine, however often one of them is
// saved and the catalogue read again: the one entered first first.
TEST_P(Actions, PresentsOfOneValueKeepTheirPlacesOverEverySave)
{
    // Tee has Wein's value and a later PraesID, so it is listed after Wein; renaming Wein must not
    // reorder the two after saving.
    test::insertRow(conn, "tblPraesente", {{"SN", 1}, {"Praesent", "Tee"}, {"PraesWert", 12.5}}, "PraesID");
    test::ScriptedPrompts prompts;
    debit.fktExpDebAktionen(500, 2, 0);
    QStandardItemModel *cat = form()->catalogue();
    EXPECT_EQ(lines(cat, {2}), (QStringList{QStringLiteral("Blumen"), QStringLiteral("Wein"), QStringLiteral("Tee"),
                                            QStringLiteral("Karte")}));
    for (const char *name : {"Rotwein", "Weißwein"}) {
        SCOPED_TRACE(name);
        // Row 1 is Wein before the first rename and the renamed row after it; each save reads the
        // catalogue again.
        cat->setData(cat->index(1, 2), QString::fromUtf8(name));
        form()->button(1)->click();
        EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(lines(cat, {2}), (QStringList{QStringLiteral("Blumen"), QString::fromUtf8(name), QStringLiteral("Tee"),
                                                QStringLiteral("Karte")}));
    }
}

// Two workstations on the catalogue and on a contact's actions: a save writes only the cells
// the clerk changed, while they hold what the list read. Another cell changed elsewhere stays
// beside the clerk's; the same cell changed elsewhere refuses the save: the clerk is told,
// the list is read again with the typed value pending over it, and the next save writes it.
TEST_P(Actions, RowsChangedElsewhereAreNotOverwritten)
{
    // The expected text of a save refused because a changed cell was also changed elsewhere.
    const QString changedElsewhere =
        test::rowChangedElsewhere();
    const int wine = db::scalar(conn, QStringLiteral("SELECT PraesID FROM Zy.tblPraesente WHERE Praesent = 'Wein'")).toInt();
    // An action for Dritte whose row is the actions case's target; wine is the catalogue case's
    // target.
    const int action = int(test::insertRow(conn, "tblDebAktionen",
                                           {{"SN", kSN}, {"nr", 500}, {"gruppe", 2}, {"PaNr", debPa1}, {"PASN", 5},
                                            {"Praesent", "Wein"}, {"PaNameKmpl", "Dritte"}, {"PraesWert", 12.5},
                                            {"PraesDatum", QDate(2025, 6, 1)}},
                                           "AktionID"));
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        const char *name;
        bool catalogue; // else the actions
        int column;     // the clerk's cell
        QVariant typed;
        const char *elsewhere; // SET of the other workstation
        bool refused;
        const char *stored; // Praesent|PraesWert|Feedback at the end
    } cases[] = {
        {"catalogue, another cell", true, 2, QStringLiteral("Rotwein"), "PraesWert = 14", false, "Rotwein|14|"},
        {"catalogue, the same cell", true, 2, QStringLiteral("Rotwein"), "Praesent = 'Sekt', PraesWert = 14", true,
         "Rotwein|14|"},
        {"catalogue, the same amount", true, 3, 13.0, "PraesWert = 14", true, "Wein|13|"},
        {"actions, another cell", false, 6, QStringLiteral("gefreut"), "PraesWert = 14", false, "Wein|14|gefreut"},
        {"actions, an empty cell filled elsewhere", false, 6, QStringLiteral("gefreut"), "Feedback = 'angerufen'", true,
         "Wein|12.5|gefreut"},
        {"actions, the same amount", false, 4, 13.0, "Praesent = 'Sekt', PraesWert = 14", true, "Sekt|13|"},
    };
    test::ScriptedPrompts prompts;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = c.catalogue ? QStringLiteral("Zy.tblPraesente") : QStringLiteral("Zy.tblDebAktionen");
        const QString byKey = c.catalogue ? QStringLiteral(" WHERE PraesID = ?") : QStringLiteral(" WHERE AktionID = ?");
        const int key = c.catalogue ? wine : action;
        const auto stored = [&] {
            db::Result r = db::exec(conn,
                                    QStringLiteral("SELECT Praesent, PraesWert, %1 FROM ")
                                            .arg(c.catalogue ? QStringLiteral("NULL") : QStringLiteral("Feedback"))
                                        + table + byKey,
                                    {key});
            return r.next() ? QStringList{r.value(0).toString(), QString::number(r.value(1).toDouble()), r.value(2).toString()}.join(u'|')
                            : QStringLiteral("(none)");
        };
        // Each case resets the target row to Wein at 12.5 with no feedback before the window reads
        // it.
        db::exec(conn, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Praesent = 'Wein', PraesWert = 12.5")
                           + (c.catalogue ? QString() : QStringLiteral(", Feedback = NULL")) + byKey,
                 {key});
        debit.fktExpDebAktionen(500, 2, 0);
        chooseContact(2); // "Dritte"
        QStandardItemModel *m = c.catalogue ? form()->catalogue() : form()->actions();
        const auto row = [&] { return rowOfKey(m, key); };
        ASSERT_GE(row(), 0);
        // The clerk's edit comes first and the other workstation's write second, so the list still
        // holds the values it read.
        ASSERT_TRUE(m->setData(m->index(row(), c.column), c.typed));
        db::exec(other, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + QLatin1String(c.elsewhere) + byKey, {key});
        // The row as the other workstation left it; a refused save must not change it.
        const QString elsewhere = stored();
        prompts.messages.clear();
        QPushButton *save = form()->button(c.catalogue ? 1 : 5);
        if (c.refused) {
            save->click();
            // After the refusal the list is read again with the typed value kept over it and still
            // pending.
            EXPECT_EQ(prompts.texts(), QStringList{changedElsewhere});
            EXPECT_EQ(stored(), elsewhere);
            ASSERT_GE(row(), 0);
            EXPECT_EQ(m->data(m->index(row(), c.column), Qt::EditRole), c.typed);
            EXPECT_TRUE(form()->hasPendingEdits(frmAktionen::Lists::Both));
            prompts.messages.clear();
        }
        // The second save has nothing changed elsewhere since the reread, so it writes silently
        // and leaves nothing pending.
        save->click();
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_FALSE(form()->hasPendingEdits(frmAktionen::Lists::Both));
        EXPECT_EQ(stored(), QString::fromLatin1(c.stored));
    }
}

// "Präsent löschen" asks on both lists, as every other delete asks; Nein deletes nothing.
// Ja deletes the row only while it is stored as the list shows it: one changed at another
// workstation while the question is open stays and is shown as stored, one deleted there is
// said to be gone.
TEST_P(Actions, DeletesAskAndLeaveRowsChangedElsewhere)
{
    // Deletes ask on both lists. Nein keeps the row; Ja deletes it only while it is stored as
    // listed: a row changed during the question stays and is shown as stored now, a row deleted
    // meanwhile is reported as gone.
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const QString changed = QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert und wurde "
                                           "nicht gelöscht. Die Zeile wurde neu gelesen.");
    const QString deleted = QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht.");
    const struct {
        const char *name;
        bool catalogue; // else the actions
        MsgResult answer;
        const char *elsewhere; // while asked, on the row by its key; nullptr: nothing
        QString told;          // after the question
        const char *shown;     // Praesent|PraesWert the list shows afterwards; nullptr: gone
    } cases[] = {
        {"catalogue, Nein", true, MsgResult::No, nullptr, {}, "Wein|12.5"},
        {"catalogue, Ja", true, MsgResult::Yes, nullptr, {}, nullptr},
        {"catalogue, its value changed", true, MsgResult::Yes, "UPDATE Zy.tblPraesente SET PraesWert = 14 WHERE PraesID = ?", changed, "Wein|14"},
        {"catalogue, deleted", true, MsgResult::Yes, "DELETE FROM Zy.tblPraesente WHERE PraesID = ?", deleted, nullptr},
        {"actions, Nein", false, MsgResult::No, nullptr, {}, "Wein|12.5"},
        {"actions, Ja", false, MsgResult::Yes, nullptr, {}, nullptr},
        {"actions, its feedback", false, MsgResult::Yes, "UPDATE Zy.tblDebAktionen SET Feedback = 'gefreut' WHERE AktionID = ?",
         changed, "Wein|12.5"},
        {"actions, its date", false, MsgResult::Yes, "UPDATE Zy.tblDebAktionen SET PraesDatum = '2025-06-02' WHERE AktionID = ?",
         changed, "Wein|12.5"},
        {"actions, deleted", false, MsgResult::Yes, "DELETE FROM Zy.tblDebAktionen WHERE AktionID = ?", deleted, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh Wein row in the list concerned, with its key read back for
        // the checks.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblDebAktionen"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPraesente WHERE Praesent = 'Wein'"));
        const int key = c.catalogue ? int(test::insertRow(conn, "tblPraesente", {{"SN", 1}, {"Praesent", "Wein"}, {"PraesWert", 12.5}}, "PraesID"))
                                    : int(test::insertRow(conn, "tblDebAktionen",
                                                          {{"SN", kSN}, {"nr", 500}, {"gruppe", 2}, {"PaNr", debPa1}, {"PASN", 5},
                                                           {"Praesent", "Wein"}, {"PaNameKmpl", "Dritte"}, {"PraesWert", 12.5},
                                                           {"PraesDatum", QDate(2025, 6, 1)}},
                                                          "AktionID"));
        test::ScriptedPrompts prompts;
        debit.fktExpDebAktionen(500, 2, 0);
        chooseContact(2); // "Dritte"
        QStandardItemModel *m = c.catalogue ? form()->catalogue() : form()->actions();
        const auto row = [&] { return rowOfKey(m, key); };
        ASSERT_GE(row(), 0);
        form()->grid(c.catalogue ? 2 : 3)->setCurrentIndex(m->index(row(), 2));
        // WhileAsked runs the other workstation's change while the delete question is open,
        // between the question and the delete.
        test::WhileAsked meanwhile(prompts, [&] {
            if (c.elsewhere)
                db::exec(other, QString::fromLatin1(c.elsewhere), {key});
        });
        prompts.answer(c.answer);
        form()->button(c.catalogue ? 2 : 6)->click();
        QStringList told{c.catalogue ? QStringLiteral("Soll dieses Präsent gelöscht werden?")
                                     : QStringLiteral("Soll diese Aktion gelöscht werden?")};
        if (!c.told.isEmpty())
            told << c.told;
        EXPECT_EQ(prompts.texts(), told);
        const QString table = c.catalogue ? QStringLiteral("Zy.tblPraesente WHERE PraesID = ?")
                                          : QStringLiteral("Zy.tblDebAktionen WHERE AktionID = ?");
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + table, {key}), c.shown ? 1 : 0);
        if (c.shown) {
            ASSERT_GE(row(), 0);
            // The value sits in column 3 of the catalogue and column 4 of the actions, hence 3 +
            // !c.catalogue.
            EXPECT_EQ(m->data(m->index(row(), 2)).toString() + u'|' + QString::number(m->data(m->index(row(), 3 + !c.catalogue)).toDouble()),
                      QString::fromLatin1(c.shown));
        } else {
            EXPECT_LT(row(), 0);
        }
        EXPECT_TRUE(prompts.allAnswersUsed());
        // Read again, the list has no row chosen, also when the focus comes back to it:
        // the delete says so and deletes nothing.
        if (c.answer == MsgResult::Yes) {
            QTableView *grid = form()->grid(c.catalogue ? 2 : 3);
            test::focusReturns(grid);
            EXPECT_FALSE(grid->currentIndex().isValid());
            const QString all = c.catalogue ? QStringLiteral("SELECT COUNT(*) FROM Zy.tblPraesente")
                                            : QStringLiteral("SELECT COUNT(*) FROM Zy.tblDebAktionen");
            const int before = count(all);
            prompts.messages.clear();
            form()->button(c.catalogue ? 2 : 6)->click();
            EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Bitte wählen Sie eine Zeile aus!")});
            EXPECT_EQ(count(all), before);
        }
    }
}

// The commands on a chosen row of a list say so when none is chosen (none yet, or the
// lists read again): deleting a present or an action, the list of a present, recording an
// action for a contact. Nothing is written, nothing asked of the host.
TEST_P(Actions, CommandsOnARowSayWhenNoneIsChosen)
{
    // A present is chosen and an action typed, then the window is opened again and the actions
    // read again, which leaves no row chosen in any list.
    test::ScriptedPrompts prompts;
    debit.fktExpDebAktionen(500, 2, 0);
    chooseContact(2);
    form()->grid(2)->setCurrentIndex(form()->catalogue()->index(1, 2));
    type(QStringLiteral("Kalender"), QStringLiteral("3"));
    // Read again: the contacts as when the remark editor saved, the catalogue and the actions.
    debit.fktExpDebAktionen(500, 2, 0);
    // The actions of contact Dritte are read as the remark editor's save reads them, to show that
    // this reread too leaves no row chosen.
    debit::fktDebAktShow(500, 2, 0, debPa1, 5);
    CommandChannel &channel = debit::debit().command();
    // A marker in the command channel: a list request would overwrite it, so its survival shows
    // nothing was asked of the host.
    channel.write(QStringLiteral("X"), QStringLiteral("vorher"));
    // Buttons 2 and 6 delete a present or an action, 7 requests a present's list, 3 and 4 record
    // an action for a contact; each must name the missing row.
    for (int button : {2, 6, 7, 3, 4}) {
        SCOPED_TRACE(button);
        prompts.messages.clear();
        form()->button(button)->click();
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Bitte wählen Sie eine Zeile aus!")});
    }
    EXPECT_EQ(channel.record().strParValue.toString(), QStringLiteral("vorher"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblDebAktionen")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zy.tblPraesente")), 3);
}

TEST_P(Actions, ListRequestsForTheHost)
{
    test::ScriptedPrompts prompts;
    debit.fktExpDebAktionen(500, 2, 0);
    CommandChannel &channel = debit::debit().command();
    // Button 9 requests the customer's actions: field F, with a call naming the customer's nr and
    // gruppe as its condition and "nr" as its order.
    form()->button(9)->click();
    EXPECT_EQ(debit.AccConnect().strParField.toString(), QStringLiteral("F"));
    EXPECT_EQ(channel.record().strParValue.toString(),
              QStringLiteral("fktDebAktListe(1,\"tblDebAktionen.nr=500 AND tblDebAktionen.gruppe=2\",\"nr\")"));
    // A present with double quotes and an apostrophe at value 99 sorts first; in the request the
    // apostrophe is doubled for SQL and the double quotes are doubled inside the quoted argument.
    test::insertRow(conn, "tblPraesente", {{"SN", 1}, {"Praesent", "Sekt \"trocken\" o'clock"}, {"PraesWert", 99}});
    debit.fktExpDebAktionen(500, 2, 0);
    form()->grid(2)->setCurrentIndex(form()->catalogue()->index(0, 2));
    form()->button(7)->click();
    EXPECT_EQ(channel.record().strParValue.toString(),
              QStringLiteral("fktDebAktListe(0,\"Praesent='Sekt \"\"trocken\"\" o''clock'\",\"Praesent\")"));
    // The period: a day and a week; a cancel writes nothing.
    prompts.answerInput(QStringLiteral("01.03.2024"));
    prompts.answerInput(QStringLiteral("10/2024"));
    form()->button(8)->click();
    const QString period = channel.record().strParValue.toString();
    EXPECT_TRUE(period.startsWith(QStringLiteral("fktDebAktListe(0,\"PraesDatum>="))) << period.toStdString();
    EXPECT_TRUE(period.contains(QStringLiteral("2024-03-01"))) << period.toStdString();
    EXPECT_TRUE(period.contains(QStringLiteral(" AND PraesDatum<="))) << period.toStdString();
    EXPECT_TRUE(period.endsWith(QStringLiteral("\",\"plz\")"))) << period.toStdString();
    EXPECT_TRUE(period.contains(QStringLiteral("2024-03-10"))) << period.toStdString();
    // A cancelled second input (nullopt) writes no request, so the marker stays.
    channel.write(QStringLiteral("X"), QStringLiteral("vorher"));
    prompts.answerInput(QStringLiteral("01.03.2024"));
    prompts.answerInput(std::nullopt);
    form()->button(8)->click();
    EXPECT_EQ(channel.record().strParValue.toString(), QStringLiteral("vorher"));
}

// Remarks are read from and written to the column of their contact: PaBem of a further contact,
// anspbem1/anspbem2 of the customer's or prospect's row for own contacts 0 and 1.
TEST_P(Actions, RemarksAreReadAndWrittenWhereTheContactKeepsThem)
{
    const QString debPa = QString::number(debPa1);
    const struct {
        const char *name;
        int nr, gruppe;
        qint16 kind;
        int paNr, sn;
        const char *shown;
        const char *check; // the remark's column, read back
    } cases[] = {
        {"further contact of a customer", 500, 2, 0, debPa1, 5, "drei", "SELECT PaBem FROM Zy.tblDebPa WHERE PaNr = ? AND SN = 5"},
        {"first own contact of a prospect", 1234, 0, 1, 0, 0, "", "SELECT anspbem1 FROM Zy.tblInteress WHERE nr = 1234"},
        {"second own contact of a prospect", 1234, 0, 1, 1, 0, "int zwei", "SELECT anspbem2 FROM Zy.tblInteress WHERE nr = 1234"},
        {"first own contact of a customer", 500, 2, 0, 0, 0, "eins", "SELECT anspbem1 FROM Zy.tblDebit WHERE nr = 500"},
    };
    test::ScriptedPrompts prompts;
    for (const auto &c : cases) {
        // Only the further-contact query binds a PaNr; the own-contact queries have no
        // placeholder.
        const QVariantList values = QString::fromLatin1(c.check).contains(u'?') ? QVariantList{c.paNr} : QVariantList{};
        debit::fktDebBemBerb(c.nr, c.gruppe, c.kind, c.paNr, c.sn);
        frmDebBemBearb *editor = frmDebBemBearb::loaded();
        ASSERT_NE(editor, nullptr) << c.name;
        auto *bem = editor->control<QPlainTextEdit>(QStringLiteral("Bem"));
        EXPECT_EQ(bem->toPlainText(), QString::fromUtf8(c.shown)) << c.name;
        // Quotes, an apostrophe and an ampersand check that the text is stored unchanged.
        bem->setPlainText(QStringLiteral("Mag 'Pralinen' & \"Sekt\""));
        // Closing the editor writes the remark and refreshes the actions window, which is
        // therefore expected to be loaded.
        EXPECT_TRUE(editor->close()) << c.name;
        EXPECT_EQ(db::scalar(conn, QString::fromLatin1(c.check), values).toString(), QStringLiteral("Mag 'Pralinen' & \"Sekt\""))
            << c.name;
        // The actions window is refreshed with the new remark.
        ASSERT_NE(form(), nullptr);
        // Emptied: NULL.
        debit::fktDebBemBerb(c.nr, c.gruppe, c.kind, c.paNr, c.sn);
        // An emptied remark is stored as NULL, not as an empty string.
        frmDebBemBearb::loaded()->control<QPlainTextEdit>(QStringLiteral("Bem"))->clear();
        frmDebBemBearb::loaded()->close();
        EXPECT_TRUE(db::scalar(conn, QString::fromLatin1(c.check), values).isNull()) << c.name;
    }
    // A click on the remark cell opens the editor by the pointer: 6400 twips left of it
    // and 620 below, from the window's corner.
    debit.fktExpDebAktionen(500, 2, 0);
    frmDebBemBearb::unload();
    QTableView *list = form()->grid(1);
    list->resize(700, 200);
    const QRect cell = list->visualRect(form()->contacts()->index(0, 3));
    ASSERT_TRUE(cell.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_NE(frmDebBemBearb::loaded(), nullptr);
    const QRect g = form()->geometry();
    EXPECT_EQ(frmDebBemBearb::loaded()->pos(),
              QPoint(g.left() + cell.center().x() - 6400 / 15, g.top() + cell.center().y() + 620 / 15));
    frmDebBemBearb::loaded()->close();

    // No such contact: no editor.
    frmDebBemBearb::unload();
    // PaNr 4711 names no stored contact, so no editor opens.
    debit::fktDebBemBerb(500, 2, 0, 4711, 5);
    EXPECT_EQ(frmDebBemBearb::loaded(), nullptr);

    // Opening another contact's remark saves the one shown first.
    debit::fktDebBemBerb(500, 2, 0, 0, 0);
    frmDebBemBearb::loaded()->control<QPlainTextEdit>(QStringLiteral("Bem"))->setPlainText(QStringLiteral("A bearbeitet"));
    debit::fktDebBemBerb(500, 2, 0, 1, 0);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT anspbem1 FROM Zy.tblDebit WHERE nr = 500")).toString(),
              QStringLiteral("A bearbeitet"));
    // Still open at the shut-down: saved before the connection closes.
    frmDebBemBearb::loaded()->control<QPlainTextEdit>(QStringLiteral("Bem"))->setPlainText(QStringLiteral("B beim Ende"));
    debit.fktShutDown();
    EXPECT_EQ(frmDebBemBearb::loaded(), nullptr);
    EXPECT_EQ(frmAktionen::loaded(), nullptr);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT anspbem2 FROM Zy.tblDebit WHERE nr = 500")).toString(),
              QStringLiteral("B beim Ende"));
    EXPECT_TRUE(prompts.messages.empty());
}

// Counts the windows shown while it lives.
class ShowWatch : public QObject {
public:
    // Installed on the application, the filter sees every widget's events while the object lives;
    // the destructor removes it.
    ShowWatch() { qApp->installEventFilter(this); }
    ~ShowWatch() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only top-level widgets count; their object names are collected in the order shown.
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            shown << watched->objectName();
        // Returning false lets every event through, so watching changes nothing.
        return false;
    }
};

// A remark written elsewhere after the editor read it must survive a shut-down, whether the editor
// was saved and closed first or left open unchanged, and the shut-down must show no window.
TEST_P(Actions, ShutDownLeavesARemarkWrittenElsewhereAndShowsNoWindow)
{
    const QString read = QStringLiteral("SELECT anspbem1 FROM Zy.tblDebit WHERE nr = 500");
    const struct {
        const char *name;
        bool closeFirst;
    } cases[] = {{"saved and closed", true}, {"open without a change", false}};
    test::ScriptedPrompts prompts;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round initialises again, as the previous round's shut-down closed the connections.
        ASSERT_TRUE(debit.fktDBInit(QString(), database->connectString()));
        debit::fktDebBemBerb(500, 2, 0, 0, 0);
        frmDebBemBearb *editor = frmDebBemBearb::loaded();
        ASSERT_NE(editor, nullptr);
        if (c.closeFirst) {
            editor->control<QPlainTextEdit>(QStringLiteral("Bem"))->setPlainText(QStringLiteral("X"));
            ASSERT_TRUE(editor->close());
            EXPECT_EQ(db::scalar(conn, read).toString(), QStringLiteral("X"));
        }
        db::exec(conn, QStringLiteral("UPDATE Zy.tblDebit SET anspbem1 = ? WHERE nr = 500"), {QStringLiteral("Y")});
        // The actions window is unloaded first, so any refresh during the shut-down would have to
        // show a window, which the watch would record.
        frmAktionen::unload();
        {
            ShowWatch watch;
            debit.fktShutDown();
            EXPECT_EQ(watch.shown, QStringList());
        }
        EXPECT_EQ(db::scalar(conn, read).toString(), QStringLiteral("Y"));
        EXPECT_EQ(frmDebBemBearb::loaded(), nullptr);
    }
    EXPECT_TRUE(prompts.messages.empty());
}

// A remark typed into the open editor when the program ends is saved, or, written
// elsewhere meanwhile, asked for as the closing asks: Abbrechen keeps the program, the
// editor and the text; Ja writes the text; Nein leaves the other remark. A shut-down whose
// write is refused keeps the editor with the text.
TEST_P(Actions, TheProgramEndAsksForARemarkTypedInTheEditor)
{
    // The program end settles the typed remark: written directly when nothing changed elsewhere,
    // otherwise the clerk is told and asked, Abbrechen keeping the program running.
    const QString read = QStringLiteral("SELECT anspbem1 FROM Zy.tblDebit WHERE nr = 500");
    const QString typed = QStringLiteral("Rückruf zugesagt, Angebot folgt");
    const QString ask = QStringLiteral("Änderungen speichern?");
    const struct {
        const char *name;
        std::optional<MsgResult> answer; // none: nothing written elsewhere
        bool ends;
        QString stored;
    } cases[] = {
        {"saved", std::nullopt, true, typed},
        {"written elsewhere, Abbrechen", MsgResult::Cancel, false, QStringLiteral("Y")},
        {"written elsewhere, Ja", MsgResult::Yes, true, typed},
        {"written elsewhere, Nein", MsgResult::No, true, QStringLiteral("Y")},
    };
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(debit.fktDBInit(QString(), database->connectString()));
        db::exec(conn, QStringLiteral("UPDATE Zy.tblDebit SET anspbem1 = 'eins' WHERE nr = 500"));
        debit::fktDebBemBerb(500, 2, 0, 0, 0);
        frmDebBemBearb *editor = frmDebBemBearb::loaded();
        ASSERT_NE(editor, nullptr);
        auto *bem = editor->control<QPlainTextEdit>(QStringLiteral("Bem"));
        bem->setPlainText(typed);
        // The other workstation writes only in the cases with an answer, so the "saved" case meets
        // no change.
        if (c.answer)
            db::exec(other, QStringLiteral("UPDATE Zy.tblDebit SET anspbem1 = ? WHERE nr = 500"), {QStringLiteral("Y")});
        test::ScriptedPrompts prompts;
        if (c.answer)
            prompts.answer(*c.answer);
        // settleAllPendingEdits is expected to return whether the program may end: false only
        // after Abbrechen.
        EXPECT_EQ(settleAllPendingEdits(), c.ends);
        EXPECT_TRUE(prompts.allAnswersUsed());
        EXPECT_EQ(prompts.texts(), c.answer ? (QStringList{test::rowChangedElsewhere(), ask}) : QStringList{});
        EXPECT_EQ(db::scalar(conn, read).toString(), c.stored);
        // After Nein the editor shows the remark as stored now ("Y"); otherwise it keeps the typed
        // text.
        EXPECT_EQ(bem->toPlainText(), c.answer == MsgResult::No ? QStringLiteral("Y") : typed);
        if (c.ends) {
            debit.fktShutDown();
            EXPECT_EQ(frmDebBemBearb::loaded(), nullptr);
            continue;
        }
        // Ended all the same while written elsewhere once more: the editor and the text stay.
        db::exec(other, QStringLiteral("UPDATE Zy.tblDebit SET anspbem1 = ? WHERE nr = 500"), {QStringLiteral("Z")});
        prompts.messages.clear();
        debit.fktShutDown();
        EXPECT_EQ(prompts.texts(), QStringList{test::rowChangedElsewhere()});
        EXPECT_EQ(db::scalar(conn, read).toString(), QStringLiteral("Z"));
        ASSERT_EQ(frmDebBemBearb::loaded(), editor);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(bem->toPlainText(), typed);
        // An empty remark set as read leaves nothing pending, so the unload writes nothing.
        editor->setRemark(QString()); // nothing left to save
        frmDebBemBearb::unload();
    }
}

// A save that cannot reach the database reports the failure naming fktDebBemSpeichern, then asks;
// Abbrechen keeps the editor and its text.
TEST_P(Actions, AFailedSaveKeepsTheEditorOpen)
{
    test::ScriptedPrompts prompts;
    debit::fktDebBemBerb(500, 2, 0, 0, 0);
    frmDebBemBearb *editor = frmDebBemBearb::loaded();
    ASSERT_NE(editor, nullptr);
    editor->control<QPlainTextEdit>(QStringLiteral("Bem"))->setPlainText(QStringLiteral("getippt"));
    debit::debit().adoConnect = QStringLiteral("Driver=SQLite;Database=/nonexistent/none.db");
    db::close(debit::kConnection);
    prompts.answer(MsgResult::Cancel); // "Änderungen speichern?" after the failed save
    EXPECT_FALSE(editor->close());
    ASSERT_GE(prompts.messages.size(), 2u);
    // The failure report comes just before the question, so it is the second-to-last message.
    const QString told = prompts.messages.at(prompts.messages.size() - 2).text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("Der Datenbankserver ist nicht erreichbar.\r"))
                && told.contains(QStringLiteral("fktDebBemSpeichern")))
        << told.toStdString();
    EXPECT_EQ(prompts.messages.back().text, QStringLiteral("Änderungen speichern?"));
    EXPECT_NE(frmDebBemBearb::loaded(), nullptr);
    debit::debit().adoConnect = database->connectString();
    // With the connect string restored the close reconnects and writes "getippt" without asking
    // again.
    EXPECT_TRUE(editor->close());
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT anspbem1 FROM Zy.tblDebit WHERE nr = 500")).toString(),
              QStringLiteral("getippt"));
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// Two workstations on one contact remark. Closing the editor saves only over the remark as
// it was read: one saved meanwhile at the other workstation stays, the clerk is told and
// asked (Ja writes the typed text over it, Nein drops it, Abbrechen keeps the editor). A
// contact deleted meanwhile takes nothing and creates nothing: the clerk is told each time.
// Closed unchanged, the editor writes nothing over the remark saved elsewhere.
TEST_P(Actions, ContactRemarksSavedOrDeletedElsewhereAreNotOverwritten)
{
    // The two texts the remark editor uses when its row was changed or deleted at another
    // workstation before its save.
    const QString changed = QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert. Die Zeile "
                                           "wurde neu gelesen; Ihre Eingaben stehen wieder darin und werden erst beim "
                                           "nächsten Speichern geschrieben.");
    const QString deleted = QStringLiteral(
        "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Ihre Eingaben darin wurden nicht gespeichert.");
    const QString ask = QStringLiteral("Änderungen speichern?");
    const QString own = QStringLiteral("SELECT anspbem1 FROM Zy.tblDebit WHERE nr = 500 AND gruppe = 2");
    const QString further = QStringLiteral("SELECT PaBem FROM Zy.tblDebPa WHERE PaNr = ? AND SN = 5");
    const struct {
        const char *name;
        bool furtherContact;  // the contact row tblDebPa, else the customer's own first contact
        // elsewhere is an UPDATE binding the text and the customer number, or a DELETE binding the
        // further contact's PaNr.
        const char *elsewhere; // binds the text (an UPDATE) and the key
        const char *typed;     // nullptr: closed unchanged
        std::vector<MsgResult> answers;
        QStringList told;
        const char *storedAfter; // nullptr: no row
        bool kept;
    } cases[] = {
        {"own contact, Abbrechen", false, "UPDATE Zy.tblDebit SET anspbem1 = ? WHERE nr = ?", "Bemerkung B", {MsgResult::Cancel},
         {changed, ask}, "Albers A: Rueckruf Montag", true},
        {"own contact, Nein", false, "UPDATE Zy.tblDebit SET anspbem1 = ? WHERE nr = ?", "Bemerkung B", {MsgResult::No},
         {changed, ask}, "Albers A: Rueckruf Montag", false},
        {"own contact, Ja", false, "UPDATE Zy.tblDebit SET anspbem1 = ? WHERE nr = ?", "Bemerkung B", {MsgResult::Yes},
         {changed, ask}, "Bemerkung B", false},
        {"own contact, unchanged", false, "UPDATE Zy.tblDebit SET anspbem1 = ? WHERE nr = ?", nullptr, {}, {},
         "Albers A: Rueckruf Montag", false},
        {"further contact deleted, Ja", true, "DELETE FROM Zy.tblDebPa WHERE PaNr = ?", "Bemerkung B", {MsgResult::Yes},
         {deleted, ask, deleted}, nullptr, true},
        {"further contact deleted, Nein", true, "DELETE FROM Zy.tblDebPa WHERE PaNr = ?", "Bemerkung B", {MsgResult::No},
         {deleted, ask}, nullptr, false},
    };
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblDebit SET anspbem1 = 'eins' WHERE nr = 500"));
        int paNr = debPa1;
        if (c.furtherContact) {
            // A case may have deleted the further contact, so it is recreated each time with a new
            // PaNr, which replaces debPa1 for the cases after it.
            db::exec(conn, QStringLiteral("DELETE FROM Zy.tblDebPa WHERE PaNr = ?"), {debPa1});
            paNr = int(test::insertRow(conn, "tblDebPa", {{"SN", 5}, {"nr", 500}, {"gruppe", 2}, {"PaName", "Dritte"},
                                                          {"PaBem", "drei"}}, "PaNr"));
            debPa1 = paNr;
        }
        debit::fktDebBemBerb(500, 2, 0, c.furtherContact ? paNr : 0, c.furtherContact ? 5 : 0);
        frmDebBemBearb *editor = frmDebBemBearb::loaded();
        ASSERT_NE(editor, nullptr);
        auto *bem = editor->control<QPlainTextEdit>(QStringLiteral("Bem"));
        if (c.typed)
            bem->setPlainText(QString::fromLatin1(c.typed));
        const QString sql = QString::fromLatin1(c.elsewhere);
        // The other workstation writes after the editor read the remark and, when typed, after the
        // clerk's text is set.
        db::exec(other, sql,
                 sql.startsWith(QStringLiteral("DELETE")) ? QVariantList{paNr}
                                                          : QVariantList{QStringLiteral("Albers A: Rueckruf Montag"), 500});
        test::ScriptedPrompts prompts;
        for (const MsgResult a : c.answers)
            prompts.answer(a);
        // close() returns false exactly when the editor is expected to stay. With the contact
        // deleted, Ja tries the write again and is told a second time, so the editor stays.
        EXPECT_EQ(editor->close(), !c.kept);
        EXPECT_TRUE(prompts.allAnswersUsed());
        EXPECT_EQ(prompts.texts(), c.told);
        if (c.storedAfter)
            EXPECT_EQ(db::scalar(conn, c.furtherContact ? further : own, c.furtherContact ? QVariantList{paNr} : QVariantList{})
                          .toString(),
                      QString::fromLatin1(c.storedAfter));
        else
            EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblDebPa WHERE PaNr = ?"), {paNr}).toInt(), 0);
        EXPECT_EQ(editor->isVisible(), c.kept);
        if (c.kept) {
            EXPECT_EQ(bem->toPlainText(), QString::fromLatin1(c.typed));
            // An empty remark leaves nothing to save, so unloading writes nothing; flushing
            // deferred deletes removes the editor before the next case.
            editor->setRemark(QString()); // nothing left to save
            frmDebBemBearb::unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// A shut-down before any initialisation must not throw; expectDBInitSteps runs the initialisation
// against connect strings failing at each step, with isOpen as the probe of the shared state.
TEST_P(Actions, InitFailsAtItsStepAndShutDownIsSafeAnyTime)
{
    debit.fktShutDown();
    // The temporary database fails without a message of its own.
    expectDBInitSteps([this](const QString &connect) { return debit.fktDBInit(QString(), connect); },
                      [] { return debit::debit().isOpen(); }, true);
    // Two shut-downs in a row, after the failed initialisations, must both pass without an
    // exception.
    EXPECT_NO_THROW(debit.fktShutDown());
    EXPECT_NO_THROW(debit.fktShutDown());
    // Initialised again so TearDown's shut-down finds an open library, as in every other test.
    ASSERT_TRUE(debit.fktDBInit(QString(), database->connectString()));
}

// Runs every test once per engine from the test engines list, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Actions, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
