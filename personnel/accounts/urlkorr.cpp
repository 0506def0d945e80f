/*
 * Corrects one year of an employee's vacation account, month by month. The code reads the entry
 * date and, for someone who joined before the year, the previous December's balance as carry-over.
 * It then reads the year's account rows into a 13-slot array and chains each month's new values
 * from the month before through computeMonth. The old and new values are shown in a yes/no
 * question, and on Yes each row is updated in one transaction. An update only succeeds while the
 * row still holds the values first read. The variable step records how far the run got, for the
 * error routine.
 */
#include "personnel/accounts/urlkorr.h"

#include "common/forms/griddatacontrol.h"
#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "database/sqlparts.h"
#include "personnel/record/paydata/urlaubsanspruch.h"
#include "personnel/record/personkind.h"
#include "platform/locale.h"
#include "platform/prompt.h"
#include "platform/utility.h"
#include "platform/variant.h"

#include <QDate>
#include <array>

namespace zy {

namespace {

// A function-local static, so the hook survives between calls. It stays empty until
// setUrlKorrUpdateHook sets it.
std::function<void(int)> &updateHook()
{
    static std::function<void(int)> hook;
    return hook;
}

// A date value, or the text of one as the window shows it; invalid otherwise.
QDate asDate(const QVariant &v)
{
    // Date and date-time values are taken as they are. Text is trimmed and parsed as day, month
    // and four-digit year separated by dots, with leading zeros optional.
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate();
    if (!vb::hasValue(v) || v.typeId() != QMetaType::QString)
        return QDate();
    return QDate::fromString(v.toString().trimmed(), QStringLiteral("d.M.yyyy"));
}

// Bound as the double that reads like the single ("0,1" stays 0.1).
double stored(float value) { return QString::number(static_cast<double>(value), 'g', 7).toDouble(); }

// Null, empty or non-numeric values count as 0.
float number(const QVariant &v) { return vb::isNumeric(v) ? static_cast<float>(vb::toDouble(v)) : 0.0f; }

// A single-precision number as the user's locale writes it ("27,5").
QString numberText(float value)
{
    QLocale locale = germanLocale();
    // Without group separators, 1234.5 is written as "1234,5" rather than with a thousands mark.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<double>(value), 'g', 7);
}

// One month of the year. Slot 0 of the array is never filled from the database and stays all zeros
// as January's "previous". The field row is true only where the year has an account row for the
// month.
struct Month {
    bool row = false;
    float taken = 0;      // gen.
    float carriedOld = 0; // Vorj. Alt
    float yearOld = 0;    // Jahr Alt
    float claim = 0;      // Anspr.
    float carriedNew = 0; // Vorj. Neu
    float yearNew = 0;    // Jahr Neu
    float balance = 0;
    // UMonat, kto_urlvj and kto_url as read: the correction is written only while they are stored so.
    QVariantList asRead;
};

// The columns a month's correction is computed from.
const char *const kReadColumns[] = {"UMonat", "kto_urlvj", "kto_url"};

// Only ein is used by computeMonth; aus is read but not consulted.
struct EmploymentSpan {
    QDate ein;
    QDate aus;
};

// Step 9208 onwards for one month, from the month before.
void computeMonth(Month &m, const Month &previous, int month, const QDate &first, const EmploymentSpan &p,
                  const std::optional<QDate> &typedExit, float carryOver)
{
    // Compares the month's last day with the entry date, so the month in which the employee joins
    // counts as employed.
    const bool beforeEntry = util::lastDayOfMonth(first.year(), first.month()) < p.ein;
    // A month without a row still passes the balance on, so the next month with a row builds on
    // it.
    if (!m.row) {
        if (beforeEntry) {
            m.balance = m.claim;
        } else {
            m.yearNew = previous.balance;
            m.balance = previous.balance;
            m.carriedNew = 0;
        }
        return;
    }
    // The month containing the exit is still computed normally; only months starting after a valid
    // typed exit are zeroed.
    const bool afterExit = typedExit && typedExit->isValid() && first > *typedExit;
    if (beforeEntry || afterExit) {
        m.yearNew = 0;
        m.carriedNew = 0;
        m.balance = m.claim;
        return;
    }
    // Example: January, carryOver 5, claim 2, taken 3. Since 5 ≥ 3, carriedNew is 2 and yearNew 2.
    // February, claim 4, taken 4: carried 2 < 4 and the increment is 2. So yearNew = 2 + 2 − (4 −
    // 2) = 2 and carriedNew is 0.
    const float carried = month == 1 ? carryOver : previous.carriedNew;
    const float increment = month == 1 ? m.claim : m.claim - previous.claim;
    m.yearNew = month == 1 ? m.claim : previous.balance + increment;
    if (carried >= m.taken) {
        m.carriedNew = carried - m.taken;
    } else {
        m.yearNew -= m.taken - carried;
        m.carriedNew = 0;
    }
    m.balance = m.yearNew;
}

} // namespace

namespace personal {
// Replaces any earlier hook; passing an empty function removes it.
void setUrlKorrUpdateHook(std::function<void(int)> hook) { updateHook() = std::move(hook); }
} // namespace personal

QVariant fktPerUrlKorr(const QVariant &varPNr, const QVariant &varMandant, qint32 lngJahr,
                       std::optional<QVariant> varAustritt)
{
    int step = 9200;
    QString sql;
    try {
        step = 9201;
        // Wrong kind, a year of 0 or below, or a non-numeric key ends the call with no message.
        if (personnel().personKind != static_cast<quint8>(PersonKind::Employee) || lngJahr <= 0
            || !vb::isNumeric(varPNr) || !vb::isNumeric(varMandant))
            return {};
        const qint32 nr = vb::toLong(varPNr), fil = vb::toLong(varMandant);
        const QSqlDatabase db = session().cnDAO();

        step = 9202;
        sql = QStringLiteral("SELECT ein, aus FROM Zy.tblPers WHERE (persnr=?) AND (Fil=?);");
        EmploymentSpan person;
        {
            db::Result row = db::exec(db, sql, {nr, fil});
            step = 9203;
            // A person missing from tblPers also ends the call silently.
            if (!row.next())
                return {};
            person = {db::value(row, 0).toDate(), db::value(row, 1).toDate()};
        }
        step = 9204;
        if (!person.ein.isValid()) {
            Prompt::message(QStringLiteral("Bitte Eintrittsdatum angeben!"), MsgIcon::Information);
            return {};
        }

        step = 9205;
        float carryOver = 0;
        // The carry-over is only read for entries before the year's first day. A missing or
        // non-numeric December value counts as 0.
        if (person.ein < QDate(lngJahr, 1, 1)) {
            sql = QStringLiteral("SELECT kto_url FROM Zy.AZKto WHERE (persnr=?) AND (Fil=?) AND (jahr=?) AND (monat=12);");
            step = 9206;
            carryOver = number(db::scalar(db, sql, {nr, fil, lngJahr - 1}));
        }

        step = 9207;
        // Carriage returns end the lines of the question; tabs and bars set its columns.
        const QChar cr(13), tab(9), bar(u'|');
        QString text = QStringLiteral("Das Urlaubskonto wird wie folgt korrigiert:") + cr
                       + QStringLiteral("(Anspruch jeweils zum Monatsbeginn)") + cr + QStringLiteral("Monat") + tab + bar
                       + QStringLiteral("gen.") + tab + bar + QStringLiteral("Vorj. Alt") + tab
                       + QStringLiteral("Vorj. Neu") + tab + bar + QStringLiteral("Anspr.") + tab + bar
                       + QStringLiteral("Jahr Alt") + tab + QStringLiteral("Jahr Neu") + cr;

        // The year's account rows in one read.
        step = 9210;
        sql = QStringLiteral("SELECT monat, UMonat, kto_urlvj, kto_url FROM Zy.AZKto WHERE (persnr=?) AND (Fil=?) AND "
                             "(jahr=?) AND (monat BETWEEN 1 AND 12);");
        // 13 slots so that months.at(i - 1) exists for January.
        std::array<Month, 13> months{};
        {
            db::Result rows = db::exec(db, sql, {nr, fil, lngJahr});
            while (rows.next()) {
                Month &m = months.at(static_cast<size_t>(vb::toLong(db::value(rows, 0))));
                m.row = true;
                // Kept so the update can require the row to still hold exactly these values.
                m.asRead = {db::value(rows, 1), db::value(rows, 2), db::value(rows, 3)};
                m.taken = number(db::value(rows, 1));
                m.carriedOld = number(db::value(rows, 2));
                m.yearOld = number(db::value(rows, 3));
            }
        }

        // The exit as typed, when the window passed one: a text that is no date means none.
        std::optional<QDate> typedExit;
        std::optional<QVariant> theoretical;
        if (varAustritt) {
            typedExit = asDate(*varAustritt);
            // Without varAustritt both optionals stay empty. A typed text that is no date gives a
            // Null theoretical exit and no exit month.
            theoretical = typedExit->isValid() ? QVariant(*typedExit) : vb::Null();
        }
        // The mode comes from setting 193; it is empty when the setting has no value.
        const QString modus = vb::hasValue(session().psyValue(193)) ? vb::toString(session().psyValue(193)) : QString();
        bool anyRow = false;
        sql.clear();
        for (int i = 1; i <= 12; ++i) {
            step = 9209;
            const QDate first(lngJahr, i, 1);
            Month &m = months.at(static_cast<size_t>(i));
            // The claim is computed for every month, rows or not, because computeMonth chains
            // balances through months without rows.
            m.claim = fktPerUrlaubsanspruch(nr, fil, first, modus, 1, theoretical);
            step = m.row ? 9214 : 9212;
            computeMonth(m, months.at(static_cast<size_t>(i - 1)), i, first, person, typedExit, carryOver);
            if (!m.row)
                continue;
            anyRow = true;
            step = 9221;
            text += QString::number(i) + tab + bar + numberText(m.taken) + tab + bar + numberText(m.carriedOld) + tab
                    + numberText(m.carriedNew) + tab + bar + numberText(m.claim) + tab + bar + numberText(m.yearOld)
                    + tab + numberText(m.yearNew) + cr;
        }
        step = 9222;
        // A year without account rows asks nothing.
        if (!anyRow)
            return {};

        step = 9224;
        text += QStringLiteral("Soll das Urlaubskonto korrigiert werden?");
        step = 9225;
        // Any answer but Yes leaves without writing.
        if (Prompt::message(text, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
            return {};

        step = 9227;
        // The months are corrected as the question showed them: a month whose account
        // another workstation changed meanwhile corrects none.
        RowAsRead written = RowAsRead::Done;
        {
            db::Transaction tx(db);
            // The loop stops at the first month that could not be written.
            for (int i = 1; i <= 12 && written == RowAsRead::Done; ++i) {
                const Month &m = months.at(static_cast<size_t>(i));
                if (!m.row)
                    continue;
                step = 9228;
                if (updateHook())
                    updateHook()(i);
                // The first three values fill SET and the next four the keys. holdsShown also
                // receives the list for the as-read conditions it builds.
                QVariantList values{stored(m.claim), stored(m.yearNew), stored(m.carriedNew), nr, fil, lngJahr, i};
                QStringList held;
                for (size_t c = 0; c < std::size(kReadColumns); ++c)
                    held << db::sql::holdsShown(db::engineOf(db), QLatin1String(kReadColumns[c]), m.asRead.value(int(c)), values);
                sql = QStringLiteral("UPDATE Zy.AZKto SET UrlAnspr=?, kto_url=?, kto_urlvj=? WHERE (persnr=?) AND (Fil=?) AND "
                                     "(jahr=?) AND (monat=?) AND %1;")
                          .arg(held.join(QStringLiteral(" AND ")));
                // Zero rows updated means the row no longer matched. Counting the rows decides
                // between a change and a deletion at another workstation.
                if (db::updateCountingRows(db, sql, values) == 0) {
                    step = 9231;
                    sql = QStringLiteral("SELECT COUNT(*) FROM Zy.AZKto WHERE (persnr=?) AND (Fil=?) AND (jahr=?) AND (monat=?);");
                    written = db::scalar(db, sql, {nr, fil, lngJahr, i}).toLongLong() > 0 ? RowAsRead::ChangedElsewhere
                                                                                          : RowAsRead::DeletedElsewhere;
                }
            }
            step = 9229;
            // One failed month means nothing is committed, so no month of the year is corrected.
            if (written == RowAsRead::Done)
                tx.commit();
        }
        // Told once the transaction is over: no question keeps it open.
        tellCommandNotDone(written, QStringLiteral("Das Urlaubskonto wurde nicht korrigiert; bitte starten Sie die Korrektur "
                                                   "noch einmal."));
        step = 9230;
    } catch (const std::exception &) {
        // Any exception goes to the error routine with the last statement and step; the call then
        // returns Empty.
        fktAllErrorHandler(QStringLiteral("fktPerUrlKorr"), sql, step);
    }
    return {};
}

} // namespace zy
