#include "database/schema/schema.h"

// The text export of persons for other programs: who is marked, with which columns, and
// their further occupations.
namespace zy::schema {

void addExportViews(std::vector<View> &views)
{
    const QString columns = QStringLiteral("persnr, Fil, '%1' AS PType, name, vorname, geb, geschl, adresse, plz, ort, tel, "
                                           "email, beruf1, ein, aus, sachen");
    QStringList marked;
    for (const auto &[table, kind] : {std::pair{"tblPers", "M"}, std::pair{"tblBew", "B"}, std::pair{"tblKlienten", "K"}})
        marked << QStringLiteral("SELECT %1 FROM Zy.%2 WHERE Export = 1").arg(columns.arg(QLatin1String(kind)), QLatin1String(table));
    views.push_back(View{.name = "qryExport1", .select = keep(marked.join(QStringLiteral(" UNION ALL "))), .since = 2});
    // The second and third occupation of a person, where given.
    for (const auto &[name, table] : {std::pair{"qryExport2", "tblPers"}, std::pair{"qryExport3", "tblBew"},
                                       std::pair{"qryExport4", "tblKlienten"}}) {
        QStringList further;
        for (const char *column : {"beruf2", "beruf3"})
            further << QStringLiteral("SELECT persnr, Fil, %1 AS BeBez FROM Zy.%2 WHERE TRIM(COALESCE(%1, '')) <> ''")
                           .arg(QLatin1String(column), QLatin1String(table));
        views.push_back(View{.name = name, .select = keep(further.join(QStringLiteral(" UNION ALL "))), .since = 2});
    }
}

} // namespace zy::schema
