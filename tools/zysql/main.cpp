/*
 * Runs one SQL script on the data sources that fktSQLUpdate finds, showing its protocol in a small
 * window. All arguments after the program name, joined by single spaces, form the script's path. A
 * lone --help or -h that is not an existing file prints the usage before any display is needed. A
 * missing argument ends with 2 and a missing file with 1, each after a message; otherwise
 * fktSQLFinish turns the run's outcome into the exit code.
 */
#include "platform/locale.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "platform/widgets/screenfit.h"
#include "tools/zysql/zysqlrun.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cstdio>

// ZySQL <script>: the arguments together are the path of the script.
int main(int argc, char *argv[])
{
    // The usage needs no window: it is written before the display is looked for.
    if (argc == 2 && (qstrcmp(argv[1], "--help") == 0 || qstrcmp(argv[1], "-h") == 0) && !QFileInfo::exists(QString::fromLocal8Bit(argv[1]))) {
        std::fputs(zy::zysql::kUsage.toLocal8Bit().constData(), stdout);
        return 0;
    }
    QApplication app(argc, argv);
    zy::initLocale();
    zy::widgets::keepWindowsOnScreen();
    QStringList words = app.arguments();
    words.removeFirst();
    // Joined so that a path with spaces given unquoted still works: ZySQL update 1.sql reads the
    // file "update 1.sql".
    const QString path = words.join(u' ');
    using zy::Prompt;
    if (path.isEmpty()) {
        Prompt::message(QStringLiteral("Aufruf: ZySQL.EXE [SQL-Datei]"), zy::MsgIcon::Information, zy::MsgButtons::Ok,
                        zy::zysql::kTitle);
        return 2;
    }
    // Nothing ran: not 0, so that a caller does not take it for done.
    if (!QFileInfo::exists(path)) {
        Prompt::message(QStringLiteral("Die Datei ") + path + QStringLiteral(" ist nicht vorhanden."),
                        zy::MsgIcon::Information, zy::MsgButtons::Ok, zy::zysql::kTitle);
        return 1;
    }
    QDialog window;
    window.setObjectName(QStringLiteral("frmZySQL"));
    window.setWindowTitle(QStringLiteral("ZySQL"));
    window.resize(418, 162);
    auto *protocol = new QPlainTextEdit(&window);
    protocol->setObjectName(QStringLiteral("ctlRolltext"));
    protocol->setReadOnly(true);
    (new QVBoxLayout(&window))->addWidget(protocol);
    window.show();
    QString text;
    // Each protocol piece is appended and the whole text set anew, then pending events run so the
    // window shows it as it arrives.
    const zy::zysql::RunOutcome outcome = zy::zysql::fktSQLUpdate(path, zy::Paths::dataSourceFile(), [&](const QString &piece) {
        text += piece;
        protocol->setPlainText(text);
        QApplication::processEvents();
    });
    return zy::zysql::fktSQLFinish(outcome, zy::Paths::dataSourceFile());
}
