/*
 * Implements clsZyPData as a stateless view on the one pay-data record of the process, the record
 * that fktPerGetData fills. Every getter and setter goes through rec(), so all instances share the
 * same values. Two minute fields are stored as Singles and handed out as German-formatted text.
 * The AZKtoJN flag is handed out as a Variant and converted on assignment the way CBool converts.
 * Callers run fktVBPerGetData first and then read the properties, because each fill replaces the
 * whole record.
 */
#include "personnel/record/paydata/clsZyPData.h"

#include "personnel/record/paydata/persondata.h"
#include "platform/variant.h"
#include "platform/vberror.h"

#include <QLocale>

namespace zy {

namespace {

// Each accessor resolves the record anew through this call, so no instance ever holds a pointer or
// a copy of its own.
PersonDataRecord &rec() { return personDataRecord(); }

// A Single as text in the system's number form (seven significant digits, as CStr
// writes a Single), and back.
QString singleText(float value)
{
    // A fixed German locale makes the text independent of the system locale, so the decimal comma
    // is always used.
    const QLocale german(QLocale::German, QLocale::Germany);
    // The 'g' format with 7 digits keeps at most seven significant digits; for example 1234.5f
    // becomes "1.234,5" before the next step.
    QString s = german.toString(static_cast<double>(value), 'g', 7);
    // Removing the group separator turns "1.234,5" into "1234,5", so the text reads back as one
    // number.
    s.remove(german.groupSeparator());
    return s;
}

// The parsed double is narrowed to a Single, so any digits past about seven significant ones are
// lost, just as they are when the record stores the value.
float textSingle(const QString &text) { return static_cast<float>(vb::toDouble(QVariant(text))); }

} // namespace

// Each getter and setter reads or writes one field of the shared record directly. A value set here
// lasts only until the next fill, because a fill resets the record to defaults before it writes
// its own values.
qint32 clsZyPData::lngPNr() const { return rec().lngPNr; }
void clsZyPData::setlngPNr(qint32 value) { rec().lngPNr = value; }
qint32 clsZyPData::lngMandant() const { return rec().lngMandant; }
void clsZyPData::setlngMandant(qint32 value) { rec().lngMandant = value; }
bool clsZyPData::TarBindung() const { return rec().TarBindung; }
void clsZyPData::setTarBindung(bool value) { rec().TarBindung = value; }
float clsZyPData::PLohn() const { return rec().PLohn; }
void clsZyPData::setPLohn(float value) { rec().PLohn = value; }
float clsZyPData::GLohn() const { return rec().GLohn; }
void clsZyPData::setGLohn(float value) { rec().GLohn = value; }
float clsZyPData::ELohn() const { return rec().ELohn; }
void clsZyPData::setELohn(float value) { rec().ELohn = value; }
float clsZyPData::TarZulage() const { return rec().TarZulage; }
void clsZyPData::setTarZulage(float value) { rec().TarZulage = value; }
float clsZyPData::TarZulageUP() const { return rec().TarZulageUP; }
void clsZyPData::setTarZulageUP(float value) { rec().TarZulageUP = value; }
float clsZyPData::TZulage1() const { return rec().TZulage1; }
void clsZyPData::setTZulage1(float value) { rec().TZulage1 = value; }
float clsZyPData::TZulage1abBS() const { return rec().TZulage1abBS; }
void clsZyPData::setTZulage1abBS(float value) { rec().TZulage1abBS = value; }
float clsZyPData::TZulage1abAU() const { return rec().TZulage1abAU; }
void clsZyPData::setTZulage1abAU(float value) { rec().TZulage1abAU = value; }
float clsZyPData::TZulage2() const { return rec().TZulage2; }
void clsZyPData::setTZulage2(float value) { rec().TZulage2 = value; }
float clsZyPData::TZulage2abBS() const { return rec().TZulage2abBS; }
void clsZyPData::setTZulage2abBS(float value) { rec().TZulage2abBS = value; }
float clsZyPData::TZulage2abAU() const { return rec().TZulage2abAU; }
void clsZyPData::setTZulage2abAU(float value) { rec().TZulage2abAU = value; }
float clsZyPData::TZulage3() const { return rec().TZulage3; }
void clsZyPData::setTZulage3(float value) { rec().TZulage3 = value; }
float clsZyPData::TZulage3abBS() const { return rec().TZulage3abBS; }
void clsZyPData::setTZulage3abBS(float value) { rec().TZulage3abBS = value; }
float clsZyPData::TZulage3abAU() const { return rec().TZulage3abAU; }
void clsZyPData::setTZulage3abAU(float value) { rec().TZulage3abAU = value; }
float clsZyPData::TZulage4() const { return rec().TZulage4; }
void clsZyPData::setTZulage4(float value) { rec().TZulage4 = value; }
float clsZyPData::TZulage4abBS() const { return rec().TZulage4abBS; }
void clsZyPData::setTZulage4abBS(float value) { rec().TZulage4abBS = value; }
float clsZyPData::TZulage4abAU() const { return rec().TZulage4abAU; }
void clsZyPData::setTZulage4abAU(float value) { rec().TZulage4abAU = value; }
float clsZyPData::TZulage5() const { return rec().TZulage5; }
void clsZyPData::setTZulage5(float value) { rec().TZulage5 = value; }
float clsZyPData::TZulage5abBS() const { return rec().TZulage5abBS; }
void clsZyPData::setTZulage5abBS(float value) { rec().TZulage5abBS = value; }
float clsZyPData::TZulage5abAU() const { return rec().TZulage5abAU; }
void clsZyPData::setTZulage5abAU(float value) { rec().TZulage5abAU = value; }
float clsZyPData::TZulage6() const { return rec().TZulage6; }
void clsZyPData::setTZulage6(float value) { rec().TZulage6 = value; }
float clsZyPData::TZulage6abBS() const { return rec().TZulage6abBS; }
void clsZyPData::setTZulage6abBS(float value) { rec().TZulage6abBS = value; }
float clsZyPData::TZulage6abAU() const { return rec().TZulage6abAU; }
void clsZyPData::setTZulage6abAU(float value) { rec().TZulage6abAU = value; }
float clsZyPData::PGehalt() const { return rec().PGehalt; }
void clsZyPData::setPGehalt(float value) { rec().PGehalt = value; }
float clsZyPData::GGehalt() const { return rec().GGehalt; }
void clsZyPData::setGGehalt(float value) { rec().GGehalt = value; }
float clsZyPData::EGehalt() const { return rec().EGehalt; }
void clsZyPData::setEGehalt(float value) { rec().EGehalt = value; }
float clsZyPData::AZWoche() const { return rec().AZWoche; }
void clsZyPData::setAZWoche(float value) { rec().AZWoche = value; }
float clsZyPData::AZMonat() const { return rec().AZMonat; }
void clsZyPData::setAZMonat(float value) { rec().AZMonat = value; }
float clsZyPData::AZMonat20() const { return rec().AZMonat20; }
void clsZyPData::setAZMonat20(float value) { rec().AZMonat20 = value; }
float clsZyPData::AZMonat21() const { return rec().AZMonat21; }
void clsZyPData::setAZMonat21(float value) { rec().AZMonat21 = value; }
float clsZyPData::AZMonat22() const { return rec().AZMonat22; }
void clsZyPData::setAZMonat22(float value) { rec().AZMonat22 = value; }
float clsZyPData::AZMonat23() const { return rec().AZMonat23; }
void clsZyPData::setAZMonat23(float value) { rec().AZMonat23 = value; }
float clsZyPData::AZSollMonat20() const { return rec().AZSollMonat20; }
void clsZyPData::setAZSollMonat20(float value) { rec().AZSollMonat20 = value; }
float clsZyPData::AZSollMonat21() const { return rec().AZSollMonat21; }
void clsZyPData::setAZSollMonat21(float value) { rec().AZSollMonat21 = value; }
float clsZyPData::AZSollMonat22() const { return rec().AZSollMonat22; }
void clsZyPData::setAZSollMonat22(float value) { rec().AZSollMonat22 = value; }
float clsZyPData::AZSollMonat23() const { return rec().AZSollMonat23; }
void clsZyPData::setAZSollMonat23(float value) { rec().AZSollMonat23 = value; }
bool clsZyPData::SpArb() const { return rec().SpArb; }
void clsZyPData::setSpArb(bool value) { rec().SpArb = value; }
QString clsZyPData::SpArbVon() const { return rec().SpArbVon; }
void clsZyPData::setSpArbVon(const QString &value) { rec().SpArbVon = value; }
QString clsZyPData::SpArbBis() const { return rec().SpArbBis; }
void clsZyPData::setSpArbBis(const QString &value) { rec().SpArbBis = value; }
// Only the two minute fields convert between the stored Single and text; all other text properties
// are stored and returned as they are.
QString clsZyPData::SpArbMin() const { return singleText(rec().SpArbMin); }
// If the text does not parse, the exception is thrown before the assignment, so the stored minutes
// stay unchanged.
void clsZyPData::setSpArbMin(const QString &value) { rec().SpArbMin = textSingle(value); }
QString clsZyPData::NaArbVon() const { return rec().NaArbVon; }
void clsZyPData::setNaArbVon(const QString &value) { rec().NaArbVon = value; }
QString clsZyPData::NaArbBis() const { return rec().NaArbBis; }
void clsZyPData::setNaArbBis(const QString &value) { rec().NaArbBis = value; }
QString clsZyPData::NaArbMin() const { return singleText(rec().NaArbMin); }
void clsZyPData::setNaArbMin(const QString &value) { rec().NaArbMin = textSingle(value); }
bool clsZyPData::SaArb() const { return rec().SaArb; }
void clsZyPData::setSaArb(bool value) { rec().SaArb = value; }
QString clsZyPData::SaArbVon() const { return rec().SaArbVon; }
void clsZyPData::setSaArbVon(const QString &value) { rec().SaArbVon = value; }
QString clsZyPData::SaArbBis() const { return rec().SaArbBis; }
void clsZyPData::setSaArbBis(const QString &value) { rec().SaArbBis = value; }
QString clsZyPData::SoArbVon() const { return rec().SoArbVon; }
void clsZyPData::setSoArbVon(const QString &value) { rec().SoArbVon = value; }
QString clsZyPData::SoArbBis() const { return rec().SoArbBis; }
void clsZyPData::setSoArbBis(const QString &value) { rec().SoArbBis = value; }
float clsZyPData::Url0() const { return rec().Url0; }
void clsZyPData::setUrl0(float value) { rec().Url0 = value; }
float clsZyPData::Url1() const { return rec().Url1; }
void clsZyPData::setUrl1(float value) { rec().Url1 = value; }
float clsZyPData::VAZMax() const { return rec().VAZMax; }
void clsZyPData::setVAZMax(float value) { rec().VAZMax = value; }
float clsZyPData::VAZMin() const { return rec().VAZMin; }
void clsZyPData::setVAZMin(float value) { rec().VAZMin = value; }
QString clsZyPData::TName() const { return rec().TName; }
void clsZyPData::setTName(const QString &value) { rec().TName = value; }
float clsZyPData::Lohnumwandl() const { return rec().Lohnumwandl; }
void clsZyPData::setLohnumwandl(float value) { rec().Lohnumwandl = value; }
float clsZyPData::Stelle() const { return rec().Stelle; }
void clsZyPData::setStelle(float value) { rec().Stelle = value; }
QVariant clsZyPData::fktVBPerGetData(qint32 lngPNr, qint32 lngMandant, quint8 bytPer, const QDate &dat, quint8 ErrRep)
{
    // The fill reports its own errors through ErrRep and the error handler and does not throw
    // here, so the only result is the refilled record, which is read afterwards through the
    // properties.
    fktPerGetData(lngPNr, lngMandant, bytPer, dat, ErrRep);
    // The return is always Empty, whatever the fill found; a person who is not found shows up as a
    // blank record, not as a return value.
    return {};
}

// The Variant always holds a Bool, so a caller that tests its type sees Boolean even though the
// setter accepts numbers and text.
QVariant clsZyPData::AZKtoJN() const { return QVariant(rec().AZKtoJN); }

void clsZyPData::setAZKtoJN(const QVariant &value)
{
    // Null is rejected before any write, so the record keeps its earlier flag.
    if (vb::isNull(value))
        throw VbError(VbError::InvalidUseOfNull);
    // A real Bool is taken as it is and skips all text and number handling.
    if (value.metaType().id() == QMetaType::Bool) {
        rec().AZKtoJN = value.toBool();
        return;
    }
    // Text is trimmed and then compared without regard to case against the German and English
    // truth words, so " wahr " gives true and "FALSE" gives false.
    if (value.metaType().id() == QMetaType::QString) {
        const QString t = value.toString().trimmed();
        for (const char *yes : {"Wahr", "True"})
            if (t.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0) {
                rec().AZKtoJN = true;
                return;
            }
        for (const char *no : {"Falsch", "False"})
            if (t.compare(QLatin1String(no), Qt::CaseInsensitive) == 0) {
                rec().AZKtoJN = false;
                return;
            }
    }
    // Any other value goes through numeric conversion: an int 5 gives true and 0 gives false. If
    // the conversion throws, the assignment never runs, so the stored flag is left unchanged.
    rec().AZKtoJN = vb::toDouble(value) != 0.0; // Empty is False; other text must be a number
}

} // namespace zy
