/*
 * Starts outside programs and the manual for the session's installation folder, which is settings
 * row 12. fktAllEXEC turns a keyword into its own action; any other name is started only when
 * programBelow accepts it as an executable inside that folder. Names that programBelow rejects are
 * skipped without any message. A start that fails raises error 53 to the caller. fktAllHelp opens
 * the manual at a named destination, and any failure while showing it is swallowed.
 */
#include "common/modules.h"
#include "common/session.h"
#include "platform/pdfform.h"
#include "platform/process.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "platform/variant.h"
#include "platform/vberror.h"
#include "services/zypdf/clsZyPDF.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace zy {

namespace {

QString installationFolder() { return vb::toString(session().psyValue(12)); }

// A name below the installation folder, as a program that may be started: the path
// after resolving links must stay inside the folder and be an executable regular file.
// Anything else ("../x", an absolute path, a link leading out) gives an empty text.
QString programBelow(const QString &folder, QString name)
{
    // Backslashes become slashes, so a name written as "SUPPORT\x.exe" resolves like
    // "SUPPORT/x.exe".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (folder.isEmpty() || name.isEmpty() || QDir::isAbsolutePath(name))
        return QString();
    // Resolving links makes the prefix test below compare real paths; a folder that does not exist
    // gives an empty root.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return QString();
    // A target that does not exist canonicalises to an empty path, which the next test rejects.
    const QFileInfo target(QFileInfo(QDir(root).filePath(name)).canonicalFilePath());
    const QString path = target.filePath();
    // Adding the slash keeps "/opt/zy" from accepting "/opt/zyx/prog", and it also rules out the
    // folder itself.
    if (path.isEmpty() || !path.startsWith(root + QLatin1Char('/')))
        return QString();
    if (!target.isFile() || !target.isExecutable())
        return QString();
    return path;
}

// Starts the program; a start that fails is the caller's error.
void start(const QString &program, const QStringList &arguments = {})
{
    ProcessRequest request;
    request.program = program;
    request.arguments = arguments;
    if (!ProcessLauncher::instance().start(request))
        throw VbError(53, QStringLiteral("Datei nicht gefunden: ") + program);
}

void startBelow(const QString &folder, const QString &name)
{
    const QString program = programBelow(folder, name);
    if (!program.isEmpty())
        start(program);
}

void replication(const QString &folder)
{
    // For branch number 42 the file is REPMSG/FIL000042.TXT below the folder.
    const QString file = folder + QStringLiteral("/REPMSG/FIL")
                         + QStringLiteral("%1").arg(session().mandantNumber(), 6, 10, QLatin1Char('0'))
                         + QStringLiteral(".TXT");
    if (!QFileInfo(file).isFile()) {
        Prompt::message(QStringLiteral("Die Datei ") + file + QStringLiteral(" ist nicht vorhanden."), MsgIcon::Warning);
        return;
    }
    // The replication program comes from the installation settings, not from programBelow, and
    // gets the file as "@" plus its path.
    start(InstallationSettings::value(QStringLiteral("Programme/Replikation")), {QLatin1Char('@') + file});
}

void remoteSupport(const QString &folder)
{
    // The lines of the question are separated by a lone CR.
    const QChar cr(13);
    const QString text = QStringLiteral("Sie fordern Produktunterstützung über das Internet an.") + cr
                         + QStringLiteral("- Bitte schließen Sie alle vertraulichen Anwendungen.") + cr
                         + QStringLiteral("- Wählen Sie die Nummer unserer Hotline: ")
                         + InstallationSettings::value(QStringLiteral("Support/Hotline")) + cr
                         + QStringLiteral("- Folgen Sie den Hinweisen des Support-Mitarbeiters.") + cr
                         + QStringLiteral("Wollen Sie Produktunterstützung anfordern?");
    if (Prompt::message(text, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    const QString program = InstallationSettings::value(QStringLiteral("Support/Fernwartung"));
    // If the user answers yes but no remote-maintenance program is set, nothing is started.
    if (!program.isEmpty())
        startBelow(folder, QStringLiteral("SUPPORT/") + program);
}

} // namespace

QVariant fktAllEXEC(const QVariant &varDatei)
{
    const QString folder = installationFolder();
    // A missing value gives an empty name, which falls through to startBelow and is then rejected
    // there.
    const QString name = vb::hasValue(varDatei) ? vb::toString(varDatei) : QString();
    if (name == QLatin1String("dbremote"))
        replication(folder);
    else if (name == QLatin1String("zyconfig"))
        startBelow(folder, QStringLiteral("ZYCONF32.EXE"));
    else if (name == QLatin1String("teamviewer"))
        remoteSupport(folder);
    else if (name == QLatin1String("supportticket"))
        QDesktopServices::openUrl(QUrl(InstallationSettings::value(QStringLiteral("Support/Ticket"))));
    else
        startBelow(folder, name);
    return {};
}

QVariant fktAllHelp(const QString &strHilfeID)
{
    const QString manual = installationFolder() + QStringLiteral("/DOKUMENTATION/TESKZYLEXIKON.PDF");
    if (!QFileInfo(manual).isFile())
        return {};
    try {
        int page = 0;
        try {
            // A negative page from the lookup is raised to 0.
            page = std::max(0, pdf::namedDestinationPage(manual, strHilfeID));
        } catch (const pdf::PdfError &) {
            page = 0; // the viewer tells for itself whether it can read the file
        }
        // Any std::exception thrown while the viewer opens is caught below.
        clsZyPDF().fktShowPDFPage(manual, page);
    } catch (const std::exception &) {
        // A manual that cannot be shown is no reason to interrupt the user's work.
    }
    return {};
}

} // namespace zy
