/*
 * Builds archive paths for produced documents and stores files there without overwriting.
 * fktAllArchivPfad takes a kind's folder template from the table and fills in the zero-padded ids.
 * It creates that folder under the root from settings row 173, or under the default root, and
 * names the file from the kind, the ids and the current time. archiveFreePath adds a number to a
 * name that is taken. archiveWrite writes to a uniquely named draft beside the target, and
 * archiveStore moves the draft onto a free name, asking archiveFreePath again when a move fails.
 */
#include "common/archive.h"

#include "common/session.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "platform/utility.h"
#include "services/zybas3/printing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace zy {

namespace {

// Chooses the file name: Files and Records both start with the kind and the first two characters
// of the id text and differ only in which id pair follows; RecordsOnly leaves the id text out.
enum class Names {
    Files,       // id text, file id 1 and 2
    Records,     // id text, record id 1 and 2
    RecordsOnly, // no id text, record id 1 and 2
};

struct ArchiveKind {
    const char *kind;
    const char *folder; // below the root; <D1:8> and the like are the ids, <K> the kind
    Names names;
};

// Folders and file names by document kind; any other kind goes to SONSTIGES.
constexpr ArchiveKind kArchiveKinds[] = {
    {"ANGA", "KUNDEN/<D1:8><D2:6>/ANGEBOTE", Names::Files},
    {"RECH", "KUNDEN/<D1:8>.<D2:6>/RECHNUNGEN", Names::Records},
    {"GUTS", "KUNDEN/<D1:8>.<D2:6>/GUTSCHRIFTEN", Names::Records},
    {"AÜV", "MITARBEITER/<D2:6>/<D1:8>/<K>", Names::RecordsOnly},
    {"EAW", "MITARBEITER/<D2:6>/<D1:8>/<K>", Names::RecordsOnly},
    {"AÜV_M", "MITARBEITER/<D2:6>/<D1:8>/AÜV", Names::RecordsOnly},
    {"AÜV_K", "KUNDEN/<D2:8>.<D1:6>/AÜV", Names::RecordsOnly},
    {"AV", "MITARBEITER/<D2:6>/<D1:8>/ARBEITSVERTRÄGE", Names::Files},
    {"AVM", "MITARBEITER/<D2:6>/<D1:8>/ARBEITSVERTRÄGE", Names::Files},
    {"AVB", "BEWERBER/<D2:6>/<D1:8>/ARBEITSVERTRÄGE", Names::Files},
    {"AVK", "KLIENTEN/<D2:6>/<D1:8>/ARBEITSVERTRÄGE", Names::Files},
    {"SVM", "MITARBEITER/<D2:6>/<D1:8>/SVMELDUNGEN", Names::Files},
    {"ABB", "MITARBEITER/<D2:6>/<D1:8>/ARBEITSBESCHEINIGUNGEN", Names::Files},
};
constexpr ArchiveKind kOther{"", "SONSTIGES", Names::Files};

// Compares against the UTF-8 decoded table text, since kinds such as "AÜV" hold non-ASCII letters;
// the first match wins, and an unknown kind yields kOther.
const ArchiveKind &kindOf(const QString &kind)
{
    for (const ArchiveKind &k : kArchiveKinds)
        if (kind == QString::fromUtf8(k.kind))
            return k;
    return kOther;
}

// Pads with zeros to at least width digits; a longer value keeps all its digits, e.g. digits(42,
// 8) gives "00000042".
QString digits(qint32 value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

// Only letters, digits and "_": no caller can steer a file out of its folder.
bool plainName(const QString &text)
{
    // QChar::isLetterOrNumber accepts letters beyond ASCII such as "Ü", so the table's kinds pass;
    // an empty text has no characters and passes too.
    for (const QChar c : text)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return false;
    return true;
}

void warn(const QString &text) { Prompt::message(text, MsgIcon::Warning); }

} // namespace

QString archiveDefaultRoot() { return QDir(Paths::dataDir()).filePath(QStringLiteral("DOKUMENTE")); }

QString archiveFreePath(const QString &path)
{
    // A link takes its name too, one that leads nowhere included: writing there would
    // write through it.
    const auto taken = [](const QString &name) {
        const QFileInfo info(name);
        return info.exists() || info.isSymLink();
    };
    if (!taken(path))
        return path;
    const QFileInfo info(path);
    const QString stem = info.dir().filePath(info.completeBaseName());
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // For "a/b.PDF" the candidates are "a/b-2.PDF", "a/b-3.PDF" and so on; completeBaseName keeps
    // every dot but the last, so "x.tar.gz" becomes "x.tar-2.gz".
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(suffix);
        if (!taken(candidate))
            return candidate;
    }
}

QString archiveDraftPath(const QString &path)
{
    return path + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
}

QString archiveStore(const QString &draft, const QString &path)
{
    // The target is recomputed each round: when the move fails while the draft still exists, the
    // next round asks for a free name again; a vanished draft ends the attempts, and after 100
    // rounds the draft is removed and an empty text returned.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString target = archiveFreePath(path);
        if (util::moveToFreeName(draft, target))
            return target;
        if (!QFileInfo::exists(draft))
            break;
    }
    QFile::remove(draft);
    return {};
}

QString archiveWrite(const QByteArray &data, const QString &path)
{
    const QString draft = archiveDraftPath(path);
    if (!util::writeWhole(draft, data))
        return {};
    return archiveStore(draft, path);
}

QString fktAllArchivPfad(const QString &strRepID, const QString &strID1, qint32 lngIDDatei1, qint32 lngIDDatei2,
                         qint32 lngIDVorgang1, qint32 lngIDVorgang2)
{
    if (!plainName(strRepID) || !plainName(strID1))
        return {};
    if (!bas3::Printing::instance().PrinterExists(bas3::kPdfPrinter)) {
        warn(QStringLiteral("Der PDF-Drucker ('%1') ist nicht installiert.\rDas Dokument wird nicht archiviert.")
                 .arg(bas3::kPdfPrinter));
        return {};
    }
    const QDateTime now = Clock::now(); // the one moment of the file name

    const QVariant row = session().psyValue(173);
    const QString fixedRoot = archiveDefaultRoot();
    // The settings value is used only when it is a valid, non-Null, non-empty text; otherwise
    // documents go under the fixed root.
    const QString root = row.isValid() && !row.isNull() && !row.toString().isEmpty() ? row.toString() : fixedRoot;

    const ArchiveKind &kind = kindOf(strRepID);
    QString sub = QString::fromUtf8(kind.folder);
    sub.replace(QStringLiteral("<D1:8>"), digits(lngIDDatei1, 8))
        .replace(QStringLiteral("<D2:6>"), digits(lngIDDatei2, 6))
        .replace(QStringLiteral("<D2:8>"), digits(lngIDDatei2, 8))
        .replace(QStringLiteral("<D1:6>"), digits(lngIDDatei1, 6))
        .replace(QStringLiteral("<K>"), strRepID);
    QString folder = util::folderPrefix(root) + sub;
    // When the folder cannot be made, the document falls back to the fixed root, and the result of
    // creating that one is not checked.
    if (!QFileInfo(folder).isDir() && !util::createFolder(folder)) {
        warn(QStringLiteral("Das Verzeichnis %1 ist nicht verfügbar.\rDas Dokument wird im Standard-Verzeichnis %2 abgelegt.")
                 .arg(folder, fixedRoot));
        folder = fixedRoot;
        util::createFolder(folder);
    }

    QString name = strRepID;
    if (kind.names != Names::RecordsOnly)
        name += strID1.left(2);
    const bool files = kind.names == Names::Files;
    // Example: kind "RECH", id text "AB7" and record ids 5 and 3 give "RECHAB00000005.000003."
    // followed by the time and ".PDF"; a Files kind would take the file ids instead.
    name += digits(files ? lngIDDatei1 : lngIDVorgang1, 8) + QLatin1Char('.')
            + digits(files ? lngIDDatei2 : lngIDVorgang2, 6) + QLatin1Char('.')
            + now.toString(QStringLiteral("ddMMyyyy.HHmmss")) + QStringLiteral(".PDF");
    return archiveFreePath(util::folderPrefix(folder) + name);
}

} // namespace zy
