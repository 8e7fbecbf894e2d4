// The graph window off-screen: placement and tool bar, the legend box measured by pixels,
// series styles, the series list with its pop-up menu, redraws reaching the other
// windows, shrinking to a pixel and the main window's activation when the last closes.
#include "tests/graph/GraphWindowFixture.h"

#include "core/AppSettings.h"
#include "core/PictureBox.h"
#include "core/mdApplication.h"
#include "core/mdTips.h"
#include "core/mdTipsDraw.h"
#include "graph/GraphBarIcons.h"
#include "graph/clsPlot.h"
#include "platform/gdi/DeviceContext.h"
#include "tests/support/ImageCompare.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolBar>

namespace {

// Three nodes along a line with one nodal item over three steps.
ResultFileWriter::Result ThreeNodes()
{
    ResultFileWriter::Result r;
    r.title = QStringLiteral("three");
    r.items = {{QStringLiteral("Stress"), -1, 0}};
    r.nodeCount = 5;
    r.xy = {0, 0, 1, 0, 2, 0, 3, 0, 4, 0};
    r.elements = {{1, 2}, {2, 3}, {3, 4}, {4, 5}};
    for (int s = 0; s < 3; ++s)
        r.steps.push_back({s + 1.0, QString(), {0, 0, 0, 0}, {{0.0 + s, 1.0 + 2 * s, 2.0 + 3 * s, 3.0, 4.0 - s}}});
    return r;
}

class GraphWindowViewTest : public GraphWindowTest
{
protected:
    void SetUp() override
    {
        GraphWindowTest::SetUp();
        GraphSettings &g = gSettings.Graph;
        g.PlotGrid = false;
        g.PlotLegend = false;
        g.LegendCount = 0;
        g.Legends.clear();
        open(ThreeNodes(), 0);
    }

    // A time history of nodes of the result, its window sized to width x height.
    QPointer<frmGraph> history(std::vector<int32_t> nodes = {0, 1, 2, 3, 4}, int width = 500, int height = 400)
    {
        return shownGraph(0, picks(pickNodes, nodes), width, height);
    }
    static QListWidget *list(const frmGraph &window)
    {
        return window.findChild<QListWidget *>(QStringLiteral("lstLegend"));
    }
    static QAction *button(const frmGraph &window, const char *key)
    {
        return window.findChild<QToolBar *>(QStringLiteral("tbGeneral"))->findChild<QAction *>(QString::fromLatin1(key));
    }
    // Counts the engine's redraws of window.
    static void countRedraws(frmGraph &window, int &count)
    {
        QObject::connect(const_cast<clsPlot *>(&window.Plotter()), &clsPlot::EndPaint,
                         [&count](gdi::DeviceContext &) { ++count; });
    }
    static QRect dataArea(const frmGraph &window)
    {
        int32_t l = 0, t = 0, w = 0, h = 0;
        window.Plotter().GetDataPlotArea(l, t, w, h);
        return QRect(l, t, w, h);
    }
    // The box the legend adds to the graph: where the picture differs from the one drawn
    // without it.
    static QRect legendBox(frmGraph &window)
    {
        gSettings.Graph.PlotLegend = false;
        window.LayoutChanged();
        const QImage without = picture(window).copy();
        gSettings.Graph.PlotLegend = true;
        window.LayoutChanged();
        const QImage with = picture(window);
        QRect box;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y))
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    // The largest extent of the labels in the legend font on the window's picture.
    static QSize textSize(const frmGraph &window, const QStringList &labels)
    {
        QImage image = picture(window).copy();
        gdi::DeviceContext dc(&image);
        int32_t colour = 0;
        mdTips::SelectFont(dc, mdTips::ParseFontString(gSettings.Graph.Fonts[3], colour), 0);
        QSize size;
        for (const QString &label : labels) {
            int32_t cx = 0, cy = 0;
            mdTips::GetTextSize(dc, label, cx, cy);
            size = size.expandedTo(QSize(cx, cy));
        }
        return size;
    }
};

} // namespace

TEST_F(GraphWindowViewTest, LoadsCentredAcrossATopMostWindowWithItsToolBar)
{
    const QPointer<frmGraph> window = graph(0, picks(pickNodes, {0}));
    EXPECT_EQ(window->objectName(), QStringLiteral("frmGraph"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_EQ(window->frameGeometry().topLeft(), mdTips::ThirdHeightOrigin(screen, window->frameGeometry().size()));

    const auto *bar = window->findChild<QToolBar *>(QStringLiteral("tbGeneral"));
    QStringList keys;
    QStringList tips;
    for (const QAction *action : bar->actions()) {
        keys.append(action->objectName());
        tips.append(action->toolTip());
    }
    EXPECT_EQ(keys, (QStringList{"save", "print", "copy", "image", "style", "legend"}));
    EXPECT_EQ(tips, (QStringList{"保存", "印刷", "テキストコピー", "イメージコピー", "グラフスタイル設定",
                                 "系列表示設定"}));
    // The buttons carry the graph window's own pictures at both sizes.
    for (const QAction *action : bar->actions()) {
        SCOPED_TRACE(action->objectName().toStdString());
        EXPECT_EQ(action->icon().availableSizes(), (QList<QSize>{{16, 16}, {32, 32}}));
        for (const int size : {16, 32})
            EXPECT_EQ(action->icon().pixmap(QSize(size, size)).toImage(), GraphBarIcons::image(action->objectName(), size));
    }
    EXPECT_TRUE(button(*window, "legend")->isEnabled());
    EXPECT_TRUE(button(*window, "legend")->isCheckable());
    // The drawing area fills the window below the tool bar; the list hides at first.
    const auto *area = window->findChild<PictureBox *>(QStringLiteral("picScreen"));
    EXPECT_EQ(area->geometry(), QRect(0, bar->height(), window->width(), window->height() - bar->height()));
    EXPECT_FALSE(list(*window)->isVisible());
}

// The box sits 2 mm inside the data area at its corner or edge, 2 mm of padding around
// rows as high as the tallest label and a sample as long as the widest; hidden series
// have no row.
TEST_F(GraphWindowViewTest, LegendBoxGeometryFollowsThePositionAndTheShownSeries)
{
    const QPointer<frmGraph> window = history();
    const QStringList labels{"節点 : 1", "節点 : 2", "節点 : 3", "節点 : 4", "節点 : 5"};
    const QSize text = textSize(*window, labels);
    const int pad = *vb::CLng(2 * gdi::DeviceContext(&const_cast<QImage &>(picture(*window))).PixelsPerMmX());
    const int width = 2 * text.width() + 3 * pad;
    for (int32_t position : {0, 1, 2, 3, 4, 5, 7}) {
        SCOPED_TRACE(position);
        gSettings.Graph.LegendPosition = position;
        const QRect box = legendBox(*window);
        const QRect area = dataArea(*window).adjusted(pad, pad, -pad, -pad);
        const int height = 5 * text.height() + 2 * pad;
        EXPECT_EQ(box.size(), QSize(width, height));
        const int left = position % 3 == 0 && position < 6 ? area.left()
                         : position % 3 == 1 && position < 6 ? (area.left() + area.right() + 1 - width) / 2
                                                               : area.right() + 1 - width;
        const int top = position < 3 ? area.top() : area.bottom() + 1 - height;
        EXPECT_EQ(box.topLeft(), QPoint(left, top));
    }

    list(*window)->item(1)->setCheckState(Qt::Unchecked);
    list(*window)->item(3)->setCheckState(Qt::Unchecked);
    gSettings.Graph.LegendPosition = 0;
    EXPECT_EQ(legendBox(*window).height(), 3 * text.height() + 2 * pad);
    // No box when every series is hidden.
    for (int row : {0, 2, 4})
        list(*window)->item(row)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(legendBox(*window).isEmpty());
}

TEST_F(GraphWindowViewTest, LegendBoxNeverLeavesTheDataArea)
{
    const QPointer<frmGraph> window = history({0, 1, 2, 3, 4}, 160, 120);
    gSettings.Graph.LegendPosition = 0;
    const QRect box = legendBox(*window);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_TRUE(dataArea(*window).contains(box));
}

// Without saved styles the series are red with red circles and the legend samples black;
// saved styles go to the shown series in turn, hidden series use none up.
TEST_F(GraphWindowViewTest, SeriesTakeTheSavedStylesInTurn)
{
    const QPointer<frmGraph> window = history();
    gSettings.Graph.PlotLegend = true;
    gSettings.Graph.DotSize = 15;
    gSettings.Graph.LineSize = 5;
    window->LayoutChanged();
    const clsPlot &plot = window->Plotter();
    for (int32_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(plot.DataLineColor(i), 0xFF);
        EXPECT_EQ(plot.DataDotColor(i), 0xFF);
        EXPECT_EQ(plot.DataDotStyle(i), 1);
        EXPECT_EQ(plot.DataLineWidth(i), 1); // 0.3 mm at 96 dpi
        EXPECT_EQ(plot.DataDotFillStyle(i), 8);
    }
    EXPECT_EQ(plot.DotSize(), 6); // 1.5 mm
    const QRect box = legendBox(*window);
    const QImage &image = picture(*window);
    EXPECT_GT(testsupport::countPixels(image, 0xFFFF0000), 0);
    EXPECT_EQ(testsupport::countPixels(image, 0xFFFF0000, box), 0);

    constexpr int32_t kBlue = 0xFF0000;
    constexpr int32_t kGreen = 0x00FF00;
    gSettings.Graph.LegendCount = 2;
    gSettings.Graph.Legends = {{0, kBlue, 2, kBlue}, {1, kGreen, 3, kGreen}};
    window->LayoutChanged();
    std::vector<int32_t> colours;
    for (int32_t i = 1; i <= 5; ++i)
        colours.push_back(plot.DataLineColor(i));
    EXPECT_EQ(colours, (std::vector<int32_t>{kBlue, kGreen, kBlue, kGreen, kBlue}));
    EXPECT_EQ(plot.DataLineWidth(1), 2); // 0.5 mm
    EXPECT_EQ(plot.DataDotStyle(2), 3);

    list(*window)->item(1)->setCheckState(Qt::Unchecked);
    colours.clear();
    for (int32_t i : {1, 3, 4, 5})
        colours.push_back(plot.DataLineColor(i));
    EXPECT_EQ(colours, (std::vector<int32_t>{kBlue, kGreen, kBlue, kGreen}));
    // The legend rows show the same styles: both colours inside the box.
    const QRect rows = legendBox(*window);
    EXPECT_GT(testsupport::countPixels(picture(*window), 0xFF0000FF, rows), 0);
    EXPECT_GT(testsupport::countPixels(picture(*window), 0xFF00FF00, rows), 0);
}

// The "legend" button shows the series list; another command or a click on the drawing
// area hides it and releases the button. Ticking an entry redraws once; the pop-up menu
// ticks or unticks them all with one redraw.
TEST_F(GraphWindowViewTest, SeriesListAndItsPopUpMenu)
{
    const QPointer<frmGraph> window = history();
    int redraws = 0;
    countRedraws(*window, redraws);
    QListWidget *entries = list(*window);
    button(*window, "legend")->trigger();
    EXPECT_TRUE(entries->isVisible());
    EXPECT_TRUE(button(*window, "legend")->isChecked());
    QTest::mouseClick(window->findChild<PictureBox *>(QStringLiteral("picScreen")), Qt::LeftButton, {},
                      QPoint(300, 300));
    EXPECT_FALSE(entries->isVisible());
    EXPECT_FALSE(button(*window, "legend")->isChecked());
    button(*window, "legend")->trigger();
    ASSERT_TRUE(entries->isVisible());

    entries->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(window->Plotter().DataLegendHidden(3));
    EXPECT_EQ(redraws, 1);

    auto *menu = window->findChild<QMenu *>(QStringLiteral("mnuPopTop"));
    ASSERT_NE(menu, nullptr);
    const QRect row = entries->visualItemRect(entries->item(0));
    QTest::mouseClick(entries->viewport(), Qt::RightButton, {}, row.center());
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    QStringList captions;
    for (const QAction *entry : menu->actions())
        captions.append(entry->text());
    EXPECT_EQ(captions, (QStringList{"全系列を描画(&A)", "全系列を描画しない(&N)"}));

    redraws = 0;
    menu->findChild<QAction *>(QStringLiteral("mnuPop_2"))->trigger();
    EXPECT_EQ(redraws, 1);
    for (int32_t i = 1; i <= 5; ++i)
        EXPECT_TRUE(window->Plotter().DataLegendHidden(i)) << i;
    redraws = 0;
    menu->findChild<QAction *>(QStringLiteral("mnuPop_1"))->trigger();
    EXPECT_EQ(redraws, 1);
    for (int row2 = 0; row2 < entries->count(); ++row2)
        EXPECT_EQ(entries->item(row2)->checkState(), Qt::Checked);
    EXPECT_FALSE(window->Plotter().DataLegendHidden(3));
}

TEST_F(GraphWindowViewTest, LayoutChangesReachTheOtherWindowsOnly)
{
    const QPointer<frmGraph> sender = history();
    const QPointer<frmGraph> first = history({0});
    const QPointer<frmGraph> second = history({1, 2});
    int senderRedraws = 0, firstRedraws = 0, secondRedraws = 0;
    countRedraws(*sender, senderRedraws);
    countRedraws(*first, firstRedraws);
    countRedraws(*second, secondRedraws);
    gSettings.Graph.Labels[0] = QStringLiteral("%item% / %name% / %file% / %title%");
    mdApplication::NotifyGraphLayoutChanged(sender);
    EXPECT_EQ(senderRedraws, 0);
    EXPECT_EQ(firstRedraws, 1);
    EXPECT_EQ(secondRedraws, 1);
    EXPECT_EQ(first->Plotter().GraphTitle(), QStringLiteral("Stress / 時系列図 / result.qvd / three"));
    EXPECT_NE(sender->Plotter().GraphTitle(), first->Plotter().GraphTitle());
}

TEST_F(GraphWindowViewTest, ShrinksToOnePixelAndGrowsAgain)
{
    const QPointer<frmGraph> window = history();
    gSettings.Graph.PlotLegend = true;
    for (const QSize size : {QSize(1, 1), QSize(1, 200), QSize(300, 1), QSize(40, 60), QSize(400, 300)}) {
        window->resize(size);
        QCoreApplication::processEvents();
        window->LayoutChanged();
        window->grab();
    }
    EXPECT_EQ(picture(*window).size(), window->findChild<PictureBox *>(QStringLiteral("picScreen"))->size());
    EXPECT_GT(testsupport::countPixels(picture(*window), 0xFF000000), 0);
}

// Closing the last graph window gives the activation back to the main window; closing
// one of several leaves it alone.
TEST_F(GraphWindowViewTest, ClosingTheLastGraphWindowActivatesTheMainWindow)
{
    QWidget main;
    main.setObjectName(QStringLiteral("frmMain"));
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // Menus are top-level widgets too; they do not count as graph windows.
    QMenu menu;
    menu.addAction(QStringLiteral("x"));
    const QPointer<frmGraph> first = new frmGraph(&main);
    first->Initialize(0, picks(pickNodes, {0}));
    const QPointer<frmGraph> second = new frmGraph(&main);
    second->Initialize(1, picks(pickNodes, {0, 1}));
    second->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(second));
    second->close();
    QTest::qWait(20);
    EXPECT_NE(QApplication::activeWindow(), &main);
    first->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }, 5000));
}
