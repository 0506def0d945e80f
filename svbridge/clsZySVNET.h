#pragma once
#include "platform/zyexport.h"
#include "svbridge/svlist.h"

#include <QDate>
#include <QString>
#include <optional>

namespace zy {

namespace svnet {
// What a notification carried before a correction rewrote it: the notified period
// (invalid: none) and the gross pay in whole euros (0: none).
struct Notified {
    QDate begin;
    QDate end;
    qint32 grossPay = 0;
};
} // namespace svnet

// The sv.net classic bridge: one call makes or corrects one social-insurance
// notification in sv.net classic's database and answers with a status text. It keeps
// nothing between calls, shows nothing and writes the sv.net database all or nothing.
class ZY_EXPORT clsZySVNET {
public:
    // pers_nr, fil_nr: the employee; fabnr: the firm as registered in sv.net classic;
    // grund: the reason (0 none); brutto: the gross pay in whole euros (0 none); the
    // three lists for the rows SV, FAExt and PEExt (the last two may be empty); db_odbc:
    // the data source of the main database, a name of the installation's data-source file.
    // A correction tells `corrected`, when given, what the open notification carried before.
    QString svnet(qint32 pers_nr, qint32 fil_nr, const QString &fabnr, qint16 grund, qint32 brutto,
                  const ::zy::svnet::SvList &strSVWerte, const ::zy::svnet::SvList &strFAWerte,
                  const ::zy::svnet::SvList &strPEWerte, const QString &db_odbc,
                  std::optional<::zy::svnet::Notified> *corrected = nullptr);
};

namespace svnet {
// The registry key and value that name sv.net classic's data folder, and the file there.
inline constexpr const char *kRegistryKey = "SOFTWARE\\ITSG\\sv.net";
inline constexpr const char *kDataDirValue = "DataDir";
inline constexpr const char *kDatabaseFile = "SVNDat1.mdb";
// The installation setting that holds sv.net's database password (no default).
inline constexpr const char *kPasswordSetting = "sv.net/Kennwort";
} // namespace svnet

} // namespace zy
