// Contour colour schemes and the crossing of a band boundary with an element side.
#include "core/AppSettings.h"
#include "core/mdApplication.h"
#include "platform/vb/Runtime.h"

#include <algorithm>
#include <cmath>

namespace mdApplication {

namespace {

// Red, green and blue parts of the three colours of scheme 5, cached by a preparing call
// and shared by every caller.
struct GradationCache
{
    std::array<int16_t, 3> red{};
    std::array<int16_t, 3> green{};
    std::array<int16_t, 3> blue{};
};
// Keeps its values between calls; until a preparing call fills it, all parts are 0 and scheme 5
// yields black.
GradationCache GradationRGB;

int32_t nearest(double x)
{
    // A value that CLng gives no result for becomes 0.
    return vb::CLng(x).value_or(0);
}

int32_t rgb(int32_t r, int32_t g, int32_t b)
{
    // Red sits in the lowest byte: (255, 128, 0) gives 33023. Nothing is masked, so a part above
    // 255 would carry into the next channel.
    return r + 256 * g + 65536 * b;
}

int32_t blend(int16_t lower, int16_t upper, double t)
{
    // t = 0 gives lower and t = 1 upper; from 200 to 100 at t = 0.25 the result is 175.
    return nearest((upper - lower) * t + lower);
}

} // namespace

int32_t GetGradationColor(float ratio, const ContourSettings &contour, bool prepare)
{
    if (prepare) {
        for (size_t i = 0; i < 3; ++i) {
            const int32_t c = contour.Colors[i];
            GradationRGB.red[i] = static_cast<int16_t>(c & 0xFF);
            GradationRGB.green[i] = static_cast<int16_t>((c >> 8) & 0xFF);
            GradationRGB.blue[i] = static_cast<int16_t>((c >> 16) & 0xFF);
        }
    }

    // Out-of-range ratios would run past the ends of the ramps into the next channel.
    float r = std::isnan(ratio) ? 0.0f : std::clamp(ratio, 0.0f, 1.0f);
    // Without Reverse the scale runs backwards: ratio 0 becomes r = 1, which is white in every
    // scheme but 5, where it is the third colour.
    if (!contour.Reverse)
        r = 1.0f - r;

    switch (contour.ColorIndex) {
    case 1:
    case 2:
    case 3: {
        // The lower half raises one channel from black, the upper half lifts the other two towards
        // white: r = 0.75 gives v = 383, w = 127 and, in scheme 1, (255, 127, 127).
        const int32_t v = nearest(r * 511.0);
        const int32_t w = v - 256;
        if (contour.ColorIndex == 1)
            return v < 256 ? rgb(v, 0, 0) : rgb(255, w, w);
        if (contour.ColorIndex == 2)
            return v < 256 ? rgb(0, v, 0) : rgb(w, 255, w);
        return v < 256 ? rgb(0, 0, v) : rgb(w, w, 255);
    }
    case 4: {
        // Three ramps of 256 steps fill red, then green, then blue: r = 0.75 gives v = 575, so
        // (255, 255, 63).
        const int32_t v = nearest(r * 767.0);
        if (v < 256)
            return rgb(v, 0, 0);
        if (v < 512)
            return rgb(255, v - 256, 0);
        return rgb(255, 255, v - 512);
    }
    case 5: {
        const GradationCache &c = GradationRGB;
        // Each half of the range blends two neighbouring colours with t from 0 up; r = 0.5 takes
        // the second pair at t = 0, exactly the middle colour.
        const size_t lo = r < 0.5f ? 0 : 1;
        const double t = r < 0.5f ? 2.0 * r : 2.0 * (r - 0.5);
        return rgb(blend(c.red[lo], c.red[lo + 1], t), blend(c.green[lo], c.green[lo + 1], t),
                   blend(c.blue[lo], c.blue[lo + 1], t));
    }
    default: {
        const int32_t v = nearest(r * 255.0);
        return rgb(v, v, v);
    }
    }
}

bool InterpolatePoint(const std::array<QPoint, 2> &points, const std::array<float, 2> &values,
                      float level, QPoint &point)
{
    if (!std::isfinite(values[0]) || !std::isfinite(values[1]) || !std::isfinite(level))
        return false;
    const float d = values[1] - values[0];
    // Two finite values of opposite sign can still differ by more than a float holds, hence the
    // second finiteness test.
    if (d == 0.0f || !std::isfinite(d))
        return false;
    const float t = (level - values[0]) / d;
    // Works for falling values too: from 6 to 2, level 5 gives -1 / -4 = 0.25.
    if (!(t >= 0.0f && t <= 1.0f))
        return false;
    const QPoint &p0 = points[0];
    const QPoint &p1 = points[1];
    // Widened to double before subtracting, so far-apart coordinates cannot overflow int.
    const double dx = static_cast<double>(p1.x()) - p0.x();
    const double dy = static_cast<double>(p1.y()) - p0.y();
    point = QPoint(nearest(dx * t + p0.x()), nearest(dy * t + p0.y()));
    return true;
}

} // namespace mdApplication
