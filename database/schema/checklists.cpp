#include "database/schema/schema.h"

#include <tuple>

// The entry and exit checklists of the employees: the texts of the open-items list and
// the two views the list reads, with the number of items done.
namespace zy::schema {

namespace {

// "flgE01, flgE02, …" and the number of items done; a Null flag counts as open.
QString flagColumns(char kind, int count)
{
    QStringList columns;
    QStringList done;
    for (int n = 1; n <= count; ++n) {
        const QString column = QStringLiteral("flg%1%2").arg(QLatin1Char(kind)).arg(n, 2, 10, QLatin1Char('0'));
        columns << column;
        done << QStringLiteral("CASE WHEN COALESCE(%1, 0) <> 0 THEN 1 ELSE 0 END").arg(column);
    }
    return columns.join(QStringLiteral(", ")) + QStringLiteral(", ") + done.join(QStringLiteral(" + ")) +
           QStringLiteral(" AS flg") + QLatin1Char(kind);
}

} // namespace

void addChecklistTables(std::vector<Table> &tables)
{
    tables.push_back(Table{Store::Main, "tblChkFelder",
                           {
                               {.name = "fldChkNr", .type = Type::Int, .notNull = true, .since = 2},
                               {.name = "fldChkTyp", .type = Type::Int, .notNull = true, .since = 2},
                               {.name = "fldChkText", .type = Type::Text, .since = 2},
                           },
                           {"fldChkNr", "fldChkTyp"},
                           {},
                           {},
                           2});
}

void addChecklistViews(std::vector<View> &views)
{
    for (const auto &[name, kind, count] : {std::tuple{"qryPersEListe", 'E', 20}, std::tuple{"qryPersAListe", 'A', 15}})
        views.push_back(View{.name = name,
                             .select = keep(QStringLiteral("SELECT persnr, Fil, name, vorname, geb, ein, aus, %1 FROM Zy.tblPers")
                                                .arg(flagColumns(kind, count))),
                             .since = 2});
}

} // namespace zy::schema
