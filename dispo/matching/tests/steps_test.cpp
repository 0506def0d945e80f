/*
 * Tests the matching search steps against each database engine. A recording hook captures every
 * stored-procedure call with its bound arguments, then still runs it, so the tests can compare
 * calls as "name(args)" strings. base() runs step 1 before turning recording on, so the later
 * steps find a base selection and only their own calls are kept. Other tests check the prompt
 * texts of refusals, committing and undoing scores, the date format in the hit list, and the order
 * of calls, pauses, commits and tabs in the automatic run. The last test checks the text reported
 * when a call throws.
 */
#include "matchingfixture.h"
#include "testsupport/prompts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace zy;

namespace {

// One procedure call as the module made it: name and "arg=value" in order.
struct Call {
    QString name;
    QStringList args;
};

// Formats a bound value the way the expected strings write it. A valid but null variant gives
// NULL, and a date gives dd.MM.yyyy, so 1 March 2024 reads 01.03.2024 rather than the ISO form
// QVariant::toString would give. An invalid variant is not valid, so it falls through to toString
// and yields an empty string.
QString shown(const QVariant &v)
{
    if (v.isNull() && v.isValid())
        return QStringLiteral("NULL");
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return v.toString();
}

} // namespace

class MatchingSteps : public MatchingTest {
protected:
    // Records every call and still runs it.
    void record()
    {
        // Replaces the procedure hook for the rest of the test. Arguments named lngSuchID or lngSN
        // are left out of the record, so the expected strings list only values set from the
        // window.
        matching::setProcedureCall([this](const QSqlDatabase &db, const QString &name, const db::ProcArgs &args) {
            Call c{name, {}};
            for (const db::ProcArg &a : args)
                if (a.name != QLatin1String("lngSuchID") && a.name != QLatin1String("lngSN"))
                    c.args << a.name + QLatin1Char('=') + shown(a.value);
            // The call is stored before it runs, so a call that throws is still recorded. Running
            // it afterwards keeps the tables filled as in a real search.
            calls.push_back(c);
            db::Procedures::call(db, name, args);
        });
    }
    // Start and step 1 by both qualifications, calls recorded from here.
    void base()
    {
        // ASSERT_TRUE ends the test if step 1 fails. record() comes last so that step 1's own
        // calls stay out of calls.
        open();
        tickAll();
        ASSERT_TRUE(matching::fktMatch1Qual(1));
        record();
    }
    // Filled by the hook in order. Each test clears it before the part it checks.
    std::vector<Call> calls;
};

// Each case sets window values, runs one mode of one step and compares only the last recorded
// call.
TEST_P(MatchingSteps, ValuesOfTheWindowReachTheProceduresConvertedAndBound)
{
    base();
    matching::frmZyMatching &f = form();
    struct Case {
        const char *name;
        std::function<void()> set;
        std::function<bool()> run;
        QString expected; // "prc...(args)" or "" for no call
    };
    // These factories bind the mode into a closure, so step2(2) runs fktMatch2Zeit(2) whenever the
    // case runs.
    const auto step2 = [](int mode) { return [mode] { return matching::fktMatch2Zeit(mode); }; };
    const auto step3 = [](int mode) { return [mode] { return matching::fktMatch3Sonst(mode); }; };
    // The cases share one form and run in order, so values carry over. Forbidden shift N, set in
    // the first case, still applies in the second, and the third clears it. With shift F the date
    // becomes the day before: 01.03.2024 gives 29.02.2024. Lower-case f keeps 01.03.2024. For age,
    // 30,5 goes to 30 and 31,5 goes to 32.
    const std::vector<Case> cases{
        {"early shift looks at the day before", [&] { f.ctlFilterSchicht->setEditText("F"); f.ctlSchichtVerboten->setText("N"); },
         step2(2), "Zy.prcPSucheN10(datD1=29.02.2024,strVerboten=N)"},
        {"lower-case f is no early shift", [&] { f.ctlFilterSchicht->setEditText("f"); }, step2(2),
         "Zy.prcPSucheN10(datD1=01.03.2024,strVerboten=N)"},
        {"no forbidden shifts, no call", [&] { f.ctlSchichtVerboten->clear(); }, step2(2), ""},
        {"assignments in the day's own shift", [&] { f.ctlFilterSchicht->setEditText("F"); }, step2(3),
         "Zy.prcPSucheN11(datD1=01.03.2024,strSchicht=F)"},
        {"empty shift is Null", [&] { f.ctlFilterSchicht->setEditText(""); }, step2(3),
         "Zy.prcPSucheN11(datD1=01.03.2024,strSchicht=NULL)"},
        {"EU", [&] { f.ctlStaatsangehoerigkeit->setEditText("EU"); }, step3(2), "Zy.prcPSucheN5(intStaat=9)"},
        {"any nationality", [&] { f.ctlStaatsangehoerigkeit->setEditText("*"); }, step3(2), "Zy.prcPSucheN5(intStaat=10)"},
        {"eu is none of the three", [&] { f.ctlStaatsangehoerigkeit->setEditText("eu"); }, step3(2), ""},
        {"sex *", [&] { f.ctlGeschlecht->setEditText("*"); }, step3(1), ""},
        {"age 30,5 rounds to even", [&] { f.ctlAlter->setText("30,5"); }, step3(5), "Zy.prcPSucheN8(intAlter=30)"},
        {"age 31,5 rounds to even", [&] { f.ctlAlter->setText("31,5"); }, step3(5), "Zy.prcPSucheN8(intAlter=32)"},
        {"age of letters", [&] { f.ctlAlter->setText("abc"); }, step3(5), ""},
        {"licence not needed", [&] { f.ctlFuehrerschein->setEditText("*"); }, step3(3), "Zy.prcPSucheN6(strFS=%*%)"},
        {"postcode range needs both", [&] { f.ctlPLZvon->setText("01000"); }, step3(4), ""},
        {"free value of blanks", [&] { f.ctlFilterfeld[0]->setCurrentText("name"); f.ctlSuchfeld[0]->setText("   "); }, step3(6), ""},
        {"free value with a quote arrives intact",
         [&] { f.ctlFilterfeld[2]->setCurrentText("name"); f.ctlSuchfeld[2]->setText(" O'Neil "); }, step3(8),
         "Zy.prcPSucheN16(strFeld=name,strVergleich=O'Neil)"},
        {"group of letters counts as 0", [] {}, [] { return matching::fktMatch4Einsaetze("500", "ab", 1); },
         "Zy.prcPSucheN13(lngKNr=500,lngGrp=0)"},
        {"history up to the date of tab 2", [] {}, [] { return matching::fktMatch4Einsaetze("500,5", "1", 0); },
         "Zy.prcPSucheN12(lngKNr=500,lngGrp=1,datD1=01.03.2024)"},
        {"postcode with its leading zero", [&] { f.ctlPLZ->setText("01067"); }, [] { return matching::fktMatch5Entfernung(); },
         "Zy.prcPSucheN14(strPLZE=01067)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so that got reflects only this case's call.
        calls.clear();
        c.set();
        EXPECT_TRUE(c.run());
        // An empty string when nothing was called, which matches cases whose expected value is "".
        const QString got = calls.empty() ? QString()
                                          : QStringLiteral("%1(%2)").arg(calls.back().name, calls.back().args.join(QLatin1Char(',')));
        EXPECT_EQ(got, c.expected);
        // No case may make more than one call.
        EXPECT_LE(calls.size(), size_t(1));
    }
}

// The lists come up with nothing chosen, on the first start and on a later one after
// the clerk chose: a criterion of step 3 runs only for what the clerk picked.
TEST_P(MatchingSteps, ListsStartWithNothingChosenAndCallNoCriterion)
{
    base();
    matching::frmZyMatching &f = form();
    // Runs two passes. The first pass ends by choosing entries and calling open() again, so the
    // second pass checks that reopening the window resets every list to index -1.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : "second start");
        for (QComboBox *list : {f.ctlGeschlecht, f.ctlStaatsangehoerigkeit, f.ctlFuehrerschein, f.ctlFilterfeld[0],
                                f.ctlFilterfeld[1], f.ctlFilterfeld[2]}) {
            SCOPED_TRACE(list->objectName().toStdString());
            EXPECT_EQ(list->currentIndex(), -1);
            EXPECT_EQ(list->currentText(), QString());
        }
        calls.clear();
        // With nothing chosen, modes 1 to 3 of step 3 must succeed without making any call.
        for (int mode = 1; mode <= 3; ++mode)
            EXPECT_TRUE(matching::fktMatch3Sonst(mode));
        // On failure, names the first unexpected procedure.
        EXPECT_TRUE(calls.empty()) << (calls.empty() ? "" : calls.front().name.toStdString());
        f.ctlGeschlecht->setCurrentIndex(1);
        f.ctlStaatsangehoerigkeit->setCurrentIndex(0);
        open();
    }
}

TEST_P(MatchingSteps, ALaterStartScoresWithTheOrdersShiftAndItsFollowerRule)
{
    // Inserts order 11 with early shift F and a postcode, for open(11) to load.
    zy::test::insertRow(conn, "tblAufG", {{"ID", 11}, {"FilA", 1}, {"nr", 500}, {"gruppe", 1}, {"start", QDate(2024, 3, 1)},
                                          {"SchichtBeginn", "F"}, {"EinsatzPLZ", "01067"}});
    base();
    matching::frmZyMatching &f = form();
    // The late shift picked from the list in this search.
    const int late = f.ctlFilterSchicht->findText(QStringLiteral("S"));
    ASSERT_GE(late, 0);
    f.ctlFilterSchicht->setCurrentIndex(late);
    emit f.ctlFilterSchicht->activated(late);
    ASSERT_EQ(f.ctlSchichtVerboten->text(), QString());

    // Opening with the order sets shift F and its forbidden follower N in place of the earlier S.
    open(11);
    EXPECT_EQ(f.ctlFilterSchicht->currentText(), QStringLiteral("F"));
    EXPECT_EQ(f.ctlSchichtVerboten->text(), QStringLiteral("N"));
    // Step 1 is run again before step 2, and calls is cleared so that only step 2's calls remain.
    tickAll();
    ASSERT_TRUE(matching::fktMatch1Qual(1));
    calls.clear();
    // Mode 0 must make both the N10 call with the day before and the N11 call with the order's
    // shift.
    ASSERT_TRUE(matching::fktMatch2Zeit(0));
    QStringList made;
    for (const Call &c : calls)
        made << QStringLiteral("%1(%2)").arg(c.name, c.args.join(QLatin1Char(',')));
    EXPECT_TRUE(made.contains(QStringLiteral("Zy.prcPSucheN10(datD1=29.02.2024,strVerboten=N)"))) << made.join(u' ').toStdString();
    EXPECT_TRUE(made.contains(QStringLiteral("Zy.prcPSucheN11(datD1=01.03.2024,strSchicht=F)"))) << made.join(u' ').toStdString();
}

TEST_P(MatchingSteps, RefusalsShowTheirMessageAndCallNothing)
{
    // No tickAll, so step 1 finds nothing ticked. record() still comes first, so any call made by
    // a refusal would show up.
    open();
    record();
    matching::frmZyMatching &f = form();
    struct Case {
        const char *name;
        std::function<bool()> run;
        QString message;
        bool result;
    };
    // Every later step gives this same refusal until step 1 has succeeded.
    const QString noBase = QStringLiteral("Bitte führen Sie zuerst eine Basisauswahl (Schritt 1) aus!");
    const std::vector<Case> before{
        {"nothing ticked", [] { return matching::fktMatch1Qual(1); },
         QStringLiteral("Bitte selektieren Sie Qualifikationen, nach denen Sie suchen!"), false},
        {"no profession", [] { return matching::fktMatch1Qual(0); },
         QStringLiteral("Bitte geben Sie einen Beruf an, nach dem Sie suchen!"), false},
        {"step 2 first", [] { return matching::fktMatch2Zeit(1); }, noBase, false},
        {"step 3 first", [] { return matching::fktMatch3Sonst(0); }, noBase, false},
        {"step 4 first", [] { return matching::fktMatch4Einsaetze("500", "1", 0); }, noBase, false},
        {"step 5 first", [] { return matching::fktMatch5Entfernung(); }, noBase, false},
    };
    for (const Case &c : before) {
        SCOPED_TRACE(c.name);
        // Collects the texts shown while it is in scope. Each case expects exactly its one
        // message.
        test::ScriptedPrompts prompts;
        EXPECT_EQ(c.run(), c.result);
        EXPECT_EQ(prompts.texts(), QStringList({c.message}));
    }
    tickAll();
    // Once step 1 succeeds, the following cases are refused for their own reasons. calls is
    // cleared so that the final check covers only those cases.
    ASSERT_TRUE(matching::fktMatch1Qual(1));
    calls.clear();
    const std::vector<Case> after{
        {"no date", [&] { f.ctlFilter7->setEmpty(); return matching::fktMatch2Zeit(1); },
         QStringLiteral("Bitte geben Sie ein Datum ein!"), false},
        {"no customer", [] { return matching::fktMatch4Einsaetze("", "1", 1); },
         QStringLiteral("Es muß eine Kundennummer angegeben sein!"), false},
        {"history without a date", [] { return matching::fktMatch4Einsaetze("500", "1", 0); },
         QStringLiteral("Bitte geben Sie ein Datum ein!"), false},
        {"postcode of letters", [&] { f.ctlPLZ->setText("abc"); return matching::fktMatch5Entfernung(); },
         QStringLiteral("Entfernungs-Matching ist nur mit Angabe einer Postleitzahl (numerisch) möglich!"), true},
    };
    // The postcode case returns true even though it is refused. The others return false.
    for (const Case &c : after) {
        SCOPED_TRACE(c.name);
        test::ScriptedPrompts prompts;
        EXPECT_EQ(c.run(), c.result);
        EXPECT_EQ(prompts.texts(), QStringList({c.message}));
    }
    // No refusal after step 1 may reach a procedure.
    EXPECT_TRUE(calls.empty());
}

// An age typed as letters is named in a message and not taken; a number stays.
TEST_P(MatchingSteps, AnAgeOfLettersIsRefusedWhenTyped)
{
    open();
    matching::frmZyMatching &f = form();
    const struct {
        const char *typed;
        const char *kept;
        bool refused;
    } cases[] = {{"abc", "", true}, {"3x", "", true}, {"30", "30", false}, {"", "", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        test::ScriptedPrompts prompts;
        // The field is cleared, typed into key by key and confirmed with Return. "3x" is refused
        // although it starts with a digit, and an empty entry is kept with no message.
        f.ctlAlter->clear();
        QTest::keyClicks(f.ctlAlter, QString::fromLatin1(c.typed));
        QTest::keyClick(f.ctlAlter, Qt::Key_Return);
        EXPECT_EQ(f.ctlAlter->text(), QString::fromLatin1(c.kept));
        // The message uses \r as its line break and quotes the typed text.
        EXPECT_EQ(prompts.texts(), c.refused ? QStringList{QStringLiteral("Ungültige Eingabe im Feld 'Alter': „%1“.\r"
                                                                          "Bitte geben Sie das Alter als Zahl ein.")
                                                                .arg(QString::fromLatin1(c.typed))}
                                             : QStringList());
    }
}

TEST_P(MatchingSteps, CommitKeepsTheScoresAndUndoReturnsToThem)
{
    // Going by the expected strings, a hit reads as number, score and feature text, with - for no
    // text.
    base();
    // 12 committed, 5 after a step, and a feature text 'x'.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPSuche SET Val1 = 12, Val2 = 0, Str1 = NULL WHERE persnr = 1001"));
    // Commits score 12. Setting 5 and text x and committing again makes 5 the committed score.
    matching::fktMatchSpeichern(1);
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPSuche SET Val1 = 5, Str1 = 'x' WHERE persnr = 1001"));
    matching::fktMatchSpeichern(1);
    // After the second commit, undo keeps score 5 and drops the text, so 1001 falls below 1002 at
    // 10.
    matching::fktMatchSpeichern(0); // undo after a commit: scores stay, texts go
    EXPECT_EQ(hits().first(), QStringLiteral("1002:10:-"));
    EXPECT_EQ(hits().last(), QStringLiteral("1001:5:-"));
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPSuche SET Val1 = 12, Str1 = 'x' WHERE persnr = 1001"));
    // The update goes straight to the table, so the grid is refreshed before it is read.
    form().TDBGrid1->refresh();
    EXPECT_EQ(hits().first(), QStringLiteral("1001:12:x"));
    matching::fktMatchSpeichern(0);
    // A second undo must change nothing, and 1001 stays at its committed 5.
    const QStringList once = hits();
    matching::fktMatchSpeichern(0);
    EXPECT_EQ(hits(), once);
    EXPECT_EQ(once.last(), QStringLiteral("1001:5:-"));
}

// The hit list shows entry and exit dates with four-digit years, whatever the engine
// delivers.
TEST_P(MatchingSteps, TheHitListShowsDatesWithFourDigitYears)
{
    base();
    const QAbstractItemModel *m = form().TDBGrid1->model();
    ASSERT_GT(m->rowCount(), 0);
    // Looks up a column by header caption and returns -1 if none matches.
    const auto column = [m](const char *caption) {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == QString::fromLatin1(caption))
                return c;
        return -1;
    };
    EXPECT_EQ(m->index(0, column("Eintrittsdatum")).data().toString(), QStringLiteral("01.01.2020"));
    EXPECT_EQ(m->index(0, column("Austrittsdatum")).data().toString(), QString());
}

TEST_P(MatchingSteps, TheAutomaticRunPausesCommitsAndSwitchesTabsInItsOrder)
{
    open();
    matching::frmZyMatching &f = form();
    // Every criterion is filled, so each step of the automatic run has something to call.
    f.ctlSchichtVerboten->setText("N");
    f.ctlGeschlecht->setEditText("M");
    f.ctlStaatsangehoerigkeit->setEditText("D");
    f.ctlFuehrerschein->setEditText("B");
    f.ctlAlter->setText("30");
    f.ctlPLZvon->setText("01000");
    f.ctlPLZbis->setText("09999");
    for (int i = 0; i < 3; ++i) {
        f.ctlFilterfeld[i]->setCurrentText("name");
        f.ctlSuchfeld[i]->setText("Abel");
    }
    tickAll();
    record();
    std::vector<int> tabsAtPause;
    // Records the delay of each pause and the tab shown at that moment, counting tabs from 1.
    matching::setPause([&](int ms) {
        pauses << ms;
        tabsAtPause.push_back(f.ctlSchritte->currentIndex() + 1);
    });
    const quint64 commits = matching::commitCount();
    f.ctlAuto->click();
    QStringList names;
    for (const Call &c : calls)
        names << c.name.mid(7);
    EXPECT_EQ(names, QStringList({"SucheN1", "Suche3", "Suche7", "SucheN7", "SucheN11", "SucheN10", "SucheN17", "SucheN4",
                                  "SucheN5", "SucheN6", "SucheN8", "SucheN9", "SucheN15", "SucheN15", "SucheN16", "SucheN12",
                                  "SucheN13", "SucheN14"}));
    // The run makes 15 pauses of 1000 ms and 9 commits, and ends on the fifth tab (index 4).
    EXPECT_EQ(pauses, QList<int>(15, 1000));
    EXPECT_EQ(tabsAtPause, (std::vector<int>{1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4}));
    EXPECT_EQ(matching::commitCount() - commits, 9u);
    EXPECT_EQ(f.ctlSchritte->currentIndex(), 4);
    // After the run, no row has a score differing from its committed one. The button is enabled
    // again.
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPSuche WHERE Val1 <> Val2")).toInt(), 0);
    EXPECT_TRUE(f.ctlAuto->isEnabled());
}

TEST_P(MatchingSteps, TheAutomaticRunStopsAtTheFirstRefusal)
{
    struct Case {
        const char *name;
        std::function<void(matching::frmZyMatching &)> set;
        int pauses;
        int commits;
        int tab;
        QStringList messages;
    };
    // Each case breaks one input. It gives the pauses and commits made up to the refusal, the tab
    // the run stops on and the single message. A bad postcode still reaches the fifth tab with the
    // full 15 pauses and 9 commits.
    const std::vector<Case> cases{
        {"nothing ticked", [](matching::frmZyMatching &f) {
             // Unchecks column 6 in every row, undoing tickAll.
             QAbstractItemModel *m = f.TDBGrid2->model();
             for (int r = 0; r < m->rowCount(); ++r)
                 m->setData(m->index(r, 6), Qt::Unchecked, Qt::CheckStateRole);
         }, 0, 0, 1, {QStringLiteral("Bitte selektieren Sie Qualifikationen, nach denen Sie suchen!")}},
        {"no date", [](matching::frmZyMatching &f) { f.ctlFilter7->setEmpty(); }, 1, 1, 2,
         {QStringLiteral("Bitte geben Sie ein Datum ein!")}},
        {"empty customer", [](matching::frmZyMatching &f) { f.nr->clear(); }, 13, 6, 4,
         {QStringLiteral("Es muß eine Kundennummer angegeben sein!")}},
        {"bad postcode still commits", [](matching::frmZyMatching &f) { f.ctlPLZ->setText("x1"); }, 15, 9, 5,
         {QStringLiteral("Entfernungs-Matching ist nur mit Angabe einer Postleitzahl (numerisch) möglich!")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The form is unloaded and reopened for each case, so no state carries over between cases.
        matching::frmZyMatching::unload();
        open();
        tickAll();
        c.set(form());
        pauses.clear();
        const quint64 commits = matching::commitCount();
        test::ScriptedPrompts prompts;
        matching::fktMatchAuto();
        EXPECT_EQ(pauses.size(), c.pauses);
        EXPECT_EQ(int(matching::commitCount() - commits), c.commits);
        EXPECT_EQ(form().ctlSchritte->currentIndex() + 1, c.tab);
        EXPECT_EQ(prompts.texts(), c.messages);
    }
}

TEST_P(MatchingSteps, AFailureIsReportedOnceWithRoutineStepAndStatement)
{
    base();
    // Every call now throws, so each routine fails at the first procedure it reaches.
    matching::setProcedureCall([](const QSqlDatabase &, const QString &name, const db::ProcArgs &) {
        throw db::DbError(QStringLiteral("kaputt"), name);
    });
    form().ctlGeschlecht->setEditText("M");
    struct Case {
        const char *routine;
        std::function<bool()> run;
        int step;
        const char *procedure;
    };
    // Each case gives the routine name and Zeile value expected at the start of the message, and
    // the procedure expected after CALL.
    const std::vector<Case> cases{
        {"fktMatch1Qual", [] { return matching::fktMatch1Qual(1); }, 29857, "Zy.prcPSucheN1"},
        {"fktMatch2Zeit", [] { return matching::fktMatch2Zeit(0); }, 29903, "Zy.prcPSucheN7"},
        {"fktMatch3Sonst", [] { return matching::fktMatch3Sonst(0); }, 29954, "Zy.prcPSucheN4"},
        {"fktMatch4Einsätze", [] { return matching::fktMatch4Einsaetze("500", "1", 1); }, 0, "Zy.prcPSucheN13"},
        {"fktMatch5Entfernung", [] { return matching::fktMatch5Entfernung(); }, 0, "Zy.prcPSucheN14"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.routine);
        test::ScriptedPrompts prompts;
        prompts.answer(MsgResult::No); // the error routine's offer to mail
        EXPECT_FALSE(c.run());
        // The failure must be reported exactly once.
        ASSERT_EQ(prompts.messages.size(), size_t(1));
        const QString text = prompts.messages.back().text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("FEHLER in %1:\rZeile: %2\r").arg(QString::fromUtf8(c.routine)).arg(c.step)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("CALL %1 (").arg(QLatin1String(c.procedure)))) << text.toStdString();
    }
}

// Runs the whole suite once per engine from engines(), with test names from engineName.
INSTANTIATE_TEST_SUITE_P(Engines, MatchingSteps, testing::ValuesIn(zy::test::engines()), zy::test::engineName);
