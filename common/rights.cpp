#include "common/modules.h"
#include "common/session.h"
#include "database/procedures/registry.h"
#include "platform/prompt.h"
#include "platform/variant.h"
#include "platform/wholenumber.h"

namespace zy {

namespace {

// Minimum user level per function id, for functions without a stored group right:
// the function is denied when the user's level is greater. Ids not listed are allowed.
std::optional<int> levelThreshold(int menId)
{
    if (menId >= 600 && menId <= 699)
        return 6;
    switch (menId) {
    case 1001: case 1002:
        return 1;
    case 0: case 103: case 104: case 105: case 111: case 401: case 403: case 501: case 503: case 901: case 1010:
        return 2;
    case 3: case 9: case 10:
        return 3;
    case 6: case 701: case 702:
        return 6;
    case 7: case 11: case 101: case 502:
        return 7;
    case 1: case 5: case 8: case 102: case 201:
        return 8;
    case 402:
        return 9;
    case 2: case 4:
        return 10;
    default:
        return std::nullopt;
    }
}

} // namespace

bool fktAllWaechter(int lngMenID, qint32 lngMandant, std::optional<QVariant> varMeldung)
{
    SessionState &st = session();
    int step = 0;
    const db::ProcArgs args{{QStringLiteral("lngMenID"), lngMenID},
                            {QStringLiteral("lngMandant"), lngMandant},
                            {QStringLiteral("lngGrpID"), st.typUser.lngGrpID},
                            {QStringLiteral("lngGrpSN"), st.typUser.lngGrpSN}};
    const QString sql = db::Procedures::callText(QStringLiteral("prcGetGrpRecht"), args);
    try {
        step = 400;
        const qint32 level = st.typUser.lngLevel;
        step = 401;
        const QString message = varMeldung ? vb::toString(*varMeldung)
                                           : QStringLiteral("Sie haben keine Zugangsberechtigung zu dieser Funktion.");
        step = 402;
        const QSqlDatabase ado = st.ensureAdo();
        step = 403;
        // The stored right is read once per user action at most, so that a right the
        // administrator revokes holds from the next action on; the answer and its
        // message are given every time.
        const QString key = QStringLiteral("prcGetGrpRecht/%1/%2/%3/%4")
                                .arg(st.typUser.lngGrpID)
                                .arg(st.typUser.lngGrpSN)
                                .arg(lngMandant)
                                .arg(lngMenID);
        QHash<QString, QVariant> *cache = st.actionCache();
        QVariant first;
        if (cache && cache->contains(key)) {
            first = cache->value(key);
        } else {
            first = db::Procedures::call(ado, QStringLiteral("Zy.prcGetGrpRecht"), args).value(0, 0);
            if (cache)
                cache->insert(key, first);
        }
        step = 404;
        bool denied = false;
        if (vb::hasValue(first)) {
            step = 406;
            // A stored right that is no whole number grants nothing.
            const std::optional<qint32> right = vb::wholeNumber(first);
            denied = !right || *right == 0;
            step = 407;
        } else {
            const std::optional<int> threshold = levelThreshold(lngMenID);
            denied = threshold && level > *threshold;
            step = 405;
        }
        step = 408;
        if (denied && !message.isEmpty())
            Prompt::message(message, MsgIcon::Warning, MsgButtons::Ok);
        step = 409;
        return denied;
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktAllWaechter"), sql, step);
        return true;
    }
}

} // namespace zy
