// Entry point of every test program: an off-screen display, and a fresh home and settings
// hive for each test, so no test touches the user's own files or sees another test's.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtGlobal>

#include <optional>

#ifdef VELORN_TEST_GUI
#include "core/AppSettings.h"
#include "core/ApplicationSetup.h"
#include "core/mdCallback.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#ifdef VELORN_SANITIZED
// Every report of the sanitizers ends the test with its stack (the address sanitizer and
// the leak check halt by default).
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
#endif

namespace {

// Points HOME, the settings, the hive and the temporary files into folder.
void UseHome(const QString &folder)
{
    const QByteArray path = folder.toLocal8Bit();
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("TMPDIR", path);
    qputenv("VELORN_REGISTRY", path + "/user.reg");
}

// Each test starts as it would alone in a process of its own: a new home, and the
// program-wide state a test may leave behind put back after it, in any order of tests.
class FreshStatePerTest : public ::testing::EmptyTestEventListener
{
public:
    explicit FreshStatePerTest(QString root) : m_root(std::move(root)) {}

    void OnTestStart(const ::testing::TestInfo &) override
    {
        m_home.emplace(m_root + QStringLiteral("/test-XXXXXX"));
        if (m_home->isValid())
            UseHome(m_home->path());
        else
            ADD_FAILURE() << "no home folder for the test under " << m_root.toStdString();
    }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
#ifdef VELORN_TEST_GUI
        gFontTable = nullptr;
        gSettings = AppSettings{};
#endif
        UseHome(m_root);
        m_home.reset();
    }

private:
    QString m_root;
    std::optional<QTemporaryDir> m_home;
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    UseHome(home.path());
    // Off-screen, unless a run under a display asks for its platform.
    const QByteArray platform = qgetenv("VELORN_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    qputenv("LC_ALL", "C.UTF-8");

    TestApplication app(argc, argv);
#ifdef VELORN_TEST_GUI
    SetUpApplication();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStatePerTest(home.path()));
    return RUN_ALL_TESTS();
}
