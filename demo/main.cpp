#include "common/session.h"
#include "database/connectstring.h"
#include "database/db.h"
#include "demo/demo.h"
#include "demo/demotools.h"
#include "demo/payroll_demo.h"
#include "demo/arbbesch_demo.h"
#include "demo/matching_demo.h"
#include "database/schema/schema.h"
#include "database/sqlitefile.h"
#include "database/uselock.h"
#include "host/installationfile.h"
#include "host/installationset.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/settings.h"
#include "platform/utility.h"
#include "platform/wholenumber.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>
#include <QThread>

#include <exception>
#include <optional>

// Sets up the demo installation: a database with demo data (an SQLite file, or a
// PostgreSQL server's database) and the installation files. What exists already stays
// as it is, so that every later start reuses it.
namespace {

const char *const kUsage =
    "Aufruf: zydemo [--employees N] [--applicants N] [--force] [--database DATEI | --connect VERBINDUNG] [--install]\n"
    "  --employees N          Zahl der Mitarbeiter der Demodaten (Vorgabe 200)\n"
    "  --applicants N         Zahl der Bewerber der Demodaten (Vorgabe 60)\n"
    "  --force                Schema und Demodaten neu anlegen, ebenso die Installationsdateien\n"
    "  --database DATEI       Datei der Demodatenbank (Vorgabe <Datenordner>/demo.db)\n"
    "  --connect VERBINDUNG   die Datenbank einer Verbindungszeichenfolge, etwa\n"
    "                         \"Driver=PostgreSQL;Host=server;Port=5432;Database=teskzy;UID=Zy\"\n"
    "                         oder \"DSN=Name\" (eine Datenquelle der Datei odbc.ini); das Kennwort\n"
    "                         kommt aus PGPASSWORD, ~/.pgpass oder der Datenquelle, nie von der Befehlszeile\n"
    "  --install              die Installationsdateien (zystart.ini, odbc.ini) auf diese Datenbank richten\n"
    "  --plz-geo DATEI        nur die Koordinaten der Postleitzahlen aus der GeoNames-Datei DE.txt\n"
    "                         (download.geonames.org/export/zip, CC BY 4.0) in diese Datenbank einlesen\n";

const QString kConnection = QStringLiteral("zydemo");

class Failure : public std::runtime_error {
public:
    explicit Failure(const QString &text) : std::runtime_error(text.toStdString()) {}
};

QString shown(const QString &file) { return QDir::toNativeSeparators(file); }

QString counts(const zy::demo::DemoOptions &o)
{
    return QStringLiteral(" (%1 Filialen, %2 Mitarbeiter, %3 Bewerber, %4 Klienten)")
        .arg(o.branches)
        .arg(o.employees)
        .arg(o.applicants)
        .arg(o.clients);
}

// Why an existing database is left alone without --force; empty when it may be filled.
QString refusal(const zy::schema::VersionCheck &check, const QString &label)
{
    switch (check.state) {
    case zy::schema::VersionState::Current:
    case zy::schema::VersionState::Empty:
        return QString();
    case zy::schema::VersionState::Foreign:
        return QStringLiteral("Die Datenbank „%1“ enthält Tabellen, aber keine Tesk.Zy-Schemaversion: Sie bleibt "
                              "unverändert.")
            .arg(label);
    case zy::schema::VersionState::OtherVersion:
        return QStringLiteral("Die Datenbank „%1“ hat die Schemaversion %2, dieses Programm legt Version %3 an: "
                              "Sie bleibt unverändert.")
            .arg(label)
            .arg(check.version)
            .arg(zy::schema::kVersion);
    }
    return QString();
}

// A database that is not of zydemo's making may be an office's: no hint offers --force
// for it, only another place for the demo.
const char *const kAnotherDatabase = " Für die Demodaten nennen Sie eine andere Datei (--database) oder Datenbank "
                                     "(--connect).";

// A database of the current schema that zydemo did not make stays as it is: it is
// the office's, whatever it holds, and no hint leads to replacing it.
const char *const kNotADemo = " (ohne Demo-Kennzeichen: die Datenbank des Büros)";

// A demo whose fill was cut off holds no row but its marks; rows beside them were
// written by someone else, and the database is then the office's to keep.
void requireOnlyDemoRows(const QSqlDatabase &d, const QString &label)
{
    const QString table = zy::demo::filledTable(d);
    if (!table.isEmpty())
        throw Failure(QStringLiteral("Die Datenbank „%1“ trägt das Demo-Kennzeichen ohne Demodaten (ihr Anlegen wurde "
                                     "abgebrochen), enthält aber Daten, die nicht von zydemo stammen (Zy.%2): Sie bleibt "
                                     "unverändert. --force legt sie mit Demodaten neu an; was darin steht, geht verloren.")
                          .arg(label, table));
}

struct FileState {
    zy::schema::VersionCheck check;
    zy::demo::DemoMark mark;
};

// The demo marks of a database of the current schema (none on another).
zy::demo::DemoMark markOf(const QSqlDatabase &d, const zy::schema::VersionCheck &check)
{
    return check.state == zy::schema::VersionState::Current ? zy::demo::demoMark(d) : zy::demo::DemoMark::None;
}

FileState stateOf(const zy::db::ConnectString &cs, const QString &label)
{
    FileState state{};
    try {
        // Nothing is called unchanged, upgraded or reused before the whole file was read
        // once (a damaged page shows only when a statement needs it) and found writable;
        // read before the open writes its settings, so that a damaged file stays as it is.
        const bool read = cs.engine() == zy::db::Engine::SQLite && zy::db::requireIntactFile(cs.database());
        const QSqlDatabase d = zy::db::open(cs, kConnection);
        if (!read)
            zy::db::requireIntact(d);
        zy::db::requireWritable(d);
        state.check = zy::schema::checkVersion(d);
        state.mark = markOf(d, state.check);
        if (state.mark == zy::demo::DemoMark::Unfinished)
            requireOnlyDemoRows(d, label);
    } catch (...) {
        zy::db::close(kConnection);
        throw;
    }
    zy::db::close(kConnection);
    return state;
}

// The state of an SQLite file; a damaged one, or one that cannot be written, is named
// as such, and what helps.
FileState fileStateOf(const QString &file)
{
    try {
        return stateOf(zy::db::ConnectString::parse(QStringLiteral("Driver=SQLite;Database=") + file), shown(file));
    } catch (const zy::db::DbError &e) {
        const QString fault = e.faultText(shown(file));
        if (fault.isEmpty())
            throw;
        throw Failure(fault);
    }
}

bool isOlderVersion(const zy::schema::VersionCheck &check)
{
    return check.state == zy::schema::VersionState::OtherVersion && check.version >= 1
           && check.version < zy::schema::kVersion;
}

// An older schema of ours is brought up to date and keeps its rows; the demo data of
// what the new version adds come only with a new database.
void upgradeDatabase(const zy::db::ConnectString &cs, const QString &label, QTextStream &out)
{
    try {
        const QSqlDatabase d = zy::db::open(cs, kConnection);
        zy::schema::upgrade(d);
    } catch (const zy::db::DbError &e) {
        zy::db::close(kConnection);
        throw Failure(QStringLiteral("Die Datenbank „%1“ ließ sich nicht auf die Schemaversion %2 bringen und bleibt "
                                     "unverändert: %3")
                          .arg(label)
                          .arg(zy::schema::kVersion)
                          .arg(e.message()));
    }
    zy::db::close(kConnection);
    out << "Datenbank auf Schemaversion " << zy::schema::kVersion << " gebracht, ihre Daten bleiben: " << label << '\n';
}

// Whether an SQLite file keeps its journal in WAL: bytes 18 and 19 of its header are 2.
// Read only while no connection of this process is open on it.
bool walJournal(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = f.read(20);
    return header.size() == 20 && header.at(18) == 2 && header.at(19) == 2;
}

void removeDatabaseFile(const QString &file)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

// The line a watcher waits for: the schema stands with its demo mark, the fill begins.
void sayFillBegins(QTextStream &out)
{
    out << "Demodaten werden angelegt …\n";
    out.flush();
}

void createDatabase(const QString &file, const zy::demo::DemoOptions &options, QTextStream &out)
{
    removeDatabaseFile(file);
    try {
        zy::schema::createSqliteFile(file, zy::schema::Store::Main, zy::demo::markDemo);
        {
            QSqlDatabase db = zy::db::open(QStringLiteral("Driver=SQLite;Database=") + file, kConnection);
            sayFillBegins(out);
            zy::demo::fill(db, options);
        }
        zy::db::close(kConnection);
    } catch (...) {
        // A half-made file would be taken for a finished demo on the next start.
        zy::db::close(kConnection);
        removeDatabaseFile(file);
        throw;
    }
}

// The SQLite file: made when missing or empty, replaced on --force unless a zystart
// works on it.
void setUpFile(const QString &file, bool force, const zy::demo::DemoOptions &options, QTextStream &out)
{
    bool unfilled = false;
    if (!force && QFileInfo::exists(file)) {
        const bool walBefore = walJournal(file);
        const FileState state = fileStateOf(file);
        const zy::schema::VersionCheck &check = state.check;
        unfilled = state.mark == zy::demo::DemoMark::Unfinished;
        // Every connection of the system keeps the journal in WAL, this check's too.
        const char *const kept = !walBefore && walJournal(file)
                                     ? " vorhanden, nur ihr Journal auf WAL umgestellt (wie es jede Sitzung von Tesk.Zy "
                                       "tut): "
                                     : " vorhanden, unverändert: ";
        if (check.state == zy::schema::VersionState::Current && state.mark == zy::demo::DemoMark::None) {
            out << "Datenbank" << kept << file << kNotADemo << '\n';
            return;
        }
        if (check.state == zy::schema::VersionState::Current && !unfilled) {
            out << "Demodatenbank" << kept << file << '\n';
            return;
        }
        if (isOlderVersion(check)) {
            upgradeDatabase(zy::db::ConnectString::parse(QStringLiteral("Driver=SQLite;Database=") + file), shown(file),
                            out);
            return;
        }
        const QString why = refusal(check, shown(file));
        if (!why.isEmpty())
            throw Failure(why + QString::fromUtf8(kAnotherDatabase));
    }
    zy::db::DatabaseUse use;
    switch (use.acquire(file, zy::db::DatabaseUse::Mode::Exclusive)) {
    case zy::db::DatabaseUse::Result::Held:
        break;
    case zy::db::DatabaseUse::Result::InUse:
        throw Failure(QStringLiteral("Tesk.Zy (zystart, ZySQL oder die Online-Aktualisierung) arbeitet gerade mit "
                                     "der Datenbank „%1“: Sie wird nicht ersetzt. Beenden Sie zuerst jede Sitzung darauf.")
                          .arg(shown(file)));
    case zy::db::DatabaseUse::Result::Failed:
        throw Failure(QStringLiteral("Die Sperrdatei „%1“ kann nicht angelegt werden: %2")
                          .arg(shown(zy::db::DatabaseUse::lockFile(file)), use.error()));
    }
    if (unfilled)
        out << "Demodatenbank ohne Demodaten (ihr Anlegen wurde abgebrochen), wird neu angelegt: " << file << '\n';
    createDatabase(file, options, out);
    out << "Demodatenbank angelegt: " << file << counts(options) << '\n';
}

// A PostgreSQL database: the schema zy with its version row and the demo data, made when
// the database holds no schema of ours yet, made anew on --force unless other sessions
// are connected.
void setUpServer(const zy::db::ConnectString &cs, bool force, const zy::demo::DemoOptions &options, QTextStream &out)
{
    const QString label = cs.label();
    try {
        QSqlDatabase d;
        try {
            d = zy::db::open(cs, kConnection);
        } catch (const zy::db::DbError &e) {
            throw Failure(QStringLiteral("Keine Verbindung zur Datenbank „%1“: %2").arg(label, e.message()));
        }
        const zy::schema::VersionCheck check = zy::schema::checkVersion(d);
        const zy::demo::DemoMark mark = markOf(d, check);
        if (!force && mark == zy::demo::DemoMark::Unfinished) {
            // The schema stands with the demo mark; the fill is one transaction and starts
            // from empty tables.
            requireOnlyDemoRows(d, label);
            out << "Datenbank ohne Demodaten (ihr Anlegen wurde abgebrochen), wird gefüllt: " << label << '\n';
            sayFillBegins(out);
            zy::demo::fill(d, options);
            out << "Datenbank angelegt: " << label << counts(options) << '\n';
        } else if (!force && check.state == zy::schema::VersionState::Current) {
            out << "Datenbank vorhanden, unverändert: " << label << " (Schemaversion " << check.version << ")"
                << (mark == zy::demo::DemoMark::None ? kNotADemo : "") << '\n';
        } else if (!force && isOlderVersion(check)) {
            zy::db::close(kConnection);
            upgradeDatabase(cs, label, out);
            return;
        } else {
            const QString why = force ? QString() : refusal(check, label);
            if (!why.isEmpty())
                throw Failure(why + QString::fromUtf8(kAnotherDatabase));
            if (check.state != zy::schema::VersionState::Empty) {
                // A session that has just closed stays listed a moment while its server
                // process ends, and autovacuum workers are no sessions: only clients still
                // connected after a few seconds keep the schema.
                int others = 0;
                const QDeadlineTimer grace(5000);
                for (;;) {
                    others = zy::db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                                              "current_database() AND pid <> pg_backend_pid() "
                                                              "AND backend_type = 'client backend'"))
                                 .toInt();
                    if (others == 0 || grace.hasExpired())
                        break;
                    QThread::msleep(100);
                }
                if (others > 0)
                    throw Failure(QStringLiteral("Mit der Datenbank „%1“ sind noch %2 andere Sitzungen verbunden "
                                                 "(etwa zystart): Das Schema wird nicht ersetzt. Beenden Sie sie zuerst.")
                                      .arg(label)
                                      .arg(others));
                zy::db::exec(d, QStringLiteral("DROP SCHEMA IF EXISTS zy CASCADE"));
            }
            try {
                zy::schema::create(d, zy::schema::Store::Main, zy::demo::markDemo);
                sayFillBegins(out);
                zy::demo::fill(d, options);
            } catch (...) {
                // Without its demo data the schema would pass for a finished one next time.
                try {
                    zy::db::exec(d, QStringLiteral("DROP SCHEMA IF EXISTS zy CASCADE"));
                } catch (...) {
                }
                throw;
            }
            out << "Datenbank angelegt: " << label << counts(options) << '\n';
        }
    } catch (...) {
        zy::db::close(kConnection);
        throw;
    }
    zy::db::close(kConnection);
}

// The temporary database zystart opens: in the folder of settings row 26, which a
// workstation of an office keeps as it had it. zystart makes the file there, but not
// the folder. An empty row stands for the data folder, as in zystart.
void sayTemporaryDatabase(const QString &installationFile, const QString &dataDir, QTextStream &out)
{
    QString folder = QSettings(installationFile, QSettings::IniFormat).value(QStringLiteral("Psy/26")).toString().trimmed();
    if (folder.isEmpty())
        folder = dataDir;
    out << "Temporäre Datenbank: " << shown(QDir(folder).filePath(QStringLiteral("TEMPOR.MDB"))) << '\n';
    if (!QFileInfo(folder).isDir())
        out << "Den Ordner „" << shown(folder) << "“ (Zeile 26 unter [Psy] in „" << shown(installationFile)
            << "“) gibt es nicht: zystart öffnet erst eine Sitzung, wenn es ihn gibt.\n";
}

// Which user the installation names: zystart opens a session only for a user of the
// database who is not locked.
void sayUser(const zy::db::ConnectString &cs, const QString &label, const QString &installationFile, QTextStream &out)
{
    const QSettings ini(installationFile, QSettings::IniFormat);
    const QVariant raw = ini.value(QStringLiteral("Sitzung/USRIDX"));
    // "12,6" comes back as a list: it is still the text of the file.
    const QString named = (raw.metaType().id() == QMetaType::QStringList ? raw.toStringList().join(QStringLiteral(", "))
                                                                         : raw.toString())
                              .trimmed();
    const std::optional<qint32> number = zy::vb::wholeNumber(named);
    const qint32 usrIdx = number.value_or(0);
    QString refusal = QStringLiteral("Kein Benutzer eingetragen.");
    bool byNumber = true;
    if (number) {
        zy::SessionUser user;
        try {
            const QSqlDatabase d = zy::db::open(cs, kConnection);
            user = zy::sessionUser(d, usrIdx, label);
        } catch (...) {
            zy::db::close(kConnection);
            throw;
        }
        zy::db::close(kConnection);
        if (user.refusal.isEmpty()) {
            out << "Benutzer des Arbeitsplatzes: " << usrIdx << " („" << user.values.strName << "“, Stufe "
                << user.values.lngLevel << ")\n";
            return;
        }
        refusal = user.refusal;
        byNumber = user.byNumber;
    } else if (!named.isEmpty()) {
        refusal = QStringLiteral("Der Benutzer „%1“ ist keine Benutzernummer.").arg(named);
    }
    if (!byNumber) {
        out << refusal << " zystart öffnet erst dann eine Sitzung.\n";
        return;
    }
    out << refusal << " zystart öffnet eine Sitzung erst, wenn in „" << shown(installationFile)
        << "“ unter [Sitzung] bei USRIDX die Nummer eines Benutzers der Tabelle tblZyUser steht, der nicht gesperrt ist.\n";
}

// The demo's user and settings replace a workstation's own installation file only on
// --force; throws, naming what --force would do, when it is one and --force was not given.
// A file whose data source leads to another server's database is a workstation's own too.
void requireForceForOfficeFile(const QString &installationFile, const QString &dataSource,
                               const zy::db::ConnectString &target, bool force)
{
    QString what;
    switch (zy::host::installationKind(installationFile, dataSource, target, &what)) {
    case zy::host::InstallationKind::Missing:
    case zy::host::InstallationKind::Own:
        return;
    case zy::host::InstallationKind::Office:
    case zy::host::InstallationKind::Unreadable:
        break;
    }
    if (force)
        return;
    throw Failure(QStringLiteral("Die Installationsdatei „%1“ %2. Sie bleibt unverändert, mit ihr odbc.ini und registry.ini. "
                                 "Mit --force richtet zydemo den Arbeitsplatz auf die Demodatenbank (Benutzer und "
                                 "Einstellungen der Demo) und behält zystart.ini, odbc.ini und registry.ini als datierte "
                                 "Kopie daneben (etwa zystart.ini.%3).")
                      .arg(shown(installationFile), what,
                           zy::Clock::now().toString(QStringLiteral("yyyy-MM-dd-HHmm"))));
}

// Names the copies of the files there were, and how to put them back. A link comes back
// as the link it was: what it led to was never written.
void sayCopies(const QList<zy::host::KeptFile> &kept, QTextStream &out)
{
    if (kept.isEmpty())
        return;
    out << "Die bisherigen Installationsdateien bleiben als Kopie:\n";
    for (const zy::host::KeptFile &k : kept) {
        const QString target = QFile::decodeName(k.link);
        if (k.copy.isEmpty())
            out << "  " << shown(k.file) << " war eine Verknüpfung auf „" << target << "“, die zu keiner lesbaren Datei führt\n";
        else if (!k.link.isEmpty())
            out << "  " << shown(k.copy) << " (der Inhalt von „" << target << "“, auf das " << QFileInfo(k.file).fileName()
                << " verwies)\n";
        else
            out << "  " << shown(k.copy) << '\n';
    }
    out << "Zurück zu ihnen (zystart beendet):\n";
    for (const zy::host::KeptFile &k : kept)
        out << "  " << zy::host::restoreCommand(k) << '\n';
    out.flush();
}

// Whether the password file of libpq (PGPASSFILE, else ~/.pgpass) holds a line for the
// connection: libpq takes the password from there, and none need be stored.
bool passwordFileHolds(const zy::db::ConnectString &cs)
{
    QString path = qEnvironmentVariable("PGPASSFILE");
    if (path.isEmpty())
        path = QDir::home().filePath(QStringLiteral(".pgpass"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString host = cs.host().isEmpty() ? QStringLiteral("localhost") : cs.host();
    const QString user = cs.user().isEmpty() ? zy::util::userName() : cs.user();
    const QStringList wanted{host, QString::number(cs.port()), cs.database(), user};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // host:port:database:user:password, "\:" and "\\" escaped, "*" for any.
        QStringList fields{QString()};
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line.at(i) == u'\\' && i + 1 < line.size())
                fields.last() += line.at(++i);
            else if (line.at(i) == u':' && fields.size() < 5)
                fields << QString();
            else
                fields.last() += line.at(i);
        }
        if (fields.size() < 5)
            continue;
        bool matches = true;
        for (int i = 0; i < 4 && matches; ++i)
            matches = fields.at(i) == QLatin1String("*") || fields.at(i) == wanted.at(i);
        if (matches)
            return true;
    }
    return false;
}

// The entry of odbc.ini for a server connection, from the pairs given; the password from
// the environment, where libpq would take it too. A run given none (nor has libpq one in
// its password file) keeps the one the data source holds for the same server and user.
QList<QPair<QString, QString>> serverEntry(const zy::db::ConnectString &cs, const QString &dataSource)
{
    QList<QPair<QString, QString>> entry{{QStringLiteral("Driver"), QStringLiteral("PostgreSQL")},
                                         {QStringLiteral("Host"), cs.host()},
                                         {QStringLiteral("Port"), QString::number(cs.port())},
                                         {QStringLiteral("Database"), cs.database()}};
    if (!cs.user().isEmpty())
        entry.append({QStringLiteral("UID"), cs.user()});
    QString password = cs.password().isEmpty() ? qEnvironmentVariable("PGPASSWORD") : cs.password();
    if (password.isEmpty() && !passwordFileHolds(cs)) {
        try {
            const zy::db::ConnectString stored =
                zy::db::ConnectString::parse(QStringLiteral("DSN=") + dataSource, zy::Paths::dataSourceFile());
            // Never the password of one server or role for another.
            if (stored.engine() == zy::db::Engine::PostgreSQL && stored.host().compare(cs.host(), Qt::CaseInsensitive) == 0
                && stored.port() == cs.port() && stored.user() == cs.user())
                password = stored.password();
        } catch (const zy::db::DbError &) {
        }
    }
    if (!password.isEmpty())
        entry.append({QStringLiteral("PWD"), password});
    return entry;
}

} // namespace

int main(int argc, char **argv)
{
    // The form templates are drawn with fonts: a GUI application, without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    zy::util::ensureRuntimeFolder();
    QGuiApplication app(argc, argv);
    zy::initLocale();
    zy::util::keepNewFilesPrivate();
    QTextStream out(stdout);
    QTextStream err(stderr);

    zy::demo::DemoOptions options;
    bool force = false;
    bool install = false;
    QString databaseFile;
    QString connect;
    QString postcodeFile;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // "--name value" or "--name=value": 1 when it matched, 0 when not, -1 when the value is missing.
        const auto valueOf = [&](const QString &name, QString &into) {
            if (a.startsWith(name + QLatin1Char('='))) {
                into = a.mid(name.size() + 1);
                return 1;
            }
            if (a != name)
                return 0;
            if (i + 1 >= args.size())
                return -1;
            into = args.at(++i);
            return 1;
        };
        QString v;
        int employees = 0;
        int applicants = 0;
        int database = 0;
        int connection = 0;
        if (a == QLatin1String("--force")) {
            force = true;
        } else if (a == QLatin1String("--install")) {
            install = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out << kUsage;
            return 0;
        } else if ((employees = valueOf(QStringLiteral("--employees"), v)) != 0
                   || (applicants = valueOf(QStringLiteral("--applicants"), v)) != 0) {
            const char *option = employees != 0 ? "--employees" : "--applicants";
            if (employees < 0 || applicants < 0) {
                err << "zydemo: Bei " << option << " fehlt die Zahl.\n";
                return 2;
            }
            bool ok = false;
            const int n = v.toInt(&ok);
            if (!ok || n < 0) {
                err << "zydemo: " << option << " erwartet eine ganze Zahl ab 0, nicht '" << v << "'.\n";
                return 2;
            }
            (employees != 0 ? options.employees : options.applicants) = n;
        } else if ((database = valueOf(QStringLiteral("--database"), v)) != 0) {
            if (database < 0 || v.isEmpty()) {
                err << "zydemo: Bei --database fehlt der Dateiname.\n";
                return 2;
            }
            databaseFile = v;
        } else if (valueOf(QStringLiteral("--plz-geo"), v) != 0) {
            if (v.isEmpty()) {
                err << "zydemo: Bei --plz-geo fehlt der Dateiname.\n";
                return 2;
            }
            postcodeFile = v;
        } else if ((connection = valueOf(QStringLiteral("--connect"), v)) != 0) {
            if (connection < 0 || v.trimmed().isEmpty()) {
                err << "zydemo: Bei --connect fehlt die Verbindungszeichenfolge.\n";
                return 2;
            }
            connect = v;
        } else {
            err << "zydemo: Unbekannte Angabe '" << a << "'.\n" << kUsage;
            return 2;
        }
    }
    if (!connect.isEmpty() && !databaseFile.isEmpty()) {
        err << "zydemo: --database und --connect schließen sich aus.\n";
        return 2;
    }

    // A set-up of the installation files that was cut off: the files it had come back
    // before anything reads them.
    try {
        // One that cannot be taken back whole leaves the files as they are and says which to check.
        const zy::host::TakeBack undone = zy::host::undoCutOffReplacement(zy::Paths::configDir());
        if (!undone.text.isEmpty())
            (undone.whole ? out : err) << undone.text << '\n';
    } catch (const std::exception &e) {
        out.flush();
        err << "zydemo: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }

    if (!postcodeFile.isEmpty()) {
        try {
            const QString target = !connect.isEmpty() ? connect
                                   : QStringLiteral("Driver=SQLite;Database=")
                                         + (databaseFile.isEmpty() ? QDir(zy::Paths::dataDir()).filePath(QStringLiteral("demo.db"))
                                                                   : databaseFile);
            const QSqlDatabase d = zy::db::open(zy::db::ConnectString::parse(target, zy::Paths::dataSourceFile()), kConnection);
            const int n = zy::demo::importPostcodeCoordinates(d, postcodeFile);
            out << n << " Postleitzahlen mit Koordinaten eingelesen.\n";
        } catch (const std::exception &e) {
            err << "zydemo: " << QString::fromUtf8(e.what()) << '\n';
            return 1;
        }
        return 0;
    }

    try {
        const QString dataDir = zy::Paths::dataDir();
        const QString configDir = zy::Paths::configDir();
        options.documentFolder = zy::demo::documentFolder(dataDir);
        options.installationFolder = dataDir;
        std::optional<zy::db::ConnectString> server;
        // The data source the installation names, and its entry in odbc.ini (none for a
        // data source the office keeps itself).
        QString dataSource = QStringLiteral("ZyDemo");
        bool ownEntry = true;
        if (!connect.isEmpty()) {
            const zy::db::ConnectString cs = zy::db::ConnectString::parse(connect, zy::Paths::dataSourceFile());
            // Other users see a command line: a password there is refused before it is used.
            if (cs.dataSourceName().isEmpty() && !cs.password().isEmpty()) {
                err << "zydemo: Ein Kennwort gehört nicht auf die Befehlszeile. Geben Sie es über PGPASSWORD, "
                       "~/.pgpass oder eine Datenquelle (DSN=) an.\n";
                return 2;
            }
            if (!cs.dataSourceName().isEmpty()) {
                dataSource = cs.dataSourceName();
                ownEntry = false;
            }
            if (cs.engine() == zy::db::Engine::SQLite)
                databaseFile = cs.database();
            else
                server = cs;
        }

        QList<QPair<QString, QString>> entry;
        if (server) {
            setUpServer(*server, force, options, out);
            if (ownEntry)
                entry = serverEntry(*server, dataSource);
        } else {
            if (databaseFile.isEmpty())
                databaseFile = QDir(dataDir).filePath(QStringLiteral("demo.db"));
            databaseFile = QFileInfo(databaseFile).absoluteFilePath();
            zy::demo::tools::makeFolder(QFileInfo(databaseFile).absolutePath());
            setUpFile(databaseFile, force, options, out);
            if (ownEntry)
                entry = zy::demo::fileEntry(databaseFile);
        }

        const QString installationFile = zy::Paths::installationFile();
        // With a database named by --connect the files change only when asked: they
        // may point at another database on purpose. The installation file is written
        // last: one that exists stands for a whole installation.
        const bool write = install || (connect.isEmpty() && (force || !QFileInfo::exists(installationFile)));
        if (write) {
            const zy::db::ConnectString target =
                server ? *server : zy::db::ConnectString::parse(QStringLiteral("Driver=SQLite;Database=") + databaseFile);
            // A database the demo filled signs in as its first user with the demo's
            // settings and gets the payroll program's files of its employees; any other
            // is an office's: the workstation keeps its user and settings and gets no
            // payroll files made up.
            std::optional<qint32> demoUser;
            {
                const QSqlDatabase d = zy::db::open(target, kConnection);
                if (zy::demo::demoMark(d) == zy::demo::DemoMark::Complete)
                    demoUser = zy::demo::demoUser(d);
            }
            zy::db::close(kConnection);
            const bool payroll = demoUser.has_value();
            const bool hadInstallation = QFileInfo::exists(installationFile) || QFileInfo(installationFile).isSymLink();
            // A file whose content stays the same is left as it is, and said to be.
            const auto bytesOf = [](const QString &path) -> std::optional<QByteArray> {
                QFile f(path);
                if (!f.open(QIODevice::ReadOnly))
                    return std::nullopt;
                return f.readAll();
            };
            const std::optional<QByteArray> installationBefore = bytesOf(installationFile);
            // The demo's user and settings replace what the file holds: a workstation's own
            // file only on --force. Whatever a run replaces stays beside as a copy.
            if (demoUser)
                requireForceForOfficeFile(installationFile, dataSource, target, force);
            zy::demo::writeInstallation(configDir, dataDir, dataSource, entry, demoUser, [&] {
                if (!payroll)
                    return;
                {
                    const QSqlDatabase d = zy::db::open(target, kConnection);
                    zy::demo::writePayroll(d, zy::demo::payrollFolder(dataDir), options.seed);
                    zy::demo::writeLeaverPayroll(d, zy::demo::payrollFolder(dataDir));
                }
                zy::db::close(kConnection);
            }, [&out](const QList<zy::host::KeptFile> &kept) { sayCopies(kept, out); });
            const char *said = !hadInstallation ? "Installationsdatei angelegt: "
                               : installationBefore && bytesOf(installationFile) == installationBefore
                                   ? "Installationsdatei unverändert: "
                                   : "Installationsdatei aktualisiert: ";
            out << said << installationFile << '\n';
            if (payroll)
                out << "Lohnprogramm-Dateien: " << zy::demo::payrollFolder(dataDir) << '\n';
            else
                out << "Lohnprogramm-Dateien: keine angelegt (die Datenbank ist keine Demodatenbank)\n";
            if (entry.isEmpty())
                out << "Datenquelle " << dataSource << " unverändert: " << zy::Paths::dataSourceFile() << '\n';
            else
                out << "Datenquelle " << dataSource << " eingetragen: " << zy::Paths::dataSourceFile() << '\n';
            sayTemporaryDatabase(installationFile, dataDir, out);
            sayUser(target, dataSource, installationFile, out);
        } else if (!connect.isEmpty()) {
            out << "Installationsdateien unverändert; --install richtet sie auf diese Datenbank.\n";
        } else {
            // A file zystart cannot open a session with is no installation to leave alone.
            const QString problem = zy::host::installationProblem(installationFile);
            if (!problem.isEmpty())
                throw Failure(QStringLiteral("Die Installationsdatei „%1“ ist vorhanden, aber zystart kann damit keine "
                                             "Sitzung öffnen:\n%2\n%3")
                                  .arg(shown(installationFile), problem, zy::host::mendingHint(installationFile)));
            out << "Installationsdatei vorhanden, unverändert: " << installationFile << '\n';
            // Another file of the demo's data source: --install puts this one in. A server's
            // database is an office's, and no command is offered that would point away from it.
            std::optional<zy::db::ConnectString> used;
            try {
                used = zy::db::ConnectString::parse(QStringLiteral("DSN=") + zy::host::kDemoDataSource,
                                                    zy::Paths::dataSourceFile());
            } catch (const zy::db::DbError &) {
            }
            if (used && used->engine() == zy::db::Engine::PostgreSQL)
                out << "Hinweis: die Datenquelle ZyDemo führt zur Datenbank „" << used->label()
                    << "“; der Arbeitsplatz bleibt darauf.\n";
            else if (used && !used->database().isEmpty() && QFileInfo(used->database()).absoluteFilePath() != databaseFile)
                out << "Hinweis: die Datenquelle ZyDemo nennt " << used->database()
                    << "; --install trägt die angegebene Datenbank ein.\n";
        }
    } catch (const std::exception &e) {
        out.flush();
        err << "zydemo: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
    return 0;
}
