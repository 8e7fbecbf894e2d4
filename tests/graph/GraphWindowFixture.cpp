// The graph-window fixture.
#include "tests/graph/GraphWindowFixture.h"

#include "core/AppSettings.h"
#include "core/mdApplication.h"
#include "core/PictureBox.h"
#include "core/mdApplicationSettings.h"
#include "graph/clsPlot.h"
#include "platform/vb/MsgBox.h"

#include <QCoreApplication>

// Surrounds each graph-window test with fresh global state: gSettings and gResultModel are reset
// before and after it, and message boxes go to a handler that records the prompt and returns
// answer. Tests call open first, which sends a result through a real file into gResultModel, and
// then build windows from pick lists with graph or shownGraph. The static readers take the
// picture, labels and points back out of a window.
void GraphWindowTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    vb::setMsgBoxHandler([this](const vb::MsgBoxRequest &request) {
        messages.append(request.prompt);
        return answer;
    });
    gSettings = AppSettings{};
    mdApplication::LoadSettings(gSettings);
    gResultModel = ResultModel{};
}

void GraphWindowTest::TearDown()
{
    // The windows go first, while the model and settings they were built over are still in place.
    // The handler captures this, so it must be removed before the fixture is destroyed.
    mdApplication::UnloadGraphWindows();
    vb::setMsgBoxHandler(nullptr);
    gResultModel = ResultModel{};
    gSettings = AppSettings{};
}

QString GraphWindowTest::open(const ResultFileWriter::Result &result, int32_t item)
{
    const QString path = dir.filePath(QStringLiteral("result.qvd"));
    // A gtest ASSERT cannot stand in a function that returns a value, so a failure here is
    // recorded and the steps below still run.
    EXPECT_TRUE(ResultFileWriter::save(path, ResultFileWriter::build(result)));
    EXPECT_TRUE(mdVelornResultModel::OpenResultFile(path, gResultModel));
    mdVelornResultModel::LoadStep(0, item, gResultModel, false, gSettings.Difference.StandardStep);
    gResultModel.CurrentItem = item;
    return path;
}

clsMouse GraphWindowTest::picks(int32_t type, const std::vector<int32_t> &ids)
{
    clsMouse mouse;
    for (int32_t id : ids)
        mouse.Add(id, type);
    return mouse;
}

QPointer<frmGraph> GraphWindowTest::graph(int32_t eType, const clsMouse &mouse)
{
    // QPointer does not own the window; it turns null when the window is destroyed.
    QPointer<frmGraph> window = new frmGraph;
    window->Initialize(eType, mouse);
    return window;
}

QPointer<frmGraph> GraphWindowTest::shownGraph(int32_t eType, const clsMouse &mouse, int width, int height)
{
    QPointer<frmGraph> window = graph(eType, mouse);
    if (window) {
        window->resize(width, height);
        // Delivers the pending resize and paint events, so the picture has its new size before the
        // caller reads it.
        QCoreApplication::processEvents();
    }
    return window;
}

const QImage &GraphWindowTest::picture(const frmGraph &window)
{
    return window.findChild<PictureBox *>(QStringLiteral("picScreen"))->Picture();
}

QString GraphWindowTest::label(const frmGraph &window, int32_t series)
{
    return window.Plotter().DataLabel(series);
}

std::vector<std::pair<float, float>> GraphWindowTest::points(const frmGraph &window, int32_t series)
{
    std::vector<std::pair<float, float>> found;
    const clsPlot &plot = window.Plotter();
    // Points count from 1: a DataCount of 3 reads points 1, 2 and 3.
    for (int32_t i = 1; i <= plot.DataCount(series); ++i)
        found.emplace_back(plot.DataBase(series, i), plot.DataPlot(series, i));
    return found;
}
