#pragma once
#include "platform/zyexport.h"

#include <QDate>
#include <QString>
#include <QVariant>

// The public class through which the other libraries fill and read the pay data of
// a person at a date. It holds nothing of its own: every property reads or writes
// the one record of the process (personDataRecord()), so every instance, every
// library and ZyPers itself see the values of the last fill or let.
namespace zy {

class ZY_EXPORT clsZyPData {
public:
    qint32 lngPNr() const;
    void setlngPNr(qint32 value);
    qint32 lngMandant() const;
    void setlngMandant(qint32 value);
    bool TarBindung() const;
    void setTarBindung(bool value);
    float PLohn() const;
    void setPLohn(float value);
    float GLohn() const;
    void setGLohn(float value);
    float ELohn() const;
    void setELohn(float value);
    float TarZulage() const;
    void setTarZulage(float value);
    float TarZulageUP() const;
    void setTarZulageUP(float value);
    float TZulage1() const;
    void setTZulage1(float value);
    float TZulage1abBS() const;
    void setTZulage1abBS(float value);
    float TZulage1abAU() const;
    void setTZulage1abAU(float value);
    float TZulage2() const;
    void setTZulage2(float value);
    float TZulage2abBS() const;
    void setTZulage2abBS(float value);
    float TZulage2abAU() const;
    void setTZulage2abAU(float value);
    float TZulage3() const;
    void setTZulage3(float value);
    float TZulage3abBS() const;
    void setTZulage3abBS(float value);
    float TZulage3abAU() const;
    void setTZulage3abAU(float value);
    float TZulage4() const;
    void setTZulage4(float value);
    float TZulage4abBS() const;
    void setTZulage4abBS(float value);
    float TZulage4abAU() const;
    void setTZulage4abAU(float value);
    float TZulage5() const;
    void setTZulage5(float value);
    float TZulage5abBS() const;
    void setTZulage5abBS(float value);
    float TZulage5abAU() const;
    void setTZulage5abAU(float value);
    float TZulage6() const;
    void setTZulage6(float value);
    float TZulage6abBS() const;
    void setTZulage6abBS(float value);
    float TZulage6abAU() const;
    void setTZulage6abAU(float value);
    float PGehalt() const;
    void setPGehalt(float value);
    float GGehalt() const;
    void setGGehalt(float value);
    float EGehalt() const;
    void setEGehalt(float value);
    float AZWoche() const;
    void setAZWoche(float value);
    float AZMonat() const;
    void setAZMonat(float value);
    float AZMonat20() const;
    void setAZMonat20(float value);
    float AZMonat21() const;
    void setAZMonat21(float value);
    float AZMonat22() const;
    void setAZMonat22(float value);
    float AZMonat23() const;
    void setAZMonat23(float value);
    float AZSollMonat20() const;
    void setAZSollMonat20(float value);
    float AZSollMonat21() const;
    void setAZSollMonat21(float value);
    float AZSollMonat22() const;
    void setAZSollMonat22(float value);
    float AZSollMonat23() const;
    void setAZSollMonat23(float value);
    bool SpArb() const;
    void setSpArb(bool value);
    QString SpArbVon() const;
    void setSpArbVon(const QString &value);
    QString SpArbBis() const;
    void setSpArbBis(const QString &value);
    QString SpArbMin() const;
    void setSpArbMin(const QString &value); // VbError 13 when the text is no number
    QString NaArbVon() const;
    void setNaArbVon(const QString &value);
    QString NaArbBis() const;
    void setNaArbBis(const QString &value);
    QString NaArbMin() const;
    void setNaArbMin(const QString &value); // VbError 13 when the text is no number
    bool SaArb() const;
    void setSaArb(bool value);
    QString SaArbVon() const;
    void setSaArbVon(const QString &value);
    QString SaArbBis() const;
    void setSaArbBis(const QString &value);
    QString SoArbVon() const;
    void setSoArbVon(const QString &value);
    QString SoArbBis() const;
    void setSoArbBis(const QString &value);
    float Url0() const;
    void setUrl0(float value);
    float Url1() const;
    void setUrl1(float value);
    float VAZMax() const;
    void setVAZMax(float value);
    float VAZMin() const;
    void setVAZMin(float value);
    QString TName() const;
    void setTName(const QString &value);
    float Lohnumwandl() const;
    void setLohnumwandl(float value);
    float Stelle() const;
    void setStelle(float value);
    // Fills the record (fktPerGetData) and returns Empty; bytPer is the person kind,
    // ErrRep 0 silent, 1 message box, 2 process-log line.
    QVariant fktVBPerGetData(qint32 lngPNr, qint32 lngMandant, quint8 bytPer, const QDate &dat, quint8 ErrRep);

    // A Variant holding a Boolean; the let converts as CBool does (VbError 13, 94).
    QVariant AZKtoJN() const;
    void setAZKtoJN(const QVariant &value);
};

} // namespace zy
