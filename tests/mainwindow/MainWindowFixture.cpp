// The main-window fixture.
#include "tests/mainwindow/MainWindowFixture.h"

#include "core/mdApplicationSettings.h"
#include "platform/bar/ActiveBar.h"
#include "platform/vb/MsgBox.h"

#include <QLabel>

void RecordingMain::Painting(drawlib::PaintTarget &cDoc)
{
    // Recorded before the base class paints, so the entry holds what the paint starts from. The
    // values are matched to Paint's fields by position.
    paints.push_back({gSettings.Mesh, gSettings.Displacement.Fiducial, gSettings.Contour.ColorIndex,
                      gResultModel.CurrentStep, gResultModel.CurrentItem});
    frmMain::Painting(cDoc);
}

void MainWindowTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    // Installed before a window exists, so that a box raised during start-up is answered as well.
    vb::setMsgBoxHandler([this](const vb::MsgBoxRequest &request) {
        messages.append(request.prompt);
        return answer;
    });
    // These globals outlive a test, so each one starts from default values.
    gSettings = AppSettings{};
    gResultModel = ResultModel{};
}

void MainWindowTest::TearDown()
{
    // The window goes first, while the message handler, model and settings it may use are still in
    // place.
    form.reset();
    vb::setMsgBoxHandler(nullptr);
    gResultModel = ResultModel{};
    gSettings = AppSettings{};
}

void MainWindowTest::createForm(const QString &commandLine, bool nameUsable)
{
    form = std::make_unique<RecordingMain>();
    gMainForm = form.get();
    // Loading comes before the start-up step, which uses the settings. A test that needs other
    // values at start-up builds the form itself and sets them after loading.
    mdApplication::LoadSettings(gSettings);
    form->FirstStep(commandLine, nameUsable);
    form->show();
}

ResultFileWriter::Result MainWindowTest::squareResult(int steps)
{
    ResultFileWriter::Result r;
    r.title = QStringLiteral("square");
    r.items = {{QStringLiteral("DX"), -1, 1},
               {QStringLiteral("DY"), -1, 2},
               {QStringLiteral("Stress"), -1, 0},
               {QStringLiteral("Element"), 0, 0}};
    r.nodeCount = 4;
    r.xy = {0, 0, 10, 0, 10, 10, 0, 10};
    r.elements = {{1, 2, 3}, {1, 3, 4}};
    for (int s = 0; s < steps; ++s) {
        const double k = s + 1;
        // The value rows follow the order of items: four values for each nodal item, two for
        // Element. With s = 1, k is 2: time 1.0, Stress 0, 2, 4, 6 and Element 2, 4.
        r.steps.push_back({0.5 * k, QString(), {0, 0},
                           {{0, 0.1 * k, 0.1 * k, 0},
                            {0, 0, 0.1 * k, 0.1 * k},
                            {0, k, 2 * k, 3 * k},
                            {k, 2 * k}}});
    }
    return r;
}

QString MainWindowTest::writeResult(const QString &name, const ResultFileWriter::Result &result)
{
    return writeBytes(name, ResultFileWriter::build(result));
}

QString MainWindowTest::writeBytes(const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    // EXPECT rather than ASSERT, since ASSERT cannot return from a function with a result; the
    // path is returned even if saving failed.
    EXPECT_TRUE(ResultFileWriter::save(path, bytes));
    return path;
}

bar::Tool *MainWindowTest::tool(const char *name) const
{
    bar::Tool *found = form->Actbar().tool(QString::fromUtf8(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QString MainWindowTest::panel(int index) const
{
    const auto *label = form->findChild<QLabel *>(QStringLiteral("stbStatusPanel%1").arg(index));
    // The placeholder tells a missing panel from an empty one.
    return label ? label->text() : QStringLiteral("<no panel>");
}

void MainWindowTest::click(const char *name)
{
    // A direct call: a command that opens a modal dialog returns only once it closes, so whatever
    // answers it must be set up beforehand.
    form->Actbar_ToolClick(tool(name));
}
