// Documents: the callback protocol, event mode and what the paint target hands over.
#include "platform/drawlib/Document.h"
#include "platform/drawlib/clsModel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>

using namespace drawlib;

namespace {

// Notes the order in which a document calls it and copies what the paint target shows during
// Painting, so the tests can check the values after Draw has returned.
class RecordingModel : public clsModel
{
public:
    ViewWindow Bounds() override
    {
        calls << QStringLiteral("Bounds");
        return bounds;
    }
    void Painting(PaintTarget &cDoc) override
    {
        calls << QStringLiteral("Painting");
        window = cDoc.Window();
        area = QRect(cDoc.Area().Left(), cDoc.Area().Top(), cDoc.Area().Width(), cDoc.Area().Height());
        corner = cDoc.Transformer().ModelToDevice(bounds.Left(), bounds.Top());
        bkMode = cDoc.hDC().GetBkMode();
        printing = cDoc.IsPrinting();
        sameContext = &cDoc.hDC() == &cDoc.hAttribDC();
        // The changed colour and pen are deliberately left in the context: the tests check that
        // Draw puts the caller's state back.
        cDoc.hDC().SetTextColor(0xFF);
        cDoc.hDC().SelectObject(gdi::GetStockObject(gdi::NULL_PEN));
    }
    void Printing(PaintTarget &, int32_t, bool &bHasMorePages) override
    {
        calls << QStringLiteral("Printing");
        bHasMorePages = false;
    }
    bool Update() override
    {
        calls << QStringLiteral("Update");
        // Reports a change once: the first call returns true and clears the flag, later ones
        // return false.
        return std::exchange(changed, false);
    }

    // Left, top, right, bottom. The top is the larger value, so the model's y axis points up while
    // the device's points down.
    ViewWindow bounds{0, 10, 10, 0};
    bool changed = true;
    QStringList calls;
    ViewWindow window;
    QRect area;
    QPoint corner;
    int32_t bkMode = 0;
    // Starts with the opposite of the expected value, as does the field below, so a Painting that
    // did not run cannot pass.
    bool printing = true;
    bool sameContext = false;
};

} // namespace

TEST(Document, DrawAsksTheModelAndPaintsItsBounds)
{
    RecordingModel model;
    Document document;
    document.setTitle(QStringLiteral("Velorn"));
    document.setCallback(&model);
    // The 10 by 10 model meets an area of 200 by 100. The height allows 100 / 10 = 10 pixels per
    // unit, the model is then 100 wide, and the remaining 100 are split into 50 on either side.
    document.Viewport().setRight(200);
    document.Viewport().setBottom(100);
    QImage image(200, 100, QImage::Format_RGB32);
    gdi::DeviceContext dc(&image);
    document.Draw(dc);
    EXPECT_EQ(model.calls, QStringList({"Update", "Bounds", "Painting"}));
    EXPECT_EQ(model.window, model.bounds);
    EXPECT_EQ(document.Window(), model.bounds); // the window last painted
    EXPECT_EQ(model.area, QRect(0, 0, 200, 100));
    EXPECT_EQ(model.corner, QPoint(50, 0)); // 10 units per model unit, centred
    EXPECT_EQ(model.bkMode, gdi::TRANSPARENT);
    EXPECT_FALSE(model.printing);
    EXPECT_TRUE(model.sameContext);
    // The context comes back as it was handed over.
    EXPECT_EQ(dc.GetBkMode(), gdi::OPAQUE);
    EXPECT_EQ(dc.GetTextColor(), 0);
    EXPECT_EQ(dc.GetCurrentObject(gdi::GdiObject::Type::Pen), gdi::GetStockObject(gdi::BLACK_PEN));

    model.calls.clear();
    // In this mode the upper-left corner lands on the area's corner without the margin of 50.
    // Update now returns false, yet Bounds and Painting are still called: a drawing is made even
    // if the model has not changed.
    document.setScaleMode(1);
    document.Draw(dc);
    EXPECT_EQ(model.calls, QStringList({"Update", "Bounds", "Painting"}));
    EXPECT_EQ(model.corner, QPoint(0, 0));
}

TEST(Document, WithoutCallbackDrawsNothing)
{
    Document document;
    QImage image(10, 10, QImage::Format_RGB32);
    gdi::DeviceContext dc(&image);
    document.Draw(dc); // must not crash
    EXPECT_EQ(document.Window(), ViewWindow());
}

TEST(Document, EventModeRaisesPaintingWithItsOwnWindow)
{
    RecordingModel model;
    Document document;
    document.setEventMode(true);
    document.setCallback(&model);
    // In event mode the model is not asked for its bounds, so the window has to be set here. The
    // callback is set as well, to prove that it stays unused.
    document.setWindow(ViewWindow(0, 30, 60, 0));
    document.Viewport().setRight(121);
    document.Viewport().setBottom(61);
    int raised = 0;
    QPoint corner;
    // The signal receives the same kind of paint target as the callback would. It also changes the
    // drawing mode, which must be back to copying after Draw.
    QObject::connect(&document, &DocumentEvents::Painting, [&](PaintTarget &cDoc) {
        ++raised;
        corner = cDoc.Transformer().ModelToDevice(60, 0);
        cDoc.hDC().SetROP2(gdi::R2_XORPEN);
    });
    QImage image(121, 61, QImage::Format_RGB32);
    gdi::DeviceContext dc(&image);
    document.Draw(dc);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(model.calls.isEmpty());
    EXPECT_EQ(corner, QPoint(121, 61)); // the lower-right corner onto the area's edges
    EXPECT_EQ(dc.GetROP2(), gdi::R2_COPYPEN);
}

TEST(PaintTarget, DrawRectangleWithHollowBrushOutlinesOnly)
{
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the context before the pixels of the image are read.
        gdi::DeviceContext dc(&image);
        // The last argument makes the target report printing.
        PaintTarget target(dc, dc, ViewWindow(), Viewport(), Transformer(), true);
        EXPECT_TRUE(target.IsPrinting());
        target.setPen(target.CreatePen(0, 3, 0));
        target.setBrush(target.CreateBrush(0xFFFFFF, true));
        target.DrawRectangle(Viewport(10, 10, 40, 40));
        // The pen and brush made for the target are out of the context again as soon as the
        // rectangle is drawn, while the target still exists.
        EXPECT_EQ(dc.GetCurrentObject(gdi::GdiObject::Type::Pen), gdi::GetStockObject(gdi::BLACK_PEN));
        EXPECT_EQ(dc.GetCurrentObject(gdi::GdiObject::Type::Brush), gdi::GetStockObject(gdi::WHITE_BRUSH));
    }
    // A 3-unit frame centred on the edge, the inside untouched.
    EXPECT_EQ(image.pixel(9, 25), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(11, 25), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(25, 25), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(7, 25), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(13, 25), qRgb(255, 255, 255));
}
