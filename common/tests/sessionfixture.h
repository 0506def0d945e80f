#pragma once
#include "common/clsZyAllgemein.h"
#include "common/session.h"
#include "database/schema/schema.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "testsupport/prompts.h"
#include "testsupport/testdb.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <functional>

// A session opened on a fresh database, as the host opens it: temporary database
// in the folder of settings row 26, both connections on the test database.
class SessionTest : public zy::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        zy::session().reset();
        zy::Keyboard::setAltOverride(false);
        tempFolder = database->folder() + QStringLiteral("/temp");
        QDir().mkpath(tempFolder);
        zy::schema::createSqliteFile(tempFolder + QStringLiteral("/TEMPOR.MDB"), zy::schema::Store::Temp);
        allg.fktPsySet(26, 1, tempFolder);
    }
    void TearDown() override
    {
        allg.fktShutDown();
        QSqlDatabase::removeDatabase(zy::kTempConnection);
        zy::Keyboard::setAltOverride(std::nullopt);
        DbTest::TearDown();
    }
    bool openSession() { return allg.fktDBInit(database->connectString(), database->connectString()); }

    // fktDBInit of an area library failing at step 104 (no database) and at 106 (no
    // temporary database): reported with its step, the library connection open only in
    // the second case; onlyTheReport: no other message besides the report.
    void expectDBInitSteps(const std::function<bool(const QString &)> &init, const std::function<bool()> &connectionOpen,
                           bool onlyTheReport)
    {
        const struct {
            const char *name;
            QString connect;
            bool badTemp;
            int step;
        } cases[] = {
            {"no database", QStringLiteral("Driver=SQLite;Database=/nonexistent/none.db"), false, 104},
            {"no temporary database", database->connectString(), true, 106},
        };
        for (const auto &c : cases) {
            allg.fktPsySet(26, 1, c.badTemp ? database->folder() + QStringLiteral("/nowhere") : tempFolder);
            zy::test::ScriptedPrompts prompts;
            prompts.answer(zy::MsgResult::No); // the error routine's offer to mail
            EXPECT_FALSE(init(c.connect)) << c.name;
            ASSERT_FALSE(prompts.messages.empty()) << c.name;
            if (onlyTheReport) {
                EXPECT_EQ(prompts.messages.size(), 1u) << c.name;
            }
            EXPECT_TRUE(prompts.messages.back().text.startsWith(QStringLiteral("FEHLER in fktDBInit:\rZeile: %1\r").arg(c.step)))
                << c.name << prompts.messages.back().text.toStdString();
            EXPECT_EQ(connectionOpen(), c.badTemp) << c.name;
        }
        allg.fktPsySet(26, 1, tempFolder);
    }

    zy::clsZyAllgemein allg;
    QString tempFolder;
};

// The session of a test process (test::runTestProcesses) on the shared database, opened as
// the host opens it, with a temporary database of its own and the clock at `now`; ended,
// the clock free again, when it goes.
class ProcessSession {
public:
    ProcessSession(const QString &connect, const QDateTime &now)
    {
        zy::schema::createSqliteFile(m_temp.filePath(QStringLiteral("TEMPOR.MDB")), zy::schema::Store::Temp);
        zy::session().reset();
        allg.fktPsySet(26, 1, m_temp.path());
        zy::Clock::set(now);
        opened = allg.fktDBInit(connect, connect);
    }
    ~ProcessSession()
    {
        allg.fktShutDown();
        zy::Clock::set(std::nullopt);
    }
    ProcessSession(const ProcessSession &) = delete;
    ProcessSession &operator=(const ProcessSession &) = delete;

private:
    QTemporaryDir m_temp; // first: the session's temporary database lives in it

public:
    zy::clsZyAllgemein allg;
    bool opened = false;
};
