/*
 * Tests the process log. A title starts the log afresh with the branch number and the clock time,
 * and each text is appended with CRLF. The log window loads hidden and appears when
 * fktAllProtokoll is called with false, and its save button asks for a file and writes the log to
 * it. ProcessLog freezes the clock and sets the branch to "7". ProcessLogFile adds a temporary
 * folder as the dialog's start folder, plus scripted prompts. fktAllNz and fktAllFormIsLoaded are
 * tested at the end.
 */
#include "common/protokoll/protokoll.h"
#include "common/protokoll/servicewindows.h"
#include "platform/clock.h"
#include "platform/variant.h"
#include "testsupport/filelimit.h"
#include "testsupport/prompts.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace zy;

namespace {
const QString CRLF = QStringLiteral("\r\n");

// Returns a marker instead of an empty array, so a missing file can never pass as a file with
// empty content.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

class ProcessLog : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A fixed clock makes the timestamp in each title line predictable enough to compare
        // literally.
        Clock::set(QDateTime(QDate(2026, 3, 5), QTime(8, 4, 9)));
        session().mandant = QStringLiteral("7");
    }
    void TearDown() override
    {
        // Clears the fixed time so later tests see the real clock again.
        Clock::set(std::nullopt);
        WindowTest::TearDown();
    }
    static QString log() { return frmProtokoll::loaded() ? frmProtokoll::loaded()->logText() : QStringLiteral("<none>"); }
};

TEST_F(ProcessLog, TitleStartsTheLogAfreshAndLinesFollow)
{
    // This line comes before any title, and the title on the next call starts the log afresh, so
    // "vorher" is absent from the expected text.
    fktAllProtokoll(true, QStringLiteral("vorher"));
    fktAllProtokoll(true, QStringLiteral("Herr Müller: keine Steuerklasse"), QStringLiteral("Prüfung"));
    fktAllProtokoll(true, QStringLiteral("Frau Weiß: kein Eintritt"));

    EXPECT_EQ(log(), QStringLiteral("Prüfung Mandant:000007 05.03.2026 08:04:09") + CRLF
                         + QStringLiteral("Herr Müller: keine Steuerklasse") + CRLF
                         + QStringLiteral("Frau Weiß: kein Eintritt") + CRLF);

    // An empty title is a title all the same; text with its own line ends keeps them.
    session().mandant = QStringLiteral("999999");
    // An empty title still gives a title line, which then begins with the blank before "Mandant:".
    fktAllProtokoll(true, QStringLiteral("a") + CRLF + QStringLiteral("b"), QString());
    EXPECT_EQ(log(), QStringLiteral(" Mandant:999999 05.03.2026 08:04:09") + CRLF + QStringLiteral("a") + CRLF
                         + QStringLiteral("b") + CRLF);
}

TEST_F(ProcessLog, BranchIsWrittenWithSixDigits)
{
    // Numeric branches are zero-padded to six digits, so "7" becomes "000007" and "0" becomes
    // "000000". Empty and non-numeric values are written unchanged.
    const struct {
        const char *mandant;
        const char *written;
    } cases[] = {{"7", "000007"}, {"123456", "123456"}, {"0", "000000"}, {"", ""}, {"Nord", "Nord"}};
    for (const auto &c : cases) {
        session().mandant = QString::fromUtf8(c.mandant);
        fktAllProtokoll(true, QStringLiteral("x"), QStringLiteral("T"));
        EXPECT_TRUE(log().startsWith(QStringLiteral("T Mandant:") + QString::fromUtf8(c.written) + QLatin1Char(' ')))
            << c.mandant << ": " << log().toStdString();
    }
}

TEST_F(ProcessLog, LinesLoadTheWindowHiddenAndOffShowsIt)
{
    fktAllProtokoll(true, QStringLiteral("eins"), QStringLiteral("Liste"));
    frmProtokoll *window = frmProtokoll::loaded();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tesk.Zy Vorgangsprotokoll"));
    EXPECT_EQ(window->saveButton()->toolTip(), QStringLiteral("Protokoll als Textdatei abspeichern"));

    // false with an empty text only shows the window; no line is added.
    fktAllProtokoll(false, QString());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(frmProtokoll::loaded(), window);
    EXPECT_TRUE(log().endsWith(QStringLiteral("eins") + CRLF)) << "showing adds no line";

    // Closing unloads the log: the next line goes into a new, empty window.
    window->close();
    fktAllProtokoll(true, QStringLiteral("zwei"));
    EXPECT_NE(frmProtokoll::loaded(), window);
    EXPECT_EQ(log(), QStringLiteral("zwei") + CRLF);
}

class ProcessLogFile : public ProcessLog {
protected:
    void SetUp() override
    {
        ProcessLog::SetUp();
        ASSERT_TRUE(dir.isValid());
        // Row 12 of the session settings becomes the folder the save dialog starts in, as
        // dialog.startFolder checks below.
        setPsy(12, dir.path());
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    test::ScriptedPrompts prompts;
};

TEST_F(ProcessLogFile, SavesTheLogWhereTheUserChoosesReplacingAnOldFile)
{
    const QString target = path(QStringLiteral("PROTOKOLL.TXT"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old file is longer than the log, so the saved log must replace it entirely rather
        // than overwrite only its start.
        old.write(QByteArray(4000, 'x'));
    }
    fktAllProtokoll(true, QStringLiteral("Zeile ä"), QStringLiteral("Prüfung"));
    prompts.answerFile(target);
    QTest::mouseClick(frmProtokoll::loaded()->saveButton(), Qt::LeftButton);

    ASSERT_EQ(prompts.fileDialogs.size(), 1u);
    const FileDialogRequest &dialog = prompts.fileDialogs[0];
    EXPECT_EQ(dialog.kind, FileDialogRequest::Save);
    EXPECT_EQ(dialog.title, QStringLiteral("Vorgangsprotokoll abspeichern"));
    EXPECT_EQ(dialog.startFolder, dir.path());
    EXPECT_EQ(dialog.fileName, QStringLiteral("PROTOKOLL.TXT"));
    // The saved text has one more CRLF after the last line, and comparing through fromUtf8 checks
    // the umlauts are stored as UTF-8.
    EXPECT_EQ(QString::fromUtf8(readFile(target)),
              QStringLiteral("Prüfung Mandant:000007 05.03.2026 08:04:09") + CRLF + QStringLiteral("Zeile ä") + CRLF
                  + CRLF);
    EXPECT_TRUE(prompts.messages.empty());
}

// A log that cannot be written whole (a full disk) leaves the old file as it was.
TEST_F(ProcessLogFile, ALogThatCannotBeWrittenWholeLeavesTheOldFile)
{
    const QString target = path(QStringLiteral("PROTOKOLL.TXT"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alt");
    }
    // 100000 characters are far more than the 16 KiB size limit below allows, so the write cannot
    // finish.
    fktAllProtokoll(true, QString(100000, QLatin1Char('x')));
    prompts.answerFile(target);
    {
        // The braces confine the size limit to the saveLog call.
        const test::FileSizeLimit full(16 * 1024);
        frmProtokoll::loaded()->saveLog();
    }
    EXPECT_EQ(readFile(target), QByteArray("alt"));
    // Only the target remains, so no partial or temporary file is left beside it, hidden or not.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("PROTOKOLL.TXT")});
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ProcessLogFile, ChosenNamesAreCleanedAndCompleted)
{
    fktAllProtokoll(true, QStringLiteral("x"));
    frmProtokoll *window = frmProtokoll::loaded();

    // A leading "*." is dropped from the chosen name, so "*.liste.txt" is written as "liste.txt".
    prompts.answerFile(path(QStringLiteral("*.liste.txt")));
    window->saveLog();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("liste.txt"))));

    // A name without extension gets ".TXT" appended.
    prompts.answerFile(path(QStringLiteral("pruefung")));
    window->saveLog();
    EXPECT_EQ(readFile(path(QStringLiteral("pruefung.TXT"))), QByteArray("x\r\n\r\n"));

    // Cancelled: nothing is written.
    prompts.answerFile(QString());
    window->saveLog();
    // Still only the two files written above.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    // Every scripted answer was consumed, so each saveLog call asked for a file.
    EXPECT_TRUE(prompts.allAnswersUsed());
}

TEST_F(ProcessLogFile, AnEmptyLogAsksForNoFile)
{
    // instance() creates a window with an empty log; saving it opens no dialog at all.
    frmProtokoll::instance()->saveLog();
    EXPECT_TRUE(prompts.fileDialogs.empty());

    // A folder that cannot be written ends without a message.
    fktAllProtokoll(true, QStringLiteral("x"));
    // The subfolder "fehlt" does not exist, so writing into it fails.
    prompts.answerFile(path(QStringLiteral("fehlt/PROTOKOLL.TXT")));
    frmProtokoll::loaded()->saveLog();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("fehlt/PROTOKOLL.TXT"))));
    EXPECT_TRUE(prompts.messages.empty());
}

// --- fktAllNz and fktAllFormIsLoaded -------------------------------------------

TEST(Nz, OnlyNullTakesTheDefault)
{
    const QVariant fallback(5);
    EXPECT_EQ(fktAllNz(vb::Null(), fallback), fallback);
    EXPECT_TRUE(vb::isEmpty(fktAllNz(vb::Empty(), fallback))) << "Empty is not Null";
    EXPECT_TRUE(vb::isNull(fktAllNz(vb::Null(), vb::Null())));
    // Zero, an empty string, false and the other values are not Null, so each comes back
    // unchanged.
    for (const QVariant &v : {QVariant(0), QVariant(QString()), QVariant(QStringLiteral("ä")), QVariant(false),
                              QVariant(QDate(2026, 1, 2)), QVariant(-1.5)}) {
        const QVariant r = fktAllNz(v, fallback);
        EXPECT_EQ(r, v) << v.typeName();
        // The type is compared as well, so a result converted to another type with an equal value
        // would still fail.
        EXPECT_EQ(r.metaType(), v.metaType()) << v.typeName();
    }
}

class FormIsLoaded : public WindowTest {};

TEST_F(FormIsLoaded, ExactNameOfALoadedWindowHiddenOrNot)
{
    EXPECT_FALSE(fktAllFormIsLoaded(QStringLiteral("frmProtokoll")));
    fktAllProtokoll(true, QStringLiteral("x"));
    EXPECT_TRUE(fktAllFormIsLoaded(QStringLiteral("frmProtokoll"))) << "loaded, not shown";
    // The match is exact and case-sensitive: another case or a shorter name does not count.
    EXPECT_FALSE(fktAllFormIsLoaded(QStringLiteral("frmprotokoll")));
    EXPECT_FALSE(fktAllFormIsLoaded(QStringLiteral("frmProtokol")));
    EXPECT_FALSE(fktAllFormIsLoaded(QString()));

    frmProtokoll::loaded()->close();
    // Delivers pending deferred deletions so the closed window is really gone before the check.
    flushDeletes();
    EXPECT_FALSE(fktAllFormIsLoaded(QStringLiteral("frmProtokoll")));
}
