// Print previews: the page painted through the print callback at the preview's scale,
// with the page's geometry and a resolution scaled alike.
#include "platform/drawlib/Document.h"
#include "platform/drawlib/PreviewTarget.h"
#include "platform/drawlib/PrinterPage.h"
#include "platform/drawlib/clsModel.h"
#include "tests/support/PrintedPdf.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>
#include <QWidget>

using namespace drawlib;
using namespace testsupport;

namespace {

// A COLORREF keeps blue in its high byte and red in its low one, so 0xFF0000 is pure blue, not
// red.
constexpr gdi::COLORREF kBlue = 0xFF0000;

// Fills the print area blue and records what the page's context reports.
class AreaModel : public clsModel
{
public:
    ViewWindow Bounds() override { return ViewWindow(0, 100, 100, 0); }
    void Painting(PaintTarget &) override {}
    void Printing(PaintTarget &cDoc, int32_t nPages, bool &) override
    {
        ++prints;
        pageNumber = nPages;
        printing = cDoc.IsPrinting();
        // The values are copied out during the callback, so a test can compare them after
        // PrintPreview has returned.
        area = cDoc.Area();
        dpiY = cDoc.hAttribDC().GetDeviceCaps(gdi::LOGPIXELSY);
        width = cDoc.hAttribDC().GetDeviceCaps(gdi::HORZRES);
        tenMm = cDoc.Transformer().MmToDevice(10, 0).x();
        cDoc.hDC().FillRect({area.Left(), area.Top(), area.Right(), area.Bottom()}, gdi::CreateSolidBrush(kBlue));
    }
    bool Update() override { return false; }

    int prints = 0;
    // Starts at -1 so that a callback that never ran cannot pass for page 0.
    int32_t pageNumber = -1;
    bool printing = false;
    Viewport area;
    int32_t dpiY = 0;
    int32_t width = 0;
    int32_t tenMm = 0;
};

// Takes a near match instead of one exact colour: blue above 200, red and green below 60. White
// fails because its red is 255.
bool isBlue(const QImage &image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return c.blue() > 200 && c.red() < 60 && c.green() < 60;
}

class PreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP leaves SetUp at once and the test body is not run, so no test meets the null
        // page.
        if (!pdfQueueAvailable())
            GTEST_SKIP() << "no printer queue " << PdfQueue.toStdString();
        document.setCallback(&model);
        // Orientation 1 is portrait and paper code 9 is A4; the 210 x 297 figures in the tests
        // rest on both.
        page = document.CreatePrinterPage(PdfQueue, 1, 9);
        ASSERT_TRUE(page);
        // Left, top, right and bottom in millimetres. All four differ, so swapped sides would
        // show, and they leave 150 x 242 mm of an A4 sheet.
        page->Margins().SetRect(20, 30, 40, 25);
        // 300 x 400 is wider in shape than A4, so the height limits the sheet and backdrop shows
        // at its sides.
        window.resize(300, 400);
    }

    AreaModel model;
    Document document;
    std::unique_ptr<PrinterPage> page;
    QWidget window;
    QImage picture;
};

} // namespace

TEST_F(PreviewTest, PaintsThePageAtThePreviewsScale)
{
    const auto target = document.CreatePreviewTarget(window, picture);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->Size(), QSize(300, 400));
    ASSERT_TRUE(document.PrintPreview(*target, *page));
    EXPECT_EQ(picture.size(), QSize(300, 400));
    EXPECT_EQ(model.prints, 1);
    EXPECT_EQ(model.pageNumber, 0);
    EXPECT_TRUE(model.printing);

    // The sheet fits the picture, keeps A4's shape and sits in its middle.
    const QRect sheet = target->SheetRect();
    const double scale = target->Scale();
    EXPECT_NEAR(sheet.width(), page->Size().Width() * scale, 1.0);
    EXPECT_NEAR(double(sheet.height()) / sheet.width(), 297.0 / 210.0, 0.01);
    EXPECT_GE(sheet.left(), 0);
    EXPECT_LE(sheet.bottom(), 400);
    EXPECT_NEAR(sheet.center().x(), 150, 3);
    // Two pixels in from the corner is still margin, so the bare paper shows there.
    EXPECT_EQ(picture.pixelColor(sheet.left() + 2, sheet.top() + 2), QColor(Qt::white));
    EXPECT_NE(picture.pixelColor(1, 1), QColor(Qt::white)) << "a backdrop around the sheet";

    // Everything the printer measures, scaled: resolution, page width, millimetres.
    const int dpi = page->printer().resolution();
    EXPECT_NEAR(model.dpiY, dpi * scale, 1.0);
    EXPECT_NEAR(model.width, page->printableRect().width() * scale, 1.0);
    // 25.4 mm make an inch: at 600 dpi and a scale of 0.1, 10 mm would be 23.6 pixels.
    EXPECT_NEAR(model.tenMm, 10 / 25.4 * dpi * scale, 1.0);

    // The area inside the margins lands where the margins put it on the sheet.
    const double pxPerMm = sheet.width() / 210.0;
    // Adding 0.5 before the cut to int rounds to the nearest pixel. On a sheet 280 pixels wide, 20
    // mm would be 26.67 pixels and start the area 27 pixels in.
    const QRect blue(sheet.left() + int(20 * pxPerMm + 0.5), sheet.top() + int(30 * pxPerMm + 0.5),
                     int((210 - 60) * pxPerMm + 0.5), int((297 - 55) * pxPerMm + 0.5));
    // QRect's bottomRight is the last pixel inside, so each corner is stepped inward; that one
    // pixel absorbs rounding.
    for (const QPoint &inside : {blue.topLeft() + QPoint(1, 1), blue.bottomRight() - QPoint(1, 1), blue.center()})
        EXPECT_TRUE(isBlue(picture, inside.x(), inside.y())) << inside.x() << "," << inside.y();
    for (const QPoint &outside : {blue.topLeft() - QPoint(2, 0), blue.topLeft() - QPoint(0, 2),
                                  blue.bottomRight() + QPoint(2, 0), blue.bottomRight() + QPoint(0, 2)})
        EXPECT_FALSE(isBlue(picture, outside.x(), outside.y())) << outside.x() << "," << outside.y();
}

TEST_F(PreviewTest, LandscapeSheetFillsTheWidth)
{
    page->setOrientation(2);
    // In a square window the landscape sheet is limited by its width, not its height.
    window.resize(500, 500);
    const auto target = document.CreatePreviewTarget(window, picture);
    ASSERT_TRUE(document.PrintPreview(*target, *page));
    const QRect sheet = target->SheetRect();
    EXPECT_NEAR(double(sheet.width()) / sheet.height(), 297.0 / 210.0, 0.01);
    EXPECT_GT(sheet.width(), 480);
}

TEST_F(PreviewTest, NothingWithoutModelOrRoom)
{
    // A small red picture makes it visible if a failed preview resizes or paints it.
    picture = QImage(5, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QImage before = picture;

    document.setCallback(nullptr);
    auto target = document.CreatePreviewTarget(window, picture);
    EXPECT_FALSE(document.PrintPreview(*target, *page));

    document.setCallback(&model);
    // Ten pixels of width leave no room for a sheet.
    window.resize(10, 300);
    target = document.CreatePreviewTarget(window, picture);
    EXPECT_FALSE(document.PrintPreview(*target, *page));
    EXPECT_EQ(model.prints, 0);
    EXPECT_EQ(picture, before);
    EXPECT_TRUE(target->SheetRect().isEmpty());
}
