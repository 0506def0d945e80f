#pragma once
#include "common/forms/griddatacontrol.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTableView>
#include <QVariantList>
#include <functional>
#include <vector>

namespace zy::matching {

// A column of a search grid: caption, the field it shows, the expression the statement
// selects and sorts it by (a fixed text of ours), width in pixels (0: hidden), and how
// it shows its values.
struct GridColumn {
    const char *caption;
    const char *field;
    const char *expression;
    int width;
    GridShow show = GridShow::General;
};

// A grid of the matching window on a statement of the database, read a screen at a time
// (the next page when the user scrolls on). A header click sorts by the database
// (ascending, then descending, each column with its own flag) and keeps the selected row
// where it is among the rows read (a selected row gone from them leaves none selected); one column may be a tick box whose change is handed on
// at once.
class SearchGrid : public QTableView {
    Q_OBJECT
public:
    SearchGrid(std::vector<GridColumn> columns, QStringList keyFields, QWidget *parent = nullptr);

    // The rows of the grid's first table alone ("FROM ... <alias> WHERE ...", the same values
    // as the whole statement) and the join that adds the other tables (without values); the
    // join names only columns of the first table that the grid shows.
    struct Driving {
        QString alias;
        QString fromWhere;
        QString join;
    };
    // Binds the grid: "FROM ... WHERE ..." with its values, first sorted by defaultOrder.
    // With a driving table, an order by its columns alone sorts and pages its rows before
    // the join, so that a screen costs the same however many rows the search holds.
    void bind(const QSqlDatabase &db, const QString &fromWhere, const QVariantList &values, const QString &defaultOrder,
              const Driving &driving = {});
    bool isBound() const { return m_bound; }
    // Shows no rows and reads nothing until bound again.
    void unbind();
    // Reads the rows again in the default order (a step's "Val1 DESC"), or in the current one.
    void refresh(bool defaultOrder = true);
    // Every column's next header click sorts ascending.
    void resetSortFlags();
    void headerClicked(int column);
    // The tick box column (its field) and what a tick does with the row's key values.
    void setTickColumn(const char *field, std::function<void(const QVariantList &key, bool ticked)> onTick);

    int rowCount() const;
    QVariant value(int row, const QString &field) const;
    int currentRowIndex() const;
    QString statement() const; // the last statement read, without its page values
    static constexpr int kPage = 200;

private:
    void run(const QString &order);
    void readPage();
    int columnOf(const QString &field) const;

    std::vector<GridColumn> m_columns;
    QStringList m_keys;
    std::vector<bool> m_ascendingNext;
    class Model;
    Model *m_model;
    // The connection by name: a window kept for the next search must not keep the
    // connection in use after the library closed it.
    QString m_connection;
    QString m_fromWhere, m_defaultOrder, m_order, m_statement;
    QString m_pageRows; // with a driving table: how many of its rows a page took
    QVariantList m_values;
    Driving m_driving;
    bool m_pageInside = false; // the statement holds its page marks itself
    int m_offset = 0;          // the driving rows read so far
    bool m_bound = false;
    bool m_reading = false;
};

} // namespace zy::matching
