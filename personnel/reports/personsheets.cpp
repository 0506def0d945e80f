/*
 * Prints the person sheet, the disposition card, the ID card and the interim notice by handing
 * report requests to the host, all reading the person-list query. Each entry point resolves the
 * person through personOfCall and ends silently when there is none. Where figures are needed, it
 * fills the pay data through fktPerGetData before building the report fields and calling request.
 * The barcode texts for the cards are built from prefix, customer number, branch and person number
 * at fixed widths. Failures go to fktAllErrorHandler with the step reached.
 */
#include "personnel/reports/personsheets.h"

#include "common/idcard.h"
#include "common/modules.h"
#include "common/reporthandoff.h"
#include "common/session.h"
#include "common/zeitraum/zeitraum.h"
#include "database/db.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/paydata/persondata.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/listpattern.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/variant.h"
#include "platform/widgets/zydatepicker.h"

#include <QDate>
#include <stdexcept>

namespace zy {

namespace {

// Its three "?" are bound in order: person number, branch, day.
const QString kPersonalCall = QStringLiteral("CALL Zy.prcPersonal2 (lngPNr=?, lngMandant=?, HDatum=?);");

// A number padded with zeros to the width; a longer one keeps all its digits.
QString padded(qint64 value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

// A text padded as a number when it is one, as it stands otherwise.
QString paddedText(const QString &text, int width)
{
    bool ok = false;
    // Surrounding blanks are ignored for the test: " 12" at width 4 gives "0012", while "AB" stays
    // "AB".
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? padded(n, width) : text;
}

void request(const QString &report, const QString &sql, const QVariantList &values, std::optional<QList<RepParams>> fields)
{
    // The query is always the person-list query; a nullopt fields argument reaches the host as no
    // fields.
    ReportRequest r;
    r.reportName = report;
    r.query = QString::fromLatin1(lists::kPersonListQuery);
    r.sql = sql;
    r.values = values;
    r.fields = std::move(fields);
    fktAllReportToHost(r);
}

} // namespace

QString dispoCardCode(qint32 fil, qint32 persnr)
{
    // Branch 3 and person 42 give "310010" + "0000003" + "000000042". Larger numbers lengthen the
    // code instead of being cut.
    return QStringLiteral("310010") + padded(fil, 7) + padded(persnr, 9);
}

QString idCardCode(const QString &customerNumber, qint32 fil, qint32 persnr)
{
    // Only the customer number's first four characters are used, padded when numeric: "12" becomes
    // "0012".
    return QStringLiteral("310020") + paddedText(customerNumber.left(4), 4) + padded(fil, 7) + padded(persnr, 9);
}

QString idCardShortCode(const QString &customerNumber, qint32 fil, qint32 persnr)
{
    // Customer "4711", branch 3 and person 42 give "11" + "3" + "00042" = "11300042". Only the
    // branch's first digit is used.
    return paddedText(customerNumber.right(2), 2) + QString::number(fil).left(1) + padded(persnr, 5);
}

QVariant fktPerDruckenSteckbrief(const QVariant &persnr, const QVariant &Fil)
{
    lists::ListStep step;
    try {
        step.number = 19200;
        const auto key = personOfCall(persnr, Fil);
        if (!key)
            return {};
        const auto [nr, fil] = *key;
        step.number = 19201;
        const quint8 kind = personnel().personKind;
        ZeitraumWerte day;
        QVariantList values{nr, fil};
        // Employees are asked for a day, and a cancel ends here. Other kinds ask nothing and read
        // their view by number and branch only, so the day is not bound.
        if (kind == 0) {
            step.number = 19202;
            day = fktAllZeitraum(QStringLiteral("Stichtag:"), 2);
            // A cancelled prompt prints nothing (not a sheet at 01.01.1950).
            if (day.lngJahr == 0)
                return {};
            step.sql = kPersonalCall;
            values << day.datVon;
        } else {
            // 19203 is for applicants, 19204 for every other non-employee kind.
            step.number = kind == 1 ? 19203 : 19204;
            day = fktAllZeitraum(QString(), 4);
            step.sql = QStringLiteral("SELECT * FROM Zy.%1 WHERE (persnr = ?) AND (Fil = ?)")
                           .arg(kind == 1 ? QStringLiteral("qryBewerber") : QStringLiteral("qryKlienten"));
        }
        step.number = 19205;
        // Fills the record that personDataRecord returns next; the four pay fields are read from
        // it.
        fktPerGetData(nr, fil, kind, day.datVon, 1);
        step.number = 19206;
        const PersonDataRecord &pd = personDataRecord();
        const QList<RepParams> fields{{QStringLiteral("stdlohn"), double(pd.PLohn)},
                                      {QStringLiteral("Gehalt"), double(pd.PGehalt)},
                                      {QStringLiteral("TarZulage"), double(pd.TarZulage)},
                                      {QStringLiteral("TarZulageUP"), double(pd.TarZulageUP)},
                                      {QStringLiteral("Stichtag"), day.strText}};
        step.number = 19207;
        request(QStringLiteral("Steckbrief"), step.sql, values, fields);
        step.number = 19209;
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerDruckenSteckbrief"), step.sql, step.number);
    }
    return {};
}

QVariant fktPerDispokarte(const QVariant &persnr, const QVariant &Fil, int mode)
{
    lists::ListStep step;
    try {
        step.number = 9650;
        const auto key = personOfCall(persnr, Fil);
        if (!key)
            return {};
        const auto [nr, fil] = *key;
        SessionState &st = session();
        step.number = 9652;
        // The pay group of this person today, not of whoever was filled last.
        fktPerGetData(nr, fil, personnel().personKind, Clock::today(), 0);
        // A numeric value is padded to five digits; anything else is used as text.
        const QString postCode = vb::isNumeric(st.psyValue(3)) ? padded(vb::toLong(st.psyValue(3)), 5) : vb::toString(st.psyValue(3));
        // Ten entries: the six here, name_komplett at 6 and the codes at 7 to 9 set below. Mode 0
        // leaves 8 and 9 empty; a mode other than 0 or 1 prints nothing.
        QList<RepParams> fields{{QStringLiteral("AGBez"), st.psyValue(0)},
                                {QStringLiteral("AGAdresse"), st.psyValue(2)},
                                {QStringLiteral("AGPLZOrt"), postCode + QLatin1Char(' ') + vb::toString(st.psyValue(4))},
                                {QStringLiteral("AGOrt"), st.psyValue(4)},
                                {QStringLiteral("AGOrt2"), st.psyValue(4)},
                                {QStringLiteral("Entgeltgruppe"), personDataRecord().TName},
                                {},
                                {},
                                {},
                                {}};
        step.number = 9653;
        step.sql = QStringLiteral("SELECT * FROM Zy.qryPersonal WHERE (persnr = ?) AND (Fil = ?)");
        db::Result row = db::exec(st.ensureAdo(), step.sql, {nr, fil});
        step.number = 9654;
        // With no row, the message shown in the catch block is "Kein aktueller Datensatz.".
        if (!row.next())
            throw std::runtime_error("Kein aktueller Datensatz.");
        fields[6] = {QStringLiteral("name_komplett"),
                     vb::toString(row.value(QStringLiteral("name"))) + QStringLiteral(", ") + vb::toString(row.value(QStringLiteral("vorname")))};
        if (mode == 0) {
            step.number = 9656;
            fields[7] = {QStringLiteral("MACode"), dispoCardCode(fil, nr)};
            request(QStringLiteral("repDispokarteMA"), step.sql, {nr, fil}, fields);
        } else if (mode == 1) {
            step.number = 9657;
            const QString customer = vb::toString(st.gvarKDNR);
            const QString shortCode = idCardShortCode(customer, fil, nr);
            fields[7] = {QStringLiteral("MACode"), idCardCode(customer, fil, nr)};
            fields[8] = {QStringLiteral("PNCode"), shortCode};
            fields[9] = {QStringLiteral("PNr"), shortCode};
            // The finished fields are kept as the session's RepContent and copied as text pairs
            // for the card document.
            st.repContent = fields;
            QList<QPair<QString, QString>> table;
            for (const RepParams &p : fields)
                table << QPair{vb::toString(p.strParField), vb::toString(p.strParValue)};
            step.number = 9658;
            IdCardDocument card;
            card.setCell(12, 1, st.psyValue(12));
            card.setCell(173, 1, st.psyValue(173));
            step.sql = QStringLiteral("SELECT Bild FROM Zy.tblPers WHERE (persnr = ?) AND (Fil = ?)");
            step.number = 9659;
            card.loadPhoto(nr, fil);
            step.number = 9660;
            const QString made = card.make(QStringLiteral("MAA"), QStringLiteral("MAA"), nr, fil, nr, fil, table);
            step.number = 9661;
            // The host's report is requested only when make returns an empty text.
            if (made.isEmpty()) {
                step.number = 9662;
                request(QStringLiteral("repMAAusweis"), step.sql, {nr, fil}, fields);
            }
        }
    } catch (const std::exception &e) {
        // The exception's own text is shown first, then the usual error report follows.
        Prompt::message(QString::fromUtf8(e.what()), MsgIcon::None, MsgButtons::Ok, Prompt::standardTitle());
        fktAllErrorHandler(QStringLiteral("fktPerDispokarte"), step.sql, step.number);
    }
    return {};
}

QVariant fktPerDruckenZwischenbescheid(const QVariant &persnr, const QVariant &Fil)
{
    frmPersonal *form = frmPersonal::loaded();
    // Without a loaded form or its "aus" picker, the exit stays Null, and the overload below then
    // asks for an exit date.
    auto *exit = form ? form->control<widgets::ZyDatePicker>(QStringLiteral("aus")) : nullptr;
    const DateReading day = exit ? exit->takeDay() : DateReading();
    // A refused reading ends without printing.
    if (day.isRefused())
        return {};
    // A picker without a day passes an invalid date, which leads to the same warning.
    return fktPerDruckenZwischenbescheid(persnr, Fil, exit ? QVariant(day.day().value_or(QDate())) : QVariant());
}

QVariant fktPerDruckenZwischenbescheid(const QVariant &persnr, const QVariant &Fil, const QVariant &exitDate)
{
    try {
        const auto key = personOfCall(persnr, Fil);
        // Only employees get the notice.
        if (!key || personnel().personKind != 0)
            return {};
        const QDate exit = exitDate.toDate();
        if (!exit.isValid()) {
            Prompt::message(QStringLiteral("Bitte Austrittsdatum eingeben!"), MsgIcon::Warning, MsgButtons::Ok,
                            Prompt::standardTitle());
            return {};
        }
        // No fields are sent; afterwards the session's RepContent is emptied.
        request(QStringLiteral("Zwischenbescheid"), kPersonalCall, {key->first, key->second, exit}, std::nullopt);
        session().repContent = QList<RepParams>();
    } catch (const std::exception &) {
        // This entry keeps no steps, so 0 is reported with the procedure call.
        fktAllErrorHandler(QStringLiteral("fktPerDruckenZwischenbescheid"), kPersonalCall, 0);
    }
    return {};
}

} // namespace zy
