// Entry point of every test program: a fresh home, settings hive and off-screen display
// for each run, so no test touches the user's own files.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtGlobal>

#ifdef VELORN_TEST_GUI
#include "core/ApplicationSetup.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray path = home.path().toLocal8Bit();
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("TMPDIR", path);
    qputenv("VELORN_REGISTRY", path + "/user.reg");
    // Off-screen, unless a run under a display asks for its platform.
    const QByteArray platform = qgetenv("VELORN_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    qputenv("LC_ALL", "C.UTF-8");

    TestApplication app(argc, argv);
#ifdef VELORN_TEST_GUI
    SetUpApplication();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
