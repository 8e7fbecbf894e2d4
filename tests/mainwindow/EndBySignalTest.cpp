// A termination signal during long work under the progress window stops the work at its
// next step. The ending ends every event loop of the process for good, so it runs in a
// child process of its own.
#include "core/WorkProgress.h"
#include "mainwindow/mdApplicationMain.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <QTimer>

namespace {

// Run only as the child of EndBySignal.StopsLongWork.
TEST(EndBySignalChild, DISABLED_StopsLongWork)
{
    WorkProgress::ShowAfterMs = 0;
    constexpr int32_t kParts = 2000;
    WorkProgress progress(nullptr, kParts, [](int32_t done) { return QString::number(done); });
    QTimer::singleShot(100, [] { mdApplication::EndBySignal(); });
    int32_t done = 0;
    while (done < kParts && progress.advance(done)) {
        QThread::msleep(2);
        ++done;
    }
    EXPECT_LT(done, kParts);
}

TEST(EndBySignal, StopsLongWork)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=EndBySignalChild.DISABLED_StopsLongWork")});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().constData();
}

} // namespace
