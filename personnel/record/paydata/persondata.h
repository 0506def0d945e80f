#pragma once
#include "platform/money.h"
#include "platform/zyexport.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QList>
#include <QPair>
#include <QVariant>
#include <memory>

// Pay, tariff, working-time, vacation and account values of one person at one key
// date. One record per process: every fill overwrites it and every reader sees the
// last fill, whoever made it.
namespace zy {

namespace db {
class PayGroups;
}

struct PersonDataRecord {
    qint32 lngPNr = 0;
    qint32 lngMandant = 0;
    bool TarBindung = false;
    float PLohn = 0;
    float GLohn = 0;
    float ELohn = 0;
    float TarZulage = 0;
    float TarZulageUP = 0;
    float TZulage1 = 0;
    float TZulage1abBS = 0;
    float TZulage1abAU = 0;
    float TZulage2 = 0;
    float TZulage2abBS = 0;
    float TZulage2abAU = 0;
    float TZulage3 = 0;
    float TZulage3abBS = 0;
    float TZulage3abAU = 0;
    float TZulage4 = 0;
    float TZulage4abBS = 0;
    float TZulage4abAU = 0;
    float TZulage5 = 0;
    float TZulage5abBS = 0;
    float TZulage5abAU = 0;
    float TZulage6 = 0;
    float TZulage6abBS = 0;
    float TZulage6abAU = 0;
    float PGehalt = 0;
    float GGehalt = 0;
    float EGehalt = 0;
    float AZWoche = 0;
    float AZMonat = 0;
    float AZMonat20 = 0;
    float AZMonat21 = 0;
    float AZMonat22 = 0;
    float AZMonat23 = 0;
    float AZSollMonat20 = 0;
    float AZSollMonat21 = 0;
    float AZSollMonat22 = 0;
    float AZSollMonat23 = 0;
    bool SpArb = false;
    QString SpArbVon;
    QString SpArbBis;
    float SpArbMin = 0;
    QString NaArbVon;
    QString NaArbBis;
    float NaArbMin = 0;
    bool SaArb = false;
    QString SaArbVon;
    QString SaArbBis;
    QString SoArbVon;
    QString SoArbBis;
    float Url0 = 0;
    float Url1 = 0;
    float VAZMax = 0;
    float VAZMin = 0;
    QString TName;
    float Lohnumwandl = 0;
    float Stelle = 0;
    bool AZKtoJN = false;
};

// The record of this process.
ZY_EXPORT PersonDataRecord &personDataRecord();

// Fills the record for person (lngPNr, lngMandant) of kind bytPer (0 employee,
// 1 applicant, 2 client) at the key date dat. ErrRep chooses how data problems are
// reported: 1 message box, 2 a line in the process log, anything else not at all.
// Run-time failures go to the error routine. Returns Empty.
ZY_EXPORT QVariant fktPerGetData(qint32 lngPNr, qint32 lngMandant, quint8 bytPer, const QDate &dat, quint8 ErrRep);

// The pay data of many persons of one kind, for lists: the rows of all of them are
// read at construction in a few statements (their history entries, person rows and
// the office's pay groups), and fill() then fills the record for one of them at any
// date as fktPerGetData does, messages included, without a statement.
class ZY_EXPORT PersonDataSet {
public:
    PersonDataSet(quint8 bytPer, const QList<QPair<qint32, qint32>> &persons);
    // The same on another database and tariff area than the session's.
    PersonDataSet(const QSqlDatabase &db, const QString &tariffArea, quint8 bytPer,
                  const QList<QPair<qint32, qint32>> &persons);
    ~PersonDataSet();
    PersonDataSet(const PersonDataSet &) = delete;
    PersonDataSet &operator=(const PersonDataSet &) = delete;
    const PersonDataRecord &fill(qint32 lngPNr, qint32 lngMandant, const QDate &dat, quint8 ErrRep);
    // The office's pay groups as read at construction, for what else needs them.
    const db::PayGroups &payGroups() const;

private:
    struct Rows;
    std::unique_ptr<Rows> m_rows;
    quint8 m_kind = 0;
};

// The hourly rate that values a person's working-time account with the record filled:
// PLohn for salaried staff (pay type "G"), PLohn + TarZulage for every other pay type,
// each as stored, to the fourth decimal; 0 when the record has no PLohn.
ZY_EXPORT Money accountHourRate(const PersonDataRecord &record, const QString &ttg);

namespace paydata {
// A working-time window of a pay group as the record keeps it: "22:00", "6:30" and a
// plain number are kept, anything else (Null, "", a word) becomes "".
ZY_EXPORT QString checkedWindowText(const QVariant &column);
} // namespace paydata

} // namespace zy
