/*
 * Copies one employee into a second database as a new SV row. It reads the employee's state from
 * the main database and checks required fields in a fixed order, returning a numbered refusal code
 * at the first gap. When every check passes, it resolves the firm and its extension, the insurer
 * (inserting it when missing), the person with its PEData row, and the person extension. It
 * inserts or updates each as needed, then inserts the SV row with the next free number and
 * commits. EarlierCall holds the two connections, checkPerson and checkInsurer turn rows into
 * value structs or a code, and Class1::svnet turns any std::exception into SvNetError.
 */
#include "svbridge/Class1.h"

#include "database/db.h"
#include "database/dberror.h"
#include "platform/clock.h"
#include "platform/variant.h"
#include "svbridge/svconnect.h"
#include "svbridge/svlist.h"
#include "svbridge/svrecords.h"
#include "svbridge/svvalues.h"

#include <array>
#include <optional>
#include <tuple>
#include <variant>

namespace zy {

namespace {

using namespace svnet;

// The values of the earlier call: uncut but for the activity key.
struct Earlier {
    QString surname, namePrefix, firstName, street, country, postCode, town, insuranceNo, personnelNo;
    QString nationality, birthDate, entryDate, exitDate, transitionZone, personGroup, activityKey, position, education;
    // The four groups taken from the four-character "sv" value, written in this order to PEKV,
    // PERV, PEAV, PEPV and to SVKV, SVRV, SVALV, SVPV.
    std::array<QString, 4> groups;
};

// Reads the named column from row 0 of a procedure result. A missing column throws SvNetError
// instead of giving a refusal code, which aborts the whole call.
QVariant column(const db::ProcResult &r, const char *name)
{
    const int i = r.columnIndex(QString::fromLatin1(name));
    if (i < 0)
        throw SvNetError(QStringLiteral("Spalte '%1' nicht gefunden.").arg(QLatin1String(name)));
    return r.value(0, i);
}

// An empty text, never NULL: the lookups compare it and sv.net classic reads it.
QString orEmpty(const QString &text) { return text.isNull() ? QString(QLatin1String("")) : text; }

// An invalid date gives the empty text: checkPerson refuses it for the birth date but keeps it for
// the entry and exit dates.
QString dateTextOf(const QVariant &v)
{
    const QDate d = asDate(v);
    return orEmpty(d.isValid() ? dateText(d) : QString());
}

// Checks 1 to 15 in their order; the values when all pass.
std::variant<qint16, Earlier> checkPerson(const db::ProcResult &row)
{
    Earlier p;
    // Each entry ties a column to the Earlier field it fills and the code returned when that
    // column is empty. Table order is check order, so the first empty column decides the code.
    const struct {
        const char *column;
        QString Earlier::*target;
        Class1::Code refusal;
    } required[] = {
        {"name", &Earlier::surname, Class1::NoSurname},       {"vorname", &Earlier::firstName, Class1::NoFirstName},
        {"adresse", &Earlier::street, Class1::NoStreet},      {"Land1", &Earlier::country, Class1::NoCountry},
        {"plz", &Earlier::postCode, Class1::NoPostCode},      {"ort", &Earlier::town, Class1::NoTown},
        {"rv_nr", &Earlier::insuranceNo, Class1::NoInsuranceNumber},
        {"staat", &Earlier::nationality, Class1::NoNationality},
    };
    for (const auto &r : required) {
        const QVariant v = column(row, r.column);
        if (isEmpty(v))
            return qint16(r.refusal);
        // The pointer to member writes the field named in the table entry.
        p.*r.target = textOf(v);
    }
    p.birthDate = dateTextOf(column(row, "geb"));
    if (p.birthDate.isEmpty())
        return qint16(Class1::NoBirthDate);
    const QVariant zone = column(row, "Gleitzone");
    // Only a null zone refuses; any other value is stored as a number in text, e.g. 0 as "0".
    if (zone.isNull())
        return qint16(Class1::NoTransitionZone);
    p.transitionZone = QString::number(vb::toLong(zone));
    const QVariant group = column(row, "PGS");
    if (isEmpty(group))
        return qint16(Class1::NoPersonGroup);
    p.personGroup = textOf(group);
    const QVariant sv = column(row, "sv");
    // The value must be exactly four characters, e.g. "1111"; any other length refuses with
    // BadContributionGroups.
    if (isEmpty(sv) || textOf(sv).size() != 4)
        return qint16(Class1::BadContributionGroups);
    p.groups = contributionGroups(textOf(sv));
    const QVariant kz = column(row, "kz");
    if (isEmpty(kz))
        return qint16(Class1::NoActivityKey);
    p.activityKey = activityKey(kz);
    // B1 (position) is checked before B2 (education), after every other required field.
    for (const auto &[name, target, refusal] : {std::tuple{"B1", &Earlier::position, Class1::NoPosition},
                                                std::tuple{"B2", &Earlier::education, Class1::NoEducation}}) {
        const QVariant v = column(row, name);
        if (isEmpty(v))
            return qint16(refusal);
        p.*target = textOf(v);
    }
    // The name prefix, personnel number and both dates are optional: a gap becomes an empty text,
    // not a refusal.
    p.namePrefix = orEmpty(textOf(column(row, "NameVorsatz")));
    p.personnelNo = orEmpty(textOf(column(row, "persnr")));
    p.entryDate = dateTextOf(column(row, "ein"));
    p.exitDate = dateTextOf(column(row, "aus"));
    return p;
}

// Checks 21 to 26 of the insurer row; its values, uncut, when all pass.
std::variant<qint16, InsurerValues> checkInsurer(db::Result &r)
{
    // Uses the same table pattern as checkPerson, on the current row of a result the caller has
    // already advanced.
    InsurerValues k;
    const struct {
        const char *column;
        QString InsurerValues::*target;
        Class1::Code refusal;
    } required[] = {
        {"kk_nr", &InsurerValues::number, Class1::NoInsurerNumber},
        {"kk", &InsurerValues::shortName, Class1::NoInsurerShortName},
        {"kkBezeichn", &InsurerValues::name, Class1::NoInsurerName},
        {"adresse", &InsurerValues::street, Class1::NoInsurerStreet},
        {"plz", &InsurerValues::postCode, Class1::NoInsurerPostCode},
        {"ort", &InsurerValues::town, Class1::NoInsurerTown},
    };
    for (const auto &c : required) {
        const QVariant v = db::value(r, QString::fromLatin1(c.column));
        if (isEmpty(v))
            return qint16(c.refusal);
        k.*c.target = textOf(v);
    }
    return k;
}

// One call on its two connections.
class EarlierCall {
public:
    // Returns Class1::Written after the commit, or the first refusal code. It throws SvNetError
    // when there is no state row or a column is missing.
    qint16 run(qint32 persNr, qint32 filNr, const QString &fabnr, qint16 grund, qint32 brutto, const QString &source);

private:
    // Returns the first column of the first row, or an invalid QVariant when no row comes back;
    // callers test isValid to mean "not found".
    QVariant first(const QString &sql, const QVariantList &values)
    {
        db::Result q = db::exec(m_conn.sv(), sql, values);
        return q.next() ? db::value(q, 0) : QVariant();
    }
    // Inserts on the sv connection and returns the generated value of the named key column.
    qint64 insert(const QString &sql, const SvList &list, const char *key)
    {
        return db::insertReturningKey(m_conn.sv(), sql, list.boundValues(), QString::fromLatin1(key));
    }
    void exec(const QString &sql, const QVariantList &values) { db::exec(m_conn.sv(), sql, values); }

    // Opened inside run: the main connection first, and the sv connection only after the person
    // checks and the reason check pass.
    CallConnections m_conn{QStringLiteral("ZySVNET-Class1")};
};

// "INSERT INTO T (a, b) VALUES (?, ?)" for the columns of a list.
QString insertSql(const char *table, const SvList &list)
{
    QStringList marks;
    for (int i = 0; i < list.items().size(); ++i)
        marks << QStringLiteral("?");
    // Table and column names are spliced into the text; only the values are bound, in the list's
    // order.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1String(table), list.columns().join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

qint16 EarlierCall::run(qint32 persNr, qint32 filNr, const QString &fabnr, qint16 grund, qint32 brutto,
                        const QString &source)
{
    // The date is read once, so the state lookup and the report date use the same day.
    const QString folder = dataFolder();
    const QDate today = Clock::today();
    const QString reportDate = dateText(today);

    m_conn.openMain(source);
    QString sql;
    // The state is read once: the insurer's short name comes with it, so the second
    // read of the state (code 19) finds nothing new to refuse.
    const db::ProcResult state = readState(m_conn.main(), persNr, filNr, today, sql);
    // A missing state row is an error, not a refusal code.
    if (state.isEmpty())
        throw SvNetError(QStringLiteral("Kein Datensatz des Mitarbeiters am Stichtag."));
    const auto checked = checkPerson(state);
    if (const qint16 *code = std::get_if<qint16>(&checked))
        return *code;
    const Earlier &p = std::get<Earlier>(checked);
    const QString gross = orEmpty(grossPay(brutto));
    // The reason is checked only after the person, so a person gap is reported first, and the sv
    // connection is not yet open.
    if (grund == 0)
        return Class1::NoReason;

    m_conn.openSvNet(folder);
    // FABNR leads to FAFNR, which leads to FAEFNR; a missing row at either step gives a refusal
    // code.
    const QVariant firm = first(QStringLiteral("SELECT FAFNR FROM FA WHERE FABNR = ?"), {fabnr});
    if (!firm.isValid())
        return Class1::NoFirm;
    const QVariant firmExt = first(QStringLiteral("SELECT FAEFNR FROM FAExt WHERE FAFNR = ?"), {firm});
    if (!firmExt.isValid())
        return Class1::NoFirmExtension;

    // The insurer key comes from the state row's "kk" column; only the first matching insurer row
    // is checked.
    const QString kk = textOf(column(state, "kk"));
    std::optional<std::variant<qint16, InsurerValues>> insurerChecked;
    {
        db::Result q = db::exec(m_conn.main(), QString::fromLatin1(kInsurerSelect), {kk});
        if (!q.next())
            return Class1::NoInsurer;
        insurerChecked = checkInsurer(q);
    }
    if (const qint16 *code = std::get_if<qint16>(&*insurerChecked))
        return *code;
    const InsurerValues &k = std::get<InsurerValues>(*insurerChecked);

    // Looks the insurer up by its number; when it is absent, a KK row is inserted and its new
    // KKNum is used.
    QVariant insurer = first(QStringLiteral("SELECT KKNum FROM KK WHERE KKBNR = ?"), {k.number});
    if (!insurer.isValid()) {
        const SvList row = insurerInsert(k);
        insurer = insert(insertSql("KK", row), row, "KKNum");
    }

    // The person's data as the earlier layout keeps it, compared and written in this order.
    const SvList data = SvList()
                            .number(QStringLiteral("PEKK"), insurer.toLongLong())
                            .text(QStringLiteral("PEPersGrp"), p.personGroup)
                            .text(QStringLiteral("PEKV"), p.groups[0])
                            .text(QStringLiteral("PERV"), p.groups[1])
                            .text(QStringLiteral("PEAV"), p.groups[2])
                            .text(QStringLiteral("PEPV"), p.groups[3])
                            .text(QStringLiteral("PEBildung"), p.education)
                            .text(QStringLiteral("PEStellBeruf"), p.position)
                            .text(QStringLiteral("PETatKey"), p.activityKey)
                            .text(QStringLiteral("PEStaat"), p.nationality);
    // One "(column = ?)" per data column, used below to test whether the stored data is unchanged.
    QStringList dataConditions;
    for (const QString &c : data.columns())
        dataConditions << QStringLiteral("(%1 = ?)").arg(c);

    // A row of the same name and birth date with another insurance number is another
    // person; the earlier layout keeps the number in the person's current extension.
    QVariant person;
    {
        db::Result q = db::exec(m_conn.sv(),
                                QStringLiteral("SELECT p.PEPNR, p.PESVNum, x.PESVNum FROM PE p LEFT JOIN PEExt x ON "
                                               "x.PEEPNR = p.PEEPNR WHERE (p.PENam = ?) AND (p.PEVnm = ?) AND "
                                               "(p.PEGebDat = ?) ORDER BY p.PEPNR"),
                                {p.surname, p.firstName, p.birthDate});
        // Rows are read in PEPNR order and the first acceptable one wins. A row is acceptable when
        // its own PESVNum, or the extension's when its own is empty, is empty or equal to the
        // insurance number. E.g. for number Y, row 5 with number X is skipped and row 7 with no
        // number is taken.
        while (!person.isValid() && q.next()) {
            const QVariant own = db::value(q, 1);
            const QVariant number = isEmpty(own) ? db::value(q, 2) : own;
            if (isEmpty(number) || textOf(number) == p.insuranceNo)
                person = db::value(q, 0);
        }
    }
    if (!person.isValid()) {
        const SvList row = SvList()
                               .number(QStringLiteral("PEFNR"), firm.toLongLong())
                               .text(QStringLiteral("PENam"), p.surname)
                               .text(QStringLiteral("PEVnm"), p.firstName)
                               .text(QStringLiteral("PEGebDat"), p.birthDate);
        // With no matching person, a PE row is inserted, then a full PEData row: PEPNR and
        // PEVerfahren, the data columns in order, then three fixed flags.
        person = insert(insertSql("PE", row), row, "PEPNR");
        SvList full = SvList().number(QStringLiteral("PEPNR"), person.toLongLong()).number(QStringLiteral("PEVerfahren"), 0);
        for (const SvList::Item &i : data.items())
            full.value(i.column, i.value);
        full.yesNo(QStringLiteral("PEPersNr"), true).number(QStringLiteral("PEMitglied"), 0).yesNo(QStringLiteral("PEABPersNr"), true);
        exec(insertSql("PEData", full), full.boundValues());
    } else if (!first(QStringLiteral("SELECT PEPNR FROM PEData WHERE (PEPNR = ?) AND ") + dataConditions.join(QStringLiteral(" AND ")),
                      QVariantList{person} + data.boundValues())
                    .isValid()) {
        QStringList sets;
        for (const QString &c : data.columns())
            sets << c + QStringLiteral(" = ?");
        // The SET values come first and PEPNR last, in placeholder order.
        exec(QStringLiteral("UPDATE PEData SET %1 WHERE PEPNR = ?").arg(sets.join(QStringLiteral(", "))),
             data.boundValues() + QVariantList{person});
    }

    // The person extension: a changed address or name makes a new row, which the person
    // then points to; earlier rows stay.
    const SvList ext = SvList()
                           .number(QStringLiteral("PEPNR"), person.toLongLong())
                           .text(QStringLiteral("PESVNum"), p.insuranceNo)
                           .text(QStringLiteral("PEPersNum"), p.personnelNo)
                           .text(QStringLiteral("PENam"), p.surname)
                           .text(QStringLiteral("PENamVorsatz"), p.namePrefix)
                           .text(QStringLiteral("PEVnm"), p.firstName)
                           .text(QStringLiteral("PEStr"), p.street)
                           .text(QStringLiteral("PELndCod"), p.country)
                           .text(QStringLiteral("PEPLZ"), p.postCode)
                           .text(QStringLiteral("PEOrt"), p.town)
                           .text(QStringLiteral("PEStaat"), p.nationality)
                           .text(QStringLiteral("PEGebDat"), p.birthDate);
    QStringList extConditions;
    QVariantList extValues;
    // mid(1) leaves PEPNR out, so the lookup compares the remaining eleven columns; among matches,
    // the lowest PEEPNR wins.
    for (const SvList::Item &i : ext.items().mid(1)) {
        extConditions << QStringLiteral("(%1 = ?)").arg(i.column);
        extValues << i.value;
    }
    QVariant personExt = first(QStringLiteral("SELECT PEEPNR FROM PEExt WHERE ") + extConditions.join(QStringLiteral(" AND "))
                                   + QStringLiteral(" ORDER BY PEEPNR"),
                               extValues);
    // A new extension is inserted and made the person's current one; an existing match leaves PE
    // unchanged.
    if (!personExt.isValid()) {
        personExt = insert(insertSql("PEExt", ext), ext, "PEEPNR");
        exec(QStringLiteral("UPDATE PE SET PEEPNR = ? WHERE PEPNR = ?"), {personExt, person});
    }

    // Numbered inside the transaction, so two calls cannot take the same number.
    const qint64 tan = first(QStringLiteral("SELECT COALESCE(MAX(SVTAN), 0) + 1 FROM SV"), {}).toLongLong();
    // Refers to the firm extension, person extension and insurer keys found or created above. The
    // reason is stored as text, e.g. 2 as "2".
    const SvList notification = SvList()
                                    .number(QStringLiteral("SVTAN"), tan)
                                    .number(QStringLiteral("SVEFNR"), firmExt.toLongLong())
                                    .number(QStringLiteral("SVEPNR"), personExt.toLongLong())
                                    .number(QStringLiteral("SVKKNum"), insurer.toLongLong())
                                    .text(QStringLiteral("SVGrund"), QString::number(grund))
                                    .text(QStringLiteral("SVGleitzone"), p.transitionZone)
                                    .text(QStringLiteral("SVBSvon"), p.entryDate)
                                    .text(QStringLiteral("SVBSbis"), p.exitDate)
                                    .text(QStringLiteral("SVPersGrp"), p.personGroup)
                                    .yesNo(QStringLiteral("SVMFB"), false)
                                    .text(QStringLiteral("SVKV"), p.groups[0])
                                    .text(QStringLiteral("SVRV"), p.groups[1])
                                    .text(QStringLiteral("SVALV"), p.groups[2])
                                    .text(QStringLiteral("SVPV"), p.groups[3])
                                    .text(QStringLiteral("SVTatKey"), p.activityKey)
                                    .text(QStringLiteral("SVBildung"), p.education)
                                    .text(QStringLiteral("SVStellBeruf"), p.position)
                                    .text(QStringLiteral("SVBAEDM"), QStringLiteral("E"))
                                    .text(QStringLiteral("SVBAE"), gross)
                                    .text(QStringLiteral("SVDatum"), reportDate)
                                    .yesNo(QStringLiteral("SVAnschrift"), true)
                                    .yesNo(QStringLiteral("SVRechtskreis"), true)
                                    .yesNo(QStringLiteral("SVPersNum"), true)
                                    .number(QStringLiteral("SVStatus"), 0)
                                    .number(QStringLiteral("SVVerfahren"), 0);
    exec(insertSql("SV", notification), notification.boundValues());
    // Reached only when every check passed; no earlier return calls commit.
    m_conn.commit();
    return Class1::Written;
}

} // namespace

qint16 Class1::svnet(qint32 pers_nr, qint32 fil_nr, const QString &fabnr, qint16 grund, qint32 brutto,
                     const QString &db_odbc)
{
    try {
        // A new EarlierCall, and so a new connection set, is made for each call.
        EarlierCall call;
        return call.run(pers_nr, fil_nr, fabnr, grund, brutto, db_odbc);
    } catch (const SvNetError &) {
        throw;
    } catch (const std::exception &e) {
        // One kind of failure for the caller, whatever layer failed.
        throw SvNetError(QString::fromUtf8(e.what()));
    }
}

} // namespace zy
