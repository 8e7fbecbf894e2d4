// The graph windows on a real X display, with and without a window manager: their own
// dialogs, a message box and printing take them out of the top-most band and back on
// their existing native windows, which stay mapped with the same id all along, below
// each dialog while it is open and above the main window afterwards. Run under
// tests/help/gtest_under_xvfb.sh (graph_top_most_none and _openbox; the printing as
// graph_top_most_print_none and _openbox).
#include "tests/graph/GraphWindowFixture.h"
#include "tests/graph/XWindowWatch.h"

#include "core/AppSettings.h"
#include "graph/frmGraphSetting.h"
#include "platform/vb/MsgBox.h"
#include "tests/support/PrintedPdf.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace testsupport;

namespace {

constexpr int kSettleMs = 5000;

ResultFileWriter::Result TwoNodes()
{
    ResultFileWriter::Result r;
    r.title = QStringLiteral("top");
    r.items = {{QStringLiteral("Stress"), -1, 0}};
    r.nodeCount = 2;
    r.xy = {0, 0, 1, 0};
    r.elements = {{1, 2}};
    for (int s = 0; s < 2; ++s)
        r.steps.push_back({1.0 + s, QString(), {0}, {{1.0 + s, 2.0 + s}}});
    return r;
}

class GraphTopMostTest : public GraphWindowTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != u"xcb")
            GTEST_SKIP() << "needs a display: run under tests/help/gtest_under_xvfb.sh";
        GraphWindowTest::SetUp();
        ASSERT_TRUE(x.isConnected());
        managed = x.hasWindowManager();
        // The run without a window manager says "none", the other names its manager.
        const QByteArray manager = qgetenv("VELORN_TEST_WINDOW_MANAGER");
        if (!manager.isEmpty()) {
            ASSERT_EQ(managed, manager != "none") << manager.constData();
        }
        // Message boxes are real here.
        vb::setMsgBoxHandler(nullptr);
    }

    // The main window stand-in and two graph windows over it, mapped and watched.
    void openWindows()
    {
        mainForm.setWindowTitle(QStringLiteral("main"));
        mainForm.setGeometry(0, 0, 900, 700);
        mainForm.show();
        open(TwoNodes(), 0);
        graphs = {graph(0, picks(1, {0, 1})), graph(1, picks(1, {0, 1}))};
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainForm));
        for (const QPointer<frmGraph> &window : graphs) {
            ASSERT_TRUE(window);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            ids.append(uint32_t(window->winId()));
        }
        expectOnTop(QStringLiteral("when opened"));
        for (uint32_t id : ids)
            x.watch(id);
    }

    int stackIndex(uint32_t window)
    {
        return int(x.stacking().indexOf(window));
    }

    // Every graph window mapped on its first native window, in the top-most band and
    // above the main window.
    void expectOnTop(const QString &when)
    {
        const auto onTop = [this] {
            const int main = stackIndex(uint32_t(mainForm.winId()));
            for (uint32_t id : ids) {
                if (!x.isViewable(id) || stackIndex(id) < main || (managed && !x.isAbove(id)))
                    return false;
            }
            return main >= 0;
        };
        EXPECT_TRUE(QTest::qWaitFor(onTop, kSettleMs)) << when.toStdString();
        for (qsizetype i = 0; i < graphs.size(); ++i) {
            ASSERT_TRUE(graphs[i]) << when.toStdString();
            EXPECT_EQ(uint32_t(graphs[i]->winId()), ids[i]) << when.toStdString();
            EXPECT_TRUE(graphs[i]->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << when.toStdString();
        }
        const QStringList unmapped = x.takeUnmappings();
        EXPECT_TRUE(unmapped.isEmpty()) << when.toStdString() << ": " << unmapped.join(u", ").toStdString();
    }

    // While the modal dialog that action opens is up: every graph window mapped below it,
    // out of the top-most band; then close closes it.
    void whileModal(const std::function<void()> &action, const QString &what,
                    const std::function<void(QWidget *)> &close)
    {
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || seen)
                return;
            seen = true;
            poll.stop();
            const uint32_t box = uint32_t(dialog->winId());
            const auto below = [&] {
                const int top = stackIndex(box);
                if (!x.isViewable(box) || top < 0)
                    return false;
                for (uint32_t id : ids) {
                    if (!x.isViewable(id) || stackIndex(id) > top || (managed && x.isAbove(id)))
                        return false;
                }
                return true;
            };
            EXPECT_TRUE(QTest::qWaitFor(below, kSettleMs)) << what.toStdString();
            for (const QPointer<frmGraph> &window : graphs)
                EXPECT_TRUE(window && window->isVisible()) << what.toStdString();
            close(dialog);
        });
        poll.start(20);
        action();
        EXPECT_TRUE(seen) << what.toStdString();
        expectOnTop(QStringLiteral("after ") + what);
    }

    void trigger(frmGraph &window, const char *key)
    {
        QAction *button = window.findChild<QAction *>(QString::fromLatin1(key));
        ASSERT_TRUE(button && button->isEnabled()) << key;
        button->trigger();
    }

    XWindowWatch x;
    bool managed = false;
    QWidget mainForm;
    QList<QPointer<frmGraph>> graphs;
    QList<uint32_t> ids;
};

TEST_F(GraphTopMostTest, DialogsAndMessagesKeepEveryGraphWindowMappedAndOnTop)
{
    openWindows();
    frmGraph &first = *graphs[0];
    const auto reject = [](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->reject(); };

    whileModal([&] { trigger(*graphs[1], "style"); }, QStringLiteral("the style dialog"), [](QWidget *dialog) {
        ASSERT_TRUE(qobject_cast<frmGraphSetting *>(dialog));
        dialog->findChild<QAbstractButton *>(QStringLiteral("Command1_1"))->click();
    });
    whileModal([&] { trigger(first, "save"); }, QStringLiteral("the save dialog"), [&](QWidget *dialog) {
        ASSERT_TRUE(qobject_cast<QFileDialog *>(dialog));
        reject(dialog);
    });

    // A print that fails needs no queue. Without any printer the command is off; it is on
    // when the printers went away after the window set its buttons.
    gSettings.Page.Printer = QStringLiteral("NoSuchPrinter");
    first.findChild<QAction *>(QStringLiteral("print"))->setEnabled(true);
    whileModal([&] { trigger(first, "print"); }, QStringLiteral("the message box of a failed print"),
               [](QWidget *dialog) { qobject_cast<QMessageBox *>(dialog)->buttons().constFirst()->click(); });
}

// Printing needs the test queue's scheduler (scripts/cups-test-queue.sh); the tests under
// the display run it only where the queue answers (tests/app/with_print_queue.sh).
class GraphTopMostPrintTest : public GraphTopMostTest
{
protected:
    void SetUp() override
    {
        GraphTopMostTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!pdfQueueAvailable())
            GTEST_SKIP() << "no printer queue " << PdfQueue.toStdString()
                         << ": start one with scripts/cups-test-queue.sh start";
    }
};

TEST_F(GraphTopMostPrintTest, PrintingKeepsEveryGraphWindowMappedAndOnTop)
{
    openWindows();
    gSettings.Page.Printer = PdfQueue;
    gSettings.Page.PaperSize = 9;
    trigger(*graphs[0], "print");
    expectOnTop(QStringLiteral("after printing"));
}

} // namespace
