#pragma once
#include "platform/reptypes.h"
#include "platform/money.h"
#include "platform/zyexport.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace zy {

// What the payroll reader needs of the common library; ZyPers fills it when it loads.
struct AbrHost {
    std::function<QVariant(int row)> setting; // column 1 of a settings row
    std::function<bool()> openTempDatabase;
};
ZY_EXPORT void setAbrHost(AbrHost host);

// The payroll program's files under the base folder (settings row 35), per client
// and year: "0" the client's file, "1" the year's file, "2" the master data file.
// Empty when the client or year cannot name a file.
ZY_EXPORT QString fktAbrVoksDatei(const QString &base, int kind, qint32 client, qint32 year);

// Opens the file of one payroll table read-only. The connection, or an invalid one
// after the box "Fehler beim Verbinden mit der Voks-Datenbenk: ..." (a table not in
// the list gives an invalid one without a box). The file is never created or changed.
ZY_EXPORT QSqlDatabase fktAbrVoksTabelle(const QString &table, qint32 client, qint32 year);

// ZyAbr: the gross pay of a month from the payroll program's files.
class ZY_EXPORT clsZyAbr {
public:
    // The month's gross pay (gross, payments in kind, other pay, employer's savings
    // subsidy; Null counts 0) of the employee; 0 when the table cannot be opened, the
    // sum so far when a row cannot be read.
    double fktExtAbrVoksBruttolohn(qint32 lngPNr, qint32 lngMandant, qint32 lngJahr, qint32 lngMonat);
    bool fktDBInit(const QString &strDAOConnect, const QString &strADOConnect);
    void fktShutDown();
    RepParams AccConnect() const;
    void setAccConnect(const QVariant &kind);

    // The same sum, exact; nullopt when the read failed (no pay is a sum of 0).
    std::optional<Money> fktAbrVoksBruttolohnGenau(qint32 lngPNr, qint32 lngMandant, qint32 lngJahr,
                                                   qint32 lngMonat);
};

} // namespace zy
