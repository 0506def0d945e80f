/*
 * Builds the column lists the bridge writes into sv.net classic's tables, one function per table
 * and per insert or update, from the person and insurer values that svvalues.cpp derives. Every
 * list is built by chaining SvList calls, so a column's position in the chain is its position in
 * the list. Text columns go through text() without a width, because the values were already cut
 * when they were derived. QVariant fields go through value() so that a Null stays NULL. The
 * person-data insert and update share one helper, so both write the same shared columns.
 */
#include "svbridge/svrecords.h"

namespace zy::svnet {

namespace {

// Column names are plain ASCII literals, so reading them as Latin-1 gives the same text.
QString s(const char *column) { return QString::fromLatin1(column); }

} // namespace

SvList insurerInsert(const InsurerValues &k)
{
    return SvList()
        .text(s("KKBNR"), k.number)
        .text(s("KKBNRAn"), QString())
        .text(s("KKGshSt1"), k.name)
        .text(s("KKStr"), k.street)
        .text(s("KKBezKrz"), k.shortName)
        .text(s("KKPLZ"), k.postCode)
        .text(s("KKOrt"), k.town);
}

// The insurer number is not in this list, so an update leaves it as the insert wrote it. The same
// holds for KKBNRAn.
SvList insurerUpdate(const InsurerValues &k)
{
    return SvList()
        .text(s("KKGshSt1"), k.name)
        .text(s("KKStr"), k.street)
        .text(s("KKPLZ"), k.postCode)
        .text(s("KKOrt"), k.town)
        .text(s("KKBezKrz"), k.shortName);
}

SvList activityInsert(const PersonValues &p)
{
    return SvList().text(s("TAKey"), p.activityKey).text(s("TABezM"), p.occupation);
}

// PEPersNum comes from the personnelNumber argument, not from p.personnelNo. The test reads it
// back as "1001" for employee 1001.
SvList personInsert(const PersonValues &p, qint64 firm, const QString &personnelNumber)
{
    return SvList()
        .number(s("PEFNR"), firm)
        .text(s("PENam"), p.surname)
        .text(s("PEVnm"), p.firstName)
        .text(s("PEGebDat"), p.birthDate)
        .text(s("PESVNum"), p.insuranceNo)
        .text(s("PEPersNum"), personnelNumber)
        .text(s("PEStr"), p.street)
        .text(s("PELndCod"), p.country)
        .text(s("PEPLZ"), p.postCode)
        .text(s("PEOrt"), p.town)
        .text(s("PEStaat"), p.nationality)
        .value(s("PEGebOrt"), p.birthPlace)
        .value(s("PENamVorsatz"), p.namePrefix)
        .value(s("PEGebNam"), p.birthName)
        .value(s("PEGesch"), p.sex);
}

// Names, first name, birth date, firm and personnel number are absent, so an update keeps what the
// insert wrote for them.
SvList personUpdate(const PersonValues &p)
{
    return SvList()
        .text(s("PEStr"), p.street)
        .text(s("PESVNum"), p.insuranceNo)
        .text(s("PELndCod"), p.country)
        .text(s("PEPLZ"), p.postCode)
        .text(s("PEOrt"), p.town)
        .text(s("PEStaat"), p.nationality)
        .value(s("PEGebOrt"), p.birthPlace)
        .value(s("PEGebNam"), p.birthName)
        .value(s("PEGesch"), p.sex);
}

namespace {

// The person data both the insert and the update write.
SvList &personData(SvList &l, const PersonValues &p, qint64 insurer)
{
    // groups holds KV, RV, AV and PV in that order, so indices 0 to 3 map to PEKV, PERV, PEAV and
    // PEPV.
    return l.number(s("PEKK"), insurer)
        .text(s("PEPersGrp"), p.personGroup)
        .text(s("PEKV"), p.groups[0])
        .text(s("PERV"), p.groups[1])
        .text(s("PEAV"), p.groups[2])
        .text(s("PEPV"), p.groups[3])
        .text(s("PEBildung"), p.education)
        .text(s("PEStellBeruf"), p.position)
        .text(s("PETatKey"), p.activityKey);
}

} // namespace

// The insert puts its key and PEVerfahren ahead of the shared columns and PEMitglied and PEKKName
// after them. PEKKName takes the insurer's short name.
SvList personDataInsert(const PersonValues &p, qint64 person, qint64 insurer, const InsurerValues &k)
{
    SvList l;
    l.number(s("PEPNR"), person).number(s("PEVerfahren"), 0);
    personData(l, p, insurer);
    return l.number(s("PEMitglied"), 0).text(s("PEKKName"), k.shortName);
}

// The update is the shared columns alone, added to an empty list.
SvList personDataUpdate(const PersonValues &p, qint64 insurer)
{
    SvList l;
    return personData(l, p, insurer);
}

// Unlike personInsert, PEPersNum here is p.personnelNo, which can be NULL. The column is spelled
// PENamvorsatz here, with a lower-case v.
SvList personExtInsert(const PersonValues &p)
{
    return SvList()
        .text(s("PESVNum"), p.insuranceNo)
        .value(s("PEPersNum"), p.personnelNo)
        .text(s("PENam"), p.surname)
        .value(s("PENamvorsatz"), p.namePrefix)
        .text(s("PEVnm"), p.firstName)
        .text(s("PEStr"), p.street)
        .text(s("PELndCod"), p.country)
        .text(s("PEPLZ"), p.postCode)
        .text(s("PEOrt"), p.town)
        .text(s("PEStaat"), p.nationality)
        .text(s("PEGebDat"), p.birthDate)
        .value(s("PEGebNam"), p.birthName)
        .value(s("PEGebOrt"), p.birthPlace)
        .value(s("PEGesch"), p.sex);
}

// Apart from the key, entry date, person group, position and hours, every value here is a fixed
// constant that does not depend on p. Weekly hours use value(), so NULL hours stay NULL.
SvList employmentInsert(const PersonValues &p, qint64 person)
{
    return SvList()
        .number(s("BSPNR"), person)
        .text(s("BSDatBeg"), p.entryDate)
        .text(s("BSPrsGrp"), p.personGroup)
        .text(s("BSSllBrf"), p.position)
        .value(s("BSStdGes"), p.weeklyHours)
        .yesNo(s("BSGesetzKV"), true)
        .text(s("BSTagGes"), s("5"))
        .number(s("BSAuto"), 0)
        .text(s("BSEinGnd"), s("10"))
        .text(s("BSMntLhnSource"), s("ENT"));
}

// grossPay and reportDate arrive already formatted: the test sees SVBAE=001500 for pay 1500 and
// SVDatum=20240315 for the fixed day. SVTAN is kNewNotificationTan, -2147483648. SVStatus 0 marks
// the notification as not yet taken.
SvList notificationInsert(const PersonValues &p, const NotificationKeys &keys, const QString &reason,
                          const QString &grossPay, const QString &reportDate)
{
    return SvList()
        .number(s("SVTAN"), kNewNotificationTan)
        .number(s("SVEFNR"), keys.firmExt)
        .number(s("SVEPNR"), keys.personExt)
        .number(s("SVKKENum"), keys.insurerExt)
        .text(s("SVGrund"), reason)
        .yesNo(s("SVGleitzone"), p.transitionZone)
        .text(s("SVPersGrp"), p.personGroup)
        .yesNo(s("SVMFB"), false)
        .text(s("SVKV"), p.groups[0])
        .text(s("SVRV"), p.groups[1])
        .text(s("SVALV"), p.groups[2])
        .text(s("SVPV"), p.groups[3])
        .text(s("SVTatKey"), p.activityKey)
        .text(s("SVBildung"), p.education)
        .text(s("SVStellBeruf"), p.position)
        .text(s("SVBAE"), grossPay)
        .text(s("SVDatum"), reportDate)
        .number(s("SVStatus"), 0)
        .number(s("SVVerfahren"), 0);
}

} // namespace zy::svnet
