// Two graph windows during a slide show and the modal windows of the main window: the
// movie export's compressor dialog, save dialog, progress window and box and the
// slide-show settings open with the graph windows hidden, which come back above the main
// window once they close, and neither the application's activation nor a resize of the
// main window shows them over such a window; shows started and stopped leave them above the
// main window; an external tool's box takes them off the top only. Off-screen by the
// widgets' visibility; under tests/help/gtest_under_xvfb.sh (main_window_graph_windows_none
// and _openbox) also by what the X server maps and stacks.
#include "tests/mainwindow/MainWindowFixture.h"

#include "addins/mdAddIn.h"
#include "core/clsRegEdit.h"
#include "core/mdApplication.h"
#include "mainwindow/frmSlideShowSetting.h"
#include "platform/vb/MsgBox.h"
#include "tests/graph/XWindowWatch.h"
#include "tests/support/ProgressWatch.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

namespace {

constexpr int kSettleMs = 5000;
const QString kToolKey = QStringLiteral("Software\\Project Quarn\\velorn\\1.0\\Tools\\broken");

class GraphWindowsAsideTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (QGuiApplication::platformName() != u"xcb")
            return;
        x.emplace();
        ASSERT_TRUE(x->isConnected());
        managed = x->hasWindowManager();
        const QByteArray manager = qgetenv("VELORN_TEST_WINDOW_MANAGER");
        if (!manager.isEmpty()) {
            ASSERT_EQ(managed, manager != "none") << manager.constData();
        }
    }

    void TearDown() override
    {
        mdApplication::UnloadGraphWindows();
        clsRegEdit reg;
        reg.DeleteRegKey(HKEY_CURRENT_USER, kToolKey);
        mdAddIn::LoadTools();
        MainWindowTest::TearDown();
    }

    // The main window with an external tool that cannot start and two time-history graph
    // windows of every node, opened in a slide show when show is true.
    void openGraphs(bool show)
    {
        const QString module = dir.filePath(QStringLiteral("tool.sh"));
        QFile file(module);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner));
        {
            clsRegEdit reg;
            ASSERT_TRUE(reg.OpenRegKey(HKEY_CURRENT_USER, kToolKey));
            reg.SetRegValue(QStringLiteral("module"), REG_SZ, module);
            reg.CloseRegKey();
        }
        mdAddIn::LoadTools();
        ASSERT_EQ(mdAddIn::GetToolCount(), 1);

        createForm(writeResult(QStringLiteral("square.qvd"), squareResult(3)));
        ASSERT_TRUE(form->IsOpen());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // The user works in the main window: the application is active, as the graph
        // windows show only then.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
        if (show) {
            click("miToolsSlideShow");
            ASSERT_TRUE(form->IsSlideShow());
        }
        // Picked and opened as from the view's pop-up menu, which a show keeps.
        form->PickObjectsInRect(0, {-100000, -100000, 100000, 100000}, 0);
        ASSERT_GT(form->Mouse().Count(), 0);
        click("miToolsHistory");
        click("miToolsHistory");
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == u"frmGraph")
                graphs.append(window);
        }
        ASSERT_EQ(graphs.size(), 2);
        for (const QPointer<QWidget> &graph : graphs)
            ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
        expectShown(QStringLiteral("when opened"));
    }

    // Lets the program's pending events run and its requests reach the X server, so a check
    // that follows sees what they did.
    void waitForDisplay()
    {
        QCoreApplication::processEvents();
        if (!x)
            return;
        xcb_connection_t *connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    int stackIndex(const QWidget &window) { return int(x->stacking().indexOf(uint32_t(window.winId()))); }

    // Every graph window visible, top-most and, on the display, mapped above the main window.
    void expectShown(const QString &when)
    {
        const auto shown = [this] {
            for (const QPointer<QWidget> &graph : graphs) {
                if (!graph || !graph->isVisible() || !graph->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                    return false;
                if (x && (!x->isViewable(uint32_t(graph->winId())) || stackIndex(*graph) < stackIndex(*form)
                          || (managed && !x->isAbove(uint32_t(graph->winId())))))
                    return false;
            }
            return true;
        };
        if (QTest::qWaitFor(shown, kSettleMs))
            return;
        QStringList states;
        for (const QPointer<QWidget> &graph : graphs) {
            if (!graph) {
                states << QStringLiteral("closed");
                continue;
            }
            states << QStringLiteral("visible %1 top-most %2").arg(graph->isVisible()).arg(
                graph->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            if (x)
                states.last() += QStringLiteral(" mapped %1 stacked %2 over the main window's %3 above %4")
                                     .arg(x->isViewable(uint32_t(graph->winId())))
                                     .arg(stackIndex(*graph))
                                     .arg(stackIndex(*form))
                                     .arg(x->isAbove(uint32_t(graph->winId())));
        }
        ADD_FAILURE() << when.toStdString() << ": " << states.join(u"; ").toStdString();
    }

    // Every graph window hidden and, on the display, unmapped while window is mapped.
    void expectHiddenUnder(const QWidget &window, const QString &what)
    {
        const auto hidden = [&] {
            if (x && !x->isViewable(uint32_t(window.winId())))
                return false;
            for (const QPointer<QWidget> &graph : graphs) {
                if (!graph || graph->isVisible() || (x && x->isViewable(uint32_t(graph->winId()))))
                    return false;
            }
            return true;
        };
        EXPECT_TRUE(QTest::qWaitFor(hidden, kSettleMs))
            << what.toStdString() << (x && !x->isViewable(uint32_t(window.winId())) ? ": not mapped itself" : "");
        seen.append(what);
    }

    // Hands each modal window of the main window that opens, once, to respond.
    void watchModals(const std::function<void(QWidget &)> &respond)
    {
        QObject::disconnect(modalAnswer);
        lastModal = nullptr;
        modalAnswer = QObject::connect(&modalPoll, &QTimer::timeout, [this, respond] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || dialog == lastModal || qobject_cast<QProgressDialog *>(dialog))
                return;
            lastModal = dialog;
            respond(*dialog);
        });
        modalPoll.start(20);
    }

    std::optional<XWindowWatch> x;
    bool managed = false;
    QList<QPointer<QWidget>> graphs;
    QStringList seen;
    QTimer modalPoll;
    QMetaObject::Connection modalAnswer;
    QPointer<QWidget> lastModal;
};

TEST_F(GraphWindowsAsideTest, TheMovieExportsWindowsOpenWithTheGraphWindowsHidden)
{
    openGraphs(true);
    watchModals([&](QWidget &dialog) {
        if (auto *save = qobject_cast<QFileDialog *>(&dialog)) {
            expectHiddenUnder(dialog, QStringLiteral("save dialog"));
            save->QDialog::accept(); // the name it offers
        } else if (auto *compressor = dialog.findChild<QComboBox *>(QStringLiteral("cboCompressor"))) {
            expectHiddenUnder(dialog, QStringLiteral("compressor dialog"));
            compressor->setCurrentIndex(0);
            dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        }
    });
    vb::setMsgBoxHandler([&](const vb::MsgBoxRequest &request) {
        expectHiddenUnder(*form, QStringLiteral("box"));
        messages.append(request.prompt);
        return vb::vbOK;
    });
    bool progressSeen = false;
    {
        const testsupport::ProgressWatch watch(
            [&](QProgressDialog &progress) {
                if (!std::exchange(progressSeen, true))
                    expectHiddenUnder(progress, QStringLiteral("progress window"));
            },
            1);
        click("miSlideExport");
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("compressor dialog"), QStringLiteral("save dialog"),
                                 QStringLiteral("progress window"), QStringLiteral("box")}));
    EXPECT_EQ(messages, QStringList{QStringLiteral("AVIファイルを作成しました。\r\nsquare.avi")});
    expectShown(QStringLiteral("after the export"));

    // A cancelled compressor choice brings them back as well.
    seen.clear();
    watchModals([&](QWidget &dialog) {
        expectHiddenUnder(dialog, QStringLiteral("compressor dialog"));
        dialog.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
    });
    click("miSlideExport");
    EXPECT_EQ(seen, QStringList{QStringLiteral("compressor dialog")});
    expectShown(QStringLiteral("after a cancelled export"));
}

TEST_F(GraphWindowsAsideTest, TheGraphWindowsComeBackAfterTheSlideShowSettings)
{
    openGraphs(true);
    for (const int button : {1, 0}) {
        SCOPED_TRACE(button == 0 ? "confirmed" : "cancelled");
        seen.clear();
        watchModals([&](QWidget &dialog) {
            ASSERT_TRUE(qobject_cast<frmSlideShowSetting *>(&dialog));
            expectHiddenUnder(dialog, QStringLiteral("slide-show settings"));
            dialog.findChild<QPushButton *>(QStringLiteral("Command1_%1").arg(button))->click();
        });
        click("miSlideShowProp");
        EXPECT_EQ(seen, QStringList{QStringLiteral("slide-show settings")});
        expectShown(QStringLiteral("after the slide-show settings"));
    }
}

TEST_F(GraphWindowsAsideTest, NeitherActivationNorAResizeBringsThemOverADialog)
{
    openGraphs(true);
    const struct
    {
        const char *command;
        QString dialog;
    } dialogs[] = {{"miSlideExport", QStringLiteral("compressor dialog")},
                   {"miFileOpen", QStringLiteral("open dialog")}};
    const struct
    {
        QString name;
        std::function<void()> happen;
    } events[] = {
        {QStringLiteral("activation"),
         [] {
             // The user went to another program and came back.
             emit qApp->applicationStateChanged(Qt::ApplicationInactive);
             emit qApp->applicationStateChanged(Qt::ApplicationActive);
         }},
        {QStringLiteral("resize"),
         [this] {
             const QSize size = form->size() + QSize(40, 30);
             form->resize(size);
             ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() == size; }, kSettleMs));
         }},
    };
    for (const auto &opened : dialogs) {
        for (const auto &event : events) {
            const QString when = opened.dialog + QStringLiteral(" after the ") + event.name;
            SCOPED_TRACE(when.toStdString());
            seen.clear();
            watchModals([&](QWidget &dialog) {
                expectHiddenUnder(dialog, opened.dialog);
                event.happen();
                expectHiddenUnder(dialog, when);
                if (auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("cmdCancel")))
                    cancel->click();
                else if (auto *files = qobject_cast<QFileDialog *>(&dialog))
                    files->reject();
            });
            click(opened.command);
            EXPECT_EQ(seen, (QStringList{opened.dialog, when}));
            expectShown(QStringLiteral("after the ") + when);
        }
    }
}

TEST_F(GraphWindowsAsideTest, TheyStayOnTopAcrossShowsStartedAndStopped)
{
    openGraphs(false);
    // Starting a show hides them for its range scan and shows them again, ending one hides
    // and shows them at once: a window manager that handles the hide late must still see
    // them come back above the main window. Several rounds, as the order in which it sees
    // the requests varies.
    for (int round = 1; round <= 8; ++round) {
        click("miToolsSlideShow");
        ASSERT_TRUE(form->IsSlideShow());
        waitForDisplay();
        expectShown(QStringLiteral("after start %1").arg(round));
        click("miSlideStop");
        ASSERT_FALSE(form->IsSlideShow());
        waitForDisplay();
        expectShown(QStringLiteral("after stop %1").arg(round));
    }
}

TEST_F(GraphWindowsAsideTest, AToolThatCannotStartTakesThemOffTheTopForItsBox)
{
    openGraphs(false);
    vb::setMsgBoxHandler([&](const vb::MsgBoxRequest &request) {
        const auto offTheTop = [&] {
            for (const QPointer<QWidget> &graph : graphs) {
                if (!graph || !graph->isVisible() || graph->windowFlags().testFlag(Qt::WindowStaysOnTopHint)
                    || (x && !x->isViewable(uint32_t(graph->winId())))
                    || (managed && x->isAbove(uint32_t(graph->winId()))))
                    return false;
            }
            return true;
        };
        EXPECT_TRUE(QTest::qWaitFor(offTheTop, kSettleMs));
        messages.append(request.prompt);
        return vb::vbOK;
    });
    click("tool-0");
    EXPECT_EQ(messages, QStringList{QStringLiteral("このモジュールを実行することはできません。")});
    expectShown(QStringLiteral("after the tool's box"));
}

} // namespace
