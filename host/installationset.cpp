#include "host/installationset.h"

#include "platform/clock.h"
#include "platform/failuretext.h"
#include "platform/utility.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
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
// and of the copies, and a link being put back. Each draft carries a draft tag
// (util::draftTag), so that no file a person named is ever taken for one.
const char *const kJournal = ".zydemo-journal";
const char *const kJournalDraft = ".zydemo-journal-neu-";
const char *const kFileDraft = ".zydemo-neu-";
const char *const kCopyDraft = ".zydemo-kopie-";
const char *const kLinkDraft = ".zydemo-link-";
// A journal that cannot be finished, set aside where a person sees it.
const char *const kJournalAside = "zydemo-journal.";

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
    QByteArray hash, copyHash; // of the new bytes and of the copy's (none for a file that may not be read)
};

QByteArray digest(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); }

// The bytes of a file that has the name itself (no link, no folder); none when it cannot be read.
std::optional<QByteArray> fileBytes(const QString &path)
{
    struct stat st {};
    if (::lstat(nameOf(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

// The bytes a reader of the name gets, through a link too.
std::optional<QByteArray> bytesThrough(const QString &path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

// Whether what `copy` holds is held by `other` too: the same file, or the same bytes.
bool keptIn(const QString &copy, const QString &other)
{
    if (other.isEmpty() || !present(copy))
        return false;
    const QString id = identity(copy);
    if (!id.isEmpty() && id == identity(other))
        return true;
    const std::optional<QByteArray> a = fileBytes(copy), b = bytesThrough(other);
    return a && b && *a == *b;
}

// The name a copy gets where a person sees it: `wanted`, else with "-2", "-3" …
QString moveToVisibleName(const QDir &dir, const QString &from, const QString &wanted)
{
    QString name = wanted;
    for (int n = 2; n < 100; ++n) {
        if (util::moveToFreeName(dir.filePath(from), dir.filePath(name)))
            return name;
        if (errno != EEXIST)
            return QString();
        name = QStringLiteral("%1-%2").arg(wanted).arg(n);
    }
    return QString();
}

// A dated copy's name without its date: the file it was made of.
QString fileOfCopy(const QString &copy)
{
    static const QRegularExpression stamp(QStringLiteral("\\.[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{4}(-[0-9]+)?$"));
    return QString(copy).remove(stamp);
}

// What a run cut off before its journal left (nothing of it was put in place yet): its
// drafts, known by their tag. A copy whose bytes the file no longer holds is kept where it
// is seen.
void removeLeftovers(const QDir &dir)
{
    static const QRegularExpression draft(QStringLiteral("^\\.zydemo-(neu|kopie|link)-(%1)-(.+)$").arg(util::draftTagPattern()));
    static const QRegularExpression journal(QStringLiteral("^\\.zydemo-journal-neu-(%1)$").arg(util::draftTagPattern()));
    const QStringList names = dir.entryList({QStringLiteral(".zydemo-*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (const QRegularExpressionMatch m = journal.match(name); m.hasMatch()) {
            if (util::isLeftoverDraftTag(m.captured(1)))
                ::unlink(nameOf(dir.filePath(name)).constData());
            continue;
        }
        const QRegularExpressionMatch m = draft.match(name);
        if (!m.hasMatch() || !util::isLeftoverDraftTag(m.captured(2)))
            continue;
        if (m.captured(1) == QLatin1String("kopie") && !keptIn(dir.filePath(name), dir.filePath(fileOfCopy(m.captured(3)))))
            moveToVisibleName(dir, name, m.captured(3));
        else
            ::unlink(nameOf(dir.filePath(name)).constData());
    }
}

void renameOrRefuse(const QString &from, const QString &to)
{
    if (::rename(nameOf(from).constData(), nameOf(to).constData()) != 0)
        refuse(QStringLiteral("„%1“ kann nicht zu „%2“ umbenannt werden: %3")
                   .arg(nativePath(from), nativePath(to), QString::fromLocal8Bit(std::strerror(errno))));
}

// One file of a journal: what the run found, what it wrote, where it kept the old one.
struct Entry {
    QString name, kind, draft, copy, copyDraft, draftId, copyId;
    QByteArray link;
    QByteArray hash, copyHash; // of the new bytes and of the copy's; empty where not recorded

    explicit Entry(const QJsonObject &o)
    {
        const auto text = [&o](const char *key) { return o.value(QLatin1String(key)).toString(); };
        name = text("name");
        kind = text("kind");
        draft = text("draft");
        copy = text("copy");
        copyDraft = text("copyDraft");
        draftId = text("draftId");
        copyId = text("copyId");
        link = QByteArray::fromBase64(text("link").toLatin1());
        hash = text("hash").toLatin1();
        copyHash = text("copyHash").toLatin1();
    }
    bool is(Found::Kind k) const { return kind == QLatin1String(kindName(k)); }
    // The old file comes back from its copy (a link comes back from its text).
    bool needsCopy() const { return is(Found::Kind::File) || is(Found::Kind::Other); }
};

// The copy of the file there was, proven by its content (a folder moved aside, or a file the
// run could not read, by being the same one); empty when there is none.
QString copyOf(const QDir &dir, const Entry &e)
{
    for (const QString &name : {e.copy, e.copyDraft}) {
        if (name.isEmpty())
            continue;
        const QString path = dir.filePath(name);
        if (e.is(Found::Kind::Other) || e.copyHash.isEmpty()) {
            if (!e.copyId.isEmpty() && identity(path) == e.copyId)
                return path;
        } else if (const std::optional<QByteArray> bytes = fileBytes(path); bytes && digest(*bytes) == e.copyHash) {
            return path;
        }
    }
    return QString();
}

// Where a file of the journal stands now: as before the run, as the run wrote it, or
// changed by someone since (or not to be told: a journal that recorded no content).
enum class Now { Old, New, Changed };

Now nowOf(const QDir &dir, const Entry &e)
{
    if (e.hash.isEmpty())
        return Now::Changed;
    const QString path = dir.filePath(e.name);
    const std::optional<QByteArray> bytes = fileBytes(path);
    if (bytes && digest(*bytes) == e.hash)
        return Now::New;
    if (e.is(Found::Kind::Missing))
        return present(path) ? Now::Changed : Now::Old;
    if (e.is(Found::Kind::Link)) {
        const Found found = look(dir, e.name);
        return found.kind == Found::Kind::Link && found.link == e.link ? Now::Old : Now::Changed;
    }
    if (e.is(Found::Kind::Other)) {
        if (!e.copyId.isEmpty() && identity(path) == e.copyId)
            return Now::Old;
        // Moved aside before its new file came: the name is empty and the folder goes back.
        return !present(path) && !copyOf(dir, e).isEmpty() ? Now::New : Now::Changed;
    }
    if (!e.copyHash.isEmpty())
        return bytes && digest(*bytes) == e.copyHash ? Now::Old : Now::Changed;
    // A file the run could not read: its copy is a second name of the same file.
    return !e.copyId.isEmpty() && identity(path) == e.copyId ? Now::Old : Now::Changed;
}

// The run's own draft of a new file: by its content, or, in a journal that recorded none,
// by being the file it made.
void removeDraft(const QDir &dir, const Entry &e)
{
    if (e.draft.isEmpty())
        return;
    const QString draft = dir.filePath(e.draft);
    const std::optional<QByteArray> bytes = fileBytes(draft);
    if (e.hash.isEmpty() ? (!e.draftId.isEmpty() && identity(draft) == e.draftId) : (bytes && digest(*bytes) == e.hash))
        ::unlink(nameOf(draft).constData());
}

// Copies whose bytes the file holds again go; a folder's place is left alone.
void removeKeptCopies(const QDir &dir, const Entry &e)
{
    if (e.is(Found::Kind::Other))
        return;
    for (const QString &name : {e.copy, e.copyDraft}) {
        if (!name.isEmpty() && keptIn(dir.filePath(name), dir.filePath(e.name)))
            ::unlink(nameOf(dir.filePath(name)).constData());
    }
}

// Puts back what one file of the journal held, where it is proven to be the run's.
void restore(const QDir &dir, const Entry &e)
{
    const QString path = dir.filePath(e.name);
    if (e.is(Found::Kind::Missing)) {
        ::unlink(nameOf(path).constData());
    } else if (e.is(Found::Kind::Other)) {
        const QString copy = copyOf(dir, e);
        ::unlink(nameOf(path).constData());
        renameOrRefuse(copy, path);
    } else if (e.is(Found::Kind::Link)) {
        // The link itself comes back, leading where it led; what it led to was never written.
        const QString link = dir.filePath(QLatin1String(kLinkDraft) + util::draftTag() + u'-' + e.name);
        if (::symlink(e.link.constData(), nameOf(link).constData()) != 0)
            refuse(QStringLiteral("Die Verknüpfung „%1“ kann nicht wieder angelegt werden: %2")
                       .arg(nativePath(path), QString::fromLocal8Bit(std::strerror(errno))));
        renameOrRefuse(link, path);
    } else {
        renameOrRefuse(copyOf(dir, e), path);
    }
}

QString namesSaid(const QStringList &names)
{
    if (names.size() < 2)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" und ") + names.last();
}

// A cut-off run that cannot be taken back whole: no file of the set is touched, no copy
// whose bytes are held nowhere else goes (one still hidden comes where it is seen), the
// journal is set aside, and the text says which file to check and how each comes back.
TakeBack leaveAsTheyAre(const QDir &dir, const QString &why, const QList<Entry> &entries)
{
    const QString stamp = Clock::now().toString(QStringLiteral("yyyy-MM-dd-HHmm"));
    QStringList names, lines;
    for (const Entry &e : entries) {
        names << e.name;
        const QString path = dir.filePath(e.name);
        const Now now = nowOf(dir, e);
        removeDraft(dir, e);
        QString copy;
        bool asBefore = false; // the file holds what a copy of it holds
        if (!e.copyDraft.isEmpty() && present(dir.filePath(e.copyDraft))) {
            asBefore = keptIn(dir.filePath(e.copyDraft), path);
            if (asBefore || keptIn(dir.filePath(e.copyDraft), dir.filePath(e.copy)))
                ::unlink(nameOf(dir.filePath(e.copyDraft)).constData());
            else
                copy = moveToVisibleName(dir, e.copyDraft, e.copy.isEmpty() ? e.name + u'.' + stamp : e.copy);
        }
        if (copy.isEmpty() && !e.copy.isEmpty() && present(dir.filePath(e.copy))) {
            if (!e.is(Found::Kind::Other) && keptIn(dir.filePath(e.copy), path)) {
                ::unlink(nameOf(dir.filePath(e.copy)).constData());
                asBefore = true;
            } else {
                copy = e.copy;
            }
        }
        QString line = QStringLiteral("  ") + nativePath(path);
        if (e.hash.isEmpty() && asBefore)
            line += QStringLiteral(": wie vor dem Einrichten");
        else if (!e.hash.isEmpty())
            line += now == Now::New && !present(path) ? QStringLiteral(": fehlt") // a folder moved aside
                    : now == Now::New                   ? QStringLiteral(": wie das abgebrochene Einrichten sie schrieb")
                    : now == Now::Old ? QStringLiteral(": wie vor dem Einrichten")
                                      : QStringLiteral(": seitdem geändert");
        if (!copy.isEmpty() || e.is(Found::Kind::Link)) {
            const KeptFile kept{path, copy.isEmpty() ? QString() : dir.filePath(copy), e.link, e.is(Found::Kind::Other)};
            if (!copy.isEmpty())
                line += QStringLiteral("; was vorher darin stand, liegt in „%1“").arg(nativePath(kept.copy));
            line += QStringLiteral("; zurück dazu: ") + restoreCommand(kept);
        }
        lines << line;
    }
    const QString journal = dir.filePath(QLatin1String(kJournal));
    const QString aside = moveToVisibleName(dir, QLatin1String(kJournal), QLatin1String(kJournalAside) + stamp);
    const QString journalSaid =
        aside.isEmpty()
            ? QStringLiteral("Das Journal „%1“ kann nicht beiseitegelegt werden: %2.")
                  .arg(nativePath(journal), QString::fromLocal8Bit(std::strerror(errno)))
            : QStringLiteral("Sein Journal liegt jetzt als „%1“ beiseite; löschen Sie es, wenn alles stimmt.")
                  .arg(nativePath(dir.filePath(aside)));
    // A journal that names nothing: its drafts are known by their tag alone.
    if (entries.isEmpty())
        removeLeftovers(dir);
    QString text = QStringLiteral("Ein abgebrochenes Einrichten der Installationsdateien in „%1“ ist nicht zurückgenommen: "
                                  "%2 Die Installationsdateien bleiben, wie sie sind; prüfen Sie %3. %4")
                       .arg(nativePath(dir.path()), why,
                            names.isEmpty() ? QStringLiteral("zystart.ini, odbc.ini und registry.ini und die datierten Kopien "
                                                             "daneben")
                                            : namesSaid(names),
                            journalSaid);
    if (!lines.isEmpty())
        text += u'\n' + lines.join(u'\n');
    return {text, false};
}

// Takes back a run cut off, in a folder this run holds locked.
TakeBack undoLocked(const QDir &dir, const FolderLock &lock)
{
    const QString journal = dir.filePath(QLatin1String(kJournal));
    if (!present(journal)) {
        // Cut off before its journal: nothing was replaced, its drafts go.
        removeLeftovers(dir);
        return {};
    }
    QFile file(journal);
    QJsonParseError parsed{};
    const QJsonDocument document =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &parsed) : QJsonDocument();
    const QJsonArray array = document.object().value(QLatin1String("files")).toArray();
    if (document.isNull() || array.isEmpty())
        return leaveAsTheyAre(dir, QStringLiteral("Sein Journal „%1“ kann nicht gelesen werden.").arg(nativePath(journal)), {});
    QList<Entry> entries;
    for (const QJsonValue &v : array)
        entries.append(Entry(v.toObject()));

    // Only what is proven to be the run's own is put back: each file as the run wrote it or
    // as it was before, each copy needed at hand with the bytes it was made of.
    QStringList changed, missing;
    bool recorded = true;
    for (const Entry &e : entries) {
        recorded = recorded && !e.hash.isEmpty();
        const Now now = nowOf(dir, e);
        if (now == Now::Changed && !e.hash.isEmpty())
            changed << e.name;
        else if (now == Now::New && e.needsCopy() && copyOf(dir, e).isEmpty())
            missing << QStringLiteral("Die Kopie „%1“ der bisherigen Datei „%2“ fehlt.")
                           .arg(nativePath(dir.filePath(e.copy)), nativePath(dir.filePath(e.name)));
    }
    if (!recorded)
        return leaveAsTheyAre(dir, QStringLiteral("Sein Journal hält nicht fest, was es geschrieben hat (es stammt von einer "
                                                  "früheren Version)."),
                              entries);
    if (!changed.isEmpty())
        return leaveAsTheyAre(dir,
                              changed.size() == 1 ? QStringLiteral("%1 ist seitdem geändert worden.").arg(changed.front())
                                                  : QStringLiteral("%1 sind seitdem geändert worden.").arg(namesSaid(changed)),
                              entries);
    if (!missing.isEmpty())
        return leaveAsTheyAre(dir, missing.join(u' '), entries);

    QStringList restored;
    try {
        for (qsizetype i = entries.size() - 1; i >= 0; --i) {
            const Entry &e = entries.at(i);
            if (nowOf(dir, e) == Now::New) {
                restore(dir, e);
                restored.prepend(e.name);
            }
            removeDraft(dir, e);
            removeKeptCopies(dir, e);
        }
    } catch (const std::exception &e) {
        return leaveAsTheyAre(dir, QString::fromStdString(e.what()), entries);
    }
    // The journal goes only once what was put back is on the disk: else the next start repeats it.
    if (const int error = lock.sync(); error != 0)
        return {QStringLiteral("Ein abgebrochenes Einrichten der Installationsdateien in „%1“ ist noch nicht sicher "
                               "zurückgenommen: %2 Der nächste Start nimmt es noch einmal zurück.")
                    .arg(nativePath(dir.path()), writeCause(error, dir.path())),
                false};
    ::unlink(nameOf(journal).constData());
    lock.sync();
    removeLeftovers(dir);
    if (restored.isEmpty())
        return {QStringLiteral("Ein abgebrochenes Einrichten der Installationsdateien in „%1“ ist zurückgenommen; es hatte "
                               "noch keine Datei ersetzt.")
                    .arg(nativePath(dir.path())),
                true};
    return {QStringLiteral("Ein abgebrochenes Einrichten der Installationsdateien in „%1“ ist zurückgenommen; wieder wie "
                           "vorher: %2.")
                .arg(nativePath(dir.path()), restored.join(QStringLiteral(", "))),
            true};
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
            if (s.old.bytes)
                s.copyHash = digest(*s.old.bytes);
        }
        const int error = writeNewFile(dir.filePath(s.draft), s.bytes, 0600);
        if (error != 0)
            refuse(fileFailure(dir, s.name, error));
        s.draftId = identity(dir.filePath(s.draft));
        s.hash = digest(s.bytes);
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
                                   {QStringLiteral("hash"), QString::fromLatin1(s.hash)},
                                   {QStringLiteral("copyHash"), QString::fromLatin1(s.copyHash)},
                                   {QStringLiteral("link"), QString::fromLatin1(s.old.link.toBase64())}});
    const QString draft = dir.filePath(QLatin1String(kJournalDraft) + util::draftTag());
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
    // A cut-off run that cannot be taken back stops this one, its text told.
    if (const TakeBack before = undoLocked(dir, lock); !before.whole)
        refuse(before.text);

    const QString tag = util::draftTag();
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
        s.draft = QLatin1String(kFileDraft) + tag + u'-' + s.name;
        // A link that leads nowhere readable holds no bytes: what it pointed at is kept.
        if (s.old.kind != Found::Kind::Missing && !(s.old.kind == Found::Kind::Link && !s.old.bytes)) {
            s.copy = freeCopyName(dir, s.name, stamp, copies);
            copies << s.copy;
            if (s.old.kind != Found::Kind::Other)
                s.copyDraft = QLatin1String(kCopyDraft) + tag + u'-' + s.copy;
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
        const TakeBack undone = undoLocked(dir, lock);
        if (!undone.whole)
            refuse(failure + u'\n' + undone.text);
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

TakeBack undoCutOffReplacement(const QString &folder)
{
    const FolderLock lock(folder);
    if (!lock.isOpen())
        return {};
    return undoLocked(QDir(folder), lock);
}

QString restoreCommand(const KeptFile &kept)
{
    const auto quoted = [](const QString &path) {
        return QLatin1Char('\'') + QString(path).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
    };
    if (!kept.link.isEmpty())
        return QStringLiteral("ln -sfn %1 %2").arg(quoted(QFile::decodeName(kept.link)), quoted(kept.file));
    if (kept.movedAside)
        return QStringLiteral("rm -f %1 && mv %2 %1").arg(quoted(kept.file), quoted(kept.copy));
    return QStringLiteral("cp -p %1 %2").arg(quoted(kept.copy), quoted(kept.file));
}

} // namespace zy::host
