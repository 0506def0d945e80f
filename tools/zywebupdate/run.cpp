/*
 * Helpers for installing an update: the command-line check, the transfer-rate text, clearing write
 * protection before unpacking, removing leftover temporary databases and the passes of the
 * instruction file. runPasses reads the instruction file from the installation folder and works
 * its sections in a fixed order: SQL scripts on the named data source, then Registrieren (only
 * logged), then Ausführen (each program run to its end), then Löschen. Every entry must stay
 * inside the installation folder. A failure in any pass makes runPasses return false, but only the
 * SQL pass stops early; the later passes still run.
 */
#include "tools/zywebupdate/run.h"
#include "database/connectstring.h"
#include "database/db.h"
#include "database/dberror.h"
#include "database/scriptrunner.h"
#include "database/uselock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>

#include <sys/stat.h>

namespace zy::webupdate {

namespace {

// Read from the installation folder itself; when it is absent, runPasses has nothing to do and
// succeeds.
const QString kInstructions = QStringLiteral("ZyWebUpdate.INI");

// The sections of the instruction file with their entries, in key order from "1" up to
// the first missing or empty one.
QHash<QString, QStringList> readInstructions(const QString &file)
{
    // Keys per section before they are put in order; a key seen twice keeps its first value.
    QHash<QString, QMap<int, QString>> raw;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString section;
    // Lines before the first section header belong to the section with the empty name.
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QString t = line.trimmed();
        if (t.startsWith(u'[') && t.endsWith(u']')) {
            section = t.mid(1, t.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = t.indexOf(u'=');
        bool ok = false;
        // Only a positive whole number before the first '=' is a key, so '=x', 'a=x' and '0=x' are
        // skipped.
        const int key = eq > 0 ? t.left(eq).toInt(&ok) : 0;
        if (ok && key > 0 && !raw[section].contains(key))
            raw[section].insert(key, t.mid(eq + 1).trimmed());
    }
    QHash<QString, QStringList> out;
    for (auto it = raw.cbegin(); it != raw.cend(); ++it) {
        QStringList entries;
        // value returns an empty string for a missing key, so keys 1, 2 and 4 yield only the first
        // two entries.
        for (int k = 1; it->value(k).size() > 0; ++k)
            entries << it->value(k);
        out.insert(it.key(), entries);
    }
    return out;
}

// An entry as a path inside the folder; empty when it leads out (absolute, "..", a
// link whose target lies outside).
QString inside(const QString &folder, const QString &entry)
{
    // The textual checks come first, because a path that does not exist yet cannot be
    // canonicalised.
    if (QDir::isAbsolutePath(entry) || entry.contains(u':'))
        return {};
    for (const QString &part : entry.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts))
        if (part == QLatin1String(".."))
            return {};
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString path = QDir(folder).filePath(entry);
    const QFileInfo info(path);
    // An existing path is resolved through links and must lie strictly below the folder, so the
    // folder itself, reached by '.', is refused too. A path that does not exist passes on the
    // textual checks alone.
    if (info.exists()) {
        const QString real = info.canonicalFilePath();
        if (root.isEmpty() || !real.startsWith(root + u'/'))
            return {};
    }
    return path;
}

// Adds write permission for the owner and keeps the other permission bits.
void makeWritable(const QString &path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
}

} // namespace

QString GetRate(qint64 bytes, qint64 elapsedSeconds)
{
    // Whole bytes per whole second, rounded; with no elapsed second the rate is 0.
    const qint64 rate = elapsedSeconds > 0 ? qRound64(double(bytes) / double(elapsedSeconds)) : 0;
    // "0.0" of the classic format: German decimal sign, no group separator.
    QLocale german(QLocale::German, QLocale::Germany);
    german.setNumberOptions(QLocale::OmitGroupSeparator);
    if (rate <= 0)
        return QStringLiteral("Could not Resolve");
    // Up to 1000 bytes per second are shown as a whole number. For larger rates, 45000 bytes in 3
    // s gives 15000, shown as '15,0 KByte/s', and 3000000 bytes in 2 s gives '1,5 MByte/s'.
    if (rate <= 1000)
        return QString::number(rate) + QStringLiteral(" Byte/s");
    if (rate <= 1000000)
        return german.toString(double(rate) / 1000.0, 'f', 1) + QStringLiteral(" KByte/s");
    return german.toString(double(rate) / 1000000.0, 'f', 1) + QStringLiteral(" MByte/s");
}

std::optional<Words> parseCommandLine(const QStringList &arguments, const QString &dataSourceFile)
{
    QStringList words;
    // The arguments are rejoined and split at spaces, so a path with a space becomes extra words
    // and is refused. Of each word, only the part before its first '=' is kept.
    for (const QString &word : arguments.join(u' ').split(u' ', Qt::SkipEmptyParts))
        words << word.section(u'=', 0, 0);
    if (words.size() != 3)
        return std::nullopt;
    Words w{words[0], words[1], words[2]};
    static const QRegularExpression plainZip(QStringLiteral("^[A-Za-z0-9_.-]+\\.zip$"));
    // The package name must be a plain file name ending in .zip, with no folder part and no
    // leading dot.
    if (!plainZip.match(w.package).hasMatch() || w.package.startsWith(u'.'))
        return std::nullopt;
    for (const QString &part : w.folder.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts))
        if (part == QLatin1String(".."))
            return std::nullopt;
    // The data source counts only if a connect string can be built for it from the data-source
    // file.
    try {
        db::ConnectString::parse(QStringLiteral("DSN=") + w.dataSource, dataSourceFile);
    } catch (const db::DbError &) {
        return std::nullopt;
    }
    return w;
}

void clearReadOnly(const QString &folder)
{
    // Before the unpacking, so that it may replace every file.
    makeWritable(folder);
    // Hidden entries are included and links are skipped.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        makeWritable(it.next());
}

void deleteTemporaryDatabases(const QString &folder, const Log &log)
{
    // Up to 200 candidate files: Zy0.MDB to Zy99.MDB in the folder, and TEMPOR0.MDB to
    // TEMPOR99.MDB in its DATA folder.
    for (int n = 0; n <= 99; ++n) {
        for (const QString &name : {QStringLiteral("Zy%1.MDB").arg(n), QStringLiteral("DATA/TEMPOR%1.MDB").arg(n)}) {
            const QString path = QDir(folder).filePath(name);
            if (!QFileInfo::exists(path))
                continue;
            log(QStringLiteral("Lösche %1 ...").arg(QDir::toNativeSeparators(path)));
            // Its journal first: one left behind would be taken for part of a later
            // database of that name.
            bool companionsGone = true;
            for (const QString &companion : {path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
                if (QFileInfo::exists(companion) && !QFile::remove(companion))
                    companionsGone = false;
            // If a companion cannot be removed, the database stays too, and one line reports it.
            if (!companionsGone || !QFile::remove(path))
                log(QStringLiteral("Die Datei %1 kann nicht gelöscht werden.").arg(QDir::toNativeSeparators(path)));
        }
    }
}

bool runPasses(const QString &folder, const QString &dataSourceFile, const QString &dataSource, const Log &log)
{
    const QString file = QDir(folder).filePath(kInstructions);
    if (!QFileInfo::exists(file))
        return true;
    const QHash<QString, QStringList> sections = readInstructions(file);
    bool success = true;
    // Each entry inside the folder and present, in order; one leading out stops the restart.
    auto entries = [&](const QString &section) {
        QStringList out;
        for (const QString &entry : sections.value(section)) {
            const QString path = inside(folder, entry);
            if (path.isEmpty()) {
                log(QStringLiteral("Die Datei '%1' liegt außerhalb des Installationsordners.").arg(entry));
                success = false;
            } else if (QFileInfo::exists(path)) {
                out << path;
            }
        }
        return out;
    };

    const QStringList scripts = entries(QStringLiteral("SQL"));
    // Scripts run only when a data source was named; without one, the SQL section is skipped
    // without counting as a failure.
    if (!scripts.isEmpty() && !dataSource.isEmpty()) {
        const QString connection = QStringLiteral("ZyWebUpdate");
        // Held while the scripts run, so that the database is not made anew under them.
        db::DatabaseUse use;
        try {
            const db::ConnectString cs = db::ConnectString::parse(QStringLiteral("DSN=") + dataSource, dataSourceFile);
            // InUse becomes a DbError, so it lands in the catch like any failure to open.
            if (use.share(cs) == db::DatabaseUse::Result::InUse)
                throw db::DbError(QStringLiteral("Die Datenbank „%1“ wird gerade neu angelegt.").arg(cs.database()));
            const QSqlDatabase db = db::open(cs, connection);
            for (const QString &script : scripts) {
                log(QStringLiteral("SQL %1 ...").arg(script));
                // A script that cannot be read is no empty script.
                QFile f(script);
                QByteArray text;
                if (f.open(QIODevice::ReadOnly))
                    text = f.readAll();
                // Covers both a file that did not open and a read that failed partway.
                if (!f.isOpen() || f.error() != QFileDevice::NoError) {
                    log(QStringLiteral("FEHLER: Die Datei %1 kann nicht gelesen werden.").arg(script));
                    success = false;
                    // The first failing script stops the remaining scripts; the later passes still
                    // run.
                    break;
                }
                const db::ScriptOutcome outcome = db::runScript(db, QString::fromUtf8(text));
                if (!outcome.ok) {
                    log(QStringLiteral("FEHLER: Anweisung %1: %2").arg(outcome.failedNumber).arg(outcome.message));
                    success = false;
                    break;
                }
            }
        } catch (const db::DbError &e) {
            log(QStringLiteral("FEHLER: ") + e.message());
            success = false;
        }
        // Closed on success and on failure alike, once the connection object of the try block is
        // gone.
        db::close(connection);
    }
    // Components need no registration here: the step is only logged.
    for (const QString &path : entries(QStringLiteral("Registrieren")))
        log(QStringLiteral("Registriere %1 ...").arg(path));
    for (const QString &path : entries(QStringLiteral("Ausführen"))) {
        log(QStringLiteral("Starte %1 ...").arg(path));
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(path, {});
        // Waits without a time limit; a program that cannot start or does not end normally counts
        // as code -1.
        const bool finished = process.waitForFinished(-1);
        const int code = !finished || process.exitStatus() != QProcess::NormalExit ? -1 : process.exitCode();
        // A failing program marks the run as failed, but the next program still starts.
        if (code != 0) {
            log(QStringLiteral("Die Ausführung der Datei '%1' führte zu Fehler Nr.%2.").arg(path).arg(code));
            success = false;
        }
    }
    for (const QString &path : entries(QStringLiteral("Löschen"))) {
        log(QStringLiteral("Lösche %1 ...").arg(path));
        // Whether the removal succeeds is not checked and does not affect the result.
        QFile::remove(path);
    }
    return success;
}

} // namespace zy::webupdate
