/*
 * Table-driven checks of the zy::util helpers. They cover path text, file and folder queries on a
 * temporary folder, ISO week and month dates, locale-free SQL number text, e-mail address checks,
 * the Etin code, workstation facts, process lookup by name, and the desktop openers. For the
 * openers, a fixture registers a catcher object as the QDesktopServices handler for mailto and
 * file URLs. The catcher records each URL instead of starting a program, and TearDown removes the
 * handlers again. The moc include at the end is needed for the Q_OBJECT class defined in this
 * file.
 */
#include "platform/utility.h"
#include "testsupport/printers.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

using namespace zy::util;

namespace {

// --- files -------------------------------------------------------------------

TEST(FileUtility, FolderPrefixRightPartAndParentFolder)
{
    // folderPrefix adds a slash only when one is missing and leaves an empty string empty, so
    // joining it with a file name never doubles the separator.
    EXPECT_EQ(folderPrefix("/opt/zy"), "/opt/zy/");
    EXPECT_EQ(folderPrefix("/opt/zy/"), "/opt/zy/");
    EXPECT_EQ(folderPrefix("reports"), "reports/");
    EXPECT_EQ(folderPrefix(""), "");
    EXPECT_EQ(folderPrefix("/opt/zy") + "a.pdf", "/opt/zy/a.pdf");

    // rightPart counts characters from the end. For example, 3 of "...031.zip" gives "zip". A
    // count above the length gives the whole text, and a count of zero or below gives an empty
    // string.
    EXPECT_EQ(rightPart(3, "ZY550B010FIX031.zip"), "zip");
    EXPECT_EQ(rightPart(7, "ZY550B010FIX031.zip"), "031.zip");
    EXPECT_EQ(rightPart(5, "abc"), "abc");
    EXPECT_EQ(rightPart(2, QStringLiteral("Größe")), QStringLiteral("ße"));
    EXPECT_EQ(rightPart(0, "abc"), "");
    EXPECT_EQ(rightPart(-1, "abc"), "");

    // A trailing slash is ignored, the root is its own parent, and a bare name has no parent,
    // which gives an empty string.
    EXPECT_EQ(parentFolder("/opt/zy/report.pdf"), "/opt/zy");
    EXPECT_EQ(parentFolder("/opt/zy/"), "/opt");
    EXPECT_EQ(parentFolder("/opt"), "/");
    EXPECT_EQ(parentFolder("/"), "/");
    EXPECT_EQ(parentFolder("a/b"), "a");
    EXPECT_EQ(parentFolder("report.pdf"), "");
}

TEST(FileUtility, ExistsSizeAndFolderChain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString chain = dir.filePath("a/b/c");
    // createFolder makes the whole a/b/c chain in one call, and it also returns true when the
    // chain already exists.
    EXPECT_TRUE(createFolder(chain));
    EXPECT_TRUE(QFileInfo(chain).isDir());
    EXPECT_TRUE(createFolder(chain)) << "an existing folder is no failure";

    const QString file = folderPrefix(chain) + "data.bin";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1234, 'x'));
    f.close();

    EXPECT_TRUE(fileExists(file));
    EXPECT_EQ(fileSize(file), 1234);
    // fileExists is false for a folder, a missing path and an empty path; fileSize returns -1 for
    // both a missing file and a folder.
    EXPECT_FALSE(fileExists(chain)) << "a folder is not a file";
    EXPECT_FALSE(fileExists(dir.filePath("missing.txt")));
    EXPECT_FALSE(fileExists(""));
    EXPECT_EQ(fileSize(dir.filePath("missing.txt")), -1);
    EXPECT_EQ(fileSize(chain), -1);
    // A regular file inside the path stops folder creation below it.
    EXPECT_FALSE(createFolder(file + "/below")) << "a file blocks the chain";
}

// --- dates -------------------------------------------------------------------

struct WeekCase {
    // The year is the ISO week-numbering year, the week runs from 1 to 53, and the weekday runs
    // from 1 (Monday) to 7 (Sunday), matching QDate::dayOfWeek.
    int year, week, weekday;
    QDate expected; // invalid: no such day
};

TEST(DateUtility, DateOfWeek)
{
    // Week 1 is the week holding 4 January, so it can start in December; for example, Monday of
    // week 1 of 2025 is 30 December 2024. Week 53 exists only in some years, and a week or weekday
    // out of range yields no date.
    const WeekCase cases[] = {
        {2021, 1, 1, QDate(2021, 1, 4)},   // 4 January is a Monday: week 1 starts there
        {2021, 1, 7, QDate(2021, 1, 10)},
        {2020, 53, 1, QDate(2020, 12, 28)}, // 2020 has 53 weeks ...
        {2020, 53, 7, QDate(2021, 1, 3)},   // ... the last ends in the next year
        {2021, 53, 1, QDate()},             // 2021 has 52
        {2021, 53, 7, QDate()},
        {2021, 52, 7, QDate(2022, 1, 2)},
        {2025, 1, 1, QDate(2024, 12, 30)},  // week 1 starts in the old year
        {2025, 1, 3, QDate(2025, 1, 1)},
        {2015, 53, 5, QDate(2016, 1, 1)},
        {2024, 9, 4, QDate(2024, 2, 29)},   // leap day
        {2021, 0, 1, QDate()},
        {2021, 54, 1, QDate()},
        {2021, 1, 0, QDate()},
        {2021, 1, 8, QDate()},
    };
    for (const WeekCase &c : cases) {
        const std::optional<QDate> got = dateOfWeek(c.year, c.week, c.weekday);
        const QString label = QStringLiteral("%1 KW %2 Tag %3").arg(c.year).arg(c.week).arg(c.weekday);
        if (c.expected.isValid()) {
            ASSERT_TRUE(got.has_value()) << label.toStdString();
            EXPECT_EQ(*got, c.expected) << label.toStdString();
        } else {
            EXPECT_FALSE(got.has_value()) << label.toStdString();
        }
    }
}

TEST(DateUtility, CalendarWeekAtYearBoundaries)
{
    const std::pair<QDate, int> cases[] = {
        {QDate(2021, 1, 3), 53},  // still week 53 of 2020
        {QDate(2021, 1, 4), 1},
        {QDate(2024, 12, 30), 1}, // already week 1 of 2025
        {QDate(2019, 12, 30), 1},
        {QDate(2027, 1, 1), 53},
        {QDate(2010, 1, 3), 53},
        {QDate(2022, 1, 2), 52},
        {QDate(2024, 2, 29), 9},
        {QDate(), 0},
    };
    // calendarWeek returns week 0 for an invalid date. For example, 3 January 2021 is a Sunday
    // that still belongs to week 53 of 2020.
    for (const auto &[date, week] : cases)
        EXPECT_EQ(calendarWeek(date), week) << date.toString("dd.MM.yyyy").toStdString();

    EXPECT_EQ(weeksInYear(2020), 53);
    EXPECT_EQ(weeksInYear(2021), 52);
    EXPECT_EQ(weeksInYear(2026), 53);
}

// A round trip over the years 1996 to 2040. Every date that dateOfWeek places must report the same
// week, week year and weekday back through QDate, and every week beyond weeksInYear must give no
// date.
TEST(DateUtility, EveryPlacedDayLiesInItsWeek)
{
    for (int year = 1996; year <= 2040; ++year) {
        for (int week = 1; week <= 53; ++week) {
            for (int day = 1; day <= 7; ++day) {
                const auto date = dateOfWeek(year, week, day);
                if (week > weeksInYear(year)) {
                    EXPECT_FALSE(date.has_value()) << year << " " << week;
                    continue;
                }
                ASSERT_TRUE(date.has_value()) << year << " " << week << " " << day;
                // weekNumber writes the week-numbering year here, which differs from date->year()
                // near the turn of the year.
                int weekYear = 0;
                EXPECT_EQ(date->weekNumber(&weekYear), week);
                EXPECT_EQ(weekYear, year);
                EXPECT_EQ(date->dayOfWeek(), day);
            }
        }
    }
}

TEST(DateUtility, FirstAndLastDayOfMonth)
{
    // February follows the Gregorian leap rule: 2000 has 29 days and 1900 has 28. Months outside 1
    // to 12 give invalid dates from both functions.
    const std::tuple<int, int, QDate, QDate> cases[] = {
        {2024, 2, QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {2023, 2, QDate(2023, 2, 1), QDate(2023, 2, 28)},
        {2000, 2, QDate(2000, 2, 1), QDate(2000, 2, 29)},
        {1900, 2, QDate(1900, 2, 1), QDate(1900, 2, 28)},
        {2024, 4, QDate(2024, 4, 1), QDate(2024, 4, 30)},
        {2024, 12, QDate(2024, 12, 1), QDate(2024, 12, 31)},
        {1950, 1, QDate(1950, 1, 1), QDate(1950, 1, 31)},
        {2024, 13, QDate(), QDate()},
        {2024, 0, QDate(), QDate()},
    };
    for (const auto &[year, month, first, last] : cases) {
        EXPECT_EQ(firstDayOfMonth(year, month), first) << year << "/" << month;
        EXPECT_EQ(lastDayOfMonth(year, month), last) << year << "/" << month;
    }
}

TEST(DateUtility, SqlNumberUsesPointWithoutGrouping)
{
    // The program runs with the German locale; SQL text must not follow it.
    ASSERT_EQ(QLocale().decimalPoint(), ",");
    // The expected text has no exponent, no grouping, no trailing zeros and no minus sign on zero.
    // The sum 0.1+0.2 must come out as 0.3, not with the full double precision of
    // 0.30000000000000004.
    const std::pair<double, const char *> cases[] = {
        {12.5, "12.5"},
        {-12.5, "-12.5"},
        {-0.75, "-0.75"},
        {0.0, "0"},
        {-0.0, "0"},
        {100.0, "100"},
        {1234567.89, "1234567.89"},
        {-9876543210.25, "-9876543210.25"},
        {1e15, "1000000000000000"},
        {0.1 + 0.2, "0.3"},
        {1e-7, "0.0000001"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(sqlNumber(value), QString::fromLatin1(text)) << value;
    // NaN and infinity have no SQL literal, so both give an empty string.
    EXPECT_EQ(sqlNumber(std::numeric_limits<double>::quiet_NaN()), "");
    EXPECT_EQ(sqlNumber(std::numeric_limits<double>::infinity()), "");
}

// --- e-mail ------------------------------------------------------------------

TEST(MailUtility, EmailAddressCheck)
{
    // Accepted forms include plus tags, apostrophes, hyphens, subdomains, upper case, leading
    // digits and long top-level domains.
    const char *valid[] = {
        "max.mustermann@example.de",
        "a@b.co",
        "first.last+tag@sub.domain-x.com",
        "o'brien@example.ie",
        "x_y-z@example.museum",
        "SUPPORT@EXAMPLE.DE",
        "1234@mail.example.org",
    };
    for (const char *a : valid)
        EXPECT_TRUE(isValidEmail(QString::fromUtf8(a))) << a;

    // A local part of 65 characters exceeds the 64 allowed, while 64 pass. longAddress is
    // 2+63+1+63+1+63+1+62+3 = 259 characters, over the 254 limit, even though no label is longer
    // than 63.
    const QString longLocal = QString(65, 'a') + "@example.de";
    const QString longAddress = "a@" + QString(63, 'b') + "." + QString(63, 'c') + "." + QString(63, 'd') + "."
                                + QString(62, 'e') + ".de";
    // Refused forms include: missing parts, a one-letter or numeric top-level domain, and spaces
    // anywhere. Also refused are doubled or edge dots, hyphens at label ends, underscores in the
    // domain, non-ASCII letters, embedded line breaks, commas and angle brackets.
    const char *invalid[] = {
        "",
        "plain",
        "@example.de",
        "max@",
        "max@example",        // no top-level domain
        "max@example.d",      // one letter
        "max@example.123",
        "max mustermann@example.de",
        " max@example.de",
        "max@example.de ",
        "max@exa mple.de",
        "max..m@example.de",
        ".max@example.de",
        "max.@example.de",
        "max@-example.de",
        "max@example-.de",
        "max@exa_mple.de",
        "max@@example.de",
        "max@example..de",
        "max@.example.de",
        "m\xC3\xA4x@example.de", // umlaut
        "max@example.de\r\nBcc: x@y.de",
        "max@example.de\n",
        "max,moritz@example.de",
        "<max@example.de>",
    };
    for (const char *a : invalid)
        EXPECT_FALSE(isValidEmail(QString::fromUtf8(a))) << a;
    EXPECT_FALSE(isValidEmail(longLocal));
    EXPECT_GT(longAddress.size(), 254);
    EXPECT_FALSE(isValidEmail(longAddress));
    EXPECT_TRUE(isValidEmail(QString(64, 'a') + "@example.de"));
}

// --- eTIN --------------------------------------------------------------------

QString etinOf(const QString &surname, const QString &firstName, const QString &birth)
{
    // The Etin is filled field by field, and value() returns the whole code, or an empty string
    // when any input is unusable.
    zy::Etin e;
    e.setSurname(surname);
    e.setFirstName(firstName);
    e.setBirthDate(birth);
    return e.value();
}

TEST(EtinUtility, PublishedExample)
{
    // The code is 14 characters: four from the surname, four from the first name, five from the
    // birth date, then one final character.
    EXPECT_EQ(etinOf("Schmidt", "Thomas", "17.11.1959"), "YMDTTHMS59K17F");
}

TEST(EtinUtility, NameParts)
{
    // Each expected part is checked both as the first four characters, taken from the surname, and
    // as characters five to eight, taken from the first name, so one rule serves both names.
    const std::pair<QString, const char *> cases[] = {
        {QStringLiteral("Müller"), "MLLR"},
        {QStringLiteral("Schuster"), "YSTR"},      // "SCH" counts as Y
        {QStringLiteral("Nießbaum"), "NSSB"},      // ß as SS
        {QStringLiteral("Auler"), "LREU"},         // vowels from the end fill up
        {QStringLiteral("Beo"), "BOEX"},           // X fills the rest
        {QStringLiteral("Karl-Heinz"), "KRLH"},    // separators dropped
        {QStringLiteral("van der Berg"), "VNDR"},
        {QStringLiteral("Öz"), "ZEOX"},            // Ö written out as OE
        {QStringLiteral("José"), "JSEO"},
    };
    for (const auto &[name, part] : cases) {
        const QString code = etinOf(name, "Thomas", "17.11.1959");
        ASSERT_EQ(code.size(), 14) << name.toStdString();
        EXPECT_EQ(code.left(4), QString::fromLatin1(part)) << name.toStdString();
        EXPECT_EQ(etinOf("Schmidt", name, "17.11.1959").mid(4, 4), QString::fromLatin1(part)) << name.toStdString();
    }
}

TEST(EtinUtility, BirthDatePartAndMissingInput)
{
    // The date part is two year digits, a month letter and the day. For example, 03.01.1969 gives
    // 69A03 and 31.12.2000 gives 00L31, so January is A and December is L.
    EXPECT_EQ(etinOf("Schmidt", "Thomas", "03.01.1969").mid(8, 5), "69A03");
    EXPECT_EQ(etinOf("Schmidt", "Thomas", "31.12.2000").mid(8, 5), "00L31");
    EXPECT_EQ(etinOf("Schmidt", "Thomas", "29.02.1996").mid(8, 5), "96B29");

    // A missing name or date, a name without letters, an impossible date, or a date not written as
    // dd.MM.yyyy each give an empty code rather than a partial one.
    EXPECT_EQ(etinOf("Schmidt", "", "17.11.1959"), "");
    EXPECT_EQ(etinOf("", "Thomas", "17.11.1959"), "");
    EXPECT_EQ(etinOf("-", "Thomas", "17.11.1959"), "") << "a name without letters";
    EXPECT_EQ(etinOf("Schmidt", "Thomas", ""), "");
    EXPECT_EQ(etinOf("Schmidt", "Thomas", "31.02.1980"), "");
    EXPECT_EQ(etinOf("Schmidt", "Thomas", "1959-11-17"), "");
}

// --- system ------------------------------------------------------------------

TEST(SystemUtility, WorkstationInformation)
{
    // ipAddress must return an IPv4 dotted quad in which each part is at most 255.
    static const QRegularExpression dottedQuad(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const auto m = dottedQuad.match(ipAddress());
    ASSERT_TRUE(m.hasMatch()) << ipAddress().toStdString();
    for (int i = 1; i <= 4; ++i)
        EXPECT_LE(m.captured(i).toInt(), 255);
    EXPECT_FALSE(operatingSystemName().isEmpty());
    EXPECT_FALSE(userName().isEmpty());
}

TEST(SystemUtility, ProgramRunning)
{
    // This test program itself, named as the classic platform would.
    EXPECT_TRUE(isProgramRunning("PLATFORM_TESTS.EXE"));
    // Only the last part of a path is matched; the call above shows that case and a .exe ending
    // are ignored as well.
    EXPECT_TRUE(isProgramRunning("/some/folder/platform_tests"));
    EXPECT_FALSE(isProgramRunning("zy-no-such-program"));
    EXPECT_FALSE(isProgramRunning(""));

    // The kernel cuts process names to 15 characters: a longer name is matched whole.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The helper's name is longer than 15 characters, so finding it shows the match uses more than
    // the kernel's cut name. The "-other" name shares the same first 15 characters and must not
    // match.
    const QString program = dir.filePath("zy-long-running-helper");
    // A copy of /bin/sleep under the long name gives a process that lives long enough (60 seconds)
    // to be looked up.
    ASSERT_TRUE(QFile::copy("/bin/sleep", program));
    QProcess helper;
    helper.start(program, {"60"});
    ASSERT_TRUE(helper.waitForStarted());
    EXPECT_TRUE(isProgramRunning("zy-long-running-helper.exe"));
    EXPECT_FALSE(isProgramRunning("zy-long-running-other"));
    // After kill and wait the process is gone, so the lookup must fail.
    helper.kill();
    helper.waitForFinished();
    EXPECT_FALSE(isProgramRunning("zy-long-running-helper"));
}

// --- desktop -----------------------------------------------------------------

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // The URLs are kept in the order the handler received them.
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

class DesktopUtility : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setUrlHandler calls the method by name, so open must stay a slot of catcher.
        QDesktopServices::setUrlHandler("mailto", &catcher, "open");
        QDesktopServices::setUrlHandler("file", &catcher, "open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler("mailto");
        QDesktopServices::unsetUrlHandler("file");
    }
    UrlCatcher catcher;
};

TEST_F(DesktopUtility, MailToOpensMailtoUrl)
{
    // mailTo hands the desktop a mailto URL whose path is the bare address.
    EXPECT_TRUE(mailTo("support@example.com"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].scheme(), "mailto");
    EXPECT_EQ(catcher.urls[0].path(), "support@example.com");
    EXPECT_EQ(catcher.urls[0].toString(), "mailto:support@example.com");
}

TEST_F(DesktopUtility, ReportSnapshotOpensExistingFileOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("Bericht Mai.pdf");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
    f.close();

    // The file with a space in its name is handed over as a file URL for its absolute path, which
    // the catcher then compares.
    EXPECT_TRUE(showReportSnapshot(file));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toLocalFile(), QFileInfo(file).absoluteFilePath());

    // A missing file returns false and opens nothing, as the unchanged count shows.
    EXPECT_FALSE(showReportSnapshot(dir.filePath("fehlt.pdf")));
    EXPECT_EQ(catcher.urls.size(), 1);
}

} // namespace

#include "utility_test.moc"
