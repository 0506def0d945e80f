#pragma once
#include "database/db.h"
#include "platform/settings.h"
#include "testsupport/testdb.h"

#include <QDate>

#include <QSettings>
#include <QSqlRecord>
#include <QStringList>
#include <QString>
#include <QVariant>

// What the tests of the bridge and of the notification share about the installation:
// a data source of the main database, and reading sv.net classic's file.
namespace zy::test {

// The employer number of the test installation.
inline const QString kFirm = QStringLiteral("52841937");

// The data source `name` in the installation's data-source file, with the pairs of `connect`.
inline void addDataSource(const QString &name, const QString &connect)
{
    QSettings ini(Paths::dataSourceFile(), QSettings::IniFormat);
    ini.beginGroup(name);
    for (const QString &pair : connect.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        ini.setValue(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    ini.endGroup();
}

// The first column of the first row of a statement on sv.net's file.
inline QVariant svNetScalar(const QString &file, const QString &sql, const QVariantList &values = {})
{
    const QString name = QStringLiteral("svnet-check");
    QVariant v;
    {
        QSqlDatabase d = db::open(QStringLiteral("Driver=SQLite;Database={%1}").arg(file), name, db::OpenOptions{QString(), false});
        v = db::scalar(d, sql, values);
    }
    db::close(name);
    return v;
}

// Every row of sv.net's file, table by table, as text: what a call left behind.
inline QStringList svNetContent(const QString &file, const QString &where = QString())
{
    const QString name = QStringLiteral("svnet-content");
    QStringList out;
    {
        QSqlDatabase d = db::open(QStringLiteral("Driver=SQLite;Database={%1}").arg(file), name, db::OpenOptions{QString(), false});
        for (const char *t : {"FA", "FAExt", "KK", "KKExt", "TA", "PE", "PEData", "PEExt", "BS", "SV"}) {
            db::Result q = db::exec(d, QStringLiteral("SELECT * FROM %1 %2").arg(QLatin1String(t), where));
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << q.record().fieldName(i) + QLatin1Char('=') + db::value(q, i).toString();
                out << QString::fromLatin1(t) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            }
        }
    }
    db::close(name);
    return out;
}

// True when no connection of a bridge call is left open.
inline bool noBridgeConnectionLeft()
{
    for (const QString &c : QSqlDatabase::connectionNames())
        if (c.startsWith(QLatin1String("ZySVNET")))
            return false;
    return true;
}

// The insurer "AOK" with complete data.
inline void insertInsurer(const QSqlDatabase &conn)
{
    insertRow(conn, "Krankenkassen",
              {{"kk", QStringLiteral("AOK")}, {"kkBezeichn", QStringLiteral("AOK Rheinland/Hamburg")},
               {"kk_nr", QStringLiteral("90000001")}, {"adresse", QStringLiteral("Kasernenstraße 61")},
               {"plz", QStringLiteral("40213")}, {"ort", QStringLiteral("Düsseldorf")}});
}

// An employee of branch 1 with everything a notification needs, insured with "AOK".
inline void insertNotifiableEmployee(const QSqlDatabase &conn, int persnr, const QString &name, const QString &rvNr)
{
    insertRow(conn, "tblPers",
              {{"persnr", persnr}, {"Fil", 1}, {"name", name}, {"vorname", QStringLiteral("Anna")},
               {"adresse", QStringLiteral("Hauptstr. 1")}, {"Land1", QStringLiteral("D")},
               {"plz", QStringLiteral("40213")}, {"ort", QStringLiteral("Düsseldorf")},
               {"ein", QDate(2020, 2, 1)}, {"rv_nr", rvNr}, {"staat", 0}, {"geb", QDate(1990, 1, 1)},
               {"geschl", QStringLiteral("w")}, {"Gleitzone", 0}, {"PGS", QStringLiteral("101")},
               {"sv", QStringLiteral("1111")}, {"kz", QStringLiteral("71402")}, {"B1", QStringLiteral("1")},
               {"B2", QStringLiteral("2")}, {"beruf1", QStringLiteral("Lagerist")}, {"wostd", 38.5},
               {"kk", QStringLiteral("AOK")}});
}

} // namespace zy::test
