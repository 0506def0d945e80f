/*
 * Folds German text for comparison that ignores case and umlauts, computes SOUNDEX codes, and
 * builds SQL condition fragments for both SQLite and PostgreSQL. On SQLite the C++ functions
 * foldForCompare, soundex and compareNames are registered on a connection as zy_fold, zy_soundex
 * and the zy_name collation. On PostgreSQL, matching SQL and plpgsql functions and an ICU
 * collation are created in the zy schema from the DDL strings here. compare and byName emit these
 * names, so registerSqliteFunctions must have run on an SQLite connection before their SQL is
 * executed there.
 */
#include "database/textcompare.h"

#include "database/dberror.h"
#include "platform/locale.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace zy::db {

namespace {

// A character's SOUNDEX digit; '\0' for vowels and Y (they separate equal digits),
// '-' for H and W (they do not).
char soundexDigit(char c)
{
    // Only uppercase ASCII arrives here: soundex keeps the folded letters a to z and shifts them
    // to uppercase first.
    switch (c) {
    case 'B': case 'F': case 'P': case 'V': return '1';
    case 'C': case 'G': case 'J': case 'K': case 'Q': case 'S': case 'X': case 'Z': return '2';
    case 'D': case 'T': return '3';
    case 'L': return '4';
    case 'M': case 'N': return '5';
    case 'R': return '6';
    case 'H': case 'W': return '-';
    default: return '\0';
    }
}

QString function(Engine engine, const char *name)
{
    // On PostgreSQL the functions live in the zy schema created by postgresFunctionDdl; on SQLite
    // the registered functions carry no schema prefix.
    return (engine == Engine::PostgreSQL ? QStringLiteral("zy.") : QString()) + QString::fromLatin1(name);
}

// Typed % and _ are searched as themselves.
QString likeEscaped(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        // The backslash is escaped as well, because compare declares it as the LIKE escape
        // character; "10%_a" becomes "10\%\_a".
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString asText(sqlite3_value *v)
{
    // sqlite3_value_text is called before sqlite3_value_bytes so the length counts the UTF-8 bytes
    // of the converted text.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(bytes, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is destroyed when this function
    // returns.
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void sqliteFold(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // NULL stays NULL, so a folded NULL column still matches IS NULL and never equals a bound
    // value.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        resultText(ctx, foldForCompare(asText(argv[0])));
}

void sqliteSoundex(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        resultText(ctx, soundex(asText(argv[0])));
}

int sqliteNameCollation(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    // SQLite passes lengths and no terminating zero, so both sides are decoded by length.
    return compareNames(QString::fromUtf8(static_cast<const char *>(a), lengthA),
                        QString::fromUtf8(static_cast<const char *>(b), lengthB));
}

} // namespace

QString byName(Engine engine, const QString &expression)
{
    return expression + (engine == Engine::PostgreSQL ? QStringLiteral(" COLLATE zy.zy_name")
                                                      : QStringLiteral(" COLLATE zy_name"));
}

QString byName(Engine engine, const QStringList &expressions)
{
    QStringList terms;
    for (const QString &e : expressions)
        terms << byName(engine, e);
    return terms.join(QStringLiteral(", "));
}

QString postgresCollationDdl()
{
    // German is the root order of ICU; level 1 leaves accents and case out, and
    // PostgreSQL breaks a tie by the bytes, as compareNames does.
    return QStringLiteral("CREATE COLLATION zy.zy_name (provider = icu, locale = 'de-u-ks-level1')");
}

// Only ASCII A to Z, the umlauts and ß are changed; every other character, such as 'É', passes
// unchanged. Because ß becomes "ss", the result can be longer than the input: "Straße" becomes
// "strasse".
QString foldForCompare(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            out += QChar(char16_t(u + 32));
        else if (u == u'Ä' || u == u'ä')
            out += QLatin1Char('a');
        else if (u == u'Ö' || u == u'ö')
            out += QLatin1Char('o');
        else if (u == u'Ü' || u == u'ü')
            out += QLatin1Char('u');
        else if (u == u'ß')
            out += QStringLiteral("ss");
        else
            out += c;
    }
    return out;
}

QString soundex(const QString &text)
{
    QByteArray letters;
    for (const QChar c : foldForCompare(text)) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            letters += char(u - 32);
    }
    // Text with no letters a to z after folding gives an empty code; the PostgreSQL function also
    // returns '' in that case.
    if (letters.isEmpty())
        return QString();
    // For "Müller" the letters are MULLER: M is kept and gives last = 5, U clears last, L adds 4,
    // the second L repeats 4 and is dropped, E clears last, R adds 6, and padding gives "M460".
    QByteArray out(1, letters.at(0));
    char last = soundexDigit(letters.at(0));
    // An initial H or W leaves no digit behind, so the next consonant's digit is never suppressed
    // as a repeat of it.
    if (last == '-')
        last = '\0';
    for (int i = 1; i < letters.size() && out.size() < 4; ++i) {
        const char d = soundexDigit(letters.at(i));
        // H and W do not update last, so equal digits on either side of them merge. For ASHCRAFT,
        // the C after S-H is dropped and the result is "A261".
        if (d == '-')
            continue;
        if (d != '\0' && d != last)
            out += d;
        last = d;
    }
    while (out.size() < 4)
        out += '0';
    return QString::fromLatin1(out);
}

Comparison compare(Engine engine, const QString &column, ValueKind kind, CompareOp op, const QVariant &value)
{
    // IsSet and IsEmpty ignore kind and value and bind no parameters.
    if (op == CompareOp::IsSet)
        return {QStringLiteral("(%1 IS NOT NULL)").arg(column), {}};
    if (op == CompareOp::IsEmpty)
        return {QStringLiteral("(%1 IS NULL)").arg(column), {}};

    const bool text = kind == ValueKind::Text;
    QString col = column;
    if (text)
        col = function(engine, "zy_fold") + QLatin1Char('(') + column + QLatin1Char(')');
    else if (kind == ValueKind::MonthDay)
        col = engine == Engine::PostgreSQL ? QStringLiteral("to_char(%1, 'MMDD')").arg(column)
                                           : QStringLiteral("strftime('%m%d', %1)").arg(column);
    // LIKE on columns that are neither text nor month-day goes through a cast to text. Dates in
    // the typed value are written in ISO form.
    const QString asColumnText = text || kind == ValueKind::MonthDay ? col : QStringLiteral("CAST(%1 AS TEXT)").arg(column);
    // Text comparisons fold both the column and the bound value, so "MÜLLER" equals a stored
    // "Muller".
    const QVariant bound = text ? QVariant(foldForCompare(value.toString())) : value;
    const QString typed = value.metaType().id() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate)
                                                                      : value.toString();

    switch (op) {
    case CompareOp::Equal: return {QStringLiteral("(%1 = ?)").arg(col), {bound}};
    case CompareOp::NotEqual: return {QStringLiteral("(%1 <> ?)").arg(col), {bound}};
    case CompareOp::Less: return {QStringLiteral("(%1 < ?)").arg(col), {bound}};
    case CompareOp::Greater: return {QStringLiteral("(%1 > ?)").arg(col), {bound}};
    case CompareOp::Contains:
    case CompareOp::NotContains:
        // The pattern is wrapped in % so the typed text matches anywhere in the value, and ESCAPE
        // '\' pairs with likeEscaped.
        return {QStringLiteral("(%1 %2 ? ESCAPE '\\')")
                    .arg(asColumnText, op == CompareOp::Contains ? QStringLiteral("LIKE") : QStringLiteral("NOT LIKE")),
                {QStringLiteral("%") + likeEscaped(text ? foldForCompare(typed) : typed) + QStringLiteral("%")}};
    case CompareOp::Similar:
        // For text the raw column is passed, because zy_soundex folds its argument itself.
        return {QStringLiteral("(%1(%2) = ?)").arg(function(engine, "zy_soundex"), text ? column : asColumnText),
                {soundex(typed)}};
    default: break;
    }
    // An operator not handled above yields an empty Comparison.
    return {};
}

void registerSqliteFunctions(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    // The driver handle is checked by type name before it is cast to sqlite3*.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("Die SQLite-Verbindung gibt ihren Zugriff nicht heraus."), QString());
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.constData());
    // SQLITE_DETERMINISTIC tells SQLite that the same input always yields the same output, which
    // lets it use these functions in index expressions.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_function_v2(h, "zy_fold", 1, flags, nullptr, sqliteFold, nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_create_function_v2(h, "zy_soundex", 1, flags, nullptr, sqliteSoundex, nullptr, nullptr, nullptr)
               != SQLITE_OK
        || sqlite3_create_collation_v2(h, "zy_name", SQLITE_UTF8, nullptr, sqliteNameCollation, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(h)), QString());
}

QStringList postgresFunctionDdl()
{
    // The same folding and SOUNDEX as foldForCompare and soundex above.
    return {
        QStringLiteral("CREATE FUNCTION zy.zy_fold(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ "
                       "SELECT replace(translate(t, 'ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜäöü', "
                       "'abcdefghijklmnopqrstuvwxyzaouaou'), 'ß', 'ss') $$"),
        QStringLiteral(
            "CREATE FUNCTION zy.zy_soundex(t text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$\n"
            "DECLARE s text; r text; c text; d text; last text := '';\n"
            "BEGIN\n"
            "  IF t IS NULL THEN RETURN NULL; END IF;\n"
            "  s := upper(regexp_replace(zy.zy_fold(t), '[^a-z]', '', 'g'));\n"
            "  IF s = '' THEN RETURN ''; END IF;\n"
            "  r := substr(s, 1, 1);\n"
            "  FOR i IN 1..length(s) LOOP\n"
            "    c := substr(s, i, 1);\n"
            "    d := CASE WHEN c IN ('B','F','P','V') THEN '1' WHEN c IN ('C','G','J','K','Q','S','X','Z') THEN '2'\n"
            "              WHEN c IN ('D','T') THEN '3' WHEN c = 'L' THEN '4' WHEN c IN ('M','N') THEN '5'\n"
            "              WHEN c = 'R' THEN '6' WHEN c IN ('H','W') THEN '-' ELSE '' END;\n"
            "    IF i > 1 AND d <> '-' THEN\n"
            "      IF d <> '' AND d <> last THEN r := r || d; END IF;\n"
            "      EXIT WHEN length(r) = 4;\n"
            "    END IF;\n"
            "    IF d <> '-' THEN last := d; END IF;\n"
            "  END LOOP;\n"
            "  RETURN rpad(r, 4, '0');\n"
            "END $$"),
    };
}

} // namespace zy::db
