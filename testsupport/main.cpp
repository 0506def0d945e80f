#include "host/application.h"
#include "platform/locale.h"
#include "testsupport/testdb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Test programs run offscreen, in German, with folders of their own, so that no
// test touches the user's installation, under the application object of zystart.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("ZY_CONFIG_DIR"))
        qputenv("ZY_CONFIG_DIR", home.filePath(QStringLiteral("config")).toUtf8());
    if (qEnvironmentVariableIsEmpty("ZY_DATA_DIR"))
        qputenv("ZY_DATA_DIR", home.filePath(QStringLiteral("data")).toUtf8());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = home.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    }
    zy::host::Application app(argc, argv);
    zy::initLocale();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
