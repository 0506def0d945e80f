#include "tools/zywebupdate/package.h"
#include "platform/utility.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sodium.h>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace zy::webupdate {

namespace {

// A name that stays inside the folder it is unpacked into.
bool safeName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\') || name.contains(u':'))
        return false;
    for (const QString &part : name.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

// Only plain files and folders: a link or a device in a package is refused.
bool plainEntry(zip_t *zip, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0)
        return false;
    if (system != ZIP_OPSYS_UNIX)
        return true;
    const mode_t mode = attributes >> 16;
    return mode == 0 || S_ISREG(mode) || S_ISDIR(mode);
}

// Why `to` cannot take a file of the package; empty when it can. Its folder must be one
// (or be creatable below one) that we may write to, and a file there a file we may replace.
QString obstacle(const QString &to)
{
    const QFileInfo info(to);
    if (info.exists() && (info.isDir() || !info.isWritable()))
        return to;
    QFileInfo folder(info.absolutePath());
    while (!folder.exists())
        folder = QFileInfo(folder.absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return folder.absoluteFilePath();
    return {};
}

// The folders that mkpath would create for `path`, the outermost first.
QStringList missingFolders(const QString &path)
{
    QStringList out;
    for (QFileInfo f(path); !f.exists(); f = QFileInfo(f.absolutePath()))
        out.prepend(f.absoluteFilePath());
    return out;
}

// Moves the staged files into the installation folder, all or nothing: every target is
// checked first, each replaced file is kept aside in the staging folder, and on a failure
// everything moved so far goes back.
bool installFiles(const QStringList &files, const QString &staging, const QDir &target, QString &error)
{
    for (const QString &name : files) {
        const QString blocked = obstacle(target.filePath(name));
        if (!blocked.isEmpty()) {
            error = QStringLiteral("Die Datei %1 kann nicht ersetzt werden.").arg(target.filePath(name));
            return false;
        }
    }
    // Beside the installation folder too, so that replaced files move aside by renaming.
    QTemporaryDir asideFolder(QFileInfo(target.absolutePath()).absolutePath() + QStringLiteral("/.zywebupdate-alt-XXXXXX"));
    if (!asideFolder.isValid()) {
        error = QStringLiteral("Kein Platz zum Entpacken neben %1.").arg(target.absolutePath());
        return false;
    }
    const QDir aside(asideFolder.path());
    QStringList createdFolders, keptAside, touched; // touched: in the order of the moves
    // Back as it was, newest first. An old file goes back by renaming over the new one, so
    // that its name is never left empty; one that cannot go back stays in the kept folder.
    const auto undo = [&] {
        bool keep = false;
        for (auto it = touched.crbegin(); it != touched.crend(); ++it) {
            if (!keptAside.contains(*it)) {
                QFile::remove(target.filePath(*it));
            } else if (::rename(QFile::encodeName(aside.filePath(*it)).constData(),
                                QFile::encodeName(target.filePath(*it)).constData())
                       != 0) {
                keep = true;
            }
        }
        for (auto it = createdFolders.crbegin(); it != createdFolders.crend(); ++it)
            QDir().rmdir(*it);
        if (!keep)
            return QString();
        asideFolder.setAutoRemove(false);
        return QStringLiteral(" Die bisherigen Dateien liegen in %1.").arg(asideFolder.path());
    };
    for (const QString &name : files) {
        const QString to = target.filePath(name);
        bool ok = true;
        const QStringList folders = missingFolders(QFileInfo(to).absolutePath());
        if (!folders.isEmpty()) {
            ok = QDir().mkpath(QFileInfo(to).absolutePath());
            createdFolders << folders;
        }
        if (ok && QFileInfo::exists(to)) {
            ok = QDir().mkpath(QFileInfo(aside.filePath(name)).absolutePath())
                 && util::moveToFreeName(to, aside.filePath(name));
            if (ok) {
                keptAside << name;
                touched << name;
            }
        }
        if (ok) {
            ok = util::moveToFreeName(QDir(staging).filePath(name), to);
            if (ok && !keptAside.contains(name))
                touched << name;
        }
        if (!ok) {
            const QString kept = undo();
            error = QStringLiteral("Die Datei %1 kann nicht ersetzt werden.").arg(to) + kept;
            return false;
        }
    }
    return true;
}

struct ZipCloser {
    zip_t *zip;
    ~ZipCloser()
    {
        if (zip)
            zip_discard(zip);
    }
};

} // namespace

QByteArray publisherKey(const QString &hex)
{
    const QByteArray key = QByteArray::fromHex(hex.trimmed().toLatin1());
    return key.size() == crypto_sign_PUBLICKEYBYTES && hex.trimmed().size() == 2 * crypto_sign_PUBLICKEYBYTES ? key
                                                                                                              : QByteArray();
}

bool verifySignature(const QString &package, const QString &signatureFile, const QByteArray &key, QString &error)
{
    if (sodium_init() < 0) {
        error = QStringLiteral("Die Signaturprüfung steht nicht zur Verfügung.");
        return false;
    }
    if (key.size() != crypto_sign_PUBLICKEYBYTES) {
        error = QStringLiteral("Kein Schlüssel des Herausgebers eingerichtet.");
        return false;
    }
    QFile sig(signatureFile), data(package);
    if (!sig.open(QIODevice::ReadOnly) || !data.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Paket oder Signatur fehlt.");
        return false;
    }
    const QByteArray signature = sig.read(crypto_sign_BYTES + 1);
    if (signature.size() != crypto_sign_BYTES) {
        error = QStringLiteral("Die Signatur des Pakets ist ungültig.");
        return false;
    }
    // A detached signature of the whole file as it is (not the pre-hashed variant).
    const QByteArray all = data.readAll();
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                    reinterpret_cast<const unsigned char *>(all.constData()), quint64(all.size()),
                                    reinterpret_cast<const unsigned char *>(key.constData()))
        != 0) {
        error = QStringLiteral("Die Signatur des Pakets ist ungültig.");
        return false;
    }
    return true;
}

bool unpackPackage(const QString &package, const QString &installFolder, QString &error,
                   const std::function<void()> &beforeInstalling)
{
    int code = 0;
    ZipCloser archive{zip_open(QFile::encodeName(package).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code)};
    if (!archive.zip) {
        error = QStringLiteral("Das Paket ist kein gültiges ZIP-Archiv.");
        return false;
    }
    const QDir target(installFolder);
    if (!QDir().mkpath(target.absolutePath())) {
        error = QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(installFolder);
        return false;
    }
    // Beside the installation folder, so that the files move by renaming.
    QTemporaryDir staging(QFileInfo(target.absolutePath()).absolutePath() + QStringLiteral("/.zywebupdate-XXXXXX"));
    if (!staging.isValid()) {
        error = QStringLiteral("Kein Platz zum Entpacken neben %1.").arg(installFolder);
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(archive.zip, 0);
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        const QString name = QString::fromUtf8(zip_get_name(archive.zip, i, ZIP_FL_ENC_GUESS));
        if (!safeName(name) || !plainEntry(archive.zip, i)) {
            error = QStringLiteral("Das Paket enthält den unzulässigen Eintrag '%1'.").arg(name);
            return false;
        }
    }
    QStringList files;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        const QString name = QString::fromUtf8(zip_get_name(archive.zip, i, ZIP_FL_ENC_GUESS));
        const QString path = QDir(staging.path()).filePath(name);
        if (name.endsWith(u'/')) {
            QDir().mkpath(path);
            continue;
        }
        QDir().mkpath(QFileInfo(path).absolutePath());
        zip_file_t *entry = zip_fopen_index(archive.zip, i, 0);
        QFile out(path);
        const QString unwritable = QStringLiteral("Der Eintrag '%1' kann nicht entpackt werden.").arg(name);
        if (!entry || !out.open(QIODevice::WriteOnly)) {
            if (entry)
                zip_fclose(entry);
            error = unwritable;
            return false;
        }
        char buffer[1 << 15];
        zip_int64_t n = 0;
        bool written = true;
        while (written && (n = zip_fread(entry, buffer, sizeof buffer)) > 0)
            written = out.write(buffer, qint64(n)) == qint64(n);
        zip_fclose(entry);
        if (n < 0) {
            error = QStringLiteral("Der Eintrag '%1' ist beschädigt.").arg(name);
            return false;
        }
        // A program of the package stays runnable; nothing else of the mode is taken.
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (written && zip_file_get_external_attributes(archive.zip, i, 0, &system, &attributes) == 0
            && system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IXUSR))
            written = out.setPermissions(out.permissions() | QFile::ExeOwner);
        // On the disk before the first file moves: a full disk shows here, not as a
        // shortened program in the installation folder.
        written = written && out.flush() && ::fsync(out.handle()) == 0;
        out.close();
        if (!written || out.error() != QFileDevice::NoError) {
            error = unwritable;
            return false;
        }
        files << name;
    }
    if (beforeInstalling)
        beforeInstalling();
    return installFiles(files, staging.path(), target, error);
}

} // namespace zy::webupdate
