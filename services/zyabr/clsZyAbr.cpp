/*
 * Finds and opens the payroll program's database files for a client and year, and sums one
 * person's monthly wage amounts from the Lohnkonto table. The folder comes from the setting the
 * host supplies through setAbrHost, so the host must be set before any file can be found.
 * fktAbrVoksDatei builds the file path, fktAbrVoksTabelle opens the file read-only and checks that
 * the table exists, and readSum runs the query. Read failures are shown to the user with the table
 * name and a step number instead of being raised, while fktDBInit lets its failures reach the
 * caller.
 */
#include "services/zyabr/clsZyAbr.h"

#include "database/db.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "platform/variant.h"
#include "platform/vberror.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaType>

#include <stdexcept>

namespace zy {

namespace {

const QChar CR(13);
const QString kDaoConnection = QStringLiteral("ZyAbrDAO");
const QString kAdoConnection = QStringLiteral("ZyAbrADO");

// A single host shared by every function in this file, replaced as a whole by setAbrHost.
AbrHost &host()
{
    static AbrHost h;
    return h;
}

// A single connection parameter set shared between AccConnect and setAccConnect.
RepParams &accConnect()
{
    static RepParams r;
    return r;
}

// The tables and the file each lives in.
struct TableFile {
    const char *table;
    int kind;
};
// kind selects the file that fktAbrVoksDatei builds: 0 is the client's personnel file, 1 the
// client's file for one year, and 2 the shared master file. A name found in no entry opens
// nothing.
constexpr TableFile kTables[] = {
    {"Personal-Daten", 0},   {"Abrechnungen", 1},  {"AbrechnungsDaten", 1}, {"Lohnkonto", 1},
    {"PersonalDatenZeiten", 1}, {"tblKrankenkassen", 2}, {"tblBanken", 2},  {"tblFinanzamt", 2},
};

// A failed step of reading the payroll files: its description for the box.
struct ReadFailure : std::runtime_error {
    // Carries the step that failed, so the message box can name it on the Zeile line.
    ReadFailure(const QString &text, int stepNumber) : std::runtime_error(text.toStdString()), step(stepNumber) {}
    int step;
};

void showFailure(const QString &description, const QString &table, int step)
{
    Prompt::message(QStringLiteral("Fehler beim Verbinden mit der Voks-Datenbenk: ") + description + CR
                        + QStringLiteral("Tabelle: ") + table + CR + QStringLiteral("Zeile: ") + QString::number(step),
                    MsgIcon::Critical, MsgButtons::Ok);
}

QString baseFolder()
{
    // With no setting callback, or if the callback throws, the folder is empty, which
    // fktAbrVoksTabelle reports as no folder being set.
    if (!host().setting)
        return QString();
    try {
        const QVariant v = host().setting(35);
        return vb::hasValue(v) ? vb::toString(v).trimmed() : QString();
    } catch (const std::exception &) {
        return QString();
    }
}

// The columns of Lohnkonto the sum reads, quoted as the file names them.
const char *const kAmountColumns[] = {"Bruttolohn", "Sachbezüge", "SonstigerBezug", "Vwl Zuschuß AG"};

// An amount as the file holds it: Null is 0; text, binary data or a value that is not
// a finite number is no amount.
std::optional<Money> amount(const QVariant &v)
{
    // A Null column counts as zero; only integer and double types convert, so a text or binary
    // value ends the whole sum with a failure naming its column.
    if (v.isNull())
        return Money();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return Money::fromDouble(v.toDouble());
    default:
        return std::nullopt;
    }
}

struct Sum {
    Money money;
    bool ok = false;
};

Sum readSum(qint32 pnr, qint32 client, qint32 year, qint32 month)
{
    Sum sum;
    // If the file cannot be opened, the earlier call has already shown its box, and the sum
    // returns with ok still false.
    const QSqlDatabase file = fktAbrVoksTabelle(QStringLiteral("Lohnkonto"), client, year);
    if (!file.isValid() || !file.isOpen())
        return sum;
    // The step number is raised as the work moves on, so the box tells a failed query (30110)
    // apart from a failed row (30111).
    int step = 30110;
    try {
        QStringList columns;
        for (const char *c : kAmountColumns)
            columns << QLatin1Char('"') + QString::fromUtf8(c) + QLatin1Char('"');
        db::Result rows = db::exec(file,
                                   QStringLiteral("SELECT %1 FROM \"Lohnkonto\" WHERE \"Personal-Nr\" = ? AND \"Jahr\" = ? "
                                                  "AND \"Monat\" = ?")
                                       .arg(columns.join(QStringLiteral(", "))),
                                   {pnr, year, month});
        step = 30111;
        while (rows.next()) {
            // A row counts whole or not at all.
            Money row;
            // The four columns are read by position, in the order of kAmountColumns used in the
            // SELECT list.
            for (int c = 0; c < 4; ++c) {
                const std::optional<Money> m = amount(rows.query().value(c));
                if (!m)
                    throw ReadFailure(QStringLiteral("Der Betrag in \"%1\" ist keine Zahl.")
                                          .arg(QString::fromUtf8(kAmountColumns[c])),
                                      step);
                row += *m;
            }
            sum.money += row;
        }
        // ok is set only after every row has been read; any exception leaves it false, and the
        // amounts collected so far stay in money.
        sum.ok = true;
    } catch (const ReadFailure &e) {
        showFailure(QString::fromStdString(e.what()), QStringLiteral("Lohnkonto"), e.step);
    } catch (const std::exception &e) {
        showFailure(QString::fromUtf8(e.what()), QStringLiteral("Lohnkonto"), step);
    }
    return sum;
}

} // namespace

void setAbrHost(AbrHost h) { host() = std::move(h); }

QString fktAbrVoksDatei(const QString &base, int kind, qint32 client, qint32 year)
{
    // Bad input yields an empty path rather than an error.
    if (base.isEmpty() || client < 0 || year < 1 || year > 9999)
        return QString();
    QString root = QDir::fromNativeSeparators(base);
    // Trailing slashes are removed but a lone "/" is kept, so for base "/data/lohn/" the master
    // file is "/data/lohn/Stammdt.MDB".
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    if (kind == 2)
        return root + QStringLiteral("/Stammdt.MDB");
    // The client as ten digits in five pairs, one folder each.
    const QString digits = QStringLiteral("%1").arg(client, 10, 10, QLatin1Char('0'));
    QString folder = root + QStringLiteral("/M");
    for (int i = 0; i < 10; i += 2)
        folder += digits.mid(i, 2) + QLatin1Char('/');
    folder += QStringLiteral("LOHNDat/L") + QString::number(client);
    if (kind == 0)
        return folder + QStringLiteral(".MDB");
    return folder + QStringLiteral("_%1.MDB").arg(year, 4, 10, QLatin1Char('0'));
}

QSqlDatabase fktAbrVoksTabelle(const QString &table, qint32 client, qint32 year)
{
    int step = 30101;
    try {
        const QString base = baseFolder();
        if (base.isEmpty())
            throw ReadFailure(QStringLiteral("Kein Ordner des Lohnprogramms eingestellt."), step);
        if (client < 0)
            throw ReadFailure(QStringLiteral("Ungültige Mandantennummer %1.").arg(client), step);
        if (year < 1 || year > 9999)
            throw ReadFailure(QStringLiteral("Ungültiges Jahr %1.").arg(year), step);
        step = 30103;
        const TableFile *found = nullptr;
        for (const TableFile &t : kTables)
            if (table == QString::fromUtf8(t.table))
                found = &t;
        if (!found)
            return QSqlDatabase();
        const QString path = fktAbrVoksDatei(base, found->kind, client, year);
        step = 30104;
        // There is one connection name per file kind, closed before reopening, so a later call for
        // the same kind reuses the name and replaces the earlier file.
        const QString connection = QStringLiteral("ZyAbrVoks%1").arg(found->kind);
        db::close(connection);
        step = 30107;
        if (!QFileInfo(path).isFile())
            throw ReadFailure(QStringLiteral("Die Datei %1 ist nicht vorhanden.").arg(path), step);
        db::OpenOptions options;
        options.readOnly = true;
        options.attachAs.clear();
        // Braces keep a path with ";" in one value; a path with a brace cannot be named so.
        if (path.contains(QLatin1Char('}')))
            throw ReadFailure(QStringLiteral("Der Pfad %1 kann nicht geöffnet werden.").arg(path), step);
        // The path is wrapped in braces so that the connect string keeps it as one value.
        QSqlDatabase file = db::open(QStringLiteral("Driver=SQLite;Database={%1}").arg(path), connection, options);
        step = 30108;
        // The table must be there; the name comes from the fixed list above.
        db::exec(file, QStringLiteral("SELECT * FROM \"%1\" LIMIT 0").arg(table));
        return file;
    } catch (const ReadFailure &e) {
        showFailure(QString::fromStdString(e.what()), table, e.step);
    } catch (const std::exception &e) {
        showFailure(QString::fromUtf8(e.what()), table, step);
    }
    // Reached after a failure has been shown, so callers see an invalid database and no exception.
    return QSqlDatabase();
}

double clsZyAbr::fktExtAbrVoksBruttolohn(qint32 lngPNr, qint32 lngMandant, qint32 lngJahr, qint32 lngMonat)
{
    // On failure this returns 0, the same as a month with no rows; fktAbrVoksBruttolohnGenau tells
    // the two cases apart.
    return readSum(lngPNr, lngMandant, lngJahr, lngMonat).money.toDouble();
}

std::optional<Money> clsZyAbr::fktAbrVoksBruttolohnGenau(qint32 lngPNr, qint32 lngMandant, qint32 lngJahr,
                                                          qint32 lngMonat)
{
    const Sum sum = readSum(lngPNr, lngMandant, lngJahr, lngMonat);
    // The sum is returned only when every row was read, even though money may hold a partial sum.
    return sum.ok ? std::optional(sum.money) : std::nullopt;
}

bool clsZyAbr::fktDBInit(const QString &strDAOConnect, const QString &strADOConnect)
{
    // No handler of its own: every failure reaches the caller.
    db::open(db::ConnectString::parse(strDAOConnect, Paths::dataSourceFile()), kDaoConnection);
    db::open(db::ConnectString::parse(strADOConnect, Paths::dataSourceFile()), kAdoConnection);
    // Both connections stay open when the temporary database is missing or fails; the failure is
    // raised as VbError(1).
    if (!host().openTempDatabase || !host().openTempDatabase())
        throw VbError(1);
    return true;
}

void clsZyAbr::fktShutDown()
{
    // The library's own connection goes; the other and the temporary database stay.
    db::close(kAdoConnection);
}

// Returns the shared parameters by value, so callers change them only through setAccConnect.
RepParams clsZyAbr::AccConnect() const { return accConnect(); }

// Sets only strParField; the other fields of the shared parameters stay as they were.
void clsZyAbr::setAccConnect(const QVariant &kind) { accConnect().strParField = kind; }

} // namespace zy
