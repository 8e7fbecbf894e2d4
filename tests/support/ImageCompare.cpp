// Pixel checks of drawn images.
#include "tests/support/ImageCompare.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport {

// Reading through QColor makes the result independent of the image's storage format, so indexed
// and 32-bit images can be checked alike.
gdi::COLORREF pixel(const QImage &image, int x, int y)
{
    return gdi::fromQColor(image.pixelColor(x, y));
}

// Searches a square, not a circle: radius 1 covers the 3 x 3 block around the point. Positions off
// the image are skipped, so points at an edge are allowed. The colour must match exactly, with no
// tolerance for blended edge pixels.
bool near(const QImage &image, int x, int y, gdi::COLORREF color, int radius)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (image.rect().contains(x + dx, y + dy) && pixel(image, x + dx, y + dy) == color)
                return true;
    return false;
}

QRect inkBox(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &ink)
{
    const QRect within = area.isNull() ? image.rect() : area & image.rect();
    // Starts null, and uniting a null rectangle with another yields the other, so the first ink
    // pixel sets the box. Ink at (2, 3) and (5, 4) gives x 2, y 3, width 4, height 2; no ink
    // leaves it null.
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (ink(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The whole QRgb is compared, alpha included, so the colour sought needs its alpha byte set, 0xFF
// for an opaque pixel.
int countPixels(const QImage &image, QRgb colour, const QRect &area)
{
    const QRect within = area.isNull() ? image.rect() : area & image.rect();
    int count = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

void ExpectMatchesControl(const QImage &image, const QString &dataDir, const QString &outputDir,
                          const QString &name, int tolerance)
{
    QDir().mkpath(outputDir);
    const QString actualPath = outputDir + QLatin1Char('/') + name + QStringLiteral(".actual.png");
    const QImage control(dataDir + QLatin1Char('/') + name + QStringLiteral(".png"));
    if (control.isNull()) {
        image.save(actualPath);
        ADD_FAILURE() << "no control image " << name.toStdString() << "; wrote " << actualPath.toStdString();
        return;
    }
    // One common format lets images stored differently be compared by their red, green and blue
    // alone.
    const QImage actual = image.convertToFormat(QImage::Format_RGB32);
    const QImage expected = control.convertToFormat(QImage::Format_RGB32);
    if (actual.size() != expected.size()) {
        image.save(actualPath);
        ADD_FAILURE() << name.toStdString() << ": size differs from the control image";
        return;
    }
    QImage diff(actual.size(), QImage::Format_RGB32);
    diff.fill(Qt::white);
    int wrong = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QColor a = actual.pixelColor(x, y);
            const QColor e = expected.pixelColor(x, y);
            // The limit applies to each channel by itself: with tolerance 8 a difference of 8
            // passes, while 9 in a single channel marks the pixel.
            if (std::abs(a.red() - e.red()) > tolerance || std::abs(a.green() - e.green()) > tolerance
                || std::abs(a.blue() - e.blue()) > tolerance) {
                diff.setPixelColor(x, y, Qt::red);
                ++wrong;
            }
        }
    }
    if (wrong > 0) {
        image.save(actualPath);
        diff.save(outputDir + QLatin1Char('/') + name + QStringLiteral(".diff.png"));
        ADD_FAILURE() << name.toStdString() << ": " << wrong << " pixels differ; see " << actualPath.toStdString();
    }
}

} // namespace testsupport
