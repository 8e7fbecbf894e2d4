// Pixel checks of drawn images: colours at points and the comparison with small control
// images, which writes the actual and the difference image beside the build on failure.
#pragma once

#include "platform/gdi/Gdi.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

namespace testsupport {

constexpr QRgb kWhitePixel = 0xFFFFFFFF;

gdi::COLORREF pixel(const QImage &image, int x, int y);
// True when some pixel within radius of (x, y) has the colour.
bool near(const QImage &image, int x, int y, gdi::COLORREF color, int radius = 1);

// The smallest rectangle of the pixels in area (the whole image when null) for which
// ink(pixel) holds; by default every pixel that is not white.
QRect inkBox(const QImage &image, const QRect &area = QRect(),
             const std::function<bool(QRgb)> &ink = [](QRgb p) { return p != kWhitePixel; });
// The number of pixels of the colour in area (the whole image when null).
int countPixels(const QImage &image, QRgb colour, const QRect &area = QRect());

// Compares image with the control image <dataDir>/<name>.png: every channel of every
// pixel within tolerance. On failure writes <name>.actual.png and <name>.diff.png (the
// differing pixels in red) into outputDir and fails the test. A missing control image
// is written as <name>.actual.png and fails too.
void ExpectMatchesControl(const QImage &image, const QString &dataDir, const QString &outputDir,
                          const QString &name, int tolerance = 8);

} // namespace testsupport
