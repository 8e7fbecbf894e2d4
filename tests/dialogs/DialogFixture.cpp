// The dialog fixture.
#include "tests/dialogs/DialogFixture.h"

#include "platform/vb/MsgBox.h"

#include <QApplication>
#include <QTimer>

// Gives every dialog test fresh global settings, an empty result model and message boxes that
// answer themselves, then takes all of it down again. The handler reads answer when a box opens,
// so a test can change it between two presses. squareResult builds the data that openResult saves,
// opens and loads.
void DialogTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    vb::setMsgBoxHandler([this](const vb::MsgBoxRequest &request) {
        messages.append(request.prompt);
        return answer;
    });
    gSettings = AppSettings{};
    mdApplication::InitAppSettings(gSettings);
    gSettings.Contour.Divide = 12;
    gSettings.Difference.StandardStep = -1;
    gResultModel = ResultModel{};
}

void DialogTest::TearDown()
{
    // The handler holds this fixture's pointer, so it must go before the fixture does.
    vb::setMsgBoxHandler(nullptr);
    mdVelornResultModel::CloseResultFile(gResultModel);
    gResultModel = ResultModel{};
    gSettings = AppSettings{};
}

ResultFileWriter::Result DialogTest::squareResult()
{
    ResultFileWriter::Result r;
    r.title = QStringLiteral("square");
    // After the name come the element group, -1 for nodal items, and the flags that mark DX and DY
    // as displacements.
    r.items = {{QStringLiteral("DX"), -1, 1},  {QStringLiteral("DY"), -1, 2}, {QStringLiteral("Stress"), -1, 0},
               {QStringLiteral("SX"), 0, 0},   {QStringLiteral("SY"), 0, 0},  {QStringLiteral("SXY"), 0, 0},
               {QStringLiteral("Heat"), 1, 0}};
    r.nodeCount = 4;
    r.xy = {0, 0, 10, 0, 10, 10, 0, 10};
    r.elements = {{1, 2, 3}, {1, 3, 4}};
    for (int s = 1; s <= 3; ++s) {
        // One list per item, in item order: four values for nodal items, one for items of a
        // single-triangle group.
        r.steps.push_back({double(s), QString(), {0, 1},
                           {{1.0 * s, 1.0 * s, 1.0 * s, 1.0 * s},
                            {2.0 * s, 2.0 * s, 2.0 * s, 2.0 * s},
                            {10.0 * s, 20.0 * s, 30.0 * s, 40.0 * s},
                            {1.0 * s},
                            {2.0 * s},
                            {3.0 * s},
                            {4.0 * s}}});
    }
    return r;
}

void DialogTest::openResult(const ResultFileWriter::Result &result, int32_t item)
{
    const QString path = dir.filePath(QStringLiteral("result.qvd"));
    ASSERT_TRUE(ResultFileWriter::save(path, ResultFileWriter::build(result)));
    ASSERT_TRUE(mdVelornResultModel::OpenResultFile(path, gResultModel));
    ASSERT_TRUE(mdVelornResultModel::LoadStep(0, item, gResultModel, false, gSettings.Difference.StandardStep));
}

void DialogTest::onNextModal(std::function<void(QDialog &)> action)
{
    // The timer fires inside the modal dialog's own event loop, so this must be called before the
    // click that opens the dialog.
    QTimer::singleShot(0, qApp, [action] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        action(*dialog);
    });
}
