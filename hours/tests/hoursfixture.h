/*
 * Gives each hours test a fresh database, an open session and the hours library connected to it,
 * at a fixed time. Tear-down shuts the library down, runs deferred deletions and resets the
 * library state, so no window or connection reaches the next test. The helpers run SQL on the test
 * connection and insert employees, customers and assignments.
 */
#pragma once
#include "common/tests/sessionfixture.h"
#include "database/db.h"
#include "hours/clsZyStd.h"
#include "hours/modStd.h"
#include "platform/clock.h"
#include "platform/vberror.h"

#include <QCoreApplication>
#include <QEvent>

// A session on a fresh database with the hours library initialised on it, as the host
// does; the branch 1 of the installation 7.
class HoursTest : public SessionTest {
protected:
    static constexpr int kSN = 7;

    void SetUp() override
    {
        SessionTest::SetUp();
        // The fixed clock keeps date-dependent results repeatable; TearDown clears it again.
        zy::Clock::set(QDateTime(QDate(2024, 5, 15), QTime(9, 0)));
        ASSERT_TRUE(openSession());
        allg.setMandant(1);
        allg.fktPsySet(16, 1, kSN);
        ASSERT_TRUE(std_.fktDBInit(QString(), database->connectString()));
    }
    void TearDown() override
    {
        try {
            std_.fktShutDown();
        } catch (const zy::VbError &) {
            // A case that took the connection away: the windows go all the same.
            zy::hours::hours().adoConnect = database->connectString();
            try {
                zy::hours::hours().connection();
                std_.fktShutDown();
            } catch (const std::exception &) {
            }
        }
        // Windows freed during shut-down are deleted only when posted deferred deletions run, so
        // this comes before the state is reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        zy::hours::hours().reset();
        zy::Clock::set(std::nullopt);
        SessionTest::TearDown();
    }

    void exec(const QString &sql, const QVariantList &values = {}) { zy::db::exec(conn, sql, values); }
    QVariant scalar(const QString &sql, const QVariantList &values = {}) { return zy::db::scalar(conn, sql, values); }
    // A typed null binds NULL with the column's type.
    static QVariant nullText() { return QVariant(QMetaType(QMetaType::QString)); }
    static QVariant nullDate() { return QVariant(QMetaType(QMetaType::QDate)); }

    void employee(int persnr, int fil, const QString &name, const QString &vorname = QString())
    {
        exec(QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name, vorname, ein) VALUES (?, ?, ?, ?, ?)"),
             {persnr, fil, name, vorname, QDate(2020, 1, 1)});
    }
    void customer(int nr, int gruppe, const QString &bez)
    {
        exec(QStringLiteral("INSERT INTO Zy.tblDebit (nr, gruppe, bez) VALUES (?, ?, ?)"), {nr, gruppe, bez});
    }
    void assignment(int id, int filA, int persnr, int fil, int nr, int gruppe, const QDate &start, const QDate &ende)
    {
        exec(QStringLiteral("INSERT INTO Zy.Auftrage (ID, FilA, persnr, Fil, nr, gruppe, \"start\", ende) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, filA, persnr, fil, nr, gruppe, start, ende.isValid() ? QVariant(ende) : nullDate()});
    }

    zy::clsZyStd std_;
    zy::test::ScriptedPrompts quietPrompts;
};
