/*
 * Turns the values of a main-database row into the forms sv.net classic stores, and runs the
 * person and insurer checks. derivePerson and deriveInsurer read columns one by one through a
 * RowReader. Before each read they set `step`, so an exception thrown while reading leaves the
 * number of the check that was running. A column the row lacks throws. A column that is there but
 * empty or invalid returns a German refusal text instead. Checks run in a fixed order, and the
 * first refusal ends the derivation, so callers see refusals in that order.
 */
#include "svbridge/svvalues.h"

#include <QLocale>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace zy::svnet {

QString textOf(const QVariant &v)
{
    // Null and invalid variants both give an empty text, which isEmpty then counts as empty.
    if (!v.isValid() || v.isNull())
        return QString();
    // A whole double is printed without a fraction: 38.0 gives "38", while 38.5 falls through to
    // toString. Values of 1e15 or more also fall through, so the cast to qint64 only sees
    // magnitudes it can hold.
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
        const double d = v.toDouble();
        if (d == std::floor(d) && std::abs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
    }
    return v.toString();
}

namespace {

// Reads a number for weeklyHours, transitionZone and the nationality check. It returns false for
// Null, invalid or unparseable values, and then leaves `out` unspecified.
bool asNumber(const QVariant &v, double &out)
{
    if (!v.isValid() || v.isNull())
        return false;
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        out = v.toDouble();
        return true;
    // A bool counts as 1 or 0, so transitionZone(false) is false.
    case QMetaType::Bool:
        out = v.toBool() ? 1 : 0;
        return true;
    default:
        break;
    }
    // Other types are parsed as text, first in the C locale and then in the German one. "38,5"
    // fails the first parse and gives 38.5 in the second.
    const QString s = v.toString().trimmed();
    bool ok = false;
    out = s.toDouble(&ok);
    if (!ok)
        out = QLocale(QLocale::German, QLocale::Germany).toDouble(s, &ok);
    return ok;
}

// A column the row must have: reading a column it lacks is a failure, not a refusal.
QVariant field(const RowReader &row, const char *column)
{
    // The reader returns an invalid QVariant only for a missing column. A NULL that is present
    // arrives as a valid null variant and passes through this check.
    const QVariant v = row(QString::fromLatin1(column));
    if (!v.isValid())
        throw std::runtime_error(std::string("Spalte '") + column + "' nicht gefunden.");
    return v;
}

// Every refusal except the insurer-number ones is built here, with this common prefix.
QString refusal(const char *what) { return QStringLiteral("Daten unvollständig: ") + QString::fromUtf8(what); }

// A text that must be there: its step, column, width and refusal, and where it goes.
template <class Values>
struct Required {
    // The step that take() records before it reads.
    int step;
    const char *column;
    // A width of -1 keeps the whole text, as cut() passes it to QString::left.
    int width;
    // The member of Values that receives the cut text.
    QString Values::*target;
    const char *missing;
};

template <class Values>
std::optional<QString> take(const RowReader &row, const Required<Values> &r, Values &into, int &step)
{
    // The step is set before the read, so a throw from field() reports this check.
    step = r.step;
    const QVariant v = field(row, r.column);
    if (isEmpty(v))
        return refusal(r.missing);
    // The text form is cut after the emptiness test, so a value longer than the width is
    // shortened, never refused.
    into.*r.target = cut(textOf(v), r.width);
    return std::nullopt;
}

} // namespace

// QString::left returns the whole text when n is negative or at least the length.
QString cut(const QString &text, int n) { return text.left(n); }

QString dateText(const QDate &date) { return date.toString(QStringLiteral("yyyyMMdd")); }

// Accepts the types a database driver hands back for a date, and text in two forms.
QDate asDate(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString s = value.toString().trimmed();
    // Only the first ten characters are tried as ISO, so "2024-03-01T00:00:00" gives 1 March 2024.
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    // The German form is tried on the whole trimmed text, so "01.03.2024" parses but a date
    // followed by a time does not.
    if (!d.isValid())
        d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
    return d;
}

// Goes through textOf, so a numeric 0 reads "0" and is not empty, and a text of blanks is not
// empty either.
bool isEmpty(const QVariant &value) { return !value.isValid() || value.isNull() || textOf(value).isEmpty(); }

// 1 gives "001", 276 gives "276", and 1234 gives "123", because left(3) keeps only three
// characters.
QString nationality(qint64 staat) { return QStringLiteral("%1").arg(staat, 3, 10, QLatin1Char('0')).left(3); }

// mid gives an empty entry for each position past the end of a shorter key. derivePerson only
// calls this on a key of exactly four characters, so "1211" gives "1", "2", "1", "1".
std::array<QString, 4> contributionGroups(const QString &sv)
{
    std::array<QString, 4> out;
    for (int i = 0; i < 4; ++i)
        out[static_cast<size_t>(i)] = sv.mid(i, 1);
    return out;
}

// "51222" gives "512". The history test reads exactly that back from SVTatKey.
QString activityKey(const QVariant &kz) { return textOf(kz).left(3); }

// Hours become hundredths, padded to four digits: 38.5 gives "3850", 20 gives "2000" and 7.5 gives
// "0750". A value that is not a number gives a null variant holding nullptr.
QVariant weeklyHours(const QVariant &wostd)
{
    double hours = 0;
    if (!asNumber(wostd, hours))
        return QVariant::fromValue(nullptr);
    const auto n = static_cast<qint64>(std::llround(hours * 100.0));
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// 1500 gives "001500". Values of seven digits or more are not cut. 0 gives an empty text, which
// the test reads back as an empty SVBAE.
QString grossPay(qint32 brutto)
{
    if (brutto == 0)
        return QString();
    return QStringLiteral("%1").arg(brutto, 6, 10, QLatin1Char('0'));
}

// "w" gives "W" and "männlich" gives "M". An empty text stays an empty text and is not turned into
// Null.
QVariant sex(const QVariant &geschl)
{
    if (!geschl.isValid() || geschl.isNull())
        return QVariant::fromValue(nullptr);
    return textOf(geschl).left(1).toUpper();
}

// Only a value that reads as the number 0 gives false. Null, and text that parses in neither
// locale, give true.
bool transitionZone(const QVariant &gleitzone)
{
    double n = 0;
    return !(asNumber(gleitzone, n) && n == 0);
}

QVariant textOrNull(const QVariant &value, int n)
{
    if (!value.isValid() || value.isNull())
        return QVariant::fromValue(nullptr);
    return textOf(value).left(n);
}

PersonCheck derivePerson(const RowReader &row, int &step)
{
    PersonValues p;
    using R = Required<PersonValues>;
    // Every required text goes through take() on the same row and the same PersonValues.
    const auto required = [&](const R &r) { return take(row, r, p, step); };
    // Dates share this path. The column is read, and a value that is not a date gives the refusal;
    // an invalid date is never stored.
    const auto date = [&](int s, const char *column, QString PersonValues::*target,
                          const char *missing) -> std::optional<QString> {
        step = s;
        const QDate d = asDate(field(row, column));
        if (!d.isValid())
            return refusal(missing);
        p.*target = dateText(d);
        return std::nullopt;
    };

    // Steps run from 6 to 30 and skip 14. The tests expect refusals in this order, so moving a
    // check changes which refusal wins when several fields are missing.
    if (auto r = required(R{6, "name", 30, &PersonValues::surname, "Nachname fehlt."}))
        return *r;
    // The name prefix is optional. An empty value becomes Null, and anything else is cut to 20.
    step = 7;
    {
        const QVariant v = field(row, "NameVorsatz");
        p.namePrefix = isEmpty(v) ? QVariant::fromValue(nullptr) : QVariant(cut(textOf(v), 20));
    }
    for (const R &r : {R{8, "vorname", 30, &PersonValues::firstName, "Vorname fehlt."},
                       R{9, "adresse", 33, &PersonValues::street, "Adresse fehlt."},
                       R{10, "Land1", 3, &PersonValues::country, "Land fehlt."},
                       R{11, "plz", 10, &PersonValues::postCode, "PLZ fehlt."},
                       R{12, "ort", 34, &PersonValues::town, "Ort fehlt."}})
        if (auto refused = required(r))
            return *refused;
    if (auto r = date(13, "ein", &PersonValues::entryDate, "Eintrittsdatum fehlt."))
        return *r;
    if (auto r = required(R{15, "rv_nr", 12, &PersonValues::insuranceNo, "Versicherungsnummer fehlt."}))
        return *r;
    // The personnel number is optional and is never refused.
    step = 16;
    p.personnelNo = textOrNull(field(row, "persnr"), 20);
    // The nationality must read as a number, text included. A value of 276.4 is rounded to 276 and
    // then formatted as three characters.
    step = 17;
    {
        double staat = 0;
        if (!asNumber(field(row, "staat"), staat))
            return refusal("Staatsangehörigkeit fehlt.");
        p.nationality = nationality(std::llround(staat));
    }
    if (auto r = date(18, "geb", &PersonValues::birthDate, "Geburtsdatum fehlt."))
        return *r;
    step = 19;
    p.birthPlace = textOrNull(field(row, "gebort"), 34);
    step = 20;
    p.birthName = textOrNull(field(row, "gebname"), 30);
    step = 21;
    p.sex = sex(field(row, "geschl"));
    // Only a NULL is refused here. An empty text passes, and transitionZone then counts it as
    // true.
    step = 22;
    {
        const QVariant v = field(row, "Gleitzone");
        if (v.isNull())
            return refusal("Angabe zu Gleitzone fehlt.");
        p.transitionZone = transitionZone(v);
    }
    if (auto r = required(R{23, "PGS", 3, &PersonValues::personGroup, "Personengruppe fehlt."}))
        return *r;
    // The key must be exactly four characters: the tests refuse "111" and "11111" and accept
    // "1111". Step 25 is reached only after this length check.
    step = 24;
    {
        const QVariant v = field(row, "sv");
        if (isEmpty(v) || textOf(v).size() != 4)
            return refusal("SV-Schlüssel ungültig.");
        step = 25;
        p.groups = contributionGroups(textOf(v));
    }
    step = 26;
    {
        const QVariant v = field(row, "kz");
        if (isEmpty(v))
            return refusal("Tätigkeitsschlüssel fehlt.");
        p.activityKey = activityKey(v);
    }
    // B1 and B2 have width -1 and are kept whole.
    for (const R &r : {R{27, "B1", -1, &PersonValues::position, "Stellung im Beruf (B1) fehlt."},
                       R{28, "B2", -1, &PersonValues::education, "Ausbildung (B2) fehlt."},
                       R{29, "beruf1", 60, &PersonValues::occupation, "Beruf fehlt."}})
        if (auto refused = required(r))
            return *refused;
    // Weekly hours never refuse: a non-number simply becomes NULL.
    step = 30;
    p.weeklyHours = weeklyHours(field(row, "wostd"));
    return p;
}

// The insurer checks start at step 62. The refusals for the number name the insurer by the short
// name the caller passes in.
InsurerCheck deriveInsurer(const RowReader &row, const QString &shortName, int &step)
{
    InsurerValues k;
    step = 62;
    const QVariant number = field(row, "kk_nr");
    if (isEmpty(number))
        return QStringLiteral("Daten unvollständig: Betriebsnummer der Krankenkasse %1 fehlt.").arg(shortName);
    // The number must be exactly eight characters in its text form. A numeric 90000001 read as a
    // double still gives "90000001" through textOf. The tests refuse seven and nine characters.
    if (textOf(number).size() != 8)
        return QStringLiteral("Daten unvollständig: Betriebsnummer der Krankenkasse %1 ungültig.").arg(shortName);
    k.number = textOf(number);
    using R = Required<InsurerValues>;
    // The remaining columns go through take(), which moves `step` from 63 to 67.
    for (const R &r : {R{63, "kk", 50, &InsurerValues::shortName, "Kurzbezeichnung der Krankenkasse fehlt."},
                       R{64, "kkBezeichn", 50, &InsurerValues::name, "Bezeichnung der Krankenkasse fehlt."},
                       R{65, "adresse", 100, &InsurerValues::street, "Adresse der Krankenkasse fehlt."},
                       R{66, "plz", 5, &InsurerValues::postCode, "PLZ der Krankenkasse fehlt."},
                       R{67, "ort", 50, &InsurerValues::town, "Ort der Krankenkasse fehlt."}})
        if (auto refused = take(row, r, k, step))
            return *refused;
    return k;
}

} // namespace zy::svnet
