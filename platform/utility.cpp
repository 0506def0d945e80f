/*
 * Implements the helpers declared in utility.h with POSIX and Linux calls. File moves and writes
 * here never replace a taken name or leave a half-written file. Draft tags tie a leftover file to
 * the process id that made it. The rest covers ISO week and month arithmetic, number text for SQL,
 * interface and process lookups through getifaddrs and /proc, an e-mail check, and the eTIN.
 * draftTag and isLeftoverDraftTag work as a pair: the tag holds getpid, and the check asks the
 * kernel whether that process still exists. keepNewFilesPrivate and ensureRuntimeFolder change
 * state of the whole process (the umask and an environment variable), so they act on everything
 * that runs afterwards.
 */
#include "platform/utility.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSysInfo>
#include <QThread>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QUrl>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace zy::util {

// Clearing every group and other bit turns a file opened with the usual 0666 into 0600 and a
// folder made with 0777 into 0700; the umask holds for the whole process, every thread included.
void keepNewFilesPrivate() { ::umask(S_IRWXG | S_IRWXO); }

// --- files -------------------------------------------------------------------

QString folderPrefix(const QString &path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

QString rightPart(int count, const QString &text)
{
    // QString::right returns the whole text for a negative count, so this guard is what makes
    // count <= 0 give an empty text.
    if (count <= 0)
        return QString();
    return text.right(count);
}

qint64 fileSize(const QString &path)
{
    const QFileInfo info(path);
    // A folder and a missing path both give -1, so 0 always means an existing empty file.
    return info.isFile() ? info.size() : -1;
}

bool fileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool moveToFreeName(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    // RENAME_NOREPLACE makes the kernel check the name and move the file in one step, failing with
    // EEXIST on a taken name, so a file appearing in between can never be replaced.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL and ENOSYS mean the kernel or file system lacks the flag; every other error, EEXIST
    // included, is a real refusal.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that kind of rename: a second link fails as well on a taken name.
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    // Between link and unlink the file has both names; only a failed unlink brings the step below.
    if (::unlink(source.constData()) == 0)
        return true;
    // Not moved after all: the file keeps its one old name.
    ::unlink(target.constData());
    return false;
}

QString draftTag()
{
    // 62 letters and digits; sizeof also counts the terminating zero, hence the "- 1" below so
    // that the zero is never picked.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString random;
    for (int i = 0; i < 8; ++i)
        random += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))]);
    // Process 4711 gives "4711-" followed by the eight random characters.
    return QStringLiteral("%1-%2").arg(qint64(::getpid())).arg(random);
}

// Not anchored, so it can sit inside a larger pattern of file names; up to ten digits take any
// process id.
QString draftTagPattern() { return QStringLiteral("[0-9]{1,10}-[A-Za-z0-9]{8}"); }

bool isLeftoverDraftTag(const QString &tag)
{
    // The same shape as draftTagPattern, but anchored to the whole tag and with the process id
    // captured.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,10})-[A-Za-z0-9]{8}$"));
    const QRegularExpressionMatch m = pattern.match(tag);
    if (!m.hasMatch())
        return false;
    const qint64 pid = m.captured(1).toLongLong();
    // Signal 0 sends nothing and only asks whether the process exists; only ESRCH (no such
    // process) counts as ended, so a process of another user (EPERM) keeps its draft. pid > 0
    // excludes 0, which kill would take as the own process group.
    if (pid == qint64(::getpid()))
        return true;
    // A process that still runs may be writing its draft right now.
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

bool writeWhole(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile writes into a temporary file, and only commit gives it the name; a short write
    // skips commit, and the temporary file is then discarded, so an old file stays as it was.
    return file.write(data) == data.size() && file.commit();
}

void ensureRuntimeFolder()
{
    // A session that already names a runtime folder is left alone.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    // A temporary folder "/tmp" and user id 1000 give "/tmp/runtime-1000".
    const QString folder = QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(::getuid());
    // mkpath also succeeds when the folder exists already, perhaps made by someone else, and
    // setPermissions fails quietly there; hence the checks below before the folder is used.
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QFileInfo info(folder);
    // A folder of someone else, or open to others, is not used: Qt then says why.
    if (info.isDir() && info.ownerId() == ::getuid()
        && (info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                  | QFile::WriteOther | QFile::ExeOther))
               == 0)
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

bool createFolder(const QString &path)
{
    // An empty path gives false without touching the disk.
    return !path.isEmpty() && QDir().mkpath(path);
}

QString parentFolder(const QString &path)
{
    QString p = path;
    // Trailing slashes go first, so "/a/b/" gives "/a"; size > 1 keeps a lone "/" intact.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    // "name" has no slash and gives empty; "/" and "/a" have the slash at 0 and give "/".
    if (slash < 0)
        return QString();
    if (slash == 0)
        return QStringLiteral("/");
    // "/home/x/file" gives "/home/x".
    return p.left(slash);
}

// --- dates -------------------------------------------------------------------

int weeksInYear(int year)
{
    // 28 December always lies in the last ISO week of its year.
    return QDate(year, 12, 28).weekNumber();
}

std::optional<QDate> dateOfWeek(int year, int week, int weekday)
{
    // The week is bounded by the year's own number of weeks, so week 53 is taken only in a 53-week
    // year.
    if (year < 1 || year > 9999 || weekday < 1 || weekday > 7 || week < 1 || week > weeksInYear(year))
        return std::nullopt;
    // 4 January always lies in ISO week 1.
    const QDate jan4(year, 1, 4);
    // dayOfWeek is 1 for Monday, so this steps back to the Monday of week 1, which can lie in the
    // year before: 4 January 2020 is a Saturday (6), and addDays(-5) gives 30 December 2019.
    const QDate monday = jan4.addDays(1 - jan4.dayOfWeek());
    // Week 10, weekday 3 of 2020: 30 December 2019 plus 63 + 2 days gives Wednesday, 4 March 2020.
    return monday.addDays(qint64(week - 1) * 7 + (weekday - 1));
}

int calendarWeek(const QDate &date)
{
    // At a year's boundary the ISO week can belong to the neighbouring year: 1 January 2021 gives
    // 53.
    return date.isValid() ? date.weekNumber() : 0;
}

QDate firstDayOfMonth(int year, int month)
{
    // A month outside 1 to 12 makes the QDate invalid; nothing else is checked.
    return QDate(year, month, 1);
}

QDate lastDayOfMonth(int year, int month)
{
    const QDate first(year, month, 1);
    // daysInMonth knows leap years: February 2024 gives 29.
    return first.isValid() ? QDate(year, month, first.daysInMonth()) : QDate();
}

QString sqlNumber(double value)
{
    // NaN and infinity have no SQL literal.
    if (!std::isfinite(value))
        return QString();
    // Fifteen significant digits, as the classic number-to-text conversion gives, so that
    // 0.1 + 0.2 reads "0.3"; then the shortest plain form of that number.
    const double rounded = QString::number(value, 'g', 15).toDouble();
    // -0.0 compares equal to 0.0, so it is written "0" as well.
    if (rounded == 0.0)
        return QStringLiteral("0");
    QLocale c = QLocale::c();
    // Without this option the C locale would write 1234567.89 as "1,234,567.89".
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    // 'f' with FloatingPointShortest gives the fewest digits that read back as the same double,
    // never an exponent: 0.1 + 0.2, rounded above to 0.3, comes out "0.3".
    return c.toString(rounded, 'f', QLocale::FloatingPointShortest);
}

bool showReportSnapshot(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.isFile())
        return false;
    // The absolute path makes the file URL independent of the working folder.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

// --- system ------------------------------------------------------------------

QString ipAddress()
{
    ifaddrs *list = nullptr;
    // The list is only allocated on success, so this early return needs no freeifaddrs.
    if (getifaddrs(&list) != 0)
        return QStringLiteral("127.0.0.1");
    QString result;
    // The loop stops at the first address found, in the order getifaddrs lists the interfaces.
    for (const ifaddrs *a = list; a && result.isEmpty(); a = a->ifa_next) {
        // Entries without an address and all non-IPv4 entries are skipped.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET)
            continue;
        if (!(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK))
            continue;
        sockaddr_in in{};
        // The family was checked above, so the entry holds a sockaddr_in; copying it gives an
        // aligned local value.
        memcpy(&in, a->ifa_addr, sizeof in);
        char text[INET_ADDRSTRLEN] = {};
        // When inet_ntop fails, result stays empty and the next interface is tried.
        if (inet_ntop(AF_INET, &in.sin_addr, text, sizeof text))
            result = QString::fromLatin1(text);
    }
    freeifaddrs(list);
    return result.isEmpty() ? QStringLiteral("127.0.0.1") : result;
}

QString operatingSystemName()
{
    return QSysInfo::prettyProductName();
}

QString userName()
{
    // The account of the effective user id comes first; the environment is asked only when the
    // password database has no name. USER comes before LOGNAME, and both unset give an empty name.
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    QString name = qEnvironmentVariable("USER");
    return name.isEmpty() ? qEnvironmentVariable("LOGNAME") : name;
}

namespace {

QString bareProgramName(QString name)
{
    name = name.trimmed();
    // Both kinds of slash count, so "C:\Prog\tool.exe" and "/usr/bin/tool" both reduce to "tool";
    // trimming first also drops the newline that ends a comm file.
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

QString readSmallFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // At most 4096 bytes; a file that cannot be opened (the process ended, or no permission) gives
    // an empty text.
    return QString::fromLocal8Bit(f.read(4096));
}

// The kernel keeps only the first 15 characters of a program name in "comm".
constexpr int CommLength = 15;

} // namespace

bool isProgramRunning(const QString &programName)
{
    const QString wanted = bareProgramName(programName);
    if (wanted.isEmpty())
        return false;
    // Only a wanted name of 15 or more characters can appear cut off in comm.
    const bool mayBeCut = wanted.size() >= CommLength;
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : entries) {
        bool numeric = false;
        // Only the numeric entries of /proc are processes.
        pid.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QString comm = bareProgramName(readSmallFile(proc.filePath(pid + QStringLiteral("/comm"))));
        // A process that ended between listing and reading gives an empty comm and is skipped.
        if (comm.isEmpty())
            continue;
        if (comm.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
        // A comm of exactly 15 characters that starts the wanted name may be cut:
        // "verylongprogramname" shows as "verylongprogram". The arguments in cmdline are separated
        // by NUL characters, so section 0 is the program.
        if (mayBeCut && comm.size() == CommLength
            && wanted.startsWith(comm, Qt::CaseInsensitive)) {
            // A cut name: the full name is the first word of the command line.
            const QString argv0 = readSmallFile(proc.filePath(pid + QStringLiteral("/cmdline"))).section(QChar(0), 0, 0);
            if (bareProgramName(argv0).compare(wanted, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

void sleepMs(int milliseconds)
{
    // msleep takes an unsigned value, so a negative count is turned into no wait here.
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void sleepPainting(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // Each round handles waiting events other than input for up to 20 ms, then sleeps 10 ms, so
    // the wait can run past the given time by about one round; 0 or less returns at once.
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(10);
    }
}

// --- mail --------------------------------------------------------------------

bool isValidEmail(const QString &address)
{
    // \z anchors at the very end, where $ would also accept a final newline; the named local group
    // is measured below.
    static const QRegularExpression pattern(QStringLiteral(
        "^(?<local>[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*)"
        "@(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?\\.)+[A-Za-z]{2,63}\\z"));
    // The overall limit of 254 characters is checked before any matching.
    if (address.size() > 254)
        return false;
    const QRegularExpressionMatch m = pattern.match(address);
    // The regular expression cannot bound the dotted local part, so its limit of 64 characters is
    // checked on the capture.
    return m.hasMatch() && m.capturedLength(QStringLiteral("local")) <= 64;
}

bool mailTo(const QString &address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // Blanks around the address are dropped; false when the desktop has no program for mailto.
    url.setPath(address.trimmed());
    return QDesktopServices::openUrl(url);
}

} // namespace zy::util

// --- eTIN --------------------------------------------------------------------

namespace zy {

namespace {

// Upper-case letters A-Z only: umlauts written out, other accents dropped, "ß" as "SS".
QString etinLetters(const QString &name)
{
    QString upper = name.toUpper();
    // toUpper comes first so that "ä" becomes "Ä" and meets these replacements: "Müller" gives
    // "MUELLER". U+1E9E is the capital sharp s.
    upper.replace(QChar(0x00C4), QLatin1String("AE"))
        .replace(QChar(0x00D6), QLatin1String("OE"))
        .replace(QChar(0x00DC), QLatin1String("UE"))
        .replace(QChar(0x1E9E), QLatin1String("SS"))
        .replace(QChar(0x00DF), QLatin1String("SS")); // toUpper keeps a lone ß in some Qt versions
    // Decomposition splits an accented letter into its base letter and a combining mark; the A-Z
    // filter below then drops the mark: "José" gives "JOSE".
    const QString decomposed = upper.normalized(QString::NormalizationForm_D);
    QString letters;
    for (const QChar ch : decomposed) {
        if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
            letters += ch;
    }
    return letters;
}

QString etinNamePart(const QString &name)
{
    QString letters = etinLetters(name);
    // "SCH" becomes a single "Y" before the consonants are counted, and Y counts as a consonant.
    letters.replace(QLatin1String("SCH"), QLatin1String("Y"));
    const auto isVowel = [](QChar c) { return QStringLiteral("AEIOU").contains(c); };
    QString part;
    for (const QChar c : letters) {
        if (part.size() < 4 && !isVowel(c))
            part += c;
    }
    for (qsizetype i = letters.size() - 1; i >= 0 && part.size() < 4; --i) {
        if (isVowel(letters.at(i)))
            part += letters.at(i);
    }
    // "OU" has no consonant and gives "UO", then "XX": "UOXX".
    while (part.size() < 4)
        part += QLatin1Char('X');
    return part;
}

int etinOddValue(QChar c)
{
    // Values of letters and digits at odd positions (1, 3, 5, ...); digits count as A to J.
    static const int odd[26] = {1,  0,  5,  7,  9,  13, 15, 17, 19, 21, 2,  4,  18,
                                20, 11, 3,  6,  8,  12, 14, 16, 10, 22, 25, 24, 23};
    // Digits take the first ten entries, so '0' counts like 'A'; the caller passes only A to Z and
    // 0 to 9.
    const int index = c.isDigit() ? c.digitValue() : c.unicode() - 'A';
    return odd[index];
}

int etinEvenValue(QChar c)
{
    // At even positions digits count their value and letters 0 to 25.
    return c.isDigit() ? c.digitValue() : c.unicode() - 'A';
}

} // namespace

QString Etin::value() const
{
    // A name without letters is refused here; etinNamePart would otherwise fill it with "XXXX".
    if (etinLetters(m_surname).isEmpty() || etinLetters(m_firstName).isEmpty())
        return QString();
    // Only this form counts: day and month of two digits and a four-digit year.
    const QDate birth = QDate::fromString(m_birthDate.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!birth.isValid())
        return QString();

    QString code = etinNamePart(m_surname) + etinNamePart(m_firstName);
    // The last two digits of the year, zero-padded: 1905 gives "05".
    code += QStringLiteral("%1").arg(birth.year() % 100, 2, 10, QLatin1Char('0'));
    // January gives 'A', December 'L'.
    code += QChar('A' + birth.month() - 1);
    code += QStringLiteral("%1").arg(birth.day(), 2, 10, QLatin1Char('0'));

    int sum = 0;
    // The index counts from 0 and positions from 1, so an even index is an odd position; the code
    // has 13 characters at this point.
    for (qsizetype i = 0; i < code.size(); ++i)
        sum += (i % 2 == 0) ? etinOddValue(code.at(i)) : etinEvenValue(code.at(i));
    // The check letter is the sum modulo 26: a sum of 30 gives 'E'.
    code += QChar('A' + sum % 26);
    return code;
}

} // namespace zy
