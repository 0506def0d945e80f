#pragma once
#include "database/procedures/registry.h"
#include "platform/zyexport.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QSqlRecord>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

// The pay groups of the office with their activations and all their rates, read in one
// statement, for lists that need the pay data of many persons: they answer what the
// per-person tariff procedures (prcPerTarDaten1, prcPerTarDaten3) answer, for any group,
// branch, area and date, from memory.
namespace zy::db {

struct GroupLayout;

class ZY_EXPORT PayGroups {
public:
    static PayGroups read(const QSqlDatabase &db);

    // The values of the group (TarID, SN) at the date for the branch in the area, as the
    // tariff procedures give them; no row where the group does not count there. Each
    // answer is kept: a list asks for the same few groups at one date for every person.
    ProcResult data(const QVariant &tarId, const QVariant &tarSn, const QVariant &branch, const QVariant &area,
                    const QDate &dat) const;
    // MTarGiltVon, MTarGiltBis, TarGiltVon, TarGiltBis of the group when its master
    // tariff is activated for the branch, whatever the date.
    std::optional<QSqlRecord> activation(const QVariant &tarId, const QVariant &tarSn, const QVariant &branch) const;
    // The days on which an answer of data() may differ from the day before's, oldest
    // first: where a group, its master tariff or a rate begins, and the day after one ends.
    QList<QDate> changeDays() const;

private:
    ProcResult pick(const std::vector<QSqlRecord> &rows, const QVariant &branch, const QVariant &area, const QDate &dat) const;

    QHash<QPair<qlonglong, qlonglong>, std::vector<QSqlRecord>> m_rows; // by TarID, SN
    std::shared_ptr<const GroupLayout> m_layout;                        // where the rows' columns stand
    // TarID, SN, branch, area (none where Null) and date of an answer given before
    using Asked = std::tuple<qlonglong, qlonglong, std::optional<qlonglong>, std::optional<QString>, QDate>;
    mutable std::map<Asked, ProcResult> m_answers;
};

} // namespace zy::db
