/*
 * Tests fktAllZeitraum in each of its modes against a clock fixed at 15 March 2024, 10:30. Each
 * case queues scripted answers for the input prompt (nullopt stands for Cancel) and checks that
 * exactly those prompts were shown. It then checks the year, month, both dates, their quoted SQL
 * form and the display text that come back. The tests cover how two-digit years are read, which
 * answers are asked for again, the error message shown before asking again, the prompt texts and
 * presets, and the modes that ask nothing.
 */
#include "common/zeitraum/zeitraum.h"

#include "platform/clock.h"
#include "testsupport/printers.h"
#include "platform/variant.h"
#include "testsupport/prompts.h"

#include <gtest/gtest.h>

#include <vector>

using zy::ZeitraumWerte;
using zy::fktAllZeitraum;

namespace {

using Answers = std::vector<std::optional<QString>>;

// The fixed "today", which supplies the presets 3/2024, 2024 and 15.03.2024.
const QDate kToday(2024, 3, 15);

struct Expected {
    qint32 jahr;
    qint16 monat;
    QDate von;
    QDate bis;
    QString text;
};

struct Case {
    const char *name;
    // A case fails if fewer answers are asked for than are queued, or if more prompts are shown
    // than answers queued.
    Answers answers; // every one must be asked for, in order
    Expected want;
};

// Gives the quoted ISO form expected in strVon and strBis, for example '2024-03-01', or an empty
// string for an invalid date.
QString sqlText(const QDate &d)
{
    return d.isValid() ? QStringLiteral("'%1'").arg(d.toString(QStringLiteral("yyyy-MM-dd"))) : QString();
}

class Zeitraum : public ::testing::Test {
protected:
    // Fixes the clock, so presets and results do not depend on the real date.
    void SetUp() override { zy::Clock::set(QDateTime(kToday, QTime(10, 30))); }
    // Lets later tests use the real clock again.
    void TearDown() override { zy::Clock::set(std::nullopt); }

    // Runs the prompt with the scripted answers and checks that it asked exactly that often.
    static void check(int mode, const std::vector<Case> &cases)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            zy::test::ScriptedPrompts prompts;
            for (const auto &a : c.answers)
                prompts.answerInput(a);
            const ZeitraumWerte w = fktAllZeitraum(QStringLiteral("Titel"), mode);
            // Exactly as many prompts as scripted answers.
            EXPECT_EQ(prompts.inputs.size(), c.answers.size());
            // Also fails if an answer was left unused.
            EXPECT_TRUE(prompts.allAnswersUsed());
            EXPECT_EQ(w.lngJahr, c.want.jahr);
            EXPECT_EQ(w.intMonat, c.want.monat);
            EXPECT_EQ(w.datVon, c.want.von);
            EXPECT_EQ(w.datBis, c.want.bis);
            EXPECT_EQ(w.strVon, sqlText(c.want.von));
            EXPECT_EQ(w.strBis, sqlText(c.want.bis));
            EXPECT_EQ(w.strText, c.want.text);
        }
    }
};

// An empty answer slot stands for pressing Cancel.
const std::nullopt_t cancel = std::nullopt;

// Turns a UTF-8 literal into a QString, since many texts contain umlauts.
QString s(const char *text) { return QString::fromUtf8(text); }

TEST_F(Zeitraum, MonthModeReadsTheFormsAndAsksAgainForBadMonthsAndYears)
{
    // The full month: the 1st to the last day, with the text "MM/YYYY".
    const Expected march2024{2024, 3, QDate(2024, 3, 1), QDate(2024, 3, 31), s("03/2024")};
    // The result when no month is taken: year and month 0, January 1950 as the dates and "00/0000"
    // as the text.
    const Expected none{0, 0, QDate(1950, 1, 1), QDate(1950, 1, 31), s("00/0000")};
    // The cases expect these rules. Years 0 to 49 become 2000 to 2049 and 80 to 99 become 1980 to
    // 1999. 50 becomes 2050, which is outside 1951 to 2049 and is asked again, and 51 to 79 stay
    // as they are and are asked again too. Four or six characters without a separator are read as
    // MMYY or MMYYYY. Other lengths, letters, month 0 or month 13 are asked again. An empty answer
    // or Cancel ends with no period.
    check(0, {
        {"mmyy", {s("0324")}, march2024},
        {"m.yy", {s("3.24")}, march2024},
        {"m-yyyy", {s("3-2024")}, march2024},
        {"mmyyyy", {s("032024")}, march2024},
        {"mm/yyyy", {s("12/1999")}, {1999, 12, QDate(1999, 12, 1), QDate(1999, 12, 31), s("12/1999")}},
        {"leap February", {s("2/24")}, {2024, 2, QDate(2024, 2, 1), QDate(2024, 2, 29), s("02/2024")}},
        {"year 0 is 2000", {s("03/0")}, {2000, 3, QDate(2000, 3, 1), QDate(2000, 3, 31), s("03/2000")}},
        {"49 is 2049", {s("1/49")}, {2049, 1, QDate(2049, 1, 1), QDate(2049, 1, 31), s("01/2049")}},
        {"50 is 2050, asked again", {s("1/50"), cancel}, none},
        {"51 stays, asked again", {s("1/51"), cancel}, none},
        {"79 stays, asked again", {s("1/79"), cancel}, none},
        {"80 is 1980", {s("1/80")}, {1980, 1, QDate(1980, 1, 1), QDate(1980, 1, 31), s("01/1980")}},
        {"99 is 1999", {s("1/99")}, {1999, 1, QDate(1999, 1, 1), QDate(1999, 1, 31), s("01/1999")}},
        {"1950 asked again", {s("3/1950"), s("3/24")}, march2024},
        {"month 13 asked again", {s("13/2024"), s("3/2024")}, march2024},
        {"month 0 asked again", {s("00/2024"), s("3/2024")}, march2024},
        {"five characters asked again", {s("03202"), s("0324")}, march2024},
        {"seven characters asked again", {s("0320245"), s("0324")}, march2024},
        {"letters before the separator asked again", {s("ab/2024"), s("3/2024")}, march2024},
        {"letters after the separator asked again", {s("3/xx"), s("3/2024")}, march2024},
        {"letters without separator asked again", {s("ab24"), s("0324")}, march2024},
        {"empty", {s("")}, none},
        {"cancel", {cancel}, none},
        {"too short, asked again", {s("324"), cancel}, none},
        {"too long, asked again", {s("03/20245"), cancel}, none},
    });
}

TEST_F(Zeitraum, YearModeReadsTwoDigitYearsAndAsksAgainOutsideTheRange)
{
    // A whole year: 1 January to 31 December, with the four digits as text.
    const auto year = [](int y) {
        return Expected{y, 0, QDate(y, 1, 1), QDate(y, 12, 31), QString::number(y)};
    };
    // The year-mode result when no year is taken, with "0000" as the text.
    const Expected none{0, 0, QDate(1950, 1, 1), QDate(1950, 1, 31), s("0000")};
    // The cases expect the same two-digit reading and the same 1951 to 2049 range as month mode. A
    // decimal comma, a single character or letters are asked again.
    check(1, {
        {"four digits", {s("2024")}, year(2024)},
        {"05 is 2005", {s("05")}, year(2005)},
        {"50 is 2050, asked again", {s("50"), cancel}, none},
        {"51 stays, asked again", {s("51"), s("2024")}, year(2024)},
        {"75 stays, asked again", {s("75"), s("2024")}, year(2024)},
        {"79 stays, asked again", {s("79"), s("2024")}, year(2024)},
        {"80 is 1980", {s("80")}, year(1980)},
        {"99 is 1999", {s("99")}, year(1999)},
        {"1950 asked again", {s("1950"), s("1951")}, year(1951)},
        {"2049 is the last", {s("2049")}, year(2049)},
        {"a fraction asked again", {s("2024,5"), s("2024")}, year(2024)},
        {"one character asked again", {s("1"), cancel}, none},
        {"not numeric asked again", {s("abc"), s("2024")}, year(2024)},
        {"empty", {s("")}, none},
        {"cancel", {cancel}, none},
    });
}

TEST_F(Zeitraum, KeyDateModeTakesADateOrGivesNoPeriodWithoutAskingAgain)
{
    // Here the text stays empty when nothing is taken.
    const Expected none{0, 0, QDate(1950, 1, 1), QDate(1950, 1, 31), QString()};
    // The cases expect this mode to take a date as a single day, with month 0 and the text
    // normalised to DD.MM.YYYY. An impossible day, text that is no date, an empty answer or Cancel
    // end at once, without asking again, which is why each case has one answer.
    check(2, {
        {"date", {s("15.03.2025")}, {2025, 0, QDate(2025, 3, 15), QDate(2025, 3, 15), s("15.03.2025")}},
        {"short date", {s("1.4.24")}, {2024, 0, QDate(2024, 4, 1), QDate(2024, 4, 1), s("01.04.2024")}},
        {"no such day", {s("31.04.2024")}, none},
        {"text", {s("morgen")}, none},
        {"empty", {s("")}, none},
        {"cancel", {cancel}, none},
    });
}

TEST_F(Zeitraum, DayOrWeekModeReadsWeeksAndDays)
{
    // Without a result both dates are invalid, unlike the other modes.
    const Expected none{0, 0, QDate(), QDate(), QString()};
    // ISO week 1 of 2025 runs from Monday 30 December 2024 to Sunday 5 January 2025; the text pads
    // the week to two digits.
    const Expected w{2025, 1, QDate(2024, 12, 30), QDate(2025, 1, 5), s("KW 01 / 2025")};
    // The cases expect a week, written as W/YYYY, WW/YY or with "KW", to need at least five
    // characters, so "1/25" is too short. They expect week 53 only in years that have one, and
    // years from 1950 to 2050. A date is taken as a single day with its real month. Neither a week
    // nor a date ends with no period.
    check(3, {
        {"week 1 starts in the year before", {s("1/2025")}, w},
        {"two-digit year", {s("01/25")}, w},
        {"a week in four characters is too short", {s("1/25")}, none},
        {"written with KW", {s("KW 5/2025")},
         {2025, 5, QDate(2025, 1, 27), QDate(2025, 2, 2), s("KW 05 / 2025")}},
        {"week 53 of a long year", {s("53/2020")},
         {2020, 53, QDate(2020, 12, 28), QDate(2021, 1, 3), s("KW 53 / 2020")}},
        {"week 53 of a short year asked again", {s("53/2025"), s("1/2025")}, w},
        {"week 54 asked again", {s("54/2025"), cancel}, none},
        {"week 0 asked again", {s("0/2025"), cancel}, none},
        {"1950 is the first year", {s("1/1950")},
         {1950, 1, QDate(1950, 1, 2), QDate(1950, 1, 8), s("KW 01 / 1950")}},
        {"1949 asked again", {s("1/1949"), cancel}, none},
        {"2051 asked again", {s("1/2051"), cancel}, none},
        {"50 is 2050", {s("01/50")}, {2050, 1, QDate(2050, 1, 3), QDate(2050, 1, 9), s("KW 01 / 2050")}},
        {"51 stays, asked again", {s("10/51"), cancel}, none},
        {"79 stays, asked again", {s("10/79"), cancel}, none},
        {"80 is 1980", {s("10/80")}, {1980, 10, QDate(1980, 3, 3), QDate(1980, 3, 9), s("KW 10 / 1980")}},
        {"99 is 1999", {s("10/99")}, {1999, 10, QDate(1999, 3, 8), QDate(1999, 3, 14), s("KW 10 / 1999")}},
        {"letters around the slash asked again", {s("ab/2025"), s("1/2025")}, w},
        {"date", {s("15.03.2025")}, {2025, 3, QDate(2025, 3, 15), QDate(2025, 3, 15), s("15.03.2025")}},
        {"four characters", {s("2025")}, none},
        {"neither date nor week", {s("nächste Woche")}, none},
        {"empty", {s("")}, none},
        {"cancel", {cancel}, none},
    });
}

// A day that does not exist, or a text that is neither date nor week, is named in a
// message and not taken.
TEST_F(Zeitraum, AnImpossibleDayIsNamedAndNotTaken)
{
    // An impossible day or unreadable text produces one message naming the prompt's title and the
    // answer, followed by a hint for the mode, and ends without asking again.
    const struct {
        int mode;
        const char *answer;
        const char *expected;
    } cases[] = {
        {3, "31.02.2026", "Bitte geben Sie ein Datum als TT.MM.JJJJ oder eine Kalenderwoche als KW/JJJJ ein."},
        {3, "nächste Woche", "Bitte geben Sie ein Datum als TT.MM.JJJJ oder eine Kalenderwoche als KW/JJJJ ein."},
        {2, "31.02.2026", "Bitte geben Sie den Stichtag als TT.MM.JJJJ ein."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        zy::test::ScriptedPrompts prompts;
        prompts.answerInput(s(c.answer));
        const ZeitraumWerte w = fktAllZeitraum(s("Dispoliste für KW oder Datum"), c.mode);
        EXPECT_EQ(w.lngJahr, 0);
        EXPECT_EQ(prompts.texts(),
                  QStringList{s("Ungültige Eingabe im Feld 'Dispoliste für KW oder Datum': „%1“.\r%2").arg(s(c.answer), s(c.expected))});
    }
    // Empty, short and cancelled answers end the prompt as before, without a message.
    for (const std::optional<QString> &answer : {std::optional<QString>(s("")), std::optional<QString>(s("2025")),
                                                 std::optional<QString>()}) {
        // These answers end mode 3 silently: empty, four characters, or Cancel.
        zy::test::ScriptedPrompts prompts;
        prompts.answerInput(answer);
        EXPECT_EQ(fktAllZeitraum(s("Titel"), 3).lngJahr, 0);
        EXPECT_TRUE(prompts.texts().isEmpty());
    }
}

// An answer that is no month, year or week is named with the prompt's title and offered
// again for correcting; Cancel or an empty answer ends without a word.
TEST_F(Zeitraum, AnAnswerThatIsNoPeriodIsNamedAndAskedAgain)
{
    // The hint texts state the accepted ranges: 1951 to 2049 for months and years.
    const QString month = s("Bitte geben Sie Monat und Jahr als MM/JJJJ ein, das Jahr von 1951 bis 2049.");
    const QString year = s("Bitte geben Sie ein Jahr von 1951 bis 2049 ein.");
    const QString week = s("Bitte geben Sie ein Datum als TT.MM.JJJJ oder eine Kalenderwoche als KW/JJJJ ein.");
    const struct {
        int mode;
        const char *typed;
        QString expected;
        const char *corrected;
        qint32 jahr;
    } cases[] = {
        {0, "x", month, "3/2026", 2026},
        {0, "13/2026", month, "12/2026", 2026},
        {0, "3/1950", month, "3/1951", 1951},
        {0, "ab/2026", month, "0326", 2026},
        {0, "03202", month, "032026", 2026},
        {1, "x", year, "2026", 2026},
        {1, "1", year, "26", 2026},
        {1, "2050", year, "2049", 2049},
        {3, "54/2025", week, "1/2025", 2025},
        {3, "ab/2025", week, "15.03.2025", 2025},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        zy::test::ScriptedPrompts prompts;
        prompts.answerInput(s(c.typed));
        prompts.answerInput(s(c.corrected));
        const ZeitraumWerte w = fktAllZeitraum(s("Rückstellungsliste für Monat/Jahr"), c.mode);
        EXPECT_EQ(w.lngJahr, c.jahr);
        EXPECT_EQ(prompts.texts(),
                  QStringList{s("Ungültige Eingabe im Feld 'Rückstellungsliste für Monat/Jahr': „%1“.\r%2")
                                  .arg(s(c.typed), c.expected)});
        ASSERT_EQ(prompts.inputs.size(), 2u);
        // The refused answer comes back as the preset, ready for correcting.
        EXPECT_EQ(prompts.inputs[1].defaultText, s(c.typed)) << "the typed answer is offered for correcting";
    }
    // Cancel and an empty answer end the month and year prompts without a word.
    for (const int mode : {0, 1})
        for (const std::optional<QString> &answer : {std::optional<QString>(s("")), std::optional<QString>(s("  ")),
                                                     std::optional<QString>()}) {
            // An answer of blanks only counts as empty, just like "", and so does Cancel.
            zy::test::ScriptedPrompts prompts;
            prompts.answerInput(answer);
            EXPECT_EQ(fktAllZeitraum(s("Titel"), mode).lngJahr, 0);
            EXPECT_TRUE(prompts.texts().isEmpty());
            EXPECT_TRUE(prompts.allAnswersUsed());
        }
}

TEST_F(Zeitraum, PromptTextsTitlesAndPresets)
{
    struct PromptCase {
        int mode;
        std::optional<QVariant> defaultDate;
        QString prompt;
        QString preset;
    };
    const QString title = s("Gültig ab Monat/Jahr");
    const QString week = s("Zeitraum (TT.MM.JJJJ oder KW/JJJJ):");
    const std::vector<PromptCase> cases = {
        {0, std::nullopt, title + QChar(13) + s("Monat/Jahr:"), s("3/2024")},
        {0, QVariant(QDate(2023, 11, 7)), title + QChar(13) + s("Monat/Jahr:"), s("11/2023")},
        {1, std::nullopt, s("Jahr:"), s("2024")},
        {1, QVariant(QDate(1999, 12, 31)), s("Jahr:"), s("1999")},
        {2, std::nullopt, s("Stichtag:"), s("15.03.2024")},
        {2, QVariant(QDateTime(QDate(2023, 11, 7), QTime(8, 0))), s("Stichtag:"), s("07.11.2023")},
        {2, QVariant(s("7.11.2023")), s("Stichtag:"), s("07.11.2023")},
        {2, zy::vb::Null(), s("Stichtag:"), s("15.03.2024")},
        {2, QVariant(s("kein Datum")), s("Stichtag:"), s("15.03.2024")},
        {3, std::nullopt, week, s("15.03.2024")},
        {3, QVariant(QDate(2025, 1, 2)), week, s("02.01.2025")},
    };
    for (const PromptCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " preset " << c.preset.toStdString());
        zy::test::ScriptedPrompts prompts;
        prompts.answerInput(cancel);
        // Cancel ends each case after the first prompt, so only that prompt's texts are checked.
        fktAllZeitraum(title, c.mode, c.defaultDate);
        ASSERT_EQ(prompts.inputs.size(), 1u);
        EXPECT_EQ(prompts.inputs[0].prompt, c.prompt);
        EXPECT_EQ(prompts.inputs[0].title, title);
        EXPECT_EQ(prompts.inputs[0].defaultText, c.preset);
    }
}

TEST_F(Zeitraum, RepeatedQuestionIsTheSameQuestion)
{
    // Three prompts: month 13 and "ab/cd" are refused in turn, and April is taken.
    zy::test::ScriptedPrompts prompts;
    prompts.answerInput(s("13/2024"));
    prompts.answerInput(s("ab/cd"));
    prompts.answerInput(s("4/2024"));
    const ZeitraumWerte w = fktAllZeitraum(s("Abschlagsliste für Monat/Jahr"), 0);
    EXPECT_EQ(w.intMonat, 4);
    ASSERT_EQ(prompts.inputs.size(), 3u);
    for (const auto &input : prompts.inputs) {
        // Asking again shows the same prompt and title each time.
        EXPECT_EQ(input.prompt, prompts.inputs[0].prompt);
        EXPECT_EQ(input.title, s("Abschlagsliste für Monat/Jahr"));
    }
    // First the proposed month; after a refusal the answer given, for correcting.
    EXPECT_EQ(prompts.inputs[0].defaultText, s("3/2024"));
    EXPECT_EQ(prompts.inputs[1].defaultText, s("13/2024"));
    EXPECT_EQ(prompts.inputs[2].defaultText, s("ab/cd"));
}

TEST_F(Zeitraum, NoQuestionModeAnswersTheDefaultDateOrToday)
{
    struct DayCase {
        const char *name;
        std::optional<QVariant> defaultDate;
        QDate want;
    };
    const std::vector<DayCase> cases = {
        {"leap day", QVariant(QDate(2024, 2, 29)), QDate(2024, 2, 29)},
        {"date text", QVariant(s("29.02.2024")), QDate(2024, 2, 29)},
        {"missing", std::nullopt, kToday},
        {"Empty", zy::vb::Empty(), kToday},
        {"not a date", QVariant(42), kToday},
        {"invalid date", QVariant(QDate()), kToday},
    };
    for (const DayCase &c : cases) {
        SCOPED_TRACE(c.name);
        zy::test::ScriptedPrompts prompts;
        const ZeitraumWerte w = fktAllZeitraum(s("Stichtag"), 4, c.defaultDate);
        EXPECT_TRUE(prompts.inputs.empty());
        EXPECT_EQ(w.lngJahr, c.want.year());
        EXPECT_EQ(w.intMonat, c.want.month());
        EXPECT_EQ(w.datVon, c.want);
        EXPECT_EQ(w.datBis, c.want);
        EXPECT_EQ(w.strVon, sqlText(c.want));
        EXPECT_EQ(w.strBis, sqlText(c.want));
        // The text is the day as DD.MM.YYYY, the same day as in both dates.
        EXPECT_EQ(w.strText, c.want.toString(s("dd.MM.yyyy")));
    }
}

TEST_F(Zeitraum, UnknownModeAsksNothingAndAnswersNoPeriod)
{
    for (int mode : {-1, 5, 99}) {
        SCOPED_TRACE(mode);
        zy::test::ScriptedPrompts prompts;
        const ZeitraumWerte w = fktAllZeitraum(s("Titel"), mode, QVariant(QDate(2024, 2, 29)));
        EXPECT_TRUE(prompts.inputs.empty());
        EXPECT_EQ(w.lngJahr, 0);
        EXPECT_FALSE(w.datVon.isValid());
        EXPECT_TRUE(w.strVon.isEmpty());
        EXPECT_TRUE(w.strText.isEmpty());
    }
}

} // namespace
