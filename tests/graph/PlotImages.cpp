// Graph images for the pixel tests.
#include "PlotImages.h"

namespace plottest {

// Draws a plot into an in-memory image whose pixels a test can read. The image has a fixed
// resolution, so sizes given in points or millimetres come out the same on each machine.
QImage canvas(int width, int height, int dotsPerMetre)
{
    QImage image(qMax(width, 1), qMax(height, 1), QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(kWhite);
    return image;
}

QImage render(clsPlot &plot, const std::function<void(gdi::DeviceContext &)> &prepare, int dotsPerMetre)
{
    // The offset counts too: left 10 and width 100 need 110 columns.
    QImage image = canvas(plot.DrawLeft() + plot.DrawWidth(), plot.DrawTop() + plot.DrawHeight(), dotsPerMetre);
    {
        // The inner block ends the context's use of the image before it is returned.
        gdi::DeviceContext dc(&image);
        dc.SetBkMode(gdi::TRANSPARENT);
        if (prepare)
            prepare(dc);
        plot.Redraw(&dc);
    }
    return image;
}

void fixedAxes(clsPlot &plot, int width, int height)
{
    plot.SetDrawArea(0, 0, width, height);
    // Index 2 addresses both axes. Automatic scaling is off so that the data cannot move the
    // limits set below.
    plot.setScaleAutomatic(2, false);
    plot.setScaleMax(2, 10);
    plot.setScaleMin(2, 0);
    plot.setScaleMScale(2, 1);
    plot.setScaleHScale(2, 0);
    plot.setScaleDraw(2, false);
    plot.setGridDraw(2, false);
    plot.setOutline(false);
}

QRgb rgbOf(gdi::COLORREF colour)
{
    return gdi::toQColor(colour).rgb();
}

} // namespace plottest
