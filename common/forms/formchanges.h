#pragma once
#include "platform/zyexport.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <utility>

namespace zy {

// One column of the SET list that fktAllFormSafe collects.
struct ZY_EXPORT FormChange {
    // The column as the control (or, for "DBMLCombo2", the list's header caption) spells it.
    QString column;
    // The value to bind: Null (vb::Null()), QString, double, int/qlonglong or QDate.
    QVariant value;
    // The value as the classic SET list writes it ("NULL", "'O'||char(39)||'Brien'", "12.5",
    // "'2024-03-01'", "1"). For display and comparison only; it is never run.
    QString literal;
    // The column's value when the window was filled: the value is written only while it is
    // still stored. Unknown for a column no fill read.
    std::optional<QVariant> asLoaded = std::nullopt;

    // "column=literal, "
    QString fragment() const;
};

// The changes of a form, in the order of the form's controls.
class ZY_EXPORT FormChanges {
public:
    QList<FormChange> items;
    // A field held what it cannot take: nothing was saved, and the field was named.
    bool refused = false;

    bool empty() const { return items.isEmpty(); }
    qsizetype size() const { return items.size(); }
    // The classic SET list: the fragments with the final ", " replaced by one blank
    // ("name='x', plz=NULL "); empty when there are none.
    QString text() const;
    // The fragments as collected, untrimmed.
    QString rawText() const;
    // The change of a column (compared without case); nullptr when the column is not in the list.
    const FormChange *find(const QString &column) const;
    QStringList columns() const;
};

// What a write or a delete of a row as read did: done, or nothing, since another
// workstation changed the row meanwhile or deleted it.
enum class RowAsRead { Done, ChangedElsewhere, DeletedElsewhere };

// A cell of a row as the window shows it: its column (a fixed name of the caller) and the
// value read.
struct ShownCell {
    QString column;
    QVariant asRead;
};

// A row that other rows hang on or name by its key (a person, a pay group): its table with
// owner, its key, and how the clerk is told of it ("Der Mitarbeiter 1001.1").
struct OwnerRow {
    QString table;
    QStringList key;
    QVariantList keyValues;
    QString which;
};

// A text as an SQL literal in the classic form: in quotes, every "'" written as
// '||char(39)||', a leading "''||" and a trailing "||''" removed ("O'Brien" gives
// 'O'||char(39)||'Brien', "'" gives char(39)). For display only.
ZY_EXPORT QString quoteSqlText(const QString &text);

// The first row that the statement selects, as fktAllFormSafe compares it: an empty
// record (no fields) when there is no row, which counts as a record set at its end.
// Throws db::DbError.
ZY_EXPORT QSqlRecord readStoredRow(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// Runs "UPDATE <table> SET <leading>, <changes> WHERE <whereSql>" with every value bound:
// the leading assignments (fixed columns of the caller, e.g. WhoChngUSRIDX) first, then the
// changes in their order; whereSql holds "?" for whereValues. Column names come from the
// form's controls that matched a column of the stored row; table and column names must be
// plain identifiers ("Zy.tblPers", "PLohn"), else DbError. A change whose value as loaded
// is known is written only while the column still holds it, and so is the row only while
// each `held` cell (a column it keeps, compared as shown) holds what was read. When no row
// was written the answer says why: another workstation changed such a column
// (ChangedElsewhere), or no row matches whereSql any more (DeletedElsewhere). Does
// nothing, and answers Done, when there is nothing to set. Throws db::DbError.
[[nodiscard]] ZY_EXPORT RowAsRead runUpdate(const QSqlDatabase &db, const QString &table, const FormChanges &changes,
                         const QString &whereSql, const QVariantList &whereValues,
                         const QList<std::pair<QString, QVariant>> &leading = {},
                         const QList<ShownCell> &held = {});

} // namespace zy
