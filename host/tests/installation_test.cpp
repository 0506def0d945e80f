#include "admin/modVerw.h"
#include "common/termine.h"
#include "customers/modDebit.h"
#include "dispo/board/modDispo.h"
#include "hours/modStd.h"
#include "database/statementlog.h"
#include "host/installation.h"
#include "hostfixture.h"
#include "testsupport/diskfull.h"
#include "testsupport/filerights.h"
#include "testsupport/localserver.h"
#include "testsupport/prompts.h"

#include <QCryptographicHash>
#include <QDate>
#include <QProcess>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

using namespace zy;

namespace {

const QStringList kSecrets{QStringLiteral("Db!Geheim42"), QStringLiteral("Kennwort!4711"),
                           QStringLiteral("Support!Geheim")};

// Everything the program logs while a case runs.
QStringList g_log;
void recordLog(QtMsgType, const QMessageLogContext &, const QString &text) { g_log << text; }

class LogRecorder {
public:
    LogRecorder() : m_previous(qInstallMessageHandler(recordLog)) { g_log.clear(); }
    ~LogRecorder() { qInstallMessageHandler(m_previous); }

private:
    QtMessageHandler m_previous;
};

QString leakedSecret(const QStringList &texts)
{
    for (const QString &t : texts)
        for (const QString &s : kSecrets)
            if (t.contains(s))
                return t;
    return QString();
}

class InstallationTest : public hosttest::HostDbTest {
protected:
    void SetUp() override
    {
        HostDbTest::SetUp();
        hosttest::writeDataSource(QStringLiteral("ZyTest"), database->connectString());
        // The branch and the user the installation files name.
        addBranch(conn, 3);
        addUser(12, QStringLiteral("Anna Müller"), 2, 5, false);
    }
    static void addBranch(const QSqlDatabase &d, int branch)
    {
        db::exec(d, QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"),
                 {branch, QStringLiteral("Musterfirma GmbH")});
    }
    void addUser(int usrIdx, const QString &name, int level, int group, bool locked)
    {
        db::exec(conn,
                 QStringLiteral("INSERT INTO Zy.tblZyUser (USRIDX, UsrName, gesperrt, Anmeldename, Anrede, Abteilung, "
                                "Level, GrpID, GrpSN) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {usrIdx, name, locked ? 1 : 0, QStringLiteral("amueller"), QStringLiteral("Frau"),
                  QStringLiteral("Disposition"), level, group, 1});
    }
    // Opening the session from the file fails with the message, and no session is open.
    void expectNoSession(const QString &file, const QString &expected);
    // An office's SQLite file beside the test's database, with the branch and the user the
    // installation files name, in the journal mode every session leaves it in.
    QString officeFile(const QString &folder)
    {
        const QString file = folder + QStringLiteral("/buero.db");
        QDir().mkpath(folder);
        schema::createSqliteFile(file, schema::Store::Main);
        {
            const QSqlDatabase office = db::open(QStringLiteral("Driver=SQLite;Database=") + file, QStringLiteral("buero"));
            addBranch(office, 3);
            db::exec(office, QStringLiteral("INSERT INTO Zy.tblZyUser (USRIDX, UsrName, gesperrt, Level, GrpID, GrpSN) "
                                            "VALUES (12, 'Anna Müller', 0, 2, 5, 1)"));
        }
        db::close(QStringLiteral("buero"));
        return file;
    }
    // The advice of a refusal that another user number mends.
    static QString otherUserAdvice(const QString &file)
    {
        return QStringLiteral(" Tragen Sie in der Installationsdatei „%1“ unter [Sitzung] bei USRIDX die Nummer eines "
                              "Benutzers der Tabelle tblZyUser ein, der nicht gesperrt ist.")
            .arg(QDir::toNativeSeparators(file));
    }
    QString installation(const QString &dao = QStringLiteral("ODBC;DSN=ZyTest"),
                         const QString &ado = QStringLiteral("DSN=ZyTest"))
    {
        return hosttest::writeInstallation(database->folder(), dao, ado, tempFolder);
    }
};

} // namespace

TEST_P(InstallationTest, AppliesBranchUserAndSettingsAndOpensTheSession)
{
    test::ScriptedPrompts prompts;
    host::Installation in;
    ASSERT_TRUE(host::openInstallation(installation(), &in)) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(prompts.messages.empty());

    const clsZyAllgemein allg;
    EXPECT_EQ(allg.Mandant().toString(), QStringLiteral("3"));
    EXPECT_EQ(allg.USRIDX().toInt(), 12);
    EXPECT_EQ(allg.Tarifgebiet().toString(), QStringLiteral("W"));
    EXPECT_EQ(allg.PsyVAnschrift().toString(), QStringLiteral("Musterfirma GmbH, Hauptstraße 1, 12345 Musterstadt"));
    EXPECT_EQ(allg.User_strName().toString(), QStringLiteral("Anna Müller"));
    EXPECT_EQ(allg.User_strAnrede().toString(), QStringLiteral("Frau"));
    EXPECT_EQ(allg.User_strAbteilung().toString(), QStringLiteral("Disposition"));
    EXPECT_EQ(allg.User_lngLevel().toInt(), 2);
    EXPECT_EQ(allg.User_lngGrpID().toInt(), 5);
    EXPECT_EQ(allg.User_lngGrpSN().toInt(), 1);
    EXPECT_EQ(allg.User_strAnmeldename().toString(), QStringLiteral("amueller"));
    EXPECT_EQ(allg.User_strKennwort().toString(), QStringLiteral("Kennwort!4711"));
    EXPECT_EQ(allg.fktPsyGet(0, 1).toString(), QStringLiteral("Musterfirma GmbH"));
    EXPECT_EQ(allg.fktPsyGet(16, 1).toString(), QStringLiteral("1"));
    EXPECT_EQ(allg.fktPsyGet(26, 1).toString(), tempFolder);
    EXPECT_EQ(allg.fktPsyGet(150, 1).toString(), QStringLiteral("1000"));
    EXPECT_FALSE(allg.fktPsyGet(1, 1).isValid());

    // Both connections, and the temporary database from the folder of row 26.
    EXPECT_TRUE(session().cnDAO().isOpen());
    EXPECT_TRUE(session().cnADO().isOpen());
    EXPECT_TRUE(QSqlDatabase::database(kTempConnection, false).isOpen());
    EXPECT_EQ(session().gstrDAOConnect, QStringLiteral("ODBC;DSN=ZyTest"));
    EXPECT_EQ(in.dataSourceLabel(), QStringLiteral("ZyTest"));
    EXPECT_EQ(InstallationSettings::value(QStringLiteral("Support/Hotline")), QStringLiteral("0800 000000 (kostenfrei)"));
}

TEST_P(InstallationTest, FailuresGiveAGermanMessageAndNeverAPassword)
{
    struct Case {
        const char *name;
        std::function<QString()> file;
        const char *expected;
        bool askedToMail; // the error routine of fktDBInit asks first
        bool toldCauseFirst = false; // a message of its own names the cause first
        const char *reportedStep = "101"; // the step the error routine reports
    };
    // The installation with one line replaced.
    const auto withLine = [this](const QString &line, const QString &with) {
        const QString f = installation();
        hosttest::replaceLine(f, line, with);
        return f;
    };
    const Case cases[] = {
        {"fehlende Datei", [this] { return database->folder() + QStringLiteral("/fehlt.ini"); },
         "Die Installationsdatei „", false},
        {"Verbindung ohne Anführungszeichen",
         [this] {
             const QString f = installation();
             hosttest::replaceLine(f, QStringLiteral("DAOConnect=\"ODBC;DSN=ZyTest\""),
                                   QStringLiteral("DAOConnect=ODBC;DSN=ZyTest;PWD=Db!Geheim42"));
             return f;
         },
         "Der Eintrag DAOConnect in der Installationsdatei", false},
        {"USRIDX keine Zahl",
         [this] {
             const QString f = installation();
             hosttest::replaceLine(f, QStringLiteral("USRIDX=12"), QStringLiteral("USRIDX=zwölf"));
             return f;
         },
         "Der Eintrag Sitzung/USRIDX in der Installationsdatei", false},
        // Branch and user are whole numbers: nothing is rounded to another user or read as a branch.
        {"USRIDX mit Nachkommastellen", [&withLine] { return withLine(QStringLiteral("USRIDX=12"), QStringLiteral("USRIDX=12.6")); },
         "Der Eintrag Sitzung/USRIDX in der Installationsdatei", false},
        {"USRIDX mit Komma", [&withLine] { return withLine(QStringLiteral("USRIDX=12"), QStringLiteral("USRIDX=12,6")); },
         "Der Eintrag Sitzung/USRIDX in der Installationsdatei", false},
        {"USRIDX mit Exponent", [&withLine] { return withLine(QStringLiteral("USRIDX=12"), QStringLiteral("USRIDX=1.3e1")); },
         "Der Eintrag Sitzung/USRIDX in der Installationsdatei", false},
        {"Mandant keine Zahl", [&withLine] { return withLine(QStringLiteral("Mandant=3"), QStringLiteral("Mandant=abc")); },
         "Der Eintrag Sitzung/Mandant in der Installationsdatei", false},
        // A database that was reached but is damaged: what is wrong with it, no mail offer.
        {"beschädigte Datenbank",
         [this] {
             const QString file = database->folder() + QStringLiteral("/kaputt.db");
             QFile::remove(file);
             schema::createSqliteFile(file, schema::Store::Main);
             QFile f(file);
             f.open(QIODevice::ReadWrite);
             for (int page = 1; page <= 20; ++page) {
                 f.seek(qint64(page) * 4096);
                 f.write(QByteArray(4096, '\x5a'));
             }
             f.close();
             const QString damaged = QStringLiteral("Driver=SQLite;Database=") + file;
             return installation(damaged, damaged);
         },
         "Die Sitzung konnte nicht geöffnet werden.\nDie Datenbank „", false},
        // Cut short behind its first page: damage too, not a file that cannot be read.
        {"beschädigt: abgeschnitten",
         [this] {
             const QString file = database->folder() + QStringLiteral("/kaputt.db");
             QFile::remove(file);
             schema::createSqliteFile(file, schema::Store::Main);
             QFile::resize(file, 4096);
             const QString cut = QStringLiteral("Driver=SQLite;Database=") + file;
             return installation(cut, cut);
         },
         "Die Sitzung konnte nicht geöffnet werden.\nDie Datenbank „", false},
        {"Zeile außerhalb",
         [this] {
             const QString f = installation();
             hosttest::replaceLine(f, QStringLiteral("150=1000"), QStringLiteral("300=1000"));
             return f;
         },
         "Der Eintrag „300“ im Abschnitt [Psy]", false},
        {"Datenbankdatei fehlt",
         [this] {
             const QString wrong = QStringLiteral("ODBC;Driver=SQLite;Database=") + database->folder()
                                   + QStringLiteral("/fehlt.db;UID=zy;PWD=Db!Geheim42");
             return installation(wrong, wrong.mid(5));
         },
         "Die Sitzung konnte nicht geöffnet werden.\nDie Datenbankdatei „", false},
        {"Datenquelle nicht eingerichtet",
         [this] { return installation(QStringLiteral("ODBC;DSN=Fehlt"), QStringLiteral("DSN=Fehlt")); },
         "Die Sitzung konnte nicht geöffnet werden.\nDie Datenquelle „Fehlt“ ist in der Datenquellendatei „", false},
        {"leere Datenbank",
         [this] {
             QFile(database->folder() + QStringLiteral("/leer.db")).open(QIODevice::WriteOnly);
             const QString empty = QStringLiteral("Driver=SQLite;Database=") + database->folder()
                                   + QStringLiteral("/leer.db;PWD=Db!Geheim42");
             return installation(empty, empty);
         },
         "Die Sitzung konnte nicht geöffnet werden.\nDie Datenbank „", false},
        {"Server verweigert die Verbindung",
         [this] {
             const QString wrong = QStringLiteral("ODBC;Driver=PostgreSQL;Host=127.0.0.1;Port=%1;Database=zy;UID=zy;"
                                                  "PWD=Db!Geheim42")
                                       .arg(test::closedPort());
             return installation(wrong, wrong.mid(5));
         },
         "Die Sitzung konnte nicht geöffnet werden.\nKeine Verbindung zum Datenbankserver „127.0.0.1“, Port ", true},
        // The workstation's data folder is missing: the temporary database names it and the
        // error routine its step; the database was reached, and the host says nothing else.
        {"Ordner der temporären Datenbank fehlt",
         [this] {
             return hosttest::writeInstallation(database->folder(), QStringLiteral("ODBC;DSN=ZyTest"),
                                                QStringLiteral("DSN=ZyTest"), database->folder() + QStringLiteral("/fehlt"));
         },
         "Die Sitzung konnte nicht geöffnet werden.", true, true, "106"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session().reset();
        const QString file = c.file();
        test::ScriptedPrompts prompts;
        if (c.askedToMail)
            prompts.answer(MsgResult::No);
        bool opened = true;
        {
            LogRecorder log;
            opened = host::openInstallation(file);
        }
        EXPECT_FALSE(opened);
        ASSERT_FALSE(prompts.messages.empty());
        const MsgRequest &last = prompts.messages.back();
        EXPECT_TRUE(last.text.startsWith(QString::fromUtf8(c.expected))) << last.text.toStdString();
        EXPECT_EQ(last.icon, MsgIcon::Critical);
        EXPECT_EQ(last.title, Prompt::standardTitle());
        EXPECT_EQ(prompts.messages.size(), 1u + (c.askedToMail ? 1u : 0u) + (c.toldCauseFirst ? 1u : 0u));
        if (c.toldCauseFirst) {
            EXPECT_TRUE(prompts.messages.front().text.startsWith(QStringLiteral("Die Datei '%1/fehlt/TEMPOR")
                                                                      .arg(QDir::toNativeSeparators(database->folder()))))
                << prompts.messages.front().text.toStdString();
            EXPECT_FALSE(last.text.contains(QStringLiteral("nicht erreichbar"))) << last.text.toStdString();
        }
        EXPECT_TRUE(prompts.allAnswersUsed());
        EXPECT_EQ(leakedSecret(prompts.texts() + g_log), QString());
        if (QString::fromUtf8(c.name).startsWith(QStringLiteral("beschädigt"))) {
            EXPECT_TRUE(last.text.contains(QStringLiteral("/kaputt.db“ ist beschädigt: "))) << last.text.toStdString();
            EXPECT_FALSE(last.text.contains(QStringLiteral("nicht erreichbar"))) << last.text.toStdString();
        }
        if (c.askedToMail) {
            const MsgRequest &report = prompts.messages.at(c.toldCauseFirst ? 1 : 0);
            EXPECT_TRUE(report.text.startsWith(QStringLiteral("FEHLER in fktDBInit:\rZeile: %1\r\r")
                                                   .arg(QLatin1String(c.reportedStep))))
                << report.text.toStdString();
        }
    }
}

// The program itself: "zystart --check" opens the session from the file and says so.
TEST_P(InstallationTest, ZyStartCheckOpensTheSession)
{
    struct Case {
        const char *name;
        QString file;
        int exitCode;
        const char *out;
        const char *err;
        bool asAnyUser = false; // held to the permission bits of the files, root too
        QString unchanged;      // a database file the check leaves byte for byte
    };
    const QString wrong = QStringLiteral("ODBC;Driver=SQLite;Database=") + database->folder()
                          + QStringLiteral("/fehlt.db;PWD=Db!Geheim42");
    QFile(database->folder() + QStringLiteral("/leer.db")).open(QIODevice::WriteOnly);
    const QString empty = QStringLiteral("Driver=SQLite;Database=") + database->folder() + QStringLiteral("/leer.db");
    // installation() writes one file: each case gets a copy of its own.
    const auto copied = [this](const QString &file, const char *name) {
        const QString copy = database->folder() + QLatin1Char('/') + QLatin1String(name);
        QFile::copy(file, copy);
        return copy;
    };
    const QString goodCopy = copied(installation(), "gut.ini");
    addUser(14, QStringLiteral("Stefan Görtz"), 1, 1, true);
    const QString lockedCopy = copied(installation(), "gesperrt.ini");
    hosttest::replaceLine(lockedCopy, QStringLiteral("USRIDX=12"), QStringLiteral("USRIDX=14"));
    const QString missingCopy = copied(installation(), "fremd.ini");
    hosttest::replaceLine(missingCopy, QStringLiteral("USRIDX=12"), QStringLiteral("USRIDX=99"));
    hosttest::replaceLine(missingCopy, QStringLiteral("strName=Anna Müller"), QStringLiteral("strName=Chef Persönlich"));
    const QString wrongCopy = copied(installation(wrong, wrong.mid(5)), "falsch.ini");
    const QString emptyCopy = copied(installation(empty, empty), "leer.ini");
    // A file the workstation may only read; and one damaged where the session's start reads
    // nothing (the root page of the persons), which only a read of the whole file finds.
    const QString readOnly = QStringLiteral("Driver=SQLite;Database=") + officeFile(database->folder() + QStringLiteral("/nurlesen"));
    QFile::setPermissions(database->folder() + QStringLiteral("/nurlesen/buero.db"), QFile::ReadOwner);
    const QString readOnlyCopy = copied(installation(readOnly, readOnly), "nurlesen.ini");
    // Damaged in the log's journal mode and in the rollback journal's (whose mode a
    // read-write open would change in the file's header).
    const auto damagedOffice = [this](const char *name, const char *journalMode) {
        const QString file = officeFile(database->folder() + QLatin1Char('/') + QLatin1String(name));
        qint64 page = 0;
        {
            const QSqlDatabase d = db::open(QStringLiteral("Driver=SQLite;Database=") + file, QStringLiteral("hinten"));
            page = db::scalar(d, QStringLiteral("SELECT rootpage FROM Zy.sqlite_master WHERE name = ?"), {QStringLiteral("tblPers")})
                       .toLongLong();
            db::exec(d, QStringLiteral("PRAGMA Zy.journal_mode=%1").arg(QLatin1String(journalMode)));
        }
        db::close(QStringLiteral("hinten"));
        EXPECT_GT(page, 1);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek((page - 1) * 4096);
        f.write(QByteArray(4096, '\x5a'));
        return file;
    };
    const QString damagedFile = damagedOffice("hinten", "WAL");
    const QString damaged = QStringLiteral("Driver=SQLite;Database=") + damagedFile;
    const QString damagedCopy = copied(installation(damaged, damaged), "hinten.ini");
    const QString rollbackFile = damagedOffice("journal", "DELETE");
    const QString rollback = QStringLiteral("Driver=SQLite;Database=") + rollbackFile;
    const QString rollbackCopy = copied(installation(rollback, rollback), "journal.ini");
    const auto md5Of = [](const QString &file) {
        QFile f(file);
        QCryptographicHash hash(QCryptographicHash::Md5);
        if (f.open(QIODevice::ReadOnly))
            hash.addData(&f);
        return hash.result().toHex();
    };
    const Case cases[] = {
        {"gültig", goodCopy, 0, "Sitzung geöffnet: Mandant 3, Benutzer Anna Müller\n", ""},
        {"fehlt", database->folder() + QStringLiteral("/fehlt.ini"), 1, "", "wurde nicht gefunden"},
        {"Benutzer gesperrt", lockedCopy, 1, "", "Der Benutzer 14 („Stefan Görtz“) ist gesperrt. Tragen Sie"},
        {"Benutzer fehlt", missingCopy, 1, "", "Einen Benutzer mit der Nummer 99 gibt es in der Datenbank „ZyTest“ nicht."},
        {"falsche Verbindung", wrongCopy, 1, "", "ist nicht vorhanden"},
        // An empty database: the message and what to run, no session.
        {"leere Datenbank", emptyCopy, 1, "",
         "ist leer: Sie enthält noch kein Tesk.Zy-Schema.\nSchema und Demodaten legt an: zydemo --database "},
        {"schreibgeschützt", readOnlyCopy, 1, "", "/nurlesen/buero.db“ ist schreibgeschützt.", true},
        {"hinten beschädigt", damagedCopy, 1, "", "/hinten/buero.db“ ist beschädigt: ", false, damagedFile},
        {"beschädigt, Rollback-Journal", rollbackCopy, 1, "", "/journal/buero.db“ ist beschädigt: ", false, rollbackFile},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ZY_CONFIG_DIR"), Paths::configDir());
        env.insert(QStringLiteral("ZY_DATA_DIR"), Paths::dataDir());
        p.setProcessEnvironment(env);
        if (c.asAnyUser)
            p.setChildProcessModifier(&test::FileRightsHeld::forChildProgram);
        const QByteArray before = c.unchanged.isEmpty() ? QByteArray() : md5Of(c.unchanged);
        p.start(QStringLiteral(ZYSTART_BIN), {QStringLiteral("--check"), c.file});
        ASSERT_TRUE(p.waitForFinished(120000));
        if (!c.unchanged.isEmpty())
            EXPECT_EQ(md5Of(c.unchanged), before) << "the check wrote into the file";
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.exitCode) << err.toStdString();
        if (c.exitCode == 0) {
            EXPECT_EQ(out, QString::fromUtf8(c.out));
        } else {
            EXPECT_TRUE(err.contains(QString::fromUtf8(c.err))) << err.toStdString();
        }
        EXPECT_EQ(leakedSecret({out, err}), QString());
    }
}

// The file names the user; the user table says who that is and what the user may do.
// Whatever the file says of name, level and group, the session takes the row's, and a
// user who is missing, locked or without a level opens no session.
TEST_P(InstallationTest, TheSessionIsTheUserTablesUser)
{
    addUser(13, QStringLiteral("Paul Azubi"), 9, 4, false);
    addUser(14, QStringLiteral("Stefan Görtz"), 7, 2, true);
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblZyUser (USRIDX, UsrName, gesperrt) VALUES (15, 'Ohne Stufe', 0)"));

    // Paul's own file, edited to look like the chef's.
    session().reset();
    QString file = installation();
    hosttest::replaceLine(file, QStringLiteral("USRIDX=12"), QStringLiteral("USRIDX=13"));
    hosttest::replaceLine(file, QStringLiteral("lngLevel=2"), QStringLiteral("lngLevel=1"));
    hosttest::replaceLine(file, QStringLiteral("lngGrpID=5"), QStringLiteral("lngGrpID=1"));
    {
        test::ScriptedPrompts prompts;
        ASSERT_TRUE(host::openInstallation(file)) << prompts.texts().join(QLatin1Char('\n')).toStdString();
        clsZyAllgemein allg;
        EXPECT_EQ(allg.USRIDX().toInt(), 13);
        EXPECT_EQ(allg.User_strName().toString(), QStringLiteral("Paul Azubi"));
        EXPECT_EQ(allg.User_lngLevel().toInt(), 9);
        EXPECT_EQ(allg.User_lngGrpID().toInt(), 4);
        EXPECT_EQ(allg.User_strKennwort().toString(), QStringLiteral("Kennwort!4711")) << "the password is the file's";
        allg.fktShutDown();
    }

    // The name the file holds beside a number that no user has is no user's name: the
    // refusal says that no user has the number. A wrong row is mended in the row, not by
    // another number.
    struct Case {
        const char *name;
        const char *usrIdx; // the line that replaces "USRIDX=12"
        const char *strName;
        const char *expected;
        bool otherUser; // whether another user number is the advice
    };
    const Case cases[] = {
        {"gesperrt", "USRIDX=14", "strName=Anna Müller", "Der Benutzer 14 („Stefan Görtz“) ist gesperrt.", true},
        {"fehlt", "USRIDX=99", "strName=Chef Persönlich",
         "Einen Benutzer mit der Nummer 99 gibt es in der Datenbank „ZyTest“ nicht.", true},
        {"negativ", "USRIDX=-1", "strName=Anna Müller",
         "Einen Benutzer mit der Nummer -1 gibt es in der Datenbank „ZyTest“ nicht.", true},
        {"null", "USRIDX=0", "strName=Anna Müller",
         "Einen Benutzer mit der Nummer 0 gibt es in der Datenbank „ZyTest“ nicht.", true},
        {"groß", "USRIDX=99999", "strName=Anna Müller",
         "Einen Benutzer mit der Nummer 99999 gibt es in der Datenbank „ZyTest“ nicht.", true},
        {"ohne Stufe", "USRIDX=15", "strName=Anna Müller",
         "Der Benutzer 15 („Ohne Stufe“) hat in der Tabelle tblZyUser keine Stufe (Level). Tragen Sie in seiner Zeile bei "
         "Level seine Stufe ein.",
         false},
        {"nicht eingetragen", "", "strName=Anna Müller", "Die Installationsdatei nennt keinen Benutzer.", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session().reset();
        file = installation();
        hosttest::replaceLine(file, QStringLiteral("USRIDX=12"), QString::fromUtf8(c.usrIdx));
        hosttest::replaceLine(file, QStringLiteral("strName=Anna Müller"), QString::fromUtf8(c.strName));
        expectNoSession(file, QString::fromUtf8(c.expected) + (c.otherUser ? otherUserAdvice(file) : QString()));
    }

    // Lock, level and group are whole numbers, or no session opens: an SQLite column takes
    // any text, and read as 0 it would unlock the user or grant every right. Of these a
    // PostgreSQL column holds only the empty one.
    struct Row {
        const char *column;
        QVariant stored;
        bool sqliteOnly;
        const char *expected;
    };
    const Row rows[] = {
        {"Level", QStringLiteral("neun"), true, "Der Benutzer 16 („Paula Text“) hat in der Tabelle tblZyUser bei Level keine ganze Zahl („neun“)."},
        {"Level", QStringLiteral(""), true, "Der Benutzer 16 („Paula Text“) hat in der Tabelle tblZyUser bei Level keine ganze Zahl („“)."},
        {"Level", 2.5, true, "Der Benutzer 16 („Paula Text“) hat in der Tabelle tblZyUser bei Level keine ganze Zahl („2.5“)."},
        {"gesperrt", QStringLiteral("ja"), true, "Der Benutzer 16 („Paula Text“) hat in der Tabelle tblZyUser bei gesperrt keine ganze Zahl („ja“)."},
        {"GrpID", QStringLiteral("Chef"), true, "Der Benutzer 16 („Paula Text“) hat in der Tabelle tblZyUser bei GrpID keine ganze Zahl („Chef“)."},
        {"GrpID", QVariant(), false, "Der Benutzer 16 („Paula Text“) hat in der Tabelle tblZyUser bei GrpID keine ganze Zahl (leer)."},
        {"GrpSN", QVariant(), false, "Der Benutzer 16 („Paula Text“) hat in der Tabelle tblZyUser bei GrpSN keine ganze Zahl (leer)."},
    };
    // The advice names the column of the user's row.
    const auto mendTheRow = [](const char *column) {
        return QStringLiteral(" Tragen Sie in seiner Zeile bei %1 eine ganze Zahl ein.").arg(QLatin1String(column));
    };
    addUser(16, QStringLiteral("Paula Text"), 9, 99, false);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.expected);
        if (r.sqliteOnly && GetParam() != db::Engine::SQLite)
            continue;
        db::exec(conn, QStringLiteral("UPDATE Zy.tblZyUser SET Level = 9, gesperrt = 0, GrpID = 99, GrpSN = 1 WHERE USRIDX = 16"));
        // The column name comes from the fixed list above.
        db::exec(conn, QStringLiteral("UPDATE Zy.tblZyUser SET %1 = ? WHERE USRIDX = 16").arg(QLatin1String(r.column)),
                 {r.stored.isValid() ? r.stored : QVariant(QMetaType(QMetaType::Int))});
        session().reset();
        file = installation();
        hosttest::replaceLine(file, QStringLiteral("USRIDX=12"), QStringLiteral("USRIDX=16"));
        expectNoSession(file, QString::fromUtf8(r.expected) + mendTheRow(r.column));
    }
}

// A session whose user is deleted or locked while it runs writes nothing and says so, the
// change in a transaction ("Neuer Termin") as well as a lone one; it reads as before, and
// writes again once its user is back. Nothing of it is written under another user's number.
TEST_P(InstallationTest, ASessionWhoseUserIsGoneOrLockedMeanwhileWritesNothing)
{
    test::ScriptedPrompts opening;
    ASSERT_TRUE(host::openInstallation(installation())) << opening.texts().join(QLatin1Char('\n')).toStdString();
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name) VALUES (1001, 3, 'Brandt')"));
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const QString notSaved = QStringLiteral("\rEs wurde nichts gespeichert: ");
    const struct Case {
        const char *name;
        const char *meanwhile; // by another workstation
        QString refusal;       // empty: written
    } cases[] = {
        {"the user as signed in", "UPDATE Zy.tblZyUser SET UsrName = UsrName WHERE USRIDX = 12", QString()},
        {"deleted", "DELETE FROM Zy.tblZyUser WHERE USRIDX = 12",
         QStringLiteral("Einen Benutzer mit der Nummer 12 gibt es in der Datenbank „ZyTest“ nicht.")},
        {"locked", "UPDATE Zy.tblZyUser SET gesperrt = 1 WHERE USRIDX = 12",
         QStringLiteral("Der Benutzer 12 („Anna Müller“) ist gesperrt.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The appointment made before leaves the screen: with its user gone it could no longer
        // be read, and the window would ask what to do with it.
        if (frmTerInfo *shown = frmTerInfo::loaded()) {
            shown->close();
            ASSERT_FALSE(shown->isVisible());
        }
        const int before = db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.MATermine")).toInt();
        db::exec(conn, QStringLiteral("UPDATE Zy.tblPers SET ort = NULL WHERE persnr = 1001"));
        db::exec(other, QString::fromUtf8(c.meanwhile));
        test::ScriptedPrompts prompts;
        fktTerNeu(QStringLiteral("PE"), 1001, 3);
        // A lone change outside a transaction.
        std::optional<db::DbError> lone;
        try {
            db::exec(session().cnDAO(), QStringLiteral("UPDATE Zy.tblPers SET ort = 'Bonn' WHERE persnr = 1001"));
        } catch (const db::DbError &e) {
            lone = e;
        }
        const int stored = db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.MATermine")).toInt() - before;
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(stored, 1);
            EXPECT_FALSE(lone.has_value());
            continue;
        }
        EXPECT_EQ(stored, 0);
        ASSERT_EQ(prompts.messages.size(), 1u) << prompts.texts().join(QLatin1Char('|')).toStdString();
        const QString told = prompts.messages[0].text;
        EXPECT_TRUE(told.startsWith(c.refusal + notSaved)) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("fktTerNeu"))) << told.toStdString();
        EXPECT_TRUE(told.endsWith(QStringLiteral("Bitte beenden Sie Tesk.Zy; gespeichert wird erst wieder in einer Sitzung "
                                                 "eines Benutzers, der vorhanden und nicht gesperrt ist.")))
            << told.toStdString();
        ASSERT_TRUE(lone.has_value());
        EXPECT_EQ(lone->kind(), db::DbError::Kind::SessionRefused);
        EXPECT_EQ(lone->message(), c.refusal);
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers WHERE ort = 'Bonn'")).toInt(), 0);
        // Reading goes on.
        EXPECT_EQ(db::scalar(session().cnDAO(), QStringLiteral("SELECT name FROM Zy.tblPers WHERE persnr = 1001")).toString(),
                  QStringLiteral("Brandt"));
        // The user back as signed in: the session writes again.
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblZyUser WHERE USRIDX = 12"));
        addUser(12, QStringLiteral("Anna Müller"), 2, 5, false);
        fktTerNeu(QStringLiteral("PE"), 1001, 3);
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT USRIDX FROM Zy.MATermine WHERE TerminID = "
                                                  "(SELECT MAX(TerminID) FROM Zy.MATermine)"))
                      .toInt(),
                  12);
    }
    clsZyAllgemein().fktShutDown();
}

// An administrator locks the user while a save of the session is under way: the lock
// waits for the save's end, so that nothing the save writes is stored after the lock; the
// next save is refused. A lone change and one inside a write transaction alike.
TEST_P(InstallationTest, ALockOfTheUserWaitsForASaveUnderWay)
{
    test::ScriptedPrompts opening;
    ASSERT_TRUE(host::openInstallation(installation())) << opening.texts().join(QLatin1Char('\n')).toStdString();
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name) VALUES (1001, 3, 'Brandt')"));
    const test::ShortLockWait shortWait;
    const QSqlDatabase admin = database->open(QStringLiteral("admin"));
    const QString save = QStringLiteral("UPDATE Zy.tblPers SET ort = ? WHERE persnr = 1001");
    const QString lock = QStringLiteral("UPDATE Zy.tblZyUser SET gesperrt = 1 WHERE USRIDX = 12");
    const struct Case {
        const char *name;
        bool inTransaction;
    } cases[] = {{"a lone change", false}, {"a change in a write transaction", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(conn, QStringLiteral("UPDATE Zy.tblZyUser SET gesperrt = 0 WHERE USRIDX = 12"));
        // The administrator's lock, tried the moment the save's own statement goes out.
        std::optional<db::DbError> lockFailed;
        bool tried = false;
        db::setStatementLog([&](const db::LoggedStatement &s) {
            if (tried || s.sql != save)
                return;
            tried = true;
            try {
                db::exec(admin, lock);
            } catch (const db::DbError &e) {
                lockFailed = e;
            }
        });
        const QSqlDatabase dao = session().cnDAO();
        if (c.inTransaction) {
            db::Transaction tx(dao);
            db::exec(dao, save, {QStringLiteral("Halbzeit")});
            tx.commit();
        } else {
            db::exec(dao, save, {QStringLiteral("Halbzeit")});
        }
        db::setStatementLog({});
        ASSERT_TRUE(tried);
        ASSERT_TRUE(lockFailed.has_value()) << "the lock came before the save's end";
        EXPECT_EQ(lockFailed->kind(), db::DbError::Kind::Busy) << lockFailed->message().toStdString();
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT ort FROM Zy.tblPers WHERE persnr = 1001")).toString(),
                  QStringLiteral("Halbzeit"));
        // Once the save has ended the lock goes through, and the next save writes nothing.
        db::exec(admin, lock);
        std::optional<db::DbError> refused;
        try {
            db::exec(dao, save, {QStringLiteral("Ganztag")});
        } catch (const db::DbError &e) {
            refused = e;
        }
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->kind(), db::DbError::Kind::SessionRefused);
        EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT ort FROM Zy.tblPers WHERE persnr = 1001")).toString(),
                  QStringLiteral("Halbzeit"));
    }
    clsZyAllgemein().fktShutDown();
}

// The area libraries (board, hours, pay groups, customer actions) write through connections
// of their own onto the session's database: a user deleted or locked meanwhile writes
// nothing through them either, and the board's "Vorgang löschen" says so and leaves the
// entry. Once the user is back they write again.
TEST_P(InstallationTest, TheAreaLibrariesWriteNothingForASessionUserGoneOrLocked)
{
    test::ScriptedPrompts opening;
    ASSERT_TRUE(host::openInstallation(installation())) << opening.texts().join(QLatin1Char('\n')).toStdString();
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name) VALUES (1001, 3, 'Brandt')"));
    const QSqlDatabase other = database->open(QStringLiteral("other"));
    const QString update = QStringLiteral("UPDATE Zy.tblPers SET ort = ? WHERE persnr = 1001");
    const QString bonn = QStringLiteral("SELECT COUNT(*) FROM Zy.tblPers WHERE ort = 'Bonn'");
    const struct Library {
        const char *name;
        std::function<QSqlDatabase()> connection;
    } libraries[] = {
        {"ZyDispo", [] { return dispo::dispo().connection(); }},
        {"ZyStd", [] { return hours::hours().connection(); }},
        {"ZyVerw", [] { return verw::verw().connection(); }},
        {"ZyDebit", [] { return debit::debit().connection(); }},
    };
    const struct Case {
        const char *name;
        const char *meanwhile; // by another workstation
        QString refusal;
    } cases[] = {
        {"deleted", "DELETE FROM Zy.tblZyUser WHERE USRIDX = 12",
         QStringLiteral("Einen Benutzer mit der Nummer 12 gibt es in der Datenbank „ZyTest“ nicht.")},
        {"locked", "UPDATE Zy.tblZyUser SET gesperrt = 1 WHERE USRIDX = 12",
         QStringLiteral("Der Benutzer 12 („Anna Müller“) ist gesperrt.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(other, QString::fromUtf8(c.meanwhile));
        for (const Library &l : libraries) {
            SCOPED_TRACE(l.name);
            std::optional<db::DbError> refused;
            try {
                db::exec(l.connection(), update, {QStringLiteral("Bonn")});
            } catch (const db::DbError &e) {
                refused = e;
            }
            ASSERT_TRUE(refused.has_value());
            EXPECT_EQ(refused->kind(), db::DbError::Kind::SessionRefused);
            EXPECT_EQ(refused->message(), c.refusal);
        }
        EXPECT_EQ(db::scalar(conn, bonn).toInt(), 0);
        db::exec(conn, QStringLiteral("DELETE FROM Zy.tblZyUser WHERE USRIDX = 12"));
        addUser(12, QStringLiteral("Anna Müller"), 2, 5, false);
    }
    for (const Library &l : libraries) {
        SCOPED_TRACE(l.name);
        db::exec(conn, update, {QString()});
        db::exec(l.connection(), update, {QStringLiteral("Bonn")});
        EXPECT_EQ(db::scalar(conn, bonn).toInt(), 1);
    }

    // The user's own entry on the board, deleted while the user is locked.
    db::exec(conn, QStringLiteral("INSERT INTO Zy.tblDispo (SN, persnr, Fil, \"start\", ende, nr, gruppe, status, USRIDX) "
                                  "VALUES (1, 1001, 3, ?, ?, 0, 0, 'U', 12)"),
             {QDate(2026, 12, 8), QDate(2026, 12, 14)});
    const qint32 entry = db::scalar(conn, QStringLiteral("SELECT MAX(DNr) FROM Zy.tblDispo")).toInt();
    db::exec(other, QStringLiteral("UPDATE Zy.tblZyUser SET gesperrt = 1 WHERE USRIDX = 12"));
    test::ScriptedPrompts prompts;
    prompts.answer(MsgResult::Yes);
    dispo::fktDisDelete(entry, 1);
    EXPECT_EQ(db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Zy.tblDispo")).toInt(), 1);
    ASSERT_EQ(prompts.messages.size(), 2u) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Dispo-Vorgang löschen?"));
    EXPECT_TRUE(prompts.messages[1].text.startsWith(cases[1].refusal + QStringLiteral("\rEs wurde nichts gespeichert: ")))
        << prompts.messages[1].text.toStdString();
    EXPECT_TRUE(prompts.allAnswersUsed());
    clsZyAllgemein().fktShutDown();
}

// A database file that the workstation may only read, or a disk with no room left, opens
// no session that would fail at its first save: the start says what is wrong with which
// file, once, without a report to the maker.
TEST_P(InstallationTest, AFileThatCannotBeWrittenIsNamedWhenTheSessionOpens)
{
    const QString folder = database->folder() + QStringLiteral("/buero");
    const QString file = folder + QStringLiteral("/buero.db");
    const QString temp = tempFolder + QStringLiteral("/TEMPOR.MDB");
    struct Case {
        const char *name;
        std::function<void()> prepare;
        std::function<void()> undo;
        QString expected;
    };
    const auto setMode = [](const QString &path, QFile::Permissions mode) { ASSERT_TRUE(QFile::setPermissions(path, mode)); };
    const QFile::Permissions readOnly = QFile::ReadOwner;
    const QFile::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions folderReadOnly = QFile::ReadOwner | QFile::ExeOwner;
    const QFile::Permissions folderReadWrite = folderReadOnly | QFile::WriteOwner;
    const QString cannotWrite = QStringLiteral("Die Sitzung konnte nicht geöffnet werden.\nDie Datenbank „%1“ kann nicht "
                                               "beschrieben werden: %2\nTesk.Zy braucht das Recht, in die Datei, ihren "
                                               "Ordner und die Dateien -wal und -shm daneben zu schreiben.");
    // What SQLite left beside a file it could only read: the log files made with the file's mode.
    const auto removeLogs = [](const QString &path) {
        for (const char *suffix : {"-wal", "-shm", "-journal"})
            QFile::remove(path + QLatin1String(suffix));
    };
    std::optional<test::SqliteDiskFull> full;
    const Case cases[] = {
        {"Datei", [&] { setMode(file, readOnly); }, [&] { setMode(file, readWrite); },
         cannotWrite.arg(file, QStringLiteral("Die Datei „%1“ ist schreibgeschützt.").arg(file))},
        // The file writable again: the index of the log that SQLite made beside it, with the
        // file's mode, still refuses.
        {"-shm", [] {}, [&] { removeLogs(file); },
         cannotWrite.arg(file, QStringLiteral("Die Datei „%1-shm“ ist schreibgeschützt.").arg(file))},
        {"Ordner", [&] { setMode(folder, folderReadOnly); }, [&] { setMode(folder, folderReadWrite); },
         cannotWrite.arg(file, QStringLiteral("Ihr Ordner „%1“ ist schreibgeschützt.").arg(folder))},
        {"temporäre Datenbank", [&] { setMode(temp, readOnly); },
         [&] {
             setMode(temp, readWrite);
             removeLogs(temp);
         },
         cannotWrite.arg(temp, QStringLiteral("Die Datei „%1“ ist schreibgeschützt.").arg(temp))},
        {"Datenträger voll", [&] { full.emplace(tempFolder); }, [&] { full.reset(); },
         QStringLiteral("Die Sitzung konnte nicht geöffnet werden.\nAuf dem Datenträger der Datenbank „%1“ ist kein Platz "
                        "mehr frei: ")
             .arg(temp)},
    };
    ASSERT_EQ(officeFile(folder), file);
    const QString connect = QStringLiteral("Driver=SQLite;Database=") + file;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session().reset();
        const QString installationFile = installation(connect, connect);
        c.prepare();
        test::ScriptedPrompts prompts;
        bool opened = true;
        {
            const test::FileRightsHeld asAnyUser;
            opened = host::openInstallation(installationFile);
        }
        c.undo();
        EXPECT_FALSE(opened);
        ASSERT_EQ(prompts.messages.size(), 1u) << prompts.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(prompts.messages.front().text.startsWith(c.expected)) << prompts.messages.front().text.toStdString();
        EXPECT_EQ(prompts.messages.front().icon, MsgIcon::Critical);
        EXPECT_FALSE(session().cnDAO().isOpen()) << "no session";
        EXPECT_FALSE(session().cnADO().isOpen()) << "no session";
        // The temporary database stays where it is: a full disk is no damage.
        EXPECT_EQ(QDir(tempFolder).entryList({QStringLiteral("*.defekt-*")}, QDir::Files), QStringList());
        EXPECT_TRUE(QFileInfo::exists(temp));
    }
    // The same files, writable again, open the session.
    session().reset();
    test::ScriptedPrompts prompts;
    EXPECT_TRUE(host::openInstallation(installation(connect, connect))) << prompts.texts().join(QLatin1Char('\n')).toStdString();
}

// The file names the session's branch, which the database must have: a session in a
// branch left out, or in one the database does not know, would find none of its persons.
TEST_P(InstallationTest, TheSessionWorksInABranchOfTheDatabase)
{
    struct Case {
        const char *name;
        const char *line; // replaces "Mandant=3"
        const char *expected; // %1: the file
        bool named; // refused by the file already (then the hint of the set-up command follows)
    };
    const Case cases[] = {
        {"leer", "Mandant=",
         "Der Eintrag Sitzung/Mandant in der Installationsdatei „%1“ ist leer. Er nennt die Filiale, in der die Sitzung "
         "arbeitet: eine Nummer der Tabelle tblFilialen.",
         true},
        {"Leerzeichen", "Mandant=  ",
         "Der Eintrag Sitzung/Mandant in der Installationsdatei „%1“ ist leer. Er nennt die Filiale, in der die Sitzung "
         "arbeitet: eine Nummer der Tabelle tblFilialen.",
         true},
        {"fehlt", "",
         "In der Installationsdatei „%1“ fehlt der Eintrag Mandant im Abschnitt [Sitzung]. Er nennt die Filiale, in der "
         "die Sitzung arbeitet: eine Nummer der Tabelle tblFilialen.",
         true},
        {"negativ", "Mandant=-1",
         "Die Sitzung konnte nicht geöffnet werden.\nDer Eintrag Sitzung/Mandant in der Installationsdatei „%1“ nennt die "
         "Filiale -1, die es in der Datenbank „ZyTest“ nicht gibt (Tabelle tblFilialen). Tragen Sie dort die Nummer einer "
         "Filiale ein.",
         false},
        {"null", "Mandant=0",
         "Die Sitzung konnte nicht geöffnet werden.\nDer Eintrag Sitzung/Mandant in der Installationsdatei „%1“ nennt die "
         "Filiale 0, die es in der Datenbank „ZyTest“ nicht gibt (Tabelle tblFilialen). Tragen Sie dort die Nummer einer "
         "Filiale ein.",
         false},
        {"unbekannt", "Mandant=99",
         "Die Sitzung konnte nicht geöffnet werden.\nDer Eintrag Sitzung/Mandant in der Installationsdatei „%1“ nennt die "
         "Filiale 99, die es in der Datenbank „ZyTest“ nicht gibt (Tabelle tblFilialen). Tragen Sie dort die Nummer einer "
         "Filiale ein.",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session().reset();
        const QString file = installation();
        hosttest::replaceLine(file, QStringLiteral("Mandant=3"), QString::fromUtf8(c.line));
        test::ScriptedPrompts prompts;
        EXPECT_FALSE(host::openInstallation(file));
        ASSERT_EQ(prompts.messages.size(), 1u);
        const QString text = prompts.messages.front().text;
        const QString expected = QString::fromUtf8(c.expected).arg(QDir::toNativeSeparators(file));
        if (c.named) {
            EXPECT_TRUE(text.startsWith(expected + QLatin1Char('\n'))) << text.toStdString();
        } else {
            EXPECT_EQ(text, expected);
        }
        EXPECT_FALSE(session().cnDAO().isOpen()) << "no session";
        EXPECT_FALSE(session().cnADO().isOpen()) << "no session";
    }
    // A branch the database gains opens the session in it.
    session().reset();
    addBranch(conn, 99);
    const QString file = installation();
    hosttest::replaceLine(file, QStringLiteral("Mandant=3"), QStringLiteral("Mandant=99"));
    test::ScriptedPrompts prompts;
    ASSERT_TRUE(host::openInstallation(file)) << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(clsZyAllgemein().Mandant().toString(), QStringLiteral("99"));
}

void InstallationTest::expectNoSession(const QString &file, const QString &expected)
{
    test::ScriptedPrompts prompts;
    EXPECT_FALSE(host::openInstallation(file));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages.front().text, QStringLiteral("Die Sitzung konnte nicht geöffnet werden.\n") + expected);
    EXPECT_FALSE(session().cnDAO().isOpen()) << "no session";
    EXPECT_FALSE(session().cnADO().isOpen()) << "no session";
}

INSTANTIATE_TEST_SUITE_P(Engines, InstallationTest, testing::ValuesIn(test::engines()), test::engineName);
