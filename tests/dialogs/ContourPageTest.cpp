// The contour page of the display settings dialog: the preview strip by its pixels, the
// user colours through the colour chooser, and the colours the main view keeps.
#include "dialogs/frmDrawSettings.h"

#include "tests/dialogs/DialogFixture.h"

#include "core/mdApplication.h"
#include "platform/gdi/Gdi.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>

namespace {

struct Rgb
{
    int r, g, b;
};

class ContourPageTest : public DialogTest
{
protected:
    static QImage strip(const frmDrawSettings &dialog)
    {
        return child<QLabel>(dialog, QStringLiteral("picContourPreview"))->pixmap().toImage();
    }

    // The pixel at x, within 3 of the expected channels (the strip's last column is short
    // of ratio 1).
    static void expectPixel(const QImage &image, int x, Rgb expected)
    {
        const QColor c = image.pixelColor(x, image.height() / 2);
        EXPECT_TRUE(std::abs(c.red() - expected.r) <= 3 && std::abs(c.green() - expected.g) <= 3
                    && std::abs(c.blue() - expected.b) <= 3)
            << "x " << x << ": " << c.red() << "," << c.green() << "," << c.blue() << " expected "
            << expected.r << "," << expected.g << "," << expected.b;
    }

    // Picks colour in the colour chooser that clicking the button opens; an invalid
    // colour cancels the chooser.
    static void chooseColor(const frmDrawSettings &dialog, int button, const QColor &colour)
    {
        onNextModal([colour](QDialog &chooser) {
            auto *colours = qobject_cast<QColorDialog *>(&chooser);
            ASSERT_NE(colours, nullptr);
            if (!colour.isValid()) {
                chooser.reject();
                return;
            }
            colours->setCurrentColor(colour);
            chooser.accept();
        });
        child<QPushButton>(dialog, QStringLiteral("cmdContourColor_%1").arg(button))->click();
    }
};

// The strip is 240 pixels wide: x 0 is ratio 0, x 120 ratio 1/2, x 239 nearly ratio 1,
// and without reverse the left end shows ratio 1 of the scheme's scale.
TEST_F(ContourPageTest, PreviewStripShowsEachSchemeAndItsReverse)
{
    const Rgb white{255, 255, 255}, black{0, 0, 0};
    const struct
    {
        int scheme;
        bool reverse;
        Rgb left, middle, right;
    } cases[] = {
        {0, false, white, {128, 128, 128}, black},
        {0, true, black, {128, 128, 128}, white},
        {1, false, white, {255, 0, 0}, black},
        {2, false, white, {0, 255, 0}, black},
        {3, true, black, {0, 0, 255}, white},
        {4, false, white, {255, 128, 0}, black},
        {4, true, black, {255, 128, 0}, white},
        {5, false, white, {128, 128, 128}, black}, // the default user colours
    };
    frmDrawSettings dialog;
    EXPECT_EQ(strip(dialog).width(), 240);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "scheme " << c.scheme << " reverse " << c.reverse);
        child<QRadioButton>(dialog, QStringLiteral("optContourColor_%1").arg(c.scheme))->click();
        child<QCheckBox>(dialog, QStringLiteral("chkContourColorReverse"))->setChecked(c.reverse);
        const QImage image = strip(dialog);
        expectPixel(image, 0, c.left);
        expectPixel(image, 120, c.middle);
        expectPixel(image, 239, c.right);
    }
    // Scheme 4 runs white, yellow, red, black: yellow a sixth of the way in.
    child<QRadioButton>(dialog, QStringLiteral("optContourColor_4"))->click();
    child<QCheckBox>(dialog, QStringLiteral("chkContourColorReverse"))->setChecked(false);
    expectPixel(strip(dialog), 80, {255, 255, 0});
}

TEST_F(ContourPageTest, ChosenColoursRedrawTheStripAndCancelledOnesChangeNothing)
{
    frmDrawSettings dialog;
    child<QRadioButton>(dialog, QStringLiteral("optContourColor_5"))->click();
    const qint64 drawn = child<QLabel>(dialog, QStringLiteral("picContourPreview"))->pixmap().cacheKey();

    chooseColor(dialog, 1, QColor()); // cancelled: no redraw
    EXPECT_EQ(child<QLabel>(dialog, QStringLiteral("picContourPreview"))->pixmap().cacheKey(), drawn);

    chooseColor(dialog, 1, QColor(0, 0, 255));
    QImage image = strip(dialog);
    expectPixel(image, 120, {0, 0, 255});
    expectPixel(image, 60, {128, 128, 255}); // straight blends towards both ends
    expectPixel(image, 180, {0, 0, 128});

    // Under another scheme the colour changes the button, not the strip.
    child<QRadioButton>(dialog, QStringLiteral("optContourColor_0"))->click();
    const QImage grey = strip(dialog);
    chooseColor(dialog, 0, QColor(255, 0, 0));
    EXPECT_EQ(strip(dialog), grey);

    child<QPushButton>(dialog, QStringLiteral("Command1_0"))->click();
    EXPECT_EQ(gSettings.Contour.ColorIndex, 0);
    EXPECT_EQ(gSettings.Contour.Colors, (std::array<int32_t, 3>{gdi::RGB(255, 0, 0), gdi::RGB(0, 0, 255), 0xFFFFFF}));
}

// The user colours are cached for the main view's painters; the preview's unconfirmed
// colours must not stay there after "キャンセル".
TEST_F(ContourPageTest, CancelledColoursNeverReachTheMainView)
{
    gSettings.Contour.ColorIndex = 5;
    gSettings.Contour.Colors = {gdi::RGB(0, 0, 0), gdi::RGB(0, 200, 0), gdi::RGB(255, 255, 255)};
    mdApplication::GetGradationColor(0, gSettings.Contour, true);
    {
        frmDrawSettings dialog;
        chooseColor(dialog, 1, QColor(255, 0, 0));
        expectPixel(strip(dialog), 120, {255, 0, 0});
        child<QPushButton>(dialog, QStringLiteral("Command1_1"))->click();
    }
    // A painter that reuses the cache draws the confirmed middle colour.
    EXPECT_EQ(mdApplication::GetGradationColor(0.5f, gSettings.Contour, false), gdi::RGB(0, 200, 0));
}

TEST_F(ContourPageTest, StripWithoutWidthDrawsNothing)
{
    frmDrawSettings dialog;
    auto *preview = child<QLabel>(dialog, QStringLiteral("picContourPreview"));
    preview->setFixedSize(0, 20);
    child<QCheckBox>(dialog, QStringLiteral("chkContourColorReverse"))->click();
    EXPECT_TRUE(preview->pixmap().isNull());
}

} // namespace
