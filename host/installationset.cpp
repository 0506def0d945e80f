#include "host/installationset.h"

#include "platform/clock.h"
#include "platform/failuretext.h"
#include "platform/utility.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zy::host {

namespace {

// What a set-up makes beside the files, hidden: the journal, the drafts of the new files
// and of the copies, and a link being put back. A run finds them again by these names.
const char *const kJournal = ".zydemo-journal";
const char *const kJournalDraft = ".zydemo-journal-neu";
const char *const kFileDraft = ".zydemo-neu-";
const char *const kCopyDraft = ".zydemo-kopie-";
const char *const kLinkDraft = ".zydemo-link-";

// How long a run waits for another that writes the files right now (a set-up takes
// milliseconds).
constexpr int kLockWaitMs = 10000;

QByteArray nameOf(const QString &path) { return QFile::encodeName(path); }
QString nativePath(const QString &path) { return QDir::toNativeSeparators(path); }

[[noreturn]] void refuse(const QString &text) { throw std::runtime_error(text.toStdString()); }

QString writeCause(int error, const QString &folder) { return writeFailureCause(error, folder); }

const QString kUnchanged = QStringLiteral(" Die Installationsdateien bleiben unverändert.");

QString fileFailure(const QDir &dir, const QString &name, int error)
{
    return QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden: %2")
               .arg(nativePath(dir.filePath(name)), writeCause(error, dir.path()))
           + kUnchanged;
}

QString copyFailure(const QDir &dir, const QString &name, const QString &copy, int error)
{
    return QStringLiteral("Die Datei „%1“ kann nicht als Kopie „%2“ behalten werden: %3")
               .arg(nativePath(dir.filePath(name)), nativePath(dir.filePath(copy)), writeCause(error, dir.path()))
           + kUnchanged;
}

// Writes `bytes` as a new file (the name must be free), whole and onto the disk, with
// `mode` and, given `times`, the times of that file. 0, or the error; a file that fails
// is removed.
int writeNewFile(const QString &path, const QByteArray &bytes, mode_t mode, const struct stat *times = nullptr)
{
    const QByteArray name = nameOf(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return errno;
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    for (qsizetype done = 0; error == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            done += n;
    }
    if (error == 0 && times) {
        const struct timespec both[2] = {times->st_atim, times->st_mtim};
        if (::futimens(fd, both) != 0)
            error = errno;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        ::unlink(name.constData());
    return error;
}

bool present(const QString &path)
{
    struct stat st {};
    return ::lstat(nameOf(path).constData(), &st) == 0;
}

// Device and inode of what has the name (a link itself, not what it points at); empty
// when nothing has it. A journal finds its files again by them.
QString identity(const QString &path)
{
    struct stat st {};
    if (::lstat(nameOf(path).constData(), &st) != 0)
        return QString();
    return QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}

// What has a file's name before it is written.
struct Found {
    enum class Kind { Missing, File, Link, Other };
    Kind kind = Kind::Missing;
    QByteArray link;                 // the link's text
    std::optional<QByteArray> bytes; // the file's bytes (through a link too), when readable
    struct stat st {};               // the file (for a link: the file it leads to)
};

const char *kindName(Found::Kind kind)
{
    switch (kind) {
    case Found::Kind::Missing:
        return "fehlt";
    case Found::Kind::File:
        return "datei";
    case Found::Kind::Link:
        return "verknuepfung";
    case Found::Kind::Other:
        break;
    }
    return "ordner";
}

Found look(const QDir &dir, const QString &name)
{
    Found found;
    const QByteArray path = nameOf(dir.filePath(name));
    if (::lstat(path.constData(), &found.st) != 0) {
        if (errno == ENOENT)
            return found;
        refuse(QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2")
                   .arg(nativePath(dir.filePath(name)), QString::fromLocal8Bit(std::strerror(errno)))
               + kUnchanged);
    }
    if (S_ISLNK(found.st.st_mode)) {
        found.kind = Found::Kind::Link;
        QByteArray text(qsizetype(found.st.st_size) + 256, '\0');
        const ssize_t n = ::readlink(path.constData(), text.data(), size_t(text.size()));
        found.link = text.left(std::max<qsizetype>(0, n));
    } else if (S_ISREG(found.st.st_mode)) {
        found.kind = Found::Kind::File;
    } else {
        found.kind = Found::Kind::Other;
        return found;
    }
    // A link is read through, as zystart reads it: the bytes are what it leads to. A link
    // that leads to no readable file has none, nor has a file that may not be read.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return found;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        QByteArray bytes;
        char buffer[1 << 14];
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                bytes.append(buffer, n);
        if (n == 0) {
            found.bytes = bytes;
            found.st = st;
        }
    }
    ::close(fd);
    return found;
}

// The folder, locked against other runs while this one writes or takes back. A lock of
// a run that was killed goes with its process.
class FolderLock {
public:
    explicit FolderLock(const QString &folder) : m_folder(folder)
    {
        m_fd = ::open(nameOf(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            return;
        const QDeadlineTimer wait(kLockWaitMs);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || wait.hasExpired()) {
                ::close(m_fd);
                m_fd = -1;
                refuse(QStringLiteral("Die Installationsdateien in „%1“ werden gerade von einem anderen Programm (zydemo) "
                                      "geschrieben. Versuchen Sie es gleich noch einmal.")
                           .arg(nativePath(folder)));
            }
            QThread::msleep(50);
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // The renames in the folder onto the disk.
    int sync() const { return ::fsync(m_fd) == 0 ? 0 : errno; }
    const QString &folder() const { return m_folder; }

private:
    QString m_folder;
    int m_fd = -1;
};

// A file of the set as one run writes it.
struct Step {
    QString name;
    QByteArray bytes;
    Found old;
    QString draft;     // the new file while it is made
    QString copy;      // what keeps the old one: its copy, or it moved aside
    QString copyDraft; // the copy while it is made
    QString draftId, copyId;
};

void removeLeftovers(const QDir &dir)
{
    const QStringList names = dir.entryList({QLatin1String(kFileDraft) + u'*', QLatin1String(kCopyDraft) + u'*',
                                             QLatin1String(kLinkDraft) + u'*', QLatin1String(kJournalDraft)},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        ::unlink(nameOf(dir.filePath(name)).constData());
}

void removeOwn(const QString &path, const QString &id)
{
    if (!id.isEmpty() && identity(path) == id)
        ::unlink(nameOf(path).constData());
}

void renameOrRefuse(const QString &from, const QString &to)
{
    if (::rename(nameOf(from).constData(), nameOf(to).constData()) != 0)
        refuse(QStringLiteral("„%1“ kann nicht zu „%2“ umbenannt werden: %3")
                   .arg(nativePath(from), nativePath(to), QString::fromLocal8Bit(std::strerror(errno))));
}

// Puts back what one file of the journal held.
// Returns true when the file had been replaced already.
bool undoStep(const QDir &dir, const QJsonObject &entry)
{
    const QString name = entry.value(QLatin1String("name")).toString();
    const QString path = dir.filePath(name);
    const QString draft = dir.filePath(entry.value(QLatin1String("draft")).toString());
    const QString draftId = entry.value(QLatin1String("draftId")).toString();
    const QString copyName = entry.value(QLatin1String("copy")).toString();
    const QString copy = copyName.isEmpty() ? QString() : dir.filePath(copyName);
    const QString copyDraftName = entry.value(QLatin1String("copyDraft")).toString();
    const QString copyDraft = copyDraftName.isEmpty() ? QString() : dir.filePath(copyDraftName);
    const QString copyId = entry.value(QLatin1String("copyId")).toString();
    const QString kind = entry.value(QLatin1String("kind")).toString();
    const bool replaced = !draftId.isEmpty() && identity(path) == draftId;
    const bool aside = kind == QLatin1String(kindName(Found::Kind::Other));
    if (!replaced) {
        removeOwn(draft, draftId);
        if (aside) {
            if (!copy.isEmpty() && !present(path) && identity(copy) == copyId)
                renameOrRefuse(copy, path);
        } else {
            removeOwn(copy, copyId);
            removeOwn(copyDraft, copyId);
        }
        return false;
    }
    if (kind == QLatin1String(kindName(Found::Kind::Missing))) {
        ::unlink(nameOf(path).constData());
    } else if (aside) {
        if (identity(copy) != copyId)
            refuse(QStringLiteral("Was vorher „%1“ hieß, ist nicht mehr als „%2“ da.").arg(nativePath(path), nativePath(copy)));
        ::unlink(nameOf(path).constData());
        renameOrRefuse(copy, path);
    } else if (kind == QLatin1String(kindName(Found::Kind::Link))) {
        // The link itself comes back, leading where it led; what it led to was never written.
        const QString link = dir.filePath(QLatin1String(kLinkDraft) + name);
        ::unlink(nameOf(link).constData());
        const QByteArray target = QByteArray::fromBase64(entry.value(QLatin1String("link")).toString().toLatin1());
        if (::symlink(target.constData(), nameOf(link).constData()) != 0)
            refuse(QStringLiteral("Die Verknüpfung „%1“ kann nicht wieder angelegt werden: %2")
                       .arg(nativePath(path), QString::fromLocal8Bit(std::strerror(errno))));
        renameOrRefuse(link, path);
        if (!copy.isEmpty()) {
            removeOwn(copy, copyId);
            removeOwn(copyDraft, copyId);
        }
    } else {
        const QString source = identity(copy) == copyId ? copy : identity(copyDraft) == copyId ? copyDraft : QString();
        if (source.isEmpty())
            refuse(QStringLiteral("Die Kopie „%1“ der bisherigen Datei „%2“ fehlt.").arg(nativePath(copy), nativePath(path)));
        renameOrRefuse(source, path);
    }
    return true;
}

// Takes back a run cut off, in a folder this run holds locked.
QString undoLocked(const QDir &dir, const FolderLock &lock)
{
    const QString journal = dir.filePath(QLatin1String(kJournal));
    if (!present(journal)) {
        // Cut off before its journal: nothing was replaced, its drafts go.
        removeLeftovers(dir);
        return QString();
    }
    QFile file(journal);
    QJsonParseError parsed{};
    const QJsonDocument document =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &parsed) : QJsonDocument();
    const QJsonArray entries = document.object().value(QLatin1String("files")).toArray();
    if (document.isNull() || entries.isEmpty())
        refuse(QStringLiteral("Das Journal „%1“ eines abgebrochenen Einrichtens der Installationsdateien kann nicht gelesen "
                              "werden. Die Installationsdateien bleiben, wie sie sind.")
                   .arg(nativePath(journal)));
    QStringList restored;
    try {
        for (qsizetype i = entries.size() - 1; i >= 0; --i) {
            const QJsonObject entry = entries.at(i).toObject();
            if (undoStep(dir, entry))
                restored.prepend(entry.value(QLatin1String("name")).toString());
        }
    } catch (const std::exception &e) {
        refuse(QStringLiteral("Ein abgebrochenes Einrichten der Installationsdateien in „%1“ kann nicht zurückgenommen "
                              "werden: %2")
                   .arg(nativePath(dir.path()), QString::fromStdString(e.what())));
    }
    lock.sync();
    ::unlink(nameOf(journal).constData());
    lock.sync();
    removeLeftovers(dir);
    if (restored.isEmpty())
        return QStringLiteral("Ein abgebrochenes Einrichten der Installationsdateien in „%1“ ist zurückgenommen; es hatte "
                              "noch keine Datei ersetzt.")
            .arg(nativePath(dir.path()));
    return QStringLiteral("Ein abgebrochenes Einrichten der Installationsdateien in „%1“ ist zurückgenommen; wieder wie "
                          "vorher: %2.")
        .arg(nativePath(dir.path()), restored.join(QStringLiteral(", ")));
}

QString freeCopyName(const QDir &dir, const QString &name, const QString &stamp, const QStringList &taken)
{
    QString copy = name + u'.' + stamp;
    for (int n = 2; present(dir.filePath(copy)) || taken.contains(copy); ++n)
        copy = QStringLiteral("%1.%2-%3").arg(name, stamp).arg(n);
    return copy;
}

// The new files and the copies, each whole and on the disk, under their draft names.
void prepare(const QDir &dir, QList<Step> &steps)
{
    for (Step &s : steps) {
        const QString path = dir.filePath(s.name);
        if (s.old.kind == Found::Kind::Other) {
            s.copyId = identity(path);
        } else if (!s.copyDraft.isEmpty()) {
            const QString copyDraft = dir.filePath(s.copyDraft);
            // A file that may not be read keeps its bytes under a second name of its own.
            const int error = s.old.bytes ? writeNewFile(copyDraft, *s.old.bytes, s.old.st.st_mode & 07777, &s.old.st)
                              : ::link(nameOf(path).constData(), nameOf(copyDraft).constData()) == 0 ? 0
                                                                                                      : errno;
            if (error != 0)
                refuse(copyFailure(dir, s.name, s.copy, error));
            s.copyId = identity(copyDraft);
        }
        const int error = writeNewFile(dir.filePath(s.draft), s.bytes, 0600);
        if (error != 0)
            refuse(fileFailure(dir, s.name, error));
        s.draftId = identity(dir.filePath(s.draft));
    }
}

void writeJournal(const QDir &dir, const FolderLock &lock, const QList<Step> &steps)
{
    QJsonArray entries;
    for (const Step &s : steps)
        entries.append(QJsonObject{{QStringLiteral("name"), s.name},
                                   {QStringLiteral("kind"), QLatin1String(kindName(s.old.kind))},
                                   {QStringLiteral("draft"), s.draft},
                                   {QStringLiteral("draftId"), s.draftId},
                                   {QStringLiteral("copy"), s.copy},
                                   {QStringLiteral("copyDraft"), s.copyDraft},
                                   {QStringLiteral("copyId"), s.copyId},
                                   {QStringLiteral("link"), QString::fromLatin1(s.old.link.toBase64())}});
    const QString draft = dir.filePath(QLatin1String(kJournalDraft));
    int error = writeNewFile(draft, QJsonDocument(QJsonObject{{QStringLiteral("files"), entries}}).toJson(), 0600);
    if (error == 0)
        error = lock.sync();
    if (error == 0 && ::rename(nameOf(draft).constData(), nameOf(dir.filePath(QLatin1String(kJournal))).constData()) != 0)
        error = errno;
    if (error == 0)
        error = lock.sync();
    if (error != 0) {
        ::unlink(nameOf(draft).constData());
        refuse(QStringLiteral("Das Journal „%1“ kann nicht geschrieben werden: %2")
                   .arg(nativePath(dir.filePath(QLatin1String(kJournal))), writeCause(error, dir.path()))
               + kUnchanged);
    }
}

// The copies to their names, then the new files in place, in the order given.
void commit(const QDir &dir, const FolderLock &lock, const QList<Step> &steps)
{
    for (const Step &s : steps) {
        if (s.copy.isEmpty())
            continue;
        const QString from = dir.filePath(s.old.kind == Found::Kind::Other ? s.name : s.copyDraft);
        if (!util::moveToFreeName(from, dir.filePath(s.copy)))
            refuse(copyFailure(dir, s.name, s.copy, errno));
    }
    for (const Step &s : steps) {
        if (::rename(nameOf(dir.filePath(s.draft)).constData(), nameOf(dir.filePath(s.name)).constData()) != 0)
            refuse(fileFailure(dir, s.name, errno));
    }
    if (const int error = lock.sync(); error != 0)
        refuse(fileFailure(dir, steps.last().name, error));
}

} // namespace

QList<KeptFile> replaceFiles(const QString &folder, const QList<NewFile> &files,
                            const std::function<void(const QList<KeptFile> &)> &announce)
{
    const QDir dir(folder);
    const FolderLock lock(folder);
    if (!lock.isOpen())
        refuse(QStringLiteral("Der Ordner „%1“ kann nicht geöffnet werden: %2")
                   .arg(nativePath(folder), QString::fromLocal8Bit(std::strerror(errno))));
    undoLocked(dir, lock);

    const QString stamp = Clock::now().toString(QStringLiteral("yyyy-MM-dd-HHmm"));
    QList<Step> steps;
    QStringList copies;
    for (const NewFile &file : files) {
        Step s;
        s.name = file.name;
        s.old = look(dir, file.name);
        s.bytes = file.content(HeldFile{s.old.kind != Found::Kind::Missing, s.old.bytes});
        if (s.old.bytes && *s.old.bytes == s.bytes)
            continue;
        s.draft = QLatin1String(kFileDraft) + s.name;
        // A link that leads nowhere readable holds no bytes: what it pointed at is kept.
        if (s.old.kind != Found::Kind::Missing && !(s.old.kind == Found::Kind::Link && !s.old.bytes)) {
            s.copy = freeCopyName(dir, s.name, stamp, copies);
            copies << s.copy;
            if (s.old.kind != Found::Kind::Other)
                s.copyDraft = QLatin1String(kCopyDraft) + s.copy;
        }
        steps << s;
    }
    if (steps.isEmpty())
        return {};

    try {
        prepare(dir, steps);
    } catch (...) {
        removeLeftovers(dir);
        throw;
    }
    try {
        writeJournal(dir, lock, steps);
    } catch (...) {
        removeLeftovers(dir);
        throw;
    }
    try {
        commit(dir, lock, steps);
    } catch (const std::exception &e) {
        // The files there were come back before the failure is told.
        const QString failure = QString::fromStdString(e.what());
        try {
            undoLocked(dir, lock);
        } catch (const std::exception &undo) {
            refuse(failure + u'\n' + QString::fromStdString(undo.what()));
        }
        throw;
    }

    QList<KeptFile> kept;
    for (const Step &s : steps) {
        if (s.old.kind != Found::Kind::Missing)
            kept.append({dir.filePath(s.name), s.copy.isEmpty() ? QString() : dir.filePath(s.copy), s.old.link,
                         s.old.kind == Found::Kind::Other});
    }
    if (announce)
        announce(kept);
    ::unlink(nameOf(dir.filePath(QLatin1String(kJournal))).constData());
    lock.sync();
    return kept;
}

QString undoCutOffReplacement(const QString &folder)
{
    const FolderLock lock(folder);
    if (!lock.isOpen())
        return QString();
    return undoLocked(QDir(folder), lock);
}

} // namespace zy::host
