// The options, properties and version commands: each opens its dialog modally with the
// graph windows hidden meanwhile; confirmed options repaint the view.
#include "tests/mainwindow/MainWindowFixture.h"

#include "dialogs/PropertyListModel.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmOptionSetting.h"
#include "dialogs/frmProperties.h"
#include "platform/bar/ActiveBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Runs act on the modal dialog of type T that opens next, with what the graph window
// looks like meanwhile.
template <class T>
void onNextModal(QWidget &graph, std::function<void(T &, bool graphVisible)> act)
{
    // Call this before the click that opens the dialog. The timer fires once the dialog's own
    // event loop runs, while the click is still waiting. act must close the dialog, or the click
    // does not return.
    QTimer::singleShot(0, [&graph, act] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog, graph.isVisible());
    });
}

// A stand-in graph window, made once the result is open (opening one closes them all).
class LaunchTest : public MainWindowTest
{
protected:
    QWidget &showGraph()
    {
        auto *window = new QWidget;
        // Closing the window also deletes it, at which point the QPointer in graph becomes null.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("frmGraph"));
        window->show();
        graph = window;
        return *window;
    }
    void TearDown() override
    {
        // Deletes the window if it still exists; deleting null does nothing. It goes before the
        // base class takes down the rest.
        delete graph.data();
        MainWindowTest::TearDown();
    }

    QPointer<QWidget> graph;
};

TEST_F(LaunchTest, OptionsRepaintOnlyWhenConfirmed)
{
    createForm(writeResult(QStringLiteral("square.qvd"), squareResult()));
    ASSERT_TRUE(tool("miToolsOption")->isEnabled());
    showGraph();
    gSettings.AutoSave = false;
    // Button 1 leaves the options unconfirmed and button 0 confirms them. The order matters:
    // AutoSave must still be false after the first round, and only the second may set it.
    for (const int button : {1, 0}) {
        // Counted afresh each round, so only repaints caused by this dialog are compared.
        const size_t paints = form->paints.size();
        onNextModal<frmOptionSetting>(*graph, [button](frmOptionSetting &dialog, bool graphVisible) {
            EXPECT_FALSE(graphVisible);
            // The box is ticked in both rounds, so the button alone decides whether the setting
            // changes.
            dialog.findChild<QCheckBox *>(QStringLiteral("Check1_3"))->setChecked(true);
            dialog.findChild<QPushButton *>(QStringLiteral("Command1_%1").arg(button))->click();
        });
        click("miToolsOption");
        EXPECT_TRUE(graph->isVisible());
        EXPECT_EQ(gSettings.AutoSave, button == 0);
        EXPECT_EQ(form->paints.size() > paints, button == 0) << button;
    }
}

TEST_F(LaunchTest, PropertiesShowTheOpenResult)
{
    createForm();
    // Without an open result there are no properties to show.
    EXPECT_FALSE(tool("miFileProperty")->isEnabled());
    form->OpenResult(writeResult(QStringLiteral("beam.qvd"), squareResult()));
    ASSERT_TRUE(tool("miFileProperty")->isEnabled());
    showGraph();
    QString title;
    onNextModal<frmProperties>(*graph, [&title](frmProperties &dialog, bool graphVisible) {
        EXPECT_FALSE(graphVisible);
        // The text is copied out while the dialog is open and checked after the click has
        // returned.
        title = dialog.list().text(4, 1);
        // The window title takes the file's name without its extension, beam, while the list shows
        // the result's own title, square.
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("プロパティ - beam"));
        dialog.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    });
    click("miFileProperty");
    EXPECT_EQ(title, QStringLiteral("square"));
    EXPECT_TRUE(graph->isVisible());
}

TEST_F(LaunchTest, VersionShowsTheAboutBox)
{
    createForm();
    // Unlike the properties, this command is available with no result open.
    ASSERT_TRUE(tool("miHelpVersion")->isEnabled());
    showGraph();
    // Proves that the callback ran; its own checks would pass unnoticed if the dialog never
    // opened.
    bool shown = false;
    onNextModal<frmAbout>(*graph, [&shown](frmAbout &dialog, bool graphVisible) {
        EXPECT_FALSE(graphVisible);
        shown = true;
        dialog.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    });
    click("miHelpVersion");
    EXPECT_TRUE(shown);
    EXPECT_TRUE(graph->isVisible());
}

} // namespace
