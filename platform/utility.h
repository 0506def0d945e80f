#pragma once
#include "platform/zyexport.h"

#include <QDate>
#include <QString>
#include <optional>

// Small file, date, system and mail helpers that every library of the system uses.
namespace zy::util {

// --- files -------------------------------------------------------------------

// The folder ready to have a file name appended: ends in "/" (empty stays empty).
ZY_EXPORT QString folderPrefix(const QString &path);
// The last `count` characters of `text`; the whole text when it is shorter, empty for count <= 0.
ZY_EXPORT QString rightPart(int count, const QString &text);
// Size in bytes; -1 when there is no such file.
ZY_EXPORT qint64 fileSize(const QString &path);
// True when `path` names an existing file (not a folder).
ZY_EXPORT bool fileExists(const QString &path);
// Moves a file to a name that must be free, in one step: false when that name is
// taken (it is never replaced) or the move fails, and the file then keeps its old name
// only. QFile::rename would copy over a file that appears under the name in the meantime.
ZY_EXPORT bool moveToFreeName(const QString &from, const QString &to);
// A part of a draft's name that no person would choose: the process id and a random part
// ("4711-q3ZxA9bK"). A run removes a draft left behind only by this tag, and only when the
// process that made it has ended (or is this one).
ZY_EXPORT QString draftTag();
// Whether `tag` is such a tag of this process or of one that has ended.
ZY_EXPORT bool isLeftoverDraftTag(const QString &tag);
// The pattern of a draft tag, to be put into a pattern of names.
ZY_EXPORT QString draftTagPattern();
// Writes `data` as the file `path`: into a new file beside it that takes the name only
// once it is whole, so that a failure (a full disk) leaves an old file as it was.
ZY_EXPORT bool writeWhole(const QString &path, const QByteArray &data);
// Creates the folder with every missing parent; true when it exists afterwards.
ZY_EXPORT bool createFolder(const QString &path);
// Files and folders the program creates from now on are its user's alone (0600 and
// 0700): they hold personal data.
ZY_EXPORT void keepNewFilesPrivate();
// Before the application object: the user's private runtime folder where the desktop
// session gave none, so that Qt needs not warn about it on the console.
ZY_EXPORT void ensureRuntimeFolder();
// The folder that holds `path` (a file or a folder), without a final "/";
// "/" for the root and for entries directly under it, empty when the path has no folder part.
ZY_EXPORT QString parentFolder(const QString &path);

// --- dates -------------------------------------------------------------------

// The day of ISO week `week` of `year`, weekday 1 (Monday) to 7 (Sunday). nullopt where the
// year has no such week (week 53 of a year with 52 weeks) or an argument is out of range.
ZY_EXPORT std::optional<QDate> dateOfWeek(int year, int week, int weekday);
// ISO calendar week (1 to 53) of a date; 0 for an invalid date.
ZY_EXPORT int calendarWeek(const QDate &date);
// Number of ISO weeks of a year (52 or 53).
ZY_EXPORT int weeksInYear(int year);
// First and last day of a month; an invalid date for a month outside 1 to 12.
ZY_EXPORT QDate firstDayOfMonth(int year, int month);
ZY_EXPORT QDate lastDayOfMonth(int year, int month);

// A number as SQL writes it: point as decimal separator, no grouping, no exponent,
// at most 15 significant digits ("12.5", "-0.75", "1234567.89"). Empty for NaN and infinity.
ZY_EXPORT QString sqlNumber(double value);

// Opens a report snapshot file in the program the desktop associates with it.
// False when the file does not exist or nothing could open it.
ZY_EXPORT bool showReportSnapshot(const QString &fileName);

// --- system ------------------------------------------------------------------

// IPv4 address of the workstation: the first interface that is up and not loopback;
// "127.0.0.1" when there is none.
ZY_EXPORT QString ipAddress();
// Name of the operating system, e.g. "Debian GNU/Linux 12 (bookworm)".
ZY_EXPORT QString operatingSystemName();
// Name of the logged-in user of the operating system.
ZY_EXPORT QString userName();
// True when a process of that program runs. The name is compared without case,
// without a folder part and without a final ".exe".
ZY_EXPORT bool isProgramRunning(const QString &programName);
// Blocks the calling thread for `milliseconds` (nothing for 0 or less).
ZY_EXPORT void sleepMs(int milliseconds);
// Waits while the windows keep painting; user input waits until the time has passed.
ZY_EXPORT void sleepPainting(int milliseconds);

// --- mail --------------------------------------------------------------------

// True for an address of the form local@domain.tld without blanks: the local part is one
// or more atoms of RFC 5322 (letters, digits, ! # $ % & ' * + / = ? ^ _ ` { | } ~ -) joined by
// single dots (at most 64 characters); the domain has at least two labels of letters, digits and
// inner hyphens (at most 63 characters each), the last one letters only and at least two long;
// at most 254 characters in all. ASCII only.
ZY_EXPORT bool isValidEmail(const QString &address);
// Opens a new mail to `address` in the desktop's mail program ("mailto:").
ZY_EXPORT bool mailTo(const QString &address);

} // namespace zy::util

namespace zy {

// The eTIN (the 14-character wage-tax transfer number an employer derives for an employee):
// four letters of the surname, four of the first name, the birth date as year (2 digits),
// month letter (A = January ... L = December) and day (2 digits), then a check letter.
// A name part takes the first four consonants (umlauts written out, "ß" as "SS", "SCH" as "Y",
// everything that is not a letter dropped), then vowels from the end of the name, then "X".
class ZY_EXPORT Etin {
public:
    void setSurname(const QString &surname) { m_surname = surname; }
    void setFirstName(const QString &firstName) { m_firstName = firstName; }
    // Birth date written "dd.mm.yyyy".
    void setBirthDate(const QString &date) { m_birthDate = date; }

    // The eTIN; empty when a name holds no letter or the birth date is not a valid date.
    QString value() const;

private:
    QString m_surname;
    QString m_firstName;
    QString m_birthDate;
};

} // namespace zy
