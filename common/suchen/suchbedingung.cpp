/*
 * Turns the three typed rows of the search window into one condition in two forms: a classic text
 * for display and an SQL part with "?" placeholders and its bound values, plus a sort list.
 * suchBedingungBauen walks the rows in order, looks up each caption in kFelder and each operator
 * in kVergleiche, and hands the pair to zeileBauen. zeileBauen writes the display text according
 * to the field's Regel and picks the bound value and its kind for db::compare. suchFelder and
 * suchVergleiche publish the two tables' captions in table order, so the window's lists and the
 * lookups use the same strings.
 */
#include "common/suchen/suchen.h"

#include "common/forms/formchanges.h"
#include "database/textcompare.h"
#include "services/zybas3/misc.h"

#include <QLocale>
#include <QRegularExpression>

namespace zy {

namespace {

// How a field's typed value becomes a value of its column.
enum class Regel {
    Text,        // quoted
    Ganzzahl,    // a whole number
    ZahlAlsText, // a whole number in a text column (SV-Schlüssel)
    Zahl,        // a number (Behinderung)
    Datum,       // a date; other text only for a text compare
    Geburtstag,  // dd.mm as 'mmdd'
    Befristet,   // 0 for N or n, else 1
    Stundenlohn, // a number, with the pay prepared
    Beschaeftigt // a date: employed on that day
};

// anzeige only goes into the display text and the sort list, while spalte is what the bound
// condition compares, so the two can differ, as for Geburtstag and Email.
struct Feld {
    const char *caption;
    const char *anzeige; // column expression of the classic text
    const char *spalte;  // column expression of the search view that is run
    Regel regel;
};

// The captions in the lists' order; the columns come only from here.
const Feld kFelder[] = {
    {"Name", "name", "name", Regel::Text},
    {"Vorname", "vorname", "vorname", Regel::Text},
    {"Beruf", "berufe", "berufe", Regel::Text},
    {"Geschlecht", "geschl", "geschl", Regel::Text},
    {"Personalnummer", "(persnr)", "persnr", Regel::Ganzzahl},
    {"beschäftigt am", "ein", "ein", Regel::Beschaeftigt},
    {"Ort", "TRIM(ort)", "TRIM(ort)", Regel::Text},
    {"Strasse", "A1", "A1", Regel::Text},
    {"PLZ", "plz", "plz", Regel::Text},
    {"Führerschein", "fschein", "fschein", Regel::Text},
    {"Tätigkeitsmerkmal", "ttg", "ttg", Regel::Text},
    {"Tätigkeitsbereich", "tber", "tber", Regel::Text},
    {"KFZ", "kfz", "kfz", Regel::Text},
    {"Eintritt", "ein", "ein", Regel::Datum},
    {"Austritt", "aus", "aus", Regel::Datum},
    {"Austrittsgrund", "KndGrund", "KndGrund", Regel::Text},
    {"Geburtstag", "BYTE_SUBSTR(geb,6,2) + BYTE_SUBSTR(geb,9,2)", "geb", Regel::Geburtstag},
    {"Geburtsdatum", "geb", "geb", Regel::Datum},
    {"Telefon", "tel", "tel", Regel::Text},
    {"Staatsangehörigkeit", "staat_tx", "staat_tx", Regel::Text},
    {"Kostenstelle", "KSt", "KSt", Regel::Ganzzahl},
    {"Befristet", "Befristet", "Befristet", Regel::Befristet},
    {"G-Unters.", "GUnt", "GUnt", Regel::Text},
    {"Status", "Status", "Status", Regel::Text},
    {"SV-Schlüssel", "sv", "sv", Regel::ZahlAlsText},
    {"Krankenkasse", "kk", "kk", Regel::Text},
    {"Stundenlohn", "(stdlohn)", "stdlohn", Regel::Stundenlohn},
    {"Behinderung", "BehGrad", "BehGrad", Regel::Zahl},
    {"Email", "STRING(Email, ' ', Email2)", "(COALESCE(Email, '') || ' ' || COALESCE(Email2, ''))", Regel::Text},
};

// Exact, case-sensitive caption match. Any text not in kFelder gives nullptr, which the builder
// turns into an invalid search. "beschäftigt am" and "Eintritt" share the column ein but differ in
// Regel.
const Feld *feldZu(const QString &caption)
{
    for (const Feld &f : kFelder)
        if (caption == QString::fromUtf8(f.caption))
            return &f;
    return nullptr;
}

struct Vergleich {
    const char *text;
    db::CompareOp op;
};
// "ungleich" and "<>" both map to NotEqual, and zeileBauen writes either one as <> in the display
// text.
const Vergleich kVergleiche[] = {
    {"=", db::CompareOp::Equal},          {"enthält", db::CompareOp::Contains},
    {"enthält nicht", db::CompareOp::NotContains}, {"ungleich", db::CompareOp::NotEqual},
    {"ähnlich", db::CompareOp::Similar},  {"<", db::CompareOp::Less},
    {">", db::CompareOp::Greater},        {"<>", db::CompareOp::NotEqual},
};

// Returns nullptr for any other text, including the empty entry that suchVergleiche appends.
const Vergleich *vergleichZu(const QString &text)
{
    for (const Vergleich &v : kVergleiche)
        if (text == QString::fromUtf8(v.text))
            return &v;
    return nullptr;
}

// These are the operators that match part of a text, and only they may search a Datum field with a
// value that is not a date.
bool istTextVergleich(db::CompareOp op)
{
    return op == db::CompareOp::Contains || op == db::CompareOp::NotContains || op == db::CompareOp::Similar;
}

// Strict: digits with an optional sign, nothing around them.
std::optional<qlonglong> ganzzahl(const QString &text)
{
    // At most 18 digits, so the value always fits a qlonglong and toLongLong cannot overflow.
    // Inputs such as "7 " or "1) OR (1=1" fail the match.
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

// Strict: digits with one optional decimal comma (or point), nothing around them.
std::optional<double> zahl(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]{1,15}([,.][0-9]{1,15})?$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    QString t = text;
    return t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// Drops one pair of enclosing single quotes so the LIKE pattern can wrap the value as '%...%'. A
// lone "'" is kept because it is shorter than two characters.
QString ohneAnfuehrung(const QString &v)
{
    if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))
        return v.mid(1, v.size() - 2);
    return v;
}

// One row turned into its classic text and its bound condition.
struct Zeile {
    QString anzeige; // "(name LIKE '%Maier%')"
    db::Comparison bedingung;
    // Cleared when the typed value does not fit the field's kind, and the builder then marks the
    // whole search invalid.
    bool gueltig = true;
};

// v is the value as the display text writes it; wertGebunden is the value bound to the condition's
// "?". Only Befristet also takes its bound 0 or 1 from v.
Zeile zeileBauen(const Feld &f, const Vergleich &vg, const QString &wert, db::Engine engine)
{
    const QString spalteAnzeige = QString::fromUtf8(f.anzeige);
    const QString spalte = QString::fromUtf8(f.spalte);
    const QString sqlDatum = bas3::Misc::instance().fktAllDateString(wert);
    // Characters 1 to 10 of the date text are read as an ISO date, which skips the leading quote
    // of a text like '2021-06-01'. An empty text leaves datum invalid.
    const QDate datum = sqlDatum.isEmpty() ? QDate() : QDate::fromString(sqlDatum.mid(1, 10), Qt::ISODate);

    // The value as the classic text writes it.
    QString v;
    switch (f.regel) {
    case Regel::Ganzzahl: case Regel::ZahlAlsText: case Regel::Zahl: v = wert; break;
    case Regel::Datum:
        // The geb column writes the date text even when the input is not a date. The other date
        // columns fall back to the typed text, quoted.
        v = f.spalte == QByteArrayLiteral("geb") ? sqlDatum : (sqlDatum.isEmpty() ? quoteSqlText(wert) : sqlDatum);
        break;
    case Regel::Beschaeftigt: v = sqlDatum.isEmpty() ? quoteSqlText(wert) : sqlDatum; break;
    // Reorders dd.mm to mmdd: "05.03." gives '0305', matching the BYTE_SUBSTR column text.
    case Regel::Geburtstag: v = quoteSqlText(wert.mid(3, 2) + wert.left(2)); break;
    case Regel::Befristet:
        v = wert == QLatin1String("N") || wert == QLatin1String("n") ? QStringLiteral("0") : QStringLiteral("1");
        break;
    case Regel::Stundenlohn: {
        const auto d = zahl(wert);
        // Writes a parsed number with a point, so "13,5" becomes 13.5. A value that does not parse
        // is written as typed and later makes the row invalid.
        v = d ? QString::number(*d, 'g', 15) : wert;
        break;
    }
    case Regel::Text: v = quoteSqlText(wert); break;
    }

    Zeile z;
    // Beschaeftigt returns early. With < or > it compares the entry date. Any other operator asks
    // whether the day lies between entry and exit, where a missing exit counts as still employed,
    // and the same date is bound twice. An input that is not a date makes the row invalid.
    if (f.regel == Regel::Beschaeftigt) {
        if (vg.op == db::CompareOp::Less || vg.op == db::CompareOp::Greater) {
            z.anzeige = QStringLiteral("(ein %1 %2)").arg(QString::fromUtf8(vg.text), v);
            z.bedingung = db::compare(engine, spalte, db::ValueKind::Date, vg.op, datum);
        } else {
            z.anzeige = QStringLiteral("(ein <= %1) AND ((aus >= %1) OR (aus IS NULL))").arg(v);
            z.bedingung = {QStringLiteral("((ein <= ?) AND ((aus >= ?) OR (aus IS NULL)))"), {datum, datum}};
        }
        z.gueltig = datum.isValid();
        return z;
    }

    switch (vg.op) {
    case db::CompareOp::Equal:
        if (v == QLatin1String("'*'"))
            z.anzeige = QStringLiteral("(%1 IS NOT NULL)").arg(spalteAnzeige);
        else if (v == QLatin1String("'-'"))
            z.anzeige = QStringLiteral("(%1 IS NULL)").arg(spalteAnzeige);
        else
            z.anzeige = QStringLiteral("(%1=%2)").arg(spalteAnzeige, v);
        break;
    case db::CompareOp::Contains: z.anzeige = QStringLiteral("(%1 LIKE '%%2%')").arg(spalteAnzeige, ohneAnfuehrung(v)); break;
    case db::CompareOp::NotContains:
        z.anzeige = QStringLiteral("(%1 NOT LIKE '%%2%')").arg(spalteAnzeige, ohneAnfuehrung(v));
        break;
    case db::CompareOp::Similar: z.anzeige = QStringLiteral("(SOUNDEX(%1) = SOUNDEX(%2))").arg(spalteAnzeige, v); break;
    default: z.anzeige = QStringLiteral("(%1%2%3)").arg(spalteAnzeige, QString::fromUtf8(vg.text), v); break;
    }
    // NotEqual first falls to the default and is rewritten here, so "ungleich" also shows as <>:
    // Geschlecht ungleich W gives (geschl<>'W').
    if (vg.op == db::CompareOp::NotEqual)
        z.anzeige = QStringLiteral("(%1<>%2)").arg(spalteAnzeige, v);

    // A '*' or '-' value under = binds nothing and keeps the row valid, whatever the field's
    // Regel.
    const bool stern = vg.op == db::CompareOp::Equal && (v == QLatin1String("'*'") || v == QLatin1String("'-'"));
    if (stern) {
        z.bedingung = db::compare(engine, spalte, db::ValueKind::Text,
                                  v == QLatin1String("'*'") ? db::CompareOp::IsSet : db::CompareOp::IsEmpty, {});
        return z;
    }

    // The bound value of the column's kind; a value that does not fit makes the search invalid.
    db::ValueKind art = db::ValueKind::Text;
    QVariant wertGebunden;
    // Each Regel chooses the kind and the value. A case that leaves wertGebunden unset, such as "7
    // " for Kostenstelle or "viel" for Stundenlohn, makes the row invalid below.
    switch (f.regel) {
    case Regel::Text: wertGebunden = wert; break;
    case Regel::Ganzzahl:
        if (const auto n = ganzzahl(wert)) {
            art = db::ValueKind::Number;
            wertGebunden = *n;
        }
        break;
    case Regel::ZahlAlsText:
        // The column holds text, so the typed digits are bound as text; the check only requires
        // them to be digits.
        if (ganzzahl(wert))
            wertGebunden = wert;
        break;
    case Regel::Zahl: case Regel::Stundenlohn:
        if (const auto d = zahl(wert)) {
            art = db::ValueKind::Number;
            wertGebunden = *d;
        }
        break;
    case Regel::Befristet:
        art = db::ValueKind::Number;
        wertGebunden = v.toInt();
        break;
    case Regel::Geburtstag:
        art = db::ValueKind::MonthDay;
        wertGebunden = wert.mid(3, 2) + wert.left(2);
        break;
    // A value that is not a date stays usable only for contains, not-contains and similar. With =,
    // < or > it leaves the row invalid, as "gestern" does for Eintritt.
    case Regel::Datum:
        art = db::ValueKind::Date;
        if (datum.isValid())
            wertGebunden = datum;
        else if (istTextVergleich(vg.op))
            wertGebunden = wert; // searched in the date's ISO text
        break;
    case Regel::Beschaeftigt: break;
    }
    // The condition is left empty here; the builder clears the sql anyway, because the status can
    // then no longer be Gueltig.
    if (!wertGebunden.isValid()) {
        z.gueltig = false;
        return z;
    }
    z.bedingung = db::compare(engine, spalte, art, vg.op, wertGebunden);
    return z;
}

} // namespace

// Built once from kFelder, so the window's list and feldZu always share the same captions.
const QStringList &suchFelder()
{
    static const QStringList list = [] {
        QStringList l;
        for (const Feld &f : kFelder)
            l << QString::fromUtf8(f.caption);
        return l;
    }();
    return list;
}

const QStringList &suchVergleiche()
{
    static const QStringList list = [] {
        QStringList l;
        for (const Vergleich &v : kVergleiche)
            l << QString::fromUtf8(v.text);
        // The trailing empty entry lets an operator box stay blank; a row with a blank operator
        // takes no part.
        l << QString();
        return l;
    }();
    return list;
}

// Row 1 opens a group that is closed at the end. With rows A, B and C this gives A c1 (B c2 C);
// with only rows A and C it gives A c2 C. The first row that takes part writes its connector into
// text but never into sql.
SuchBedingung suchBedingungBauen(const SuchEingabe &eingabe, db::Engine engine)
{
    SuchBedingung b;
    bool gruppe = false;
    bool erste = true;
    QStringList sortierung;
    for (int n = 0; n < 3; ++n) {
        const SuchZeile &z = eingabe.zeilen.at(static_cast<size_t>(n));
        // A row with an empty field, operator or value takes no part and needs no conjunction.
        if (z.feld.isEmpty() || z.wert.isEmpty() || z.vergleich.isEmpty())
            continue;
        const Feld *f = feldZu(z.feld);
        const Vergleich *vg = vergleichZu(z.vergleich);
        if (!f) { // no caption of the list: the search cannot be run
            b.status = SuchBedingung::Status::Ungueltig;
            continue;
        }
        // A caption typed in any earlier row, even one that took no part, adds no second sort
        // entry. "Name" with a blank operator followed by "Name" = "Meyer" gives an empty sort
        // list.
        bool wiederholt = false;
        for (int m = 0; m < n; ++m)
            wiederholt = wiederholt || eingabe.zeilen.at(static_cast<size_t>(m)).feld == z.feld;
        if (!wiederholt)
            sortierung << QString::fromUtf8(f->anzeige) << z.feld;

        QString verbinder = QStringLiteral(" AND ");
        if (n > 0) {
            // The conjunction before row n is verknuepfung[n-1]. Anything but UND or ODER stops
            // the whole build and returns everything empty, even if earlier rows were valid.
            const QString &l = eingabe.verknuepfung.at(static_cast<size_t>(n - 1));
            if (l == QLatin1String("UND"))
                verbinder = QStringLiteral(" AND ");
            else if (l == QLatin1String("ODER"))
                verbinder = QStringLiteral(" OR ");
            else
                return SuchBedingung{SuchBedingung::Status::OhneVerknuepfung, {}, {}, {}, {}, false};
        }
        if (!vg)
            continue; // another operator adds nothing
        // Only row 1 opens the bracket, and gruppe remembers this so the bracket is closed after
        // the loop.
        const QString klammer = n == 1 ? QStringLiteral("(") : QString();
        gruppe = gruppe || n == 1;
        const Zeile zeile = zeileBauen(*f, *vg, z.wert, engine);
        b.text += verbinder + klammer + zeile.anzeige;
        b.sql += (erste ? QString() : verbinder) + klammer + zeile.bedingung.sql;
        b.values << zeile.bedingung.values;
        erste = false;
        b.stundenlohn = b.stundenlohn || f->regel == Regel::Stundenlohn;
        // Once a row is invalid the status stays Ungueltig; only Leer turns into Gueltig.
        if (!zeile.gueltig)
            b.status = SuchBedingung::Status::Ungueltig;
        else if (b.status == SuchBedingung::Status::Leer)
            b.status = SuchBedingung::Status::Gueltig;
    }
    if (gruppe) {
        b.text += QLatin1Char(')');
        b.sql += QLatin1Char(')');
    }
    b.sortierung = sortierung.join(QLatin1Char(';'));
    // An empty or invalid search leaves no sql or values to run, but text and sortierung are kept
    // for display.
    if (b.status != SuchBedingung::Status::Gueltig) {
        b.sql.clear();
        b.values.clear();
    }
    return b;
}

} // namespace zy
