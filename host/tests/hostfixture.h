/*
 * Gives the host tests a scripted prompt handler, a PDF text reader, writers for data-source
 * entries and hand-written installation files, a one-line file editor, and a database fixture.
 * Clerk puts itself in place as the prompt handler while it lives, records every message and
 * answers from its fields. HostDbTest starts each case with a reset session and cleared
 * installation settings, then a new temporary store in the `temp` folder beside the test database.
 * openSession and the tests depend on that folder existing before `fktDBInit` runs.
 */
#pragma once
#include "common/clsZyAllgemein.h"
#include "common/session.h"
#include "database/schema/schema.h"
#include "demo/demo.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "testsupport/testdb.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace hosttest {

// The office's clerk at the prompts: takes the inputs' answers given, else their
// proposals; a question gets what `decide` says, else its default button, else Yes (OK
// for a notice). Keeps every message.
class Clerk : public zy::PromptHandler {
public:
    // Takes over the global prompt handler and keeps the one found, so clerks must be destroyed in
    // reverse order of creation.
    Clerk() : m_previous(zy::Prompt::handler()) { zy::Prompt::setHandler(this); }
    // If the remembered handler is this clerk, nullptr is set instead, so the prompt never keeps a
    // pointer to a destroyed clerk.
    ~Clerk() override { zy::Prompt::setHandler(m_previous == this ? nullptr : m_previous); }
    // A copy would restore the same previous handler a second time when it is destroyed.
    Clerk(const Clerk &) = delete;
    Clerk &operator=(const Clerk &) = delete;

    QStringList answers; // the inputs' answers in order, before the proposals
    std::vector<zy::MsgRequest> messages;
    // A result of nullopt falls through to the default button and then to the button set.
    std::function<std::optional<zy::MsgResult>(const zy::MsgRequest &)> decide;

    QStringList texts() const
    {
        QStringList out;
        for (const zy::MsgRequest &m : messages)
            out << m.text;
        return out;
    }
    // The order is: record the message, ask `decide`, use the default button, then choose by
    // button set. For example, YesNoCancel with no default gives Yes, and any unlisted set gives
    // Cancel.
    zy::MsgResult message(const zy::MsgRequest &request) override
    {
        messages.push_back(request);
        if (decide)
            if (const std::optional<zy::MsgResult> answer = decide(request))
                return *answer;
        if (request.defaultButton)
            return *request.defaultButton;
        switch (request.buttons) {
        case zy::MsgButtons::Ok:
        case zy::MsgButtons::OkCancel: return zy::MsgResult::Ok;
        case zy::MsgButtons::YesNo:
        case zy::MsgButtons::YesNoCancel: return zy::MsgResult::Yes;
        default: return zy::MsgResult::Cancel;
        }
    }
    std::optional<QString> input(const zy::InputRequest &request) override
    {
        // Answers are used from the front, one per input. Once they run out, each input gets its
        // proposed default text.
        return answers.isEmpty() ? request.defaultText : answers.takeFirst();
    }
    QString fileDialog(const zy::FileDialogRequest &) override { return QString(); }

private:
    zy::PromptHandler *m_previous;
};

// The text of a PDF as an independent reader sees it.
inline QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Waits up to 60 s. A timeout or a non-zero exit yields an empty string, so a missing
    // pdftotext reads as an empty text.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The pairs of a connect string as a data-source entry holds them.
inline void writeDataSource(const QString &name, const QString &connect)
{
    QDir().mkpath(zy::Paths::configDir());
    QSettings ini(zy::Paths::dataSourceFile(), QSettings::IniFormat);
    // Drops the earlier entry of this name first, so keys from a previous connect string do not
    // remain.
    ini.remove(name);
    ini.beginGroup(name);
    // For example, "Driver=SQLite;Database=/x.db" gives the keys Driver and Database. A pair with
    // no '=', or with '=' first such as "=x", is skipped.
    for (const QString &pair : connect.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = pair.indexOf(QLatin1Char('='));
        if (eq > 0)
            ini.setValue(pair.left(eq).trimmed(), pair.mid(eq + 1).trimmed());
    }
    ini.endGroup();
    // Flushes to disk before the code under test reads the file.
    ini.sync();
}

// An installation file written by hand, as an administrator would: connect
// strings quoted, an unquoted address with a comma, a password for the user.
inline QString writeInstallation(const QString &folder, const QString &daoConnect, const QString &adoConnect,
                                 const QString &tempFolder)
{
    const QString file = folder + QStringLiteral("/zystart.ini");
    QFile f(file);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The connect strings go inside quotes. The address line keeps its commas unquoted, and %3
    // becomes the value of [Psy] 26.
    const QString text = QStringLiteral(
                             "[Datenbank]\n"
                             "DAOConnect=\"%1\"\n"
                             "ADOConnect=\"%2\"\n"
                             "[Sitzung]\n"
                             "Mandant=3\n"
                             "USRIDX=12\n"
                             "Tarifgebiet=West\n"
                             "PsyVAnschrift=Musterfirma GmbH, Hauptstraße 1, 12345 Musterstadt\n"
                             "[Benutzer]\n"
                             "strName=Anna Müller\n"
                             "strAnrede=Frau\n"
                             "strAbteilung=Disposition\n"
                             "lngLevel=2\n"
                             "lngGrpID=5\n"
                             "lngGrpSN=1\n"
                             "strAnmeldename=amueller\n"
                             "strKennwort=Kennwort!4711\n"
                             "[Psy]\n"
                             "0=Musterfirma GmbH\n"
                             "16=1\n"
                             "26=%3\n"
                             "150=1000\n"
                             "[Support]\n"
                             "Hotline=0800 000000 (kostenfrei)\n"
                             "Password=Support!Geheim\n")
                             .arg(daoConnect, adoConnect, tempFolder);
    f.write(text.toUtf8());
    f.close();
    // Only the owner may read and write the file.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    return file;
}

// Replaces one line of a text file.
inline void replaceLine(const QString &file, const QString &line, const QString &with)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    // Matches whole lines ending in '\n', every occurrence. A last line without a newline is never
    // matched, and an empty `with` leaves an empty line behind.
    text.replace(line + QLatin1Char('\n'), with + QLatin1Char('\n'));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toUtf8());
}

// A fresh database, the temporary database in its own folder, and a session state
// as a freshly loaded library has it.
class HostDbTest : public zy::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        zy::session().reset();
        zy::InstallationSettings::clear();
        // The temporary database lives below the test database's folder, so it is removed along
        // with it.
        tempFolder = database->folder() + QStringLiteral("/temp");
        QDir().mkpath(tempFolder);
        zy::schema::createSqliteFile(tempFolder + QStringLiteral("/TEMPOR.MDB"), zy::schema::Store::Temp);
    }
    void TearDown() override
    {
        // Shuts the session down before its temporary connection is closed; the base teardown
        // comes last.
        zy::clsZyAllgemein().fktShutDown();
        zy::db::close(zy::kTempConnection);
        zy::session().reset();
        DbTest::TearDown();
    }
    bool openSession()
    {
        zy::clsZyAllgemein allg;
        // Row 26 names the temporary folder, the same value the installation file gives [Psy] 26,
        // and it must be set before fktDBInit opens the temporary database.
        allg.fktPsySet(26, 1, tempFolder);
        allg.setMandant(1);
        return allg.fktDBInit(database->connectString(), database->connectString());
    }
    // A demo office of one branch.
    void demoOffice(int employees, int applicants, int clients)
    {
        zy::demo::DemoOptions office;
        office.employees = employees;
        office.applicants = applicants;
        office.clients = clients;
        office.branches = 1;
        zy::demo::fill(conn, office);
    }
    void addPerson(int persnr, const QString &name, const QString &vorname, const QDate &geb, double stdlohn)
    {
        // Every person is added to branch 1, the one branch that demoOffice creates.
        zy::db::exec(conn,
                     QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name, vorname, geb, stdlohn) "
                                    "VALUES (?, ?, ?, ?, ?, ?)"),
                     {persnr, 1, name, vorname, geb, stdlohn});
    }

    QString tempFolder;
};

} // namespace hosttest
