/*
 * Checks the functions of run.h: the rate texts of GetRate, the refusals of parseCommandLine
 * against a data-source file, runPasses on every engine from test::engines() through the
 * UpdatePasses fixture, the "in use" lock on an SQLite file, and the clean-up of read-only marks
 * and temporary databases. The pass tests write ZyWebUpdate.INI and its files into "Zy" beside the
 * test database, call run(), and then compare the row count of Zy.tblJahre and the exact log
 * lines.
 */
#include "database/connectstring.h"
#include "database/db.h"
#include "database/uselock.h"
#include "testsupport/printers.h"
#include "testsupport/testdb.h"
#include "tools/zywebupdate/run.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

using namespace zy;

TEST(UpdateRate, BytePerSecondTexts)
{
    // Zero or negative seconds and zero bytes all give "Could not Resolve". The units step by
    // 1000: 1000 B/s stays "1000 Byte/s", 1500 gives "1,5 KByte/s" with a German decimal comma,
    // 1000000 stays in KByte/s, and 2500000 gives "2,5 MByte/s". 3 bytes over 2 s, which is 1.5,
    // is shown as "2 Byte/s".
    const struct {
        qint64 bytes, seconds;
        const char *text;
    } cases[] = {
        {5000, 0, "Could not Resolve"},   {5000, -3, "Could not Resolve"},  {0, 10, "Could not Resolve"},
        {1000, 1, "1000 Byte/s"},         {1500, 1, "1,5 KByte/s"},          {2500000, 1, "2,5 MByte/s"},
        {1000000, 1, "1000,0 KByte/s"},   {3, 2, "2 Byte/s"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(webupdate::GetRate(c.bytes, c.seconds), QString::fromUtf8(c.text)) << c.bytes << "/" << c.seconds;
}

TEST(UpdateCommandLine, ThreeWordsAPlainPackageAndAKnownSource)
{
    QTemporaryDir dir;
    // The data-source file knows only the section ZyDemo, so "Unbekannt" is refused.
    const QString dsn = dir.filePath(QStringLiteral("odbc.ini"));
    {
        QSettings ini(dsn, QSettings::IniFormat);
        ini.setValue(QStringLiteral("ZyDemo/Driver"), QStringLiteral("SQLite"));
        ini.setValue(QStringLiteral("ZyDemo/Database"), dir.filePath(QStringLiteral("zy.db")));
    }
    // The second case shows that words may span arguments, that runs of blanks count as one and
    // that "=x" is cut off a word.
    const struct {
        QStringList args;
        const char *words; // folder|package|source, or "" when refused
    } cases[] = {
        {{"updates/550", "ZY550B001FIX001.zip", "ZyDemo"}, "updates/550|ZY550B001FIX001.zip|ZyDemo"},
        {{"updates   ZY550B001FIX001.zip", "  ZyDemo=x"}, "updates|ZY550B001FIX001.zip|ZyDemo"},
        {{"../etc", "ZY550B001FIX001.zip", "ZyDemo"}, ""},
        {{"updates", "../ZY550B001FIX001.zip", "ZyDemo"}, ""},
        {{"updates", "sub/ZY550B001FIX001.zip", "ZyDemo"}, ""},
        {{"updates", "ZY550B001FIX001.exe", "ZyDemo"}, ""},
        {{"updates", "ZY550B001FIX001.zip", "Unbekannt"}, ""},
        {{"updates", "ZY550B001FIX001.zip"}, ""},
        {{"updates", "ZY550B001FIX001.zip", "ZyDemo", "mehr"}, ""},
    };
    for (const auto &c : cases) {
        const auto w = webupdate::parseCommandLine(c.args, dsn);
        // A refused command line becomes an empty string, which matches the "" of the refused
        // cases.
        const QString got = w ? (QStringList() << w->folder << w->package << w->dataSource).join(u'|') : QString();
        EXPECT_EQ(got, QString::fromUtf8(c.words)) << c.args.join(u' ').toStdString();
    }
}

// An installation folder with its instruction file, a data source on the test database.
class UpdatePasses : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Without a usable engine the base class has marked the test skipped, and nothing is set
        // up.
        if (IsSkipped())
            return;
        folder = database->folder() + QStringLiteral("/Zy");
        QDir().mkpath(folder + QStringLiteral("/DATA"));
        dsn = database->folder() + QStringLiteral("/odbc.ini");
        // The data source "Haupt" points at the test database that conn reaches, so years() sees
        // what the scripts wrote.
        test::writeDataSource(dsn, QStringLiteral("Haupt"), database->connectString());
    }
    void write(const QString &name, const QByteArray &text, bool executable = false)
    {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        // The owner execute bit lets a script be run directly as a program.
        if (executable)
            f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    bool exists(const QString &name) const { return QFile::exists(QDir(folder).filePath(name)); }
    // The expected counts assume the table starts empty in every test.
    int years() { return db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblJahre")).toInt(); }
    bool run()
    {
        log.clear();
        return webupdate::runPasses(folder, dsn, QStringLiteral("Haupt"), [this](const QString &line) { log << line; });
    }

    QString folder, dsn;
    QStringList log;
};

TEST_P(UpdatePasses, ScriptsProgramsAndDeletesThenTheRestart)
{
    write(QStringLiteral("update.sql"), "INSERT INTO Zy.tblJahre (Jahr) VALUES (2040);\nINSERT INTO Zy.tblJahre (Jahr) VALUES (2041);\n");
    write(QStringLiteral("ok.sh"), "#!/bin/sh\necho gelaufen > gelaufen.txt\n", true);
    write(QStringLiteral("weg.txt"), "alt");
    write(QStringLiteral("ZyWebUpdate.INI"),
          "[SQL]\n1=update.sql\n2=fehlt.sql\n[Registrieren]\n1=ZyPers.dll\n[Ausführen]\n1=ok.sh\n[Löschen]\n1=weg.txt\n3=ok.sh\n");
    // The file named in [Registrieren] exists but is only logged, not run.
    write(QStringLiteral("ZyPers.dll"), "");
    EXPECT_TRUE(run()) << log.join(u'\n').toStdString();
    EXPECT_EQ(years(), 2);
    EXPECT_TRUE(exists(QStringLiteral("gelaufen.txt")));
    EXPECT_FALSE(exists(QStringLiteral("weg.txt")));
    EXPECT_TRUE(exists(QStringLiteral("ok.sh"))); // key 3 follows a missing key 2
    const QString f = folder + u'/';
    // The passes run in a fixed order (SQL, Registrieren, Ausführen, Löschen) and each entry gets
    // one line of the form "<verb> <path> ...".
    EXPECT_EQ(log, (QStringList{QStringLiteral("SQL %1update.sql ...").arg(f), QStringLiteral("Registriere %1ZyPers.dll ...").arg(f),
                                QStringLiteral("Starte %1ok.sh ...").arg(f), QStringLiteral("Lösche %1weg.txt ...").arg(f)}));
}

TEST_P(UpdatePasses, FailuresAndEntriesLeadingOutStopTheRestart)
{
    // The second statement names a table that does not exist, so the first insert must be rolled
    // back with it.
    write(QStringLiteral("bad.sql"), "INSERT INTO Zy.tblJahre (Jahr) VALUES (2040);\nINSERT INTO Zy.tblGibtsNicht (x) VALUES (1);\n");
    write(QStringLiteral("fail.sh"), "#!/bin/sh\nexit 3\n", true);
    write(QStringLiteral("weg.txt"), "alt");
    QDir().mkpath(database->folder() + QStringLiteral("/aussen"));
    // A link inside the folder that points outside, so "link/x" looks relative but resolves out of
    // the folder and must be refused.
    QFile::link(database->folder() + QStringLiteral("/aussen"), QDir(folder).filePath(QStringLiteral("link")));
    // An absolute path and a parent-folder path are refused with the same message as the link.
    write(QStringLiteral("ZyWebUpdate.INI"), "[SQL]\n1=bad.sql\n[Ausführen]\n1=fail.sh\n2=/bin/true\n"
                                             "[Löschen]\n1=../odbc.ini\n2=link/x\n3=weg.txt\n");
    QFile outside(database->folder() + QStringLiteral("/aussen/x"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    EXPECT_FALSE(run());
    // The script went back as a whole; the other passes still ran.
    EXPECT_EQ(years(), 0);
    EXPECT_TRUE(log.at(1).startsWith(QStringLiteral("FEHLER: Anweisung 2: "))) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Die Ausführung der Datei '%1' führte zu Fehler Nr.3.")
                                 .arg(QDir(folder).filePath(QStringLiteral("fail.sh")))));
    EXPECT_TRUE(log.contains(QStringLiteral("Die Datei '/bin/true' liegt außerhalb des Installationsordners.")));
    EXPECT_TRUE(log.contains(QStringLiteral("Die Datei '../odbc.ini' liegt außerhalb des Installationsordners.")));
    EXPECT_TRUE(log.contains(QStringLiteral("Die Datei 'link/x' liegt außerhalb des Installationsordners.")));
    // The refused deletes left both files outside the folder untouched.
    EXPECT_TRUE(QFile::exists(dsn));
    EXPECT_TRUE(QFile::exists(database->folder() + QStringLiteral("/aussen/x")));
    // weg.txt is still deleted, so failures in earlier passes do not stop the [Löschen] pass.
    EXPECT_FALSE(exists(QStringLiteral("weg.txt")));
}

// A script that cannot be read (here a folder of its name) fails the pass: it is not run
// as an empty script, and the scripts after it do not run either.
TEST_P(UpdatePasses, AnUnreadableScriptFailsTheSqlPass)
{
    // A folder with the script's name cannot be read as a file.
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("update.sql")));
    write(QStringLiteral("danach.sql"), "INSERT INTO Zy.tblJahre (Jahr) VALUES (2040);\n");
    write(QStringLiteral("ZyWebUpdate.INI"), "[SQL]\n1=update.sql\n2=danach.sql\n");
    EXPECT_FALSE(run());
    const QString f = folder + u'/';
    EXPECT_EQ(log, (QStringList{QStringLiteral("SQL %1update.sql ...").arg(f),
                                QStringLiteral("FEHLER: Die Datei %1update.sql kann nicht gelesen werden.").arg(f)}));
    // danach.sql did not run either: the pass stops at the unreadable script.
    EXPECT_EQ(years(), 0);
}

// The SQL pass holds the database file's "in use" lock: while the file is being made
// anew its scripts do not run, and the host is not started again.
TEST(UpdateInUse, ScriptsWaitForNoFileBeingMadeAnew)
{
    // SQLite only, because the lock belongs to a database file.
    test::TestDatabase database(db::Engine::SQLite);
    const QString folder = database.folder() + QStringLiteral("/Zy");
    QDir().mkpath(folder);
    const QString dsn = database.folder() + QStringLiteral("/odbc.ini");
    test::writeDataSource(dsn, QStringLiteral("Haupt"), database.connectString());
    for (const auto &[name, text] : {std::pair{"update.sql", "INSERT INTO Zy.tblJahre (Jahr) VALUES (2040);\n"},
                                     std::pair{"ZyWebUpdate.INI", "[SQL]\n1=update.sql\n"}}) {
        QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    const QString file = db::ConnectString::parse(database.connectString()).database();
    db::DatabaseUse setUp;
    // An exclusive hold marks the file as being made anew; runPasses then writes only the one
    // error line and runs no script.
    ASSERT_EQ(setUp.acquire(file, db::DatabaseUse::Mode::Exclusive), db::DatabaseUse::Result::Held);
    QStringList log;
    EXPECT_FALSE(webupdate::runPasses(folder, dsn, QStringLiteral("Haupt"), [&](const QString &line) { log << line; }));
    EXPECT_EQ(log, QStringList{QStringLiteral("FEHLER: Die Datenbank „%1“ wird gerade neu angelegt.").arg(file)});
    // Once the lock is released, the same passes succeed and the insert goes through.
    setUp.release();
    const auto years = [&] { return db::scalar(database.open(), QStringLiteral("SELECT COUNT(*) FROM Zy.tblJahre")).toInt(); };
    EXPECT_EQ(years(), 0);

    log.clear();
    EXPECT_TRUE(webupdate::runPasses(folder, dsn, QStringLiteral("Haupt"), [&](const QString &line) { log << line; }))
        << log.join(u'\n').toStdString();
    EXPECT_EQ(years(), 1);
}

TEST(UpdateCleanUp, ReadOnlyMarksClearedAndTemporaryDatabasesDeleted)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Zy"));
    QDir().mkpath(folder + QStringLiteral("/DATA"));
    // Zy0 and Zy17 fall in 0 to 99 and go, Zy17 with its -wal; Zy100 is out of range and stays.
    // TEMPOR3 goes with both journals; TEMPOR.MDB has no number and stays; ZYSTART is not a
    // database.
    for (const char *name : {"Zy0.MDB", "Zy17.MDB", "Zy17.MDB-wal", "Zy100.MDB", "DATA/TEMPOR3.MDB", "DATA/TEMPOR3.MDB-wal",
                             "DATA/TEMPOR3.MDB-shm", "DATA/TEMPOR.MDB", "ZYSTART"}) {
        QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        // Each file is left readable by its owner only; ZYSTART's writability check at the end
        // shows the mark was cleared.
        f.setPermissions(QFile::ReadOwner);
    }
    QStringList log;
    webupdate::clearReadOnly(folder);
    webupdate::deleteTemporaryDatabases(folder, [&](const QString &line) { log << line; });
    QStringList left = QDir(folder).entryList(QDir::Files) + QDir(folder + QStringLiteral("/DATA")).entryList(QDir::Files);
    left.sort();
    // Each database goes with its journal files.
    EXPECT_EQ(left, (QStringList{QStringLiteral("TEMPOR.MDB"), QStringLiteral("ZYSTART"), QStringLiteral("Zy100.MDB")}));
    // One log line for each deleted database (Zy0, Zy17, TEMPOR3); the journal files get none of
    // their own.
    EXPECT_EQ(log.size(), 3);
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(QStringLiteral("ZYSTART"))).isWritable());
}

// Every UpdatePasses test runs once for each engine, named by test::engineName.
INSTANTIATE_TEST_SUITE_P(Engines, UpdatePasses, testing::ValuesIn(test::engines()), test::engineName);
