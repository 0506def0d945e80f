#pragma once
#include "common/tests/sessionfixture.h"
#include "database/db.h"
#include "demo/catalogues_demo.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/personkind.h"

#include <QCoreApplication>
#include <QEvent>

// A session on a fresh database with the personnel module as a freshly loaded
// library: PersonKind 0, no master-record window.
class RecordTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        unloadWindows();
        zy::personnel().reset();
        ASSERT_TRUE(openSession());
        allg.setMandant(1);
    }
    void TearDown() override
    {
        SessionTest::TearDown(); // the shut-down unloads the windows
        unloadWindows();
        zy::personnel().reset();
    }
    static void unloadWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void fillCatalogues()
    {
        zy::demo::fillPersonnelCatalogues(conn);
        for (int fil : {3, 1, 2})
            zy::db::exec(conn, QStringLiteral("INSERT INTO Zy.tblFilialen (Fil, FilFirma) VALUES (?, ?)"),
                         {fil, QStringLiteral("Filiale %1").arg(fil)});
    }

    // The window as the host prepares it: created, then set up.
    zy::frmPersonal *preparedWindow()
    {
        zy::personnel().bolPersReady = true;
        zy::frmPersonal *form = zy::frmPersonal::instance();
        return form;
    }
};
