#pragma once
#include "database/db.h"
#include "database/dberror.h"
#include "database/schema/schema.h"
#include "platform/failuretext.h"
#include "platform/utility.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariantList>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <stdexcept>
#include <unistd.h>
#include <utility>
#include <functional>
#include <random>

// What the demo generators share: a fixed random generator, one prepared INSERT
// run once per row and one INSERT of many rows at a time. Internal to ZyDemo.
namespace zy::demo::tools {

// Settings row 16 of the demo installation: the SN of every row the generators create.
constexpr int kInstallation = 1;

// Rounded to cents.
inline double round2(double v) { return std::round(v * 100.0) / 100.0; }

// Typed nulls, as a column of that type reads back.
inline QVariant nullInt() { return QVariant(QMetaType(QMetaType::Int)); }
inline QVariant nullText() { return QVariant(QMetaType(QMetaType::QString)); }

// A field of a PDF form filled from the person row: the row's column, its format code and
// the form field.
struct DbField {
    const char *column;
    const char *typ;
    const char *field;
};

// The same seed gives the same office with every compiler.
class Rng {
public:
    explicit Rng(quint32 seed) : m_gen(seed) {}
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(m_gen() % static_cast<quint32>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename C> auto pick(const C &c) -> decltype(c[0])
    {
        return c[static_cast<size_t>(below(static_cast<int>(c.size())))];
    }

private:
    std::mt19937 m_gen;
};

// One prepared INSERT, run once per row with bound values.
class Insert {
public:
    Insert(const QSqlDatabase &db, QString sql) : m_query(db), m_sql(std::move(sql))
    {
        if (!m_query.prepare(m_sql))
            throw db::DbError(m_query.lastError(), m_sql);
    }
    void run(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        if (!m_query.exec())
            throw db::DbError(m_query.lastError(), m_sql);
    }

private:
    QSqlQuery m_query;
    QString m_sql;
};

// Rows of one table written many to a statement: one prepared statement for a full
// batch, used again and again, and single-row statements for the rest.
class BatchInsert {
public:
    BatchInsert(const QSqlDatabase &db, const char *table, const QStringList &columns, int batchRows)
        : m_db(db), m_columns(static_cast<int>(columns.size())), m_batchRows(batchRows),
          m_head(QStringLiteral("INSERT INTO Zy.%1 (%2) VALUES ").arg(QLatin1String(table), columns.join(QStringLiteral(", ")))),
          m_full(db), m_single(db)
    {
        prepare(m_full, m_batchRows);
        prepare(m_single, 1);
        m_pending.reserve(m_columns * m_batchRows);
    }
    BatchInsert(const BatchInsert &) = delete;
    BatchInsert &operator=(const BatchInsert &) = delete;

    void add(const QVariantList &row)
    {
        m_pending << row;
        if (m_pending.size() == m_columns * m_batchRows) {
            run(m_full, m_pending);
            m_pending.clear();
        }
    }
    // Writes what is still pending.
    void finish()
    {
        for (qsizetype i = 0; i < m_pending.size(); i += m_columns)
            run(m_single, m_pending.mid(i, m_columns));
        m_pending.clear();
    }

private:
    void prepare(QSqlQuery &q, int rows)
    {
        QStringList marks;
        for (int c = 0; c < m_columns; ++c)
            marks << QStringLiteral("?");
        const QString one = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        QStringList all;
        for (int r = 0; r < rows; ++r)
            all << one;
        const QString sql = m_head + all.join(QStringLiteral(", "));
        if (!q.prepare(sql))
            throw db::DbError(q.lastError(), m_head + one);
    }
    void run(QSqlQuery &q, const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec())
            throw db::DbError(q.lastError(), q.lastQuery().left(300));
    }

    QSqlDatabase m_db;
    int m_columns;
    int m_batchRows;
    QString m_head;
    QSqlQuery m_full;
    QSqlQuery m_single;
    QVariantList m_pending;
};

// What the name of a database file's draft carries, followed by a draft tag (util::draftTag): a file
// made under it and renamed into place when whole. A run cut off leaves it behind, and the next
// set-up removes it by that name; a file of that name without the tag is someone else's.
constexpr const char *kDraftMark = ".entwurf-";

// Why nothing can be made in `folder` after a call failed with the system's `error`:
// the nearest folder that exists, when this process may not write it (or it lies on a
// read-only disk), or a file where a folder must be, says so itself, whatever the failed
// call left in errno. The cause and the folder (or the file in the way) it names.
inline std::pair<int, QString> refusal(const QString &folder, int error)
{
    QString existing = QFileInfo(folder).absoluteFilePath();
    while (!QFileInfo::exists(existing) && QFileInfo(existing).absolutePath() != existing)
        existing = QFileInfo(existing).absolutePath();
    if (!QFileInfo(existing).isDir())
        return {ENOTDIR, existing};
    if (::faccessat(AT_FDCWD, QFile::encodeName(existing).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return {errno, existing};
    return {error != 0 ? error : EIO, folder};
}

// The message for a file or folder that cannot be made after a call failed with `error`
// in `folder`: which, why and what helps.
inline QString cannotMake(const char *what, const QString &path, const QString &folder, int error)
{
    const auto [cause, where] = refusal(folder, error);
    const QString text = QStringLiteral("%1 „%2“ kann nicht angelegt werden: %3")
                             .arg(QLatin1String(what), QDir::toNativeSeparators(path), writeFailureCause(cause, where));
    const QString remedy = writeFailureRemedy(cause, where);
    return remedy.isEmpty() ? text : text + QLatin1Char(' ') + remedy;
}

// Makes the folder with its parents. Throws std::runtime_error naming the cause.
inline void makeFolder(const QString &path)
{
    if (QFileInfo(path).isDir())
        return;
    errno = 0;
    if (!QDir().mkpath(path))
        throw std::runtime_error(cannotMake("Der Ordner", path, path, errno).toStdString());
}

// Writes the bytes into a draft that writeOnce made; throws std::runtime_error naming
// the cause. writeOnce puts the draft onto the disk.
inline void writeDraft(const QString &draft, const QByteArray &bytes)
{
    QFile f(draft);
    errno = 0;
    bool written = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
    const int error = errno;
    f.close();
    if (!written || f.error() != QFileDevice::NoError)
        throw std::runtime_error(
            cannotMake("Die Datei", draft, QFileInfo(draft).absolutePath(), error != 0 ? error : errno).toStdString());
}

// Whether the draft of `path` is whole: something in it, and a PDF up to its end mark (a
// PDF writer says nothing when the disk takes only part of the file). Puts it onto the
// disk. 0, or the error; a draft cut short on a disk with hardly any room left was cut by that.
inline int finishDraft(const QString &draft, const QString &path)
{
    const auto cutShort = [&draft] {
        struct statvfs disk {};
        const bool full = ::statvfs(QFile::encodeName(QFileInfo(draft).absolutePath()).constData(), &disk) == 0
                          && qint64(disk.f_bavail) * qint64(disk.f_frsize) < 1024 * 1024;
        return full ? ENOSPC : EIO;
    };
    const int fd = ::open(QFile::encodeName(draft).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (st.st_size == 0)
        error = cutShort();
    else if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        char tail[64] = {};
        const off_t from = st.st_size > off_t(sizeof tail) ? st.st_size - off_t(sizeof tail) : 0;
        const ssize_t n = ::pread(fd, tail, sizeof tail, from);
        if (n < 0)
            error = errno;
        else if (!QByteArray(tail, n).contains("%%EOF"))
            error = cutShort();
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// Writes a file of the installation that the office may have replaced by its own: an
// existing one stays, also one that appears while the draft is written. The content goes
// to a draft beside it, onto the disk, and is moved into place whole, so a reader never
// sees half a file, even while another demo set-up writes it too. Throws
// std::runtime_error naming the cause when the file cannot be made.
inline void writeOnce(const QString &path, const std::function<void(const QString &draft)> &write)
{
    if (QFileInfo::exists(path))
        return;
    const QString folder = QFileInfo(path).absolutePath();
    makeFolder(folder);
    QTemporaryFile draft(path + QStringLiteral(".XXXXXX"));
    errno = 0;
    if (!draft.open())
        throw std::runtime_error(cannotMake("Die Datei", path, folder, errno).toStdString());
    draft.close();
    write(draft.fileName());
    if (const int error = finishDraft(draft.fileName(), path); error != 0)
        throw std::runtime_error(cannotMake("Die Datei", path, folder, error).toStdString());
    errno = 0;
    if (util::moveToFreeName(draft.fileName(), path)) {
        draft.setAutoRemove(false);
        return;
    }
    // Taken meanwhile: that one stays and the draft goes.
    if (errno != EEXIST)
        throw std::runtime_error(cannotMake("Die Datei", path, folder, errno).toStdString());
}

// An SQLite file of a store, made and filled under a draft name and renamed into place
// (replacing an older one) once whole, as one file without side files. Throws DbError.
// A failure names the file, and the folder when that is what is missing.
inline void writeStoreFile(const QString &path, schema::Store store, const std::function<void(const QSqlDatabase &)> &fill)
{
    const QString folder = QFileInfo(path).absolutePath();
    try {
        makeFolder(folder);
    } catch (const std::runtime_error &e) {
        throw db::DbError(QString::fromUtf8(e.what()));
    }
    const QString draft = path + QLatin1String(kDraftMark) + util::draftTag();
    const QString name = QStringLiteral("zydemo-store");
    try {
        schema::createSqliteFile(draft, store);
        QSqlDatabase d = db::open(QStringLiteral("Driver=SQLite;Database={%1}").arg(draft), name, db::OpenOptions{QString()});
        {
            db::Transaction t(d);
            fill(d);
            t.commit();
        }
        db::exec(d, QStringLiteral("PRAGMA journal_mode=DELETE"));
    } catch (const db::DbError &e) {
        db::close(name);
        QFile::remove(draft);
        throw db::DbError(QStringLiteral("Die Datei „%1“ kann nicht angelegt werden: %2")
                              .arg(QDir::toNativeSeparators(path), e.message()));
    } catch (...) {
        db::close(name);
        QFile::remove(draft);
        throw;
    }
    db::close(name);
    // rename replaces an older file in one step.
    if (::rename(QFile::encodeName(draft).constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        QFile::remove(draft);
        throw db::DbError(cannotMake("Die Datei", path, folder, error));
    }
}

// The users who may own rows, by index.
inline QList<int> activeUsers(const QSqlDatabase &db)
{
    QList<int> out;
    db::Result q = db::exec(db, QStringLiteral("SELECT USRIDX FROM Zy.tblZyUser WHERE gesperrt = 0 ORDER BY USRIDX"));
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

} // namespace zy::demo::tools
