/*
 * Tests appointments of five contact kinds, stored in MATermine, BETermine, KLTermine, KDTermine
 * and INTermine. It covers creating them with fktTerNeu and showing them in the frmTerInfo window
 * with fktTerInfo, then saving, deleting, handing on to another user, showing a document and
 * opening the contact. The Termine fixture opens a session, stores users and contacts and fixes
 * the clock. It also installs hooks that record each request to open a person or refill a list
 * into opened and refreshed. Tests drive the window through its buttons by index and its controls
 * by name, answer message boxes with ScriptedPrompts, and check stored rows through the row and
 * count helpers. Some tests change rows through a second connection or behind the window's back,
 * and the whole suite runs once per database engine.
 */
#include "common/forms/formchanges.h"
#include "common/modules.h"
#include "common/termine.h"
#include "database/db.h"
#include "platform/clock.h"
#include "platform/pendingedits.h"
#include "platform/variant.h"
#include "platform/widgets/zydatepicker.h"
#include "services/zypdf/clsZyPDF.h"
#include "sessionfixture.h"
#include "testsupport/datecorrections.h"
#include "testsupport/settlecases.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zy;

namespace {

// One recorded hook call: the contact kind number (0, 1 and 2 for the three person kinds) and the
// contact's two keys. The defaulted == lets tests compare whole vectors of calls.
struct HookCall {
    int kind;
    qint32 id1;
    qint32 id2;
    bool operator==(const HookCall &) const = default;
};

} // namespace

// Users 1 "Anna Adler" (the session's), 2 "Bernd Bauer" and the locked 3; right 201
// stored for the group as each case needs; 14.12.2026 09:30.
class Termine : public SessionTest {
protected:
    // An appointment of employee 1 dated `day`, shown in the appointment window, which is
    // active; `date` is its date field, showing the day.
    void showAppointmentDated(const QDate &day, qint64 &id, widgets::ZyDatePicker *&date)
    {
        // Created with the fixed day and then moved to `day` directly in the table, before the
        // window reads the row.
        id = appointment("MATermine", 1, QStringLiteral("Besuch"));
        db::exec(conn, QStringLiteral("UPDATE Zy.MATermine SET Termin1D = ? WHERE TerminID = ?"), {day, id});
        // fktTerInfo reads the row after the UPDATE, so the window shows `day`.
        fktTerInfo(QStringLiteral("PE"), id, 1);
        ASSERT_TRUE(form() && form()->isVisible());
        // The window is made active so the key and mouse events that the date tests send reach the
        // form.
        QApplication::setActiveWindow(form());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form()));
        date = form()->control<widgets::ZyDatePicker>(QStringLiteral("Termin1D"));
        // An ASSERT in a void helper returns only from the helper; callers wrap it in
        // ASSERT_NO_FATAL_FAILURE so that the test stops too.
        ASSERT_EQ(date->text(), day.toString(QStringLiteral("dd.MM.yyyy")));
    }
    // As showAppointmentDated, the focus then put into the date by a click `x` pixels into it.
    void clickIntoDateOf(const QDate &day, int x, qint64 &id, widgets::ZyDatePicker *&date)
    {
        ASSERT_NO_FATAL_FAILURE(showAppointmentDated(day, id, date));
        // The click goes to the picker's inner line edit, at half its height and `x` pixels from
        // its left, so `x` decides where in the date text the cursor lands.
        auto *edit = date->findChild<QLineEdit *>();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
        ASSERT_TRUE(date->hasFocus());
    }
    void SetUp() override
    {
        SessionTest::SetUp();
        // The session must be open before any row is written on conn.
        ASSERT_TRUE(openSession());
        // Mandant 1, row 16 set to 1, group 5 with serial 1, level 1 and user index 1 make the
        // session user 1, in the group that right201 stores the right for.
        allg.setMandant(1);
        allg.fktPsySet(16, 1, 1);
        allg.setUser_lngGrpID(5);
        allg.setUser_lngGrpSN(1);
        allg.setUser_lngLevel(1);
        session().usrIdx = 1;
        // User 3 is stored locked, so the user list of the window offers only users 1 and 2.
        for (const auto &[id, name, locked] : {std::tuple{1, "Anna Adler", 0}, std::tuple{2, "Bernd Bauer", 0},
                                                 std::tuple{3, "Carla Clausen", 1}})
            db::exec(conn, QStringLiteral("INSERT INTO Zy.tblZyUser (USRIDX, UsrName, gesperrt) VALUES (?, ?, ?)"),
                     {id, QString::fromUtf8(name), locked});
        // The contacts the appointments are made for.
        for (const auto &[table, key1, key2, nr, second] :
             {std::tuple{"tblPers", "persnr", "Fil", 120, 3}, std::tuple{"tblPers", "persnr", "Fil", 121, 2},
              std::tuple{"tblPers", "persnr", "Fil", 122, 1}, std::tuple{"tblBew", "persnr", "Fil", 7, 1},
              std::tuple{"tblKlienten", "persnr", "Fil", 8, 2}, std::tuple{"tblDebit", "nr", "gruppe", 500, 4},
              std::tuple{"tblInteress", "nr", "gruppe", 77, 0}})
            test::insertRow(conn, table, {{key1, nr}, {key2, second}});
        // Fixed clock: new appointments get this day, and a hand-on note gets this date and time.
        Clock::set(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        AppointmentHooks h;
        // The hooks only record, so no person window or list is opened; tests compare opened and
        // refreshed by value.
        h.openPerson = [this](int kind, qint32 a, qint32 b) { opened.push_back({kind, a, b}); };
        h.refreshList = [this](int kind, qint32 a, qint32 b) { refreshed.push_back({kind, a, b}); };
        setAppointmentHooks(h);
        // The appointment state is global, so each test starts from an empty one.
        appointmentState() = {};
    }
    void TearDown() override
    {
        // The hooks are removed first, so that no later call reaches lambdas that captured this
        // fixture.
        setAppointmentHooks({});
        Clock::set(std::nullopt);
        // The appointment window and the PDF viewer are deleted before the session shuts in
        // SessionTest::TearDown.
        delete frmTerInfo::loaded();
        delete zypdf::viewerWindow();
        SessionTest::TearDown();
    }
    // Replaces every stored group right with a single row for right 201, group 5 serial 1, Mandant
    // 0, granted or refused.
    void right201(bool granted)
    {
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblGrpRechte"));
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblGrpRechte (GrpID, GrpSN, MenID, Mandant, Recht) "
                                      "VALUES (5, 1, 201, 0, ?)"),
                 {granted ? 1 : 0});
        session().connectionsOpened(); // the right is read anew
    }
    // Inserts an appointment for contact 120 with second key 3, owned by `owner` and dated on a
    // fixed day before the clock's day. A null QString becomes SQL NULL, so an empty text stays
    // distinct from none. Returns the new TerminID.
    qint64 appointment(const char *table, int owner, const QString &info = QString(), const QString &doc = QString(),
                       const QString &time = QString())
    {
        // Only KDTermine and INTermine use nr and gruppe as keys; every other table name gets
        // persnr and Fil.
        const bool person = QByteArray(table) != "KDTermine" && QByteArray(table) != "INTermine";
        return db::insertReturningKey(
            conn,
            QStringLiteral("INSERT INTO Zy.%1 (SN, %2, %3, USRIDX, Termin1D, Termin1Z, Termin1Info, Dokument) "
                           "VALUES (1, 120, 3, ?, ?, ?, ?, ?)")
                .arg(QLatin1String(table), person ? QStringLiteral("persnr") : QStringLiteral("nr"),
                     person ? QStringLiteral("Fil") : QStringLiteral("gruppe")),
            {owner, QDate(2026, 12, 1), time.isNull() ? QVariant() : QVariant(time),
             info.isNull() ? QVariant() : QVariant(info), doc.isNull() ? QVariant() : QVariant(doc)},
            QStringLiteral("TerminID"));
    }
    // Tests read an empty record as the row being gone.
    QSqlRecord row(const char *table, qint64 id)
    {
        return readStoredRow(conn, QStringLiteral("SELECT * FROM Zy.%1 WHERE TerminID=?").arg(QLatin1String(table)), {id});
    }
    int count(const char *table)
    {
        return db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.%1").arg(QLatin1String(table))).toInt();
    }
    // Null until an appointment has been shown, which is why some tests check form() before using
    // it.
    frmTerInfo *form() { return frmTerInfo::loaded(); }
    // Buttons by index as the tests use them: 0 opens the contact, 1 saves and closes, 2 deletes,
    // 3 shows the document, 4 hands on.
    QPushButton *button(int i) { return form()->control<QPushButton>(QStringLiteral("ctlButton_%1").arg(i)); }

    // openPerson hook calls, in order of arrival.
    std::vector<HookCall> opened;
    // refreshList hook calls, in order of arrival; tests clear it before the step they check.
    std::vector<HookCall> refreshed;
};

// Each creating kind code stores one row in its table, dated on the clock's day, owned by user 1,
// serial 1 and not done, and shows it with a title made of the kind, the keys and the day.
// Show-only codes, unknown codes and a non-numeric number create nothing, and no case raises a
// prompt.
TEST_P(Termine, CreationPerCode)
{
    const struct {
        const char *kind;
        QVariant number;
        QVariant second;
        const char *table; // nullptr: nothing is created
        const char *title;
    } cases[] = {
        {"PE", 120, 3, "MATermine", "Termin mit Mitarbeiter 120.3 am 14.12.2026"},
        {"Mitarbeiter", QStringLiteral("121"), QStringLiteral("2"), "MATermine", "Termin mit Mitarbeiter 121.2 am 14.12.2026"},
        {"PE", 122, QStringLiteral("x"), "MATermine", "Termin mit Mitarbeiter 122.1 am 14.12.2026"}, // the session's branch
        {"be", 7, 1, "BETermine", "Termin mit Bewerber 7.1 am 14.12.2026"},
        {"KL", 8, 2, "KLTermine", "Termin mit Klienten 8.2 am 14.12.2026"},
        {"KU", 500, 4, "KDTermine", "Termin mit Kunde 500.4 am 14.12.2026"},
        {"Interessent", 77, QVariant(), "INTermine", "Termin mit Interessent 77.0 am 14.12.2026"}, // group 0
        {"MA", 120, 3, nullptr, nullptr}, // shown, never created
        {"KD", 500, 4, nullptr, nullptr},
        {"XY", 120, 3, nullptr, nullptr},
        {"PE", QStringLiteral("abc"), 3, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.number.toString().toStdString());
        test::ScriptedPrompts prompts;
        // The sum over all five tables shows that exactly one row was made; the lookup in the
        // expected table below shows where.
        const int before = count("MATermine") + count("BETermine") + count("KLTermine") + count("KDTermine")
                         + count("INTermine");
        // A window left visible by the previous case would let the not-shown check pass for the
        // wrong reason, so it is hidden first.
        if (form())
            form()->hide();
        // Number and second key may come as ints or texts; a non-numeric second key still creates
        // the appointment, while a non-numeric number creates nothing.
        fktTerNeu(QString::fromUtf8(c.kind), c.number, c.second);
        const int after = count("MATermine") + count("BETermine") + count("KLTermine") + count("KDTermine")
                        + count("INTermine");
        EXPECT_TRUE(prompts.messages.empty());
        if (!c.table) {
            EXPECT_EQ(after, before);
            EXPECT_TRUE(!form() || !form()->isVisible());
            continue;
        }
        ASSERT_EQ(after, before + 1);
        // After a creation, appointmentState().id holds the new row's key.
        const QSqlRecord r = row(c.table, appointmentState().id.toLongLong());
        ASSERT_FALSE(r.isEmpty());
        EXPECT_EQ(db::dateOf(r.value(QStringLiteral("Termin1D"))), QDate(2026, 12, 14));
        EXPECT_EQ(r.value(QStringLiteral("USRIDX")).toInt(), 1);
        EXPECT_EQ(r.value(QStringLiteral("SN")).toInt(), 1);
        EXPECT_EQ(r.value(QStringLiteral("Termin1OK")).toInt(), 0);
        ASSERT_TRUE(form() && form()->isVisible());
        EXPECT_EQ(form()->windowTitle(), QString::fromUtf8(c.title));
        // The keys come from the title's fourth word: 120.3 gives ID1 120 and ID2 3, and a group
        // of 0 shows as 0.
        const QStringList keys = QString::fromUtf8(c.title).section(QLatin1Char(' '), 3, 3).split(QLatin1Char('.'));
        EXPECT_EQ(form()->control<QLineEdit>(QStringLiteral("ID1"))->text(), keys.value(0));
        EXPECT_EQ(form()->control<QLineEdit>(QStringLiteral("ID2"))->text(), keys.value(1));
        // Disponent shows the owner's user name, here user 1.
        EXPECT_EQ(form()->control<QLineEdit>(QStringLiteral("Disponent"))->text(), QStringLiteral("Anna Adler"));
    }
}

// A new appointment is made only for a contact still stored, found in the transaction that
// writes it: one deleted at another workstation (here: never stored) gets none, and is named.
TEST_P(Termine, ANewAppointmentNeedsItsContact)
{
    const struct {
        const char *kind;
        int number, second;
        const char *gone;
    } cases[] = {
        {"PE", 130, 3, "Der Mitarbeiter 130.3"},
        {"BE", 7, 2, "Der Bewerber 7.2"},
        {"KL", 9, 2, "Der Klient 9.2"},
        {"KU", 501, 4, "Der Kunde 501.4"},
        {"IN", 78, 0, "Der Interessent 78.0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        test::ScriptedPrompts prompts;
        // Each pair differs from the stored contacts in at least one key; applicant 7, for
        // example, is stored only with second key 1.
        fktTerNeu(QString::fromLatin1(c.kind), c.number, c.second);
        // No table gets a row, and the only message names the kind and the keys.
        EXPECT_EQ(count("MATermine") + count("BETermine") + count("KLTermine") + count("KDTermine") + count("INTermine"), 0);
        EXPECT_EQ(prompts.texts(), QStringList{QString::fromUtf8(c.gone) + QStringLiteral(" wurde inzwischen an einem anderen "
                                                                                           "Arbeitsplatz gelöscht. Es wurde "
                                                                                           "kein Termin angelegt.")});
        // No window is shown for an appointment that was not made.
        EXPECT_TRUE(!form() || !form()->isVisible());
    }
}

// Own appointments are editable; another user's are editable only with right 201, and checking
// that right raises no prompt.
TEST_P(Termine, ShowsTheAppointmentReadOnlyForOthersWithoutRight)
{
    const struct {
        int owner;
        bool granted;
        bool editable;
    } cases[] = {{1, false, true}, {2, true, true}, {2, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "owner " << c.owner << " right " << c.granted);
        right201(c.granted);
        test::ScriptedPrompts prompts;
        // The time is given so that the title also carries the time.
        const qint64 id = appointment("MATermine", c.owner, QStringLiteral("Rückruf"), QString(), QStringLiteral("09:30:00"));
        fktTerInfo(QStringLiteral("MA"), id, 1);
        EXPECT_TRUE(prompts.messages.empty()) << "the right is asked silently";
        ASSERT_TRUE(form()->isVisible());
        // The title carries the appointment's own day and time, not the clock's.
        EXPECT_EQ(form()->windowTitle(), QStringLiteral("Termin mit Mitarbeiter 120.3 am 01.12.2026 um 09:30"));
        EXPECT_EQ(form()->control<QPlainTextEdit>(QStringLiteral("Termin1Info"))->toPlainText(), QStringLiteral("Rückruf"));
        EXPECT_EQ(form()->control<QPlainTextEdit>(QStringLiteral("Termin1Info"))->isReadOnly(), !c.editable);
        // Without the right the date, time and done controls are disabled and the text is
        // read-only.
        for (const char *name : {"Termin1D", "Termin1Z", "Termin1OK"})
            EXPECT_EQ(form()->control<QWidget>(QString::fromLatin1(name))->isEnabled(), c.editable) << name;
        EXPECT_EQ(button(2)->isEnabled(), c.editable);
        EXPECT_EQ(button(4)->isEnabled(), c.editable);
        // The contact button stays usable on a read-only appointment.
        EXPECT_TRUE(button(0)->isEnabled());
        EXPECT_FALSE(button(3)->isEnabled()) << "no document";
    }
    // The active users by name, their index as item data, none chosen.
    auto *whos = form()->control<QComboBox>(QStringLiteral("Whos"));
    // Only two entries, because user 3 is locked and left out.
    ASSERT_EQ(whos->count(), 2);
    EXPECT_EQ(whos->itemText(0), QStringLiteral("Anna Adler"));
    EXPECT_EQ(whos->itemData(1).toInt(), 2);
    // No user is preselected, so a hand-on needs an explicit choice.
    EXPECT_EQ(whos->currentIndex(), -1);
    EXPECT_EQ(form()->control<QPushButton>(QStringLiteral("ctlButton_3"))->toolTip(), QStringLiteral("Dokument anzeigen"));

    // A document enables button 3; an unknown appointment is reported.
    const qint64 withDoc = appointment("MATermine", 1, QString(), QStringLiteral("/tmp/brief.pdf"));
    fktTerInfo(QStringLiteral("PE"), withDoc, 1);
    EXPECT_TRUE(button(3)->isEnabled());
    test::ScriptedPrompts prompts;
    // An id with no row gives one warning.
    fktTerInfo(QStringLiteral("PE"), 9999, 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Termin ist nicht vorhanden."));
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(prompts.messages[0].title, QStringLiteral("Tesk.Zy® 5.50"));
}

// Users of one name come by their index on either engine, however their rows were stored
// and changed; names that differ in case only come by their letters.
TEST_P(Termine, UsersOfOneNameComeByTheirIndex)
{
    // Three more users share user 2's name in other letter cases, stored with their indexes out of
    // order.
    for (const auto &[id, name] : {std::pair{9, "bernd bauer"}, std::pair{7, "BERND BAUER"}, std::pair{8, "Bernd Bauer"}})
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblZyUser (USRIDX, UsrName, gesperrt) VALUES (?, ?, 0)"),
                 {id, QString::fromLatin1(name)});
    // User 2's row is updated in place, so a changed row is among the equal names.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblZyUser SET gesperrt = 0 WHERE USRIDX = 2"));
    fktTerInfo(QStringLiteral("MA"), appointment("MATermine", 1), 1);
    auto *whos = form()->control<QComboBox>(QStringLiteral("Whos"));
    QList<int> shown;
    for (int i = 0; i < whos->count(); ++i)
        shown << whos->itemData(i).toInt();
    // Sorted by name character by character, capitals before small letters as in character codes,
    // then by index among equal names: user 1, then BERND BAUER (7), Bernd Bauer (2, then 8), and
    // bernd bauer (9).
    EXPECT_EQ(shown, (QList<int>{1, 7, 2, 8, 9}));
}

// Saving writes only what changed, hides the window and refills the list of the person
// the appointment belongs to; a customer's appointment refills no person list.
TEST_P(Termine, SaveWritesChangesHidesAndRefillsTheList)
{
    test::ScriptedPrompts prompts;
    const qint64 id = appointment("MATermine", 1, QStringLiteral("alt"));
    fktTerInfo(QStringLiteral("PE"), id, 1);
    // The save of an unchanged window is measured first, as the baseline that a save with changes
    // must exceed by exactly one statement.
    quint64 before = db::statementCount();
    button(1)->click();
    const quint64 unchanged = db::statementCount() - before;
    EXPECT_FALSE(form()->isVisible());
    // The refill is asked for the person list of kind 0 with keys 120 and 3, the appointment's
    // contact.
    EXPECT_EQ(refreshed, (std::vector<HookCall>{{0, 120, 3}}));

    fktTerInfo(QStringLiteral("PE"), id, 1);
    // An apostrophe in the text must be stored exactly as typed.
    form()->control<QPlainTextEdit>(QStringLiteral("Termin1Info"))->setPlainText(QStringLiteral("O'Brien anrufen"));
    form()->control<QCheckBox>(QStringLiteral("Termin1OK"))->setChecked(true);
    before = db::statementCount();
    button(1)->click();
    EXPECT_EQ(db::statementCount() - before, unchanged + 1) << "one UPDATE, and none without a change";
    const QSqlRecord r = row("MATermine", id);
    EXPECT_EQ(r.value(QStringLiteral("Termin1Info")).toString(), QStringLiteral("O'Brien anrufen"));
    EXPECT_EQ(r.value(QStringLiteral("Termin1OK")).toInt(), 1);
    // Saving leaves the owner as it was.
    EXPECT_EQ(r.value(QStringLiteral("USRIDX")).toInt(), 1);

    const qint64 customer = appointment("KDTermine", 1, QStringLiteral("Besuch"));
    // A customer appointment has no person list to refill.
    fktTerInfo(QStringLiteral("KD"), customer, 1);
    refreshed.clear();
    button(1)->click();
    EXPECT_FALSE(form()->isVisible());
    EXPECT_TRUE(refreshed.empty());
    EXPECT_TRUE(prompts.messages.empty());
}

// What is typed into the shown appointment is asked for before another appointment (or
// the same one again, a new one, the hand-on) fills the window, and before the program
// ends: Ja writes it, Nein drops it, Abbrechen keeps the window as it is, and so does a
// write the database refuses.
TEST_P(Termine, TypedTextIsAskedForBeforeTheWindowIsFilledAgain)
{
    right201(true);
    const qint64 shown = appointment("MATermine", 1, QStringLiteral("alt"));
    const qint64 other = appointment("MATermine", 1, QStringLiteral("anderer"));
    // The note that a hand-on puts before the text: the session user's name and the clock's date
    // and time, ending in CR LF.
    const QString handedOn = QStringLiteral("VON Anna Adler (14.12.26 09:30):\r\n");
    enum class Refill { Other, Same, HandOn, New, None };
    using test::Settle;
    const struct {
        const char *name;
        Refill refill; // None: the program end
        MsgResult answer;
        bool failingWrite;
        QString stored; // Termin1Info of the shown appointment afterwards
        bool stays;     // the window still shows it with the typed text
    } cases[] = {
        {"another appointment, Abbrechen", Refill::Other, MsgResult::Cancel, false, QStringLiteral("alt"), true},
        {"another appointment, Nein", Refill::Other, MsgResult::No, false, QStringLiteral("alt"), false},
        {"another appointment, Ja", Refill::Other, MsgResult::Yes, false, QStringLiteral("neu"), false},
        {"another appointment, Ja, the write fails", Refill::Other, MsgResult::Yes, true, QStringLiteral("alt"), true},
        {"the same again, Abbrechen", Refill::Same, MsgResult::Cancel, false, QStringLiteral("alt"), true},
        {"the same again, Ja", Refill::Same, MsgResult::Yes, false, QStringLiteral("neu"), false},
        {"handing on, Abbrechen", Refill::HandOn, MsgResult::Cancel, false, QStringLiteral("alt"), true},
        {"handing on, Nein", Refill::HandOn, MsgResult::No, false, handedOn + QStringLiteral("alt"), false},
        {"handing on, Ja", Refill::HandOn, MsgResult::Yes, false, handedOn + QStringLiteral("neu"), false},
        {"a new appointment, Abbrechen", Refill::New, MsgResult::Cancel, false, QStringLiteral("alt"), true},
        {"program end, Abbrechen", Refill::None, MsgResult::Cancel, false, QStringLiteral("alt"), true},
        {"program end, Ja", Refill::None, MsgResult::Yes, false, QStringLiteral("neu"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets the shown row's text and owner and deletes any appointment a case
        // created, so every case starts from the same two rows.
        db::exec(conn, QStringLiteral("UPDATE Zy.MATermine SET Termin1Info = 'alt', USRIDX = 1 WHERE TerminID = ?"), {shown});
        db::exec(conn, QStringLiteral("DELETE FROM Zy.MATermine WHERE TerminID NOT IN (?, ?)"), {shown, other});
        {
            test::ScriptedPrompts prompts;
            prompts.answer(MsgResult::No); // what a case before may have left
            fktTerInfo(QStringLiteral("PE"), shown, 1);
        }
        // The window must show the reset row before the text is typed.
        ASSERT_EQ(appointmentState().id.toLongLong(), shown);
        auto *text = form()->control<QPlainTextEdit>(QStringLiteral("Termin1Info"));
        ASSERT_EQ(text->toPlainText(), QStringLiteral("alt"));
        const QString title = form()->windowTitle();
        // The typed text is what each question is about.
        text->setPlainText(QStringLiteral("neu"));
        // The program-end cases settle through Settle::ProgramEnd and the others through
        // Settle::Reread; only the failing-write case passes MATermine as the table name.
        test::expectSettled(
            form(), c.refill == Refill::None ? Settle::ProgramEnd : Settle::Reread,
            [&] {
                switch (c.refill) {
                case Refill::Other: fktTerInfo(QStringLiteral("PE"), other, 1); break;
                case Refill::Same: fktTerInfo(QStringLiteral("PE"), shown, 1); break;
                case Refill::HandOn: {
                    auto *whos = form()->control<QComboBox>(QStringLiteral("Whos"));
                    whos->setCurrentIndex(whos->findText(QStringLiteral("Bernd Bauer")));
                    button(4)->click();
                    break;
                }
                case Refill::New: fktTerNeu(QStringLiteral("PE"), 120, 3); break;
                case Refill::None: break;
                }
            },
            c.answer, c.stays, conn, c.failingWrite ? "MATermine" : nullptr);
        // The stored text keeps "alt" on Abbrechen and on a failed write, takes the typed text on
        // Ja and the old text on Nein; a completed hand-on also puts its note before the text.
        EXPECT_EQ(row("MATermine", shown).value(QStringLiteral("Termin1Info")).toString(), c.stored);
        if (c.stays) {
            EXPECT_TRUE(form()->isVisible());
            EXPECT_EQ(appointmentState().id.toLongLong(), shown);
            EXPECT_EQ(form()->windowTitle(), title);
            EXPECT_EQ(text->toPlainText(), QStringLiteral("neu"));
            // A refill that was refused must not hand on or create anything either.
            EXPECT_EQ(row("MATermine", shown).value(QStringLiteral("USRIDX")).toInt(), 1) << "not handed on";
            EXPECT_EQ(count("MATermine"), 2) << "no appointment created";
        } else if (c.refill == Refill::Other) {
            EXPECT_EQ(appointmentState().id.toLongLong(), other);
            EXPECT_EQ(text->toPlainText(), QStringLiteral("anderer"));
        } else if (c.refill == Refill::HandOn) {
            EXPECT_EQ(row("MATermine", shown).value(QStringLiteral("USRIDX")).toInt(), 2);
            // The window shows the stored text with the CR removed, so CR LF reads as a single
            // line break.
            EXPECT_EQ(text->toPlainText(), QString(c.stored).remove(QLatin1Char('\r')));
        }
    }
}

// Own appointments, and others' with right 201, are asked for with No as the default; others'
// without the right are refused without a question. A delete hides the window and refills the
// applicant list of kind 1.
TEST_P(Termine, DeleteAsksAndChecksTheRight)
{
    const struct {
        int owner;
        bool granted;
        std::optional<MsgResult> answer; // nullopt: refused without a question
        bool deleted;
    } cases[] = {
        {1, false, MsgResult::Yes, true},
        {1, false, MsgResult::No, false},
        {2, true, MsgResult::Yes, true},
        {2, false, std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "owner " << c.owner << " right " << c.granted);
        right201(c.granted);
        const qint64 id = appointment("BETermine", c.owner);
        fktTerInfo(QStringLiteral("BE"), id, 1);
        refreshed.clear();
        test::ScriptedPrompts prompts;
        if (c.answer)
            prompts.answer(*c.answer);
        fktTerLöschen(id, 1);
        ASSERT_EQ(prompts.messages.size(), 1u);
        if (c.answer) {
            EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Termin löschen?"));
            EXPECT_EQ(prompts.messages[0].defaultButton, MsgResult::No);
        } else {
            EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Sie haben keine Berechtigung, diesen Termin zu löschen!"));
            EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Information);
        }
        // The row is gone exactly in the cases marked deleted.
        EXPECT_EQ(row("BETermine", id).isEmpty(), c.deleted);
        EXPECT_EQ(form()->isVisible(), !c.deleted);
        EXPECT_EQ(refreshed, c.deleted ? (std::vector<HookCall>{{1, 120, 3}}) : (std::vector<HookCall>{}));
    }
}

// An appointment deleted at another workstation takes no save: the window keeps what was
// typed and says so on every click, also after a first click that found it changed, and
// no appointment is made of it; closing still asks for the typed text.
TEST_P(Termine, ASaveIntoAnAppointmentDeletedElsewhereKeepsWhatIsTyped)
{
    // One run deletes the row straight away; the other deletes it after a first save has found it
    // changed.
    for (const bool changedFirst : {false, true}) {
        SCOPED_TRACE(changedFirst ? "changed, then deleted" : "deleted");
        const qint64 id = appointment("MATermine", 1, QStringLiteral("alt"));
        fktTerInfo(QStringLiteral("PE"), id, 1);
        auto *info = form()->control<QPlainTextEdit>(QStringLiteral("Termin1Info"));
        info->setPlainText(QStringLiteral("Rückruf Frau Meier wegen Vertrag"));
        test::ScriptedPrompts prompts;
        QStringList expected;
        if (changedFirst) {
            // The row is changed through conn, outside the window, while the window holds the
            // typed text.
            db::exec(conn, QStringLiteral("UPDATE Zy.MATermine SET Termin1Info = ? WHERE TerminID = ?"),
                     {QStringLiteral("von B"), id});
            // This first save sees the changed row and is refused with the changed-elsewhere text.
            button(1)->click();
            expected << test::rowChangedElsewhere();
        }
        db::exec(conn, QStringLiteral("DELETE FROM Zy.MATermine WHERE TerminID = ?"), {id});
        refreshed.clear();
        // Two saves after the delete, each told that the row is gone, so the message comes on
        // every click.
        button(1)->click();
        button(1)->click();
        expected << test::rowDeletedElsewhere() << test::rowDeletedElsewhere();
        EXPECT_EQ(prompts.texts(), expected);
        EXPECT_TRUE(form()->isVisible());
        EXPECT_EQ(info->toPlainText(), QStringLiteral("Rückruf Frau Meier wegen Vertrag"));
        // No save creates the deleted appointment again.
        EXPECT_EQ(count("MATermine"), 0);
        // The person's list is read again: it no longer offers the appointment.
        EXPECT_EQ(refreshed, (std::vector<HookCall>{{0, 120, 3}, {0, 120, 3}}));

        // Closing asks for the typed text; Nein lets it go.
        prompts.messages.clear();
        prompts.answer(MsgResult::No);
        form()->close();
        ASSERT_EQ(prompts.messages.size(), 1u);
        // Closing still offers Yes, No and Cancel for the typed text, even though the row is gone.
        EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNoCancel);
        EXPECT_FALSE(form()->isVisible());
        EXPECT_EQ(count("MATermine"), 0);
    }
}

// "aktuellen Termin löschen" deletes the appointment only as the window shows it: what
// another workstation stored since is shown, not deleted unseen; a second delete then goes.
TEST_P(Termine, ADeleteTakesOnlyTheAppointmentAsShown)
{
    const qint64 id = appointment("MATermine", 1, QStringLiteral("alt"));
    fktTerInfo(QStringLiteral("PE"), id, 1);
    // Text and date change in the table after the window has read them.
    db::exec(conn, QStringLiteral("UPDATE Zy.MATermine SET Termin1Info = ?, Termin1D = ? WHERE TerminID = ?"),
             {QStringLiteral("neu von B"), QDate(2027, 1, 8), id});
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes);
    button(2)->click();
    // Ja to the question, then the delete finds the changed row and reports it instead of
    // deleting.
    EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Termin löschen?"), test::rowChangedNotDeleted()}));
    const QSqlRecord kept = row("MATermine", id);
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_EQ(kept.value(QStringLiteral("Termin1Info")).toString(), QStringLiteral("neu von B"));
    ASSERT_TRUE(form()->isVisible());
    // The window is filled anew with the stored values, the new date included.
    EXPECT_EQ(form()->control<QPlainTextEdit>(QStringLiteral("Termin1Info"))->toPlainText(), QStringLiteral("neu von B"));
    EXPECT_EQ(form()->control<widgets::ZyDatePicker>(QStringLiteral("Termin1D"))->text(), QStringLiteral("08.01.2027"));

    prompts.messages.clear();
    prompts.answer(MsgResult::Yes);
    // The second delete matches the shown row and goes through.
    button(2)->click();
    EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Termin löschen?")});
    EXPECT_TRUE(row("MATermine", id).isEmpty());
    EXPECT_FALSE(form()->isVisible());
}

// Two workstations on one appointment: what another does while "Termin löschen?" is open
// keeps it. Handed on to another user meanwhile, it is no longer the appointment whose
// owner the right was checked for, though the window shows no field of it.
TEST_P(Termine, ADeleteKeepsAnAppointmentChangedWhileAsked)
{
    // A second connection to the same database, so the changes come from outside the session's own
    // connection.
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    qint64 id = 0;
    // Builds an action that runs sql on the other connection with the current id; id is captured
    // by reference, so each case uses the appointment made in it.
    const auto elsewhere = [&](const char *sql) {
        return [&, sql] { db::exec(other, QString::fromLatin1(sql), {id}); };
    };
    const struct {
        const char *name;
        std::function<void()> meanwhile;
        QString told; // empty: deleted
        int owner;    // stored afterwards
    } cases[] = {
        {"nothing changed", {}, {}, 0},
        {"handed on", elsewhere("UPDATE Zy.MATermine SET USRIDX = 2 WHERE TerminID = ?"), test::rowChangedNotDeleted(), 2},
        {"its text", elsewhere("UPDATE Zy.MATermine SET Termin1Info = 'neu von B' WHERE TerminID = ?"),
         test::rowChangedNotDeleted(), 1},
        {"deleted", elsewhere("DELETE FROM Zy.MATermine WHERE TerminID = ?"),
         QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht."), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        id = appointment("MATermine", 1, QStringLiteral("alt"));
        fktTerInfo(QStringLiteral("PE"), id, 1);
        test::ScriptedPrompts prompts;
        // The case's change runs while the delete question is open; the first case has none.
        test::WhileAsked meanwhile(prompts, c.meanwhile);
        prompts.answer(MsgResult::Yes);
        button(2)->click();
        QStringList told{QStringLiteral("Termin löschen?")};
        if (!c.told.isEmpty())
            told << c.told;
        EXPECT_EQ(prompts.texts(), told);
        const QSqlRecord kept = row("MATermine", id);
        // An owner of 0 in the cases means the row is expected to be gone.
        EXPECT_EQ(kept.isEmpty(), c.owner == 0);
        if (c.owner != 0) {
            EXPECT_EQ(kept.value(QStringLiteral("USRIDX")).toInt(), c.owner);
        }
    }
}

TEST_P(Termine, HandOnNamesThePreviousOwner)
{
    // Without right 201, the user's own appointment can still be handed on.
    right201(false);
    test::ScriptedPrompts prompts;
    const qint64 id = appointment("MATermine", 1, QStringLiteral("Vertrag besprechen"));
    fktTerInfo(QStringLiteral("PE"), id, 1);
    auto *whos = form()->control<QComboBox>(QStringLiteral("Whos"));
    button(4)->click(); // nobody chosen: nothing
    EXPECT_EQ(row("MATermine", id).value(QStringLiteral("USRIDX")).toInt(), 1);
    whos->setCurrentIndex(whos->findText(QStringLiteral("Bernd Bauer")));
    button(4)->click();
    QSqlRecord r = row("MATermine", id);
    EXPECT_EQ(r.value(QStringLiteral("USRIDX")).toInt(), 2);
    // The note names the previous owner and the clock's time with a two-digit year, followed by CR
    // LF and the old text.
    EXPECT_EQ(r.value(QStringLiteral("Termin1Info")).toString(),
              QStringLiteral("VON Anna Adler (14.12.26 09:30):\r\nVertrag besprechen"));
    // Shown again: now another user's, and this user lacks right 201.
    EXPECT_TRUE(form()->isVisible());
    EXPECT_EQ(form()->control<QLineEdit>(QStringLiteral("Disponent"))->text(), QStringLiteral("Bernd Bauer"));
    // Now another user's and without the right, the hand-on button is disabled.
    EXPECT_FALSE(button(4)->isEnabled());
    EXPECT_TRUE(prompts.messages.empty());

    // Handing on someone else's appointment without the right is refused with the standard text.
    fktTerUebertragen(id, 1, 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Sie haben keine Zugangsberechtigung zu dieser Funktion."));
    r = row("MATermine", id);
    EXPECT_EQ(r.value(QStringLiteral("USRIDX")).toInt(), 2);
    EXPECT_TRUE(r.value(QStringLiteral("Termin1Info")).toString().startsWith(QStringLiteral("VON Anna Adler")));
}

// "übertragen" to a user deleted or locked at another workstation after the list was read
// hands on nothing and names the user; the list of users is read again.
TEST_P(Termine, HandOnToAUserGoneOrLockedMeanwhile)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const struct {
        const char *name;
        const char *meanwhile;
        QString told;
    } cases[] = {
        {"deleted", "DELETE FROM Zy.tblZyUser WHERE USRIDX = 2",
         QStringLiteral("Der Benutzer „Bernd Bauer“ wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Der Termin wurde "
                        "nicht übertragen.")},
        {"locked", "UPDATE Zy.tblZyUser SET gesperrt = 1 WHERE USRIDX = 2",
         QStringLiteral("Der Benutzer „Bernd Bauer“ ist inzwischen gesperrt. Der Termin wurde nicht übertragen.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // User 2 is restored unlocked before each case, because the previous case deleted or
        // locked it.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblZyUser WHERE USRIDX = 2"));
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblZyUser (USRIDX, UsrName, gesperrt) VALUES (2, 'Bernd Bauer', 0)"));
        const qint64 id = appointment("MATermine", 1, QStringLiteral("Vertrag besprechen"));
        fktTerInfo(QStringLiteral("PE"), id, 1);
        auto *whos = form()->control<QComboBox>(QStringLiteral("Whos"));
        whos->setCurrentIndex(whos->findText(QStringLiteral("Bernd Bauer")));
        // The change on the other connection comes after the list was filled and user 2 was
        // chosen.
        db::exec(other, QString::fromLatin1(c.meanwhile));
        test::ScriptedPrompts prompts;
        button(4)->click();
        EXPECT_EQ(prompts.texts(), QStringList{c.told});
        const QSqlRecord r = row("MATermine", id);
        EXPECT_EQ(r.value(QStringLiteral("USRIDX")).toInt(), 1);
        EXPECT_EQ(r.value(QStringLiteral("Termin1Info")).toString(), QStringLiteral("Vertrag besprechen"));
        // The list of users is read again and no longer offers user 2.
        EXPECT_EQ(whos->findText(QStringLiteral("Bernd Bauer")), -1);
    }
}

// "übertragen" of an appointment deleted at another workstation hands on nothing: asked
// for what the window holds (the user chosen counts), Nein goes on to the hand-on, which
// says the appointment is gone; Ja says the input was not stored. Either way the person's
// list is read again.
TEST_P(Termine, HandOnOfAnAppointmentDeletedElsewhere)
{
    const struct {
        MsgResult answer;
        QString told;
    } cases[] = {
        {MsgResult::No, QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Der Termin wurde "
                                       "nicht übertragen.")},
        {MsgResult::Yes, test::rowDeletedElsewhere()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer == MsgResult::No ? "Nein" : "Ja");
        const qint64 id = appointment("MATermine", 1, QStringLiteral("Vertrag besprechen"));
        {
            test::ScriptedPrompts prompts;
            prompts.answer(MsgResult::No); // what the case before left in the window
            fktTerInfo(QStringLiteral("PE"), id, 1);
        }
        // The typed text and the chosen user make the window count as changed, so the hand-on
        // first asks whether to save.
        form()->control<QPlainTextEdit>(QStringLiteral("Termin1Info"))->setPlainText(QStringLiteral("Rückruf"));
        auto *whos = form()->control<QComboBox>(QStringLiteral("Whos"));
        whos->setCurrentIndex(whos->findText(QStringLiteral("Bernd Bauer")));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.MATermine WHERE TerminID = ?"), {id});
        refreshed.clear();
        test::ScriptedPrompts prompts;
        prompts.answer(c.answer);
        button(4)->click();
        // The one scripted answer must be used up by the save question.
        EXPECT_TRUE(prompts.allAnswersUsed());
        EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Änderungen speichern?"), c.told}));
        // The second message is a warning in both cases.
        EXPECT_EQ(prompts.messages.back().icon, MsgIcon::Warning);
        EXPECT_EQ(count("MATermine"), 0);
        EXPECT_EQ(refreshed, (std::vector<HookCall>{{0, 120, 3}}));
    }
}

TEST_P(Termine, DocumentOutcomes)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("brief.pdf"));
    {
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("Brief"));
    }
    const QString missing = dir.filePath(QStringLiteral("fehlt.pdf"));
    const qint64 shown = appointment("MATermine", 1, QString(), pdf);
    const qint64 empty = appointment("MATermine", 1);
    const qint64 gone = appointment("MATermine", 1, QString(), missing);
    fktTerInfo(QStringLiteral("PE"), shown, 1);
    const struct {
        qint64 id;
        QString message; // empty: shown in the viewer
    } cases[] = {
        {shown, QString()},
        {empty, QStringLiteral("Diesem Termineintrag ist kein Dokument zugeordnet.")},
        {gone, QStringLiteral("Das diesem Termineintrag zugeordnete Dokument (%1) existiert nicht.").arg(missing)},
        {4711, QStringLiteral("Termineintrag ist nicht vorhanden.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        test::ScriptedPrompts prompts;
        // Outcomes: the viewer for an existing file, and a warning for no document, for a missing
        // file (naming its path) and for an id with no row.
        fktTerShowDok(c.id, 1);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompts.messages.empty());
            EXPECT_EQ(zypdf::shownFile(), pdf);
        } else {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].text, c.message);
            EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Warning);
        }
    }
}

// Button 0 opens the person for the three person kinds, as kinds 0, 1 and 2; customer and prospect
// appointments open nothing.
TEST_P(Termine, ContactOpensPersonsOnly)
{
    const struct {
        const char *table;
        const char *kind;
        std::vector<HookCall> opened;
    } cases[] = {
        {"MATermine", "PE", {{0, 120, 3}}},
        {"BETermine", "BE", {{1, 120, 3}}},
        {"KLTermine", "KL", {{2, 120, 3}}},
        {"KDTermine", "KU", {}},
        {"INTermine", "IN", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        opened.clear();
        fktTerInfo(QString::fromLatin1(c.kind), appointment(c.table, 1), 1);
        button(0)->click();
        EXPECT_EQ(opened, c.opened);
    }
    opened.clear();
    // A non-numeric key opens nothing.
    fktTerKontaktOpen(QStringLiteral("abc"), 3);
    EXPECT_TRUE(opened.empty());
}

// The appointment's date, read from the database and shown, is typed over after a
// click into it and Ctrl+A and saved; a text that is no date is refused naming the field.
TEST_P(Termine, DateTypedOverTheShownOneIsSaved)
{
    // Full date, unpadded day and month, digits only, two-digit year, a pasted text, and an
    // impossible day that is refused.
    const struct {
        const char *typed;  // nullptr: pasted
        const char *pasted;
        QDate saved;        // invalid: refused, the stored date stays
    } cases[] = {
        {"16.12.2026", nullptr, QDate(2026, 12, 16)}, {"16.1.2027", nullptr, QDate(2027, 1, 16)},
        {"17122026", nullptr, QDate(2026, 12, 17)},   {"1.12.26", nullptr, QDate(2026, 12, 1)},
        {nullptr, "18.12.2026", QDate(2026, 12, 18)}, {"31.02.2026", nullptr, QDate()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : c.pasted);
        qint64 id = 0;
        widgets::ZyDatePicker *date = nullptr;
        test::ScriptedPrompts prompts;
        // A click 12 pixels in, then Ctrl+A selects the whole text to type over.
        ASSERT_NO_FATAL_FAILURE(clickIntoDateOf(QDate(2026, 12, 9), 12, id, date));
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        if (c.typed) {
            QTest::keyClicks(date, QString::fromLatin1(c.typed));
        } else {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            QTest::keyClick(date, Qt::Key_V, Qt::ControlModifier);
        }
        // Tab leaves the field, and the refused case's message is expected by then.
        QTest::keyClick(date, Qt::Key_Tab);
        if (!c.saved.isValid()) {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_TRUE(prompts.messages[0].text.startsWith(QString::fromUtf8("Ungültige Eingabe im Feld 'Termin': „31.02.2026“.")))
                << prompts.messages[0].text.toStdString();
        }
        // Saved afterwards: a refused text leaves the date that was stored.
        button(1)->click();
        EXPECT_EQ(db::dateOf(row("MATermine", id).value(QStringLiteral("Termin1D"))),
                  c.saved.isValid() ? c.saved : QDate(2026, 12, 9));
    }
}

// Part of the appointment's date, read from the database and shown, is corrected in
// place and saved as the whole text reads; a text that is no date stays shown, is refused
// naming the field, and the stored date is kept.
TEST_P(Termine, APartOfTheShownDateCorrectedIsSaved)
{
    // Each correction from dateCorrections sends its own keys after a click 30 pixels in, so only
    // part of the shown date is replaced.
    for (const test::DateCorrection &c : test::dateCorrections()) {
        SCOPED_TRACE(c.name);
        qint64 id = 0;
        widgets::ZyDatePicker *date = nullptr;
        test::ScriptedPrompts prompts;
        ASSERT_NO_FATAL_FAILURE(clickIntoDateOf(QDate(2025, 3, 15), 30, id, date));
        c.keys(date);
        QTest::keyClick(date, Qt::Key_Tab);
        EXPECT_FALSE(date->hasFocus());
        // A valid result is shown reformatted as dd.MM.yyyy; an invalid one keeps the text as
        // typed.
        const QString shown = c.date.isValid() ? c.date.toString(QStringLiteral("dd.MM.yyyy")) : QString::fromLatin1(c.shown);
        EXPECT_EQ(date->text(), shown);
        button(1)->click();
        const QString texts = prompts.texts().join(u'|');
        if (c.date.isValid()) {
            EXPECT_TRUE(prompts.messages.empty()) << texts.toStdString();
        } else {
            EXPECT_TRUE(texts.startsWith(QString::fromUtf8("Ungültige Eingabe im Feld 'Termin': „%1“.").arg(shown)))
                << texts.toStdString();
            EXPECT_EQ(date->text(), shown);
        }
        // Only a valid correction is stored; otherwise the date read at the start stays.
        EXPECT_EQ(db::dateOf(row("MATermine", id).value(QStringLiteral("Termin1D"))), c.date.isValid() ? c.date : QDate(2025, 3, 15));
        if (form())
            form()->hide();
    }
}

// An appointment cannot be without its day: its date erased or typed as no date, "Speichern
// und schließen" and the program end store nothing, name the field on every try and leave
// the window open with the text for correcting; corrected, the day is stored.
TEST_P(Termine, AnAppointmentIsNeverSavedWithoutItsDay)
{
    const struct {
        const char *typed;
        const char *refusal;
    } cases[] = {
        {"", "Bitte geben Sie im Feld 'Termin' ein Datum ein."},
        {"31.02.2026", "Ungültige Eingabe im Feld 'Termin': „31.02.2026“."},
        {"abc", "Ungültige Eingabe im Feld 'Termin': „abc“."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        qint64 id = 0;
        widgets::ZyDatePicker *date = nullptr;
        test::ScriptedPrompts prompts;
        ASSERT_NO_FATAL_FAILURE(clickIntoDateOf(QDate(2026, 12, 9), 12, id, date));
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        // Delete after select-all empties the field, so the first case types nothing at all.
        QTest::keyClick(date, Qt::Key_Delete);
        QTest::keyClicks(date, QString::fromLatin1(c.typed));
        QTest::keyClick(date, Qt::Key_Return);
        // Two clicks, because the refusal must come on every try and not only on the first.
        for (int click = 1; click <= 2; ++click) {
            SCOPED_TRACE(click);
            prompts.messages.clear();
            QTest::mouseClick(button(1), Qt::LeftButton);
            ASSERT_EQ(prompts.messages.size(), 1u) << prompts.texts().join(u'|').toStdString();
            EXPECT_TRUE(prompts.messages[0].text.startsWith(QString::fromUtf8(c.refusal))) << prompts.messages[0].text.toStdString();
            EXPECT_EQ(db::dateOf(row("MATermine", id).value(QStringLiteral("Termin1D"))), QDate(2026, 12, 9));
            EXPECT_TRUE(form()->isVisible());
            EXPECT_EQ(date->text(), QString::fromLatin1(c.typed));
        }
        // The program end asks, the save is refused again, and the window stays.
        prompts.messages.clear();
        prompts.answer(MsgResult::Yes);
        // At the program end, Ja tries the save, which is refused, so settling reports false and
        // the window stays.
        EXPECT_FALSE(settleAllPendingEdits());
        EXPECT_TRUE(prompts.texts().join(u'|').contains(QString::fromUtf8(c.refusal))) << prompts.texts().join(u'|').toStdString();
        EXPECT_EQ(db::dateOf(row("MATermine", id).value(QStringLiteral("Termin1D"))), QDate(2026, 12, 9));
        // Corrected, it is stored.
        date->setFocus();
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(date, QStringLiteral("10.12.2026"));
        prompts.messages.clear();
        QTest::mouseClick(button(1), Qt::LeftButton);
        EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join(u'|').toStdString();
        // Once corrected, the date is stored and the window closes without a message.
        EXPECT_EQ(db::dateOf(row("MATermine", id).value(QStringLiteral("Termin1D"))), QDate(2026, 12, 10));
        EXPECT_FALSE(form()->isVisible());
    }
}

// Every Termine test runs once for each engine from test::engines, with the engine's name in the
// test name.
INSTANTIATE_TEST_SUITE_P(Engines, Termine, testing::ValuesIn(test::engines()), test::engineName);
