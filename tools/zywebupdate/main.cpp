/*
 * Starts the update tool and runs it. It checks the arguments and settings, then builds a small
 * window with a read-only log, the transfer figures, a hidden progress bar and a cancel button,
 * and hands the run to runUpdate with two callbacks. The log callback appends lines to the window.
 * The progress callback updates the figures and returns false once Abbrechen was clicked, which is
 * how a cancel reaches the run. Both callbacks pump the event loop, so the window repaints and the
 * button works while runUpdate holds control.
 */
#include "platform/locale.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "platform/widgets/screenfit.h"
#include "tools/zywebupdate/run.h"
#include "tools/zywebupdate/update.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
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
    widgets::keepWindowsOnScreen();
    QStringList args = app.arguments();
    args.removeFirst();
    // Blank arguments show the usage and exit with 0, not with an error code, the same as
    // unparsable ones below.
    if (args.join(u' ').trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("Aufruf: ZYWEBUPDATE.EXE [FTP:Verzeichnis] [FTP:ZYXXXBYYYFIXZZZ.zip] [DB:DSN]"),
                        MsgIcon::Warning, MsgButtons::Ok, webupdate::kTitle);
        return 0;
    }
    // parseCommandLine needs exactly three words and checks the package name, the folder and the
    // data source against the data-source file; any failure gives the same usage message.
    const auto words = webupdate::parseCommandLine(args, Paths::dataSourceFile());
    if (!words) {
        Prompt::message(QStringLiteral("Aufruf: ZYWEBUPDATE.EXE [FTP:Verzeichnis] [FTP:ZYXXXBYYYFIXZZZ.zip] [DB:DSN]"),
                        MsgIcon::Warning, MsgButtons::Ok, webupdate::kTitle);
        return 0;
    }
    QString error;
    // A missing or unreadable settings file ends the program with readSettings' own message,
    // before any window appears.
    const auto settings = webupdate::readSettings(webupdate::settingsFile(), error);
    if (!settings) {
        Prompt::message(error, MsgIcon::Warning, MsgButtons::Ok, webupdate::kTitle);
        return 0;
    }

    QWidget window;
    window.setObjectName(QStringLiteral("WebUpd1"));
    window.setWindowTitle(webupdate::kTitle);
    window.setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    window.resize(312, 311); // 4680 x 4665 twips
    auto *layout = new QVBoxLayout(&window);
    auto *status = new QPlainTextEdit(&window);
    status->setObjectName(QStringLiteral("ctlStatus"));
    status->setReadOnly(true);
    layout->addWidget(status);
    // Bytes, percentage and rate of the transfer, each with its caption.
    auto *figures = new QGridLayout;
    // Makes one caption and its value label in a grid row and returns the value label, which the
    // progress callback rewrites.
    auto figure = [&](int row, const char *captionName, const char *caption, const char *valueName) {
        auto *c = new QLabel(QString::fromUtf8(caption), &window);
        c->setObjectName(QString::fromLatin1(captionName));
        auto *v = new QLabel(QStringLiteral("0"), &window);
        v->setObjectName(QString::fromLatin1(valueName));
        figures->addWidget(c, row, 0);
        figures->addWidget(v, row, 1);
        return v;
    };
    QLabel *count = figure(0, "lblBytes", "Bytes", "lblCount");
    QLabel *percent = figure(1, "Label2", "Prozent", "lblPercent");
    QLabel *rate = figure(2, "Label3", "Rate", "lblRate");
    layout->addLayout(figures);
    auto *bar = new QProgressBar(&window);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    bar->setRange(0, 100);
    bar->hide();
    layout->addWidget(bar);
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"), &window);
    cancel->setObjectName(QStringLiteral("ctlAbbrechen"));
    bool cancelled = false;
    // The flag lives on this stack frame and is read by the progress callback; a click takes
    // effect only at the next progress call, after processEvents has delivered it.
    QObject::connect(cancel, &QPushButton::clicked, [&] { cancelled = true; });
    layout->addWidget(cancel);
    window.show();

    // The window is already visible here, so this message shows over it before the program ends.
    const QString folder = Registry::read(Registry::LocalMachine, webupdate::kPathKey, QStringLiteral("ZyPath"));
    if (folder.isEmpty()) {
        Prompt::message(QStringLiteral("Tesk.Zy ist nicht registriert (%1\\ZyPath).").arg(webupdate::kPathKey),
                        MsgIcon::None, MsgButtons::Ok, webupdate::kTitle);
        return 0;
    }
    QElapsedTimer transfer;
    auto log = [&](const QString &line) {
        // Past 65000 characters the log starts over, so the text field does not keep growing over
        // a long run.
        if (status->toPlainText().size() > 65000)
            status->clear();
        status->moveCursor(QTextCursor::End);
        status->insertPlainText(line + QStringLiteral("\r\n"));
        QApplication::processEvents();
    };
    const bool restarted = webupdate::runUpdate(*words, *settings, folder, Paths::dataSourceFile(), log,
                                                [&](qint64 done, qint64 total) {
                                                    // The timer is invalid until the first progress
                                                    // call, so that call marks the start of the
                                                    // transfer.
                                                    if (!transfer.isValid()) {
                                                        // The transfer begins: its figures from nought.
                                                        transfer.start();
                                                        percent->setText(QStringLiteral("0"));
                                                        rate->setText(QStringLiteral("Warten ...."));
                                                        bar->setValue(0);
                                                        bar->show();
                                                    }
                                                    count->setText(QString::number(done));
                                                    if (total > 0) {
                                                        // This runs only with a known total: 512 of 2048
                                                        // bytes gives qRound64(25.0) = 25, shown as 25%.
                                                        const int p = int(qRound64(double(done) * 100.0 / double(total)));
                                                        percent->setText(QString::number(p) + QLatin1Char('%'));
                                                        bar->setValue(p);
                                                    }
                                                    // Elapsed time is rounded to whole seconds; before
                                                    // half a second has passed it is 0, and GetRate then
                                                    // reports that the rate cannot be resolved.
                                                    rate->setText(webupdate::GetRate(done, qRound64(transfer.elapsed() / 1000.0)));
                                                    QApplication::processEvents();
                                                    return !cancelled;
                                                });
    // When runUpdate reports a restart, the program ends at once with 0 instead of leaving the log
    // open.
    if (restarted)
        return 0;
    // The log stays for the user to read.
    return app.exec();
}
