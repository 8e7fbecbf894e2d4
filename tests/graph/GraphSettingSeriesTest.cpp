// The graph settings dialog's "系列" page: the style list with adding and removing, the
// style pickers and colours, the colour dialog, the style pictures and the sample.
#include "tests/graph/GraphSettingFixture.h"

#include "graph/clsPlot.h"
#include "platform/gdi/Gdi.h"
#include "tests/support/ImageCompare.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QStringList>

namespace {

// Fields run line style, line colour, marker style, marker colour. Colours hold red in the low
// byte, so 0x0000FF is red and kA is a red line with green markers. kA to kD stand in the order in
// which the opened dialog lists the stored styles, and the removal cases rely on it.
const LegendStyle kA{0, 0x0000FF, 1, 0x00FF00};
const LegendStyle kB{1, 0xFF0000, 2, 0x0000FF};
const LegendStyle kC{2, 0x00FF00, 3, 0xFF0000};
const LegendStyle kD{5, 0x808080, 4, 0x000000};
// What "追加" adds: no line, no marker, black.
const LegendStyle kNew{clsPlot::SupportedLineStyle(0), 0, clsPlot::SupportedDotStyle(0), 0};

// The helpers look the controls up in the current dialog on every call, so they keep working after
// open() has put a new dialog in place.
class GraphSeriesTest : public GraphSettingTest
{
protected:
    QListWidget *list() const { return child<QListWidget>(QStringLiteral("lstLegend")); }
    QComboBox *markers() const { return child<QComboBox>(QStringLiteral("cmbMarkerStyle")); }
    QComboBox *lines() const { return child<QComboBox>(QStringLiteral("cmbLineStyle")); }
    // A colour box shows its colour as the label's window background. Box 0 belongs to the marker
    // and box 1 to the line.
    int32_t boxColor(int index) const
    {
        return gdi::fromQColor(child<QLabel>(QStringLiteral("picColor_%1").arg(index))->palette().color(QPalette::Window));
    }
    QStringList entries() const
    {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->item(i)->text();
        return texts;
    }
    // The style the controls show.
    LegendStyle shown() const
    {
        // Picker rows are not style codes: the solid line is code 0 but row 1. The rows are
        // therefore turned into codes before the result is compared with a stored style.
        return {clsPlot::SupportedLineStyle(lines()->currentIndex()), boxColor(1),
                clsPlot::SupportedDotStyle(markers()->currentIndex()), boxColor(0)};
    }
    // True only when all four controls are enabled. False does not mean that all are disabled, so
    // the empty-list test checks that state control by control.
    bool styleControlsEnabled() const
    {
        bool all = true;
        for (const char *name : {"cmbMarkerStyle", "cmbLineStyle", "cmdColor_0", "cmdColor_1"})
            all = all && child<QWidget>(QString::fromLatin1(name))->isEnabled();
        return all;
    }
};

TEST_F(GraphSeriesTest, AnEmptyListDisablesTheStylesUntilAStyleIsAdded)
{
    // The count and the list are both emptied before open(), because a dialog takes its styles
    // from the settings when it is opened.
    gSettings.Graph.LegendCount = 0;
    gSettings.Graph.Legends.clear();
    open();
    EXPECT_EQ(list()->count(), 0);
    for (const char *name : {"cmbMarkerStyle", "cmbLineStyle", "cmdColor_0", "cmdColor_1", "cmdLegend_1"})
        EXPECT_FALSE(child<QWidget>(QString::fromLatin1(name))->isEnabled()) << name;

    click(QStringLiteral("cmdLegend_0"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("系列 - 1")});
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_TRUE(styleControlsEnabled());
    // Adding the first style enables the remove button although only one style exists. The click
    // on it below therefore shows that the last style is kept even without a disabled button.
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("cmdLegend_1"))->isEnabled());
    EXPECT_EQ(shown(), kNew);
    EXPECT_EQ(lines()->currentIndex(), 0);
    EXPECT_EQ(markers()->currentIndex(), 0);
    // With one style "削除" does nothing.
    click(QStringLiteral("cmdLegend_1"));
    EXPECT_EQ(list()->count(), 1);
    click(QStringLiteral("Command1_0"));
    EXPECT_EQ(gSettings.Graph.LegendCount, 1);
    EXPECT_EQ(gSettings.Graph.Legends, QList<LegendStyle>{kNew});
}

// Each case runs its actions on a new dialog, then compares the list, the selection and the
// confirmed settings. After a removal the same row stays selected, or the new last row if the end
// was removed: "r1" leaves row 1 on kC, "r3" leaves row 2. "r3 r2 a" goes from four styles to kA,
// kB and then kNew at row 2.
TEST_F(GraphSeriesTest, RemovingAndAddingKeepsTheListNumberedAndTheStylesInOrder)
{
    // "r<row>": select the row and remove it; "a": add.
    const struct
    {
        const char *actions;
        QList<LegendStyle> stored;
        int selected;
        bool removable;
    } cases[] = {
        {"r1", {kA, kC, kD}, 1, true},
        {"r3", {kA, kB, kC}, 2, true},
        {"r1 a", {kA, kC, kD, kNew}, 3, true}, // never the style left beyond the count
        {"r3 r2 a", {kA, kB, kNew}, 2, true},
        {"r0 r0 r0", {kD}, 0, false},
        {"r0 r0 r0 r0", {kD}, 0, false},
        {"r0 r0 r0 a", {kD, kNew}, 1, true},
    };
    for (const auto &c : cases) {
        open();
        for (const QString &action : QString::fromLatin1(c.actions).split(u' ')) {
            if (action == u"a") {
                click(QStringLiteral("cmdLegend_0"));
                continue;
            }
            list()->setCurrentRow(action.mid(1).toInt());
            click(QStringLiteral("cmdLegend_1"));
        }
        // Entry names follow the position, not the style, so removing row 1 of four must leave
        // names 1 to 3 without a gap.
        QStringList numbered;
        for (int n = 1; n <= c.stored.size(); ++n)
            numbered << QStringLiteral("系列 - %1").arg(n);
        EXPECT_EQ(entries(), numbered) << c.actions;
        EXPECT_EQ(list()->currentRow(), c.selected) << c.actions;
        EXPECT_EQ(shown(), c.stored[c.selected]) << c.actions;
        EXPECT_EQ(child<QPushButton>(QStringLiteral("cmdLegend_1"))->isEnabled(), c.removable) << c.actions;
        click(QStringLiteral("Command1_0"));
        EXPECT_EQ(gSettings.Graph.LegendCount, c.stored.size()) << c.actions;
        EXPECT_EQ(gSettings.Graph.Legends, c.stored) << c.actions;
        // Confirming has overwritten both values, and the next case needs all four styles again.
        gSettings.Graph.LegendCount = 4;
        gSettings.Graph.Legends = {kA, kB, kC, kD};
    }
}

TEST_F(GraphSeriesTest, EachStyleShowsItsOwnCodesAndColoursAndAPickerChangesOnlyItsOwn)
{
    gSettings.Graph.Legends[2].LineStyle = 9; // a code no entry stands for
    open();
    ASSERT_EQ(lines()->count(), clsPlot::SupportedLineStyleCount());
    ASSERT_EQ(markers()->count(), clsPlot::SupportedDotStyleCount());
    // Row 2 is left out because its line code cannot be shown. Row 0 comes last so that the line
    // picker stands on row 1 when style 2 is selected next.
    for (int row : {1, 3, 0}) {
        list()->setCurrentRow(row);
        EXPECT_EQ(shown(), gSettings.Graph.Legends[row]) << row;
    }
    EXPECT_EQ(lines()->currentIndex(), 1); // solid
    list()->setCurrentRow(2);
    EXPECT_EQ(lines()->currentIndex(), 1); // unchanged: no entry for 9
    EXPECT_EQ(markers()->currentIndex(), 3);

    // Selecting row 1 moves the line picker to kB's entry. Style 2 cannot move it on, so the
    // marker change made there stores kB's line code in place of 9.
    list()->setCurrentRow(1);
    markers()->setCurrentIndex(4);
    list()->setCurrentRow(2);
    markers()->setCurrentIndex(1);
    click(QStringLiteral("Command1_0"));
    const QList<LegendStyle> &stored = gSettings.Graph.Legends;
    EXPECT_EQ(stored[1], (LegendStyle{kB.LineStyle, kB.LineColor, 4, kB.DotColor}));
    // An unknown code is replaced with the next change by the entry left shown (style 2's).
    EXPECT_EQ(stored[2], (LegendStyle{kB.LineStyle, kC.LineColor, 1, kC.DotColor}));
    EXPECT_EQ(stored[0], kA);
}

TEST_F(GraphSeriesTest, TheColourDialogChangesTheColourOnlyWhenConfirmed)
{
    list()->setCurrentRow(1);
    // The answer is set before the click, since the click itself opens the dialog and waits for
    // it. An invalid colour stands for cancelling.
    answerColorDialog(QColor()); // cancelled
    click(QStringLiteral("cmdColor_0"));
    EXPECT_EQ(boxColor(0), kB.DotColor);
    answerColorDialog(QColor(0x12, 0x34, 0x56));
    click(QStringLiteral("cmdColor_1"));
    // Red 0x12 goes to the low byte and blue 0x56 to the high one, which gives 0x563412.
    EXPECT_EQ(boxColor(1), 0x563412);
    EXPECT_EQ(boxColor(0), kB.DotColor);
    click(QStringLiteral("Command1_0"));
    EXPECT_EQ(gSettings.Graph.Legends[1], (LegendStyle{kB.LineStyle, 0x563412, kB.DotStyle, kB.DotColor}));
}

TEST_F(GraphSeriesTest, StylePicturesShowTheStyleOnTheLeftAndItsNameOnTheRight)
{
    for (QComboBox *styles : {lines(), markers()}) {
        for (int i = 0; i < styles->count(); ++i) {
            // The entries have no text; both the style and its name are drawn into the icon, so
            // the halves are searched for ink separately.
            EXPECT_TRUE(styles->itemText(i).isEmpty());
            const QImage image = styles->itemIcon(i).pixmap(styles->iconSize()).toImage().convertToFormat(QImage::Format_RGB32);
            const int half = image.width() / 2;
            const QRect style = testsupport::inkBox(image, QRect(0, 0, half, image.height()));
            const QRect name = testsupport::inkBox(image, QRect(half, 0, half, image.height()));
            EXPECT_EQ(style.isEmpty(), i == 0) << i; // "なし" draws nothing
            EXPECT_FALSE(name.isEmpty()) << i;
        }
    }
}

TEST_F(GraphSeriesTest, TheSampleDrawsFourMarkersOnTheLineAtLeastAPixelLarge)
{
    // The sample is 240 x 48: the line from 30 to 210 at y 24, markers every 36 pixels.
    const QRgb red = 0xFFFF0000, green = 0xFF00FF00;
    for (const char *size : {"0.0", "1.0"}) {
        open();
        child<QLineEdit>(QStringLiteral("txtSize_0"))->setText(QString::fromLatin1(size));
        child<QLineEdit>(QStringLiteral("txtSize_1"))->setText(QString::fromLatin1(size));
        // Row 0 is already selected, and selecting it again would signal no change. Going through
        // row 1 makes the dialog draw style 0 anew with the sizes just typed.
        list()->setCurrentRow(1);
        list()->setCurrentRow(0);
        const QImage sample = picture(child<QLabel>(QStringLiteral("picLegend")));
        // Only pure red counts, so blended edge pixels and the green markers are left out of the
        // measured box.
        const QRect line = testsupport::inkBox(sample, QRect(), [red](QRgb p) { return p == red; });
        // Round ends reach half the pen's width beyond the ends.
        EXPECT_NEAR(line.left(), 30, 2) << size;
        EXPECT_NEAR(line.right(), 210, 2) << size;
        // The marker centres are at x 66, 102, 138 and 174; the line's two ends carry none.
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(testsupport::pixel(sample, 30 + 36 * k, 24), 0x00FF00) << size << " " << k;
        const QRect markers = testsupport::inkBox(sample, QRect(), [green](QRgb p) { return p == green; });
        // 1 mm at 96 dpi is about 4 pixels of radius; 0.0 still gives one pixel.
        EXPECT_EQ(markers.height() > 4, size[0] == '1') << size;
        EXPECT_GE(markers.height(), 1) << size;
    }
}

} // namespace
