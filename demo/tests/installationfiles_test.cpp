#include "database/db.h"
#include "database/sqlitefile.h"
#include "demo/demo.h"
#include "host/installationset.h"
#include "platform/clock.h"
#include "testsupport/failingcalls.h"
#include "testsupport/filelimit.h"
#include "testsupport/program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
