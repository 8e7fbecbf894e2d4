// A termination signal during long work under the progress window stops the work at its
// next step. A signal and a lost display (Qt's X11 layer then ends the program through
// exit()) during a slide show or its movie export store the same property file. The
// ending ends every event loop of the process for good, so each runs in a child process
// of its own.
#include "core/WorkProgress.h"
#include "core/mdApplicationPropertyFile.h"
#include "mainwindow/mdApplicationMain.h"
#include "platform/bar/ActiveBar.h"
#include "platform/vb/MsgBox.h"
#include "tests/mainwindow/MainWindowFixture.h"
#include "tests/mainwindow/MovieDialogs.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ProgressWatch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <array>
#include <cstdlib>
#include <utility>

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

// Runs the test of filter in a child process with the variables of environment added;
// answers its exit code and output.
std::pair<int, QByteArray> runChild(const char *filter, const QProcessEnvironment &environment = {})
{
    QProcess child;
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    all.insert(environment);
    child.setProcessEnvironment(all);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + QLatin1String(filter)});
    EXPECT_TRUE(child.waitForFinished(-1));
    return {child.exitCode(), child.readAll()};
}

TEST(EndBySignal, StopsLongWork)
{
    const auto [code, output] = runChild("EndBySignalChild.DISABLED_StopsLongWork");
    EXPECT_EQ(code, 0) << output.constData();
}

// Run only as the child of EndBySignalTest.ALostDisplayStoresWhatASignalStores...: the program on
// the result END_RESULT, showing step 3, starts a show (at the first step, over the range
// of all steps in 5 bands) and shows step 2 in it; with END_STATE "export" a movie export
// of the show then runs. It ends in the show, or after the export's first frame, by
// END_BY: "signal" or "exit" (as Qt's X11 layer ends it). END_RESTORE_STEP "1" sets
// "SS Restore Step".
TEST(EndBySignalChild, DISABLED_EndsDuringAShow)
{
    const QString result = qEnvironmentVariable("END_RESULT");
    const bool bySignal = qEnvironmentVariable("END_BY") == u"signal";
    const bool exporting = qEnvironmentVariable("END_STATE") == u"export";
    vb::setMsgBoxHandler([](const vb::MsgBoxRequest &request) {
        ADD_FAILURE() << "message: " << request.prompt.toStdString();
        return int(vb::vbOK);
    });
    const auto end = [bySignal] {
        if (bySignal)
            mdApplication::EndBySignal();
        else
            std::exit(1);
    };
    QTimer::singleShot(0, [&] {
        frmMain &form = *mdApplication::GetMainForm();
        bar::Tool &step = *form.Actbar().tool(QStringLiteral("miDrawStep"));
        SlideShowSettings &show = gSettings.SlideShow;
        show.Interval = 500;
        show.AtFirst = true;
        show.RestoreStep = qEnvironmentVariable("END_RESTORE_STEP") == u"1";
        show.AutomaticContourValue = true;
        show.ContourDivide = 5;
        step.setListIndex(2);
        form.Actbar_ToolClick(form.Actbar().tool(QStringLiteral("miToolsSlideShow")));
        step.setListIndex(1);
        if (!exporting) {
            end();
            return;
        }
        bool ended = false;
        const testsupport::ProgressWatch watch([&](QProgressDialog &) {
            if (!std::exchange(ended, true))
                end();
        });
        CompressorAnswer compression(1);
        SaveDialogAnswer save(QFileInfo(result).dir().filePath(QStringLiteral("movie.avi")));
        form.Actbar_ToolClick(form.Actbar().tool(QStringLiteral("miSlideExport")));
    });
    EXPECT_EQ(mdApplication::Main(result), 0);
}

// Ended either way, the property file holds the contour settings of before the show and,
// with "SS Restore Step", the step of before the show; without it, the step the show
// showed before its export. No movie is left, nor a part of one.
class EndBySignalTest : public MainWindowTest
{
};

TEST_F(EndBySignalTest, ALostDisplayStoresWhatASignalStoresDuringAShowOrItsExport)
{
    const struct
    {
        const char *state;
        bool restoreStep;
        const char *storedStep;
    } cases[] = {{"show", true, "2"}, {"export", false, "1"}, {"export", true, "2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.state) + (c.restoreStep ? ", restoring the step" : ""));
        std::array<QByteArray, 2> stored;
        for (const bool bySignal : {true, false}) {
            const QString folder = dir.filePath(QStringLiteral("%1-%2-%3").arg(QLatin1String(c.state)).arg(c.restoreStep).arg(bySignal));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString result = folder + QStringLiteral("/show.qvd");
            ASSERT_TRUE(ResultFileWriter::save(result, ResultFileWriter::build(squareResult(3))));
            QProcessEnvironment environment;
            environment.insert(QStringLiteral("END_RESULT"), result);
            environment.insert(QStringLiteral("END_BY"), bySignal ? QStringLiteral("signal") : QStringLiteral("exit"));
            environment.insert(QStringLiteral("END_STATE"), QLatin1String(c.state));
            environment.insert(QStringLiteral("END_RESTORE_STEP"), c.restoreStep ? QStringLiteral("1") : QStringLiteral("0"));
            const auto [code, output] = runChild("EndBySignalChild.DISABLED_EndsDuringAShow", environment);
            EXPECT_EQ(code, bySignal ? 0 : 1) << output.constData();
            EXPECT_FALSE(output.contains("Failure")) << output.constData();
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                      (QStringList{QStringLiteral("show.qvd"), QStringLiteral("show.qvd.property")}));
            stored[bySignal] = testsupport::FileBytes(mdApplication::PropertyFilePath(result));
        }
        EXPECT_EQ(stored[0].toStdString(), stored[1].toStdString());
        EXPECT_TRUE(stored[1].contains("<currentstep>" + QByteArray(c.storedStep) + "</currentstep>"))
            << stored[1].constData();
        EXPECT_TRUE(stored[1].contains("<automatic>True</automatic>")) << stored[1].constData();
    }
}

} // namespace
