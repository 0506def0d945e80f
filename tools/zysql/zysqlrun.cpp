#include "tools/zysql/zysqlrun.h"
#include "database/connectstring.h"
#include "database/db.h"
#include "database/dberror.h"
#include "database/scriptrunner.h"
#include "database/uselock.h"
#include "platform/prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace zy::zysql {

namespace {
const QString kConnection = QStringLiteral("ZySQL");
}

QString failureMessage(const QString &dataSource, const db::ScriptOutcome &outcome)
{
    QString text = QStringLiteral("Die Datenbank '%1' wurde nicht aktualisiert: Das Skript wurde zurückgenommen, die "
                                  "Datenbank ist unverändert.")
                       .arg(dataSource);
    if (outcome.failedNumber > 0) {
        const qsizetype shown = 400;
        QString statement = outcome.failedStatement;
        if (statement.size() > shown)
            statement = statement.left(shown) + QStringLiteral(" …");
        text += QStringLiteral("\n\nAnweisung %1 von %2:\n%3").arg(outcome.failedNumber).arg(outcome.statements).arg(statement);
    }
    return text + QStringLiteral("\n\nUrsache: ") + db::scriptFailureCause(outcome);
}

QStringList dataSources(const QString &dataSourceFile)
{
    QStringList out;
    if (!QFileInfo(dataSourceFile).isFile())
        return out;
    QSettings ini(dataSourceFile, QSettings::IniFormat);
    for (const QString &group : ini.childGroups())
        if (ini.value(group + QStringLiteral("/UID")).toString() == QLatin1String("Zy"))
            out << group;
    return out;
}

void fktSQLUpdate(const QString &script, const QString &dataSourceFile,
                  const std::function<void(const QString &)> &append)
{
    for (const QString &name : dataSources(dataSourceFile)) {
        append(name + QStringLiteral("..."));
        QSqlDatabase conn;
        // Held while the connection is open, so that the database is not made anew under the script.
        db::DatabaseUse use;
        try {
            const db::ConnectString cs = db::ConnectString::parse(QStringLiteral("DSN=") + name, dataSourceFile);
            if (use.share(cs) == db::DatabaseUse::Result::InUse) {
                append(QStringLiteral("Datenbank nicht verfügbar: Sie wird gerade neu angelegt."));
                append(QStringLiteral("\r\n"));
                continue;
            }
            db::OpenOptions options;
            options.timeoutSeconds = 10;
            conn = db::open(cs, kConnection, options);
        } catch (const db::DbError &) {
            append(QStringLiteral("Datenbank nicht verfügbar."));
            append(QStringLiteral("\r\n"));
            db::close(kConnection);
            continue;
        }
        const MsgResult answer = Prompt::message(QStringLiteral("Die Datenbank '%1' aktualisieren?").arg(name),
                                                 MsgIcon::Question, MsgButtons::YesNoCancel, kTitle);
        if (answer == MsgResult::Cancel) {
            append(QStringLiteral("Abbruch durch Benutzer."));
            db::close(kConnection);
            return;
        }
        if (answer == MsgResult::Yes) {
            QFile file(script);
            if (!file.open(QIODevice::ReadOnly)) {
                append(QStringLiteral("Datei %1 exitiert nicht.").arg(script));
            } else {
                const db::ScriptOutcome outcome = db::runScript(conn, QString::fromUtf8(file.readAll()));
                append(outcome.ok ? QStringLiteral("OK.")
                                  : QStringLiteral("FEHLER: Anweisung %1: %2").arg(outcome.failedNumber).arg(outcome.message));
                // The protocol closes with the run: the clerk reads the failure before it goes.
                if (!outcome.ok)
                    Prompt::message(failureMessage(name, outcome), MsgIcon::Warning, MsgButtons::Ok, kTitle);
            }
        } else {
            append(QStringLiteral("nicht aktualisiert."));
        }
        db::close(kConnection);
        append(QStringLiteral("\r\n"));
    }
    append(QStringLiteral("Fertig.\r\n"));
}

} // namespace zy::zysql
