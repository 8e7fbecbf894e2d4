// The list control: items, sorting, lookup, selection and its events, item heights, hit
// testing, scrolling and the painted pixels, off-screen.
#include "help/ListPanel.h"
#include "platform/gdi/Gdi.h"
#include "platform/vb/MsgBox.h"

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QFrame>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int kClientHeight = 200;
constexpr gdi::COLORREF kGrey = 0xC0C0C0;

class ListPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel.setBorderStyle(0); // the client area is the whole control
        panel.setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
        panel.resize(240, kClientHeight);
        panel.show();
        focus(false); // whatever showing did: start without the focus
        QObject::connect(&panel, &ListPanel::Selected, [this](int32_t item) { selected.push_back(item); });
    }

    void add(std::initializer_list<const char *> texts)
    {
        for (const char *text : texts)
            panel.AddItem(QString::fromUtf8(text), QStringLiteral("about ") + QString::fromUtf8(text));
    }

    QStringList texts() const
    {
        QStringList list;
        for (int32_t i = 0; i < panel.ListCount(); ++i)
            list.append(panel.ListText(i));
        return list;
    }

    void focus(bool in)
    {
        QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut);
        QCoreApplication::sendEvent(panel.Surface(), &event);
    }

    QRgb pixel(int x, int y) const { return panel.Picture().pixel(x, y) & 0xFFFFFF; }
    static QRgb rgb(gdi::COLORREF color) { return gdi::toQColor(color).rgb() & 0xFFFFFF; }
    static QRgb sys(int32_t index) { return rgb(gdi::GetSysColor(index)); }

    ListPanel panel;
    std::vector<int32_t> selected;
};

} // namespace

TEST_F(ListPanelTest, SortingIgnoresCaseAndWaitsWhileDisabled)
{
    panel.setSorted(true);
    add({"b", "C", "a"});
    EXPECT_EQ(texts(), (QStringList{"a", "b", "C"}));

    panel.Clear();
    panel.setEnabled(false);
    add({"b", "C", "a"});
    EXPECT_EQ(texts(), (QStringList{"b", "C", "a"}));
    panel.setEnabled(true);
    EXPECT_EQ(texts(), (QStringList{"a", "b", "C"}));

    // The selection sort's swaps: "a" moves to the front by changing places with "B",
    // which then stands behind the equal "b".
    panel.Clear();
    panel.setSorted(false);
    add({"B", "b", "a"});
    panel.setSorted(true);
    EXPECT_EQ(texts(), (QStringList{"a", "b", "B"}));
    EXPECT_TRUE(selected.empty()) << "adding, clearing and sorting raise no event";
}

TEST_F(ListPanelTest, SelectionFollowsInsertionsAndRemovals)
{
    add({"i0", "i1", "i2", "i3"});
    panel.setListIndex(2);
    panel.AddItem(QStringLiteral("new"), QString(), QImage(), QString(), 0);
    EXPECT_EQ(panel.ListIndex(), 2);
    EXPECT_EQ(panel.ListText(2), QStringLiteral("i1"));
    panel.AddItem(QStringLiteral("far"), QString(), QImage(), QString(), 99); // beyond: appended
    EXPECT_EQ(panel.ListText(panel.ListCount() - 1), QStringLiteral("far"));

    panel.RemoveItem(3); // after the selection
    EXPECT_EQ(panel.ListIndex(), 2);
    panel.RemoveItem(0); // before it
    EXPECT_EQ(panel.ListIndex(), 1);
    EXPECT_EQ(panel.ListText(1), QStringLiteral("i1"));
    panel.RemoveItem(1); // the selected one
    EXPECT_EQ(panel.ListIndex(), -1);
    const int32_t count = panel.ListCount();
    panel.RemoveItem(-1);
    panel.RemoveItem(count);
    EXPECT_EQ(panel.ListCount(), count);
    EXPECT_EQ(selected, (std::vector<int32_t>{2}));

    for (int32_t index : {-1, count}) {
        EXPECT_EQ(panel.ListText(index), QString());
        EXPECT_EQ(panel.ListDescription(index), QString());
        EXPECT_EQ(panel.ListPrivateData(index), QString());
        EXPECT_TRUE(panel.ListPicture(index).isNull());
    }
}

TEST_F(ListPanelTest, FindItemComparesLowerCasedFields)
{
    panel.AddItem(QStringLiteral(" abc"), QStringLiteral("Desc"), QImage(), QStringLiteral("/Path/A"));
    panel.AddItem(QStringLiteral("abc"), QStringLiteral("desc"), QImage(), QStringLiteral("/path/b"));
    EXPECT_EQ(panel.FindItem(0, QStringLiteral("ABC")), 1);
    EXPECT_EQ(panel.FindItem(1, QStringLiteral("DESC")), 0);
    EXPECT_EQ(panel.FindItem(7, QStringLiteral("/PATH/B")), 1);
    EXPECT_EQ(panel.FindItem(0, QStringLiteral("none")), -1);
    panel.Clear();
    EXPECT_EQ(panel.FindItem(0, QString()), -1);
}

TEST_F(ListPanelTest, EventsOfProgramKeysAndMouse)
{
    add({"i0", "i1", "i2"});
    panel.setListIndex(-1);
    panel.setListIndex(3);
    EXPECT_TRUE(selected.empty());
    QTest::keyClick(panel.Surface(), Qt::Key_Down);
    EXPECT_EQ(panel.ListIndex(), -1) << "arrow keys need a selection";

    panel.setListIndex(1);
    panel.setListIndex(1);
    EXPECT_EQ(selected, (std::vector<int32_t>{1, 1}));
    selected.clear();
    QTest::keyClick(panel.Surface(), Qt::Key_Down);
    QTest::keyClick(panel.Surface(), Qt::Key_Down); // at the last item: no event
    QTest::keyClick(panel.Surface(), Qt::Key_Home);
    EXPECT_EQ(panel.ListIndex(), 2);
    panel.setListIndex(0);
    selected.clear();
    QTest::keyClick(panel.Surface(), Qt::Key_Up);
    EXPECT_TRUE(selected.empty());

    // A press raises Selected with the index selected before it, changed or not; below
    // the items it clears the selection.
    QTest::mousePress(panel.Surface(), Qt::LeftButton, {}, QPoint(20, 90));
    EXPECT_EQ(panel.ListIndex(), 1);
    QTest::mousePress(panel.Surface(), Qt::LeftButton, {}, QPoint(20, 90));
    QTest::mousePress(panel.Surface(), Qt::LeftButton, {}, QPoint(20, 190));
    EXPECT_EQ(panel.ListIndex(), -1);
    EXPECT_EQ(selected, (std::vector<int32_t>{0, 1, 1}));

    // A click, then a double-click as a mouse reports it: its second release is no click.
    QSignalSpy clicks(&panel, &ListPanel::Click);
    QSignalSpy doubleClicks(&panel, &ListPanel::DblClick);
    QTest::mouseClick(panel.Surface(), Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseDClick(panel.Surface(), Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseRelease(panel.Surface(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_EQ(doubleClicks.size(), 1);
    selected.clear();

    // A MouseDown handler that moves the point moves what is hit.
    QObject::connect(&panel, &ListPanel::MouseDown, [](int16_t button, int16_t, float &, float &y) {
        EXPECT_EQ(button, 1);
        y = 5;
    });
    QTest::mousePress(panel.Surface(), Qt::LeftButton, {}, QPoint(20, 150));
    EXPECT_EQ(panel.ListIndex(), 0);
}

TEST_F(ListPanelTest, ItemHeightsAndHitTesting)
{
    struct Case
    {
        int32_t extent;
        int32_t normal;
        int32_t selectedHeight;
    };
    for (const Case &c : {Case{0, 19, 85}, Case{1, 35, 101}}) {
        SCOPED_TRACE(c.extent);
        panel.Clear();
        panel.setPictureExtent(c.extent);
        add({"i0", "i1", "i2"});
        EXPECT_EQ(panel.HitTest(0, 0), 0);
        EXPECT_EQ(panel.HitTest(0, c.normal), 0) << "a shared row belongs to the upper item";
        EXPECT_EQ(panel.HitTest(0, c.normal + 1), 1);
        EXPECT_EQ(panel.HitTest(0, 3 * c.normal), 2);
        EXPECT_EQ(panel.HitTest(0, 3 * c.normal + 1), -1);
        panel.setListIndex(0);
        EXPECT_EQ(panel.HitTest(0, c.selectedHeight), 0);
        EXPECT_EQ(panel.HitTest(0, c.selectedHeight + 1), 1);
    }
    panel.Clear();
    EXPECT_EQ(panel.HitTest(0, 0), -1);
}

TEST_F(ListPanelTest, ScrollRangeFollowsTheListHeight)
{
    panel.resize(240, 100);
    QScrollBar *bar = panel.ScrollBar();
    EXPECT_FALSE(bar->isVisibleTo(&panel)) << "an empty list is 3 pixels high";
    for (int i = 0; i < 10; ++i)
        add({"item"});
    EXPECT_TRUE(bar->isVisibleTo(&panel));
    EXPECT_EQ(bar->maximum(), 193 - 100);
    panel.setListIndex(9);
    EXPECT_EQ(bar->maximum(), 259 - 100);
    // The last item's bottom meets the client's bottom.
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(panel.HitTest(0, 90), 9);
    EXPECT_EQ(bar->pageStep(), 15); // a tenth of the range

    // Above the view: the item starts 3 pixels below the top.
    panel.setListIndex(2);
    EXPECT_EQ(bar->value(), 2 * 19);
    EXPECT_EQ(pixel(100, 2), sys(gdi::COLOR_WINDOW));
    EXPECT_EQ(pixel(100, 3), sys(gdi::COLOR_BTNFACE));

    // A list that fits again hides the scroll bar and starts at the top.
    while (panel.ListCount() > 1)
        panel.RemoveItem(panel.ListCount() - 1);
    panel.setListIndex(0);
    EXPECT_FALSE(bar->isVisibleTo(&panel));
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(pixel(100, 3), sys(gdi::COLOR_BTNFACE));
}

TEST_F(ListPanelTest, ThousandsOfItemsScrollToTheLast)
{
    panel.setEnabled(false);
    for (int i = 0; i < 5000; ++i)
        panel.AddItem(QStringLiteral("topic %1").arg(i, 4, 10, QChar(u'0')), QString());
    panel.setEnabled(true);
    panel.setListIndex(4999);
    QScrollBar *bar = panel.ScrollBar();
    EXPECT_EQ(bar->maximum(), 4999 * 19 + 85 + 3 - kClientHeight);
    EXPECT_GT(bar->maximum(), 32767);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(panel.HitTest(0, kClientHeight - 10), 4999);
    // The highlight ends 3 pixels above the client's bottom.
    EXPECT_EQ(pixel(100, kClientHeight - 4), sys(gdi::COLOR_BTNFACE));
    EXPECT_EQ(pixel(100, kClientHeight - 3), sys(gdi::COLOR_WINDOW));
}

TEST_F(ListPanelTest, HighlightAndMaskTransparencyOfThePicture)
{
    // An icon of white with a red square in its middle.
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::white);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            icon.setPixel(x, y, qRgb(255, 0, 0));
    panel.setBackColor(kGrey);
    panel.AddItem(QStringLiteral("first"), QStringLiteral("first description"), icon);
    panel.AddItem(QStringLiteral("second"), QString(), icon);

    // Unselected: the picture is opaque, white included, at (3, 3).
    EXPECT_EQ(pixel(3, 3), qRgb(255, 255, 255) & 0xFFFFFF);
    EXPECT_EQ(pixel(10, 10), qRgb(255, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(pixel(100, 2), rgb(kGrey));

    // Selected without the focus: button face behind, the white shows it.
    panel.setListIndex(0);
    EXPECT_EQ(pixel(3, 3), sys(gdi::COLOR_BTNFACE));
    EXPECT_EQ(pixel(10, 10), qRgb(255, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(pixel(200, 80), sys(gdi::COLOR_BTNFACE));
    EXPECT_EQ(pixel(200, 85), rgb(kGrey)) << "the 3 rows under the highlight stay unpainted";

    // With the focus: the highlight colour, through the mask colour as well.
    focus(true);
    EXPECT_EQ(pixel(3, 3), sys(gdi::COLOR_HIGHLIGHT));
    EXPECT_EQ(pixel(200, 80), sys(gdi::COLOR_HIGHLIGHT));
    focus(false);
    EXPECT_EQ(pixel(200, 80), sys(gdi::COLOR_BTNFACE));

    // The description is written under the icon row of the selected item only.
    auto inked = [this](int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 22; x < 230; ++x)
                count += pixel(x, y) != sys(gdi::COLOR_BTNFACE);
        return count;
    };
    EXPECT_GT(inked(22, 82), 20);
    panel.setListDescription(0, QString());
    EXPECT_EQ(inked(22, 82), 0);

    // Another mask colour: now the red shows the highlight.
    panel.setMaskColor(gdi::RGB(255, 0, 0));
    panel.Refresh();
    EXPECT_EQ(pixel(10, 10), sys(gdi::COLOR_BTNFACE));
    EXPECT_EQ(pixel(3, 3), qRgb(255, 255, 255) & 0xFFFFFF);
}

TEST_F(ListPanelTest, TheSelectedItemHoldsFiveLinesOfDescription)
{
    // Words of "x" only: each written line inks a band of rows of its own. The box runs
    // from 22 (3 + 16 + 3) to 82 (85 - 3), five lines of 12 pixels.
    panel.AddItem(QStringLiteral("topic"), QStringLiteral("xxxx ").repeated(200));
    panel.setListIndex(0);
    int bands = 0;
    bool inked = false;
    for (int y = 22; y < 82; ++y) {
        bool row = false;
        for (int x = 22; x < 230 && !row; ++x)
            row = pixel(x, y) != sys(gdi::COLOR_BTNFACE);
        bands += row && !inked;
        inked = row;
    }
    EXPECT_EQ(bands, 5);
}

TEST_F(ListPanelTest, DisabledListKeepsItsPicture)
{
    add({"one", "two"});
    const QImage before = panel.Picture();
    panel.setEnabled(false);
    for (int i = 0; i < 20; ++i)
        add({"more"});
    panel.setListIndex(0);
    EXPECT_EQ(panel.Picture(), before);
    panel.setEnabled(true);
    EXPECT_NE(panel.Picture(), before);
}

TEST_F(ListPanelTest, PixelFontSizeAndAboutBox)
{
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterY(qRound(96 / 0.0254));
    EXPECT_EQ(ListPanel::GetPixelFontSize(device, 9.0f), 12);
    EXPECT_EQ(ListPanel::GetPixelFontSize(device, 8.5f), 11);  // 8 points: halves to even
    EXPECT_EQ(ListPanel::GetPixelFontSize(device, 10.5f), 13); // 10 points

    vb::MsgBoxRequest seen;
    vb::setMsgBoxHandler([&seen](const vb::MsgBoxRequest &request) {
        seen = request;
        return vb::vbOK;
    });
    panel.AboutBox();
    vb::setMsgBoxHandler(nullptr);
    EXPECT_EQ(seen.title, QStringLiteral("Version Information"));
    EXPECT_EQ(seen.buttons, vb::vbOKOnly);
    EXPECT_EQ(seen.prompt.split(QStringLiteral("\r\n")).first(), QStringLiteral("ListPanel Control version 1.02a"));
    EXPECT_EQ(seen.prompt.split(QStringLiteral("\r\n")).size(), 3);
}

