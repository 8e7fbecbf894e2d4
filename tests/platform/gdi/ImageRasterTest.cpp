// The device context's image rasterizer: fills take exactly the pixels whose centres lie
// inside and agree pixel for pixel with QPainter's (drawn on a pixmap, which goes through
// QPainter) but where a pixel centre lies exactly on a slanted side; lines follow the
// stepping rule exactly, clipped or not.
#include "platform/gdi/DeviceContext.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

using namespace gdi;

namespace {

constexpr int kSize = 40;

QImage onImage(const std::function<void(DeviceContext &)> &paint)
{
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        DeviceContext dc(&image);
        paint(dc);
    }
    return image;
}

QImage onPixmap(const std::function<void(DeviceContext &)> &paint)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::white);
    {
        DeviceContext dc(&pixmap);
        paint(dc);
    }
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

// Points around and beyond the picture, so that edges also leave it.
std::vector<QPoint> randomPoints(std::mt19937 &random, int count)
{
    std::uniform_int_distribution<int> coordinate(-8, kSize + 8);
    std::vector<QPoint> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(coordinate(random), coordinate(random));
    return points;
}

// The rectangle with corners a and b, in either order.
QRect between(QPoint a, QPoint b)
{
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())), QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// True when the centre of pixel p lies exactly on a side of a polygon of points.
bool centreOnSide(QPoint p, std::span<const QPoint> points, std::span<const int32_t> counts)
{
    size_t start = 0;
    for (int32_t count : counts) {
        for (size_t i = 0; count >= 2 && i < size_t(count); ++i) {
            const QPoint a = points[start + i];
            const QPoint b = points[start + (i + 1) % size_t(count)];
            const int64_t cx = 2 * p.x() + 1, cy = 2 * p.y() + 1; // doubled centre
            const bool within = cy > 2 * std::min(a.y(), b.y()) && cy < 2 * std::max(a.y(), b.y());
            if (within && (cx - 2 * a.x()) * (b.y() - a.y()) == (cy - 2 * a.y()) * (b.x() - a.x()))
                return true;
        }
        start += size_t(count);
    }
    return false;
}

// Where the raster's fill and QPainter's differ: only pixels whose centres lie exactly on
// a slanted side, which QPainter's fixed-point edges put on either side of it. Returns
// the other differences for the failure message.
std::string unexplainedDifferences(
    const QImage &raster, const QImage &painter, std::span<const QPoint> points, std::span<const int32_t> counts)
{
    std::string text;
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x)
            if (raster.pixel(x, y) != painter.pixel(x, y) && !centreOnSide(QPoint(x, y), points, counts))
                text += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
    if (text.empty())
        return text;
    std::string polygon = "points";
    for (const QPoint &p : points)
        polygon += " (" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")";
    return polygon + "; differ at" + text;
}

// floor(n / d) for d > 0.
int64_t floorDiv(int64_t n, int64_t d)
{
    return n / d - (n % d != 0 && n < 0 ? 1 : 0);
}

// The pixels of a line by its rule, one step at a time: along the longer axis from the
// start up to the end (left out), the other coordinate the exact one rounded half up.
std::vector<QPoint> linePixels(QPoint from, QPoint to)
{
    const int64_t dx = to.x() - from.x();
    const int64_t dy = to.y() - from.y();
    const int64_t length = std::max(std::abs(dx), std::abs(dy));
    std::vector<QPoint> pixels;
    for (int64_t i = 0; i < length; ++i) {
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        const int64_t major = (xMajor ? dx : dy) > 0 ? i : -i;
        const int64_t minor = floorDiv(2 * i * (xMajor ? dy : dx) + length, 2 * length);
        pixels.emplace_back(from.x() + int(xMajor ? major : minor), from.y() + int(xMajor ? minor : major));
    }
    return pixels;
}

// Whether the fill takes pixel (x, y): an odd number of the sides, turned to run
// downwards from a to b and taking part in row y (a.y <= y < b.y), cross the row's line
// of pixel centres left of the centre, exactly, in whole numbers.
bool centreInside(int x, int y, std::span<const QPoint> points)
{
    bool inside = false;
    for (size_t i = 0; i < points.size(); ++i) {
        QPoint a = points[i];
        QPoint b = points[(i + 1) % points.size()];
        if (a.y() > b.y())
            std::swap(a, b);
        if (y < a.y() || y >= b.y())
            continue;
        const int64_t rise = b.y() - a.y();
        if (2 * rise * a.x() + (2 * int64_t(y - a.y()) + 1) * (b.x() - a.x()) < (2 * int64_t(x) + 1) * rise)
            inside = !inside;
    }
    return inside;
}

} // namespace

TEST(ImageRaster, FillsTakeExactlyThePixelsWhoseCentresLieInside)
{
    // Polygons of every size down to a pixel, centres on their sides included: ties go
    // the same way in the small polygons' shortcut and in the scan-line fill, on either
    // side of the size where one gives way to the other.
    std::mt19937 random(31337);
    std::uniform_int_distribution<int> pointCount(3, 7);
    std::uniform_int_distribution<int> spread(0, 12);
    std::uniform_int_distribution<int> offset(-1, 12);
    std::uniform_int_distribution<int> corner(-4, kSize + 4);
    for (int round = 0; round < 4000; ++round) {
        std::vector<QPoint> points;
        const int size = round % 2 == 0 ? spread(random) : kSize;
        const QPoint origin(corner(random), corner(random));
        for (int i = pointCount(random); i > 0; --i) {
            if (size < kSize)
                points.push_back(origin + QPoint(std::min(offset(random), size), std::min(offset(random), size)));
            else
                points.emplace_back(corner(random), corner(random));
        }
        const QImage image = onImage([&](DeviceContext &dc) {
            dc.SelectObject(GetStockObject(NULL_PEN));
            dc.SelectObject(GetStockObject(BLACK_BRUSH));
            dc.Polygon(points);
        });
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                ASSERT_EQ(image.pixel(x, y) == qRgb(0, 0, 0), centreInside(x, y, points))
                    << "round " << round << " pixel " << x << "," << y;
    }
}

TEST(ImageRaster, PolygonFillsMatchQPainterBarExactTies)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pointCount(3, 9);
    std::uniform_int_distribution<int> clipCorner(0, kSize);
    for (int round = 0; round < 3000; ++round) {
        const std::vector<QPoint> points = randomPoints(random, pointCount(random));
        const bool clipped = round % 3 == 0;
        const QRect clip = between(QPoint(clipCorner(random), clipCorner(random)), QPoint(clipCorner(random), clipCorner(random)));
        const auto paint = [&](DeviceContext &dc) {
            if (clipped)
                dc.IntersectClipRect(clip.left(), clip.top(), clip.right(), clip.bottom());
            dc.SelectObject(GetStockObject(NULL_PEN));
            dc.SelectObject(CreateSolidBrush(RGB(200, 30, 60)));
            dc.Polygon(points);
        };
        const int32_t count = int32_t(points.size());
        const std::string unexplained
            = unexplainedDifferences(onImage(paint), onPixmap(paint), points, std::span<const int32_t>(&count, 1));
        ASSERT_EQ(unexplained, "");
    }
}

TEST(ImageRaster, PolyPolygonFillsMatchQPainterBarExactTies)
{
    std::mt19937 random(777);
    std::uniform_int_distribution<int> pointCount(0, 6);
    for (int round = 0; round < 1000; ++round) {
        std::vector<int32_t> counts{pointCount(random), pointCount(random), pointCount(random)};
        const std::vector<QPoint> points = randomPoints(random, counts[0] + counts[1] + counts[2]);
        const auto paint = [&](DeviceContext &dc) {
            dc.SelectObject(GetStockObject(NULL_PEN));
            dc.SelectObject(GetStockObject(BLACK_BRUSH));
            dc.PolyPolygon(points, counts);
        };
        ASSERT_EQ(unexplainedDifferences(onImage(paint), onPixmap(paint), points, counts), "");
    }
}

TEST(ImageRaster, LinesFollowTheSteppingRuleInsideAnyClip)
{
    std::mt19937 random(4242);
    std::uniform_int_distribution<int> near(-20, kSize + 20);
    std::uniform_int_distribution<int> far(-2000000000, 2000000000);
    std::uniform_int_distribution<int> clipCorner(0, kSize);
    for (int round = 0; round < 5000; ++round) {
        const QPoint from(near(random), near(random));
        // Now and then an end far away: the steps must stay exact over any length.
        // Now and then one step to a neighbouring pixel, as in a fine mesh.
        const QPoint step(int(random() % 3) - 1, int(random() % 3) - 1);
        const QPoint to = round % 10 == 0 ? QPoint(far(random), far(random))
                          : round % 10 == 5 ? from + step
                                            : QPoint(near(random), near(random));
        const QRect clip = round % 2 == 0
            ? QRect(0, 0, kSize, kSize)
            : between(QPoint(clipCorner(random), clipCorner(random)), QPoint(clipCorner(random), clipCorner(random)))
                & QRect(0, 0, kSize, kSize);
        const QImage image = onImage([&](DeviceContext &dc) {
            dc.IntersectClipRect(clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1);
            dc.MoveTo(from.x(), from.y());
            dc.LineTo(to.x(), to.y());
        });
        // The same line by copies of the rasterizer, each limited to a strip of rows.
        const QImage inStrips = onImage([&](DeviceContext &dc) {
            dc.IntersectClipRect(clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1);
            for (int top = 0; top < kSize; top += 7) {
                std::optional<ImageRaster> strip = dc.lineRaster(QRect(0, top, kSize, 7));
                ASSERT_TRUE(strip);
                strip->line(from, to);
            }
        });
        ASSERT_EQ(inStrips, image) << "round " << round;
        QImage expected(kSize, kSize, QImage::Format_RGB32);
        expected.fill(Qt::white);
        const bool longLine = round % 10 == 0;
        if (!longLine) {
            for (const QPoint &p : linePixels(from, to))
                if (clip.contains(p))
                    expected.setPixel(p, qRgb(0, 0, 0));
            ASSERT_EQ(image, expected) << "round " << round;
            continue;
        }
        // A long line: each inked pixel lies on the exact line within half a pixel.
        const double dx = double(to.x()) - from.x();
        const double dy = double(to.y()) - from.y();
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                if (image.pixel(x, y) != qRgb(0, 0, 0))
                    continue;
                ASSERT_TRUE(clip.contains(x, y));
                const double minorError = std::abs(dx) >= std::abs(dy)
                    ? std::abs(from.y() + (x - from.x()) * dy / dx - y)
                    : std::abs(from.x() + (y - from.y()) * dx / dy - x);
                ASSERT_LE(minorError, 0.5 + 1e-6) << "round " << round;
            }
    }
}

TEST(ImageRaster, LinesLeaveOutTheirEndPixelInEveryDirection)
{
    const QPoint centre(20, 20);
    for (const QPoint &end : {QPoint(30, 20), QPoint(10, 20), QPoint(20, 30), QPoint(20, 10), QPoint(30, 25),
             QPoint(10, 14), QPoint(27, 3), QPoint(13, 33)}) {
        const QImage image = onImage([&](DeviceContext &dc) {
            dc.MoveTo(centre.x(), centre.y());
            dc.LineTo(end.x(), end.y());
        });
        EXPECT_EQ(image.pixel(centre), qRgb(0, 0, 0)) << end.x() << "," << end.y();
        EXPECT_EQ(image.pixel(end), qRgb(255, 255, 255)) << end.x() << "," << end.y();
    }
}

TEST(ImageRaster, PolygonOutlineClosesAndCoversTheFill)
{
    // With the pen in the brush's colour, a filled band leaves no gap along any side:
    // every pixel the outline-less fill takes is also taken by the outlined polygon.
    std::mt19937 random(99);
    for (int round = 0; round < 500; ++round) {
        const std::vector<QPoint> points = randomPoints(random, 3);
        const QImage filled = onImage([&](DeviceContext &dc) {
            dc.SelectObject(GetStockObject(NULL_PEN));
            dc.SelectObject(GetStockObject(BLACK_BRUSH));
            dc.Polygon(points);
        });
        const QImage outlined = onImage([&](DeviceContext &dc) {
            dc.SelectObject(GetStockObject(BLACK_BRUSH));
            dc.Polygon(points);
        });
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                if (filled.pixel(x, y) == qRgb(0, 0, 0)) {
                    ASSERT_EQ(outlined.pixel(x, y), qRgb(0, 0, 0)) << "round " << round;
                }
            }
        for (const QPoint &corner : points) {
            if (QRect(0, 0, kSize, kSize).contains(corner)) {
                ASSERT_EQ(outlined.pixel(corner), qRgb(0, 0, 0)) << "round " << round;
            }
        }
    }
}

TEST(ImageRaster, RasterOperationsOnImagePixels)
{
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(qRgb(0x10, 0x20, 0x30));
    {
        DeviceContext dc(&image);
        dc.SelectObject(GetStockObject(NULL_PEN));
        dc.SelectObject(CreateSolidBrush(0x4040FF));
        const QPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        dc.SetROP2(R2_XORPEN);
        dc.Polygon(square);
        dc.SetROP2(R2_MERGEPENNOT);
        const QPoint right[] = {{20, 0}, {30, 0}, {30, 10}, {20, 10}};
        dc.Polygon(right);
        dc.SetROP2(R2_NOT);
        dc.SelectObject(GetStockObject(BLACK_PEN));
        dc.MoveTo(0, 20);
        dc.LineTo(10, 20);
    }
    EXPECT_EQ(image.pixel(5, 5), qRgb(0x10 ^ 0xFF, 0x20 ^ 0x40, 0x30 ^ 0x40));
    EXPECT_EQ(image.pixel(25, 5), qRgb(0xFF | 0xEF, 0x40 | 0xDF, 0x40 | 0xCF));
    EXPECT_EQ(image.pixel(5, 20), qRgb(0xEF, 0xDF, 0xCF));
    EXPECT_EQ(image.pixel(10, 20), qRgb(0x10, 0x20, 0x30));
}
