// Frame rates, frame formats and row sizes of the movie writer.
#include "platform/avi/AviTypes.h"

#include <numeric>

namespace avi {

std::optional<FrameRate> frameRateForInterval(int32_t intervalMs)
{
    if (intervalMs < 1)
        return std::nullopt;
    const auto interval = uint32_t(intervalMs);
    // 40 ms gives (10, 250), 25 frames a second. 15 ms leaves a remainder, so it becomes 15/1000
    // reduced by 5: (3, 200).
    if (10000 % interval == 0)
        return FrameRate{10, 10000 / interval};
    const uint32_t divisor = std::gcd(interval, uint32_t(1000));
    return FrameRate{interval / divisor, 1000 / divisor};
}

BitmapInfoHeader frameFormat(const QImage &image)
{
    BitmapInfoHeader format;
    format.biWidth = image.width();
    format.biHeight = image.height();
    format.biBitCount = 24;
    return format;
}

int64_t dibRowBytes(int32_t width, int32_t bitCount)
{
    // Widened to 64 bits before multiplying. Width 5 at 24 bits is 120 bits, hence 16 bytes.
    const int64_t bits = int64_t(width) * bitCount;
    return (bits + 31) / 32 * 4;
}

} // namespace avi
