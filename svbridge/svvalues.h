#pragma once
#include "platform/zyexport.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <variant>

// The value forms of the sv.net classic database, as pure functions of what the main
// database holds; and the person and insurer values of one notification made from them.
namespace zy::svnet {

// The value as text: Null gives an empty text, a whole double its digits.
ZY_EXPORT QString textOf(const QVariant &value);
// The first n characters, nothing else changed.
ZY_EXPORT QString cut(const QString &text, int n);
// YYYYMMDD.
ZY_EXPORT QString dateText(const QDate &date);
// A date of the main database (QDate, or ISO text from SQLite); invalid when it is none.
ZY_EXPORT QDate asDate(const QVariant &value);
// Null or a text of length 0 (a text of blanks is not empty).
ZY_EXPORT bool isEmpty(const QVariant &value);
// The number written with at least three digits, then its first three characters.
ZY_EXPORT QString nationality(qint64 staat);
// The four contribution groups KV, RV, AV, PV: the characters of a four-character key.
ZY_EXPORT std::array<QString, 4> contributionGroups(const QString &sv);
// The first three characters of the key's text form.
ZY_EXPORT QString activityKey(const QVariant &kz);
// 100 times the hours, rounded, at least four digits; Null when not a number.
ZY_EXPORT QVariant weeklyHours(const QVariant &wostd);
// The digits, padded to six with zeros; empty for 0.
ZY_EXPORT QString grossPay(qint32 brutto);
// The first character in upper case; Null for Null.
ZY_EXPORT QVariant sex(const QVariant &geschl);
// False for 0, true for any other value.
ZY_EXPORT bool transitionZone(const QVariant &gleitzone);
// A text of the first n characters; Null for Null (an empty text stays empty).
ZY_EXPORT QVariant textOrNull(const QVariant &value, int n);

struct PersonValues {
    QString surname;       // 30
    QVariant namePrefix;   // 20, Null when empty
    QString firstName;     // 30
    QString street;        // 33
    QString country;       // 3
    QString postCode;      // 10
    QString town;          // 34
    QString entryDate;     // YYYYMMDD
    QString insuranceNo;   // 12
    QVariant personnelNo;  // 20, Null when Null
    QString nationality;   // 3
    QString birthDate;     // YYYYMMDD
    QVariant birthPlace;   // 34
    QVariant birthName;    // 30
    QVariant sex;          // 1
    bool transitionZone = false;
    QString personGroup;   // 3
    std::array<QString, 4> groups;
    QString activityKey;   // 3
    QString position;      // B1, whole
    QString education;     // B2, whole
    QString occupation;    // 60
    QVariant weeklyHours;
};

struct InsurerValues {
    QString number;    // kk_nr, exactly 8
    QString shortName; // 50
    QString name;      // 50
    QString street;    // 100
    QString postCode;  // 5
    QString town;      // 50
};

// A column of the row read, by name; an invalid QVariant when the row has no such column.
using RowReader = std::function<QVariant(const QString &column)>;
// A refusal text, or the values. `step` follows the checks as they run (6 to 30), so a
// failure while reading names where it stopped.
using PersonCheck = std::variant<QString, PersonValues>;
ZY_EXPORT PersonCheck derivePerson(const RowReader &row, int &step);
// The insurer checks (61 to 67) on the row of Krankenkassen read by its short name;
// a missing row is the caller's refusal.
using InsurerCheck = std::variant<QString, InsurerValues>;
ZY_EXPORT InsurerCheck deriveInsurer(const RowReader &row, const QString &shortName, int &step);

} // namespace zy::svnet
