/*
 * Runs one SQL script against each data source in an INI file whose UID is Zy, asking the user per
 * database and writing a running protocol through the append callback. dataSources picks the
 * targets, and readScript decodes the file once as UTF-8 or Windows-1252, refusing it when it
 * cannot be decoded or holds no statement. fktSQLUpdate walks the sources, checks that each can be
 * shared and opened, then runs the script on a worker thread via runAside. The RunOutcome it
 * returns is what fktSQLFinish turns into the closing message and exit code, so the two are called
 * in that order.
 */
#include "tools/zysql/zysqlrun.h"
#include "database/connectstring.h"
#include "database/db.h"
#include "database/dberror.h"
#include "database/scriptrunner.h"
#include "database/uselock.h"
#include "platform/codepage.h"
#include "platform/prompt.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace zy::zysql {

namespace {
// Name of the check connection; runAside adds "-script" to it, so the script connection never
// reuses this name.
const QString kConnection = QStringLiteral("ZySQL");
}

QString failureMessage(const QString &dataSource, const db::ScriptOutcome &outcome)
{
    QString text = QStringLiteral("Die Datenbank '%1' wurde nicht aktualisiert: Das Skript wurde zurückgenommen, die "
                                  "Datenbank ist unverändert.")
                       .arg(dataSource);
    // When failedNumber is not positive, the statement block is left out and only the rollback
    // notice and the cause are shown.
    if (outcome.failedNumber > 0) {
        // A longer statement is cut to its first 400 characters plus an ellipsis, so a
        // 1000-character statement shows 400.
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
    // A path that is not a regular file yields an empty list, which fktSQLUpdate reads as having
    // no source at all.
    if (!QFileInfo(dataSourceFile).isFile())
        return out;
    QSettings ini(dataSourceFile, QSettings::IniFormat);
    // Each INI group is one data source; only groups whose UID value equals Zy exactly are kept.
    for (const QString &group : ini.childGroups())
        if (ini.value(group + QStringLiteral("/UID")).toString() == QLatin1String("Zy"))
            out << group;
    return out;
}

ScriptText readScript(const QString &script)
{
    ScriptText out;
    QFile file(script);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    // readable is set as soon as the file opens, so a decoding or empty-script refusal still
    // counts as readable; only a file that cannot be opened leaves it false.
    out.readable = true;
    const QByteArray bytes = file.readAll();
    const QString name = QDir::toNativeSeparators(script);
    qsizetype bad = -1;
    const std::optional<FileText> text = textOfFile(bytes, &bad);
    if (!text) {
        out.refusal = QStringLiteral("Die Datei %1 ist weder in UTF-8 noch in Windows-1252 geschrieben: Das Byte 0x%2 in "
                                     "Zeile %3 (an Stelle %4) ist in keiner der beiden ein Zeichen. Das Skript wurde in "
                                     "keiner Datenbank ausgeführt.")
                          .arg(name, QStringLiteral("%1").arg(uchar(bytes.at(bad)), 2, 16, QLatin1Char('0')).toUpper(),
                               QString::number(bytes.left(bad).count('\n') + 1), QString::number(bad + 1));
        return out;
    }
    out.text = text->text;
    out.windows1252 = text->windows1252;
    // A piece of nothing but blanks and comments is no statement on either engine.
    if (db::splitScript(out.text, db::Engine::SQLite).statements.isEmpty()
        && db::splitScript(out.text, db::Engine::PostgreSQL).statements.isEmpty())
        out.refusal = QStringLiteral("Die Datei %1 enthält keine SQL-Anweisung. Das Skript wurde in keiner Datenbank "
                                     "ausgeführt.")
                          .arg(name);
    return out;
}

namespace {

// On a connection of its own in another thread: the window goes on repainting while a
// long statement runs.
db::ScriptOutcome runAside(const db::ConnectString &cs, const QString &script)
{
    db::ScriptOutcome outcome;
    QEventLoop wait;
    // The lambda captures outcome and cs by reference; this function blocks until the thread has
    // ended, so those references stay valid.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        const QString name = kConnection + QStringLiteral("-script");
        try {
            db::OpenOptions options;
            options.timeoutSeconds = 10;
            // Anything thrown by open or runScript becomes a failed outcome, and the named
            // connection is closed on the worker thread either way.
            outcome = db::runScript(db::open(cs, name, options), script);
        } catch (const std::exception &e) {
            outcome.ok = false;
            outcome.message = QString::fromUtf8(e.what());
        }
        db::close(name);
    }));
    // Queued, so quit is posted to this thread and handled once wait.exec() runs; a worker that
    // ends before exec starts still ends the loop.
    QObject::connect(worker.get(), &QThread::finished, &wait, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    wait.exec();
    // finished is emitted before the thread has fully stopped; waiting makes sure it has ended
    // before the unique_ptr destroys the QThread.
    worker->wait();
    return outcome;
}

} // namespace

RunOutcome fktSQLUpdate(const QString &script, const QString &dataSourceFile,
                        const std::function<void(const QString &)> &append)
{
    RunOutcome run;
    const QStringList sources = dataSources(dataSourceFile);
    run.anySource = !sources.isEmpty();
    // With no source the script is not read and the loop below runs zero times.
    const ScriptText text = run.anySource ? readScript(script) : ScriptText();
    // A refusal stops before any database is opened or any question asked, and lists every source
    // as not updated.
    if (!text.refusal.isEmpty()) {
        run.refused = text.refusal;
        run.notUpdated = sources;
        append(text.refusal + QStringLiteral("\r\n"));
        append(QStringLiteral("Fertig.\r\n"));
        return run;
    }
    if (text.windows1252) {
        run.noteOnText = QStringLiteral("Die Datei ist nicht in UTF-8 geschrieben und wurde als Windows-1252 gelesen.");
        append(run.noteOnText + QStringLiteral("\r\n"));
    }
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const QString &name = sources.at(i);
        append(name + QStringLiteral("..."));
        // Held while the connection is open, so that the database is not made anew under the script.
        db::DatabaseUse use;
        db::ConnectString cs;
        try {
            // The DSN is resolved against the same INI file the sources came from.
            cs = db::ConnectString::parse(QStringLiteral("DSN=") + name, dataSourceFile);
            if (use.share(cs) == db::DatabaseUse::Result::InUse) {
                append(QStringLiteral("Datenbank nicht verfügbar: Sie wird gerade neu angelegt."));
                append(QStringLiteral("\r\n"));
                run.notUpdated << name;
                continue;
            }
            db::OpenOptions options;
            options.timeoutSeconds = 10;
            // This connection only proves the database can be opened before the user is asked; the
            // script itself runs on runAside's own connection.
            db::open(cs, kConnection, options);
        } catch (const db::DbError &) {
            append(QStringLiteral("Datenbank nicht verfügbar."));
            append(QStringLiteral("\r\n"));
            db::close(kConnection);
            run.notUpdated << name;
            continue;
        }
        const MsgResult answer = Prompt::message(QStringLiteral("Die Datenbank '%1' aktualisieren?").arg(name),
                                                 MsgIcon::Question, MsgButtons::YesNoCancel, kTitle);
        if (answer == MsgResult::Cancel) {
            append(QStringLiteral("Abbruch durch Benutzer."));
            db::close(kConnection);
            run.cancelled = true;
            // Cancel puts the current source and every later one into notUpdated and returns
            // without the closing Fertig line, e.g. cancelling at the second of four sources lists
            // three.
            run.notUpdated << sources.mid(i);
            return run;
        }
        bool updated = false;
        if (answer == MsgResult::Yes) {
            // The unreadable file is reported only for sources the user agreed to, one line each.
            if (!text.readable) {
                append(QStringLiteral("Datei %1 exitiert nicht.").arg(script));
            } else if (db::splitScript(text.text, cs.engine()).statements.isEmpty()) {
                // What one engine reads as a comment only (a nested one) runs nothing there.
                append(QStringLiteral("keine SQL-Anweisung, nicht aktualisiert."));
            } else {
                const db::ScriptOutcome outcome = runAside(cs, text.text);
                updated = outcome.ok;
                append(outcome.ok ? QStringLiteral("OK.")
                                  : QStringLiteral("FEHLER: Anweisung %1: %2").arg(outcome.failedNumber).arg(outcome.message));
                // The protocol closes with the run: the clerk reads the failure before it goes.
                if (!outcome.ok)
                    Prompt::message(failureMessage(name, outcome), MsgIcon::Warning, MsgButtons::Ok, kTitle);
            }
        } else {
            append(QStringLiteral("nicht aktualisiert."));
        }
        (updated ? run.updated : run.notUpdated) << name;
        // The check connection stays open across the prompt and the run, and use keeps its share
        // until this iteration ends.
        db::close(kConnection);
        append(QStringLiteral("\r\n"));
    }
    append(QStringLiteral("Fertig.\r\n"));
    return run;
}

int fktSQLFinish(const RunOutcome &outcome, const QString &dataSourceFile)
{
    QString text;
    // A refusal message wins, then the no-source message, otherwise a summary of updated, not
    // updated and cancelled.
    if (!outcome.refused.isEmpty()) {
        text = outcome.refused;
    } else if (!outcome.anySource) {
        text = QStringLiteral("Keine Datenquelle des Besitzers „Zy“ gefunden (UID=Zy in %1): Das Skript wurde in keiner "
                              "Datenbank ausgeführt.")
                   .arg(QDir::toNativeSeparators(dataSourceFile));
    } else {
        QStringList lines;
        if (outcome.updated.isEmpty())
            lines << QStringLiteral("Das Skript wurde in keiner Datenbank ausgeführt.");
        else
            lines << QStringLiteral("Aktualisiert: %1").arg(outcome.updated.join(QStringLiteral(", ")));
        if (!outcome.notUpdated.isEmpty())
            lines << QStringLiteral("Nicht aktualisiert: %1").arg(outcome.notUpdated.join(QStringLiteral(", ")));
        if (outcome.cancelled)
            lines << QStringLiteral("Abbruch durch Benutzer.");
        text = lines.join(u'\n');
    }
    // Information only when there was a source and none was left out; one skipped source gives
    // Warning, and a refusal, listing all sources as not updated, always warns.
    const bool whole = outcome.anySource && outcome.notUpdated.isEmpty();
    Prompt::message(text, whole ? MsgIcon::Information : MsgIcon::Warning, MsgButtons::Ok, kTitle);
    // Exit code 1 when no database was updated, 0 when at least one was, even if others failed.
    return outcome.updated.isEmpty() ? 1 : 0;
}

} // namespace zy::zysql
