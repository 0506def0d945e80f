/*
 * Checks the person export and the monthly personnel consistency check against a live session,
 * once per database engine. The fixture fixes the clock to 14 December 2026, selects Mandant 1 and
 * seeds rows through person(), which marks each row for export in branch 1 unless a test overrides
 * that. Scripted prompts must be queued before the call that asks them: answerFile for the
 * export's target, answerInput for the check's month. The export is read back as bytes from its
 * file, and the check is read through the text of the loaded protocol window.
 */
#include "common/protokoll/servicewindows.h"
#include "common/session.h"
#include "common/tests/sessionfixture.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/personexport.h"
#include "platform/codepage.h"
#include "platform/clock.h"
#include "testsupport/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zy;

TEST(PersonExportText, OneByteACharacterOfTheWindowsCodePage)
{
    // Characters the code page holds become one byte each, ș loses its mark and becomes s, and Ω,
    // which has no match, becomes ?. The literal is split after the escapes because a hex escape
    // would otherwise swallow the following e, which is a hex digit.
    EXPECT_EQ(toWindows1252(QStringLiteral("Größe € ș Ω")), QByteArray("Gr\xF6\xDF" "e \x80 s ?"));
}

class PersonExport : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // Reset here and again in TearDown, since tests set personKind on this shared state.
        personnel().reset();
        ASSERT_TRUE(openSession());
        // A fixed clock keeps every date the code derives from today the same on each run.
        Clock::set(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        allg.setMandant(1);
        folder = database->folder() + QStringLiteral("/export");
        QDir().mkpath(folder);
        allg.fktPsySet(12, 1, database->folder());
    }
    void TearDown() override
    {
        Clock::set(std::nullopt);
        personnel().reset();
        SessionTest::TearDown();
    }
    void person(const char *table, int persnr, const QVariantMap &values)
    {
        // Defaults come first; insert replaces a key already present, so {"Export", 0} unmarks a
        // row and {"Fil", 2} moves it to another branch.
        QVariantMap v{{"persnr", persnr}, {"Fil", 1}, {"Export", 1}};
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            v.insert(it.key(), it.value());
        test::insertRow(conn, table, v);
    }
    QString logText() const
    {
        frmProtokoll *log = frmProtokoll::loaded();
        // Empty when no protocol window is loaded, so a check that opened none reads as no text.
        return log ? log->logText() : QString();
    }
    QString folder;
    test::ScriptedPrompts prompts;
};

// Each marked person: a line per column in the view's order, the occupations joined,
// German values, Null ending in " = ", the long text left out, an empty line after it.
TEST_P(PersonExport, WritesMarkedPersonsLineByLine)
{
    person("tblPers", 1234, {{"name", "Weiß"}, {"vorname", "Ștefan"}, {"beruf1", "Maurer"}, {"beruf2", "Helfer"},
                             {"geb", QDate(1980, 6, 15)}, {"sachen", "lang"}});
    person("tblBew", 77, {{"name", "Adler"}, {"beruf2", "Koch"}, {"beruf3", "Kellner"}});
    // Person 5 is unmarked and person 6 sits in branch 2, so neither may appear; 1234, 77 and 9,
    // from three tables, make the three records counted below.
    person("tblPers", 5, {{"name", "Nicht"}, {"Export", 0}});
    person("tblKlienten", 9, {{"name", "Ohne"}});
    person("tblPers", 6, {{"name", "Andere"}, {"Fil", 2}});

    prompts.answerFile(folder + QStringLiteral("/liste"));
    fktPerExport();
    // The export appends .TXT to a target chosen without an extension.
    const QString path = folder + QStringLiteral("/liste.TXT");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The written file must be readable by neither group nor others.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    // Lines end in CR LF, the birth date is written as dd.MM.yyyy, and ș arrives as plain s.
    const QByteArray first = "persnr = 1234\r\nFil = 1\r\nPType = M\r\nname = Wei\xDF\r\nvorname = Stefan\r\n"
                             "geb = 15.06.1980\r\ngeschl = \r\nadresse = \r\nplz = \r\nort = \r\ntel = \r\nemail = \r\n"
                             "beruf1 = Maurer, Helfer\r\nein = \r\naus = \r\n\r\n";
    EXPECT_TRUE(bytes.startsWith(first)) << bytes.left(300).toStdString();
    // With beruf1 empty, the joined occupations start without a separator.
    EXPECT_TRUE(bytes.contains("beruf1 = Koch, Kellner\r\n"));
    EXPECT_TRUE(bytes.contains("PType = K\r\n"));
    EXPECT_FALSE(bytes.contains("sachen"));
    EXPECT_FALSE(bytes.contains("Nicht"));
    EXPECT_FALSE(bytes.contains("Andere"));
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n"));
    // The sentence and the target path are separated by a lone CR.
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("3 Datensätze wurden exportiert.\rZieldatei: ") + path);

    // Cancelling writes nothing; a folder as target is refused and keeps the earlier file.
    prompts.answerFile(QString());
    fktPerExport();
    prompts.answerFile(folder);
    fktPerExport();
    EXPECT_TRUE(prompts.texts().last().startsWith(QStringLiteral("Der Ordner für die Exportdatei")));
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), bytes);

    // With no row marked in any of the three tables, the export only reports that nothing was
    // chosen.
    db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET Export = 0"));
    db::exec(conn, QStringLiteral("UPDATE Zy.tblBew SET Export = 0"));
    db::exec(conn, QStringLiteral("UPDATE Zy.tblKlienten SET Export = 0"));
    fktPerExport();
    EXPECT_EQ(prompts.texts().last(), QStringLiteral("Es wurden keine Datensätze für den Export ausgewählt!"));
}

// The findings per employee state of the month, in the order of the checks.
TEST_P(PersonExport, ConsistencyCheckListsMissingEntries)
{
    // Every column the check reads is filled, so person 44 yields no finding; with() copies this
    // map and overrides single columns.
    const QVariantMap complete{{"name", "Voll"},     {"geb", QDate(1980, 1, 1)}, {"ttg", "L"},   {"ein", QDate(2020, 1, 1)},
                               {"gemeinde", "Köln"}, {"sv", "1"},                {"kk", "AOK"},  {"fa", "5215"},
                               {"urlanspr", 24.0},   {"konfess", "rk"},          {"stklasse", "1"}, {"LStKarte", 2026},
                               {"staat", 0}};
    auto with = [&](const QVariantMap &over) {
        QVariantMap v = complete;
        for (auto it = over.cbegin(); it != over.cend(); ++it)
            v.insert(it.key(), it.value());
        return v;
    };
    // 42 lacks kk and has last year's card; 43 has the bracketed text in kk, no card year and
    // staat 1. Each of them gives the findings listed below.
    person("tblPers", 42, with({{"kk", QVariant()}, {"LStKarte", 2025}}));
    person("tblPers", 43, with({{"kk", "[unbekannt]"}, {"LStKarte", QVariant()}, {"staat", 1}}));
    person("tblPers", 44, complete);
    person("tblPers", 45, with({{"aus", QDate(2026, 10, 31)}, {"sv", QVariant()}})); // left before the month

    prompts.answerInput(QStringLiteral("12/2026"));
    fktPerKonsistenz();
    // The log starts with a header line and a blank line; the filter drops any empty lines between
    // findings.
    const QStringList lines = logText().split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 2);
    // The Mandant is padded to six digits, as are the personnel numbers in the findings (42
    // becomes 000042).
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Protokoll Personal-Prüfung für 12/2026 Mandant:000001")));
    EXPECT_TRUE(lines[1].isEmpty());
    const QStringList findings = lines.mid(2).filter(QRegularExpression(QStringLiteral(".+")));
    EXPECT_EQ(findings, (QStringList{QStringLiteral("000042 Keine Angabe: kk"),
                                     QStringLiteral("000042 Keine aktuelle Lohnsteuerkarte vorhanden"),
                                     QStringLiteral("000043 Keine Angabe: LStKarte"),
                                     QStringLiteral("000043 Keine Angabe: Krankenkasse"),
                                     QStringLiteral("000043 Keine Angabe: Staat")}));

    // Each run asks for the month again, so an answer is queued before each call. With personKind
    // 1 the check does not report a missing workforce even with tblPers empty; with 0 it does.
    personnel().personKind = 1;
    prompts.answerInput(QStringLiteral("12/2026"));
    db::exec(conn, QStringLiteral("DELETE FROM Zy.tblPers"));
    fktPerKonsistenz();
    EXPECT_FALSE(logText().contains(QStringLiteral("Keine Mitarbeiter vorhanden."))) << "applicants are not checked";
    personnel().personKind = 0;
    prompts.answerInput(QStringLiteral("12/2026"));
    fktPerKonsistenz();
    EXPECT_TRUE(logText().contains(QStringLiteral("Keine Mitarbeiter vorhanden.")));
}

// Runs every test of the fixture once per engine listed by test::engines, named by
// test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, PersonExport, testing::ValuesIn(test::engines()), test::engineName);
