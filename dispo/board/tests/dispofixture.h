#pragma once
#include "common/tests/sessionfixture.h"
#include "database/db.h"
#include "demo/demo.h"
#include "dispo/board/clsZyDispo.h"
#include "dispo/board/frmZyDispo.h"
#include "dispo/board/modDispo.h"
#include "platform/clock.h"
#include "platform/vberror.h"
#include "platform/widgets/zygantt.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <functional>

// Typed NULLs, as the statements bind them.
inline QVariant nullDate() { return QVariant(QMetaType(QMetaType::QDate)); }
inline QVariant nullInt() { return QVariant(QMetaType(QMetaType::Int)); }
inline QVariant nullText() { return QVariant(QMetaType(QMetaType::QString)); }

// A session on a fresh database with the disposition library initialised on it, as
// the host does; "today" is Wednesday 15.05.2024, the branch 1, the user 1 of the
// installation 7.
class DispoTest : public SessionTest {
protected:
    static constexpr int kSN = 7;
    static QDate today() { return QDate(2024, 5, 15); }

    void SetUp() override
    {
        SessionTest::SetUp();
        zy::Clock::set(QDateTime(today(), QTime(9, 0)));
        ASSERT_TRUE(openSession());
        allg.setMandant(1);
        allg.fktPsySet(16, 1, kSN);
        users();
        allg.setUSRIDX(1);
        ASSERT_TRUE(dispo.fktDBInit(QString(), database->connectString()));
    }
    void TearDown() override
    {
        try {
            dispo.fktShutDown();
        } catch (const zy::VbError &) {
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        zy::dispo::dispo().reset();
        QSqlDatabase::removeDatabase(zy::dispo::kTempConnection);
        zy::Clock::set(std::nullopt);
        SessionTest::TearDown();
    }

    void users()
    {
        for (const char *name : {"Anna Dispo", "Bernd Dispo"})
            zy::db::exec(conn, QStringLiteral("INSERT INTO Zy.tblZyUser (UsrName, gesperrt, GrpID, GrpSN) VALUES (?, 0, 5, 1)"),
                         {QString::fromUtf8(name)});
    }
    void employee(int persnr, int fil, const QVariant &name, const QVariant &vorname, const QDate &ein,
                  const QDate &aus = QDate())
    {
        zy::db::exec(conn, QStringLiteral("INSERT INTO Zy.tblPers (persnr, Fil, name, vorname, ein, aus) VALUES (?, ?, ?, ?, ?, ?)"),
                     {persnr, fil, name, vorname, ein, aus.isValid() ? QVariant(aus) : QVariant(QMetaType(QMetaType::QDate))});
    }
    // An entry as the library would store it; returns its DNr.
    int entry(int persnr, int fil, const QDate &start, const QDate &ende, const QVariant &status, const QVariant &owner,
              const QVariant &remark = QVariant(QMetaType(QMetaType::QString)))
    {
        return int(zy::db::insertReturningKey(
            conn,
            QStringLiteral("INSERT INTO Zy.tblDispo (SN, persnr, Fil, \"start\", ende, nr, gruppe, status, USRIDX, "
                           "stdsatz, Bemerkung) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, 0, ?)"),
            {kSN, persnr, fil, start.isValid() ? QVariant(start) : QVariant(QMetaType(QMetaType::QDate)),
             ende.isValid() ? QVariant(ende) : QVariant(QMetaType(QMetaType::QDate)), status, owner, remark},
            QStringLiteral("DNr")));
    }

    // A demo office of that many employees (no applicants, no clients), all branches shown.
    void demoOffice(int employees)
    {
        zy::db::exec(conn, QStringLiteral("DELETE FROM Zy.tblZyUser"));
        zy::demo::DemoOptions options;
        options.employees = employees;
        options.applicants = 0;
        options.clients = 0;
        zy::demo::fill(conn, options);
        allg.setMandant(999999);
    }

    zy::widgets::ZyGantt &board() { return *zy::frmZyDispo::instance()->phGantX1(); }

    // The board as lines: each row (indented under its parent) with its kind, keys,
    // caption, cells and marks, then its bars. Employees come in the order the database
    // delivers them; here they are sorted by their lines.
    QStringList dump() { return dump(board()); }
    static QStringList dump(zy::widgets::ZyGantt &g)
    {
        QStringList out;
        std::function<void(int, int)> row = [&](int r, int depth) {
            const auto &d = g.row(r);
            out << QStringLiteral("%1row %2 %3/%4 '%5' [%6]%7%8")
                       .arg(QString(depth * 2, QLatin1Char(' ')))
                       .arg(d.kind)
                       .arg(d.key)
                       .arg(d.key2.toString(), d.caption, d.cells.join(QLatin1Char('|')))
                       .arg(d.flag ? QStringLiteral(" flag") : QString(), d.heading ? QStringLiteral(" heading") : QString());
            for (const auto &b : g.bars(r)) {
                QStringList texts;
                for (const auto &t : b.texts)
                    texts << QStringLiteral("%1@%2,%3,%4").arg(t.text).arg(t.placement).arg(t.placement2).arg(t.placement3);
                out << QStringLiteral("%1  bar %2 %3/%4 %5-%6 %7 s%8 p%9 a%10 {%11}")
                           .arg(QString(depth * 2, QLatin1Char(' ')))
                           .arg(b.kind)
                           .arg(b.key)
                           .arg(b.key2.toString(), b.start.toString(Qt::ISODate), b.stop.toString(Qt::ISODate))
                           .arg(b.colour, 0, 16)
                           .arg(b.style)
                           .arg(b.pattern)
                           .arg(b.argument)
                           .arg(texts.join(QLatin1Char(';')));
            }
            for (int c : g.childRows(r))
                row(c, depth + 1);
        };
        QList<QStringList> blocks;
        for (int r : g.topRows()) {
            out.clear();
            row(r, 0);
            blocks << out;
        }
        std::sort(blocks.begin(), blocks.end(), [](const QStringList &a, const QStringList &b) { return a.first() < b.first(); });
        QStringList all;
        for (const QStringList &b : blocks)
            all << b;
        return all;
    }

    zy::clsZyDispo dispo;
    // Notices of the test without prompts of its own go here; none may block.
    zy::test::ScriptedPrompts quietPrompts;
};
