#include "host/installation.h"

#include "common/clsZyAllgemein.h"
#include "common/session.h"
#include "database/connectstring.h"
#include "database/db.h"
#include "database/dberror.h"
#include "database/sqlitefile.h"
#include "database/uselock.h"
#include "admin/clsZyVerw.h"
#include "customers/clsZyDebit.h"
#include "dispo/board/clsZyDispo.h"
#include "hours/clsZyStd.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "platform/wholenumber.h"
#include "services/zyabr/clsZyAbr.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <vector>

namespace zy::host {

namespace {

QString shown(const QString &file) { return QDir::toNativeSeparators(file); }

} // namespace

namespace {

// Why the database has no branch of the number the file names; empty when it has. A session
// in another branch would find none of the branch's persons.
QString missingBranch(const Installation &in)
{
    const qint32 branch = vb::wholeNumber(in.mandant).value_or(0);
    if (db::scalar(session().cnADO(), QStringLiteral("SELECT COUNT(*) FROM Zy.tblFilialen WHERE Fil = ?"), {branch}).toInt()
        > 0)
        return QString();
    return QStringLiteral("Der Eintrag Sitzung/Mandant in der Installationsdatei „%1“ nennt die Filiale %2, die es in der "
                          "Datenbank „%3“ nicht gibt (Tabelle tblFilialen). Tragen Sie dort die Nummer einer Filiale ein.")
        .arg(shown(in.file), in.mandant, in.dataSourceLabel());
}

// The file names the session's branch and user; the database says whether the branch is
// one of its, who the user is and what the user may do (level and group decide every right).
InstallationResult signIn(const Installation &in, clsZyAllgemein &allg)
{
    const QString failed = QStringLiteral("Die Sitzung konnte nicht geöffnet werden.\n");
    const QString how = QStringLiteral("Tragen Sie in der Installationsdatei „%1“ unter [Sitzung] bei USRIDX die Nummer "
                                       "eines Benutzers der Tabelle tblZyUser ein, der nicht gesperrt ist.")
                            .arg(shown(in.file));
    if (in.usrIdx.isEmpty())
        return {false, failed + QStringLiteral("Die Installationsdatei nennt keinen Benutzer. ") + how};
    const qint32 usrIdx = allg.USRIDX().toInt();
    SessionUser user;
    try {
        if (const QString branch = missingBranch(in); !branch.isEmpty())
            return {false, failed + branch};
        user = sessionUser(session().cnADO(), usrIdx, in.dataSourceLabel());
    } catch (const db::DbError &e) {
        // A damaged database may still open; what is wrong with it shows at the first read.
        const QString fault = e.faultText(shown(session().cnADO().databaseName()));
        if (!fault.isEmpty())
            return {false, failed + fault};
        return {false, failed + QStringLiteral("Filiale %1 und Benutzer %2 können nicht gelesen werden: %3")
                                    .arg(in.mandant)
                                    .arg(usrIdx)
                                    .arg(e.message())};
    }
    if (!user.refusal.isEmpty())
        return {false, failed + user.refusal + (user.byNumber ? QLatin1Char(' ') + how : QString())};
    const UsrWerte &u = user.values;
    allg.setUser_strName(u.strName);
    allg.setUser_strAnrede(u.strAnrede);
    allg.setUser_strAbteilung(u.strAbteilung);
    allg.setUser_lngLevel(u.lngLevel);
    allg.setUser_lngGrpID(u.lngGrpID);
    allg.setUser_lngGrpSN(u.lngGrpSN);
    allg.setUser_strAnmeldename(u.strAnmeldename);
    // The user the session was opened for is the one it writes as while it lasts.
    holdSessionWritesToUser(in.dataSourceLabel());
    return {true, QString()};
}

} // namespace

InstallationResult applyInstallation(const Installation &in)
{
    clsZyAllgemein allg;
    // Each value goes through the class's own conversion; branch and user as the whole
    // numbers the file holds, never rounded.
    using Setter = std::function<void(const QVariant &)>;
    struct Value {
        QString text;
        Setter set;
        bool number;
    };
    const std::vector<Value> values{
        {in.mandant, [&](const QVariant &v) { allg.setMandant(v); }, true},
        {in.usrIdx, [&](const QVariant &v) { allg.setUSRIDX(v); }, true},
        {in.tarifgebiet, [&](const QVariant &v) { allg.setTarifgebiet(v); }, false},
        {in.psyVAnschrift, [&](const QVariant &v) { allg.setPsyVAnschrift(v); }, false},
        {in.user.strKennwort, [&](const QVariant &v) { allg.setUser_strKennwort(v); }, false},
    };
    for (const Value &value : values) {
        // A user left out keeps the session's 0, and opens no session (readInstallation
        // has refused a branch left out).
        if (value.number && value.text.isEmpty())
            continue;
        // readInstallation has refused a number that is none.
        value.set(value.number ? QVariant(vb::wholeNumber(value.text).value_or(0)) : QVariant(value.text));
    }
    for (auto it = in.psy.cbegin(); it != in.psy.cend(); ++it)
        allg.fktPsySet(it.key(), 1, it.value());

    if (!allg.fktDBInit(in.daoConnect, in.adoConnect)) {
        // A wrong installation has said what is wrong; a failure of the program has
        // gone through the error routine already.
        if (!session().dbInitProblem.isEmpty())
            return {false, QStringLiteral("Die Sitzung konnte nicht geöffnet werden.\n") + session().dbInitProblem};
        // Both connections open: the database was reached, and what failed after them
        // (the temporary database) has named its cause and its step already.
        if (session().cnDAO().isOpen() && session().cnADO().isOpen())
            return {false, QStringLiteral("Die Sitzung konnte nicht geöffnet werden.")};
        return {false, QStringLiteral("Die Sitzung konnte nicht geöffnet werden: Die Datenbank ist nicht erreichbar.\n"
                                      "ODBC: %1\nOLE DB: %2")
                           .arg(db::ConnectString::redacted(in.daoConnect), db::ConnectString::redacted(in.adoConnect))};
    }
    if (const InstallationResult user = signIn(in, allg); !user.ok) {
        allg.fktShutDown();
        return user;
    }
    // The disposition library after the personnel library; it reports its own failure.
    clsZyDispo().fktDBInit(in.daoConnect, in.adoConnect);
    clsZyStd().fktDBInit(in.daoConnect, in.adoConnect);
    clsZyVerw().fktDBInit(in.daoConnect, in.adoConnect);
    clsZyDebit().fktDBInit(in.daoConnect, in.adoConnect);
    // The payroll reader raises its failure to the host.
    try {
        clsZyAbr().fktDBInit(in.daoConnect, in.adoConnect);
    } catch (const std::exception &e) {
        return {false, QStringLiteral("Die Sitzung konnte nicht geöffnet werden (ZyAbr): ") + QString::fromUtf8(e.what())};
    }
    return {true, QString()};
}

bool checkDatabaseFiles(const QString &installationFile, QStringList &checked)
{
    Installation in;
    if (!readInstallation(installationFile, in).ok)
        return true;
    for (const QString &connect : {in.daoConnect, in.adoConnect}) {
        QString file;
        try {
            const db::ConnectString cs = db::ConnectString::parse(connect, Paths::dataSourceFile());
            if (cs.engine() != db::Engine::SQLite || checked.contains(cs.database()))
                continue;
            file = cs.database();
            if (db::requireIntactFile(file))
                checked << file;
        } catch (const db::DbError &e) {
            if (e.kind() != db::DbError::Kind::Damaged)
                continue;
            Prompt::message(e.faultText(shown(file)), MsgIcon::Critical, MsgButtons::Ok);
            return false;
        }
    }
    return true;
}

bool checkDatabase(const QStringList &alreadyChecked)
{
    QStringList checked = alreadyChecked;
    for (const QSqlDatabase &d : {session().cnDAO(), session().cnADO()}) {
        if (checked.contains(d.databaseName()))
            continue;
        checked << d.databaseName();
        try {
            db::requireIntact(d);
        } catch (const db::DbError &e) {
            const QString fault = e.faultText(shown(d.databaseName()));
            Prompt::message(fault.isEmpty() ? e.message() : fault, MsgIcon::Critical, MsgButtons::Ok);
            return false;
        }
    }
    return true;
}

namespace {

InstallationResult holdDatabase(const Installation &in, db::DatabaseUse &use)
{
    db::ConnectString cs;
    try {
        cs = db::ConnectString::parse(in.daoConnect, Paths::dataSourceFile());
    } catch (const db::DbError &) {
        return {true, QString()}; // fktDBInit says what is wrong
    }
    if (use.share(cs) == db::DatabaseUse::Result::InUse)
        return {false, QStringLiteral("Die Datenbank „%1“ wird gerade neu angelegt. Starten Sie Tesk.Zy danach erneut.")
                           .arg(shown(cs.database()))};
    return {true, QString()};
}

} // namespace

bool openInstallation(const QString &file, Installation *applied, db::DatabaseUse *use)
{
    Installation in;
    InstallationResult result = readInstallation(file, in);
    if (result.ok && use)
        result = holdDatabase(in, *use);
    if (result.ok) {
        // Support mail and the other installation settings come from the same file.
        InstallationSettings::clear();
        InstallationSettings::load(file);
        result = applyInstallation(in);
    }
    if (!result.ok) {
        if (use)
            use->release();
        // A file or data source that is wrong: the command that sets it up again.
        if (!installationProblem(file).isEmpty())
            result.message += QLatin1Char('\n') + mendingHint(file);
        Prompt::message(result.message, MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }
    if (applied)
        *applied = in;
    return true;
}

} // namespace zy::host
