/*
 * Parses the command line, then creates the demo database and writes the installation files, each
 * only when it is missing or when --force asks for it. createDatabase removes old files, builds
 * the schema, fills it through zy::demo::fill and removes everything again on failure. main prints
 * what it did and exits with 0, with 2 for a wrong argument, and with 1 for any thrown failure.
 */
#include "database/db.h"
#include "database/demo/demo.h"
#include "database/schema/schema.h"
#include "platform/locale.h"
#include "platform/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>

#include <exception>

// Sets up the demo installation: a database with demo data and the installation
// files. What exists already stays as it is, so that every later start reuses it.
namespace {

const char *const kUsage =
    "Aufruf: zydemo [--employees N] [--force] [--database DATEI]\n"
    "  --employees N      Zahl der Mitarbeiter der Demodaten (Vorgabe 200)\n"
    "  --force            Demodatenbank und Installationsdateien neu anlegen\n"
    "  --database DATEI   Datei der Demodatenbank (Vorgabe <Datenordner>/demo.db)\n";

// SQLite keeps its write-ahead log, shared memory and rollback journal beside the file; a file
// that is missing is simply not removed.
void removeDatabaseFile(const QString &file)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

void createDatabase(const QString &file, const zy::demo::DemoOptions &options)
{
    // Removing first means that --force starts from no file at all.
    removeDatabaseFile(file);
    const QString connection = QStringLiteral("zydemo");
    try {
        zy::schema::createSqliteFile(file, zy::schema::Store::Main);
        {
            // The handle lives only in this block, so no copy of the connection is still held when
            // close forgets it.
            QSqlDatabase db = zy::db::open(QStringLiteral("Driver=SQLite;Database=") + file, connection);
            zy::demo::fill(db, options);
        }
        zy::db::close(connection);
    } catch (...) {
        // A half-made file would be taken for a finished demo on the next start.
        zy::db::close(connection);
        removeDatabaseFile(file);
        // Passed on to main, which prints the message and exits with 1.
        throw;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    zy::initLocale();
    QTextStream out(stdout);
    QTextStream err(stderr);

    zy::demo::DemoOptions options;
    bool force = false;
    QString databaseFile;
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
            // Takes the following argument as the value and steps past it: "--employees 50" and
            // "--employees=50" both give "50".
            into = args.at(++i);
            return 1;
        };
        QString v;
        // Each keeps valueOf's result so that -1, a missing value, can be told apart from no
        // match.
        int employees = 0;
        int database = 0;
        if (a == QLatin1String("--force")) {
            force = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out << kUsage;
            return 0;
        } else if ((employees = valueOf(QStringLiteral("--employees"), v)) != 0) {
            if (employees < 0) {
                err << "zydemo: Bei --employees fehlt die Zahl.\n";
                return 2;
            }
            bool ok = false;
            const int n = v.toInt(&ok);
            // Zero is allowed; text or a negative count stops with exit code 2. A repeated option
            // keeps its last value.
            if (!ok || n < 0) {
                err << "zydemo: --employees erwartet eine ganze Zahl ab 0, nicht '" << v << "'.\n";
                return 2;
            }
            options.employees = n;
        } else if ((database = valueOf(QStringLiteral("--database"), v)) != 0) {
            // "--database=" with nothing after it counts as missing too.
            if (database < 0 || v.isEmpty()) {
                err << "zydemo: Bei --database fehlt der Dateiname.\n";
                return 2;
            }
            databaseFile = v;
        } else {
            err << "zydemo: Unbekannte Angabe '" << a << "'.\n" << kUsage;
            return 2;
        }
    }

    try {
        const QString dataDir = zy::Paths::dataDir();
        const QString configDir = zy::Paths::configDir();
        if (databaseFile.isEmpty())
            databaseFile = QDir(dataDir).filePath(QStringLiteral("demo.db"));
        // Made absolute against the current folder, so the messages and the comparison with the
        // data source below use one form.
        databaseFile = QFileInfo(databaseFile).absoluteFilePath();
        QDir().mkpath(QFileInfo(databaseFile).absolutePath());

        // An existing file counts as a finished demo, since createDatabase removes any half-made
        // one.
        if (force || !QFileInfo::exists(databaseFile)) {
            createDatabase(databaseFile, options);
            out << "Demodatenbank angelegt: " << databaseFile << " (" << options.branches << " Filialen, "
                << options.employees << " Mitarbeiter, " << options.applicants << " Bewerber, " << options.clients
                << " Klienten)\n";
        } else {
            out << "Demodatenbank vorhanden, unverändert: " << databaseFile << '\n';
        }

        const QString installationFile = zy::Paths::installationFile();
        // The installation files are checked apart from the database, so a new --database with the
        // old files left in place keeps the data source naming another file; the hint below says
        // so.
        if (force || !QFileInfo::exists(installationFile)) {
            zy::demo::writeInstallation(configDir, dataDir, databaseFile);
            out << "Installationsdatei angelegt: " << installationFile << '\n'
                << "Datenquelle ZyDemo eingetragen: " << zy::Paths::dataSourceFile() << '\n'
                << "Temporäre Datenbank: " << QDir(dataDir).filePath(QStringLiteral("TEMPOR.MDB")) << '\n';
        } else {
            out << "Installationsdatei vorhanden, unverändert: " << installationFile << '\n';
            const QSettings sources(zy::Paths::dataSourceFile(), QSettings::IniFormat);
            const QString used = sources.value(QStringLiteral("ZyDemo/Database")).toString();
            // No hint when the data source names no database, or names the same file once it is
            // made absolute.
            if (!used.isEmpty() && QFileInfo(used).absoluteFilePath() != databaseFile)
                out << "Hinweis: die Datenquelle ZyDemo nennt " << used
                    << "; --force trägt die angegebene Datenbank ein.\n";
        }
    } catch (const std::exception &e) {
        // Flushes the standard output first so that its lines come before the error text.
        out.flush();
        err << "zydemo: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
    return 0;
}
