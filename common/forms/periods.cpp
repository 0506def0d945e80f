/*
 * Builds, on first use, a list of column pairs whose second value may not fall below the first,
 * and checks typed days against it. periods() keeps the list in a function-local static.
 * periodsOf() and periodOf() look entries up by table and by either column. acceptTypedDay() asks
 * the caller for the other end of each date pair and passes both days to acceptPeriod(), which
 * warns through Prompt::message with the text from periodFaultText(). Pointers handed out point
 * into the static list, which is never changed after it is built.
 */
#include "common/forms/periods.h"

#include "platform/prompt.h"

#include <stdexcept>

namespace zy {

namespace {

QList<Period> listed()
{
    // Table and column names come from Latin-1; captions come from UTF-8 because they carry
    // umlauts. numbers stays false, so every entry made here is a date pair.
    const auto both = [](const char *table, const char *from, const char *to, const char *fromCaption,
                         const char *toCaption) {
        return Period{QString::fromLatin1(table), QString::fromLatin1(from), QString::fromLatin1(to),
                      QString::fromUtf8(fromCaption), QString::fromUtf8(toCaption)};
    };
    // A table may appear more than once: Zy.tblArbBesch has two date pairs here plus the pay rows
    // below, and Zy.tblTarife has dates as well as points.
    QList<Period> out{
        both("Zy.tblDispo", "start", "ende", "Start", "Stop"),
        both("Zy.Auftrage", "start", "ende", "Vorgangsdatum von", "Vorgangsdatum bis"),
        both("Zy.tblAufG", "start", "ende", "Vorgangsdatum von", "Vorgangsdatum bis"),
        both("Zy.tblIntUeberl", "start", "ende", "Vorgangsdatum von", "Vorgangsdatum bis"),
        both("Zy.tblTarife", "TarGiltVon", "TarGiltBis", "gültig von", "bis"),
        both("Zy.tblTarEntgelte", "TarGiltVon", "TarGiltBis", "gilt von", "gilt bis"),
        both("Zy.tblMTarife", "MTarGiltVon", "MTarGiltBis", "gilt von", "gilt bis"),
        both("Zy.tblVWL", "vwl_von", "vwl_bis", "gilt von", "gilt bis"),
        both("Zy.tblGPRSZE_Transponder", "TrGiltVon", "TrGiltBis", "gilt von", "gilt bis"),
        both("Zy.tblAusgL", "Ausgabe", "Rckgabe", "ausgegeben am", "zurückgegeben am"),
        both("Zy.tblGUnt", "Unters", "GiltBis", "durchgef. am", "gilt bis"),
        both("Zy.tblSVMeld", "von", "bis", "von", "bis"),
        both("Zy.tblProfilP", "PDatumVon", "PDatumBis", "von", "bis"),
        both("Zy.tblProfilB", "PDatumVon", "PDatumBis", "von", "bis"),
        both("Zy.tblProfilK", "PDatumVon", "PDatumBis", "von", "bis"),
        both("Zy.tblArbBesch", "F7", "F8", "von", "bis"),
        both("Zy.tblArbBesch", "F10", "F11", "von", "bis"),
    };
    // A pay group's points: "bis" is the upper end.
    out << Period{QStringLiteral("Zy.tblTarife"), QStringLiteral("QPunkteVon"), QStringLiteral("QPunkteBis"),
                  QStringLiteral("Entgeltgruppenpunkte von"), QStringLiteral("Entgeltgruppenpunkte bis"), true};
    // A person's employment and its fixed terms; applicants and clients have the same columns.
    for (const char *table : {"Zy.tblPers", "Zy.tblBew", "Zy.tblKlienten"}) {
        // All three pairs start at "ein", so a day typed into "ein" is checked against aus, probe
        // and BefristetBis in turn. The loop below chains the terms: k=2 gives BefristetBis to
        // BefristetBis2 ("1." to "2. Befristung"), and k=5 gives BefristetBis4 to BefristetBis5.
        out << both(table, "ein", "aus", "Eintrittsdatum", "Austrittsdatum")
            << both(table, "ein", "probe", "Eintrittsdatum", "Probezeit bis")
            << both(table, "ein", "BefristetBis", "Eintrittsdatum", "1. Befristung");
        // Each further fixed term follows the one before.
        for (int k = 2; k <= 5; ++k)
            out << Period{QString::fromLatin1(table),
                          k == 2 ? QStringLiteral("BefristetBis") : QStringLiteral("BefristetBis%1").arg(k - 1),
                          QStringLiteral("BefristetBis%1").arg(k), QStringLiteral("%1. Befristung").arg(k - 1),
                          QStringLiteral("%1. Befristung").arg(k)};
    }
    // The certificate's pay rows.
    for (int k = 0; k < 28; ++k) {
        // Rows lie three columns apart: k=0 gives F85_von/F85_bis as "Zeile 1", and k=27 gives
        // F166 as "Zeile 28".
        const QString row = QStringLiteral("F%1").arg(85 + 3 * k);
        out << Period{QStringLiteral("Zy.tblArbBesch"), row + QStringLiteral("_von"), row + QStringLiteral("_bis"),
                      QStringLiteral("Zeitraum von (Zeile %1)").arg(k + 1), QStringLiteral("Zeitraum bis (Zeile %1)").arg(k + 1)};
    }
    return out;
}

} // namespace

const QList<Period> &periods()
{
    // Built once, on the first call, with thread-safe static initialisation.
    static const QList<Period> all = listed();
    return all;
}

QList<const Period *> periodsOf(const QString &table, const QString &column)
{
    QList<const Period *> out;
    // A column may be the end of one period and the start of the next; BefristetBis2, for example,
    // matches two entries.
    for (const Period &p : periods())
        if (p.table.compare(table, Qt::CaseInsensitive) == 0
            && (p.from.compare(column, Qt::CaseInsensitive) == 0 || p.to.compare(column, Qt::CaseInsensitive) == 0))
            out << &p;
    return out;
}

const Period &periodOf(const QString &table, const QString &column)
{
    const QList<const Period *> found = periodsOf(table, column);
    if (found.isEmpty())
        throw std::out_of_range("no period " + table.toStdString() + "." + column.toStdString());
    // The order of listed() decides which entry wins; for tblPers and "ein" it is the ein/aus
    // pair.
    return *found.first();
}

QString periodFaultText(const Period &period, const QString &fromCaption, const QString &toCaption)
{
    // %1 takes the to caption and %2 the from caption, so the message names the later field first.
    return (period.numbers ? QStringLiteral("Der Wert im Feld '%1' liegt unter dem Wert im Feld '%2'.")
                           : QStringLiteral("Das Datum im Feld '%1' liegt vor dem Datum im Feld '%2'."))
        .arg(toCaption.isEmpty() ? period.toCaption : toCaption, fromCaption.isEmpty() ? period.fromCaption : fromCaption);
}

bool acceptPeriod(const Period &period, const QDate &from, const QDate &to, const QString &fromCaption,
                  const QString &toCaption)
{
    // A null or invalid QDate on either side passes, and so do equal days.
    if (!from.isValid() || !to.isValid() || from <= to)
        return true;
    Prompt::message(periodFaultText(period, fromCaption, toCaption), MsgIcon::Warning);
    return false;
}

bool acceptTypedDay(const QString &table, const QString &column, const QDate &typed,
                    const std::function<std::optional<QDate>(const QString &column)> &shown)
{
    for (const Period *p : periodsOf(table, column)) {
        // Number ranges are skipped, since the typed value is a day.
        if (p->numbers)
            continue;
        // When the column is not the start, it must be the end, because periodsOf matched one of
        // the two.
        const bool first = column.compare(p->from, Qt::CaseInsensitive) == 0;
        // Typing "probe" in tblPers asks shown("ein") and checks (ein, typed). A nullopt skips the
        // period.
        const std::optional<QDate> other = shown(first ? p->to : p->from);
        // The loop stops at the first refusal, so the clerk sees one message, which carries the
        // period's own captions.
        if (other && !acceptPeriod(*p, first ? typed : *other, first ? *other : typed))
            return false;
    }
    return true;
}

} // namespace zy
