/*
 * Checks the year view of the gross pay card that fktPerBKarte opens, and its printing. The
 * fixture seeds two employees of branch 1 with assignments, an internal transfer and weekly
 * day-code rows, and pins the clock to 13.12.2024. Each test answers the year prompt through
 * test::ScriptedPrompts, opens the view, and then reads the scheduler grid of the window that
 * frmBKarte1::loaded() returns. A second open reuses that same window. The clock and the print
 * service are global, so TearDown puts both back, and every test runs once for each database
 * engine.
 */
#include "common/session.h"
#include "common/tests/sessionfixture.h"
#include "common/waiting.h"
#include "personnel/record/clsZyPers.h"
#include "personnel/reports/bkarte.h"
#include "platform/clock.h"
#include "platform/printing.h"
#include "platform/widgets/zyscheduler.h"
#include "services/zybas3/messagewindow.h"
#include "testsupport/dates.h"
#include "testsupport/pdftext.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace zy;
using widgets::SchedBar;

namespace {

// Two employees of branch 1: 501 entered 15.03.2024 and left 30.06.2024, with two
// assignments, an internal transfer and day codes; 502 with vacation at the year's end.
class GrossPayYear : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        ASSERT_TRUE(openSession());
        // A fixed "today" makes the today marking, the first day in view and the printed date
        // repeatable; TearDown clears it again.
        Clock::set(QDateTime(QDate(2024, 12, 13), QTime(9, 0)));
        run("INSERT INTO Zy.tblPers (persnr, Fil, name, vorname, ein, aus) VALUES (?, ?, ?, ?, ?, ?)",
            {501, 1, QStringLiteral("Weiß"), QStringLiteral("Jürgen"), d(2024, 3, 15), d(2024, 6, 30)});
        run("INSERT INTO Zy.tblPers (persnr, Fil, name, vorname, ein, aus) VALUES (?, ?, ?, ?, ?, ?)",
            {502, 1, QStringLiteral("Roth"), QStringLiteral("Anna"), d(2010, 1, 1), QVariant()});
        // The debtors' bez values reappear in the bar texts, as in "4711.1 (Müller GmbH)", and in
        // the captions, as in "Einsatz: Müller GmbH".
        for (const auto &[nr, gruppe, bez] : {std::tuple{4711, 1, "Müller GmbH"}, std::tuple{4712, 2, "Bau AG"}})
            run("INSERT INTO Zy.tblDebit (nr, gruppe, bez) VALUES (?, ?, ?)", {nr, gruppe, QString::fromUtf8(bez)});
        // Every assignment belongs to 501 of branch 1. The id and FilA make up the row key: id 7
        // with FilA 1 gives "A000000000007000001".
        const auto assignment = [this](int id, int filA, const QVariant &start, const QVariant &end, int nr, int gruppe) {
            run("INSERT INTO Zy.Auftrage (ID, FilA, persnr, Fil, \"start\", ende, nr, gruppe) VALUES (?, ?, 501, 1, ?, ?, ?, ?)",
                {id, filA, start, end, nr, gruppe});
        };
        // An open assignment from 2023 is clipped to the shown year, so its bar runs from 1.1.2024
        // to 1.1.2025.
        assignment(7, 1, d(2023, 5, 1), QVariant(), 4711, 1);     // from an earlier year, open
        // The last day 10.4 becomes the exclusive bar end 11.4.
        assignment(8, 1, d(2024, 4, 2), d(2024, 4, 10), 4712, 2); // inside the year
        // This assignment ended before 2024, and the expected list has no bar for it.
        assignment(6, 1, d(2023, 1, 2), d(2023, 12, 31), 4712, 2); // over before the year
        run("INSERT INTO Zy.Kostenstellen (KSt, Beschreibung) VALUES (100, 'Lager')", {});
        // The transfer gets style 18, the key "I000000000009000002" from its ID 9 and FilA 2, and
        // the text "KSt (Beschreibung)".
        run("INSERT INTO Zy.tblIntUeberl (ID, FilA, persnr, Fil, \"start\", ende, KSt) VALUES (9, 2, 501, 1, ?, ?, 100)",
            {d(2024, 6, 1), d(2024, 6, 5)});
        // Week rows: month, ISO week, codes Monday to Sunday.
        week(501, 5, 18, {"", "", "", "U", "U", "U", "U"});   // 2 to 5 May
        // Monday 6 May joins the U days of the previous week's row, giving one bar from 2.5 to an
        // exclusive 7.5. The U on 8 May stands alone after the empty 7 May.
        week(501, 5, 19, {"U", "", "U", "", "", "", ""});     // 6 and 8 May
        // Q gets style 2 and an empty bar text, while S gets style 4 and its letter. Both lie
        // after the exit date and are still shown.
        week(501, 7, 27, {"Q", "S", "", "", "", "", ""});     // 1 and 2 July
        week(501, 8, 35, {"", "", "", "", "K", "K", ""});     // 30 and 31 August; no row for 1 September
        week(501, 9, 36, {"K", "", "", "", "", "", ""});      // 2 September
        // The A days of week 52 and the A on Monday of week 1 become one bar from 27.12 to an
        // exclusive 31.12, so runs are joined across week rows.
        week(501, 12, 52, {"", "", "", "", "A", "A", "A"});   // 27 to 29 December
        week(501, 12, 1, {"A", "U", "", "", "", "", ""});     // 30 and 31 December
        week(501, 12, 1, {"X", "X", "X", "", "", "", ""}, 3); // an order row of the week: not read
        // For 502 the U days from Friday 20.12 through 31.12 span three rows and become a single
        // bar that ends at 1.1.2025.
        week(502, 12, 51, {"", "", "", "", "U", "U", "U"});
        week(502, 12, 52, {"U", "U", "U", "U", "U", "U", "U"});
        week(502, 12, 1, {"U", "U", "", "", "", "", ""});
    }
    void TearDown() override
    {
        Clock::set(std::nullopt);
        PrintService::useSystem();
        SessionTest::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void run(const char *sql, const QVariantList &values) { db::exec(conn, QString::fromUtf8(sql), values); }
    // Builds persnr, month, ISO week and ID, then the seven day codes. The year is always 2024 and
    // the branch always 1.
    void week(int nr, int month, int kw, std::array<const char *, 7> codes, int id = 0)
    {
        QVariantList v{nr, month, kw, id};
        for (const char *c : codes)
            v << (*c ? QVariant(QString::fromLatin1(c)) : QVariant());
        run("INSERT INTO Zy.tblStd (persnr, Fil, Jahr, Monat, kw, ID, T1d_code, T2d_code, T3d_code, T4d_code, "
            "T5d_code, T6d_code, T7d_code) VALUES (?, 1, 2024, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            v);
    }
    // Opens the view for the year 2024.
    void open(const QVariant &nr, const char *year = "2024")
    {
        // Scripts the answer to the year input prompt. The later check that no messages arrived
        // means the open raised no message box.
        test::ScriptedPrompts prompts;
        prompts.answerInput(QString::fromLatin1(year));
        fktPerBKarte(nr, 1);
        EXPECT_TRUE(prompts.messages.empty());
    }
    widgets::ZyScheduler *grid() const { return frmBKarte1::loaded()->SchedOCX1(); }
};

// One row of the grid. The "to" date is exclusive, one day after the last covered day.
struct ExpectedBar {
    QDate from;
    QDate to;
    int style;
    const char *text;
    const char *key;
    const char *caption; // what the caption column shows
};

void expectBars(const widgets::ZyScheduler *grid, const std::vector<ExpectedBar> &expected)
{
    // ASSERT rather than EXPECT stops the test before the loop indexes past the bars that actually
    // exist.
    ASSERT_EQ(grid->bars().size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const SchedBar &b = grid->bars().at(qsizetype(i));
        const ExpectedBar &e = expected[i];
        SCOPED_TRACE(testing::Message() << "row " << i + 1);
        // Grid rows are numbered from 1, in the same order as the expected list.
        EXPECT_EQ(b.row, int(i) + 1);
        EXPECT_EQ(b.start, e.from);
        EXPECT_EQ(b.end, e.to);
        EXPECT_EQ(b.style, e.style);
        EXPECT_EQ(b.text, QString::fromUtf8(e.text));
        EXPECT_EQ(grid->rowKey(int(i) + 1), QString::fromLatin1(e.key));
        EXPECT_EQ(grid->rowCaption(int(i) + 1), QString::fromUtf8(e.caption));
    }
}

TEST_P(GrossPayYear, BarsAndRowsOfTheYear)
{
    // Counts the statements the open issues, so that the second employee can be shown to cost
    // exactly as many.
    const quint64 before = db::statementCount();
    open(501);
    const quint64 statements = db::statementCount() - before;
    frmBKarte1 *w = frmBKarte1::loaded();
    ASSERT_TRUE(w);
    // The title names the employee as persnr.Fil.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Bruttokarte für 501.1"));
    EXPECT_EQ(w->name_komplett()->text(), QStringLiteral("Weiß, Jürgen"));
    EXPECT_TRUE(w->name_komplett()->isReadOnly());
    EXPECT_TRUE(w->name_komplett()->font().bold());
    EXPECT_EQ(w->persnr()->text(), QStringLiteral("501"));
    EXPECT_TRUE(w->persnr()->isHidden());
    EXPECT_EQ(w->ctlComButton()->toolTip(), QStringLiteral("Bruttokarte1 ausdrucken"));
    // Equal minimum and maximum sizes mean the window has a fixed size.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_EQ(grid()->rangeFrom(), d(2024, 1, 1));
    // The range covers the whole year, with its end exclusive.
    EXPECT_EQ(grid()->rangeTo(), d(2025, 1, 1));
    const QDate next(2025, 1, 1);
    // The order of the bars: the shading before entry and after exit comes first, then the
    // assignments, the transfer, and the day codes by date. The entry day 15.3 is the exclusive
    // end of the first bar, so it is not shaded, and the shading after exit starts on 1.7, the day
    // after 30.6.
    expectBars(grid(), {
                           {d(2024, 1, 1), d(2024, 3, 15), 16, "", "", "vor dem Eintritt"},
                           {d(2024, 7, 1), next, 16, "", "", "nach dem Austritt"},
                           {d(2024, 1, 1), next, 0, "4711.1 (Müller GmbH)", "A000000000007000001", "Einsatz: Müller GmbH"},
                           {d(2024, 4, 2), d(2024, 4, 11), 0, "4712.2 (Bau AG)", "A000000000008000001", "Einsatz: Bau AG"},
                           {d(2024, 6, 1), d(2024, 6, 6), 18, "100 (Lager)", "I000000000009000002",
                            "interne Überlassung: Lager"},
                           {d(2024, 5, 2), d(2024, 5, 7), 4, "U", "", "Tageskennzeichen U"},
                           {d(2024, 5, 8), d(2024, 5, 9), 4, "U", "", "Tageskennzeichen U"},
                           {d(2024, 7, 1), d(2024, 7, 2), 2, "", "", "Tageskennzeichen Q"},
                           {d(2024, 7, 2), d(2024, 7, 3), 4, "S", "", "Tageskennzeichen S"},
                           {d(2024, 8, 30), d(2024, 9, 1), 6, "K", "", "Tageskennzeichen K"},
                           {d(2024, 9, 2), d(2024, 9, 3), 6, "K", "", "Tageskennzeichen K"},
                           {d(2024, 12, 27), d(2024, 12, 31), 15, "A", "", "Tageskennzeichen A"},
                           {d(2024, 12, 31), next, 4, "U", "", "Tageskennzeichen U"},
                       });
    // Styles, colours and markings: Saturday, Sunday and today.
    EXPECT_EQ(grid()->styleCount(), 17);
    // Compares the name, fill value and text value of some styles, among them 16 for the entry and
    // exit shading and 18 for the transfer.
    for (const auto &[n, name, fill, text] : {std::tuple{0, "ID", 255u, 0u}, std::tuple{18, "ID", 65535u, 0u},
                                              std::tuple{16, "/", 9211020u, 16777215u}, std::tuple{3, "B", 0u, 16777215u},
                                              std::tuple{6, "K", 16711680u, 16777215u}, std::tuple{13, "E", 9868800u, 16777215u},
                                              std::tuple{2, "?", 16777215u, 0u}}) {
        EXPECT_EQ(grid()->style(n).name, QString::fromLatin1(name)) << n;
        EXPECT_EQ(grid()->style(n).fill, fill) << n;
        EXPECT_EQ(grid()->style(n).text, text) << n;
    }
    EXPECT_EQ(grid()->markingOn(d(2024, 12, 14)), 14474460);
    EXPECT_EQ(grid()->markingOn(d(2024, 12, 15)), 11842740);
    EXPECT_EQ(grid()->markingOn(d(2024, 12, 13)), 8454016);
    // -1 is what a day with no marking returns.
    EXPECT_EQ(grid()->markingOn(d(2024, 12, 12)), -1);
    // The leap year's walk fills the progress bar.
    EXPECT_EQ(bas3::MessageWindow::instance().progressBar()->maximum(), 366);
    // A value equal to the maximum shows that the walk over the days finished.
    EXPECT_EQ(bas3::MessageWindow::instance().progressBar()->value(), 366);

    // The second employee, through the host's member, clears the first.
    clsZyPers pers;
    {
        test::ScriptedPrompts prompts;
        prompts.answerInput(QStringLiteral("2024"));
        const quint64 second = db::statementCount();
        // The employee number arrives here as a string through the clsZyPers member.
        pers.fktExpPerBKarte(QStringLiteral("502"), 1);
        EXPECT_EQ(db::statementCount() - second, statements); // as many for any employee
    }
    // The same window instance is reused, and its bars are replaced rather than appended.
    EXPECT_EQ(frmBKarte1::loaded(), w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Bruttokarte für 502.1"));
    expectBars(grid(), {{d(2024, 12, 20), next, 4, "U", "", "Tageskennzeichen U"}});
    // Reloading keeps the three markings without adding them a second time.
    EXPECT_EQ(grid()->markings().size(), 3);
}

// The caption column stays at the left while the days scroll beneath it, and the
// clerk reads captions there, not the rows' keys.
TEST_P(GrossPayYear, CaptionColumnStaysWhileTheDaysScroll)
{
    open(501);
    widgets::ZyScheduler *g = grid();
    // The window has to be exposed before grabbing its viewport yields rendered pixels.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frmBKarte1::loaded()));
    QScrollBar *days = g->horizontalScrollBar();
    ASSERT_GT(days->maximum(), 0);
    // The year of today opens three weeks before today.
    EXPECT_EQ(g->firstDayInView(), d(2024, 11, 22));
    const auto captions = [g] {
        // Grabs only the left 40 pixels of the viewport, where the caption column lies.
        const QImage shot = g->viewport()->grab().toImage();
        return shot.copy(0, 0, 40, shot.height());
    };
    days->setValue(0);
    const QImage atStart = captions();
    // Text in the column: dark pixels in the rows.
    int dark = 0;
    for (int y = 0; y < atStart.height(); ++y)
        for (int x = 0; x < atStart.width(); ++x)
            dark += qGray(atStart.pixel(x, y)) < 100;
    EXPECT_GT(dark, 50);
    for (int value : {days->maximum() / 2, days->maximum()}) {
        days->setValue(value);
        // An identical image in the middle and at the end of the scroll range shows that the
        // caption strip never moves.
        EXPECT_EQ(captions(), atStart) << value;
    }
    // The window is wide enough for the longest caption.
    const QFontMetrics metrics(g->font());
    // The longest caption plus an 8-pixel margin has to fit within a third of the viewport width.
    EXPECT_LT(metrics.horizontalAdvance(QStringLiteral("interne Überlassung: Lager")) + 8, g->viewport()->width() / 3);
}

TEST_P(GrossPayYear, OtherYearsCancelAndFaults)
{
    // 502 has no rows for 2023 and worked all of that year, so the grid holds no bars at all.
    open(502, "2023");
    EXPECT_TRUE(grid()->bars().isEmpty());
    EXPECT_EQ(grid()->firstDayInView(), d(2023, 1, 1)); // another year at its beginning
    EXPECT_EQ(bas3::MessageWindow::instance().progressBar()->value(), 365); // one step short

    frmBKarte1::loaded()->close();
    // Not a number, or the year not given: nothing asked or nothing shown.
    {
        test::ScriptedPrompts prompts;
        // No answer is queued while "x" is passed, and the answer below is queued only after this
        // call.
        fktPerBKarte(QStringLiteral("x"), 1);
        // Nullopt cancels the year input for 501, so the view stays hidden.
        prompts.answerInput(std::nullopt);
        fktPerBKarte(501, 1);
        // The one queued answer was consumed, which means the second call did ask for the year.
        EXPECT_TRUE(prompts.allAnswersUsed());
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_FALSE(frmBKarte1::loaded()->isVisible());
    }
    // An employee without a row: the error routine with the routine and its step.
    test::ScriptedPrompts prompts;
    prompts.answerInput(QStringLiteral("2024"));
    // Answers the question in the error message with No.
    prompts.answer(MsgResult::No);
    fktPerBKarte(999, 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The error text starts with the routine name and the step, separated by carriage returns.
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("FEHLER in fktPerBKarte:\rZeile: 19525\r")))
        << prompts.messages[0].text.toStdString();
}

TEST_P(GrossPayYear, PrintsWithHeaderAndFooter)
{
    open(501);
    // The PDFs go into a folder below the test database's folder, so each run writes its own
    // files.
    const QString folder = database->folder() + QStringLiteral("/druck");
    QDir().mkpath(folder);
    PrintService::usePdfFolder(folder);
    // Pressing the print button writes exactly one PDF into that folder.
    frmBKarte1::loaded()->ctlComButton()->click();
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(files.size(), 1);
    // Simplified() collapses line breaks and runs of spaces, so texts broken across lines in the
    // PDF still match.
    const QString text = test::pdfText(folder + QLatin1Char('/') + files.first()).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Mitarbeiter: Weiß, Jürgen Personalnummer: 501"))) << text.toStdString();
    // The print date comes from the fixed clock.
    EXPECT_TRUE(text.contains(QStringLiteral("Druckdatum: Freitag, 13. Dezember 2024"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Müller GmbH"))) << text.toStdString();
    // "Bruttok. 1" of the master record has its routine.
    EXPECT_FALSE(isWaiting(QStringLiteral("frmPersonal"), QStringLiteral("ctlComButton_17")));
}

// Without a printer the card goes into a file of the reports folder, named after the card
// and named to the host; nothing is refused.
TEST_P(GrossPayYear, WithoutAPrinterPrintsIntoTheReportsFolder)
{
    open(501);
    PrintService::useNoPrinter();
    QStringList named;
    // Collects every path that the print service reports for a written file.
    PrintService::setFileAnnouncer([&named](const QString &path) { named << path; });
    test::ScriptedPrompts prompts;
    frmBKarte1::loaded()->ctlComButton()->click();
    // Removes the announcer before the checks, so the callback does not outlive the captured list.
    PrintService::setFileAnnouncer({});
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().join('|').toStdString();
    ASSERT_EQ(named.size(), 1);
    // The file name is built from "Bruttokarte", the employee number and the date, followed by a
    // further suffix.
    EXPECT_TRUE(named[0].startsWith(PrintService::reportsFolder() + QStringLiteral("/Bruttokarte_501_13.12.2024_")))
        << named[0].toStdString();
    const QString text = test::pdfText(named[0]).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Mitarbeiter: Weiß, Jürgen Personalnummer: 501"))) << text.toStdString();
}

// Runs every test above once for each engine that test::engines() returns, named by
// test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, GrossPayYear, testing::ValuesIn(test::engines()), test::engineName);

} // namespace
