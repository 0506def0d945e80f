#include "personnel/accounts/tests/accountsfixture.h"

#include "testsupport/prompts.h"
#include "personnel/accounts/accountgrid.h"
#include "platform/pendingedits.h"
#include "database/dbmoney.h"
#include "personnel/accounts/frmAusgListe.h"
#include "common/modules.h"
#include "personnel/record/clsZyPers.h"
#include "testsupport/fakehost.h"
#include "personnel/record/personkind.h"
#include "database/statementlog.h"
#include "platform/money.h"
#include "platform/widgets/zydatepicker.h"
#include "testsupport/datecorrections.h"
#include "testsupport/refusedupdates.h"
#include "testsupport/outage.h"
#include "personnel/accounts/advances.h"
#include "personnel/reports/gunt.h"
#include "whileasked.h"

#include <QAbstractItemModelTester>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QSqlDriver>
#include <QTableView>
#include <gtest/gtest.h>

#include <map>

using namespace zy;

class AccountWindows : public AccountsTest {
protected:
    void TearDown() override
    {
        delete frmPersAbschlaege();
        delete frmTransponder();
        delete frmAusgListe::loaded();
        delete frmGUnt::loaded();
        AccountsTest::TearDown();
    }
    // Row of the model by a column's value.
    static int rowWhere(GridDataControl *m, const char *column, const QVariant &value)
    {
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->record(r).value(QString::fromLatin1(column)).toString() == value.toString())
                return r;
        return -1;
    }
    static QModelIndex cell(GridDataControl *m, int row, const char *column)
    {
        return m->index(row, m->record().indexOf(QString::fromLatin1(column)));
    }
    // The advances of employee 9 (one row) opened, with the date cell's editor opened by
    // F2 as a clerk opens it.
    void editAdvanceDate(AccountGridWindow *&w, GridDataControl *&m, widgets::ZyDatePicker *&editor)
    {
        fktPerAbschlOpen(9, 1);
        w = frmPersAbschlaege();
        m = w->Adodc1();
        ASSERT_EQ(m->rowCount(), 1);
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QTableView *grid = w->TDBGrid1();
        grid->setFocus();
        grid->setCurrentIndex(cell(m, 0, "AbschlDatum"));
        QTest::keyClick(grid, Qt::Key_F2);
        editor = qobject_cast<widgets::ZyDatePicker *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
    }
    // A failure in another window: the error routine reports it (no support mail); a
    // connection that broke it opens anew.
    static void errorElsewhere()
    {
        test::ScriptedPrompts failure;
        failure.answer(MsgResult::No);
        fktAllErrorHandler(QStringLiteral("frmTest"), QStringLiteral("SELECT 1"), 1);
    }
    static void errorAfterTheConnectionBroke()
    {
        test::breakConnection(kAdoConnection);
        errorElsewhere();
    }
    // Whether the grid read its rows again on the session's connection while `run` ran.
    static bool readAgain(const GridDataControl *m, const std::function<void()> &run)
    {
        bool read = false;
        db::setStatementLog([&](const db::LoggedStatement &s) {
            read = read || (s.connection == kAdoConnection && s.sql == m->recordSource());
        });
        run();
        db::setStatementLog({});
        return read;
    }
    // The four grids of the account windows, each with one row of employee 7: how each
    // opens and saves, a column the user types into, what it shows, what is typed and
    // how it is stored.
    struct GridCase {
        const char *name;
        std::function<GridDataControl *()> open;
        std::function<void()> save;
        const char *column;
        QString shown, typed, saved;
        const char *stored; // reads the saved value
    };
    // The grids of the account windows with an amount column, each on the rows of employee 8:
    // how each opens and saves, its grid and the column's caption, table and name.
    struct AmountGrid {
        const char *name;
        std::function<QWidget *()> open;
        std::function<GridDataControl *()> model;
        std::function<QTableView *()> grid;
        std::function<void()> save;
        const char *caption, *table, *column;
    };
    static std::vector<AmountGrid> amountGridsOf8()
    {
        return {
            {"advances", [] { fktPerAbschlOpen(8, 1); return frmPersAbschlaege(); }, [] { return frmPersAbschlaege()->Adodc1(); },
             [] { return frmPersAbschlaege()->TDBGrid1(); }, [] { frmPersAbschlaege()->save(); }, "Betrag", "tblAbschlaege",
             "AbschBetrag"},
            {"issued items", [] { fktPerAusgOpen(8, 1); return frmAusgListe::loaded(); },
             [] { return frmAusgListe::loaded()->Adodc1(); }, [] { return frmAusgListe::loaded()->TDBGrid1(); },
             [] { frmAusgListe::loaded()->command(1); }, "Wert", "tblAusgL", "Wert"},
            {"item catalogue", [] { fktPerAusgOpen(8, 1); return frmAusgListe::loaded(); },
             [] { return frmAusgListe::loaded()->Adodc2(); }, [] { return frmAusgListe::loaded()->TDBGrid2(); },
             [] { frmAusgListe::loaded()->command(6); }, "Wert", "tblSachen", "Wert"},
        };
    }
    std::vector<GridCase> gridsOfEmployee7()
    {
        employee(7);
        insert("tblAbschlaege", {{"SN", 1}, {"persnr", 7}, {"Fil", 1}, {"AbschlDatum", QDate(2010, 3, 10)}, {"AbschBetrag", 10.5},
                                 {"LohnJahr", 2010}, {"LohnMonat", 3}, {"bestaetigt", 0}, {"USRIDX", 1}});
        insert("tblGPRSZE_Transponder", {{"SN", 1}, {"persnr", 7}, {"Fil", 1}, {"TransponderNr", "07AA"},
                                         {"TrGiltVon", QDate(2010, 1, 1)}});
        insert("tblSachen", {{"SachBeschr", "Helm"}, {"Wert", 25.0}});
        insert("tblAusgL", {{"SN", 1}, {"persnr", 7}, {"Fil", 1}, {"Sache", "Schuhe"}, {"Wert", 30.0}, {"Ausgabe", QDate(2010, 1, 4)}});

        return {
            {"advances", [] { fktPerAbschlOpen(7, 1); return frmPersAbschlaege()->Adodc1(); },
             [] { frmPersAbschlaege()->save(); }, "AbschBetrag", QStringLiteral("10.5"), QStringLiteral("11,25"), QStringLiteral("11.25"),
             "SELECT AbschBetrag FROM Zy.tblAbschlaege WHERE persnr = 7"},
            {"transponders", [] { fktPerTransponderOpen(7, 1); return frmTransponder()->Adodc1(); },
             [] { frmTransponder()->save(); }, "TransponderNr", QStringLiteral("07AA"), QStringLiteral("07BB"), QStringLiteral("07BB"),
             "SELECT TransponderNr FROM Zy.tblGPRSZE_Transponder WHERE persnr = 7"},
            {"issued items", [] { fktPerAusgOpen(7, 1); return frmAusgListe::loaded()->Adodc1(); },
             [] { frmAusgListe::loaded()->command(1); }, "Sache", QStringLiteral("Schuhe"), QStringLiteral("Helm"), QStringLiteral("Helm"),
             "SELECT Sache FROM Zy.tblAusgL WHERE persnr = 7"},
            {"item catalogue", [] { fktPerAusgOpen(7, 1); return frmAusgListe::loaded()->Adodc2(); },
             [] { frmAusgListe::loaded()->command(6); }, "SachBeschr", QStringLiteral("Helm"), QStringLiteral("Mütze"), QStringLiteral("Mütze"),
             "SELECT SachBeschr FROM Zy.tblSachen"},
        };
    }
};

// The advances of the session's branch, newest first; the layout as described; confirmed
// advances and those of a settled month are neither changed nor deleted; a free one is
// edited, saved by its key, and deleted only after Yes.
TEST_P(AccountWindows, AdvancesLockConfirmedAndSettledRows)
{
    employee(1);
    insert("tblStd", {{"persnr", 1}, {"Fil", 1}, {"Jahr", 2010}, {"Monat", 1}, {"kw", 2}, {"ID", 0}, {"Abgerechnet", 0}});
    insert("tblStd", {{"persnr", 1}, {"Fil", 1}, {"Jahr", 2010}, {"Monat", 1}, {"kw", 3}, {"ID", 0}, {"Abgerechnet", 1}});
    const auto advance = [&](int fil, const QDate &day, int month, int confirmed) {
        insert("tblAbschlaege", {{"SN", 1}, {"persnr", 1}, {"Fil", fil}, {"AbschlDatum", day}, {"AbschBetrag", 10.5},
                                 {"LohnJahr", 2010}, {"LohnMonat", month}, {"bestaetigt", confirmed}, {"USRIDX", 1}});
    };
    advance(1, QDate(2010, 1, 10), 1, 0); // settled month
    advance(1, QDate(2010, 2, 10), 2, 1); // confirmed
    advance(1, QDate(2010, 3, 10), 3, 0); // free
    advance(2, QDate(2010, 3, 11), 3, 0); // another branch

    fktPerAbschlOpen(1, 2); // the session's branch counts, not the argument
    AccountGridWindow *w = frmPersAbschlaege();
    GridDataControl *m = w->Adodc1();
    QAbstractItemModelTester tester(m);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Abschläge für Mitarbeiter 1"));
    EXPECT_EQ(w->Fil()->text(), QStringLiteral("1"));
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(db::dateOf(m->record(0).value(QStringLiteral("AbschlDatum"))), QDate(2010, 3, 10));
    QHeaderView *header = w->TDBGrid1()->horizontalHeader();
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_TRUE(w->TDBGrid1()->isColumnHidden(m->record().indexOf(QStringLiteral("persnr"))));
    EXPECT_EQ(header->sectionSize(m->record().indexOf(QStringLiteral("AbschlDatum"))), 190);
    EXPECT_EQ(m->headerData(m->record().indexOf(QStringLiteral("LohnMonat")), Qt::Horizontal).toString(), QStringLiteral("Monat"));

    const int settled = rowWhere(m, "LohnMonat", 1), confirmed = rowWhere(m, "LohnMonat", 2), free = rowWhere(m, "LohnMonat", 3);
    EXPECT_FALSE(m->flags(cell(m, free, "LohnJahr")) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(cell(m, free, "bestaetigt")) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(cell(m, free, "AbschBetrag")) & Qt::ItemIsEditable);
    struct Case {
        int row;
        const char *refusal;
    };
    const Case locked[] = {
        {confirmed, "Bestätigte Abschlagszahlungen können nicht gelöscht werden!"},
        {settled, "Der Monat 01/2010 ist bereits abgerechnet.\rSie können für diesen Monat keine Abschlagszahlung mehr vornehmen."},
    };
    for (const Case &c : locked) {
        EXPECT_FALSE(m->flags(cell(m, c.row, "AbschBetrag")) & Qt::ItemIsEditable);
        EXPECT_FALSE(m->setData(cell(m, c.row, "AbschBetrag"), QStringLiteral("99")));
        w->TDBGrid1()->setCurrentIndex(cell(m, c.row, "AbschBetrag"));
        w->remove();
        EXPECT_EQ(prompts.texts().last(), QString::fromUtf8(c.refusal));
    }

    // A bad amount is refused naming the column; a good one is saved by the key.
    EXPECT_FALSE(m->setData(cell(m, free, "AbschBetrag"), QStringLiteral("zehn")));
    EXPECT_EQ(prompts.texts().last(), test::noAmount(QStringLiteral("Betrag"), QStringLiteral("zehn")));
    EXPECT_TRUE(m->setData(cell(m, free, "AbschBetrag"), QStringLiteral("1.234,56")));
    w->save();
    EXPECT_DOUBLE_EQ(db::scalar(conn, QStringLiteral("SELECT AbschBetrag FROM Zy.tblAbschlaege WHERE LohnMonat = 3 AND Fil = 1")).toDouble(),
                     1234.56);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblAbschlaege WHERE AbschBetrag = 10.5")).toInt(), 3);

    const int freeNow = rowWhere(m, "LohnMonat", 3);
    w->TDBGrid1()->setCurrentIndex(cell(m, freeNow, "AbschBetrag"));
    prompts.answer(MsgResult::No);
    w->remove();
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("Soll dieser Abschlag gelöscht werden?"));
    EXPECT_EQ(m->rowCount(), 3);
    prompts.answer(MsgResult::Yes);
    w->remove();
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblAbschlaege")).toInt(), 3);
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// Button 0 adds an advance for the chosen month, dated today, and shows it; applicants
// get no window.
TEST_P(AccountWindows, NewAdvanceShowsInTheWindow)
{
    employee(2);
    fktPerAbschlOpen(2, 1);
    AccountGridWindow *w = frmPersAbschlaege();
    EXPECT_EQ(w->Adodc1()->rowCount(), 0);
    prompts.answerInput(QStringLiteral("3/2010"));
    w->ctlComButton(0)->click();
    ASSERT_EQ(w->Adodc1()->rowCount(), 1);
    EXPECT_EQ(db::dateOf(w->Adodc1()->record(0).value(QStringLiteral("AbschlDatum"))), QDate(2010, 3, 10));

    w->hide();
    personnel().personKind = 1;
    fktPerAbschlOpen(2, 1);
    EXPECT_FALSE(w->isVisible());
}

// "Neu" of an account window writes a row for the employee only while the employee is
// stored, found in the transaction that writes: deleted at another workstation after the
// window was opened, nothing is written and the employee is named. (An advance reads the
// employee's entry day after its pay month was asked, and stops there already, naming the
// employee too: not an entry day unknown.)
TEST_P(AccountWindows, NewRowsOnlyForAnEmployeeStillStored)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const QString gone = QStringLiteral("Der Mitarbeiter 5.1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht. ");
    const struct Case {
        const char *name;
        std::function<GridDataControl *()> open;
        std::function<void()> neu;
        const char *table;
        QString told;
        const char *month = nullptr; // the answer to "Abschlagszahlung für Monat:"
    } cases[] = {
        {"advances", [] { fktPerAbschlOpen(5, 1); return frmPersAbschlaege()->Adodc1(); },
         [] { frmPersAbschlaege()->ctlComButton(0)->click(); }, "tblAbschlaege", gone + "Es wurde kein Abschlag angelegt.",
         "3/2010"},
        {"transponders", [] { fktPerTransponderOpen(5, 1); return frmTransponder()->Adodc1(); },
         [] { frmTransponder()->ctlComButton(0)->click(); }, "tblGPRSZE_Transponder",
         gone + "Es wurde kein Transponder angelegt."},
        {"issued items", [] { fktPerAusgOpen(5, 1); return frmAusgListe::loaded()->Adodc1(); },
         [] { frmAusgListe::loaded()->ctlComButton(0)->click(); }, "tblAusgL", gone + "Es wurde kein Ausgabevorgang angelegt."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers WHERE persnr = 5"));
        employee(5);
        GridDataControl *m = c.open();
        ASSERT_EQ(m->rowCount(), 0);
        test::ScriptedPrompts asked;
        db::exec(other, QStringLiteral("DELETE FROM Zy.tblPers WHERE persnr = 5"));
        if (c.month)
            asked.answerInput(QString::fromLatin1(c.month));
        c.neu();
        EXPECT_EQ(asked.texts(), QStringList{c.told});
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.%1").arg(QLatin1String(c.table))).toInt(), 0);
        EXPECT_EQ(m->rowCount(), 0);
    }
}

// A row typed into in an account window whose employee another workstation deleted
// meanwhile (as a clerk with a database tool would, leaving the rows): "Speichern" writes
// nothing for no person, names the employee, and the typed value stays pending in the row.
TEST_P(AccountWindows, NothingTypedIsStoredForAnEmployeeDeletedElsewhere)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const QString told = QStringLiteral("Der Mitarbeiter 5.1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Ihre "
                                        "Eingaben wurden nicht gespeichert.");
    const struct Case {
        const char *name;
        const char *table;
        QVariantMap row;
        std::function<GridDataControl *()> open;
        std::function<void()> save;
        const char *column;
        QString typed;
        QVariant asStored; // the value stored afterwards, as it was
    } cases[] = {
        {"advances", "tblAbschlaege",
         {{"AbschlDatum", QDate(2010, 3, 10)}, {"AbschBetrag", 50.0}, {"LohnJahr", 2010}, {"LohnMonat", 3}, {"bestaetigt", 0}},
         [] { fktPerAbschlOpen(5, 1); return frmPersAbschlaege()->Adodc1(); },
         [] { frmPersAbschlaege()->ctlComButton(1)->click(); }, "AbschBetrag", QStringLiteral("75,00"), 50.0},
        {"transponders", "tblGPRSZE_Transponder", {{"TransponderNr", QStringLiteral("0400FFFF01")}, {"TrGiltVon", QDate(2010, 1, 1)}},
         [] { fktPerTransponderOpen(5, 1); return frmTransponder()->Adodc1(); },
         [] { frmTransponder()->ctlComButton(1)->click(); }, "TrBemerkung", QStringLiteral("verloren"), QVariant()},
        {"examinations", "tblGUnt", {{"GUnt", QStringLiteral("G 25")}, {"Unters", QDate(2010, 1, 1)}, {"USRIDX", 1}},
         [] { fktPerGUntOpen(5, 1); return frmGUnt::loaded()->Adodc1(); },
         [] { frmGUnt::loaded()->ctlComButton(1)->click(); }, "Arzt", QStringLiteral("Dr. Weiß"), QVariant()},
        {"issued items", "tblAusgL",
         {{"Sache", QStringLiteral("Schutzhelm")}, {"Wert", 20.0}, {"Ausgabe", QDate(2010, 1, 4)}, {"GebuchtE", 0}, {"GebuchtR", 0}},
         [] { fktPerAusgOpen(5, 1); return frmAusgListe::loaded()->Adodc1(); },
         [] { frmAusgListe::loaded()->command(1); }, "Sache", QStringLiteral("Warnweste"), QStringLiteral("Schutzhelm")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers WHERE persnr = 5"));
        employee(5);
        QVariantMap row = c.row;
        row.insert(QStringLiteral("SN"), 1);
        row.insert(QStringLiteral("persnr"), 5);
        row.insert(QStringLiteral("Fil"), 1);
        insert(c.table, row);
        GridDataControl *m = c.open();
        ASSERT_EQ(m->rowCount(), 1);
        ASSERT_TRUE(m->setData(cell(m, 0, c.column), c.typed));
        db::exec(other, QStringLiteral("DELETE FROM Zy.tblPers WHERE persnr = 5"));
        test::ScriptedPrompts asked;
        c.save();
        EXPECT_EQ(asked.texts(), QStringList{told});
        const QVariant now = db::scalar(conn, QStringLiteral("SELECT %1 FROM Zy.%2 WHERE persnr = 5")
                                                  .arg(QLatin1String(c.column), QLatin1String(c.table)));
        if (c.asStored.isValid())
            EXPECT_EQ(now.toString(), c.asStored.toString());
        else
            EXPECT_TRUE(now.isNull());
        EXPECT_TRUE(m->isDirty(cell(m, 0, c.column)));
        m->revertAll();
        db::exec(conn, QStringLiteral("DELETE FROM Zy.%1").arg(QLatin1String(c.table)));
    }
}

// Two workstations on the empty advance that "Neu" wrote at once: the amount the first one
// saved stays. The second is told, and its row is read again with its own amount still typed
// in it, stored only when it saves once more.
TEST_P(AccountWindows, AnAdvanceSavedElsewhereIsNotOverwritten)
{
    employee(2);
    fktPerAbschlOpen(2, 1);
    AccountGridWindow *w = frmPersAbschlaege();
    prompts.answerInput(QStringLiteral("3/2010"));
    w->ctlComButton(0)->click();
    GridDataControl *m = w->Adodc1();
    ASSERT_EQ(m->rowCount(), 1);
    const QVariant id = m->record(0).value(QStringLiteral("AbschlID"));
    const auto stored = [&] {
        return db::moneyOf(db::scalar(conn, QStringLiteral("SELECT AbschBetrag FROM Zy.tblAbschlaege WHERE AbschlID = ?"), {id}));
    };
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    db::exec(other, QStringLiteral("UPDATE Zy.tblAbschlaege SET AbschBetrag = ? WHERE AbschlID = ?"), {200.0, id});

    prompts.messages.clear();
    ASSERT_TRUE(m->setData(cell(m, 0, "AbschBetrag"), QStringLiteral("150,00")));
    w->ctlComButton(1)->click();
    EXPECT_EQ(prompts.texts(), QStringList{test::rowChangedElsewhere()});
    EXPECT_EQ(stored(), euros("200,00"));
    EXPECT_TRUE(m->isDirty(cell(m, 0, "AbschBetrag")));
    EXPECT_EQ(db::moneyOf(cell(m, 0, "AbschBetrag").data(Qt::EditRole)), euros("150,00"));

    prompts.messages.clear();
    w->ctlComButton(1)->click();
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(stored(), euros("150,00"));
    EXPECT_FALSE(m->isDirty());
}

// Two workstations on the advances of one employee. A delete removes the advance only
// while it is stored as the list shows it: one changed elsewhere meanwhile (its date, its
// amount, confirmed by the payroll) stays, the clerk is told and sees it as stored; one
// deleted elsewhere is said to be gone. What is typed into another row stays pending.
TEST_P(AccountWindows, ADeleteFromAStaleListLeavesAnAdvanceChangedElsewhere)
{
    employee(2);
    const struct {
        const char *name;
        const char *elsewhere; // run at the other workstation on the advance to delete
        QVariantList values;
        const char *told;      // empty: deleted
        bool storedAfter;
    } cases[] = {
        {"nothing changed", nullptr, {}, "", false},
        {"its date", "UPDATE Zy.tblAbschlaege SET AbschlDatum = ? WHERE AbschlID = ?", {QDate(2026, 12, 15)},
         "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert und wurde nicht gelöscht. Die Zeile wurde neu "
         "gelesen.",
         true},
        {"its amount", "UPDATE Zy.tblAbschlaege SET AbschBetrag = ? WHERE AbschlID = ?", {200.0},
         "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert und wurde nicht gelöscht. Die Zeile wurde neu "
         "gelesen.",
         true},
        {"confirmed by the payroll", "UPDATE Zy.tblAbschlaege SET bestaetigt = ? WHERE AbschlID = ?", {1},
         "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert und wurde nicht gelöscht. Die Zeile wurde neu "
         "gelesen.",
         true},
        {"deleted", "DELETE FROM Zy.tblAbschlaege WHERE AbschlID = ?", {},
         "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht.", false},
    };
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblAbschlaege"));
        const auto advance = [&](const QDate &day, double amount) {
            return insert("tblAbschlaege",
                          {{"SN", 1}, {"persnr", 2}, {"Fil", 1}, {"AbschlDatum", day}, {"AbschBetrag", amount}, {"LohnJahr", 2026},
                           {"LohnMonat", 12}, {"bestaetigt", 0}},
                          "AbschlID");
        };
        const qint64 id = advance(QDate(2026, 12, 16), 16.95); // no exact binary fraction
        const qint64 typedInto = advance(QDate(2026, 12, 1), 50.0);
        fktPerAbschlOpen(2, 1);
        AccountGridWindow *w = frmPersAbschlaege();
        GridDataControl *m = w->Adodc1();
        ASSERT_EQ(m->rowCount(), 2);
        if (c.elsewhere)
            db::exec(other, QString::fromLatin1(c.elsewhere), c.values + QVariantList{id});
        // The other advance's amount typed, not yet saved.
        ASSERT_TRUE(m->setData(cell(m, rowWhere(m, "AbschlID", typedInto), "AbschBetrag"), QStringLiteral("75,00")));
        w->TDBGrid1()->setCurrentIndex(cell(m, rowWhere(m, "AbschlID", id), "AbschBetrag"));
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        w->remove();
        QStringList told{QStringLiteral("Soll dieser Abschlag gelöscht werden?")};
        if (*c.told)
            told << QString::fromUtf8(c.told);
        EXPECT_EQ(prompts.texts(), told);
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblAbschlaege WHERE AbschlID = ?"), {id}).toInt(),
                  c.storedAfter ? 1 : 0);
        // The list shows the advance as stored now.
        const int row = rowWhere(m, "AbschlID", id);
        if (c.storedAfter) {
            ASSERT_GE(row, 0);
            EXPECT_EQ(db::dateOf(m->record(row).value(QStringLiteral("AbschlDatum"))),
                      db::dateOf(db::scalar(conn, QStringLiteral("SELECT AbschlDatum FROM Zy.tblAbschlaege WHERE AbschlID = ?"), {id})));
            EXPECT_EQ(m->record(row).value(QStringLiteral("AbschBetrag")).toDouble(),
                      db::scalar(conn, QStringLiteral("SELECT AbschBetrag FROM Zy.tblAbschlaege WHERE AbschlID = ?"), {id}).toDouble());
        } else {
            EXPECT_LT(row, 0);
        }
        const QModelIndex typed = cell(m, rowWhere(m, "AbschlID", typedInto), "AbschBetrag");
        EXPECT_TRUE(m->isDirty(typed));
        EXPECT_EQ(db::moneyOf(typed.data(Qt::EditRole)), euros("75,00"));
        // Gone from the list, the advance leaves no row chosen: deleting again says so and
        // the other advance stays.
        if (!c.storedAfter) {
            EXPECT_FALSE(w->TDBGrid1()->currentIndex().isValid());
            prompts.messages.clear();
            w->remove();
            EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Bitte wählen Sie eine Zeile aus!")});
            EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblAbschlaege WHERE AbschlID = ?"), {typedInto}).toInt(), 1);
        }
        m->revertAll();
        delete frmPersAbschlaege();
    }
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// The grid of every account window, two rows of employee 3 in each: the clerk picks the
// second and deletes it with Ja. No row takes its place as the chosen one, also when the
// focus comes back to the grid as the question box closes, or Tab is pressed in it: the delete button says that
// none is chosen and the other row stays, read back from the database. The item catalogue
// the clerk never touched gets no row by the focus either: "Sache löschen" after a new
// issued item was typed and saved deletes nothing.
TEST_P(AccountWindows, ADeleteLeavesNoRowChosenWhateverTheFocusDoes)
{
    employee(3);
    const QString noneChosen = QStringLiteral("Bitte wählen Sie eine Zeile aus!");
    const auto issued = [] { return frmAusgListe::loaded(); };
    const struct {
        const char *name;
        const char *table;
        const char *mine;              // the rows counted
        std::function<void(int)> add; // the n-th row
        std::function<void()> open;
        std::function<QTableView *()> grid;
        std::function<void()> remove;
        const char *question;
    } cases[] = {
        {"examinations", "tblGUnt", "persnr = 3",
         [this](int n) {
             insert("tblGUnt", {{"SN", 1}, {"persnr", 3}, {"Fil", 1}, {"GUnt", QStringLiteral("G %1").arg(n)},
                                {"Unters", QDate(2010, n, 1)}, {"USRIDX", 1}});
         },
         [] { fktPerGUntOpen(3, 1); }, [] { return frmGUnt::loaded()->TDBGrid1(); },
         [] { frmGUnt::loaded()->ctlComButton(2)->click(); }, "Soll diese G-Untersuchung gelöscht werden?"},
        {"advances", "tblAbschlaege", "persnr = 3",
         [this](int n) {
             insert("tblAbschlaege", {{"SN", 1}, {"persnr", 3}, {"Fil", 1}, {"AbschlDatum", QDate(2026, 12, n)},
                                      {"AbschBetrag", 150.0 * n}, {"LohnJahr", 2026}, {"LohnMonat", 12}, {"bestaetigt", 0}});
         },
         [] { fktPerAbschlOpen(3, 1); }, [] { return frmPersAbschlaege()->TDBGrid1(); },
         [] { frmPersAbschlaege()->ctlComButton(2)->click(); }, "Soll dieser Abschlag gelöscht werden?"},
        {"transponders", "tblGPRSZE_Transponder", "persnr = 3",
         [this](int n) {
             insert("tblGPRSZE_Transponder", {{"SN", 1}, {"persnr", 3}, {"Fil", 1},
                                              {"TransponderNr", QStringLiteral("0400FFFF0%1").arg(n)},
                                              {"TrGiltVon", QDate(2010, n, 1)}});
         },
         [] { fktPerTransponderOpen(3, 1); }, [] { return frmTransponder()->TDBGrid1(); },
         [] { frmTransponder()->ctlComButton(2)->click(); }, "Soll dieser Transponder gelöscht werden?"},
        {"issued items", "tblAusgL", "persnr = 3",
         [this](int n) {
             insert("tblAusgL", {{"SN", 1}, {"persnr", 3}, {"Fil", 1}, {"Sache", n == 1 ? "Schutzhelm" : "Warnweste"},
                                 {"Wert", 20.0}, {"Ausgabe", QDate(2010, n, 4)}, {"GebuchtE", 0}, {"GebuchtR", 0}});
         },
         [] { fktPerAusgOpen(3, 1); }, [&] { return issued()->TDBGrid1(); }, [&] { issued()->command(7); },
         "Soll dieser Ausgabevorgang gelöscht werden?"},
        {"item catalogue", "tblSachen", "1 = 1",
         [this](int n) { insert("tblSachen", {{"SachBeschr", n == 1 ? "Arbeitshandschuhe" : "Warnweste"}, {"Wert", 5.0}}); },
         [] { fktPerAusgOpen(3, 1); }, [&] { return issued()->TDBGrid2(); }, [&] { issued()->command(8); },
         "Soll diese Sache gelöscht werden?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.add(1);
        c.add(2);
        const QString count = QStringLiteral("SELECT COUNT(*) FROM Zy.%1 WHERE %2").arg(QLatin1String(c.table), QLatin1String(c.mine));
        c.open();
        QTableView *grid = c.grid();
        ASSERT_EQ(grid->model()->rowCount(), 2);
        int shownColumn = 0;
        while (grid->isColumnHidden(shownColumn))
            ++shownColumn;
        grid->setCurrentIndex(grid->model()->index(1, shownColumn));
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        c.remove();
        EXPECT_EQ(prompts.texts(), QStringList{QString::fromUtf8(c.question)});
        EXPECT_EQ(db::scalar(conn, count).toInt(), 1);
        test::focusReturns(grid);
        EXPECT_FALSE(grid->currentIndex().isValid());
        // Nor does Tab pressed in the grid, nor a letter typed there.
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_S})
            QTest::keyClick(grid, key);
        EXPECT_FALSE(grid->currentIndex().isValid());
        prompts.messages.clear();
        c.remove();
        EXPECT_EQ(prompts.texts(), QStringList{noneChosen});
        EXPECT_EQ(db::scalar(conn, count).toInt(), 1);
    }

    // A new issued item typed and saved; the focus moves on to the catalogue.
    frmAusgListe *w = issued();
    w->command(0);
    GridDataControl *m = w->Adodc1();
    const int fresh = rowWhere(m, "Sache", QStringLiteral("[Neue Ausgabe]"));
    ASSERT_GE(fresh, 0);
    ASSERT_TRUE(m->setData(cell(m, fresh, "Sache"), QStringLiteral("Warnweste")));
    w->command(1);
    ASSERT_FALSE(m->hasEdits());
    test::focusReturns(w->TDBGrid2(), Qt::TabFocusReason);
    EXPECT_FALSE(w->TDBGrid2()->currentIndex().isValid());
    prompts.messages.clear();
    w->command(8);
    EXPECT_EQ(prompts.texts(), QStringList{noneChosen});
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblSachen")).toInt(), 1);
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// Transponders: the window chains new rows; a save that the row check refuses keeps the
// edit pending and writes nothing; an accepted one is written as the chip reads it (blanks
// trimmed, capitals), which is also how it is compared, with rows stored otherwise before.
TEST_P(AccountWindows, TransponderSaveRefusesWhatTheRowCheckReports)
{
    employee(1);
    employee(2);
    insert("tblGPRSZE_Transponder", {{"SN", 1}, {"persnr", 2}, {"Fil", 1}, {"TransponderNr", "04AA"},
                                     {"TrGiltVon", QDate(2010, 1, 1)}});
    insert("tblGPRSZE_Transponder", {{"SN", 1}, {"persnr", 3}, {"Fil", 1}, {"TransponderNr", " 06cc"},
                                     {"TrGiltVon", QDate(2010, 1, 1)}});
    personnel().personKind = 2; // the window opens for any kind
    fktPerTransponderOpen(1, 1);
    AccountGridWindow *w = frmTransponder();
    GridDataControl *m = w->Adodc1();
    QAbstractItemModelTester tester(m);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Transponder für Mitarbeiter 1"));
    EXPECT_TRUE(w->TDBGrid1()->isColumnHidden(m->record().indexOf(QStringLiteral("GPRZZETrID"))));
    personnel().personKind = 0;
    w->ctlComButton(0)->click();
    ASSERT_EQ(m->rowCount(), 1);

    struct Case {
        const char *number;
        QDate from, to;
        const char *refusal; // empty: stored
        const char *stored = nullptr; // as stored, when stored
        bool byTheCell = false; // refused as typed, not by the save
    };
    const Case cases[] = {
        {"04AA", QDate(2010, 3, 1), QDate(), "Der Transponder 04AA ist in dieser Zeit an Mitarbeiter 2.1 ausgegeben."},
        {"04aa ", QDate(2010, 3, 1), QDate(), "Der Transponder 04AA ist in dieser Zeit an Mitarbeiter 2.1 ausgegeben."},
        {"06CC", QDate(2010, 3, 1), QDate(), "Der Transponder 06CC ist in dieser Zeit an Mitarbeiter 3.1 ausgegeben."},
        {"05BB", QDate(2010, 3, 1), QDate(2010, 2, 1), "Das Datum im Feld 'gilt bis' liegt vor dem Datum im Feld 'gilt von'.",
         nullptr, true},
        {" 07dd ", QDate(2010, 3, 1), QDate(2010, 6, 30), "", "07DD"},
        {"O'Brien'); DELETE", QDate(2010, 3, 1), QDate(2010, 6, 30), "", "O'BRIEN'); DELETE"},
    };
    for (const Case &c : cases) {
        const size_t before = prompts.messages.size();
        ASSERT_TRUE(m->setData(cell(m, 0, "TransponderNr"), QString::fromUtf8(c.number)));
        ASSERT_TRUE(m->setData(cell(m, 0, "TrGiltVon"), c.from));
        ASSERT_EQ(m->setData(cell(m, 0, "TrGiltBis"), c.to.isValid() ? QVariant(c.to) : QVariant()), !c.byTheCell);
        if (c.byTheCell) {
            ASSERT_EQ(prompts.messages.size(), before + 1) << c.number;
            EXPECT_EQ(prompts.messages.back().text, QString::fromUtf8(c.refusal));
            EXPECT_NE(db::dateOf(cell(m, 0, "TrGiltBis").data(Qt::EditRole)), c.to) << "the cell keeps its day";
            continue;
        }
        w->ctlComButton(1)->click();
        const QString stored = db::scalar(conn, QStringLiteral("SELECT TransponderNr FROM Zy.tblGPRSZE_Transponder WHERE persnr = 1")).toString();
        if (*c.refusal) {
            ASSERT_EQ(prompts.messages.size(), before + 1) << c.number;
            EXPECT_EQ(prompts.messages.back().text, QString::fromUtf8(c.refusal));
            EXPECT_EQ(stored, QStringLiteral("[Neuer Transponder]"));
            EXPECT_TRUE(m->isDirty());
        } else {
            EXPECT_EQ(prompts.messages.size(), before) << c.number;
            EXPECT_EQ(stored, QString::fromUtf8(c.stored));
            EXPECT_FALSE(m->isDirty());
        }
    }
    w->ctlComButton(0)->click();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(db::dateOf(m->record(0).value(QStringLiteral("TrGiltVon"))), QDate(2010, 7, 1));

    w->TDBGrid1()->setCurrentIndex(cell(m, 0, "TransponderNr"));
    prompts.answer(MsgResult::Yes);
    w->ctlComButton(2)->click();
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("Soll dieser Transponder gelöscht werden?"));
    EXPECT_EQ(m->rowCount(), 1);
}

namespace {
// The text a grid's delegate shows for a cell.
struct ShownText : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
};
QString shown(QTableView *grid, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    auto *delegate = qobject_cast<QStyledItemDelegate *>(grid->itemDelegateForIndex(index));
    if (!delegate)
        return QStringLiteral("<kein Delegate>");
    void (QStyledItemDelegate::*init)(QStyleOptionViewItem *, const QModelIndex &) const = &ShownText::initStyleOption;
    (delegate->*init)(&option, index);
    return option.text;
}
} // namespace

// Issued items say what they show: every button has a caption, the posted flags read
// "Ja"/"Nein", and posting without a chosen row says so.
TEST_P(AccountWindows, IssuedItemsSayWhatButtonsAndFlagsMean)
{
    employee(5);
    insert("tblAusgL", {{"SN", 1}, {"persnr", 5}, {"Fil", 1}, {"Sache", "Schuhe"}, {"Wert", 30.0},
                        {"Ausgabe", QDate(2010, 1, 4)}, {"GebuchtE", 1}, {"GebuchtR", 0}});
    fktPerAusgOpen(5, 1);
    frmAusgListe *w = frmAusgListe::loaded();
    ASSERT_NE(w, nullptr);
    QStringList captions;
    for (QPushButton *b : w->findChildren<QPushButton *>(QRegularExpression(QStringLiteral("^ctlComButton"))))
        captions << b->text();
    EXPECT_EQ(captions.size(), 9);
    EXPECT_FALSE(captions.contains(QString())) << captions.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(captions.removeDuplicates(), 0) << captions.join(QLatin1Char('|')).toStdString();
    GridDataControl *m = w->Adodc1();
    EXPECT_EQ(shown(w->TDBGrid1(), cell(m, 0, "GebuchtE")), QStringLiteral("Ja"));
    EXPECT_EQ(shown(w->TDBGrid1(), cell(m, 0, "GebuchtR")), QStringLiteral("Nein"));
    EXPECT_EQ(shown(w->TDBGrid1(), cell(m, 0, "Wert")), QStringLiteral("30,00 €"));

    w->TDBGrid1()->setCurrentIndex(QModelIndex());
    prompts.messages.clear();
    w->command(2);
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Bitte wählen Sie zuerst den Ausgabevorgang aus, dessen Kaution "
                                                          "gebucht werden soll.")});
}

// Issued items: posted flags locked, the retention locks value and issue date, the refund
// the return date; a posted row is not deleted; the posting saves a pending edit first and
// decides on the stored row; the catalogue fills an empty value only, at the cent (an item
// stored with four decimals before included).
TEST_P(AccountWindows, IssuedItemsLockWhatIsPosted)
{
    employee(5);
    insert("tblSachen", {{"SachBeschr", "Helm"}, {"Wert", 25.555}});
    insert("tblAusgL", {{"SN", 1}, {"persnr", 5}, {"Fil", 1}, {"Sache", "Schuhe"}, {"Wert", 30.0},
                        {"Ausgabe", QDate(2010, 1, 4)}, {"GebuchtE", 1}, {"GebuchtR", 0}});
    fktPerAusgOpen(5, 1);
    frmAusgListe *w = frmAusgListe::loaded();
    ASSERT_NE(w, nullptr);
    GridDataControl *m = w->Adodc1();
    QAbstractItemModelTester tester(m);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ausgabeliste für Mitarbeiter 5"));
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(w->Adodc2()->rowCount(), 1);

    struct Case {
        const char *column;
        bool editable;
    };
    const Case retained[] = {{"Sache", true}, {"Wert", false}, {"Ausgabe", false}, {"GebuchtE", false},
                             {"Rckgabe", true}, {"GebuchtR", false}};
    for (const Case &c : retained)
        EXPECT_EQ(bool(m->flags(cell(m, 0, c.column)) & Qt::ItemIsEditable), c.editable) << c.column;
    w->TDBGrid1()->setCurrentIndex(cell(m, 0, "Sache"));
    w->command(7);
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("Ausgabevorgänge mit gebuchten Kautionen können nicht gelöscht werden."));
    EXPECT_EQ(prompts.messages.back().icon, MsgIcon::Warning);

    // The return date typed but not saved: the refund saves it first and posts it.
    ASSERT_TRUE(m->setData(cell(m, 0, "Rckgabe"), QStringLiteral("20.05.2010")));
    prompts.answerInput(QStringLiteral("5/2010"));
    w->command(2);
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("Kaution gebucht."));
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->record(0).value(QStringLiteral("GebuchtR")).toInt(), 1);
    EXPECT_FALSE(m->flags(cell(m, 0, "Rckgabe")) & Qt::ItemIsEditable);

    // A new issue row of the list's employee; the catalogue item fills its empty value
    // only.
    w->command(0);
    ASSERT_EQ(m->rowCount(), 2);
    const int fresh = rowWhere(m, "Sache", QStringLiteral("[Neue Ausgabe]"));
    ASSERT_GE(fresh, 0);
    ASSERT_TRUE(m->setData(cell(m, fresh, "Sache"), QStringLiteral("Helm")));
    EXPECT_DOUBLE_EQ(cell(m, fresh, "Wert").data(Qt::EditRole).toDouble(), 25.56);
    ASSERT_TRUE(m->setData(cell(m, fresh, "Wert"), QStringLiteral("12,5")));
    ASSERT_TRUE(m->setData(cell(m, fresh, "Sache"), QStringLiteral("Helm")));
    EXPECT_DOUBLE_EQ(cell(m, fresh, "Wert").data(Qt::EditRole).toDouble(), 12.5);
    EXPECT_FALSE(m->setData(cell(m, fresh, "Ausgabe"), QStringLiteral("31.02.2010")));
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("Kein zulässiger Eingabewert für \"ausgegeben am\"!"));
    // The refused date stays in its cell and stops the save until it is corrected.
    EXPECT_EQ(cell(m, fresh, "Ausgabe").data().toString(), QStringLiteral("31.02.2010"));
    w->command(1);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblAusgL WHERE persnr = 5 AND Sache = ?"),
                         {QStringLiteral("Helm")})
                  .toInt(),
              0);
    EXPECT_TRUE(prompts.texts().last().startsWith(QStringLiteral("Ungültige Eingabe im Feld 'ausgegeben am': „31.02.2010“.")))
        << prompts.texts().last().toStdString();
    ASSERT_TRUE(m->setData(cell(m, fresh, "Ausgabe"), QStringLiteral("28.02.2010")));
    w->command(1);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblAusgL WHERE persnr = 5 AND Sache = ? AND Wert = 12.5"),
                         {QStringLiteral("Helm")})
                  .toInt(),
              1);
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// Opened through the public member a double click hands the row's item to the host as
// "E"; with a calling window set nothing goes.
TEST_P(AccountWindows, IssuedItemHandsBackItsItem)
{
    employee(6);
    insert("tblAusgL", {{"SN", 1}, {"persnr", 6}, {"Fil", 1}, {"Sache", "O'Brien'); DELETE"}, {"Wert", 5.0},
                        {"Ausgabe", QDate(2010, 1, 4)}});
    test::FakeHost host;
    session().frmCallingForm = frmTransponder();
    clsZyPers().fktPerSachSucheÖffnen(6, 1);
    frmAusgListe *w = frmAusgListe::loaded();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(session().frmCallingForm, nullptr);
    emit w->TDBGrid1()->doubleClicked(w->Adodc1()->index(0, 0));
    host.serve();
    ASSERT_EQ(host.kinds(), QStringLiteral("E"));
    EXPECT_EQ(host.requests[0].argument, QStringLiteral("O'Brien'); DELETE"));

    session().frmCallingForm = frmTransponder();
    emit w->TDBGrid1()->doubleClicked(w->Adodc1()->index(0, 0));
    host.serve();
    EXPECT_EQ(host.kinds(), QStringLiteral("E"));
    session().frmCallingForm = nullptr;
}

// "Kaution buchen" posts the row the clerk chose, found by its key after the save that
// reads the rows again newest first: Schuhe, re-dated to 04.05.2010 before the posting,
// now stands above Helm, and it is Schuhe that is posted, in May.
TEST_P(AccountWindows, DepositPostsTheChosenRowAfterTheSaveReSortsTheList)
{
    employee(6);
    for (const auto &[item, issued, value] : {std::tuple{"Helm", QDate(2010, 3, 4), 25.0}, std::tuple{"Schuhe", QDate(2010, 1, 4), 30.0}})
        insert("tblAusgL", {{"SN", 1}, {"persnr", 6}, {"Fil", 1}, {"Sache", QString::fromLatin1(item)}, {"Wert", value},
                            {"Ausgabe", issued}, {"GebuchtE", 0}, {"GebuchtR", 0}});
    fktPerAusgOpen(6, 1);
    frmAusgListe *w = frmAusgListe::loaded();
    ASSERT_NE(w, nullptr);
    GridDataControl *m = w->Adodc1();
    ASSERT_EQ(m->record(0).value(QStringLiteral("Sache")).toString(), QStringLiteral("Helm"));
    const int shoes = rowWhere(m, "Sache", QStringLiteral("Schuhe"));
    ASSERT_EQ(shoes, 1);
    w->TDBGrid1()->setCurrentIndex(cell(m, shoes, "Ausgabe"));
    ASSERT_TRUE(m->setData(cell(m, shoes, "Ausgabe"), QStringLiteral("04.05.2010")));
    prompts.answerInput(QStringLiteral("5/2010"));
    w->ctlComButton(2)->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Kaution gebucht.")});
    ASSERT_EQ(prompts.inputs.size(), 1u);
    EXPECT_TRUE(prompts.inputs[0].defaultText.contains(QStringLiteral("5/2010")));
    db::Result r = db::exec(conn, QStringLiteral("SELECT Sache, Ausgabe, GebuchtE FROM Zy.tblAusgL WHERE persnr = 6 ORDER BY Sache"));
    QStringList stored;
    while (r.next())
        stored << db::value(r, 0).toString() + QLatin1Char(' ') + db::dateOf(db::value(r, 1)).toString(QStringLiteral("dd.MM.yyyy"))
                      + QLatin1Char(' ') + db::value(r, 2).toString();
    EXPECT_EQ(stored, (QStringList{QStringLiteral("Helm 04.03.2010 0"), QStringLiteral("Schuhe 04.05.2010 1")}));
    EXPECT_EQ(db::moneyOf(db::scalar(conn, QStringLiteral("SELECT SUM(ANleist08_anz) FROM Zy.tblStd WHERE persnr = 6 AND Monat = 5"))),
              euros("-30"));
    EXPECT_TRUE(prompts.allAnswersUsed());
    // The list read again after the posting keeps Schuhe chosen.
    ASSERT_TRUE(w->TDBGrid1()->currentIndex().isValid());
    EXPECT_EQ(m->record(w->TDBGrid1()->currentIndex().row()).value(QStringLiteral("Sache")).toString(), QStringLiteral("Schuhe"));
}

// Rows of one day (in the item catalogue: of one name) keep their places on either engine,
// however often one of them is saved and the list read again: the one entered later first,
// in the catalogue the one entered first.
TEST_P(AccountWindows, RowsOfOneDayKeepTheirPlacesOverEverySave)
{
    employee(5);
    const QDate day(2010, 3, 10);
    const struct {
        const char *name;
        const char *table, *key;
        QVariantMap row; // each of the two rows
        std::function<GridDataControl *()> open;
        std::function<void()> save;
        const char *column;
        QStringList typed; // into the row entered first, saved after each
        bool laterFirst;
    } grids[] = {
        {"advances", "tblAbschlaege", "AbschlID",
         {{"SN", 1}, {"persnr", 5}, {"Fil", 1}, {"AbschlDatum", day}, {"AbschBetrag", 10.5}, {"LohnJahr", 2010},
          {"LohnMonat", 3}, {"bestaetigt", 0}, {"USRIDX", 1}},
         [] { fktPerAbschlOpen(5, 1); return frmPersAbschlaege()->Adodc1(); }, [] { frmPersAbschlaege()->save(); },
         "AbschBetrag", {QStringLiteral("11"), QStringLiteral("12")}, true},
        {"transponders", "tblGPRSZE_Transponder", "GPRZZETrID",
         {{"SN", 1}, {"persnr", 5}, {"Fil", 1}, {"TransponderNr", "05AA"}, {"TrGiltVon", day}},
         [] { fktPerTransponderOpen(5, 1); return frmTransponder()->Adodc1(); }, [] { frmTransponder()->save(); },
         "TrBemerkung", {QStringLiteral("eins"), QStringLiteral("zwei")}, true},
        {"issued items", "tblAusgL", "ALNr",
         {{"SN", 1}, {"persnr", 5}, {"Fil", 1}, {"Sache", "Schuhe"}, {"Wert", 30.0}, {"Ausgabe", day}},
         [] { fktPerAusgOpen(5, 1); return frmAusgListe::loaded()->Adodc1(); }, [] { frmAusgListe::loaded()->command(1); },
         "Sache", {QStringLiteral("Helm"), QStringLiteral("Weste")}, true},
        {"item catalogue", "tblSachen", "SachID", {{"SachBeschr", "Helm"}, {"Wert", 25.0}},
         [] { fktPerAusgOpen(5, 1); return frmAusgListe::loaded()->Adodc2(); }, [] { frmAusgListe::loaded()->command(6); },
         "Wert", {QStringLiteral("26"), QStringLiteral("27")}, false},
    };
    for (const auto &g : grids) {
        SCOPED_TRACE(g.name);
        const QVariant first = insert(g.table, g.row, g.key), second = insert(g.table, g.row, g.key);
        const QVariantList expected = g.laterFirst ? QVariantList{second, first} : QVariantList{first, second};
        GridDataControl *m = g.open();
        const auto shown = [&] {
            QVariantList keys;
            for (int r = 0; r < m->rowCount(); ++r)
                keys << m->record(r).value(QString::fromLatin1(g.key)).toLongLong();
            return keys;
        };
        EXPECT_EQ(shown(), expected);
        for (const QString &text : g.typed) {
            SCOPED_TRACE(text.toStdString());
            const int row = rowWhere(m, g.key, first);
            ASSERT_GE(row, 0);
            ASSERT_TRUE(m->setData(cell(m, row, g.column), text));
            g.save();
            EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(shown(), expected);
        }
    }
}

// Two workstations on Helm (40,00 €) of employee 8. "Kaution buchen" posts the deposit the
// row shows, and only while it is stored so: B's new value (80,00 €), stored before the
// command or while A chooses the month, B's posting, or B's delete is A's news, nothing is
// posted, and the list shows the row as stored. Read back from the database.
TEST_P(AccountWindows, DepositPostsOnlyWhatTheRowShows)
{
    employee(8);
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const QString notPosted = QStringLiteral(" Die Kaution wurde nicht gebucht; die Liste wurde neu gelesen.");
    const QString changed = QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert.") + notPosted;
    const QString deleted = QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht.") + notPosted;
    const struct {
        const char *name;
        const char *elsewhere; // B's statement on Helm
        bool whileAsked;       // B writes while A chooses the month
        QString told;
        std::optional<Money> posted;
        int retained;          // GebuchtE afterwards, -1: no row
    } cases[] = {
        {"nothing changed", nullptr, false, QStringLiteral("Kaution gebucht."), euros("-40"), 1},
        {"value changed", "UPDATE Zy.tblAusgL SET Wert = 80", false, changed, std::nullopt, 0},
        {"value changed while the month is chosen", "UPDATE Zy.tblAusgL SET Wert = 80", true, changed, std::nullopt, 0},
        {"posted elsewhere", "UPDATE Zy.tblAusgL SET GebuchtE = 1", false, changed, std::nullopt, 1},
        {"deleted", "DELETE FROM Zy.tblAusgL", false, deleted, std::nullopt, -1},
        {"deleted while the month is chosen", "DELETE FROM Zy.tblAusgL", true, deleted, std::nullopt, -1},
        {"returned while the month is chosen", "UPDATE Zy.tblAusgL SET Rckgabe = '2010-03-20'", true, changed, std::nullopt, 0},
        {"posted elsewhere while the month is chosen", "UPDATE Zy.tblAusgL SET GebuchtE = 1", true, changed, std::nullopt, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblStd"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblAusgL"));
        insert("tblAusgL", {{"SN", 1}, {"persnr", 8}, {"Fil", 1}, {"Sache", "Helm"}, {"Wert", 40.0},
                            {"Ausgabe", QDate(2010, 3, 4)}, {"GebuchtE", 0}, {"GebuchtR", 0}});
        fktPerAusgOpen(8, 1);
        frmAusgListe *w = frmAusgListe::loaded();
        ASSERT_NE(w, nullptr);
        GridDataControl *m = w->Adodc1();
        ASSERT_EQ(m->rowCount(), 1);
        w->TDBGrid1()->setCurrentIndex(cell(m, 0, "Sache"));
        if (c.elsewhere && !c.whileAsked)
            db::exec(other, QString::fromLatin1(c.elsewhere));
        // The month is there to be given; a row not as shown asks for none.
        test::ScriptedPrompts asked;
        asked.answerInput(QStringLiteral("3/2010"));
        {
            const WhileAsked elsewhere([&] {
                if (c.whileAsked)
                    db::exec(other, QString::fromLatin1(c.elsewhere));
            });
            w->ctlComButton(2)->click();
        }
        EXPECT_EQ(asked.texts(), QStringList{c.told});
        EXPECT_EQ(asked.inputs.size(), c.whileAsked || !c.elsewhere ? 1u : 0u);
        EXPECT_EQ(db::moneyOf(db::scalar(conn, QStringLiteral("SELECT SUM(ANleist08_anz) FROM Zy.tblStd WHERE persnr = 8"))),
                  c.posted);
        const QVariant retained = db::scalar(conn, QStringLiteral("SELECT GebuchtE FROM Zy.tblAusgL WHERE persnr = 8"));
        EXPECT_EQ(retained.isValid() ? retained.toInt() : -1, c.retained);
        // The list shows Helm as stored.
        ASSERT_EQ(m->rowCount(), c.retained < 0 ? 0 : 1);
        if (c.retained >= 0) {
            EXPECT_EQ(db::moneyOf(m->record(0).value(QStringLiteral("Wert"))),
                      db::moneyOf(db::scalar(conn, QStringLiteral("SELECT Wert FROM Zy.tblAusgL WHERE persnr = 8"))));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, AccountWindows, testing::ValuesIn(test::engines()), test::engineName);

// After a failure on a connection that broke the error routine opens the session's
// connection anew: every grid still shows its rows, read on the new connection, and an
// edit saved there lands.
TEST_P(AccountWindows, GridsReadAndSaveAfterTheConnectionIsReopened)
{
    const std::vector<GridCase> cases = gridsOfEmployee7();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GridDataControl *m = c.open();
        ASSERT_EQ(m->rowCount(), 1);
        ASSERT_TRUE(readAgain(m, errorAfterTheConnectionBroke)) << "the rows are read on the new connection";
        ASSERT_TRUE(session().cnADO().isOpen()) << "the connection was opened anew";
        ASSERT_EQ(m->rowCount(), 1);
        EXPECT_EQ(cell(m, 0, c.column).data(Qt::EditRole).toString(), c.shown);
        ASSERT_TRUE(m->setData(cell(m, 0, c.column), c.typed));
        c.save();
        EXPECT_FALSE(m->isDirty());
        EXPECT_EQ(db::scalar(conn, QString::fromLatin1(c.stored)).toString(), c.saved);
        EXPECT_EQ(cell(m, 0, c.column).data(Qt::EditRole).toString(), c.saved);
    }
}

// An edited account grid asks before its window closes: Ja saves, Nein drops the edit,
// Abbrechen keeps the window open with the edit; a cell still being edited counts.
TEST_P(AccountWindows, EditedGridAsksBeforeItsWindowCloses)
{
    employee(8);
    insert("tblAbschlaege", {{"SN", 1}, {"persnr", 8}, {"Fil", 1}, {"AbschlDatum", QDate(2010, 3, 10)}, {"AbschBetrag", 10.5},
                             {"LohnJahr", 2010}, {"LohnMonat", 3}, {"bestaetigt", 0}, {"USRIDX", 1}});
    insert("tblGPRSZE_Transponder", {{"SN", 1}, {"persnr", 8}, {"Fil", 1}, {"TransponderNr", "08AA"},
                                     {"TrGiltVon", QDate(2010, 1, 1)}});
    insert("tblAusgL", {{"SN", 1}, {"persnr", 8}, {"Fil", 1}, {"Sache", "Schuhe"}, {"Wert", 30.0}, {"Ausgabe", QDate(2010, 1, 4)}});

    const struct {
        const char *name;
        std::function<QWidget *()> open;
        std::function<GridDataControl *()> model;
        std::function<QTableView *()> grid;
        const char *column;
        QString stored, typed, saved;
        const char *read;
    } windows[] = {
        {"advances", [] { fktPerAbschlOpen(8, 1); return frmPersAbschlaege(); }, [] { return frmPersAbschlaege()->Adodc1(); },
         [] { return frmPersAbschlaege()->TDBGrid1(); }, "AbschBetrag", QStringLiteral("10.5"), QStringLiteral("11,25"),
         QStringLiteral("11.25"), "SELECT AbschBetrag FROM Zy.tblAbschlaege WHERE persnr = 8"},
        {"transponders", [] { fktPerTransponderOpen(8, 1); return frmTransponder(); }, [] { return frmTransponder()->Adodc1(); },
         [] { return frmTransponder()->TDBGrid1(); }, "TransponderNr", QStringLiteral("08AA"), QStringLiteral("08BB"),
         QStringLiteral("08BB"), "SELECT TransponderNr FROM Zy.tblGPRSZE_Transponder WHERE persnr = 8"},
        {"issued items", [] { fktPerAusgOpen(8, 1); return frmAusgListe::loaded(); }, [] { return frmAusgListe::loaded()->Adodc1(); },
         [] { return frmAusgListe::loaded()->TDBGrid1(); }, "Sache", QStringLiteral("Schuhe"), QStringLiteral("Helm"),
         QStringLiteral("Helm"), "SELECT Sache FROM Zy.tblAusgL WHERE persnr = 8"},
    };
    for (const auto &w : windows) {
        for (const MsgResult answer : {MsgResult::Cancel, MsgResult::No, MsgResult::Yes}) {
            SCOPED_TRACE(std::string(w.name) + " " + std::to_string(int(answer)));
            QWidget *window = w.open();
            GridDataControl *m = w.model();
            ASSERT_EQ(m->rowCount(), 1);
            const QModelIndex at = cell(m, 0, w.column);
            if (QString::fromLatin1(w.name) == QLatin1String("transponders")) {
                // Typed into the cell's editor, which is still open when the window closes.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // editors closed before
                w.grid()->setCurrentIndex(at);
                w.grid()->edit(at);
                auto *editor = w.grid()->viewport()->findChild<QLineEdit *>();
                ASSERT_NE(editor, nullptr);
                editor->setText(w.typed);
            } else {
                ASSERT_TRUE(m->setData(at, w.typed));
            }
            const size_t asked = prompts.messages.size();
            prompts.answer(answer);
            window->close();
            ASSERT_EQ(prompts.messages.size(), asked + 1);
            EXPECT_EQ(prompts.messages.back().text, QStringLiteral("Änderungen speichern?"));
            EXPECT_EQ(prompts.messages.back().buttons, MsgButtons::YesNoCancel);
            EXPECT_EQ(window->isVisible(), answer == MsgResult::Cancel);
            EXPECT_EQ(m->isDirty(), answer == MsgResult::Cancel);
            EXPECT_EQ(db::scalar(conn, QString::fromLatin1(w.read)).toString(), answer == MsgResult::Yes ? w.saved : w.stored);
            if (answer == MsgResult::Cancel) {
                m->revertAll();
                window->close();
                EXPECT_FALSE(window->isVisible());
                EXPECT_EQ(prompts.messages.size(), asked + 1) << "nothing pending: no question";
            }
        }
    }
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// A date cell that refused its text keeps it until corrected; "Nein" on closing the
// window drops it with the other edits, and the program's end asks no more for the window.
TEST_P(AccountWindows, NoOnClosingDropsARefusedDateCell)
{
    employee(8);
    insert("tblAusgL", {{"SN", 1}, {"persnr", 8}, {"Fil", 1}, {"Sache", "Schuhe"}, {"Wert", 30.0}, {"Ausgabe", QDate(2010, 1, 4)}});
    fktPerAusgOpen(8, 1);
    frmAusgListe *window = frmAusgListe::loaded();
    ASSERT_NE(window, nullptr);
    window->show();
    GridDataControl *m = window->Adodc1();
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_FALSE(m->setData(cell(m, 0, "Ausgabe"), QStringLiteral("31.02.2010")));
    EXPECT_EQ(cell(m, 0, "Ausgabe").data().toString(), QStringLiteral("31.02.2010"));
    const size_t asked = prompts.messages.size();
    prompts.answer(MsgResult::No);
    window->close();
    ASSERT_EQ(prompts.messages.size(), asked + 1);
    EXPECT_EQ(prompts.messages.back().text, QStringLiteral("Änderungen speichern?"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(m->hasEdits());
    EXPECT_TRUE(settleAllPendingEdits()) << "the program ends";
    EXPECT_EQ(prompts.messages.size(), asked + 1) << "nothing pending: no question";
    EXPECT_EQ(db::dateOf(db::scalar(conn, QStringLiteral("SELECT Ausgabe FROM Zy.tblAusgL WHERE persnr = 8"))), QDate(2010, 1, 4));
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// The amount cells of the account windows are typed into as text, whatever type the
// driver delivers, and read as German amounts, stored at the cent as they are shown; none
// of these amounts can be negative.
TEST_P(AccountWindows, AmountCellsReadWhatIsTypedAndRefuseNegativeAmounts)
{
    employee(8);
    insert("tblAbschlaege", {{"SN", 1}, {"persnr", 8}, {"Fil", 1}, {"AbschlDatum", QDate(2010, 3, 10)}, {"AbschBetrag", 10.0},
                             {"LohnJahr", 2010}, {"LohnMonat", 3}, {"bestaetigt", 0}, {"USRIDX", 1}});
    insert("tblAusgL", {{"SN", 1}, {"persnr", 8}, {"Fil", 1}, {"Sache", "Schuhe"}, {"Wert", 10.0}, {"Ausgabe", QDate(2010, 1, 4)}});
    insert("tblSachen", {{"SachBeschr", "Helm"}, {"Wert", 10.0}});
    const std::vector<AmountGrid> windows = amountGridsOf8();
    const struct {
        const char *typed;
        const char *stored;
        const char *refusal; // "%1" the caption; nullptr: taken
    } cases[] = {
        {"-5", "10", "Im Feld '%1' ist kein negativer Betrag zulässig."},
        {"-0,01", "10", "Im Feld '%1' ist kein negativer Betrag zulässig."},
        {"1.50", "10", "Ungültige Eingabe im Feld '%1': „1.50“.\rBitte geben Sie einen Betrag ein, z. B. 1.500,00 oder 12,50 €."},
        {"2o5", "10", "Ungültige Eingabe im Feld '%1': „2o5“.\rBitte geben Sie einen Betrag ein, z. B. 1.500,00 oder 12,50 €."},
        {"1.500", "1500", nullptr},
        {"0", "0", nullptr},
        {"250,555", "250,56", nullptr},
        {"12,345678", "12,35", nullptr},
        {"0,004", "0", nullptr},
        // Rounded once from the digits typed, never first to the fourth decimal.
        {"12,34499", "12,34", nullptr},
        {"0,00499", "0", nullptr},
        {"99,994999", "99,99", nullptr},
        {"1.234,564999", "1.234,56", nullptr},
    };
    for (const auto &w : windows) {
        QWidget *window = w.open();
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        GridDataControl *m = w.model();
        QTableView *grid = w.grid();
        ASSERT_EQ(m->rowCount(), 1);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(w.name) + ": " + c.typed);
            db::exec(conn, QStringLiteral("UPDATE Zy.%1 SET %2 = 10").arg(QLatin1String(w.table), QLatin1String(w.column)));
            m->refresh();
            prompts.messages.clear();
            grid->setFocus();
            grid->setCurrentIndex(cell(m, 0, w.column));
            QTest::keyClick(grid, Qt::Key_F2);
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            ASSERT_EQ(qobject_cast<QAbstractSpinBox *>(editor->parentWidget()), nullptr) << "a text editor, not a spin box";
            EXPECT_EQ(editor->text(), QStringLiteral("10,00"));
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, QString::fromLatin1(c.typed));
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
            if (c.refusal) {
                EXPECT_EQ(cell(m, 0, w.column).data().toString(), QString::fromLatin1(c.typed)) << "the typed text stays in the cell";
                grid->setFocus();
                QTest::keyClick(grid, Qt::Key_F2);
                auto *again = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                ASSERT_NE(again, nullptr);
                EXPECT_EQ(again->text(), QString::fromLatin1(c.typed)) << "offered again for correcting";
                QTest::keyClick(again, Qt::Key_Escape);
            }
            w.save();
            EXPECT_EQ(db::moneyOf(db::scalar(conn, QStringLiteral("SELECT %1 FROM Zy.%2").arg(QLatin1String(w.column), QLatin1String(w.table)))),
                      Money::parse(QString::fromLatin1(c.stored)));
            const QString caption = QString::fromLatin1(w.caption);
            EXPECT_EQ(prompts.texts(), (c.refusal ? QStringList{QString::fromUtf8(c.refusal).arg(caption),
                                                                test::notSavedWhileRefused(caption, QString::fromLatin1(c.typed))}
                                                  : QStringList()));
        }
        window->close();
    }
}

// An advance is never negative: the cell refuses it and the stored amount stays.
TEST_P(AccountWindows, AdvanceRefusesANegativeAmount)
{
    employee(9);
    insert("tblAbschlaege", {{"SN", 1}, {"persnr", 9}, {"Fil", 1}, {"AbschlDatum", QDate(2010, 3, 10)}, {"AbschBetrag", 10.5},
                             {"LohnJahr", 2010}, {"LohnMonat", 3}, {"bestaetigt", 0}, {"USRIDX", 1}});
    fktPerAbschlOpen(9, 1);
    GridDataControl *m = frmPersAbschlaege()->Adodc1();
    ASSERT_EQ(m->rowCount(), 1);
    for (const char *typed : {"-50", "-0,01"}) {
        SCOPED_TRACE(typed);
        prompts.messages.clear();
        EXPECT_FALSE(m->setData(cell(m, 0, "AbschBetrag"), QString::fromLatin1(typed)));
        frmPersAbschlaege()->save();
        EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Im Feld 'Betrag' ist kein negativer Betrag zulässig."),
                                                test::notSavedWhileRefused(QStringLiteral("Betrag"), QString::fromLatin1(typed))}));
        EXPECT_DOUBLE_EQ(db::scalar(conn, QStringLiteral("SELECT AbschBetrag FROM Zy.tblAbschlaege WHERE persnr = 9")).toDouble(), 10.5);
        m->revertAll();
    }
    ASSERT_TRUE(m->setData(cell(m, 0, "AbschBetrag"), QStringLiteral("0")));
    frmPersAbschlaege()->save();
    EXPECT_DOUBLE_EQ(db::scalar(conn, QStringLiteral("SELECT AbschBetrag FROM Zy.tblAbschlaege WHERE persnr = 9")).toDouble(), 0.0);
}

// The save of an account grid takes the cell being typed as it stands: an amount the cell
// refuses stops the save with both messages and nothing is written (an advance made by
// "Neu" keeps no amount); the text stays for correcting. The command buttons take no
// focus, so that a click reaches the save while the cell is still being typed.
TEST_P(AccountWindows, ASaveTakesTheCellBeingTyped)
{
    employee(8);
    insert("tblAbschlaege", {{"SN", 1}, {"persnr", 8}, {"Fil", 1}, {"AbschlDatum", QDate(2010, 3, 10)},
                             {"LohnJahr", 2010}, {"LohnMonat", 3}, {"bestaetigt", 0}, {"USRIDX", 1}});
    insert("tblAusgL", {{"SN", 1}, {"persnr", 8}, {"Fil", 1}, {"Sache", "Schuhe"}, {"Wert", 10.0}, {"Ausgabe", QDate(2010, 1, 4)}});
    insert("tblSachen", {{"SachBeschr", "Helm"}, {"Wert", 10.0}});
    // What each table holds before: "Neu" made the advance without an amount.
    const std::map<QString, std::optional<Money>> stored{
        {QStringLiteral("tblAbschlaege"), std::nullopt}, {QStringLiteral("tblAusgL"), euros("10")}, {QStringLiteral("tblSachen"), euros("10")}};
    const std::vector<AmountGrid> windows = amountGridsOf8();
    for (const auto &w : windows) {
        SCOPED_TRACE(w.name);
        QWidget *window = w.open();
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        const QList<QPushButton *> buttons = window->findChildren<QPushButton *>();
        ASSERT_FALSE(buttons.isEmpty());
        for (QPushButton *b : buttons) {
            if (b->objectName().startsWith(QLatin1String("ctlComButton"))) {
                EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << b->objectName().toStdString();
            }
        }
        GridDataControl *m = w.model();
        QTableView *grid = w.grid();
        grid->setFocus();
        grid->setCurrentIndex(cell(m, 0, w.column));
        QTest::keyClick(grid, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("-100,50"));
        prompts.messages.clear();
        w.save();
        const QString caption = QString::fromLatin1(w.caption);
        EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Im Feld '%1' ist kein negativer Betrag zulässig.").arg(caption),
                                                test::notSavedWhileRefused(caption, QStringLiteral("-100,50"))}));
        EXPECT_EQ(db::moneyOf(db::scalar(conn, QStringLiteral("SELECT %1 FROM Zy.%2").arg(QLatin1String(w.column), QLatin1String(w.table)))),
                  stored.at(QString::fromLatin1(w.table)));
        EXPECT_EQ(cell(m, 0, w.column).data().toString(), QStringLiteral("-100,50")) << "the typed text stays in the cell";
        if (auto *open = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            QTest::keyClick(open, Qt::Key_Escape);
        m->revertAll();
        window->close();
    }
}

// A value typed into a grid and not yet saved outlives an error reported by another
// window on a connection that broke (the error routine opens the connection anew and every
// grid reads again): the grid still shows it as pending, and the save writes it on the new
// connection.
TEST_P(AccountWindows, TypedValueOutlivesAnErrorElsewhereAndIsSaved)
{
    const std::vector<GridCase> cases = gridsOfEmployee7();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GridDataControl *m = c.open();
        ASSERT_EQ(m->rowCount(), 1);
        ASSERT_TRUE(m->setData(cell(m, 0, c.column), c.typed));
        ASSERT_TRUE(readAgain(m, errorAfterTheConnectionBroke)) << "the rows are read on the new connection";
        ASSERT_EQ(m->rowCount(), 1);
        EXPECT_TRUE(m->isDirty());
        EXPECT_EQ(cell(m, 0, c.column).data(Qt::EditRole).toString(), c.saved);
        EXPECT_EQ(db::scalar(conn, QString::fromLatin1(c.stored)).toString(), c.shown) << "nothing saved yet";
        c.save();
        EXPECT_FALSE(m->isDirty());
        EXPECT_EQ(db::scalar(conn, QString::fromLatin1(c.stored)).toString(), c.saved);
    }
}

// "Neu" and opening the window again read the rows anew: what is typed and not saved is
// asked for first, so that neither a new row nor a cancelled month prompt drops it; each
// answer does what it says.
TEST_P(AccountWindows, NewRowsAndOpeningAgainSettleWhatIsTyped)
{
    employee(6);
    insert("tblAbschlaege", {{"SN", 1}, {"persnr", 6}, {"Fil", 1}, {"AbschlDatum", QDate(2010, 3, 10)}, {"AbschBetrag", 10.5},
                             {"LohnJahr", 2010}, {"LohnMonat", 3}, {"bestaetigt", 0}, {"USRIDX", 1}});
    insert("tblGPRSZE_Transponder", {{"SN", 1}, {"persnr", 6}, {"Fil", 1}, {"TransponderNr", "06AA"},
                                     {"TrGiltVon", QDate(2010, 1, 1)}, {"TrGiltBis", QDate(2010, 12, 31)}});
    insert("tblAusgL", {{"SN", 1}, {"persnr", 6}, {"Fil", 1}, {"Sache", "Schuhe"}, {"Wert", 30.0}, {"Ausgabe", QDate(2010, 1, 4)}});
    const struct {
        const char *name;
        std::function<void()> open;
        std::function<GridDataControl *()> model;
        std::function<void()> neu;
        const char *table, *column;
        QString stored, typed, saved;
        bool asksMonth;
    } windows[] = {
        {"advances", [] { fktPerAbschlOpen(6, 1); }, [] { return frmPersAbschlaege()->Adodc1(); },
         [] { frmPersAbschlaege()->ctlComButton(0)->click(); }, "tblAbschlaege", "AbschBetrag", QStringLiteral("10.5"),
         QStringLiteral("11,25"), QStringLiteral("11.25"), true},
        {"transponders", [] { fktPerTransponderOpen(6, 1); }, [] { return frmTransponder()->Adodc1(); },
         [] { frmTransponder()->ctlComButton(0)->click(); }, "tblGPRSZE_Transponder", "TransponderNr", QStringLiteral("06AA"),
         QStringLiteral("06BB"), QStringLiteral("06BB"), false},
        {"issued items", [] { fktPerAusgOpen(6, 1); }, [] { return frmAusgListe::loaded()->Adodc1(); },
         [] { frmAusgListe::loaded()->ctlComButton(0)->click(); }, "tblAusgL", "Sache", QStringLiteral("Schuhe"),
         QStringLiteral("Helm"), QStringLiteral("Helm"), false},
    };
    enum Action { Neu, OpenAgain };
    const struct {
        const char *label;
        Action action;
        MsgResult answer;
        std::optional<QString> month; // the month prompt's answer, for the advances
        bool saved, added;
    } steps[] = {
        {"Neu, Abbrechen", Neu, MsgResult::Cancel, std::nullopt, false, false},
        {"Neu, Nein", Neu, MsgResult::No, QStringLiteral("3/2010"), false, true},
        {"Neu, Ja", Neu, MsgResult::Yes, QStringLiteral("3/2010"), true, true},
        {"Neu, Ja, month prompt cancelled", Neu, MsgResult::Yes, std::nullopt, true, false},
        {"opened again, Abbrechen", OpenAgain, MsgResult::Cancel, std::nullopt, false, false},
        {"opened again, Ja", OpenAgain, MsgResult::Yes, std::nullopt, true, false},
    };
    for (const auto &w : windows) {
        for (const auto &step : steps) {
            SCOPED_TRACE(std::string(w.name) + ", " + step.label);
            const QString key = QStringLiteral("SELECT %1 FROM Zy.%2 WHERE persnr = 6").arg(QLatin1String(w.column), QLatin1String(w.table));
            const QString count = QStringLiteral("SELECT COUNT(*) FROM Zy.%1 WHERE persnr = 6").arg(QLatin1String(w.table));
            db::exec(conn, QStringLiteral("UPDATE Zy.%1 SET %2 = ? WHERE %2 = ?").arg(QLatin1String(w.table), QLatin1String(w.column)),
                     {w.stored, w.saved});
            w.open();
            GridDataControl *m = w.model();
            const int rows = db::scalar(conn, count).toInt();
            ASSERT_EQ(m->rowCount(), rows);
            const int row = rowWhere(m, w.column, w.stored);
            ASSERT_GE(row, 0);
            ASSERT_TRUE(m->setData(cell(m, row, w.column), w.typed));
            prompts.messages.clear();
            const size_t inputs = prompts.inputs.size();
            prompts.answer(step.answer);
            if (w.asksMonth && step.action == Neu && step.answer != MsgResult::Cancel)
                prompts.answerInput(step.month);
            if (step.action == Neu)
                w.neu();
            else
                w.open();
            EXPECT_TRUE(prompts.allAnswersUsed());
            ASSERT_FALSE(prompts.messages.empty());
            EXPECT_EQ(prompts.messages.front().text, QStringLiteral("Änderungen speichern?"));
            EXPECT_EQ(prompts.messages.front().buttons, MsgButtons::YesNoCancel);
            if (step.answer == MsgResult::Cancel) {
                EXPECT_EQ(prompts.inputs.size(), inputs) << "no month asked";
            }
            const bool added = step.added || (!w.asksMonth && step.action == Neu && step.answer != MsgResult::Cancel);
            EXPECT_EQ(db::scalar(conn, count).toInt(), rows + (added ? 1 : 0));
            EXPECT_EQ(m->rowCount(), db::scalar(conn, count).toInt());
            const bool stays = step.answer == MsgResult::Cancel;
            EXPECT_EQ(m->isDirty(), stays);
            EXPECT_GE(rowWhere(m, w.column, step.saved || stays ? QVariant(w.saved) : QVariant(w.stored)), 0);
            QStringList stored;
            db::Result r = db::exec(conn, key);
            while (r.next())
                stored << r.value(0).toString();
            EXPECT_EQ(stored.contains(w.saved), step.saved) << stored.join(u'|').toStdString();
            m->revertAll();
            // New rows go again, so that each step starts from the one row.
            db::exec(conn, QStringLiteral("DELETE FROM Zy.%1 WHERE persnr = 6 AND %2 NOT IN (?, ?)")
                               .arg(QLatin1String(w.table), QLatin1String(w.column)),
                     {w.stored, w.saved});
            if (QLatin1String(w.table) == QLatin1String("tblAbschlaege"))
                db::exec(conn, QStringLiteral("DELETE FROM Zy.tblAbschlaege WHERE persnr = 6 AND AbschBetrag IS NULL"));
        }
    }
}

// A catalogue save that fails keeps the catalogue as typed, and no save of the catalogue
// reads the issue rows again over what is typed into them.
TEST_P(AccountWindows, AFailedCatalogueSaveKeepsBothListsAsTyped)
{
    employee(6);
    insert("tblSachen", {{"SachBeschr", "Helm"}, {"Wert", 25.0}});
    insert("tblAusgL", {{"SN", 1}, {"persnr", 6}, {"Fil", 1}, {"Sache", "Schuhe"}, {"Wert", 30.0}, {"Ausgabe", QDate(2010, 1, 4)}});
    fktPerAusgOpen(6, 1);
    frmAusgListe *w = frmAusgListe::loaded();
    GridDataControl *issues = w->Adodc1();
    GridDataControl *catalogue = w->Adodc2();
    ASSERT_EQ(issues->rowCount(), 1);
    ASSERT_EQ(catalogue->rowCount(), 1);
    ASSERT_TRUE(catalogue->setData(cell(catalogue, 0, "SachBeschr"), QStringLiteral("Mütze")));
    ASSERT_TRUE(issues->setData(cell(issues, 0, "Sache"), QStringLiteral("Stiefel")));

    test::refuseUpdates(conn, "tblSachen");
    prompts.messages.clear();
    prompts.answer(MsgResult::No); // no support mail for the failure
    w->command(6);
    test::allowUpdates(conn, "tblSachen");
    EXPECT_TRUE(prompts.allAnswersUsed());
    EXPECT_FALSE(prompts.messages.empty());
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT SachBeschr FROM Zy.tblSachen")).toString(), QStringLiteral("Helm"));
    EXPECT_TRUE(catalogue->isDirty());
    EXPECT_EQ(cell(catalogue, 0, "SachBeschr").data(Qt::EditRole).toString(), QStringLiteral("Mütze"));
    EXPECT_TRUE(issues->isDirty());
    EXPECT_EQ(cell(issues, 0, "Sache").data(Qt::EditRole).toString(), QStringLiteral("Stiefel"));

    w->command(6);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT SachBeschr FROM Zy.tblSachen")).toString(), QStringLiteral("Mütze"));
    EXPECT_FALSE(catalogue->isDirty());
    EXPECT_TRUE(issues->isDirty());
    EXPECT_EQ(cell(issues, 0, "Sache").data(Qt::EditRole).toString(), QStringLiteral("Stiefel"));
    w->command(1);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT Sache FROM Zy.tblAusgL WHERE persnr = 6")).toString(), QStringLiteral("Stiefel"));
}

// Part of an advance's date cell, read from the database and shown, is corrected in
// place and saved as the whole text reads; a text that is no date is refused naming the
// column and the stored date is kept.
TEST_P(AccountWindows, APartOfAShownDateCellCorrectedIsSaved)
{
    employee(9);
    insert("tblAbschlaege", {{"SN", 1}, {"persnr", 9}, {"Fil", 1}, {"AbschlDatum", QDate(2025, 3, 15)}, {"AbschBetrag", 10.5},
                             {"LohnJahr", 2025}, {"LohnMonat", 3}, {"bestaetigt", 0}, {"USRIDX", 1}});
    const auto stored = [this] {
        return db::dateOf(db::scalar(conn, QStringLiteral("SELECT AbschlDatum FROM Zy.tblAbschlaege WHERE persnr = 9")));
    };
    for (const test::DateCorrection &c : test::dateCorrections()) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblAbschlaege SET AbschlDatum = ? WHERE persnr = 9"), {QDate(2025, 3, 15)});
        prompts.messages.clear();
        AccountGridWindow *w = nullptr;
        GridDataControl *m = nullptr;
        widgets::ZyDatePicker *editor = nullptr;
        ASSERT_NO_FATAL_FAILURE(editAdvanceDate(w, m, editor));
        ASSERT_EQ(editor->text(), QStringLiteral("15.03.2025"));
        c.keys(editor);
        if (c.date.isValid())
            EXPECT_EQ(editor->text(), c.date.toString(QStringLiteral("dd.MM.yyyy")));
        else
            EXPECT_EQ(editor->text(), QString::fromLatin1(c.shown));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the grid takes the value once the key is handled
        const QDate kept = c.date.isValid() ? c.date : QDate(2025, 3, 15);
        EXPECT_EQ(db::dateOf(cell(m, 0, "AbschlDatum").data(Qt::EditRole)), kept);
        w->save();
        EXPECT_EQ(stored(), kept);
        const QString texts = prompts.texts().join(QLatin1Char('|'));
        if (c.date.isValid())
            EXPECT_TRUE(prompts.messages.empty()) << texts.toStdString();
        else
            EXPECT_TRUE(texts.contains(QStringLiteral("Abschlagsdatum"))) << texts.toStdString();
    }
}

// A date cell of the advances, read from the database and shown, is typed over after
// F2 (with the date selected or not) and saved as the date typed.
TEST_P(AccountWindows, AdvanceDateTypedOverTheShownOneIsSaved)
{
    employee(9);
    insert("tblAbschlaege", {{"SN", 1}, {"persnr", 9}, {"Fil", 1}, {"AbschlDatum", QDate(2026, 12, 16)}, {"AbschBetrag", 10.5},
                             {"LohnJahr", 2026}, {"LohnMonat", 12}, {"bestaetigt", 0}, {"USRIDX", 1}});
    const auto stored = [this] {
        return db::dateOf(db::scalar(conn, QStringLiteral("SELECT AbschlDatum FROM Zy.tblAbschlaege WHERE persnr = 9")));
    };
    const struct {
        const char *way;
        QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys; // after F2
    } ways[] = {{"F2", {}},
                {"F2, Ctrl+A", {{Qt::Key_A, Qt::ControlModifier}}},
                {"F2, End, Shift+Home", {{Qt::Key_End, Qt::NoModifier}, {Qt::Key_Home, Qt::ShiftModifier}}}};
    const char *const typedForms[] = {"01.12.2026", "1.12.2026", "01122026", "1.12.26", nullptr}; // nullptr: pasted
    for (const auto &way : ways) {
        for (const char *typed : typedForms) {
            SCOPED_TRACE(std::string(way.way) + ": " + (typed ? typed : "pasted"));
            db::exec(conn, QStringLiteral("UPDATE Zy.tblAbschlaege SET AbschlDatum = ? WHERE persnr = 9"), {QDate(2026, 12, 16)});
            AccountGridWindow *w = nullptr;
            GridDataControl *m = nullptr;
            widgets::ZyDatePicker *editor = nullptr;
            ASSERT_NO_FATAL_FAILURE(editAdvanceDate(w, m, editor));
            EXPECT_EQ(editor->text(), QStringLiteral("16.12.2026"));
            for (const auto &[key, modifiers] : way.keys)
                QTest::keyClick(editor, key, modifiers);
            if (typed) {
                QTest::keyClicks(editor, QString::fromLatin1(typed));
            } else {
                QGuiApplication::clipboard()->setText(QStringLiteral("01.12.2026"));
                QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            }
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents(); // the grid takes the value once the key is handled
            EXPECT_EQ(db::dateOf(cell(m, 0, "AbschlDatum").data(Qt::EditRole)), QDate(2026, 12, 1));
            w->save();
            EXPECT_EQ(stored(), QDate(2026, 12, 1));
        }
    }
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
}

// An amount typed over an advance waits to be saved while another workstation stores
// another; then a failure is reported in another window, on a sound connection or on one
// that broke and is opened anew. Neither makes the stored amount the one the edit counts
// as read: the save is refused with the message, the other workstation's amount stays
// and the typed one stays pending, stored by the next save.
TEST_P(AccountWindows, AnErrorElsewhereKeepsTheAdvanceAsFirstRead)
{
    employee(7);
    const qint64 id = insert("tblAbschlaege", {{"SN", 1}, {"persnr", 7}, {"Fil", 1}, {"AbschlDatum", QDate(2010, 3, 10)},
                                               {"AbschBetrag", 10.5}, {"LohnJahr", 2010}, {"LohnMonat", 3}, {"bestaetigt", 0},
                                               {"USRIDX", 1}},
                             "AbschlID");
    const auto stored = [&] {
        return db::moneyOf(db::scalar(conn, QStringLiteral("SELECT AbschBetrag FROM Zy.tblAbschlaege WHERE AbschlID = ?"), {id}));
    };
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        const char *name;
        std::function<void()> failure;
    } cases[] = {
        {"a sound connection", &errorElsewhere},
        {"a connection that broke", &errorAfterTheConnectionBroke},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblAbschlaege SET AbschBetrag = ? WHERE AbschlID = ?"), {10.5, id});
        fktPerAbschlOpen(7, 1);
        AccountGridWindow *w = frmPersAbschlaege();
        GridDataControl *m = w->Adodc1();
        ASSERT_EQ(m->rowCount(), 1);
        ASSERT_TRUE(m->setData(cell(m, 0, "AbschBetrag"), QStringLiteral("12,00")));
        db::exec(other, QStringLiteral("UPDATE Zy.tblAbschlaege SET AbschBetrag = ? WHERE AbschlID = ?"), {20.0, id});
        c.failure();

        prompts.messages.clear();
        w->ctlComButton(1)->click();
        EXPECT_EQ(prompts.texts(), QStringList{test::rowChangedElsewhere()});
        EXPECT_EQ(stored(), euros("20,00"));
        EXPECT_TRUE(m->isDirty(cell(m, 0, "AbschBetrag")));
        EXPECT_EQ(db::moneyOf(cell(m, 0, "AbschBetrag").data(Qt::EditRole)), euros("12,00"));

        prompts.messages.clear();
        w->ctlComButton(1)->click();
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_EQ(stored(), euros("12,00"));
    }
}

// A save that meets a lock held at another workstation waits once and says so once, naming
// the window the clerk clicked in, never activated; the record's advance figures are read
// again only after a save that wrote.
TEST_P(AccountWindows, AnAdvanceSavedUnderALockWaitsOnceAndNamesTheWindow)
{
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    const test::ShortLockWait shortWait;
    db::close(kAdoConnection);
    session().ensureAdo();
    employee(7);
    const qint64 id = insert("tblAbschlaege", {{"SN", 1}, {"persnr", 7}, {"Fil", 1}, {"AbschlDatum", QDate(2010, 3, 10)},
                                               {"AbschBetrag", 10.5}, {"LohnJahr", 2010}, {"LohnMonat", 3}, {"bestaetigt", 0},
                                               {"USRIDX", 1}},
                             "AbschlID");
    int figuresRead = 0;
    onAdvancesWritten([&](qint32, qint32) { ++figuresRead; });
    fktPerAbschlOpen(7, 1);
    AccountGridWindow *w = frmPersAbschlaege();
    GridDataControl *m = w->Adodc1();
    ASSERT_TRUE(m->setData(cell(m, 0, "AbschBetrag"), QStringLiteral("12,00")));
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    {
        db::Transaction hold(other);
        if (pg)
            db::exec(other, QStringLiteral("LOCK TABLE zy.tblAbschlaege IN ACCESS EXCLUSIVE MODE"));
        prompts.messages.clear();
        QTest::mouseClick(w->ctlComButton(1), Qt::LeftButton);
    }
    EXPECT_EQ(prompts.texts(), QStringList{test::busyElsewhere(QStringLiteral("Abschläge für Mitarbeiter 7 (frmPersAbschlaege)"))});
    EXPECT_EQ(figuresRead, 0);
    EXPECT_TRUE(m->isDirty(cell(m, 0, "AbschBetrag")));

    prompts.messages.clear();
    QTest::mouseClick(w->ctlComButton(1), Qt::LeftButton);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(db::moneyOf(db::scalar(conn, QStringLiteral("SELECT AbschBetrag FROM Zy.tblAbschlaege WHERE AbschlID = ?"), {id})),
              euros("12,00"));
    EXPECT_EQ(figuresRead, 1);
    onAdvancesWritten({});
}
