// Drawing helpers of the painters: objects, text and sizes.
#include "core/mdTipsDraw.h"

#include "platform/text/Cp932.h"
#include "platform/vb/Runtime.h"

#include <QWidget>
#include <QWindow>

#include <cmath>

namespace mdTips {

namespace {

constexpr int32_t kSolidBrushStyle = 8;
constexpr int kFaceBytes = 31; // a logical font's face field less its terminator

QString cutFaceName(const QString &face)
{
    QString cut;
    int bytes = 0;
    for (const QChar ch : face) {
        bytes += text::ansiLength(QString(ch));
        if (bytes > kFaceBytes)
            break;
        cut += ch;
    }
    return cut;
}

} // namespace

gdi::HGDIOBJ SelectPen(gdi::DeviceContext &hDC, int32_t color, int32_t width, int32_t style)
{
    return hDC.SelectObject(gdi::CreatePen(style, width, color));
}

gdi::HGDIOBJ SelectBrush(gdi::DeviceContext &hDC, int32_t color, int32_t style)
{
    if (style == kSolidBrushStyle || style < 0)
        return hDC.SelectObject(gdi::CreateSolidBrush(color));
    return hDC.SelectObject(gdi::CreateHatchBrush(style, color));
}

gdi::LogFont LogFontOf(const StdFont &font, int32_t height, int32_t angle)
{
    gdi::LogFont logFont;
    logFont.height = height;
    logFont.escapement = angle;
    logFont.weight = font.Bold ? 700 : 400;
    logFont.italic = font.Italic;
    logFont.underline = font.Underline;
    logFont.strikeOut = font.Strikethrough;
    logFont.charSet = 1;
    logFont.faceName = cutFaceName(font.Name);
    return logFont;
}

gdi::HGDIOBJ SelectFont(gdi::DeviceContext &hDC, const StdFont &font, int32_t angle)
{
    const int32_t height = PointToPixel(hDC, float(font.Size));
    return hDC.SelectObject(gdi::CreateFontIndirect(LogFontOf(font, height, angle)));
}

void RestoreObject(gdi::DeviceContext &hDC, const gdi::HGDIOBJ &handle)
{
    hDC.SelectObject(handle);
}

void GetTextSize(gdi::DeviceContext &hDC, const QString &text, int32_t &width, int32_t &height)
{
    const QSize extent = hDC.GetTextExtentPoint32(text);
    width = extent.width();
    height = extent.height();
}

void DrawTextAt(gdi::DeviceContext &hDC, int32_t x, int32_t y, const QString &text, int32_t anchor)
{
    int32_t width = 0;
    int32_t height = 0;
    GetTextSize(hDC, text, width, height);
    if (anchor < 1 || anchor > 9)
        anchor = 1;
    const int32_t column = (anchor - 1) % 3; // 0 left, 1 centre, 2 right
    const int32_t row = (anchor - 1) / 3;    // 0 top, 1 middle, 2 bottom
    hDC.TextOut(x - column * width / 2, y - row * height / 2, text);
}

int32_t PointToPixel(gdi::DeviceContext &hDC, float points)
{
    return PointToPixel(hDC.GetDeviceCaps(gdi::LOGPIXELSY), points);
}

int32_t PointToPixel(int32_t pixelsPerInch, float points)
{
    const std::optional<int32_t> whole = vb::CLng(points);
    if (!whole)
        return 0;
    return gdi::MulDiv(*whole, pixelsPerInch, 72);
}

QImage BlankPicture(const QWidget &widget, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int dotsPerMeter = int(std::lround(widget.logicalDpiX() / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

void SetTopMost(QWidget &window, bool release)
{
    const Qt::WindowFlags flags = window.windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == !release)
        return;
    const Qt::WindowFlags changed = flags ^ Qt::WindowStaysOnTopHint;
    // QWidget::setWindowFlag would destroy and re-create the native window, which unmaps
    // it, gives it a new id and, without a window manager, may leave it unmapped. The
    // native window takes the new state as it is (on X11 its _NET_WM_STATE_ABOVE); the
    // widget only records the flags it will create a native window with later.
    window.overrideWindowFlags(changed);
    if (QWindow *handle = window.windowHandle())
        handle->setFlags(changed);
}

} // namespace mdTips
