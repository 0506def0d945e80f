#include "common/session.h"
#include "common/tests/sessionfixture.h"
#include "demo/demo.h"
#include "personnel/record/clsZyPers.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/gunt.h"
#include "personnel/reports/vorsorgekartei.h"
#include "platform/clock.h"
#include "testsupport/dates.h"
#include "testsupport/fakehost.h"
#include "testsupport/pdftext.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

using namespace zy;

namespace {

// Employee 17 of branches 1 and 2 with examinations, the catalogue out of order, user 3
// at installation 7, today 15 March 2024.
class Examinations : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        ASSERT_TRUE(openSession());
        allg.setMandant(1);
        allg.fktPsySet(16, 1, 7);
        session().usrIdx = 3;
        personnel().reset();
        Clock::set(QDateTime(d(2024, 3, 15), QTime(9, 0)));
        for (const auto &[nr, text, cost] : {std::tuple{41, "Bildschirmarbeit", 35.5}, std::tuple{25, "Fahr-, Steuer- und Überwachungstätigkeiten", 80.0},
                                             std::tuple{20, "Lärm", 1234.56}})
            test::insertRow(conn, "tblGKatalog", {{"GNr", nr}, {"GText", QString::fromUtf8(text)}, {"GKosten", cost}});
        for (const auto &[persnr, fil] : {std::pair{17, 1}, std::pair{17, 2}, std::pair{18, 1}})
            test::insertRow(conn, "tblPers", {{"persnr", persnr}, {"Fil", fil}, {"name", QStringLiteral("Brandt")}});
        exam(17, 1, "O'Brien's G 25", d(2023, 4, 1), d(2024, 3, 31));
        exam(17, 1, "20 (Lärm)", d(2022, 5, 2), QVariant());
        exam(17, 1, "41 (Bildschirmarbeit)", d(2023, 11, 20), d(2026, 11, 20));
        exam(17, 2, "other branch", d(2024, 1, 1), QVariant());
        exam(18, 1, "other person", d(2024, 1, 1), QVariant());
    }
    void TearDown() override
    {
        delete frmGUnt::loaded();
        session().frmCallingForm = nullptr;
        personnel().reset();
        Clock::set(std::nullopt);
        SessionTest::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void exam(int persnr, int fil, const char *text, const QDate &done, const QVariant &until)
    {
        test::insertRow(conn, "tblGUnt",
                        {{"SN", 7}, {"persnr", persnr}, {"Fil", fil}, {"GUnt", QString::fromUtf8(text)}, {"Unters", done},
                         {"GiltBis", until.isValid() ? until : QVariant(QMetaType::fromType<QDate>())}, {"USRIDX", 3}});
    }
    static QStringList shown(frmGUnt *w)
    {
        QStringList out;
        for (int r = 0; r < w->Adodc1()->rowCount(); ++r)
            out << w->Adodc1()->record(r).value(QStringLiteral("GUnt")).toString();
        return out;
    }
    static int column(frmGUnt *w, const char *field) { return w->Adodc1()->record().indexOf(QString::fromLatin1(field)); }
    static void selectRow(frmGUnt *w, int row) { w->TDBGrid1()->setCurrentIndex(w->Adodc1()->index(row, column(w, "GUnt"))); }
    int appointments() { return db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.MATermine")).toInt(); }
    QWidget someWindow;
};

// The branch: the session's, or the numeric argument while it stands for every branch;
// the rows of that branch newest first; the grid laid out as the window describes it.
TEST_P(Examinations, OpensForTheEmployeeOfTheBranch)
{
    const struct Case {
        const char *name;
        int mandant;
        QVariant persnr;
        QVariant fil;
        QStringList rows; // empty: the window does not open
    } cases[] = {
        {"session's branch, argument ignored", 1, 17, QStringLiteral("x"),
         {"41 (Bildschirmarbeit)", "O'Brien's G 25", "20 (Lärm)"}},
        {"all branches take the argument", 999999, 17, 2, {"other branch"}},
        {"all branches with a branch that is no number", 999999, 17, QStringLiteral("x"), {}},
        {"no personnel number", 1, QStringLiteral("abc"), 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        delete frmGUnt::loaded();
        allg.setMandant(c.mandant);
        fktPerGUntOpen(c.persnr, c.fil);
        frmGUnt *w = frmGUnt::loaded();
        if (c.rows.isEmpty()) {
            EXPECT_TRUE(!w || !w->isVisible());
            continue;
        }
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Gesundheitsuntersuchungen für Mitarbeiter 17"));
        EXPECT_EQ(shown(w), c.rows);
    }

    allg.setMandant(1);
    fktPerGUntOpen(17, 1);
    frmGUnt *w = frmGUnt::loaded();
    ASSERT_NE(w, nullptr);
    QAbstractItemModelTester tester(w->Adodc1());
    QTableView *grid = w->TDBGrid1();
    QHeaderView *header = grid->horizontalHeader();
    const struct {
        const char *field;
        const char *caption;
        int width;
    } columns[] = {{"GUnt", "G-Untersuchung", 250}, {"Unters", "durchgef. am", 100}, {"Ergebnis", "Ergebnis", 150},
                   {"GiltBis", "gilt bis", 100}, {"Arzt", "Arzt", 140}};
    for (int shownAt = 0; shownAt < 5; ++shownAt) {
        const int i = column(w, columns[shownAt].field);
        EXPECT_EQ(header->visualIndex(i), shownAt) << columns[shownAt].field;
        EXPECT_EQ(header->sectionSize(i), columns[shownAt].width) << columns[shownAt].field;
        EXPECT_EQ(w->Adodc1()->headerData(i, Qt::Horizontal).toString(), QString::fromUtf8(columns[shownAt].caption));
    }
    for (const char *hidden : {"GUntID", "SN", "persnr", "Fil", "USRIDX"})
        EXPECT_TRUE(grid->isColumnHidden(column(w, hidden))) << hidden;
    EXPECT_TRUE(grid->alternatingRowColors());
    EXPECT_EQ(grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    const QStringList tooltips{QStringLiteral("Neue G-Untersuchung anlegen"), QStringLiteral("G-Untersuchung speichern"),
                               QStringLiteral("G-Untersuchung löschen")};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w->ctlComButton(i)->toolTip(), tooltips[i]);
    // The catalogue in number order.
    QSqlQueryModel *catalogue = w->Adodc2();
    ASSERT_EQ(catalogue->rowCount(), 3);
    EXPECT_EQ(catalogue->record(0).value(QStringLiteral("GNr")).toInt(), 20);
    EXPECT_EQ(catalogue->record(2).value(QStringLiteral("GNr")).toInt(), 41);
}

// "New" inserts for the window's own employee (the host may have opened it for another
// number than the master record shows), dated today, only while employees are shown.
TEST_P(Examinations, NewRowForTheWindowsEmployeeWhileEmployeesAreShown)
{
    const struct {
        const char *name;
        PersonKind kind;
        bool inserted;
    } cases[] = {{"applicant shown", PersonKind::Applicant, false}, {"employee shown", PersonKind::Employee, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        personnel().personKind = quint8(c.kind);
        fktPerGUntOpen(17, 1);
        frmGUnt *w = frmGUnt::loaded();
        w->ctlComButton(0)->click();
        db::Result r = db::exec(conn, QStringLiteral("SELECT SN, persnr, Fil, Unters, USRIDX FROM Zy.tblGUnt WHERE GUnt = ?"),
                                {QStringLiteral("[Neue Gesundheitsuntersuchung]")});
        ASSERT_EQ(r.next(), c.inserted);
        if (!c.inserted)
            continue;
        EXPECT_EQ(db::value(r, 0).toInt(), 7);
        EXPECT_EQ(db::value(r, 1).toInt(), 17);
        EXPECT_EQ(db::value(r, 2).toInt(), 1);
        EXPECT_EQ(db::dateOf(db::value(r, 3)), d(2024, 3, 15));
        EXPECT_EQ(db::value(r, 4).toInt(), 3);
        EXPECT_EQ(shown(w).value(0), QStringLiteral("[Neue Gesundheitsuntersuchung]"));
    }
}

// A catalogue pick writes "<GNr> (<GText>)", the save button stores it, and the delete
// button asks first.
TEST_P(Examinations, CataloguePickSaveAndDelete)
{
    fktPerGUntOpen(17, 1);
    frmGUnt *w = frmGUnt::loaded();
    const int guntID = w->Adodc1()->record(1).value(QStringLiteral("GUntID")).toInt();

    // Through the drop-down as the user picks: the list shows the catalogue's columns.
    selectRow(w, 1);
    w->TDBGrid1()->edit(w->TDBGrid1()->currentIndex());
    auto *box = w->TDBGrid1()->findChild<QComboBox *>();
    ASSERT_NE(box, nullptr);
    auto *list = qobject_cast<QTableView *>(box->view());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->columnWidth(w->Adodc2()->record().indexOf(QStringLiteral("GNr"))), 70);
    EXPECT_EQ(list->columnWidth(w->Adodc2()->record().indexOf(QStringLiteral("GText"))), 200);
    EXPECT_EQ(list->columnWidth(w->Adodc2()->record().indexOf(QStringLiteral("GKosten"))), 70);
    box->setCurrentIndex(1);
    emit box->activated(1);
    EXPECT_EQ(shown(w).value(1), QStringLiteral("25 (Fahr-, Steuer- und Überwachungstätigkeiten)"));

    // Picked again through the window's member; saved by the button.
    w->pickCatalogue(0);
    w->ctlComButton(1)->click();
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT GUnt FROM Zy.tblGUnt WHERE GUntID = ?"), {guntID}).toString(),
              QStringLiteral("20 (Lärm)"));

    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::No);
    prompts.answer(MsgResult::Yes);
    selectRow(w, 1);
    w->ctlComButton(2)->click();
    EXPECT_EQ(w->Adodc1()->rowCount(), 3);
    w->ctlComButton(2)->click();
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Soll diese G-Untersuchung gelöscht werden?"));
    EXPECT_EQ(prompts.messages[0].title, QStringLiteral("Tesk.Zy® 5.50"));
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblGUnt WHERE GUntID = ?"), {guntID}).toInt(), 0);
    EXPECT_EQ(w->Adodc1()->rowCount(), 2);
}

// The button of "gilt bis" proposes one calendar month before (31.03. -> 29.02. in a leap
// year), asks again after a text that is no date, ends on Cancel or an empty answer, and
// enters the bound text as typed.
TEST_P(Examinations, ReminderOneMonthBeforeTheEnd)
{
    fktPerGUntOpen(17, 1);
    frmGUnt *w = frmGUnt::loaded();
    const struct Case {
        const char *name;
        int row;    // 1: O'Brien's G 25 until 31.03.2024; 2: no end
        int column; // the grid column of the button
        QList<std::optional<QString>> answers;
        int inputs;
        QDate day; // the appointment's day; invalid: none
    } cases[] = {
        {"a text that is no date asks again", 1, 3, {QStringLiteral("morgen"), QStringLiteral("29.02.2024")}, 2, d(2024, 2, 29)},
        {"another day typed", 1, 3, {QStringLiteral("1.3.24")}, 1, d(2024, 3, 1)},
        {"Cancel ends", 1, 3, {std::nullopt}, 1, QDate()},
        {"an empty answer ends", 1, 3, {QString()}, 1, QDate()},
        {"no valid-until date", 2, 3, {}, 0, QDate()},
        {"another column", 1, 2, {}, 0, QDate()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.MATermine"));
        test::ScriptedPrompts prompts;
        for (const auto &a : c.answers)
            prompts.answerInput(a);
        selectRow(w, c.row);
        w->columnButton(c.column);
        ASSERT_EQ(prompts.inputs.size(), size_t(c.inputs));
        for (const InputRequest &in : prompts.inputs) {
            EXPECT_EQ(in.prompt, QStringLiteral("Erinnerungstermin G-Untersuchung:"));
            EXPECT_EQ(in.title, QStringLiteral("Tesk.Zy® 5.50"));
            EXPECT_EQ(in.defaultText, QStringLiteral("29.02.2024"));
        }
        if (!c.day.isValid()) {
            EXPECT_EQ(appointments(), 0);
            EXPECT_TRUE(prompts.messages.empty());
            continue;
        }
        db::Result r = db::exec(conn, QStringLiteral("SELECT persnr, Fil, USRIDX, SN, Termin1D, Termin1Info FROM Zy.MATermine"));
        ASSERT_TRUE(r.next());
        EXPECT_EQ(db::value(r, 0).toInt(), 17);
        EXPECT_EQ(db::value(r, 1).toInt(), 1);
        EXPECT_EQ(db::value(r, 2).toInt(), 3);
        EXPECT_EQ(db::value(r, 3).toInt(), 7);
        EXPECT_EQ(db::dateOf(db::value(r, 4)), c.day);
        EXPECT_EQ(db::value(r, 5).toString(),
                  QStringLiteral("Erinnerungstermin G-Untersuchung: O'Brien's G 25 läuft aus am 31.03.2024"));
        EXPECT_FALSE(r.next());
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Der Termin wurde eingetragen."));
        EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Information);
    }
}

// The cell's button is what the user clicks: its valid-until date as edited counts.
TEST_P(Examinations, CellButtonOfAnEditedRow)
{
    fktPerGUntOpen(17, 1);
    frmGUnt *w = frmGUnt::loaded();
    QTableView *grid = w->TDBGrid1();
    grid->resize(900, 300);
    const QModelIndex until = w->Adodc1()->index(2, column(w, "GiltBis"));
    ASSERT_TRUE(w->Adodc1()->setData(until, QStringLiteral("30.06.2025")));
    test::ScriptedPrompts prompts;
    prompts.answerInput(QStringLiteral("30.05.2025"));
    grid->setCurrentIndex(until);
    const QRect cell = grid->visualRect(until);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 2, cell.center().y()));
    ASSERT_EQ(prompts.inputs.size(), 1u);
    EXPECT_EQ(prompts.inputs[0].defaultText, QStringLiteral("30.05.2025"));
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT Termin1Info FROM Zy.MATermine")).toString(),
              QStringLiteral("Erinnerungstermin G-Untersuchung: 20 (Lärm) läuft aus am 30.06.2025"))
        << prompts.texts().join(QLatin1Char('|')).toStdString();
}

// The cell's button of another row while the current one holds an edit: making it current
// saves the edit and reads the rows again, which sorts them anew; the reminder is for the
// examination clicked, found by its key. One deleted at another workstation meanwhile gets
// none, and the clerk is told, whether the save read the rows again or the grid, with
// nothing to save, still lists it.
TEST_P(Examinations, CellButtonOfAnotherRowAfterTheSaveReadsTheRowsAgain)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        const char *name;
        bool edited;
        bool deletedElsewhere;
        QStringList shown; // afterwards
    } cases[] = {
        {"sorted anew", true, false, {"O'Brien's G 25", "20 (Lärm)", "41 (Bildschirmarbeit)"}},
        {"deleted elsewhere", true, true, {"20 (Lärm)", "41 (Bildschirmarbeit)"}},
        {"deleted elsewhere, still listed", false, true, {"41 (Bildschirmarbeit)", "20 (Lärm)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.MATermine"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblGUnt WHERE GUnt = 'O''Brien''s G 25'"));
        exam(17, 1, "O'Brien's G 25", d(2023, 4, 1), d(2024, 3, 31));
        db::exec(conn, QStringLiteral("UPDATE Zy.tblGUnt SET Unters = ? WHERE GUnt = '41 (Bildschirmarbeit)'"), {d(2023, 11, 20)});
        fktPerGUntOpen(17, 1);
        frmGUnt *w = frmGUnt::loaded();
        QTableView *grid = w->TDBGrid1();
        grid->resize(900, 300);
        ASSERT_EQ(shown(w), (QStringList{"41 (Bildschirmarbeit)", "O'Brien's G 25", "20 (Lärm)"}));
        selectRow(w, 0);
        // The newest examination moved back before all others: it goes to the end.
        if (c.edited) {
            ASSERT_TRUE(w->Adodc1()->setData(w->Adodc1()->index(0, column(w, "Unters")), QStringLiteral("01.01.2021")));
        }
        if (c.deletedElsewhere)
            db::exec(other, QStringLiteral("DELETE FROM Zy.tblGUnt WHERE GUnt = 'O''Brien''s G 25'"));
        test::ScriptedPrompts prompts;
        prompts.answerInput(QStringLiteral("29.02.2024"));
        const QRect cell = grid->visualRect(w->Adodc1()->index(1, column(w, "GiltBis")));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 2, cell.center().y()));
        EXPECT_EQ(db::dateOf(db::scalar(conn, QStringLiteral("SELECT Unters FROM Zy.tblGUnt WHERE GUnt = '41 (Bildschirmarbeit)'"))),
                  c.edited ? d(2021, 1, 1) : d(2023, 11, 20));
        EXPECT_EQ(shown(w), c.shown);
        if (c.deletedElsewhere) {
            EXPECT_TRUE(prompts.inputs.empty());
            EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz "
                                                                  "gelöscht. Es wurde kein Erinnerungstermin eingetragen; die "
                                                                  "Liste wurde neu gelesen.")});
            EXPECT_EQ(appointments(), 0);
            continue;
        }
        ASSERT_EQ(prompts.inputs.size(), 1u);
        EXPECT_EQ(prompts.inputs[0].defaultText, QStringLiteral("29.02.2024"));
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT Termin1Info FROM Zy.MATermine")).toString(),
                  QStringLiteral("Erinnerungstermin G-Untersuchung: O'Brien's G 25 läuft aus am 31.03.2024"));
        EXPECT_EQ(grid->currentIndex().row(), 0);
    }
}

// The reminder day is asked for the examination as the grid read it: while the question is
// open another workstation deletes or changes it, or deletes the employee. The reminder is
// entered only for the examination still stored so and an employee still there; otherwise
// nothing is entered and the clerk is told which is gone or that it changed.
TEST_P(Examinations, AReminderIsEnteredOnlyForTheExaminationAsReadWhenTheDayWasAsked)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const QString notEntered = QStringLiteral("Es wurde kein Erinnerungstermin eingetragen; die Liste wurde neu gelesen.");
    const struct Case {
        const char *name;
        const char *meanwhile; // run by the other workstation while the day is asked
        QStringList told;
        bool entered;
        QStringList shown; // afterwards
    } cases[] = {
        {"nothing happens", "UPDATE Zy.tblGUnt SET Arzt = Arzt WHERE GUnt = 'O''Brien''s G 25'",
         {"Der Termin wurde eingetragen."}, true, {"41 (Bildschirmarbeit)", "O'Brien's G 25", "20 (Lärm)"}},
        {"the examination deleted", "DELETE FROM Zy.tblGUnt WHERE GUnt = 'O''Brien''s G 25'",
         {"Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht. " + notEntered}, false,
         {"41 (Bildschirmarbeit)", "20 (Lärm)"}},
        {"its end moved", "UPDATE Zy.tblGUnt SET GiltBis = '2025-03-31' WHERE GUnt = 'O''Brien''s G 25'",
         {"Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert. " + notEntered}, false,
         {"41 (Bildschirmarbeit)", "O'Brien's G 25", "20 (Lärm)"}},
        {"its doctor named", "UPDATE Zy.tblGUnt SET Arzt = 'Dr. Weiß' WHERE GUnt = 'O''Brien''s G 25'",
         {"Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert. " + notEntered}, false,
         {"41 (Bildschirmarbeit)", "O'Brien's G 25", "20 (Lärm)"}},
        {"the employee deleted", "DELETE FROM Zy.tblPers WHERE persnr = 17 AND Fil = 1",
         {"Der Mitarbeiter 17.1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Es wurde kein Erinnerungstermin "
          "eingetragen."},
         false, {"41 (Bildschirmarbeit)", "O'Brien's G 25", "20 (Lärm)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.MATermine"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblGUnt WHERE GUnt = 'O''Brien''s G 25'"));
        exam(17, 1, "O'Brien's G 25", d(2023, 4, 1), d(2024, 3, 31));
        if (db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers WHERE persnr = 17 AND Fil = 1")).toInt() == 0)
            test::insertRow(conn, "tblPers", {{"persnr", 17}, {"Fil", 1}, {"name", QStringLiteral("Brandt")}});
        fktPerGUntOpen(17, 1);
        frmGUnt *w = frmGUnt::loaded();
        ASSERT_EQ(shown(w), (QStringList{"41 (Bildschirmarbeit)", "O'Brien's G 25", "20 (Lärm)"}));
        test::ScriptedPrompts prompts;
        prompts.answerInput(QStringLiteral("29.02.2024"));
        {
            test::WhileAsked meanwhile(prompts, [&] { db::exec(other, QString::fromUtf8(c.meanwhile)); }, true);
            selectRow(w, 1);
            w->columnButton(3);
        }
        EXPECT_EQ(prompts.inputs.size(), 1u);
        EXPECT_EQ(prompts.texts(), c.told);
        EXPECT_EQ(appointments(), c.entered ? 1 : 0);
        EXPECT_EQ(shown(w), c.shown);
    }
}

// "Neu" writes an examination only for an employee still stored, found in the transaction
// that writes it; one deleted at another workstation after the window opened gets none.
TEST_P(Examinations, NoNewExaminationForAnEmployeeDeletedElsewhere)
{
    fktPerGUntOpen(17, 1);
    frmGUnt *w = frmGUnt::loaded();
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    db::exec(other, QStringLiteral("DELETE FROM Zy.tblPers WHERE persnr = 17 AND Fil = 1"));
    test::ScriptedPrompts prompts;
    w->ctlComButton(0)->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Der Mitarbeiter 17.1 wurde inzwischen an einem anderen Arbeitsplatz "
                                                          "gelöscht. Es wurde keine G-Untersuchung angelegt.")});
    EXPECT_EQ(shown(w), (QStringList{"41 (Bildschirmarbeit)", "O'Brien's G 25", "20 (Lärm)"}));
}

// Opened by the host, each selected row goes back as "E" with its examination, the last
// one standing; with a calling window set nothing goes; keys that are no numbers open
// nothing.
TEST_P(Examinations, HostSelectionHandsBackTheExamination)
{
    clsZyPers pers;
    pers.fktPerGUntSucheÖffnen(QStringLiteral("x"), 1);
    EXPECT_EQ(frmGUnt::loaded(), nullptr);

    session().frmCallingForm = &someWindow;
    pers.fktPerGUntSucheÖffnen(17, 1);
    EXPECT_EQ(session().frmCallingForm, nullptr);
    frmGUnt *w = frmGUnt::loaded();
    ASSERT_NE(w, nullptr);
    for (int row : {2, 0, 1})
        selectRow(w, row);
    EXPECT_EQ(session().command().record().strParField.toString(), QStringLiteral("E"));
    EXPECT_EQ(session().command().record().strParValue.toString(), QStringLiteral("O'Brien's G 25"));

    session().frmCallingForm = &someWindow;
    selectRow(w, 0);
    EXPECT_EQ(session().command().record().strParValue.toString(), QStringLiteral("O'Brien's G 25"));
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, Examinations, testing::ValuesIn(test::engines()), test::engineName);

namespace {

// A small demo office as zydemo makes it: an examined employee with preventive care.
class ExaminationsOnTheDemo : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        ASSERT_TRUE(openSession());
        personnel().reset();
        Clock::set(QDateTime(d(2026, 12, 13), QTime(9, 0)));
        demo::DemoOptions options;
        options.employees = 30;
        options.applicants = 2;
        options.clients = 1;
        options.branches = 1;
        demo::fill(conn, options);
        allg.setMandant(1);
        allg.fktPsySet(16, 1, 1);
        session().usrIdx = 1;
    }
    void TearDown() override
    {
        delete frmGUnt::loaded();
        Clock::set(std::nullopt);
        personnel().reset();
        SessionTest::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The window on a demo employee: a new row, a catalogue pick, a valid-until date and the
// cell's button put the reminder among the employee's appointments; the file lists the
// examinations and the preventive care of the assignments.
TEST_P(ExaminationsOnTheDemo, FromTheNewRowToTheFile)
{
    const int persnr = db::scalar(conn, QStringLiteral("SELECT MIN(g.persnr) FROM Zy.tblGUnt g INNER JOIN Zy.Auftrage a "
                                                       "ON (a.persnr = g.persnr) AND (a.Fil = g.Fil) "
                                                       "WHERE (g.Fil = 1) AND (a.vorsorge1 IS NOT NULL)"))
                           .toInt();
    ASSERT_NE(persnr, 0);
    const int before = db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblGUnt WHERE persnr = ? AND Fil = 1"), {persnr}).toInt();
    ASSERT_GE(before, 1);
    EXPECT_GT(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblGKatalog")).toInt(), 4);

    fktPerGUntOpen(persnr, 1);
    frmGUnt *w = frmGUnt::loaded();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Adodc1()->rowCount(), before);
    w->ctlComButton(0)->click();
    ASSERT_EQ(w->Adodc1()->rowCount(), before + 1);
    const QString picked = w->Adodc2()->record(0).value(QStringLiteral("GNr")).toString() + QStringLiteral(" (")
                           + w->Adodc2()->record(0).value(QStringLiteral("GText")).toString() + QLatin1Char(')');
    const QModelIndex until = w->Adodc1()->index(0, w->Adodc1()->record().indexOf(QStringLiteral("GiltBis")));
    w->TDBGrid1()->setCurrentIndex(until);
    w->pickCatalogue(0);
    ASSERT_TRUE(w->Adodc1()->setData(until, QStringLiteral("13.12.2029")));
    w->ctlComButton(1)->click();
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblGUnt WHERE persnr = ? AND Fil = 1 AND GUnt = ? "
                                              "AND GiltBis = ?"),
                         {persnr, picked, d(2029, 12, 13)})
                  .toInt(),
              1);
    {
        test::ScriptedPrompts prompts;
        prompts.answerInput(QStringLiteral("13.11.2029"));
        w->TDBGrid1()->setCurrentIndex(w->Adodc1()->index(0, until.column()));
        w->columnButton(3);
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Der Termin wurde eingetragen.")});
    }
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT Termin1Info FROM Zy.MATermine WHERE persnr = ? AND Fil = 1 "
                                              "AND Termin1D = ?"),
                         {persnr, d(2029, 11, 13)})
                  .toString(),
              QStringLiteral("Erinnerungstermin G-Untersuchung: ") + picked + QStringLiteral(" läuft aus am 13.12.2029"));

    test::FakeHost host;
    fktPerVorsK(persnr, 1);
    host.serve();
    ASSERT_EQ(host.kinds(), QStringLiteral("R"));
    ASSERT_FALSE(host.requests[0].pdfPath.isEmpty()) << host.requests[0].renderError.toStdString();
    const QString text = test::pdfText(host.requests[0].pdfPath);
    EXPECT_TRUE(text.contains(picked.left(12))) << text.toStdString();
    const QString care = db::scalar(conn, QStringLiteral("SELECT MIN(vorsorge1) FROM Zy.Auftrage WHERE persnr = ? AND Fil = 1"),
                                    {persnr})
                             .toString();
    EXPECT_TRUE(text.contains(care)) << text.toStdString();
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, ExaminationsOnTheDemo, testing::ValuesIn(test::engines()), test::engineName);

namespace {

class ExaminationFailures : public Examinations {};

// With the examinations' table gone, open, new, save and delete each end in the error
// routine under a name of their own; the reminder names its step. A failure keeps the
// window's edits, so each case starts from an open window with only its own pending edit
// and takes the tables away only for itself; new and open, which read the rows again, are
// tried without one.
TEST_P(ExaminationFailures, ReportedUnderTheirNames)
{
    const struct {
        const char *name;
        std::function<void(frmGUnt *)> act;
        const char *report;
    } cases[] = {
        {"reminder", [](frmGUnt *w) { selectRow(w, 1); w->columnButton(3); }, "FEHLER in fktPerGUntTermin:\rZeile: 2455\r"},
        {"delete", [](frmGUnt *w) { selectRow(w, 0); w->ctlComButton(2)->click(); }, "FEHLER in frmGUnt:"},
        {"save", [](frmGUnt *w) { w->ctlComButton(1)->click(); }, "FEHLER in frmGUnt:"},
        {"new", [](frmGUnt *w) { w->Adodc1()->revertAll(); w->ctlComButton(0)->click(); }, "FEHLER in fktPerGUntNeu:"},
        {"open", [](frmGUnt *w) { w->Adodc1()->revertAll(); fktPerGUntOpen(17, 1); }, "FEHLER in fktPerGUntOpen:"},
    };
    const QStringList tables{QStringLiteral("tblGUnt"), QStringLiteral("MATermine")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (frmGUnt *before = frmGUnt::loaded())
            before->Adodc1()->revertAll();
        fktPerGUntOpen(17, 1);
        frmGUnt *w = frmGUnt::loaded();
        ASSERT_TRUE(w->Adodc1()->setData(w->Adodc1()->index(0, column(w, "Arzt")), QStringLiteral("Dr. Weiß")));
        for (const QString &t : tables)
            db::exec(conn, QStringLiteral("ALTER TABLE Zy.%1 RENAME TO %1Weg").arg(t));
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);       // the delete question
        prompts.answerInput(QStringLiteral("29.02.2024"));
        for (int i = 0; i < 3; ++i)
            prompts.answer(MsgResult::No);    // the error routine's offer to mail
        c.act(w);
        bool reported = false;
        for (const QString &text : prompts.texts())
            reported = reported || text.startsWith(QString::fromUtf8(c.report));
        EXPECT_TRUE(reported) << prompts.texts().join(QLatin1Char('|')).toStdString();
        for (const QString &t : tables)
            db::exec(conn, QStringLiteral("ALTER TABLE Zy.%1Weg RENAME TO %1").arg(t));
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, ExaminationFailures, testing::ValuesIn(test::engines()), test::engineName);
