// Rectangle and polygon regions.
#include "platform/gdi/Region.h"

#include <QPolygon>

namespace gdi {

// Turns corner pairs and point lists into QRegions; fewer than three points give an empty region.
Region Region::CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const int32_t l = qMin(left, right), r = qMax(left, right);
    const int32_t t = qMin(top, bottom), b = qMax(top, bottom);
    // Corners (5, 8) and (2, 3) give x 2, y 3, width 3, height 5, so column 5 and row 8 stay out.
    return Region(QRegion(l, t, r - l, b - t));
}

Region Region::CreatePolygonRgn(std::span<const QPoint> points, int32_t fillMode)
{
    if (points.size() < 3)
        return Region();
    const QPolygon polygon(QList<QPoint>(points.begin(), points.end()));
    return Region(QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

} // namespace gdi
