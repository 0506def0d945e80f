#include "database/hoursweeks.h"
#include "database/procedures/registry.h"
#include "dispo/board/stunden.h"
#include "dispofixture.h"

#include "testsupport/prompts.h"

using namespace zy;

namespace {

const QString kNotPossible = QString::fromUtf8("\rÜbertrragung in die Stundenerfassung nicht möglich.");
const QString kQuestion = QString::fromUtf8("Dispo-Vorgang in Stundenerfassung übertragen?\rVorhandene Eintragungen werden "
                                            "überschrieben!");

} // namespace

// Employee 42 of branch 1 with 40 weekly hours, no tariff; the user 1 works with the
// rights of group 5.
class Transfer : public DispoTest {
protected:
    void SetUp() override
    {
        DispoTest::SetUp();
        employee(42, 1, QStringLiteral("Muster"), QStringLiteral("Max"), QDate(2020, 1, 1));
        weeklyHours(40);
        allg.setUser_lngGrpID(5);
        allg.setUser_lngGrpSN(1);
        allg.setUser_lngLevel(10);
    }
    void TearDown() override
    {
        dispo::setProcedureCall({});
        DispoTest::TearDown();
    }
    void weeklyHours(double hours)
    {
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET wostd = ?, TarBindung = 0 WHERE persnr = 42"), {hours});
    }
    // The week rows as "year/month/week: hours and code of each day" ("-" for none).
    QStringList weeks()
    {
        QStringList out;
        db::Result r = db::exec(conn, QStringLiteral("SELECT Jahr, Monat, kw, T1d, T2d, T3d, T4d, T5d, T6d, T7d, T1d_code, "
                                                     "T2d_code, T3d_code, T4d_code, T5d_code, T6d_code, T7d_code "
                                                     "FROM Zy.tblStd WHERE persnr = 42 AND Fil = 1 AND ID = 0 "
                                                     "ORDER BY Jahr, Monat, kw"));
        while (r.next()) {
            QStringList days;
            for (int d = 0; d < 7; ++d) {
                const QVariant h = db::value(r, 3 + d), c = db::value(r, 10 + d);
                days << (h.isNull() ? QStringLiteral("-") : QString::number(h.toDouble()))
                            + (c.isNull() ? QStringLiteral("-") : c.toString());
            }
            out << QStringLiteral("%1/%2/%3: %4").arg(db::value(r, 0).toInt()).arg(db::value(r, 1).toInt())
                       .arg(db::value(r, 2).toInt()).arg(days.join(QLatin1Char(' ')));
        }
        return out;
    }
    // The vacation days taken in the year up to the month, as the master record counts
    // them in a week of that many working days.
    double vacationTaken(int year, int month, const QVariant &workingDays = QVariant())
    {
        db::ProcArgs args{{QStringLiteral("lngPNr"), 42},
                          {QStringLiteral("lngMandant"), 1},
                          {QStringLiteral("lngJahr"), year},
                          {QStringLiteral("lngMonat"), month}};
        if (workingDays.isValid()) {
            args << db::ProcArg{QStringLiteral("lngArbTage"), workingDays};
        }
        return db::Procedures::call(conn, QStringLiteral("Zy.prcUrlTatsaechl"), args).value(0, 1).toDouble();
    }
    // The hours of the month's week rows, as the month's figure adds them.
    double monthHours(int year, int month)
    {
        return db::Procedures::call(conn, QStringLiteral("Zy.prcMitAZ"),
                                    {{QStringLiteral("lngPNr"), 42},
                                     {QStringLiteral("lngMandant"), 1},
                                     {QStringLiteral("lngJahr"), year},
                                     {QStringLiteral("lngMonat"), month}})
            .value(0, 0)
            .toDouble();
    }
};

// The status decides: "U" writes the weekdays and books them, "K" writes them and
// books nothing, a lower-case "u" counts as "U"; any other status is refused with its
// warning and nothing is written.
TEST_P(Transfer, StatusDecidesWhatIsWrittenAndBooked)
{
    // Monday 13.05. to Sunday 19.05.2024, calendar week 20.
    const QString all8U = QStringLiteral("2024/5/20: 8U 8U 8U 8U 8U -- --");
    const struct {
        const char *status;
        QStringList weeks;
        QStringList messages;
        double vacation;
    } cases[] = {
        {"U", {all8U}, {kQuestion, QStringLiteral("Es wurden 5 Tage vom Urlaubskonto abgebucht.")}, 5},
        {"u", {all8U}, {kQuestion, QStringLiteral("Es wurden 5 Tage vom Urlaubskonto abgebucht.")}, 5},
        {"K", {QStringLiteral("2024/5/20: 8K 8K 8K 8K 8K -- --")}, {kQuestion}, 0},
        {"D", {}, {QString::fromUtf8("Es können nur 'K' und 'U' übernommen werden..") + kNotPossible}, 0},
        {"?", {}, {QString::fromUtf8("Es können nur 'K' und 'U' übernommen werden..") + kNotPossible}, 0},
        {"", {}, {QString::fromUtf8("Es können nur 'K' und 'U' übernommen werden..") + kNotPossible}, 0},
    };
    for (const auto &c : cases) {
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblStd"));
        const int dnr = entry(42, 1, QDate(2024, 5, 13), QDate(2024, 5, 19), QString::fromLatin1(c.status), 1);
        test::ScriptedPrompts prompts;
        if (c.messages.size() > 0 && c.messages[0] == kQuestion)
            prompts.answer(MsgResult::Yes);
        dispo::fktDisStd(dnr, kSN);
        EXPECT_EQ(prompts.texts(), c.messages) << c.status;
        EXPECT_EQ(weeks(), c.weeks) << c.status;
        EXPECT_EQ(vacationTaken(2024, 5), c.vacation) << c.status;
        if (!prompts.messages.empty() && prompts.messages[0].text == kQuestion) {
            EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNo);
            EXPECT_EQ(prompts.messages[0].defaultButton, std::optional<MsgResult>(MsgResult::No));
        }
    }
}

// Every check that fails shows its own warning; entry 0 and a missing entry do nothing.
TEST_P(Transfer, MissingDatesAndStatusWarnEachAndAnswerNoWritesNothing)
{
    const int none = entry(42, 1, QDate(), QDate(), QStringLiteral("D"), 1);
    {
        test::ScriptedPrompts prompts;
        dispo::fktDisStd(none, kSN);
        EXPECT_EQ(prompts.texts(), (QStringList{QStringLiteral("Beginn-Datum nicht festgelegt.") + kNotPossible,
                                                QStringLiteral("Ende-Datum nicht festgelegt.") + kNotPossible,
                                                QString::fromUtf8("Es können nur 'K' und 'U' übernommen werden..")
                                                    + kNotPossible}));
        for (const auto &m : prompts.messages) {
            EXPECT_EQ(m.icon, MsgIcon::Warning);
            EXPECT_EQ(m.title, QStringLiteral("Tesk.Zy® 5.50"));
        }
    }
    const int vacation = entry(42, 1, QDate(2024, 5, 13), QDate(2024, 5, 17), QStringLiteral("U"), 1);
    test::ScriptedPrompts prompts;
    dispo::fktDisStd(0, kSN);
    dispo::fktDisStd(vacation + 100, kSN);
    EXPECT_TRUE(prompts.messages.empty());
    prompts.answer(MsgResult::No);
    dispo::fktDisStd(vacation, kSN);
    EXPECT_EQ(prompts.texts(), QStringList{kQuestion});
    EXPECT_TRUE(weeks().isEmpty());
}

// The daily hours: the weekly hours divided by 6 with six working days (setting row
// 74), else by 5; existing days of the week are replaced, the others kept.
TEST_P(Transfer, DailyHoursFromTheWeeklyHoursAndTheWorkingDays)
{
    const struct {
        double weekly;
        QVariant workingDays;
        const char *week;
    } cases[] = {
        {36, 6, "2024/5/20: 6K 6K 6K -- -- 2.5- --"},
        {40, QVariant(), "2024/5/20: 8K 8K 8K -- -- 2.5- --"},
        {40, 5, "2024/5/20: 8K 8K 8K -- -- 2.5- --"},
        {38.5, QVariant(), "2024/5/20: 7.7K 7.7K 7.7K -- -- 2.5- --"},
    };
    for (const auto &c : cases) {
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblStd"));
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblStd (persnr, Fil, Jahr, Monat, kw, ID, Abgerechnet, T1d, T1d_code, "
                                      "T6d) VALUES (42, 1, 2024, 5, 20, 0, 0, 3, 'U', 2.5)"));
        weeklyHours(c.weekly);
        allg.fktPsySet(74, 1, c.workingDays);
        const int dnr = entry(42, 1, QDate(2024, 5, 13), QDate(2024, 5, 15), QStringLiteral("K"), 1);
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        dispo::fktDisStd(dnr, kSN);
        EXPECT_EQ(weeks(), QStringList{QString::fromLatin1(c.week)}) << c.weekly;
    }
}

// The days that book follow the working days of the week (setting row 74): with six,
// Monday to Saturday get the weekly hours / 6 and a vacation books six days, so that a
// whole absent week carries the weekly hours; with five (or none), Monday to Friday.
// Sunday is never written.
TEST_P(Transfer, TheWorkingDaysDecideTheDaysThatBook)
{
    const struct {
        const char *name;
        double weekly;
        QVariant workingDays;
        const char *status;
        QDate first, last;
        const char *week;
        double hours;   // the month's hours afterwards
        int booked;     // -1: no count message
    } cases[] = {
        {"six days, vacation Monday to Saturday", 39, 6, "U", QDate(2026, 12, 21), QDate(2026, 12, 26),
         "2026/12/52: 6.5U 6.5U 6.5U 6.5U 6.5U 6.5U --", 39, 6},
        {"six days, vacation Monday to Sunday", 36, 6, "U", QDate(2024, 5, 13), QDate(2024, 5, 19),
         "2024/5/20: 6U 6U 6U 6U 6U 6U --", 36, 6},
        {"six days, sickness Monday to Sunday", 36, 6, "K", QDate(2024, 5, 13), QDate(2024, 5, 19),
         "2024/5/20: 6K 6K 6K 6K 6K 6K --", 36, -1},
        {"six days as text", 36, QStringLiteral("6"), "U", QDate(2024, 5, 13), QDate(2024, 5, 19),
         "2024/5/20: 6U 6U 6U 6U 6U 6U --", 36, 6},
        {"five days, vacation Monday to Saturday", 39, 5, "U", QDate(2026, 12, 21), QDate(2026, 12, 26),
         "2026/12/52: 7.8U 7.8U 7.8U 7.8U 7.8U -- --", 39, 5},
        {"no setting, vacation Monday to Sunday", 40, QVariant(), "U", QDate(2024, 5, 13), QDate(2024, 5, 19),
         "2024/5/20: 8U 8U 8U 8U 8U -- --", 40, 5},
        // Six days only for exactly 6: a value that rounds to 6 is a five-day week, and one
        // too large for a whole number no failure.
        {"5,5 as text", 40, QStringLiteral("5,5"), "U", QDate(2024, 5, 13), QDate(2024, 5, 19),
         "2024/5/20: 8U 8U 8U 8U 8U -- --", 40, 5},
        {"5.5", 40, 5.5, "U", QDate(2024, 5, 13), QDate(2024, 5, 19), "2024/5/20: 8U 8U 8U 8U 8U -- --", 40, 5},
        {"6,4 as text", 40, QStringLiteral("6,4"), "U", QDate(2024, 5, 13), QDate(2024, 5, 19),
         "2024/5/20: 8U 8U 8U 8U 8U -- --", 40, 5},
        {"6.5", 40, 6.5, "U", QDate(2024, 5, 13), QDate(2024, 5, 19), "2024/5/20: 8U 8U 8U 8U 8U -- --", 40, 5},
        {"99999999999", 40, QStringLiteral("99999999999"), "U", QDate(2024, 5, 13), QDate(2024, 5, 19),
         "2024/5/20: 8U 8U 8U 8U 8U -- --", 40, 5},
        {"6,0 as text", 36, QStringLiteral("6,0"), "U", QDate(2024, 5, 13), QDate(2024, 5, 19),
         "2024/5/20: 6U 6U 6U 6U 6U 6U --", 36, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblStd"));
        weeklyHours(c.weekly);
        allg.fktPsySet(74, 1, c.workingDays);
        const int dnr = entry(42, 1, c.first, c.last, QString::fromLatin1(c.status), 1);
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        dispo::fktDisStd(dnr, kSN);
        QStringList messages{kQuestion};
        if (c.booked >= 0) {
            messages << QStringLiteral("Es wurden %1 Tage vom Urlaubskonto abgebucht.").arg(c.booked);
        }
        EXPECT_EQ(prompts.texts(), messages);
        EXPECT_EQ(weeks(), QStringList{QString::fromLatin1(c.week)});
        EXPECT_EQ(monthHours(c.first.year(), c.first.month()), c.hours);
        // The days as the program hands them to the count, read from the setting as it reads them.
        EXPECT_EQ(vacationTaken(c.first.year(), c.first.month(),
                                c.workingDays.isValid() ? QVariant(db::workingDaysPerWeek(c.workingDays)) : QVariant()),
                  std::max(c.booked, 0));
    }
}

// A week across a month end has a row in each month; only its weekdays Monday to
// Friday of the vacation are written and booked.
TEST_P(Transfer, AWeekAcrossTheMonthEndGivesTwoRows)
{
    // Monday 29.04. to Sunday 05.05.2024, calendar week 18.
    const int dnr = entry(42, 1, QDate(2024, 4, 29), QDate(2024, 5, 5), QStringLiteral("U"), 1);
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes);
    dispo::fktDisStd(dnr, kSN);
    EXPECT_EQ(weeks(), (QStringList{QStringLiteral("2024/4/18: 8U 8U -- -- -- -- --"),
                                    QStringLiteral("2024/5/18: -- -- 8U 8U 8U -- --")}));
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("Es wurden 5 Tage vom Urlaubskonto abgebucht."));
    EXPECT_EQ(vacationTaken(2024, 4), 2);
    EXPECT_EQ(vacationTaken(2024, 5), 5);
}

// A vacation or sickness from Friday to Tuesday writes the daily hours on Friday, Monday
// and Tuesday only, as the decimal the weekly hours give (39 / 5 = 7.8 exactly), and a
// vacation books those three days; what the weekend holds stays.
TEST_P(Transfer, OnlyTheBookedWeekdaysGetTheDailyHours)
{
    weeklyHours(39);
    const struct {
        const char *status;
        QStringList messages;
        double vacation;
    } cases[] = {
        {"U", {kQuestion, QStringLiteral("Es wurden 3 Tage vom Urlaubskonto abgebucht.")}, 3},
        {"K", {kQuestion}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblStd"));
        // Saturday 19.12.2026 was worked.
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblStd (persnr, Fil, Jahr, Monat, kw, ID, Abgerechnet, T6d) "
                                      "VALUES (42, 1, 2026, 12, 51, 0, 0, 4)"));
        const QString code = QString::fromLatin1(c.status);
        const int dnr = entry(42, 1, QDate(2026, 12, 18), QDate(2026, 12, 22), code, 1);
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        dispo::fktDisStd(dnr, kSN);
        EXPECT_EQ(prompts.texts(), c.messages);
        EXPECT_EQ(weeks(), (QStringList{QStringLiteral("2026/12/51: -- -- -- -- 7.8%1 4- --").arg(code),
                                        QStringLiteral("2026/12/52: 7.8%1 7.8%1 -- -- -- -- --").arg(code)}));
        // Stored as the decimal itself, not as a widened single.
        db::Result r = db::exec(conn, QStringLiteral("SELECT T5d FROM Zy.tblStd WHERE kw = 51 UNION ALL "
                                                     "SELECT T1d FROM Zy.tblStd WHERE kw = 52 UNION ALL "
                                                     "SELECT T2d FROM Zy.tblStd WHERE kw = 52"));
        int days = 0;
        for (; r.next(); ++days) {
            const double stored = db::value(r, 0).toDouble();
            EXPECT_EQ(stored, 7.8) << QString::number(stored, 'g', 17).toStdString();
        }
        EXPECT_EQ(days, 3);
        EXPECT_EQ(vacationTaken(2026, 12), c.vacation);
    }
}

// A transfer that would write into a settled month (a week row of that month, ID 0, is
// marked Abgerechnet) is refused with the month named: nothing is written in any month
// of the entry, and no vacation is booked.
TEST_P(Transfer, ASettledMonthRefusesTheWholeTransfer)
{
    weeklyHours(39);
    const QString settledDecember =
        QString::fromUtf8("Der Monat 12/2026 war bereits abgerechnet. Buchungen sind nicht mehr möglich.");
    const struct {
        const char *name;
        QDate first, last;
        const char *status;
        int settledWeek; // the December week row marked settled
    } cases[] = {
        {"vacation in the settled week", QDate(2026, 12, 7), QDate(2026, 12, 9), "U", 50},
        {"sickness in the settled week", QDate(2026, 12, 7), QDate(2026, 12, 9), "K", 50},
        {"a week without a row in a settled month", QDate(2026, 12, 21), QDate(2026, 12, 23), "U", 50},
        {"November open, December settled", QDate(2026, 11, 26), QDate(2026, 12, 8), "U", 50},
        {"the settled week row lies in November's part", QDate(2026, 11, 30), QDate(2026, 12, 1), "U", 49},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblStd"));
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblStd (persnr, Fil, Jahr, Monat, kw, ID, Abgerechnet, T1d, T1d_code, "
                                      "T2d, T2d_code) VALUES (42, 1, 2026, 12, ?, 0, 1, 8, 'F', 7.25, 'F')"),
                 {c.settledWeek});
        db::exec(conn, QStringLiteral("INSERT INTO Zy.tblStd (persnr, Fil, Jahr, Monat, kw, ID, Abgerechnet, T4d) "
                                      "VALUES (42, 1, 2026, 11, 48, 0, 0, 6)"));
        const QStringList before = weeks();
        const int dnr = entry(42, 1, c.first, c.last, QString::fromLatin1(c.status), 1);
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        dispo::fktDisStd(dnr, kSN);
        EXPECT_EQ(prompts.texts(), (QStringList{kQuestion, settledDecember}));
        EXPECT_EQ(prompts.messages.back().icon, MsgIcon::Warning);
        EXPECT_EQ(weeks(), before);
        EXPECT_EQ(vacationTaken(2026, 12), 0);
    }
}

// Another dispatcher's entry needs right 111 for its branch, as a change does.
TEST_P(Transfer, AnotherUsersEntryNeedsRight111)
{
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblGrpRechte (GrpID, GrpSN, MenID, Mandant, Recht) VALUES (5, 1, 111, 0, 0)"));
    const int dnr = entry(42, 1, QDate(2024, 5, 13), QDate(2024, 5, 17), QStringLiteral("U"), 2);
    test::ScriptedPrompts prompts;
    dispo::fktDisStd(dnr, kSN);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("'Bernd Dispo'")));
    EXPECT_TRUE(prompts.messages[0].text.endsWith(QString::fromUtf8("geändert werden!")));
    EXPECT_TRUE(weeks().isEmpty());
}

// The question is asked for the entry as read before it: while it is open another clerk
// deletes the entry, changes its status or days, or deletes the employee. Ja then writes no
// hours and books no vacation, and the clerk is told what happened; the board shows the
// entry as stored, or no longer.
TEST_P(Transfer, WritesNothingForAnEntryChangedOrDeletedWhileAsked)
{
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const QString changed = QString::fromUtf8("Der Dispo-Vorgang wurde inzwischen an einem anderen Arbeitsplatz geändert und "
                                              "wurde nicht in die Stundenerfassung übertragen. Die Dispotafel zeigt ihn jetzt "
                                              "so, wie er gespeichert ist.");
    const struct Case {
        const char *name;
        const char *meanwhile; // by the other clerk, the entry's number bound
        QStringList told;      // after the question
        int booked;            // vacation days
        int shownEntries;      // the employee's entries on the board afterwards
    } cases[] = {
        {"nothing happens", "UPDATE Zy.tblDispo SET Bemerkung = Bemerkung WHERE DNr = ?",
         {QStringLiteral("Es wurden 5 Tage vom Urlaubskonto abgebucht.")}, 5, 1},
        {"deleted", "DELETE FROM Zy.tblDispo WHERE DNr = ?",
         {QStringLiteral("Der Dispo-Vorgang wurde inzwischen an einem anderen Arbeitsplatz gelöscht.")}, 0, 0},
        {"its status set to D", "UPDATE Zy.tblDispo SET status = 'D' WHERE DNr = ?", {changed}, 0, 1},
        {"its days moved", "UPDATE Zy.tblDispo SET ende = '2024-05-15' WHERE DNr = ?", {changed}, 0, 1},
        {"the employee deleted", "DELETE FROM Zy.tblPers WHERE persnr = 42 AND Fil = 1 AND ? > 0",
         {QString::fromUtf8("Der Mitarbeiter 42.1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Der "
                            "Dispo-Vorgang wurde nicht in die Stundenerfassung übertragen.")},
         0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblStd"));
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblDispo"));
        if (db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers WHERE persnr = 42")).toInt() == 0) {
            employee(42, 1, QStringLiteral("Muster"), QStringLiteral("Max"), QDate(2020, 1, 1));
            weeklyHours(40);
        }
        const int dnr = entry(42, 1, QDate(2024, 5, 13), QDate(2024, 5, 17), QStringLiteral("U"), 1);
        dispo::fktDisLaden();
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::Yes);
        {
            test::WhileAsked meanwhile(prompts, [&] { db::exec(other, QString::fromUtf8(c.meanwhile), {dnr}); });
            dispo::fktDisStd(dnr, kSN);
        }
        EXPECT_EQ(prompts.texts(), QStringList{kQuestion} + c.told);
        EXPECT_EQ(weeks().isEmpty(), c.booked == 0);
        EXPECT_EQ(vacationTaken(2024, 5), c.booked);
        int shown = 0;
        for (int row : board().topRows())
            if (board().row(row).key == 42)
                shown += int(board().childRows(row).size());
        EXPECT_EQ(shown, c.shownEntries);
    }
}

// A failure half-way leaves hours and vacation as they were, and is reported once.
TEST_P(Transfer, AFailureOnTheThirdDayLeavesNothingWritten)
{
    int urlCalls = 0;
    dispo::setProcedureCall([&](const QSqlDatabase &db, const QString &name, const db::ProcArgs &args) {
        if (name == QLatin1String("prcUrl") && ++urlCalls == 3)
            throw db::DbError(QStringLiteral("prcUrl: Test"));
        return db::Procedures::call(db, name, args);
    });
    const int dnr = entry(42, 1, QDate(2024, 5, 13), QDate(2024, 5, 17), QStringLiteral("U"), 1);
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes);
    prompts.answer(MsgResult::No); // the error routine's offer to mail
    dispo::fktDisStd(dnr, kSN);
    EXPECT_EQ(urlCalls, 3);
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_TRUE(prompts.messages[1].text.startsWith(QStringLiteral("FEHLER in fktDisStd:\rZeile: 29562\r")))
        << prompts.messages[1].text.toStdString();
    EXPECT_TRUE(weeks().isEmpty());
}

// prcUrl books a day whose week row carries "U" exactly, Monday to Friday, and Saturday
// too in a week of six working days; Sunday never.
TEST_P(Transfer, VacationProcedureBooksWorkingDaysCodedU)
{
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblStd (persnr, Fil, Jahr, Monat, kw, ID, Abgerechnet, T1d_code, T2d_code, "
                                  "T3d_code, T6d_code, T7d_code) VALUES (42, 1, 2024, 5, 20, 0, 0, 'U', 'u', 'K', 'U', 'U')"));
    const QVariant none;
    const struct {
        int persnr, month, week, day;
        QVariant workingDays;
        int booked;
    } cases[] = {
        {42, 5, 20, 1, none, 1}, {42, 5, 20, 2, none, 0}, {42, 5, 20, 3, none, 0}, {42, 5, 20, 4, none, 0},
        {42, 5, 20, 6, none, 0}, {42, 5, 20, 6, 5, 0},    {42, 5, 20, 6, 6, 1},    {42, 5, 20, 7, 6, 0},
        {42, 5, 20, 1, 6, 1},    {42, 5, 20, 2, 6, 0},    {42, 5, 21, 1, none, 0}, {42, 4, 20, 1, none, 0},
        {43, 5, 20, 1, none, 0},
    };
    for (const auto &c : cases) {
        db::ProcArgs args{{QStringLiteral("lngPNr"), c.persnr}, {QStringLiteral("lngMandant"), 1},
                          {QStringLiteral("lngJahr"), 2024},    {QStringLiteral("lngMonat"), c.month},
                          {QStringLiteral("lngKW"), c.week},    {QStringLiteral("lngTag"), c.day},
                          {QStringLiteral("sglUrl"), 1}};
        if (c.workingDays.isValid()) {
            args << db::ProcArg{QStringLiteral("lngArbTage"), c.workingDays};
        }
        const db::ProcResult r = db::Procedures::call(conn, QStringLiteral("prcUrl"), args);
        ASSERT_EQ(r.rows.size(), 1);
        EXPECT_EQ(r.value(0, 0).toInt(), c.booked)
            << c.month << "/" << c.week << "/" << c.day << " " << c.workingDays.toString().toStdString();
    }
}

// prcSetStd writes only the weekdays of its range and only the given employee's rows.
TEST_P(Transfer, HoursProcedureKeepsToItsWeekdayRange)
{
    db::Procedures::call(conn, QStringLiteral("Zy.prcSetStd"),
                         {{QStringLiteral("lngMandant"), 1},
                          {QStringLiteral("lngPNr"), 42},
                          {QStringLiteral("dblTd"), 7.5},
                          {QStringLiteral("strTCode"), QStringLiteral("K")},
                          {QStringLiteral("lngWoTagVon"), 2},
                          {QStringLiteral("lngWoTagBis"), 5},
                          {QStringLiteral("datD1"), QDate(2024, 5, 13)},
                          {QStringLiteral("datD2"), QDate(2024, 5, 21)},
                          {QStringLiteral("lngSN"), kSN}});
    EXPECT_EQ(weeks(), (QStringList{QStringLiteral("2024/5/20: -- 7.5K 7.5K 7.5K 7.5K -- --"),
                                    QStringLiteral("2024/5/21: -- 7.5K -- -- -- -- --")}));
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblStd")).toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, Transfer, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
