/*
 * Prepares each matching test on the board's database. SetUp resets the module's search and
 * replaces its pause with a recorder before it fills the office data. TearDown restores the
 * default pause and procedure call, unloads the window and forgets the search before the base
 * class ends the session. Tests open the window through the board, tick the needs list as a user
 * would and read the hit list as short strings.
 */
#pragma once
#include "dispo/board/tests/dispofixture.h"
#include "dispo/matching/frmZyMatching.h"
#include "dispo/matching/mdlMatching.h"
#include "dispo/matching/searchgrid.h"
#include "platform/variant.h"
#include "platform/widgets/zydatepicker.h"
#include "testsupport/prompts.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QTabWidget>

// The board's session with an office for matching: order 10/1 for customer 500/1
// ("Kunde O'Neil"), which asks for welding; three employees of branch 1 and one of
// branch 2, one applicant; shift codes and licence classes.
class MatchingTest : public DispoTest {
protected:
    void SetUp() override
    {
        DispoTest::SetUp();
        // When the base setup skipped the test, no module state or data is touched.
        if (IsSkipped())
            return;
        // Each test starts with no search key, as a fresh program run does.
        zy::matching::resetSearch();
        // The automatic run's pauses return at once and are only recorded, in milliseconds, in
        // pauses.
        zy::matching::setPause([this](int ms) { pauses << ms; });
        office();
    }
    void TearDown() override
    {
        zy::matching::setPause({});
        zy::matching::setProcedureCall({});
        zy::matching::frmZyMatching::unload();
        zy::matching::resetSearch();
        DispoTest::TearDown();
    }

    void office()
    {
        using zy::test::insertRow;
        insertRow(conn, "tblDebit", {{"nr", 500}, {"gruppe", 1}, {"bez", QStringLiteral("Kunde O'Neil")}});
        insertRow(conn, "tblAufG", {{"ID", 10}, {"FilA", 1}, {"nr", 500}, {"gruppe", 1}, {"start", QDate(2024, 3, 1)},
                                    {"SchichtBeginn", "F"}, {"EinsatzPLZ", "01067"}});
        const qint64 cat = insertRow(conn, "tblQualKat", {{"SN", 1}, {"QualKText", QStringLiteral("Metall")}, {"QualKOrder", 1}}, "QualKID");
        weld = insertRow(conn, "tblQual", {{"SN", 1}, {"QualKID", cat}, {"SNK", 1}, {"QualText", QStringLiteral("Schweißen")}}, "QualID");
        lift = insertRow(conn, "tblQual", {{"SN", 1}, {"QualKID", cat}, {"SNK", 1}, {"QualText", QStringLiteral("Stapler")}}, "QualID");
        insertRow(conn, "tblQualRefD", {{"SN", 1}, {"nr", 500}, {"gruppe", 1}, {"QualID", weld}, {"SNQ", 1}, {"sessionid", 1}});
        insertRow(conn, "tblQualRefD", {{"SN", 1}, {"nr", 500}, {"gruppe", 1}, {"QualID", lift}, {"SNQ", 1}, {"sessionid", 1}});
        // The fourth value marks who also holds the forklift qualification: 1001 and 1004 have
        // both needs of the customer, which the tests see as a score of 20 against 10 for one
        // need. 1004 belongs to branch 2, so a branch-1 search leaves three hits.
        for (auto [p, fil, name, quals] : {std::tuple{1001, 1, "Abel", 2}, std::tuple{1002, 1, "Berg", 1},
                                             std::tuple{1003, 1, "Cohn", 1}, std::tuple{1004, 2, "Dorn", 2}}) {
            employee(p, fil, QString::fromLatin1(name), QStringLiteral("Eva"), QDate(2020, 1, 1));
            insertRow(conn, "tblQualRefP", {{"SN", 1}, {"persnr", p}, {"Fil", fil}, {"QualID", weld}, {"SNQ", 1}, {"sessionid", 1}});
            if (quals == 2)
                insertRow(conn, "tblQualRefP", {{"SN", 1}, {"persnr", p}, {"Fil", fil}, {"QualID", lift}, {"SNQ", 1}, {"sessionid", 1}});
        }
        // The applicant holds welding only; the tests reach it through the window's second option
        // button.
        insertRow(conn, "tblBew", {{"persnr", 50000}, {"Fil", 1}, {"name", QStringLiteral("Zorn")}, {"ein", QDate(2020, 1, 1)}});
        insertRow(conn, "tblQualRefB", {{"SN", 1}, {"persnr", 50000}, {"Fil", 1}, {"QualID", weld}, {"SNQ", 1}, {"sessionid", 1}});
        // The order's shift F carries "N" in the third field, and the start test expects N as the
        // forbidden shift.
        for (auto [kurz, lang, nicht, reihe] : {std::tuple{"F", "Früh", "N", 1}, std::tuple{"S", "Spät", "", 2},
                                                std::tuple{"N", "Nacht", "F", 3}})
            insertRow(conn, "tblSCodes", {{"SCodeKurz", kurz}, {"SCodeLang", QString::fromUtf8(lang)}, {"SCodeNichtNach", nicht},
                                          {"SCodeReihe", reihe}});
        insertRow(conn, "tblFSchein", {{"Klasse", "B"}, {"Beschreibung", QStringLiteral("Pkw")}});
    }

    zy::matching::frmZyMatching &form() { return *zy::matching::frmZyMatching::instance(); }
    void open(QVariant anr = 10, QVariant fil = 1, QVariant table = QStringLiteral("tblAufG"))
    {
        dispo.fktVBMatchingOpen(anr, fil, table);
    }
    // Ticks the qualifications of the list, in the grid, as the user does.
    void tickAll()
    {
        QAbstractItemModel *m = form().TDBGrid2->model();
        // Column 6 is the needs grid's tick column; each tick goes through the model's setData as
        // a click does, and so reaches the database at once.
        for (int r = m->rowCount() - 1; r >= 0; --r)
            m->setData(m->index(r, 6), Qt::Checked, Qt::CheckStateRole);
    }
    // The hit list as "persnr:score:feature".
    QStringList hits()
    {
        QStringList out;
        zy::matching::SearchGrid *g = form().TDBGrid1;
        for (int r = 0; r < g->rowCount(); ++r)
            out << QStringLiteral("%1:%2:%3")
                       .arg(g->value(r, QStringLiteral("persnr")).toInt())
                       .arg(g->value(r, QStringLiteral("Val1")).toDouble())
                       .arg(g->value(r, QStringLiteral("Str1")).isNull() ? QStringLiteral("-")
                                                                         : g->value(r, QStringLiteral("Str1")).toString());
        return out;
    }

    // The QualIDs that insertRow returns for welding and forklift, set in office.
    qint64 weld = 0, lift = 0;
    QList<int> pauses;
};
