#include "database/schema/schema.h"

#include <QSet>
#include <QStringList>

// The views the personnel lists hand to the host: every person column, with the state
// prepared for a date (Stichtag) where it differs from the person row (the pay as the
// master record shows it at the date, where prepared), and the
// validity of the person's pay group. A list names its date, or reads the rows without
// one (Stichtag empty); the person rows are not written.
namespace zy::schema {

void addPersonListViews(std::vector<View> &views)
{
    // The person columns that the prepared state overrides at its date.
    const QSet<QString> prepared{QStringLiteral("wostd"),     QStringLiteral("gehalt"), QStringLiteral("sv"),
                                 QStringLiteral("kk"),        QStringLiteral("stklasse"), QStringLiteral("TarZulage"),
                                 QStringLiteral("TarZulageUP"), QStringLiteral("stdlohn"), QStringLiteral("PLohn"),
                                 QStringLiteral("PGS"),       QStringLiteral("B1"),     QStringLiteral("B2"),
                                 QStringLiteral("kz"),        QStringLiteral("Elternsch")};
    struct Kind {
        const char *view;
        int kind;
        const char *table;
    };
    for (const Kind &k : {Kind{"qryPersonal3", 0, "tblPers"}, Kind{"qryBewerber3", 1, "tblBew"},
                          Kind{"qryKlienten3", 2, "tblKlienten"}}) {
        // One row per person and prepared date, and one with an empty date: the person
        // row as it stands, for a list that prepares nothing.
        QStringList atDate, asStands;
        for (const Column &c : findTable(Store::Main, QString::fromLatin1(k.table))->columns) {
            const QString name = QString::fromLatin1(c.name);
            // The pay as the master record shows it, where the list prepared it.
            if (name == QLatin1String("stdlohn"))
                atDate << QStringLiteral("COALESCE(s.PDLohn, s.stdlohn, p.stdlohn) AS stdlohn");
            else if (name == QLatin1String("gehalt"))
                atDate << QStringLiteral("COALESCE(s.PDGehalt, s.gehalt, p.gehalt) AS gehalt");
            else
                atDate << (prepared.contains(name) ? QStringLiteral("COALESCE(s.%1, p.%1) AS %1").arg(name)
                                                   : QStringLiteral("p.") + name);
            asStands << QStringLiteral("p.") + name;
        }
        const QString nameKomplett =
            QStringLiteral("TRIM(COALESCE(p.name, '')) || ', ' || TRIM(COALESCE(p.vorname, '')) AS name_komplett");
        atDate << nameKomplett << QStringLiteral("COALESCE(s.TarName, t.TarName) AS TarName")
               << QStringLiteral("COALESCE(s.GLohn, t.GLohn) AS GLohn") << QStringLiteral("t.TarGiltVon")
               << QStringLiteral("t.TarGiltBis") << QStringLiteral("d.Stichtag");
        asStands << nameKomplett << QStringLiteral("t.TarName") << QStringLiteral("t.GLohn")
                 << QStringLiteral("t.TarGiltVon") << QStringLiteral("t.TarGiltBis")
                 << QStringLiteral("CAST(NULL AS DATE) AS Stichtag");
        const QString table = QString::fromLatin1(k.table);
        const QString tariff = QStringLiteral("LEFT JOIN Zy.tblTarife t ON (t.TarID = p.TarID) AND (t.SN = p.TarSN)");
        const QString select =
            QStringLiteral("SELECT %1 FROM Zy.tblPStandTag d CROSS JOIN Zy.%2 p "
                           "LEFT JOIN Zy.tblPStand s ON (s.Stichtag = d.Stichtag) AND (s.PersArt = %3) "
                           "AND (s.persnr = p.persnr) AND (s.Fil = p.Fil) %4 "
                           "UNION ALL SELECT %5 FROM Zy.%2 p %4")
                .arg(atDate.join(QStringLiteral(", ")), table)
                .arg(k.kind)
                .arg(tariff, asStands.join(QStringLiteral(", ")));
        // Their form of version 3, which brought the prepared pay.
        views.push_back(View{.name = k.view, .select = keep(select), .since = 3});
    }
}

} // namespace zy::schema
