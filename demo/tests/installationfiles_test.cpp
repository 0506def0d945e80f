#include "database/db.h"
#include "database/sqlitefile.h"
#include "demo/demo.h"
#include "demo/demotools.h"
#include "host/installationset.h"
#include "platform/clock.h"
#include "testsupport/failingcalls.h"
#include "testsupport/filelimit.h"
#include "testsupport/program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

// The installation files as a disk and a process can fail them: a folder that is full, a
// run killed between two renames. A program of its own: it stands in for C library calls.

using namespace zy;

namespace {

const char *const kConfig = "ZY_SET_CONFIG";
const char *const kData = "ZY_SET_DATA";
const char *const kKillAt = "ZY_SET_KILL_AT";

const QStringList kSetNames{QStringLiteral("zystart.ini"), QStringLiteral("odbc.ini"), QStringLiteral("registry.ini")};

// The files of a workstation before a set-up: an office's own, each with content the
// demo installation replaces.
const QMap<QString, QByteArray> kOldSet{
    {QStringLiteral("zystart.ini"), "[Datenbank]\r\nDAOConnect=\"ODBC;DSN=Buero\"\r\nADOConnect=\"DSN=Buero\"\r\n"
                                    "[Sitzung]\r\nMandant=2\r\nUSRIDX=7\r\n; Otto B\xfcro, Zimmer 3\r\n"},
    {QStringLiteral("odbc.ini"), "[Buero]\nDriver=SQLite\nDatabase=/nonexistent/buero.db\nUID=Zy\n"
                                 "[ZyDemo]\nDriver=PostgreSQL\nHost=alt.buero.example\n"},
    {QStringLiteral("registry.ini"), "[HKEY_LOCAL_MACHINE]\nSOFTWARE\\ITSG\\sv.net\\DataDir=/srv/buero/svnet\n"},
};

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

QMap<QString, QByteArray> setIn(const QString &config)
{
    QMap<QString, QByteArray> set;
    for (const QString &name : kSetNames)
        set.insert(name, contents(config + u'/' + name));
    return set;
}

// The names in the folder, one text to compare.
std::string entriesOf(const QString &folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .join(u' ')
        .toStdString();
}

// The config folder anew with the office's files; `linked`: zystart.ini and odbc.ini are
// links to the office's shared files in `shared`.
void writeOldSet(const QString &config, const QString &shared = QString())
{
    QDir(config).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(config));
    if (!shared.isEmpty()) {
        QDir(shared).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(shared));
    }
    for (auto it = kOldSet.cbegin(); it != kOldSet.cend(); ++it) {
        const bool linked = !shared.isEmpty() && it.key() != QLatin1String("registry.ini");
        const QString path = (linked ? shared : config) + u'/' + it.key();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(it.value());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        if (linked) {
            ASSERT_TRUE(QFile::link(path, config + u'/' + it.key()));
        }
    }
}

// Where the links of the config folder lead.
QMap<QString, QString> linksIn(const QString &config)
{
    QMap<QString, QString> links;
    for (const QString &name : kSetNames)
        links.insert(name, QFileInfo(config + u'/' + name).symLinkTarget());
    return links;
}

} // namespace

// The set-up that a test kills: the demo installation, as zydemo writes it.
TEST(InstallationFilesProcess, WritesTheDemoInstallation)
{
    if (!test::isTestProcess())
        GTEST_SKIP() << "runs as a process of its own";
    const QString config = qEnvironmentVariable(kConfig), data = qEnvironmentVariable(kData);
    test::calls::killBelow.set(config);
    test::calls::killAtStep = qEnvironmentVariableIntValue(kKillAt);
    demo::writeInstallation(config, data, data + QStringLiteral("/demo.db"));
}

// A run killed before any of its renames or its last step leaves the next zystart or
// zydemo the files the workstation had, whole, and nothing beside them (links again the
// links they were); a run that ends leaves the new files.
TEST(InstallationFilesCutOff, AKillAtAnyRenameLeavesTheOldFilesToTheNextRun)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config")), data = dir.filePath(QStringLiteral("data"));
    const QString shared = dir.filePath(QStringLiteral("buero"));
    const QMap<QString, QString> folders{{QStringLiteral("ZY_CONFIG_DIR"), config}, {QStringLiteral("ZY_DATA_DIR"), data}};
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "Verknüpfungen" : "Dateien");
        const QString sharedFolder = linked ? shared : QString();
        writeOldSet(config, sharedFolder);
        const std::string oldEntries = entriesOf(config);
        const QMap<QString, QString> oldLinks = linksIn(config);
        // What a run that ends writes, in the same folders.
        demo::writeInstallation(config, data, data + QStringLiteral("/demo.db"));
        const QMap<QString, QByteArray> newSet = setIn(config);
        for (const QString &name : kSetNames) {
            ASSERT_NE(newSet.value(name), kOldSet.value(name)) << name.toStdString();
        }

        int killed = 0;
        for (int step = 1; step < 40; ++step) {
            SCOPED_TRACE(step);
            writeOldSet(config, sharedFolder);
            const std::vector<test::ProgramRun> runs =
                test::runTestProcesses(QStringLiteral("InstallationFilesProcess.WritesTheDemoInstallation"),
                                       {{{QLatin1String(kConfig), config},
                                         {QLatin1String(kData), data},
                                         {QLatin1String(kKillAt), QString::number(step)}}});
            if (runs.front().code != -1) {
                // No step left to kill at: the run ended with the new files.
                ASSERT_EQ(runs.front().code, 0) << runs.front().out.toStdString();
                EXPECT_EQ(setIn(config), newSet);
                break;
            }
            ++killed;
            // The next program, zystart or zydemo in turn, finds the old files and nothing else.
            const test::ProgramRun next =
                step % 2 ? test::runProgram(QStringLiteral(ZYSTART_BIN), {QStringLiteral("--check")}, folders)
                         : test::runProgram(QStringLiteral(ZYDEMO_PROGRAM),
                                            {QStringLiteral("--employees"), QStringLiteral("2")}, folders);
            EXPECT_EQ(setIn(config), kOldSet) << next.out.toStdString() << next.err.toStdString();
            EXPECT_EQ(entriesOf(config), oldEntries);
            EXPECT_EQ(linksIn(config), oldLinks);
            // Once the run had noted what it puts in place, the next program says that it took it back.
            if (step > 1) {
                EXPECT_TRUE((next.out + next.err).contains(QStringLiteral("Ein abgebrochenes Einrichten der Installationsdateien")))
                    << next.out.toStdString() << next.err.toStdString();
            }
        }
        // The journal, three copies, three files, the journal's end: each a moment to be cut off at.
        EXPECT_GE(killed, 8);
        if (linked) {
            for (const QString &name : {QStringLiteral("zystart.ini"), QStringLiteral("odbc.ini")}) {
                EXPECT_EQ(contents(shared + u'/' + name), kOldSet.value(name)) << "never written through the link";
            }
        }
    }
}

// A folder standing under one of the set's names is moved aside before any new file goes
// in: a run killed while the name is empty leaves the take-back the folder to put back,
// with what it holds, and nothing beside it.
TEST(InstallationFilesCutOff, AFolderMovedAsideComesBackUnderItsName)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config")), data = dir.filePath(QStringLiteral("data"));
    const QString folder = config + QStringLiteral("/registry.ini"), inside = folder + QStringLiteral("/eigenes.txt");
    const auto writeOld = [&] {
        writeOldSet(config);
        ASSERT_TRUE(QFile::remove(folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile f(inside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("bleibt\n");
    };
    writeOld();
    const std::string oldEntries = entriesOf(config);
    int aside = 0;
    for (int step = 1; step < 40; ++step) {
        SCOPED_TRACE(step);
        writeOld();
        const std::vector<test::ProgramRun> runs =
            test::runTestProcesses(QStringLiteral("InstallationFilesProcess.WritesTheDemoInstallation"),
                                   {{{QLatin1String(kConfig), config},
                                     {QLatin1String(kData), data},
                                     {QLatin1String(kKillAt), QString::number(step)}}});
        if (runs.front().code != -1)
            break;
        aside += !QFileInfo::exists(folder) && !QDir(config).entryList({QStringLiteral("registry.ini.2*")}, QDir::Dirs).isEmpty();
        const host::TakeBack undone = host::undoCutOffReplacement(config);
        EXPECT_TRUE(undone.whole) << undone.text.toStdString();
        if (step > 1) {
            EXPECT_TRUE(undone.text.contains(QStringLiteral("ist zurückgenommen"))) << undone.text.toStdString();
        }
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(contents(inside), QByteArray("bleibt\n"));
        EXPECT_EQ(setIn(config).value(QStringLiteral("zystart.ini")), kOldSet.value(QStringLiteral("zystart.ini")));
        EXPECT_EQ(entriesOf(config), oldEntries);
    }
    EXPECT_GT(aside, 0) << "no kill fell between the folder moved aside and the new file put in";
}

// A run killed once it had put some or all of its files in place, and then a person's
// hand on the files: the take-back puts back only a file that still holds what the run
// wrote, and only from a copy that holds what the file held. A file changed since, a copy
// cleared away or a journal that says nothing of content (an earlier version's) or cannot
// be read leave every file as it is; no copy whose bytes are held nowhere else goes, the
// journal is set aside under the name the message shows, the message names each file with
// the command that puts its old content back, and the next start has nothing to say.
TEST(InstallationFilesCutOff, WhatChangedSinceAKillIsLeftAsItIsAndNamed)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config")), data = dir.filePath(QStringLiteral("data"));
    const QString installation = config + QStringLiteral("/zystart.ini"), journal = config + QStringLiteral("/.zydemo-journal");
    const QMap<QString, QString> folders{{QStringLiteral("ZY_CONFIG_DIR"), config}, {QStringLiteral("ZY_DATA_DIR"), data}};
    const auto killedAt = [&](int step) {
        writeOldSet(config);
        const std::vector<test::ProgramRun> runs =
            test::runTestProcesses(QStringLiteral("InstallationFilesProcess.WritesTheDemoInstallation"),
                                   {{{QLatin1String(kConfig), config},
                                     {QLatin1String(kData), data},
                                     {QLatin1String(kKillAt), QString::number(step)}}});
        return runs.front().code == -1;
    };
    // The moments of a run with its journal: some of its files in place, and all of them.
    int some = 0, all = 0;
    for (int step = 1; step < 40 && killedAt(step); ++step) {
        int replaced = 0;
        for (const QString &name : kSetNames)
            replaced += contents(config + u'/' + name) != kOldSet.value(name);
        if (QFileInfo::exists(journal) && replaced > 0 && replaced < 3 && some == 0)
            some = step;
        if (QFileInfo::exists(journal) && replaced == 3)
            all = step;
    }
    ASSERT_GT(some, 0);
    ASSERT_GT(all, some);

    const QByteArray edited = "[Datenbank]\r\nDAOConnect=\"ODBC;DSN=Buero\"\r\nADOConnect=\"DSN=Buero\"\r\n"
                              "[Sitzung]\r\nMandant=2\r\nUSRIDX=5\r\n; von Hand\r\n";
    const auto datedCopy = [&config](const QString &name) {
        const QStringList copies = QDir(config).entryList({name + QStringLiteral(".2*")}, QDir::Files);
        return copies.size() == 1 ? config + u'/' + copies.front() : QString();
    };
    const struct Case {
        const char *name;
        int step;
        std::function<void()> hand; // what a person did after the kill
        const char *why;            // in the message
        bool whole;                 // taken back: the old files again
    } cases[] = {
        {"zystart.ini im Ort bearbeitet, alle ersetzt", all,
         [&] {
             QFile f(installation);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)); // the same file, new content
             f.write(edited);
         },
         "zystart.ini ist seitdem geändert worden.", false},
        {"zystart.ini umbenannt bearbeitet, alle ersetzt", all,
         [&] {
             QFile f(installation + QStringLiteral(".sed"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(edited);
             f.close();
             ASSERT_EQ(::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(installation).constData()), 0);
         },
         "zystart.ini ist seitdem geändert worden.", false},
        {"zystart.ini bearbeitet, noch nicht ersetzt", some,
         [&] {
             QFile f(installation);
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("; von Hand\r\n");
         },
         "zystart.ini ist seitdem geändert worden.", false},
        {"Kopie weggeräumt", all, [&] { ASSERT_TRUE(QFile::remove(datedCopy(QStringLiteral("zystart.ini")))); },
         "Die Kopie „%1/zystart.ini.", false},
        {"Journal einer früheren Version", some,
         [&] {
             QFile f(journal);
             ASSERT_TRUE(f.open(QIODevice::ReadOnly));
             QString text = QString::fromUtf8(f.readAll());
             f.close();
             text.replace(QRegularExpression(QStringLiteral("\"(copyHash|hash)\": \"[0-9a-f]*\",?")), QString());
             ASSERT_FALSE(text.contains("hash"));
             ASSERT_TRUE(QFile::remove(journal));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(text.toUtf8());
         },
         "Sein Journal hält nicht fest, was es geschrieben hat", false},
        {"Journal unlesbar", some,
         [&] {
             QFile f(journal);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("{\"files\": [kaputt");
         },
         "Sein Journal „%1/.zydemo-journal“ kann nicht gelesen werden.", false},
        {"nichts geändert, einiges ersetzt", some, [] {}, "ist zurückgenommen; wieder wie vorher:", true},
        {"nichts geändert, alle ersetzt", all, [] {}, "ist zurückgenommen; wieder wie vorher:", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(killedAt(c.step));
        c.hand();
        const QMap<QString, QByteArray> handed = setIn(config);
        // What the office's files held, and what is held anywhere in the folder.
        const auto heldInFolder = [&config] {
            QSet<QByteArray> held;
            for (const QString &name : QDir(config).entryList(QDir::Files | QDir::Hidden | QDir::System))
                held.insert(contents(config + u'/' + name));
            return held;
        };

        const test::ProgramRun next = test::runProgram(QStringLiteral(ZYSTART_BIN), {QStringLiteral("--check")}, folders);
        const QString said = next.out + next.err;
        const QString why = QString::fromUtf8(c.why);
        EXPECT_TRUE(said.contains(why.contains(QStringLiteral("%1")) ? why.arg(config) : why)) << said.toStdString();
        if (c.whole) {
            EXPECT_EQ(setIn(config), kOldSet);
            EXPECT_FALSE(QFileInfo::exists(journal));
            continue;
        }
        EXPECT_EQ(setIn(config), handed) << "every file as it was found";
        EXPECT_TRUE(said.contains(QStringLiteral("ist nicht zurückgenommen"))) << said.toStdString();
        const QSet<QByteArray> held = heldInFolder();
        for (const QString &name : kSetNames) {
            if (QByteArray(c.name).startsWith("Kopie") && name == QLatin1String("zystart.ini"))
                continue; // the person cleared it away
            EXPECT_TRUE(held.contains(kOldSet.value(name))) << name.toStdString() << ": the office's bytes kept";
        }
        // The journal is set aside where it is seen, and named.
        const QStringList aside = QDir(config).entryList({QStringLiteral("zydemo-journal.*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(said.contains(QStringLiteral("„%1/%2“").arg(config, aside.front()))) << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_TRUE(QDir(config).entryList({QStringLiteral(".zydemo-*")}, QDir::Files | QDir::Hidden).isEmpty())
            << entriesOf(config);

        // The next start goes on without a word of it.
        const test::ProgramRun after = test::runProgram(QStringLiteral(ZYSTART_BIN), {QStringLiteral("--check")}, folders);
        EXPECT_FALSE((after.out + after.err).contains(QStringLiteral("abgebrochenes Einrichten")))
            << (after.out + after.err).toStdString();
        // The commands it names put each file's old content back.
        QStringList restore;
        for (const QString &line : said.split(u'\n')) {
            if (const qsizetype at = line.indexOf(QStringLiteral("; zurück dazu: ")); at >= 0)
                restore << line.mid(at + 15);
        }
        if (QByteArray(c.name).startsWith("Kopie"))
            continue;
        ASSERT_EQ(QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), restore.join(QStringLiteral(" && "))}), 0)
            << said.toStdString();
        for (const QString &name : kSetNames) {
            // A file never replaced has its old content already, and no command.
            EXPECT_EQ(contents(config + u'/' + name),
                      restore.join(u' ').contains(config + u'/' + name + u'\'') ? kOldSet.value(name) : handed.value(name))
                << name.toStdString();
        }
    }
}

// A folder that takes some bytes more but not all: no file is replaced by a part of
// itself, the message says that the disk is full, and no draft stays behind.
TEST(InstallationFilesFullDisk, AFullConfigFolderReplacesNothingAndSaysSo)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config")), data = dir.filePath(QStringLiteral("data"));
    writeOldSet(config);
    const std::string oldEntries = entriesOf(config);
    bool written = false;
    int refused = 0;
    for (long long room = 0; room < 100000 && !written; room += room < 64 ? 16 : 211) {
        SCOPED_TRACE(room);
        writeOldSet(config);
        test::calls::fullFolder.set(config);
        test::calls::roomLeft = room;
        QString failure;
        try {
            demo::writeInstallation(config, data, data + QStringLiteral("/demo.db"));
            written = true;
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        test::calls::reset();
        if (written)
            break;
        ++refused;
        EXPECT_TRUE(failure.contains(QStringLiteral("Auf dem Datenträger des Ordners „%1“ ist kein Platz mehr frei.").arg(config)))
            << failure.toStdString();
        EXPECT_EQ(setIn(config), kOldSet);
        EXPECT_EQ(entriesOf(config), oldEntries);
    }
    EXPECT_TRUE(written);
    EXPECT_GT(refused, 5);
    EXPECT_TRUE(setIn(config).value(QStringLiteral("zystart.ini")).contains("USRIDX=1"));
}

// Each way the disk can fail a write (full after a short write, a file larger than
// allowed, a flush to the disk that fails) stops the step before any file is replaced,
// and the message names the file and the cause.
TEST(InstallationFilesFullDisk, EveryFailedWriteIsNamedAndReplacesNothing)
{
    const QByteArray fresh = "[Datenbank]\nDAOConnect=\"ODBC;DSN=ZyDemo\"\n" + QByteArray(400, 'x') + "\n";
    const struct {
        const char *name;
        long long room;  // bytes the folder still takes; -1: as many as it likes
        rlim_t fileSize; // 0: no limit
        bool fsyncFails;
        const char *message;
    } cases[] = {
        {"voll", 100, 0, false, "kann nicht als Kopie „%1/zystart.ini.2024-05-15-1000“ behalten werden: Auf dem Datenträger "
                                "des Ordners „%1“ ist kein Platz mehr frei. Die Installationsdateien bleiben unverändert."},
        {"Dateigröße", -1, 300, false, "Die Datei „%1/zystart.ini“ kann nicht geschrieben werden: Die Datei würde größer, "
                                       "als eine Datei hier werden darf. Die Installationsdateien bleiben unverändert."},
        {"fsync", -1, 0, true, "kann nicht als Kopie „%1/zystart.ini.2024-05-15-1000“ behalten werden: Der Datenträger des "
                               "Ordners „%1“ meldet einen Schreibfehler. Die Installationsdateien bleiben unverändert."},
    };
    Clock::set(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString config = dir.filePath(QStringLiteral("config"));
        writeOldSet(config);
        const std::string oldEntries = entriesOf(config);
        if (c.room >= 0) {
            test::calls::fullFolder.set(config);
            test::calls::roomLeft = c.room;
        }
        if (c.fsyncFails) {
            test::calls::fsyncFailsBelow.set(config);
        }
        QString failure;
        {
            std::optional<test::FileSizeLimit> limit;
            if (c.fileSize > 0) {
                limit.emplace(c.fileSize);
            }
            try {
                host::replaceFiles(config, {{QStringLiteral("zystart.ini"), [&](const host::HeldFile &) { return fresh; }},
                                            {QStringLiteral("odbc.ini"), [&](const host::HeldFile &) { return fresh; }}});
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
            }
        }
        test::calls::reset();
        EXPECT_TRUE(failure.contains(QString::fromUtf8(c.message).arg(config))) << failure.toStdString();
        EXPECT_EQ(setIn(config), kOldSet);
        EXPECT_EQ(entriesOf(config), oldEntries);
    }
    Clock::set(std::nullopt);
}

// A file the demo writes once (the office may replace it by its own) is there whole or
// not at all: a PDF the disk took only part of, or nothing of, or that did not reach the
// disk, leaves no file under its name, so that the next set-up writes it again.
TEST(InstallationFilesFullDisk, AFileWrittenOnceIsWholeOrNotThere)
{
    // As the demo writes its letters: a PDF writer that reports no failure.
    const std::function<void(const QString &)> writeLetter = [](const QString &draft) {
        QPdfWriter writer(draft);
        QPainter p(&writer);
        p.drawText(QPointF(50, 80), QStringLiteral("Brief"));
    };
    const struct {
        const char *name;
        long long room; // bytes the folder still takes; -1: as many as it likes
        bool fsyncFails;
        bool writesNothing;
        const char *cause;
    } cases[] = {
        {"voll", 0, false, false, "Auf dem Datenträger des Ordners „%1“ ist kein Platz mehr frei."},
        {"abgeschnitten", 300, false, false, "Auf dem Datenträger des Ordners „%1“ ist kein Platz mehr frei."},
        {"fsync", -1, true, false, "Der Datenträger des Ordners „%1“ meldet einen Schreibfehler."},
        {"leer", -1, false, true, "Der Datenträger des Ordners „%1“ meldet einen Schreibfehler."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("DOKUMENTATION")), path = folder + QStringLiteral("/TESKZYLEXIKON.PDF");
        ASSERT_TRUE(QDir().mkpath(folder));
        if (c.room >= 0) {
            test::calls::fullFolder.set(folder);
            test::calls::roomLeft = c.room;
        }
        if (c.fsyncFails) {
            test::calls::fsyncFailsBelow.set(folder);
        }
        QString failure;
        try {
            demo::tools::writeOnce(path, c.writesNothing ? [](const QString &) {} : writeLetter);
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        test::calls::reset();
        EXPECT_TRUE(failure.startsWith(QStringLiteral("Die Datei „%1“ kann nicht angelegt werden: ").arg(path)
                                       + QString::fromUtf8(c.cause).arg(folder)))
            << failure.toStdString();
        EXPECT_EQ(entriesOf(folder), "");

        demo::tools::writeOnce(path, writeLetter);
        EXPECT_EQ(entriesOf(folder), "TESKZYLEXIKON.PDF");
        EXPECT_TRUE(contents(path).trimmed().endsWith("%%EOF"));
    }
}

// SQLite grows a database's log only when a save commits: on a disk with no room left
// the write check of a session's start (and of zydemo) names the disk, not the first save.
TEST(InstallationFilesFullDisk, TheWriteCheckNamesADatabaseOnADiskWithNoRoomLeft)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("daten"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/demo.db");
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly)); // an empty file: an empty database
    const QString connection = QStringLiteral("raumpruefung");
    const struct {
        const char *name;
        long long room; // bytes free on the database's disk
        bool refused;
    } cases[] = {
        {"kein Platz", 0, true},
        {"weniger als ein Schritt des Logs", 200 * 1024, true},
        {"genug Platz", 64LL * 1024 * 1024, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<db::DbError> failure;
        {
            const QSqlDatabase d = db::open(QStringLiteral("Driver=SQLite;Database=") + file, connection);
            db::exec(d, QStringLiteral("CREATE TABLE IF NOT EXISTS t (x INTEGER)"));
            test::calls::fullFolder.set(folder);
            test::calls::roomLeft = c.room;
            try {
                db::requireWritable(d);
            } catch (const db::DbError &e) {
                failure = e;
            }
            test::calls::reset();
        }
        db::close(connection);
        EXPECT_EQ(failure.has_value(), c.refused);
        if (failure) {
            EXPECT_EQ(failure->kind(), db::DbError::Kind::Full);
            EXPECT_TRUE(failure->faultText(file).startsWith(
                QStringLiteral("Auf dem Datenträger der Datenbank „%1“ ist kein Platz mehr frei: ").arg(file)))
                << failure->faultText(file).toStdString();
        }
    }
}
