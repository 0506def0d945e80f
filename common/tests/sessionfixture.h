#pragma once
#include "common/clsZyAllgemein.h"
#include "common/session.h"
#include "database/schema/schema.h"
#include "platform/prompt.h"
#include "testsupport/prompts.h"
#include "testsupport/testdb.h"

#include <QDir>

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

    zy::clsZyAllgemein allg;
    QString tempFolder;
};
