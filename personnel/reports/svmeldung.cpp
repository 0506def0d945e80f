/*
 * Runs one social-insurance notification of an employee through the bridge and records it.
 * fktPerSVMeldung checks the company number, the person kind and the arguments; notify then reads
 * the employee with the history state for today, asks what the reason needs (gross pay, previous
 * names, year) and reads the employee again to make sure nothing changed meanwhile. It then builds
 * the lists and calls the bridge, and record writes a made or corrected notification into
 * Zy.tblSVMeld. step and sql travel by reference through all of these, so the error routine can
 * name the stage and statement reached; connectSVMeldung wires the window's button to
 * fktPerSVMeldung.
 */
#include "personnel/reports/svmeldung.h"

#include "common/modules.h"
#include "common/forms/griddatacontrol.h"
#include "common/session.h"
#include "common/zeitraum/zeitraum.h"
#include "database/db.h"
#include "database/sqlparts.h"
#include "database/procedures/registry.h"
#include "personnel/record/frmPersonal.h"
#include "personnel/record/edit/recordedit.h"
#include "personnel/record/personkind.h"
#include "personnel/reports/listpattern.h"
#include "personnel/reports/svlists.h"
#include "platform/clock.h"
#include "platform/money.h"
#include "platform/prompt.h"
#include "platform/variant.h"
#include "platform/widgets/zycombobox.h"
#include "svbridge/clsZySVNET.h"
#include "svbridge/svvalues.h"

#include <QAbstractButton>
#include <QHash>
#include <limits>
#include <optional>

namespace zy {

namespace {

// Messages break their lines with a carriage return alone.
const QChar kCR(13);
const QString kTitle = QStringLiteral("SV-Meldung");

// The employee's columns as the notification reads them; the history columns come
// from the state prepared for the date.
const char *const kFixedColumns[] = {"ein", "aus", "rv_nr", "geb", "name", "vorname", "staat", "adresse",
                                     "Land1", "plz", "ort", "Gleitzone", "gebname", "gebort", "geschl"};
// employeeSelect and readEmployee both walk these two arrays, so a column added to one of them
// reaches the select and the Row together; the history ones come from tblPStand when it has a row
// for the date.
const char *const kHistoryColumns[] = {"Elternsch", "kz", "PGS", "sv", "B1", "B2"};

using Row = QHash<QString, QVariant>;

using lists::inform;

QString employeeSelect()
{
    QStringList columns;
    for (const char *c : kFixedColumns)
        columns << QStringLiteral("p.%1").arg(QLatin1String(c));
    for (const char *c : kHistoryColumns)
        columns << QStringLiteral("CASE WHEN s.PHistID IS NULL THEN p.%1 ELSE s.%1 END AS %1").arg(QLatin1String(c));
    // The left join finds no state row when none was prepared for the date, which leaves s.PHistID
    // NULL, and the CASE then takes the employee's own value. The placeholders bind in this order:
    // the date, persnr, Fil.
    return QStringLiteral("SELECT %1 FROM Zy.tblPers p LEFT JOIN Zy.tblPStand s ON (s.Stichtag = ?) AND "
                          "(s.PersArt = 0) AND (s.persnr = p.persnr) AND (s.Fil = p.Fil) "
                          "WHERE (p.persnr = ?) AND (p.Fil = ?)")
        .arg(columns.join(QStringLiteral(", ")));
}

// An answer the user must give: asked again while empty (or not a number when
// numeric); nullopt when cancelled.
std::optional<QString> ask(const QString &prompt, const QString &preset)
{
    // The preset is offered on every round; only Cancel (no answer) or a non-empty text ends the
    // loop.
    for (;;) {
        const std::optional<QString> answer = Prompt::input(prompt, kTitle, preset);
        if (!answer)
            return std::nullopt;
        if (!answer->isEmpty())
            return answer;
    }
}

// The gross pay in whole euros, as sv.net takes it: the amount typed, rounded half up at
// the euro (30.636,50 is 30637). Asked again until the answer is an amount sv.net can take;
// an amount below 0 is named and offered again for correcting.
std::optional<qint32> askGrossPay()
{
    const QString field = QStringLiteral("Beitragspflichtiges Bruttoentgelt (EUR)");
    QString offer;
    for (;;) {
        const std::optional<QString> answer = Prompt::input(field, kTitle, offer);
        if (!answer)
            return std::nullopt;
        // Any amount below 0 typed is named, also one that rounds to 0 euros.
        if (refuseNegativeAmount(field, Money::parse(*answer))) {
            // The trimmed text is offered again so the user can correct the sign.
            offer = answer->trimmed();
            continue;
        }
        // A text that is no amount, or euros beyond the range of qint32, falls through, and the
        // question comes again with the last offer.
        if (const std::optional<Money> amount = Money::parseEuros(*answer)) {
            const qint64 euros = amount->units() / Money::kUnitsPerEuro;
            if (euros <= std::numeric_limits<qint32>::max())
                return qint32(euros);
        }
    }
}

// A typed NULL date, so that the bound parameter keeps its type even without a value.
QVariant nullable(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }

// A numeric zero gives 0, any other present value 1, and no value 0.
int flag(const QVariant &v) { return vb::isNumeric(v) && vb::toDouble(v) == 0 ? 0 : (vb::hasValue(v) ? 1 : 0); }

QString text(const QVariant &v) { return vb::hasValue(v) ? vb::toString(v) : QString(); }

// The gross pay as the record keeps it: NULL when none was sent.
QVariant grossPayRecorded(qint32 brutto)
{
    // The correction lookup in record passes the corrected gross pay through here too, so both
    // sides of the comparison are built the same way.
    return brutto == 0 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(static_cast<double>(brutto));
}

// The record of a notification as sent (9727 to 9729): every value bound. A correction
// rewrites what it sent into the record of the notification it corrected, found by what
// that notification carried before (period and gross pay), the newest such; where none
// matches, the notification gets its record now. An earlier notification's record stays.
void record(const QSqlDatabase &db, QString &sql, qint32 persnr, qint32 fil, qint16 code, const Row &e,
            const svmeldung::Period &period, qint32 brutto, const std::optional<svnet::Notified> &corrected)
{
    const SessionState &st = session();
    const bool noInsuranceNo = text(e.value(QStringLiteral("rv_nr"))).isEmpty();
    const QString region = text(st.psyValue(73));
    // Birth name, place and sex are written only when there is no insurance number, and as an
    // empty text otherwise; geb further down follows the same rule with a NULL date.
    const auto ifNoInsuranceNo = [&](const char *c) {
        return noInsuranceNo ? e.value(QString::fromLatin1(c)) : QVariant(QString(QLatin1String("")));
    };
    const QVariant kz = e.value(QStringLiteral("kz"));
    const QVariant staat = e.value(QStringLiteral("staat"));
    // Who made the notification and why: kept by a correction.
    const std::pair<const char *, QVariant> made[] = {
        {"SN", vb::isNumeric(st.psyValue(16)) ? QVariant(vb::toLong(st.psyValue(16))) : QVariant(QMetaType(QMetaType::Int))},
        {"persnr", persnr},
        {"Fil", fil},
        {"USRIDX", st.usrIdx},
        {"MGrund", code},
        {"Stornomeldung", 0}};
    // What was sent.
    const std::pair<const char *, QVariant> sent[] = {
        {"rv_nr", e.value(QStringLiteral("rv_nr"))},
        {"Name", e.value(QStringLiteral("name"))},
        {"Vorname", e.value(QStringLiteral("vorname"))},
        {"adresse", e.value(QStringLiteral("adresse"))},
        {"Land1", e.value(QStringLiteral("Land1"))},
        {"plz", e.value(QStringLiteral("plz"))},
        {"ort", e.value(QStringLiteral("ort"))},
        {"Gleitzone", flag(e.value(QStringLiteral("Gleitzone")))},
        {"NamensAend", code == svmeldung::kNamensaenderung ? 1 : 0},
        {"StaatAend", code == svmeldung::kStaatsangehoerigkeit ? 1 : 0},
        {"BetrNr", text(st.psyValue(5))},
        {"PGS", e.value(QStringLiteral("PGS"))},
        {"sv", e.value(QStringLiteral("sv"))},
        {"Elternsch", flag(e.value(QStringLiteral("Elternsch")))},
        {"kz", vb::isNumeric(kz) ? vb::toLong(kz) : 0},
        {"B1", e.value(QStringLiteral("B1"))},
        {"B2", e.value(QStringLiteral("B2"))},
        {"staat", vb::isNumeric(staat) ? QVariant(vb::toLong(staat)) : QVariant(QMetaType(QMetaType::Int))},
        {"BetrSt", region.isEmpty() ? QStringLiteral("W") : region.toUpper()},
        {"BEntgelt", grossPayRecorded(brutto)},
        {"gebname", ifNoInsuranceNo("gebname")},
        {"gebort", ifNoInsuranceNo("gebort")},
        {"geschl", ifNoInsuranceNo("geschl")},
        {"geb", noInsuranceNo ? nullable(svnet::asDate(e.value(QStringLiteral("geb")))) : nullable(QDate())},
        {"von", nullable(period.begin)},
        {"bis", nullable(period.end)}};

    // The sent columns and their values are collected in one shared order, on which both the
    // UPDATE's SET list and the INSERT depend.
    QStringList sentColumns;
    QVariantList sentValues;
    for (const auto &[column, value] : sent) {
        sentColumns << QString::fromLatin1(column);
        sentValues << value;
    }
    // The lookup and the write share one transaction; it is committed only after a row was updated
    // or inserted.
    db::Transaction t(db);
    if (corrected) {
        const db::Engine engine = db::engineOf(db);
        // Picks the newest row that is not cancelled, for this employee and reason, whose period
        // and gross pay match what the corrected notification carried. holdsValue builds each of
        // the three comparisons for the engine in use.
        sql = QStringLiteral("SELECT MAX(SVMeldID) FROM Zy.tblSVMeld WHERE (persnr = ?) AND (Fil = ?) AND (MGrund = ?) "
                             "AND (Stornomeldung = 0) AND %1 AND %2 AND %3")
                  .arg(db::sql::holdsValue(engine, QStringLiteral("von")), db::sql::holdsValue(engine, QStringLiteral("bis")),
                       db::sql::holdsValue(engine, QStringLiteral("BEntgelt")));
        const QVariant id = db::scalar(db, sql,
                                       {persnr, fil, code, nullable(corrected->begin), nullable(corrected->end),
                                        grossPayRecorded(corrected->grossPay)});
        if (vb::hasValue(id)) {
            // Joining with " = ?, " turns a, b, c into a = ?, b = ?, c, and the template adds the
            // last " = ?"; the row id is bound last.
            sql = QStringLiteral("UPDATE Zy.tblSVMeld SET %1 = ? WHERE SVMeldID = ?")
                      .arg(sentColumns.join(QStringLiteral(" = ?, ")));
            // When no row changes because the row has gone since the select, the code falls
            // through and inserts a new record.
            if (db::updateCountingRows(db, sql, sentValues + QVariantList{id}) > 0) {
                t.commit();
                return;
            }
        }
    }
    // A new record takes the made columns first and the sent ones after them; an updated
    // correction keeps its own made values.
    QStringList columns;
    QVariantList values;
    for (const auto &[column, value] : made) {
        columns << QString::fromLatin1(column);
        values << value;
    }
    columns << sentColumns;
    values << sentValues;
    // The template holds one ?, and ", ?" is added for each further column: the 6 made and 26 sent
    // columns make 32, so 31 repeats.
    sql = QStringLiteral("INSERT INTO Zy.tblSVMeld (%1) VALUES (?%2)")
              .arg(columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columns.size() - 1));
    db::exec(db, sql, values);
    t.commit();
}

// The employee's columns for the notification, from the state prepared for `day`;
// nothing when the employee is not stored.
std::optional<Row> readEmployee(const QSqlDatabase &db, qint32 persnr, qint32 fil, const QDate &day, QString &sql, int &step)
{
    // prcPHistSet prepares the state rows for day that employeeSelect joins, so it must run first;
    // step rises before each statement, and sql holds that statement's text for the error routine.
    const db::ProcArgs args{{QStringLiteral("lngPNr"), persnr}, {QStringLiteral("lngMandant"), fil},
                            {QStringLiteral("HDatum"), day}};
    sql = db::Procedures::callText(QStringLiteral("prcPHistSet"), args);
    ++step;
    db::Procedures::call(db, QStringLiteral("prcPHistSet"), args);
    sql = employeeSelect();
    ++step;
    db::Result q = db::exec(db, sql, {day, persnr, fil});
    // No row means there is no employee under persnr and fil.
    if (!q.next())
        return std::nullopt;
    Row e;
    // The Row holds exactly the columns of both arrays under their own names, so notify can
    // compare two reads with !=.
    for (const char *c : kFixedColumns)
        e.insert(QString::fromLatin1(c), db::value(q, QString::fromLatin1(c)));
    for (const char *c : kHistoryColumns)
        e.insert(QString::fromLatin1(c), db::value(q, QString::fromLatin1(c)));
    return e;
}

// The run after the checks of the arguments: the employee, the questions, the bridge
// and its answer. `step` and `sql` follow it for the error routine. Returns the bridge's
// failure text, which the caller reports once the connection is no longer held here.
std::optional<QString> notify(qint32 persnr, qint32 fil, qint16 code, int &step, QString &sql)
{
    SessionState &st = session();
    const QDate today = Clock::today();

    // step marks each stage for the error routine; because it is a reference, the caller can
    // report the stage reached when something throws.
    step = 9704;
    const QSqlDatabase db = st.ensureAdo();
    // For the employee shown: one made anew under the number is another and gets no notification.
    const std::optional<ShownPerson> shown = personal::personAskedAbout(PersonKind::Employee, persnr, fil);
    const auto personIn = [&](const Row &row) {
        return ShownPerson{PersonKind::Employee, persnr, fil, row.value(QStringLiteral("name")),
                           row.value(QStringLiteral("vorname"))};
    };
    const QString notMade = QStringLiteral("Es wurde keine Meldung erstellt.");
    std::optional<Row> read = readEmployee(db, persnr, fil, today, sql, step);
    // The throw comes with step 9706, since readEmployee raised 9704 twice, and with sql holding
    // the select.
    if (!read)
        throw db::DbError(QStringLiteral("Der Mitarbeiter %1 (Filiale %2) wurde nicht gefunden.").arg(persnr).arg(fil), sql);
    const Row e = std::move(*read);
    // When the window asks about a person for these numbers who is not the one just read, the run
    // is refused with notMade and nothing is sent.
    if (shown && !shown->isSame(personIn(e))) {
        personal::refusedForPerson(*shown, PersonHeld{RowAsRead::DeletedElsewhere, personIn(e)}, notMade);
        return std::nullopt;
    }
    const QDate ein = svnet::asDate(e.value(QStringLiteral("ein")));
    const QDate aus = svnet::asDate(e.value(QStringLiteral("aus")));

    step = 9707;
    // Every reason needs the entry date, because the period is built from it.
    if (!ein.isValid()) {
        inform(QStringLiteral("Bitte geben Sie das Eintrittsdatum des Mitarbeiters an."));
        return std::nullopt;
    }
    step = 9708;
    // Without an insurance number the birth date is required; record then stores it together with
    // birth name, place and sex.
    if (svnet::isEmpty(e.value(QStringLiteral("rv_nr"))) && !svnet::asDate(e.value(QStringLiteral("geb"))).isValid()) {
        inform(QStringLiteral("Wenn Sie keine Versicherungsnummer angeben, muß das Geburtsdatum eingetragen werden!"));
        return std::nullopt;
    }

    step = 9709;
    qint32 brutto = 0;
    if (svmeldung::asksGrossPay(code)) {
        // Cancel ends the run unsent; an empty answer asks again.
        const std::optional<qint32> answer = askGrossPay();
        if (!answer)
            return std::nullopt;
        brutto = *answer;
    }
    step = 9710;
    QString previousName, previousFirstName;
    step = 9711;
    // Both previous names are asked, each preset with the current one; cancelling either ends the
    // run before anything is sent.
    if (code == svmeldung::kNamensaenderung) {
        const std::optional<QString> name = ask(QStringLiteral("Bisheriger Nachname:"), text(e.value(QStringLiteral("name"))));
        if (!name)
            return std::nullopt;
        const std::optional<QString> first =
            ask(QStringLiteral("Bisheriger Vorname:"), text(e.value(QStringLiteral("vorname"))));
        if (!first)
            return std::nullopt;
        previousName = *name;
        previousFirstName = *first;
    }
    step = 9713;
    // Codes above 999 are refused only here, after the gross pay and name questions have been
    // answered.
    if (code > 999) {
        inform(QStringLiteral("Stornomeldungen können nur aus sv.net classic erstellt werden."));
        return std::nullopt;
    }
    svmeldung::Period period;
    // The annual notification asks for a year; a lngJahr of 0 from fktAllZeitraum ends the run
    // unsent.
    if (code == svmeldung::kJahresmeldung) {
        step = 9714;
        const ZeitraumWerte year = fktAllZeitraum(QStringLiteral("Jahresmeldung für Jahr:"), 1);
        step = 9715;
        if (year.lngJahr == 0)
            return std::nullopt;
        period = svmeldung::notifiedPeriod(code, ein, aus, today, year.datVon, year.datBis);
    } else {
        // Only the step differs here; notifiedPeriod applies the exit-year rule of codes 30 to 32
        // by itself.
        step = code >= 30 && code <= 32 ? 9716 : 9717;
        period = svmeldung::notifiedPeriod(code, ein, aus, today);
    }
    // Sent only for the employee as read when the questions were asked: sv.net reads the
    // employee anew, and the record keeps what was read.
    step = 9718;
    // Three outcomes end the run unsent, each with its own message: the employee is gone, another
    // person now stands under the numbers, or some read column differs from the first read.
    if (const std::optional<Row> now = readEmployee(db, persnr, fil, today, sql, step); !now) {
        tellPersonGone(PersonKind::Employee, persnr, fil, notMade);
        return std::nullopt;
    } else if (!personIn(e).isSame(personIn(*now))) {
        personal::refusedForPerson(personIn(e), PersonHeld{RowAsRead::DeletedElsewhere, personIn(*now)}, notMade);
        return std::nullopt;
    } else if (*now != e) {
        tellCommandNotDone(RowAsRead::ChangedElsewhere,
                           QStringLiteral("Es wurde keine Meldung erstellt; bitte starten Sie die Meldung noch einmal."));
        return std::nullopt;
    }
    // readEmployee has raised step to 9720, so it is set back here.
    step = 9718;
    const svnet::SvList svList =
        svmeldung::svWerte(code, previousName, previousFirstName, e.value(QStringLiteral("staat")), period);
    step = 9720;
    // The callback reads the session's settings rows when faWerte asks for rows 0, 2 to 5, 73 and
    // 171.
    const svnet::SvList faList = svmeldung::faWerte([&st](int row) { return st.psyValue(row); });
    // No values are put into peList, so the bridge gets it empty.
    const svnet::SvList peList;

    step = 9726;
    std::optional<svnet::Notified> corrected;
    // corrected is handed over by pointer; only when it holds a value afterwards does record look
    // for the row to rewrite.
    const QString status = clsZySVNET().svnet(persnr, fil, text(st.psyValue(5)), code, brutto, svList, faList, peList,
                                              svmeldung::dataSourceName(st.gstrDAOConnect), &corrected);
    step = 9727;
    // The start of the status text decides: made or corrected is shown and recorded, FEHLER in any
    // case goes back to the caller, and anything else is only shown.
    const bool made = status.startsWith(QLatin1String("Meldung erstellt"));
    if (made || status.startsWith(QLatin1String("Meldung korrigiert"))) {
        inform(made ? QStringLiteral("Schnittstelle sv.net classic:") + kCR + status + kCR
                          + QStringLiteral("Die Meldung liegt im Postausgang zum elektronischen Versand bereit.")
                    : QStringLiteral("Schnittstelle sv.net classic:") + kCR + status);
        step = 9728;
        // Recorded after the message is shown; a failing write throws with step 9728 and the
        // failing statement in sql.
        record(db, sql, persnr, fil, code, e, period, brutto, corrected);
        step = 9729;
    } else if (status.left(6).toUpper() == QLatin1String("FEHLER")) {
        step = 9730;
        return status;
    } else {
        step = 9731;
        inform(QStringLiteral("Schnittstelle sv.net classic:") + kCR + status);
    }
    step = 9732;
    return std::nullopt;
}

} // namespace

void fktPerSVMeldung(const QVariant &persnr, const QVariant &fil, const QVariant &meldegrund)
{
    int step = 9700;
    QString sql;
    try {
        // Only person kind 0 is notified; any other kind returns without a message.
        if (personnel().personKind != 0)
            return;
        SessionState &st = session();
        step = 9701;
        // Settings row 5 is sent as the company number and must be exactly 8 characters long.
        if (text(st.psyValue(5)).size() != 8) {
            inform(QStringLiteral("Ihre Betriebsnummer ist nicht korrekt."));
            return;
        }
        step = 9702;
        if (!vb::isNumeric(persnr))
            return;
        const qint32 number = vb::toLong(persnr);
        qint32 branch = 0;
        // Unless the session's mandantNumber() is 999999, that number is the branch and fil is
        // ignored; with 999999, fil must be numeric or the call returns silently.
        if (st.mandantNumber() != 999999) {
            branch = st.mandantNumber();
        } else {
            if (!vb::isNumeric(fil))
                return;
            branch = vb::toLong(fil);
        }
        step = 9703;
        if (!vb::isNumeric(meldegrund)) {
            inform(QStringLiteral("Bitte geben Sie einen Meldegrund an."));
            return;
        }
        // A FEHLER status from the bridge reaches the error routine here, at step 9730 as notify
        // left it.
        if (const std::optional<QString> failure = notify(number, branch, vb::toInt(meldegrund), step, sql))
            fktAllErrorHandler(QStringLiteral("fktPerSVMeldung"), *failure, step);
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktPerSVMeldung"), sql, step);
    }
}

namespace personal {

void connectSVMeldung(frmPersonal *form)
{
    auto *button = form->findChild<QAbstractButton *>(QStringLiteral("ctlSVMeldung"));
    if (!button)
        return;
    // form is the context object, so Qt drops the connection when the form is destroyed.
    QObject::connect(button, &QAbstractButton::clicked, form, [form] {
        auto *reasons = form->control<widgets::ZyMultiColumnCombo>(QStringLiteral("SVMeldung"));
        // A missing combo or an empty text stops here; otherwise the reason is column 1 of the
        // combo's current list row.
        if (!reasons || reasons->text().isEmpty()) {
            inform(QStringLiteral("Bitte geben Sie einen Meldegrund an!"));
            return;
        }
        const auto field = [form](const char *name) {
            auto *w = form->control(QString::fromLatin1(name));
            // A missing control gives an invalid QVariant for that argument.
            return w ? w->property("Text") : QVariant();
        };
        fktPerSVMeldung(field("persnr"), field("Fil"), reasons->listItemData(reasons->listIndex(), 1));
    });
}

} // namespace personal

} // namespace zy
