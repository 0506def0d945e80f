#include "platform/locale.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "tools/zywebupdate/update.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

// ZyWebUpdate <folder> <package.zip> <data source>: installs one update package.
int main(int argc, char *argv[])
{
    using namespace zy;
    QApplication app(argc, argv);
    initLocale();
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.join(u' ').trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("Aufruf: ZYWEBUPDATE.EXE [FTP:Verzeichnis] [FTP:ZYXXXBYYYFIXZZZ.zip] [DB:DSN]"),
                        MsgIcon::Warning, MsgButtons::Ok, webupdate::kTitle);
        return 0;
    }
    const auto words = webupdate::parseCommandLine(args, Paths::dataSourceFile());
    if (!words) {
        Prompt::message(QStringLiteral("Aufruf: ZYWEBUPDATE.EXE [FTP:Verzeichnis] [FTP:ZYXXXBYYYFIXZZZ.zip] [DB:DSN]"),
                        MsgIcon::Warning, MsgButtons::Ok, webupdate::kTitle);
        return 0;
    }
    QString error;
    const auto settings = webupdate::readSettings(webupdate::settingsFile(), error);
    if (!settings) {
        Prompt::message(error, MsgIcon::Warning, MsgButtons::Ok, webupdate::kTitle);
        return 0;
    }

    QWidget window;
    window.setObjectName(QStringLiteral("WebUpd1"));
    window.setWindowTitle(webupdate::kTitle);
    auto *layout = new QVBoxLayout(&window);
    auto *status = new QPlainTextEdit(&window);
    status->setObjectName(QStringLiteral("ctlStatus"));
    status->setReadOnly(true);
    auto *count = new QLabel(QStringLiteral("0"), &window);
    auto *bar = new QProgressBar(&window);
    bar->setRange(0, 100);
    bar->hide();
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"), &window);
    bool cancelled = false;
    QObject::connect(cancel, &QPushButton::clicked, [&] { cancelled = true; });
    layout->addWidget(status);
    layout->addWidget(count);
    layout->addWidget(bar);
    layout->addWidget(cancel);
    window.show();

    const QString folder = Registry::read(Registry::LocalMachine, webupdate::kPathKey, QStringLiteral("ZyPath"));
    if (folder.isEmpty()) {
        Prompt::message(QStringLiteral("Tesk.Zy ist nicht registriert (%1\\ZyPath).").arg(webupdate::kPathKey),
                        MsgIcon::None, MsgButtons::Ok, webupdate::kTitle);
        return 0;
    }
    auto log = [&](const QString &line) {
        if (status->toPlainText().size() > 65000)
            status->clear();
        status->moveCursor(QTextCursor::End);
        status->insertPlainText(line + QStringLiteral("\r\n"));
        QApplication::processEvents();
    };
    const bool restarted = webupdate::runUpdate(*words, *settings, folder, Paths::dataSourceFile(), log,
                                                [&](qint64 done, qint64 total) {
                                                    bar->show();
                                                    count->setText(QString::number(done));
                                                    if (total > 0)
                                                        bar->setValue(int(done * 100 / total));
                                                    QApplication::processEvents();
                                                    return !cancelled;
                                                });
    if (restarted)
        return 0;
    // The log stays for the user to read.
    return app.exec();
}
