#include "common/clsZyAllgemein.h"
#include "common/session.h"
#include "database/uselock.h"
#include "host/application.h"
#include "host/installation.h"
#include "host/installationset.h"
#include "host/mainwindow.h"
#include "platform/locale.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "platform/widgets/screenfit.h"
#include "platform/utility.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>
#include <cstdio>
#include <exception>

namespace {

// Without a window (--check): messages go to the error output, questions are
// answered No, so that a script never waits for a dialog.
class StreamPrompts final : public zy::PromptHandler {
public:
    zy::MsgResult message(const zy::MsgRequest &request) override
    {
        QString text = request.text;
        text.replace(QChar(13), QLatin1Char('\n'));
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        switch (request.buttons) {
        case zy::MsgButtons::Ok:
            return zy::MsgResult::Ok;
        case zy::MsgButtons::OkCancel:
        case zy::MsgButtons::RetryCancel:
            return zy::MsgResult::Cancel;
        case zy::MsgButtons::AbortRetryIgnore:
            return zy::MsgResult::Abort;
        default:
            return zy::MsgResult::No;
        }
    }
    std::optional<QString> input(const zy::InputRequest &) override { return std::nullopt; }
    QString fileDialog(const zy::FileDialogRequest &) override { return QString(); }
};

} // namespace

int main(int argc, char **argv)
{
    bool check = false;
    QString file;
    QStringList unknown;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--check"))
            check = true;
        else if (arg.startsWith(QLatin1String("--")))
            unknown << arg;
        else if (file.isEmpty())
            file = arg;
    }
    // The check runs without a display.
    if (check && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Without a runtime folder Qt makes one itself and says so in English on the console.
    zy::util::ensureRuntimeFolder();
    zy::host::Application app(argc, argv);
    zy::initLocale();
    zy::widgets::keepWindowsOnScreen();
    zy::util::keepNewFilesPrivate();

    StreamPrompts streamPrompts;
    if (check)
        zy::Prompt::setHandler(&streamPrompts);
    if (!unknown.isEmpty()) {
        zy::Prompt::message(QStringLiteral("Unbekannte Option: %1\nAufruf: zystart [--check] [Installationsdatei]")
                                .arg(unknown.join(QLatin1Char(' '))),
                            zy::MsgIcon::Critical);
        return 2;
    }
    if (file.isEmpty())
        file = zy::Paths::installationFile();

    // A set-up of the installation files that was cut off: the files there were come
    // back before the session reads them.
    try {
        // One that cannot be taken back whole leaves the files as they are: the start goes on.
        const zy::host::TakeBack undone = zy::host::undoCutOffReplacement(zy::Paths::configDir());
        if (!undone.text.isEmpty())
            zy::Prompt::message(undone.text, undone.whole ? zy::MsgIcon::Information : zy::MsgIcon::Warning);
    } catch (const std::exception &e) {
        zy::Prompt::message(QString::fromUtf8(e.what()), zy::MsgIcon::Critical);
        return 1;
    }

    // The check reads the whole database too, before the session writes anything into
    // it: damage anywhere in it stops the check and leaves the file as it is.
    QStringList checkedFiles;
    if (check && !zy::host::checkDatabaseFiles(file, checkedFiles))
        return 1;

    zy::host::Installation installation;
    zy::db::DatabaseUse databaseUse; // held for the whole session
    if (!zy::host::openInstallation(file, &installation, &databaseUse))
        return 1;

    if (check) {
        const bool sound = zy::host::checkDatabase(checkedFiles);
        if (sound) {
            const zy::clsZyAllgemein allg;
            std::printf("%s\n", QStringLiteral("Sitzung geöffnet: Mandant %1, Benutzer %2")
                                    .arg(allg.Mandant().toString(), allg.User_strName().toString())
                                    .toUtf8()
                                    .constData());
        }
        zy::host::shutDownLibraries(
            [](const QString &text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); });
        zy::Prompt::setHandler(nullptr);
        return sound ? 0 : 1;
    }

    zy::host::MainWindow window(installation);
    window.show();
    const int code = app.exec();
    zy::host::shutDownLibraries(window);
    return code;
}
