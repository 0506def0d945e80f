#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace zy::bas3 {

// Date text for SQL and the message window, for every library of the system.
// One instance per process.
class ZY_EXPORT Misc {
public:
    static Misc &instance();

    Misc(const Misc &) = delete;
    Misc &operator=(const Misc &) = delete;

    // "'yyyy-MM-dd'" (quotes included, ready to be put into SQL) for a date, or ""
    // when varDate is no date. Accepted:
    //  - QDate; QDateTime (its date part);
    //  - text, trimmed, in one of these forms:
    //      d.M.yyyy, d.M.yy (day and month with one or two digits; yy 00-29 is
    //      20yy, 30-99 is 19yy), optionally followed by " H:mm" or " H:mm:ss";
    //      yyyy-MM-dd, optionally followed by "T" or " " and HH:mm[:ss[.zzz]].
    // Everything else (Empty, Null, "", numbers, other texts, impossible dates
    // such as 31.4.2024) gives "".
    QString fktAllDateString(const QVariant &varDate) const;

    // Does nothing; answers Empty.
    QVariant test() const;

    // Drives the process-wide message window (see MessageWindow::showMessage):
    // without varProg a notice that hides itself, with it a progress caption,
    // with it and an empty text the window hides. Answers Empty.
    QVariant fktMsg(const QString &strMsgText, std::optional<QVariant> varProg = std::nullopt);

private:
    Misc() = default;
};

} // namespace zy::bas3
