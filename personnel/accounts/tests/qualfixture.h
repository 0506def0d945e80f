#pragma once
#include "personnel/accounts/frmQualKat.h"
#include "personnel/accounts/modQual.h"
#include "personnel/record/tests/recordfixture.h"
#include "testsupport/testdb.h"

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

// A session with installation number 1 and the catalogue window as freshly loaded.
class QualTest : public RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        if (IsSkipped())
            return;
        allg.fktPsySet(16, 1, 1);
        allg.setUser_lngLevel(1);
    }

    qint64 category(const QString &text, int order = 1)
    {
        return zy::test::insertRow(conn, "tblQualKat", {{"SN", 1}, {"QualKText", text}, {"QualKOrder", order}},
                                   "QualKID");
    }
    qint64 qualification(qint64 kid, const QString &text)
    {
        return zy::test::insertRow(conn, "tblQual", {{"SN", 1}, {"QualKID", kid}, {"SNK", 1}, {"QualText", text}},
                                   "QualID");
    }
    qint64 rating(qint64 kid, const QString &text, const QVariant &value)
    {
        return zy::test::insertRow(
            conn, "tblQualNotes",
            {{"SN", 1}, {"QualKID", kid}, {"SNK", 1}, {"QualNText", text}, {"QualNValue", value}}, "QualNID");
    }
    // An assignment of a qualification with a rating to an owner of the table.
    void assign(const char *table, int number, int group, qint64 qid, qint64 nid)
    {
        const bool person = isPersonTable(table);
        zy::test::insertRow(conn, table,
                            {{"SN", 1},
                             {person ? "persnr" : "nr", number},
                             {person ? "Fil" : "gruppe", group},
                             {"QualID", qid},
                             {"SNQ", 1},
                             {"QualNID", nid},
                             {"SNN", 1},
                             {"sessionid", 1}});
    }
    // Employees, applicants and clients are owned by persnr/Fil, the others by nr/gruppe.
    static bool isPersonTable(const char *table)
    {
        const QByteArray t(table);
        return t.endsWith('P') || t.endsWith('B') || t.endsWith('K');
    }
    qint64 count(const QString &sql, const QVariantList &values = {})
    {
        return zy::db::scalar(conn, sql, values).toLongLong();
    }

    static zy::frmQualKat *window() { return zy::frmQualKat::loaded(); }
    // The node of a tree by its text; the whole tree opened so that it can be clicked.
    static QTreeWidgetItem *node(QTreeWidget *tree, const QString &text)
    {
        tree->expandAll();
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == text)
                return *it;
        ADD_FAILURE() << "no node " << text.toStdString();
        return nullptr;
    }
    static int image(QTreeWidget *tree, const QString &text) { return zy::frmQualKat::imageOf(node(tree, text)); }
};
