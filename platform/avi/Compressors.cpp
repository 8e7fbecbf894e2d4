// The two compressors (full frames and Motion JPEG), frame coding and the registry form
// of the compressor choice.
#include "platform/avi/Compressors.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <cstring>

namespace avi {

namespace {

// Built once on first use and kept until the program ends, so the pointers findCompressor() hands
// out, such as the one AviFile holds, stay valid.
const QList<Compressor> &allCompressors()
{
    static const QList<Compressor> list = {
        {HandlerFullFrames, QStringLiteral("フル フレーム (非圧縮)"), false, 0},
        {HandlerMotionJpeg, QStringLiteral("Motion JPEG"), true, 7500},
    };
    return list;
}

QByteArray fullFrame(const QImage &image)
{
    const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    if (bgr.isNull())
        return {};
    // The buffer starts zeroed, so the padding after each row is zero: at width 5, 15 bytes of
    // pixels fill a 16-byte row. Image row 0 goes to the last DIB row.
    const int64_t rowBytes = dibRowBytes(bgr.width(), 24);
    QByteArray dib(qsizetype(rowBytes * bgr.height()), '\0');
    const auto used = size_t(bgr.width()) * 3;
    for (int y = 0; y < bgr.height(); ++y) // DIB rows run bottom-up
        std::memcpy(dib.data() + (bgr.height() - 1 - y) * rowBytes, bgr.constScanLine(y), used);
    return dib;
}

QByteArray jpegFrame(const QImage &image, int32_t quality)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Qt takes 0-100, so the value is rounded: 7500 becomes 75. Negative values count as 0;
    // compressFrame() has already replaced ICQUALITY_DEFAULT.
    writer.setQuality((std::clamp(quality, 0, 10000) + 50) / 100);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        return {};
    return jpeg;
}

} // namespace

QList<Compressor> compressorsFor(const BitmapInfoHeader &input)
{
    // A negative height, which marks top-down rows, is refused along with empty sizes.
    const bool accepted = input.biCompression == BI_RGB && input.biWidth > 0
                          && input.biHeight > 0
                          && (input.biBitCount == 24 || input.biBitCount == 32);
    return accepted ? allCompressors() : QList<Compressor>{};
}

const Compressor *findCompressor(uint32_t fccHandler)
{
    for (const Compressor &c : allCompressors()) {
        if (c.fccHandler == fccHandler)
            return &c;
    }
    return nullptr;
}

QByteArray compressFrame(const Compressor &compressor, const QImage &image, int32_t quality)
{
    if (image.isNull())
        return {};
    if (compressor.fccHandler == HandlerMotionJpeg)
        return jpegFrame(image, quality == ICQUALITY_DEFAULT ? compressor.defaultQuality : quality);
    return fullFrame(image);
}

QList<RegistryValue> registryValues(const CompVars &choice)
{
    // The handler code goes through int32_t with its bits unchanged; applyRegistryValue() turns it
    // back.
    return {{QStringLiteral("Target"), int32_t(choice.fccHandler)},
            {QStringLiteral("Quality"), choice.lQ}};
}

bool applyRegistryValue(CompVars &choice, const QString &name, int32_t value)
{
    // Only the named field changes. The handler is not checked against the known compressors, and
    // ICMF_COMPVARS_VALID is left for the caller to set.
    const QString lower = name.toLower();
    if (lower == u"target")
        choice.fccHandler = uint32_t(value);
    else if (lower == u"quality")
        choice.lQ = value;
    else
        return false;
    return true;
}

} // namespace avi
