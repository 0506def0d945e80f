/*
 * Checks GridArrayModel under Qt's fatal model tester, which checks model consistency on every
 * change. With captions, the columns stay fixed at the caption count whatever the arrays hold;
 * without captions, the widest row sets them. setArray replaces all rows at once. Null values,
 * cells a row does not reach and cells outside the grid all read back as invalid variants.
 */
#include "personnel/record/gridmodels.h"

#include <QAbstractItemModelTester>
#include <QDate>
#include <gtest/gtest.h>

using namespace zy;

TEST(GridArrayModel, KeepsTheGridsColumnsAndTakesWholeArrays)
{
    GridArrayModel model({QStringLiteral("TerminID"), QStringLiteral("SN"), QStringLiteral("Datum")});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.rowCount(), 0);
    // The second row holds four values against three captions, and a Null in the date column;
    // neither may widen the grid nor show as a value.
    model.setArray({{17, 1, QDate(2024, 5, 2)}, {18, 1, QVariant::fromValue(nullptr), QStringLiteral("zu viel")}});
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Datum"));
    EXPECT_EQ(model.data(model.index(0, 2)).toDate(), QDate(2024, 5, 2));
    EXPECT_FALSE(model.data(model.index(1, 2)).isValid()) << "a Null shows as an empty cell";
    EXPECT_EQ(model.cell(1, 0).toInt(), 18);
    // cell(1, 3) names a value the row holds but the grid has no column for, so it stays invalid
    // like the out-of-range row below.
    EXPECT_FALSE(model.cell(1, 3).isValid()) << "values beyond the grid's columns are not shown";
    EXPECT_FALSE(model.cell(2, 0).isValid());
    // An empty array clears the rows, but the captions keep the three columns.
    model.setArray({});
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 3);
}

TEST(GridArrayModel, WithoutCaptionsTheWidestRowGivesTheColumns)
{
    GridArrayModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The widest row has three values, so there are three columns; the first row's missing third
    // value reads back as an invalid cell.
    model.setArray({{1, 2}, {1, 2, 3.5}});
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_FALSE(model.data(model.index(0, 2)).isValid());
    EXPECT_DOUBLE_EQ(model.data(model.index(1, 2)).toDouble(), 3.5);
    model.setArray({});
    // Without captions, no rows also means no columns.
    EXPECT_EQ(model.columnCount(), 0);
}
